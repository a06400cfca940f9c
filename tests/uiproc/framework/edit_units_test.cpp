// Units of the numeric edit fields and the length measures of their rules.
#include "uiproc/framework/edit_units.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/plat_control.h"

namespace {

// Narrows a zero-terminated string to ASCII so that gtest can compare and print it. A code unit of
// 128 or above becomes '?', so two different non-ASCII texts can come out equal; the expected
// texts of this file are plain ASCII.
std::string U8(const char16_t* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s < 128 ? *s : '?');
  return out;
}

// A converted bound must not admit more than the original did, so a lower bound rounds up and an
// upper bound rounds down. 1000 tenths of a millimetre are 393.7 hundredths of an inch: 394 as a
// lower bound, 393 as an upper one, 394 to the nearest for kind 0. For -1000 the same directions
// give -393 and -394. Going from tenths to whole millimetres is the exception.
TEST(EditUnitsTest, bounds_convert_with_the_rounding_of_their_kind) {
  struct Case {
    int source, target, kind;
    LONG value, expected;
  } cases[] = {
      {UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, UI_BOUND_LOWER, 1000, 394},
      {UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, UI_BOUND_UPPER, 1000, 393},
      {UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, 0, 1000, 394},
      {UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, UI_BOUND_LOWER, -1000, -393},
      {UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, UI_BOUND_UPPER, -1000, -394},
      {UI_UNIT_MM, UI_UNIT_TENTH_MM, UI_BOUND_UPPER, 297, 2970},
      // Tenths to millimetres: nearest whatever the kind.
      {UI_UNIT_TENTH_MM, UI_UNIT_MM, UI_BOUND_UPPER, 2976, 298},
      {UI_UNIT_TENTH_MM, UI_UNIT_MM, UI_BOUND_LOWER, -2976, -298},
      {UI_UNIT_TENTH_MM, UI_UNIT_MM, UI_BOUND_LOWER, 2103, 210},
      {UI_UNIT_TENTH_MM, UI_UNIT_MM, 0, 2105, 211},
      {UI_UNIT_TENTH_MM, UI_UNIT_THOUSANDTH_INCH, 0, 2100, 8268},
      {UI_UNIT_THOUSANDTH_INCH, UI_UNIT_TENTH_MM, UI_BOUND_LOWER, 8500, 2159},
      {UI_UNIT_TENTH_MM, UI_UNIT_TENTH_MM, UI_BOUND_LOWER, 7, 7},
      {0, UI_UNIT_MM, UI_BOUND_LOWER, 7, 7},
      {UI_UNIT_TENTH_MM, 9, UI_BOUND_LOWER, 7, 7},
      {UI_UNIT_MM, UI_UNIT_THOUSANDTH_INCH, UI_BOUND_UPPER, INT32_MAX, INT32_MAX},
      {UI_UNIT_MM, UI_UNIT_THOUSANDTH_INCH, UI_BOUND_LOWER, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    // The conversion works in place, so each row runs on a copy and the failure message can still
    // print the source value. Units 0 and 9 leave the 7 as it was, and the INT32_MAX and INT32_MIN
    // rows stay at the limit although a millimetre is about 39 thousandths of an inch.
    LONG v = c.value;
    Unit_ConvertBound(c.target, c.kind, &v, c.source);
    EXPECT_EQ(v, c.expected) << c.value << " from " << c.source << " to " << c.target << " kind "
                             << c.kind;
  }
}

TEST(EditUnitsTest, values_read_format_and_check_in_the_edit_unit) {
  // The edit unit decides how many decimals count: none for millimetres, one for tenths, two and
  // three for the inch units. Further digits are dropped, not rounded, so "210.9" in millimetres
  // reads as 210.
  EXPECT_EQ(Unit_ParseEditValue(UI_UNIT_MM, u"210.9"), 210);
  EXPECT_EQ(Unit_ParseEditValue(UI_UNIT_TENTH_MM, u"210.3"), 2103);
  EXPECT_EQ(Unit_ParseEditValue(UI_UNIT_HUNDREDTH_INCH, u"8.5"), 850);
  EXPECT_EQ(Unit_ParseEditValue(UI_UNIT_THOUSANDTH_INCH, u"8.5"), 8500);
  // Without a unit the leading whole number is taken and reading stops at the first other
  // character. A number too large for LONG is held at INT32_MAX.
  EXPECT_EQ(Unit_ParseEditValue(0, u"42abc"), 42);
  EXPECT_EQ(Unit_ParseEditValue(0, u"-7"), -7);
  EXPECT_EQ(Unit_ParseEditValue(0, u"99999999999999"), INT32_MAX);
  EXPECT_EQ(Unit_ParseEditValue(UI_UNIT_MM, u""), 0);

  struct Case {
    // The value is converted from the bound's unit to the edit unit and then printed with that
    // unit's fixed decimals. 2159 tenths of a millimetre are 8.5 inches, so the text is "8.50" in
    // hundredths and "8.500" in thousandths. A unitless value cannot be shown in millimetres,
    // hence the null row.
    LONG value;
    int boundUnit, editUnit;
    const char* text;  // null: no text
  } cases[] = {
      {2103, UI_UNIT_TENTH_MM, UI_UNIT_MM, "210"},
      {2103, UI_UNIT_TENTH_MM, UI_UNIT_TENTH_MM, "210.3"},
      {2159, UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH, "8.50"},
      {2159, UI_UNIT_TENTH_MM, UI_UNIT_THOUSANDTH_INCH, "8.500"},
      {850, UI_UNIT_HUNDREDTH_INCH, UI_UNIT_TENTH_MM, "215.9"},
      {42, 0, 0, "42"},
      {42, 0, UI_UNIT_MM, nullptr},
  };
  for (const Case& c : cases) {
    // The buffer starts with a marker text, so a call that returns 1 without writing fails the
    // comparison. For the null row just the return value is checked.
    WCHAR text[32] = u"unchanged";
    int wrote = Unit_FormatEditValue(c.value, 32, c.boundUnit, c.editUnit, text);
    if (!c.text) {
      EXPECT_EQ(wrote, 0);
    } else {
      EXPECT_EQ(wrote, 1);
      EXPECT_EQ(U8(text), c.text) << c.value;
    }
  }

  // 2103 tenths shown in millimetres: the lower bound is 210 (nearest).
  EXPECT_EQ(Unit_CheckLowerBound(2103, u"210", UI_UNIT_TENTH_MM, UI_UNIT_MM), 1);
  EXPECT_EQ(Unit_CheckLowerBound(2103, u"209", UI_UNIT_TENTH_MM, UI_UNIT_MM), 0);
  // The bound is converted with its own rounding before the typed text is compared: 1000 becomes
  // 393, so "3.93" is accepted and "3.94" is not.
  EXPECT_EQ(Unit_CheckUpperBound(1000, u"3.93", UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH), 1);
  EXPECT_EQ(Unit_CheckUpperBound(1000, u"3.94", UI_UNIT_TENTH_MM, UI_UNIT_HUNDREDTH_INCH), 0);
  // UI_NO_BOUND at either end switches that side of the check off. The lower bound comes first and
  // the upper one last.
  EXPECT_EQ(Unit_CheckRange(UI_NO_BOUND, u"-99999", 0, 0, UI_NO_BOUND), 1);
  EXPECT_EQ(Unit_CheckRange(1, u"10000", 0, 0, 9999), 0);
}

TEST(EditUnitsTest, inch_and_metric_helpers_round_as_named) {
  EXPECT_EQ(Unit_MmToMilCeil(210), 8268);
  EXPECT_EQ(Unit_MmToMilRound(210), 8268);
  // One millimetre is 39.37 thousandths of an inch, which tells the two helpers apart; 210 mm is
  // 8267.7, where both give 8268.
  EXPECT_EQ(Unit_MmToMilCeil(1), 40);
  EXPECT_EQ(Unit_MmToMilRound(1), 39);
  // The factor is 0.254, so the result's unit follows the input's: 850 hundredths of an inch give
  // 215.9, rounded to 216 mm, while 8500 thousandths give exactly 2159 tenths of a millimetre.
  EXPECT_EQ(Unit_InchToMetricRound(850), 216);
  EXPECT_EQ(Unit_InchToMetricCeil(850), 216);
  EXPECT_EQ(Unit_InchToMetricRound(8500), 2159);
  EXPECT_EQ(Unit_MilToMmCeil(8500), 216);
  EXPECT_EQ(Unit_MilToMmRound(8500), 216);
  EXPECT_EQ(Unit_MilToMmRound(1000), 25);
  EXPECT_EQ(Unit_MmToMilCeil(INT32_MAX), INT32_MAX);  // held, not wrapped
  EXPECT_EQ(Unit_MilToMmCeil(-5), 0);
}

TEST(EditUnitsTest, lengths_are_cut_without_splitting_a_character) {
  // Four three-byte characters under a UTF-8 limit of 10: cut after the third.
  std::u16string text = u"\u3042\u3044\u3046\u3048";
  EXPECT_EQ(UiKit_CountUtf8Bytes(text.data()), 12);
  // The cut writes a terminating zero into the buffer and leaves the size() of the std::u16string
  // at 4. The result is therefore rebuilt from c_str() before comparing.
  UiKit_TruncateToUtf8Bytes(text.data(), 10);
  EXPECT_EQ(std::u16string(text.c_str()), u"\u3042\u3044\u3046");
  std::u16string exact = u"ab\u00E9";  // 1 + 1 + 2 bytes
  UiKit_TruncateToUtf8Bytes(exact.data(), 4);
  EXPECT_EQ(std::u16string(exact.c_str()), u"ab\u00E9");

  // In code page 932 the character U+3042 takes two bytes. The code page outlives this block, so
  // it is set to 1252 below; the checks in between are EXPECTs, which do not return early and skip
  // that.
  Plat_SetACP(932);
  std::u16string ansi = u"ab\u3042c";  // 1 + 1 + 2 + 1 bytes
  EXPECT_EQ(UiKit_CountAnsiBytes(ansi.data()), 5);
  UiKit_TruncateToAnsiBytes(ansi.data(), 3);  // the limit falls inside the double-byte one
  EXPECT_EQ(std::u16string(ansi.c_str()), u"ab");
  std::u16string ansi4 = u"ab\u3042c";
  // Here the limit of 4 ends exactly after the double-byte character, so that one is kept and just
  // the "c" goes.
  UiKit_TruncateToAnsiBytes(ansi4.data(), 4);
  EXPECT_EQ(std::u16string(ansi4.c_str()), u"ab\u3042");
  Plat_SetACP(1252);

  std::u16string longText(3000, u'x');
  EXPECT_EQ(UiKit_CountUtf8Bytes(longText.data()), 1024);  // counted over 1024 characters
}

TEST(EditUnitsTest, character_classes_and_rule_numbers) {
  EXPECT_TRUE(UiKit_IsCharOfClass('q', 0));
  EXPECT_FALSE(UiKit_IsCharOfClass('5', 0));
  EXPECT_TRUE(UiKit_IsCharOfClass('5', 1));
  EXPECT_TRUE(UiKit_IsCharOfClass('-', 2));
  EXPECT_FALSE(UiKit_IsCharOfClass('Z', 2));
  EXPECT_TRUE(UiKit_IsCharOfClass('Z', 7));
  EXPECT_TRUE(UiKit_IsAllDigits("0123", 4));
  EXPECT_FALSE(UiKit_IsAllDigits("01a3", 4));

  // A decimal point turns the result into tenths: "12.5" gives 125, "12." gives 120, and "-1.25"
  // loses its second decimal and gives -12. Without a point there is no scaling, so "42" stays 42.
  // Text ahead of the number is skipped, as in "x-3".
  struct Case {
    const char16_t* text;
    LONG value;
  } cases[] = {{u"42", 42},     {u"-42", -42}, {u"12.5", 125}, {u"12.", 120},
               {u"-1.25", -12}, {u"", 0},      {u"x-3", -3},   {u"99999999999", INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(UiKit_ParseRuleNumber(c.text), c.value) << U8(c.text);
}

}  // namespace
