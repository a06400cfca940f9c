// The exports that install the model's Easy Sets for a printer: the
// printer-interface library calls SetEasySetPreset when the printer is
// initialised and when it builds the driver's default DEVMODE. The work is
// Easy Set's (uiproc/easyset/preset_install.h); the built-in watermarks
// whose texts an installed preset takes live with the watermark popup.
#include "platform/win_spool.h"
#include "platform/win_types.h"
#include "uiproc/easyset/preset_install.h"
#include "uiproc/stores/watermark/watermark_stores.h"

// 1 when the presets were installed before or are installed now, else 0.
DLLEXPORT BOOL WINAPI SetEasySetPresetByHandle(HANDLE printer) {
  return EasySet_InstallPresets(printer, Tab_DefaultWatermarks);
}

// Opens the printer with the right to administer it, then as above; 0 when
// it does not open so.
DLLEXPORT BOOL WINAPI SetEasySetPreset(LPCWSTR printerName) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!printerName || !OpenPrinterW(printerName, &printer, &admin) || !printer) return 0;
  const BOOL result = SetEasySetPresetByHandle(printer);
  ClosePrinter(printer);
  return result;
}
