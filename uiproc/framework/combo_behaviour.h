// How every drop-down list of the pages and popups behaves: each page and
// popup procedure hands every message first to UiKit_CommonDlgHook. Lists
// open from the keyboard (the extended user interface), a selection the
// user abandons is put back, and while a list is open the hint of the item
// the user rests on shows in a tooltip beside the list (item_hints.h).
// The full-text tooltips of long items are in list_tips.h.
#pragma once

#include "platform/win_types.h"

// The item-hint timer's period.
#define UI_ITEM_HINT_MS 100

// Called first by every page and popup procedure with every message.
// WM_INITDIALOG: every direct child combo box (class compared ignoring
// case) that drops down or is simple gets the extended user interface;
// WM_COMMAND: UiKit_ComboRestoreOnCancel. The item-hint hook runs first.
void UiKit_CommonDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Puts back the selection a combo with the extended user interface had
// when its list opened, when the user abandons the list or (before
// Windows 2000) turns to another control.
void UiKit_ComboRestoreOnCancel(HWND dialog, WPARAM wParam, HWND control);
// WM_COMMAND from a combo: CBN_DROPDOWN starts the item-hint timer (the
// combo's id as timer id), CBN_CLOSEUP stops it, CBN_SELCHANGE moves the
// cursor along with the selection.
void UiKit_ItemHintHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets the combo, destroys the item-hint tooltip and kills the timer.
void UiKit_StopItemHintTimer(HWND dialog);
// The timer: shows the hint of the selected item of the open list beside
// it, or hides the tooltip when the item has none.
void CALLBACK UiKit_ItemHintTimerProc(HWND dialog, UINT message, UINT_PTR id, DWORD time);
// On Windows 9x and NT 4.0, where the cursor does not follow a keyboard
// selection in an open list, moves it onto the selected item.
void UiKit_ComboCursorToSelection(HWND dialog, HWND combo);
