// What the standard pages need of My Tab. My Tab runs the standard page
// procedures on copies of their controls in its child dialog, so each
// procedure must tell whether it runs on its own page or hosted in My Tab,
// and address the right window when it notifies the sheet or answers a
// notification. Also here: which controls the model offers, the control
// rectangles that the My Tab context menu of a standard page needs, the
// sheet-wide check a page runs when it becomes active, the shortening of
// hosted control texts and the user's My Tab access.
//
// Every service that takes a page context takes the window's own
// (Ui_GetPageContext) when it is given none.
#pragma once

#include <cstdint>

#include "common/mytab_record.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/popups/mytab/mytab_hosting.h"
#include "uiproc/stores/mytab/mytab_items.h"
#include "uiproc/stores/mytab/mytab_sheet_record.h"

// The My Tab page's template id.
#define TAB_MYTAB_TEMPLATE 800

// Normalisers that Tab_RecheckSheetSettings and the pages run, by bit, in
// the order of their bits.
#define TAB_NORMALISE_POSTER 1u
#define TAB_NORMALISE_BOOKLET 2u
#define TAB_NORMALISE_FEED_CODE 4u
#define TAB_NORMALISE_NUP_ORDER 8u
#define TAB_NORMALISE_BINDING_EDGE 16u
#define TAB_NORMALISE_BINDING_POSITION 32u
#define TAB_NORMALISE_STAPLE_POSITION 64u
#define TAB_NORMALISE_PUNCH_POSITION 128u
#define TAB_NORMALISE_ALL 255u

// A standard page that can give items to My Tab.
struct Cfg_DispStringRow;
struct Tab_PageDesc;
struct Tab_MyTabPageRow {
  int32_t GroupId;  // the page's Tab_PageGroupId; 0 ends the list
  DLGPROC Procedure;
  const Cfg_DispStringRow* DisplayStrings;  // null until the page names them
  // The page's description (its help table and its update of enable
  // states, which My Tab runs on its child); null until the page gives it.
  const Tab_PageDesc* (*Desc)(void);
};

// A control of a standard page and its rectangle in the page's client
// coordinates, recorded for the My Tab context menu. A zero record ends a
// list.
struct Tab_MyTabControlRect {
  int32_t ControlId;
  RECT Rect;
};

// The user's My Tab access: levels 0 off, 1 beside the standard pages,
// 2 alone; user class 0 administrator, 1 ordinary user, 2 client-side
// printer connection.
#pragma pack(push, 1)
struct Tab_MyTabAccess {
  BYTE OpenLevel;
  BYTE EditLevel;
  BYTE UserClass;
};
#pragma pack(pop)
static_assert(sizeof(Tab_MyTabAccess) == 3);

// ---- the record ----
// Tab_GetMyTabRecord, Tab_IsInMyTab, Tab_SheetHasMyTab and
// Tab_SetMyTabChangeFlag: in uiproc/stores/mytab/mytab_sheet_record.h.

// ---- which controls the model offers ----
// False when the model lacks the feature of the control; a control the
// model's table does not name is available. The framework's
// Ui_UpperServices::IsControlAvailable.
BOOL Tab_IsControlAvailable(const void* context, int controlId);

// ---- standard pages and their My Tab items ----
// Tab_GetMyTabPageRows (uiproc/pages/mytab_page.h): the seven standard
// pages in My Tab's order.
// Tab_MyTabPageIndex and Tab_GetMyTabItemTable: in
// uiproc/stores/mytab/mytab_items.h.

// ---- the My Tab context menu of a standard page ----
// In WM_INITDIALOG of a standard page of a sheet with My Tab (not hosted):
// records the rectangles of the page's available My Tab controls.
void Tab_RecordMyTabControlRects(HWND page, const void* context, int groupId);
// In WM_DESTROY: frees that list (nothing when the sheet has no My Tab or
// the page is hosted).
void Tab_FreeMyTabControlRects(HWND page, const void* context, int groupId);
// The recorded list of a page, null when none.
const Tab_MyTabControlRect* Tab_GetMyTabControlRects(const void* context, int groupId);
// In WM_CONTEXTMENU: 1 when the My Tab menu was shown for the control under
// the mouse (the page then shows no context help), 0 otherwise. Creates
// the My Tab record first, by showing My Tab and coming back, when My Tab
// was never shown.
int Tab_ShowMyTabMenuOnPage(HWND page, int groupId, HWND target, LPARAM lParam);

// ---- windows that notifications and answers go to ----
// PSM_CHANGED to the sheet: hosted, to the root window with the My Tab page
// (the window's parent) as wParam; otherwise to the parent with the window.
void Tab_NotifySheetChanged(HWND window, const void* context);
// SetWindowLongPtrW(index, value) on the window, or on its parent (the My
// Tab page) while hosted. The previous value.
LONG_PTR Tab_SetDialogResult(HWND window, const void* context, int index, LONG_PTR value);

// ---- sheet-wide check of a page that becomes active ----
// The full constraint pass with a tooltip window of its own, the hints
// when hintFlag, the normalisers of mask (TAB_NORMALISE_*), and with
// secondPass a second pass and hints after the staple and punch
// availability. Nothing while My Tab routes a refresh or a notification.
// Returns 1.
int Tab_RecheckSheetSettings(HWND window, const void* context, int pageId, BOOL hintFlag,
                             BOOL secondPass, DWORD mask);
// Runs the normalisers of mask on the page's settings; for each that
// changed something PSM_CHANGED goes to the window's parent and the Easy
// Set is marked modified (for the staple and punch positions only when
// markPositions). The mask of those that changed something.
DWORD Tab_RunNormalisers(HWND window, const void* context, DWORD mask, BOOL markPositions);
// The same normalisers without telling anyone (a control's change tells
// the sheet once itself).
DWORD Tab_NormaliseSettings(const void* context, DWORD mask);

// ---- hosted controls ----
// Shortens the texts of the listed controls (ended by 0) so that they fit
// beside their check box or radio button, keeping a trailing mnemonic in
// parentheses.
void Tab_FitMyTabControlTexts(HWND window, const int* controlIds);
// Installs the truncated-item tooltips on the drop lists of hosted pages
// that the window has.
void Tab_AddMyTabListTips(HWND window, const void* context);
// Tab_GetMyTabControlRect (uiproc/popups/mytab/mytab_hosting.h): where a hosted
// control shows in the My Tab child.

// ---- access ----
// Computes the record's access once and copies up to length bytes of it.
// 0 without a record, else 1.
int Tab_GetMyTabAccess(const void* context, BYTE* out, size_t length);
// Frees the access the record holds (the record's owner calls it).
void Tab_FreeMyTabAccess(Tab_MyTabRecord* record);
// Whether an administrator of a client connection may edit the shared
// arrangement under the management switches.
BOOL Tab_CanEditSharedMyTab(const void* context);
// Whether the arrangement may be edited: open level 1 with edit level 1 or
// 2, open level 2 with edit level 2, or the shared-editing rule.
BOOL Tab_CanEditMyTab(const void* context);

// Tab_OptionIndexZero: in uiproc/stores/mytab/mytab_items.h.

// Short forms the My Tab page, its child and its popups share.
struct Cfg_DispStringRow;
namespace tab_mytab {
// The page context a window of the sheet keeps in its DWL_USER.
const void* ContextOf(HWND window);
// The context's My Tab record (Tab_GetMyTabRecord without a window).
Tab_MyTabRecord* RecordOf(const void* context);
// The rows of the first table of a display-string section, null when the
// model has none.
const Cfg_DispStringRow* TableOf(const char* section);
}  // namespace tab_mytab
