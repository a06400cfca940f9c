// The angle tables, the table of whole degrees and the rotation that the
// stamp preview and the host-drawn watermark share.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "common/watermark_geometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The cast cuts towards zero, so 8.7 becomes 8 and -8.7 becomes -8. Rounding down instead would
// put the negative entries off by one.
long Truncated(double v) {
  return static_cast<long>(v);
}

// Index i stands for i tenths of a degree, with half a degree added before the sine or cosine is
// taken and scaled by 1000. Index 0 is thus sin(0.5 degrees) * 1000 = 8.7, stored as 8.
TEST(WatermarkGeometry, angle_tables_follow_the_formula_but_for_their_listed_entries) {
  // These entries are compared with fixed values instead of the formula. Index 895 means 89.5 +
  // 0.5 = 90 degrees, where the formula gives 1000 but the table holds 999.
  const std::map<int, int> fixedA = {{895, 999},   {1495, 500},  {2095, -499},
                                     {2695, -999}, {3452, -247}, {3533, -108}};
  const std::map<int, int> fixedB = {{1795, -999}, {2633, -108}, {2995, 499}, {3595, 999}};
  int differentA = 0, differentB = 0;
  for (int i = 0; i <= 3600; ++i) {
    const double radians = (i / 10.0 + 0.5) * kPi / 180.0;
    const long a = Truncated(1000.0 * std::sin(radians));
    const long b = Truncated(1000.0 * std::cos(radians));
    if (auto f = fixedA.find(i); f != fixedA.end())
      EXPECT_EQ(Wm_AngleValueA(i), f->second) << "A[" << i << "]";
    else if (Wm_AngleValueA(i) != a)
      ++differentA, ADD_FAILURE() << "A[" << i << "] " << Wm_AngleValueA(i) << " != " << a;
    if (auto f = fixedB.find(i); f != fixedB.end())
      EXPECT_EQ(Wm_AngleValueB(i), f->second) << "B[" << i << "]";
    else if (Wm_AngleValueB(i) != b)
      ++differentB, ADD_FAILURE() << "B[" << i << "] " << Wm_AngleValueB(i) << " != " << b;
    // Full scale is never reached in either direction, the quarter turns included, so the values
    // stay within -999 to 999.
    EXPECT_LT(std::abs(Wm_AngleValueA(i)), 1000);
    EXPECT_LT(std::abs(Wm_AngleValueB(i)), 1000);
  }
  EXPECT_EQ(differentA, 0);
  EXPECT_EQ(differentB, 0);
  // Past 3600 the index wraps.
  EXPECT_EQ(Wm_AngleValueA(3600 + 895), 999);
  // Index 3600 + 1795 reads the same entry as 1795, one of the fixed values above.
  EXPECT_EQ(Wm_AngleValueB(3600 + 1795), -999);
}

// The index is the angle plus 180, brought into one turn: -45 gives 135, 360 gives 540 - 360 =
// 180, and -270 gives -90 + 360 = 270. Sine and cosine are still those of the angle passed in, so
// 0 degrees reads index 180 and finds a cosine of 10000.
TEST(WatermarkGeometry, whole_degrees_are_looked_up_half_a_turn_on) {
  const struct {
    int degrees;
    int index;
    int32_t cos;
    int32_t sin;
  } cases[] = {
      {0, 180, 10000, 0},      {90, 270, 0, 10000},   {180, 0, -10000, 0},
      {-45, 135, 7071, -7071}, {45, 225, 7071, 7071}, {60, 240, 5000, 8660},
      {360, 180, 10000, 0},    {-180, 0, -10000, 0},  {-270, 270, 0, 10000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wm_SineIndex(c.degrees), c.index) << c.degrees;
    EXPECT_EQ(Wm_CosTenThousandths(c.degrees), c.cos) << c.degrees;
    EXPECT_EQ(Wm_SinTenThousandths(c.degrees), c.sin) << c.degrees;
  }
  // The table itself holds millionths, truncated.
  EXPECT_EQ(Wm_SineTableCos(225), 707106);
  // Index 135 stands for -45 degrees, hence the negative sine. The lookup by degrees drops the
  // last two digits, which turns -707106 into -7071.
  EXPECT_EQ(Wm_SineTableSin(135), -707106);
  EXPECT_EQ(Wm_SineTableCos(361), 0);  // outside the table
}

// The offset from the centre is turned and the centre added back. For centre (10, 20), 180 degrees
// and point (110, 20), the offset 100 becomes -100 and x ends at 10 - 100 = -90. The y axis points
// down, so a counter-clockwise turn subtracts the sine part from y.
TEST(WatermarkGeometry, points_turn_counter_clockwise_on_a_downward_screen) {
  const struct {
    LONG cx, cy;
    int angle;
    LONG x, y;
    LONG ex, ey;
  } cases[] = {
      {0, 0, 0, 100, 50, 100, 50},
      // A quarter turn takes a point right of the centre above it.
      {0, 0, 90, 100, 0, 0, -100},
      {10, 20, 180, 110, 20, -90, 20},
      // 45 degrees: x' = (100 * 7071 + 0) / 10000, y' = (0 - 100 * 7071) / 10000.
      {0, 0, 45, 100, 0, 70, -70},
      // -45 (index 135): sin -7071.
      {0, 0, -45, 100, 0, 70, 70},
      // The sum is divided once: (-3 * 7071 + 7 * 7071) / 10000 = 2.
      {0, 0, 45, -3, 7, 2, 7},
  };
  for (const auto& c : cases) {
    LONG x = 0, y = 0;
    // The outputs start at 0 and are separate from the inputs, so a case expecting 0 in one
    // coordinate relies on the other to show that the point was turned.
    Wm_RotatePoint(c.cx, c.cy, c.angle, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.ex) << c.angle << " " << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.angle << " " << c.x << "," << c.y;
  }
}

// With the flags FALSE and TRUE, half of the second argument is added to the first. With both TRUE
// the result is 100 * 0.65 = 65, so the second argument does not count there.
TEST(WatermarkGeometry, frame_radius_is_sixty_five_hundredths_of_the_sum) {
  EXPECT_EQ(Wm_CircleRadius(100, 40, FALSE, TRUE), 78);  // (100 + 20) * 0.65
  EXPECT_EQ(Wm_CircleRadius(100, 40, FALSE, FALSE), 52);
  EXPECT_EQ(Wm_CircleRadius(100, 40, TRUE, TRUE), 65);
  EXPECT_EQ(Wm_CircleRadius(7, 0, FALSE, TRUE), 4);  // 4.55 truncated
}

}  // namespace
