// The model's own defaults, taken from the device description file into the
// default private settings. This holds the default paper; the other
// defaults of the model join it here.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_types.h"

// The PaperSize record whose keyword equals paperKey (case ignored, whole
// keyword), else the section's default record. 1 with *paperId and *record
// (either may be null) when the section is present and that record can be
// read whole; 0 otherwise, outputs untouched. config may be null.
int Kpd_GetPaperSizeRecord(Kpd_File* file, const Cfg_DeviceConfig* config, LPCSTR paperKey, DWORD* paperId,
                           Kpd_PaperRecord* record);

// Writes the model's paper (paperKey, else the default) into the private
// settings: its id, size and margins; the user-defined input and output
// sizes in tenths of a millimetre and in the model's inch unit (thousandths
// of an inch for MFP figures, else hundredths); and the output paper size
// when the output paper follows the document's. FALSE and nothing written
// when the file holds no readable paper.
BOOL Kpd_LoadDefaultPaper(Kpd_File* file, LPCSTR paperKey, OEMDEV* oemdev);

// A length in tenths of a millimetre in the model's inch unit, rounded.
LONG Kpd_TenthMmToInchUnit(LONG tenthMm, bool thousandths);
