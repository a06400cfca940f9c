/*
 * Keeps presets and their display order in two places, printer data for shared presets and the
 * user's registry key for private ones and the order. Both are reached through one small value
 * interface, so the same chunk code serves either scope. Storing joins the list's entries into one
 * blob and cuts it into numbered values beside a count; loading joins the values and walks the
 * headers to rebuild entries. The remaining functions turn a settings text, from a file, memory or
 * printer data, into an unlinked entry whose record and text carry the same header fields.
 */
#include "uiproc/easyset/preset_store.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "uiproc/framework/host_queries.h"

namespace {

// ---- the two places a blob is kept ----

// Values of one store: printer data of a printer, or a registry key.
class ValueStore {
 public:
  virtual ~ValueStore() = default;
  virtual DWORD Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) = 0;
  // A missing value answers ERROR_FILE_NOT_FOUND; a short buffer
  // ERROR_MORE_DATA; *size is the value's size whenever it exists.
  virtual DWORD Get(LPCWSTR name, DWORD* type, BYTE* data, DWORD room, DWORD* size) = 0;
  virtual DWORD Delete(LPCWSTR name) = 0;
};

// Borrows the printer handle and does not close it; the handle must stay open as long as the store
// is used.
class PrinterDataStore : public ValueStore {
 public:
  explicit PrinterDataStore(HANDLE printer) : printer_(printer) {}
  DWORD Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) override {
    return SetPrinterDataW(printer_, name, type, data, size);
  }
  DWORD Get(LPCWSTR name, DWORD* type, BYTE* data, DWORD room, DWORD* size) override {
    return GetPrinterDataW(printer_, name, type, data, room, size);
  }
  DWORD Delete(LPCWSTR name) override { return DeletePrinterDataW(printer_, name); }

 private:
  HANDLE printer_;
};

// Owns the key and closes it on destruction, so copying is disabled to prevent a second close. It
// may be built around a null key: callers test open() before they touch a value.
class RegistryStore : public ValueStore {
 public:
  explicit RegistryStore(HKEY key) : key_(key) {}
  ~RegistryStore() override {
    if (key_) RegCloseKey(key_);
  }
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  bool open() const { return key_ != nullptr; }
  HKEY key() const { return key_; }
  DWORD Set(LPCWSTR name, DWORD type, const BYTE* data, DWORD size) override {
    return static_cast<DWORD>(RegSetValueExW(key_, name, 0, type, data, size));
  }
  // RegQueryValueExW takes the buffer's room and returns the value's size through the same
  // argument, so the room is put there first; GetPrinterDataW has separate arguments for them.
  DWORD Get(LPCWSTR name, DWORD* type, BYTE* data, DWORD room, DWORD* size) override {
    *size = room;
    return static_cast<DWORD>(RegQueryValueExW(key_, name, nullptr, type, data, size));
  }
  DWORD Delete(LPCWSTR name) override { return static_cast<DWORD>(RegDeleteValueW(key_, name)); }

 private:
  HKEY key_;
};

// The user's key of the printer, created when missing; null on failure.
HKEY OpenUserKey(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer) {
  std::u16string path;
  if (!Cfg_BuildPrinterKeyPath(maker, driver, printer, &path)) return nullptr;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// The format yields ASCII digits only, so widening them one by one is exact. Chunk 1 becomes
// EasySetData0001 and order row 7 becomes EasySetOrder07; numbering starts at 1 in both series.
std::u16string Numbered(const char16_t* prefix, const char* format, DWORD n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, format, static_cast<unsigned>(n));
  std::u16string name = prefix;
  for (const char* c = digits; *c; ++c) name += static_cast<char16_t>(*c);
  return name;
}

std::u16string ChunkName(DWORD n) {
  return Numbered(u"EasySetData", "%04u", n);
}

std::u16string OrderName(DWORD n) {
  return Numbered(u"EasySetOrder", "%02u", n);
}

// Reads a 4-byte count value; false when it is missing or of another size.
bool ReadCount(ValueStore& store, LPCWSTR name, DWORD* count) {
  // A larger value fails the read with ERROR_MORE_DATA and a smaller one fails the size test; the
  // value's type is not checked. The caller's count is untouched on failure.
  DWORD type = 0, size = 0, value = 0;
  if (store.Get(name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &size) !=
          ERROR_SUCCESS ||
      size != sizeof value)
    return false;
  *count = value;
  return true;
}

// Writes the chunks, then their count, then deletes higher-numbered chunks until a delete fails,
// which is the normal end and not an error. A blob of two and a half chunks gives values 1 to 3,
// count 3, and deletion from 4 on. An empty blob writes count 0 and deletes from 1 on, which
// clears the store.
BOOL WriteBlob(ValueStore& store, const BYTE* blob, DWORD size) {
  if (!blob && size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD chunks = 0;
  // The offset is 64 bits wide because a DWORD could wrap past zero when the size lies near its
  // upper limit, and the loop would not end.
  for (uint64_t offset = 0; offset < size; offset += EASYSET_CHUNK_BYTES) {
    const auto bytes = static_cast<DWORD>(
        size - offset < EASYSET_CHUNK_BYTES ? size - offset : EASYSET_CHUNK_BYTES);
    const DWORD status = store.Set(ChunkName(++chunks).c_str(), REG_BINARY, blob + offset, bytes);
    if (status != ERROR_SUCCESS) {
      SetLastError(status);
      return FALSE;
    }
  }
  const DWORD status = store.Set(EASYSET_DATA_COUNT_VALUE, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&chunks), sizeof chunks);
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return FALSE;
  }
  // The chunks of a longer earlier blob.
  for (DWORD n = chunks + 1; store.Delete(ChunkName(n).c_str()) == ERROR_SUCCESS; ++n) {
  }
  // Callers such as EasySet_StoreSharedPresetsByName read the last error even after success, so a
  // stale code is cleared.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The bytes of the stored chunks, up to the first that cannot be read
// whole; empty when nothing is stored or memory runs out.
std::vector<BYTE> ReadBlob(ValueStore& store) {
  std::vector<BYTE> bytes;
  DWORD count = 0;
  if (!ReadCount(store, EASYSET_DATA_COUNT_VALUE, &count)) return bytes;
  // The stored count is outside data; the cap bounds how many chunks are read and how much memory
  // is taken.
  if (count > EASYSET_CHUNKS_MAX) count = EASYSET_CHUNKS_MAX;
  try {
    size_t total = 0;
    for (DWORD n = 1; n <= count; ++n) {
      // Makes room for a full chunk, but the total grows only by the size actually read, so a
      // short chunk is followed directly by the next one's bytes.
      bytes.resize(total + EASYSET_CHUNK_BYTES);
      DWORD type = 0, size = 0;
      if (store.Get(ChunkName(n).c_str(), &type, bytes.data() + total, EASYSET_CHUNK_BYTES,
                    &size) != ERROR_SUCCESS ||
          size > EASYSET_CHUNK_BYTES)
        break;
      total += size;
    }
    // Drops the unused room of the last chunk, or the whole room of a chunk whose read failed.
    bytes.resize(total);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  return bytes;
}

// Appends the presets that lie whole in the bytes; stops at the first
// whose header is not a settings header of version 1.
void AppendPresets(const std::vector<BYTE>& bytes, DWORD scope, EasySet_PresetList* list) {
  // The blob holds header and text pairs with no separators or preset count, so each header's
  // TextSize is the only way to the next one: after a first text of 100 bytes, the second header
  // starts at sizeof header + 100. An entry that fails a check ends the walk, while those already
  // appended stay in the list.
  size_t offset = 0;
  while (offset < bytes.size()) {
    if (bytes.size() - offset < sizeof(SetFile_Header)) break;
    SetFile_Header header;
    // Texts can have any byte length, so a header may start at an unaligned offset; it is copied
    // out rather than read in place.
    std::memcpy(&header, bytes.data() + offset, sizeof header);
    const size_t text = header.TextSize;
    // Subtracting from the remaining bytes, instead of adding to the offset, keeps a huge TextSize
    // from overflowing the test. The check above guarantees that the subtraction does not go below
    // zero.
    if (bytes.size() - offset - sizeof header < text) break;
    EasySet_Preset* entry = EasySet_AllocPreset(header.TextSize);
    if (!entry) break;
    std::memcpy(&entry->Header, &header, sizeof header);
    if (text) std::memcpy(entry->pText, bytes.data() + offset + sizeof header, text);
    entry->Builtin = 0;
    if (!EasySet_AppendPreset(list, entry, scope)) {
      // The list takes ownership only when the append succeeds, so a refused entry is freed here.
      EasySet_FreePreset(entry);
      break;
    }
    offset += sizeof header + text;
  }
}

void LoadPresets(ValueStore& store, DWORD scope, EasySet_PresetList* list) {
  if (!list) return;
  AppendPresets(ReadBlob(store), scope, list);
}

// The blob of the list's stored entries of the scope.
bool BuildBlob(const EasySet_PresetList* list, DWORD scope, std::vector<BYTE>* blob) {
  try {
    for (const EasySet_Preset* e = EasySet_FirstPreset(list); e; e = e->pNext) {
      // The Default entry counts as shared but is rebuilt from its own printer value by
      // EasySet_LoadDefaultPreset; storing it here would bring it back as an ordinary preset.
      if (e->Scope != scope || e->Builtin) continue;
      const BYTE* header = reinterpret_cast<const BYTE*>(&e->Header);
      blob->insert(blob->end(), header, header + sizeof e->Header);
      const BYTE* text = reinterpret_cast<const BYTE*>(e->pText);
      if (text && e->Header.TextSize) blob->insert(blob->end(), text, text + e->Header.TextSize);
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  // StorePresets narrows the size to a DWORD, so a larger blob is refused before that cast.
  if (blob->size() > UINT32_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// With no stored entries of the scope the blob is empty and WriteBlob removes the old chunks, so
// deleting the last preset also takes effect in the store.
BOOL StorePresets(ValueStore& store, const EasySet_PresetList* list, DWORD scope) {
  std::vector<BYTE> blob;
  if (!list || !BuildBlob(list, scope, &blob)) return FALSE;
  return WriteBlob(store, blob.data(), static_cast<DWORD>(blob.size()));
}

// ---- entries ----

void PutText(BYTE* field, size_t units, LPCWSTR value) {
  std::memset(field, 0, units * sizeof(WCHAR));
  size_t n = 0;
  while (value && value[n] && n + 1 < units) ++n;
  if (n) std::memcpy(field, value, n * sizeof(WCHAR));
}
// Takes the room from the member's declared size, so the member must be a character array, not a
// pointer.
#define PUT_TEXT(header, member, value)                                          \
  PutText(reinterpret_cast<BYTE*>(&(header)) + offsetof(SetFile_Header, member), \
          sizeof(SetFile_Header::member) / sizeof(WCHAR), value)

// Writes the header into the text's header sections and builds an
// unlinked entry of the header and the serialised text.
EasySet_Preset* EntryOf(SetFile_Text* text, SetFile_Header* header) {
  // The header goes into the text before serialising, so the entry's text contains it. TextSize is
  // known only afterwards and is set in the caller's header too. The new entry has Builtin and
  // Scope zero until a caller or EasySet_AppendPreset sets them.
  if (!SetFile_WriteHeader(text, header)) return nullptr;
  DWORD size = 0;
  void* block = SetFile_Serialize(text, &size);
  if (!block) return nullptr;
  header->TextSize = size;
  EasySet_Preset* entry = EasySet_AllocPreset(size);
  if (entry) {
    std::memcpy(&entry->Header, header, sizeof *header);
    std::memcpy(entry->pText, block, size);
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  }
  LocalFree(block);
  return entry;
}

// The header of a text with the fields a new entry starts without.
bool ReadEntryHeader(SetFile_Text* text, SetFile_Header* header) {
  std::memset(header, 0, sizeof *header);
  if (!SetFile_ReadHeader(text, nullptr, header, nullptr)) return false;
  // Restore flags, default mark and icon belong to the preset the text came from; a new entry must
  // not inherit them.
  std::memset(header->RestoreFlags, 0, sizeof header->RestoreFlags);
  header->DefaultFlag = 0;
  header->IconShown = 0;
  header->IconNumber = 0;
  return true;
}

struct TextDeleter {
  void operator()(SetFile_Text* text) const { SetFile_Free(text); }
};

}  // namespace

BOOL EasySet_WriteSharedBlob(const void* blob, DWORD size, HANDLE printer) {
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PrinterDataStore store(printer);
  return WriteBlob(store, static_cast<const BYTE*>(blob), size);
}

BOOL EasySet_WritePrivateBlob(const void* blob, DWORD size, LPCWSTR maker, LPCWSTR driver,
                              LPCWSTR printer) {
  RegistryStore store(OpenUserKey(maker, driver, printer));
  if (!store.open()) return FALSE;
  return WriteBlob(store, static_cast<const BYTE*>(blob), size);
}

void EasySet_LoadSharedPresets(EasySet_PresetList* list, HANDLE printer) {
  if (!printer) return;
  PrinterDataStore store(printer);
  LoadPresets(store, EASYSET_SCOPE_SHARED, list);
}

// When the user's key cannot be opened, the list simply stays as it was; no failure is reported.
void EasySet_LoadPrivatePresets(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                                EasySet_PresetList* list) {
  RegistryStore store(OpenUserKey(maker, driver, printer));
  if (store.open()) LoadPresets(store, EASYSET_SCOPE_PRIVATE, list);
}

BOOL EasySet_StoreSharedPresets(const EasySet_PresetList* list, HANDLE printer) {
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PrinterDataStore store(printer);
  return StorePresets(store, list, EASYSET_SCOPE_SHARED);
}

BOOL EasySet_StoreSharedPresetsByName(const EasySet_PresetList* list, LPCWSTR printerName) {
  // Writing printer data requires administer access, which a handle opened with default rights may
  // lack.
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE printer = nullptr;
  if (!printerName || !OpenPrinterW(printerName, &printer, &defaults)) return FALSE;
  const BOOL stored = EasySet_StoreSharedPresets(list, printer);
  // ClosePrinter may change the last error, so the result of the store is saved across it.
  const DWORD error = GetLastError();
  ClosePrinter(printer);
  SetLastError(error);
  return stored;
}

// The arguments run maker, printer, driver here but maker, driver, printer in
// EasySet_LoadPrivatePresets. All are plain strings, so a swapped call compiles and addresses
// another key.
BOOL EasySet_StorePrivatePresets(const EasySet_PresetList* list, LPCWSTR maker, LPCWSTR printer,
                                 LPCWSTR driver) {
  RegistryStore store(OpenUserKey(maker, driver, printer));
  if (!store.open()) return FALSE;
  return StorePresets(store, list, EASYSET_SCOPE_PRIVATE);
}

BOOL EasySet_ReadOrderList(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                           EasySet_OrderList* order) {
  if (!order) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(order, 0, sizeof *order);
  RegistryStore store(OpenUserKey(maker, driver, printer));
  if (!store.open()) return FALSE;
  DWORD count = 0;
  // No stored order is a valid state: the answer is TRUE with zero rows. FALSE means a null
  // argument or a key that could not be opened.
  if (!ReadCount(store, EASYSET_ORDER_COUNT_VALUE, &count)) return TRUE;
  if (count > EASYSET_ORDER_ROWS) count = EASYSET_ORDER_ROWS;
  for (DWORD n = 1; n <= count; ++n) {
    // The extra character is not offered to the read, so the text stays terminated even if the
    // registry string has no terminator.
    WCHAR text[EASYSET_ORDER_TEXT_CHARS + 1] = {};
    DWORD type = 0, size = 0;
    if (store.Get(OrderName(n).c_str(), &type, reinterpret_cast<BYTE*>(text),
                  sizeof text - sizeof(WCHAR), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
      continue;
    // A row reads "scope,name" and only the first comma splits it, so a name may contain commas:
    // "1,Draft, A4" gives private scope and the name "Draft, A4". Without a comma the name is
    // empty.
    const WCHAR* comma = text;
    while (*comma && *comma != u',') ++comma;
    // The scope: the decimal number before the comma (blanks and a sign
    // before its digits), 1 when it is not 0.
    const WCHAR* c = text;
    while (c < comma && (*c == u' ' || *c == u'\t')) ++c;
    if (c < comma && (*c == u'-' || *c == u'+')) ++c;
    bool nonZero = false;
    for (; c < comma && *c >= u'0' && *c <= u'9'; ++c) nonZero |= *c != u'0';
    EasySet_OrderRow row = {};
    row.Scope = nonZero ? EASYSET_SCOPE_PRIVATE : EASYSET_SCOPE_SHARED;
    const WCHAR* name = *comma ? comma + 1 : comma;
    for (size_t i = 0; i < EASYSET_NAME_CHARS && name[i]; ++i) row.Name[i] = name[i];
    // Unreadable rows were skipped, so rows are packed by the list's own Count and not by the
    // value's number.
    order->Rows[order->Count++] = row;
  }
  return TRUE;
}

BOOL EasySet_WriteOrderList(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                            const EasySet_OrderList* order) {
  if (!order) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RegistryStore store(OpenUserKey(maker, driver, printer));
  if (!store.open()) return FALSE;
  const DWORD count = order->Count < EASYSET_ORDER_ROWS ? order->Count : EASYSET_ORDER_ROWS;
  for (DWORD n = 1; n <= count; ++n) {
    EasySet_OrderRow row = order->Rows[n - 1];
    // Any nonzero scope is written as 1, matching how the reader folds it. The bound of 32 in the
    // next loop also stops at a name that fills its field without a terminator.
    std::u16string text = row.Scope ? u"1," : u"0,";
    for (size_t i = 0; i < 32 && row.Name[i]; ++i) text += row.Name[i];
    if (text.size() > EASYSET_ORDER_TEXT_CHARS) text.resize(EASYSET_ORDER_TEXT_CHARS);
    const DWORD status =
        store.Set(OrderName(n).c_str(), REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                  static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    if (status != ERROR_SUCCESS) {
      SetLastError(status);
      return FALSE;
    }
  }
  // Removes the rows of a longer earlier order: going from 12 rows to 9 deletes 10, 11 and 12, and
  // the failed delete of 13 ends the loop.
  for (DWORD n = count + 1; store.Delete(OrderName(n).c_str()) == ERROR_SUCCESS; ++n) {
  }
  const DWORD status = store.Set(EASYSET_ORDER_COUNT_VALUE, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&count), sizeof count);
  if (status != ERROR_SUCCESS) {
    SetLastError(status);
    return FALSE;
  }
  return TRUE;
}

// Takes printer before driver, then passes them on in the other order that EasySet_WriteOrderList
// expects.
BOOL EasySet_StoreOrder(const EasySet_PresetList* list, LPCWSTR maker, LPCWSTR printer,
                        LPCWSTR driver) {
  auto order = std::unique_ptr<EasySet_OrderList>(new (std::nothrow) EasySet_OrderList());
  if (!order || !list) {
    SetLastError(order ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  EasySet_BuildOrderList(list, order.get());
  return EasySet_WriteOrderList(maker, driver, printer, order.get());
}

EasySet_Preset* EasySet_LoadDefaultPreset(HANDLE printer) {
  if (!printer) return nullptr;
  DWORD type = 0, size = 0;
  // A first call without a buffer only asks for the size, so ERROR_MORE_DATA is an expected
  // answer. The size is bounded before memory is taken; if the value grows before the second call,
  // that call fails and the result is null.
  const DWORD status = GetPrinterDataW(printer, EASYSET_DEFAULT_VALUE, &type, nullptr, 0, &size);
  if ((status != ERROR_SUCCESS && status != ERROR_MORE_DATA) || size == 0 ||
      size > SETFILE_MAX_FILE_BYTES)
    return nullptr;
  std::vector<BYTE> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (GetPrinterDataW(printer, EASYSET_DEFAULT_VALUE, &type, bytes.data(), size, &size) !=
      ERROR_SUCCESS)
    return nullptr;
  std::unique_ptr<SetFile_Text, TextDeleter> text(SetFile_ParseBuffer(bytes.data(), size));
  if (!text) return nullptr;
  SetFile_Header header = {};
  // The header is built new from this printer's driver and language instead of being read from the
  // text. Magic and version are needed because EasySet_AppendPreset refuses an entry without them.
  std::memcpy(header.Magic, SETFILE_HEADER_MAGIC, sizeof header.Magic);
  header.Version = SETFILE_HEADER_VERSION;
  PUT_TEXT(header, Name, EasySet_GetDefaultName());
  WCHAR driver[UI_DRIVER_NAME_CHARS] = {};
  Ui_GetDriverName(printer, driver, UI_DRIVER_NAME_CHARS);
  PUT_TEXT(header, Model, driver);
  PUT_TEXT(header, DriverVersion, SETFILE_DRIVER_VERSION_TEXT);
  PUT_TEXT(header, System, Ui_GetDriverEnvironment(printer));
  PUT_TEXT(header, Language, Ui_GetLanguageTag());
  header.DefaultFlag = 1;
  EasySet_Preset* entry = EntryOf(text.get(), &header);
  if (entry) {
    // Builtin keeps the entry out of the stored blob; see BuildBlob.
    entry->Builtin = 1;
    entry->Scope = EASYSET_SCOPE_SHARED;
  }
  return entry;
}

// A null name or comment keeps what the file's header holds, while an empty string clears it. The
// caller owns the unlinked entry.
EasySet_Preset* EasySet_PresetFromFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment) {
  std::unique_ptr<SetFile_Text, TextDeleter> text(SetFile_Load(path));
  if (!text) return nullptr;
  SetFile_Header header;
  if (!ReadEntryHeader(text.get(), &header)) return nullptr;
  if (name) PUT_TEXT(header, Name, name);
  if (comment) PUT_TEXT(header, Comment, comment);
  return EntryOf(text.get(), &header);
}

// The text stays the caller's, but its header sections are rewritten on the way.
EasySet_Preset* EasySet_PresetFromText(SetFile_Text* text) {
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetFile_Header header;
  if (!ReadEntryHeader(text, &header)) return nullptr;
  return EntryOf(text, &header);
}

BOOL EasySet_ReadFileHeader(LPCWSTR path, SetFile_Header* header) {
  std::unique_ptr<SetFile_Text, TextDeleter> text(SetFile_Load(path));
  if (!text) return FALSE;
  // Reads into a local copy, so the caller's header changes only on success; a null header just
  // tests the file.
  SetFile_Header read = {};
  if (!SetFile_ReadHeader(text.get(), nullptr, &read, nullptr) ||
      std::memcmp(read.Magic, SETFILE_HEADER_MAGIC, sizeof read.Magic) != 0)
    return FALSE;
  if (header) std::memcpy(header, &read, sizeof read);
  return TRUE;
}

// Brings the header sections of the text in line with a changed record. On success the old entry
// is freed and replaced, so its pointer must not be used again; on failure the caller still owns
// it. Links are not carried over, so the entry must be unlinked first.
EasySet_Preset* EasySet_RewritePresetHeader(EasySet_Preset* entry) {
  if (!entry || !entry->pText) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_ptr<SetFile_Text, TextDeleter> text(
      SetFile_ParseBuffer(entry->pText, entry->Header.TextSize));
  if (!text) return nullptr;
  SetFile_Header header;
  std::memcpy(&header, &entry->Header, sizeof header);
  EasySet_Preset* rewritten = EntryOf(text.get(), &header);
  if (!rewritten) return nullptr;
  rewritten->Builtin = entry->Builtin;
  rewritten->Scope = entry->Scope;
  EasySet_FreePreset(entry);
  return rewritten;
}
