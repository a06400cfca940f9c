/*
 * Checks, copies and checksums the driver's private part of a DEVMODE, and answers lookups against
 * the device configuration's tables. Lookups turn a value into a row index or row, and the getters
 * then read sizes, margins, names or resolutions from it, giving zeros or an empty string for a
 * missing row. The resolution fit joins the two halves by rewriting settings from a table row. No
 * state is kept between calls, so order is the caller's concern: change fields first, then store
 * the checksum.
 */
#include "render/core/private_settings.h"

#include <algorithm>
#include <cstring>

#include "common/device_settings_data.h"
#include "common/devinfo_sections.h"
#include "common/devmode_reset.h"
#include "common/paper_lookup.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/printer_info.h"

namespace {

// Largest signed 16-bit value, applied as a limit in dots to each paper side.
constexpr int kDeviceCoordinateMax = 32767;

// Tables carry no length; a row with an empty keyword ends them. A null table gives -1, and with
// duplicate values the first row wins.
template <typename Row>
int IndexOf(const Row* rows, int value) {
  for (int i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == value) return i;
  return -1;
}

const Cfg_ResolutionRow* ResolutionRow(const Cfg_DeviceConfig* config, int i) {
  return i >= 0 && i < Rdr_GetResolutionCount(config) ? &config->Resolution[i] : nullptr;
}

// A negative size must be refused before the cast, which would turn it into a huge unsigned one.
bool Fits(LONG size, DWORD resolution) {
  if (size < 0) return false;
  return Rdr_TenthMmToDots(static_cast<DWORD>(size), resolution) <= kDeviceCoordinateMax;
}

}  // namespace

// The exact size checks come first because the checksum step casts to the larger driver record and
// reads beyond the public DEVMODEW.
int Rdr_IsValidDriverDevMode(const DEVMODEW* devmode) {
  if (!devmode || devmode->dmSize != sizeof(DEVMODEW) ||
      devmode->dmDriverExtra != DMODE_DRIVER_EXTRA)
    return 0;
  size_t bytes = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  if (!DMode_IsValidDevMode(devmode, bytes, false)) return 0;
  return Rdr_IsPrivateChecksumValid(
      &reinterpret_cast<const DMode_DriverDevMode*>(devmode)->oemPrivate);
}

int Rdr_IsPrivateChecksumValid(const OEMDEV* oemdev) {
  return oemdev && DMode_ComputeChecksum(oemdev) == oemdev->dwChecksum ? 1 : 0;
}

// The copy includes dwChecksum, so the destination's private block carries the source's checksum
// unchanged.
void Rdr_CopyPrivateSettings(DMode_DriverDevMode* destination, const DMode_DriverDevMode* source) {
  if (destination && source)
    std::memcpy(&destination->oemPrivate, &source->oemPrivate, sizeof(OEMDEV));
}

// These two fields lie outside oemPrivate, so Rdr_CopyPrivateSettings does not bring them across.
void Rdr_CopyPrivateTail(DMode_DriverDevMode* destination, const DMode_DriverDevMode* source) {
  if (!destination || !source) return;
  destination->dwSignature = source->dwSignature;
  destination->dwTail = source->dwTail;
}

void Rdr_CompletePrivateSettings(OEMDEV* oemdev) {
  if (oemdev) DMode_StoreChecksum(oemdev);
}

int Rdr_FindPaperIndex(const Cfg_DeviceConfig* config, int paperId) {
  return config ? IndexOf(config->PaperSize, paperId) : -1;
}
int Rdr_FindInTrayIndex(const Cfg_DeviceConfig* config, int value) {
  return config ? IndexOf(config->InTray, value) : -1;
}
int Rdr_FindMediaTypeIndex(const Cfg_DeviceConfig* config, int value) {
  return config ? IndexOf(config->MediaType, value) : -1;
}

const Cfg_PaperSizeRow* Rdr_FindPaperRow(const Cfg_DeviceConfig* config, int paperId) {
  int i = Rdr_FindPaperIndex(config, paperId);
  return i < 0 ? nullptr : &config->PaperSize[i];
}

const Cfg_OutPaperSizeRow* Rdr_FindOutPaperRow(const Cfg_DeviceConfig* config, int value) {
  int i = config ? IndexOf(config->OutPaperSize, value) : -1;
  return i < 0 ? nullptr : &config->OutPaperSize[i];
}

void Rdr_GetPaperRowSize(const Cfg_PaperSizeRow* row, DWORD* width, DWORD* length) {
  if (width) *width = row ? row->Width : 0;
  if (length) *length = row ? row->Length : 0;
}

void Rdr_GetPaperRowSize16(const Cfg_PaperSizeRow* row, WORD* width, WORD* length) {
  if (width) *width = row ? static_cast<WORD>(row->Width) : 0;
  if (length) *length = row ? static_cast<WORD>(row->Length) : 0;
}

void Rdr_GetPaperRowMargins(const Cfg_PaperSizeRow* row, DWORD margins[4]) {
  for (int i = 0; margins && i < 4; ++i) margins[i] = row ? row->Margins[i] : 0;
}

void Rdr_GetPaperRowMargins16(const Cfg_PaperSizeRow* row, WORD margins[4]) {
  for (int i = 0; margins && i < 4; ++i) margins[i] = row ? static_cast<WORD>(row->Margins[i]) : 0;
}

void Rdr_GetPaperName(const Cfg_PaperSizeRow* row, LPWSTR destination, int n) {
  if (!destination || n <= 0) return;
  destination[0] = 0;
  if (!row) return;
  // Bounds the read from the row as well as the write to the caller. lstrcpynW counts the
  // terminator, so a limit of 8 copies at most 7 characters.
  int limit = std::min<int>(n, static_cast<int>(sizeof(row->DisplayName[0]) / sizeof(WCHAR)));
  lstrcpynW(destination, row->DisplayName[0], limit);
}

int Rdr_GetResolutionCount(const Cfg_DeviceConfig* config) {
  int n = 0;
  while (config && config->Resolution && config->Resolution[n].Head.Keyword[0]) ++n;
  return n;
}

WORD Rdr_GetResolutionX(const Cfg_DeviceConfig* config, int i) {
  const Cfg_ResolutionRow* row = ResolutionRow(config, i);
  return row ? row->Horizontal : 0;
}
WORD Rdr_GetResolutionY(const Cfg_DeviceConfig* config, int i) {
  const Cfg_ResolutionRow* row = ResolutionRow(config, i);
  return row ? row->Vertical : 0;
}
WORD Rdr_GetResolutionCode(const Cfg_DeviceConfig* config, int i) {
  const Cfg_ResolutionRow* row = ResolutionRow(config, i);
  return row ? row->Combined : 0;
}

// Points into the caller's record, so it must not be freed or outlive that record.
DMode_DeviceSettings* Rdr_GetDeviceSettings(Udc_WorkDevMode* settings) {
  return settings ? &settings->DevSettings : nullptr;
}

// Adding 127, half of 254, rounds to the nearest dot: 2970 at 600 dpi gives 1782127 / 254 = 7016.
// The product is 64-bit because size times resolution can exceed 32 bits.
DWORD Rdr_TenthMmToDots(DWORD size, DWORD resolution) {
  return static_cast<DWORD>((static_cast<uint64_t>(size) * resolution + 127) / 254);
}

// Keeps the current resolution if both sides fit; otherwise takes the first fitting row in table
// order, not the finest. A side of 12000 is 56693 dots at 1200 dpi, too many, but 28346 at 600. If
// no row fits, the settings stay as they were. The checksum is not refreshed here.
void Rdr_FitResolution(const Cfg_DeviceConfig* config, OEMDEV* oemdev) {
  if (!config || !oemdev) return;
  const LONG cx = oemdev->sizPaper.cx, cy = oemdev->sizPaper.cy;
  // The fields are signed; going through WORD stops a value above 32767 from being sign-extended
  // into a huge DWORD.
  if (Fits(cx, static_cast<WORD>(oemdev->nResoH)) && Fits(cy, static_cast<WORD>(oemdev->nResoV)))
    return;
  const int count = Rdr_GetResolutionCount(config);
  for (int i = 0; i < count; ++i) {
    const Cfg_ResolutionRow& row = config->Resolution[i];
    if (!Fits(cx, row.Horizontal) || !Fits(cy, row.Vertical)) continue;
    // These fields change together so that the code, both axes and the bit depth describe the same
    // row.
    oemdev->byResolution = static_cast<BYTE>(row.Head.Value);
    oemdev->nResoH = static_cast<SHORT>(row.Horizontal);
    oemdev->nResoV = static_cast<SHORT>(row.Vertical);
    oemdev->nResoHV = static_cast<SHORT>(row.Combined);
    oemdev->nBitsPixel = static_cast<SHORT>(row.BitsPerPixel);
    return;
  }
}

DWORD Rdr_GetPrinterDataLimit(void) {
  return RDR_PRINTER_DATA_LIMIT;
}

int Rdr_StoreDeviceSettings(const Udc_WorkDevMode* settings, HANDLE printer) {
  return Rdr_StoreDeviceSettingsLimited(settings, printer, Rdr_GetPrinterDataLimit());
}

// Null settings return 0 before anything is written; otherwise the write's outcome is reduced to 1
// or 0.
int Rdr_StoreDeviceSettingsLimited(const Udc_WorkDevMode* settings, HANDLE printer, DWORD limit) {
  if (!settings) return 0;
  return DMode_WriteDeviceSettingsData(printer, &settings->DevSettings, limit) ? 1 : 0;
}
