// The access gate: a network printer gives its address; a printer without
// one may be asked over USB only when the system, its port and its state
// allow it. One table of cases over the shipped device library.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "uiproc/devcomm/device_gate.h"

namespace {

// The name and port are shared by the fixture and the table, so the device added to the registry
// names the same port as the printer opened under kUsbPrinter.
constexpr char16_t kUsbPrinter[] = u"Desk MFP";
constexpr char16_t kUsbPort[] = u"USB001";

// Holds one printer with an address and one without, both opened anew for each case. The helpers
// are public because the table's lambdas reach them through a DeviceGateTest reference, which
// protected access from the derived test class would not permit.
class DeviceGateTest : public quarten_test::StateRootTest {
 public:
  // The base is set up first and torn down last, so the library and both printers are opened and
  // closed inside its lifetime. A failed ASSERT leaves this method early, with the later handles
  // not yet assigned.
  void SetUp() override {
    StateRootTest::SetUp();
    library_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    network_ = quarten_test::OpenTestPrinter({.name = u"Office MFP", .address = u"10.0.0.5"});
    ASSERT_NE(network_, nullptr);
    // The empty address leaves the gate nothing to return for this printer, so its answer has to
    // come from the USB checks.
    usb_ = quarten_test::OpenTestPrinter({.name = kUsbPrinter,
                                          .port = kUsbPort,
                                          .address = u"",
                                          .deviceId = nullptr,
                                          .portType = PORT_TYPE_WRITE | PORT_TYPE_READ});
    ASSERT_NE(usb_, nullptr);
    // The printer idle, with bidirectional support.
    SetAttributes(PRINTER_ATTRIBUTE_ENABLE_BIDI);
  }
  // Resets the Windows version and the hidden exports too, since a case may change both and they
  // are not part of any printer. The members keep their old values after closing, so SetUp must
  // run before this is called again.
  void TearDown() override {
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Plat_ClearHidden();
    for (HANDLE printer : {network_, usb_})
      if (printer) ClosePrinter(printer);
    if (library_) FreeLibrary(library_);
    StateRootTest::TearDown();
  }

  // A USB printing device of the system on port.
  static void AddUsbDevice(const char16_t* port) {
    // Registers a device under the USBPRINT enumerator whose PortName ties it to the port. Without
    // this key the same printer counts as having a plain local port, and the gate answers 4.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              u"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\QuartenDesk\\"
                              u"7&1a2b&0&USB001\\Device Parameters",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes the terminator: "USB001" has 6 characters, so (6 + 1) *
    // 2 = 14 bytes.
    const DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(port) + 1) * 2);
    ASSERT_EQ(
        RegSetValueExW(key, u"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(port), bytes),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Replaces the whole attribute word instead of adding bits, so a caller that wants to keep
  // bidirectional support must pass that bit again. The other level 2 settings are read first and
  // written back as they were.
  void SetAttributes(DWORD attributes) {
    DWORD needed = 0;
    // This call has no buffer and is expected to fail; it is made for the size it leaves in
    // needed.
    GetPrinterW(usb_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(usb_, 2, buffer.data(), needed, &needed));
    // The strings of the structure point into the same buffer, which therefore has to live until
    // SetPrinterW returns.
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->Attributes = attributes;
    ASSERT_TRUE(SetPrinterW(usb_, 2, buffer.data(), 0));
  }
  // Level 0 sends a control command, so unlike SetAttributes it needs no printer structure read
  // beforehand.
  void SetStatus(DWORD status) {
    ASSERT_TRUE(
        SetPrinterW(usb_, 0, reinterpret_cast<LPBYTE>(&status), PRINTER_CONTROL_SET_STATUS));
  }
  // A job of the printer; a finished one stays listed as printed.
  void QueueJob(bool finished) {
    // An unfinished job leaves its document open on usb_, so the cases that queue several jobs put
    // the unfinished one last. StartDocPrinterW returns the job's number, or 0 when it fails.
    DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Letter"), nullptr, const_cast<LPWSTR>(u"RAW")};
    const DWORD job = StartDocPrinterW(usb_, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(usb_, const_cast<char*>("page"), 4, &written));
    if (finished) ASSERT_TRUE(EndDocPrinter(usb_));
  }
  // Pauses the jobs listed at the time of the call, up to 100, so the job must be queued first. As
  // with GetPrinterW, the first call just asks for the buffer size.
  void PauseJobs() {
    DWORD needed = 0, count = 0;
    EnumJobsW(usb_, 0, 100, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumJobsW(usb_, 0, 100, 1, buffer.data(), needed, &needed, &count));
    for (DWORD i = 0; i < count; ++i)
      ASSERT_TRUE(SetJobW(usb_, reinterpret_cast<JOB_INFO_1W*>(buffer.data())[i].JobId, 0, nullptr,
                          JOB_CONTROL_PAUSE));
  }

  HMODULE library_ = nullptr;
  HANDLE network_ = nullptr;
  HANDLE usb_ = nullptr;
};

// One row of the table. An empty setUp leaves the printers as SetUp made them, and a false
// withLibrary or withBlock passes null for that argument.
struct GateCase {
  const char* what;
  std::function<void(DeviceGateTest&)> setUp;
  int usbAllowed;
  const char16_t* printer;
  bool withLibrary;
  bool withBlock;
  int code;
  int usb;              // expected flag when the code is 0
  const char* address;  // expected address when the code is 0
};

TEST_F(DeviceGateTest, gate_codes) {
  auto usbDevice = [](DeviceGateTest&) { AddUsbDevice(kUsbPort); };
  // Joins two preparations into one, run in the order given. The lambda captures by value because
  // it stays in the table after the two arguments are gone.
  auto then = [](auto first, auto second) {
    return [=](DeviceGateTest& t) {
      first(t);
      second(t);
    };
  };
  // The codes as the rows show them: 0 access granted, 1 a missing argument, 2 no address entry in
  // the library, 3 an unknown printer, 4 USB not allowed or not available, 5 no bidirectional
  // support, 6 offline, 7 paused, 8 a job not yet printed.
  const std::vector<GateCase> cases = {
      {"network printer", nullptr, 0, u"Office MFP", true, true, 0, 0, "10.0.0.5"},
      {"network printer, USB allowed", nullptr, 1, u"Office MFP", true, true, 0, 0, "10.0.0.5"},
      {"no device library", nullptr, 1, u"Office MFP", false, true, 1, 0, nullptr},
      {"no printer name", nullptr, 1, nullptr, true, true, 1, 0, nullptr},
      {"no option block", nullptr, 1, u"Office MFP", true, false, 1, 0, nullptr},
      {"library without the address entry",
       [](DeviceGateTest&) {
         Plat_HideExport(u"QUARTEND.DLL", "DDProc_GetPrinterIPAddress", TRUE);
       },
       1, u"Office MFP", true, true, 2, 0, nullptr},
      {"unknown printer", nullptr, 1, u"Nowhere", true, true, 3, 0, nullptr},
      {"USB printer, USB not allowed", usbDevice, 0, kUsbPrinter, true, true, 4, 0, nullptr},
      {"USB printer on Windows XP",
       then(usbDevice, [](DeviceGateTest&) { Plat_SetWindowsVersion(5, 1, 2600, 2); }), 1,
       kUsbPrinter, true, true, 4, 0, nullptr},
      {"local port that is no USB printing port", nullptr, 1, kUsbPrinter, true, true, 4, 0,
       nullptr},
      {"idle USB printer with bidirectional support", usbDevice, 1, kUsbPrinter, true, true, 0, 1,
       ""},
      {"USB printer without bidirectional support",
       then(usbDevice, [](DeviceGateTest& t) { t.SetAttributes(0); }), 1, kUsbPrinter, true, true,
       5, 0, nullptr},
      {"USB printer set to work offline",
       then(usbDevice,
            [](DeviceGateTest& t) {
              // The bidirectional bit stays set, as without it the refusal could be code 5 instead
              // of 6.
              t.SetAttributes(PRINTER_ATTRIBUTE_ENABLE_BIDI | PRINTER_ATTRIBUTE_WORK_OFFLINE);
            }),
       1, kUsbPrinter, true, true, 6, 0, nullptr},
      {"USB printer offline",
       then(usbDevice, [](DeviceGateTest& t) { t.SetStatus(PRINTER_STATUS_OFFLINE); }), 1,
       kUsbPrinter, true, true, 6, 0, nullptr},
      {"USB printer paused",
       then(usbDevice, [](DeviceGateTest& t) { t.SetStatus(PRINTER_STATUS_PAUSED); }), 1,
       kUsbPrinter, true, true, 7, 0, nullptr},
      {"USB printer with a job being spooled",
       then(usbDevice, [](DeviceGateTest& t) { t.QueueJob(false); }), 1, kUsbPrinter, true, true, 8,
       0, nullptr},
      {"USB printer with a paused job",
       then(usbDevice,
            [](DeviceGateTest& t) {
              t.QueueJob(false);
              t.PauseJobs();
            }),
       1, kUsbPrinter, true, true, 8, 0, nullptr},
      {"USB printer whose queue keeps printed jobs",
       then(usbDevice,
            [](DeviceGateTest& t) {
              // Printed jobs that remain listed must not block access, so the gate can't go by the
              // number of jobs alone.
              t.QueueJob(true);
              t.QueueJob(true);
            }),
       1, kUsbPrinter, true, true, 0, 1, ""},
      {"USB printer with a printed job and one being spooled",
       then(usbDevice,
            [](DeviceGateTest& t) {
              // The waiting job comes second, so a check that stopped at the first, printed job
              // could miss it.
              t.QueueJob(true);
              t.QueueJob(false);
            }),
       1, kUsbPrinter, true, true, 8, 0, nullptr},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already called SetUp once, so each round first closes that state and then
    // builds a new one. Otherwise the registry key, jobs or status of one row would change the
    // code of the next. The framework's own TearDown ends the last row.
    TearDown();
    SetUp();
    // Calling an empty std::function would throw.
    if (c.setUp) c.setUp(*this);
    DMode_DeviceOptionBlock block = {};
    // Neither expected flag is -1, so a call that succeeds without setting the flag fails the
    // check.
    int usb = -1;
    CHAR address[64];
    // The filler makes sure that the empty address expected for a USB printer was written by the
    // call and was not there before.
    std::memset(address, 'x', sizeof address);
    const int code =
        Bidi_GetDeviceAddress(c.usbAllowed, c.withLibrary ? library_ : nullptr, c.printer,
                              c.withBlock ? &block : nullptr, &usb, address, sizeof address);
    EXPECT_EQ(code, c.code);
    // The outputs are compared for code 0 alone; the refusing rows carry a null address and
    // promise nothing about them.
    if (c.code == 0) {
      EXPECT_EQ(usb, c.usb);
      EXPECT_STREQ(address, c.address);
    }
  }
}

// The address is cut to the caller's buffer; the flag and the buffer may be
// left out.
TEST_F(DeviceGateTest, address_is_cut_to_the_buffer) {
  DMode_DeviceOptionBlock block = {};
  CHAR shortBuffer[5];
  int usb = -1;
  ASSERT_EQ(Bidi_GetDeviceAddress(0, library_, u"Office MFP", &block, &usb, shortBuffer,
                                  sizeof shortBuffer),
            0);
  EXPECT_STREQ(shortBuffer, "10.0");
  EXPECT_EQ(Bidi_GetDeviceAddress(0, library_, u"Office MFP", &block, nullptr, nullptr, 0), 0);
}

// The setup library's USB printing devices name their port; another
// enumerator's device with the same port is no USB printer.
TEST_F(DeviceGateTest, usb_printing_ports_come_from_usbprint_devices) {
  EXPECT_EQ(Bidi_IsUsbPrintPort(kUsbPort), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1&PID_2\\5&1\\"
                            u"Device Parameters",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // sizeof works here because kUsbPort is an array: 7 units of 2 bytes, terminator included.
  ASSERT_EQ(RegSetValueExW(key, u"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kUsbPort),
                           sizeof kUsbPort),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Bidi_IsUsbPrintPort(kUsbPort), 0);
  AddUsbDevice(kUsbPort);
  // The port is stored as "USB001", so this also shows that the comparison ignores case.
  EXPECT_EQ(Bidi_IsUsbPrintPort(u"usb001"), 1);
  EXPECT_EQ(Bidi_IsUsbPrintPort(u"USB002"), 0);
  // Here the question starts from a printer handle, and the answer depends on the port that
  // printer was opened with.
  EXPECT_EQ(Bidi_IsUsbPrinter(usb_), 1);
  EXPECT_EQ(Bidi_IsUsbPrinter(network_), 0);
}

}  // namespace

namespace {

// The stored community moves as bytes; a buffer too small reads nothing.
TEST_F(DeviceGateTest, the_stored_community_moves_as_bytes) {
  // The zero in second place would end a string copy after one byte, and 0xfe could change in a
  // text conversion; neither may happen here.
  const BYTE stored[] = {0x01, 0x00, 0xfe, 0x41};
  BYTE buffer[8] = {};
  DWORD read = 0;
  EXPECT_EQ(Bidi_ReadSnmpCommunity(network_, buffer, sizeof buffer, &read), 0) << "none yet";
  ASSERT_EQ(Bidi_WriteSnmpCommunity(network_, stored, sizeof stored), 1);
  ASSERT_EQ(Bidi_ReadSnmpCommunity(network_, buffer, sizeof buffer, &read), 1);
  EXPECT_EQ(read, sizeof stored);
  EXPECT_EQ(std::memcmp(buffer, stored, sizeof stored), 0);
  // Four bytes are stored and two fit, so the call reports 0 instead of a shortened value.
  BYTE small[2] = {};
  EXPECT_EQ(Bidi_ReadSnmpCommunity(network_, small, sizeof small, &read), 0);
}

}  // namespace
