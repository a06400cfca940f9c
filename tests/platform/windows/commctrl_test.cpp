// Common controls: each keeps its state, answers its messages, sends the
// notifications the system's sends (with the answers that refuse or change
// them) and reacts to the user as the system's does.
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_commctrl.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"

namespace commctrl_test {

using wm_test::Note;
using wm_test::Notes;
using wm_test::WindowTest;

// Notifications (WM_NOTIFY codes and scroll messages) the host received.
struct Heard {
  // Either a notification's code or, for a scroll, the message WM_HSCROLL or WM_VSCROLL itself.
  UINT code;
  // For a scroll message the low byte is the scroll code and the position starts at bit 8. It
  // stays 0 for notifications from which NotifiedProc reads nothing.
  int value;  // a notification's position or item, when it has one
  bool operator==(const Heard&) const = default;
};
// One log shared by all the tests. It is handed out by reference, so a test clears it just before
// the action whose messages it wants to compare.
std::vector<Heard>& Log() {
  static std::vector<Heard> log;
  return log;
}
LRESULT g_refuse = 0;  // answer to the notification in g_refuseCode
// With both variables at zero nothing is refused, since even a matching code would be answered
// with 0.
UINT g_refuseCode = 0;

// Stands in for the host window's procedure. It records what the controls send, answers the code
// in g_refuseCode with g_refuse, and fills in tooltip text on request. Scroll messages end here,
// while commands are noted and still passed on to DefWindowProcW.
LRESULT CALLBACK NotifiedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    int value = 0;
    if (hdr->code == UDN_DELTAPOS) value = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
    // A column click is identified by its iSubItem, the other three list notifications by the row
    // in iItem.
    if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED ||
        hdr->code == LVN_DELETEITEM || hdr->code == LVN_COLUMNCLICK)
      value = hdr->code == LVN_COLUMNCLICK ? reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem
                                           : reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
    // Tree handles cannot be predicted, so the log holds the lParam that the test gave the item.
    if (hdr->code == TVN_SELCHANGINGW || hdr->code == TVN_SELCHANGEDW)
      value = (int)reinterpret_cast<NMTREEVIEWW*>(lParam)->itemNew.lParam;
    // Writes into the record's own szText, so no string has to outlive the call. The last
    // character is the final decimal digit of idFrom, giving texts such as "Tip of 7".
    if (hdr->code == TTN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
      std::u16string tip = u"Tip of " + std::u16string(1, char16_t(u'0' + info->hdr.idFrom % 10));
      std::copy(tip.begin(), tip.end(), info->szText);
      info->szText[tip.size()] = 0;
    }
    // Custom draw requests are left out because they depend on when a control paints, which would
    // upset the exact comparisons of the log.
    if (hdr->code != NM_CUSTOMDRAW) Log().push_back(Heard{hdr->code, value});
    // The entry is logged before this answer, so a refused notification still shows up in the log.
    if (hdr->code == g_refuseCode) return g_refuse;
    return 0;
  }
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    // Packs both words into one number: SB_THUMBPOSITION, which is 4, at position 5 becomes 4 | (5
    // << 8) = 1284.
    Log().push_back(Heard{message, (int)(LOWORD(wParam) | (HIWORD(wParam) << 8))});
    return 0;
  }
  if (message == WM_COMMAND) Notes().push_back(Note{LOWORD(wParam), HIWORD(wParam)});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives each test a host window that listens through NotifiedProc, with an empty log and no
// refusal pending.
class CommonControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Log().clear();
    // Both are globals, so without this a refusal set by one test would still be in force in the
    // next.
    g_refuse = 0;
    g_refuseCode = 0;
    SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NotifiedProc));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
  }
  // Creates a visible child of the host. For a child window the menu argument carries its id,
  // which later comes back in WM_COMMAND and NMHDR. A failed creation is reported, but the test
  // goes on with the null handle.
  HWND Make(const char16_t* cls, DWORD style, int id, int x = 10, int y = 10, int w = 200,
            int h = 100) {
    HWND hwnd =
        CreateWindowExW(0, cls, u"", style | WS_CHILD | WS_VISIBLE, x, y, w, h, host_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
};

TEST_F(CommonControlTest, init_common_controls_checks_its_record) {
  // A size of 4 is too small for a record of two DWORDs, so the call has to fail whatever class is
  // asked for.
  INITCOMMONCONTROLSEX bad{4, ICC_TAB_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&bad));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

TEST_F(CommonControlTest, tab_control_selection_asks_the_parent_first) {
  HWND tab = Make(WC_TABCONTROLW, TCS_TABS, 50);
  for (const char16_t* name : {u"Basic", u"Layout", u"Finishing"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(name);
    // Uses the count before the insertion, so the tabs get 100, 101 and 102 in turn.
    item.lParam = 100 + (LPARAM)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0);
    // Index 99 lies past the end, which appends, so the tabs keep the order of the names.
    SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  // The first tab inserted becomes the selected one without being asked for.
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
  WCHAR text[32];
  TCITEMW read{};
  read.mask = TCIF_TEXT | TCIF_PARAM;
  read.pszText = text;
  read.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(std::u16string(text), u"Finishing");
  EXPECT_EQ(read.lParam, 102);

  // A program's choice sends nothing; the user's asks first.
  EXPECT_EQ(SendMessageW(tab, TCM_SETCURSEL, 1, 0), 0);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(Plat_UserSelect(tab, 2));
  EXPECT_EQ(Log(), (std::vector<Heard>{{TCN_SELCHANGING, 0}, {TCN_SELCHANGE, 0}}));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
  Log().clear();
  g_refuseCode = TCN_SELCHANGING;
  g_refuse = TRUE;
  // TRUE here means that the tab exists and the choice was tried. The selection has not moved, as
  // the checks below show, while tab 7 does not exist and gives FALSE.
  EXPECT_TRUE(Plat_UserSelect(tab, 0));
  EXPECT_EQ(Log(), (std::vector<Heard>{{TCN_SELCHANGING, 0}}));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_FALSE(Plat_UserSelect(tab, 7));

  // A click on a tab's rectangle selects it.
  g_refuse = FALSE;
  RECT r;
  // Fills r, which is also used further down to find the lower edge of the row of tabs.
  ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_TRUE(Plat_UserClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
  // The display area lies below the tabs, and back again.
  RECT area{0, 0, 200, 100};
  SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  EXPECT_GE(area.top, r.bottom);
  // With TRUE the message works the other way, from display area to window, and has to undo the
  // call above exactly.
  SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.bottom, 100);
}

// One run of an up-down control with its buddy: the range and start are set, the steps are taken
// in order, and the buddy's text is compared once at the end.
struct UpDownCase {
  const char* what;
  // Added to the styles that every case shares, so 0 means the plain behaviour.
  DWORD style;
  // Sent as the range's two ends in this order. The lower one may be the larger number, which
  // turns the direction of the arrows.
  int lower, upper, start;
  std::vector<int> steps;  // +1 up, -1 down
  const char16_t* buddyText;
};

// A push button tells its parent before it draws its content: the parent may
// draw an icon and text of its own over the face (CDRF_SKIPDEFAULT) or let
// the button draw its text.
struct ButtonDraw {
  DWORD stage = 0;
  DWORD_PTR item = 0;
  bool faceDrawn = false;  // the face is there when the parent is asked
};
// Overwritten at each custom draw request, so it describes the latest one.
ButtonDraw g_buttonDraw;
LRESULT g_buttonAnswer = CDRF_DODEFAULT;

// Answers the button's custom draw request with g_buttonAnswer and records what it was given. The
// face counts as drawn when the pixel in the middle of the bottom row is no longer the plain face
// colour, because a button's edge runs there.
LRESULT CALLBACK ButtonDrawProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CUSTOMDRAW) {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
    g_buttonDraw = {
        draw->dwDrawStage, draw->dwItemSpec,
        GetPixel(draw->hdc, draw->rc.right / 2, draw->rc.bottom - 1) != GetSysColor(COLOR_BTNFACE)};
    if (g_buttonAnswer == CDRF_SKIPDEFAULT) {
      // An 8 by 8 square, 64 pixels, which the test looks for at 4, 4 in the button.
      RECT mark{draw->rc.left + 4, draw->rc.top + 4, draw->rc.left + 12, draw->rc.top + 12};
      FillRect(draw->hdc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    return g_buttonAnswer;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(CommonControlTest, push_button_lets_its_parent_draw_its_content) {
  // Replaces NotifiedProc for this test, so nothing reaches the log here.
  SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonDrawProc));
  HWND button = Make(u"Button", BS_PUSHBUTTON, 77, 10, 10, 120, 30);
  // Wide letters fill the middle of the button, so the count of text pixels cannot miss them.
  SetWindowTextW(button, u"WWWWWWWW");
  for (LRESULT answer : {LRESULT{CDRF_DODEFAULT}, LRESULT{CDRF_SKIPDEFAULT}}) {
    SCOPED_TRACE(answer);
    // Emptied for each pass, or the record left by the first answer could satisfy the checks of
    // the second.
    g_buttonDraw = {};
    g_buttonAnswer = answer;
    InvalidateRect(button, nullptr, TRUE);
    // Paints at once, so the parent has been asked before its record is checked.
    UpdateWindow(button);
    EXPECT_EQ(g_buttonDraw.stage, DWORD{CDDS_PREPAINT});
    EXPECT_EQ(g_buttonDraw.item, DWORD_PTR{77});
    EXPECT_TRUE(g_buttonDraw.faceDrawn);
    wm_test::Picture picture(button);
    ASSERT_TRUE(picture.ok());
    // Starts at x 20, to the right of the parent's mark, which ends at 12, so the two counts do
    // not mix.
    const RECT text{20, 8, 100, 22};
    const int dark = picture.Count(GetSysColor(COLOR_BTNTEXT), text);
    const int marked = picture.Count(GetSysColor(COLOR_HIGHLIGHT), RECT{4, 4, 12, 12});
    if (answer == CDRF_SKIPDEFAULT) {
      EXPECT_EQ(dark, 0) << "the button drew its text over the parent's";
      EXPECT_EQ(marked, 64);
    } else {
      EXPECT_GT(dark, 0);
      EXPECT_EQ(marked, 0);
    }
  }
}

TEST_F(CommonControlTest, up_down_moves_its_buddy_within_its_range) {
  // Up moves towards the upper end: the first case goes 1, 2, 3 and stays at 3, the second passes
  // from 3 round to 1, and the reversed range goes 5, 4, 3.
  const UpDownCase cases[] = {
      {"counts up and stops at the top", 0, 1, 3, 1, {1, 1, 1}, u"3"},
      {"wraps", UDS_WRAP, 1, 3, 3, {1}, u"1"},
      {"a reversed range turns the arrows round", 0, 10, 0, 5, {1, 1}, u"3"},
      {"thousands are grouped", 0, 0, 5000, 999, {1}, u"1,000"},
      {"or not", UDS_NOTHOUSANDS, 0, 5000, 999, {1}, u"1000"},
  };
  int id = 70;
  for (const UpDownCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Made just before the up-down control, because UDS_AUTOBUDDY picks the window that precedes
    // it.
    HWND edit = Make(u"Edit", WS_BORDER, ++id, 10, 10, 60, 20);
    HWND spin = Make(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | c.style,
                     ++id, 0, 0, 16, 20);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
    SendMessageW(spin, UDM_SETRANGE32, (WPARAM)c.lower, c.upper);
    SendMessageW(spin, UDM_SETPOS32, 0, c.start);
    // The answer is TRUE even for a step that the end of the range holds back, such as the third
    // one of the first case.
    for (int step : c.steps) EXPECT_TRUE(Plat_UserSpin(spin, step));
    EXPECT_EQ(Text(edit), c.buddyText);
    // Placed against the buddy's right edge, which gave up the room.
    RECT b, s;
    GetWindowRect(edit, &b);
    GetWindowRect(spin, &s);
    // The control overlaps the buddy's right edge by 2 pixels, so that the pair looks like one
    // field.
    EXPECT_EQ(s.left, b.right - 2);
  }
}

TEST_F(CommonControlTest, up_down_asks_before_each_step_and_reads_its_buddy) {
  HWND edit = Make(u"Edit", 0, 80, 10, 10, 60, 20);
  // Without UDS_AUTOBUDDY the buddy has to be named by message, as the next line does.
  HWND spin = Make(UPDOWN_CLASSW, UDS_SETBUDDYINT, 81, 80, 10, 16, 20);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(10, 0));  // max 10, min 0
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(10, 0));
  // The buddy's own text is where a step starts.
  SetWindowTextW(edit, u"4");
  // Cleared after the text is set, so the EN_CHANGE counted below can come from the step alone.
  Notes().clear();
  Log().clear();
  EXPECT_TRUE(Plat_UserSpin(spin, 1));
  EXPECT_EQ(Text(edit), u"5");
  // The step is asked for first with its delta of 1, and both scroll messages then carry the new
  // position, 5.
  EXPECT_EQ(Log(), (std::vector<Heard>{{UDN_DELTAPOS, 1},
                                       {WM_VSCROLL, SB_THUMBPOSITION | (5 << 8)},
                                       {WM_VSCROLL, SB_ENDSCROLL | (5 << 8)}}));
  // Writing the buddy tells its parent, as typing would.
  EXPECT_EQ(std::count(Notes().begin(), Notes().end(), Note{80, EN_CHANGE}), 1);
  // The parent may stop a step.
  g_refuseCode = UDN_DELTAPOS;
  // Any nonzero answer to UDN_DELTAPOS stops the step. The call still returns TRUE, since the
  // user's action did take place.
  g_refuse = TRUE;
  EXPECT_TRUE(Plat_UserSpin(spin, 1));
  EXPECT_EQ(Text(edit), u"5");
  // A buddy text that is not a number is reported by UDM_GETPOS.
  SetWindowTextW(edit, u"x");
  // UDM_GETPOS puts the position in the low word and an error mark in the high word, so 7 read
  // cleanly equals MAKELONG(7, 0).
  EXPECT_NE(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 0);
  SetWindowTextW(edit, u"7");
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0), MAKELONG(7, 0));
  // Starts as TRUE, so the FALSE checked below must have been written by the message.
  BOOL error = TRUE;
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 7);
  EXPECT_FALSE(error);
}

TEST_F(CommonControlTest, trackbar_keys_and_drags_report_their_scroll_codes) {
  HWND bar = Make(TRACKBAR_CLASSW, TBS_AUTOTICKS, 90, 10, 10, 200, 30);
  // The minimum goes in the low word here, the reverse of the order that UDM_SETRANGE takes.
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(bar, TBM_SETPAGESIZE, 0, 3);
  SendMessageW(bar, TBM_SETPOS, TRUE, 5);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 5);
  // The keys build on one another: from 5 to 6, a page of 3 back to 3, then to the end at 10. The
  // last key cannot move the thumb any further but still reports its code.
  struct Key {
    int vk;
    int code;
    int pos;
  } keys[] = {{VK_RIGHT, TB_LINEDOWN, 6},
              {VK_PRIOR, TB_PAGEUP, 3},
              {VK_END, TB_BOTTOM, 10},
              {VK_RIGHT, TB_LINEDOWN, 10}};
  for (const Key& k : keys) {
    Log().clear();
    EXPECT_TRUE(Plat_UserKey(bar, k.vk));
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), k.pos);
    EXPECT_EQ(Log(), (std::vector<Heard>{{WM_HSCROLL, k.code}, {WM_HSCROLL, TB_ENDTRACK}}));
  }
  Log().clear();
  // A drag reports the position while moving and again on release, so 2 appears in both messages,
  // followed by an end code without a position.
  EXPECT_TRUE(Plat_UserTrack(bar, 2));
  EXPECT_EQ(Log(), (std::vector<Heard>{{WM_HSCROLL, TB_THUMBTRACK | (2 << 8)},
                                       {WM_HSCROLL, TB_THUMBPOSITION | (2 << 8)},
                                       {WM_HSCROLL, TB_ENDTRACK}}));
  // The thumb lies over the channel at its position.
  RECT thumb, channel;
  SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  int centre = (thumb.left + thumb.right) / 2;
  // Position 2 of 10 lies a fifth of the way along the channel. One pixel is allowed for rounding.
  EXPECT_NEAR(centre, channel.left + (channel.right - channel.left) * 2 / 10, 1);
  // Automatic ticks stand at each position from 0 to 10, both ends included.
  EXPECT_EQ(SendMessageW(bar, TBM_GETNUMTICS, 0, 0), 11);
}

TEST_F(CommonControlTest, progress_bar_steps_round_its_range) {
  HWND bar = Make(PROGRESS_CLASSW, 0, 95, 10, 10, 100, 16);
  // The answer is the range that was in force before, which for a new bar is 0 to 100.
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE32, 0, 100), MAKELONG(0, 100));
  SendMessageW(bar, PBM_SETSTEP, 40, 0);
  // PBM_STEPIT returns the position before the step, hence 0 and then 40, while the bar itself
  // reaches 80.
  EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 40);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 80);
  // A position beyond the range is held at its end, so 500 becomes 100.
  SendMessageW(bar, PBM_SETPOS, 500, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
  PBRANGE range{};
  // TRUE asks for the low limit as the result, while the record receives both ends.
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 100);
}

TEST_F(CommonControlTest, list_view_selection_is_asked_for_and_reported) {
  HWND list =
      Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 60, 10, 10, 300, 150);
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 100;
  col.pszText = const_cast<LPWSTR>(u"Name");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col)), 0);
  col.pszText = const_cast<LPWSTR>(u"Size");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col)), 1);
  // The header is a window of its own, with one item for each column inserted.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  for (int i = 0; i < 3; ++i) {
    std::u16string name = u"Form " + std::u16string(1, char16_t(u'A' + i));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name.data();
    item.lParam = 10 + i;
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
    // The same record now addresses the second column. The text message takes the row from wParam
    // and the column from here.
    item.iSubItem = 1;
    std::u16string size = u"A4";
    // The string ends with this pass of the loop, yet the text is read back after it, so the list
    // has to hold its own copy.
    item.pszText = size.data();
    SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)i, reinterpret_cast<LPARAM>(&item));
  }
  WCHAR text[16];
  LVITEMW get{};
  get.iSubItem = 1;
  get.pszText = text;
  get.cchTextMax = 16;
  // The result is the length of the text copied, 2 for "A4".
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&get)), 2);
  EXPECT_EQ(std::u16string(text), u"A4");

  Log().clear();
  EXPECT_TRUE(Plat_UserSelect(list, 1));
  // The list takes the focus, then the click changes the selection.
  EXPECT_EQ(Log(),
            (std::vector<Heard>{
                {NM_SETFOCUS, 0}, {LVN_ITEMCHANGING, 1}, {LVN_ITEMCHANGED, 1}, {NM_CLICK, 0}}));
  // Starting from -1 searches from before the first row, so the answer is the first selected row.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
  // A refused change leaves the selection where it was.
  Log().clear();
  g_refuseCode = LVN_ITEMCHANGING;
  g_refuse = TRUE;
  EXPECT_TRUE(Plat_UserKey(list, VK_DOWN));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
  // The key is reported before the selection is asked about, so the refusal does not keep it out
  // of the log.
  EXPECT_EQ(Log().front(), (Heard{LVN_KEYDOWN, 0}));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), Heard{LVN_ITEMCHANGED, 2}), 0);
  g_refuse = FALSE;
  EXPECT_TRUE(Plat_UserKey(list, VK_DOWN));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // Sorting by parameter, deleting with one notification per item.
  SendMessageW(
      list, LVM_SORTITEMS, 0,
      reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM) -> int { return (int)(b - a); }));
  // The comparison returns b - a, which puts the largest parameter first. The rows were given 10,
  // 11 and 12, so 12 is now on top.
  LVITEMW first{};
  first.mask = LVIF_PARAM;
  first.iItem = 0;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.lParam, 12);
  Log().clear();
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // The announcement for the whole list is answered with 0, so one notification per row still
  // follows. Each is expected to carry index 0.
  EXPECT_EQ(
      Log(),
      (std::vector<Heard>{
          {LVN_DELETEALLITEMS, 0}, {LVN_DELETEITEM, 0}, {LVN_DELETEITEM, 0}, {LVN_DELETEITEM, 0}}));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);

  // A click on a column's header reports the column.
  RECT second;
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  Log().clear();
  // Five pixels into the second column keeps the click off the line between the columns. The list,
  // not the header, tells the host, with the column in iSubItem.
  EXPECT_TRUE(Plat_UserClickAt(header, second.left + 5, 5));
  EXPECT_EQ(Log(), (std::vector<Heard>{{LVN_COLUMNCLICK, 1}}));
}

// A report list of `rows` rows in columns of the widths given.
void FillList(HWND list, const std::vector<int>& widths, int rows) {
  for (size_t c = 0; c < widths.size(); ++c) {
    std::u16string title = u"Column " + std::u16string(1, char16_t(u'A' + c));
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = widths[c];
    col.pszText = title.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
  }
  for (int i = 0; i < rows; ++i) {
    std::u16string name = u"Tray ";
    // std::to_string gives narrow text, so its digits are widened one at a time.
    for (char digit : std::to_string(i + 1)) name += char16_t(digit);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = name.data();
    // The row's place comes from iItem, which counts up, so "Tray 1" stays on top.
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// The rectangle goes both ways: on entry its left field says which part is wanted, and the answer
// overwrites all four fields.
RECT ItemRect(HWND list, int index) {
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(list, LVM_GETITEMRECT, (WPARAM)index, reinterpret_cast<LPARAM>(&r));
  return r;
}

TEST_F(CommonControlTest, list_view_shows_scroll_bars_only_for_what_does_not_fit) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    int rows;
    std::vector<int> widths;
    DWORD style;
    DWORD bars;
  };
  // The list is 200 wide and 120 high. Two columns of 80 fit and two of 150 do not. Columns of 100
  // and 95 need 195, which fits until twenty rows bring in a vertical bar, and that in turn forces
  // the horizontal one.
  const Case cases[] = {
      {3, {80, 80}, 0, 0},
      {20, {80, 80}, 0, WS_VSCROLL},
      {3, {150, 150}, 0, WS_HSCROLL},
      {20, {150, 150}, 0, WS_VSCROLL | WS_HSCROLL},
      // Columns that fit only beside no vertical bar.
      {20, {100, 95}, 0, WS_VSCROLL | WS_HSCROLL},
      {20, {150, 150}, LVS_NOSCROLL, 0},
  };
  int id = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, style " << c.style);
    HWND list = Make(WC_LISTVIEWW, LVS_REPORT | c.style, id++, 10, 10, 200, 120);
    FillList(list, c.widths, c.rows);
    // The bars show up as style bits of the window, so its style tells which ones the list has put
    // up.
    const DWORD style = (DWORD)GetWindowLongW(list, GWL_STYLE);
    EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), c.bars);
    // The rows that show whole lie below the header and above the bar.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT head;
    GetClientRect(header, &head);
    const int page = (int)SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
    const int bottom = 120 - ((c.bars & WS_HSCROLL) ? cy : 0);
    // Row page - 1 is the last one shown whole, and the row after it must cross the lower limit.
    // Lists whose rows all fit have no such row to look at.
    if (c.rows > page) {
      EXPECT_LE(ItemRect(list, page - 1).bottom, bottom);
      EXPECT_GT(ItemRect(list, page).bottom, bottom);
    }
    EXPECT_EQ(ItemRect(list, 0).top, head.bottom);
    // The header stops short of the vertical bar.
    EXPECT_EQ(head.right, 200 - ((c.bars & WS_VSCROLL) ? cx : 0));
    SCROLLINFO v{sizeof v, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &v);
    if (c.bars & WS_VSCROLL) {
      // The scroll range ends at the last row's index, not at the number of rows: 20 rows give 19.
      EXPECT_EQ(v.nMax, c.rows - 1);
      EXPECT_EQ((int)v.nPage, page);
    }
    if (c.bars) {
      // The bars are drawn where the rows end, over no row's background.
      UpdateWindow(host_);
      wm_test::Picture picture(list);
      ASSERT_TRUE(picture.ok());
      const COLORREF track = GetSysColor(COLOR_SCROLLBAR), window = GetSysColor(COLOR_WINDOW);
      // If both colours were the same, the pixel counts below would prove nothing.
      ASSERT_NE(track, window);
      // Stays two bar heights away from each end to miss the arrows, and 2 pixels inside the bar's
      // sides to miss its edges.
      const RECT right{200 - cx + 2, 2 * cy, 200 - 2, bottom - 2 * cy};
      const RECT below{2 * cx, 120 - cy + 2, 200 - 3 * cx, 120 - 2};
      if (c.bars & WS_VSCROLL) {
        EXPECT_GT(picture.Count(track, right), 0);
        EXPECT_EQ(picture.Count(window, right), 0);
      }
      if (c.bars & WS_HSCROLL) EXPECT_EQ(picture.Count(window, below), 0);
    }
    // The next case puts its list in the same place, so this one must be gone first.
    DestroyWindow(list);
  }
}

TEST_F(CommonControlTest, list_view_scrolls_a_chosen_row_into_view) {
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  HWND list = Make(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, 60, 10, 10, 200, 120);
  FillList(list, {150, 150}, 20);
  const int page = (int)SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0);
  ASSERT_LT(page, 20);
  RECT client;
  GetClientRect(list, &client);
  // The client rectangle measured here still includes the horizontal bar, so its height is taken
  // off to find where the rows end.
  const LONG bottom = client.bottom - cy;
  // True when the whole row lies between the header and the horizontal bar. A row shown in part
  // does not count.
  auto inSight = [&](int index) {
    RECT r = ItemRect(list, index);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT head;
    GetClientRect(header, &head);
    return r.top >= head.bottom && r.bottom <= bottom;
  };
  // A row below the frame comes up to the last whole row, one above it
  // down to the first.
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 15, FALSE));
  // Row 15 becomes the last whole row, so the top one is page - 1 rows above it. With 5 rows to a
  // page that would be row 11.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 15 - page + 1);
  EXPECT_TRUE(inSight(15));
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 15 - page + 1);
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
  // The row partly shown below the last whole one will do when the caller
  // allows it.
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 2 + page, TRUE));
  // With row 2 on top, row 2 + page is the first one not shown whole. TRUE accepts it partly
  // shown, so the view stays still.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
  // The keys move the selection and the view with it.
  EXPECT_TRUE(Plat_UserSelect(list, 2));
  EXPECT_TRUE(Plat_UserKey(list, VK_END));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 19);
  EXPECT_TRUE(inSight(19));
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 20 - page);

  // The user's scroll bars: a line, a page, the thumb; never past the ends.
  struct Step {
    // The position matters for SB_THUMBPOSITION, and top is the row expected first after the step.
    int code, position, top;
  };
  // Each step starts where the one before it stopped, so the order counts: 0, 1, 1 + page, then 4
  // by the thumb, 3, and the last page, where one more line down changes nothing.
  const Step steps[] = {{SB_TOP, 0, 0},
                        {SB_LINEDOWN, 0, 1},
                        {SB_PAGEDOWN, 0, 1 + page},
                        {SB_THUMBPOSITION, 4, 4},
                        {SB_LINEUP, 0, 3},
                        {SB_BOTTOM, 0, 20 - page},
                        {SB_LINEDOWN, 0, 20 - page}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    EXPECT_TRUE(Plat_UserScroll(list, SB_VERT, s.code, s.position));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), s.top);
  }
  // Across: the columns and their header move together, as far as the
  // last column's end.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Taken while the list is still at its left end, to be compared with the place after scrolling.
  RECT before;
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&before));
  EXPECT_TRUE(Plat_UserScroll(list, SB_HORZ, SB_BOTTOM, 0));
  RECT after;
  SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&after));
  const int shift = GetScrollPos(list, SB_HORZ);
  EXPECT_GT(shift, 0);
  EXPECT_EQ(after.left, before.left - shift);
  // At the far right the last column ends exactly at the vertical bar. The columns are 300 wide
  // and 200 less the bar is visible, so the shift is 100 plus the bar's width.
  EXPECT_EQ(after.right, client.right - GetSystemMetrics(SM_CXVSCROLL));
  // On entry left holds the part wanted and top the column, here 1. The answer replaces them both.
  RECT cell{LVIR_BOUNDS, 1, 0, 0};
  SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
  EXPECT_EQ(cell.right, after.right);
  // Asks for far more than the distance left, so the list has to stop at its left end.
  SendMessageW(list, LVM_SCROLL, (WPARAM)-1000, 0);
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0);
}

TEST_F(CommonControlTest, tree_view_expands_and_selects_with_its_notifications) {
  HWND tree = Make(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 65);
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<LPWSTR>(u"Paper");
  // This number is what the log shows for the item when the selection changes: 1 for the parent, 2
  // for the child.
  ins.item.lParam = 1;
  auto paper = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  // The record is reused, so the fields not set again keep their values and the child also goes in
  // last.
  ins.hParent = paper;
  ins.item.pszText = const_cast<LPWSTR>(u"Tray 1");
  ins.item.lParam = 2;
  auto tray = reinterpret_cast<HTREEITEM>(
      SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(
                SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(paper))),
            tray);
  // Hidden until its parent opens.
  EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(paper)),
            0);
  Log().clear();
  EXPECT_TRUE(SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper)));
  // Expanding by message notifies the host too. NotifiedProc reads no item from these two codes,
  // so their values are 0.
  EXPECT_EQ(Log(), (std::vector<Heard>{{TVN_ITEMEXPANDINGW, 0}, {TVN_ITEMEXPANDEDW, 0}}));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                     reinterpret_cast<LPARAM>(paper))),
            tray);
  Log().clear();
  EXPECT_TRUE(Plat_UserSelectTreeItem(tree, tray));
  EXPECT_EQ(Log(),
            (std::vector<Heard>{{NM_CLICK, 0}, {TVN_SELCHANGINGW, 2}, {TVN_SELCHANGEDW, 2}}));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), tray);
  g_refuseCode = TVN_SELCHANGINGW;
  g_refuse = TRUE;
  // Unlike a tab control set by message, a tree asks the host even when the program selects, so
  // the refusal makes the message fail.
  EXPECT_FALSE(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(paper)));
  // The code stays set but is now answered with 0, which lets the key below move the selection.
  g_refuse = FALSE;
  // Left goes up to the parent.
  EXPECT_TRUE(Plat_UserKey(tree, VK_LEFT));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), paper);
  Log().clear();
  // Deleting the root removes the whole tree, and a notification is expected for the child as well
  // as its parent.
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(std::count_if(Log().begin(), Log().end(),
                          [](const Heard& h) { return h.code == TVN_DELETEITEMW; }),
            2);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
}

// Dotted lines join an item to its parent and to the siblings below it; a
// last child's line stops at its row's middle.
TEST_F(CommonControlTest, tree_view_lines_join_children_parents_and_siblings) {
  HWND tree = Make(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 66);
  // Adds an item after its siblings, so the tree keeps the order of the calls, which decides what
  // lines should be drawn.
  auto add = [&](HTREEITEM parent, const char16_t* text) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  };
  HTREEITEM paper = add(TVI_ROOT, u"Paper");
  add(paper, u"Tray 1");
  HTREEITEM last = add(paper, u"Tray 2");
  add(TVI_ROOT, u"Finisher");
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper));
  int indent = (int)SendMessageW(tree, TVM_GETINDENT, 0, 0);
  RECT row{};
  // TVM_GETITEMRECT reads the item's handle from the first bytes of the rectangle it then fills.
  // Copying the bytes avoids writing a handle through a RECT pointer.
  std::memcpy(&row, &last, sizeof last);
  // FALSE asks for the whole row rather than the text alone, which gives the full height that the
  // lines must cross.
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  wm_test::Picture p(host_);
  ASSERT_TRUE(p.ok());
  POINT origin{0, 0};
  // The picture is of the host while the row is in the tree's coordinates, so each place looked at
  // is moved by this offset.
  MapWindowPoints(tree, host_, &origin, 1);
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  LONG mid = (row.top + row.bottom) / 2;
  // Counts grey pixels in a strip one pixel wide. A dotted line sets about every second pixel, so
  // a row 16 high should give at least 16 / 2 - 1 = 7 where a line runs all the way through.
  auto dots = [&](int x, LONG from, LONG to) {
    return p.Count(grey, RECT{origin.x + x, origin.y + from, origin.x + x + 1, origin.y + to});
  };
  // A level's line runs half an indent before that level's right edge: an indent of 19 gives 10
  // for the roots and 29 for the children.
  int rootColumn = indent - indent / 2, childColumn = 2 * indent - indent / 2;
  // The roots' line runs on past the last child towards "Finisher".
  EXPECT_GE(dots(rootColumn, row.top, row.bottom), (int)(row.bottom - row.top) / 2 - 1);
  // The last child's own line comes down from above and stops at its middle.
  EXPECT_GT(dots(childColumn, row.top, mid), 2);
  // Starts one pixel below the middle, because the middle row itself belongs to the line that runs
  // across.
  EXPECT_EQ(dots(childColumn, mid + 1, row.bottom), 0);
  // And runs across to the item.
  EXPECT_GT(p.Count(grey, RECT{origin.x + childColumn, origin.y + mid, origin.x + 2 * indent,
                               origin.y + mid + 1}),
            2);
}

TEST_F(CommonControlTest, tooltips_show_their_tools_text_when_hovered) {
  HWND button = Make(u"Button", BS_PUSHBUTTON, 7, 10, 10, 60, 20);
  HWND tip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                      0, 0, 0, 0, host_, nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId a window handle instead of a number, and TTF_SUBCLASS lets the tooltip
  // watch that window's mouse messages without the host passing them on.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = host_;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  // No text is stored with the tool. The tooltip asks the host for it with TTN_GETDISPINFOW when
  // needed, and NotifiedProc answers.
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 300);
  EXPECT_FALSE(IsWindowVisible(tip));
  Log().clear();
  EXPECT_TRUE(Plat_UserHover(button));
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(Log().front().code, TTN_GETDISPINFOW);
  WCHAR text[80] = {};
  TOOLINFOW get = ti;
  // A copy of the tool's record, so it names the same tool, but with a buffer to receive the text.
  // The 80 sent along is that buffer's size.
  get.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&get));
  // The last digit depends on the button's handle, so the comparison stops before it.
  EXPECT_EQ(std::u16string(text).substr(0, 6), u"Tip of");
  // A tool with its own text, updated while shown.
  ti.lpszText = const_cast<LPWSTR>(u"Staple the pages");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(std::u16string(text), u"Staple the pages");
  SendMessageW(tip, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  ti.cbSize = 8;  // not a tool record
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

TEST_F(CommonControlTest, image_lists_draw_their_images_through_the_mask) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(list, nullptr);
  // A strip of two 4 x 4 images: red with a magenta corner, then blue.
  HDC screen = GetDC(nullptr);
  // Made from the screen's DC, because a bitmap made to match a new memory DC would be monochrome.
  HBITMAP strip = CreateCompatibleBitmap(screen, 8, 4);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, strip);
  RECT left{0, 0, 4, 4}, right{4, 0, 8, 4};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &left, red);
  FillRect(dc, &right, blue);
  // Set after the fill, which would otherwise paint over it. Magenta is the colour that the mask
  // will treat as transparent.
  SetPixel(dc, 0, 0, RGB(255, 0, 255));
  // A bitmap can be selected into one DC at a time, so the strip is released before the image list
  // reads it.
  SelectObject(dc, old);
  // Returns the index of the first image added. A strip 8 wide holds two images of 4, so the count
  // becomes 2.
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  HBITMAP canvas = CreateCompatibleBitmap(GetDC(nullptr), 10, 10);
  old = SelectObject(dc, canvas);
  RECT all{0, 0, 10, 10};
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  FillRect(dc, &all, green);
  // The image's corner lands on 2, 2, where the mask should leave the green canvas as it was.
  EXPECT_TRUE(ImageList_Draw(list, 0, dc, 2, 2, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 128, 0));  // the masked corner shows the background
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  EXPECT_TRUE(ImageList_Draw(list, 1, dc, 6, 6, ILD_NORMAL));
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(0, 0, 255));
  // The list holds images 0 and 1, so index 2 has to be refused.
  EXPECT_FALSE(ImageList_Draw(list, 2, dc, 0, 0, ILD_NORMAL));
  // The canvas must leave the DC first, since a bitmap that is still selected cannot be deleted.
  SelectObject(dc, old);
  for (HGDIOBJ o : {(HGDIOBJ)red, (HGDIOBJ)blue, (HGDIOBJ)green, (HGDIOBJ)strip, (HGDIOBJ)canvas})
    DeleteObject(o);
  DeleteDC(dc);
  EXPECT_TRUE(ImageList_Destroy(list));
  // The handle no longer names a list after the first call, so a second one has to fail.
  EXPECT_FALSE(ImageList_Destroy(list));
}

TEST_F(CommonControlTest, animation_opens_only_clips_that_are_there) {
  HWND anim = Make(ANIMATE_CLASSW, ACS_CENTER, 97, 10, 10, 40, 40);
  EXPECT_FALSE(SendMessageW(anim, ACM_OPENW, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(150))));
  // Asks for endless repeats from the first frame to the last. No clip was opened, so there is
  // nothing to play.
  EXPECT_FALSE(SendMessageW(anim, ACM_PLAY, (WPARAM)-1, MAKELPARAM(0, -1)));
  EXPECT_FALSE(SendMessageW(anim, ACM_ISPLAYING, 0, 0));
}

}  // namespace commctrl_test
