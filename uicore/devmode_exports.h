// The DEVMODE exports of QUARTENC: the spooler's and applications' DEVMODE
// questions (conversion, defaults, document properties without a dialog,
// device capabilities). The reset that the rendering core calls when it
// cannot read the printer's settings itself is the builder's
// (uicore/devmode_builder.h).
#pragma once

#include "common/devmode_records.h"
#include "platform/win_ddiui.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// CDM_CONVERT: the input made this driver's in the output; CDM_DRIVER_DEFAULT:
// the driver's default DEVMODE, the printer's first Easy Set preset
// consumed. *size is in and out: the output's room, and 11,640 on return.
DLLEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output,
                                        LONG* size, DWORD mode);
// QUARTENU's answer to a capability question on the built settings; -1
// when it cannot be asked.
DLLEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                             LPVOID output, DEVMODEW* devmode);
// Mode 0: the DEVMODE size. DM_COPY / DM_UPDATE without DM_PROMPT: the
// settings built into the output. DM_PROMPT: the document property sheet.
DLLEXPORT LONG WINAPI DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                            DEVMODEW* output, DEVMODEW* input, DWORD mode);
// DrvDocumentProperties with DM_ADVANCED | DM_PROMPT | DM_COPY.
DLLEXPORT LONG WINAPI DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName,
                                                    DEVMODEW* output, DEVMODEW* input);

// Without sheet information: lParam is a DOCUMENTPROPERTYHEADER and the
// path that shows no sheet runs (its cbOut, the room of pdmOut when the
// caller set it, becomes the DEVMODE size); -1 without a header. With it:
// the document property sheet.
DLLEXPORT LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);

// Runs the document property sheet for the header through the common
// property sheet UI ("compstui.dll", loaded by name) and answers the result
// the sheet reported; -1 when the common property sheet UI cannot be had
// or the sheet failed.
LONG Udc_DocumentPropertiesPrompt(HWND window, DOCUMENTPROPERTYHEADER* header);

// The path of the document properties that shows no sheet (also taken by
// DrvDocumentPropertySheets without sheet information). *outputSize is in
// and out: the bytes the output holds (0 or no pointer: the DEVMODE size,
// which is what the caller must hand in when it does not say), then the
// DEVMODE size. Without output (or mode 0) answers the DEVMODE size; with
// DM_UPDATE or DM_COPY builds into the output; 1 otherwise. The output's
// own header is never read to judge its room.
LONG Udc_DocumentPropertiesNoSheet(HANDLE printer, LPWSTR printerName, DEVMODEW* output,
                                   DEVMODEW* input, DWORD mode, DWORD* outputSize);

#define UDC_DEVMODE_SIZE DMODE_DRIVER_DEVMODE_SIZE
