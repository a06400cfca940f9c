// The settings copy of a device record and its defaults.
#include "render/core/settings_copy.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/device_options.h"
#include "common/device_settings_data.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/module_path.h"
#include "platform/win_base.h"
#include "render/core/private_settings.h"
#include "render/device/pdev.h"
#include "render/device/printer_info.h"
#include "render/device/render_config.h"

namespace {

// Output method of secure print, and the one it falls back to.
constexpr BYTE kOutputSecurePrint = 3;
constexpr BYTE kOutputPrint = 0;

// As QUARTENC exports it; what it answers is not needed here.
typedef BOOL(WINAPI* ResetSelfDModeFn)(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName);

// The printer's own DEVMODE when it is this driver's and valid.
bool ReadPrinterDevMode(HANDLE printer, DMode_DriverDevMode* out) {
  // The record is read into a buffer of its own first, so a failed allocation, a failed read or a
  // DEVMODE that does not validate returns false with out untouched.
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[DMODE_DRIVER_DEVMODE_SIZE]);
  if (!buffer) return false;
  std::memset(buffer.get(), 0, DMODE_DRIVER_DEVMODE_SIZE);
  if (!Rdr_GetPrinterInfo(printer, 0, buffer.get(), DMODE_DRIVER_DEVMODE_SIZE,
                          RDR_INFO_DEFAULT_DEVMODE))
    return false;
  const DEVMODEW* devmode = reinterpret_cast<const DEVMODEW*>(buffer.get());
  if (!Rdr_IsValidDriverDevMode(devmode)) return false;
  std::memcpy(out, buffer.get(), DMODE_DRIVER_DEVMODE_SIZE);
  return true;
}

// Gives no answer: a path that cannot be built, a library that does not load or a missing export
// each leave work unchanged, and the caller carries on with what it holds.
void ResetFromUserInterfaceCore(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName) {
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTENC.DLL", path, MAX_PATH)) return;
  HMODULE library = LoadLibraryW(path);
  if (library == nullptr) return;
  auto reset = reinterpret_cast<ResetSelfDModeFn>(GetProcAddress(library, "_UdcResetSelfDMode"));
  if (reset != nullptr) reset(work, printer, printerName);
  FreeLibrary(library);
}

void FixOutputMethod(Udc_WorkDevMode* settings, HANDLE printer) {
  OEMDEV& oemdev = settings->DevMode.oemPrivate;
  const DMode_DeviceOptionBlock& block = settings->DevSettings.OptionBlock;
  // Secure print without an ID cannot stand unless the fixed secure print option or the popup
  // dialog option is set. With both options 0 and an empty ID, method 3 becomes 0.
  if (oemdev.nOutputMethod == kOutputSecurePrint && block.nFixSecurePrint == 0 &&
      block.nPopupUserSettingDlg == 0 && oemdev.szSecurePrintID[0] == 0) {
    oemdev.nOutputMethod = kOutputPrint;
  }
  // Runs last so that an active fixed secure print wins over the fallback above: a method just
  // lowered from 3 to 0 goes back to 3 here.
  if (Cfg_IsFixSecurePrintActive(Rdr_GetConfig(), &block, Rdr_GetDeviceOptionList(), printer)) {
    oemdev.nOutputMethod = kOutputSecurePrint;
  }
}

}  // namespace

BOOL Rdr_LoadDefaultSettings(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName) {
  if (work == nullptr) return FALSE;
  // Both reads must succeed. When only the second fails, work already holds the printer's DEVMODE,
  // and the reset below starts from that rather than from an empty record.
  if (ReadPrinterDevMode(printer, &work->DevMode) &&
      DMode_ReadDeviceSettingsData(printer, &work->DevSettings)) {
    return TRUE;
  }
  ResetFromUserInterfaceCore(work, printer, printerName);
  work->DevMode.dwSignature = DMODE_SIGNATURE;
  Rdr_CompletePrivateSettings(&work->DevMode.oemPrivate);
  return TRUE;
}

DWORD Rdr_BuildSettingsCopy(Udc_WorkDevMode* out, const DEVMODEW* devmode, HANDLE printer,
                            LPCWSTR printerName, DWORD flags, int caller) {
  (void)caller;
  // A size query ends here, before any allocation or printer access, so out may be null for it.
  if (flags == 0) return RDR_SETTINGS_SIZE;
  std::unique_ptr<Udc_WorkDevMode> work(new (std::nothrow) Udc_WorkDevMode());
  if (!work) return 0;
  if (!Rdr_LoadDefaultSettings(work.get(), printer, printerName)) return 0;
  if ((flags & RDR_SETTINGS_MERGE_DEVMODE) != 0 && devmode != nullptr) {
    // Private settings are taken only from a DEVMODE of this driver, while public fields are
    // merged from any DEVMODE. The public merge comes second because it also writes into the
    // private part, so the given public fields have the last word.
    if (Rdr_IsValidDriverDevMode(devmode)) {
      const DMode_DriverDevMode* given = reinterpret_cast<const DMode_DriverDevMode*>(devmode);
      Rdr_CopyPrivateSettings(&work->DevMode, given);
      Rdr_CopyPrivateTail(&work->DevMode, given);
    }
    Rdr_MergePublicFields(work.get(), devmode, printer, printerName);
  }
  if ((flags & RDR_SETTINGS_COPY_OUT) != 0 && out != nullptr) {
    std::memcpy(out, work.get(), sizeof *out);
    // The output method is fixed after the merge, which may have brought in another method or ID.
    // The private part is then completed again because this step can change it after
    // Rdr_LoadDefaultSettings completed it.
    FixOutputMethod(out, printer);
    Rdr_CompletePrivateSettings(&out->DevMode.oemPrivate);
  }
  return RDR_SETTINGS_SIZE;
}
