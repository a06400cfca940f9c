// The port monitor's side of the printer status job: a printer attached by
// USB cannot be asked over the network, so the driver sends it a small PJL
// job naming a reply file, and the monitor of the printer's port writes the
// printer's answer there. Here the answer is what a test set for the port.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "platform/internal.h"
#include "platform/spool_control.h"
#include "platform/spool_internal.h"
#include "platform/win_base.h"

namespace {

// The most of a job the monitor looks at: a status job is a few lines.
constexpr size_t kMostJobBytes = 4096;
constexpr char kRequest[] = "@PJL INFO ZLOPTSTATUS";
constexpr char kComment[] = "@PJL COMMENT = \"";

std::mutex g_replyMutex;
std::map<std::u16string, std::string>& Replies() {
  static std::map<std::u16string, std::string> replies;
  return replies;
}

// The first kMostJobBytes bytes of the job's file.
std::string ReadJobStart(DWORD jobId) {
  char path[1024];
  if (!Plat_GetJobFile(jobId, path, sizeof path)) return {};
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string bytes(kMostJobBytes, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  return bytes;
}

// The native path the job names, when it lies directly in the temp folder.
std::string ReplyPath(const std::string& job) {
  if (job.find(kRequest) == std::string::npos) return {};
  size_t start = job.find(kComment);
  if (start == std::string::npos) return {};
  start += sizeof kComment - 1;
  const size_t end = job.find('"', start);
  if (end == std::string::npos) return {};
  const std::u16string named = plat::AnsiToU16(job.substr(start, end - start).c_str());
  const std::string path = plat::MapPath(named);
  const std::string folder = plat::StateRoot() + "/temp/";
  if (path.compare(0, folder.size(), folder) != 0) return {};
  const std::string file = path.substr(folder.size());
  if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") return {};
  return path;
}

}  // namespace

namespace plat::spool {

void AnswerStatusJob(std::u16string_view printer, DWORD jobId) {
  std::string reply;
  {
    const PrinterRow row = LoadPrinter(printer);
    if (!row.found) return;
    std::lock_guard lock(g_replyMutex);
    auto found = Replies().find(row.port);
    if (found == Replies().end()) return;
    reply = found->second;
  }
  const std::string path = ReplyPath(ReadJobStart(jobId));
  if (path.empty()) return;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < reply.size()) {
    ssize_t n = write(fd, reply.data() + done, reply.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void ResetStatusReplies() {
  std::lock_guard lock(g_replyMutex);
  Replies().clear();
}

}  // namespace plat::spool

PLATAPI BOOL Plat_SetPortStatusReply(LPCWSTR portName, const char* iniText) {
  if (!portName || !*portName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(g_replyMutex);
  if (iniText)
    Replies()[std::u16string(portName)] = iniText;
  else
    Replies().erase(std::u16string(portName));
  return TRUE;
}
