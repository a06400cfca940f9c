// The rendering core's toolbox, which every core file may include: the
// record test every entry makes, wide string copies, the job-state area,
// configuration values, the option tests on private settings and the sheet
// layout those options choose. It includes no other file of the core.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// The maker word of the per-user keys the core reads (DrvResetPDEV's
// values, the registered overlay forms).
#define RDR_RESET_MAKER_NAME u"ZEPHRA LUMERIS"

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
// A front or back cover sheet the core writes into the job: the job's pages
// are held, so that the last pages can go onto the back cover.
int Rdr_HasDriverCovers(const OEMDEV* oemdev);
int Rdr_IsImageShift(const OEMDEV* oemdev);
// The job creates an overlay form (only its first page is kept).
int Rdr_IsFormCreation(const OEMDEV* oemdev);
// The driver turns pages itself (configuration Rotate180 1) and flag is set.
int Rdr_IsDriverRotate180(int flag);
// 0 without N-up; else nNup, with 7, 8 and 9 (posters) read as 0.
int Rdr_GetNupMode(const Udc_WorkDevMode* settings);

// Tests whose callers only take the branch for 1.
int Rdr_AlwaysTrue(void);
int Rdr_AlwaysTrueFor(Rdr_Pdev* pdev, const void* pageInfo);

// ---- the sheet layout of the settings in use ----
// One row of the sheet layout table.
struct Rdr_SheetLayout {
  LONG nPagesPerSheet;
  LONG nSheetOrientationPortrait;   // for portrait pages
  LONG nSheetOrientationLandscape;  // for landscape pages
  LONG nColumnsLandscapeSheet;
  LONG nRowsLandscapeSheet;
  LONG nColumnsPortraitSheet;
  LONG nRowsPortraitSheet;
};

const Rdr_SheetLayout* Rdr_GetSheetLayout(Rdr_Pdev* pdev);
int Rdr_GetSheetOrientation(Rdr_Pdev* pdev);
int Rdr_GetPageOrientation(Rdr_Pdev* pdev);
