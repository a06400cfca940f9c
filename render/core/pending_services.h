// Services the device record's lifecycle calls, gathered from their owners,
// and the one whose owner (the drawing side's device-font table) is not built
// yet: Draw_FontTablePhase gives the least its callers need until then.
#pragma once

#include "common/devmode_records.h"
#include "render/core/job_sequence.h"
#include "render/core/page_sequence.h"
#include "render/core/phase_settings.h"
#include "render/core/private_settings.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/pjl/job_header.h"

// ---- drawing side ----
// The device-font table's share of a phase; answers 1.
int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase);
