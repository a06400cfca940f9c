// The library's own model description: the device configuration record and
// the device option list that every page, check and export of the library
// reads. The start-up loader hands them over at attach; until it has, the
// first reader builds them from QUARTEND.KPD beside the library.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"

// The library's configuration record, or null when QUARTEND.KPD cannot be
// read. Built on first use when nothing was handed over.
const Cfg_DeviceConfig* Ui_GetDeviceConfig(void);
// The library's device option list, or null (the model has no device
// options, or the file cannot be read).
const Cfg_DeviceOptionRow* Ui_GetDeviceOptionList(void);

// Hands a record and list (either may be null) to the library, which frees
// them with Ui_FreeLoadedConfig; what it held before is freed first (unless
// it is handed over again). Once
// handed over, nothing is built from the file until the next free.
void Ui_SetLoadedConfig(Cfg_DeviceConfig* config, Cfg_DeviceOptionRow* optionList);
// Frees the record and the list and forgets them.
void Ui_FreeLoadedConfig(void);
// A record of the library's own for the open model file (Cfg_LoadDeviceConfig):
// the library keeps what holds the shared record until its record is freed.
Cfg_DeviceConfig* Ui_LoadDeviceConfig(Kpd_File* file);

// The watermark size the Quality and Overlay pages of a plug-in host
// session fitted for one resolution of the model, kept beside the record
// for the stop-icon rules; both 0 until a page writes them, and again
// after the record is freed.
struct Tab_WatermarkFitResult {
  int32_t Resolution;
  int32_t FittedSize;
};
Tab_WatermarkFitResult* Ui_GetWatermarkFitResult(void);
