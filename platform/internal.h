// Shared machinery inside the platform layer: the handle table, the state
// root and its database, path mapping and UTF-8/UTF-16 helpers.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

// ---- handles ----
// Every kernel-like object (file, event, thread, key, printer, heap...) is an
// entry in one table; its HANDLE is a small number that fits the 4-byte slots
// of stored records, never 0 or -1.
struct HandleObject {
  virtual ~HandleObject() = default;
};

HANDLE NewHandle(std::shared_ptr<HandleObject> object);
std::shared_ptr<HandleObject> LookupHandle(HANDLE handle);
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Removes the handle; the object dies with its last reference.
bool ReleaseHandle(HANDLE handle);
// The icons and cursors a module's resources gave shared
// (user_icons.cpp) go as the module is unloaded.
void ReleaseSharedIcons(HMODULE module);
// WaitForSingleObject on a mutex (named_objects.cpp): WAIT_OBJECT_0 or
// WAIT_TIMEOUT; nothing when the handle is no mutex.
std::optional<DWORD> WaitForMutex(HANDLE handle, DWORD milliseconds);

// ---- text ----
std::u16string ToU16(std::string_view utf8);
std::string ToU8(std::u16string_view utf16);
std::u16string_view View(LPCWSTR text);  // empty for NULL
// Text of the 8-bit ("A") entry points is in the ANSI code page, both ways.
std::u16string AnsiToU16(const char* text);
std::string U16ToAnsi(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// ---- state root ----
// The root's path (also when it is refused: see Plat_GetStateProblem).
std::string StateRoot();
// False when the root is refused (another user's, writable by others).
bool StateRootUsable();
// Maps a path the driver gives to a native path: native absolute paths stay,
// "X:\..." lands under <root>/drive_x/, a network path "\\server\share\..."
// under <root>/unc/server/share/, backslashes become slashes.
std::string MapPath(std::u16string_view path);
// Whether each name component of a path the driver gives is one the system
// takes: no control character and none of < > : " | ? *. The device
// prefixes "\\?\" and "\\.\" and a drive "X:" are no component. A
// pattern's last component may hold the wildcards * and ?.
bool NamesValid(std::u16string_view path, bool pattern = false);
// Creates every missing folder of a native path.
bool MakeDirs(const std::string& path);

// ---- state database ----
// Each module registers the tables it owns; they are created whenever a
// database is opened.
struct SchemaRegistration {
  explicit SchemaRegistration(const char* sql);
};
// Work a module does when a process starts using a root: run each time the
// root's database is opened (the first use in a process, and again after
// Plat_SetStateRoot), once its tables exist, on the opening thread with the
// state lock held. It must not fail the opening: what it cannot do it
// leaves for the next start.
struct StartRegistration {
  explicit StartRegistration(void (*run)());
};
// The connection of the current root, opened on first use. Callers hold
// StateLock() across a statement sequence.
sqlite3* StateDb();
std::recursive_mutex& StateLock();
// A prepared statement of the state database for sql, taken from those
// handed back when one is idle; null when it cannot be prepared (see
// sqlite3_errmsg(StateDb())). Hand it back with ReleaseStatement, which
// resets it and clears its bindings; never finalize it yourself.
sqlite3_stmt* PrepareStatement(const char* sql);
void ReleaseStatement(sqlite3_stmt* stmt);
// The Windows error for the database's last failure: ERROR_BUSY while
// another process holds it locked, ERROR_ACCESS_DENIED for a refused root,
// ERROR_DISK_FULL, ERROR_FILE_CORRUPT, else ERROR_CANTWRITE.
DWORD StateError();
DWORD ErrorFromSqlite(int code);

// A write transaction: rolled back unless committed, so a killed process
// leaves either the old or the new state.
class StateTxn {
 public:
  StateTxn();
  ~StateTxn();
  bool Commit();
  bool ok() const { return began_; }

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  bool began_ = false;
  bool nested_ = false;
  bool done_ = false;
};

// ---- security ----
// SID texts of the process user and of the calling thread's user (the
// impersonated user, else the process user).
std::u16string ProcessUserSid();
std::u16string ThreadUserSid();

// ---- modules ----
// The loader behind LoadLibraryW/LoadLibraryExW for platform services that
// load on behalf of their own caller (a bare file name is looked for beside
// `caller`); dataOnly maps the module for its resources without DllMain.
HMODULE LoadModule(LPCWSTR fileName, const void* caller, bool dataOnly);
// The main module's path set by Plat_SetHostProcessName, empty when unset.
std::string HostProcessPath();

// Maps errno to a Windows error code.
DWORD ErrorFromErrno(int err);

// ---- injected full disks ----
// How many of `wanted` bytes a write into the file at `path` may store
// before the disk counts as full (Plat_SetFileWriteFault,
// Plat_SetFolderWriteFault); `wanted` when no fault covers the file.
size_t DiskFullAllowance(const std::string& path, size_t wanted);

// ---- injected value-change failures ----
// True when this change of a registry or printer-data value is to fail
// (Plat_SetValueWriteFault).
bool TakeValueWriteFault();

// ---- clock ----
// Whether a test holds the tick count (Plat_HoldTickCount): waits then pass
// on the held clock instead of in real time.
bool TickCountHeld();

}  // namespace plat
