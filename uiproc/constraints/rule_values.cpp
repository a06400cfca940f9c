#include "uiproc/constraints/rule_values.h"

#include <cstring>

#include "common/device_options.h"
#include "common/kpd_reader.h"
#include "common/per_page_list.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr size_t kPaperProfileRecordBytes = 151;

bool IsMediaFeature(const Cst_Item& item) {
  return Cst_ItemFeatureIsA(&item, "MediaType") || Cst_ItemFeatureIsA(&item, "MediaWeight") ||
         Cst_ItemFeatureIsA(&item, "MediaPrePunched");
}

bool IsUserSize(int32_t option) {
  return option >= CST_OPTION_USER_LARGE_PAPER && option <= CST_OPTION_USER_PAPER;
}

// The value the popup shows for a media item, null for other items.
const int32_t* PopupMediaValue(const Cst_Item& item, const Pop_TrayMediaValues* values) {
  if (!values) return nullptr;
  if (Cst_ItemFeatureIsA(&item, "MediaType")) return &values->MediaType;
  if (Cst_ItemFeatureIsA(&item, "MediaWeight")) return &values->MediaWeight;
  if (Cst_ItemFeatureIsA(&item, "MediaPrePunched")) return &values->PrePunched;
  return nullptr;
}

// Evaluates a row with the media items (all of them, or only the one
// whose control changed) showing the popup's tray values instead of their
// settings; the bindings are restored afterwards.
int32_t EvalWithPopupMedia(HWND dialog, int32_t changed, int row, int mediaPass,
                           const Cst_Item* only, int32_t* truth) {
  Cst_Item* items = Cst_GetItems();
  const Pop_TrayMediaValues* popup = Cst_DefaultPaperTrayMedia();
  struct Saved {
    Cst_Item* item;
    void* setting;
    int32_t code;
    int32_t value;
  } saved[3] = {};
  int count = 0;
  for (int i = 0; items && !Cst_ItemIsEnd(&items[i]) && count < 3; ++i) {
    if (!IsMediaFeature(items[i]) || (only && &items[i] != only)) continue;
    const int32_t* value = PopupMediaValue(items[i], popup);
    if (!value) continue;
    // Only the first item of each feature is the condition's item.
    bool seen = false;
    for (int s = 0; s < count; ++s)
      seen = seen ||
             std::memcmp(saved[s].item->Feature, items[i].Feature, sizeof items[i].Feature) == 0;
    if (seen) continue;
    saved[count] = {&items[i], items[i].Setting, items[i].WidthCode, *value};
    items[i].Setting = &saved[count].value;
    items[i].WidthCode = CST_WIDTH_I32;
    ++count;
  }
  const int32_t result = Cst_EvalRule(dialog, changed, row, mediaPass, nullptr, truth);
  for (int s = 0; s < count; ++s) {
    saved[s].item->Setting = saved[s].setting;
    saved[s].item->WidthCode = saved[s].code;
  }
  return result;
}

// The truth of a dependent-value rule of kind 1022 while the Default Paper
// Setting popup edits a tray; false when the row does not apply.
bool TrayPopupRuleHolds(HWND dialog, int32_t changed, int row, int deviceSheet, int interactive,
                        const Cst_PassContext& pass, int32_t* truth) {
  const Cst_Item* items = Cst_GetItems();
  const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
  if (target < 0) return false;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = pass.Settings;
  const bool entryPaper = config && config->EntryPaperName && settings &&
                          settings->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex != 0;
  const bool autoTray = !settings || settings->nDefaultSource == Cst_AutoTrayId(config);
  const bool trayOther = !(IsMediaFeature(items[target]) || autoTray);
  const int32_t control = changed & 0xFFFF;
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  if (control == 0) {
    bool media = false;
    for (int j = 0; j < rule->ConditionCount; ++j) {
      const int32_t c = Cst_ConditionItem(row, j);
      if (c < 0) continue;
      if (Cst_ItemFeatureIsA(&items[c], "InTray") && !trayOther) return false;
      media = media || IsMediaFeature(items[c]);
    }
    if (!media) return false;
    return EvalWithPopupMedia(dialog, changed, row, interactive, nullptr, truth) == CST_EVAL_DONE;
  }
  if (control == 1003 || control == 1086 || control == 1094) {
    const int changedItem = Cst_FindChangedItem(dialog, changed);
    const Cst_Item* item = changedItem == CST_NO_ITEM ? nullptr : &items[changedItem];
    const bool sameFeature =
        item && std::memcmp(items[target].Feature, item->Feature, sizeof item->Feature) == 0;
    if (!((!trayOther && !entryPaper) || sameFeature) && item)
      return EvalWithPopupMedia(dialog, changed, row, interactive, item, truth) == CST_EVAL_DONE;
    return Cst_EvalRule(dialog, changed, row, interactive, nullptr, truth) == CST_EVAL_DONE;
  }
  if (control == 1006) return false;
  return Cst_EvalRule(dialog, changed, row, interactive, nullptr, truth) == CST_EVAL_DONE;
}

// Selects the row of a combo or list box whose item data is an option
// entry of that value.
void SelectEntryOfValue(HWND dialog, int32_t control, int32_t value) {
  HWND window = GetDlgItem(dialog, control);
  if (!window) return;
  WCHAR className[32] = {};
  GetClassNameW(window, className, 32);
  const bool combo = className[0] == u'C' || className[0] == u'c';
  const UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT dataMessage = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
  const UINT selectMessage = combo ? CB_SETCURSEL : LB_SETCURSEL;
  const LRESULT count = SendMessageW(window, countMessage, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT data = SendMessageW(window, dataMessage, static_cast<WPARAM>(row), 0);
    if (data == 0 || data == -1) continue;
    int32_t entryValue = 0;
    std::memcpy(&entryValue, reinterpret_cast<const BYTE*>(data) + 36, sizeof entryValue);
    if (entryValue == value) {
      SendMessageW(window, selectMessage, static_cast<WPARAM>(row), 0);
      return;
    }
  }
}

void WriteThroughItem(const Cst_DeferredValue& record) {
  Cst_Item* items = Cst_GetItems();
  if (!items || record.ItemIndex < 0) return;
  Cst_Item& item = items[record.ItemIndex];
  Cst_WriteItemValue(&item, record.Setting ? record.Setting : item.Setting, record.Value);
}

void Store16(void* base, size_t offset, int32_t value) {
  if (!base) return;
  const int16_t v = static_cast<int16_t>(value);
  std::memcpy(static_cast<BYTE*>(base) + offset, &v, sizeof v);
}

void ApplyPerPageSource(const Cst_DeferredValue& record) {
  if (Cst_GetPassSelectors().PerPageColumn != 2) return;
  auto* row = static_cast<BYTE*>(record.Setting);
  Pop_PerPageRow* current = Cst_CurrentPerPageRow();
  for (BYTE* target : {row, reinterpret_cast<BYTE*>(current)}) {
    if (!target) continue;
    Store16(target, offsetof(Pop_PerPageRow, nPPSEntryNameIndex), record.Value);
    std::memset(target + offsetof(Pop_PerPageRow, szPPSEntryName), 0,
                sizeof(Pop_PerPageRow::szPPSEntryName));
  }
}

void ApplyPerPageTrays(HWND dialog, const Cst_DeferredValue& record) {
  auto* list = static_cast<Pop_PerPageList*>(record.Setting);
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  if (!list || !list->pRows) return;
  const int32_t key = popup->RowCopy.fgUseTabPaper;
  for (uint32_t i = 0; i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    Pop_PerPageRow& row = list->pRows[i];
    if (row.fgUseTabPaper == 0 || row.fgUseTabPaper != key) continue;
    row.nPaperSource = popup->RowCopy.nPaperSource;
    if (HWND view = GetDlgItem(dialog, 1539)) InvalidateRect(view, nullptr, FALSE);
  }
}

}  // namespace

int Cst_CollectForbidMessages(HWND dialog, int32_t changedControl, int deviceSheet, WCHAR* text,
                              int capacity) {
  if ((changedControl & 0xFFFF) == 1539 || !text) return 0;
  Cst_Item* items = Cst_GetItems();
  if (!items) return 0;
  Ui_LockedPool pool(Ui_GetConstraintMessagePool());
  Cst_SlotSet added = {};
  const int changedItem = Cst_FindChangedItem(dialog, changedControl);
  const Cst_PassContext* pass = Cst_CurrentPass();
  const Cst_RuleGroup group = Cst_FindRuleGroup(CST_KIND_FORBIDDEN);
  int result = 0;
  for (int row = group.First; row < group.First + group.Count; ++row) {
    const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
    if (!Cst_IsRuleTargetControl(items, changedItem, target)) continue;
    const Cst_RuleRecord* rule = Cst_GetRule(row);
    const Cst_RulePair* pairs = Cst_RulePairs(rule);
    for (int p = 0; pairs && p < rule->PairCount; ++p) {
      if (pairs[p].Code != CST_ACTION_FORBID_MESSAGE) continue;
      Cst_Item& item = items[target];
      if (item.Kind == CST_KIND_PER_PAGE_COLUMN)
        if (Pop_PerPageRow* current = Cst_CurrentPerPageRow())
          Cst_BindPerPageItems(dialog, changedControl, items, reinterpret_cast<BYTE*>(current));
      int32_t truth = 0;
      if (Cst_EvalRule(dialog, changedControl, row, 0, nullptr, &truth) != CST_EVAL_DONE || !truth)
        continue;
      result = 1;
      if (pairs[p].Slot >= 0 && pairs[p].Slot < UI_POOL_SLOTS && added.Seen[pairs[p].Slot])
        continue;
      if (!item.Setting) continue;
      int32_t current = Cst_ReadItemValue(item.Setting, &item);
      const int32_t option = Cst_OptionIndexByName(rule->Second.Option, target);
      const int32_t forbidden = Cst_GetOptionValue(&item, option);
      bool match = current == forbidden;
      if (IsUserSize(option) && pass)
        match = Cst_IsUserPaperClass(pass->PageContext, item.Feature, option, pass->Settings,
                                     nullptr) != 0;
      const int32_t control = changedControl & 0xFFFF;
      if ((control == 3020 || control == 3023) && current == 270) current = 256;
      if (!match) match = current == forbidden || Cst_AreUserPaperValues(&item, current, forbidden);
      if (match) Cst_AppendPoolMessage(text, capacity, pool.get(), pairs[p].Slot, &added);
    }
  }
  return result;
}

int Cst_CheckMediaTrayConflicts(HWND dialog, int32_t changedControl, int deviceSheet,
                                int32_t* conflictFlags, WCHAR* text, int capacity, int showMessages,
                                int interactive) {
  Cst_Item* items = Cst_GetItems();
  Cst_PassContext* pass = Cst_CurrentPass();
  if (!items || !pass || !conflictFlags) return 0;
  Ui_LockedPool pool(Ui_GetChangeMessagePool());
  Cst_SlotSet added = {};
  const bool trayPopup =
      GetDlgItem(dialog, 1003) && pass->PageState && pass->PageState->bDefaultPaperPopup;
  const int32_t control = changedControl & 0xFFFF;
  int result = 0;
  for (const int32_t kind : {CST_KIND_DEPENDENT, CST_KIND_PAGE_DEPENDENT}) {
    if (kind == CST_KIND_PAGE_DEPENDENT && !interactive) break;
    const Cst_RuleGroup group = Cst_FindRuleGroup(kind);
    for (int row = group.First; row < group.First + group.Count; ++row) {
      if (!Cst_RuleIsUsable(row)) continue;
      int32_t truth = 0;
      if (kind == CST_KIND_DEPENDENT && trayPopup) {
        if (!TrayPopupRuleHolds(dialog, changedControl, row, deviceSheet, interactive, *pass,
                                &truth))
          continue;
      } else if (kind == CST_KIND_DEPENDENT) {
        if (Cst_EvalRule(dialog, changedControl, row, interactive, nullptr, &truth) !=
            CST_EVAL_DONE)
          continue;
      } else if (GetDlgItem(dialog, 1539)) {
        if (control != 1610 || Cst_EvalRule(dialog, changedControl, row, interactive, nullptr,
                                            &truth) != CST_EVAL_DONE)
          continue;
      } else {
        const int32_t target = Cst_RuleTargetItem(items, 0, row);
        if ((control != 1159 && control != 1222) || target < 0 ||
            items[target].Kind == CST_KIND_PER_PAGE_COLUMN)
          continue;
        truth = Cst_CheckPerPageLists(dialog, changedControl, 0);
      }
      if (!truth) continue;
      const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
      if (target < 0 || !items[target].Setting) continue;
      Cst_Item& item = items[target];
      const Cst_RuleRecord* rule = Cst_GetRule(row);
      const int32_t option = Cst_OptionIndexByName(rule->Second.Option, target);
      if (IsUserSize(option) || option == CST_OPTION_EMPTY || option == CST_OPTION_UNKNOWN)
        continue;
      const int32_t wanted = Cst_GetOptionValue(&item, option);
      if (wanted == CST_VALUE_USER_CLASS || wanted == CST_OPTION_UNKNOWN) continue;
      if (Cst_ReadItemValue(item.Setting, &item) == wanted) {
        item.Pending = -1;
        continue;
      }
      item.Pending = wanted;
      conflictFlags[row] = 1;
      if (!showMessages) continue;
      const Cst_RulePair* pairs = Cst_RulePairs(rule);
      for (int p = 0; pairs && p < rule->PairCount; ++p)
        if (pairs[p].Code == CST_ACTION_QUESTION &&
            Cst_AppendPoolMessage(text, capacity, pool.get(), pairs[p].Slot, &added))
          result = 1;
    }
  }
  return result;
}

int Cst_IsDeviceOptionTrigger(HWND dialog, int32_t changedControl) {
  // Copies (1011), collation (1014) and the OHP interleave (1214) as well:
  // interleaved OHP sheets cannot go with uncollated copies.
  static const int32_t kTriggers[] = {1000, 1006, 1011, 1014, 1018, 1040, 1060, 1061, 1078, 1081,
                                      1086, 1094, 1138, 1149, 1164, 1179, 1208, 1214, 1227, 1228,
                                      1230, 1311, 1316, 1610, 1779, 1780, 1833, 2189, 2190, 2266,
                                      2304, 2311, 2313, 2500, 2583, 2585, 3168, 3339, 3353, 3504};
  const int32_t control = changedControl & 0xFFFF;
  if (control == 0) return 0;
  for (int32_t id : kTriggers)
    if (id == control) return 1;
  return Cst_IsLayoutTriggerControl(dialog, control);
}

int Cst_ApplyDeferredValues(HWND dialog, int32_t changedControl, const Cst_DeferredValue* list) {
  (void)changedControl;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (const Cst_DeferredValue* r = list; r && r->ControlId != 0; ++r) {
    const int32_t control = r->ControlId;
    switch (control) {
      case 1026:
      case 1029:
      case 1037:
      case 1159:
      case 1205:
      case 1214:
      case 1276:
      case 1779:
      case 1780:
      case 2189:
      case 2190:
      case 2266:
      case 2304:
      case 2500:
      case 2585:
      case 2597:
      case 3504:
      case 3508:
        WriteThroughItem(*r);
        if (GetDlgItem(dialog, control))
          CheckDlgButton(dialog, control, r->Value ? BST_CHECKED : BST_UNCHECKED);
        break;
      case 2157:
        // Only on models whose copy protection the driver draws; the
        // values after this one are still written.
        if (!config || config->CopyProtect != 256) break;
        [[fallthrough]];
      case 1025:
      case 1040:
      case 1047:
      case 1050:
      case 1081:
      case 1272:
      case 3104:
      case 3397:
      case 3445:
        WriteThroughItem(*r);
        SelectEntryOfValue(dialog, control, r->Value);
        break;
      case 1046:
      case 1053:
      case 1179:
      case 2311:
      case 2313:
      case 3709:
        if (r->Setting) *static_cast<BYTE*>(r->Setting) = static_cast<BYTE>(r->Value);
        SelectEntryOfValue(dialog, control, r->Value);
        break;
      case 1227:
        WriteThroughItem(*r);
        if (GetDlgItem(dialog, 1227)) CheckDlgButton(dialog, 1227, BST_CHECKED);
        if (GetDlgItem(dialog, 1228)) CheckDlgButton(dialog, 1228, BST_UNCHECKED);
        break;
      case 1539:
        ApplyPerPageTrays(dialog, *r);
        break;
      case 1610:
        ApplyPerPageSource(*r);
        break;
      case 3014:
      case 3017:
      case 3020:
      case 3023:
        // The entry paper record is cleared; the page shows the entry of
        // the value when it refills its list.
        if (r->Setting) std::memset(r->Setting, 0, sizeof(OemDev_EntryName));
        break;
      case 3339:
        if (r->Setting) std::memset(r->Setting, 0, kPaperProfileRecordBytes);
        break;
      case 3459:
        Store16(r->Setting, 1056, r->Value);
        break;
      case 3460:
        Store16(r->Setting, 1075, r->Value);
        break;
      case 3659:
      case 3663:
      case 3712:
        Store16(r->Setting, 0, r->Value);
        if (GetDlgItem(dialog, control))
          SetDlgItemInt(dialog, control, static_cast<UINT>(r->Value & 0xFFFF), FALSE);
        break;
      default:
        break;
    }
  }
  return 1;
}

namespace {

// Calls visit(item index, option index) for each item of each fixed row.
template <typename Visit>
void ForEachFixedItem(Visit visit) {
  const Cst_PassContext* pass = Cst_CurrentPass();
  const Cfg_FixSettingList* fixed = pass && pass->PageState ? &pass->PageState->FixSettings
                                                            : Cst_GetPassSelectors().FixedSettings;
  Cst_Item* items = Cst_GetItems();
  if (!fixed || !items || fixed->Count <= 0) return;
  const int32_t count = fixed->Count > CFG_FIX_SETTING_NAMES ? CFG_FIX_SETTING_NAMES : fixed->Count;
  for (int32_t r = 0; r < count; ++r) {
    CHAR feature[CST_KEYWORD_BYTES + 1] = {};
    CHAR option[CST_KEYWORD_BYTES + 1] = {};
    Kpd_CopyField(feature, fixed->Names[r], CST_KEYWORD_BYTES);
    Kpd_CopyField(option, fixed->Names[r] + CST_KEYWORD_BYTES, CST_KEYWORD_BYTES);
    WCHAR wideOption[CST_KEYWORD_CHARS + 1] = {};
    for (size_t i = 0; i < CST_KEYWORD_CHARS && option[i]; ++i)
      wideOption[i] = static_cast<WCHAR>(static_cast<unsigned char>(option[i]));
    for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i)
      if (feature[0] && Cst_ItemFeatureIsA(&items[i], feature))
        visit(i, Cst_OptionIndexByName(wideOption, i));
  }
}

}  // namespace

void Cst_ApplyFixedSettings(HWND dialog, int32_t changedControl) {
  (void)changedControl;
  Cst_Item* items = Cst_GetItems();
  ForEachFixedItem([&](int index, int32_t option) {
    if (option == CST_OPTION_UNKNOWN || option == CST_OPTION_EMPTY) return;
    Cst_Item& item = items[index];
    const int32_t value = Cst_GetOptionValue(&item, option);
    if (value == CST_VALUE_USER_CLASS || value == CST_VALUE_NO_LIST ||
        value == CST_OPTION_UNKNOWN || !item.Setting)
      return;
    if (Cst_ReadItemValue(item.Setting, &item) == value) return;
    item.Pending = value;
    int32_t flag = 1;
    Cst_ApplyPendingValue(dialog, &item, &flag);
  });
}

void Cst_LockFixedSettings(HWND dialog, int32_t changedControl) {
  Cst_Item* items = Cst_GetItems();
  ForEachFixedItem([&](int index, int32_t option) {
    if (option == CST_OPTION_UNKNOWN || option == CST_OPTION_EMPTY) return;
    items[index].Locked = 1;
    Cst_EnableItemControls(dialog, &items[index], CST_OPTION_UNKNOWN, changedControl);
  });
}
