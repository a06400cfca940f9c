// The shapes of the QUARTENU exports that the user-interface core looks up
// by name at each use (Udc_FindUiProcExport). QUARTENU defines them; the
// core only calls them through these pointers.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

typedef DWORD(WINAPI* PFN_Prc_GetDriverVersion)(void);
typedef BOOL(WINAPI* PFN_Prc_ResetDocDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
typedef BOOL(WINAPI* PFN_Prc_ResetDevDMode)(DMode_DeviceSettings*, LPVOID, LPCWSTR);
typedef void(WINAPI* PFN_Prc_NormalizeDMode)(DEVMODEW*, OEMDEV*, LPVOID, LPCWSTR);
typedef void(WINAPI* PFN_Prc_MergeDMode)(DEVMODEW*, OEMDEV*, LPVOID, const DEVMODEW*, LPCWSTR,
                                         const DMode_DeviceOptionBlock*);
typedef void(WINAPI* PFN_Prc_UpdateCmnDModeArea)(DEVMODEW*, const OEMDEV*,
                                                 const DMode_DeviceSettings*, LPVOID, LPCWSTR);
typedef LONG(WINAPI* PFN_Prc_DeviceCapabilities)(DEVMODEW*, OEMDEV*, DMode_DeviceSettings*, LPVOID,
                                                 WORD, LPVOID, HANDLE);
// Installs the model's Easy Set presets once.
typedef BOOL(WINAPI* PFN_SetEasySetPreset)(LPCWSTR printerName);
// Registers the model's default watermarks.
typedef BOOL(WINAPI* PFN_Prc_RegDefWMarkW)(LPCWSTR printerName);
// Stores the printer's key material unless the model configures its key.
typedef void(WINAPI* PFN_SetUIAesKeyInfo)(HANDLE printer);
// The device answer cache of the device query chain.
typedef LPVOID(WINAPI* PFN_XAPICom_Create)(void);
typedef void(WINAPI* PFN_XAPICom_Delete)(LPVOID cache);
// The device query chain without UI at printer initialisation; 0 on success.
typedef int(WINAPI* PFN_Bidi_PrnterEvent_Initialize)(HANDLE printer, LPCWSTR printerName,
                                                     LPVOID cache, OEMDEV* oemdev,
                                                     DMode_DeviceOptionBlock* block);
