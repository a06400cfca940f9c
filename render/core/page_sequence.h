// The pages of a job: each page begins and ends either directly on the
// output (BeginPage ... EndPage) or, while the job holds its pages, into the
// page store from which the held job is assembled at its end. Also the page
// counters, the page-state resets, the sheet layout table and the
// page-side counter that tells front from back sides.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

#define RDR_PAGE_INFO_SIZE 520u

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

// ---- the steps the page entries call ----
// Rdr_StartPage, then the page-begun state bit.
void Rdr_PageStartStep(Rdr_Pdev* pdev);
// Rdr_EndPage, then page-begun cleared and page-ended set.
void Rdr_PageEndStep(Rdr_Pdev* pdev);
// Adds 1 to the document, job and record page counters.
void Rdr_CountPage(Rdr_Pdev* pdev);

void Rdr_StartPage(Rdr_Pdev* pdev);
void Rdr_EndPage(Rdr_Pdev* pdev);
// The end of a held page: dropped when blank (with bStopBlankPaper), else
// kept as the next page part (only the first of a form-creation job).
void Rdr_StoreHeldPage(Rdr_Pdev* pdev);
// The end of a sheet written directly: the tab text of the sheet (the
// host's TABPROC, or the core's), EndPage with the settings' copies, the
// page graphics state reset, the sheet flags cleared, then the core's tab
// sheets that follow the sheet.
void Rdr_EndSheet(Rdr_Pdev* pdev);

// ---- state resets ----
void Rdr_ResetPageState(Rdr_Pdev* pdev);
void Rdr_ResetPageGraphicsState(Rdr_Pdev* pdev);

// ---- holding ----
// The hold switch is set and the page store exists: the page bytes go to
// the store.
int Rdr_IsHolding(Rdr_Pdev* pdev);
// The job creates an overlay form (only its first page is kept).
int Rdr_IsFormCreation(const OEMDEV* oemdev);

// ---- layout ----
const Rdr_SheetLayout* Rdr_GetSheetLayout(Rdr_Pdev* pdev);
int Rdr_GetSheetOrientation(Rdr_Pdev* pdev);
int Rdr_GetPageOrientation(Rdr_Pdev* pdev);
// 1 when the position on the sheet starts a new sheet.
int Rdr_IsSheetStart(Rdr_Pdev* pdev);
// 1 with bCollate, else nCopies (at least 1).
WORD Rdr_JobCopies(Rdr_Pdev* pdev);

// ---- page-side counter ----
DWORD Pjl_GetPageSideCounter(Rdr_Pdev* pdev);
void Pjl_AddPageSideCounter(Rdr_Pdev* pdev, DWORD n);
void Pjl_SetPageSideCounter(Rdr_Pdev* pdev, DWORD value);
int Pjl_IsPageSideCounterOdd(Rdr_Pdev* pdev);
// The sides one ended page takes (the rule EndPage and held pages share).
DWORD Rdr_SideAdvance(Rdr_Pdev* pdev);
// A held page's sides, counted as if it had been written.
void Rdr_AdvanceHeldSides(Rdr_Pdev* pdev);

// ---- small services ----
// (r x 30 + g x 59 + b x 11) / 100 on the low byte of each.
BYTE Rdr_RgbToGray(DWORD r, DWORD g, DWORD b);
// The number in the job store's temporary name: the DrvStartDoc job id, or
// the document job id when that is 0.
DWORD Spl_GetTempNameId(Rdr_Pdev* pdev);

// ---- the page information block ----
// The page information block of the settings in use (520 bytes).
void Rdr_SnapshotPageInfo(Rdr_Pdev* pdev, BYTE* block);
// Whether the sheet of a block's page is fed turned, for a page of
// `orientation`: the sheet-feed rule of the model asked about settings that
// hold only the block's values (paper, orientation, binding, N-up, sides).
// 0 when skip is set (booklet sides take no side-dependent turn).
int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block);
