// The path walker: 28.4 points to device pixels, relative steps and their
// point types, subpaths split over records, and the clip path that is not
// sent again when it has not changed.
#include <gtest/gtest.h>

#include <vector>

#include "render/draw/draw_entries.h"
#include "render/draw/path_walker.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;
using drawing_test::Only;

// A FIX counts sixteenths of a pixel. Rdr_FixToShort drops the low four bits and keeps 16 bits of
// the rest, so far points wrap; Rdr_ClampFixToShort holds them at the ends of the range instead.
TEST(FixToShort, points_are_shifted_and_clamped_while_the_host_draws) {
  struct Case {
    FIX value;
    SHORT shifted, clamped;
  };
  // 640008 >> 4 is 40000, which wraps to -25536 as a SHORT but clamps to 32767. The lower clamp is
  // -32767, not -32768: -524273 shifts to -32768 and is still raised by one.
  const Case cases[] = {
      {0, 0, 0},
      {16 * 100 + 15, 100, 100},
      {-8, -1, -1},                                      // an arithmetic shift
      {640008, static_cast<SHORT>(640008 >> 4), 32767},  // 40,000.5 pixels
      {524287, 32767, 32767},
      {524288, static_cast<SHORT>(524288 >> 4), 32767},
      {-524272, -32767, -32767},
      {-524273, -32768, -32767},
      {-2000000, static_cast<SHORT>(-2000000 >> 4), -32767},
  };
  for (const auto& c : cases) {
    const POINTFIX p{c.value, -c.value};
    // Two values for the one point, x first and then y.
    SHORT shifted[2], clamped[2];
    Rdr_FixToShort(&p, shifted, 1);
    Rdr_ClampFixToShort(&p, clamped, 1);
    EXPECT_EQ(shifted[0], c.shifted) << c.value;
    EXPECT_EQ(clamped[0], c.clamped) << c.value;
    SHORT negated[2];
    Rdr_ClampFixToShort(&p, negated, 1);
    EXPECT_EQ(negated[1], clamped[1]) << -c.value;
  }
}

// The points are turned into steps in place and the return value is the point type. A line step is
// taken from the point before it; the three points of a curve are all taken from that curve's
// start. One step outside -128 to 127 makes the whole run 16-bit.
TEST(RelativePoints, steps_choose_the_smallest_point_type) {
  struct Case {
    const char* name;
    bool bezier;
    std::vector<SHORT> points, steps;
    BYTE type;
  };
  // In the first case 137 - 10 = 127 and -118 - 10 = -128, the two ends of the byte range. In the
  // two-curve case the second curve starts at (40, 40), where the first ended, so (50, 60) becomes
  // (10, 20).
  const Case cases[] = {
      {"line of steps 127", false, {137, 10, 137, -118}, {127, 0, 0, -128}, DRAW_POINTS_SBYTE},
      {"line of a step 128", false, {138, 10}, {128, 0}, DRAW_POINTS_SINT16},
      {"line of a step -129", false, {10, -119}, {0, -129}, DRAW_POINTS_SINT16},
      {"curves from their own start",
       true,
       {20, 10, 30, 20, 40, 40, 50, 60, 60, 70, 70, 70},
       {10, 0, 20, 10, 30, 30, 10, 20, 20, 30, 30, 30},
       DRAW_POINTS_SBYTE},
      {"curve with a far control point",
       true,
       {10, 10, 300, 10, 20, 20},
       {0, 0, 290, 0, 10, 10},
       DRAW_POINTS_SINT16},
  };
  const SHORT start[2] = {10, 10};
  for (const auto& c : cases) {
    // A copy, since the conversion writes over its input.
    std::vector<SHORT> points = c.points;
    // Counted in points, two values each.
    const DWORD count = static_cast<DWORD>(points.size() / 2);
    const BYTE type = c.bezier ? Rdr_ToRelativeBezier(points.data(), start, count)
                               : Rdr_ToRelativeLine(points.data(), start, count);
    EXPECT_EQ(points, c.steps) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
}

// The signed bytes or 16-bit values of a relative path operator's points.
std::vector<int> Steps(const xl::Operator& op) {
  const xl::Bytes data = op.Data();
  std::vector<int> steps;
  if (op.Int("PointType") == DRAW_POINTS_SBYTE) {
    // The cast brings the sign back: byte 0x81 is the step -127.
    for (BYTE b : data) steps.push_back(static_cast<signed char>(b));
  } else {
    // 16-bit steps lie low byte first, so 0x80 0x00 reads as 128.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
      steps.push_back(static_cast<SHORT>(data[i] | (data[i + 1] << 8)));
  }
  return steps;
}

// Walk returns the operators written by one call of Rdr_WalkPath. What the walker keeps in pdev_
// lasts from one Walk to the next within a test, which the clip path test relies on.
class PathWalkerTest : public DrawingTest {
 protected:
  void TearDown() override {
    // The limit belongs to the engine and not to this fixture, so it would otherwise reach the
    // tests that run later.
    Eng_SetPathEnumLimit(0);
    DrawingTest::TearDown();
  }
  xl::Operators Walk(PATHOBJ* path, BOOL asClip = FALSE) {
    return Ops([&] { Rdr_WalkPath(pdev_, path, asClip); });
  }
};

// Four points give three steps: the first point goes out as the cursor, and the edge back to it is
// left to CloseSubPath.
TEST_F(PathWalkerTest, closed_figure_goes_out_relative_in_bytes) {
  PATHOBJ* path = Path({{{{10, 10}, {137, 10}, {137, 137}, {10, 137}}, true}});
  const xl::Operators ops = Walk(path);
  // LinePath is among the names looked for so that an absolute line would show up and fail the
  // comparison.
  EXPECT_EQ(Only(ops, {"SetCursor", "LineRelPath", "LinePath", "CloseSubPath"}),
            (std::vector<std::string>{"SetCursor", "LineRelPath", "CloseSubPath"}));
  EXPECT_EQ(xl::GetOp(ops, "SetCursor").Ints("Point"), (std::vector<int64_t>{10, 10}));
  const xl::Operator& line = xl::GetOp(ops, "LineRelPath");
  EXPECT_EQ(line.Int("NumberOfPoints"), 3);
  EXPECT_EQ(line.Int("PointType"), DRAW_POINTS_SBYTE);
  EXPECT_EQ(Steps(line), (std::vector<int>{127, 0, 0, 127, -127, 0}));
}

// Positions are cut to whole pixels before the step is taken: 10.5 becomes 10 and 138.5 becomes
// 138, a step of 128, one more than a signed byte holds. The step of 10 after it is widened too,
// as one point type covers the whole operator.
TEST_F(PathWalkerTest, a_step_of_128_pixels_takes_16_bit_points) {
  PATHOBJ* path = Path({{{{10.5, 10}, {138.5, 10}, {138.5, 20}}, false}});
  const xl::Operator line = xl::GetOp(Walk(path), "LineRelPath");
  EXPECT_EQ(line.Int("PointType"), DRAW_POINTS_SINT16);
  EXPECT_EQ(Steps(line), (std::vector<int>{128, 0, 0, 10}));
}

TEST_F(PathWalkerTest, two_subpaths_each_start_at_their_cursor) {
  PATHOBJ* path = Path({{{{0, 0}, {5, 0}}, false}, {{{100, 100}, {100, 90}, {90, 90}}, true}});
  const xl::Operators ops = Walk(path);
  EXPECT_EQ(Only(ops, {"SetCursor", "LineRelPath", "CloseSubPath"}),
            (std::vector<std::string>{"SetCursor", "LineRelPath", "SetCursor", "LineRelPath",
                                      "CloseSubPath"}));
  EXPECT_EQ(xl::GetOp(ops, "SetCursor", 1).Ints("Point"), (std::vector<int64_t>{100, 100}));
  // Measured from (100, 100), this subpath's own start, and not from (5, 0), where the first one
  // ended.
  EXPECT_EQ(Steps(xl::GetOp(ops, "LineRelPath", 1)), (std::vector<int>{0, -10, -10, 0}));
}

// Seven points are a start and two curves of three points each. The second curve counts from (40,
// 40), so its end (70, 70) goes out as (30, 30).
TEST_F(PathWalkerTest, curves_are_relative_to_the_start_of_each_curve) {
  PATHOBJ* path =
      Path({{{{10, 10}, {20, 10}, {30, 20}, {40, 40}, {50, 60}, {60, 70}, {70, 70}}, false, true}});
  const xl::Operator curve = xl::GetOp(Walk(path), "BezierRelPath");
  EXPECT_EQ(curve.Int("NumberOfPoints"), 6);
  EXPECT_EQ(Steps(curve), (std::vector<int>{10, 0, 20, 10, 30, 30, 10, 20, 20, 30, 30, 30}));
}

// While dwHostDrawing is set the walker writes absolute points, and coordinates beyond the 16-bit
// range are clamped instead of wrapped.
TEST_F(PathWalkerTest, host_drawing_writes_clamped_absolute_points) {
  pdev_->dwHostDrawing = 1;
  PATHOBJ* path = Path({{{{100, 100}, {40000.5, 100}}, false},
                        {{{0, 0}, {-40000, 5}, {7, 8}, {9, 10}}, false, true}});
  const xl::Operators ops = Walk(path);
  // Cleared right after the walk, so that a failed assertion below cannot leave the mode on during
  // TearDown.
  pdev_->dwHostDrawing = 0;
  EXPECT_EQ(Only(ops, {"LineRelPath", "BezierRelPath"}), std::vector<std::string>{});
  EXPECT_EQ(xl::GetOp(ops, "LinePath").Ints("EndPoint"), (std::vector<int64_t>{32767, 100}));
  const xl::Operator& curve = xl::GetOp(ops, "BezierPath");
  EXPECT_EQ(curve.Int("PointType"), DRAW_POINTS_SINT16);
  const xl::Bytes data = curve.Data();
  // Three points of two 16-bit coordinates; the start of the curve is not among them.
  ASSERT_EQ(data.size(), 12u);
  EXPECT_EQ(static_cast<SHORT>(data[0] | (data[1] << 8)), -32767);
}

// An engine that hands paths out a point at a time: the first record of a
// subpath holds only its start, which becomes the current point.
TEST_F(PathWalkerTest, single_point_start_record_only_moves_the_cursor) {
  // With this limit the triangle's lines arrive in separate records, so the walker has to carry
  // the current point over: (30, 40) is measured from (30, 20), the end of the record before.
  Eng_SetPathEnumLimit(1);
  PATHOBJ* path = Path({{{{20, 20}, {30, 20}, {30, 40}}, true}});
  const xl::Operators ops = Walk(path);
  EXPECT_EQ(Only(ops, {"SetCursor", "LineRelPath", "CloseSubPath"}),
            (std::vector<std::string>{"SetCursor", "LineRelPath", "LineRelPath", "CloseSubPath"}));
  EXPECT_EQ(xl::GetOp(ops, "SetCursor").Ints("Point"), (std::vector<int64_t>{20, 20}));
  EXPECT_EQ(Steps(xl::GetOp(ops, "LineRelPath", 0)), (std::vector<int>{10, 0}));
  EXPECT_EQ(Steps(xl::GetOp(ops, "LineRelPath", 1)), (std::vector<int>{0, 20}));

  // A curve is not split by the limit: each operator still carries three points, and the second
  // one counts from (30, 30).
  PATHOBJ* curves =
      Path({{{{0, 0}, {10, 0}, {20, 10}, {30, 30}, {40, 50}, {50, 60}, {60, 60}}, false, true}});
  const xl::Operators curveOps = Walk(curves);
  EXPECT_EQ(Only(curveOps, {"SetCursor", "BezierRelPath"}),
            (std::vector<std::string>{"SetCursor", "BezierRelPath", "BezierRelPath"}));
  EXPECT_EQ(Steps(xl::GetOp(curveOps, "BezierRelPath", 1)),
            (std::vector<int>{10, 20, 20, 30, 30, 30}));
}

// The walker remembers the last clip path it sent and compares the next one with it. A match
// writes nothing at all, not even NewPath, and leaves the clip already set in force.
TEST_F(PathWalkerTest, an_unchanged_clip_path_is_not_sent_again) {
  PATHOBJ* clip = Path({{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true},
                        {{{200, 200}, {300, 200}, {300, 300}}, true}});
  const xl::Operators first = Walk(clip, TRUE);
  EXPECT_EQ(Only(first, {"NewPath", "SetCursor", "CloseSubPath", "SetClipReplace"}),
            (std::vector<std::string>{"NewPath", "SetCursor", "CloseSubPath", "SetCursor",
                                      "CloseSubPath", "SetClipReplace"}));
  EXPECT_EQ(pdev_->dwPathCount, 2u);
  EXPECT_TRUE(Walk(clip, TRUE).empty()) << "the same clip path again";

  // Another path of the same records, or of another count, is sent.
  PATHOBJ* moved = Path({{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true},
                         {{{200, 200}, {300, 200}, {300, 301}}, true}});
  EXPECT_EQ(xl::CountOps(Walk(moved, TRUE), "SetClipReplace"), 1u);
  EXPECT_TRUE(Walk(moved, TRUE).empty());
  // Equal to the first subpath of the path before, so comparing points up to the shorter length
  // would miss it; the count has to differ too.
  PATHOBJ* single = Path({{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true}});
  EXPECT_EQ(xl::CountOps(Walk(single, TRUE), "SetClipReplace"), 1u);
  EXPECT_EQ(pdev_->dwPathCount, 1u);
  // Drawing a path does not touch the clip path kept.
  EXPECT_EQ(xl::CountOps(Walk(single, FALSE), "SetClipReplace"), 0u);
  EXPECT_TRUE(Walk(single, TRUE).empty());
}

// Without points there is no NewPath, and as a clip no SetClipReplace either.
TEST_F(PathWalkerTest, empty_path_writes_nothing) {
  PATHOBJ* path = EngCreatePath();
  EXPECT_TRUE(Walk(path).empty());
  EXPECT_TRUE(Walk(path, TRUE).empty());
  // Made directly with EngCreatePath, so the test deletes it itself.
  EngDeletePath(path);
}

}  // namespace
