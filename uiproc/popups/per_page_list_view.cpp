/*
 * Refreshes one list view row by replacing it with a new one built from the same item data.
 */
#include "uiproc/popups/per_page_list_view.h"

#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/popups/per_page_popup_state.h"

void Pop_RefreshPerPageListRow(HWND dialog, int row) {
  HWND view = GetDlgItem(dialog, 1539);
  if (!view || !Pop_GetPerPagePopupState()->CurrentList || row < 0) return;
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return;
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  // The new row pushes the old one down: refreshing row 3 leaves the old copy at 4, deleted next.
  Pop_InsertPerPageListRow(view, row, item.lParam);
  SendMessageW(view, LVM_DELETEITEM, static_cast<WPARAM>(row + 1), 0);
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
}
