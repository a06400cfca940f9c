// The host of the model's Colour Setting dialogs. The model's dialog hook
// does the dialog's work; what it leaves comes here: the page context kept
// for the dialog, and OK and Cancel closing it when no hook is bound.
#include "common/page_context.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/model_hook.h"

namespace {

int g_templateId;

}  // namespace

void Pop_SetColorSettingTemplate(int templateId) {
  g_templateId = templateId;
}

INT_PTR CALLBACK Pop_ColorSettingHostDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  INT_PTR hookResult = 0;
  if (Tab_RunModelHook(g_templateId, dialog, message, wParam, lParam, &hookResult))
    return hookResult;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
