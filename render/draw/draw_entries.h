// What the rendering core calls on the drawing side: the drawing cores
// behind the DDI entries, the brush, pen and clip selection, the path
// operator writers, the device-font table and its share of the device
// record's phases, and the records both sides read (the realised brush, the
// device-font entry and the per-font record of a FONTOBJ).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "platform/win_ddi.h"
#include "platform/win_gdi.h"
#include "render/device/pdev.h"

// ---- realised brushes ----
// The record GDI keeps with a brush the driver realised
// (BRUSHOBJ_pvAllocRbrush memory, owned by the engine): a 56-byte head,
// then the pattern's pixel rows, each padded to 4 bytes, then the palette.
// Only the process sees it.
#define DRAW_BRUSH_SOLID_DARK 1
#define DRAW_BRUSH_SOLID_LIGHT 11
#define DRAW_BRUSH_HATCH 21
#define DRAW_BRUSH_PATTERN 22
#define DRAW_BRUSH_NONE (-1)
// Cell sizes of the brush kinds.
#define DRAW_BRUSH_CELL 16
#define DRAW_HATCH_CELL 32
// wFlags: row 0 of the pixel data is the top row of the pattern.
#define DRAW_BRUSH_TOPDOWN 0x0001
// The pattern id of a pattern surface whose unique id is 0.
#define DRAW_PATTERN_ID_NONE (-2)

#pragma pack(push, 1)
struct Draw_RealizedBrush {
  uint32_t dwValid;          // 0: 1 once the head is filled
  int16_t nPatternId;        // 4: pattern surface's unique id (low 16 bits), or -2
  int16_t nKind;             // 6: DRAW_BRUSH_*
  int16_t nHatch;            // 8: hatch index 1..6 (0 solids and patterns, -1 none)
  uint8_t reserved_10[2];    // 10
  uint32_t dwColor1;         // 12: 0x00BBGGRR; a hatch's lines
  uint32_t dwColor2;         // 16: 0x00BBGGRR; between a hatch's lines
  uint8_t byCellWidth;       // 20: DRAW_BRUSH_CELL, DRAW_HATCH_CELL for hatches
  uint8_t byCellHeight;      // 21
  uint8_t reserved_22[2];    // 22
  uint32_t dwPaletteCount;   // 24: palette entries after the rows (0: none)
  uint32_t dwPaletteOffset;  // 28: from the record's start: 56 + row bytes
  uint32_t dwWidth;          // 32: pattern width in pixels
  uint32_t dwHeight;         // 36: pattern height in pixels
  uint32_t dwFormat;         // 40: engine bitmap format (BMF_*) of the rows
  uint16_t wFlags;           // 44: DRAW_BRUSH_TOPDOWN
  uint8_t reserved_46[10];   // 46
};
#pragma pack(pop)
static_assert(sizeof(Draw_RealizedBrush) == 56);
static_assert(offsetof(Draw_RealizedBrush, nPatternId) == 4 &&
              offsetof(Draw_RealizedBrush, nKind) == 6 &&
              offsetof(Draw_RealizedBrush, nHatch) == 8 &&
              offsetof(Draw_RealizedBrush, dwColor1) == 12 &&
              offsetof(Draw_RealizedBrush, dwColor2) == 16 &&
              offsetof(Draw_RealizedBrush, byCellWidth) == 20 &&
              offsetof(Draw_RealizedBrush, dwPaletteCount) == 24 &&
              offsetof(Draw_RealizedBrush, dwPaletteOffset) == 28 &&
              offsetof(Draw_RealizedBrush, dwWidth) == 32 &&
              offsetof(Draw_RealizedBrush, dwFormat) == 40 &&
              offsetof(Draw_RealizedBrush, wFlags) == 44);

// What DrvRealizeBrush tells the head writer about a brush.
#define DRAW_STYLE_SOLID 0
#define DRAW_STYLE_NONE 1
#define DRAW_STYLE_HATCH 2
#define DRAW_STYLE_PATTERN 3
struct Draw_BrushDescription {
  ULONG style;     // DRAW_STYLE_*
  ULONG hatch;     // GDI hatch style (HS_*) of a hatch brush
  ULONG color1;    // solid: the colour; hatch: translation entry 1; pattern: entry 0
  ULONG color2;    // hatch: translation entry 0; pattern: entry 1
  ULONG uniqueId;  // the pattern surface's unique id (0: none)
};

// Zeroes the 56-byte head and fills valid, pattern id, kind, hatch index and
// the two colours from the description, and follows the brush change in the
// graphics-state cache. 56 when record is null (the head's size), else 1.
int Draw_FillRealizedBrushHeader(Rdr_Pdev* pdev, const Draw_BrushDescription* description,
                                 Draw_RealizedBrush* record);
// The kind of the brush's realisation (realised now when needed), -1 when
// there is no brush or no valid realisation.
LONG Draw_GetBrushKind(BRUSHOBJ* brush);

// ---- selection of brush, pen and clip ----
// Roles of a selection: plain, fill, text.
#define DRAW_ROLE_PLAIN 0
#define DRAW_ROLE_FILL 1
#define DRAW_ROLE_TEXT 3
// The brush source for the next operator; 0 when there is no brush
// (NullBrush written), else 1.
int Draw_SelectBrush(Rdr_Pdev* pdev, BRUSHOBJ* brush, const POINTL* origin, int role);
// Pen source, width, cap, join and dash; 0 when there are no line
// attributes (NullPen written), else 1.
int Draw_SelectPen(Rdr_Pdev* pdev, LINEATTRS* lineAttrs, BRUSHOBJ* brush, XFORMOBJ* xform,
                   int role);
// Brings the clip object (null: none) into the printer's clip. 1 when the
// clip is in force.
int Draw_ApplyClip(Rdr_Pdev* pdev, CLIPOBJ* clip, int region);
// The clip back to the printable page, once until a narrower clip is set.
void Draw_ResetClipToPrintable(Rdr_Pdev* pdev);
// The current path becomes the clip (region 0: the interior), intersected
// with the printable page.
void Draw_ReplaceClipWithPageRect(Rdr_Pdev* pdev, BYTE region);

// ---- path operators ----
// Points are pairs of signed 16-bit device values (x, y), count pairs.
// The caller sets the cursor to the start point first.
#define DRAW_POINTS_SBYTE 1
#define DRAW_POINTS_SINT16 3
int Draw_EmitLinePath(Rdr_Pdev* pdev, DWORD count, const SHORT* points);
int Draw_EmitBezierPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points);
// Relative points (differences), written as pointType DRAW_POINTS_*.
int Draw_EmitLineRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType);
int Draw_EmitBezierRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType);
void Draw_EmitCloseSubPath(Rdr_Pdev* pdev);
void Draw_EmitPaintPath(Rdr_Pdev* pdev);
// A box (left, top, right, bottom) as Rectangle, or RectanglePath when
// asPath; nothing for a count below 2 or no box.
int Draw_EmitRectangle(Rdr_Pdev* pdev, DWORD count, const SHORT* box, int asPath);

// ---- text ----
// Clears the record's font capability block: three 32-bit words (the
// device fonts reported to GDI, the text capabilities, the information
// size), 12 bytes from caps.
void Draw_ClearFontCaps(BYTE* caps);

// ---- drawing cores ----
// Prints a string: clip, opaque rectangle, text colour, the font (device,
// downloaded TrueType or glyph images), its attributes and the Text
// operator. TRUE always: text that cannot be printed is dropped.
BOOL Draw_TextOutCore(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                      RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                      BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
BOOL Draw_BitBltCore(Rdr_Pdev* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                     XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourceOrigin, POINTL* maskOrigin,
                     BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
// Sends the source area (width x height from sourceOrigin; (0, 0) when
// null) into the destination rectangle. noClip: the caller has set the
// clip; gradient: the source is a gradient fill's bitmap.
BOOL Draw_StretchBltCore(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                         POINTL* sourceOrigin, RECTL* destRect, XLATEOBJ* xlate,
                         COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin, POINTL* maskOrigin,
                         BRUSHOBJ* brush, ROP4 rop4, int noClip, int gradient);

// ---- pixel conversion ----
// The area of the source from origin (width x height, cut to the source)
// into the 8-bit target of the source's size at the same positions: as
// grey levels, or black and white (255 only for white). 1 when something
// was converted, 0 for an empty area. 16-, 24- and 32-bit sources only.
int Draw_ConvertToGray8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                        const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target);
int Draw_ConvertToBlackWhite8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                              const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target);

// ---- device fonts ----
#define DRAW_DEVICE_FONTS 128
// One printer-resident font of the device-font table (128 entries, the
// record's pDeviceFontTable): GDI's metrics and glyph set first.
struct Draw_DeviceFontEntry {
  IFIMETRICS* pifi;        // a patched copy owned by the entry; null: no font
  FD_GLYPHSET* pGlyphSet;  // null: none
  XFORML LastXform;        // the font's transform as last realised
  WORD cbWidthTable;
  WORD* pWidthTable;  // advances of chFirstChar..chLastChar and one spare
  BYTE FontName[20];  // the 16-byte PCL XL name, a zero, three bytes of the resource
  WORD wSymbolSet;
  BYTE byBoldEmulation;
  BYTE byItalicEmulation;
};
// The device-font table's share of a lifecycle phase (phase numbers
// RDR_PHASE_*): phase 1 builds the table, phase 2 frees it. Answers 1.
int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase);
// Glyph metrics (QFD_GLYPHANDBITMAP: 0) and the font's extents
// (QFD_MAXEXTENTS: the FD_DEVICEMETRICS of 124 bytes into buffer, which may
// be null to ask the size) of a device font of the table; -1 (FD_ERROR) for
// another font or mode.
LONG Draw_QueryDeviceFontData(Rdr_Pdev* pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph,
                              GLYPHDATA* glyphData, PVOID buffer);
// Fills the entry of font resource id index + 1: patched metrics, glyph
// set, width table, printer font name, emulation flags and symbol set.
// 0 when the font's resource is missing (the entry stays empty), else 1.
int Draw_InitDeviceFontEntry(Rdr_Pdev* pdev, Draw_DeviceFontEntry* entry, int index);
// Fills the entry's width table from the font's resource, or clears it for
// an entry without metrics or a fixed-pitch font.
void Draw_LoadWidthTable(Rdr_Pdev* pdev, Draw_DeviceFontEntry* entry, int index);
// The advance of a code in font units; 0 for face 0, a face beyond the
// count or an entry without metrics.
ULONG Draw_GetDeviceGlyphWidth(Rdr_Pdev* pdev, ULONG face, ULONG code);

// The text code's record of a TrueType font, hung on the FONTOBJ's
// pvConsumer; it and its cmap copy are EngAllocMem blocks, freed by
// DrvDestroyFont.
struct Draw_FontFileRecord {
  DWORD dwTablesRead;  // 1 once 'head' and 'maxp' have been read
  BYTE* pCmap;         // copy of the format 4 cmap subtable
  WORD wSegCount;
  WORD wSegCountX2;
  WORD wStartCountOffset;
  WORD wEndCountOffset;
  WORD wIdDeltaOffset;
  WORD wIndexToLocFormat;
  WORD wNumGlyphs;
  DWORD dwCmapOffset;
  DWORD dwLocaOffset;
  DWORD dwGlyfOffset;
  WORD wEncodingId;
  WORD wNumberOfHMetrics;
  DWORD dwHmtxOffset;
};

// ---- copy-protect pattern ----
// Builds the copy-protect pattern of the job once as the user-defined
// stream "CP0" and sets the record's tile width and height (both stay 0
// when it cannot be built). 1 when the stream was defined.
int Draw_ComposeOverlayPage(Rdr_Pdev* pdev, OEMDEV* privateSettings);
// Renders the copy-protect text of the settings into a 1-bit bitmap (bit 1
// where a glyph inks). On entry inverse holds the background pattern's
// width and height; on return text and inverse share one GlobalAlloc block
// (text bits first, free text->bmBits) with the same geometry: the text's
// extent plus its height on each side, rounded up to whole patterns. 1
// rendered; 0 without a screen device context or a usable pattern size.
int Draw_CopyProtectGlyphs(Rdr_Pdev* pdev, BITMAP* text, BITMAP* inverse);
