// The model's defaults in the default device-option block: tray media and
// the device switches, some of them under feature switches of the model.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "common/devmode_reset.h"
#include "common/model_defaults.h"
#include "tests/common/model_defaults/model_defaults_fixture.h"

namespace quarten_test {
namespace {

// One row of the table below. The test builds the file from switches and model, resets a block,
// applies start, runs the fill and hands the block to check. A null function skips its step,
// except check, which is called unconditionally.
struct BlockCase {
  // Also becomes part of the googletest name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(Model&)> model;
  std::vector<std::pair<std::string, std::string>> switches;  // FeatureSetting rows
  // Runs after the reset and before the fill, to plant values that the fill must either replace or
  // leave.
  std::function<void(DMode_DeviceOptionBlock&)> start;
  // Null when the case names no paper.
  const char* paperKey;
  std::function<void(const DMode_DeviceOptionBlock&)> check;
};

// Gives each row a different byPunched, i + 1, so that a write to any single row shows. The paper,
// feed and media values are plain starting points that differ from what the cases put into their
// models.
void StartTrays(DMode_DeviceOptionBlock& b) {
  for (int i = 0; i < DMODE_TRAY_ROWS; ++i) {
    b.TrayRows[i].TrayInfo.nPaperSize = 9;
    b.TrayRows[i].TrayInfo.nFeed = 1;
    b.TrayRows[i].TrayInfo.byPunched = static_cast<BYTE>(i + 1);
    b.TrayRows[i].TrayInfo.nMediaType = 1;
  }
}

const BlockCase kBlockCases[] = {
    {"pre_punched_zero_leaves_every_tray_row",
     [](Model& m) {
       // A pre-punched default of 0 means "leave the rows alone", while the media type 5 from the
       // next section must reach each row. No section here gives a feed value, so nFeed keeps its
       // 1.
       AddValue(m, "MediaPrePunched", 148, 0);
       AddValue(m, "MediaType", 156, 5);
     },
     {},
     StartTrays,
     nullptr,
     [](const DMode_DeviceOptionBlock& b) {
       for (int i = 0; i < DMODE_TRAY_ROWS; ++i) {
         EXPECT_EQ(+b.TrayRows[i].TrayInfo.byPunched, i + 1) << i;
         EXPECT_EQ(+b.TrayRows[i].TrayInfo.nMediaType, 5) << i;
         EXPECT_EQ(+b.TrayRows[i].TrayInfo.nFeed, 1) << i;
       }
     }},
    {"paper_key_chooses_the_tray_paper",
     [](Model& m) {
       // A4 is the model's default paper and also the rows' starting value, 9. Only the key "b5",
       // matched without regard to case, can therefore bring 13 into the rows.
       AddPapers(m, {{"A4", 9, 2100, 2970}, {"B5", 13, 1820, 2570}}, 0);
       AddValue(m, "MediaColor", 148, 3);
       AddValue(m, "MediaWeight", 148, 2);
     },
     {},
     StartTrays,
     "b5",
     [](const DMode_DeviceOptionBlock& b) {
       // Rows 0 and 11 stand for the two ends of the table, so the fill has to go beyond the first
       // tray.
       EXPECT_EQ(+b.TrayRows[0].TrayInfo.nPaperSize, 13);
       EXPECT_EQ(+b.TrayRows[11].TrayInfo.nPaperSize, 13);
       EXPECT_EQ(+b.TrayRows[11].TrayInfo.nColor, 3);
       EXPECT_EQ(+b.TrayRows[5].TrayInfo.nWeight, 2);
     }},
    {"fix_secure_print_switch_2_forces_off",
     [](Model& m) { AddValue(m, "FixSecurePrint", 28, 1); },
     {{"FixSecurePrint", "TYPE2"}},
     [](DMode_DeviceOptionBlock& b) { b.nFixSecurePrint = 1; },
     nullptr,
     [](const DMode_DeviceOptionBlock& b) { EXPECT_EQ(+b.nFixSecurePrint, 0); }},
    {"fix_secure_print_switch_1_takes_the_section",
     [](Model& m) { AddValue(m, "FixSecurePrint", 28, 1); },
     {{"FixSecurePrint", "Enable"}},
     nullptr,
     nullptr,
     [](const DMode_DeviceOptionBlock& b) { EXPECT_EQ(+b.nFixSecurePrint, 1); }},
    {"fix_secure_print_switch_off_leaves_the_field",
     [](Model& m) { AddValue(m, "FixSecurePrint", 28, 1); },
     {{"FixSecurePrint", "Disable"}},
     [](DMode_DeviceOptionBlock& b) { b.nFixSecurePrint = 7; },
     nullptr,
     [](const DMode_DeviceOptionBlock& b) { EXPECT_EQ(+b.nFixSecurePrint, 7); }},
    {"user_name_checks_only_under_their_switch",
     [](Model& m) {
       // All four sections carry 1, but the case adds no FeatureSetting rows. The user-name check
       // and the shared form depend on a switch and keep their 0. EMFSpool does not, and becomes
       // 1.
       AddValue(m, "ChkFixUserName", 28, 1);
       AddValue(m, "ChkFixPassword", 28, 1);
       AddValue(m, "EMFSpool", 28, 1);
       AddValue(m, "Overlay_Shared", 28, 1);
     },
     {},
     [](DMode_DeviceOptionBlock& b) { b.nChkFixUserName = 0, b.nSharedForm = 0, b.nEMFSpool = 0; },
     nullptr,
     [](const DMode_DeviceOptionBlock& b) {
       EXPECT_EQ(+b.nChkFixUserName, 0);
       EXPECT_EQ(+b.nSharedForm, 0);
       EXPECT_EQ(+b.nEMFSpool, 1);
     }},
    {"device_weight_unit_keyword",
     [](Model& m) {
       // The record's value is 0 and the expected unit is 3, so the unit is translated from the
       // record's keyword and the value plays no part.
       AddValueRecords(m, "MediaType_WeightUnitDev", 148, {{"WeightUnit_kg_Bx1000", 0}}, 0);
     },
     {},
     nullptr,
     nullptr,
     [](const DMode_DeviceOptionBlock& b) { EXPECT_EQ(+b.nWeightUnit, 3); }},
};

// googletest finds this by its name and argument types. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class ModelDefaultsBlockTest : public KpdTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ModelDefaultsBlockTest, fills_the_block) {
  const BlockCase& c = GetParam();
  Model model;
  // The FeatureSetting section is added even when the case has no switches, so those cases test a
  // missing row and not a missing section.
  auto& features = model.AddRows("FeatureSetting");
  for (const auto& [keyword, value] : c.switches) features.AddRow(keyword, value);
  if (c.model) c.model(model);
  KpdPtr file = Open(model.Build());
  ASSERT_TRUE(file);
  auto block = std::make_unique<DMode_DeviceOptionBlock>();
  // The reset gives the fields a known state, so a case only has to plant the values it cares
  // about. It has to come before start, which it would otherwise undo.
  DMode_ResetDeviceOptionBlock(block.get());
  if (c.start) c.start(*block);
  Kpd_FillModelDefaults(file.get(), c.paperKey, block.get());
  c.check(*block);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelDefaultsBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) {
                           return std::string(info.param.name);
                         });

// Kpd_LoadModelDefaults takes no target and writes to the library's global block, so the test has
// to put that block back for the tests that follow.
TEST_F(KpdTest, model_defaults_into_the_library_block) {
  Model model;
  AddValue(model, "AutoAcquisition", 28, 1);
  KpdPtr file = Open(model.Build());
  auto saved = std::make_unique<DMode_DeviceOptionBlock>(DMode_DefaultDeviceOptionBlock);
  // Set to 0 so that the 1 checked below can only have come from the model.
  DMode_DefaultDeviceOptionBlock.nAutoAcquisition = 0;
  Kpd_LoadModelDefaults(file.get(), nullptr);
  // An EXPECT and not an ASSERT: an ASSERT that failed here would return before the block is
  // restored.
  EXPECT_EQ(+DMode_DefaultDeviceOptionBlock.nAutoAcquisition, 1);
  DMode_DefaultDeviceOptionBlock = *saved;
}

}  // namespace
}  // namespace quarten_test
