// The Basics page in a real property sheet with the shipped model: its
// lists, what the user's clicks, selections and typing store, leaving and
// applying the page, and the popups it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/devmode_records.h"
#include "common/sheet_record.h"
#include "common/ui_controls.h"
#include "platform/plat_control.h"
#include "platform/win_shell.h"
#include "platform/win_user_control.h"
#include "tests/common/strings/module_folder.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace pages_test {
namespace basics_page_test {

constexpr int kA3 = 8;  // the model's paper value of A3

std::u16string Text(HWND page, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(page, id, text, 256);
  return text;
}

int ItemCount(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0));
}

int Selection(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0));
}

int PaperIdOf(HWND page, int id, int index) {
  const auto* row = reinterpret_cast<const Cfg_PaperListRow*>(
      SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  return row ? row->nPaperId : -1;
}

// The item of a list whose row carries value (paper id or option value).
int IndexOfPaper(HWND page, int id, int paperId) {
  for (int i = 0; i < ItemCount(page, id); ++i)
    if (PaperIdOf(page, id, i) == paperId) return i;
  return -1;
}
int IndexOfValue(HWND page, int id, int32_t value) {
  for (int i = 0; i < ItemCount(page, id); ++i) {
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(
        SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (row && row->Value == value) return i;
  }
  return -1;
}

std::string Narrow(const std::u16string& text) {
  return std::string(text.begin(), text.end());
}

// Counts the modal popups and ends each with answer.
struct PopupScript {
  int answer = IDCANCEL;
  int shown = 0;
  std::vector<std::u16string> titles;
};
BOOL AnswerPopup(HWND dialog, void* user) {
  auto* script = static_cast<PopupScript*>(user);
  ++script->shown;
  WCHAR title[128] = {};
  GetWindowTextW(dialog, title, 128);
  script->titles.push_back(title);
  EndDialog(dialog, script->answer);
  return TRUE;
}

class BasicsPageTest : public PageTest {
 protected:
  // The popups come from the same template library as the pages.
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
  }
  // The Basics page in front, a second page to leave it for.
  HWND Open(quarten_test::SheetSession& session) {
    sheet = OpenSheet(session, {{200, Prc_DocPaper1Proc}, {201, FixtureBasicsProc}});
    return sheet ? CurrentPage(sheet) : nullptr;
  }
  HWND Open() { return Open(sheet_); }
  // Leaves the page for the second one; whether the sheet let it go.
  bool Leave() { return SendMessageW(sheet, PSM_SETCURSEL, 1, 0) != 0; }
  void Return() { SendMessageW(sheet, PSM_SETCURSEL, 0, 0); }
  OEMDEV& S() { return sheet_.settings(); }
  // A plug-in host's sheet rather than the system's own.
  void PluginHost() { sheet_->LayoutWord = 1; }
  // The questions of the page come from the ChgMessageStr pool: a
  // caption, an opening and the question's own slot.
  void QuestionTexts(int slot, const std::u16string& text) {
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"Settings");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 1, u"Change? ");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), slot, text);
    Plat_ClearMessageBoxes();
  }
  // The texts of the message boxes shown since the last clear.
  std::vector<std::u16string> Questions() const {
    std::vector<std::u16string> texts;
    for (int i = 0; i < Plat_GetMessageBoxCount(); ++i) {
      PLAT_MESSAGEBOX box = {};
      Plat_GetMessageBox(i, &box);
      EXPECT_EQ(std::u16string(box.caption), u"Settings");
      EXPECT_EQ(box.type & (MB_ICONQUESTION | MB_YESNO),
                static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
      texts.emplace_back(box.text);
    }
    return texts;
  }
  DEVMODEW& Public() { return sheet_->WorkCopy.DevMode.dmPublic; }
  HWND sheet = nullptr;
};

// ---- the lists ----

TEST_F(BasicsPageTest, the_user_size_closes_the_original_size_list_whatever_its_place) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const int count = ItemCount(page, TAB_BASICS_PAPER_SIZE);
  ASSERT_GT(count, 2);
  EXPECT_EQ(PaperIdOf(page, TAB_BASICS_PAPER_SIZE, count - 1), TAB_PAPER_USER);
  // Every other paper of the page's list is there, in the list's order.
  const Cfg_PaperListRow* rows = Cfg_GetPaperSizeList(sheet_.context());
  const int listed = Cfg_GetPaperSizeListCount(sheet_.context());
  ASSERT_EQ(listed, count);
  int item = 0;
  for (int i = 0; i < listed; ++i) {
    if (rows[i].nPaperId != TAB_PAPER_USER) {
      EXPECT_EQ(PaperIdOf(page, TAB_BASICS_PAPER_SIZE, item++), rows[i].nPaperId) << i;
    }
  }
  // The output list ends with it too when the model offers it there.
  const int outCount = ItemCount(page, TAB_BASICS_OUT_PAPER_SIZE);
  if (IndexOfPaper(page, TAB_BASICS_OUT_PAPER_SIZE, TAB_PAPER_USER) >= 0) {
    EXPECT_EQ(PaperIdOf(page, TAB_BASICS_OUT_PAPER_SIZE, outCount - 1), TAB_PAPER_USER);
  }
  // The settings' paper is selected.
  EXPECT_EQ(PaperIdOf(page, TAB_BASICS_PAPER_SIZE, Selection(page, TAB_BASICS_PAPER_SIZE)),
            S().nPaperSize);
}

TEST_F(BasicsPageTest, a_paper_that_vanished_gives_way_to_the_defaults_on_refresh) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Leave());
  S().nPaperSize = 0x1777;  // a custom paper that was deleted meanwhile
  Return();
  const OEMDEV* defaults = Ui_GetDefaultDevMode(sheet_.context());
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(S().nPaperSize, defaults->nPaperSize);
  EXPECT_EQ(PaperIdOf(page, TAB_BASICS_PAPER_SIZE, Selection(page, TAB_BASICS_PAPER_SIZE)),
            defaults->nPaperSize);
}

TEST_F(BasicsPageTest, the_copies_range_label_shows_the_models_limits) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const std::string label = Narrow(Text(page, TAB_BASICS_COPIES_RANGE));
  EXPECT_NE(label.find(std::to_string(config_->CopiesMin)), std::string::npos) << label;
  EXPECT_NE(label.find("9999"), std::string::npos) << label;
  EXPECT_EQ(label.find('%'), std::string::npos) << label;
}

// ---- the user's choices ----

TEST_F(BasicsPageTest, a3_landscape_and_three_copies_reach_the_settings_and_the_public_devmode) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const int a3 = IndexOfPaper(page, TAB_BASICS_PAPER_SIZE, kA3);
  ASSERT_GE(a3, 0);
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, TAB_BASICS_PAPER_SIZE), a3));
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_BASICS_LANDSCAPE)));
  ASSERT_EQ(Plat_UserType(GetDlgItem(page, TAB_BASICS_COPIES), u"3"), 1);
  EXPECT_EQ(S().nPaperSize, kA3);
  EXPECT_EQ(S().nOrientation, 2);
  EXPECT_EQ(S().nCopies, 3);
  // The sheet heard of each change.
  EXPECT_GE(ChangedFrom(sheet).size(), 3u);

  ASSERT_TRUE(Leave());
  EXPECT_EQ(Public().dmPaperSize, kA3);
  EXPECT_EQ(Public().dmOrientation, 2);
  EXPECT_EQ(Public().dmCopies, 3);
  EXPECT_TRUE(Public().dmFields & DM_PAPERSIZE);
  // A model paper names no size of its own.
  EXPECT_FALSE(Public().dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
  EXPECT_EQ(S().sizPaper.cx, 2970);
  EXPECT_EQ(S().sizPaper.cy, 4200);

  // Applying the sheet gives the public DEVMODE the paper's extent.
  Return();
  PSHNOTIFY apply = {};
  apply.hdr.hwndFrom = sheet;
  apply.hdr.code = PSN_APPLY;
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
  EXPECT_EQ(Public().dmPaperWidth, 2970);
  EXPECT_EQ(Public().dmPaperLength, 4200);
}

TEST_F(BasicsPageTest, the_user_size_stores_its_extent_and_every_size_bit) {
  S().sizInUserDefPaperMM = {1500, 2500};
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  PopupScript popup;
  popup.answer = IDOK;
  Plat_SetDialogIdleHandler(AnswerPopup, &popup);
  const int user = ItemCount(page, TAB_BASICS_PAPER_SIZE) - 1;
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, TAB_BASICS_PAPER_SIZE), user));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(popup.shown, 1);
  EXPECT_EQ(S().nPaperSize, TAB_PAPER_USER);
  EXPECT_EQ(Public().dmPaperSize, TAB_PAPER_USER);
  EXPECT_EQ(Public().dmPaperWidth, 1500);
  EXPECT_EQ(Public().dmPaperLength, 2500);
  EXPECT_EQ(Public().dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH),
            static_cast<DWORD>(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH));

  // Cancel in the popup puts the paper back.
  const int a3 = IndexOfPaper(page, TAB_BASICS_PAPER_SIZE, kA3);
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, TAB_BASICS_PAPER_SIZE), a3));
  ASSERT_FALSE(Public().dmFields & DM_PAPERLENGTH);
  popup = PopupScript{};
  Plat_SetDialogIdleHandler(AnswerPopup, &popup);
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, TAB_BASICS_PAPER_SIZE), user));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(popup.shown, 1);
  EXPECT_EQ(S().nPaperSize, kA3);
  EXPECT_EQ(PaperIdOf(page, TAB_BASICS_PAPER_SIZE, Selection(page, TAB_BASICS_PAPER_SIZE)), kA3);
}

TEST_F(BasicsPageTest, the_same_original_size_again_changes_nothing) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  ForgetChanged(sheet);
  const int current = Selection(page, TAB_BASICS_PAPER_SIZE);
  ASSERT_GE(current, 0);
  ASSERT_TRUE(Plat_UserSelect(GetDlgItem(page, TAB_BASICS_PAPER_SIZE), current));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  // Nothing stays pinned in the preview.
  for (const Ui_PaperPin& pin : sheet_.state().PaperPins) EXPECT_FALSE(pin.Set);
}

// ---- leaving ----

TEST_F(BasicsPageTest, copies_out_of_range_are_refused_only_when_the_page_is_left) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 1, u"Range");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 2, u"Enter a number ");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 11, u"from %d to %d.");
  Plat_ClearMessageBoxes();
  HWND copies = GetDlgItem(page, TAB_BASICS_COPIES);
  ASSERT_EQ(Plat_UserType(copies, u"12"), 2);
  ASSERT_EQ(S().nCopies, 12);
  // Typing a number the up-down control cannot take reports nothing and
  // keeps the last one in range.
  ASSERT_EQ(Plat_UserType(copies, u"0"), 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_EQ(S().nCopies, 12);

  EXPECT_FALSE(Leave());
  EXPECT_EQ(CurrentPage(sheet), page);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.caption), u"Range");
  EXPECT_EQ(std::u16string(box.text),
            u"Enter a number from " + std::u16string(1, u'0' + config_->CopiesMin) + u" to 9999.");
  EXPECT_TRUE(box.type & MB_ICONWARNING);
  EXPECT_EQ(GetFocus(), copies);
  EXPECT_EQ(sheet_.state().bPageValidating, 0u);

  ASSERT_EQ(Plat_UserType(copies, u"5"), 1);
  EXPECT_TRUE(Leave());
  EXPECT_EQ(S().nCopies, 5);
}

// ---- output method ----

TEST_F(BasicsPageTest, secure_print_without_its_id_opens_the_user_setting_once) {
  if (!config_->SecurePrintId) GTEST_SKIP() << "the model asks no secure print ID";
  S().szSecurePrintID[0] = 0;
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const int secure = IndexOfValue(page, TAB_BASICS_OUTPUT_METHOD, TAB_OUTPUT_SECURE_PRINT);
  ASSERT_GE(secure, 0);
  const BYTE before = S().nOutputMethod;
  ASSERT_NE(before, TAB_OUTPUT_SECURE_PRINT);
  HWND list = GetDlgItem(page, TAB_BASICS_OUTPUT_METHOD);
  ASSERT_TRUE(IsWindowVisible(list));
  ASSERT_TRUE(IsWindowEnabled(list));

  struct Case {
    int answer;
    BYTE method;
  };
  for (const Case c : {Case{IDCANCEL, before}, Case{IDOK, TAB_OUTPUT_SECURE_PRINT}}) {
    SCOPED_TRACE(c.answer);
    PopupScript popup;
    popup.answer = c.answer;
    Plat_SetDialogIdleHandler(AnswerPopup, &popup);
    ASSERT_TRUE(Plat_UserSelect(list, secure));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(popup.shown, 1);
    EXPECT_EQ(S().nOutputMethod, c.method);
    EXPECT_EQ(IndexOfValue(page, TAB_BASICS_OUTPUT_METHOD, c.method), Selection(page, 1138));
    EXPECT_EQ(sheet_.state().dwPopupModeBits & (TAB_POPUP_SECURE_PRINT | TAB_POPUP_STORE_JOB), 0u);
  }

  // With the Enter key the selection that the closing key makes again does
  // not open the popup a second time.
  S().nOutputMethod = before;
  Ui_ComboSetCurSel(page, TAB_BASICS_OUTPUT_METHOD, IndexOfValue(page, 1138, before));
  PopupScript popup;
  popup.answer = IDOK;
  Plat_SetDialogIdleHandler(AnswerPopup, &popup);
  Plat_SetKeyState(VK_RETURN, TRUE);
  ASSERT_TRUE(Plat_UserSelect(list, secure));
  ASSERT_TRUE(Plat_UserSelect(list, secure));
  Plat_ClearKeyStates();
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(popup.shown, 1);
  EXPECT_EQ(S().nOutputMethod, TAB_OUTPUT_SECURE_PRINT);
}

// The device's authentication is asked again before the popup opens: the
// refresh passes the address gate, which leaves the printer's address in
// the page state, where the popup finds it.
TEST_F(BasicsPageTest, the_authentication_button_refreshes_the_device_before_its_popup) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(sheet_.context());
  ASSERT_NE(block, nullptr);
  const std::u16string stored = u"192.0.2.7";
  block->byFixedAddress = 1;
  std::copy(stored.begin(), stored.end(), block->szFixedAddress);
  std::fill(std::begin(sheet_.state().szPrinterAddress), std::end(sheet_.state().szPrinterAddress),
            0);
  struct Seen {
    PopupScript script;
    const Ui_PageState* state;
    std::string address;
  } seen{{}, &sheet_.state(), {}};
  Plat_SetDialogIdleHandler(
      [](HWND dialog, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->address = s->state->szPrinterAddress;
        return AnswerPopup(dialog, &s->script);
      },
      &seen);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(TAB_BASICS_AUTHENTICATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, TAB_BASICS_AUTHENTICATION)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(seen.script.shown, 1);
  EXPECT_EQ(seen.address, "192.0.2.7");
  // Without an address the gate fails and the state keeps what it had.
  block->byFixedAddress = 0;
  std::strcpy(sheet_.state().szPrinterAddress, "kept");
  PopupScript popup;
  Plat_SetDialogIdleHandler(AnswerPopup, &popup);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(TAB_BASICS_AUTHENTICATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, TAB_BASICS_AUTHENTICATION)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  EXPECT_EQ(popup.shown, 1);
  EXPECT_STREQ(sheet_.state().szPrinterAddress, "kept");
}

// Behind the device's own authentication server the button leads to the
// server's login instead of the authentication popup; nobody signs in
// there yet, so the page and the sheet stay as they were. The device is
// still asked first.
TEST_F(BasicsPageTest, with_the_devices_own_server_the_button_leads_to_its_login) {
  // A model that offers the server keeps it among the device's
  // authentication values.
  config_->InterimAuthenticSetting = 1;
  Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  options_ = Kpd_BuildDeviceOptionList(file, config_, nullptr);
  Kpd_CloseFile(file);
  ASSERT_NE(options_, nullptr);
  Ui_SetLoadedConfig(config_, options_);
  Build();
  const Cfg_DeviceOptionRow* options = options_;
  int option = -1;
  DWORD server = 0, off = 0;
  for (int i = 0; options[i].Keyword[0]; ++i) {
    if (std::strcmp(options[i].Keyword, "DevUserAuthentication") != 0) continue;
    option = i;
    for (DWORD j = 0; options[i].Values[j].Head.Keyword[0]; ++j) {
      if (std::strcmp(options[i].Values[j].Head.Keyword, "DevUserAuthentic_InterSV") == 0)
        server = j;
      if (std::strcmp(options[i].Values[j].Head.Keyword, "DevUserAuthentic_Dis") == 0) off = j;
    }
  }
  ASSERT_GE(option, 0);
  ASSERT_NE(server, off);
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(sheet_.context());
  ASSERT_NE(block, nullptr);
  const std::u16string stored = u"192.0.2.9";
  block->byFixedAddress = 1;
  std::copy(stored.begin(), stored.end(), block->szFixedAddress);
  struct Case {
    const char* name;
    int32_t interim;  // the model offers the server
    DWORD value;      // the device's authentication
    int popups;
  };
  const Case cases[] = {
      // Its login dialog, confirmed (the server's form is not stored yet).
      {"the device's own server", 1, server, 1},
      {"authentication off", 1, off, 1},
      {"a model without the server", 0, server, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->InterimAuthenticSetting = c.interim;
    block->nOptionValue[option] = c.value;
    std::strcpy(sheet_.state().szPrinterAddress, "old");
    ForgetChanged(sheet);
    PopupScript popup;
    popup.answer = IDOK;
    Plat_SetDialogIdleHandler(AnswerPopup, &popup);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(TAB_BASICS_AUTHENTICATION, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, TAB_BASICS_AUTHENTICATION)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_EQ(popup.shown, c.popups);
    const bool login = c.interim && c.value == server;
    ASSERT_FALSE(popup.titles.empty());
    EXPECT_EQ(popup.titles.back() == u"User Authentication", login) << "the login dialog";
    EXPECT_STREQ(sheet_.state().szPrinterAddress, "192.0.2.9");
    EXPECT_FALSE(ChangedFrom(sheet).empty());
  }
}

// The authentication button opens the authentication popup on the
// sheet's settings, which shows what is stored (the password masked);
// its server button opens the server popup. A Cancel of the first popup
// puts back every byte, also what the server popup's OK had kept.
struct AuthScript {
  std::vector<std::u16string> titles;
  std::u16string name, password;
  bool serverOpen = false;
};
BOOL AnswerAuthPopups(HWND dialog, void* user) {
  auto* script = static_cast<AuthScript*>(user);
  WCHAR title[128] = {};
  GetWindowTextW(dialog, title, 128);
  script->titles.push_back(title);
  if (script->titles.size() == 1) {
    script->name = Text(dialog, 1874);
    script->password = Text(dialog, 2028);
    script->serverOpen = IsWindowEnabled(GetDlgItem(dialog, 2174)) != FALSE;
    SetDlgItemTextW(dialog, 1874, u"zed");
    Plat_UserClick(GetDlgItem(dialog, 2174));
    Plat_UserClick(GetDlgItem(dialog, IDCANCEL));
  } else if (script->titles.size() == 2) {
    Plat_UserSelect(GetDlgItem(dialog, 2180), 2);
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  } else {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

TEST_F(BasicsPageTest, the_authentication_button_opens_its_popup_and_the_server_setting) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(sheet_.context());
  ASSERT_NE(block, nullptr);
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  ASSERT_NE(options, nullptr);
  bool set = false;
  for (int i = 0; options[i].Keyword[0]; ++i) {
    if (std::strcmp(options[i].Keyword, "DevUserAuthentication") != 0) continue;
    for (DWORD j = 0; options[i].Values[j].Head.Keyword[0]; ++j)
      if (std::strcmp(options[i].Values[j].Head.Keyword, "DevUserAuthentic_GeneralSV") == 0) {
        block->nOptionValue[i] = j;
        set = true;
      }
  }
  ASSERT_TRUE(set);
  S().byUserKind = 1;
  std::memcpy(S().szUserName, u"ann", 8);
  BYTE password[sizeof S().szUserPassword] = {'4', '7', '1', '1'};
  S().nUserPasswordLen = static_cast<WORD>(
      Crypt_EncryptSecret(Ui_GetPrinterHandle(sheet_.context()), password, sizeof password));
  ASSERT_GT(S().nUserPasswordLen, 0);
  std::memcpy(S().szUserPassword, password, sizeof password);
  S().nUserServerSetting = 1;
  const OEMDEV before = S();
  AuthScript script;
  Plat_SetDialogIdleHandler(AnswerAuthPopups, &script);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(TAB_BASICS_AUTHENTICATION, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(page, TAB_BASICS_AUTHENTICATION)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  ASSERT_EQ(script.titles.size(), 2u);
  EXPECT_EQ(script.titles[0], u"Authentication / Department Setting");
  EXPECT_EQ(script.titles[1], u"Authentication Server Setting");
  EXPECT_EQ(script.name, u"ann");
  EXPECT_EQ(script.password, u"4711");
  EXPECT_TRUE(script.serverOpen);
  EXPECT_EQ(std::memcmp(&S(), &before, sizeof before), 0);
}

// ---- Default ----

// Default gives up the document's paper profile for the "no profile" row,
// shown again in the list; without a profile it leaves the value alone.
TEST_F(BasicsPageTest, default_gives_up_the_paper_profile) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(GetDlgItem(page, TAB_BASICS_PAPER_PROFILE), nullptr);
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(sheet_.context());
  ASSERT_NE(rows, nullptr);
  OemDev_PaperProfile bond = {};
  std::memcpy(&bond, u"Bond", 8);
  bond.nPPFIndex = 7;
  bond.nPPFPaper = static_cast<SHORT>(S().nPaperSize);
  bond.szPPFPaperSize = OemDev_Size32{210000, 297000};
  bond.nPPFFeedDirection = 1;
  rows[1].Value = bond;
  sheet_.state().nPaperProfiles = 1;
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "a profile chosen" : "no profile");
    ASSERT_TRUE(Leave());
    if (chosen) S().InTrayPPFValue = bond;
    Return();
    ASSERT_EQ(Selection(page, TAB_BASICS_PAPER_PROFILE), chosen ? 1 : 0);
    const OemDev_PaperProfile before = S().InTrayPPFValue;
    ForgetChanged(sheet);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_BASICS_DEFAULT)));
    const OemDev_PaperProfile after = S().InTrayPPFValue;
    EXPECT_EQ(std::memcmp(&after, chosen ? &rows[0].Value : &before, sizeof after), 0);
    EXPECT_EQ(+after.nPPFIndex, 0);
    EXPECT_EQ(Selection(page, TAB_BASICS_PAPER_PROFILE), 0);
    if (chosen) {
      EXPECT_FALSE(ChangedFrom(sheet).empty()) << "the change is reported";
    }
  }
}

// ---- interleaved OHP sheets and uncollated copies (plug-in host) ----

// An OHP medium in the automatic tray with the interleave on: a change
// that leaves uncollated copies asks to turn the interleave off; No keeps
// the old value on the page and in the settings, Yes takes the change and
// turns the interleave off.
TEST_F(BasicsPageTest, uncollated_copies_on_interleaved_ohp_sheets_ask_first) {
  constexpr SHORT kPlain = 1, kOhp = 2;  // the model's media types
  config_->OHP_Interleave = 1;
  config_->OHPPrint = 1;
  config_->MediaTypeDetail = 0;
  struct Case {
    const char* name;
    bool host;
    int control;  // what the user changes
    int answer;
    bool asked;
    bool taken;  // the new value kept
  };
  const Case cases[] = {
      {"copies, No", true, TAB_BASICS_COPIES, IDNO, true, false},
      {"copies, Yes", true, TAB_BASICS_COPIES, IDYES, true, true},
      {"collation cleared, No", true, TAB_BASICS_COLLATE, IDNO, true, false},
      {"collation cleared, Yes", true, TAB_BASICS_COLLATE, IDYES, true, true},
      {"OHP chosen, No", true, TAB_BASICS_MEDIA_TYPE, IDNO, true, false},
      {"OHP chosen, Yes", true, TAB_BASICS_MEDIA_TYPE, IDYES, true, true},
      {"the system's own sheet", false, TAB_BASICS_COPIES, IDNO, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_->LayoutWord = c.host ? 1 : 0;
    S().nDefaultSource = static_cast<SHORT>(Cst_AutoTrayId(config_));
    S().nCopies = c.control == TAB_BASICS_COPIES ? 1 : 3;
    S().bCollate = c.control == TAB_BASICS_COLLATE ? 1 : 0;
    S().nMediaType = c.control == TAB_BASICS_MEDIA_TYPE ? kPlain : kOhp;
    S().bOHP = 1;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    ForgetChanged(sheet);
    QuestionTexts(132, u"Turn the interleave off?");
    sheet_.options().nShowConstraintMsg = 0;  // the rules' own change goes silently
    Plat_PushMessageBoxAnswer(c.answer);
    HWND control = GetDlgItem(page, c.control);
    switch (c.control) {
      case TAB_BASICS_COPIES:
        ASSERT_GE(Plat_UserType(control, u"3"), 1);
        EXPECT_EQ(S().nCopies, c.taken ? 3 : 1);
        EXPECT_EQ(Text(page, TAB_BASICS_COPIES), c.taken ? u"3" : u"1");
        break;
      case TAB_BASICS_COLLATE:
        ASSERT_TRUE(Plat_UserClick(control));
        EXPECT_EQ(S().bCollate, c.taken ? 0 : 1);
        EXPECT_EQ(Ui_ButtonGetCheck(page, c.control), c.taken ? BST_UNCHECKED : BST_CHECKED);
        break;
      case TAB_BASICS_MEDIA_TYPE: {
        const int ohp = IndexOfValue(page, c.control, kOhp);
        ASSERT_GE(ohp, 0);
        ASSERT_TRUE(Plat_UserSelect(control, ohp));
        EXPECT_EQ(S().nMediaType, c.taken ? kOhp : kPlain);
        EXPECT_EQ(Selection(page, c.control), IndexOfValue(page, c.control, S().nMediaType));
        break;
      }
    }
    if (c.asked) {
      EXPECT_EQ(Questions(), std::vector<std::u16string>{u"Change? Turn the interleave off?"});
      EXPECT_EQ(S().bOHP, c.taken ? 0 : 1);
      EXPECT_EQ(ChangedFrom(sheet).empty(), !c.taken);
    } else {
      EXPECT_TRUE(Questions().empty());
    }
    Plat_ClearMessageBoxes();
    DestroyWindow(sheet);
  }
}

// Collation reaches the public DEVMODE in a plug-in host only; the
// system's own sheet writes it when the settings are merged.
TEST_F(BasicsPageTest, collation_reaches_a_plug_in_hosts_public_devmode) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host);
    sheet_->LayoutWord = host ? 1 : 0;
    S().bCollate = 0;
    Public().dmCollate = DMCOLLATE_FALSE;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_BASICS_COLLATE)));
    EXPECT_EQ(S().bCollate, 1);
    EXPECT_EQ(Public().dmCollate, host ? DMCOLLATE_TRUE : DMCOLLATE_FALSE);
    DestroyWindow(sheet);
  }
}

// After a plug-in host applied an Easy Set with uncollated copies, the
// interleave goes off and the sheet hears of it.
TEST_F(BasicsPageTest, an_easy_set_with_uncollated_copies_turns_the_interleave_off) {
  struct Case {
    const char* name;
    bool host;
    WORD copies;
    BYTE collate;
    BYTE ohpAfter;
  };
  const Case cases[] = {
      {"uncollated copies", true, 2, 0, 0},
      {"one copy", true, 1, 0, 1},
      {"collated", true, 3, 1, 1},
      {"the system's own sheet", false, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_->LayoutWord = c.host ? 1 : 0;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    ForgetChanged(sheet);
    S().nCopies = c.copies;
    S().bCollate = c.collate;
    S().bOHP = 1;
    Tab_ClearPendingAuthRefresh(page, sheet_.context());
    EXPECT_EQ(S().bOHP, c.ohpAfter);
    EXPECT_EQ(ChangedFrom(sheet).empty(), c.ohpAfter == 1);
    DestroyWindow(sheet);
  }
}

// ---- manual zoom and the booklet (plug-in host) ----

// Manual zoom cannot go with a booklet: the booklet gives way to one-sided
// printing, after a question when the device shows constraint messages.
TEST_F(BasicsPageTest, manual_zoom_turns_a_plug_in_hosts_booklet_into_one_side) {
  config_->BookletPrint = 1;
  struct Case {
    const char* name;
    bool host;
    BYTE duplex;
    SHORT messages;  // "Display Constraint Message"
    int answer;      // 0: no question
    BYTE duplexAfter;
    BYTE autoAfter;
  };
  const Case cases[] = {
      {"booklet, No", true, 3, 1, IDNO, 3, 1},
      {"booklet, Yes", true, 3, 1, IDYES, 1, 0},
      {"booklet without reduction, Yes", true, 4, 1, IDYES, 1, 0},
      {"booklet, messages off", true, 3, 0, 0, 1, 0},
      {"two-sided", true, 2, 1, 0, 2, 0},
      {"the system's own sheet", false, 3, 1, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_->LayoutWord = c.host ? 1 : 0;
    S().nDuplex = c.duplex;
    S().bScaleAuto = 1;
    S().nScale = 100;
    Public().dmDuplex = 2;
    sheet_.options().nShowConstraintMsg = c.messages;
    HWND page = Open();
    ASSERT_NE(page, nullptr);
    QuestionTexts(72, u"Print one-sided?");
    if (c.answer) Plat_PushMessageBoxAnswer(c.answer);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_BASICS_ZOOM_MANUAL)));
    EXPECT_EQ(Questions(), c.answer ? std::vector<std::u16string>{u"Change? Print one-sided?"}
                                    : std::vector<std::u16string>{});
    EXPECT_EQ(S().nDuplex, c.duplexAfter);
    EXPECT_EQ(Public().dmDuplex, c.duplexAfter == 1 && c.duplex != 1 ? DMDUP_SIMPLEX : 2);
    EXPECT_EQ(S().bScaleAuto, c.autoAfter);
    EXPECT_EQ(Ui_ButtonGetCheck(page, TAB_BASICS_ZOOM_AUTO),
              c.autoAfter ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(Ui_ButtonGetCheck(page, TAB_BASICS_ZOOM_MANUAL),
              c.autoAfter ? BST_UNCHECKED : BST_CHECKED);
    if (c.answer == IDNO) {
      EXPECT_EQ(GetFocus(), GetDlgItem(page, TAB_BASICS_ZOOM_AUTO));
    }
    Plat_ClearMessageBoxes();
    DestroyWindow(sheet);
  }
}

// ---- zoom ----

TEST_F(BasicsPageTest, manual_zoom_outside_the_models_range_starts_at_100) {
  S().bScaleAuto = 1;
  S().nScale = 5;
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  // Automatic: the edit shows the fit and cannot be typed in.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, TAB_BASICS_ZOOM)));
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_BASICS_ZOOM_MANUAL)));
  EXPECT_EQ(S().bScaleAuto, 0);
  EXPECT_EQ(Text(page, TAB_BASICS_ZOOM), u"100");
  EXPECT_EQ(S().nScale, 100);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, TAB_BASICS_ZOOM)));
}

// ---- permission ----

TEST_F(BasicsPageTest, without_permission_the_listed_controls_stay_disabled_after_each_refresh) {
  sheet_->MayChange = 0;
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  const int* ids = Tab_BasicsNoPermissionIds();
  auto check = [&] {
    for (const int* id = ids; *id; ++id) {
      if (HWND control = GetDlgItem(page, *id)) {
        EXPECT_FALSE(IsWindowEnabled(control)) << *id;
      }
    }
  };
  check();
  ASSERT_TRUE(Leave());
  Return();
  check();
  // Outside the list the page keeps its own enable states.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, TAB_BASICS_USER_SETTING)));
}

// ---- help ----

TEST_F(BasicsPageTest, help_opens_the_pages_context_and_a_right_click_its_control_table) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  Ui_SetModuleInstance(folder.module());
  Plat_ClearShellCalls();
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  PLAT_HELPCALL call = {};

  Plat_SetWindowsVersion(6, 1, 7601, 2);
  PSHNOTIFY help = {};
  help.hdr.hwndFrom = sheet;
  help.hdr.code = PSN_HELP;
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
  ASSERT_EQ(Plat_GetHelpCallCount(), 1);
  ASSERT_TRUE(Plat_GetHelpCall(0, &call));
  EXPECT_TRUE(call.html);
  EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(call.data, 1000u);

  // With the old help file a right click hands WinHelp the page's table.
  folder.Write("QUARTEN_.HLP", {'h', 'l', 'p'});
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  ASSERT_TRUE(Plat_UserRightClick(GetDlgItem(page, TAB_BASICS_FEED_DIRECTION)));
  ASSERT_EQ(Plat_GetHelpCallCount(), 2);
  ASSERT_TRUE(Plat_GetHelpCall(1, &call));
  EXPECT_FALSE(call.html);
  EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTEXTMENU));
  std::vector<std::pair<DWORD, DWORD>> pairs;
  for (int i = 0; i < call.pairs; ++i) pairs.emplace_back(call.table[2 * i], call.table[2 * i + 1]);
  struct Pair {
    DWORD control;
    DWORD help;
  };
  for (const Pair p : {Pair{1000, 1040}, Pair{1040, 1050}, Pair{1011, 1090}, Pair{1138, 1110},
                       Pair{3353, 1502}, Pair{3299, 40022}, Pair{1130, 11000}, Pair{1016, ~0u}}) {
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(p.control, p.help)), pairs.end())
        << p.control;
  }
  Plat_SetWindowsVersion(0, 0, 0, 0);
  Plat_ClearShellCalls();
  Ui_SetModuleInstance(nullptr);
}

// ---- pictures ----

TEST_F(BasicsPageTest, output_methods_and_the_setting_pictures_are_drawn) {
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);  // it holds the image library the pictures come from
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  constexpr int kWidth = 120, kHeight = 32;
  // Every output method shows a picture beside its text; values without
  // their own (42) share the plain print's.
  auto method = [&](int32_t value, uint32_t marked) {
    Cfg_TextExtraRow row = {};
    row.Head.Value = value;
    row.Head.IconFlag = marked;
    return PaintPageItem(page, TAB_BASICS_OUTPUT_METHOD, &row, kWidth, kHeight);
  };
  for (int32_t value : {0, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 42})
    EXPECT_GT(InkInColumns(method(value, 0), kWidth, 40), 60) << "method " << value;
  EXPECT_EQ(method(42, 0), method(0, 0));
  EXPECT_NE(method(3, 0), method(0, 0));
  EXPECT_NE(method(3, 1), method(3, 0)) << "a marked method is crossed out";
  // The pictures beside orientation, collate and divide follow the
  // settings; the output paper's is always there.
  struct Case {
    int control;
    BYTE OEMDEV::*field;  // null: the picture follows nothing
    BYTE on, off;
  };
  const Case cases[] = {{TAB_BASICS_ORIENTATION_PICTURE, &OEMDEV::nOrientation, 1, 2},
                        {TAB_BASICS_COLLATE_PICTURE, &OEMDEV::bCollate, 1, 0},
                        {TAB_BASICS_DIVIDE_PICTURE, &OEMDEV::bJobOffset, 1, 0},
                        {TAB_BASICS_OUT_PAPER_PICTURE, nullptr, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    auto picture = [&](BYTE value) {
      if (c.field) S().*c.field = value;
      return PaintPageItem(page, c.control, nullptr, 24, 24, ODT_STATIC);
    };
    const auto on = picture(c.on), off = picture(c.off);
    EXPECT_GT(InkInColumns(on, 24, 24), 40);
    EXPECT_GT(InkInColumns(off, 24, 24), 40);
    if (c.field) {
      EXPECT_NE(on, off);
    }
  }
  DestroyWindow(sheet);
  FreeLibrary(ui);
}

// ---- the user-size clamp ----

TEST(BasicsUserSize, the_inch_pair_is_clamped_to_the_models_range_in_its_unit) {
  Cfg_DeviceConfig config = {};
  config.UserPaperWidthMin = config.UserPaperMinWidth = 900;
  config.UserPaperWidthMax = config.UserPaperMaxWidth = 3300;
  config.UserPaperLengthMin = config.UserPaperMinLength = 1400;
  config.UserPaperLengthMax = config.UserPaperMaxLength = 4870;
  struct Case {
    int32_t mfp;
    OemDev_Size16 mm;
    OemDev_Size32 in;
    OemDev_Size32 expected;
  };
  const Case cases[] = {
      // Thousandths of an inch: below the minimum width, the minimum
      // rounded up (900 -> 3544); a length that converts back is kept.
      {1, {800, 2970}, {3150, 11693}, {3544, 11693}},
      // A stale inch value follows the millimetres, rounded.
      {1, {2100, 2970}, {1, 11693}, {8268, 11693}},
      // Above the maximum: rounded down (4870 -> 19173).
      {1, {2100, 5000}, {8268, 19685}, {8268, 19173}},
      // Hundredths of an inch, always recomputed from the millimetres.
      {0, {2100, 2970}, {1, 1}, {827, 1169}},
      {0, {800, 5000}, {315, 1969}, {355, 1917}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mfp << " " << c.mm.cx << "x" << c.mm.cy);
    config.FigureTypeMFP = c.mfp;
    OemDev_Size32 inches = c.in;
    Tab_BasicsClampUserSize(&config, c.mm, &inches);
    EXPECT_EQ(inches.cx, c.expected.cx);
    EXPECT_EQ(inches.cy, c.expected.cy);
  }
}

}  // namespace basics_page_test
}  // namespace pages_test
