// QUARTENU as its callers reach it: by full path and export name.
#include <gtest/gtest.h>

#include <cstring>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "tests/common/devmode/devmode_fixture.h"
#include "uiproc/devmode_exports.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"

namespace devmode_test {
namespace {

class ExportsTest : public DevModeTest {
 protected:
  void SetUp() override {
    DevModeTest::SetUp();
    library_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    ASSERT_NE(library_, nullptr) << GetLastError();
  }
  void TearDown() override {
    Ui_SetModuleInstance(nullptr);
    if (library_) FreeLibrary(library_);
    DevModeTest::TearDown();
  }
  template <typename T>
  T Bind(const char* name) {
    return reinterpret_cast<T>(GetProcAddress(library_, name));
  }
  HMODULE library_ = nullptr;
};

TEST_F(ExportsTest, library_exports_every_reset_by_name) {
  for (const char* name : {"Prc_GetDriverVersion", "Prc_ResetDocDMode", "Prc_ResetDevDMode",
                           "Prc_ResetDevOption", "Prc_NormalizeDMode"}) {
    EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
  }
}

TEST_F(ExportsTest, bound_exports_answer_like_the_shared_code) {
  auto getVersion = Bind<PFN_Prc_GetDriverVersion>("Prc_GetDriverVersion");
  auto resetDoc = Bind<PFN_Prc_ResetDocDMode>("Prc_ResetDocDMode");
  auto resetDev = Bind<PFN_Prc_ResetDevDMode>("Prc_ResetDevDMode");
  auto resetOption = Bind<PFN_Prc_ResetDevOption>("Prc_ResetDevOption");
  auto normalize = Bind<PFN_Prc_NormalizeDMode>("Prc_NormalizeDMode");
  ASSERT_TRUE(getVersion && resetDoc && resetDev && resetOption && normalize);

  EXPECT_EQ(getVersion(), 256u);

  // The fixed parts equal the shared code's. The option block carries the
  // model's defaults, which the library applied from its model file when it
  // attached: both exports hand out that same block.
  auto settings = std::make_unique<DMode_DeviceSettings>();
  ASSERT_EQ(resetDev(settings.get(), nullptr, nullptr), TRUE);
  auto local = std::make_unique<DMode_DeviceSettings>();
  ASSERT_EQ(DMode_ResetDeviceSettings(local.get()), TRUE);
  EXPECT_EQ(std::vector<DWORD>(settings->dwHead, settings->dwHead + 3),
            (std::vector<DWORD>{2, 7, 0}));
  EXPECT_EQ(BytesOf(settings->ColorInfo), BytesOf(local->ColorInfo));
  EXPECT_EQ(BytesOf(settings->reserved_0x1F14), BytesOf(local->reserved_0x1F14));

  DMode_DeviceOptionBlock block;
  std::memset(&block, 0x11, sizeof(block));
  resetOption(&block);
  EXPECT_EQ(BytesOf(block), BytesOf(settings->OptionBlock));

  // The library's own copy reads the model's default paper from the model
  // file beside it: A4 with its margins, inch sizes in thousandths.
  AddPrinter(u"Office MFP", u"Quarten PCL XL");
  DEVMODEW pub{};
  OEMDEV oemdev;
  ASSERT_EQ(resetDoc(&pub, &oemdev, nullptr, u"Office MFP"), TRUE);
  EXPECT_TRUE(DMode_HasOwnHeader(&oemdev));
  EXPECT_EQ(+oemdev.nPaperSize, DMPAPER_A4);
  EXPECT_EQ(+oemdev.sizPaper.cx, 2100);
  EXPECT_EQ(+oemdev.rcMargin.left, 42);
  EXPECT_EQ(+oemdev.sizInUserDefPaperIN.cx, 8268);
  EXPECT_EQ(pub.dmPaperSize, DMPAPER_A4);

  const std::vector<BYTE> before = BytesOf(oemdev);
  normalize(&pub, &oemdev, nullptr, u"Office MFP");
  EXPECT_EQ(BytesOf(oemdev), before);
}

TEST_F(ExportsTest, default_paper_comes_from_the_model_file_beside_the_library) {
  DMode_EditDefaultOemDev(
      [](OEMDEV* o, void*) {
        o->nPaperSize = 0;
        o->sizPaper = {0, 0};
      },
      nullptr);
  Ui_SetModuleInstance(library_);
  Ui_BuildModelDefaultDevMode();
  OEMDEV now;
  DMode_CopyDefaultOemDev(&now);
  EXPECT_EQ(+now.nPaperSize, DMPAPER_A4);
  EXPECT_EQ(+now.sizPaper.cx, 2100);
  EXPECT_EQ(+now.sizPaper.cy, 2970);
  EXPECT_EQ(+now.sizInUserDefPaperIN.cy, 11693);
}

}  // namespace
}  // namespace devmode_test
