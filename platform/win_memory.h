// Virtual memory of the process: what is mapped at an address and with
// which access.
#pragma once

#include "platform/win_types.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_MAPPED 0x00040000
#define MEM_IMAGE 0x01000000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define PAGE_EXECUTE_WRITECOPY 0x80
#define PAGE_GUARD 0x100
struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;     // the page of the address
  PVOID AllocationBase;  // start of the mapping that holds it
  DWORD AllocationProtect;
  WORD PartitionId;
  SIZE_T RegionSize;  // from BaseAddress to the end of the mapping
  DWORD State;        // MEM_COMMIT, MEM_RESERVE (mapped without access) or MEM_FREE
  DWORD Protect;      // PAGE_*; 0 unless committed
  DWORD Type;         // MEM_PRIVATE (anonymous) or MEM_MAPPED (a file); 0 when free
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;
// Describes the mapping of the process that holds the address (the
// system's own map of the process). sizeof(MEMORY_BASIC_INFORMATION), or 0
// with ERROR_INVALID_PARAMETER for a missing or short buffer.
PLATAPI SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);
