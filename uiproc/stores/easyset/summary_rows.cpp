/*
 * Puts rows into the summary's report list and finds the texts that go in them. RowWriter keeps
 * the index for the next row and that of the last one, so a driver appends a row first and then
 * fills its value columns. A refused row leaves no target, and its values are dropped. Model and
 * built-in tables are read by copying, since their rows may lie at any alignment. An id that its
 * table does not hold gives an empty text, which leaves the column empty.
 */
#include "uiproc/stores/easyset/summary_rows.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/easyset/summary_list.h"
#include "uiproc/stores/easyset/summary_texts.h"

namespace easyset_summary {

namespace {

constexpr size_t kTextOffset = sizeof(Cfg_OptionRow);
// Longest display text of a model row (the perfect-binding cover size's).
constexpr size_t kModelTextChars = 72;

bool SameKeyword(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
    if (!x) return true;
  }
}

// Works on a copy because a row may be unaligned, and ends the keyword in that copy so that
// SameKeyword cannot run past one filling its whole field.
Cfg_OptionRow HeadAt(const BYTE* row) {
  Cfg_OptionRow head;
  std::memcpy(&head, row, sizeof head);
  head.Keyword[CFG_KEYWORD_SIZE - 1] = 0;
  return head;
}

}  // namespace

std::u16string WideAt(const void* field, size_t chars) {
  std::u16string text;
  const auto* bytes = static_cast<const BYTE*>(field);
  for (size_t i = 0; field && i < chars; ++i) {
    char16_t c = 0;
    std::memcpy(&c, bytes + i * sizeof c, sizeof c);
    if (!c) break;
    text += c;
  }
  return text;
}

namespace {

// The 8-bit text of a field: its bytes up to the first NUL.
std::string NarrowAt(const void* field, size_t bytes) {
  std::string narrow;
  const auto* p = static_cast<const char*>(field);
  for (size_t i = 0; field && i < bytes && p[i]; ++i) narrow += p[i];
  return narrow;
}

// narrow in code page codePage; empty when it cannot be converted (with
// MB_ERR_INVALID_CHARS in flags: when a byte is no text of that code page).
std::u16string Widened(const std::string& narrow, UINT codePage, DWORD flags) {
  if (narrow.empty()) return {};
  // One UTF-16 unit per byte is enough room; the extra unit takes the terminator, which the length
  // of -1 makes the call convert too.
  std::u16string wide(narrow.size() + 1, u'\0');
  const int n = MultiByteToWideChar(codePage, flags, narrow.c_str(), -1, wide.data(),
                                    static_cast<int>(wide.size()));
  if (n <= 0) return {};
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  return wide;
}

}  // namespace

std::u16string AnsiAt(const void* field, size_t bytes) {
  return Widened(NarrowAt(field, bytes), CP_ACP, 0);
}

std::u16string ModelAnsiAt(const void* field, size_t bytes) {
  const std::string narrow = NarrowAt(field, bytes);
  const UINT model = Ui_GetModelCodePage();
  if (model != CP_ACP) {
    // The strict flag makes bytes foreign to the model's code page fail here, so that the system
    // code page gets its turn.
    std::u16string wide = Widened(narrow, model, MB_ERR_INVALID_CHARS);
    if (!wide.empty()) return wide;
  }
  return Widened(narrow, CP_ACP, 0);
}

std::u16string Decimal(long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  return std::u16string(text, text + std::strlen(text));
}

std::u16string FixedPoint(long value, long divisor) {
  WCHAR text[40] = {};
  Ui_FormatFixedPoint(value, divisor, text, 40);
  return text;
}

std::u16string ShowText(const char* key) {
  WCHAR text[EASYSET_SHOW_TEXT_CHARS] = {};
  EasySet_LookupShowText(key, text, EASYSET_SHOW_TEXT_CHARS);
  return text;
}

const Cfg_DeviceConfig& Config() {
  // Built once and kept until exit, so the fallback can be returned by reference.
  static const auto kNone = std::make_unique<Cfg_DeviceConfig>();
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : *kNone;
}

std::u16string ModelText(const void* table, int32_t id) {
  const auto* row = static_cast<const BYTE*>(table);
  if (!row) return {};
  for (;;) {
    const Cfg_OptionRow head = HeadAt(row);
    // The row with an empty keyword ends the table. A row too short for one character of text ends
    // it too, which also keeps a size of 0 from looping forever.
    if (!head.Keyword[0] || head.RowSize < kTextOffset + sizeof(WCHAR)) return {};
    if (head.Value == id) {
      // A row of 144 bytes has (144 - 48) / 2 = 48 units of text; longer rows are read up to 72
      // units.
      const size_t room = (head.RowSize - kTextOffset) / sizeof(WCHAR);
      return WideAt(row + kTextOffset, room < kModelTextChars ? room : kModelTextChars);
    }
    row += head.RowSize;
  }
}

std::u16string OptionText(const char* key) {
  if (!key || !key[0]) return {};
  size_t count = 0;
  const Cfg_BuiltinList* lists = Cfg_GetBuiltinLists(&count);
  for (size_t i = 0; lists && i < count; ++i) {
    const Cfg_BuiltinList& list = lists[i];
    const size_t room = Cfg_OptionRowTextChars(list.RowSize);
    if (!list.Rows || room == 0) continue;
    for (uint32_t r = 0; r < list.Capacity; ++r) {
      const BYTE* row = list.Rows + static_cast<size_t>(r) * list.RowSize;
      const Cfg_OptionRow head = HeadAt(row);
      if (!head.Keyword[0]) break;
      if (!SameKeyword(head.Keyword, key)) continue;
      std::u16string text = WideAt(row + kTextOffset, room);
      // A match without text does not end the search: a later row with the same keyword may have
      // one, and the show text is tried last.
      if (!text.empty()) return text;
    }
  }
  return ShowText(key);
}

std::u16string RowWriter::FixedText(const Option* table, size_t count, int32_t id) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].id == id) return OptionText(table[i].key);
  return {};
}

void RowWriter::Row(const char* key, int indent) {
  last_ = EasySet_InsertShowRow(list_, key, indent, FALSE, FALSE, next_);
  // A refused row does not use up its index, so the next one is tried at the same place.
  if (last_ >= 0) ++next_;
}

void RowWriter::Box(const char* key, int indent, long long checked) {
  last_ = EasySet_InsertShowRow(list_, key, indent, TRUE, checked ? TRUE : FALSE, next_);
  if (last_ >= 0) ++next_;
}

void RowWriter::Named(const std::u16string& name, int indent) {
  last_ = EasySet_InsertShowRow(list_, "", indent, FALSE, FALSE, next_);
  if (last_ < 0) return;
  ++next_;
  Text(name, 0);
}

void RowWriter::Separator() {
  last_ = EasySet_InsertSeparatorRow(list_, next_);
  if (last_ >= 0) ++next_;
}

void RowWriter::Text(const std::u16string& text, int column) {
  if (last_ < 0 || text.empty()) return;
  // Copied because pszText is not const, and cut to leave room for a terminator within
  // EASYSET_SHOW_TEXT_CHARS. The message is sent, not posted, so the copy lives long enough.
  std::u16string shown = text.substr(0, EASYSET_SHOW_TEXT_CHARS - 1);
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = shown.data();
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(last_),
               reinterpret_cast<LPARAM>(&item));
}

void RowWriter::Word(const char* key, int column) {
  Text(ShowText(key), column);
}

void RowWriter::Number(long long value, int column) {
  Text(Decimal(value), column);
}

void RowWriter::Model(const void* table, int32_t id, int column) {
  Text(ModelText(table, id), column);
}

}  // namespace easyset_summary
