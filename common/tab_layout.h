// The layout of tab text on index-tab sheets, which the rendering core (tab
// text it draws itself) and the user-interface core (tab text drawn through
// the application's DC) share: which rows of the per-page list carry tab
// text for a page, where tab t of a tab setting lies, and the font of a
// row's text. Lengths of the per-page list are tenths of a millimetre
// (margins and gaps millimetres).
#pragma once

#include <string>
#include <vector>

#include "common/per_page_list.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Row kinds (the print type of the row).
#define TAB_ROW_AFTER 0  // a tab sheet after the sheet
#define TAB_ROW_ON_1 1   // tab text on the sheet itself
#define TAB_ROW_ON_3 3
#define TAB_ROW_BEFORE 4  // a tab sheet in front of the sheet
#define TAB_ROW_ANY (-1)  // any kind

// The first row from `start` whose page text covers `page` ("3,5-7" covers
// 3, 5, 6 and 7); null when none does, or when an element with three
// numbers ("2-4-6") ends the search. *index (may be null) gets the row's
// index.
const Pop_PerPageRow* Tab_FindRowForPage(const Pop_PerPageList* list, DWORD start, LONG page,
                                         DWORD* index);
// From *index on, the first row that covers the page, names a tab setting
// and, with kind >= 0, has that kind; *index is updated to it.
const Pop_PerPageRow* Tab_NextTabRow(const Pop_PerPageList* list, LONG page, DWORD* index,
                                     int kind);
// The tab setting a row names (1 or 2), or null.
const Pop_TabSetting* Tab_SettingOf(const Pop_PerPageList* list, const Pop_PerPageRow* row);

// The size of one tab: w across (sheet width less body width) and h along
// the sheet's edge; false for a setting without tabs or room for them.
bool Tab_TabSize(const Pop_TabSetting* setting, LONG* w, LONG* h);
// The two corners of tab t (1..n) of a tab setting: the near one, or the
// far one with `far`, in tenths of a millimetre.
POINT Tab_BoxCorner(const Pop_TabSetting* setting, LONG w, LONG h, LONG t, BOOL portrait,
                    BOOL turned, BOOL far);

// The font of a row's tab text, in tenths of a millimetre: height
// -(points x 254 / 72), escapement and orientation by the text direction
// and the sheet. FALSE when the row asks for nothing drawable.
BOOL Tab_MakeFont(HDC dc, const Pop_PerPageRow* row, BOOL portrait, BOOL turned, LOGFONTW* font);

// Where the lines of a row's text start inside a tab w across and h along
// (any unit, as long as the extents share it), the text margin given in
// that unit: one offset per line from the tab's corner, turned as the
// sheet and the text direction turn the text. With toBaseline the offset
// is of the line's bottom, else of its top. extents[i].cx is 0 for an
// empty line.
std::vector<POINT> Tab_LayoutLines(const Pop_PerPageRow& row, const std::vector<SIZE>& extents,
                                   LONG w, LONG h, LONG margin, BOOL portrait, BOOL turned,
                                   BOOL toBaseline);

// The lines of a tab text, split at CR, LF and CR LF.
std::vector<std::u16string> Tab_SplitLines(const WCHAR* text, size_t capacity);

// The extent of each line in the font selected into dc, in the context's
// logical units, for Tab_LayoutLines: an empty line is as high as a blank
// and 0 wide.
std::vector<SIZE> Tab_MeasureLines(HDC dc, const std::vector<std::u16string>& lines);
