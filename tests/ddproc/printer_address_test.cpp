// The printer's address for the user-interface library, and the device
// information request that waits for a sleeping device with the wait
// dialog of the user-interface library.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ddproc/bdc_conversion.h"
#include "ddproc/printer_address.h"
#include "ddproc/snmp_binding.h"
#include "ddproc/snmp_client.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/ddproc/bdc_fixture.h"
#include "tests/ddproc/fake_agent.h"
#include "tests/ddproc/snmp_fixture.h"

namespace {

using quarten_test::W;

class PrinterAddress : public quarten_test::StateRootTest {};

DMode_DeviceOptionBlock Typed(BYTE source, const std::u16string& address) {
  DMode_DeviceOptionBlock block = {};
  block.byFixedAddress = source;
  std::memcpy(block.szFixedAddress, address.data(),
              std::min(address.size(), std::size(block.szFixedAddress)) * sizeof(WCHAR));
  return block;
}

TEST_F(PrinterAddress, the_typed_address_or_the_ports) {
  const DMode_DeviceOptionBlock typed = Typed(2, u"10.0.0.5");
  CHAR buffer[64];
  DWORD needed = 0;
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &typed, buffer, sizeof buffer, &needed), 1);
  EXPECT_STREQ(buffer, "10.0.0.5");
  CHAR small[4] = {'x', 0, 0, 0};
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &typed, small, sizeof small, &needed), 0);
  EXPECT_EQ(needed, 9u);
  EXPECT_EQ(small[0], 'x') << "nothing written";
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &typed, small, sizeof small, nullptr), 0);

  // A typed address filling its field without a NUL is taken whole.
  const DMode_DeviceOptionBlock full = Typed(1, std::u16string(64, u'a'));
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &full, buffer, sizeof buffer, &needed), 0);
  EXPECT_EQ(needed, 65u);
  CHAR wide[80];
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &full, wide, sizeof wide, &needed), 1);
  EXPECT_EQ(std::string(wide), std::string(64, 'a'));

  const DMode_DeviceOptionBlock empty = Typed(2, u"");
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &empty, buffer, sizeof buffer, &needed), 0);
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", nullptr, buffer, sizeof buffer, &needed), 0);

  // Source 0: the port's address, whatever is typed.
  ASSERT_TRUE(Plat_AddPort(u"IP_7", nullptr,
                           PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED, u"127.7.0.1",
                           nullptr));
  std::u16string name = u"Office", port = u"IP_7", driver = u"Quarten PCL XL";
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  const DMode_DeviceOptionBlock fromPort = Typed(0, u"10.0.0.5");
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Office", &fromPort, buffer, sizeof buffer, &needed), 1);
  EXPECT_STREQ(buffer, "127.7.0.1");
  EXPECT_EQ(DDProc_GetPrinterIPAddress(u"Nobody", &fromPort, buffer, sizeof buffer, &needed), 0);
}

// The request against the scripted device, with the stand-in of the
// user-interface library's wait dialog beside QUARTEND.
class SleepingDevice : public quarten_test::BdcTest {
 protected:
  void SetUp() override {
    BdcTest::SetUp();
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENU.DLL",
                               driverDir() + "/QUARTENU.DLL");
    ui_ = LoadLibraryW(W(driverDir() + "/QUARTENU.DLL").c_str());
    ASSERT_NE(ui_, nullptr);
    log_ = reinterpret_cast<LogFn>(GetProcAddress(ui_, "FakeWait_Log"));
    cancel_ = reinterpret_cast<CancelFn>(GetProcAddress(ui_, "FakeWait_SetCancelled"));
    ASSERT_TRUE(log_ && cancel_);
    log_(nullptr, 0, 1);
    cancel_(0);
    Plat_HoldTickCount(TRUE);
    wait_.Seconds = 7;
    wait_.Enabled = 1;
    wait_.PollMilliseconds = 500;
    wait_.MessageId = 550;
  }
  void TearDown() override {
    Plat_HoldTickCount(FALSE);
    if (ui_) FreeLibrary(ui_);
    BdcTest::TearDown();
  }
  int Request(Bdc_WaitRequest* wait) {
    int supported = -1;
    return DDProc_GetPrinterInfo_MIB2(BDC_GET_ALL, 0, "192.0.2.7", &supported, 0, nullptr, 0,
                                      nullptr, "public", wait);
  }
  // The dialog operations so far, as pairs of operation and value.
  std::vector<std::pair<int, int>> Operations() {
    int32_t pairs[64];
    const int n = log_(pairs, 32, 0);
    std::vector<std::pair<int, int>> operations;
    for (int i = 0; i < n && i < 32; ++i) operations.emplace_back(pairs[2 * i], pairs[2 * i + 1]);
    return operations;
  }
  size_t Sessions() const { return CallsOf("BdcGetLibVersion").size(); }

  typedef int (*LogFn)(int32_t*, int, int);
  typedef void (*CancelFn)(int32_t);
  HMODULE ui_ = nullptr;
  LogFn log_ = nullptr;
  CancelFn cancel_ = nullptr;
  Bdc_WaitRequest wait_ = {};
};

TEST_F(SleepingDevice, a_device_that_answers_is_asked_once_without_the_dialog) {
  AnswerPreconditions();
  EXPECT_EQ(Request(&wait_), 1);
  EXPECT_EQ(Sessions(), 1u);
  EXPECT_TRUE(Operations().empty());
  EXPECT_EQ(wait_.Status, 0u);
  // Without a wait request, or with its flag off, a failure is the answer.
  device().Answers.clear();
  EXPECT_EQ(Request(nullptr), 0);
  wait_.Enabled = 0;
  EXPECT_EQ(Request(&wait_), 0);
  EXPECT_EQ(Sessions(), 3u);
  EXPECT_TRUE(Operations().empty());
}

TEST_F(SleepingDevice, cancel_ends_the_wait_without_asking_again) {
  cancel_(1);
  const DWORD before = GetTickCount();
  EXPECT_EQ(Request(&wait_), 0);
  EXPECT_EQ(wait_.Status, static_cast<uint32_t>(BDC_WAIT_CANCELLED));
  EXPECT_EQ(Sessions(), 1u);
  EXPECT_EQ(GetTickCount() - before, 0u) << "cancelled at the first look";
  const std::vector<std::pair<int, int>> expected = {{1, 550}, {3, 1}, {5, 0}};
  EXPECT_EQ(Operations(), expected);
}

TEST_F(SleepingDevice, the_wait_runs_out_and_the_device_is_asked_once_more) {
  const DWORD before = GetTickCount();
  EXPECT_EQ(Request(&wait_), 0);
  EXPECT_EQ(wait_.Status, static_cast<uint32_t>(BDC_WAIT_TIMED_OUT));
  EXPECT_EQ(GetTickCount() - before, 7000u);
  EXPECT_EQ(Sessions(), 2u);
  const std::vector<std::pair<int, int>> ops = Operations();
  ASSERT_EQ(ops.size(), 2u + 14u + 2u) << "a look at Cancel every 500 ms for 7 seconds";
  EXPECT_EQ(ops.front(), std::make_pair(1, 550));
  // The message shown again for the second question; Cancel off after it.
  EXPECT_EQ(ops[ops.size() - 2], std::make_pair(2, 0));
  EXPECT_EQ(ops.back(), std::make_pair(3, 0));

  // No seconds: no wait, Cancel disabled again, and one more question.
  log_(nullptr, 0, 1);
  device().Calls.clear();
  wait_.Seconds = 0;
  wait_.Status = 0;
  const DWORD start = GetTickCount();
  EXPECT_EQ(Request(&wait_), 0);
  EXPECT_EQ(GetTickCount() - start, 0u);
  EXPECT_EQ(Sessions(), 2u);
  const std::vector<std::pair<int, int>> noWait = {{1, 550}, {3, 1}, {2, 0}, {3, 0}};
  EXPECT_EQ(Operations(), noWait);
}

// The wait's first interval asks the device's agent port. A port that
// refuses ends the wait at the first look at Cancel, and the device is not
// asked again; a silent port keeps the whole wait and the second question.
TEST_F(SleepingDevice, a_refusing_agent_port_ends_the_wait_a_silent_one_does_not) {
  ASSERT_EQ(Snmp_Bind(), 1);
  quarten_test::FakeAgent silent(quarten_test::NoAnswer);
  struct Case {
    const char* what;
    unsigned short port;
    DWORD waited;
    size_t looks;  // at Cancel
    size_t sessions;
    DWORD error;
  };
  const Case cases[] = {
      {"a silent port", silent.Port(), 7000, 14, 2, 0},
      {"a port nobody listens on", quarten_test::FreeUdpPort(), 0, 1, 1, SNMP_ERROR_REFUSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quarten_test::AgentPort port(c.port);
    log_(nullptr, 0, 1);
    device().Calls.clear();
    wait_.Status = 0;
    const DWORD before = GetTickCount();
    int supported = -1;
    EXPECT_EQ(DDProc_GetPrinterInfo_MIB2(BDC_GET_ALL, 0, "127.0.0.1", &supported, 0, nullptr, 0,
                                         nullptr, "public", &wait_),
              0);
    const DWORD error = GetLastError();
    EXPECT_EQ(GetTickCount() - before, c.waited);
    EXPECT_EQ(wait_.Status, static_cast<uint32_t>(BDC_WAIT_TIMED_OUT));
    EXPECT_EQ(Sessions(), c.sessions);
    size_t looks = 0;
    for (const auto& [operation, value] : Operations()) looks += operation == 5;
    EXPECT_EQ(looks, c.looks);
    if (c.error) EXPECT_EQ(error, c.error);
  }
  Snmp_Unbind();
}

// The wait watches the agent's port for the device's answer: a printer
// that wakes up ends it at the look that hears it, and is asked again at
// once, not when the seconds have run out.
TEST_F(SleepingDevice, the_wait_ends_when_the_agent_answers) {
  ASSERT_EQ(Snmp_Bind(), 1);
  // Asleep for two looks, awake from the third.
  quarten_test::FakeAgent waking([](const quarten_test::SeenRequest& r, size_t number) {
    if (number < 2) return std::vector<quarten_test::Datagram>{};
    return std::vector<quarten_test::Datagram>{quarten_test::EncodeResponse(
        r.community, r.requestId, 0, 0, r.name, quarten_test::EncodeIntegerValue(1))};
  });
  quarten_test::AgentPort port(waking.Port());
  const DWORD before = GetTickCount();
  int supported = -1;
  EXPECT_EQ(DDProc_GetPrinterInfo_MIB2(BDC_GET_ALL, 0, "127.0.0.1", &supported, 0, nullptr, 0,
                                       nullptr, "public", &wait_),
            0);
  EXPECT_EQ(GetTickCount() - before, 1000u) << "two silent looks of 500 ms, of 7 seconds";
  EXPECT_EQ(wait_.Status, 0u);
  EXPECT_EQ(Sessions(), 2u);
  EXPECT_EQ(waking.Requests().size(), 3u);
  size_t looks = 0;
  for (const auto& [operation, value] : Operations()) looks += operation == 5;
  EXPECT_EQ(looks, 3u);
  Snmp_Unbind();
}

// While the device status library itself waits for a printer that does
// not answer, the wait dialog's Cancel is on and looked at; Cancel ends the
// request there, without waiting for the library, whose answer is dropped.
TEST_F(SleepingDevice, cancel_ends_the_status_librarys_own_wait) {
  AnswerWith("BdcGetLibVersion", BdcLibVersion{});
  FakeBdcAnswer& held = Answer("BdcGetDevCommInfoEx");
  held.Result = -1;  // the library gives up on the printer in the end
  held.Entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.Hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.Left = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.HoldMs = 60000;   // only a safety valve for a request that cannot be cancelled
  wait_.WaitDialog = 1;  // a dialog is named: its Cancel can be pressed
  wait_.PollMilliseconds = 20;
  int answer = -1;
  std::thread caller([&] { answer = Request(&wait_); });
  // The user presses Cancel while the library waits.
  EXPECT_EQ(WaitForSingleObject(held.Entered, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  cancel_(1);
  caller.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(wait_.Status, static_cast<uint32_t>(BDC_WAIT_CANCELLED));
  EXPECT_EQ(WaitForSingleObject(held.Left, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the library still waits";
  // Cancel on, then a look at it every interval until it was pressed.
  const std::vector<std::pair<int, int>> cancelled = Operations();
  ASSERT_GE(cancelled.size(), 2u);
  EXPECT_EQ(cancelled.front(), std::make_pair(3, 1));
  for (size_t i = 1; i < cancelled.size(); ++i) EXPECT_EQ(cancelled[i], std::make_pair(5, 0));
  EXPECT_EQ(Sessions(), 1u);
  // The library's answer comes to nobody.
  SetEvent(held.Hold);
  EXPECT_EQ(WaitForSingleObject(held.Left, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // Its session closed, the request's thread lets the library go.
  while (Plat_GetModuleRefCount(u"QUARTENB.DLL") > 1) std::this_thread::yield();
  EXPECT_EQ(Operations(), cancelled);
  for (HANDLE* event : {&held.Entered, &held.Hold, &held.Left}) {
    CloseHandle(*event);
    *event = nullptr;
  }
}

TEST_F(SleepingDevice, without_the_dialog_library_the_wait_still_happens) {
  Plat_HideModule(u"QUARTENU.DLL", TRUE);
  wait_.Seconds = 2;
  const DWORD before = GetTickCount();
  EXPECT_EQ(Request(&wait_), 0);
  EXPECT_EQ(GetTickCount() - before, 2000u);
  EXPECT_EQ(wait_.Status, static_cast<uint32_t>(BDC_WAIT_TIMED_OUT));
  EXPECT_EQ(Sessions(), 2u);
  EXPECT_TRUE(Operations().empty());
  Plat_ClearHidden();
}

}  // namespace
