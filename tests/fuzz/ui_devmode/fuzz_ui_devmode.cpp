// Fuzz target: DEVMODEs that reach the user-interface core (QUARTENC.DLL,
// loaded and called through its exports as the spooler does). The input's
// first byte chooses; the rest is the DEVMODE (quarten_fuzz::HandedDevMode:
// bit 0 makes it pass for this driver's own). It is handed to
// DrvConvertDevMode, DrvDocumentProperties and DrvDeviceCapabilities as an
// application's input; with bit 1 it is first stored as the printer's own
// DEVMODE, which every build of a DEVMODE starts from (the built-in
// defaults are stored otherwise, so one input does not leave it to the
// next). The printer also holds the device settings that go with a stored
// DEVMODE, so a stored one that passes is taken as it stands; one that
// does not pass is rebuilt from the model's defaults.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/device_settings_data.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_devcaps.h"
#include "platform/win_spool.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using ConvertFn = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
using PropertiesFn = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
using CapabilitiesFn = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, LPVOID, DEVMODEW*);

struct Core {
  HANDLE printer;
  ConvertFn convert;
  PropertiesFn properties;
  CapabilitiesFn capabilities;
};

template <typename Fn>
Fn Bound(HMODULE module, const char* name) {
  auto fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
  if (!fn) {
    std::fprintf(stderr, "fuzz: QUARTENC.DLL has no %s\n", name);
    std::abort();
  }
  return fn;
}

const Core& TheCore() {
  static const Core core = [] {
    // QUARTENC finds its sibling libraries and the model files beside
    // itself, in the build's driver folder.
    Plat_SetPrinterDriverDir(quarten_fuzz::FuzzPrinterName(), quarten_fuzz::DriverDir().c_str());
    HMODULE module =
        LoadLibraryW(quarten_fuzz::Wide(quarten_fuzz::DriverDir() + "/QUARTENC.DLL").c_str());
    if (!module) {
      std::fprintf(stderr, "fuzz: cannot load QUARTENC.DLL (%u)\n",
                   static_cast<unsigned>(GetLastError()));
      std::abort();
    }
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    OpenPrinterW(const_cast<LPWSTR>(quarten_fuzz::FuzzPrinterName()), &printer, &all);
    // Without them no stored DEVMODE would ever be taken: every build
    // would start from the model's defaults (and read the model file
    // again each time).
    auto settings = std::make_unique<DMode_DeviceSettings>();
    DMode_ResetDeviceSettings(settings.get());
    if (!DMode_WriteDeviceSettingsData(printer, settings.get(), DMODE_DEVICE_SETTINGS_PIECE_SIZE)) {
      std::fprintf(stderr, "fuzz: cannot store the device settings\n");
      std::abort();
    }
    return Core{printer, Bound<ConvertFn>(module, "DrvConvertDevMode"),
                Bound<PropertiesFn>(module, "DrvDocumentProperties"),
                Bound<CapabilitiesFn>(module, "DrvDeviceCapabilities")};
  }();
  return core;
}

// The printer's own DEVMODE alone (level 8): the rest of the printer's
// record stays as it is without being read and written back.
void StorePrinterDevMode(HANDLE printer, DEVMODEW* devmode) {
  PRINTER_INFO_8W info{devmode};
  SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Core& core = TheCore();
  quarten_fuzz::Input input(data, size);
  const uint8_t choice = input.Byte();
  const std::vector<uint8_t> buffer = quarten_fuzz::HandedDevMode(input.Rest(), choice & 1);
  if (buffer.empty()) return 0;
  // Exactly that long, so that a read past it is caught.
  std::unique_ptr<BYTE[]> exact(new BYTE[buffer.size()]);
  std::memcpy(exact.get(), buffer.data(), buffer.size());
  auto* handed = reinterpret_cast<DEVMODEW*>(exact.get());

  std::u16string name = quarten_fuzz::FuzzPrinterName();
  static const std::vector<uint8_t> builtIn = quarten_fuzz::HandedDevMode({}, true);
  std::vector<uint8_t> stored = builtIn;
  StorePrinterDevMode(core.printer,
                      (choice & 2) ? handed : reinterpret_cast<DEVMODEW*>(stored.data()));

  auto output = std::make_unique<DMode_DriverDevMode>();
  LONG room = sizeof *output;
  core.convert(name.data(), handed, &output->dmPublic, &room, CDM_CONVERT);
  // An output whose header declares the public part only, as an
  // application that asked for the public size hands it in.
  std::memset(output.get(), 0, sizeof *output);
  output->dmPublic.dmSize = sizeof(DEVMODEW);
  core.properties(nullptr, core.printer, name.data(), &output->dmPublic, handed,
                  DM_IN_BUFFER | DM_OUT_BUFFER);
  core.capabilities(core.printer, name.data(), DC_PAPERS, nullptr, handed);
  core.capabilities(core.printer, name.data(), DC_BINS, nullptr, handed);
  return 0;
}
