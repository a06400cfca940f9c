// Locks and stop icons from the rule file: the lock action (1028) keeps an
// item's controls disabled while its rule holds, the stop-icon action
// (1031) shows the item's stop icon with the reasons in its tooltip, and a
// stop-icon action of a forbid rule explains the disabled entry of a drop
// list while the list is open. Every pass rebuilds them from the rules:
// an item that a lock or stop-icon rule names is unlocked and its icon
// hidden as soon as no such rule holds.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/framework/stop_icon_table.h"

// The most slots a stop-icon row remembers to add each reason once.
#define CST_STOP_ICON_SLOTS 20

// Evaluates a row as the lock and stop-icon steps do: a page-dependent
// rule whose conditions name a per-page column is evaluated for every row
// of the per-page list the settings choose (on the Per Page Setting popup:
// for the row being edited) and holds when any row makes it true.
// CST_EVAL_DONE with *truth written, else the evaluation's answer.
int32_t Cst_EvalLockRule(HWND dialog, int32_t changedControl, int row, int32_t* truth);

// The tooltip texts of the stop icons the rules show, then the built-in
// stop-icon rules (their answer is the answer).
int Cst_FillStopIconTexts(HWND dialog, int32_t changedControl, int deviceSheet,
                          UiKit_StopIconRow* table);
