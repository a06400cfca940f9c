// The "Offset Setting" popup (217) of the Basics page: how often the
// output is offset. Collated output is offset every so many copies, or
// every so many sheets (optionally between copies as well); uncollated
// output every so many sheets, or, with the relay box ticked, after each
// page's copies (the count then follows the number of copies).
//
// A count is stored as it is typed when it lies in its range; OK tests the
// count of the active choice again and says so when it does not.
#include <cstring>
#include <initializer_list>

#include "common/decimal_text.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/layout_popups.h"

namespace {

constexpr int kTemplate = POP_OFFSET_TEMPLATE;
constexpr int kByCopies = POP_OFFSET_BY_COPIES;
constexpr int kCopies = POP_OFFSET_COPIES;
constexpr int kCopiesSpin = 3235;
constexpr int kBySheets = POP_OFFSET_BY_SHEETS;
constexpr int kSheets = POP_OFFSET_SHEETS;
constexpr int kSheetsSpin = 3238;
constexpr int kSheetsCopies = POP_OFFSET_SHEETS_COPIES;
constexpr int kUncollated = POP_OFFSET_UNCOLLATED;
constexpr int kUncollatedSpin = 3241;
constexpr int kRelay = POP_OFFSET_RELAY;
// The constraint item of the two radio buttons.
constexpr int kSortOnItem = 2113;
constexpr int kTextChars = 260;
// Message slots: the range of copies, the range of sheets.
constexpr int kCopiesSlot = 51;
constexpr int kSheetsSlot = 52;

const int32_t kHelpTable[] = {217, 1700, 3247, 1710, 3233, 1710, 3234, 1710, 3235, 1710, 3243, 1710,
                              3244, 1710, 3236, 1710, 3237, 1710, 3238, 1710, 3245, 1710, 3246,
                              1710, 3239, 1710, 3248, 1720, 3249, 1720, 3240, 1720, 3241, 1720,
                              3250, 1720, 3251, 1720, 3242, 1720, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              3247, 3233, 3234, 3235, 3243, 3244, 3236, 3237, 3238, 3245, 3246,
                              3239, 3248, 3249, 3240, 3241, 3250, 3251, 3242, 1032, 0};

// One count: its edit, up-down, limits and field.
struct Count {
  int Edit;
  int Spin;
  int32_t (*Minimum)();
  int32_t (*Maximum)();
  uint32_t Offset;
};
const Count kCounts[] = {
    {kCopies, kCopiesSpin, UiKit_GetOffsetCopiesMin, UiKit_GetOffsetCopiesMax,
     offsetof(OEMDEV, Offset_SortOnCopies)},
    {kSheets, kSheetsSpin, UiKit_GetOffsetSheetsMin, UiKit_GetOffsetSheetsMax,
     offsetof(OEMDEV, Offset_SortOnSheets)},
    {kUncollated, kUncollatedSpin, UiKit_GetOffsetSheetsCopiesMin, UiKit_GetOffsetSheetsCopiesMax,
     offsetof(OEMDEV, Offset_SortOffSheets)},
};

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;    // the popup's own hint window
  bool Writing;  // the popup writes an edit itself: its change waits
};
PopupState g_popup;

OEMDEV* SettingsOf(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

uint16_t CountValue(const OEMDEV* s, const Count& c) {
  uint16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(s) + c.Offset, sizeof v);
  return v;
}
void SetCount(OEMDEV* s, const Count& c, uint16_t value) {
  std::memcpy(reinterpret_cast<BYTE*>(s) + c.Offset, &value, sizeof value);
}

// Reads the edit: 1 and stored when it holds a count inside the limits, 0
// (nothing stored) for an empty text or a value outside them.
int ReadCount(HWND popup, const void* context, const Count& c) {
  OEMDEV* s = SettingsOf(context);
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, c.Edit, text, kTextChars + 1);
  if (!text[0] || !s) return 0;
  LONG value = 0;
  if (!Ui_ParseDecimal(text, 0, &value) || value < c.Minimum() || value > c.Maximum()) return 0;
  SetCount(s, c, static_cast<uint16_t>(value));
  return 1;
}

void ShowCount(HWND popup, const void* context, const Count& c) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  WCHAR text[32] = {};
  const uint16_t value = CountValue(s, c);
  wsprintfW(text, u"%ld", static_cast<long>(value));
  g_popup.Writing = true;
  SetDlgItemTextW(popup, c.Edit, text);
  g_popup.Writing = false;
  SendDlgItemMessageW(popup, c.Spin, UDM_SETPOS32, 0, value);
}

void SelectSortOn(HWND popup, const OEMDEV* s) {
  const bool copies = s->bOffset_SortOn == 1;
  CheckDlgButton(popup, kByCopies, copies ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kBySheets, copies ? BST_UNCHECKED : BST_CHECKED);
}

void UpdateEnables(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  auto enable = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids) Ui_EnableControl(popup, id, on ? TRUE : FALSE);
  };
  if (s->bCollate) {
    enable({3249, kUncollated, kUncollatedSpin, 3250, 3251, kRelay}, false);
    const bool copies = IsDlgButtonChecked(popup, kByCopies) == BST_CHECKED;
    enable({kCopies, kCopiesSpin, 3243, 3244}, copies);
    enable({kSheets, kSheetsSpin, 3245, 3246, kSheetsCopies}, !copies);
  } else {
    enable({kByCopies, kCopies, kCopiesSpin, 3243, 3244, kBySheets, kSheets, kSheetsSpin, 3245,
            3246, kSheetsCopies},
           false);
    enable({3249, kRelay}, true);
    enable({kUncollated, kUncollatedSpin, 3250, 3251}, s->bOffset_SortOffCopiesRelay == 0);
  }
}

void ShowAll(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  SelectSortOn(popup, s);
  for (const Count& c : kCounts) ShowCount(popup, context, c);
  CheckDlgButton(popup, kSheetsCopies, s->bOffset_SortOnSheetsCopies ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kRelay, s->bOffset_SortOffCopiesRelay ? BST_CHECKED : BST_UNCHECKED);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

// The backup first; then the popup's own hint window, a first check, the
// counts with their limits, and the relay's count taken from the copies.
void Prepare(HWND popup, const void* context) {
  g_popup = {};
  OEMDEV* s = SettingsOf(context);
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(backup, s, sizeof(OEMDEV));
  g_popup.Hints = CreateToolWnd(popup);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  for (const Count& c : kCounts) {
    SendDlgItemMessageW(popup, c.Edit, EM_LIMITTEXT,
                        static_cast<WPARAM>(Ui_GetMaxDigitCountLong(c.Minimum(), c.Maximum())), 0);
    Ui_UpDownSetBuddy(popup, c.Spin, c.Edit);
    Ui_UpDownSetBase(popup, c.Spin, 10);
    SendDlgItemMessageW(popup, c.Spin, UDM_SETRANGE32, static_cast<WPARAM>(c.Minimum()),
                        static_cast<LPARAM>(c.Maximum()));
  }
  if (!s) return;
  if (s->bOffset_SortOffCopiesRelay) s->Offset_SortOffSheets = s->nCopies;
  ShowAll(popup, context);
  UpdateEnables(popup, context);
}

// A radio button or check box: stored, checked (the radios as their
// common item), taken back when refused.
INT_PTR ChoiceClicked(HWND popup, const void* context, int id) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  BYTE* field = id == kSheetsCopies ? &s->bOffset_SortOnSheetsCopies
                : id == kRelay      ? &s->bOffset_SortOffCopiesRelay
                                    : &s->bOffset_SortOn;
  const BYTE old = *field;
  if (field == &s->bOffset_SortOn)
    *field = IsDlgButtonChecked(popup, kByCopies) == BST_CHECKED ? 1 : 2;
  else
    *field = IsDlgButtonChecked(popup, id) == BST_CHECKED ? 1 : 0;
  const int item = field == &s->bOffset_SortOn ? kSortOnItem : id;
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, item, -1, 0))) {
    *field = old;
    if (field == &s->bOffset_SortOn)
      SelectSortOn(popup, s);
    else
      CheckDlgButton(popup, id, old ? BST_CHECKED : BST_UNCHECKED);
  }
  if (id == kRelay && *field == 1 && old != 1) {
    s->Offset_SortOffSheets = s->nCopies;
    ShowCount(popup, context, kCounts[2]);
  }
  UpdateEnables(popup, context);
  return 1;
}

// A count typed: only its leading digits are kept, and it is stored when
// it lies in its range.
INT_PTR CountTyped(HWND popup, const void* context, const Count& c) {
  if (g_popup.Writing) return 1;
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, c.Edit, text, kTextChars + 1);
  size_t digits = 0;
  while (text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  if (text[digits]) {
    // Writing the digits back reports a change of its own, which stores.
    Ui_KeepNumericPrefix(popup, c.Edit, text, FALSE, FALSE);
    return 1;
  }
  ReadCount(popup, context, c);
  return 1;
}

INT_PTR Cancel(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  if (const OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(s, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  if (message == WM_DESTROY) {
    g_popup = {};
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const void* context = Pop_Context(popup);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (code == BN_CLICKED) {
    switch (id) {
      case kByCopies:
      case kBySheets:
      case kSheetsCopies:
      case kRelay:
        return ChoiceClicked(popup, context, id);
      case IDCANCEL:
        return Cancel(popup, context);
    }
  }
  if (code == EN_CHANGE)
    for (const Count& c : kCounts)
      if (c.Edit == id) return CountTyped(popup, context, c);
  *handled = FALSE;
  return 0;
}

// Only the count of the active choice is tested: out of its range (or
// empty) the popup says so with the limits and stays open on it.
BOOL OkCheck(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return TRUE;
  const Count& c = !s->bCollate ? kCounts[2] : s->bOffset_SortOn == 1 ? kCounts[0] : kCounts[1];
  if (ReadCount(popup, context, c)) return TRUE;
  Ui_MessageBoxPool(popup, 1, 2, &c == &kCounts[0] ? kCopiesSlot : kSheetsSlot, MB_ICONWARNING,
                    c.Minimum(), c.Maximum());
  Ui_MoveFocusTo(popup, c.Edit);
  return FALSE;
}

void Defaults(OEMDEV* s, const OEMDEV* d) {
  s->bOffset_SortOn = d->bOffset_SortOn;
  s->Offset_SortOnCopies = d->Offset_SortOnCopies;
  s->Offset_SortOnSheets = d->Offset_SortOnSheets;
  s->bOffset_SortOnSheetsCopies = d->bOffset_SortOnSheetsCopies;
  s->Offset_SortOffSheets = d->Offset_SortOffSheets;
  s->bOffset_SortOffCopiesRelay = d->bOffset_SortOffCopiesRelay;
}

void Refresh(HWND popup, const void* context) {
  ShowAll(popup, context);
  UpdateEnables(popup, context);
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_OffsetSetting";
  d.HelpContext = 1700;
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_BACKUP;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Default = Defaults;
  d.Refresh = Refresh;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_OffsetSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
