// Services the device record's lifecycle calls, gathered from their owners
// (the drawing side's device-font table phases among them).
#pragma once

#include "common/devmode_records.h"
#include "render/core/job_sequence.h"
#include "render/core/page_sequence.h"
#include "render/core/phase_settings.h"
#include "render/core/private_settings.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"
#include "render/pjl/job_header.h"
