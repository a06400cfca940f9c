// Posted messages and timers: one queue per thread, WM_TIMER produced when
// the platform clock (GetTickCount, which Plat_AdvanceClock moves) passes a
// timer's time.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>

#include "platform/win_base.h"
#include "platform/window_internal.h"

namespace plat::wm {
namespace {

// A quit request is a flag beside the deque, not an entry in it, so matching posted messages are
// handed out before WM_QUIT even when they were posted after it.
struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
};

// due is a tick count that may have wrapped, so compare it through Passed. thread is the one whose
// PeekMessageW reports the timer: the window's own thread, or the caller of SetTimer when hwnd is
// null.
struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC proc;
  DWORD thread;
};

// mutex guards the maps, the timers and nextTimerId. Code that needs the window lock at the same
// time takes Lock() first.
struct Queues {
  std::mutex mutex;
  std::condition_variable posted;
  std::map<DWORD, Queue> byThread;
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 0x7FF0;
};

Queues& Q() {
  static auto* queues = new Queues;
  return *queues;
}

// The signed difference keeps the test right when the 32-bit tick count wraps: now 5 and due
// 0xFFFFFFF0 differ by 21, so the time has passed. This holds while the two are less than 2^31 ms
// apart.
bool Passed(DWORD now, DWORD due) {
  return static_cast<int32_t>(now - due) >= 0;
}

// A null filter takes everything, -1 takes just messages without a window, and another handle
// takes that window and its children.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter || IsChild(filter, hwnd);
}

bool MatchesRange(UINT message, UINT low, UINT high) {
  return (low == 0 && high == 0) || (message >= low && message <= high);
}

void Post(DWORD thread, const MSG& msg) {
  {
    std::lock_guard lock(Q().mutex);
    Q().byThread[thread].posted.push_back(msg);
  }
  // All threads wait on one condition variable, so notify_one could wake a thread whose queue got
  // nothing.
  Q().posted.notify_all();
}

}  // namespace

void ForgetWindowQueue(HWND hwnd) {
  std::lock_guard lock(Q().mutex);
  auto& timers = Q().timers;
  std::erase_if(timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
  for (auto& [thread, queue] : Q().byThread)
    std::erase_if(queue.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

// Pending quit requests go with the queues. nextTimerId is kept, so ids handed out before the
// reset are not soon repeated.
void ResetQueues() {
  std::lock_guard lock(Q().mutex);
  Q().byThread.clear();
  Q().timers.clear();
}

}  // namespace plat::wm

using namespace plat::wm;

PLATAPI BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
  if (!hwnd) {
    Post(GetCurrentThreadId(), msg);
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    EnumWindows(
        [](HWND top, LPARAM param) -> BOOL {
          auto* m = reinterpret_cast<const MSG*>(param);
          PostMessageW(top, m->message, m->wParam, m->lParam);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&msg));
    return TRUE;
  }
  auto w = Need(hwnd);
  if (!w) return FALSE;
  DWORD thread;
  {
    std::lock_guard lock(Lock());
    thread = w->thread;
  }
  Post(thread, msg);
  return TRUE;
}

PLATAPI BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax,
                                 UINT removeMsg) {
  if (!msg) return FALSE;
  DWORD thread = GetCurrentThreadId();
  bool remove = (removeMsg & PM_REMOVE) != 0;
  // Window tests call back into the window records; take them first so that
  // the two locks are always taken in one order.
  std::lock_guard windows(Lock());
  std::lock_guard lock(Q().mutex);
  Queue& queue = Q().byThread[thread];
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (MatchesWindow(hwnd, it->hwnd) && MatchesRange(it->message, filterMin, filterMax)) {
      *msg = *it;
      if (remove) queue.posted.erase(it);
      return TRUE;
    }
  }
  // Quit is reported once no posted message matches, and it ignores both filters. Without
  // PM_REMOVE the flag stays set.
  if (queue.quit) {
    *msg =
        MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, GetTickCount(), POINT{0, 0}};
    if (remove) queue.quit = false;
    return TRUE;
  }
  DWORD now = GetTickCount();
  // Timers come last, so a matching post holds WM_TIMER back. Of several due timers the first in
  // the vector wins.
  for (auto& timer : Q().timers) {
    if (timer.thread != thread || !Passed(now, timer.due)) continue;
    if (!MatchesWindow(hwnd, timer.hwnd) || !MatchesRange(WM_TIMER, filterMin, filterMax)) continue;
    *msg =
        MSG{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc), now, POINT{0, 0}};
    // The next time counts from now, not from the old due time, so missed periods merge into one
    // message: with elapse 100 and due 1000, a peek at 1350 gives one WM_TIMER and the next is due
    // at 1450.
    if (remove) timer.due = now + timer.elapse;
    return TRUE;
  }
  return FALSE;
}

PLATAPI BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Need(hwnd)) return -1;
  for (;;) {
    if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    // Timers are due by the clock, not by a post: look again now and then.
    std::unique_lock lock(Q().mutex);
    // The mutex is taken only after the peek, which locks it itself. A post that lands between the
    // peek and this wait is found when the short wait ends.
    Q().posted.wait_for(lock, std::chrono::milliseconds(10));
  }
}

PLATAPI BOOL WINAPI TranslateMessage(const MSG*) {
  // Typed characters reach the controls as WM_CHAR directly (Plat_UserType),
  // so there are no key strokes to turn into characters.
  return FALSE;
}

PLATAPI LRESULT WINAPI DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // The callback given to SetTimer travels in lParam, so such a timer bypasses the window
  // procedure and needs no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

PLATAPI void WINAPI PostQuitMessage(int exitCode) {
  {
    std::lock_guard lock(Q().mutex);
    Queue& queue = Q().byThread[GetCurrentThreadId()];
    queue.quit = true;
    queue.quitCode = exitCode;
  }
  Q().posted.notify_all();
}

PLATAPI UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    auto w = Need(hwnd);
    if (!w) return 0;
    std::lock_guard lock(Lock());
    thread = w->thread;
  }
  elapse = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
  std::lock_guard lock(Q().mutex);
  auto& timers = Q().timers;
  if (!hwnd) {
    // Without a window the id is the system's to choose.
    auto taken = [&](UINT_PTR candidate) {
      for (auto& t : timers)
        if (!t.hwnd && t.id == candidate) return true;
      return false;
    };
    // A caller's id is kept only when it names an existing timer without a window, which is then
    // restarted below; otherwise a fresh id is drawn, skipping those in use.
    if (!id || !taken(id)) {
      do id = Q().nextTimerId++;
      while (taken(id));
    }
  }
  DWORD due = GetTickCount() + elapse;
  for (auto& t : timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      t.proc = proc;
      // 0 would read as failure, so a window timer with id 0 returns 1; it is still stored, and
      // killed, under 0.
      return id ? id : 1;
    }
  }
  timers.push_back(Timer{hwnd, id, elapse, due, proc, thread});
  return id ? id : 1;
}

PLATAPI BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(Q().mutex);
  auto& timers = Q().timers;
  auto removed =
      std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (!removed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI int Plat_PumpMessages(void) {
  int dispatched = 0;
  MSG msg;
  // A procedure that posts to itself on every message would keep the pump
  // busy forever; a test wants an answer, so the pump stops after a while.
  while (dispatched < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The peek cleared the quit flag; setting it again leaves the quit for whoever reads the
      // queue next.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++dispatched;
  }
  return dispatched;
}
