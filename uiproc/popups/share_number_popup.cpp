// The "Distribution Number" popup (183): the start of the number the copy
// protection prints on each copy, and whether it is written with eight
// digits. The copy protect popups open it; it runs no check of its own and
// keeps its own backup.
#include <cstdio>
#include <cstring>

#include "common/decimal_text.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

constexpr int kStart = POP_SHARE_START;
constexpr int kSpin = POP_SHARE_START_SPIN;
constexpr int kFixed = POP_SHARE_FIXED;
constexpr int kAsNeeded = POP_SHARE_AS_NEEDED;
constexpr int kPreview = POP_SHARE_PREVIEW;

// Pairs of control id and help number up to 0, 0, then the ids Preview disables, ended by a single
// 0. The loop in Preview stops at that last 0, so it must stay.
const int32_t kHelpTable[] = {2165, 5950, 2109, 5950, 2110, 5950, 2166, 5950, 2167, 5960, 2168,
                              5970, 2088, 5980, 2169, 5980, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              2165, 2109, 2110, 2166, 2167, 2168, 2088, 2169, 1032, 0};

struct PopupState {
  OEMDEV Backup;
};
// Filled by Prepare and copied back whole on Cancel. There is one copy for the module, so it can
// serve only one open popup at a time.
PopupState g_popup;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Formats the stored settings, not the text in the field, so while the field is empty or invalid
// the sample keeps showing the last number that was accepted.
void Preview(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  WCHAR text[16] = {};
  StampDlg_FormatShareNumber(static_cast<uint32_t>(s->bDigit), text, 16,
                             static_cast<uint32_t>(s->dwStartNumber));
  SetDlgItemTextW(popup, kPreview, text);
  // The pattern's own disabling is switched off by POP_NO_DISABLE_LIST in MakeDesc, so it is done
  // here, again with each refresh of the sample.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

void ShowAll(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  Preview(popup, context);
  Pop_UpDownSetPos32(popup, kSpin, s->dwStartNumber);
  CheckDlgButton(popup, kAsNeeded, s->bDigit ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kFixed, s->bDigit ? BST_UNCHECKED : BST_CHECKED);
  Preview(popup, context);
}

// The number in the field when it lies within 1 to 99999999.
bool ReadStart(HWND popup, uint32_t* number) {
  // Leaves number untouched on failure. Empty text, "0" and "12a" all fail, while "007" gives 7.
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, kStart, text, 16);
  if (!text[0]) return false;
  uint64_t value = 0;
  for (const WCHAR* c = text; *c; ++c) {
    if (*c < u'0' || *c > u'9') return false;
    value = value * 10 + static_cast<uint64_t>(*c - u'0');
    // Testing after each digit keeps the value from overflowing: "123456789" passes at 12345678
    // and fails at the ninth digit.
    if (value > POP_SHARE_MAX) return false;
  }
  if (value < 1) return false;
  *number = static_cast<uint32_t>(value);
  return true;
}

void Prepare(HWND popup, const void* context) {
  // Taken before ShowAll fills the controls, because an EN_CHANGE from the number field can write
  // to the settings.
  if (const OEMDEV* s = Settings(context)) std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  Ui_LimitText(popup, kStart, 8);
  Ui_UpDownSetBase(popup, kSpin, 10);
  // The upper limit comes first in this call. The range is set before ShowAll sets the position,
  // since an up-down control holds its position within its range.
  Pop_UpDownSetRange32(popup, kSpin, POP_SHARE_MAX, 1);
  ShowAll(popup, context);
}

// Handled is set early for the cases below and withdrawn at the two exits that leave a command to
// the pattern: notifications other than clicks, and ids the switch does not list.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message != WM_COMMAND || !context) return 0;
  OEMDEV* s = Settings(context);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (id == kStart && code == EN_CHANGE) {
    WCHAR text[16] = {};
    GetDlgItemTextW(popup, kStart, text, 16);
    StampDlg_KeepDigits(popup, kStart, text);
    uint32_t number = 0;
    // Only a valid number is stored. Typing "12a" is cut to "12" and stores 12; emptying the field
    // afterwards leaves 12 in the settings.
    if (s && ReadStart(popup, &number)) s->dwStartNumber = static_cast<LONG>(number);
    Preview(popup, context);
    return 1;
  }
  if (code != BN_CLICKED) {
    *handled = FALSE;
    return 0;
  }
  switch (id) {
    case kFixed:
    case kAsNeeded:
      if (s) s->bDigit = IsDlgButtonChecked(popup, kFixed) == BST_CHECKED ? 0 : 1;
      Preview(popup, context);
      return 1;
    case IDOK: {
      uint32_t number = 0;
      // The field is read again because EN_CHANGE skips invalid text: without this, OK on an empty
      // field would silently keep the earlier number. On failure the popup stays open with the
      // focus back in the field.
      if (!ReadStart(popup, &number)) {
        Ui_MessageBoxPool(popup, 1, 2, POP_SHARE_SLOT, MB_ICONWARNING, UiKit_GetCpeStartNumberMin(),
                          UiKit_GetCpeStartNumberMax());
        Ui_FocusControl(popup, kStart);
        return 1;
      }
      if (s) {
        s->dwStartNumber = static_cast<LONG>(number);
        s->bDigit = IsDlgButtonChecked(popup, kFixed) == BST_CHECKED ? 0 : 1;
      }
      EndDialog(popup, IDOK);
      return 1;
    }
    case IDCANCEL:
      // Puts back the whole structure, undoing what typing, the radio buttons and Default have
      // already written to the live settings.
      if (s) std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
      EndDialog(popup, IDCANCEL);
      return 1;
    // Changes the live settings but not the backup, so Cancel still returns to the values from the
    // opening.
    case POP_ID_DEFAULT: {
      Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
      const OEMDEV* d = Ui_GetDefaultDevMode(context);
      if (s && d) {
        s->dwStartNumber = d->dwStartNumber;
        s->bDigit = d->bDigit;
      }
      ShowAll(popup, context);
      return 1;
    }
  }
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = POP_SHARE_TEMPLATE;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_DistributionNumEdit";
  d.HelpContext = 5940;
  // Prepare and IDCANCEL do the backup and Preview does the disabling, so the pattern is told to
  // leave both out.
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

// For 42, digit 0 gives "00000042" and any other digit gives "42". Eight is a minimum width, so
// longer numbers are not cut by the format; a 32-bit value needs at most ten characters, which fit
// Preview's buffer of 16. A smaller capacity cuts the end off, but the text is still terminated.
// Null text or a capacity of 0 or less returns 0 and writes nothing.
int StampDlg_FormatShareNumber(uint32_t digit, LPWSTR text, int capacity, uint32_t number) {
  if (!text || capacity <= 0) return 0;
  char narrow[24] = {};
  std::snprintf(narrow, sizeof narrow, digit ? "%lu" : "%08lu", static_cast<unsigned long>(number));
  int at = 0;
  for (; narrow[at] && at < capacity - 1; ++at) text[at] = static_cast<WCHAR>(narrow[at]);
  text[at] = 0;
  return at;
}

INT_PTR CALLBACK StampDlg_ShareNumberDlgProc(HWND popup, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
