// The row writer and value lookups the settings summary's group drivers
// share: appending rows one after another, setting their value columns,
// and finding the display texts of model and fixed option tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/device_config.h"
#include "platform/win_types.h"

// A UTF-16 field of a packed record (any alignment), read through a copy.
#define EASYSET_WIDE_FIELD(record, type, member)                                             \
  easyset_summary::WideAt(reinterpret_cast<const BYTE*>(&(record)) + offsetof(type, member), \
                          sizeof((record).member) / sizeof(WCHAR))

namespace easyset_summary {

// A fixed option: a keyword of the pages' option lists and its id.
struct Option {
  const char* key;
  int32_t id;
};

// Appends rows to the list from row 0 and sets the columns of the row
// appended last; a value for a row that was refused goes nowhere.
class RowWriter {
 public:
  explicit RowWriter(HWND list) : list_(list) {}
  // A row named by the show text of key, without a mark.
  void Row(const char* key, int indent);
  // A row with a check-box mark, ticked when checked is non-zero.
  void Box(const char* key, int indent, long long checked);
  // A row whose name is the text itself rather than a show-text key.
  void Named(const std::u16string& name, int indent);
  void Separator();
  // Value columns of the last row (1 the value, 2 the second value); an
  // empty text leaves the column empty.
  void Text(const std::u16string& text, int column = 1);
  // The show text of key.
  void Word(const char* key, int column = 1);
  void Number(long long value, int column = 1);
  // The model table's text for id.
  void Model(const void* table, int32_t id, int column = 1);
  // The fixed table's text for id.
  template <size_t N>
  void Fixed(const Option (&table)[N], int32_t id, int column = 1) {
    Text(FixedText(table, N, id), column);
  }
  static std::u16string FixedText(const Option* table, size_t count, int32_t id);

 private:
  HWND list_;
  int next_ = 0;
  int last_ = -1;
};

// The display text of the first row of a model table (rows of any of the
// configuration's shapes: head with the row size, text at 48) whose id is
// id; empty when there is none.
std::u16string ModelText(const void* table, int32_t id);
// The display text of the first row of the pages' option lists whose
// keyword is key (case ignored); else the show text of key; else empty.
std::u16string OptionText(const char* key);
// The show text of key.
std::u16string ShowText(const char* key);
// Decimal and fixed-point texts.
std::u16string Decimal(long long value);
std::u16string FixedPoint(long value, long divisor);
// UTF-16 text of at most chars units at an address of any alignment.
std::u16string WideAt(const void* field, size_t chars);
// ANSI text of at most bytes bytes, converted from the system code page.
std::u16string AnsiAt(const void* field, size_t bytes);
// The same for a text the model may have written (a font face name of its
// substitution table): converted from the model's code page when its bytes
// are text of that code page, else from the system's.
std::u16string ModelAnsiAt(const void* field, size_t bytes);
// The configuration, or an all-zero one (every switch off) without one.
const Cfg_DeviceConfig& Config();

}  // namespace easyset_summary
