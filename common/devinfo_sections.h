// What describes the machine itself in the device configuration record:
// DevInfo values, the MachineInfo lists of the machine variants, the
// Resolution table, the model's language, and the limits of the numeric
// settings (copies, numbering, density, zoom, insert pages, crop marks ...).
//
// A null record or file does nothing; an absent section leaves its fields as
// they are, except where a parser says it stores a result anyway.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config_record.h"
#include "platform/win_types.h"

// One printing resolution; its value is its position in the table.
struct Cfg_ResolutionRow {
  Cfg_OptionRow Head;
  WCHAR Text[32];
  uint16_t Horizontal;
  uint16_t Vertical;
  uint16_t Combined;
  // 1 (monochrome) or 24; any other depth of the file reads as 24.
  uint16_t BitsPerPixel;
};
static_assert(sizeof(Cfg_ResolutionRow) == 120 && offsetof(Cfg_ResolutionRow, Horizontal) == 112 &&
              offsetof(Cfg_ResolutionRow, BitsPerPixel) == 118);

// Reads the numeric section's range record: values = (maximum, minimum,
// default), all 0 first; 1 when the section exists, else 0 (values stay 0).
int Cfg_ReadRange(LPCSTR section, DWORD values[3], Kpd_File* file);

// DevInfo name/value rows: speed, unit, colour, staple, encryption, PDL
// version, printable width; a later row of the same keyword wins.
void Cfg_ParseDevInfo(Kpd_File* file, Cfg_DeviceConfig* config);
// The named item lists of the machine variants. Counts are 16-bit: a list or
// item count above 65,535, or one the file cannot hold, is refused (an
// unusable row list leaves the table absent; unusable items give the row the
// empty item list).
void Cfg_ParseMachineInfo(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseResolution(Kpd_File* file, Cfg_DeviceConfig* config);
// The model's language identifier (17 Japanese).
void Cfg_ParseCountry(Kpd_File* file, Cfg_DeviceConfig* config);

// ---- numeric ranges ----
// Own parsers: an absent section leaves the fields.
void Cfg_ParseCopies(Kpd_File* file, Cfg_DeviceConfig* config);
// NME2_StartNumber instead when DateTimePage_DlgType is 3.
void Cfg_ParseNME_StartNumber(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseCM_CornerLength(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseCM_OffsetX(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseCM_OffsetY(Kpd_File* file, Cfg_DeviceConfig* config);
// Stored whether or not the section exists (0 when absent).
void Cfg_ParseDnst_Density(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseColAdj_Brightness(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseColAdj_Contrast(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseDPE_PageNumStartPage(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseDPE_PageNumStartNum(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseCPE_StartNumber(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageNumber(Kpd_File* file, Cfg_DeviceConfig* config);
// Only the maximum is kept.
void Cfg_ParseChapter(Kpd_File* file, Cfg_DeviceConfig* config);
// A maximum of 0 or less becomes 400, a minimum of 0 or less 25.
void Cfg_ParseZoom(Kpd_File* file, Cfg_DeviceConfig* config);
// Negative limits become 1.
void Cfg_ParsePIFInsertPage(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePIBInsertPage(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListPIInsert(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParsePerPageListCaptionSize(Kpd_File* file, Cfg_DeviceConfig* config);
