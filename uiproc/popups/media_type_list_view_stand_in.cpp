// Stand-in for the tray information list view of the paper popups, whose
// own code is not written yet: a tray column and a paper column, one row
// per named tray of the device option block. Replaced when the popups are
// built.
#include <string>

#include "common/page_context.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/popups/media_type_list_view.h"

namespace {

void AddColumn(HWND view, int index, LPCWSTR title, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(title);
  SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&column));
}

void SetText(HWND view, int row, int column, const std::u16string& text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(view, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
               column == 0 ? 0 : static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

int Pop_FillMediaTypeListView(HWND dialog, const void* context, int listId, int) {
  HWND view = GetDlgItem(dialog, listId);
  const DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  if (!view || !options) return 0;
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  while (SendMessageW(view, LVM_DELETECOLUMN, 0, 0)) {
  }
  AddColumn(view, 0, u"Tray", 110);
  AddColumn(view, 1, u"Paper", 260);
  int rows = 0;
  for (const DMode_TrayRow& tray : options->TrayRows) {
    if (!tray.szTrayKey[0]) continue;
    std::u16string key;
    for (size_t i = 0; i < sizeof tray.szTrayKey && tray.szTrayKey[i]; ++i)
      key += static_cast<char16_t>(static_cast<unsigned char>(tray.szTrayKey[i]));
    std::u16string paper;
    for (size_t i = 0; i < 128 && tray.TrayInfo.szTrayName[i]; ++i)
      paper += tray.TrayInfo.szTrayName[i];
    SetText(view, rows, 0, key);
    SetText(view, rows, 1, paper);
    ++rows;
  }
  return rows;
}
