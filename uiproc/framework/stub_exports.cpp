// Exports that stand for dialogs and pages this model does not have: the
// libraries that bind them by name get an answer that means "nothing to
// show".
#include "platform/win_types.h"

DLLEXPORT int WINAPI FaxCoverSheet_PopupDialog(void) {
  return -1;
}

DLLEXPORT int WINAPI Popup_FaxSendToDlg(void*) {
  return 2;
}

// As a dialog procedure it handles no message.
DLLEXPORT INT_PTR WINAPI FPB_Request_Abbr(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

// The page procedures of pages this model does not have answer as
// FPB_Request_Abbr does.
#define UI_ABSENT_PAGE(name)                                                             \
  DLLEXPORT INT_PTR WINAPI name(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) \
      __attribute__((alias("FPB_Request_Abbr")));
UI_ABSENT_PAGE(Prc_DocCoverPageProc)
UI_ABSENT_PAGE(Prc_DocCoverPageProc_T2)
UI_ABSENT_PAGE(Prc_DocFaxProc)
UI_ABSENT_PAGE(Prc_DocFinishingProc_T1)
UI_ABSENT_PAGE(Prc_DocQualityPrnMonoProc)
UI_ABSENT_PAGE(Prc_DocQualityProc)
#undef UI_ABSENT_PAGE
