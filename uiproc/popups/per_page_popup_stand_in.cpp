// Stand-in for the Per Page Setting popup's state, which the popup (not
// built yet) keeps: nothing is open until someone sets it.
#include "uiproc/popups/per_page_popup_state.h"

#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/popups/per_page_list_view.h"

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
