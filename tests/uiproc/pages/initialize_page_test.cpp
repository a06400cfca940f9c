// The Initialize page and its three popups, driven as the user clicks and
// types in a real property sheet: access numbers checked on leaving, the
// switches by the change protocol, Default without telling the sheet, the
// attestation and department secrets kept encoded (cleared for real when
// cleared, never copied from the shared defaults, refused when the
// device's character set cannot hold them) and the e-mail address checked
// before the popup lets it go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "platform/plat_control.h"
#include "platform/win_spool.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/account_secrets.h"
#include "uiproc/popups/version_texts.h"

namespace pages_test {
namespace initialize_page_test {

// Clicks and types in a real page and its popups, then compares three records: the session's
// OEMDEV, the windows that told the sheet of a change, and the message boxes shown. Opening the
// sheet sets the fixture's sheet and page handles, which the other helpers use, so it comes first
// in each test. RunPopup presses a button on the page and hands the popup it opens to a lambda;
// what the popup left behind is checked after it returns. The cipher is loaded from the model
// before each test, because passwords are stored encoded and decoded again for comparison.
constexpr int kAttestation = 1866, kAttestationSetting = 1867;
constexpr int kDeptAdmin = 1229, kDeptSetting = 1220;
constexpr int kAccessLabel = 1868, kAccessNumber = 1875, kAccessRange = 1869;
constexpr int kEmailNotify = 1218, kEmailSetting = 1233;
// The same id serves the Default button of the page and that of the attestation popup.
constexpr int kDefault = 1032;
constexpr int kPublicUser = 1871, kRecordUser = 1872, kUserName = 1874, kUserPassword = 2028;
constexpr int kDeptName = 1870, kDeptPassword = 2029;
constexpr int kEmailAddress = 1880;

class InitializeTest : public RealPageTest {
 protected:
  // The model's cipher settings, as the library loads them.
  void SetUp() override {
    RealPageTest::SetUp();
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    // The settings and key tables are read from the open model file, which can be closed once both
    // are loaded.
    Crypt_LoadEncryptionConfig(file);
    ASSERT_EQ(Crypt_LoadKeyTables(file), 1);
    Kpd_CloseFile(file);
    // The password tests expect stored bytes that differ from the typed text, so a model without a
    // cipher mode stops the test here.
    ASSERT_NE(Crypt_GetEncryptionMode(), 0);
  }
  void TearDown() override {
    // The cipher settings are global; resetting them keeps one test's model from reaching the
    // next.
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    RealPageTest::TearDown();
  }
  // The Initialize page in front of the Version page, so that it can be
  // left.
  HWND Open(quarten_test::SheetSession& session) {
    return OpenPages(session, {{161, Prc_DocInitializeProc}, {106, Prc_DocVersionProc}});
  }
  HWND Open() { return Open(sheet_); }
  OEMDEV& Settings() { return sheet_.settings(); }
  // Tries to show the Version page: true when the Initialize page let go.
  bool Leave() {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The page may refuse to be left, so success is judged by which page is now in front, not by
    // the message's result.
    return CurrentPage(sheet) != page;
  }
  // Reads at most four characters, so the result does not depend on a terminator after the fourth
  // digit.
  std::string StoredNumber() {
    return std::string(sheet_.settings().szAccessNumber,
                       strnlen(sheet_.settings().szAccessNumber, 4));
  }
  // The clear text of a stored secret field.
  static std::string Decoded(const BYTE* field, size_t size, WORD length) {
    // Works on a copy, because decryption overwrites its buffer; the stored field stays as it was.
    // The result takes its length from the decryption, not from a terminator.
    std::vector<BYTE> clear(field, field + size);
    clear.push_back(0);
    const DWORD n = Crypt_DecryptSecret(nullptr, clear.data(), length, size);
    return std::string(reinterpret_cast<const char*>(clear.data()), n);
  }
  // Searches the raw bytes for clear text, wherever in the field it may stand.
  static bool Holds(const BYTE* field, size_t size, const std::string& text) {
    return std::search(field, field + size, text.begin(), text.end()) != field + size;
  }
  // Empties the edit first, then types the characters as a user would, so the control's input
  // limits apply. An empty text only clears the edit.
  static void Type(HWND dialog, int id, const std::u16string& text) {
    SetDlgItemTextW(dialog, id, u"");
    if (!text.empty()) Plat_UserType(GetDlgItem(dialog, id), text.c_str());
  }
  static void Click(HWND dialog, int id) { Plat_UserClick(GetDlgItem(dialog, id)); }
};

// ---- the page ----

TEST_F(InitializeTest, an_access_number_is_checked_when_the_page_is_left) {
  // An empty number may stand; otherwise it takes four digits from 0002 up. So 0001 and 0000 fail
  // on range, 12 on length and 12a4 on its letter.
  const struct {
    std::u16string typed;
    bool kept;
  } cases[] = {{u"", true},    {u"0002", true},  {u"9999", true}, {u"0001", false},
               {u"12", false}, {u"12a4", false}, {u"0000", false}};
  config_->MultiDepartmentMng = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // The number edit is enabled only while department administration is on.
    Settings().bDeptAdmin = 1;
    ASSERT_NE(Open(), nullptr);
    // Cleared after opening, so that the count covers only what typing and leaving bring up.
    Plat_ClearMessageBoxes();
    Type(page, kAccessNumber, c.typed);
    EXPECT_EQ(StoredNumber(), std::string(c.typed.begin(), c.typed.end()))
        << "typed text is stored as it stands";
    // A refused number is already in the settings by now: the check holds the user on the page, it
    // does not keep the number out.
    EXPECT_EQ(Leave(), c.kept);
    if (c.kept) {
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    } else {
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      const auto [caption, text] = Box(0);
      EXPECT_EQ(caption, u"Check");
      EXPECT_EQ(text, u"Not valid: \nlook again\n\nAccess numbers run from 0002 to 9999.");
      EXPECT_EQ(GetFocus(), GetDlgItem(page, kAccessNumber));
    }
    // The next round opens a new sheet over the same session, so this one has to go first.
    DestroyWindow(sheet);
  }
}

TEST_F(InitializeTest, a_fifth_digit_cannot_be_typed_and_typing_tells_the_sheet_once) {
  config_->MultiDepartmentMng = 0;
  Settings().bDeptAdmin = 1;
  ASSERT_NE(Open(), nullptr);
  // The stored number goes through 1, 10, 100 and 1000, which makes four changes; the fifth
  // character is refused and adds none.
  Plat_UserType(GetDlgItem(page, kAccessNumber), u"10000");
  EXPECT_EQ(Text(page, kAccessNumber), u"1000");
  EXPECT_EQ(StoredNumber(), "1000");
  EXPECT_EQ(ChangedFrom(sheet).size(), 4u) << "one per character that changed the number";
  ForgetChanged(sheet);
  // Setting the text makes the edit report a change even when it is the same, so the page has to
  // compare it with the stored number before telling the sheet.
  SetDlgItemTextW(page, kAccessNumber, u"1000");
  EXPECT_TRUE(ChangedFrom(sheet).empty()) << "the same number again";
}

TEST_F(InitializeTest, each_switch_opens_its_button_and_reaches_the_sheet) {
  // Pairs each check box with the settings byte it writes, as a pointer to member, and with the
  // controls that are enabled only while it is on.
  const struct {
    int box;
    BYTE OEMDEV::*field;
    std::vector<int> follows;
  } cases[] = {{kAttestation, &OEMDEV::bAttestation, {kAttestationSetting}},
               {kDeptAdmin, &OEMDEV::bDeptAdmin, {kAccessNumber}},
               {kEmailNotify, &OEMDEV::bEmailNotify, {kEmailSetting}}};
  // Without multiple departments the department switch opens the number edit on the page, not a
  // button.
  config_->MultiDepartmentMng = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    Settings().*c.field = 0;
    ASSERT_NE(Open(), nullptr);
    for (int id : c.follows) EXPECT_FALSE(Enabled(page, id)) << id;
    Click(page, c.box);
    EXPECT_EQ(Settings().*c.field, 1);
    for (int id : c.follows) EXPECT_TRUE(Enabled(page, id)) << id;
    // One click tells the sheet exactly once, and the page itself is the sender.
    EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
    Click(page, c.box);
    EXPECT_EQ(Settings().*c.field, 0);
    for (int id : c.follows) EXPECT_FALSE(Enabled(page, id)) << id;
    DestroyWindow(sheet);
  }
}

TEST_F(InitializeTest, the_department_controls_follow_the_model) {
  // The two ways exclude each other: with multiple departments the page shows the button to the
  // popup, without them the number edit with its label and range.
  for (const int multi : {1, 0}) {
    SCOPED_TRACE(multi);
    config_->MultiDepartmentMng = multi;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Visible(page, kDeptSetting), multi == 1);
    for (int id : {kAccessLabel, kAccessNumber, kAccessRange})
      EXPECT_EQ(Visible(page, id), multi == 0) << id;
    DestroyWindow(sheet);
  }
  // Turning the feature off in the model hides the check box and its button, rather than disabling
  // them.
  config_->EmailNotify = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Visible(page, kEmailNotify));
  EXPECT_FALSE(Visible(page, kEmailSetting));
}

TEST_F(InitializeTest, default_puts_back_four_fields_without_telling_the_sheet) {
  config_->MultiDepartmentMng = 0;
  Settings().bAttestation = 1;
  Settings().bDeptAdmin = 1;
  Settings().bEmailNotify = 1;
  // Five bytes take the terminator along with the four digits.
  std::memcpy(Settings().szAccessNumber, "4321", 5);
  ASSERT_NE(Open(), nullptr);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(sheet_.context());
  ASSERT_NE(defaults, nullptr);
  Click(page, kDefault);
  EXPECT_EQ(Settings().bAttestation, defaults->bAttestation);
  EXPECT_EQ(Settings().bDeptAdmin, defaults->bDeptAdmin);
  EXPECT_EQ(Settings().bEmailNotify, defaults->bEmailNotify);
  EXPECT_EQ(StoredNumber(),
            std::string(defaults->szAccessNumber, strnlen(defaults->szAccessNumber, 4)));
  EXPECT_EQ(Checked(page, kAttestation), defaults->bAttestation != 0);
  EXPECT_EQ(Enabled(page, kAccessNumber), defaults->bDeptAdmin != 0);
  // The settings have changed, but neither the change record nor the Apply button may show it.
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(ApplyEnabled(sheet));
}

// ---- the attestation and department popups ----

TEST_F(InitializeTest, attestation_keeps_the_name_and_an_encoded_password) {
  Settings().bAttestation = 1;
  Settings().byUserKind = 0;
  ASSERT_NE(Open(), nullptr);
  // Keeps the popup's handle for comparison after it has closed; by then it is only a value, no
  // longer a window to call.
  HWND seen = nullptr;
  RunPopup(GetDlgItem(page, kAttestationSetting), [&](HWND popup) {
    seen = popup;
    EXPECT_TRUE(Checked(popup, kPublicUser));
    EXPECT_FALSE(Enabled(popup, kUserName)) << "a public user has no name";
    EXPECT_FALSE(Enabled(popup, kUserPassword));
    Click(popup, kRecordUser);
    EXPECT_TRUE(Enabled(popup, kUserName));
    EXPECT_TRUE(Enabled(popup, kUserPassword));
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(popup, kUserPassword), GWL_STYLE) & ES_PASSWORD);
    Type(popup, kUserName, u"Ada");
    Type(popup, kUserPassword, u"1234");
    Click(popup, IDOK);
  });
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(Settings().byUserKind, 1);
  EXPECT_EQ(std::u16string(Settings().szUserName), u"Ada");
  ASSERT_GT(Settings().nUserPasswordLen, 0);
  // Two checks belong together: the clear text is nowhere in the field, and the field still
  // decodes to it. Either alone would pass with a wrong store.
  EXPECT_FALSE(Holds(Settings().szUserPassword, sizeof Settings().szUserPassword, "1234"));
  EXPECT_EQ(Decoded(Settings().szUserPassword, sizeof Settings().szUserPassword,
                    Settings().nUserPasswordLen),
            "1234");
  // The user kind reached the sheet from the popup, OK from the page.
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{seen, page}));

  // Opened again, the password shows decoded in its (hidden) edit.
  RunPopup(GetDlgItem(page, kAttestationSetting), [&](HWND popup) {
    EXPECT_EQ(Text(popup, kUserPassword), u"1234");
    EXPECT_EQ(Text(popup, kUserName), u"Ada");
    // Ends the popup directly, without going through its Cancel button.
    EndDialog(popup, IDCANCEL);
  });
}

TEST_F(InitializeTest, cancel_puts_back_every_field_the_popup_changed) {
  Settings().bAttestation = 1;
  ASSERT_NE(Open(), nullptr);
  // A copy of the whole structure, so the comparison after Cancel covers every field and not just
  // those of the popup.
  const OEMDEV before = Settings();
  RunPopup(GetDlgItem(page, kAttestationSetting), [&](HWND popup) {
    Click(popup, kRecordUser);
    Type(popup, kUserName, u"Eve");
    Settings().nCopies = 7;  // anything the popup's checks may have moved
    Click(popup, IDCANCEL);
  });
  // Includes the copies count set to 7 above, which the popup has no control for: Cancel puts back
  // the whole structure.
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof(OEMDEV)), 0);
  EXPECT_EQ(ChangedFrom(sheet).size(), 1u) << "only the user kind's change, from the popup";
}

TEST_F(InitializeTest, clearing_a_password_wipes_its_stored_bytes) {
  config_->MultiDepartmentMng = 1;
  Settings().bDeptAdmin = 1;
  ASSERT_NE(Open(), nullptr);
  RunPopup(GetDlgItem(page, kDeptSetting), [&](HWND popup) {
    Type(popup, kDeptName, u"Sales");
    Type(popup, kDeptPassword, u"8642");
    Click(popup, IDOK);
  });
  ASSERT_GT(Settings().nDeptPasswordLen, 0);
  RunPopup(GetDlgItem(page, kDeptSetting), [&](HWND popup) {
    EXPECT_EQ(Text(popup, kDeptPassword), u"8642");
    // Empties an edit that the popup had filled with the decoded password, so OK has to store the
    // removal instead of keeping the old value.
    Type(popup, kDeptPassword, u"");
    Click(popup, IDOK);
  });
  EXPECT_EQ(std::u16string(Settings().szDeptName), u"Sales");
  // A zero length alone would leave the old encoded bytes in the settings, so the field itself is
  // compared with zeros next.
  EXPECT_EQ(Settings().nDeptPasswordLen, 0);
  const BYTE zeros[sizeof Settings().szDeptPassword] = {};
  EXPECT_EQ(std::memcmp(Settings().szDeptPassword, zeros, sizeof zeros), 0)
      << "nothing of the old secret stays behind";
}

TEST_F(InitializeTest, default_never_hands_out_the_shared_password) {
  // The printer's shared defaults hold another user's name and password.
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  quarten_test::SheetSession& session = NewSession(printer);
  session.settings() = Settings();
  session.settings().bAttestation = 1;
  auto shared = std::make_unique<OEMDEV>(session.settings());
  shared->byUserKind = 1;
  std::memcpy(shared->szUserName, u"Admin", sizeof u"Admin");
  BYTE secret[81] = "5555";
  // Encrypts in place, so afterwards the buffer holds the encoded password and the returned length
  // goes with it.
  shared->nUserPasswordLen = static_cast<WORD>(Crypt_EncryptSecret(printer, secret, 81));
  std::memcpy(shared->szUserPassword, secret, sizeof secret);
  // The shared defaults must be in the printer's data before Default is clicked in the popup.
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"DefaultOEMDEV"), REG_BINARY,
                            reinterpret_cast<BYTE*>(shared.get()), sizeof(OEMDEV)),
            ERROR_SUCCESS);
  ASSERT_NE(Open(session), nullptr);
  RunPopup(GetDlgItem(page, kAttestationSetting), [&](HWND popup) {
    Click(popup, kRecordUser);
    Type(popup, kUserName, u"Bob");
    Type(popup, kUserPassword, u"1111");
    // Replaces what was typed: Bob becomes Admin, and 1111 is emptied rather than kept or replaced
    // by the shared password.
    Click(popup, kDefault);
    EXPECT_EQ(Text(popup, kUserName), u"Admin") << "the name is not a secret";
    EXPECT_EQ(Text(popup, kUserPassword), u"") << "the shared password is never shown";
    EXPECT_TRUE(Checked(popup, kRecordUser));
    Click(popup, IDOK);
  });
  EXPECT_EQ(std::u16string(session.settings().szUserName), u"Admin");
  EXPECT_EQ(session.settings().nUserPasswordLen, 0);
  EXPECT_FALSE(Holds(session.settings().szUserPassword, 81, "5555"));
  // The search for 5555 would miss a copy of the encoded bytes, so the field is also compared with
  // the shared one as stored.
  EXPECT_NE(std::memcmp(session.settings().szUserPassword, shared->szUserPassword, 81), 0);
  ClosePrinter(printer);
}

TEST_F(InitializeTest, a_password_the_device_cannot_hold_is_refused) {
  // Without the model's edit-field rules any character can be typed.
  Settings().bAttestation = 1;
  Settings().byUserKind = 1;
  ASSERT_NE(Open(), nullptr);
  Plat_ClearMessageBoxes();
  RunPopup(GetDlgItem(page, kAttestationSetting), [&](HWND popup) {
    Type(popup, kUserName, u"Ola");
    // Two of the four letters are missing from the code page, which is enough to refuse the whole
    // password.
    Type(popup, kUserPassword, u"\u017C\u00F3\u0142w");  // not in code page 1252
    Click(popup, IDOK);
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, kUserPassword)) << "the popup stays";
    Type(popup, kUserPassword, u"caf\u00E9\u20AC");  // in code page 1252
    Click(popup, IDOK);
  });
  // Exactly one box: the first OK was refused and the second went through without a message.
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Box(0).second, u"Only Western characters.");
  EXPECT_EQ(std::u16string(Settings().szUserName), u"Ola");
  // The password is stored in single bytes of the code page: the accented e is E9 and the euro
  // sign 80, five bytes in all.
  EXPECT_EQ(Decoded(Settings().szUserPassword, 81, Settings().nUserPasswordLen), "caf\xE9\x80");
}

// ---- the e-mail popup ----

TEST_F(InitializeTest, the_email_popup_keeps_only_a_usable_address) {
  // A usable address has one @ with text on both sides: the three bad ones lack the part after it,
  // lack the part before it, or have a second @. With the notification on, an empty address gets a
  // warning of its own.
  const struct {
    BYTE notify;
    std::u16string typed;
    std::u16string warning;  // empty: accepted
  } cases[] = {{1, u"", u"No address.Enter one."},
               {1, u"ab@", u"Bad address."},
               {1, u"@ab", u"Bad address."},
               {1, u"a@b@c", u"Bad address."},
               {1, u"ada@example.org", u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    Settings().bEmailNotify = c.notify;
    // Starts each round from an empty address, so that the value Cancel has to restore is known.
    std::memset(Settings().szEmailAddress, 0, sizeof Settings().szEmailAddress);
    ASSERT_NE(Open(), nullptr);
    Plat_ClearMessageBoxes();
    RunPopup(GetDlgItem(page, kEmailSetting), [&](HWND popup) {
      Type(popup, kEmailAddress, c.typed);
      Click(popup, IDOK);
      // A box means that OK was refused and the popup is still open, so it has to be cancelled
      // here.
      if (Plat_GetMessageBoxCount() > 0) {
        EXPECT_EQ(GetFocus(), GetDlgItem(popup, kEmailAddress));
        EXPECT_EQ(std::u16string(Settings().szEmailAddress), c.typed) << "kept until Cancel";
        Click(popup, IDCANCEL);
      }
    });
    // OK that ends the popup reaches the sheet; Cancel does not.
    EXPECT_EQ(ChangedFrom(sheet).empty(), !c.warning.empty());
    if (c.warning.empty()) {
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      EXPECT_EQ(std::u16string(Settings().szEmailAddress), c.typed);
    } else {
      ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
      EXPECT_EQ(Box(0), std::make_pair(std::u16string(u"Check"), c.warning));
      EXPECT_EQ(Settings().szEmailAddress[0], 0) << "Cancel put the old address back";
    }
    DestroyWindow(sheet);
  }
}

TEST_F(InitializeTest, a_long_address_is_cut_between_whole_characters) {
  Plat_SetACP(932);
  Settings().bEmailNotify = 1;
  ASSERT_NE(Open(), nullptr);
  // 64 double-byte characters fill the 128 bytes; one more byte in front
  // leaves room for 63 of them.
  const std::u16string wide(64, u'\u3042');
  // With the extra letter the text would take 129 bytes. The cut stops after 1 + 63 * 2 = 127 and
  // leaves the last byte free, instead of keeping half a character. Plain letters take one byte
  // each, so 129 of them are cut to 128.
  const struct {
    std::u16string typed;
    std::u16string kept;
  } cases[] = {{wide, wide},
               {u"a" + wide, std::u16string(u"a").append(wide, 0, 63)},
               {std::u16string(129, u'b'), std::u16string(128, u'b')}};
  RunPopup(GetDlgItem(page, kEmailSetting), [&](HWND popup) {
    for (const auto& c : cases) {
      // Sets the whole text at once instead of typing it, so the cut has to work on a text that is
      // already too long.
      SetDlgItemTextW(popup, kEmailAddress, c.typed.c_str());
      EXPECT_EQ(Text(popup, kEmailAddress), c.kept);
    }
    Click(popup, IDCANCEL);
  });
  // The code page is a platform-wide setting, so it is put back for the tests that follow.
  Plat_SetACP(1252);
}

// ---- pictures ----

TEST_F(InitializeTest, pictures_of_the_page_and_its_popups) {
  LoadModelTexts({"Property_0", "Property_13", "Dlg_UserAuthenticationSetting",
                  "Dlg_AccountTrackSetting", "Dlg_EmailAddressSetting"});
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Picture(page, "initialize-defaults"));
  // The switches are turned on for the second picture and also to enable the buttons that open the
  // popups below.
  Click(page, kAttestation);
  Click(page, kDeptAdmin);
  Click(page, kEmailNotify);
  EXPECT_TRUE(Picture(page, "initialize-all-on"));
  // Each popup is filled by its own function, so that its picture shows typed values.
  const struct {
    int button;
    const char* name;
    std::function<void(HWND)> fill;
  } popups[] = {
      {kAttestationSetting, "attestation",
       [](HWND p) {
         Click(p, kRecordUser);
         Type(p, kUserName, u"Ada Lovelace");
         Type(p, kUserPassword, u"1234");
       }},
      {kDeptSetting, "department",
       [](HWND p) {
         Type(p, kDeptName, u"Sales");
         Type(p, kDeptPassword, u"8642");
       }},
      {kEmailSetting, "email", [](HWND p) { Type(p, kEmailAddress, u"ada@example.org"); }}};
  for (const auto& popup : popups)
    RunPopup(GetDlgItem(page, popup.button), [&](HWND p) {
      popup.fill(p);
      EXPECT_TRUE(Picture(p, popup.name));
      // Cancel drops the typed values, so one popup's picture leaves nothing in the settings for
      // the next.
      Click(p, IDCANCEL);
    });
}

}  // namespace initialize_page_test
}  // namespace pages_test
