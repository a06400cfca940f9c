// The behaviour every drop-down list of the pages and popups shares, and
// the tooltips that show list items wider than their list. The list-tip
// table of a page lives in its page state.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// The first pre-handler of every page and popup procedure.
void UiKit_CommonDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// A table for count controls (an earlier one is undone first): 1, or 0
// without page context, page state or memory.
int UiKit_InitListTipTable(const void* context, HWND dialog, int count);
// 1 when the control was subclassed for its item tooltips.
int UiKit_AddListTipControl(const void* context, HWND dialog, int controlId);
// Gives the subclassed controls their procedures back and frees the table.
void UiKit_UnsubclassListTips(const void* context, HWND dialog);
// Forgets the table's entries without freeing them.
void UiKit_ResetListTipTable(const void* context);
// Destroys the list-tip tooltip window.
void UiKit_DestroyListTip(const void* context);
