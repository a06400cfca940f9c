// Fixture of the device-record tests: a fresh state root with one printer of
// this driver, the rendering core's module pointed at a driver folder of the
// test's own holding the build's driver files, and helpers that build
// DEVMODEs, store printer settings and enable records.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "platform/win_ddi.h"
#include "render/device/pdev.h"
#include "tests/support/state_root.h"

namespace pdev_test {

inline constexpr char16_t kPrinter[] = u"Office MFP";
inline constexpr char16_t kPort[] = u"IP_127.4.5.6";
inline constexpr char16_t kDriver[] = u"Quarten PCL XL";

// The driver's whole DEVMODE with the model-independent defaults and a valid
// checksum; edit the private part, then call Seal.
std::unique_ptr<DMode_DriverDevMode> MakeDevMode();
void Seal(DMode_DriverDevMode* devmode);

// A GDIINFO and DEVINFO with room to spare, filled with a byte that the
// driver must overwrite or clear.
struct CapsBuffers {
  BYTE caps[sizeof(GDIINFO) + 32];
  BYTE info[sizeof(DEVINFO) + 32];
};

class PdevTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HANDLE printer() const { return printer_; }
  // The printer's stored settings: its DEVMODE and the device settings in
  // the eight printer-data pieces (the last `shortBy` bytes of piece 8
  // left out, 0 for whole pieces).
  void StoreSettings(const DMode_DriverDevMode& devmode, const DMode_DeviceSettings& device,
                     DWORD shortBy = 0);
  // DrvEnablePDEV on the printer; the record, or null.
  Rdr_Pdev* Enable(const DEVMODEW* devmode, CapsBuffers* buffers = nullptr,
                   ULONG capsSize = sizeof(GDIINFO), ULONG infoSize = sizeof(DEVINFO));
  // A surface object carrying the record, for the document entries.
  SURFOBJ* SurfaceOf(Rdr_Pdev* pdev);

 private:
  HANDLE printer_ = nullptr;
  HMODULE uicore_ = nullptr;
  std::vector<std::unique_ptr<SURFOBJ>> surfaces_;
};

// Reads a little-endian value at a record offset, as the user-interface
// side reads its copy of the record.
template <typename T>
T At(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(record) + offset, sizeof value);
  return value;
}

// The bytes the spooler keeps for a job (empty when there is none).
std::vector<uint8_t> JobFileBytes(DWORD job);

}  // namespace pdev_test
