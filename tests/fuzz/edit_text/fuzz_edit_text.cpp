// The pages' readers of typed texts on any text: a field's value in its
// unit and its range check, a rule number, the cuts to a length in ANSI or
// UTF-8 bytes, the split at a comma and the short file-name check, and the
// code page 1252 text made UTF-8.
//
// The input: a byte with the bound unit (low half) and the field's unit
// (high half), the lower and upper bound (32 bits each), the byte length of
// the cuts, then the text as UTF-16 characters (cut at the first NUL); the
// same bytes are the code page 1252 text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/text_utils.h"

namespace {

constexpr WCHAR kGuard = 0xA5A5;

bool IsPrefix(const WCHAR* part, const WCHAR* whole) {
  for (; *part; ++part, ++whole)
    if (*part != *whole) return false;
  return true;
}

// A value read in a unit whose text shows it whole must read back the same.
void ReadsBack(int unit, const WCHAR* text) {
  const LONG value = Unit_ParseEditValue(unit, text);
  WCHAR shown[32];
  if (!Unit_FormatEditValue(value, 32, unit, unit, shown)) __builtin_trap();
  if (Unit_ParseEditValue(unit, shown) != value) __builtin_trap();
}

template <typename Count, typename Cut>
void CutsTo(const std::vector<WCHAR>& text, int n, Count count, Cut cut) {
  std::vector<WCHAR> copy(text);
  cut(copy.data(), n);
  if (!IsPrefix(copy.data(), text.data())) __builtin_trap();
  if (std::char_traits<char16_t>::length(copy.data()) <= 1024 &&
      count(copy.data()) > (n < 0 ? 0 : n))
    __builtin_trap();
}

void SplitsAtComma(const WCHAR* text, int firstRoom, int secondRoom) {
  std::vector<WCHAR> first(firstRoom + 1, kGuard), second(secondRoom + 1, kGuard);
  Ui_SplitAtComma(text, first.data(), firstRoom, second.data(), secondRoom);
  if (first[firstRoom] != kGuard || second[secondRoom] != kGuard) __builtin_trap();
  if (!IsPrefix(first.data(), text)) __builtin_trap();
  if (second[0]) {
    const WCHAR* comma = text;
    while (*comma != u',') ++comma;
    if (!IsPrefix(second.data(), comma + 1)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::Input input(data, size);
  const BYTE units = input.Byte();
  const int boundUnit = units % 16 % 6, editUnit = units / 16 % 6;
  const LONG minimum = static_cast<LONG>(input.Dword());
  const LONG maximum = static_cast<LONG>(input.Dword());
  const int cut = static_cast<int8_t>(input.Byte());
  const std::vector<uint8_t> bytes = input.Rest();
  std::vector<WCHAR> text(bytes.size() / 2 + 1, 0);
  if (bytes.size() >= 2) std::memcpy(text.data(), bytes.data(), bytes.size() / 2 * 2);

  for (int unit : {0, int{UI_UNIT_MM}, int{UI_UNIT_TENTH_MM}, 5}) ReadsBack(unit, text.data());
  for (int unit = 0; unit <= 5; ++unit) Unit_ParseEditValue(unit, text.data());
  Unit_CheckRange(minimum, text.data(), boundUnit, editUnit, maximum);
  for (int kind = 0; kind <= 2; ++kind) {
    LONG value = minimum;
    Unit_ConvertBound(editUnit, kind, &value, boundUnit);
  }
  UiKit_ParseRuleNumber(text.data());

  CutsTo(text, cut, UiKit_CountAnsiBytes, UiKit_TruncateToAnsiBytes);
  CutsTo(text, cut, UiKit_CountUtf8Bytes, UiKit_TruncateToUtf8Bytes);
  for (int room : {1, 4, 64}) SplitsAtComma(text.data(), room, 65 - room);

  if (Ui_IsValid83FileName(text.data())) {
    int points = 0;
    for (const WCHAR* c = text.data(); *c; ++c) {
      if (*c == u'.') ++points;
      if (std::char_traits<char16_t>::find(u"\"*+,/:;<=>?[\\]|", 15, *c)) __builtin_trap();
    }
    if (points != 1) __builtin_trap();
  }

  // The whole conversion, and cut ones that must be its beginnings.
  if (bytes.empty()) return 0;
  const int length = static_cast<int>(bytes.size());
  std::vector<CHAR> whole(4 * bytes.size() + 1, 0);
  const auto* source = reinterpret_cast<const CHAR*>(bytes.data());
  if (!Ui_Cp1252ToUtf8(source, length, whole.data(), static_cast<int>(whole.size())))
    __builtin_trap();
  for (int room : {1, 2, 5, 16}) {
    std::vector<CHAR> part(room + 1, 0);
    part[room] = 'x';
    if (!Ui_Cp1252ToUtf8(source, length, part.data(), room)) __builtin_trap();
    if (part[room] != 'x') __builtin_trap();
    if (std::strncmp(part.data(), whole.data(), std::strlen(part.data())) != 0) __builtin_trap();
  }
  return 0;
}
