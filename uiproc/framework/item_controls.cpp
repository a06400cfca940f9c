// The shared quality and copy-protect item controls.
#include "uiproc/framework/item_controls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/crypt/wiped_buffer.h"
#include "common/devinfo_sections.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_locale.h"
#include "platform/win_user.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr size_t kRowTextChars = 48;

// A row of an option list read by copying (rows of 146 bytes lie at odd
// addresses): its value, constraint mark, icon, text and flag bytes.
struct RowView {
  bool valid = false;
  int32_t value = 0;
  bool marked = false;
  WORD icon = 0;
  std::u16string text;
  BYTE registered = 0;
  BYTE second = 0;
};

RowView ReadRow(const BYTE* row, uint32_t rowSize) {
  RowView view;
  if (!row) return view;
  Cfg_OptionRow head;
  std::memcpy(&head, row, sizeof head);
  view.valid = head.Keyword[0] != 0;
  view.value = head.Value;
  view.marked = head.IconFlag != 0;
  view.icon = head.IconId;
  WCHAR text[kRowTextChars] = {};
  if (rowSize >= sizeof(Cfg_OptionRow) + sizeof text)
    std::memcpy(text, row + sizeof(Cfg_OptionRow), sizeof text);
  text[kRowTextChars - 1] = 0;
  view.text = text;
  if (rowSize > UI_ROW_SECOND_FLAG) {
    view.registered = row[UI_ROW_REGISTERED_FLAG];
    view.second = row[UI_ROW_SECOND_FLAG];
  }
  return view;
}

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The rows of a built-in list, one pointer a row, until the empty keyword.
std::vector<const BYTE*> ListRows(LPCSTR name, uint32_t* rowSize) {
  std::vector<const BYTE*> rows;
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
  *rowSize = list ? list->RowSize : 0;
  if (!list || !list->Rows) return rows;
  size_t n = Cfg_CountOptionRows(list->Rows, list->RowSize, list->Capacity);
  for (size_t i = 0; i < n; ++i) rows.push_back(list->Rows + i * list->RowSize);
  return rows;
}

// Resets the combo and inserts the list's rows in order with their texts.
void FillFromList(HWND dialog, int id, LPCSTR name) {
  Ui_ComboResetContent(dialog, id);
  uint32_t rowSize = 0;
  int index = 0;
  for (const BYTE* row : ListRows(name, &rowSize)) {
    RowView view = ReadRow(row, rowSize);
    LRESULT at = Ui_ComboInsertString(dialog, id, index, view.text.c_str());
    if (at < 0) continue;
    Ui_ComboSetItemData(dialog, id, static_cast<int>(at), reinterpret_cast<LPARAM>(row));
    ++index;
  }
}

uint32_t RowSizeOf(LPCSTR name) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
  return list ? list->RowSize : 0;
}

// The row of a combo item, null for none.
const BYTE* ItemRow(HWND dialog, int id, int index) {
  if (index < 0) return nullptr;
  LRESULT data = Ui_ComboGetItemData(dialog, id, index);
  return data == CB_ERR ? nullptr : reinterpret_cast<const BYTE*>(data);
}

// Selects the first item whose row satisfies match, none when no item does.
template <typename Match>
void SelectWhere(HWND dialog, int id, uint32_t rowSize, Match match) {
  int count = static_cast<int>(Ui_ComboGetCount(dialog, id));
  for (int i = 0; i < count; ++i) {
    const BYTE* row = ItemRow(dialog, id, i);
    if (row && match(ReadRow(row, rowSize))) {
      Ui_ComboSetCurSel(dialog, id, i);
      return;
    }
  }
  Ui_ComboSetCurSel(dialog, id, -1);
}

// The chosen item's row; false when nothing is chosen.
bool ChosenRow(HWND dialog, int id, uint32_t rowSize, RowView* view) {
  int selection = static_cast<int>(Ui_ComboGetCurSel(dialog, id));
  const BYTE* row = ItemRow(dialog, id, selection);
  if (!row) return false;
  *view = ReadRow(row, rowSize);
  return true;
}

bool Has(HWND dialog, int id) {
  return GetDlgItem(dialog, id) != nullptr;
}

// Stamp strings and background patterns: marked rows only with a text.
void FillFlaggedList(HWND dialog, int id, LPCSTR name) {
  Ui_ComboResetContent(dialog, id);
  uint32_t rowSize = 0;
  int index = 0;
  for (const BYTE* row : ListRows(name, &rowSize)) {
    RowView view = ReadRow(row, rowSize);
    std::u16string shown;
    if (view.registered && view.second) {
      if (view.text.empty()) continue;
      shown = u"*" + view.text;
    } else {
      shown = view.text.substr(0, UI_STAMP_TEXT_CHARS);
    }
    LRESULT at = Ui_ComboInsertString(dialog, id, index, shown.c_str());
    if (at < 0) continue;
    Ui_ComboSetItemData(dialog, id, static_cast<int>(at), reinterpret_cast<LPARAM>(row));
    ++index;
  }
}

const Cfg_ResolutionRow* Resolutions() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->Resolution : nullptr;
}

// The text of the row an owner-drawn item shows, empty without a row.
RowView ItemView(const DRAWITEMSTRUCT* item) {
  const BYTE* row = reinterpret_cast<const BYTE*>(item->itemData);
  // Every list these controls show starts with a 144-byte row shape.
  return ReadRow(row, sizeof(Cfg_TextRow));
}

// The item has the focus state and its control the keyboard focus.
bool HasKeyboardFocus(const DRAWITEMSTRUCT* item) {
  return (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
}

// What an item control is and how its value is kept.
enum class Kind {
  Check,        // a check box of a flag byte
  Resolution,   // the configuration's resolution rows
  List,         // a built-in list's rows, the value one byte
  Stamp,        // the stamp strings: fixed and registered rows
  BackPattern,  // the background patterns: only registered rows store
};

struct ItemControlRow {
  Ui_ItemControl item;
  int controlId;  // 0: the caller's
  Kind kind;
  LPCSTR list;
  BYTE OEMDEV::*field;
  UINT itemHeight;  // 0: the control's own
};

constexpr ItemControlRow kItems[] = {
    {UI_ITEM_RESOLUTION, UI_RESOLUTION_COMBO, Kind::Resolution, nullptr, &OEMDEV::byResolution, 0},
    {UI_ITEM_TONER_SAVE, UI_TONER_SAVE_CHECK, Kind::Check, nullptr, &OEMDEV::bTonerSave, 0},
    {UI_ITEM_COMPRESSION, UI_COMPRESSION_COMBO, Kind::List, UI_COMPRESSION_LIST,
     &OEMDEV::nCompressMode, 0},
    {UI_ITEM_COLOR_PATTERN, UI_COLOR_PATTERN_COMBO, Kind::List, UI_COLOR_PATTERN_LIST,
     &OEMDEV::nColorPattern, 0},
    {UI_ITEM_PRINT_BLACK_CHECK, UI_PRINT_BLACK_CHECK, Kind::Check, nullptr, &OEMDEV::bPrintBlack,
     0},
    {UI_ITEM_PRINT_BLACK, UI_PRINT_BLACK_COMBO, Kind::List, UI_PRINT_BLACK_LIST,
     &OEMDEV::nPrintBlack, 0},
    {UI_ITEM_STAMP_STRING, UI_STAMP_STRING_COMBO, Kind::Stamp, UI_STAMP_STRING_LIST, nullptr, 0},
    {UI_ITEM_BACK_PATTERN, UI_BACK_PATTERN_COMBO, Kind::BackPattern, UI_BACK_PATTERN_LIST,
     &OEMDEV::nBackPattern, 0},
    {UI_ITEM_COPY_GUARD, 0, Kind::List, UI_COPY_GUARD_LIST, &OEMDEV::nCSE_CopyProtectOp,
     UI_COPY_GUARD_ITEM_HEIGHT},
};

const ItemControlRow* RowOf(Ui_ItemControl item) {
  for (const ItemControlRow& row : kItems)
    if (row.item == item) return &row;
  return nullptr;
}

int ControlOf(const ItemControlRow& row, int controlId) {
  return row.controlId ? row.controlId : controlId;
}

bool FlaggedList(const ItemControlRow& row) {
  return row.kind == Kind::Stamp || row.kind == Kind::BackPattern;
}

void FillResolutions(HWND dialog, int id) {
  Ui_ComboResetContent(dialog, id);
  const Cfg_ResolutionRow* rows = Resolutions();
  for (int i = 0; rows && rows[i].Head.Keyword[0]; ++i) {
    LRESULT at = Ui_ComboInsertString(dialog, id, i, rows[i].Text);
    if (at >= 0)
      Ui_ComboSetItemData(dialog, id, static_cast<int>(at), reinterpret_cast<LPARAM>(&rows[i]));
  }
}

// The chosen resolution with the resolutions of the first row of its
// value (a value may be listed twice).
int ReadResolution(HWND dialog, int id, OEMDEV* s) {
  int selection = static_cast<int>(Ui_ComboGetCurSel(dialog, id));
  const auto* chosen = reinterpret_cast<const Cfg_ResolutionRow*>(ItemRow(dialog, id, selection));
  if (!chosen) return 0;
  const int32_t value = chosen->Head.Value;
  s->byResolution = static_cast<BYTE>(value);
  for (const Cfg_ResolutionRow* row = Resolutions(); row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != value) continue;
    s->nResoH = static_cast<SHORT>(row->Horizontal);
    s->nResoV = static_cast<SHORT>(row->Vertical);
    s->nBitsPixel = static_cast<SHORT>(row->BitsPerPixel);
    break;
  }
  return 1;
}

}  // namespace

void Combo_Fill(HWND dialog, Ui_ItemControl item, int controlId) {
  const ItemControlRow* row = RowOf(item);
  if (!row) return;
  const int id = ControlOf(*row, controlId);
  // The flagged lists and the copy-guard combo fill their control whether
  // the dialog has it or not.
  if (row->controlId && !FlaggedList(*row) && !Has(dialog, id)) return;
  switch (row->kind) {
    case Kind::Check:
      return;
    case Kind::Resolution:
      FillResolutions(dialog, id);
      return;
    case Kind::List:
      FillFromList(dialog, id, row->list);
      break;
    case Kind::Stamp:
    case Kind::BackPattern:
      FillFlaggedList(dialog, id, row->list);
      break;
  }
  if (row->itemHeight) {
    int count = static_cast<int>(Ui_ComboGetCount(dialog, id));
    for (int i = 0; i < count; ++i)
      SendDlgItemMessageW(dialog, id, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), row->itemHeight);
  }
}

void Combo_Select(HWND dialog, const void* context, Ui_ItemControl item, int controlId) {
  const ItemControlRow* row = RowOf(item);
  OEMDEV* s = Settings(context);
  if (!row || !s) return;
  const int id = ControlOf(*row, controlId);
  if (row->controlId && !FlaggedList(*row) && !Has(dialog, id)) return;
  switch (row->kind) {
    case Kind::Check:
      Ui_ButtonSetCheck(dialog, id, s->*row->field ? BST_CHECKED : BST_UNCHECKED);
      return;
    case Kind::Resolution:
      SelectWhere(dialog, id, sizeof(Cfg_ResolutionRow),
                  [&](const RowView& r) { return r.value == s->*row->field; });
      return;
    case Kind::List:
      SelectWhere(dialog, id, RowSizeOf(row->list),
                  [&](const RowView& r) { return r.value == s->*row->field; });
      return;
    case Kind::Stamp: {
      const bool recorded = s->nStampType != 0;
      const int32_t wanted = recorded ? s->nRecordStamp : s->nFixedStamp;
      SelectWhere(dialog, id, RowSizeOf(row->list), [&](const RowView& r) {
        return (r.registered != 0) == recorded && r.value == wanted;
      });
      return;
    }
    case Kind::BackPattern:
      SelectWhere(dialog, id, RowSizeOf(row->list),
                  [&](const RowView& r) { return r.registered && r.value == s->*row->field; });
      return;
  }
}

int Combo_Read(HWND dialog, const void* context, Ui_ItemControl item, int controlId) {
  const ItemControlRow* row = RowOf(item);
  if (!row) return 1;
  OEMDEV* s = Settings(context);
  const int id = ControlOf(*row, controlId);
  // The flagged lists read their control whether the dialog has it or not
  // and answer 0 when nothing is there to read.
  if (FlaggedList(*row)) {
    RowView view;
    if (!s || !ChosenRow(dialog, id, RowSizeOf(row->list), &view)) return 0;
    if (row->kind == Kind::BackPattern) {
      if (view.registered) s->*row->field = static_cast<BYTE>(view.value);
    } else if (view.registered) {
      s->nRecordStamp = static_cast<BYTE>(view.value);
      s->nStampType = 1;
    } else {
      s->nFixedStamp = static_cast<BYTE>(view.value);
      s->nStampType = 0;
    }
    return 1;
  }
  if (!s || !Has(dialog, id)) return 1;
  switch (row->kind) {
    case Kind::Check:
      s->*row->field = Ui_ButtonGetCheck(dialog, id) == BST_CHECKED ? 1 : 0;
      return 1;
    case Kind::Resolution:
      return ReadResolution(dialog, id, s);
    default: {
      RowView view;
      if (!ChosenRow(dialog, id, RowSizeOf(row->list), &view)) return 0;
      s->*row->field = static_cast<BYTE>(view.value);
      return 1;
    }
  }
}

// ---- owner-draw ----

void Combo_DrawIconItem(HWND, const DRAWITEMSTRUCT* item) {
  if (!item) return;
  if (item->itemID != static_cast<UINT>(-1) &&
      ((item->itemAction & ODA_DRAWENTIRE) || (item->itemState & ODS_SELECTED))) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData) {
      RowView view = ItemView(item);
      Ui_DrawIconTextItem(item, view.marked ? view.icon : 0, view.text.c_str());
    }
  }
  if ((item->itemAction & ODA_FOCUS) || HasKeyboardFocus(item)) Ui_DrawItemFocus(item, 0);
}

int Combo_CopyGuardCell(int32_t value, BOOL marked) {
  if (value < 1 || value > 4) return 0;
  return value - 1 + (marked ? 4 : 0);
}

void Combo_DrawCopyGuardItem(HWND, const DRAWITEMSTRUCT* item) {
  if (!item) return;
  if (item->itemID != static_cast<UINT>(-1) &&
      ((item->itemAction & ODA_DRAWENTIRE) || (item->itemState & ODS_SELECTED))) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData) {
      RowView view = ItemView(item);
      Ui_DrawBitmapItem32(item, UI_COPY_GUARD_IMAGE, UI_COPY_GUARD_MASK,
                          Combo_CopyGuardCell(view.value, view.marked), view.text.c_str());
    }
  }
  if (item->itemAction == ODA_FOCUS || HasKeyboardFocus(item)) Ui_DrawItemFocus(item, 0);
}

// ---- password text ----

void UiKit_DecryptPasswordToWide(HANDLE printer, const BYTE* stored, DWORD storedLength,
                                 DWORD fieldSize, LPWSTR destination) {
  if (!stored || !destination || fieldSize == 0) return;
  Crypt_WipedBuffer<BYTE> clear(stored, fieldSize, fieldSize);
  Crypt_WipedBuffer<WCHAR> wide(fieldSize);
  DWORD length =
      Crypt_DecryptSecret(printer, clear.data(), std::min(storedLength, fieldSize), fieldSize);
  length = std::min<DWORD>(length, fieldSize);
  size_t textBytes = strnlen(reinterpret_cast<const char*>(clear.data()), length);
  if (textBytes)
    MultiByteToWideChar(1252, 0, reinterpret_cast<LPCSTR>(clear.data()),
                        static_cast<int>(textBytes), wide.data(), static_cast<int>(fieldSize));
  // The field's last character stays the end of the text.
  wide[fieldSize - 1] = 0;
  std::memcpy(destination, wide.data(), fieldSize * sizeof(WCHAR));
}
