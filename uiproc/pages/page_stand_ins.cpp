// Stand-ins for the page procedures of the property pages, which are not
// built yet: each page shows its template and handles nothing. Replaced
// one by one as the pages are built.
#include "platform/win_types.h"
#include "platform/win_user.h"

namespace {
INT_PTR EmptyPage(UINT message) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}
}  // namespace

#define UI_EMPTY_PAGE(name)                                             \
  DLLEXPORT INT_PTR CALLBACK name(HWND, UINT message, WPARAM, LPARAM) { \
    return EmptyPage(message);                                          \
  }
UI_EMPTY_PAGE(Prc_DocMyTabProc)
UI_EMPTY_PAGE(Prc_DocPaper1Proc)
UI_EMPTY_PAGE(Prc_DocPaper2Proc)
UI_EMPTY_PAGE(Prc_DocFinishingProc_T2)
UI_EMPTY_PAGE(Prc_DocCoverPageProc_T3)
UI_EMPTY_PAGE(Prc_DocWOProc)
UI_EMPTY_PAGE(Prc_DocQualityMonoProc)
UI_EMPTY_PAGE(Prc_DocOtherProc)
UI_EMPTY_PAGE(Prc_PrnDeviceOptionProc)
UI_EMPTY_PAGE(Prc_PrnSettingsProc)
#undef UI_EMPTY_PAGE
