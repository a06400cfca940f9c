// The shared quality and copy-protect item controls.
#include "uiproc/framework/item_controls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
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

// The three list-backed settings of one byte each.
void SelectByte(HWND dialog, int id, LPCSTR list, BYTE value) {
  if (!Has(dialog, id)) return;
  SelectWhere(dialog, id, RowSizeOf(list), [&](const RowView& r) { return r.value == value; });
}

int ReadByte(HWND dialog, int id, LPCSTR list, BYTE* field) {
  if (!Has(dialog, id)) return 1;
  RowView view;
  if (!ChosenRow(dialog, id, RowSizeOf(list), &view)) return 0;
  *field = static_cast<BYTE>(view.value);
  return 1;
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

}  // namespace

// ---- resolution ----

void Combo_FillResolutions(HWND dialog, const void*) {
  if (!Has(dialog, UI_RESOLUTION_COMBO)) return;
  Ui_ComboResetContent(dialog, UI_RESOLUTION_COMBO);
  const Cfg_ResolutionRow* rows = Resolutions();
  for (int i = 0; rows && rows[i].Head.Keyword[0]; ++i) {
    LRESULT at = Ui_ComboInsertString(dialog, UI_RESOLUTION_COMBO, i, rows[i].Text);
    if (at >= 0)
      Ui_ComboSetItemData(dialog, UI_RESOLUTION_COMBO, static_cast<int>(at),
                          reinterpret_cast<LPARAM>(&rows[i]));
  }
}

void Combo_SelectResolution(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(dialog, UI_RESOLUTION_COMBO)) return;
  SelectWhere(dialog, UI_RESOLUTION_COMBO, sizeof(Cfg_ResolutionRow),
              [&](const RowView& r) { return r.value == s->byResolution; });
}

int Combo_ReadResolution(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!Has(dialog, UI_RESOLUTION_COMBO) || !s) return 1;
  int selection = static_cast<int>(Ui_ComboGetCurSel(dialog, UI_RESOLUTION_COMBO));
  const auto* chosen =
      reinterpret_cast<const Cfg_ResolutionRow*>(ItemRow(dialog, UI_RESOLUTION_COMBO, selection));
  if (!chosen) return 0;
  const int32_t value = chosen->Head.Value;
  s->byResolution = static_cast<BYTE>(value);
  // A value listed twice takes the resolutions of its first row.
  for (const Cfg_ResolutionRow* row = Resolutions(); row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != value) continue;
    s->nResoH = static_cast<SHORT>(row->Horizontal);
    s->nResoV = static_cast<SHORT>(row->Vertical);
    s->nBitsPixel = static_cast<SHORT>(row->BitsPerPixel);
    break;
  }
  return 1;
}

// ---- check boxes ----

void Combo_SetTonerSave(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(dialog, UI_TONER_SAVE_CHECK)) return;
  Ui_ButtonSetCheck(dialog, UI_TONER_SAVE_CHECK, s->bTonerSave ? BST_CHECKED : BST_UNCHECKED);
}

int Combo_ReadTonerSave(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(dialog, UI_TONER_SAVE_CHECK)) return 1;
  s->bTonerSave = Ui_ButtonGetCheck(dialog, UI_TONER_SAVE_CHECK) == BST_CHECKED ? 1 : 0;
  return 1;
}

void Combo_SetPrintBlack(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(dialog, UI_PRINT_BLACK_CHECK)) return;
  Ui_ButtonSetCheck(dialog, UI_PRINT_BLACK_CHECK, s->bPrintBlack ? BST_CHECKED : BST_UNCHECKED);
}

int Combo_ReadPrintBlackCheck(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(dialog, UI_PRINT_BLACK_CHECK)) return 1;
  s->bPrintBlack = Ui_ButtonGetCheck(dialog, UI_PRINT_BLACK_CHECK) == BST_CHECKED ? 1 : 0;
  return 1;
}

// ---- list-backed combos ----

void Combo_FillCompressModes(HWND dialog, const void*) {
  if (Has(dialog, UI_COMPRESSION_COMBO))
    FillFromList(dialog, UI_COMPRESSION_COMBO, UI_COMPRESSION_LIST);
}

void Combo_SelectCompressMode(HWND dialog, const void* context) {
  if (OEMDEV* s = Settings(context))
    SelectByte(dialog, UI_COMPRESSION_COMBO, UI_COMPRESSION_LIST, s->nCompressMode);
}

int Combo_ReadCompressMode(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  return s ? ReadByte(dialog, UI_COMPRESSION_COMBO, UI_COMPRESSION_LIST, &s->nCompressMode) : 1;
}

void Combo_FillColorPatterns(HWND dialog, const void*) {
  if (Has(dialog, UI_COLOR_PATTERN_COMBO))
    FillFromList(dialog, UI_COLOR_PATTERN_COMBO, UI_COLOR_PATTERN_LIST);
}

void Combo_SelectColorPattern(HWND dialog, const void* context) {
  if (OEMDEV* s = Settings(context))
    SelectByte(dialog, UI_COLOR_PATTERN_COMBO, UI_COLOR_PATTERN_LIST, s->nColorPattern);
}

int Combo_ReadColorPattern(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  return s ? ReadByte(dialog, UI_COLOR_PATTERN_COMBO, UI_COLOR_PATTERN_LIST, &s->nColorPattern) : 1;
}

void Combo_FillPrintBlack(HWND dialog, const void*) {
  if (Has(dialog, UI_PRINT_BLACK_COMBO))
    FillFromList(dialog, UI_PRINT_BLACK_COMBO, UI_PRINT_BLACK_LIST);
}

void Combo_SelectPrintBlack(HWND dialog, const void* context) {
  if (OEMDEV* s = Settings(context))
    SelectByte(dialog, UI_PRINT_BLACK_COMBO, UI_PRINT_BLACK_LIST, s->nPrintBlack);
}

int Combo_ReadPrintBlack(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  return s ? ReadByte(dialog, UI_PRINT_BLACK_COMBO, UI_PRINT_BLACK_LIST, &s->nPrintBlack) : 1;
}

// ---- copy protection ----

void Combo_FillStampStrings(HWND dialog, const void*) {
  FillFlaggedList(dialog, UI_STAMP_STRING_COMBO, UI_STAMP_STRING_LIST);
}

void Combo_SelectStampString(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  const bool recorded = s->nStampType != 0;
  const int32_t wanted = recorded ? s->nRecordStamp : s->nFixedStamp;
  SelectWhere(
      dialog, UI_STAMP_STRING_COMBO, RowSizeOf(UI_STAMP_STRING_LIST),
      [&](const RowView& r) { return (r.registered != 0) == recorded && r.value == wanted; });
}

int Combo_ReadStampString(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  RowView view;
  if (!s || !ChosenRow(dialog, UI_STAMP_STRING_COMBO, RowSizeOf(UI_STAMP_STRING_LIST), &view))
    return 0;
  if (view.registered) {
    s->nRecordStamp = static_cast<BYTE>(view.value);
    s->nStampType = 1;
  } else {
    s->nFixedStamp = static_cast<BYTE>(view.value);
    s->nStampType = 0;
  }
  return 1;
}

void Combo_FillBackPatterns(HWND dialog, const void*) {
  FillFlaggedList(dialog, UI_BACK_PATTERN_COMBO, UI_BACK_PATTERN_LIST);
}

void Combo_SelectBackPattern(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  SelectWhere(dialog, UI_BACK_PATTERN_COMBO, RowSizeOf(UI_BACK_PATTERN_LIST),
              [&](const RowView& r) { return r.registered && r.value == s->nBackPattern; });
}

int Combo_ReadBackPattern(HWND dialog, const void* context) {
  OEMDEV* s = Settings(context);
  RowView view;
  if (!s || !ChosenRow(dialog, UI_BACK_PATTERN_COMBO, RowSizeOf(UI_BACK_PATTERN_LIST), &view))
    return 0;
  if (view.registered) s->nBackPattern = static_cast<BYTE>(view.value);
  return 1;
}

void Combo_FillCopyGuardModes(HWND dialog, const void*, int controlId) {
  FillFromList(dialog, controlId, UI_COPY_GUARD_LIST);
  int count = static_cast<int>(Ui_ComboGetCount(dialog, controlId));
  for (int i = 0; i < count; ++i)
    SendDlgItemMessageW(dialog, controlId, CB_SETITEMHEIGHT, static_cast<WPARAM>(i),
                        UI_COPY_GUARD_ITEM_HEIGHT);
}

void Combo_SelectCopyGuardMode(HWND dialog, const void* context, int controlId) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  SelectWhere(dialog, controlId, RowSizeOf(UI_COPY_GUARD_LIST),
              [&](const RowView& r) { return r.value == s->nCSE_CopyProtectOp; });
}

int Combo_ReadCopyGuardMode(HWND dialog, const void* context, int controlId) {
  OEMDEV* s = Settings(context);
  return s ? ReadByte(dialog, controlId, UI_COPY_GUARD_LIST, &s->nCSE_CopyProtectOp) : 1;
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
  std::vector<BYTE> clear(fieldSize, 0);
  std::vector<WCHAR> wide(fieldSize, 0);
  std::memcpy(clear.data(), stored, fieldSize);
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
  Crypt_Wipe(clear.data(), clear.size());
  Crypt_Wipe(wide.data(), wide.size() * sizeof(WCHAR));
}
