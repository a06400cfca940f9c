// Stand-in for the Easy Set list cache, which is not built yet: only its
// per-page setting lists are loaded and stored (no forms, watermarks,
// profile lists or authentication settings). Replaced when the cache is
// built.
#include "uiproc/pages/list_cache.h"

#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_prsht.h"
#include "uiproc/popups/per_page_list.h"

namespace {

constexpr DWORD kNameChars = 260;

struct Names {
  WCHAR printer[kNameChars] = {};
  WCHAR driver[kNameChars] = {};
};

// Succeeds when the maker name is known and both printer and driver names were read. The maker
// name is not kept in Names, so callers ask for it again on each read or write.
bool NamesOf(const void* context, Names* names) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  return Cfg_GetMakerName() && Ui_GetPrinterName(printer, names->printer, kNameChars) &&
         Ui_GetDriverName(printer, names->driver, kNameChars);
}

}  // namespace

void EasySet_LoadListCache(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Names names;
  if (!state || !NamesOf(context, &names)) return;
  for (int n = 1; n <= UI_PER_PAGE_LISTS; ++n) {
    // A reference to the slot, so the assignment below lands in the page state. List numbers start
    // at 1 and slots at 0: list 1 sits in slot 0, list 10 in slot 9.
    Pop_PerPageList*& list = state->pPerPageLists[n - 1];
    if (list) continue;
    list = Cfg_ReadInterSheetList(Cfg_GetMakerName(), names.printer, names.driver, n);
    if (list) Pop_InitPerPageListDefaults(&list->Head, n);
  }
}

BOOL EasySet_StoreListCache(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  Names names;
  if (!state || !NamesOf(context, &names)) return FALSE;
  // Gathers the result over the lists: a failed write turns it FALSE but the loop still writes the
  // lists after it. An empty slot is passed over and does not count as a failure.
  BOOL all = TRUE;
  for (int n = 1; n <= UI_PER_PAGE_LISTS; ++n)
    if (const Pop_PerPageList* list = state->pPerPageLists[n - 1])
      all &= Cfg_WriteInterSheetList(Cfg_GetMakerName(), names.printer, names.driver, n, list);
  return all;
}

void EasySet_ListCacheHook(HWND page, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      EasySet_LoadListCache(reinterpret_cast<const void*>(lParam));
      return;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == static_cast<UINT>(PSN_APPLY))
        EasySet_StoreListCache(reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER)));
      return;
    }
    case WM_DESTROY:
      // The slots belong to the shared page state, so the first page destroyed releases the lists
      // for the others too. Nulling each slot leaves no dangling pointer and makes a later load
      // read the list again.
      if (Ui_PageState* state =
              Ui_GetPageState(reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER))))
        for (Pop_PerPageList*& list : state->pPerPageLists) {
          Cfg_FreeInterSheetList(list);
          list = nullptr;
        }
      return;
  }
}
