// Clipping: the remembered rectangle clip, the printable-page reset and its
// flag, the page rectangle of N-up sheets, the host's drawing and the tab
// text that takes no clip.
#include <gtest/gtest.h>

#include <vector>

#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/draw/clipping.h"
#include "render/draw/draw_entries.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using Names = std::vector<std::string>;

// Fixture for the clip tests. SetUp resets the remembered graphics state, so the page already
// counts as the current clip and a test's first rectangle needs no SetClipToPage before it.
class ClipTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    Rdr_ResetGraphicsStateCache(pdev());
    // A portrait page of 4,800 x 6,600 pixels with 100-pixel margins, on a
    // user paper (the page is its own paper).
    Rdr_PageGeometry& g = pdev()->Geometry[2];
    g.lPaperWidth = 2100;
    g.lPaperHeight = 2970;
    g.lPhysWidthPx = 4800;
    g.lPhysHeightPx = 6600;
    // The printable size is the physical size less both margins: 4800 - 2 * 100 = 4600 and 6600 -
    // 2 * 100 = 6400. The expected page boxes below come from these two numbers.
    g.lPrintWidthPx = 4600;
    g.lPrintHeightPx = 6400;
    g.lOffsetXPx = 100;
    g.lOffsetYPx = 100;
    Settings()->nPaperSize = 256;
    // With automatic scaling on, Draw_ApplyClip adds no printable rectangle to a clip; tests that
    // want one set this to 0.
    Settings()->bScaleAuto = 1;
    Settings()->nScale = 100;
  }
  void TearDown() override {
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }
  // Applies a clip, expects success and returns the operators written by that call. TakeOps
  // empties the capture, so an empty result means the clip was already in force.
  Names Apply(CLIPOBJ* clip) {
    EXPECT_EQ(Draw_ApplyClip(pdev(), clip, 0), 1);
    return xl::OpNames(TakeOps());
  }
  static CLIPOBJ Rect(ULONG id, LONG l, LONG t, LONG r, LONG b) {
    CLIPOBJ clip{};
    clip.iUniq = id;
    clip.rclBounds = RECTL{l, t, r, b};
    clip.iDComplexity = DC_RECT;
    clip.iFComplexity = FC_RECT;
    return clip;
  }
};

TEST_F(ClipTest, same_rectangle_twice_writes_its_clip_once) {
  CLIPOBJ clip = Rect(7, 10, 20, 300, 400);
  const xl::Operators ops = [&] {
    Draw_ApplyClip(pdev(), &clip, 0);
    return TakeOps();
  }();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetClipMode", "SetClipRectangle"}))
      << "the page is already the clip after the graphics-state reset";
  EXPECT_EQ(ops[0].Int("ClipMode"), 1);
  EXPECT_EQ(ops[1].Ints("BoundingBox"), (std::vector<int64_t>{10, 20, 300, 400}));
  EXPECT_EQ(ops[1].Int("ClipRegion"), 0);
  EXPECT_TRUE(Apply(&clip).empty()) << "the second string with the same clip";
  // The bottom edge moves from 400 to 401 under the same id, so a cache that compared ids alone
  // would wrongly skip it. The old rectangle is in force by now, hence the SetClipToPage first.
  CLIPOBJ moved = Rect(7, 10, 20, 300, 401);
  EXPECT_EQ(Apply(&moved), (Names{"SetClipToPage", "SetClipRectangle"})) << "same id, other bounds";
}

TEST_F(ClipTest, trivial_clip_after_a_rectangle_resets_to_the_page_once) {
  CLIPOBJ clip = Rect(3, 0, 0, 50, 50);
  Apply(&clip);
  CLIPOBJ trivial{};
  trivial.iUniq = 4;
  trivial.iDComplexity = DC_TRIVIAL;
  EXPECT_EQ(Apply(&trivial), (Names{"SetClipToPage", "SetClipMode"}));
  EXPECT_TRUE(Apply(&trivial).empty());
  EXPECT_TRUE(Apply(nullptr).empty()) << "no clip object is the same as a trivial one";
}

TEST_F(ClipTest, printable_rectangle_of_a_zoomed_page_is_clipped_and_intersected) {
  Settings()->bScaleAuto = 0;
  CLIPOBJ clip = Rect(3, 0, 0, 50, 50);
  xl::Operators ops = [&] {
    Draw_ApplyClip(pdev(), &clip, 0);
    return TakeOps();
  }();
  ASSERT_EQ(xl::OpNames(ops),
            (Names{"SetClipMode", "SetClipRectangle", "RectanglePath", "SetClipIntersect"}));
  // The box starts at 0,0 and not at the 100-pixel offset: clip coordinates count from the
  // printable corner.
  EXPECT_EQ(ops[2].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 4600, 6400}));
  EXPECT_EQ(ops[2].Get("BoundingBox").kind, xl::Kind::UInt16);
  // Without a clip object the printable rectangle itself becomes the clip, and ClipMode returns to
  // 0 after it.
  Draw_ApplyClip(pdev(), nullptr, 0);
  ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops),
            (Names{"SetClipRectangle", "RectanglePath", "SetClipIntersect", "SetClipMode"}));
  EXPECT_EQ(ops[0].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 4600, 6400}));
  EXPECT_EQ(ops[0].Get("BoundingBox").kind, xl::Kind::UInt16);
  EXPECT_EQ(ops[3].Int("ClipMode"), 0);
  EXPECT_TRUE(Apply(nullptr).empty());
}

TEST_F(ClipTest, nup_sheet_clips_to_the_turned_page_extent) {
  Settings()->bNup = 1;
  Settings()->nNup = 1;  // 2-up: the page lies turned on the sheet
  Draw_ResetClipToPrintable(pdev());
  EXPECT_TRUE(Take().empty()) << "the flag is set after the reset";
  // Clearing the flag makes the reset due again. The turned page then swaps its sides, 4600 x 6400
  // becoming 6400 x 4600.
  pdev()->dwPageClipState = 0;
  Draw_ResetClipToPrintable(pdev());
  const xl::Operators ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetClipRectangle", "RectanglePath", "SetClipIntersect"}));
  EXPECT_EQ(ops[0].Ints("BoundingBox"), (std::vector<int64_t>{0, 0, 6400, 4600}));
  EXPECT_EQ(pdev()->dwPageClipState, 1u);
}

TEST_F(ClipTest, suppressed_clip_writes_nothing_whatever_the_clip) {
  pdev()->dwInsertedSheet = 1;
  // The printable reset is left due on purpose, so the test also shows that suppression holds it
  // back.
  pdev()->dwPageClipState = 0;
  CLIPOBJ clip = Rect(9, 0, 0, 10, 10);
  CLIPOBJ complex = Rect(10, 0, 0, 10, 10);
  complex.iDComplexity = DC_COMPLEX;
  for (CLIPOBJ* c : {&clip, &complex, static_cast<CLIPOBJ*>(nullptr)})
    EXPECT_TRUE(Apply(c).empty());
}

TEST_F(ClipTest, rectangle_with_id_zero_is_applied_every_time) {
  // Id 0 marks a clip that must not be remembered, so equal bounds do not save the second and
  // third call from writing it again.
  CLIPOBJ clip = Rect(0, 5, 5, 60, 60);
  EXPECT_EQ(Apply(&clip), (Names{"SetClipMode", "SetClipRectangle"}));
  EXPECT_EQ(Apply(&clip), (Names{"SetClipToPage", "SetClipRectangle"}));
  EXPECT_EQ(Apply(&clip), (Names{"SetClipToPage", "SetClipRectangle"}));
}

TEST_F(ClipTest, host_drawing_at_a_fixed_zoom_keeps_the_page_clip) {
  Settings()->bScaleAuto = 0;
  pdev()->dwHostDrawing = 1;
  // With the reset due, the printable rectangle is written, while the clip's own 5,5,60,60 must
  // not appear among the operators.
  pdev()->dwPageClipState = 0;
  CLIPOBJ clip = Rect(2, 5, 5, 60, 60);
  const Names names = Apply(&clip);
  EXPECT_EQ(names, (Names{"SetClipRectangle", "RectanglePath", "SetClipIntersect", "SetClipMode"}))
      << "only the printable reset and ClipMode 1";
}

TEST_F(ClipTest, replaced_clip_path_is_intersected_with_the_printable_page) {
  Draw_ReplaceClipWithPageRect(pdev(), 0);
  EXPECT_EQ(xl::OpNames(TakeOps()), (Names{"SetClipReplace"})) << "the page is its own paper";
  // Replacing the clip clears the flag, so the next printable reset is written again instead of
  // being skipped as done.
  EXPECT_EQ(pdev()->dwPageClipState, 0u);
  Settings()->nPaperSize = 9;  // a model paper this test's model does not know
  Draw_ReplaceClipWithPageRect(pdev(), 0);
  EXPECT_EQ(xl::OpNames(TakeOps()), (Names{"SetClipReplace", "RectanglePath", "SetClipIntersect"}));
}

}  // namespace
}  // namespace quarten_test
