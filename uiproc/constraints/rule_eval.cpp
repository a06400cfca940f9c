/*
 * Judges rows of the rule index against the current settings and runs their actions.
 * Cst_EvalCondition is the core: CheckConcern may first rule the row out for this change, then the
 * conditions become truths through the items the index resolved, and a postfix or per-place
 * evaluation joins them. Cst_ApplyEnableRules evaluates a row for its gate action and hands back
 * the truth and first item that Cst_AddRuleHints takes. The index must be built first; settings,
 * page context and row-check state come from the current pass when there is one.
 */
#include "uiproc/constraints/rule_eval.h"

#include <cstring>

#include "uiproc/constraints/pass_context.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// Every byte 1: a condition a step does not evaluate counts as true.
constexpr int32_t kUnevaluated = 0x01010101;
constexpr int kMaxConditions = 256;  // the count is one byte

bool ItemIs(const Cst_Item& item, LPCSTR feature) {
  return Cst_ItemFeatureIsA(&item, feature);
}

bool IsMediaFeature(const Cst_Item& item) {
  return ItemIs(item, "MediaType") || ItemIs(item, "MediaWeight") ||
         ItemIs(item, "MediaPrePunched");
}

// Both ends of the range count. Cst_EvalCondition judges these options by paper class and does not
// look up a value for them.
bool IsUserSize(int32_t option) {
  return option >= CST_OPTION_USER_LARGE_PAPER && option <= CST_OPTION_USER_PAPER;
}

bool IsUserPaperDimension(const Cst_Item& item) {
  return ItemIs(item, "UserPaper_Width") || ItemIs(item, "UserPaper_Length") ||
         ItemIs(item, "OutUserPaper_Width") || ItemIs(item, "OutUserPaper_Length");
}

bool IsPerPageMediaColumn(const Cst_Item& item) {
  return ItemIs(item, "PerPageListMediaType") || ItemIs(item, "PerPageListMediaWeight") ||
         ItemIs(item, "PerPageListMediaPrePunched");
}

// Compares the whole fixed-size field, including what follows the terminator, so equal names match
// when they are padded alike.
bool SameFeature(const WCHAR* a, const WCHAR* b) {
  return std::memcmp(a, b, CST_KEYWORD_CHARS * sizeof(WCHAR)) == 0;
}

// Which trays' entry papers satisfy a media condition.
int MediaPlaces(HWND dialog, const Cst_Item& item, int32_t op, int32_t value) {
  if (ItemIs(item, "MediaType")) return Cst_EntryMediaTypePlaces(dialog, op, value, nullptr);
  if (ItemIs(item, "MediaWeight")) return Cst_EntryMediaWeightPlaces(dialog, op, value, nullptr);
  // The caller has already tested IsMediaFeature, so the pre-punched feature is what remains.
  return Cst_EntryPrePunchedPlaces(dialog, op, value, nullptr);
}

// Whether the changed control's item is a tray-media change, an entry
// paper change, and whether the row concerns that change. CST_EVAL_DONE
// when evaluation goes on.
int32_t CheckConcern(HWND dialog, int32_t changed, int row, int count, int mediaPass,
                     const Cst_Item* items, const Cst_RuleRecord& rule, Cst_PassContext* pass) {
  const int changedItem = Cst_FindChangedItem(dialog, changed);
  if (changedItem == CST_NO_ITEM) return CST_OPTION_UNKNOWN;
  const Cst_Item& item = items[changedItem];
  const Ui_PageState* state = pass ? pass->PageState : nullptr;
  // A tray change counts as a media change when the page state has its default paper popup flag
  // set; without a pass or page state it does not.
  const bool trayMedia =
      IsMediaFeature(item) || (ItemIs(item, "InTray") && state && state->bDefaultPaperPopup);
  const bool entryChange = ItemIs(item, "PPSListEntryPaperName");
  if (trayMedia) {
    const int32_t target = Cst_RuleTargetItem(items, 0, row);
    const OEMDEV* settings = pass ? pass->Settings : nullptr;
    // Missing settings count as the automatic tray, which skips the narrowing below.
    const bool autoTray =
        !settings || settings->nDefaultSource == Cst_AutoTrayId(Ui_GetDeviceConfig());
    // With a fixed tray, a media change is kept away from rules whose target is not a media
    // feature. A row check notes the case in RowOtherFeature and goes on; otherwise just the four
    // controls below get through. A rule without a known target is not narrowed.
    if (!autoTray && target >= 0 && !IsMediaFeature(items[target])) {
      if (pass && pass->RowCheckMode) {
        pass->RowOtherFeature = 1;
      } else {
        const int32_t c = changed & 0xFFFF;
        if (c != 3014 && c != 3017 && c != 3020 && c != 3023) return CST_EVAL_NOT_CONCERNED;
      }
    }
  }
  if (!mediaPass) return CST_EVAL_DONE;
  const Cst_RuleNameBlock* conditions = Cst_RuleConditions(&rule);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool entryPaper = config && config->EntryPaperName;
  // One fitting condition is enough, and with none the row is passed over. Besides the changed
  // feature itself, a media type change fits a weight or punching condition, and an entry paper
  // change fits a per-page media column, both when the configuration has entry paper names.
  for (int j = 0; conditions && j < count; ++j) {
    const WCHAR* feature = conditions[j].Feature;
    if (SameFeature(feature, item.Feature)) return CST_EVAL_DONE;
    if (!entryPaper) continue;
    if (trayMedia && ItemIs(item, "MediaType") && !SameFeature(rule.First.Feature, feature)) {
      const int32_t c = Cst_ConditionItem(row, j);
      if (c >= 0 && (ItemIs(items[c], "MediaWeight") || ItemIs(items[c], "MediaPrePunched")))
        return CST_EVAL_DONE;
    }
    if (entryChange) {
      const int32_t c = Cst_ConditionItem(row, j);
      if (c >= 0 && IsPerPageMediaColumn(items[c])) return CST_EVAL_DONE;
    }
  }
  return CST_EVAL_NOT_CONCERNED;
}

}  // namespace

bool Cst_IsMediaAwareChange(int32_t changedControl) {
  // The low word is the control id. For the ids listed, media conditions are compared with the
  // setting or the per-page row, without asking the trays.
  switch (changedControl & 0xFFFF) {
    case 1003:
    case 1086:
    case 1094:
    case 1610:
    case 3014:
    case 3020:
    case 3023:
      return false;
    default:
      return true;
  }
}

int32_t Cst_EvalCondition(HWND dialog, int32_t changedControl, int row, int count, int mediaPass,
                          int32_t* firstItem, int32_t* truth) {
  const Cst_Item* items = Cst_GetItems();
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  if (!items || !rule || !Cst_RuleIsUsable(row)) return CST_OPTION_UNKNOWN;
  // Keeps j inside the conditions and the local arrays. Conditions from count onward keep
  // kUnevaluated and so count as true.
  if (count > rule->ConditionCount) count = rule->ConditionCount;
  if (count < 0) count = 0;
  Cst_PassContext* pass = Cst_CurrentPass();
  const Cst_RuleNameBlock* conditions = Cst_RuleConditions(rule);
  const OEMDEV* settings = pass ? pass->Settings : Cst_GetPassSelectors().Settings;
  const void* context = pass ? pass->PageContext : nullptr;

  // A relaxed first attempt treats custom user papers as not matching. If the rule comes out false
  // that way, the second attempt counts them, so the written truth is false when both attempts
  // fail.
  bool relaxed = Cst_GetPassSelectors().DeviceOptionIndex == -1 && pass && pass->PagePaperLists &&
                 Cst_RuleUsesUserPaper(row);
  int32_t truths[kMaxConditions];
  int mask[kMaxConditions];
  int bits[kMaxConditions];
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The second attempt must not see truths or media bits left by the first.
    for (int j = 0; j < rule->ConditionCount; ++j) {
      truths[j] = kUnevaluated;
      mask[j] = bits[j] = 0;
    }
    if (mediaPass || (pass && pass->RowCheckMode)) {
      const int32_t concern =
          CheckConcern(dialog, changedControl, row, count, mediaPass, items, *rule, pass);
      if (concern != CST_EVAL_DONE) return concern;
    }
    const bool mediaAware = Cst_IsMediaAwareChange(changedControl);
    const Pop_PerPageRow* pageRow =
        (changedControl & 0xFFFF) == 1610 ? Cst_CurrentPerPageRow() : nullptr;
    int mediaConditions = 0;
    for (int j = 0; j < count; ++j) {
      const int32_t index = Cst_ConditionItem(row, j);
      if (index < 0 || !conditions) return CST_OPTION_UNKNOWN;
      // Written before the later conditions are checked, so the caller may get an item even when
      // the evaluation then fails.
      if (j == 0 && firstItem) *firstItem = index;
      const Cst_Item& item = items[index];
      const Cst_RuleNameBlock& condition = conditions[j];
      const int32_t option = Cst_OptionIndexByName(condition.Option, index);
      if (option == CST_OPTION_UNKNOWN) return CST_OPTION_UNKNOWN;
      if (IsUserSize(option)) {
        int custom = 0;
        truths[j] = Cst_IsUserPaperClass(context, item.Feature, option, settings, &custom);
        if (relaxed && custom) truths[j] = 0;
        continue;
      }
      const int32_t value = Cst_GetOptionValue(&item, option);
      if (value == CST_VALUE_NO_LIST) return CST_VALUE_NO_LIST;
      const int32_t current = Cst_ReadItemValue(item.Setting, &item);
      // A custom paper's dimensions are compared by Cst_CompareCustomPaperSize; for any other
      // paper id the item's own setting is used.
      if (IsUserPaperDimension(item) && settings) {
        const bool output =
            ItemIs(item, "OutUserPaper_Width") || ItemIs(item, "OutUserPaper_Length");
        const int32_t paper = output ? settings->nOutPaperSize : settings->nPaperSize;
        truths[j] = Cst_IsCustomPaperId(paper)
                        ? Cst_CompareCustomPaperSize(&item, value, condition.Operator)
                        : Cst_CompareSettingValue(j, rule, item.Setting, value, &item);
      } else if (mediaAware && IsMediaFeature(item)) {
        const int plain = Cst_CompareSettingValue(j, rule, item.Setting, value, &item);
        mask[j] = 1;
        // Bit 0x80 records the plain comparison beside the tray places: places 0x02 with a plain
        // match give 0x82, and either part alone makes the condition true.
        bits[j] = MediaPlaces(dialog, item, condition.Operator, value) | (plain ? 0x80 : 0);
        truths[j] = bits[j] != 0;
        ++mediaConditions;
      } else if (pageRow && IsPerPageMediaColumn(item)) {
        // Per-page columns are tested for equality whatever the condition's operator; an item
        // without a setting is false.
        truths[j] = item.Setting ? current == value : 0;
      } else {
        truths[j] = Cst_CompareSettingValue(j, rule, item.Setting, value, &item);
      }
    }
    // Two media conditions can both be true through different trays, such as bits 0x01 for the
    // type and 0x02 for the weight. Single truths hide that, so the masks and bits go to the
    // per-place evaluation.
    const int32_t result = mediaConditions >= 2
                               ? Cst_EvalPerPlace(rule, reinterpret_cast<int*>(truths), mask, bits,
                                                  rule->ConditionCount)
                               : Cst_EvalPostfix(rule, reinterpret_cast<const int*>(truths));
    if (result || !relaxed) {
      if (truth) *truth = result;
      return CST_EVAL_DONE;
    }
    relaxed = false;  // false only because of the page's custom papers: once more, counted
  }
  return CST_EVAL_DONE;
}

int32_t Cst_EvalRule(HWND dialog, int32_t changedControl, int row, int mediaPass,
                     int32_t* firstItem, int32_t* truth) {
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  // A missing rule passes count 0 and comes back as CST_OPTION_UNKNOWN, with truth untouched.
  return Cst_EvalCondition(dialog, changedControl, row, rule ? rule->ConditionCount : 0, mediaPass,
                           firstItem, truth);
}

int Cst_ApplyEnableRules(HWND dialog, HWND tipWindow, int32_t changedControl, int row,
                         UiKit_StopIconRow* table, int32_t item, int32_t option, int* gatePassed,
                         int32_t* truth, int32_t* firstItem, int interactive) {
  (void)tipWindow;
  (void)table;
  (void)interactive;
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  const Cst_RulePair* pairs = rule ? Cst_RulePairs(rule) : nullptr;
  Cst_Item* items = Cst_GetItems();
  // A refused row or one without actions reports success but leaves gatePassed, truth and
  // firstItem as they were.
  if (!pairs || !items || !Cst_RuleIsUsable(row)) return 1;
  // Order matters: locks standing before a failing gate have already taken effect, those after it
  // are not run.
  for (int p = 0; p < rule->PairCount; ++p) {
    if (pairs[p].Code == CST_ACTION_LOCK) {
      if (item >= 0) Cst_EnableItemControls(dialog, &items[item], option, changedControl & 0xFFFF);
    } else if (pairs[p].Code == CST_ACTION_GATE) {
      // The gate asks whether the row could be evaluated, not whether it is true. A false row
      // still passes, with its truth handed back.
      if (Cst_EvalRule(dialog, changedControl, row, 0, firstItem, truth) != CST_EVAL_DONE) return 0;
      // Not cleared anywhere here, so the caller must start it at 0.
      if (gatePassed) *gatePassed = 1;
    }
  }
  return 1;
}

void Cst_AddRuleHints(HWND dialog, int row, int32_t firstItem, int32_t truth, int gatePassed) {
  (void)dialog;
  // A false row is passed on too, with held 0.
  if (gatePassed) Cst_AddHintSlots(row, firstItem, truth != 0);
}

int Cst_ApplyListViewPending(HWND dialog, int32_t changedControl, Cst_Item* item,
                             int32_t* conflictFlag) {
  if (!conflictFlag || *conflictFlag == 0 || !item) return 1;
  Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  Pop_PerPageRow* current = Cst_CurrentPerPageRow();
  // The value is written just for a change in the per-page list, with that list on the dialog and
  // a current row.
  if (item->Pending != -1 && GetDlgItem(dialog, 1539) && (changedControl & 0xFFFF) == 1610 &&
      current) {
    Cst_Item* items = Cst_GetItems();
    // Binding must come before item->Setting is read, so that the write lands in RowCopy. The
    // whole copy then replaces the current row, so its other columns must already be right.
    Cst_BindPerPageItems(dialog, changedControl, items, reinterpret_cast<BYTE*>(&popup->RowCopy));
    Cst_WriteItemValue(item, item->Setting, item->Pending);
    std::memcpy(current, &popup->RowCopy, sizeof *current);
  }
  // The pending value is dropped even when nothing was written.
  item->Pending = -1;
  *conflictFlag = 0;
  return 1;
}
