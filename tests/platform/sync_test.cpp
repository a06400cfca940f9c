/*
 * Checks that the platform's threads, events, critical sections and clocks behave as Win32 callers
 * expect. The thread tests start real threads and watch them through waits and exit codes. The
 * clock tests take over process-wide time with Plat_SetClock or Plat_HoldTickCount, and must hand
 * it back at the end so that later tests see normal time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_mmsystem.h"

namespace {

TEST(Threads, thread_runs_signals_its_end_and_keeps_its_exit_code) {
  struct Shared {
    HANDLE go;
    std::atomic<int> seen{0};
  } shared;
  // Manual-reset and not signalled, so the thread stays blocked until SetEvent. That makes the
  // STILL_ACTIVE and timeout checks below independent of scheduling.
  shared.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(shared.go, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<Shared*>(p);
        WaitForSingleObject(s->go, INFINITE);
        s->seen = 1;
        return 7;
      },
      &shared, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(shared.go);
  EXPECT_EQ(WaitForSingleObject(thread, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(shared.seen.load(), 1);
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  CloseHandle(shared.go);
}

// Each thread hands its id to its creator while the creator may already be
// on its way: many in a row all start, run and end with their own id.
TEST(Threads, threads_made_in_a_row_each_run_with_their_own_id) {
  constexpr int kThreads = 300;
  // Both vectors have their full size from the start, because the threads get addresses of
  // elements and growing would move them.
  std::vector<DWORD> ids(kThreads, 0);
  std::vector<DWORD> seen(kThreads, 0);
  for (int i = 0; i < kThreads; ++i) {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
          *static_cast<DWORD*>(p) = GetCurrentThreadId();
          return 3;
        },
        &seen[i], 0, &ids[i]);
    ASSERT_NE(thread, nullptr) << i;
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0)) << i;
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 3u) << i;
    EXPECT_EQ(seen[i], ids[i]) << i;
    CloseHandle(thread);
  }
}

TEST(Threads, auto_reset_event_wakes_one_wait) {
  // Auto-reset and signalled from the start: the first wait uses the signal up, so the second one
  // times out.
  HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // An unknown handle must fail at once and not look like a timeout.
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x12345678), 0), WAIT_FAILED);
  CloseHandle(event);
}

TEST(Threads, critical_section_is_reentrant) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The owning thread may enter again, and each entry needs its own leave, hence the two below.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

TEST(Clock, set_clock_drives_local_time_and_file_times) {
  // The weekday is passed as 0, although 28 February 2026 is a Saturday. Reading back 6 shows that
  // it is worked out from the date.
  SYSTEMTIME set{2026, 2, 0, 28, 23, 59, 59, 500};
  Plat_SetClock(&set);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2026);
  EXPECT_EQ(now.wDay, 28);
  EXPECT_EQ(now.wDayOfWeek, 6);  // a Saturday
  // 600 ms after 23:59:59.500 is 00:00:00.100 on the next day, which is 1 March as 2026 is no leap
  // year.
  Plat_AdvanceClock(600);
  GetLocalTime(&now);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wMilliseconds, 100);

  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&set, &ft));
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2026);
  EXPECT_EQ(back.wSecond, 59);
  EXPECT_EQ(back.wMilliseconds, 500);
  // FILETIME counts from 1 January 1601, so this date must give zero in both halves.
  SYSTEMTIME epoch{1601, 1, 0, 1, 0, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
  EXPECT_EQ(ft.dwLowDateTime, 0u);
  EXPECT_EQ(ft.dwHighDateTime, 0u);
  // Null returns to the real clock.
  Plat_SetClock(nullptr);
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2025);
}

TEST(Clock, sleep_moves_a_held_clock_instead_of_waiting) {
  Plat_HoldTickCount(TRUE);
  const DWORD tick = GetTickCount(), multimedia = timeGetTime();
  EXPECT_EQ(tick, multimedia);
  // While the count is held, each Sleep adds exactly its argument to both counters, so the sum is
  // 2000 with no tolerance needed.
  Sleep(1000);
  Sleep(1000);
  EXPECT_EQ(GetTickCount() - tick, 2000u);
  EXPECT_EQ(timeGetTime() - multimedia, 2000u);
  Plat_HoldTickCount(FALSE);
}

}  // namespace
