// The authentication and department popup and the authentication server
// popup as a print job opens them (the export the user-interface core
// binds) over the shipped model: the caption and results, the
// authentication type written at opening, the control states the device and
// the model decide, the passwords kept encoded, what OK stores and what
// Cancel puts back, and the server list with the device's servers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"
#include "common/option_catalogue.h"
#include "common/printer_names.h"
#include "platform/memory_control.h"
#include "platform/win_user_control.h"
#include "tests/common/auth/auth_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/auth_popup_kit.h"
#include "uiproc/popups/auth_server_popup.h"
#include "uiproc/popups/authentication_popup.h"
#include "uiproc/startup/startup_loader.h"

namespace auth_test {
namespace auth_popups_test {

// Drives modal popups from the inside. Run installs Idle, opens the popup through its export and
// returns once it is closed; meanwhile Idle hands each newly seen dialog the next scripted step,
// so a nested popup takes the step after its opener's. Steps type, click and note control states
// in local variables, which the test checks after Run. The popup edits settings_ in place, while
// options_ holds the device's option values and config_ the loaded model's, so both must be set
// before Run.
constexpr int kPublicUser = 1871;
constexpr int kRecordUser = 1872;
constexpr int kUserGroup = 2172;
// The two stop controls are icons beside the user name and the password; the password's appears
// when that entry is fixed.
constexpr int kUserNameStop = 3473;
constexpr int kUserName = 1874;
constexpr int kPasswordStop = 3474;
constexpr int kPassword = 2028;
constexpr int kServerButton = 2174;
constexpr int kDeptNameLabel = 1876;
constexpr int kDeptName = 1870;
constexpr int kDeptPassword = 2029;
constexpr int kVerify = 2177;
// This and the three below belong to the nested server popup, so they are looked up in its window
// and not in the opener's.
constexpr int kServerList = 2180;
constexpr int kTree = 2182;
constexpr int kExpense = 2184;
constexpr int kExpensePassword = 2186;

// A step of the user in one dialog; the dialogs that open one after the
// other (a nested one while its opener's step runs) take the steps in
// order. A dialog still open when its step is done is cancelled.
using Step = std::function<void(HWND)>;

// Tests change config_, settings_ and options_ freely, since SetUp prepares them anew for each
// test.
class AuthPopupsTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    Ui_AllocMessagePool();
    // The configuration is read from the template library, so that library must be loaded first,
    // and Ui_GetDeviceConfig is asked only after this.
    Kpd_LoadUiConfig(templates_);
    Ui_SetDialogLibInstance(templates_);
    // The stop icons' bitmaps.
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    Ui_SetImageLibInstance(images_);
    // The const is cast away because the tests switch features of the loaded model on and off in
    // place.
    config_ = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
    ASSERT_NE(config_, nullptr);
    DMode_CopyDefaultOemDev(&settings_);
    // SetOption fills in values but leaves this count alone, so it is set once here and has to
    // cover each row the tests use.
    options_.nDeviceOptionCount = 64;
    // The starting point is a device that authenticates users itself and keeps no account track.
    // Tests that type department entries turn the track on.
    SetOption("DevUserAuthentication", "DevUserAuthentic_Engin");
    SetOption("DevAccountTrack", "DevAccountTrack_Dis");
    // Tests count the message boxes, so boxes left over from earlier work must not be included.
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // The handler's context is this object, so it must be gone before the fixture is.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ClearMessageBoxes();
    // The framework's references to both libraries are dropped before the libraries are freed.
    Ui_SetDialogLibInstance(nullptr);
    Ui_SetImageLibInstance(nullptr);
    if (images_) FreeLibrary(images_);
    Ui_FreeStartupLoad();
    Ui_FreeMessagePool();
    // Server names reported by a device go into a process-wide table; without this reset the next
    // test would start with them.
    Cfg_ResetBuiltinLists();
    if (templates_) FreeLibrary(templates_);
    AuthTest::TearDown();
  }

  // Gives a device option of the model's list the named value.
  void SetOption(const char* option, const char* value) {
    // The option block is indexed by position: the row of the option in the list selects the slot,
    // and the position of the value within that row is what is stored. With the option at row 2
    // and the value second in it, nOptionValue[2] becomes 1. Both lists end at an entry with an
    // empty keyword.
    const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
    ASSERT_NE(list, nullptr);
    for (int i = 0; list[i].Keyword[0]; ++i) {
      if (std::strcmp(list[i].Keyword, option) != 0) continue;
      for (DWORD j = 0; list[i].Values[j].Head.Keyword[0]; ++j)
        if (std::strcmp(list[i].Values[j].Head.Keyword, value) == 0) {
          options_.nOptionValue[i] = j;
          return;
        }
    }
    // Reached when the option is missing or when it has no such value; the message names both.
    FAIL() << option << " " << value;
  }

  // A model with the middle server: its value joins the device's
  // authentication values.
  void OfferMiddleServer() {
    // Set before the list is built, because the builder takes config_ as input. Call this function
    // before SetOption, which finds its positions in the list loaded at that moment.
    config_->InterimAuthenticSetting = 1;
    quarten_test::KpdPtr file(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
    ASSERT_TRUE(file);
    Cfg_DeviceOptionRow* list = Kpd_BuildDeviceOptionList(file.get(), config_, nullptr);
    ASSERT_NE(list, nullptr);
    Ui_SetLoadedConfig(config_, list);
  }

  // Returns the popup's result. Without steps the dialog opens and is cancelled at once; a null
  // cache means that no device answers are handed over.
  int Run(std::vector<Step> steps, void* cache = nullptr) {
    steps_ = std::move(steps);
    // Emptied for each run, since the number of dialogs seen so far selects the step.
    seen_.clear();
    titles_.clear();
    Plat_SetDialogIdleHandler(Idle, this);
    const int result = Popup_UserAuthenticDlg(printer(), &settings_, &options_, cache);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return result;
  }
  static BOOL Idle(HWND dialog, void* context) {
    auto* self = static_cast<AuthPopupsTest*>(context);
    // A dialog gets its step once. FALSE on the second visit says that nothing is left to do, and
    // the dialog is then cancelled if it is still open.
    if (std::find(self->seen_.begin(), self->seen_.end(), dialog) != self->seen_.end())
      return FALSE;
    // Recorded before its step runs, because the step may open another dialog and re-enter this
    // function. The opener then holds place 0 and the nested one gets place 1, and with it the
    // second step.
    self->seen_.push_back(dialog);
    WCHAR title[256] = {};
    GetWindowTextW(dialog, title, 256);
    self->titles_.push_back(title);
    const size_t at = self->seen_.size() - 1;
    // A dialog beyond the last step, or one with an empty step, is only recorded.
    if (at < self->steps_.size() && self->steps_[at]) self->steps_[at](dialog);
    return TRUE;
  }

  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[300] = {};
    GetDlgItemTextW(dialog, id, text, 300);
    return text;
  }
  // A control that does not exist counts as hidden, and in Enabled as closed.
  static bool Shown(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
  }
  static bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
  }
  // Screen coordinates, so positions compare only between controls of the same open dialog.
  static RECT Rect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
  }
  // With QUARTEN_KEEP_PICTURES naming a folder, a picture of the dialog.
  static void KeepPicture(HWND dialog, const char* name) {
    const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
    if (!keep || !*keep) return;
    // Paints what is still pending, so the picture shows the state the step has just made.
    UpdateWindow(dialog);
    HBITMAP client = Plat_CaptureWindow(dialog);
    WCHAR title[256] = {};
    GetWindowTextW(dialog, title, 256);
    HBITMAP framed = client ? Uishot_Frame(client, title, true) : nullptr;
    std::string error;
    if (framed) Uishot_WritePng(framed, std::string(keep) + "/" + name, error);
    if (framed) DeleteObject(framed);
    if (client) DeleteObject(client);
  }
  // Goes the way of a user's click. One that does not get through fails the test, though the step
  // itself carries on.
  static void Click(HWND dialog, int id) { ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))); }
  static void Type(HWND dialog, int id, const char16_t* text) {
    // The old text is replaced directly, but the new text goes in as keystrokes, so the field's
    // own rules can refuse a character and beep.
    SetDlgItemTextW(dialog, id, u"");
    Plat_UserType(GetDlgItem(dialog, id), text);
  }

  // Stores a password as the popups keep it.
  template <size_t N>
  void StorePassword(BYTE (&field)[N], WORD* length, const char* text) {
    // The text is encoded in place and the buffer is as large as the field, so the clear text must
    // fit into N bytes with room for the encoding.
    BYTE buffer[N] = {};
    std::memcpy(buffer, text, std::strlen(text));
    *length = static_cast<WORD>(Crypt_EncryptSecret(printer(), buffer, N));
    // A length of 0 would stand for no password, and the test would go on with nothing stored.
    ASSERT_GT(*length, 0);
    std::memcpy(field, buffer, N);
  }
  template <size_t N>
  std::string Decode(const BYTE (&field)[N], WORD length) {
    // One byte more than the field holds. The last one stays zero, so the decoded text is
    // terminated even when it fills the field.
    BYTE copy[N + 1] = {};
    std::memcpy(copy, field, N);
    const DWORD n = Crypt_DecryptSecret(printer(), copy, length, N);
    return std::string(reinterpret_cast<const char*>(copy),
                       strnlen(reinterpret_cast<const char*>(copy), n));
  }

  HMODULE templates_ = nullptr;
  HMODULE images_ = nullptr;
  // Belongs to the startup load and is not valid after Ui_FreeStartupLoad.
  Cfg_DeviceConfig* config_ = nullptr;
  // Handed to the popup by address; a step can read here what the popup has written so far.
  OEMDEV settings_{};
  DMode_DeviceOptionBlock options_{};
  std::vector<Step> steps_;
  // The dialogs in the order they opened; a dialog's place here is the number of its step.
  std::vector<HWND> seen_;
  std::vector<std::u16string> titles_;
};

// ---- the print-time export ----

TEST_F(AuthPopupsTest, the_export_names_the_driver_in_its_caption_and_answers_ok_or_cancel) {
  WCHAR driver[256] = {};
  // The expected caption is built from the driver name of this printer, so the test does not
  // depend on a fixed name.
  ASSERT_TRUE(Ui_GetDriverName(printer(), driver, 256));
  EXPECT_EQ(Run({[](HWND dialog) { Click(dialog, IDOK); }}), IDOK);
  ASSERT_EQ(titles_.size(), 1u);
  EXPECT_EQ(titles_[0], std::u16string(driver) + u" Authentication / Department Setting");
  EXPECT_EQ(Run({[](HWND dialog) { Click(dialog, IDCANCEL); }}), IDCANCEL);
  // Without its work block there is no dialog.
  Plat_SetGlobalAllocFault(0, 1);
  const int result = Run({});
  // The fault is switched off before the checks, so later allocations work again.
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(result, AUTH_POPUP_RESULT_NO_MEMORY);
  // No title was recorded, so the failure came before any dialog opened.
  EXPECT_TRUE(titles_.empty());
}

TEST_F(AuthPopupsTest, opening_writes_the_authentication_type_of_the_devices_mode) {
  // Needed first: the last case's value is in the device's list only when the model offers the
  // middle server.
  OfferMiddleServer();
  struct Case {
    const char* value;
    BYTE type;
  };
  const Case cases[] = {{"DevUserAuthentic_Dis", 1},
                        {"DevUserAuthentic_Engin", 3},
                        {"DevUserAuthentic_GeneralSV", 2},
                        {"DevUserAuthentic_InterSV", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetOption("DevUserAuthentication", c.value);
    // 9 is none of the expected types 0 to 3, so a right answer afterwards can only come from the
    // opening of the popup.
    ASSERT_EQ(Auth_WriteAuthType(printer(), nullptr, 9), 1);
    Run({});  // cancelled: the type is written all the same
    // Starts at 9 for the same reason: a read that leaves it untouched cannot pass.
    BYTE type = 9;
    ASSERT_EQ(Auth_ReadAuthType(printer(), nullptr, &type), 1);
    EXPECT_EQ(type, c.type);
  }
}

// ---- the control states ----

TEST_F(AuthPopupsTest, without_the_public_user_the_rows_move_up_and_the_kind_is_recorded) {
  config_->PublicUserAuthentication = 0;
  settings_.byUserKind = 0;
  const OEMDEV before = settings_;
  RECT name{}, label{};
  // Starts as the opposite of what is expected, so the test fails if the step never runs.
  bool radios = true;
  BYTE kind = 0;
  Run({[&](HWND dialog) {
    radios = Shown(dialog, kPublicUser) || Shown(dialog, kRecordUser);
    name = Rect(dialog, kUserName);
    label = Rect(dialog, kDeptNameLabel);
    // Read while the popup is open, because Cancel puts the old kind back.
    kind = settings_.byUserKind;
    // Gives Cancel an ordinary edit to undo besides the forced kind.
    Type(dialog, kUserName, u"ann");
    Click(dialog, IDCANCEL);
  }});
  EXPECT_FALSE(radios);
  EXPECT_EQ(kind, 1) << "a recorded user while the popup is open";
  // The user name now stands level with the department label, in the place the hidden choice of
  // user would have taken.
  EXPECT_EQ(name.top, label.top);
  // Cancel puts back everything, the forced kind too.
  EXPECT_EQ(std::memcmp(&settings_, &before, sizeof before), 0);
}

TEST_F(AuthPopupsTest, the_device_and_the_model_decide_which_entries_are_open) {
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  cache->bDeviceInfo = cache->bCapability = 1;
  settings_.byUserKind = 1;
  // The rows follow one pattern: user entries open when the device authenticates and the model has
  // the user part, department entries when the account track is on, and Verify when either group
  // is open. In the last row the user part is missing, so only the department side opens.
  struct Case {
    const char* name;
    const char* mode;
    const char* track;
    int32_t userPart;  // UserAuthentication_M
    // Expected: user group shown, user entries, department entries, Verify.
    bool groupShown, userOpen, deptOpen, verifyOpen;
  };
  const Case cases[] = {
      {"device authentication, no account track", "DevUserAuthentic_Engin", "DevAccountTrack_Dis",
       1, true, true, false, true},
      {"no authentication, no account track", "DevUserAuthentic_Dis", "DevAccountTrack_Dis", 1,
       true, false, false, false},
      {"account track only", "DevUserAuthentic_Dis", "DevAccountTrack_Ena", 1, true, false, true,
       true},
      {"no user part in the model", "DevUserAuthentic_Engin", "DevAccountTrack_Ena", 0, false,
       false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOption("DevUserAuthentication", c.mode);
    SetOption("DevAccountTrack", c.track);
    config_->UserAuthentication_M = c.userPart;
    bool group = false, user = false, radio = false, dept = false, verify = false;
    Run({[&](HWND dialog) {
          // The open states need both controls of a pair, while the radio check takes either one,
          // so a single radio left open is noticed where both should be closed.
          group = Shown(dialog, kUserGroup) && Shown(dialog, kUserName);
          user = Enabled(dialog, kUserName) && Enabled(dialog, kPassword);
          radio = Enabled(dialog, kPublicUser) || Enabled(dialog, kRecordUser);
          dept = Enabled(dialog, kDeptName) && Enabled(dialog, kDeptPassword);
          verify = Enabled(dialog, kVerify);
        }},
        cache);
    EXPECT_EQ(group, c.groupShown);
    EXPECT_EQ(user, c.userOpen);
    // Compared with the same column as the user entries: the choice of user opens and closes
    // together with them.
    EXPECT_EQ(radio, c.userOpen);
    EXPECT_EQ(dept, c.deptOpen);
    EXPECT_EQ(verify, c.verifyOpen);
  }
  // The cache belongs to the test and serves every run above, so it is deleted only after the
  // loop.
  XAPICom_Delete(cache);
}

// At print time a password is typed afresh, unless the administrator fixed
// the stored one: then it is shown, masked, and cannot be changed.
TEST_F(AuthPopupsTest, at_print_time_only_a_fixed_password_is_shown) {
  // Both model switches stay on for the whole test, so the loop shows the effect of
  // nChkFixPassword alone.
  config_->FixUserNamePassword = 1;
  config_->FixUserNamePasswordTargetAuth = 1;
  settings_.byUserKind = 1;
  StorePassword(settings_.szUserPassword, &settings_.nUserPasswordLen, "4711");
  StorePassword(settings_.szDeptPassword, &settings_.nDeptPasswordLen, "1234");
  for (SHORT fixed : {0, 1}) {
    SCOPED_TRACE(fixed);
    options_.nChkFixPassword = fixed;
    std::u16string shown, dept;
    // stop starts as the opposite of what each pass expects, so a step that never ran cannot pass.
    bool open = true, stop = !fixed;
    Run({[&](HWND dialog) {
      shown = Text(dialog, kPassword);
      dept = Text(dialog, kDeptPassword);
      open = Enabled(dialog, kPassword);
      stop = Shown(dialog, kPasswordStop);
      if (fixed) KeepPicture(dialog, "auth-popup-print-time-fixed.png");
    }});
    // The control masks the password on screen, but reading its text gives the real characters,
    // hence the clear value here.
    EXPECT_EQ(shown, fixed ? u"4711" : u"");
    EXPECT_EQ(open, !fixed);
    EXPECT_EQ(stop, fixed != 0);
    // Empty in both passes although a department password is stored: the fixing covers the user's
    // password only.
    EXPECT_EQ(dept, u"");
  }
  // The user name stays open; its icon stays hidden.
  bool nameOpen = false, nameStop = true;
  // nChkFixPassword is still 1 from the last pass, so this shows that a fixed password does not
  // close the user name.
  Run({[&](HWND dialog) {
    nameOpen = Enabled(dialog, kUserName);
    nameStop = Shown(dialog, kUserNameStop);
  }});
  EXPECT_TRUE(nameOpen);
  EXPECT_FALSE(nameStop);
}

// ---- OK and Cancel ----

TEST_F(AuthPopupsTest, ok_keeps_the_entries_with_the_passwords_encoded) {
  // Opens the department entries, which the fixture leaves closed.
  SetOption("DevAccountTrack", "DevAccountTrack_Ena");
  // Starts as the public user, so the 1 found afterwards comes from the click on the other choice.
  settings_.byUserKind = 0;
  const int result = Run({[](HWND dialog) {
    Click(dialog, kRecordUser);
    Type(dialog, kUserName, u"ann");
    Type(dialog, kPassword, u"4711");
    Type(dialog, kDeptName, u"42");
    Type(dialog, kDeptPassword, u"1234");
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(settings_.byUserKind, 1);
  EXPECT_EQ(std::u16string(settings_.szUserName), u"ann");
  EXPECT_EQ(std::u16string(settings_.szDeptName), u"42");
  EXPECT_EQ(Decode(settings_.szUserPassword, settings_.nUserPasswordLen), "4711");
  EXPECT_EQ(Decode(settings_.szDeptPassword, settings_.nDeptPasswordLen), "1234");
  // Never in clear in the settings.
  const auto* bytes = reinterpret_cast<const char*>(&settings_);
  // Built with an explicit size because the record is full of zero bytes, at which a plain C
  // string would end.
  const std::string all(bytes, sizeof settings_);
  EXPECT_EQ(all.find("4711"), std::string::npos);
  EXPECT_EQ(all.find("1234"), std::string::npos);
}

// With the model's own field rules: the user password takes letters,
// digits and signs as typed, as its stored field can hold them; a
// character a field does not take (the department password takes digits)
// is refused with a beep, never dropped unnoticed.
TEST_F(AuthPopupsTest, the_password_takes_what_is_typed_and_a_refused_character_beeps) {
  SetOption("DevAccountTrack", "DevAccountTrack_Ena");
  settings_.byUserKind = 0;
  std::u16string password, department;
  // -1 cannot be a count, so a step that never ran shows up in the check of the password's beeps.
  int passwordBeeps = -1, departmentBeeps = -1;
  const int result = Run({[&](HWND dialog) {
    Click(dialog, kRecordUser);
    Type(dialog, kUserName, u"ann");
    // The beep counter keeps running, so the beeps of one entry are the difference between two
    // readings.
    int beeps = Plat_GetBeepCount();
    // Mixes letters, a digit, a space and a sign; every one of them has to arrive without a beep.
    Type(dialog, kPassword, u"pass1 Word!");
    passwordBeeps = Plat_GetBeepCount() - beeps;
    password = Text(dialog, kPassword);
    Type(dialog, kDeptName, u"42");
    beeps = Plat_GetBeepCount();
    // The refused letter does not stop the typing: 12a4 leaves 124 in the field.
    Type(dialog, kDeptPassword, u"12a4");
    departmentBeeps = Plat_GetBeepCount() - beeps;
    department = Text(dialog, kDeptPassword);
    KeepPicture(dialog, "authentication-typed.png");
    Click(dialog, IDOK);
  }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(password, u"pass1 Word!");
  EXPECT_EQ(passwordBeeps, 0);
  EXPECT_EQ(Decode(settings_.szUserPassword, settings_.nUserPasswordLen), "pass1 Word!");
  EXPECT_EQ(department, u"124");
  EXPECT_GT(departmentBeeps, 0) << "the refused letter is told";
}

TEST_F(AuthPopupsTest, a_refused_entry_keeps_the_popup_open_and_cancel_restores_every_byte) {
  SetOption("DevAccountTrack", "DevAccountTrack_Ena");
  settings_.byUserKind = 1;
  // Eight bytes are the three UTF-16 units of the name and its terminating zero.
  std::memcpy(settings_.szUserName, u"bob", 8);
  StorePassword(settings_.szUserPassword, &settings_.nUserPasswordLen, "1111");
  // Taken after the password is stored, so the comparison at the end covers the encoded bytes and
  // their length too.
  const OEMDEV before = settings_;
  bool open = false;
  const int result = Run({[&](HWND dialog) {
    Type(dialog, kUserName, u"");  // a recorded user needs a name
    Type(dialog, kPassword, u"2222");
    Type(dialog, kDeptName, u"77");
    // The missing name makes OK refuse, so the dialog still exists for the next two lines. Had it
    // closed, the later Cancel would have no window to click.
    Click(dialog, IDOK);
    open = IsWindowVisible(dialog) != FALSE;
    Click(dialog, IDCANCEL);
  }});
  EXPECT_TRUE(open);
  EXPECT_GE(Plat_GetMessageBoxCount(), 1) << "the refusal is told";
  EXPECT_EQ(result, IDCANCEL);
  // Byte for byte, so the password and department typed before the refusal must leave no trace
  // either.
  EXPECT_EQ(std::memcmp(&settings_, &before, sizeof before), 0);
}

// Verify checks the entries, keeps them and shows the device's answer over
// the popup, which stays open.
TEST_F(AuthPopupsTest, verify_shows_the_devices_answer_and_leaves_the_popup_open) {
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  cache->bDeviceInfo = cache->bCapability = 1;
  settings_.byUserKind = 1;
  bool open = false;
  // The step neither confirms nor cancels. The popup is closed by the cancel that follows a
  // finished step, which is why IDCANCEL is expected below.
  const int result = Run({[&](HWND dialog) {
                           Type(dialog, kUserName, u"ann");
                           Type(dialog, kPassword, u"4711");
                           Click(dialog, kVerify);
                           open = IsWindowVisible(dialog) != FALSE;
                         }},
                         cache);
  XAPICom_Delete(cache);
  EXPECT_TRUE(open);
  EXPECT_EQ(result, IDCANCEL);
  // Exactly one box: a complaint about the entries would have added another or taken the place of
  // the answer.
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box{};
  Plat_GetMessageBox(0, &box);
  WCHAR caption[300] = {};
  // The expected caption comes from the driver's own message texts, so the test does not repeat
  // its wording.
  Ui_GetMessageText(8, caption, 299);
  EXPECT_EQ(std::u16string(box.caption), std::u16string(caption));
  EXPECT_FALSE(std::u16string(box.text).empty());
  EXPECT_EQ(box.type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
}

// ---- the server popup ----

TEST_F(AuthPopupsTest, the_server_list_marks_the_devices_servers_and_keeps_an_unknown_number) {
  // With this kind of server the popup offers the list but keeps the tree and expense entries
  // closed.
  SetOption("DevUserAuthentication", "DevUserAuthentic_GeneralSV");
  auto* cache = static_cast<XAPICom*>(XAPICom_Create());
  ASSERT_NE(cache, nullptr);
  cache->bCapability = 1;
  // The device reports servers 2 and 5.
  BYTE* list = reinterpret_cast<BYTE*>(&cache->Capability) + 48;
  const uint16_t count = 2;
  std::memcpy(list, &count, 2);
  // The second name is UTF-8 and its literal is split in two, because the letter d directly after
  // the hex escape would be read as another hex digit.
  const struct {
    uint16_t number;
    const char* name;
  } servers[] = {{2, "North"},
                 {5,
                  "S\xC3\xBC"
                  "d"}};
  for (size_t i = 0; i < 2; ++i) {
    // Copied bytewise, so the position in the byte area needs no alignment.
    std::memcpy(list + 2 + i * 36, &servers[i].number, 2);
    std::memcpy(list + 2 + i * 36 + 2, servers[i].name, std::strlen(servers[i].name));
  }
  settings_.nUserServerSetting = 33;  // no row has it
  std::vector<std::u16string> items;
  LRESULT selected = 0;
  bool listOpen = false, editsOpen = true;
  // The first step's click opens the server popup and does not return until that popup closes; the
  // second step runs in the meantime.
  const int result = Run({[&](HWND dialog) { Click(dialog, kServerButton); },
                          [&](HWND server) {
                            HWND combo = GetDlgItem(server, kServerList);
                            const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
                            for (LRESULT i = 0; i < n; ++i) {
                              WCHAR text[64] = {};
                              SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                           reinterpret_cast<LPARAM>(text));
                              items.push_back(text);
                            }
                            selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                            listOpen = Enabled(server, kServerList);
                            editsOpen = Enabled(server, kTree) || Enabled(server, kExpense) ||
                                        Enabled(server, kExpensePassword);
                            // Confirms with nothing selected, which must not replace the unknown
                            // number by some row's.
                            Click(server, IDOK);
                          }},
                         cache);
  XAPICom_Delete(cache);
  // Asserted first, because the checks below index into the list.
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items[0], u"Server 1");
  // Server n stands at index n - 1, and an asterisk marks those the device reported: number 2 is
  // at index 1 and number 5 at index 4. The others keep their built-in names.
  EXPECT_EQ(items[1], u"*North");
  EXPECT_EQ(items[2], u"Server 3");
  EXPECT_EQ(items[4], u"*S\u00FCd");
  EXPECT_EQ(selected, CB_ERR) << "nothing selected";
  EXPECT_TRUE(listOpen);
  EXPECT_FALSE(editsOpen) << "only the middle server takes these";
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(settings_.nUserServerSetting, 33);
}

// A server chosen in the server popup is kept by its OK and undone by the
// Cancel of the popup that opened it.
TEST_F(AuthPopupsTest, the_server_popups_choice_is_kept_until_the_opener_is_cancelled) {
  OfferMiddleServer();
  // The expense entry needs this model switch as well as the middle server chosen on the next
  // line.
  config_->ExpenseCode = 1;
  SetOption("DevUserAuthentication", "DevUserAuthentic_InterSV");
  settings_.nUserServerSetting = 1;
  const OEMDEV before = settings_;
  SHORT chosen = 0;
  bool expenseOpen = false;
  std::u16string expense;
  for (int outer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(outer);
    // Both passes start from the same settings; otherwise the second would begin with the server
    // the first one kept.
    settings_ = before;
    const int result = Run({[&](HWND dialog) {
                              Click(dialog, kServerButton);
                              // The click has returned, so the server popup is closed and its OK
                              // has already written to settings_, before the opener itself is
                              // confirmed or cancelled.
                              chosen = settings_.nUserServerSetting;
                              expense = std::u16string(settings_.szExpenseCode);
                              Click(dialog, outer);
                            },
                            [&](HWND server) {
                              // The index counts from 0, so row 3 is server 4, the number expected
                              // below.
                              ASSERT_TRUE(Plat_UserSelect(GetDlgItem(server, kServerList), 3));
                              expenseOpen = Enabled(server, kExpense);
                              Type(server, kExpense, u"E-7");
                              Click(server, IDOK);
                            }});
    EXPECT_EQ(result, outer);
    EXPECT_EQ(chosen, 4);
    EXPECT_EQ(expense, u"E-7");
    EXPECT_TRUE(expenseOpen);
    if (outer == IDCANCEL) {
      // Cancel in the opener also undoes what the nested popup's OK had kept, the expense code
      // included.
      EXPECT_EQ(std::memcmp(&settings_, &before, sizeof before), 0);
    } else {
      EXPECT_EQ(settings_.nUserServerSetting, 4);
    }
  }
}

// Device names stay in the process-wide table; an entry count beyond what
// the capability's area holds, and numbers out of order, place nothing
// outside the table.
TEST_F(AuthPopupsTest, device_server_names_are_taken_only_from_the_area_they_fit) {
  XapiAuthCapability capability{};
  BYTE* list = reinterpret_cast<BYTE*>(&capability) + 48;
  // The largest count the field can hold. At 36 bytes a record it claims over two million bytes,
  // far more than the area has.
  const uint16_t count = 0xFFFF;
  std::memcpy(list, &count, 2);
  // 3 comes after 7 and is therefore out of order: it is passed over, but the 20 behind it is
  // still taken.
  const uint16_t numbers[] = {7, 3, 20};
  for (size_t i = 0; i < 3; ++i) {
    std::memcpy(list + 2 + i * 36, &numbers[i], 2);
    std::memcpy(list + 2 + i * 36 + 2, "X", 1);
  }
  Auth_ApplyDeviceServerNames(&capability);
  const BYTE* rows = Cfg_GetBuiltinRows("ServerSetting");
  ASSERT_NE(rows, nullptr);
  for (int position = 1; position <= 20; ++position) {
    SCOPED_TRACE(position);
    // Rows of the table are 145 bytes long and the last byte, at offset 144, marks a server the
    // device named. The row of position 7 starts at 6 * 145 = 870, so its mark is at 1014.
    const BYTE* row = rows + (position - 1) * 145;
    // Checks all twenty positions, so a name placed in a wrong row is noticed as well as a missing
    // one.
    EXPECT_EQ(row[144] != 0, position == 7 || position == 20);
  }
}

}  // namespace auth_popups_test
}  // namespace auth_test
