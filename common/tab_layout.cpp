/*
 * Finds which rows of a per-page list put text on a page's tabs, and works out where each tab
 * lies, which font its text takes and where its lines start. A row from Tab_NextTabRow leads
 * through Tab_SettingOf to a setting; Tab_TabSize turns that into the w and h that Tab_BoxCorner
 * and Tab_LayoutLines take. Text goes through Tab_SplitLines, then Tab_MeasureLines with the row's
 * font selected, and the extents go to Tab_LayoutLines. Nothing is kept between calls, so the
 * caller must pass the same portrait and turned values to the corner, font and layout functions.
 */
#include "common/tab_layout.h"

#include <cstring>

#include "common/font_lookup.h"
#include "platform/win_base.h"

namespace {

// The numbers of one element of a page text ("5-7"): how many there are
// (up to 3), the first and the last.
int ElementNumbers(const std::u16string& element, LONG* first, LONG* last) {
  int count = 0;
  size_t at = 0;
  while (true) {
    const size_t dash = element.find(u'-', at);
    const std::u16string number =
        element.substr(at, dash == std::u16string::npos ? dash : dash - at);
    // _wtoi gives 0 for empty or non-numeric text, so "5-" yields 5 and 0, a range that covers no
    // page.
    const LONG value = _wtoi(number.c_str());
    if (count == 0) *first = value;
    *last = value;
    // A single number leaves first and last equal, so "5" works as the range 5 to 5. Counting
    // stops at three, which is enough for Covers to reject the element.
    if (++count == 3 || dash == std::u16string::npos) break;
    at = dash + 1;
  }
  return count;
}

// 1 the row covers the page, 0 it does not, -1 its text ends the search.
int Covers(const Pop_PerPageRow& row, LONG page) {
  WCHAR text[POP_PER_PAGE_RANGE_CHARS];
  std::memcpy(text, row.szPageNumber, sizeof text);
  // The field may be filled to its last character, so the copy is cut there before it is read as a
  // string.
  text[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
  const std::u16string pages(text);
  size_t at = 0;
  while (at <= pages.size()) {
    const size_t comma = pages.find(u',', at);
    const std::u16string element =
        pages.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at);
    LONG first = 0, last = 0;
    const int count = ElementNumbers(element, &first, &last);
    // Elements are judged from left to right: with "3,2-4-6", page 3 is found before the triple is
    // reached, while page 5 ends the search.
    if (count >= 3) return -1;
    if (first <= page && page <= last) return 1;
    if (comma == std::u16string::npos) break;
    at = comma + 1;
  }
  return 0;
}

}  // namespace

const Pop_PerPageRow* Tab_FindRowForPage(const Pop_PerPageList* list, DWORD start, LONG page,
                                         DWORD* index) {
  if (list == nullptr || list->pRows == nullptr) return nullptr;
  for (DWORD i = start; i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    const int covers = Covers(list->pRows[i], page);
    // A text that ends the search hides the later rows too, even those that would cover the page.
    if (covers < 0) return nullptr;
    if (covers > 0) {
      if (index != nullptr) *index = i;
      return &list->pRows[i];
    }
  }
  return nullptr;
}

const Pop_PerPageRow* Tab_NextTabRow(const Pop_PerPageList* list, LONG page, DWORD* index,
                                     int kind) {
  // The search includes *index itself, so a caller that wants the following row must add 1 first.
  // When nothing is found *index keeps its value.
  DWORD at = *index;
  while (const Pop_PerPageRow* row = Tab_FindRowForPage(list, at, page, &at)) {
    if (row->fgUseTabPaper != 0 && (kind < 0 || row->nPrintType == kind)) {
      *index = at;
      return row;
    }
    ++at;
  }
  return nullptr;
}

// Tab_NextTabRow accepts any nonzero fgUseTabPaper, but only 1 and 2 lead to a setting here.
// Tab_TabSize takes the null; Tab_BoxCorner does not.
const Pop_TabSetting* Tab_SettingOf(const Pop_PerPageList* list, const Pop_PerPageRow* row) {
  if (list == nullptr || row == nullptr) return nullptr;
  if (row->fgUseTabPaper == 1) return &list->Head.TabSetting1;
  if (row->fgUseTabPaper == 2) return &list->Head.TabSetting2;
  return nullptr;
}

bool Tab_TabSize(const Pop_TabSetting* setting, LONG* w, LONG* h) {
  if (setting == nullptr || setting->nTabsPerSet <= 0) return false;
  // Gaps and margins are millimetres, hence the factor 10. With length 2970, five tabs, gap 5 and
  // margins of 10 each, h is (2970 - (4 * 5 + 20) * 10) / 5 = 514.
  const LONG n = setting->nTabsPerSet;
  *w = setting->nSheetWidth - setting->nBodyWidth;
  *h = (setting->nSheetLength -
        ((n - 1) * setting->nGap + setting->nBottomMargin + setting->nTopMargin) * 10) /
       n;
  return *h > 0;
}

POINT Tab_BoxCorner(const Pop_TabSetting* setting, LONG w, LONG h, LONG t, BOOL portrait,
                    BOOL turned, BOOL far) {
  const LONG gap10 = setting->nGap * 10;
  const LONG n = setting->nTabsPerSet;
  LONG earlier = t - 1;
  if (earlier > n) earlier = n;
  if (earlier < 0) earlier = 0;
  const LONG body = setting->nBodyWidth;
  if (portrait) {
    // With top margin 10, gap 5 and h 514, tab 3 starts at 100 + 564 * 2 = 1228. The near corner
    // is on the outer edge, since body + w is the sheet width.
    const LONG s = setting->nTopMargin * 10 + (gap10 + h) * earlier;
    return far ? POINT{body, s + h} : POINT{body + w, s};
  }
  if (!turned) {
    // Here the tabs count down from the far end of the length: the same tab 3 on a 2970 sheet
    // starts at 2970 - 100 - 1128 = 1742 and extends to 1228.
    const LONG s = setting->nSheetLength - setting->nTopMargin * 10 - (h + gap10) * earlier;
    return far ? POINT{s - h, body} : POINT{s, body + w};
  }
  const LONG s = setting->nTopMargin * 10 + (gap10 + h) * earlier;
  const LONG across = setting->nSheetWidth - body;
  return far ? POINT{s + h, across} : POINT{s, across - w};
}

BOOL Tab_MakeFont(HDC dc, const Pop_PerPageRow* row, BOOL portrait, BOOL turned, LOGFONTW* font) {
  if (row == nullptr || font == nullptr) return FALSE;
  const Pop_TabText& text = row->TabText;
  const bool bold = text.nStyle == 1 || text.nStyle == 3;
  const bool italic = text.nStyle == 2 || text.nStyle == 3;
  // One character longer than a face name, so the zero fill still ends a name that uses its whole
  // field.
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
  // 72 points are 254 tenths of a millimetre, so 12 points give 3048 / 72 = 42. The minus sign
  // makes GDI match the character height instead of the cell height.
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

std::vector<std::u16string> Tab_SplitLines(const WCHAR* text, size_t capacity) {
  // Starting with one line means null or empty text still gives one empty line, and a trailing
  // break adds an empty last line.
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; text != nullptr && i < capacity && text[i] != 0; ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < capacity && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

std::vector<SIZE> Tab_MeasureLines(HDC dc, const std::vector<std::u16string>& lines) {
  std::vector<SIZE> extents;
  extents.reserve(lines.size());
  for (const std::u16string& line : lines) {
    SIZE size{};
    if (line.empty()) {
      GetTextExtentPoint32W(dc, u" ", 1, &size);
      size.cx = 0;
    } else {
      GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    }
    extents.push_back(size);
  }
  return extents;
}

std::vector<POINT> Tab_LayoutLines(const Pop_PerPageRow& row, const std::vector<SIZE>& extents,
                                   LONG w, LONG h, LONG margin, BOOL portrait, BOOL turned,
                                   BOOL toBaseline) {
  const bool along = row.TabText.nOrient == 1;
  LONG blockWidth = 0, blockHeight = 0;
  for (const SIZE& size : extents) {
    if (size.cx > blockWidth) blockWidth = size.cx;
    blockHeight += size.cy;
  }
  const int blockAlign = row.TabText.nPositionH, lineAlign = row.TabText.nPositionV;
  // Lines stack across w and run along h. The two text directions are half a turn apart, so the
  // same alignment value picks opposite ends for them.
  LONG start = blockAlign == 1   ? (w - blockHeight) / 2
               : blockAlign == 2 ? (along ? w - blockHeight : 0)
                                 : (along ? 0 : w - blockHeight);
  start += along ? 10 * margin : -10 * margin;
  const LONG across = lineAlign == 1   ? (h - blockWidth) / 2
                      : lineAlign == 2 ? (along ? 0 : h - blockWidth)
                                       : (along ? h - blockWidth : 0);
  std::vector<POINT> offsets;
  LONG above = 0;
  for (const SIZE& size : extents) {
    const LONG f = lineAlign == 1   ? (blockWidth - size.cx) / 2
                   : lineAlign == 2 ? (along ? 0 : blockWidth - size.cx)
                                    : (along ? blockWidth - size.cx : 0);
    // With w 200, h 514, margin 0, both alignments 1 and lines of 100 by 42 and 60 by 42, start is
    // 58 and across 207. The second line gets u = 207 + 20 and v = 58 + 42.
    const LONG u = across + f, v = start + above + (toBaseline ? size.cy : 0);
    POINT turn;
    if (along)
      turn = portrait ? POINT{v, -u} : turned ? POINT{-u, -v} : POINT{u, v};
    else
      turn = portrait ? POINT{-v, u} : turned ? POINT{u, v} : POINT{-u, -v};
    offsets.push_back(turn);
    above += size.cy;
  }
  return offsets;
}
