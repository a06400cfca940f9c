// The sheet and feed rules on a small model record: the sheet orientation
// with and without the two-halves layout, the binding-code normaliser, the
// booklet feed tests, the per-tray paper values, the unit conversions and
// the fixed-point text of sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/sheet_feed.h"
#include "common/tray_sections.h"

namespace {

struct ConfigFree {
  void operator()(Cfg_DeviceConfig* config) const { Cfg_FreeDeviceConfig(config); }
};
using ConfigPtr = std::unique_ptr<Cfg_DeviceConfig, ConfigFree>;

class SheetFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.reset(static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig))));
    oem_ = std::make_unique<OEMDEV>();
    DMode_CopyDefaultOemDev(oem_.get());
    oem_->nOrientation = 1;
    oem_->bNup = 0;
    oem_->bLayout = 0;
    oem_->nDuplex = 1;
  }
  // Turns bNup on whatever the code, so rows with code 0 test the one-up case with the switch on
  // and not off.
  void Nup(int code) {
    oem_->bNup = 1;
    oem_->nNup = static_cast<BYTE>(code);
  }

  ConfigPtr config_;
  std::unique_ptr<OEMDEV> oem_;
};

// The two expected columns are for the same settings with and without the layout. A portrait sheet
// (1) is turned to landscape (2) by 2-up and back to 1 by layout mode 0, while
// Ui_GetSheetOrientationAlt leaves the layout out and stays at 2.
TEST_F(SheetFeedTest, two_up_layout_and_poster_decide_the_sheet) {
  struct Case {
    const char* name;
    int orientation, nup, layout, layoutMode, booklet, bookletPrint;
    int sheet, sheetWithoutLayout;
  } cases[] = {
      {"portrait one-up", 1, 0, 0, 0, 1, 0, 1, 1},
      {"portrait 2-up turns the sheet", 1, 1, 0, 0, 1, 0, 2, 2},
      {"2-up with layout mode 0 turns it back", 1, 1, 1, 0, 1, 0, 1, 2},
      {"2-up with layout mode 7 stays turned", 1, 1, 1, 7, 1, 0, 2, 2},
      {"6-up turns the sheet", 2, 3, 0, 0, 1, 0, 1, 1},
      {"4-up with the layout turns it", 1, 2, 1, 3, 1, 0, 2, 1},
      {"poster 8 landscape ignores the layout", 2, 8, 1, 0, 1, 0, 2, 2},
      {"poster 7 of an odd orientation is landscape", 5, 7, 0, 0, 1, 0, 2, 2},
      {"booklet built by the driver turns the sheet", 1, 1, 1, 0, 3, 1, 2, 2},
      {"booklet of the device does not", 1, 0, 0, 0, 4, 0, 1, 1},
  };
  // The rows share one pair of records, so each round sets every field its row names; one left out
  // would carry over from the row before.
  for (const Case& c : cases) {
    oem_->nOrientation = static_cast<BYTE>(c.orientation);
    Nup(c.nup);
    oem_->bLayout = static_cast<BYTE>(c.layout);
    oem_->nLayoutMode = static_cast<BYTE>(c.layoutMode);
    oem_->nDuplex = static_cast<BYTE>(c.booklet);
    config_->BookletPrint = c.bookletPrint;
    EXPECT_EQ(Ui_GetSheetOrientation(config_.get(), c.orientation, oem_.get()), c.sheet) << c.name;
    EXPECT_EQ(Ui_GetSheetOrientationAlt(config_.get(), c.orientation, oem_.get()),
              c.sheetWithoutLayout)
        << c.name;
  }
}

// The code is rewritten in the settings, and the return value says whether it changed. What counts
// is the sheet after n-up, not the page orientation alone: with BindingEdge 1, code 1 on a
// portrait page with 2-up becomes 3, by the rule for landscape sheets.
TEST_F(SheetFeedTest, binding_code_follows_the_sheet_on_four_edge_models) {
  struct Case {
    const char* name;
    int bindingEdge, orientation, nup, before, after, changed;
  } cases[] = {
      {"portrait sheet, code 9", 1, 1, 0, 9, 0, 1},
      {"portrait sheet, code 6 stays", 1, 1, 0, 6, 6, 0},
      {"portrait sheet, code 3", 1, 1, 0, 3, 1, 1},
      {"portrait sheet, code 5", 1, 1, 0, 5, 7, 1},
      {"portrait 2-up is a landscape sheet, code 1", 1, 1, 1, 1, 3, 1},
      {"landscape sheet, code 7", 1, 2, 0, 7, 5, 1},
      {"landscape sheet, code 0", 1, 2, 0, 0, 2, 1},
      {"landscape sheet, code 4 stays", 1, 2, 0, 4, 4, 0},
      {"other model, portrait 2-up, code 3", 0, 1, 1, 3, 14, 1},
      {"other model, code 17 stays", 0, 1, 0, 17, 17, 0},
  };
  for (const Case& c : cases) {
    config_->BindingEdge = c.bindingEdge;
    oem_->nOrientation = static_cast<BYTE>(c.orientation);
    Nup(c.nup);
    oem_->nBinding = static_cast<BYTE>(c.before);
    EXPECT_EQ(Ui_NormalizeBindingCode(config_.get(), oem_.get()), c.changed) << c.name;
    EXPECT_EQ(oem_->nBinding, c.after) << c.name;
  }
  // Six pages and more per sheet: nothing is decided.
  config_->BindingEdge = 1;
  Nup(6);
  oem_->nBinding = 9;
  // The answer -1 means undecided, apart from yes and no. The normaliser then leaves code 9 alone,
  // though on a portrait one-up sheet it turned the same code into 0.
  EXPECT_EQ(Ui_IsNupSheetLandscape(oem_.get()), -1);
  EXPECT_EQ(Ui_NormalizeBindingCode(config_.get(), oem_.get()), 0);
  EXPECT_EQ(oem_->nBinding, 9);
}

// At most one of the four tests holds for a row. nDuplex picks the pair, 2 for duplex and 3 or 4
// for booklet, and the binding code picks within it, 15 for rotated and 17 for unrotated at
// orientation 1; an nDuplex of 1 matches none.
TEST_F(SheetFeedTest, booklet_feed_tests_split_by_rotation) {
  oem_->nPaperSize = oem_->nOutPaperSize = 9;
  struct Case {
    int duplex, binding;
    bool duplexRotated, duplexUnrotated, bookletRotated, bookletUnrotated;
  } cases[] = {
      {2, 15, true, false, false, false},  // long edge of a portrait sheet
      {2, 17, false, true, false, false}, {3, 15, false, false, true, false},
      {4, 17, false, false, false, true}, {1, 15, false, false, false, false},
  };
  for (const Case& c : cases) {
    oem_->nDuplex = static_cast<BYTE>(c.duplex);
    oem_->nBinding = static_cast<BYTE>(c.binding);
    const std::string at = std::to_string(c.duplex) + "/" + std::to_string(c.binding);
    EXPECT_EQ(Ui_IsDuplexRotatedFeed(config_.get(), 1, oem_.get()), c.duplexRotated) << at;
    EXPECT_EQ(Ui_IsDuplexUnrotatedFeed(config_.get(), 1, oem_.get()), c.duplexUnrotated) << at;
    EXPECT_EQ(Ui_IsBookletRotatedFeed(config_.get(), 1, oem_.get()), c.bookletRotated) << at;
    EXPECT_EQ(Ui_IsBookletUnrotatedFeed(config_.get(), 1, oem_.get()), c.bookletUnrotated) << at;
  }
}

TEST_F(SheetFeedTest, tray_values_by_source) {
  // The tray table is shared state, so it is put back to the built-in rows before an id that
  // depends on them is expected.
  Cfg_ResetTrayKeywordTable();
  const int automatic = Ui_GetAutoTrayId();
  EXPECT_EQ(automatic, 7) << "the built-in tray table's InTrayAuto row";
  oem_->nDefaultSource = 258;
  oem_->nMediaType = 40;
  oem_->PTInfoAuto.nPaperType2 = 41;
  for (int i = 0; i < OEMDEV_TRAY_PAPER_TYPES; ++i) {
    oem_->PTInfoEach[i].nValue = 0;
    oem_->PTInfoEach[i].nPaperType2 = 0;
  }
  oem_->PTInfoEach[2].nValue = 258;
  oem_->PTInfoEach[2].nPaperType2 = 52;
  oem_->PTInfoEach[5].nValue = 258;  // a later entry of the same tray is not read
  oem_->PTInfoEach[5].nPaperType2 = 55;
  oem_->PTInfoEach[10].nValue = 261;
  oem_->PTInfoEach[10].nPaperType2 = 60;

  // The automatic tray has two sources: nMediaType (40) while MediaTypeDetail is 0, and PTInfoAuto
  // (41) when it is 1.
  config_->MediaTypeDetail = 0;
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), automatic, oem_.get()), 40);
  config_->MediaTypeDetail = 1;
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), automatic, oem_.get()), 41);
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), 258, oem_.get()), 52);
  // UI_TRAY_SOURCE_OF_DOCUMENT follows nDefaultSource, here 258, so it ends at the same entry and
  // the same 52. A tray found in no entry gives 0.
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), UI_TRAY_SOURCE_OF_DOCUMENT, oem_.get()), 52);
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), 261, oem_.get()), 60);
  EXPECT_EQ(Ui_GetTrayEntryValue(config_.get(), 999, oem_.get()), 0);

  // The automatic tray's paper type lies in PTInfoAuto and not in PTInfoEach, so it has no index.
  // Of the two entries for 258 the first, at 2, is given.
  EXPECT_EQ(Ui_FindTrayIndex(config_.get(), automatic, oem_.get()), UI_TRAY_INDEX_NONE);
  EXPECT_EQ(Ui_FindTrayIndex(config_.get(), 258, oem_.get()), 2);
  EXPECT_EQ(Ui_FindTrayIndex(config_.get(), 261, oem_.get()), 10);
  EXPECT_EQ(Ui_FindTrayIndex(config_.get(), 999, oem_.get()), UI_TRAY_INDEX_NONE);
  EXPECT_EQ(Ui_FindTrayIndex(config_.get(), 258, nullptr), UI_TRAY_INDEX_NONE);
}

// A tenth of a millimetre is 1000/254 thousandths of an inch, so 8 gives 31.496: 32 rounded up, 31
// rounded to nearest. 254 converts exactly to 1000, and both agree.
TEST(SheetUnits, tenths_of_a_millimetre_to_thousandths_of_an_inch) {
  struct Case {
    LONG tenths, ceil, round;
  } cases[] = {
      {0, 0, 0}, {8, 32, 31},       {2100, 8268, 8268}, {2970, 11693, 11693},
      {1, 4, 4}, {254, 1000, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ui_TenthMmToMilCeil(c.tenths), c.ceil) << c.tenths;
    EXPECT_EQ(Ui_TenthMmToMilRound(c.tenths), c.round) << c.tenths;
  }
  // Far past any paper: worked out without overflow and held at the limit.
  EXPECT_EQ(Ui_TenthMmToMilCeil(2000000000), INT32_MAX);
}

// Trailing zeros and a bare point are dropped (8000 over 1000 is 8), but zeros right after the
// point are kept (0.005). The digits are those of the remainder: 7 over 8 gives 0.7, not 0.875. A
// divisor of 0 writes the value unchanged.
TEST(SheetUnits, fixed_point_text) {
  struct Case {
    LONG value, divisor;
    const char16_t* text;
  } cases[] = {
      {8500, 1000, u"8.5"},   {8000, 1000, u"8"},  {85, 1, u"85"},        {2105, 10, u"210.5"},
      {2100, 10, u"210"},     {5, 1000, u"0.005"}, {1234, 100, u"12.34"}, {7, 8, u"0.7"},
      {-2105, 10, u"-210.5"}, {42, 0, u"42"},
  };
  for (const Case& c : cases) {
    WCHAR out[16];
    // The marks give the check on out[15] its meaning: a zero there can only have been written by
    // the call.
    std::fill(std::begin(out), std::end(out), u'#');
    Ui_FormatFixedPoint(c.value, c.divisor, out, 16);
    EXPECT_EQ(std::u16string(out), c.text) << c.value << "/" << c.divisor;
    EXPECT_EQ(out[15], 0) << "the rest of the buffer is zero-filled";
  }
  // Cut to the buffer: at most capacity - 1 characters and the terminator.
  WCHAR small[4];
  // 21055 over 100 is 210.55; three places beside the terminator leave 210, and the point is cut
  // with the rest.
  Ui_FormatFixedPoint(21055, 100, small, 4);
  EXPECT_EQ(std::u16string(small), u"210");
}

}  // namespace
