// The My Tab wait dialog (840): a progress bar that the My Tab page shows
// while it builds its child's items, and the run of the bar to its end.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// The wait dialog's template in the dialog-template library, and its
// progress bar.
#define TAB_MYTAB_WAITING_TEMPLATE 840
#define TAB_MYTAB_WAITING_PROGRESS 842

DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabWaitingProc(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
void Tab_RunMyTabProgress(HWND waiting, DWORD controls);
