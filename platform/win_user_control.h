// Controls of the window manager for tests and tools: acting as the user,
// scripting message boxes and modal dialogs, and reading what was recorded.
// The driver itself never calls these.
#pragma once

#include "platform/win_user.h"

// ---- acting as the user ----
// Each call does what the user's action would: the control takes the focus
// (the previous one gets its KILLFOCUS notification) and the parent receives
// the notifications the system sends. All refuse (FALSE, nothing sent) a
// window that is missing, disabled, or of the wrong kind.
//
// A click on a button: check boxes and radio buttons of the automatic kinds
// change state (a radio clears the others of its group), then BN_CLICKED.
// A click on a static with SS_NOTIFY sends STN_CLICKED.
PLATAPI BOOL Plat_UserClick(HWND hwnd);
// Typing into an edit (or the edit part of a CBS_DROPDOWN combo): the field
// is entered as by Tab (its text selected), then each character is one
// WM_CHAR, so the typed text replaces the old one; u'\b' is Backspace.
// Characters the control refuses (ES_NUMBER, the text limit, read-only) are
// dropped. Answers the number of characters accepted, -1 when refused.
PLATAPI int Plat_UserType(HWND hwnd, LPCWSTR text);
// Picking item `index` in a list box (LBN_SELCHANGE with LBS_NOTIFY) or a
// combo box (CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP; no drop
// notifications for CBS_SIMPLE). An index outside the items is refused.
PLATAPI BOOL Plat_UserSelect(HWND hwnd, int index);
// Moving the focus to a control as by a click or Tab.
PLATAPI BOOL Plat_UserFocus(HWND hwnd);
// A key pressed and released on the control (WM_KEYDOWN, WM_KEYUP), which
// takes the focus first: arrows, Home, End, Page Up/Down, Space...
PLATAPI BOOL Plat_UserKey(HWND hwnd, int key);
// Clicks on an up-down control's arrows: `steps` > 0 up, < 0 down; each
// click asks the parent (UDN_DELTAPOS), moves, sets the buddy's text and
// sends the parent WM_VSCROLL/WM_HSCROLL (SB_THUMBPOSITION, then
// SB_ENDSCROLL on release).
PLATAPI BOOL Plat_UserSpin(HWND hwnd, int steps);
// Dragging a trackbar's thumb to `position` (TB_THUMBTRACK while dragging,
// TB_THUMBPOSITION and TB_ENDTRACK on release).
PLATAPI BOOL Plat_UserTrack(HWND hwnd, int position);
// Resting the mouse on a window: a tooltip control that has a tool for it
// shows the tool's text (TTN_GETDISPINFO for LPSTR_TEXTCALLBACK, TTN_SHOW).
// FALSE when no tooltip has a tool for the window.
PLATAPI BOOL Plat_UserHover(HWND hwnd);
// Clicking a tree view's item (an HTREEITEM): TVN_SELCHANGING, which the
// parent may refuse, then TVN_SELCHANGED.
PLATAPI BOOL Plat_UserSelectTreeItem(HWND hwnd, HANDLE item);
// A click on a scroll bar (`bar` SB_CTL: a scroll bar control; SB_HORZ,
// SB_VERT: the window's own bar, which its style must show): `code` is
// SB_LINEUP .. SB_PAGEDOWN, SB_TOP or SB_BOTTOM for an arrow or the track,
// SB_THUMBTRACK or SB_THUMBPOSITION for the thumb dragged to `position`
// (kept inside the range; GetScrollInfo's nTrackPos then has it). The
// control's parent, or the window, gets WM_VSCROLL / WM_HSCROLL with the
// code (a drag gives SB_THUMBTRACK, then SB_THUMBPOSITION), then
// SB_ENDSCROLL. The bar itself does not move: its owner sets the position.
PLATAPI BOOL Plat_UserScroll(HWND hwnd, int bar, int code, int position);
// A right click on a window: WM_RBUTTONDOWN and WM_RBUTTONUP at its middle,
// then WM_CONTEXTMENU (the window, the point on the screen), which a child
// window's default handling passes on to its parent.
PLATAPI BOOL Plat_UserRightClick(HWND hwnd);
// A click on the Close box of a top-level window's caption:
// WM_SYSCOMMAND SC_CLOSE, which its greyed system menu item refuses.
PLATAPI BOOL Plat_UserCloseBox(HWND hwnd);
// A click at a point of the window's client area (WM_LBUTTONDOWN, then
// WM_LBUTTONUP); a button is clicked as by Plat_UserClick.
PLATAPI BOOL Plat_UserClickAt(HWND hwnd, int x, int y);
// Moving the mouse to a point of the window's client area: the cursor
// goes there (GetCursorPos) and the window gets WM_MOUSEMOVE. In the
// dropped list of a combo box the selection follows the pointer, without a
// notification; a click (Plat_UserClickAt) on the list chooses the item
// under it, and a click on the combo itself opens or closes its list.
PLATAPI BOOL Plat_UserMoveMouse(HWND hwnd, int x, int y);
// Plat_UserKey on a combo box: F4 or Alt+Up/Down opens and closes its
// list, and so does Down with the extended user interface; in the open list
// Enter keeps the choice (CBN_SELENDOK) and Escape abandons it
// (CBN_SELENDCANCEL), then CBN_CLOSEUP; arrows, Home, End, Page Up/Down
// move the selection (CBN_SELCHANGE). A combo whose list is open and loses
// the focus abandons the choice the same way.
// Plat_UserSelect also picks a tab of a tab control (TCN_SELCHANGING, which
// the parent may refuse, then TCN_SELCHANGE) and an item of a list view
// (as a click; -1 clicks empty space).

// ---- modal dialogs ----
// Called whenever a modal dialog (DialogBox*) has no message left: the
// handler acts as the user (Plat_User*, PostMessageW, EndDialog...) and
// answers TRUE to keep the dialog running. Without a handler, or when it
// answers FALSE, the dialog is sent WM_COMMAND IDCANCEL as by Escape, and
// ended with IDCANCEL if it is still open at the next idle moment. NULL
// removes the handler.
typedef BOOL (*PLAT_DIALOGIDLEPROC)(HWND dialog, void* context);
PLATAPI void Plat_SetDialogIdleHandler(PLAT_DIALOGIDLEPROC handler, void* context);
// Dispatches the calling thread's pending messages (and due timers);
// answers how many were dispatched.
PLATAPI int Plat_PumpMessages(void);

// ---- message boxes ----
// Answers are used in order, one per box; 0 makes MessageBoxW fail.
PLATAPI void Plat_PushMessageBoxAnswer(int answer);
struct PLAT_MESSAGEBOX {
  HWND owner;
  LPCWSTR text;     // valid until Plat_ClearMessageBoxes
  LPCWSTR caption;  // NULL caption recorded as "Error", as the system shows it
  UINT type;
  int answer;
  // The box's window (class "#32770": an icon, the text, the buttons with
  // the ids they answer) while the hook runs; NULL once the box is gone.
  HWND window;
};
PLATAPI int Plat_GetMessageBoxCount(void);
PLATAPI BOOL Plat_GetMessageBox(int index, PLAT_MESSAGEBOX* box);
// Forgets the boxes shown, the answers not yet used and the beeps.
PLATAPI void Plat_ClearMessageBoxes(void);
PLATAPI int Plat_GetBeepCount(void);
// Called with each box while it is up, before MessageBoxW answers (null
// removes the hook; Plat_ClearMessageBoxes removes it too). The box's
// window is shown without taking the activation or the focus from the
// window it is for, and destroyed when the hook returns.
typedef void (*PLAT_MESSAGEBOXHOOK)(const PLAT_MESSAGEBOX* box, void* context);
PLATAPI void Plat_SetMessageBoxHook(PLAT_MESSAGEBOXHOOK hook, void* context);

// ---- icons ----
// How many icons and cursors exist in the process, shared ones included.
PLATAPI int Plat_GetIconCount(void);

// ---- popup menus ----
// The user's picks for TrackPopupMenu, in order, one per menu: a command id
// (0 dismisses the menu). With none left the menu is dismissed.
PLATAPI void Plat_PushMenuAnswer(UINT command);
struct PLAT_MENUSHOWN {
  HWND owner;
  HMENU menu;
  UINT flags;
  int x;
  int y;
  UINT answer;  // the pick, 0 when dismissed
};
PLATAPI int Plat_GetMenuCount(void);
PLATAPI BOOL Plat_GetMenuShown(int index, PLAT_MENUSHOWN* shown);
// Forgets the menus shown and the picks not yet used.
PLATAPI void Plat_ClearMenus(void);

// ---- option tables ----
// What CommonPropertySheetUIW was given as option tables
// (CPSFUNC_ADD_PCOMPROPSHEETUI), in order: counts, flags, how many items
// are named by text, and the caller's name (cut to 63 characters).
struct PLAT_OPTIONTABLE {
  WORD items;
  WORD pages;
  WORD flags;
  WORD named;
  WCHAR caller[64];
};
PLATAPI int Plat_GetOptionTableCount(void);
PLATAPI BOOL Plat_GetOptionTable(int index, PLAT_OPTIONTABLE* table);
PLATAPI void Plat_ClearOptionTables(void);

// ---- the keyboard ----
// GetKeyState answers these (VK_SHIFT, VK_CONTROL and VK_MENU are also down
// while their left or right key is).
PLATAPI void Plat_SetKeyState(int key, BOOL down);
PLATAPI void Plat_ClearKeyStates(void);

// ---- pictures ----
// Paints the window's top-level window where it needs painting (parents
// before children) and answers a copy of the window's area as a 32-bit
// top-down DIB section (alpha 255) that the caller deletes; NULL for a
// window that is not there.
PLATAPI HBITMAP Plat_CaptureWindow(HWND hwnd);

// ---- recorded painting ----
// How often the window was invalidated and updated, and the last rectangle
// invalidated (the whole client area for NULL).
struct PLAT_PAINTRECORD {
  int invalidations;
  int validations;
  int updates;
  BOOL lastErase;
  RECT lastRect;
};
PLATAPI BOOL Plat_GetPaintRecord(HWND hwnd, PLAT_PAINTRECORD* record);

// Destroys every window, timer and queued message and clears the focus, the
// dialog idle handler, the message-box, menu, shell, help and common
// dialog records: a clean slate per test.
PLATAPI void Plat_ResetWindows(void);
