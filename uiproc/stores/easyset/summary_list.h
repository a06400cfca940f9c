// The settings summary of the Edit Easy Set popup: tab control 1915 with
// one tab per document page and report list 1916 below it, showing for the
// preset selected in the popup's list one row per setting of the selected
// tab (name, check-box mark, value, second value).
//
// Rows are appended by the group drivers (summary_groups.cpp) through
// EasySet_InsertShowRow and their value columns set afterwards. The summary
// only reads: nothing here changes a preset or the sheet's settings.
#pragma once

#include <cstdint>

#include "common/disp_strings.h"
#include "common/oemdev.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_record.h"

#define EASYSET_DLG_SUMMARY_TOGGLE 1914
#define EASYSET_DLG_SUMMARY_TABS 1915
#define EASYSET_DLG_SUMMARY_LIST 1916

// Group numbers: the item parameter of each tab.
#define EASYSET_GROUP_BASIC 1
#define EASYSET_GROUP_LAYOUT 2
#define EASYSET_GROUP_FINISHER 3
#define EASYSET_GROUP_COVER 4
#define EASYSET_GROUP_WATERMARK 5
#define EASYSET_GROUP_QUALITY 6
#define EASYSET_GROUP_OTHER 7

// Mark images of a row (the small-image list of the summary).
#define EASYSET_MARK_NONE 0
#define EASYSET_MARK_BOX 1
#define EASYSET_MARK_TICKED 2

// Item data of separator rows (setting rows have 0).
#define EASYSET_SEPARATOR_ROW 1
#define EASYSET_SEPARATOR_DASHES 60

// The preview record of one preset: the entry's header with all eight
// restore flags set, its blob parsed into a new record whose settings are
// `settings` (a copy of the sheet's private settings, owned by the caller).
// Null when the blob does not parse (the parse's last error kept). Free it
// with SetFile_FreeRecord.
EasySet_Record* EasySet_ParsePresetForSummary(HANDLE printer, const EasySet_Preset* entry,
                                              OEMDEV* settings);

// The seven tabs: the titles of pages 200 to 206 (the first row of each
// page's display-string table) without accelerator marks, parameters 1-7.
void EasySet_InitSummaryTabs(HWND tabs);
// Three columns: 150, 100 and the client width less 250 (0 when negative),
// titled "EditEasy_Control", "EditEasy_Value1", "EditEasy_Value2" of the
// dialog's table (empty when a key is missing); the mark images as small
// images and full-row select as the only extended style. The image list
// becomes the list's: the caller destroys it after the list (returned).
HIMAGELIST EasySet_InitSummaryColumns(HWND list, const Cfg_DispStringRow* dialogTable);
// The number of columns that answer (0, 1, 2, ... until one does not).
int EasySet_GetListViewColumnCount(HWND list);
// Every column as wide as its contents and title.
void EasySet_AutoSizeSummaryColumns(HWND list);

// Inserts a setting row at row: the show text of key as name (empty key:
// empty name), indent, item data 0 and the mark (none without hasMark, else
// ticked when checked). The row's index, -1 when refused.
int EasySet_InsertShowRow(HWND list, LPCSTR key, int indent, BOOL hasMark, BOOL checked, int row);
// An empty row with item data 1, indent 0 and no mark.
int EasySet_InsertSeparatorRow(HWND list, int row);
// In every column where some row has text and some row is a separator,
// each separator row gets 60 hyphens.
void EasySet_FillSeparatorRows(HWND list);

// Rebuilds the list with the rows of group 1 to 7 of the record (redraw
// off while it works). Another group, or no record, leaves the list alone.
void EasySet_ShowSummaryGroup(const void* context, HWND list, int group,
                              const EasySet_Record* record);

// The group drivers (summary_groups.cpp): each appends its rows from row 0
// of the emptied list.
void EasySet_ShowBasicGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowLayoutGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowFinisherGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowCoverPageGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowWatermarkFormGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowQualityGroup(const void* context, HWND list, const EasySet_Record* record);
void EasySet_ShowOtherGroup(const void* context, HWND list, const EasySet_Record* record);

// The paper and output paper texts of the Basic tab (name, and for user,
// custom and form papers the size in brackets), each cut to 259
// characters.
// The size behind a paper name: " (WxLmm)" from an extent in thousandths
// of a millimetre rounded to tenths, or in inches " (WxL\")" from the
// stored inch size when given, else from the extent, in thousandths of an
// inch when the model's FigureType is "MFP", else hundredths.
void EasySet_FormatSizeSuffix(BOOL inches, LONG width, LONG length, const OemDev_Size32* inchSize,
                              LPWSTR out, int capacity);
void EasySet_FormatPaperTexts(const void* context, const OEMDEV* settings, LPWSTR paper,
                              int paperCapacity, LPWSTR output, int outputCapacity);
