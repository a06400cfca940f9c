// The trackbar: range, position, line and page sizes, ticks and the
// selection range, thumb and channel rectangles, the scroll messages sent
// to the parent for keys, clicks and drags, and its painting; and the
// progress bar and the animation control, which only show.
#include "platform/commctrl_internal.h"
#include "platform/controls_dispatch.h"

namespace plat::wm {
namespace {

// `pos` is brought back between `min` and `max` whenever it or the range is set; if `max` lies
// below `min`, it rests on `min`. `tics` holds just the ticks added by message, as those at the
// two ends are implied. A selection start of -1 means no selection.
struct TrackbarState : ControlState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int ticFreq = 1;
  std::vector<int> tics;
  int selStart = -1;
  int selEnd = -1;
  // The length asked for. Measure may use less when the control is too thin for it.
  int thumbLength = 20;
  HWND tooltips = nullptr;
  HWND buddyLeft = nullptr;
  HWND buddyRight = nullptr;
};

TrackbarState* StateOfTrackbar(HWND hwnd) {
  return StateOf<TrackbarState>(Find(hwnd));
}

bool Vertical(HWND hwnd) {
  return (StyleOf(hwnd) & TBS_VERT) != 0;
}

// Along the channel: where the thumb's centre lies for a position.
struct Geometry {
  RECT channel;
  RECT thumb;
};

// Works out the layout from the client area and the state at each call, so nothing has to be
// updated on resizing. Painting, clicks and the rectangle messages all use it and therefore agree.
// It computes along and across the channel, and swaps the axes for a vertical bar at the end.
Geometry Measure(HWND hwnd, const TrackbarState& s) {
  RECT r;
  GetClientRect(hwnd, &r);
  bool vertical = Vertical(hwnd);
  LONG length = vertical ? r.bottom : r.right;
  LONG across = vertical ? r.right : r.bottom;
  const LONG margin = 8, thumbWidth = 11;
  // The thumb leaves 4 pixels free across the control but is not squeezed below 8: with a length
  // of 20 asked for, a control 20 pixels across gets a thumb of 16.
  LONG thumbLength = std::min<LONG>(s.thumbLength, std::max<LONG>(8, across - 4));
  // The end lies at least one pixel past the start, so the channel keeps a positive length even in
  // a tiny window.
  LONG start = margin, end = std::max<LONG>(margin + 1, length - margin);
  LONG centre = start;
  // Guards the division against an empty range, for which the thumb stays at the start. For a
  // length of 216 the channel runs from 8 to 208, so position 25 of 0 to 100 gives 8 + 25 * 200 /
  // 100 = 58, and the thumb covers 53 up to but not including 64. The product is widened to 64
  // bits, as a large range times the pixel length can exceed 32.
  if (s.max > s.min)
    centre = start + (LONG)((int64_t)(s.pos - s.min) * (end - start) / (s.max - s.min));
  // With TBS_BOTH the thumb is centred across the control; otherwise it sits 2 pixels from the top
  // or left edge, which leaves the space beyond it for ticks.
  LONG thumbTop = (StyleOf(hwnd) & TBS_BOTH) ? (across - thumbLength) / 2 : 2;
  LONG channelMid = thumbTop + thumbLength / 2;
  Geometry g;
  if (vertical) {
    g.channel = RECT{channelMid - 2, start, channelMid + 2, end};
    g.thumb = RECT{thumbTop, centre - thumbWidth / 2, thumbTop + thumbLength,
                   centre + thumbWidth / 2 + 1};
  } else {
    g.channel = RECT{start, channelMid - 2, end, channelMid + 2};
    g.thumb = RECT{centre - thumbWidth / 2, thumbTop, centre + thumbWidth / 2 + 1,
                   thumbTop + thumbLength};
  }
  return g;
}

// The position travels for the two thumb codes alone, and in 16 bits: 70000 arrives as 4464. A
// parent with a larger range has to ask with TBM_GETPOS. The scroll message is sent, not posted,
// so the parent's handler runs before this returns and may destroy the trackbar.
void Notify(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageW(
      parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
      MAKEWPARAM(code, (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? (WORD)pos : 0),
      reinterpret_cast<LPARAM>(hwnd));
}

// The path for moves by the user; TBM_SETPOS changes the position without telling the parent. The
// position is stored before the notification, so a parent that asks for it in its handler gets the
// new one. The parent is told even if clamping left the position unchanged. Callers must look the
// state up again before using it afterwards.
void MoveTo(HWND hwnd, TrackbarState& s, int pos, int code) {
  // std::clamp needs its lower bound not to exceed the upper one. With `min` 50 and `max` 10 the
  // upper bound becomes 50, and so does the position.
  s.pos = std::clamp(pos, s.min, std::max(s.min, s.max));
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, code, s.pos);
}

// Draws from back to front: background, channel, selection, ticks, thumb and focus frame. The
// thumb has to come after the channel and selection, which it overlaps.
void Paint(HWND hwnd, TrackbarState& s) {
  ControlPainter p(hwnd);
  HDC dc = p.dc();
  if (!dc) return;
  RECT r = p.client();
  FillRect(dc, &r, ParentColors(hwnd, dc, WM_CTLCOLORSTATIC));
  Geometry g = Measure(hwnd, s);
  RECT channel = g.channel;
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
  if ((StyleOf(hwnd) & TBS_ENABLESELRANGE) && s.selStart >= 0 && s.selEnd > s.selStart &&
      s.max > s.min) {
    LONG a = g.channel.left + (LONG)((int64_t)(s.selStart - s.min) *
                                     (g.channel.right - g.channel.left) / (s.max - s.min));
    LONG b = g.channel.left + (LONG)((int64_t)(s.selEnd - s.min) *
                                     (g.channel.right - g.channel.left) / (s.max - s.min));
    // Inset by a pixel above and below, so the sunken edge of the channel stays visible around the
    // band.
    RECT sel{a, g.channel.top + 1, b, g.channel.bottom - 1};
    if (!Vertical(hwnd)) FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  DWORD style = StyleOf(hwnd);
  if (!(style & TBS_NOTICKS) && s.max > s.min && !Vertical(hwnd)) {
    // The two ends get a tick even without TBS_AUTOTICKS. Automatic ticks come strictly between
    // them: 0 to 100 with a frequency of 30 adds 30, 60 and 90.
    std::vector<int> at{s.min, s.max};
    if (style & TBS_AUTOTICKS)
      for (int v = s.min + s.ticFreq; s.ticFreq > 0 && v < s.max; v += s.ticFreq) at.push_back(v);
    at.insert(at.end(), s.tics.begin(), s.tics.end());
    LONG length = g.channel.right - g.channel.left;
    for (int v : at) {
      LONG x = g.channel.left + (LONG)((int64_t)(v - s.min) * length / (s.max - s.min));
      // A tick is one pixel wide and three high, starting one pixel below the thumb.
      RECT tick{x, g.thumb.bottom + 1, x + 1, g.thumb.bottom + 4};
      FillRect(dc, &tick, GetSysColorBrush(COLOR_BTNTEXT));
    }
  }
  if (!(style & TBS_NOTHUMB)) {
    RECT thumb = g.thumb;
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
  }
  if (GetFocus() == hwnd) {
    RECT focus = r;
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

// The user drags the thumb to a position and lets it go.
bool TrackbarUserTrack(HWND hwnd, int pos) {
  TrackbarState* s = StateOfTrackbar(hwnd);
  if (!s) return false;
  // Computed once, so both thumb messages carry the same position even if the parent's handler for
  // the first one moves the trackbar.
  int to = std::clamp(pos, s->min, std::max(s->min, s->max));
  MoveTo(hwnd, *s, to, TB_THUMBTRACK);
  // Each notification may destroy the window, so the state is looked up before every further step.
  // The parent sees the order of a real drag: tracking, final position, end.
  if ((s = StateOfTrackbar(hwnd))) MoveTo(hwnd, *s, to, TB_THUMBPOSITION);
  if ((s = StateOfTrackbar(hwnd))) Notify(hwnd, TB_ENDTRACK, s->pos);
  return true;
}

namespace {

// The window's own messages: painting, focus, size and the dialog code.
Answer WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE:
      // The whole control is redrawn: the focus frame depends on the focus, and the layout on the
      // size.
      InvalidateRect(hwnd, nullptr, TRUE);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
      return 0x0001;  // arrows
  }
  return std::nullopt;
}

// Clicks and keys as the user makes them.
Answer InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case WM_KEYDOWN: {
      // -1 stands for a key that does not move the thumb. The target may lie outside the range,
      // since MoveTo clamps it: from 95 a page of 20 aims at 115 and lands on 100.
      int code = -1, to = s->pos;
      switch (wParam) {
        case VK_RIGHT:
        case VK_DOWN:
          code = TB_LINEDOWN;
          to = s->pos + s->line;
          break;
        case VK_LEFT:
        case VK_UP:
          code = TB_LINEUP;
          to = s->pos - s->line;
          break;
        case VK_NEXT:
          code = TB_PAGEDOWN;
          to = s->pos + s->page;
          break;
        case VK_PRIOR:
          code = TB_PAGEUP;
          to = s->pos - s->page;
          break;
        case VK_HOME:
          code = TB_TOP;
          to = s->min;
          break;
        case VK_END:
          code = TB_BOTTOM;
          to = s->max;
          break;
      }
      if (code >= 0) MoveTo(hwnd, *s, to, code);
      return 0;
    }
    case WM_KEYUP:
      // Closes the series of messages a held key has sent, so a parent can wait for TB_ENDTRACK
      // before doing costly work.
      Notify(hwnd, TB_ENDTRACK, s->pos);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      // SetFocus sends messages to this window and the one losing the focus, and their handlers
      // may destroy the trackbar.
      s = StateOfTrackbar(hwnd);
      if (!s) return 0;
      Geometry g = Measure(hwnd, *s);
      POINT p{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
      // A press on the thumb itself does not page; drags come in through TrackbarUserTrack.
      if (PtInRect(&g.thumb, p)) return 0;
      // Just the coordinate along the channel decides the direction, so a click need not hit the
      // channel itself to move the thumb by a page.
      bool before = Vertical(hwnd) ? p.y < g.thumb.top : p.x < g.thumb.left;
      MoveTo(hwnd, *s, before ? s->pos - s->page : s->pos + s->page,
             before ? TB_PAGEUP : TB_PAGEDOWN);
      return 0;
    }
    case WM_LBUTTONUP:
      Notify(hwnd, TB_ENDTRACK, s->pos);
      return 0;
  }
  return std::nullopt;
}

// The position and the range.
Answer RangeMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam, TrackbarState* s) {
  // Called after every change to the range or position, because Measure takes the position to lie
  // within the range. With the position at 80, lowering the maximum to 50 moves it to 50. The
  // parent is not notified.
  auto clampPos = [&] { s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->max)); };
  switch (message) {
    case TBM_GETPOS:
      return s->pos;
    case TBM_SETPOS:
      s->pos = (int)lParam;
      clampPos();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETRANGE:
      // Both limits are packed into one value as signed 16-bit words, so -50 to 50 is possible.
      // Larger limits need TBM_SETRANGEMIN and TBM_SETRANGEMAX, which take the full `lParam`.
      s->min = (SHORT)LOWORD(lParam);
      s->max = (SHORT)HIWORD(lParam);
      clampPos();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
      s->min = (int)lParam;
      clampPos();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = (int)lParam;
      clampPos();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return std::nullopt;
}

// Ticks: their frequency, adding, reading, clearing and counting them.
Answer TickMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case TBM_SETTICFREQ:
      // At least 1, since the count of ticks divides by the frequency and painting steps by it.
      s->ticFreq = std::max(1, (int)wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETTIC:
      // The ends are refused because they have their ticks already, and a value outside the range
      // would be drawn beside the channel.
      if ((int)lParam <= s->min || (int)lParam >= s->max) return FALSE;
      s->tics.push_back((int)lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TBM_GETTIC:
      // Indexes just the ticks added by TBM_SETTIC, in the order they were added, not the
      // automatic ones or the ends.
      return (int)wParam < (int)s->tics.size() ? s->tics[wParam] : -1;
    case TBM_CLEARTICS:
      s->tics.clear();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETNUMTICS: {
      if (StyleOf(hwnd) & TBS_NOTICKS) return 0;
      // Counts the automatic ticks strictly between the ends, in step with painting. The -1 leaves
      // out one that would fall on the maximum: 0 to 100 with a frequency of 10 gives 99 / 10 = 9,
      // and with the two ends 11.
      int automatic = (StyleOf(hwnd) & TBS_AUTOTICKS) && s->ticFreq > 0 && s->max > s->min
                          ? (s->max - s->min - 1) / s->ticFreq
                          : 0;
      return 2 + automatic + (int)s->tics.size();
    }
  }
  return std::nullopt;
}

// How far a page and a line move the thumb.
Answer StepMessage(HWND, UINT message, WPARAM, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case TBM_SETPAGESIZE: {
      int old = s->page;
      s->page = (int)lParam;
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      int old = s->line;
      s->line = (int)lParam;
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
  }
  return std::nullopt;
}

// The selection range.
Answer SelectionMessage(HWND hwnd, UINT message, WPARAM, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case TBM_SETSEL:
      // Signed 16-bit words, as for TBM_SETRANGE; the two messages that set one end take a full
      // `lParam`.
      s->selStart = (SHORT)LOWORD(lParam);
      s->selEnd = (SHORT)HIWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETSELSTART:
      s->selStart = (int)lParam;
      return 0;
    case TBM_SETSELEND:
      s->selEnd = (int)lParam;
      return 0;
    case TBM_GETSELSTART:
      return s->selStart;
    case TBM_GETSELEND:
      return s->selEnd;
    case TBM_CLEARSEL:
      // Painting draws a selection just when its start is not negative, so -1 hides it.
      s->selStart = s->selEnd = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
  }
  return std::nullopt;
}

// The thumb's and the channel's rectangles, the thumb's length, the
// tooltips and the buddy windows.
Answer PartMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, TrackbarState* s) {
  switch (message) {
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      Geometry g = Measure(hwnd, *s);
      *r = message == TBM_GETTHUMBRECT ? g.thumb : g.channel;
      return 0;
    }
    case TBM_SETTHUMBLENGTH:
      // A lower limit for the stored value; Measure applies its own limits when it lays out the
      // thumb.
      s->thumbLength = std::max(4, (int)wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETTHUMBLENGTH:
      return s->thumbLength;
    case TBM_SETTOOLTIPS:
      s->tooltips = reinterpret_cast<HWND>(wParam);
      return 0;
    case TBM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(s->tooltips);
    case TBM_SETBUDDY: {
      // A reference to the field chosen by `wParam`, so the old handle can be returned and the new
      // one stored through the same name. The buddy's handle is just kept here; the window is not
      // moved.
      HWND& slot = wParam ? s->buddyLeft : s->buddyRight;
      HWND old = slot;
      slot = reinterpret_cast<HWND>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY:
      return reinterpret_cast<LRESULT>(wParam ? s->buddyLeft : s->buddyRight);
  }
  return std::nullopt;
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlProc<TrackbarState, WindowMessage, InputMessage, RangeMessage, TickMessage,
                     StepMessage, SelectionMessage, PartMessage>(hwnd, message, wParam, lParam);
}

// ---- progress bar ----

namespace {

// `low` may be greater than `high`. The position then lies between the two all the same, but no
// bar is drawn.
struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
  int state = PBST_NORMAL;
  bool marquee = false;
};

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The state is attached at WM_NCCREATE, so it is there for the messages that follow. Messages
    // that find no state go to the default procedure.
    Attach<ProgressState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto* s = StateOf<ProgressState>(Find(hwnd));
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The one place that changes the position. It clamps, asks for a repaint and returns the old
  // position, which several messages pass on as their answer.
  auto setPos = [&](int v) {
    int old = s->pos;
    // The bounds are put in order first, since std::clamp needs the lower one first and a caller
    // may set a reversed range.
    s->pos = std::clamp(v, std::min(s->low, s->high), std::max(s->low, s->high));
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
  };
  switch (message) {
    case WM_PAINT: {
      ControlPainter p(hwnd);
      if (!p.dc()) return 0;
      RECT r = p.client();
      COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_3DFACE) : s->back;
      HBRUSH b = CreateSolidBrush(back);
      FillRect(p.dc(), &r, b);
      DeleteObject(b);
      // BF_ADJUST shrinks `r` to the inside of the edge, and the next line leaves a gap of one
      // pixel, so the span below is measured from what is really left for the bar.
      DrawEdge(p.dc(), &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      InflateRect(&r, -1, -1);
      // Also keeps the division below from meeting an empty range.
      if (s->high > s->low) {
        bool vertical = StyleOf(hwnd) & PBS_VERTICAL;
        LONG span = vertical ? r.bottom - r.top : r.right - r.left;
        // With a range of 0 to 200, position 50 and a span of 120 pixels, 50 * 120 / 200 = 30
        // pixels are filled. The 64-bit product keeps large ranges from overflowing.
        LONG filled = (LONG)((int64_t)(s->pos - s->low) * span / (s->high - s->low));
        // A vertical bar grows upwards from the bottom, a horizontal one from the left.
        RECT done = vertical ? RECT{r.left, r.bottom - filled, r.right, r.bottom}
                             : RECT{r.left, r.top, r.left + filled, r.bottom};
        // An error or a pause overrides a colour set by PBM_SETBARCOLOR, which counts again in the
        // normal state.
        COLORREF bar = s->state == PBST_ERROR    ? RGB(220, 0, 0)
                       : s->state == PBST_PAUSED ? RGB(220, 200, 0)
                       : s->bar == CLR_DEFAULT   ? GetSysColor(COLOR_HIGHLIGHT)
                                                 : s->bar;
        HBRUSH fill = CreateSolidBrush(bar);
        if (StyleOf(hwnd) & PBS_SMOOTH || vertical) {
          FillRect(p.dc(), &done, fill);
        } else {
          // Blocks two-thirds as wide as the bar is high, two pixels apart.
          LONG block = std::max<LONG>(2, (r.bottom - r.top) * 2 / 3);
          for (LONG x = done.left; x < done.right; x += block + 2) {
            RECT one{x, done.top, std::min(x + block, done.right), done.bottom};
            FillRect(p.dc(), &one, fill);
          }
        }
        DeleteObject(fill);
      }
      return 0;
    }
    case PBM_SETRANGE: {
      LRESULT old = MAKELONG(s->low, s->high);
      // The words are unsigned here, unlike the trackbar's: 0xFFFF is 65535, not -1. Negative or
      // larger limits need PBM_SETRANGE32.
      s->low = LOWORD(lParam);
      s->high = HIWORD(lParam);
      // Puts the old position through the clamp again, as it may lie outside the new range, and
      // repaints.
      setPos(s->pos);
      return old;
    }
    case PBM_SETRANGE32: {
      // The old range is returned in two 16-bit words even if it was set with 32-bit limits;
      // PBM_GETRANGE gives the full values.
      LRESULT old = MAKELONG(s->low, s->high);
      s->low = (int)wParam;
      s->high = (int)lParam;
      setPos(s->pos);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{s->low, s->high};
      return wParam ? s->low : s->high;
    }
    case PBM_SETPOS:
      return setPos((int)wParam);
    case PBM_DELTAPOS:
      // Stops at the ends, where PBM_STEPIT wraps past the upper one: 95 plus 10 gives 100 here. A
      // negative amount moves the bar back.
      return setPos(s->pos + (int)wParam);
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = (int)wParam;
      return old;
    }
    case PBM_STEPIT: {
      int old = s->pos;
      int next = s->pos + s->step;
      // Past the end it starts again from the beginning.
      if (next > std::max(s->low, s->high)) next = s->low + (next - std::max(s->low, s->high)) - 1;
      // The value just past the end becomes the first one again: in a range of 0 to 100, 101 gives
      // 0, and a step of 10 from 95 goes over 105 to 4. A negative step does not wrap; the clamp
      // holds it at the lower end.
      setPos(next);
      return old;
    }
    case PBM_GETPOS:
      return s->pos;
    case PBM_GETSTEP:
      return s->step;
    case PBM_SETBARCOLOR: {
      COLORREF old = s->bar;
      s->bar = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = s->back;
      s->back = (COLORREF)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case PBM_GETBARCOLOR:
      // Returned as stored, so CLR_DEFAULT can come back; painting alone turns it into a system
      // colour.
      return s->bar;
    case PBM_GETBKCOLOR:
      return s->back;
    case PBM_SETSTATE: {
      int old = s->state;
      // An unknown state is ignored, and the answer is still the current one.
      if (wParam >= PBST_NORMAL && wParam <= PBST_PAUSED) s->state = (int)wParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case PBM_GETSTATE:
      return s->state;
    case PBM_SETMARQUEE:
      s->marquee = wParam != 0;
      return TRUE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- animation ----

namespace {

// `playing` is set just where a clip is open, and opening or closing clears both, so a clip that
// failed to open does not count as playing.
struct AnimateState : ControlState {
  bool open = false;
  bool playing = false;
};

}  // namespace

LRESULT CALLBACK AnimateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<AnimateState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto* s = StateOf<AnimateState>(Find(hwnd));
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      // The clip's frames are not decoded: the control shows its
      // background, with a frame while a clip is open.
      ControlPainter p(hwnd);
      if (!p.dc()) return 0;
      RECT r = p.client();
      FillRect(p.dc(), &r, ParentColors(hwnd, p.dc(), WM_CTLCOLORSTATIC));
      if (s->open) FrameRect(p.dc(), &r, GetSysColorBrush(COLOR_BTNSHADOW));
      return 0;
    }
    case ACM_OPENW: {
      auto name = reinterpret_cast<LPCWSTR>(lParam);
      bool was = s->playing;
      // Cleared before ACN_STOP goes out, so a parent that asks with ACM_ISPLAYING in its handler
      // is told the clip has stopped.
      s->open = s->playing = false;
      if (was) NotifyParent(hwnd, ACN_STOP);
      if (!name) return TRUE;  // closes the clip
      // Without a module given, the resource is looked for in the one that created the window.
      auto instance = wParam ? reinterpret_cast<HINSTANCE>(wParam)
                             : reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
      bool found = FindResourceW(instance, name, u"AVI") != nullptr;
      // A resource comes before a file of the same name. A resource id is a number in the place of
      // a pointer, so it must not be passed on as a file name.
      if (!found && !IS_INTRESOURCE(name))
        found = GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
      // The parent's handler for ACN_STOP may have destroyed the control, so the state is fetched
      // again before the result is stored.
      s = StateOf<AnimateState>(Find(hwnd));
      if (!s) return FALSE;
      s->open = found;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (found && (StyleOf(hwnd) & ACS_AUTOPLAY)) {
        // Set before the notification, so the parent's handler for ACN_START already sees the clip
        // playing.
        s->playing = true;
        NotifyParent(hwnd, ACN_START);
      }
      return found ? TRUE : FALSE;
    }
    case ACM_PLAY:
      if (!s->open) return FALSE;
      // ACN_START marks the change from stopped to playing, so a second ACM_PLAY succeeds without
      // sending it again. ACM_STOP treats ACN_STOP in the same way.
      if (!s->playing) {
        s->playing = true;
        NotifyParent(hwnd, ACN_START);
      }
      return TRUE;
    case ACM_STOP:
      if (s->playing) {
        s->playing = false;
        NotifyParent(hwnd, ACN_STOP);
      }
      return TRUE;
    case ACM_ISPLAYING:
      return s->playing ? TRUE : FALSE;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
