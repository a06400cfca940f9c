// The My Tab wait dialog: its procedure sets up the progress bar and the
// dialog's texts; the My Tab page runs the bar while it builds its child.
#include "uiproc/popups/mytab/mytab_waiting_popup.h"

#include <algorithm>

#include "common/disp_string_catalogue.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/popups/mytab/mytab_services.h"

using tab_mytab::TableOf;

// Only WM_INITDIALOG is answered. It returns 0 as well, so the dialog manager does not set the
// focus itself.
DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabWaitingProc(HWND dialog, UINT message, WPARAM,
                                                   LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  Ui_EnsureDialogTexts();
  const bool vista = Ui_GetWindowsVersionCode() >= UI_WINDOWS_LATER;
  // The range must match the positions that Tab_RunMyTabProgress sends: up to 100 when the version
  // code is at least UI_WINDOWS_LATER, up to 1000 below it.
  SendDlgItemMessageW(dialog, TAB_MYTAB_WAITING_PROGRESS, PBM_SETRANGE, 0,
                      MAKELPARAM(0, vista ? 100 : 1000));
  SendDlgItemMessageW(dialog, TAB_MYTAB_WAITING_PROGRESS, PBM_SETSTEP, 10, 0);
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), TAB_MYTAB_WAITING_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("PgBar_MyTab_Waiting"))
    ReplaceDlgDispString(dialog, table);
  return 0;
}

// Runs in the caller's thread and returns when the loop is done. A null window or a count of zero
// does nothing; the zero must be caught before the division below.
void Tab_RunMyTabProgress(HWND waiting, DWORD controls) {
  if (!waiting || !controls) return;
  if (Ui_GetWindowsVersionCode() >= UI_WINDOWS_LATER) {
    // The position sent is the end of the range on each pass, so the loop is a wait of at least
    // about 100 ms and does not depend on the count.
    for (int i = 0; i < 100; ++i) {
      SendDlgItemMessageW(waiting, TAB_MYTAB_WAITING_PROGRESS, PBM_SETPOS, 100, 0);
      Sleep(1);
    }
    return;
  }
  // 40 controls give a step of 25, so 40 positions from 0 to 975. Above 1000 controls the division
  // gives 0, and without the lower bound of 1 the loop would not end.
  const int step = std::max<int>(1, 1000 / static_cast<int>(controls));
  for (int position = 0; position < 1000; position += step) {
    SendDlgItemMessageW(waiting, TAB_MYTAB_WAITING_PROGRESS, PBM_SETPOS,
                        static_cast<WPARAM>(position), 0);
    Sleep(1);
  }
}
