/*
 * Draws tab text straight into the PCL XL output, taking rows from the per-page list and placing
 * each on a tab of the sheet. DrawRows is the common path: it finds the matching rows, works out
 * the tab geometry and tab number, wraps a row in a page of its own if asked, and has DrawTab
 * whiten the strip and place the text, which goes out glyph by glyph as filled outlines. State
 * kept in the record between calls is the current row index, the flag in TabProc[0] and the last
 * tab used under each setting.
 */
#include "render/core/tab_text.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/font_lookup.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/tab_layout.h"
#include "common/watermark_geometry.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "render/core/core_kit.h"
#include "render/core/page_ops.h"
#include "render/core/page_state.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "render/draw/path_ops.h"
#include "render/draw/text_output.h"

namespace {

constexpr int kOutPaperDocumentA = 356;
constexpr int kOutPaperDocumentB = 357;
constexpr DWORD kRopTabText = 252;

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

const Pop_PerPageList* ListOf(Rdr_Pdev* pdev) {
  return static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev)->pPerPageList);
}

// The two tab settings count separately, so automatic numbering under one does not disturb the
// other. A value other than 1 selects the second counter.
DWORD& LastTabOf(Rdr_Pdev* pdev, int setting) {
  return setting == 1 ? pdev->dwLastTab1 : pdev->dwLastTab2;
}

// A logical length of the context in device units (viewport / window).
LONG LogicalToDeviceX(HDC dc, LONG value) {
  return Draw_LogicalToDeviceX(dc, value);
}

// A window of 254 and a viewport of 600 turn 127 into 300. A window height of 0 leaves the value
// unscaled.
LONG LogicalToDeviceY(HDC dc, LONG value) {
  SIZE window{}, viewport{};
  GetWindowExtEx(dc, &window);
  GetViewportExtEx(dc, &viewport);
  return window.cy != 0 ? MulDiv(value, viewport.cy, window.cy) : value;
}

// One glyph's outline as a filled path at (x, y). 1 when drawn or nothing to
// draw, 0 on an error.
int EmitGlyphOutline(Rdr_Pdev* pdev, HDC dc, WCHAR character, LONG baseline, LONG x, LONG y) {
  MAT2 identity{};
  identity.eM11.value = 1;
  identity.eM22.value = 1;
  GLYPHMETRICS metrics{};
  // Without a buffer the call only reports the size needed. A blank glyph reports 0, which counts
  // as success and must be kept apart from GDI_ERROR.
  const DWORD size = GetGlyphOutlineW(dc, character, GGO_NATIVE, &metrics, 0, nullptr, &identity);
  if (size == GDI_ERROR) return 0;
  if (size == 0) return 1;
  std::vector<BYTE> outline(size, 0);
  if (GetGlyphOutlineW(dc, character, GGO_NATIVE, &metrics, size, outline.data(), &identity) ==
      GDI_ERROR)
    return 0;
  return Draw_EmitPathSegments(pdev, outline.data(), size, baseline, x, y);
}

// A line glyph by glyph from (x, y), the advance turned by the angle.
int DrawOutlineString(Rdr_Pdev* pdev, HDC dc, const WCHAR* text, size_t count, LONG baseline,
                      int angle, LONG x, LONG y) {
  if (text == nullptr) return 0;
  // The pen position advances along an unturned line; each glyph's place is then found by rotating
  // that point about the start (x, y), so the start stays fixed at every angle.
  LONG current = x;
  for (size_t i = 0; i < count && text[i] != 0; ++i) {
    const WCHAR character = text[i];
    // Spaces and control characters emit no outline but still advance the line below.
    if (character > u' ') {
      POINT at;
      Wm_RotatePoint(x, y, angle, current, y, &at.x, &at.y);
      EmitGlyphOutline(pdev, dc, character, baseline, at.x, at.y);
    }
    ABC abc{};
    if (!GetCharABCWidthsW(dc, character, character, &abc)) return 0;
    current += LogicalToDeviceX(dc, abc.abcA + static_cast<LONG>(abc.abcB) + abc.abcC);
  }
  return 1;
}

// The lengths w, h and gap10 are tenths of a millimetre, 254 to the inch, so DevX gives 300 for
// 127 at 600 dpi. The resolutions follow the page's axes, not the device's.
struct TabGeometry {
  const Pop_TabSetting* setting;
  LONG w, h, n, gap10;
  LONG across, along;  // resolutions
  bool portrait, turned;
  LONG DevX(LONG v) const { return MulDiv(v, across, 254); }
  LONG DevY(LONG v) const { return MulDiv(v, along, 254); }
};

// The lines of the row laid out in the tab box and drawn at `at` (device
// units, relative to the page origin in force).
void DrawTextBlock(Rdr_Pdev* pdev, HDC dc, const Pop_PerPageRow& row, const TabGeometry& g,
                   POINT at) {
  LOGFONTW logical{};
  if (!Tab_MakeFont(dc, &row, g.portrait, g.turned, &logical)) return;
  HFONT font = CreateFontIndirectW(&logical);
  if (font == nullptr) return;
  HGDIOBJ before = SelectObject(dc, font);
  const bool along = row.TabText.nOrient == 1;
  // The two text orientations read in opposite directions: their angles differ by 180 in each
  // case, such as 90 against 270 in portrait.
  const int angle = along ? (g.portrait ? 90
                             : g.turned ? 180
                                        : 0)
                          : (g.portrait ? 270
                             : g.turned ? 0
                                        : 180);
  const LONG W = g.DevX(g.w), H = g.DevY(g.h);
  const LONG M = g.DevX(g.setting->nTextMargin);

  const std::vector<std::u16string> lines =
      Tab_SplitLines(row.TabText.szText, POP_PER_PAGE_CAPTION_CHARS);
  std::vector<SIZE> extents = Tab_MeasureLines(dc, lines);
  // The extents come back in the context's logical units, while the box and margin passed to the
  // layout are device units, so they are converted first.
  for (SIZE& size : extents) {
    size.cx = LogicalToDeviceX(dc, size.cx);
    size.cy = LogicalToDeviceY(dc, size.cy);
  }
  const std::vector<POINT> offsets =
      Tab_LayoutLines(row, extents, W, H, M, g.portrait, g.turned, TRUE);
  // Offsets match lines by index. An empty line takes part in the layout but draws nothing.
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty())
      DrawOutlineString(pdev, dc, lines[i].c_str(), lines[i].size(), 0, angle, at.x + offsets[i].x,
                        at.y + offsets[i].y);
  // The font must be deselected before it is deleted.
  SelectObject(dc, before);
  DeleteObject(font);
}

void SetBrush(Rdr_Pdev* pdev, ULONG color) {
  BRUSHOBJ brush{};
  brush.iSolidColor = color;
  Draw_SelectBrush(pdev, &brush, nullptr, 0);
}

void DrawTab(Rdr_Pdev* pdev, const Pop_PerPageRow& row, const TabGeometry& g, LONG t) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  // The margins of the output paper's row.
  int paper = o->nOutPaperSize;
  if (paper == kOutPaperDocumentA || paper == kOutPaperDocumentB) paper = o->nPaperSize;
  // Without a configuration or a row for this paper, both margins count as 0.
  const Cfg_PaperSizeRow* paperRow = config != nullptr ? Cfg_FindPaperSize(config, paper) : nullptr;
  const LONG m0 = paperRow != nullptr ? static_cast<LONG>(paperRow->Margins[0]) : 0;
  const LONG m2 = paperRow != nullptr ? static_cast<LONG>(paperRow->Margins[2]) : 0;
  // The sheet offset, in device units.
  POINT a = g.portrait ? POINT{g.DevX(m2 + m0 + g.w), 0} : POINT{0, g.DevY(m2 + m0 + g.w)};
  // The offset runs along x in portrait and y in landscape. With margins of 0 and a 127 wide strip
  // at 600 dpi it is (300, 0), (0, 300), or (0, -300) when turned.
  if (!g.portrait && g.turned) a.y = -a.y;

  // This resets the coordinate system, so it has to precede the origin moves. Those are relative,
  // and each is undone by its negative before the next.
  Xl_SetPageDefaultCTM(out);
  Xl_SetClipToPage(out);
  Xl_SetColorSpace(pdev, o->nColorMode == 1 ? RDR_CS_GRAY : RDR_CS_RGB, nullptr, 0);
  Xl_SetRopOpaque(pdev, kRopTabText);
  Xl_SetPageOrigin(out, static_cast<SHORT>(a.x), static_cast<SHORT>(a.y));

  // The whole tab strip painted white.
  const POINT c = Tab_BoxCorner(g.setting, g.w, g.h, 1, g.portrait, g.turned, FALSE);
  const LONG length = g.setting->nSheetLength;
  RECT strip = g.portrait ? RECT{c.x - 1, 0, c.x - g.w, length}
               : g.turned ? RECT{0, c.y + 1, length, c.y + g.w}
                          : RECT{0, c.y - 1, length, c.y - g.w};
  // The strip is in page coordinates; the offset is subtracted because the origin has already
  // moved by it.
  LONG left = g.DevX(strip.left) - a.x, right = g.DevX(strip.right) - a.x;
  LONG top = g.DevY(strip.top) - a.y, bottom = g.DevY(strip.bottom) - a.y;
  // The portrait strip runs from right to left and the unturned landscape one from bottom to top,
  // so the edges are put in order.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Draw_SelectPen(pdev, nullptr, nullptr, nullptr, 0);
  SetBrush(pdev, 0xFFFFFF);
  const SHORT box[4] = {static_cast<SHORT>(left), static_cast<SHORT>(top),
                        static_cast<SHORT>(right), static_cast<SHORT>(bottom)};
  Draw_EmitRectangle(pdev, 2, box, 0);
  Xl_SetPageOrigin(out, static_cast<SHORT>(-a.x), static_cast<SHORT>(-a.y));

  // The text, from the tab's corner.
  const bool along = row.TabText.nOrient == 1;
  const POINT p = Tab_BoxCorner(g.setting, g.w, g.h, t, g.portrait, g.turned, along);
  const LONG step = g.gap10 + g.h;
  // Unturned landscape counts tabs from the far end: with 5 tabs and a step of 500, tab 2 is
  // shifted by 1500 there, but by 500 in the other cases.
  const POINT o10 = g.portrait ? POINT{0, step * (t - 1)}
                    : g.turned ? POINT{step * (t - 1), 0}
                               : POINT{step * (g.n - t), 0};
  const POINT shift{g.DevX(o10.x) + a.x, g.DevY(o10.y) + a.y};
  Xl_SetPageOrigin(out, static_cast<SHORT>(shift.x), static_cast<SHORT>(shift.y));
  SetBrush(pdev, 0);
  // The screen context serves only for font metrics and outlines; nothing is drawn on it.
  HDC dc = GetDC(nullptr);
  if (dc != nullptr) {
    const int saved = SaveDC(dc);
    // The mode comes first because the extents are ignored under the fixed mapping modes. 254
    // logical units then make one inch at the device resolution.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 254, 254, nullptr);
    SetViewportExtEx(dc, g.across, g.along, nullptr);
    // Subtracting the shift cancels the origin move, so the text lands at the tab corner p on the
    // page.
    DrawTextBlock(pdev, dc, row, g, POINT{g.DevX(p.x) - shift.x, g.DevY(p.y) - shift.y});
    RestoreDC(dc, saved);
    ReleaseDC(nullptr, dc);
  }
  Xl_SetPageOrigin(out, static_cast<SHORT>(-shift.x), static_cast<SHORT>(-shift.y));
}

void DrawRows(Rdr_Pdev* pdev, const BYTE* block, WORD copies, int kind, LONG page, bool ownPages) {
  const DWORD sides = Pjl_GetPageSideCounter(pdev);
  const OEMDEV* o = SettingsOf(pdev);
  bool portrait;
  if (Rdr_IsSheetLayout(o) && pdev->wSheetOrientation != 0)
    portrait = (pdev->bySheetOrientation & 1) == 0;
  else
    portrait = (block != nullptr ? block[RDR_PI_ORIENTATION] : o->nOrientation) == 1;
  const bool turned = o->byLandscapeRotation != 0;
  const Pop_PerPageList* list = ListOf(pdev);
  if (list != nullptr) {
    DWORD index = 0;
    while (const Pop_PerPageRow* row = Tab_NextTabRow(list, page, &index, kind)) {
      // The row and flag are set before the page begins, because the choice of the page's paper
      // depends on them.
      pdev->dwTabRow = index;
      pdev->TabProc[0] = 1;
      const int e = row->fgUseTabPaper;
      const Pop_TabSetting* setting = Tab_SettingOf(list, row);
      // A tab setting without tabs has no tab to draw on.
      if (setting != nullptr && setting->nTabsPerSet > 0) {
        TabGeometry g{};
        g.setting = setting;
        g.n = setting->nTabsPerSet;
        g.gap10 = setting->nGap * 10;
        g.w = setting->nSheetWidth - setting->nBodyWidth;
        // Margins and gaps are millimetres, hence the factor 10. Length 2970, 5 tabs, gap 2 and
        // margins of 10 and 10 give (2970 - 280) / 5 = 538.
        g.h = (setting->nSheetLength -
               ((g.n - 1) * setting->nGap + setting->nBottomMargin + setting->nTopMargin) * 10) /
              g.n;
        g.portrait = portrait;
        g.turned = turned;
        g.across = portrait ? pdev->nResoH : pdev->nResoV;
        g.along = portrait ? pdev->nResoV : pdev->nResoH;
        // A row without a position takes the tab after the last one, wrapping round: with 5 tabs,
        // 2 leads to 3 and 5 back to 1.
        const LONG t = row->TabText.nTabPos != 0
                           ? row->TabText.nTabPos
                           : static_cast<LONG>(LastTabOf(pdev, e) % static_cast<DWORD>(g.n)) + 1;
        if (ownPages) {
          Xl_BeginPageWithMedia(pdev, block);
          Rdr_ResetPageState(pdev);
        }
        // A row with no text, or with margins that leave no tab height, draws nothing, yet still
        // gets its own page and uses up its tab number.
        if (row->TabText.szText[0] != 0 && g.h > 0) DrawTab(pdev, *row, g, t);
        if (ownPages) {
          Xl_EndPageWithCopies(pdev, copies);
          Rdr_ResetPageGraphicsState(pdev);
        }
        // An explicit position is stored too, so automatic numbering continues from it.
        LastTabOf(pdev, e) = static_cast<DWORD>(t);
      }
      // Steps past the row just handled, so that the search goes on to the next one.
      ++index;
    }
  }
  pdev->TabProc[0] = 0;
  Pjl_SetPageSideCounter(pdev, sides);
}

}  // namespace

// When no row matches, the row index and flag keep their earlier values. After a match the flag
// stays set until Rdr_ClearTabTextFlag or a drawing call clears it.
int Rdr_FindTabTextForSheet(Rdr_Pdev* pdev, int kind, LONG page) {
  DWORD index = 0;
  if (Tab_NextTabRow(ListOf(pdev), page, &index, kind) == nullptr) return 0;
  pdev->dwTabRow = index;
  pdev->TabProc[0] = 1;
  return 1;
}

void Rdr_ClearTabTextFlag(Rdr_Pdev* pdev) {
  pdev->TabProc[0] = 0;
}

void Rdr_DrawTabTextPages(Rdr_Pdev* pdev, const BYTE* block, WORD copies, int kind, LONG page) {
  BYTE own[RDR_PAGE_INFO_SIZE];
  if (block == nullptr) {
    Rdr_SnapshotPageInfo(pdev, own);
    block = own;
  }
  DrawRows(pdev, block, copies, kind, page, true);
}

// The copy count matters only for pages opened here, so 0 is passed. A null block is allowed: the
// orientation then comes from the settings.
void Rdr_DrawTabTextOnPage(Rdr_Pdev* pdev, const BYTE* block, int kind, LONG page) {
  DrawRows(pdev, block, 0, kind, page, false);
}

LONG Rdr_TabSheetNumber(Rdr_Pdev* pdev) {
  const DWORD sides = Pjl_GetPageSideCounter(pdev);
  // Seven sides give 7 with nDuplex 2 and otherwise 3, as the division drops the remainder.
  return static_cast<LONG>(SettingsOf(pdev)->nDuplex == 2 ? sides : sides / 2);
}
