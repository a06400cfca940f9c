// Fixtures of the DEVMODE tests: an OEMDEV builder that starts from the
// default private settings and sets named fields, the driver's whole DEVMODE
// built the way the printer-interface library builds it, and printers whose
// driver name and printer data a test chooses.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace devmode_test {

// Starts from a copy of DMode_DefaultOemDev.
class OemDevBuilder {
 public:
  OemDevBuilder();
  OemDevBuilder& With(const std::function<void(OEMDEV&)>& set);
  OemDevBuilder& ModelCode(const char* text);
  OemDevBuilder& Language(const char* text);
  // The record with its checksum stored (or not).
  OEMDEV Build(bool storeChecksum = true) const;

 private:
  OEMDEV record_;
};

// The driver's whole DEVMODE with its private part, its signature and its
// checksum, the public header values of the driver; heap-allocated at its
// exact size so that a read past it is caught.
std::unique_ptr<DMode_DriverDevMode> MakeDriverDevMode(const OEMDEV& oemdev);

// Bytes of a record, for comparisons and scans.
template <typename T>
std::vector<BYTE> BytesOf(const T& record) {
  std::vector<BYTE> bytes(sizeof(T));
  std::memcpy(bytes.data(), &record, sizeof(T));
  return bytes;
}

inline constexpr char16_t kPort[] = u"IP_127.9.8.7";

// A fresh state root with a port for printers, and the default private
// settings restored after each test (resets rewrite their paper fields and
// tests may change others).
class DevModeTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Adds a printer with that driver name.
  void AddPrinter(const std::u16string& name, const std::u16string& driver);
  // Writes a REG_BINARY printer-data value (an empty vector writes 0 bytes).
  void SetPrinterData(const std::u16string& printer, const char16_t* value,
                      const std::vector<BYTE>& bytes);

 private:
  OEMDEV savedTemplate_{};
};

}  // namespace devmode_test
