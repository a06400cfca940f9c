// Stand-ins for the cover lists of entry paper names and paper profiles,
// whose stores and popups are not written yet: the lists stay empty and
// nothing is read from them; the clear functions do their whole job, and
// the drawing shows an item's text. Replaced when the stores are built.
#include <cstring>

#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/popups/cover_paper_choices.h"

namespace {

int ClearEntry(OemDev_EntryName* record) {
  if (!record || record->nEntryNameIndex == 0) return 0;
  const SHORT tray = record->nValueTray;
  std::memset(record, 0, sizeof *record);
  record->nValueTray = tray;
  return 1;
}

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

void DrawText(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  Ui_FillItemBackground(item, 0);
  if (static_cast<int>(item->itemID) >= 0 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    WCHAR text[256] = {};
    const LRESULT length = SendMessageW(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    if (length >= 0 && length < 256)
      SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    Ui_DrawIconTextItem(item, 0, text);
  }
  if (item->itemState & ODS_FOCUS) Ui_DrawItemFocus(item, 0);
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
  return s ? ClearEntry(&s->TrayEntryNameSetInfo.FCTaryEntryName) : 0;
}
int Pop_ClearEntryPaperNameBackCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? ClearEntry(&s->TrayEntryNameSetInfo.BCTaryEntryName) : 0;
}
void Pop_UpdateTrayItemAvailability(BYTE*, int, int, int, int, const DMode_DeviceOptionBlock*) {}
void Pop_DrawEntryPaperNameItem(HWND, const DRAWITEMSTRUCT* item) {
  DrawText(item);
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
void Pop_DrawPaperProfileItem(HWND, const DRAWITEMSTRUCT* item) {
  DrawText(item);
}
