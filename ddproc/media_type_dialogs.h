// The Media Type Setting dialogs: the Configure page's "Media Type
// Setting..." button opens the model's member of the family, in which the
// administrator sets which paper each tray holds. Changes go straight into
// the sheet's device option block and are checked by the constraint
// engine; Cancel puts back what the dialog found.
#pragma once

#include "platform/win_types.h"

// Hook of the Configure page (dialog 156): the button 1847 opens the
// dialog when the page carries its context. Never reports the message as
// handled, so the page refreshes its own tray list afterwards.
INT_PTR DDProc_ConfigurePageHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 int* handled);
// Opens the member the model's Dlg_MediaType names (1: 155, 2: 165, 3: 166,
// 4: 3301) through QUARTENU's MyDialogBox; on OK the sheet is told of the
// change. The dialog's result; 0 when nothing was opened.
INT_PTR DDProc_OpenMediaTypeDialog(HWND page, const void* context);

INT_PTR CALLBACK DDProc_MediaTypeDlg155Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK DDProc_MediaTypeDlg165Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK DDProc_MediaTypeDlg166Proc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK DDProc_MediaTypeDlg3301Proc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
// The tick of a dropped list's item tip (every 100 ms while it is open).
void CALLBACK DDProc_ComboTipProc(HWND window, UINT message, UINT_PTR id, DWORD time);
