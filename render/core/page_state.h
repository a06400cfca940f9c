// The page and sheet state of a device record that the page writers share:
// whether pages are held, the page-state resets, the position on the sheet,
// the page-side counter that tells front from back sides, and the page
// information block (the page-level settings a page is written with, kept
// with every held page).
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// The page information block: 520 bytes, and the fields read by offset.
#define RDR_PAGE_INFO_SIZE 520u
#define RDR_INFO_PAPER_SOURCE 14
#define RDR_INFO_ORIENTATION 16
#define RDR_INFO_DUPLEX 28
#define RDR_INFO_ROTATE 29
#define RDR_INFO_JOB_STARTED 514
#define RDR_INFO_TAB_KIND 515

// ---- holding ----
// The hold switch is set and the page store exists: the page bytes go to
// the store.
int Rdr_IsHolding(Rdr_Pdev* pdev);
// 1 with bCollate, else nCopies (at least 1).
WORD Rdr_JobCopies(Rdr_Pdev* pdev);

// ---- state resets ----
void Rdr_ResetPageState(Rdr_Pdev* pdev);
void Rdr_ResetPageGraphicsState(Rdr_Pdev* pdev);

// ---- position on the sheet ----
// 1 when the position on the sheet starts a new sheet.
int Rdr_IsSheetStart(Rdr_Pdev* pdev);

// ---- page-side counter ----
DWORD Pjl_GetPageSideCounter(Rdr_Pdev* pdev);
void Pjl_AddPageSideCounter(Rdr_Pdev* pdev, DWORD n);
void Pjl_SetPageSideCounter(Rdr_Pdev* pdev, DWORD value);
int Pjl_IsPageSideCounterOdd(Rdr_Pdev* pdev);
// The sides one ended page takes (the rule EndPage and held pages share).
DWORD Rdr_SideAdvance(Rdr_Pdev* pdev);
// A held page's sides, counted as if it had been written.
void Rdr_AdvanceHeldSides(Rdr_Pdev* pdev);

// ---- the page information block ----
// The page information block of the settings in use (520 bytes).
void Rdr_SnapshotPageInfo(Rdr_Pdev* pdev, BYTE* block);
// Writes a block's values into private settings (all but the job-started
// and tab bytes).
void Rdr_ApplyPageInfo(OEMDEV* oemdev, const BYTE* block);
// The block applied to the settings in use.
void Rdr_RestorePageInfo(Rdr_Pdev* pdev, const BYTE* block);
// Whether the sheet of a block's page is fed turned, for a page of
// `orientation`: the sheet-feed rule of the model asked about settings that
// hold only the block's values (paper, orientation, binding, N-up, sides).
// 0 when skip is set (booklet sides take no side-dependent turn).
int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block);
