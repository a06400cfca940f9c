// The watermark background brush of each drawing type of the model: a solid
// pattern of the watermark colour, a checkerboard with white, or the
// checkerboard in device pixels with the page transform set back after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/draw/brushes.h"
#include "tests/render/device/output_fixture.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

using Names = std::vector<std::string>;

// A record whose output is captured, with a model configuration of the
// given watermark drawing type.
class WatermarkBrushTest : public RenderTest {
 protected:
  // Runs first in each test, since Draw and TearDown work on the record and store made here. The
  // model data holds just the drawing type, so the type under test is the one setting that differs
  // between the tests.
  void UseDrawType(const std::string& type) {
    const Bytes model = RenderModel({{"Watermark_DrawType", type}});
    UseFolder(&model);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    pdev_ = Rdr_AllocPdev();
    ASSERT_NE(pdev_, nullptr);
    store_ = Spl_CreateStore(0, SPL_KIND_MEMORY);
    ASSERT_NE(store_, nullptr);
    // The record's page store is replaced by a memory store, so the operators a brush sends can be
    // read back as bytes.
    Rdr_SetSlot(pdev_->pPageStore, Rdr_LiveOf(pdev_)->pPageStore, store_);
    pdev_->dwHold = 1;
    Rdr_ResetGraphicsStateCache(pdev_);
    OEMDEV* oemdev = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev_));
    // The colour keeps red in its low byte: 0x80 is red, 0x40 green and 0x20 blue, the weights
    // used for the grey value below.
    oemdev->WmkInfo.crColor = 0x204080;
    oemdev->nColorMode = 1;  // grey: (0x80 * 30 + 0x40 * 59 + 0x20 * 11) / 100 = 79
  }
  void TearDown() override {
    // The pointer is still null when UseDrawType stopped at an assertion before the record was
    // made.
    if (pdev_ != nullptr) Rdr_ResetGraphicsStateCache(pdev_);
    Spl_FreeStore(store_);
    Rdr_FreePdev(pdev_);
    RenderTest::TearDown();
  }
  xl::Operators Draw() {
    Draw_SelectWatermarkBackgroundBrush(pdev_);
    return xl::Decode(StoreBytes(store_));
  }
  Rdr_Pdev* pdev_ = nullptr;
  Spl_Store* store_ = nullptr;
};

TEST_F(WatermarkBrushTest, solid_type_sends_64_zero_bytes_uncompressed) {
  UseDrawType("TYPE2");
  ASSERT_EQ(Rdr_GetConfig()->Watermark_DrawType, 2);
  const xl::Operators ops = Draw();
  // This assertion must end the test on a mismatch, because the checks below pick operators by
  // position.
  ASSERT_EQ(xl::OpNames(ops),
            (Names{"SetColorSpace", "BeginRastPattern", "ReadRastPattern", "EndRastPattern",
                   "SetBrushSource", "SetPatternTxMode", "SetSourceTxMode"}));
  // Entry 0 is the grey of the watermark colour and entry 1 is white. The 64 zero bytes checked
  // below all select entry 0, which makes the pattern solid.
  EXPECT_EQ(ops[0].ByteArray("PaletteData"), (Bytes{79, 255}));
  EXPECT_EQ(ops[2].Int("CompressMode"), 0);
  EXPECT_EQ(ops[2].Data(), Bytes(64, 0));
}

TEST_F(WatermarkBrushTest, device_pixel_type_draws_the_checkerboard_unscaled) {
  UseDrawType("TYPE3");
  ASSERT_EQ(Rdr_GetConfig()->Watermark_DrawType, 3);
  // The origin and the 50 percent scale differ from the neutral values, so the operators that set
  // the page transform back can be told from those that reset it.
  pdev_->nPageOriginX = 120;
  pdev_->nPageOriginY = 240;
  OEMDEV* oemdev = Rdr_GetPrivateSettings(Rdr_GetSettings(pdev_));
  oemdev->bScaleAuto = 0;
  oemdev->nScale = 50;
  const xl::Operators ops = Draw();
  ASSERT_EQ(xl::OpNames(ops),
            (Names{"SetColorSpace", "SetPageDefaultCTM", "SetPageScale", "BeginRastPattern",
                   "ReadRastPattern", "EndRastPattern", "SetBrushSource", "SetPageOrigin",
                   "SetPageScale", "SetPatternTxMode", "SetSourceTxMode"}));
  // The scale is 1 while the pattern is defined, so the page's zoom does not change the size of
  // the checkerboard.
  EXPECT_EQ(ops[2].Reals("PageScale"), (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(ops[4].Int("CompressMode"), 3);
  EXPECT_EQ(ops[4].Data().size(), 44u);
  // The origin goes out again before the zoom, with the values of the record: 120 and 240, then 50
  // / 100 = 0.5.
  EXPECT_EQ(ops[7].Ints("PageOrigin"), (std::vector<int64_t>{120, 240}));
  EXPECT_EQ(ops[8].Reals("PageScale"), (std::vector<double>{0.5, 0.5})) << "the page's zoom";
}

}  // namespace
}  // namespace quarten_test
