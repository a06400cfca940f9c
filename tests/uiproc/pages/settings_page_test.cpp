// The printer's Settings page in a real property sheet: which controls the
// model shows, the switches of the device option block behind the boxes,
// refused changes, the shared-form folder, the popups and what Apply writes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/devcomm/auth_checks.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace pages_test {
namespace settings_page_test {

// The 16-bit field of the option block at offset.
SHORT FieldAt(const DMode_DeviceOptionBlock& block, size_t offset) {
  SHORT value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&block) + offset, sizeof value);
  return value;
}

// Ends the popup that opens as accepted.
BOOL AcceptPopup(HWND popup, void*) {
  EndDialog(popup, 1);
  return TRUE;
}

class SettingsPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    config_->EMFSpool = 1;
    config_->FirstSheetAll = 1;
    config_->HardSecurityMode = 1;
    config_->OutputMethodPreserve = 1;
    config_->Overlay_Shared = 1;
    config_->FixSecurePrint = 1;
    config_->MyTab_Management = 1;
    config_->MyTab_Open = config_->MyTab_Open_User = config_->MyTab_Open_Client = 1;
    config_->SetCustomPaper_Device = 0;
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_SetPrinterAccessDenied(nullptr, 0);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  HWND Open() {
    sheet = OpenSheet(*session_, {{208, Prc_PrnSettingsProc}});
    page = sheet ? CurrentPage(sheet) : nullptr;
    return page;
  }
  DMode_DeviceOptionBlock& Block() { return session_->options(); }
  bool Shown(int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
  bool Checked(int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  HWND sheet = nullptr;
  HWND page = nullptr;
};

// Each box shows and sets its 16-bit field of the option block; a tick
// tells the sheet.
TEST_F(SettingsPageTest, boxes_edit_their_fields_of_the_option_block) {
  struct Case {
    int id;
    size_t offset;
  } cases[] = {
      {TAB_SETTINGS_EMF_SPOOL, 7240},     {TAB_SETTINGS_SHOW_CONSTRAINTS, 7242},
      {TAB_SETTINGS_SERVER_FORMS, 7244},  {TAB_SETTINGS_FIRST_SHEET_ALL, 7246},
      {TAB_SETTINGS_HARD_SECURITY, 7248}, {TAB_SETTINGS_PRESERVE_OUTPUT, 7260},
  };
  Block().nShowConstraintMsg = 1;
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const SHORT before = FieldAt(Block(), c.offset);
    EXPECT_EQ(Checked(c.id), before != 0);
    ForgetChanged(sheet);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, c.id)));
    EXPECT_EQ(FieldAt(Block(), c.offset), before ? 0 : 1);
    EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page}));
  }
  EXPECT_TRUE(ApplyEnabled(sheet));
}

// The model decides which switches and buttons the page shows.
TEST_F(SettingsPageTest, the_model_decides_what_shows) {
  struct Case {
    const char* what;
    void (*set)(Cfg_DeviceConfig* c);
    int id;
  } cases[] = {
      {"EMF spooling", [](Cfg_DeviceConfig* c) { c->EMFSpool = 0; }, TAB_SETTINGS_EMF_SPOOL},
      {"first sheet", [](Cfg_DeviceConfig* c) { c->FirstSheetAll = 0; },
       TAB_SETTINGS_FIRST_SHEET_ALL},
      {"hardened security", [](Cfg_DeviceConfig* c) { c->HardSecurityMode = 0; },
       TAB_SETTINGS_HARD_SECURITY},
      {"output method", [](Cfg_DeviceConfig* c) { c->OutputMethodPreserve = 0; },
       TAB_SETTINGS_PRESERVE_OUTPUT},
      {"shared form", [](Cfg_DeviceConfig* c) { c->Overlay_Shared = 0; },
       TAB_SETTINGS_SHARED_FOLDER},
      {"secure print",
       [](Cfg_DeviceConfig* c) {
         c->FixSecurePrint = c->PopupUserSettingDlg = c->SecurePrintModeChoice = 0;
       },
       TAB_SETTINGS_SECURE_PRINT},
      {"my tab management", [](Cfg_DeviceConfig* c) { c->MyTab_Management = 0; },
       TAB_SETTINGS_MYTAB},
      {"my tab only for the administrator", [](Cfg_DeviceConfig* c) { c->MyTab_Open = 2; },
       TAB_SETTINGS_MYTAB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cfg_DeviceConfig saved = *config_;
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Shown(c.id));
    DestroyWindow(sheet);
    c.set(config_);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Shown(c.id));
    DestroyWindow(sheet);
    *config_ = saved;
  }
  ASSERT_NE(Open(), nullptr);
  for (int id : {TAB_SETTINGS_SHOW_CONSTRAINTS, TAB_SETTINGS_USER_AUTH, TAB_SETTINGS_CUSTOM_PAPER})
    EXPECT_TRUE(Shown(id)) << id;
  EXPECT_FALSE(Shown(TAB_SETTINGS_HIDDEN_STOP));
}

// "My Tab Setting..." follows the open level of the user's own class: a
// user who may not administer the printer sees it only when the users'
// level is 1, whatever the administrators' is.
TEST_F(SettingsPageTest, my_tab_button_follows_the_users_class) {
  config_->MyTab_Open = 1;
  config_->MyTab_Open_User = 2;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Shown(TAB_SETTINGS_MYTAB));
  DestroyWindow(sheet);
  Plat_SetPrinterAccessDenied(u"Office MFP", PRINTER_ACCESS_ADMINISTER);
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Shown(TAB_SETTINGS_MYTAB));
  DestroyWindow(sheet);
  config_->MyTab_Open_User = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Shown(TAB_SETTINGS_MYTAB));
}

// A forbidden tick is put back and the sheet hears nothing.
TEST_F(SettingsPageTest, a_refused_tick_is_put_back) {
  quarten_test::Rule r = quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"EMFSpool", u"EMFSpoolON");
  r.conditions = {{u"Orientation", u"Landscape"}};
  r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  ASSERT_EQ(LoadRules({r}), 1);
  session_->settings().nOrientation = 2;
  Block().nEMFSpool = 0;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_EMF_SPOOL)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Block().nEMFSpool, 0);
  EXPECT_FALSE(Checked(TAB_SETTINGS_EMF_SPOOL));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
}

// "Use EMF Spooling" keeps a copy of the whole option block: answered No,
// the check puts all of it back, also what changed in it while the
// question was up; a forbidden tick puts back only the box's own field.
TEST_F(SettingsPageTest, a_declined_tick_puts_the_whole_block_back) {
  struct Case {
    const char* what;
    int id;
    const char16_t *feature, *on;
    bool forbidden;
    SHORT otherAfter;
  } cases[] = {
      {"EMF spooling declined", TAB_SETTINGS_EMF_SPOOL, u"EMFSpool", u"EMFSpoolON", false, 0},
      {"EMF spooling forbidden", TAB_SETTINGS_EMF_SPOOL, u"EMFSpool", u"EMFSpoolON", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quarten_test::Rule r = c.forbidden
                               ? quarten_test::MakeRule(CST_KIND_FORBIDDEN, c.feature, c.on)
                               : quarten_test::MakeRule(CST_KIND_DEPENDENT, u"HardSecurityMode",
                                                        u"HardSecurityModeON");
    if (c.forbidden) {
      r.conditions = {{u"Orientation", u"Landscape"}};
      r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
    } else {
      r.conditions = {{c.feature, c.on}};
      r.pairs = {{CST_ACTION_QUESTION, kQuestionSlot}};
    }
    ASSERT_EQ(LoadRules({r}), 1);
    session_->settings().nOrientation = 2;
    Block().nEMFSpool = Block().nPreserveOutputMethod = Block().nSharedForm = 0;
    Block().nHardSecurity = Block().nFirstSheetAll = 0;
    Block().nShowConstraintMsg = 1;
    ASSERT_NE(Open(), nullptr);
    Plat_ClearMessageBoxes();
    // The shared form's folder popup is accepted.
    Plat_SetDialogIdleHandler(AcceptPopup, nullptr);
    // Another switch of the block changes while the box is up.
    Plat_SetMessageBoxHook(
        [](const PLAT_MESSAGEBOX*, void* block) {
          static_cast<DMode_DeviceOptionBlock*>(block)->nFirstSheetAll = 1;
        },
        &Block());
    Plat_PushMessageBoxAnswer(IDNO);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, c.id)));
    Plat_SetMessageBoxHook(nullptr, nullptr);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Block().nEMFSpool + Block().nPreserveOutputMethod + Block().nSharedForm, 0);
    EXPECT_FALSE(Checked(c.id));
    EXPECT_EQ(Block().nHardSecurity, 0);
    EXPECT_EQ(Block().nFirstSheetAll, c.otherAfter);
    DestroyWindow(sheet);
  }
}

// With its folder chosen, "shared form" turns sharing on (the field at
// 7298) and opens the folder button.
TEST_F(SettingsPageTest, shared_form_with_its_folder_turns_sharing_on) {
  Block().nSharedForm = 0;
  ASSERT_NE(Open(), nullptr);
  Plat_SetDialogIdleHandler(AcceptPopup, nullptr);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_SHARED_FORM)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(FieldAt(Block(), 7298), 1);
  EXPECT_TRUE(Checked(TAB_SETTINGS_SHARED_FORM));
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page}));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, TAB_SETTINGS_SHARED_FOLDER)));
}

// Ticking "shared form" asks for the folder first; cancelled, the box goes
// off again without a check.
TEST_F(SettingsPageTest, shared_form_needs_its_folder) {
  Block().nSharedForm = 0;
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, TAB_SETTINGS_SHARED_FOLDER)));
  // No idle handler: the folder popup is cancelled.
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_SHARED_FORM)));
  EXPECT_EQ(Block().nSharedForm, 0);
  EXPECT_FALSE(Checked(TAB_SETTINGS_SHARED_FORM));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, TAB_SETTINGS_SHARED_FOLDER)));
}

// Leaving the page stores every box; Apply writes the user's output method
// when preservation was switched on, reads it back when switched off, and
// shares the My Tab arrangement when the switches say so.
TEST_F(SettingsPageTest, apply_keeps_the_output_method_and_shares_my_tab) {
  Block().nPreserveOutputMethod = 0;
  Block().MT_MngOpen = 1;
  Block().MT_MngShare = 1;
  session_->settings().nOutputMethod = 3;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_PRESERVE_OUTPUT)));
  SendMessageW(sheet, PSM_APPLY, 0, 0);
  BYTE stored = 0;
  EXPECT_EQ(Auth_ReadOutputMethodValue(printer_, nullptr, &stored, 1), 1);
  EXPECT_EQ(stored, 3);
  DWORD size = 0;
  BYTE* shared = Tab_ReadMyTabPrinterData(printer_, TAB_MYTAB_DATA, &size);
  EXPECT_NE(shared, nullptr);
  if (shared) GlobalFree(shared);

  // Switched off again: the document's output method comes back from the
  // user's value.
  session_->settings().nOutputMethod = 0;
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_PRESERVE_OUTPUT)));
  SendMessageW(sheet, PSM_APPLY, 0, 0);
  EXPECT_EQ(session_->settings().nOutputMethod, 3);
}

// ---- the Secure Print Setting and User Authentication Settings popups ----

struct AdminScript {
  std::function<void(HWND)> act;
  bool ran = false;
};
BOOL RunAdminScript(HWND dialog, void* context) {
  auto* script = static_cast<AdminScript*>(context);
  if (script->ran) return FALSE;
  script->ran = true;
  script->act(dialog);
  return TRUE;
}
bool OpenControl(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowVisible(control) && IsWindowEnabled(control);
}
bool Ticked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

class AdminPopupTest : public SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    config_->PopupUserSettingDlg = 1;
    config_->SecurePrintModeChoice = 1;
    config_->VerifyAuthentic = 1;
    config_->FixUserNamePassword = 1;
    config_->EMFSpool = 0;
  }
  INT_PTR Run(INT_PTR (*launcher)(HWND, LPARAM), std::function<void(HWND)> act) {
    AdminScript script{std::move(act)};
    Plat_SetDialogIdleHandler(RunAdminScript, &script);
    const INT_PTR result = launcher(nullptr, reinterpret_cast<LPARAM>(session_->context()));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(script.ran) << "the popup never waited for the user";
    return result;
  }
  // The administrator's fixed-setting list of the printer.
  void FixSettings(const std::vector<const char*>& names) {
    Cfg_FixSettingList list = {};
    list.Count = static_cast<int32_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i) std::strcpy(list.Names[i], names[i]);
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DD-FixSetting"), REG_BINARY,
                              reinterpret_cast<BYTE*>(&list), sizeof list),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // The printer's default device options.
  void Defaults(const DMode_DeviceOptionBlock& block) {
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY,
                              reinterpret_cast<const BYTE*>(&block), sizeof block),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
};

TEST_F(AdminPopupTest, popup_user_setting_box_is_out_of_reach_only_in_the_own_session) {
  struct Case {
    int native, reserved, vista, client;
    int32_t control;
    int answer;
  } cases[] = {
      {1, 0, 1, 0, 2585, 1}, {1, 0, 0, 1, 2585, 1}, {0, 0, 0, 1, 2585, 0}, {1, 1, 0, 1, 2585, 1},
      {1, 1, 1, 1, 2585, 0}, {1, 1, 0, 0, 2585, 0}, {1, 0, 1, 0, 2583, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Auth_CheckPopupUserSettingBox(c.native, c.reserved, c.vista, c.client, c.control),
              c.answer)
        << c.native << c.reserved << c.vista << c.client << " " << c.control;
}

// OK stores every switch from its control; Cancel after several clicks
// puts every one back although the sheet heard of each change.
TEST_F(AdminPopupTest, secure_print_ok_stores_and_cancel_restores) {
  Block().nFixSecurePrint = 0;
  Block().nPopupUserSettingDlg = 1;
  Block().nSecurePrintModeChoice = 0;
  EXPECT_EQ(Run(UiKit_OpenSecurePrintSetting,
                [](HWND popup) {
                  EXPECT_TRUE(OpenControl(popup, 2583));
                  EXPECT_TRUE(OpenControl(popup, 2585));
                  EXPECT_TRUE(Ticked(popup, 2585));
                  EXPECT_TRUE(Ticked(popup, 3492));
                  Plat_UserClick(GetDlgItem(popup, 2583));
                  Plat_UserClick(GetDlgItem(popup, 3493));
                  Plat_UserClick(GetDlgItem(popup, IDOK));
                }),
            IDOK);
  EXPECT_EQ(Block().nFixSecurePrint, 1);
  EXPECT_EQ(Block().nSecurePrintModeChoice, 1);
  EXPECT_EQ(Run(UiKit_OpenSecurePrintSetting,
                [&](HWND popup) {
                  Plat_UserClick(GetDlgItem(popup, 2583));
                  Plat_UserClick(GetDlgItem(popup, 2585));
                  Plat_UserClick(GetDlgItem(popup, 3492));
                  EXPECT_EQ(Block().nFixSecurePrint, 0) << "a click stores at once";
                  Plat_UserClick(GetDlgItem(popup, IDCANCEL));
                }),
            IDCANCEL);
  EXPECT_EQ(Block().nFixSecurePrint, 1);
  EXPECT_EQ(Block().nPopupUserSettingDlg, 1);
  EXPECT_EQ(Block().nSecurePrintModeChoice, 1);
  EXPECT_EQ(Run(UiKit_OpenUserAuthenticationSettings,
                [&](HWND popup) {
                  for (int id : {2189, 2190, 3471, 3472}) Plat_UserClick(GetDlgItem(popup, id));
                  EXPECT_EQ(Block().nChkFixPassword, 1);
                  Plat_UserClick(GetDlgItem(popup, IDCANCEL));
                }),
            IDCANCEL);
  EXPECT_EQ(Block().nVerifyAuthentic + Block().nPopupAuthenticDlg + Block().nChkFixUserName +
                Block().nChkFixPassword,
            0);
}

// A model without the mode choice hides the mode group; OK reads its
// hidden radio and so keeps the mode the popup found.
TEST_F(AdminPopupTest, hidden_mode_group_keeps_the_mode) {
  config_->SecurePrintModeChoice = 0;
  Block().nSecurePrintModeChoice = 1;
  EXPECT_EQ(Run(UiKit_OpenSecurePrintSetting,
                [](HWND popup) {
                  for (int id : {3491, 3492, 3493}) {
                    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, id))) << id;
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, id))) << id;
                  }
                  Plat_UserClick(GetDlgItem(popup, IDOK));
                }),
            IDOK);
  EXPECT_EQ(Block().nSecurePrintModeChoice, 1);
}

// The administrator's list locks what it names: the box stays closed and
// Default keeps its value while it copies the others.
TEST_F(AdminPopupTest, fixed_settings_lock_their_boxes_against_default) {
  DMode_DeviceOptionBlock defaults = Block();
  defaults.nFixSecurePrint = 0;
  defaults.nPopupUserSettingDlg = 0;
  defaults.nSecurePrintModeChoice = 0;
  defaults.nVerifyAuthentic = defaults.nPopupAuthenticDlg = 0;
  defaults.nChkFixUserName = defaults.nChkFixPassword = 0;
  Defaults(defaults);
  FixSettings({"FixSecurePrint", "ChkFixPassword"});
  Block().nFixSecurePrint = 1;
  Block().nPopupUserSettingDlg = 1;
  Block().nSecurePrintModeChoice = 1;
  Block().nVerifyAuthentic = Block().nPopupAuthenticDlg = 1;
  Block().nChkFixUserName = Block().nChkFixPassword = 1;
  EXPECT_EQ(Run(UiKit_OpenSecurePrintSetting,
                [](HWND popup) {
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, 2583)));
                  EXPECT_TRUE(OpenControl(popup, 3493));
                  Plat_UserClick(GetDlgItem(popup, 1032));
                  EXPECT_TRUE(Ticked(popup, 2583)) << "fixed: Default keeps it";
                  EXPECT_FALSE(Ticked(popup, 2585));
                  EXPECT_TRUE(Ticked(popup, 3492));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, 2583)));
                  Plat_UserClick(GetDlgItem(popup, IDOK));
                }),
            IDOK);
  EXPECT_EQ(Block().nFixSecurePrint, 1);
  EXPECT_EQ(Block().nPopupUserSettingDlg, 0);
  EXPECT_EQ(Block().nSecurePrintModeChoice, 0);
  EXPECT_EQ(Run(UiKit_OpenUserAuthenticationSettings,
                [](HWND popup) {
                  EXPECT_TRUE(OpenControl(popup, 3471));
                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, 3472)));
                  Plat_UserClick(GetDlgItem(popup, 1032));
                  Plat_UserClick(GetDlgItem(popup, IDOK));
                }),
            IDOK);
  EXPECT_EQ(Block().nVerifyAuthentic, 0);
  EXPECT_EQ(Block().nPopupAuthenticDlg, 0);
  EXPECT_EQ(Block().nChkFixUserName, 0);
  EXPECT_EQ(Block().nChkFixPassword, 1) << "fixed: Default keeps it";
}

// EMF spooling in the driver's own sheet leaves no moment to ask at print
// time: the user setting box and every box of the authentication popup
// are closed. Rows the model lacks are hidden.
TEST_F(AdminPopupTest, emf_spooling_closes_the_print_time_boxes) {
  config_->EMFSpool = 1;
  Block().nEMFSpool = 1;
  Run(UiKit_OpenSecurePrintSetting, [](HWND popup) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, 2585)));
    EXPECT_TRUE(OpenControl(popup, 2583));
  });
  Run(UiKit_OpenUserAuthenticationSettings, [](HWND popup) {
    for (int id : {2189, 2190, 3469, 3471, 3472})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, id))) << id;
  });
  Block().nEMFSpool = 0;
  config_->VerifyAuthentic = 0;
  config_->FixUserNamePassword = 0;
  Run(UiKit_OpenUserAuthenticationSettings, [](HWND popup) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, 2189)));
    EXPECT_TRUE(OpenControl(popup, 2190));
    for (int id : {3469, 3470, 3471, 3472})
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, id))) << id;
  });
}

// From the page: an accepted popup tells the sheet.
TEST_F(AdminPopupTest, the_page_hears_of_an_accepted_popup) {
  ASSERT_NE(Open(), nullptr);
  ForgetChanged(sheet);
  AdminScript script{[](HWND popup) {
    Plat_UserClick(GetDlgItem(popup, 2583));
    Plat_UserClick(GetDlgItem(popup, IDOK));
  }};
  Plat_SetDialogIdleHandler(RunAdminScript, &script);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_SECURE_PRINT)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_TRUE(script.ran);
  EXPECT_FALSE(ChangedFrom(sheet).empty());
}

}  // namespace settings_page_test
}  // namespace pages_test
