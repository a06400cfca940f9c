// The paper selection popup (template 3002) in its entry paper name and
// paper profile forms: the printer's list as the sheet holds it, with a
// Refresh that asks the printer again.
#include <cstring>
#include <memory>
#include <new>

#include "common/disp_string_catalogue.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/paper_select_lists.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/page_paper_controls.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

// Labels the Refresh button and the list's caption from the popup's own
// texts.
void LabelFromTable(HWND popup, LPCSTR section, LPCSTR refreshKey, LPCSTR labelKey) {
  // Without a table, or when a key has no text, the control keeps the wording of the template.
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  if (!table) return;
  WCHAR text[CFG_DISP_TEXT_CHARS] = {};
  if (Ui_GetDisplayString(table->Rows, refreshKey, text, CFG_DISP_TEXT_CHARS) && text[0])
    SetDlgItemTextW(popup, POP_SELECT_REFRESH, text);
  // Emptied so that the button's text cannot end up as the list's caption.
  text[0] = 0;
  if (Ui_GetDisplayString(table->Rows, labelKey, text, CFG_DISP_TEXT_CHARS) && text[0])
    SetDlgItemTextW(popup, POP_SELECT_LABEL, text);
}

HWND List(HWND popup) {
  return GetDlgItem(popup, POP_SELECT_LIST);
}

// Widens the popup when the list's columns need more than the list has.
void FitColumns(HWND popup, const int* widths, int sum, int columns, bool cap, bool hint) {
  // The 3 pixels a column are spare room on top of the shortfall: a list 500 wide whose 7 columns
  // need 540 asks for 40 + 21 = 61. When the columns fit, nothing changes; the popup is not made
  // narrower.
  RECT list = {};
  GetWindowRect(List(popup), &list);
  const int d = sum - (list.right - list.left);
  if (d > 0) Pop_WidenSelectPopup(popup, d + 3 * columns, cap, hint);
  (void)widths;
}

// Adds one row with its cells. The item's lParam is the address of the store's row, not a copy, so
// it is good only while the store keeps that row in place. texts must hold at least columns
// strings.
void InsertRow(HWND list, int index, const void* row, const WCHAR* const* texts, int columns) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  item.iItem = index;
  item.pszText = const_cast<WCHAR*>(texts[0]);
  item.lParam = reinterpret_cast<LPARAM>(row);
  // The state itself is left at 0, so the row goes in unselected.
  item.stateMask = LVIS_SELECTED;
  const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  if (at < 0) return;
  // The first cell went in with the item; the others are set at the index the list view returned,
  // which need not be the one asked for.
  for (int k = 1; k < columns; ++k) {
    LVITEMW sub = {};
    sub.iSubItem = k;
    sub.pszText = const_cast<WCHAR*>(texts[k]);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
  }
}

// After a Refresh: the columns take the widths the new rows need, the
// popup widening as on opening.
void RefitColumns(HWND popup, const int* widths, int sum, int columns, bool cap) {
  // The popup grows first, so the list already has its new width when the columns take theirs.
  FitColumns(popup, widths, sum, columns, cap, false);
  for (int k = 0; k < columns; ++k)
    SendMessageW(List(popup), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(k), widths[k]);
}

// ---- the entry paper name form ----

// What Cancel gives back: the store's count and rows, taken as the popup
// opens (the settings are the pattern's backup).
struct EntryBackup {
  // The number of names that goes with the saved rows; the two are put back together, or the store
  // would disagree with itself.
  DWORD count = 0;
  std::unique_ptr<Pop_EntryPaperRow[]> rows;
  // The choices of the places as the popup opened, which OK compares with through DropStale.
  OemDev_TrayEntryNameSetInfo places = {};
};
// There is one backup for the module, so it serves one open entry paper popup at a time.
// PrepareEntryForm fills it and WM_DESTROY frees the rows.
EntryBackup g_entryBackup;

void FillEntryList(HWND popup, const void* context) {
  HWND list = List(popup);
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Everything that can stop the fill is tested before redrawing is turned off, so the list cannot
  // be left frozen.
  if (!list || !rows || !s) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // Counts the rows shown, apart from the store's n: if the mask allows only names 1 and 3, they
  // go to list rows 0 and 1.
  int index = 0;
  for (int n = 1; n <= Pop_GetEntryPaperCount(context); ++n) {
    if (Pop_TestEntryMaskBit(s->byEntryNameMask, n) != 1) continue;
    Pop_EntryPaperTexts texts;
    Pop_DescribeEntryPaperName(context, &rows[n], &texts);
    WCHAR trays[POP_TRAY_TEXT_CHARS];
    Pop_EntryPaperTrayText(context, &rows[n], trays);
    // The order must be that of the entry paper column set, with the tray text last.
    const WCHAR* cells[7] = {texts.Text[0], texts.Text[1], texts.Text[2], texts.Text[3],
                             texts.Text[4], texts.Text[5], trays};
    InsertRow(list, index++, &rows[n], cells, 7);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Runs as the popup opens. The columns are measured and the popup widened before the columns go
// in, and they must exist before the rows are filled. The backup is taken here, before the user
// can press Refresh, so that it holds the store from before the popup.
void PrepareEntryForm(HWND popup, const void* context) {
  LabelFromTable(popup, "Dlg_EntryNameSelect", "EntryName_RefreshOption", "SelectViewName");
  int widths[8] = {};
  const int sum = Pop_MeasureEntryListColumns(popup, context, widths);
  FitColumns(popup, widths, sum, Pop_ColumnCount(POP_ENTRY_COLUMNS), false, false);
  Pop_InsertSelectColumns(popup, POP_ENTRY_COLUMNS, widths);
  FillEntryList(popup, context);
  const Ui_PageState* state = Ui_GetPageState(context);
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // The whole store is copied, not just the names in use, since Cancel writes the whole of it
  // back. If the memory cannot be had, the pointer is null and Cancel leaves the store alone.
  g_entryBackup.rows.reset(new (std::nothrow) Pop_EntryPaperRow[POP_ENTRY_PAPER_ROWS]);
  if (g_entryBackup.rows && rows && state) {
    std::memcpy(g_entryBackup.rows.get(), rows, sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
    g_entryBackup.count = state->nEntryPaperNames;
  }
  if (s) g_entryBackup.places = s->TrayEntryNameSetInfo;
}

// Drops a place's choice that was none when the popup opened or that the
// store no longer holds as it was.
void DropStale(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  if (!s || !rows) return;
  const int count = Pop_GetEntryPaperCount(context);
  OemDev_TrayEntryNameSetInfo& now = s->TrayEntryNameSetInfo;
  const OemDev_TrayEntryNameSetInfo& was = g_entryBackup.places;
  // Pairs the live choice of each place with the same place as it was on opening. The live one is
  // changed through its pointer, so the settings themselves are written.
  const std::pair<OemDev_EntryName*, const OemDev_EntryName*> places[] = {
      {&now.InTaryEntryName, &was.InTaryEntryName},
      {&now.PBTaryEntryName, &was.PBTaryEntryName},
      {&now.FCTaryEntryName, &was.FCTaryEntryName},
      {&now.BCTaryEntryName, &was.BCTaryEntryName}};
  // The test looks at the choice as opened: a place that had index 0 then is cleared whatever it
  // holds now, and one whose old choice is no longer valid in the current store is cleared too.
  for (const auto& [current, opened] : places)
    if (opened->nEntryNameIndex == 0 || !Pop_IsEntrySelectionValid(rows, count, opened))
      Pop_ClearEntryPaperName(current);
}

// The form's own messages. Setting handled marks a button as dealt with here; other messages
// return 0 with it untouched, WM_DESTROY among them, although that one frees the backup rows
// first.
INT_PTR EntryOwn(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_DESTROY) {
    g_entryBackup.rows.reset();
    return 0;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case POP_SELECT_REFRESH:
      *handled = TRUE;
      // When nothing was fetched the list, its columns and the popup stay as they are. Otherwise
      // the rows are measured afresh, and the refill also renews the row addresses held by the
      // items.
      if (Pop_AcquireEntryPaperNames(popup, context, TRUE)) {
        int widths[8] = {};
        const int sum = Pop_MeasureEntryListColumns(popup, context, widths);
        RefitColumns(popup, widths, sum, Pop_ColumnCount(POP_ENTRY_COLUMNS), false);
        FillEntryList(popup, context);
      }
      return 1;
    case IDOK:
      *handled = TRUE;
      // OK keeps the store as the last Refresh left it, so the choices in the settings are brought
      // into line with it before the popup closes.
      Pop_ClearUnlistedEntrySelections(context);
      Pop_ClearUnlistedPerPageEntries(context);
      DropStale(context);
      EndDialog(popup, IDOK);
      return 1;
    case IDCANCEL: {
      // The store as it was; the settings (mask included) come back byte
      // for byte from the pattern's backup.
      Ui_PageState* state = Ui_GetPageState(context);
      Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
      if (state && rows && g_entryBackup.rows) {
        // Undoes a Refresh in place: the rows are written back into the same array, and the count
        // with them.
        std::memcpy(rows, g_entryBackup.rows.get(),
                    sizeof(Pop_EntryPaperRow) * POP_ENTRY_PAPER_ROWS);
        state->nEntryPaperNames = g_entryBackup.count;
      }
      OEMDEV* s = Ui_GetPrivateDevMode(context);
      const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
      // The whole structure is overwritten, so any setting changed while the popup was open is
      // taken back, not just the entry paper ones.
      if (s && backup) std::memcpy(s, backup, sizeof(OEMDEV));
      // Comes last, when both the store and the settings are back.
      Pop_ClearUnlistedPerPageEntries(context);
      *handled = TRUE;
      EndDialog(popup, IDCANCEL);
      return 1;
    }
  }
  return 0;
}

// Pairs of a control and its help number, closed by zeros; the caption and the list share one.
const int32_t kEntryHelp[] = {
    POP_SELECT_REFRESH, 9830, POP_SELECT_LABEL, 9835, POP_SELECT_LIST, 9835, 0, 0, 0};

// The descriptor that makes the common popup code show the entry paper form. POP_NO_BACKUP is left
// out on purpose of Cancel, which reads the settings from the pattern's backup.
const Pop_PopupDesc kEntryForm = {
    3002,
    0,
    kEntryHelp,
    "Dlg_EntryNameSelect",
    9825,
    nullptr,
    nullptr,
    nullptr,
    POP_NO_COMMON_HOOK | POP_NO_MODEL_HOOK | POP_NO_DEFAULT | POP_NO_DISABLE_LIST,
    nullptr,
    PrepareEntryForm,
    EntryOwn,
    nullptr,
    nullptr,
    nullptr};

// ---- the paper profile form ----

void FillProfileList(HWND popup, const void* context) {
  HWND list = List(popup);
  const Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!list || !rows) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // Profiles have no mask: each one from 1 to the count is shown, so row n of the store is list
  // row n - 1.
  for (int n = 1; n <= Pop_GetPaperProfileCount(context); ++n) {
    Pop_PaperProfileTexts texts;
    Pop_DescribePaperProfile(context, &rows[n], &texts);
    // Text 6, the weight unit, is left out. This order must match the column table used for
    // measuring, or the widths would belong to other cells.
    const WCHAR* cells[8] = {texts.Text[0], texts.Text[1], texts.Text[2], texts.Text[3],
                             texts.Text[4], texts.Text[5], texts.Text[7], texts.Text[8]};
    InsertRow(list, n - 1, &rows[n], cells, 8);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void PrepareProfileForm(HWND popup, const void* context) {
  LabelFromTable(popup, "Dlg_UpdatePaperProFile", "PaperProfile_RefreshOption",
                 "PaperProfileViewName");
  // The profile form has no hint: its bulb goes with the text (a bulb
  // beside nothing reads as a fault).
  Ui_ShowControl(popup, POP_ID_HINT_TEXT, FALSE);
  Ui_ShowControl(popup, POP_ID_HINT_ICON, FALSE);
  int widths[8] = {};
  const int sum = Pop_MeasurePaperProfileColumns(popup, context, widths, false);
  // This form is capped at POP_SELECT_MOST_WIDTH. The columns still get their full widths, so wide
  // texts are reached by scrolling the list sideways.
  FitColumns(popup, widths, sum, Pop_ColumnCount(POP_PROFILE_COLUMNS), true, false);
  Pop_InsertSelectColumns(popup, POP_PROFILE_COLUMNS, widths);
  FillProfileList(popup, context);
}

INT_PTR ProfileOwn(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case POP_SELECT_REFRESH:
      *handled = TRUE;
      // A Refresh changes the profiles kept in memory; whether they stay is settled by the buttons
      // below, with OK saving them and Cancel loading the stored ones again.
      if (Pop_AcquirePaperProfiles(popup, context, TRUE)) {
        int widths[8] = {};
        const int sum = Pop_MeasurePaperProfileColumns(popup, context, widths, false);
        RefitColumns(popup, widths, sum, Pop_ColumnCount(POP_PROFILE_COLUMNS), true);
        FillProfileList(popup, context);
      }
      return 1;
    case IDOK:
      *handled = TRUE;
      // Saved before the dialog ends, so the new list is stored by the time the caller gets its
      // answer.
      Pop_SavePaperProfiles(context);
      EndDialog(popup, IDOK);
      return 1;
    case IDCANCEL:
      // The stored list undoes a Refresh.
      *handled = TRUE;
      Pop_LoadPaperProfiles(context);
      EndDialog(popup, IDCANCEL);
      return 1;
  }
  return 0;
}

const int32_t kProfileHelp[] = {
    POP_SELECT_REFRESH, 9841, POP_SELECT_LABEL, 9842, POP_SELECT_LIST, 9842, 0, 0, 0};

// The same template as the entry paper form with other callbacks. POP_NO_BACKUP fits here because
// Cancel restores from the stored list and does not read a copy of the settings.
const Pop_PopupDesc kProfileForm = {
    3002,
    0,
    kProfileHelp,
    "Dlg_UpdatePaperProFile",
    9840,
    nullptr,
    nullptr,
    nullptr,
    POP_NO_COMMON_HOOK | POP_NO_MODEL_HOOK | POP_NO_DEFAULT | POP_NO_DISABLE_LIST | POP_NO_BACKUP,
    nullptr,
    PrepareProfileForm,
    ProfileOwn,
    nullptr,
    nullptr,
    nullptr};

}  // namespace

// Both dialog procedures leave the work to Pop_RunPopup; the descriptor alone decides which form
// of the template is shown.
INT_PTR CALLBACK Pop_EntryNameSelectDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return Pop_RunPopup(kEntryForm, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Pop_PaperProfileSelectDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Pop_RunPopup(kProfileForm, dialog, message, wParam, lParam);
}
