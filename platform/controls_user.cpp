// Acting as the user on the common controls: keys, arrows of an up-down,
// dragging a trackbar's thumb, hovering for a tooltip, clicking a tree
// item or any point of a control.
#include "platform/commctrl_internal.h"
#include "platform/win_user_control.h"

namespace plat::wm {
bool UpDownStep(HWND hwnd, bool up);
void UpDownRelease(HWND hwnd);
bool TrackbarUserTrack(HWND hwnd, int pos);
bool TooltipUserHover(HWND hwnd);
bool TreeViewUserSelect(HWND hwnd, HTREEITEM item);
bool TabUserSelect(HWND hwnd, int index);
bool ListViewUserSelect(HWND hwnd, int index);

// The result has three values: TRUE or FALSE from the control's own selection, and -1 when the
// window is neither a tab control nor a list view, so a caller must not test it as a plain
// boolean.
int CommonControlUserSelect(HWND hwnd, int index) {
  if (IsClass(hwnd, WC_TABCONTROLW)) return TabUserSelect(hwnd, index) ? TRUE : FALSE;
  if (IsClass(hwnd, WC_LISTVIEWW)) return ListViewUserSelect(hwnd, index) ? TRUE : FALSE;
  return -1;
}
}  // namespace plat::wm

using namespace plat::wm;

namespace {

// Visibility takes the ancestors into account, while the disabled test reads only this window's
// own style.
bool Reachable(HWND hwnd) {
  DWORD style = StyleOf(hwnd);
  return IsWindow(hwnd) && IsWindowVisible(hwnd) && !(style & WS_DISABLED);
}

}  // namespace

PLATAPI BOOL Plat_UserKey(HWND hwnd, int key) {
  if (!Reachable(hwnd)) return FALSE;
  SetFocus(hwnd);
  // Moving the focus runs window procedures that may destroy the window; the key then still counts
  // as handled.
  if (!IsWindow(hwnd)) return TRUE;
  SendMessageW(hwnd, WM_KEYDOWN, (WPARAM)key, 1);
  // A repeat count of 1 with bits 30 and 31 set, which mark a key that was down and is now going
  // up.
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_KEYUP, (WPARAM)key, (LPARAM)0xC0000001);
  return TRUE;
}

PLATAPI BOOL Plat_UserSpin(HWND hwnd, int steps) {
  if (!Reachable(hwnd) || !IsClass(hwnd, UPDOWN_CLASSW)) return FALSE;
  // The sign gives the direction and the size the count: -3 makes three steps down, and 0 makes
  // none yet returns TRUE. A step's handler may destroy the window, which ends the loop.
  for (int i = 0; i < std::abs(steps) && IsWindow(hwnd); ++i) {
    UpDownStep(hwnd, steps > 0);
    if (IsWindow(hwnd)) UpDownRelease(hwnd);
  }
  return TRUE;
}

PLATAPI BOOL Plat_UserTrack(HWND hwnd, int position) {
  if (!Reachable(hwnd) || !IsClass(hwnd, TRACKBAR_CLASSW)) return FALSE;
  SetFocus(hwnd);
  return TrackbarUserTrack(hwnd, position) ? TRUE : FALSE;
}

PLATAPI BOOL Plat_UserHover(HWND hwnd) {
  if (!Reachable(hwnd)) return FALSE;
  return TooltipUserHover(hwnd) ? TRUE : FALSE;
}

PLATAPI BOOL Plat_UserSelectTreeItem(HWND hwnd, HANDLE item) {
  if (!Reachable(hwnd) || !IsClass(hwnd, WC_TREEVIEWW)) return FALSE;
  return TreeViewUserSelect(hwnd, static_cast<HTREEITEM>(item)) ? TRUE : FALSE;
}

PLATAPI BOOL Plat_UserClickAt(HWND hwnd, int x, int y) {
  if (!Reachable(hwnd)) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT p{x, y};
  // The right and bottom edges are outside: a client area 100 wide accepts x from 0 to 99.
  if (!PtInRect(&client, p)) return FALSE;
  // For a button the point serves only for the bounds test above.
  if (IsClass(hwnd, u"Button")) return Plat_UserClick(hwnd);
  SendMessageW(hwnd, WM_LBUTTONDOWN, 0x0001 /* MK_LBUTTON */, MAKELPARAM(x, y));
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  return TRUE;
}

PLATAPI BOOL Plat_UserMoveMouse(HWND hwnd, int x, int y) {
  if (!Reachable(hwnd)) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT p{x, y};
  if (!PtInRect(&client, p)) return FALSE;
  POINT screen = p;
  ClientToScreen(hwnd, &screen);
  // The cursor moves first, so that a handler of the message that asks for its position finds this
  // same point.
  SetCursorPos(screen.x, screen.y);
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  return TRUE;
}

PLATAPI BOOL Plat_UserCloseBox(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return FALSE;
  if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_SYSMENU) == 0) return FALSE;
  // TRUE means that the command was sent, not that the window closed: its procedure may refuse.
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;
}

PLATAPI BOOL Plat_UserRightClick(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return FALSE;
  RECT client;
  GetClientRect(hwnd, &client);
  POINT screen{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ClientToScreen(hwnd, &screen);
  // A disabled window takes no mouse input: the first enabled ancestor
  // under the pointer gets it.
  HWND target = hwnd;
  while (target && !IsWindowEnabled(target)) target = GetAncestor(target, GA_PARENT);
  if (!target) return FALSE;
  // The target may be an ancestor with another origin, so the point is converted afresh from
  // screen coordinates.
  POINT local = screen;
  ScreenToClient(target, &local);
  SendMessageW(target, WM_RBUTTONDOWN, 0x0002 /* MK_RBUTTON */, MAKELPARAM(local.x, local.y));
  if (IsWindow(target)) SendMessageW(target, WM_RBUTTONUP, 0, MAKELPARAM(local.x, local.y));
  // Unlike the button messages, this one carries screen coordinates.
  if (IsWindow(target))
    SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(screen.x, screen.y));
  return TRUE;
}
