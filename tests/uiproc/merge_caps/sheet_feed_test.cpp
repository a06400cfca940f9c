// The sheet and feed rules as the user-interface library applies them, run
// over the table the rendering core's tests run over too
// (tests/support/sheet_feed_cases.h): the sheet, the feed code, whether
// the sheet is fed rotated, the public duplex value written back, and the
// binding position that follows the sheet.
#include <gtest/gtest.h>

#include "common/sheet_feed.h"
#include "tests/support/sheet_feed_cases.h"
#include "tests/uiproc/merge_caps/merge_caps_fixture.h"
#include "uiproc/devmode_merge.h"
#include "uiproc/framework/settings_normalizers.h"

namespace merge_caps_test {
namespace {

using SheetFeedTest = MergeCapsTest;

TEST_F(SheetFeedTest, the_library_answers_every_case_of_the_shared_table) {
  for (const quarten_test::SheetFeedCase& c : quarten_test::kSheetFeedCases) {
    quarten_test::ApplySheetFeedCase(c, &Config(), oem_.get());
    const Cfg_DeviceConfig* config = &Config();
    EXPECT_EQ(Ui_GetSheetOrientation(config, c.orientation, oem_.get()), c.sheet) << c.name;
    EXPECT_EQ(Ui_GetEffectiveFeedCode(config, c.orientation, oem_.get()), c.feed) << c.name;
    EXPECT_EQ(Ui_IsSheetFedRotated(config, c.orientation, oem_.get()), c.rotated) << c.name;
    pub_.dmFields = DM_DUPLEX;
    pub_.dmDuplex = 0;
    Prc_UpdateCmnDModeArea(&pub_, oem_.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(pub_.dmDuplex, c.dmDuplex) << c.name;
    // The binding position follows the same sheet: mode 2 of a portrait
    // sheet becomes 4, mode 4 of a landscape sheet becomes 2 (mode 7 itself
    // decides the sheet, so its case is left out).
    if (c.nLayoutMode == 7) continue;
    oem_->nLayoutMode = static_cast<BYTE>(c.sheet == 1 ? 2 : 4);
    EXPECT_EQ(Ui_NormalizeBindingPosition(oem_.get()), 1) << c.name;
    EXPECT_EQ(oem_->nLayoutMode, c.sheet == 1 ? 4 : 2) << c.name;
  }
}

}  // namespace
}  // namespace merge_caps_test
