/*
 * Judges an address by the protection of its page: AccessOf reduces null, failed queries,
 * uncommitted and guard pages to 0, so both checks need only test its result against their own
 * mask.
 */
#include "render/draw/memory_access.h"

#include "platform/win_memory.h"

namespace {

// The access of the committed page of the address; 0 when there is none.
DWORD AccessOf(const void* address) {
  MEMORY_BASIC_INFORMATION info{};
  if (address == nullptr || VirtualQuery(address, &info, sizeof info) != sizeof info) return 0;
  if (info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) != 0) return 0;
  // The base access sits in the low byte, with modifiers such as PAGE_NOCACHE above it.
  // PAGE_NOACCESS comes back non-zero but matches neither mask.
  return info.Protect & 0xFF;
}

}  // namespace

int Rdr_IsWritableMemory(const void* address, SIZE_T length) {
  (void)length;
  const DWORD access = AccessOf(address);
  return (access &
          (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0
             ? 1
             : 0;
}

int Rdr_IsReadableMemory(const void* address, SIZE_T length) {
  (void)length;
  const DWORD access = AccessOf(address);
  return (access & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                    PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0
             ? 1
             : 0;
}
