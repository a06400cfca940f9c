// SendMessageTimeoutW: a send with a time limit. Windows of the platform
// answer on the calling thread at once, so the limit never runs out; a
// broadcast goes to each top-level window in turn.
#include <vector>

#include "platform/win_base.h"
#include "platform/win_user.h"

namespace {

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}

}  // namespace

PLATAPI LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT flags, UINT timeout, DWORD_PTR* result) {
  (void)flags;
  (void)timeout;
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> windows;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    LRESULT last = 0;
    for (HWND window : windows)
      if (IsWindow(window)) last = SendMessageW(window, message, wParam, lParam);
    if (result) *result = static_cast<DWORD_PTR>(last);
    return TRUE;
  }
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT answer = SendMessageW(hwnd, message, wParam, lParam);
  if (result) *result = static_cast<DWORD_PTR>(answer);
  return TRUE;
}
