/*
 * Turns scaled integers into dialog text and back, and converts lengths between tenths of a
 * millimetre and thousandths of an inch. The public formatters differ only in the scales they hand
 * to FormatScaled, and the parsers all run through Ui_ParseDecimal with a number of places.
 * Arithmetic that could leave 32 bits is done in 64 and then refused by the parsers or held at a
 * limit by the length conversions. No state is kept between calls.
 */
#include "common/decimal_text.h"

#include <cstdio>
#include <limits>

#include "platform/win_base.h"
#include "platform/win_user.h"

namespace {

// Writes "[-]whole.fraction" with the fraction padded to `digits` places.
BOOL FormatScaled(LONG value, int64_t wholeScale, int64_t fractionDivisor, int digits,
                  LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return FALSE;
  // In 64 bits the magnitude of the most negative value is representable.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  char text[48];
  // The sign is written apart because -5 / 10 is 0 and would lose it. With scale 10000, divisor 10
  // and three digits, 12345 gives whole 1 and fraction 2345 / 10 = 234, so "1.234": surplus digits
  // are dropped, not rounded. The padding keeps 1005 in thousandths as "1.005".
  int length = std::snprintf(text, sizeof text, "%s%lld.%0*lld", value < 0 ? "-" : "",
                             static_cast<long long>(magnitude / wholeScale), digits,
                             static_cast<long long>((magnitude % wholeScale) / fractionDivisor));
  if (length < 0) length = 0;
  int n = 0;
  // One place is kept for the NUL; a text that does not fit is cut and still terminated.
  for (; n < length && n + 1 < capacity; ++n) destination[n] = static_cast<WCHAR>(text[n]);
  destination[n] = 0;
  return n == length;
}

bool IsBlank(WCHAR c) {
  return c == u' ' || c == u'\t';
}

bool IsAsciiDigit(WCHAR c) {
  return c >= u'0' && c <= u'9';
}

// Decimal digits of other scripts: a text holding them is not a number this
// parser reads, rather than a number cut short where they begin.
bool IsForeignDigit(WCHAR c) {
  static constexpr WCHAR kZeros[] = {0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6,
                                     0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50,
                                     0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946,
                                     0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50,
                                     0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xAA50, 0xABF0, 0xFF10};
  // Each entry is the first of ten consecutive code points, so 0x0660 covers 0x0660 to 0x0669.
  for (WCHAR zero : kZeros)
    if (c >= zero && c <= zero + 9) return true;
  return false;
}

// Indexed by the number of decimals, which Ui_ParseDecimal limits to 0 to 4 before using it.
constexpr int64_t kPowers[] = {1, 10, 100, 1000, 10000};

// snprintf returns the length of the text, sign included: -12 gives 3.
int DecimalWidth(long long v) {
  char text[32];
  return std::snprintf(text, sizeof text, "%lld", v);
}

// The flag is set when a value is held but never cleared, so a caller passes it in as false.
LONG Held(int64_t v, bool* held) {
  if (v > std::numeric_limits<LONG>::max()) {
    if (held) *held = true;
    return std::numeric_limits<LONG>::max();
  }
  if (v < std::numeric_limits<LONG>::min()) {
    if (held) *held = true;
    return std::numeric_limits<LONG>::min();
  }
  return static_cast<LONG>(v);
}

}  // namespace

BOOL Ui_FormatTenths(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 10, 1, 1, destination, capacity);
}
BOOL Ui_FormatHundredths(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 100, 1, 2, destination, capacity);
}
BOOL Ui_FormatThousandths(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 1000, 1, 3, destination, capacity);
}
BOOL Ui_FormatTenThousandths(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 10000, 1, 4, destination, capacity);
}
BOOL Ui_FormatHundredthsAsTenths(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 100, 10, 1, destination, capacity);
}
BOOL Ui_FormatTenThousandthsAs3(LONG value, LPWSTR destination, int capacity) {
  return FormatScaled(value, 10000, 10, 3, destination, capacity);
}

BOOL Ui_ParseDecimal(LPCWSTR text, int decimals, LONG* value) {
  // Cleared first, so each refusal further down leaves 0 behind.
  if (value) *value = 0;
  if (!text || !value || decimals < 0 || decimals > 4) return FALSE;
  const WCHAR* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  // Takes one sign at most; in "+-5" the second sign is no digit and the text is refused.
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  // Limit of the magnitude: one more for a negative value.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<LONG>::min())
                                 : std::numeric_limits<LONG>::max();
  int64_t whole = 0;
  bool digits = false;
  // The limit is tested after each digit, so whole never exceeds it by more than one digit and the
  // product with 10000 stays far inside 64 bits, however long the text is.
  for (; IsAsciiDigit(*p); ++p) {
    whole = whole * 10 + (*p - u'0');
    digits = true;
    // Past the limit already: every further digit only grows it.
    if (whole * kPowers[decimals] > limit) return FALSE;
  }
  if (IsForeignDigit(*p)) return FALSE;
  int64_t fraction = 0;
  if (*p == u'.') {
    ++p;
    for (int i = 0; i < decimals; ++i) {
      fraction *= 10;
      // The pointer stays on the NUL while the remaining positions still multiply by ten: "1.5"
      // with three decimals gives a fraction of 500.
      if (!*p) continue;
      if (IsForeignDigit(*p)) return FALSE;
      // Another character takes up its position with the value 0, so "1.x5" with two decimals is
      // 105.
      if (IsAsciiDigit(*p)) {
        fraction += *p - u'0';
        digits = true;
      }
      ++p;
    }
  }
  // A digit on either side of the point is enough: ".5" passes, while "-" and "." are refused.
  if (!digits) return FALSE;
  const int64_t magnitude = whole * kPowers[decimals] + fraction;
  // The fraction can still cross the limit: "21474836.48" with two decimals makes 2147483648 and
  // is refused, while the same text with "-" is exactly the lowest LONG and passes.
  if (magnitude > limit) return FALSE;
  *value = static_cast<LONG>(negative ? -magnitude : magnitude);
  return TRUE;
}

BOOL Ui_ParseHundredths(LPCWSTR text, LONG* value) {
  return Ui_ParseDecimal(text, 2, value);
}
BOOL Ui_ParseThousandths(LPCWSTR text, LONG* value) {
  return Ui_ParseDecimal(text, 3, value);
}
BOOL Ui_ParseTenThousandths(LPCWSTR text, LONG* value) {
  return Ui_ParseDecimal(text, 4, value);
}

// The text must fit as hundredths, so the largest one accepted is "21474836.47". A refused text
// leaves hundredths at 0, and so *value as well.
BOOL Ui_ParseTenths(LPCWSTR text, LONG* value) {
  LONG hundredths = 0;
  BOOL ok = Ui_ParseDecimal(text, 2, &hundredths);
  if (value) *value = hundredths / 10;
  return ok;
}

// Both parts carry the sign: "-1.234" gives -123 and -4, and hundredths x 10 + lastDigit restores
// the value.
BOOL Ui_ParseThousandthsSplit(LPCWSTR text, LONG* hundredths, LONG* lastDigit) {
  LONG v = 0;
  BOOL ok = Ui_ParseDecimal(text, 3, &v);
  if (hundredths) *hundredths = v / 10;
  if (lastDigit) *lastDigit = v % 10;
  return ok;
}

int Ui_GetMaxDigitCount(int a, int b) {
  int wa = DecimalWidth(a), wb = DecimalWidth(b);
  return wa > wb ? wa : wb;
}

int Ui_GetMaxDigitCountLong(LONG a, LONG b) {
  return Ui_GetMaxDigitCount(a, b);
}

// Characters are judged one by one, not by their place, so "1-2" stays whole when a minus is
// allowed; whether the rest is a number is for the parser to say. The caller's buffer is shortened
// too.
void Ui_KeepNumericPrefix(HWND dialog, int controlId, LPWSTR text, BOOL allowMinus,
                          BOOL allowPoint) {
  if (!text) return;
  int n = 0;
  for (; text[n]; ++n) {
    const WCHAR c = text[n];
    if (IsAsciiDigit(c) || (allowMinus && c == u'-') || (allowPoint && c == u'.')) continue;
    break;
  }
  text[n] = 0;
  SetDlgItemTextW(dialog, controlId, text);
  // Setting the text moves the caret to the start, so it is put behind the last character again.
  SendDlgItemMessageW(dialog, controlId, EM_SETSEL, static_cast<WPARAM>(n), static_cast<LPARAM>(n));
}

// 254 tenths of a millimetre are 1000 thousandths of an inch, hence 10000 / 2540, and 1270 is half
// the divisor for rounding. For 2100 the sum is 21001270, giving 8268 with remainder 550. The
// remainder therefore includes the added half.
LONG Unit_TenthMmToMilRoundRem(LONG value, LONG* remainder) {
  const int64_t scaled = static_cast<int64_t>(value) * 10000 + 1270;
  if (remainder) *remainder = static_cast<LONG>(scaled % 2540);
  return Held(scaled / 2540, nullptr);
}

// The result is about a quarter of the input: 8268 gives 21005720 / 10000 = 2100.
LONG Unit_MilToTenthMmRound(LONG value) {
  return Held((static_cast<int64_t>(value) * 2540 + 5000) / 10000, nullptr);
}

// Rounding the magnitude makes both signs behave alike: -1 gives -(11270 / 2540) = -4, where
// Unit_TenthMmToMilRoundRem truncates -8730 / 2540 to -3.
BOOL Unit_TenthMmToMilSigned(LONG value, LONG* result) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  bool held = false;
  const int64_t mil = (magnitude * 10000 + 1270) / 2540;
  LONG answer = Held(value < 0 ? -mil : mil, &held);
  if (result) *result = answer;
  return held ? FALSE : TRUE;
}

// The magnitude shrinks to about a quarter, so the result fits a LONG and no limit is needed.
BOOL Unit_MilToTenthMmSigned(LONG value, LONG* result) {
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t mm = (magnitude * 2540 + 5000) / 10000;
  if (result) *result = static_cast<LONG>(value < 0 ? -mm : mm);
  return TRUE;
}
