/*
 * Reads and updates the values a sheet keeps for each page kind, with one bounds-checked lookup
 * behind the other functions.
 */
#include "uiproc/framework/page_kinds.h"

#include <cstddef>

#include "common/ui_controls.h"

Ui_PageKindValues* Tab_PageValuesOf(const void* context, Tab_PageKind kind) {
  Ui_PageState* state = Ui_GetPageState(context);
  // A negative kind turns into a huge index, so one comparison rejects both ends.
  const size_t index = static_cast<size_t>(kind);
  return state && index < UI_PAGE_KINDS ? &state->PageValues[index] : nullptr;
}

HWND Tab_GetPageToolWnd(const void* context, Tab_PageKind kind) {
  const Ui_PageKindValues* values = Tab_PageValuesOf(context, kind);
  return values ? values->hToolWnd : nullptr;
}

BOOL Tab_IsPageRefreshing(const void* context, Tab_PageKind kind) {
  const Ui_PageKindValues* values = Tab_PageValuesOf(context, kind);
  return values && values->bRefreshing ? TRUE : FALSE;
}

BOOL Tab_EnterGuardSkips(const void* context, Tab_PageKind kind) {
  Ui_PageKindValues* values = Tab_PageValuesOf(context, kind);
  if (!values || !Ui_IsEnterKeyDown()) return FALSE;
  // While Enter is down the answers alternate: FALSE, then TRUE. Without Enter the toggle keeps
  // its state.
  const BOOL wasSet = values->bEnterToggle ? TRUE : FALSE;
  values->bEnterToggle = !values->bEnterToggle;
  return wasSet;
}
