/*
 * Lowers a watermark's point size, separately for each resolution row, until its rotated text fits
 * the paper's printable area. The exported fitting routine first gives every page-state entry the
 * watermark's own size, then resolves the font once and walks the resolution table. For each row
 * it converts the printable area to that row's pixels and runs the downward search, with the text
 * measurement as its callback. One question structure carries the device context, font, row and
 * area to the callback, and brings a font failure back.
 */
#include "uiproc/pages/watermark/watermark_fit.h"

#include <cstring>
#include <utility>

#include "common/devinfo_sections.h"
#include "common/font_lookup.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/settings_normalizers.h"

namespace {

constexpr SHORT kStyleItalic = 2;
constexpr SHORT kStyleBold = 3;
constexpr SHORT kStyleBoldItalic = 4;
constexpr LONG kLandscape = 2;
constexpr int kPointsPerInch = 72;
constexpr int kTenthsMmPerInch = 254;
// The height the face's two weights are compared at.
constexpr LONG kWeightProbeHeight = -100;

// The text metrics of the face at a weight, false when they cannot be had.
bool MetricsAt(HDC dc, LOGFONTW font, LONG weight, TEXTMETRICW* metrics) {
  font.lfWeight = weight;
  font.lfHeight = kWeightProbeHeight;
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) return false;
  HGDIOBJ old = SelectObject(dc, handle);
  OUTLINETEXTMETRICW outline = {};
  outline.otmSize = sizeof outline;
  const bool read = GetOutlineTextMetricsW(dc, sizeof outline, &outline) != 0;
  // The old font goes back in first, because a font must not be deleted while it is selected in a
  // device context.
  SelectObject(dc, old);
  DeleteObject(handle);
  if (read) *metrics = outline.otmTextMetrics;
  return read;
}

// Bold styles are drawn at weight 700 only when the face has a bold of its
// own (its metrics at 700 differ from those at its normal weight).
LONG WeightOf(HDC dc, const LOGFONTW& font, SHORT style) {
  if (style != kStyleBold && style != kStyleBoldItalic) return FW_NORMAL;
  TEXTMETRICW bold = {}, normal = {};
  if (!MetricsAt(dc, font, FW_BOLD, &bold) || !MetricsAt(dc, font, FW_NORMAL, &normal))
    return FW_NORMAL;
  return std::memcmp(&bold, &normal, sizeof bold) != 0 ? FW_BOLD : FW_NORMAL;
}

// One resolution's question: does the text fit at a size?
struct FitQuestion {
  HDC dc;
  LOGFONTW font;
  const Tab_WatermarkRecord* watermark;
  const Cfg_ResolutionRow* row;
  RECT area;  // the printable area in the row's pixels
  bool fontFailed;
};

BOOL TextFits(int size, void* data) {
  auto* q = static_cast<FitQuestion*>(data);
  LOGFONTW font = q->font;
  // Points become pixels at the row's vertical resolution: 36 points at 600 dpi give 36 * 600 / 72
  // = 300. The minus sign asks GDI for character height rather than cell height.
  font.lfHeight = -(size * static_cast<LONG>(q->row->Vertical) / kPointsPerInch);
  // GDI takes angles in tenths of a degree, so 45 becomes 450.
  font.lfEscapement = font.lfOrientation = q->watermark->nAngle * 10;
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) {
    // Nothing more can be measured: the search stops here.
    q->fontFailed = true;
    // TRUE only ends the search; the caller must check fontFailed before using the size.
    return TRUE;
  }
  HGDIOBJ old = SelectObject(q->dc, handle);
  const Tab_WatermarkRecord& w = *q->watermark;
  const LONG width = q->area.right - q->area.left, height = q->area.bottom - q->area.top;
  BOOL fits = FALSE;
  if (w.bMultiStamp) {
    // The step grows with size and resolution: 36 points at 600 dpi give 36.07, rounded to 36
    // pixels.
    const LONG step = static_cast<LONG>(q->row->Horizontal * 0.00167 * size + 0.5);
    RECT area = q->area;
    OffsetRect(&area, w.ptWmkPos.x, w.ptWmkPos.y);
    fits = Wm_GetRotatedTextBounds(q->dc, &area, SIZE{step, step}, w.szWmkStr);
  } else {
    // Here the position is a percentage of half the area: with a width of 4800, x = 50 puts the
    // centre 2400 + 1200 = 3600 pixels from the left edge.
    const POINT centre = {q->area.left + width / 2 + width / 2 * w.ptWmkPos.x / 100,
                          q->area.top + height / 2 + height / 2 * w.ptWmkPos.y / 100};
    fits = Wm_MeasureRotatedText(q->dc, centre, SIZE{width, height}, w.szWmkStr);
  }
  SelectObject(q->dc, old);
  DeleteObject(handle);
  return fits;
}

// The printable area of the settings' paper at a resolution.
RECT PrintableArea(const Cfg_DeviceConfig* config, const OEMDEV* settings,
                   const Cfg_ResolutionRow& row) {
  LONG width = 0, length = 0, margins[4] = {};
  Ui_GetPaperExtentAndMargins(config, settings, settings->nPaperSize, FALSE, &width, &length,
                              margins);
  if (settings->nOrientation == kLandscape) std::swap(width, length);
  // Lengths arrive in tenths of a millimetre: 2100 at 600 dpi gives 4960 pixels, the fraction
  // dropped.
  auto px = [](LONG tenths, int dpi) { return tenths * dpi / kTenthsMmPerInch; };
  RECT area = {px(margins[0], row.Horizontal), px(margins[1], row.Vertical),
               px(width - margins[2], row.Horizontal), px(length - margins[3], row.Vertical)};
  // Margins wider than the paper leave an empty area, not a negative one.
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

}  // namespace

int Tab_FitSizeDown(int start, int minimum, BOOL (*fits)(int size, void* data), void* data,
                    BOOL* fitted) {
  int size = start;
  // Without a callback the start size counts as fitting, so the loop never calls a null pointer.
  BOOL ok = fits ? fits(size, data) : TRUE;
  while (!ok && size > minimum) {
    --size;
    ok = fits(size, data);
  }
  if (fitted) *fitted = ok;
  return size;
}

void Tab_FitWatermarkToResolutions(const void* context) {
  if (!context || Ui_IsNativeSession(context)) return;
  Tab_WatermarkFitResult* result = Ui_GetWatermarkFitResult();
  if (result) *result = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!config || !settings || !state) return;
  const Tab_WatermarkRecord& w = settings->WmkInfo;
  // Filled before the remaining exits, so rows that are never fitted still hold the unreduced
  // size.
  for (WORD& size : state->WatermarkFitSizes) size = w.wSize;
  if (!settings->bWmk || !config->Resolution) return;

  HDC dc = GetDC(nullptr);
  if (!dc) return;
  FitQuestion q = {};
  q.dc = dc;
  q.watermark = &w;
  WCHAR face[LF_FACESIZE] = {};
  std::memcpy(face, w.szFontName, sizeof face - sizeof(WCHAR));
  const BOOL italic = w.nStyle == kStyleItalic || w.nStyle == kStyleBoldItalic;
  if (UiKit_FindFontByFace(dc, 0, face, italic, &q.font)) {
    q.font.lfWeight = WeightOf(dc, q.font, w.nStyle);
    bool reported = false;
    // A row with an empty keyword ends the table.
    for (int i = 0; config->Resolution[i].Head.Keyword[0]; ++i) {
      const Cfg_ResolutionRow& row = config->Resolution[i];
      q.row = &row;
      q.area = PrintableArea(config, settings, row);
      const int fitted = Tab_FitSizeDown(w.wSize, TAB_WATERMARK_MIN_SIZE, TextFits, &q, nullptr);
      if (q.fontFailed) break;
      // Rows beyond the array are still measured, since one may be the job's resolution.
      if (i < UI_WATERMARK_FIT_ROWS) state->WatermarkFitSizes[i] = static_cast<WORD>(fitted);
      if (!reported && result && fitted != w.wSize && row.Vertical == settings->nResoV) {
        result->Resolution = row.Vertical;
        result->FittedSize = fitted;
        reported = true;
      }
    }
  }
  ReleaseDC(nullptr, dc);
}
