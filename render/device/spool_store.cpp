// Spool stores and held-part records.
#include "render/device/spool_store.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/win_base.h"

namespace {

// Stores by token, so that part records (copied out as bytes) name a store
// without holding its address.
std::mutex g_storeMutex;
// The table does not own the stores: Spl_CreateStore enters one as its last step and Spl_FreeStore
// takes it out. The mutex covers the table alone, so a pointer looked up here is good only until
// that store is freed.
std::unordered_map<DWORD, Spl_Store*> g_stores;
DWORD g_nextStoreId = 1;

// Token 0 stands for "no store", and the counter may wrap, so the loop passes over 0 and over
// tokens still in use: after 0xFFFFFFFF it skips 0 and tries 1.
DWORD RegisterStore(Spl_Store* store) {
  std::lock_guard lock(g_storeMutex);
  DWORD id;
  do {
    id = g_nextStoreId++;
  } while (id == 0 || g_stores.count(id) != 0);
  g_stores[id] = store;
  return id;
}

void UnregisterStore(DWORD id) {
  std::lock_guard lock(g_storeMutex);
  g_stores.erase(id);
}

// 0xFFFFFFFF is both the failure value and a possible position, so only the last error, cleared
// beforehand, tells them apart. With a high part of 0 the low part counts as unsigned, which keeps
// positions above 0x7FFFFFFF from turning negative.
BOOL SeekTo(HANDLE file, DWORD position) {
  LONG high = 0;
  SetLastError(NO_ERROR);
  DWORD low = SetFilePointer(file, static_cast<LONG>(position), &high, FILE_BEGIN);
  return !(low == 0xFFFFFFFFu && GetLastError() != NO_ERROR);
}

// Leaves the store with no table and zero counts, a state from which Spl_GrowStore can build it up
// again on the next write.
void FreeChunks(Spl_Store* store) {
  if (store->ppChunks != nullptr) {
    for (WORD i = 0; i < store->wChunkCount; ++i) GlobalFree(store->ppChunks[i]);
    GlobalFree(store->ppChunks);
  }
  store->ppChunks = nullptr;
  store->wChunkCount = 0;
  store->dwCapacity = 0;
}

// A list of part records keeps its capacity in front of the records, so that
// appending one record does not copy the whole list every time.
struct alignas(16) PartListHead {
  DWORD capacity;
};

// Works only on the pointer AllocPartList gave out, not on a later record of the list or a single
// Spl_Part.
PartListHead* HeadOf(Spl_Part* list) {
  return reinterpret_cast<PartListHead*>(list) - 1;
}

Spl_Part* AllocPartList(DWORD capacity) {
  size_t bytes = sizeof(PartListHead) + static_cast<size_t>(capacity) * sizeof(Spl_Part);
  auto* head = static_cast<PartListHead*>(GlobalAlloc(GPTR, bytes));
  if (head == nullptr) return nullptr;
  head->capacity = capacity;
  return reinterpret_cast<Spl_Part*>(head + 1);
}

// Fills *out from part, appending its bytes to target first when given.
BOOL BuildPart(Spl_Part* out, const Spl_Part* part, Spl_Store* target, DWORD number) {
  std::memcpy(out, part, sizeof(Spl_Part));
  out->dwNumber = number;
  if (target == nullptr) return TRUE;
  // The end must be read before the copy, which moves it; the new record then points at the place
  // where its bytes landed. Without a target the record goes on naming the source store.
  DWORD position = target->dwSize;
  if (!Spl_CopyRange(Spl_PartStore(part), part->dwPosition, target, position, part->dwLength))
    return FALSE;
  out->dwStore = Spl_StoreId(target);
  out->dwPosition = position;
  return TRUE;
}

}  // namespace

BOOL Spl_MakeTempName(DWORD id, LPWSTR name, DWORD capacity) {
  if (name == nullptr || capacity == 0) return FALSE;
  name[0] = 0;
  WCHAR folder[MAX_PATH + 1] = {};
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // The file name takes 12 characters and a terminator, 13 in all, so 14 leaves one spare. Testing
  // capacity < 14 first keeps capacity - 14 from wrapping.
  if (length == 0 || length > MAX_PATH || capacity < 14 || length > capacity - 14) return FALSE;
  WCHAR file[16] = {};
  // Only the low 24 bits of id reach the name, so 0x1000001 and 1 give the same one.
  Plat_FormatW(file, 16, u"kp%06x.tmp", static_cast<unsigned>(id & 0xFFFFFFu));
  lstrcpynW(name, folder, static_cast<int>(capacity));
  lstrcatW(name, file);
  return TRUE;
}

Spl_Store* Spl_CreateStore(DWORD id, DWORD kind) {
  auto* store = static_cast<Spl_Store*>(GlobalAlloc(GPTR, sizeof(Spl_Store)));
  if (store == nullptr) return nullptr;
  store->hFile = INVALID_HANDLE_VALUE;
  if (kind == SPL_KIND_FILE) {
    store->wKind = SPL_KIND_FILE;
    // Each try moves on to the next id, but only while the name is taken. Another error, such as a
    // folder that cannot be written, would not be cured by a new name and ends the loop.
    for (DWORD attempt = 0; attempt < SPL_NAME_TRIES; ++attempt) {
      if (!Spl_MakeTempName(id + attempt, store->szFileName, SPL_NAME_CHARS - 1)) break;
      // Created new, never opened over a file (or link) already there; the
      // flag removes the file even when the process ends without closing it.
      HANDLE file =
          CreateFileW(store->szFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        store->hFile = file;
        break;
      }
      DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (store->hFile == INVALID_HANDLE_VALUE) {
      GlobalFree(store);
      return nullptr;
    }
  } else {
    store->wKind = SPL_KIND_MEMORY;
    store->ppChunks = static_cast<BYTE**>(GlobalAlloc(GPTR, sizeof(BYTE*)));
    BYTE* chunk = store->ppChunks != nullptr ? static_cast<BYTE*>(GlobalAlloc(GPTR, SPL_CHUNK_SIZE))
                                             : nullptr;
    if (chunk == nullptr) {
      GlobalFree(store->ppChunks);
      GlobalFree(store);
      return nullptr;
    }
    store->ppChunks[0] = chunk;
    store->wChunkCount = 1;
    store->dwCapacity = SPL_CHUNK_SIZE;
  }
  // Registered last, so a store that failed half-way never gets a token.
  store->dwId = RegisterStore(store);
  return store;
}

// With keep 1 the store is emptied but holds on to its open file or its chunks for reuse; any
// other value gives them up. Either way the store record and its token live on until
// Spl_FreeStore.
void Spl_CloseStore(Spl_Store* store, DWORD keep) {
  if (store == nullptr) return;
  store->dwSize = 0;
  if (store->wKind == SPL_KIND_FILE) {
    // A file store closed earlier stops here, so Spl_FreeStore may follow Spl_CloseStore without
    // closing the handle twice.
    if (store->hFile == INVALID_HANDLE_VALUE || store->hFile == nullptr) return;
    if (keep == 1) {
      // SetEndOfFile cuts at the current file pointer, hence the seek to 0 first.
      if (SeekTo(store->hFile, 0)) SetEndOfFile(store->hFile);
    } else {
      CloseHandle(store->hFile);
      store->hFile = INVALID_HANDLE_VALUE;
      DeleteFileW(store->szFileName);  // already gone through the close flag, normally
    }
  } else if (keep != 1) {
    FreeChunks(store);
  }
}

void Spl_FreeStore(Spl_Store* store) {
  if (store == nullptr) return;
  Spl_CloseStore(store, 0);
  UnregisterStore(store->dwId);
  GlobalFree(store);
}

// Rounds size up to whole chunks, so SPL_CHUNK_SIZE + 1 bytes need two. Chunks already there stay
// where they are; only the table of pointers is replaced, and a failure leaves the store as it
// was.
BOOL Spl_GrowStore(Spl_Store* store, DWORD size) {
  if (store == nullptr || store->wKind != SPL_KIND_MEMORY) return FALSE;
  uint64_t needed = (static_cast<uint64_t>(size) + SPL_CHUNK_SIZE - 1) / SPL_CHUNK_SIZE;
  if (needed <= store->wChunkCount) return TRUE;
  // wChunkCount is a WORD, which caps a memory store at 0xFFFF chunks.
  if (needed > 0xFFFFu) return FALSE;
  WORD count = static_cast<WORD>(needed);
  auto** table = static_cast<BYTE**>(GlobalAlloc(GPTR, count * sizeof(BYTE*)));
  if (table == nullptr) return FALSE;
  for (WORD i = store->wChunkCount; i < count; ++i) {
    table[i] = static_cast<BYTE*>(GlobalAlloc(GPTR, SPL_CHUNK_SIZE));
    if (table[i] == nullptr) {
      // Frees only the chunks made in this call; the older ones still belong to the store's
      // present table.
      for (WORD j = store->wChunkCount; j < i; ++j) GlobalFree(table[j]);
      GlobalFree(table);
      return FALSE;
    }
  }
  if (store->wChunkCount != 0)
    std::memcpy(table, store->ppChunks, store->wChunkCount * sizeof(BYTE*));
  GlobalFree(store->ppChunks);
  store->ppChunks = table;
  store->wChunkCount = count;
  store->dwCapacity = static_cast<DWORD>(count * static_cast<uint64_t>(SPL_CHUNK_SIZE) > 0xFFFFFFFFu
                                             ? 0xFFFFFFFFu
                                             : count * static_cast<uint64_t>(SPL_CHUNK_SIZE));
  return TRUE;
}

BOOL Spl_WriteAt(Spl_Store* store, DWORD position, LPCVOID bytes, DWORD count) {
  if (store == nullptr || bytes == nullptr || count == 0) return FALSE;
  // Summed in 64 bits so that a range past 4 GB is refused instead of wrapping: 0xFFFFFFF0 + 0x20
  // gives 0x100000010.
  uint64_t end = static_cast<uint64_t>(position) + count;
  if (end > 0xFFFFFFFFu) return FALSE;
  const BYTE* from = static_cast<const BYTE*>(bytes);
  if (store->wKind == SPL_KIND_FILE) {
    if (!SeekTo(store->hFile, position)) return FALSE;
    DWORD done = 0;
    while (done < count) {
      DWORD written = 0;
      // A write may take fewer bytes than asked, so the loop goes on from there; one that takes
      // none counts as failure, or the loop would not end.
      if (!WriteFile(store->hFile, from + done, count - done, &written, nullptr) || written == 0)
        return FALSE;
      done += written;
    }
  } else {
    if (end > store->dwCapacity && !Spl_GrowStore(store, static_cast<DWORD>(end))) return FALSE;
    DWORD done = 0;
    while (done < count) {
      DWORD at = position + done;
      DWORD offset = at % SPL_CHUNK_SIZE;
      // A piece stops at its chunk's end: 30 bytes starting 10 before a boundary go out as 10,
      // then 20 at offset 0 of the next chunk.
      DWORD take = SPL_CHUNK_SIZE - offset;
      if (take > count - done) take = count - done;
      std::memcpy(store->ppChunks[at / SPL_CHUNK_SIZE] + offset, from + done, take);
      done += take;
    }
  }
  // The size follows the furthest write, so overwriting earlier bytes does not shrink it. A failed
  // write returns before this and leaves it unchanged.
  if (end > store->dwSize) store->dwSize = static_cast<DWORD>(end);
  return TRUE;
}

BOOL Spl_Append(Spl_Store* store, LPCVOID bytes, DWORD count) {
  if (store == nullptr) return FALSE;
  return Spl_WriteAt(store, store->dwSize, bytes, count);
}

// A range reaching past the end still answers TRUE with fewer bytes: 30 bytes from position 90 of
// a 100-byte memory store give 10. Callers must look at bytesRead. Starting at or beyond the end
// fails.
BOOL Spl_Read(Spl_Store* store, DWORD position, LPVOID buffer, DWORD count, LPDWORD bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (store == nullptr || buffer == nullptr || count == 0 || position >= store->dwSize)
    return FALSE;
  BYTE* to = static_cast<BYTE*>(buffer);
  DWORD done = 0;
  if (store->wKind == SPL_KIND_FILE) {
    if (!SeekTo(store->hFile, position)) return FALSE;
    while (done < count) {
      DWORD got = 0;
      if (!ReadFile(store->hFile, to + done, count - done, &got, nullptr)) return FALSE;
      if (got == 0) break;
      done += got;
    }
  } else {
    DWORD available = store->dwSize - position;
    DWORD want = count < available ? count : available;
    while (done < want) {
      DWORD at = position + done;
      DWORD offset = at % SPL_CHUNK_SIZE;
      DWORD take = SPL_CHUNK_SIZE - offset;
      if (take > want - done) take = want - done;
      std::memcpy(to + done, store->ppChunks[at / SPL_CHUNK_SIZE] + offset, take);
      done += take;
    }
  }
  if (bytesRead != nullptr) *bytesRead = done;
  return TRUE;
}

// Copies through a buffer of one chunk. Every read and write seeks by itself, so both ranges may
// lie in the same store as long as they do not overlap.
BOOL Spl_CopyRange(Spl_Store* source, DWORD sourcePosition, Spl_Store* target, DWORD targetPosition,
                   DWORD count) {
  if (source == nullptr || target == nullptr || sourcePosition >= source->dwSize) return FALSE;
  auto* buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, SPL_CHUNK_SIZE));
  if (buffer == nullptr) return FALSE;
  BOOL ok = TRUE;
  DWORD done = 0;
  while (done < count) {
    DWORD want = count - done < SPL_CHUNK_SIZE ? count - done : SPL_CHUNK_SIZE;
    DWORD got = 0;
    // A read that yields nothing is passed on as a write of 0 bytes, which
    // fails: a range reaching past the source's end does not copy.
    if (!Spl_Read(source, sourcePosition + done, buffer, want, &got) ||
        !Spl_WriteAt(target, targetPosition + done, buffer, got)) {
      ok = FALSE;
      break;
    }
    // Advances by what was read, not by what was asked, so a short read is made up in the next
    // pass.
    done += got;
  }
  GlobalFree(buffer);
  return ok;
}

DWORD Spl_StoreId(const Spl_Store* store) {
  return store != nullptr ? store->dwId : 0;
}

Spl_Store* Spl_StoreById(DWORD id) {
  if (id == 0) return nullptr;
  std::lock_guard lock(g_storeMutex);
  auto found = g_stores.find(id);
  return found != g_stores.end() ? found->second : nullptr;
}

Spl_Store* Spl_PartStore(const Spl_Part* part) {
  return part != nullptr ? Spl_StoreById(part->dwStore) : nullptr;
}

// The range is stored unchecked; one that does not fit the store shows up only when its bytes are
// copied. A given info must hold SPL_PART_INFO_SIZE bytes.
void Spl_InitPart(Spl_Part* part, DWORD kind, Spl_Store* store, DWORD position, DWORD length,
                  LPCVOID info) {
  part->dwKind = kind;
  part->dwNumber = 0;
  part->dwStore = Spl_StoreId(store);
  part->dwPosition = position;
  part->dwLength = length;
  if (info != nullptr)
    std::memcpy(part->Info, info, SPL_PART_INFO_SIZE);
  else
    std::memset(part->Info, 0, SPL_PART_INFO_SIZE);
}

// Takes the size as it is now; bytes appended later are not part of the record.
void Spl_InitPartWhole(Spl_Part* part, DWORD kind, Spl_Store* store, LPCVOID info) {
  Spl_InitPart(part, kind, store, 0, store != nullptr ? store->dwSize : 0, info);
}

// Starts a list of one record with room for one. The caller releases it with Spl_FreePartList.
Spl_Part* Spl_NewPart(const Spl_Part* part, Spl_Store* target, DWORD number) {
  if (part == nullptr) return nullptr;
  Spl_Part* list = AllocPartList(1);
  if (list == nullptr) return nullptr;
  if (!BuildPart(list, part, target, number)) {
    Spl_FreePartList(list);
    return nullptr;
  }
  return list;
}

// On success the caller must go on with the returned pointer, as the old list may have been freed.
// On null the old list is untouched and still the caller's.
Spl_Part* Spl_AppendPart(Spl_Part* list, DWORD count, const Spl_Part* part, Spl_Store* target,
                         DWORD number) {
  if (part == nullptr) return nullptr;
  if (list == nullptr) return count == 0 ? Spl_NewPart(part, target, number) : nullptr;
  // The upper limit keeps count * 2 below from overflowing a DWORD.
  if (count == 0 || count >= 0x7FFFFFFFu) return nullptr;
  Spl_Part built;
  // Built aside before the list changes, so a failed copy leaves no half-made record, and part may
  // itself point into the list.
  if (!BuildPart(&built, part, target, number)) return nullptr;
  PartListHead* head = HeadOf(list);
  if (count < head->capacity) {
    list[count] = built;
    return list;
  }
  // Doubling makes room for 1, 2, 4, 8 records: the third record moves the list, the fourth goes
  // in place.
  DWORD capacity = count * 2;
  Spl_Part* grown = AllocPartList(capacity);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, list, static_cast<size_t>(count) * sizeof(Spl_Part));
  grown[count] = built;
  Spl_FreePartList(list);
  return grown;
}

void Spl_FreePartList(Spl_Part* list) {
  if (list != nullptr) GlobalFree(HeadOf(list));
}
