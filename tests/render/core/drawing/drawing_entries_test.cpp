// The rules every drawing entry shares (record test and engine fallback,
// drawn flag, no-output flag, bands, drawing switches), the vector entries
// (paint, line, stroke, fill) and their coverage rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "render/core/ddi_drawing.h"
#include "render/core/ddi_entries.h"
#include "render/core/surface.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;
using drawing_test::Only;

// The low byte of a mix applies to the foreground and the next byte to the background; here both
// copy the pen.
constexpr MIX kCopy = R2_COPYPEN | (R2_COPYPEN << 8);

// One call of each drawing entry, with engine objects made by the test.
struct EntryCall {
  const char* name;
  const char* engineFallback;  // the engine's function for an invalid record; null: FALSE
  // The target is a parameter so that the same call can run on the fixture's surface or on a copy
  // with an invalid record.
  std::function<BOOL(SURFOBJ*)> call;
};

class EntryRulesTest : public DrawingTest {
 protected:
  // The text entry needs a real font and string, which are made here once for each test. Fatal
  // checks stop the setup at the first one that cannot be made.
  void SetUp() override {
    DrawingTest::SetUp();
    if (HasFatalFailure()) return;
    LOGFONTW lf{};
    lf.lfHeight = -40;
    // The size counts the terminating null: 11 characters and the null make 24 bytes.
    std::memcpy(lf.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    font_ = Fnt_CreateFont(&lf, 600);
    ASSERT_NE(font_, nullptr);
    string_ = Fnt_CreateString(font_, u"Ab", 2, 100, 200, 0, 0);
    ASSERT_NE(string_, nullptr);
  }
  // Undoes SetUp in reverse and copes with a setup that stopped halfway. DrvDestroyFont has to run
  // before the font is deleted, since it frees the text code's record hanging on the font.
  void TearDown() override {
    if (string_ != nullptr) Fnt_DeleteString(string_);
    if (font_ != nullptr) {
      DrvDestroyFont(font_);
      Fnt_DeleteFont(font_);
    }
    DrawingTest::TearDown();
  }

  // Builds the shared objects once and captures their pointers by value, while small arguments
  // such as rectangles and points are built anew in each call, so an entry can be run repeatedly.
  // The text call also captures this for string_ and font_, so the list must not outlive the
  // fixture.
  std::vector<EntryCall> Entries() {
    BRUSHOBJ* brush = SolidBrush(0x000000);
    // Large enough to hold the shapes drawn below, so no entry comes out empty because of
    // clipping.
    CLIPOBJ* clip = Clip({RECTL{0, 0, 500, 500}});
    PATHOBJ* path = Path({{{{10, 10}, {50, 10}, {50, 50}}, true}});
    // Two 24-bit pixels take 6 bytes, padded to 8, so two rows need the 16 bytes given.
    SURFOBJ* source = Bitmap(BMF_24BPP, 2, 2, std::vector<BYTE>(16, 0x80));
    XLATEOBJ* xlate = Xlate(PAL_BGR, {}, PAL_RGB);
    return {
        {"DrvTextOut", "EngTextOut",
         [=, this](SURFOBJ* t) {
           return DrvTextOut(t, string_, font_, clip, nullptr, nullptr, brush, nullptr, nullptr,
                             kCopy);
         }},
        {"DrvBitBlt", "EngBitBlt",
         [=](SURFOBJ* t) {
           // The raster operation 0xF0F0 passed below copies the brush and reads no source, which
           // is why source and translation can be null.
           RECTL r{10, 10, 60, 60};
           return DrvBitBlt(t, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush,
                            nullptr, 0xF0F0);
         }},
        {"DrvCopyBits", "EngCopyBits",
         [=](SURFOBJ* t) {
           // The target is 2 by 2 like the source, as this entry copies without scaling; the
           // stretch calls below enlarge the same source to 10 by 10.
           RECTL r{10, 10, 12, 12};
           POINTL p{0, 0};
           return DrvCopyBits(t, source, clip, xlate, &r, &p);
         }},
        {"DrvStretchBlt", "EngStretchBlt",
         [=](SURFOBJ* t) {
           RECTL r{10, 10, 20, 20}, s{0, 0, 2, 2};
           return DrvStretchBlt(t, source, nullptr, clip, xlate, nullptr, nullptr, &r, &s, nullptr,
                                HALFTONE);
         }},
        {"DrvStretchBltROP", "EngStretchBltROP",
         [=](SURFOBJ* t) {
           RECTL r{10, 10, 20, 20}, s{0, 0, 2, 2};
           return DrvStretchBltROP(t, source, nullptr, clip, xlate, nullptr, nullptr, &r, &s,
                                   nullptr, HALFTONE, nullptr, 0xCCCC);
         }},
        {"DrvGradientFill", "EngGradientFill",
         [=](SURFOBJ* t) {
           // Colour channels have 16 bits, so 0xFF00 is full intensity in 8-bit terms: the fill
           // runs from black to white. The mesh names its two corners by their index in v.
           TRIVERTEX v[2] = {{10, 10, 0, 0, 0, 0}, {20, 20, 0xFF00, 0xFF00, 0xFF00, 0}};
           GRADIENT_RECT mesh{0, 1};
           RECTL extents{10, 10, 20, 20};
           POINTL dither{0, 0};
           return DrvGradientFill(t, clip, nullptr, v, 2, &mesh, 1, &extents, &dither,
                                  GRADIENT_FILL_RECT_H);
         }},
        {"DrvPaint", nullptr, [=](SURFOBJ* t) { return DrvPaint(t, clip, brush, nullptr, kCopy); }},
        {"DrvLineTo", nullptr,
         [=](SURFOBJ* t) { return DrvLineTo(t, clip, brush, 1, 2, 30, 40, nullptr, kCopy); }},
        {"DrvStrokePath", nullptr,
         [=](SURFOBJ* t) {
           // Zeroed attributes describe a cosmetic line, whose width is the whole number in
           // elWidth.l, here one pixel.
           LINEATTRS la{};
           la.elWidth.l = 1;
           return DrvStrokePath(t, path, clip, nullptr, brush, nullptr, &la, kCopy);
         }},
        {"DrvFillPath", nullptr,
         [=](SURFOBJ* t) {
           return DrvFillPath(t, path, clip, brush, nullptr, kCopy, FP_WINDINGMODE);
         }},
        {"DrvStrokeAndFillPath", "EngStrokeAndFillPath",
         [=](SURFOBJ* t) {
           LINEATTRS la{};
           la.elWidth.l = 1;
           return DrvStrokeAndFillPath(t, path, clip, nullptr, brush, &la, brush, nullptr, kCopy,
                                       FP_WINDINGMODE);
         }},
    };
  }

  FONTOBJ* font_ = nullptr;
  STROBJ* string_ = nullptr;
};

TEST_F(EntryRulesTest, no_output_flag_answers_true_writes_nothing_and_marks_the_page_drawn) {
  for (const EntryCall& entry : Entries()) {
    pdev_->dwNoOutput = 1;
    // Cleared for each entry; otherwise the flag set by the entry before would satisfy the check
    // on this one.
    pdev_->dwDrawn = 0;
    BOOL result = FALSE;
    const xl::Operators ops = Ops([&] { result = entry.call(surface_); });
    // The flag goes back to 0 before the checks, so it is off whatever they find.
    pdev_->dwNoOutput = 0;
    EXPECT_TRUE(result) << entry.name;
    EXPECT_TRUE(ops.empty()) << entry.name << ":\n" << xl::Dump(ops);
    EXPECT_EQ(pdev_->dwDrawn, 1u) << entry.name;
  }
}

// A band that takes no drawing is skipped by every entry but the text
// entry, which draws the same in every band.
TEST_F(EntryRulesTest, band_without_drawing_skips_every_entry_but_text) {
  for (const EntryCall& entry : Entries()) {
    // Each entry first runs in a band that does draw. Without this run, an entry that writes
    // nothing at all would pass the check for an empty band.
    const xl::Operators drawn = Ops([&] { EXPECT_TRUE(entry.call(surface_)) << entry.name; });
    Rdr_BandEntry& band = pdev_->Bands[pdev_->dwCurrentBand];
    // The same call is repeated with just this flag cleared, so a difference in output comes from
    // the band. The flag is set again before the next entry, which needs a drawing band for its
    // first run.
    band.dwFlags &= ~RDR_BAND_DRAWN;
    BOOL result = FALSE;
    const xl::Operators skipped = Ops([&] { result = entry.call(surface_); });
    band.dwFlags |= RDR_BAND_DRAWN;
    EXPECT_TRUE(result) << entry.name;
    if (std::string(entry.name) == "DrvTextOut") {
      // The font went with the first string; the text goes in every band.
      EXPECT_EQ(xl::CountOps(skipped, "Text"), 1u) << "text is drawn in every band";
      EXPECT_EQ(xl::CountOps(drawn, "Text"), 1u);
    } else {
      EXPECT_TRUE(skipped.empty()) << entry.name << ":\n" << xl::Dump(skipped);
      EXPECT_FALSE(drawn.empty()) << entry.name << " wrote nothing in a band that draws";
    }
  }
}

// A surface whose record fails the test: the engine draws, or the entry
// answers FALSE.
TEST_F(EntryRulesTest, invalid_record_goes_to_the_engine_or_answers_false) {
  std::vector<BYTE> zeros(sizeof(Rdr_Pdev), 0);
  // A copy of the valid surface in which just the record pointer differs, so the record test alone
  // decides the outcome.
  SURFOBJ foreign = *surface_;
  foreign.dhpdev = zeros.data();
  for (const EntryCall& entry : Entries()) {
    Eng_ResetCallCounts();
    // Starts as TRUE so that the FALSE expected from entries without an engine function must come
    // from the entry.
    BOOL result = TRUE;
    const xl::Operators ops = Ops([&] { result = entry.call(&foreign); });
    EXPECT_TRUE(ops.empty()) << entry.name;
    if (entry.engineFallback != nullptr) {
      EXPECT_EQ(Eng_GetCallCount(entry.engineFallback), 1u) << entry.name;
      EXPECT_TRUE(result) << entry.name << ": the engine's answer";
    } else {
      EXPECT_FALSE(result) << entry.name;
    }
  }
}

// Three switches govern five entries: one each for DrvBitBlt and DrvLineTo, and RDR_DRAW_PATHS for
// the three path entries.
TEST_F(EntryRulesTest, cleared_drawing_switches_refuse_or_hand_back_the_call) {
  const DWORD saved = pdev_->dwDrawingSwitches;
  pdev_->dwDrawingSwitches &= ~(RDR_DRAW_BITBLT | RDR_DRAW_LINETO | RDR_DRAW_PATHS);
  for (const EntryCall& entry : Entries()) {
    const std::string name = entry.name;
    const bool switched = name == "DrvBitBlt" || name == "DrvLineTo" || name == "DrvStrokePath" ||
                          name == "DrvFillPath" || name == "DrvStrokeAndFillPath";
    if (!switched) continue;
    Eng_ResetCallCounts();
    BOOL result = FALSE;
    const xl::Operators ops = Ops([&] { result = entry.call(surface_); });
    EXPECT_TRUE(ops.empty()) << name;
    // The combined entry hands its call to the engine and returns the engine's answer; the other
    // four answer FALSE and leave the next step to the caller.
    if (name == "DrvStrokeAndFillPath") {
      EXPECT_TRUE(result);
      EXPECT_EQ(Eng_GetCallCount("EngStrokeAndFillPath"), 1u);
    } else {
      EXPECT_FALSE(result) << name;
    }
  }
  pdev_->dwDrawingSwitches = saved;
}

// ---- the vector entries ----

using VectorTest = DrawingTest;

// The foreground mix picks the ternary operation: R2_COPYPEN gives 0xF0, R2_XORPEN 0x5A and
// R2_BLACK 0x00. The R2_NOP background of the second case does not change the result.
TEST_F(VectorTest, line_is_one_line_path_with_the_mix_as_rop) {
  const struct {
    MIX mix;
    int64_t rop3;
  } cases[] = {{kCopy, 0xF0}, {R2_XORPEN | (R2_NOP << 8), 0x5A}, {R2_BLACK, 0x00}};
  for (const auto& c : cases) {
    const xl::Operators ops = Ops([&] {
      EXPECT_TRUE(
          DrvLineTo(surface_, nullptr, SolidBrush(0xFF0000), 70000, -3, 300, 400, nullptr, c.mix));
    });
    EXPECT_EQ(Only(ops, {"NewPath", "SetCursor", "LinePath", "PaintPath"}),
              (std::vector<std::string>{"NewPath", "SetCursor", "LinePath", "PaintPath"}));
    // 70000 - 65536 = 4464 is the x that reaches the output; the small negative y fits 16 bits and
    // keeps its sign.
    EXPECT_EQ(xl::GetOp(ops, "SetCursor").Ints("Point"),
              (std::vector<int64_t>{static_cast<SHORT>(70000), -3}))
        << "coordinates cut to 16 bits";
    EXPECT_EQ(xl::GetOp(ops, "LinePath").Ints("EndPoint"), (std::vector<int64_t>{300, 400}));
    EXPECT_EQ(xl::GetOp(ops, "SetROP").Int("ROP3"), c.rop3) << c.mix;
  }
}

TEST_F(VectorTest, stroke_walks_the_path_and_paints_it) {
  PATHOBJ* path = Path({{{{10, 10}, {60, 10}, {60, 60}}, true}});
  LINEATTRS la{};
  la.elWidth.l = 1;
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(
        DrvStrokePath(surface_, path, nullptr, nullptr, SolidBrush(0), nullptr, &la, kCopy));
  });
  // SetPatternTxMode is among the names kept but not among those expected, so the comparison also
  // fails if a solid brush touches the pattern mode.
  EXPECT_EQ(Only(ops, {"NewPath", "SetCursor", "LineRelPath", "CloseSubPath", "PaintPath",
                       "SetPatternTxMode"}),
            (std::vector<std::string>{"NewPath", "SetCursor", "LineRelPath", "CloseSubPath",
                                      "PaintPath"}));
}

// GDI's hatch brushes with a transparent background (the background mix
// leaves the page) are drawn with a transparent pattern for that call only.
TEST_F(VectorTest, hatch_with_a_transparent_background_is_drawn_transparent_for_one_call) {
  PATHOBJ* path = Path({{{{10, 10}, {60, 10}, {60, 60}}, true}});
  BRUSHOBJ* hatch = HatchBrush(HS_CROSS, 0, 0xFFFFFF);
  // R2_NOP in the background byte leaves the page untouched between the hatch lines.
  const MIX transparent = R2_COPYPEN | (R2_NOP << 8);
  for (bool stroke : {true, false}) {
    const xl::Operators ops = Ops([&] {
      LINEATTRS la{};
      la.elWidth.l = 1;
      if (stroke)
        EXPECT_TRUE(
            DrvStrokePath(surface_, path, nullptr, nullptr, hatch, nullptr, &la, transparent));
      else
        EXPECT_TRUE(
            DrvFillPath(surface_, path, nullptr, hatch, nullptr, transparent, FP_WINDINGMODE));
    });
    // The mode is set before the paint and reset after it; without the reset, later patterns would
    // stay transparent as well.
    EXPECT_EQ(Only(ops, {"SetPatternTxMode", "PaintPath"}),
              (std::vector<std::string>{"SetPatternTxMode", "PaintPath", "SetPatternTxMode"}))
        << stroke;
    EXPECT_EQ(xl::GetOp(ops, "SetPatternTxMode", 0).Int("TxMode"), 1);
    EXPECT_EQ(xl::GetOp(ops, "SetPatternTxMode", 1).Int("TxMode"), 0);
    // An opaque background, or a solid brush, stays opaque.
    const xl::Operators opaque = Ops([&] {
      EXPECT_TRUE(DrvFillPath(surface_, path, nullptr, hatch, nullptr, kCopy, FP_WINDINGMODE));
      EXPECT_TRUE(DrvFillPath(surface_, path, nullptr, SolidBrush(0), nullptr, transparent,
                              FP_WINDINGMODE));
    });
    EXPECT_EQ(xl::CountOps(opaque, "SetPatternTxMode"), 0u) << xl::Dump(opaque);
  }
}

TEST_F(VectorTest, fill_takes_its_fill_mode_from_the_options) {
  PATHOBJ* path = Path({{{{10, 10}, {60, 10}, {60, 60}}, true}});
  BRUSHOBJ* brush = SolidBrush(0x00FF00);
  // Both fills run in one capture with different modes, so the second has to replace the mode the
  // first one left. Two SetFillMode operators are expected, in call order.
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(DrvFillPath(surface_, path, nullptr, brush, nullptr, kCopy, FP_ALTERNATEMODE));
    EXPECT_TRUE(DrvFillPath(surface_, path, nullptr, brush, nullptr, kCopy, FP_WINDINGMODE));
  });
  const auto modes = xl::FindAll(ops, "SetFillMode");
  ASSERT_EQ(modes.size(), 2u) << xl::Dump(ops);
  EXPECT_EQ(modes[0]->Int("FillMode"), 1) << "even-odd";
  EXPECT_EQ(modes[1]->Int("FillMode"), 0) << "non-zero winding";
  EXPECT_EQ(xl::CountOps(ops, "PaintPath"), 2u);
}

// The host draws a background watermark as a pattern: fills then keep the
// page's ink where it is (ROP 0xA8).
TEST_F(VectorTest, host_drawn_background_watermark_fills_with_rop_a8) {
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  // The configuration is fetched without a record and would carry the change beyond this test, so
  // the old value is kept and put back at the end.
  const int32_t savedType = config->Watermark_DrawType;
  PATHOBJ* path = Path({{{{10, 10}, {60, 10}, {60, 60}}, true}});
  struct Case {
    int32_t drawType;
    DWORD host;
    BYTE background;
    int64_t rop3;
  };
  // The first case meets all three conditions: draw type 2, host drawing and a background
  // watermark. Each later case changes one of them and falls back to 0xF0, the plain brush copy.
  const Case cases[] = {{2, 1, 1, 0xA8}, {3, 1, 1, 0xF0}, {2, 0, 1, 0xF0}, {2, 1, 0, 0xF0}};
  for (const auto& c : cases) {
    config->Watermark_DrawType = c.drawType;
    pdev_->dwHostDrawing = c.host;
    Settings()->WmkInfo.bBkGrnd = c.background;
    // Forgets the last ROP sent, so that each fill writes its SetROP. Cases two to four all expect
    // 0xF0, and a value still remembered could leave no operator to check.
    pdev_->dwLastRop3 = RDR_GS_UNSET_ROP;
    const xl::Operators ops = Ops([&] {
      EXPECT_TRUE(
          DrvFillPath(surface_, path, nullptr, SolidBrush(0), nullptr, kCopy, FP_WINDINGMODE));
    });
    EXPECT_EQ(xl::GetOp(ops, "SetROP").Int("ROP3"), c.rop3)
        << c.drawType << " " << c.host << " " << int(c.background);
  }
  config->Watermark_DrawType = savedType;
  pdev_->dwHostDrawing = 0;
}

// Outline and interior share one path and one paint, so the path must not be sent twice, and both
// colour sources have to be in place before that paint.
TEST_F(VectorTest, stroke_and_fill_selects_pen_brush_pen_then_paints_once) {
  PATHOBJ* path = Path({{{{10, 10}, {60, 10}, {60, 60}}, true}});
  LINEATTRS la{};
  la.elWidth.l = 3;
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(DrvStrokeAndFillPath(surface_, path, nullptr, nullptr, SolidBrush(0x0000FF), &la,
                                     SolidBrush(0x00FF00), nullptr, kCopy, FP_ALTERNATEMODE));
  });
  EXPECT_EQ(Only(ops, {"NewPath", "PaintPath"}),
            (std::vector<std::string>{"NewPath", "PaintPath"}));
  EXPECT_EQ(xl::GetOp(ops, "SetFillMode").Int("FillMode"), 1);
  const xl::Operator* pen = xl::FindOp(ops, "SetPenSource");
  ASSERT_NE(pen, nullptr) << "the stroke brush is the pen";
  const xl::Operator* brush = xl::FindOp(ops, "SetBrushSource");
  ASSERT_NE(brush, nullptr) << "the fill brush is the brush";
  // Offsets are positions in the output stream: a source set after PaintPath would miss the only
  // paint there is.
  EXPECT_LT(pen->offset, xl::GetOp(ops, "PaintPath").offset);
  EXPECT_LT(brush->offset, xl::GetOp(ops, "PaintPath").offset);
}

TEST_F(VectorTest, paint_fills_the_clip_bounds_with_a_rectangle) {
  // The second clip has two separate pieces whose common bounds are again 5, 6, 70, 80: the
  // rectangle covers the bounds, not the single pieces.
  for (CLIPOBJ* clip :
       {Clip({RECTL{5, 6, 70, 80}}), Clip({RECTL{5, 6, 20, 20}, RECTL{40, 50, 70, 80}})}) {
    // Makes the second round write SetROP again although its value, 0xF0, is the same as in the
    // first.
    pdev_->dwLastRop3 = RDR_GS_UNSET_ROP;
    const xl::Operators ops =
        Ops([&] { EXPECT_TRUE(DrvPaint(surface_, clip, SolidBrush(0x808080), nullptr, kCopy)); });
    EXPECT_EQ(xl::GetOp(ops, "Rectangle").Ints("BoundingBox"),
              (std::vector<int64_t>{5, 6, 70, 80}));
    EXPECT_EQ(xl::GetOp(ops, "SetROP").Int("ROP3"), 0xF0);
  }
  // Without a clip the graphics state is set but nothing painted.
  const xl::Operators none =
      Ops([&] { EXPECT_TRUE(DrvPaint(surface_, nullptr, SolidBrush(0), nullptr, kCopy)); });
  EXPECT_EQ(xl::CountOps(none, "Rectangle"), 0u);
}

// ---- coverage rectangles ----

TEST(Coverage, path_bounds_round_outwards_to_pixels) {
  // Path coordinates are in sixteenths of a pixel. Left and top round down, right and bottom up:
  // 163 / 16 = 10.19 gives 10 and 481 / 16 = 30.06 gives 31. The negative case shows that this is
  // a true floor: -17 / 16 = -1.06 gives -2, where plain integer division would give -1.
  const std::pair<RECTFX, RECTL> cases[] = {
      {{160, 320, 480, 640}, {10, 20, 30, 40}},
      {{163, 335, 481, 641}, {10, 20, 31, 41}},
      {{-17, -1, -16, 0}, {-2, -1, -1, 0}},
  };
  for (const auto& [fx, px] : cases) {
    const RECTL r = Rdr_PixelBounds(fx);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{px.left, px.top, px.right, px.bottom}))
        << fx.xLeft << "," << fx.yTop << "," << fx.xRight << "," << fx.yBottom;
  }
}

TEST_F(VectorTest, path_coverage_is_cut_to_the_clip) {
  // The right edge 30.5 rounds up to 31, and the bottom 40.0625, which is 641 sixteenths, to 41.
  PATHOBJ* path = Path({{{{10.25, 20}, {30.5, 20}, {30.5, 40.0625}}, true}});
  RECTL r{};
  ASSERT_TRUE(Rdr_PathCoverageRect(path, nullptr, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{10, 20, 31, 41}));
  // The clip cuts right from 31 to 25 and bottom from 41 to 30; left and top lie inside it and
  // stay.
  ASSERT_TRUE(Rdr_PathCoverageRect(path, Clip({RECTL{0, 0, 25, 30}}), &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{10, 20, 25, 30}));
  // No common area means FALSE, so callers must test the answer before they use the rectangle.
  EXPECT_FALSE(Rdr_PathCoverageRect(path, Clip({RECTL{100, 100, 200, 200}}), &r));
}

// The area starts as the clip cut with the bounds, or whichever of the two is given. A diagonal
// line narrows it to the box around its end points; a horizontal or vertical line, whose box has
// no height or width, leaves it as it is.
TEST_F(VectorTest, line_coverage_takes_clip_bounds_and_the_line_box) {
  CLIPOBJ* clip = Clip({RECTL{0, 0, 100, 100}});
  const RECTL bounds{10, 10, 200, 200};
  struct Case {
    const char* name;
    CLIPOBJ* clip;
    const RECTL* bounds;
    LONG x1, y1, x2, y2;
    bool added;
    RECTL rect;
  };
  // First case: clip and bounds meet in 10, 10, 100, 100, and the end points, given in reverse,
  // are sorted into the box 20, 30, 50, 80 inside it. Bounds only: the line box 0, 0, 300, 300 is
  // cut to 10, 10, 200, 200. The last line's box starts at 150, past the clip's edge at 100, so
  // nothing is added.
  const Case cases[] = {
      {"clip and bounds, diagonal", clip, &bounds, 50, 80, 20, 30, true, {20, 30, 50, 80}},
      {"clip only, horizontal", clip, nullptr, 20, 50, 80, 50, true, {0, 0, 100, 100}},
      {"clip and bounds, vertical", clip, &bounds, 50, 20, 50, 90, true, {10, 10, 100, 100}},
      {"bounds only", nullptr, &bounds, 300, 300, 0, 0, true, {10, 10, 200, 200}},
      {"neither", nullptr, nullptr, 0, 0, 10, 10, false, {}},
      {"line outside the clip", clip, nullptr, 150, 150, 170, 190, false, {}},
  };
  for (const auto& c : cases) {
    RECTL r{};
    ASSERT_EQ(Rdr_LineCoverageRect(c.clip, c.bounds, c.x1, c.y1, c.x2, c.y2, &r), c.added)
        << c.name;
    // A refused line has no rectangle to compare.
    if (!c.added) continue;
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
        << c.name;
  }
}

// The ratio check must be on, with no EMF spooling and no form being recorded. Overlay switches 1
// and 4 rule coverage out as well, while 2 does not.
TEST_F(VectorTest, coverage_is_wanted_only_when_the_blank_ratio_is_measured) {
  struct Case {
    const char* name;
    SHORT emfSpool;
    BYTE createForm, overlaySwitch, checkRatio;
    bool wanted;
  };
  const Case cases[] = {
      {"measured", 0, 0, 0, 1, true},
      {"overlay switch 2", 0, 0, 2, 1, true},
      {"EMF spooling", 1, 0, 0, 1, false},
      {"form recorded", 0, 1, 0, 1, false},
      {"overlay switch 1", 0, 0, 1, 1, false},
      {"overlay switch 4", 0, 0, 4, 1, false},
      {"no blank-ratio check", 0, 0, 0, 0, false},
  };
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev_);
  for (const auto& c : cases) {
    // Each case writes all four settings, so nothing carries over from the case before. The spool
    // setting is in the option block of the work devmode, the other three in the fixture's
    // Settings().
    settings->DevSettings.OptionBlock.nEMFSpool = c.emfSpool;
    Settings()->bCreateForm = c.createForm;
    Settings()->nOverlay_Switch_op = c.overlaySwitch;
    Settings()->bChkBlankRatio = c.checkRatio;
    EXPECT_EQ(Rdr_LineCoverageWanted(pdev_), c.wanted) << c.name;
  }
}

}  // namespace
