// The Custom Paper Setting popup (template 210) of the Settings page: the
// printer's named custom paper sizes. Each user paper becomes a form of the
// spooler's forms database, and the list is stored as printer data
// "CustomPaperData"; the device's own papers are shown read-only. The popup
// works on the printer's stored list: OK writes the printer data and then
// the forms, Cancel writes nothing.
#include "uiproc/popups/custom_paper_popup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/custom_paper.h"
#include "common/decimal_text.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

constexpr int kMostUserPapers = 9;
constexpr int kFirstUserId = 512;
constexpr int kLastUserId = 520;
constexpr int kLastDeviceId = 541;
constexpr int kNameChars = 31;

// Message slots of the MessageStr pool.
constexpr int kCaptionSlot = 1;
constexpr int kNameTakenSlot = 240;
constexpr int kDeleteCaptionSlot = 5;
constexpr int kDeleteSlot = 6;
constexpr int kDeleteExtraSlot = 330;
constexpr int kWriteFailedSlot = 154;
constexpr int kQueryCaptionSlot = 7;
constexpr int kNoAnswerSlot = 153;
constexpr int kLengthBelowWidthSlot = 220;
// Slots of the ChgMessageStr pool: the long-paper question.
constexpr int kLongCaptionSlot = 0;
constexpr int kLongQuestionSlot = 1;
constexpr int kLongWidthAboveSlot = 506;
constexpr int kLongWidthBelowSlot = 507;

// Bit of the page state's popup mode word set while a spinner writes its
// edit.
constexpr DWORD kSpinFlag = UI_POPUP_UPDOWN_ECHO;
constexpr int kWidthSpin = 1556;
constexpr int kListTabStop = 200;
constexpr int kLengthSpin = 1560;

constexpr DWORD kHelpContext = 8090;
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);
// {control, help id} pairs, ended by a zero pair.
constexpr DWORD kHelpTable[] = {1546, 8100,    1547, 8100,    1548, 8110, 1549, 8110, 1550, 8120,
                                1551, 8130,    1552, 8140,    1553, 8140, 1554, 8150, 1555, 8150,
                                1556, 8150,    1557, 8150,    1558, 8160, 1559, 8160, 1560, 8160,
                                1561, 8160,    1409, 8170,    1240, 8170, 1241, 8170, 3147, 8180,
                                1015, kNoHelp, 1016, kNoHelp, 0,    0};

// The popup is modal and one at a time: its working state lives here while
// it runs.
struct PopupState {
  const void* context = nullptr;
  HANDLE printer = nullptr;
  std::vector<Cfg_CustomPaperEntry> rows;  // in list order
  Cfg_CustomPaperData old = {};            // as loaded, for the old forms
  Cfg_DevicePaperData deviceCopy = {};     // for Cancel
  int edited = -1;
  bool showing = false;  // set while the edits are filled from the row
  HWND tool = nullptr;   // the popup's tooltip window for the checks
  // The second variant: the device's rows come from the form selection,
  // become forms like the user's and can be deleted.
  bool second = false;
};
PopupState g_popup;

const Cfg_DeviceConfig& Model() {
  static const Cfg_DeviceConfig kNone = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNone;
}

bool DeviceRow(const Cfg_CustomPaperEntry& row) {
  return Model().SetCustomPaper_Device && row.wPaperId > kFirstUserId + kMostUserPapers - 1;
}

int UserRowCount() {
  int n = 0;
  for (const Cfg_CustomPaperEntry& row : g_popup.rows)
    if (row.wPaperId < kFirstUserId + kMostUserPapers) ++n;
  return n;
}

std::u16string NameOf(const Cfg_CustomPaperEntry& row) {
  WCHAR name[CFG_CUSTOM_PAPER_NAME_CHARS] = {};
  std::memcpy(name, row.szName, sizeof name);
  name[CFG_CUSTOM_PAPER_NAME_CHARS - 1] = 0;
  return name;
}

void SetName(Cfg_CustomPaperEntry* row, const std::u16string& name) {
  WCHAR text[CFG_CUSTOM_PAPER_NAME_CHARS] = {};
  name.copy(text, CFG_CUSTOM_PAPER_NAME_CHARS - 1);
  std::memcpy(row->szName, text, sizeof text);
}

// ---- units ----

bool Mfp() {
  return Model().FigureTypeMFP != 0;
}

// The size range in micrometres: width in cx, length in cy. The edit-field
// rules of the two sizes, when the model has them, hold the bounds.
void Range(SIZE* minimum, SIZE* maximum) {
  Ui_GetUserPaperRange(&Model(), minimum, maximum);
  auto bound = [](int id, LONG* low, LONG* high) {
    const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(id);
    if (!rule) return;
    if (rule->MinValue != UI_NO_BOUND) *low = rule->MinValue;
    if (rule->MaxValue != UI_NO_BOUND) *high = rule->MaxValue;
  };
  bound(TAB_CUSTOM_PAPER_WIDTH, &minimum->cx, &maximum->cx);
  bound(TAB_CUSTOM_PAPER_LENGTH, &minimum->cy, &maximum->cy);
  minimum->cx *= 100;
  minimum->cy *= 100;
  maximum->cx *= 100;
  maximum->cy *= 100;
}

LONG Clamp(LONG v, LONG low, LONG high) {
  return v < low ? low : (v > high ? high : v);
}

// The edit unit of a row's unit (0 millimetres, 1 inches): tenths or whole
// millimetres, thousandths or hundredths of an inch.
int EditUnit(int unit) {
  if (unit == 0) return Mfp() ? UI_UNIT_TENTH_MM : UI_UNIT_MM;
  return Mfp() ? UI_UNIT_THOUSANDTH_INCH : UI_UNIT_HUNDREDTH_INCH;
}

// A stored size (micrometres) as a number of the edit unit; inch values are
// clamped inwards to the range (the minimum rounded up, the maximum down).
LONG UnitValue(LONG um, int unit, LONG low, LONG high) {
  const int64_t v = um;
  if (unit == 0) return static_cast<LONG>(Mfp() ? (v + 50) / 100 : (v + 500) / 1000);
  if (Mfp()) {
    const LONG lo = static_cast<LONG>((int64_t{low} * 10 + 253) / 254);
    const LONG hi = static_cast<LONG>(int64_t{high} * 10 / 254);
    return Clamp(static_cast<LONG>((v * 10 + 127) / 254), lo, hi);
  }
  const LONG lo = static_cast<LONG>((int64_t{low} + 253) / 254);
  const LONG hi = static_cast<LONG>(int64_t{high} / 254);
  return Clamp(static_cast<LONG>((v + 127) / 254), lo, hi);
}

BOOL WholeNumberText(LONG value, LPWSTR text, int capacity) {
  if (!text || capacity <= 0) return FALSE;
  Plat_FormatW(text, static_cast<size_t>(capacity), u"%d", static_cast<int>(value));
  return TRUE;
}

// How a number of an edit unit is shown in the edit.
Pop_NumberFormat FormatOf(int editUnit) {
  switch (editUnit) {
    case UI_UNIT_TENTH_MM:
      return Ui_FormatTenths;
    case UI_UNIT_THOUSANDTH_INCH:
      return Ui_FormatThousandths;
    case UI_UNIT_HUNDREDTH_INCH:
      return Ui_FormatHundredths;
    default:
      return WholeNumberText;
  }
}

// A number of an edit unit as the edit shows it.
std::u16string UnitText(LONG value, int editUnit) {
  WCHAR text[32] = {};
  FormatOf(editUnit)(value, text, 32);
  return text;
}

// The text of a stored size in a unit (inches clamped inwards to the range).
std::u16string SizeText(LONG um, int unit, LONG low, LONG high) {
  return UnitText(UnitValue(um, unit, low, high), EditUnit(unit));
}

// The size an edit's text gives, in micrometres, as the row stores it: in
// inches cut to the maximum; whole millimetres that round to a limit give
// the exact limit. False when the text is not a number.
bool ParseSize(const WCHAR* text, int unit, LONG low, LONG high, LONG* um) {
  LONG value = 0;
  const bool empty = !text || !*text;
  if (unit == 0) {
    if (Mfp()) {
      if (!empty && !Ui_ParseTenths(text, &value)) return false;
      *um = value * 100;
      return true;
    }
    if (!empty && !Ui_ParseDecimal(text, 0, &value)) return false;
    *um = value * 1000;
    if (*um < low && value == (low + 500) / 1000) *um = low;
    if (*um > high && value == (high + 500) / 1000) *um = high;
    return true;
  }
  if (!empty && !(Mfp() ? Ui_ParseThousandths(text, &value) : Ui_ParseHundredths(text, &value)))
    return false;
  const int64_t converted = Mfp() ? (int64_t{value} * 254 + 5) / 10 : int64_t{value} * 254;
  *um = static_cast<LONG>(
      Clamp(static_cast<LONG>(converted > INT32_MAX ? INT32_MAX : converted), INT32_MIN, high));
  return true;
}

// Width or length changes keep the margins of the imageable area.
void StoreWidth(Cfg_CustomPaperEntry* row, LONG width) {
  row->nImageableRight = width - (row->nWidth - row->nImageableRight);
  row->nWidth = width;
}
void StoreLength(Cfg_CustomPaperEntry* row, LONG length) {
  row->nImageableBottom = length - (row->nLength - row->nImageableBottom);
  row->nLength = length;
}

// "name<tab>(w x lmm)" in the row's unit, each size clamped into the range.
std::u16string RowText(const Cfg_CustomPaperEntry& row) {
  SIZE low = {}, high = {};
  Range(&low, &high);
  const std::u16string w = SizeText(row.wValue ? row.nWidth : Clamp(row.nWidth, low.cx, high.cx),
                                    row.wValue, low.cx, high.cx);
  const std::u16string l = SizeText(row.wValue ? row.nLength : Clamp(row.nLength, low.cy, high.cy),
                                    row.wValue, low.cy, high.cy);
  return NameOf(row) + u"\t(" + w + u" x " + l + (row.wValue ? u"inch)" : u"mm)");
}

// ---- the dialog ----

HWND Item(HWND d, int id) {
  return GetDlgItem(d, id);
}

void Enable(HWND d, int id, bool on) {
  if (HWND c = Item(d, id)) EnableWindow(c, on ? TRUE : FALSE);
}

void SetRowText(HWND d, int index) {
  HWND list = Item(d, TAB_CUSTOM_PAPER_LIST);
  const std::u16string text = RowText(g_popup.rows[static_cast<size_t>(index)]);
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&g_popup.rows[static_cast<size_t>(index)]));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Each row's item data is its paper: the constraint check reads the sizes
// of the edited row through it (Ui_GetRememberedListItem).
void SetItemData(HWND d) {
  HWND list = Item(d, TAB_CUSTOM_PAPER_LIST);
  for (size_t i = 0; i < g_popup.rows.size(); ++i)
    SendMessageW(list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(&g_popup.rows[i]));
  Ui_SetRememberedListIndex(g_popup.edited);
}

void FillList(HWND d) {
  HWND list = Item(d, TAB_CUSTOM_PAPER_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const Cfg_CustomPaperEntry& row : g_popup.rows) {
    const std::u16string text = RowText(row);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetItemData(d);
}

// The stop icon beside Add shows exactly while the list is full. A pass of
// the constraint check also decides it, by the same count, and writes its
// tip; a change of the count between passes (Add) takes the tip from the
// built-in rule at once.
void PlaceStopIcon(HWND d, bool full) {
  UiKit_StopIconRow* table = UiKit_GetStopIconTable();
  UiKit_StopIconRow* icon = UiKit_FindStopIconRow(TAB_CUSTOM_PAPER_STOP);
  if (!table || !icon) return;
  if ((icon->Shown != 0) != full) {
    icon->Shown = 0;
    icon->Flags = 0;
    icon->Text[0] = 0;
    Cst_CheckFinishingAuthRules(d, table);
    icon->Shown = full ? 1 : 0;
    UiKit_AddRowToolTip(d, icon->ToolWindow, icon->Text, table, static_cast<int>(icon - table));
  }
  UiKit_PlaceStopIcon(d, TAB_CUSTOM_PAPER_STOP, nullptr, table);
}

bool BlankName(const std::u16string& name) {
  return name.find_first_not_of(u' ') == std::u16string::npos;
}

// Algorithm of the buttons: Add only below nine user papers (the stop icon
// shows then); Delete needs a row that is not the device's; a row with a
// blank name keeps the user in it.
void UpdateButtons(HWND d) {
  const bool full = UserRowCount() >= kMostUserPapers;
  const bool any = !g_popup.rows.empty();
  const Cfg_CustomPaperEntry* row =
      g_popup.edited >= 0 ? &g_popup.rows[static_cast<size_t>(g_popup.edited)] : nullptr;
  const bool blank =
      row && IsWindowEnabled(Item(d, TAB_CUSTOM_PAPER_NAME)) && BlankName(NameOf(*row));
  Enable(d, TAB_CUSTOM_PAPER_ADD, !full && !blank);
  PlaceStopIcon(d, full);
  Enable(d, TAB_CUSTOM_PAPER_DELETE, any && row && (g_popup.second || !DeviceRow(*row)));
  Enable(d, TAB_CUSTOM_PAPER_LIST, any && !blank);
  Enable(d, TAB_CUSTOM_PAPER_LIST_LABEL, any);
  Enable(d, IDOK, !blank);
  if (Model().SetCustomPaper_Device) Enable(d, TAB_CUSTOM_PAPER_REFRESH, !blank);
}

// Range labels, edit limits and up-down ranges of width and length for a
// unit: from the edit-field rules when the model has them, else from the
// range.
void ShowRanges(HWND d, int unit) {
  SIZE low = {}, high = {};
  Range(&low, &high);
  const int editUnit = EditUnit(unit);
  const struct {
    int edit, spin, label;
    LONG low, high;
  } sizes[] = {
      {TAB_CUSTOM_PAPER_WIDTH, kWidthSpin, TAB_CUSTOM_PAPER_WIDTH_RANGE, low.cx, high.cx},
      {TAB_CUSTOM_PAPER_LENGTH, kLengthSpin, TAB_CUSTOM_PAPER_LENGTH_RANGE, low.cy, high.cy}};
  for (const auto& size : sizes) {
    if (UiKit_FindEditFieldDesc(size.edit)) {
      Unit_SetEditRangeText(d, g_popup.context, size.edit, size.spin, size.label, UI_UNIT_TENTH_MM,
                            editUnit);
      continue;
    }
    const LONG lo = UnitValue(size.low, unit, size.low, size.high);
    const LONG hi = UnitValue(size.high, unit, size.low, size.high);
    const std::u16string text = std::u16string(unit ? u"inch [" : u"mm [") +
                                UnitText(lo, editUnit) + u"..." + UnitText(hi, editUnit) + u"]";
    SetDlgItemTextW(d, size.label, text.c_str());
    SendDlgItemMessageW(d, size.spin, UDM_SETRANGE32, static_cast<WPARAM>(lo),
                        static_cast<LPARAM>(hi));
  }
}

// A size's text and its up-down position (empty and 0 without a row).
void ShowSize(HWND d, int id, const Cfg_CustomPaperEntry* row) {
  SIZE low = {}, high = {};
  Range(&low, &high);
  const bool width = id == TAB_CUSTOM_PAPER_WIDTH;
  LONG value = 0;
  if (row)
    value = UnitValue(width ? row->nWidth : row->nLength, row->wValue, width ? low.cx : low.cy,
                      width ? high.cx : high.cy);
  SetDlgItemTextW(d, id, row ? UnitText(value, EditUnit(row->wValue)).c_str() : u"");
  SendDlgItemMessageW(d, width ? kWidthSpin : kLengthSpin, UDM_SETPOS32, 0,
                      static_cast<LPARAM>(value));
}

void ShowRow(HWND d) {
  g_popup.showing = true;
  const Cfg_CustomPaperEntry* row =
      g_popup.edited >= 0 ? &g_popup.rows[static_cast<size_t>(g_popup.edited)] : nullptr;
  const int unit = row ? row->wValue : (Ui_UsesUsMeasure() ? 1 : 0);
  CheckRadioButton(d, TAB_CUSTOM_PAPER_MM, TAB_CUSTOM_PAPER_INCH,
                   unit ? TAB_CUSTOM_PAPER_INCH : TAB_CUSTOM_PAPER_MM);
  ShowRanges(d, unit);
  Ui_SetRememberedListIndex(g_popup.edited);
  SetDlgItemTextW(d, TAB_CUSTOM_PAPER_NAME, row ? NameOf(*row).c_str() : u"");
  ShowSize(d, TAB_CUSTOM_PAPER_WIDTH, row);
  ShowSize(d, TAB_CUSTOM_PAPER_LENGTH, row);
  // Device rows are shown, not edited.
  const bool any = row != nullptr;
  const bool device = row && DeviceRow(*row);
  for (int id : {1552, TAB_CUSTOM_PAPER_NAME, 1554, TAB_CUSTOM_PAPER_WIDTH, kWidthSpin, 1558,
                 TAB_CUSTOM_PAPER_LENGTH, kLengthSpin, TAB_CUSTOM_PAPER_MM, TAB_CUSTOM_PAPER_INCH})
    Enable(d, id, any);
  for (int id : {TAB_CUSTOM_PAPER_NAME, TAB_CUSTOM_PAPER_WIDTH, TAB_CUSTOM_PAPER_LENGTH})
    SendDlgItemMessageW(d, id, EM_SETREADONLY, device ? TRUE : FALSE, 0);
  if (device)
    for (int id : {kWidthSpin, kLengthSpin, TAB_CUSTOM_PAPER_MM, TAB_CUSTOM_PAPER_INCH})
      Enable(d, id, false);
  g_popup.showing = false;
  UpdateButtons(d);
}

// The name rule, case ignored: not empty, not a paper of the model, not
// another row's, and not a form of the spooler other than one this printer
// made for its own papers (the list as the popup loaded it).
bool NameIsFree(const std::u16string& name, int self) {
  if (BlankName(name)) return false;
  const Cfg_DeviceConfig& c = Model();
  auto same = [&](const WCHAR* other) { return lstrcmpiW(name.c_str(), other) == 0; };
  // A model paper is known by its keyword (the name its form has) and by
  // each of its display names.
  auto paper = [&](const CHAR* keyword, const WCHAR(*names)[48], int count) {
    WCHAR text[48] = {};
    MultiByteToWideChar(CP_ACP, 0, keyword, -1, text, 47);
    if (same(text)) return true;
    for (int i = 0; i < count; ++i) {
      std::memcpy(text, names[i], sizeof text);
      text[47] = 0;
      if (text[0] && same(text)) return true;
    }
    return false;
  };
  for (const Cfg_PaperSizeRow* p = c.PaperSize; p && p->Head.Keyword[0]; ++p)
    if (paper(p->Head.Keyword, p->DisplayName, 4)) return false;
  for (const Cfg_OutPaperSizeRow* p = c.OutPaperSize; p && p->Head.Keyword[0]; ++p)
    if (paper(p->Head.Keyword, p->DisplayName, 4)) return false;
  for (size_t i = 0; i < g_popup.rows.size(); ++i) {
    if (static_cast<int>(i) == self || DeviceRow(g_popup.rows[i])) continue;
    if (same(NameOf(g_popup.rows[i]).c_str())) return false;
  }
  Cfg_FormList forms = {};
  if (Cfg_ReadFormList(g_popup.printer, &forms)) {
    bool taken = false;
    for (DWORD i = 0; i < forms.Count && !taken; ++i) {
      if (!forms.Forms[i].pName || !same(forms.Forms[i].pName)) continue;
      // A form this printer made for one of its own papers is its own.
      taken = true;
      int users = 0;
      Cfg_CustomPaperCounts(&g_popup.old, &users, nullptr);
      for (int u = 0; u < users; ++u)
        if (lstrcmpiW(NameOf(g_popup.old.Entries[u]).c_str(), forms.Forms[i].pName) == 0)
          taken = false;
    }
    Cfg_FreeFormList(&forms);
    if (taken) return false;
  }
  return true;
}

// Whether the text of a size edit lies inside the range in the row's unit
// (inches: the minimum rounded up, the maximum down; whole millimetres snap
// to the limits as stored sizes do).
bool SizeTextInRange(HWND d, int id, int unit, LONG low, LONG high) {
  WCHAR text[32] = {};
  GetDlgItemTextW(d, id, text, 32);
  if (!text[0]) return false;
  LONG um = 0;
  if (unit == 0) {
    if (!ParseSize(text, unit, low, high, &um)) return false;
    return um >= low && um <= high;
  }
  LONG value = 0;
  if (!(Mfp() ? Ui_ParseThousandths(text, &value) : Ui_ParseHundredths(text, &value))) return false;
  return value >= UnitValue(low, unit, low, high) && value <= UnitValue(high, unit, low, high);
}

// Before the user leaves a row: its name must be free, its length not below
// its width where the model asks so, and its sizes inside the range. The
// field at fault gets the focus.
bool CheckRow(HWND d) {
  if (g_popup.edited < 0) return true;
  Cfg_CustomPaperEntry& row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  if (DeviceRow(row)) return true;
  const std::u16string name = NameOf(row);
  if (!NameIsFree(name, g_popup.edited)) {
    Ui_MessageBoxPoolWithText(d, kCaptionSlot, kNameTakenSlot, 0, MB_ICONWARNING, name.c_str(),
                              nullptr);
    SetFocus(Item(d, TAB_CUSTOM_PAPER_NAME));
    return false;
  }
  if (Model().Paper_L_LargerThan_W && row.nLength < row.nWidth && Ui_HasMessageText(kCaptionSlot) &&
      Ui_HasMessageText(kLengthBelowWidthSlot)) {
    Ui_MessageBoxPool(d, kCaptionSlot, kLengthBelowWidthSlot, 0, MB_ICONWARNING, 0, 0);
    SetFocus(Item(d, TAB_CUSTOM_PAPER_WIDTH));
    return false;
  }
  const int editUnit = EditUnit(row.wValue);
  if (!UiKit_CheckEditField(d, g_popup.context, TAB_CUSTOM_PAPER_NAME, FALSE, 0, 0, kNameChars) ||
      !UiKit_CheckEditField(d, g_popup.context, TAB_CUSTOM_PAPER_WIDTH, TRUE, UI_UNIT_TENTH_MM,
                            editUnit, 0))
    return false;
  SIZE low = {}, high = {};
  Range(&low, &high);
  // Without a rule of their own the sizes are held to the range here.
  if (!UiKit_FindEditFieldDesc(TAB_CUSTOM_PAPER_WIDTH) &&
      !SizeTextInRange(d, TAB_CUSTOM_PAPER_WIDTH, row.wValue, low.cx, high.cx)) {
    Ui_MessageBoxPool(d, kCaptionSlot, kWriteFailedSlot, 0, MB_ICONWARNING, 0, 0);
    SetFocus(Item(d, TAB_CUSTOM_PAPER_WIDTH));
    return false;
  }
  if (!SizeTextInRange(d, TAB_CUSTOM_PAPER_LENGTH, row.wValue, low.cy, high.cy)) {
    if (const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(TAB_CUSTOM_PAPER_LENGTH))
      UiKit_ShowRangeError(d, TAB_CUSTOM_PAPER_LENGTH, TRUE, UI_UNIT_TENTH_MM, editUnit, rule);
    else
      Ui_MessageBoxPool(d, kCaptionSlot, kWriteFailedSlot, 0, MB_ICONWARNING, 0, 0);
    SetFocus(Item(d, TAB_CUSTOM_PAPER_LENGTH));
    return false;
  }
  return true;
}

// A long sheet (its length in the model's long-paper range) must have a
// width of that range: the user is asked to take the limit the width
// passed; No keeps the row.
bool CheckLongLength(HWND d) {
  const Cfg_DeviceConfig& c = Model();
  if (g_popup.edited < 0 || !c.UseLongLengthPaper) return true;
  Cfg_CustomPaperEntry& row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  if (DeviceRow(row)) return true;
  const LONG length = row.nLength / 100, width = row.nWidth / 100;
  if (length < c.UserLongLengthPaperLengthMin || length > c.UserLongLengthPaperLengthMax)
    return true;
  const bool below = width < c.UserLongLengthPaperWidthMin;
  if (!below && width <= c.UserLongLengthPaperWidthMax) return true;
  HGLOBAL pool = Ui_GetChangeMessagePool();
  // A question that cannot name the change is not asked: the row stays.
  const std::u16string change =
      Ui_GetPoolSlotText(pool, below ? kLongWidthBelowSlot : kLongWidthAboveSlot);
  if (change.empty()) return true;
  std::u16string caption = Ui_GetPoolSlotText(pool, kLongCaptionSlot);
  std::u16string text = Ui_GetPoolSlotText(pool, kLongQuestionSlot) + change;
  UiKit_ExpandLineBreaks(text.data());
  UiKit_ExpandLineBreaks(caption.data());
  if (MessageBoxW(d, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    SetFocus(Item(d, TAB_CUSTOM_PAPER_WIDTH));
    return false;
  }
  const LONG limit = 100 * static_cast<LONG>(below ? c.UserLongLengthPaperWidthMin
                                                   : c.UserLongLengthPaperWidthMax);
  StoreWidth(&row, limit);
  g_popup.showing = true;
  ShowSize(d, TAB_CUSTOM_PAPER_WIDTH, &row);
  g_popup.showing = false;
  return true;
}

// The constraint check of the edited row's size: the engine reads it in
// tenths of a millimetre. Refused (100), the exact old size comes back;
// with 199 a size the engine changed keeps the engine's value and the other
// its exact old one; otherwise both keep whole tenths.
bool CheckSizeConstraints(HWND d) {
  if (g_popup.edited < 0) return true;
  Cfg_CustomPaperEntry& row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  if (DeviceRow(row)) return true;
  const LONG oldWidth = row.nWidth, oldLength = row.nLength;
  const LONG width = oldWidth / 100, length = oldLength / 100;
  row.nWidth = width;
  row.nLength = length;
  const int32_t result = DoConstraints(0, d, g_popup.tool, TAB_CUSTOM_PAPER_LENGTH, -1, 0);
  LONG newWidth = width * 100, newLength = length * 100;
  if (result == 100) {
    newWidth = oldWidth;
    newLength = oldLength;
  } else if (result == 199) {
    newWidth = row.nWidth != width ? row.nWidth * 100 : oldWidth;
    newLength = row.nLength != length ? row.nLength * 100 : oldLength;
  }
  row.nWidth = oldWidth;
  row.nLength = oldLength;
  StoreWidth(&row, newWidth);
  StoreLength(&row, newLength);
  SetRowText(d, g_popup.edited);
  ShowRow(d);
  DispHintControl(d, g_popup.context, TAB_CUSTOM_PAPER_TEMPLATE);
  if (result == 100) {
    SetFocus(Item(d, TAB_CUSTOM_PAPER_WIDTH));
    return false;
  }
  return true;
}

// The page state's popup mode word (null without a page state).
DWORD* ModeBits() {
  Ui_PageState* state = Ui_GetPageState(g_popup.context);
  return state ? &state->dwPopupModeBits : nullptr;
}

// A text read as a number of an edit unit (an empty text reads 0).
bool ParseUnit(const WCHAR* text, int editUnit, LONG* value) {
  *value = 0;
  if (!text[0]) return true;
  switch (editUnit) {
    case UI_UNIT_TENTH_MM:
      return Ui_ParseTenths(text, value) != FALSE;
    case UI_UNIT_THOUSANDTH_INCH:
      return Ui_ParseThousandths(text, value) != FALSE;
    case UI_UNIT_HUNDREDTH_INCH:
      return Ui_ParseHundredths(text, value) != FALSE;
    default:
      return Ui_ParseDecimal(text, 0, value) != FALSE;
  }
}

void OnSizeEdit(HWND d, int id) {
  if (g_popup.showing || g_popup.edited < 0) return;
  Cfg_CustomPaperEntry& row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  const int editUnit = EditUnit(row.wValue);
  UiKit_OnEditFieldUpdate(d, g_popup.context, id, TRUE, UI_UNIT_TENTH_MM, editUnit, 0);
  WCHAR text[32] = {};
  GetDlgItemTextW(d, id, text, 32);
  const bool width = id == TAB_CUSTOM_PAPER_WIDTH;
  // A value a spinner wrote is its position already.
  LONG position = 0;
  DWORD* bits = ModeBits();
  if (bits && (*bits & kSpinFlag))
    *bits &= ~kSpinFlag;
  else if (ParseUnit(text, editUnit, &position))
    SendDlgItemMessageW(d, width ? kWidthSpin : kLengthSpin, UDM_SETPOS32, 0,
                        static_cast<LPARAM>(position));
  SIZE low = {}, high = {};
  Range(&low, &high);
  LONG um = 0;
  if (!ParseSize(text, row.wValue, width ? low.cx : low.cy, width ? high.cx : high.cy, &um)) return;
  const LONG before = width ? row.nWidth : row.nLength;
  if (width)
    StoreWidth(&row, um);
  else
    StoreLength(&row, um);
  if (um != before) SetRowText(d, g_popup.edited);
  UpdateButtons(d);
}

// An arrow of a size's up-down: the next value in the unit's smallest step,
// held to the up-down's range, written into the edit.
INT_PTR OnSpin(HWND, const NMUPDOWN* spin) {
  const int spinId = static_cast<int>(spin->hdr.idFrom);
  if (spinId != kWidthSpin && spinId != kLengthSpin) return 0;
  const int unit = g_popup.edited >= 0 ? g_popup.rows[static_cast<size_t>(g_popup.edited)].wValue
                                       : (Ui_UsesUsMeasure() ? 1 : 0);
  Pop_UpDownDeltaToText(spin, g_popup.context, FormatOf(EditUnit(unit)));
  return 0;
}

void OnNameEdit(HWND d) {
  if (g_popup.showing || g_popup.edited < 0) return;
  WCHAR text[CFG_CUSTOM_PAPER_NAME_CHARS] = {};
  GetDlgItemTextW(d, TAB_CUSTOM_PAPER_NAME, text, CFG_CUSTOM_PAPER_NAME_CHARS);
  SetName(&g_popup.rows[static_cast<size_t>(g_popup.edited)], text);
  SetRowText(d, g_popup.edited);
  UpdateButtons(d);
}

// A unit switch keeps a size inside the range exactly; outside it the size
// becomes the limit it passed.
void OnUnit(HWND d, int unit) {
  if (g_popup.edited < 0) return;
  Cfg_CustomPaperEntry& row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  const WORD before = row.wValue;
  row.wValue = static_cast<WORD>(unit);
  const int32_t result =
      DoConstraints(0, d, g_popup.tool, unit ? TAB_CUSTOM_PAPER_INCH : TAB_CUSTOM_PAPER_MM, -1, 0);
  if (result == 100 || result == 101) row.wValue = before;
  DispHintControl(d, g_popup.context, TAB_CUSTOM_PAPER_TEMPLATE);
  SIZE low = {}, high = {};
  Range(&low, &high);
  StoreWidth(&row, Clamp(row.nWidth, low.cx, high.cx));
  StoreLength(&row, Clamp(row.nLength, low.cy, high.cy));
  SetRowText(d, g_popup.edited);
  ShowRow(d);
}

void OnSelect(HWND d) {
  const int index =
      static_cast<int>(SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_GETCURSEL, 0, 0));
  if (index == g_popup.edited || index < 0) return;
  if (!CheckRow(d) || !CheckLongLength(d) || !CheckSizeConstraints(d)) {
    SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, static_cast<WPARAM>(g_popup.edited),
                 0);
    return;
  }
  g_popup.edited = index;
  ShowRow(d);
}

void OnAdd(HWND d) {
  if (!CheckRow(d) || !CheckLongLength(d) || !CheckSizeConstraints(d) ||
      UserRowCount() >= kMostUserPapers)
    return;
  Cfg_CustomPaperEntry row = {};
  if (g_popup.edited >= 0) {
    row = g_popup.rows[static_cast<size_t>(g_popup.edited)];
  } else {
    SIZE low = {}, high = {};
    Range(&low, &high);
    LONG left = 0, top = 0, right = 0, bottom = 0;
    Cfg_GetCustomPaperMargins(&Model(), &left, &top, &right, &bottom);
    row.nWidth = high.cx < 2100 * 100 ? high.cx : 2100 * 100;
    row.nLength = high.cy < 2970 * 100 ? high.cy : 2970 * 100;
    row.nImageableLeft = left * 100;
    row.nImageableTop = top * 100;
    row.nImageableRight = row.nWidth - right * 100;
    row.nImageableBottom = row.nLength - bottom * 100;
    row.wValue = Ui_UsesUsMeasure() ? 1 : 0;
  }
  SetName(&row, u"");
  // The smallest id no row uses.
  for (int id = kFirstUserId; id <= kLastDeviceId; ++id) {
    bool used = false;
    for (const Cfg_CustomPaperEntry& r : g_popup.rows) used = used || r.wPaperId == id;
    if (!used) {
      row.wPaperId = static_cast<WORD>(id);
      break;
    }
  }
  if (g_popup.rows.size() >= CFG_CUSTOM_PAPER_ENTRIES) return;
  const int at = UserRowCount();
  g_popup.rows.insert(g_popup.rows.begin() + at, row);
  FillList(d);
  g_popup.edited = at;
  SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  ShowRow(d);
  SetFocus(Item(d, TAB_CUSTOM_PAPER_NAME));
}

void OnDelete(HWND d) {
  if (g_popup.edited < 0) return;
  const std::u16string name = NameOf(g_popup.rows[static_cast<size_t>(g_popup.edited)]);
  if (Ui_MessageBoxPoolWithText(d, kDeleteCaptionSlot, kDeleteSlot, kDeleteExtraSlot,
                                MB_YESNO | MB_ICONQUESTION, name.c_str(), nullptr) != IDYES)
    return;
  g_popup.rows.erase(g_popup.rows.begin() + g_popup.edited);
  FillList(d);
  if (g_popup.edited >= static_cast<int>(g_popup.rows.size()))
    g_popup.edited = static_cast<int>(g_popup.rows.size()) - 1;
  if (g_popup.edited >= 0)
    SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, static_cast<WPARAM>(g_popup.edited),
                 0);
  ShowRow(d);
  SetFocus(Item(d, g_popup.rows.empty() ? TAB_CUSTOM_PAPER_ADD : TAB_CUSTOM_PAPER_LIST));
}

// ---- the device's papers ----

using PrinterInfoFn = PFN_DDProc_GetPrinterInfo_MIB2;

constexpr DWORD kAllDeviceInformation = 1023;
constexpr int32_t kAutomaticTray = 7;
constexpr int kMostTrays = 256;
constexpr size_t kCommunityBytes = 65;

// Asks the device for the papers registered on it and for the paper each
// input tray holds, and rebuilds the library's copy of its register from
// the answers. 0 when the device answered; else the MessageStr slot of the
// failure.
int AskDevicePapers(HWND d) {
  const void* context = g_popup.context;
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return kWriteFailedSlot;
  Prv_LoadPrinterAddress(d, context);
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(g_popup.printer, printerName, MAX_PATH);
  int kind = 0;
  if (Bidi_GetDeviceAddress(1, Cfg_GetDeviceLibModule(), printerName, Ui_GetDeviceSettings(context),
                            &kind, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES) != 0)
    return kWriteFailedSlot;
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  // The wait dialog stands over the popup until the device has answered;
  // the failures are told after it.
  Bidi_WaitScope waitDialog(g_popup.printer, d);
  CHAR community[kCommunityBytes] = {};
  struct Wipe {
    CHAR* text;
    ~Wipe() { Crypt_Wipe(text, kCommunityBytes); }
  } wipe{community};
  Ui_GetSnmpReadCommunity(g_popup.printer, community, sizeof community);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto info = lib ? reinterpret_cast<PrinterInfoFn>(lib->DDProc_GetPrinterInfo_MIB2) : nullptr;
  if (!info) return kWriteFailedSlot;
  const Cfg_DeviceConfig& c = Model();
  int answered = 0;
  // A sleeping device is given time to wake up first.
  if (!Ui_AskAllDeviceInformation(address, community, &answered)) return kWriteFailedSlot;
  if (answered == 0) return kNoAnswerSlot;
  // One record per input tray of the model, the automatic selection left
  // out: the device names the custom paper each holds.
  std::vector<Bdc_TrayAnswerRow> trays;
  for (int i = 0; c.InTray && i < kMostTrays && c.InTray[i].Head.Keyword[0]; ++i) {
    if (c.InTray[i].Head.Value == kAutomaticTray) continue;
    Bdc_TrayAnswerRow row = {};
    lstrcpynA(row.TrayName, c.InTray[i].Head.Keyword, sizeof row.TrayName);
    trays.push_back(row);
  }
  UiKit_WaitCursor cursor;
  if (!info(kAllDeviceInformation, 0, address, &answered, 0, nullptr,
            static_cast<int>(trays.size()), trays.data(), community, nullptr) ||
      !Ui_AskDevicePapers(address, community))
    return kWriteFailedSlot;
  for (size_t i = 0; i < trays.size(); ++i) {
    CHAR name[sizeof trays[i].CustomPaperName + 1] = {};
    std::memcpy(name, trays[i].CustomPaperName, sizeof trays[i].CustomPaperName);
    Ui_CustomPaperAddId(static_cast<int>(i) + 1, name);
  }
  return 0;
}

// The working list from the list's rows: at most 29, user and device rows
// counted by their ids.
Cfg_CustomPaperData WorkingList() {
  Cfg_CustomPaperData data = {};
  for (const Cfg_CustomPaperEntry& row : g_popup.rows) {
    const int at = data.nUserCount + data.nDeviceCount;
    if (at >= CFG_CUSTOM_PAPER_ENTRIES) break;
    data.Entries[at] = row;
    if (row.wPaperId < kFirstUserId + kMostUserPapers)
      ++data.nUserCount;
    else
      ++data.nDeviceCount;
  }
  return data;
}

// The rows of a list: the user rows, then the device rows when the model
// registers papers on the device (the second variant keeps them always).
void LoadRows(const Cfg_CustomPaperData& data) {
  g_popup.rows.clear();
  int users = 0, devices = 0;
  Cfg_CustomPaperCounts(&data, &users, &devices);
  const bool withDevice = Model().SetCustomPaper_Device || g_popup.second;
  for (int i = 0; i < users + (withDevice ? devices : 0); ++i)
    g_popup.rows.push_back(data.Entries[i]);
}

// Refills the list and edits its first row.
void ShowFirstRow(HWND d) {
  FillList(d);
  g_popup.edited = g_popup.rows.empty() ? -1 : 0;
  SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, static_cast<WPARAM>(g_popup.edited),
               0);
  ShowRow(d);
}

// Custom_RefreshOption: the device's papers replace the device rows; the
// user rows stay as edited. A failure leaves the list as it was. In the
// second variant the device's paper profiles are fetched and the form
// selection edits the working list of the page state.
void OnRefresh(HWND d) {
  if (!CheckRow(d)) {
    SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, static_cast<WPARAM>(g_popup.edited),
                 0);
    return;
  }
  if (g_popup.second) {
    Pop_AcquirePaperProfiles(d, g_popup.context, TRUE);
    Ui_PageState* state = Ui_GetPageState(g_popup.context);
    if (!state) return;
    state->CustomPaperCopy = WorkingList();
    if (UiKit_OpenFormNameSelect(d, reinterpret_cast<LPARAM>(g_popup.context)) == IDCANCEL) return;
    LoadRows(state->CustomPaperCopy);
    ShowFirstRow(d);
    return;
  }
  const int failure = AskDevicePapers(d);
  if (failure > 0) Ui_MessageBoxPool(d, kQueryCaptionSlot, failure, 0, MB_ICONWARNING, 0, 0);
  if (failure != 0) return;
  Cfg_CustomPaperData data = WorkingList();
  data.nDeviceCount = 0;
  Cfg_AddDevicePapersToCustomData(&Model(), &data, Ui_GetCustomPaperBlock());
  LoadRows(data);
  ShowFirstRow(d);
}

bool FormExists(const WCHAR* name) {
  DWORD needed = 0;
  return GetFormW(g_popup.printer, name, 1, nullptr, 0, &needed) ||
         GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// OK: the list is written to the printer data first; only then are the old
// forms replaced by the user papers. A failure keeps the popup open.
bool Commit(HWND d) {
  if (!CheckRow(d) || !CheckLongLength(d) || !CheckSizeConstraints(d)) return false;
  const Cfg_CustomPaperData data = WorkingList();
  if (!Cfg_WriteCustomPaperData(g_popup.printer, &data)) {
    Ui_MessageBoxPool(d, kCaptionSlot, kWriteFailedSlot, 0, MB_ICONWARNING, 0, 0);
    return false;
  }
  // The old forms: of the user rows as loaded; in the second variant of
  // every row as loaded and of the device rows now listed.
  int oldUsers = 0, oldDevices = 0;
  Cfg_CustomPaperCounts(&g_popup.old, &oldUsers, &oldDevices);
  std::vector<std::u16string> oldForms;
  for (int i = 0; i < oldUsers + (g_popup.second ? oldDevices : 0); ++i)
    oldForms.push_back(NameOf(g_popup.old.Entries[i]));
  if (g_popup.second)
    for (int i = data.nUserCount; i < data.nUserCount + data.nDeviceCount; ++i)
      oldForms.push_back(NameOf(data.Entries[i]));
  for (const std::u16string& name : oldForms)
    if (FormExists(name.c_str())) DeleteFormW(g_popup.printer, name.c_str());
  g_popup.old = data;
  // The printable width of the machine the printer is set up as (the first
  // variant clips wide papers to it).
  if (!g_popup.second)
    if (const Udc_WorkDevMode* record = Ui_GetDevModeRecord(g_popup.context))
      Ui_ApplyPrintableWidth(const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig()),
                             &record->DevSettings, Ui_GetDeviceOptionList());
  const Cfg_DeviceConfig& c = Model();
  bool added = true;
  // The user rows become forms; in the second variant the device rows too,
  // with their imageable area as it stands.
  const int forms = data.nUserCount + (g_popup.second ? data.nDeviceCount : 0);
  for (int i = 0; i < forms; ++i) {
    const Cfg_CustomPaperEntry& row = data.Entries[i];
    std::u16string name = NameOf(row);
    FORM_INFO_1W form = {};
    form.Flags = FORM_USER;
    form.pName = name.data();
    form.Size = {row.nWidth, row.nLength};
    form.ImageableArea = {row.nImageableLeft, row.nImageableTop, row.nImageableRight,
                          row.nImageableBottom};
    if (!g_popup.second && c.CustomPaperType == 3 && row.nWidth > c.PrintableWidth * 100) {
      form.ImageableArea.left = 0;
      form.ImageableArea.right = c.PrintableWidth * 100;
    }
    if (!AddFormW(g_popup.printer, 1, reinterpret_cast<LPBYTE>(&form))) added = false;
  }
  if (!added) {
    Ui_MessageBoxPool(d, kCaptionSlot, kWriteFailedSlot, 0, MB_ICONWARNING, 0, 0);
    return false;
  }
  if (c.SetCustomPaper_Device && !g_popup.second) Ui_WriteCustomPaperData(g_popup.printer);
  return true;
}

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

void Init(HWND d, LPARAM lParam, bool second) {
  g_popup = PopupState{};
  g_popup.second = second;
  g_popup.context = reinterpret_cast<const void*>(lParam);
  g_popup.printer = Ui_GetPrinterHandle(g_popup.context);
  // The rows never move: the list's item data points at them.
  g_popup.rows.reserve(CFG_CUSTOM_PAPER_ENTRIES);
  SetWindowLongPtrW(d, DWLP_USER, lParam);
  g_popup.tool = CreateToolWnd(d);
  UiKit_StoreStopIconRects(d, UiKit_GetStopIconTable());
  ReplaceDlgDispStringCmnItem(d, TableOf("Property_0"), TAB_CUSTOM_PAPER_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_CustomPaper")) ReplaceDlgDispString(d, table);
  Cfg_CustomPaperData data = {};
  Cfg_ReadCustomPaperData(g_popup.printer, &data);
  g_popup.old = data;
  UiKit_LimitEditFieldText(d, g_popup.context, TAB_CUSTOM_PAPER_NAME, kNameChars);
  SendDlgItemMessageW(d, TAB_CUSTOM_PAPER_LIST, LB_SETTABSTOPS, 1,
                      reinterpret_cast<LPARAM>(&kListTabStop));
  for (const auto& [spin, edit] : {std::pair{kWidthSpin, TAB_CUSTOM_PAPER_WIDTH},
                                   std::pair{kLengthSpin, TAB_CUSTOM_PAPER_LENGTH}}) {
    SendDlgItemMessageW(d, spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(d, edit)), 0);
    SendDlgItemMessageW(d, spin, UDM_SETBASE, 10, 0);
  }
  if (DWORD* bits = ModeBits()) *bits &= ~kSpinFlag;
  if (Model().SetCustomPaper_Device && !second) {
    Cfg_AddDevicePapersToCustomData(&Model(), &data, Ui_GetCustomPaperBlock());
    g_popup.deviceCopy = *Ui_GetCustomPaperBlock();
  } else if (!Model().SetCustomPaper_Device) {
    ShowWindow(Item(d, TAB_CUSTOM_PAPER_REFRESH), SW_HIDE);
    Enable(d, TAB_CUSTOM_PAPER_REFRESH, false);
  }
  LoadRows(data);
  FillList(d);
  if (!g_popup.rows.empty()) {
    g_popup.edited = 0;
    SendMessageW(Item(d, TAB_CUSTOM_PAPER_LIST), LB_SETCURSEL, 0, 0);
  }
  ShowRow(d);
  DoConstraints(0, d, g_popup.tool, 0, -1, 0);
  DispHintControl(d, g_popup.context, 2225);
}

}  // namespace

namespace {

INT_PTR CustomPaperProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam, bool second) {
  INT_PTR hookResult = 0;
  if (Tab_RunModelHook(TAB_CUSTOM_PAPER_TEMPLATE, d, message, wParam, lParam, &hookResult))
    return hookResult;
  switch (message) {
    case WM_INITDIALOG:
      Init(d, lParam, second);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (Commit(d)) EndDialog(d, IDOK);
          return 1;
        case IDCANCEL:
          if (Model().SetCustomPaper_Device && !g_popup.second)
            *Ui_GetCustomPaperBlock() = g_popup.deviceCopy;
          EndDialog(d, IDCANCEL);
          return 1;
        case TAB_CUSTOM_PAPER_ADD:
          OnAdd(d);
          return 1;
        case TAB_CUSTOM_PAPER_DELETE:
          OnDelete(d);
          return 1;
        case TAB_CUSTOM_PAPER_REFRESH:
          OnRefresh(d);
          return 1;
        case TAB_CUSTOM_PAPER_MM:
        case TAB_CUSTOM_PAPER_INCH:
          if (HIWORD(wParam) == BN_CLICKED)
            OnUnit(d, LOWORD(wParam) == TAB_CUSTOM_PAPER_INCH ? 1 : 0);
          return 1;
        case TAB_CUSTOM_PAPER_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) OnSelect(d);
          return 1;
        case TAB_CUSTOM_PAPER_NAME:
          if (HIWORD(wParam) == EN_CHANGE) OnNameEdit(d);
          // The second variant filters the names of user rows only.
          if (HIWORD(wParam) == EN_UPDATE &&
              !(g_popup.second && g_popup.edited >= 0 &&
                g_popup.rows[static_cast<size_t>(g_popup.edited)].wPaperId > kLastUserId))
            UiKit_OnEditFieldUpdate(d, g_popup.context, TAB_CUSTOM_PAPER_NAME, FALSE, 0, 0,
                                    kNameChars);
          return 1;
        case TAB_CUSTOM_PAPER_WIDTH:
        case TAB_CUSTOM_PAPER_LENGTH:
          if (HIWORD(wParam) == EN_CHANGE) OnSizeEdit(d, LOWORD(wParam));
          return 1;
        case TAB_CUSTOM_PAPER_HELP:
          Ui_ShowHelp(d, HELP_CONTEXT, kHelpContext);
          return 1;
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
    case WM_DRAWITEM:
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); item) {
        if (item->CtlID == 1015) {
          UiKit_DrawHintIcon(d, item);
          return 1;
        }
        if (item->CtlID == TAB_CUSTOM_PAPER_STOP) {
          UiKit_PlaceStopIcon(d, TAB_CUSTOM_PAPER_STOP, item, UiKit_GetStopIconTable());
          return 1;
        }
      }
      return 0;
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          header && header->code == UDN_DELTAPOS)
        return OnSpin(d, reinterpret_cast<const NMUPDOWN*>(lParam));
      return 0;
    case WM_DESTROY:
      Ui_SetRememberedListIndex(-1);
      return 0;
  }
  return 0;
}

}  // namespace

INT_PTR CALLBACK Tab_CustomPaperSettingDlgProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
  return CustomPaperProc(d, message, wParam, lParam, false);
}

INT_PTR CALLBACK Tab_CustomPaperSetting2DlgProc(HWND d, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  return CustomPaperProc(d, message, wParam, lParam, true);
}
