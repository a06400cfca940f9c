// The settings a record prints with: stored settings, the user-interface
// core's defaults, the application's DEVMODE and the output-method fix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/settings_copy.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

// The copy count of the model's defaults, which the user-interface core
// writes when the printer's settings cannot be used.
constexpr WORD kModelDefaultCopies = 1;

using pdev_test::At;
using pdev_test::PdevTest;

class SettingsCopyTest : public PdevTest {
 protected:
  // Three copies and weight unit 2 both differ from the fallback values 1 and 0, so each test can
  // tell from these two fields where its settings came from.
  void SetUp() override {
    PdevTest::SetUp();
    stored_ = pdev_test::MakeDevMode();
    stored_->oemPrivate.nCopies = 3;
    pdev_test::Seal(stored_.get());
    DMode_ResetDeviceSettings(&device_);
    device_.OptionBlock.nWeightUnit = 2;
  }
  // Builds a copy the way DrvEnablePDEV does.
  std::unique_ptr<Udc_WorkDevMode> Build(const DEVMODEW* devmode) {
    auto out = std::make_unique<Udc_WorkDevMode>();
    // With this fill, a field that the builder neither sets nor clears reads as 0xEE bytes instead
    // of passing as zero.
    std::memset(out.get(), 0xEE, sizeof *out);
    EXPECT_EQ(Rdr_BuildSettingsCopy(out.get(), devmode, printer(), pdev_test::kPrinter,
                                    RDR_SETTINGS_FOR_PDEV, 1),
              RDR_SETTINGS_SIZE);
    return out;
  }
  std::unique_ptr<DMode_DriverDevMode> stored_;
  DMode_DeviceSettings device_{};
};

// With flags 0 the size comes back without any pointer being needed, so a caller can ask for it
// before it has a buffer.
TEST_F(SettingsCopyTest, flags_zero_only_answer_the_size) {
  EXPECT_EQ(Rdr_BuildSettingsCopy(nullptr, nullptr, nullptr, nullptr, 0, 1), 19752u);
}

// The two expected values come from different halves of the copy, nCopies from the DEVMODE and
// nWeightUnit from the device settings, so a mix of sources would be noticed.
struct SourceCase {
  const char* name;
  bool storeDevMode;
  DWORD pieceShortBy;
  bool breakStoredChecksum;
  bool hideExport;
  WORD expectedCopies;
  BYTE expectedWeightUnit;
};

class SettingsSources : public SettingsCopyTest,
                        public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SettingsSources, stored_settings_are_used_only_when_whole) {
  const SourceCase& c = GetParam();
  // Four copies would show up in the result if the broken DEVMODE were accepted.
  if (c.breakStoredChecksum) stored_->oemPrivate.nCopies = 4;  // the sum no longer matches
  if (c.storeDevMode) StoreSettings(*stored_, device_, c.pieceShortBy);
  if (c.hideExport) Plat_HideExport(u"QUARTENC.DLL", "_UdcResetSelfDMode", TRUE);
  auto copy = Build(nullptr);
  EXPECT_EQ(copy->DevMode.oemPrivate.nCopies, c.expectedCopies);
  EXPECT_EQ(copy->DevSettings.OptionBlock.nWeightUnit, c.expectedWeightUnit);
  EXPECT_EQ(copy->DevMode.dwSignature, DMODE_SIGNATURE);
  // The copy has to carry a matching checksum whichever source it came from, even when the
  // defaults could not be fetched.
  EXPECT_EQ(copy->DevMode.oemPrivate.dwChecksum, DMode_ComputeChecksum(&copy->DevMode.oemPrivate));
}

// Stored settings count as one unit. With the last piece 4 bytes short, the valid DEVMODE is
// dropped too and copies fall to 1; with a bad DEVMODE, the complete device settings are dropped
// and the weight unit falls to 0. In the last case 0 copies, not 0xEE bytes, shows that the
// builder cleared the buffer first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSources,
    ::testing::Values(SourceCase{"stored_whole", true, 0, false, false, 3, 2},
                      SourceCase{"nothing_stored", false, 0, false, false, kModelDefaultCopies, 0},
                      SourceCase{"last_piece_short", true, 4, false, false, kModelDefaultCopies, 0},
                      SourceCase{"stored_devmode_invalid", true, 0, true, false,
                                 kModelDefaultCopies, 0},
                      // Without the defaults' export the copy keeps what it had: nothing.
                      SourceCase{"defaults_export_missing", false, 0, false, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsCopyTest, a_valid_devmode_brings_its_private_settings) {
  StoreSettings(*stored_, device_);
  auto given = pdev_test::MakeDevMode();
  given->oemPrivate.bOHP = 1;
  // The tail lies outside the private part that Seal works on, yet it must travel with a valid
  // DEVMODE.
  given->dwTail = 0x1234;
  pdev_test::Seal(given.get());
  auto copy = Build(&given->dmPublic);
  EXPECT_EQ(copy->DevMode.oemPrivate.bOHP, 1);
  EXPECT_EQ(copy->DevMode.dwTail, 0x1234u);
  EXPECT_EQ(copy->DevSettings.OptionBlock.nWeightUnit, 2) << "device settings stay the printer's";
}

TEST_F(SettingsCopyTest, an_invalid_devmode_leaves_the_stored_private_settings) {
  StoreSettings(*stored_, device_);
  auto given = pdev_test::MakeDevMode();
  given->oemPrivate.bOHP = 1;  // not sealed: the checksum fails
  auto copy = Build(&given->dmPublic);
  EXPECT_EQ(copy->DevMode.oemPrivate.bOHP, stored_->oemPrivate.bOHP);
  // Three copies come only from the stored settings, so the rejected DEVMODE has not replaced
  // them.
  EXPECT_EQ(copy->DevMode.oemPrivate.nCopies, 3);
}

TEST_F(SettingsCopyTest, a_public_only_devmode_is_never_read_past_its_size) {
  StoreSettings(*stored_, device_);
  // Allocated at exactly the public size with dmDriverExtra left at 0, so there is no private part
  // behind it to read. The stored one must be kept.
  auto given = std::make_unique<DEVMODEW>();
  std::memset(given.get(), 0, sizeof *given);
  given->dmSpecVersion = DMODE_SPEC_VERSION;
  given->dmSize = sizeof(DEVMODEW);
  auto copy = Build(given.get());
  EXPECT_EQ(copy->DevMode.oemPrivate.nCopies, 3);
}

struct OutputCase {
  const char* name;
  BYTE method;
  const char16_t* secureId;
  SHORT fixSecurePrint;
  SHORT popupUserSetting;
  int32_t modelFixSecurePrint;
  BYTE expected;
};

class OutputMethods : public SettingsCopyTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputMethods, secure_print_without_an_id_falls_back_unless_fixed) {
  const OutputCase& c = GetParam();
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  // The configuration is shared, so the model's value is put back as soon as the copy is built.
  const int32_t saved = config->FixSecurePrint;
  config->FixSecurePrint = c.modelFixSecurePrint;
  stored_->oemPrivate.nOutputMethod = c.method;
  // Zeroing the whole field first also supplies the terminator, since the copy below takes only
  // the characters, at two bytes each. An empty ID leaves the field all zero.
  std::memset(stored_->oemPrivate.szSecurePrintID, 0, sizeof stored_->oemPrivate.szSecurePrintID);
  std::memcpy(stored_->oemPrivate.szSecurePrintID, c.secureId,
              std::char_traits<char16_t>::length(c.secureId) * 2);
  // Sealing has to follow the edits above. Otherwise the stored DEVMODE would be rejected and the
  // case would test the defaults instead.
  pdev_test::Seal(stored_.get());
  device_.OptionBlock.nFixSecurePrint = c.fixSecurePrint;
  device_.OptionBlock.nPopupUserSettingDlg = c.popupUserSetting;
  StoreSettings(*stored_, device_);
  auto copy = Build(nullptr);
  config->FixSecurePrint = saved;
  EXPECT_EQ(copy->DevMode.oemPrivate.nOutputMethod, c.expected);
  // The fallback can change the method after the stored checksum was accepted, as when 3 becomes 0
  // in the first case, so the sum must be computed again afterwards.
  EXPECT_EQ(copy->DevMode.oemPrivate.dwChecksum, DMode_ComputeChecksum(&copy->DevMode.oemPrivate));
}

// Method 3 without an ID becomes 0 unless the device settings ask for the ID in a dialog or fix
// secure print. A model value of 2 together with the device's fix turns method 0 into 3. Method 1
// is left alone when nothing is fixed.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputMethods,
    ::testing::Values(OutputCase{"no_id_no_device_values", 3, u"", 0, 0, 0, 0},
                      OutputCase{"with_id", 3, u"2501", 0, 0, 0, 3},
                      OutputCase{"popup_asks_for_id", 3, u"", 0, 1, 0, 3},
                      OutputCase{"device_fixes_but_model_does_not", 3, u"", 1, 0, 0, 3},
                      OutputCase{"fixed_secure_print_active", 3, u"", 1, 0, 1, 3},
                      OutputCase{"fixed_secure_print_forces", 0, u"", 1, 0, 2, 3},
                      OutputCase{"other_method_kept", 1, u"", 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsCopyTest, enabled_record_prints_with_the_built_copy) {
  StoreSettings(*stored_, device_);
  std::u16string port = pdev_test::kPort, name = pdev_test::kPrinter;
  // Null buffers with zero sizes are accepted here, and so is a null DEVMODE, which leaves the
  // stored settings in force.
  DHPDEV pdev = DrvEnablePDEV(nullptr, port.data(), 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                              name.data(), printer());
  ASSERT_NE(pdev, nullptr);
  // The record is read at raw byte offsets, 232 + 826 = 1058 here and 11788 + 7296 = 19084 below,
  // so moving a field inside the record breaks this test even if the code still compiles.
  EXPECT_EQ(At<WORD>(pdev, 232 + 826), 3) << "nCopies of the stored settings";
  EXPECT_EQ(At<BYTE>(pdev, 11788 + 7296), 2) << "device-option block at 11,788";
  // Without this the record would still be enabled when TearDown checks the configuration's
  // reference count.
  DrvDisablePDEV(pdev);
}

}  // namespace
