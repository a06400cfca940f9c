// Exports of QUARTENU that create the default contents of the driver's
// DEVMODE records. The printer-interface library binds them by name; the
// pointer types below are for such callers.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"

// 256, the dmDriverVersion of every DEVMODE of this driver.
DLLEXPORT DWORD WINAPI Prc_GetDriverVersion(void);
// Fills the private settings with the model defaults (the default paper
// refreshed from the device description file, the monochrome values for a
// monochrome driver, or the printer's first preset when it holds one) and,
// when both records are given, completes the public fields from them. A null
// private record changes nothing. Always 1.
DLLEXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context,
                                        LPCWSTR printerName);
// Writes the default device settings. 1; 0 for a null record.
DLLEXPORT BOOL WINAPI Prc_ResetDevDMode(DMode_DeviceSettings* settings, LPVOID unused,
                                        LPCWSTR printerName);
// Copies the default device-option block; a null block is left alone.
DLLEXPORT void WINAPI Prc_ResetDevOption(DMode_DeviceOptionBlock* block);
// Called after every merge; nothing needs normalising here.
DLLEXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW* devmode, OEMDEV* oemdev, LPVOID context,
                                         LPCWSTR printerName);

typedef DWORD(WINAPI* PFN_Prc_GetDriverVersion)(void);
typedef BOOL(WINAPI* PFN_Prc_ResetDocDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
typedef BOOL(WINAPI* PFN_Prc_ResetDevDMode)(DMode_DeviceSettings*, LPVOID, LPCWSTR);
typedef void(WINAPI* PFN_Prc_ResetDevOption)(DMode_DeviceOptionBlock*);
typedef void(WINAPI* PFN_Prc_NormalizeDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
