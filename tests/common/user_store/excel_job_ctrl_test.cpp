// The per-printer ExcelJobCtrl switch, the printer-data default and the
// spreadsheet host test, as every library builds them from common/.
#include <gtest/gtest.h>

#include <memory>

#include "common/device_config.h"
#include "common/excel_job_ctrl.h"
#include "common/printer_names.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "tests/common/user_store/user_store_fixture.h"

namespace {

using user_store_test::KeyExists;
using user_store_test::ReadValue;
using user_store_test::WriteDword;

constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
constexpr char16_t kPrinter[] = u"Sales Floor";
constexpr char16_t kDriver[] = u"Quarten PCL XL";
// The key path runs maker, driver, printer. It is spelled out here instead of being built by the
// code under test, so a change in the layout makes the tests fail.
constexpr char16_t kKey[] = u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\Sales Floor";

// Each test gets a newly added printer, because the functions under test take a printer handle and
// find the per-user key from the printer and driver names behind it. The configuration stands for
// the model and has the switch on, so a result of 0 cannot come from the model default.
class ExcelJobCtrlTest : public user_store_test::UserStoreTest {
 protected:
  void SetUp() override {
    UserStoreTest::SetUp();
    // The port comes first because the printer added below refers to it by name.
    ASSERT_TRUE(Plat_AddPort(u"IP_127.0.0.9", nullptr, PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED,
                             u"127.0.0.9", nullptr));
    // The fields of PRINTER_INFO_2W are pointers to writable text, so the names are held in local
    // strings that outlive the AddPrinterW call.
    std::u16string name = kPrinter, port = u"IP_127.0.0.9", driver = kDriver;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(added, nullptr) << GetLastError();
    ClosePrinter(added);
    // The printer is opened again with full access because a test below sets and deletes printer
    // data through this handle.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(kPrinter, &printer_, &all));
    config_ = std::make_unique<Cfg_DeviceConfig>();
    config_->ExcelJobCtrlDefault = 1;
  }
  // This also runs when SetUp stops at a failed assertion, so the handle may still be null. The
  // host process name is cleared because it would otherwise carry over into later tests.
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    Plat_SetHostProcessName(nullptr);
    UserStoreTest::TearDown();
  }
  HANDLE printer_ = nullptr;
  std::unique_ptr<Cfg_DeviceConfig> config_;
};

TEST_F(ExcelJobCtrlTest, stored_value_wins_over_the_model_default) {
  // Seven is neither the default nor a stored value, so finding 1 afterwards proves that the
  // default is written even though the call answers false.
  DWORD value = 7;
  EXPECT_FALSE(Ui_ReadExcelJobCtrl(printer_, &value, kMaker, config_.get()));
  EXPECT_EQ(value, 1u) << "the model's default when nothing is stored";
  EXPECT_EQ(Ui_GetExcelJobCtrl(printer_, kMaker, nullptr), 0u) << "no configuration: off";

  // Zero is stored against a default of 1; a stored 1 could not be told from the default.
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, kKey, u"ExcelJobCtrl", 0));
  EXPECT_TRUE(Ui_ReadExcelJobCtrl(printer_, &value, kMaker, config_.get()));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(Ui_GetExcelJobCtrl(printer_, kMaker, config_.get()), 0u);
}

TEST_F(ExcelJobCtrlTest, write_needs_the_key_that_read_create_makes) {
  EXPECT_FALSE(Ui_WriteExcelJobCtrl(printer_, 1, kMaker)) << "the write only opens the key";
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKey));
  // The answer false reports the missing value, yet the key has been made, and that is what lets
  // the next write succeed. A null value pointer is accepted.
  EXPECT_FALSE(Ui_ReadExcelJobCtrlCreate(printer_, nullptr, kMaker)) << "no value yet";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKey));
  ASSERT_TRUE(Ui_WriteExcelJobCtrl(printer_, 1, kMaker));
  EXPECT_TRUE(Ui_ReadExcelJobCtrlCreate(printer_, nullptr, kMaker));
  std::vector<BYTE> bytes;
  DWORD type = 0;
  ASSERT_TRUE(ReadValue(HKEY_CURRENT_USER, kKey, u"ExcelJobCtrl", &bytes, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(bytes.size(), 4u);
  // A DWORD is stored with its low byte first, so 1 reads as 1, 0, 0, 0.
  EXPECT_EQ(bytes[0], 1);
}

TEST_F(ExcelJobCtrlTest, an_impersonating_thread_reads_its_users_switch) {
  ASSERT_TRUE(Plat_ImpersonateUser(user_store_test::kClientUser));
  // While the thread impersonates, the switch comes from the client's hive, which HKEY_USERS lists
  // under the user's SID. After the revert the process user has nothing stored, so the model
  // default of 1 returns.
  const std::u16string clientKey = std::u16string(u"S-1-5-21-4444-5555-6666-1107\\") + kKey;
  ASSERT_TRUE(WriteDword(HKEY_USERS, clientKey, u"ExcelJobCtrl", 0));
  EXPECT_EQ(Ui_GetExcelJobCtrl(printer_, kMaker, config_.get()), 0u);
  Plat_RevertToSelf();
  EXPECT_EQ(Ui_GetExcelJobCtrl(printer_, kMaker, config_.get()), 1u);
}

TEST_F(ExcelJobCtrlTest, printer_data_default_reads_as_a_switch) {
  struct Case {
    bool stored;
    DWORD value;
    DWORD expected;
  } cases[] = {{false, 0, 1}, {true, 0, 0}, {true, 1, 1}, {true, 5, 1}};
  for (const Case& c : cases) {
    // The result is ignored because the first case has nothing to delete. Later cases must not see
    // the value of the one before.
    DeletePrinterDataW(printer_, u"DefaultExcelJobCtrl");
    if (c.stored) {
      ASSERT_EQ(SetPrinterDataW(printer_, u"DefaultExcelJobCtrl", REG_DWORD,
                                reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&c.value)), 4),
                static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_EQ(Ui_ReadDefaultExcelJobCtrl(printer_, nullptr, config_.get()), c.expected)
        << "stored " << c.stored << " value " << c.value;
  }
}

// Only the last part of the path counts, and it must match in full. A drive colon ends the folder
// part as a backslash does, and a folder named EXCEL.EXE does not make WINWORD.EXE a match.
TEST_F(ExcelJobCtrlTest, spreadsheet_host_is_excel_exe_by_name_and_extension) {
  struct Case {
    const char16_t* path;
    bool host;
  } cases[] = {
      {u"C:\\Program Files\\Office\\EXCEL.EXE", true},
      {u"C:\\Program Files\\Office\\excel.exe", true},
      {u"D:Excel.Exe", true},
      {u"C:\\Office\\EXCEL.EXE.BAK", false},
      {u"C:\\Office\\EXCELX.EXE", false},
      {u"C:\\Office\\EXCEL.COM", false},
      {u"C:\\EXCEL.EXE\\WINWORD.EXE", false},
  };
  for (const Case& c : cases) {
    Plat_SetHostProcessName(c.path);
    EXPECT_EQ(UiKit_IsHostExcel(), c.host) << quarten_test::U8(c.path);
  }
}

TEST_F(ExcelJobCtrlTest, printer_and_driver_names_and_the_shared_printer_key) {
  // Five units hold four characters and the terminator, so "Sales Floor" becomes "Sale", and the
  // call still succeeds.
  WCHAR name[5];
  ASSERT_TRUE(Ui_GetPrinterName(printer_, name, 5));
  EXPECT_EQ(std::u16string(name), u"Sale") << "cut to the capacity";
  EXPECT_EQ(std::u16string(Ui_GetDriverNameCached(printer_)), kDriver);
  // A failed lookup must not hand back the driver name left by the successful call above.
  EXPECT_EQ(std::u16string(Ui_GetDriverNameCached(nullptr)), u"") << "cleared on failure";
  std::u16string path;
  // The two leading backslashes are dropped but the inner one stays, so server and queue become
  // two key levels.
  ASSERT_TRUE(Cfg_BuildPrinterKeyPath(kMaker, kDriver, u"\\\\server\\queue", &path));
  EXPECT_EQ(path, u"Software\\ZEPHRA LUMERIS\\Quarten PCL XL\\server\\queue");
}

}  // namespace
