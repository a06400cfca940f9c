/*
 * Gives each test a throwaway state root and lets a suite prepare one state for its cases to copy.
 * StateRootTest makes a temporary folder, points both this process and the tools it starts at it,
 * and clears the platform's recorded state; its TearDown removes the folder. SharedStateRoot runs
 * commands against a folder of its own through RunCommand, and CopyInto later replaces a case's
 * root with the result. Make therefore has to succeed before any copy does.
 */
#include "tests/support/state_root.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_shell.h"
#include "platform/win_user_control.h"

namespace quarten_test {

std::u16string W(const std::string& utf8) {
  // The first call only measures. The length is passed explicitly, so no terminator is counted in
  // n, and empty or failing input gives 0 and an empty result.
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

// A variable that is set but empty counts as unset and gives the fallback.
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
  // The export comes first in the same shell, so the variable reaches whatever the command line
  // starts.
  FILE* pipe = popen(("export QUARTEN_SKIP_SLEEP=1; " + command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  // The pipe is drained to its end before pclose waits; a child blocked on a full pipe would
  // otherwise never exit.
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int status = pclose(pipe);
  if (output) *output = text;
  // An exit status of 3 is returned as 3; a shell ended by a signal gives -1, as does a pipe that
  // could not be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SharedStateRoot::Make(const std::vector<std::string>& commands, const SharedStateRoot* start) {
  // Drops the folder, log and result of an earlier call, so Make can be used again on one object.
  Remove();
  char pattern[] = "/tmp/quarten-shared-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    log_ = "no folder for the shared state root";
    return;
  }
  folder_ = made;
  if (start) {
    // CopyFiles rather than CopyInto, because the latter would also switch this process's own
    // state root to the folder.
    const ::testing::AssertionResult copied = start->CopyFiles(folder_);
    if (!copied) {
      log_ = copied.message();
      return;
    }
  }
  const char* before = std::getenv("QUARTEN_ROOT");
  // The value is copied because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  setenv("QUARTEN_ROOT", folder_.c_str(), 1);
  // Set before the loop, so an empty command list still counts as made; the first failing command
  // takes it back.
  made_ = true;
  for (std::string command : commands) {
    // The search resumes behind the inserted path. With the folder /tmp/q, "{root}/a {root}/b"
    // becomes "/tmp/q/a /tmp/q/b", six characters replaced each time.
    for (size_t at = command.find("{root}"); at != std::string::npos;
         at = command.find("{root}", at + folder_.size()))
      command.replace(at, 6, folder_);
    std::string output;
    const int status = RunCommand(command, &output);
    log_ += "$ " + command + "\n" + output;
    if (status != 0) {
      log_ += "(exit status " + std::to_string(status) + ")\n";
      made_ = false;
      break;
    }
  }
  // A variable that was not set before is removed again, not left behind as an empty one.
  if (before)
    setenv("QUARTEN_ROOT", saved.c_str(), 1);
  else
    unsetenv("QUARTEN_ROOT");
}

::testing::AssertionResult SharedStateRoot::CopyInto(const std::string& root) const {
  // The process lets go of the root's database first: its files are
  // replaced, and a write-ahead log left of the old one would be read
  // into the new one.
  Plat_SetStateRoot(nullptr);
  // When the copy fails, the process is left without a state root.
  if (::testing::AssertionResult copied = CopyFiles(root); !copied) return copied;
  if (!Plat_SetStateRoot(root.c_str()))
    return ::testing::AssertionFailure() << "the state root " << root << " cannot be used";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SharedStateRoot::CopyFiles(const std::string& root) const {
  if (!made_)
    return ::testing::AssertionFailure() << "the shared state root was not made:\n" << log_;
  namespace fs = std::filesystem;
  std::error_code error;
  // The paths are collected first because deleting entries during the iteration could upset what
  // the iterator still returns.
  std::vector<fs::path> old;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
    old.push_back(entry.path());
  for (const fs::path& path : old) {
    fs::remove_all(path, error);
    if (error) return ::testing::AssertionFailure() << path << ": " << error.message();
  }
  // The database's shared-memory index is left behind: it belongs to the
  // connections of the processes that made the state and is built again
  // from the log.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
    if (entry.path().filename().string().ends_with("-shm")) continue;
    fs::copy(entry.path(), fs::path(root) / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) return ::testing::AssertionFailure() << entry.path() << ": " << error.message();
  }
  // If folder_ cannot be opened, the iterator starts at its end and the loop body never runs, so
  // the error shows only here.
  if (error) return ::testing::AssertionFailure() << folder_ << ": " << error.message();
  return ::testing::AssertionSuccess();
}

void SharedStateRoot::Remove() {
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  folder_.clear();
  log_.clear();
  made_ = false;
}

void StateRootTest::SetUp() {
  char pattern[] = "/tmp/quarten-test-XXXXXX";
  char* made = mkdtemp(pattern);
  // Checked before the assignment, since a std::string cannot be built from null. A failure here
  // skips the test body, but TearDown still runs, with an empty root_.
  ASSERT_NE(made, nullptr);
  root_ = made;
  ASSERT_TRUE(Plat_SetStateRoot(root_.c_str()));
  setenv("QUARTEN_ROOT", root_.c_str(), 1);  // for the tools a test runs
  Plat_ClearHidden();
  Plat_ClearDebugOutput();
  Plat_ResetFileControls();
  Plat_SetClock(nullptr);
  Plat_SetACP(1252);
  // What the user did and was shown is the case's own: no box, menu or
  // dialog an earlier case showed, nor an answer it left unused.
  Plat_ClearMessageBoxes();
  Plat_ClearMenus();
  Plat_ClearCommonDialogs();
  Plat_ClearShellCalls();
  Plat_ClearKeyStates();
  Plat_ClearOptionTables();
}

void StateRootTest::TearDown() {
  Plat_ResetFileControls();
  // The process lets go of the root before its folder is deleted.
  Plat_SetStateRoot(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace quarten_test
