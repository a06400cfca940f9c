// The list-tip table of a page and the subclass procedures of its combos.
#include "uiproc/framework/list_tips.h"

#include <string>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/upper_services.h"

namespace {

// Ids that UiKit_TrackListItemTip treats apart. The first changes where the tip starts; the other
// two take their text from Ui_ComboItemTip instead of the list.
constexpr int kWideLeftCombo = 2180;  // its tip starts inside the combo
constexpr int kPaperProfileCombo = 3339;
constexpr int kEntryPaperCombo = 3014;

// Gives null both without a state and without a table, so callers need a single test.
UiKit_ListTipEntry* Entries(Ui_PageState* state) {
  return state ? static_cast<UiKit_ListTipEntry*>(state->pListTipSubclasses) : nullptr;
}

// The tooltip control knows a tool by hwnd and uId together, so every message about a combo must
// build the same pair. Only the text pointer is stored here; the buffer must outlive the
// SendMessageW that uses it.
TOOLINFOW ComboTool(HWND combo, UINT flags, WCHAR* text) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = flags;
  tool.hwnd = combo;
  tool.uId = reinterpret_cast<UINT_PTR>(combo);
  tool.lpszText = text;
  return tool;
}

// The list-tip tooltip of the page, made when a subclassed list is first
// painted.
HWND ListTipTooltip(Ui_PageState* state, HWND combo, bool maxWidth) {
  // One tooltip serves the whole page state, so maxWidth counts only in the call that creates it.
  if (state->hListTipTooltip) return state->hListTipTooltip;
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, combo,
                             nullptr, Ui_GetDialogLibInstance(), nullptr);
  if (!tip) return nullptr;
  // With a maximum width set, long text wraps at 1024 pixels; without one the tip stays on a
  // single line.
  if (maxWidth) SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 1024);
  TOOLINFOW tool =
      ComboTool(combo, TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT, nullptr);
  // The tool is registered without text. UiKit_TrackListItemTip supplies text and position before
  // it activates the tip.
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Kept only after creation succeeded, so a failed attempt is repeated at the next paint.
  state->hListTipTooltip = tip;
  return tip;
}

// Shared body of both window procedures. The entry is looked up anew for each message, so a combo
// must have its own procedure back before its entry disappears.
LRESULT ListTipProc(Ui_PageState* state, bool maxWidth, HWND combo, UINT message, WPARAM wParam,
                    LPARAM lParam) {
  HWND dialog = GetParent(combo);
  UiKit_ListTipEntry* entry = UiKit_FindListTipEntryByWindow(state, dialog, combo);
  if (!entry) return 0;
  // Copied out first, because handling the message may free the table; the entry is not touched
  // after the call below.
  WNDPROC previous = entry->PreviousProc;
  // The open list sends this message to its combo before it is drawn, with its own handle in
  // lParam. That is where the list window becomes known, and each repaint after a selection change
  // moves the tip.
  if (message == WM_CTLCOLORLISTBOX) {
    if (HWND tip = ListTipTooltip(state, combo, maxWidth))
      UiKit_TrackListItemTip(combo, reinterpret_cast<HWND>(lParam), tip);
  }
  return CallWindowProcW(previous, combo, message, wParam, lParam);
}

}  // namespace

// The block has one entry more than asked for. With n = 3, entries 0 to 2 are free and entry 3
// holds the end mark; n = 0 gives a table that is full from the start.
int UiKit_InitListTipTable(const void* context, HWND dialog, int n) {
  Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  if (!state || n < 0) return 0;
  // Must come before the new pointer is stored, or the old block and the procedures recorded in it
  // would be lost. If the allocation then fails, the page is left without a table.
  UiKit_UnsubclassListTips(context, dialog);
  auto* entries = static_cast<UiKit_ListTipEntry*>(
      GlobalAlloc(GPTR, (static_cast<SIZE_T>(n) + 1) * sizeof(UiKit_ListTipEntry)));
  if (!entries) return 0;
  // GPTR memory is zeroed, so the other entries already carry id 0 and count as free.
  entries[n].ControlId = UI_LIST_TIP_END;
  state->nListTipSubclasses = 0;
  state->pListTipSubclasses = entries;
  return 1;
}

int UiKit_AddListTipControl(const void* context, HWND dialog, int controlId) {
  return UiKit_SubclassListTip(Ui_GetPageState(context), dialog, controlId, 0);
}

// Fills the first free entry. The end mark, not nListTipSubclasses, bounds the search.
int UiKit_SubclassListTip(Ui_PageState* state, HWND dialog, int controlId, int variant) {
  HWND control = GetDlgItem(dialog, controlId);
  UiKit_ListTipEntry* entry = Entries(state);
  // Ids of 0 and below are refused because 0 and -1 mark free and end entries.
  if (!control || !entry || controlId <= 0) return 0;
  while (entry->ControlId != 0 && entry->ControlId != UI_LIST_TIP_END) ++entry;
  if (entry->ControlId == UI_LIST_TIP_END) return 0;
  WNDPROC proc = variant == 1 ? UiKit_ListTipProcRec : UiKit_ListTipProcCtx;
  entry->ControlId = controlId;
  entry->PreviousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  // UiKit_ReleaseListTips reads this count to tell whether anything is subclassed.
  ++state->nListTipSubclasses;
  return 1;
}

void UiKit_UnsubclassListTips(const void* context, HWND dialog) {
  UiKit_RestoreListTipProcs(Ui_GetPageState(context), dialog);
}

// The count and the tooltip are cleared even when there is no table. A control no longer found in
// the dialog is passed over.
void UiKit_RestoreListTipProcs(Ui_PageState* state, HWND dialog) {
  if (!state) return;
  state->nListTipSubclasses = 0;
  UiKit_DestroyListTipWindow(state);
  UiKit_ListTipEntry* entries = Entries(state);
  if (!entries) return;
  for (UiKit_ListTipEntry* e = entries; e->ControlId != UI_LIST_TIP_END; ++e) {
    HWND control = e->ControlId > 0 ? GetDlgItem(dialog, e->ControlId) : nullptr;
    if (control && e->PreviousProc)
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(e->PreviousProc));
  }
  // Reached only after the procedures are back: a combo still subclassed would find no entry, and
  // ListTipProc would answer its messages with 0.
  state->pListTipSubclasses = nullptr;
  GlobalFree(entries);
}

void UiKit_ReleaseListTips(const void* context, HWND dialog) {
  Ui_PageState* state = Ui_GetPageState(context);
  UiKit_ListTipEntry* entries = Entries(state);
  if (!entries) return;
  // With nothing subclassed the table belongs to no dialog in particular, so the search is skipped
  // and the table is undone.
  bool here = state->nListTipSubclasses <= 0;
  for (UiKit_ListTipEntry* e = entries; !here && e->ControlId != UI_LIST_TIP_END; ++e) {
    HWND control = e->ControlId > 0 ? GetDlgItem(dialog, e->ControlId) : nullptr;
    // Another dialog may have a control with the same id, so the id alone proves nothing. The
    // procedure the control runs now decides.
    const auto proc =
        control ? reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) : nullptr;
    here = proc && (proc == UiKit_ListTipProcCtx || proc == UiKit_ListTipProcRec);
  }
  if (here) UiKit_RestoreListTipProcs(state, dialog);
}

// Leaves the tooltip window alone; UiKit_DestroyListTip removes that.
void UiKit_ResetListTipTable(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  state->nListTipSubclasses = 0;
  // The block goes with the table: the combos it named are gone.
  if (state->pListTipSubclasses) GlobalFree(state->pListTipSubclasses);
  state->pListTipSubclasses = nullptr;
}

void UiKit_DestroyListTip(const void* context) {
  UiKit_DestroyListTipWindow(Ui_GetPageState(context));
}

// Clearing the handle lets the next list paint create a new tooltip.
void UiKit_DestroyListTipWindow(Ui_PageState* state) {
  if (!state || !state->hListTipTooltip) return;
  DestroyWindow(state->hListTipTooltip);
  state->hListTipTooltip = nullptr;
}

// Matches by id alone; the dialog is only tested for null. Refusing ids below 1 keeps free entries
// from matching.
UiKit_ListTipEntry* UiKit_FindListTipEntry(Ui_PageState* state, HWND dialog, int controlId) {
  UiKit_ListTipEntry* entries = Entries(state);
  if (!entries || !dialog || controlId <= 0) return nullptr;
  for (UiKit_ListTipEntry* e = entries; e->ControlId != UI_LIST_TIP_END; ++e)
    if (e->ControlId == controlId) return e;
  return nullptr;
}

// The id must lead back to the same window, which rules out a window outside the dialog or a
// second control sharing the id.
UiKit_ListTipEntry* UiKit_FindListTipEntryByWindow(Ui_PageState* state, HWND dialog, HWND window) {
  int id = window ? GetDlgCtrlID(window) : 0;
  if (!id || GetDlgItem(dialog, id) != window) return nullptr;
  return UiKit_FindListTipEntry(state, dialog, id);
}

UiKit_ListTipEntry* UiKit_FindListTipEntryOfPage(const void* context, HWND dialog, HWND window) {
  return UiKit_FindListTipEntryByWindow(Ui_GetPageState(context), dialog, window);
}

LRESULT CALLBACK UiKit_ListTipProcCtx(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  Ui_PageState* state = Ui_GetPageState(Ui_GetPageContext(GetParent(combo)));
  return ListTipProc(state, true, combo, message, wParam, lParam);
}

// Passes false for maxWidth, so a tooltip created through this variant is not given a wrapping
// width.
LRESULT CALLBACK UiKit_ListTipProcRec(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<Ui_PageState*>(GetWindowLongPtrW(GetParent(combo), DWLP_USER));
  return ListTipProc(state, false, combo, message, wParam, lParam);
}

// Works out the screen row of the selected item, hides the tip, and shows it again only if the row
// is wholly visible and there is text to show.
void UiKit_TrackListItemTip(HWND combo, HWND list, HWND tooltip) {
  TOOLINFOW tool = ComboTool(combo, TTF_TRACK | TTF_ABSOLUTE, nullptr);
  const int id = GetDlgCtrlID(combo);
  const int height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
  const int selection = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  RECT listBox{}, comboBox{};
  GetWindowRect(list, &listBox);
  GetWindowRect(combo, &comboBox);
  const LONG x = id == kWideLeftCombo ? comboBox.left + 18 : comboBox.right;
  // Dropped down: the list lies outside the combo.
  const bool dropped = listBox.top < comboBox.top || listBox.bottom > comboBox.bottom ||
                       listBox.left < comboBox.left || listBox.right > comboBox.right;
  // With the list top at 200, first visible item 5, selection 8 and rows 16 high, y is 200 + 3 *
  // 16 = 248. Without a selection CB_GETCURSEL gives -1, which puts y above the list, and the next
  // test hides the tip.
  const LONG y = listBox.top + static_cast<LONG>(selection - top) * height;
  if (!dropped || y < 0 || y < listBox.top || y > listBox.bottom - height) {
    SendMessageW(tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    return;
  }
  // Hidden before the text is sought, so that each early return below leaves no tip of an earlier
  // item standing.
  SendMessageW(tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  WCHAR text[UI_ITEM_TIP_CHARS] = {};
  // For these two combos no width test is made here; a false result keeps the tip hidden.
  if (id == kPaperProfileCombo) {
    if (!Ui_ComboItemTip(Ui_ComboTipKind::kPaperProfile, GetParent(combo), id, selection, text,
                         UI_ITEM_TIP_CHARS))
      return;
  } else if (id == kEntryPaperCombo) {
    if (!Ui_ComboItemTip(Ui_ComboTipKind::kEntryPaperName, GetParent(combo), id, selection, text,
                         UI_ITEM_TIP_CHARS))
      return;
  } else {
    // The length leaves out the terminator, hence the extra character in the buffer. CB_ERR is
    // negative and ends here together with empty items.
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
    if (length <= 0) return;
    std::u16string item(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selection),
                 reinterpret_cast<LPARAM>(item.data()));
    if (UiKit_ListItemFits(combo, list, item.c_str())) return;
    // Cuts the text to leave room for the final zero, and drops the buffer's extra character when
    // the text is short enough.
    item.resize(std::min<size_t>(static_cast<size_t>(length), UI_ITEM_TIP_CHARS - 1));
    std::copy(item.begin(), item.end(), text);
  }
  text[UI_ITEM_TIP_CHARS - 1] = 0;
  if (!text[0]) return;
  tool.lpszText = text;
  // Position and text are set before activation, so the tip appears in place with the new text.
  SendMessageW(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  // Puts the tip on top without activating it, since taking the activation could close the open
  // list.
  SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}
