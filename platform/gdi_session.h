// The graphics library's print session: what GDI does for an application
// that prints through a printer graphics driver. It loads the driver,
// binds its DDI table and drives it in the engine's order:
//   QueryFunctionTblPtr (or DrvEnableDriver), DrvEnablePDEV,
//   DrvCompletePDEV, DrvEnableSurface                  Gdi_OpenPrinterDC
//   DrvStartDoc                                        Gdi_StartDoc
//   DrvStartPage, drawing entries, DrvSendPage         per page
//   DrvEndDoc                                          Gdi_EndDoc
//   DrvDisableSurface, DrvDisablePDEV, DrvDisableDriver  Gdi_Close
// with DrvEscape and DrvResetPDEV in between. Each drawing call builds the
// engine objects (surface, clip, brushes, colour translation, font,
// string, path, line attributes) and calls the driver's entry when the
// surface hooks it, the engine's own drawing otherwise. Coordinates are
// device pixels; colours are RGB (0x00BBGGRR).
#pragma once

#include "platform/win_ddi.h"

// An image handed to the drawing calls: `bits` is its top row, each row
// below it `stride` bytes further on; formats BMF_1BPP to BMF_32BPP (16
// bits: five bits per channel, red in bits 10-14; 24 and 32 bits: blue
// first); indexed formats take their colours from `palette`. A negative
// stride is a bottom-up DIB (its bottom row first in memory, `bits` at the
// top row, the last one): the driver is handed a bottom-up surface, as
// for such a DIB.
struct Gdi_Image {
  ULONG format;
  LONG width;
  LONG height;
  LONG stride;
  const void* bits;
  const COLORREF* palette;
  ULONG paletteCount;
};

#define GDI_BRUSH_NULL 0
#define GDI_BRUSH_SOLID 1
#define GDI_BRUSH_HATCHED 2
#define GDI_BRUSH_PATTERN 3
struct Gdi_Brush {
  ULONG style;
  COLORREF color;       // solid colour; the lines of a hatch
  ULONG hatch;          // HS_* for a hatched brush
  COLORREF background;  // between the lines of a hatch
  const Gdi_Image* pattern;
};

#define GDI_PEN_NULL 0
#define GDI_PEN_SOLID 1
// Styled pens: their strokes carry a style array (dashes of 6 and gaps of 3
// style units, or dots of 1 and gaps of 2; a unit is the pen width for
// wide pens). Lines drawn with Gdi_LineTo stay solid: styled lines go
// through a stroked path.
#define GDI_PEN_DASH 2
#define GDI_PEN_DOT 3
struct Gdi_Pen {
  ULONG style;
  COLORREF color;
  LONG width;  // pixels; 0 or 1 is a cosmetic one-pixel pen
  // Ends and corners of a wide pen: ENDCAP_ROUND (0), ENDCAP_SQUARE,
  // ENDCAP_BUTT; JOIN_ROUND (0), JOIN_BEVEL, JOIN_MITER.
  ULONG endCap = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
};

#define ALTERNATE 1
#define WINDING 2

// Opens a DC on a driver: `driverPath` names the driver's library (NULL:
// the printer's driver as the spooler knows it); `printerName` (may be NULL
// when a driver path is given) is opened through the spooler and its handle
// given to the driver; `devmode` NULL takes the printer's. NULL with the
// failing step's error when the driver cannot be loaded, has no DDI table,
// or refuses the PDEV or the surface.
PLATAPI HDC Gdi_OpenPrinterDC(LPCWSTR driverPath, LPCWSTR printerName, const DEVMODEW* devmode);
// A session without a driver: the engine draws every call into a 24-bit
// engine bitmap (pixels B, G, R) of caps->ulHorzRes x caps->ulVertRes,
// white at the start of each page; `caps` is what the session answers for
// the device (its resolution, page and offsets). No spooler job is made.
// NULL with ERROR_INVALID_PARAMETER for an empty or unbounded size.
PLATAPI HDC Gdi_OpenBitmapSession(const GDIINFO* caps);
// New settings: a new PDEV, DrvResetPDEV(old, new), the old surface and PDEV
// disabled, the new one completed and given a surface. Not inside a page,
// nor on a session without a driver (ERROR_NOT_SUPPORTED).
PLATAPI BOOL Gdi_ResetDC(HDC dc, const DEVMODEW* devmode);
// Starts a document: with a printer a spooler job is started and its id
// handed to DrvStartDoc; without one ids count from 1. 0 on failure.
PLATAPI DWORD Gdi_StartDoc(HDC dc, LPCWSTR docName);
PLATAPI BOOL Gdi_StartPage(HDC dc);
PLATAPI BOOL Gdi_SendPage(HDC dc);
// DrvEndDoc, then the spooler job ends: printed, or failed (JOB_STATUS_ERROR,
// its bytes removed) when the driver answers FALSE (output was lost). FALSE
// with the driver's or the spooler's error when either failed.
PLATAPI BOOL Gdi_EndDoc(HDC dc);
// DrvEndDoc with ED_ABORTDOC; the spooler job is aborted.
PLATAPI BOOL Gdi_AbortDoc(HDC dc);
// Ends an open document (aborting it), disables the surface and the PDEV
// and unloads the driver.
PLATAPI BOOL Gdi_Close(HDC dc);
// DrvEscape; 0 with ERROR_NOT_SUPPORTED when the driver has none.
PLATAPI ULONG Gdi_Escape(HDC dc, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);

// The print session of an application's printer DC (CreateDCW), which the
// drawing calls below take; NULL for any other DC.
PLATAPI HDC Gdi_GetPrintSession(HDC applicationDc);
// The spooler handle the session opened its printer with (NULL without one).
PLATAPI HANDLE Gdi_GetPrinterHandle(HDC dc);

// Escapes that applications send through printer DCs (ExtEscape), kept in
// order while recording is on; starting a recording forgets the earlier
// ones.
struct Gdi_RecordedEscape {
  ULONG code;
  ULONG inSize;
  int answer;
  BYTE in[64];  // the first bytes of the input
};
PLATAPI void Gdi_RecordEscapes(BOOL on);
PLATAPI ULONG Gdi_GetRecordedEscapeCount(void);
PLATAPI BOOL Gdi_GetRecordedEscape(ULONG index, Gdi_RecordedEscape* escape);

// ---- what the driver answered ----
PLATAPI DHPDEV Gdi_GetPdev(HDC dc);
PLATAPI HDEV Gdi_GetEngineDevice(HDC dc);
// The driver's surface (an engine bitmap's pixels can be read from it).
PLATAPI SURFOBJ* Gdi_GetSurface(HDC dc);
PLATAPI BOOL Gdi_GetDeviceInfo(HDC dc, GDIINFO* caps, DEVINFO* info);

// ---- drawing state ----
// Rectangles the drawing is limited to; none: the whole surface.
PLATAPI BOOL Gdi_SetClipRects(HDC dc, const RECTL* rects, ULONG count);
PLATAPI BOOL Gdi_SetBrush(HDC dc, const Gdi_Brush* brush);
PLATAPI BOOL Gdi_SetPen(HDC dc, const Gdi_Pen* pen);
PLATAPI BOOL Gdi_SetTextColor(HDC dc, COLORREF color);
PLATAPI BOOL Gdi_SetPolyFillMode(HDC dc, INT mode);
// Realises the logical font at the device's resolution (heights in pixels).
PLATAPI BOOL Gdi_SelectFont(HDC dc, const LOGFONTW* font);
PLATAPI FONTOBJ* Gdi_GetFont(HDC dc);

// ---- drawing ----
// Text from the baseline origin (x, y), in the selected font and text
// colour.
PLATAPI BOOL Gdi_TextOut(HDC dc, LONG x, LONG y, LPCWSTR text, ULONG count);
// DrvBitBlt: the image (NULL when the ROP4 has no source) from (srcX, srcY)
// with the current brush.
PLATAPI BOOL Gdi_BitBlt(HDC dc, const RECTL* target, const Gdi_Image* image, LONG srcX, LONG srcY,
                        ROP4 rop4);
PLATAPI BOOL Gdi_FillRect(HDC dc, const RECTL* rect);
PLATAPI BOOL Gdi_CopyBits(HDC dc, LONG x, LONG y, const Gdi_Image* image);
// A target rectangle inverted in x or y mirrors the image. `source` NULL:
// the whole image.
PLATAPI BOOL Gdi_StretchBlt(HDC dc, const RECTL* target, const Gdi_Image* image,
                            const RECTL* source, ULONG mode);
PLATAPI BOOL Gdi_StretchBltROP(HDC dc, const RECTL* target, const Gdi_Image* image,
                               const RECTL* source, const Gdi_Image* mask, ROP4 rop4);
PLATAPI BOOL Gdi_GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount,
                              const void* mesh, ULONG meshCount, ULONG mode);
// DrvPaint of the clip region with the current brush.
PLATAPI BOOL Gdi_Paint(HDC dc);
// Outside a path MoveTo sets the current position and LineTo draws a line
// (DrvLineTo) from it; between BeginPath and EndPath they build the path.
PLATAPI BOOL Gdi_MoveTo(HDC dc, LONG x, LONG y);
PLATAPI BOOL Gdi_LineTo(HDC dc, LONG x, LONG y);
PLATAPI BOOL Gdi_BeginPath(HDC dc);
PLATAPI BOOL Gdi_PolyBezierTo(HDC dc, const POINTL* points, ULONG count);
PLATAPI BOOL Gdi_CloseFigure(HDC dc);
PLATAPI BOOL Gdi_EndPath(HDC dc);
// Draw the path ended by Gdi_EndPath and forget it.
PLATAPI BOOL Gdi_StrokePath(HDC dc);
PLATAPI BOOL Gdi_FillPath(HDC dc);
PLATAPI BOOL Gdi_StrokeAndFillPath(HDC dc);
