// The shared message handling of the colour panels made of option lists.
#include "uiproc/popups/colour_adjust/option_list_panel.h"

#include "platform/win_user_draw.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"

// Answers the messages such panels share, reaching the panel's own work through the functions in
// p. A nonzero DWLP_USER counts as the panel being open: before that a reload or a command is
// claimed but does nothing, while a store still runs. A true return only means the message is
// claimed, even when *result stays FALSE.
bool ColorDlg_OptionListPanelMessage(const ColorDlg_OptionListPanel& p, HWND panel, UINT message,
                                     WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  const bool open = GetWindowLongPtrW(panel, DWLP_USER) != 0;
  *result = FALSE;
  switch (message) {
    case COLOR_PANEL_RELOAD:
      if (open) p.Reload(panel);
      *result = 0;
      return true;
    case COLOR_PANEL_STORE:
      p.Store(panel);
      // The sender of a message to a dialog gets its answer from DWLP_MSGRESULT, not from the
      // procedure's own return value.
      SetWindowLongPtrW(panel, DWLP_MSGRESULT, 1);
      *result = 1;
      return true;
    case WM_COMMAND: {
      if (!open) return true;
      const int id = LOWORD(wParam);
      if (id == p.DefaultButton && HIWORD(wParam) == BN_CLICKED) {
        p.Default(panel);
        *result = TRUE;
        return true;
      }
      if (HIWORD(wParam) != CBN_SELENDOK) return true;
      *result = p.Changed(panel, id) ? TRUE : FALSE;
      return true;
    }
    case WM_MEASUREITEM:
      if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
        item->itemHeight = static_cast<UINT>(p.ItemHeight);
        *result = TRUE;
      }
      return true;
    case WM_HELP:
    case WM_CONTEXTMENU:
      *result = Ui_AnswerContextHelp(message, wParam, lParam, p.Help);
      return true;
  }
  return false;
}
