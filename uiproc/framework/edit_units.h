// Units of the numeric edit fields and the text measures of their rules:
// bounds kept in one unit and shown in another, values read from and
// written to the fields, lengths counted in characters, ANSI bytes or UTF-8
// bytes.
#pragma once

#include "platform/win_types.h"

// Units of a bound or a field. Any other code is a plain integer.
enum UiKit_EditUnit {
  UI_UNIT_MM = 1,
  UI_UNIT_TENTH_MM = 2,
  UI_UNIT_HUNDREDTH_INCH = 3,
  UI_UNIT_THOUSANDTH_INCH = 4,
};
// How a converted bound is rounded.
enum UiKit_BoundKind {
  UI_BOUND_LOWER = 1,  // up, towards plus infinity
  UI_BOUND_UPPER = 2,  // down, towards minus infinity
};
// A bound that is not set.
#define UI_NO_BOUND static_cast<LONG>(0x80000000u)

// Converts *value from source to target unit in place (unchanged for equal
// units or a unit outside 1..4). Tenths of a millimetre to millimetres
// always round to the nearest, halves away from zero; other pairs round by
// kind (any kind but lower and upper: nearest). Held at the 32-bit limits.
void Unit_ConvertBound(int target, int kind, LONG* value, int source);
// A field's text read in its unit; 0 for a text that does not read.
LONG Unit_ParseEditValue(int unit, LPCWSTR text);
// Writes a bound value (bound unit) in the edit unit; 1 when a text was
// written.
int Unit_FormatEditValue(LONG value, int capacity, int boundUnit, int editUnit, LPWSTR text);
int Unit_CheckLowerBound(LONG minimum, LPCWSTR text, int boundUnit, int editUnit);
int Unit_CheckUpperBound(LONG maximum, LPCWSTR text, int boundUnit, int editUnit);
int Unit_CheckRange(LONG minimum, LPCWSTR text, int boundUnit, int editUnit, LONG maximum);

// Conversions of non-negative values between millimetres (or tenths) and
// thousandths (or hundredths) of an inch. Held at the 32-bit limit.
LONG Unit_MmToMilCeil(LONG v);
LONG Unit_MmToMilRound(LONG v);
LONG Unit_InchToMetricRound(LONG v);
LONG Unit_MilToMmCeil(LONG v);
LONG Unit_MilToMmRound(LONG v);
LONG Unit_InchToMetricCeil(LONG v);

// Class 0: a letter A-Z a-z; 1: a digit; 2: neither; any other class: TRUE.
BOOL UiKit_IsCharOfClass(CHAR c, int charClass);
BOOL UiKit_IsAllDigits(const CHAR* bytes, int n);
// Lengths over at most 1024 characters, and the cuts that bring a text
// (in place) to at most n of them without splitting a character.
int UiKit_CountAnsiBytes(LPCWSTR text);
void UiKit_TruncateToAnsiBytes(LPWSTR text, int n);
int UiKit_CountUtf8Bytes(LPCWSTR text);
void UiKit_TruncateToUtf8Bytes(LPWSTR text, int n);
// The number a rule condition names: a decimal integer ("-" before the
// digits negates it); a text with a point keeps one digit behind it, so
// "12.5" reads 125 and "12." reads 120.
LONG UiKit_ParseRuleNumber(LPCWSTR text);
