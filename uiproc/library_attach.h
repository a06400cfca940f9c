// Process attach and detach of the user-interface library: what it builds
// when a process loads it and releases when the process unloads it.
#pragma once

#include "common/rule_file.h"
#include "platform/win_types.h"

// Reason 1 runs the attach sequence, reason 0 the detach sequence, thread
// notifications nothing. Always TRUE: the library loads even when a sibling
// library or a model file is missing.
BOOL Ui_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Whether the attach sequence has run and detach has not.
bool Ui_IsAttached(void);
// The constraint rule directory read at attach.
const Cst_RuleDirectory* Ui_GetRuleDirectory(void);

// A function told the name of every step of attach, detach and the
// loader as it runs (null: none). For diagnosis and tests.
typedef void (*Ui_LifecycleTrace)(const char* step, void* context);
void Ui_SetLifecycleTrace(Ui_LifecycleTrace trace, void* context);
