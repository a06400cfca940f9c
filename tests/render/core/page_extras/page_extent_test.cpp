// The symmetric page extent, the printable size of a zoomed page and the
// setting copy that the printer's fixed settings may forbid.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "common/device_options.h"
#include "platform/win_spool.h"
#include "render/core/page_extent.h"
#include "render/core/page_placement.h"
#include "render/device/render_config.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::ConfigEdit;
using sequence_test::SequenceTest;

// Fills the geometry and private settings of an open record by hand, calls a size function and
// compares the result for each case of a table; the last test instead copies single bytes against
// the fixed-setting list in the printer's data. Settings() reaches through pdev_, so OpenRecord
// has to come first. Nothing is reset between cases, so each case assigns every setting its table
// varies. The configuration edit lives strictly inside the base class's SetUp and TearDown,
// because it changes a configuration that exists only between them.
class PageExtentTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    config_.emplace();
  }
  void TearDown() override {
    config_.reset();
    SequenceTest::TearDown();
  }
  OEMDEV& Settings() { return pdev_->Settings.DevMode.oemPrivate; }

  std::optional<ConfigEdit> config_;
};

// Each axis loses twice its larger margin: 1000 - 2 * 70 = 860 wide and 1400 - 2 * 100 = 1200
// high, although the printable area itself is 880 by 1240.
TEST_F(PageExtentTest, the_extent_takes_the_larger_margin_on_both_sides) {
  ASSERT_NE(OpenRecord(), nullptr);
  Rdr_PageGeometry& g = pdev_->Geometry[2];
  g.lPhysWidthPx = 1000;
  g.lPhysHeightPx = 1400;
  g.lPrintWidthPx = 880;  // margins 50 left, 70 right
  g.lOffsetXPx = 50;
  g.lPrintHeightPx = 1240;  // margins 60 top, 100 bottom
  g.lOffsetYPx = 60;
  struct Case {
    const char* name;
    int nup;  // bNup with nNup, 0 none
    int duplex;
    LONG width, height;
  };
  // Two-up and six-up (nNup 1 and 3) turn the sheet, so width and height change places; four-up
  // and the poster value 8 leave them.
  const Case cases[] = {
      {"single", 0, 1, 860, 1200},
      {"four_up", 2, 1, 860, 1200},
      {"two_up_turned", 1, 1, 1200, 860},
      {"six_up_turned", 3, 1, 1200, 860},
      {"poster_not_turned", 8, 1, 860, 1200},
  };
  for (const auto& c : cases) {
    Settings().bNup = c.nup != 0 ? 1 : 0;
    Settings().nNup = static_cast<BYTE>(c.nup);
    Settings().nDuplex = static_cast<BYTE>(c.duplex);
    LONG width = 0, height = 0;
    Rdr_GetPageExtent(pdev_, &width, &height);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
  }
}

// The page's paper is the output paper, so it fits at 100 %: a zoom of
// 200 % may use half the printable size on each axis.
TEST_F(PageExtentTest, a_zoom_that_does_not_fit_reduces_the_printable_size) {
  ASSERT_NE(OpenRecord(), nullptr);
  Rdr_PageGeometry paper{};
  // The measured output paper becomes the page's own geometry, so page and paper match and 100 %
  // is an exact fit.
  Rdr_GetPrintableMetrics(pdev_, Settings().nOrientation, &paper);
  pdev_->Geometry[2] = paper;
  // With a width of zero, half and full would be equal and the width checks would prove nothing.
  ASSERT_GT(paper.lPrintWidthPx, 0);
  // Halves are cut to whole pixels, so an odd size such as 4961 gives 2480.
  const WORD halfWidth = static_cast<WORD>(paper.lPrintWidthPx / 2);
  const WORD halfHeight = static_cast<WORD>(paper.lPrintHeightPx / 2);
  const WORD fullWidth = static_cast<WORD>(paper.lPrintWidthPx);
  const WORD fullHeight = static_cast<WORD>(paper.lPrintHeightPx);
  struct Case {
    const char* name;
    int scaleAuto, scale, duplex, bookletPrint;
    WORD x, y;
  };
  // Fit to paper ignores the 200 in nScale. Duplex 3 is the booklet: the size is kept when
  // BookletPrint is 0 and the printer does the work, and reduced when it is 1 and the driver does.
  const Case cases[] = {
      {"zoom_200", 0, 200, 1, 0, halfWidth, halfHeight},
      {"zoom_that_fits", 0, 100, 1, 0, fullWidth, fullHeight},
      {"fit_to_paper", 1, 200, 1, 0, fullWidth, fullHeight},
      {"printer_booklet_keeps_the_size", 0, 200, 3, 0, fullWidth, fullHeight},
      {"driver_booklet_reduces", 0, 200, 3, 1, halfWidth, halfHeight},
  };
  for (const auto& c : cases) {
    Settings().bScaleAuto = static_cast<BYTE>(c.scaleAuto);
    Settings().nScale = static_cast<SHORT>(c.scale);
    Settings().nDuplex = static_cast<BYTE>(c.duplex);
    (*config_)->BookletPrint = c.bookletPrint;
    WORD x = 0, y = 0;
    Rdr_GetZoomedPrintableSize(pdev_, &x, &y);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST_F(PageExtentTest, fixed_settings_forbid_the_copy_of_their_setting) {
  ASSERT_NE(OpenRecord(), nullptr);
  const BYTE three = 3;
  BYTE method = 0;
  // The result says whether the copy was made: 1 for copied, 0 for refused.
  EXPECT_EQ(Rdr_CopyUnlessFixed(&method, &three, RDR_FIXED_OUTPUT_METHOD, printer()), 1)
      << "no fixed-setting list";
  EXPECT_EQ(method, 3);

  Cfg_FixSettingList list{};
  list.Count = 1;
  // The list holds setting names as text; this one is the name behind RDR_FIXED_OUTPUT_METHOD.
  std::strcpy(list.Names[0], "OutputMethod");
  ASSERT_EQ(SetPrinterDataW(printer(), u"DD-FixSetting", REG_BINARY,
                            reinterpret_cast<LPBYTE>(&list), sizeof list),
            ERROR_SUCCESS);
  // Back to 0 so that a refused copy can be told from the 3 left by the first one.
  method = 0;
  EXPECT_EQ(Rdr_CopyUnlessFixed(&method, &three, RDR_FIXED_OUTPUT_METHOD, printer()), 0);
  EXPECT_EQ(method, 0) << "the administrator fixed the output method";
  BYTE color = 0;
  // The list names another setting, so the color selection may still be copied.
  EXPECT_EQ(Rdr_CopyUnlessFixed(&color, &three, RDR_FIXED_SELECT_COLOR, printer()), 1);
  EXPECT_EQ(color, 3);
  // Setting number 3 is refused although the list does not name it, and so is a null on either
  // side.
  EXPECT_EQ(Rdr_CopyUnlessFixed(&color, &three, 3, printer()), 0);
  EXPECT_EQ(Rdr_CopyUnlessFixed(nullptr, &three, RDR_FIXED_SELECT_COLOR, printer()), 0);
  EXPECT_EQ(Rdr_CopyUnlessFixed(&color, nullptr, RDR_FIXED_SELECT_COLOR, printer()), 0);
}

}  // namespace
