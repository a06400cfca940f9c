// Full-text tooltips of drop-down list items that are wider than their
// list. A page subclasses its wide combo boxes through the list-tip table
// of its page state; while a subclassed combo's list is painted, the item
// under the selection shows its whole text in a tooltip beside the list.
#pragma once

#include <cstdint>

#include "common/page_context.h"
#include "platform/win_types.h"

// One subclassed combo: its id and the window procedure it had. The entry
// after the last holds control id -1; a free entry has id 0.
struct UiKit_ListTipEntry {
  int32_t ControlId;
  WNDPROC PreviousProc;
};
#define UI_LIST_TIP_END (-1)

// A table for n combos in the page state (any previous table is undone
// first): 1, or 0 without page context, page state or memory.
int UiKit_InitListTipTable(const void* context, HWND dialog, int n);
// Subclasses the dialog's combo: 1, or 0 when the control is missing or
// the table is absent or full.
int UiKit_AddListTipControl(const void* context, HWND dialog, int controlId);
// The worker: variant 0 installs UiKit_ListTipProcCtx, 1 UiKit_ListTipProcRec
// (for dialogs whose DWL_USER holds the page state itself).
int UiKit_SubclassListTip(Ui_PageState* state, HWND dialog, int controlId, int variant);
// Count 0, the list-tip tooltip destroyed, every recorded combo given its
// window procedure back, the entries freed.
void UiKit_UnsubclassListTips(const void* context, HWND dialog);
void UiKit_RestoreListTipProcs(Ui_PageState* state, HWND dialog);
// For WM_DESTROY of a page: the table is undone as UiKit_UnsubclassListTips
// does when its subclassed combos are this dialog's or none is subclassed;
// a table another dialog's combos still use is left to that dialog.
void UiKit_ReleaseListTips(const void* context, HWND dialog);
// For pages that rebuild their combos: the table is emptied without giving
// procedures back (the combos it named are gone).
void UiKit_ResetListTipTable(const void* context);
void UiKit_DestroyListTip(const void* context);
void UiKit_DestroyListTipWindow(Ui_PageState* state);

UiKit_ListTipEntry* UiKit_FindListTipEntry(Ui_PageState* state, HWND dialog, int controlId);
UiKit_ListTipEntry* UiKit_FindListTipEntryByWindow(Ui_PageState* state, HWND dialog, HWND window);
UiKit_ListTipEntry* UiKit_FindListTipEntryOfPage(const void* context, HWND dialog, HWND window);

// Window procedures of subclassed combos: every message goes on to the
// combo's previous procedure (0 for a combo without an entry).
LRESULT CALLBACK UiKit_ListTipProcCtx(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK UiKit_ListTipProcRec(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the whole text of the selected item of the open list beside it,
// when it is visible and does not fit; otherwise the tooltip goes.
void UiKit_TrackListItemTip(HWND combo, HWND list, HWND tooltip);
