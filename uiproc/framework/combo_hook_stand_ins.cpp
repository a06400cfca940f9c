// Stand-ins for the drop-down list behaviour, which is not built yet: the
// hook does nothing and no list gets item tooltips. Replaced when the
// combo-box behaviour is built.
#include "uiproc/framework/combo_hooks.h"

void UiKit_CommonDlgHook(HWND, UINT, WPARAM, LPARAM) {}

int UiKit_InitListTipTable(const void*, HWND, int) {
  return 0;
}

int UiKit_AddListTipControl(const void*, HWND, int) {
  return 0;
}

void UiKit_UnsubclassListTips(const void*, HWND) {}

void UiKit_ResetListTipTable(const void*) {}

void UiKit_DestroyListTip(const void*) {}
