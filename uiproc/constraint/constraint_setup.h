// What the library attach asks of the constraint engine: the cached item
// indexes, the run-time item list built from the device option list, the
// binding-edge item's feature name and the rule index. The engine's rule
// evaluation builds on these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/oemdev.h"
#include "common/rule_file.h"
#include "platform/win_types.h"

#define CST_CACHED_ITEM_INDEXES 15

// One row of the static control-item table: a feature keyword and the
// control that shows it.
struct Cfg_ControlItemRow {
  CHAR Feature[64];
  int32_t ControlId;
};

// One run-time item: the feature and, for a device option, its row.
struct Cst_Item {
  CHAR Feature[64];
  int32_t ControlId;
  const Cfg_DeviceOptionRow* DeviceOption;
};

void Cst_ClearCachedItemIndexes(void);
const int32_t* Cst_GetCachedItemIndexes(void);

// The built-in control-item table, ended by an empty feature.
const Cfg_ControlItemRow* Cst_GetControlItemTable(void);
// The items of the control-item table followed by one per device option;
// the list ends at an item with an empty feature. Null on failure.
Cst_Item* Cst_BuildItems(const Cfg_ControlItemRow* table, const Cfg_DeviceOptionRow* deviceOptions);
void Cst_FreeGlobal(Cst_Item* items);

// Renames the BindingEdge item's feature for the model: MFP models use
// BindingEdge_MFP, printers the portrait or landscape list by the
// template's orientation.
void Cst_RenameBindingEdgeItem(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
// The feature name the BindingEdge item currently has.
LPCSTR Cst_GetBindingEdgeFeature(void);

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
