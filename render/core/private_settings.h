// The rendering core's operations on the job's settings copy (the 19,752-byte
// working copy): the test that a DEVMODE is this driver's own, the copies of
// its private part, the checksum, the small lookups in the model's tables,
// the resolution fit, and the store of the device settings into printer
// data. Sizes of the private settings are tenths of a millimetre.
#pragma once

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Printer data holds a value of at most this many bytes; the device
// settings are stored in pieces of that size.
#define RDR_PRINTER_DATA_LIMIT 1024u
#define RDR_DEVICE_SETTINGS_VALUE u"Private DevMode"

// ---- validity, copies, checksum ----
// 1 when devmode is this driver's DEVMODE: spec version 0x401, sizes 220 and
// 11,420, the signature, this driver's private header and a matching
// checksum (the driver version is not asked). 0 also for null.
int Rdr_IsValidDriverDevMode(const DEVMODEW* devmode);
// 1 when the private part's checksum matches; 0 also for null.
int Rdr_IsPrivateChecksumValid(const OEMDEV* oemdev);
// The 11,408 bytes of the private part (offset 224).
void Rdr_CopyPrivateSettings(DMode_DriverDevMode* destination, const DMode_DriverDevMode* source);
// The signature and the word behind it (offsets 11,632 and 11,636).
void Rdr_CopyPrivateTail(DMode_DriverDevMode* destination, const DMode_DriverDevMode* source);
// Stores the checksum in the private part's last word: every settings record
// handed out carries it.
void Rdr_CompletePrivateSettings(OEMDEV* oemdev);

// ---- lookups in the model's tables (-1 or null when absent) ----
int Rdr_FindPaperIndex(const Cfg_DeviceConfig* config, int paperId);
int Rdr_FindInTrayIndex(const Cfg_DeviceConfig* config, int value);
int Rdr_FindMediaTypeIndex(const Cfg_DeviceConfig* config, int value);
const Cfg_PaperSizeRow* Rdr_FindPaperRow(const Cfg_DeviceConfig* config, int paperId);
const Cfg_OutPaperSizeRow* Rdr_FindOutPaperRow(const Cfg_DeviceConfig* config, int value);
// Width and length of a row, as 32-bit or 16-bit values.
void Rdr_GetPaperRowSize(const Cfg_PaperSizeRow* row, DWORD* width, DWORD* length);
void Rdr_GetPaperRowSize16(const Cfg_PaperSizeRow* row, WORD* width, WORD* length);
// Its four margins (left, top, right, bottom).
void Rdr_GetPaperRowMargins(const Cfg_PaperSizeRow* row, DWORD margins[4]);
void Rdr_GetPaperRowMargins16(const Cfg_PaperSizeRow* row, WORD margins[4]);
// Its display name, at most n - 1 characters, terminated.
void Rdr_GetPaperName(const Cfg_PaperSizeRow* row, LPWSTR destination, int n);
int Rdr_GetResolutionCount(const Cfg_DeviceConfig* config);
WORD Rdr_GetResolutionX(const Cfg_DeviceConfig* config, int i);
WORD Rdr_GetResolutionY(const Cfg_DeviceConfig* config, int i);
WORD Rdr_GetResolutionCode(const Cfg_DeviceConfig* config, int i);

// ---- settings copy ----
// 0 without N-up; else nNup, with 7, 8 and 9 read as 0.
int Rdr_GetNupMode(const Udc_WorkDevMode* settings);
DMode_DeviceSettings* Rdr_GetDeviceSettings(Udc_WorkDevMode* settings);
// (size x resolution + 127) / 254, unsigned.
DWORD Rdr_TenthMmToDots(DWORD size, DWORD resolution);
// When the document paper does not fit signed 16-bit device coordinates at
// the chosen resolution, takes the first Resolution row at which it does.
void Rdr_FitResolution(const Cfg_DeviceConfig* config, OEMDEV* oemdev);

// ---- device settings in printer data ----
// The limit the spooler puts on a value (RDR_PRINTER_DATA_LIMIT); a limit
// that is not a multiple of 8 counts as none.
DWORD Rdr_GetPrinterDataLimit(void);
// Writes the 8,100 bytes of the copy's device settings as REG_BINARY values
// "Private DevMode01", "02", ... of `limit` bytes each (the last holding the
// rest), or as one value "Private DevMode" when there is no limit. Stops
// with 0 at the first write that fails (earlier values stay); 1 when all
// were written.
int Rdr_StoreDeviceSettings(const Udc_WorkDevMode* settings, HANDLE printer);
int Rdr_StoreDeviceSettingsLimited(const Udc_WorkDevMode* settings, HANDLE printer, DWORD limit);
