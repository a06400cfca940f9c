// The chain every page procedure runs, and the parts of the own switch that
// all pages share, on fixture pages in a real property sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_user_control.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/pages/page_chain.h"

namespace pages_test {
namespace page_chain_test {

// ---- the chain of each page kind ----

std::string Steps(const Tab_ChainStep* chain) {
  // The names are looked up by the numeric value of a step, so their order must follow the
  // enumeration of Tab_ChainStep. A step added there needs its name here at the same position, or
  // the index runs past the table.
  static const char* const kNames[] = {"",      "pre",  "tips",   "bar",  "pane",
                                       "lists", "hook", "common", "first"};
  std::string out;
  for (; *chain != TAB_STEP_END; ++chain) {
    // The blank goes in front of a name once something is written, so the text has no trailing
    // blank and compares directly with the table below. A chain that starts with its end mark
    // gives an empty text.
    if (!out.empty()) out += ' ';
    out += kNames[*chain];
  }
  return out;
}

// Each row pins one page kind: the chain as text, and the ids that page, hook and group go by. The
// order of the steps counts as much as their presence: Basics, Other and My Tab handle the pane
// before the lists, while the kinds from Layout to Initialize handle the lists first. My Tab is
// the one row whose page id and hook id differ, 800 against 100.
TEST(PageChain, each_page_kind_runs_its_handlers_in_order) {
  struct Case {
    Tab_PageKind kind;
    int pageId;
    int hookId;
    int groupId;
    const char* steps;
  };
  const Case cases[] = {
      {TAB_KIND_BASICS, 100, 100, 200, "pre tips bar pane lists hook common first"},
      {TAB_KIND_OTHER, 187, 187, 206, "pre tips bar pane lists hook common first"},
      {TAB_KIND_MYTAB, 800, 100, 0, "pre tips bar pane lists hook common first"},
      {TAB_KIND_LAYOUT, 101, 101, 201, "pre tips bar lists pane hook common first"},
      {TAB_KIND_FINISH, 110, 110, 202, "pre tips bar lists pane hook common first"},
      {TAB_KIND_OVERLAY, 104, 104, 204, "pre tips bar lists pane hook common first"},
      {TAB_KIND_QUALITY, 196, 196, 205, "pre tips bar lists pane hook common first"},
      {TAB_KIND_COVER_PAGE, 2288, 2288, 203, "pre tips bar lists pane hook common"},
      {TAB_KIND_INITIALIZE, 161, 161, 161, "pre tips bar lists pane hook first"},
      {TAB_KIND_VERSION, 106, 106, 0, "tips hook first"},
      {TAB_KIND_CONFIGURE, 156, 156, 0, "pre hook common"},
      {TAB_KIND_SETTINGS, 157, 157, 0, "pre hook"},
  };
  for (const Case& c : cases) {
    // The rows share the same expectations, so the page id in the trace is what tells a failing
    // row from the others.
    SCOPED_TRACE(c.pageId);
    EXPECT_EQ(Steps(Tab_GetPageChain(c.kind)), c.steps);
    EXPECT_EQ(Tab_PageIdOf(c.kind), c.pageId);
    EXPECT_EQ(Tab_HookIdOf(c.kind), c.hookId);
    EXPECT_EQ(Tab_GroupIdOf(c.kind), c.groupId);
  }
}

// The results that refuse a change are exactly 100 and 101.
TEST(PageChain, only_100_and_101_refuse_a_change) {
  // 99 and 102 stand right beside the refusing pair and catch a range that is one too wide. The
  // negative and the largest value catch a test that merely compares with a lower or an upper
  // bound.
  for (int32_t result : {-1, 0, 99, 102, 103, 104, 199, 0x7FFFFFFF})
    EXPECT_FALSE(Tab_IsRefusal(result)) << result;
  EXPECT_TRUE(Tab_IsRefusal(100));
  EXPECT_TRUE(Tab_IsRefusal(101));
}

// ---- the model hook ----

TEST_F(PageTest, the_model_hook_sees_every_message_first_and_ends_those_it_takes) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  EXPECT_EQ(HookDialogId(WM_INITDIALOG), TAB_PAGE_BASICS);

  const WPARAM portrait = MAKEWPARAM(kPortrait, BN_CLICKED);
  // From here the library answers WM_COMMAND with 7. The page procedure must return that 7
  // unchanged, and BasicsCommand, which logs each command it gets, must not run.
  HookTakes(WM_COMMAND, 7);
  EXPECT_EQ(FixtureBasicsProc(page, WM_COMMAND, portrait, 0), 7);
  EXPECT_TRUE(Log().commands.empty());

  // Message 0 takes the place of WM_COMMAND, so the same click now passes the hook and reaches the
  // page's own handler.
  HookTakes(0, 0);
  FixtureBasicsProc(page, WM_COMMAND, portrait, 0);
  // The log writes control id and notification code: kPortrait is 1020 and BN_CLICKED is 0, hence
  // 1020/0.
  EXPECT_EQ(Log().commands, std::vector<std::string>{"1020/0"});

  // Without the model's library the hook is skipped.
  Cfg_UnbindDeviceLib();
  FixtureBasicsProc(page, WM_COMMAND, portrait, 0);
  // The log still holds the entry from the click before, so a second entry shows that the command
  // arrived without the library.
  EXPECT_EQ(Log().commands.size(), 2u);
}

TEST_F(PageTest, my_tab_presents_itself_as_basics_to_the_hook) {
  // FixtureMyTabProc runs the chain for its own page before it creates the child, so hook call 0
  // belongs to the page and call 1 to the Basics procedure in the child.
  HWND sheet = OpenSheet(sheet_, {{800, FixtureMyTabProc}});
  ASSERT_NE(sheet, nullptr);
  // The My Tab page and the Basics procedure in its child both say 100.
  EXPECT_EQ(HookDialogId(WM_INITDIALOG, 0), TAB_PAGE_BASICS);
  EXPECT_EQ(HookDialogId(WM_INITDIALOG, 1), TAB_PAGE_BASICS);
}

// ---- the logo ----

TEST_F(PageTest, the_page_paints_its_logo_through_the_model_library) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  // Opening the sheet pumps messages and may already have painted the logo, so the test counts
  // from here and not from zero.
  const int before = LogoCount();
  EXPECT_EQ(FixtureBasicsProc(page, WM_PAINT, 0, 0), 1);
  ASSERT_EQ(LogoCount(), before + 1);
  RECT painted = {}, client = {};
  EXPECT_EQ(LastLogo(&painted), 1);
  GetClientRect(page, &client);
  // The painter must be handed the whole client area of the page.
  EXPECT_TRUE(EqualRect(&painted, &client));

  Cfg_UnbindDeviceLib();
  // Without the library nothing can paint the logo, yet the page still answers WM_PAINT as
  // handled.
  EXPECT_EQ(FixtureBasicsProc(page, WM_PAINT, 0, 0), 1);
}

// ---- set-up, permission and model ----

TEST_F(PageTest, set_up_keeps_the_context_and_makes_the_page_tooltip_window) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  EXPECT_EQ(Log().initCount, 1);
  const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
  ASSERT_NE(context, nullptr);
  // The context kept in the page's DWLP_USER must lead back to the session that OpenSheet put into
  // the page record.
  EXPECT_EQ(Ui_GetSession(context), sheet_.get());
  HWND tool = Tab_GetPageToolWnd(context, TAB_KIND_BASICS);
  ASSERT_NE(tool, nullptr);
  // The owner is the sheet and not the page, because a top-level window is owned by a top-level
  // window.
  EXPECT_EQ(GetWindow(tool, GW_OWNER), sheet);
  // No owner-drawn list of its own: WM_MEASUREITEM is not taken.
  MEASUREITEMSTRUCT measure = {};
  // The item is a button with the id of a real control, which is not a list the page would
  // measure, so the answer has to be 0.
  measure.CtlType = ODT_BUTTON;
  measure.CtlID = kPortrait;
  EXPECT_EQ(FixtureBasicsProc(page, WM_MEASUREITEM, kPortrait, reinterpret_cast<LPARAM>(&measure)),
            0);
}

// The shown page installs its list tips; a sheet closed without leaving the
// page (Cancel) gives the table back as the page goes.
TEST_F(PageTest, a_sheet_closed_on_its_page_frees_the_list_tip_table) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet_.state().pListTipSubclasses, nullptr);
  DestroyWindow(sheet);
  // The session outlives the window, so its state can still be read after the sheet is destroyed.
  EXPECT_EQ(sheet_.state().pListTipSubclasses, nullptr);
}

TEST_F(PageTest, without_permission_the_listed_controls_stay_disabled) {
  // The permission is taken away before the sheet opens, so that the set-up of the pages already
  // finds it missing.
  sheet_->MayChange = 0;
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}, {201, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  // These four ids are the kNoPermission list of the fixture page. Copies is not on it and serves
  // as the counter-check that the page as a whole is not disabled.
  for (int id : {kPortrait, kLandscape, kFullBleed, kCollate})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kCopies)));
  // The page enables what it likes on refresh; the list wins again.
  EnableWindow(GetDlgItem(page, kPortrait), TRUE);
  // Going to the second page and back activates the first one again, which runs its refresh.
  // BasicsRefresh itself sets check marks and no enable states, so the disabled button can come
  // only from the list.
  ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kPortrait)));

  // With permission nothing is disabled.
  HWND second = OpenSheet(NewSession(), {{200, FixtureBasicsProc}});
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(CurrentPage(second), kPortrait)));
}

TEST_F(PageTest, controls_the_model_lacks_are_hidden_and_disabled) {
  config_->JobOffset = 0;
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  // A null handle would also count as neither visible nor enabled, so the control has to be shown
  // to exist before the two checks mean anything.
  HWND offset = GetDlgItem(CurrentPage(sheet), kJobOffset);
  ASSERT_NE(offset, nullptr);
  EXPECT_FALSE(IsWindowVisible(offset));
  EXPECT_FALSE(IsWindowEnabled(offset));

  // The first sheet was set up while the model lacked the option, so a new sheet in a new session
  // shows the effect of the changed model.
  config_->JobOffset = 1;
  HWND second = OpenSheet(NewSession(), {{200, FixtureBasicsProc}});
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(CurrentPage(second), kJobOffset)));
}

// ---- leaving ----

TEST_F(PageTest, a_failed_store_keeps_the_page_with_the_focus_on_its_control) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}, {201, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  // BasicsValidate returns this value when the page is left: a control id stands for a failed
  // store on that control, 0 for success.
  Log().validate = kCopies;
  EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(CurrentPage(sheet), page);
  EXPECT_EQ(GetFocus(), GetDlgItem(page, kCopies));
  // The mark must be down again after a refused leave, not just after a successful one.
  EXPECT_EQ(Ui_GetPageState(sheet_.context())->bPageValidating, 0u);

  Log().validate = 0;
  EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_NE(CurrentPage(sheet), page);
}

// ---- one sheet's values are not another's ----

INT_PTR CALLBACK FixtureConfigureProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the kind is set and the rest stays zero, so this page has no handlers of its own. The
  // description is static because the procedure uses the same one for each message.
  static const Tab_PageDesc kDesc = [] {
    Tab_PageDesc desc = {};
    desc.Kind = TAB_KIND_CONFIGURE;
    return desc;
  }();
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}

const void* ContextOfPage(HWND page) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
}

TEST_F(PageTest, sheets_open_at_once_keep_their_own_page_values) {
  HWND first = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(first, nullptr);
  HWND firstPage = CurrentPage(first);
  const void* firstContext = ContextOfPage(firstPage);
  // Kept from before the other sheets open, to compare with what the first context answers
  // afterwards.
  HWND firstTool = Tab_GetPageToolWnd(firstContext, TAB_KIND_BASICS);

  HWND second = OpenSheet(NewSession(), {{200, FixtureBasicsProc}});
  ASSERT_NE(second, nullptr);
  HWND secondPage = CurrentPage(second);
  HWND third = OpenSheet(NewSession(nullptr, UDC_MODE_PRINTER), {{207, FixtureConfigureProc}});
  ASSERT_NE(third, nullptr);
  HWND thirdPage = CurrentPage(third);

  // The later pages leave the first sheet's tooltip window alone: each page
  // checks with its own.
  EXPECT_EQ(Tab_GetPageToolWnd(firstContext, TAB_KIND_BASICS), firstTool);
  EXPECT_EQ(GetWindow(firstTool, GW_OWNER), first);
  EXPECT_EQ(GetWindow(Tab_GetPageToolWnd(ContextOfPage(secondPage), TAB_KIND_BASICS), GW_OWNER),
            second);
  EXPECT_EQ(GetWindow(Tab_GetPageToolWnd(ContextOfPage(thirdPage), TAB_KIND_CONFIGURE), GW_OWNER),
            third);
  // The third sheet does have a Configure tooltip window, but the first context must not see it.
  EXPECT_EQ(Tab_GetPageToolWnd(firstContext, TAB_KIND_CONFIGURE), nullptr);

  // A refresh in one sheet is not one in the other.
  Tab_PageValuesOf(ContextOfPage(secondPage), TAB_KIND_BASICS)->bRefreshing = 1;
  EXPECT_FALSE(Tab_IsPageRefreshing(firstContext, TAB_KIND_BASICS));
  // The mark was raised by hand with no refresh running, so it is lowered by hand before the
  // sheets are torn down.
  Tab_PageValuesOf(ContextOfPage(secondPage), TAB_KIND_BASICS)->bRefreshing = 0;
}

// ---- the Enter-key guard ----

TEST_F(PageTest, the_enter_key_that_closed_a_popup_selects_only_once) {
  // No sheet is opened here: the guard needs just the context of a session and the state of the
  // key.
  const void* context = sheet_.context();
  EXPECT_FALSE(Tab_EnterGuardSkips(context, TAB_KIND_BASICS));  // Enter is up
  // The key stays down for the rest of the test; TearDown clears the key states.
  Plat_SetKeyState(VK_RETURN, TRUE);
  EXPECT_FALSE(Tab_EnterGuardSkips(context, TAB_KIND_BASICS));  // opens the popup
  // The guard skips a single time. The first call with Enter down lets the key through, this one
  // skips, and the next lets it through again although the key was never released.
  EXPECT_TRUE(Tab_EnterGuardSkips(context, TAB_KIND_BASICS));   // the same Enter again
  EXPECT_FALSE(Tab_EnterGuardSkips(context, TAB_KIND_BASICS));
  quarten_test::SheetSession other;
  // Enter is still down, but what the first session went through must not make another session
  // skip.
  EXPECT_FALSE(Tab_EnterGuardSkips(other.context(), TAB_KIND_BASICS));
}

}  // namespace page_chain_test
}  // namespace pages_test
