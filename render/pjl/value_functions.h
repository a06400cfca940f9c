// The value functions of the placeholders beside the job values of
// job_values.h, each group in a table of its own: who prints and how the
// printer accepts the job (user_values.cpp), the sheet and what is done to
// it (paper_values.cpp). value_table.cpp looks a name up in all of them.
// Also the small helpers the groups share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/auth_record.h"
#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/pjl/placeholder.h"

// Each table ends with a row whose name is null.
const Pjl_ValueEntry* Pjl_GetUserValueTable(void);
const Pjl_ValueEntry* Pjl_GetPaperValueTable(void);
const Pjl_ValueEntry* Pjl_GetStampValueTable(void);
const Pjl_ValueEntry* Pjl_GetPerPageValueTable(void);
// The values of the current per-page row that the embedded groups write:
// "PPSParam2", "PPSMediaPrePrinted", "PPSInsertPage".
int Pjl_PerPageParamValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                          DWORD maximum);
int Pjl_PerPageMediaPrePrintedValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                                    DWORD maximum);
int Pjl_PerPageInsertCountValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                                DWORD maximum);
// "PPSIndex" and what follows it: the current per-page row's number.
int Pjl_PerPageIndexValue(Rdr_Pdev* pdev, LPCSTR suffix, int apiForm, int utf8, BYTE cipher,
                          CHAR* value, DWORD maximum);

// ---- shared helpers ----
// printf into the value as 8-bit text. 1.
int Pjl_PutFormattedValue(CHAR* value, DWORD maximum, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A wide field of chars characters (terminated or not) as
// Pjl_PutWideValueText writes it.
int Pjl_PutWideField(const WCHAR* field, size_t chars, int utf8, CHAR* value, DWORD maximum);
// An 8-bit field of size bytes (terminated or not) with control characters
// and double quotes dropped, as Pjl_PutValueText writes it.
int Pjl_PutByteField(const CHAR* field, size_t size, int utf8, CHAR* value, DWORD maximum);

// The job's private settings.
OEMDEV* Pjl_JobSettings(Rdr_Pdev* pdev);

// What a value function of the settings reads: the model and the job's
// settings. Opening fails in the API form and without a record.
struct Pjl_ValueJob {
  const Cfg_DeviceConfig* config;
  OEMDEV* s;
};
bool Pjl_OpenValueJob(Rdr_Pdev* pdev, int apiForm, Pjl_ValueJob* job);
// The job's copy of the middle-server answers (the record's authentication
// area).
InterimUI* Pjl_GetInterimAnswers(Rdr_Pdev* pdev);
// The job's custom paper list: "CustomPaperData" and, behind its entries,
// the device's registered papers.
Cfg_CustomPaperData* Pjl_GetCustomPaperList(Rdr_Pdev* pdev);
