// On which paper a page comes out: the output paper's size and margins, its
// table data and PJL name, the user-paper limits, the full-bleed margins in
// device dots, and the size and unit that the PJL custom-paper commands
// announce for user and custom papers.
//
// Sizes and margins are tenths of a millimetre; custom paper entries are
// thousandths of a millimetre; inch values are thousandths of an inch.
// Margins are always in the order left, top, right, bottom. Every output is
// cleared first and may be null.
#pragma once

#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/paper_lookup.h"
#include "platform/win_types.h"

#define RDR_PAPER_KEYWORD_SIZE CFG_OUT_PAPER_NAME_SIZE
#define RDR_PJL_PAPER_NAME_SIZE CFG_OUT_PAPER_TEXT_SIZE

// Whether every margin is 0: the model prints full bleed and the job asks
// for it.
bool Rdr_IsFullBleed(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);

// 1 with the output paper's size and margins; 0 when its model id has no
// PaperSize row (or, for the user-defined ids, the row of 256 is missing
// and margins are asked).
int Rdr_GetPaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, DWORD size[2],
                     DWORD margins[4]);

// 1 with the output paper's keyword (RDR_PAPER_KEYWORD_SIZE bytes), id, the
// 172-byte descriptor and its PJL name (RDR_PJL_PAPER_NAME_SIZE bytes); 0
// when its row is missing or its size cannot be had.
int Rdr_GetOutPaperInfo(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, CHAR* keyword,
                        WORD* paperId, Cfg_PaperDescriptor* descriptor, CHAR* pjlName);

// 1 when the output paper is the document paper.
int Rdr_IsOutputSameAsPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);

// The values of the PJL custom-paper commands for a user, custom or form
// paper: custom position (0, or 1 to 30 for ids 512 to 541), the paper id
// announced (256 for forms), the unit flag (0: millimetre values) and the
// size. data is the printer's "CustomPaperData" (may be null). 0 for a
// model paper or when the output paper cannot be resolved.
int Rdr_ResolvePaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                         const Cfg_CustomPaperData* data, DWORD* position, WORD* paperId,
                         BYTE* unitFlag, DWORD size[2]);

// The user-paper size limits of the model, long-length paper included when
// the model uses it.
void Rdr_GetUserPaperLimits(const Cfg_DeviceConfig* config, DWORD minimum[2], DWORD maximum[2]);

// The margins of a user-size page in device dots at resolution (dots per
// inch): four zeros under full bleed (also when the job is stored on the
// device's disk for full-bleed output); otherwise the model's per-resolution
// user-paper margins for that resolution, else its user-paper margins
// converted to dots.
void Rdr_GetFullBleedMargins(const Cfg_DeviceConfig* config, const Udc_WorkDevMode* settings,
                             DWORD margins[4], DWORD resolution);
