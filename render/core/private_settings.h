// The rendering core's operations on the job's settings copy (the 19,752-byte
// working copy): the test that a DEVMODE is this driver's own, the copies of
// its private part, the checksum, the small lookups in the model's tables,
// the resolution fit, the merge of an application's public DEVMODE fields
// with its finishing steps, and the store of the device settings into
// printer data. Sizes of the private settings are tenths of a millimetre.
#pragma once

#include "common/device_config.h"
#include "common/devmode_binding.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Printer data holds a value of at most this many bytes; the device
// settings are stored in pieces of that size.
#define RDR_PRINTER_DATA_LIMIT 1024u

// ---- validity, copies, checksum ----
// 1 when devmode is this driver's DEVMODE: dmSpecVersion 0x401, sizes 220 and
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
DMode_DeviceSettings* Rdr_GetDeviceSettings(Udc_WorkDevMode* settings);
// (size x resolution + 127) / 254, unsigned.
DWORD Rdr_TenthMmToDots(DWORD size, DWORD resolution);
// When the document paper does not fit signed 16-bit device coordinates at
// the chosen resolution, takes the first Resolution row at which it does.
void Rdr_FitResolution(const Cfg_DeviceConfig* config, OEMDEV* oemdev);

// ---- the merge of an application's public fields ----
// Takes the public fields that devmode marks in dmFields into the private
// part of the settings copy (orientation, paper, media type, copies, default
// source, duplex, resolution, collate), each only when the model knows the
// value, then replaces an unusable output paper, fits the resolution and
// rewrites the public fields. Unlike the user-interface library's merge, a
// user size is taken as the application gives it and the resolution pair
// is taken also when unchanged. Uses the rendering core's configuration
// record (Rdr_GetConfig); without one nothing the model decides is taken
// (copies become 1). printer answers the ExcelJobCtrl question; printerName opens
// the printer for spooler-form sizes and names dmDeviceName.
void Rdr_MergePublicFields(Udc_WorkDevMode* settings, const DEVMODEW* devmode, HANDLE printer,
                           LPCWSTR printerName);

// The rendering core's names of the shared binding rules of the merge
// (common/devmode_binding.h).
inline void Rdr_AdjustBindingToSourceOrientation(OEMDEV* oemdev, const DEVMODEW* source) {
  DMode_AdjustBindingToSourceOrientation(oemdev, source);
}
inline void Rdr_AdjustBindingToOrientation(OEMDEV* oemdev, int orientation) {
  DMode_AdjustBindingToOrientation(oemdev, orientation);
}
inline void Rdr_SetTwoSidedMode(const Cfg_DeviceConfig* config, OEMDEV* oemdev,
                                const DEVMODEW* source) {
  DMode_SetTwoSidedMode(config, oemdev, source);
}
inline void Rdr_SetBindingForDuplexEdge(OEMDEV* oemdev, int duplex) {
  DMode_SetBindingForDuplexEdge(oemdev, duplex);
}

// The size of a spooler form (width, length in tenths of a millimetre) from
// the paper list of QUARTENU beside this library, asked through its device
// capabilities with the settings copy. 1 when the list holds paperId. 0
// when QUARTENU, its export or the printer is missing, the list is empty
// or lacks the id, or the list kept changing while it was read.
int Rdr_QueryFormPaperSize(Udc_WorkDevMode* settings, int paperId, WORD size[2],
                           LPCWSTR printerName);

// 1 when the document paper cannot be the output paper: a user-defined
// paper (256, 512..541, forms) that fits only the large-paper range of a
// model that uses large custom paper, or a model paper without an
// OutPaperSize row.
int Rdr_IsOutputPaperUnusable(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
// When the output paper follows the document paper (357, 358) and that
// cannot be output, the default paper becomes the output paper, and an
// automatic zoom is computed again.
void Rdr_FallbackOutputPaper(int defaultPaperId, const Cfg_DeviceConfig* config, OEMDEV* oemdev);
// Size and margins (left, top, right, bottom) of the document paper
// (output 0) or of the output paper (output 1): user-defined ids take the
// model's user-paper margins, model ids their row's. 0 when a model id has
// no row.
int Rdr_GetPaperSizeAndMargins(int output, const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                               LONG size[2], LONG margins[4]);
// The fit-to-paper zoom in percent: the smaller of the two ratios of the
// output paper's printable extents to the document paper's. 0 when a size
// cannot be had or a printable extent is zero or negative (an application
// may give any user size).
int Rdr_ComputeFitZoom(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int* percent);
// Writes the public fields from the private part: device name (printer name
// up to its first comma, when given), orientation, paper, copies, source,
// resolution, colour, duplex (when dmFields asks for it), TrueType option,
// media type, colour matching, and the form name of a model paper.
// dmFields and dmCollate stay as they are.
void Rdr_FillPublicFields(Udc_WorkDevMode* settings, LPCWSTR printerName);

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
