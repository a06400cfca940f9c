// The frame of a PCL XL job around its pages: the job start on the first
// page (PJL header, stream header, BeginSession, OpenDataSource), the hold
// decision, the job end (CloseDataSource, EndSession, PJL trailer) with
// the assembly of held pages, and the carrying of job state across a reset
// of the device record.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// Rdr_BeginJob, then the job-begun state bit.
void Rdr_JobStartStep(Rdr_Pdev* pdev);
// Rdr_EndJob, then the job-begun state bit cleared.
void Rdr_JobEndStep(Rdr_Pdev* pdev);
void Rdr_BeginJob(Rdr_Pdev* pdev);
// The PJL job header and trailer around the job; the header clears the page
// copy override first (the header may set it again).
void Rdr_WriteJobHeader(Rdr_Pdev* pdev);
void Rdr_WriteJobTrailer(Rdr_Pdev* pdev);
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
