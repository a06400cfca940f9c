// Where pages land on the sheet: N-up cells and their order, pages turned
// into their cells, binding reduction and shifts, image shift, the cell
// order tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine_control.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/page_geometry.h"
#include "render/core/page_placement.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/device/render_config.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Capture;
using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::MarkPage;
using sequence_test::SequenceTest;
using sequence_test::SheetsOfPages;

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
  // `edit` may change the settings further.
  sequence_test::Job NupJob(BYTE nup, BYTE layout, int pages,
                            const std::function<void(OEMDEV&)>& edit = {}) {
    EXPECT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                A4Portrait(o);
                o.bNup = 1;
                o.nNup = nup;
                o.nPageLayout = layout;
                if (edit) edit(o);
              }),
              nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= pages; ++i)
      Page([&] {
        pdev_->dwInkMask = 1;  // the page leaves ink: a held job keeps it
        MarkPage(pdev_, i, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    const auto bytes = EndDoc();
    sequence_test::KeepJob(bytes, ++kept_);
    return DecodeJob(bytes);
  }

  int kept_ = 0;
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

// The cell borders: a frame round each cell, or only the edges between
// cells, drawn after each page's content, whether the pages are written
// directly or held and assembled at the job end.
TEST_F(PlacementTest, n_up_cell_borders_are_drawn_whether_pages_are_held_or_not) {
  const std::set<std::string> kCellOps = {"SetPageDefaultCTM", "SetPageOrigin", "SetPageScale",
                                          "SetPenWidth",       "Rectangle",     "NewPath",
                                          "LinePath",          "PaintPath",     "SetCursor"};
  struct Case {
    const char* name;
    BYTE border;      // bNupBorder_ui
    BYTE pageBorder;  // bPageBorder: 2 only the edges between cells
    size_t frames, lines;
  };
  const Case cases[] = {
      {"no border", 0, 1, 0, 0},
      {"frames", 1, 1, 4, 0},
      {"edges between cells", 1, 2, 0, 8},
  };
  for (const Case& c : cases) {
    std::vector<std::string> written[2];
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (held ? ", held" : ", direct"));
      const auto job = NupJob(2, 0, 4, [&](OEMDEV& o) {
        o.bNupBorder_ui = c.border;
        o.bPageBorder = c.pageBorder;
        o.bStopBlankPaper = held ? 1 : 0;
      });
      EXPECT_EQ(xl::CountOps(job.ops, "BeginPage"), 1u);
      EXPECT_EQ(sequence_test::MarkedPages(job.ops), (std::vector<int>{1, 2, 3, 4}));
      EXPECT_EQ(xl::CountOps(job.ops, "Rectangle"), c.frames) << xl::Dump(job.ops);
      EXPECT_EQ(xl::CountOps(job.ops, "LinePath"), c.lines);
      // Each border follows its page: the page's mark (its pen width), then
      // the border's pen of width 2.
      std::vector<int64_t> pens;
      for (const auto* op : xl::FindAll(job.ops, "SetPenWidth"))
        pens.push_back(op->Int("PenWidth"));
      std::vector<int64_t> expected;
      for (int page = 1; page <= 4; ++page) {
        expected.push_back(sequence_test::kMarkBase + page);
        if (c.border == 1) expected.push_back(2);
      }
      EXPECT_EQ(pens, expected);
      // What places and draws the cells and their borders, operators with
      // their values.
      for (const auto& op : job.ops)
        if (kCellOps.count(op.name) != 0) {
          const std::string dump = op.Dump();  // "offset name attributes"
          written[held ? 1 : 0].push_back(dump.substr(dump.find(' ') + 1));
        }
      CloseRecord();
    }
    EXPECT_EQ(written[0], written[1]) << c.name << ": direct and held cells alike";
  }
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

// ---- where the pages of a whole job land ----

// The page transform of a PCL XL page as the operators build it: each
// SetPageOrigin, SetPageRotation and SetPageScale applies in the current
// page coordinates; BeginPage and SetPageDefaultCTM start from the
// sheet's own. A positive angle turns the axes counter-clockwise as the
// sheet is seen (its y axis runs down): -90 degrees sends x down the sheet,
// as the independent interpreter draws it.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f

  void Then(double na, double nb, double nc, double nd, double ne, double nf) {
    const Transform t = *this;
    a = t.a * na + t.c * nb;
    b = t.b * na + t.d * nb;
    c = t.a * nc + t.c * nd;
    d = t.b * nc + t.d * nd;
    e = t.a * ne + t.c * nf + t.e;
    f = t.b * ne + t.d * nf + t.f;
  }
  // Follows a page origin, scale or rotation operator; false for others.
  template <typename Op>
  bool Apply(const Op& op) {
    if (op.name == "SetPageOrigin") {
      const auto xy = op.Reals("PageOrigin");
      Then(1, 0, 0, 1, xy.at(0), xy.at(1));
    } else if (op.name == "SetPageScale") {
      const auto s = op.Reals("PageScale");
      Then(s.at(0), 0, 0, s.at(1), 0, 0);
    } else if (op.name == "SetPageRotation") {
      const double r = op.Real("PageAngle") * std::acos(-1.0) / 180;
      const double cos = std::round(std::cos(r)), sin = std::round(std::sin(r));
      Then(cos, -sin, sin, cos, 0, 0);
    } else {
      return false;
    }
    return true;
  }
  double X(double x, double y) const { return a * x + c * y + e; }
  double Y(double x, double y) const { return b * x + d * y + f; }
};

struct Box {
  double left, top, right, bottom;
  double Area() const { return (right - left) * (bottom - top); }
};

// Where a page's surface landed on the sheet.
struct Landed {
  int page;
  size_t side;   // index of its BeginPage
  Box box;       // its surface on the sheet, in sheet pixels
  bool xAlongY;  // the page's x axis runs down or up the sheet (turned)
};

std::vector<Landed> WherePagesLand(const xl::Operators& ops,
                                   const std::map<int, std::pair<LONG, LONG>>& surfaces) {
  std::vector<Landed> landed;
  std::vector<Transform> saved;
  Transform t;
  size_t sides = 0;  // BeginPage operators so far
  for (const auto& op : ops) {
    if (op.name == "BeginPage" || op.name == "SetPageDefaultCTM") {
      if (op.name == "BeginPage") ++sides;
      t = Transform{};
    } else if (t.Apply(op)) {
    } else if (op.name == "PushGS") {
      saved.push_back(t);
    } else if (op.name == "PopGS" && !saved.empty()) {
      t = saved.back();
      saved.pop_back();
    } else if (op.name == "SetPenWidth" && op.Int("PenWidth") > sequence_test::kMarkBase) {
      const int page = static_cast<int>(op.Int("PenWidth") - sequence_test::kMarkBase);
      const auto [w, h] = surfaces.at(page);
      const double xs[2] = {t.X(0, 0), t.X(w, h)};
      const double ys[2] = {t.Y(0, 0), t.Y(w, h)};
      landed.push_back({page,
                        sides - 1,
                        {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
                         std::max(ys[0], ys[1])},
                        std::abs(t.b) > std::abs(t.a)});
    }
  }
  return landed;
}

// A document of four A4 pages, one of them landscape (the application
// resets the device context for it and back), printed 2-up, 4-up or as a
// booklet. Every page lands whole on its sheet, reduced, beside the other
// pages of its side; all sides of the job are one orientation, that of the
// first page's sheet, and a page of the other orientation is turned into
// its cell.
TEST_F(PlacementTest, pages_of_both_orientations_land_in_their_cells) {
  ConfigEdit config;
  config->BookletPrint = 1;
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> layout;
    int landscapePage;
    int perSide;
    int sheetOrientation;  // Orientation of every BeginPage: 0 portrait, 1 landscape
    std::vector<std::vector<int>> sides;
  };
  const auto nup = [](BYTE n) {
    return [n](OEMDEV& o) {
      o.bNup = 1;
      o.nNup = n;
      o.nPageLayout = 0;
      o.nDuplex = 1;
    };
  };
  const auto booklet = [](BYTE order) {
    return [order](OEMDEV& o) {
      o.bNup = 0;
      o.nDuplex = 3;
      o.nBookletOrder = order;
    };
  };
  const Case cases[] = {
      {"2-up", nup(1), 4, 2, 1, {{1, 2}, {3, 4}}},
      {"4-up", nup(2), 4, 4, 0, {{1, 2, 3, 4}}},
      {"4-up, landscape first", nup(2), 1, 4, 1, {{1, 2, 3, 4}}},
      {"booklet", booklet(1), 4, 2, 1, {{4, 1}, {2, 3}}},
      {"booklet, left to right", booklet(2), 4, 2, 1, {{1, 4}, {3, 2}}},
      {"booklet, landscape first", booklet(1), 1, 2, 0, {{4, 1}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto settings = [&](OEMDEV& o, BYTE orientation) {
      A4Portrait(o);
      o.nOrientation = orientation;
      o.nDefaultSource = 257;
      c.layout(o);
    };
    // The page's own orientation in the settings and the surface: the
    // first page's from the start, another's from the reset an application
    // makes for it.
    const auto turnTo = [&](Rdr_Pdev* pdev, BYTE orientation) {
      settings(pdev->Settings.DevMode.oemPrivate, orientation);
      Rdr_ComputePageGeometry(&pdev->Geometry[0], nullptr, Rdr_GetSettings(pdev), orientation);
      pdev->Geometry[1] = pdev->Geometry[0];
      pdev->Geometry[2] = pdev->Geometry[0];
    };
    const auto orientationOf = [&](int page) -> BYTE { return page == c.landscapePage ? 2 : 1; };
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) { turnTo(pdev, orientationOf(1)); }), nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    std::map<int, std::pair<LONG, LONG>> surfaces;
    for (int page = 1; page <= 4; ++page) {
      if (page > 1 && orientationOf(page) != orientationOf(page - 1)) {
        ASSERT_NE(ResetRecord([&](Rdr_Pdev* next) { turnTo(next, orientationOf(page)); }), nullptr);
      }
      surfaces[page] = {surface_->sizlBitmap.cx, surface_->sizlBitmap.cy};
      Page([&] {
        pdev_->dwInkMask = 1;
        MarkPage(pdev_, page, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    }
    EXPECT_GT(surfaces[c.landscapePage].first, surfaces[c.landscapePage].second);
    const auto job = DecodeJob(EndDoc());
    ASSERT_EQ(SheetsOfPages(job.ops), c.sides) << xl::Dump(job.ops);

    for (const auto* begin : xl::FindAll(job.ops, "BeginPage"))
      EXPECT_EQ(begin->Int("Orientation") & 1, c.sheetOrientation);
    Rdr_PageGeometry sheet{};
    Rdr_ComputePageGeometry(&sheet, nullptr, Rdr_GetSettings(pdev_), c.sheetOrientation + 1);
    const double tolerance = 2;
    const double cellArea =
        static_cast<double>(sheet.lPhysWidthPx) * sheet.lPhysHeightPx / c.perSide;
    const auto landed = WherePagesLand(job.ops, surfaces);
    ASSERT_EQ(landed.size(), 4u);
    for (const Landed& p : landed) {
      SCOPED_TRACE("page " + std::to_string(p.page));
      EXPECT_GE(p.box.left, -tolerance);
      EXPECT_GE(p.box.top, -tolerance);
      EXPECT_LE(p.box.right, sheet.lPhysWidthPx + tolerance);
      EXPECT_LE(p.box.bottom, sheet.lPhysHeightPx + tolerance);
      EXPECT_LE(p.box.Area(), cellArea) << "reduced to its cell";
      EXPECT_GT(p.box.Area(), cellArea / 3) << "filling most of it";
      // A page whose shape differs from its cell's is turned into it.
      const bool landscapePage = p.page == c.landscapePage;
      const bool turnedMode = c.perSide == 2;
      const bool landscapeCell = (c.sheetOrientation == 1) != turnedMode;
      EXPECT_EQ(p.xAlongY, landscapePage != landscapeCell);
      for (const Landed& q : landed) {
        if (q.side != p.side || q.page <= p.page) continue;
        const double w = std::min(p.box.right, q.box.right) - std::max(p.box.left, q.box.left);
        const double h = std::min(p.box.bottom, q.box.bottom) - std::max(p.box.top, q.box.top);
        EXPECT_FALSE(w > tolerance && h > tolerance)
            << "pages " << p.page << " and " << q.page << " overlap";
      }
    }
    CloseRecord();
  }
}

// A filled bar as a page's last drawing, in the page's own pixels: 80% of
// the page wide, a fiftieth high, its top at 88% of the page's height.
RECTL FootBar(LONG width, LONG height) {
  return RECTL{width / 10, height * 88 / 100, width * 9 / 10, height * 88 / 100 + height / 50};
}

Box SheetBox(const Transform& t, double left, double top, double right, double bottom) {
  const double xs[2] = {t.X(left, top), t.X(right, bottom)};
  const double ys[2] = {t.Y(left, top), t.Y(right, bottom)};
  return {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]),
          std::max(ys[0], ys[1])};
}

Box Intersection(const Box& a, const Box& b) {
  Box i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
  if (i.right < i.left) i.right = i.left;
  if (i.bottom < i.top) i.bottom = i.top;
  return i;
}

// A filled rectangle a page drew, on the sheet: where it lies and the part
// of it the clip in force lets through.
struct Painted {
  int page;     // the page whose mark came last before it
  size_t side;  // index of its BeginPage
  Box box;
  Box visible;
};

// The Rectangle operators of a job, with the clip the operators build in
// force for each: a clip rectangle, or the current path's bounds, taken in
// the page transform of its moment; the whole sheet at BeginPage and
// SetClipToPage; kept and restored with PushGS and PopGS.
std::vector<Painted> PaintedRectangles(const xl::Operators& ops) {
  constexpr double kWhole = 1e9;
  const Box whole{-kWhole, -kWhole, kWhole, kWhole};
  std::vector<Painted> painted;
  std::vector<std::pair<Transform, Box>> saved;
  Transform t;
  Box clip = whole;
  bool havePath = false;
  Box path{};
  size_t sides = 0;
  int page = 0;
  const auto boxOf = [&](const xl::Operator& op) {
    const auto b = op.Reals("BoundingBox");
    return SheetBox(t, b.at(0), b.at(1), b.at(2), b.at(3));
  };
  for (const auto& op : ops) {
    if (op.name == "BeginPage" || op.name == "SetPageDefaultCTM") {
      if (op.name == "BeginPage") {
        ++sides;
        clip = whole;
        havePath = false;
      }
      t = Transform{};
    } else if (t.Apply(op)) {
    } else if (op.name == "PushGS") {
      saved.push_back({t, clip});
    } else if (op.name == "PopGS" && !saved.empty()) {
      std::tie(t, clip) = saved.back();
      saved.pop_back();
    } else if (op.name == "SetPenWidth" && op.Int("PenWidth") > sequence_test::kMarkBase) {
      page = static_cast<int>(op.Int("PenWidth") - sequence_test::kMarkBase);
    } else if (op.name == "NewPath" || op.name == "PaintPath") {
      havePath = false;
    } else if (op.name == "RectanglePath") {
      const Box b = boxOf(op);
      path = havePath ? Box{std::min(path.left, b.left), std::min(path.top, b.top),
                            std::max(path.right, b.right), std::max(path.bottom, b.bottom)}
                      : b;
      havePath = true;
    } else if (op.name == "SetClipRectangle") {
      clip = boxOf(op);
    } else if (op.name == "SetClipToPage") {
      clip = whole;
    } else if (op.name == "SetClipIntersect" || op.name == "SetClipReplace") {
      if (havePath) clip = op.name == "SetClipIntersect" ? Intersection(clip, path) : path;
      havePath = false;
    } else if (op.name == "Rectangle") {
      const Box b = boxOf(op);
      painted.push_back({page, sides - 1, b, Intersection(b, clip)});
    }
  }
  return painted;
}

// Every page of a booklet (and of 4-up, as a check of the reading) ends
// with a bar filled across its foot. Each bar prints whole on its side, in
// the page's cell, whatever the orientation of the side's other page.
TEST_F(PlacementTest, a_bar_at_the_foot_of_each_page_prints_in_its_cell) {
  ConfigEdit config;
  config->BookletPrint = 1;
  struct Case {
    const char* name;
    BYTE nup;  // 0: booklet
    BYTE bookletOrder;
    int landscapePage;  // 0: none
    bool held = false;  // blank pages skipped: the pages are held and assembled
  };
  const Case cases[] = {
      {"4-up", 2, 0, 4},
      {"4-up, held", 2, 0, 4, true},
      {"4-up, held, landscape first", 2, 0, 1, true},
      {"booklet, portrait pages", 0, 1, 0},
      {"booklet, landscape last", 0, 1, 4},
      {"booklet, left to right, landscape last", 0, 2, 4},
      {"booklet, landscape first", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto settings = [&](OEMDEV& o, BYTE orientation) {
      A4Portrait(o);
      o.nOrientation = orientation;
      o.nDefaultSource = 257;
      o.bNup = c.nup != 0 ? 1 : 0;
      o.nNup = c.nup;
      o.nPageLayout = 0;
      o.nDuplex = c.nup != 0 ? 1 : 3;
      o.nBookletOrder = c.bookletOrder;
      o.bStopBlankPaper = c.held ? 1 : 0;
    };
    const auto turnTo = [&](Rdr_Pdev* pdev, BYTE orientation) {
      settings(pdev->Settings.DevMode.oemPrivate, orientation);
      Rdr_ComputePageGeometry(&pdev->Geometry[0], nullptr, Rdr_GetSettings(pdev), orientation);
      pdev->Geometry[1] = pdev->Geometry[0];
      pdev->Geometry[2] = pdev->Geometry[0];
    };
    const auto orientationOf = [&](int page) -> BYTE { return page == c.landscapePage ? 2 : 1; };
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) { turnTo(pdev, orientationOf(1)); }), nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    std::map<int, std::pair<LONG, LONG>> surfaces;
    BRUSHOBJ* blue = Eng_CreateBrush(0x8C4600, nullptr, nullptr, nullptr, nullptr, 0);
    for (int page = 1; page <= 4; ++page) {
      if (page > 1 && orientationOf(page) != orientationOf(page - 1)) {
        ASSERT_NE(ResetRecord([&](Rdr_Pdev* next) { turnTo(next, orientationOf(page)); }), nullptr);
      }
      const LONG w = surface_->sizlBitmap.cx, h = surface_->sizlBitmap.cy;
      surfaces[page] = {w, h};
      Page([&] {
        pdev_->dwInkMask = 1;
        MarkPage(pdev_, page, w, h);
        RECTL bar = FootBar(w, h);
        EXPECT_TRUE(DrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &bar, nullptr, nullptr,
                              blue, nullptr, 0xF0F0));
      });
    }
    Eng_DeleteBrush(blue);
    const auto job = DecodeJob(EndDoc());
    const auto landed = WherePagesLand(job.ops, surfaces);
    ASSERT_EQ(landed.size(), 4u) << xl::Dump(job.ops);
    const auto painted = PaintedRectangles(job.ops);
    ASSERT_EQ(painted.size(), 4u) << xl::Dump(job.ops);
    for (const Painted& bar : painted) {
      SCOPED_TRACE("page " + std::to_string(bar.page));
      const auto cell = std::find_if(landed.begin(), landed.end(),
                                     [&](const Landed& l) { return l.page == bar.page; });
      ASSERT_NE(cell, landed.end());
      EXPECT_EQ(bar.side, cell->side);
      const double tolerance = 2;
      EXPECT_GE(bar.box.left, cell->box.left - tolerance);
      EXPECT_GE(bar.box.top, cell->box.top - tolerance);
      EXPECT_LE(bar.box.right, cell->box.right + tolerance);
      EXPECT_LE(bar.box.bottom, cell->box.bottom + tolerance);
      EXPECT_GT(bar.box.Area(), cell->box.Area() / 100) << "the bar, reduced with its page";
      EXPECT_NEAR(bar.visible.Area(), bar.box.Area(), bar.box.Area() / 100)
          << "clipped away on the sheet";
    }
    CloseRecord();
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
  // The first kind turns the amounts by their directions; the second
  // holds signed amounts, right and up positive, and no directions.
  const auto savedType = config->ImageShiftType;
  struct ShiftCase {
    int32_t type;
    SHORT nx, ny;
    BYTE right, down;
    LONG x, y;
  } shifts[] = {{1, 50, 30, 1, 1, 119, 71},    {1, 50, 30, 0, 0, -119, -71},
                {2, 50, 30, 0, 0, 119, -71},   {2, 50, 30, 1, 1, 119, -71},
                {2, -50, -30, 1, 1, -119, 71}, {2, 0, 0, 0, 0, 0, 0}};
  for (const ShiftCase& c : shifts) {
    config->ImageShiftType = c.type;
    o.ImgShiftFronSide.nX = c.nx;
    o.ImgShiftFronSide.nY = c.ny;
    o.ImgShiftFronSide.byHShift = c.right;
    o.ImgShiftFronSide.byVShift = c.down;
    Rdr_GetImageShift(pdev_, &x, &y);
    EXPECT_EQ(x, c.x) << c.type << " " << c.nx;
    EXPECT_EQ(y, c.y) << c.type << " " << c.ny;
  }
  config->ImageShiftType = savedType;
  o.bImgShift = 0;
  Rdr_GetImageShift(pdev_, &x, &y);
  EXPECT_EQ(x, 0);
  config->ImageShiftPrint = saved;
}

}  // namespace
