// The model-file reader: whole-file image, section chain, fixed-size records,
// strings and the small number parsers the section parsers share.
#include "common/kpd_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_memory.h"

namespace {

char FoldA(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Loads the rest of the file into the image; false on a read failure.
bool LoadImage(HANDLE handle, BYTE* image, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    DWORD got = 0;
    if (!ReadFile(handle, image + done, size - done, &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  return true;
}

// Fixed-size reads: success when at least one byte arrived.
int ReadFixed(Kpd_File* file, DWORD offset, void* destination, DWORD length) {
  DWORD got = Kpd_ReadAt(file, destination, length, offset);
  return (got != 0 && got != KPD_READ_ERROR) ? 1 : 0;
}

// Reads one unit of width bytes into unit (left as it was when nothing
// arrives); false on a read error.
bool ReadUnit(Kpd_File* file, DWORD offset, void* unit, DWORD width) {
  return Kpd_ReadAt(file, unit, width, offset) != KPD_READ_ERROR;
}

// Counts one read of the loaded image.
void CountRead(Kpd_File* file) {
  if (file->ReadCount != 0xFFFFFFFFu) ++file->ReadCount;
}

// The bytes of the loaded image from offset to its end (none past it).
size_t ImageRest(const Kpd_File* file, DWORD offset) {
  return offset < file->ImageSize ? file->ImageSize - offset : 0;
}

// Kpd_ReadStringA on a loaded image: one scan instead of a read per byte.
// The end of the image ends the text as a NUL would.
int ImageStringA(Kpd_File* file, DWORD offset, CHAR* destination) {
  CountRead(file);
  const size_t rest = ImageRest(file, offset);
  const size_t span = rest < KPD_STRINGA_SIZE ? rest : KPD_STRINGA_SIZE;
  const BYTE* text = file->pImage + offset;
  const void* nul = span ? std::memchr(text, 0, span) : nullptr;
  size_t length = span;
  if (nul)
    length = static_cast<size_t>(static_cast<const BYTE*>(nul) - text);
  else if (span == KPD_STRINGA_SIZE)
    return 0;
  if (length) std::memcpy(destination, text, length);
  destination[length] = 0;
  return 1;
}

// The UTF-16 readers on a loaded image: the text's length first (a unit cut
// by the end of the image keeps its one byte, as a clipped read does), then
// one copy, so that an empty text leaves the destination untouched.
template <size_t Limit>
int ImageWide(Kpd_File* file, DWORD offset, WCHAR* destination) {
  CountRead(file);
  const size_t rest = ImageRest(file, offset);
  const BYTE* text = file->pImage + offset;
  auto unitAt = [&](size_t i) -> WCHAR {
    const size_t at = i * sizeof(WCHAR);
    if (at >= rest) return 0;
    const unsigned high = at + 1 < rest ? text[at + 1] : 0;
    return static_cast<WCHAR>(text[at] | (high << 8));
  };
  size_t units = 0;
  while (units < Limit && unitAt(units) != 0) ++units;
  if (units == 0) return 0;
  for (size_t i = 0; i < units; ++i) destination[i] = unitAt(i);
  destination[units] = 0;
  return 1;
}

template <size_t WorkUnits, size_t Limit>
int ReadWide(Kpd_File* file, DWORD offset, WCHAR* destination) {
  static_assert(Limit < WorkUnits);
  if (file && file->pImage) return ImageWide<Limit>(file, offset, destination);
  WCHAR work[WorkUnits] = {};
  size_t units = 0;
  while (units < Limit) {
    WCHAR unit = 0;
    uint64_t at = static_cast<uint64_t>(offset) + units * sizeof(WCHAR);
    if (at <= 0xFFFFFFFFu) ReadUnit(file, static_cast<DWORD>(at), &unit, sizeof(unit));
    if (unit == 0) break;
    work[units++] = unit;
  }
  if (units == 0) return 0;
  std::memcpy(destination, work, (units + 1) * sizeof(WCHAR));
  return 1;
}

}  // namespace

// Each name of the chain (ASCII case folded) with what the walk answers for
// its first header, sorted by name: one block of the platform's memory, so
// that any library may free it.
struct Kpd_SectionIndex {
  struct Entry {
    CHAR Name[KPD_SECTION_NAME_SIZE];
    DWORD Offset;
  };
  DWORD Count;
  Entry Entries[1];
};

namespace {

// Walks the section chain from the first header and calls found(name,
// answer) for each header with a terminated name, in chain order, until
// found returns true or the chain ends: the walk every lookup makes, on a
// damaged chain too.
template <typename Found>
DWORD WalkSections(Kpd_File* file, Found found) {
  DWORD fileHeader[2] = {0, 0};
  if (Kpd_ReadAt(file, fileHeader, sizeof(fileHeader), 0) != sizeof(fileHeader)) fileHeader[1] = 0;
  const DWORD chainEnd = fileHeader[1];

  // Headers do not overlap, so a sound chain holds at most this many; a
  // chain that names a header again (or wanders) ends here instead of
  // looping for ever.
  uint64_t span = chainEnd;
  if (file->ImageSize && file->ImageSize < span) span = file->ImageSize;
  uint64_t budget = span / KPD_SECTION_HEADER_SIZE + 1;

  DWORD offset = KPD_FILE_HEADER_SIZE;
  for (; budget; --budget) {
    Kpd_SectionHeader header;
    if (Kpd_ReadAt(file, &header, sizeof(header), offset) != sizeof(header)) return 0;
    // A name field without its NUL is no name this reader can compare.
    const void* end = std::memchr(header.Name, 0, sizeof(header.Name));
    if (end) {
      const size_t length = static_cast<size_t>(static_cast<const char*>(end) - header.Name);
      const DWORD answer = offset < chainEnd ? offset : 0;
      if (found(header.Name, length, answer)) return answer;
    }
    if (header.NextHeader >= chainEnd) return 0;
    offset = header.NextHeader;
  }
  return 0;
}

// Walks the chain once and indexes it; null when memory runs out.
Kpd_SectionIndex* BuildSectionIndex(Kpd_File* file) {
  std::vector<Kpd_SectionIndex::Entry> entries;
  WalkSections(file, [&entries](const char* header, size_t length, DWORD answer) {
    Kpd_SectionIndex::Entry entry = {};
    for (size_t n = 0; n < length; ++n) entry.Name[n] = FoldA(header[n]);
    entry.Offset = answer;
    entries.push_back(entry);
    return false;
  });
  auto before = [](const Kpd_SectionIndex::Entry& a, const Kpd_SectionIndex::Entry& b) {
    return std::strcmp(a.Name, b.Name) < 0;
  };
  // A name keeps its first header: the sort keeps the chain order of equal
  // names, and the first of each run stays.
  std::stable_sort(entries.begin(), entries.end(), before);
  entries.erase(
      std::unique(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return !std::strcmp(a.Name, b.Name); }),
      entries.end());
  const size_t bytes = offsetof(Kpd_SectionIndex, Entries) +
                       (entries.empty() ? 1 : entries.size()) * sizeof(Kpd_SectionIndex::Entry);
  auto* index = static_cast<Kpd_SectionIndex*>(GlobalAlloc(GPTR, bytes));
  if (!index) return nullptr;
  index->Count = static_cast<DWORD>(entries.size());
  if (!entries.empty())
    std::memcpy(index->Entries, entries.data(), entries.size() * sizeof(entries[0]));
  return index;
}

// Keeps the caller's last error over the bookkeeping of the shared records:
// closing a file must not change what a failed read reported.
class KeepLastError {
 public:
  KeepLastError() : error_(GetLastError()) {}
  ~KeepLastError() { SetLastError(error_); }
  KeepLastError(const KeepLastError&) = delete;
  KeepLastError& operator=(const KeepLastError&) = delete;

 private:
  DWORD error_;
};

// The shared record's index, made under the lock by the first lookup.
Kpd_SectionIndex* SharedSectionIndex(Kpd_File* file) {
  std::atomic_ref<Kpd_SectionIndex*> published(file->Shared->Sections);
  if (Kpd_SectionIndex* index = published.load(std::memory_order_acquire)) return index;
  Kpd_ShareLock lock;
  Kpd_SectionIndex* index = published.load(std::memory_order_acquire);
  if (!index && lock.Held()) {
    index = BuildSectionIndex(file);
    published.store(index, std::memory_order_release);
  }
  return index;
}

// Whether the entry-offset table of every section the chain can find lies
// inside the file: a table that starts at or past the end, or runs across
// it, is damage the parsers would otherwise read as zeros (an option list
// left empty, a value fallen back to its default) and print with.
bool SectionTablesInside(Kpd_File* file) {
  bool inside = true;
  WalkSections(file, [file, &inside](const char*, size_t, DWORD answer) {
    if (answer == 0) return false;
    Kpd_Descriptor descriptor = {};
    Kpd_ReadAt(file, &descriptor, sizeof descriptor, answer + KPD_SECTION_HEADER_SIZE);
    if (descriptor.Count <= 0) return false;
    const uint64_t end =
        uint64_t{descriptor.EntryTable} + uint64_t{static_cast<uint32_t>(descriptor.Count)} * 4;
    inside = end <= file->ImageSize;
    return !inside;
  });
  return inside;
}

// The records the process keeps after their last user. The libraries that
// read a model file come and go during a job (the set-up's libraries unload
// before the job prints), so a record freed with its last user would be
// read again by the next; instead the process keeps the record of each
// path it opened while the file there stays the same, and lets it go when
// another file is found at that path or a newer path needs its place. The
// table lives in a section of its own named after the process; its first
// handle is never closed, so that it lasts as long as the process does and
// belongs to no library.
constexpr size_t kKeptRecords = 8;
// A file written this shortly before it was loaded (100 ns units) may be
// written again within the same tick of the file system's clock, keeping its
// identity, size and write time: its record is not kept past its users.
constexpr uint64_t kSettledAge = 2ull * 10'000'000;

struct KeptRecord {
  BYTE Path[sizeof(Kpd_File::PathW)];
  BOOL WidePath;
  WCHAR Name[96];
  HANDLE Section;
  DWORD LastUse;
};
struct KeptTable {
  HANDLE Self;
  DWORD Clock;
  KeptRecord Records[kKeptRecords];
};

uint64_t FileTimeValue(const FILETIME& time) {
  return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The table of kept records, made by the first caller; with the handle the
// caller closes after use (null for the first, whose handle the table keeps).
// Under Kpd_ShareLock.
KeptTable* MapKeptTable(HANDLE* handle) {
  WCHAR name[48];
  Plat_FormatW(name, 48, u"Local\\QuartenModelKept.%x", GetCurrentProcessId());
  HANDLE section =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(KeptTable), name);
  if (!section) return nullptr;
  auto* table = static_cast<KeptTable*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!table) {
    CloseHandle(section);
    return nullptr;
  }
  if (!table->Self) {
    table->Self = section;
    section = nullptr;
  }
  *handle = section;
  return table;
}

void UnmapKeptTable(KeptTable* table, HANDLE handle) {
  UnmapViewOfFile(table);
  if (handle) CloseHandle(handle);
}

// Frees the image and index of a record nobody uses or keeps.
void FreeUnusedRecord(Kpd_SharedImage* shared) {
  if (shared->Users > 0 || shared->Kept > 0) return;
  if (shared->Image) GlobalFree(shared->Image);
  if (shared->Sections) GlobalFree(shared->Sections);
  shared->Image = nullptr;
  shared->Sections = nullptr;
  shared->ImageSize = 0;
}

// Lets a kept record go: freed here when nobody uses it, else by its last
// user. Under Kpd_ShareLock.
void ReleaseKept(KeptRecord* kept) {
  if (auto* shared = static_cast<Kpd_SharedImage*>(
          MapViewOfFile(kept->Section, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
    if (shared->Kept > 0) --shared->Kept;
    FreeUnusedRecord(shared);
    UnmapViewOfFile(shared);
  }
  CloseHandle(kept->Section);
  std::memset(kept, 0, sizeof *kept);
}

// Keeps the record of the open file for its path (when keep), in place of
// the record of another file found there before, which goes either way.
// Under Kpd_ShareLock.
void KeepRecord(Kpd_File* file, const WCHAR (&name)[96], bool keep) {
  HANDLE handle = nullptr;
  KeptTable* table = MapKeptTable(&handle);
  if (!table) return;
  const DWORD now = ++table->Clock;
  KeptRecord* slot = nullptr;
  for (KeptRecord& kept : table->Records) {
    if (!kept.Section || kept.WidePath != file->bWidePath ||
        std::memcmp(kept.Path, file->PathW, sizeof kept.Path) != 0)
      continue;
    if (std::memcmp(kept.Name, name, sizeof kept.Name) == 0) {
      kept.LastUse = now;
      UnmapKeptTable(table, handle);
      return;
    }
    slot = &kept;
    break;
  }
  if (!keep) {
    if (slot) ReleaseKept(slot);
    UnmapKeptTable(table, handle);
    return;
  }
  if (!slot) {
    for (KeptRecord& kept : table->Records) {
      if (!kept.Section) {
        slot = &kept;
        break;
      }
      if (!slot || kept.LastUse < slot->LastUse) slot = &kept;
    }
  }
  if (slot->Section) ReleaseKept(slot);
  // A handle of its own keeps the record's section while it is kept.
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(Kpd_SharedImage), name);
  if (section) {
    std::memcpy(slot->Path, file->PathW, sizeof slot->Path);
    slot->WidePath = file->bWidePath;
    std::memcpy(slot->Name, name, sizeof slot->Name);
    slot->Section = section;
    slot->LastUse = now;
    ++file->Shared->Kept;
  }
  UnmapKeptTable(table, handle);
}

// The name of the shared record of the open file: the process, then the
// file's volume, index, size and last write. False when the system cannot
// say what the file is.
bool SharedRecordName(HANDLE handle, DWORD size, WCHAR (&name)[96], FILETIME* written) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(handle, &info) || info.nFileSizeHigh != 0 ||
      info.nFileSizeLow != size)
    return false;
  *written = info.ftLastWriteTime;
  Plat_FormatW(name, 96, u"Local\\QuartenModel.%x.%08x.%08x%08x.%08x.%08x%08x",
               GetCurrentProcessId(), info.dwVolumeSerialNumber, info.nFileIndexHigh,
               info.nFileIndexLow, size, info.ftLastWriteTime.dwHighDateTime,
               info.ftLastWriteTime.dwLowDateTime);
  return true;
}

// Gives the file the shared image of its file, loading it when this is the
// first user. False (nothing changed, the file position at 0) when the
// image cannot be shared: the caller then loads its own.
bool AttachSharedImage(Kpd_File* file, HANDLE handle, DWORD size) {
  KeepLastError keep;
  WCHAR name[96];
  FILETIME written = {};
  if (size == 0 || !SharedRecordName(handle, size, name, &written)) return false;
  Kpd_ShareLock lock;
  if (!lock.Held()) return false;
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(Kpd_SharedImage), name);
  if (!section) return false;
  auto* shared =
      static_cast<Kpd_SharedImage*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) {
    CloseHandle(section);
    return false;
  }
  if (!shared->Image) {
    auto* image = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
    if (!image || !LoadImage(handle, image, size)) {
      if (image) GlobalFree(image);
      LONG zero = 0;
      SetFilePointer(handle, 0, &zero, FILE_BEGIN);
      UnmapViewOfFile(shared);
      CloseHandle(section);
      return false;
    }
    shared->Image = image;
    shared->ImageSize = size;
    LONG zero = 0;
    SetFilePointer(handle, 0, &zero, FILE_BEGIN);
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    shared->Settled = FileTimeValue(written) + kSettledAge <= FileTimeValue(now);
  }
  ++shared->Users;
  file->Shared = shared;
  file->SharedSection = section;
  file->pImage = shared->Image;
  file->ImageSize = shared->ImageSize;
  KeepRecord(file, name, shared->Settled != FALSE);
  return true;
}

// Drops the file's use of the shared record; the last user frees it unless
// the process keeps it.
void DetachSharedImage(Kpd_File* file) {
  KeepLastError keep;
  Kpd_SharedImage* shared = file->Shared;
  {
    Kpd_ShareLock lock;
    if (shared->Users > 0 && --shared->Users == 0) FreeUnusedRecord(shared);
    UnmapViewOfFile(shared);
    if (file->SharedSection) CloseHandle(file->SharedSection);
  }
  file->Shared = nullptr;
  file->SharedSection = nullptr;
  file->pImage = nullptr;
  file->Sections = nullptr;
}

}  // namespace

Kpd_ShareLock::Kpd_ShareLock() {
  const DWORD error = GetLastError();
  WCHAR name[48];
  Plat_FormatW(name, 48, u"Local\\QuartenModelLock.%x", GetCurrentProcessId());
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex && WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0)
    mutex_ = mutex;
  else if (mutex)
    CloseHandle(mutex);
  SetLastError(error);
}

Kpd_ShareLock::~Kpd_ShareLock() {
  if (!mutex_) return;
  const DWORD error = GetLastError();
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
  SetLastError(error);
}

Kpd_File* Kpd_AllocFile(void) {
  auto* file = static_cast<Kpd_File*>(GlobalAlloc(GPTR, sizeof(Kpd_File)));
  if (file) file->hFile = INVALID_HANDLE_VALUE;
  return file;
}

void Kpd_FreeFile(Kpd_File* file) {
  if (!file) return;
  if (file->Shared) {
    DetachSharedImage(file);
  } else {
    if (file->pImage) GlobalFree(file->pImage);
    if (file->Sections) GlobalFree(file->Sections);
  }
  GlobalFree(file);
}

namespace {

// Opens and loads a file of any layout.
Kpd_File* OpenAnyLayout(const void* path, BOOL wide) {
  if (!path) return nullptr;
  Kpd_File* file = Kpd_AllocFile();
  if (!file) return nullptr;
  HANDLE handle;
  if (wide) {
    lstrcpynW(file->PathW, static_cast<LPCWSTR>(path), KPD_PATH_MAX);
    file->bWidePath = TRUE;
    handle = CreateFileW(file->PathW, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    lstrcpynA(file->PathA, static_cast<LPCSTR>(path), KPD_PATH_MAX);
    file->bWidePath = FALSE;
    handle = CreateFileA(file->PathA, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    Kpd_FreeFile(file);
    return nullptr;
  }
  file->hFile = handle;

  DWORD high = 0;
  DWORD size = GetFileSize(handle, &high);
  // A file too large to address with 32-bit offsets is read from the file.
  if (size == INVALID_FILE_SIZE || high != 0) return file;
  // The libraries of the process share one image of the same file.
  if (AttachSharedImage(file, handle, size)) return file;
  file->ImageSize = size;
  auto* image = static_cast<BYTE*>(GlobalAlloc(GPTR, size));
  if (!image) return file;
  if (!LoadImage(handle, image, size)) {
    GlobalFree(image);
    return file;
  }
  file->pImage = image;
  LONG zero = 0;
  SetFilePointer(handle, 0, &zero, FILE_BEGIN);
  return file;
}

}  // namespace

Kpd_File* Kpd_OpenFile(const void* path, BOOL wide) {
  Kpd_File* file = OpenAnyLayout(path, wide);
  // A file read from disk on each read has no size to hold its tables to.
  if (!file || file->ImageSize == 0) return file;
  const bool inside = SectionTablesInside(file);
  // The reads of the check are the open's, not the caller's.
  file->ReadCount = 0;
  if (inside) return file;
  Kpd_CloseFile(file);
  SetLastError(ERROR_FILE_CORRUPT);
  return nullptr;
}

Kpd_File* Kpd_OpenFileW(LPCWSTR path) {
  return Kpd_OpenFile(path, TRUE);
}

Kpd_File* Kpd_OpenOwnLayoutFileW(LPCWSTR path) {
  return OpenAnyLayout(path, TRUE);
}

void Kpd_CloseFile(Kpd_File* file) {
  if (!file) return;
  if (file->hFile && file->hFile != INVALID_HANDLE_VALUE) CloseHandle(file->hFile);
  Kpd_FreeFile(file);
}

Kpd_File* Kpd_HoldImage(Kpd_File* file) {
  if (!file || !file->Shared || !file->SharedSection) return nullptr;
  KeepLastError keep;
  Kpd_File* hold = Kpd_AllocFile();
  if (!hold) return nullptr;
  Kpd_ShareLock lock;
  void* view =
      lock.Held() ? MapViewOfFile(file->SharedSection, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
  if (!view) {
    Kpd_FreeFile(hold);
    return nullptr;
  }
  hold->Shared = static_cast<Kpd_SharedImage*>(view);
  ++hold->Shared->Users;
  std::memcpy(hold->PathW, file->PathW, sizeof(hold->PathW));
  hold->bWidePath = file->bWidePath;
  hold->pImage = hold->Shared->Image;
  hold->ImageSize = hold->Shared->ImageSize;
  return hold;
}

DWORD Kpd_ReadAt(Kpd_File* file, void* destination, DWORD length, DWORD offset) {
  if (!file || !destination || length == 0) return 0;
  CountRead(file);
  if (file->pImage) {
    if (offset >= file->ImageSize) return 0;
    DWORD rest = file->ImageSize - offset;
    if (length > rest) length = rest;
    std::memcpy(destination, file->pImage + offset, length);
    return length;
  }
  if (!file->hFile || file->hFile == INVALID_HANDLE_VALUE) return 0;
  LONG high = 0;
  if (SetFilePointer(file->hFile, static_cast<LONG>(offset), &high, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR)
    return 0;
  DWORD total = 0;
  while (total < length) {
    DWORD got = 0;
    if (!ReadFile(file->hFile, static_cast<BYTE*>(destination) + total, length - total, &got,
                  nullptr))
      return KPD_READ_ERROR;
    if (got == 0) break;
    total += got;
  }
  return total;
}

int Kpd_ReadBytes(Kpd_File* file, DWORD offset, DWORD length, void* destination) {
  return Kpd_ReadAt(file, destination, length, offset) == KPD_READ_ERROR ? 0 : 1;
}

int Kpd_ReadDword(Kpd_File* file, DWORD offset, DWORD* destination) {
  return Kpd_ReadBytes(file, offset, sizeof(DWORD), destination);
}

bool Kpd_KeywordEquals(LPCSTR a, LPCSTR b) {
  if (!a || !b) return false;
  for (;; ++a, ++b) {
    if (FoldA(*a) != FoldA(*b)) return false;
    if (*a == 0) return true;
  }
}

void Kpd_CopyField(CHAR* destination, const CHAR* field, size_t fieldSize) {
  size_t n = 0;
  while (n < fieldSize && field[n]) {
    destination[n] = field[n];
    ++n;
  }
  destination[n] = 0;
}

DWORD Kpd_FindSection(Kpd_File* file, LPCSTR name) {
  if (!file || !name) return 0;
  // A file read from disk on each read is walked each time.
  if (!file->pImage) {
    return WalkSections(file, [name](const char* header, size_t, DWORD) {
      return Kpd_KeywordEquals(header, name);
    });
  }
  // The loaded image does not change: its chain is walked once (for all
  // the users of a shared image), and each name keeps the answer of its
  // first header.
  if (!file->Sections)
    file->Sections = file->Shared ? SharedSectionIndex(file) : BuildSectionIndex(file);
  if (!file->Sections) {
    return WalkSections(file, [name](const char* header, size_t, DWORD) {
      return Kpd_KeywordEquals(header, name);
    });
  }
  // Indexed names fit their header's name field with its NUL, so a longer
  // name is in no header.
  Kpd_SectionIndex::Entry wanted = {};
  for (size_t length = 0; name[length]; ++length) {
    if (length + 1 >= sizeof(wanted.Name)) return 0;
    wanted.Name[length] = FoldA(name[length]);
  }
  const Kpd_SectionIndex::Entry* first = file->Sections->Entries;
  const Kpd_SectionIndex::Entry* last = first + file->Sections->Count;
  const Kpd_SectionIndex::Entry* found = std::lower_bound(
      first, last, wanted,
      [](const auto& a, const auto& b) { return std::strcmp(a.Name, b.Name) < 0; });
  return found != last && !std::strcmp(found->Name, wanted.Name) ? found->Offset : 0;
}

int Kpd_ReadSectionHeader(Kpd_File* file, DWORD offset, Kpd_SectionHeader* destination) {
  if (offset == 0) return 0;
  return ReadFixed(file, offset, destination, sizeof(Kpd_SectionHeader));
}

int Kpd_ReadDescriptor(Kpd_File* file, DWORD offset, Kpd_Descriptor* destination) {
  return ReadFixed(file, offset, destination, sizeof(Kpd_Descriptor));
}

int Kpd_ReadFixed(Kpd_File* file, DWORD offset, void* destination, DWORD size) {
  return ReadFixed(file, offset, destination, size);
}

int Kpd_ReadTripleRecord(Kpd_File* file, DWORD offset, DWORD values[3]) {
  if (!values) return 0;
  BYTE block[12];
  DWORD minimum = 0, maximum = 0, fallback = 0;
  const uint64_t base = offset;
  const uint64_t parts[6] = {base, base + 12, base + 24, base + 36, base + 40, base + 44};
  void* targets[6] = {block, block, block, &minimum, &maximum, &fallback};
  const DWORD widths[6] = {12, 12, 12, 4, 4, 4};
  for (int i = 0; i < 6; ++i) {
    if (parts[i] > 0xFFFFFFFFu) return 0;
    DWORD got = Kpd_ReadAt(file, targets[i], widths[i], static_cast<DWORD>(parts[i]));
    if (got == 0 || got == KPD_READ_ERROR) return 0;
  }
  values[0] = maximum;
  values[1] = minimum;
  values[2] = fallback;
  return 1;
}

int Kpd_ReadStringA(Kpd_File* file, DWORD offset, CHAR destination[KPD_STRINGA_SIZE]) {
  if (!destination) return 0;
  if (file && file->pImage) return ImageStringA(file, offset, destination);
  CHAR work[KPD_STRINGA_SIZE] = {};
  for (size_t i = 0; i < KPD_STRINGA_SIZE; ++i) {
    uint64_t at = static_cast<uint64_t>(offset) + i;
    if (at <= 0xFFFFFFFFu && !ReadUnit(file, static_cast<DWORD>(at), &work[i], 1)) return 0;
    if (work[i] == 0) {
      std::memcpy(destination, work, i + 1);
      return 1;
    }
  }
  return 0;
}

int Kpd_ReadStringW(Kpd_File* file, DWORD offset, WCHAR destination[KPD_STRINGW_CHARS]) {
  if (!destination) return 0;
  return ReadWide<KPD_STRINGW_CHARS, KPD_STRINGW_CHARS - 1>(file, offset, destination);
}

int Kpd_ReadLongStringW(Kpd_File* file, DWORD offset, WCHAR destination[KPD_LONG_STRINGW_CHARS]) {
  if (!destination) return 0;
  return ReadWide<500, KPD_LONG_STRINGW_CHARS - 1>(file, offset, destination);
}

int Kpd_GetDefaultEntryKey(Kpd_File* file, LPCSTR sectionName, CHAR* destination, DWORD size) {
  if (!destination || size == 0) return 0;
  std::memset(destination, 0, size);
  Kpd_SectionHeader header;
  DWORD at = Kpd_FindSection(file, sectionName);
  if (!Kpd_ReadSectionHeader(file, at, &header)) return 0;
  Kpd_Descriptor descriptor = {};
  if (!Kpd_ReadDescriptor(file, at + KPD_SECTION_HEADER_SIZE, &descriptor)) return 0;
  Kpd_OptionEntry entry = {};
  if (!Kpd_ReadRecord(file, descriptor.DefaultEntry, &entry)) return 0;
  CHAR keyword[KPD_STRINGA_SIZE];
  if (!Kpd_ReadStringA(file, entry.Keyword, keyword)) return 0;
  size_t length = std::strlen(keyword);
  if (length > 127 || length + 1 >= size) return 0;
  std::memcpy(destination, keyword, length + 1);
  return 1;
}

int32_t Kpd_ParseInt(LPCSTR text) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint32_t value = 0;  // wraps, as the format has no overflow check
  for (; *text >= '0' && *text <= '9'; ++text)
    value = value * 10u + static_cast<uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t Kpd_ParseFirstInt(LPCSTR text) {
  if (!text) return 0;
  while (*text && !(*text >= '0' && *text <= '9')) ++text;
  return *text ? Kpd_ParseInt(text) : 0;
}

void Kpd_ParseIntPair(LPCSTR text, WORD* first, WORD* second) {
  if (!text) return;
  WORD* targets[2] = {first, second};
  for (WORD* target : targets) {
    while (*text && !(*text >= '0' && *text <= '9')) ++text;
    if (!*text) return;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
      value = value * 10u + static_cast<uint32_t>(*text - '0');
    if (target) *target = static_cast<WORD>(value);
  }
}

int Kpd_ParseTypeKeyword(LPCSTR text) {
  if (!text) return 0;
  static const char kType[] = "TYPE";
  for (int i = 0; i < 4; ++i)
    if (FoldA(text[i]) != kType[i]) return 0;
  const char* digits = text + 4;
  if (*digits < '1' || *digits > '9') return 0;  // "TYPE%d" never writes a leading zero
  int value = 0;
  int count = 0;
  for (; *digits >= '0' && *digits <= '9'; ++digits) {
    if (++count > 3) return 0;
    value = value * 10 + (*digits - '0');
  }
  if (*digits) return 0;
  return value <= 255 ? value : 0;
}

bool Kpd_CountFits(const Kpd_File* file, int64_t count, size_t entryBytes) {
  if (count <= 0) return true;
  if (!file) return false;
  // Without a known size the reader still reads from the file; cap the
  // count at what a 32-bit offset space could hold.
  uint64_t capacity = file->ImageSize ? file->ImageSize : 0xFFFFFFFFull;
  if (entryBytes == 0) entryBytes = 1;
  return static_cast<uint64_t>(count) <= capacity / entryBytes;
}
