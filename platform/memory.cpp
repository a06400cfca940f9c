// Global, local and private-heap memory, and the process's map of virtual
// memory. Every block carries a small header
// (its size and owner) in front of the caller's bytes; handles are the data
// pointers themselves, so "movable" blocks never move.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/internal.h"
#include "platform/memory_control.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"

namespace {

// AllocBlock writes this tag into the header, HeaderOf compares it before a pointer is accepted as
// a block, and FreeBlock clears it.
constexpr uint32_t kBlockMagic = 0x4D454D51;  // "QMEM"

// With an 8-byte size_t the fields take 8 + 4 + 4 = 16 bytes, so the caller's bytes start 16 past
// calloc's pointer and keep its 16-byte alignment. Adding a field must keep the total a multiple
// of 16, which alignas sees to.
struct alignas(16) BlockHeader {
  size_t size;
  uint32_t magic;
  uint32_t heap;  // 0 for global/local blocks
};

// The set holds the caller's pointers, not the header addresses, so the destructor steps back one
// header to reach what calloc returned. The destructor runs when the last shared_ptr goes, so a
// heap call that still holds its owner keeps the blocks alive meanwhile.
struct Heap : plat::HandleObject {
  std::mutex mutex;
  std::unordered_set<void*> blocks;
  ~Heap() override {
    for (void* p : blocks) std::free(static_cast<BlockHeader*>(p) - 1);
  }
};

// The size cap keeps the added header from overflowing size_t. A request for 0 bytes still gets
// one byte behind the header, so success is never null, yet the recorded size stays 0. calloc
// clears the memory, which is why callers can ignore the zero-init flags.
void* AllocBlock(size_t bytes, uint32_t heap) {
  if (bytes > (SIZE_MAX >> 2)) return nullptr;
  auto* header =
      static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!header) return nullptr;
  header->size = bytes;
  header->magic = kBlockMagic;
  header->heap = heap;
  return header + 1;
}

// The header is read before it is judged, so a non-null mem must have a readable header's worth of
// bytes in front of it. Null and a wrong tag both give nullptr.
BlockHeader* HeaderOf(const void* mem) {
  if (!mem) return nullptr;
  auto* header = const_cast<BlockHeader*>(static_cast<const BlockHeader*>(mem) - 1);
  return header->magic == kBlockMagic ? header : nullptr;
}

// Realloc carries the header along, so the tag and heap stay and just the size is rewritten.
// Growing from 10 to 24 bytes clears bytes 10 to 23, so new space is zero as after AllocBlock. On
// failure the old block is untouched and still belongs to the caller.
void* ReAllocBlock(void* mem, size_t bytes) {
  BlockHeader* header = HeaderOf(mem);
  if (!header || bytes > (SIZE_MAX >> 2)) return nullptr;
  // Read before realloc, which may free the memory that header points to.
  size_t old = header->size;
  auto* grown =
      static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + (bytes ? bytes : 1)));
  if (!grown) return nullptr;
  if (bytes > old) std::memset(reinterpret_cast<char*>(grown + 1) + old, 0, bytes - old);
  grown->size = bytes;
  return grown + 1;
}

void FreeBlock(void* mem) {
  BlockHeader* header = HeaderOf(mem);
  if (!header) return;
  header->magic = 0;
  std::free(header);
}

// Injected GlobalAlloc failures of this thread (Plat_SetGlobalAllocFault).
thread_local DWORD t_allocPasses = 0;
// Zero here means no fault is set, whatever t_allocPasses holds.
thread_local DWORD t_allocFailures = 0;

// Uses up one step of the fault per call. With 2 passes and 1 failure, the first two calls return
// false, the third returns true, and from the fourth on the answer is false again.
bool TakeAllocFault() {
  if (t_allocFailures == 0) return false;
  if (t_allocPasses != 0) {
    --t_allocPasses;
    return false;
  }
  --t_allocFailures;
  return true;
}

// Created on first use and then the same handle for the whole process; HeapDestroy compares with
// it to refuse destroying this heap.
HANDLE ProcessHeapHandle() {
  static HANDLE heap = plat::NewHandle(std::make_shared<Heap>());
  return heap;
}

}  // namespace

// Replaces both counts, so a second call restarts the fault instead of adding to it.
PLATAPI void Plat_SetGlobalAllocFault(DWORD afterCalls, DWORD failures) {
  t_allocPasses = afterCalls;
  t_allocFailures = failures;
}

// The flags are ignored: blocks are fixed and zeroed. LocalAlloc comes through here and so counts
// towards an injected fault, while HeapAlloc and GlobalReAlloc do not ask for one.
PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT, SIZE_T bytes) {
  void* mem = TakeAllocFault() ? nullptr : AllocBlock(bytes, 0);
  if (!mem) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return mem;
}

PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT) {
  void* grown = ReAllocBlock(mem, bytes);
  if (!grown) SetLastError(mem ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
  return grown;
}

// There is no lock count; locking just checks the header and returns the handle, which is already
// the address.
PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL mem) {
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return mem;
}

// FALSE together with NO_ERROR is how Windows reports that the lock count reached zero, so callers
// do not take it for a failure.
PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  (void)mem;
  SetLastError(NO_ERROR);
  return FALSE;  // not locked any more
}

// Gives the size that was asked for, not what the C library set aside. A zero-byte block and an
// unrecognised handle both answer 0.
PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL mem) {
  BlockHeader* header = HeaderOf(mem);
  return header ? header->size : 0;
}

PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID mem) {
  return HeaderOf(mem) ? const_cast<void*>(mem) : nullptr;
}

// Null is the success result; a handle that could not be freed is returned as it came. Freeing
// null succeeds without touching the last error.
PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  if (!HeaderOf(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  FreeBlock(mem);
  return nullptr;
}

// The Local functions forward to the Global ones, so a block from either family can be passed to
// the other.
PLATAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  return GlobalAlloc(flags, bytes);
}
PLATAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  return GlobalReAlloc(mem, bytes, flags);
}
PLATAPI LPVOID WINAPI LocalLock(HLOCAL mem) {
  return GlobalLock(mem);
}
PLATAPI BOOL WINAPI LocalUnlock(HLOCAL mem) {
  return GlobalUnlock(mem);
}
PLATAPI SIZE_T WINAPI LocalSize(HLOCAL mem) {
  return GlobalSize(mem);
}
PLATAPI HLOCAL WINAPI LocalFree(HLOCAL mem) {
  return GlobalFree(mem);
}

// Initial and maximum sizes are ignored, so the heap grows as far as the C library allows.
PLATAPI HANDLE WINAPI HeapCreate(DWORD, SIZE_T, SIZE_T) {
  return plat::NewHandle(std::make_shared<Heap>());
}

PLATAPI BOOL WINAPI HeapDestroy(HANDLE heap) {
  if (!plat::LookupHandleAs<Heap>(heap) || heap == ProcessHeapHandle()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  plat::ReleaseHandle(heap);  // frees every block still in the heap
  return TRUE;
}

// The block is allocated before the lock is taken, so the lock covers just the set. The owner
// pointer keeps the heap alive between the lookup and the insert.
PLATAPI LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD, SIZE_T bytes) {
  auto owner = plat::LookupHandleAs<Heap>(heap);
  if (!owner) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* mem = AllocBlock(bytes, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(heap)));
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard lock(owner->mutex);
  owner->blocks.insert(mem);
  return mem;
}

// Membership in the set is checked before the header is read, so a pointer from elsewhere is
// refused without being dereferenced. On failure mem stays valid and stays in the set.
PLATAPI LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD, LPVOID mem, SIZE_T bytes) {
  auto owner = plat::LookupHandleAs<Heap>(heap);
  if (!owner) return nullptr;
  std::lock_guard lock(owner->mutex);
  if (!owner->blocks.count(mem)) return nullptr;
  // Must run under the lock: realloc can free the old address, another thread's HeapAlloc can get
  // it, and its insert has to wait until the erase below is done. Otherwise the erase would drop
  // the other thread's entry.
  void* grown = ReAllocBlock(mem, bytes);
  if (!grown) return nullptr;
  owner->blocks.erase(mem);
  owner->blocks.insert(grown);
  return grown;
}

PLATAPI BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (!mem) return TRUE;
  auto owner = plat::LookupHandleAs<Heap>(heap);
  if (!owner) return FALSE;
  std::lock_guard lock(owner->mutex);
  // The erase is also the ownership test: freeing the same pointer twice finds nothing the second
  // time and returns FALSE.
  if (!owner->blocks.erase(mem)) return FALSE;
  FreeBlock(mem);
  return TRUE;
}

// Failure is the largest SIZE_T value, because 0 is a valid block size.
PLATAPI SIZE_T WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  auto owner = plat::LookupHandleAs<Heap>(heap);
  if (!owner) return static_cast<SIZE_T>(-1);
  std::lock_guard lock(owner->mutex);
  if (!owner->blocks.count(const_cast<void*>(mem))) return static_cast<SIZE_T>(-1);
  return HeaderOf(mem)->size;
}

PLATAPI HANDLE WINAPI GetProcessHeap(void) {
  return ProcessHeapHandle();
}

namespace {

// One line of the system's map of the process: "start-end perms offset dev
// inode [path]".
struct Mapping {
  uintptr_t start = 0, end = 0;
  bool read = false, write = false, execute = false, file = false;
};

// All six fields must be present; the path after them is not read, so spaces in it do no harm.
// "10000-15000 r-xp 0 08:01 42 /x" gives a readable, executable file mapping from 0x10000 up to,
// but not including, 0x15000. Inode 0 means no file is behind it.
bool ParseMapping(const char* line, Mapping* out) {
  unsigned long long start = 0, end = 0, offset = 0, inode = 0;
  char perms[5] = {};
  char device[16] = {};
  if (std::sscanf(line, "%llx-%llx %4s %llx %15s %llu", &start, &end, perms, &offset, device,
                  &inode) != 6)
    return false;
  out->start = static_cast<uintptr_t>(start);
  out->end = static_cast<uintptr_t>(end);
  out->read = perms[0] == 'r';
  out->write = perms[1] == 'w';
  out->execute = perms[2] == 'x';
  out->file = inode != 0;
  return true;
}

DWORD ProtectionOf(const Mapping& m) {
  // Writable pages are readable too on the machines this runs on.
  if (m.execute)
    return m.write ? PAGE_EXECUTE_READWRITE : m.read ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
  if (m.write) return PAGE_READWRITE;
  if (m.read) return PAGE_READONLY;
  return PAGE_NOACCESS;
}

// The map is read until the system returns no more, since its length is not known beforehand. If
// it cannot be opened the text is empty, and the callers then find no mapping.
std::string ReadProcessMap() {
  std::string text;
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The system's answer for one address, asked of the process map without
// reading all of it: the mapping that holds the address or, when none
// does, the next one above it.
struct MapQuery {
  uint64_t size;
  uint64_t queryFlags;
  uint64_t queryAddress;
  uint64_t start, end, flags;
  uint64_t pageSize, offset, inode;
  uint32_t deviceMajor, deviceMinor;
  uint32_t nameSize, buildIdSize;
  uint64_t nameAddress, buildIdAddress;
};
// The kernel reads and fills this structure directly, so the layout must not shift: five 8-byte
// fields put flags at 5 * 8 = 40, and the whole is 104 bytes.
static_assert(sizeof(MapQuery) == 104 && offsetof(MapQuery, flags) == 40 &&
              offsetof(MapQuery, inode) == 64 && offsetof(MapQuery, nameAddress) == 88);
// _IOWR packs sizeof(MapQuery) into the request number, so changing the structure's size would
// change the request too.
constexpr unsigned long kMapQueryRequest = _IOWR('f', 17, MapQuery);
constexpr uint64_t kMapQueryCoveringOrNext = 0x10;
constexpr uint64_t kMapReadable = 0x1, kMapWritable = 0x2, kMapExecutable = 0x4;

// kNone is a real answer, that no mapping holds the address; kUnsupported is what makes
// VirtualQuery fall back to reading the whole map.
enum class QueryAnswer { kFound, kNone, kUnsupported };

// The process map kept open for the queries, opened again in a child
// process (an inherited one would describe the parent).
class MapQuerier {
 public:
  // Fills covering for kFound. For kNone it sets nextStart if a mapping lies above, and otherwise
  // leaves it as the caller set it. The lock guards the shared descriptor and the fallback flag.
  QueryAnswer Query(uintptr_t at, Mapping* covering, uintptr_t* nextStart) {
    std::lock_guard lock(mutex_);
    if (unsupported_) return QueryAnswer::kUnsupported;
    const pid_t self = getpid();
    if (fd_ < 0 || pid_ != self) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
      pid_ = self;
      if (fd_ < 0) return QueryAnswer::kUnsupported;
    }
    MapQuery query{};
    query.size = sizeof query;
    query.queryFlags = kMapQueryCoveringOrNext;
    query.queryAddress = at;
    if (::ioctl(fd_, kMapQueryRequest, &query) != 0) {
      // ENOENT means that nothing is mapped at or above the address, so the query itself works and
      // must not be marked unsupported.
      if (errno == ENOENT) return QueryAnswer::kNone;
      // A system without the query: the map is read instead, from now on.
      unsupported_ = true;
      ::close(fd_);
      fd_ = -1;
      return QueryAnswer::kUnsupported;
    }
    // The request also returns the next mapping when none covers the address; a start above the
    // address tells the two cases apart.
    if (query.start > at) {
      *nextStart = static_cast<uintptr_t>(query.start);
      return QueryAnswer::kNone;
    }
    covering->start = static_cast<uintptr_t>(query.start);
    covering->end = static_cast<uintptr_t>(query.end);
    covering->read = (query.flags & kMapReadable) != 0;
    covering->write = (query.flags & kMapWritable) != 0;
    covering->execute = (query.flags & kMapExecutable) != 0;
    covering->file = query.inode != 0;
    return QueryAnswer::kFound;
  }
  // Sets the same flag as a refused query; nothing sets it back.
  void ReadMapOnly() {
    std::lock_guard lock(mutex_);
    unsupported_ = true;
  }

 private:
  std::mutex mutex_;
  int fd_ = -1;
  pid_t pid_ = 0;
  bool unsupported_ = false;
};

MapQuerier& Querier() {
  static MapQuerier* querier = new MapQuerier;  // used until the process ends
  return *querier;
}

// The mapping that holds the address, else the start of the next one (0
// when there is none), from the whole process map.
bool FindInProcessMap(uintptr_t at, uintptr_t page, Mapping* covering, uintptr_t* nextStart) {
  const std::string map = ReadProcessMap();
  for (size_t lineStart = 0; lineStart < map.size();) {
    size_t lineEnd = map.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = map.size();
    const char* line = map.c_str() + lineStart;
    lineStart = lineEnd + 1;
    Mapping m;
    if (!ParseMapping(line, &m)) continue;
    // Mappings start on page boundaries, so a start above the page is also above the address. The
    // lowest such start bounds the free range.
    if (m.start > page) {
      if (*nextStart == 0 || m.start < *nextStart) *nextStart = m.start;
      continue;
    }
    if (at >= m.end) continue;
    *covering = m;
    return true;
  }
  return false;
}

}  // namespace

PLATAPI void Plat_ReadWholeProcessMap() {
  Querier().ReadMapOnly();
}

// With 4096-byte pages, address 0x12345 lies in page 0x12000. If the mapping runs from 0x10000 to
// 0x15000, AllocationBase is 0x10000 and RegionSize is 0x15000 - 0x12000 = 0x3000, counted from
// the page and not from the mapping's start.
PLATAPI SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  if (info == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  const uintptr_t page = at & ~(pageSize - 1);
  MEMORY_BASIC_INFORMATION answer{};
  answer.BaseAddress = reinterpret_cast<PVOID>(page);
  // These defaults describe one free page and stand as they are when no mapping lies above the
  // address.
  answer.State = MEM_FREE;
  answer.Protect = PAGE_NOACCESS;
  answer.RegionSize = pageSize;
  Mapping m;
  uintptr_t nextStart = 0;
  const QueryAnswer asked = Querier().Query(at, &m, &nextStart);
  const bool found = asked == QueryAnswer::kFound || (asked == QueryAnswer::kUnsupported &&
                                                      FindInProcessMap(at, page, &m, &nextStart));
  if (found) {
    answer.AllocationBase = reinterpret_cast<PVOID>(m.start);
    answer.RegionSize = m.end - page;
    answer.Type = m.file ? MEM_MAPPED : MEM_PRIVATE;
    answer.AllocationProtect = ProtectionOf(m);
    // A mapping without any access only holds the addresses: reserved.
    const bool anyAccess = m.read || m.write || m.execute;
    answer.State = anyAccess ? MEM_COMMIT : MEM_RESERVE;
    answer.Protect = anyAccess ? ProtectionOf(m) : 0;
    *info = answer;
    return sizeof(MEMORY_BASIC_INFORMATION);
  }
  // A free range: up to the next mapping.
  if (nextStart > page) answer.RegionSize = nextStart - page;
  *info = answer;
  return sizeof(MEMORY_BASIC_INFORMATION);
}
