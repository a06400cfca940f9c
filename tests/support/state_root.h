// Test fixture: each test runs in a fresh state root, with no hidden modules
// and the real clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace quarten_test {

// Converts UTF-8 text to UTF-16.
std::u16string W(const std::string& utf8);
std::string U8(const std::u16string& utf16);

// The folder holding the built deliverables and model files.
std::string DriverDir();
// Full path of a file in the driver folder, as UTF-16.
std::u16string DriverPath(const char* fileName);
// The folder holding the built tools.
std::string BinDir();
std::string SourceDir();

// Runs a command line, returns its exit status; output goes to *output.
// The tools it starts do not wait in Sleep (QUARTEN_SKIP_SLEEP,
// platform/plat_control.h): the driver's waits for a printer that does not
// answer, seconds each, pass at once on their clock.
int RunCommand(const std::string& command, std::string* output = nullptr);

// A state root made once for the cases of a suite that all start from the
// same state, such as a printer added by a first job with settings stored
// through the tools (seconds a tool run under the sanitizers): the suite
// makes it in SetUpTestSuite, and each case copies it into its own fresh
// root first, so that what a case changes stays its own.
class SharedStateRoot {
 public:
  SharedStateRoot() = default;
  ~SharedStateRoot() { Remove(); }
  SharedStateRoot(const SharedStateRoot&) = delete;
  SharedStateRoot& operator=(const SharedStateRoot&) = delete;

  // Runs the commands one after the other, each with its output going to
  // the log, with the tools' state root (QUARTEN_ROOT) at a folder of its
  // own; "{root}" in a command stands for that folder. Stops at the first
  // that fails. With a start, the commands go on from its state.
  void Make(const std::vector<std::string>& commands, const SharedStateRoot* start = nullptr);
  // Copies the state made into root, a case's fresh state root, in place
  // of what is there; fails with the log of the commands when they did
  // not all work. Call it before the case touches its root.
  ::testing::AssertionResult CopyInto(const std::string& root) const;
  void Remove();

 private:
  ::testing::AssertionResult CopyFiles(const std::string& root) const;

  std::string folder_;
  std::string log_;
  bool made_ = false;
};

class StateRootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace quarten_test
