// Stand-ins for the dialog procedures of the popups of this folder, which
// are not written yet: each popup shows its template and ends with OK or
// Cancel. Replaced one by one as the popups are built.
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_procs.h"

#define UI_EMPTY_POPUP(name)                                                       \
  INT_PTR CALLBACK name(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) { \
    return UiKit_EmptyPopupProc(dialog, message, wParam, lParam);                  \
  }
UI_EMPTY_POPUP(ColorDlg_PspCAdjustDlgProc)
UI_EMPTY_POPUP(ColorDlg_UCopyCAdjust2DlgProc)
UI_EMPTY_POPUP(ColorDlg_UCopyCAdjustDlgProc)
UI_EMPTY_POPUP(StampDlg_CopyProtect2EditDlgProc)
UI_EMPTY_POPUP(StampDlg_CopyProtectDrvEditDlgProc)
UI_EMPTY_POPUP(StampDlg_CopyProtectEditDlgProc)
UI_EMPTY_POPUP(StampDlg_CopyProtectStringDlgProc)
#undef UI_EMPTY_POPUP
