// Tooltips: tools (a window or a rectangle of one) with their texts, given
// directly, as string resources or on demand (TTN_GETDISPINFOW), shown when
// the user hovers over a tool (Plat_UserHover) or when tracked; the tip is
// a top-level window sized to its text.
#include "platform/commctrl_internal.h"
#include "platform/controls_dispatch.h"

namespace plat::wm {
namespace {

// A tool is known by the pair of `hwnd` and `id`. With TTF_IDISHWND in `flags`, `id` holds the
// handle of the window the tool stands for; otherwise the tool is `rect` in the client area of
// `hwnd`.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  // Kept raw beside `text`, since TextOf must still tell the callback marker and a resource id
  // from a plain string.
  LPWSTR textPointer = nullptr;  // LPSTR_TEXTCALLBACKW or a resource id
  std::u16string text;
  LPARAM lParam = 0;
};

// `shown` and `tracking` are indices into `tools`, with -1 for none, so whatever reorders or
// shortens the list has to keep them in mind.
struct TooltipState : ControlState {
  std::vector<Tool> tools;
  bool active = true;
  // Zero or less means no limit: the text is then measured and painted as a single line.
  int maxWidth = -1;
  int delays[4] = {500, 100, 5000, 500};
  // CLR_DEFAULT stays stored as it is and is turned into a system colour when painting or
  // answering, so a change of the system colours takes effect.
  COLORREF back = CLR_DEFAULT;
  COLORREF textColor = CLR_DEFAULT;
  RECT margin{2, 2, 2, 2};
  std::u16string title;
  int shown = -1;
  int tracking = -1;
  POINT trackAt{0, 0};
  // The text fetched when the tip was shown. Painting reads this copy, so a repaint sends no
  // TTN_GETDISPINFOW to the tool's window.
  std::u16string shownText;
};

TooltipState* StateOfTip(HWND hwnd) {
  return StateOf<TooltipState>(Find(hwnd));
}

// Both the window and the id have to match, since two windows may use the same id. A null record
// gives -1, like a tool that is not there.
int FindTool(const TooltipState& s, const TOOLINFOW* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < s.tools.size(); ++i)
    if (s.tools[i].hwnd == ti->hwnd && s.tools[i].id == ti->uId) return (int)i;
  return -1;
}

void Store(Tool& t, const TOOLINFOW& ti) {
  t.flags = ti.uFlags;
  t.hwnd = ti.hwnd;
  t.id = ti.uId;
  t.rect = ti.rect;
  t.instance = ti.hinst;
  t.textPointer = ti.lpszText;
  t.text = RecordText(ti.lpszText);
  // A caller with the shorter record has no `lParam` field, so reading it would go past the end of
  // its structure. The tool then keeps the value it had.
  if (ti.cbSize >= TTTOOLINFOW_V2_SIZE) t.lParam = ti.lParam;
}

// The counterpart of Store, with the same size test before `lParam` is written. `lpszText` is left
// alone because it is the caller's buffer; the messages that return text copy it themselves.
void Fill(const Tool& t, TOOLINFOW* ti) {
  ti->uFlags = t.flags;
  ti->hwnd = t.hwnd;
  ti->uId = t.id;
  ti->rect = t.rect;
  ti->hinst = t.instance;
  if (ti->cbSize >= TTTOOLINFOW_V2_SIZE) ti->lParam = t.lParam;
}

// The text a tool shows now.
std::u16string TextOf(HWND tip, const Tool& t) {
  // The text is asked for anew at each call. The message runs the handler of the tool's window,
  // which may do anything, even destroy the tip, so callers that go on using the state have to
  // look it up again.
  if (t.textPointer == LPSTR_TEXTCALLBACKW) {
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = t.id;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = t.flags & TTF_IDISHWND;
    info.lParam = t.lParam;
    SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    // The handler may answer in three ways: a resource id with its module, a pointer to a string,
    // or characters written into `szText`. The order matters, as a resource id must not be read as
    // a pointer.
    if (info.lpszText && IS_INTRESOURCE(info.lpszText) && info.hinst) {
      WCHAR buffer[1024];
      int n =
          LoadStringW(info.hinst, (UINT) reinterpret_cast<ULONG_PTR>(info.lpszText), buffer, 1024);
      // LoadStringW gives 0 when the string is missing, which makes an empty text.
      return std::u16string(buffer, (size_t)std::max(n, 0));
    }
    if (info.lpszText && !IS_INTRESOURCE(info.lpszText))
      return std::u16string(plat::View(info.lpszText));
    // The record starts zeroed, so a handler that fills in nothing yields an empty text, and Show
    // then leaves the tip hidden.
    return std::u16string(info.szText);
  }
  if (t.textPointer && IS_INTRESOURCE(t.textPointer) && t.instance) {
    WCHAR buffer[1024];
    int n =
        LoadStringW(t.instance, (UINT) reinterpret_cast<ULONG_PTR>(t.textPointer), buffer, 1024);
    return std::u16string(buffer, (size_t)std::max(n, 0));
  }
  return t.text;
}

// Measures with the tip's own font, and adds the margins and a fixed border. With the default
// margins of 2, a text measured as 100 by 30 gives 100 + 2 + 2 + 6 = 110 by 30 + 2 + 2 + 2 = 36.
// Painting insets the text by margin + 3 at the sides and margin + 1 above and below, which leaves
// exactly 100 by 30 again; change the two together.
SIZE Bubble(HWND tip, const TooltipState& s, const std::u16string& text) {
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, ControlFont(tip));
  // With a maximum width the tip is as wide as its widest line, and lines
  // wider than the maximum are broken at words.
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), (int)text.size(), &r,
            DT_CALCRECT | DT_NOPREFIX | (s.maxWidth > 0 ? 0 : DT_SINGLELINE));
  if (s.maxWidth > 0 && r.right > s.maxWidth) {
    // The second measurement starts from a rectangle of the maximum width, because DT_WORDBREAK
    // breaks lines at the width it is given and DT_CALCRECT then extends the height.
    r = RECT{0, 0, s.maxWidth, 0};
    DrawTextW(dc, text.c_str(), (int)text.size(), &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
  }
  // The old font goes back before the device context is released, so the control's font is not
  // left selected in it.
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  return SIZE{r.right + s.margin.left + s.margin.right + 6,
              r.bottom + s.margin.top + s.margin.bottom + 2};
}

// Shows one tool's text at a screen position. An index out of range or an empty text changes
// nothing, so a tip already up stays as it is.
void Show(HWND tip, int index, POINT at) {
  TooltipState* s = StateOfTip(tip);
  if (!s || index < 0 || index >= (int)s->tools.size()) return;
  // A copy, not a reference: TextOf and TTN_SHOW run foreign handlers that may add or delete tools
  // and so move the list's storage.
  Tool tool = s->tools[(size_t)index];
  std::u16string text = TextOf(tip, tool);
  // Looked up again because the text callback may have destroyed the tip.
  s = StateOfTip(tip);
  if (!s || text.empty()) return;
  s->shown = index;
  s->shownText = text;
  SIZE size = Bubble(tip, *s, text);
  NMHDR show{tip, tool.id, TTN_SHOW};
  // A zero answer to TTN_SHOW places the tip at `at`. Any other answer means the handler has
  // placed it, so SWP_NOMOVE keeps that position and just the size is set. SWP_NOACTIVATE leaves
  // the active window as it was in both cases.
  if (!SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&show)))
    SetWindowPos(tip, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  else
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(tip, nullptr, TRUE);
}

// Hides the tip and sends TTN_POP to the tool's window. Does nothing when no tool is shown, so it
// may be called at any time.
void Pop(HWND tip) {
  TooltipState* s = StateOfTip(tip);
  if (!s || s->shown < 0) return;
  // Copied before the window is hidden, since the notification below needs the tool after other
  // handlers may have run.
  Tool tool = s->tools[(size_t)s->shown];
  // Cleared before the messages go out, so a handler that pops the tip again finds nothing shown
  // and the notification is not repeated.
  s->shown = -1;
  ShowWindow(tip, SW_HIDE);
  NMHDR pop{tip, tool.id, TTN_POP};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&pop));
}

// Below the tool, as under the mouse pointer.
POINT BelowTool(const Tool& t) {
  RECT r = t.rect;
  HWND window = t.hwnd;
  if (t.flags & TTF_IDISHWND) {
    // For a window tool the stored rectangle does not count: the window's present client area is
    // used, and its coordinates are relative to that window, not to `hwnd`.
    window = reinterpret_cast<HWND>(t.id);
    GetClientRect(window, &r);
  }
  POINT p{r.left + 8, r.bottom + 2};
  ClientToScreen(window, &p);
  return p;
}

}  // namespace

// Hovering over `hwnd`: the first active tooltip with a tool for it (the
// window itself, or a rectangle of its parent that covers it) shows.
bool TooltipUserHover(HWND hwnd) {
  // The tips are gathered first and shown afterwards, so no notification handler runs while the
  // windows are being enumerated.
  std::vector<HWND> tips;
  EnumWindows(
      [](HWND top, LPARAM list) -> BOOL {
        if (IsClass(top, TOOLTIPS_CLASSW))
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(top);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tips));
  for (HWND tip : tips) {
    TooltipState* s = StateOfTip(tip);
    if (!s || !s->active) continue;
    for (size_t i = 0; i < s->tools.size(); ++i) {
      const Tool& t = s->tools[i];
      bool covers = false;
      if (t.flags & TTF_IDISHWND) {
        covers = reinterpret_cast<HWND>(t.id) == hwnd;
      } else if (t.hwnd == hwnd) {
        covers = true;
      } else if (t.hwnd == GetParent(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        // A child window is placed by its centre. One at 100 to 180 across and 50 to 70 down on
        // the screen has its centre at (140, 60), which is then converted to the parent's client
        // coordinates, in which the tool's rectangle is given.
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(t.hwnd, &centre);
        covers = PtInRect(&t.rect, centre);
      }
      if (!covers) continue;
      // The old tool gets its TTN_POP before the new one gets its TTN_SHOW.
      if (s->shown >= 0) Pop(tip);
      Show(tip, (int)i, BelowTool(t));
      // The search ends at the first tool that covers the window, even if its text turns out empty
      // and no tip appears.
      return true;
    }
  }
  return false;
}

namespace {

// The window's own messages: painting.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM, TooltipState* s) {
  switch (message) {
    case WM_PAINT: {
      ControlPainter p(hwnd);
      if (!p.dc()) return 0;
      RECT r = p.client();
      COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->back;
      HBRUSH brush = CreateSolidBrush(back);
      FillRect(p.dc(), &r, brush);
      DeleteObject(brush);
      FrameRect(p.dc(), &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      RECT text{r.left + s->margin.left + 3, r.top + s->margin.top + 1,
                r.right - s->margin.right - 3, r.bottom - s->margin.bottom - 1};
      SetBkMode(p.dc(), TRANSPARENT);
      SetTextColor(p.dc(),
                   s->textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->textColor);
      DrawTextW(p.dc(), s->shownText.c_str(), (int)s->shownText.size(), &text,
                DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
      return 0;
    }
  }
  return std::nullopt;
}

// Tools, and every message that carries a tool record: adding, deleting,
// setting and reading tools and their texts, their count, the tool shown
// and the tool tracked, the tip's size for a tool, hit tests.
Answer ToolMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TooltipState* s) {
  // The messages that carry a tool record.
  bool carriesTool = false;
  for (UINT m : {TTM_ADDTOOLW, TTM_DELTOOLW, TTM_NEWTOOLRECTW, TTM_GETTOOLINFOW, TTM_SETTOOLINFOW,
                 TTM_UPDATETIPTEXTW, TTM_GETTEXTW, TTM_ENUMTOOLSW, TTM_GETCURRENTTOOLW,
                 TTM_TRACKACTIVATE, TTM_GETBUBBLESIZE})
    carriesTool |= message == m;
  // `lParam` is read as a tool record for the listed messages alone. Other messages pass through
  // here too, and theirs may be a number or another structure, so even looking at `cbSize` would
  // be wrong. A new message with a tool record has to join the list.
  auto* ti = carriesTool ? reinterpret_cast<TOOLINFOW*>(lParam) : nullptr;
  bool goodInfo = ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
  switch (message) {
    case TTM_ADDTOOLW: {
      if (!goodInfo) return FALSE;
      Tool t;
      Store(t, *ti);
      int at = FindTool(*s, ti);
      // Adding a tool that exists replaces it in place, so no duplicate arises and the indices in
      // `shown` and `tracking` still fit.
      if (at >= 0)
        s->tools[(size_t)at] = t;
      else
        s->tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at < 0) return 0;
      // Popped before the erase, because Pop reads the shown tool from the list to notify its
      // window. That notification may destroy the tip, hence the new lookup.
      if (s->shown == at) Pop(hwnd);
      if ((s = StateOfTip(hwnd))) {
        s->tools.erase(s->tools.begin() + at);
        if (s->tracking == at) s->tracking = -1;
      }
      return 0;
    }
    case TTM_NEWTOOLRECTW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at >= 0) s->tools[(size_t)at].rect = ti->rect;
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at < 0) return FALSE;
      Fill(s->tools[(size_t)at], ti);
      // A callback tool has no stored text to copy, and this message does not ask its window for
      // one.
      if (ti->lpszText && s->tools[(size_t)at].textPointer != LPSTR_TEXTCALLBACKW)
        CopyText(s->tools[(size_t)at].text, ti->lpszText, 80);
      return TRUE;
    }
    case TTM_SETTOOLINFOW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at >= 0) Store(s->tools[(size_t)at], *ti);
      return 0;
    }
    case TTM_UPDATETIPTEXTW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at < 0) return 0;
      s->tools[(size_t)at].textPointer = ti->lpszText;
      s->tools[(size_t)at].text = RecordText(ti->lpszText);
      // Without a module in the record the tool keeps its earlier one, so a new resource id can be
      // given alone.
      if (ti->hinst) s->tools[(size_t)at].instance = ti->hinst;
      if (s->shown == at) {
        s->shownText = TextOf(hwnd, s->tools[(size_t)at]);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTEXTW: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at < 0 || !ti->lpszText) return 0;
      std::u16string text = TextOf(hwnd, s->tools[(size_t)at]);
      CopyText(text, ti->lpszText, wParam ? (int)wParam : 80);
      // The length returned leaves room for the terminating null: with `wParam` 10 a text of 25
      // characters gives 9. A `wParam` of 0 stands for a buffer of 80, so at most 79.
      return (LRESULT)std::min(text.size(), wParam ? (size_t)wParam - 1 : (size_t)79);
    }
    case TTM_GETTOOLCOUNT:
      return (LRESULT)s->tools.size();
    case TTM_ENUMTOOLSW:
      if (!goodInfo || wParam >= s->tools.size()) return FALSE;
      Fill(s->tools[wParam], ti);
      return TRUE;
    case TTM_GETCURRENTTOOLW:
      if (s->shown < 0) return FALSE;
      // The record is optional: without a usable one the answer still tells whether a tool is
      // shown.
      if (goodInfo) Fill(s->tools[(size_t)s->shown], ti);
      return TRUE;
    case TTM_TRACKACTIVATE: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      // Turning tracking on for an unknown tool changes nothing, while turning it off needs no
      // valid record at all.
      if (wParam && at >= 0) {
        s->tracking = at;
        Show(hwnd, at, s->trackAt);
      } else if (!wParam) {
        s->tracking = -1;
        Pop(hwnd);
      }
      return 0;
    }
    case TTM_GETBUBBLESIZE: {
      int at = goodInfo ? FindTool(*s, ti) : -1;
      if (at < 0) return 0;
      SIZE size = Bubble(hwnd, *s, TextOf(hwnd, s->tools[(size_t)at]));
      return MAKELONG(size.cx, size.cy);
    }
    case TTM_HITTESTW: {
      auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
      if (!hit) return FALSE;
      for (const Tool& t : s->tools)
        if (t.hwnd == hit->hwnd && PtInRect(&t.rect, hit->pt)) {
          Fill(t, &hit->ti);
          return TRUE;
        }
      return FALSE;
    }
  }
  return std::nullopt;
}

// How tips show: active or not, their width, delays, colours, margin and
// title.
Answer SettingMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TooltipState* s) {
  switch (message) {
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) Pop(hwnd);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = (int)lParam;
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_SETDELAYTIME:
      if (wParam == TTDT_AUTOMATIC) {
        // The low word is signed, and a negative value brings back the default of 500. The others
        // follow from it: 400 gives 400 for the initial delay, 80 for reshowing and 4000 until the
        // tip goes away.
        int d = (SHORT)LOWORD(lParam) < 0 ? 500 : (SHORT)LOWORD(lParam);
        s->delays[TTDT_INITIAL] = d;
        s->delays[TTDT_RESHOW] = d / 5;
        s->delays[TTDT_AUTOPOP] = d * 10;
      } else if (wParam <= TTDT_INITIAL) {
        s->delays[wParam] = (SHORT)LOWORD(lParam) < 0 ? 500 : (SHORT)LOWORD(lParam);
      }
      return 0;
    case TTM_GETDELAYTIME:
      return wParam <= TTDT_INITIAL ? s->delays[wParam] : 0;
    case TTM_SETTIPBKCOLOR:
      s->back = (COLORREF)wParam;
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      s->textColor = (COLORREF)wParam;
      return 0;
    case TTM_GETTIPBKCOLOR:
      return s->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->back;
    case TTM_GETTIPTEXTCOLOR:
      return s->textColor == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->textColor;
    case TTM_SETMARGIN:
      if (auto* m = reinterpret_cast<RECT*>(lParam)) s->margin = *m;
      return 0;
    case TTM_GETMARGIN:
      if (auto* m = reinterpret_cast<RECT*>(lParam)) *m = s->margin;
      return 0;
    case TTM_SETTITLEW:
      s->title = RecordText(reinterpret_cast<LPCWSTR>(lParam));
      return TRUE;
  }
  return std::nullopt;
}

// Showing the tip: where a tracked tip goes, popping it up and down,
// redrawing it; relayed events and the rest, which do nothing.
Answer ShowMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam, TooltipState* s) {
  switch (message) {
    case TTM_TRACKPOSITION:
      // The words are taken as signed because screen coordinates may be negative on a monitor left
      // of or above the primary one: 0xFFF6 is -10, not 65526.
      s->trackAt = POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      // Just a tracked tip that is up moves at once. Otherwise the position waits in `trackAt` for
      // the next TTM_TRACKACTIVATE. The test for `shown` is needed because both indices are -1
      // when nothing is up.
      if (s->shown >= 0 && s->shown == s->tracking)
        SetWindowPos(hwnd, nullptr, s->trackAt.x, s->trackAt.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case TTM_POP:
      Pop(hwnd);
      return 0;
    case TTM_POPUP:
      if (!s->tools.empty()) Show(hwnd, 0, BelowTool(s->tools[0]));
      return 0;
    case TTM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_RELAYEVENT:
    case TTM_ADJUSTRECT:
      return 0;
    case TTM_WINDOWFROMPOINT:
      return 0;
  }
  return std::nullopt;
}

}  // namespace

// The four handlers take separate sets of messages and return an empty answer for the rest, so a
// new message belongs in just one of them.
LRESULT CALLBACK TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TooltipState, WindowMessage, ToolMessage, SettingMessage, ShowMessage>(
      hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
