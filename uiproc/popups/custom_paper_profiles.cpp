// The custom paper profile form of the paper selection popup (template
// 3002): the printer's user-size paper profiles, those not yet registered
// chosen, registered as custom papers of the list the Custom Paper Setting
// popup edits.
#include "uiproc/popups/custom_paper_profiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/page_state.h"
#include "common/paper_lookup.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/paper_select_lists.h"
#include "uiproc/stores/paper/paper_list_stores.h"

namespace {

// Offers the printer's user-size paper profiles in a list and turns the chosen ones into custom
// paper entries of the page state's working list. FillList stores a pointer to each profile row as
// its item's data, UpdateOk keeps OK within the room that is left, and Register reads the pointers
// back on OK. Register edits a copy and hands it to Pop_RebuildCustomPaperList, which writes the
// ordered result to the working list. The entry array holds the user group first and the profile
// group directly behind it, so an entry's index tells its group.
constexpr int kNameChars = CFG_CUSTOM_PAPER_NAME_CHARS;

// Both counts are clamped so that a bad stored count cannot lead past the array, the second one to
// the room the first leaves. With 29 entries, counts of 20 and 15 give 20 + 9 = 29.
int Entries(const Cfg_CustomPaperData* list) {
  const int first = std::clamp<int>(list->nUserCount, 0, CFG_CUSTOM_PAPER_ENTRIES);
  const int profiles = std::clamp<int>(list->nDeviceCount, 0, CFG_CUSTOM_PAPER_ENTRIES - first);
  return first + profiles;
}

// Index at which the profile group begins. It uses the same clamp as Entries, so the two agree on
// where the groups meet.
int FirstCount(const Cfg_CustomPaperData* list) {
  return std::clamp<int>(list->nUserCount, 0, CFG_CUSTOM_PAPER_ENTRIES);
}

// The entry's name fills its field or ends at a zero; name ends at a zero.
bool SameName(const Cfg_CustomPaperEntry& entry, LPCWSTR name) {
  // The length is counted within the field because a name that fills it has no closing zero, and
  // an ordinary string comparison would run on into the next member.
  size_t length = 0;
  while (length < static_cast<size_t>(kNameChars) && entry.szName[length]) ++length;
  return std::u16string_view(entry.szName, length) == std::u16string_view(name);
}

}  // namespace

// The user group lies first in the array, so a name present in both groups yields the user's
// entry.
int Pop_FindCustomPaperByName(const Cfg_CustomPaperData* list, LPCWSTR name) {
  if (!list || !name) return -1;
  for (int i = 0; i < Entries(list); ++i)
    if (SameName(list->Entries[i], name)) return i;
  return -1;
}

int Pop_FindFormByName(HANDLE printer, LPCWSTR name) {
  if (!name) return -1;
  DWORD needed = 0, count = 0;
  // The first call passes no buffer and is only meant to report the size needed, so its result is
  // not looked at. A size of 0 means there is nothing to read.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return -1;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return -1;
  // The name pointers in these records point into buffer as well, so they are valid only while it
  // lives.
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (forms[i].pName && std::u16string(forms[i].pName) == name) return static_cast<int>(i);
  return -1;
}

// Gives the lowest free code: with 521, 522 and 524 taken the answer is 523. Only the profile
// group is looked at, and a null list yields no code at all.
int Pop_NextFreeCustomPaperCode(const Cfg_CustomPaperData* list) {
  if (!list) return POP_NO_PAPER_CODE;
  // One flag per code, with one more than the last code so that this code is itself a valid index.
  std::vector<bool> taken(POP_PROFILE_PAPER_LAST_CODE + 1);
  for (int i = FirstCount(list); i < Entries(list); ++i)
    if (list->Entries[i].wPaperId <= POP_PROFILE_PAPER_LAST_CODE)
      taken[list->Entries[i].wPaperId] = true;
  for (int code = POP_PROFILE_PAPER_FIRST_CODE; code <= POP_PROFILE_PAPER_LAST_CODE; ++code)
    if (!taken[code]) return code;
  return POP_NO_PAPER_CODE;
}

int Pop_ParseProfileNumber(LPCWSTR name) {
  int number = 0;
  // "[12] A4" stops at the bracket and gives 12. A name without a bracket is read to its end, so
  // "A4" gives 4.
  for (int i = 0; name && i < kNameChars && name[i] && name[i] != u']'; ++i)
    if (name[i] >= u'0' && name[i] <= u'9' && number < 100000000)
      number = number * 10 + (name[i] - u'0');
  return number;
}

void Pop_MakeProfilePaperName(const Pop_PaperProfileRow* row, WCHAR* name) {
  if (!name) return;
  name[0] = 0;
  if (!row) return;
  OemDev_PaperProfile v;
  std::memcpy(&v, &row->Value, sizeof v);
  char number[16];
  std::snprintf(number, sizeof number, "[%d] ", v.nPPFIndex);
  std::u16string text(number, number + std::strlen(number));
  // The loop is bounded by the field's size as well as by a zero, since the profile name may fill
  // its field.
  for (size_t i = 0; i < std::size(v.szPPFName) && v.szPPFName[i]; ++i) text += v.szPPFName[i];
  // The cut counts the number prefix too: "[12] " takes 5 of the 31 characters and leaves 26 for
  // the profile's name.
  const size_t n = std::min(text.size(), static_cast<size_t>(POP_PROFILE_PAPER_NAME_CHARS));
  std::memcpy(name, text.data(), n * sizeof(WCHAR));
  name[n] = 0;
}

int Pop_IsProfileUnregistered(const Cfg_CustomPaperData* list, const Pop_PaperProfileRow* row) {
  if (!list || !row) return 1;
  WCHAR name[POP_PROFILE_PAPER_NAME_CHARS + 1];
  Pop_MakeProfilePaperName(row, name);
  const LONG cx = row->Value.szPPFPaperSize.cx, cy = row->Value.szPPFPaperSize.cy;
  for (int i = 0; i < Entries(list); ++i) {
    const Cfg_CustomPaperEntry& e = list->Entries[i];
    // Name and size must both agree. A profile whose size has changed since it was registered
    // therefore counts as unregistered and is preselected, and Register then finds its name and
    // asks before replacing it.
    if (SameName(e, name) && e.nWidth == cx && e.nLength == cy) return 0;
  }
  return 1;
}

namespace {

// The entry made from the profile with the given code.
void FillEntry(Cfg_CustomPaperEntry* entry, LPCWSTR name, const Pop_PaperProfileRow* row,
               int code) {
  // Clearing first also ends the name: the copy below stops one character short of the field, so a
  // zero always remains.
  std::memset(entry, 0, sizeof *entry);
  for (int i = 0; i < kNameChars - 1 && name[i]; ++i) entry->szName[i] = name[i];
  entry->nWidth = row->Value.szPPFPaperSize.cx;
  entry->nLength = row->Value.szPPFPaperSize.cy;
  LONG left = 0, top = 0, right = 0, bottom = 0;
  Cfg_GetCustomPaperMargins(Ui_GetDeviceConfig(), &left, &top, &right, &bottom);
  // Margins are scaled by 100 to the unit of the paper size. Left and top are stored as they are,
  // right and bottom as positions measured from the left and top edges: a width of 210000 with a
  // right margin of 50 gives 210000 - 5000 = 205000.
  entry->nImageableLeft = left * 100;
  entry->nImageableTop = top * 100;
  entry->nImageableRight = entry->nWidth - right * 100;
  entry->nImageableBottom = entry->nLength - bottom * 100;
  entry->wPaperId = static_cast<WORD>(code);
  entry->wValue = 0;
}

}  // namespace

int Pop_MakeCustomPaperEntry(Cfg_CustomPaperEntry* entry, LPCWSTR name,
                             const Cfg_CustomPaperData* list, const Pop_PaperProfileRow* row) {
  if (!entry || !name || !row) return 0;
  // The code is chosen before the entry is written, so the entry may be the slot directly behind
  // the used ones of list, which is how Register calls this.
  const int code = Pop_NextFreeCustomPaperCode(list);
  if (code == POP_NO_PAPER_CODE) return 0;
  FillEntry(entry, name, row, code);
  return 1;
}

void Pop_RebuildCustomPaperList(Cfg_CustomPaperData* destination,
                                const Cfg_CustomPaperData* source) {
  if (!destination || !source) return;
  // The source may be the destination's own copy.
  const Cfg_CustomPaperData from = *source;
  // The whole structure is cleared, so slots behind the copied entries hold nothing old.
  std::memset(destination, 0, sizeof *destination);
  int at = 0;
  // Code 0 marks an entry as dropped. The remaining ones close up and keep their order.
  for (int i = 0; i < FirstCount(&from); ++i)
    if (from.Entries[i].wPaperId != 0) destination->Entries[at++] = from.Entries[i];
  destination->nUserCount = static_cast<SHORT>(at);
  std::vector<int> numbers;
  for (int i = FirstCount(&from); i < Entries(&from); ++i)
    if (from.Entries[i].wPaperId != 0)
      numbers.push_back(Pop_ParseProfileNumber(from.Entries[i].szName));
  std::sort(numbers.begin(), numbers.end());
  // Each number may stand here only once, because the loop below copies all entries of a number in
  // one pass and a repeated number would copy them again.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const int first = at;
  // Profile entries numbered 7, 3, 7 give the numbers 3 and 7, so entry 3 is copied first and then
  // both entries 7 in their old order.
  for (int number : numbers)
    for (int i = FirstCount(&from); i < Entries(&from); ++i)
      if (from.Entries[i].wPaperId != 0 && Pop_ParseProfileNumber(from.Entries[i].szName) == number)
        destination->Entries[at++] = from.Entries[i];
  destination->nDeviceCount = static_cast<SHORT>(at - first);
}

// ---- the popup ----

namespace {

// String pool slots for the message caption and the two yes/no questions: the name is already in
// the custom paper list, or it is already a form of the printer.
constexpr int kCaptionSlot = 8;
constexpr int kNameTakenSlot = 449;
constexpr int kFormTakenSlot = 450;

HWND List(HWND popup) {
  return GetDlgItem(popup, POP_SELECT_LIST);
}

// The list edited here is the copy in the page state. It is null without a page state, which
// callers must check.
Cfg_CustomPaperData* WorkingList(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? &state->CustomPaperCopy : nullptr;
}

void UpdateOk(HWND popup) {
  const Cfg_CustomPaperData* list = WorkingList(Pop_Context(popup));
  // Each selected row is counted as one new entry, even if it would replace an existing one. With
  // 27 of 29 entries used, two selected rows leave OK enabled and three disable it.
  const int selected = static_cast<int>(SendMessageW(List(popup), LVM_GETSELECTEDCOUNT, 0, 0));
  Ui_EnableControl(popup, IDOK,
                   list && selected >= 1 && Entries(list) + selected <= CFG_CUSTOM_PAPER_ENTRIES);
}

void FillList(HWND popup, const void* context) {
  HWND list = List(popup);
  const Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  const Cfg_CustomPaperData* working = WorkingList(context);
  if (!list || !rows || !working) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  int index = 0;
  // The rows are counted from 1 up to and including the count, and row 0 is not listed.
  for (int n = 1; n <= Pop_GetPaperProfileCount(context); ++n) {
    if (rows[n].Value.nPPFPaper != CFG_PAPER_ID_USER) continue;
    Pop_PaperProfileTexts texts;
    Pop_DescribePaperProfile(context, &rows[n], &texts);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = index++;
    item.pszText = texts.Text[0];
    // Register reads this pointer back, so the profile rows must stay where they are for as long
    // as the list shows them.
    item.lParam = reinterpret_cast<LPARAM>(&rows[n]);
    item.stateMask = LVIS_SELECTED;
    // Profiles not yet registered start out selected, so pressing OK at once registers them.
    item.state = Pop_IsProfileUnregistered(working, &rows[n]) ? LVIS_SELECTED : 0;
    const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0) continue;
    // The weight unit is not shown.
    const int kTextOf[8] = {0, 1, 2, 3, 4, 5, 7, 8};
    // Column 0 was set by the insertion. From column 6 on the text index runs one ahead, which
    // leaves out text 6.
    for (int k = 1; k < 8; ++k) {
      LVITEMW sub = {};
      sub.iSubItem = k;
      sub.pszText = texts.Text[kTextOf[k]];
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void Prepare(HWND popup, const void* context) {
  // The label from the template stays when the table or its string is missing or empty.
  if (const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DeviceCustomPaper", 0)) {
    WCHAR label[CFG_DISP_TEXT_CHARS] = {};
    if (Ui_GetDisplayString(table->Rows, "PaperProfileViewName", label, CFG_DISP_TEXT_CHARS) &&
        label[0])
      SetDlgItemTextW(popup, POP_SELECT_LABEL, label);
  }
  DispHintControl(popup, context, 3002);
  Ui_ShowControl(popup, POP_SELECT_REFRESH, FALSE);
  int widths[8] = {};
  const int sum = Pop_MeasurePaperProfileColumns(popup, context, widths, true);
  RECT list = {};
  GetWindowRect(List(popup), &list);
  // The popup only ever grows. Columns of 500 in a list 440 wide, with 8 columns, ask for 60 + 3 *
  // 8 = 84 more.
  if (sum > list.right - list.left)
    Pop_WidenSelectPopup(popup,
                         sum - (list.right - list.left) + 3 * Pop_ColumnCount(POP_PROFILE_COLUMNS),
                         true, true);
  Pop_InsertSelectColumns(popup, POP_PROFILE_COLUMNS, widths);
  // Filling comes after the columns exist, and before UpdateOk, which counts the rows preselected
  // here.
  FillList(popup, context);
  UpdateOk(popup);
  // The list starts with the focus, its chosen rows shown as such.
  SetFocus(List(popup));
}

// Registers the chosen profiles into the working list.
void Register(HWND popup, const void* context) {
  Cfg_CustomPaperData* working = WorkingList(context);
  if (!working) return;
  // All changes go into this copy, so the working list is written once, at the end. If the
  // allocation fails, nothing is registered.
  std::unique_ptr<Cfg_CustomPaperData> source(new (std::nothrow) Cfg_CustomPaperData(*working));
  if (!source) return;
  HWND list = List(popup);
  HANDLE printer = Ui_GetPrinterHandle(context);
  // Starting from -1 makes the search begin at the first item, and each later search continues
  // behind the item found last.
  for (int item = -1;;) {
    item = static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED));
    if (item < 0) break;
    LVITEMW read = {};
    read.mask = LVIF_PARAM;
    read.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
    const auto* row = reinterpret_cast<const Pop_PaperProfileRow*>(read.lParam);
    if (!row) continue;
    WCHAR name[POP_PROFILE_PAPER_NAME_CHARS + 1];
    Pop_MakeProfilePaperName(row, name);
    // The search runs in the copy, so it also finds entries that earlier passes of this loop have
    // added.
    const int found = Pop_FindCustomPaperByName(source.get(), name);
    if (found >= 0) {
      // Answering no leaves out this profile only, and the loop goes on with the next one.
      if (Ui_MessageBoxPoolWithText(popup, kCaptionSlot, kNameTakenSlot, 0,
                                    MB_ICONQUESTION | MB_YESNO, name, nullptr) != IDYES)
        continue;
      Cfg_CustomPaperEntry& entry = source->Entries[found];
      if (found >= FirstCount(source.get())) {
        // Replaced in place, keeping its code: documents that chose the
        // paper keep it.
        FillEntry(&entry, name, row, entry.wPaperId);
        continue;
      }
      std::memset(&entry, 0, sizeof entry);  // dropped by the rebuild
    } else if (Pop_FindFormByName(printer, name) >= 0 &&
               Ui_MessageBoxPoolWithText(popup, kCaptionSlot, kFormTakenSlot, 0,
                                         MB_ICONQUESTION | MB_YESNO, name, nullptr) != IDYES) {
      continue;
    }
    const int at = Entries(source.get());
    if (at >= CFG_CUSTOM_PAPER_ENTRIES) continue;
    // The new entry goes directly behind the used ones and becomes part of the list only when the
    // count is raised, which happens only if a code was free.
    if (Pop_MakeCustomPaperEntry(&source->Entries[at], name, source.get(), row))
      source->nDeviceCount = static_cast<SHORT>(source->nDeviceCount + 1);
  }
  // The rebuild removes the entries cleared above and puts the profile group in order of its
  // numbers.
  Pop_RebuildCustomPaperList(working, source.get());
  Pop_SavePaperProfiles(context);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A change of selection arrives as an item change, so OK is judged anew each time.
    if (header && header->idFrom == POP_SELECT_LIST && header->code == LVN_ITEMCHANGED)
      UpdateOk(popup);
    return 0;
  }
  // The whole wParam is compared: a button click.
  if (message != WM_COMMAND) return 0;
  switch (wParam) {
    case IDOK:
      *handled = TRUE;
      Register(popup, context);
      EndDialog(popup, IDOK);
      return 1;
    case IDCANCEL:
      // The stored profiles undo what a refresh before brought.
      *handled = TRUE;
      Pop_LoadPaperProfiles(context);
      EndDialog(popup, IDCANCEL);
      return 1;
  }
  return 0;
}

// Pairs of a control id and its help value, closed by a pair of zeros.
const int32_t kHelp[] = {POP_SELECT_LABEL,
                         9842,
                         POP_SELECT_LIST,
                         9842,
                         POP_ID_HINT_ICON,
                         -1,
                         POP_ID_HINT_TEXT,
                         -1,
                         1069,
                         -1,
                         0,
                         0,
                         0};

const Pop_PopupDesc kForm = {
    3002,
    0,
    kHelp,
    "Dlg_DeviceCustomPaper",
    8350,
    nullptr,
    nullptr,
    nullptr,
    POP_NO_COMMON_HOOK | POP_NO_MODEL_HOOK | POP_NO_DEFAULT | POP_NO_DISABLE_LIST | POP_NO_BACKUP,
    nullptr,
    Prepare,
    Own,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

INT_PTR CALLBACK Pop_FormSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kForm, dialog, message, wParam, lParam);
}
