// The Version page: the driver's version texts (uiproc/popups/version_texts.h)
// on a page of their own, for hosts that ask for it by name.
#include "common/disp_strings.h"
#include "common/page_context.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/version_texts.h"

namespace {

const Tab_HelpPair kPageHelp[] = {{1224, -1}, {1225, -1}, {1226, -1}, {1170, -1},
                                  {1171, -1}, {1172, -1}, {1174, -1}, {0, 0}};

}  // namespace

// The page runs the tab tips, the model hook and the first-show checks,
// then its own switch; it changes no setting.
INT_PTR CALLBACK Prc_DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR hookResult = 0;
  if (Tab_RunPageChain(TAB_KIND_VERSION, page, message, wParam, lParam, &hookResult))
    return hookResult;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      if (const Cfg_DispStringRow* table = Tab_VersionTable()) ReplaceDlgDispString(page, table);
      Tab_FillVersionTexts(page, Tab_VersionTable());
      return 0;
    case WM_PAINT:
      Tab_CenterVersionControls(page);
      return 1;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return 0;
      if (header->code == PSN_SETACTIVE) {
        HWND sheet = GetParent(page);
        if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
          PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
      } else if (header->code == PSN_HELP) {
        Ui_ShowHelp(page, HELP_CONTEXT, TAB_VERSION_HELP_CONTEXT);
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kPageHelp);
      return 0;
  }
  return 0;
}
