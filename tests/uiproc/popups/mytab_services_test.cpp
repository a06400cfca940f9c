// The services the pages use to cooperate with My Tab: which controls the
// model offers, where notifications and answers go, the sheet-wide check,
// shortened texts, the rectangles and menu of a standard page, and the
// user's My Tab access.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/mytab_record.h"
#include "platform/spool_control.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/popups/mytab/mytab_services.h"

namespace pages_test {
namespace mytab_services_test {

// ---- which controls the model offers ----

class AvailabilityTest : public PageTest {
 protected:
  // Asks through the fixture's sheet context, so an answer can follow both the model configuration
  // and the current settings.
  BOOL Available(int id) { return Tab_IsControlAvailable(sheet_.context(), id); }
};

// Each row switches its option on, then off, over one shared configuration. Nothing is reset
// between rows, so a row runs on whatever the earlier rows left behind and has to set the switches
// its own control depends on.
TEST_F(AvailabilityTest, controls_follow_the_model_switches) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything; the configuration
    // and the settings are handed in instead.
    void (*set)(Cfg_DeviceConfig* c, OEMDEV* o, int on);
    int id;
    bool whenOn;
    bool whenOff;
  };
  const Case cases[] = {
      {"staple", [](Cfg_DeviceConfig* c, OEMDEV*, int on) { c->Staple = on; }, 2197, true, false},
      {"divide range", [](Cfg_DeviceConfig* c, OEMDEV*, int on) { c->DivideOutput = on; }, 1185,
       true, false},
      {"paper type without detail",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) { c->MediaTypeDetail = on; }, 1003, false, true},
      {"account without departments",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) {
         // The parent switch stays on in both passes, so only the departments switch can explain
         // the different answers.
         c->AccountTrackSetting = 1;
         c->MultiDepartmentMng = on;
       },
       1868, false, true},
      {"soft overlay only",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) {
         // Overlay is on in both passes; the dialog type alone decides, 1 offering the control and
         // 2 withholding it.
         c->Overlay = 1;
         c->Overlay_DlgType = on ? 1 : 2;
       },
       1276, true, false},
      {"copy protect type 2",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) { c->CopyProtect = on ? 2 : 256; }, 3175, true,
       false},
      {"date and time type 3",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) {
         c->DateTimePage = 1;
         c->DateTimePage_DlgType = on ? 3 : 1;
       },
       2630, true, false},
      {"compression, native session",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) { c->ImageCompression = on; }, 2544, true, false},
      // The tray icon: with tray settings, hidden for the automatic tray;
      // without, it follows the media detail.
      {"tray icon, a tray chosen",
       [](Cfg_DeviceConfig* c, OEMDEV* o, int on) {
         // The off pass asks the model for its automatic tray id instead of assuming a number; the
         // on pass takes tray 1.
         c->PaperSourceTraySetting = 1;
         o->nDefaultSource = static_cast<SHORT>(on ? 1 : Cst_AutoTrayId(c));
       },
       1108, true, false},
      {"tray icon without tray settings",
       [](Cfg_DeviceConfig* c, OEMDEV*, int on) {
         // The row before ended with the automatic tray selected. With tray settings off that no
         // longer hides the icon, so the on pass still expects it.
         c->PaperSourceTraySetting = 0;
         c->MediaTypeDetail = on;
       },
       1108, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(config_, &sheet_.settings(), 1);
    EXPECT_EQ(Available(c.id) != FALSE, c.whenOn);
    c.set(config_, &sheet_.settings(), 0);
    EXPECT_EQ(Available(c.id) != FALSE, c.whenOff);
  }
}

TEST_F(AvailabilityTest, unnamed_controls_are_offered_and_some_never_are) {
  for (int id : {1000, 1020, 1011, 1199, 9999}) EXPECT_TRUE(Available(id)) << id;
  // Both smoothing switches are on, so the refusals below cannot come from those options being
  // off.
  config_->Smoothing = config_->Smoothing_op = 1;
  for (int id : {1007, 1119, 2591, 2592}) EXPECT_FALSE(Available(id)) << id;
}

// ---- where notifications and answers go ----

// A window that notes the PSM_CHANGED it receives.
std::vector<std::pair<HWND, HWND>> g_changed;  // receiver, wParam
// Notes the receiver and the page named in wParam, then passes the message on. The list is global
// because a window procedure has no test object to write to, so tests clear it before each step
// they measure.
LRESULT CALLBACK NotedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) g_changed.push_back({window, reinterpret_cast<HWND>(wParam)});
  return DefWindowProcW(window, message, wParam, lParam);
}
HWND NotedWindow(HWND parent) {
  // The static initialiser registers the class on the first call only; registering the same name
  // again would fail.
  static const ATOM registered = [] {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = NotedProc;
    // The tests store DWLP_USER and DWLP_MSGRESULT values in these windows. A class that is not a
    // dialog has no room for them unless it reserves extra bytes.
    wc.cbWndExtra = 64;
    wc.lpszClassName = u"PagesNoted";
    return RegisterClassExW(&wc);
  }();
  (void)registered;
  return CreateWindowExW(0, u"PagesNoted", u"", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 300, 200,
                         parent, nullptr, nullptr, nullptr);
}

// Three nested windows stand for sheet, My Tab and hosted page. Not hosted, the child notifies its
// parent and keeps its own answer; hosted, My Tab speaks for it one level up and holds the answer.
TEST_F(PageTest, notifications_and_answers_go_to_the_host_while_hosted) {
  HWND sheet = NotedWindow(nullptr);
  HWND myTab = NotedWindow(sheet);
  HWND child = NotedWindow(myTab);
  SetWindowLongPtrW(child, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet_.context()));
  // Zeroed, so Marker is 0 and the child does not count as hosted in the first round.
  Tab_MyTabRecord record = {};
  sheet_.state().pMyTabRecord = &record;

  g_changed.clear();
  Tab_NotifySheetChanged(child, nullptr);
  Tab_SetDialogResult(child, nullptr, DWLP_MSGRESULT, 5);
  EXPECT_EQ(g_changed, (std::vector<std::pair<HWND, HWND>>{{myTab, child}}));
  EXPECT_EQ(GetWindowLongPtrW(child, DWLP_MSGRESULT), 5);

  // The marker alone turns hosting on; the windows and the calls stay the same as in the first
  // round.
  record.Marker = TAB_MYTAB_MARKER;
  g_changed.clear();
  Tab_NotifySheetChanged(child, nullptr);
  Tab_SetDialogResult(child, nullptr, DWLP_MSGRESULT, 6);
  EXPECT_EQ(g_changed, (std::vector<std::pair<HWND, HWND>>{{sheet, myTab}}));
  EXPECT_EQ(GetWindowLongPtrW(myTab, DWLP_MSGRESULT), 6);
  // Still the 5 of the first round: a hosted answer goes to the host's window and is not written
  // to the child as well.
  EXPECT_EQ(GetWindowLongPtrW(child, DWLP_MSGRESULT), 5);

  // Without a page state the page tells its parent.
  SetWindowLongPtrW(child, DWLP_USER, 0);
  // The marker is still set here, so it is the missing page state that sends the notification back
  // to the direct parent.
  g_changed.clear();
  Tab_NotifySheetChanged(child, nullptr);
  EXPECT_EQ(g_changed, (std::vector<std::pair<HWND, HWND>>{{myTab, child}}));
  // The record is a local of this test, so the sheet state must let go of it before the test
  // returns.
  sheet_.state().pMyTabRecord = nullptr;
  DestroyWindow(sheet);
}

// ---- the sheet-wide check ----

TEST_F(PageTest, the_sheet_check_runs_the_chosen_normalisers_and_tells_the_sheet_of_each) {
  ASSERT_EQ(LoadRules({}), 1);
  HWND sheet = NotedWindow(nullptr);
  HWND page = NotedWindow(sheet);
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet_.context()));
  OEMDEV& o = sheet_.settings();
  Tab_MyTabRecord record = {};
  sheet_.state().pMyTabRecord = &record;
  // Puts back a known wrong state before each round. Layout 5 shows whether the order was
  // normalised, and the raised IconFlag shows whether the staple list was touched. The list may be
  // null on a model, hence the guard.
  auto misplace = [&] {
    o.nOrientation = 1;
    o.bNup = 1;
    o.nNup = 1;
    o.nPageLayout = 5;  // not an order of one page per sheet
    if (config_->StapleList) config_->StapleList[0].Head.IconFlag = 1;
  };

  // While My Tab routes a refresh or a notification nothing is done.
  for (DWORD flags : {TAB_MYTAB_ROUTING_REFRESH, TAB_MYTAB_ROUTING_NOTIFY}) {
    misplace();
    record.Flags = flags;
    g_changed.clear();
    // Everything is asked for, yet the routing flag stops it all. The return value is 1 here too,
    // so it does not tell a caller whether a check took place.
    EXPECT_EQ(Tab_RecheckSheetSettings(page, nullptr, 100, TRUE, TRUE, TAB_NORMALISE_ALL), 1);
    EXPECT_EQ(o.nPageLayout, 5);
    EXPECT_TRUE(g_changed.empty());
    if (config_->StapleList) {
      EXPECT_EQ(config_->StapleList[0].Head.IconFlag, 1u);
    }
  }

  record.Flags = 0;
  misplace();
  g_changed.clear();
  EXPECT_EQ(Tab_RecheckSheetSettings(page, nullptr, 100, TRUE, FALSE, TAB_NORMALISE_NUP_ORDER), 1);
  EXPECT_EQ(o.nPageLayout, 0);
  // One setting was corrected, so the sheet hears once, with the page as the sender.
  EXPECT_EQ(g_changed, (std::vector<std::pair<HWND, HWND>>{{sheet, page}}));
  if (config_->StapleList) {
    EXPECT_EQ(config_->StapleList[0].Head.IconFlag, 0u);
  }

  // Two misplaced settings, two notes, in the order of the mask's bits.
  misplace();
  // misplace() does not set this field, so it is spoiled separately; with orientation 1 the
  // binding edge check brings 3 back to 1.
  o.nBookletOrder = 3;  // a landscape edge on a portrait page
  g_changed.clear();
  Tab_RecheckSheetSettings(page, nullptr, 100, FALSE, FALSE,
                           TAB_NORMALISE_NUP_ORDER | TAB_NORMALISE_BINDING_EDGE);
  EXPECT_EQ(o.nPageLayout, 0);
  EXPECT_EQ(o.nBookletOrder, 1);
  // The count follows the corrected settings and not the calls: one call, two corrections, two
  // notifications.
  EXPECT_EQ(g_changed.size(), 2u);

  // A normaliser the mask leaves out changes nothing.
  misplace();
  g_changed.clear();
  Tab_RecheckSheetSettings(page, nullptr, 100, TRUE, TRUE,
                           TAB_NORMALISE_POSTER | TAB_NORMALISE_BOOKLET);
  // The layout is still wrong, but neither chosen normaliser deals with it, so it stays 5 and the
  // sheet is not told.
  EXPECT_EQ(o.nPageLayout, 5);
  EXPECT_TRUE(g_changed.empty());
  sheet_.state().pMyTabRecord = nullptr;
  DestroyWindow(sheet);
}

// ---- shortened texts ----

TEST_F(PageTest, hosted_texts_are_shortened_and_keep_their_mnemonic) {
  HWND host = NotedWindow(nullptr);
  // Makes a check box of a given width in pixels; the width decides whether its text has to be
  // cut.
  auto check = [&](int id, const char16_t* text, int width) {
    return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, width,
                           12, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                           nullptr);
  };
  check(1014, u"Print &Collated Copies(&C)...", 70);
  check(1018, u"Print Divided Output In Sets", 70);
  check(1193, u"Tray", 200);
  // The list ends at 0, and an id without a control in the window is passed over without stopping
  // the rest.
  const int ids[] = {1014, 1018, 1193, 4000, 0};  // 4000 is not there
  Tab_FitMyTabControlTexts(host, ids);
  auto text = [&](int id) {
    WCHAR buffer[80] = {};
    GetDlgItemTextW(host, id, buffer, 80);
    return std::u16string(buffer);
  };
  const std::u16string collate = text(1014);
  EXPECT_TRUE(collate.ends_with(u"...(&C)")) << std::string(collate.begin(), collate.end());
  // The tail "...(&C)" is 7 characters, 3 dots and 4 for the mnemonic. What remains must be an
  // unaltered beginning of the label.
  EXPECT_TRUE(
      std::u16string(u"Print &Collated Copies").starts_with(collate.substr(0, collate.size() - 7)));
  // The full text has 29 characters, and moving the dots before the mnemonic without cutting would
  // also give 22 + 7 = 29. Being strictly shorter proves that letters were dropped.
  EXPECT_LT(collate.size(), std::u16string(u"Print &Collated Copies(&C)...").size());
  const std::u16string divide = text(1018);
  EXPECT_TRUE(divide.ends_with(u"...")) << std::string(divide.begin(), divide.end());
  // Without a mnemonic in parentheses only the 3 dots are added, so only those are taken off
  // before comparing.
  EXPECT_TRUE(std::u16string(u"Print Divided Output In Sets")
                  .starts_with(divide.substr(0, divide.size() - 3)));
  // At 200 pixels the text fits and must come back untouched, without dots.
  EXPECT_EQ(text(1193), u"Tray");
  DestroyWindow(host);
}

// ---- the My Tab control rectangles and menu of a standard page ----

TEST_F(PageTest, a_standard_page_records_its_my_tab_controls) {
  // Must be set before the sheet opens: the rectangles are recorded only when My Tab is shown, as
  // the next test confirms.
  sheet_.state().bMyTabShown = 1;
  config_->JobOffset = 0;
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  const Tab_MyTabControlRect* rects = Tab_GetMyTabControlRects(sheet_.context(), 200);
  ASSERT_NE(rects, nullptr);
  std::vector<int> ids;
  // The array carries no count; an entry with control id 0 ends it.
  for (const Tab_MyTabControlRect* r = rects; r->ControlId; ++r) ids.push_back(r->ControlId);
  // Guards the four fixed indexes read next.
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[3]}),
            (std::vector<int>{1063, 1211, 1020, 1023}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kJobOffset), 0);  // the model lacks it
  RECT expected = {};
  GetWindowRect(GetDlgItem(page, kLandscape), &expected);
  // GetWindowRect answers in screen coordinates while the recorded rectangles are relative to the
  // page. A RECT is converted as two points, its opposite corners.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&expected), 2);
  EXPECT_TRUE(EqualRect(&rects[3].Rect, &expected));
  // 1063 is not on the template: its rectangle holds no point.
  EXPECT_TRUE(IsRectEmpty(&rects[0].Rect));

  DestroyWindow(sheet);
  // The rectangles go away with the sheet, so a pointer fetched earlier must not be used after
  // this.
  EXPECT_EQ(Tab_GetMyTabControlRects(sheet_.context(), 200), nullptr);
}

TEST_F(PageTest, without_my_tab_nothing_is_recorded) {
  HWND sheet = OpenSheet(sheet_, {{200, FixtureBasicsProc}});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(Tab_GetMyTabControlRects(sheet_.context(), 200), nullptr);
  EXPECT_EQ(Tab_MyTabPageIndex(161), -1);
  EXPECT_EQ(Tab_MyTabPageIndex(205), 3);
}

TEST_F(PageTest, right_click_before_my_tab_was_shown_makes_it_and_comes_back) {
  sheet_.state().bMyTabShown = 1;
  // Starting on the second page leaves My Tab unvisited, so its record does not exist yet.
  HWND sheet = OpenSheet(sheet_, {{800, FixtureMyTabProc}, {200, FixtureBasicsProc}}, /*start=*/1);
  ASSERT_NE(sheet, nullptr);
  HWND page = CurrentPage(sheet);
  ASSERT_EQ(sheet_.state().pMyTabRecord, nullptr);
  ASSERT_TRUE(Plat_UserRightClick(GetDlgItem(page, kLandscape)));
  EXPECT_NE(sheet_.state().pMyTabRecord, nullptr);
  // Making the record must not leave the user on another page.
  EXPECT_EQ(CurrentPage(sheet), page);
}

// ---- where a hosted control shows ----

TEST_F(PageTest, a_hosted_control_shows_at_its_item_less_the_scroll) {
  HWND sheet = OpenSheet(sheet_, {{800, FixtureMyTabProc}});
  ASSERT_NE(sheet, nullptr);
  HWND child = MyTabChild();
  auto* record = static_cast<Tab_MyTabRecord*>(sheet_.state().pMyTabRecord);
  ASSERT_NE(record, nullptr);
  // The item is in dialog units: left 10, top 20, and 10 + 40 = 50 and 20 + 12 = 32 for the far
  // corner, which MapDialogRect then turns into pixels.
  DLGITEMTEMPLATE item = {};
  item.x = 10;
  item.y = 20;
  item.cx = 40;
  item.cy = 12;
  // Replaces the page's control list with a single entry, so any id but collate is unknown to the
  // lookup.
  Tab_MyTabControlEntry entries[] = {{kCollate, &item}};
  Tab_MyTabControlList list = {1, entries};
  record->pControls = &list;
  int templates = 0;
  record->pTemplates = &templates;
  // The scroll position is in pixels: it is subtracted after the conversion from dialog units, and
  // from the top only.
  record->nScrollPos = 7;
  Tab_ControlPlace place = {};
  ASSERT_EQ(Tab_GetMyTabControlRect(child, kCollate, &place), 1);
  RECT expected = {10, 20, 50, 32};
  MapDialogRect(child, &expected);
  EXPECT_EQ(place.Left, expected.left);
  EXPECT_EQ(place.Top, expected.top - 7);
  EXPECT_EQ(place.Width, expected.right - expected.left);
  EXPECT_EQ(place.Height, expected.bottom - expected.top);
  // Not hosted, not among the controls, or no templates: none.
  EXPECT_EQ(Tab_GetMyTabControlRect(child, kJobOffset, &place), 0);
  record->Marker = 0;
  EXPECT_EQ(Tab_GetMyTabControlRect(child, kCollate, &place), 0);
  // Restored so that the next refusal comes from the missing templates alone.
  record->Marker = TAB_MYTAB_MARKER;
  record->pTemplates = nullptr;
  EXPECT_EQ(Tab_GetMyTabControlRect(child, kCollate, &place), 0);
  // The list and its entries are locals of this test, so the record must not go on pointing at
  // them.
  record->pControls = nullptr;
}

// ---- the item table ----

TEST(MyTabItems, the_table_has_seven_pages_and_82_items) {
  // The table is one flat run of numbers: a page id, its items each closed by -1, then -2 to close
  // the page, and 0 after the last page. For example 200, a, b, -1, c, -1, -2 is page 200 with two
  // items.
  const int32_t* v = Tab_GetMyTabItemTable();
  std::vector<int> pages;
  int items = 0;
  while (*v) {
    pages.push_back(*v++);
    for (; *v != -2; ++v)
      if (*v == -1) ++items;
    // Steps over the -2; otherwise it would be read as the next page id.
    ++v;
  }
  EXPECT_EQ(pages, (std::vector<int>{200, 201, 202, 203, 204, 205, 206}));
  EXPECT_EQ(items, 82);
  const Tab_MyTabPageRow* rows = Tab_GetMyTabPageRows();
  std::vector<int> order;
  for (; rows->GroupId; ++rows) {
    // The page list and the index the services keep agree.
    EXPECT_EQ(Tab_MyTabPageIndex(rows->GroupId), static_cast<int>(order.size()));
    order.push_back(rows->GroupId);
  }
  // The rows run in a different order from the item table: 205 comes before 203, which gives it
  // index 3. An index from one must not be used in the other.
  EXPECT_EQ(order, (std::vector<int>{200, 201, 202, 205, 203, 204, 206}));
  EXPECT_EQ(Tab_MyTabPageIndex(207), -1);
  EXPECT_EQ(Tab_OptionIndexZero(7, nullptr, 0), 0);
}

// ---- access ----

class AccessTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = std::make_unique<quarten_test::SheetSession>(printer_);
    session_->state().pMyTabRecord = &record_;
    // The three pairs of levels differ, 2 and 2, 2 and 1, 1 and 2, so the levels returned show
    // which user class was applied.
    config_->MyTab_Open = 2;
    config_->MyTab_Edit = 2;
    config_->MyTab_Open_User = 2;
    config_->MyTab_Edit_User = 1;
    config_->MyTab_Open_Client = 1;
    config_->MyTab_Edit_Client = 2;
  }
  void TearDown() override {
    // The cached access is released while the record is still attached, the session goes before
    // the printer handle it was built on, and the base fixture goes last. The access denial is
    // lifted so that it does not reach later tests.
    Tab_FreeMyTabAccess(&record_);
    Plat_SetPrinterAccessDenied(nullptr, 0);
    session_.reset();
    if (printer_) ClosePrinter(printer_);
    PageTest::TearDown();
  }
  Tab_MyTabAccess Access() {
    // The access is computed once and kept in the record, so it has to be dropped for a changed
    // user or configuration to show.
    Tab_FreeMyTabAccess(&record_);
    // Filled with 9, a value no level or class here uses, so a field left unwritten would be
    // noticed.
    Tab_MyTabAccess access = {9, 9, 9};
    EXPECT_EQ(
        Tab_GetMyTabAccess(session_->context(), reinterpret_cast<BYTE*>(&access), sizeof access),
        1);
    return access;
  }

  HANDLE printer_ = nullptr;
  std::unique_ptr<quarten_test::SheetSession> session_;
  Tab_MyTabRecord record_ = {};
};

TEST_F(AccessTest, the_user_class_picks_the_levels) {
  Tab_MyTabAccess a = Access();
  EXPECT_EQ((std::vector<int>{a.OpenLevel, a.EditLevel, a.UserClass}), (std::vector<int>{2, 2, 0}));
  EXPECT_TRUE(Tab_CanEditMyTab(session_->context()));

  // Refusing the administer right moves the user from class 0 to class 1, which lowers the edit
  // level from 2 to 1.
  Plat_SetPrinterAccessDenied(u"Office MFP", PRINTER_ACCESS_ADMINISTER);
  a = Access();
  EXPECT_EQ((std::vector<int>{a.OpenLevel, a.EditLevel, a.UserClass}), (std::vector<int>{2, 1, 1}));
  // My Tab alone with edit level 1: no editing.
  EXPECT_FALSE(Tab_CanEditMyTab(session_->context()));

  Plat_SetPrinterAccessDenied(nullptr, 0);
  // With the access denial lifted, the missing local registry key of the printer is what makes
  // this user class 2, a client.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office MFP"),
            ERROR_SUCCESS);
  a = Access();
  EXPECT_EQ((std::vector<int>{a.OpenLevel, a.EditLevel, a.UserClass}), (std::vector<int>{1, 2, 2}));
  EXPECT_TRUE(Tab_CanEditMyTab(session_->context()));

  // Only the bytes asked for are copied, and the access is computed once.
  config_->MyTab_Open_Client = 0;
  BYTE two[3] = {7, 7, 7};
  EXPECT_EQ(Tab_GetMyTabAccess(session_->context(), two, 2), 1);
  // The open level is still the 1 computed before, although the configuration now says 0, and the
  // third byte keeps its 7 because only two were asked for.
  EXPECT_EQ((std::vector<int>{two[0], two[1], two[2]}), (std::vector<int>{1, 2, 7}));
  // Without a record there is none.
  session_->state().pMyTabRecord = nullptr;
  EXPECT_EQ(Tab_GetMyTabAccess(session_->context(), two, 3), 0);
  session_->state().pMyTabRecord = &record_;
}

TEST_F(AccessTest, shared_editing_needs_the_management_switches) {
  Plat_SetPrinterAccessDenied(u"Office MFP", PRINTER_ACCESS_ADMINISTER);
  // Both kinds of editing are refused before any management switch is on, which gives the starting
  // point for the check after them.
  EXPECT_FALSE(Tab_CanEditSharedMyTab(session_->context()));
  EXPECT_FALSE(Tab_CanEditMyTab(session_->context()));
  config_->MyTab_Management = 1;
  session_->options().MT_MngShare = 1;
  session_->options().MT_MngEdit = 1;
  // The switches alone are not enough: the user must administer a client
  // connection.
  EXPECT_FALSE(Tab_CanEditSharedMyTab(session_->context()));
}

}  // namespace mytab_services_test
}  // namespace pages_test
