// The Edit My Tab popup and the My Tab context menu, over the My Tab page
// in a real property sheet: moving items between the lists and columns,
// what OK, Default and Cancel leave in the user's store, and the page's
// rebuild after a change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/mytab_record.h"
#include "platform/win_prsht.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/mytab_fixture.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/popups/mytab/mytab_edit_popup.h"

namespace pages_test {
namespace mytab_edit_popup_test {

// ---- the Edit My Tab popup ----

std::vector<int> Column(HWND dialog, int list) {
  HWND w = GetDlgItem(GetDlgItem(dialog, TAB_EDIT_COLUMN_FRAME), list);
  std::vector<int> ids;
  for (int i = 0, n = static_cast<int>(SendMessageW(w, LB_GETCOUNT, 0, 0)); i < n; ++i)
    ids.push_back(static_cast<int>(SendMessageW(w, LB_GETITEMDATA, i, 0)));
  return ids;
}
HWND ItemList(HWND dialog) {
  return GetDlgItem(GetDlgItem(dialog, TAB_EDIT_ITEM_FRAME), TAB_EDIT_ITEM_LIST);
}
int IndexOf(HWND list, int itemId) {
  for (int i = 0, n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); i < n; ++i)
    if (SendMessageW(list, LB_GETITEMDATA, i, 0) == itemId) return i;
  return -1;
}

TEST_F(MyTabPageTest, the_popup_moves_items_and_ok_stores_and_rebuilds) {
  Store({1005}, {1001});
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  std::vector<int> left, right;
  RunPopup([&](HWND dialog) {
    EXPECT_EQ(Column(dialog, TAB_EDIT_LEFT_LIST), std::vector<int>{1005});
    HWND items = ItemList(dialog);
    // Paper size is on the right already: adding it on the left does nothing.
    ASSERT_TRUE(Plat_UserSelect(items, IndexOf(items, 1001)));
    Plat_UserClick(GetDlgItem(dialog, TAB_EDIT_ADD_LEFT));
    EXPECT_EQ(Column(dialog, TAB_EDIT_LEFT_LIST), std::vector<int>{1005});
    // Collate to the right column, then up: it moves above paper size; up
    // again on the first right entry does nothing.
    ASSERT_TRUE(Plat_UserSelect(items, IndexOf(items, 1014)));
    Plat_UserClick(GetDlgItem(dialog, TAB_EDIT_ADD_RIGHT));
    EXPECT_EQ(Column(dialog, TAB_EDIT_RIGHT_LIST), (std::vector<int>{1001, 1014}));
    Plat_UserClick(GetDlgItem(dialog, TAB_EDIT_UP));
    Plat_UserClick(GetDlgItem(dialog, TAB_EDIT_UP));
    EXPECT_EQ(Column(dialog, TAB_EDIT_RIGHT_LIST), (std::vector<int>{1014, 1001}));
    left = Column(dialog, TAB_EDIT_LEFT_LIST);
    right = Column(dialog, TAB_EDIT_RIGHT_LIST);
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
      if (HBITMAP client = Plat_CaptureWindow(dialog)) {
        HBITMAP framed = Uishot_Frame(client, u"Edit My Tab", true);
        std::string error;
        EXPECT_TRUE(framed &&
                    Uishot_WritePng(framed, std::string(keep) + "/mytab-edit.png", error));
        DeleteObject(framed);
        DeleteObject(client);
      }
    Plat_UserClick(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(Stored(), (std::vector<int32_t>{1005, -1, 1014, 1001}));
  // The child was rebuilt with the new arrangement.
  ASSERT_NE(Placed(1014), nullptr);
  EXPECT_GE(Placed(1014)->x, 149);
  DestroyWindow(sheet);
}

TEST_F(MyTabPageTest, default_then_cancel_leaves_the_stored_arrangement) {
  Store({1014}, {});
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  const DWORD marker = Record()->Marker;
  RunPopup([&](HWND dialog) {
    // While the popup runs the page's record says so and carries no
    // marker: the page's procedures do not take the popup's messages.
    EXPECT_EQ(Record()->bPopupOpen, 1u);
    EXPECT_EQ(Record()->Marker, 0u);
    Plat_UserClick(GetDlgItem(dialog, TAB_MYTAB_DEFAULT));
    // The model's defaults are 1063, 1001, 1064, 1014 | 1779, 1065, 1026;
    // items without a label are not listed.
    EXPECT_EQ(Column(dialog, TAB_EDIT_LEFT_LIST), (std::vector<int>{1001, 1064, 1014}));
    EXPECT_EQ(Column(dialog, TAB_EDIT_RIGHT_LIST), (std::vector<int>{1779, 1065, 1026}));
    Plat_UserClick(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(Stored(), (std::vector<int32_t>{1014, -1}));
  EXPECT_EQ(Record()->bPopupOpen, 0u);
  EXPECT_EQ(Record()->Marker, marker);
  DestroyWindow(sheet);
}

// ---- the context menu ----

TEST_F(MyTabPageTest, the_menu_on_my_tab_moves_an_item_and_rebuilds_at_once) {
  Store({1063, 1014}, {1001});
  HWND sheet = Open();
  ASSERT_NE(Record(), nullptr);
  struct Case {
    UINT command;
    std::vector<int32_t> stored;
  } cases[] = {
      {TAB_MENU_RIGHT, {1063, -1, 1001, 1014}},
      {TAB_MENU_UP, {1063, -1, 1014, 1001}},
      {TAB_MENU_UP, {1063, -1, 1014, 1001}},  // the first right entry stays
      {TAB_MENU_DELETE, {1063, -1, 1001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    HWND control = GetDlgItem(Child(), 1014);
    if (!control) break;
    Plat_PushMenuAnswer(c.command);
    ASSERT_TRUE(Plat_UserRightClick(control));
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_FALSE(Record()->Flags & TAB_MYTAB_REBUILD_PENDING);
  }
  EXPECT_EQ(GetDlgItem(Child(), 1014), nullptr);
  DestroyWindow(sheet);
}

TEST_F(MyTabPageTest, on_a_standard_page_the_menu_offers_only_the_columns) {
  Store({1063}, {1014});
  HWND sheet = Open({{200, FixtureBasicsProc}}, 0);
  ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
  HWND basics = CurrentPage(sheet);
  ASSERT_NE(basics, Page());
  ASSERT_NE(Record(), nullptr);
  EXPECT_EQ(Record()->Marker, 0u);
  // "Delete" is not in the menu: the pick is refused and nothing changes.
  Plat_PushMenuAnswer(TAB_MENU_DELETE);
  ASSERT_TRUE(Plat_UserRightClick(GetDlgItem(basics, kCollate)));
  EXPECT_EQ(Stored(), (std::vector<int32_t>{1063, -1, 1014}));
  // "to left" moves collate to the end of the left column and stores it.
  Plat_PushMenuAnswer(TAB_MENU_LEFT);
  ASSERT_TRUE(Plat_UserRightClick(GetDlgItem(basics, kCollate)));
  EXPECT_EQ(Stored(), (std::vector<int32_t>{1063, 1014, -1}));
  EXPECT_TRUE(Record()->Flags & TAB_MYTAB_REBUILD_PENDING);
  // My Tab rebuilds when it is shown again.
  ASSERT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 0, 0));
  EXPECT_FALSE(Record()->Flags & TAB_MYTAB_REBUILD_PENDING);
  ASSERT_NE(Placed(1014), nullptr);
  EXPECT_LT(Placed(1014)->x, 132);
  DestroyWindow(sheet);
}

}  // namespace mytab_edit_popup_test
}  // namespace pages_test
