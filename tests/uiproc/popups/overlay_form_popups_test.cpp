// The overlay form popups of a real sheet: "Overlay Form File Management"
// (127, and 194 with the driver's list only) opened from the Overlay
// Information popup of the Overlay page on a model that keeps its forms on
// the printer, and "Overlay Shared Folder" (221) opened from the printer's
// Settings page, with network folders on the test's state root.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/page_context.h"
#include "common/user_registry.h"
#include "platform/files_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/real_page_fixture.h"
#include "tests/uiproc/stores/overlay/form_fixture.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"
#include "uiproc/popups/overlay/form_management_popup.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/popups/overlay/shared_folder_popup.h"
#include "uiproc/stores/overlay/form_store.h"

namespace pages_test {
namespace overlay_form_popups_test {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// ---- form file management ----

class FormManagementTest : public RealPageTest {
 protected:
  void SetUp() override {
    RealPageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    Cfg_SetMakerName(form_test::kMaker);
    LoadModelTexts({"Dlg_ManageOvlForm"});
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), OVL_FORMS_MSG_REMOVE_CAPTION, u"Remove");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), OVL_FORMS_MSG_REMOVE, u"Remove %s (%s)?");
    config_->Overlay_DlgType = 0;  // forms kept on the printer
    config_->PrinterOverlay_MgrType = 1;
    config_->PrinterOverlay_FileName = 1;
    session_ = &NewSession(printer_);
    Settings().bOverlay = 1;
  }
  void TearDown() override {
    if (sheet) DestroyWindow(sheet);
    sheet = nullptr;
    Plat_ClearMessageBoxes();
    RealPageTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  OEMDEV& Settings() { return session_->settings(); }
  Tab_HostFormList* Forms() {
    return static_cast<Tab_HostFormList*>(*Tab_OvlFormsOf(session_->context()).Forms);
  }
  // The page with the driver's forms A (also on the printer) and C, and B
  // that only the printer reported.
  void OpenWithForms() {
    ASSERT_NE(OpenPages(*session_, {{204, Prc_DocWOProc}, {200, FixtureBasicsProc}}), nullptr);
    Tab_HostFormList* forms = Forms();
    ASSERT_NE(forms, nullptr);
    while (Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(forms))
      Tab_HostFormList_Remove(forms, e);
    struct Form {
      const char* name;
      const char* comment;
      int32_t location;
      DWORD onDevice, registered;
    };
    // C stands at the location a new entry starts at, A and B at the other.
    const OEMDEV* defaults = Ui_GetDefaultDevMode(session_->context());
    ASSERT_NE(defaults, nullptr);
    const int32_t here = defaults->dwOvlSrcType, other = here == 0 ? 1 : 0;
    for (const Form& f :
         {Form{"FORMA", "Letter", other, 1, 1}, Form{"FORMB", "Invoice", other, 1, 0},
          Form{"FORMC", "Memo", here, 0, 1}}) {
      Tab_HostFormEntry* e = Tab_HostFormList_Add(forms, f.name, f.location);
      ASSERT_NE(e, nullptr);
      std::strcpy(e->szComment, f.comment);
      e->bOnDevice = f.onDevice;
      e->bRegistered = f.registered;
    }
  }
  // Overlay page -> Overlay Information -> Manage Form File; act runs in
  // the management popup.
  std::vector<HWND> OpenManagement(std::function<void(HWND)> act) {
    return RunPopup(GetDlgItem(page, TAB_OVL_INFO), [act](HWND popup) {
      if (GetDlgItem(popup, OVL_FORMS_DRIVER)) {
        act(popup);
        return;
      }
      Plat_UserClick(GetDlgItem(popup, TAB_OVI_MANAGE));
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
  }
  static std::vector<std::string> Names(HWND popup, int list) {
    std::vector<std::string> out;
    if (!GetDlgItem(popup, list)) return out;
    const auto n = static_cast<int>(SendDlgItemMessageW(popup, list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[64] = {};
      LVITEMW item = {};
      item.pszText = text;
      item.cchTextMax = 64;
      SendDlgItemMessageW(popup, list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
      out.push_back(Narrow(text));
    }
    return out;
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(Forms()); e; e = e->pNext)
      out.push_back(std::string(e->szName) + (e->bRegistered ? "+" : "-") +
                    (e->bOnDevice ? "d" : ""));
    return out;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

// The printer's form the driver lists stays in the driver list only; Add
// moves a reported form over; OK rebuilds the driver's forms, all kept.
TEST_F(FormManagementTest, lists_split_the_forms_and_ok_rebuilds_the_host_list) {
  OpenWithForms();
  std::vector<std::string> available, driver, afterAdd;
  const std::vector<HWND> seen = OpenManagement([&](HWND popup) {
    available = Names(popup, OVL_FORMS_AVAILABLE);
    driver = Names(popup, OVL_FORMS_DRIVER);
    EXPECT_TRUE(Picture(popup, "form-management-127"));
    EXPECT_FALSE(Enabled(popup, OVL_FORMS_ADD)) << "nothing chosen";
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, OVL_FORMS_AVAILABLE), 0));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_FORMS_ADD)));
    afterAdd = Names(popup, OVL_FORMS_DRIVER);
    EXPECT_EQ(Text(popup, OVL_FORMS_FILE_NAME), u"FORMB");
    EXPECT_FALSE(Enabled(popup, OVL_FORMS_FILE_NAME)) << "the printer's name";
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(available, (std::vector<std::string>{"FORMB"}));
  EXPECT_EQ(driver, (std::vector<std::string>{"FORMA", "FORMC"}));
  EXPECT_EQ(afterAdd, (std::vector<std::string>{"FORMA", "FORMC", "FORMB"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"FORMA+d", "FORMC+", "FORMB+d"}));
}

// A new entry cannot be confirmed until its name is valid: not empty, no
// folder in it, 8.3 with the short-name rule, and not the name of another
// entry at the same location (case ignored).
TEST_F(FormManagementTest, the_edited_name_locks_the_lists_until_it_is_valid) {
  struct Case {
    const char* name;
    int fileNameRule;
    const char16_t* typed;
    bool valid;
  };
  const Case cases[] = {
      {"empty", 1, u"", false},
      {"a name", 1, u"Offer", true},
      {"ten characters with the 8.3 rule", 2, u"ABCDEFGHIJ", false},
      {"8.3 with the 8.3 rule", 2, u"ABCDEF.TXT", true},
      {"another entry's name at its location", 1, u"formc", false},
      {"another entry's name elsewhere", 1, u"forma", true},
      {"a name in another folder", 1, u"..\\FORMX", false},
      {"a parent folder", 1, u"..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->PrinterOverlay_FileName = c.fileNameRule;
    OpenWithForms();
    bool ok = false, add = false, list = false, edit = false;
    OpenManagement([&](HWND popup) {
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_FORMS_NEW)));
      // A new entry is at the default location, where C is.
      if (c.typed[0]) Plat_UserType(GetDlgItem(popup, OVL_FORMS_FILE_NAME), c.typed);
      ok = Enabled(popup, IDOK);
      add = Enabled(popup, OVL_FORMS_NEW);
      list = Enabled(popup, OVL_FORMS_DRIVER);
      edit = Enabled(popup, OVL_FORMS_FILE_NAME);
      if (!c.valid && c.typed[0] == u'.') {
        EXPECT_TRUE(Picture(popup, "form-management-invalid-name"));
      }
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
    });
    EXPECT_EQ(ok, c.valid);
    EXPECT_EQ(add, c.valid);
    EXPECT_EQ(list, c.valid);
    EXPECT_TRUE(edit) << "the editor stays open";
    DestroyWindow(sheet);
    sheet = nullptr;
  }
}

// Remove puts a form the printer holds back among the available forms and
// drops one it does not hold; Cancel leaves the host list as the merge
// left it, without the forms only the printer reported.
TEST_F(FormManagementTest, remove_returns_printer_forms_and_cancel_keeps_the_list) {
  OpenWithForms();
  std::vector<std::string> available, driver;
  OpenManagement([&](HWND popup) {
    for (int row : {0, 0}) {  // FORMA (on the printer), then FORMC
      Plat_PushMessageBoxAnswer(IDYES);
      ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, OVL_FORMS_DRIVER), row));
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_FORMS_REMOVE)));
    }
    available = Names(popup, OVL_FORMS_AVAILABLE);
    driver = Names(popup, OVL_FORMS_DRIVER);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_EQ(Box(0).second, u"Remove FORMA (Letter)?");
  EXPECT_EQ(available, (std::vector<std::string>{"FORMB", "FORMA"}));
  EXPECT_TRUE(driver.empty());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"FORMA+d", "FORMC+"}));
}

// With PrinterOverlay_MgrType TYPE2 the popup is the driver's list alone.
TEST_F(FormManagementTest, type2_shows_the_driver_list_alone) {
  config_->PrinterOverlay_MgrType = 2;
  OpenWithForms();
  std::vector<std::string> driver;
  bool available = true;
  OpenManagement([&](HWND popup) {
    available = GetDlgItem(popup, OVL_FORMS_AVAILABLE) != nullptr;
    driver = Names(popup, OVL_FORMS_DRIVER);
    EXPECT_TRUE(Picture(popup, "form-management-194"));
    Plat_PushMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(popup, OVL_FORMS_DRIVER), 0));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_FORMS_REMOVE)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_FALSE(available);
  EXPECT_EQ(driver, (std::vector<std::string>{"FORMA", "FORMC"}));
  EXPECT_EQ(Stored(), (std::vector<std::string>{"FORMC+"}));
}

// ---- shared folder ----

class SharedFolderTest : public RealPageTest {
 protected:
  void SetUp() override {
    RealPageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    for (const auto& [slot, text] : std::vector<std::pair<int, std::u16string>>{
             {OVL_SHARE_MSG_NOT_FOUND, u"No folder there."},
             {OVL_SHARE_MSG_NOT_UNC, u"Not a network path."},
             {OVL_SHARE_MSG_NOT_WRITABLE, u"Not writable."}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    config_->Overlay_DlgType = 2;
    config_->SoftOverlay_DlgType = 2;
    config_->Overlay_Shared = 1;
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    for (const char16_t* folder : {u"\\\\hub", u"\\\\hub\\forms", u"\\\\hub\\locked"})
      ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    form_test::WriteForm(u"\\\\hub\\locked\\a.zfo");
    Plat_SetFolderReadOnly(u"\\\\hub\\locked", TRUE);
  }
  void TearDown() override {
    if (sheet) DestroyWindow(sheet);
    sheet = nullptr;
    Plat_ClearMessageBoxes();
    Plat_ClearShellCalls();
    Plat_ResetFileControls();
    RealPageTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  DMode_DeviceOptionBlock& Block() { return session_->options(); }
  std::u16string Folder() { return Block().szSharedFolder; }
  void SetFolder(const std::u16string& path) {
    std::memset(Block().szSharedFolder, 0, sizeof Block().szSharedFolder);
    std::memcpy(Block().szSharedFolder, path.c_str(), path.size() * 2);
  }
  HWND Open() {
    sheet = OpenSheet(*session_, {{208, Prc_PrnSettingsProc}});
    page = sheet ? CurrentPage(sheet) : nullptr;
    return page;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

// OK takes only a reachable network folder the user can write to, whose
// name leaves room for the form files' names; the popup stays open with
// the path as typed otherwise.
TEST_F(SharedFolderTest, ok_takes_only_a_writable_network_folder) {
  const std::u16string base = u"\\\\hub\\forms\\";
  // 247 characters with the final backslash, and 247 without it.
  const std::u16string fits = base + std::u16string(246 - base.size(), u'a');
  const std::u16string tooLong = base + std::u16string(247 - base.size(), u'b');
  ASSERT_TRUE(CreateDirectoryW(fits.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(tooLong.c_str(), nullptr));
  struct Case {
    const char* name;
    std::u16string typed;
    const char16_t* box;  // null: accepted
  };
  const Case cases[] = {
      {"empty", u"", u"No folder there."},
      {"a drive path", u"C:\\Forms", u"Not a network path."},
      {"two backslashes", u"\\\\", u"Not a network path."},
      {"a share that is not there", u"\\\\hub\\missing", u"No folder there."},
      {"a share the user may only read", u"\\\\hub\\locked", u"Not writable."},
      {"247 characters with the backslash", fits + u"\\", nullptr},
      {"247 characters without it", tooLong, u"No folder there."},
      {"a writable share", u"\\\\hub\\forms", nullptr},
  };
  Block().nSharedForm = 1;
  SetFolder(u"\\\\hub\\old");
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_ClearMessageBoxes();
    bool stayed = false;
    RunPopup(GetDlgItem(page, TAB_SETTINGS_SHARED_FOLDER), [&](HWND popup) {
      HWND edit = GetDlgItem(popup, OVL_SHARE_PATH);
      SetWindowTextW(edit, c.typed.c_str());
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
      stayed = IsWindow(popup) && IsWindowVisible(popup);
      if (stayed) {
        EXPECT_EQ(Text(popup, OVL_SHARE_PATH), c.typed.substr(0, 259)) << "kept as typed";
        if (c.typed == u"\\\\hub\\locked") {
          EXPECT_TRUE(Picture(popup, "shared-folder-refused"));
        }
        ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
      }
    });
    EXPECT_EQ(stayed, c.box != nullptr);
    if (c.box) {
      EXPECT_EQ(Box(0).second, c.box);
      EXPECT_EQ(Folder(), u"\\\\hub\\old") << "Cancel put the path back";
    } else {
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      EXPECT_EQ(Folder(), c.typed);
      EXPECT_EQ(Block().dwSharedFolderState, 17u);
      SetFolder(u"\\\\hub\\old");
    }
  }
}

// Ticking "shared form" asks for the folder before the box is stored:
// the folder is tested all the same, and OK turns sharing on.
TEST_F(SharedFolderTest, ticking_shared_forms_takes_a_writable_folder) {
  Block().nSharedForm = 0;
  ASSERT_NE(Open(), nullptr);
  RunPopup(GetDlgItem(page, TAB_SETTINGS_SHARED_FORM), [&](HWND popup) {
    SetWindowTextW(GetDlgItem(popup, OVL_SHARE_PATH), u"\\\\hub\\forms");
    EXPECT_TRUE(Picture(popup, "shared-folder-221"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(Block().nSharedForm, 1);
  EXPECT_EQ(Folder(), u"\\\\hub\\forms");
}

// Browsing shows the chosen folder; the browser's status line shows a
// deep folder cut from the end with "..."; Cancel puts back the path the
// popup opened with.
TEST_F(SharedFolderTest, browsing_fills_the_path_and_cancel_restores_it) {
  std::u16string deep = u"\\\\hub\\forms";
  for (int i = 0; i < 8; ++i) {
    deep += u"\\department-" + quarten_test::W(std::to_string(i));
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  Block().nSharedForm = 1;
  SetFolder(u"\\\\hub\\old");
  ASSERT_NE(Open(), nullptr);
  std::u16string shown;
  Plat_PushFolderBrowseAnswer(deep.c_str());
  RunPopup(GetDlgItem(page, TAB_SETTINGS_SHARED_FOLDER), [&](HWND popup) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, OVL_SHARE_BROWSE)));
    shown = Text(popup, OVL_SHARE_PATH);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_EQ(shown, deep);
  EXPECT_EQ(Folder(), u"\\\\hub\\old");
  PLAT_FOLDERBROWSE browse{};
  ASSERT_TRUE(Plat_GetFolderBrowse(0, &browse));
  EXPECT_EQ(browse.statusTexts, 2);
  const std::u16string status = browse.status;
  ASSERT_GT(status.size(), 3u);
  EXPECT_EQ(status.substr(status.size() - 3), u"...");
  EXPECT_EQ(deep.rfind(status.substr(0, status.size() - 3), 0), 0u) << "cut from the end";
  // Narrower than the status line, and one character more would not be.
  HDC dc = GetDC(nullptr);
  SIZE cut{}, longer{};
  GetTextExtentPoint32W(dc, status.c_str(), static_cast<int>(status.size() - 3), &cut);
  GetTextExtentPoint32W(dc, deep.c_str(), static_cast<int>(status.size() - 2), &longer);
  ReleaseDC(nullptr, dc);
  EXPECT_LT(cut.cx, OVL_SHARE_STATUS_WIDTH);
  EXPECT_GE(longer.cx, OVL_SHARE_STATUS_WIDTH);
}

// The cut itself: a short path stays whole; a long one loses two
// characters first, then one at a time.
TEST(SharedFolderStatus, a_long_path_is_cut_from_the_end) {
  HDC dc = GetDC(nullptr);
  WCHAR text[300] = {};
  OvlDlg_FitStatusText(dc, u"\\\\hub\\forms", text, 300);
  EXPECT_EQ(std::u16string(text), u"\\\\hub\\forms");
  const std::u16string longPath = u"\\\\hub\\" + std::u16string(200, u'x');
  OvlDlg_FitStatusText(dc, longPath.c_str(), text, 300);
  const std::u16string cut = text;
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
  EXPECT_LT(cut.size() - 3, longPath.size() - 1) << "at least two characters went";
  OvlDlg_FitStatusText(dc, nullptr, text, 300);
  EXPECT_EQ(text[0], 0);
  ReleaseDC(nullptr, dc);
}

}  // namespace overlay_form_popups_test
}  // namespace pages_test
