// What a change may cause: whether the new value is forbidden (the warning
// text), which settings must follow it (pending values, announced in the
// question), how the deferred values of the built-in rules are written, and
// how the administrator's fixed settings are forced and locked.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/constraints/builtin_rules.h"

// 1 when a forbid rule of the changed control's item held; its messages
// for a current value the rule forbids go into text.
int Cst_CollectForbidMessages(HWND dialog, int32_t changedControl, int deviceSheet, WCHAR* text,
                              int capacity);
// Sets the pending values and conflict flags of the dependent-value rules
// that hold; 1 when a question text was added.
int Cst_CheckMediaTrayConflicts(HWND dialog, int32_t changedControl, int deviceSheet,
                                int32_t* conflictFlags, WCHAR* text, int capacity, int showMessages,
                                int interactive);
// Whether the device-option rules run after a change of this control.
int Cst_IsDeviceOptionTrigger(HWND dialog, int32_t changedControl);
// Writes each deferred value until control id 0.
int Cst_ApplyDeferredValues(HWND dialog, int32_t changedControl, const Cst_DeferredValue* list);
void Cst_ApplyFixedSettings(HWND dialog, int32_t changedControl);
void Cst_LockFixedSettings(HWND dialog, int32_t changedControl);
