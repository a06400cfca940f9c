// The printer's device settings (DMode_DeviceSettings, 8,100 bytes) in its
// printer data. Spoolers cap a value at 1,024 bytes, so the record is kept
// in eight REG_BINARY values "Private DevMode01" to "Private DevMode08" of
// 1,024 bytes each, 932 in the last. Both sides read them; the
// user-interface core and the rendering core write them.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"

#define DMODE_DEVICE_SETTINGS_VALUE u"Private DevMode"
#define DMODE_DEVICE_SETTINGS_PIECE_SIZE 1024u
#define DMODE_DEVICE_SETTINGS_PIECES 8u

// Reads the eight pieces into settings: TRUE only when every piece was
// there with its exact size (a short or long piece would shift every later
// one). settings is left as it was otherwise, and the last error tells
// why: the spooler's answer for the first piece that did not read
// (ERROR_FILE_NOT_FOUND: the printer has none), ERROR_INVALID_DATA for a
// piece of another size.
BOOL DMode_ReadDeviceSettingsData(HANDLE printer, DMode_DeviceSettings* settings);
// Writes the record in pieces of `limit` bytes ("Private DevMode01", "02",
// ..., the last holding the rest), or as one value "Private DevMode" when
// the limit is 0 or not a multiple of 8. Stops with FALSE at the first
// write that fails (earlier pieces stay); TRUE when all were written.
BOOL DMode_WriteDeviceSettingsData(HANDLE printer, const DMode_DeviceSettings* settings,
                                   DWORD limit);
