// Reading a file a tool was given: only a regular file is read (a folder, a
// device or a pipe is refused with a clear reason instead of hanging or
// reading without end), never one larger than the caller's limit.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

// The file's bytes into `bytes`; false with a reason in `error` ("is a
// folder", "is not a regular file", "is larger than N bytes", or the
// system's reason).
inline bool Tool_ReadInputFile(const std::string& path, size_t maxBytes, std::string& bytes,
                               std::string& error) {
  // Non-blocking, so that opening a pipe without a writer does not wait.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = "is larger than " + std::to_string(maxBytes) + " bytes";
    close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      error = "is larger than " + std::to_string(maxBytes) + " bytes";
      close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}
