// Printer events and installation: what the driver does when the spooler
// initialises, connects or refreshes one of its printers or upgrades the
// driver, the "InitializeData" flag that lets the device property sheet run
// the initialisation when the spooler did not, and the exports that answer
// with fixed values.
//
// The outside driver API interface libraries ("QUADrvAPIIF.DLL",
// "QUADrvAPIIFFax.DLL") are never copied into the system folder: code placed
// beside the driver would otherwise be installed system-wide with the
// spooler's rights. Their installation answers as if the system copy were
// current.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_ddiui.h"
#include "platform/win_types.h"

#define UDC_API_IF_LIBRARY u"QUADrvAPIIF.DLL"
#define UDC_API_IF_FAX_LIBRARY u"QUADrvAPIIFFax.DLL"
#define UDC_DDA_PROC_VALUE u"@*Sub*(DAPIIFNM).DLL"

DLLEXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam);
// TRUE for level 1 with data, else FALSE with ERROR_INVALID_PARAMETER.
DLLEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE data);
// The one-time initialisation of a printer; 1.
DLLEXPORT int WINAPI _UduPrinterEventInitialize(LPWSTR printerName);

// Fixed answers.
DLLEXPORT BOOL WINAPI DevQueryPrint(HANDLE printer, DEVMODEW* devmode, DWORD* resourceId);
DLLEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
DLLEXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE printer, DEVMODEW* devmode, ULONG type,
                                           LPVOID profile, ULONG* size, ULONG* flags);
DLLEXPORT void WINAPI ReadRegDMode(void);
DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info);

// Installs one outside library as the model's switches ask: nothing is
// copied (see above); 1, as for a current system copy.
int Udc_InstallApiIfLibraries(HINSTANCE module, LPCWSTR fileName);
// Both libraries, each when its model switch is on.
void Udc_InstallModelApiIfLibraries(void);

// The device address of the printer's port written as printer data
// "IPAddress"; 1 when written (an address that cannot be resolved leaves
// the value as it was).
int Udc_StoreIPAddress(LPCWSTR printerName);
// The "InitializeData" flag: created as 0 when missing; 1 when it cannot be
// read or the printer cannot be opened.
int Udc_IsPrinterInitialized(LPCWSTR printerName);
void Udc_SetPrinterInitialized(LPCWSTR printerName, DWORD flag);
// The device query without UI when the model acquires the device's options
// automatically and QUARTENU offers the chain; with store, the acquired
// device settings are stored as "Private DevMode".
void Udc_PrinterInitDeviceQuery(HANDLE printer, LPCWSTR printerName, Udc_WorkDevMode* work,
                                int store);

// 102 Windows NT 4.0; 2 Windows 95 and 3 Windows 98/Me; 103 Windows 2000;
// 104 XP; 105 Server 2003; -1 for every other version.
int Udc_MapWindowsVersion(DWORD platformId, DWORD major, DWORD minor);
int Udc_GetWindowsVersionCode(void);
