// The printer driver's user-interface entry points as the spooler and GDI
// call them: DEVMODE conversion modes, printer events and the print query.
// The property-sheet headers are with the common property sheet UI
// (win_compstui.h).
#pragma once

#include "platform/win_compstui.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DrvPrinterEvent events and flags.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7
#define PRINTER_EVENT_FLAG_NO_UI 0x00000001

// DevQueryPrintEx's question.
struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
typedef DEVQUERYPRINT_INFO* PDEVQUERYPRINT_INFO;
