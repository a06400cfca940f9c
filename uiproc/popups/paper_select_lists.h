// What the three forms of the paper selection popup (template 3002) share:
// the texts that describe an entry paper name or a paper profile, the
// column tables of their list views, the width of a text in a list view,
// the widths of the columns and the widening of the popup they ask for.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_profile_store.h"

// Controls of template 3002.
#define POP_SELECT_REFRESH 3146
#define POP_SELECT_LABEL 3007
#define POP_SELECT_LIST 3008
// The widest the profile and custom paper forms grow, in pixels.
#define POP_SELECT_MOST_WIDTH 800

// The texts of an entry paper name: number, name, media type, weight,
// colour, pre-punched.
struct Pop_EntryPaperTexts {
  WCHAR Text[6][130];
};
// The texts of a profile: number, name, size, direction, media type,
// weight, weight unit, colour, pre-punched.
struct Pop_PaperProfileTexts {
  WCHAR Text[9][66];
};
// The tray text of a name: the trays that hold it, separated by ", ".
#define POP_TRAY_TEXT_CHARS 409

void Pop_DescribeEntryPaperName(const void* context, const Pop_EntryPaperRow* row,
                                Pop_EntryPaperTexts* texts);
void Pop_EntryPaperTrayText(const void* context, const Pop_EntryPaperRow* row, WCHAR* out);
void Pop_DescribePaperProfile(const void* context, const Pop_PaperProfileRow* row,
                              Pop_PaperProfileTexts* texts);
// A user size in the user's measure: millimetres to a tenth ("210",
// "148.5") or inches to a thousandth ("8.268"), put into the model's
// format of two sizes; cut to max - 1 characters.
void Pop_FormatProfileUserSize(const OemDev_PaperProfile& value, WCHAR* text, int max);

// The width of text in list view's font: 1.2 times the measure, plus 12
// for a header text or 6 for a cell text.
int Pop_ListTextWidth(HWND dialog, HWND list, LPCWSTR text, BOOL header);

// The columns of a form: 0 the entry paper names (7), 1 the profiles (8).
#define POP_ENTRY_COLUMNS 0
#define POP_PROFILE_COLUMNS 1
int Pop_ColumnCount(int kind);
// The column's header text: the model's text, else its own.
void Pop_ColumnText(int kind, int column, WCHAR* text, int max);
// Measures the columns for the rows shown into widths (Pop_ColumnCount of
// them); the sum of the widths. The entry paper names' rows are the
// store's rows 1..n; the profiles' rows those the form lists.
int Pop_MeasureEntryListColumns(HWND dialog, const void* context, int* widths);
int Pop_MeasurePaperProfileColumns(HWND dialog, const void* context, int* widths,
                                   bool userSizesOnly);
// Widens the popup, the list view, the separator (and, with hint, the
// hint text) by extra and moves OK, Cancel and Help right by as much;
// with a cap the popup grows to at most POP_SELECT_MOST_WIDTH pixels. The
// pixels it grew by.
int Pop_WidenSelectPopup(HWND dialog, int extra, bool cap, bool hint);
// Puts the columns into the list view (first call), with full-row select,
// grid lines and a header that is not a button.
void Pop_InsertSelectColumns(HWND dialog, int kind, const int* widths);
