/*
 * Fills, searches, reads back and draws combo boxes whose items point straight at rows of a colour
 * cache list. Filling attaches each row's address as item data, and selecting, reading back and
 * drawing all work from that address, so the list must stay in place while the combo box is in
 * use. Names are copied into zeroed buffers without their last character, which keeps the copies
 * terminated.
 */
#include "uiproc/popups/colour_cache_view.h"

#include <cstring>

#include "common/ui_controls.h"

void ColorDlg_FillCacheList(HWND dialog, int listId, const ColorCacheList* list) {
  Ui_ComboResetContent(dialog, listId);
  if (!list) return;
  // LastIndex is inclusive: -1 gives no items, 0 gives one, and a value past
  // COLOR_CACHE_MOST_LAST_INDEX is cut to it, so the loop reads no row beyond that one.
  const int last = list->LastIndex < 0                             ? -1
                   : list->LastIndex > COLOR_CACHE_MOST_LAST_INDEX ? COLOR_CACHE_MOST_LAST_INDEX
                                                                   : list->LastIndex;
  for (int i = 0; i <= last; ++i) {
    const ColorCacheRow& row = list->Rows[i];
    WCHAR name[COLOR_CACHE_NAME_CHARS] = {};
    std::memcpy(name, row.Name, sizeof name - sizeof(WCHAR));
    const LRESULT at = Ui_ComboAddString(dialog, listId, 0, name);
    if (at >= 0) Ui_ComboSetItemData(dialog, listId, static_cast<int>(at), LPARAM(&row));
  }
}

void ColorDlg_SelectCacheRow(HWND dialog, int listId, int32_t number) {
  const auto count = static_cast<int>(SendDlgItemMessageW(dialog, listId, CB_GETCOUNT, 0, 0));
  // Without a match chosen stays -1, and CB_SETCURSEL with -1 clears the selection.
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const LRESULT data = SendDlgItemMessageW(dialog, listId, CB_GETITEMDATA, i, 0);
    if (data != CB_ERR && data && reinterpret_cast<const ColorCacheRow*>(data)->Number == number)
      chosen = i;
  }
  SendDlgItemMessageW(dialog, listId, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

const ColorCacheRow* ColorDlg_SelectedCacheRow(HWND dialog, int listId) {
  const LRESULT at = SendDlgItemMessageW(dialog, listId, CB_GETCURSEL, 0, 0);
  if (at < 0) return nullptr;
  const LRESULT data = SendDlgItemMessageW(dialog, listId, CB_GETITEMDATA, at, 0);
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const ColorCacheRow*>(data);
}

void ColorDlg_StoreCacheRow(const ColorCacheRow* row, OemDev_ColorResource* pair) {
  if (!row || !pair) return;
  pair->nIndex = row->Number;
  std::memset(pair->szName, 0, sizeof pair->szName);
  std::memcpy(pair->szName, row->Name, sizeof pair->szName - sizeof(WCHAR));
}

void ColorDlg_DrawCacheItem(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  // An itemID of -1 stands for an empty list, so there is no row to read and just the focus is
  // drawn.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData) {
      const auto* row = reinterpret_cast<const ColorCacheRow*>(item->itemData);
      WCHAR name[COLOR_CACHE_NAME_CHARS] = {};
      std::memcpy(name, row->Name, sizeof name - sizeof(WCHAR));
      Ui_DrawIconTextItem(item, row->IconFlag ? row->IconId : 0, name);
    }
  }
  const bool focused =
      (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
  if (item->itemAction == ODA_FOCUS || focused) Ui_DrawItemFocus(item, 0);
}
