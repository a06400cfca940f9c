// Decimal texts of the dialogs: parsing hostile input, formatting, and the
// length conversions.
#include "common/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/state_root.h"

namespace {

using quarten_test::U8;

// Tables of cases drive the parsing and formatting tests: a loop hands each row to the library and
// compares both the return value and the output, with the row's name in the failure message.
// Parsed numbers are integers scaled by a power of ten, so "12.3" with three decimals is 12300,
// and the formatters turn such integers back into text. Output variables start with a value the
// test does not expect, which shows that a refused call still writes its 0.
struct ParseCase {
  const char* name;
  std::u16string text;
  // Digits kept after the point; the result is the number times ten to this power.
  int decimals;
  bool ok;
  LONG value;
};

TEST(DecimalTextTest, parsing_reads_scaled_values_and_refuses_what_is_not_a_number) {
  // A letter ends the integer part ("42mm" is 42, scaled to 420) but holds its place as 0 in the
  // fraction, so "12.3x5" gives 12305. The range applies to the scaled result: "21474837" fits as
  // it stands, but with two decimals it would be 2147483700, above 2147483647.
  const ParseCase cases[] = {
      // The readings the dialogs rely on.
      {"one decimal given of three", u"12.3", 3, true, 12300},
      {"a letter counts as 0 in the fraction", u"12.3x5", 3, true, 12305},
      {"digits past the fraction ignored", u"12.34567", 3, true, 12345},
      {"blanks and sign", u"  -0.5", 2, true, -50},
      {"plus sign", u"+7", 2, true, 700},
      {"fraction only", u".25", 2, true, 25},
      {"integer cut at a letter", u"42mm", 1, true, 420},
      {"largest value", u"2147483.647", 3, true, INT_MAX},
      {"smallest value", u"-2147483.648", 3, true, INT_MIN},
      // Hostile input: an error, never 0 read as a number nor a wrapped value.
      {"empty", u"", 2, false, 0},
      {"blanks only", u"   ", 2, false, 0},
      {"minus only", u"-", 2, false, 0},
      {"plus only", u"+", 2, false, 0},
      {"signs only", u"+-", 2, false, 0},
      {"point only", u".", 2, false, 0},
      {"30 digits", u"123456789012345678901234567890", 2, false, 0},
      {"30 digits negative", u"-123456789012345678901234567890", 0, false, 0},
      {"just past the integer range", u"2147483648", 0, false, 0},
      {"just past the negative range", u"-2147483649", 0, false, 0},
      {"past the range once scaled", u"21474837", 2, false, 0},
      {"past the range by the fraction", u"2147483.648", 3, false, 0},
      {"fullwidth digits", u"\uFF11\uFF12", 2, false, 0},
      {"Arabic-Indic digits", u"\u0661\u0662.5", 2, false, 0},
      {"Devanagari digit after ASCII digits", u"12\u0967", 2, false, 0},
      {"foreign digit in the fraction", u"1.\u0665", 2, false, 0},
  };
  for (const ParseCase& c : cases) {
    // No row expects 99, so a parser that leaves its output alone fails even where 0 is expected.
    LONG value = 99;
    EXPECT_EQ(Ui_ParseDecimal(c.text.c_str(), c.decimals, &value) != FALSE, c.ok) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  LONG value = 99;
  EXPECT_FALSE(Ui_ParseDecimal(nullptr, 2, &value));
  EXPECT_EQ(value, 0);
}

TEST(DecimalTextTest, named_parsers_scale_and_split) {
  LONG v = 0;
  ASSERT_TRUE(Ui_ParseThousandths(u"12.3", &v));
  EXPECT_EQ(v, 12300);
  ASSERT_TRUE(Ui_ParseTenths(u" -0.5", &v));
  EXPECT_EQ(v, -5);
  // Surplus digits are cut toward zero, not rounded: 1.25 gives 12 and -1.29 gives -12.
  ASSERT_TRUE(Ui_ParseTenths(u"1.25", &v));
  EXPECT_EQ(v, 12);
  ASSERT_TRUE(Ui_ParseTenths(u"-1.29", &v));
  EXPECT_EQ(v, -12);
  ASSERT_TRUE(Ui_ParseHundredths(u"3.5", &v));
  EXPECT_EQ(v, 350);
  ASSERT_TRUE(Ui_ParseTenThousandths(u"0.0001", &v));
  EXPECT_EQ(v, 1);
  LONG whole = 0, last = 0;
  // Both parts carry the sign, so whole * 10 + last gives -1234 again.
  ASSERT_TRUE(Ui_ParseThousandthsSplit(u"-1.234", &whole, &last));
  EXPECT_EQ(whole, -123);
  EXPECT_EQ(last, -4);
  // v still holds 1 from the ten-thousandths parse, so the 0 below comes from the refusal.
  EXPECT_FALSE(Ui_ParseTenths(u"-", &v));
  EXPECT_EQ(v, 0);
}

struct FormatCase {
  const char* name;
  BOOL (*format)(LONG, LPWSTR, int);
  LONG value;
  const char* text;
};

TEST(DecimalTextTest, formatting_writes_sign_and_padded_fraction_for_every_value) {
  // The sign cannot come from the whole part: -5 tenths has a whole part of 0 and still needs its
  // minus. INT_MIN is listed because its magnitude does not fit in a LONG.
  const FormatCase cases[] = {
      {"tenths negative below one", Ui_FormatTenths, -5, "-0.5"},
      {"thousandths negative", Ui_FormatThousandths, -1005, "-1.005"},
      {"thousandths small", Ui_FormatThousandths, 7, "0.007"},
      {"hundredths", Ui_FormatHundredths, 12345, "123.45"},
      {"ten-thousandths", Ui_FormatTenThousandths, 10001, "1.0001"},
      {"hundredths as tenths", Ui_FormatHundredthsAsTenths, -1234, "-12.3"},
      {"ten-thousandths as three", Ui_FormatTenThousandthsAs3, 12345, "1.234"},
      {"most negative tenths", Ui_FormatTenths, INT_MIN, "-214748364.8"},
      {"largest thousandths", Ui_FormatThousandths, INT_MAX, "2147483.647"},
  };
  for (const FormatCase& c : cases) {
    WCHAR text[32] = {};
    EXPECT_TRUE(c.format(c.value, text, 32)) << c.name;
    EXPECT_EQ(U8(text), c.text) << c.name;
  }
  // A short buffer holds the cut text and says so; none at all is refused.
  WCHAR text[4] = {u'x', u'x', u'x', u'x'};
  // "-1.005" needs seven characters with its terminator; four leave room for "-1." and the
  // terminator, which the formatter must write over the last x.
  EXPECT_FALSE(Ui_FormatThousandths(-1005, text, 4));
  EXPECT_EQ(U8(text), "-1.");
  EXPECT_FALSE(Ui_FormatTenths(5, nullptr, 10));
  WCHAR untouched[2] = {u'q', 0};
  EXPECT_FALSE(Ui_FormatTenths(5, untouched, 0));
  EXPECT_EQ(untouched[0], u'q');
}

TEST(DecimalTextTest, digit_counts_include_the_sign) {
  // The wider value counts: -120 has three digits and a sign.
  EXPECT_EQ(Ui_GetMaxDigitCount(5, -120), 4);
  EXPECT_EQ(Ui_GetMaxDigitCount(99999, 0), 5);
  EXPECT_EQ(Ui_GetMaxDigitCountLong(INT_MIN, 0), 11);
}

TEST(DecimalTextTest, length_conversions_round_as_the_dialogs_show_them) {
  LONG remainder = -1;
  // 2100 * 10000 / 2540 is 8267.7, rounded to 8268. The remainder is taken after half the divisor
  // is added: 21001270 - 8268 * 2540 = 550.
  EXPECT_EQ(Unit_TenthMmToMilRoundRem(2100, &remainder), 8268);  // A4 width
  EXPECT_EQ(remainder, 550);
  EXPECT_EQ(Unit_MilToTenthMmRound(8500), 2159);  // Letter width
  LONG out = 0;
  EXPECT_TRUE(Unit_TenthMmToMilSigned(-2100, &out));
  EXPECT_EQ(out, -8268);
  EXPECT_TRUE(Unit_MilToTenthMmSigned(-8500, &out));
  EXPECT_EQ(out, -2159);
  // Far outside any paper: held at the limit, not wrapped.
  EXPECT_FALSE(Unit_TenthMmToMilSigned(INT_MAX, &out));
  EXPECT_EQ(out, INT_MAX);
  EXPECT_EQ(Unit_TenthMmToMilRoundRem(INT_MIN, nullptr), INT_MIN);
  // Tenths of a millimetre are coarser than mils, so even INT_MIN fits, at about -545 million; a
  // positive result would mean an overflow.
  EXPECT_TRUE(Unit_MilToTenthMmSigned(INT_MIN, &out));
  EXPECT_LT(out, 0);
}

}  // namespace
