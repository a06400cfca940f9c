// The "Header / Footer Detail" popup (143): the numbering printed in the
// header or footer, whether it is on, on which pages, its start number,
// type and colour. Its lists are stored without a check; the numbering box
// is checked at once and the start number when its field loses the focus.
#include <cstring>

#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// Shows the numbering settings in the popup's controls and writes each change straight back into
// the private settings record. Prepare fills the lists, runs a first constraint pass and then
// selects the stored values. After that, Own sends each command to a handler that stores its value
// and refreshes the enable states or hints. OkCheck reads the controls into the record once more
// before the popup is accepted. The handlers share no variables of their own: the record reached
// through the context carries the state between them.
constexpr int kTemplate = POP_HF_TEMPLATE;
constexpr int kNumbering = POP_HF_NUMBERING;
constexpr int kPages = POP_NUM_PAGES;
constexpr int kType = POP_NUM_TYPE;
constexpr int kColor = POP_NUM_COLOR;
constexpr int kStart = POP_HF_START;
constexpr int kSpin = POP_HF_START_SPIN;
constexpr int32_t kStartMin = 1;
constexpr int32_t kStartMax = 9999;

// Two lists in one array: pairs of control and help number up to the 0, 0 pair, then single
// control ids up to a lone 0. Enables walks the second list until that 0, so both endings must
// stay.
const int32_t kHelpTable[] = {
    1702, 5520, 1579, 5520, 1710, 5530, 1708, 5530, 1712, 5540, 1714, 5540, 1715, 5540, 1716, 5540,
    1705, 5440, 1706, 5440, 1717, 5450, 1039, 5450, 1015, -1, 1016, -1, 1069, -1, 0, 0,
    // may not change settings
    1702, 1579, 1710, 1708, 1712, 1714, 1715, 1716, 1705, 1706, 1717, 1039, 1032, 0};
// What follows the numbering box.
const int kNumberingControls[] = {1705, 1706, 1710, 1708, 1712, 1714, 1715, 1716, 1717, 1039};

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Takes the record's field as a member pointer. A value other than 1, or no device record at all,
// counts as not shown.
bool Shown(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->*field == 1;
}

// Follows the stored flag, not the tick box, so callers store bNumbering first. Without settings
// the controls count as off.
void Enables(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  const BOOL on = s && s->bNumbering ? TRUE : FALSE;
  for (int id : kNumberingControls) Ui_EnableControl(popup, id, on);
  // Must come after the loop above, which may just have enabled the same controls. With numbering
  // on and changes not allowed, 1705 is enabled there and disabled again here.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// The start number of the edit when it is a number from 1 to 9999.
int ReadStart(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(popup, kStart, &ok, TRUE));
  // An empty or non-numeric edit leaves ok FALSE; 0 and -5 do parse but fall below the minimum. In
  // each case the setting keeps its last valid number: deleting "12" one character at a time
  // stores 1, and the then empty edit leaves that 1. The upper bound of 9999 also keeps the cast
  // to SHORT lossless.
  if (!s || !ok || value < kStartMin || value > kStartMax) return 0;
  s->nNumberingStartNum = static_cast<SHORT>(value);
  return 1;
}

void SelectAll(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_NumberingSelectType(popup, context);
  Pop_NumberingSelectPrintPage(popup, context);
  Pop_NumberingSelectColor(popup, context);
  CheckDlgButton(popup, kNumbering, s->bNumbering ? BST_CHECKED : BST_UNCHECKED);
  Ui_UpDownSetPos(popup, kSpin, s->nNumberingStartNum);
}

void Prepare(HWND popup, const void* context) {
  // Four characters are enough for the largest start number, 9999.
  Ui_LimitText(popup, kStart, 4);
  Ui_UpDownSetBase(popup, kSpin, 10);
  Ui_UpDownSetRange(popup, kSpin, kStartMax, kStartMin);
  Pop_FillBuiltinList(popup, kType, "HF_Type");
  Pop_FillBuiltinList(popup, kPages, "HF_PagetoPrint");
  Pop_FillBuiltinList(popup, kColor, "HF_Color");
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  // The lists must be filled by now, or there would be no items to select.
  SelectAll(popup, context);
  // The type and colour controls are only hidden, not skipped: their lists are still filled and
  // selected above, because OkCheck reads both and refuses when a read fails.
  if (!Shown(&Cfg_DeviceConfig::NumberDlg_Type))
    for (int id : {1705, kType}) Ui_ShowControl(popup, id, FALSE);
  if (!Shown(&Cfg_DeviceConfig::NumberDlg_Color))
    for (int id : {1717, kColor}) Ui_ShowControl(popup, id, FALSE);
  Enables(popup, context);
}

INT_PTR OnNumbering(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  // The old value is kept because the new one is stored before the constraint pass runs. A refusal
  // puts back both the setting and the tick, so the two stay in step.
  const BYTE old = s->bNumbering;
  s->bNumbering = IsDlgButtonChecked(popup, kNumbering) == BST_CHECKED ? 1 : 0;
  if (Tab_IsRefusal(DoConstraints(0, popup, nullptr, kNumbering, -1, 0))) {
    s->bNumbering = old;
    CheckDlgButton(popup, kNumbering, old ? BST_CHECKED : BST_UNCHECKED);
  }
  DispHintControl(popup, context, kTemplate);
  Enables(popup, context);
  return 1;
}

// A list is stored as chosen, without a check.
INT_PTR OnList(HWND popup, const void* context, int id) {
  if (id == kType) Pop_NumberingGetType(popup, context);
  if (id == kPages) Pop_NumberingGetPrintPage(popup, context);
  if (id == kColor) Pop_NumberingGetColor(popup, context);
  Enables(popup, context);
  return 1;
}

INT_PTR OnStartKillFocus(HWND popup, const void* context) {
  // Only the result 100 returns the focus to the edit; other results just refresh the hints.
  if (DoConstraints(0, popup, nullptr, kStart, -1, 0) == 100) {
    Ui_FocusControl(popup, kStart);
    SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
    return 1;
  }
  DispHintControl(popup, context, kTemplate);
  return 1;
}

// Returns FALSE so that OkCheck can refuse and point at the offending control in one statement.
BOOL RefuseAt(HWND popup, int id) {
  Ui_FocusControl(popup, id);
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
  return FALSE;
}

BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return TRUE;
  // The first failing control ends the check, and values read before it stay stored.
  if (!Pop_NumberingGetType(popup, context)) return RefuseAt(popup, kType);
  if (!Pop_NumberingGetColor(popup, context)) return RefuseAt(popup, kColor);
  if (!Pop_NumberingGetPrintPage(popup, context)) return RefuseAt(popup, kPages);
  s->bNumbering = IsDlgButtonChecked(popup, kNumbering) == BST_CHECKED ? 1 : 0;
  if (!ReadStart(popup, context)) return RefuseAt(popup, kStart);
  return TRUE;
}

// The numbering's fields from the default record; a check and the hints
// only when one of them changed.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  bool changed = false;
  // Generic because the numbering fields need not share one type; it notes whether a field really
  // differed.
  auto copy = [&](auto& to, const auto& from) {
    if (to != from) {
      to = from;
      changed = true;
    }
  };
  copy(s->nNumberingType, d->nNumberingType);
  copy(s->nNumberingDensity, d->nNumberingDensity);
  copy(s->nNumberingColor, d->nNumberingColor);
  copy(s->nNumberingMode, d->nNumberingMode);
  copy(s->bNumbering, d->bNumbering);
  copy(s->nNumberingStartNum, d->nNumberingStartNum);
  // Runs even when no field changed, since the edit may hold text that ReadStart did not store.
  SelectAll(popup, context);
  if (changed) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, kTemplate);
  }
  Enables(popup, context);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  // Handled before the context is tested, because Windows can send WM_MEASUREITEM for an
  // owner-drawn combo box before WM_INITDIALOG. A null lParam gives id 0, which matches none of
  // the lists.
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    const UINT id = message == WM_DRAWITEM
                        ? (lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID : 0)
                        : (lParam ? reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID : 0);
    if (id != kType && id != kPages && id != kColor) return 0;
    *handled = TRUE;
    if (message == WM_DRAWITEM)
      Pop_DrawIconButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    else
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = POP_ITEM_HEIGHT;
    return 1;
  }
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (code == CBN_SELENDOK && (id == kType || id == kPages || id == kColor))
    return OnList(popup, context, id);
  // Each keystroke stores a valid number, so the setting is up to date when the focus leaves.
  if (id == kStart && code == EN_CHANGE) {
    ReadStart(popup, context);
    return 1;
  }
  if (id == kStart && code == EN_KILLFOCUS) return OnStartKillFocus(popup, context);
  if (code == BN_CLICKED && id == kNumbering) return OnNumbering(popup, context);
  if (code == BN_CLICKED && id == POP_ID_DEFAULT) return Default(popup, context);
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_HeaderFooter";
  d.HelpContext = 5401;
  // Enables applies the disable list itself, as it must do so again after each change of the
  // numbering controls.
  d.Flags = POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_HeaderFooterDetailDlgProc(HWND popup, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
