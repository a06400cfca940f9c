/*
 * Carries out the rules' lock and stop-icon actions on a dialog. Cst_UpdateLocksAndStopIcons
 * resets the icons, evaluates the dependent and page-dependent rules, and leaves the outcome in
 * the items' Locked and the icon rows' Shown. Cst_FillStopIconTexts evaluates the rules again and
 * gathers reasons for rows whose Shown is set, so the update has to come first; forbid rules
 * instead give hints for disabled list entries. Both judge a rule through Cst_EvalLockRule, which
 * keeps icon and text in step. Cst_RefreshStopIcons fills the texts before it places the icons and
 * sets their tooltips.
 */
#include "uiproc/constraints/locks_and_icons.h"

#include <cstring>

#include "common/device_options.h"
#include "common/per_page_list.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"

namespace {

// Cst_EvalLockRule looks for this control to tell the popup, where one row is being edited, from
// dialogs where the whole list counts.
constexpr int kPerPageView = 1539;
// Counts the terminator, so heading and reason together are cut at 580 characters.
constexpr int kMessageLineChars = 581;

// A block of count zero-filled values of T for the length of a step.
template <typename T>
class WorkArray {
 public:
  // A count of 0 still allocates one element, so a null get() means a failed allocation. No
  // constructor of T runs, so T must be a plain type that can start as zero bytes.
  explicit WorkArray(size_t count)
      : data_(static_cast<T*>(GlobalAlloc(GPTR, (count ? count : 1) * sizeof(T)))) {}
  ~WorkArray() {
    if (data_) GlobalFree(data_);
  }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  T* get() const { return data_; }
  T& operator[](size_t i) const { return data_[i]; }

 private:
  T* data_;
};

bool ConditionNamesColumn(int row, int count) {
  const Cst_Item* items = Cst_GetItems();
  for (int j = 0; items && j < count; ++j) {
    const int32_t item = Cst_ConditionItem(row, j);
    if (item >= 0 && items[item].Kind == CST_KIND_PER_PAGE_COLUMN) return true;
  }
  return false;
}

// The sheet's per-page list that the settings choose: the list at the
// position of the PerPageList entry whose value is the chosen list.
const Pop_PerPageList* ChosenPerPageList(HWND dialog) {
  // A running pass already holds context, settings and state; outside a pass they are looked up
  // from the dialog.
  const Cst_PassContext* pass = Cst_CurrentPass();
  const void* context = pass ? pass->PageContext : Ui_GetPageContext(dialog);
  const OEMDEV* settings = pass ? pass->Settings : Ui_GetPrivateDevMode(context);
  const Ui_PageState* state = pass ? pass->PageState : Ui_GetPageState(context);
  const BYTE* entries = Cst_FindBuiltinOptionList("PerPageSetting_op");
  if (!settings || !state || !entries) return nullptr;
  size_t position = 0;
  // An empty keyword ends the entries. If the third entry has the chosen value, position is 2 and
  // the answer is pPerPageLists[2].
  for (const BYTE* e = entries; e && Cst_ReadEntryHead(e).Keyword[0];
       e = Cst_NextEntry(e), ++position) {
    if (Cst_ReadEntryHead(e).ValueId != settings->CoverMFP.nPerPageList) continue;
    return position < UI_PER_PAGE_LISTS ? state->pPerPageLists[position] : nullptr;
  }
  return nullptr;
}

// Whether the rule's first feature names the device option the caller
// gave (the pass then concerns that option alone).
bool NamesDeviceOption(const Cst_RuleRecord& rule, int32_t optionIndex) {
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  for (const Cfg_DeviceOptionRow* r = options; r && r->Keyword[0]; ++r) {
    if (r->Index != optionIndex) continue;
    for (size_t i = 0; i < CST_KEYWORD_CHARS; ++i) {
      const WCHAR a = rule.First.Feature[i];
      // The narrow keyword counts as zero beyond its array, so the longer wide name can be
      // compared without reading past it.
      const WCHAR b = i < sizeof r->Keyword ? static_cast<unsigned char>(r->Keyword[i]) : 0;
      if (a != b) return false;
      if (!a) return true;
    }
    return true;
  }
  return false;
}

bool HasAction(const Cst_RuleRecord& rule, int32_t code) {
  const Cst_RulePair* pairs = Cst_RulePairs(&rule);
  for (int p = 0; pairs && p < rule.PairCount; ++p)
    if (pairs[p].Code == code) return true;
  return false;
}

// The target item of a row for these steps: it must stand on the dialog.
int32_t TargetOnDialog(HWND dialog, int deviceSheet, int row) {
  const Cst_Item* items = Cst_GetItems();
  const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
  // With -1 the callers skip the rule before they record or evaluate anything for it.
  if (target < 0 || !UiKit_HasControl(dialog, items[target].ControlId)) return -1;
  return target;
}

// The rule-file reasons of one stop-icon row: the first one headed by the
// pool's slot 1, each slot once while the row remembers its slots.
struct IconSlots {
  int32_t Slots[CST_STOP_ICON_SLOTS];
  int32_t Count;
};

void AppendReason(UiKit_StopIconRow& row, IconSlots* seen, const WCHAR* pool, int slot) {
  if (seen) {
    for (int32_t i = 0; i < seen->Count; ++i)
      if (seen->Slots[i] == slot) return;
  }
  WCHAR line[kMessageLineChars] = {};
  int used = 0;
  auto copy = [&](int from) {
    const WCHAR* text = Ui_PoolSlot(pool, from);
    const int length = Ui_GetPoolTextLength(pool, from);
    for (int i = 0; i < length && used < kMessageLineChars - 1; ++i) line[used++] = text[i];
  };
  // The flag is kept in the row, not in seen, so the heading stays single even when a new
  // IconSlots starts empty.
  if (!(row.Flags & CST_HEADING_SLOT_1)) {
    copy(1);
    line[used] = 0;
    UiKit_ExpandLineBreaks(line);
    row.Flags |= CST_HEADING_SLOT_1;
  }
  copy(slot);
  line[used] = 0;
  UiKit_AppendLine(row.Text, UI_STOP_ICON_TEXT_CHARS, line);
  if (seen && seen->Count < CST_STOP_ICON_SLOTS) seen->Slots[seen->Count++] = slot;
}

// A forbid rule's reason beside the disabled entries its first block names.
void AddItemHints(const Cst_Item& target, const Cst_RuleRecord& rule, const WCHAR* slotText) {
  for (const BYTE* e = target.Options; e; e = Cst_NextEntry(e)) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    if (!head.Keyword[0]) break;
    if (!head.Disabled) continue;
    bool same = true;
    for (size_t i = 0; i < CST_KEYWORD_BYTES && same; ++i) {
      const WCHAR a = static_cast<unsigned char>(head.Keyword[i]);
      same = a == rule.First.Option[i];
      // If the option goes on where the keyword ends, same is already false here, so "A4" does not
      // match "A4R".
      if (!a) break;
    }
    if (!same) continue;
    // The first reason creates the hint; reasons of further rules for the same entry become added
    // lines.
    WCHAR* hint = UiKit_FindItemHint(target.ControlId, head.ValueId);
    if (!hint) hint = UiKit_AddItemHint(target.ControlId, head.ValueId, UI_STOP_ICON_TEXT_CHARS);
    if (hint) UiKit_AppendLine(hint, UI_STOP_ICON_TEXT_CHARS, slotText);
  }
}

}  // namespace

int32_t Cst_EvalLockRule(HWND dialog, int32_t changedControl, int row, int32_t* truth) {
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  Cst_Item* items = Cst_GetItems();
  if (!rule || !items) return CST_OPTION_UNKNOWN;
  int count = rule->ConditionCount;
  const bool dependent = rule->Kind == CST_KIND_DEPENDENT || rule->Kind == CST_KIND_PAGE_DEPENDENT;
  // Such a rule is judged without its last condition: with ConditionCount 3, conditions 0 and 1
  // count. The column test below uses the shortened count too.
  if (dependent && rule->First.Option[0] && count > 0) --count;
  if (rule->Kind != CST_KIND_PAGE_DEPENDENT || !ConditionNamesColumn(row, count))
    return Cst_EvalCondition(dialog, changedControl, row, count, 0, nullptr, truth);

  if (GetDlgItem(dialog, kPerPageView)) {
    Pop_PerPagePopupState* popup = Cst_PerPageInputs();
    Cst_BindPerPageItems(dialog, changedControl, items, reinterpret_cast<BYTE*>(&popup->RowCopy));
    return Cst_EvalCondition(dialog, changedControl, row, count, 0, nullptr, truth);
  }
  // With no list or no rows the loop does not run, and the rule counts as evaluated but not
  // holding.
  const Pop_PerPageList* list = ChosenPerPageList(dialog);
  int32_t result = CST_EVAL_DONE;
  int32_t held = 0;
  for (uint32_t r = 0; list && list->pRows && r < list->Head.nRowCount && r < POP_PER_PAGE_ROWS_MAX;
       ++r) {
    Cst_BindPerPageItems(dialog, changedControl, items, reinterpret_cast<BYTE*>(&list->pRows[r]));
    int32_t rowTruth = 0;
    const int32_t answer =
        Cst_EvalCondition(dialog, changedControl, row, count, 0, nullptr, &rowTruth);
    // A true row does not end the loop, because a later row that cannot be evaluated overrides it:
    // true on row 0 and CST_OPTION_UNKNOWN on row 1 returns CST_OPTION_UNKNOWN and leaves *truth
    // as it was.
    if (answer != CST_EVAL_DONE)
      result = answer;
    else if (rowTruth)
      held = 1;
  }
  if (result == CST_EVAL_DONE && truth) *truth = held;
  return result;
}

// Works in two stages: rules set marks in arrays parallel to touched, and the marks are written to
// the items at the end. Writing per rule would let a rule that does not hold undo the lock of an
// earlier one on the same item.
void Cst_UpdateLocksAndStopIcons(HWND dialog, int32_t changedControl, int deviceSheet,
                                 UiKit_StopIconRow* table) {
  Cst_ResetStopIcons(dialog, table);
  Cst_Item* items = Cst_GetItems();
  if (!items) return;
  const Cst_RuleGroup groups[] = {Cst_FindRuleGroup(CST_KIND_DEPENDENT),
                                  Cst_FindRuleGroup(CST_KIND_PAGE_DEPENDENT)};
  // A rule row has one target, so rows bounds the number of distinct targets. The extra element is
  // needed by the fill loop, which runs up to and including index rows.
  const size_t rows = static_cast<size_t>(groups[0].Count) + static_cast<size_t>(groups[1].Count);
  WorkArray<int32_t> touched(rows + 1);
  WorkArray<int32_t> locks(rows + 1);
  WorkArray<int32_t> icons(rows + 1);
  if (!touched.get() || !locks.get() || !icons.get()) return;
  for (size_t i = 0; i <= rows; ++i) touched[i] = -1;
  size_t used = 0;

  const Cst_PassContext* pass = Cst_CurrentPass();
  const int32_t optionIndex = pass ? pass->DeviceOptionIndex : -1;
  for (const Cst_RuleGroup& group : groups) {
    for (int row = group.First; row < group.First + group.Count; ++row) {
      const Cst_RuleRecord* rule = Cst_GetRule(row);
      const Cst_RulePair* pairs = rule ? Cst_RulePairs(rule) : nullptr;
      if (!pairs) continue;
      bool evaluated = false;
      int32_t truth = 0;
      int32_t answer = CST_OPTION_UNKNOWN;
      for (int p = 0; p < rule->PairCount; ++p) {
        const int32_t code = pairs[p].Code;
        if (code != CST_ACTION_LOCK && code != CST_ACTION_STOP_ICON) continue;
        const int32_t target = TargetOnDialog(dialog, deviceSheet, row);
        if (target < 0) continue;
        size_t k = 0;
        while (k < used && touched[k] != target) ++k;
        if (k == used) {
          if (used == rows) continue;
          // Recorded before the rule is evaluated, so an item whose rules do not hold still
          // reaches the final loop with zeros and is unlocked.
          touched[used++] = target;
        }
        // A rule with both a lock and a stop-icon pair is evaluated once and both pairs use the
        // answer.
        if (!evaluated) {
          answer = Cst_EvalLockRule(dialog, changedControl, row, &truth);
          evaluated = true;
        }
        if (answer != CST_EVAL_DONE || !truth) continue;
        // A rule passed over here counts as not holding, since its target is already in touched.
        if (optionIndex != -1 && !NamesDeviceOption(*rule, optionIndex)) continue;
        (code == CST_ACTION_LOCK ? locks : icons)[k] = 1;
      }
    }
  }
  // Items outside touched keep their Locked value. If one of two lock rules on an item holds,
  // locks[k] is 1 and the item is locked.
  for (size_t k = 0; k < used; ++k) {
    Cst_Item& item = items[touched[k]];
    item.Locked = locks[k];
    for (UiKit_StopIconRow* icon = table; icon && icon->ControlId; ++icon)
      if (item.StopIconId && icon->ControlId == item.StopIconId) icon->Shown = icons[k];
  }
}

int Cst_FillStopIconTexts(HWND dialog, int32_t changedControl, int deviceSheet,
                          UiKit_StopIconRow* table) {
  Cst_Item* items = Cst_GetItems();
  // A null table gives 0 rows; forbid rules can still add their hints then.
  size_t iconRows = 0;
  while (table && table[iconRows].ControlId) ++iconRows;
  {
    // The inner block ends the life of pool and seen before the built-in rules run.
    Ui_LockedPool pool(Ui_GetTooltipPool());
    WorkArray<IconSlots> seen(iconRows);
    const bool ready = items && seen.get() && pool.get();
    // This order puts the reasons of dependent rules above those of page-dependent ones in a
    // tooltip.
    for (const int32_t kind : {CST_KIND_DEPENDENT, CST_KIND_FORBIDDEN, CST_KIND_PAGE_DEPENDENT}) {
      const Cst_RuleGroup group = Cst_FindRuleGroup(kind);
      for (int row = group.First; ready && row < group.First + group.Count; ++row) {
        const Cst_RuleRecord* rule = Cst_GetRule(row);
        const Cst_RulePair* pairs = rule ? Cst_RulePairs(rule) : nullptr;
        if (!pairs || !HasAction(*rule, CST_ACTION_STOP_ICON)) continue;
        const int32_t target = TargetOnDialog(dialog, deviceSheet, row);
        if (target < 0) continue;
        int32_t truth = 0;
        // Evaluated afresh, because the update step keeps marks per item and not which rules set
        // them.
        if (Cst_EvalLockRule(dialog, changedControl, row, &truth) != CST_EVAL_DONE || !truth)
          continue;
        const Cst_Item& item = items[target];
        for (int p = 0; p < rule->PairCount; ++p) {
          if (pairs[p].Code != CST_ACTION_STOP_ICON) continue;
          const int slot = pairs[p].Slot;
          if (kind == CST_KIND_FORBIDDEN) {
            AddItemHints(item, *rule, Ui_PoolSlot(pool.get(), slot));
            continue;
          }
          for (size_t i = 0; i < iconRows; ++i) {
            UiKit_StopIconRow& icon = table[i];
            // Shown is the result of Cst_UpdateLocksAndStopIcons; a row it left hidden gathers no
            // reason from the rules.
            if (!item.StopIconId || icon.ControlId != item.StopIconId || !icon.Shown) continue;
            AppendReason(icon, &seen[i], pool.get(), slot);
          }
        }
      }
    }
  }
  // Reached even when the pool, the items or the work memory are missing, so the built-in rules
  // still give the answer.
  return Cst_CheckFinishingAuthRules(dialog, table);
}

void Cst_RefreshStopIcons(HWND dialog, HWND tipWindow, int32_t changedControl, int deviceSheet,
                          UiKit_StopIconRow* table) {
  (void)tipWindow;  // each icon has its own tooltip window
  // The texts must be complete before the loop hands them to the tooltips. The answer of the
  // built-in rules is not used here.
  Cst_FillStopIconTexts(dialog, changedControl, deviceSheet, table);
  for (int row = 0; table && table[row].ControlId; ++row) {
    if (!UiKit_HasControl(dialog, table[row].ControlId)) continue;
    UiKit_PlaceStopIcon(dialog, table[row].ControlId, nullptr, table);
    UiKit_AddRowToolTip(dialog, table[row].ToolWindow, table[row].Text, table, row);
  }
}
