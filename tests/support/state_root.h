// Test fixture: each test runs in a fresh state root, with no hidden modules
// and the real clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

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
int RunCommand(const std::string& command, std::string* output = nullptr);

class StateRootTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace quarten_test
