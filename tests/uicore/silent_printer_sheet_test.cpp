// The document sheet of a network printer that does not answer, with the
// printer maker's device status library present (the test tree's stand-in,
// beside the driver's libraries) and automatic acquisition on: the sheet's
// device-option query waits for the printer once, with the wait dialog and
// its Cancel, and the printer then rests: the sheets opened in the next
// span ask it nothing.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "common/devmode_records.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_prsht.h"
#include "platform/win_registry.h"
#include "platform/win_user.h"
#include "tests/uicore/uicore_fixture.h"
#include "tools/fake_quartenb/fake_quartenb.h"

namespace {

using quarten_test::W;
using uicore_test::UicoreTest;

constexpr int kWaitText = 3167;  // the wait dialog's message

// A UDP socket at the printer's address that takes datagrams and never
// answers: the printer's SNMP agent asleep.
class SilentAgent {
 public:
  SilentAgent() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(0x7F040506);  // 127.4.5.6, the test printer's
    socklen_t length = sizeof at;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) == 0)
      port_ = ntohs(at.sin_port);
  }
  ~SilentAgent() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentAgent(const SilentAgent&) = delete;
  SilentAgent& operator=(const SilentAgent&) = delete;
  unsigned short Port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

BOOL CancelSheet(HWND, void* seen) {
  ++*static_cast<int*>(seen);
  return FALSE;  // cancelled as by Escape
}

class SilentPrinterSheetTest : public UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder() + "/QUARTENB.DLL");
    statusLib_ = LoadLibraryW(W(folder() + "/QUARTENB.DLL").c_str());
    ASSERT_NE(statusLib_, nullptr);
    device_ = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(statusLib_, "FakeBdc_Device"))();
    // The library is there; the printer never answers it.
    device_->Answers["BdcGetLibVersion"].Records = {std::vector<BYTE>(sizeof(BdcLibVersion))};
    device_->Answers["BdcGetDevCommInfoEx"].Result = -1;
    ASSERT_NE(agent_.Port(), 0);
    Plat_RedirectUdpPort(161, agent_.Port());
    Load();
  }
  void TearDown() override {
    Plat_RedirectUdpPort(161, 0);
    Plat_HoldTickCount(FALSE);
    Plat_SetClock(nullptr);
    UicoreTest::TearDown();
    if (statusLib_) FreeLibrary(statusLib_);
  }
  // Opens the document sheet as an application's Properties button does,
  // until it is on the screen; false when it did not show.
  bool OpenSheet() {
    auto out = std::make_unique<DMode_DriverDevMode>();
    int seen = 0;
    Plat_SetDialogIdleHandler(CancelSheet, &seen);
    core().DocumentProperties(nullptr, printer(), name(), &out->dmPublic, nullptr,
                              DM_PROMPT | DM_COPY);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return seen > 0;
  }
  // How often the printer was asked through the library.
  size_t Asked() const {
    size_t n = 0;
    for (const FakeBdcCall& call : device_->Calls) n += call.Entry == "BdcGetDevCommInfoEx";
    return n;
  }
  bool Resting() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, uicore_test::kUserKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    const bool kept = RegQueryValueExW(key, u"PaperProfileAskFailed", nullptr, nullptr, nullptr,
                                       nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return kept;
  }

  SilentAgent agent_;
  HMODULE statusLib_ = nullptr;
  FakeBdcDevice* device_ = nullptr;
};

// The first sheet waits for the printer (asked, then given the model's
// wake-up wait, then asked once more) and keeps it as silent; the sheets of
// the next ten minutes open without asking it; after them it is asked again.
// The wake-up wait runs on the held clock.
TEST_F(SilentPrinterSheetTest, a_printer_that_did_not_answer_rests_for_the_span) {
  SYSTEMTIME start = {2026, 12, 5, 18, 9, 0, 0, 0};
  Plat_SetClock(&start);
  Plat_HoldTickCount(TRUE);
  ASSERT_TRUE(OpenSheet());
  EXPECT_EQ(Asked(), 2u);
  EXPECT_TRUE(Resting());
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(OpenSheet());
    EXPECT_EQ(Asked(), 2u) << "the device-option query, the paper ask: none";
  }
  Plat_AdvanceClock(10u * 60u * 1000u);
  ASSERT_TRUE(OpenSheet());
  EXPECT_EQ(Asked(), 4u);
  EXPECT_TRUE(Resting());
}

// The wait that remains shows the wait dialog, and its Cancel works while
// the device status library itself still waits for the printer: the sheet
// opens at once, and the printer is kept as silent.
TEST_F(SilentPrinterSheetTest, cancel_in_the_wait_dialog_ends_the_wait_for_the_library) {
  FakeBdcAnswer& held = device_->Answers["BdcGetDevCommInfoEx"];
  held.Entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.Hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  held.Left = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Only a safety valve: a library that never gave up would hold a sheet
  // whose Cancel does not work for good.
  held.HoldMs = 60000;
  std::atomic<bool> pressed{false};
  std::thread user([&] {
    // The user, once the library waits: finds the wait dialog with its
    // Cancel on and presses it.
    WaitForSingleObject(held.Entered, INFINITE);
    HWND found = nullptr;
    while (!found) {
      EnumWindows(
          [](HWND window, LPARAM out) -> BOOL {
            HWND cancel = GetDlgItem(window, IDCANCEL);
            if (!GetDlgItem(window, kWaitText) || !IsWindowVisible(window) || !cancel ||
                !IsWindowEnabled(cancel))
              return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
    pressed = true;
  });
  EXPECT_TRUE(OpenSheet());
  user.join();
  EXPECT_TRUE(pressed);
  const bool stillWaiting = WaitForSingleObject(held.Left, 0) == WAIT_TIMEOUT;
  EXPECT_TRUE(stillWaiting) << "the sheet opened while the library still waited";
  EXPECT_EQ(Asked(), 1u);
  EXPECT_TRUE(Resting());
  // The request's thread holds the device library until the status
  // library's answer, which nobody takes, has come.
  const LONG holding = Plat_GetModuleRefCount(u"QUARTEND.DLL");
  SetEvent(held.Hold);
  ASSERT_EQ(WaitForSingleObject(held.Left, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  if (stillWaiting)
    while (Plat_GetModuleRefCount(u"QUARTEND.DLL") >= holding) std::this_thread::yield();
  // Resting, the next sheet asks nothing.
  EXPECT_TRUE(OpenSheet());
  EXPECT_EQ(Asked(), 1u);
  for (HANDLE* event : {&held.Entered, &held.Hold, &held.Left}) {
    CloseHandle(*event);
    *event = nullptr;
  }
}

}  // namespace
