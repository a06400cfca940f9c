// QUARTEND.DLL as its callers load it: attach binds SNMP and loads the
// dialog templates, the exports are found by name, detach lets go of all.
#include <gtest/gtest.h>

#include "ddproc/mib_requests.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/ddproc/snmp_fixture.h"

namespace {

// Loads the library afresh for each test and frees it before the SNMP fixture is torn down. A test
// that frees the library itself must set library_ to null, or TearDown would free it a second
// time.
class DeviceLibrary : public quarten_test::SnmpTest {
 protected:
  void SetUp() override {
    SnmpTest::SetUp();
    library_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(library_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (library_) FreeLibrary(library_);
    SnmpTest::TearDown();
  }
  HMODULE library_ = nullptr;
};

TEST_F(DeviceLibrary, exports_its_entries_by_name) {
  // The name is streamed into each check, so a failure says which export is missing, and the loop
  // goes on to report the others too.
  for (const char* name : {"MIB_IsAccessOK",
                           "MIB_IsModelOK",
                           "MIB_OptionRequest",
                           "MIB_MrkSupRequest",
                           "MIB_OverlayRequest",
                           "MIB_ProfileRequest",
                           "MIB_FreeOverlayInfo",
                           "MIB_FreeProfileInfo",
                           "MIB_ModelCheckInfo",
                           "MIB_OptionReqInfo",
                           "MIB_MrkSupReqInfo",
                           "MIB_OvlReqInfo",
                           "MIB_CMProfReqInfo",
                           "GET_MrkSupItemList",
                           "DDProc_DlgProc",
                           "DDProc_FeatureNameItemTable",
                           "DDProc_FeatureNameValuePtr",
                           "SetChildInfo",
                           "DDProc_IsEnableBdcLib",
                           "DDProc_EntryPaperNameStatus",
                           "DDProc_PaperProFileStatus",
                           "DDProc_InfinitePaperStatus",
                           "DDProc_FBPostCardStatus",
                           "DDProc_ColorConfigStatus"})
    EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
  // Comparing addresses proves more than finding both names: callers may release either kind of
  // info through either export.
  EXPECT_EQ(GetProcAddress(library_, "MIB_FreeOverlayInfo"),
            GetProcAddress(library_, "MIB_FreeProfileInfo"))
      << "one function under two names";
  // These two lookups must fail. They guard the export list against growing by accident, which the
  // loop above would not notice.
  EXPECT_EQ(GetProcAddress(library_, "DDProc_LoadTables"), nullptr) << "internal names stay inside";
  EXPECT_EQ(GetProcAddress(library_, "Bdc_GetPrinterInfo"), nullptr);
  // The device status library is the printer maker's and never ships
  // beside the driver: without it the library says so.
  auto enableBdc =
      reinterpret_cast<int (*)(void)>(GetProcAddress(library_, "DDProc_IsEnableBdcLib"));
  EXPECT_EQ(enableBdc(), 0);
  // Called through a variadic type with an int, a string and a double, to show that the result is
  // 0 whatever mix of arguments a caller passes.
  auto setChildInfo = reinterpret_cast<int (*)(...)>(GetProcAddress(library_, "SetChildInfo"));
  EXPECT_EQ(setChildInfo(1, "two", 3.0), 0);
}

TEST_F(DeviceLibrary, attach_loads_the_dialog_templates_and_binds_snmp) {
  // The fixture's own SetUp asks only for QUARTEND.DLL, so a count above zero here means the
  // templates came in with it.
  EXPECT_GT(Plat_GetModuleRefCount(u"QUARTENS.DLL"), 0);
  ASSERT_TRUE(StartSnmpd({{".1.3.6.1.2.1.1.2.0", "object_id", ".1.3.6.1.4.1.59377.1.1"}}));
  auto access =
      reinterpret_cast<decltype(&MIB_IsAccessOK)>(GetProcAddress(library_, "MIB_IsAccessOK"));
  // The agent starts after the library was loaded and the call goes through the exported pointer,
  // so a result of 1 shows that the SNMP binding made at attach really reaches a device.
  EXPECT_EQ(access("127.0.0.1", "public"), 1);

  auto hook = reinterpret_cast<INT_PTR (*)(UINT, HWND, UINT, WPARAM, LPARAM, int*)>(
      GetProcAddress(library_, "DDProc_DlgProc"));
  int handled = 0;
  // With no window behind the message the hook must return 0 and leave handled at 0, so the caller
  // carries on with its own processing.
  EXPECT_EQ(hook(100, nullptr, 0x0110, 0, 0, &handled), 0);
  EXPECT_EQ(handled, 0);

  // Freed here and not in TearDown, because the counts below can be checked only after the detach.
  // Both must reach 0: a template library still counted would mean that detach kept its reference.
  EXPECT_TRUE(FreeLibrary(library_));
  library_ = nullptr;
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTEND.DLL"), 0);
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENS.DLL"), 0);
}

}  // namespace
