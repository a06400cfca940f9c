// Stand-in for the Per Page Setting popup, which is not built yet. It keeps
// the popup's state as the popup will (working copies of the sheet's ten
// lists, the list the settings choose, its first row as the row being
// edited; a list without rows gets one on index paper) and opens the two
// popups of its index paper buttons, so that they run where they belong.
// OK hands the lists back to the sheet; Cancel drops them.
#include <cstring>

#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/inter_sheet_rows.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/per_page_list.h"
#include "uiproc/popups/per_page_list_view.h"
#include "uiproc/popups/per_page_popup_state.h"

namespace {

constexpr int kIndexPaperButton = 1109;
constexpr int kCaptionDetailButton = 1620;
constexpr int kCaption = 1630;

void Open(HWND popup, const void* context) {
  Pop_PerPagePopupState* state = Pop_GetPerPagePopupState();
  const Ui_PageState* page = Ui_GetPageState(context);
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  for (int n = 1; n <= POP_PER_PAGE_LISTS; ++n) {
    const Pop_PerPageList* kept = page ? page->pPerPageLists[n - 1] : nullptr;
    Pop_PerPageList* list = kept ? Cfg_CopyInterSheetList(kept) : nullptr;
    if (!list) {
      Pop_PerPageList empty = {};
      list = Cfg_CopyInterSheetList(&empty);
    }
    if (list) Pop_InitPerPageListDefaults(&list->Head, n);
    state->WorkingLists[n - 1] = list;
  }
  int chosen = settings ? settings->CoverMFP.nPerPageList : 1;
  if (chosen < 1 || chosen > POP_PER_PAGE_LISTS) chosen = 1;
  Pop_PerPageList* list = state->WorkingLists[chosen - 1];
  state->CurrentList = list;
  if (!list) return;
  if (list->Head.nRowCount == 0) {
    Pop_PerPageRow row = {};
    Pop_InitPerPageRow(&row, popup, context);
    row.szPageNumber[0] = u'1';
    row.szPageNumber[1] = 0;
    row.fgUseTabPaper = 1;
    Ui_InterSheetListAppend(list, &row);
  }
  if (list->pRows) {
    state->CurrentRow = 1;
    state->RowCopy = list->pRows[0];
    WCHAR text[POP_PER_PAGE_CAPTION_CHARS];
    std::memcpy(text, state->RowCopy.TabText.szText, sizeof text);
    text[POP_PER_PAGE_CAPTION_CHARS - 1] = 0;
    SetDlgItemTextW(popup, kCaption, text);
  }
}

// The caption typed goes into the row being edited.
void CaptionTyped(HWND popup) {
  Pop_PerPagePopupState* state = Pop_GetPerPagePopupState();
  if (!state->CurrentList) return;
  WCHAR text[POP_PER_PAGE_CAPTION_CHARS] = {};
  GetDlgItemTextW(popup, kCaption, text, POP_PER_PAGE_CAPTION_CHARS);
  std::memcpy(state->RowCopy.TabText.szText, text, sizeof text);
}

void Close(bool keep, const void* context) {
  Pop_PerPagePopupState* state = Pop_GetPerPagePopupState();
  Ui_PageState* page = Ui_GetPageState(context);
  if (keep && state->CurrentList && state->CurrentRow >= 1 && state->CurrentList->pRows &&
      static_cast<uint32_t>(state->CurrentRow) <= state->CurrentList->Head.nRowCount)
    state->CurrentList->pRows[state->CurrentRow - 1] = state->RowCopy;
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    Pop_PerPageList*& list = state->WorkingLists[n];
    if (keep && page) {
      Cfg_FreeInterSheetList(page->pPerPageLists[n]);
      page->pPerPageLists[n] = list;
    } else {
      Cfg_FreeInterSheetList(list);
    }
    list = nullptr;
  }
  state->CurrentList = nullptr;
  state->CurrentRow = 0;
}

}  // namespace

Pop_PerPagePopupState* Pop_GetPerPagePopupState(void) {
  return Cst_PerPageInputs();
}

// The popup fills the row's column texts; until it is built the row only
// carries its item data.
void Pop_InsertPerPageListRow(HWND view, int row, LPARAM itemData) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  item.lParam = itemData;
  SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

INT_PTR CALLBACK Pop_PerPageSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(popup, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(popup, DWLP_USER, lParam);
      Open(popup, reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCaption && HIWORD(wParam) == EN_CHANGE) {
        CaptionTyped(popup);
        return TRUE;
      }
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kIndexPaperButton: {
          const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
          const int kind = config ? config->PPS_TabPaperSetting : 0;
          if (kind == 1) UiKit_OpenIndexPaperSetting(popup, reinterpret_cast<LPARAM>(context));
          if (kind == 2) UiKit_OpenIndexPaperSettingEx(popup, reinterpret_cast<LPARAM>(context));
          return TRUE;
        }
        case kCaptionDetailButton:
          UiKit_OpenCaptionDetail(popup, reinterpret_cast<LPARAM>(context));
          return TRUE;
        case IDOK:
        case IDCANCEL:
          Close(LOWORD(wParam) == IDOK, context);
          EndDialog(popup, LOWORD(wParam));
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (Pop_GetPerPagePopupState()->CurrentList) Close(false, context);
      return FALSE;
  }
  return FALSE;
}
