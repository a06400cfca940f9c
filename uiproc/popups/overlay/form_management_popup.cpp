// The form file management popup: the driver's list of the forms kept on
// the printer. The popup works on copies of the entries held by its two
// list views; the sheet's host form list is rebuilt from them at OK only.
// While the edited entry has no name, or the name of another entry at the
// same location, everything but the editor is locked until it is mended.
#include "uiproc/popups/overlay/form_management_popup.h"

#include <cstring>
#include <new>

#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/stores/overlay/form_store.h"

namespace {

// Serves two dialog templates, with and without the list of available forms, through descriptors
// given to Pop_RunPopup: Prepare fills the controls, Own answers messages and OkCheck stores the
// result. Each list row carries a heap entry in its lParam, and deleting the row frees that entry
// through Notify. Selecting a driver row makes Notify copy its cells into the editors; typing goes
// the other way, through NameTyped, into the cell and the entry. Add, remove, new, typing and
// location changes all finish in Validate, which decides whether the rest of the popup stays
// usable.
constexpr int kAvailable = OVL_FORMS_AVAILABLE;
constexpr int kDriver = OVL_FORMS_DRIVER;
constexpr int kFileName = OVL_FORMS_FILE_NAME;
constexpr int kFormName = OVL_FORMS_FORM_NAME;
constexpr int kLocation = OVL_FORMS_LOCATION;
// Size in characters, terminator included, of the buffers for cells, titles and edit texts; the
// helpers below rely on callers passing buffers this large.
constexpr int kTextChars = 260;
constexpr int kIconSize = 16;
constexpr int kMinColumn = 50;
// Room a column title needs beside its text (the header's own insets).
constexpr int kTitlePadding = 12;

// Pairs of control id and help id, closed by the 0, 0 pair, so a new pair has to go before it.
const int32_t kHelpTable[] = {1562, 4300, 1563, 4300, 1564, 4310, 1565, 4320, 1566, 4330, 1567,
                              4340, 1568, 4340, 1569, 4350, 1570, 4260, 1571, 4380, 1572, 4380,
                              1573, 4360, 1574, 4360, 1617, 4370, 1643, 4370, 1619, 4370, 1016, -1,
                              1015, -1, 1069, -1, 0, 0,
                              // no disable list
                              0};

// The popup's working state (one popup is open at a time).
struct PopupState {
  // Created by Prepare, handed to the popup pattern by Hints() and destroyed at WM_DESTROY.
  HWND Hints;
  bool LocationFree;  // no constraint locks the location
  // Number of items in the location combo. Below 2 there is nothing to choose and the combo stays
  // disabled; at 0 Notify leaves its selection alone.
  int Locations;
  bool Writing;  // the popup writes an edit itself: its change waits
};
PopupState g_popup;

// The reference leads to the slot that holds the list, hence the second dereference. The result is
// null when the context has no such slot or the slot is empty.
Tab_HostFormList* HostForms(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.Forms ? static_cast<Tab_HostFormList*>(*ref.Forms) : nullptr;
}

// The rows end at the first one with an empty keyword, not at a count; each loop over them tests
// for null and for that end row.
const Cfg_TextExtraRow* LocationRows() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->OvlForm_Location : nullptr;
}
// Never returns null: an id without a row gives an empty text. The pointer is into the device
// configuration or a literal, so the caller must not free it.
LPCWSTR LocationName(int32_t id) {
  for (const Cfg_TextExtraRow* row = LocationRows(); row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == id) return row->Text;
  return u"";
}
// Without a device configuration long names are accepted; only the value 2 brings in the 8.3 check
// of OvlDlg_IsFormFileNameAllowed.
bool ShortNames() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c && c->PrinterOverlay_FileName == 2;
}

// One of the two templates lacks the available list, so shared code asks here first and treats a
// missing list as empty.
bool Has(HWND popup, int id) {
  return GetDlgItem(popup, id) != nullptr;
}

// ---- list views ----
int Count(HWND popup, int list) {
  if (!Has(popup, list)) return 0;
  const LRESULT n = SendDlgItemMessageW(popup, list, LVM_GETITEMCOUNT, 0, 0);
  return n > 0 ? static_cast<int>(n) : 0;
}
int Selected(HWND popup, int list) {
  if (!Has(popup, list)) return -1;
  // The search starts before row 0 and returns the first selected row, or -1 when there is none.
  // EntryAt accepts that -1.
  return static_cast<int>(
      SendDlgItemMessageW(popup, list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
// Returns the entry the row owns, or null for a negative row or a failed read. The pointer is good
// only until the row is deleted, because Notify frees the entry then.
Tab_HostFormEntry* EntryAt(HWND popup, int list, int row) {
  if (row < 0) return nullptr;
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  if (!SendDlgItemMessageW(popup, list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  return reinterpret_cast<Tab_HostFormEntry*>(item.lParam);
}
void CellText(HWND popup, int list, int row, int column, LPWSTR text, int chars) {
  // Emptied first, so that a read that fails leaves an empty string and not stale text.
  text[0] = 0;
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = chars;
  SendDlgItemMessageW(popup, list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item));
}
// Changes the shown text only. The entry behind the row has to be updated as well, since OkCheck
// stores the entries and not the cells.
void SetCellText(HWND popup, int list, int row, int column, LPCWSTR text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text);
  SendDlgItemMessageW(popup, list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item));
}
// Changing the state makes the list view send LVN_ITEMCHANGED, so for a driver row the editors are
// already filled by Notify when this returns.
void Select(HWND popup, int list, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageW(popup, list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&item));
  SendDlgItemMessageW(popup, list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}
void Deselect(HWND popup, int list) {
  if (!Has(popup, list)) return;
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED;
  // Row -1 applies the change to all rows. The mask holds the selected bit alone, so the focus
  // mark stays where it was.
  SendDlgItemMessageW(popup, list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(&item));
}

// The byte fields have a fixed size and need not end in a zero. The zeroed copy is one byte longer
// than the cap, which guarantees a terminator before the conversion reads up to it.
void Wide(const CHAR* ansi, size_t bytes, LPWSTR text, int chars) {
  CHAR copy[TAB_HOST_FORM_COMMENT_BYTES + 1] = {};
  std::memcpy(copy, ansi, bytes < sizeof copy - 1 ? bytes : sizeof copy - 1);
  text[0] = 0;
  MultiByteToWideChar(CP_ACP, 0, copy, -1, text, chars);
}
// Clears the whole field first, so no bytes of a longer earlier text remain, and keeps the last
// byte zero for a text that fills the field.
void Ansi(LPCWSTR text, CHAR* ansi, int bytes) {
  std::memset(ansi, 0, static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, bytes - 1, nullptr, nullptr);
  ansi[bytes - 1] = 0;
}

// Appends a row holding the entry copy (owned by the row from here on).
int AppendRow(HWND popup, int list, Tab_HostFormEntry* entry) {
  WCHAR name[kTextChars], form[kTextChars];
  Wide(entry->szName, sizeof entry->szName, name, kTextChars);
  Wide(entry->szComment, sizeof entry->szComment, form, kTextChars);
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count(popup, list);
  item.pszText = name;
  item.lParam = reinterpret_cast<LPARAM>(entry);
  const int row = static_cast<int>(
      SendDlgItemMessageW(popup, list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // The entry is freed here when the insertion fails, so after -1 the caller must not touch or
  // free it.
  if (row < 0) {
    delete entry;
    return -1;
  }
  // An insertion sets the text of column 0 only; the other two cells need the row to exist and are
  // written at the index the list view returned.
  SetCellText(popup, list, row, 1, form);
  SetCellText(popup, list, row, 2, LocationName(entry->nLocation));
  return row;
}

// The copy belongs to no list, so its links are cleared. The caller owns it until AppendRow takes
// it over; without memory the result is null.
Tab_HostFormEntry* CopyOf(const Tab_HostFormEntry& entry) {
  auto* copy = new (std::nothrow) Tab_HostFormEntry(entry);
  if (copy) copy->pPrev = copy->pNext = nullptr;
  return copy;
}

int HeaderMargin(HWND view) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  const LRESULT margin = header ? SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0) : 0;
  return margin > 0 ? static_cast<int>(margin) : 0;
}

// Columns 0 and 1 as wide as their widest text (column 0 with room for
// the icon), at least 50 pixels; column 2 keeps its width.
void SizeColumns(HWND popup, int list) {
  if (!Has(popup, list)) return;
  HWND view = GetDlgItem(popup, list);
  const int margin = HeaderMargin(view);
  for (int c = 0; c < 2; ++c) {
    int widest = 0;
    for (int r = 0, n = Count(popup, list); r < n; ++r) {
      WCHAR text[kTextChars];
      CellText(popup, list, r, c, text, kTextChars);
      const int w = static_cast<int>(
          SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
      if (w > widest) widest = w;
    }
    // For a widest text of 20 pixels and a margin of 6, column 0 gets 20 + 6 + 16 = 42 and column
    // 1 gets 26; both are then raised to 50.
    int width = widest + margin + (c == 0 ? kIconSize : 0);
    if (width < kMinColumn) width = kMinColumn;
    // Never narrower than its title.
    WCHAR title[kTextChars] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = kTextChars;
    SendMessageW(view, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    // The margin counts on both sides here: a 60 pixel title with a margin of 6 needs 60 + 12 + 12
    // = 84, which replaces a width of 50.
    const int titleWidth = static_cast<int>(SendMessageW(view, LVM_GETSTRINGWIDTHW, 0,
                                                         reinterpret_cast<LPARAM>(title))) +
                           2 * margin + kTitlePadding;
    if (width < titleWidth) width = titleWidth;
    SendMessageW(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), width);
  }
}

void MakeColumns(HWND popup, int list) {
  if (!Has(popup, list)) return;
  HWND view = GetDlgItem(popup, list);
  // Without HDS_BUTTONS the titles no longer act as push buttons; a click on them has no handler
  // in Notify.
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_ManageOvlForm", 0);
  struct Title {
    LPCSTR Key;
    LPCWSTR Builtin;
  };
  const Title titles[] = {{"OvlForm_FileNameList", u"File Name"},
                          {"OvlForm_FormNameList", u"Overlay Name"},
                          {"OvlForm_LocationList", u"Location"}};
  const int margin = HeaderMargin(view);
  for (int c = 0; c < 3; ++c) {
    WCHAR text[kTextChars] = {};
    // The built-in title steps in when the table is missing, when it lacks the key and when the
    // text found is empty.
    if (!table || !Ui_GetDisplayString(table->Rows, titles[c].Key, text, kTextChars) || !text[0])
      lstrcpynW(text, titles[c].Builtin, kTextChars);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text;
    // This width is final for column 2, which SizeColumns does not touch; columns 0 and 1 are
    // measured again once there are rows.
    column.cx = static_cast<int>(
                    SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text))) +
                2 * margin + kTitlePadding;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                 reinterpret_cast<LPARAM>(&column));
  }
}

// ---- locations ----
void FillLocations(HWND popup) {
  // Items go in at index 0, 1, 2 and so on, each with its location id as item data. SelectLocation
  // and LocationChosen work with that id, not with the index.
  Ui_ComboResetContent(popup, kLocation);
  g_popup.Locations = 0;
  for (const Cfg_TextExtraRow* row = LocationRows(); row && row->Head.Keyword[0]; ++row) {
    Ui_ComboInsertString(popup, kLocation, g_popup.Locations, row->Text);
    Ui_ComboSetItemData(popup, kLocation, g_popup.Locations, row->Head.Value);
    ++g_popup.Locations;
  }
}
void SelectLocation(HWND popup, int32_t id) {
  // Stays -1 when no item carries the id, which clears the combo's selection instead of showing a
  // wrong location.
  int chosen = -1;
  for (int i = 0; i < g_popup.Locations && chosen < 0; ++i)
    if (Ui_ComboGetItemData(popup, kLocation, i) == id) chosen = i;
  Ui_ComboSetCurSel(popup, kLocation, chosen);
}

// ---- states ----
void SetEditText(HWND popup, int id, LPCWSTR text) {
  // Setting the text sends EN_CHANGE before SetDlgItemTextW returns. The flag makes NameTyped
  // ignore it; otherwise filling the editors would be taken for typing, clear the selection of the
  // available list and write the text back into the entry.
  g_popup.Writing = true;
  SetDlgItemTextW(popup, id, text);
  g_popup.Writing = false;
}

void ButtonStates(HWND popup) {
  const int driverRow = Selected(popup, kDriver);
  const Tab_HostFormEntry* entry = EntryAt(popup, kDriver, driverRow);
  // In the template without available forms Selected gives -1 and Count gives 0, so both add
  // buttons come out disabled.
  Ui_EnableControl(popup, OVL_FORMS_ADD, Selected(popup, kAvailable) >= 0);
  Ui_EnableControl(popup, OVL_FORMS_ADD_ALL, Count(popup, kAvailable) > 0);
  Ui_EnableControl(popup, OVL_FORMS_NEW, TRUE);
  Ui_EnableControl(popup, OVL_FORMS_REMOVE, driverRow >= 0);
  // A form the printer holds keeps its file name and location; only its form name can be edited.
  // With no driver row selected entry is null and all the editors are locked.
  const bool editable = entry && !entry->bOnDevice;
  for (int id : {1571, kFileName}) Ui_EnableControl(popup, id, editable);
  for (int id : {1573, kFormName}) Ui_EnableControl(popup, id, driverRow >= 0);
  // Three conditions must hold together: no constraint on the location, at least two locations to
  // choose from, and an entry that is not on the printer.
  const bool location = g_popup.LocationFree && g_popup.Locations >= 2 && editable;
  for (int id : {1617, kLocation}) Ui_EnableControl(popup, id, location);
}

// The edited entry's name is valid when nothing is selected in the
// driver list, or when it is allowed and no other entry has the same name
// at the same location.
bool EditedValid(HWND popup) {
  const int row = Selected(popup, kDriver);
  if (row < 0) return true;
  WCHAR name[kTextChars] = {};
  GetDlgItemTextW(popup, kFileName, name, kTextChars);
  if (!OvlDlg_IsFormFileNameAllowed(name, ShortNames() ? TRUE : FALSE)) return false;
  WCHAR location[kTextChars];
  // Locations are compared by their shown text, so two ids without a configuration row both read
  // as empty and count as the same place.
  CellText(popup, kDriver, row, 2, location, kTextChars);
  for (int list : {kDriver, kAvailable}) {
    for (int r = 0, n = Count(popup, list); r < n; ++r) {
      // The edited row would otherwise clash with itself, as its cell already holds the typed
      // name.
      if (list == kDriver && r == row) continue;
      WCHAR other[kTextChars], otherLocation[kTextChars];
      CellText(popup, list, r, 0, other, kTextChars);
      CellText(popup, list, r, 2, otherLocation, kTextChars);
      // Case is ignored: "Logo.prn" and "LOGO.PRN" clash at one location, but may both exist at
      // two different ones.
      if (lstrcmpiW(other, name) == 0 && lstrcmpiW(otherLocation, location) == 0) return false;
    }
  }
  return true;
}

void Validate(HWND popup, const void* context) {
  const bool valid = EditedValid(popup);
  // Disabling both lists keeps the selection on the entry that needs mending. The editors are left
  // out of this loop so that the user can still type.
  for (int id : {OVL_FORMS_ADD, OVL_FORMS_ADD_ALL, OVL_FORMS_REMOVE, OVL_FORMS_NEW, IDOK,
                 kAvailable, kDriver})
    Ui_EnableControl(popup, id, valid);
  // Must follow the loop, which enables every button regardless of the selection; ButtonStates
  // then turns off those that have nothing to act on.
  if (valid) ButtonStates(popup);
  DispHintControl(popup, context, OVL_FORMS_HINT_CHECKED);
}

// ---- commands ----
int32_t DefaultLocation(const void* context) {
  // Prepare has put the model's default into this field before New or the first SelectLocation
  // reads it. Without a private devmode the location is 0.
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? s->dwOvlSrcType : 0;
}

// Moves the available row to the end of the driver list, registered.
bool MoveToDriver(HWND popup, int row) {
  const Tab_HostFormEntry* entry = EntryAt(popup, kAvailable, row);
  if (!entry) return false;
  // The copy comes before the deletion because LVM_DELETEITEM makes Notify free the row's entry.
  // If there is no memory for it, the row stays where it is.
  Tab_HostFormEntry* copy = CopyOf(*entry);
  if (!copy) return false;
  // This flag sends the entry to the driver list when the popup is filled again, after OkCheck has
  // stored it.
  copy->bRegistered = 1;
  SendDlgItemMessageW(popup, kAvailable, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  const int added = AppendRow(popup, kDriver, copy);
  if (added >= 0) Select(popup, kDriver, added);
  return true;
}

INT_PTR AddSelected(HWND popup, const void* context) {
  Deselect(popup, kDriver);
  const int row = Selected(popup, kAvailable);
  if (row < 0 || !MoveToDriver(popup, row)) return 1;
  SizeColumns(popup, kDriver);
  const int left = Count(popup, kAvailable);
  if (left == 0) {
    // With no form left to add, the add buttons are about to be disabled, so the focus moves away
    // from them first.
    Ui_FocusControl(popup, IDOK);
  } else {
    Ui_FocusControl(popup, kAvailable);
    // The next form has moved up to the same index. Taking row 1 of 5 selects row 1 again; taking
    // row 4 of 5 leaves 4 rows, so row 3 is selected.
    Select(popup, kAvailable, row < left ? row : left - 1);
  }
  ButtonStates(popup);
  Validate(popup, context);
  return 1;
}

INT_PTR AddAll(HWND popup, const void* context) {
  Deselect(popup, kDriver);
  HWND view = GetDlgItem(popup, kDriver);
  // Each move adds and selects a row; with redrawing off the driver list is painted once at the
  // end. It has to be switched on again after an early break too, so the loop must not return.
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  // Deleting row 0 moves the others up, so row 0 is taken each time. A failed move leaves the
  // count unchanged, and the break prevents an endless loop.
  while (Count(popup, kAvailable) > 0)
    if (!MoveToDriver(popup, 0)) break;
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
  SizeColumns(popup, kDriver);
  ButtonStates(popup);
  Validate(popup, context);
  return 1;
}

INT_PTR Remove(HWND popup, const void* context) {
  Deselect(popup, kAvailable);
  const int row = Selected(popup, kDriver);
  const Tab_HostFormEntry* entry = EntryAt(popup, kDriver, row);
  if (!entry) return 1;
  WCHAR name[kTextChars] = {}, form[kTextChars] = {};
  // The question shows the name and form name from the editors, which match the selected driver
  // row.
  GetDlgItemTextW(popup, kFileName, name, kTextChars);
  GetDlgItemTextW(popup, kFormName, form, kTextChars);
  if (Ui_MessageBoxPoolWithText(popup, OVL_FORMS_MSG_REMOVE_CAPTION, OVL_FORMS_MSG_REMOVE,
                                OVL_FORMS_MSG_REMOVE_MORE, MB_ICONQUESTION | MB_YESNO, name,
                                form) == IDNO)
    return 1;
  // An entry the printer holds goes back to the available forms (in the
  // template without them it only leaves the driver list).
  Tab_HostFormEntry* back = entry->bOnDevice && Has(popup, kAvailable) ? CopyOf(*entry) : nullptr;
  // From here on entry points to freed memory. Whatever is still needed from it has to be in the
  // copy made above.
  SendDlgItemMessageW(popup, kDriver, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
  if (back) {
    // No longer registered but still on the printer: the combination Fill assigns to the available
    // list.
    back->bRegistered = 0;
    const int added = AppendRow(popup, kAvailable, back);
    if (added >= 0) Select(popup, kAvailable, added);
    SizeColumns(popup, kAvailable);
  }
  // Removing the row leaves the editors with its texts. They are cleared here and filled again by
  // Notify if another driver row is selected below.
  SetEditText(popup, kFileName, u"");
  SetEditText(popup, kFormName, u"");
  const int left = Count(popup, kDriver);
  if (left == 0) {
    Ui_FocusControl(popup, IDOK);
  } else {
    Ui_FocusControl(popup, kDriver);
    Select(popup, kDriver, row < left ? row : left - 1);
  }
  ButtonStates(popup);
  Validate(popup, context);
  return 1;
}

INT_PTR New(HWND popup, const void* context) {
  Deselect(popup, kAvailable);
  // The empty braces zero the entry, so its name is empty and it is not marked as on the printer,
  // which makes the file name editable.
  auto* entry = new (std::nothrow) Tab_HostFormEntry{};
  if (!entry) return 1;
  entry->bRegistered = 1;
  entry->nLocation = DefaultLocation(context);
  SelectLocation(popup, entry->nLocation);
  Deselect(popup, kDriver);
  const int row = AppendRow(popup, kDriver, entry);
  // The selection runs ButtonStates through Notify, which enables the file name editor. Validate
  // then finds the empty name and locks the rest until a valid one is typed.
  if (row >= 0) Select(popup, kDriver, row);
  Validate(popup, context);
  // Follows the selection because the file name editor may have been disabled until then.
  Ui_FocusControl(popup, kFileName);
  DispHintControl(popup, context, OVL_FORMS_HINT_CHECKED);
  return 1;
}

INT_PTR NameTyped(HWND popup, const void* context, int id) {
  if (g_popup.Writing) return 1;
  Deselect(popup, kAvailable);
  const int row = Selected(popup, kDriver);
  Tab_HostFormEntry* entry = EntryAt(popup, kDriver, row);
  if (!entry) return 1;
  WCHAR text[kTextChars] = {};
  GetDlgItemTextW(popup, id, text, kTextChars);
  // The cell and the entry change together: EditedValid compares cells and the rows are drawn from
  // them, while OkCheck reads the entry.
  SetCellText(popup, kDriver, row, id == kFileName ? 0 : 1, text);
  if (id == kFileName)
    Ansi(text, entry->szName, sizeof entry->szName);
  else
    Ansi(text, entry->szComment, sizeof entry->szComment);
  Validate(popup, context);
  return 1;
}

INT_PTR LocationChosen(HWND popup, const void* context) {
  Deselect(popup, kAvailable);
  const int row = Selected(popup, kDriver);
  Tab_HostFormEntry* entry = EntryAt(popup, kDriver, row);
  const LRESULT chosen = Ui_ComboGetCurSel(popup, kLocation);
  // A combo without a selection returns a negative index; the entry then keeps its location.
  if (!entry || chosen < 0) return 1;
  entry->nLocation =
      static_cast<int32_t>(Ui_ComboGetItemData(popup, kLocation, static_cast<int>(chosen)));
  SetCellText(popup, kDriver, row, 2, LocationName(entry->nLocation));
  // A new location can cause a name clash or end one, so the check runs again although the name is
  // the same.
  Validate(popup, context);
  return 1;
}

// OK: the host form list is rebuilt from the two lists, the available
// forms first.
BOOL OkCheck(HWND popup, const void* context) {
  Tab_HostFormList* forms = HostForms(context);
  if (!forms) return TRUE;
  // Takes the first entry until none is left. The break ends the loop if a removal fails, as
  // GetFirst would otherwise keep returning the same entry.
  while (Tab_HostFormEntry* first = Tab_HostFormList_GetFirst(forms))
    if (!Tab_HostFormList_Remove(forms, first)) break;
  for (int list : {kAvailable, kDriver})
    for (int r = 0, n = Count(popup, list); r < n; ++r) {
      const Tab_HostFormEntry* entry = EntryAt(popup, list, r);
      if (!entry) continue;
      CHAR name[TAB_HOST_FORM_NAME_BYTES] = {};
      // Copies one byte less than the buffer holds, so the zeroed last byte always ends the name.
      std::memcpy(name, entry->szName, sizeof name - 1);
      Tab_HostFormEntry* added = Tab_HostFormList_Add(forms, name, entry->nLocation);
      if (!added) continue;
      // Add receives only the name and location; the form name and both flags have to be carried
      // over separately. The row's own entry stays with the row and is freed with it.
      std::memcpy(added->szComment, entry->szComment, sizeof added->szComment);
      added->bOnDevice = entry->bOnDevice;
      added->bRegistered = entry->bRegistered;
      added->nLocation = entry->nLocation;
    }
  return TRUE;
}

// ---- drawing ----
void DrawRow(HWND popup, const DRAWITEMSTRUCT* item) {
  HWND view = item->hwndItem;
  const bool focus = (item->itemState & ODS_FOCUS) && GetFocus() == view;
  // Item -1 means there is no row to draw, so item data and cells must not be read; at most the
  // focus frame is drawn.
  if (item->itemID == static_cast<UINT>(-1)) {
    if (focus) DrawFocusRect(item->hDC, &item->rcItem);
    return;
  }
  const bool enabled = IsWindowEnabled(view) != FALSE;
  const bool selected = item->itemState & ODS_SELECTED;
  // A disabled list still marks its selected row, in the inactive caption colour, so the entry
  // being mended stays visible while Validate has the lists locked.
  const int back = !enabled   ? (selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE)
                   : selected ? COLOR_HIGHLIGHT
                              : COLOR_WINDOW;
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(back));
  const auto* entry = reinterpret_cast<const Tab_HostFormEntry*>(item->itemData);
  // Every available form gets the mark; a driver row gets it only when its entry is on the
  // printer.
  const bool icon = static_cast<int>(item->CtlID) == kAvailable || (entry && entry->bOnDevice);
  if (icon) {
    // The printer mark: a form the printer holds.
    HICON mark = LoadIconW(nullptr, IDI_INFORMATION);
    // Centres the icon: in a row 20 pixels high it starts (20 - 16) / 2 = 2 pixels below the top.
    const int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - kIconSize) / 2;
    DrawIconEx(item->hDC, item->rcItem.left, top, mark, kIconSize, kIconSize, 0, nullptr,
               DI_NORMAL);
  }
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, GetSysColor(!enabled   ? COLOR_GRAYTEXT
                                      : selected ? COLOR_HIGHLIGHTTEXT
                                                 : COLOR_WINDOWTEXT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(item->hDC, &metrics);
  // A quarter of the system font's average character width: a base unit of 8 gives 2 pixels.
  const int inset = LOWORD(GetDialogBaseUnits()) / 4;
  int left = item->rcItem.left;
  for (int c = 0; c < 3; ++c) {
    const int width = static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, c, 0));
    // Column 0 always leaves the icon's 16 pixels free, even without an icon, so that all names
    // line up. The next column starts at the full width, not at the shortened cell.
    RECT cell = {left + (c == 0 ? kIconSize : 0), item->rcItem.top, left + width,
                 item->rcItem.bottom};
    left += width;
    WCHAR text[kTextChars];
    CellText(popup, static_cast<int>(item->CtlID), static_cast<int>(item->itemID), c, text,
             kTextChars);
    const int y = cell.top + (cell.bottom - cell.top - metrics.tmHeight) / 2;
    // Clipping to the cell keeps a long name from running into the next column.
    ExtTextOutW(item->hDC, cell.left + inset, y, ETO_CLIPPED, &cell, text, lstrlenW(text), nullptr);
  }
  if (focus) DrawFocusRect(item->hDC, &item->rcItem);
}

void DrawLocation(HWND popup, const DRAWITEMSTRUCT* item) {
  WCHAR text[kTextChars] = {};
  // Item -1 stands for a combo without a selection; it is drawn with an empty text.
  if (item->itemID != static_cast<UINT>(-1))
    SendDlgItemMessageW(popup, kLocation, CB_GETLBTEXT, item->itemID,
                        reinterpret_cast<LPARAM>(text));
  Ui_DrawIconTextItem(item, 0, text);
}

// ---- initialisation ----
HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void Fill(HWND popup, const void* context) {
  Tab_HostFormList* forms = HostForms(context);
  WCHAR printerName[MAX_PATH + 1] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printerName, MAX_PATH + 1);
  // The merge brings the printer's forms into the sheet's own list. Those that are only on the
  // printer are dropped again at WM_DESTROY.
  if (forms) Tab_HostFormList_MergeDevice(forms, printerName, context);
  for (const Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(forms); e; e = e->pNext) {
    // Registration decides first, so a registered form that is also on the printer goes to the
    // driver list. An entry with neither flag gets 0 and is skipped.
    const int list = e->bRegistered ? kDriver : e->bOnDevice ? kAvailable : 0;
    if (!list || !Has(popup, list)) continue;
    if (Tab_HostFormEntry* copy = CopyOf(*e)) AppendRow(popup, list, copy);
  }
  SetEditText(popup, kFileName, u"");
  SetEditText(popup, kFormName, u"");
  SizeColumns(popup, kAvailable);
  SizeColumns(popup, kDriver);
}

void Prepare(HWND popup, const void* context) {
  g_popup = {};
  g_popup.Hints = CreateToolWnd(popup);
  // The location of a new entry starts at the model's default.
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Overwrites the value in the private devmode each time the popup opens; DefaultLocation reads
  // it from there.
  if (const OEMDEV* d = Ui_GetDefaultDevMode(context); s && d) s->dwOvlSrcType = d->dwOvlSrcType;
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  // Read after the constraint pass, so that the stop icon reflects the current constraints.
  // ButtonStates uses the result later without asking again.
  g_popup.LocationFree = UiKit_IsStopIconHidden(popup, OVL_FORMS_LOCATION_STOP) != FALSE;
  // The columns must exist before Fill, which writes the cells of columns 1 and 2 and measures the
  // widths.
  MakeColumns(popup, kAvailable);
  MakeColumns(popup, kDriver);
  // The limit applies to what the user types; texts set by SetEditText are not cut by it.
  SendDlgItemMessageW(popup, kFileName, EM_LIMITTEXT, OVL_FORMS_FILE_NAME_LIMIT, 0);
  SendDlgItemMessageW(popup, kFormName, EM_LIMITTEXT, OVL_FORMS_FORM_NAME_LIMIT, 0);
  Fill(popup, context);
  FillLocations(popup);
  // Needs the items of FillLocations, as it searches their item data.
  SelectLocation(popup, DefaultLocation(context));
  ButtonStates(popup);
  DispHintControl(popup, context, OVL_FORMS_HINT_OPEN);
}

INT_PTR Notify(HWND popup, const void* context, const NMHDR* header) {
  if (!header) return 0;
  const int id = static_cast<int>(header->idFrom);
  if (id != kAvailable && id != kDriver) return 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (header->code == LVN_DELETEITEM) {
    // The one place that frees a row's entry. Single deletions and LVM_DELETEALLITEMS both arrive
    // here row by row, so no other code may delete an entry that a row holds.
    delete reinterpret_cast<Tab_HostFormEntry*>(change->lParam);
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = change->iItem;
    // The empty item sets the row's lParam to null, so a read during the rest of the deletion does
    // not find the freed entry.
    SendMessageW(header->hwndFrom, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return 1;
  }
  if (header->code != LVN_ITEMCHANGED) return 0;
  // Only a row that becomes selected fills the editors. A row that loses its selection goes
  // straight on to the button states.
  if (id == kDriver && (change->uNewState & LVIS_SELECTED)) {
    WCHAR text[kTextChars];
    CellText(popup, kDriver, change->iItem, 0, text, kTextChars);
    SetEditText(popup, kFileName, text);
    CellText(popup, kDriver, change->iItem, 1, text, kTextChars);
    SetEditText(popup, kFormName, text);
    if (const Tab_HostFormEntry* entry = EntryAt(popup, kDriver, change->iItem);
        entry && g_popup.Locations > 0)
      SelectLocation(popup, entry->nLocation);
  }
  ButtonStates(popup);
  // Comes after the editors are filled, because EditedValid takes the name from the edit field and
  // would otherwise test that of the previous row.
  Validate(popup, context);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_NOTIFY:
      if (!context) return 0;
      *handled = Notify(popup, context, reinterpret_cast<const NMHDR*>(lParam)) ? TRUE : FALSE;
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id == kAvailable || id == kDriver)
        DrawRow(popup, item);
      else if (id == kLocation)
        DrawLocation(popup, item);
      else if (id == OVL_FORMS_LOCATION_STOP)
        ReqDrawStopInfoIconExp(popup, id, item);
      else
        return 0;
      *handled = TRUE;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id != kAvailable && id != kDriver && id != kLocation) return 0;
      // Needs no context, unlike WM_NOTIFY and WM_COMMAND; owner-drawn controls can ask for their
      // height before the popup is initialised.
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_DESTROY: {
      // The device-only entries the merge added leave the list again.
      Tab_HostFormList_DropDeviceOnly(HostForms(context));
      // Emptying the lists frees the entries through Notify, which Own calls only while the popup
      // still has its context.
      for (int list : {kAvailable, kDriver})
        if (Has(popup, list)) SendDlgItemMessageW(popup, list, LVM_DELETEALLITEMS, 0, 0);
      if (g_popup.Hints) DestroyWindow(g_popup.Hints);
      g_popup = {};
      return 0;
    }
    case WM_COMMAND: {
      if (!context) return 0;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      *handled = TRUE;
      if (code == EN_CHANGE && (id == kFileName || id == kFormName))
        return NameTyped(popup, context, id);
      // EN_UPDATE arrives before EN_CHANGE, so this field handling runs before NameTyped reads the
      // text and stores it.
      if (code == EN_UPDATE && (id == kFileName || id == kFormName)) {
        UiKit_OnEditFieldUpdate(popup, context, id, FALSE, 0, 0,
                                id == kFileName ? OVL_FORMS_FILE_NAME_LIMIT : 63);
        return 1;
      }
      if (code == CBN_SELENDOK && id == kLocation) return LocationChosen(popup, context);
      if (code == BN_CLICKED) switch (id) {
          case OVL_FORMS_ADD:
            return AddSelected(popup, context);
          case OVL_FORMS_ADD_ALL:
            return AddAll(popup, context);
          case OVL_FORMS_REMOVE:
            return Remove(popup, context);
          case OVL_FORMS_NEW:
            return New(popup, context);
        }
      *handled = FALSE;
      // A command that matched nothing above is handed back as not handled, undoing the TRUE set
      // at the start of the case.
      return 0;
    }
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = OVL_FORMS_TEMPLATE;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_ManageOvlForm";
  d.HelpContext = 4190;
  // Opened from the Overlay Information popup, whose backup the pattern's
  // record holds: this popup keeps none.
  d.Flags = POP_NO_DEFAULT | POP_NO_DISABLE_LIST | POP_NO_BACKUP;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();
// Differs from the full popup in the template alone. The missing available list is dealt with at
// run time by Has.
Pop_PopupDesc MakeDriverOnlyDesc() {
  Pop_PopupDesc d = MakeDesc();
  d.TemplateId = OVL_FORMS_DRIVER_ONLY_TEMPLATE;
  return d;
}
const Pop_PopupDesc kDriverOnlyDesc = MakeDriverOnlyDesc();

}  // namespace

BOOL OvlDlg_IsFormFileNameAllowed(LPCWSTR name, BOOL shortNames) {
  if (!name || !name[0]) return FALSE;
  // Path separators and the drive colon are refused, so the name cannot carry a folder or drive:
  // "forms\logo" and "c:logo" both fail.
  for (const WCHAR* c = name; *c; ++c)
    if (*c == u'\\' || *c == u'/' || *c == u':') return FALSE;
  // These two names mean the current and the parent folder and not a file; other names with dots,
  // such as "logo.v2.prn", go on to the next test.
  if (lstrcmpW(name, u".") == 0 || lstrcmpW(name, u"..") == 0) return FALSE;
  return shortNames ? Ui_IsValid83FileName(name) : TRUE;
}

INT_PTR CALLBACK OvlDlg_FormFileMgmtDlgProc(HWND popup, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The template tells which of the two the popup is: the one without the
  // available forms is 194.
  const bool driverOnly = GetDlgItem(popup, kAvailable) == nullptr;
  // The descriptor is chosen anew for each message from the controls present, so no flag has to be
  // kept between messages.
  return Pop_RunPopup(driverOnly ? kDriverOnlyDesc : kDesc, popup, message, wParam, lParam);
}
