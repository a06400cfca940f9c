// The sheet and feed rules as the rendering core applies them, run over the
// table the user-interface library's tests run over too
// (tests/support/sheet_feed_cases.h): the sheet of the job header and the
// public duplex value the core writes back from the private settings.
#include <gtest/gtest.h>

#include <memory>

#include "common/devmode_reset.h"
#include "render/core/private_settings.h"
#include "render/device/render_config.h"
#include "render/pjl/paper_rules.h"
#include "tests/render/device/render_fixture.h"
#include "tests/support/sheet_feed_cases.h"

namespace quarten_test {
namespace {

class RenderSheetFeedTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    model_ = RenderModel();
    UseFolder(&model_, true);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
  }

  Bytes model_;
};

TEST_F(RenderSheetFeedTest, the_core_answers_every_case_of_the_shared_table) {
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  for (const SheetFeedCase& c : kSheetFeedCases) {
    auto settings = std::make_unique<Udc_WorkDevMode>();
    DMode_DriverDevMode& dm = settings->DevMode;
    dm.dmPublic.dmSize = sizeof(DEVMODEW);
    dm.dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
    dm.dwSignature = DMODE_SIGNATURE;
    DMode_CopyDefaultOemDev(&dm.oemPrivate);
    ApplySheetFeedCase(c, config, &dm.oemPrivate);
    EXPECT_EQ(Pjl_EffectiveOrientation(config, c.orientation, &dm.oemPrivate), c.sheet) << c.name;
    dm.dmPublic.dmFields = DM_DUPLEX;
    Rdr_FillPublicFields(settings.get(), nullptr);
    EXPECT_EQ(dm.dmPublic.dmDuplex, c.dmDuplex) << c.name;
  }
}

}  // namespace
}  // namespace quarten_test
