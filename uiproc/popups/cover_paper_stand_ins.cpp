// Stand-ins for the cover lists of entry paper names and paper profiles,
// whose stores and popups are not written yet: the lists stay empty and
// nothing is read from them; the clear functions do their whole job.
// Replaced when the stores are built.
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

int NoteTray(const void* context, bool front) {
  if (OEMDEV* s = Ui_GetPrivateDevMode(context)) {
    OemDev_TrayEntryNameSetInfo& places = s->TrayEntryNameSetInfo;
    if (front)
      places.FCTaryEntryName.nValueTray = s->nFrontCoverTray;
    else
      places.BCTaryEntryName.nValueTray = s->nBackCoverTray;
  }
  return 0;
}

}  // namespace

void Pop_FillEntryPaperNameFrontCover(HWND dialog, const void*) {
  Empty(dialog, 3020);
}
void Pop_FillEntryPaperNameBackCover(HWND dialog, const void*) {
  Empty(dialog, 3023);
}
void Pop_SelectEntryPaperNameFrontCover(HWND, const void*) {}
void Pop_SelectEntryPaperNameBackCover(HWND, const void*) {}
int Pop_GetEntryPaperNameFrontCover(HWND, const void* context) {
  return NoteTray(context, true);
}
int Pop_GetEntryPaperNameBackCover(HWND, const void* context) {
  return NoteTray(context, false);
}
int Pop_ClearEntryPaperNameFrontCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ClearEntryPaperName(&s->TrayEntryNameSetInfo.FCTaryEntryName) : 0;
}
int Pop_ClearEntryPaperNameBackCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ClearEntryPaperName(&s->TrayEntryNameSetInfo.BCTaryEntryName) : 0;
}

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
