// Shared machinery of the spooler stand-in: statements on the state
// database, the printer handle, and the packer that lays output records and
// their text into a caller's buffer.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace plat::spool {

// One prepared statement; columns and parameters count from 0 and 1 as in
// SQLite. Text is stored as UTF-8.
class Stmt {
 public:
  explicit Stmt(const char* sql);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  Stmt& Bind(int index, std::u16string_view text);
  Stmt& Bind(int index, const std::string& text);
  Stmt& Bind(int index, int64_t value);
  Stmt& BindBlob(int index, const void* data, size_t size);
  // True while a row is available.
  bool Row();
  // Runs a statement that answers no rows; true when it completed.
  bool Run();
  std::u16string Text(int column) const;
  int64_t Int(int column) const;
  std::vector<BYTE> Blob(int column) const;
  bool IsNull(int column) const;
  // True when the statement could not be prepared or its last step failed
  // (as opposed to answering no row).
  bool Failed() const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = 0;
};

enum class HandleKind { Server, Printer, XcvPort, XcvMonitor };

struct PrinterHandle : plat::HandleObject {
  HandleKind kind = HandleKind::Printer;
  std::u16string name;  // the printer's stored name, the port or the monitor
  DWORD access = 0;
  std::vector<BYTE> devmode;  // from PRINTER_DEFAULTS, for the jobs
  std::mutex mutex;           // guards the document state below
  DWORD jobId = 0;
  int fd = -1;           // the job's file, locked while the job is written
  DWORD writeError = 0;  // why the file lost bytes; the job can then only fail
  uint64_t spooled = 0;  // bytes in the job's file, stored as its size at the end
  bool pageOpen = false;
  ~PrinterHandle() override;
};

// Ends the document open on a printer handle as failed (the driver lost
// output): the job gets JOB_STATUS_ERROR, its file is removed. FALSE when
// no document is open.
BOOL FailDocument(HANDLE printer, DWORD error);

// The printer handle behind `handle`, with the last error set when there is
// none (ERROR_INVALID_HANDLE).
std::shared_ptr<PrinterHandle> PrinterOf(HANDLE handle);

// The stored row of a printer; found == false when it does not exist.
struct PrinterRow {
  bool found = false;
  DWORD error = 0;  // why it was not found when the state could not be read
  std::u16string name, driver, port, comment, location, driverDir;
  DWORD attributes = 0, status = 0;
  std::vector<BYTE> devmode;
};
// The printer's row; without its DEVMODE (left empty) when withDevMode is
// false, for the many callers that need only its names.
PrinterRow LoadPrinter(std::u16string_view name, bool withDevMode = true);
DWORD CountJobs(std::u16string_view printer);

// Size of a DEVMODE as stored: its public part and the private part behind
// it; 0 when the record is not a DEVMODE.
size_t DevModeBytes(const DEVMODEW* devmode);
std::vector<BYTE> CopyDevMode(const DEVMODEW* devmode);

// The SID text of the calling thread's user, which keys per-user settings.
std::u16string UserKey();
std::u16string UserName();
std::u16string MachineName();

// Lays records into a caller's buffer: the fixed records first, their
// text and DEVMODEs after them. A first pass with no buffer measures.
class Packer {
 public:
  Packer(BYTE* buffer, size_t fixedBytes) : buffer_(buffer), end_(fixedBytes) {}
  LPWSTR Text(std::u16string_view text);
  // Text with its NUL, also when empty; NULL when absent.
  LPWSTR MaybeText(const std::u16string* text) { return text ? Text(*text) : nullptr; }
  // A list of texts, each ended by a NUL, and a final NUL.
  LPWSTR MultiText(const std::vector<std::u16string>& texts);
  LPDEVMODEW DevMode(const std::vector<BYTE>& devmode);
  size_t end() const { return end_; }

 private:
  void* Reserve(size_t bytes, size_t align);
  BYTE* buffer_;
  size_t end_;
};

// Answers a list of records with the size protocol: measures, fails with
// ERROR_INSUFFICIENT_BUFFER when cbBuf is short, else fills.
// put(Packer&, const Row&, Record&) fills one record.
template <typename Record, typename Row, typename Put>
BOOL PackRecords(const std::vector<Row>& rows, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded,
                 LPDWORD pcReturned, Put put) {
  Packer measure(nullptr, rows.size() * sizeof(Record));
  for (const Row& row : rows) {
    Record record{};
    put(measure, row, record);
  }
  size_t needed = measure.end();
  if (pcReturned) *pcReturned = 0;
  if (needed > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(needed);
  if (needed > cbBuf || (needed > 0 && !buffer)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Packer fill(buffer, rows.size() * sizeof(Record));
  for (size_t i = 0; i < rows.size(); ++i) {
    Record record{};
    put(fill, rows[i], record);
    std::memcpy(buffer + i * sizeof(Record), &record, sizeof(Record));
  }
  if (pcReturned) *pcReturned = static_cast<DWORD>(rows.size());
  return TRUE;
}

// The port monitor's answer to a status job that has just ended on printer.
void AnswerStatusJob(std::u16string_view printer, DWORD jobId);
void ResetStatusReplies();
}  // namespace plat::spool
