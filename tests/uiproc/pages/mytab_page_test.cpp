// The My Tab page in a real property sheet: the sheet's item table, the
// two-column layout of the copied controls, scrolling and the routing of
// messages to the pages that give items. The Edit My Tab popup and the
// context menu are tested with the popups (tests/uiproc/popups).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/mytab_record.h"
#include "common/ui_controls.h"
#include "platform/win_memory.h"
#include "platform/win_prsht.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/mytab_fixture.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/mytab/mytab_items.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace pages_test {
namespace mytab_page_test {

std::vector<int> ItemIds(const int32_t* table) {
  std::vector<int> ids;
  for (const int32_t* v = table; *v;) {
    ++v;
    while (*v != -2) {
      ids.push_back(*v);
      while (*v != -1) ++v;
      ++v;
    }
    ++v;
  }
  return ids;
}
std::vector<int> PageIds(const int32_t* table) {
  std::vector<int> ids;
  for (const int32_t* v = table; *v; ++v) {
    ids.push_back(*v);
    while (*v != -2) ++v;
  }
  return ids;
}

// ---- the sheet's item table ----

TEST_F(MyTabPageTest, the_sheet_table_drops_unavailable_items_and_pages_left_empty) {
  Cfg_DeviceConfig* c = Config();
  Tab_MyTabRecord all = {};
  ASSERT_TRUE(Tab_BuildMyTabItemTable(session_->context(), &all));
  const std::vector<int> before = ItemIds(static_cast<int32_t*>(all.pItemTable));
  EXPECT_NE(std::find(before.begin(), before.end(), 1026), before.end());
  // Nothing of the finisher: the Finish page keeps no item and goes.
  for (int32_t* flag : {&c->Staple, &c->CenterStaple, &c->HolePunch, &c->Folding, &c->CenterErase,
                        &c->Trim, &c->Slit, &c->DivideOutput, &c->OutputTray, &c->OutputOrder,
                        &c->PaperArrangement, &c->TabPaperEjection, &c->PileMode, &c->Tandem,
                        &c->Crease, &c->RingBinding, &c->PerfectBinding})
    *flag = 0;
  Tab_MyTabRecord none = {};
  ASSERT_TRUE(Tab_BuildMyTabItemTable(session_->context(), &none));
  const std::vector<int> pages = PageIds(static_cast<int32_t*>(none.pItemTable));
  EXPECT_EQ(std::find(pages.begin(), pages.end(), 202), pages.end());
  EXPECT_NE(std::find(pages.begin(), pages.end(), 200), pages.end());
  // 1007 and 1119 are never offered; 2591/2592 lead an item never offered.
  const std::vector<int> after = ItemIds(static_cast<int32_t*>(none.pItemTable));
  EXPECT_EQ(std::find(after.begin(), after.end(), 2592), after.end());
  EXPECT_EQ(std::find(after.begin(), after.end(), 1026), after.end());
  Tab_FreeMyTabItems(&all);
  Tab_FreeMyTabItems(&none);
}

TEST_F(MyTabPageTest, the_date_item_stands_apart_unless_the_date_dialog_is_of_type_3) {
  Cfg_DeviceConfig* c = Config();
  c->DateTimePage = 1;
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    c->DateTimePage_DlgType = type;
    Tab_MyTabRecord record = {};
    ASSERT_TRUE(Tab_BuildMyTabItemTable(session_->context(), &record));
    const std::vector<int> ids = ItemIds(static_cast<int32_t*>(record.pItemTable));
    const bool leads2113 = std::find(ids.begin(), ids.end(), 2113) != ids.end();
    EXPECT_EQ(leads2113, type != 3);
    Tab_FreeMyTabItems(&record);
  }
}

// ---- layout ----

TEST_F(MyTabPageTest, items_stand_in_two_columns_from_y_5_or_73_with_the_guide) {
  struct Case {
    bool guide;
    int firstY;
  } cases[] = {{false, 5}, {true, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guide);
    HideGuide(!c.guide);
    Store({1063, 1001}, {1014});
    HWND sheet = Open();
    ASSERT_NE(Record(), nullptr);
    // The orientation item shows from its first control the page has.
    const DLGITEMTEMPLATE* orientation = Placed(kPortrait);
    const DLGITEMTEMPLATE* collate = Placed(1014);
    const DLGITEMTEMPLATE* paper = Placed(1001);
    ASSERT_TRUE(orientation && collate && paper);
    EXPECT_EQ(orientation->x, 17);
    // Its icon (1211) stands 4 units above the radio buttons.
    EXPECT_EQ(orientation->y, c.firstY + 4);
    // Collate: the right column, moved by its item offset (+46, +5).
    EXPECT_EQ(collate->x, 149 + 46);
    EXPECT_EQ(collate->y, c.firstY + 5);
    // The second item follows the first one's bottom with a gap of 4.
    EXPECT_GT(paper->y, orientation->y);
    EXPECT_LE(paper->x + paper->cx, 132);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(Child(), TAB_MYTAB_GUIDE_TEXT)) != FALSE, c.guide);
    // The controls show where they were laid out.
    RECT expected = {collate->x, collate->y, collate->x + collate->cx, collate->y + collate->cy};
    MapDialogRect(Child(), &expected);
    RECT actual = {};
    GetWindowRect(GetDlgItem(Child(), 1014), &actual);
    MapWindowPoints(nullptr, Child(), reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    DestroyWindow(sheet);
  }
}

TEST_F(MyTabPageTest, an_item_offset_moves_every_control_of_the_item) {
  // The layout item (1036...) stands 12 units right of its column.
  Store({1036}, {});
  HWND sheet = Open();
  const DLGITEMTEMPLATE* layout = Placed(1036);
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->x, 17 + 12);
  EXPECT_EQ(layout->y, 5);
  DestroyWindow(sheet);
}

TEST_F(MyTabPageTest, the_scroll_bar_shows_only_when_the_items_are_taller_than_the_area) {
  struct Case {
    std::vector<int32_t> left;
    std::vector<int32_t> right;
    bool tall;
  } cases[] = {
      {{1063}, {1014}, false},
      // Every item of the Basics page in one column.
      {{1063, 1001, 1036, 3352, 2500, 3299, 1178, 1005, 1136, 2170, 1064, 1014, 1018, 1193, 1008,
        3102},
       {1779, 1296, 1026, 1065, 1289},
       true},
  };
  for (const Case& c : cases) {
    Store(c.left, c.right);
    HWND sheet = Open();
    ASSERT_NE(Record(), nullptr);
    HWND bar = GetDlgItem(Page(), TAB_MYTAB_SCROLL_BAR);
    const bool tall = Record()->nContentHeight > TAB_MYTAB_AREA_HEIGHT;
    SCOPED_TRACE(Record()->nContentHeight);
    EXPECT_EQ(tall, c.tall);
    EXPECT_EQ(IsWindowVisible(bar) != FALSE, tall);
    if (tall) {
      // A page down moves the items up by the page step; the bottom stops
      // at the range less the visible height.
      RECT before = {}, after = {};
      // The orientation item shows from its radio buttons (template 200 has
      // no 1063).
      HWND first = GetDlgItem(Child(), kPortrait);
      ASSERT_NE(first, nullptr);
      GetWindowRect(first, &before);
      ASSERT_TRUE(Plat_UserScroll(bar, SB_CTL, SB_PAGEDOWN, 0));
      GetWindowRect(first, &after);
      EXPECT_EQ(before.top - after.top, Record()->nPageStep);
      ASSERT_TRUE(Plat_UserScroll(bar, SB_CTL, SB_BOTTOM, 0));
      EXPECT_EQ(Record()->nScrollPos, Record()->nScrollRange - Record()->nVisibleHeight);
      // Focus on the first item brings it back into view.
      SetFocus(first);
      GetWindowRect(first, &after);
      RECT child = {};
      GetWindowRect(Child(), &child);
      EXPECT_GE(after.top - child.top, 0);
    }
    DestroyWindow(sheet);
  }
}

// ---- routing ----

class RoutingTest : public MyTabPageTest {
 protected:
  // The two contributing pages run the fixture Basics procedure.
  void UseFixturePages() {
    static const Tab_MyTabPageRow kRows[] = {{200, FixtureBasicsProc, nullptr, nullptr},
                                             {201, FixtureBasicsProc, nullptr, nullptr}};
    auto* pages = static_cast<const Tab_MyTabPageRow**>(Record()->pPages);
    pages[0] = &kRows[0];
    pages[1] = &kRows[1];
    Record()->nContributingPages = 2;
    Log() = PageLog{};
  }
};

TEST_F(RoutingTest, default_reaches_every_page_and_other_commands_stop_at_the_first_taker) {
  Store({1063}, {1779});
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  UseFixturePages();
  struct Case {
    WPARAM command;
    size_t calls;
  } cases[] = {
      {MAKEWPARAM(TAB_MYTAB_DEFAULT, BN_CLICKED), 2},
      // The portrait button, checked: the first page takes it.
      {MAKEWPARAM(kPortrait, BN_CLICKED), 1},
  };
  Ui_ButtonSetCheck(Child(), kPortrait, BST_CHECKED);
  for (const Case& c : cases) {
    Log().commands.clear();
    SendMessageW(Child(), WM_COMMAND, c.command, 0);
    size_t calls = 0;
    for (const std::string& s : Log().commands)
      calls += s == std::to_string(LOWORD(c.command)) + "/" + std::to_string(HIWORD(c.command));
    EXPECT_EQ(calls, c.calls) << LOWORD(c.command);
  }
  // A click on a radio button that ends up unchecked is not passed on.
  Log().commands.clear();
  Ui_ButtonSetCheck(Child(), kLandscape, BST_UNCHECKED);
  SendMessageW(Child(), WM_COMMAND, MAKEWPARAM(kLandscape, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(Child(), kLandscape)));
  EXPECT_TRUE(Log().commands.empty());
  DestroyWindow(sheet);
}

TEST_F(RoutingTest, a_refused_leave_stops_the_routing_and_my_tab_keeps_its_marker) {
  Store({1063}, {1779});
  HWND sheet = Open({{200, FixtureBasicsProc}});
  ASSERT_NE(Record(), nullptr);
  UseFixturePages();
  EXPECT_EQ(Record()->Marker, TAB_MYTAB_MARKER);
  Log().validate = -1;
  EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(Record()->Marker, TAB_MYTAB_MARKER);
  EXPECT_EQ(CurrentPage(sheet), Page());
  Log().validate = 0;
  EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  EXPECT_EQ(Record()->Marker, 0u);
  DestroyWindow(sheet);
}

TEST_F(RoutingTest, a_hosted_change_tells_the_sheet_once_with_the_my_tab_page) {
  Store({1063}, {});
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  UseFixturePages();
  Record()->nContributingPages = 1;
  ForgetChanged(sheet);
  const int refreshes = Log().refreshes;
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(Child(), kLandscape)));
  EXPECT_EQ(ChangedFrom(sheet), std::vector<HWND>{Page()});
  EXPECT_EQ(session_->settings().nOrientation, 2);
  // The routed refresh that follows a change shows the settings again.
  EXPECT_GT(Log().refreshes, refreshes);
  DestroyWindow(sheet);
}

// ---- the picture ----

TEST_F(MyTabPageTest, the_model_default_arrangement_lays_out_without_overlap) {
  HideGuide(false);
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  // The controls of different items never overlap.
  const Tab_MyTabControlList* list = Record()->pControls;
  std::vector<std::pair<RECT, int>> items;  // leading control's rect grown over its item
  for (DWORD i = 0; i < list->Count; ++i) {
    const DLGITEMTEMPLATE* item = list->Entries[i].Item;
    if (!item || !Record()->pControlWindows[i]) continue;
    const auto* mark = reinterpret_cast<const Tab_MyTabItemMark*>(item + 1);
    RECT r = {item->x, item->y, item->x + item->cx, item->y + item->cy};
    if (mark->ClassCode == TAB_CLASS_COMBOBOX) r.bottom = item->y + 12;
    if (!IsWindowVisible(Record()->pControlWindows[i])) continue;
    if ((mark->Flags & TAB_ITEM_LEADING) || items.empty())
      items.push_back({r, static_cast<int>(items.size())});
    else
      UnionRect(&items.back().first, &items.back().first, &r);
  }
  for (size_t a = 0; a < items.size(); ++a)
    for (size_t b = a + 1; b < items.size(); ++b) {
      RECT overlap = {};
      EXPECT_FALSE(IntersectRect(&overlap, &items[a].first, &items[b].first)) << a << " " << b;
    }
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    if (HBITMAP client = Plat_CaptureWindow(sheet)) {
      HBITMAP framed = Uishot_Frame(client, u"Office MFP", true);
      std::string error;
      EXPECT_TRUE(framed && Uishot_WritePng(framed, std::string(keep) + "/mytab-page.png", error));
      DeleteObject(framed);
      DeleteObject(client);
    }
  DestroyWindow(sheet);
}

// With no arrangement of the user's, My Tab shows the model's default
// arrangement: every item it names is one the model offers, and each stands
// on the page, shown.
TEST_F(MyTabPageTest, the_default_page_shows_every_item_of_the_model_arrangement) {
  DWORD size = 0;
  BYTE* block = Tab_LoadMyTabDefaultsForShare(&size);
  ASSERT_NE(block, nullptr);
  std::vector<int32_t> named;
  for (DWORD i = 0; i + 4 <= size; i += 4) {
    int32_t v;
    std::memcpy(&v, block + i, 4);
    if (v == 0) break;
    if (v > 0) named.push_back(v);
  }
  GlobalFree(block);
  ASSERT_GE(named.size(), 5u) << "the model names no default arrangement";
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  const Tab_MyTabControlList* list = Record()->pControls;
  ASSERT_NE(list, nullptr);
  for (int32_t id : named) {
    EXPECT_TRUE(Tab_IsControlAvailable(session_->context(), id))
        << id << " is not offered by the model";
    // The item shows from the controls of its row of the item table.
    std::vector<int> controls;
    for (const int32_t* v = Tab_GetMyTabItemTable(); *v && controls.empty();) {
      ++v;  // the page's group
      while (*v != -2) {
        const bool ours = *v == id;
        for (; *v != -1; ++v)
          if (ours) controls.push_back(*v);
        ++v;
      }
      ++v;
    }
    EXPECT_FALSE(controls.empty()) << id << " names no item of My Tab";
    bool shown = false;
    for (DWORD i = 0; i < list->Count; ++i)
      if (std::find(controls.begin(), controls.end(), list->Entries[i].ControlId) !=
              controls.end() &&
          Record()->pControlWindows[i] && IsWindowVisible(Record()->pControlWindows[i]))
        shown = true;
    EXPECT_TRUE(shown) << id << " of the default arrangement is not shown on My Tab";
  }
  DestroyWindow(sheet);
}

}  // namespace mytab_page_test
}  // namespace pages_test
