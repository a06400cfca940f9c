// The entry of QUARTENX as the graphics engine sees it: the DDI function
// table, the record test every entry makes, and the small shared routines
// of the rendering core (wide copies, configuration values, option tests,
// the job header and trailer hooks).
#pragma once

#include "common/oemdev.h"
#include "platform/win_ddi.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

#define RDR_DDI_ENTRIES 32

// Exports of QUARTENX.
// A null table answers the number of entries. A count below that sets
// ERROR_BAD_DRIVER_LEVEL and answers 0 without copying; otherwise the whole
// table is copied in its fixed order and the number of entries answered.
DLLEXPORT ULONG WINAPI QueryFunctionTblPtr(DRVFN* table, ULONG count);
// Kept for the engine's sake; nothing calls it and it does nothing.
DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info);

// The table itself, in the engine's order.
const DRVFN* Rdr_GetDdiTable(void);

// TRUE for a record with both marks and the right size.
BOOL Rdr_IsValidPdev(const void* pdev);

// The standard wide strncpy: at most n characters, the rest of dst padded
// with NULs when src is shorter.
LPWSTR Rdr_WStrNCpy(LPWSTR dst, LPCWSTR src, size_t n);
// Copies at most n - 1 characters of src into a field of n characters and
// terminates it; a null src leaves an empty field.
LPWSTR Rdr_WStrCopyN(LPWSTR dst, LPCWSTR src, size_t n);

// The job-state area of a record (offset RDR_JOB_STATE_OFFSET).
BYTE* Rdr_GetJobState(Rdr_Pdev* pdev);
// The private settings inside a settings copy.
OEMDEV* Rdr_GetPrivateSettings(Udc_WorkDevMode* settings);

// Configuration values by index (reference held by the caller).
#define RDR_CFG_BOOKLET_PRINT 0
#define RDR_CFG_IMAGE_SHIFT_PRINT 1
#define RDR_CFG_FRONT_COVER_PRINT 2
#define RDR_CFG_BACK_COVER_PRINT 3
#define RDR_CFG_OHP_PRINT 4
#define RDR_CFG_SEPARATE_PAGE_DRIVER 5
#define RDR_CFG_ACCOUNT_TRACK 6
#define RDR_CFG_MULTI_DEPARTMENT 7
#define RDR_CFG_SEPARATE_PAGE 8
// Indexes above answer 1; with no configuration record every index answers 0.
int Rdr_GetConfigValue(int index);

// Option tests on private settings (1 or 0).
int Rdr_IsBookletMode(const OEMDEV* oemdev);
int Rdr_IsSheetLayout(const OEMDEV* oemdev);
int Rdr_IsOhpInterleave(const OEMDEV* oemdev);
int Rdr_IsFrontCover(const OEMDEV* oemdev);
int Rdr_IsBackCover(const OEMDEV* oemdev);
int Rdr_IsImageShift(const OEMDEV* oemdev);
// The driver turns pages itself (configuration Rotate180 1) and flag is set.
int Rdr_IsDriverRotate180(int flag);

// Tests whose callers only take the branch for 1.
int Rdr_AlwaysTrue(void);
int Rdr_AlwaysTrueFor(Rdr_Pdev* pdev, const void* pageInfo);

// Job start and end hooks of the page sequencing: the header clears the
// page copy override first (the header may set it again).
void Rdr_WriteJobHeader(Rdr_Pdev* pdev);
void Rdr_WriteJobTrailer(Rdr_Pdev* pdev);
