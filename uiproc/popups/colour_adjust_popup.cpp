// The "Color Adjustment" popup of density, brightness and contrast (197),
// opened from the Quality page's colour adjustment button on models whose
// colour adjustment is not the one with pages. The model's type decides the
// rows: density only, brightness and contrast only, or all three; the
// popup closes the gaps of the rows it hides and shrinks to those it shows.
// A value typed outside its range stores nothing; OK then names the range.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"

namespace {

constexpr int kTemplate = 197;
constexpr DWORD kHelpContext = 6152;
constexpr int kRangeCaptionSlot = 1;
constexpr int kRangeTextSlot = 2;
constexpr int kTypeBrightnessContrast = 1;
constexpr int kTypeDensity = 2;
constexpr int kEditChars = 64;

struct Row {
  int Label, Slider, MinLabel, Centre, MaxLabel, Edit, Spin, Unit;
  int8_t OEMDEV::*Field;
  int Slot;  // the message that tells the range
  int32_t (*Min)();
  int32_t (*Max)();
  const int* Controls;  // in the order rows are moved, ended by 0
};

int32_t BrightnessMin() {
  return UiKit_GetColAdjBrightnessMin(1);
}
int32_t BrightnessMax() {
  return UiKit_GetColAdjBrightnessMax(1);
}
int32_t ContrastMin() {
  return UiKit_GetColAdjContrastMin(1);
}
int32_t ContrastMax() {
  return UiKit_GetColAdjContrastMax(1);
}

const int kDensityControls[] = {2357, 2363, 2358, 2359, 2362, 2360, 2361, 2366, 0};
const int kBrightnessControls[] = {1452, 1733, 1456, 1457, 2364, 1453, 1454, 1455, 0};
const int kContrastControls[] = {1458, 1734, 1462, 1463, 2365, 1459, 1460, 1461, 0};

enum { kDensity = 0, kBrightness = 1, kContrast = 2 };
const Row kRows[] = {
    {2357, 2363, 2358, 2362, 2359, 2360, 2361, 2366, &OEMDEV::nMonoDensity, 79, UiKit_GetDensityMin,
     UiKit_GetDensityMax, kDensityControls},
    {1452, 1733, 1456, 2364, 1457, 1453, 1454, 1455, &OEMDEV::nMonoBrightness, 80, BrightnessMin,
     BrightnessMax, kBrightnessControls},
    {1458, 1734, 1462, 2365, 1463, 1459, 1460, 1461, &OEMDEV::nMonoContrast, 81, ContrastMin,
     ContrastMax, kContrastControls},
};

// Help pairs, then the controls a user who may not change settings cannot
// use (the three rows; the buttons stay).
const int32_t kHelpTable[] = {
    2357, 6201, 2363, 6201, 2358, 6201, 2359, 6201, 2362, 6201, 2360, 6201, 2361, 6201, 2366, -1,
    1452, 6200, 1733, 6200, 1456, 6200, 1457, 6200, 2364, 6200, 1453, 6200, 1454, 6200, 1455, 6200,
    1458, 6210, 1734, 6210, 1462, 6210, 1463, 6210, 2365, 6210, 1459, 6210, 1460, 6210, 1461, 6210,
    1032, POP_HELP_DEFAULT, 1069, -1, 0, 0,
    // may not change settings
    2357, 2363, 2358, 2359, 2362, 2360, 2361, 2366, 1452, 1733, 1456, 1457, 2364, 1453, 1454, 1455,
    1458, 1734, 1462, 1463, 2365, 1459, 1460, 1461, 0};

int ModelType() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->Dlg_ColorAdjust_Type : 1;
}

bool Shown(int row) {
  switch (ModelType()) {
    case kTypeDensity:
      return row == kDensity;
    case kTypeBrightnessContrast:
      return row != kDensity;
    default:
      return true;
  }
}

// A control's rectangle in the popup's client coordinates.
RECT ClientRect(HWND popup, int id) {
  RECT r = {};
  HWND control = GetDlgItem(popup, id);
  if (!control) return r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void MoveTo(HWND popup, int id, int left, int top) {
  HWND control = GetDlgItem(popup, id);
  if (!control) return;
  const RECT r = ClientRect(popup, id);
  MoveWindow(control, left, top, r.right - r.left, r.bottom - r.top, TRUE);
}

bool IsCentreLabel(int id) {
  return id == 2362 || id == 2364 || id == 2365;
}

// Each control of row from takes the place of the control at the same
// index in row to; the centre labels keep their own horizontal place.
void MoveRowOnto(HWND popup, const Row& from, const Row& to) {
  for (int i = 0; from.Controls[i] && to.Controls[i]; ++i) {
    const RECT own = ClientRect(popup, from.Controls[i]);
    const RECT target = ClientRect(popup, to.Controls[i]);
    MoveTo(popup, from.Controls[i], IsCentreLabel(from.Controls[i]) ? own.left : target.left,
           target.top);
  }
}

// The rows of the model's type moved up, the buttons after them, the
// popup shortened to keep its gap below OK.
void Layout(HWND popup) {
  RECT frame = {}, ok = {};
  GetWindowRect(popup, &frame);
  GetWindowRect(GetDlgItem(popup, IDOK), &ok);
  const LONG belowOk = frame.bottom - ok.bottom;
  const LONG separatorGap =
      ClientRect(popup, POP_ID_SEPARATOR).top - ClientRect(popup, kRows[kContrast].Centre).bottom;
  if (ModelType() == kTypeBrightnessContrast) {
    MoveRowOnto(popup, kRows[kContrast], kRows[kBrightness]);
    MoveRowOnto(popup, kRows[kBrightness], kRows[kDensity]);
  }
  const int lastCentre =
      ModelType() == kTypeDensity ? kRows[kDensity].Centre : kRows[kContrast].Centre;
  LONG up =
      ClientRect(popup, POP_ID_SEPARATOR).top - separatorGap - ClientRect(popup, lastCentre).bottom;
  if (up < 0) up = 0;
  for (int id : {POP_ID_SEPARATOR, IDOK, IDCANCEL, POP_ID_HELP, POP_ID_DEFAULT}) {
    const RECT r = ClientRect(popup, id);
    MoveTo(popup, id, r.left, r.top - up);
  }
  GetWindowRect(GetDlgItem(popup, IDOK), &ok);
  MoveWindow(popup, frame.left, frame.top, frame.right - frame.left,
             ok.bottom + belowOk - frame.top, TRUE);
}

int Digits(int32_t value) {
  char text[16] = {};
  return std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
}

void SetLabel(HWND popup, int id, const char* format, int32_t value) {
  char narrow[16] = {};
  std::snprintf(narrow, sizeof narrow, format, static_cast<int>(value));
  WCHAR text[16] = {};
  for (size_t i = 0; narrow[i] && i + 1 < std::size(text); ++i) text[i] = narrow[i];
  SetDlgItemTextW(popup, id, text);
}

// The "0" label under the slider's position of 0: between the end labels
// as 0 lies between the ends of the range (the middle for a range as wide
// on both sides).
void PlaceCentreLabel(HWND popup, const Row& row, int32_t lo, int32_t hi) {
  if (lo >= 0 || hi <= 0) return;
  const RECT first = ClientRect(popup, row.MinLabel);
  const RECT last = ClientRect(popup, row.MaxLabel);
  const RECT centre = ClientRect(popup, row.Centre);
  const LONG from = (first.left + first.right) / 2;
  const LONG to = (last.left + last.right) / 2;
  const LONG at = from + MulDiv(to - from, -lo, hi - lo);
  MoveTo(popup, row.Centre, at - (centre.right - centre.left) / 2, centre.top);
}

void PrepareRow(HWND popup, const Row& row) {
  const int32_t lo = row.Min();
  const int32_t hi = row.Max();
  SendDlgItemMessageW(popup, row.Edit, EM_LIMITTEXT, std::max(Digits(lo), Digits(hi)), 0);
  Pop_UpDownSetRange32(popup, row.Spin, hi, lo);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETRANGEMIN, FALSE, lo);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETRANGEMAX, TRUE, hi);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETTICFREQ, 1, 0);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETPAGESIZE, 0, 1);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETLINESIZE, 0, 1);
  SetLabel(popup, row.MinLabel, "%d", lo);
  SetLabel(popup, row.MaxLabel, "+%d", hi);
  PlaceCentreLabel(popup, row, lo, hi);
  UDACCEL accel = {0, 1};
  SendDlgItemMessageW(popup, row.Spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

// The up-down writes the edit, whose change moves the slider.
void ShowRow(HWND popup, const void* context, const Row& row) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const int32_t value = s ? s->*row.Field : 0;
  Pop_UpDownSetPos32(popup, row.Spin, value);
  SetDlgItemInt(popup, row.Edit, static_cast<UINT>(value), TRUE);
  SendDlgItemMessageW(popup, row.Slider, TBM_SETPOS, TRUE, value);
}

// The unit of density is never shown; without the right to change
// settings the rows are disabled.
void FinishRows(HWND popup, const void* context) {
  Ui_ShowControl(popup, kRows[kDensity].Unit, FALSE);
  if (!Ui_CanChangeSettings(context))
    for (const Row& row : kRows)
      for (const int* id = row.Controls; *id; ++id) EnableWindow(GetDlgItem(popup, *id), FALSE);
}

void Prepare(HWND popup, const void* context) {
  DispHintControl(popup, context, kTemplate);
  Layout(popup);
  for (int i = 0; i < 3; ++i)
    if (!Shown(i))
      for (const int* id = kRows[i].Controls; *id; ++id) {
        Ui_ShowControl(popup, *id, FALSE);
        EnableWindow(GetDlgItem(popup, *id), FALSE);
      }
  for (const Row& row : kRows) PrepareRow(popup, row);
  for (const Row& row : kRows) ShowRow(popup, context, row);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  FinishRows(popup, context);
}

// The edit's number when it converts and lies in the row's range, which is
// then stored.
bool ReadRow(HWND popup, const void* context, const Row& row) {
  BOOL converted = FALSE;
  const auto value = static_cast<int32_t>(GetDlgItemInt(popup, row.Edit, &converted, TRUE));
  if (!converted || value < row.Min() || value > row.Max()) return false;
  if (OEMDEV* s = Ui_GetPrivateDevMode(context)) s->*row.Field = static_cast<int8_t>(value);
  return true;
}

// Keeps a leading minus sign and the digits that follow it.
void KeepNumber(HWND popup, int edit) {
  WCHAR text[kEditChars + 1] = {};
  GetDlgItemTextW(popup, edit, text, kEditChars + 1);
  size_t kept = text[0] == u'-' ? 1 : 0;
  while (text[kept] >= u'0' && text[kept] <= u'9') ++kept;
  if (text[kept] == 0) return;
  text[kept] = 0;
  SetDlgItemTextW(popup, edit, text);
}

void EditChanged(HWND popup, const void* context, const Row& row) {
  KeepNumber(popup, row.Edit);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (ReadRow(popup, context, row) && s)
    SendDlgItemMessageW(popup, row.Slider, TBM_SETPOS, TRUE, s->*row.Field);
}

void SliderMoved(HWND popup, const void* context, HWND slider) {
  for (const Row& row : kRows) {
    if (GetDlgItem(popup, row.Slider) != slider) continue;
    const auto at = static_cast<int32_t>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    Pop_UpDownSetPos32(popup, row.Spin, at);
    SetDlgItemInt(popup, row.Edit, static_cast<UINT>(at), TRUE);
    ReadRow(popup, context, row);
  }
}

bool Check(HWND popup, const void* context, const Row& row) {
  if (ReadRow(popup, context, row)) return true;
  Ui_MessageBoxPool(popup, kRangeCaptionSlot, kRangeTextSlot, row.Slot, MB_ICONWARNING, row.Min(),
                    row.Max());
  Ui_FocusControl(popup, row.Edit);
  return false;
}

// OK checks the rows of the model's type; density is checked only where
// it is the one row (its valid values were stored as they were typed).
void Ok(HWND popup, const void* context) {
  if (ModelType() == kTypeDensity) {
    if (!Check(popup, context, kRows[kDensity])) return;
  } else if (!Check(popup, context, kRows[kBrightness]) ||
             !Check(popup, context, kRows[kContrast])) {
    return;
  }
  EndDialog(popup, IDOK);
}

void Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  bool changed = false;
  for (const Row& row : kRows)
    if (s && d && s->*row.Field != d->*row.Field) {
      s->*row.Field = d->*row.Field;
      changed = true;
    }
  for (const Row& row : kRows) ShowRow(popup, context, row);
  if (changed) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, kTemplate);
  }
  FinishRows(popup, context);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_HSCROLL && lParam) {
    SliderMoved(popup, context, reinterpret_cast<HWND>(lParam));
    *handled = TRUE;
    return 0;
  }
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_CHANGE) {
    for (const Row& row : kRows)
      if (row.Edit == id) EditChanged(popup, context, row);
    *handled = TRUE;
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  if (id == IDOK) {
    Ok(popup, context);
    *handled = TRUE;
    return 1;
  }
  if (id == POP_ID_DEFAULT) {
    Default(popup, context);
    *handled = TRUE;
    return 1;
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_ColorAdjust_T1";
  d.HelpContext = kHelpContext;
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK ColorDlg_DensityAdjustDlgProc(HWND popup, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
