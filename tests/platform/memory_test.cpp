#include <gtest/gtest.h>

#include <cstring>

#include "platform/win_base.h"

namespace {

TEST(Memory, global_blocks_start_zeroed_and_grow_zeroed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalSize(block), 64u);
  std::memset(bytes, 0xAB, 64);
  GlobalUnlock(block);
  HGLOBAL grown = GlobalReAlloc(block, 128, GMEM_MOVEABLE);
  ASSERT_NE(grown, nullptr);
  bytes = static_cast<unsigned char*>(GlobalLock(grown));
  EXPECT_EQ(bytes[63], 0xAB);
  EXPECT_EQ(bytes[64], 0);
  EXPECT_EQ(bytes[127], 0);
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
  EXPECT_EQ(HeapAlloc(heap, 0, 10), nullptr);
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

}  // namespace
