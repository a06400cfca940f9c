// Evaluating a rule of the rule file against the current settings, and
// running its actions: the lock action on the target's controls, the gate
// that ends the action list, the hints, and a per-page column's pending
// value.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/stop_icon_table.h"

// Evaluates the first count conditions of row and its expression.
// CST_EVAL_DONE with *truth written; CST_EVAL_NOT_CONCERNED when the row
// does not concern the change (media pass); CST_VALUE_NO_LIST when a
// condition item has no options; CST_OPTION_UNKNOWN when a condition item
// or option is unknown, the changed control has no item, or the row was
// refused when the index was built. firstItem (may be null) gets the item
// of condition 0.
int32_t Cst_EvalCondition(HWND dialog, int32_t changedControl, int row, int count, int mediaPass,
                          int32_t* firstItem, int32_t* truth);
// The same over all conditions of the row.
int32_t Cst_EvalRule(HWND dialog, int32_t changedControl, int row, int mediaPass,
                     int32_t* firstItem, int32_t* truth);

// Runs the row's lock and gate actions in order on item (the row's target)
// with option; 0 when a gate failed, else 1. gatePassed is set when a gate
// was evaluated; truth and firstItem come from that evaluation.
int Cst_ApplyEnableRules(HWND dialog, HWND tipWindow, int32_t changedControl, int row,
                         UiKit_StopIconRow* table, int32_t item, int32_t option, int* gatePassed,
                         int32_t* truth, int32_t* firstItem, int interactive);
// Adds the row's hint slots to the hint lists of the first item's dialogs
// when the gate passed and the row holds.
void Cst_AddRuleHints(HWND dialog, int row, int32_t firstItem, int32_t truth, int gatePassed);
// A per-page column's pending value into the current per-page row; always 1.
int Cst_ApplyListViewPending(HWND dialog, int32_t changedControl, Cst_Item* item,
                             int32_t* conflictFlag);
// Whether the evaluation looks at every tray's media for this change.
bool Cst_IsMediaAwareChange(int32_t changedControl);
