/*
 * Builds and serves the index over the loaded rule records. Cst_BuildRuleIndex checks each rule's
 * tables and postfix expression, resolves the names to item numbers through a sorted lookup, and
 * lets BuildGroups find the run of rows of each kind. The result lives in the single g_index,
 * which the query functions read by row number. A bad rule does not stop the build: its entry
 * keeps a fault code, and readers must ask Cst_RuleIsUsable. The item table and the known item
 * numbers must be ready before the build.
 */
#include "uiproc/constraints/rule_index.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "uiproc/constraints/rule_operands.h"

namespace {

// Rules points at the caller's records, which are not copied and must outlive the index. Entries
// and their ConditionItems belong to the index and are freed by Cst_FreeRuleIndex.
struct RuleIndexState {
  const Cst_RuleRecord* Rules = nullptr;
  Cst_RuleIndexEntry* Entries = nullptr;
  DWORD Count = 0;
  // The extra last entry marks the end for code that walks the array from Cst_GetRuleGroups.
  Cst_RuleGroup Groups[CST_RULE_GROUPS + 1] = {{CST_KIND_DEPENDENT, 0, 0},
                                               {CST_KIND_FORBIDDEN, 0, 0},
                                               {CST_KIND_HINT, 0, 0},
                                               {CST_KIND_PAGE_DEPENDENT, 0, 0},
                                               {CST_KIND_GROUP_END, 0, 0}};
};
RuleIndexState g_index;

// Kinds and the end entry stay, so the array can be walked even with no index built.
void ResetGroups() {
  for (int g = 0; g < CST_RULE_GROUPS; ++g) g_index.Groups[g].First = g_index.Groups[g].Count = 0;
}

int GroupOfKind(int32_t kind) {
  for (int g = 0; g < CST_RULE_GROUPS; ++g)
    if (g_index.Groups[g].Kind == kind) return g;
  return -1;
}

// Stops at the first difference or the shared terminator, so a short literal is not read past its
// end. A keyword that fills the whole field needs no terminator.
bool KeywordIs(const WCHAR* keyword, const char16_t* text) {
  for (size_t i = 0; i < CST_KEYWORD_CHARS; ++i) {
    if (keyword[i] != text[i]) return false;
    if (!text[i]) return true;
  }
  return true;
}

// What follows the terminator is ignored.
bool SameKeyword(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < CST_KEYWORD_CHARS; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

bool IsBindingEdgeAlias(const WCHAR* feature) {
  return KeywordIs(feature, u"BindingEdge_PRN_Portrait") ||
         KeywordIs(feature, u"BindingEdge_PRN_Landscape") || KeywordIs(feature, u"BindingEdge_PS");
}

// Orders keywords as SameKeyword compares them: equal exactly when it
// finds them the same.
int KeywordOrder(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < CST_KEYWORD_CHARS; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (!a[i]) return 0;
  }
  return 0;
}

// The items ordered by their feature keyword, items of one feature in item
// order: a rule file names its features some thousand times, each among
// about as many items. Answers what Cst_FindRuleItem answers for the same
// items.
class ItemLookup {
 public:
  ItemLookup(const Cst_Item* items, const Cfg_DeviceConfig* config)
      : items_(items),
        bindingEdge_(Cst_KnownItemIndex(CST_KNOWN_BINDING_EDGE)),
        fourEdges_(config && config->BindingEdge) {
    // Every item up to the end mark gets an entry, so the size of order_ is also the number of
    // items and bounds bindingEdge_ in Find.
    for (int32_t i = 0; !Cst_ItemIsEnd(&items[i]); ++i) order_.push_back(i);
    std::sort(order_.begin(), order_.end(), [items](int32_t a, int32_t b) {
      const int order = KeywordOrder(items[a].Feature, items[b].Feature);
      // Equal features stay in table order, so Find meets the lowest item number first, as a scan
      // of the table would.
      return order != 0 ? order < 0 : a < b;
    });
  }

  // An item fits when the rule or the item names no option, or both name the same one. A binding
  // edge alias yields the known binding edge item if that stands before the ordinary match: known
  // 12 and found 20 give 12, known 12 and found 7 give 7.
  int32_t Find(const WCHAR* feature, const WCHAR* option) const {
    int32_t found = -1;
    auto at = std::lower_bound(order_.begin(), order_.end(), feature,
                               [this](int32_t item, const WCHAR* key) {
                                 return KeywordOrder(items_[item].Feature, key) < 0;
                               });
    for (; at != order_.end() && KeywordOrder(items_[*at].Feature, feature) == 0; ++at) {
      const Cst_Item& item = items_[*at];
      if (!option || !option[0] || !item.Option[0] || SameKeyword(item.Option, option)) {
        found = *at;
        break;
      }
    }
    // The Numbering items took their model's controls when they were built.
    if (fourEdges_ && bindingEdge_ >= 0 && bindingEdge_ < static_cast<int32_t>(order_.size()) &&
        (found < 0 || bindingEdge_ < found) && IsBindingEdgeAlias(feature))
      return bindingEdge_;
    return found;
  }

 private:
  const Cst_Item* items_;
  int32_t bindingEdge_;
  bool fourEdges_;
  std::vector<int32_t> order_;
};

// Resolves the rule's items; kind-1025 rules mark every item they name as
// a per-page item.
void ResolveItems(const Cst_RuleRecord& rule, Cst_RuleIndexEntry& entry, const Cst_Item* items,
                  const ItemLookup& lookup) {
  const Cst_RuleNameBlock* conditions = Cst_RuleConditions(&rule);
  for (int32_t j = 0; j < entry.ConditionCount; ++j) {
    const Cst_RuleNameBlock* c = conditions ? &conditions[j] : nullptr;
    // An absent or empty condition name resolves to -1, which Cst_EvalCondition answers with
    // CST_OPTION_UNKNOWN.
    entry.ConditionItems[j] = c && c->Feature[0] ? lookup.Find(c->Feature, c->Option) : -1;
  }
  entry.TargetItem = lookup.Find(rule.First.Feature, rule.First.Option);
  entry.SecondItem = lookup.Find(rule.Second.Feature, rule.First.Option);
  entry.UserPaper = Cst_ComputeUserPaperFlag(&rule);
  if (rule.Kind != CST_KIND_PAGE_DEPENDENT) return;
  // The caller's item table is written through its const pointer, so it must be writable. PerPage
  // is set here and not cleared.
  auto* writable = const_cast<Cst_Item*>(items);
  for (int32_t j = 0; j < entry.ConditionCount; ++j)
    if (entry.ConditionItems[j] >= 0) writable[entry.ConditionItems[j]].PerPage = 1;
  if (entry.TargetItem >= 0) writable[entry.TargetItem].PerPage = 1;
  if (entry.SecondItem >= 0) writable[entry.SecondItem].PerPage = 1;
}

// A rule's share of each side table must have been had from the file.
bool HasSlices(const Cst_RuleRecord& rule) {
  // A count of 0 needs no table; a positive count without one makes the rule unreadable.
  if (rule.ConditionCount > 0 && !Cst_RuleConditions(&rule)) return false;
  if (rule.ValueCount > 0 && !Cst_RuleValues(&rule)) return false;
  if (rule.PairCount > 0 && !Cst_RulePairs(&rule)) return false;
  return true;
}

// Groups the rows by kind. The rows of a kind stand together: a row whose
// kind already had its run, and a row of an unknown kind, is refused, and
// the grouping goes on with the next row.
void BuildGroups(const Cst_RuleRecord* rules, DWORD count) {
  ResetGroups();
  bool seen[CST_RULE_GROUPS] = {};
  int open = -1;
  for (DWORD row = 0; row < count; ++row) {
    Cst_RuleIndexEntry& entry = g_index.Entries[row];
    const int group = GroupOfKind(rules[row].Kind);
    if (group < 0) {
      // An earlier fault is kept; the kind and run faults replace just CST_RULE_USABLE.
      if (entry.Fault == CST_RULE_USABLE) entry.Fault = CST_RULE_UNKNOWN_KIND;
      continue;
    }
    if (group != open) {
      // A refused row leaves open alone, so the current run can continue after it.
      if (seen[group]) {
        if (entry.Fault == CST_RULE_USABLE) entry.Fault = CST_RULE_OUT_OF_RUN;
        continue;
      }
      seen[group] = true;
      open = group;
      g_index.Groups[group].First = static_cast<int32_t>(row);
    }
    // The count is a span and takes in refused rows between its ends. With kinds A A B A B, row 3
    // is refused and B gets First 2 and Count 4 - 2 + 1 = 3, so readers must test each row.
    g_index.Groups[group].Count = static_cast<int32_t>(row) - g_index.Groups[group].First + 1;
  }
}

}  // namespace

// Follows the stack depth without evaluating anything, so that a rule that passes can be run
// without underflow or overflow. For the tokens 0, 1, AND, END the depth goes 1, 2, 1 and the end
// is accepted; 0, AND is an underflow.
int32_t Cst_CheckRuleExpression(const Cst_RuleRecord* rule) {
  if (!rule) return CST_RULE_NO_END;
  const int32_t* tokens = Cst_RuleValues(rule);
  if (!tokens) return rule->ValueCount > 0 ? CST_RULE_NO_SLICE : CST_RULE_NO_END;
  int depth = 0;
  bool ended = false;
  for (int32_t t = 0; t < rule->ValueCount; ++t) {
    const int32_t token = tokens[t];
    if (token == CST_TOKEN_END) {
      if (ended) return CST_RULE_TWO_ENDS;
      // The end needs at least one value on the stack to serve as the result.
      if (depth < 1) return CST_RULE_STACK_UNDERFLOW;
      ended = true;
      continue;
    }
    if (ended) continue;  // never read by the evaluation
    if (token == CST_TOKEN_AND || token == CST_TOKEN_OR) {
      // An operator takes two values and leaves one, hence the net step of one down.
      if (depth < 2) return CST_RULE_STACK_UNDERFLOW;
      --depth;
      continue;
    }
    // Any other token is a condition number, which must lie in 0 to ConditionCount - 1 because it
    // indexes the truths.
    if (token < 0 || token >= rule->ConditionCount) return CST_RULE_BAD_TOKEN;
    if (depth == CST_POSTFIX_STACK) return CST_RULE_STACK_OVERFLOW;
    ++depth;
  }
  return ended ? CST_RULE_USABLE : CST_RULE_NO_END;
}

// Scans the table directly and needs no index. ItemLookup::Find must keep giving the same answers,
// so a change to the matching here belongs there too.
int32_t Cst_FindRuleItem(const Cst_Item* items, const Cfg_DeviceConfig* config, LPCWSTR feature,
                         LPCWSTR option) {
  if (!items || !feature) return -1;
  // The Numbering items took their model's controls when they were built.
  const int32_t bindingEdge = Cst_KnownItemIndex(CST_KNOWN_BINDING_EDGE);
  const bool fourEdges = config && config->BindingEdge;
  for (int32_t i = 0; !Cst_ItemIsEnd(&items[i]); ++i) {
    const Cst_Item& item = items[i];
    // Tested at the item's own place in the scan, so an earlier ordinary match still wins.
    if (fourEdges && i == bindingEdge && IsBindingEdgeAlias(feature)) return i;
    if (!SameKeyword(item.Feature, feature)) continue;
    if (!option || !option[0] || !item.Option[0] || SameKeyword(item.Option, option)) return i;
  }
  return -1;
}

// The flag lets Cst_EvalCondition try a rule first without custom papers. It is set by a user
// paper option or a user paper dimension among the conditions, or by a user paper target.
int32_t Cst_ComputeUserPaperFlag(const Cst_RuleRecord* rule) {
  if (!rule) return 0;
  const Cst_RuleNameBlock* conditions = Cst_RuleConditions(rule);
  for (int j = 0; conditions && j < rule->ConditionCount; ++j) {
    const Cst_RuleNameBlock& c = conditions[j];
    if ((KeywordIs(c.Feature, u"PaperSize") && KeywordIs(c.Option, u"UserPaper")) ||
        (KeywordIs(c.Feature, u"OutPaperSize") && KeywordIs(c.Option, u"OutUserPaper")))
      return 1;
    if (KeywordIs(c.Feature, u"UserPaper_Width") || KeywordIs(c.Feature, u"UserPaper_Length") ||
        KeywordIs(c.Feature, u"OutUserPaper_Width") || KeywordIs(c.Feature, u"OutUserPaper_Length"))
      return 1;
  }
  // A forbidden rule carries the option to test in Second, while the feature is still taken from
  // First.
  const WCHAR* target = rule->Kind == CST_KIND_FORBIDDEN ? rule->Second.Option : rule->First.Option;
  if (KeywordIs(rule->First.Feature, u"PaperSize") && KeywordIs(target, u"UserPaper")) return 1;
  if (KeywordIs(rule->First.Feature, u"OutPaperSize") && KeywordIs(target, u"OutUserPaper"))
    return 1;
  return 0;
}

int Cst_BuildRuleIndex(const Cst_RuleRecord* rules, DWORD ruleCount, const Cst_Item* items,
                       const Cfg_DeviceConfig* config) {
  // The old index goes first, so after a return of 0 there is none at all.
  Cst_FreeRuleIndex();
  if (!rules || !items || ruleCount == 0) return 0;
  // GPTR zeroes the memory; the null ConditionItems of rows not yet reached let Cst_FreeRuleIndex
  // clean up a half-built index.
  auto* entries =
      static_cast<Cst_RuleIndexEntry*>(GlobalAlloc(GPTR, ruleCount * sizeof(Cst_RuleIndexEntry)));
  if (!entries) return 0;
  // Set before the loop so that a failed allocation inside it can release everything through
  // Cst_FreeRuleIndex.
  g_index.Entries = entries;
  g_index.Count = ruleCount;
  const ItemLookup lookup(items, config);
  for (DWORD i = 0; i < ruleCount; ++i) {
    Cst_RuleIndexEntry& entry = entries[i];
    entry.ConditionCount = rules[i].ConditionCount;
    entry.TargetItem = entry.SecondItem = -1;
    if (entry.ConditionCount > 0) {
      entry.ConditionItems =
          static_cast<int32_t*>(GlobalAlloc(GPTR, entry.ConditionCount * sizeof(int32_t)));
      if (!entry.ConditionItems) {
        Cst_FreeRuleIndex();
        return 0;
      }
    }
    // The tables are checked before the expression. Items are resolved for faulty rules as well,
    // so their condition items can still be asked for.
    entry.Fault = HasSlices(rules[i]) ? Cst_CheckRuleExpression(&rules[i]) : CST_RULE_NO_SLICE;
    ResolveItems(rules[i], entry, items, lookup);
  }
  g_index.Rules = rules;
  // Runs after the loop because it must know the faults already found.
  BuildGroups(rules, ruleCount);
  return 1;
}

void Cst_FreeRuleIndex(void) {
  if (g_index.Entries) {
    // The lists hang on the entries and must be freed before them.
    for (DWORD i = 0; i < g_index.Count; ++i)
      if (g_index.Entries[i].ConditionItems) GlobalFree(g_index.Entries[i].ConditionItems);
    GlobalFree(g_index.Entries);
  }
  g_index.Entries = nullptr;
  g_index.Rules = nullptr;
  g_index.Count = 0;
  ResetGroups();
}

// The pointer holds until the next build or free; count may be null.
const Cst_RuleIndexEntry* Cst_GetRuleIndex(DWORD* count) {
  if (count) *count = g_index.Count;
  return g_index.Entries;
}

const Cst_RuleGroup* Cst_GetRuleGroups(void) {
  return g_index.Groups;
}

Cst_RuleGroup Cst_FindRuleGroup(int32_t kind) {
  const int g = GroupOfKind(kind);
  // An unknown kind gives an empty group, so a caller can loop over it without a special case.
  return g < 0 ? Cst_RuleGroup{kind, 0, 0} : g_index.Groups[g];
}

const Cst_RuleRecord* Cst_GetRule(int row) {
  // The other row queries rely on this check before they touch Entries.
  if (!g_index.Entries || row < 0 || static_cast<DWORD>(row) >= g_index.Count) return nullptr;
  return &g_index.Rules[row];
}

bool Cst_RuleIsUsable(int row) {
  return Cst_GetRule(row) && g_index.Entries[row].Fault == CST_RULE_USABLE;
}

// A row outside the index reports CST_RULE_NO_SLICE, the same code as a rule without its tables.
int32_t Cst_RuleFaultOf(int row) {
  return Cst_GetRule(row) ? g_index.Entries[row].Fault : CST_RULE_NO_SLICE;
}

int32_t Cst_ConditionItem(int row, int j) {
  if (!Cst_GetRule(row)) return -1;
  const Cst_RuleIndexEntry& entry = g_index.Entries[row];
  if (j < 0 || j >= entry.ConditionCount || !entry.ConditionItems) return -1;
  return entry.ConditionItems[j];
}

int32_t Cst_RuleTargetItem(const Cst_Item* items, int deviceSheetFilter, int row) {
  // A refused row has no target here, even if its name was resolved.
  if (!Cst_RuleIsUsable(row)) return -1;
  const int32_t target = g_index.Entries[row].TargetItem;
  // Without an item table the sheet filter cannot be applied, and the target is returned
  // unfiltered.
  if (target < 0 || !items) return target < 0 ? -1 : target;
  if (deviceSheetFilter && !items[target].DeviceSheet) return -1;
  return target;
}

// Answers for refused rows too, since the flag does not depend on the fault.
int32_t Cst_RuleUsesUserPaper(int row) {
  return Cst_GetRule(row) ? g_index.Entries[row].UserPaper : 0;
}
