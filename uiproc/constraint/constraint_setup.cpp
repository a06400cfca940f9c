/*
 * Builds the flat item list in which each feature has an index, and resolves the feature names of
 * rule records to those indexes. Cst_BuildItems joins the static control rows and the device
 * options; Cst_BuildRuleIndex then searches such a list and publishes its result in file-wide
 * state that Cst_GetRuleIndex hands out. The items must therefore exist before the index, and an
 * index fits only the list it was built from. The caller frees the item list, while the index is
 * owned here.
 */
#include "uiproc/constraint/constraint_setup.h"

#include <cstring>

#include "platform/win_base.h"

namespace {

int32_t g_cachedIndexes[CST_CACHED_ITEM_INDEXES];

// Features whose controls every page shows; device options join them.
const Cfg_ControlItemRow kControlItems[] = {
    {"PaperSize", 1100},
    {"OutPaperSize", 1101},
    {"Orientation", 1102},
    {"Copies", 1103},
    {"Duplex", 1104},
    {"BindingEdge", 1105},
    {"Nup", 1106},
    {"Staple", 1107},
    {"HolePunch", 1108},
    {"InTray", 1109},
    {"MediaType", 1110},
    {"ColorMode", 1111},
    {"", 0},
};

CHAR g_bindingEdgeFeature[64] = "BindingEdge";
Cst_RuleIndexEntry* g_ruleIndex;
DWORD g_ruleIndexCount;

// Narrows the feature to at most 63 characters, with '?' for a unit outside ASCII, and returns the
// index of the first matching item. An empty name or no match gives -1, which keeps a rule side
// without a feature apart from item 0.
int32_t FindItem(const Cst_Item* items, const WCHAR* feature) {
  if (!feature[0]) return -1;
  CHAR narrow[64] = {};
  for (size_t i = 0; i < 63 && feature[i]; ++i)
    narrow[i] = feature[i] < 0x80 ? static_cast<CHAR>(feature[i]) : '?';
  for (int32_t i = 0; items[i].Feature[0]; ++i)
    if (Kpd_KeywordEquals(items[i].Feature, narrow)) return i;
  return -1;
}

}  // namespace

void Cst_ClearCachedItemIndexes(void) {
  std::memset(g_cachedIndexes, 0, sizeof g_cachedIndexes);
}
const int32_t* Cst_GetCachedItemIndexes(void) {
  return g_cachedIndexes;
}

const Cfg_ControlItemRow* Cst_GetControlItemTable(void) {
  return kControlItems;
}

Cst_Item* Cst_BuildItems(const Cfg_ControlItemRow* table,
                         const Cfg_DeviceOptionRow* deviceOptions) {
  if (!table) return nullptr;
  size_t fixed = 0;
  while (table[fixed].Feature[0]) ++fixed;
  size_t options = 0;
  while (deviceOptions && deviceOptions[options].Keyword[0]) ++options;
  // Zeroed memory makes the extra last item the end mark: 12 control rows and 2 options take 15
  // items, and item 14 stays empty.
  auto* items = static_cast<Cst_Item*>(GlobalAlloc(GPTR, (fixed + options + 1) * sizeof(Cst_Item)));
  if (!items) return nullptr;
  for (size_t i = 0; i < fixed; ++i) {
    lstrcpynA(items[i].Feature, table[i].Feature, sizeof items[i].Feature);
    items[i].ControlId = table[i].ControlId;
  }
  for (size_t i = 0; i < options; ++i) {
    Cst_Item& item = items[fixed + i];
    lstrcpynA(item.Feature, deviceOptions[i].Keyword, sizeof item.Feature);
    item.ControlId = -1;
    // Points into the caller's option array, which must outlive the items.
    item.DeviceOption = &deviceOptions[i];
  }
  return items;
}

void Cst_FreeGlobal(Cst_Item* items) {
  if (items) GlobalFree(items);
}

void Cst_RenameBindingEdgeItem(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!config) return;
  const char* name = "BindingEdge_MFP";
  if (!config->FigureTypeMFP)
    name = oemdev && oemdev->nOrientation == 2 ? "BindingEdge_PRN_Landscape"
                                               : "BindingEdge_PRN_Portrait";
  lstrcpynA(g_bindingEdgeFeature, name, sizeof g_bindingEdgeFeature);
}

LPCSTR Cst_GetBindingEdgeFeature(void) {
  return g_bindingEdgeFeature;
}

int Cst_BuildRuleIndex(const Cst_RuleRecord* rules, DWORD ruleCount, const Cst_Item* items,
                       const Cfg_DeviceConfig* config) {
  (void)config;
  // The old index goes first, so a failed build leaves none.
  Cst_FreeRuleIndex();
  if (!rules || !items || ruleCount == 0) return 0;
  auto* index =
      static_cast<Cst_RuleIndexEntry*>(GlobalAlloc(GPTR, ruleCount * sizeof(Cst_RuleIndexEntry)));
  if (!index) return 0;
  for (DWORD i = 0; i < ruleCount; ++i) {
    const Cst_RuleNameBlock* conditions = Cst_RuleConditions(&rules[i]);
    index[i].FirstConditionItem = conditions ? FindItem(items, conditions->Feature) : -1;
    index[i].FirstItem = FindItem(items, rules[i].First.Feature);
    index[i].SecondItem = FindItem(items, rules[i].Second.Feature);
    index[i].Kind = rules[i].Kind;
  }
  g_ruleIndex = index;
  g_ruleIndexCount = ruleCount;
  return 1;
}

void Cst_FreeRuleIndex(void) {
  if (g_ruleIndex) GlobalFree(g_ruleIndex);
  g_ruleIndex = nullptr;
  g_ruleIndexCount = 0;
}

const Cst_RuleIndexEntry* Cst_GetRuleIndex(DWORD* count) {
  if (count) *count = g_ruleIndexCount;
  return g_ruleIndex;
}
