// The graphics-state cache: the last values sent to the printer's graphics
// state, kept in the device record so that an operator is written only when
// its value changes. The setters here wrap the writer's operators
// (pclxl_writer.h); drawing code calls them instead of writing the operators
// itself.
//
// A cached value that cannot be kept (its private copy cannot be allocated)
// leaves its slot unset, so the next request writes again: a stale cached
// value would make the printer keep a colour or dash it was never sent.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;

// Unset values of the cache.
#define RDR_GS_UNSET_BYTE 0xFFu
#define RDR_GS_UNSET_WORD 0xFFFFu
#define RDR_GS_UNSET_ROP 0xFFFFFFFFu
// The ROP value the phase reset leaves (above 255: acts as unset).
#define RDR_GS_SETUP_ROP 0xFC008Au

// Brush kinds.
#define RDR_BRUSH_NULL 1
#define RDR_BRUSH_GRAY 2
#define RDR_BRUSH_RGB 3
#define RDR_BRUSH_PATTERN 4
#define RDR_BRUSH_PATTERN_DEFINED 5
// Pen kinds.
#define RDR_PEN_NULL 1
#define RDR_PEN_GRAY 2
#define RDR_PEN_RGB 3
// Colour-space kinds and spaces.
#define RDR_CS_PLAIN 1
#define RDR_CS_PALETTE 2
#define RDR_CS_GRAY 1
#define RDR_CS_RGB 2
// Dash kinds; a dash count asking for a solid line.
#define RDR_DASH_SOLID 1
#define RDR_DASH_ARRAY 2
#define RDR_DASH_COUNT_SOLID 0xFFFFu
// The realised-brush kind of a hatch.
#define RDR_REALISED_HATCH 21

// Every cached value to unset; private copies and the blank pattern list
// are freed.
void Rdr_ResetGraphicsStateCache(Rdr_Pdev* pdev);

// ---- store / compare / reset of the four value slots ----
// Store: a private copy of the value (when value and a non-zero length are
// given) replaces the slot's. FALSE when the copy cannot be allocated: the
// slot is then unset.
BOOL Rdr_StoreBrush(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length);
int Rdr_CompareBrush(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length);
void Rdr_ResetBrush(Rdr_Pdev* pdev);
BOOL Rdr_StorePen(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length);
int Rdr_ComparePen(Rdr_Pdev* pdev, BYTE kind, const BYTE* value, WORD length);
void Rdr_ResetPen(Rdr_Pdev* pdev);
BOOL Rdr_StoreColorSpace(Rdr_Pdev* pdev, BYTE kind, BYTE space, const BYTE* palette, WORD length);
int Rdr_CompareColorSpace(Rdr_Pdev* pdev, BYTE kind, BYTE space, const BYTE* palette, WORD length);
void Rdr_ResetColorSpace(Rdr_Pdev* pdev);
// Dash elements are 16-bit; count is the number of elements.
BOOL Rdr_StoreDash(Rdr_Pdev* pdev, BYTE kind, const WORD* elements, WORD count);
int Rdr_CompareDash(Rdr_Pdev* pdev, BYTE kind, const WORD* elements, WORD count);
void Rdr_ResetDash(Rdr_Pdev* pdev);

// PopGS, after resetting the whole cache: the printer's state after PopGS
// is not what the cache remembers.
void Xl_PopGS(Rdr_Pdev* pdev);

// ---- cached setters ----
// Both transparency modes to opaque (when not already) and the ROP3.
void Xl_SetRopOpaque(Rdr_Pdev* pdev, DWORD rop3);
void Xl_SetPenWidthCached(Rdr_Pdev* pdev, DWORD width);
void Xl_SetRoundJoin(Rdr_Pdev* pdev);
void Xl_SetRoundCap(Rdr_Pdev* pdev);
// Line join and cap by their PCL XL values (join: 0 miter, 1 round, 2 bevel;
// cap: 0 butt, 1 round, 2 square), written when they differ from the cache.
void Xl_SetLineJoinCached(Rdr_Pdev* pdev, BYTE join);
void Xl_SetLineCapCached(Rdr_Pdev* pdev, BYTE cap);
void Xl_SetFillModeCached(Rdr_Pdev* pdev, BYTE mode);
void Xl_SetClipModeCached(Rdr_Pdev* pdev, BYTE mode);
// count RDR_DASH_COUNT_SOLID: a solid line; otherwise the array's elements.
void Xl_SetLineDash(Rdr_Pdev* pdev, const WORD* elements, WORD count);
// A caller's array (array or count given) as it is; otherwise built-in
// style 1..4 scaled to the record's horizontal resolution, any other solid.
void Xl_SetLineStyle(Rdr_Pdev* pdev, DWORD style, const WORD* elements, WORD count);
// With a palette (8-bit entries) or without (palette null or length 0).
void Xl_SetColorSpace(Rdr_Pdev* pdev, BYTE space, const BYTE* palette, WORD length);
// rgb null: the null pen; otherwise red, green, blue (the first as grey
// level in a monochrome job).
void Xl_SetPenSource(Rdr_Pdev* pdev, const BYTE* rgb);
void Xl_SelectPatternCached(Rdr_Pdev* pdev, SHORT id);
void Xl_SetCharScaleCached(Rdr_Pdev* pdev, float x, float y);
void Xl_SetCharShearCached(Rdr_Pdev* pdev, float x, float y);
void Xl_SetCharBoldCached(Rdr_Pdev* pdev, float value);
void Xl_SetCharAngleCached(Rdr_Pdev* pdev, SHORT angle);

// ---- decisions read from the cache ----
// 1 when some palette entry is not white (3-byte entries for eRGB, one byte
// otherwise); 0 when all are white or there is no palette.
int Rdr_PaletteHasColor(BYTE space, const BYTE* palette, WORD length);
// Adds or removes a pattern id of the blank pattern list. 0 for id 0 or
// when memory cannot be had; 1 otherwise.
int Rdr_MarkBlankPattern(Rdr_Pdev* pdev, WORD id, BOOL add);
// Whether drawing with the current brush and pen can put ink on the page.
// objectKind is not consulted.
int Rdr_DrawingLeavesInk(Rdr_Pdev* pdev, DWORD objectKind);
// 1 when the two ROP3 bytes differ, the background one leaves the
// destination (0xAA) and the realised brush is a hatch.
int Rdr_IsTransparentHatch(DWORD foregroundRop3, DWORD backgroundRop3, LONG realisedKind);
// mixToRop: GDI mix 1..16 to its ternary code (-1 outside). Otherwise a
// ternary code to its mix: codes below 0x10000 give 1, bits 16.. matching a
// row's ROP3 byte give that row's mix, anything else -1.
LONG Rdr_MixToRop3(LONG value, BOOL mixToRop);
