/*
 * Expands a format in one left-to-right pass, building the whole result before cutting it to the
 * buffer. Number renders the integers, while text arguments are appended as they are, so a %
 * inside them is never interpreted. An argument is used up only by a conversion of its kind.
 */
#include "common/safe_format.h"

#include <string>

namespace {

std::u16string Number(long long value, int base, bool upper, bool isUnsigned) {
  const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  unsigned long long magnitude;
  bool negative = false;
  if (isUnsigned) {
    // Unsigned conversions show the low 32 bits, so -1 prints as 4294967295 or ffffffff.
    magnitude = static_cast<unsigned long long>(value) & 0xFFFFFFFFull;
  } else if (value < 0) {
    negative = true;
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive has no
    // signed form.
    magnitude = 0ull - static_cast<unsigned long long>(value);
  } else {
    magnitude = static_cast<unsigned long long>(value);
  }
  std::u16string text;
  do {
    text.insert(text.begin(), digits[magnitude % static_cast<unsigned>(base)]);
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude);
  if (negative) text.insert(text.begin(), u'-');
  return text;
}

}  // namespace

int Ui_SafeFormat(LPWSTR destination, int chars, LPCWSTR format,
                  std::initializer_list<Ui_FormatArg> args) {
  if (!destination || chars <= 0) return 0;
  std::u16string out;
  auto next = args.begin();
  for (const char16_t* p = format ? format : u""; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    const char16_t c = p[1];
    if (c == u'%') {
      out += u'%';
      ++p;
      continue;
    }
    const bool integer = c == u'd' || c == u'u' || c == u'x' || c == u'X';
    const bool text = c == u's';
    if ((integer || text) && next != args.end() &&
        next->kind == (integer ? Ui_FormatArg::Integer : Ui_FormatArg::Text)) {
      if (integer)
        out += Number(next->integer, c == u'd' || c == u'u' ? 10 : 16, c == u'X', c != u'd');
      else if (next->text)
        out += next->text;
      ++next;
      ++p;
      continue;
    }
    // Only the % goes out here; the loop then copies the next character as ordinary text.
    out += u'%';
  }
  const size_t n = out.size() < static_cast<size_t>(chars - 1) ? out.size() : chars - 1;
  out.copy(destination, n);
  destination[n] = 0;
  return static_cast<int>(n);
}
