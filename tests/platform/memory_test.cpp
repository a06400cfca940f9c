/*
 * Checks the platform layer's memory calls: global and local blocks, private heaps, and what
 * VirtualQuery tells of an address. The block and heap tests stand alone, each making and
 * releasing its own memory. The page checks sit in one helper that runs twice, before and after
 * Plat_ReadWholeProcessMap, so both ways of answering must give the same description.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/memory_control.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"

namespace {

TEST(Memory, global_blocks_start_zeroed_and_grow_zeroed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalSize(block), 64u);
  // The pattern marks the old 64 bytes, so after growing byte 63 must still be 0xAB while 64 to
  // 127 must read zero, although no zeroing flag is passed.
  std::memset(bytes, 0xAB, 64);
  GlobalUnlock(block);
  HGLOBAL grown = GlobalReAlloc(block, 128, GMEM_MOVEABLE);
  ASSERT_NE(grown, nullptr);
  bytes = static_cast<unsigned char*>(GlobalLock(grown));
  EXPECT_EQ(bytes[63], 0xAB);
  EXPECT_EQ(bytes[64], 0);
  EXPECT_EQ(bytes[127], 0);
  // Null is the success answer of the free calls; a failure hands the handle back.
  EXPECT_EQ(GlobalFree(grown), nullptr);

  HLOCAL local = LocalAlloc(LPTR, 10);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(LocalSize(local), 10u);
  EXPECT_EQ(LocalFree(local), nullptr);
}

TEST(Memory, destroying_a_heap_frees_what_it_still_holds) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  void* a = HeapAlloc(heap, HEAP_ZERO_MEMORY, 100);
  void* b = HeapAlloc(heap, 0, 200);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, b), 200u);
  EXPECT_TRUE(HeapFree(heap, 0, a));
  EXPECT_FALSE(HeapFree(heap, 0, a));  // not a block of this heap any more
  EXPECT_TRUE(HeapDestroy(heap));      // b goes with it (the leak checker agrees)
  // A destroyed heap's handle is refused, and the process's own heap cannot be destroyed at all.
  EXPECT_EQ(HeapAlloc(heap, 0, 10), nullptr);
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

// What the process has at an address, as its pages are mapped and their
// access changed.
void DescribesPages() {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Two pages, so the second can change access while the first shows that its neighbour is
  // unaffected.
  void* mapped =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed ASSERT leaves only this helper, so the caller's other pass still runs.
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<char*>(mapped);
  MEMORY_BASIC_INFORMATION info{};
  struct Case {
    int protection;
    DWORD state, protect;
  };
  for (const Case& c : {Case{PROT_READ | PROT_WRITE, MEM_COMMIT, PAGE_READWRITE},
                        Case{PROT_READ, MEM_COMMIT, PAGE_READONLY},
                        Case{PROT_READ | PROT_EXEC, MEM_COMMIT, PAGE_EXECUTE_READ},
                        Case{PROT_NONE, MEM_RESERVE, 0}}) {
    ASSERT_EQ(mprotect(bytes + page, page, c.protection), 0);
    // An address inside a page is rounded down: with 4096-byte pages, offset 4113 answers base
    // 4096. The size is only bounded from below, since following pages of equal access may count
    // into the region.
    ASSERT_EQ(VirtualQuery(bytes + page + 17, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.BaseAddress, bytes + page) << c.protection;
    EXPECT_EQ(info.State, c.state) << c.protection;
    EXPECT_EQ(info.Protect, c.protect) << c.protection;
    EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_PRIVATE));
    EXPECT_GE(info.RegionSize, page);
  }
  ASSERT_EQ(VirtualQuery(bytes + 5, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE)) << "the first page kept its access";
  ASSERT_EQ(munmap(mapped, 2 * page), 0);
  // The address now serves only as a number to ask about; nothing reads through it.
  ASSERT_EQ(VirtualQuery(bytes, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
  EXPECT_EQ(info.Type, 0u);

  // Code of the process, and blocks of the allocators.
  const auto code = reinterpret_cast<const void*>(&VirtualQuery);
  ASSERT_EQ(VirtualQuery(code, &info, sizeof info), sizeof info);
  // Holds when Protect has no bit outside the two execute values, so either kind of code mapping
  // passes.
  EXPECT_EQ(info.Protect & (PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE), info.Protect);
  EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_MAPPED));
  // GPTR gives a fixed block, whose handle is its address and can be queried directly.
  HGLOBAL block = GlobalAlloc(GPTR, 40);
  ASSERT_EQ(VirtualQuery(block, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE));
  GlobalFree(block);

  SetLastError(0);
  // One byte less than the structure is refused, with 0 bytes written as the answer.
  EXPECT_EQ(VirtualQuery(code, &info, sizeof info - 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(VirtualQuery(code, nullptr, sizeof info), 0u);
}

// Asked for the one address, then read from the whole process map.
TEST(VirtualMemory, a_page_is_described_by_its_mapping_and_access) {
  {
    // The inner scope ends this trace before the second pass sets its own.
    SCOPED_TRACE("asked for the address");
    DescribesPages();
  }
  Plat_ReadWholeProcessMap();
  SCOPED_TRACE("the whole process map read");
  DescribesPages();
}

}  // namespace
