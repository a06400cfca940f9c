/*
 * Keeps two kinds of per-printer lists in the user's settings. A Tab_FormStore holds form files,
 * shared ones first and registered ones after, in the registry or, on Windows NT 4, in an INI
 * file; a Tab_HostFormList holds forms by name and location, in the registry only, and can take in
 * what the printer reports. Both are changed in memory and written back only by a save call, and
 * closing frees the nodes handed out. In the registry both use the same count and numbered values
 * in the same printer key, so saving one kind replaces the other.
 */
#include "uiproc/stores/overlay/form_store.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/crypt/cipher.h"
#include "common/device_address.h"
#include "common/mib_records.h"
#include "common/page_context.h"
#include "common/system_queries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "platform/win_profile.h"
#include "platform/win_spool.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/value_rewrite.h"
#include "uiproc/stores/overlay/form_file_header.h"

namespace {

// Room for a host form's value with its ending zero. The split fields hold one character less,
// which leaves the ending zero a place in a buffer of 260.
constexpr DWORD kHostValueChars = 260;
constexpr size_t kHostFieldChars = 259;
constexpr int kHostNameBytes = 260;
constexpr int kHostLocationBytes = 8;
constexpr int kCommunityBytes = 65;

// ---- small text helpers ----

char16_t Upper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Stops at the first difference or at the shorter end; the paths match only when both end
// together. Folds only a to z.
bool SamePathNoCase(LPCWSTR a, LPCWSTR b) {
  for (; *a && *b; ++a, ++b)
    if (Upper(*a) != Upper(*b)) return false;
  return *a == *b;
}

std::u16string Decimal(DWORD n) {
  return Ui_NumberedName(u"", n);
}

std::u16string FormName(DWORD n) {
  return Ui_NumberedName(TAB_FORM_VALUE_PREFIX, n);
}

std::u16string WindowsFolder() {
  WCHAR folder[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryW(folder, MAX_PATH + 1);
  // A result above MAX_PATH is the size needed, not a length, so the buffer holds no usable path.
  if (n == 0 || n > MAX_PATH) return u"";
  return folder;
}

// A store asks once when opened and keeps the answer in bIniMode; the initial folder functions ask
// at each call.
bool IniMode() {
  return Ui_GetWindowsVersionCode() == UI_WINDOWS_NT4;
}

std::u16string IniPath() {
  std::u16string path = WindowsFolder();
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + TAB_FORM_INI_FILE;
}

// The path builder takes the driver before the printer, the reverse of the order here; swapping
// them would open another key without any error.
LONG OpenUserKey(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName, BOOL create, HKEY* key) {
  std::u16string path;
  if (!Cfg_BuildPrinterKeyPath(maker, driverName, printerName, &path))
    return ERROR_INVALID_PARAMETER;
  return Cfg_OpenUserRegKey(create, path.c_str(), key);
}

// How many values the key holds: no stored count may index more.
DWORD ValueCount(HKEY key) {
  DWORD values = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return 0;
  return values;
}

// How many keys the INI section holds.
DWORD IniKeyCount(const std::u16string& file, LPCWSTR section) {
  // Asks for all key names at once, which come as zero-ended strings: keys A and B give 4
  // characters with two zeros, so 2. The room grows fourfold from 4096 to 4194304 characters; a
  // section too long for that counts as 0.
  for (DWORD room = 4096; room <= (1u << 22); room *= 4) {
    std::u16string keys(room, u'\0');
    const DWORD n =
        GetPrivateProfileStringW(section, nullptr, u"", keys.data(), room, file.c_str());
    // For a list of keys, a result of room - 2 is the sign of a cut answer.
    if (n + 2 >= room) continue;  // cut: ask with more room
    DWORD count = 0;
    for (DWORD i = 0; i < n; ++i)
      if (keys[i] == 0) ++count;
    return count;
  }
  return 0;
}

bool ReadDword(HKEY key, LPCWSTR name, DWORD* value) {
  DWORD type = 0, size = sizeof(DWORD), v = 0;
  // The type and size are checked because another kind of value may lie under the name; value is
  // written only on success.
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(DWORD))
    return false;
  *value = v;
  return true;
}

// A REG_SZ value of at most `bytes` bytes, NUL-terminated into text.
bool ReadText(HKEY key, LPCWSTR name, DWORD bytes, std::u16string* text) {
  // One character more than may be read, so the text ends even when the stored value has no ending
  // zero. A longer value makes the query fail and is not cut.
  std::u16string buffer(bytes / sizeof(WCHAR) + 1, u'\0');
  DWORD type = 0, size = bytes;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  buffer.resize(size / sizeof(WCHAR));
  const size_t end = buffer.find(u'\0');
  if (end != std::u16string::npos) buffer.resize(end);
  *text = buffer;
  return true;
}

bool WriteText(Ui_Rewrite& rewrite, const std::u16string& name, const std::u16string& text) {
  return rewrite.Put(name, REG_SZ, text.c_str(),
                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

bool WriteDword(Ui_Rewrite& rewrite, const std::u16string& name, DWORD value) {
  return rewrite.Put(name, REG_DWORD, &value, sizeof value);
}

// Changes of an INI file made on a copy beside it, which then replaces the
// file in one step: readers see the old keys or the new ones, never a mix,
// and a failed write leaves the file as it was.
class IniEdit {
 public:
  explicit IniEdit(std::u16string file) : file_(std::move(file)) {}
  ~IniEdit() {
    // Covers every early return of SaveIni: unless Commit succeeded, the copy goes.
    if (!copy_.empty() && !committed_) DeleteFileW(copy_.c_str());
  }
  IniEdit(const IniEdit&) = delete;
  IniEdit& operator=(const IniEdit&) = delete;

  // Picks a free name beside the file: "x.ini.new", then "x.ini.new1" up to "x.ini.new63". copy_
  // is set only on success, so after a failure here the destructor has nothing to delete.
  bool Begin() {
    const bool exists = GetFileAttributesW(file_.c_str()) != INVALID_FILE_ATTRIBUTES;
    for (DWORD attempt = 0; attempt < 64; ++attempt) {
      std::u16string copy = file_ + u".new" + (attempt ? Decimal(attempt) : u"");
      if (GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
      // TRUE refuses to overwrite: a file made since the check above sends the loop to the next
      // name. Without an original no copy is made; the first write creates it.
      if (exists && !CopyFileW(file_.c_str(), copy.c_str(), TRUE)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        DeleteFileW(copy.c_str());  // what a full disk let through
        return false;
      }
      copy_ = std::move(copy);
      return true;
    }
    return false;
  }
  LPCWSTR path() const { return copy_.c_str(); }
  bool Commit() {
    // Nothing was written to a file that did not exist: nothing to move.
    if (GetFileAttributesW(copy_.c_str()) == INVALID_FILE_ATTRIBUTES) return committed_ = true;
    // committed_ stays false when the move fails, so the destructor then removes the copy.
    committed_ = MoveFileExW(copy_.c_str(), file_.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    return committed_;
  }

 private:
  std::u16string file_;
  std::u16string copy_;
  bool committed_ = false;
};

// ---- form file nodes ----

Tab_FormFileNode* NewNode(LPCWSTR path, const BYTE* header, DWORD shared) {
  // The path lies in the same block right behind the fixed fields, so one GlobalFree frees the
  // node. GPTR zeroes the links.
  const size_t chars = static_cast<size_t>(lstrlenW(path));
  const size_t bytes = offsetof(Tab_FormFileNode, szPath) + (chars + 1) * sizeof(WCHAR);
  auto* node = static_cast<Tab_FormFileNode*>(GlobalAlloc(GPTR, bytes));
  if (!node) return nullptr;
  std::memcpy(&node->Header, header, sizeof node->Header);
  std::memcpy(node->szPath, path, (chars + 1) * sizeof(WCHAR));
  node->pszPath = node->szPath;
  node->bShared = shared;
  return node;
}

// The node must be in no list yet, since its links are overwritten.
void Append(Tab_FormFileNode*& first, Tab_FormFileNode*& last, Tab_FormFileNode* node) {
  node->pPrev = last;
  node->pNext = nullptr;
  if (last)
    last->pNext = node;
  else
    first = node;
  last = node;
}

void FreeList(Tab_FormFileNode*& first, Tab_FormFileNode*& last) {
  for (Tab_FormFileNode* node = first; node;) {
    Tab_FormFileNode* next = node->pNext;
    GlobalFree(node);
    node = next;
  }
  first = last = nullptr;
}

// Looks only at the registered list, so the folder scan can leave those files out of the shared
// one.
bool IsRegistered(const Tab_FormStore* store, LPCWSTR path) {
  for (const Tab_FormFileNode* node = store->pFirst; node; node = node->pNext)
    if (SamePathNoCase(node->pszPath, path)) return true;
  return false;
}

// A name the folder listed that names a file of that folder and nothing
// else: no separator, drive or stream colon, not "." or "..", and a form
// file's extension.
bool IsPlainFormFileName(const WCHAR* name, size_t room) {
  size_t n = 0;
  while (n < room && name[n]) ++n;
  if (n == 0 || n == room) return false;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == u'\\' || name[i] == u'/' || name[i] == u':') return false;
  // The shortest name is one character and the extension, as in "a.ZFO"; this also turns away "."
  // and "..", and keeps name + n - 4 inside the name.
  if (n < 5) return false;
  const WCHAR* ext = name + n - 4;
  return ext[0] == u'.' && Upper(ext[1]) == u'Z' && Upper(ext[2]) == u'F' && Upper(ext[3]) == u'O';
}

std::u16string PathAppend(LPCWSTR folder, LPCWSTR name) {
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + name;
}

// INI mode files everything under the printer's name alone and leaves hKey null, which
// Tab_FormStore_Close allows for; the maker and driver must still be given. Otherwise the key is
// created when missing, so opening can write to the registry.
Tab_FormStore* NewStore(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName) {
  if (!maker || !printerName || !driverName) return nullptr;
  auto* store = static_cast<Tab_FormStore*>(GlobalAlloc(GPTR, sizeof(Tab_FormStore)));
  if (!store) return nullptr;
  if (IniMode()) {
    store->bIniMode = 1;
    const std::u16string ini = IniPath();
    lstrcpynW(store->szIniPath, ini.c_str(), MAX_PATH);
    lstrcpynW(store->szIniSection, printerName, MAX_PATH);
    return store;
  }
  if (OpenUserKey(maker, printerName, driverName, TRUE, &store->hKey) != ERROR_SUCCESS) {
    GlobalFree(store);
    return nullptr;
  }
  return store;
}

// The largest number of values a count of the store may index.
DWORD ValueRoom(const Tab_FormStore* store) {
  return store->bIniMode ? IniKeyCount(store->szIniPath, store->szIniSection)
                         : ValueCount(store->hKey);
}

// Reads the registered files: values after the shared ones.
void LoadRegistered(Tab_FormStore* store) {
  // Both counts are stored numbers and are cut to what is there: with count 5000 and 12 values, at
  // most 12 are tried. The values 1 to shared are left to the folder scan.
  DWORD count = Tab_FormStore_ReadCount(store, TAB_FORM_COUNT_VALUE);
  const DWORD room = ValueRoom(store);
  if (count > room) count = room;
  DWORD shared = Tab_FormStore_ReadCount(store, TAB_FORM_SHARED_COUNT_VALUE);
  if (shared > count) shared = count;
  WCHAR path[TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1];
  for (DWORD n = shared + 1; n <= count; ++n) {
    // A missing value leaves a gap and the next is tried. Tab_FormStore_AddFile adds no file it
    // cannot read, so such a file is absent from the next save too.
    if (!Tab_FormStore_ReadForm(store, n, path, TAB_FORM_VALUE_BYTES / sizeof(WCHAR) + 1)) continue;
    if (path[0]) Tab_FormStore_AddFile(store, path);
  }
}

// Writes the lists in store order through `put` (a value and its text) and
// the counts through `count`; false at the first failure.
template <typename PutText, typename PutCount>
bool WriteLists(const Tab_FormStore* store, DWORD* shared, DWORD* total, PutText put,
                PutCount count) {
  // One number runs through both lists: 2 shared and 3 registered files become values 1 to 5, with
  // counts 2 and 5.
  DWORD n = 0;
  for (const Tab_FormFileNode* node = store->pSharedFirst; node; node = node->pNext)
    if (!put(FormName(++n), node->pszPath)) return false;
  *shared = n;
  for (const Tab_FormFileNode* node = store->pFirst; node; node = node->pNext)
    if (!put(FormName(++n), node->pszPath)) return false;
  *total = n;
  // The counts last, once every value they count is in place.
  return count(TAB_FORM_SHARED_COUNT_VALUE, *shared) && count(TAB_FORM_COUNT_VALUE, n);
}

int SaveIni(Tab_FormStore* store, DWORD* sharedWritten) {
  // Read before the edit, since old and room bound the clean-up of the former list below.
  const DWORD old = Tab_FormStore_ReadCount(store, TAB_FORM_COUNT_VALUE);
  const DWORD room = ValueRoom(store);
  IniEdit edit(store->szIniPath);
  if (!edit.Begin()) return 0;
  LPCWSTR section = store->szIniSection;
  DWORD shared = 0, total = 0;
  const bool written = WriteLists(
      store, &shared, &total,
      [&](const std::u16string& name, LPCWSTR path) {
        return WritePrivateProfileStringW(section, name.c_str(), path, edit.path()) != FALSE;
      },
      [&](LPCWSTR name, DWORD n) {
        // The old count is taken out first, so the new one is added afresh instead of changed in
        // place.
        WritePrivateProfileStringW(section, name, nullptr, edit.path());
        return WritePrivateProfileStringW(section, name, Decimal(n).c_str(), edit.path()) != FALSE;
      });
  if (!written) return 0;
  // Removes what a longer old list left: old 5 and total 3 removes 4 and 5. The bound with room
  // keeps a wildly large stored count from running on.
  for (DWORD n = total + 1; n <= old && n <= total + room; ++n)
    if (!WritePrivateProfileStringW(section, FormName(n).c_str(), nullptr, edit.path())) return 0;
  if (!edit.Commit()) return 0;
  *sharedWritten = shared;
  return 1;
}

int SaveRegistry(Tab_FormStore* store, DWORD* sharedWritten) {
  DWORD old = 0;
  if (!ReadDword(store->hKey, TAB_FORM_COUNT_VALUE, &old)) old = 0;
  const DWORD room = ValueCount(store->hKey);
  Ui_RegistryStore values(store->hKey);
  Ui_Rewrite rewrite(values);
  DWORD shared = 0, total = 0;
  const bool written = WriteLists(
      store, &shared, &total,
      [&](const std::u16string& name, LPCWSTR path) { return WriteText(rewrite, name, path); },
      [&](LPCWSTR name, DWORD n) { return WriteDword(rewrite, name, n); });
  if (!written) {
    // The values are changed in the key itself, without a copy as in SaveIni, so a failure has to
    // be undone.
    rewrite.Undo();
    return 0;
  }
  // The old list's values past the new count: readers stop at the count,
  // so one that stays behind does no harm.
  for (DWORD n = total + 1; n <= old && n <= total + room; ++n)
    RegDeleteValueW(store->hKey, FormName(n).c_str());
  *sharedWritten = shared;
  return 1;
}

// ---- host form list ----

Tab_HostFormEntry* NewEntry(LPCSTR name, int32_t location) {
  // GPTR zeroes both flags, so a new entry is neither registered nor on the device until the
  // caller says so.
  auto* entry = static_cast<Tab_HostFormEntry*>(GlobalAlloc(GPTR, sizeof(Tab_HostFormEntry)));
  if (!entry) return nullptr;
  lstrcpynA(entry->szName, name, TAB_HOST_FORM_NAME_BYTES);
  entry->nLocation = location;
  return entry;
}

// The wide text as ANSI, cut to bytes - 1.
std::string Ansi(const std::u16string& text, int bytes) {
  std::string out(static_cast<size_t>(bytes), '\0');
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), bytes, nullptr, nullptr);
  // Whole wide characters are dropped until the text and its ending zero fit: with 8 bytes,
  // "123456789" becomes "1234567". Cutting bytes could split a two-byte character.
  if (n <= 0) {
    // Cut: convert what fits.
    out.assign(static_cast<size_t>(bytes), '\0');
    std::u16string shorter = text;
    while (!shorter.empty() && WideCharToMultiByte(CP_ACP, 0, shorter.c_str(), -1, out.data(),
                                                   bytes, nullptr, nullptr) <= 0)
      shorter.pop_back();
  }
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::u16string Wide(LPCSTR text) {
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return u"";
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The text of a device answer field, ended within its size.
std::string Field(const CHAR* text, size_t size) {
  size_t n = 0;
  while (n < size && text[n]) ++n;
  return std::string(text, n);
}

// The device library's functions are cast to these types before the call, so arguments and results
// must match the library's exactly.
typedef int (*ModelCheckFn)(LPCSTR address, LPCSTR community);
typedef MibOverlayList* (*OverlayRequestFn)(LPCSTR address, int kind, LPCSTR community);
typedef void (*OverlayFreeFn)(void* list);

}  // namespace

// ---- form file store ----

Tab_FormStore* Tab_FormStore_OpenValues(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName) {
  // Opens without loading: the values can be read by number, but both lists are empty, and a save
  // would write counts of 0.
  return NewStore(maker, printerName, driverName);
}

// Loads the registered files only. The shared list stays empty until
// Tab_FormStore_ScanSharedFolder, so scan before saving if shared files are to be kept.
Tab_FormStore* Tab_FormStore_Open(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName) {
  Tab_FormStore* store = NewStore(maker, printerName, driverName);
  if (store) LoadRegistered(store);
  return store;
}

int Tab_FormStore_Close(Tab_FormStore* store) {
  if (!store) return 1;
  FreeList(store->pSharedFirst, store->pSharedLast);
  if (store->hKey) RegCloseKey(store->hKey);
  FreeList(store->pFirst, store->pLast);
  GlobalFree(store);
  return 1;
}

Tab_FormFileNode* Tab_FormStore_GetFiles(const Tab_FormStore* store) {
  return store ? store->pFirst : nullptr;
}

Tab_FormFileNode* Tab_FormStore_GetShared(const Tab_FormStore* store) {
  return store ? store->pSharedFirst : nullptr;
}

// Does not look for the path in the list, so adding it twice gives two nodes. Null also when the
// file does not read as a form file.
Tab_FormFileNode* Tab_FormStore_AddFile(Tab_FormStore* store, LPCWSTR path) {
  if (!store || !path) return nullptr;
  BYTE header[FORM_HEADER_SIZE_V2];
  if (!Tab_ReadFormFileHeader(path, header)) return nullptr;
  Tab_FormFileNode* node = NewNode(path, header, 0);
  if (node) Append(store->pFirst, store->pLast, node);
  return node;
}

int Tab_FormStore_RemoveFile(Tab_FormStore* store, Tab_FormFileNode* node) {
  if (!store || !node) return 0;
  // The node is looked up first, so one of the shared list or of another store is refused.
  Tab_FormFileNode* found = store->pFirst;
  while (found && found != node) found = found->pNext;
  if (!found) return 0;
  (node->pPrev ? node->pPrev->pNext : store->pFirst) = node->pNext;
  (node->pNext ? node->pNext->pPrev : store->pLast) = node->pPrev;
  GlobalFree(node);
  return 1;
}

int Tab_FormStore_ScanSharedFolder(Tab_FormStore* store, LPCWSTR folder) {
  // Without a folder the shared list stays as it was; past this point the old list is gone, even
  // if the folder cannot be listed.
  if (!store || !folder || !folder[0]) return 0;
  FreeList(store->pSharedFirst, store->pSharedLast);
  const std::u16string pattern = PathAppend(folder, u"*.ZFO");
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int added = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The listing's names stay inside the folder.
    if (!IsPlainFormFileName(found.cFileName, MAX_PATH)) continue;
    const std::u16string path = PathAppend(folder, found.cFileName);
    // A file in both lists would be stored twice, so the registered entry wins.
    if (IsRegistered(store, path.c_str())) continue;
    BYTE header[FORM_HEADER_SIZE_V2];
    if (!Tab_ReadFormFileHeader(path.c_str(), header)) continue;
    Tab_FormFileNode* node = NewNode(path.c_str(), header, 1);
    // Out of memory ends the scan but keeps the files found so far.
    if (!node) break;
    Append(store->pSharedFirst, store->pSharedLast, node);
    ++added;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return added;
}

int Tab_FormStore_SaveShared(Tab_FormStore* store) {
  if (!store) return 0;
  DWORD shared = 0;
  const int saved = store->bIniMode ? SaveIni(store, &shared) : SaveRegistry(store, &shared);
  // Answers with the number of shared files written, so 0 can mean a failed save or a save without
  // shared files.
  return saved ? static_cast<int>(shared) : 0;
}

int Tab_FormStore_Save(Tab_FormStore* store) {
  if (!store) return 0;
  DWORD shared = 0;
  return store->bIniMode ? SaveIni(store, &shared) : SaveRegistry(store, &shared);
}

DWORD Tab_FormStore_ReadCount(const Tab_FormStore* store, LPCWSTR name) {
  if (!store || !name) return 0;
  if (store->bIniMode) {
    const UINT n = GetPrivateProfileIntW(store->szIniSection, name, 0, store->szIniPath);
    // An INI number such as -5 comes back as a huge unsigned one and counts as 0.
    return static_cast<int>(n) < 0 ? 0 : n;
  }
  DWORD n = 0;
  return ReadDword(store->hKey, name, &n) ? n : 0;
}

BOOL Tab_FormStore_ReadForm(const Tab_FormStore* store, DWORD number, LPWSTR text, DWORD chars) {
  if (!store || !text || chars == 0) return FALSE;
  text[0] = 0;
  const std::u16string name = FormName(number);
  std::u16string value;
  if (store->bIniMode) {
    WCHAR buffer[TAB_FORM_INI_CHARS] = {};
    // A missing key reads as the default, which no stored value can be.
    GetPrivateProfileStringW(store->szIniSection, name.c_str(), u"\x1", buffer, TAB_FORM_INI_CHARS,
                             store->szIniPath);
    if (buffer[0] == u'\x1' && buffer[1] == 0) return FALSE;
    value = buffer;
  } else if (!ReadText(store->hKey, name.c_str(), TAB_FORM_VALUE_BYTES, &value)) {
    return FALSE;
  }
  // A path that does not fit is refused and text stays empty, since a cut path could name another
  // file: chars 260 takes up to 259 characters.
  if (value.size() >= chars) return FALSE;
  std::memcpy(text, value.c_str(), (value.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

void Tab_ReadFormInitialDir(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName, LPWSTR folder,
                            DWORD size) {
  if (!folder || size == 0) return;
  folder[0] = 0;
  if (IniMode()) {
    if (printerName && size > 1) {
      GetPrivateProfileStringW(printerName, TAB_FORM_INITIAL_DIR_VALUE, u"", folder, size - 1,
                               IniPath().c_str());
      folder[size - 1] = 0;
    }
  } else {
    HKEY key = nullptr;
    if (OpenUserKey(maker, printerName, driverName, FALSE, &key) == ERROR_SUCCESS) {
      std::u16string value;
      if (ReadText(key, TAB_FORM_INITIAL_DIR_VALUE, TAB_FORM_FOLDER_CHARS * sizeof(WCHAR), &value))
        lstrcpynW(folder, value.c_str(), static_cast<int>(size));
      RegCloseKey(key);
    }
  }
  if (folder[0]) return;
  // The root of the Windows folder's drive.
  const std::u16string windows = WindowsFolder();
  // "C:\Windows" gives "C:\", three characters and the ending zero, hence at most 4.
  lstrcpynW(folder, windows.substr(0, 3).c_str(), static_cast<int>(size < 4 ? size : 4));
}

BOOL Tab_WriteFormInitialDir(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName,
                             LPCWSTR folder) {
  if (!folder || !printerName) return FALSE;
  if (IniMode())
    return WritePrivateProfileStringW(printerName, TAB_FORM_INITIAL_DIR_VALUE, folder,
                                      IniPath().c_str());
  HKEY key = nullptr;
  if (OpenUserKey(maker, printerName, driverName, TRUE, &key) != ERROR_SUCCESS) return FALSE;
  const DWORD bytes = static_cast<DWORD>((lstrlenW(folder) + 1) * sizeof(WCHAR));
  const LONG status = RegSetValueExW(key, TAB_FORM_INITIAL_DIR_VALUE, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(folder), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// ---- host form list ----

void Tab_SplitHostFormValue(LPCWSTR value, LPWSTR name, LPWSTR comment, LPWSTR location) {
  // Splits at the first and the last comma, so a comment may hold commas: "Logo,a,b,2" gives
  // "Logo", "a,b" and "2". With one comma the location is empty, with none the comment too. Each
  // output needs room for 260 characters; a null one is skipped.
  const std::u16string text = value ? value : u"";
  std::u16string fields[3];
  const size_t first = text.find(u',');
  fields[0] = text.substr(0, first);
  if (first != std::u16string::npos) {
    const size_t last = text.rfind(u',');
    if (last == first) {
      fields[1] = text.substr(first + 1);
    } else {
      fields[1] = text.substr(first + 1, last - first - 1);
      fields[2] = text.substr(last + 1);
    }
  }
  LPWSTR out[3] = {name, comment, location};
  for (int i = 0; i < 3; ++i) {
    if (!out[i]) continue;
    const size_t n = fields[i].size() < kHostFieldChars ? fields[i].size() : kHostFieldChars;
    std::memcpy(out[i], fields[i].c_str(), n * sizeof(WCHAR));
    out[i][n] = 0;
  }
}

Tab_HostFormList* Tab_HostFormList_Open(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName) {
  if (!maker || !printerName || !driverName) return nullptr;
  auto* list = static_cast<Tab_HostFormList*>(GlobalAlloc(GPTR, sizeof(Tab_HostFormList)));
  if (!list) return nullptr;
  if (OpenUserKey(maker, printerName, driverName, TRUE, &list->hKey) != ERROR_SUCCESS) {
    GlobalFree(list);
    return nullptr;
  }
  DWORD count = 0;
  if (!ReadDword(list->hKey, TAB_FORM_COUNT_VALUE, &count)) count = 0;
  const DWORD room = ValueCount(list->hKey);
  if (count > room) count = room;
  // Lives outside the loop so a value whose location starts with a letter takes the last one read;
  // an empty location reads as 0.
  int32_t location = 0;
  for (DWORD n = 1; n <= count; ++n) {
    std::u16string value;
    if (!ReadText(list->hKey, FormName(n).c_str(), kHostValueChars * sizeof(WCHAR), &value))
      continue;
    WCHAR name[kHostFieldChars + 1], comment[kHostFieldChars + 1], place[kHostFieldChars + 1];
    Tab_SplitHostFormValue(value.c_str(), name, comment, place);
    const std::string ansiName = Ansi(name, kHostNameBytes);
    const std::string ansiPlace = Ansi(place, kHostLocationBytes);
    // A location that is not a number keeps the one before it.
    if (!IsLetter(place[0])) location = std::atoi(ansiPlace.c_str());
    // A second value with the same name and location is dropped, and the next save closes the gap.
    if (Tab_HostFormList_Find(list, ansiName.c_str(), location)) continue;
    Tab_HostFormEntry* entry = Tab_HostFormList_Add(list, ansiName.c_str(), location);
    if (!entry) continue;
    entry->bRegistered = 1;
    lstrcpynA(entry->szComment, Ansi(comment, TAB_HOST_FORM_COMMENT_BYTES).c_str(),
              TAB_HOST_FORM_COMMENT_BYTES);
  }
  return list;
}

int Tab_HostFormList_Close(Tab_HostFormList* list) {
  if (!list) return 1;
  if (list->hKey) RegCloseKey(list->hKey);
  for (Tab_HostFormEntry* entry = list->pFirst; entry;) {
    Tab_HostFormEntry* next = entry->pNext;
    GlobalFree(entry);
    entry = next;
  }
  GlobalFree(list);
  return 1;
}

Tab_HostFormEntry* Tab_HostFormList_GetFirst(const Tab_HostFormList* list) {
  return list ? list->pFirst : nullptr;
}

Tab_HostFormEntry* Tab_HostFormList_Find(const Tab_HostFormList* list, LPCSTR name,
                                         int32_t location) {
  if (!list || !name) return nullptr;
  CHAR cut[TAB_HOST_FORM_NAME_BYTES];
  // Cut as the stored names were, or a long name would never match its own entry and be added
  // again.
  lstrcpynA(cut, name, TAB_HOST_FORM_NAME_BYTES);
  for (Tab_HostFormEntry* entry = list->pFirst; entry; entry = entry->pNext)
    if (entry->nLocation == location && lstrcmpiA(entry->szName, cut) == 0) return entry;
  return nullptr;
}

Tab_HostFormEntry* Tab_HostFormList_Add(Tab_HostFormList* list, LPCSTR name, int32_t location) {
  // Null stands for a duplicate as well as for lack of memory. A name in two locations makes two
  // entries.
  if (!list || !name || Tab_HostFormList_Find(list, name, location)) return nullptr;
  Tab_HostFormEntry* entry = NewEntry(name, location);
  if (!entry) return nullptr;
  entry->pPrev = list->pLast;
  if (list->pLast)
    list->pLast->pNext = entry;
  else
    list->pFirst = entry;
  list->pLast = entry;
  return entry;
}

int Tab_HostFormList_Remove(Tab_HostFormList* list, Tab_HostFormEntry* entry) {
  if (!list || !entry) return 0;
  Tab_HostFormEntry* found = list->pFirst;
  while (found && found != entry) found = found->pNext;
  if (!found) return 0;
  (entry->pPrev ? entry->pPrev->pNext : list->pFirst) = entry->pNext;
  (entry->pNext ? entry->pNext->pPrev : list->pLast) = entry->pPrev;
  GlobalFree(entry);
  return 1;
}

int Tab_HostFormList_Save(Tab_HostFormList* list) {
  if (!list || !list->hKey) return 0;
  DWORD old = 0;
  if (!ReadDword(list->hKey, TAB_FORM_COUNT_VALUE, &old)) old = 0;
  const DWORD room = ValueCount(list->hKey);
  Ui_RegistryStore values(list->hKey);
  Ui_Rewrite rewrite(values);
  DWORD n = 0;
  for (const Tab_HostFormEntry* entry = list->pFirst; entry; entry = entry->pNext) {
    // Forms that only the printer reported are not the user's and are not stored.
    if (!entry->bRegistered) continue;
    CHAR name[TAB_HOST_FORM_NAME_BYTES], comment[TAB_HOST_FORM_COMMENT_BYTES];
    lstrcpynA(name, entry->szName, sizeof name);
    lstrcpynA(comment, entry->szComment, sizeof comment);
    const std::string text =
        std::string(name) + "," + comment + "," + std::to_string(entry->nLocation);
    std::u16string value = Wide(text.c_str());
    // 259 characters and the ending zero are just what Tab_HostFormList_Open reads; a longer value
    // would be passed over there.
    if (value.size() >= kHostValueChars) value.resize(kHostValueChars - 1);
    if (!WriteText(rewrite, FormName(++n), value)) {
      rewrite.Undo();
      return 0;
    }
  }
  if (!WriteDword(rewrite, TAB_FORM_COUNT_VALUE, n)) {
    rewrite.Undo();
    return 0;
  }
  // Done only after the new count is written, so a save that fails earlier has not deleted the old
  // values.
  for (DWORD i = n + 1; i <= old && i <= n + room; ++i)
    RegDeleteValueW(list->hKey, FormName(i).c_str());
  return 1;
}

void Tab_HostFormList_DropDeviceOnly(Tab_HostFormList* list) {
  if (!list) return;
  for (Tab_HostFormEntry* entry = list->pFirst; entry;) {
    Tab_HostFormEntry* next = entry->pNext;
    if (entry->bOnDevice && !entry->bRegistered) Tab_HostFormList_Remove(list, entry);
    entry = next;
  }
}

void Tab_HostFormList_MergeDevice(Tab_HostFormList* list, LPCWSTR printerName,
                                  const void* context) {
  if (!list || !printerName) return;
  CHAR address[256] = {};
  DWORD length = 0;
  if (!Bidi_GetPrinterPortAddress(printerName, address, sizeof address, &length) || !address[0])
    return;
  // The handle from the context is borrowed; only a handle opened here is closed.
  HANDLE printer = context ? Ui_GetPrinterHandle(context) : nullptr;
  HANDLE opened = nullptr;
  if (!printer && OpenPrinterW(const_cast<LPWSTR>(printerName), &opened, nullptr)) printer = opened;
  CHAR community[kCommunityBytes] = {};
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  if (opened) ClosePrinter(opened);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  MibOverlayList* forms = nullptr;
  // All three functions are needed: an answer that could not be freed is never asked for.
  if (lib && lib->MIB_IsModelOK && lib->MIB_OverlayRequest && lib->MIB_FreeOverlayInfo &&
      reinterpret_cast<ModelCheckFn>(lib->MIB_IsModelOK)(address, community))
    forms = reinterpret_cast<OverlayRequestFn>(lib->MIB_OverlayRequest)(address, 1, community);
  // Wiped before the early return, so the community string stays in this buffer on neither path.
  Crypt_Wipe(community, sizeof community);
  if (!forms) return;
  const MibOverlayEntry* entries = Mib_OverlayEntries(forms);
  for (uint32_t i = 0; i < forms->Count; ++i) {
    const MibOverlayEntry& form = entries[i];
    // The device's text fields may lack an ending zero, so Field stops at their size.
    const std::string name = Field(form.NameText, sizeof form.NameText);
    const std::string keyword = Field(form.LocationName, sizeof form.LocationName);
    int32_t location = 0;
    Ui_LookupKeywordValue(keyword.c_str(), &location);
    Tab_HostFormEntry* entry = Tab_HostFormList_Find(list, name.c_str(), location);
    // A form already listed keeps its comment and only gets the device mark; a new one keeps
    // bRegistered 0, so saving skips it and Tab_HostFormList_DropDeviceOnly can remove it.
    if (!entry) {
      entry = Tab_HostFormList_Add(list, name.c_str(), location);
      if (entry)
        lstrcpynA(entry->szComment, Field(form.SecondText, sizeof form.SecondText).c_str(),
                  TAB_HOST_FORM_COMMENT_BYTES);
    }
    if (entry) entry->bOnDevice = 1;
  }
  // The texts were copied into the entries, so the answer can go; the library that made it frees
  // it.
  reinterpret_cast<OverlayFreeFn>(lib->MIB_FreeOverlayInfo)(forms);
}
