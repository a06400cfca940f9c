/*
 * Carries out what the rules decide: it builds and shows messages, writes pending values into
 * settings and controls, and sets or lifts the disabled marks of option entries. Messages are
 * gathered from pool slots into one text, whose first line brings the heading, and the finished
 * text then goes to a warning or a yes/no box. Options are found by walking an item's entry list,
 * controls by their number on the dialog, and a control the dialog lacks is skipped. Two flags
 * live here between calls, for changed per-page rows and for a declined row, and they hold until a
 * caller resets them.
 */
#include "uiproc/constraints/rule_effects.h"

#include <cstring>

#include "common/page_context.h"
#include "common/per_page_list.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/ui_tables.h"

namespace {

constexpr int kMessageLineChars = 581;
// The two 16-bit marks fill the last four of a row's 1,236 bytes. They are reached by byte offset,
// so a change of the row layout must move both numbers.
constexpr size_t kRowChangedMark = 1232;
constexpr size_t kRowDeclinedMark = 1234;
// Byte offsets inside an option entry. Only a record of at least 56 bytes (52 + 4) holds both
// fields, so RecordSize is tested before they are read.
constexpr size_t kEntryAlternateValue = 48;
constexpr size_t kEntryAlternateFlag = 52;
// Slot 147 is looked up in the change message pool, slots 400 and 8 in the pool of
// Ui_GetMessagePool.
constexpr int kPerPageHeadingSlot = 147;
constexpr int kNoticeTextSlot = 400;
constexpr int kNoticeCaptionSlot = 8;

uint16_t g_rowsChanged;
// Set by a refusal in Cst_AskPerPageQuestion and kept over later questions, even ones answered
// Yes, until Cst_ClearPerPageDeclined.
uint16_t g_declined;

// A pool slot's text, terminated, into destination.
void CopySlot(const WCHAR* pool, int slot, WCHAR* destination, int capacity) {
  // Terminated before the checks, so a null pool still leaves an empty string; destination needs
  // room for one character even when capacity is 0.
  destination[0] = 0;
  if (!pool || capacity <= 0) return;
  const int length = Ui_GetPoolTextLength(pool, slot);
  // A capacity of 10 takes at most 9 characters and puts the terminator at index 9.
  const int take = length < capacity - 1 ? length : capacity - 1;
  std::memcpy(destination, Ui_PoolSlot(pool, slot), static_cast<size_t>(take) * sizeof(WCHAR));
  destination[take] = 0;
}

// Works on a copy cut to CST_TEXT_CHARS - 1 characters, because line breaks are expanded in place
// and the caller's text is const. The caption is slot 0 of the given pool; a null answer means the
// caller does not need the button.
void ShowBox(const WCHAR* text, HGLOBAL captionPool, UINT type, int* answer) {
  Ui_EnsureDialogTexts();
  WCHAR shown[CST_TEXT_CHARS] = {};
  if (text) {
    int i = 0;
    for (; i < CST_TEXT_CHARS - 1 && text[i]; ++i) shown[i] = text[i];
  }
  UiKit_ExpandLineBreaks(shown);
  WCHAR caption[UI_POOL_SLOT_CHARS + 1] = {};
  {
    // The lock lasts only for this block, so the pool is not held while the modal box waits for
    // the user.
    Ui_LockedPool pool(captionPool);
    CopySlot(pool.get(), 0, caption, UI_POOL_SLOT_CHARS + 1);
  }
  const int result = MessageBoxW(GetActiveWindow(), shown, caption, type);
  if (answer) *answer = result;
}

// The option entry at a position of the item's list; null past its end.
BYTE* EntryAt(const Cst_Item* item, int32_t index) {
  if (!item || !item->Options || index < 0) return nullptr;
  BYTE* entry = item->Options;
  for (int32_t i = 0; entry; ++i) {
    // An entry with an empty keyword ends the list, so an index equal to the number of entries
    // already gives null.
    if (!Cst_ReadEntryHead(entry).Keyword[0]) return nullptr;
    if (i == index) return entry;
    entry = const_cast<BYTE*>(Cst_NextEntry(entry));
  }
  return nullptr;
}

int32_t ReadInt(const void* base, size_t offset) {
  int32_t value = 0;
  // Copied bytewise because an offset into a record need not be aligned for an int32_t.
  std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
  return value;
}

void SetControlEnabled(HWND dialog, int32_t control, bool enable, int32_t focusControl) {
  HWND window = control > 0 ? GetDlgItem(dialog, control) : nullptr;
  if (!window) return;
  EnableWindow(window, enable);
  Ui_UpDownFollowBuddy(window);
  // Keyboard focus must not stay on a control that was just disabled. Only the low 16 bits are
  // compared, and a focusControl of 0 means no control to look after.
  if (!enable && (control & 0xFFFF) == (focusControl & 0xFFFF) && focusControl) SetFocus(dialog);
}

// The button of one option of a button group: the item's own control when
// its option keyword is the entry's, else the control of the other item of
// the feature with that option keyword.
int32_t OptionButton(const Cst_Item* item, const BYTE* entry) {
  const Cst_OptionEntryHead head = Cst_ReadEntryHead(entry);
  // The keyword is widened into a zero-filled buffer because the comparison below covers the whole
  // array; it matches only when the item's Option is zero-filled behind its text as well.
  WCHAR option[CST_KEYWORD_CHARS] = {};
  for (size_t i = 0; i < CST_KEYWORD_CHARS && head.Keyword[i]; ++i)
    option[i] = static_cast<WCHAR>(static_cast<unsigned char>(head.Keyword[i]));
  auto sameOption = [&](const Cst_Item& candidate) {
    return std::memcmp(candidate.Option, option, sizeof option) == 0;
  };
  if (sameOption(*item)) return item->ControlId;
  const Cst_Item* items = Cst_GetItems();
  for (int i = 0; items && !Cst_ItemIsEnd(&items[i]); ++i)
    if (&items[i] != item && std::memcmp(items[i].Feature, item->Feature, sizeof option) == 0 &&
        sameOption(items[i]))
      return items[i].ControlId;
  // 0 means no button carries this option; the callers skip it.
  return 0;
}

// Selects the first row whose item data, a pointer to an option entry, stands for the value; when
// none does, the selection stays as it was.
void SelectByItemData(HWND dialog, int32_t control, UINT countMessage, UINT dataMessage,
                      UINT selectMessage, int32_t value, bool doubleSides, const Cst_Item* item) {
  const LRESULT count = SendDlgItemMessageW(dialog, control, countMessage, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT data =
        SendDlgItemMessageW(dialog, control, dataMessage, static_cast<WPARAM>(row), 0);
    // Rows without an entry give 0, and a failed query gives -1 (CB_ERR or LB_ERR); neither may be
    // used as a pointer.
    if (data == 0 || data == -1) continue;
    const BYTE* rowEntry = reinterpret_cast<const BYTE*>(data);
    bool match = ReadInt(rowEntry, 36) == value;
    // Here the row is matched through the item's own entries: the entry with the wanted value
    // names, if its alternate flag is set, the value of the row to select. With value 5, alternate
    // 2 and the flag set, the row holding 2 is selected.
    if (doubleSides) {
      match = false;
      for (const BYTE* e = item->Options; e && Cst_ReadEntryHead(e).Keyword[0];
           e = Cst_NextEntry(e)) {
        if (Cst_ReadEntryHead(e).RecordSize < kEntryAlternateFlag + 4) break;
        if (ReadInt(rowEntry, 36) == ReadInt(e, kEntryAlternateValue) &&
            Cst_ReadEntryHead(e).ValueId == value && ReadInt(e, kEntryAlternateFlag)) {
          match = true;
          break;
        }
      }
    }
    if (match) {
      SendDlgItemMessageW(dialog, control, selectMessage, static_cast<WPARAM>(row), 0);
      return;
    }
  }
}

}  // namespace

// Only the first line of a text gets the heading, and a headingSlot of 0 or less gives none.
// Heading and message share one line buffer, so a long heading leaves less room for the message,
// which is cut at 580 characters in total.
void Cst_AppendMessageLine(WCHAR* text, int capacity, const WCHAR* lockedPool, int headingSlot,
                           const WCHAR* message) {
  if (!text || !message) return;
  WCHAR line[kMessageLineChars] = {};
  if (!text[0] && headingSlot > 0) {
    CopySlot(lockedPool, headingSlot, line, kMessageLineChars);
    UiKit_ExpandLineBreaks(line);
  }
  size_t used = 0;
  while (line[used]) ++used;
  for (size_t i = 0; message[i] && used < kMessageLineChars - 1; ++i) line[used++] = message[i];
  UiKit_AppendLine(text, capacity, line);
}

bool Cst_AppendPoolMessage(WCHAR* text, int capacity, const WCHAR* lockedPool, int slot,
                           Cst_SlotSet* added) {
  // The slot also indexes added->Seen, so the range check must come before that lookup.
  if (!text || !lockedPool || slot < 0 || slot >= UI_POOL_SLOTS) return false;
  // With a slot set, each slot is added once per set; false tells the caller that the text did not
  // grow.
  if (added && added->Seen[slot]) return false;
  WCHAR slotText[UI_POOL_SLOT_CHARS + 1] = {};
  CopySlot(lockedPool, slot, slotText, UI_POOL_SLOT_CHARS + 1);
  Cst_AppendMessageLine(text, capacity, lockedPool, 1, slotText);
  if (added) {
    added->Seen[slot] = 1;
    ++added->Count;
  }
  return true;
}

void Cst_ShowForbidWarning(const WCHAR* text) {
  ShowBox(text, Ui_GetConstraintMessagePool(), MB_OK | MB_ICONWARNING, nullptr);
}

int Cst_AskQuestion(HWND dialog, const WCHAR* text) {
  (void)dialog;
  int answer = IDYES;
  ShowBox(text, Ui_GetChangeMessagePool(), MB_YESNO | MB_ICONQUESTION, &answer);
  // Anything but No counts as yes, including the 0 MessageBoxW returns when it cannot show the
  // box. Cst_AskPerPageQuestion decides the other way and takes only Yes as consent.
  return answer == IDNO ? 0 : 1;
}

void Cst_ShowPerPageNotice(HWND dialog) {
  (void)dialog;
  Ui_EnsureDialogTexts();
  Ui_LockedPool pool(Ui_GetMessagePool());
  if (!pool.get()) return;
  WCHAR text[UI_POOL_SLOT_CHARS] = {};
  WCHAR caption[UI_POOL_SLOT_CHARS] = {};
  CopySlot(pool.get(), kNoticeTextSlot, text, UI_POOL_SLOT_CHARS);
  CopySlot(pool.get(), kNoticeCaptionSlot, caption, UI_POOL_SLOT_CHARS);
  UiKit_ExpandLineBreaks(text);
  MessageBoxW(GetActiveWindow(), text, caption, MB_OK | MB_ICONINFORMATION);
}

// Warns only when the disabled option is the one in force: the entry must carry the mark, the item
// must be a target for the changed control, and the option's value must equal the current setting
// or count as the same user paper. Otherwise it returns 0 and shows nothing. The upper bound of
// item is not checked, so the caller must pass an index within the table.
int Cst_WarnForbiddenOption(HWND dialog, int32_t changedControl, int32_t item, int32_t option,
                            const WCHAR* text) {
  const Cst_Item* items = Cst_GetItems();
  if (!items || item < 0 || !text || !text[0] || !items[item].Options) return 0;
  const Cst_Item& target = items[item];
  const BYTE* entry = EntryAt(&target, option);
  if (!entry || !Cst_ReadEntryHead(entry).Disabled) return 0;
  if (!Cst_IsRuleTargetControl(items, Cst_FindChangedItem(dialog, changedControl), item)) return 0;
  const int32_t value = Cst_GetOptionValue(&target, option);
  const int32_t current = Cst_ReadItemValue(target.Setting, &target);
  if (value != current && !Cst_AreUserPaperValues(&target, value, current)) return 0;
  Cst_ShowForbidWarning(text);
  return CST_RESULT_FORBIDDEN;
}

void Cst_SetPerPageRowsChanged(int changed) {
  g_rowsChanged = changed ? 1 : 0;
}
int Cst_PerPageRowsChanged(void) {
  return g_rowsChanged;
}
int Cst_PerPageDeclined(void) {
  return g_declined;
}
void Cst_ClearPerPageDeclined(void) {
  g_declined = 0;
}

int Cst_IsPerPageRowChanged(HWND dialog, int32_t changedControl) {
  // 1539 is the per-page list control; the high word of changedControl is ignored.
  if (!GetDlgItem(dialog, 1539) || (changedControl & 0xFFFF) != 1539) return 0;
  const Pop_PerPageRow* row = Cst_CurrentPerPageRow();
  if (!row) return 0;
  uint16_t mark = 0;
  std::memcpy(&mark, reinterpret_cast<const BYTE*>(row) + kRowChangedMark, sizeof mark);
  // Both are needed: the row's own mark and the flag for the whole set, so clearing the flag
  // silences marks that are still in the rows.
  return mark && g_rowsChanged ? 1 : 0;
}

// Builds the question from the heading and the message slots collected for the current row, and
// returns 1 only for Yes. A refusal is stored in the row's declined mark and in the module's flag.
// When the pool is not available it returns 0 without asking and without recording a refusal.
int Cst_AskPerPageQuestion(HWND dialog) {
  Ui_EnsureDialogTexts();
  Pop_PerPageRow* row = Cst_CurrentPerPageRow();
  Ui_LockedPool pool(Ui_GetChangeMessagePool());
  if (!pool.get()) return 0;
  WCHAR text[CST_TEXT_CHARS] = {};
  CopySlot(pool.get(), kPerPageHeadingSlot, text, CST_TEXT_CHARS);
  int used = 0;
  while (text[used]) ++used;
  // The pool text still holds line breaks as a backslash followed by n, since expansion comes at
  // the end; a heading that ends so needs no second break.
  const bool endsWithBreak = used >= 2 && text[used - 2] == u'\\' && text[used - 1] == u'n';
  if (!endsWithBreak && used < CST_TEXT_CHARS - 1) text[used++] = u'\n';
  // The slots the rules collected for the current row.
  const Pop_PerPagePopupState* popup = Cst_PerPageInputs();
  // The work block of the list the sheet's settings choose.
  const OEMDEV* settings = Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  const int number = settings ? settings->CoverMFP.nPerPageList : 1;
  // List numbers count from 1, so list 3 uses index 2; a number outside 1 to UI_PER_PAGE_LISTS
  // falls back to index 0.
  const size_t list = number >= 1 && number <= UI_PER_PAGE_LISTS ? number - 1 : 0;
  size_t slotCount = 0;
  Ui_PageListSlot* slots = Ui_GetPageListSlots(list, &slotCount);
  const size_t rowIndex = popup->CurrentRow > 0 ? static_cast<size_t>(popup->CurrentRow - 1) : 0;
  if (row && slots && rowIndex < slotCount && slots[rowIndex].hRuleValues) {
    const Ui_PageListSlot& work = slots[rowIndex];
    const auto* numbers = static_cast<const int32_t*>(GlobalLock(work.hRuleValues));
    const size_t capacity = GlobalSize(work.hRuleValues) / sizeof(int32_t);
    // Bounded by the allocated size as well as the stored count, so a count larger than the block
    // cannot read past it.
    for (size_t i = 0; numbers && i < work.nRuleValues && i < capacity; ++i) {
      if (used >= CST_TEXT_CHARS - 1) break;
      const int slot = numbers[i];
      const int length = Ui_GetPoolTextLength(pool.get(), slot);
      const WCHAR* slotText = Ui_PoolSlot(pool.get(), slot);
      for (int c = 0; c < length && used < CST_TEXT_CHARS - 1; ++c) text[used++] = slotText[c];
      if (used < CST_TEXT_CHARS - 1) text[used++] = u'\n';
    }
    if (numbers) GlobalUnlock(work.hRuleValues);
  }
  // The loops stop at CST_TEXT_CHARS - 1, which leaves room for this terminator.
  text[used] = 0;
  UiKit_ExpandLineBreaks(text);
  WCHAR caption[UI_POOL_SLOT_CHARS + 1] = {};
  CopySlot(pool.get(), 0, caption, UI_POOL_SLOT_CHARS + 1);
  const int answer = MessageBoxW(GetActiveWindow(), text, caption, MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) return 1;
  if (row) {
    const uint16_t one = 1;
    std::memcpy(reinterpret_cast<BYTE*>(row) + kRowDeclinedMark, &one, sizeof one);
  }
  g_declined = 1;
  return 0;
}

// Writes a deferred value into the setting and, where the control is on this dialog, into the
// control. Nothing is written unless the flag is 1 and Pending is not -1, the mark for no value.
// The result is 0 only when a control is present but its kind is not handled; the setting has been
// written even then.
int Cst_ApplyPendingValue(HWND dialog, Cst_Item* item, int32_t* conflictFlag) {
  if (!item || !conflictFlag) return 1;
  int known = 1;
  if (*conflictFlag == 1 && item->Pending != -1) {
    const int32_t value = item->Pending;
    Cst_WriteItemValue(item, item->Setting, value);
    const Cst_PassContext* pass = Cst_CurrentPass();
    // While a device option is selected in the pass, only the setting is written and the dialog's
    // control is left alone.
    const bool deviceOption = Cst_GetPassSelectors().DeviceOptionIndex >= 0;
    const int32_t control = item->ControlId;
    if (control > 0 && GetDlgItem(dialog, control) && !deviceOption) {
      switch (item->Kind) {
        case CST_KIND_COMBO:
          SelectByItemData(dialog, control, CB_GETCOUNT, CB_GETITEMDATA, CB_SETCURSEL, value,
                           Cst_ItemFeatureIsA(item, "DoubleSides"), item);
          break;
        case CST_KIND_LIST:
          SelectByItemData(dialog, control, LB_GETCOUNT, LB_GETITEMDATA, LB_SETCURSEL, value, false,
                           item);
          break;
        case CST_KIND_OPTION_BUTTON:
          // CheckDlgButton changes one button only, so the whole group is walked to uncheck the
          // others.
          for (const BYTE* e = item->Options; e && Cst_ReadEntryHead(e).Keyword[0];
               e = Cst_NextEntry(e)) {
            const int32_t button = OptionButton(item, e);
            if (button > 0)
              CheckDlgButton(dialog, button,
                             Cst_ReadEntryHead(e).ValueId == value ? BST_CHECKED : BST_UNCHECKED);
          }
          break;
        case CST_KIND_NUMBER_EDIT:
          // Set before SetDlgItemInt, because the edit control sends EN_CHANGE during that call
          // and its handler must already find the bit.
          if (pass && pass->PageState) pass->PageState->dwPopupModeBits |= 0x80;
          // For paper width and length the setting is written, but the edit's text is not touched
          // here.
          if (!Cst_ItemFeatureIsA(item, "Paper_Width") && !Cst_ItemFeatureIsA(item, "Paper_Length"))
            SetDlgItemInt(dialog, control, static_cast<UINT>(value), TRUE);
          break;
        case CST_KIND_CHECK:
          CheckDlgButton(dialog, control, value ? BST_CHECKED : BST_UNCHECKED);
          break;
        default:
          known = 0;
          break;
      }
    }
  }
  // Cleared even when nothing was applied, so a stale value cannot be written by a later call.
  item->Pending = -1;
  *conflictFlag = 0;
  return known;
}

void Cst_EnableItemControls(HWND dialog, const Cst_Item* item, int32_t option,
                            int32_t focusControl) {
  if (!item) return;
  const bool enable = item->Locked == 0;
  if (item->Kind == CST_KIND_OPTION_BUTTON) {
    // Option numbers from CST_OPTION_USER_LARGE_PAPER up have no single entry, so the buttons of
    // the whole feature follow the lock.
    if (option >= CST_OPTION_USER_LARGE_PAPER) {
      const Cst_Item* items = Cst_GetItems();
      for (int i = 0; items && !Cst_ItemIsEnd(&items[i]); ++i)
        if (std::memcmp(items[i].Feature, item->Feature, sizeof item->Feature) == 0)
          SetControlEnabled(dialog, items[i].ControlId, enable, focusControl);
    } else if (const BYTE* entry = EntryAt(item, option)) {
      SetControlEnabled(dialog, OptionButton(item, entry), enable, focusControl);
    }
  } else if (item->ControlId > 0) {
    SetControlEnabled(dialog, item->ControlId, enable, focusControl);
  }
  // The related controls follow the item's lock whichever option was given; the id list ends at
  // the first 0 or after CST_ID_SLOTS ids.
  for (size_t i = 0; i < CST_ID_SLOTS && item->RelatedIds[i]; ++i)
    SetControlEnabled(dialog, item->RelatedIds[i], enable, focusControl);
}

// Merges the verdicts of several rules on one option. The pair of item and option gets one table
// row, and its truth can only go from 0 to 1: with verdicts 0, 1, 0 the entry ends disabled,
// because the last rule cannot release what another forbids. Unused rows must hold item -1 before
// the first call.
void Cst_RecordForbidMark(HWND dialog, Cst_ForbidTable* table, int32_t item, int32_t option,
                          int32_t truth) {
  Cst_Item* items = Cst_GetItems();
  if (!table || !items || item < 0) return;
  size_t at = table->Rows;
  for (size_t i = 0; i < table->Rows; ++i) {
    if (table->Items[i] == item && table->Options[i] == option) {
      at = i;
      break;
    }
    // The first free row ends the search, so used rows must stay together at the front of the
    // table.
    if (table->Items[i] == -1) {
      table->Items[i] = item;
      table->Options[i] = option;
      table->Truths[i] = 0;
      at = i;
      break;
    }
  }
  // The table is full and the pair is not in it: the entry keeps the mark it had.
  if (at == table->Rows) return;
  if (truth) table->Truths[at] = 1;
  const int32_t held = table->Truths[at];
  // These option numbers stand for classes of user papers, not for a position in the entry list.
  if (option >= CST_OPTION_USER_LARGE_PAPER && option <= CST_OPTION_USER_PAPER) {
    Cst_MarkUserPaperClassOptions(dialog, &items[item], option, held);
    return;
  }
  BYTE* entry = EntryAt(&items[item], option);
  if (!entry) return;
  Cst_SetEntryDisabled(entry, held ? 1 : 0);
  // Listed whether the mark was set or lifted.
  UiKit_PtrListAddUnique(UiKit_GetEnabledOptionList(), entry);
}

int Cst_SetOverlayPageOptions(HWND dialog) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || config->SoftOverlay_DlgType != 2) return 0;
  const Cst_PassContext* pass = Cst_CurrentPass();
  // During a pass its settings count, since they may differ from those stored for the page.
  const OEMDEV* settings = pass ? pass->Settings : Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  const BOOL disable = settings && settings->bEnable2p;
  int any = 0;
  // The |= evaluates each call; a short-circuiting || would leave later options unmarked after the
  // first success.
  for (const char* option : {"Ovl_FirstPage", "Ovl_EvenPage", "Ovl_OddPage", "Ovl_FirstPageOnly"})
    any |= Cst_MarkOptionDisabled(u"Ovl_Pages", option, disable);
  return any;
}

void Cst_PrepareOverlayMarks(void) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config) return;
  if (config->Overlay_DlgType == 2) {
    // FALSE lifts the mark; for other dialog types the marks stay as they are.
    Cst_MarkOptionDisabled(u"Overlay_Switch", "Ovl_Host_Create", FALSE);
    Cst_MarkOptionDisabled(u"Overlay_Switch", "Ovl_Host_Print", FALSE);
  }
  if (config->CopyProtect == 2) Cst_MarkOptionDisabled(u"CopyProtect_op", "CP_PasswordCopy", FALSE);
}

void Cst_ClearBookletNupMarks(void) {
  struct Mark {
    const char16_t* feature;
    const char* option;
  };
  static const Mark kMarks[] = {
      {u"DoubleSides", "Booklet"}, {u"Nup_op", "2x2"}, {u"Nup_op", "3x3"}, {u"Nup_op", "4x4"}};
  for (const Mark& m : kMarks)
    if (BYTE* entry = Cst_FindOptionEntry(m.feature, m.option)) Cst_SetEntryDisabled(entry, 0);
}

// Returns 0 when the dialog lacks the control. Outside a pass the page state handed on is null.
int Cst_ValidateControl(HWND dialog, int32_t control) {
  HWND window = GetDlgItem(dialog, control);
  if (!window) return 0;
  const Cst_PassContext* pass = Cst_CurrentPass();
  Ui_ValidateControlArea(pass ? pass->PageState : nullptr, dialog, control);
  InvalidateRect(window, nullptr, FALSE);
  return 1;
}

void Cst_InvalidateDialog(HWND dialog) {
  InvalidateRect(dialog, nullptr, FALSE);
}

void Cst_ResetStopIcons(HWND dialog, UiKit_StopIconRow* table) {
  for (UiKit_StopIconRow* row = table; row && row->ControlId; ++row) {
    // Rows of controls on other dialogs keep their icon and text.
    if (!UiKit_HasControl(dialog, row->ControlId)) continue;
    row->Shown = 0;
    row->Flags = 0;
    row->Text[0] = 0;
  }
}

void Cst_ResetHintLists(void) {
  for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row) {
    row->Active = 0;
    // The slot memory stays allocated; a count of 0 makes its old contents count as empty.
    row->Count = 0;
  }
}

// Adds the message slots of a rule that holds to the hint list of each dialog the item appears on.
void Cst_AddHintSlots(int row, int32_t item, int held) {
  const Cst_Item* items = Cst_GetItems();
  const Cst_RuleRecord* rule = Cst_GetRule(row);
  const Cst_RulePair* pairs = rule ? Cst_RulePairs(rule) : nullptr;
  if (!held || item < 0 || !items || !pairs) return;
  const Cst_Item& target = items[item];
  for (size_t d = 0; d < CST_ID_SLOTS && target.DialogIds[d]; ++d) {
    for (UiKit_HintTableRow* hint = UiKit_GetHintTable(); hint->DialogId; ++hint) {
      if (hint->DialogId != target.DialogIds[d] || !hint->hSlots) continue;
      auto* slots = static_cast<int32_t*>(GlobalLock(hint->hSlots));
      if (!slots) continue;
      hint->Active = 1;
      for (int p = 0; p < rule->PairCount; ++p) {
        bool present = false;
        for (DWORD s = 0; s < hint->Count && !present; ++s) present = slots[s] == pairs[p].Slot;
        // A list holding 12 and 30 that gets a rule with slots 30 and 41 ends as 12, 30, 41. Once
        // UI_HINT_SLOTS are held, further slots are dropped.
        if (!present && hint->Count < UI_HINT_SLOTS) slots[hint->Count++] = pairs[p].Slot;
      }
      GlobalUnlock(hint->hSlots);
    }
  }
}
