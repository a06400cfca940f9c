// Tests that go through the tools as a user would: uishot sets the
// printer's settings in the real property sheet, the main job prints, and
// the job is read back from the state root.
#pragma once

#include <string>

#include "tests/support/state_root.h"

namespace quarten_test {

class ToolJobTest : public StateRootTest {
 protected:
  // The printer the tools add and print on, quoted for the shell.
  static constexpr char kPrinter[] = "'Office Colour MFP'";

  // Runs a built tool with its arguments; its output, errors included,
  // goes to *output.
  static int Run(const std::string& command, std::string* output) {
    return RunCommand(BinDir() + "/" + command + " 2>&1", output);
  }
  // The command that prints the main job in the state root at root and
  // copies the job to <root>/copy.
  static std::string MainJobCommand(const std::string& root, const std::string& copy) {
    return BinDir() + "/mainjob --printer " + kPrinter + " --port 127.0.0.1 --driver-dir '" +
           DriverDir() + "' --copy-to '" + root + "/" + copy + "'";
  }
  // Prints the main job and copies the job to <root>/copy.
  int MainJob(const std::string& copy, std::string* output) {
    return RunCommand(MainJobCommand(root(), copy), output);
  }
};

}  // namespace quarten_test
