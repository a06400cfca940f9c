/*
 * Works out where a page's content lies on the output sheet and writes the origin, rotation and
 * scale for an ordinary page, a cell of an N-up or booklet sheet, or a poster tile. Positions are
 * pixels of the output paper; most scales are millionths of 1.0, some are cut to whole percent.
 * For a sheet of cells the grid is computed into the device record first, then the cell is placed
 * from it, and the border is drawn from the same grid, so that order must hold. The first cell
 * also records the binding and rotation that later cells of the sheet are measured against.
 */
#include "render/core/page_placement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/paper_lookup.h"
#include "render/core/core_kit.h"
#include "render/core/page_geometry.h"
#include "render/core/page_state.h"
#include "render/core/private_settings.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/paper_resolution.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "render/pjl/paper_rules.h"

namespace {

// N-up modes of Rdr_GetNupMode.
constexpr int kNup2 = 1;
constexpr int kNup4 = 2;
constexpr int kNup6 = 3;
constexpr int kNup9 = 4;
constexpr int kNup16 = 5;

constexpr LONG kOne = 1000000;  // 1.0 in millionths

// The order tables are indexed by a page's position on its sheet and give its cell, with cells
// counted from left to right and then down, as CellOrigins is filled. In {0, 2, 1, 3} the second
// page goes to cell 2, which starts the second row when there are two columns.
constexpr BYTE kOrder2[] = {0, 1};
constexpr BYTE kOrder2Reversed[] = {1, 0};
constexpr BYTE kOrder4[4][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {1, 0, 3, 2}, {1, 3, 0, 2}};
constexpr BYTE kOrder6Portrait[4][6] = {
    {0, 1, 2, 3, 4, 5}, {0, 2, 4, 1, 3, 5}, {1, 0, 3, 2, 5, 4}, {1, 3, 5, 0, 2, 4}};
// Six cells need a table for each sheet orientation, because going down the columns is 0, 2, 4
// with two columns but 0, 3 with three.
constexpr BYTE kOrder6Landscape[4][6] = {
    {0, 1, 2, 3, 4, 5}, {0, 3, 1, 4, 2, 5}, {2, 1, 0, 5, 4, 3}, {2, 5, 1, 4, 0, 3}};
constexpr BYTE kOrder9[4][9] = {{0, 1, 2, 3, 4, 5, 6, 7, 8},
                                {0, 3, 6, 1, 4, 7, 2, 5, 8},
                                {2, 1, 0, 5, 4, 3, 8, 7, 6},
                                {2, 5, 8, 1, 4, 7, 0, 3, 6}};
constexpr BYTE kOrder16[4][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                  {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15},
                                  {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12},
                                  {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12}};

// Row of the order tables for nPageLayout: 5, 6 and 7 have their own.
int LayoutRow(int pageLayout) {
  // Layouts 5, 6 and 7 take rows 1, 2 and 3; any other value takes row 0, so the index stays
  // inside the four rows.
  return pageLayout >= 5 && pageLayout <= 7 ? pageLayout - 4 : 0;
}

// This is the settings record in use and not a copy: what PutBinding writes through it stays until
// it is put back.
OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

bool IsSheetLayout(Rdr_Pdev* pdev) {
  return Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
}

bool IsBooklet(Rdr_Pdev* pdev) {
  return Rdr_IsBookletMode(SettingsOf(pdev)) != 0;
}

// The modes whose pages lie turned against the sheet's orientation.
bool IsTurnedMode(Rdr_Pdev* pdev) {
  if (IsBooklet(pdev)) return true;
  const int mode = Rdr_GetNupMode(Rdr_GetSettings(pdev));
  return mode == kNup2 || mode == kNup6;
}

bool IsPoster(const OEMDEV* o) {
  return o->bNup != 0 && o->nNup >= 7 && o->nNup <= 9;
}

LONG PagesPerSheet(Rdr_Pdev* pdev) {
  const LONG p = Rdr_GetSheetLayout(pdev)->nPagesPerSheet;
  // At least 1, because callers divide by it to find the first cell of a sheet.
  return p > 0 ? p : 1;
}

// Columns and rows of the sheet layout row for a sheet orientation.
void ColumnsRows(Rdr_Pdev* pdev, int sheetOrientation, LONG* columns, LONG* rows) {
  const Rdr_SheetLayout* row = Rdr_GetSheetLayout(pdev);
  *columns = sheetOrientation == 1 ? row->nColumnsPortraitSheet : row->nColumnsLandscapeSheet;
  *rows = sheetOrientation == 1 ? row->nRowsPortraitSheet : row->nRowsLandscapeSheet;
  // Both counts divide the sheet later, so neither may be 0.
  if (*columns <= 0) *columns = 1;
  if (*rows <= 0) *rows = 1;
}

// a x b / c in 64 bits, 0 for a zero divisor.
LONG MulDiv64(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<LONG>(a * b / c);
}

// min(p x 10,000 / w x 100, q x 10,000 / h x 100): the fit of w x h into
// p x q in millionths.
LONG FitMillionths(LONG p, LONG q, LONG w, LONG h) {
  // The quotient is taken in ten-thousandths and then multiplied by 100, so 2000 into 3000 gives
  // 6666 and then 666600. The last two digits are therefore 0 and a later division by 100 loses
  // nothing. An extent of 0 or less counts as a fit of 1.0 on its axis.
  const LONG x = w > 0 ? MulDiv64(p, 10000, w) * 100 : kOne;
  const LONG y = h > 0 ? MulDiv64(q, 10000, h) * 100 : kOne;
  return std::min(x, y);
}

// Pixel margins of a geometry: left, top, right, bottom.
void PixelMargins(const Rdr_PageGeometry& g, LONG m[4]) {
  m[0] = g.lOffsetXPx;
  m[1] = g.lOffsetYPx;
  // The far margins are what the printable area and the near offset leave: 4960 wide, 4760
  // printable and an offset of 100 leave 100 on the right.
  m[2] = g.lPhysWidthPx - g.lPrintWidthPx - g.lOffsetXPx;
  m[3] = g.lPhysHeightPx - g.lPrintHeightPx - g.lOffsetYPx;
}

// Geometry of the document paper; Rdr_GetPrintableMetrics gives that of the paper the job comes
// out on.
void PageGeometryFor(Rdr_Pdev* pdev, int orientation, Rdr_PageGeometry* out) {
  Rdr_ComputePageGeometry(out, nullptr, Rdr_GetSettings(pdev), orientation);
}

// The page's own orientation: the sheet orientation the job start put into
// the settings turned back for the modes that turn pages.
int PageOrientation(Rdr_Pdev* pdev) {
  return Rdr_GetPageOrientation(pdev);
}

bool IsFrontSide(Rdr_Pdev* pdev) {
  // An even count of finished sides means the current side is a front.
  return Pjl_IsPageSideCounterOdd(pdev) == 0;
}

LONG MarginPixels(LONG resolution, LONG millimetres) {
  // Rounded up to a whole pixel: 5 mm at 600 dpi is (30000 + 253) / 254 = 119.
  return static_cast<LONG>((static_cast<int64_t>(resolution) * millimetres * 10 + 253) / 254);
}

// Horizontal and Vertical name the axis the page is moved along. The First groups move a front
// side towards larger x or y, the Second groups a back side.
enum class EdgeGroup { None, FirstHorizontal, SecondHorizontal, FirstVertical, SecondVertical };

EdgeGroup GroupOf(int code) {
  switch (code) {
    case 0:
    case 4:
    case 15:
      return EdgeGroup::FirstHorizontal;
    case 1:
    case 5:
    case 16:
      return EdgeGroup::SecondHorizontal;
    case 2:
    case 6:
    case 17:
      return EdgeGroup::FirstVertical;
    case 3:
    case 7:
      return EdgeGroup::SecondVertical;
    // Codes outside the groups lead to neither a shift nor a smaller scale. Code 14 would end here
    // too, which is why Rdr_SheetBindingCode resolves it beforehand.
    default:
      return EdgeGroup::None;
  }
}

// The binding code and orientation that decide the shift: the sheet's for
// N-up and booklet, the page's otherwise.
void BindingCodeAndOrientation(Rdr_Pdev* pdev, int* code, int* orientation) {
  // For a sheet of cells the code comes from the device record, so the first cell must have stored
  // it before a binding scale or shift is asked for.
  const OEMDEV* o = SettingsOf(pdev);
  if (IsSheetLayout(pdev)) {
    *orientation = Rdr_PlacementSheetOrientation(pdev);
    *code = Rdr_SheetBindingCode(pdev, pdev->Binding[RDR_SHEET_BINDING_CODE], *orientation);
  } else {
    *orientation = o->nOrientation == 2 ? 2 : 1;
    *code = Rdr_SheetBindingCode(pdev, o->nBinding, *orientation);
  }
}

// The binding margin of the side in millimetres.
LONG SideMargin(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  return IsFrontSide(pdev) ? o->nBindingUp : o->nBindingDown;
}

// Shift for binding mode 1, where Rdr_BindingScale also shrinks the page. Along the binding axis
// the side whose binding edge is at the origin moves by the full margin and the other side stays
// at 0, as its free room is already at the far edge. Across that axis the page is centred.
void BindingShiftCentred(Rdr_Pdev* pdev, LONG* x, LONG* y) {
  int code = 0, orientation = 1;
  BindingCodeAndOrientation(pdev, &code, &orientation);
  if (code > 17) return;
  const OEMDEV* o = SettingsOf(pdev);
  // Whole percent: a scale of 950000 becomes 95.
  const LONG s = Rdr_BindingScale(pdev) / 10000;
  Rdr_PageGeometry out{};
  Rdr_GetPrintableMetrics(pdev, orientation, &out);
  const LONG pw = out.lPrintWidthPx;
  const LONG ph = out.lPrintHeightPx;
  // A landscape page's width runs along the vertical resolution, so the two resolutions change
  // places.
  const LONG resoX = orientation == 1 ? o->nResoH : o->nResoV;
  const LONG resoY = orientation == 1 ? o->nResoV : o->nResoH;
  const LONG mx = MarginPixels(resoX, SideMargin(pdev));
  const LONG my = MarginPixels(resoY, SideMargin(pdev));
  // Half of the room the shrinking frees: 4800 pixels at 95 percent leave 240, so the page moves
  // by 120.
  const LONG hx = (pw - s * pw / 100) / 2;
  const LONG hy = (ph - s * ph / 100) / 2;
  const bool front = IsFrontSide(pdev);
  switch (GroupOf(code)) {
    case EdgeGroup::FirstHorizontal:
      *x += front ? mx : 0;
      *y += hy;
      break;
    case EdgeGroup::SecondHorizontal:
      *x += front ? 0 : mx;
      *y += hy;
      break;
    case EdgeGroup::FirstVertical:
      *x += hx;
      *y += front ? my : 0;
      break;
    case EdgeGroup::SecondVertical:
      *x += hx;
      *y += front ? 0 : my;
      break;
    case EdgeGroup::None:
      break;
  }
}

// The page's sheet binding values, put into the settings for a cell that is
// not the first of its sheet; the previous values are kept in `saved`.
struct SheetBinding {
  BYTE binding;
  BYTE on;
  SHORT up;
  SHORT down;
  BYTE imageShift;
  BYTE mode;
};

SheetBinding TakeBinding(const OEMDEV* o) {
  // The values are matched to the members by position, so this order has to follow the declaration
  // of SheetBinding.
  return {o->nBinding, o->bBinding, o->nBindingUp, o->nBindingDown, o->bImgShift, o->nBindingMode};
}

void PutBinding(OEMDEV* o, const SheetBinding& b) {
  o->nBinding = b.binding;
  o->bBinding = b.on;
  o->nBindingUp = b.up;
  o->nBindingDown = b.down;
  o->bImgShift = b.imageShift;
  o->nBindingMode = b.mode;
}

void RecordSheetBinding(Rdr_Pdev* pdev, const SheetBinding& b) {
  pdev->Binding[RDR_SHEET_BINDING_CODE] = b.binding;
  pdev->Binding[RDR_SHEET_BINDING_ON] = b.on;
  // The two margins are SHORT values inside a byte array, so they are copied bytewise and need no
  // alignment. RecordedSheetBinding reads them back from the same offsets.
  std::memcpy(pdev->Binding + RDR_SHEET_BINDING_UP, &b.up, sizeof b.up);
  std::memcpy(pdev->Binding + RDR_SHEET_BINDING_DOWN, &b.down, sizeof b.down);
  pdev->Binding[RDR_SHEET_IMAGE_SHIFT] = b.imageShift;
  pdev->Binding[RDR_SHEET_BINDING_MODE] = b.mode;
}

SheetBinding RecordedSheetBinding(Rdr_Pdev* pdev) {
  SheetBinding b{};
  b.binding = pdev->Binding[RDR_SHEET_BINDING_CODE];
  b.on = pdev->Binding[RDR_SHEET_BINDING_ON];
  std::memcpy(&b.up, pdev->Binding + RDR_SHEET_BINDING_UP, sizeof b.up);
  std::memcpy(&b.down, pdev->Binding + RDR_SHEET_BINDING_DOWN, sizeof b.down);
  b.imageShift = pdev->Binding[RDR_SHEET_IMAGE_SHIFT];
  b.mode = pdev->Binding[RDR_SHEET_BINDING_MODE];
  return b;
}

SHORT ToShort(LONG v) {
  // PCL XL coordinates are written as 16-bit values here; 40000 becomes 32767 and does not wrap to
  // a negative position.
  return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767));
}

void SetOrigin(Rdr_Pdev* pdev, LONG x, LONG y) {
  Xl_SetPageOrigin(Rdr_OutputOf(pdev), ToShort(x), ToShort(y));
}

// Colour space of the job: grey for a monochrome job, else RGB.
void JobColorSpace(Rdr_Pdev* pdev) {
  Xl_SetColorSpace(pdev, SettingsOf(pdev)->nColorMode == 1 ? RDR_CS_GRAY : RDR_CS_RGB, nullptr, 0);
}

void NullBrush(Rdr_Pdev* pdev) {
  Xl_WriteUByteOperator(Rdr_OutputOf(pdev), 0, Xl_Attr::NullBrush, Xl_Op::SetBrushSource);
  // The brush went straight to the output, so the brush state kept in the device record is reset
  // along with it.
  Rdr_ResetBrush(pdev);
}

void WhiteBrush(Rdr_Pdev* pdev) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (SettingsOf(pdev)->nColorMode == 1) {
    Xl_WriteUByteOperator(out, 0xFF, Xl_Attr::GrayLevel, Xl_Op::SetBrushSource);
  } else {
    const BYTE white[3] = {0xFF, 0xFF, 0xFF};
    Xl_WriteUByteArrayAttr(out, white, 3, Xl_Attr::RGBColor);
    Xl_EmitOperator(out, Xl_Op::SetBrushSource);
  }
  Rdr_ResetBrush(pdev);
}

void BlackPen(Rdr_Pdev* pdev) {
  const BYTE black[3] = {0, 0, 0};
  Xl_SetPenSource(pdev, black);
}

// The operator decides the effect: Rectangle paints at once, while RectanglePath adds the box to
// the current path for a later PaintPath.
void Box(Rdr_Sink out, Xl_Op op, LONG left, LONG top, LONG right, LONG bottom) {
  Xl_WriteSInt16Box(out, ToShort(left), ToShort(top), ToShort(right), ToShort(bottom));
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  Xl_EmitOperator(out, op);
}

void Line(Rdr_Sink out, LONG x0, LONG y0, LONG x1, LONG y1) {
  Xl_SetCursor(out, x0, y0);
  Xl_WriteSInt16XYAttr(out, ToShort(x1), ToShort(y1), Xl_Attr::EndPoint);
  Xl_EmitOperator(out, Xl_Op::LinePath);
}

// The page scale of the zoom: nScale over the fit percentage.
LONG ZoomScale(Rdr_Pdev* pdev) {
  const LONG fit = Rdr_GetFitScale(pdev);
  // With nScale 100 and a fit of 71 percent the zoom is 140 percent, returned as 1400000; nScale
  // equal to the fit gives 1.0. Fractions of a percent are dropped.
  const LONG zoom = fit > 0 ? static_cast<LONG>(SettingsOf(pdev)->nScale) * 100 / fit : 100;
  return zoom * 10000;
}

// Writes the origin of one cell and, where the page lies the other way, its rotation.
// Rdr_LayoutNupCells must have filled the grid. The scale is left to the caller, so the distances
// here are unscaled pixels of the sheet.
void PlaceNupCell(Rdr_Pdev* pdev, WORD position) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  const LONG b = Rdr_BindingScale(pdev) / 10000;
  int count = 0;
  const BYTE* order =
      Rdr_GetCellOrder(IsBooklet(pdev) ? kNup2 : Rdr_GetNupMode(Rdr_GetSettings(pdev)),
                       o->nPageLayout, Rdr_PlacementSheetOrientation(pdev), &count);
  const int k = order[position % count];
  const LONG x0 = pdev->CellOrigins[0];
  const LONG y0 = pdev->CellOrigins[1];
  // The binding scale shrinks the grid about the first cell's origin and not about the sheet
  // corner. At 95 percent with x0 100, a cell at 2500 and a centring of 50, x is 95 * 2450 / 100 +
  // 100 = 2427.
  LONG x = b * (pdev->CellOrigins[2 * k] + pdev->lCentreX - x0) / 100 + x0;
  LONG y = b * (pdev->CellOrigins[2 * k + 1] + pdev->lCentreY - y0) / 100 + y0;
  LONG bx = 0, by = 0, sx = 0, sy = 0;
  Rdr_ComputePageShift(pdev, position, &bx, &by, &sx, &sy);
  x += bx + sx;
  y += by + sy;
  pdev->nPageOriginX = ToShort(x);
  pdev->nPageOriginY = ToShort(y);
  SetOrigin(pdev, x, y);

  // Size of the content box after the binding scale; the turns below use it to find the corner the
  // origin has to move to.
  LONG cw = pdev->lContentWidth * b / 100;
  LONG ch = pdev->lContentHeight * b / 100;
  // The content box of a cell lies in the sheet's orientation (4-, 9-,
  // 16-up) or turned against it (2-, 6-up, booklet); a page drawn the
  // other way round is turned into it.
  const int sheet = Rdr_PlacementSheetOrientation(pdev);
  const int cell = IsTurnedMode(pdev) ? (sheet == 1 ? 2 : 1) : sheet;
  const int page = PageOrientation(pdev);
  if (page != cell) {
    const bool portrait = page == 1;
    const bool turned = IsTurnedMode(pdev);
    // A portrait page in an upright grid and a landscape page in a turned one rotate by -90 from
    // the right end of the box; the other two cases rotate by 90 from its lower end. The origin
    // moves first so that the turned page falls back inside the box.
    if (portrait != turned) {
      SetOrigin(pdev, cw, 0);
      Xl_SetPageRotation(out, -90);
    } else {
      SetOrigin(pdev, 0, ch);
      Xl_SetPageRotation(out, 90);
    }
    // The axes have turned with the page, so width and height change places before the 180 degree
    // step uses them.
    std::swap(cw, ch);
  }
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  // Compared with the first cell and not with 0: only a cell whose flag differs from the one
  // stored for the first cell is turned over, about the opposite corner of its box.
  if (config != nullptr && config->Rotate180 == 1 &&
      (o->bRotate180 != 0) != (pdev->byFirstCellRotate180 != 0)) {
    SetOrigin(pdev, cw, ch);
    Xl_SetPageRotation(out, 180);
  }
}

}  // namespace

// ---- small services ----

int Rdr_IsPrinterBooklet(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  return (o->nDuplex == 3 || o->nDuplex == 4) && Rdr_GetConfigValue(RDR_CFG_BOOKLET_PRINT) == 0 ? 1
                                                                                                : 0;
}

void Rdr_ClearClipState(Rdr_Pdev* pdev) {
  pdev->dwPageClipState = 0;
  Draw_ResetClipToPrintable(pdev);
}

int Rdr_GetPosterTiles(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  if (!IsPoster(o)) return 1;
  // Values 7, 8 and 9 give 2, 3 and 4 tiles.
  return o->nNup - 5;
}

int Rdr_PlacementSheetOrientation(Rdr_Pdev* pdev) {
  // The Orientation value the sheet's BeginPage wrote, bit 0 set for
  // landscape. Not the placed page's own settings: a page that came after
  // a change of orientation lies on the sheet its first page began.
  return (pdev->bySheetOrientation & 1) != 0 ? 2 : 1;
}

// ---- binding ----

int Rdr_MapBindingEdge(int orientation, int a, int code) {
  // Each code changed here moves to the other axis. With a set, code 2 on a portrait page becomes
  // 0, and code 0 on a landscape page becomes 2; codes not listed pass through.
  if (orientation == 1) {
    switch (code) {
      case 2:
        return 1 - a;
      case 3:
        return a;
      case 4:
        return a ? 7 : 6;
      case 5:
        return a ? 6 : 7;
      default:
        return code;
    }
  }
  switch (code) {
    case 0:
      return a ? 2 : 3;
    case 1:
      return a ? 3 : 2;
    case 6:
      return a ? 5 : 4;
    case 7:
      return a ? 4 : 5;
    default:
      return code;
  }
}

int Rdr_SheetBindingCode(Rdr_Pdev* pdev, int code, int orientation) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const OEMDEV* o = SettingsOf(pdev);
  // Has to come before the mapping, which would hand 14 back unchanged.
  if (code == 14) code = Pjl_ResolveAutoBindingEdge(config, o->nPaperSize, orientation, o);
  if (config != nullptr && config->BindingEdge != 0)
    code = Rdr_MapBindingEdge(orientation, o->byLandscapeRotation == 0 ? 1 : 0, code);
  return code;
}

// Scale that makes room for the binding margin, in millionths. It stays at 1.0 unless binding is
// on and its mode is 1, so callers that test the mode alone still get a neutral scale.
LONG Rdr_BindingScale(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  if (o->bBinding == 0 || o->nBindingMode != 1) return kOne;
  int code = 0, orientation = 1;
  BindingCodeAndOrientation(pdev, &code, &orientation);
  // The margin is in millimetres while the printable extents are in tenths, hence the factor 10.
  const LONG e = SideMargin(pdev) * 10;
  LONG eh = 0, ev = 0;
  switch (GroupOf(code)) {
    case EdgeGroup::FirstHorizontal:
    case EdgeGroup::SecondHorizontal:
      eh = e;
      break;
    case EdgeGroup::FirstVertical:
    case EdgeGroup::SecondVertical:
      ev = e;
      break;
    case EdgeGroup::None:
      break;
  }
  Rdr_PageGeometry out{};
  Rdr_GetPrintableMetrics(pdev, orientation, &out);
  const int64_t w = out.lPrintableWidth;
  const int64_t h = out.lPrintableHeight;
  if (w <= 0 || h <= 0) return kOne;
  // Rounded to the nearest millionth. A margin of 10 mm on a width of 2000 gives 1900 / 2000 =
  // 950000; the other axis gives 1000000, and the smaller one is used for both so that proportions
  // hold.
  const int64_t sx = ((w - eh) * kOne + w / 2) / w;
  const int64_t sy = ((h - ev) * kOne + h / 2) / h;
  return static_cast<LONG>(std::min(sx, sy));
}

// Adds to x and y and does not clear them, so the caller sets the starting values.
void Rdr_BindingShift(Rdr_Pdev* pdev, LONG* x, LONG* y) {
  const OEMDEV* o = SettingsOf(pdev);
  if (o->bBinding == 0) return;
  if (o->nBindingMode == 1) {
    BindingShiftCentred(pdev, x, y);
    return;
  }
  int code = 0, orientation = 1;
  BindingCodeAndOrientation(pdev, &code, &orientation);
  const LONG f = MarginPixels(o->nResoH, SideMargin(pdev));
  // The binding edge changes sides between front and back, so the back moves by the same amount
  // the other way.
  const LONG sign = IsFrontSide(pdev) ? 1 : -1;
  switch (GroupOf(code)) {
    case EdgeGroup::FirstHorizontal:
      *x += sign * f;
      break;
    case EdgeGroup::SecondHorizontal:
      *x -= sign * f;
      break;
    case EdgeGroup::FirstVertical:
      *y += sign * f;
      break;
    case EdgeGroup::SecondVertical:
      *y -= sign * f;
      break;
    case EdgeGroup::None:
      break;
  }
}

void Rdr_GetImageShift(Rdr_Pdev* pdev, LONG* x, LONG* y) {
  *x = 0;
  *y = 0;
  const OEMDEV* o = SettingsOf(pdev);
  if (!Rdr_IsImageShift(o)) return;
  const OemDev_ImageShift& s = IsFrontSide(pdev) ? o->ImgShiftFronSide : o->ImgShiftBackSide;
  const uint32_t reso = static_cast<uint32_t>(o->nResoH);
  // The amount in pixels, rounded up, of a length in tenths of a
  // millimetre; the sign is kept apart so that a negative length moves the
  // other way by the same amount.
  auto pixels = [reso](int32_t tenths) {
    const uint32_t magnitude = static_cast<uint32_t>(tenths < 0 ? -tenths : tenths);
    // A length of 50 tenths at 600 dpi gives (30000 + 253) / 254 = 119 pixels.
    const auto p = static_cast<LONG>((reso * magnitude + 253) / 254);
    return tenths < 0 ? -p : p;
  };
  *x = pixels(s.nX);
  *y = pixels(s.nY);
  // Models of the second image shift kind hold signed amounts and no
  // directions: right and up are positive, as their arrows show.
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config && config->ImageShiftType == 2) {
    *y = -*y;
    return;
  }
  // A direction byte of 0 means left or up, which is negative here because y grows down the page.
  if (s.byHShift == 0) *x = -*x;
  if (s.byVShift == 0) *y = -*y;
}

// Gives the binding shift and the image shift of a page separately. On a sheet of cells the first
// cell records its binding, and later cells compute with the recorded one, so a sheet has one
// binding even if the settings change between its pages.
void Rdr_ComputePageShift(Rdr_Pdev* pdev, WORD position, LONG* bindingX, LONG* bindingY,
                          LONG* shiftX, LONG* shiftY) {
  *bindingX = *bindingY = *shiftX = *shiftY = 0;
  OEMDEV* o = SettingsOf(pdev);
  const bool sheetLayout = IsSheetLayout(pdev);
  // Taken before the recorded values are put in, as this is the only copy of the page's own
  // binding.
  const SheetBinding own = TakeBinding(o);
  if (sheetLayout) {
    if (position % PagesPerSheet(pdev) == 0)
      RecordSheetBinding(pdev, own);
    else
      PutBinding(o, RecordedSheetBinding(pdev));
  }
  Rdr_BindingShift(pdev, bindingX, bindingY);
  Rdr_GetImageShift(pdev, shiftX, shiftY);
  // The page's own binding has to return before leaving, so no path between the exchange and this
  // line may return early.
  if (sheetLayout) PutBinding(o, own);
}

// ---- fitting ----

void Rdr_GetPrintableMetrics(Rdr_Pdev* pdev, int orientation, Rdr_PageGeometry* out) {
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  OEMDEV* o = &settings->DevMode.oemPrivate;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config != nullptr && o->nOutPaperSize == 357 && (o->nPaperSize & 0x1000) == 0 &&
      !(o->nPaperSize >= 512 && o->nPaperSize <= 541) &&
      Cfg_GetOutPaperSizeName(config, o->nPaperSize) == nullptr) {
    const WORD id = Rdr_GetPageDefaultPaperId();
    // This changes the settings in use and not a copy: later calls find the default's id here in
    // place of 357.
    if (id != 0xFFFF) o->nOutPaperSize = static_cast<SHORT>(id);
  }
  if (config == nullptr || Rdr_IsOutputSameAsPaper(config, o)) {
    Rdr_ComputePageGeometry(out, nullptr, settings, orientation);
    return;
  }
  DWORD size[2] = {};
  DWORD margins[4] = {};
  WORD id = 0;
  // If the output paper or its size cannot be resolved, the document paper's geometry is used.
  if (!Rdr_GetOutPaperInfo(config, o, nullptr, &id, nullptr, nullptr) ||
      !Rdr_GetPaperSize(config, o, size, margins)) {
    Rdr_ComputePageGeometry(out, nullptr, settings, orientation);
    return;
  }
  // The output paper in place of the document paper on a copy.
  auto copy = std::make_unique<Udc_WorkDevMode>(*settings);
  OEMDEV& c = copy->DevMode.oemPrivate;
  // Id, size and margins are replaced together, because the geometry reads all three; the
  // resolution stays that of the job.
  c.nPaperSize = static_cast<SHORT>(id);
  c.sizPaper.cx = static_cast<SHORT>(size[0]);
  c.sizPaper.cy = static_cast<SHORT>(size[1]);
  c.rcMargin.left = static_cast<SHORT>(margins[0]);
  c.rcMargin.top = static_cast<SHORT>(margins[1]);
  c.rcMargin.right = static_cast<SHORT>(margins[2]);
  c.rcMargin.bottom = static_cast<SHORT>(margins[3]);
  Rdr_ComputePageGeometry(out, nullptr, copy.get(), orientation);
}

// How far the document's printable area has to shrink or grow to fit the output paper, in whole
// percent. It is 100 outside sheet layouts, for equal papers and whenever a size is missing.
LONG Rdr_GetFitScale(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config == nullptr || !IsSheetLayout(pdev) || Rdr_IsOutputSameAsPaper(config, o)) return 100;
  LONG docSize[2] = {}, docMargins[4] = {};
  if (!Rdr_GetPaperSizeAndMargins(0, config, o, docSize, docMargins)) return 100;
  DWORD outSize[2] = {}, outMargins[4] = {};
  if (!Rdr_GetPaperSize(config, o, outSize, outMargins)) return 100;
  const LONG wd = docSize[0] - docMargins[0] - docMargins[2];
  const LONG hd = docSize[1] - docMargins[1] - docMargins[3];
  const LONG wo = static_cast<LONG>(outSize[0] - outMargins[0] - outMargins[2]);
  const LONG ho = static_cast<LONG>(outSize[1] - outMargins[1] - outMargins[3]);
  if (wd <= 0 || hd <= 0) return 100;
  // One more digit is computed and then rounded: 1390 over 1970 gives 705, and (705 + 5) / 10 =
  // 71.
  return std::min((wo * 1000 / wd + 5) / 10, (ho * 1000 / hd + 5) / 10);
}

// Despite the name the result is in millionths, and both outputs get the same value. The page's
// printable area is fitted to that of the output sheet, whose orientation the layout row gives for
// the page's orientation.
void Rdr_GetNupFitPercent(Rdr_Pdev* pdev, LONG* x, LONG* y) {
  const OEMDEV* o = SettingsOf(pdev);
  const Rdr_SheetLayout* row = Rdr_GetSheetLayout(pdev);
  const int sheet =
      o->nOrientation == 1 ? row->nSheetOrientationPortrait : row->nSheetOrientationLandscape;
  Rdr_PageGeometry out{}, page{};
  Rdr_GetPrintableMetrics(pdev, sheet, &out);
  PageGeometryFor(pdev, o->nOrientation == 2 ? 2 : 1, &page);
  const LONG fit =
      FitMillionths(out.lPrintWidthPx, out.lPrintHeightPx, page.lPrintWidthPx, page.lPrintHeightPx);
  *x = fit;
  *y = fit;
}

// Rectangle the page fills on the output paper, in pixels. A sheet layout returns the page's own
// printable rectangle unscaled, because the cell scale is applied elsewhere; otherwise the page is
// fitted and centred.
void Rdr_FitTileGeometry(Rdr_Pdev* pdev, LONG* x, LONG* y, LONG* width, LONG* height) {
  const OEMDEV* o = SettingsOf(pdev);
  const int orientation = o->nOrientation == 2 ? 2 : 1;
  Rdr_PageGeometry page{};
  PageGeometryFor(pdev, orientation, &page);
  if (IsSheetLayout(pdev)) {
    *x = page.lOffsetXPx;
    *y = page.lOffsetYPx;
    *width = page.lPrintWidthPx;
    *height = page.lPrintHeightPx;
    return;
  }
  Rdr_PageGeometry out{};
  Rdr_GetPrintableMetrics(pdev, orientation, &out);
  const LONG d = FitMillionths(out.lPrintWidthPx, out.lPrintHeightPx, page.lPrintWidthPx,
                               page.lPrintHeightPx) /
                 100;
  *width = MulDiv64(page.lPrintWidthPx, d, 10000);
  *height = MulDiv64(page.lPrintHeightPx, d, 10000);
  LONG m[4];
  PixelMargins(out, m);
  // The larger of two opposite margins is used on both sides, which keeps the free area symmetric.
  // With 5000 pixels, margins of 100 and 150, a fit of 1.0 and a width of 4600, x is 150 + (4700 -
  // 4600) / 2 = 200.
  const LONG gx = MulDiv64(std::max(m[0], m[2]), d, 10000);
  const LONG gy = MulDiv64(std::max(m[1], m[3]), d, 10000);
  *x = gx + (out.lPhysWidthPx - 2 * gx - *width) / 2;
  *y = gy + (out.lPhysHeightPx - 2 * gy - *height) / 2;
}

// Only stores the origin in the device record; writing it is left to Rdr_PlacePage, which may
// still replace it.
void Rdr_GetFittedOrigin(Rdr_Pdev* pdev, WORD position) {
  const OEMDEV* o = SettingsOf(pdev);
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int orientation = o->nOrientation == 2 ? 2 : 1;
  Rdr_PageGeometry page{};
  PageGeometryFor(pdev, orientation, &page);
  LONG x = page.lOffsetXPx;
  LONG y = page.lOffsetYPx;
  bool printable = config == nullptr || Rdr_IsOutputSameAsPaper(config, o) || o->bLayout != 0 ||
                   IsSheetLayout(pdev);
  if (!printable) {
    DWORD size[2] = {}, margins[4] = {};
    if (Rdr_GetPaperSize(config, o, size, margins)) {
      // The sizes are compared in the page's orientation. A different paper id with the same size
      // keeps the plain printable offset and needs no fitting.
      const LONG w = orientation == 1 ? o->sizPaper.cx : o->sizPaper.cy;
      const LONG h = orientation == 1 ? o->sizPaper.cy : o->sizPaper.cx;
      const LONG ow = static_cast<LONG>(orientation == 1 ? size[0] : size[1]);
      const LONG oh = static_cast<LONG>(orientation == 1 ? size[1] : size[0]);
      printable = ow == w && oh == h;
    }
  }
  if (!printable) {
    LONG w = 0, h = 0;
    Rdr_FitTileGeometry(pdev, &x, &y, &w, &h);
  }
  LONG bx = 0, by = 0, sx = 0, sy = 0;
  Rdr_ComputePageShift(pdev, position, &bx, &by, &sx, &sy);
  pdev->nPageOriginX = ToShort(x + bx + sx);
  pdev->nPageOriginY = ToShort(y + by + sy);
}

// ---- an ordinary page ----

void Rdr_PlacePage(Rdr_Pdev* pdev, WORD position) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  // Runs first because the booklet case below overwrites its result, including the binding and
  // image shift it added.
  Rdr_GetFittedOrigin(pdev, position);
  if (config != nullptr && config->BookletCentering != 0 && o->bScaleAuto == 0 &&
      (Rdr_IsPrinterBooklet(pdev) || o->bMusenToji == 1)) {
    // Centred in the half of the sheet a printer-made booklet gives the page.
    const int orientation = o->nOrientation == 2 ? 2 : 1;
    const Rdr_SheetLayout* booklet = Rdr_GetSheetLayout(pdev);
    // A booklet sheet lies across its pages: two portrait pages side by side on a landscape sheet,
    // or two landscape pages one above the other on a portrait sheet.
    const int sheet = orientation == 1 ? 2 : 1;
    Rdr_PageGeometry page{}, paper{};
    PageGeometryFor(pdev, orientation, &page);
    Rdr_GetPrintableMetrics(pdev, sheet, &paper);
    LONG m[4];
    PixelMargins(paper, m);
    const LONG mx = std::max(m[0], m[2]);
    const LONG my = std::max(m[1], m[3]);
    const LONG columns = sheet == 1 ? 1 : 2;
    const LONG rows = sheet == 1 ? 2 : 1;
    (void)booklet;
    const LONG zw = o->nScale * page.lPrintWidthPx / 100;
    const LONG zh = o->nScale * page.lPrintHeightPx / 100;
    // With a sheet 7000 pixels wide, margins of 100 and two columns, half the sheet is 3400; a
    // page of 3200 then starts at 100 + 100 = 200.
    pdev->nPageOriginX = ToShort(mx + ((paper.lPhysWidthPx - 2 * mx) / columns - zw) / 2);
    pdev->nPageOriginY = ToShort(my + ((paper.lPhysHeightPx - 2 * my) / rows - zh) / 2);
  }
  // The origin precedes the scales because each call works on the current page matrix; after a
  // scale the same numbers would cover a different distance.
  Xl_SetPageOrigin(out, pdev->nPageOriginX, pdev->nPageOriginY);
  if (o->bScaleAuto != 0) {
    LONG x = kOne, y = kOne;
    Rdr_GetNupFitPercent(pdev, &x, &y);
    Xl_SetPageScale(out, x, y);
  } else {
    const LONG zoom = ZoomScale(pdev);
    Xl_SetPageScale(out, zoom, zoom);
  }
  if (o->nBindingMode == 1) {
    const LONG b = Rdr_BindingScale(pdev);
    // Multiplies with the scale set just before, so the binding shrinks the page as already fitted
    // or zoomed.
    Xl_SetPageScale(out, b, b);
  }
  if (!IsPoster(o)) Rdr_ClearClipState(pdev);
}

// ---- N-up cells ----

const BYTE* Rdr_GetCellOrder(int nupMode, int pageLayout, int sheetOrientation, int* count) {
  const int row = LayoutRow(pageLayout);
  switch (nupMode) {
    case kNup2:
      *count = 2;
      // Two cells have only two orders, so layouts 1 and 3 reverse them and the row number plays
      // no part.
      return pageLayout == 1 || pageLayout == 3 ? kOrder2Reversed : kOrder2;
    case kNup4:
      *count = 4;
      return kOrder4[row];
    case kNup6:
      *count = 6;
      return sheetOrientation == 1 ? kOrder6Portrait[row] : kOrder6Landscape[row];
    case kNup9:
      *count = 9;
      return kOrder9[row];
    case kNup16:
      *count = 16;
      return kOrder16[row];
    default:
      *count = 1;
      // Unknown modes give one cell, taken from the first entry. The count is never 0, as callers
      // use it as a divisor.
      return kOrder2;
  }
}

// Computes the grid of the sheet into the device record: cell size, common scale, content size,
// centring and the cell origins. It depends on the orientation of the sheet and not on that of the
// page being placed.
void Rdr_LayoutNupCells(Rdr_Pdev* pdev) {
  const int sheet = Rdr_PlacementSheetOrientation(pdev);
  Rdr_PageGeometry out{}, page{};
  Rdr_GetPrintableMetrics(pdev, sheet, &out);
  PageGeometryFor(pdev, sheet, &page);
  LONG columns = 1, rows = 1;
  ColumnsRows(pdev, sheet, &columns, &rows);
  LONG m[4];
  PixelMargins(out, m);
  // The larger margin is taken on both sides so that the grid is symmetric: 4960 pixels with
  // margins of 100 and 120 and two columns give cells of (4960 - 240) / 2 = 2360.
  const LONG mx = std::max(m[0], m[2]);
  const LONG my = std::max(m[1], m[3]);
  pdev->lCellWidth = (out.lPhysWidthPx - 2 * mx) / columns;
  pdev->lCellHeight = (out.lPhysHeightPx - 2 * my) / rows;
  LONG scale;
  // In the turned modes the page's height runs across the cell, so width and height are exchanged.
  // The scale is fitted to the physical page, while the content box covers only its printable
  // part.
  if (IsTurnedMode(pdev)) {
    scale =
        FitMillionths(pdev->lCellWidth, pdev->lCellHeight, page.lPhysHeightPx, page.lPhysWidthPx);
    pdev->lContentWidth = MulDiv64(scale / 100, page.lPrintHeightPx, 10000);
    pdev->lContentHeight = MulDiv64(scale / 100, page.lPrintWidthPx, 10000);
  } else {
    scale =
        FitMillionths(pdev->lCellWidth, pdev->lCellHeight, page.lPhysWidthPx, page.lPhysHeightPx);
    pdev->lContentWidth = MulDiv64(scale / 100, page.lPrintWidthPx, 10000);
    pdev->lContentHeight = MulDiv64(scale / 100, page.lPrintHeightPx, 10000);
  }
  pdev->lCellScaleX = scale;
  pdev->lCellScaleY = scale;
  pdev->lCentreX = (pdev->lCellWidth - pdev->lContentWidth) / 2;
  pdev->lCentreY = (pdev->lCellHeight - pdev->lContentHeight) / 2;
  // All 16 origins are filled whatever the mode, with the row number wrapping round. With two
  // columns and two rows, cell 3 lies in column 1, row 1.
  for (LONG i = 0; i < 16; ++i) {
    pdev->CellOrigins[2 * i] = (i % columns) * pdev->lCellWidth + mx;
    pdev->CellOrigins[2 * i + 1] = ((i / columns) % rows) * pdev->lCellHeight + my;
  }
}

// Places one page into its cell: grid first, then origin and rotation, then the scales from the
// cell fit through the zoom to the binding. The scales come last so that origins and box sizes
// remain in sheet pixels.
void Rdr_PlaceInSheet(Rdr_Pdev* pdev, WORD position) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  Rdr_LayoutNupCells(pdev);
  if (position % PagesPerSheet(pdev) != 0) {
    // A later cell still has the matrix of the cell before it, so it is reset; otherwise the
    // placements would add up.
    Xl_SetPageDefaultCTM(out);
    Xl_SetPageScale(out, kOne, kOne);
  } else {
    pdev->dwSheetBegun = 1;
    pdev->byFirstCellOrientation = o->nOrientation;
    pdev->byFirstCellRotate180 = o->bRotate180;
    // Needed before PlaceNupCell, which asks for the binding scale, and thus for this code, before
    // Rdr_ComputePageShift records the complete binding.
    pdev->Binding[RDR_SHEET_BINDING_CODE] = o->nBinding;
  }
  PlaceNupCell(pdev, position);
  Xl_SetPageScale(out, pdev->lCellScaleX, pdev->lCellScaleY);
  // With automatic scaling the cell fit alone decides; nScale counts only without it.
  if (o->bScaleAuto == 0) {
    const LONG zoom = ZoomScale(pdev);
    Xl_SetPageScale(out, zoom, zoom);
  }
  if (o->nBindingMode == 1) {
    const LONG b = Rdr_BindingScale(pdev);
    Xl_SetPageScale(out, b, b);
  }
  Rdr_ClearClipState(pdev);
}

// Draws the frame of the cell placed last, from the grid left by Rdr_LayoutNupCells. It starts
// from the default matrix, so the page's own rotation and zoom do not affect the frame.
void Rdr_DrawCellBorder(Rdr_Pdev* pdev, WORD position) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  int count = 0;
  const BYTE* order =
      Rdr_GetCellOrder(IsBooklet(pdev) ? kNup2 : Rdr_GetNupMode(Rdr_GetSettings(pdev)),
                       o->nPageLayout, Rdr_PlacementSheetOrientation(pdev), &count);
  // The position passed in is one past the placed page, so 1 is stepped back; 0 stays 0 rather
  // than wrapping to 65535.
  const WORD placed = position > 0 ? static_cast<WORD>(position - 1) : 0;
  const int k = order[placed % count];
  LONG bx = 0, by = 0, sx = 0, sy = 0;
  Rdr_ComputePageShift(pdev, placed, &bx, &by, &sx, &sy);
  Xl_SetPageDefaultCTM(out);
  SetOrigin(pdev, pdev->CellOrigins[2 * k] + bx + sx, pdev->CellOrigins[2 * k + 1] + by + sy);
  const LONG b = Rdr_BindingScale(pdev);
  Xl_SetPageScale(out, b, b);
  JobColorSpace(pdev);
  // Without a brush only the outline is painted and the page's content stays visible.
  NullBrush(pdev);
  Xl_SetRopOpaque(pdev, 0xF0);
  Xl_SetClipToPage(out);
  Xl_SetFillModeCached(pdev, 1);
  Xl_SetLineDash(pdev, nullptr, RDR_DASH_COUNT_SOLID);
  Xl_SetPenWidthCached(pdev, 2);
  BlackPen(pdev);
  const LONG w = pdev->lCellWidth;
  const LONG h = pdev->lCellHeight;
  if (o->bPageBorder != 2) {
    Box(out, Xl_Op::Rectangle, 0, 0, w, h);
    return;
  }
  // Only the edges that face another cell.
  LONG columns = 1, rows = 1;
  ColumnsRows(pdev, Rdr_PlacementSheetOrientation(pdev), &columns, &rows);
  // Splits the cell number back into its place in the grid. In a grid of two by two, cell 3 is in
  // column 1, row 1 and gets its left and top edges only.
  const LONG column = k % columns;
  const LONG row = (k / columns) % rows;
  // The edges are gathered in one path and painted together by PaintPath.
  Xl_NewPath(out);
  if (column != 0) Line(out, 0, 0, 0, h);
  if (column != columns - 1) Line(out, w, 0, w, h);
  if (row != 0) Line(out, 0, 0, w, 0);
  if (row != rows - 1) Line(out, 0, h, w, h);
  Xl_EmitOperator(out, Xl_Op::PaintPath);
}

// ---- poster ----

void Rdr_PlacePosterTile(Rdr_Pdev* pdev, WORD position, LPCSTR name, int tiles, LONG width,
                         LONG height, int column, int row) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  // The saved graphics state keeps the tile's scale, origin, clip and brush from reaching what
  // follows; each way out has to pass the matching pop.
  Xl_PushGS(out);
  LONG bx = 0, by = 0, sx = 0, sy = 0;
  Rdr_ComputePageShift(pdev, position, &bx, &by, &sx, &sy);
  Xl_SetPageScale(out, tiles * kOne, tiles * kOne);
  LONG tw, th, ox, oy;
  if (o->bScaleAuto == 0) {
    const LONG fit = Rdr_GetFitScale(pdev);
    // Total enlargement in percent: 2 tiles at nScale 100 and a fit of 100 give 200. The tile size
    // is divided by it, so a width of 4800 covers 2400 units of the enlarged page.
    const LONG s = tiles * (fit > 0 ? o->nScale * 100 / fit : 100);
    tw = s > 0 ? width * 100 / s : width;
    th = s > 0 ? height * 100 / s : height;
    ox = s > 0 ? (bx + sx) * 100 / s : 0;
    oy = s > 0 ? (by + sy) * 100 / s : 0;
  } else {
    LONG fx = kOne, fy = kOne;
    Rdr_GetNupFitPercent(pdev, &fx, &fy);
    // The same enlargement in ten-thousandths: a fit of 1.0 with 2 tiles gives 20000, and 4800
    // again becomes 2400.
    const LONG sxp = tiles * (fx / 100);
    const LONG syp = tiles * (fy / 100);
    tw = sxp > 0 ? MulDiv64(width, 10000, sxp) : width;
    th = syp > 0 ? MulDiv64(height, 10000, syp) : height;
    ox = sxp > 0 ? MulDiv64(bx + sx, 10000, sxp) : 0;
    oy = sxp > 0 ? MulDiv64(by + sy, 10000, sxp) : 0;
  }
  // Moves the wanted part to the corner of the sheet: with tw 2400, column 1 starts at -2400.
  SetOrigin(pdev, -tw * column, -th * row);
  const WORD length = static_cast<WORD>(std::strlen(name));
  // Replays the page content from the stream of that name, which must already be defined in the
  // output. The white frame is painted afterwards, as it has to cover this content.
  Xl_ExecStream(out, reinterpret_cast<const BYTE*>(name), length);
  // Everything outside the tile window is painted white.
  Xl_SetClipToPage(out);
  JobColorSpace(pdev);
  WhiteBrush(pdev);
  Xl_SetRopOpaque(pdev, 0xF0);
  Xl_SetFillModeCached(pdev, 1);
  Xl_NewPath(out);
  // Both boxes belong to one path, so the inner one is left open as the tile's window. With 2
  // tiles and tw 2400 the outer box ends at 4799, and the window of column 1 runs from 2400 to
  // 4799, less the shift.
  Box(out, Xl_Op::RectanglePath, 0, 0, tiles * tw - 1, tiles * th - 1);
  Box(out, Xl_Op::RectanglePath, tw * column - ox, th * row - oy, tw * (column + 1) - ox - 1,
      th * (row + 1) - oy - 1);
  Xl_EmitOperator(out, Xl_Op::PaintPath);
  Xl_PopGS(pdev);
}

// Draws a styled outline around the given rectangle, and nothing at all when the setting is 0. The
// default matrix is restored first, so x, y and the size are plain sheet pixels, free of the
// tile's enlargement.
void Rdr_DrawPosterMarginLines(Rdr_Pdev* pdev, LONG x, LONG y, LONG width, LONG height) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (SettingsOf(pdev)->nPosterMarginLine == 0) return;
  Xl_PushGS(out);
  Xl_SetPageDefaultCTM(out);
  SetOrigin(pdev, x, y);
  JobColorSpace(pdev);
  Xl_SetFillModeCached(pdev, 0);
  BlackPen(pdev);
  Xl_SetLineStyle(pdev, 2, nullptr, 0);
  NullBrush(pdev);
  // The far edges are drawn one pixel inside, so the outline stays within the given width and
  // height.
  Box(out, Xl_Op::Rectangle, 0, 0, width - 1, height - 1);
  Xl_PopGS(pdev);
}
