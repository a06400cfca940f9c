// The Other page, the Version popup it opens and the Version page, driven
// in a real property sheet: the e-mail address checked on leaving and held
// to the job header's bytes while typed, the spreadsheet job control kept
// in the user's registry on every Apply and open to change only inside the
// shell, the blank-page check locked while EMF spooling is on, the rows
// that move up without e-mail notification, Default, and the version texts
// of both the popup and the page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/excel_job_ctrl.h"
#include "common/user_registry.h"
#include "common/version_strings.h"
#include "platform/plat_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/pages/other_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/version_texts.h"

namespace pages_test {
namespace other_page_test {

// Drives the Other and Version pages through simulated typing, clicks and sheet messages, then
// checks the session's settings, the controls and which pages reported a change. A test usually
// prepares Settings(), the options or the model configuration first and opens the sheet
// afterwards, because the page takes its starting state from them. The Other page is index 0 and
// the Version page index 1, so leaving the first means selecting the second. In the fixture
// members, sheet is the window of the open property sheet, while sheet_ is the session behind it.
// The address checks are also called directly, without a sheet.
constexpr int kExcel = 2263, kPowerPoint = 2261, kEmailNotify = 1218, kEmailStop = 2501;
constexpr int kEmailAddress = 1880, kRectOut = 2527, kRectOutStop = 2528;
constexpr int kBlankCheck = 2597, kBlankRatio = 2598, kBlankStop = 2596, kVersion = 1865;
constexpr int kDefault = 1032;
constexpr int kDriverVersion = 1170, kVersionLines = 2227, kDriverName = 1225;

class OtherTest : public RealPageTest {
 protected:
  HWND Open(quarten_test::SheetSession& session) {
    // The order matters: Leave selects index 1 and counts on the Version page being there.
    return OpenPages(session, {{206, Prc_DocOtherProc}, {106, Prc_DocVersionProc}});
  }
  HWND Open() { return Open(sheet_); }
  // The session's live settings. Tests read them right after a click or a keystroke, with no Apply
  // in between, since the page writes its changes straight through.
  OEMDEV& Settings() { return sheet_.settings(); }
  bool Leave() {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The outcome is read from the page now current, not from the message's result: a page that
    // refuses to let go is still the current one.
    return CurrentPage(sheet) != page;
  }
  static void Type(HWND dialog, int id, const std::u16string& text) {
    // Emptying the edit first makes the typed text the whole content; an empty text therefore just
    // clears the field.
    SetDlgItemTextW(dialog, id, u"");
    if (!text.empty()) Plat_UserType(GetDlgItem(dialog, id), text.c_str());
  }
  static void Click(HWND dialog, int id) { Plat_UserClick(GetDlgItem(dialog, id)); }
  static LONG Top(HWND dialog, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Turns the screen rectangle into dialog coordinates, so that tops from two sheets opened at
    // different places can be compared.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
  }
};

// ---- the address ----

TEST(EmailAddress, the_page_refuses_double_byte_characters_the_popup_steps_over_them) {
  // In code page 932 the character U+3042 takes two bytes, which is what separates the two checks.
  // For U+3042 followed by "@b" the page's check gives 0 and the popup's gives 1. Stepping over
  // such characters does not excuse a misplaced sign: "a", U+3042, "@" fails both because nothing
  // follows the "@".
  Plat_SetACP(932);
  const struct {
    std::u16string address;
    int page, popup;
  } cases[] = {{u"", 1, 1},        {u"a@b", 1, 1},     {u"@ab", 0, 0},      {u"ab@", 0, 0},
               {u"a@b@c", 0, 0},   {u"abc", 0, 0},     {u"\u3042@b", 0, 1}, {u"a@\u3042", 0, 1},
               {u"@\u3042", 0, 0}, {u"a\u3042@", 0, 0}};
  for (const auto& c : cases) {
    // Each UTF-16 unit is narrowed to a char here; this only labels a failure and does not touch
    // the address under test.
    SCOPED_TRACE(std::string(c.address.begin(), c.address.end()));
    EXPECT_EQ(Tab_CheckEmailAddress(c.address.c_str()), c.page);
    EXPECT_EQ(Tab_CheckEmailAddressSkippingDoubleBytes(c.address.c_str()), c.popup);
  }
  // A null address passes, just as an empty one does.
  EXPECT_EQ(Tab_CheckEmailAddress(nullptr), 1);
  Plat_SetACP(1252);
}

// Notification decides only whether an empty address is accepted. A malformed one is refused
// either way, as the last case shows: "@" with notification off still brings up the warning and
// keeps the page.
TEST_F(OtherTest, leaving_with_notification_on_needs_a_usable_address) {
  const struct {
    bool notify;
    std::u16string typed;
    std::u16string warning;  // empty: the page lets go
  } cases[] = {{true, u"", u"No address.Enter one."},
               {true, u"ab@", u"Bad address."},
               {true, u"a@b@c", u"Bad address."},
               {true, u"ada@example.org", u""},
               {false, u"", u""},
               {false, u"@", u"Bad address."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // The same session serves all the cases, so both the switch and the address of the previous
    // round have to be reset before the sheet opens.
    Settings().bEmailNotify = c.notify;
    std::memset(Settings().szEmailAddress, 0, sizeof Settings().szEmailAddress);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Enabled(page, kEmailAddress), c.notify);
    // The edit is disabled while notification is off. The check is clicked on for the typing and
    // off again afterwards, so the page is left in the state the case asks for.
    if (!c.notify) Click(page, kEmailNotify);  // open the edit to type
    Type(page, kEmailAddress, c.typed);
    if (!c.notify) Click(page, kEmailNotify);
    // Clears earlier boxes, so that the count of one below belongs to the attempt to leave.
    Plat_ClearMessageBoxes();
    EXPECT_EQ(Leave(), c.warning.empty());
    // Holds for refused addresses too: the setting follows the edit and does not wait for the
    // address to pass.
    EXPECT_EQ(std::u16string(Settings().szEmailAddress), c.typed) << "stored as typed";
    if (!c.warning.empty()) {
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Box(0), std::make_pair(std::u16string(u"Check"), c.warning));
      EXPECT_EQ(GetFocus(), GetDlgItem(page, kEmailAddress));
    }
    DestroyWindow(sheet);
  }
}

TEST_F(OtherTest, typing_past_128_bytes_cuts_the_address_between_characters) {
  Plat_SetACP(932);
  Settings().bEmailNotify = 1;
  ASSERT_NE(Open(), nullptr);
  // One byte for "a" and 64 characters of two bytes make 129, one over the limit. Cutting at
  // exactly 128 would split the last character, so it goes as a whole and "a" with 63 wide
  // characters remains, 127 bytes.
  const std::u16string wide(64, u'\u3042');
  const std::u16string kept = std::u16string(u"a").append(wide, 0, 63);
  SetDlgItemTextW(page, kEmailAddress, (u"a" + wide).c_str());
  EXPECT_EQ(Text(page, kEmailAddress), kept);
  EXPECT_EQ(std::u16string(Settings().szEmailAddress), kept);
  EXPECT_EQ(ChangedFrom(sheet).size(), 1u) << "the cut tells the sheet";
  // Forgets the report caused by the cut; otherwise the check for an empty list below would see
  // it.
  ForgetChanged(sheet);
  SetDlgItemTextW(page, kEmailAddress, u"x@y");
  EXPECT_EQ(std::u16string(Settings().szEmailAddress), u"x@y");
  EXPECT_TRUE(ChangedFrom(sheet).empty()) << "an address that fits tells no one";
  Plat_SetACP(1252);
}

// ---- the spreadsheet job control ----

TEST_F(OtherTest, apply_keeps_the_job_control_in_the_users_registry_every_time) {
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  // Both rounds use the same printer. The first stores 1; the second cannot click the disabled
  // check and starts from 0, so reading 0 afterwards shows that Apply wrote the value although the
  // user changed nothing.
  for (const bool explorer : {true, false}) {
    SCOPED_TRACE(explorer ? "explorer.exe" : "an application");
    // The mixed-case "Explorer.EXE" with a full path shows that neither the folder nor the case of
    // the name matters to the host check.
    Plat_SetHostProcessName(explorer ? u"C:\\Windows\\Explorer.EXE" : u"C:\\Apps\\writer.exe");
    EXPECT_EQ(Tab_IsHostExplorer(), explorer ? 1 : 0);
    quarten_test::SheetSession& session = NewSession(printer);
    session.settings() = Settings();
    session.state().nExcelJobCtrl = 0;
    ASSERT_NE(Open(session), nullptr);
    EXPECT_EQ(Enabled(page, kExcel), explorer);
    if (explorer) {
      Click(page, kExcel);
      EXPECT_EQ(session.state().nExcelJobCtrl, 1u);
      EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
    }
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    // 99 is neither of the expected values, so a read that leaves the variable alone cannot pass
    // for a stored 0 or 1.
    DWORD stored = 99;
    EXPECT_TRUE(Ui_ReadExcelJobCtrl(printer, &stored, Cfg_GetMakerName(), config_));
    EXPECT_EQ(stored, explorer ? 1u : 0u) << "written on every Apply";
    DestroyWindow(sheet);
  }
  Plat_SetHostProcessName(nullptr);
  ClosePrinter(printer);
}

// ---- the other switches ----

TEST_F(OtherTest, emf_spooling_clears_and_locks_the_blank_page_check) {
  Settings().bChkBlankRatio = 1;
  sheet_.options().nEMFSpool = 1;
  ASSERT_NE(Open(), nullptr);
  // Opening the page is enough to clear the setting; no click or Apply has happened yet.
  EXPECT_EQ(Settings().bChkBlankRatio, 0);
  EXPECT_FALSE(Checked(page, kBlankCheck));
  EXPECT_FALSE(Enabled(page, kBlankCheck));
  EXPECT_FALSE(Enabled(page, kBlankRatio));
  EXPECT_TRUE(Visible(page, kBlankStop));
  DestroyWindow(sheet);

  sheet_.options().nEMFSpool = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Visible(page, kBlankStop));
  EXPECT_FALSE(Enabled(page, kBlankRatio));
  // The first half left the setting at 0, so this click switches the check on and thereby opens
  // the ratio list.
  Click(page, kBlankCheck);
  EXPECT_EQ(Settings().bChkBlankRatio, 1);
  EXPECT_TRUE(Enabled(page, kBlankRatio));
  ASSERT_EQ(SendDlgItemMessageW(page, kBlankRatio, CB_GETCOUNT, 0, 0), 2);
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, kBlankRatio), 1));
  EXPECT_EQ(Settings().nChkBlankRatio, 50);
  // One report for the click and one for the selection, both from the page.
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page, page}));
}

TEST_F(OtherTest, without_email_notification_the_rows_below_move_up) {
  ASSERT_NE(Open(), nullptr);
  // Icons are placed out of sight while they have nothing to say: their
  // places are the ones the stop-icon table recorded.
  const LONG notifyTop = Top(page, kEmailNotify);
  // Read while the first sheet is open, because the later lookup for the other icon must reflect
  // the second layout. The three window tops are likewise taken before the sheet is destroyed.
  const LONG iconTop = UiKit_FindStopIconRow(kEmailStop)->Rect.top;
  const LONG rectTop = Top(page, kRectOut);
  const LONG blankTop = Top(page, kBlankCheck);
  DestroyWindow(sheet);
  // Changed between the two sheets, so that the second one is laid out without the notification
  // row.
  config_->EmailNotify = 0;
  config_->RectOutMode = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Visible(page, kEmailNotify));
  EXPECT_FALSE(Visible(page, kEmailAddress));
  EXPECT_EQ(Top(page, kRectOut), notifyTop);
  EXPECT_EQ(UiKit_FindStopIconRow(kRectOutStop)->Rect.top, iconTop);
  // All rows below move by the same distance. If notification stood at 40, the next row at 70 and
  // the blank-page check at 100, the check would now stand at 70.
  EXPECT_EQ(Top(page, kBlankCheck), blankTop - (rectTop - notifyTop));
}

TEST_F(OtherTest, default_puts_back_the_page_settings_and_tells_the_sheet) {
  const OEMDEV* defaults = Ui_GetDefaultDevMode(sheet_.context());
  ASSERT_NE(defaults, nullptr);
  // Each switch starts as the opposite of its default, and the ratio as 75 or 50, whichever the
  // default is not, so a setting that Default missed would show up.
  Settings().bPPTRmvWhiteBkg = !defaults->bPPTRmvWhiteBkg;
  Settings().bChkBlankRatio = !defaults->bChkBlankRatio;
  Settings().nChkBlankRatio = defaults->nChkBlankRatio == 50 ? 75 : 50;
  Settings().bEmailNotify = !defaults->bEmailNotify;
  // sizeof counts the ending zero, so 9 UTF-16 units are copied and the address is terminated.
  std::memcpy(Settings().szEmailAddress, u"old@host", sizeof u"old@host");
  ASSERT_NE(Open(), nullptr);
  Click(page, kDefault);
  EXPECT_EQ(Settings().bPPTRmvWhiteBkg, defaults->bPPTRmvWhiteBkg);
  EXPECT_EQ(Settings().bChkBlankRatio, defaults->bChkBlankRatio);
  EXPECT_EQ(Settings().nChkBlankRatio, defaults->nChkBlankRatio);
  EXPECT_EQ(Settings().bEmailNotify, defaults->bEmailNotify);
  EXPECT_EQ(std::u16string(Settings().szEmailAddress), std::u16string(defaults->szEmailAddress));
  EXPECT_EQ(Checked(page, kPowerPoint), defaults->bPPTRmvWhiteBkg != 0);
  // Several settings change with this click, yet the sheet hears of it once.
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  // Nothing left to put back: nobody is told.
  ForgetChanged(sheet);
  Click(page, kDefault);
  EXPECT_TRUE(ChangedFrom(sheet).empty());
}

// ---- version ----

TEST_F(OtherTest, the_version_popup_and_page_show_the_same_texts) {
  LoadModelTexts({"Dlg_VersionInfo"});
  ASSERT_NE(Open(), nullptr);
  std::u16string popupLines, popupVersion;
  // The callback works on the open popup and copies its texts into outer strings, because they are
  // compared later with those of the Version page.
  const auto popups = RunPopup(GetDlgItem(page, kVersion), [&](HWND popup) {
    popupVersion = Text(popup, kDriverVersion);
    popupLines = Text(popup, kVersionLines);
    EXPECT_EQ(Text(popup, 1171), u"Quarten PCL XL printer driver");
    EXPECT_TRUE(Picture(popup, "version-popup"));
    Click(popup, 2265);
  });
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popupVersion, u"Version 1.2.6");
  // The expected last line is built with the formatter itself, so the test does not fix the number
  // of the model data.
  WCHAR parts[200] = {};
  Ver_FormatPartsVersion(parts, 200);
  EXPECT_EQ(popupLines, u"Core Module\t: 2.05.87-0.17\r\nSub Module\t: 1.0.0\r\nModel Data\t: " +
                            std::u16string(parts));
  EXPECT_TRUE(ChangedFrom(sheet).empty()) << "the popup changes no setting";

  ASSERT_TRUE(Leave());
  HWND version = CurrentPage(sheet);
  // Painted as the picture is taken.
  EXPECT_TRUE(Picture(version, "version-page"));
  EXPECT_EQ(Text(version, kDriverVersion), popupVersion);
  EXPECT_EQ(Text(version, kVersionLines), popupLines);
  EXPECT_EQ(HookDialogId(WM_INITDIALOG, 2), 106) << "the model hook knows the page";
  // Painting hid the bitmap control and put the logo above the name.
  EXPECT_FALSE(Visible(version, 1224));
  POINT at = {};
  using VersionLogo = int (*)(POINT*);
  ASSERT_GT(reinterpret_cast<VersionLogo>(GetProcAddress(device_, "Fixture_VersionLogo"))(&at), 0);
  RECT client = {};
  GetClientRect(version, &client);
  // The logo's point is expected at half the client width and half the name's top: with a client
  // 400 wide and the name at 60, that is (200, 30).
  EXPECT_EQ(at.x, client.right / 2);
  EXPECT_EQ(at.y, Top(version, kDriverName) / 2);
}

TEST_F(OtherTest, a_table_without_the_label_keys_leaves_the_version_lines_empty) {
  ASSERT_NE(Open(), nullptr);
  // The zeroed second row has an empty key and so marks the end. The first row copies 16 bytes,
  // the 15 letters of the key and its ending zero, but none of the label keys follow it.
  Cfg_DispStringRow table[2] = {};
  table[0].ControlIds[0] = 186;
  std::memcpy(table[0].Key, "Dlg_VersionInfo", 16);
  Tab_FillVersionTexts(page, table);
  EXPECT_EQ(Text(page, kVersionLines), u"");
}

TEST_F(OtherTest, pictures_of_the_page) {
  LoadModelTexts({"Property_0", "Property_Other"});
  // Starting with notification off makes the later click turn it on, which opens the address edit
  // for typing.
  Settings().bEmailNotify = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Picture(page, "other-defaults"));
  Click(page, kEmailNotify);
  Type(page, kEmailAddress, u"ada@example.org");
  Click(page, kBlankCheck);
  EXPECT_TRUE(Picture(page, "other-changed"));
}

}  // namespace other_page_test
}  // namespace pages_test
