// Stand-in for the tray information list view of the paper popups, whose
// own code is not written yet: plain text columns (tray, size,
// orientation, type), one row per input tray of the model but the
// automatic one, each tray's keyword and id written into the device option
// block's row of its index, the cells the texts of the stored ids.
// Replaced when the popups are built, with their owner drawing and the
// weight, colour, pre-punched and profile columns.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/device_config.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "common/tray_sections.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/media_type_list_view.h"

namespace {

constexpr int32_t kAutoTray = 7;  // the automatic paper source

std::u16string TextOf(const WCHAR* text, size_t capacity) {
  std::u16string out;
  for (size_t i = 0; i < capacity && text[i]; ++i) out += text[i];
  return out;
}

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

// The text of the media-type list's row with this id; empty when no row
// has it.
std::u16string MediaText(int slot, int32_t id) {
  const Cfg_MediaTypeList* media = Cfg_GetMediaTypeList();
  if (!media || !media->Lists[slot]) return {};
  for (const Cfg_TextRow* row = media->Lists[slot]; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == id) return TextOf(row->Text, sizeof row->Text / sizeof(WCHAR));
  return {};
}

}  // namespace

int Pop_FillMediaTypeListView(HWND dialog, const void* context, int listId, int) {
  HWND view = GetDlgItem(dialog, listId);
  DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!view || !options) return 0;
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  while (SendMessageW(view, LVM_DELETECOLUMN, 0, 0)) {
  }
  AddColumn(view, 0, u"Tray", 100);
  AddColumn(view, 1, u"Size", 110);
  AddColumn(view, 2, u"Orientation", 80);
  AddColumn(view, 3, u"Type", 100);
  int rows = 0;
  constexpr int kTrays = static_cast<int>(sizeof options->TrayRows / sizeof options->TrayRows[0]);
  for (const Cfg_InTrayRow* tray = config ? config->InTray : nullptr;
       tray && tray->Head.Keyword[0] && rows < kTrays; ++tray) {
    if (tray->Head.Value == kAutoTray) continue;
    DMode_TrayRow& row = options->TrayRows[rows];
    std::memset(row.szTrayKey, 0, sizeof row.szTrayKey);
    std::memcpy(row.szTrayKey, tray->Head.Keyword,
                std::min(sizeof row.szTrayKey - 1, sizeof tray->Head.Keyword));
    row.nTrayId = tray->Head.Value;
    const DMode_TrayInfo& info = row.TrayInfo;
    SetText(view, rows, 0, TextOf(tray->Text, sizeof tray->Text / sizeof(WCHAR)));
    SetText(view, rows, 1, MediaText(CFG_MTL_SIZES, info.nPaperSize));
    SetText(view, rows, 2, MediaText(CFG_MTL_ORIENTATIONS, info.nFeed));
    SetText(view, rows, 3, MediaText(CFG_MTL_TYPES, info.nMediaType));
    ++rows;
  }
  return rows;
}
