// The drop lists and check boxes of the Cover Page: which rows each list
// offers, how the stored value is shown and read back, the pictures of the
// cover and OHP mode lists, and the PI cover controls, whose change keeps
// the printer view on the old value while the constraint check runs. Also
// the three tests the Layout page and the Style Setting popup ask before
// they offer booklet or poster printing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// ---- controls ----
#define TAB_COVER_FRONT 1148
#define TAB_COVER_FRONT_MODE 1305
#define TAB_COVER_FRONT_TRAY 1311
#define TAB_COVER_BACK 1150
#define TAB_COVER_BACK_MODE 1314
#define TAB_COVER_BACK_TRAY 1316
#define TAB_COVER_OHP 1214
#define TAB_COVER_OHP_MODE 1320
#define TAB_COVER_OHP_TRAY 1322
#define TAB_COVER_PER_PAGE 1159
#define TAB_COVER_PER_PAGE_LIST 1222
#define TAB_COVER_PI_FRONT 1216
#define TAB_COVER_PI_FRONT_TRAY 1325
#define TAB_COVER_PI_BACK 1157
#define TAB_COVER_PI_BACK_TRAY 1328

// Item heights: the mode lists show 32 x 32 pictures.
#define TAB_COVER_PICTURE_ITEM_HEIGHT 32
#define TAB_COVER_ITEM_HEIGHT 16

// The settings field a check box or list of the page edits: its offset in
// OEMDEV and its width (1 or 2 bytes; 16-bit fields are signed).
struct Tab_CoverField {
  size_t Offset;
  size_t Size;
};
// False for a control that is none of the page's check boxes and lists.
bool Tab_CoverFieldOf(int controlId, Tab_CoverField* field);
int32_t Tab_CoverReadField(const void* settings, Tab_CoverField field);
void Tab_CoverWriteField(void* settings, Tab_CoverField field, int32_t value);

// ---- lists ----
// Empties the list and inserts one item per row of its option list, the
// row as item data (the 32-pixel lists get their heights first). In a
// plug-in host session the cover mode lists leave out the printed covers
// (values 2 and 3), and the OHP mode list is disabled, and OHP interleave
// switched off, for uncollated copies. Nothing when the page lacks the list.
void Tab_CoverFillList(HWND page, const void* context, int listId);
// Selects the first item whose row value is the stored value (compared in
// the field's width); none when no row has it.
void Tab_CoverSelectList(HWND page, const void* context, int listId);
// Stores the selected row's value: 1, or 1 when the page lacks the list;
// 0 when nothing is selected (the field keeps its value).
int Tab_CoverReadList(HWND page, const void* context, int listId);
// The row values a list offers.
const BYTE* Tab_CoverListRows(const void* context, int listId, size_t* rowSize);

// ---- check boxes ----
void Tab_CoverSetCheck(HWND page, const void* context, int checkId);
// Stores 1 when checked, 0 otherwise; 1 (nothing stored) when the page
// lacks the box.
int Tab_CoverReadCheck(HWND page, const void* context, int checkId);

// ---- owner drawing ----
// The picture index of a front or back cover mode (1305, 1314) and of an
// OHP mode (1320) in its strip.
int Tab_CoverModePicture(int32_t value);
int Tab_OhpModePicture(int32_t value);
// WM_DRAWITEM of 1305, 1314, 1320 and 1222; false for any other control.
bool Tab_CoverDrawListItem(HWND page, const void* context, const DRAWITEMSTRUCT* item);

// ---- the PI covers ----
// BN_CLICKED of 1216 or 1157, CBN_SELENDOK of 1325 or 1328: the old value
// shown in the printer view while the check runs, the new value stored and
// checked, put back when the check refuses it, the hints of the page
// pageId, the sheet told of a real change; after a check box the tray list
// of its cover is redrawn. Returns 1.
INT_PTR Tab_CoverPICoverChanged(HWND page, const void* context, int controlId, int pageId);

// ---- booklet and poster ----
// 0 when the print-type option Booklet (Booklet_Noreduction) carries the
// constraint engine's disabled mark, else 1 (also without that option).
int Tab_IsBookletSelectable(void);
int Tab_IsBookletNoReductionSelectable(void);
// 0 when any of the N-up options 2x2, 3x3 and 4x4 carries the mark, else 1.
int Tab_IsPosterSelectable(void);
