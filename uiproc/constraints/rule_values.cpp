/*
 * Works out what a changed control leads to and carries it out on the settings and on the dialog.
 * The rules are walked kind by kind: forbid rules of the changed item add warning texts, while
 * dependent rules put the value that must follow into the target item's Pending and raise a flag
 * for the rule's row. Deferred values take another path, as a list of records that a table maps to
 * a way of storing and showing them. Fixed settings are found by feature and option name, then
 * either forced through Pending or locked. These paths share the item list and the current pass,
 * and the tray popup path rebinds items for the length of one evaluation.
 */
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
#include "uiproc/constraints/rule_controls.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Number of bytes cleared at a paper profile record's Setting, so that pointer must have at least
// this much room behind it.
constexpr size_t kPaperProfileRecordBytes = 151;

bool IsMediaFeature(const Cst_Item& item) {
  return Cst_ItemFeatureIsA(&item, "MediaType") || Cst_ItemFeatureIsA(&item, "MediaWeight") ||
         Cst_ItemFeatureIsA(&item, "MediaPrePunched");
}

// Relies on the three user paper options being consecutive, 0xFFEC to 0xFFEE.
// CST_OPTION_DEFAULT_PAPER, 0xFFEF, lies just outside and is treated as an ordinary option.
bool IsUserSize(int32_t option) {
  return option >= CST_OPTION_USER_LARGE_PAPER && option <= CST_OPTION_USER_PAPER;
}

// The value the popup shows for a media item, null for other items.
const int32_t* PopupMediaValue(const Cst_Item& item, const Pop_TrayMediaValues* values) {
  // Without popup values no item is rebound, and the rule is evaluated on the stored settings.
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
  // Holds the old binding and also the value the item points at during the evaluation. It lives on
  // the stack, so the bindings must be put back before this function returns.
  struct Saved {
    Cst_Item* item;
    void* setting;
    int32_t code;
    int32_t value;
  } saved[3] = {};
  int count = 0;
  // Three slots are enough: there are three media features, and a feature that already has a slot
  // is skipped below.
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
    // The popup's value is copied, so a write through the item during the evaluation would reach
    // this copy and not the popup.
    saved[count] = {&items[i], items[i].Setting, items[i].WidthCode, *value};
    items[i].Setting = &saved[count].value;
    // The width has to change together with the pointer: the copy is a 32-bit integer, whatever
    // width the item's own setting has.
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

// The truth of a dependent-value rule (CST_RULE_KIND_DEPENDENT) while the
// Default Paper Setting popup edits a tray; false when the row does not
// apply.
bool TrayPopupRuleHolds(HWND dialog, int32_t changed, int row, int deviceSheet, int interactive,
                        const Cst_PassContext& pass, int32_t* truth) {
  const Cst_Item* items = Cst_GetItems();
  // A negative target means that the row names no item on this sheet, so there is nothing the rule
  // could set.
  const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
  if (target < 0) return false;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = pass.Settings;
  const bool entryPaper = config && config->EntryPaperName && settings &&
                          settings->TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex != 0;
  // Missing settings count as automatic tray selection, which keeps trayOther below false.
  const bool autoTray = !settings || settings->nDefaultSource == Cst_AutoTrayId(config);
  // True only when the target is not a media item and the chosen source is not the automatic tray.
  // A rule for MediaType gives false whatever the tray is.
  const bool trayOther = !(IsMediaFeature(items[target]) || autoTray);
  const int32_t control = changed & 0xFFFF;
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  // With no control named, a row counts only if at least one of its conditions is a media item. A
  // condition on InTray rules the row out unless trayOther is set. Rows that pass see the popup's
  // values for the three media features together.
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
  if (control == CST_CTL_MEDIA_TYPE || control == CST_CTL_MEDIA_WEIGHT ||
      control == CST_CTL_MEDIA_PRE_PUNCHED) {
    const int changedItem = Cst_FindChangedItem(dialog, changed);
    const Cst_Item* item = changedItem == CST_NO_ITEM ? nullptr : &items[changedItem];
    const bool sameFeature =
        item && std::memcmp(items[target].Feature, item->Feature, sizeof item->Feature) == 0;
    // The popup's value is used for the changed item alone when the target is another feature and
    // either trayOther or an entry paper applies. For example, after a MediaWeight change a
    // MediaType rule gives trayOther false: without an entry paper it is evaluated on the stored
    // settings, with one it sees the popup's weight. A rule on the changed feature itself uses the
    // stored settings.
    if (!((!trayOther && !entryPaper) || sameFeature) && item)
      return EvalWithPopupMedia(dialog, changed, row, interactive, item, truth) == CST_EVAL_DONE;
    return Cst_EvalRule(dialog, changed, row, interactive, nullptr, truth) == CST_EVAL_DONE;
  }
  // A change of the tray itself applies no dependent rule here; other controls are evaluated on
  // the stored settings.
  if (control == CST_CTL_IN_TRAY) return false;
  return Cst_EvalRule(dialog, changed, row, interactive, nullptr, truth) == CST_EVAL_DONE;
}

// Selects the row of a combo or list box whose item data is an option
// entry of that value.
void SelectEntryOfValue(HWND dialog, int32_t control, int32_t value) {
  // The control may be absent from this dialog; the stored setting is then the only thing that
  // changes.
  HWND window = GetDlgItem(dialog, control);
  if (!window) return;
  WCHAR className[32] = {};
  GetClassNameW(window, className, 32);
  // The first letter of the window class tells a combo box from a list box, which need different
  // messages for the same steps. A class that does not begin with C is handled as a list box.
  const bool combo = className[0] == u'C' || className[0] == u'c';
  const UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT dataMessage = combo ? CB_GETITEMDATA : LB_GETITEMDATA;
  const UINT selectMessage = combo ? CB_SETCURSEL : LB_SETCURSEL;
  const LRESULT count = SendMessageW(window, countMessage, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT data = SendMessageW(window, dataMessage, static_cast<WPARAM>(row), 0);
    // -1 is the error answer of both messages and 0 is a row without an entry. Neither may be used
    // as a pointer below.
    if (data == 0 || data == -1) continue;
    int32_t entryValue = 0;
    // The item data is a pointer to an option entry whose value is the 32-bit integer at byte 36.
    // A change of the entry's layout must be followed here.
    std::memcpy(&entryValue, reinterpret_cast<const BYTE*>(data) + 36, sizeof entryValue);
    if (entryValue == value) {
      // Selecting by message sends no selection-change notification to the dialog, so this does
      // not start another round of checks. If no row matches, the old selection stays.
      SendMessageW(window, selectMessage, static_cast<WPARAM>(row), 0);
      return;
    }
  }
}

// The record's own Setting takes precedence over the item's binding, so a value can go to another
// place while the item still describes how it is written. A negative index means that no item
// belongs to the record; other indexes must lie inside the item list.
void WriteThroughItem(const Cst_DeferredValue& record) {
  Cst_Item* items = Cst_GetItems();
  if (!items || record.ItemIndex < 0) return;
  Cst_Item& item = items[record.ItemIndex];
  Cst_WriteItemValue(&item, record.Setting ? record.Setting : item.Setting, record.Value);
}

// Keeps the low 16 bits of the value, so 70000 would be stored as 4464. Copying the bytes makes no
// demand on the alignment of the field, and a null base is ignored.
void Store16(void* base, size_t offset, int32_t value) {
  if (!base) return;
  const int16_t v = static_cast<int16_t>(value);
  std::memcpy(static_cast<BYTE*>(base) + offset, &v, sizeof v);
}

void ApplyPerPageSource(const Cst_DeferredValue& record) {
  // Acts only while column 2 of the per-page list is being edited; for other columns the record is
  // dropped.
  if (Cst_GetPassSelectors().PerPageColumn != 2) return;
  auto* row = static_cast<BYTE*>(record.Setting);
  Pop_PerPageRow* current = Cst_CurrentPerPageRow();
  // The record's row and the current row may be different copies, so both are updated. Either may
  // be null, and if they are the same row the second write changes nothing.
  for (BYTE* target : {row, reinterpret_cast<BYTE*>(current)}) {
    if (!target) continue;
    Store16(target, offsetof(Pop_PerPageRow, nPPSEntryNameIndex), record.Value);
    // The name belongs to the previous index and is cleared with it, so that the row does not keep
    // an old name beside a new index.
    std::memset(target + offsetof(Pop_PerPageRow, szPPSEntryName), 0,
                sizeof(Pop_PerPageRow::szPPSEntryName));
  }
}

// The record supplies just the list. The source that is written comes from the popup's copy of the
// edited row, and the record's Value is not used.
void ApplyPerPageTrays(HWND dialog, const Cst_DeferredValue& record) {
  auto* list = static_cast<Pop_PerPageList*>(record.Setting);
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  if (!list || !list->pRows) return;
  const int32_t key = popup->RowCopy.fgUseTabPaper;
  for (uint32_t i = 0; i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    Pop_PerPageRow& row = list->pRows[i];
    // Rows without tab paper have 0 here and are left alone, even when the edited row's key is 0
    // too. With key 1 and rows holding 0, 1, 1, the last two get the source.
    if (row.fgUseTabPaper == 0 || row.fgUseTabPaper != key) continue;
    row.nPaperSource = popup->RowCopy.nPaperSource;
    if (HWND view = GetDlgItem(dialog, CST_CTL_PER_PAGE_LIST)) InvalidateRect(view, nullptr, FALSE);
  }
}

}  // namespace

int Cst_CollectForbidMessages(HWND dialog, int32_t changedControl, int deviceSheet, WCHAR* text,
                              int capacity) {
  // The per-page list is not checked here, and without a text buffer the answer is 0 even if a
  // rule would hold.
  if ((changedControl & 0xFFFF) == CST_CTL_PER_PAGE_LIST || !text) return 0;
  Cst_Item* items = Cst_GetItems();
  if (!items) return 0;
  Ui_LockedPool pool(Ui_GetConstraintMessagePool());
  // Remembers the message slots already added, so that several rules with the same message show it
  // once.
  Cst_SlotSet added = {};
  const int changedItem = Cst_FindChangedItem(dialog, changedControl);
  const Cst_PassContext* pass = Cst_CurrentPass();
  const Cst_RuleGroup group = Cst_FindRuleGroup(CST_KIND_FORBIDDEN);
  int result = 0;
  for (int row = group.First; row < group.First + group.Count; ++row) {
    const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
    // Rules about other items are skipped: a change is tested only against the rules whose target
    // is the changed feature.
    if (!Cst_IsRuleTargetControl(items, changedItem, target)) continue;
    const Cst_RuleRecord* rule = Cst_GetRule(row);
    const Cst_RulePair* pairs = Cst_RulePairs(rule);
    for (int p = 0; pairs && p < rule->PairCount; ++p) {
      if (pairs[p].Code != CST_ACTION_FORBID_MESSAGE) continue;
      Cst_Item& item = items[target];
      // A per-page column has its value in a row, not in the settings. The items are bound to the
      // current row first, so that the evaluation and the read below see the row being edited.
      if (item.Kind == CST_KIND_PER_PAGE_COLUMN)
        if (Pop_PerPageRow* current = Cst_CurrentPerPageRow())
          Cst_BindPerPageItems(dialog, changedControl, items, reinterpret_cast<BYTE*>(current));
      int32_t truth = 0;
      if (Cst_EvalRule(dialog, changedControl, row, 0, nullptr, &truth) != CST_EVAL_DONE || !truth)
        continue;
      // Set as soon as the rule holds, before the current value is compared. The caller can
      // therefore get 1 with no text added, when the current value is not the forbidden one.
      result = 1;
      if (pairs[p].Slot >= 0 && pairs[p].Slot < UI_POOL_SLOTS && added.Seen[pairs[p].Slot])
        continue;
      if (!item.Setting) continue;
      int32_t current = Cst_ReadItemValue(item.Setting, &item);
      const int32_t option = Cst_OptionIndexByName(rule->Second.Option, target);
      const int32_t forbidden = Cst_GetOptionValue(&item, option);
      bool match = current == forbidden;
      // A user paper option stands for a whole size class and has no single stored value, so the
      // class test replaces the plain comparison.
      if (IsUserSize(option) && pass)
        match = Cst_IsUserPaperClass(pass->PageContext, item.Feature, option, pass->Settings,
                                     nullptr) != 0;
      // For the two cover entry controls 270 is compared as 256, the id CST_PAPER_USER. The plain
      // comparison above still used the unchanged value, so a rule that names 270 itself matches
      // as well.
      const int32_t control = changedControl & 0xFFFF;
      if ((control == CST_CTL_FRONT_COVER_ENTRY_PAPER ||
           control == CST_CTL_BACK_COVER_ENTRY_PAPER) &&
          current == 270)
        current = 256;
      // The comparison is repeated because current may have changed just above. The second test
      // also lets two different ids match when both count as user paper values of this item.
      if (!match) match = current == forbidden || Cst_AreUserPaperValues(&item, current, forbidden);
      if (match) Cst_AppendPoolMessage(text, capacity, pool.get(), pairs[p].Slot, &added);
    }
  }
  return result;
}

// Sets flags to 1 and does not reset them, so conflictFlags must be cleared by the caller. It is
// indexed by rule row, not by item, and needs room for the whole rule table.
int Cst_CheckMediaTrayConflicts(HWND dialog, int32_t changedControl, int deviceSheet,
                                int32_t* conflictFlags, WCHAR* text, int capacity, int showMessages,
                                int interactive) {
  Cst_Item* items = Cst_GetItems();
  Cst_PassContext* pass = Cst_CurrentPass();
  if (!items || !pass || !conflictFlags) return 0;
  Ui_LockedPool pool(Ui_GetChangeMessagePool());
  Cst_SlotSet added = {};
  // The tray popup is recognised by its media type control together with the page state's flag;
  // both are needed.
  const bool trayPopup = GetDlgItem(dialog, CST_CTL_MEDIA_TYPE) && pass->PageState &&
                         pass->PageState->bDefaultPaperPopup;
  const int32_t control = changedControl & 0xFFFF;
  int result = 0;
  for (const int32_t kind : {CST_KIND_DEPENDENT, CST_KIND_PAGE_DEPENDENT}) {
    // Page-dependent rules are left out of a check that is not interactive. They come last in the
    // list, so the loop can end here.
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
      } else if (GetDlgItem(dialog, CST_CTL_PER_PAGE_LIST)) {
        // In a dialog that shows the per-page list, these rules run only after a change of the
        // value being edited.
        if (control != CST_CTL_PER_PAGE_VALUE ||
            Cst_EvalRule(dialog, changedControl, row, interactive, nullptr, &truth) !=
                CST_EVAL_DONE)
          continue;
      } else {
        // Elsewhere, only the per-page setting and its options start these rules, and the target
        // must be an item outside the list columns.
        const int32_t target = Cst_RuleTargetItem(items, 0, row);
        if ((control != CST_CTL_PER_PAGE_SETTING && control != CST_CTL_PER_PAGE_SETTING_OP) ||
            target < 0 || items[target].Kind == CST_KIND_PER_PAGE_COLUMN)
          continue;
        // The truth comes from a check of the per-page lists and not from this row's own
        // conditions; the row number is not passed on.
        truth = Cst_CheckPerPageLists(dialog, changedControl, 0);
      }
      if (!truth) continue;
      const int32_t target = Cst_RuleTargetItem(items, deviceSheet, row);
      if (target < 0 || !items[target].Setting) continue;
      Cst_Item& item = items[target];
      const Cst_RuleRecord* rule = Cst_GetRule(row);
      const int32_t option = Cst_OptionIndexByName(rule->Second.Option, target);
      // These options have no single value that could be written to the target, so the rule cannot
      // set anything.
      if (IsUserSize(option) || option == CST_OPTION_EMPTY || option == CST_OPTION_UNKNOWN)
        continue;
      const int32_t wanted = Cst_GetOptionValue(&item, option);
      if (wanted == CST_VALUE_USER_CLASS || wanted == CST_OPTION_UNKNOWN) continue;
      // The target already has the wanted value. Resetting Pending also drops a value that an
      // earlier rule asked for, so with several rules for one item the last one decides.
      if (Cst_ReadItemValue(item.Setting, &item) == wanted) {
        item.Pending = -1;
        continue;
      }
      // The value is only noted here; the setting itself stays as it is. Pending and the flag are
      // set even when no messages are wanted.
      item.Pending = wanted;
      conflictFlags[row] = 1;
      if (!showMessages) continue;
      const Cst_RulePair* pairs = Cst_RulePairs(rule);
      // The answer becomes 1 only when a question was really added. A message already shown for
      // another rule, or a rule without a question, leaves it unchanged.
      for (int p = 0; pairs && p < rule->PairCount; ++p)
        if (pairs[p].Code == CST_ACTION_QUESTION &&
            Cst_AppendPoolMessage(text, capacity, pool.get(), pairs[p].Slot, &added))
          result = 1;
    }
  }
  return result;
}

namespace {

// The controls after whose change the device-option rules run. Copies,
// collation and the OHP interleave as well: interleaved OHP sheets cannot
// go with uncollated copies.
constexpr int32_t kDeviceOptionTriggers[] = {
    CST_CTL_PAPER_SIZE,
    CST_CTL_IN_TRAY,
    CST_CTL_COPIES,
    CST_CTL_COLLATE,
    CST_CTL_JOB_OFFSET,
    CST_CTL_OUT_PAPER_SIZE,
    CST_CTL_COLOUR_MODE_1,
    CST_CTL_COLOUR_MODE_2,
    CST_CTL_OPTION_LIST,
    CST_CTL_OPTION_SETTING,
    CST_CTL_MEDIA_WEIGHT,
    CST_CTL_MEDIA_PRE_PUNCHED,
    CST_CTL_OUTPUT_METHOD,
    CST_CTL_UNPLACED_TRIGGER,
    CST_CTL_COPY_PROTECT,
    CST_CTL_OUTPUT_TRAY,
    CST_CTL_WATERMARK,
    CST_CTL_OHP_INTERLEAVE,
    CST_CTL_ZOOM_AUTO,
    CST_CTL_ZOOM_MANUAL,
    CST_CTL_ADHESIVE_BIND,
    CST_CTL_FRONT_COVER_TRAY,
    CST_CTL_BACK_COVER_TRAY,
    CST_CTL_PER_PAGE_VALUE,
    CST_CTL_NUP,
    CST_CTL_CENTER_STAPLE,
    CST_CTL_SELECT_COLOUR,
    CST_CTL_VERIFY_AUTHENTICATION,
    CST_CTL_POPUP_AUTHENTICATION,
    CST_CTL_EMF_SPOOL,
    CST_CTL_PERFECT_BINDING,
    CST_CTL_PB_COVER_MODE,
    CST_CTL_PB_COVER_TRAY,
    CST_CTL_FULL_BLEED,
    CST_CTL_FIX_SECURE_PRINT,
    CST_CTL_POPUP_USER_SETTING,
    CST_CTL_OVERLAY_OTHER_PAGES,
    CST_CTL_PAPER_PROFILE,
    CST_CTL_FEED_DIRECTION,
    CST_CTL_SLIT,
};

// How a deferred value reaches its setting and its control.
enum class DeferredWrite {
  kCheckBox,           // the item's setting, and the check box shows it
  kListEntry,          // the item's setting, and the list selects its entry
  kCopyProtectEntry,   // as kListEntry, on models whose copy protection the driver draws
  kByteListEntry,      // the byte at the record, and the list selects its entry
  kZoomAuto,           // the item's setting, and the automatic zoom button is chosen
  kPerPageTrays,       // the per-page rows that use the edited tab paper
  kPerPageSource,      // the current per-page row's paper source
  kClearEntryName,     // the entry paper record is cleared
  kClearPaperProfile,  // the paper profile record is cleared
  kRowOutPaper,        // the per-page row's 16-bit output paper
  kRowPaperProfile,    // the per-page row's 16-bit paper profile index
  kUpDown,             // the 16-bit setting, and the up-down's buddy shows it
};

struct DeferredControl {
  int32_t Control;
  DeferredWrite Write;
};

// The lookup stops at the first row for a control, so a second row for the same control would have
// no effect. A control missing here has its deferred values skipped.
constexpr DeferredControl kDeferredControls[] = {
    {CST_CTL_STAPLE, DeferredWrite::kCheckBox},
    {CST_CTL_HOLE_PUNCH, DeferredWrite::kCheckBox},
    {CST_CTL_FOLDING, DeferredWrite::kCheckBox},
    {CST_CTL_PER_PAGE_SETTING, DeferredWrite::kCheckBox},
    {CST_CTL_OVERLAY, DeferredWrite::kCheckBox},
    {CST_CTL_OHP_INTERLEAVE, DeferredWrite::kCheckBox},
    {CST_CTL_OVERLAY_CREATE, DeferredWrite::kCheckBox},
    {CST_CTL_NUP, DeferredWrite::kCheckBox},
    {CST_CTL_CENTER_STAPLE, DeferredWrite::kCheckBox},
    {CST_CTL_VERIFY_AUTHENTICATION, DeferredWrite::kCheckBox},
    {CST_CTL_POPUP_AUTHENTICATION, DeferredWrite::kCheckBox},
    {CST_CTL_EMF_SPOOL, DeferredWrite::kCheckBox},
    {CST_CTL_PERFECT_BINDING, DeferredWrite::kCheckBox},
    {CST_CTL_FULL_BLEED, DeferredWrite::kCheckBox},
    {CST_CTL_POPUP_USER_SETTING, DeferredWrite::kCheckBox},
    {CST_CTL_CHECK_BLANK_RATIO, DeferredWrite::kCheckBox},
    {CST_CTL_SLIT, DeferredWrite::kCheckBox},
    {CST_CTL_CREASE, DeferredWrite::kCheckBox},
    {CST_CTL_COPY_PROTECT_COLOUR, DeferredWrite::kCopyProtectEntry},
    {CST_CTL_NUP_OP, DeferredWrite::kListEntry},
    {CST_CTL_OUT_PAPER_SIZE, DeferredWrite::kListEntry},
    {CST_CTL_STAPLE_OP, DeferredWrite::kListEntry},
    {CST_CTL_HOLE_PUNCH_OP, DeferredWrite::kListEntry},
    {CST_CTL_OPTION_SETTING, DeferredWrite::kListEntry},
    {CST_CTL_OVERLAY_PAGES, DeferredWrite::kListEntry},
    {CST_CTL_OVERLAY_SWITCH, DeferredWrite::kListEntry},
    {CST_CTL_SCREEN_IMAGE, DeferredWrite::kListEntry},
    {CST_CTL_SCREEN_TEXT_GRAPHICS, DeferredWrite::kListEntry},
    {CST_BINDING_EDGE_CONTROL, DeferredWrite::kByteListEntry},
    {CST_CTL_FOLDING_OP, DeferredWrite::kByteListEntry},
    {CST_CTL_OUTPUT_TRAY, DeferredWrite::kByteListEntry},
    {CST_CTL_PB_COVER_MODE, DeferredWrite::kByteListEntry},
    {CST_CTL_PB_COVER_TRAY, DeferredWrite::kByteListEntry},
    {CST_CTL_CREASE_COMBO, DeferredWrite::kByteListEntry},
    {CST_CTL_ZOOM_AUTO, DeferredWrite::kZoomAuto},
    {CST_CTL_PER_PAGE_LIST, DeferredWrite::kPerPageTrays},
    {CST_CTL_PER_PAGE_VALUE, DeferredWrite::kPerPageSource},
    {CST_CTL_ENTRY_PAPER_NAME, DeferredWrite::kClearEntryName},
    {CST_CTL_PB_ENTRY_PAPER_NAME, DeferredWrite::kClearEntryName},
    {CST_CTL_FRONT_COVER_ENTRY_PAPER, DeferredWrite::kClearEntryName},
    {CST_CTL_BACK_COVER_ENTRY_PAPER, DeferredWrite::kClearEntryName},
    {CST_CTL_PAPER_PROFILE, DeferredWrite::kClearPaperProfile},
    {CST_CTL_PER_PAGE_OUT_PAPER, DeferredWrite::kRowOutPaper},
    {CST_CTL_PER_PAGE_PAPER_PROFILE, DeferredWrite::kRowPaperProfile},
    {CST_CTL_TOP_SLIT_POSITION, DeferredWrite::kUpDown},
    {CST_CTL_BOTTOM_SLIT_POSITION, DeferredWrite::kUpDown},
    {CST_CTL_CREASE_POSITION, DeferredWrite::kUpDown},
};

// The way the control's deferred value is written; null for a control
// whose values are not written here.
const DeferredWrite* DeferredWriteOf(int32_t control) {
  for (const DeferredControl& row : kDeferredControls)
    if (row.Control == control) return &row.Write;
  return nullptr;
}

void ApplyDeferredValue(HWND dialog, const Cst_DeferredValue& r, DeferredWrite write,
                        const Cfg_DeviceConfig* config) {
  const int32_t control = r.ControlId;
  switch (write) {
    case DeferredWrite::kCheckBox:
      // The setting is written first and without regard to the dialog; the check box follows only
      // if this page has one.
      WriteThroughItem(r);
      if (GetDlgItem(dialog, control))
        CheckDlgButton(dialog, control, r.Value ? BST_CHECKED : BST_UNCHECKED);
      break;
    case DeferredWrite::kCopyProtectEntry:
      // Only on models whose copy protection the driver draws; the values
      // after this one are still written.
      if (!config || config->CopyProtect != 256) break;
      [[fallthrough]];
    case DeferredWrite::kListEntry:
      WriteThroughItem(r);
      SelectEntryOfValue(dialog, control, r.Value);
      break;
    case DeferredWrite::kByteListEntry:
      // Writes a single byte and leaves its neighbours alone. No item is consulted, so the record
      // must carry its own Setting or nothing is stored.
      if (r.Setting) *static_cast<BYTE*>(r.Setting) = static_cast<BYTE>(r.Value);
      SelectEntryOfValue(dialog, control, r.Value);
      break;
    case DeferredWrite::kZoomAuto:
      WriteThroughItem(r);
      // Checking one button by CheckDlgButton does not clear the other, so both zoom buttons are
      // set explicitly.
      if (GetDlgItem(dialog, CST_CTL_ZOOM_AUTO))
        CheckDlgButton(dialog, CST_CTL_ZOOM_AUTO, BST_CHECKED);
      if (GetDlgItem(dialog, CST_CTL_ZOOM_MANUAL))
        CheckDlgButton(dialog, CST_CTL_ZOOM_MANUAL, BST_UNCHECKED);
      break;
    case DeferredWrite::kPerPageTrays:
      ApplyPerPageTrays(dialog, r);
      break;
    case DeferredWrite::kPerPageSource:
      ApplyPerPageSource(r);
      break;
    case DeferredWrite::kClearEntryName:
      // The page shows the entry of the value when it refills its list.
      if (r.Setting) std::memset(r.Setting, 0, sizeof(OemDev_EntryName));
      break;
    case DeferredWrite::kClearPaperProfile:
      if (r.Setting) std::memset(r.Setting, 0, kPaperProfileRecordBytes);
      break;
    case DeferredWrite::kRowOutPaper:
      // Setting is the start of the row here, and the offset picks the field. The up-down case
      // below differs: there Setting points at the 16-bit field itself.
      Store16(r.Setting, offsetof(Pop_PerPageRow, nOutPaperSize), r.Value);
      break;
    case DeferredWrite::kRowPaperProfile:
      Store16(r.Setting, offsetof(Pop_PerPageRow, nPaperProFileInfoIndex), r.Value);
      break;
    case DeferredWrite::kUpDown:
      Store16(r.Setting, 0, r.Value);
      if (GetDlgItem(dialog, control))
        SetDlgItemInt(dialog, control, static_cast<UINT>(r.Value & 0xFFFF), FALSE);
      break;
  }
}

}  // namespace

int Cst_IsDeviceOptionTrigger(HWND dialog, int32_t changedControl) {
  const int32_t control = changedControl & 0xFFFF;
  // Id 0 means that no control changed, which does not start the device-option rules.
  if (control == 0) return 0;
  for (int32_t id : kDeviceOptionTriggers)
    if (id == control) return 1;
  // Controls outside the table can still be triggers, depending on the dialog; the layout test
  // decides.
  return Cst_IsLayoutTriggerControl(dialog, control);
}

int Cst_ApplyDeferredValues(HWND dialog, int32_t changedControl, const Cst_DeferredValue* list) {
  (void)changedControl;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Records are written in list order, so a later one for the same setting wins. A null list
  // writes nothing, and the result is 1 in either case.
  for (const Cst_DeferredValue* r = list; r && r->ControlId != 0; ++r)
    if (const DeferredWrite* write = DeferredWriteOf(r->ControlId))
      ApplyDeferredValue(dialog, *r, *write, config);
  return 1;
}

namespace {

// Calls visit(item index, option index) for each item of each fixed row.
template <typename Visit>
void ForEachFixedItem(Visit visit) {
  const Cst_PassContext* pass = Cst_CurrentPass();
  // The fixed settings of the running check's page state come first; without a pass or page state,
  // those set in the selectors are used.
  const Cfg_FixSettingList* fixed = pass && pass->PageState ? &pass->PageState->FixSettings
                                                            : Cst_GetPassSelectors().FixedSettings;
  Cst_Item* items = Cst_GetItems();
  if (!fixed || !items || fixed->Count <= 0) return;
  // The stored count is limited to the size of the Names array, so a larger number cannot lead
  // past its end.
  const int32_t count = fixed->Count > CFG_FIX_SETTING_NAMES ? CFG_FIX_SETTING_NAMES : fixed->Count;
  for (int32_t r = 0; r < count; ++r) {
    CHAR feature[CST_KEYWORD_BYTES + 1] = {};
    CHAR option[CST_KEYWORD_BYTES + 1] = {};
    // A row of Names is two fixed-width fields side by side, the feature and then the option. The
    // buffers are one byte longer and zeroed, which leaves room for the end of a full-width
    // keyword.
    Kpd_CopyField(feature, fixed->Names[r], CST_KEYWORD_BYTES);
    Kpd_CopyField(option, fixed->Names[r] + CST_KEYWORD_BYTES, CST_KEYWORD_BYTES);
    WCHAR wideOption[CST_KEYWORD_CHARS + 1] = {};
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < CST_KEYWORD_CHARS && option[i]; ++i)
      wideOption[i] = static_cast<WCHAR>(static_cast<unsigned char>(option[i]));
    // The search goes on after a match, because a feature shown as a group of option buttons has
    // several items. The option index is looked up anew for each of them.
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
    // Options without one stored value cannot be forced, and an item without a binding has nowhere
    // to write. The test for Setting must come before the read below.
    if (value == CST_VALUE_USER_CLASS || value == CST_VALUE_NO_LIST ||
        value == CST_OPTION_UNKNOWN || !item.Setting)
      return;
    if (Cst_ReadItemValue(item.Setting, &item) == value) return;
    // The value travels in Pending, so it has to be set before the call. The local flag stands in
    // for the conflict flag of a rule row, as no rule is behind this change.
    item.Pending = value;
    int32_t flag = 1;
    Cst_ApplyPendingValue(dialog, &item, &flag);
  });
}

void Cst_LockFixedSettings(HWND dialog, int32_t changedControl) {
  Cst_Item* items = Cst_GetItems();
  ForEachFixedItem([&](int index, int32_t option) {
    if (option == CST_OPTION_UNKNOWN || option == CST_OPTION_EMPTY) return;
    // Locked is set before the controls are updated, so that the update already finds the lock.
    // Unlike the forcing above, a user paper option is locked too, although it has no single
    // value.
    items[index].Locked = 1;
    Cst_EnableItemControls(dialog, &items[index], CST_OPTION_UNKNOWN, changedControl);
  });
}
