// The application's GDI of the platform layer: device contexts on the
// screen, on windows, on memory bitmaps and DIB sections, and the objects
// drawn with (pens, brushes, fonts, bitmaps, palettes, regions). Drawing is
// real: every call ends in the graphics engine's own raster code (paths,
// fills, blits and stretches with ROPs, glyph bitmaps), so a picture drawn
// here and the same drawing through the engine have the same pixels. Fonts
// are the engine's FreeType faces, with their real metrics and outlines.
//
// Headless rules worth knowing:
// - The display is 96 dots per inch, 1280 x 1024 pixels; window and screen
//   surfaces hold 32 bits per pixel whatever BITSPIXEL answers (tests may
//   make it answer 8 for the palette paths, see win_user_control.h).
// - Memory DCs start with a 1 x 1 monochrome bitmap, so that a bitmap
//   compatible with a fresh memory DC is monochrome, as on the system.
// - Line styles other than solid are drawn solid.
#pragma once

#include "platform/win_gdi_types.h"

typedef HANDLE HGDIOBJ;
typedef HANDLE HPEN;
typedef HANDLE HRGN;
typedef HANDLE HPALETTE;
typedef float FLOAT;
typedef int* LPINT;
typedef WORD* LPWORD;
typedef LOGFONTW* LPLOGFONTW;

// ---- object types and stock objects ----
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

#define CLR_INVALID 0xFFFFFFFF
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Stock objects are never deleted (DeleteObject answers TRUE and keeps them).
PLATAPI HGDIOBJ WINAPI GetStockObject(int object);
// Selecting answers the object it replaces; a region is copied into the
// clip region and the answer is the region's complexity. A bitmap can be
// selected into one memory DC at a time.
PLATAPI HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// An object selected into a DC cannot be deleted (FALSE).
PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
// Copies at most `size` bytes of the object's record (LOGPEN, EXTLOGPEN,
// LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION, the palette's entry count as a
// WORD); without a buffer answers the size of the record.
PLATAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
PLATAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
PLATAPI HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);

// ---- device contexts ----
// "DISPLAY" (or NULL driver) makes a DC on the screen. A printer driver name
// opens the printer's print session (see gdi_session.h) for escapes and
// device capabilities.
PLATAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
PLATAPI HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
// A memory DC with the format of `dc` (the screen for NULL).
PLATAPI HDC WINAPI CreateCompatibleDC(HDC dc);
PLATAPI BOOL WINAPI DeleteDC(HDC dc);
// Answers the new save level (1 for the first save), 0 on failure.
PLATAPI int WINAPI SaveDC(HDC dc);
// A positive level restores that level; a negative one counts back from
// the latest save.
PLATAPI BOOL WINAPI RestoreDC(HDC dc, int savedDc);

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000
#define TC_TT_ABLE 0x00002000
PLATAPI int WINAPI GetDeviceCaps(HDC dc, int index);

// Printer escapes through the DC of a printer's print session; 0 for any
// other DC or an escape the driver does not answer.
PLATAPI int WINAPI ExtEscape(HDC dc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out);

// ---- printing from an application ----
// On a printer DC: each call reports its document events to the printer's
// user-interface driver (DrvDocumentEvent of the driver's configuration
// library, loaded for the life of the DC), then drives the print session:
//   StartDocW  STARTDOCPRE, DrvStartDoc (spooler job), STARTDOCPOST
//   ResetDCW   RESETDCPRE, DrvResetPDEV with new settings, RESETDCPOST
//              (between pages; answers the DC, NULL on failure)
//   StartPage  STARTPAGE, DrvStartPage
//   EndPage    ENDPAGE, DrvSendPage
//   EndDoc     ENDDOCPRE, DrvEndDoc (the job ends), ENDDOCPOST
//   AbortDoc   ABORTDOC, the job is aborted
// StartDocW answers the spooler job id (0 on failure, also when the
// STARTDOCPRE event answers DOCUMENTEVENT_FAILURE); the others are > 0 on
// success.
struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
PLATAPI int WINAPI StartDocW(HDC dc, const DOCINFOW* info);
PLATAPI HDC WINAPI ResetDCW(HDC dc, const void* devmode);
PLATAPI int WINAPI StartPage(HDC dc);
PLATAPI int WINAPI EndPage(HDC dc);
PLATAPI int WINAPI EndDoc(HDC dc);
PLATAPI int WINAPI AbortDoc(HDC dc);

// ---- attributes ----
#define TRANSPARENT 1
#define OPAQUE 2
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define ALTERNATE 1
#define WINDING 2
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
// The setters answer the previous value; CLR_INVALID or 0 for a bad DC.
PLATAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
PLATAPI COLORREF WINAPI GetTextColor(HDC dc);
PLATAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
PLATAPI COLORREF WINAPI GetBkColor(HDC dc);
PLATAPI int WINAPI SetBkMode(HDC dc, int mode);
PLATAPI int WINAPI GetBkMode(HDC dc);
PLATAPI int WINAPI SetROP2(HDC dc, int rop2);
PLATAPI int WINAPI GetROP2(HDC dc);
PLATAPI int WINAPI SetPolyFillMode(HDC dc, int mode);
PLATAPI int WINAPI GetPolyFillMode(HDC dc);
PLATAPI int WINAPI SetStretchBltMode(HDC dc, int mode);
PLATAPI int WINAPI GetStretchBltMode(HDC dc);
PLATAPI UINT WINAPI SetTextAlign(HDC dc, UINT align);
PLATAPI UINT WINAPI GetTextAlign(HDC dc);
PLATAPI int WINAPI SetTextCharacterExtra(HDC dc, int extra);
PLATAPI int WINAPI GetTextCharacterExtra(HDC dc);
PLATAPI COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF color);
PLATAPI COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF color);
PLATAPI BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin);
PLATAPI BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);

// ---- coordinate spaces ----
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3
struct XFORM {
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
};
static_assert(sizeof(XFORM) == 24);
typedef SIZE* LPSIZE;
// Logical points map to device points through the world transform (only
// with GM_ADVANCED), then the window and viewport of the mapping mode.
PLATAPI int WINAPI SetMapMode(HDC dc, int mode);
PLATAPI int WINAPI GetMapMode(HDC dc);
PLATAPI BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
PLATAPI BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
PLATAPI BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
PLATAPI BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
PLATAPI BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE size);
PLATAPI BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE size);
PLATAPI BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
PLATAPI BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
PLATAPI int WINAPI SetGraphicsMode(HDC dc, int mode);
PLATAPI int WINAPI GetGraphicsMode(HDC dc);
// FALSE unless the DC is in GM_ADVANCED; a transform that cannot be
// inverted is refused.
PLATAPI BOOL WINAPI SetWorldTransform(HDC dc, const XFORM* xform);
PLATAPI BOOL WINAPI GetWorldTransform(HDC dc, XFORM* xform);
PLATAPI BOOL WINAPI ModifyWorldTransform(HDC dc, const XFORM* xform, DWORD mode);
PLATAPI BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);
PLATAPI BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);

// ---- pens and brushes ----
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 16);
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};
PLATAPI HPEN WINAPI CreatePen(int style, int width, COLORREF color);
PLATAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
// A geometric pen takes its width in logical units and a solid or hatched
// brush; a cosmetic one is one pixel wide. A negative width is taken as its
// magnitude.
PLATAPI HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                                 const DWORD* styles);
PLATAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
PLATAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
// The brush keeps a copy of the bitmap's pixels (up to 8 x 8 is typical).
PLATAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
PLATAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
PLATAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);

// ---- bitmaps ----
#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40 &&
              sizeof(RGBQUAD) == 4 && sizeof(BITMAPCOREHEADER) == 12);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14 &&
              offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
typedef BITMAPINFO* LPBITMAPINFO;
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};
#define CBM_INIT 0x04L
// A device-dependent bitmap of 1, 4, 8, 16, 24 or 32 bits (planes 1);
// `bits` rows are WORD-aligned, as GetBitmapBits gives them.
PLATAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount,
                                    const void* bits);
PLATAPI HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
// Monochrome for a memory DC holding its first 1 x 1 bitmap, else the DC's
// format.
PLATAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 1, 4, 8, 16, 24 or 32 bits, BI_RGB (or BI_BITFIELDS for
// 16 and 32 bits); bottom-up when biHeight > 0. *bits receives the pixels,
// which live as long as the bitmap; rows are DWORD-aligned. Sections backed
// by a file mapping are not supported (`section` must be NULL).
PLATAPI HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                        HANDLE section, DWORD offset);
PLATAPI HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                                      const void* bits, const BITMAPINFO* info, UINT usage);
PLATAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits);
PLATAPI LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
// Rows of the bitmap in the layout `info` asks for; NULL bits fills in the
// header (and colour table) only. Answers the rows copied.
PLATAPI int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                             LPBITMAPINFO info, UINT usage);
PLATAPI int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage);
PLATAPI UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
PLATAPI UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

// ---- palettes ----
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
static_assert(sizeof(PALETTEENTRY) == 4 && sizeof(LOGPALETTE) == 8);
// Version 0x300 and up to 1,024 entries.
PLATAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
PLATAPI HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// The display keeps its own colours: realising maps nothing and answers
// the palette's entry count.
PLATAPI UINT WINAPI RealizePalette(HDC dc);
PLATAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                      PALETTEENTRY* entries);
PLATAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                      const PALETTEENTRY* entries);
PLATAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The 20 static colours of a palette display at 0-9 and 246-255.
PLATAPI UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
PLATAPI COLORREF WINAPI GetNearestColor(HDC dc, COLORREF color);

// ---- regions and clipping ----
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
#define RDH_RECTANGLES 1
static_assert(sizeof(RGNDATAHEADER) == 32);
PLATAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
PLATAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
PLATAPI HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width,
                                       int height);
PLATAPI HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
PLATAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
// Pixels whose centres lie inside the polygon, ALTERNATE or WINDING.
PLATAPI HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode);
PLATAPI HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons,
                                         int fillMode);
// Answers the complexity of the result, or ERROR.
PLATAPI int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
PLATAPI BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
PLATAPI int WINAPI OffsetRgn(HRGN region, int dx, int dy);
PLATAPI int WINAPI GetRgnBox(HRGN region, LPRECT box);
PLATAPI BOOL WINAPI EqualRgn(HRGN a, HRGN b);
PLATAPI BOOL WINAPI PtInRegion(HRGN region, int x, int y);
PLATAPI BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
// The region's rectangles, banded top to bottom then left to right.
PLATAPI DWORD WINAPI GetRegionData(HRGN region, DWORD size, RGNDATA* data);
PLATAPI BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
PLATAPI BOOL WINAPI FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
PLATAPI BOOL WINAPI PaintRgn(HDC dc, HRGN region);
PLATAPI BOOL WINAPI InvertRgn(HDC dc, HRGN region);
// The clip region is kept in device coordinates: SelectClipRgn copies the
// region (NULL removes the clipping), ExtSelectClipRgn combines it with the
// current one.
PLATAPI int WINAPI SelectClipRgn(HDC dc, HRGN region);
PLATAPI int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
PLATAPI int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PLATAPI int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
PLATAPI int WINAPI OffsetClipRgn(HDC dc, int dx, int dy);
// The bounds of what can be drawn (clip region and visible area) in
// logical coordinates.
PLATAPI int WINAPI GetClipBox(HDC dc, LPRECT rect);
// 1 and a copy of the clip region, 0 when there is none, -1 on error.
PLATAPI int WINAPI GetClipRgn(HDC dc, HRGN region);
PLATAPI BOOL WINAPI PtVisible(HDC dc, int x, int y);
PLATAPI BOOL WINAPI RectVisible(HDC dc, const RECT* rect);

// ---- lines, shapes and paths ----
PLATAPI BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old);
// From the current position up to (not including) the end point.
PLATAPI BOOL WINAPI LineTo(HDC dc, int x, int y);
PLATAPI BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
PLATAPI BOOL WINAPI PolylineTo(HDC dc, const POINT* points, int count);
PLATAPI BOOL WINAPI PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD lines);
PLATAPI BOOL WINAPI PolyBezier(HDC dc, const POINT* points, DWORD count);
PLATAPI BOOL WINAPI PolyBezierTo(HDC dc, const POINT* points, DWORD count);
PLATAPI BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
PLATAPI BOOL WINAPI PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
// The shapes are outlined with the pen and filled with the brush; the
// right and bottom edges are outside (one more pixel is left out with the
// null pen, as on the system).
PLATAPI BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATAPI BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width,
                              int height);
PLATAPI BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
PLATAPI BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                        int yr2);
PLATAPI BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                        int yr2);
PLATAPI COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip and the bitmap.
PLATAPI COLORREF WINAPI GetPixel(HDC dc, int x, int y);
PLATAPI BOOL WINAPI BeginPath(HDC dc);
PLATAPI BOOL WINAPI EndPath(HDC dc);
PLATAPI BOOL WINAPI AbortPath(HDC dc);
PLATAPI BOOL WINAPI CloseFigure(HDC dc);
PLATAPI BOOL WINAPI StrokePath(HDC dc);
PLATAPI BOOL WINAPI FillPath(HDC dc);
PLATAPI BOOL WINAPI StrokeAndFillPath(HDC dc);
PLATAPI BOOL WINAPI FlattenPath(HDC dc);
PLATAPI HRGN WINAPI PathToRegion(HDC dc);
PLATAPI BOOL WINAPI SelectClipPath(HDC dc, int mode);
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
#define PT_MOVETO 0x06
// The points of the ended path in logical coordinates; without buffers
// answers their count; -1 when there is no path.
PLATAPI int WINAPI GetPath(HDC dc, LPPOINT points, LPBYTE types, int count);

// ---- blits ----
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))
// Between DCs of other formats the source is converted as the system does:
// a monochrome source takes the text colour for 0 and the background
// colour for 1; a colour source becomes monochrome white where it equals
// the background colour.
PLATAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                           int srcY, DWORD rop);
PLATAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                               int srcY, int srcWidth, int srcHeight, DWORD rop);
PLATAPI BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The mask (monochrome) picks the foreground ROP where it is 1 and the
// background ROP where it is 0.
PLATAPI BOOL WINAPI MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                            int srcY, HBITMAP mask, int maskX, int maskY, DWORD rop4);
// Source pixels of `transparent` colour leave the target as it is.
PLATAPI BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                   int srcX, int srcY, int srcWidth, int srcHeight,
                                   UINT transparent);
// Answers the rows drawn, 0 on failure.
PLATAPI int WINAPI StretchDIBits(HDC dc, int x, int y, int width, int height, int srcX, int srcY,
                                 int srcWidth, int srcHeight, const void* bits,
                                 const BITMAPINFO* info, UINT usage, DWORD rop);
PLATAPI int WINAPI SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int srcX,
                                     int srcY, UINT startScan, UINT lines, const void* bits,
                                     const BITMAPINFO* info, UINT usage);
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
PLATAPI BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                               int srcY, int srcWidth, int srcHeight, BLENDFUNCTION blend);
PLATAPI BOOL WINAPI GdiFlush(void);

// ---- fonts ----
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04
#define NTM_REGULAR 0x00000040
#define NTM_BOLD 0x00000020
#define NTM_ITALIC 0x00000001
#define NTM_TT_OPENTYPE 0x00040000
#define LF_FULLFACESIZE 64
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
struct NEWTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXW {
  NEWTEXTMETRICW ntmTm;
  FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
};
struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
  WCHAR elfScript[LF_FACESIZE];
};
static_assert(sizeof(TEXTMETRICW) == 60 && sizeof(NEWTEXTMETRICW) == 76 &&
              sizeof(NEWTEXTMETRICEXW) == 100 && sizeof(ENUMLOGFONTW) == 284 &&
              sizeof(ENUMLOGFONTEXW) == 348);
typedef TEXTMETRICW* LPTEXTMETRICW;
struct OUTLINETEXTMETRICW {
  UINT otmSize;
  TEXTMETRICW otmTextMetrics;
  BYTE otmFiller;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection;
  UINT otmfsType;
  int otmsCharSlopeRise;
  int otmsCharSlopeRun;
  int otmItalicAngle;
  UINT otmEMSquare;
  int otmAscent;
  int otmDescent;
  UINT otmLineGap;
  UINT otmsCapEmHeight;
  UINT otmsXHeight;
  RECT otmrcFontBox;
  int otmMacAscent;
  int otmMacDescent;
  UINT otmMacLineGap;
  UINT otmusMinimumPPEM;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize;
  int otmsStrikeoutPosition;
  int otmsUnderscoreSize;
  int otmsUnderscorePosition;
  // Offsets from the record's start, as the system gives them.
  char* otmpFamilyName;
  char* otmpFaceName;
  char* otmpStyleName;
  char* otmpFullName;
};
struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};
static_assert(sizeof(ABC) == 12);
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM);
PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font);
PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                 DWORD pitchAndFamily, LPCWSTR face);
// The families of the machine's fonts and the names mapped onto them
// (Arial, Times New Roman, Courier New, MS Gothic...), TrueType; Japanese
// faces also under their vertical "@" names; and the families added with
// Plat_AddFontFamily. With a face name: that family's entries only.
// The callback gets ENUMLOGFONTEXW and NEWTEXTMETRICEXW; enumeration stops
// when it answers 0, and the answer is its last answer.
PLATAPI int WINAPI EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM lParam,
                                       DWORD flags);
PLATAPI int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);
PLATAPI int WINAPI EnumFontsW(HDC dc, LPCWSTR face, FONTENUMPROCW proc, LPARAM lParam);
PLATAPI BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
// Without a buffer answers the size needed; names follow the record.
PLATAPI UINT WINAPI GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics);
PLATAPI int WINAPI GetTextFaceW(HDC dc, int count, LPWSTR face);
PLATAPI DWORD WINAPI GetFontLanguageInfo(HDC dc);
// Widths in logical units: the sum of the advances (plus the character
// extra) and the height of the font.
PLATAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
PLATAPI BOOL WINAPI GetTextExtentPointW(HDC dc, LPCWSTR text, int count, LPSIZE size);
PLATAPI BOOL WINAPI GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, LPINT fit,
                                          LPINT dx, LPSIZE size);
PLATAPI BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths);
PLATAPI BOOL WINAPI GetCharWidth32W(HDC dc, UINT first, UINT last, LPINT widths);
PLATAPI BOOL WINAPI GetCharWidthW(HDC dc, UINT first, UINT last, LPINT widths);
#define GGI_MARK_NONEXISTING_GLYPHS 0x0001
// 0xFFFF marks a missing character with GGI_MARK_NONEXISTING_GLYPHS, else
// it gets glyph 0. Answers the count converted, GDI_ERROR on failure.
PLATAPI DWORD WINAPI GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, LPWORD glyphs, DWORD flags);
// Table data of the selected font's file (see Fnt_GetFontData).
PLATAPI DWORD WINAPI GetFontData(HDC dc, DWORD table, DWORD offset, LPVOID buffer, DWORD size);

#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100
#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3
struct FIXED {
  WORD fract;
  SHORT value;
};
struct MAT2 {
  FIXED eM11;
  FIXED eM12;
  FIXED eM21;
  FIXED eM22;
};
struct GLYPHMETRICS {
  UINT gmBlackBoxX;
  UINT gmBlackBoxY;
  POINT gmptGlyphOrigin;
  SHORT gmCellIncX;
  SHORT gmCellIncY;
};
struct POINTFX {
  FIXED x;
  FIXED y;
};
struct TTPOLYGONHEADER {
  DWORD cb;
  DWORD dwType;
  POINTFX pfxStart;
};
struct TTPOLYCURVE {
  WORD wType;
  WORD cpfx;
  POINTFX apfx[1];
};
static_assert(sizeof(FIXED) == 4 && sizeof(MAT2) == 16 && sizeof(GLYPHMETRICS) == 20 &&
              sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);
// GGO_METRICS fills the metrics only. GGO_BITMAP gives the black box as
// 1-bit rows, each DWORD-aligned, top row first; GGO_GRAYn_BITMAP one byte
// per pixel (0 or the top level: the glyphs are not smoothed). GGO_NATIVE
// gives the outline as TTPOLYGONHEADER records (y up, 16.16, from the
// glyph origin) with TT_PRIM_LINE and TT_PRIM_QSPLINE curves; GGO_BEZIER
// with TT_PRIM_CSPLINE curves. Without a buffer (or with size 0) answers
// the bytes needed; GDI_ERROR for a missing glyph or a short buffer. Only
// the identity matrix is supported.
PLATAPI DWORD WINAPI GetGlyphOutlineW(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics,
                                      DWORD size, LPVOID buffer, const MAT2* matrix);

// ---- text ----
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000
PLATAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// `dx` gives the advance of each character in logical units (pairs of x
// and y advances with ETO_PDY).
PLATAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                                UINT count, const INT* dx);
