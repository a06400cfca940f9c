/*
 * Exports that put the driver's DEVMODE records into their default state, mostly by handing over
 * to the shared reset functions.
 */
#include "uiproc/devmode_exports.h"

#include "common/devmode_reset.h"
#include "uiproc/devmode_merge.h"
#include "uiproc/framework/model_default_devmode.h"

DLLEXPORT DWORD WINAPI Prc_GetDriverVersion(void) {
  return DMODE_DRIVER_VERSION;
}

DLLEXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context,
                                        LPCWSTR printerName) {
  if (oemdev) {
    Ui_BuildModelDefaultDevMode();
    DMode_ResetPrivateSettings(oemdev, printerName);
  }
  // Runs after the reset because the public fields are derived from the private ones. No device
  // settings are passed, so a paper that is found leaves dmFormName unchanged, while one that is
  // not found clears it.
  if (devmode && oemdev) Prc_UpdateCmnDModeArea(devmode, oemdev, nullptr, context, printerName);
  return TRUE;
}

DLLEXPORT BOOL WINAPI Prc_ResetDevDMode(DMode_DeviceSettings* settings, LPVOID unused,
                                        LPCWSTR printerName) {
  (void)unused;
  (void)printerName;
  return DMode_ResetDeviceSettings(settings);
}

DLLEXPORT void WINAPI Prc_ResetDevOption(DMode_DeviceOptionBlock* block) {
  DMode_ResetDeviceOptionBlock(block);
}

DLLEXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context,
                                         LPCWSTR printerName) {
  (void)devmode;
  (void)oemdev;
  (void)context;
  (void)printerName;
}
