/*
 * Converts numeric field values and their bounds between metric and inch units, checks typed text
 * against those bounds, and measures or cuts text by encoded length. All of it works on integers:
 * one size table drives the general conversion, and products are formed in 64 bits before the
 * result is held to 32. A range check converts the bound into the edit unit, rounds it inwards,
 * then parses the text in that same unit and compares. Counting and cutting share two templates
 * that take the measure of one character as a parameter. No state is kept between calls.
 */
#include "uiproc/framework/edit_units.h"

#include <cstdint>

#include "common/decimal_text.h"
#include "platform/win_base.h"

namespace {
constexpr int kMaxCountedChars = 1024;

// Size of a unit in ten-thousandths of a millimetre.
int64_t UnitSize(int unit) {
  // The sizes are whole numbers so that ratios stay exact: a hundredth of an inch is 0.254 mm,
  // hence 2540. The result 0 also marks a plain integer, which callers test before dividing.
  switch (unit) {
    case UI_UNIT_MM:
      return 10000;
    case UI_UNIT_TENTH_MM:
      return 1000;
    case UI_UNIT_HUNDREDTH_INCH:
      return 2540;
    case UI_UNIT_THOUSANDTH_INCH:
      return 254;
    default:
      return 0;
  }
}

LONG Held(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<LONG>(v);
}

int64_t NonNegative(LONG v) {
  return v < 0 ? 0 : v;
}

int AnsiBytesOf(WCHAR c) {
  // Codes below 256 count as one byte without asking the code page; a failed conversion also
  // counts as one.
  if (c < 256) return 1;
  CHAR bytes[4];
  int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  return n >= 2 ? 2 : 1;
}

int Utf8BytesOf(WCHAR c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return 3;  // also a lone surrogate, which converts to U+FFFD
}

// Cuts text so that its measure is at most n: characters are taken while
// the total is below n, and one that would pass n is left out.
template <typename Measure>
void CutTo(LPWSTR text, int n, Measure measure) {
  if (!text) return;
  int total = 0, i = 0;
  while (text[i] && total < n) {
    int bytes = measure(text[i]);
    // With n = 3 and two double-byte characters, the first brings the total to 2 and the second
    // would make 4, so the text ends after the first.
    if (total + bytes > n) break;
    total += bytes;
    ++i;
  }
  text[i] = 0;
}

template <typename Measure>
int Count(LPCWSTR text, Measure measure) {
  if (!text) return 0;
  int total = 0;
  for (int i = 0; i < kMaxCountedChars && text[i]; ++i) total += measure(text[i]);
  return total;
}

// The leading decimal integer of a text (blanks and a sign before it), held
// at the 32-bit limits.
LONG LeadingInteger(LPCWSTR text) {
  if (!text) return 0;
  int i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  int64_t v = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    // Held at every digit so a long run cannot overflow. The ceiling is one above INT32_MAX
    // because a negative text may reach -2147483648.
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
  }
  return Held(negative ? -v : v);
}
}  // namespace

void Unit_ConvertBound(int target, int kind, LONG* value, int source) {
  // UI_NO_BOUND gets no special treatment here, so callers must test for it before converting.
  if (!value || source == target) return;
  int64_t from = UnitSize(source), to = UnitSize(target);
  if (!from || !to) return;
  // Rounding is done on the magnitude, so a negative value swaps the two directions. From
  // thousandths of an inch to tenths of a millimetre, 5 gives 1270 / 1000: as a lower bound 2, as
  // an upper bound 1. For -5 the lower bound is -1 and the upper -2.
  bool negative = *value < 0;
  int64_t magnitude = negative ? -int64_t{*value} : int64_t{*value};
  int64_t numerator = magnitude * from;
  int64_t down = numerator / to, up = (numerator + to - 1) / to,
          nearest = (numerator + to / 2) / to;
  int64_t result;
  if (source == UI_UNIT_TENTH_MM && target == UI_UNIT_MM)
    result = nearest;
  else if (kind == UI_BOUND_LOWER)
    result = negative ? down : up;
  else if (kind == UI_BOUND_UPPER)
    result = negative ? up : down;
  else
    result = nearest;
  *value = Held(negative ? -result : result);
}

LONG Unit_ParseEditValue(int unit, LPCWSTR text) {
  LONG v = 0;
  switch (unit) {
    case UI_UNIT_MM:
      Ui_ParseTenths(text, &v);
      // The division truncates towards zero, so 127 tenths give 12 whole millimetres.
      return v / 10;
    case UI_UNIT_TENTH_MM:
      Ui_ParseTenths(text, &v);
      return v;
    case UI_UNIT_HUNDREDTH_INCH:
      Ui_ParseHundredths(text, &v);
      return v;
    case UI_UNIT_THOUSANDTH_INCH:
      Ui_ParseThousandths(text, &v);
      return v;
    default:
      return LeadingInteger(text);
  }
}

int Unit_FormatEditValue(LONG value, int capacity, int boundUnit, int editUnit, LPWSTR text) {
  if (!text || capacity <= 0) return 0;
  bool boundPlain = !UnitSize(boundUnit), editPlain = !UnitSize(editUnit);
  if (boundPlain && editPlain) {
    Plat_FormatW(text, capacity, u"%d", value);
    return 1;
  }
  // A plain number and a length have no common measure, so nothing is written and text keeps its
  // old content.
  if (boundPlain || editPlain) return 0;
  // Tenths of a millimetre are the intermediate unit for every pair of lengths, and kind 0 rounds
  // each step to the nearest. A bound of 210 mm becomes 2100 tenths, then 827 hundredths of an
  // inch.
  LONG tenths = value;
  Unit_ConvertBound(UI_UNIT_TENTH_MM, 0, &tenths, boundUnit);
  switch (editUnit) {
    case UI_UNIT_MM: {
      LONG mm = tenths;
      Unit_ConvertBound(UI_UNIT_MM, 0, &mm, UI_UNIT_TENTH_MM);
      Plat_FormatW(text, capacity, u"%d", mm);
      return 1;
    }
    case UI_UNIT_TENTH_MM:
      Ui_FormatTenths(tenths, text, capacity);
      return 1;
    // Only the two inch units arrive here, since plain units have already returned.
    default: {
      LONG v = tenths;
      Unit_ConvertBound(editUnit, 0, &v, UI_UNIT_TENTH_MM);
      if (editUnit == UI_UNIT_HUNDREDTH_INCH)
        Ui_FormatHundredths(v, text, capacity);
      else
        Ui_FormatThousandths(v, text, capacity);
      return 1;
    }
  }
}

int Unit_CheckLowerBound(LONG minimum, LPCWSTR text, int boundUnit, int editUnit) {
  // The unset bound must be recognised before conversion, which would turn it into an ordinary
  // number.
  if (minimum == UI_NO_BOUND) return 1;
  LONG bound = minimum;
  // Rounding up keeps accepted values from falling below the real minimum: 100 tenths of a
  // millimetre are 393.7 thousandths of an inch, so 394 passes and 393 is refused.
  Unit_ConvertBound(editUnit, UI_BOUND_LOWER, &bound, boundUnit);
  return Unit_ParseEditValue(editUnit, text) >= bound ? 1 : 0;
}

int Unit_CheckUpperBound(LONG maximum, LPCWSTR text, int boundUnit, int editUnit) {
  if (maximum == UI_NO_BOUND) return 1;
  LONG bound = maximum;
  // Rounding down is the counterpart: with the same 100 tenths as maximum, 393 passes and 394 is
  // refused.
  Unit_ConvertBound(editUnit, UI_BOUND_UPPER, &bound, boundUnit);
  return Unit_ParseEditValue(editUnit, text) <= bound ? 1 : 0;
}

int Unit_CheckRange(LONG minimum, LPCWSTR text, int boundUnit, int editUnit, LONG maximum) {
  return Unit_CheckLowerBound(minimum, text, boundUnit, editUnit) &&
         Unit_CheckUpperBound(maximum, text, boundUnit, editUnit);
}

LONG Unit_MmToMilCeil(LONG v) {
  // Adding the divisor less one before dividing rounds up: 1 mm gives 10253 / 254, so 40. A
  // negative input counts as 0 here and in the five conversions that follow.
  return Held((NonNegative(v) * 10000 + 253) / 254);
}
LONG Unit_MmToMilRound(LONG v) {
  // Adding half the divisor rounds to the nearest: 1 mm gives 39.
  return Held((NonNegative(v) * 10000 + 127) / 254);
}
LONG Unit_InchToMetricRound(LONG v) {
  // The factor 0.254 fits both thousandths of an inch to tenths of a millimetre and hundredths of
  // an inch to millimetres; 100 gives 25.
  return Held((NonNegative(v) * 254 + 500) / 1000);
}
LONG Unit_MilToMmCeil(LONG v) {
  return Held((NonNegative(v) * 254 + 9999) / 10000);
}
LONG Unit_MilToMmRound(LONG v) {
  return Held((NonNegative(v) * 254 + 5000) / 10000);
}
LONG Unit_InchToMetricCeil(LONG v) {
  // Same factor as the rounding form, but 100 gives 26.
  return Held((NonNegative(v) * 254 + 999) / 1000);
}

BOOL UiKit_IsCharOfClass(CHAR c, int charClass) {
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  bool digit = c >= '0' && c <= '9';
  switch (charClass) {
    case 0:
      return letter;
    case 1:
      return digit;
    case 2:
      // Bytes above 0x7F, including those of double-byte characters, land in this class.
      return !letter && !digit;
    default:
      return TRUE;
  }
}

BOOL UiKit_IsAllDigits(const CHAR* bytes, int n) {
  if (!bytes) return FALSE;
  // With n of 0 or less the loop does not run and the answer is TRUE.
  for (int i = 0; i < n; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return FALSE;
  return TRUE;
}

int UiKit_CountAnsiBytes(LPCWSTR text) {
  return Count(text, AnsiBytesOf);
}
void UiKit_TruncateToAnsiBytes(LPWSTR text, int n) {
  CutTo(text, n, AnsiBytesOf);
}
int UiKit_CountUtf8Bytes(LPCWSTR text) {
  return Count(text, Utf8BytesOf);
}
void UiKit_TruncateToUtf8Bytes(LPWSTR text, int n) {
  CutTo(text, n, Utf8BytesOf);
}

LONG UiKit_ParseRuleNumber(LPCWSTR text) {
  if (!text) return 0;
  int point = -1, minus = -1;
  for (int i = 0; text[i]; ++i) {
    if (text[i] == u'.' && point < 0) point = i;
    if (text[i] == u'-' && minus < 0) minus = i;
  }
  // The first minus counts wherever it stands, and reading starts right behind it, so anything
  // before it is ignored.
  LPCWSTR digits = minus >= 0 ? text + minus + 1 : text;
  int64_t whole = LeadingInteger(digits);
  // The value can be negative only when a second minus follows the first; the sign is applied
  // once, at the end.
  if (whole < 0) whole = -whole;
  int64_t v = whole;
  if (point >= 0) {
    // The index is valid even when the point ends the text, because it then reads the terminator
    // and the digit counts as 0. Further decimals are dropped: "-3.75" gives 3 * 10 + 7, returned
    // as -37.
    WCHAR next = text[point + 1];
    v = whole * 10 + ((next >= u'0' && next <= u'9') ? next - u'0' : 0);
  }
  return Held(minus >= 0 ? -v : v);
}
