#include "uiproc/devmode_exports.h"

#include "common/devmode_public_fields.h"
#include "common/devmode_reset.h"
#include "uiproc/framework/model_default_devmode.h"

DLLEXPORT DWORD WINAPI Prc_GetDriverVersion(void) { return DMODE_DRIVER_VERSION; }

DLLEXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context, LPCWSTR printerName) {
  (void)context;  // the paper-list name of the form needs a page context; see DMode_FillPublicFields
  if (oemdev) {
    Ui_BuildModelDefaultDevMode();
    DMode_ResetPrivateSettings(oemdev, printerName);
  }
  if (devmode && oemdev) DMode_FillPublicFields(devmode, oemdev, printerName);
  return TRUE;
}

DLLEXPORT BOOL WINAPI Prc_ResetDevDMode(DMode_DeviceSettings* settings, LPVOID unused, LPCWSTR printerName) {
  (void)unused;
  (void)printerName;
  return DMode_ResetDeviceSettings(settings);
}

DLLEXPORT void WINAPI Prc_ResetDevOption(DMode_DeviceOptionBlock* block) { DMode_ResetDeviceOptionBlock(block); }

DLLEXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context, LPCWSTR printerName) {
  (void)devmode;
  (void)oemdev;
  (void)context;
  (void)printerName;
}
