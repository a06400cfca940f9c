// Spooler stand-in: print jobs. Each job's bytes land unchanged in a file
// of their own under <root>/spool/, so tests and tools can read exactly
// what the driver wrote.
//
// A job is printed only when every byte it was given is in its file and the
// file is flushed; a job that lost bytes (the disk filled up, the driver
// reported lost output, its writer died) ends with JOB_STATUS_ERROR and its
// file is removed, so that nothing can take it for a whole job. The writer
// holds an exclusive lock on the job's file from before the job is listed
// until its status is final: a spooling job whose file nobody holds has
// lost its writer, and is marked failed when the spooler next looks.
//
// The database keeps the job's state, not each write: WritePrinter only
// appends to the file. While a job spools, its size is what its file holds;
// the size is stored when the job ends, printed or failed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/spool_control.h"
#include "platform/spool_internal.h"
#include "platform/win_base.h"
#include "platform/win_devmode.h"

using namespace plat::spool;

namespace {

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Ids tried for a new job when files of earlier ids are in the way.
constexpr int kJobFileTries = 64;

std::mutex g_faultMutex;
DWORD g_faultMode = PLAT_WRITE_NORMAL;
DWORD g_faultAllowance = 0;

std::string JobFile(DWORD id) {
  return plat::StateRoot() + "/spool/" + std::to_string(id) + ".spl";
}

bool JobExists(DWORD id) {
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT 1 FROM spl_jobs WHERE id = ?");
  return q.Bind(1, int64_t{id}).Row();
}

// Creates the job's file new (never over a file or link already there) and
// takes the writer's lock on it; -1 with errno when it cannot.
int CreateJobFile(DWORD id) {
  int fd = open(JobFile(id).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    unlink(JobFile(id).c_str());
    errno = error;
    return -1;
  }
  return fd;
}

// True when nobody holds the job's file: its writer has ended. A file that
// cannot be looked at for another reason (too many open files) counts as
// held, so that a live job is never failed by mistake.
bool WriterGone(DWORD id) {
  int fd = open(JobFile(id).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ELOOP;
  bool gone = flock(fd, LOCK_SH | LOCK_NB) == 0;
  close(fd);
  return gone;
}

// The bytes in a job's file, or -1 when it cannot be looked at.
int64_t SpooledBytes(DWORD id) {
  struct stat info {};
  if (stat(JobFile(id).c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

// The job ends in the error state, with the size of what its file got, and
// its file is removed. Only a job still spooling changes: one that was
// printed or deleted meanwhile stays so.
bool FailJob(DWORD id) {
  const int64_t spooled = SpooledBytes(id);
  plat::StateTxn txn;
  Stmt q(
      "UPDATE spl_jobs SET status = (status & ~?) | ?, size = CASE WHEN ? < 0 THEN size ELSE ? "
      "END WHERE id = ? AND (status & ?) != 0");
  q.Bind(1, int64_t{JOB_STATUS_SPOOLING}).Bind(2, int64_t{JOB_STATUS_ERROR});
  q.Bind(3, spooled).Bind(4, spooled);
  q.Bind(5, int64_t{id}).Bind(6, int64_t{JOB_STATUS_SPOOLING});
  if (!q.Run() || !txn.Commit()) return false;
  unlink(JobFile(id).c_str());
  return true;
}

// Spooling jobs whose writer has ended without finishing them are failed.
void FailAbandonedJobs() {
  std::vector<DWORD> spooling;
  {
    std::lock_guard lock(plat::StateLock());
    Stmt q("SELECT id FROM spl_jobs WHERE (status & ?) != 0");
    q.Bind(1, int64_t{JOB_STATUS_SPOOLING});
    while (q.Row()) spooling.push_back(static_cast<DWORD>(q.Int(0)));
  }
  for (DWORD id : spooling)
    if (WriterGone(id)) FailJob(id);
}

// The job id of a job file's name "<id>.spl"; 0 for any other name.
DWORD JobIdOfFileName(const char* name) {
  uint64_t id = 0;
  const char* p = name;
  for (; *p >= '0' && *p <= '9' && id <= 0xFFFFFFFFu; ++p)
    id = id * 10 + static_cast<DWORD>(*p - '0');
  if (p == name || id == 0 || id > 0xFFFFFFFFu || std::strcmp(p, ".spl") != 0) return 0;
  return static_cast<DWORD>(id);
}

// True when a job record owns the file of that id: a job printed or still
// spooling. A failed job has no file, and a deleted one no record.
bool JobOwnsFile(DWORD id) {
  Stmt q("SELECT status FROM spl_jobs WHERE id = ?");
  if (!q.Bind(1, int64_t{id}).Row()) return q.Failed();  // unsure: keep the file
  return (static_cast<DWORD>(q.Int(0)) & JOB_STATUS_ERROR) == 0;
}

// When a process starts using a root: the jobs whose writer died are
// failed (their partial bytes go, their record gets the size they reached),
// and job files that no record owns are removed: those of a writer killed
// before its job was listed, or after its job failed or was deleted but
// before the file went. The folder is read inside a write transaction, so
// the file of a job another process is creating (made inside its own
// transaction) is never among them; a file somebody holds stays.
void SweepJobFiles() {
  FailAbandonedJobs();
  plat::StateTxn txn;
  if (!txn.ok()) return;
  DIR* folder = opendir((plat::StateRoot() + "/spool").c_str());
  if (!folder) return;
  std::vector<DWORD> found;
  while (const dirent* entry = readdir(folder))
    if (DWORD id = JobIdOfFileName(entry->d_name)) found.push_back(id);
  closedir(folder);
  for (DWORD id : found)
    if (!JobOwnsFile(id) && WriterGone(id)) unlink(JobFile(id).c_str());
}

const plat::StartRegistration kSweepAtStart(SweepJobFiles);

bool UpdateJob(const char* sql, DWORD id, int64_t value) {
  plat::StateTxn txn;
  Stmt q(sql);
  return q.Bind(1, value).Bind(2, int64_t{id}).Run() && txn.Commit();
}

bool DeleteJob(DWORD id) {
  plat::StateTxn txn;
  Stmt q("DELETE FROM spl_jobs WHERE id = ?");
  if (!q.Bind(1, int64_t{id}).Run() || !txn.Commit()) return false;
  unlink(JobFile(id).c_str());
  return true;
}

// The printer handle with its document state, or NULL with the last error.
std::shared_ptr<PrinterHandle> JobHandle(HANDLE handle) {
  auto printer = PrinterOf(handle);
  if (printer && printer->kind != HandleKind::Printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return printer;
}

struct JobRow {
  DWORD id = 0;
  std::u16string printer, document, user, machine, datatype, driver;
  DWORD status = 0, priority = 1, pages = 0, size = 0, position = 0;
  SYSTEMTIME submitted{};
  std::vector<BYTE> devmode;
};

// Jobs of one printer in submission order; `onlyId` picks one.
std::vector<JobRow> LoadJobs(std::u16string_view printer, DWORD onlyId, DWORD first, DWORD count) {
  FailAbandonedJobs();
  std::vector<JobRow> jobs;
  std::u16string driver = LoadPrinter(printer).driver;
  std::lock_guard lock(plat::StateLock());
  Stmt q(
      "SELECT id, printer, document, user, machine, datatype, status, priority, pages, size, "
      "submitted, devmode "
      "FROM spl_jobs WHERE printer = ? ORDER BY id");
  q.Bind(1, printer);
  DWORD position = 0;
  while (q.Row()) {
    ++position;
    DWORD id = static_cast<DWORD>(q.Int(0));
    if (onlyId ? id != onlyId : position <= first) continue;
    if (!onlyId && jobs.size() >= count) break;
    JobRow row;
    row.id = id;
    row.printer = q.Text(1);
    row.document = q.Text(2);
    row.user = q.Text(3);
    row.machine = q.Text(4);
    row.datatype = q.Text(5);
    row.status = static_cast<DWORD>(q.Int(6));
    row.priority = static_cast<DWORD>(q.Int(7));
    row.pages = static_cast<DWORD>(q.Int(8));
    row.size = static_cast<DWORD>(q.Int(9));
    if (row.status & JOB_STATUS_SPOOLING) {
      const int64_t spooled = SpooledBytes(id);
      if (spooled >= 0) row.size = static_cast<DWORD>(spooled);
    }
    std::vector<BYTE> submitted = q.Blob(10);
    if (submitted.size() == sizeof(SYSTEMTIME))
      std::memcpy(&row.submitted, submitted.data(), sizeof(SYSTEMTIME));
    row.devmode = q.Blob(11);
    row.position = position;
    row.driver = driver;
    jobs.push_back(std::move(row));
  }
  return jobs;
}

BOOL PackJobs(const std::vector<JobRow>& jobs, DWORD level, LPBYTE buffer, DWORD cbBuf,
              LPDWORD pcbNeeded, LPDWORD pcReturned) {
  switch (level) {
    case 1:
      return PackRecords<JOB_INFO_1W>(jobs, buffer, cbBuf, pcbNeeded, pcReturned,
                                      [](Packer& p, const JobRow& r, JOB_INFO_1W& out) {
                                        out.JobId = r.id;
                                        out.pPrinterName = p.Text(r.printer);
                                        out.pMachineName = p.Text(r.machine);
                                        out.pUserName = p.Text(r.user);
                                        out.pDocument = p.Text(r.document);
                                        out.pDatatype = p.Text(r.datatype);
                                        out.pStatus = nullptr;
                                        out.Status = r.status;
                                        out.Priority = r.priority;
                                        out.Position = r.position;
                                        out.TotalPages = r.pages;
                                        out.PagesPrinted =
                                            (r.status & JOB_STATUS_PRINTED) ? r.pages : 0;
                                        out.Submitted = r.submitted;
                                      });
    case 2:
      return PackRecords<JOB_INFO_2W>(jobs, buffer, cbBuf, pcbNeeded, pcReturned,
                                      [](Packer& p, const JobRow& r, JOB_INFO_2W& out) {
                                        out.JobId = r.id;
                                        out.pPrinterName = p.Text(r.printer);
                                        out.pMachineName = p.Text(r.machine);
                                        out.pUserName = p.Text(r.user);
                                        out.pDocument = p.Text(r.document);
                                        out.pNotifyName = p.Text(r.user);
                                        out.pDatatype = p.Text(r.datatype);
                                        out.pPrintProcessor = p.Text(u"winprint");
                                        out.pParameters = p.Text(u"");
                                        out.pDriverName = p.Text(r.driver);
                                        out.pDevMode = p.DevMode(r.devmode);
                                        out.pStatus = nullptr;
                                        out.pSecurityDescriptor = nullptr;
                                        out.Status = r.status;
                                        out.Priority = r.priority;
                                        out.Position = r.position;
                                        out.TotalPages = r.pages;
                                        out.Size = r.size;
                                        out.Submitted = r.submitted;
                                        out.PagesPrinted =
                                            (r.status & JOB_STATUS_PRINTED) ? r.pages : 0;
                                      });
    default:
      return Failed(ERROR_INVALID_LEVEL);
  }
}

// How many of `wanted` bytes the next write may take, or the injected
// answer when none.
DWORD TakeAllowance(DWORD wanted, DWORD* mode) {
  std::lock_guard lock(g_faultMutex);
  *mode = g_faultMode;
  if (g_faultMode == PLAT_WRITE_NORMAL) return wanted;
  DWORD allowed = std::min(wanted, g_faultAllowance);
  g_faultAllowance -= allowed;
  return allowed;
}

// Ends the handle's open document: printed when every byte is in the file
// and flushed, else (or with a failure given) failed. The writer's lock is
// given up only once the status is final.
BOOL FinishDocument(PrinterHandle& handle, DWORD failure) {
  const DWORD id = handle.jobId;
  DWORD error = failure ? failure : handle.writeError;
  if (!error && fsync(handle.fd) != 0 && errno != EINVAL) error = plat::ErrorFromErrno(errno);
  BOOL result = TRUE;
  // A job deleted while it was written has nothing left to finish.
  if (JobExists(id)) {
    if (!error) {
      plat::StateTxn txn;
      Stmt q("UPDATE spl_jobs SET status = (status & ~8) | ?, size = ? WHERE id = ?");
      q.Bind(1, int64_t{JOB_STATUS_PRINTED}).Bind(2, static_cast<int64_t>(handle.spooled));
      if (!q.Bind(3, int64_t{id}).Run() || !txn.Commit()) error = plat::StateError();
    }
    if (error) {
      FailJob(id);
      SetLastError(error);
      result = FALSE;
    }
  }
  close(handle.fd);
  handle.fd = -1;
  handle.jobId = 0;
  handle.writeError = 0;
  handle.spooled = 0;
  handle.pageOpen = false;
  return result;
}

}  // namespace

namespace plat::spool {
BOOL FailDocument(HANDLE printer, DWORD error) {
  auto handle = JobHandle(printer);
  if (!handle) return FALSE;
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  FinishDocument(*handle, error ? error : ERROR_WRITE_FAULT);
  return TRUE;
}

void ResetJobControls() {
  std::lock_guard lock(g_faultMutex);
  g_faultMode = PLAT_WRITE_NORMAL;
  g_faultAllowance = 0;
  ResetStatusReplies();
}
}  // namespace plat::spool

PLATAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  auto handle = JobHandle(hPrinter);
  if (!handle) return 0;
  if (Level != 1) return Failed(ERROR_INVALID_LEVEL);
  auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  if (!doc) return Failed(ERROR_INVALID_PARAMETER);
  PrinterRow printer = LoadPrinter(handle->name);
  if (!printer.found) return Failed(ERROR_INVALID_PRINTER_NAME);
  std::lock_guard lock(handle->mutex);
  if (handle->jobId) return Failed(ERROR_INVALID_PRINTER_STATE);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // The job keeps the document's public settings only: the driver's
  // private part holds what the user stored (passwords among it), which the
  // driver has already turned into the job's bytes and a job's record must
  // not keep.
  std::vector<BYTE> devmode = handle->devmode.empty() ? printer.devmode : handle->devmode;
  if (devmode.size() >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
    auto* head = reinterpret_cast<DEVMODEW*>(devmode.data());
    const size_t publicBytes = head->dmSize;
    if (publicBytes <= devmode.size()) {
      head->dmDriverExtra = 0;
      devmode.resize(publicBytes);
    } else {
      devmode.clear();
    }
  }
  std::u16string datatype = doc->pDatatype && *doc->pDatatype ? doc->pDatatype : u"RAW";
  DWORD id = 0;
  int fd = -1;
  {
    // The file is created and held before the job is listed: whoever sees
    // the job also sees its writer.
    plat::StateTxn txn;
    for (int attempt = 0; fd < 0 && attempt < kJobFileTries; ++attempt) {
      Stmt q(
          "INSERT INTO spl_jobs(printer, document, user, machine, datatype, status, submitted, "
          "devmode) "
          "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
      q.Bind(1, printer.name)
          .Bind(2, plat::View(doc->pDocName))
          .Bind(3, UserName())
          .Bind(4, MachineName());
      q.Bind(5, datatype).Bind(6, int64_t{JOB_STATUS_SPOOLING}).BindBlob(7, &now, sizeof now);
      q.BindBlob(8, devmode.empty() ? nullptr : devmode.data(), devmode.size());
      if (!q.Run()) return Failed(plat::StateError());
      id = static_cast<DWORD>(sqlite3_last_insert_rowid(plat::StateDb()));
      fd = CreateJobFile(id);
      if (fd >= 0) break;
      if (errno != EEXIST) return Failed(plat::ErrorFromErrno(errno));
      // A file is already there (left from an earlier database): the id is
      // used up and the next one tried; the file is not touched.
      Stmt drop("DELETE FROM spl_jobs WHERE id = ?");
      if (!drop.Bind(1, int64_t{id}).Run()) return Failed(plat::StateError());
    }
    if (fd < 0) return Failed(ERROR_FILE_EXISTS);
    if (!txn.Commit()) {
      DWORD error = plat::StateError();
      close(fd);
      unlink(JobFile(id).c_str());
      return Failed(error);
    }
  }
  handle->jobId = id;
  handle->fd = fd;
  handle->writeError = 0;
  handle->spooled = 0;
  handle->pageOpen = false;
  return id;
}

PLATAPI BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  if (!UpdateJob("UPDATE spl_jobs SET pages = pages + ? WHERE id = ?", handle->jobId, 1))
    return Failed(plat::StateError());
  handle->pageOpen = true;
  return TRUE;
}

PLATAPI BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  handle->pageOpen = false;
  return TRUE;
}

PLATAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (!pcWritten) return Failed(ERROR_INVALID_PARAMETER);
  *pcWritten = 0;
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  if (!pBuf && cbBuf) return Failed(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  // A deleted job's file is removed with it: a file without a name is a
  // cancelled job.
  struct stat info {};
  if (fstat(handle->fd, &info) != 0 || info.st_nlink == 0) return Failed(ERROR_PRINT_CANCELLED);
  if (!cbBuf) return TRUE;
  // A job that has lost bytes takes no more: it can only fail.
  if (handle->writeError) return Failed(handle->writeError);
  DWORD mode = PLAT_WRITE_NORMAL;
  DWORD allowed = TakeAllowance(cbBuf, &mode);
  if (allowed == 0) {
    if (mode == PLAT_WRITE_FAIL) return Failed(ERROR_WRITE_FAULT);
    return TRUE;  // PLAT_WRITE_TAKE_NOTHING
  }
  const BYTE* from = static_cast<const BYTE*>(pBuf);
  const size_t room = plat::DiskFullAllowance(JobFile(handle->jobId), allowed);
  size_t done = 0;
  while (done < allowed) {
    ssize_t n = -1;
    if (done < room)
      n = write(handle->fd, from + done, room - done);
    else
      errno = ENOSPC;  // the injected full disk
    if (n < 0) {
      if (errno == EINTR) continue;
      handle->writeError = plat::ErrorFromErrno(errno);
      *pcWritten = static_cast<DWORD>(done);
      handle->spooled += done;
      return Failed(handle->writeError);
    }
    done += static_cast<size_t>(n);
  }
  *pcWritten = allowed;
  handle->spooled += allowed;
  return TRUE;
}

PLATAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  const DWORD id = handle->jobId;
  if (!FinishDocument(*handle, 0)) return FALSE;
  AnswerStatusJob(handle->name, id);
  return TRUE;
}

PLATAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  std::lock_guard lock(handle->mutex);
  if (!handle->jobId) return Failed(ERROR_SPL_NO_STARTDOC);
  DWORD id = handle->jobId;
  BOOL deleted = DeleteJob(id);
  DWORD error = deleted ? 0 : plat::StateError();
  close(handle->fd);
  handle->fd = -1;
  handle->jobId = 0;
  handle->writeError = 0;
  handle->spooled = 0;
  handle->pageOpen = false;
  return deleted ? TRUE : Failed(error);
}

PLATAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                            LPDWORD pcbNeeded) {
  if (!pcbNeeded) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  if (Level != 1 && Level != 2) return Failed(ERROR_INVALID_LEVEL);
  std::vector<JobRow> jobs = JobId ? LoadJobs(handle->name, JobId, 0, 0) : std::vector<JobRow>();
  if (jobs.empty()) return Failed(ERROR_INVALID_PARAMETER);
  return PackJobs(jobs, Level, pJob, cbBuf, pcbNeeded, nullptr);
}

PLATAPI BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  (void)pJob;
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  if (Level != 0) return Failed(ERROR_INVALID_LEVEL);
  if (!JobId || LoadJobs(handle->name, JobId, 0, 0).empty()) return Failed(ERROR_INVALID_PARAMETER);
  switch (Command) {
    case 0:
    case JOB_CONTROL_RESTART:
      return TRUE;
    case JOB_CONTROL_PAUSE:
      return UpdateJob("UPDATE spl_jobs SET status = status | ? WHERE id = ?", JobId,
                       JOB_STATUS_PAUSED)
                 ? TRUE
                 : Failed(plat::StateError());
    case JOB_CONTROL_RESUME:
      return UpdateJob("UPDATE spl_jobs SET status = status & ~? WHERE id = ?", JobId,
                       JOB_STATUS_PAUSED)
                 ? TRUE
                 : Failed(plat::StateError());
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE:
      return DeleteJob(JobId) ? TRUE : Failed(plat::StateError());
    default:
      return Failed(ERROR_INVALID_PARAMETER);
  }
}

PLATAPI BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level,
                              LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcbNeeded || !pcReturned) return Failed(ERROR_INVALID_PARAMETER);
  *pcbNeeded = 0;
  *pcReturned = 0;
  auto handle = JobHandle(hPrinter);
  if (!handle) return FALSE;
  if (Level != 1 && Level != 2) return Failed(ERROR_INVALID_LEVEL);
  return PackJobs(LoadJobs(handle->name, 0, FirstJob, NoJobs), Level, pJob, cbBuf, pcbNeeded,
                  pcReturned);
}

// ---- controls ----
PLATAPI void Plat_SetWritePrinterFault(DWORD mode, DWORD afterBytes) {
  std::lock_guard lock(g_faultMutex);
  g_faultMode = mode <= PLAT_WRITE_TAKE_NOTHING ? mode : PLAT_WRITE_NORMAL;
  g_faultAllowance = afterBytes;
}

PLATAPI BOOL Plat_GetJobStatus(DWORD jobId, LPDWORD status, LPDWORD size) {
  FailAbandonedJobs();
  std::lock_guard lock(plat::StateLock());
  Stmt q("SELECT status, size FROM spl_jobs WHERE id = ?");
  if (!jobId || !q.Bind(1, int64_t{jobId}).Row())
    return Failed(q.Failed() ? plat::StateError() : ERROR_INVALID_PARAMETER);
  if (status) *status = static_cast<DWORD>(q.Int(0));
  if (size) {
    *size = static_cast<DWORD>(q.Int(1));
    const int64_t spooled = (q.Int(0) & JOB_STATUS_SPOOLING) ? SpooledBytes(jobId) : -1;
    if (spooled >= 0) *size = static_cast<DWORD>(spooled);
  }
  return TRUE;
}

PLATAPI BOOL Plat_GetJobFile(DWORD jobId, char* path, DWORD size) {
  if (!jobId || !JobExists(jobId)) return Failed(ERROR_INVALID_PARAMETER);
  std::string file = JobFile(jobId);
  if (!path || size < file.size() + 1) return Failed(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(path, file.c_str(), file.size() + 1);
  return TRUE;
}
