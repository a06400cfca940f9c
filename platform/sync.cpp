// Critical sections, events, threads and the clock.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <mutex>
#include <thread>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_mmsystem.h"

namespace {

// How FreeLibraryAndExitThread leaves a thread of CreateThread: thrown
// there, caught where the thread started, outside the module to release.
struct ThreadExit {
  HMODULE module;
  DWORD code;
};
// True only on threads that CreateThread started, where a handler for ThreadExit is on the stack.
// FreeLibraryAndExitThread reads it, since a throw on another thread would not reach that handler.
thread_local bool t_createdThread = false;

// Shared base of events and threads. Once the handle exists, `signalled` is read and changed only
// under `mutex`. Threads keep the default manualReset and so stay signalled once ended.
struct Waitable : plat::HandleObject {
  std::mutex mutex;
  std::condition_variable cv;
  bool signalled = false;
  bool manualReset = true;

  // Waits until signalled; auto-reset objects consume the signal.
  bool Wait(DWORD milliseconds) {
    std::unique_lock lock(mutex);
    auto ready = [this] { return signalled; };
    // The predicate is tested before sleeping, so an object already signalled returns at once and
    // a wait of 0 ms is a plain poll.
    if (milliseconds == INFINITE) {
      cv.wait(lock, ready);
    } else if (!cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
      return false;
    }
    // Still under the lock, so one Signal lets a single waiter through an auto-reset event; the
    // others wake, find `signalled` false and wait on.
    if (!manualReset) signalled = false;
    return true;
  }
  void Signal(bool on) {
    {
      std::lock_guard lock(mutex);
      signalled = on;
    }
    if (on) cv.notify_all();
  }
};

struct ThreadObject : Waitable {
  DWORD exitCode = STILL_ACTIVE;
};

}  // namespace

PLATAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  // Recursive, because the thread that holds a critical section may enter it again; each entry
  // then needs its own LeaveCriticalSection.
  if (cs) cs->impl = new std::recursive_mutex;
}

PLATAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs && cs->impl) {
    delete static_cast<std::recursive_mutex*>(cs->impl);
    cs->impl = nullptr;
  }
}

PLATAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs && cs->impl) static_cast<std::recursive_mutex*>(cs->impl)->lock();
}

PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return (cs && cs->impl && static_cast<std::recursive_mutex*>(cs->impl)->try_lock()) ? TRUE
                                                                                      : FALSE;
}

PLATAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs && cs->impl) static_cast<std::recursive_mutex*>(cs->impl)->unlock();
}

PLATAPI LONG WINAPI InterlockedIncrement(LONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
PLATAPI LONG WINAPI InterlockedDecrement(LONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
PLATAPI LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

PLATAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                                   LPCWSTR) {
  auto event = std::make_shared<Waitable>();
  event->manualReset = manualReset != FALSE;
  event->signalled = initialState != FALSE;
  return plat::NewHandle(event);
}

PLATAPI BOOL WINAPI SetEvent(HANDLE event) {
  auto object = plat::LookupHandleAs<Waitable>(event);
  // ThreadObject derives from Waitable, so a thread's handle can pass the lookup. It is refused
  // here because only the end of the thread may signal it.
  if (!object || std::dynamic_pointer_cast<ThreadObject>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->Signal(true);
  return TRUE;
}

PLATAPI BOOL WINAPI ResetEvent(HANDLE event) {
  auto object = plat::LookupHandleAs<Waitable>(event);
  if (!object || std::dynamic_pointer_cast<ThreadObject>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->Signal(false);
  return TRUE;
}

PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  // Mutexes are tried first. An empty answer goes on to events and threads; any other answer is
  // returned as it is.
  if (std::optional<DWORD> owned = plat::WaitForMutex(object, milliseconds)) return *owned;
  auto waitable = plat::LookupHandleAs<Waitable>(object);
  if (!waitable) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return waitable->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

PLATAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                                   LPVOID parameter, DWORD, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The running thread holds a reference of its own through the lambda, so the object lives until
  // the thread has signalled it, even if the handle is closed earlier.
  auto thread = std::make_shared<ThreadObject>();
  // The new thread hands its id over through a state it shares with this
  // one, not through objects of this frame: this call may return while the
  // thread is still handing it over.
  std::promise<DWORD> idPromise;
  std::future<DWORD> idFuture = idPromise.get_future();
  try {
    std::thread([thread, start, parameter, idPromise = std::move(idPromise)]() mutable {
      idPromise.set_value(GetCurrentThreadId());
      t_createdThread = true;
      DWORD code = 0;
      try {
        code = start(parameter);
      } catch (const ThreadExit& exit) {
        // By now the throw has unwound the module's frames on this thread, so the release does not
        // pull code from under them.
        FreeLibrary(exit.module);
        code = exit.code;
      }
      {
        // The exit code is stored before the signal, so whoever wakes from the wait reads the
        // final code and not STILL_ACTIVE. The lock ends first because Signal takes the same
        // non-recursive mutex.
        std::lock_guard lock(thread->mutex);
        thread->exitCode = code;
      }
      thread->Signal(true);
    }).detach();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const DWORD id = idFuture.get();
  if (threadId) *threadId = id;
  return plat::NewHandle(thread);
}

PLATAPI void WINAPI FreeLibraryAndExitThread(HMODULE module, DWORD exitCode) {
  // The throw runs through the caller's frames up to the lambda in CreateThread, which frees the
  // module and records the code. A catch (...) on the way that does not rethrow would keep the
  // thread running.
  if (t_createdThread) throw ThreadExit{module, exitCode};
  // Another thread has no start of ours to return to.
  FreeLibrary(module);
  pthread_exit(nullptr);
}

PLATAPI BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = plat::LookupHandleAs<ThreadObject>(thread);
  if (!object || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(object->mutex);
  *exitCode = object->exitCode;
  return TRUE;
}

PLATAPI DWORD WINAPI GetCurrentThreadId(void) {
  return static_cast<DWORD>(syscall(SYS_gettid));
}
PLATAPI DWORD WINAPI GetCurrentProcessId(void) {
  return static_cast<DWORD>(getpid());
}
PLATAPI HANDLE WINAPI GetCurrentThread(void) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}
PLATAPI HANDLE WINAPI GetCurrentProcess(void) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

namespace {
bool SleepOnHeldClock(DWORD milliseconds);
}  // namespace

PLATAPI void WINAPI Sleep(DWORD milliseconds) {
  // A held tick count or QUARTEN_SKIP_SLEEP=1 turns the sleep into an advance of the clock, so
  // code that measures its waits still sees the time pass.
  if (SleepOnHeldClock(milliseconds)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- clock ----
namespace {

std::mutex g_clockMutex;
bool g_clockSet = false;
int64_t g_setLocalMs = 0;  // local time in ms since 1601 when the clock is set
// Added to local time and to the tick count alike, so both move together on Plat_AdvanceClock and
// skipped sleeps; Plat_SetClock puts it back to 0.
int64_t g_advanceMs = 0;
bool g_tickHeld = false;
int64_t g_heldTickMs = 0;  // the steady clock's reading when the tick count was held

constexpr int64_t kEpochDeltaMs = 11644473600000LL;  // 1601-01-01 to 1970-01-01

// Days from 1970-01-01, counted in years that start in March, so the leap day comes last and the
// month lengths follow one formula. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080,
// and 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. For day 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which
// gives d 1, m 1 and, as January belongs to the March year before, y 1969 + 1.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

int64_t ToMs1601(const SYSTEMTIME& t) {
  int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  int64_t ms =
      ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000LL + t.wSecond * 1000LL + t.wMilliseconds;
  return ms + kEpochDeltaMs;
}

SYSTEMTIME FromMs1601(int64_t ms) {
  ms -= kEpochDeltaMs;
  // Rounds down, not towards zero, so `rest` stays within 0 to 86399999 before 1970 as well: ms -1
  // gives day -1 and rest 86399999, which is 23:59:59.999 on 1969-12-31.
  int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
  int64_t rest = ms - days * 86400000;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  // Sunday is 0. The 11 is 4 for Thursday plus 7, which keeps the sum positive when days % 7 is
  // negative: day -1 gives 10 % 7 = 3, a Wednesday.
  t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.wHour = static_cast<WORD>(rest / 3600000);
  t.wMinute = static_cast<WORD>(rest / 60000 % 60);
  t.wSecond = static_cast<WORD>(rest / 1000 % 60);
  t.wMilliseconds = static_cast<WORD>(rest % 1000);
  return t;
}

int64_t RealUtcMs1601() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + kEpochDeltaMs;
}

int64_t LocalOffsetMs() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

int64_t LocalMs1601() {
  std::lock_guard lock(g_clockMutex);
  // A set clock stands still: only g_advanceMs moves it.
  if (g_clockSet) return g_setLocalMs + g_advanceMs;
  return RealUtcMs1601() + LocalOffsetMs() + g_advanceMs;
}

}  // namespace

namespace {
// QUARTEN_SKIP_SLEEP=1 in the environment (plat_control.h).
bool SkipsSleep() {
  // Read once, at the first sleep; a later change of the environment has no effect in this
  // process.
  static const bool skips = [] {
    const char* env = std::getenv("QUARTEN_SKIP_SLEEP");
    return env && std::strcmp(env, "1") == 0;
  }();
  return skips;
}

bool SleepOnHeldClock(DWORD milliseconds) {
  const bool skips = SkipsSleep();
  std::lock_guard lock(g_clockMutex);
  if (!g_tickHeld && !skips) return false;
  g_advanceMs += milliseconds;
  return true;
}
}  // namespace

bool plat::TickCountHeld() {
  std::lock_guard lock(g_clockMutex);
  return g_tickHeld;
}

PLATAPI DWORD WINAPI timeGetTime(void) {
  return GetTickCount();
}

PLATAPI DWORD WINAPI GetTickCount(void) {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  std::lock_guard lock(g_clockMutex);
  // The cast keeps the low 32 bits, so the count wraps after 4294967296 ms, about 49.7 days.
  // Unsigned subtraction of two ticks still gives the right distance across the wrap.
  return static_cast<DWORD>((g_tickHeld ? g_heldTickMs : ms) + g_advanceMs);
}

PLATAPI void WINAPI GetLocalTime(SYSTEMTIME* time) {
  if (time) *time = FromMs1601(LocalMs1601());
}

PLATAPI void WINAPI GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  int64_t local = LocalMs1601();
  bool set;
  {
    std::lock_guard lock(g_clockMutex);
    set = g_clockSet;
  }
  // A set clock has no time zone: local and universal time agree.
  *time = FromMs1601(set ? local : local - LocalOffsetMs());
}

PLATAPI void WINAPI GetSystemTimeAsFileTime(FILETIME* time) {
  if (!time) return;
  SYSTEMTIME t;
  GetSystemTime(&t);
  SystemTimeToFileTime(&t, time);
}

PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (!systemTime || !fileTime || systemTime->wMonth < 1 || systemTime->wMonth > 12 ||
      systemTime->wDay < 1 || systemTime->wDay > 31 || systemTime->wYear < 1601) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A FILETIME counts units of 100 ns, 10000 to a millisecond. The check for 1601 above keeps the
  // millisecond count from being negative before this cast.
  uint64_t ticks = static_cast<uint64_t>(ToMs1601(*systemTime)) * 10000ULL;
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t ticks =
      (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  *systemTime = FromMs1601(static_cast<int64_t>(ticks / 10000ULL));
  return TRUE;
}

PLATAPI void Plat_SetClock(const SYSTEMTIME* localTime) {
  std::lock_guard lock(g_clockMutex);
  g_clockSet = localTime != nullptr;
  g_advanceMs = 0;
  if (localTime) g_setLocalMs = ToMs1601(*localTime);
}

PLATAPI void Plat_HoldTickCount(BOOL hold) {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::lock_guard lock(g_clockMutex);
  // A second hold keeps the first reading. After a release the count follows the steady clock
  // again and so jumps by the time spent held.
  if (hold && !g_tickHeld)
    g_heldTickMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  g_tickHeld = hold != FALSE;
}

PLATAPI void Plat_AdvanceClock(DWORD milliseconds) {
  std::lock_guard lock(g_clockMutex);
  g_advanceMs += milliseconds;
}
