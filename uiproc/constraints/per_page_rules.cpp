/*
 * Applies the page-dependent rules and the staple and entry-paper checks to the rows of the
 * per-page lists, and supplies helpers to the built-in rules. Cst_CheckPerPageLists clears the old
 * marks, then for a row binds the items, runs the rules and lastly the row checks. Replacement
 * values go to the row's work copy or to the popup's row copy; the list row itself gets only its
 * flags. The items, the work entries and the pass behind Cst_CurrentPass are shared state, so the
 * order of binding, rules and checks must be kept.
 */
#include "uiproc/constraints/per_page_rules.h"

#include <cstring>
#include <iterator>

#include "common/page_context.h"
#include "common/per_page_list.h"
#include "common/rule_file.h"
#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/entry_paper_tests.h"
#include "uiproc/constraints/fixed_values.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_eval.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/rule_values.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/ui_tables.h"

namespace {

constexpr int kPerPageView = 1539;
// This and the next value are byte offsets of 16-bit flags within a per-page row.
constexpr size_t kRowChanged = 1232;
constexpr size_t kRowDeclined = 1234;
constexpr size_t kEntryWeight = 340;
// Message slot used when the model's stop test names none of its own.
constexpr int kEntryPaperStopSlot = 643;
constexpr int32_t kSameAsBody = UI_TRAY_SOURCE_OF_DOCUMENT;

void Store16(BYTE* row, size_t offset, uint16_t value) {
  std::memcpy(row + offset, &value, sizeof value);
}

int32_t Read32(const BYTE* row, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

// The PerPageList option entries: their marks say which lists a rule
// changed.
BYTE* ListEntry(int listNumber) {
  // Lists count from 1, so list 1 is the first entry; the walk ends with null at the entry with an
  // empty keyword.
  BYTE* entry = Cst_FindBuiltinOptionList("PerPageSetting_op");
  for (int i = 1; entry && Cst_ReadEntryHead(entry).Keyword[0]; ++i) {
    if (i == listNumber) return entry;
    entry = const_cast<BYTE*>(Cst_NextEntry(entry));
  }
  return nullptr;
}

// Uses the entry's disabled field as the changed mark, which Cst_CheckPerPageLists clears at its
// start.
void MarkListChanged(int listNumber) {
  if (BYTE* entry = ListEntry(listNumber)) Cst_SetEntryDisabled(entry, 1);
}

// The work entry of a row: its copy, slots and changed flag.
Ui_PageListSlot* WorkEntry(int listNumber, int rowNumber) {
  size_t count = 0;
  // List and row numbers count from 1 while the slot arrays count from 0. A row beyond the count
  // gets null, which callers must expect.
  Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(listNumber - 1), &count);
  if (!slots || rowNumber < 1 || static_cast<size_t>(rowNumber) > count) return nullptr;
  return &slots[rowNumber - 1];
}

// Adds a ChgMessageStr slot to the row's slot list once.
void AddRowSlot(Ui_PageListSlot* work, int32_t slot) {
  if (!work || !work->hRuleValues) return;
  auto* slots = static_cast<int32_t*>(GlobalLock(work->hRuleValues));
  if (!slots) return;
  // The room is taken from the size of the memory block; once it is full, further slots are
  // dropped.
  const size_t capacity = GlobalSize(work->hRuleValues) / sizeof(int32_t);
  bool present = false;
  for (DWORD i = 0; i < work->nRuleValues && i < capacity && !present; ++i)
    present = slots[i] == slot;
  if (!present && work->nRuleValues < capacity) slots[work->nRuleValues++] = slot;
  GlobalUnlock(work->hRuleValues);
}

// The row copy of a work entry, locked for the life of the object.
class LockedRowCopy {
 public:
  // A block that is missing or smaller than a row is not locked, and get() then returns null. The
  // work entry must outlive this object, since the destructor unlocks through it.
  explicit LockedRowCopy(Ui_PageListSlot* work)
      : work_(work),
        row_(work && work->hRow && GlobalSize(work->hRow) >= POP_PER_PAGE_ROW_SIZE
                 ? static_cast<BYTE*>(GlobalLock(work->hRow))
                 : nullptr) {}
  ~LockedRowCopy() {
    if (row_) GlobalUnlock(work_->hRow);
  }
  LockedRowCopy(const LockedRowCopy&) = delete;
  LockedRowCopy& operator=(const LockedRowCopy&) = delete;
  BYTE* get() const { return row_; }

 private:
  Ui_PageListSlot* work_;
  BYTE* row_;
};

// List and row must both match. Without the test for a current list, a popup that has none would
// match a missing working list.
bool IsCurrentPopupRow(int listNumber, int rowNumber) {
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  return listNumber >= 1 && listNumber <= POP_PER_PAGE_LISTS && popup->CurrentList &&
         popup->CurrentList == popup->WorkingLists[listNumber - 1] &&
         popup->CurrentRow == rowNumber;
}

// Whether the changed control is the control of one of the rule's
// conditions but the last.
bool IsConditionControl(int row, int32_t control) {
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  const Cst_Item* items = Cst_GetItems();
  // A rule with three conditions is searched at positions 0 and 1; a rule with one condition never
  // matches.
  for (int j = 0; rule && items && j + 1 < rule->ConditionCount; ++j) {
    const int32_t item = Cst_ConditionItem(row, j);
    if (item >= 0 && items[item].ControlId == control) return true;
  }
  return false;
}

// Evaluates a page-dependent rule for the bound row; in an interactive
// check of a changed control the rule is evaluated as the row checks do.
bool RuleHoldsForRow(HWND dialog, int32_t changed, int row, int interactive, bool* otherFeature) {
  // Takes no row pointer: it judges whichever row Cst_BindPerPageItems bound last. RowCheckMode is
  // saved and put back, so an enclosing row check keeps its mode. *otherFeature is written only
  // for a row check, so the caller must preset it.
  Cst_PassContext* pass = Cst_CurrentPass();
  const bool rowCheck = interactive && (changed & 0xFFFF) && pass;
  int savedMode = 0;
  if (rowCheck) {
    savedMode = pass->RowCheckMode;
    pass->RowCheckMode = 1;
    pass->RowOtherFeature = 0;
  }
  int32_t truth = 0;
  const int32_t answer = Cst_EvalRule(dialog, changed, row, 0, nullptr, &truth);
  if (rowCheck) {
    *otherFeature = pass->RowOtherFeature != 0;
    pass->RowCheckMode = savedMode;
  }
  return answer == CST_EVAL_DONE && truth;
}

int ChosenListNumber(HWND dialog) {
  const Cst_PassContext* pass = Cst_CurrentPass();
  const OEMDEV* settings = pass ? pass->Settings : Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  return settings ? settings->CoverMFP.nPerPageList : 0;
}

const OEMDEV* PassSettings(HWND dialog) {
  const Cst_PassContext* pass = Cst_CurrentPass();
  return pass ? pass->Settings : Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
}

// The model's answer whether the entry paper must not be fed from the
// tray; its message slot in *slot.
bool EntryPaperStops(HWND dialog, const BYTE* row, int32_t tray, int32_t* slot) {
  auto check = reinterpret_cast<PFN_DDProc_CheckStopEntryPaper>(
      Cfg_GetDeviceLibFunctions()->DDProc_CheckStopEntryPaper);
  if (!check) return false;
  uint16_t id = 0;
  std::memcpy(&id, row + offsetof(Pop_PerPageRow, nPPSEntryNameIndex), sizeof id);
  const Ui_PageState* state = Ui_GetPageState(Ui_GetPageContext(dialog));
  const BYTE* entry = Pop_FindEntryPaperName(state ? state->pEntryPaperNames : nullptr, id);
  int32_t weight = 0;
  if (entry) {
    uint16_t value = 0;
    std::memcpy(&value, entry + kEntryWeight, sizeof value);
    weight = value;
  }
  int32_t answer = 0;
  const BYTE autoSource = static_cast<BYTE>(Cst_AutoTrayId(Ui_GetDeviceConfig()));
  // Only a positive answer is used as a message slot; 0 or less falls back to slot 643.
  if (!check(weight, tray, 1610, 3, &answer, 1, autoSource)) return false;
  *slot = answer > 0 ? answer : kEntryPaperStopSlot;
  return true;
}

// The block of a Staple or HolePunch row for a binding edge (15, 16, 17):
// not-available flag, replacement, message slot.
struct EdgeBlock {
  int32_t Unavailable;
  int32_t Replacement;
  int32_t Slot;
};
// Takes the first row with that value. Each edge has 16 bytes in the row's spare area, so edge 16
// starts at byte 16, with its replacement at byte 20 and its message slot at byte 24.
bool FindEdgeBlock(const Cfg_ShortTextExtraSpareRow* rows, int32_t value, int32_t kind,
                   EdgeBlock* out) {
  if (!rows || kind < 15 || kind > 17) return false;
  for (const Cfg_ShortTextExtraSpareRow* r = rows; r->Head.Keyword[0]; ++r) {
    if (r->Head.Value != value) continue;
    const BYTE* block = r->Unused + 16 * (kind - 15);
    std::memcpy(&out->Unavailable, block, sizeof(int32_t));
    std::memcpy(&out->Replacement, block + 4, sizeof(int32_t));
    std::memcpy(&out->Slot, block + 8, sizeof(int32_t));
    return true;
  }
  return false;
}

}  // namespace

// Runs the page-dependent rules against one row and carries out those that hold and would change
// something. The work copy is refilled from the row first, so values from an earlier check are
// lost, and the later row checks read this copy. It returns 1 only outside the popup, when the
// change is tied to the changed control; in the popup *changed reports the change instead.
int Cst_ApplyRowDependentValues(HWND dialog, int32_t changedControl, BYTE* row, int popup,
                                int* changed, int rowNumber, int listNumber, int interactive,
                                int32_t* stapleMask) {
  Cst_Item* items = Cst_GetItems();
  Ui_PageListSlot* work = WorkEntry(listNumber, rowNumber);
  LockedRowCopy copy(work);
  if (!items || !row || !copy.get()) return 0;
  std::memcpy(copy.get(), row, POP_PER_PAGE_ROW_SIZE);
  const int32_t control = changedControl & 0xFFFF;
  const bool current = popup && IsCurrentPopupRow(listNumber, rowNumber);
  Pop_PerPagePopupState* popupState = Cst_PerPageInputs();
  int result = 0;
  const Cst_RuleGroup group = Cst_FindRuleGroup(CST_KIND_PAGE_DEPENDENT);
  for (int r = group.First; r < group.First + group.Count; ++r) {
    bool otherFeature = false;
    if (!RuleHoldsForRow(dialog, changedControl, r, interactive, &otherFeature)) continue;
    const int32_t target = Cst_RuleTargetItem(items, 0, r);
    if (target < 0) continue;
    Cst_Item& item = items[target];
    const Cst_RuleRecord* rule = Cst_GetRule(r);
    const int32_t option = Cst_OptionIndexByName(rule->Second.Option, target);
    if (option == CST_OPTION_UNKNOWN || option == CST_OPTION_EMPTY) continue;
    const int32_t wanted = Cst_GetOptionValue(&item, option);
    // These answers stand for special cases rather than values, so nothing is written for them.
    if (wanted == CST_OPTION_UNKNOWN || wanted == CST_VALUE_USER_CLASS ||
        wanted == CST_VALUE_NO_LIST || !item.Setting)
      continue;
    // A value that already holds leaves no mark, no pending value and no message, so only real
    // changes are reported.
    if (Cst_ReadItemValue(item.Setting, &item) == wanted) continue;

    if (item.Kind == CST_KIND_PER_PAGE_COLUMN) {
      int32_t code = 0;
      int found = 0;
      // The field lies inside the work copy, so writing it leaves the list row as it was.
      BYTE* field =
          static_cast<BYTE*>(Cst_GetPerPageField(dialog, &item, copy.get(), &code, &found));
      // Bit 0 tells the caller that a rule has dealt with the staple column; the separate staple
      // check is then skipped for this row.
      if (Cst_ItemFeatureIsA(&item, "PerPageListStaple") && stapleMask) *stapleMask |= 1;
      if (popup) {
        if (changed) *changed = 1;
        if (current) {
          Store16(row, kRowChanged, 1);
          // Turns the field's address in the work copy into an offset, so that the same column can
          // be found in the row and in the popup's copy.
          const size_t offset = field ? static_cast<size_t>(field - copy.get()) : 0;
          const size_t width = Cst_WidthCodeBytes(code);
          const BYTE* popupField = reinterpret_cast<const BYTE*>(&popupState->RowCopy) + offset;
          // Writes only while the popup's copy still has the list row's value; a column that
          // already differs there is left alone.
          if (field && std::memcmp(popupField, row + offset, width) == 0) {
            Cst_SetPerPageRowsChanged(1);
            Cst_WriteItemValue(&item, field, wanted);
          }
        }
      } else {
        MarkListChanged(listNumber);
        Store16(row, kRowChanged, 1);
        if (work) work->bChanged = 1;
        if (field) Cst_WriteItemValue(&item, field, wanted);
        // The change is reported only if the changed control belongs to a condition before the
        // last one and the evaluation noted no other feature.
        if (control && interactive && !otherFeature && IsConditionControl(r, control)) result = 1;
      }
    } else {
      if (popup) {
        if (changed) *changed = 1;
        if (current) {
          Store16(row, kRowChanged, 1);
          Cst_SetPerPageRowsChanged(1);
        }
      } else {
        MarkListChanged(listNumber);
        Store16(row, kRowChanged, 1);
        if (work) work->bChanged = 1;
        // For a target that is not a column, only controls 1159 and 1222 count, and only when this
        // is the list chosen in the settings.
        if ((control == 1159 || control == 1222) && listNumber == ChosenListNumber(dialog))
          result = 1;
      }
      // Pending belongs to the item and not to the row, so the last rule applied to an item
      // decides it.
      item.Pending = wanted;
    }
    const Cst_RulePair* pairs = Cst_RulePairs(rule);
    for (int p = 0; pairs && p < rule->PairCount; ++p)
      if (pairs[p].Code == CST_ACTION_QUESTION) AddRowSlot(work, pairs[p].Slot);
  }
  return result;
}

// Runs the check that CheckType selects, entry paper or staple; another type answers 0. It reads
// the work copy without refilling it, so Cst_ApplyRowDependentValues must have run for the same
// row before, and values its rules wrote there are the ones tested.
int Cst_CheckRowMediaTray(const Cst_RowCheck* check) {
  if (!check || !check->Row) return 0;
  Ui_PageListSlot* work = WorkEntry(check->ListNumber, check->RowNumber);
  LockedRowCopy copy(work);
  if (!copy.get()) return 0;
  HWND dialog = check->Dialog;
  const int32_t control = check->ChangedControl & 0xFFFF;
  const OEMDEV* settings = PassSettings(dialog);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool perPageOn = settings && settings->CoverMFP.bUsePerPageSet;
  const bool current = check->Popup && IsCurrentPopupRow(check->ListNumber, check->RowNumber);
  Pop_PerPagePopupState* popupState = Cst_PerPageInputs();
  BYTE* row = check->Row;
  int result = 0;

  if (check->CheckType == CST_ROW_CHECK_ENTRY_PAPER) {
    if (!config || !config->EntryPaperName || !settings || settings->bPerfectBinding != 1) return 0;
    int32_t slot = 0, value = 0;
    if (!Cst_CheckPerPageRowFinishing(dialog, check->ChangedControl, CST_ROW_CHECK_ENTRY_PAPER,
                                      copy.get(), &slot, &value))
      return 0;
    const int32_t tray = Cst_RowEntryPaperTray(copy.get(), settings->nDefaultSource);
    if (tray < 0) return 0;
    // The message comes from the model's stop test; the slot found by the finishing check above is
    // not used here.
    int32_t stopSlot = 0;
    if (!EntryPaperStops(dialog, copy.get(), tray, &stopSlot)) return 0;
    const size_t idAt = offsetof(Pop_PerPageRow, nPPSEntryNameIndex);
    uint16_t id = 0;
    std::memcpy(&id, row + idAt, sizeof id);
    if (check->Popup) {
      if (check->Changed) *check->Changed = 1;
      if (current) {
        Store16(row, kRowChanged, 1);
        Cst_SetPerPageRowsChanged(1);
        // The id compared is the one in the list row, so a row that already has the replacement
        // leaves the popup's copy untouched.
        if (id != static_cast<uint16_t>(value))
          Store16(reinterpret_cast<BYTE*>(&popupState->RowCopy), idAt,
                  static_cast<uint16_t>(value));
      }
    } else {
      Store16(copy.get(), idAt, static_cast<uint16_t>(value));
      // The stored name went with the replaced paper, so it is cleared together with the id.
      std::memset(copy.get() + offsetof(Pop_PerPageRow, szPPSEntryName), 0,
                  sizeof(Pop_PerPageRow::szPPSEntryName));
      MarkListChanged(check->ListNumber);
      Store16(row, kRowChanged, 1);
      if (work) work->bChanged = 1;
      if (perPageOn && check->Interactive &&
          (control == 1006 || control == 1159 || control == 2304))
        result = 1;
    }
    AddRowSlot(work, stopSlot);
    return result;
  }

  if (check->CheckType != CST_ROW_CHECK_STAPLE) return 0;
  int32_t slot = 0, value = 0;
  if (!Cst_CheckPerPageRowFinishing(dialog, check->ChangedControl, CST_ROW_CHECK_STAPLE, copy.get(),
                                    &slot, &value))
    return 0;
  const size_t at = offsetof(Pop_PerPageRow, nStaple);
  int16_t staple = 0;
  std::memcpy(&staple, row + at, sizeof staple);
  if (staple == value) return 0;
  if (check->Popup) {
    if (check->Changed) *check->Changed = 1;
    if (current) {
      Cst_SetPerPageRowsChanged(1);
      BYTE* popupRow = reinterpret_cast<BYTE*>(&popupState->RowCopy);
      // The popup's staple is replaced only while it equals the value that was checked; a
      // different value there is kept.
      if (std::memcmp(popupRow + at, copy.get() + at, sizeof staple) == 0)
        Store16(popupRow, at, static_cast<uint16_t>(value));
    }
  } else {
    Store16(copy.get(), at, static_cast<uint16_t>(value));
    MarkListChanged(check->ListNumber);
    Store16(row, kRowChanged, 1);
    if (work) work->bChanged = 1;
    if (perPageOn && check->Interactive &&
        (control == 1159 || Cst_IsDeviceOptionTrigger(dialog, check->ChangedControl)))
      result = 1;
  }
  AddRowSlot(work, slot);
  return result;
}

int Cst_CheckPerPageLists(HWND dialog, int32_t changedControl, int interactive) {
  Cst_Item* items = Cst_GetItems();
  if (!items) return 0;
  const int32_t control = changedControl & 0xFFFF;
  if (interactive && control) {
    const int changedItem = Cst_FindChangedItem(dialog, changedControl);
    // Leaving here keeps the marks of the previous check, because they are cleared only below.
    if (changedItem == CST_NO_ITEM || !items[changedItem].PerPage) return 0;
  }
  // Every list and column starts the check unmarked.
  for (int n = 1; n <= POP_PER_PAGE_LISTS; ++n)
    if (BYTE* entry = ListEntry(n)) Cst_SetEntryDisabled(entry, 0);
  for (Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    if (item->Kind != CST_KIND_PER_PAGE_COLUMN) continue;
    // Pending goes back to -1 so that a value left by an earlier check does not pass for a new
    // one.
    item->Pending = -1;
    for (BYTE* e = item->Options; e && Cst_ReadEntryHead(e).Keyword[0];
         e = const_cast<BYTE*>(Cst_NextEntry(e)))
      Cst_SetEntryDisabled(e, 0);
  }

  // The presence of this control tells the popup from a page and so selects which lists are
  // examined.
  const bool popup = GetDlgItem(dialog, kPerPageView) != nullptr;
  Pop_PerPagePopupState* popupState = Cst_PerPageInputs();
  const Cst_PassContext* pass = Cst_CurrentPass();
  const Ui_PageState* state = pass ? pass->PageState : Ui_GetPageState(Ui_GetPageContext(dialog));
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  int result = 0;
  for (int n = 1; n <= POP_PER_PAGE_LISTS; ++n) {
    Pop_PerPageList* list =
        popup ? popupState->WorkingLists[n - 1] : (state ? state->pPerPageLists[n - 1] : nullptr);
    if (!list || !list->pRows) continue;
    int listChanged = 0;
    for (uint32_t r = 0; r < list->Head.nRowCount && r < POP_PER_PAGE_ROWS_MAX; ++r) {
      const int rowNumber = static_cast<int>(r) + 1;
      BYTE* row = reinterpret_cast<BYTE*>(&list->pRows[r]);
      // Forgets the message slots of the last check before new ones are added; the array itself is
      // kept.
      if (Ui_PageListSlot* work = WorkEntry(n, rowNumber)) work->nRuleValues = 0;
      // Must come before the rules, which read the row's values through the bound items.
      Cst_BindPerPageItems(dialog, changedControl, items, row);
      // On a page every examined row loses its flags; in the popup only the current row does, and
      // the popup's own flags are cleared with it.
      if (!popup || IsCurrentPopupRow(n, rowNumber)) {
        Store16(row, kRowChanged, 0);
        Store16(row, kRowDeclined, 0);
        if (popup) {
          Cst_SetPerPageRowsChanged(0);
          Cst_ClearPerPageDeclined();
        }
      }
      int rowChanged = 0;
      int32_t stapleMask = 0;
      result |= Cst_ApplyRowDependentValues(dialog, changedControl, row, popup, &rowChanged,
                                            rowNumber, n, interactive, &stapleMask);
      Cst_RowCheck check = {
          dialog, changedControl, CST_ROW_CHECK_STAPLE, row, popup, &rowChanged, rowNumber,
          n,      interactive};
      // A rule on the staple column takes precedence: this check runs only when no rule changed
      // that column.
      if (config && config->PPS_StapleSetting && !(stapleMask & 1))
        result |= Cst_CheckRowMediaTray(&check);
      if (config && config->EntryPaperName) {
        check.CheckType = CST_ROW_CHECK_ENTRY_PAPER;
        result |= Cst_CheckRowMediaTray(&check);
      }
      listChanged |= rowChanged;
    }
    if (popup && listChanged) MarkListChanged(n);
  }
  return result;
}

// Gives the tray that feeds the row's entry paper, or -1 when it cannot be told. A row set to the
// same source as the body gives 1 for document tray 1 but -1 for document tray 260; a tray of the
// row's own is returned as it is, even 260.
int32_t Cst_RowEntryPaperTray(const BYTE* row, int32_t documentTray) {
  if (!row) return -1;
  const int32_t tray = Read32(row, offsetof(Pop_PerPageRow, nPaperSource));
  if (tray != kSameAsBody) return tray;
  if (documentTray == 7 || documentTray == 260 || documentTray == 263) return -1;
  return documentTray;
}

// ---- support of the built-in rule functions ----

void Cst_GetRuleInputs(HWND dialog, Cst_RuleInputs* in) {
  if (!in) return;
  *in = {};
  in->Dialog = dialog;
  const Cst_PassContext* pass = Cst_CurrentPass();
  in->Context = pass ? pass->PageContext : Ui_GetPageContext(dialog);
  in->Settings = pass ? pass->Settings : Ui_GetPrivateDevMode(in->Context);
  in->Device = pass ? pass->DeviceSettings : Ui_GetDeviceSettings(in->Context);
  in->State = pass ? pass->PageState : Ui_GetPageState(in->Context);
  in->Config = Ui_GetDeviceConfig();
  if (pass)
    in->Facts = pass->Facts;
  else
    Cst_GetPrinterFacts(in->Context, &in->Facts);
}

const BYTE* Cst_FindStoredEntryPaper(const Cst_RuleInputs& in, int32_t number) {
  if (!in.State || !in.State->pEntryPaperNames || number == 0) return nullptr;
  return Pop_FindEntryPaperName(in.State->pEntryPaperNames, number);
}

// Hands the slot pointer straight to the model's function, so there is no fallback slot here. When
// the function or the settings are missing, *slot stays untouched.
bool Cst_EntryPaperStops(const Cst_RuleInputs& in, int32_t weight, int32_t tray, int32_t control,
                         int32_t kind, int32_t* slot) {
  auto check = reinterpret_cast<PFN_DDProc_CheckStopEntryPaper>(
      Cfg_GetDeviceLibFunctions()->DDProc_CheckStopEntryPaper);
  if (!check || !in.Settings) return false;
  // The first byte of the automatic tray's paper record names the message
  // variant.
  const BYTE variant = reinterpret_cast<const BYTE*>(&in.Settings->PTInfoAuto)[0];
  return check(weight, tray, control, kind, slot, in.Settings->bPerfectBinding, variant) != 0;
}

// Returns a message slot, or 0 when there is nothing to say, and puts the replacement in *value. A
// result of 0 does not mean that *value is untouched: when stapling is not allowed, edge 15 writes
// 3 in either case, with 410 returned for staple mode 1 and 0 for staple mode 4.
int Cst_CheckStapleAvailable(const Cfg_DeviceConfig* config, int32_t staple, int32_t kind,
                             int32_t* value, const void* context, int32_t extra) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!config || !settings) return 0;
  if (!Cst_IsStapleModeAllowed(settings)) {
    if (value) *value = kind == 16 ? 4 : 3;
    return settings->nStapleMode == 3 || settings->nStapleMode == 4 ? 0 : 410;
  }
  auto available = reinterpret_cast<PFN_DDProc_Chk_AvailableStaple>(
      Cfg_GetDeviceLibFunctions()->DDProc_Chk_AvailableStaple);
  // A zero answer from the model's function ends the check without a change; otherwise the table
  // is asked for a replacement.
  if (!available || !available(context, extra, 0, 0)) return 0;
  EdgeBlock block = {};
  if (!FindEdgeBlock(config->StapleList, staple, kind, &block) || !block.Replacement) return 0;
  if (value) *value = block.Replacement;
  return block.Slot;
}

// Works like the staple check while punching is allowed. When it is not, the answer is 411 in
// every case and *value is written only if the table has a replacement, so the caller should
// preset it.
int Cst_CheckPunchAvailable(const Cfg_DeviceConfig* config, int32_t punch, int32_t kind,
                            int32_t* value, const void* context, int32_t extra) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!config || !settings) return 0;
  if (Cst_IsPunchAllowed(settings)) {
    auto available = reinterpret_cast<PFN_DDProc_Chk_AvailablePunch>(
        Cfg_GetDeviceLibFunctions()->DDProc_Chk_AvailablePunch);
    if (!available || !available(context, kind, 0, 0, extra, Ui_GetDeviceOptionList())) return 0;
    EdgeBlock block = {};
    if (!FindEdgeBlock(config->HolePunchList, punch, kind, &block) || !block.Replacement) return 0;
    if (value) *value = block.Replacement;
    return block.Slot;
  }
  // The punch mode cannot be punched for this binding edge: the model's
  // replacement for the current mode, when it names one.
  EdgeBlock block = {};
  // Looks up the current punch mode from the settings, not the punch argument.
  if (FindEdgeBlock(config->HolePunchList, settings->nPunchNum, kind, &block) &&
      block.Replacement && value)
    *value = block.Replacement;
  return 411;
}

namespace {

constexpr int32_t kImageScreenList = 3397;
constexpr int32_t kTextGraphScreenList = 3445;

// The model's row of a screen in its image or text/graphics screen list;
// null when the model does not list that screen.
const Cfg_TextRow* FindScreenRow(const Cfg_TextRow* rows, int screen) {
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == screen) return &rows[i];
  return nullptr;
}

// A screen chosen in list 3397 or 3445 that the device cannot print: the
// names of every screen of that list it cannot print (at most four), as
// the model lists them, each on a line of the message. Whether a name was
// added; a choice the device can print adds nothing.
bool AppendUnavailableScreens(HWND dialog, const OEMDEV& settings, int32_t control,
                              const WCHAR* lockedPool, WCHAR* message, int capacity) {
  Cst_RuleInputs in;
  Cst_GetRuleInputs(dialog, &in);
  const Cfg_DeviceConfig* config = in.Config;
  if (!config || !config->Dlg_ColorAdjust || config->Dlg_ColorAdjust_Type != 3) return false;
  const bool image = control == kImageScreenList;
  const SHORT* offered =
      in.State ? (image ? in.State->nImageScreens : in.State->nTextGraphScreens) : nullptr;
  const int chosen = image ? settings.nColAdj_ScrImage : settings.nColAdj_ScrTextGraph;
  if (!Cst_IsScreenUnavailable(in.State, chosen, offered)) return false;
  const Cfg_TextRow* rows = image ? config->ColAdj_ScrImage : config->ColAdj_ScrTextGraph;
  bool added = false;
  // Names come out in order of screen number, whatever the order of the model's rows.
  for (int screen = 1; screen <= UI_ENGINE_SCREENS; ++screen) {
    const Cfg_TextRow* row = FindScreenRow(rows, screen);
    if (!row || !Cst_IsScreenUnavailable(in.State, screen, offered)) continue;
    WCHAR name[std::size(Cfg_TextRow{}.Text) + 1] = {};
    for (size_t i = 0; i < std::size(row->Text) && row->Text[i]; ++i) name[i] = row->Text[i];
    if (!name[0]) continue;
    Cst_AppendMessageLine(message, capacity, lockedPool, 1, name);
    added = true;
  }
  return added;
}

}  // namespace

// Picks a message slot by the changed control and adds its text as one line; the answer is 1 only
// if something was added. With control 3104, overlay switch 4, no shared form and an empty
// message, the line is slot 1 followed by slot 148.
int Cst_AppendSettingMessage(HWND dialog, const OEMDEV* settings, int32_t changedControl,
                             const WCHAR* lockedPool, WCHAR* message, int capacity,
                             const DMode_DeviceOptionBlock* deviceSettings) {
  if (!settings || !lockedPool || !message || capacity <= 0) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const int32_t control = changedControl & 0xFFFF;
  int32_t slot = 0;
  int32_t staple = 0, punch = 0, fold = 0;
  switch (control) {
    case 1047:
    case 1050:
      if (Cst_GetFinishingWarnSlots(settings, config, &staple, &punch, &fold))
        slot = control == 1047 ? staple : punch;
      break;
    case 1610:
      if (Cst_GetPassSelectors().PerPageColumn == 3 &&
          Cst_GetFinishingWarnSlots(settings, config, &staple, &punch, &fold))
        slot = staple;
      break;
    case 3104:
      if (settings->nOverlay_Switch_op == 4)
        slot = config && config->Overlay_Shared && deviceSettings && deviceSettings->nSharedForm
                   ? 149
                   : 148;
      break;
    case kImageScreenList:
    case kTextGraphScreenList:
      return AppendUnavailableScreens(dialog, *settings, control, lockedPool, message, capacity);
    default:
      break;
  }
  // An empty pool text would add a blank line, so it counts as no message.
  if (slot <= 0 || !Ui_PoolSlot(lockedPool, slot)[0]) return 0;
  WCHAR line[UI_POOL_SLOT_CHARS * 2 + 1] = {};
  size_t used = 0;
  auto copy = [&](int from) {
    const WCHAR* text = Ui_PoolSlot(lockedPool, from);
    for (size_t i = 0; text[i] && used < std::size(line) - 1; ++i) line[used++] = text[i];
  };
  // The lead-in text goes only before the first line of a message; slot 149 takes its lead-in from
  // slot 2.
  if (!message[0]) copy(slot == 149 ? 2 : 1);
  copy(slot);
  line[used] = 0;
  UiKit_ExpandLineBreaks(line);
  UiKit_AppendLine(message, capacity, line);
  return 1;
}

// Gathers the finishing changes needed when the output paper is set by profile, one bit in Flags
// for each kind: staple and folding together give 1 + 4 = 5. *out is filled even when no bit is
// set, but keeps its old content when the first test returns.
int Cst_CheckOutputPaperTrays(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                              Cst_OutputTrayChanges* out) {
  if (!settings || !config || !config->FeedDirection ||
      settings->nOutPaperSize != CST_OUT_PAPER_PROFILE)
    return 0;
  Cst_OutputTrayChanges changes = {};
  if (Cst_GetStapleChange(settings, &changes.StapleSlot, &changes.StapleSecondSlot,
                          &changes.StapleMode))
    changes.Flags |= 1;
  if (Cst_GetPunchChange(settings, &changes.PunchSlot, &changes.PunchSecondSlot,
                         &changes.PunchMode))
    changes.Flags |= 2;
  if (Cst_GetFoldingChange(settings, &changes.FoldSlot, &changes.FoldMode)) changes.Flags |= 4;
  if (Cst_GetCenterStapleChange(settings, &changes.CenterStapleSlot)) changes.Flags |= 8;
  if (out) *out = changes;
  return changes.Flags != 0;
}
