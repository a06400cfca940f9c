// The Watermark Setting popup (template 111): the list of the shared and
// the user's own watermarks in the user's order, and the watermark of the
// document with its text, font, style, colour or density, size, frame,
// angle, position and print switches, shown in a live preview. OK writes
// the list back into the sheet's lists (stored when the sheet is
// applied); Cancel puts the document's settings back as they were.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

#define TAB_WATERMARK_DIALOG 111

// Controls of the popup.
#define TAB_WM_LIST_GROUP 1450
#define TAB_WM_LIST 1681
#define TAB_WM_UP 1679
#define TAB_WM_DOWN 1680
#define TAB_WM_NAME 1677
#define TAB_WM_TEXT 1678
#define TAB_WM_NEW 1602
#define TAB_WM_DELETE 1684
#define TAB_WM_PREVIEW 1693
#define TAB_WM_Y_SLIDER 1696
#define TAB_WM_X_SLIDER 1697
#define TAB_WM_X 1443
#define TAB_WM_X_SPIN 1444
#define TAB_WM_Y 1447
#define TAB_WM_Y_SPIN 1448
#define TAB_WM_CENTER 1342
#define TAB_WM_ANGLE 1344
#define TAB_WM_ANGLE_SPIN 1346
#define TAB_WM_FONT 1350
#define TAB_WM_STYLE 1352
#define TAB_WM_COLOR 1351
#define TAB_WM_COLOR_LABEL 1687
#define TAB_WM_SIZE 1689
#define TAB_WM_SIZE_SPIN 1349
#define TAB_WM_FRAME 1692
#define TAB_WM_DENSITY_SLIDER 1675
#define TAB_WM_DENSITY 3500
#define TAB_WM_DENSITY_SPIN 3499
#define TAB_WM_DENSITY_SAMPLE 1451
#define TAB_WM_TRANSPARENT 1056
#define TAB_WM_FIRST_PAGE 1054
#define TAB_WM_REPEAT 1234
#define TAB_WM_SHARING 1581
#define TAB_WM_DEFAULT 1032

// The private message that carries a change of the list's selection.
#define TAB_WM_MSG_SELECTION 1536

// The sharing bits of the page state's popup word: the current watermark
// is shared when the two read TAB_WM_BIT_SHARED.
#define TAB_WM_BIT_SHARED 0x20
#define TAB_WM_BIT_USER 0x40

#define TAB_WM_SHARED_ROWS 30
#define TAB_WM_USER_ROWS 20

#pragma pack(push, 1)
// The item data of each row of the list.
struct Tab_WatermarkListItem {
  int32_t bShared;  // 1: the shared list, 0: the user's
  Tab_WatermarkRecord Record;
};
#pragma pack(pop)
static_assert(sizeof(Tab_WatermarkListItem) == 453);

INT_PTR CALLBACK Tab_WatermarkSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
