// What a change of a setting does, driven as the user clicks and types on
// the fixture Basics page in a real property sheet, with the real
// constraint check over rules built as data: refused changes come back,
// kept ones reach the sheet once, the preview keeps the old state while a
// question is up, and a page hosted in My Tab tells the My Tab page.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/mytab_record.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/pages/page_chain.h"

namespace pages_test {
namespace change_protocol_test {

bool Checked(HWND page, int id) {
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

class ChangeTest : public PageTest {
 protected:
  // Opens the sheet and applies what the first refresh normalised, so that
  // Apply starts disabled and nothing is noted yet.
  HWND Open(std::vector<PageDef> pages = {{200, FixtureBasicsProc}}) {
    sheet = OpenSheet(sheet_, pages);
    if (!sheet) return nullptr;
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    ForgetChanged(sheet);
    page = CurrentPage(sheet);
    return ApplyEnabled(sheet) ? nullptr : page;
  }
  OEMDEV& Settings() { return sheet_.settings(); }

  HWND sheet = nullptr;
  HWND page = nullptr;
};

// ---- refused and kept changes ----

TEST_F(ChangeTest, no_to_the_question_puts_the_old_value_back_and_the_sheet_hears_nothing) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  ASSERT_NE(Open(), nullptr);
  const int updates = Log().updates;
  Plat_PushMessageBoxAnswer(IDNO);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, kLandscape)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nOrientation, 1);
  EXPECT_TRUE(Checked(page, kPortrait));
  EXPECT_FALSE(Checked(page, kLandscape));
  EXPECT_EQ(Settings().bJobOffset, 0);
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(ApplyEnabled(sheet));
  // The page brings its controls up to date all the same.
  EXPECT_EQ(Log().updates, updates + 1);
}

TEST_F(ChangeTest, a_forbidden_choice_is_refused_and_put_back) {
  ASSERT_EQ(LoadRules({LandscapeForbidsFullBleed()}), 1);
  Settings().nOrientation = 2;
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, kFullBleed)));
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  Plat_GetMessageBox(0, &box);
  EXPECT_EQ(std::u16string(box.caption), u"Constraint");
  EXPECT_EQ(Settings().nFullBleed, 0);
  EXPECT_FALSE(Checked(page, kFullBleed));
  EXPECT_TRUE(ChangedFrom(sheet).empty());
  EXPECT_FALSE(ApplyEnabled(sheet));
}

TEST_F(ChangeTest, a_kept_change_reaches_the_sheet_once_with_its_page) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  Settings().bNup = 1;
  Settings().nNup = 1;
  Settings().nPageLayout = 1;  // an order of a portrait page, which landscape turns
  ASSERT_NE(Open(), nullptr);
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, kLandscape)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Settings().nOrientation, 2);
  EXPECT_EQ(Settings().bJobOffset, 1);
  EXPECT_TRUE(Checked(page, kJobOffset));
  EXPECT_EQ(Settings().nPageLayout, 3);  // normalised with the change
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{page});
  EXPECT_TRUE(ApplyEnabled(sheet));
}

TEST_F(ChangeTest, a_click_that_changes_nothing_tells_no_one) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, kPortrait)));
  EXPECT_EQ(Settings().nOrientation, 1);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
  EXPECT_TRUE(ChangedFrom(sheet).empty());
}

TEST_F(ChangeTest, a_typed_number_is_stored_and_reaches_the_sheet) {
  ASSERT_EQ(LoadRules({}), 1);
  ASSERT_NE(Open(), nullptr);
  Settings().nCopies = 1;
  SetDlgItemTextW(page, kCopies, u"");
  ForgetChanged(sheet);
  ASSERT_GT(Plat_UserType(GetDlgItem(page, kCopies), u"3"), 0);
  EXPECT_EQ(Settings().nCopies, 3);
  EXPECT_FALSE(ChangedFrom(sheet).empty());
  EXPECT_EQ(ChangedFrom(sheet).back(), page);
}

// ---- the preview while the question is up ----

struct PreviewSeen {
  const Ui_PageState* state = nullptr;
  const OEMDEV* settings = nullptr;
  int drawn = -1;
  int stored = -1;
};
void LookAtPreview(const PLAT_MESSAGEBOX*, void* context) {
  auto* seen = static_cast<PreviewSeen*>(context);
  OEMDEV view;
  std::memcpy(&view, seen->settings, sizeof view);
  Prv_ApplyPaperPins(seen->state, &view);
  seen->drawn = view.nOrientation;
  seen->stored = seen->settings->nOrientation;
}

TEST_F(ChangeTest, the_preview_keeps_the_old_orientation_while_the_question_is_up) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  ASSERT_NE(Open(), nullptr);
  PreviewSeen seen;
  seen.state = &sheet_.state();
  seen.settings = &Settings();
  Plat_SetMessageBoxHook(LookAtPreview, &seen);
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, kLandscape)));
  Plat_SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(seen.stored, 2);
  EXPECT_EQ(seen.drawn, 1);
  // After OK the pin is gone and the preview draws the new one.
  OEMDEV view;
  std::memcpy(&view, &Settings(), sizeof view);
  Prv_ApplyPaperPins(&sheet_.state(), &view);
  EXPECT_EQ(view.nOrientation, 2);
  for (const Ui_PaperPin& pin : sheet_.state().PaperPins) EXPECT_EQ(pin.Set, 0);
}

TEST(PreviewFreeze, only_drawn_fields_inside_the_change_are_pinned) {
  quarten_test::SheetSession session;
  OEMDEV& o = session.settings();
  o.nPaperSize = 9;
  const SHORT old = 5;
  const uint32_t pins = Tab_FreezePreview(session.context(), &o.nPaperSize, sizeof old, &old);
  EXPECT_EQ(pins, 1u << 1);
  OEMDEV view = o;
  Prv_ApplyPaperPins(&session.state(), &view);
  EXPECT_EQ(view.nPaperSize, 5);
  // A field the picture does not draw, and a field outside the settings.
  EXPECT_EQ(Tab_FreezePreview(session.context(), &o.nCopies, sizeof o.nCopies, &old), 0u);
  EXPECT_EQ(Tab_FreezePreview(session.context(), &old, sizeof old, &old), 0u);
  Tab_ThawPreview(session.context(), pins);
  view = o;
  Prv_ApplyPaperPins(&session.state(), &view);
  EXPECT_EQ(view.nPaperSize, 9);
}

TEST(PreviewFreeze, the_printer_view_shows_its_pinned_finishing_while_a_change_is_checked) {
  quarten_test::SheetSession session;
  OEMDEV& o = session.settings();
  o.bFolding = 1;
  o.nFoldingMode = 4;
  o.nOutBin = 261;
  o.bRingBinding = 1;
  // The old values of a fold change (two adjacent bytes) and of a tray.
  const BYTE oldFold[2] = {0, 3};
  const SHORT oldBin = 260;
  static_assert(offsetof(OEMDEV, nFoldingMode) == offsetof(OEMDEV, bFolding) + 1);
  const uint32_t foldPins =
      Tab_FreezePreview(session.context(), &o.bFolding, sizeof oldFold, oldFold);
  const uint32_t binPins = Tab_FreezePreview(session.context(), &o.nOutBin, sizeof oldBin, &oldBin);
  EXPECT_NE(foldPins, 0u);
  EXPECT_NE(binPins, 0u);
  EXPECT_EQ(foldPins & binPins, 0u);
  Prv_PrinterViewRequest request;
  Prv_BuildPrinterViewRequest(&request, TRUE, session.context());
  EXPECT_EQ(int32_t{request.Block.bFolding}, 0);
  EXPECT_EQ(int32_t{request.Block.OutputTrays[1]}, 1);  // bin 260, not 261
  EXPECT_EQ(int32_t{request.Block.OutputTrays[2]}, 0);
  EXPECT_EQ(int32_t{request.Block.bRingBinding}, 1);  // not part of the change
  Tab_ThawPreview(session.context(), foldPins | binPins);
  Prv_BuildPrinterViewRequest(&request, TRUE, session.context());
  EXPECT_EQ(int32_t{request.Block.bFolding}, 1);
  EXPECT_EQ(int32_t{request.Block.OutputTrays[2]}, 1);
  for (const Ui_PrinterPin& pin : session.state().PrinterPins) EXPECT_EQ(pin.Set, 0);
}

// ---- hosted in My Tab ----

TEST_F(ChangeTest, a_change_on_a_hosted_page_enables_apply_for_the_my_tab_page) {
  ASSERT_EQ(LoadRules({LandscapeSetsJobOffset()}), 1);
  ASSERT_NE(Open({{800, FixtureMyTabProc}, {200, FixtureBasicsProc}}), nullptr);
  HWND child = MyTabChild();
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(GetParent(child), page);
  // Hosted, the page makes no tooltip window of its own.
  EXPECT_EQ(Tab_GetPageToolWnd(sheet_.context(), TAB_KIND_BASICS), nullptr);
  ForgetChanged(sheet);
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(child, kLandscape)));
  EXPECT_EQ(Settings().nOrientation, 2);
  ASSERT_FALSE(ChangedFrom(sheet).empty());
  EXPECT_EQ(ChangedFrom(sheet).back(), page);  // the My Tab page, not its child
  EXPECT_TRUE(ApplyEnabled(sheet));
}

TEST_F(ChangeTest, a_hosted_page_answers_on_the_my_tab_page) {
  ASSERT_NE(Open({{800, FixtureMyTabProc}}), nullptr);
  HWND child = MyTabChild();
  ASSERT_NE(child, nullptr);
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  SetWindowLongPtrW(child, DWLP_MSGRESULT, 0);
  Log().validate = kCopies;
  PSHNOTIFY leave = {};
  leave.hdr.hwndFrom = sheet;
  leave.hdr.code = PSN_KILLACTIVE;
  EXPECT_EQ(FixtureBasicsProc(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave)), 1);
  EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), TRUE);
  EXPECT_EQ(GetWindowLongPtrW(child, DWLP_MSGRESULT), 0);
}

}  // namespace change_protocol_test
}  // namespace pages_test
