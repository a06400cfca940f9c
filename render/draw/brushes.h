// Brushes and pens: GDI's brush and line attributes turned into the
// printer's graphics state (brush source, colour space, raster patterns,
// pen source, width, caps, joins and dashes) through the graphics-state
// cache, which skips a setting equal to the one last written.
//
// Colours are 0x00BBGGRR. Monochrome jobs (nColorMode 1) send grey levels
// (R*30 + G*59 + B*11) / 100; under print black every grey level other than
// 255 becomes 0. Draw_SelectBrush, Draw_SelectPen,
// Draw_FillRealizedBrushHeader and Draw_GetBrushKind are declared in
// draw_entries.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// Pen kinds of a pen record.
#define DRAW_PEN_SOLID 1
#define DRAW_PEN_DASHED 7
#define DRAW_PEN_DASHES 20

// What one pen selection makes of GDI's line attributes.
struct Draw_PenRecord {
  int16_t nKind;       // DRAW_PEN_SOLID, DRAW_PEN_DASHED
  uint8_t byCap;       // not sent: every pen has round caps
  uint8_t byJoin;      // not sent: every pen has round joins
  int32_t nWidth;      // device pixels
  int32_t nDashCount;  // style entries GDI gave
  int32_t Dashes[DRAW_PEN_DASHES];
  uint16_t wDashesKept;
  int32_t nMiterLimit;
  uint8_t reserved_100[4];
};
static_assert(sizeof(Draw_PenRecord) == 104);

// Whether print black holds for a selection of that role (DRAW_ROLE_*).
bool Draw_IsPrintBlack(Rdr_Pdev* pdev, int role);
// The grey level of a colour, print black applied when asked.
BYTE Draw_GreyLevel(ULONG color, bool printBlack);

// Width and dashes of the line attributes into the record (zeroed first).
// 0 without a record, else 1.
int Draw_ConvertLineAttrs(Rdr_Pdev* pdev, LINEATTRS* lineAttrs, XFORMOBJ* xform,
                          Draw_PenRecord* pen);

// The brush source itself. noBrush: NullBrush. Otherwise byteCount 0: a
// solid colour from data (the grey level in a monochrome job, else R, G,
// B); any other byteCount: a 1-bit pattern of width x height with
// byteCount / height bytes per row, downloaded under patternId when the
// brush changed since it was last downloaded, else only selected.
void Draw_EmitBrushSource(Rdr_Pdev* pdev, const BYTE* data, DWORD width, DWORD height,
                          DWORD byteCount, SHORT patternId, BOOL noBrush);
// Draw_EmitBrushSource with the current pattern id.
void Draw_SetBrushSource(Rdr_Pdev* pdev, const BYTE* data, DWORD width, DWORD height,
                         DWORD byteCount, BOOL noBrush);
// The brush that stands for every solid colour while the host draws the
// watermark behind the page: a 16 x 16 pattern of the watermark colour
// (solid, or a checkerboard with white), drawn transparently.
void Draw_SelectWatermarkBackgroundBrush(Rdr_Pdev* pdev);
