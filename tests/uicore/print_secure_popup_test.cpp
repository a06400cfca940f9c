// Secure printing whose ID and password the device asks for when the job
// prints: an application prints on a printer DC, the user-interface core
// opens the real QUARTENU's User Setting popup at the start of the
// document, the user types an ID and a password and confirms. The job then
// carries the secure print items to the device, the password encoded, and
// the clear password is nowhere: not in the job, the state root or its
// temporary files. A spooler prints many jobs in one process, so two such
// jobs print one after the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/uicore/uicore_fixture.h"

namespace uicore_test {
namespace print_secure_popup_test {

constexpr int kId = 1424;
constexpr int kPassword = 2027;
constexpr int kDocName = 3364;
constexpr int kBlankPages = 3231;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadJob(DWORD job) {
  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path)) return "";
  return ReadFile(path);
}

class PrintSecurePopupTest : public UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    Load();
    ASSERT_TRUE(core().PrinterEvent(name(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0));
    // Secure printing, its ID and password asked when the job prints.
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    devmode->oemPrivate.nOutputMethod = 3;
    devmode->oemPrivate.szSecurePrintID[0] = 0;
    devmode->oemPrivate.dwChecksum = DMode_ComputeChecksum(&devmode->oemPrivate);
    auto device = std::make_unique<DMode_DeviceSettings>();
    ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
    device->OptionBlock.nPopupUserSettingDlg = 1;
    device->OptionBlock.nEMFSpool = 0;
    device->OptionBlock.nAutoAcquisition = 0;
    StoreSettings(*devmode, *device);
    // The user chose secure printing in the sheet, which keeps the output
    // method per user.
    ASSERT_EQ(Auth_WriteOutputMethodValue(printer(), kMaker, 3), 1);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ClearMessageBoxes();
    UicoreTest::TearDown();
  }

  // Prints one page as an application does, the user typing id and
  // password into the popup; the job's id (0 when it did not start).
  DWORD Print(const std::u16string& id, const std::u16string& password, bool blank = false) {
    id_ = id;
    password_ = password;
    Plat_SetDialogIdleHandler(Idle, this);
    HDC app = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    EXPECT_NE(app, nullptr) << "CreateDC failed with " << GetLastError();
    if (!app) return 0;
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Payroll", nullptr, nullptr, 0};
    const int job = StartDocW(app, &doc);
    if (job > 0) {
      StartPage(app);
      RECT r{100, 100, 900, 400};
      if (!blank) FillRect(app, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPage(app);
      EndDoc(app);
    }
    DeleteDC(app);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return job > 0 ? static_cast<DWORD>(job) : 0;
  }
  static BOOL Idle(HWND dialog, void* context) {
    auto* self = static_cast<PrintSecurePopupTest*>(context);
    WCHAR title[128] = {};
    GetWindowTextW(dialog, title, 128);
    self->titles_.push_back(title);
    if (GetDlgItem(dialog, kBlankPages)) {
      Plat_UserClick(GetDlgItem(dialog, IDYES));
      return TRUE;
    }
    if (GetDlgItem(dialog, kDocName)) {
      Plat_UserType(GetDlgItem(dialog, kDocName), u"Minutes 12");
      Plat_UserClick(GetDlgItem(dialog, IDOK));
      return TRUE;
    }
    if (!GetDlgItem(dialog, kId)) return FALSE;
    Plat_UserType(GetDlgItem(dialog, kId), self->id_.c_str());
    Plat_UserType(GetDlgItem(dialog, kPassword), self->password_.c_str());
    Plat_UserClick(GetDlgItem(dialog, IDOK));
    return TRUE;
  }

  // Every file under the state root whose bytes hold text, as 8-bit or
  // UTF-16 text.
  std::vector<std::string> FilesHolding(const std::string& text) const {
    std::string wide;
    for (char c : text) wide += std::string{c, '\0'};
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = ReadFile(entry.path());
      if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos)
        found.push_back(entry.path().string());
    }
    return found;
  }

  std::u16string id_, password_;
  std::vector<std::u16string> titles_;
};

TEST_F(PrintSecurePopupTest,
       the_typed_id_and_password_reach_the_job_and_the_password_stays_hidden) {
  const DWORD job = Print(u"8080", u"24681357");
  ASSERT_NE(job, 0u);
  ASSERT_EQ(titles_.size(), 1u) << "the popup opened once";
  EXPECT_EQ(titles_.front(), u"Quarten PCL XL User Setting");
  DWORD status = 0;
  EXPECT_TRUE(Plat_GetJobStatus(job, &status, nullptr)) << "the job printed";
  const std::string bytes = ReadJob(job);
  ASSERT_FALSE(bytes.empty());
  for (const char* line :
       {"@PJL SET OUTPUTMETHOD=SECURE", "@PJL SET SECUREID=\"8080\"", "@PJL SET SECUREPASSWORD=\""})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  const size_t at = bytes.find("@PJL SET SECUREPASSWORD=\"");
  ASSERT_NE(at, std::string::npos);
  const size_t start = at + std::string("@PJL SET SECUREPASSWORD=\"").size();
  EXPECT_GT(bytes.find('"', start), start) << "an encoded password";
  EXPECT_EQ(bytes.find("24681357"), std::string::npos) << "not in the clear in the job";
  const std::vector<std::string> holding = FilesHolding("24681357");
  EXPECT_TRUE(holding.empty()) << "the clear password in " << holding.front();
}

TEST_F(PrintSecurePopupTest, two_jobs_with_the_popup_print_in_one_process) {
  const DWORD first = Print(u"1111", u"13572468");
  ASSERT_NE(first, 0u);
  const DWORD second = Print(u"2222", u"86427531");
  ASSERT_NE(second, 0u) << "the second job's printer DC";
  EXPECT_EQ(titles_.size(), 2u);
  EXPECT_NE(ReadJob(first).find("@PJL SET SECUREID=\"1111\""), std::string::npos);
  EXPECT_NE(ReadJob(second).find("@PJL SET SECUREID=\"2222\""), std::string::npos);
}

// All three popups of a printing document in one job: the secure print
// User Setting and the document name at its start, the blank page question
// at its end; twice in one process.
TEST_F(PrintSecurePopupTest, jobs_with_every_print_time_popup_print_one_after_the_other) {
  auto devmode = DriverDefault();
  ASSERT_NE(devmode, nullptr);
  devmode->oemPrivate.nOutputMethod = 3;
  devmode->oemPrivate.bPopupDocNameDlg = 1;
  devmode->oemPrivate.bChkBlankRatio = 1;
  devmode->oemPrivate.nChkBlankRatio = 50;
  devmode->oemPrivate.dwChecksum = DMode_ComputeChecksum(&devmode->oemPrivate);
  auto device = std::make_unique<DMode_DeviceSettings>();
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
  StoreSettings(*devmode, *device);
  AuthRecord flags;
  Auth_InitRecord(&flags);
  flags.bPopupDocNameDlg = 1;
  ASSERT_EQ(Auth_WritePopupDocNameDlg(printer(), kMaker, &flags), 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    titles_.clear();
    const DWORD job = Print(u"3030", u"11223344", true);
    ASSERT_NE(job, 0u) << "the printer DC of job " << round + 1;
    EXPECT_EQ(titles_.size(), 3u) << "secure print, document name, blank pages";
    DWORD status = 0;
    EXPECT_TRUE(Plat_GetJobStatus(job, &status, nullptr)) << "Yes prints the blank pages";
    const std::string bytes = ReadJob(job);
    EXPECT_NE(bytes.find("@PJL SET SECUREID=\"3030\""), std::string::npos);
    EXPECT_NE(bytes.find("Minutes 12"), std::string::npos) << "the typed document name";
    EXPECT_EQ(bytes.find("11223344"), std::string::npos);
  }
}

}  // namespace print_secure_popup_test
}  // namespace uicore_test
