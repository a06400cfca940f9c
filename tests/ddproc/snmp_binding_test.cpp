// Which SNMP the printer queries use: the system's management libraries when
// both are there and complete, else the own client; no SNMP at all when the
// libraries are there but incomplete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ddproc/mib_requests.h"
#include "ddproc/snmp_binding.h"
#include "ddproc/snmp_client.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"

namespace {

// Puts both management libraries into the system folder before each case; a case then hides a
// module, hides an export or changes the Windows version to steer Snmp_Bind().
class SnmpBinding : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    WCHAR system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::string folder = quarten_test::U8(system);
    for (const char* name : {"MGMTAPI.DLL", "SNMPAPI.DLL"})
      std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/" + name,
                                 folder + "/" + name);
  }
  // Runs even when an ASSERT ended the case early, so neither a bound table nor a changed version
  // reaches the next case. The first case relies on this: it sets no version and expects the NT
  // behaviour.
  void TearDown() override {
    Snmp_Unbind();
    Plat_SetWindowsVersion(0, 0, 0, 0);
    StateRootTest::TearDown();
  }
  // GetModuleHandleW takes no reference, so looking up an export does not disturb the reference
  // counts that the cases check. The result is null while the library is not loaded.
  static FARPROC Export(LPCWSTR library, const char* name) {
    HMODULE module = GetModuleHandleW(library);
    return module ? GetProcAddress(module, name) : nullptr;
  }
  // Returning -1 for an unloaded library keeps it apart from a loaded one with no calls; a check
  // for more than 0 fails on both.
  static int FakeCalls() {
    auto calls = reinterpret_cast<int (*)()>(Export(u"MGMTAPI.DLL", "FakeSnmp_Calls"));
    return calls ? calls() : -1;
  }
};

TEST_F(SnmpBinding, both_libraries_on_windows_nt_serve_every_entry) {
  ASSERT_EQ(Snmp_Bind(), 1);
  const SnmpFunctionTable& t = *Snmp_GetFunctionTable();
  EXPECT_EQ(reinterpret_cast<FARPROC>(t.Open), Export(u"MGMTAPI.DLL", "SnmpMgrOpen"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(t.StrToOid), Export(u"MGMTAPI.DLL", "SnmpMgrStrToOid"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(t.MemAlloc), Export(u"SNMPAPI.DLL", "SnmpUtilMemAlloc"));
  EXPECT_EQ(Snmp_Bind(), 1) << "a second bind answers at once";
  // The printer query goes through the library: no network needed.
  EXPECT_EQ(MIB_IsAccessOK("192.0.2.1", "public"), 1);
  EXPECT_GT(FakeCalls(), 0);
  Snmp_Unbind();
  // Two binds were answered by one unbind, so a count of 0 also shows that the second bind took no
  // further reference.
  EXPECT_EQ(Plat_GetModuleRefCount(u"MGMTAPI.DLL"), 0) << "unbinding frees the libraries";
}

TEST_F(SnmpBinding, a_missing_function_leaves_snmp_unavailable_without_fallback) {
  // The module itself still loads; only one entry is gone. The bind must then release what it
  // loaded and return 0, and each query below must report failure by its own value, 0 or a null
  // pointer, without trying the own client.
  Plat_HideExport(u"MGMTAPI.DLL", "SnmpMgrRequest", TRUE);
  EXPECT_EQ(Snmp_Bind(), 0);
  EXPECT_FALSE(Mib_IsBound());
  EXPECT_EQ(Plat_GetModuleRefCount(u"MGMTAPI.DLL"), 0);
  EXPECT_EQ(MIB_IsAccessOK("127.0.0.1", "public"), 0);
  EXPECT_EQ(MIB_IsModelOK("127.0.0.1", "public"), 0);
  MibOptionAnswerRow row = {"OpInTray2", "x"};
  EXPECT_EQ(MIB_OptionRequest("127.0.0.1", 1, &row, "public"), 0);
  MibMarkerStateRow marker = {"Consumable1", 0, 0, 0};
  EXPECT_EQ(MIB_MrkSupRequest("127.0.0.1", 1, &marker, "public"), 0);
  EXPECT_EQ(MIB_OverlayRequest("127.0.0.1", 1, "public"), nullptr);
  EXPECT_EQ(MIB_ProfileRequest("127.0.0.1", "public"), nullptr);
}

TEST_F(SnmpBinding, the_own_client_serves_unless_both_libraries_load_on_nt) {
  struct Case {
    const char* name;
    DWORD major, platformId;
    const char16_t* hidden;
  };
  const Case cases[] = {
      {"only the management library", 6, VER_PLATFORM_WIN32_NT, u"SNMPAPI.DLL"},
      {"only the utility library", 6, VER_PLATFORM_WIN32_NT, u"MGMTAPI.DLL"},
      {"Windows 9x", 4, VER_PLATFORM_WIN32_WINDOWS, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lifts what the previous case hid; otherwise the Windows 9x case would run with a library
    // missing and prove nothing about the version.
    Plat_ClearHidden();
    if (c.hidden) Plat_HideModule(c.hidden, TRUE);
    Plat_SetWindowsVersion(c.major, 10, 0, c.platformId);
    ASSERT_EQ(Snmp_Bind(), 1);
    const SnmpFunctionTable& t = *Snmp_GetFunctionTable();
    EXPECT_EQ(t.Open, &Snmp_Open);
    EXPECT_EQ(t.Request, &Snmp_Request);
    EXPECT_EQ(t.StrToOid, &Snmp_StrToOid);
    EXPECT_EQ(t.MemAlloc, &Snmp_MemAlloc);
    EXPECT_TRUE(Mib_IsBound());
    // A bound table is kept by later binds, so without this the next case would test the choice
    // made for this one.
    Snmp_Unbind();
  }
}

// A mixed table: only the text conversion comes from the own client, while requests still go to
// the library.
TEST_F(SnmpBinding, windows_nt_4_parses_object_identifiers_itself) {
  Plat_SetWindowsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
  ASSERT_EQ(Snmp_Bind(), 1);
  const SnmpFunctionTable& t = *Snmp_GetFunctionTable();
  EXPECT_EQ(t.StrToOid, &Snmp_StrToOid);
  EXPECT_EQ(reinterpret_cast<FARPROC>(t.Request), Export(u"MGMTAPI.DLL", "SnmpMgrRequest"));
}

}  // namespace
