// A fresh state root with one network printer, "Office MFP" on port
// IP_127.1.2.3, and no injected faults.
#pragma once

#include <string>
#include <vector>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace spool_test {

inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr char16_t kPort[] = u"IP_127.1.2.3";

class SpoolerTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens kPrinter (or `name`) with the given rights; fails the test when it
  // cannot.
  HANDLE Open(DWORD access = PRINTER_ALL_ACCESS, const char16_t* name = kPrinter);

 private:
  std::vector<HANDLE> handles_;
};

// A DEVMODE of dmSize 220 with `extra` private bytes filled with `fill`.
std::vector<BYTE> MakeDevMode(const char16_t* device, WORD extra, BYTE fill);

// Runs quartenadm with a command line (already quoted), returns its status.
int RunAdmin(const std::string& arguments, std::string* output = nullptr);
// Quotes one argument for the shell.
std::string Quote(const std::string& text);

}  // namespace spool_test
