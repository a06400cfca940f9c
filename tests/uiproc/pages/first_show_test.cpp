// The checks a document sheet runs when its pages are first shown: the
// authentication warning once per sheet, and the user setting popup when
// the secure print data the printer will ask for is incomplete.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/crypt/library_cipher.h"
#include "common/device_options.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/first_show.h"

namespace pages_test {
namespace first_show_test {

// Opens property sheets over test sessions and checks what the first page shown sets off, then
// asks the two predicates behind it directly, without opening a sheet. Options are set by
// position: keyword names are looked up in the model's option list and the index found goes into
// the session's option block. Warnings are counted from the message boxes the platform layer
// records, matched by the texts the fixture puts in the message pool. The popup is modal, so an
// idle handler has to be in place before the sheet opens to look at it and close it.
constexpr int kWarningCaption = 7;
constexpr int kUserMissing = 281;

// Where an option of the list sits in the block and which position its
// value has; -1 when missing.
int OptionPosition(const Cfg_DeviceOptionRow* list, const char* option) {
  // A row with an empty keyword ends the list; a null list skips the loop and gives -1.
  for (int i = 0; list && list[i].Keyword[0]; ++i)
    if (std::strcmp(list[i].Keyword, option) == 0) return i;
  return -1;
}
// The option index is used unchecked, so it must come from a successful OptionPosition; an option
// without values gives -1.
int ValuePosition(const Cfg_DeviceOptionRow* list, int option, const char* value) {
  const Cfg_TextRow* values = list[option].Values;
  for (int i = 0; values && values[i].Head.Keyword[0]; ++i)
    if (std::strcmp(values[i].Head.Keyword, value) == 0) return i;
  return -1;
}

// The state pointer must be set before the handler runs, because the handler reads through it. The
// mode bits are copied here while the popup is open, since the sheet's own bits are cleared once
// it closes.
struct PopupSeen {
  bool opened = false;
  DWORD modeBits = 0;
  const Ui_PageState* state = nullptr;
};
// Runs as the dialog idle handler: it records the mode bits first, then ends the popup with IDOK,
// which lets the blocked OpenSheet call go on.
BOOL AcceptUserSetting(HWND popup, void* context) {
  auto* seen = static_cast<PopupSeen*>(context);
  seen->opened = true;
  seen->modeBits = seen->state->dwPopupModeBits;
  EndDialog(popup, IDOK);
  return TRUE;
}

class FirstShowTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), kWarningCaption, u"Printer Driver");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), kUserMissing, u"Enter the user.");
    // Warnings counts every recorded box, so each test has to start from an empty record.
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    // The handler's context points at a local of the test body, so it must not stay installed
    // after the test.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
  }
  // Stores the position of the value, not its keyword. A failed ASSERT leaves only this helper;
  // the calling test goes on, already marked as failed.
  void Authentication(quarten_test::SheetSession& session, const char* value) {
    const int option = OptionPosition(options_, "DevUserAuthentication");
    ASSERT_GE(option, 0);
    const int position = ValuePosition(options_, option, value);
    ASSERT_GE(position, 0);
    session.options().nOptionValue[option] = static_cast<DWORD>(position);
    session.options().nDeviceOptionCount = defaults_->nDeviceOptionCount;
  }
  // The count runs over the whole test, not per sheet: a second sheet that warns brings it from 1
  // to 2. Boxes with other texts are passed over.
  int Warnings() {
    int n = 0;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box = {};
      Plat_GetMessageBox(i, &box);
      if (std::u16string(box.text) == u"Enter the user.") {
        EXPECT_EQ(std::u16string(box.caption), u"Printer Driver");
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        ++n;
      }
    }
    return n;
  }
};

// A sheet warns once whichever of its pages comes first and however often
// they are shown; the next sheet warns again.
TEST_F(FirstShowTest, the_authentication_warning_comes_once_per_sheet) {
  Authentication(sheet_, "DevUserAuthentic_Engin");
  sheet_.settings().byUserKind = 1;
  sheet_.settings().szUserName[0] = 0;
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}, {200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Warnings(), 1);
  // Showing the second page and then the first again gives the warning two more chances to appear;
  // the count has to stay at 1.
  SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
  SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(sheet_.state().dwFirstShowSteps & UI_FIRST_SHOW_DONE);

  // The mark that the first show is done lies in the session's state, so a new session starts
  // without it and warns again.
  quarten_test::SheetSession& next = NewSession();
  Authentication(next, "DevUserAuthentic_Engin");
  next.settings().byUserKind = 1;
  ASSERT_NE(OpenSheet(next, {{200, FixtureBasicsProc}}), nullptr);
  EXPECT_EQ(Warnings(), 2);
}

TEST_F(FirstShowTest, the_warning_needs_authentication_and_a_missing_user) {
  // Each of the first three rows breaks one condition: authentication on, a registered user (kind
  // 1), an empty name. Only the last row meets all three.
  struct Case {
    const char* name;
    const char* value;
    BYTE kind;
    const char16_t* user;
    bool warned;
  } cases[] = {
      {"authentication off", "DevUserAuthentic_Dis", 1, u"", false},
      {"public user", "DevUserAuthentic_Engin", 0, u"", false},
      {"registered user with a name", "DevUserAuthentic_Engin", 1, u"ann", false},
      {"registered user without a name", "DevUserAuthentic_Engin", 1, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quarten_test::SheetSession& session = NewSession();
    Authentication(session, c.value);
    session.settings().byUserKind = c.kind;
    // Adding 1 copies the terminator too, so an empty name still writes a zero into the field.
    std::memcpy(session.settings().szUserName, c.user,
                (std::char_traits<char16_t>::length(c.user) + 1) * sizeof(WCHAR));
    EXPECT_EQ(Auth_IsAuthenticationUserMissing(session.context()), c.warned);
  }
}

// Secure print fixed for every job, and the printer does not ask at print
// time: the user setting popup opens at once when the ID or password the
// mode needs is missing, marked as opened by the first show.
TEST_F(FirstShowTest, incomplete_secure_print_data_opens_the_user_setting) {
  HANDLE printer = quarten_test::OpenTestPrinter({.name = u"Office MFP"});
  ASSERT_NE(printer, nullptr);
  config_->PopupUserSettingDlg = 1;
  config_->FixSecurePrint = 1;
  // The mode and the ID switch together choose what is needed. Mode 1 with the switch on wants
  // both, so an ID of 42 with no password is incomplete. Mode 1 with the switch off ignores the
  // empty ID, and mode 0 with it on ignores the empty password. In the last row both are missing,
  // yet asking at print time makes that acceptable.
  struct Case {
    const char* name;
    SHORT mode;
    int32_t idSwitch;
    const char16_t* id;
    const char* password;
    BYTE method;
    const char16_t* box;
    SHORT askAtPrint;
    bool incomplete;
  } cases[] = {
      {"ID and password, both there", 1, 1, u"42", "pw", 0, u"", 0, false},
      {"ID and password, no ID", 1, 1, u"", "pw", 0, u"", 0, true},
      {"ID and password, no password", 1, 1, u"42", "", 0, u"", 0, true},
      {"password only, no password", 1, 0, u"", "", 0, u"", 0, true},
      {"password only, password there", 1, 0, u"", "pw", 0, u"", 0, false},
      {"ID only, no ID", 0, 1, u"", "", 0, u"", 0, true},
      {"ID only, ID there", 0, 1, u"7", "", 0, u"", 0, false},
      {"the printer asks at print time", 1, 1, u"", "", 0, u"", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quarten_test::SheetSession& session = NewSession(printer);
    config_->SecurePrintId = c.idSwitch;
    session.options().nFixSecurePrint = 1;
    session.options().nPopupUserSettingDlg = c.askAtPrint;
    session.options().nSecurePrintModeChoice = c.mode;
    OEMDEV& s = session.settings();
    std::memcpy(s.szSecurePrintID, c.id, (std::char_traits<char16_t>::length(c.id) + 1) * 2);
    // Clears the whole field first, so no earlier bytes remain behind a shorter password.
    std::memset(s.bySecurePrintPass, 0, sizeof s.bySecurePrintPass);
    std::strcpy(reinterpret_cast<char*>(s.bySecurePrintPass), c.password);
    // The password is encrypted in place and the returned length stored; an empty password is not
    // encrypted and has length 0.
    s.nSecurePrintPassLen =
        c.password[0] ? static_cast<WORD>(Crypt_EncryptSecret(printer, s.bySecurePrintPass, 73))
                      : 0;
    s.nOutputMethod = c.method;
    EXPECT_EQ(Auth_IsUserSettingIncomplete(session.context()), c.incomplete);
  }

  // Shown: the popup opens with the first-show bit, and its OK tells the
  // sheet; the bits are cleared afterwards.
  quarten_test::SheetSession& session = NewSession(printer);
  session.options().nFixSecurePrint = 1;
  session.options().nSecurePrintModeChoice = 0;
  config_->SecurePrintId = 1;
  // Sets the print-time bit beforehand, to show that the first show replaces it instead of adding
  // its own bit beside it.
  session.state().dwPopupModeBits = UI_POPUP_MODE_PRINT_TIME;
  PopupSeen seen{.state = &session.state()};
  // Must come before OpenSheet, as the popup opens and is answered inside that call.
  Plat_SetDialogIdleHandler(AcceptUserSetting, &seen);
  HWND sheet = OpenSheet(session, {{200, FixtureBasicsProc}});
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(seen.modeBits & (UI_POPUP_MODE_FIRST_SHOW | UI_POPUP_MODE_PRINT_TIME),
            static_cast<DWORD>(UI_POPUP_MODE_FIRST_SHOW));
  EXPECT_EQ(session.state().dwPopupModeBits & (UI_POPUP_MODE_FIRST_SHOW | UI_POPUP_MODE_PRINT_TIME),
            0u);
  EXPECT_FALSE(ChangedFrom(sheet).empty());
  // The sheet goes before the printer handle that its session was made with.
  DestroyWindow(sheet);
  ClosePrinter(printer);
}

// Box output: a box number the model's rule refuses counts as incomplete.
TEST_F(FirstShowTest, a_box_job_needs_a_valid_box_number) {
  config_->PopupUserSettingDlg = 1;
  config_->FixSecurePrint = 0;
  // Output methods 7 and 8 need a box number the rule accepts, so both "ab" and "1a" fail and "12"
  // passes. With method 0 the same "ab" does not matter.
  struct Case {
    BYTE method;
    const char16_t* box;
    bool incomplete;
  } cases[] = {{7, u"ab", true}, {8, u"1a", true}, {7, u"12", false}, {0, u"ab", false}};
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  // The box number rule comes from these descriptions, so they are loaded before the loop. They
  // are shared by all sessions and are freed at the end of the test.
  UiKit_LoadEditFieldDescs(model, config_);
  Kpd_CloseFile(model);
  for (const Case& c : cases) {
    quarten_test::SheetSession& session = NewSession();
    session.settings().nOutputMethod = c.method;
    std::memcpy(session.settings().szBoxNumber, c.box,
                (std::char_traits<char16_t>::length(c.box) + 1) * sizeof(WCHAR));
    EXPECT_EQ(Auth_IsUserSettingIncomplete(session.context()), c.incomplete)
        << int(c.method) << " " << quarten_test::U8(c.box);
  }
  UiKit_FreeEditFieldDescs();
}

}  // namespace first_show_test
}  // namespace pages_test
