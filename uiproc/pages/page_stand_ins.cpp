// Stand-ins for the page procedures of the property pages, which are not
// built yet: each page shows its template and handles nothing. Replaced
// one by one as the pages are built.
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/small_kit.h"

namespace {
// Every page runs the tab sub-handlers, so the sheet's tabs get their tips
// whichever page opens first.
INT_PTR EmptyPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  UiKit_TabPreHandler(page, message, wParam, nullptr);
  UiKit_InstallTabTips(page, message, wParam, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}
}  // namespace

#define UI_EMPTY_PAGE(name)                                                                \
  DLLEXPORT INT_PTR CALLBACK name(HWND page, UINT message, WPARAM wParam, LPARAM lParam) { \
    return EmptyPage(page, message, wParam, lParam);                                       \
  }
UI_EMPTY_PAGE(Prc_DocWOProc)
#undef UI_EMPTY_PAGE
