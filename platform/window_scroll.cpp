// Scroll bars: the range, page and position of a window's own bars and of
// the scroll bar control, and the user's clicks and drags on them.
#include <algorithm>

#include "platform/controls_internal.h"
#include "platform/win_base.h"
#include "platform/win_user_control.h"

namespace plat::wm {

// The order matters: the page is limited by the new range, and the position by both. With range 0
// to 99, page 10 and pos 95, span is 100 and last is 90, so pos becomes 90.
int ApplyScrollInfo(ScrollValues& v, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    v.min = info.nMin;
    v.max = info.nMax;
  }
  // The page never exceeds the range; the position stays where the last
  // page still fits.
  long long span = std::max(0LL, (long long)v.max - v.min + 1);
  if (info.fMask & SIF_PAGE) v.page = (UINT)std::min<long long>(info.nPage, span);
  if (info.fMask & SIF_POS) v.pos = info.nPos;
  // A page of 0 or 1 lets the position reach max. The 64-bit sums keep extreme ranges from
  // overflowing.
  long long last = (long long)v.max - std::max(0LL, (long long)v.page - 1);
  // The inner max keeps the upper bound from falling below min, which std::clamp does not allow;
  // an empty range gives min.
  v.pos = (int)std::clamp<long long>(v.pos, v.min, std::max<long long>(v.min, last));
  return v.pos;
}

// Fills just the fields named in fMask and leaves the rest as the caller set them; a mask with
// none of the SIF_ALL bits fails.
BOOL ReadScrollInfo(const ScrollValues& v, SCROLLINFO* info) {
  if (!info || !(info->fMask & SIF_ALL)) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = v.min;
    info->nMax = v.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = v.page;
  if (info->fMask & SIF_POS) info->nPos = v.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = v.trackPos;
  return TRUE;
}

}  // namespace plat::wm

using namespace plat::wm;

namespace {

// Accepts the full structure and the shorter one without its last member, nTrackPos.
bool ValidSize(UINT size) {
  return size == sizeof(SCROLLINFO) || size == sizeof(SCROLLINFO) - sizeof(int);
}

// A window's own bar, or NULL (with the last error) for a bad window or bar.
ScrollValues* OwnBar(const std::shared_ptr<Window>& w, int bar) {
  if (!w) return nullptr;
  if (bar != SB_HORZ && bar != SB_VERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The bar constants, 0 and 1, index bars directly. The pointer leads into the window record, so
  // callers hold Lock() while they use it.
  return &w->bars[bar];
}

bool IsScrollBarControl(HWND hwnd) {
  if (IsClass(hwnd, WC_SCROLLBARW)) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

PLATAPI int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info || !ValidSize(info->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto w = Need(hwnd);
  if (!w) return 0;
  if (bar == SB_CTL) {
    if (!IsScrollBarControl(hwnd)) return 0;
    // The control answers for its own values by message. This is sent before Lock() is taken here,
    // so the window procedure does not run under this function's lock.
    return (int)SendMessageW(hwnd, SBM_SETSCROLLINFO, (WPARAM)redraw,
                             reinterpret_cast<LPARAM>(info));
  }
  std::lock_guard lock(Lock());
  ScrollValues* v = OwnBar(w, bar);
  return v ? ApplyScrollInfo(*v, *info) : 0;
}

PLATAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || !ValidSize(info->cbSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto w = Need(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    if (!IsScrollBarControl(hwnd)) return FALSE;
    return (BOOL)SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info));
  }
  std::lock_guard lock(Lock());
  ScrollValues* v = OwnBar(w, bar);
  return v ? ReadScrollInfo(*v, info) : FALSE;
}

PLATAPI int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  // Reading the old position also checks the window and the bar before anything changes.
  if (!GetScrollInfo(hwnd, bar, &info)) return 0;
  int old = info.nPos;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

PLATAPI int WINAPI GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

PLATAPI BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  // The difference is taken in 64 bits: from -1 to 0x7FFFFFFF it is 0x80000000 and refused, where
  // int arithmetic would overflow.
  if ((long long)maxPos - minPos > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  if (!Need(hwnd)) return FALSE;
  if (bar == SB_CTL ? !IsScrollBarControl(hwnd) : (bar != SB_HORZ && bar != SB_VERT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

PLATAPI BOOL WINAPI GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hwnd, bar, &info);
  if (minPos) *minPos = ok ? info.nMin : 0;
  if (maxPos) *maxPos = ok ? info.nMax : 0;
  return ok;
}

PLATAPI BOOL Plat_UserScroll(HWND hwnd, int bar, int code, int position) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return FALSE;
  // SB_ENDSCROLL lies above SB_BOTTOM and is refused as a code, since this function sends it
  // itself at the end.
  if (code < SB_LINEUP || code > SB_BOTTOM) return FALSE;
  HWND target = hwnd;
  LPARAM from = 0;
  UINT message;
  if (bar == SB_CTL) {
    if (!IsClass(hwnd, WC_SCROLLBARW) || !GetParent(hwnd)) return FALSE;
    // A control's scrolling is reported to its parent, with the control's handle in lParam; a
    // window's own bar reports to the window itself, with 0.
    target = GetParent(hwnd);
    from = reinterpret_cast<LPARAM>(hwnd);
    message = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  } else if (bar == SB_HORZ || bar == SB_VERT) {
    if (!(StyleOf(hwnd) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
    message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  } else {
    return FALSE;
  }
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    // The thumb is dragged to `position` (kept inside the range) and let go.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, bar, &info);
    long long last = (long long)info.nMax - std::max(0LL, (long long)info.nPage - 1);
    position =
        (int)std::clamp<long long>(position, info.nMin, std::max<long long>(info.nMin, last));
    {
      // trackPos is stored before the messages go out because WPARAM carries just 16 bits of it:
      // position 70000 arrives as 4464, and SIF_TRACKPOS gives the full value. Moving pos itself
      // is left to the handler.
      std::lock_guard lock(Lock());
      auto w = Find(hwnd);
      if (!w) return FALSE;
      if (bar == SB_CTL) {
        if (auto* s = StateOf<ScrollState>(w)) s->trackPos = position;
      } else {
        w->bars[bar].trackPos = position;
      }
    }
    SendMessageW(target, message, MAKEWPARAM(SB_THUMBTRACK, (WORD)position), from);
    // The handler may have destroyed the target, so it is checked again before the next message.
    if (IsWindow(target))
      SendMessageW(target, message, MAKEWPARAM(SB_THUMBPOSITION, (WORD)position), from);
  } else {
    SendMessageW(target, message, MAKEWPARAM(code, 0), from);
  }
  if (IsWindow(target)) SendMessageW(target, message, MAKEWPARAM(SB_ENDSCROLL, 0), from);
  return TRUE;
}
