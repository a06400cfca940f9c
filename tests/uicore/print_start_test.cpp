// The print-start device chain as the main job's print path runs it: an
// application prints on a printer DC, the user-interface core's document
// start asks the device (through the real QUARTENU and the test tree's
// stand-in of the device web-service client library beside it) whether the
// job's user is accepted and fetches the print-encryption key. A device
// that answers, one that refuses the password and one that cannot be
// reached, each with what becomes of the job.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/common/kpd_fixture.h"
#include "tests/uicore/uicore_fixture.h"
#include "tests/uiproc/devcomm/fixtures/fake_quarteno.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uicore/job_record.h"

namespace uicore_test {
namespace print_start_test {

using quarten_test::U8;
using quarten_test::W;

constexpr char kPassword[] = "s3cret+pass";

// DevUserAuthentication's place in the model's device option list, and its
// value "DevUserAuthentic_Engin" (the device authenticates its users).
constexpr DWORD kUserAuthOption = 18;
constexpr DWORD kUserAuthByDevice = 1;

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PrintStartTest : public UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    // The device web-service client library beside the driver's libraries.
    const std::string fake = std::string(QUARTEN_XAPI_FIXTURES) + "/full/QUARTENO.DLL";
    std::ifstream in(fake, std::ios::binary);
    ASSERT_TRUE(in.good()) << fake;
    std::ofstream out(folder() + "/QUARTENO.DLL", std::ios::binary);
    out << in.rdbuf();
    out.close();
    Load();
    ASSERT_TRUE(core().PrinterEvent(name(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0));

    // The user "alice" prints on a printer whose device authenticates its
    // users, with verification before printing and no popup. Her password
    // is stored encoded as the driver encodes it (the model's cipher, the
    // printer's key material made at its initialisation).
    quarten_test::KpdPtr model(Kpd_OpenFileW(W(folder() + "/QUARTEND.KPD").c_str()));
    ASSERT_TRUE(model);
    Crypt_LoadEncryptionConfig(model.get());
    Crypt_LoadKeyTables(model.get());
    AuthRecord user;
    Auth_InitRecord(&user);
    user.byUserType = 1;
    std::memcpy(user.szUserName, u"alice", 5 * sizeof(char16_t));
    std::strcpy(reinterpret_cast<char*>(user.byUserPassword), kPassword);
    user.nUserPasswordLen = static_cast<WORD>(
        Crypt_EncryptSecret(printer(), user.byUserPassword, sizeof user.byUserPassword));
    ASSERT_GT(user.nUserPasswordLen, 0);
    ASSERT_EQ(Auth_SaveUserGroup(printer(), kMaker, &user), 1);
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    auto device = std::make_unique<DMode_DeviceSettings>();
    ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
    DMode_DeviceOptionBlock& block = device->OptionBlock;
    ASSERT_GT(block.nDeviceOptionCount, kUserAuthOption);
    block.nOptionValue[kUserAuthOption] = kUserAuthByDevice;
    block.nAutoAcquisition = 1;
    block.nVerifyAuthentic = 1;
    block.nPopupAuthenticDlg = 0;
    block.byFixedAddress = 0;  // the printer's port: 127.4.5.6
    block.nEMFSpool = 0;       // printed here, not by the spooler
    block.nEncryptionKey = 0;
    block.nEncryptionKeyLen = 0;
    StoreSettings(*devmode, *device);

    HMODULE library = GetModuleHandleW(u"QUARTENO.DLL");
    ASSERT_NE(library, nullptr) << "the user-interface library bound the client library";
    auto reach = reinterpret_cast<PFN_FakeXapi_Device>(GetProcAddress(library, "FakeXapi_Device"));
    ASSERT_NE(reach, nullptr);
    device_ = reach();
    *device_ = FakeXapiDevice{};
    std::strcpy(device_->Capability.szAuthType, "Device");
    std::strcpy(device_->Capability.szAccountTrack, "None");
    std::strcpy(device_->Encryption.szKind, "UserDefined");
    std::strcpy(device_->Encryption.szKey, "K3Y-0F-THE-DEVICE-1234567");
  }
  void TearDown() override {
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    Plat_ClearMessageBoxes();
    UicoreTest::TearDown();
  }

  // Prints one page as an application does; keeps the device option block
  // the rendering core holds once the document has started. The job's id.
  DWORD Print() {
    HDC app = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    EXPECT_NE(app, nullptr) << GetLastError();
    if (!app) return 0;
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Verified", nullptr, nullptr, 0};
    const int job = StartDocW(app, &doc);
    EXPECT_GT(job, 0) << GetLastError();
    Udc_JobRecord record;
    if (record.Fetch(app)) {
      jobOptions_ = *record.Options();
      jobUserKind_ = record.Settings()->byUserKind;
    }
    StartPage(app);
    EndPage(app);
    EndDoc(app);
    DeleteDC(app);
    return job > 0 ? static_cast<DWORD>(job) : 0;
  }

  int Calls(const char* entry) const {
    return static_cast<int>(std::count_if(device_->Calls.begin(), device_->Calls.end(),
                                          [&](const FakeXapiCall& c) { return c.Entry == entry; }));
  }
  const FakeXapiCall* Login() const {
    for (const FakeXapiCall& c : device_->Calls)
      if (c.Entry == "XAPILogin") return &c;
    return nullptr;
  }
  int Pages(DWORD job) {
    char path[4096];
    if (!Plat_GetJobFile(job, path, sizeof path)) return -1;
    const xl::Job decoded = xl::DecodeJob(ReadFile(path));
    return static_cast<int>(
        std::count_if(decoded.ops.begin(), decoded.ops.end(),
                      [](const xl::Operator& op) { return op.name == "BeginPage"; }));
  }

  FakeXapiDevice* device_ = nullptr;
  DMode_DeviceOptionBlock jobOptions_{};
  int jobUserKind_ = -1;
};

TEST_F(PrintStartTest, a_device_that_accepts_the_user_gives_the_job_its_key) {
  const DWORD job = Print();
  ASSERT_NE(job, 0u);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(jobUserKind_, 1);
  // One answer cache for the job: the device is configured and asked for
  // its capability once, however many print-start calls there are.
  EXPECT_EQ(Calls("XAPIConfigurationCheck"), 1);
  EXPECT_EQ(Calls("XAPIGetAuthCapability"), 1);
  ASSERT_NE(Login(), nullptr);
  EXPECT_EQ(Login()->UserName, "alice");
  EXPECT_EQ(Login()->UserPassword, kPassword) << "decoded for the device";
  EXPECT_EQ(Login()->Credentials.nMode, 0) << "a recorded user";
  for (const FakeXapiCall& call : device_->Calls)
    if (call.Entry == "XAPIConfigurationCheck") {
      EXPECT_EQ(call.Host, "127.4.5.6|50.1");
    }
  EXPECT_EQ(Calls("XAPIGetPrinterEncryptionSetting"), 1);
  // The key reached the job, encoded and marked as the user's own.
  EXPECT_EQ(jobOptions_.nEncryptionKey, 1);
  EXPECT_GT(jobOptions_.nEncryptionKeyLen, 0);
  const std::string_view key = "K3Y-0F";
  EXPECT_EQ(std::search(std::begin(jobOptions_.szEncryptionKey),
                        std::end(jobOptions_.szEncryptionKey), key.begin(), key.end()),
            std::end(jobOptions_.szEncryptionKey))
      << "the key is not kept in clear";
  DWORD status = 0;
  EXPECT_TRUE(Plat_GetJobStatus(job, &status, nullptr));
  EXPECT_EQ(Pages(job), 1);
}

TEST_F(PrintStartTest, a_device_that_refuses_the_password_stops_the_job_with_one_message) {
  device_->LoginResult = 4;
  device_->Detail = "GeneralPasswordMismatch";
  Plat_PushMessageBoxAnswer(IDOK);
  const DWORD job = Print();
  ASSERT_NE(job, 0u);
  ASSERT_NE(Login(), nullptr);
  EXPECT_EQ(Calls("XAPIGetPrinterEncryptionSetting"), 0) << "no key for a refused user";
  EXPECT_EQ(jobOptions_.nEncryptionKeyLen, 0);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box{};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_FALSE(U8(box.text).empty());
  DWORD status = 0;
  EXPECT_FALSE(Plat_GetJobStatus(job, &status, nullptr)) << "the job was cancelled";
}

// A silent device is asked once per job (one wait for the client library's
// time-out, however many print-start calls the job makes); the next job
// asks again.
TEST_F(PrintStartTest, an_unreachable_device_leaves_the_job_to_its_stored_settings) {
  device_->ConfigResult = 7;  // no answer from the device
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const DWORD job = Print();
    ASSERT_NE(job, 0u);
    EXPECT_EQ(Login(), nullptr);
    EXPECT_EQ(Calls("XAPIAccessInit"), 0);
    EXPECT_EQ(Calls("XAPIConfigurationCheck"), n) << "asked once in each job";
    EXPECT_EQ(Calls("XAPIAccessWarmUp"), n);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    EXPECT_EQ(jobOptions_.nEncryptionKeyLen, 0) << "the stored key stays";
    EXPECT_EQ(jobOptions_.nOptionValue[kUserAuthOption], kUserAuthByDevice);
    DWORD status = 0;
    EXPECT_TRUE(Plat_GetJobStatus(job, &status, nullptr));
    EXPECT_EQ(Pages(job), 1);
  }
}

}  // namespace print_start_test
}  // namespace uicore_test
