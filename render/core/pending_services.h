// Services the device record's lifecycle calls that belong to the page
// sequencing, the phase settings, the drawing side and the
// PJL writer. Until those are in place these give the least each caller
// needs (see pending_services.cpp); each moves to its owner's file, with
// the same declaration, when that code lands.
#pragma once

#include "common/devmode_records.h"
#include "render/core/pdev.h"

// ---- phase settings ----
// Fills the render settings block (19,764..22,919) from the settings copy;
// answers 1.
int Rdr_InitRenderSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings);
// The phase work of a lifecycle step (RDR_PHASE_*); answers 1.
int Rdr_PhaseSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase);

// ---- drawing side ----
// The device-font table's share of a phase; answers 1.
int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase);

// ---- page sequencing ----
// Ends the open page: clears RDR_STATE_PAGE_BEGUN, sets RDR_STATE_PAGE_ENDED.
void Rdr_PageEndStep(Rdr_Pdev* pdev);
// Ends the job: clears RDR_STATE_JOB_BEGUN.
void Rdr_JobEndStep(Rdr_Pdev* pdev);
// Carries the job and page state of a record being replaced.
void Rdr_CarryJobState(Rdr_Pdev* oldPdev, Rdr_Pdev* newPdev);

// ---- settings merge ----
// Merges the marked public fields of an application's DEVMODE into the
// settings copy (weak until the private-settings code provides it).
void Rdr_MergePublicFields(Udc_WorkDevMode* settings, const DEVMODEW* devmode, HANDLE printer, LPCWSTR printerName);

// ---- PJL writer ----
void Pjl_WriteJobHeader(Rdr_Pdev* pdev);
void Pjl_WriteJobTrailer(Rdr_Pdev* pdev);
