/*
 * Lookups run from a page context to the sheet's page state and from there to the record or flag
 * it holds, so nothing is cached here.
 */
#include "uiproc/stores/mytab/mytab_sheet_record.h"

#include "common/page_context.h"
#include "platform/win_user.h"

namespace {

// The page context given, else the window's own.
const void* PageContext(HWND window, const void* context) {
  if (context) return context;
  return window ? reinterpret_cast<const void*>(GetWindowLongPtrW(window, DWLP_USER)) : nullptr;
}

}  // namespace

Tab_MyTabRecord* Tab_GetMyTabRecord(HWND window, const void* context) {
  Ui_PageState* state = Ui_GetPageState(PageContext(window, context));
  return state ? static_cast<Tab_MyTabRecord*>(state->pMyTabRecord) : nullptr;
}

BOOL Tab_IsInMyTab(const void* context) {
  // With no window to fall back on, a null context stays null here.
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(nullptr, context);
  return record && record->Marker == TAB_MYTAB_MARKER ? TRUE : FALSE;
}

BOOL Tab_SheetHasMyTab(HWND window) {
  const void* context = PageContext(window, nullptr);
  if (!context) return FALSE;
  const Ui_PageState* state = Ui_GetPageState(context);
  // This flag sits in the page state, so the answer does not depend on the record existing.
  return state && state->bMyTabShown ? TRUE : FALSE;
}

int Tab_SetMyTabChangeFlag(HWND window, const void* context, DWORD value) {
  Tab_MyTabRecord* record = Tab_GetMyTabRecord(window, context);
  if (!record) return 0;
  // Overwrites the old value without merging bits; storing 0 still returns 1.
  record->nChangeValue = value;
  return 1;
}
