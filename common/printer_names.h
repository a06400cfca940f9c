// Names of a printer and of its driver, read from an open printer handle.
// They name the per-user keys of the printer ("Software\maker\driver\printer").
#pragma once

#include "platform/win_types.h"

// TRUE and the printer's name, cut to size - 1 characters; FALSE when it
// cannot be read (the destination is then left as it was).
BOOL Ui_GetPrinterName(HANDLE printer, LPWSTR destination, DWORD size);
// Clears the destination; TRUE and the printer driver's name, cut to
// size - 1 characters; FALSE when it cannot be read.
BOOL Ui_GetDriverName(HANDLE printer, LPWSTR destination, DWORD size);
// The driver's name in one library-wide buffer of UI_DRIVER_NAME_CHARS
// characters, cleared first: empty when it cannot be read. The next call
// overwrites it.
#define UI_DRIVER_NAME_CHARS 260
LPCWSTR Ui_GetDriverNameCached(HANDLE printer);
