// The steps the device chains share, against the test tree's stand-in of the
// device web-service client library and the shipped model: the job's answer
// cache, the middle-server form kept in step with the device, the device's
// modes taken into the device options, the job's login and the key store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/auth/auth_messages.h"
#include "common/auth/middle_server.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/common/auth/auth_fixture.h"
#include "tests/uiproc/devcomm/fixtures/fake_quarteno.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/init_chain.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/devcomm/print_start.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace device_chain_test {

using quarten_test::W;

class DeviceChainTest : public auth_test::AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    XAPI_InitLock();
    library_ = LoadLibraryW(W(std::string(QUARTEN_XAPI_FIXTURES) + "/full/QUARTENO.DLL").c_str());
    ASSERT_NE(library_, nullptr);
    device_ = reinterpret_cast<PFN_FakeXapi_Device>(GetProcAddress(library_, "FakeXapi_Device"))();
    *device_ = FakeXapiDevice{};
    Ui_SetModuleInstance(library_);
    ASSERT_NE(XAPI_LoadLibrary(), nullptr);
    UseModel(false);
  }
  void TearDown() override {
    Ui_FreeLoadedConfig();
    XAPI_UnloadLibrary();
    Ui_SetModuleInstance(nullptr);
    if (library_) FreeLibrary(library_);
    XAPI_DeleteLock();
    AuthTest::TearDown();
  }

  // The shipped model, with or without middle-server authentication; the
  // device options at the model's defaults.
  void UseModel(bool interim) {
    quarten_test::KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
    ASSERT_TRUE(model);
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(model.get());
    ASSERT_NE(config, nullptr);
    config->InterimAuthenticSetting = interim ? 1 : 0;
    block_ = {};
    Cfg_DeviceOptionRow* list = Kpd_BuildDeviceOptionList(model.get(), config, &block_);
    ASSERT_NE(list, nullptr);
    Ui_SetLoadedConfig(config, list);
  }
  // The keyword of the block's value of a device option.
  std::string Value(const char* option) const {
    const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
    for (size_t i = 0; list[i].Keyword[0]; ++i) {
      if (std::strcmp(list[i].Keyword, option) != 0) continue;
      for (const Cfg_TextRow* v = list[i].Values; v && v->Head.Keyword[0]; ++v)
        if (v->Head.Value == static_cast<int32_t>(block_.nOptionValue[i])) return v->Head.Keyword;
    }
    return "-";
  }
  void Choose(const char* option, const char* value) {
    const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
    for (size_t i = 0; list[i].Keyword[0]; ++i) {
      if (std::strcmp(list[i].Keyword, option) != 0) continue;
      for (const Cfg_TextRow* v = list[i].Values; v && v->Head.Keyword[0]; ++v)
        if (std::strcmp(v->Head.Keyword, value) == 0)
          block_.nOptionValue[i] = static_cast<DWORD>(v->Head.Value);
    }
    ASSERT_EQ(Value(option), value);
  }
  XapiSession* Open(XAPICom* cache) { return XAPI_SessionOpen(5.0, cache, "192.0.2.9"); }
  int Calls(const char* entry) const {
    int n = 0;
    for (const FakeXapiCall& call : device_->Calls) n += call.Entry == entry;
    return n;
  }
  DWORD Flag(int (*read)(HANDLE, LPCWSTR, DWORD*)) {
    DWORD value = 0xFFFFFFFF;
    read(printer(), nullptr, &value);
    return value;
  }

  HMODULE library_ = nullptr;
  FakeXapiDevice* device_ = nullptr;
  DMode_DeviceOptionBlock block_{};
};

TEST_F(DeviceChainTest, one_cache_asks_the_device_once_per_job) {
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(cache);
  DWORD size = 0, infoSlot = 0, capabilitySlot = 0;
  std::memcpy(&size, bytes, 4);
  std::memcpy(&infoSlot, bytes + 8, 4);
  std::memcpy(&capabilitySlot, bytes + 16, 4);
  EXPECT_EQ(size, 1176u);
  EXPECT_EQ(infoSlot, 24u);
  EXPECT_EQ(capabilitySlot, 368u);
  std::strcpy(device_->Capability.szAuthType, "Device");
  for (int call = 0; call < 2; ++call) {
    XapiSession* session = Open(cache);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(XAPI_SyncMiddleServer(session, cache, printer()), 1);
    EXPECT_EQ(XAPI_GetAuthType(session), 3);
    XAPI_Cleanup(session);
  }
  EXPECT_EQ(Calls("XAPIConfigurationCheck"), 1);
  EXPECT_EQ(Calls("XAPIGetAuthCapability"), 1);
  // Emptied, the cache asks again; a failed answer is not kept.
  XAPICom_Clear(cache);
  device_->ConfigResult = 7;
  EXPECT_EQ(Open(cache), nullptr);
  EXPECT_EQ(cache->bDeviceInfo, 0);
  EXPECT_EQ(XAPICom_Delete(cache), 1);
  EXPECT_EQ(XAPICom_Delete(nullptr), 0);
}

TEST_F(DeviceChainTest, a_new_middle_server_form_renews_the_stored_one) {
  UseModel(true);
  std::strcpy(device_->Capability.szAuthType, "MiddleServer");
  device_->Capability.nRenewal = 5;
  Auth_WriteRenewalFlag(printer(), nullptr, 4);
  Auth_WriteUpdateCount(printer(), nullptr, BIDI_UPDATE_COUNT_MOST);
  Auth_WriteResetFlag(printer(), nullptr, 0);
  XapiSession* session = Open(nullptr);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(XAPI_SyncMiddleServer(session, nullptr, printer()), 1);
  EXPECT_EQ(Calls("XAPIGetMiddleServerSetting"), 1);
  EXPECT_EQ(Flag(Auth_ReadRenewalFlag), 5u);
  EXPECT_EQ(Flag(Auth_ReadUpdateCount), 1u) << "the count starts again, never reaching 2^31 - 1";
  EXPECT_EQ(Flag(Auth_ReadResetFlag), 1u);
  EXPECT_EQ(Auth_ReadControlInfo(printer(), nullptr), 1);
  // The same renewal again: the stored form is current, nothing counts.
  ASSERT_EQ(XAPI_SyncMiddleServer(session, nullptr, printer()), 1);
  EXPECT_EQ(Flag(Auth_ReadUpdateCount), 1u);
  XAPI_Cleanup(session);

  // A print start on a device that left the middle server drops the form.
  std::strcpy(device_->Capability.szAuthType, "Device");
  Auth_WriteUpdateFlag(printer(), nullptr, BIDI_UPDATE_FLAG_PRINT_START);
  session = Open(nullptr);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(XAPI_SyncMiddleServer(session, nullptr, printer()), 1);
  EXPECT_EQ(Auth_ReadControlInfo(printer(), nullptr), 0);
  XAPI_Cleanup(session);
}

TEST_F(DeviceChainTest, the_device_modes_become_the_authentication_options) {
  struct Case {
    bool interim;
    const char* auth;
    const char* track;
    int mapped;
    const char* userAuth;
    const char* accountTrack;
  };
  const Case cases[] = {
      {false, "Server", "AccountPassword", 1, "DevUserAuthentic_GeneralSV", "DevAccountTrack_Ena"},
      {false, "Device", "None", 1, "DevUserAuthentic_Engin", "DevAccountTrack_Dis"},
      // Without middle-server authentication in the model: off, and no
      // form is fetched.
      {false, "MiddleServer", "Password", 1, "DevUserAuthentic_Dis", "DevAccountTrack_Ena"},
      {true, "MiddleServer", "", 1, "DevUserAuthentic_InterSV", "DevAccountTrack_Dis"},
      {false, "Unknown", "", 0, "DevUserAuthentic_Dis", "DevAccountTrack_Dis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.auth) + "/" + c.track);
    UseModel(c.interim);
    std::strcpy(device_->Capability.szAuthType, c.auth);
    std::strcpy(device_->Capability.szAccountTrack, c.track);
    device_->Calls.clear();
    XapiSession* session = Open(nullptr);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(XAPI_SyncMiddleServer(session, nullptr, printer()), 1);
    int changed = -1;
    EXPECT_EQ(XAPI_MapAuthToFeatures(session, &block_, &changed), c.mapped);
    EXPECT_EQ(Value("DevUserAuthentication"), c.userAuth);
    EXPECT_EQ(Value("DevAccountTrack"), c.accountTrack);
    EXPECT_EQ(Calls("XAPIGetMiddleServerSetting"), c.interim ? 1 : 0);
    XAPI_Cleanup(session);
  }
}

TEST_F(DeviceChainTest, the_job_logs_in_as_its_user_or_not_at_all) {
  OEMDEV settings{};
  std::memcpy(settings.szUserName, u"bob", 3 * sizeof(char16_t));
  std::memcpy(settings.szDeptName, u"sales", 5 * sizeof(char16_t));
  std::strcpy(reinterpret_cast<char*>(settings.szUserPassword), "pa\xdf");  // "paß" in 1252
  settings.nUserPasswordLen = static_cast<WORD>(
      Crypt_EncryptSecret(printer(), settings.szUserPassword, sizeof settings.szUserPassword));
  Choose("DevUserAuthentication", "DevUserAuthentic_Engin");
  struct Case {
    const char* what;
    int verify;
    BYTE userKind;
    BYTE departmentOnly;
    int loggedIn;
    bool login;
    bool credentials;
  };
  const Case cases[] = {
      {"verified recorded user", 1, 1, 0, 1, true, true},
      {"recorded user for a request", 0, 1, 0, 1, true, true},
      {"public user, device needs a user", 0, 0, 0, 0, false, false},
      {"public user, department login", 0, 0, 1, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.byUserKind = c.userKind;
    device_->Calls.clear();
    XapiSession* session = Open(nullptr);
    ASSERT_NE(session, nullptr);
    session->Capability.byDepartmentOnly = c.departmentOnly;
    EXPECT_EQ(Bidi_SessionLoginJob(c.verify, session, printer(), &settings, &block_, 0),
              c.loggedIn);
    EXPECT_EQ(Calls("XAPILogin"), c.login ? 1 : 0);
    for (const FakeXapiCall& call : device_->Calls)
      if (call.Entry == "XAPILogin") {
        EXPECT_EQ(call.WithCredentials, c.credentials);
        if (c.credentials) {
          EXPECT_EQ(call.UserName, "bob");
          EXPECT_EQ(call.UserPassword, "pa\xc3\x9f") << "decoded, in UTF-8";
        }
      }
    XAPI_Cleanup(session);
  }
}

TEST_F(DeviceChainTest, a_fetched_key_is_stored_and_a_failed_fetch_keeps_the_old_one) {
  OEMDEV settings{};
  settings.byUserKind = 1;
  std::strcpy(device_->Encryption.szKind, "UserDefined");
  std::strcpy(device_->Encryption.szKey, "0123456789ABCDEFGHIJKLMN");
  XapiSession* session = Open(nullptr);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(Bidi_FetchAndStoreKey(session, printer(), &settings, &block_, nullptr, 0), 1);
  EXPECT_EQ(block_.nEncryptionKey, 1);
  ASSERT_GT(block_.nEncryptionKeyLen, 0);
  const DMode_DeviceOptionBlock stored = block_;
  device_->RequestResult = 4;
  EXPECT_EQ(Bidi_FetchAndStoreKey(session, printer(), &settings, &block_, nullptr, 0), 0);
  EXPECT_EQ(block_.nEncryptionKeyLen, stored.nEncryptionKeyLen);
  EXPECT_EQ(
      std::memcmp(block_.szEncryptionKey, stored.szEncryptionKey, sizeof stored.szEncryptionKey),
      0);
  XAPI_Cleanup(session);
}

TEST_F(DeviceChainTest, the_printer_event_does_nothing_without_automatic_acquisition) {
  block_.nAutoAcquisition = 0;
  OEMDEV settings{};
  EXPECT_EQ(
      Bidi_PrnterEvent_Initialize(printer(), auth_test::kPrinter, nullptr, &settings, &block_), 0);
  EXPECT_TRUE(device_->Calls.empty());
}

}  // namespace device_chain_test

namespace device_chain_test {

// The page fetches against the shipped device library (the address of the
// printer's port) and the stand-in device: each shows at most one message,
// after its wait dialog stopped, and only where the user has something to
// learn: a device not reached when the caller reports it, a login or a
// driver password the device refused.
TEST_F(DeviceChainTest, page_fetches_tell_the_user_at_most_once) {
  HMODULE deviceLib = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
  ASSERT_NE(deviceLib, nullptr);
  Cfg_BindDeviceLib(deviceLib);
  Ui_AllocMessagePool();
  const struct {
    int slot;
    const char16_t* text;
  } slots[] = {{7, u"Warning"},
               {8, u"Information"},
               {154, u"Not reached"},
               {441, u"Login failed"},
               {447, u"Wrong driver password"}};
  for (const auto& s : slots) {
    auto* base = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
    ASSERT_NE(base, nullptr);
    std::memcpy(base + static_cast<size_t>(s.slot) * UI_POOL_SLOT_CHARS, s.text,
                std::char_traits<char16_t>::length(s.text) * sizeof(WCHAR));
    GlobalUnlock(Ui_GetMessagePool());
  }
  auto state = std::make_unique<Ui_PageState>();
  std::vector<BYTE> answer(XAPI_HEADER_FOOTER_BYTES);
  state->pHeaderFooterAnswer = answer.data();
  state->cbHeaderFooterAnswer = static_cast<DWORD>(answer.size());
  block_.byFixedAddress = 0;
  OEMDEV settings{};
  struct Case {
    const char* what;
    bool reported;
    int configResult;
    int32_t driverAccount;
    int requestResult;
    BYTE departmentOnly;
    int fetched;
    const char16_t* caption;  // null: no message
    const char16_t* text;
    UINT icon;
  };
  const Case cases[] = {
      {"answered", false, 0, 0, 0, 1, 1, nullptr, nullptr, 0},
      {"unreachable, plain", false, 7, 0, 0, 1, 0, nullptr, nullptr, 0},
      {"unreachable, reported", true, 7, 0, 0, 1, 0, u"Warning", u"Not reached", MB_ICONWARNING},
      {"public user, no login", false, 0, 0, 0, 0, 0, u"Information", u"Login failed",
       MB_ICONINFORMATION},
      {"driver account refused", false, 0, 1, 4, 1, 0, u"Information", u"Wrong driver password",
       MB_ICONINFORMATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *device_ = FakeXapiDevice{};
    device_->ConfigResult = c.configResult;
    device_->Info.bDriverAccount = c.driverAccount;
    device_->RequestResult = c.requestResult;
    device_->Detail = "generalpasswordmismatch";
    device_->Capability.byDepartmentOnly = c.departmentOnly;
    state->bHeaderFooterFetched = 0;
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDOK);
    const int fetched = c.reported ? Bidi_FetchHeaderFooterReported(nullptr, printer(), nullptr,
                                                                    &block_, &settings, state.get())
                                   : Bidi_FetchHeaderFooter(nullptr, printer(), nullptr, &block_,
                                                            &settings, state.get());
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(state->bHeaderFooterFetched, static_cast<DWORD>(c.fetched));
    EXPECT_STREQ(state->szPrinterAddress, "127.1.2.3");
    ASSERT_EQ(Plat_GetMessageBoxCount(), c.caption ? 1 : 0);
    if (c.caption) {
      PLAT_MESSAGEBOX box{};
      ASSERT_TRUE(Plat_GetMessageBox(0, &box));
      EXPECT_EQ(std::u16string(box.caption), c.caption);
      EXPECT_EQ(std::u16string(box.text), c.text);
      EXPECT_EQ(box.type, c.icon | MB_OK);
    }
  }
  Plat_ClearMessageBoxes();
  Ui_FreeMessagePool();
  Cfg_UnbindDeviceLib();
  FreeLibrary(deviceLib);
}

}  // namespace device_chain_test

namespace device_chain_test {

// Calls with nothing to ask leave the device alone.
TEST_F(DeviceChainTest, nothing_to_ask_contacts_no_device) {
  HMODULE deviceLib = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
  ASSERT_NE(deviceLib, nullptr);
  Cfg_BindDeviceLib(deviceLib);
  OEMDEV settings{};
  // No automatic acquisition and no verification: nothing is asked.
  block_.nAutoAcquisition = 0;
  block_.nVerifyAuthentic = 0;
  char address[64] = "old";
  EXPECT_EQ(Bidi_PrintStart_GetAuthCapability(printer(), auth_test::kPrinter, nullptr, &block_,
                                              address, sizeof address),
            1);
  EXPECT_STREQ(address, "");
  // A printer without a network address: no login, no message here, and
  // a result that says the device was not asked, never the accepted 0.
  block_.byFixedAddress = 2;
  std::memset(block_.szFixedAddress, 0, sizeof block_.szFixedAddress);
  Plat_ClearMessageBoxes();
  char error[64] = {};
  EXPECT_EQ(
      Bidi_VerifyLogin(nullptr, printer(), nullptr, &block_, &settings, error, sizeof error, 0),
      BIDI_VERIFY_NO_SESSION);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  // Secure print needs the key; with nothing of it the key is not asked.
  block_.nAutoAcquisition = 1;
  block_.byFixedAddress = 0;
  settings.nOutputMethod = 0;
  EXPECT_EQ(Bidi_PrintStart_GetEncryptionKey(printer(), "127.1.2.3", nullptr, &settings, &block_),
            0);
  EXPECT_TRUE(device_->Calls.empty());
  Cfg_UnbindDeviceLib();
  FreeLibrary(deviceLib);
}

}  // namespace device_chain_test

namespace device_chain_test {

// The chains that run beside a sheet: the document and printer sheets'
// chains, the authentication refresh, the check of entered credentials and
// the Easy Set fetch, with the shipped device library for the address.
class SheetChainTest : public DeviceChainTest {
 protected:
  void SetUp() override {
    DeviceChainTest::SetUp();
    deviceLib_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(deviceLib_, nullptr);
    Cfg_BindDeviceLib(deviceLib_);
    Model().SNMP_MIBResendTime = 0;  // no wake-up pass
    Model().SNMP_MIBResend = 0;
    Model().Overlay_DlgType = 2;  // the printer's overlays are listed too
    Ui_AllocMessagePool();
    const struct {
      int slot;
      const char16_t* text;
    } slots[] = {
        {7, u"Warning"}, {8, u"Information"}, {154, u"Not reached"}, {441, u"Login failed"}};
    auto* base = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
    ASSERT_NE(base, nullptr);
    for (const auto& s : slots)
      std::memcpy(base + static_cast<size_t>(s.slot) * UI_POOL_SLOT_CHARS, s.text,
                  std::char_traits<char16_t>::length(s.text) * sizeof(WCHAR));
    GlobalUnlock(Ui_GetMessagePool());
    state_ = std::make_unique<Ui_PageState>();
    state_->pHeaderFooterAnswer = headerFooter_.data();
    state_->cbHeaderFooterAnswer = static_cast<DWORD>(headerFooter_.size());
    state_->pOverlayListAnswer = overlays_.data();
    state_->cbOverlayListAnswer = static_cast<DWORD>(overlays_.size());
    block_.byFixedAddress = 0;  // the printer's port: 127.1.2.3
    block_.nAutoAcquisition = 1;
    settings_.bHeadFooter = 1;
    settings_.nOverlay_Switch_op = 3;
  }
  void TearDown() override {
    Plat_ClearMessageBoxes();
    Ui_FreeMessagePool();
    Cfg_UnbindDeviceLib();
    if (deviceLib_) FreeLibrary(deviceLib_);
    DeviceChainTest::TearDown();
  }
  static Cfg_DeviceConfig& Model() { return *const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig()); }
  // A device that answers the header/footer and the overlay list, and
  // lets a department log in without a user unless told otherwise.
  void Device(int configResult, BYTE departmentOnly, int loginResult = 0) {
    *device_ = FakeXapiDevice{};
    device_->ConfigResult = configResult;
    device_->LoginResult = loginResult;
    device_->Capability.byDepartmentOnly = departmentOnly;
    std::strcpy(device_->Capability.szAuthType, "Device");
    std::strcpy(device_->Capability.szAccountTrack, "AccountPassword");
    device_->HeaderFooter = {0x48, 0x46};
    device_->OverlayList = {2, 0, 0, 0};
    std::strcpy(device_->Encryption.szKind, "UserDefined");
    std::strcpy(device_->Encryption.szKey, "SHEET-KEY");
    state_->bHeaderFooterFetched = 0;
    state_->bOverlayListFetched = 0;
    std::fill(headerFooter_.begin(), headerFooter_.end(), 0);
    std::fill(overlays_.begin(), overlays_.end(), 0);
    Plat_ClearMessageBoxes();
  }
  // The message boxes shown, as "caption/text" each.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> shown;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box{};
      if (Plat_GetMessageBox(i, &box))
        shown.push_back(std::u16string(box.caption) + u"/" + box.text);
    }
    return shown;
  }

  HMODULE deviceLib_ = nullptr;
  std::unique_ptr<Ui_PageState> state_;
  std::vector<BYTE> headerFooter_ = std::vector<BYTE>(XAPI_HEADER_FOOTER_BYTES);
  std::vector<BYTE> overlays_ = std::vector<BYTE>(XAPI_OVERLAY_LIST_BYTES);
  OEMDEV settings_{};
};

// The document sheet's chain fetches the header/footer setting and the
// overlay list the settings use into the sheet; a login the device refuses
// and a device that does not answer fetch nothing. The sheets' chains
// never show a message: the gate's result is theirs.
TEST_F(SheetChainTest, the_document_sheet_fetches_what_the_settings_use) {
  const struct {
    const char* what;
    int configResult;
    BYTE departmentOnly;
    int loginResult;
    DWORD fetched;
  } cases[] = {
      {"answered", 0, 1, 0, 1},
      {"a public user and no department-only login", 0, 0, 0, 0},
      {"the login refused", 0, 1, 4, 0},
      {"the device does not answer", 7, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device(c.configResult, c.departmentOnly, c.loginResult);
    EXPECT_EQ(Bidi_DocumentPropertySheets_Init(printer(), auth_test::kPrinter, nullptr, &block_,
                                               state_.get(), &settings_),
              0);
    EXPECT_STREQ(state_->szPrinterAddress, "127.1.2.3");
    EXPECT_EQ(state_->bHeaderFooterFetched, c.fetched);
    EXPECT_EQ(state_->bOverlayListFetched, c.fetched);
    EXPECT_EQ(headerFooter_[0], c.fetched ? 0x48 : 0);
    EXPECT_EQ(overlays_[0], c.fetched ? 2 : 0);
    EXPECT_EQ(Calls("XAPIGetDevicePermanentSetting"), static_cast<int>(c.fetched));
    // Taken from the first answer on; a silent device leaves it.
    EXPECT_EQ(Value("DevUserAuthentication"), "DevUserAuthentic_Engin");
    EXPECT_TRUE(Messages().empty());
  }
  // Settings that use neither ask nothing more than the modes.
  Device(0, 1);
  settings_.bHeadFooter = 0;
  settings_.nOverlay_Switch_op = 0;
  Bidi_DocumentPropertySheets_Init(printer(), auth_test::kPrinter, nullptr, &block_, state_.get(),
                                   &settings_);
  EXPECT_EQ(Calls("XAPILogin") + Calls("XAPIGetDevicePermanentSetting"), 0);
}

// The printer sheet's chain stores the device's key and says so; the
// modes count as changed options. A refused login keeps the old key.
TEST_F(SheetChainTest, the_printer_sheet_stores_the_devices_key) {
  Model().EncryptionKey = 1;
  Device(0, 1);
  DWORD options = 9, trays = 9, key = 9;
  EXPECT_EQ(Bidi_DevicePropertySheets_Init(printer(), auth_test::kPrinter, nullptr, &block_,
                                           state_.get(), &settings_, &options, &trays, &key),
            0);
  EXPECT_EQ(key, 1u);
  EXPECT_EQ(options, 1u) << "the authentication modes were taken";
  EXPECT_EQ(block_.nEncryptionKey, 1);
  const WORD stored = block_.nEncryptionKeyLen;
  ASSERT_GT(stored, 0);
  EXPECT_EQ(Calls("XAPIGetDevicePermanentSetting"), 0) << "no header/footer on the printer sheet";

  Device(0, 1, 4);
  std::strcpy(device_->Encryption.szKey, "OTHER-KEY");
  const DMode_DeviceOptionBlock before = block_;
  EXPECT_EQ(Bidi_DevicePropertySheets_Init(printer(), auth_test::kPrinter, nullptr, &block_,
                                           state_.get(), &settings_, &options, &trays, &key),
            0);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(
      std::memcmp(block_.szEncryptionKey, before.szEncryptionKey, sizeof before.szEncryptionKey),
      0);
  EXPECT_EQ(block_.nEncryptionKeyLen, stored);
  EXPECT_TRUE(Messages().empty());
}

// The authentication refresh asks the device afresh (the sheet's cache is
// emptied first), takes its modes when automatic acquisition is on, and
// leaves the store's update flag at 1; a printer without an address is left
// alone.
TEST_F(SheetChainTest, the_refresh_asks_the_device_afresh) {
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  cache->bDeviceInfo = 1;
  cache->bCapability = 1;
  std::strcpy(cache->Capability.szAuthType, "None");  // an old answer
  Device(0, 1);
  Bidi_RefreshDeviceAuth(nullptr, printer(), cache, &block_, state_.get(), &settings_);
  EXPECT_EQ(Calls("XAPIConfigurationCheck"), 1);
  EXPECT_EQ(Calls("XAPIGetAuthCapability"), 1);
  EXPECT_EQ(Value("DevUserAuthentication"), "DevUserAuthentic_Engin");
  EXPECT_EQ(Value("DevAccountTrack"), "DevAccountTrack_Ena");
  EXPECT_EQ(Flag(Auth_ReadUpdateFlag), 1u);
  EXPECT_STREQ(state_->szPrinterAddress, "127.1.2.3");

  // Without automatic acquisition the device is asked, the options stay.
  Device(0, 1);
  std::strcpy(device_->Capability.szAuthType, "None");
  block_.nAutoAcquisition = 0;
  Bidi_RefreshDeviceAuth(nullptr, printer(), cache, &block_, state_.get(), &settings_);
  EXPECT_EQ(Calls("XAPIGetAuthCapability"), 1);
  EXPECT_EQ(Value("DevUserAuthentication"), "DevUserAuthentic_Engin");

  // No address: nothing is asked, nothing is shown.
  Device(0, 1);
  block_.byFixedAddress = 2;
  std::memset(block_.szFixedAddress, 0, sizeof block_.szFixedAddress);
  Bidi_RefreshDeviceAuth(nullptr, printer(), cache, &block_, state_.get(), &settings_);
  EXPECT_TRUE(device_->Calls.empty());
  EXPECT_TRUE(Messages().empty());
  XAPICom_Delete(cache);
}

// Entered credentials checked by the device: its result and error text go
// to the caller, who tells the user; nothing is shown here. A device that
// does not answer gives the no-session result.
TEST_F(SheetChainTest, the_credential_check_gives_the_devices_answer) {
  const struct {
    const char* what;
    int configResult;
    int loginResult;
    int requestResult;
    const char* detail;
    int result;
    int logins;
  } cases[] = {
      {"accepted", 0, 0, 0, "", 0, 1},
      {"wrong password", 0, 4, 0, "GeneralPasswordMismatch", 4, 1},
      {"the device does not answer", 7, 0, 0, "", 1, 0},
      // The session opens but the device gives no capability: no login,
      // and the verification mark does not stay behind.
      {"no capability", 0, 0, 9, "", 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device(c.configResult, 1, c.loginResult);
    device_->RequestResult = c.requestResult;
    device_->Detail = c.detail;
    Auth_WriteUpdateFlag(printer(), nullptr, 1);
    char error[64] = "old";
    EXPECT_EQ(
        Bidi_VerifyLogin(nullptr, printer(), nullptr, &block_, &settings_, error, sizeof error, 0),
        c.result);
    EXPECT_STREQ(error, c.detail);
    EXPECT_EQ(Calls("XAPILogin"), c.logins);
    EXPECT_EQ(Flag(Auth_ReadUpdateFlag), 1u);
    EXPECT_TRUE(Messages().empty());
  }
}

// A verification the device never saw is told as one that could not be
// checked: the printer's address cannot be found, so the answer must not
// read as the accepted one.
TEST_F(SheetChainTest, a_device_that_cannot_be_found_is_not_told_as_accepted) {
  Device(0, 1);
  quarten_test::KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  ASSERT_EQ(Auth_LoadMessageTexts(model.get()), 1);
  block_.byFixedAddress = 2;
  std::memset(block_.szFixedAddress, 0, sizeof block_.szFixedAddress);
  Auth_WriteUpdateFlag(printer(), nullptr, 1);
  char error[64] = {};
  const int result =
      Bidi_VerifyLogin(nullptr, printer(), nullptr, &block_, &settings_, error, sizeof error, 0);
  EXPECT_TRUE(device_->Calls.empty()) << "nothing was asked";
  const WCHAR* told = Auth_GetDeviceMessage(result, error);
  ASSERT_NE(told, nullptr);
  EXPECT_NE(std::u16string(told), std::u16string(Auth_GetMessageText(420)));
  EXPECT_EQ(std::u16string(told), std::u16string(Auth_GetMessageText(AUTH_MESSAGE_DEFAULT_ID)));
  EXPECT_EQ(Flag(Auth_ReadUpdateFlag), 1u);
  Auth_FreeMessageTexts();
}

// The Easy Set fetch brings what a preset uses into the sheet; a refused
// login fetches nothing but is no failure, and is told once; a device that
// does not answer is a failure told to no one; a preset that uses neither
// asks nothing.
TEST_F(SheetChainTest, the_easy_set_fetch_brings_what_the_preset_uses) {
  const struct {
    const char* what;
    BYTE headFooter;
    BYTE overlaySwitch;
    int configResult;
    BYTE departmentOnly;
    int result;
    DWORD headerFetched;
    DWORD overlaysFetched;
    std::vector<std::u16string> messages;
  } cases[] = {
      {"both used", 1, 3, 0, 1, 1, 1, 1, {}},
      {"only the overlays", 0, 3, 0, 1, 1, 0, 1, {}},
      {"a public user", 1, 3, 0, 0, 1, 0, 0, {u"Information/Login failed"}},
      {"the device does not answer", 1, 3, 7, 1, 0, 0, 0, {}},
      {"neither used", 0, 0, 0, 1, 1, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device(c.configResult, c.departmentOnly);
    Plat_PushMessageBoxAnswer(IDOK);
    settings_.bHeadFooter = c.headFooter;
    settings_.nOverlay_Switch_op = c.overlaySwitch;
    EXPECT_EQ(Bidi_ApplyEasySetDeviceData(nullptr, printer(), auth_test::kPrinter, nullptr, &block_,
                                          &settings_, state_.get()),
              c.result);
    EXPECT_EQ(state_->bHeaderFooterFetched, c.headerFetched);
    EXPECT_EQ(state_->bOverlayListFetched, c.overlaysFetched);
    EXPECT_EQ(Messages(), c.messages);
    if (!c.headFooter && !c.overlaySwitch) {
      EXPECT_TRUE(device_->Calls.empty());
    }
  }
}

}  // namespace device_chain_test

namespace device_chain_test {

// The printer event's result says what stopped it: a printer without a
// network address is refused (the event never asks a USB printer), a
// machine without a web-service interface is not asked through it, and a
// device that does not answer the web service is the event's failure.
TEST_F(SheetChainTest, the_printer_event_reports_what_stopped_it) {
  const struct {
    const char* what;
    bool address;
    bool webService;
    int configResult;
    int result;
    bool asked;
  } cases[] = {
      {"answered", true, true, 0, 0, true},
      {"no network address", false, true, 0, BIDI_GATE_NO_ADDRESS, false},
      {"no web-service interface", true, false, 0, 0, false},
      {"the web service does not answer", true, true, 7, BIDI_INIT_WEB_SERVICE_FAILED, true},
  };
  const Cfg_MachineInfoRow* machines = Model().MachineInfo;
  const uint32_t machineCount = Model().MachineInfoCount;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Device(c.configResult, 1);
    block_.byFixedAddress = c.address ? 0 : 2;
    std::memset(block_.szFixedAddress, 0, sizeof block_.szFixedAddress);
    Model().MachineInfoCount = c.webService ? machineCount : 0;
    Choose("DevUserAuthentication", "DevUserAuthentic_Dis");
    EXPECT_EQ(
        Bidi_PrnterEvent_Initialize(printer(), auth_test::kPrinter, nullptr, &settings_, &block_),
        c.result);
    EXPECT_EQ(Calls("XAPIConfigurationCheck"), c.asked ? 1 : 0);
    EXPECT_EQ(Value("DevUserAuthentication"),
              c.asked && !c.configResult ? "DevUserAuthentic_Engin" : "DevUserAuthentic_Dis");
  }
  Model().MachineInfo = const_cast<Cfg_MachineInfoRow*>(machines);
  Model().MachineInfoCount = machineCount;
}

}  // namespace device_chain_test
