// Writing a tool's output file whole or not at all: the bytes go to a
// temporary file beside it, renamed into place only when every byte was
// written, so a failed run never leaves a partial output behind.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

inline bool Tool_WriteOutputFile(const std::string& path, const void* data, size_t size,
                                 std::string& error) {
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  int saved = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    error = "cannot write " + path + ": " + std::strerror(saved);
    std::remove(temp.c_str());
  }
  return ok;
}
