// Named kernel objects of the process: mutexes and sections backed by the
// paging file, found by name by every module of the process, and the views
// of the sections.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"

namespace {

struct MutexObject : plat::HandleObject {
  std::mutex lock;
  std::condition_variable freed;
  DWORD owner = 0;  // thread id, 0 when free
  DWORD depth = 0;  // the owner's waits not yet released
};

struct SectionObject : plat::HandleObject {
  void* bytes = nullptr;
  size_t size = 0;
  ~SectionObject() override { std::free(bytes); }
};

// The names of the live named objects. An object stays in the table as long
// as it lives (a handle or a view holds it); the table itself holds none.
// The tables are never destroyed, so that a module's detach at the
// process's end still finds them.
std::mutex g_namesMutex;
std::unordered_map<std::u16string, std::weak_ptr<plat::HandleObject>>& Names() {
  static auto* names = new std::unordered_map<std::u16string, std::weak_ptr<plat::HandleObject>>;
  return *names;
}

// Each view by its address; a section's views all show its one block.
std::mutex g_viewsMutex;
std::multimap<const void*, std::shared_ptr<SectionObject>>& Views() {
  static auto* views = new std::multimap<const void*, std::shared_ptr<SectionObject>>;
  return *views;
}

// Finds the live object of that name, or makes one with make() and names
// it. The answer's last error is ERROR_ALREADY_EXISTS for a found object
// and NO_ERROR for a new one; a name held by an object of another kind
// fails with ERROR_INVALID_HANDLE, as the system answers.
template <typename Object, typename Make>
HANDLE CreateNamed(LPCWSTR name, Make make) {
  if (!name || !*name) {
    std::shared_ptr<Object> object = make();
    if (!object) return nullptr;
    SetLastError(NO_ERROR);
    return plat::NewHandle(object);
  }
  std::lock_guard lock(g_namesMutex);
  std::weak_ptr<plat::HandleObject>& slot = Names()[std::u16string(name)];
  if (std::shared_ptr<plat::HandleObject> found = slot.lock()) {
    auto same = std::dynamic_pointer_cast<Object>(found);
    if (!same) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    HANDLE handle = plat::NewHandle(same);
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  std::shared_ptr<Object> object = make();
  if (!object) {
    Names().erase(std::u16string(name));
    return nullptr;
  }
  slot = object;
  // Names of objects that are gone are dropped as new ones come.
  for (auto it = Names().begin(); it != Names().end();)
    it = it->second.expired() && it->first != name ? Names().erase(it) : std::next(it);
  SetLastError(NO_ERROR);
  return plat::NewHandle(object);
}

}  // namespace

PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  return CreateNamed<MutexObject>(name, [initialOwner] {
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) {
      mutex->owner = GetCurrentThreadId();
      mutex->depth = 1;
    }
    return mutex;
  });
}

PLATAPI BOOL WINAPI ReleaseMutex(HANDLE handle) {
  auto mutex = plat::LookupHandleAs<MutexObject>(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(mutex->lock);
    if (mutex->owner != GetCurrentThreadId() || mutex->depth == 0) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--mutex->depth > 0) return TRUE;
    mutex->owner = 0;
  }
  mutex->freed.notify_one();
  return TRUE;
}

namespace plat {

std::optional<DWORD> WaitForMutex(HANDLE handle, DWORD milliseconds) {
  auto mutex = LookupHandleAs<MutexObject>(handle);
  if (!mutex) return std::nullopt;
  const DWORD self = GetCurrentThreadId();
  std::unique_lock lock(mutex->lock);
  auto free = [&] { return mutex->owner == 0 || mutex->owner == self; };
  if (milliseconds == INFINITE) {
    mutex->freed.wait(lock, free);
  } else if (!mutex->freed.wait_for(lock, std::chrono::milliseconds(milliseconds), free)) {
    return WAIT_TIMEOUT;
  }
  mutex->owner = self;
  ++mutex->depth;
  return WAIT_OBJECT_0;
}

}  // namespace plat

PLATAPI HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect,
                                         DWORD maximumHigh, DWORD maximumLow, LPCWSTR name) {
  const uint64_t size = (static_cast<uint64_t>(maximumHigh) << 32) | maximumLow;
  if (file != INVALID_HANDLE_VALUE || size == 0 || size > (SIZE_MAX >> 2) ||
      (protect != PAGE_READWRITE && protect != PAGE_READONLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateNamed<SectionObject>(name, [size]() -> std::shared_ptr<SectionObject> {
    auto section = std::make_shared<SectionObject>();
    section->bytes = std::calloc(1, static_cast<size_t>(size));
    if (!section->bytes) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    section->size = static_cast<size_t>(size);
    return section;
  });
}

PLATAPI HANDLE WINAPI OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard lock(g_namesMutex);
  auto it = Names().find(std::u16string(name));
  auto section =
      it == Names().end() ? nullptr : std::dynamic_pointer_cast<SectionObject>(it->second.lock());
  if (!section) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return plat::NewHandle(section);
}

PLATAPI LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD, DWORD offsetHigh, DWORD offsetLow,
                                    SIZE_T bytes) {
  auto section = plat::LookupHandleAs<SectionObject>(mapping);
  if (!section) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  if (offset > section->size || bytes > section->size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  void* view = static_cast<char*>(section->bytes) + offset;
  std::lock_guard lock(g_viewsMutex);
  Views().emplace(view, section);
  return view;
}

PLATAPI BOOL WINAPI UnmapViewOfFile(LPCVOID address) {
  std::shared_ptr<SectionObject> last;  // freed outside the lock
  std::lock_guard lock(g_viewsMutex);
  auto it = Views().find(address);
  if (it == Views().end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  last = std::move(it->second);
  Views().erase(it);
  return TRUE;
}
