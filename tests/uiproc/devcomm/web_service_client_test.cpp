// The front of the device web-service client library against the test
// tree's stand-in: all-or-nothing binding, sessions that configure,
// connect, log in and ask, the error texts of result codes, and the codes
// of the device's authentication texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "tests/uiproc/devcomm/fixtures/fake_quarteno.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/framework/module_instances.h"

namespace {

using quarten_test::W;

class WebServiceTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    XAPI_InitLock();
  }
  // The order matters: the client drops its binding first, the module instance is cleared before
  // its handle is freed, and the lock goes last because XAPI_UnloadLibrary comes after
  // XAPI_InitLock and before XAPI_DeleteLock. library_ is still null in a test that never calls
  // Bind.
  void TearDown() override {
    XAPI_UnloadLibrary();
    Ui_SetModuleInstance(nullptr);
    if (library_) FreeLibrary(library_);
    XAPI_DeleteLock();
    StateRootTest::TearDown();
  }
  // Binds the stand-in of that folder, as the attach does from the folder
  // of the user-interface library.
  HMODULE Bind(const char* folder) {
    library_ = LoadLibraryW(
        W(std::string(QUARTEN_XAPI_FIXTURES) + "/" + folder + "/QUARTENO.DLL").c_str());
    EXPECT_NE(library_, nullptr);
    if (!library_) return nullptr;
    device_ = reinterpret_cast<PFN_FakeXapi_Device>(GetProcAddress(library_, "FakeXapi_Device"))();
    *device_ = FakeXapiDevice{};
    Ui_SetModuleInstance(library_);
    return XAPI_LoadLibrary();
  }
  // Port and access flag must be set before the open, because the configuration answer is taken
  // during it. The returned session is configured but not yet connected, and it is null when the
  // open fails.
  XapiSession* Open() {
    device_->Info.nPort = 443;
    device_->Info.byAccessFlag = 1;
    return XAPI_SessionOpen(5.0, nullptr, "192.0.2.9");
  }
  // Reduces the recorded calls to their entry names, in call order, so a test can compare a whole
  // sequence at once.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const FakeXapiCall& call : device_->Calls) entries.push_back(call.Entry);
    return entries;
  }

  HMODULE library_ = nullptr;
  FakeXapiDevice* device_ = nullptr;
};

// Bind sets device_ before it asks the client to load, so the recorded calls can be inspected even
// though the binding itself is refused.
TEST_F(WebServiceTest, a_library_missing_one_entry_is_not_used) {
  EXPECT_EQ(Bind("partial"), nullptr);
  EXPECT_EQ(XAPI_GetModule(), nullptr);
  EXPECT_EQ(XAPI_SessionCreate(), nullptr);
  XAPI_AccessWarmUp();
  EXPECT_TRUE(device_->Calls.empty());
  EXPECT_EQ(XAPI_SessionOpen(5.0, nullptr, "192.0.2.9"), nullptr);
  EXPECT_TRUE(device_->Calls.empty());
}

TEST_F(WebServiceTest, opening_configures_and_connecting_uses_the_answered_port) {
  ASSERT_NE(Bind("full"), nullptr);
  // A version of 0 is turned down before the library is asked, so Calls[0] below belongs to the
  // open with version 5.0.
  EXPECT_EQ(XAPI_SessionOpen(0, nullptr, "192.0.2.9"), nullptr) << "no web-service interface";
  EXPECT_TRUE(device_->Calls.empty());
  XapiSession* session = Open();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(device_->Calls[0].Host, "192.0.2.9|50.1");
  EXPECT_EQ(device_->Calls[0].Version, 5.0);
  EXPECT_STREQ(session->pLastError, "");
  ASSERT_EQ(XAPI_SessionConnect(session), 1);
  // The second connect reports success without a second XAPIAccessInit, which the list of two
  // entries below proves.
  ASSERT_EQ(XAPI_SessionConnect(session), 1);  // once only
  EXPECT_EQ(Entries(), (std::vector<std::string>{"XAPIConfigurationCheck", "XAPIAccessInit"}));
  EXPECT_EQ(device_->Calls[1].Port, 443);
  EXPECT_EQ(device_->Calls[1].Flag, 1);
  EXPECT_EQ(device_->Calls[1].Host, "192.0.2.9");
  XAPI_Cleanup(session);
  EXPECT_EQ(Entries().back(), "XAPIAccessEnd");

  // A configuration answer that refuses the driver fails although its
  // result is success.
  device_->Info.byRefused = 1;
  device_->Calls.clear();
  EXPECT_EQ(XAPI_SessionOpen(5.0, nullptr, "192.0.2.9"), nullptr);
  // The refused session never connected, so neither XAPIAccessInit nor XAPIAccessEnd appears.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"XAPIConfigurationCheck"}));
}

TEST_F(WebServiceTest, result_codes_give_the_detail_text_only_for_code_4) {
  ASSERT_NE(Bind("full"), nullptr);
  const struct {
    int result;
    int ok;
    const char* text;
  } cases[] = {{0, 1, ""}, {4, 0, "GeneralPasswordMismatch"}, {7, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    XapiSession* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(XAPI_SessionConnect(session), 1);
    // The detail is set for all three rows, so the empty text for code 7 shows that the code
    // decides, not a missing detail.
    device_->Detail = "GeneralPasswordMismatch";
    device_->RequestResult = c.result;
    XapiEncryptionSetting setting = {};
    EXPECT_EQ(XAPI_SessionGetEncryptionSetting(session, nullptr, &setting), c.ok);
    EXPECT_EQ(session->nLastResult, c.result);
    EXPECT_STREQ(session->pLastError, c.text);
    // A failed request leaves the session usable.
    device_->RequestResult = 0;
    EXPECT_EQ(XAPI_SessionGetEncryptionSetting(session, nullptr, &setting), 1);
    XAPI_Cleanup(session);
  }
  // A configuration failing with 4 keeps the default port.
  device_->ConfigResult = 4;
  device_->Detail = "NoRoute";
  // Created and configured by hand, because XAPI_SessionOpen gives back no session after a failure
  // and the port and error text have to be read here.
  XapiSession* session = XAPI_SessionCreate();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(XAPI_SessionConfigure(session, "192.0.2.9", XAPI_DEFAULT_PORT, 0), 0);
  EXPECT_EQ(session->nPort, XAPI_DEFAULT_PORT);
  EXPECT_STREQ(session->pLastError, "NoRoute");
  XAPI_Cleanup(session);
}

TEST_F(WebServiceTest, logins_pass_credentials_or_items_as_the_device_asks) {
  ASSERT_NE(Bind("full"), nullptr);
  XapiLoginItems items = {};
  items.Count = 2;
  struct Case {
    const char* what;
    BYTE deviceDepartmentOnly;
    bool departmentOnly;
    int userKind;
    const XapiLoginItems* items;
    bool credentials;
    int mode;
    int itemCount;
  };
  // For a department login the device's own flag decides: with 1 nothing is passed, with 0
  // credentials go out with mode 2 and an empty user name. For a user login kind 1 gives mode 0
  // and kind 2 gives mode 2, while items replace the credentials altogether.
  const Case cases[] = {
      {"department only, device needs no user", 1, true, 0, nullptr, false, 0, -1},
      {"department only, device needs a user", 0, true, 0, nullptr, true, 2, -1},
      {"recorded user", 0, false, 1, nullptr, true, 0, -1},
      {"other user", 1, false, 2, nullptr, true, 2, -1},
      {"middle-server answers", 0, false, 1, &items, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XapiSession* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(XAPI_SessionConnect(session), 1);
    // Overwritten after the connect, so the login sees the row's value and not the one from the
    // configuration answer.
    session->Capability.byDepartmentOnly = c.deviceDepartmentOnly;
    device_->Calls.clear();
    const int loggedIn = c.departmentOnly
                             ? XAPI_SessionLoginDepartment(session, "sales", "1234", 2)
                             : XAPI_SessionLogin(session, 0, c.userKind, "alice", "secret", "sales",
                                                 "1234", 2, "MS-42", c.items);
    EXPECT_EQ(loggedIn, 1);
    ASSERT_EQ(Entries(), std::vector<std::string>{"XAPILogin"});
    const FakeXapiCall& call = device_->Calls[0];
    EXPECT_EQ(call.WithCredentials, c.credentials);
    EXPECT_EQ(call.ItemCount, c.itemCount);
    if (c.credentials) {
      EXPECT_EQ(call.Credentials.nMode, c.mode);
      EXPECT_EQ(call.DepartmentName, "sales");
      EXPECT_EQ(call.Credentials.nServer, 2);
      EXPECT_EQ(call.UserName, c.departmentOnly ? "" : "alice");
    }
    if (c.items) {
      EXPECT_EQ(call.MiddleServerId, "MS-42");
    }
    // Logged in: the clean-up logs out before it ends the access.
    XAPI_Cleanup(session);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"XAPILogin", "XAPILogout", "XAPIAccessEnd"}));
  }
  // A refused login is not logged in: no logout.
  device_->LoginResult = 4;
  // LoginResult does not touch opening or connecting, so only the login fails. Code 4 also makes
  // the client fetch the detail text, hence XAPIGetErrorDetail between the login and the end of
  // the access.
  XapiSession* session = Open();
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(XAPI_SessionConnect(session), 1);
  device_->Calls.clear();
  EXPECT_EQ(XAPI_SessionLogin(session, 0, 1, "a", "b", "c", "d", 0, nullptr, nullptr), 0);
  XAPI_Cleanup(session);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"XAPILogin", "XAPIGetErrorDetail", "XAPIAccessEnd"}));
}

// A null password selects the plain entry and a given one its ForDriver twin, with the password
// passed along.
TEST_F(WebServiceTest, list_requests_and_driver_account_twins) {
  ASSERT_NE(Bind("full"), nullptr);
  XapiSession* session = Open();
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(XAPI_SessionConnect(session), 1);
  device_->Calls.clear();
  // One buffer serves all four requests. Its 20004 bytes also hold the overlay list, which takes
  // 18404.
  std::vector<BYTE> buffer(XAPI_Sizeof_HeaderFooter());
  EXPECT_EQ(XAPI_SessionGetOverlayList(session, nullptr, buffer.data()), 1);
  EXPECT_EQ(XAPI_SessionGetFileInfo6(session, "drv-pass", buffer.data()), 1);
  EXPECT_EQ(XAPI_SessionGetHeaderFooter(session, nullptr, buffer.data()), 1);
  EXPECT_EQ(XAPI_SessionGetHeaderFooter(session, "drv-pass", buffer.data()), 1);
  ASSERT_EQ(device_->Calls.size(), 4u);
  const FakeXapiCall& overlays = device_->Calls[0];
  EXPECT_EQ(overlays.Entry, "XAPIGetFileInfo");
  EXPECT_EQ(overlays.Kind, 9);
  EXPECT_EQ(overlays.Request.nLargest, 100);
  const FakeXapiCall& files = device_->Calls[1];
  EXPECT_EQ(files.Entry, "XAPIGetFileInfoForDriver");
  EXPECT_EQ(files.Password, "drv-pass");
  EXPECT_EQ(files.Kind, 6);
  EXPECT_EQ(files.Request.nLargest, 8);
  // Compared as raw bytes, since the request crosses the library boundary as a block: bytes
  // outside the named fields count too, and those from offset 12 on must be zero.
  const XapiListRequest expected = XAPI_ListRequest(8);
  EXPECT_EQ(std::memcmp(&files.Request, &expected, sizeof expected), 0);
  const BYTE* raw = reinterpret_cast<const BYTE*>(&files.Request);
  EXPECT_EQ(raw[4], 1);
  for (size_t i = 12; i < sizeof expected; ++i) EXPECT_EQ(raw[i], 0) << i;
  EXPECT_EQ(device_->Calls[2].Entry, "XAPIGetDevicePermanentSetting");
  EXPECT_EQ(device_->Calls[2].Kind, 5);
  EXPECT_EQ(device_->Calls[3].Entry, "XAPIGetDevicePermanentSettingForDriver");
  // These sizes are part of the layout shared with the library, so a changed field or packing
  // shows up here.
  EXPECT_EQ(XAPI_Sizeof_HeaderFooter(), 20004u);
  EXPECT_EQ(XAPI_Sizeof_OverlayList(), 18404u);
  XAPI_Cleanup(session);
}

TEST_F(WebServiceTest, authentication_and_account_track_codes) {
  // A bare session is enough, because the codes are worked out from its capability texts alone and
  // no library is bound.
  XapiSession session = {};
  const struct {
    const char* text;
    WORD code;
  } auth[] = {{"None", 1},   {"Server", 2}, {"Device", 3},  {"MiddleServer", 4},
              {"Middle", 0}, {"none", 0},   {"ServerX", 0}, {"", 0}};
  // The match is exact: a shortened text, another letter case or an extra letter all give 0, the
  // code for an unknown text.
  for (const auto& c : auth) {
    // Clearing the whole field removes the tail of a longer text from the previous row, such as
    // the one "MiddleServer" would leave behind.
    std::memset(session.Capability.szAuthType, 0, sizeof session.Capability.szAuthType);
    std::strcpy(session.Capability.szAuthType, c.text);
    EXPECT_EQ(XAPI_GetAuthType(&session), c.code) << c.text;
  }
  const struct {
    const char* text;
    WORD code;
  } track[] = {{"None", 1},
               {"AccountPassword", 2},
               {"Password", 3},
               {"OnWithUserAuthentication", 4},
               {"Account", 0}};
  for (const auto& c : track) {
    std::memset(session.Capability.szAccountTrack, 0, sizeof session.Capability.szAccountTrack);
    std::strcpy(session.Capability.szAccountTrack, c.text);
    EXPECT_EQ(XAPI_GetAccountTrackType(&session), c.code) << c.text;
  }
  // A null session gives the same 0 as an unknown text.
  EXPECT_EQ(XAPI_GetAuthType(nullptr), 0);
}

}  // namespace
