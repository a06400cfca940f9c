// The graphics-state cache: what the cached setters write and when, the
// slots, the ink and hatch decisions and the mix table.
#include <gtest/gtest.h>

#include "platform/memory_control.h"
#include "render/device/gstate_cache.h"
#include "render/device/pclxl_writer.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using xl::OpNames;
using Names = std::vector<std::string>;

// Runs the cached setters on the fixture's device and looks at what reached the output. Taking the
// output also empties it, so each check sees just the operators written since the previous take,
// and an empty take proves that the cache swallowed a repeated value. The reset in SetUp makes the
// first call of a setter in a test write its operator.
class CacheTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    // Built-in dash lengths depend on this resolution; at 600 style 1 comes out as 60 on, 30 off.
    pdev()->nResoH = 600;
    Rdr_ResetGraphicsStateCache(pdev());
  }
  void TearDown() override {
    // The fault setting is not tied to a device, so it is disarmed here too: a test that stops at
    // a failed ASSERT while a fault is armed would otherwise pass it on to the next one.
    Plat_SetGlobalAllocFault(0, 0);
    Rdr_ResetGraphicsStateCache(pdev());  // frees the private copies
    CaptureTest::TearDown();
  }
  Names Written() { return OpNames(TakeOps()); }
};

TEST_F(CacheTest, rop_opaque_writes_both_tx_modes_and_the_rop_once) {
  // 204 is 0xCC. Both transparency modes and the ROP start unset, so all three are written; the
  // later change to 0xF0 finds the modes already at 0 and writes the ROP alone.
  Xl_SetRopOpaque(pdev(), 204);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(OpNames(ops), (Names{"SetPatternTxMode", "SetSourceTxMode", "SetROP"}));
  EXPECT_EQ(ops[0].Int("TxMode"), 0);
  EXPECT_EQ(ops[1].Int("TxMode"), 0);
  EXPECT_EQ(ops[2].Int("ROP3"), 204);
  Xl_SetRopOpaque(pdev(), 204);
  EXPECT_TRUE(Take().empty());
  Xl_SetRopOpaque(pdev(), 0xF0);
  EXPECT_EQ(Written(), (Names{"SetROP"}));
  // The uncached transparent switch of a drawing core does not touch the states.
  Xl_SetPatternTxMode(out(), 1);
  // Drops the direct write. It went past the cache, which still holds pattern mode 0, so the next
  // opaque call writes nothing. Code that switches the mode this way has to switch it back itself.
  Take();
  Xl_SetRopOpaque(pdev(), 0xF0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(CacheTest, phase_setup_rop_acts_as_unset) {
  // With both transparency bytes preset to 0, their operators drop out, and the single SetROP
  // shows that the setup marker is not taken for a ROP already in force.
  pdev()->dwLastRop3 = RDR_GS_SETUP_ROP;
  pdev()->byPatternTransparency = 0;
  pdev()->bySourceTransparency = 0;
  Xl_SetRopOpaque(pdev(), 0x8A);
  EXPECT_EQ(Written(), (Names{"SetROP"}));
}

// Each case: a setter called twice with the same value writes once; a
// different value writes again.
struct TwiceCase {
  // Becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits and underscores.
  const char* name;
  std::function<void(Rdr_Pdev*)> first;
  // Null for a setter that takes no value, such as the round join; the test then skips its last
  // step.
  std::function<void(Rdr_Pdev*)> other;
  const char* op;
  // An attribute the operator must carry. It tells apart forms that share an operator, such as
  // RGBColor and NullPen of SetPenSource.
  const char* attr;
};

// Each parameter runs as its own test with a fresh SetUp, so no case can be silenced by a value
// that another one cached.
class CachedSetterTest : public CacheTest, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(CachedSetterTest, writes_only_on_change) {
  const TwiceCase& c = GetParam();
  c.first(pdev());
  xl::Operators ops = TakeOps();
  ASSERT_EQ(OpNames(ops), (Names{c.op}));
  EXPECT_TRUE(ops[0].Has(c.attr)) << ops[0].Dump();
  c.first(pdev());
  EXPECT_TRUE(Take().empty());
  if (c.other) {
    c.other(pdev());
    EXPECT_EQ(Written(), (Names{c.op}));
  }
}

// The two arrays have equal length and differ in the last element only, so a comparison of the
// count or of the first entry alone would miss the change.
const WORD kDash6030[] = {60, 30};
const WORD kDash6045[] = {60, 45};
const BYTE kRed[] = {0xFF, 0, 0};
const BYTE kGreen[] = {0, 0xFF, 0};

// Second values are picked close to the first: the pen width moves by one unit, and the shear
// keeps 0.5 and changes its second component, so both components must take part in the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, CachedSetterTest,
    ::testing::Values(
        TwiceCase{"pen_width_300", [](Rdr_Pdev* p) { Xl_SetPenWidthCached(p, 300); },
                  [](Rdr_Pdev* p) { Xl_SetPenWidthCached(p, 301); }, "SetPenWidth", "PenWidth"},
        TwiceCase{"round_join", Xl_SetRoundJoin, nullptr, "SetLineJoin", "LineJoinStyle"},
        TwiceCase{"round_cap", Xl_SetRoundCap, nullptr, "SetLineCap", "LineCapStyle"},
        TwiceCase{"fill_mode", [](Rdr_Pdev* p) { Xl_SetFillModeCached(p, 1); },
                  [](Rdr_Pdev* p) { Xl_SetFillModeCached(p, 0); }, "SetFillMode", "FillMode"},
        TwiceCase{"clip_mode", [](Rdr_Pdev* p) { Xl_SetClipModeCached(p, 0); },
                  [](Rdr_Pdev* p) { Xl_SetClipModeCached(p, 1); }, "SetClipMode", "ClipMode"},
        TwiceCase{"dash_60_30_then_60_45", [](Rdr_Pdev* p) { Xl_SetLineDash(p, kDash6030, 2); },
                  [](Rdr_Pdev* p) { Xl_SetLineDash(p, kDash6045, 2); }, "SetLineDash",
                  "LineDashStyle"},
        TwiceCase{"solid_line",
                  [](Rdr_Pdev* p) { Xl_SetLineDash(p, nullptr, RDR_DASH_COUNT_SOLID); },
                  [](Rdr_Pdev* p) { Xl_SetLineDash(p, kDash6030, 2); }, "SetLineDash", "SolidLine"},
        TwiceCase{"rgb_pen", [](Rdr_Pdev* p) { Xl_SetPenSource(p, kRed); },
                  [](Rdr_Pdev* p) { Xl_SetPenSource(p, kGreen); }, "SetPenSource", "RGBColor"},
        TwiceCase{"null_pen", [](Rdr_Pdev* p) { Xl_SetPenSource(p, nullptr); },
                  [](Rdr_Pdev* p) { Xl_SetPenSource(p, kRed); }, "SetPenSource", "NullPen"},
        TwiceCase{"pattern_select", [](Rdr_Pdev* p) { Xl_SelectPatternCached(p, 7); },
                  [](Rdr_Pdev* p) { Xl_SelectPatternCached(p, 8); }, "SetBrushSource",
                  "PatternSelectID"},
        TwiceCase{"char_shear", [](Rdr_Pdev* p) { Xl_SetCharShearCached(p, 0.5f, 0.0f); },
                  [](Rdr_Pdev* p) { Xl_SetCharShearCached(p, 0.5f, 0.25f); }, "SetCharShear",
                  "CharShear"},
        TwiceCase{"char_bold", [](Rdr_Pdev* p) { Xl_SetCharBoldCached(p, 0.1f); },
                  [](Rdr_Pdev* p) { Xl_SetCharBoldCached(p, 0.2f); }, "SetCharBoldValue",
                  "CharBoldValue"},
        TwiceCase{"char_angle", [](Rdr_Pdev* p) { Xl_SetCharAngleCached(p, 90); },
                  [](Rdr_Pdev* p) { Xl_SetCharAngleCached(p, 180); }, "SetCharAngle", "CharAngle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CacheTest, dash_writes_array_and_zero_offset) {
  Xl_SetLineDash(pdev(), kDash6030, 2);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].Ints("LineDashStyle"), (std::vector<int64_t>{60, 30}));
  EXPECT_EQ(ops[0].Int("DashOffset"), 0);
  Xl_SetLineDash(pdev(), nullptr, 3);
  EXPECT_TRUE(Take().empty()) << "no array and no solid request: nothing";
}

// Dash lengths are given for 600 and scaled: style 1 is 60, 30 there and 120, 60 at 1200.
// Fractions are cut, so a length of 15 at 300 becomes 7, not 8. Style 0 and the unknown style 9
// both end as a solid line.
TEST_F(CacheTest, built_in_dash_styles_scale_with_the_resolution) {
  struct StyleCase {
    LONG reso;
    DWORD style;
    std::vector<int64_t> dash;  // empty: solid
  };
  const StyleCase cases[] = {
      {600, 1, {60, 30}},
      {1200, 1, {120, 60}},
      {300, 2, {7, 15}},
      {600, 3, {15, 30, 60, 30}},
      {600, 4, {60, 30, 15, 30, 15, 30}},
      {600, 0, {}},
      {600, 9, {}},
  };
  for (const StyleCase& c : cases) {
    // Needed because neighbouring cases can ask for the same result: styles 0 and 9 are both
    // solid, and without the reset the second would write nothing and fail the size check.
    Rdr_ResetGraphicsStateCache(pdev());
    pdev()->nResoH = c.reso;
    Xl_SetLineStyle(pdev(), c.style, nullptr, 0);
    xl::Operators ops = TakeOps();
    ASSERT_EQ(ops.size(), 1u) << c.style;
    if (c.dash.empty())
      EXPECT_TRUE(ops[0].Has("SolidLine")) << c.style;
    else
      EXPECT_EQ(ops[0].Ints("LineDashStyle"), c.dash) << c.reso << " style " << c.style;
  }
  // The resolution is still 600, so the style alone would give 60, 30. The cache holds the solid
  // line of the last case, which is why this call writes.
  Xl_SetLineStyle(pdev(), 1, kDash6045, 2);
  EXPECT_EQ(TakeOps()[0].Ints("LineDashStyle"), (std::vector<int64_t>{60, 45}))
      << "a caller's own array wins";
}

TEST_F(CacheTest, colour_space_with_and_without_palette) {
  const BYTE palette[] = {0xFF, 0xFF, 0xFF, 0, 0, 0};
  // A second array with the same bytes at another address: the repeat stays silent only if the
  // cache compares palette contents, not pointers.
  const BYTE same[] = {0xFF, 0xFF, 0xFF, 0, 0, 0};
  Xl_SetColorSpace(pdev(), RDR_CS_RGB, palette, 6);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(OpNames(ops), (Names{"SetColorSpace"}));
  EXPECT_EQ(ops[0].Int("ColorSpace"), 2);
  EXPECT_EQ(ops[0].Int("PaletteDepth"), 2);
  EXPECT_EQ(ops[0].ByteArray("PaletteData"), Bytes(palette, palette + 6));
  EXPECT_EQ(pdev()->byPaletteHasColor, 1);
  Xl_SetColorSpace(pdev(), RDR_CS_RGB, same, 6);
  EXPECT_TRUE(Take().empty()) << "identical palette bytes are not rewritten";
  Xl_SetColorSpace(pdev(), RDR_CS_RGB, nullptr, 0);
  ops = TakeOps();
  ASSERT_EQ(OpNames(ops), (Names{"SetColorSpace"})) << "same space without its palette";
  EXPECT_FALSE(ops[0].Has("PaletteData"));
  EXPECT_EQ(pdev()->byPaletteHasColor, 0);
  Xl_SetColorSpace(pdev(), RDR_CS_RGB, nullptr, 0);
  EXPECT_TRUE(Take().empty());
  Xl_SetColorSpace(pdev(), RDR_CS_GRAY, nullptr, 0);
  EXPECT_EQ(Written(), (Names{"SetColorSpace"}));
}

// A palette has colour as soon as one byte differs from 0xFF, so black and the light grey 0xFE
// count too. The length limits the search: of FF FE, one byte gives 0 and two give 1. No palette
// gives 0.
TEST_F(CacheTest, palette_test_by_entry_size) {
  const BYTE whiteRgb[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const BYTE oneGrey[] = {0xFF, 0xFE};
  EXPECT_EQ(Rdr_PaletteHasColor(RDR_CS_RGB, whiteRgb, 6), 0);
  EXPECT_EQ(Rdr_PaletteHasColor(RDR_CS_GRAY, oneGrey, 2), 1);
  EXPECT_EQ(Rdr_PaletteHasColor(RDR_CS_GRAY, oneGrey, 1), 0);
  EXPECT_EQ(Rdr_PaletteHasColor(RDR_CS_RGB, nullptr, 0), 0);
}

TEST_F(CacheTest, monochrome_job_sends_the_pen_as_grey_level) {
  pdev()->Settings.DevMode.oemPrivate.nColorMode = 1;
  // As RGB these bytes are red. The expected level 0xFF is the first byte, not an average, which
  // would be 85, and the white flag follows that level.
  const BYTE white[] = {0xFF, 0, 0};
  Xl_SetPenSource(pdev(), white);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(OpNames(ops), (Names{"SetPenSource"}));
  EXPECT_EQ(ops[0].Int("GrayLevel"), 0xFF);
  EXPECT_EQ(pdev()->byPenKind, RDR_PEN_GRAY);
  EXPECT_EQ(pdev()->byPenWhite, 1);
  Xl_SetPenSource(pdev(), white);
  EXPECT_TRUE(Take().empty());
}

// Writing a scale makes the cache forget the angle, so angle 0 goes out again although it did not
// change. A repeated scale is not written and leaves the angle cached, as the last two calls show.
TEST_F(CacheTest, char_scale_makes_the_next_angle_be_written) {
  Xl_SetCharAngleCached(pdev(), 0);
  Take();
  Xl_SetCharAngleCached(pdev(), 0);
  EXPECT_TRUE(Take().empty());
  Xl_SetCharScaleCached(pdev(), 1.0f, 2.0f);
  EXPECT_EQ(Written(), (Names{"SetCharScale"}));
  Xl_SetCharAngleCached(pdev(), 0);
  EXPECT_EQ(Written(), (Names{"SetCharAngle"}));
  Xl_SetCharScaleCached(pdev(), 1.0f, 2.0f);
  Xl_SetCharAngleCached(pdev(), 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(CacheTest, pop_gs_forgets_everything_the_cache_held) {
  Xl_SetPenWidthCached(pdev(), 10);
  Xl_SetLineDash(pdev(), kDash6030, 2);
  Xl_SetPenSource(pdev(), kRed);
  Take();
  // PopGS brings back an older graphics state in the printer, which the cache cannot know, so
  // every slot has to return to unset.
  Xl_PopGS(pdev());
  EXPECT_EQ(Written(), (Names{"PopGS"}));
  EXPECT_EQ(pdev()->dwLastRop3, RDR_GS_UNSET_ROP);
  EXPECT_EQ(pdev()->byDashKind, RDR_GS_UNSET_BYTE);
  // The live pointer and the field in the device record are separate, and both must be cleared, or
  // one would still refer to a dash copy the cache has given up.
  EXPECT_EQ(Rdr_LiveOf(pdev())->pDashArray, nullptr);
  EXPECT_EQ(pdev()->pDashArray, 0u);
  Xl_SetPenWidthCached(pdev(), 10);
  Xl_SetLineDash(pdev(), kDash6030, 2);
  Xl_SetPenSource(pdev(), kRed);
  EXPECT_EQ(Written(), (Names{"SetPenWidth", "SetLineDash", "SetPenSource"}));
}

// A copy that cannot be kept must not leave the old value cached: asking
// for the old value afterwards has to write it again.
TEST_F(CacheTest, failed_copy_leaves_the_slot_unset) {
  Xl_SetLineDash(pdev(), kDash6030, 2);
  Xl_SetPenSource(pdev(), kRed);
  Take();
  // Arms two failures, one for the copy of the dash array and one for the copy of the pen colour.
  // The operators are still written; only remembering them fails.
  Plat_SetGlobalAllocFault(0, 2);
  Xl_SetLineDash(pdev(), kDash6045, 2);
  Xl_SetPenSource(pdev(), kGreen);
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(Written(), (Names{"SetLineDash", "SetPenSource"}));
  EXPECT_EQ(pdev()->byDashKind, RDR_GS_UNSET_BYTE);
  EXPECT_EQ(pdev()->byPenKind, RDR_GS_UNSET_BYTE);
  // The printer now has 60, 45 and green. Had the slots kept 60, 30 and red, these calls would be
  // silent and the next lines would be drawn with the wrong dash and colour.
  Xl_SetLineDash(pdev(), kDash6030, 2);
  Xl_SetPenSource(pdev(), kRed);
  EXPECT_EQ(Written(), (Names{"SetLineDash", "SetPenSource"}));
}

TEST_F(CacheTest, slot_compare_rules) {
  const BYTE grey[] = {0x80};
  const BYTE palette[] = {1, 2, 3};
  ASSERT_TRUE(Rdr_StoreBrush(pdev(), RDR_BRUSH_GRAY, grey, 1));
  EXPECT_EQ(Rdr_CompareBrush(pdev(), RDR_BRUSH_GRAY, grey, 1), 1);
  EXPECT_EQ(Rdr_CompareBrush(pdev(), RDR_BRUSH_GRAY, nullptr, 1), 0)
      << "a missing value never compares equal";
  EXPECT_EQ(Rdr_CompareBrush(pdev(), RDR_BRUSH_RGB, grey, 1), 0);
  // This kind never matches, even with identical bytes, so a brush request that follows a pattern
  // definition is not skipped.
  ASSERT_TRUE(Rdr_StoreBrush(pdev(), RDR_BRUSH_PATTERN_DEFINED, grey, 1));
  EXPECT_EQ(Rdr_CompareBrush(pdev(), RDR_BRUSH_PATTERN_DEFINED, grey, 1), 0)
      << "a just-defined pattern";
  // The null brush has no value to compare, so here a null pointer does match, unlike for the grey
  // brush above.
  ASSERT_TRUE(Rdr_StoreBrush(pdev(), RDR_BRUSH_NULL, nullptr, 0));
  EXPECT_EQ(Rdr_CompareBrush(pdev(), RDR_BRUSH_NULL, nullptr, 0), 1);
  // A palette space matches only if kind, base space, length and bytes all agree; a length of 2
  // fails although the first two bytes are the same.
  ASSERT_TRUE(Rdr_StoreColorSpace(pdev(), RDR_CS_PALETTE, RDR_CS_RGB, palette, 3));
  EXPECT_EQ(Rdr_CompareColorSpace(pdev(), RDR_CS_PALETTE, RDR_CS_RGB, palette, 3), 1);
  EXPECT_EQ(Rdr_CompareColorSpace(pdev(), RDR_CS_PALETTE, RDR_CS_GRAY, palette, 3), 0);
  EXPECT_EQ(Rdr_CompareColorSpace(pdev(), RDR_CS_PALETTE, RDR_CS_RGB, palette, 2), 0);
  EXPECT_EQ(Rdr_CompareColorSpace(pdev(), RDR_CS_PALETTE, RDR_CS_RGB, palette, 0), 0);
  Rdr_ResetColorSpace(pdev());
  EXPECT_EQ(pdev()->byColorSpace, RDR_GS_UNSET_BYTE);
  EXPECT_EQ(pdev()->wPaletteCopyLen, 0);
}

// Id 0 is refused with 0, while removing an id that is not listed counts as success.
TEST_F(CacheTest, blank_pattern_list_adds_once_and_removes_in_order) {
  EXPECT_EQ(Rdr_MarkBlankPattern(pdev(), 0, TRUE), 0);
  EXPECT_EQ(Rdr_MarkBlankPattern(pdev(), 5, FALSE), 1) << "removing from an empty list";
  // The second 5 reports success without a new entry, so four calls leave three ids.
  for (WORD id : {3, 5, 7, 5}) EXPECT_EQ(Rdr_MarkBlankPattern(pdev(), id, TRUE), 1);
  ASSERT_EQ(pdev()->wBlankPatternCount, 3);
  EXPECT_EQ(Rdr_MarkBlankPattern(pdev(), 5, FALSE), 1);
  // Read after the changes, since adding an id allocates memory. Removing 5 from 3, 5, 7 closes
  // the gap and keeps the order.
  const WORD* list = static_cast<const WORD*>(Rdr_LiveOf(pdev())->pBlankPatterns);
  ASSERT_EQ(pdev()->wBlankPatternCount, 2);
  EXPECT_EQ(list[0], 3);
  EXPECT_EQ(list[1], 7);
  // An add that gets no memory returns 0 and must leave the two existing entries as they were.
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Rdr_MarkBlankPattern(pdev(), 9, TRUE), 0);
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(pdev()->wBlankPatternCount, 2);
}

TEST_F(CacheTest, ink_decision_cases) {
  struct InkCase {
    const char* name;
    BYTE brush, brushWhite, pen, penWhite;
    DWORD host;
    bool patternBlank;
    int ink;
  };
  // 255 marks a brush or pen that was never set. One side that inks is enough: an unset brush with
  // a black pen gives 1, and so does a blank pattern with a pen that is not white. Drawing by the
  // host gives 0 whatever the brush and pen are.
  const InkCase cases[] = {
      {"null_brush_white_pen", RDR_BRUSH_NULL, 0, RDR_PEN_RGB, 1, 0, false, 0},
      {"black_rgb_brush_no_pen", RDR_BRUSH_RGB, 0, 255, 0, 0, false, 1},
      {"host_drawing", RDR_BRUSH_RGB, 0, RDR_PEN_RGB, 0, 1, false, 0},
      {"nothing_set", 255, 0, 255, 0, 0, false, 0},
      {"unset_brush_null_pen", 255, 0, RDR_PEN_NULL, 0, 0, false, 0},
      {"unset_brush_black_pen", 255, 0, RDR_PEN_RGB, 0, 0, false, 1},
      {"white_brush_unset_pen", RDR_BRUSH_GRAY, 1, 255, 0, 0, false, 0},
      {"blank_pattern_no_pen", RDR_BRUSH_PATTERN, 0, RDR_PEN_NULL, 0, 0, true, 0},
      {"inked_pattern_no_pen", RDR_BRUSH_PATTERN, 0, RDR_PEN_NULL, 0, 0, false, 1},
      {"blank_pattern_black_pen", RDR_BRUSH_PATTERN_DEFINED, 0, RDR_PEN_GRAY, 0, 0, true, 1},
  };
  for (const InkCase& c : cases) {
    // Has to empty the blank pattern list as well: the inked pattern case follows one that marked
    // id 4 as blank, and expects ink for the same id.
    Rdr_ResetGraphicsStateCache(pdev());
    pdev()->byBrushKind = c.brush;
    pdev()->byBrushWhite = c.brushWhite;
    pdev()->byPenKind = c.pen;
    pdev()->byPenWhite = c.penWhite;
    pdev()->dwHostDrawing = c.host;
    pdev()->wPatternId = 4;
    if (c.patternBlank) Rdr_MarkBlankPattern(pdev(), 4, TRUE);
    // Id 4 is the one marked blank, yet 0xFFFF is passed, so this value makes the function look at
    // the device's current pattern.
    EXPECT_EQ(Rdr_DrawingLeavesInk(pdev(), 0xFFFF), c.ink) << c.name;
  }
}

TEST(MixTable, converts_both_ways) {
  EXPECT_EQ(Rdr_MixToRop3(13, TRUE), 0x00F00021);
  EXPECT_EQ(Rdr_MixToRop3(1, TRUE), 0x00000042);
  EXPECT_EQ(Rdr_MixToRop3(16, TRUE), 0x00FF0062);
  EXPECT_EQ(Rdr_MixToRop3(0, TRUE), -1);
  EXPECT_EQ(Rdr_MixToRop3(17, TRUE), -1);
  // Starts at 2 because mix 1 gives 0x42, which has no ROP3 byte above the low word; the check
  // below covers the way back for such codes.
  for (LONG mix = 2; mix <= 16; ++mix)
    EXPECT_EQ(Rdr_MixToRop3(Rdr_MixToRop3(mix, TRUE), FALSE), mix) << mix;
  EXPECT_EQ(Rdr_MixToRop3(0xFFFF, FALSE), 1) << "codes below 0x10000";
  EXPECT_EQ(Rdr_MixToRop3(0x00F01234, FALSE), 13) << "only the ROP3 byte is compared";
  // 0x11 is the ROP3 byte of none of the sixteen mixes.
  EXPECT_EQ(Rdr_MixToRop3(0x00110000, FALSE), -1);
}

TEST(TransparentHatch, needs_differing_rops_leave_destination_and_a_hatch) {
  // 0xAA as a ROP3 leaves the destination as it is, so the gaps of the hatch stay transparent;
  // 0xCC copies the source and would paint them.
  EXPECT_EQ(Rdr_IsTransparentHatch(0xF0, 0xAA, RDR_REALISED_HATCH), 1);
  EXPECT_EQ(Rdr_IsTransparentHatch(0xAA, 0xAA, RDR_REALISED_HATCH), 0);
  EXPECT_EQ(Rdr_IsTransparentHatch(0xF0, 0xCC, RDR_REALISED_HATCH), 0);
  EXPECT_EQ(Rdr_IsTransparentHatch(0xF0, 0xAA, -1), 0);
}

}  // namespace
}  // namespace quarten_test
