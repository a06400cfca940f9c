// Painting: invalidation and the paint cycle, window DCs, pictures of
// windows, colours asked of the parent, owner drawing, and the built-in
// controls seen in a picture of a small dialog.
#include <string>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"

namespace paint_test {

using wm_test::DialogBuilder;
using wm_test::Picture;
using wm_test::WindowTest;

struct PaintLog {
  std::vector<UINT> messages;
  std::vector<RECT> painted;
  bool beginPaint = true;
  COLORREF fill = RGB(255, 0, 0);
};
PaintLog* g_log = nullptr;

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_log && (message == WM_PAINT || message == WM_ERASEBKGND))
    g_log->messages.push_back(message);
  if (message == WM_PAINT && g_log && g_log->beginPaint) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    g_log->painted.push_back(ps.rcPaint);
    HBRUSH brush = CreateSolidBrush(g_log->fill);
    RECT all;
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, brush);  // clipped to what needs painting
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_PAINT && g_log && !g_log->beginPaint) return 0;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class PaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"QtPainting";
    ASSERT_NE(RegisterClassW(&wc), 0);
    g_log = &log_;
  }
  void TearDown() override {
    g_log = nullptr;
    Plat_ResetWindows();
    UnregisterClassW(u"QtPainting", nullptr);
    WindowTest::TearDown();
  }
  HWND Painting(HWND parent, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, u"QtPainting", u"", style | (parent ? WS_CHILD : WS_POPUP), x, y, w,
                           h, parent, nullptr, nullptr, nullptr);
  }
  PaintLog log_;
};

TEST_F(PaintTest, invalid_areas_are_painted_once_when_updated) {
  HWND w = Painting(nullptr, 0, 0, 40, 30);
  UpdateWindow(w);  // the first painting of a new window
  log_ = PaintLog{};
  RECT part{5, 5, 10, 8};
  InvalidateRect(w, &part, TRUE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 5);
  EXPECT_TRUE(log_.messages.empty());  // nothing paints until asked
  UpdateWindow(w);
  EXPECT_EQ(log_.messages, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  ASSERT_EQ(log_.painted.size(), 1u);
  EXPECT_EQ(log_.painted[0].right, 10);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  UpdateWindow(w);
  EXPECT_EQ(log_.painted.size(), 1u);
  // Only the invalid part took the red fill.
  Picture p(w);
  EXPECT_EQ(p.At(6, 6), RGB(255, 0, 0));
  EXPECT_EQ(p.At(20, 20), RGB(255, 0, 0));  // from the first painting
  ValidateRect(w, nullptr);

  // A procedure that never calls BeginPaint is validated all the same.
  log_.beginPaint = false;
  log_.messages.clear();
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  UpdateWindow(w);
  EXPECT_EQ(std::count(log_.messages.begin(), log_.messages.end(), (UINT)WM_PAINT), 1);
}

TEST_F(PaintTest, pictures_show_children_at_their_place_over_the_background) {
  HWND top = Painting(nullptr, 100, 100, 60, 40);
  log_.fill = RGB(255, 255, 255);
  HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 5, 20,
                               10, top, nullptr, nullptr, nullptr);
  Picture p(top);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.width(), 60);
  EXPECT_EQ(p.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(p.At(10, 5), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(p.At(29, 14), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(p.At(30, 14), RGB(255, 255, 255));
  // A child's own picture is its area of the top-level surface.
  Picture c(child);
  EXPECT_EQ(c.width(), 20);
  EXPECT_EQ(c.Count(GetSysColor(COLOR_WINDOWFRAME), RECT{0, 0, 20, 10}), 200);
  // Hiding the child repaints the parent's area under it.
  ShowWindow(child, SW_HIDE);
  Picture after(top);
  EXPECT_EQ(after.At(15, 8), RGB(255, 255, 255));
}

TEST_F(PaintTest, a_childs_dc_draws_into_its_own_area_only) {
  HWND top = Painting(nullptr, 0, 0, 50, 50);
  log_.fill = RGB(255, 255, 255);
  HWND child = Painting(top, 20, 20, 10, 10);
  UpdateWindow(top);
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT big{-100, -100, 100, 100};
  FillRect(dc, &big, blue);
  DeleteObject(blue);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  EXPECT_EQ(ReleaseDC(child, dc), 0);
  Picture p(top);
  EXPECT_EQ(p.Count(RGB(0, 0, 255), RECT{0, 0, 50, 50}), 100);
  EXPECT_EQ(p.At(20, 20), RGB(0, 0, 255));
  EXPECT_EQ(p.At(19, 20), RGB(255, 255, 255));
}

TEST_F(PaintTest, buttons_and_statics_draw_with_their_parents_clipping) {
  // Their classes carry CS_PARENTDC: a picture larger than the control
  // (a stop sign drawn on a small owner-drawn button) shows whole, within
  // the parent.
  for (const char16_t* cls : {u"Button", u"Static"}) {
    SCOPED_TRACE(std::string(cls, cls + 6));
    HWND top = Painting(nullptr, 0, 0, 50, 50);
    log_.fill = RGB(255, 255, 255);
    HWND control = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, 20, 20, 10, 10, top, nullptr,
                                   nullptr, nullptr);
    UpdateWindow(top);
    HDC dc = GetDC(control);
    ASSERT_NE(dc, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT past{0, 0, 21, 22};
    FillRect(dc, &past, blue);
    DeleteObject(blue);
    ReleaseDC(control, dc);
    Picture p(top);
    EXPECT_EQ(p.Count(RGB(0, 0, 255), RECT{0, 0, 50, 50}), 21 * 22);
    EXPECT_EQ(p.At(40, 41), RGB(0, 0, 255));
    // Its painting stays within its own area, also when it was made
    // smaller with a part still to paint.
    InvalidateRect(control, nullptr, TRUE);
    MoveWindow(control, 0, 0, 0, 0, FALSE);
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(control, &ps);
    ASSERT_NE(paint, nullptr);
    RECT box;
    EXPECT_EQ(GetClipBox(paint, &box), NULLREGION);
    EndPaint(control, &ps);
    DestroyWindow(top);
  }
}

TEST_F(PaintTest, overlapping_siblings_paint_in_z_order_and_clip_siblings_keeps_its_edges) {
  HWND top = Painting(nullptr, 0, 0, 80, 60);
  log_.fill = RGB(255, 255, 255);
  UpdateWindow(top);
  // A black frame made first lies above a grey one made after it, which
  // still paints over it where they overlap: the lower sibling paints last.
  HWND first = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 10, 30,
                               30, top, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, 20, 20, 30,
                                30, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  Picture p(top);
  EXPECT_EQ(p.At(12, 12), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(p.At(25, 25), GetSysColor(COLOR_BTNSHADOW));
  DestroyWindow(second);
  // With WS_CLIPSIBLINGS the lower window leaves alone the sibling above it
  // and only that: a window above, placed inside it, hides its middle.
  HWND lower =
      CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_GRAYRECT, 40,
                      20, 30, 30, top, nullptr, nullptr, nullptr);
  SetWindowPos(first, HWND_TOP, 44, 24, 22, 22, 0);
  Picture q(top);
  EXPECT_EQ(q.At(40, 20), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(q.At(69, 49), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(q.At(43, 30), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(q.At(50, 30), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(q.At(66, 30), GetSysColor(COLOR_BTNSHADOW));
  (void)lower;
}

// ---- a fixture dialog and its controls ----

constexpr int kCheck = 101, kOff = 102, kLabel = 103, kGrey = 104, kList = 105, kOwner = 106,
              kEdit = 107;

struct DialogLog {
  std::vector<DRAWITEMSTRUCT> drawn;
  HBRUSH labelBrush = nullptr;
};
DialogLog* g_dialog = nullptr;

INT_PTR CALLBACK FixtureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      CheckDlgButton(dialog, kCheck, BST_CHECKED);
      SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"first"));
      SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"second"));
      SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 1, 0);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kLabel)) {
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 128));
        return reinterpret_cast<INT_PTR>(g_dialog->labelBrush);
      }
      return FALSE;
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      g_dialog->drawn.push_back(*dis);
      HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
      FillRect(dis->hDC, &dis->rcItem, green);
      DeleteObject(green);
      return TRUE;
    }
  }
  return FALSE;
}

TEST_F(PaintTest, a_fixture_dialog_shows_its_controls_where_the_template_puts_them) {
  DialogLog log;
  log.labelBrush = CreateSolidBrush(RGB(255, 255, 0));
  g_dialog = &log;
  DialogBuilder b(true, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, u"Fixture", 160, 100);
  b.Font(8, u"MS Shell Dlg")
      .Item(0x0080, u"Staple", kCheck, BS_AUTOCHECKBOX | WS_VISIBLE, 8, 8, 60, 10)
      .Item(0x0080, u"Punch", kOff, BS_AUTOCHECKBOX | WS_VISIBLE, 8, 20, 60, 10)
      .Item(0x0082, u"Label", kLabel, SS_LEFT | WS_VISIBLE, 80, 8, 60, 10)
      .Item(0x0082, u"Greyed text", kGrey, SS_LEFT | WS_VISIBLE | WS_DISABLED, 80, 20, 70, 10)
      .Item(0x0083, u"", kList, LBS_NOTIFY | WS_BORDER | WS_VISIBLE, 8, 36, 60, 40)
      .Item(0x0080, u"", kOwner, BS_OWNERDRAW | WS_VISIBLE, 80, 36, 30, 20)
      .Item(0x0081, u"42", kEdit, ES_LEFT | WS_BORDER | WS_VISIBLE, 80, 60, 40, 12);
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, FixtureProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The template's font: 8 points at 96 dots per inch.
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageW(dialog, kCheck, WM_GETFONT, 0, 0)),
             sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -11);
  Picture p(dialog);
  ASSERT_TRUE(p.ok());
  auto rect = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT o{0, 0};
    ClientToScreen(dialog, &o);
    OffsetRect(&r, -o.x, -o.y);
    return r;
  };
  // Dialog units: 6 x 13 pixels per 4 x 8 units.
  RECT check = rect(kCheck);
  EXPECT_EQ(check.left, 12);
  EXPECT_EQ(check.top, 13);
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // The checked box holds a mark; the unchecked one is empty.
  RECT box{check.left + 2, check.top + 2, check.left + 11, check.bottom - 2};
  RECT off = rect(kOff);
  RECT offBox{off.left + 2, off.top + 2, off.left + 11, off.bottom - 2};
  EXPECT_GT(p.Count(ink, box), 8);
  EXPECT_EQ(p.Count(ink, offBox), 0);
  // Disabled text in the grey text colour; the label in its parent's colours.
  EXPECT_GT(p.Count(GetSysColor(COLOR_GRAYTEXT), rect(kGrey)), 10);
  EXPECT_EQ(p.Count(ink, rect(kGrey)), 0);
  RECT label = rect(kLabel);
  EXPECT_GT(p.Count(RGB(255, 255, 0), label), 100);
  EXPECT_GT(p.Count(RGB(0, 0, 128), label), 10);
  // The dialog's background is the face colour; the selected list row is
  // highlighted.
  EXPECT_EQ(p.At(2, 2), GetSysColor(COLOR_3DFACE));
  EXPECT_GT(p.Count(GetSysColor(COLOR_HIGHLIGHT), rect(kList)), 100);
  // The owner drew its button with the rectangle it was given.
  ASSERT_EQ(log.drawn.size(), 1u);
  EXPECT_EQ(log.drawn[0].CtlType, (UINT)ODT_BUTTON);
  EXPECT_EQ(log.drawn[0].CtlID, (UINT)kOwner);
  EXPECT_EQ(log.drawn[0].rcItem.right, rect(kOwner).right - rect(kOwner).left);
  EXPECT_EQ(p.Count(RGB(0, 160, 0), rect(kOwner)), 45 * 33);
  // Unchecking repaints the box.
  CheckDlgButton(dialog, kCheck, BST_UNCHECKED);
  Picture after(dialog);
  EXPECT_EQ(after.Count(ink, box), 0);
  DestroyWindow(dialog);
  DeleteObject(log.labelBrush);
  g_dialog = nullptr;
}

TEST_F(PaintTest, owner_drawn_lists_are_measured_and_drawn_by_their_owner) {
  DialogLog log;
  g_dialog = &log;
  DialogBuilder b(false, WS_POPUP | WS_VISIBLE, u"Owner", 100, 60);
  b.Font(8, u"MS Shell Dlg")
      .Item(0x0083, u"", kList, LBS_OWNERDRAWFIXED | WS_VISIBLE, 0, 0, 80, 40);
  auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
      return TRUE;
    }
    if (message == WM_INITDIALOG) {
      for (LPARAM data : {11, 22, 33}) SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, data);
      SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, 2, 0);
      return TRUE;
    }
    return FixtureProc(dialog, message, wParam, lParam);
  };
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, proc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETITEMHEIGHT, 0, 0), 20);
  Picture p(dialog);
  ASSERT_EQ(log.drawn.size(), 3u);
  EXPECT_EQ(log.drawn[1].itemID, 1u);
  EXPECT_EQ(log.drawn[1].itemData, 22u);
  EXPECT_EQ(log.drawn[1].rcItem.top, 20);
  EXPECT_EQ(log.drawn[2].itemState & ODS_SELECTED, (UINT)ODS_SELECTED);
  EXPECT_EQ(log.drawn[0].itemState & ODS_SELECTED, 0u);
  DestroyWindow(dialog);
  g_dialog = nullptr;
}

TEST_F(PaintTest, an_owner_drawn_drop_list_field_keeps_its_drawing_off_the_arrow) {
  constexpr int kCombo = 108;
  DialogBuilder b(false, WS_POPUP | WS_VISIBLE, u"Owner", 100, 60);
  b.Font(8, u"MS Shell Dlg")
      .Item(0x0085, u"", kCombo,
            CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VISIBLE, 0, 0, 80, 60);
  // The owner draws far beyond its item, as a long text would.
  auto proc = [](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"long"));
      SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      RECT wide = dis->rcItem;
      wide.right += 200;
      HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
      FillRect(dis->hDC, &wide, green);
      DeleteObject(green);
      return TRUE;
    }
    return FALSE;
  };
  HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, proc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, kCombo);
  RECT field;
  GetWindowRect(combo, &field);
  POINT o{0, 0};
  ClientToScreen(dialog, &o);
  OffsetRect(&field, -o.x, -o.y);
  field.bottom = field.top + 12;  // within the selection field
  const int button = GetSystemMetrics(SM_CXVSCROLL);
  RECT arrow{field.right - button - 2, field.top, field.right, field.bottom};
  RECT text{field.left, field.top, field.right - button - 4, field.bottom};
  Picture p(dialog);
  ASSERT_TRUE(p.ok());
  EXPECT_GT(p.Count(RGB(0, 160, 0), text), 100);
  EXPECT_EQ(p.Count(RGB(0, 160, 0), arrow), 0);
  DestroyWindow(dialog);
}

// A multi-line edit puts the piece after a tab at its next stop: the
// default stops every 32 dialog units, one stop as the spacing, or a list.
// The last glyph of each line, the same "x", ends at the same distance
// from the stop it was put at.
TEST_F(PaintTest, multi_line_edits_put_text_after_a_tab_at_the_stops) {
  constexpr int kEdit = 107;
  struct Case {
    const char* name;
    std::vector<INT> stops;  // none: no EM_SETTABSTOPS
    int expected[3];         // dialog units of each line's stop; -1 not checked
  };
  const Case cases[] = {
      {"default stops", {}, {32, -1, 32}},
      {"one stop is the spacing", {100}, {100, 100, 100}},
      {"a list of stops", {20, 100}, {20, 100, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogBuilder b(false, WS_POPUP | WS_VISIBLE, u"Tabs", 200, 60);
    b.Font(8, u"MS Shell Dlg")
        .Item(0x0081, u"", kEdit, ES_MULTILINE | ES_READONLY | WS_VISIBLE, 0, 0, 200, 60);
    HWND dialog = CreateDialogIndirectParamW(nullptr, b.Template(), nullptr, FixtureProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, kEdit);
    if (!c.stops.empty()) {
      EXPECT_TRUE(SendMessageW(edit, EM_SETTABSTOPS, c.stops.size(),
                               reinterpret_cast<LPARAM>(c.stops.data())));
    }
    SetWindowTextW(edit, u"A\tx\r\nlonger label\tx\r\n\tx");
    HDC dc = GetDC(edit);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(edit, dc);
    Picture p(edit);
    ASSERT_TRUE(p.ok());
    const COLORREF paper = p.At(p.width() - 1, p.height() - 1);
    // The rightmost ink of each line, from the text's left edge (2 pixels in).
    auto rightmost = [&](int line) {
      for (LONG x = p.width() - 1; x >= 0; --x)
        for (LONG y = 1 + line * tm.tmHeight; y < 1 + (line + 1) * tm.tmHeight; ++y)
          if (p.At(x, y) != paper) return static_cast<int>(x) - 2;
      return -1;
    };
    int glyph = -1;
    for (int line = 0; line < 3; ++line) {
      if (c.expected[line] < 0) continue;
      SCOPED_TRACE(line);
      const int offset = rightmost(line) - c.expected[line] * LOWORD(GetDialogBaseUnits()) / 4;
      EXPECT_GE(offset, 0);
      EXPECT_LT(offset, tm.tmMaxCharWidth);
      if (glyph < 0) glyph = offset;
      EXPECT_EQ(offset, glyph);
    }
    DestroyWindow(dialog);
  }
}

TEST_F(PaintTest, window_dc_calls_refuse_bad_windows) {
  HWND bogus = reinterpret_cast<HWND>(0x7654321);
  PAINTSTRUCT ps;
  EXPECT_EQ(GetDC(bogus), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(BeginPaint(bogus, &ps), nullptr);
  EXPECT_FALSE(InvalidateRect(bogus, nullptr, TRUE));
  EXPECT_FALSE(UpdateWindow(bogus));
  EXPECT_EQ(Plat_CaptureWindow(bogus), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, reinterpret_cast<HDC>(0x1234)), 0);
}

}  // namespace paint_test
