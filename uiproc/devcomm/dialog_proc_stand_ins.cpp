// Stand-ins for the dialog procedures of the popups of this folder, which
// are not written yet: each popup shows its template and ends with OK or
// Cancel. Replaced one by one as the popups are built.
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_procs.h"

#define UI_EMPTY_POPUP(name)                                                       \
  INT_PTR CALLBACK name(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { \
    return UiKit_EmptyPopupProc(dialog, message, wParam, lParam);                  \
  }
UI_EMPTY_POPUP(Auth_AuthServerDlgProc)
UI_EMPTY_POPUP(Auth_AuthenticationDlgProc)
#undef UI_EMPTY_POPUP
