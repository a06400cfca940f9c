// Stand-in for the rule index of the rule file's meaning: only the item of
// each rule's first condition and name blocks, found by keyword.
#include "uiproc/constraints/constraint_setup.h"

#include "platform/win_base.h"

namespace {

// Owned by this file and null, with a count of 0, until a build succeeds; the next build or free
// invalidates pointers handed out earlier.
Cst_RuleIndexEntry* g_ruleIndex;
DWORD g_ruleIndexCount;

// Gives the position of the first match, or -1 for an empty name or no match; the list must have
// its end item, as no length is passed.
int32_t FindItem(const Cst_Item* items, const WCHAR* feature) {
  if (!feature[0]) return -1;
  for (int32_t i = 0; !Cst_ItemIsEnd(&items[i]); ++i)
    if (Cst_ItemFeatureIs(&items[i], feature)) return i;
  return -1;
}

}  // namespace

int Cst_BuildRuleIndex(const Cst_RuleRecord* rules, DWORD ruleCount, const Cst_Item* items,
                       const Cfg_DeviceConfig* config) {
  (void)config;
  // Dropped before the arguments are checked, so a failed build leaves no index instead of a stale
  // one.
  Cst_FreeRuleIndex();
  if (!rules || !items || ruleCount == 0) return 0;
  // GPTR zeroes the memory, so UserPaper, which the loop does not set, reads 0.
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
