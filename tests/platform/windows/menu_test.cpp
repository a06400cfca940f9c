// Menus: templates read from a library, items changed as the code says,
// popup menus answered by the scripted user, and the right click that asks
// for them.
#include <string>
#include <vector>

#include "tests/platform/windows/window_fixture.h"

namespace menu_test {

using wm_test::WindowTest;

// Exercises the menu calls against a menu template loaded from a library, with a scripted user in
// place of a real one. The fixture loads that library and creates an owner window whose procedure
// writes the messages it is sent into one shared list. A test queues answers, tracks a menu or
// clicks, then compares the returned value, the platform's record of the shown menu and the
// owner's list. The list and the answer queue outlive a single call, so answers go in before the
// call that uses them and the list is cleared between steps.
const std::u16string kFixture = u"" QUARTEN_UIFIX_PATH;

// What the owner heard: message, wParam.
std::vector<std::pair<UINT, WPARAM>>& Heard() {
  // One list for the whole process, because a window procedure has no access to the fixture
  // object. It keeps its contents from test to test, which is why SetUp empties it.
  static std::vector<std::pair<UINT, WPARAM>> heard;
  return heard;
}

// Recorded messages end here with 0 and never reach DefWindowProcW, so default handling adds
// nothing to the list. The rest get the default treatment, which window creation depends on.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITMENUPOPUP:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_COMMAND:
    case WM_CONTEXTMENU:
    case WM_RBUTTONUP:
      Heard().push_back({message, wParam});
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Heard().clear();
    module_ = LoadLibraryW(kFixture.c_str());
    ASSERT_NE(module_, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = u"QtMenuOwner";
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner_ = CreateWindowExW(0, u"QtMenuOwner", u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, host_,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The owner window has to be gone before its class is unregistered, since a class with live
    // windows cannot be removed.
    Plat_ResetWindows();
    UnregisterClassW(u"QtMenuOwner", nullptr);
    if (module_) FreeLibrary(module_);
    WindowTest::TearDown();
  }
  static std::u16string TextOf(HMENU menu, UINT item, UINT flags = MF_BYCOMMAND) {
    // Zeroed so that an item without text, such as a separator, or a failed call compares as an
    // empty string. Texts beyond 63 characters would be cut.
    WCHAR buffer[64] = {};
    GetMenuStringW(menu, item, buffer, 64, flags);
    return buffer;
  }

  HMODULE module_ = nullptr;
  HWND owner_ = nullptr;
};

TEST_F(MenuTest, a_template_gives_the_items_in_their_levels) {
  HMENU bar = LoadMenuW(module_, MAKEINTRESOURCEW(200));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  HMENU context = GetSubMenu(bar, 0);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(TextOf(bar, 0, MF_BYPOSITION), u"Context");
  // For an item that opens a submenu the low byte holds the flags and the next byte the number of
  // items below it: five items give 0x500, with MF_POPUP 0x510.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (5u << 8) | MF_POPUP);
  struct Row {
    UINT id;
    UINT state;
    std::u16string text;
  } rows[] = {
      {901, 0, u"&Help"},
      {0, MF_SEPARATOR, u""},
      {907, MF_GRAYED, u"Grayed"},
      {908, MF_CHECKED, u"Checked"},
      {(UINT)-1, (2u << 8) | MF_POPUP, u"Move"},
  };
  // The last row is a submenu of two items: its state is 0x210, and it has no command id, so the
  // id query answers -1.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GetMenuItemID(context, i), rows[i].id) << i;
    EXPECT_EQ(GetMenuState(context, (UINT)i, MF_BYPOSITION), rows[i].state) << i;
    EXPECT_EQ(TextOf(context, (UINT)i, MF_BYPOSITION), rows[i].text) << i;
  }
  // Command ids are found through the submenus.
  EXPECT_EQ(TextOf(bar, 903), u"to &right");
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), (UINT)-1);
  // Position 5 is one past the last item. The answer is the same -1 that a submenu item gives, so
  // the id alone does not tell the two apart.
  EXPECT_EQ(GetMenuItemID(context, 5), (UINT)-1);
  EXPECT_EQ(GetSubMenu(context, 9), nullptr);

  // Fetched while the tree still exists, to show below that destroying the bar also destroys menus
  // two levels down.
  HMENU move = GetSubMenu(context, 4);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(context));
  EXPECT_FALSE(IsMenu(move));

  // Cleared first so that the code read afterwards can only come from the call under test.
  SetLastError(0);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(201)), nullptr);  // cut short
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  EXPECT_EQ(LoadMenuW(module_, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_NE(GetLastError(), (DWORD)ERROR_SUCCESS);
  SetLastError(0);
  EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(0x7FFFFFF0)), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
}

TEST_F(MenuTest, items_change_as_the_code_says) {
  HMENU bar = LoadMenuW(module_, MAKEINTRESOURCEW(200));
  ASSERT_NE(bar, nullptr);
  HMENU context = GetSubMenu(bar, 0);
  // Relabelled by command id, deep in a submenu.
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  WCHAR label[] = u"nach links";
  info.dwTypeData = label;
  EXPECT_TRUE(SetMenuItemInfoW(bar, 902, FALSE, &info));
  EXPECT_EQ(TextOf(context, 902), u"nach links");
  // The length first, then the text into a short buffer.
  MENUITEMINFOW read{};
  read.cbSize = sizeof read;
  read.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
  // With dwTypeData still null only the length is reported: "Checked" gives 7, without the
  // terminator.
  EXPECT_TRUE(GetMenuItemInfoW(context, 3, TRUE, &read));
  EXPECT_EQ(read.cch, 7u);
  EXPECT_EQ(read.wID, 908u);
  EXPECT_EQ(read.fState, (UINT)MFS_CHECKED);
  WCHAR buffer[5];
  read.dwTypeData = buffer;
  // On input cch is the buffer's size including the terminator, so 5 leaves room for four
  // characters, "Chec".
  read.cch = 5;
  EXPECT_TRUE(GetMenuItemInfoW(context, 3, TRUE, &read));
  EXPECT_EQ(std::u16string(buffer), u"Chec");
  MENUITEMINFOW wrongSize = info;
  // Everything else equals the call that succeeded above, so the refusal can only be due to the
  // size.
  wrongSize.cbSize = 12;
  EXPECT_FALSE(SetMenuItemInfoW(bar, 902, FALSE, &wrongSize));
  EXPECT_FALSE(SetMenuItemInfoW(bar, 4242, FALSE, &info));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MENU_ITEM_NOT_FOUND);

  // States: each call answers the one before.
  EXPECT_EQ(EnableMenuItem(context, 907, MF_ENABLED), (DWORD)MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(context, 907, MF_GRAYED), (DWORD)MF_ENABLED);
  EXPECT_EQ(CheckMenuItem(context, 908, MF_UNCHECKED), (DWORD)MF_CHECKED);
  // Position 0 is the item with id 901. It is set by position here and read back by id on the next
  // line, so both ways must reach the same item.
  EXPECT_EQ(CheckMenuItem(context, 0, MF_BYPOSITION | MF_CHECKED), (DWORD)MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(context, 901, MF_BYCOMMAND), (UINT)MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(context, 4242, MF_GRAYED), (DWORD)-1);

  // Removing keeps a submenu for the caller; deleting destroys it.
  HMENU move = GetSubMenu(context, 4);
  EXPECT_TRUE(RemoveMenu(context, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(move));
  EXPECT_TRUE(AppendMenuW(context, MF_POPUP, reinterpret_cast<UINT_PTR>(move), u"Again"));
  EXPECT_TRUE(InsertMenuW(context, 0, MF_BYPOSITION | MF_STRING, 950, u"First"));
  EXPECT_TRUE(InsertMenuW(context, 901, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr));
  // Five items less the removed one, plus "Again", "First" and a separator make 7. The order is
  // now 950, separator, 901, separator, 907, 908, "Again".
  EXPECT_EQ(GetMenuItemCount(context), 7);
  EXPECT_EQ(GetMenuItemID(context, 0), 950u);
  EXPECT_EQ(GetMenuState(context, 1, MF_BYPOSITION), (UINT)MF_SEPARATOR);
  // Position 6 is "Again", which holds the submenu that survived RemoveMenu. DeleteMenu takes the
  // submenu with it.
  EXPECT_TRUE(DeleteMenu(context, 6, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(move));
  // Changes the id along with the text, so the item must be looked up as 951 from here on.
  EXPECT_TRUE(ModifyMenuW(context, 950, MF_BYCOMMAND | MF_STRING, 951, u"Renamed"));
  EXPECT_EQ(TextOf(context, 951), u"Renamed");
  EXPECT_FALSE(DeleteMenu(context, 4242, MF_BYCOMMAND));
  EXPECT_FALSE(AppendMenuW(context, MF_POPUP, 0x7FFFFFF0, u"no such menu"));
  DestroyMenu(bar);

  HMENU made = CreatePopupMenu();
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA;
  item.wID = 77;
  WCHAR text[] = u"made";
  item.dwTypeData = text;
  item.dwItemData = 0x1234;
  EXPECT_TRUE(InsertMenuItemW(made, 0, TRUE, &item));
  MENUITEMINFOW back{};
  back.cbSize = sizeof back;
  // Only the fields named in the mask are filled in, so the item's data comes back without a text
  // buffer.
  back.fMask = MIIM_DATA;
  EXPECT_TRUE(GetMenuItemInfoW(made, 77, FALSE, &back));
  EXPECT_EQ(back.dwItemData, 0x1234u);
  EXPECT_TRUE(DestroyMenu(made));
  EXPECT_FALSE(DestroyMenu(made));
}

TEST_F(MenuTest, a_popup_menu_gives_the_users_pick) {
  HMENU bar = LoadMenuW(module_, MAKEINTRESOURCEW(200));
  HMENU context = GetSubMenu(bar, 0);
  ASSERT_NE(context, nullptr);
  struct Case {
    const char* what;
    std::vector<UINT> answers;  // pushed before the call
    // With TPM_RETURNCMD the result is the picked id, or 0 for no pick. Without it the result is
    // only TRUE, and the id travels to the owner as WM_COMMAND.
    UINT flags;
    BOOL result;
  } cases[] = {
      {"an item of a submenu", {903}, TPM_RETURNCMD, 903},
      {"a grayed item cannot be picked", {907}, TPM_RETURNCMD, 0},
      {"a separator is no pick", {0}, TPM_RETURNCMD, 0},
      {"nothing scripted dismisses the menu", {}, TPM_RETURNCMD | TPM_RIGHTBUTTON, 0},
      {"without TPM_RETURNCMD the owner hears the pick", {901}, 0, TRUE},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (UINT a : c.answers) Plat_PushMenuAnswer(a);
    EXPECT_EQ(TrackPopupMenu(context, c.flags, 30, 40, 0, owner_, nullptr), c.result) << c.what;
    PLAT_MENUSHOWN shown{};
    // Each call leaves one record, also when nothing was picked, so n stays in step with the
    // cases.
    ASSERT_TRUE(Plat_GetMenuShown(n++, &shown)) << c.what;
    EXPECT_EQ(shown.menu, context);
    EXPECT_EQ(shown.owner, owner_);
    EXPECT_EQ(shown.x, 30);
    // In the last case the call returns TRUE while the record holds 901, hence the separate
    // expectation.
    EXPECT_EQ(shown.answer, c.flags & TPM_RETURNCMD ? (UINT)c.result : 901u) << c.what;
  }
  EXPECT_EQ(Plat_GetMenuCount(), 5);
  // The owner prepared the menu each time; the last pick comes as a posted
  // command.
  std::vector<std::pair<UINT, WPARAM>> last(Heard().end() - 3, Heard().end());
  // No WM_COMMAND stands among these three: it is still in the queue until messages are pumped.
  EXPECT_EQ(last, (std::vector<std::pair<UINT, WPARAM>>{
                      {WM_ENTERMENULOOP, TRUE},
                      {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(context)},
                      {WM_EXITMENULOOP, TRUE}}));
  Heard().clear();
  Plat_PumpMessages();
  // Exactly one command arrives, so the earlier pick of 903 under TPM_RETURNCMD posted nothing.
  EXPECT_EQ(Heard(), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 901}}));

  // TPM_NONOTIFY: nothing said to the owner.
  Heard().clear();
  Plat_PushMenuAnswer(902);
  EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner_, nullptr), 902);
  EXPECT_TRUE(Heard().empty());

  SetLastError(0);
  EXPECT_FALSE(
      TrackPopupMenu(reinterpret_cast<HMENU>(0x7FFFFFF0), TPM_RETURNCMD, 0, 0, 0, owner_, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(TrackPopupMenu(context, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
  Plat_ClearMenus();
  EXPECT_EQ(Plat_GetMenuCount(), 0);
  DestroyMenu(bar);
}

TEST_F(MenuTest, a_right_click_asks_the_parent_for_its_menu) {
  HWND button = CreateWindowExW(0, u"Button", u"item", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20,
                                30, 60, 20, owner_, nullptr, nullptr, nullptr);
  ASSERT_TRUE(Plat_UserRightClick(button));
  // Only one message: the enabled button takes the mouse input itself, and the owner hears just
  // the request for a menu, with the button's handle as wParam.
  ASSERT_EQ(Heard().size(), 1u);
  EXPECT_EQ(Heard()[0].first, (UINT)WM_CONTEXTMENU);
  EXPECT_EQ(Heard()[0].second, reinterpret_cast<WPARAM>(button));
  // A disabled control takes no mouse input: its parent gets the click.
  Heard().clear();
  EnableWindow(button, FALSE);
  ASSERT_TRUE(Plat_UserRightClick(button));
  // Now wParam names the owner, since the click landed on it. OwnerProc keeps WM_RBUTTONUP from
  // DefWindowProcW, so the request does not stem from default handling of that message.
  EXPECT_EQ(Heard(), (std::vector<std::pair<UINT, WPARAM>>{
                         {WM_RBUTTONUP, 0}, {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(owner_)}}));
  ShowWindow(button, SW_HIDE);
  // A hidden window cannot be clicked, and the helper reports this by its result.
  EXPECT_FALSE(Plat_UserRightClick(button));
}

}  // namespace menu_test
