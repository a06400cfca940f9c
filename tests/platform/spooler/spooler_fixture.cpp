/*
 * Gives each spooler test one installed printer with no injected faults, and undoes both
 * afterwards. SetUp prepares the state root before adding the printer, and TearDown closes the
 * handles that Open collected before the root goes away. The free helpers build DEVMODE records
 * and run the admin tool through the shell.
 */
#include "tests/platform/spooler/spooler_fixture.h"
#include "tests/support/test_printer.h"

#include <cstdlib>
#include <cstring>

namespace spool_test {

void SpoolerTest::SetUp() {
  StateRootTest::SetUp();
  Plat_ResetSpoolerControls();
  HANDLE handle = quarten_test::AddTestPrinter({.name = kPrinter, .port = kPort});
  ASSERT_NE(handle, nullptr);
  ClosePrinter(handle);
}

void SpoolerTest::TearDown() {
  for (HANDLE handle : handles_) ClosePrinter(handle);
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

HANDLE SpoolerTest::Open(DWORD access, const char16_t* name) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE handle = nullptr;
  // Open returns a value, so a failure is only recorded here and the caller gets a null handle.
  EXPECT_TRUE(OpenPrinterW(name, &handle, &defaults)) << GetLastError();
  if (handle) handles_.push_back(handle);
  return handle;
}

std::vector<BYTE> MakeDevMode(const char16_t* device, WORD extra, BYTE fill) {
  // The fill covers everything at first. The header copied over it below leaves only the private
  // tail filled.
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, fill);
  DEVMODEW dm{};
  std::memcpy(dm.dmDeviceName, device, std::char_traits<char16_t>::length(device) * 2);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = extra;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  std::memcpy(bytes.data(), &dm, sizeof dm);
  return bytes;
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out.push_back(c);
  }
  return out + "'";
}

int RunAdmin(const std::string& arguments, std::string* output) {
  return quarten_test::RunCommand(Quote(quarten_test::BinDir() + "/quartenadm") + " " + arguments,
                                  output);
}

}  // namespace spool_test
