// The popup pattern, on a popup of the test's own described by a table and
// opened over a page of a real property sheet, with the real constraint
// check over rules built as data: the order in which a message reaches the
// model hook, the drop-down hook and the popup; a change kept, refused or
// answered No to; Cancel putting back every byte of the private settings;
// the controls a user who may not change settings cannot use; Help and the
// clipped-text list; Default.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/oemdev.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/common/strings/module_folder.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace pages_test {
namespace popup_pattern_test {

constexpr int kTemplate = 9001;
constexpr int kHook = 9002;
constexpr int kHelpContext = 4711;
constexpr int kList = 1300;  // a drop-down list outside the table

// Orientation as two radio buttons of one field.
void SelectOrientation(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const bool landscape = s && s->nOrientation == 2;
  CheckDlgButton(popup, kPortrait, landscape ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(popup, kLandscape, landscape ? BST_CHECKED : BST_UNCHECKED);
}
int ReadOrientation(HWND popup, const void* context) {
  if (OEMDEV* s = Ui_GetPrivateDevMode(context))
    s->nOrientation = IsDlgButtonChecked(popup, kLandscape) == BST_CHECKED ? 2 : 1;
  return 1;
}

const Pop_Control kControls[] = {{kPortrait, BN_CLICKED, POP_FIELD(nOrientation), POP_CUSTOM,
                                  nullptr, SelectOrientation, ReadOrientation},
                                 {kLandscape, BN_CLICKED, POP_FIELD(nOrientation), POP_CUSTOM,
                                  nullptr, SelectOrientation, ReadOrientation},
                                 {kFullBleed, BN_CLICKED, POP_FIELD(nFullBleed), POP_CHECK_BOX},
                                 {kCollate, BN_CLICKED, POP_FIELD(bCollate), POP_CHECK_BOX},
                                 {}};

// Help pairs, then the disable list; Default has help but is not listed.
const int32_t kHelpTable[] = {kPortrait, 100, kLandscape, 100, kFullBleed, 200, kCollate, -1,
                              POP_ID_DEFAULT, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              kPortrait, kLandscape, kFullBleed, 0};

const Pop_ClipItem kClipItems[] = {{kPortrait, UI_CLIP_BUTTON, nullptr},
                                   {kCollate, UI_CLIP_CHECK_BOX, nullptr},
                                   {kList, UI_CLIP_COMBO_ITEMS, u"Test List"},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// What the popup's own handler saw.
std::vector<UINT>& OwnMessages() {
  static std::vector<UINT> seen;
  return seen;
}
INT_PTR Own(HWND, UINT message, WPARAM, LPARAM, BOOL*) {
  OwnMessages().push_back(message);
  return 0;
}

// The constraint items know the popup by its window id: this one is
// checked with the items of the Basics page, whose controls it borrows.
void Prepare(HWND popup, const void*) {
  SetWindowLongPtrW(popup, GWLP_ID, 200);
}

Pop_PopupDesc MakeDesc(uint32_t flags) {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HookId = kHook;
  d.HelpTable = kHelpTable;
  d.HelpContext = kHelpContext;
  d.ClipBanner = u"Test Popup";
  d.ClipItems = kClipItems;
  d.Controls = kControls;
  d.Flags = flags;
  d.Own = Own;
  d.Prepare = Prepare;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc(0);
const Pop_PopupDesc kDescNoCommonHook = MakeDesc(POP_NO_COMMON_HOOK);

INT_PTR CALLBACK TestPopupProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return Pop_RunPopup(kDesc, w, m, wp, lp);
}
INT_PTR CALLBACK TestPopupNoHookProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return Pop_RunPopup(kDescNoCommonHook, w, m, wp, lp);
}

std::string DebugOutput() {
  const DWORD n = Plat_GetDebugOutput(nullptr, 0);
  std::string text(n + 1, '\0');
  Plat_GetDebugOutput(text.data(), n + 1);
  text.resize(n);
  return text;
}

class PopupPatternTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    OwnMessages().clear();
    const DWORD radio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    const DWORD box = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    builder_.Font(8, u"MS Shell Dlg")
        .Item(0x0080, u"Portrait", kPortrait, radio | WS_GROUP, 7, 7, 80, 10)
        .Item(0x0080, u"Landscape", kLandscape, radio, 7, 20, 80, 10)
        .Item(0x0080, u"Full Bleed", kFullBleed, box, 7, 33, 80, 10)
        .Item(0x0080, u"Collate", kCollate, box, 7, 46, 80, 10)
        .Item(0x0085, u"", kList, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 100, 7, 80, 60)
        .Item(0x0080, u"Default", POP_ID_DEFAULT, button, 7, 70, 50, 14)
        .Item(0x0080, u"OK", IDOK, button | BS_DEFPUSHBUTTON, 74, 70, 50, 14)
        .Item(0x0080, u"Cancel", IDCANCEL, button, 130, 70, 50, 14)
        .Item(0x0080, u"Help", POP_ID_HELP, button, 186, 70, 50, 14);
    Settings().nOrientation = 1;
    Settings().nFullBleed = 0;
    Settings().bJobOffset = 0;
    Settings().bCollate = 0;
  }

  // Opens the popup over the Basics page; act runs inside it.
  INT_PTR Run(std::function<void(HWND)> act, DLGPROC proc = TestPopupProc) {
    return RunModal(
        [&] {
          return DialogBoxIndirectParamW(nullptr, builder_.Template(), page, proc,
                                         reinterpret_cast<LPARAM>(sheet_.context()));
        },
        std::move(act));
  }
  bool Checked(HWND popup, int id) const { return IsDlgButtonChecked(popup, id) == BST_CHECKED; }
  // The dialog id of the last hook call with message.
  int LastHookDialogId(UINT message) const {
    int last = -1;
    for (int n = 0, id; (id = HookDialogId(message, n)) != -1; ++n) last = id;
    return last;
  }

  wm_test::DialogBuilder builder_{false, WS_POPUP | WS_CAPTION | DS_MODALFRAME, u"Test Popup", 240,
                                  90};
};

TEST_F(PopupPatternTest, the_model_hook_comes_first_and_a_message_it_takes_goes_no_further) {
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  HookTakes(WM_COMMAND, 0);
  const INT_PTR result = Run([&](HWND popup) {
    // The hook is asked with the hook id, not the template id.
    EXPECT_EQ(LastHookDialogId(WM_INITDIALOG), kHook);
    // The drop-down hook ran before the popup's own handler.
    EXPECT_NE(SendDlgItemMessageW(popup, kList, CB_GETEXTENDEDUI, 0, 0), 0);
    CheckDlgButton(popup, kCollate, BST_CHECKED);
    const WPARAM clicked = MAKEWPARAM(kCollate, BN_CLICKED);
    SendMessageW(popup, WM_COMMAND, clicked, 0);
    EXPECT_EQ(Settings().bCollate, 0);  // the hook took it
    EXPECT_EQ(std::count(OwnMessages().begin(), OwnMessages().end(), WM_COMMAND), 0);
    HookTakes(0, 0);
    SendMessageW(popup, WM_COMMAND, clicked, 0);
    EXPECT_EQ(Settings().bCollate, 1);
    EXPECT_EQ(std::count(OwnMessages().begin(), OwnMessages().end(), WM_COMMAND), 1);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Settings().bCollate, 1);
  EXPECT_EQ(std::count(OwnMessages().begin(), OwnMessages().end(), WM_INITDIALOG), 1);
}

TEST_F(PopupPatternTest, a_popup_without_the_drop_down_hook_leaves_its_lists_alone) {
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  Run(
      [&](HWND popup) {
        EXPECT_EQ(SendDlgItemMessageW(popup, kList, CB_GETEXTENDEDUI, 0, 0), 0);
        Plat_UserClick(GetDlgItem(popup, IDCANCEL));
      },
      TestPopupNoHookProc);
}

TEST_F(PopupPatternTest, each_change_is_checked_and_a_refused_one_taken_back) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset(), LandscapeForbidsFullBleed()}), 1);
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  struct Case {
    const char* what;
    int control;
    int answer;  // to the question, 0: none asked
    int boxes;   // message boxes shown
    int orientation, fullBleed, jobOffset, collate;
    int checked;  // the control's check state afterwards
  } cases[] = {
      {"answered No: the old value back (100)", kLandscape, IDNO, 1, 1, 0, 0, 0, 0},
      {"answered Yes: kept with what follows (199)", kLandscape, IDYES, 1, 2, 0, 1, 0, 1},
      {"forbidden: refused and taken back (101)", kFullBleed, 0, 1, 2, 0, 1, 0, 0},
      {"no rule: kept (0)", kCollate, 0, 0, 2, 0, 1, 1, 1},
  };
  Run([&](HWND popup) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Plat_ClearMessageBoxes();
      if (c.answer) Plat_PushMessageBoxAnswer(c.answer);
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, c.control)));
      EXPECT_EQ(Plat_GetMessageBoxCount(), c.boxes);
      EXPECT_EQ(Settings().nOrientation, c.orientation);
      EXPECT_EQ(Settings().nFullBleed, c.fullBleed);
      EXPECT_EQ(Settings().bJobOffset, c.jobOffset);
      EXPECT_EQ(Settings().bCollate, c.collate);
      EXPECT_EQ(Checked(popup, c.control), c.checked != 0);
    }
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
  // OK keeps what the popup stored and what the check wrote.
  EXPECT_EQ(Settings().nOrientation, 2);
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_EQ(Settings().bCollate, 1);
}

TEST_F(PopupPatternTest, cancel_puts_back_every_byte_of_the_private_settings) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  OEMDEV before = {};
  const INT_PTR result = Run([&](HWND popup) {
    before = Settings();  // as the popup found it
    Plat_PushMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kLandscape)));
    ASSERT_EQ(Settings().bJobOffset, 1);  // written by the check
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kCollate)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kFullBleed)));
    // Anything else that moved while the popup was open.
    Settings().nCopies = 7;
    std::memset(Settings().szDocName, 'x', 8);
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(std::memcmp(&Settings(), &before, sizeof(OEMDEV)), 0);
  EXPECT_EQ(Settings().nOrientation, 1);
}

TEST_F(PopupPatternTest, a_user_who_may_not_change_settings_keeps_only_ok_cancel_help_and_default) {
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  for (const bool mayChange : {false, true}) {
    sheet_->MayChange = mayChange ? 1 : 0;
    Run([&](HWND popup) {
      for (int id : {kPortrait, kLandscape, kFullBleed})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(popup, id)) != FALSE, mayChange) << id;
      // Not listed: usable either way.
      for (int id : {kCollate, IDOK, IDCANCEL, POP_ID_HELP, POP_ID_DEFAULT})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(popup, id))) << id;
      Plat_UserClick(GetDlgItem(popup, IDCANCEL));
    });
  }
}

TEST_F(PopupPatternTest, help_shows_the_topic_or_with_the_clip_test_on_lists_the_texts) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  Ui_SetModuleInstance(folder.module());
  Plat_SetWindowsVersion(6, 1, 7601, 2);
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  DWORD every = 1;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(UI_CLIPTEST_VALUE), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&every), sizeof every),
            static_cast<DWORD>(ERROR_SUCCESS));
  sheet_->hPrinter = printer;
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  Run([&](HWND popup) {
    SendDlgItemMessageW(popup, kList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"First"));
    // All three left keys held: the list, no help.
    for (int key : {VK_LSHIFT, VK_LCONTROL, VK_LMENU}) Plat_SetKeyState(key, TRUE);
    Plat_ClearShellCalls();
    Plat_ClearDebugOutput();
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_ID_HELP)));
    EXPECT_EQ(Plat_GetHelpCallCount(), 0);
    const std::string out = DebugOutput();
    EXPECT_EQ(out.rfind("********** Test Popup Start  ********************\n", 0), 0u) << out;
    EXPECT_NE(out.find("\"Collate\""), std::string::npos) << out;
    EXPECT_NE(out.find("First"), std::string::npos) << out;
    EXPECT_NE(out.find("********** Test Popup Finish ********************\n"), std::string::npos);
    // One key released: the popup's topic.
    Plat_SetKeyState(VK_LMENU, FALSE);
    Plat_ClearDebugOutput();
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_ID_HELP)));
    EXPECT_TRUE(DebugOutput().empty());
    ASSERT_EQ(Plat_GetHelpCallCount(), 1);
    PLAT_HELPCALL call = {};
    ASSERT_TRUE(Plat_GetHelpCall(0, &call));
    EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
    EXPECT_EQ(call.data, static_cast<ULONG_PTR>(kHelpContext));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  Plat_ClearKeyStates();
  sheet_->hPrinter = nullptr;
  ClosePrinter(printer);
  Ui_SetModuleInstance(nullptr);
}

TEST_F(PopupPatternTest, default_takes_the_popups_fields_from_the_default_settings) {
  ASSERT_NE(OpenPages(sheet_, {{200, FixtureBasicsProc}}), nullptr);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(sheet_.context());
  ASSERT_NE(defaults, nullptr);
  Run([&](HWND popup) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kCollate)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, kLandscape)));
    Settings().nCopies = 9;  // not the popup's: stays
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_ID_DEFAULT)));
    EXPECT_EQ(Settings().nOrientation, defaults->nOrientation);
    EXPECT_EQ(Settings().bCollate, defaults->bCollate);
    EXPECT_EQ(Settings().nCopies, 9);
    EXPECT_EQ(Checked(popup, kCollate), defaults->bCollate != 0);
    EXPECT_EQ(Checked(popup, kLandscape), defaults->nOrientation == 2);
    Plat_UserClick(GetDlgItem(popup, IDOK));
  });
}

TEST(PopupPatternTables, the_disable_list_lies_behind_the_help_tables_end) {
  const int32_t* list = Pop_DisableList(kHelpTable);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], kPortrait);
  EXPECT_EQ(list[2], kFullBleed);
  EXPECT_EQ(list[3], 0);
  EXPECT_EQ(Pop_DisableList(nullptr), nullptr);
  EXPECT_EQ(Pop_HookId(kDesc), kHook);
  Pop_PopupDesc same = kDesc;
  same.HookId = 0;
  EXPECT_EQ(Pop_HookId(same), kTemplate);
}

}  // namespace popup_pattern_test
}  // namespace pages_test
