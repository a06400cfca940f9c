// The units the Japanese device fonts print: the accept and reject lists,
// the size and bounds of the set, and every unit against the system's own
// code page 932 conversion.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/win_base.h"
#include "render/draw/text_output.h"

namespace {

std::string Hex(unsigned unit) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", unit);
  return text;
}

TEST(Cp932Test, accepted_and_rejected_units) {
  struct Range {
    WORD first, last;
    int accepted;
  };
  const Range cases[] = {
      {0x0020, 0x0020, 1},
      {0x005C, 0x005C, 1},
      {0x007E, 0x007E, 1},
      {0x00A7, 0x00A8, 1},
      {0x00B0, 0x00B0, 1},
      {0x00B4, 0x00B4, 1},
      {0x00B6, 0x00B6, 1},
      {0x00D7, 0x00D7, 1},
      {0x00F7, 0x00F7, 1},
      {0x3000, 0x3000, 1},
      {0x4E00, 0x4E00, 1},
      {0xFF5E, 0xFF5E, 1},
      {0xFFE0, 0xFFE5, 1},
      {0x2460, 0x2473, 1},
      {0x2160, 0x2169, 1},
      {0x2170, 0x2179, 1},
      {0x33CD, 0x33CD, 1},
      {0x3231, 0x3231, 1},
      {0xF929, 0xF929, 1},
      {0xFA0E, 0xFA0E, 1},
      {0xFF61, 0xFF9F, 1},
      {0x8000, 0x8000, 1},
      // Control characters, best-fit-only units, the user-defined area,
      // the single bytes 0xA0 and 0xFD-0xFF, surrogates.
      {0x0000, 0x001F, 0},
      {0x007F, 0x0080, 0},
      {0x00A0, 0x00A0, 0},
      {0x00A2, 0x00A3, 0},
      {0x00A5, 0x00A5, 0},
      {0x00AC, 0x00AC, 0},
      {0x301C, 0x301C, 0},
      {0x2016, 0x2016, 0},
      {0x2212, 0x2212, 0},
      {0xE000, 0xE757, 0},
      {0xF8F0, 0xF8F3, 0},
      {0xFFE6, 0xFFE6, 0},
      {0xFFFD, 0xFFFD, 0},
      {0xD800, 0xDFFF, 0},
      {0x7FFF, 0x7FFF, 0},
      {0xFFFF, 0xFFFF, 0},
  };
  for (const Range& range : cases)
    for (unsigned unit = range.first; unit <= range.last; ++unit)
      EXPECT_EQ(Draw_IsCp932Char(static_cast<WORD>(unit)), range.accepted) << Hex(unit);
}

TEST(Cp932Test, the_set_is_7484_units_from_space_to_the_full_width_won_sign) {
  unsigned count = 0, lowest = 0xFFFF, highest = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    if (!Draw_IsCp932Char(static_cast<WORD>(unit))) continue;
    ++count;
    lowest = std::min(lowest, unit);
    highest = std::max(highest, unit);
  }
  EXPECT_EQ(count, 7484u);
  EXPECT_EQ(lowest, 0x0020u);
  EXPECT_EQ(highest, 0xFFE5u);
}

// A unit is accepted exactly when the system's code page 932 conversion
// takes it to a code and back to itself, less the excluded units.
TEST(Cp932Test, every_unit_agrees_with_the_code_page_932_conversion) {
  unsigned disagreements = 0;
  for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
    const WCHAR wide = static_cast<WCHAR>(unit);
    bool roundTrip = false;
    if (unit < 0xD800 || unit > 0xDFFF) {
      char code[4] = {};
      BOOL defaulted = FALSE;
      const int n = WideCharToMultiByte(932, 0, &wide, 1, code, sizeof code, nullptr, &defaulted);
      WCHAR back[2] = {};
      roundTrip = !defaulted && n >= 1 && n <= 2 &&
                  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, code, n, back, 2) == 1 &&
                  back[0] == wide;
    }
    const bool excluded = unit <= 0x1F || unit == 0x7F || unit == 0x80 ||
                          (unit >= 0xE000 && unit <= 0xE757) || (unit >= 0xF8F0 && unit <= 0xF8F3);
    const int expected = roundTrip && !excluded ? 1 : 0;
    if (Draw_IsCp932Char(wide) != expected && ++disagreements <= 10)
      ADD_FAILURE() << Hex(unit) << ": conversion says " << expected;
  }
  EXPECT_EQ(disagreements, 0u);
}

}  // namespace
