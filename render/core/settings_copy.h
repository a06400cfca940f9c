// The settings a device record prints with: the printer's stored settings
// (or the user-interface core's defaults), the application's DEVMODE merged
// in, and the output method fixed up for secure print.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Flags of Rdr_BuildSettingsCopy.
#define RDR_SETTINGS_MERGE_DEVMODE 0x1000u
#define RDR_SETTINGS_COPY_OUT 0x2000u
#define RDR_SETTINGS_FOR_PDEV (RDR_SETTINGS_MERGE_DEVMODE | RDR_SETTINGS_COPY_OUT)

// Builds the 19,752-byte settings copy into out. Flags 0 only answer the
// size. Answers the size, or 0 when the work copy cannot be had.
DWORD Rdr_BuildSettingsCopy(Udc_WorkDevMode* out, const DEVMODEW* devmode, HANDLE printer,
                            LPCWSTR printerName, DWORD flags, int caller);
// The base of every settings copy: the printer's own DEVMODE with the device
// settings of its printer data when both are there and whole, else the
// defaults of QUARTENC's _UdcResetSelfDMode (a missing library or export
// leaves work as it was); the signature and checksum are then written.
// FALSE only for a null work copy.
BOOL Rdr_LoadDefaultSettings(Udc_WorkDevMode* work, HANDLE printer, LPCWSTR printerName);
