// The User Setting popups and the print-time questions as a user meets
// them: the sheet's popup opened from the Basic page's User Setting button,
// typed into and confirmed or cancelled; the rules of the box and secure
// print rows by output method; the print-time secure print popup, which
// always starts without a password and may refuse to open; the blank page
// question that only Yes and No end; the document name.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/oemdev.h"
#include "common/option_lists.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/print_time_popups.h"

namespace pages_test {
namespace user_setting_popups_test {

// This button sits on the Basic page and is looked up through page. The ids below it are looked up
// inside a popup, so they need that popup's window handle.
constexpr int kUserSettingButton = 1285;
constexpr int kId = 1424;
constexpr int kPassword = 2027;
constexpr int kSecureGroup = 1576;
constexpr int kBoxGroup = 1415;
constexpr int kFileName = 1421;
constexpr int kBoxNumber = 1419;
constexpr int kEngineDisk = 3359;
constexpr int kControllerDisk = 3360;
constexpr int kDocNamePopup = 3361;
constexpr int kHintText = 1016;

// Reads up to the first NUL or up to capacity, whichever comes first. A field filled to its last
// character without a terminator is therefore read whole and not overrun.
std::u16string Field(const char16_t* field, size_t capacity) {
  return std::u16string(field, std::find(field, field + capacity, u'\0'));
}
// Takes the capacity from the array type, so it works for array members of OEMDEV and not for
// pointers, whose size would be unknown.
template <size_t N>
std::u16string Field(const char16_t (&field)[N]) {
  return Field(field, N);
}

// The tests set up config_, options_block_ and Settings() first and then follow one of two routes.
// OpenBasics copies them into a sheet whose button opens the popup, and the outcome is read from
// S(). RunPrintTime needs no sheet and works directly on the OEMDEV it is given.
class UserSettingTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    // The extra tables are read in the callback because they need the model file that
    // LoadShippedDefaults hands over. The edit field descriptions and both encryption tables are
    // released or reset in TearDown, so a load added here needs its counterpart there.
    LoadShippedDefaults([this](Kpd_File* file) {
      Kpd_LoadKeywordList(file, "ChkBlankRatio_op", config_);
      UiKit_LoadEditFieldDescs(file, config_);
      Crypt_LoadEncryptionConfig(file);
      Crypt_LoadKeyTables(file);
    });
    LoadModelTexts({"Dlg_UserSetting", "Dlg_DocFileName", "Pop_ChkBlankRatio", "Property_Other"});
    // These texts are the test's own, so the expected strings below can be exact. Slot 299 is the
    // warning about the missing ID, and slot 600 takes the blank ratio in place of %s.
    for (const auto& [slot, text] :
         std::vector<std::pair<int, std::u16string>>{{7, u"Printer Driver"},
                                                     {299, u"No secure print ID."},
                                                     {600, u"Pages %s blank:"},
                                                     {601, u"Print anyway?"}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    // A copy, so a test can change the options without touching defaults_. EMF spooling starts
    // off; the test about it turns it on itself.
    options_block_ = *defaults_;
    options_block_.nEMFSpool = 0;
    // Several tests expect an exact number of message boxes, so the count has to start from zero.
    Plat_ClearMessageBoxes();
  }
  // Runs even when SetUp stopped at a failed assertion, hence the check of printer_. The base
  // class goes last, after what this fixture added has been released.
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    UiKit_FreeEditFieldDescs();
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    ModelPageTest::TearDown();
  }

  // The real Basics page of a sheet on the test's printer.
  HWND OpenBasics() {
    // Each call makes a new session and moves session_ to it. In a test that loops over cases, S()
    // thus means the sheet opened last.
    session_ = &NewSession(printer_);
    // The sheet gets a copy. Changes to Settings() must come before OpenBasics to have an effect,
    // and what the popup stores shows up in S(), not in Settings().
    session_->settings() = Settings();
    // The option block may be absent, and then the sheet runs without the test's options. Like the
    // settings it is copied, so later changes to options_block_ do not reach an open sheet.
    if (DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(session_->context()))
      *block = options_block_;
    return OpenPages(*session_, {{200, Prc_DocPaper1Proc}, {201, FixtureBasicsProc}});
  }
  // Valid after OpenBasics; until then session_ is null.
  OEMDEV& S() { return session_->settings(); }

  // The stored password in the clear ("" when none).
  std::string Decoded(const OEMDEV& s) const {
    // One byte longer than the stored field and zeroed, so the clear text ends in a NUL even if
    // the password fills the field. Decryption happens in this copy and leaves the settings as
    // they were.
    BYTE clear[sizeof s.bySecurePrintPass + 1] = {};
    std::memcpy(clear, s.bySecurePrintPass, s.nSecurePrintPassLen);
    // With a length of 0 nothing is decrypted, and the zeroed buffer reads as the empty string.
    if (s.nSecurePrintPassLen)
      Crypt_DecryptSecret(printer_, clear, s.nSecurePrintPassLen, sizeof s.bySecurePrintPass);
    return reinterpret_cast<const char*>(clear);
  }
  // Encrypts in place: the clear text is written into the field, and the length the encryption
  // returns becomes the stored length. The text must fit the field with its terminator, because
  // strcpy does not check.
  void StorePassword(OEMDEV& s, const char* clear) {
    // Clears what a longer earlier password may have left behind the new one, since the whole
    // field is handed to the encryption and later compared.
    std::memset(s.bySecurePrintPass, 0, sizeof s.bySecurePrintPass);
    std::strcpy(reinterpret_cast<char*>(s.bySecurePrintPass), clear);
    s.nSecurePrintPassLen = static_cast<WORD>(
        Crypt_EncryptSecret(printer_, s.bySecurePrintPass, sizeof s.bySecurePrintPass));
  }

  // The print-time popup with act inside it (none: it must not open).
  int RunPrintTime(OEMDEV& s, std::function<void(HWND)> act) {
    // The popup gets the caller's OEMDEV by address, so the test sees directly what it changed.
    // The result is the code the popup ended with, such as IDOK or IDCANCEL.
    return static_cast<int>(RunModal(
        [&] { return INT_PTR{Popup_UserSettingSecurityDlg(printer_, &s, &options_block_)}; },
        std::move(act)));
  }

  HANDLE printer_ = nullptr;
  // Read directly by the print-time functions, but copied into the session by OpenBasics.
  DMode_DeviceOptionBlock options_block_{};
  // Points to the session that NewSession returned by reference; the fixture does not delete it.
  quarten_test::SheetSession* session_ = nullptr;
};

// ---- from the Basic page ----

TEST_F(UserSettingTest, the_basic_page_button_opens_it_and_ok_keeps_the_id_and_encoded_password) {
  // Method 3 is secure print, which makes the ID and password rows usable. The document name flag
  // starts at 0 so that one click on its check box must turn it to 1.
  Settings().nOutputMethod = 3;
  Settings().bPopupDocNameDlg = 0;
  ASSERT_NE(OpenBasics(), nullptr);
  HWND button = GetDlgItem(page, kUserSettingButton);
  ASSERT_TRUE(button && IsWindowVisible(button) && IsWindowEnabled(button));
  std::u16string title;
  // Returns a record of the popups that came up; the size check below demands exactly one.
  const auto seen = RunPopup(button, [&](HWND popup) {
    WCHAR text[128] = {};
    GetWindowTextW(popup, text, 128);
    title = text;
    // The model saves on hard disks and asks for document names: 3356.
    EXPECT_NE(GetDlgItem(popup, kEngineDisk), nullptr);
    // The box group exists in template 132, so its absence, together with the disk button's
    // presence, tells which of the two templates was opened.
    EXPECT_EQ(GetDlgItem(popup, kBoxGroup), nullptr);
    EXPECT_TRUE(Enabled(popup, kId));
    EXPECT_TRUE(Picture(popup, "user-setting-3356"));
    Plat_UserType(GetDlgItem(popup, kId), u"4711");
    Plat_UserType(GetDlgItem(popup, kPassword), u"2468");
    // Secure print jobs are not saved on the controller's disk.
    EXPECT_TRUE(Enabled(popup, kEngineDisk));
    EXPECT_FALSE(Enabled(popup, kControllerDisk));
    Plat_UserClick(GetDlgItem(popup, kDocNamePopup));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(title, u"User Setting");
  EXPECT_EQ(Field(S().szSecurePrintID), u"4711");
  EXPECT_EQ(S().bPopupDocNameDlg, 1);
  ASSERT_GT(S().nSecurePrintPassLen, 0);
  EXPECT_EQ(Decoded(S()), "2468");
  // Takes the whole field and not just the stored length, so clear text left behind the encrypted
  // bytes would be found too.
  const std::string stored(reinterpret_cast<const char*>(S().bySecurePrintPass),
                           sizeof S().bySecurePrintPass);
  EXPECT_EQ(stored.find("2468"), std::string::npos) << "kept encoded";
  EXPECT_FALSE(ChangedFrom(sheet).empty()) << "the sheet learned of the change";
}

TEST_F(UserSettingTest, cancel_puts_back_every_byte_of_the_settings) {
  Settings().nOutputMethod = 3;
  StorePassword(Settings(), "1357");
  ASSERT_NE(OpenBasics(), nullptr);
  // Taken after the sheet has opened, so anything opening does to the settings is already in the
  // copy and the comparison sees the popup's effect alone.
  const OEMDEV before = S();
  RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
    Plat_UserType(GetDlgItem(popup, kId), u"99");
    Plat_UserType(GetDlgItem(popup, kPassword), u"8642");
    Plat_UserClick(GetDlgItem(popup, kEngineDisk));
    Plat_UserClick(GetDlgItem(popup, kDocNamePopup));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  // Comparing the whole structure also catches changes to fields that the popup does not show.
  EXPECT_EQ(std::memcmp(&S(), &before, sizeof(OEMDEV)), 0);
}

TEST_F(UserSettingTest, a_refused_id_keeps_the_popup_open_and_stores_nothing) {
  Settings().nOutputMethod = 3;
  ASSERT_NE(OpenBasics(), nullptr);
  int shown = 0;
  RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
    // Typing an empty text clears whatever ID the defaults brought, so the refusal does not depend
    // on them.
    Plat_UserType(GetDlgItem(popup, kId), u"");
    Plat_UserType(GetDlgItem(popup, kPassword), u"2468");
    Plat_UserClick(GetDlgItem(popup, IDOK));
    // Read inside the callback, while the popup is still there, so the count belongs to this press
    // of OK.
    shown = Plat_GetMessageBoxCount();
    EXPECT_TRUE(IsWindow(popup)) << "still open after the warning";
  });
  EXPECT_EQ(shown, 1);
  // The password was typed along with the empty ID. Its length staying 0 shows that a refused OK
  // does not store the other row either.
  EXPECT_EQ(S().nSecurePrintPassLen, 0);
}

TEST_F(UserSettingTest, the_disk_popup_drops_the_rows_the_model_lacks) {
  struct Case {
    int hddSave, docName;
    bool diskShown, checkShown;
  };
  // The case with both rows must come first: it sets fullHeight, which the shorter popups are
  // measured against. Were it later, they would be compared with 0 and fail. Neither row at all is
  // the setup of PlainUserSettingTest, which gets template 132.
  const Case cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}};
  Settings().nOutputMethod = 3;
  int fullHeight = 0;
  for (const Case& c : cases) {
    // Gives 11, 10 and 1 for the three cases, so a failure message tells which one it was.
    SCOPED_TRACE(c.hddSave * 10 + c.docName);
    config_->HDDSave = c.hddSave;
    config_->PopupDocNameDlg = c.docName;
    ASSERT_NE(OpenBasics(), nullptr);
    RECT frame{};
    bool disk = false, check = false;
    RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
      GetWindowRect(popup, &frame);
      // Control 3358 has to be visible along with the disk button; one of them left behind alone
      // does not count as shown.
      disk = Visible(popup, kEngineDisk) && Visible(popup, 3358);
      check = Visible(popup, kDocNamePopup);
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
    EXPECT_EQ(disk, c.diskShown);
    EXPECT_EQ(check, c.checkShown);
    const int height = frame.bottom - frame.top;
    if (c.diskShown && c.checkShown)
      fullHeight = height;
    else
      EXPECT_LT(height, fullHeight) << "shorter by the rows it dropped";
  }
}

// ---- template 132 ----

class PlainUserSettingTest : public UserSettingTest {
 protected:
  void SetUp() override {
    UserSettingTest::SetUp();
    // With both at 0 the same button opens template 132, which has the box rows.
    config_->HDDSave = 0;
    config_->PopupDocNameDlg = 0;
  }
};

TEST_F(PlainUserSettingTest, output_method_decides_which_rows_are_stored) {
  struct Case {
    BYTE method;
    bool secureEnabled, boxEnabled, idStored, boxStored;
  };
  const Case cases[] = {
      {7, false, true, false, true},  // save in box: no secure print
      {8, false, true, false, true},
      {3, true, false, true, false},  // secure print: no box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Starts each case from an empty OEMDEV and then the defaults, so the ID or box name of the
    // case before cannot pass for a stored one. The method is set last, as loading would otherwise
    // overwrite it.
    Settings() = OEMDEV{};
    LoadShippedDefaults();
    Settings().nOutputMethod = c.method;
    ASSERT_NE(OpenBasics(), nullptr);
    RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
      EXPECT_NE(GetDlgItem(popup, kBoxGroup), nullptr) << "template 132";
      EXPECT_EQ(Enabled(popup, kId), c.secureEnabled);
      EXPECT_EQ(Enabled(popup, kSecureGroup), c.secureEnabled);
      EXPECT_EQ(Enabled(popup, kBoxNumber), c.boxEnabled);
      if (c.method == 7) {
        EXPECT_TRUE(Picture(popup, "user-setting-132-box"));
      }
      // Sets the texts directly instead of typing them, because that reaches disabled fields as
      // well. Every row therefore holds a text when OK is pressed, and the output method alone
      // decides which are stored.
      SetDlgItemTextW(popup, kId, u"4711");
      SetDlgItemTextW(popup, kPassword, u"2468");
      SetDlgItemTextW(popup, kFileName, u"minutes");
      SetDlgItemTextW(popup, kBoxNumber, u"12");
      Plat_UserClick(GetDlgItem(popup, IDOK));
    });
    // Compares two truth values. For method 7 the ID may be anything but 4711; for method 3 it
    // must be 4711.
    EXPECT_EQ(Field(S().szSecurePrintID) == u"4711", c.idStored);
    EXPECT_EQ(S().nSecurePrintPassLen != 0, c.idStored);
    EXPECT_EQ(Field(S().szBoxFileName) == u"minutes", c.boxStored);
    EXPECT_EQ(Field(S().szBoxNumber) == u"12", c.boxStored);
  }
}

TEST_F(PlainUserSettingTest, a_password_asked_at_print_time_is_neither_shown_nor_changed) {
  // The question at print time is switched on both in the model's configuration and in the option
  // block. The block must be set before OpenBasics, which copies it.
  config_->PopupUserSettingDlg = 1;
  options_block_.nPopupUserSettingDlg = 1;
  Settings().nOutputMethod = 3;
  StorePassword(Settings(), "1357");
  ASSERT_NE(OpenBasics(), nullptr);
  // Stored once more in the open sheet's own settings, so a password is certain to be there when
  // the popup opens, whatever opening the sheet did to the first one.
  StorePassword(S(), "1357");
  const OEMDEV before = S();
  RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
    EXPECT_EQ(Text(popup, kPassword), u"");
    EXPECT_FALSE(Enabled(popup, kPassword));
    SetDlgItemTextW(popup, kId, u"4711");
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(Field(S().szSecurePrintID), u"4711");
  // Length and bytes are both compared. The empty password field must not be taken for a new,
  // empty password when OK stores the ID.
  EXPECT_EQ(S().nSecurePrintPassLen, before.nSecurePrintPassLen);
  EXPECT_EQ(
      std::memcmp(S().bySecurePrintPass, before.bySecurePrintPass, sizeof before.bySecurePrintPass),
      0);
}

TEST_F(PlainUserSettingTest, a_model_without_box_storage_gets_a_shorter_popup) {
  Settings().nOutputMethod = 3;
  ASSERT_NE(OpenBasics(), nullptr);
  RECT withBox{}, hintWithBox{};
  RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
    GetWindowRect(popup, &withBox);
    GetWindowRect(GetDlgItem(popup, kHintText), &hintWithBox);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  // Changed while the sheet stays open: the second click on the same button must already give the
  // shorter popup, so the layout follows the configuration at the time the popup opens.
  config_->BoxSave = 0;
  RECT without{}, hintWithout{};
  bool boxShown = true;
  RunPopup(GetDlgItem(page, kUserSettingButton), [&](HWND popup) {
    GetWindowRect(popup, &without);
    GetWindowRect(GetDlgItem(popup, kHintText), &hintWithout);
    boxShown = Visible(popup, kBoxGroup);
    EXPECT_TRUE(Picture(popup, "user-setting-132-no-box"));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_FALSE(boxShown);
  const int shrunk = (withBox.bottom - withBox.top) - (without.bottom - without.top);
  EXPECT_GT(shrunk, 0);
  // Both positions are screen coordinates, so this also relies on the popup's top edge being the
  // same both times. If the popup were 400 high and then 310, the hint would have to sit 90
  // higher.
  EXPECT_EQ(hintWithBox.top - hintWithout.top, shrunk) << "the hint moved up by as much";
}

// ---- print time ----

TEST_F(UserSettingTest, print_time_popup_starts_without_the_stored_password) {
  // A copy of its own, as there is no sheet here.
  OEMDEV s = Settings();
  s.nOutputMethod = 3;
  // Five characters: the four digits and the terminator.
  std::memcpy(s.szSecurePrintID, u"4711", 5 * sizeof(char16_t));
  StorePassword(s, "1357");
  // The question mark cannot come from an empty field, so the check below fails if the callback
  // never ran.
  std::u16string shownPassword = u"?", title;
  const int result = RunPrintTime(s, [&](HWND popup) {
    shownPassword = Text(popup, kPassword);
    WCHAR text[128] = {};
    GetWindowTextW(popup, text, 128);
    title = text;
    EXPECT_TRUE(Picture(popup, "user-setting-199"));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(shownPassword, u"");
  EXPECT_EQ(title, u"Quarten PCL XL User Setting");
  // Unlike Cancel in the sheet's popup, which restores every byte, Cancel here leaves the password
  // erased while the ID stays.
  EXPECT_EQ(Decoded(s), "") << "Cancel does not bring the old password back";
  EXPECT_EQ(Field(s.szSecurePrintID), u"4711");
}

TEST_F(UserSettingTest, print_time_popup_keeps_what_the_user_types) {
  OEMDEV s = Settings();
  s.nOutputMethod = 3;
  const int result = RunPrintTime(s, [&](HWND popup) {
    Plat_UserType(GetDlgItem(popup, kId), u"8080");
    Plat_UserType(GetDlgItem(popup, kPassword), u"2468");
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Field(s.szSecurePrintID), u"8080");
  EXPECT_EQ(Decoded(s), "2468");
}

TEST_F(UserSettingTest, emf_spooling_without_an_id_warns_instead_of_opening) {
  config_->EMFSpool = 1;
  config_->PopupUserSettingDlg = 1;
  options_block_.nEMFSpool = 1;
  options_block_.nPopupUserSettingDlg = 0;
  OEMDEV s = Settings();
  s.nOutputMethod = 3;
  // The first character alone is enough to make the ID read as empty.
  s.szSecurePrintID[0] = 0;
  bool opened = false;
  // The callback is there to notice a popup that opens after all; the expected course ends without
  // running it.
  const int result = RunPrintTime(s, [&](HWND) { opened = true; });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(opened);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.caption), u"Office MFP Printer Driver");
  EXPECT_EQ(std::u16string(box.text), u"No secure print ID.");
  // The type may hold button flags as well, so the icon bits are tested and not the whole value.
  EXPECT_TRUE(box.type & MB_ICONWARNING);
}

TEST_F(UserSettingTest, missing_secure_print_data_follows_the_mode) {
  config_->PopupUserSettingDlg = 1;
  config_->SecurePrintId = 1;
  options_block_.nPopupUserSettingDlg = 0;
  OEMDEV s = Settings();
  s.nOutputMethod = 3;
  s.szSecurePrintID[0] = 0;
  // The checks below change one condition at a time and build on each other. Here the ID is empty
  // and no question is due at print time, so data is missing.
  EXPECT_TRUE(Auth_IsSecurePrintDataMissing(printer_, &options_block_, &s));
  std::memcpy(s.szSecurePrintID, u"4711", 5 * sizeof(char16_t));
  // In mode 0 the ID alone is enough, even without a password.
  options_block_.nSecurePrintModeChoice = 0;
  EXPECT_FALSE(Auth_IsSecurePrintDataMissing(printer_, &options_block_, &s));
  // Mode 1 wants the password as well, so the same settings now count as incomplete until one is
  // stored.
  options_block_.nSecurePrintModeChoice = 1;
  EXPECT_TRUE(Auth_IsSecurePrintDataMissing(printer_, &options_block_, &s)) << "no password";
  StorePassword(s, "1357");
  EXPECT_FALSE(Auth_IsSecurePrintDataMissing(printer_, &options_block_, &s));
  // With the question due at print time even an empty ID is not reported, although mode 1 is still
  // set.
  options_block_.nPopupUserSettingDlg = 1;
  s.szSecurePrintID[0] = 0;
  EXPECT_FALSE(Auth_IsSecurePrintDataMissing(printer_, &options_block_, &s))
      << "asked at print time anyway";
}

// ---- the blank page question and the document name ----

TEST_F(UserSettingTest, blank_page_question_names_the_threshold_and_only_yes_or_no_end_it) {
  struct Case {
    BYTE threshold;
    int answer;
    std::u16string finding;
  };
  // For 50 the text "50 %" replaces %s in slot 600 and gives "Pages 50 % blank:". For 60 the
  // finding stays empty, while the pages and the question are shown all the same.
  const Case cases[] = {
      {50, IDYES, u"Pages 50 % blank:"}, {75, IDNO, u"Pages 75 % blank:"}, {60, IDNO, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    OEMDEV s = Settings();
    s.nChkBlankRatio = c.threshold;
    std::u16string title, finding, pages, question;
    bool stayed = false;
    const INT_PTR result =
        RunModal([&] { return INT_PTR{Popup_ChkBlankRatioDlg(printer_, &s, u"2,5")}; },
                 [&](HWND popup) {
                   WCHAR text[256] = {};
                   GetWindowTextW(popup, text, 256);
                   title = text;
                   finding = Text(popup, 3230);
                   pages = Text(popup, 3231);
                   question = Text(popup, 3232);
                   if (c.threshold == 50) {
                     EXPECT_TRUE(Picture(popup, "blank-page-question"));
                   }
                   // Both are tried before the answer is clicked. If either ended the popup, its
                   // window would be gone at the next check and the result would not come from the
                   // button.
                   Plat_UserCloseBox(popup);
                   Plat_UserKey(popup, VK_ESCAPE);
                   stayed = IsWindow(popup) && IsWindowVisible(popup);
                   Plat_UserClick(GetDlgItem(popup, c.answer));
                 });
    EXPECT_EQ(result, c.answer);
    EXPECT_TRUE(stayed) << "the Close box and Escape do not end it";
    EXPECT_EQ(title, u"Office MFP [Check Blank Ratio]");
    EXPECT_EQ(finding, c.finding);
    EXPECT_EQ(pages, u"2,5");
    EXPECT_EQ(question, u"Print anyway?");
  }
}

TEST_F(UserSettingTest, document_name_ok_keeps_the_old_name_when_emptied) {
  struct Case {
    std::u16string typed;
    int button;
    int result;
    std::u16string stored;
  };
  // An emptied name still ends with IDOK but keeps Report.docx; Cancel keeps it too, whatever was
  // typed.
  const Case cases[] = {{u"Minutes 12", IDOK, IDOK, u"Minutes 12"},
                        {u"", IDOK, IDOK, u"Report.docx"},
                        {u"Other", IDCANCEL, IDCANCEL, u"Report.docx"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    OEMDEV s = Settings();
    // The copy below brings 11 characters and no terminator, so the zeros written here are what
    // ends the name.
    std::memset(s.szDocName, 0, sizeof s.szDocName);
    std::memcpy(s.szDocName, u"Report.docx", 11 * sizeof(char16_t));
    std::u16string shown;
    const INT_PTR result = RunModal([&] { return INT_PTR{Popup_FileNameSettingDlg(printer_, &s)}; },
                                    [&](HWND popup) {
                                      shown = Text(popup, 3364);
                                      if (c.typed == u"Other") {
                                        EXPECT_TRUE(Picture(popup, "document-name"));
                                      }
                                      // The typed text takes the place of the shown name and is
                                      // not added to it: the first case expects just Minutes 12.
                                      Plat_UserType(GetDlgItem(popup, 3364), c.typed.c_str());
                                      Plat_UserClick(GetDlgItem(popup, c.button));
                                    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(shown, u"Report.docx");
    EXPECT_EQ(Field(s.szDocName), c.stored);
  }
}

}  // namespace user_setting_popups_test
}  // namespace pages_test
