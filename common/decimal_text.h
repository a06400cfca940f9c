// Decimal values that the dialogs show and accept, held as scaled integers
// (tenths, hundredths, thousandths, ten-thousandths), and the conversions of
// lengths between tenths of a millimetre and thousandths of an inch.
//
// Texts come from edit fields the user types into, so every parser answers
// whether the text was a number at all and whether it fits 32 bits: a text
// without digits, a digit of another script or a value past the integer
// range is refused, never read as 0 or as a wrapped value.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// ---- texts from values ----
// "%d.%01d" of |v| / 10 and |v| mod 10, with a leading "-" when v is
// negative (-5 reads "-0.5"), cut to capacity - 1 characters. TRUE when the
// whole text fit; FALSE for a null destination or a capacity of 0 (nothing
// written) or a cut text.
BOOL Ui_FormatTenths(LONG value, LPWSTR destination, int capacity);
BOOL Ui_FormatHundredths(LONG value, LPWSTR destination, int capacity);
BOOL Ui_FormatThousandths(LONG value, LPWSTR destination, int capacity);
BOOL Ui_FormatTenThousandths(LONG value, LPWSTR destination, int capacity);
// A value in hundredths shown with one decimal (the last digit dropped).
BOOL Ui_FormatHundredthsAsTenths(LONG value, LPWSTR destination, int capacity);
// A value in ten-thousandths shown with three decimals.
BOOL Ui_FormatTenThousandthsAs3(LONG value, LPWSTR destination, int capacity);

// ---- values from texts ----
// Leading blanks, an optional "-" or "+", the integer digits up to the first
// other character; when that is a point, exactly `decimals` positions
// follow as the fraction: a digit adds its value, any other character
// counts as 0, the end of the text fills the remaining positions with 0.
// Whatever follows those positions is ignored ("12.34567" with three
// decimals is 12,345). TRUE and *value = sign x (integer x 10^decimals +
// fraction); FALSE and *value = 0 when no digit was read, a digit of another
// script stands where a digit is read, or the value does not fit 32 bits.
BOOL Ui_ParseDecimal(LPCWSTR text, int decimals, LONG* value);
BOOL Ui_ParseHundredths(LPCWSTR text, LONG* value);
BOOL Ui_ParseThousandths(LPCWSTR text, LONG* value);
BOOL Ui_ParseTenThousandths(LPCWSTR text, LONG* value);
// The two-decimal value divided by 10, truncated toward zero ("1.25" is 12,
// "-1.29" is -12).
BOOL Ui_ParseTenths(LPCWSTR text, LONG* value);
// The three-decimal value v as v / 10 and v mod 10 (both toward zero).
BOOL Ui_ParseThousandthsSplit(LPCWSTR text, LONG* hundredths, LONG* lastDigit);

// Characters of the longer of a and b written in decimal (a sign counts).
int Ui_GetMaxDigitCount(int a, int b);
int Ui_GetMaxDigitCountLong(LONG a, LONG b);

// Cuts text at its first character that is not a digit ("-" allowed with
// allowMinus, "." with allowPoint), writes it back into the control and puts
// the caret at its end.
void Ui_KeepNumericPrefix(HWND dialog, int controlId, LPWSTR text, BOOL allowMinus,
                          BOOL allowPoint);

// ---- lengths ----
// Thousandths of an inch from tenths of a millimetre, (v x 10,000 + 1,270) /
// 2,540, with the remainder of that division in *remainder (may be null).
// Results beyond 32 bits are held at the nearest limit.
LONG Unit_TenthMmToMilRoundRem(LONG value, LONG* remainder);
// Tenths of a millimetre from thousandths of an inch, (v x 2,540 + 5,000) /
// 10,000.
LONG Unit_MilToTenthMmRound(LONG value);
// The same conversions of |v| with the sign put back. TRUE; FALSE when the
// result was held at a limit.
BOOL Unit_TenthMmToMilSigned(LONG value, LONG* result);
BOOL Unit_MilToTenthMmSigned(LONG value, LONG* result);
