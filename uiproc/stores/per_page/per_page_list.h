// Making and numbering per-page setting lists: the defaults of a new list
// and of a new row, and the tab positions of the rows printed on tab
// sheets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/per_page_list.h"
#include "platform/win_types.h"

// The most rows the tab numbering looks at.
#define POP_TAB_NUMBERING_ROWS 258

// Names a new list and gives it the default tab sheets. A list whose name
// is set is left alone (0). Else the name becomes the first 16 characters
// of the built-in list's display name with that number (empty when no
// list has it), both tab settings the A4 tab sheet of five tabs, and 1 is
// returned. The row count and the rows are not touched.
int Pop_InitPerPageListDefaults(Pop_PerPageHead* head, int listNumber);
// Makes row the default row, with the texts of "no entry paper" and "no
// paper profile" where it names none.
void Pop_InitPerPageRow(Pop_PerPageRow* row, HWND window, const void* pageContext);

// The tab sheet of a row: the head's first or second tab setting, null
// for a row without a tab sheet.
const Pop_TabSetting* Pop_TabSettingOfRow(const Pop_PerPageHead* head, const Pop_PerPageRow* row);

// The tab position of each row: 0 for rows without a tab sheet or whose
// page range does not begin with a page; else the fixed position, or
// the one after the previous tab sheet of the same setting (counted on
// from the last position, starting again after the last tab of a set).
// Rows are taken by increasing first page; with tabPaperSetting 2 rows
// on one page go by print type 4, 1, then 0. continued[i] is set for a
// position that follows on. Looks at the first 258 rows.
void Pop_NumberTabs(const Pop_PerPageList* list, int tabPaperSetting, int32_t* positions,
                    BOOL* continued, size_t count);
// "%d/%d" (fixed) or "*%d/%d" (continued) of a position and the tabs in a
// set, into text of capacity characters.
void Pop_FormatTabPosition(int32_t position, BOOL continued, int32_t tabsPerSet, WCHAR* text,
                           size_t capacity);

// Checks the page-range texts of a list's rows together, as the list is
// kept: each text well formed with pages from 1 to the model's largest
// per-page number, one page only in a row with a tab sheet, no page
// claimed by two alike ranges (the model's tab paper setting decides which
// rows are alike), and no more pages in all than that largest number.
// When all pass, every row's text is rewritten in its normal form ("10-6,4,2"
// becomes "2,4,6-10"); else no row changes. A page-range result code of
// common/page_range.h; on PAGELIST_ERR_OVERLAP *overlapText (when not null)
// names the shared pages, to be freed with Cfg_FreePageRangeBuffer.
int Pop_CheckPerPageRanges(Pop_PerPageRow* rows, int32_t rowCount, LPWSTR* overlapText);
