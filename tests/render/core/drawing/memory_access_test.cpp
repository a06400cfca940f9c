// Whether memory can be read or written, page by page as the process has it
// mapped.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/win_base.h"
#include "render/draw/memory_access.h"

namespace {

TEST(MemoryAccess, pages_answer_by_their_access) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapped = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  // The last byte of the page, so the answers must hold up to the page's very end.
  const char* inside = static_cast<const char*>(mapped) + page - 1;
  struct Case {
    int protection;
    int readable, writable;
  };
  for (const Case& c :
       {Case{PROT_READ | PROT_WRITE, 1, 1}, Case{PROT_READ, 1, 0}, Case{PROT_NONE, 0, 0}}) {
    // Asserted, because after a failed change the two queries would be judged against the wrong
    // protection.
    ASSERT_EQ(mprotect(mapped, page, c.protection), 0);
    EXPECT_EQ(Rdr_IsReadableMemory(inside, 1), c.readable) << c.protection;
    EXPECT_EQ(Rdr_IsWritableMemory(inside, 1), c.writable) << c.protection;
  }
  ASSERT_EQ(munmap(mapped, page), 0);
  // The address is now just a number to ask about; reading through it here would fault.
  EXPECT_EQ(Rdr_IsReadableMemory(inside, 1), 0) << "unmapped";
  EXPECT_EQ(Rdr_IsReadableMemory(nullptr, 0), 0);

  // GPTR allocates fixed memory, so the handle is itself the address and can be passed on without
  // GlobalLock.
  HGLOBAL block = GlobalAlloc(GPTR, 16);
  EXPECT_EQ(Rdr_IsWritableMemory(block, 16), 1);
  EXPECT_EQ(Rdr_IsReadableMemory(block, 16), 1);
  GlobalFree(block);
  // Code can be read, not written.
  const auto code = reinterpret_cast<const void*>(&Rdr_IsReadableMemory);
  EXPECT_EQ(Rdr_IsReadableMemory(code, 1), 1);
  EXPECT_EQ(Rdr_IsWritableMemory(code, 1), 0);
}

}  // namespace
