#include "tests/support/state_root.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"

namespace quarten_test {

std::u16string W(const std::string& utf8) {
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string U8(const std::u16string& utf16) {
  if (utf16.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

static std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string DriverDir() {
  return EnvOr("QUARTEN_DRIVER_DIR", QUARTEN_DEFAULT_DRIVER_DIR);
}
std::string BinDir() {
  return EnvOr("QUARTEN_BIN_DIR", QUARTEN_DEFAULT_BIN_DIR);
}
std::string SourceDir() {
  return EnvOr("QUARTEN_SOURCE_DIR", QUARTEN_DEFAULT_SOURCE_DIR);
}
std::u16string DriverPath(const char* fileName) {
  return W(DriverDir() + "/" + fileName);
}

int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void StateRootTest::SetUp() {
  char pattern[] = "/tmp/quarten-test-XXXXXX";
  char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  root_ = made;
  ASSERT_TRUE(Plat_SetStateRoot(root_.c_str()));
  setenv("QUARTEN_ROOT", root_.c_str(), 1);  // for the tools a test runs
  Plat_ClearHidden();
  Plat_ClearDebugOutput();
  Plat_ResetFileControls();
  Plat_SetClock(nullptr);
  Plat_SetACP(1252);
}

void StateRootTest::TearDown() {
  Plat_ResetFileControls();
  Plat_SetStateRoot(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace quarten_test
