// Scroll bars and scrolling: the range, page and position of scroll bar
// controls and of a window's own bars, the user's clicks and drags on them,
// a window's contents scrolled with its children, and the list box's bar
// shown only when its items overflow.
#include <string>
#include <vector>

#include "tests/platform/windows/window_fixture.h"

namespace scroll_test {

using wm_test::Picture;
using wm_test::WindowTest;

// WM_HSCROLL / WM_VSCROLL as received: message, code, position, sender.
struct Scrolled {
  UINT message;
  int code;
  // The position travels in 16 bits of wParam, so it is widened through a signed short before it
  // is stored here.
  int pos;
  // Handle of the scroll bar control that sent the message, or null when the bar is part of the
  // window's own frame.
  HWND from;
  // Whole logs are compared as vectors, so a difference in order, count or a single field fails
  // the expectation.
  bool operator==(const Scrolled&) const = default;
};
// The window procedure has no pointer to the running test, so both meet at this function-local
// list. It outlives a test, which is why SetUp empties it.
std::vector<Scrolled>& Heard() {
  static std::vector<Scrolled> heard;
  return heard;
}
// Pairs each moved window with its new client origin in the parent's coordinates, as WM_MOVE
// reports it. Shared and cleared in the same way as Heard.
std::vector<std::pair<HWND, POINT>>& Moves() {
  static std::vector<std::pair<HWND, POINT>> moves;
  return moves;
}

// Logs what it hears; paints its client area red.
LRESULT CALLBACK ScrollProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The low word of wParam is the scroll code and the high word the position. The cast to
      // short restores the sign: 0xFFFB becomes -5, not 65531.
      Heard().push_back(Scrolled{message, LOWORD(wParam), (int)(short)HIWORD(wParam),
                                 reinterpret_cast<HWND>(lParam)});
      return 0;
    case WM_MOVE:
      // Without the signed casts a child pushed above its parent would log a huge coordinate. A y
      // of -30 arrives as 0xFFE2 and is read back as -30.
      Moves().push_back({hwnd, POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}});
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint validates the update region. A handler that returned 0 without it would be
      // asked to paint again and again.
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // The brush belongs to this one paint and is deleted once FillRect is done with it.
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &r, red);
      DeleteObject(red);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Adds a window class that logs scroll and move messages to the host window the base fixture
// provides. Tests create their windows under host_ and then compare the two logs.
class ScrollTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Heard().clear();
    Moves().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ScrollProc;
    wc.lpszClassName = u"QtScroll";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    // A class cannot be unregistered while windows of it exist, so the windows go first. The base
    // fixture then drops its own class.
    Plat_ResetWindows();
    UnregisterClassW(u"QtScroll", nullptr);
    WindowTest::TearDown();
  }
  // Takes edges, as a RECT holds them, and turns them into the origin and size CreateWindowExW
  // wants. RECT{10, 20, 40, 50} makes a 30 x 30 window at (10, 20). WS_VISIBLE is added to the
  // given style.
  HWND Make(HWND parent, DWORD style, RECT r) {
    return CreateWindowExW(0, u"QtScroll", u"", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent, nullptr, nullptr, nullptr);
  }
};

// Fills cbSize, which the calls check, and sets the track position to 0. The mask tells which of
// the other fields count, so the defaults for unnamed fields are ignored by a set.
SCROLLINFO Info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  return SCROLLINFO{sizeof(SCROLLINFO), mask, min, max, page, pos, 0};
}

// The same rules for a scroll bar control and for a window's own bar: the
// page fits the range, the position stays where the last page still fits.
TEST_F(ScrollTest, the_position_stays_where_the_last_page_fits) {
  // The steps run in order on one bar, each starting from the state the one before left. The
  // highest position is max - page + 1 when there is a page: 99 - 10 + 1 = 90, so a wish for 95
  // becomes 90. In the last step 20 - 4 + 1 = 17 cuts 19 down. With a page of 0 the limit is max
  // itself, so 99 becomes 20.
  struct Step {
    SCROLLINFO set;
    // What SetScrollInfo returns: the position after it was fitted, not the one asked for.
    int answer;
    int min, max;
    // A page of 500 on the range 0 to 99 is cut to the 100 values in it, which leaves 0 as the
    // sole position.
    UINT page;
    int pos;
  } steps[] = {
      {Info(SIF_ALL, 0, 99, 10, 95), 90, 0, 99, 10, 90},
      {Info(SIF_PAGE, 0, 0, 500), 0, 0, 99, 100, 0},  // the page shrinks to the range
      {Info(SIF_RANGE | SIF_PAGE, 10, 20, 0), 10, 10, 20, 0, 10},
      {Info(SIF_POS, 0, 0, 0, 99), 20, 10, 20, 0, 20},
      {Info(SIF_POS, 0, 0, 0, -5), 10, 10, 20, 0, 10},
      {Info(SIF_PAGE | SIF_POS, 0, 0, 4, 19), 17, 10, 20, 4, 17},
  };
  HWND control = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16,
                                 100, host_, nullptr, nullptr, nullptr);
  HWND window = Make(host_, WS_CHILD | WS_VSCROLL, RECT{0, 0, 50, 50});
  // Both bars go through the same steps, so a rule that held for just one kind would fail here
  // with its bar number printed.
  for (auto [hwnd, bar] : {std::pair{control, SB_CTL}, std::pair{window, SB_VERT}}) {
    // The fields start with values a new bar does not have, so the zeros expected below must have
    // been written by the call.
    SCROLLINFO fresh = Info(SIF_ALL, -1, -1, 9, -1);
    ASSERT_TRUE(GetScrollInfo(hwnd, bar, &fresh));
    EXPECT_EQ((std::vector<int>{fresh.nMin, fresh.nMax, (int)fresh.nPage, fresh.nPos}),
              (std::vector<int>{0, 0, 0, 0}))
        << bar;
    for (const Step& step : steps) {
      EXPECT_EQ(SetScrollInfo(hwnd, bar, &step.set, TRUE), step.answer) << bar;
      SCROLLINFO got = Info(SIF_ALL);
      ASSERT_TRUE(GetScrollInfo(hwnd, bar, &got));
      EXPECT_EQ((std::vector<int>{got.nMin, got.nMax, (int)got.nPage, got.nPos}),
                (std::vector<int>{step.min, step.max, (int)step.page, step.pos}))
          << bar << " after " << step.answer;
    }
    // SetScrollPos answers the previous position, the 17 left by the last step. The new 12 lies
    // between 10 and 17 and is kept as it is.
    EXPECT_EQ(SetScrollPos(hwnd, bar, 12, TRUE), 17);
    EXPECT_EQ(GetScrollPos(hwnd, bar), 12);
    // The range changes but the page of 4 stays, so the position 12 must come down to 5 - 4 + 1 =
    // 2.
    EXPECT_TRUE(SetScrollRange(hwnd, bar, 0, 5, TRUE));
    // Starting at -1 shows that both ends are written, the low one with 0.
    int low = -1, high = -1;
    EXPECT_TRUE(GetScrollRange(hwnd, bar, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5);
    EXPECT_EQ(GetScrollPos(hwnd, bar), 2);  // the page of 4 still fits
  }
  // The control answers the messages behind the calls.
  EXPECT_EQ(SendMessageW(control, SBM_GETPOS, 0, 0), 2);
  // Asks by message for the range alone; the control must answer with the same state the calls
  // set.
  SCROLLINFO viaMessage = Info(SIF_RANGE);
  EXPECT_TRUE(SendMessageW(control, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&viaMessage)));
  EXPECT_EQ(viaMessage.nMax, 5);
}

TEST_F(ScrollTest, bad_scroll_requests_are_refused) {
  HWND window = Make(host_, WS_CHILD | WS_VSCROLL, RECT{0, 0, 50, 50});
  // A window of another class with no scroll bar, to prove that SB_CTL is tied to scroll bar
  // controls.
  HWND button =
      CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
  SCROLLINFO info = Info(SIF_ALL, 0, 10, 0, 3);
  SCROLLINFO badSize = info;
  // SCROLLINFO has seven four-byte fields, 28 bytes, so 12 cannot hold the fields the mask names.
  badSize.cbSize = 12;
  struct Case {
    // Printed with a failed expectation, since the cases share the same lines of code.
    const char* what;
    HWND hwnd;
    int bar;
    const SCROLLINFO* info;
    DWORD error;
  } cases[] = {
      {"a size no version had", window, SB_VERT, &badSize, ERROR_INVALID_PARAMETER},
      {"no information", window, SB_VERT, nullptr, ERROR_INVALID_PARAMETER},
      {"a bar that does not exist", window, 7, &info, ERROR_INVALID_PARAMETER},
      {"SB_CTL on a window that is no scroll bar", button, SB_CTL, &info, ERROR_INVALID_PARAMETER},
      {"a missing window", reinterpret_cast<HWND>(0x7FFFFFF0), SB_VERT, &info,
       ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    // Clearing the error first makes sure that the code read below comes from this call and not
    // from the case before.
    SetLastError(0);
    // A refusal answers 0, which is also a valid position, so the last error is what tells the two
    // apart.
    EXPECT_EQ(SetScrollInfo(c.hwnd, c.bar, c.info, TRUE), 0) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    // The read gets a copy of the same information, so a bad size is bad for it too. A null
    // pointer in the case is passed on as null.
    SCROLLINFO out = c.info ? *c.info : SCROLLINFO{};
    out.fMask = SIF_ALL;
    EXPECT_FALSE(GetScrollInfo(c.hwnd, c.bar, c.info ? &out : nullptr)) << c.what;
  }
  // A mask of 0 asks for no field, and the read counts as failed.
  SCROLLINFO nothing = Info(0);
  EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &nothing));
  EXPECT_FALSE(SetScrollRange(button, SB_CTL, 0, 1, TRUE));
  // Both ends are valid ints, but their distance is not: 2147483647 + 2 = 2147483649 exceeds what
  // a signed 32-bit number holds.
  EXPECT_FALSE(SetScrollRange(window, SB_VERT, -2, 0x7FFFFFFF, TRUE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_SCROLLBAR_RANGE);
}

TEST_F(ScrollTest, the_user_scrolls_and_the_owner_moves_the_bar) {
  HWND owner = Make(host_, WS_CHILD, RECT{0, 0, 200, 200});
  HWND bar = CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, 180, 0, 16,
                             200, owner, nullptr, nullptr, nullptr);
  // No position is set, so it stays at 0. The page of 10 makes 90 the last position a drag can
  // reach.
  SCROLLINFO info = Info(SIF_RANGE | SIF_PAGE, 0, 99, 10);
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  // A click on the arrow sends its code and then SB_ENDSCROLL to the bar's parent. Neither message
  // carries a position, so both log 0.
  EXPECT_TRUE(Plat_UserScroll(bar, SB_CTL, SB_LINEDOWN, 0));
  // A drag to 500 is held at 90. It is reported while tracking, again as the final thumb position,
  // and closed with SB_ENDSCROLL.
  EXPECT_TRUE(Plat_UserScroll(bar, SB_CTL, SB_THUMBTRACK, 500));
  EXPECT_EQ(Heard(), (std::vector<Scrolled>{{WM_VSCROLL, SB_LINEDOWN, 0, bar},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0, bar},
                                            {WM_VSCROLL, SB_THUMBTRACK, 90, bar},
                                            {WM_VSCROLL, SB_THUMBPOSITION, 90, bar},
                                            {WM_VSCROLL, SB_ENDSCROLL, 0, bar}}));
  // Position and track position are asked for together, because they differ after a drag the owner
  // did not act on.
  SCROLLINFO got = Info(SIF_POS | SIF_TRACKPOS);
  GetScrollInfo(bar, SB_CTL, &got);
  // The bar tells its owner what the user wants; the position changes when the owner sets it, and
  // ScrollProc just logs.
  EXPECT_EQ(got.nPos, 0);  // nobody moved it
  EXPECT_EQ(got.nTrackPos, 90);

  // A window's own horizontal bar reports to the window itself.
  HWND window = Make(host_, WS_CHILD | WS_HSCROLL, RECT{0, 0, 50, 50});
  // Drops the messages of the control so that the comparison below sees the window's own bar
  // alone.
  Heard().clear();
  EXPECT_TRUE(Plat_UserScroll(window, SB_HORZ, SB_PAGERIGHT, 0));
  // The sender is null here, which is how a receiver tells its own bar from a scroll bar control.
  EXPECT_EQ(Heard(), (std::vector<Scrolled>{{WM_HSCROLL, SB_PAGERIGHT, 0, nullptr},
                                            {WM_HSCROLL, SB_ENDSCROLL, 0, nullptr}}));

  // What the user cannot do.
  Heard().clear();
  EXPECT_FALSE(Plat_UserScroll(window, SB_VERT, SB_LINEDOWN, 0));  // no such bar shown
  // SB_ENDSCROLL closes an action and is not one the user can start.
  EXPECT_FALSE(Plat_UserScroll(bar, SB_CTL, SB_ENDSCROLL, 0));
  // The owner is an ordinary window, so it cannot be addressed as a scroll bar control.
  EXPECT_FALSE(Plat_UserScroll(owner, SB_CTL, SB_LINEUP, 0));
  // A disabled control takes no input, so the same kind of click that worked above is refused.
  EnableWindow(bar, FALSE);
  EXPECT_FALSE(Plat_UserScroll(bar, SB_CTL, SB_LINEUP, 0));
  // A refused action must not leak a message to the owner either.
  EXPECT_TRUE(Heard().empty());
}

TEST_F(ScrollTest, scrolling_a_window_moves_its_children) {
  HWND parent = Make(host_, WS_CHILD, RECT{0, 0, 200, 200});
  HWND top = Make(parent, WS_CHILD, RECT{10, 20, 40, 50});
  HWND low = Make(parent, WS_CHILD, RECT{10, 150, 40, 180});
  UpdateWindow(host_);
  // Forgets moves logged while the windows were being created, so that the count below belongs to
  // the scroll.
  Moves().clear();
  RECT update{};
  // Moving the contents up by 50 in an area 200 high uncovers the strip from 150 to 200, which
  // comes back as the update rectangle. A single rectangle is answered as SIMPLEREGION.
  EXPECT_EQ(ScrollWindowEx(parent, 0, -50, nullptr, nullptr, nullptr, &update,
                           SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE),
            SIMPLEREGION);
  EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
            (std::vector<LONG>{0, 150, 200, 200}));
  // Each child reports its own move: the upper from 20 to -30, the lower from 150 to 100. The size
  // is asserted first because the lines below index the log.
  ASSERT_EQ(Moves().size(), 2u);
  EXPECT_EQ(Moves()[0].first, top);
  EXPECT_EQ(Moves()[0].second.y, -30);
  EXPECT_EQ(Moves()[1].second.y, 100);
  RECT pending;
  // SW_INVALIDATE leaves the uncovered strip waiting for a paint. FALSE asks without erasing the
  // background.
  EXPECT_TRUE(GetUpdateRect(parent, &pending, FALSE));

  // Only the children in the scrolled rectangle move.
  Moves().clear();
  // After the first scroll the lower child covers y 100 to 130 and lies in this rectangle. The
  // upper one covers -30 to 0 and stays out, so the one move logged is 100 + 20 = 120.
  RECT lower{0, 90, 200, 200};
  EXPECT_EQ(ScrollWindowEx(parent, 0, 20, &lower, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN),
            SIMPLEREGION);
  ASSERT_EQ(Moves().size(), 1u);
  EXPECT_EQ(Moves()[0].first, low);
  EXPECT_EQ(Moves()[0].second.y, 120);
  // A shift by nothing uncovers nothing, so the answer is an empty region and not an error.
  EXPECT_EQ(ScrollWindowEx(parent, 0, 0, nullptr, nullptr, nullptr, &update, SW_SCROLLCHILDREN),
            NULLREGION);
  EXPECT_EQ(ScrollWindowEx(reinterpret_cast<HWND>(0x7FFFFFF0), 0, 5, nullptr, nullptr, nullptr,
                           nullptr, 0),
            ERROR);

  // The picture shows the child where it went, and nothing where it was.
  HWND white = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host_,
                               nullptr, nullptr, nullptr);
  // A red square inside a plain control at the host's origin, so coordinates in the control and in
  // the host are the same.
  HWND square = Make(white, WS_CHILD, RECT{10, 10, 30, 30});
  UpdateWindow(host_);
  // ScrollWindow, called without rectangles, takes the children along: the square goes from x 10
  // to x 50.
  EXPECT_TRUE(ScrollWindow(white, 40, 0, nullptr, nullptr));
  Picture p(host_);
  ASSERT_TRUE(p.ok());
  POINT at{0, 0};
  // Maps the square's own origin to the host, which shows the new place in the window tree before
  // the pixels are checked.
  MapWindowPoints(square, host_, &at, 1);
  EXPECT_EQ(at.x, 50);
  // The square now covers x 50 to 70 and y 10 to 30. The point (55, 15) lies inside it, and (15,
  // 15) lies where it used to be.
  EXPECT_EQ(p.At(55, 15), RGB(255, 0, 0));
  EXPECT_NE(p.At(15, 15), RGB(255, 0, 0));
}

// A list box shows its bar when the items overflow (or always, inactive,
// with LBS_DISABLENOSCROLL); otherwise its rows run to the border.
TEST_F(ScrollTest, a_list_box_shows_its_bar_when_the_items_overflow) {
  struct Case {
    // Names the case in the output when its pixel has the wrong colour.
    const char* what;
    DWORD style;
    int items;
    bool bar;
  } cases[] = {
      {"two rows fit", 0, 2, false},
      {"twenty rows overflow", 0, 20, true},
      {"empty, bar asked for always", LBS_DISABLENOSCROLL, 0, true},
  };
  int y = 0;
  for (const Case& c : cases) {
    // LBS_NOINTEGRALHEIGHT keeps the list at 80 pixels. Without it the list may shrink to whole
    // rows, and the sample point would no longer be in its middle.
    HWND list = CreateWindowExW(0, u"ListBox", u"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | c.style,
                                0, y, 120, 80, host_, nullptr, nullptr, nullptr);
    // The lists are 80 high and placed 90 apart, so none covers another.
    y += 90;
    for (int i = 0; i < c.items; ++i)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row"));
    // The picture is of the list itself, so the sample point is measured from the list's corner: y
    // 40 is half of its 80.
    Picture p(list);
    ASSERT_TRUE(p.ok()) << c.what;
    // The middle of the bar's track, or of the list's background.
    int x = 120 - GetSystemMetrics(SM_CXVSCROLL) / 2;
    // The point lies half a bar's width in from the right edge. With a bar 16 wide that is 120 - 8
    // = 112, clear of the arrows and, if there is no bar, clear of the row text.
    EXPECT_EQ(p.At(x, 40), GetSysColor(c.bar ? COLOR_SCROLLBAR : COLOR_WINDOW)) << c.what;
  }
}

}  // namespace scroll_test
