// The "Date/Time Format" popup (2083): the format of a printed date and
// time, and for the date stamp also its font and size, with a preview of
// the chosen formats. The stamp and copy-protect popups open it inside
// themselves and say first, in the page state, which record it edits; it
// keeps a backup of its own, since the opener's belongs to the opener.
#include <cstring>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/text_mark_popups.h"

namespace {

// Edits a date and time format with a live preview, writing each choice straight into the private
// device settings. Target picks the record being edited, the date stamp's or the copy
// protection's, from the page state on each call. A change goes from Own to Change, which stores
// it, runs the constraint pass and puts the old values back on a refusal before Preview shows the
// result. Prepare has to run before any edit, because it takes the backup that Cancel copies back.
constexpr int kTemplate = POP_DATE_TIME_TEMPLATE;
constexpr int kDate = POP_DATE_FORMAT;
constexpr int kTimeOn = POP_TIME_ON;
constexpr int kTime = POP_TIME_FORMAT;
constexpr int kFont = POP_DATE_TIME_FONT;
constexpr int kSize = POP_DATE_TIME_FONT_SIZE;
constexpr int kPreview = POP_DATE_TIME_PREVIEW;
// The copy protection's record; other targets edit the date stamp's.
constexpr BYTE kCopyProtectTarget = 1;

const int32_t kHelpTable[] = {2084, 5910, 2085, 5910, 2086, 5920, 2087, 5920, 2621, 5925, 2622,
                              5925, 2623, 5926, 2624, 5926, 2088, 5930, 2089, 5930, 1032,
                              POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              2084, 2085, 2086, 2087, 2621, 2622, 2623, 2624, 2088, 2089, 1032, 0};

// The lists in the order the popup shows them, with their rows.
struct List {
  int Id;
  // The name by which Cfg_GetBuiltinRows finds the rows of this list.
  LPCSTR Rows;
};
const List kLists[] = {{kDate, "DateFormat"},
                       {kTime, "TimeFormat"},
                       {kFont, "DateTimeFont"},
                       {kSize, "DateTimeFontSize"}};

// The popup's working state: its own backup and hint window (one such
// popup is open at a time).
struct PopupState {
  // The complete settings, not just the edited record, so Cancel also undoes whatever else changed
  // in them while the popup was open.
  OEMDEV Backup;
  // Created in Prepare and set to null when the popup is destroyed, so that no stale handle is
  // given out afterwards.
  HWND Hints;
};
PopupState g_popup;

// Null without private settings. Without a page state the date stamp's record is chosen.
OemDev_DateTimeFormat* Target(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return nullptr;
  const Ui_PageState* state = Ui_GetPageState(context);
  return state && state->DateTimeTarget == kCopyProtectTarget ? &s->CP_DateTime : &s->DPE_DateTime;
}

// True only if the loaded configuration sets the field to exactly 1. Prepare hides the list by
// this answer and OkCheck skips it by the same one, so the two stay in step.
bool FontShown() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->DateTimeFont == 1;
}
bool SizeShown() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->DateTimeFontSize == 1;
}

void FillLists(HWND popup) {
  for (const List& list : kLists) {
    Ui_ComboResetContent(popup, list.Id);
    const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list.Rows));
    // An empty keyword ends the rows, and a missing table leaves the list empty.
    for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
      const auto at = static_cast<int>(Ui_ComboAddString(popup, list.Id, 0, row->Text));
      // The row's address becomes the item's data, from which SelectedText later takes the text.
      // The rows must therefore outlive the popup's lists.
      Ui_ComboSetItemData(popup, list.Id, at, reinterpret_cast<LPARAM>(row));
    }
  }
}

// Brings the controls in line with the stored values. The lists must be filled before this, since
// only an existing item can be selected.
void SelectAll(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OemDev_DateTimeFormat* t = Target(context);
  if (!s || !t) return;
  Pop_SelectOptionValue(popup, kDate, t->wDateFormat);
  Pop_SelectOptionValue(popup, kTime, t->wTimeFormat);
  CheckDlgButton(popup, kTimeOn, t->bTimeFormat ? BST_CHECKED : BST_UNCHECKED);
  Pop_SelectOptionValue(popup, kFont, s->DateTimePageNo.nDT_Font);
  Pop_SelectOptionValue(popup, kSize, s->DateTimePageNo.nDT_FontSize);
}

// The selected item's display text; empty without a selection.
void SelectedText(HWND popup, int id, LPWSTR text, int capacity) {
  text[0] = 0;
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, id));
  // No selection, an error and an item without data all end the same way, with the empty text set
  // above.
  const LRESULT data = at >= 0 ? Ui_ComboGetItemData(popup, id, at) : CB_ERR;
  if (data == CB_ERR || data == 0) return;
  lstrcpynW(text, reinterpret_cast<const Cfg_TextRow*>(data)->Text, capacity);
}

// The preview of the chosen formats; the time list follows the time box.
void Preview(HWND popup, const void* context) {
  WCHAR date[64] = {}, time[64] = {}, shown[POP_DATE_TIME_PREVIEW_CHARS] = {};
  SelectedText(popup, kDate, date, 64);
  SelectedText(popup, kTime, time, 64);
  const bool timeOn = IsDlgButtonChecked(popup, kTimeOn) == BST_CHECKED;
  // A null time leaves the time out of the preview even though its list still has a selection.
  Pop_DateTimePreviewText(date, timeOn ? time : nullptr, shown, POP_DATE_TIME_PREVIEW_CHARS);
  SetDlgItemTextW(popup, kPreview, shown);
  const OemDev_DateTimeFormat* t = Target(context);
  // The list follows the stored flag and not the check box, so a click on the box has to be stored
  // before this runs. Change does that through ReadTimeOn.
  Ui_EnableControl(popup, kTime, t && t->bTimeFormat ? TRUE : FALSE);
  // This has to come last, because it must also disable the time list that the line above may just
  // have enabled.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void Prepare(HWND popup, const void* context) {
  g_popup.Hints = CreateToolWnd(popup);
  // Taken before the controls are filled and anything can be edited, so it holds the settings as
  // the popup found them.
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
    std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  FillLists(popup);
  SelectAll(popup, context);
  Preview(popup, context);
  // The label and its list are hidden together.
  if (!FontShown()) {
    Ui_ShowControl(popup, 2621, FALSE);
    Ui_ShowControl(popup, kFont, FALSE);
  }
  if (!SizeShown()) {
    Ui_ShowControl(popup, 2623, FALSE);
    Ui_ShowControl(popup, kSize, FALSE);
  }
}

// One list into its field: FALSE without a selection (nothing stored).
bool ReadList(HWND popup, const void* context, int id) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OemDev_DateTimeFormat* t = Target(context);
  int32_t value = 0;
  // Without a selection the field keeps its former value, and the caller learns of it from the
  // result.
  if (!s || !t || !Pop_SelectedOptionValue(popup, id, &value)) return false;
  switch (id) {
    case kDate:
      t->wDateFormat = static_cast<WORD>(value);
      break;
    case kTime:
      t->wTimeFormat = static_cast<WORD>(value);
      break;
    case kFont:
      s->DateTimePageNo.nDT_Font = static_cast<BYTE>(value);
      break;
    case kSize:
      s->DateTimePageNo.nDT_FontSize = static_cast<BYTE>(value);
      break;
  }
  return true;
}

void ReadTimeOn(HWND popup, const void* context) {
  if (OemDev_DateTimeFormat* t = Target(context))
    t->bTimeFormat = IsDlgButtonChecked(popup, kTimeOn) == BST_CHECKED ? 1 : 0;
}

// A change: stored, checked, taken back when refused, previewed.
INT_PTR Change(HWND popup, const void* context, int id) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OemDev_DateTimeFormat* t = Target(context);
  if (!s || !t) return 1;
  // Both parts are kept because the changed field can lie in either: date and time formats are in
  // the target record, font and size in the stamp's own.
  const OemDev_DateTimeFormat oldFormat = *t;
  const OemDev_DateTimePageNo oldStamp = s->DateTimePageNo;
  if (id == kTimeOn)
    ReadTimeOn(popup, context);
  else
    ReadList(popup, context, id);
  // The new value is already stored when the constraints are checked. On a refusal both parts are
  // put back and the controls are set from them again, or the popup would show a choice that is no
  // longer stored.
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, id, -1, 0))) {
    *t = oldFormat;
    s->DateTimePageNo = oldStamp;
    SelectAll(popup, context);
  }
  // Runs after a refusal as well, so the preview and the time list match what is stored in the
  // end.
  Preview(popup, context);
  return 1;
}

BOOL OkCheck(HWND popup, const void* context) {
  // Date comes before time, and the first list without a selection gets the focus and ends the
  // check. The time list needs a selection even when the time box is off.
  const int order[] = {kDate, kTime};
  for (int id : order)
    if (!ReadList(popup, context, id)) {
      Ui_FocusControl(popup, id);
      SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
      return FALSE;
    }
  ReadTimeOn(popup, context);
  // A hidden list is left out, so it cannot hold up OK with a missing selection that the user has
  // no way to make.
  const struct {
    bool Shown;
    int Id;
  } extras[] = {{FontShown(), kFont}, {SizeShown(), kSize}};
  for (const auto& extra : extras)
    if (extra.Shown && !ReadList(popup, context, extra.Id)) {
      Ui_FocusControl(popup, extra.Id);
      SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
      return FALSE;
    }
  return TRUE;
}

// The copy protection's date and time come back alone; the date stamp's
// with its font and size.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  const Ui_PageState* state = Ui_GetPageState(context);
  if (s && d) {
    if (state && state->DateTimeTarget == kCopyProtectTarget) {
      s->CP_DateTime = d->CP_DateTime;
    } else {
      // Only the font and size are taken from the stamp's record, and its other fields keep their
      // values.
      s->DPE_DateTime = d->DPE_DateTime;
      s->DateTimePageNo.nDT_Font = d->DateTimePageNo.nDT_Font;
      s->DateTimePageNo.nDT_FontSize = d->DateTimePageNo.nDT_FontSize;
    }
  }
  // Filling a list empties it first and so loses its selection, which is why SelectAll has to
  // follow.
  FillLists(popup);
  SelectAll(popup, context);
  // Control 0 stands for no particular control. The answer is not used, so the defaults are not
  // taken back here as a refused change would be.
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  Preview(popup, context);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  if (message == WM_DESTROY) {
    g_popup.Hints = nullptr;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const void* context = Pop_Context(popup);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // Without a context the command counts as handled, and nothing is done.
  if (!context) return 0;
  // CBN_SELENDOK reports an accepted choice. A list that is closed without accepting one sends a
  // different notification and stores nothing.
  if (code == CBN_SELENDOK && (id == kDate || id == kTime || id == kFont || id == kSize))
    return Change(popup, context, id);
  if (code == BN_CLICKED) {
    switch (id) {
      case kTimeOn:
        return Change(popup, context, id);
      case IDCANCEL:
        // Changes were stored as they were made, so Cancel has to copy the backup over the
        // settings before the popup closes.
        if (OEMDEV* s = Ui_GetPrivateDevMode(context))
          std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
        EndDialog(popup, IDCANCEL);
        return 1;
      case POP_ID_DEFAULT:
        return Default(popup, context);
    }
  }
  *handled = FALSE;
  // IDOK also arrives here and is reported as not handled, so it is left to the shared popup code,
  // which is given OkCheck in the description.
  return 0;
}

Pop_PopupDesc MakeDesc() {
  // Starts zeroed, so members that are not assigned below remain null or 0.
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HookId = POP_DATE_TIME_HOOK;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_DateTimeFormat";
  d.HelpContext = 5900;
  d.Flags = POP_NO_BACKUP;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

// A format text without its enclosing first and last characters.
int Inner(LPCWSTR text, LPCWSTR* start) {
  // "[ab]" has length 4 and gives the 2 characters from index 1. A null text or one shorter than 2
  // gives 0, and its start must then not be read.
  const int n = text ? lstrlenW(text) : 0;
  *start = text;
  if (n < 2) return 0;
  *start = text + 1;
  return n - 2;
}

}  // namespace

// "[ab]" and "[cd]" give "ab cd" and the result 5. With a capacity of 4 the text is cut to "ab "
// and the result is 3.
int Pop_DateTimePreviewText(LPCWSTR dateText, LPCWSTR timeText, LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return 0;
  int written = 0;
  auto append = [&](LPCWSTR from, int count) {
    // One place is held back for the closing zero, so text that does not fit is cut and the result
    // still ends properly.
    for (int i = 0; i < count && written < capacity - 1; ++i) destination[written++] = from[i];
  };
  LPCWSTR date = nullptr, time = nullptr;
  const int dateChars = Inner(dateText, &date);
  const int timeChars = timeText ? Inner(timeText, &time) : 0;
  append(date, dateChars);
  // The space only separates two parts that both have text, so a date or a time alone gets none.
  if (dateChars > 0 && timeChars > 0) append(u" ", 1);
  append(time, timeChars);
  destination[written] = 0;
  return written;
}

INT_PTR CALLBACK Pop_DateTimeDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
