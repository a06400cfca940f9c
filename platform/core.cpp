// Handle table, last error, state root and state database.
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"

namespace plat {

// ---- handles ----
namespace {
std::mutex g_handleMutex;
std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>>& HandleMap() {
  static auto* map = new std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>>;
  return *map;
}
uintptr_t g_nextHandle = 0x1000;
}  // namespace

HANDLE NewHandle(std::shared_ptr<HandleObject> object) {
  std::lock_guard lock(g_handleMutex);
  uintptr_t value = g_nextHandle;
  g_nextHandle += 4;
  if (g_nextHandle >= 0x7FFFFFF0) g_nextHandle = 0x1000;
  while (HandleMap().count(value)) value += 4;
  HandleMap()[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<HandleObject> LookupHandle(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  auto it = HandleMap().find(reinterpret_cast<uintptr_t>(handle));
  return it == HandleMap().end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE handle) {
  std::shared_ptr<HandleObject> victim;
  {
    std::lock_guard lock(g_handleMutex);
    auto it = HandleMap().find(reinterpret_cast<uintptr_t>(handle));
    if (it == HandleMap().end()) return false;
    victim = std::move(it->second);
    HandleMap().erase(it);
  }
  return true;  // victim is destroyed outside the lock
}

// ---- text ----
std::u16string ToU16(std::string_view utf8) {
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = 0xFFFD;
    size_t extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    }
    if (extra && i + extra >= utf8.size()) {
      out.push_back(0xFFFD);
      break;
    }
    bool good = true;
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) {
        good = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!good) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToU8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string_view View(LPCWSTR text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

static char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
      return ERROR_INVALID_NAME;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

// ---- state root ----
namespace {
std::recursive_mutex g_stateMutex;
std::string g_root;
// Why the root cannot be used (empty when it can), and why the database
// could not be opened last time.
std::string g_rootProblem;
std::string g_dbProblem;
DWORD g_openError = 0;
sqlite3* g_db = nullptr;

std::vector<const char*>& Schemas() {
  static auto* list = new std::vector<const char*>;
  return *list;
}

std::vector<void (*)()>& StartWork() {
  static auto* list = new std::vector<void (*)()>;
  return *list;
}

std::string DefaultRoot() {
  if (const char* env = std::getenv("QUARTEN_ROOT"); env && *env) return env;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::string(state) + "/quarten";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/state/quarten";
  return "/tmp/quarten-" + std::to_string(getuid());
}

// How long a statement waits for another process's write to end.
int BusyTimeoutMs() {
  const char* env = std::getenv("QUARTEN_BUSY_TIMEOUT_MS");
  if (env && *env >= '0' && *env <= '9') {
    char* end = nullptr;
    long value = std::strtol(env, &end, 10);
    if (*end == 0 && value >= 0 && value <= 600000) return static_cast<int>(value);
  }
  return 10000;
}

// Prepared statements handed back, by their text, ready to run again: the
// spooler and the registry run the same few statements over and over, and
// preparing one costs more than running it. Guarded by g_stateMutex.
// Each is found by its own text (sqlite3_sql, which lives as long as the
// statement), so that a look-up copies no text.
std::unordered_multimap<std::string_view, sqlite3_stmt*>& IdleStatements() {
  static auto* idle = new std::unordered_multimap<std::string_view, sqlite3_stmt*>;
  return *idle;
}
// Idle statements kept for each text; more are finalized when handed back.
constexpr size_t kIdlePerText = 4;

void CloseDbLocked() {
  for (auto& [sql, stmt] : IdleStatements()) sqlite3_finalize(stmt);
  IdleStatements().clear();
  if (g_db) {
    sqlite3_close_v2(g_db);
    g_db = nullptr;
  }
}

// Why a folder of the state may not be used: it must be a folder of the
// process's user that no other user can write to. A symbolic link is
// followed only when it is the user's own.
std::string FolderProblem(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (S_ISLNK(st.st_mode)) {
    if (st.st_uid != geteuid())
      return "is a symbolic link of another user (uid " + std::to_string(st.st_uid) + ")";
    if (stat(path.c_str(), &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != geteuid())
    return "is owned by another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("can be written by other users (mode ") + mode + ")";
  }
  return {};
}

// Why the folder that holds the root may not hold it: another user could
// move the root away and put their own in its place when that folder is
// theirs (other than the superuser's) or others can write to it without the
// sticky bit that keeps each user's entries their own.
std::string ParentProblem(const std::string& root) {
  char resolved[PATH_MAX];
  if (realpath(root.c_str(), resolved) == nullptr)
    return std::string("cannot be read: ") + std::strerror(errno);
  std::string parent = resolved;
  const size_t slash = parent.rfind('/');
  parent = slash == 0 || slash == std::string::npos ? "/" : parent.substr(0, slash);
  struct stat st {};
  if (stat(parent.c_str(), &st) != 0)
    return "is inside " + parent + ", which cannot be read: " + std::strerror(errno);
  if (st.st_uid != geteuid() && st.st_uid != 0)
    return "is inside " + parent + ", a folder of another user (uid " + std::to_string(st.st_uid) +
           ")";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "is inside " + parent + ", which other users can write to (mode " + mode + ")";
  }
  return {};
}

// Why the state database (or its write-ahead log or shared-memory file) may
// not be used: a file there must be a regular file of the user. One that
// others could read is made the user's alone.
std::string StateFileProblem(const std::string& file) {
  struct stat st {};
  if (lstat(file.c_str(), &st) != 0)
    return errno == ENOENT ? std::string() : std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != geteuid())
    return "is owned by another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & 0077) != 0 && chmod(file.c_str(), 0600) != 0)
    return std::string("cannot be made private: ") + std::strerror(errno);
  return {};
}

// Creates what is missing of a root (owner-only) and checks what was there:
// the folders are the user's alone (one that others could read or enter is
// made so), the folder holding the root is safe, and the state database
// files are the user's own.
std::string PrepareRoot(const std::string& root) {
  for (const std::string& folder : {root, root + "/spool", root + "/temp"}) {
    const char* what = folder == root ? "state root " : "state folder ";
    if (!MakeDirs(folder)) {
      int error = errno;
      struct stat st {};
      if (lstat(folder.c_str(), &st) != 0)
        return what + folder + " cannot be created: " + std::strerror(error);
    }
    std::string problem = FolderProblem(folder);
    if (problem.empty() && folder == root) problem = ParentProblem(folder);
    if (!problem.empty()) return what + folder + " " + problem;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && (st.st_mode & 0077) != 0 &&
        chmod(folder.c_str(), st.st_mode & 07700) != 0)
      return what + folder + " cannot be made private: " + std::strerror(errno);
  }
  for (const char* name : {"/state.db", "/state.db-wal", "/state.db-shm"}) {
    const std::string file = root + name;
    std::string problem = StateFileProblem(file);
    if (!problem.empty()) return "state database " + file + " " + problem;
  }
  return {};
}

void UseRootLocked(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  g_root = std::move(root);
  g_rootProblem = PrepareRoot(g_root);
  g_dbProblem.clear();
  g_openError = 0;
}

void EnsureRootLocked() {
  if (g_root.empty()) UseRootLocked(DefaultRoot());
}

// A stamp of the registered table definitions: a database that carries it
// has every table, so opening it needs no write (and no wait for a writer).
int32_t SchemaStamp() {
  std::vector<std::string> texts(Schemas().begin(), Schemas().end());
  std::sort(texts.begin(), texts.end());
  uint32_t hash = 2166136261u;
  for (const std::string& text : texts)
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  int32_t stamp = static_cast<int32_t>(hash & 0x7FFFFFFFu);
  return stamp != 0 ? stamp : 1;
}

int32_t StoredStamp(sqlite3* db) {
  sqlite3_stmt* q = nullptr;
  int32_t stamp = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    stamp = sqlite3_column_int(q, 0);
  sqlite3_finalize(q);
  return stamp;
}

// Creates the tables in one transaction; SQLITE_OK or the failure's code.
int CreateTables(sqlite3* db, int32_t stamp) {
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return sqlite3_extended_errcode(db);
  const std::string mark = "PRAGMA user_version = " + std::to_string(stamp);
  std::vector<const char*> steps(Schemas().begin(), Schemas().end());
  steps.push_back(mark.c_str());
  steps.push_back("COMMIT");
  for (const char* sql : steps) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      const int code = sqlite3_extended_errcode(db);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return code;
    }
  }
  return SQLITE_OK;
}
}  // namespace

DWORD ErrorFromSqlite(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_FILE_CORRUPT;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_CANTWRITE;
  }
}

bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string StateRoot() {
  std::lock_guard lock(g_stateMutex);
  EnsureRootLocked();
  return g_root;
}

bool StateRootUsable() {
  std::lock_guard lock(g_stateMutex);
  EnsureRootLocked();
  return g_rootProblem.empty();
}

namespace {

// The entry of the folder that `native` names regardless of case, when
// `native` names nothing as written; else `native` itself.
std::string WithNameAsStored(std::string native) {
  struct stat st {};
  if (lstat(native.c_str(), &st) == 0) return native;
  const size_t slash = native.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : native.substr(0, slash);
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return native;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return native;
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (EqualsNoCase(std::string_view(entry->d_name), std::string_view(name))) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return native;
  return slash == std::string::npos ? found : native.substr(0, slash + 1) + found;
}

std::string MapPathAsWritten(std::u16string_view path) {
  std::string text = ToU8(path);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    char drive = static_cast<char>(text[0] | 0x20);
    std::string rest = text.substr(2);
    if (rest.empty() || rest[0] != '/') rest = "/" + rest;
    std::string driveRoot = StateRoot() + "/drive_" + drive;
    MakeDirs(driveRoot);  // a drive's root folder always exists
    return driveRoot + rest;
  }
  // A network path "\\server\share\..." lands under <root>/unc/server/share/
  // (the device namespaces "\\?\" and "\\.\" are not network paths).
  if (text.size() > 2 && text[0] == '/' && text[1] == '/' && text[2] != '/' && text[2] != '?' &&
      text[2] != '.') {
    std::string uncRoot = StateRoot() + "/unc";
    MakeDirs(uncRoot);
    return uncRoot + "/" + text.substr(2);
  }
  return text;
}

}  // namespace

std::string MapPath(std::u16string_view path) {
  return WithNameAsStored(MapPathAsWritten(path));
}

bool NamesValid(std::u16string_view path, bool pattern) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  size_t start = 0;
  if (path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
      (path[2] == u'?' || path[2] == u'.') && separator(path[3]))
    start = 4;
  if (path.size() >= start + 2 && path[start + 1] == u':' &&
      ((path[start] >= u'A' && path[start] <= u'Z') ||
       (path[start] >= u'a' && path[start] <= u'z')))
    start += 2;
  size_t last = path.size();
  while (last > start && !separator(path[last - 1])) --last;
  for (size_t i = start; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c < 0x20) return false;
    if (pattern && i >= last && (c == u'*' || c == u'?')) continue;
    if (std::u16string_view(u"<>:\"|?*").find(c) != std::u16string_view::npos) return false;
  }
  return true;
}

SchemaRegistration::SchemaRegistration(const char* sql) {
  Schemas().push_back(sql);
}

StartRegistration::StartRegistration(void (*run)()) {
  StartWork().push_back(run);
}

std::recursive_mutex& StateLock() {
  return g_stateMutex;
}

sqlite3* StateDb() {
  std::lock_guard lock(g_stateMutex);
  if (g_db) return g_db;
  EnsureRootLocked();
  if (!g_rootProblem.empty()) {
    g_openError = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  std::string file = g_root + "/state.db";
  // The database is created the user's alone before the database engine
  // opens it; its log and shared-memory files take its mode.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  if (sqlite3_open_v2(file.c_str(), &g_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    g_openError = g_db ? ErrorFromSqlite(sqlite3_extended_errcode(g_db)) : ERROR_NOT_ENOUGH_MEMORY;
    g_dbProblem = "the state database " + file +
                  " cannot be opened: " + (g_db ? sqlite3_errmsg(g_db) : "out of memory");
    CloseDbLocked();
    return nullptr;
  }
  sqlite3_busy_timeout(g_db, BusyTimeoutMs());
  sqlite3_exec(g_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
               nullptr, nullptr, nullptr);
  const int32_t stamp = SchemaStamp();
  const int32_t stored = StoredStamp(g_db);
  const int created = stored == stamp ? SQLITE_OK : CreateTables(g_db, stamp);
  if (created != SQLITE_OK) {
    const int code = created;
    g_openError = ErrorFromSqlite(code);
    g_dbProblem = g_openError == ERROR_BUSY
                      ? "the state database " + file + " is locked by another process"
                      : "the state database " + file + " cannot be used: " + sqlite3_errstr(code);
    CloseDbLocked();
    return nullptr;
  }
  g_dbProblem.clear();
  g_openError = 0;
  for (void (*run)() : StartWork()) run();
  return g_db;
}

DWORD StateError() {
  std::lock_guard lock(g_stateMutex);
  if (!g_db) return g_openError ? g_openError : ERROR_CANTWRITE;
  return ErrorFromSqlite(sqlite3_extended_errcode(g_db));
}

namespace {
// Runs one of the transaction statements from the pool of prepared ones:
// every registry or spooler change begins and ends a transaction, and
// parsing these texts each time cost more than running them. False when it
// fails (the connection keeps the error for StateError).
bool RunTxnStatement(const char* sql) {
  sqlite3_stmt* stmt = PrepareStatement(sql);
  if (!stmt) return false;
  const bool done = sqlite3_step(stmt) == SQLITE_DONE;
  ReleaseStatement(stmt);
  return done;
}
}  // namespace

StateTxn::StateTxn() : lock_(g_stateMutex) {
  sqlite3* db = StateDb();
  if (!db) return;
  nested_ = sqlite3_get_autocommit(db) == 0;
  began_ = RunTxnStatement(nested_ ? "SAVEPOINT plat_txn" : "BEGIN IMMEDIATE");
}

StateTxn::~StateTxn() {
  if (began_ && !done_) {
    if (nested_) {
      RunTxnStatement("ROLLBACK TO plat_txn");
      RunTxnStatement("RELEASE plat_txn");
    } else {
      RunTxnStatement("ROLLBACK");
    }
  }
}

sqlite3_stmt* PrepareStatement(const char* sql) {
  std::lock_guard lock(g_stateMutex);
  sqlite3* db = StateDb();
  if (!db || !sql) return nullptr;
  auto& idle = IdleStatements();
  if (auto found = idle.find(std::string_view(sql)); found != idle.end()) {
    sqlite3_stmt* stmt = found->second;
    idle.erase(found);
    return stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

void ReleaseStatement(sqlite3_stmt* stmt) {
  if (!stmt) return;
  std::lock_guard lock(g_stateMutex);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  auto& idle = IdleStatements();
  const char* sql = sqlite3_sql(stmt);
  // A statement of a connection closed since is not kept.
  if (g_db && sqlite3_db_handle(stmt) == g_db && sql &&
      idle.count(std::string_view(sql)) < kIdlePerText) {
    idle.emplace(std::string_view(sql), stmt);
    return;
  }
  sqlite3_finalize(stmt);
}

bool StateTxn::Commit() {
  if (!began_ || done_) return false;
  done_ = true;
  return RunTxnStatement(nested_ ? "RELEASE plat_txn" : "COMMIT");
}

}  // namespace plat

// ---- last error ----
namespace {
thread_local DWORD t_lastError = 0;
}

PLATAPI DWORD WINAPI GetLastError(void) {
  return t_lastError;
}
PLATAPI void WINAPI SetLastError(DWORD code) {
  t_lastError = code;
}

// ---- controls ----
namespace {
// The transactions a thread opened with Plat_BeginStateTransaction, innermost last.
thread_local std::vector<std::unique_ptr<plat::StateTxn>> t_openTxns;
}  // namespace

PLATAPI BOOL Plat_SetStateRoot(const char* path) {
  std::lock_guard lock(plat::g_stateMutex);
  plat::CloseDbLocked();
  if (!path || !*path) {
    plat::g_root.clear();  // chosen again when next needed
    plat::g_rootProblem.clear();
    return TRUE;
  }
  plat::UseRootLocked(path);
  if (!plat::g_rootProblem.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

PLATAPI const char* Plat_GetStateRoot(void) {
  std::lock_guard lock(plat::g_stateMutex);
  plat::EnsureRootLocked();
  return plat::g_root.c_str();
}

PLATAPI const char* Plat_GetStateProblem(void) {
  std::lock_guard lock(plat::g_stateMutex);
  plat::EnsureRootLocked();
  if (!plat::g_rootProblem.empty()) return plat::g_rootProblem.c_str();
  if (!plat::g_db) plat::StateDb();
  if (!plat::g_dbProblem.empty()) return plat::g_dbProblem.c_str();
  return nullptr;
}

PLATAPI BOOL Plat_BeginStateTransaction(void) {
  auto txn = std::make_unique<plat::StateTxn>();
  if (!txn->ok()) {
    DWORD error = plat::StateError();
    txn.reset();
    SetLastError(error);
    return FALSE;
  }
  t_openTxns.push_back(std::move(txn));
  return TRUE;
}

PLATAPI BOOL Plat_EndStateTransaction(BOOL commit) {
  if (t_openTxns.empty()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  std::unique_ptr<plat::StateTxn> txn = std::move(t_openTxns.back());
  t_openTxns.pop_back();
  if (!commit) return TRUE;  // rolled back as it goes
  if (txn->Commit()) return TRUE;
  DWORD error = plat::StateError();
  txn.reset();
  SetLastError(error);
  return FALSE;
}
