// Writing a tool's output file whole or not at all. The bytes go to a new
// temporary file beside the target (created exclusively, never through a
// link), are flushed and closed, and the file is moved into place only when
// all of that succeeded: a failed run (a full disk, a missing folder) leaves
// neither a partial output nor a temporary file behind.
//
// An existing target is kept unless the caller allows replacing it; a
// replaced link is replaced itself, never what it points to. A folder is
// never a target, nor a pipe or a socket (a write would wait for a reader).
// A device that the caller may replace is written in place, and its write
// errors are reported too.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

enum class Tool_Existing {
  kKeep,     // an existing target is an error ("... already exists")
  kReplace,  // an existing file or link is replaced
};

// Writes all bytes to fd; false with errno set when a write fails.
inline bool Tool_WriteAll(int fd, const void* data, size_t size) {
  const char* from = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, from, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    from += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Flushes and closes fd; false with errno set when either fails. Devices
// and pipes that cannot be flushed are only closed.
inline bool Tool_FlushAndClose(int fd) {
  bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  int saved = errno;
  if (close(fd) != 0 && ok) return false;
  errno = saved;
  return ok;
}

inline bool Tool_WriteOutputFile(const std::string& path, const void* data, size_t size,
                                 Tool_Existing existing, std::string& error) {
  auto fail = [&](int code) {
    error = "cannot write " + path + ": " + std::strerror(code);
    return false;
  };
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = path + " is a folder";
      return false;
    }
    if (existing == Tool_Existing::kKeep) {
      error = path + " already exists";
      return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      // A pipe or socket would hold the tool until a reader came, if ever.
      if (!S_ISCHR(st.st_mode)) {
        error = path + " is not a regular file or a device";
        return false;
      }
      // Opened without waiting, in case the name became a pipe meanwhile.
      int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) return fail(errno);
      struct stat opened {};
      if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) ||
          fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        error = path + " is not a regular file or a device";
        return false;
      }
      if (!Tool_WriteAll(fd, data, size)) {
        int code = errno;
        close(fd);
        return fail(code);
      }
      return Tool_FlushAndClose(fd) ? true : fail(errno);
    }
  } else if (errno != ENOENT) {
    return fail(errno);
  }

  std::string temp = path + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && Tool_WriteAll(fd, data, size);
  int code = errno;
  if (!ok) {
    close(fd);
  } else {
    ok = Tool_FlushAndClose(fd);
    code = errno;
  }
  bool moved = false;
  if (ok) {
    if (existing == Tool_Existing::kReplace) {
      ok = moved = std::rename(temp.c_str(), path.c_str()) == 0;
    } else {
      // Into place only where nothing is: a name taken meanwhile is kept.
      ok = moved = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
      if (!ok && (errno == EINVAL || errno == ENOSYS))
        ok = link(temp.c_str(), path.c_str()) == 0;  // file systems without that rename
    }
    code = errno;
  }
  if (!moved) unlink(temp.c_str());
  if (ok) return true;
  if (code == EEXIST) {
    error = path + " already exists";
    return false;
  }
  return fail(code);
}
