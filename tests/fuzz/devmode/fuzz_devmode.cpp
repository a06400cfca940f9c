// Fuzz target: a DEVMODE handed in by an application. The input's first
// byte chooses; the rest is the DEVMODE, held in a buffer of exactly the
// dmSize + dmDriverExtra bytes it claims (zero-filled past the input), as
// applications hand it over. With bit 0 of the choice the DEVMODE is made
// to pass for this driver's own first (sizes, signatures, header and
// checksum), so that its private part is taken and used as it stands.
//
// The user-interface side tests it, takes its private part when valid,
// merges its public fields and rewrites them; the rendering side builds a
// device record from it (DrvEnablePDEV: settings copy, render settings,
// device block, the creation phase) and releases it again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/core/ddi_entries.h"
#include "render/device/render_config.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/devmode_merge.h"
#include "uiproc/framework/loaded_config.h"

namespace {

HANDLE Printer() {
  static HANDLE printer = [] {
    Ui_SetLoadedConfig(quarten_fuzz::ShippedConfig(), quarten_fuzz::ShippedDeviceOptions());
    // The rendering core finds the model files beside itself; no other
    // library of the driver is there, so none is loaded.
    const std::string& folder = quarten_fuzz::WorkDriverDir();
    for (const char* name : {"QUARTEND.KPD", "QUARTENM.KPD"}) {
      std::vector<uint8_t> bytes = quarten_fuzz::ReadFile(quarten_fuzz::DriverDir() + "/" + name);
      quarten_fuzz::WriteFile(folder + "/" + name, bytes.data(), bytes.size());
    }
    quarten_fuzz::PlaceProgramIn(folder);
    // The reference to the model records that the rendering library takes
    // when it is loaded (render/dll_main.cpp) and holds while it stays
    // loaded; linked in here, it is taken once, so that each device record
    // does not read the model file again.
    Rdr_AcquireConfig();
    // The font resources come from the printer's driver folder.
    Plat_SetPrinterDriverDir(quarten_fuzz::FuzzPrinterName(), quarten_fuzz::DriverDir().c_str());
    HANDLE handle = quarten_fuzz::FuzzPrinter();
    return handle;
  }();
  return printer;
}

void UserInterfaceSide(const BYTE* bytes, size_t size) {
  const auto* source = reinterpret_cast<const DEVMODEW*>(bytes);
  auto work = std::make_unique<DMode_DriverDevMode>();
  std::memset(work.get(), 0, sizeof *work);
  work->dmPublic.dmSize = DMODE_PUBLIC_SIZE;
  work->dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
  DMode_CopyDefaultOemDev(&work->oemPrivate);
  if (DMode_IsValidDevMode(source, size, true))
    work->oemPrivate = reinterpret_cast<const DMode_DriverDevMode*>(source)->oemPrivate;
  DMode_DeviceOptionBlock block;
  DMode_ResetDeviceOptionBlock(&block);
  Prc_MergeDMode(&work->dmPublic, &work->oemPrivate, nullptr, source,
                 quarten_fuzz::FuzzPrinterName(), &block);
  DMode_DeviceSettings settings;
  DMode_ResetDeviceSettings(&settings);
  Prc_UpdateCmnDModeArea(&work->dmPublic, &work->oemPrivate, &settings, nullptr,
                         quarten_fuzz::FuzzPrinterName());
}

void RenderingSide(BYTE* bytes) {
  std::u16string port = u"IP_127.9.8.7", name = quarten_fuzz::FuzzPrinterName();
  DHPDEV pdev = DrvEnablePDEV(reinterpret_cast<DEVMODEW*>(bytes), port.data(), 0, nullptr, 0,
                              nullptr, 0, nullptr, nullptr, name.data(), Printer());
  if (pdev) DrvDisablePDEV(pdev);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printer();
  quarten_fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  const std::vector<BYTE> buffer = quarten_fuzz::HandedDevMode(input.Rest(), choice & 1);
  if (buffer.empty()) return 0;
  // Exactly that long, so that a read past it is caught.
  std::unique_ptr<BYTE[]> exact(new BYTE[buffer.size()]);
  std::memcpy(exact.get(), buffer.data(), buffer.size());
  UserInterfaceSide(exact.get(), buffer.size());
  RenderingSide(exact.get());
  return 0;
}
