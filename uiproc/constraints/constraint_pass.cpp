/*
 * Checks one dialog change against the constraint rules, then brings values, locks, enable states,
 * hints and stop icons into line with them. Cst_RunConstraints fills a pass context on its stack,
 * installs it through PassScope, loads the option state and, for mode 0, goes through
 * ResolveConstraints to MainPass. MainPass settles refusals and questions first and reaches
 * ApplyPass only if none of them ends the pass. The context and the per-rule arrays last for one
 * pass, while the items, the enabled-option list and the remembered sheet carry over to the next.
 */
#include "uiproc/constraints/constraint_pass.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/rule_values.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/item_hints.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"

namespace {

const void* g_lastSheet;  // the sheet of the last pass that ran the rules

// The items keep what a pass decided for its sheet (pending values, locks,
// option marks) until the next pass. A pass for another sheet must not
// take those for its own: it starts from none.
void ForgetOtherSheet(const void* sheet) {
  if (sheet == g_lastSheet) return;
  g_lastSheet = sheet;
  // The option marks the forbid rules decided; marks set by the pages
  // themselves stay.
  UiKit_PtrList* marks = UiKit_GetEnabledOptionList();
  // The list is the only record here of which entries were marked, so the entries must be reset
  // before the list is emptied.
  for (UiKit_PtrNode* node = marks->head; node; node = node->next)
    Cst_SetEntryDisabled(static_cast<BYTE*>(node->pointer), 0);
  UiKit_PtrListClear(marks);
  for (Cst_Item* item = Cst_GetItems(); item && !Cst_ItemIsEnd(item); ++item) {
    // None is -1 and not 0, because 0 would count as a value to write: MainPass skips an item only
    // when Pending equals -1.
    item->Pending = -1;
    item->Locked = 0;
  }
}

// Installs a pass for its lifetime and restores the operands' selectors.
class PassScope {
 public:
  // The selectors are saved here, so the scope must be created before Cst_RunConstraints puts its
  // own settings and device option index into them.
  explicit PassScope(Cst_PassContext* pass) : saved_(Cst_GetPassSelectors()) {
    Cst_SetCurrentPass(pass);
  }
  // Runs on each return path once the pass is installed. Until the current pass is null again,
  // Cst_RunConstraints turns every new call away.
  ~PassScope() {
    Cst_SetCurrentPass(nullptr);
    Cst_SetPassSelectors(saved_);
  }
  // A copy would end the pass a second time and put back outdated selectors.
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;

 private:
  Cst_PassSelectors saved_;
};

// The per-rule arrays of one main pass.
class RuleArrays {
 public:
  explicit RuleArrays(Cst_PassContext& pass) : pass_(pass) {
    DWORD rows = 0;
    Cst_GetRuleIndex(&rows);
    // An empty rule index still gets arrays of one element, so a null pointer can only mean a
    // failed allocation.
    const size_t count = rows ? rows : 1;
    const size_t bytes = count * sizeof(int32_t);
    pass.ConflictFlags = static_cast<int32_t*>(GlobalAlloc(GPTR, bytes));
    pass.ForbidItems = static_cast<int32_t*>(GlobalAlloc(GPTR, bytes));
    pass.ForbidOptions = static_cast<int32_t*>(GlobalAlloc(GPTR, bytes));
    pass.ForbidTruths = static_cast<int32_t*>(GlobalAlloc(GPTR, bytes));
    pass.RuleRows = count;
    ok_ = pass.ConflictFlags && pass.ForbidItems && pass.ForbidOptions && pass.ForbidTruths;
    // GPTR memory starts as zeros, which suits the flags and truths. Item and option indexes need
    // -1, since 0 is a valid index.
    for (size_t i = 0; ok_ && i < count; ++i) pass.ForbidItems[i] = pass.ForbidOptions[i] = -1;
  }
  ~RuleArrays() {
    // Each array is tested by itself, so a constructor that obtained only some of them is cleaned
    // up too. The context's pointers are nulled because the context outlives the arrays.
    for (int32_t** array :
         {&pass_.ConflictFlags, &pass_.ForbidItems, &pass_.ForbidOptions, &pass_.ForbidTruths}) {
      if (*array) GlobalFree(*array);
      *array = nullptr;
    }
    pass_.RuleRows = 0;
  }
  RuleArrays(const RuleArrays&) = delete;
  RuleArrays& operator=(const RuleArrays&) = delete;
  bool Ready() const { return ok_; }

 private:
  Cst_PassContext& pass_;
  bool ok_;
};

// A deferred-value list handed back by a rule function, freed with it.
class DeferredList {
 public:
  DeferredList() = default;
  ~DeferredList() {
    if (list_) LocalFree(list_);
  }
  DeferredList(const DeferredList&) = delete;
  DeferredList& operator=(const DeferredList&) = delete;
  // Gives out the raw slot without freeing what it holds, so use each object for one fill only. A
  // second fill would lose the first list.
  Cst_DeferredValue** out() { return &list_; }
  const Cst_DeferredValue* get() const { return list_; }

 private:
  Cst_DeferredValue* list_ = nullptr;
};

// An inclusive range test: it relies on CST_OPTION_USER_LARGE_PAPER being the lowest and
// CST_OPTION_USER_PAPER the highest of the user-size codes.
bool IsUserSize(int32_t option) {
  return option >= CST_OPTION_USER_LARGE_PAPER && option <= CST_OPTION_USER_PAPER;
}

// The target option of a rule: its second block's option in the target
// item's list.
int32_t TargetOption(int row, int32_t target) {
  // The result is either a position in the target's option list or one of the special CST_OPTION
  // codes, so callers must sort out the codes before using it as an index.
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  return rule && target >= 0 ? Cst_OptionIndexByName(rule->Second.Option, target)
                             : CST_OPTION_UNKNOWN;
}

// The forbidden-value steps of an interactive pass; 101 when the change
// is refused, else 0.
int32_t CheckForbiddenValues(Cst_PassContext& pass) {
  // Both checks run before either result is acted on, and they share ForbidText. The collected
  // rows are tried first; a layout conflict refuses the change only if none of those rows did.
  HWND dialog = pass.Dialog;
  const int32_t changed = pass.ChangedControl;
  const int collected =
      Cst_CollectForbidMessages(dialog, changed, pass.DeviceSheet, pass.ForbidText, CST_TEXT_CHARS);
  const int layout = Cst_CheckLayoutRules(dialog, changed, pass.ForbidText, CST_TEXT_CHARS, 1);
  if (collected) {
    const Cst_Item* items = Cst_GetItems();
    const Cst_RuleGroup group = Cst_FindRuleGroup(CST_KIND_FORBIDDEN);
    for (int row = group.First; row < group.First + group.Count; ++row) {
      const int32_t target = Cst_RuleTargetItem(items, pass.DeviceSheet, row);
      if (target < 0) continue;
      int32_t option = TargetOption(row, target);
      if (option == CST_OPTION_UNKNOWN || option == CST_OPTION_EMPTY ||
          option == CST_OPTION_DEFAULT_PAPER)
        continue;
      // The rule names no list position here, so one is looked up by value id. With entries of
      // value ids 1, 5 and 9 and a current paper of 9, position counts 0, 1, 2 and option becomes
      // 2.
      if (IsUserSize(option)) {
        // A user size stands for the entry of the paper now chosen.
        const Cst_Item& item = items[target];
        const bool document = Cst_ItemFeatureIsA(&item, "PaperSize");
        const bool output = Cst_ItemFeatureIsA(&item, "OutPaperSize");
        if ((!document && !output) || !pass.Settings) continue;
        const int32_t paper = document ? pass.Settings->nPaperSize : pass.Settings->nOutPaperSize;
        // Option still holds the user-size code at this point. Setting it to -1 lets the test
        // after the loop tell a paper missing from the list, whose row is then skipped.
        option = -1;
        int32_t position = 0;
        // The walk ends at an empty keyword, or at null when the item has no list or Cst_NextEntry
        // meets a broken record size.
        for (const BYTE* e = item.Options; e && Cst_ReadEntryHead(e).Keyword[0];
             e = Cst_NextEntry(e), ++position)
          if (Cst_ReadEntryHead(e).ValueId == paper) {
            option = position;
            break;
          }
        if (option < 0) continue;
      }
      // The first refused row ends the check, so later rows and the layout result are not looked
      // at.
      if (Cst_WarnForbiddenOption(dialog, changed, target, option, pass.ForbidText) ==
          CST_RESULT_FORBIDDEN)
        return CST_RESULT_FORBIDDEN;
    }
  }
  if (layout) {
    Cst_ShowForbidWarning(pass.ForbidText);
    return CST_RESULT_FORBIDDEN;
  }
  return 0;
}

// The pending values the No of the question clears.
void ClearDeclinedPendingValues(HWND dialog) {
  // Pending values stay on the items between passes of one sheet, so a declined value left here
  // could still be written by a later pass.
  Cst_Item* items = Cst_GetItems();
  for (Cst_KnownItem known : {CST_KNOWN_STAPLE_OP, CST_KNOWN_HOLE_PUNCH_OP}) {
    const int32_t index = Cst_KnownItemIndex(known);
    // The index is -1 on models without such an item.
    if (index >= 0) items[index].Pending = -1;
  }
  const int32_t dialogId = static_cast<int32_t>(GetWindowLongW(dialog, GWL_ID));
  // Several items may share a control id, so the scan goes on after a match. Only items that list
  // this dialog are cleared; the staple and punch items above are cleared whatever the dialog.
  for (int32_t control : {1026, 1029, 1040}) {
    for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i) {
      if (items[i].ControlId != control) continue;
      for (size_t d = 0; d < CST_ID_SLOTS && items[i].DialogIds[d]; ++d)
        if (items[i].DialogIds[d] == dialogId) items[i].Pending = -1;
    }
  }
}

// Step 9 of the pass: the dependent values, the built-in rules' values and
// every effect on the dialog.
void ApplyPass(Cst_PassContext& pass, const Cst_DeferredValue* deviceOptionValues,
               UiKit_StopIconRow* table) {
  // Values come first and the display after them, so that locks, enable states, marks and icons
  // are worked out from the settings as they finally stand. Moving a display step up would show
  // the state before the change.
  HWND dialog = pass.Dialog;
  const int32_t changed = pass.ChangedControl;
  Cst_Item* items = Cst_GetItems();

  for (const int32_t kind : {CST_KIND_DEPENDENT, CST_KIND_PAGE_DEPENDENT}) {
    const Cst_RuleGroup group = Cst_FindRuleGroup(kind);
    for (int row = group.First; row < group.First + group.Count; ++row) {
      // The flags are indexed by rule row and were filled by the conflict checks in MainPass; a
      // row without a flag has nothing to apply.
      if (!pass.ConflictFlags[row]) continue;
      const int32_t target = Cst_RuleTargetItem(items, pass.DeviceSheet, row);
      if (target < 0) {
        pass.ConflictFlags[row] = 0;
        continue;
      }
      Cst_Item& item = items[target];
      // A column's value lives in a row of the per-page list, so it takes its own route and skips
      // the option test below.
      if (item.Kind == CST_KIND_PER_PAGE_COLUMN) {
        Cst_ApplyListViewPending(dialog, changed, &item, &pass.ConflictFlags[row]);
        continue;
      }
      const int32_t option = TargetOption(row, target);
      if (option == CST_OPTION_UNKNOWN || IsUserSize(option)) continue;
      Cst_ApplyPendingValue(dialog, &item, &pass.ConflictFlags[row]);
    }
  }
  // The list is null unless the changed control was a device option trigger.
  Cst_ApplyDeferredValues(dialog, changed, deviceOptionValues);

  DeferredList fixedValues;
  int fixedRows = 0;
  Cst_CollectDeferredValues(dialog, changed, fixedValues.out(), nullptr, 0, pass.ShowMessages,
                            &fixedRows);
  Cst_ApplyDeferredValues(dialog, changed, fixedValues.get());

  // A pass that no control change started leaves the per-page lists alone unless the page state
  // forces the check. The notice is shown only for a user's change, even when the check was
  // forced.
  const bool forcePerPage = pass.PageState && pass.PageState->bForcePerPageCheck != 0;
  if (!pass.DeviceSheet && (pass.Interactive || forcePerPage)) {
    if (Cst_CheckPerPageLists(dialog, changed, pass.Interactive) && pass.Interactive)
      Cst_ShowPerPageNotice(dialog);
  }
  Cst_UpdateLocksAndStopIcons(dialog, changed, pass.DeviceSheet, table);
  // Must come before the hint rules below, which add to these lists; otherwise hints of the
  // previous pass would remain.
  Cst_ResetHintLists();

  for (const int32_t kind : {CST_KIND_DEPENDENT, CST_KIND_PAGE_DEPENDENT}) {
    // The page-dependent kind is last in the list, so leaving the loop skips nothing else.
    if (kind == CST_KIND_PAGE_DEPENDENT && pass.DeviceSheet) break;
    const int filter = kind == CST_KIND_DEPENDENT ? pass.DeviceSheet : 0;
    const Cst_RuleGroup group = Cst_FindRuleGroup(kind);
    for (int row = group.First; row < group.First + group.Count; ++row) {
      const int32_t target = Cst_RuleTargetItem(items, filter, row);
      // Enable rules act on visible controls, so a target absent from this dialog is passed over.
      // The value loop above has no such test, because a setting can change without its control
      // being here.
      if (target < 0 || !UiKit_HasControl(dialog, items[target].ControlId)) continue;
      const int32_t option = TargetOption(row, target);
      if (option == CST_OPTION_UNKNOWN || IsUserSize(option)) continue;
      int gate = 0;
      int32_t truth = 0, first = -1;
      Cst_ApplyEnableRules(dialog, pass.TipWindow, changed, row, table, target, option, &gate,
                           &truth, &first, pass.Interactive);
    }
  }
  Cst_SetOverlayPageOptions(dialog);

  // Wraps the arrays owned by the running pass, with RuleRows as their length; nothing is copied,
  // so the table must not be kept after the pass.
  Cst_ForbidTable forbid = {pass.ForbidItems, pass.ForbidOptions, pass.ForbidTruths, pass.RuleRows};
  const Cst_RuleGroup forbidden = Cst_FindRuleGroup(CST_KIND_FORBIDDEN);
  for (int row = forbidden.First; row < forbidden.First + forbidden.Count; ++row) {
    const int32_t target = Cst_RuleTargetItem(items, pass.DeviceSheet, row);
    if (target < 0) continue;
    const int32_t option = TargetOption(row, target);
    // Only unknown options are skipped here. User sizes go on, unlike in the two loops above.
    if (option == CST_OPTION_UNKNOWN) continue;
    UiKit_FreeItemHints();
    // The rule reads its operands through the items' setting fields, so the column items must
    // point at the current row before it is evaluated.
    if (items[target].Kind == CST_KIND_PER_PAGE_COLUMN)
      if (Pop_PerPageRow* current = Cst_CurrentPerPageRow())
        Cst_BindPerPageItems(dialog, changed, items, reinterpret_cast<BYTE*>(current));
    int32_t truth = 0;
    // The truth counts only when the evaluation finished. It is handed on even when 0, not just
    // when the rule holds.
    if (Cst_EvalRule(dialog, changed, row, 0, nullptr, &truth) == CST_EVAL_DONE)
      Cst_RecordForbidMark(dialog, &forbid, target, option, truth);
  }

  // Hint rules: their pairs carry hint slots only; a row that holds adds
  // them to the hint lists of its first condition's dialogs.
  const Cst_RuleGroup hints = Cst_FindRuleGroup(CST_KIND_HINT);
  for (int row = hints.First; row < hints.First + hints.Count; ++row) {
    int32_t truth = 0, first = -1;
    if (Cst_EvalRule(dialog, changed, row, 0, &first, &truth) == CST_EVAL_DONE)
      Cst_AddRuleHints(dialog, row, first, truth, 1);
  }

  // Called without a text buffer and with a last argument of 0, and the result is dropped: the
  // change was already accepted, so nothing can be refused here.
  Cst_CheckLayoutRules(dialog, changed, nullptr, 0, 0);
  Cst_LockFixedSettings(dialog, changed);
  Cst_RefreshStopIcons(dialog, pass.TipWindow, changed, pass.DeviceSheet, table);
  Cst_InvalidateDialog(dialog);
}

// Each early return leaves before ApplyPass. Failed arrays give CST_RESULT_NONE, a forbidden value
// CST_RESULT_FORBIDDEN, a No to the per-page question CST_RESULT_PAGE_LIST_NO and a No to the
// conflict question CST_RESULT_DECLINED.
int32_t MainPass(Cst_PassContext& pass) {
  HWND dialog = pass.Dialog;
  const int32_t changed = pass.ChangedControl;
  int32_t result = CST_RESULT_DONE;
  pass.ForbidText[0] = pass.QuestionText[0] = 0;
  RuleArrays arrays(pass);
  if (!arrays.Ready()) return CST_RESULT_NONE;
  // The control id is the low 16 bits: 0x10402 gives 0x402, which is control 1026.
  const int32_t control = changed & 0xFFFF;
  Cst_PassSelectors selectors = Cst_GetPassSelectors();
  // Only changes from controls 1610 and 1539 keep the column selected earlier. For others the
  // reset lasts for this pass, as PassScope puts the saved selectors back.
  if (control != 1610 && control != 1539) {
    selectors.PerPageColumn = -2;
    Cst_SetPassSelectors(selectors);
  }
  if (!pass.Interactive) UiKit_PtrListClear(UiKit_GetEnabledOptionList());
  Cst_PrepareOverlayMarks();

  // A user's change is tested before anything is written. A pass without a changed control has
  // nothing to refuse and applies the fixed settings instead.
  if (pass.Interactive) {
    if (CheckForbiddenValues(pass) == CST_RESULT_FORBIDDEN) return CST_RESULT_FORBIDDEN;
  } else {
    Cst_ApplyFixedSettings(dialog, changed);
    Cst_ClearBookletNupMarks();
  }

  Cst_Item* items = Cst_GetItems();
  if (!pass.DeviceSheet && Cst_IsPerPageRowChanged(dialog, changed)) {
    // A Yes does not end the pass: it only changes the result to be returned, and the conflict
    // checks and ApplyPass still follow.
    if (!Cst_AskPerPageQuestion(dialog)) return CST_RESULT_PAGE_LIST_NO;
    result = CST_RESULT_PAGE_LIST_YES;
    const Cst_RuleGroup group = Cst_FindRuleGroup(CST_KIND_PAGE_DEPENDENT);
    for (int row = group.First; row < group.First + group.Count; ++row) {
      const int32_t target = Cst_RuleTargetItem(items, 0, row);
      if (target < 0) continue;
      Cst_Item& item = items[target];
      // Column items are left for ApplyPass, which handles them through the list view.
      if (item.Kind == CST_KIND_PER_PAGE_COLUMN || item.Pending == -1) continue;
      Cst_WriteItemValue(&item, item.Setting, item.Pending);
      // Cleared right after the write, so the same value is not taken as pending again.
      item.Pending = -1;
    }
  }

  int asked = Cst_CheckMediaTrayConflicts(dialog, changed, pass.DeviceSheet, pass.ConflictFlags,
                                          pass.QuestionText, CST_TEXT_CHARS, pass.ShowMessages,
                                          pass.Interactive);
  DeferredList deviceOptionValues;
  if (Cst_IsDeviceOptionTrigger(dialog, changed)) {
    int rows = 0;
    // Combined with |= so that either check can raise the question. Both work on one QuestionText,
    // and the user sees a single box.
    asked |=
        Cst_CheckDeviceOptionRules(dialog, changed, deviceOptionValues.out(), pass.QuestionText,
                                   CST_TEXT_CHARS, pass.ShowMessages, &rows);
  }
  // Without a user's change no question is asked, and the pass goes on as if the answer were Yes.
  if (pass.Interactive && asked && !Cst_AskQuestion(dialog, pass.QuestionText)) {
    ClearDeclinedPendingValues(dialog);
    if (control == 1159) Cst_SetPerPageRowsChanged(0);
    return CST_RESULT_DECLINED;
  }
  ApplyPass(pass, deviceOptionValues.get(), UiKit_GetStopIconTable());
  return result;
}

int32_t ResolveConstraints(Cst_PassContext& pass, int32_t extraControl) {
  Cst_GetPrinterFacts(pass.PageContext, &pass.Facts);
  // A nonzero control id is what makes a pass interactive; with 0, MainPass refuses nothing over
  // forbidden values and skips the conflict question.
  if (pass.ChangedControl & 0xFFFF) {
    Cst_InvalidateDialog(pass.Dialog);
    pass.Interactive = 1;
  }
  // Done again after MainPass, because ApplyPass ends by invalidating the dialog.
  if (extraControl) Cst_ValidateControl(pass.Dialog, extraControl);
  const int32_t result = MainPass(pass);
  // Every session of this system is native: there are no host items to
  // bring into line with the settings.
  if (extraControl) Cst_ValidateControl(pass.Dialog, extraControl);
  return result;
}

}  // namespace

int32_t Cst_RunConstraints(int32_t mode, HWND dialog, HWND tipWindow, int32_t changedControl,
                           int32_t deviceOptionIndex, int32_t reserved, int32_t extraControl) {
  (void)reserved;
  // A pass started from a box of the pass under way finds nothing to do.
  if (Cst_CurrentPass()) return CST_RESULT_NONE;
  const Ui_PageContext* context = Ui_GetPageContext(dialog);
  if (!dialog || !context || !GetWindowLongPtrW(dialog, DWLP_USER)) return CST_RESULT_NONE;

  Cst_PassContext pass = {};
  pass.Dialog = dialog;
  pass.TipWindow = tipWindow;
  pass.PageContext = context;
  pass.ChangedControl = changedControl;
  // Any negative index becomes -1, so -5 turns into -1 while 3 stays 3.
  pass.DeviceOptionIndex = deviceOptionIndex <= -1 ? -1 : deviceOptionIndex;
  pass.Settings = Ui_GetPrivateDevMode(context);
  pass.DeviceSettings = Ui_GetDeviceSettings(context);
  pass.PageState = Ui_GetPageState(context);
  pass.PagePaperLists = pass.PageState && pass.PageState->bPaperListsBuilt;
  // Declared after the context it installs, so it is destroyed first and the current pass never
  // points to a dead context.
  PassScope scope(&pass);

  Cst_OptionCache cache;
  // The cache is optional: if it could not be set up, the pass runs with a null pointer instead of
  // failing.
  pass.Cache = cache.Ready() ? &cache : nullptr;
  Cst_PassSelectors selectors = Cst_GetPassSelectors();
  selectors.DeviceOptionIndex = pass.DeviceOptionIndex;
  selectors.Settings = pass.Settings;
  selectors.FixedSettings = pass.PageState ? &pass.PageState->FixSettings : nullptr;
  Cst_SetPassSelectors(selectors);
  Cst_LoadOptionState(dialog, changedControl, Cst_GetItems(), pass.Settings, pass.DeviceSettings,
                      pass.PageState, Ui_GetDeviceOptionList());
  pass.ShowMessages = pass.DeviceSettings && pass.DeviceSettings->nShowConstraintMsg != 0;
  if ((changedControl & 0xFFFF) == 1610)
    if (Pop_PerPageRow* current = Cst_CurrentPerPageRow())
      Cst_BindPerPageItems(dialog, changedControl, Cst_GetItems(),
                           reinterpret_cast<BYTE*>(current));
  pass.DeviceSheet = Ui_IsNativeSession(context) ? Ui_GetSessionModeByte(context) != 0
                                                 : Ui_GetPluginHostKind(context) == 2;
  // Other modes stop here with the option state already loaded. They run no rules and leave the
  // remembered sheet as it was.
  if (mode != 0 || !Cst_GetItems()) return CST_RESULT_NONE;
  ForgetOtherSheet(Ui_GetSession(context));
  return ResolveConstraints(pass, extraControl);
}

// Passes 0 as the extra control, so ResolveConstraints leaves out both of its control validations.
DLLEXPORT int32_t WINAPI DoConstraints(int32_t mode, HWND dialog, HWND tipWindow,
                                       int32_t changedControl, int32_t deviceOptionIndex,
                                       int32_t reserved) {
  // The dialogs of the other libraries check their controls here, and show
  // the checks' messages and tips.
  Ui_EnsureDialogTexts();
  return Cst_RunConstraints(mode, dialog, tipWindow, changedControl, deviceOptionIndex, reserved,
                            0);
}
