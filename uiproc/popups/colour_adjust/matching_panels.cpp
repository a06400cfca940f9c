// The slider panels of the colour adjustment host: colour matching (147:
// the matching type and brightness, contrast and chroma, each with its
// sample picture) and colour balance (148: cyan, magenta, yellow, black).
// A slider, its edit and its up-down always show the same value; typing or
// sliding stores the value at once in the current target, without a check
// and without telling the host. The edits are checked when the type
// changes and when the host stores the panels.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "common/decimal_text.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/colour_adjust/colour_sample.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"

namespace {

constexpr int kDefault = 1032;
constexpr int kTypeList = 1744;
constexpr int kTypeStop = 2281;
constexpr int kBalanceStop = 2226;
constexpr int kItemHeight = 16;
// Message pool slots of the range message.
constexpr int kCaptionSlot = 1;
constexpr int kRangeSlot = 2;

// One slider row: its controls, the field of the target group it edits,
// the slot of its range message and, for panel 147, its sample.
struct SliderRow {
  int Label, Slider, Edit, UpDown, MinLabel, MaxLabel;
  int Sample;   // 0: none
  int Stop;     // 0: none of its own
  int Spare;    // a further control of the group
  // ValidateEdits hands this slot to the range message together with the row's limits, so one
  // message text serves each row.
  int Message;  // pool slot naming the value
  // The limits are functions, not numbers, so a static table can hold both the limits fetched at
  // run time (panel 147) and the fixed ones (panel 148).
  int32_t (*Min)(void);
  int32_t (*Max)(void);
  // Returns the address of the field inside the target's group, so the same entry serves
  // ShowValues for reading and ReadEdit for writing. The field is an int8_t, so both limits of a
  // row must fit in -128 to 127.
  int8_t* (*Field)(const ColorAdjustTarget& t);
};

// Lower limit of the four balance rows; it is a function because SliderRow::Min holds a function
// pointer.
int32_t NineBelow() {
  return -9;
}
int32_t NineAbove() {
  return 9;
}

// The row order is the order in which the edits are checked, so the first bad one from the top
// gets the message. A lambda without a capture converts to the plain function pointer that Field
// needs.
const SliderRow kMatchRows[] = {
    {1452, 1733, 1453, 1454, 1456, 1457, 2024, 2231, 1455, 80, UiKit_GetBrightnessMin,
     UiKit_GetBrightnessMax, [](const ColorAdjustTarget& t) { return &t.Match->nBrightness; }},
    {1458, 1734, 1459, 1460, 1462, 1463, 2025, 2232, 1461, 81, UiKit_GetContrastMin,
     UiKit_GetContrastMax, [](const ColorAdjustTarget& t) { return &t.Match->nContrast; }},
    {1470, 1472, 1478, 1479, 1474, 1476, 2026, 2233, 1480, 82, UiKit_GetChromaMin,
     UiKit_GetChromaMax, [](const ColorAdjustTarget& t) { return &t.Match->nSaturation; }},
};
// Sample and Stop are 0 in these rows: RepaintSample then does nothing, and the panel's only stop
// icon is kBalanceStop, which belongs to no row.
const SliderRow kBalanceRows[] = {
    {1754, 1755, 1756, 1757, 1774, 1775, 0, 0, 1758, 85, NineBelow, NineAbove,
     [](const ColorAdjustTarget& t) { return &t.Balance->nCyan; }},
    {1759, 1760, 1761, 1762, 1764, 1765, 0, 0, 1763, 84, NineBelow, NineAbove,
     [](const ColorAdjustTarget& t) { return &t.Balance->nMagenta; }},
    {1766, 1767, 1771, 1772, 1768, 1770, 0, 0, 1773, 83, NineBelow, NineAbove,
     [](const ColorAdjustTarget& t) { return &t.Balance->nYellow; }},
    {1481, 1483, 1487, 1488, 1484, 1485, 0, 0, 1489, 86, NineBelow, NineAbove,
     [](const ColorAdjustTarget& t) { return &t.Balance->nBlack; }},
};

// The ink pictures of panel 148: button and bitmap.
struct InkPicture {
  int Button;
  int Bitmap;
};
// Each button here has the same help topic in kBalanceHelp as one slider row; 1778, for example,
// shares 6220 with the row of slider 1755.
const InkPicture kInks[] = {{1778, 457}, {1593, 459}, {1596, 461}, {1598, 455}};

// Pairs of control and help topic, closed by {0, 0}. A control added to a row needs its pair here
// too, since nothing derives this table from kMatchRows.
const Tab_HelpPair kMatchHelp[] = {
    {1742, 6180}, {1744, 6180}, {2281, 6180}, {1452, 6190}, {1733, 6190}, {1453, 6190},
    {1454, 6190}, {1455, 6190}, {1456, 6190}, {1457, 6190}, {2024, 6190}, {2231, 6190},
    {1458, 6310}, {1734, 6310}, {1459, 6310}, {1460, 6310}, {1461, 6310}, {1462, 6310},
    {1463, 6310}, {2025, 6310}, {2232, 6310}, {1470, 6320}, {1472, 6320}, {1478, 6320},
    {1479, 6320}, {1480, 6320}, {1474, 6320}, {1476, 6320}, {2026, 6320}, {2233, 6320},
    {1032, 9510}, {0, 0}};
const Tab_HelpPair kBalanceHelp[] = {
    {1778, 6220}, {1754, 6220}, {1755, 6220}, {1756, 6220}, {1757, 6220}, {1758, 6220},
    {1774, 6220}, {1775, 6220}, {1593, 6230}, {1759, 6230}, {1760, 6230}, {1761, 6230},
    {1762, 6230}, {1763, 6230}, {1764, 6230}, {1765, 6230}, {1596, 6240}, {1766, 6240},
    {1767, 6240}, {1768, 6240}, {1770, 6240}, {1771, 6240}, {1772, 6240}, {1773, 6240},
    {1598, 6250}, {1481, 6250}, {1483, 6250}, {1484, 6250}, {1485, 6250}, {1487, 6250},
    {1488, 6250}, {1489, 6250}, {1032, 9510}, {0, 0}};

// EnablePanel walks this list up to the closing 0, so the 0 must stay last. The samples, the stop
// icons and the Spare controls of the rows are not in it and keep their state.
const int kMatchDisable[] = {1742, 1744, 1452, 1733, 1456, 1457, 1453, 1454, 1458, 1734, 1462,
                             1463, 1459, 1460, 1470, 1472, 1474, 1476, 1478, 1479, 1032, 0};
const int kBalanceDisable[] = {1778, 1754, 1755, 1774, 1775, 1756, 1757, 1593, 1759, 1760,
                               1764, 1765, 1761, 1762, 1596, 1766, 1767, 1768, 1770, 1771,
                               1772, 1598, 1481, 1483, 1484, 1485, 1487, 1488, 1032, 0};
// What a session other than the native one hides on panel 147.
const int kMatchSliderControls[] = {2024, 2231, 1452, 1733, 1456, 1457, 1453, 1454, 1455,
                                    2025, 2232, 1458, 1734, 1462, 1463, 1459, 1460, 1461,
                                    2026, 2233, 1470, 1472, 1474, 1476, 1478, 1479, 1480};

// What tells the two panels apart. The shared handlers take one of these and compare TemplateId
// where only one panel has a step, such as the type list of the matching panel.
struct PanelKind {
  int TemplateId;
  const SliderRow* Rows;
  int RowCount;
  const int* Disable;
  const Tab_HelpPair* Help;
};
// RowCount is written by hand and must match the length of the row table: the loops trust it, so a
// row added without raising it would never be set up, shown or checked.
const PanelKind kMatching = {COLOR_PANEL_MATCHING, kMatchRows, 3, kMatchDisable, kMatchHelp};
const PanelKind kBalance = {COLOR_PANEL_BALANCE, kBalanceRows, 4, kBalanceDisable, kBalanceHelp};

// The context is what Init put into DWLP_USER. Before WM_INITDIALOG it is null, which is why
// RunPanel tests it before the handlers that need it.
const void* ContextOf(HWND panel) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(panel, DWLP_USER));
}

bool Native(const void* context) {
  return Ui_IsNativeSession(context) != 0;
}

// A section can hold several tables. The one for a panel is known by the first control id of its
// first row, which equals the template id; the search ends when the lookup has no further table,
// and entries without rows are passed over.
const Cfg_DispStringRow* TableOf(LPCSTR section, int templateId) {
  for (int i = 0; const Ui_DispStringTable* t = Ui_FindDispStringTable(section, i); ++i)
    if (t->Rows && t->Rows[0].ControlIds[0] == templateId) return t->Rows;
  return nullptr;
}

// Two passes: the strings shared by the property pages first, then the panel's own table. Either
// is skipped when its table isn't found, leaving the texts as they are.
void Relabel(HWND panel, int templateId) {
  if (const Ui_DispStringTable* common = Ui_FindDispStringTable("Property_0", 0))
    ReplaceDlgDispStringCmnItem(panel, common->Rows, templateId, 0);
  if (const Cfg_DispStringRow* own = TableOf("Dlg_ColorAdjust", templateId))
    ReplaceDlgDispString(panel, own);
}

// The edit's value when it holds a number within the row's range.
bool EditValue(HWND panel, const SliderRow& row, int* value) {
  BOOL translated = FALSE;
  // GetDlgItemInt returns 0 both for a real 0 and for text it can't convert, such as an empty
  // edit; only the flag tells them apart. With limits -9 and 9, "-3" gives -3, while "12" is
  // converted but refused by the range test.
  const int v = static_cast<int>(GetDlgItemInt(panel, row.Edit, &translated, TRUE));
  if (!translated || v < row.Min() || v > row.Max()) return false;
  *value = v;
  return true;
}

// The store step of every handler: a valid value goes into the target.
bool ReadEdit(HWND panel, const SliderRow& row) {
  int value = 0;
  if (!EditValue(panel, row, &value)) return false;
  ColorAdjustTarget target;
  if (ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target))
    *row.Field(target) = static_cast<int8_t>(value);
  return true;
}

// The edits of the panel in order; the first invalid one stops the check
// (with the message and the focus when asked).
BOOL ValidateEdits(HWND panel, const PanelKind& kind, BOOL withMessage) {
  // Without a target the edits were not loaded and nothing is stored.
  ColorAdjustTarget target;
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target)) return TRUE;
  for (int i = 0; i < kind.RowCount; ++i) {
    const SliderRow& row = kind.Rows[i];
    if (ReadEdit(panel, row)) continue;
    if (withMessage) {
      // The row's limits fill in the message, and the focus moves only after the box is closed, so
      // the user lands in the edit that has to be corrected.
      Ui_MessageBoxPool(panel, kCaptionSlot, kRangeSlot, row.Message, MB_ICONWARNING, row.Min(),
                        row.Max());
      Ui_FocusControl(panel, row.Edit);
    }
    return FALSE;
  }
  return TRUE;
}

// A bound label: "%d", or "+%d" for the maximum.
void SetNumberText(HWND panel, int id, int value, bool plus) {
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, plus ? "+%d" : "%d", value);
  // The buffer starts as zeros and at most 15 characters are copied, so the text is always
  // terminated. The cast per character is enough because the digits and signs are plain ASCII.
  WCHAR text[16] = {};
  for (int i = 0; narrow[i] && i < 15; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  SetDlgItemTextW(panel, id, text);
}

// Gives the controls of a row their limits but no position. Reload calls ShowValues afterwards,
// since a slider can only take a position within its current range.
void SetupSlider(HWND panel, const SliderRow& row) {
  const int low = row.Min(), high = row.Max();
  char digits[16];
  // snprintf returns the length of the text, so the edit accepts as many characters as the longer
  // limit has. For -9 and 9 the lengths are 2 and 1, so two characters may be typed; "99" still
  // fits and is left to the range check.
  const int wide = std::max(std::snprintf(digits, sizeof digits, "%d", low),
                            std::snprintf(digits, sizeof digits, "%d", high));
  SendDlgItemMessageW(panel, row.Edit, EM_SETLIMITTEXT, static_cast<WPARAM>(wide), 0);
  Pop_UpDownSetRange32(panel, row.UpDown, high, low);
  // TBM_SETRANGE packs both limits into one LPARAM as 16-bit words, so they must fit in a signed
  // short. -9 travels as 0xFFF7 in the low word.
  SendDlgItemMessageW(panel, row.Slider, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
  SendDlgItemMessageW(panel, row.Slider, TBM_SETTICFREQ, 1, 0);
  // Page and line steps are both 1, so a click beside the thumb moves the value as little as an
  // arrow key does.
  SendDlgItemMessageW(panel, row.Slider, TBM_SETPAGESIZE, 0, 1);
  SendDlgItemMessageW(panel, row.Slider, TBM_SETLINESIZE, 0, 1);
  SetNumberText(panel, row.MinLabel, low, false);
  SetNumberText(panel, row.MaxLabel, high, true);
  // A single entry, valid from second 0 with a step of 1: holding an arrow down doesn't make the
  // steps grow.
  UDACCEL accel = {0, 1};
  SendDlgItemMessageW(panel, row.UpDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
}

// Brings the three controls of a row to one value. Setting the edit's text raises EN_CHANGE, which
// comes back through EditChanged while this call is still running and stores the same value again,
// so the value passed must already be the one in the target.
void ShowValue(HWND panel, const SliderRow& row, int value) {
  Pop_UpDownSetPos32(panel, row.UpDown, value);
  SetDlgItemInt(panel, row.Edit, static_cast<UINT>(value), TRUE);
  SendDlgItemMessageW(panel, row.Slider, TBM_SETPOS, TRUE, value);
}

// Does nothing without a target, so the edits then keep whatever they held; ValidateEdits makes
// the same test and accepts them unchecked.
void ShowValues(HWND panel, const PanelKind& kind) {
  ColorAdjustTarget target;
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target)) return;
  for (int i = 0; i < kind.RowCount; ++i)
    ShowValue(panel, kind.Rows[i], *kind.Rows[i].Field(target));
}

const BYTE* TypeRows() {
  return Cfg_GetBuiltinRows("ColAdj_ColorMatchType");
}

// Walks the built-in rows as a packed byte sequence: a Cfg_OptionRow header, its display text
// right behind it, and the next row RowSize bytes after the start of this one.
void FillTypes(HWND panel) {
  Ui_ComboResetContent(panel, kTypeList);
  const BYTE* at = TypeRows();
  while (at) {
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
    // An empty keyword ends the table. A zero RowSize must end it too, because the pointer would
    // no longer advance and the loop would never finish.
    if (!row->Keyword[0] || !row->RowSize) break;
    const auto* text = reinterpret_cast<LPCWSTR>(at + sizeof(Cfg_OptionRow));
    const auto index = static_cast<int>(Ui_ComboAddString(panel, kTypeList, 0, text));
    // The item data is a pointer into the table and not a copy, so the rows must stay in place for
    // as long as the list holds these items.
    Ui_ComboSetItemData(panel, kTypeList, index, reinterpret_cast<LPARAM>(row));
    at += row->RowSize;
  }
}

// Sets the list from the stored type. TypeChanged also uses it to take back a refused choice,
// which the list is already showing at that point.
void SelectType(HWND panel) {
  ColorAdjustTarget target;
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target)) return;
  Pop_SelectOptionValue(panel, kTypeList, target.Match->nType);
}

// The order matters: the list must be filled before a type can be selected, and the limits must be
// set before the values are shown.
void Reload(HWND panel, const PanelKind& kind) {
  const void* context = ContextOf(panel);
  Relabel(panel, kind.TemplateId);
  DispHintControl(panel, context, kind.TemplateId);
  for (int i = 0; i < kind.RowCount; ++i) SetupSlider(panel, kind.Rows[i]);
  if (kind.TemplateId == COLOR_PANEL_MATCHING) {
    FillTypes(panel);
    SelectType(panel);
  }
  ShowValues(panel, kind);
}

const SliderRow* RowOfEdit(const PanelKind& kind, int id) {
  for (int i = 0; i < kind.RowCount; ++i)
    if (kind.Rows[i].Edit == id) return &kind.Rows[i];
  return nullptr;
}

void RepaintSample(HWND panel, const SliderRow& row) {
  // The samples are owner-drawn from the stored value, so invalidating one is enough to have it
  // drawn again with the new number.
  if (row.Sample) InvalidateRect(GetDlgItem(panel, row.Sample), nullptr, FALSE);
}

// Runs on each change of the edit, by the user or by code. A lone "-" passes the character test
// but isn't a number yet, so the target and the slider stay put until a digit follows.
void EditChanged(HWND panel, const SliderRow& row) {
  WCHAR text[65] = {};
  GetDlgItemTextW(panel, row.Edit, text, 65);
  // The text is cut back only when it holds more than a signed number, so
  // that writing it back does not notify again.
  bool clean = true;
  for (const WCHAR* c = text; *c; ++c)
    if (!(*c >= u'0' && *c <= u'9') && *c != u'-') clean = false;
  if (!clean) Ui_KeepNumericPrefix(panel, row.Edit, text, TRUE, FALSE);
  // ReadEdit reads the control again instead of using the local text, which may be out of date
  // once the prefix has been cut back. It returns only success or failure, so the number for the
  // slider is fetched separately.
  if (ReadEdit(panel, row)) {
    int value = 0;
    EditValue(panel, row, &value);
    SendDlgItemMessageW(panel, row.Slider, TBM_SETPOS, TRUE, value);
  }
  RepaintSample(panel, row);
}

void SliderMoved(HWND panel, const PanelKind& kind, HWND slider) {
  for (int i = 0; i < kind.RowCount; ++i) {
    const SliderRow& row = kind.Rows[i];
    // The message names its sender only by window handle, so the row is found by comparing
    // handles. A scroll message from any other control matches no row and is ignored.
    if (GetDlgItem(panel, row.Slider) != slider) continue;
    const auto position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    Pop_UpDownSetPos32(panel, row.UpDown, position);
    SetDlgItemInt(panel, row.Edit, static_cast<UINT>(position), TRUE);
    // The value is stored by way of the edit just written, so sliding goes through the same
    // conversion and range check as typing.
    ReadEdit(panel, row);
    RepaintSample(panel, row);
    return;
  }
}

// Tries the chosen type and takes it back if an edit is invalid or the constraint pass refuses it.
// The edits come first, so a bad number stops the change before the new type reaches the settings.
INT_PTR TypeChanged(HWND panel) {
  const void* context = ContextOf(panel);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  ColorAdjustTarget target;
  if (!ColorDlg_GetAdjustTarget(s, &target)) {
    Tab_UpdateColorProfileButtons(GetParent(panel), context);
    return 1;
  }
  const BYTE old = target.Match->nType;
  if (!ValidateEdits(panel, kMatching, TRUE)) {
    target.Match->nType = old;
    // The list already shows the new choice when CBN_SELENDOK arrives, so it has to be set back to
    // match the type that stays stored.
    SelectType(panel);
    return 0;
  }
  int32_t chosen = 0;
  if (Pop_SelectedOptionValue(panel, kTypeList, &chosen))
    target.Match->nType = static_cast<BYTE>(chosen);
  // In per-object mode the rules see the object's type as the type of all.
  const BYTE allType = s->ColorAdjustMFP.MatchAll.nType;
  const bool perObject = s->ColorAdjustMFP.nMatchSettings == 1;
  // MatchAll only lends its field for the length of the DoConstraints call. Leaving the object's
  // type there would change the setting for all objects, so the saved value goes back before the
  // result is looked at.
  if (perObject) s->ColorAdjustMFP.MatchAll.nType = target.Match->nType;
  const int32_t r = DoConstraints(0, panel, ColorDlg_HintWindow(context), kTypeList, -1, 0);
  if (perObject) s->ColorAdjustMFP.MatchAll.nType = allType;
  // Both answers withdraw the choice: the old type returns to the target and the list. With any
  // other answer the type in the target stands.
  if (r == 100 || r == 101) {
    target.Match->nType = old;
    SelectType(panel);
  }
  DispHintControl(panel, context, COLOR_PANEL_MATCHING);
  // The comparison comes after the constraint pass and any withdrawal, so the host hears only of a
  // type that really ended up different, not of a refused attempt.
  if (target.Match->nType != old) ColorDlg_NotifyPanelChange(panel, context);
  Tab_UpdateColorProfileButtons(GetParent(panel), context);
  return 1;
}

// Copies the panel's fields of the target from the default settings; the
// object comes from the host's list in per-object mode. True when any
// differed.
bool CopyDefaults(const PanelKind& kind, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OEMDEV* d = Ui_GetDefaultDevMode(context);
  // Only the modes up to 1 have a group to copy here; for higher ones nothing is touched and the
  // result is false, as it is when either set of settings is missing.
  if (!s || !d || s->ColorAdjustMFP.nMatchSettings > 1) return false;
  const BOOL perObject = s->ColorAdjustMFP.nMatchSettings == 1;
  // The same object index is used on both sides, so an object gets the defaults of that very
  // object. Outside per-object mode -1 is passed; within it, a negative index means that there is
  // no object to reset.
  const int object = perObject ? ColorDlg_SelectedObject(context) : -1;
  if (perObject && object < 0) return false;
  ColorAdjustTarget to, from;
  if (!ColorDlg_GetObjectTarget(s, perObject, object, &to) ||
      !ColorDlg_GetObjectTarget(d, perObject, object, &from))
    return false;
  bool changed = false;
  // Generic because the type field and the value fields differ in type. Changes add up in one
  // flag, so a panel already at its defaults returns false and Default then skips the constraint
  // pass and the host notification.
  auto take = [&](auto& field, const auto& value) {
    if (field != value) {
      field = value;
      changed = true;
    }
  };
  if (kind.TemplateId == COLOR_PANEL_MATCHING) {
    take(to.Match->nType, from.Match->nType);
    take(to.Match->nBrightness, from.Match->nBrightness);
    take(to.Match->nContrast, from.Match->nContrast);
    take(to.Match->nSaturation, from.Match->nSaturation);
  } else {
    take(to.Balance->nCyan, from.Balance->nCyan);
    take(to.Balance->nMagenta, from.Balance->nMagenta);
    take(to.Balance->nYellow, from.Balance->nYellow);
    take(to.Balance->nBlack, from.Balance->nBlack);
  }
  return changed;
}

// The controls are refreshed from the target in any case, which also replaces an invalid number
// left in an edit, even when the stored values already equal the defaults.
void Default(HWND panel, const PanelKind& kind) {
  const void* context = ContextOf(panel);
  Ui_MoveFocusTo(panel, kDefault);
  const bool changed = CopyDefaults(kind, context);
  Tab_RefreshWritingSetting(GetParent(panel), context);
  if (kind.TemplateId == COLOR_PANEL_MATCHING) SelectType(panel);
  ShowValues(panel, kind);
  if (changed) {
    // Passes 0 where TypeChanged passes the type list, as several fields may have changed at once
    // and no single control caused it.
    DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
    DispHintControl(panel, context, kind.TemplateId);
    ColorDlg_NotifyPanelChange(panel, context);
  }
  Tab_UpdateColorProfileButtons(panel, context);
  Prv_InvalidatePane(panel);
  for (int i = 0; i < kind.RowCount; ++i) RepaintSample(panel, kind.Rows[i]);
}

// Checks the edits with a message, stores the selected type on the matching panel, then reads the
// edits once more without a message. A failure in either pass is reported to the host as 0.
INT_PTR Store(HWND panel, const PanelKind& kind) {
  BOOL ok = ValidateEdits(panel, kind, TRUE);
  if (ok && kind.TemplateId == COLOR_PANEL_MATCHING) {
    ColorAdjustTarget target;
    int32_t chosen = 0;
    if (ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target) &&
        Pop_SelectedOptionValue(panel, kTypeList, &chosen))
      target.Match->nType = static_cast<BYTE>(chosen);
  }
  if (ok) ok = ValidateEdits(panel, kind, FALSE);
  // A dialog procedure can't hand a result to SendMessage by its return value alone; the caller
  // gets what stands in DWLP_MSGRESULT when the procedure returns nonzero.
  SetWindowLongPtrW(panel, DWLP_MSGRESULT, ok ? 1 : 0);
  return ok ? 1 : 0;
}

void DrawInk(const DRAWITEMSTRUCT* item, int bitmapId) {
  HBITMAP bitmap = LoadBitmapW(GetImgResInst(), MAKEINTRESOURCEW(bitmapId));
  if (!bitmap) return;
  int width = 0, height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  HDC memory = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT& r = item->rcItem;
  // Centred across the item but aligned with its top. For an item from 10 to 110 and a bitmap 40
  // wide, the left edge is 10 + 50 - 20 = 40.
  BitBlt(item->hDC, r.left + (r.right - r.left) / 2 - width / 2, r.top, width, height, memory, 0, 0,
         SRCCOPY);
  // The bitmap has to leave the device context before DeleteObject, since GDI can't delete a
  // bitmap that is still selected. It is loaded afresh for each drawing, so skipping these calls
  // would leak handles with every repaint.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

// Returns TRUE only for controls drawn here. The ids 2024 to 2026 are the Sample entries and 2231
// to 2233 the Stop entries of kMatchRows, so a change to that table must be repeated in this
// switch.
BOOL DrawItem(HWND panel, const PanelKind& kind, const DRAWITEMSTRUCT* item) {
  if (!item) return FALSE;
  const int id = static_cast<int>(item->CtlID);
  if (kind.TemplateId == COLOR_PANEL_MATCHING) {
    switch (id) {
      case kTypeList:
        Pop_DrawIconButton(item);
        return TRUE;
      case 2024:
        ColorDlg_DrawBrightnessSample(item, panel);
        return TRUE;
      case 2025:
        ColorDlg_DrawContrastSample(item, panel);
        return TRUE;
      case 2026:
        ColorDlg_DrawSaturationSample(item, panel);
        return TRUE;
      case 2231:
      case 2232:
      case 2233:
      case kTypeStop:
        UiKit_PlaceStopIcon(panel, id, item, UiKit_GetStopIconTable());
        return TRUE;
    }
    return FALSE;
  }
  if (id == kBalanceStop) {
    UiKit_PlaceStopIcon(panel, id, item, UiKit_GetStopIconTable());
    return TRUE;
  }
  for (const InkPicture& ink : kInks)
    if (ink.Button == id) {
      DrawInk(item, ink.Bitmap);
      return TRUE;
    }
  return FALSE;
}

void Init(HWND panel, const PanelKind& kind, LPARAM lParam) {
  // Must come first: the handlers find the context through DWLP_USER, and the calls below can
  // already send messages to this panel.
  SetWindowLongPtrW(panel, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  // Each up-down sits at the right of its edit once (it takes the room it
  // needs from the edit).
  for (int i = 0; i < kind.RowCount; ++i)
    SendDlgItemMessageW(panel, kind.Rows[i].UpDown, UDM_SETBUDDY,
                        reinterpret_cast<WPARAM>(GetDlgItem(panel, kind.Rows[i].Edit)), 0);
  UiKit_StopIconRow* stops = UiKit_GetStopIconTable();
  UiKit_StoreStopIconRects(panel, stops);
  if (kind.TemplateId == COLOR_PANEL_BALANCE) {
    // The balance panel is finished here. The host's slot, the constraint pass and the hiding of
    // the sliders concern the matching panel only.
    UiKit_CreateStopIconTip(panel, kBalanceStop, stops);
    return;
  }
  // CreateDialog returns the handle only after WM_INITDIALOG, so the slot is filled here to have
  // the panel known before the constraint pass below.
  if (HWND* slot = ColorDlg_PanelSlot(context, COLOR_PANEL_MATCHING)) *slot = panel;
  for (int id : {2231, 2232, 2233, kTypeStop}) UiKit_CreateStopIconTip(panel, id, stops);
  DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
  if (!Native(context))
    for (int id : kMatchSliderControls) {
      Ui_ShowControl(panel, id, FALSE);
      // Hiding alone would leave the control enabled, and an enabled control can still be reached
      // by its mnemonic, so it is disabled as well.
      EnableWindow(GetDlgItem(panel, id), FALSE);
    }
}

// The common procedure of both panels. The host drives it with two messages of its own:
// COLOR_PANEL_RELOAD fills the controls from the settings, and COLOR_PANEL_STORE checks and stores
// them, answering whether the host may go on.
INT_PTR RunPanel(const PanelKind& kind, HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Init(panel, kind, lParam);
      return TRUE;
    case COLOR_PANEL_RELOAD:
      if (!ContextOf(panel)) return 0;
      if (kind.TemplateId == COLOR_PANEL_BALANCE && !Native(ContextOf(panel))) return 0;
      Reload(panel, kind);
      return 0;
    case COLOR_PANEL_STORE:
      // The balance panel of a plug-in host's sheet was never loaded (and
      // is never shown): its empty edits would refuse OK for ever.
      if (!ContextOf(panel) ||
          (kind.TemplateId == COLOR_PANEL_BALANCE && !Native(ContextOf(panel)))) {
        SetWindowLongPtrW(panel, DWLP_MSGRESULT, 1);
        return 1;
      }
      return Store(panel, kind);
    case WM_COMMAND: {
      // Edits can send EN_CHANGE while the dialog is still being created, before there is a
      // context to find a target with.
      if (!ContextOf(panel)) return FALSE;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == kDefault && code == BN_CLICKED) {
        Default(panel, kind);
        return TRUE;
      }
      if (kind.TemplateId == COLOR_PANEL_MATCHING && id == kTypeList && code == CBN_SELENDOK)
        return TypeChanged(panel);
      if (code == EN_CHANGE)
        if (const SliderRow* row = RowOfEdit(kind, id)) {
          EditChanged(panel, *row);
          return TRUE;
        }
      return FALSE;
    }
    // Sliders report through WM_HSCROLL with their window in lParam. The position is read from the
    // slider itself, so dragging, clicking and keys are handled alike.
    case WM_HSCROLL:
      if (!ContextOf(panel)) return FALSE;
      SliderMoved(panel, kind, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      return DrawItem(panel, kind, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // Windows sends this for an owner-drawn combo box while the dialog is being created, ahead of
    // WM_INITDIALOG, so the answer must not depend on the context.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && kind.TemplateId == COLOR_PANEL_MATCHING && item->CtlID == kTypeList) {
        item->itemHeight = kItemHeight;
        return TRUE;
      }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kind.Help);
  }
  return FALSE;
}

// Shows the stop icons only in the COLOR_PANEL_SHOWN state. The disabling is one-way: with
// changeable settings it returns early and enables nothing, and without them the controls are
// greyed whether or not the panel is shown.
void EnablePanel(HWND window, const void* context, int show, const PanelKind& kind,
                 std::initializer_list<int> stops) {
  for (int id : stops) Ui_ShowControl(window, id, show == COLOR_PANEL_SHOWN ? TRUE : FALSE);
  if (Ui_CanChangeSettings(context)) return;
  if (HWND panel = ColorDlg_PanelWindow(context, kind.TemplateId))
    for (const int* id = kind.Disable; *id; ++id) Ui_EnableControl(panel, *id, FALSE);
}

// Fills in just the one value its picture stands for and leaves the other two at 0, so each sample
// shows the effect of its own slider and not the sum of all three. Without a target nothing is
// drawn.
void DrawSample(const DRAWITEMSTRUCT* item, HWND panel, int which) {
  ColorAdjustTarget target;
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target)) return;
  ColorDlg_SampleRequest request = {};
  switch (which) {
    case 0:
      request = {COLOR_SAMPLE_BRIGHTNESS_PICTURE, COLOR_SAMPLE_BRIGHTNESS_MASK,
                 target.Match->nBrightness, 0, 0};
      break;
    case 1:
      request = {COLOR_SAMPLE_CONTRAST_PICTURE, COLOR_SAMPLE_CONTRAST_MASK, 0,
                 target.Match->nContrast, 0};
      break;
    default:
      request = {COLOR_SAMPLE_CHROMA_PICTURE, COLOR_SAMPLE_CHROMA_MASK, 0, 0,
                 target.Match->nSaturation};
      break;
  }
  ColorDlg_DrawAdjustedSample(&request, item);
}

}  // namespace

INT_PTR CALLBACK ColorDlg_BrightnessPanelProc(HWND panel, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return RunPanel(kMatching, panel, message, wParam, lParam);
}

INT_PTR CALLBACK ColorDlg_ColorBalancePanelProc(HWND panel, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  return RunPanel(kBalance, panel, message, wParam, lParam);
}

void ColorDlg_EnableBrightnessPanel(HWND window, const void* context, int show) {
  EnablePanel(window, context, show, kMatching, {2231, 2232, 2233});
}

void ColorDlg_EnableBalancePanel(HWND window, const void* context, int show) {
  EnablePanel(window, context, show, kBalance, {kBalanceStop});
}

void ColorDlg_DrawBrightnessSample(const DRAWITEMSTRUCT* item, HWND panel) {
  DrawSample(item, panel, 0);
}

void ColorDlg_DrawContrastSample(const DRAWITEMSTRUCT* item, HWND panel) {
  DrawSample(item, panel, 1);
}

void ColorDlg_DrawSaturationSample(const DRAWITEMSTRUCT* item, HWND panel) {
  DrawSample(item, panel, 2);
}
