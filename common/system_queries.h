// What the libraries ask of the system they run on: its version and the
// user's locale, and what the spooler knows of a printer and its driver.
// Each answers at once; a failed query gives the negative answer.
#pragma once

#include "platform/win_types.h"

// ---- system ----
// -1 Windows 9x or a version below 4; 0 NT 4.0; 1 2000; 2 XP; 3 Server
// 2003; 4 any later version.
#define UI_WINDOWS_9X (-1)
#define UI_WINDOWS_NT4 0
#define UI_WINDOWS_2000 1
#define UI_WINDOWS_XP 2
#define UI_WINDOWS_2003 3
#define UI_WINDOWS_LATER 4
int Ui_GetWindowsVersionCode(void);
// TRUE on the NT platform from major version 6 on.
BOOL Ui_IsVistaOrLater(void);
// The country number of the user's default locale; 0 when it cannot be read.
int Ui_GetUserCountryCode(void);
// 1 when the user's default locale measures in US units, else 0.
int Ui_UsesUsMeasure(void);

// ---- printer and driver ----
// "Windows NT x86 Version-2" or "-3" for a driver of version 2 or 3; null
// for any other version or when the driver cannot be read.
LPCWSTR Ui_GetDriverEnvironment(HANDLE printer);
// 1 when the printer is a connection to another computer's printer: its key
// under HKEY_LOCAL_MACHINE's printers (the name with backslashes made
// commas) does not exist. 0 when it exists, on any other error, or when the
// printer cannot be read.
int Ui_IsClientPrinter(HANDLE printer);
// The raw-only attribute of the printer; 0 when it cannot be read.
int Ui_IsPrinterRawOnly(HANDLE printer);
// 1 when the printer opens with the administer right (closed again at once).
int Ui_CanAdministerPrinter(LPCWSTR printerName);
