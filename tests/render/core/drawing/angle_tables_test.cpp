// Sine and cosine in thousandths for angles in tenths of a degree.
#include <gtest/gtest.h>

#include <cmath>

#include "render/draw/angle_tables.h"

namespace {

struct AngleCase {
  const char* function;
  WORD angle;
  SHORT value;
};

// The twelve entries that differ from the exact value cut toward zero, and
// the neighbours and whole values the rule must not disturb.
TEST(AngleTables, entries_that_differ_from_the_cut_value_keep_their_values) {
  const AngleCase cases[] = {
      {"sin", 300, 499},    {"sin", 900, 999},    {"sin", 2100, -499}, {"sin", 2699, -1000},
      {"sin", 2701, -1000}, {"sin", 3457, -247},  {"sin", 3538, -108}, {"cos", 1200, -499},
      {"cos", 1799, -1000}, {"cos", 2638, -108},  {"cos", 3000, 499},  {"cos", 3600, 999},
      {"sin", 2700, -1000}, {"cos", 0, 1000},     {"sin", 0, 0},       {"sin", 1500, 500},
      {"cos", 600, 500},    {"cos", 1800, -1000}, {"sin", 1, 1},       {"cos", 1, 999},
      {"sin", 899, 999},    {"sin", 3599, -1},    {"sin", 3600, 0},    {"cos", 900, 0},
  };
  for (const auto& c : cases) {
    const SHORT got = c.function[0] == 's' ? Rdr_SinTenth(c.angle) : Rdr_CosTenth(c.angle);
    EXPECT_EQ(got, c.value) << c.function << "(" << c.angle << ")";
  }
}

TEST(AngleTables, angles_above_a_full_turn_are_reduced) {
  EXPECT_EQ(Rdr_SinTenth(4500), Rdr_SinTenth(900));
  EXPECT_EQ(Rdr_SinTenth(4500), 999);
  EXPECT_EQ(Rdr_CosTenth(3601), Rdr_CosTenth(1));
  EXPECT_EQ(Rdr_SinTenth(7200), Rdr_SinTenth(0));
  EXPECT_EQ(Rdr_CosTenth(65535), Rdr_CosTenth(65535 % 3600));
}

// Every entry lies within one thousandth of the exact value.
TEST(AngleTables, every_entry_is_within_one_thousandth_of_the_exact_value) {
  for (int a = 0; a <= 3600; ++a) {
    const double radians = a * M_PI / 1800.0;
    EXPECT_LE(std::fabs(Rdr_SinTenth(static_cast<WORD>(a)) - 1000 * std::sin(radians)), 1.0 + 1e-9)
        << a;
    EXPECT_LE(std::fabs(Rdr_CosTenth(static_cast<WORD>(a)) - 1000 * std::cos(radians)), 1.0 + 1e-9)
        << a;
  }
}

}  // namespace
