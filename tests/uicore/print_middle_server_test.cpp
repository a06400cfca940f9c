// The middle-server login at print time as an application meets it: the
// printer's device authenticates through its middle server, the form the
// device sent is stored, and printing on a printer DC makes the
// user-interface core open the real QUARTENU's login dialog. What the user
// does there decides the job: OK prints it with the answers, Cancel
// cancels it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "common/device_settings_data.h"
#include "common/kpd_reader.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_control.h"
#include "tests/common/kpd_fixture.h"
#include "tests/uicore/uicore_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "uicore/job_record.h"

namespace uicore_test {
namespace print_middle_server_test {

using quarten_test::W;

std::string ReadJob(DWORD job) {
  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path)) return "";
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PrintMiddleServerTest : public UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    // A model that offers its devices' middle servers.
    std::string model = ModelSource();
    Replace(&model, "row InterimAuthenticSetting        Disable",
            "row InterimAuthenticSetting        Enable");
    UseModel(model);
    Load();
    ASSERT_TRUE(core().PrinterEvent(name(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0));

    // The form is stored encoded as the driver encodes it.
    quarten_test::KpdPtr file(Kpd_OpenFileW(W(folder() + "/QUARTEND.KPD").c_str()));
    ASSERT_TRUE(file);
    Crypt_LoadEncryptionConfig(file.get());
    Crypt_LoadKeyTables(file.get());
    std::unique_ptr<Cfg_DeviceConfig, void (*)(Cfg_DeviceConfig*)> config(
        Kpd_BuildDeviceConfig(file.get()), Cfg_FreeDeviceConfig);
    ASSERT_TRUE(config);
    Cfg_DeviceOptionRow* list = Kpd_BuildDeviceOptionList(file.get(), config.get(), nullptr);
    ASSERT_NE(list, nullptr);
    int option = -1;
    DWORD server = 0;
    for (int i = 0; list[i].Keyword[0]; ++i) {
      if (std::strcmp(list[i].Keyword, "DevUserAuthentication") != 0) continue;
      option = i;
      for (DWORD j = 0; list[i].Values[j].Head.Keyword[0]; ++j)
        if (std::strcmp(list[i].Values[j].Head.Keyword, "DevUserAuthentic_InterSV") == 0)
          server = j;
    }
    Cfg_FreeDeviceOptionList(list);
    ASSERT_GE(option, 0);
    ASSERT_NE(server, 0u);

    // The device asks for its middle server's login with a popup, and is
    // not asked to verify it.
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    auto device = std::make_unique<DMode_DeviceSettings>();
    ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
    DMode_DeviceOptionBlock& block = device->OptionBlock;
    block.nOptionValue[option] = server;
    block.nAutoAcquisition = 0;
    block.nVerifyAuthentic = 0;
    block.nPopupAuthenticDlg = 1;
    block.nEMFSpool = 0;
    StoreSettings(*devmode, *device);

    // The user's stored password, so that the print-time check of secure
    // printing finds nothing missing and asks nothing more.
    AuthRecord user;
    Auth_InitRecord(&user);
    user.byUserType = 1;
    std::memcpy(user.szUserName, u"alice", 5 * sizeof(char16_t));
    std::strcpy(reinterpret_cast<char*>(user.byUserPassword), "pw-1");
    user.nUserPasswordLen = static_cast<WORD>(
        Crypt_EncryptSecret(printer(), user.byUserPassword, sizeof user.byUserPassword));
    ASSERT_GT(user.nUserPasswordLen, 0);
    ASSERT_EQ(Auth_SaveUserGroup(printer(), kMaker, &user), 1);

    // The form the device query chain fetched: one required text.
    auto form = std::make_unique<MiddleServerForm>();
    std::strcpy(form->szFormId, "form-3");
    std::strcpy(form->szSettingId, "setting-3");
    form->nCount = 1;
    MiddleServerFormItem& item = form->Items[0];
    item.nType = MS_ITEM_TYPE_TEXT;
    std::strcpy(item.szLabel, "Cost centre");
    std::strcpy(item.szKey, "cost");
    item.nVisibility = 1;
    item.nInputMode = 3;
    item.Text.nEntryStyle = 1;
    ASSERT_EQ(Auth_WriteControlInfo(printer(), 4, form.get()), 0);
    ASSERT_EQ(Auth_WriteRenewalFlag(printer(), kMaker, 4), 0);
    // Its default answers: the text starts empty.
    InterimUIRecord answers{};
    std::strcpy(answers.szFormId, "form-3");
    std::strcpy(answers.szSettingId, "setting-3");
    answers.nCount = 1;
    std::strcpy(answers.Answers[0].szKey, "cost");
    answers.Answers[0].nType = MS_ITEM_TYPE_TEXT;
    ASSERT_EQ(Auth_WriteInterimUI(printer(), kMaker, &answers), 0);
    ASSERT_EQ(Auth_WriteInterimUITmp(printer(), kMaker, &answers), 0);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ClearMessageBoxes();
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    UicoreTest::TearDown();
  }

  // Prints one page as an application does, the user acting in the login
  // dialog; the job's id (0 when it did not start).
  DWORD Print(std::function<void(HWND)> act) {
    act_ = std::move(act);
    Plat_SetDialogIdleHandler(Idle, this);
    HDC app = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
    EXPECT_NE(app, nullptr);
    if (!app) return 0;
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Charged", nullptr, nullptr, 0};
    const int job = StartDocW(app, &doc);
    if (job > 0) {
      Udc_JobRecord record;
      if (record.Fetch(app)) jobUserKind_ = record.Settings()->byUserKind;
      StartPage(app);
      EndPage(app);
      EndDoc(app);
    }
    DeleteDC(app);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return job > 0 ? static_cast<DWORD>(job) : 0;
  }
  static BOOL Idle(HWND dialog, void* context) {
    auto* self = static_cast<PrintMiddleServerTest*>(context);
    WCHAR title[128] = {};
    GetWindowTextW(dialog, title, 128);
    self->titles_.push_back(title);
    if (self->acted_) return FALSE;
    self->acted_ = true;
    if (self->act_) self->act_(dialog);
    return TRUE;
  }

  std::function<void(HWND)> act_;
  bool acted_ = false;
  std::vector<std::u16string> titles_;
  int jobUserKind_ = -1;
};

TEST_F(PrintMiddleServerTest, the_user_signs_in_and_the_job_prints_with_the_answers) {
  std::u16string label;
  const DWORD job = Print([&](HWND dialog) {
    WCHAR text[64] = {};
    GetDlgItemTextW(dialog, 1000, text, 64);
    label = text;
    // The core reset the user to public: the user signs in instead.
    if (IsDlgButtonChecked(dialog, 999) == BST_CHECKED) Plat_UserClick(GetDlgItem(dialog, 999));
    SetDlgItemTextW(dialog, 1500, u"CC-4410");
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  });
  ASSERT_NE(job, 0u) << "the job went on";
  ASSERT_FALSE(titles_.empty()) << "the login dialog opened";
  EXPECT_EQ(titles_.front(), u"User Authentication");
  EXPECT_EQ(label, u"Cost centre *");
  EXPECT_EQ(jobUserKind_, 1);
  // The job's answers, as the rendering core received them.
  InterimUIRecord answers{};
  ASSERT_EQ(Auth_ReadInterimUITmp(printer(), kMaker, &answers), 1);
  EXPECT_EQ(answers.nCount, 1);
  CHAR text[64] = {};
  Auth_DecodeTextField(printer(), answers.Answers[0].Value.Text.byText, 401,
                       answers.Answers[0].Value.Text.nTextLen, text, sizeof text);
  EXPECT_STREQ(text, "CC-4410");
  DWORD status = 0;
  EXPECT_TRUE(Plat_GetJobStatus(job, &status, nullptr));
  const std::string bytes = ReadJob(job);
  EXPECT_FALSE(bytes.empty());
  // The job's header carries the answers to the device, the typed text
  // encoded as the driver sends secrets.
  for (const char* line :
       {"@PJL SET USERAUTH=RECIPIENT", "@PJL SET INTERIMCOUNT=1", "@PJL SET INTERIMID=\"cost\"",
        "@PJL SET INTERIMTYPE1=STRING", "@PJL SET INTERIMSCREEN=\"setting-3\""})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  EXPECT_NE(bytes.find("@PJL SET INTERIMVALUE=\""), std::string::npos);
  EXPECT_EQ(bytes.find("CC-4410"), std::string::npos) << "not in the clear";
}

TEST_F(PrintMiddleServerTest, cancel_in_the_login_dialog_cancels_the_job) {
  const DWORD job = Print([&](HWND dialog) { Plat_UserClick(GetDlgItem(dialog, IDCANCEL)); });
  ASSERT_NE(job, 0u);
  ASSERT_FALSE(titles_.empty()) << "the login dialog opened";
  DWORD status = 0;
  EXPECT_FALSE(Plat_GetJobStatus(job, &status, nullptr)) << "the job was cancelled";
}

}  // namespace print_middle_server_test
}  // namespace uicore_test
