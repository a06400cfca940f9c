// Drop-down lists of the pages driven as a user drives them, with keys and
// the mouse through the window manager: the extended user interface, the
// selection put back when the user abandons a list, the item hints of an
// open list (the timer ticks when the test moves the clock) and the
// full-text tooltips of long items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "tests/uiproc/framework/screen_picture.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/list_tips.h"

namespace framework_test {
namespace {

// Opens a dialog with four combos, plays keys, clicks and clock ticks into it and checks
// selections, lists and tooltips. PageProc hands each message to the common hook first, which
// brings the tested behaviour to the combos. Part of the result arrives with posted messages, so a
// test may see the combo's own answer first and the final one after Plat_PumpMessages. The fixture
// holds the clock and sets the Windows version, and TearDown undoes both. The list-tip tests add a
// table of subclassed combos kept in the sheet's state.
constexpr int kDuplex = 1286;    // item data are the duplex keys
constexpr int kStoreJob = 1138;  // a narrow combo with a margin of its own
constexpr int kPaper = 1000;     // a narrow combo without one
constexpr int kSimple = 1400;    // CBS_SIMPLE
constexpr int kOk = 1500;

// Too wide for the narrow Store Job list, while "Off" and "Proof" fit; the list-tip tests rest on
// that difference.
constexpr const char16_t* kLongJob = u"Secure Print with Document Password and PIN";

struct Item {
  const char16_t* text;
  LPARAM data;
};
// Position and item data differ, and the tests use both: "Long Edge" is at index 1 with data 2,
// "Booklet" at index 2 with data 3. Selections are checked by index, hints are filed by data. An
// id that is not listed gets the one-item list.
const std::vector<Item>& ItemsOf(int id) {
  static const std::vector<Item> duplex = {
      {u"Off", 1}, {u"Long Edge", 2}, {u"Booklet", 3}, {u"Other", 5}};
  static const std::vector<Item> jobs = {{u"Off", 0}, {kLongJob, 1}, {u"Proof", 2}};
  static const std::vector<Item> papers = {{u"A4", 9}, {u"A very long paper size name here", 8}};
  static const std::vector<Item> simple = {{u"One", 1}};
  if (id == kDuplex) return duplex;
  if (id == kStoreJob) return jobs;
  if (id == kPaper) return papers;
  return simple;
}

// A page procedure: the common hook sees every message first.
INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook's result is dropped, and FALSE is returned for everything but WM_INITDIALOG, so the
  // default dialog handling still follows.
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  if (message != WM_INITDIALOG) return FALSE;
  // On WM_INITDIALOG the hook has run before this line, so DWLP_USER is still unset at that
  // moment.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  for (int id : {kDuplex, kStoreJob, kPaper, kSimple}) {
    // The second dialog of a later test has only kStoreJob. For the other ids this gives null and
    // the messages below go to no window.
    HWND combo = GetDlgItem(dialog, id);
    for (const Item& item : ItemsOf(id)) {
      LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
      // The data goes to the index that CB_ADDSTRING returned, not to a counted one, so text and
      // data stay paired whatever place the combo gives the item.
      SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), item.data);
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
  }
  return TRUE;
}

class ComboBehaviourTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    Plat_ResetWindows();
    Plat_ClearKeyStates();
    // With the clock held, time passes only when a test advances it, so the hint timer cannot fire
    // between two checks.
    Plat_HoldTickCount(TRUE);
    // The behaviour depends on the system version, so each test starts from 6.1; some tests set
    // others row by row.
    Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
    const DWORD drop = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    wm_test::DialogBuilder builder(false, WS_POPUP | WS_VISIBLE | WS_CAPTION, u"Finishing", 300,
                                   160);
    builder.Font(8, u"MS Shell Dlg")
        .Item(0x0082, u"Print Type:", 1, WS_CHILD | WS_VISIBLE, 10, 8, 80, 8)
        .Item(0x0085, u"", kDuplex, drop, 10, 18, 100, 80)
        .Item(0x0082, u"Store Job:", 2, WS_CHILD | WS_VISIBLE, 130, 8, 80, 8)
        .Item(0x0085, u"", kStoreJob, drop, 130, 18, 60, 80)
        .Item(0x0082, u"Paper Size:", 3, WS_CHILD | WS_VISIBLE, 10, 40, 80, 8)
        .Item(0x0085, u"", kPaper, drop, 10, 50, 60, 80)
        .Item(0x0085, u"", kSimple, WS_CHILD | WS_VISIBLE | CBS_SIMPLE, 130, 50, 60, 30)
        .Item(0x0080, u"OK", kOk, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 240, 130,
              50, 14);
    dialog_ = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, PageProc,
                                         reinterpret_cast<LPARAM>(context()));
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // The hints belong to no window or sheet: without this, one test's hints would be found by the
    // next.
    UiKit_FreeItemHints();
    Plat_ResetWindows();
    Plat_HoldTickCount(FALSE);
    Plat_ClearKeyStates();
    Plat_SetWindowsVersion(6, 1, 7601, VER_PLATFORM_WIN32_NT);
    FrameworkTest::TearDown();
  }

  HWND Combo(int id) const { return GetDlgItem(dialog_, id); }
  int Selection(int id) const {
    return static_cast<int>(SendMessageW(Combo(id), CB_GETCURSEL, 0, 0));
  }
  bool Dropped(int id) const { return SendMessageW(Combo(id), CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // Takes a window of the list class without asking whose it is, so a test should have just one
  // list open when it calls this.
  static HWND OpenList() { return FindWindowW(u"ComboLBox", nullptr); }
  // One tick of the item-hint timer, as 100 ms pass.
  static void Tick() {
    // Moving the clock makes the timer due, and pumping delivers it. Pumping also delivers
    // whatever else was posted, such as a selection to be put back.
    Plat_AdvanceClock(UI_ITEM_HINT_MS);
    Plat_PumpMessages();
  }
  // The visible tooltip windows owned by a window.
  static std::vector<HWND> ShownTips(HWND owner) {
    // EnumWindows takes a plain function pointer, so the lambda can capture nothing; the owner and
    // the result travel through its LPARAM.
    struct Search {
      HWND owner;
      std::vector<HWND> found;
    } search{owner, {}};
    EnumWindows(
        [](HWND top, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          WCHAR name[64] = {};
          GetClassNameW(top, name, 64);
          // A tooltip that exists but is hidden does not count, so an empty result means that
          // nothing is seen, not that no tooltip was made.
          if (std::u16string(name) == TOOLTIPS_CLASSW && GetWindow(top, GW_OWNER) == s->owner &&
              IsWindowVisible(top))
            s->found.push_back(top);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // A tooltip knows its tool by window and id together. Item hints use the dialog and 0, list tips
  // the combo for both; a wrong pair would not find the text.
  static std::u16string TipText(HWND tip, HWND toolWindow, UINT_PTR id) {
    WCHAR text[512] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = toolWindow;
    tool.uId = id;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
  static RECT WindowBox(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }

  // Not destroyed by the tests; Plat_ResetWindows in TearDown does away with it.
  HWND dialog_ = nullptr;
};

TEST_F(ComboBehaviourTest, drop_down_and_simple_combos_open_from_the_keyboard) {
  for (int id : {kDuplex, kStoreJob, kPaper, kSimple})
    EXPECT_TRUE(SendMessageW(Combo(id), CB_GETEXTENDEDUI, 0, 0)) << id;
  // With the extended user interface Down opens the list rather than
  // changing the selection.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
  EXPECT_TRUE(Dropped(kDuplex));
  EXPECT_EQ(Selection(kDuplex), 0);
}

TEST_F(ComboBehaviourTest, an_abandoned_choice_is_put_back) {
  struct Case {
    const char* what;
    int opener;     // the key that opens the list (0: a click on the combo)
    int finisher;   // the key that ends it (0: a click on OK)
    int selection;  // once the posted messages have arrived
  } cases[] = {
      {"Escape", VK_DOWN, VK_ESCAPE, 0},
      {"Enter keeps the new choice", VK_DOWN, VK_RETURN, 2},
      {"F4 closes keeping it", 0x73 /* F4 */, 0x73, 2},
      {"a click on another control", 0x73, 0, 0},
      {"the mouse opens, Escape", 0, VK_ESCAPE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the selection that an abandoned list must return to; without it a row that kept item 2
    // would spoil the next.
    SendMessageW(Combo(kDuplex), CB_SETCURSEL, 0, 0);
    if (c.opener)
      ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), c.opener));
    else
      ASSERT_TRUE(Plat_UserClickAt(Combo(kDuplex), 5, 5));
    ASSERT_TRUE(Dropped(kDuplex));
    // Two steps down in the open list lead from item 0 to item 2, so a restored selection and a
    // kept one cannot be confused.
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    EXPECT_EQ(Selection(kDuplex), 2);
    if (c.finisher)
      ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), c.finisher));
    else
      ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog_, kOk)));
    EXPECT_FALSE(Dropped(kDuplex));
    EXPECT_EQ(Selection(kDuplex), 2) << "the combo's own handling keeps the move";
    // The decision shows only here. In the Escape row the selection is still 2 before the pump and
    // 0 after it; in the Enter row it is 2 both times.
    Plat_PumpMessages();
    EXPECT_EQ(Selection(kDuplex), c.selection);
  }
}

TEST_F(ComboBehaviourTest, the_mouse_moves_the_selection_and_a_click_chooses) {
  ASSERT_TRUE(Plat_UserClickAt(Combo(kDuplex), 5, 5));
  HWND list = OpenList();
  ASSERT_NE(list, nullptr);
  const int height = static_cast<int>(SendMessageW(Combo(kDuplex), CB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of item 2, below a border of one pixel: with items 16 high, 1 + 32 + 8 =
  // 41. Moving there selects the item while the list stays open.
  ASSERT_TRUE(Plat_UserMoveMouse(list, 10, 1 + 2 * height + height / 2));
  EXPECT_EQ(Selection(kDuplex), 2);
  ASSERT_TRUE(Plat_UserClickAt(list, 10, 1 + 3 * height + height / 2));
  EXPECT_FALSE(Dropped(kDuplex));
  // The chosen item must outlast the posted messages, which would put back the old one after an
  // abandoned list.
  Plat_PumpMessages();
  EXPECT_EQ(Selection(kDuplex), 3);
}

// Before Windows 2000 the system sends no cancel when the user turns to
// another control: the hook closes the list and sets the old selection.
TEST_F(ComboBehaviourTest, another_control_restores_the_selection_itself_on_nt4) {
  struct Case {
    DWORD major;
    int selection;
    bool dropped;
  } cases[] = {{4, 0, false}, {6, 2, true}};
  for (const Case& c : cases) {
    Plat_SetWindowsVersion(c.major, c.major == 4 ? 0 : 1, 1381, VER_PLATFORM_WIN32_NT);
    SendMessageW(Combo(kDuplex), CB_SETCURSEL, 0, 0);
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), 0x73));
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    // A command from OK while the list is still open (no focus change).
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(kOk, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, kOk)));
    // Checked without pumping: on 4.0 the hook must have restored item 0 and closed the list by
    // the time SendMessageW returns. On 6.1 the same command leaves the list open at item 2.
    EXPECT_EQ(Selection(kDuplex), c.selection) << c.major;
    EXPECT_EQ(Dropped(kDuplex), c.dropped) << c.major;
    // Closes the list that the 6.1 row leaves open; the pump then keeps posted messages from
    // reaching a later row.
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_RETURN));
    Plat_PumpMessages();
  }
}

TEST_F(ComboBehaviourTest, the_hint_of_the_item_rested_on_shows_beside_the_list) {
  // The backslash and the n are two characters here. The tooltip shows a space and a line feed in
  // their place, as the comparison further down expects.
  const char16_t hint[] = u"Prints on both sides\\nof the sheet";
  // The length leaves out the terminator, and the caller fills in only the characters. The hint is
  // later read as a terminated string, so the buffer must come with its end already in place.
  WCHAR* text = UiKit_AddItemHint(kDuplex, 2, std::char_traits<char16_t>::length(hint));
  ASSERT_NE(text, nullptr);
  std::char_traits<char16_t>::copy(text, hint, std::char_traits<char16_t>::length(hint));
  // Item data 5 is no key of the duplex list: its hint is never looked up.
  const char16_t other[] = u"not shown";
  text = UiKit_AddItemHint(kDuplex, 5, 9);
  std::char_traits<char16_t>::copy(text, other, 9);

  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), 0x73));
  Tick();
  EXPECT_TRUE(ShownTips(dialog_).empty()) << "item 0 has no hint";
  // Moves to item 1, whose data is the 2 the hint was filed under.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
  EXPECT_TRUE(ShownTips(dialog_).empty()) << "nothing before the timer's tick";
  Tick();
  std::vector<HWND> tips = ShownTips(dialog_);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(TipText(tips[0], dialog_, 0), u"Prints on both sides \nof the sheet");
  const RECT list = WindowBox(OpenList());
  const int height = static_cast<int>(SendMessageW(Combo(kDuplex), CB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(WindowBox(tips[0]).left, list.right);
  // Item 1 is the second row, so the tooltip starts one item height below the top of the list.
  EXPECT_EQ(WindowBox(tips[0]).top, list.top + height);

  // End goes to item 3, "Other", whose data is 5. Though a hint was added for it, the tooltip of
  // item 1 must go and none may follow.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_END));
  Tick();
  EXPECT_TRUE(ShownTips(dialog_).empty()) << "item data 5 translates to no key";
  // Two steps up lead from item 3 back to item 1, and its hint must show again.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_UP));
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_UP));
  Tick();
  EXPECT_EQ(ShownTips(dialog_).size(), 1u);
  // Closing the list ends the timer and the tooltip.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_ESCAPE));
  EXPECT_TRUE(ShownTips(dialog_).empty());
  Plat_PumpMessages();
  // Selects the item that has a hint, so a timer still running would have something to show; on
  // item 0 the check would pass either way.
  SendMessageW(Combo(kDuplex), CB_SETCURSEL, 1, 0);
  Tick();
  EXPECT_TRUE(ShownTips(dialog_).empty()) << "no timer once the list is closed";
}

TEST_F(ComboBehaviourTest, item_hints_are_found_newest_first_and_may_fail) {
  auto add = [](int id, int data, const char16_t* value) {
    size_t n = std::char_traits<char16_t>::length(value);
    WCHAR* text = UiKit_AddItemHint(id, data, n);
    // A failed allocation gives null, which is passed on to the caller with nothing copied.
    if (text) std::char_traits<char16_t>::copy(text, value, n);
    return text;
  };
  EXPECT_EQ(UiKit_FindItemHint(kDuplex, 2), nullptr);
  add(kDuplex, 2, u"old");
  add(kDuplex, 2, u"new");
  add(kStoreJob, 2, u"other combo");
  // Both hints carry the same combo and data, and the later one wins. The combo is part of the
  // key, so the Store Job hint with data 2 stays apart.
  EXPECT_EQ(std::u16string(UiKit_FindItemHint(kDuplex, 2)), u"new");
  EXPECT_EQ(std::u16string(UiKit_FindItemHint(kStoreJob, 2)), u"other combo");
  EXPECT_EQ(UiKit_FindItemHint(kStoreJob, 3), nullptr);
  Plat_SetGlobalAllocFault(0, 1);
  // A failed addition must leave no half-made entry behind; the lookup after the fault is lifted
  // checks that.
  EXPECT_EQ(add(kPaper, 1, u"no memory"), nullptr);
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(UiKit_FindItemHint(kPaper, 1), nullptr);
  UiKit_ClearItemHintsIfAny();
  EXPECT_EQ(UiKit_FindItemHint(kDuplex, 2), nullptr);
  UiKit_ClearItemHintsIfAny();  // an empty list stays empty
}

// On Windows 9x and NT 4.0 the mouse pointer follows a keyboard move in an
// open list; later systems leave it.
TEST_F(ComboBehaviourTest, the_pointer_follows_the_selection_on_old_systems) {
  struct Case {
    DWORD platform, major;
    bool follows;
  } cases[] = {{VER_PLATFORM_WIN32_NT, 4, true},
               {1 /* Windows 9x */, 4, true},
               {VER_PLATFORM_WIN32_NT, 5, false}};
  for (const Case& c : cases) {
    Plat_SetWindowsVersion(c.major, 0, 1381, c.platform);
    SendMessageW(Combo(kDuplex), CB_SETCURSEL, 0, 0);
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), 0x73));
    HWND list = OpenList();
    ASSERT_NE(list, nullptr);
    // Puts the pointer at a known place in the first item, so that a later move can only come from
    // the two key presses.
    ASSERT_TRUE(Plat_UserMoveMouse(list, 7, 2));
    POINT before{};
    GetCursorPos(&before);
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
    POINT after{};
    GetCursorPos(&after);
    const int height = static_cast<int>(SendMessageW(Combo(kDuplex), CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(after.x, before.x);
    // Where the pointer follows, it lands a quarter of the way into item 2: with items 16 high, 32
    // + 4 = 36 pixels below the top of the list. Its horizontal place stays as it was.
    EXPECT_EQ(after.y, c.follows ? WindowBox(list).top + 2 * height + height / 4 : before.y)
        << c.platform << "." << c.major;
    // Closes the list, so that F4 in the next row opens one again instead of closing this one.
    ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_RETURN));
  }
}

class ListTipTest : public ComboBehaviourTest {
 protected:
  // The sheet's state holds one tooltip for its subclassed combos. It is null until a list is
  // first painted and again after UiKit_UnsubclassListTips.
  HWND Tooltip() { return sheet_.state().hListTipTooltip; }
  // The list is painted: the subclassed combo hears WM_CTLCOLORLISTBOX.
  void Paint() {
    HWND list = OpenList();
    ASSERT_NE(list, nullptr);
    // The tip is brought up to date by painting, so each change of selection needs a Paint before
    // the tooltip is checked. UpdateWindow paints at once, without waiting for the message queue.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }
};

TEST_F(ListTipTest, a_long_item_shows_its_whole_text_beside_the_open_list) {
  // Kept to prove at the end that removing the subclass restores exactly this procedure.
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Combo(kStoreJob), GWLP_WNDPROC));
  ASSERT_EQ(UiKit_InitListTipTable(context(), dialog_, 2), 1);
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 1);
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, 4321), 0) << "no such control";
  // The unknown control before this took no place: the Paper combo still gets the second of two,
  // and only the next combo is refused.
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, kPaper), 1);
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, kDuplex), 0) << "the table is full";
  EXPECT_EQ(sheet_.state().nListTipSubclasses, 2);

  ASSERT_TRUE(Plat_UserKey(Combo(kStoreJob), 0x73));
  Paint();
  ASSERT_NE(Tooltip(), nullptr) << "made when the list is first painted";
  // Made for the combo; a popup's owner is the combo's top-level window.
  EXPECT_EQ(GetWindow(Tooltip(), GW_OWNER), dialog_);
  EXPECT_FALSE(IsWindowVisible(Tooltip())) << "\"Off\" fits";
  ASSERT_TRUE(Plat_UserKey(Combo(kStoreJob), VK_DOWN));
  Paint();
  ASSERT_TRUE(IsWindowVisible(Tooltip()));
  HWND combo = Combo(kStoreJob);
  EXPECT_EQ(TipText(Tooltip(), combo, reinterpret_cast<UINT_PTR>(combo)), kLongJob);
  const RECT list = WindowBox(OpenList());
  const int height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // The left edge comes from the combo and the top from the list: the tip of item 1 starts one
  // item height below the top of the list.
  EXPECT_EQ(WindowBox(Tooltip()).left, WindowBox(combo).right);
  EXPECT_EQ(WindowBox(Tooltip()).top, list.top + height);
  ASSERT_TRUE(Plat_UserKey(combo, VK_DOWN));
  Paint();
  EXPECT_FALSE(IsWindowVisible(Tooltip())) << "\"Proof\" fits";
  ASSERT_TRUE(Plat_UserKey(combo, VK_RETURN));

  // A combo without a margin of its own never shows the tooltip.
  ASSERT_TRUE(Plat_UserKey(Combo(kPaper), 0x73));
  // Item 1 of this list is long too, so the tooltip stays hidden for want of a margin and not
  // because the text is short.
  ASSERT_TRUE(Plat_UserKey(Combo(kPaper), VK_DOWN));
  Paint();
  EXPECT_FALSE(IsWindowVisible(Tooltip()));
  ASSERT_TRUE(Plat_UserKey(Combo(kPaper), VK_RETURN));

  // The handle is saved first, since the state no longer holds it once the combos are released.
  HWND tip = Tooltip();
  UiKit_UnsubclassListTips(context(), dialog_);
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(Tooltip(), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Combo(kStoreJob), GWLP_WNDPROC)), original);
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 0) << "no table";
}

TEST_F(ListTipTest, a_table_needs_a_page_and_rebuilding_pages_reset_it) {
  EXPECT_EQ(UiKit_InitListTipTable(nullptr, dialog_, 2), 0);
  ASSERT_EQ(UiKit_InitListTipTable(context(), dialog_, 1), 1);
  ASSERT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 1);
  EXPECT_NE(UiKit_FindListTipEntry(&sheet_.state(), dialog_, kStoreJob), nullptr);
  // The same entry is reached in two ways: from the sheet's state by control id, and from the
  // page's context by the combo's window.
  EXPECT_EQ(UiKit_FindListTipEntryOfPage(context(), dialog_, Combo(kStoreJob)),
            UiKit_FindListTipEntry(&sheet_.state(), dialog_, kStoreJob));
  EXPECT_EQ(UiKit_FindListTipEntryOfPage(context(), dialog_, Combo(kPaper)), nullptr);
  // A second table undoes the first: the combo has its procedure back.
  ASSERT_EQ(UiKit_InitListTipTable(context(), dialog_, 3), 1);
  EXPECT_EQ(UiKit_FindListTipEntry(&sheet_.state(), dialog_, kStoreJob), nullptr);
  // After the reset there is no table at all, so adding a combo is refused until a new one is
  // made.
  UiKit_ResetListTipTable(context());
  EXPECT_EQ(sheet_.state().pListTipSubclasses, nullptr);
  EXPECT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 0);
}

// Pages of one sheet share the table: a page that goes gives it back only
// when its own combos are subclassed, or when no combo is.
TEST_F(ListTipTest, a_closing_page_gives_back_only_a_table_it_uses) {
  // This combo has the same control id as the one in dialog_, so an entry must be told apart by
  // its dialog as well.
  wm_test::DialogBuilder builder(false, WS_POPUP, u"Layout", 200, 60);
  builder.Font(8, u"MS Shell Dlg")
      .Item(0x0085, u"", kStoreJob, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 60, 80);
  HWND other = CreateDialogIndirectParamW(nullptr, builder.Template(), nullptr, PageProc,
                                          reinterpret_cast<LPARAM>(context()));
  ASSERT_NE(other, nullptr);
  const auto procOf = [](HWND combo) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(combo, GWLP_WNDPROC));
  };
  const WNDPROC original = procOf(Combo(kStoreJob));
  // Both combos start with the same window procedure, so one saved value serves for checking
  // either.
  ASSERT_EQ(procOf(GetDlgItem(other, kStoreJob)), original);

  struct Case {
    bool subclass;  // dialog_'s combo joins the table
    // With the combo of dialog_ in the table, closing the other page keeps it and closing dialog_
    // frees it. With an empty table even the other page frees it.
    HWND closing;
    bool freed;
  } cases[] = {{true, other, false}, {true, dialog_, true}, {false, other, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(UiKit_InitListTipTable(context(), dialog_, 1), 1);
    if (c.subclass) {
      ASSERT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 1);
    }
    UiKit_ReleaseListTips(context(), c.closing);
    EXPECT_EQ(sheet_.state().pListTipSubclasses == nullptr, c.freed)
        << c.subclass << (c.closing == other ? " other" : " own");
    EXPECT_EQ(procOf(GetDlgItem(other, kStoreJob)), original);
    // The procedure is the original when the table was freed or the combo never joined. In the
    // first row neither holds, so the combo must still be subclassed after the other page has
    // closed.
    EXPECT_EQ(procOf(Combo(kStoreJob)) == original, c.freed || !c.subclass);
    // The first row leaves its table in use; this clears it before the next row makes another.
    UiKit_UnsubclassListTips(context(), dialog_);
  }
  DestroyWindow(other);
}

// What the user sees: the open list with an item's hint beside it, and a
// long item's whole text over a narrow list.
TEST_F(ListTipTest, pictures_of_open_lists_with_their_tips) {
  const char16_t hint[] = u"Prints on both sides\\nof the sheet";
  const size_t n = std::char_traits<char16_t>::length(hint);
  std::char_traits<char16_t>::copy(UiKit_AddItemHint(kDuplex, 2, n), hint, n);
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), 0x73));
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_DOWN));
  Tick();
  std::vector<HWND> shown = {dialog_, OpenList()};
  for (HWND tip : ShownTips(dialog_)) shown.push_back(tip);
  // The dialog, its list and exactly one tooltip: a missing hint fails here instead of giving a
  // picture without it.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(KeepScreenPicture(shown, "combo-item-hint"));
  // Ends the duplex list and delivers what it posted, so that OpenList finds the Store Job list
  // for the second picture.
  ASSERT_TRUE(Plat_UserKey(Combo(kDuplex), VK_ESCAPE));
  Plat_PumpMessages();

  ASSERT_EQ(UiKit_InitListTipTable(context(), dialog_, 1), 1);
  ASSERT_EQ(UiKit_AddListTipControl(context(), dialog_, kStoreJob), 1);
  ASSERT_TRUE(Plat_UserKey(Combo(kStoreJob), 0x73));
  ASSERT_TRUE(Plat_UserKey(Combo(kStoreJob), VK_DOWN));
  Paint();
  ASSERT_TRUE(IsWindowVisible(Tooltip()));
  EXPECT_TRUE(KeepScreenPicture({dialog_, OpenList(), Tooltip()}, "combo-list-tip"));
  ASSERT_TRUE(Plat_UserKey(Combo(kStoreJob), VK_ESCAPE));
  // Gives the combo its procedure back while the window still exists; TearDown destroys the
  // windows afterwards.
  UiKit_UnsubclassListTips(context(), dialog_);
}

}  // namespace
}  // namespace framework_test
