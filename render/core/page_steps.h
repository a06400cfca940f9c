// The pages of a job: each page begins and ends either directly on the
// output (BeginPage ... EndPage) or, while the job holds its pages, into the
// page store from which the held job is assembled at its end.
#pragma once

#include "platform/win_types.h"
#include "render/device/pdev.h"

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
