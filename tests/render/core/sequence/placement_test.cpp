// Where pages land on the sheet: N-up cells and their order, pages turned
// into their cells, binding reduction and shifts, image shift, the cell
// order tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/core/page_placement.h"
#include "render/core/page_sequence.h"
#include "render/device/render_config.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Capture;
using sequence_test::DecodeJob;
using sequence_test::MarkPage;
using sequence_test::SequenceTest;

struct Point {
  int64_t x, y;
  bool operator==(const Point&) const = default;
};

std::vector<Point> Origins(const xl::Operators& ops) {
  std::vector<Point> points;
  for (const auto& op : xl::FindAll(ops, "SetPageOrigin")) {
    const auto xy = op->Ints("PageOrigin");
    points.push_back({xy.at(0), xy.at(1)});
  }
  return points;
}

void A4Portrait(OEMDEV& o) {
  o.nPaperSize = 9;
  o.sizPaper.cx = 2100;
  o.sizPaper.cy = 2970;
  o.nOutPaperSize = 357;
  o.nOrientation = 1;
  o.nScale = 100;
  o.bScaleAuto = 0;
}

class PlacementTest : public SequenceTest {
 protected:
  // A job of `pages` marked pages written directly, decoded.
  sequence_test::Job NupJob(BYTE nup, BYTE layout, int pages) {
    EXPECT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                A4Portrait(o);
                o.bNup = 1;
                o.nNup = nup;
                o.nPageLayout = layout;
              }),
              nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= pages; ++i)
      Page([&] { MarkPage(pdev_, i, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy); });
    return DecodeJob(EndDoc());
  }
};

TEST_F(PlacementTest, four_up_cells_are_equal_and_filled_row_by_row) {
  const auto job = NupJob(2, 0, 4);
  ASSERT_EQ(xl::CountOps(job.ops, "BeginPage"), 1u);
  EXPECT_EQ(xl::GetOp(job.ops, "BeginPage").Int("Orientation"), 0) << "portrait sheet";
  const auto o = Origins(job.ops);
  ASSERT_EQ(o.size(), 4u) << xl::Dump(job.ops);
  const int64_t w = pdev_->lCellWidth;
  const int64_t h = pdev_->lCellHeight;
  EXPECT_GT(w, 0);
  EXPECT_EQ(o[1], (Point{o[0].x + w, o[0].y}));
  EXPECT_EQ(o[2], (Point{o[0].x, o[0].y + h}));
  EXPECT_EQ(o[3], (Point{o[0].x + w, o[0].y + h}));
  EXPECT_EQ(xl::CountOps(job.ops, "SetPageRotation"), 0u);
  // Each cell: the content scaled to fit, centred; every cell after the
  // first starts from the default transform.
  EXPECT_EQ(xl::CountOps(job.ops, "SetPageDefaultCTM"), 3u);
  EXPECT_NEAR(xl::GetOp(job.ops, "SetPageScale").Reals("PageScale").at(0), pdev_->lCellScaleX / 1e6,
              1e-6);
  EXPECT_LT(pdev_->lContentWidth, w);
}

TEST_F(PlacementTest, four_up_layout_5_puts_the_second_page_below_the_first) {
  const auto job = NupJob(2, 5, 4);
  const auto o = Origins(job.ops);
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[1], (Point{o[0].x, o[0].y + pdev_->lCellHeight}));
  EXPECT_EQ(o[2], (Point{o[0].x + pdev_->lCellWidth, o[0].y}));
}

TEST_F(PlacementTest, two_up_pages_stand_side_by_side_on_a_landscape_sheet) {
  const auto job = NupJob(1, 0, 2);
  ASSERT_EQ(xl::CountOps(job.ops, "BeginPage"), 1u);
  EXPECT_EQ(xl::GetOp(job.ops, "BeginPage").Int("Orientation"), 1) << "landscape sheet";
  const auto o = Origins(job.ops);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[1].y, o[0].y);
  EXPECT_EQ(o[1].x - o[0].x, pdev_->lCellWidth);
  // The portrait pages are the cells' own shape: nothing is turned.
  EXPECT_EQ(xl::CountOps(job.ops, "SetPageRotation"), 0u);
  EXPECT_LT(pdev_->lContentWidth, pdev_->lContentHeight);
}

// A page drawn the other way round than its cell is turned into it: the
// origin moves to the corner the turned page starts from.
TEST_F(PlacementTest, pages_that_differ_from_their_cell_are_turned_into_it) {
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) { A4Portrait(pdev->Settings.DevMode.oemPrivate); }),
            nullptr);
  struct Case {
    const char* name;
    BYTE nup;
    BYTE orientation;  // of the settings
    BYTE sheetLatch;   // Orientation value the sheet's BeginPage wrote
    int angle;         // 0: no turn
    bool fromRight;    // the turn starts at (cw, 0), else at (0, ch)
  };
  const Case cases[] = {
      {"4-up landscape page, portrait sheet", 2, 2, 0, 90, false},
      {"4-up portrait page, landscape sheet", 2, 1, 1, -90, true},
      {"4-up portrait page, portrait sheet", 2, 1, 0, 0, false},
      {"2-up portrait page, landscape sheet", 1, 2, 1, 0, false},
      {"2-up portrait page, portrait sheet", 1, 2, 0, 90, false},
      {"2-up landscape page, landscape sheet", 1, 1, 1, -90, true},
  };
  for (const Case& c : cases) {
    OEMDEV& o = pdev_->Settings.DevMode.oemPrivate;
    o.bNup = 1;
    o.nNup = c.nup;
    o.nOrientation = c.orientation;
    pdev_->wSheetOrientation = 1;
    pdev_->bySheetOrientation = c.sheetLatch;
    const auto ops = xl::Decode(Capture(pdev_, [&] { Rdr_PlaceInSheet(pdev_, 0); }));
    const auto origins = Origins(ops);
    if (c.angle == 0) {
      EXPECT_EQ(xl::CountOps(ops, "SetPageRotation"), 0u) << c.name;
      EXPECT_EQ(origins.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(origins.size(), 2u) << c.name << "\n" << xl::Dump(ops);
    EXPECT_EQ(xl::GetOp(ops, "SetPageRotation").Int("PageAngle"), c.angle) << c.name;
    const Point turn =
        c.fromRight ? Point{pdev_->lContentWidth, 0} : Point{0, pdev_->lContentHeight};
    EXPECT_EQ(origins[1], turn) << c.name;
  }
}

TEST(CellOrder, tables_follow_the_page_layout) {
  struct Case {
    int mode, layout, sheet;
    std::vector<int> order;
  };
  const Case cases[] = {
      {1, 0, 2, {0, 1}},
      {1, 1, 2, {1, 0}},
      {1, 3, 2, {1, 0}},
      {2, 0, 1, {0, 1, 2, 3}},
      {2, 5, 1, {0, 2, 1, 3}},
      {2, 6, 1, {1, 0, 3, 2}},
      {2, 7, 1, {1, 3, 0, 2}},
      {3, 5, 1, {0, 2, 4, 1, 3, 5}},
      {3, 5, 2, {0, 3, 1, 4, 2, 5}},
      {3, 7, 2, {2, 5, 1, 4, 0, 3}},
      {4, 6, 1, {2, 1, 0, 5, 4, 3, 8, 7, 6}},
      {5, 5, 1, {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
      {5, 7, 1, {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12}},
  };
  for (const Case& c : cases) {
    int count = 0;
    const BYTE* order = Rdr_GetCellOrder(c.mode, c.layout, c.sheet, &count);
    EXPECT_EQ(std::vector<int>(order, order + count), c.order)
        << "mode " << c.mode << " layout " << c.layout << " sheet " << c.sheet;
  }
}

TEST(BindingEdge, codes_turn_to_the_sheet) {
  struct Case {
    int orientation, a, code, mapped;
  };
  const Case cases[] = {
      {1, 1, 2, 0}, {1, 0, 2, 1}, {1, 1, 3, 1},   {1, 1, 4, 7}, {1, 0, 4, 6},
      {1, 1, 5, 6}, {1, 1, 0, 0}, {1, 1, 15, 15}, {2, 1, 0, 2}, {2, 0, 0, 3},
      {2, 1, 1, 3}, {2, 1, 6, 5}, {2, 0, 7, 5},   {2, 1, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rdr_MapBindingEdge(c.orientation, c.a, c.code), c.mapped)
        << c.orientation << "/" << c.a << "/" << c.code;
}

// Binding mode 1 reduces the page by the binding margin and centres it;
// the margin side moves with the side of the sheet.
TEST_F(PlacementTest, binding_mode_1_reduces_and_shifts_by_side) {
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) {
              OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
              A4Portrait(o);
              o.bNup = 0;
              o.bBinding = 1;
              o.nBindingMode = 1;
              o.nBinding = 0;
              o.nBindingUp = 10;
              o.nBindingDown = 10;
              o.nResoH = 600;
              o.nResoV = 600;
            }),
            nullptr);
  Rdr_PageGeometry paper{};
  Rdr_GetPrintableMetrics(pdev_, 1, &paper);
  const int64_t w = paper.lPrintableWidth;
  ASSERT_GT(w, 100);
  const LONG scale = Rdr_BindingScale(pdev_);
  EXPECT_EQ(scale, ((w - 100) * 1000000 + w / 2) / w);
  const LONG s = scale / 10000;
  const LONG hy = (paper.lPrintHeightPx - s * paper.lPrintHeightPx / 100) / 2;
  EXPECT_GT(hy, 0);
  const LONG margin = (600 * 10 * 10 + 253) / 254;
  struct Case {
    DWORD sides;
    LONG x, y;
  } cases[] = {{0, margin, hy}, {1, 0, hy}, {2, margin, hy}};
  for (const auto& c : cases) {
    Pjl_SetPageSideCounter(pdev_, c.sides);
    LONG x = 0, y = 0;
    Rdr_BindingShift(pdev_, &x, &y);
    EXPECT_EQ(x, c.x) << "sides " << c.sides;
    EXPECT_EQ(y, c.y) << "sides " << c.sides;
  }
  // Written after the page's own scale.
  Pjl_SetPageSideCounter(pdev_, 0);
  const auto ops = xl::Decode(Capture(pdev_, [&] { Rdr_PlacePage(pdev_, 0); }));
  const auto scales = xl::FindAll(ops, "SetPageScale");
  ASSERT_EQ(scales.size(), 2u) << xl::Dump(ops);
  EXPECT_NEAR(scales[1]->Reals("PageScale").at(0), scale / 1e6, 1e-6);
}

TEST_F(PlacementTest, binding_margin_and_image_shift_move_the_page) {
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) { A4Portrait(pdev->Settings.DevMode.oemPrivate); }),
            nullptr);
  OEMDEV& o = pdev_->Settings.DevMode.oemPrivate;
  o.nResoH = 600;
  o.bBinding = 1;
  o.nBindingMode = 0;
  o.nBindingUp = 10;
  o.nBindingDown = 5;
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  const auto savedEdge = config->BindingEdge;
  config->BindingEdge = 0;  // the codes name the sheet's edges as they stand
  const LONG f10 = (600 * 100 + 253) / 254;
  const LONG f5 = (600 * 50 + 253) / 254;
  struct Case {
    BYTE code;
    DWORD sides;
    LONG x, y;
  } cases[] = {{0, 0, f10, 0}, {0, 1, -f5, 0}, {1, 0, -f10, 0},
               {2, 0, 0, f10}, {3, 1, 0, f5},  {15, 0, f10, 0}};
  for (const auto& c : cases) {
    o.nBinding = c.code;
    Pjl_SetPageSideCounter(pdev_, c.sides);
    LONG x = 0, y = 0;
    Rdr_BindingShift(pdev_, &x, &y);
    EXPECT_EQ(x, c.x) << int(c.code) << "/" << c.sides;
    EXPECT_EQ(y, c.y) << int(c.code) << "/" << c.sides;
  }
  // A model that names edges by the paper turns them to the sheet first:
  // code 2 of a portrait page is edge 0.
  config->BindingEdge = 1;
  o.byLandscapeRotation = 0;
  o.nBinding = 2;
  Pjl_SetPageSideCounter(pdev_, 0);
  LONG mx = 0, my = 0;
  Rdr_BindingShift(pdev_, &mx, &my);
  EXPECT_EQ(mx, f10);
  EXPECT_EQ(my, 0);
  config->BindingEdge = savedEdge;

  const auto saved = config->ImageShiftPrint;
  config->ImageShiftPrint = 1;
  o.bImgShift = 1;
  o.ImgShiftFronSide.nX = 50;  // 5.0 mm
  o.ImgShiftFronSide.byHShift = 1;
  o.ImgShiftFronSide.nY = 50;
  o.ImgShiftFronSide.byVShift = 0;
  Pjl_SetPageSideCounter(pdev_, 0);
  LONG x = 0, y = 0;
  Rdr_GetImageShift(pdev_, &x, &y);
  EXPECT_EQ(x, 119);
  EXPECT_EQ(y, -119);
  o.bImgShift = 0;
  Rdr_GetImageShift(pdev_, &x, &y);
  EXPECT_EQ(x, 0);
  config->ImageShiftPrint = saved;
}

}  // namespace
