// What the libraries ask of the system: its version, the user's locale, and
// the spooler's answers about a printer and its driver.
#include "common/system_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_locale.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"

namespace {

using quarten_test::OpenTestPrinter;
using quarten_test::StateRootTest;

// The tests put the platform layer into a chosen state, through its Plat_ setters, the registry or
// the spooler calls, and then check what the query functions answer. Those settings reach beyond a
// single test, so the fixture puts them back in TearDown before the base class cleans up. The
// spooler tests also pass null handles, which must give a plain 0 or null answer.
class SystemQueriesTest : public StateRootTest {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves the test body early, so the resets belong here and not at the end of
    // the tests.
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Plat_SetUserCountry(1);
    Plat_SetUserMeasure(0);
    Plat_ResetSpoolerControls();
    StateRootTest::TearDown();
  }
};

TEST_F(SystemQueriesTest, windows_version_codes_follow_the_system_version) {
  // Major and minor alone do not decide the code: 4.10 on platform 1 is 9X, while 4.0 on platform
  // 2 is NT4. NT 3.51 also falls under 9X, and 5.3 already counts as later without being Vista.
  struct Case {
    DWORD major, minor, platform;
    int code;
    bool vista;
  } cases[] = {
      {4, 10, 1, UI_WINDOWS_9X, false},    // Windows 98
      {3, 51, 2, UI_WINDOWS_9X, false},    // NT 3.51: below 4
      {4, 0, 2, UI_WINDOWS_NT4, false},    //
      {5, 0, 2, UI_WINDOWS_2000, false},   //
      {5, 1, 2, UI_WINDOWS_XP, false},     //
      {5, 2, 2, UI_WINDOWS_2003, false},   //
      {5, 3, 2, UI_WINDOWS_LATER, false},  // a later 5.x
      {6, 0, 2, UI_WINDOWS_LATER, true},   // Vista
      {10, 0, 2, UI_WINDOWS_LATER, true},  //
  };
  for (const Case& c : cases) {
    Plat_SetWindowsVersion(c.major, c.minor, 1, c.platform);
    EXPECT_EQ(Ui_GetWindowsVersionCode(), c.code) << c.major << "." << c.minor;
    EXPECT_EQ(Ui_IsVistaOrLater() != FALSE, c.vista) << c.major << "." << c.minor;
  }
}

TEST_F(SystemQueriesTest, country_and_measure_come_from_the_users_locale) {
  Plat_SetUserCountry(81);
  Plat_SetUserMeasure(1);
  EXPECT_EQ(Ui_GetUserCountryCode(), 81);
  EXPECT_EQ(Ui_UsesUsMeasure(), 1);
  // The second pair shows that the answers follow the current setting and are not kept from the
  // first call.
  Plat_SetUserCountry(49);
  Plat_SetUserMeasure(0);
  EXPECT_EQ(Ui_GetUserCountryCode(), 49);
  EXPECT_EQ(Ui_UsesUsMeasure(), 0);
}

TEST_F(SystemQueriesTest, a_local_printer_is_not_a_connection_and_a_shared_one_is) {
  HANDLE local = OpenTestPrinter({});
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(Ui_IsClientPrinter(local), 0);

  // A printer of another computer: the spooler keeps no key for it here.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office MFP"),
            ERROR_SUCCESS);
  // The handle is the same as before; only the missing registry key changes the answer from 0 to
  // 1.
  EXPECT_EQ(Ui_IsClientPrinter(local), 1);
  EXPECT_EQ(Ui_IsClientPrinter(nullptr), 0);
  ClosePrinter(local);
}

TEST_F(SystemQueriesTest, driver_environment_raw_only_and_administer_right) {
  HANDLE printer = OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  ASSERT_NE(Ui_GetDriverEnvironment(printer), nullptr);
  EXPECT_EQ(std::u16string(Ui_GetDriverEnvironment(printer)), u"Windows NT x86 Version-3");
  EXPECT_EQ(Ui_GetDriverEnvironment(nullptr), nullptr);

  EXPECT_EQ(Ui_IsPrinterRawOnly(printer), 0);
  DWORD needed = 0;
  // The first call has no buffer and only reports the size needed; the second one fills a buffer
  // of that size.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  // The strings of the structure lie in the same buffer, so info must stay alive until SetPrinterW
  // has returned.
  auto* level2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // The flag is added with OR, so the printer's other attributes are written back unchanged.
  level2->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  EXPECT_EQ(Ui_IsPrinterRawOnly(printer), 1);
  EXPECT_EQ(Ui_IsPrinterRawOnly(nullptr), 0);

  EXPECT_EQ(Ui_CanAdministerPrinter(u"Office MFP"), 1);
  // This query takes a name and not a handle, so the denied right is set by name too. An unknown
  // printer gives the same 0 as a denied one.
  Plat_SetPrinterAccessDenied(u"Office MFP", PRINTER_ACCESS_ADMINISTER);
  EXPECT_EQ(Ui_CanAdministerPrinter(u"Office MFP"), 0);
  EXPECT_EQ(Ui_CanAdministerPrinter(u"No Such Printer"), 0);
  ClosePrinter(printer);
}

}  // namespace
