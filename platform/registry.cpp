// The registry, kept in the state database: one row per key (its parent, its
// name as first written and the name folded for comparison) and one row per
// value. Key ids are never reused, so a handle to a deleted key can tell it
// was deleted even after new keys were created.
#include <locale.h>
#include <sqlite3.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"

namespace {

// Answers the registry calls from two SQLite tables, keys as a tree of rows linked by parent and
// values as rows tied to a key. A call typically splits its path, turns the HKEY into a row id
// with ResolveKey, walks down with WalkPath, and reads or writes through Stmt. Reading calls hold
// StateLock() until their results are copied out; writing calls work inside a StateTxn and return
// without Commit on an error. Lookups use the folded name, while enumeration gives back the name
// as first written. Access rights live in the handle, not in the database.
plat::SchemaRegistration g_schema(
    "CREATE TABLE IF NOT EXISTS reg_keys ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"  // 0 for the roots of the hives
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  written INTEGER NOT NULL DEFAULT 0,"  // last write, FILETIME ticks
    "  UNIQUE (parent, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values ("
    "  key INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE (key, fold));");

// Counts UTF-16 units in one component of a path, not in the whole path.
constexpr size_t kMaxKeyNameLength = 255;
// Hive roots are ordinary rows with parent 0, a value that is no key's id because AUTOINCREMENT
// starts at 1.
constexpr char16_t kLocalMachine[] = u"HKEY_LOCAL_MACHINE";
constexpr char16_t kUsers[] = u"HKEY_USERS";

// What an opened HKEY refers to. It holds a row id only, so the key can be deleted while the
// handle lives; ResolveKey checks for that on each use.
struct RegKey : plat::HandleObject {
  int64_t id = 0;
  // Rights after MapAccess, so checks need to test only the specific KEY_* bits.
  REGSAM access = 0;
};

// ---- names ----
// Names compare as the system compares them: each UTF-16 unit upper-cased.
char16_t FoldChar(char16_t c) {
  // ASCII needs no locale: 'a' is 0x61 and 0x61 - 32 = 0x41, 'A'.
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  // Created once and kept for the life of the process. A fixed locale keeps folds independent of
  // the process's own setting, which matters because they are stored and compared in later runs.
  static locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  // Half of a surrogate pair has no upper case of its own, so characters above U+FFFF compare
  // exactly. Without the locale, everything outside ASCII does too.
  if (!unicode || (c >= 0xD800 && c < 0xE000)) return c;
  wint_t upper = towupper_l(c, unicode);
  // An upper case that does not fit one UTF-16 unit is dropped in favour of the original
  // character, so folding keeps the length.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

// Stored fold columns and lookups both come from here. A change to the folding would leave rows
// already stored under the old form out of reach.
std::string Fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldChar(c);
  return plat::ToU8(folded);
}

// A trailing backslash is allowed; a leading one or an empty component is not.
LONG SplitPath(LPCWSTR path, std::vector<std::u16string>* parts) {
  std::u16string_view rest = plat::View(path);
  // Removes one backslash only. `A\B\` gives A and B, a lone `\` gives no parts and so means the
  // key itself, and a second trailing backslash leaves an empty part that is refused below.
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);
  if (rest.empty()) return ERROR_SUCCESS;
  for (;;) {
    size_t slash = rest.find(u'\\');
    std::u16string_view part = rest.substr(0, slash);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts->emplace_back(part);
    if (slash == std::u16string_view::npos) return ERROR_SUCCESS;
    rest.remove_prefix(slash + 1);
  }
}

// Adds the specific rights that the generic ones stand for, as the calls below test only specific
// bits. MAXIMUM_ALLOWED is treated as a request for everything.
REGSAM MapAccess(REGSAM access) {
  if (access & (MAXIMUM_ALLOWED | GENERIC_ALL)) access |= KEY_ALL_ACCESS;
  if (access & GENERIC_READ) access |= KEY_READ;
  if (access & GENERIC_WRITE) access |= KEY_WRITE;
  if (access & GENERIC_EXECUTE) access |= KEY_EXECUTE;
  return access;
}

int64_t Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>((uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

FILETIME ToFileTime(int64_t ticks) {
  // Reverses Now(): ticks of 0x100000002 become low 2 and high 1. The cast to unsigned keeps the
  // shift from dragging a sign bit along.
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF),
                  static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

// ---- statements ----
// One prepared statement on the state database; callers hold StateLock().
class Stmt {
 public:
  explicit Stmt(const char* sql) : stmt_(plat::PrepareStatement(sql)) {}
  ~Stmt() { plat::ReleaseStatement(stmt_); }
  // Not copyable, because two owners would release the same statement twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Parameters count from 1, while the columns read by Int, Text and Blob count from 0. Returning
  // *this lets calls be chained.
  Stmt& Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Stmt& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so temporaries such as Fold(name) may be
    // gone by the time of Step.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindBlob(int index, const void* data, size_t size) {
    static const BYTE kEmpty = 0;  // a NULL pointer would bind SQL NULL
    // The data column is NOT NULL, so a value of no bytes has to be stored as an empty blob.
    sqlite3_bind_blob(stmt_, index, size ? data : &kEmpty, static_cast<int>(size),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // True only when the statement finishes without giving a row, so it suits writes and not
  // SELECTs.
  bool Run() { return Step() == SQLITE_DONE; }

  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::u16string Text(int column) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return plat::ToU16(text ? std::string_view(text, sqlite3_column_bytes(stmt_, column))
                            : std::string_view());
  }
  const BYTE* Blob(int column, DWORD* size) {
    // The pointer belongs to the statement and lasts until the next step or its release, so
    // callers copy the bytes while the Stmt is alive. For an empty blob it is null.
    const void* blob = sqlite3_column_blob(stmt_, column);
    *size = static_cast<DWORD>(sqlite3_column_bytes(stmt_, column));
    return static_cast<const BYTE*>(blob);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// ---- keys ----
// The key named `name` below `parent`; ERROR_FILE_NOT_FOUND when missing.
LONG FindChild(int64_t parent, const std::u16string& name, int64_t* child) {
  // UNIQUE (parent, fold) means at most one row can match. *child is written only on success,
  // which WalkPath depends on.
  Stmt find("SELECT id FROM reg_keys WHERE parent = ?1 AND fold = ?2");
  find.Bind(1, parent).Bind(2, Fold(name));
  switch (find.Step()) {
    case SQLITE_ROW:
      *child = find.Int(0);
      return ERROR_SUCCESS;
    case SQLITE_DONE:
      return ERROR_FILE_NOT_FOUND;
    default:
      return ERROR_CANTREAD;
  }
}

// Callers have found the name missing and hold a StateTxn. A duplicate would break the UNIQUE rule
// and come back as ERROR_CANTWRITE. The new id is read per connection, so no other insert may come
// between.
LONG InsertChild(int64_t parent, const std::u16string& name, int64_t* child) {
  Stmt insert("INSERT INTO reg_keys (parent, name, fold, written) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, parent).Bind(2, plat::ToU8(name)).Bind(3, Fold(name)).Bind(4, Now());
  if (!insert.Run()) return ERROR_CANTWRITE;
  *child = sqlite3_last_insert_rowid(plat::StateDb());
  return ERROR_SUCCESS;
}

// Follows a path of keys that must all exist below their parent, or are
// created where missing (with *created telling whether the last one was new).
LONG WalkPath(int64_t start, const std::vector<std::u16string>& parts, bool create, int64_t* id,
              bool* created = nullptr) {
  int64_t current = start;
  bool made = false;
  for (const std::u16string& part : parts) {
    // current serves as both parent and result. After a miss it still holds the parent, which is
    // what InsertChild needs. With only A present, creating `A\B\C` finds A, inserts B below it
    // and C below B.
    LONG status = FindChild(current, part, &current);
    // Reset for each part so that only the last one counts. An empty path leaves *id at start and
    // *created false.
    made = false;
    if (status == ERROR_FILE_NOT_FOUND && create) {
      status = InsertChild(current, part, &current);
      made = true;
    }
    if (status != ERROR_SUCCESS) return status;
  }
  *id = current;
  if (created) *created = made;
  return ERROR_SUCCESS;
}

// The key that a predefined handle stands for, its hive root created on
// first use (a hive exists whether or not anything was written to it).
LONG PredefinedKey(uint32_t which, int64_t* id) {
  std::vector<std::u16string> path;
  switch (which) {
    // Not a hive of its own: these are the same rows that `Software\Classes` below the local
    // machine handle reaches.
    case 0x80000000:
      path = {kLocalMachine, u"Software", u"Classes"};
      break;
    // The current user's keys sit below HKEY_USERS under the user's SID, so both handles see the
    // same data.
    case 0x80000001:
      path = {kUsers, plat::ProcessUserSid()};
      break;
    case 0x80000002:
      path = {kLocalMachine};
      break;
    case 0x80000003:
      path = {kUsers};
      break;
    default:
      return ERROR_INVALID_HANDLE;
  }
  // After the first use the path is there, and this lookup avoids a write transaction.
  if (WalkPath(0, path, false, id) == ERROR_SUCCESS) return ERROR_SUCCESS;
  // Opens while the caller already holds StateLock() or a StateTxn of its own, as RegSetValueExW
  // does, so StateTxn has to allow nesting.
  plat::StateTxn txn;
  if (!txn.ok()) return ERROR_CANTWRITE;
  LONG status = WalkPath(0, path, true, id);
  if (status != ERROR_SUCCESS) return status;
  return txn.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool IsPredefined(HKEY key, uint32_t* which) {
  auto value = reinterpret_cast<uintptr_t>(key);
  auto low = static_cast<uint32_t>(value);
  uint64_t high = static_cast<uint64_t>(value) >> 32;
  // On 64-bit systems the predefined handles are sign-extended, as in 0xFFFFFFFF80000002. A zero
  // upper half is accepted as well.
  if (low < 0x80000000u || low > 0x80000003u || (high != 0 && high != 0xFFFFFFFFu)) return false;
  *which = low;
  return true;
}

bool KeyExists(int64_t id) {
  Stmt find("SELECT 1 FROM reg_keys WHERE id = ?1");
  find.Bind(1, id);
  return find.Step() == SQLITE_ROW;
}

// The key behind a handle and the rights it was opened with. Callers hold
// StateLock() (or a StateTxn) so that the key cannot go away meanwhile.
LONG ResolveKey(HKEY key, int64_t* id, REGSAM* access, bool* root = nullptr) {
  uint32_t which = 0;
  if (root) *root = false;
  if (IsPredefined(key, &which)) {
    *access = KEY_ALL_ACCESS;
    if (root) *root = true;
    // May write: the first use of a predefined handle creates its hive, even from a call that only
    // reads.
    return PredefinedKey(which, id);
  }
  auto object = plat::LookupHandleAs<RegKey>(key);
  if (!object) return ERROR_INVALID_HANDLE;
  // Tells a key deleted under an open handle from a value that is no registry handle at all.
  if (!KeyExists(object->id)) return ERROR_KEY_DELETED;
  *id = object->id;
  *access = object->access;
  return ERROR_SUCCESS;
}

HKEY NewKeyHandle(int64_t id, REGSAM access) {
  auto object = std::make_shared<RegKey>();
  object->id = id;
  object->access = MapAccess(access);
  return static_cast<HKEY>(plat::NewHandle(std::move(object)));
}

// Called in the same transaction as a change of value, so that the change and its time are
// committed together or not at all.
LONG Touch(int64_t id) {
  Stmt touch("UPDATE reg_keys SET written = ?2 WHERE id = ?1");
  touch.Bind(1, id).Bind(2, Now());
  return touch.Run() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Copies a name into a caller's buffer sized in characters (in: with the
// terminator; out: without it).
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  // A name of 5 units needs a size of at least 6 and gives back 5. When the buffer is too small
  // *size stays as it was, unlike in CopyData.
  if (*size < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(char16_t));
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The size protocol of value data: no buffer asks for the size; a buffer too
// small answers ERROR_MORE_DATA with the size needed.
LONG CopyData(const BYTE* bytes, DWORD length, LPBYTE data, LPDWORD dataSize) {
  if (!dataSize) return ERROR_SUCCESS;
  // For an 8-byte value and a 4-byte buffer nothing is copied, *dataSize becomes 8 and
  // ERROR_MORE_DATA is returned. With no buffer the size is set and the call succeeds.
  if (data && *dataSize < length) {
    *dataSize = length;
    return ERROR_MORE_DATA;
  }
  // bytes may be null when length is 0, so memcpy is not called then.
  if (data && length) std::memcpy(data, bytes, length);
  *dataSize = length;
  return ERROR_SUCCESS;
}

}  // namespace

// ---- keys ----
PLATAPI LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access,
                                    LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> parts;
  if (LONG status = SplitPath(subKey, &parts); status != ERROR_SUCCESS) return status;
  {
    // Most calls open a key that is there: found without a write
    // transaction, and with one walk of the path.
    std::lock_guard lock(plat::StateLock());
    int64_t parent = 0, existing = 0;
    REGSAM parentAccess = 0;
    // Any failure here, a bad handle included, just falls through; the second pass works out the
    // error to return.
    if (ResolveKey(key, &parent, &parentAccess) == ERROR_SUCCESS &&
        WalkPath(parent, parts, false, &existing) == ERROR_SUCCESS) {
      *result = NewKeyHandle(existing, access);
      if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
      return ERROR_SUCCESS;
    }
  }
  // The lock was let go in between and another thread may have created or deleted keys, so the
  // handle and the path are resolved afresh inside the transaction.
  plat::StateTxn txn;
  if (!txn.ok()) return ERROR_CANTWRITE;
  int64_t parent = 0, id = 0;
  REGSAM parentAccess = 0;
  if (LONG status = ResolveKey(key, &parent, &parentAccess); status != ERROR_SUCCESS) return status;
  // Only making a new key needs the right to; opening an existing one does not.
  int64_t existing = 0;
  // An empty path names the key itself and so never counts as new. Missing keys in the middle of
  // the path count too, as they would have to be made.
  bool mustCreate =
      !parts.empty() && WalkPath(parent, parts, false, &existing) == ERROR_FILE_NOT_FOUND;
  if (mustCreate && !(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  bool created = false;
  // All missing keys of the path are made in this one transaction, so a failure part way leaves
  // none of them behind.
  if (LONG status = WalkPath(parent, parts, true, &id, &created); status != ERROR_SUCCESS)
    return status;
  // The commit comes before the handle is made, so no handle is given out for a key that was
  // rolled back.
  if (!txn.Commit()) return ERROR_CANTWRITE;
  *result = NewKeyHandle(id, access);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Never creates a key named by the path. An empty path gives a second handle to the same key, with
// the rights asked for here and its own lifetime.
PLATAPI LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> parts;
  if (LONG status = SplitPath(subKey, &parts); status != ERROR_SUCCESS) return status;
  std::lock_guard lock(plat::StateLock());
  int64_t parent = 0, id = 0;
  REGSAM parentAccess = 0;
  if (LONG status = ResolveKey(key, &parent, &parentAccess); status != ERROR_SUCCESS) return status;
  if (LONG status = WalkPath(parent, parts, false, &id); status != ERROR_SUCCESS) return status;
  *result = NewKeyHandle(id, access);
  return ERROR_SUCCESS;
}

PLATAPI LONG WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         result, nullptr);
}

PLATAPI LONG WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result) {
  return RegOpenKeyExW(key, subKey, 0, KEY_ALL_ACCESS, result);
}

PLATAPI LONG WINAPI RegCloseKey(HKEY key) {
  uint32_t which = 0;
  // Predefined handles were never allocated, so there is nothing to release and closing one
  // succeeds.
  if (IsPredefined(key, &which)) return ERROR_SUCCESS;
  if (!plat::LookupHandleAs<RegKey>(key)) return ERROR_INVALID_HANDLE;
  plat::ReleaseHandle(key);
  return ERROR_SUCCESS;
}

PLATAPI LONG WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  // A null name is refused, while an empty one goes on and means the key behind the handle itself.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string> parts;
  if (LONG status = SplitPath(subKey, &parts); status != ERROR_SUCCESS) return status;
  plat::StateTxn txn;
  if (!txn.ok()) return ERROR_CANTWRITE;
  int64_t start = 0, id = 0;
  REGSAM access = 0;
  bool root = false;
  if (LONG status = ResolveKey(key, &start, &access, &root); status != ERROR_SUCCESS) return status;
  // Deleting the handle's own key takes the DELETE right, and a predefined key cannot be deleted
  // this way.
  if (parts.empty() && (root || !(access & DELETE))) return ERROR_ACCESS_DENIED;
  if (LONG status = WalkPath(start, parts, false, &id); status != ERROR_SUCCESS) return status;
  // Only a key without subkeys may go; otherwise its children would be left pointing at a parent
  // that no longer exists.
  Stmt children("SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1");
  children.Bind(1, id);
  switch (children.Step()) {
    case SQLITE_ROW:
      return ERROR_ACCESS_DENIED;
    case SQLITE_DONE:
      break;
    default:
      return ERROR_CANTREAD;
  }
  // Deletes the values explicitly, since SQLite acts on ON DELETE CASCADE only where foreign keys
  // are switched on. They go first because they refer to the key's row.
  Stmt values("DELETE FROM reg_values WHERE key = ?1");
  Stmt self("DELETE FROM reg_keys WHERE id = ?1");
  // Handles still open on the key stay allocated; their next use finds no row and answers
  // ERROR_KEY_DELETED.
  if (!values.Bind(1, id).Run() || !self.Bind(1, id).Run()) return ERROR_CANTWRITE;
  return txn.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// ---- values ----
PLATAPI LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type,
                                     LPBYTE data, LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  // Held to the end, because the bytes copied out still belong to the statement on the shared
  // database.
  std::lock_guard lock(plat::StateLock());
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Stmt find("SELECT type, data FROM reg_values WHERE key = ?1 AND fold = ?2");
  find.Bind(1, id).Bind(2, Fold(plat::View(valueName)));
  switch (find.Step()) {
    case SQLITE_ROW:
      break;
    case SQLITE_DONE:
      return ERROR_FILE_NOT_FOUND;
    default:
      return ERROR_CANTREAD;
  }
  // Filled in before the size check, so a caller that only asks for the size, or whose buffer is
  // too small, still learns the type.
  if (type) *type = static_cast<DWORD>(find.Int(0));
  DWORD length = 0;
  const BYTE* bytes = find.Blob(1, &length);
  return CopyData(bytes, length, data, dataSize);
}

PLATAPI LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                                   DWORD dataSize) {
  // Comes before the transaction, so an injected fault leaves the database as it was.
  if (plat::TakeValueWriteFault()) return ERROR_WRITE_FAULT;
  if (!data && dataSize) return ERROR_NOACCESS;
  plat::StateTxn txn;
  if (!txn.ok()) return ERROR_CANTWRITE;
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // The update branch leaves the row's rowid alone, and RegEnumValueW sorts by it; deleting and
  // inserting again could move the value.
  std::u16string_view name = plat::View(valueName);
  // An existing value keeps its name and its place in the enumeration.
  Stmt upsert(
      "INSERT INTO reg_values (key, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT (key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  // The bytes are stored exactly as given, whatever the type: no terminator is added or checked
  // for strings.
  upsert.Bind(1, id)
      .Bind(2, plat::ToU8(name))
      .Bind(3, Fold(name))
      .Bind(4, type)
      .BindBlob(5, data, dataSize);
  if (!upsert.Run() || Touch(id) != ERROR_SUCCESS) return ERROR_CANTWRITE;
  return txn.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

PLATAPI LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  if (plat::TakeValueWriteFault()) return ERROR_WRITE_FAULT;
  plat::StateTxn txn;
  if (!txn.ok()) return ERROR_CANTWRITE;
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Stmt erase("DELETE FROM reg_values WHERE key = ?1 AND fold = ?2");
  if (!erase.Bind(1, id).Bind(2, Fold(plat::View(valueName))).Run()) return ERROR_CANTWRITE;
  // A DELETE that matches nothing still succeeds, so the change count tells whether the value was
  // there. It has to be read before Touch, whose UPDATE replaces the count.
  if (sqlite3_changes(plat::StateDb()) == 0) return ERROR_FILE_NOT_FOUND;
  if (Touch(id) != ERROR_SUCCESS) return ERROR_CANTWRITE;
  return txn.Commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// ---- enumeration ----
PLATAPI LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD,
                                  LPWSTR keyClass, LPDWORD classSize, FILETIME* lastWriteTime) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(plat::StateLock());
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // The index counts the rows present at this moment. With keys A, B and C, deleting A after index
  // 0 makes index 1 give C, so a caller that deletes as it goes should keep asking for index 0.
  Stmt nth("SELECT name, written FROM reg_keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  nth.Bind(1, id).Bind(2, index);
  switch (nth.Step()) {
    case SQLITE_ROW:
      break;
    case SQLITE_DONE:
      return ERROR_NO_MORE_ITEMS;
    default:
      return ERROR_CANTREAD;
  }
  // A name buffer that is too small returns here, before the class and the time are written.
  if (LONG status = CopyName(nth.Text(0), name, nameSize); status != ERROR_SUCCESS) return status;
  // No class is stored for keys, so an empty one is reported.
  if (keyClass && classSize && *classSize > 0) keyClass[0] = u'\0';
  if (classSize) *classSize = 0;
  if (lastWriteTime) *lastWriteTime = ToFileTime(nth.Int(1));
  return ERROR_SUCCESS;
}

PLATAPI LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD,
                                  LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(plat::StateLock());
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // Values come in rowid order, not by name as keys do, so overwriting a value does not move it.
  Stmt nth(
      "SELECT name, type, data FROM reg_values WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  nth.Bind(1, id).Bind(2, index);
  switch (nth.Step()) {
    case SQLITE_ROW:
      break;
    case SQLITE_DONE:
      return ERROR_NO_MORE_ITEMS;
    default:
      return ERROR_CANTREAD;
  }
  // The name is copied first. If only the data buffer is too small, the call returns
  // ERROR_MORE_DATA with name and type already filled in and *dataSize set to the size needed.
  if (LONG status = CopyName(nth.Text(0), name, nameSize); status != ERROR_SUCCESS) return status;
  if (type) *type = static_cast<DWORD>(nth.Int(1));
  DWORD length = 0;
  const BYTE* bytes = nth.Blob(2, &length);
  return CopyData(bytes, length, data, dataSize);
}

PLATAPI LONG WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD,
                                     LPDWORD subKeys, LPDWORD maxSubKeyLength,
                                     LPDWORD maxClassLength, LPDWORD values,
                                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                     LPDWORD securityDescriptorSize, FILETIME* lastWriteTime) {
  std::lock_guard lock(plat::StateLock());
  int64_t id = 0;
  REGSAM access = 0;
  if (LONG status = ResolveKey(key, &id, &access); status != ERROR_SUCCESS) return status;
  if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  DWORD keyCount = 0, longestKey = 0, valueCount = 0, longestName = 0, largestValue = 0;
  // Lengths are counted in UTF-16 units, as callers size their buffers.
  Stmt keys("SELECT name FROM reg_keys WHERE parent = ?1");
  keys.Bind(1, id);
  int step;
  while ((step = keys.Step()) == SQLITE_ROW) {
    ++keyCount;
    // Lengths leave out the terminator: a longest name of 5 means a buffer of 6 for RegEnumKeyExW.
    longestKey = std::max(longestKey, static_cast<DWORD>(keys.Text(0).size()));
  }
  // The loop also ends on an error; only SQLITE_DONE shows that every row was counted.
  if (step != SQLITE_DONE) return ERROR_CANTREAD;
  // length() of a blob is its size in bytes, so the data itself need not be fetched.
  Stmt vals("SELECT name, length(data) FROM reg_values WHERE key = ?1");
  vals.Bind(1, id);
  while ((step = vals.Step()) == SQLITE_ROW) {
    ++valueCount;
    longestName = std::max(longestName, static_cast<DWORD>(vals.Text(0).size()));
    largestValue = std::max(largestValue, static_cast<DWORD>(vals.Int(1)));
  }
  if (step != SQLITE_DONE) return ERROR_CANTREAD;
  Stmt written("SELECT written FROM reg_keys WHERE id = ?1");
  written.Bind(1, id);
  if (written.Step() != SQLITE_ROW) return ERROR_CANTREAD;

  // Results are written only from here on, after every query has succeeded, so a failed call
  // leaves the caller's variables alone. Each is optional and may be null.
  if (keyClass && classSize && *classSize > 0) keyClass[0] = u'\0';
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = keyCount;
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = valueCount;
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = largestValue;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  if (lastWriteTime) *lastWriteTime = ToFileTime(written.Int(0));
  return ERROR_SUCCESS;
}
