// Stand-ins for the cover lists of paper profiles, whose store is not
// written yet: the lists stay empty and nothing is read from them; the
// clear functions do their whole job. Replaced when the store is built.
#include <cstring>

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/popups/cover_paper_choices.h"
#include "uiproc/popups/page_paper_controls.h"

namespace {

int ClearProfile(OemDev_PaperProfile* value) {
  if (!value || value->nPPFIndex == 0) return 0;
  std::memset(value, 0, sizeof *value);
  return 1;
}

void Empty(HWND dialog, int listId) {
  Ui_ComboResetContent(dialog, listId);
}

}  // namespace

void Pop_FillPaperProfileFrontCover(HWND dialog, const void*) {
  Empty(dialog, 3307);
}
void Pop_FillPaperProfileBackCover(HWND dialog, const void*) {
  Empty(dialog, 3310);
}
void Pop_SelectPaperProfileFrontCover(HWND, const void*) {}
void Pop_SelectPaperProfileBackCover(HWND, const void*) {}
int Pop_ReadPaperProfileFrontCover(HWND, const void*) {
  return 0;
}
int Pop_ReadPaperProfileBackCover(HWND, const void*) {
  return 0;
}
int Pop_ClearPaperProfileFrontCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? ClearProfile(&s->FCoverPPFValue) : 0;
}
int Pop_ClearPaperProfileBackCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? ClearProfile(&s->BCoverPPFValue) : 0;
}
