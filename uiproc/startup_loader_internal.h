// Seams of the start-up loader shared with the library attach.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Reports a step of attach, detach or the loader to the trace set with
// Ui_SetLifecycleTrace (nothing when none is set).
void Ui_TraceStartupStep(const char* step);
