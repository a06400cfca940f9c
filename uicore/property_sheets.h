// The document property sheet as the DEVMODE exports open it.
#pragma once

#include "platform/win_ddiui.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Runs the document property sheet through the common property sheet UI
// and answers the result the sheet reported; -1 when the common property
// sheet UI cannot be had.
LONG Udc_DocumentPropertiesPrompt(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                  DEVMODEW* input, DWORD mode);
// DrvDocumentPropertySheets called by the common property sheet UI, with
// its sheet information: the document property sheet itself. -1 on
// failure.
LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam);
