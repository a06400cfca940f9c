// The step trace of the library's attach, detach and start-up load.
#pragma once

// Reports a step of attach, detach or the loader to the trace set with
// Ui_SetLifecycleTrace (nothing when none is set).
void Ui_TraceStartupStep(const char* step);
