// Process start: the request is checked like a real start (the program must
// be a file) and recorded in the state database; no program runs.
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/internal.h"
#include "platform/win_process.h"

namespace {

// AUTOINCREMENT never hands an id out twice, so ascending id is the order of the starts, which
// Plat_GetProcessStart relies on for its index.
plat::SchemaRegistration g_schema(
    "CREATE TABLE IF NOT EXISTS proc_starts ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  program TEXT NOT NULL,"
    "  command_line TEXT NOT NULL,"
    "  inherit INTEGER NOT NULL,"
    "  flags INTEGER NOT NULL);");

// While this is not 0, CreateProcessW fails with it as the error. It is not cleared by use: it
// holds until Plat_SetProcessStartFault stores 0.
std::atomic<DWORD> g_fault{0};
// Each start takes two numbers, 4 apart: the first gets 0x1000 for its process and 0x1004 for its
// thread. The counter lives in memory only and is not stored with the row.
std::atomic<DWORD> g_nextId{0x1000};

// What a started process leaves to its starter: two handles to close.
struct StartedObject : plat::HandleObject {
  DWORD id = 0;
};

// The first word of a command line, as the system takes it when no program
// is named: the text inside leading quotes, else up to the first blank.
std::u16string FirstWord(std::u16string_view line) {
  size_t start = line.find_first_not_of(u" \t");
  if (start == std::u16string_view::npos) return {};
  line.remove_prefix(start);
  if (line.front() == u'"') {
    // For "C:\a b.exe" /x the closing quote is at 11, so the 10 characters from 1 are taken and
    // the blank inside survives. Without a closing quote the rest of the line is the name.
    size_t close = line.find(u'"', 1);
    return std::u16string(
        line.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
  }
  return std::u16string(line.substr(0, line.find_first_of(u" \t")));
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A null buffer means the caller does not want this text and counts as success. chars includes the
// terminator, so a text of 5 characters needs 6; a shorter buffer is left unwritten.
bool CopyText(const std::u16string& text, LPWSTR buffer, DWORD chars) {
  if (!buffer) return true;
  if (chars < text.size() + 1) return false;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return true;
}

}  // namespace

PLATAPI BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                                   LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                                   BOOL inheritHandles, DWORD creationFlags, LPVOID, LPCWSTR,
                                   LPSTARTUPINFOW startupInfo,
                                   LPPROCESS_INFORMATION processInformation) {
  if (!startupInfo || !processInformation) return Fail(ERROR_INVALID_PARAMETER);
  // A named application wins; the command line is then recorded but not searched for a program.
  std::u16string program =
      applicationName ? std::u16string(applicationName) : FirstWord(plat::View(commandLine));
  if (program.empty()) return Fail(ERROR_INVALID_PARAMETER);
  // Tested before the file is looked up, so a set fault is answered even for a program that does
  // not exist, and no row is written.
  if (DWORD fault = g_fault.load()) return Fail(fault);
  struct stat st {};
  // Any failure of stat, not just a missing name, is reported as file not found; something that
  // exists but is no regular file, such as a folder, is denied below.
  if (stat(plat::MapPath(program).c_str(), &st) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  if (!S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);

  {
    // The row is committed before ids and handles are made, so a start that cannot be recorded
    // leaves processInformation untouched.
    plat::StateTxn txn;
    sqlite3* db = plat::StateDb();
    sqlite3_stmt* insert = nullptr;
    if (!txn.ok() || !db ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO proc_starts (program, command_line, inherit, flags) VALUES "
                           "(?1, ?2, ?3, ?4)",
                           -1, &insert, nullptr) != SQLITE_OK)
      return Fail(ERROR_CANTWRITE);
    std::string programText = plat::ToU8(program), lineText = plat::ToU8(plat::View(commandLine));
    sqlite3_bind_text(insert, 1, programText.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, lineText.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 3, inheritHandles ? 1 : 0);
    sqlite3_bind_int64(insert, 4, creationFlags);
    bool stored = sqlite3_step(insert) == SQLITE_DONE;
    // Finalized whether or not the step succeeded, and ahead of Commit, which is skipped when the
    // row was not stored.
    sqlite3_finalize(insert);
    if (!stored || !txn.Commit()) return Fail(ERROR_CANTWRITE);
  }

  // Two separate objects, so that each handle can be closed on its own.
  auto process = std::make_shared<StartedObject>();
  auto thread = std::make_shared<StartedObject>();
  process->id = g_nextId.fetch_add(4);
  thread->id = g_nextId.fetch_add(4);
  processInformation->dwProcessId = process->id;
  processInformation->dwThreadId = thread->id;
  processInformation->hProcess = plat::NewHandle(process);
  processInformation->hThread = plat::NewHandle(thread);
  return TRUE;
}

// A database that cannot be opened or queried also answers 0, the same as no starts.
PLATAPI DWORD Plat_GetProcessStartCount(void) {
  std::lock_guard lock(plat::StateLock());
  sqlite3* db = plat::StateDb();
  sqlite3_stmt* count = nullptr;
  if (!db ||
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM proc_starts", -1, &count, nullptr) != SQLITE_OK)
    return 0;
  DWORD n =
      sqlite3_step(count) == SQLITE_ROW ? static_cast<DWORD>(sqlite3_column_int64(count, 0)) : 0;
  sqlite3_finalize(count);
  return n;
}

// index counts from 0 in start order. Each output pointer may be null when that part is not
// wanted.
PLATAPI BOOL Plat_GetProcessStart(DWORD index, LPWSTR program, DWORD programChars,
                                  LPWSTR commandLine, DWORD commandLineChars,
                                  LPDWORD inheritHandles, LPDWORD creationFlags) {
  std::lock_guard lock(plat::StateLock());
  sqlite3* db = plat::StateDb();
  sqlite3_stmt* row = nullptr;
  if (!db || sqlite3_prepare_v2(
                 db,
                 "SELECT program, command_line, inherit, flags FROM proc_starts ORDER BY id "
                 "LIMIT 1 OFFSET ?1",
                 -1, &row, nullptr) != SQLITE_OK)
    return Fail(ERROR_CANTREAD);
  sqlite3_bind_int64(row, 1, index);
  // An index past the last row yields no row, so a caller can count up from 0 until
  // ERROR_NO_MORE_ITEMS.
  if (sqlite3_step(row) != SQLITE_ROW) {
    sqlite3_finalize(row);
    return Fail(ERROR_NO_MORE_ITEMS);
  }
  // SQLite owns the column text only until the statement is finalized, so both texts are converted
  // into strings of their own first.
  auto text = [&](int column) {
    const char* value = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return plat::ToU16(value ? value : "");
  };
  std::u16string programText = text(0), lineText = text(1);
  DWORD inherit = static_cast<DWORD>(sqlite3_column_int64(row, 2));
  DWORD flags = static_cast<DWORD>(sqlite3_column_int64(row, 3));
  sqlite3_finalize(row);
  // The program is copied first: when only the command line does not fit, the program buffer is
  // already filled, while inheritHandles and creationFlags are not yet written.
  if (!CopyText(programText, program, programChars) ||
      !CopyText(lineText, commandLine, commandLineChars))
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  if (inheritHandles) *inheritHandles = inherit;
  if (creationFlags) *creationFlags = flags;
  return TRUE;
}

PLATAPI void Plat_SetProcessStartFault(DWORD error) {
  g_fault.store(error);
}
