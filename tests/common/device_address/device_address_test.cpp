// The device's address from the printer's port: the port's own answer, the
// registry of the known port monitors, the IPP and UNC forms of the port
// name, and the stored fallback of network ports.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/device_address.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace {

// Resolves printer addresses through the Bidi_ functions and checks which source gives the answer.
// A test adds a port and a printer with AddPrinter, plants addresses in the port, the machine
// registry or the printer's own data, and then asks by handle, by printer name or with a bare port
// name. The planted addresses differ, so the text that comes back tells where it came from. In
// these tests the stored address counts for network ports alone, when fallback is asked for and
// the port itself gives no answer.
class DeviceAddressTest : public quarten_test::StateRootTest {
 protected:
  // The handles are closed before the base class tears down its state, and Plat_ClearHidden takes
  // back any Plat_HideModule, so that a library hidden in one test is not missing in the next.
  void TearDown() override {
    for (HANDLE printer : printers_) ClosePrinter(printer);
    Plat_ClearHidden();
    StateRootTest::TearDown();
  }
  // A printer on a new port; the open handle.
  HANDLE AddPrinter(const std::u16string& name, const std::u16string& port, DWORD portType,
                    LPCWSTR address, LPCWSTR monitor = nullptr) {
    EXPECT_TRUE(Plat_AddPort(port.c_str(), monitor, portType, address, nullptr));
    // PRINTER_INFO_2W holds non-const pointers, so the names are copied into strings that live
    // until the call returns.
    std::u16string printerName = name, portName = port, driver = u"Quarten PCL XL";
    PRINTER_INFO_2W info{};
    info.pPrinterName = printerName.data();
    info.pPortName = portName.data();
    info.pDriverName = driver.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(added, nullptr) << GetLastError();
    if (added) ClosePrinter(added);
    // Opened again by name with full access, because StoreAddress writes printer data through this
    // handle. printers_ keeps it for TearDown, so tests must not close it themselves.
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(name.c_str(), &printer, &all));
    printers_.push_back(printer);
    return printer;
  }
  static void StoreAddress(HANDLE printer, const std::u16string& address) {
    ASSERT_EQ(SetPrinterDataW(printer, u"IPAddress", REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(address.c_str())),
                              static_cast<DWORD>((address.size() + 1) * 2)),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // The address found by handle, or "<none>".
  static std::string Lookup(HANDLE printer, BOOL fallback) {
    CHAR text[260] = {};
    DWORD length = 0;
    if (!Bidi_GetPrinterAddressByHandle(printer, fallback, text, sizeof text, &length))
      return "<none>";
    EXPECT_EQ(length, std::string(text).size() + 1);
    return text;
  }
  std::vector<HANDLE> printers_;
};

// Only PORT_TYPE_NET_ATTACHED separates the two constants, and it decides whether the stored
// address may be used.
constexpr DWORD kNetwork = PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED;
constexpr DWORD kLocal = PORT_TYPE_WRITE | PORT_TYPE_READ;

TEST_F(DeviceAddressTest, port_answers_through_its_xcv_interface) {
  HANDLE printer = AddPrinter(u"Office", u"IP_10", kNetwork, u"127.10.0.5");
  StoreAddress(printer, u"127.99.0.1");
  EXPECT_EQ(Lookup(printer, TRUE), "127.10.0.5") << "the port wins over the stored value";
  CHAR text[260] = {};
  DWORD length = 0;
  ASSERT_TRUE(Bidi_GetPrinterPortAddress(u"Office", text, sizeof text, &length));
  EXPECT_STREQ(text, "127.10.0.5");
}

// TRUE here means that an address exists, not that it was copied. A caller has to compare the
// reported length, 18 for the 17 characters of printer-7.example, with its own buffer.
TEST_F(DeviceAddressTest, a_short_buffer_reports_the_size_and_still_counts_as_found) {
  HANDLE printer = AddPrinter(u"Office", u"IP_10", kNetwork, u"printer-7.example");
  CHAR text[4] = {'x', 0, 0, 0};
  DWORD length = 0;
  // Cleared so that the code checked below can only come from this call.
  SetLastError(0);
  EXPECT_TRUE(Bidi_GetPrinterAddressByHandle(printer, TRUE, text, sizeof text, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(length, sizeof "printer-7.example");
  EXPECT_EQ(text[0], 'x') << "nothing written";
}

TEST_F(DeviceAddressTest, port_monitor_registry_answers_when_the_port_does_not) {
  // The port has no address of its own, only the monitor name LPR Port, so the answer must come
  // from the registry key made below.
  HANDLE printer = AddPrinter(u"Office", u"LPR_4", kNetwork, nullptr, u"LPR Port");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"System\\CurrentControlSet\\Control\\Print\\Monitors\\LPR "
                            u"Port\\Ports\\LPR_4",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string server = u"lpd.example";
  ASSERT_EQ(
      RegSetValueExW(key, u"Server Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                     static_cast<DWORD>((server.size() + 1) * 2)),
      ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Lookup(printer, FALSE), "lpd.example");
}

// The host comes from http or https URLs, in either letter case, whose path begins with /ipp, or
// from the server part of a UNC name. A port number stays attached, as in printer.example:631.
TEST_F(DeviceAddressTest, port_names_in_url_and_unc_form) {
  struct Case {
    const char16_t* port;
    const char* expected;
  } cases[] = {
      {u"http://printer.example:631/ipp/print", "printer.example:631"},
      {u"HTTPS://10.1.2.3/ipp", "10.1.2.3"},
      {u"http://printer.example/print", "<none>"},
      {u"http://printer.example", "<none>"},
      {u"ftp://printer.example/ipp", "<none>"},
      {u"\\\\spool-7\\queue", "spool-7"},
  };
  for (const Case& c : cases) {
    CHAR text[260] = {};
    DWORD length = 0;
    std::string found = Bidi_ParseIppUrlHost(c.port, text, sizeof text, &length) ? text : "<none>";
    EXPECT_EQ(found, c.expected) << quarten_test::U8(c.port);
  }
}

// Unlike Bidi_ParseIppUrlHost, Bidi_CrackUrl drops the port number and the IPv6 brackets and
// accepts other paths, so [fe80::1]:5357 becomes fe80::1.
TEST_F(DeviceAddressTest, url_hosts_without_port_and_brackets) {
  struct Case {
    const char16_t* url;
    const char16_t* host;
  } cases[] = {
      {u"http://printer.example:80/wsd", u"printer.example"},
      {u"http://[fe80::1]:5357/ab", u"fe80::1"},
      {u"https://10.0.0.4/", u"10.0.0.4"},
      {u"no-scheme", u""},
      {u"http:///path", u""},
  };
  for (const Case& c : cases) {
    WCHAR host[260] = {};
    BOOL found = Bidi_CrackUrl(c.url, host, 260);
    EXPECT_EQ(found != FALSE, c.host[0] != 0) << quarten_test::U8(c.url);
    EXPECT_EQ(std::u16string(host), c.host) << quarten_test::U8(c.url);
  }
  // Room for two characters keeps the first; room for the NUL alone finds nothing.
  WCHAR host[2] = {u'x', u'x'};
  // A cut host still returns TRUE, so success alone does not prove that the whole name fitted.
  EXPECT_TRUE(Bidi_CrackUrl(u"http://host/", host, 2));
  EXPECT_EQ(std::u16string(host), u"h");
  EXPECT_FALSE(Bidi_CrackUrl(u"http://host/", host, 1));
  // The earlier call left 'h' here; the zero shows that the failing call still ends the text.
  EXPECT_EQ(host[0], 0);
}

TEST_F(DeviceAddressTest, local_port_gives_nothing_and_skips_the_stored_address) {
  HANDLE printer = AddPrinter(u"Desk", u"USB001", kLocal, nullptr);
  StoreAddress(printer, u"127.99.0.1");
  EXPECT_EQ(Lookup(printer, TRUE), "<none>");
  // Starts as TRUE so that the FALSE expected below must have been written by the call.
  BOOL network = TRUE;
  CHAR text[64];
  DWORD length = 0;
  EXPECT_FALSE(Bidi_ResolvePortAddress(nullptr, text, sizeof text, &length, printer, &network));
  EXPECT_FALSE(network);
}

TEST_F(DeviceAddressTest, network_port_without_an_answer_falls_back_to_the_stored_address) {
  HANDLE printer = AddPrinter(u"Office", u"IP_quiet", kNetwork, nullptr);
  EXPECT_EQ(Lookup(printer, TRUE), "<none>") << "nothing stored yet";
  StoreAddress(printer, u"127.99.0.1");
  EXPECT_EQ(Lookup(printer, FALSE), "<none>");
  EXPECT_EQ(Lookup(printer, TRUE), "127.99.0.1");
}

TEST_F(DeviceAddressTest, missing_spooler_library_leaves_the_other_ways) {
  HANDLE printer = AddPrinter(u"Office", u"IP_10", kNetwork, u"127.10.0.5");
  // The port still has its address but can no longer be asked once the library is hidden, so only
  // the stored value remains.
  Plat_HideModule(u"WINSPOOL.DRV", TRUE);
  EXPECT_EQ(Lookup(printer, FALSE), "<none>");
  StoreAddress(printer, u"127.99.0.1");
  EXPECT_EQ(Lookup(printer, TRUE), "127.99.0.1");
}

// Sets a text value of a key of HKEY_LOCAL_MACHINE, creating the key.
void SetMachineText(const std::u16string& path, LPCWSTR value, const std::u16string& text) {
  HKEY key = nullptr;
  // Creates missing keys along the path and opens an existing one, so two calls with the same path
  // add two values to one key, as the Windows 7 bus entry below needs.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * 2)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

constexpr char16_t kEnum[] = u"SYSTEM\\CurrentControlSet\\Enum\\";

TEST_F(DeviceAddressTest, each_kind_of_port_resolves_to_its_device_address) {
  struct Case {
    const char* kind;
    const char16_t* port;
    DWORD type;
    const char16_t* xcvAddress;
    const char16_t* deviceId;
    DWORD windowsMinor;  // of Windows 6.x
    // Run just before the row is resolved. The entries stay for later rows, so no two rows share a
    // port name or a device id.
    std::function<void()> registry;
    const char* expected;
    // Not a copy of the port type: the UNC row has a local type and still expects true.
    bool network;  // the network flag after resolving
  };
  const Case cases[] = {
      {"standard TCP/IP port", u"IP_10.0.0.5", kNetwork, u"10.0.0.5", nullptr, 1, nullptr,
       "10.0.0.5", true},
      {"LPR port (monitor registry)", u"LPR_7", kNetwork, nullptr, nullptr, 1,
       [] {
         SetMachineText(
             u"System\\CurrentControlSet\\Control\\Print\\Monitors\\LPR Port\\Ports\\LPR_7",
             u"Server Name", u"lpd.example");
       },
       "lpd.example", true},
      {"two monitors know it: list order", u"MON_2", kNetwork, nullptr, nullptr, 1,
       [] {
         // The port appears under three monitor keys with a different address in each, so the
         // result tells which monitor is asked first.
         const std::u16string monitors = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\";
         SetMachineText(monitors + u"HP Standard TCP/IP Port\\Ports\\MON_2", u"IPAddress",
                        u"last.example");
         SetMachineText(monitors + u"LPR Port\\Ports\\MON_2", u"Server Name", u"lpr.example");
         SetMachineText(monitors + u"TVR Port\\Ports\\MON_2", u"IPAddress", u"tvr.example");
       },
       "tvr.example", true},
      {"IPP URL with port", u"http://printer.example:631/ipp/print", kNetwork, nullptr, nullptr, 1,
       nullptr, "printer.example:631", true},
      {"IPP URL over https, IPv6", u"https://[fd00::7]/ipp", kNetwork, nullptr, nullptr, 1, nullptr,
       "[fd00::7]", true},
      {"IPP URL not under /ipp", u"http://printer.example/print", kNetwork, nullptr, nullptr, 1,
       nullptr, "<none>", true},
      {"UNC shared printer", u"\\\\spool-7\\queue", kLocal, nullptr, nullptr, 1, nullptr, "spool-7",
       true},
      {"WSD, Windows 8, IPv6", u"WSD-8a", kNetwork, nullptr, u"urn:uuid:8a", 2,
       [] {
         // On Windows 6.2 the location is found under SWD\DAFWSDProvider with the device id as the
         // key name. Its URL is cut to the bare host, fd00::15.
         SetMachineText(std::u16string(kEnum) + u"SWD\\DAFWSDProvider\\urn:uuid:8a",
                        u"LocationInformation", u"http://[fd00::15]:5357/8a");
       },
       "fd00::15", true},
      {"WSD, Windows 7, bus entry, IPv6", u"WSD-7a", kNetwork, nullptr, u"urn:uuid:7a", 1,
       [] {
         // Two children share the device id. The one of class Printer carries an IPv4 address and
         // must be passed over; the WSDPrintDevice child is the one that may answer.
         const std::u16string umb = std::u16string(kEnum) + u"urn:uuid:7a\\UMB\\";
         SetMachineText(umb + u"1&other", u"Class", u"Printer");
         SetMachineText(umb + u"1&other", u"LocationInformation", u"http://10.9.9.9/");
         SetMachineText(umb + u"2&wsd", u"Class", u"WSDPrintDevice");
         SetMachineText(umb + u"2&wsd", u"LocationInformation", u"http://[fe80::2a]:80/p");
       },
       "fe80::2a", true},
      {"WSD, Windows 7, IP bus entry", u"WSD-7b", kNetwork, nullptr, u"urn:uuid:7b", 1,
       [] {
         // The device id stands inside the key name and in capitals, so the search must match part
         // of a name without regard to case.
         SetMachineText(std::u16string(kEnum) + u"IPBusEnumRoot\\UMB\\2&URN:UUID:7B&0",
                        u"LocationInformation", u"http://[fd00::7b]:5357/x");
       },
       "fd00::7b", true},
      {"WSD without location", u"WSD-none", kNetwork, nullptr, u"urn:uuid:00", 1, nullptr, "<none>",
       true},
      {"USB", u"USB001", kLocal, nullptr, nullptr, 1, nullptr, "<none>", false},
  };
  std::printf("%-34s %-40s %s\n", "port kind", "port name", "device address");
  int i = 0;
  for (const Case& c : cases) {
    // Set before resolving, because the version decides where a WSD device is looked up.
    Plat_SetWindowsVersion(6, c.windowsMinor, 7601, VER_PLATFORM_WIN32_NT);
    if (c.registry) c.registry();
    // Printer names may not hold commas or backslashes: numbered.
    HANDLE printer = AddPrinter(u"Printer " + quarten_test::W(std::to_string(++i)), c.port, c.type,
                                c.xcvAddress);
    // AddPrinter gives its port no device id, so it is added here; the address is passed again to
    // stay as it was.
    EXPECT_TRUE(Plat_SetPortAddress(c.port, c.xcvAddress, c.deviceId));
    // The stored value must never be what answers.
    StoreAddress(printer, u"127.99.0.1");
    BOOL network = TRUE;
    CHAR text[260] = {};
    DWORD length = 0;
    const std::string found =
        Bidi_ResolvePortAddress(nullptr, text, sizeof text, &length, printer, &network) ? text
                                                                                        : "<none>";
    std::printf("%-34s %-40s %s\n", c.kind, quarten_test::U8(c.port).c_str(), found.c_str());
    EXPECT_EQ(found, c.expected) << c.kind;
    EXPECT_EQ(network != FALSE, c.network) << c.kind;
  }
  Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
}

}  // namespace
