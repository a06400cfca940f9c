// Window records: classes, creation and destruction order, the tree, text
// through the window procedure, long values, focus, geometry, posted
// messages and timers.
#include <utility>

#include "platform/plat_control.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"

namespace window_test {

using wm_test::WindowTest;

// Messages seen by windows of the logging class, in order.
struct Seen {
  HWND hwnd;
  UINT message;
  bool operator==(const Seen&) const = default;
};
// Shared by the window procedure and the tests. Tests often clear it after setup, so that creation
// messages do not mix with what they check.
std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}
// A window of this class refuses WM_CREATE when its name is "refuse".
LRESULT CALLBACK LogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before anything is handled, so a window that refuses its creation still leaves its
  // handle here.
  Log().push_back(Seen{hwnd, message});
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // Returning -1 from WM_CREATE makes CreateWindowExW destroy the window and answer null. The
    // name may be null, so that is tested first.
    if (cs->lpszName && std::u16string(cs->lpszName) == u"refuse") return -1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Adds the logging class on top of the host window. The host has a class of its own, so its
// messages do not show up in Log.
class WindowTreeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Log().clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = LogProc;
    // Room for two pointer-sized slots, at offsets 0 and 8. The test of long values depends on
    // exactly 16 bytes.
    wc.cbWndExtra = 16;
    wc.lpszClassName = u"QtLog";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  void TearDown() override {
    // Same order as in the base fixture: windows first, then the class they use.
    Plat_ResetWindows();
    UnregisterClassW(u"QtLog", nullptr);
    WindowTest::TearDown();
  }
  // The fixed place (10, 20) and size 50 x 40 are the numbers the geometry tests calculate with.
  HWND Make(HWND parent, const char16_t* name = u"", DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, u"QtLog", name, style, 10, 20, 50, 40, parent, nullptr, nullptr,
                           nullptr);
  }
  // Picks two kinds of message from the log and keeps their order. Passing the same message twice
  // selects that one kind.
  std::vector<Seen> Only(UINT a, UINT b) {
    std::vector<Seen> out;
    for (auto& s : Log())
      if (s.message == a || s.message == b) out.push_back(s);
    return out;
  }
};

TEST_F(WindowTreeTest, creation_failures_name_their_cause) {
  struct Case {
    const char* what;
    LPCWSTR cls;
    DWORD style;
    HWND parent;
    DWORD error;
  } cases[] = {
      {"unknown class", u"NoSuchClass", WS_CHILD, host_, ERROR_CANNOT_FIND_WND_CLASS},
      {"child without parent", u"QtLog", WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
      {"parent gone", u"QtLog", WS_CHILD, reinterpret_cast<HWND>(0x7FFFFFF0),
       ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that an error left by the case before cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(
        CreateWindowExW(0, c.cls, u"", c.style, 0, 0, 1, 1, c.parent, nullptr, nullptr, nullptr),
        nullptr)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(WindowTreeTest, refused_create_leaves_no_window) {
  EXPECT_EQ(Make(host_, u"refuse"), nullptr);
  ASSERT_FALSE(Log().empty());
  // Creation returned null, so the first logged message is where the handle can still be learned.
  HWND refused = Log().front().hwnd;
  EXPECT_EQ(Log().front().message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_FALSE(IsWindow(refused));
  // The refused window is taken down in the regular way, and WM_NCDESTROY is the last it hears.
  EXPECT_EQ(Only(WM_DESTROY, WM_NCDESTROY).back(), (Seen{refused, WM_NCDESTROY}));
  // The host's child list must not keep a link to it.
  EXPECT_EQ(GetWindow(host_, GW_CHILD), nullptr);
}

TEST_F(WindowTreeTest, class_registration_rules) {
  WNDCLASSW again{};
  again.lpfnWndProc = LogProc;
  again.lpszClassName = u"qtlog";  // names are case-blind
  EXPECT_EQ(RegisterClassW(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  HWND w = Make(host_);
  // A class in use stays registered; once the window is destroyed the same call succeeds.
  EXPECT_FALSE(UnregisterClassW(u"QtLog", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"QtLog", nullptr));
  // Registered as "qtlog", yet TearDown can remove it as "QtLog" because the names match without
  // regard to case.
  EXPECT_TRUE(RegisterClassW(&again));  // for TearDown

  // The built-in control classes cannot be removed by a program.
  EXPECT_FALSE(UnregisterClassW(u"Button", nullptr));
  WCHAR name[8];
  HWND button = Control(u"BUTTON", BS_PUSHBUTTON, 1);
  // The answer is the name as the class was registered, not the capitals it was created with. The
  // result counts the characters without the terminator.
  EXPECT_EQ(GetClassNameW(button, name, 8), 6);
  EXPECT_EQ(std::u16string(name), u"Button");
  // With room for four, three characters and the terminator are copied.
  EXPECT_EQ(GetClassNameW(button, name, 4), 3);
  EXPECT_EQ(std::u16string(name), u"But");
}

// WM_DESTROY reaches a window before its children, WM_NCDESTROY after them;
// the children are still there while the parent handles WM_DESTROY.
TEST_F(WindowTreeTest, destroying_a_parent_destroys_its_children_in_order) {
  // Builds a tree of parent, two children and one grandchild under the first child.
  HWND parent = Make(host_);
  HWND first = Make(parent);
  HWND grandchild = Make(first);
  HWND second = Make(parent);
  Log().clear();

  bool childrenAliveDuringDestroy = false;
  // The plus sign turns the lambda into a plain function pointer. Such a lambda cannot capture, so
  // the address of the flag is passed through the window's user data.
  SetWindowLongPtrW(parent, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_DESTROY)
                        *reinterpret_cast<bool*>(GetWindowLongPtrW(h, GWLP_USERDATA)) =
                            IsWindow(GetWindow(h, GW_CHILD)) != FALSE;
                      // Passing the message on to LogProc keeps the parent's entries in the log.
                      return LogProc(h, m, w, l);
                    }));
  SetWindowLongPtrW(parent, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&childrenAliveDuringDestroy));

  EXPECT_TRUE(DestroyWindow(parent));
  // WM_DESTROY goes down and WM_NCDESTROY comes back up: the first child is finished, grandchild
  // included, before the second hears anything, and the parent ends the list.
  std::vector<Seen> expected = {
      {parent, WM_DESTROY},       {first, WM_DESTROY},    {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},  {second, WM_DESTROY},
      {second, WM_NCDESTROY},     {parent, WM_NCDESTROY},
  };
  EXPECT_EQ(Only(WM_DESTROY, WM_NCDESTROY), expected);
  EXPECT_TRUE(childrenAliveDuringDestroy);
  for (HWND h : {parent, first, grandchild, second}) EXPECT_FALSE(IsWindow(h));
  // The handle is dead after the first call, so destroying it again is an error.
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTreeTest, owned_windows_go_with_their_owner) {
  HWND owner = Make(nullptr, u"owner", WS_OVERLAPPED);
  // Without WS_CHILD the parent argument names an owner: the popup is top-level, yet GetParent
  // answers its owner.
  HWND popup = Make(owner, u"popup", WS_POPUP);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_EQ(GetParent(popup), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(popup));
  auto order = Only(WM_NCDESTROY, WM_NCDESTROY);
  ASSERT_EQ(order.size(), 2u);
  // The owned window is gone before its owner has finished.
  EXPECT_EQ(order[0].hwnd, popup);
}

TEST_F(WindowTreeTest, siblings_run_in_creation_order) {
  HWND parent = Make(host_);
  HWND a = Make(parent), b = Make(parent), c = Make(parent);
  HWND inner = Make(b);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetParent(inner), b);
  // GA_ROOT climbs from the inner window through two levels to the top-level host.
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), host_);
  EXPECT_TRUE(IsChild(parent, inner));

  std::vector<HWND> seen;
  // Walks the whole subtree, each window followed at once by its own children, so the inner window
  // comes between b and c. The vector is passed as the LPARAM.
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, inner, c}));

  seen.clear();
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        // FALSE ends the walk, so one handle is collected.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a}));

  // The flags make the zero position and size ignored; just the order changes, from a, b, c to b,
  // c, a.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
}

// GetWindowTextW copies at most size-1 characters and always terminates.
TEST_F(WindowTreeTest, text_reads_back_through_short_buffers) {
  HWND w = Make(host_, u"Hello");
  EXPECT_EQ(GetWindowTextLengthW(w), 5);
  struct Case {
    // Buffer size in characters, terminator included.
    int size;
    int copied;
    std::u16string text;
  } cases[] = {{1, 0, u""}, {2, 1, u"H"}, {5, 4, u"Hell"}, {6, 5, u"Hello"}, {32, 5, u"Hello"}};
  for (const Case& c : cases) {
    // The filler makes each write visible. At 40 characters the buffer is longer than the largest
    // size tested, so the character right after the allowed area can be checked.
    std::u16string buffer(40, u'#');
    EXPECT_EQ(GetWindowTextW(w, buffer.data(), c.size), c.copied) << c.size;
    EXPECT_EQ(std::u16string(buffer.c_str()), c.text) << c.size;
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], u'#')
        << "wrote past the buffer, size " << c.size;
  }
  WCHAR untouched = u'#';
  // With a size of 0 there is no room even for the terminator, so nothing may be written.
  EXPECT_EQ(GetWindowTextW(w, &untouched, 0), 0);
  EXPECT_EQ(untouched, u'#');

  WCHAR gone[4] = u"abc";
  DestroyWindow(w);
  // A dead handle still leaves a valid empty string, so a caller that ignores the result does not
  // read the old "abc".
  EXPECT_EQ(GetWindowTextW(w, gone, 4), 0);
  EXPECT_EQ(gone[0], 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// A subclass sees WM_SETTEXT/WM_GETTEXT: the text goes through the procedure.
TEST_F(WindowTreeTest, text_goes_through_the_window_procedure) {
  HWND w = Make(host_, u"x");
  // Static, because a lambda turned into a function pointer can reach no local variables.
  static WNDPROC previous;
  // Setting the procedure answers the one it replaces. The subclass needs it to pass messages on.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      w, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // Swaps the text on its way in. If SetWindowTextW wrote the text directly, the read below
        // would find "plain".
        if (m == WM_SETTEXT)
          return CallWindowProcW(previous, h, m, wp, reinterpret_cast<LPARAM>(u"[subclassed]"));
        return CallWindowProcW(previous, h, m, wp, lp);
      })));
  EXPECT_EQ(previous, &LogProc);
  EXPECT_TRUE(SetWindowTextW(w, u"plain"));
  EXPECT_EQ(Text(w), u"[subclassed]");
  // With no procedure to call, the answer is 0 and not a crash.
  EXPECT_EQ(CallWindowProcW(nullptr, w, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(WindowTreeTest, long_values_and_extra_bytes) {
  HWND w = Make(host_);
  struct Case {
    // Negative indexes name fields of the window itself; those from 0 up are byte offsets into the
    // 16 extra bytes.
    int index;
    // The first value needs more than 32 bits, which shows that a full pointer is kept.
    LONG_PTR value;
  } cases[] = {{GWLP_USERDATA, 0x123456789AB},  {GWLP_ID, 1234}, {GWL_STYLE, WS_CHILD | WS_TABSTOP},
               {GWL_EXSTYLE, WS_EX_CLIENTEDGE}, {0, -7},         {8, 0x55AA}};
  for (const Case& c : cases) {
    SetWindowLongPtrW(w, c.index, c.value);
    EXPECT_EQ(GetWindowLongPtrW(w, c.index), c.value) << c.index;
  }
  EXPECT_EQ(GetDlgCtrlID(w), 1234);
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1), 0x123456789AB);  // answers the old value

  // A 32-bit write fills the whole pointer slot, so both reads agree.
  SetWindowLongPtrW(w, 8, -1);
  // The slot was filled with ones just before. Had the upper half been left alone, the wide read
  // would not give 77.
  SetWindowLongW(w, 8, 77);
  EXPECT_EQ(GetWindowLongPtrW(w, 8), 77);

  SetLastError(0);
  // A slot at 9 would end at byte 17. Since 0 is also a valid stored value, the error code shows
  // that the read failed.
  EXPECT_EQ(GetWindowLongPtrW(w, 9), 0);  // 16 extra bytes: a slot at 9 does not fit
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // Offset 16 is the first byte past the end, and a write there is refused as well.
  EXPECT_EQ(SetWindowLongPtrW(w, 16, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(WindowTreeTest, enabling_showing_and_focus) {
  HWND parent = Make(host_);
  HWND a = Make(parent), b = Make(parent);
  Log().clear();

  // SetFocus answers the window that had the focus before, which is none at first.
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(Only(WM_SETFOCUS, WM_KILLFOCUS),
            (std::vector<Seen>{{a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));

  Log().clear();
  // EnableWindow answers whether the window was disabled before the call, not whether the call
  // worked. So the first disabling answers FALSE and the second TRUE.
  EXPECT_FALSE(EnableWindow(b, TRUE));  // was enabled; no change, no message
  EXPECT_FALSE(EnableWindow(b, FALSE));
  EXPECT_TRUE(EnableWindow(b, FALSE));  // already disabled
  EXPECT_FALSE(IsWindowEnabled(b));
  EXPECT_EQ(GetFocus(), nullptr);  // the disabled window lost the focus
  // One entry of each kind for three calls: the calls that changed nothing sent nothing. The focus
  // is taken away before WM_ENABLE arrives.
  EXPECT_EQ(Only(WM_ENABLE, WM_KILLFOCUS), (std::vector<Seen>{{b, WM_KILLFOCUS}, {b, WM_ENABLE}}));

  EXPECT_TRUE(IsWindowVisible(a));
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));  // hidden with its parent
  // Hiding the parent leaves the child's own style bit set, so the child shows again with its
  // parent.
  EXPECT_TRUE(GetWindowLongPtrW(a, GWL_STYLE) & WS_VISIBLE);
  // ShowWindow answers whether the window was visible before, and it was hidden.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(a));
}

TEST_F(WindowTreeTest, geometry_is_kept_in_parent_coordinates) {
  HWND child = Make(host_);  // at (10, 20), 50 x 40 inside the host at (100, 200)
  RECT r;
  // Screen coordinates: 100 + 10 and 200 + 20 for the corner, then 50 and 40 added for the far
  // edges.
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{110, 220, 160, 260}));
  ASSERT_TRUE(GetClientRect(child, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{0, 0, 50, 40}));

  Log().clear();
  // Place and size both change, so each is reported once, the move first.
  MoveWindow(child, 30, 40, 70, 10, TRUE);
  EXPECT_EQ(Only(WM_MOVE, WM_SIZE), (std::vector<Seen>{{child, WM_MOVE}, {child, WM_SIZE}}));
  POINT p{0, 0};
  MapWindowPoints(child, host_, &p, 1);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  // The point still holds (30, 40) and is now read as a point inside the child: 100 + 30 + 30 =
  // 160. Back in the host's coordinates that is 160 - 100 = 60.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 160);
  ScreenToClient(host_, &p);
  EXPECT_EQ(p.x, 60);

  RECT part{1, 2, 3, 4};
  InvalidateRect(child, &part, FALSE);
  // A null rectangle stands for the whole client area, so the last recorded right edge is the new
  // width of 70.
  InvalidateRect(child, nullptr, TRUE);
  UpdateWindow(child);
  PLAT_PAINTRECORD record;
  ASSERT_TRUE(Plat_GetPaintRecord(child, &record));
  // Two invalidations are answered by a single update, and the erase flag is that of the later
  // call.
  EXPECT_EQ(record.invalidations, 2);
  EXPECT_EQ(record.updates, 1);
  EXPECT_TRUE(record.lastErase);
  EXPECT_EQ(record.lastRect.right, 70);
}

TEST_F(WindowTreeTest, the_desktop_stands_behind_the_top_level_windows) {
  HWND desktop = GetDesktopWindow();
  ASSERT_NE(desktop, nullptr);
  // Asking again must give the same window, not a new one.
  EXPECT_EQ(GetDesktopWindow(), desktop);
  WCHAR name[16];
  GetClassNameW(desktop, name, 16);
  EXPECT_EQ(std::u16string(name), u"#32769");
  RECT r;
  ASSERT_TRUE(GetWindowRect(desktop, &r));
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  SetLastError(0);
  // The desktop cannot be destroyed by a program, and the error says so.
  EXPECT_FALSE(DestroyWindow(desktop));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  // A window made with the desktop as parent is top-level.
  HWND popup = Make(desktop, u"popup", WS_POPUP);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetParent(popup), nullptr);
  // Searching below the desktop is a search of the top-level windows. The title matches although
  // its case differs.
  EXPECT_EQ(FindWindowExW(desktop, nullptr, u"QtLog", u"POPUP"), popup);
}

TEST_F(WindowTreeTest, windows_are_found_by_class_and_text) {
  HWND first = Make(nullptr, u"Alpha", WS_POPUP);
  HWND second = Make(nullptr, u"alpha", WS_POPUP);
  HWND child = Make(first, u"inner");
  HWND other = Make(first, u"inner", WS_CHILD);
  // Top-level windows: the newest lies on top and is found first.
  EXPECT_EQ(FindWindowW(u"qtlog", u"ALPHA"), second);
  // The search resumes behind the window given, so repeated calls walk through the matches until
  // null comes back.
  EXPECT_EQ(FindWindowExW(nullptr, second, u"QtLog", u"alpha"), first);
  EXPECT_EQ(FindWindowExW(nullptr, first, u"QtLog", u"alpha"), nullptr);
  // A null class matches any class, so the text alone finds the host.
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, nullptr, u"host"), host_);
  // Children are searched in creation order, unlike top-level windows, so the older one is found
  // first.
  EXPECT_EQ(FindWindowExW(first, nullptr, u"QtLog", nullptr), child);
  EXPECT_EQ(FindWindowExW(first, child, nullptr, u"Inner"), other);
  EXPECT_EQ(FindWindowExW(first, nullptr, u"QtLog", u"outer"), nullptr);
  SetLastError(0);
  // An unknown class is an error with a code of its own, not merely a search without a match.
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"NoSuchClass", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CANNOT_FIND_WND_CLASS);
  EXPECT_EQ(FindWindowExW(reinterpret_cast<HWND>(0x7FFFFFF0), nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTreeTest, a_child_moved_to_another_parent_keeps_its_numbers) {
  HWND a = Make(host_);  // at (10, 20) in the host at (100, 200)
  HWND b = CreateWindowExW(0, u"QtLog", u"", WS_CHILD | WS_VISIBLE, 200, 100, 150, 150, host_,
                           nullptr, nullptr, nullptr);
  HWND older = Make(b);
  HWND child = CreateWindowExW(0, u"QtLog", u"", WS_CHILD | WS_VISIBLE, 5, 6, 20, 10, a, nullptr,
                               nullptr, nullptr);
  // SetParent answers the former parent.
  EXPECT_EQ(SetParent(child, b), a);
  EXPECT_EQ(GetParent(child), b);
  EXPECT_EQ(GetWindow(a, GW_CHILD), nullptr);
  EXPECT_EQ(GetWindow(b, GW_CHILD), child);  // on top of its new siblings
  EXPECT_EQ(GetWindow(child, GW_HWNDNEXT), older);
  RECT r;
  GetWindowRect(child, &r);
  // The child keeps its (5, 6), now counted from its new parent: 100 + 200 + 5 = 305 and 200 + 100
  // + 6 = 306.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top}), (std::vector<LONG>{305, 306}));
  // A parent cannot go under itself or its own children.
  SetLastError(0);
  // Putting b under its own child would make a loop in the tree, so it is refused with null.
  EXPECT_EQ(SetParent(b, child), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetParent(b, b), nullptr);
  EXPECT_EQ(SetParent(child, reinterpret_cast<HWND>(0x7FFFFFF0)), nullptr);
  // The refused calls must leave the tree as it was.
  EXPECT_EQ(GetParent(child), b);
  // Without a parent it joins the top-level windows; the desktop was its
  // parent from then on.
  EXPECT_EQ(SetParent(child, nullptr), b);
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, u"QtLog", nullptr), child);
  EXPECT_EQ(SetParent(child, a), GetDesktopWindow());
  EXPECT_TRUE(IsChild(host_, child));
  // The child hangs under a window of the host again, so it goes when the host goes.
  DestroyWindow(host_);
  EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowTreeTest, a_broadcast_reaches_every_top_level_window) {
  HWND one = Make(nullptr, u"one", WS_POPUP);
  HWND two = Make(nullptr, u"two", WS_POPUP);
  // A child of a top-level window, there to show that a broadcast does not go down the tree.
  HWND inner = Make(one);
  Log().clear();
  // Starts with a value no window answers here, so the 0 checked below must have been written by
  // the call.
  DWORD_PTR result = 7;
  EXPECT_EQ(
      SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(u"Printer"),
                          SMTO_ABORTIFHUNG, 5000, &result),
      1);
  std::vector<HWND> reached;
  for (const Seen& s : Log())
    if (s.message == WM_DEVMODECHANGE) reached.push_back(s.hwnd);
  // The newest window lies on top and is reached first. The inner child is missing because it is
  // not top-level.
  EXPECT_EQ(reached, (std::vector<HWND>{two, one}));  // the host has another class
  EXPECT_EQ(result, 0u);
  // Sent to a single window, the call also answers 1 for success; the window's own answer goes to
  // the result.
  EXPECT_EQ(SendMessageTimeoutW(inner, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10, &result), 1);
  // A dead handle answers 0, and the result pointer may be null.
  EXPECT_EQ(SendMessageTimeoutW(reinterpret_cast<HWND>(0x7FFFFFF0), WM_NULL, 0, 0, 0, 10, nullptr),
            0);
  EXPECT_TRUE(SetForegroundWindow(two));
  EXPECT_EQ(GetForegroundWindow(), two);
  EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x7FFFFFF0)));
}

TEST_F(WindowTreeTest, posted_messages_wait_for_the_pump) {
  HWND w = Make(host_);
  HWND doomed = Make(host_);
  Log().clear();
  PostMessageW(w, WM_USER + 1, 1, 0);
  PostMessageW(doomed, WM_USER + 2, 0, 0);
  PostMessageW(w, WM_USER + 3, 3, 0);
  // Posting puts a message in the queue and returns; the window procedure has not been called yet.
  EXPECT_TRUE(Log().empty());
  DestroyWindow(doomed);  // its posted message dies with it
  // Removes the messages of the destruction, so the log below holds what the pump delivers.
  Log().clear();

  MSG msg;
  // The filter reaches past the older message to the third one. PM_NOREMOVE leaves it queued,
  // which is why the pump still delivers two.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(Plat_PumpMessages(), 2);
  EXPECT_EQ(Log(), (std::vector<Seen>{{w, WM_USER + 1}, {w, WM_USER + 3}}));

  PostMessageW(w, WM_USER + 4, 0, 0);
  PostQuitMessage(9);
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  // GetMessageW answers FALSE for WM_QUIT, which ends a normal message loop. The exit code 9
  // arrives in wParam.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));  // the quit comes after what was posted
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 9u);
  // Taking the quit message uses it up, and the queue is empty.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Counted in a global because the timer callback is a plain function without access to the test's
// locals.
int g_timerCalls = 0;

TEST_F(WindowTreeTest, timers_fire_when_the_clock_passes_them) {
  HWND w = Make(host_);
  Log().clear();
  // For a timer that belongs to a window, the answer is the id that was asked for.
  EXPECT_EQ(SetTimer(w, 42, 60000, nullptr), 42u);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));

  // One millisecond past the period, so the timer is due without the test having to wait.
  Plat_AdvanceClock(60001);
  EXPECT_EQ(Plat_PumpMessages(), 1);  // one WM_TIMER however late
  EXPECT_EQ(Log(), (std::vector<Seen>{{w, WM_TIMER}}));

  g_timerCalls = 0;
  // Without a window the system picks the id, and the id passed in does not count. The returned
  // value is needed to stop the timer. Its callback runs in place of a window's WM_TIMER handling.
  UINT_PTR free = SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; });
  EXPECT_NE(free, 0u);
  Plat_AdvanceClock(60001);
  Log().clear();
  // Timer 42 repeats and is due again, together with the new one. The log grows by one entry, as
  // the callback does not pass through LogProc.
  EXPECT_EQ(Plat_PumpMessages(), 2);
  EXPECT_EQ(g_timerCalls, 1);
  EXPECT_EQ(Log().size(), 1u);

  EXPECT_TRUE(KillTimer(w, 42));
  // The timer is already gone, so stopping it again fails.
  EXPECT_FALSE(KillTimer(w, 42));
  EXPECT_TRUE(KillTimer(nullptr, free));
  // With both timers stopped, time passes and nothing is left to deliver.
  Plat_AdvanceClock(60001);
  EXPECT_EQ(Plat_PumpMessages(), 0);
}

}  // namespace window_test
