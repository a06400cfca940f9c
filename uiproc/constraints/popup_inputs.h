// What the rules read of the popups that are open. A popup writes its part
// here while it is open and clears it when it closes; the rules read this
// record and never a popup's own header.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/per_page_list.h"

#define POP_PER_PAGE_LISTS 10

// The Per Page Setting popup: its working copies of the sheet's ten lists,
// the list being edited, its current row (from 1) and the working copy of
// that row.
struct Pop_PerPagePopupState {
  Pop_PerPageList* WorkingLists[POP_PER_PAGE_LISTS];  // list n at n - 1; null: none
  Pop_PerPageList* CurrentList;                       // null while the popup is not open
  int CurrentRow;                                     // from 1; 0 none
  Pop_PerPageRow RowCopy;
};

// Which tray paper editor is open: the Paper Setting popup of one tray, the
// tray pages of the Default Paper Setting popup, or the automatic tray's
// popup. One is open at a time.
enum Pop_TrayPopupMode {
  POP_TRAY_POPUP_NONE = 0,
  POP_TRAY_POPUP_AUTO_TRAY = 1,  // the automatic tray's paper is edited
  POP_TRAY_POPUP_ONE_TRAY = 2,   // the paper setting of one tray is edited
};

// The tray media the Default Paper Setting popup shows for the tray being
// edited.
struct Pop_TrayMediaValues {
  int32_t MediaType;
  int32_t MediaWeight;
  int32_t PrePunched;
};

struct Cst_PopupInputs {
  Pop_PerPagePopupState PerPage;
  std::atomic<int> TrayPopupMode{POP_TRAY_POPUP_NONE};  // a Pop_TrayPopupMode
  // Null while the Default Paper Setting popup edits no tray.
  const Pop_TrayMediaValues* DefaultPaperTrayMedia = nullptr;
};

// The process's record.
Cst_PopupInputs* Cst_GetPopupInputs(void);

// The Per Page Setting popup's part.
Pop_PerPagePopupState* Cst_PerPageInputs(void);
// The current row of the popup's current list, null when there is none.
Pop_PerPageRow* Cst_CurrentPerPageRow(void);
// The open tray paper editor (a Pop_TrayPopupMode).
int Cst_TrayPopupMode(void);
// The Default Paper Setting popup's tray media, null while no tray is edited.
const Pop_TrayMediaValues* Cst_DefaultPaperTrayMedia(void);
