#include "render/core/tab_text.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/font_lookup.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "render/core/driver_entry.h"
#include "render/core/page_ops.h"
#include "render/core/page_sequence.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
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

const Pop_TabSetting* SettingOf(const Pop_PerPageList* list, const Pop_PerPageRow* row) {
  if (row->fgUseTabPaper == 1) return &list->Head.TabSetting1;
  if (row->fgUseTabPaper == 2) return &list->Head.TabSetting2;
  return nullptr;
}

DWORD& LastTabOf(Rdr_Pdev* pdev, int setting) {
  return setting == 1 ? pdev->dwLastTab1 : pdev->dwLastTab2;
}

// The numbers of one element of a page text ("5-7"): how many there are
// (up to 3), the first and the last.
int ElementNumbers(const std::u16string& element, LONG* first, LONG* last) {
  int count = 0;
  size_t at = 0;
  while (true) {
    const size_t dash = element.find(u'-', at);
    const std::u16string number =
        element.substr(at, dash == std::u16string::npos ? dash : dash - at);
    const LONG value = _wtoi(number.c_str());
    if (count == 0) *first = value;
    *last = value;
    if (++count == 3 || dash == std::u16string::npos) break;
    at = dash + 1;
  }
  return count;
}

// 1 the row covers the page, 0 it does not, -1 its text ends the search.
int Covers(const Pop_PerPageRow& row, LONG page) {
  WCHAR text[POP_PER_PAGE_RANGE_CHARS];
  std::memcpy(text, row.szPageNumber, sizeof text);
  text[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
  const std::u16string pages(text);
  size_t at = 0;
  while (at <= pages.size()) {
    const size_t comma = pages.find(u',', at);
    const std::u16string element =
        pages.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at);
    LONG first = 0, last = 0;
    const int count = ElementNumbers(element, &first, &last);
    if (count >= 3) return -1;
    if (first <= page && page <= last) return 1;
    if (comma == std::u16string::npos) break;
    at = comma + 1;
  }
  return 0;
}

// The point turned about the centre by whole degrees; the page's y axis
// points down, so a positive angle turns towards the top of the page.
POINT RotatePoint(LONG cx, LONG cy, int angle, LONG x, LONG y) {
  const double radians = (angle % 360) * 3.14159265358979323846 / 180.0;
  // Sines and cosines in ten-thousandths, as the table of the kit holds.
  const LONG s = std::lround(std::sin(radians) * 10000.0);
  const LONG c = std::lround(std::cos(radians) * 10000.0);
  const LONG dx = x - cx, dy = y - cy;
  return POINT{cx + (dx * c + dy * s) / 10000, cy + (dy * c - dx * s) / 10000};
}

// A logical length of the context in device units (viewport / window).
LONG LogicalToDeviceX(HDC dc, LONG value) {
  return Draw_LogicalToDeviceX(dc, value);
}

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
  LONG current = x;
  for (size_t i = 0; i < count && text[i] != 0; ++i) {
    const WCHAR character = text[i];
    if (character > u' ') {
      const POINT at = RotatePoint(x, y, angle, current, y);
      EmitGlyphOutline(pdev, dc, character, baseline, at.x, at.y);
    }
    ABC abc{};
    if (!GetCharABCWidthsW(dc, character, character, &abc)) return 0;
    current += LogicalToDeviceX(dc, abc.abcA + static_cast<LONG>(abc.abcB) + abc.abcC);
  }
  return 1;
}

std::vector<std::u16string> SplitLines(const WCHAR* text, size_t capacity) {
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < capacity && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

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
  if (!Rdr_MakeTabFont(dc, &row, g.portrait, g.turned, &logical)) return;
  HFONT font = CreateFontIndirectW(&logical);
  if (font == nullptr) return;
  HGDIOBJ before = SelectObject(dc, font);
  const int direction = row.TabText.nOrient;
  const bool along = direction == 1;
  const int angle = along ? (g.portrait ? 90
                             : g.turned ? 180
                                        : 0)
                          : (g.portrait ? 270
                             : g.turned ? 0
                                        : 180);
  const LONG W = g.DevX(g.w), H = g.DevY(g.h);
  const LONG M = g.DevX(g.setting->nTextMargin);

  const std::vector<std::u16string> lines =
      SplitLines(row.TabText.szText, POP_PER_PAGE_CAPTION_CHARS);
  std::vector<SIZE> extents;
  LONG blockWidth = 0, blockHeight = 0;
  for (const std::u16string& line : lines) {
    SIZE size{};
    if (line.empty()) {
      GetTextExtentPoint32W(dc, u" ", 1, &size);
      size.cx = 0;
    } else {
      GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    }
    size.cx = LogicalToDeviceX(dc, size.cx);
    size.cy = LogicalToDeviceY(dc, size.cy);
    extents.push_back(size);
    if (size.cx > blockWidth) blockWidth = size.cx;
    blockHeight += size.cy;
  }
  const int blockAlign = row.TabText.nPositionH, lineAlign = row.TabText.nPositionV;
  LONG start = blockAlign == 1   ? (W - blockHeight) / 2
               : blockAlign == 2 ? (along ? W - blockHeight : 0)
                                 : (along ? 0 : W - blockHeight);
  start += along ? 10 * M : -10 * M;
  const LONG across = lineAlign == 1   ? (H - blockWidth) / 2
                      : lineAlign == 2 ? (along ? 0 : H - blockWidth)
                                       : (along ? H - blockWidth : 0);
  LONG above = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LONG cx = extents[i].cx, cy = extents[i].cy;
    if (!lines[i].empty()) {
      const LONG f = lineAlign == 1   ? (blockWidth - cx) / 2
                     : lineAlign == 2 ? (along ? 0 : blockWidth - cx)
                                      : (along ? blockWidth - cx : 0);
      const LONG u = across + f, v = start + above + cy;
      POINT turn;
      if (along)
        turn = g.portrait ? POINT{v, -u} : g.turned ? POINT{-u, -v} : POINT{u, v};
      else
        turn = g.portrait ? POINT{-v, u} : g.turned ? POINT{u, v} : POINT{-u, -v};
      DrawOutlineString(pdev, dc, lines[i].c_str(), lines[i].size(), 0, angle, at.x + turn.x,
                        at.y + turn.y);
    }
    above += cy;
  }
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
  const Cfg_PaperSizeRow* paperRow = config != nullptr ? Cfg_FindPaperSize(config, paper) : nullptr;
  const LONG m0 = paperRow != nullptr ? static_cast<LONG>(paperRow->Margins[0]) : 0;
  const LONG m2 = paperRow != nullptr ? static_cast<LONG>(paperRow->Margins[2]) : 0;
  // The sheet offset, in device units.
  POINT a = g.portrait ? POINT{g.DevX(m2 + m0 + g.w), 0} : POINT{0, g.DevY(m2 + m0 + g.w)};
  if (!g.portrait && g.turned) a.y = -a.y;

  Xl_SetPageDefaultCTM(out);
  Xl_SetClipToPage(out);
  Xl_SetColorSpace(pdev, o->nColorMode == 1 ? RDR_CS_GRAY : RDR_CS_RGB, nullptr, 0);
  Xl_SetRopOpaque(pdev, kRopTabText);
  Xl_SetPageOrigin(out, static_cast<SHORT>(a.x), static_cast<SHORT>(a.y));

  // The whole tab strip painted white.
  const POINT c = Rdr_TabBoxCorner(g.setting, g.w, g.h, 1, g.portrait, g.turned, FALSE);
  const LONG length = g.setting->nSheetLength;
  RECT strip = g.portrait ? RECT{c.x - 1, 0, c.x - g.w, length}
               : g.turned ? RECT{0, c.y + 1, length, c.y + g.w}
                          : RECT{0, c.y - 1, length, c.y - g.w};
  LONG left = g.DevX(strip.left) - a.x, right = g.DevX(strip.right) - a.x;
  LONG top = g.DevY(strip.top) - a.y, bottom = g.DevY(strip.bottom) - a.y;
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
  const POINT p = Rdr_TabBoxCorner(g.setting, g.w, g.h, t, g.portrait, g.turned, along);
  const LONG step = g.gap10 + g.h;
  const POINT o10 = g.portrait ? POINT{0, step * (t - 1)}
                    : g.turned ? POINT{step * (t - 1), 0}
                               : POINT{step * (g.n - t), 0};
  const POINT shift{g.DevX(o10.x) + a.x, g.DevY(o10.y) + a.y};
  Xl_SetPageOrigin(out, static_cast<SHORT>(shift.x), static_cast<SHORT>(shift.y));
  SetBrush(pdev, 0);
  HDC dc = GetDC(nullptr);
  if (dc != nullptr) {
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 254, 254, nullptr);
    SetViewportExtEx(dc, g.across, g.along, nullptr);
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
    while (const Pop_PerPageRow* row = Rdr_NextTabRow(list, page, &index, kind)) {
      pdev->dwTabRow = index;
      pdev->TabProc[0] = 1;
      const int e = row->fgUseTabPaper;
      const Pop_TabSetting* setting = SettingOf(list, row);
      // A tab setting without tabs has no tab to draw on.
      if (setting != nullptr && setting->nTabsPerSet > 0) {
        TabGeometry g{};
        g.setting = setting;
        g.n = setting->nTabsPerSet;
        g.gap10 = setting->nGap * 10;
        g.w = setting->nSheetWidth - setting->nBodyWidth;
        g.h = (setting->nSheetLength -
               ((g.n - 1) * setting->nGap + setting->nBottomMargin + setting->nTopMargin) * 10) /
              g.n;
        g.portrait = portrait;
        g.turned = turned;
        g.across = portrait ? pdev->nResoH : pdev->nResoV;
        g.along = portrait ? pdev->nResoV : pdev->nResoH;
        const LONG t = row->TabText.nTabPos != 0
                           ? row->TabText.nTabPos
                           : static_cast<LONG>(LastTabOf(pdev, e) % static_cast<DWORD>(g.n)) + 1;
        if (ownPages) {
          Xl_BeginPageWithMedia(pdev, block);
          Rdr_ResetPageState(pdev);
        }
        if (row->TabText.szText[0] != 0 && g.h > 0) DrawTab(pdev, *row, g, t);
        if (ownPages) {
          Xl_EndPageWithCopies(pdev, copies);
          Rdr_ResetPageGraphicsState(pdev);
        }
        LastTabOf(pdev, e) = static_cast<DWORD>(t);
      }
      ++index;
    }
  }
  pdev->TabProc[0] = 0;
  Pjl_SetPageSideCounter(pdev, sides);
}

}  // namespace

const Pop_PerPageRow* Rdr_FindRowForPage(const Pop_PerPageList* list, DWORD start, LONG page,
                                         DWORD* index) {
  if (list == nullptr || list->pRows == nullptr) return nullptr;
  for (DWORD i = start; i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    const int covers = Covers(list->pRows[i], page);
    if (covers < 0) return nullptr;
    if (covers > 0) {
      if (index != nullptr) *index = i;
      return &list->pRows[i];
    }
  }
  return nullptr;
}

const Pop_PerPageRow* Rdr_NextTabRow(const Pop_PerPageList* list, LONG page, DWORD* index,
                                     int kind) {
  DWORD at = *index;
  while (const Pop_PerPageRow* row = Rdr_FindRowForPage(list, at, page, &at)) {
    if (row->fgUseTabPaper != 0 && (kind < 0 || row->nPrintType == kind)) {
      *index = at;
      return row;
    }
    ++at;
  }
  return nullptr;
}

int Rdr_FindTabTextForSheet(Rdr_Pdev* pdev, int kind, LONG page) {
  DWORD index = 0;
  if (Rdr_NextTabRow(ListOf(pdev), page, &index, kind) == nullptr) return 0;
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

void Rdr_DrawTabTextOnPage(Rdr_Pdev* pdev, const BYTE* block, int kind, LONG page) {
  DrawRows(pdev, block, 0, kind, page, false);
}

LONG Rdr_TabSheetNumber(Rdr_Pdev* pdev) {
  const DWORD sides = Pjl_GetPageSideCounter(pdev);
  return static_cast<LONG>(SettingsOf(pdev)->nDuplex == 2 ? sides : sides / 2);
}

BOOL Rdr_MakeTabFont(HDC dc, const Pop_PerPageRow* row, BOOL portrait, BOOL turned,
                     LOGFONTW* font) {
  if (row == nullptr || font == nullptr) return FALSE;
  const Pop_TabText& text = row->TabText;
  const bool bold = text.nStyle == 1 || text.nStyle == 3;
  const bool italic = text.nStyle == 2 || text.nStyle == 3;
  WCHAR face[33] = {};
  std::memcpy(face, text.szFontName, sizeof text.szFontName);
  bool found = false;
  if (text.nOrient == 2) {
    // The vertical variant of the face first.
    WCHAR vertical[34] = {u'@'};
    std::memcpy(vertical + 1, face, sizeof text.szFontName);
    found = UiKit_FindFontByFace(dc, 0, vertical, italic, font) != 0;
  }
  if (!found) found = UiKit_FindFontByFace(dc, 0, face, italic, font) != 0;
  if (found) {
    font->lfWeight = bold ? FW_BOLD : 0;
  } else {
    std::memset(font, 0, sizeof *font);
    font->lfWeight = bold ? FW_BOLD : 400;
    font->lfItalic = italic ? 1 : 0;
    std::memcpy(font->lfFaceName, face, sizeof text.szFontName);
    font->lfFaceName[LF_FACESIZE - 1] = 0;
  }
  font->lfHeight = -static_cast<LONG>(static_cast<DWORD>(text.dwSize) * 254u / 72u);
  font->lfWidth = 0;
  LONG escapement;
  if (text.nOrient == 1)
    escapement = portrait ? 900 : turned ? 1800 : 0;
  else
    escapement = portrait ? 2700 : turned ? 0 : 1800;
  font->lfEscapement = escapement;
  font->lfOrientation = escapement;
  return TRUE;
}

POINT Rdr_TabBoxCorner(const Pop_TabSetting* setting, LONG w, LONG h, LONG t, BOOL portrait,
                       BOOL turned, BOOL far) {
  const LONG gap10 = setting->nGap * 10;
  const LONG n = setting->nTabsPerSet;
  LONG earlier = t - 1;
  if (earlier > n) earlier = n;
  if (earlier < 0) earlier = 0;
  const LONG body = setting->nBodyWidth;
  if (portrait) {
    const LONG s = setting->nTopMargin * 10 + (gap10 + h) * earlier;
    return far ? POINT{body, s + h} : POINT{body + w, s};
  }
  if (!turned) {
    const LONG s = setting->nSheetLength - setting->nTopMargin * 10 - (h + gap10) * earlier;
    return far ? POINT{s - h, body} : POINT{s, body + w};
  }
  const LONG s = setting->nTopMargin * 10 + (gap10 + h) * earlier;
  const LONG across = setting->nSheetWidth - body;
  return far ? POINT{s + h, across} : POINT{s, across - w};
}
