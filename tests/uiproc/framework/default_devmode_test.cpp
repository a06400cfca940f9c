// The sheet's default private settings: the printer's stored default, else
// the model's default paper from the model file beside the library.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/win_spool.h"
#include "tests/common/strings/module_folder.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"

namespace framework_test {
namespace {

class DefaultDevModeTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    module_ = std::make_unique<quarten_test::ModuleFolder>(root() + "/driver");
    ASSERT_NE(module_->module(), nullptr);
    std::ifstream in(quarten_test::DriverDir() + "/QUARTEND.KPD", std::ios::binary);
    module_->Write("QUARTEND.KPD", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    Ui_SetModuleInstance(module_->module());
  }
  void TearDown() override {
    Ui_SetModuleInstance(nullptr);
    module_.reset();
    StateRootTest::TearDown();
  }
  std::unique_ptr<quarten_test::ModuleFolder> module_;
};

TEST_F(DefaultDevModeTest, stored_default_wins_else_the_model_paper_and_mono_colours) {
  EXPECT_EQ(Ui_GetDefaultDevMode(nullptr), nullptr);

  HANDLE printer = quarten_test::OpenTestPrinter({.driver = u"Quarten PCL XL Mono"});
  ASSERT_NE(printer, nullptr);
  quarten_test::SheetSession sheet(printer);
  // Whatever the template held, the model's default paper is written in.
  DMode_EditDefaultOemDev([](OEMDEV* o, void*) { o->nPaperSize = 0; }, nullptr);
  OEMDEV* defaults = Ui_GetDefaultDevMode(sheet.context());
  ASSERT_EQ(defaults, &sheet->DefaultPrivateDevMode);
  EXPECT_EQ(+defaults->nPaperSize, DMPAPER_A4);
  EXPECT_EQ(+defaults->sizPaper.cx, 2100);
  EXPECT_EQ(+defaults->nColorMode, 1);  // a Mono driver prints black

  // A stored default of exactly one record is taken as it stands.
  OEMDEV stored = *defaults;
  stored.nPaperSize = DMPAPER_LETTER;
  stored.nColorMode = 0;
  ASSERT_EQ(SetPrinterDataW(printer, u"DefaultOEMDEV", REG_BINARY,
                            reinterpret_cast<LPBYTE>(&stored), sizeof stored),
            static_cast<DWORD>(ERROR_SUCCESS));
  defaults = Ui_GetDefaultDevMode(sheet.context());
  EXPECT_EQ(std::memcmp(defaults, &stored, sizeof stored), 0);
  ClosePrinter(printer);
}

}  // namespace
}  // namespace framework_test
