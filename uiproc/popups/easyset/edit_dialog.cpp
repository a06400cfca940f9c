// The Edit Easy Set popup (template 168). It works on copies: each row of
// list 1907 holds a copy of its preset (EasySet_EditItem); OK replaces the
// sheet's list with them and stores it, Cancel drops them.
#include <cstring>
#include <iterator>

#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/easyset/easyset_dialogs.h"
#include "uiproc/popups/easyset/easyset_file_dialog.h"
#include "uiproc/stores/easyset/preset_apply.h"
#include "uiproc/stores/easyset/summary_list.h"
#include "uiproc/stores/easyset/summary_texts.h"

namespace {

constexpr int kTemplate = 168;
constexpr DWORD kHelpContext = 9645;
constexpr int kNameChars = 30;
constexpr int kCommentChars = 255;
constexpr int kPreview = 1235;
constexpr int kPane = 1199;
constexpr int kStops[] = {1927, 1929};
constexpr int kCaptionSlot = 1;
constexpr int kInUseSlot = 4;
constexpr int kInUseNameSlot = 161;
constexpr int kDeleteCaptionSlot = 5;
constexpr int kDeleteSlot = 6;
constexpr int kDeleteNameSlot = 300;
constexpr int kImportFailedSlot = 242;
constexpr int kExportFailedSlot = 243;

const int32_t kHelpTable[] = {1917, -1, 1907, -1, 1908, -1, 1909, -1, 1910, -1, 1911, -1,
                              1912, -1, 1913, -1, 1918, -1, 1900, -1, 1901, -1, 1902, -1,
                              1903, -1, 1904, -1, 1905, -1, 1906, -1, 1199, -1, 1235, -1,
                              1015, -1, 1016, -1, 1069, -1, 0,    0,  0};

// What the popup keeps while it runs (its window's user data).
struct EditState {
  const void* context = nullptr;
  HWND tool = nullptr;
  int current = -1;  // the row shown in the fields, -1 none
  bool admin = false;
  bool showing = false;        // the fields are being filled: their changes are not edits
  HIMAGELIST marks = nullptr;  // the summary list's mark images
};

const Cfg_DispStringRow* TableOf(LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// Null before Init has stored the state and again after Destroy has cleared it, so handlers that
// can run at such times test it first.
EditState* StateOf(HWND dialog) {
  return reinterpret_cast<EditState*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

bool Checked(HWND dialog, int id) {
  return Ui_ButtonGetCheck(dialog, id) == BST_CHECKED;
}

// Takes at most chars characters from a source that may lack a final zero and fills the rest of
// the destination with zeros, so the destination needs chars + 1 elements. With chars 4, "AB"
// becomes A, B and three zeros. Commit relies on the zero fill when it compares whole name
// buffers.
void CopyName(WCHAR* destination, const WCHAR* source, size_t chars) {
  size_t i = 0;
  for (; i < chars && source[i]; ++i) destination[i] = source[i];
  for (; i <= chars; ++i) destination[i] = 0;
}

// ---- rows ----

int Rows(HWND dialog) {
  const LRESULT count = Ui_ListGetCount(dialog, EASYSET_DLG_LIST);
  return count < 0 ? 0 : static_cast<int>(count);
}

// An index outside the list gives null, so callers can pass state->current without testing it for
// -1. A row whose item data is 0 gives null as well.
EasySet_EditItem* Row(HWND dialog, int index) {
  if (index < 0 || index >= Rows(dialog)) return nullptr;
  const LRESULT data = Ui_ListGetItemData(dialog, EASYSET_DLG_LIST, index);
  return data == LB_ERR ? nullptr : reinterpret_cast<EasySet_EditItem*>(data);
}

// The item owns its preset, both settings blocks and the summary record. A caller must also take
// the item out of the list or zero the row's data, since Row would otherwise hand out the freed
// block.
void FreeItem(EasySet_EditItem* item) {
  if (!item) return;
  EasySet_FreePreset(item->pEntry);
  if (item->pSettings) GlobalFree(item->pSettings);
  SetFile_FreeRecord(item->pSummary);
  if (item->pSummarySettings) GlobalFree(item->pSummarySettings);
  GlobalFree(item);
}

// The record the settings summary shows: the preset with every restore
// flag read into a copy of the sheet's settings. The item keeps none when
// the preset does not parse.
void MakeSummary(const void* context, EasySet_EditItem* item) {
  const OEMDEV* sheet = Ui_GetPrivateDevMode(context);
  item->pSummarySettings = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
  if (!item->pSummarySettings) return;
  if (sheet) std::memcpy(item->pSummarySettings, sheet, sizeof(OEMDEV));
  item->pSummary = EasySet_ParsePresetForSummary(Ui_GetPrinterHandle(context), item->pEntry,
                                                 item->pSummarySettings);
  if (!item->pSummary) {
    GlobalFree(item->pSummarySettings);
    item->pSummarySettings = nullptr;
  }
}

// A row for a copy of the entry: the sheet's settings with everything the
// preset holds read into them. Null when memory runs out.
EasySet_EditItem* MakeItem(const void* context, EasySet_Preset* copy, BOOL selected) {
  auto* item = static_cast<EasySet_EditItem*>(GlobalAlloc(GPTR, sizeof(EasySet_EditItem)));
  if (!item) return nullptr;
  item->pEntry = copy;
  item->bSelected = selected;
  const OEMDEV* sheet = Ui_GetPrivateDevMode(context);
  item->pSettings = static_cast<OEMDEV*>(GlobalAlloc(GPTR, sizeof(OEMDEV)));
  if (!item->pSettings) {
    GlobalFree(item);
    return nullptr;
  }
  if (sheet) std::memcpy(item->pSettings, sheet, sizeof(OEMDEV));
  // Everything the preset holds, whatever it restores when applied.
  EasySet_Preset* every = EasySet_CopyPreset(copy);
  bool read = false;
  if (every) {
    // The flags are set on a temporary copy because the row's own flags are what the Option popup
    // edits and OK stores; setting them there would change the preset.
    std::memset(every->Header.RestoreFlags, 1, sizeof every->Header.RestoreFlags);
    read = EasySet_ReadPresetSettings(context, every, item->pSettings) != 0;
    EasySet_FreePreset(every);
  }
  // A preset that does not read still gets its row; the null pSettings makes ShowPreview show the
  // sheet's original settings instead.
  if (!read) {
    GlobalFree(item->pSettings);
    item->pSettings = nullptr;
  }
  MakeSummary(context, item);
  return item;
}

// A negative at appends, any other value inserts there. A result of -1 means the list did not take
// the item, which then still belongs to the caller.
int AddRow(HWND dialog, EasySet_EditItem* item, int at) {
  WCHAR name[EASYSET_NAME_CHARS + 1];
  CopyName(name, item->pEntry->Header.Name, EASYSET_NAME_CHARS);
  const LRESULT index = at < 0 ? Ui_ListAddString(dialog, EASYSET_DLG_LIST, name)
                               : Ui_ListInsertString(dialog, EASYSET_DLG_LIST, at, name);
  if (index < 0) return -1;
  Ui_ListSetItemData(dialog, EASYSET_DLG_LIST, static_cast<int>(index),
                     reinterpret_cast<LPARAM>(item));
  return static_cast<int>(index);
}

// A built-in preset counts as shared whatever its Scope says, so the limits, the sharing box and
// the name check of Commit treat it the same way.
DWORD ScopeOf(const EasySet_Preset* entry) {
  return entry->Builtin ? EASYSET_SCOPE_SHARED : entry->Scope;
}

void Count(HWND dialog, int* shared, int* privateCount) {
  *shared = 0;
  *privateCount = 0;
  for (int i = 0; i < Rows(dialog); ++i)
    if (const EasySet_EditItem* item = Row(dialog, i))
      ++(ScopeOf(item->pEntry) == EASYSET_SCOPE_SHARED ? *shared : *privateCount);
}

// ---- the fields of the current row ----

void ShowFields(HWND dialog) {
  EditState* state = StateOf(dialog);
  const EasySet_EditItem* item = Row(dialog, state->current);
  // SetDlgItemTextW makes the edit field send EN_CHANGE before it returns. The flag makes
  // NameChanged ignore that, so filling the fields is not taken for typing.
  state->showing = true;
  if (item) {
    const SetFile_Header& h = item->pEntry->Header;
    WCHAR name[EASYSET_NAME_CHARS + 1];
    CopyName(name, h.Name, EASYSET_NAME_CHARS);
    SetDlgItemTextW(dialog, EASYSET_DLG_NAME, name);
    WCHAR comment[kCommentChars + 1];
    CopyName(comment, h.Comment, kCommentChars);
    SetDlgItemTextW(dialog, EASYSET_DLG_COMMENT, comment);
    Ui_ButtonSetCheck(dialog, EASYSET_DLG_ICON_BOX, h.IconShown ? BST_CHECKED : BST_UNCHECKED);
    Ui_ComboSetCurSel(dialog, EASYSET_DLG_ICONS, EasySet_IconPosition(h.IconNumber));
    Ui_ButtonSetCheck(dialog, EASYSET_DLG_SHARING,
                      ScopeOf(item->pEntry) == EASYSET_SCOPE_SHARED ? BST_CHECKED : BST_UNCHECKED);
  } else {
    SetDlgItemTextW(dialog, EASYSET_DLG_NAME, u"");
    SetDlgItemTextW(dialog, EASYSET_DLG_COMMENT, u"");
  }
  state->showing = false;
}

bool NameEmpty(HWND dialog) {
  return GetWindowTextLengthW(GetDlgItem(dialog, EASYSET_DLG_NAME)) == 0;
}

void EnableControls(HWND dialog) {
  const EditState* state = StateOf(dialog);
  const EasySet_EditItem* item = Row(dialog, state->current);
  int shared = 0, privateCount = 0;
  Count(dialog, &shared, &privateCount);
  const bool isPrivate = item && ScopeOf(item->pEntry) == EASYSET_SCOPE_PRIVATE;
  // Default and built-in presets are fixed for every user, other private ones are open to any user
  // and other shared ones to administrators.
  const bool editable = item && !item->pEntry->Header.DefaultFlag && !item->pEntry->Builtin &&
                        (isPrivate || state->admin);
  for (int id :
       {EASYSET_DLG_NAME_LABEL, EASYSET_DLG_NAME, EASYSET_DLG_ICON_BOX, EASYSET_DLG_COMMENT_LABEL,
        EASYSET_DLG_COMMENT, EASYSET_DLG_DELETE, EASYSET_DLG_OPTION})
    Ui_EnableControl(dialog, id, editable);
  Ui_EnableControl(dialog, EASYSET_DLG_ICONS, editable && item->pEntry->Header.IconShown);
  // A click on the box moves the preset to the other scope, so the limit of the target scope
  // decides. With the shared places full, a private row cannot be shared, while a shared row can
  // still become private if a private place is free.
  const bool sharing = editable && (isPrivate ? state->admin && shared < EASYSET_SHARED_MAX
                                              : privateCount < EASYSET_PRIVATE_MAX);
  Ui_EnableControl(dialog, EASYSET_DLG_SHARING, sharing);
  const bool named = !NameEmpty(dialog);
  Ui_EnableControl(dialog, EASYSET_DLG_IMPORT, named && privateCount < EASYSET_PRIVATE_MAX);
  Ui_EnableControl(dialog, EASYSET_DLG_EXPORT, named && editable);
  // These match the bounds Move checks: with 3 rows, row 0 offers Down, row 1 both and row 2 Up;
  // with no current row neither is offered.
  Ui_EnableControl(dialog, EASYSET_DLG_UP, state->current > 0);
  Ui_EnableControl(dialog, EASYSET_DLG_DOWN,
                   state->current >= 0 && state->current < Rows(dialog) - 1);
  // A button that lost its use gives the focus to the list.
  HWND focus = GetFocus();
  if (focus && GetParent(focus) == dialog && !IsWindowEnabled(focus))
    SetFocus(GetDlgItem(dialog, EASYSET_DLG_LIST));
}

void ShowRemaining(HWND dialog) {
  const EditState* state = StateOf(dialog);
  int shared = 0, privateCount = 0;
  Count(dialog, &shared, &privateCount);
  // An administrator with 2 shared and 3 private rows sees EASYSET_SHARED_MAX - 2 plus
  // EASYSET_PRIVATE_MAX - 3; another user sees just the private part, since no shared preset can
  // be added without that access.
  const int remaining =
      (state->admin ? EASYSET_SHARED_MAX - shared : 0) + EASYSET_PRIVATE_MAX - privateCount;
  Ui_SetDlgItemFormatted(dialog, nullptr, "EditEasy_Num", 12, TableOf("Dlg_EditEasySet"), remaining,
                         EASYSET_DLG_REMAINING, TRUE);
}

// The current row's settings become the sheet's for the picture.
void ShowPreview(HWND dialog) {
  const EditState* state = StateOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(state->context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(state->context);
  const EasySet_EditItem* item = Row(dialog, state->current);
  // Without a current row, or with a preset that did not read, the backup from Init is shown. The
  // copy below overwrites the sheet's live settings, and Destroy puts the backup back.
  const OEMDEV* shown = item && item->pSettings ? item->pSettings : backup;
  if (settings && shown && shown != settings) std::memcpy(settings, shown, sizeof(OEMDEV));
  if (HWND preview = GetDlgItem(dialog, kPreview)) InvalidateRect(preview, nullptr, FALSE);
}

void ShowSummary(HWND dialog);

// EnableControls follows DoConstraints so that this popup's own rules have the last word on its
// controls. The list is repainted because its rows are owner-drawn and do not notice changes in
// the presets by themselves.
void Refresh(HWND dialog) {
  const EditState* state = StateOf(dialog);
  DoConstraints(0, dialog, state->tool, EASYSET_DLG_LIST, -1, 0);
  EnableControls(dialog);
  ShowRemaining(dialog);
  ShowPreview(dialog);
  DispHintControl(dialog, state->context, kTemplate);
  ShowSummary(dialog);
  InvalidateRect(GetDlgItem(dialog, EASYSET_DLG_LIST), nullptr, FALSE);
}

// Drops whatever the fields held, so a caller that wants to keep it calls Commit first. Setting
// the selection by message sends no LBN_SELCHANGE, so SelectionChanged does not run again from
// here.
void MakeCurrent(HWND dialog, int index) {
  StateOf(dialog)->current = index;
  Ui_ListSetCurSel(dialog, EASYSET_DLG_LIST, index);
  ShowFields(dialog);
}

// The fields written into the current row's copy: FALSE (the row stays
// current, the focus on its name) when the name is empty or another row of
// the same scope has it.
bool Commit(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return true;
  if (item->pEntry->Header.DefaultFlag || item->pEntry->Builtin) return true;
  WCHAR name[EASYSET_NAME_CHARS + 1] = {};
  GetDlgItemTextW(dialog, EASYSET_DLG_NAME, name, EASYSET_NAME_CHARS + 1);
  // A blank name counts as a clash from the start: the loop is skipped and the user gets the same
  // message as for a name that is taken.
  bool clash = EasySet_IsBlankName(name) != FALSE;
  for (int i = 0; !clash && i < Rows(dialog); ++i) {
    const EasySet_EditItem* other = Row(dialog, i);
    // Names have to differ within one scope, so a private "Draft" may stand beside a shared one.
    if (i == state->current || !other || ScopeOf(other->pEntry) != ScopeOf(item->pEntry)) continue;
    WCHAR otherName[EASYSET_NAME_CHARS + 1];
    CopyName(otherName, other->pEntry->Header.Name, EASYSET_NAME_CHARS);
    clash = std::char_traits<char16_t>::compare(otherName, name, EASYSET_NAME_CHARS + 1) == 0;
  }
  if (clash) {
    Ui_MessageBoxPoolWithText(dialog, kCaptionSlot, kInUseSlot, kInUseNameSlot,
                              MB_ICONWARNING | MB_OK, name, nullptr);
    // When the user has clicked another row, the list already shows that one as selected; this
    // puts the selection back on the row being edited.
    Ui_ListSetCurSel(dialog, EASYSET_DLG_LIST, state->current);
    Ui_FocusControl(dialog, EASYSET_DLG_NAME);
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
    return false;
  }
  SetFile_Header& h = item->pEntry->Header;
  CopyName(h.Name, name, EASYSET_NAME_CHARS);
  WCHAR comment[kCommentChars + 1] = {};
  GetDlgItemTextW(dialog, EASYSET_DLG_COMMENT, comment, kCommentChars + 1);
  CopyName(h.Comment, comment, kCommentChars);
  h.IconShown = Checked(dialog, EASYSET_DLG_ICON_BOX) ? 1 : 0;
  WORD icon = 0;
  h.IconNumber = EasySet_SelectedIcon(dialog, &icon) ? icon : 0;
  // The rewritten preset may be a different object, so the row must take the new pointer, and h
  // must not be used after this. A null answer leaves the row with the entry it had.
  if (EasySet_Preset* rewritten = EasySet_RewritePresetHeader(item->pEntry))
    item->pEntry = rewritten;
  return true;
}

// ---- the settings summary ----

HWND Summary(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

// Fills the summary list with the selected tab's rows of the current
// preset; no current preset, or one without a record, leaves it alone.
void ShowSummary(HWND dialog) {
  const EditState* state = StateOf(dialog);
  const EasySet_EditItem* item = state ? Row(dialog, state->current) : nullptr;
  HWND tabs = Summary(dialog, EASYSET_DLG_SUMMARY_TABS);
  if (!item || !item->pSummary || !tabs) return;
  const int selected = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  TCITEMW tab = {};
  // The group to show travels in the tab's lParam, so it does not depend on the tab's position.
  tab.mask = TCIF_PARAM;
  if (selected < 0 || !SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(selected),
                                    reinterpret_cast<LPARAM>(&tab)))
    return;
  EasySet_ShowSummaryGroup(state->context, Summary(dialog, EASYSET_DLG_SUMMARY_LIST),
                           static_cast<int>(tab.lParam), item->pSummary);
}

RECT ChildRect(HWND dialog, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Shows or hides the summary: hidden, the OK, Cancel and Help buttons stand
// beside the toggle and the dialog ends 12 units below it; shown, they
// stand 5 units below the tabs and the dialog ends 17 units below them.
void ToggleSummary(HWND dialog) {
  HWND toggle = Summary(dialog, EASYSET_DLG_SUMMARY_TOGGLE);
  HWND tabs = Summary(dialog, EASYSET_DLG_SUMMARY_TABS);
  HWND list = Summary(dialog, EASYSET_DLG_SUMMARY_LIST);
  if (!toggle || !tabs || !list) return;
  RECT client = {};
  GetClientRect(dialog, &client);
  const RECT tabRect = ChildRect(dialog, tabs);
  // No flag records whether the summary is shown: it counts as shown while the tabs end inside the
  // client area. The new dialog height set below is therefore also what the next call goes by.
  const bool inside = tabRect.bottom <= client.bottom;
  RECT gaps = {0, 5, 12, 17};  // in dialog units: below tabs, below toggle, below buttons
  MapDialogRect(dialog, &gaps);
  const RECT toggleRect = ChildRect(dialog, toggle);
  const LONG buttonsTop = inside ? toggleRect.top : tabRect.bottom + gaps.top;
  LONG buttonsBottom = buttonsTop;
  for (int id : {IDOK, IDCANCEL, 9}) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) continue;
    const RECT r = ChildRect(dialog, button);
    SetWindowPos(button, nullptr, r.left, buttonsTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    buttonsBottom = buttonsTop + (r.bottom - r.top);
  }
  const LONG end = inside ? toggleRect.bottom + gaps.right : buttonsBottom + gaps.bottom;
  ShowWindow(tabs, inside ? SW_HIDE : SW_SHOW);
  ShowWindow(list, inside ? SW_HIDE : SW_SHOW);
  RECT window = {};
  GetWindowRect(dialog, &window);
  // Adding the change of the client height to the window height keeps caption and borders as they
  // are: a window 330 high with a client height of 300 and a new end at 200 becomes 230 high.
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
               (window.bottom - window.top) + (end - client.bottom),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  WCHAR caption[CFG_DISP_TEXT_CHARS + 1] = {};
  const char* key = inside ? "EditEasy_ShowSetting" : "EditEasy_HideSetting";
  for (const Cfg_DispStringRow* row = TableOf("Dlg_EditEasySet"); row && row->Key[0]; ++row)
    if (std::strcmp(row->Key, key) == 0) {
      for (int n = 0; n < CFG_DISP_TEXT_CHARS && row->Text[n]; ++n) caption[n] = row->Text[n];
      SetWindowTextW(toggle, caption);
      break;
    }
  if (!inside) ShowSummary(dialog);
}

void InitSummary(HWND dialog) {
  EditState* state = StateOf(dialog);
  // When the template places the tabs inside the dialog, this first toggle hides them and the
  // popup opens in its short layout.
  ToggleSummary(dialog);
  if (HWND tabs = Summary(dialog, EASYSET_DLG_SUMMARY_TABS)) EasySet_InitSummaryTabs(tabs);
  if (HWND list = Summary(dialog, EASYSET_DLG_SUMMARY_LIST))
    state->marks = EasySet_InitSummaryColumns(list, TableOf("Dlg_EditEasySet"));
}

// ---- initialisation and the end ----

BOOL Init(HWND dialog, LPARAM lParam) {
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* state = new EditState;
  state->context = reinterpret_cast<const void*>(lParam);
  // Stored before the steps below, since filling the controls sends messages back to this dialog's
  // procedure and their handlers look the state up.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  const void* context = state->context;
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  if (settings && backup) std::memcpy(backup, settings, sizeof(OEMDEV));
  WCHAR printer[MAX_PATH] = {};
  state->admin = Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH) &&
                 Ui_CanAdministerPrinter(printer);
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), kTemplate, 0);
  if (const Cfg_DispStringRow* own = TableOf("Dlg_EditEasySet")) ReplaceDlgDispString(dialog, own);
  InitSummary(dialog);
  state->tool = CreateToolWnd(dialog);
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  UiKit_LimitEditFieldText(dialog, context, EASYSET_DLG_NAME, kNameChars);
  UiKit_LimitEditFieldText(dialog, context, EASYSET_DLG_COMMENT, kCommentChars);

  const EasySet_PresetList* list = EasySet_GetSheetList(context);
  int selected = -1;
  for (const EasySet_Preset* e = list ? list->pFirst : nullptr; e; e = e->pNext) {
    EasySet_Preset* copy = EasySet_CopyPreset(e);
    EasySet_EditItem* item = copy ? MakeItem(context, copy, e == list->pSelected) : nullptr;
    const int at = item ? AddRow(dialog, item, -1) : -1;
    // A missing row cannot be passed over: OK replaces the sheet's list with the rows, so a preset
    // that was not listed would be lost. The popup ends as cancelled instead, and Destroy frees
    // the rows already added.
    if (at < 0) {
      if (item)
        FreeItem(item);
      else
        EasySet_FreePreset(copy);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (item->bSelected) selected = at;
  }
  if (EasySet_GetIconCount() > 0) {
    EasySet_FillIconCombo(dialog);
    Ui_ComboSetCurSel(dialog, EASYSET_DLG_ICONS, 0);
  } else {
    Ui_EnableControl(dialog, EASYSET_DLG_ICON_BOX, FALSE);
    Ui_EnableControl(dialog, EASYSET_DLG_ICONS, FALSE);
  }
  // The sheet's selected preset comes up first, else row 0, or -1 for an empty list.
  MakeCurrent(dialog, selected >= 0 ? selected : (Rows(dialog) > 0 ? 0 : -1));
  DoConstraints(0, dialog, state->tool, 0, -1, 0);
  EnableControls(dialog);
  ShowRemaining(dialog);
  ShowPreview(dialog);
  DispHintControl(dialog, context, kTemplate);
  EasySet_LoadShowTextTable();
  ShowSummary(dialog);
  // Posted, not sent, so that it is handled after the dialog manager has set its own initial
  // focus, which returning TRUE asks for; that focus would otherwise replace this one.
  PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kPane)), TRUE);
  return TRUE;
}

void Destroy(HWND dialog) {
  EditState* state = StateOf(dialog);
  if (!state) return;
  OEMDEV* settings = Ui_GetPrivateDevMode(state->context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(state->context);
  // This happens on every way out, OK included: what OK changes is the preset list, while the
  // settings borrowed for the preview go back to what they were at the start.
  if (settings && backup) std::memcpy(settings, backup, sizeof(OEMDEV));
  state->current = -1;
  for (int i = 0; i < Rows(dialog); ++i) {
    FreeItem(Row(dialog, i));
    // Zeroed so that a message arriving during the rest of the teardown finds no row data instead
    // of a freed item.
    Ui_ListSetItemData(dialog, EASYSET_DLG_LIST, i, 0);
  }
  if (state->tool) DestroyWindow(state->tool);
  EasySet_FreeShowTextTable();
  // A list view destroys its image lists along with itself unless its style says they are shared.
  // Taking the images off first leaves state->marks with one owner, so they are destroyed once.
  if (HWND list = Summary(dialog, EASYSET_DLG_SUMMARY_LIST))
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  if (state->marks) ImageList_Destroy(state->marks);
  // Cleared before the delete, because later messages to this window still reach the handlers,
  // which then find null.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
  delete state;
}

// OK: the sheet's list becomes the rows, in their order, and is stored.
void Ok(HWND dialog) {
  if (!Commit(dialog)) return;
  const EditState* state = StateOf(dialog);
  EasySet_PresetList* list = EasySet_GetSheetList(state->context);
  if (!list) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  // The list is rebuilt from fresh copies and the rows keep theirs, so Destroy can free the rows
  // without touching what the sheet now holds. Appending hands the copy to the list; when it
  // fails, the copy is freed here.
  EasySet_ClearPresets(list);
  for (int i = 0; i < Rows(dialog); ++i) {
    const EasySet_EditItem* item = Row(dialog, i);
    EasySet_Preset* copy = item ? EasySet_CopyPreset(item->pEntry) : nullptr;
    if (!copy) continue;
    if (!EasySet_AppendPreset(list, copy, ScopeOf(item->pEntry))) {
      EasySet_FreePreset(copy);
      continue;
    }
    // This follows the preset that was the sheet's selection when the popup opened, wherever it
    // has moved since, and not the row highlighted now.
    if (item->bSelected) list->pSelected = copy;
  }
  HANDLE printer = Ui_GetPrinterHandle(state->context);
  WCHAR printerName[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  Ui_GetPrinterName(printer, printerName, MAX_PATH);
  Ui_GetDriverName(printer, driver, MAX_PATH);
  EasySet_StorePrivatePresets(list, EASYSET_MAKER, printerName, driver);
  // Without administer access this fails and the shared presets stay.
  EasySet_StoreSharedPresetsByName(list, printerName);
  EasySet_StoreOrder(list, EASYSET_MAKER, printerName, driver);
  EndDialog(dialog, IDOK);
}

// ---- the buttons ----

void Move(HWND dialog, int by) {
  EditState* state = StateOf(dialog);
  const int from = state->current;
  // The target index needs no correction for the removal: moving A down in A, B, C first leaves B,
  // C, and inserting at 1 gives B, A, C. The item itself stays the same, so the fields need
  // neither Commit nor ShowFields.
  const int to = from + by;
  if (from < 0 || to < 0 || to >= Rows(dialog)) return;
  EasySet_EditItem* item = Row(dialog, from);
  Ui_ListSetItemData(dialog, EASYSET_DLG_LIST, from, 0);
  SendDlgItemMessageW(dialog, EASYSET_DLG_LIST, LB_DELETESTRING, static_cast<WPARAM>(from), 0);
  state->current = AddRow(dialog, item, to);
  Ui_ListSetCurSel(dialog, EASYSET_DLG_LIST, state->current);
  EnableControls(dialog);
}

void Delete(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return;
  WCHAR name[EASYSET_NAME_CHARS + 1];
  CopyName(name, item->pEntry->Header.Name, EASYSET_NAME_CHARS);
  if (Ui_MessageBoxPoolWithText(dialog, kDeleteCaptionSlot, kDeleteSlot, kDeleteNameSlot,
                                MB_ICONQUESTION | MB_YESNO, name, nullptr) != IDYES)
    return;
  const int at = state->current;
  // The row leaves the list before its item is freed, and current is -1 while the fields are
  // emptied, so none of these steps reads the freed preset.
  Ui_ListSetItemData(dialog, EASYSET_DLG_LIST, at, 0);
  SendDlgItemMessageW(dialog, EASYSET_DLG_LIST, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  FreeItem(item);
  state->current = -1;
  ShowFields(dialog);
  DoConstraints(0, dialog, state->tool, EASYSET_DLG_LIST, -1, 0);
  if (Rows(dialog) == 0) {
    Ui_FocusControl(dialog, IDOK);
  } else {
    Ui_FocusControl(dialog, EASYSET_DLG_LIST);
    // The row after the deleted one now has its index. Of 3 rows, deleting row 0 makes the new row
    // 0 current; deleting row 2 leaves 2 rows and makes row 1 current.
    MakeCurrent(dialog, at < Rows(dialog) ? at : Rows(dialog) - 1);
  }
  Refresh(dialog);
}

// A message of MessageStr under the popup's own caption.
void WarnUnderCaption(HWND dialog, int slot) {
  WCHAR caption[128] = {};
  GetWindowTextW(dialog, caption, static_cast<int>(std::size(caption)));
  WCHAR text[300] = {};
  Ui_GetMessageText(slot, text, static_cast<int>(std::size(text)));
  MessageBoxW(dialog, text, caption, MB_ICONWARNING | MB_OK);
}

// The request keeps the printerName pointer, so the caller's buffer must hold MAX_PATH characters
// and outlive the file dialog's call.
void Request(HWND dialog, DWORD mode, EasySet_FileDialogRequest* request, WCHAR* printerName) {
  const EditState* state = StateOf(dialog);
  request->Mode = mode;
  request->Owner = dialog;
  request->Printer = Ui_GetPrinterHandle(state->context);
  Ui_GetPrinterName(request->Printer, printerName, MAX_PATH);
  request->PrinterName = printerName;
  request->MakerName = EASYSET_MAKER;
  request->EditDialog = dialog;
}

void Import(HWND dialog) {
  // Needed here because MakeCurrent refills the fields with the imported preset, and edits of the
  // present row would be lost.
  if (!Commit(dialog)) return;
  EditState* state = StateOf(dialog);
  EasySet_FileDialogRequest request = {};
  WCHAR printerName[MAX_PATH] = {};
  Request(dialog, EASYSET_FILE_IMPORT, &request, printerName);
  if (!EasySet_RunFileDialog(&request)) return;
  EasySet_Preset* entry = EasySet_PresetFromFile(request.Path, request.Name, request.Comment);
  // An import becomes private whatever the file held, which matches the file dialog's check
  // against private names. EnableControls offers the button just while a private place is free.
  if (entry) entry->Scope = EASYSET_SCOPE_PRIVATE;
  EasySet_EditItem* item = entry ? MakeItem(state->context, entry, FALSE) : nullptr;
  const int at = item ? AddRow(dialog, item, -1) : -1;
  if (at < 0) {
    if (item)
      FreeItem(item);
    else
      EasySet_FreePreset(entry);
    WarnUnderCaption(dialog, kImportFailedSlot);
    return;
  }
  MakeCurrent(dialog, at);
  Refresh(dialog);
}

void Export(HWND dialog) {
  if (!Commit(dialog)) return;
  const EditState* state = StateOf(dialog);
  const EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return;
  EasySet_FileDialogRequest request = {};
  WCHAR printerName[MAX_PATH] = {};
  Request(dialog, EASYSET_FILE_EXPORT, &request, printerName);
  CopyName(request.Name, item->pEntry->Header.Name, EASYSET_NAME_CHARS);
  CopyName(request.Comment, item->pEntry->Header.Comment, kCommentChars);
  // A failed save warns and opens the dialog again with the path still in the request, so the user
  // can pick another place; the loop ends with a saved file or with Cancel.
  while (EasySet_RunFileDialog(&request)) {
    // The file is built from the entry's text, not from its Header fields. A text that does not
    // parse counts as a failed save.
    SetFile_Text* text = SetFile_ParseBuffer(item->pEntry->pText, item->pEntry->Header.TextSize);
    const bool saved = text && SetFile_Save(text, request.Path);
    SetFile_Free(text);
    if (saved) return;
    WarnUnderCaption(dialog, kExportFailedSlot);
  }
}

void Option(HWND dialog) {
  const EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return;
  // The option popup gets the address of the row's own flags, so its changes land in the copy and
  // reach the sheet when this popup ends with OK. The entry must not be replaced while that popup
  // is open.
  Ui_EasySetOptionParam param = {state->context, item->pEntry->Header.RestoreFlags};
  if (UiKit_OpenEasySetOptionSetting(dialog, reinterpret_cast<LPARAM>(&param)) == IDOK)
    ShowPreview(dialog);
}

void SelectionChanged(HWND dialog) {
  EditState* state = StateOf(dialog);
  // The list has already moved to the new row while state->current still names the one being left,
  // so Commit below writes the fields into the right preset.
  const int chosen = static_cast<int>(Ui_ListGetCurSel(dialog, EASYSET_DLG_LIST));
  if (chosen == state->current) return;
  if (state->current >= 0 && !Commit(dialog)) return;
  MakeCurrent(dialog, chosen);
  Refresh(dialog);
}

// Edits that go into the current copy at once.
void NameChanged(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (state->showing || !item) return;
  WCHAR name[EASYSET_NAME_CHARS + 1] = {};
  GetDlgItemTextW(dialog, EASYSET_DLG_NAME, name, EASYSET_NAME_CHARS + 1);
  // The preset and its list row follow each key, but a name that is taken is not noticed until
  // Commit.
  CopyName(item->pEntry->Header.Name, name, EASYSET_NAME_CHARS);
  const bool empty = EasySet_IsBlankName(name) != FALSE;
  // With a blank name the user cannot change rows, reorder or press OK; Cancel is left alone.
  // Otherwise all four are enabled, and EnableControls then turns Up or Down off again at the ends
  // of the list.
  for (int id : {EASYSET_DLG_LIST, EASYSET_DLG_UP, EASYSET_DLG_DOWN, IDOK})
    Ui_EnableControl(dialog, id, !empty);
  if (!empty) EnableControls(dialog);
  InvalidateRect(GetDlgItem(dialog, EASYSET_DLG_LIST), nullptr, FALSE);
}

void IconBoxChanged(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return;
  item->pEntry->Header.IconShown = Checked(dialog, EASYSET_DLG_ICON_BOX) ? 1 : 0;
  EnableControls(dialog);
  InvalidateRect(GetDlgItem(dialog, EASYSET_DLG_LIST), nullptr, FALSE);
}

void IconChosen(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  WORD icon = 0;
  if (!item || !EasySet_SelectedIcon(dialog, &icon)) return;
  item->pEntry->Header.IconNumber = icon;
  InvalidateRect(GetDlgItem(dialog, EASYSET_DLG_LIST), nullptr, FALSE);
}

void SharingChanged(HWND dialog) {
  EditState* state = StateOf(dialog);
  EasySet_EditItem* item = Row(dialog, state->current);
  if (!item) return;
  // Changing the scope changes both counts, so the limits and the remaining number are worked out
  // again below. A name already used in the new scope shows up at the next Commit.
  item->pEntry->Scope =
      Checked(dialog, EASYSET_DLG_SHARING) ? EASYSET_SCOPE_SHARED : EASYSET_SCOPE_PRIVATE;
  DoConstraints(0, dialog, state->tool, EASYSET_DLG_LIST, -1, 0);
  EnableControls(dialog);
  ShowRemaining(dialog);
  InvalidateRect(GetDlgItem(dialog, EASYSET_DLG_LIST), nullptr, FALSE);
}

INT_PTR Command(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const EditState* state = StateOf(dialog);
  if (!state) return FALSE;
  switch (id) {
    case EASYSET_DLG_LIST:
      if (code == LBN_SELCHANGE) SelectionChanged(dialog);
      return TRUE;
    case EASYSET_DLG_NAME:
    case EASYSET_DLG_COMMENT:
      if (code == EN_UPDATE)
        UiKit_OnEditFieldUpdate(dialog, state->context, id, FALSE, 0, 0,
                                id == EASYSET_DLG_NAME ? kNameChars : kCommentChars);
      if (code == EN_CHANGE && id == EASYSET_DLG_NAME) NameChanged(dialog);
      return TRUE;
    case EASYSET_DLG_ICONS:
      if (code == CBN_SELENDOK) IconChosen(dialog);
      return TRUE;
    default:
      break;
  }
  // What follows are buttons, whose click code is 0. Enter and Esc arrive as IDOK and IDCANCEL
  // with the same code and so take the same path.
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDOK:
      Ok(dialog);
      return TRUE;
    case IDCANCEL:
      StateOf(dialog)->current = -1;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case 9:
      Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
      return TRUE;
    case EASYSET_DLG_UP:
      Move(dialog, -1);
      return TRUE;
    case EASYSET_DLG_DOWN:
      Move(dialog, 1);
      return TRUE;
    case EASYSET_DLG_DELETE:
      Delete(dialog);
      return TRUE;
    case EASYSET_DLG_IMPORT:
      Import(dialog);
      return TRUE;
    case EASYSET_DLG_EXPORT:
      Export(dialog);
      return TRUE;
    case EASYSET_DLG_OPTION:
      Option(dialog);
      return TRUE;
    case EASYSET_DLG_ICON_BOX:
      IconBoxChanged(dialog);
      return TRUE;
    case EASYSET_DLG_SHARING:
      SharingChanged(dialog);
      return TRUE;
    case EASYSET_DLG_SUMMARY_TOGGLE:
      ToggleSummary(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR DrawItem(HWND dialog, const DRAWITEMSTRUCT* item) {
  if (!item) return FALSE;
  switch (item->CtlID) {
    case EASYSET_DLG_LIST:
      EasySet_DrawPresetItem(dialog, item, EASYSET_ITEM_RECORD);
      return TRUE;
    case EASYSET_DLG_ICONS:
      EasySet_DrawIconItem(dialog, item);
      return TRUE;
    case kPreview: {
      const EditState* state = StateOf(dialog);
      // The picture shows the sheet's settings, which ShowPreview has set to those of the current
      // row; with no current row the area is painted in the dialog's colour.
      if (state && state->current >= 0)
        Prv_DrawPaperPreview(item->hDC, &item->rcItem, state->context, FALSE);
      else
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
      return TRUE;
    }
    default:
      for (int stop : kStops)
        if (static_cast<int>(item->CtlID) == stop) {
          UiKit_PlaceStopIcon(dialog, stop, item, UiKit_GetStopIconTable());
          return TRUE;
        }
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK EasySet_EditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return Init(dialog, lParam);
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure && (measure->CtlID == EASYSET_DLG_LIST || measure->CtlID == EASYSET_DLG_ICONS)) {
        // Leaves 2 pixels over the 16 of an icon cell. The message can come before WM_INITDIALOG,
        // so this case uses no state.
        measure->itemHeight = 18;
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      return DrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
      return Command(dialog, wParam);
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->idFrom == EASYSET_DLG_SUMMARY_TABS && header->code == TCN_SELCHANGE)
        ShowSummary(dialog);
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
      return 0;
    case WM_DESTROY:
      Destroy(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
