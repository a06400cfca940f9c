// The life of a device record between DrvEnablePDEV and DrvDisablePDEV:
// the device block filled at creation, the per-user values a reset reads,
// and the font resource module the device-font code reads.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_ddi.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

#define RDR_FONT_MODULE_NAME u"QUARTENF.DLL"

// Fills the device block (22,920..36,899): names, page geometry, band
// settings and default fonts, handles, the font resource module, the
// default palette, resolutions and copies, and the device colour data.
// FALSE when the font module or the palette cannot be had (nothing is then
// left held).
BOOL Rdr_InitDeviceBlock(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, HANDLE printer,
                         HDEV engineDevice, LPCWSTR printerName, LPCWSTR logicalAddress);
// Clears the position on the sheet and the sheet-begun flag.
void Rdr_ResetSheetPosition(Rdr_Pdev* pdev);
// The per-user output method, box file name and box number of the record's
// printer, read into its private settings; missing keys are created with
// the empty value.
void Rdr_ReadUserOutputValues(Rdr_Pdev* pdev);
