// The up-down control: range and position (16- and 32-bit forms, a range
// whose minimum is above its maximum turns the arrows round), buddy window
// (automatic buddy, placement beside it, the buddy's text kept with
// UDS_SETBUDDYINT and read back before each step), acceleration, base,
// UDN_DELTAPOS before each step (a nonzero answer prevents it) and the
// scroll message after it.
#include <cstdio>

#include "platform/commctrl_internal.h"

namespace plat::wm {
namespace {

// Keeps a number within a range and moves it by steps from the mouse or the keys, both of which go
// through UpDownStep. When the buddy holds the number, its text is read before a step and
// rewritten after a change, so what a user types there becomes the starting point. The parent is
// asked before the move and gets a scroll message after it; since it may destroy the window when
// asked, the state is looked up again. The state is attached at WM_NCCREATE, and until then
// messages get default handling.
struct UpDownState : ControlState {
  int lower = 100;  // the system's default range runs from 100 down to 0
  int upper = 0;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  std::vector<UDACCEL> accel{{0, 1}};
  bool pressedUp = false;
  bool pressedDown = false;
};

UpDownState* StateOfUpDown(HWND hwnd) {
  return StateOf<UpDownState>(Find(hwnd));
}

// The two ends may be stored in either order, and std::clamp needs the smaller one first.
int Clamp(const UpDownState& s, int v) {
  return std::clamp(v, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
}

bool IntoBuddy(HWND hwnd) {
  return (StyleOf(hwnd) & UDS_SETBUDDYINT) != 0;
}

std::u16string Format(HWND hwnd, const UpDownState& s, int value) {
  char text[32];
  if (s.base == 16) {
    // Only the low 16 bits are shown in base 16, so 10 becomes 0x000A and -1 becomes 0xFFFF.
    std::snprintf(text, sizeof text, "0x%04X", (unsigned)value & 0xFFFF);
  } else {
    std::snprintf(text, sizeof text, "%d", value);
    if (!(StyleOf(hwnd) & UDS_NOTHOUSANDS)) {
      // Thousands separators, as the system's locale writes them.
      std::string digits = text, sign;
      // The sign is taken off before grouping, because it would count as a digit and -123 would
      // come out as -,123.
      if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
      }
      std::string grouped;
      for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: 1234567 has
        // seven digits, so commas fall before i = 1 and i = 4, giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
      }
      std::snprintf(text, sizeof text, "%s%s", sign.c_str(), grouped.c_str());
    }
  }
  return std::u16string(text, text + std::strlen(text));
}

// The buddy's text as a number; FALSE when it is not one.
bool ReadBuddy(const UpDownState& s, int* value) {
  if (!s.buddy || !IsWindow(s.buddy)) return false;
  WCHAR buffer[64];
  int n = GetWindowTextW(s.buddy, buffer, 64);
  std::string text;
  for (int i = 0; i < n; ++i)
    if (buffer[i] != u',' && buffer[i] != u' ') text.push_back((char)buffer[i]);
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, s.base == 16 ? 16 : 10);
  // Anything left after the number makes the whole text invalid, so 12a is refused rather than
  // read as 12.
  if (*end) return false;
  *value = (int)v;
  return true;
}

void WriteBuddy(HWND hwnd, const UpDownState& s) {
  if (!IntoBuddy(hwnd) || !s.buddy || !IsWindow(s.buddy)) return;
  std::u16string text = Format(hwnd, s, s.pos);
  SetWindowTextW(s.buddy, text.c_str());
}

// Places the up-down against its buddy's right or left edge, the buddy
// giving up the width (less the border they share).
void Align(HWND hwnd, UpDownState& s) {
  DWORD style = StyleOf(hwnd);
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !s.buddy || !IsWindow(s.buddy)) return;
  HWND parent = GetParent(hwnd);
  RECT b, u;
  GetWindowRect(s.buddy, &b);
  GetWindowRect(hwnd, &u);
  // Only the buddy's rectangle is converted to the parent's coordinates; of the up-down's own,
  // just the width is used.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&b), 2);
  LONG width = u.right - u.left;
  // The two windows overlap by 2 pixels and together keep the buddy's old extent. A buddy from 0
  // to 100 and a width of 18 give 100 - 18 + 2 = 84; aligned right, the up-down then runs from 82
  // to 100.
  LONG buddyWidth = std::max<LONG>(0, b.right - b.left - width + 2);
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(s.buddy, b.left, b.top, buddyWidth, b.bottom - b.top, TRUE);
    MoveWindow(hwnd, b.left + buddyWidth - 2, b.top, width, b.bottom - b.top, TRUE);
  } else {
    MoveWindow(hwnd, b.left, b.top, width, b.bottom - b.top, TRUE);
    MoveWindow(s.buddy, b.left + width - 2, b.top, buddyWidth, b.bottom - b.top, TRUE);
  }
}

void Scroll(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT message = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // The message has room for just 16 bits of position, so 70000 arrives as 4464. The control's
  // handle in lParam lets a parent ask for the full value with UDM_GETPOS32.
  SendMessageW(parent, message, MAKEWPARAM(code, (WORD)(SHORT)pos), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace

// One press of an arrow: the parent is asked (UDN_DELTAPOS), the position
// moves (wrapping with UDS_WRAP), the buddy shows it and the parent hears
// of it. FALSE when the control is not an up-down.
bool UpDownStep(HWND hwnd, bool up) {
  UpDownState* s = StateOfUpDown(hwnd);
  if (!s) return false;
  int current = s->pos;
  if (IntoBuddy(hwnd)) {
    int fromBuddy;
    // A buddy text that is not a number is ignored and the stored position is used; a number out
    // of range is brought to the nearest end.
    if (ReadBuddy(*s, &fromBuddy)) current = Clamp(*s, fromBuddy);
  }
  s->pos = current;
  // The first acceleration entry gives the step, and an increment of 0 counts as 1.
  int step = s->accel.empty() ? 1 : (int)std::max<UINT>(1, s->accel[0].nInc);
  int delta = up ? step : -step;
  // With the default range of 100 down to 0, up moves toward 0: from 50 a step of 1 gives 49.
  if (s->lower > s->upper) delta = -delta;
  NMUPDOWN nm{};
  nm.iPos = current;
  nm.iDelta = delta;
  // A refusal still returns true, because the result only tells whether the window is an up-down.
  // No scroll message is sent then.
  if (NotifyParentOf(hwnd, UDN_DELTAPOS, &nm.hdr)) return true;
  s = StateOfUpDown(hwnd);
  if (!s) return true;
  int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
  // The parent may have changed iDelta in its answer, so the step is taken from the structure and
  // the result is checked against the range afterwards.
  int next = current + nm.iDelta;
  if (next < lo || next > hi) {
    if (StyleOf(hwnd) & UDS_WRAP)
      next = next < lo ? hi : lo;
    else
      next = std::clamp(next, lo, hi);
  }
  // The parent may have set another position during the notice. If it set 8 while current is 5 and
  // iDelta became 0, next is 5 and differs from s->pos, so it is written back.
  if (next != s->pos || next != current) {
    s->pos = next;
    WriteBuddy(hwnd, *s);
  }
  Scroll(hwnd, SB_THUMBPOSITION, s->pos);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

void UpDownRelease(HWND hwnd) {
  if (UpDownState* s = StateOfUpDown(hwnd)) Scroll(hwnd, SB_ENDSCROLL, s->pos);
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Attach<UpDownState>(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  UpDownState* s = StateOfUpDown(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) {
        // The automatic buddy is the window just before this one in z-order, so it has to be
        // created first.
        s->buddy = GetWindow(hwnd, GW_HWNDPREV);
        Align(hwnd, *s);
      }
      return 0;
    case WM_PAINT: {
      ControlPainter p(hwnd);
      if (!p.dc()) return 0;
      RECT r = p.client();
      bool horizontal = StyleOf(hwnd) & UDS_HORZ;
      bool active = IsWindowEnabled(hwnd) && s->lower != s->upper;
      RECT a = r, b = r;
      if (horizontal) {
        a.right = r.left + (r.right - r.left) / 2;
        b.left = a.right;
      } else {
        a.bottom = r.top + (r.bottom - r.top) / 2;
        b.top = a.bottom;
      }
      UINT inactive = active ? 0 : DFCS_INACTIVE;
      // In a horizontal control the left half is down and the right half is up, matching the test
      // in WM_LBUTTONDOWN; a vertical one has up on top.
      DrawFrameControl(p.dc(), &a, DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | inactive |
                           ((horizontal ? s->pressedDown : s->pressedUp) ? DFCS_PUSHED : 0));
      DrawFrameControl(p.dc(), &b, DFC_SCROLL,
                       (horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | inactive |
                           ((horizontal ? s->pressedUp : s->pressedDown) ? DFCS_PUSHED : 0));
      return 0;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_LBUTTONDOWN: {
      RECT r;
      GetClientRect(hwnd, &r);
      bool horizontal = StyleOf(hwnd) & UDS_HORZ;
      bool up =
          horizontal ? (SHORT)LOWORD(lParam) >= r.right / 2 : (SHORT)HIWORD(lParam) < r.bottom / 2;
      UpDownStep(hwnd, up);
      return 0;
    }
    case WM_LBUTTONUP:
      UpDownRelease(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) UpDownStep(hwnd, true);
      if (wParam == VK_DOWN || wParam == VK_LEFT) UpDownStep(hwnd, false);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)
        UpDownRelease(hwnd);
      return 0;
    case UDM_SETRANGE:
      // The low word is the upper end and the high word the lower one, both signed: MAKELONG(100,
      // 0) sets 0 to 100. The position is left as it is.
      s->upper = (SHORT)LOWORD(lParam);
      s->lower = (SHORT)HIWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG((WORD)(SHORT)s->upper, (WORD)(SHORT)s->lower);
    case UDM_SETRANGE32:
      s->lower = (int)wParam;
      s->upper = (int)lParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s->pos;
      // The 16-bit form is sign-extended before clamping, so negative positions work. The buddy is
      // updated, but the parent gets no notice.
      s->pos = Clamp(*s, message == UDM_SETPOS ? (SHORT)LOWORD(lParam) : (int)lParam);
      WriteBuddy(hwnd, *s);
      return message == UDM_SETPOS ? (LRESULT)(WORD)(SHORT)old : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      // With a buddy that holds the number, the buddy's text is the
      // position; an error is reported when it is not a number in range.
      bool error = false;
      if (IntoBuddy(hwnd) && s->buddy) {
        int value;
        // A text of 150 with a range of 0 to 100 is an error, and the last stored position is
        // returned along with it.
        if (ReadBuddy(*s, &value) && value == Clamp(*s, value))
          s->pos = value;
        else
          error = true;
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return s->pos;
      }
      return MAKELONG((WORD)(SHORT)s->pos, error ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      s->buddy = reinterpret_cast<HWND>(wParam);
      Align(hwnd, *s);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETACCEL: {
      auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      // Refusing an empty list keeps at least one entry in place.
      if (!accel || wParam == 0) return FALSE;
      s->accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* accel = reinterpret_cast<UDACCEL*>(lParam);
      size_t n = std::min<size_t>(wParam, s->accel.size());
      for (size_t i = 0; accel && i < n; ++i) accel[i] = s->accel[i];
      // Returns the full number of entries even if fewer were copied, so a caller can pass a null
      // pointer to learn the size first.
      return (LRESULT)s->accel.size();
    }
    case UDM_SETBASE: {
      // Other bases are refused with 0, which cannot be mistaken for an old base.
      if (wParam != 10 && wParam != 16) return 0;
      int old = s->base;
      s->base = (int)wParam;
      return old;
    }
    case UDM_GETBASE:
      return s->base;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace plat::wm
