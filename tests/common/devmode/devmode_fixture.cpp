/*
 * Builds driver DEVMODEs for the tests and keeps process-wide state from leaking between them. The
 * builder edits its own copy of the default private settings, and the result is then wrapped in a
 * complete DEVMODE. The fixture saves the shared default template before each test and puts it
 * back afterwards.
 */
#include "tests/common/devmode/devmode_fixture.h"

#include <algorithm>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "tests/support/test_printer.h"

namespace devmode_test {

OemDevBuilder::OemDevBuilder() {
  DMode_CopyDefaultOemDev(&record_);
}

OemDevBuilder& OemDevBuilder::With(const std::function<void(OEMDEV&)>& set) {
  set(record_);
  return *this;
}

// Clearing first keeps a shorter text from leaving old letters behind. A text that fills the field
// is stored without a NUL.
OemDevBuilder& OemDevBuilder::ModelCode(const char* text) {
  std::memset(record_.szModelCode, 0, sizeof(record_.szModelCode));
  std::memcpy(record_.szModelCode, text, std::min(std::strlen(text), sizeof(record_.szModelCode)));
  return *this;
}

OemDevBuilder& OemDevBuilder::Language(const char* text) {
  std::memset(record_.szPDL, 0, sizeof(record_.szPDL));
  std::memcpy(record_.szPDL, text, std::min(std::strlen(text), sizeof(record_.szPDL)));
  return *this;
}

// The sum goes in last, over the finished copy, so the builder itself stays unchanged and can be
// built from again.
OEMDEV OemDevBuilder::Build(bool storeChecksum) const {
  OEMDEV record = record_;
  if (storeChecksum) DMode_StoreChecksum(&record);
  return record;
}

// The private part is copied as given, checksum included; a record built without one is not
// repaired here.
std::unique_ptr<DMode_DriverDevMode> MakeDriverDevMode(const OEMDEV& oemdev) {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  std::memset(devmode.get(), 0, sizeof(DMode_DriverDevMode));
  DEVMODEW& pub = devmode->dmPublic;
  pub.dmSpecVersion = DMODE_SPEC_VERSION;
  pub.dmDriverVersion = DMODE_DRIVER_VERSION;
  pub.dmSize = DMODE_PUBLIC_SIZE;
  pub.dmDriverExtra = DMODE_DRIVER_EXTRA;
  pub.dmFields = DMODE_DEFAULT_FIELDS;
  devmode->oemPrivate = oemdev;
  devmode->dwSignature = DMODE_SIGNATURE;
  return devmode;
}

void DevModeTest::SetUp() {
  StateRootTest::SetUp();
  DMode_CopyDefaultOemDev(&savedTemplate_);
  Plat_ResetSpoolerControls();
  ASSERT_TRUE(quarten_test::AddTestPort({.port = kPort, .address = u"127.9.8.7"}));
}

void DevModeTest::TearDown() {
  // The callback captures nothing, so the saved record reaches it through the void pointer.
  DMode_EditDefaultOemDev(
      [](OEMDEV* oemdev, void* saved) { std::memcpy(oemdev, saved, sizeof(OEMDEV)); },
      &savedTemplate_);
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

void DevModeTest::AddPrinter(const std::u16string& name, const std::u16string& driver) {
  HANDLE handle = quarten_test::AddTestPrinterOnly({.name = name, .port = kPort, .driver = driver});
  ASSERT_NE(handle, nullptr);
  ClosePrinter(handle);
}

void DevModeTest::SetPrinterData(const std::u16string& printer, const char16_t* value,
                                 const std::vector<BYTE>& bytes) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer.c_str(), &handle, &defaults)) << GetLastError();
  // EXPECT, not ASSERT, so that the handle is closed even when the write fails.
  EXPECT_EQ(
      SetPrinterDataW(handle, value, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
      static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(handle);
}

}  // namespace devmode_test
