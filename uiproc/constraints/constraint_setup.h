// The rule index the library builds at load: for each rule of the rule
// file, the items its first condition and its two name blocks resolve to.
// The engine's rule evaluation builds on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/rule_file.h"
#include "platform/win_types.h"
#include "uiproc/constraints/constraint_items.h"

// One 20-byte entry per rule.
#pragma pack(push, 1)
struct Cst_RuleIndexEntry {
  int32_t FirstConditionItem;
  int32_t FirstItem;
  int32_t SecondItem;
  int32_t UserPaper;
  int32_t Kind;
};
#pragma pack(pop)
static_assert(sizeof(Cst_RuleIndexEntry) == 20);

// 1 when built; 0 for null records or items, a count of 0, or no memory.
int Cst_BuildRuleIndex(const Cst_RuleRecord* rules, DWORD ruleCount, const Cst_Item* items,
                       const Cfg_DeviceConfig* config);
void Cst_FreeRuleIndex(void);
const Cst_RuleIndexEntry* Cst_GetRuleIndex(DWORD* count);
