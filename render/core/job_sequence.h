// The frame of a PCL XL job around its pages: the job start on the first
// page (PJL header, stream header, BeginSession, OpenDataSource), the hold
// decision, the job end (CloseDataSource, EndSession, PJL trailer) with
// the assembly of held pages, and the carrying of job state across a reset
// of the device record.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// The part kinds of the job part list.
#define RDR_JOB_PART_PROLOGUE 1u
#define RDR_JOB_PART_EPILOGUE 2u

// Rdr_BeginJob, then the job-begun state bit.
void Rdr_JobStartStep(Rdr_Pdev* pdev);
// Rdr_EndJob, then the job-begun state bit cleared.
void Rdr_JobEndStep(Rdr_Pdev* pdev);
void Rdr_BeginJob(Rdr_Pdev* pdev);
void Rdr_EndJob(Rdr_Pdev* pdev);

// The hold decision for the settings: bit 0 the pages are held, bit 1 they
// will be reassembled (every reason but the blank-ratio check).
#define RDR_HOLD_PAGES 0x01
#define RDR_HOLD_ASSEMBLE 0x02
int Rdr_HoldDecision(const OEMDEV* oemdev);

// ") HP-PCL XL;<major>;<minor>;" and a line feed, with the model's PCL XL
// class.
void Rdr_WriteStreamHeader(Rdr_Pdev* pdev);

// RemoveFont for every downloaded font, the table emptied (kept).

// Moves the job and page state of a record being replaced (DrvResetPDEV)
// to its successor. Stores and part lists move: the old record keeps none.
void Rdr_CarryJobState(Rdr_Pdev* oldPdev, Rdr_Pdev* newPdev);

// ---- held parts ----
// The page store becomes a part of the job part list (its bytes copied to
// the job store); the page store is emptied either way.
void Spl_SaveJobPart(Rdr_Pdev* pdev, DWORD kind);
// The same for the page part list, with the page information block.
void Spl_SavePagePart(Rdr_Pdev* pdev, DWORD number);
// The page store's bytes added to the last page part.
void Spl_AppendToLastPagePart(Rdr_Pdev* pdev);
