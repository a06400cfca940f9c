// The rule index: built once when the library loads, it resolves every rule
// of the rule file to the items its conditions and name blocks name, groups
// the rules by kind, and refuses the rules that cannot be run safely (a
// broken expression, a share of the side tables the file does not hold, a
// kind out of its run). Every step of a check walks the groups and skips
// refused rules and rules whose target item is missing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/rule_file.h"
#include "platform/win_types.h"
#include "uiproc/constraints/constraint_items.h"

// The kind that closes the group table.
#define CST_KIND_GROUP_END 1019
#define CST_RULE_GROUPS 4

// Action codes of a rule's pairs.
#define CST_ACTION_LOCK 1028
#define CST_ACTION_QUESTION 1029
#define CST_ACTION_FORBID_MESSAGE 1030
#define CST_ACTION_STOP_ICON 1031
#define CST_ACTION_GATE 1032

// Why a rule was refused when the index was built; 0 for a usable rule.
enum Cst_RuleFault : int32_t {
  CST_RULE_USABLE = 0,
  CST_RULE_UNKNOWN_KIND,     // not 1022 to 1025
  CST_RULE_OUT_OF_RUN,       // a kind whose run had already ended
  CST_RULE_NO_SLICE,         // its conditions, tokens or pairs lie past the tables
  CST_RULE_BAD_TOKEN,        // a token names a condition the rule does not have
  CST_RULE_STACK_OVERFLOW,   // more values than the expression stack holds
  CST_RULE_STACK_UNDERFLOW,  // an operator (or the end) without its values
  CST_RULE_NO_END,           // no end token
  CST_RULE_TWO_ENDS,         // more than one end token
};

// One entry per rule.
struct Cst_RuleIndexEntry {
  int32_t ConditionCount;
  int32_t* ConditionItems;  // one per condition; -1 for an empty or unknown feature
  int32_t TargetItem;       // the first name block's item, -1 when none
  int32_t SecondItem;       // the second name block's feature, -1 when none
  int32_t UserPaper;        // the rule involves the user-defined paper
  int32_t Fault;            // Cst_RuleFault
};

// The rows of one kind: they stand together in the file.
struct Cst_RuleGroup {
  int32_t Kind;
  int32_t First;
  int32_t Count;
};

// Builds the index and the groups over the rules (the loaded rule table);
// 1 on success, 0 (and no index) for null rules or items, a count of 0 or
// no memory.
int Cst_BuildRuleIndex(const Cst_RuleRecord* rules, DWORD ruleCount, const Cst_Item* items,
                       const Cfg_DeviceConfig* config);
void Cst_FreeRuleIndex(void);
const Cst_RuleIndexEntry* Cst_GetRuleIndex(DWORD* count);
// The four groups (1022, 1023, 1024, 1025) followed by the end kind.
const Cst_RuleGroup* Cst_GetRuleGroups(void);
// The group of a kind; a group with count 0 when the file has none.
Cst_RuleGroup Cst_FindRuleGroup(int32_t kind);

// The rule of row (null out of range or before the index exists) and
// whether it may be run.
const Cst_RuleRecord* Cst_GetRule(int row);
bool Cst_RuleIsUsable(int row);
int32_t Cst_RuleFaultOf(int row);

// The item of condition j; -1 out of range or without an index.
int32_t Cst_ConditionItem(int row, int j);
// The rule's target item; -1 out of range, for a refused rule, and with
// the device-sheet filter set for items not bound to the device settings.
int32_t Cst_RuleTargetItem(const Cst_Item* items, int deviceSheetFilter, int row);
int32_t Cst_RuleUsesUserPaper(int row);

// The first item of the feature (32 units, case counts) whose option
// keyword is the text, when an option text is given and the item has one.
// On a four-edge binding model the BindingEdge item answers to the three
// printer binding-edge features whatever its current name. -1 none.
int32_t Cst_FindRuleItem(const Cst_Item* items, const Cfg_DeviceConfig* config, LPCWSTR feature,
                         LPCWSTR option);
// Whether a rule involves the user-defined paper.
int32_t Cst_ComputeUserPaperFlag(const Cst_RuleRecord* rule);
// Checks a rule's expression: every token names one of its conditions or
// an operator, the stack never overflows or underflows, exactly one end.
int32_t Cst_CheckRuleExpression(const Cst_RuleRecord* rule);
