/*
 * Runs the dialog in which the user keeps a list of watermarks and edits the selected one. Each
 * list row owns a heap record; the watermark being edited lives in the settings' WmkInfo, and
 * wWmkListPos says which row it belongs to. Combos and check boxes store into WmkInfo and undo the
 * change if the constraints refuse it, while edits store valid values as they are typed. Leaving a
 * row or pressing OK copies WmkInfo into its row, and OK turns the rows into the sheet's lists.
 * Cancel restores the settings copied at the start.
 */
#include "uiproc/popups/watermark/watermark_popup.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_commdlg.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/watermark_preview.h"
#include "uiproc/stores/watermark/font_names.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

constexpr int kStopIcons[] = {2217, 2218, 2219, 2368, 2547};
// The record's title field holds 32 characters, so a name of 30 fits together with its null.
constexpr int kNameChars = 30;
constexpr int kTextChars = 128;
constexpr int kHelpContext = 5000;
// MessageStr slots of the popup's warnings.
constexpr int kCaptionSlot = 1;
constexpr int kRangeSlot = 2;
constexpr int kEmptySlot = 3;
constexpr int kDuplicateSlot = 4;
constexpr int kDeleteCaptionSlot = 5;
constexpr int kDeleteSlot = 6;

// Every control the user may not touch without the right to change
// settings.
constexpr int kAllControls[] = {1450, 1681, 1679, 1680, 1682, 1677, 1683, 1678, 1602, 1684, 1685,
                                1350, 1686, 1352, 1687, 1351, 1675, 1688, 1689, 1349, 1690, 1383,
                                1344, 1346, 1384, 1691, 1692, 1696, 1698, 1699, 1697, 1700, 1701,
                                1441, 1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1342, 1385,
                                1694, 1695, 3500, 3499, 1581, 1056, 1054, 1234, 1032};
// The controls that edit the selected watermark.
constexpr int kEditingGroup[] = {1682, 1677, 1683, 1678, 1684, 1685, 1350, 1686, 1352, 1687,
                                 1351, 1385, 1451, 1694, 1675, 1695, 3500, 3499, 1688, 1689,
                                 1349, 1690, 1691, 1692, 1581, 1056, 1054, 1234, 1696, 1697,
                                 1698, 1699, 1700, 1701, 1441, 1442, 1443, 1444, 1445, 1446,
                                 1447, 1448, 1449, 1342, 1383, 1344, 1346, 1384, 1032};
// They take the place of the colour list when the popup is mono; otherwise OnInitDialog hides
// them.
constexpr int kDensityControls[] = {1385, 1451, 1694, 1695, 1675, 3500, 3499};

constexpr Tab_HelpPair kHelpTable[] = {
    {1450, 5250}, {1681, 5250}, {1679, 5250}, {1680, 5250}, {1682, 5110}, {1677, 5110},
    {1683, 5120}, {1678, 5120}, {1602, 5260}, {1684, 5270}, {1696, 5190}, {1697, 5190},
    {1698, 5190}, {1699, 5190}, {1700, 5190}, {1701, 5190}, {1439, 5190}, {1440, 5190},
    {1441, 5200}, {1442, 5210}, {1443, 5210}, {1444, 5210}, {1446, 5220}, {1447, 5220},
    {1448, 5220}, {1342, 5230}, {1383, 5160}, {1344, 5160}, {1346, 5160}, {1384, 5160},
    {1685, 5130}, {1350, 5130}, {1688, 5140}, {1689, 5140}, {1349, 5140}, {1690, 5140},
    {1686, 5150}, {1352, 5150}, {1687, 5170}, {1351, 5170}, {1691, 5180}, {1692, 5180},
    {1385, 5280}, {1675, 5280}, {1694, 5280}, {1695, 5280}, {3500, 5280}, {3499, 5280},
    {1451, 5280}, {1581, 5240}, {1056, 5030}, {1054, 5040}, {1234, 5050}, {1032, 9510},
    {1693, -1},   {0, 0}};

// What the popup keeps between its messages (GWLP_USERDATA).
struct Popup {
  // The page context that came as WM_INITDIALOG's lParam. SettingsOf and StateOf look everything
  // up through it on each call, so no pointer to the settings is kept here.
  const void* context = nullptr;
  // Made at the start and handed to DoConstraints with each check.
  HWND hintWindow = nullptr;
  // The tips of controls 1439 and 1440, in this order; OnDestroy destroys them.
  HWND tipWindows[2] = {};
  // Set when the device's WatermarkColor is 2: crColor is then edited as a density from 0 to 255.
  BOOL mono = FALSE;
  // TRUE only while OnNewAdd works on the row it has added; it lets SelectCurrentRow take over a
  // record whose title is still empty.
  BOOL newAdd = FALSE;
  BOOL showing = FALSE;  // the fields are being filled from the settings
  // The sheet had no font-name list: the popup made it and takes it away
  // again (the Overlay page keeps the one it makes for the sheet).
  BOOL ownsFontList = FALSE;
};

// Null until OnInitDialog has stored the state, and again once OnDestroy has cleared it.
Popup* PopupOf(HWND dialog) {
  return reinterpret_cast<Popup*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}
OEMDEV* SettingsOf(const Popup& popup) {
  return Ui_GetPrivateDevMode(popup.context);
}
Ui_PageState* StateOf(const Popup& popup) {
  return Ui_GetPageState(popup.context);
}

// ---- packed text fields ----
std::u16string FieldText(const WCHAR* field, size_t chars) {
  // Each character is read with memcpy, because a field of a packed record may lie at an odd
  // address. The loop ends at the null or at the field's end, so a full field without a null is
  // read correctly too.
  std::u16string out;
  for (size_t i = 0; i < chars; ++i) {
    WCHAR c;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(field) + i * sizeof(WCHAR), sizeof c);
    if (!c) break;
    out.push_back(c);
  }
  return out;
}
void PutField(WCHAR* field, size_t chars, const std::u16string& text) {
  // Keeps at most chars - 1 characters, 31 for a field of 32. The whole field is zeroed first
  // because records are compared with memcmp: the tail of a longer, older text would make equal
  // watermarks look different.
  const size_t n = text.size() < chars - 1 ? text.size() : chars - 1;
  BYTE* at = reinterpret_cast<BYTE*>(field);
  std::memset(at, 0, chars * sizeof(WCHAR));
  std::memcpy(at, text.data(), n * sizeof(WCHAR));
}
std::u16string ControlText(HWND dialog, int id) {
  WCHAR buffer[512] = {};
  GetDlgItemTextW(dialog, id, buffer, 512);
  return buffer;
}
// The number the edit spells; false when it spells none.
bool ControlNumber(HWND dialog, int id, int* value) {
  const std::u16string text = ControlText(dialog, id);
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == u'-') {
    negative = true;
    i = 1;
  }
  // A lone minus and more than six digits are refused, so the sum below stays within 999999 and
  // cannot overflow. "-45" gives -45; "4-5" gives false and leaves *value as it was.
  if (i == text.size() || text.size() - i > 6) return false;
  int number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    number = number * 10 + (text[i] - u'0');
  }
  *value = negative ? -number : number;
  return true;
}
void SetNumber(HWND dialog, int id, int value) {
  WCHAR text[16];
  Plat_FormatW(text, 16, u"%d", value);
  SetDlgItemTextW(dialog, id, text);
}

// ---- rows ----
int RowCount(HWND dialog) {
  const LRESULT n = Ui_ListGetCount(dialog, TAB_WM_LIST);
  return n > 0 ? static_cast<int>(n) : 0;
}
Tab_WatermarkListItem* RowItem(HWND dialog, int row) {
  if (row < 0 || row >= RowCount(dialog)) return nullptr;
  // Item data of 0 gives null just as an error does, so callers have to test the result. LB_ERR is
  // -1 and would otherwise pass for a pointer.
  const LRESULT data = Ui_ListGetItemData(dialog, TAB_WM_LIST, row);
  return data == LB_ERR ? nullptr : reinterpret_cast<Tab_WatermarkListItem*>(data);
}
std::u16string RowText(HWND dialog, int row) {
  WCHAR text[64] = {};
  // A text of 64 characters or more would run past the buffer and is given as empty. An error
  // length of -1 gets through, but then the copy fails as well and the zeroed buffer gives an
  // empty text.
  if (SendDlgItemMessageW(dialog, TAB_WM_LIST, LB_GETTEXTLEN, row, 0) >= 64) return {};
  Ui_ListGetText(dialog, TAB_WM_LIST, row, text);
  return text;
}
// The zeroed block belongs to the row whose item data points to it: OnDelete and OnDestroy free it
// with LocalFree, and a caller that could not add the row frees it itself. The 456 bytes must go
// on covering Tab_WatermarkListItem if that type grows.
Tab_WatermarkListItem* NewItem(BOOL shared, const Tab_WatermarkRecord& record) {
  auto* item = static_cast<Tab_WatermarkListItem*>(LocalAlloc(LPTR, 456));
  if (!item) return nullptr;
  item->bShared = shared ? 1 : 0;
  item->Record = record;
  return item;
}
// A negative place appends the row, any other inserts it there. On -1 the item still belongs to
// the caller.
int AddRow(HWND dialog, Tab_WatermarkListItem* item, int at = -1) {
  const std::u16string title = FieldText(item->Record.szWmkTitle, 32);
  const LRESULT row = at < 0 ? Ui_ListAddString(dialog, TAB_WM_LIST, title.c_str())
                             : Ui_ListInsertString(dialog, TAB_WM_LIST, at, title.c_str());
  if (row < 0) return -1;
  Ui_ListSetItemData(dialog, TAB_WM_LIST, static_cast<int>(row), reinterpret_cast<LPARAM>(item));
  return static_cast<int>(row);
}
// The rows are counted afresh on each call, so no stored count has to be kept in step when rows
// are added, deleted or change sides.
void CountRows(HWND dialog, int* shared, int* user) {
  *shared = *user = 0;
  for (int i = 0; i < RowCount(dialog); ++i)
    if (const Tab_WatermarkListItem* item = RowItem(dialog, i)) ++(item->bShared ? *shared : *user);
}

// True only with the shared bit set and the user bit clear; with neither or both set, the
// watermark counts as the user's.
bool SharedSelected(const Popup& popup) {
  const Ui_PageState* state = StateOf(popup);
  return state &&
         (state->dwPopupModeBits & (TAB_WM_BIT_SHARED | TAB_WM_BIT_USER)) == TAB_WM_BIT_SHARED;
}
// Both bits are cleared before one is set, so the two are not left standing together.
void SetSharingBits(const Popup& popup, BOOL shared) {
  if (Ui_PageState* state = StateOf(popup)) {
    state->dwPopupModeBits &= ~static_cast<DWORD>(TAB_WM_BIT_SHARED | TAB_WM_BIT_USER);
    state->dwPopupModeBits |= shared ? TAB_WM_BIT_SHARED : TAB_WM_BIT_USER;
  }
}
// Without a printer name the answer is no. On a job's settings sheet for a client printer it is no
// as well, whatever the rights on the printer.
bool IsAdmin(const Popup& popup) {
  WCHAR name[MAX_PATH + 1] = {};
  HANDLE printer = Ui_GetPrinterHandle(popup.context);
  if (!Ui_GetPrinterName(printer, name, MAX_PATH + 1)) return false;
  return Ui_CanAdministerPrinter(name) &&
         !(Ui_IsJobSettingsSheet(popup.context) && Ui_IsClientPrinter(printer));
}

// ---- option rows (style, colour, frame) ----
const Cfg_OptionRow* OptionRow(const BYTE* rows, int index) {
  // Rows lie 144 bytes apart, so row 2 starts at byte 288. OptionText reads 48 two-byte characters
  // from byte 48 on, 96 bytes that end exactly where the next row begins (48 + 96 = 144).
  return reinterpret_cast<const Cfg_OptionRow*>(rows + static_cast<size_t>(index) * 144);
}
std::u16string OptionText(const Cfg_OptionRow* row) {
  return FieldText(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(row) + 48), 48);
}
// Each entry carries the option's Value as item data. Storing reads that Value back, and showing a
// setting searches for it with FindComboData, so neither depends on the text.
void FillOptionCombo(HWND dialog, int id, const char* section) {
  const BYTE* rows = Cfg_GetBuiltinRows(section);
  Ui_ComboResetContent(dialog, id);
  if (!rows) return;
  const size_t n = Cfg_CountOptionRows(rows, 144);
  for (size_t i = 0; i < n; ++i) {
    const Cfg_OptionRow* row = OptionRow(rows, static_cast<int>(i));
    const std::u16string text = OptionText(row);
    const LRESULT at = Ui_ComboAddString(dialog, id, 0, text.c_str());
    if (at >= 0) Ui_ComboSetItemData(dialog, id, static_cast<int>(at), row->Value);
  }
}
// Only the low 32 bits are compared: a colour such as 0xFF112233 is negative as a LONG and would
// be sign-extended in a 64-bit LPARAM. The result is -1 when no entry matches.
int FindComboData(HWND dialog, int id, LPARAM data) {
  const int n = static_cast<int>(Ui_ComboGetCount(dialog, id));
  for (int i = 0; i < n; ++i)
    if (static_cast<DWORD>(Ui_ComboGetItemData(dialog, id, i)) == static_cast<DWORD>(data))
      return i;
  return -1;
}
// The row of the user's own colour (WM_ColorSetting) in the colour list.
int UserColorRow(HWND dialog) {
  const BYTE* rows = Cfg_GetBuiltinRows("WM_Color");
  if (!rows) return -1;
  // The table index is returned as the combo index, which relies on FillOptionCombo adding the
  // rows in table order. An index the combo does not reach gives -1.
  const size_t n = Cfg_CountOptionRows(rows, 144);
  for (size_t i = 0; i < n; ++i)
    if (std::strcmp(OptionRow(rows, static_cast<int>(i))->Keyword, "WM_ColorSetting") == 0)
      return i < static_cast<size_t>(Ui_ComboGetCount(dialog, TAB_WM_COLOR)) ? static_cast<int>(i)
                                                                             : -1;
  return -1;
}

// ---- preview ----
Wm_StampRecord* Stamp(const Popup& popup) {
  const Ui_PageState* state = StateOf(popup);
  return state ? state->pStampRecord : nullptr;
}
void RepaintPreview(HWND dialog) {
  if (HWND preview = GetDlgItem(dialog, TAB_WM_PREVIEW)) InvalidateRect(preview, nullptr, TRUE);
}
// Takes the whole of WmkInfo into the preview's record before repainting, so a new value has to be
// stored there before this is called.
void LoadPreview(HWND dialog, const Popup& popup) {
  if (Wm_StampRecord* stamp = Stamp(popup))
    Wm_LoadFromWatermark(stamp, &SettingsOf(popup)->WmkInfo);
  RepaintPreview(dialog);
}
void RepaintSample(HWND dialog, const Popup& popup) {
  if (!popup.mono) return;
  if (HWND sample = GetDlgItem(dialog, TAB_WM_DENSITY_SAMPLE))
    InvalidateRect(sample, nullptr, TRUE);
}

// ---- showing the settings ----
void ShowColor(HWND dialog, const Popup& popup) {
  const OEMDEV* o = SettingsOf(popup);
  if (popup.mono) {
    // Density runs against brightness: a grey of 0xC8C8C8 has 200 in its low byte and shows as 55,
    // and black shows as 255. StoreFields and OnEditChange turn it back the same way.
    const int density = 255 - static_cast<int>(o->WmkInfo.crColor & 0xFF);
    Ui_TrackbarSetPos(dialog, TAB_WM_DENSITY_SLIDER, density);
    Ui_UpDownSetPos(dialog, TAB_WM_DENSITY_SPIN, density);
    SetNumber(dialog, TAB_WM_DENSITY, density);
    return;
  }
  // A colour that no entry offers is taken as the user's own: it becomes the value of the user
  // colour row, which is then selected. If there is no such row either, -1 clears the selection.
  int row = FindComboData(dialog, TAB_WM_COLOR, o->WmkInfo.crColor);
  if (row < 0) {
    row = UserColorRow(dialog);
    if (row >= 0) Ui_ComboSetItemData(dialog, TAB_WM_COLOR, row, o->WmkInfo.crColor);
  }
  Ui_ComboSetCurSel(dialog, TAB_WM_COLOR, row);
}

void ShowFields(HWND dialog, Popup& popup) {
  const Tab_WatermarkRecord& w = SettingsOf(popup)->WmkInfo;
  // SetDlgItemTextW sends EN_CHANGE before it returns. Without this flag OnEditChange would write
  // half-shown fields back into the very record being shown and replace the list row when the name
  // is set.
  popup.showing = TRUE;
  SetDlgItemTextW(dialog, TAB_WM_NAME, FieldText(w.szWmkTitle, 32).c_str());
  SetDlgItemTextW(dialog, TAB_WM_TEXT, FieldText(w.szWmkStr, 129).c_str());
  const std::u16string face = FieldText(w.szFontName, 32);
  // The search wants the whole face name and starts from the top. A font the combo does not list
  // gives -1, which leaves the combo without a selection.
  Ui_ComboSetCurSel(dialog, TAB_WM_FONT,
                    static_cast<int>(SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_FINDSTRINGEXACT,
                                                         static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(face.c_str()))));
  Ui_UpDownSetPos(dialog, TAB_WM_SIZE_SPIN, w.wSize);
  SetNumber(dialog, TAB_WM_SIZE, w.wSize);
  Ui_ComboSetCurSel(dialog, TAB_WM_STYLE, FindComboData(dialog, TAB_WM_STYLE, w.nStyle));
  Ui_ComboSetCurSel(dialog, TAB_WM_FRAME, FindComboData(dialog, TAB_WM_FRAME, w.wFrame));
  SetNumber(dialog, TAB_WM_ANGLE, w.nAngle);
  Ui_UpDownSetPos(dialog, TAB_WM_ANGLE_SPIN, w.nAngle);
  ShowColor(dialog, popup);
  const LONG x = w.ptWmkPos.x, y = w.ptWmkPos.y;
  Ui_UpDownSetPos(dialog, TAB_WM_X_SPIN, x);
  Ui_TrackbarSetPos(dialog, TAB_WM_X_SLIDER, x);
  SetNumber(dialog, TAB_WM_X, x);
  Ui_UpDownSetPos(dialog, TAB_WM_Y_SPIN, y);
  SetNumber(dialog, TAB_WM_Y, y);
  // A vertical slider has its minimum at the top, while a larger y belongs there: y = 30 is shown
  // at -30, above the middle. Each place that reads or sets this slider turns the sign.
  Ui_TrackbarSetPos(dialog, TAB_WM_Y_SLIDER, -y);
  Ui_ButtonSetCheck(dialog, TAB_WM_TRANSPARENT, w.bBkGrnd ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, TAB_WM_FIRST_PAGE, w.bFstPg ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, TAB_WM_REPEAT, w.bMultiStamp ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, TAB_WM_SHARING, SharedSelected(popup) ? BST_CHECKED : BST_UNCHECKED);
  popup.showing = FALSE;
  RepaintSample(dialog, popup);
}

// ---- enabling ----
void Enable(HWND dialog, int id, BOOL enable) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  // A disabled control that kept the focus would leave the keyboard without a target, so the focus
  // moves first: to the next control in tab order, or to the previous one from the Down button.
  if (!enable && GetFocus() == control)
    SendMessageW(dialog, WM_NEXTDLGCTL, id == TAB_WM_DOWN ? 1 : 0, 0);
  // A control the model hides stays disabled. The control's own state
  // counts: while the popup starts, the popup itself is not shown yet.
  if (!(GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE)) enable = FALSE;
  EnableWindow(control, enable);
}

void ApplyEnableRules(HWND dialog, const Popup& popup) {
  const OEMDEV* o = SettingsOf(popup);
  const bool admin = IsAdmin(popup);
  const bool sharedSelected = SharedSelected(popup);
  const bool keyed = o->WmkInfo.szKey[0] != 0;
  const int rows = RowCount(dialog);
  int shared = 0, user = 0;
  CountRows(dialog, &shared, &user);
  // An administrator may edit each row, other users only their own; an empty list has nothing to
  // edit.
  const bool editing = rows > 0 && (!sharedSelected || admin);
  // The group is enabled before the single rules and disabled after them. An id that is in both
  // thus follows its single rule while editing is allowed, and stays disabled when it is not.
  if (editing)
    for (int id : kEditingGroup) Enable(dialog, id, TRUE);
  // The box moves the watermark to the other side, so that side needs a free row; a shared
  // watermark with a key cannot become a user's. With no shared rows there must be at least one
  // user row.
  bool sharing = admin;
  if (sharing) {
    if (sharedSelected)
      sharing = user < TAB_WM_USER_ROWS && !keyed;
    else
      sharing = shared < TAB_WM_SHARED_ROWS;
    if (shared == 0) sharing = sharing && user > 0;
  }
  Enable(dialog, TAB_WM_SHARING, sharing);
  Enable(dialog, TAB_WM_NEW,
         admin ? shared < TAB_WM_SHARED_ROWS || user < TAB_WM_USER_ROWS : user < TAB_WM_USER_ROWS);
  // A user's row can be deleted; a shared one only by an administrator and only without a key. In
  // an empty list both counts are 0, which disables the button.
  bool canDelete = !sharedSelected || (admin && !keyed);
  if (shared == 0) canDelete = canDelete && user > 0;
  Enable(dialog, TAB_WM_DELETE, canDelete);
  Enable(dialog, TAB_WM_UP, o->wWmkListPos != 0);
  // With three rows, position 2 is the last: 2 + 1 < 3 is false. In an empty list 0 + 1 < 0 is
  // false too.
  Enable(dialog, TAB_WM_DOWN, o->wWmkListPos + 1 < rows);
  for (int id : {TAB_WM_TRANSPARENT, TAB_WM_FIRST_PAGE, TAB_WM_REPEAT, TAB_WM_DEFAULT})
    Enable(dialog, id, rows > 0);
  if (!editing)
    for (int id : kEditingGroup) Enable(dialog, id, FALSE);
  // This has to come last, so that no rule above enables a control again for a user who may not
  // change settings.
  if (!Ui_CanChangeSettings(popup.context))
    for (int id : kAllControls) Enable(dialog, id, FALSE);
}

// ---- the selected row ----
void SelectCurrentRow(HWND dialog, Popup& popup) {
  OEMDEV* o = SettingsOf(popup);
  const int rows = RowCount(dialog);
  if (rows > 0) {
    // A stored position that the list no longer reaches, say 4 with three rows, falls back to the
    // first row. That alters the settings, so the sheet is told.
    if (o->wWmkListPos >= rows) {
      o->wWmkListPos = 0;
      SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
      EasySet_MarkModified(dialog, o);
    }
    if (Tab_WatermarkListItem* item = RowItem(dialog, o->wWmkListPos)) {
      // A row with an empty title, such as the blank one FillList makes for a name without a
      // record, does not replace the current watermark; a row that is just being added may.
      if (std::memcmp(&item->Record, &o->WmkInfo, sizeof o->WmkInfo) != 0 &&
          (popup.newAdd || item->Record.szWmkTitle[0] != 0))
        o->WmkInfo = item->Record;
      // ApplyEnableRules below reads these bits, so they have to follow the row first.
      SetSharingBits(popup, item->bShared);
    }
    Ui_ListSetCurSel(dialog, TAB_WM_LIST, o->wWmkListPos);
  }
  ApplyEnableRules(dialog, popup);
}

// Gives back 0 so that StoreFields and ApplyRow can return the call itself as their refusal. low
// and high are the numbers for the message; the focus moves once the box has been closed.
int Warn(HWND dialog, int focus, int textSlot, int extraSlot, int low, int high) {
  Ui_MessageBoxPool(dialog, kCaptionSlot, textSlot, extraSlot, MB_ICONWARNING, low, high);
  Ui_FocusControl(dialog, focus);
  return 0;
}
int FocusOnly(HWND dialog, int focus) {
  Ui_FocusControl(dialog, focus);
  return 0;
}

// Takes every field into the watermark; 0 at the first the popup refuses
// (a warning shown where the value is out of range, the focus on it).
int StoreFields(HWND dialog, const Popup& popup) {
  // The fields are written one by one, so a refusal leaves the earlier ones stored in WmkInfo and
  // the later ones as they were. The row's own record is not touched here.
  Tab_WatermarkRecord& w = SettingsOf(popup)->WmkInfo;
  const std::u16string text = ControlText(dialog, TAB_WM_TEXT);
  if (text.empty()) return Warn(dialog, TAB_WM_TEXT, kEmptySlot, 141, 0, 0);
  PutField(w.szWmkStr, kTextChars + 1, text);
  const LRESULT font = Ui_ComboGetCurSel(dialog, TAB_WM_FONT);
  // The font is the one list that may have no selection: the stored name then stays, as it does
  // when the selected one is too long.
  if (font >= 0) {
    WCHAR face[LF_FACESIZE + 1] = {};
    if (SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_GETLBTEXTLEN, font, 0) < LF_FACESIZE) {
      SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_GETLBTEXT, font, reinterpret_cast<LPARAM>(face));
      PutField(w.szFontName, 32, face);
    }
  }
  int value = 0;
  // The edits let a value out of range stand while the user types; here it is refused. The bounds
  // are the ones SetRanges gives the spins and have to be changed together with them.
  if (!ControlNumber(dialog, TAB_WM_SIZE, &value) || value < 7 || value > 600)
    return Warn(dialog, TAB_WM_SIZE, kRangeSlot, 70, 7, 600);
  w.wSize = static_cast<WORD>(value);
  const LRESULT style = Ui_ComboGetCurSel(dialog, TAB_WM_STYLE);
  if (style < 0) return FocusOnly(dialog, TAB_WM_STYLE);
  w.nStyle = static_cast<SHORT>(Ui_ComboGetItemData(dialog, TAB_WM_STYLE, static_cast<int>(style)));
  if (!ControlNumber(dialog, TAB_WM_ANGLE, &value) || value < -180 || value > 180)
    return Warn(dialog, TAB_WM_ANGLE, kRangeSlot, 71, -180, 180);
  w.nAngle = static_cast<SHORT>(value);
  if (popup.mono) {
    if (!ControlNumber(dialog, TAB_WM_DENSITY, &value) || value < 0 || value > 255)
      return Warn(dialog, TAB_WM_DENSITY, kRangeSlot, 74, 0, 255);
    // One grey level goes into all three colour bytes: density 55 gives 200 * 0x010101 = 0xC8C8C8.
    w.crColor = (255 - value) * 0x010101;
  } else {
    const LRESULT color = Ui_ComboGetCurSel(dialog, TAB_WM_COLOR);
    if (color < 0) return FocusOnly(dialog, TAB_WM_COLOR);
    w.crColor =
        static_cast<LONG>(Ui_ComboGetItemData(dialog, TAB_WM_COLOR, static_cast<int>(color)));
  }
  const LRESULT frame = Ui_ComboGetCurSel(dialog, TAB_WM_FRAME);
  if (frame < 0) return FocusOnly(dialog, TAB_WM_FRAME);
  w.wFrame = static_cast<WORD>(Ui_ComboGetItemData(dialog, TAB_WM_FRAME, static_cast<int>(frame)));
  if (!ControlNumber(dialog, TAB_WM_X, &value) || value < -100 || value > 100)
    return Warn(dialog, TAB_WM_X, kRangeSlot, 72, -100, 100);
  w.ptWmkPos.x = value;
  if (!ControlNumber(dialog, TAB_WM_Y, &value) || value < -100 || value > 100)
    return Warn(dialog, TAB_WM_Y, kRangeSlot, 72, -100, 100);
  w.ptWmkPos.y = value;
  SetSharingBits(popup, Ui_ButtonGetCheck(dialog, TAB_WM_SHARING) == BST_CHECKED);
  w.bBkGrnd = Ui_ButtonGetCheck(dialog, TAB_WM_TRANSPARENT) == BST_CHECKED ? 1 : 0;
  w.bFstPg = Ui_ButtonGetCheck(dialog, TAB_WM_FIRST_PAGE) == BST_CHECKED ? 1 : 0;
  w.bMultiStamp = Ui_ButtonGetCheck(dialog, TAB_WM_REPEAT) == BST_CHECKED ? 1 : 0;
  return 1;
}

// The apply step: the edited watermark goes into its row, then the newly
// selected row becomes the current watermark. 0 when a field is refused.
int ApplyRow(HWND dialog, const Popup& popup) {
  OEMDEV* o = SettingsOf(popup);
  const int rows = RowCount(dialog);
  if (rows == 0) return 1;
  // The list box already shows the row the user went to, while wWmkListPos still names the edited
  // one. With row 0 edited and row 2 clicked, row 0 takes WmkInfo, WmkInfo takes row 2's record
  // and the position becomes 2. If both are the same, the row is stored and read back.
  const LRESULT selected = Ui_ListGetCurSel(dialog, TAB_WM_LIST);
  if (selected < 0) return 0;
  const std::u16string name = ControlText(dialog, TAB_WM_NAME);
  if (name.empty()) return Warn(dialog, TAB_WM_NAME, kEmptySlot, 140, 0, 0);
  for (int i = 0; i < rows; ++i) {
    // The edited row is left out, since it already bears the name through OnEditChange. The
    // comparison is exact, so names that differ only in case may stand side by side.
    if (i == o->wWmkListPos || RowText(dialog, i) != name) continue;
    Ui_MessageBoxPoolWithText(dialog, kCaptionSlot, kDuplicateSlot, 180, MB_ICONWARNING,
                              name.c_str(), nullptr);
    return 0;
  }
  PutField(o->WmkInfo.szWmkTitle, 32, name);
  Tab_WatermarkListItem* item = RowItem(dialog, o->wWmkListPos);
  if (!StoreFields(dialog, popup)) return 0;
  if (item) {
    // Reached only when each field was accepted, so a refused edit does not get into the row.
    item->Record = o->WmkInfo;
    item->bShared = SharedSelected(popup) ? 1 : 0;
  }
  if (const Tab_WatermarkListItem* next = RowItem(dialog, static_cast<int>(selected))) {
    o->WmkInfo = next->Record;
    o->wWmkListPos = static_cast<WORD>(selected);
    SetSharingBits(popup, next->bShared);
  }
  return 1;
}

// Runs the constraints for the control that changed, or with 0 when it was no single one. They
// look at the settings, so new values have to be stored before. Callers that can undo test the
// result with Tab_IsRefusal; the others ignore it.
int32_t Check(HWND dialog, const Popup& popup, int controlId) {
  return DoConstraints(0, dialog, popup.hintWindow, controlId, -1, 0);
}
void ShowHints(HWND dialog, const Popup& popup) {
  DispHintControl(dialog, popup.context, TAB_WATERMARK_DIALOG);
}

void OnSelectionChange(HWND dialog, Popup& popup) {
  OEMDEV* o = SettingsOf(popup);
  const WORD old = o->wWmkListPos;
  // A refused field keeps the user on the old row: wWmkListPos has not moved yet, so
  // SelectCurrentRow selects that row again and reloads its record.
  if (!ApplyRow(dialog, popup)) {
    SelectCurrentRow(dialog, popup);
    return;
  }
  if (Tab_IsRefusal(Check(dialog, popup, TAB_WM_LIST))) {
    // ApplyRow has already moved on to the new row. With the old position back, SelectCurrentRow
    // also fetches the old row's record, and the steps below then show it.
    o->wWmkListPos = old;
    SelectCurrentRow(dialog, popup);
  }
  ShowHints(dialog, popup);
  LoadPreview(dialog, popup);
  ShowFields(dialog, popup);
  ApplyEnableRules(dialog, popup);
}

// ---- the settings a control changes ----
void AfterRealChange(HWND dialog, const Popup& popup) {
  SendMessageW(GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
  EasySet_MarkModified(dialog, SettingsOf(popup));
}

// The change protocol of a drop list or check box: the old watermark is
// kept, the new value stored, checked, and put back when refused.
void RunChange(HWND dialog, Popup& popup, int controlId, void (*store)(HWND, const Popup&),
               bool tellSheet) {
  OEMDEV* o = SettingsOf(popup);
  const Tab_WatermarkRecord old = o->WmkInfo;
  store(dialog, popup);
  // The whole record is put back on a refusal, not just the one field, so anything the check
  // itself changed in it is undone too. ShowFields then returns the control to the old value.
  if (Tab_IsRefusal(Check(dialog, popup, controlId))) {
    o->WmkInfo = old;
    ShowFields(dialog, popup);
  } else if (tellSheet && std::memcmp(&old, &o->WmkInfo, sizeof old) != 0) {
    // Clicking to the same value is no change for the sheet. Only the check boxes ask for this
    // message; the combos pass false.
    AfterRealChange(dialog, popup);
  }
  ShowHints(dialog, popup);
  ApplyEnableRules(dialog, popup);
}

void StoreFont(HWND dialog, const Popup& popup) {
  const LRESULT row = Ui_ComboGetCurSel(dialog, TAB_WM_FONT);
  // The old font stays when nothing is selected or when the name would not fit the field of 32
  // characters with its null.
  if (row < 0 || SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_GETLBTEXTLEN, row, 0) >= 32) return;
  WCHAR face[33] = {};
  SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(face));
  PutField(SettingsOf(popup)->WmkInfo.szFontName, 32, face);
}
void StoreStyle(HWND dialog, const Popup& popup) {
  const LRESULT row = Ui_ComboGetCurSel(dialog, TAB_WM_STYLE);
  if (row >= 0)
    SettingsOf(popup)->WmkInfo.nStyle =
        static_cast<SHORT>(Ui_ComboGetItemData(dialog, TAB_WM_STYLE, static_cast<int>(row)));
}
void StoreFrame(HWND dialog, const Popup& popup) {
  const LRESULT row = Ui_ComboGetCurSel(dialog, TAB_WM_FRAME);
  if (row >= 0)
    SettingsOf(popup)->WmkInfo.wFrame =
        static_cast<WORD>(Ui_ComboGetItemData(dialog, TAB_WM_FRAME, static_cast<int>(row)));
}
void StoreColor(HWND dialog, const Popup& popup) {
  const LRESULT row = Ui_ComboGetCurSel(dialog, TAB_WM_COLOR);
  if (row >= 0)
    SettingsOf(popup)->WmkInfo.crColor =
        static_cast<LONG>(Ui_ComboGetItemData(dialog, TAB_WM_COLOR, static_cast<int>(row)));
}
void StoreTransparent(HWND dialog, const Popup& popup) {
  SettingsOf(popup)->WmkInfo.bBkGrnd = Ui_ButtonGetCheck(dialog, TAB_WM_TRANSPARENT) == BST_CHECKED;
}
void StoreFirstPage(HWND dialog, const Popup& popup) {
  SettingsOf(popup)->WmkInfo.bFstPg = Ui_ButtonGetCheck(dialog, TAB_WM_FIRST_PAGE) == BST_CHECKED;
}
void StoreRepeat(HWND dialog, const Popup& popup) {
  SettingsOf(popup)->WmkInfo.bMultiStamp = Ui_ButtonGetCheck(dialog, TAB_WM_REPEAT) == BST_CHECKED;
}

// The user's own colour: the colour dialog; false when it was cancelled
// (the row of the current colour is selected again).
bool PickUserColor(HWND dialog, const Popup& popup) {
  const int row = static_cast<int>(Ui_ComboGetCurSel(dialog, TAB_WM_COLOR));
  // Each other row has its colour already and counts as picked without a dialog.
  if (row < 0 || row != UserColorRow(dialog)) return true;
  Ui_PageState* state = StateOf(popup);
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  // Only the low 24 bits are a colour for the dialog; the mark in the high byte is taken off here
  // and put on again below.
  choose.rgbResult = static_cast<COLORREF>(SettingsOf(popup)->WmkInfo.crColor) & 0xFFFFFF;
  choose.lpCustColors = state ? reinterpret_cast<COLORREF*>(state->CustomColors) : nullptr;
  choose.Flags = CC_RGBINIT;
  if (!ChooseColorW(&choose)) {
    ShowColor(dialog, popup);
    return false;
  }
  // StoreColor reads the colour from this item data, so the dialog has to run before RunChange.
  // The 0xFF in the high byte marks the user's own colour: 0x112233 is kept as 0xFF112233 and so
  // does not match a list entry of 0x112233.
  Ui_ComboSetItemData(dialog, TAB_WM_COLOR, row, (choose.rgbResult & 0xFFFFFF) | 0xFF000000u);
  return true;
}

// ---- edits ----
// Cuts the edit's text at the first character that is no digit (nor a
// minus sign when allowed); the text is written back only when it changes,
// since writing it is another change.
void KeepNumber(HWND dialog, int id, WCHAR* buffer, BOOL allowMinus) {
  GetDlgItemTextW(dialog, id, buffer, UI_POOL_SLOT_CHARS);
  // When a minus is allowed it passes at each place in the text; ControlNumber then refuses one
  // that is not at the front, and nothing is stored.
  for (const WCHAR* c = buffer; *c; ++c)
    if (!((*c >= u'0' && *c <= u'9') || (allowMinus && *c == u'-'))) {
      Ui_KeepNumericPrefix(dialog, id, buffer, allowMinus, FALSE);
      return;
    }
}

void OnEditChange(HWND dialog, Popup& popup, int id) {
  if (popup.showing) return;
  Tab_WatermarkRecord& w = SettingsOf(popup)->WmkInfo;
  WCHAR buffer[UI_POOL_SLOT_CHARS] = {};
  int value = 0;
  switch (id) {
    case TAB_WM_NAME: {
      const std::u16string name = ControlText(dialog, id);
      const int row = static_cast<int>(Ui_ListGetCurSel(dialog, TAB_WM_LIST));
      if (row < 0 || RowText(dialog, row) == name) return;
      // A list box cannot change a row's text in place, so the row is deleted and inserted again
      // at the same index. The item pointer is carried over, and the record behind it is neither
      // freed nor copied. WmkInfo gets the new title only in ApplyRow.
      const LRESULT data = Ui_ListGetItemData(dialog, TAB_WM_LIST, row);
      // Without redrawing, the list does not flicker while the row is gone; the explicit repaint
      // below makes up for it.
      SendDlgItemMessageW(dialog, TAB_WM_LIST, WM_SETREDRAW, FALSE, 0);
      SendDlgItemMessageW(dialog, TAB_WM_LIST, LB_DELETESTRING, row, 0);
      Ui_ListInsertString(dialog, TAB_WM_LIST, row, name.c_str());
      Ui_ListSetItemData(dialog, TAB_WM_LIST, row, data);
      Ui_ListSetCurSel(dialog, TAB_WM_LIST, row);
      SendDlgItemMessageW(dialog, TAB_WM_LIST, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(GetDlgItem(dialog, TAB_WM_LIST), nullptr, TRUE);
      return;
    }
    case TAB_WM_TEXT: {
      UiKit_OnEditFieldUpdate(dialog, popup.context, id, FALSE, 0, 0, kTextChars);
      const std::u16string text = ControlText(dialog, id);
      PutField(w.szWmkStr, kTextChars + 1, text);
      // Only the text has changed, so the stamp gets that alone instead of the whole watermark.
      if (Wm_StampRecord* stamp = Stamp(popup)) Wm_SetText(stamp, text.c_str());
      RepaintPreview(dialog);
      return;
    }
    case TAB_WM_SIZE:
      // Half-typed numbers are normal here: on the way to 120 the 1 is below 7 and ignored, then
      // 12 and 120 are stored. The warning waits for StoreFields.
      if (ControlNumber(dialog, id, &value) && value >= 7 && value <= 600) {
        w.wSize = static_cast<WORD>(value);
        LoadPreview(dialog, popup);
      }
      return;
    case TAB_WM_ANGLE:
    case TAB_WM_X:
    case TAB_WM_Y: {
      KeepNumber(dialog, id, buffer, TRUE);
      if (!ControlNumber(dialog, id, &value)) return;
      if (id == TAB_WM_ANGLE) {
        if (value < -180 || value > 180) return;
        w.nAngle = static_cast<SHORT>(value);
      } else {
        if (value < -100 || value > 100) return;
        if (id == TAB_WM_X) {
          w.ptWmkPos.x = value;
          // Setting a slider's position sends no scroll message, so edit and slider do not drive
          // each other in a circle.
          Ui_TrackbarSetPos(dialog, TAB_WM_X_SLIDER, value);
        } else {
          w.ptWmkPos.y = value;
          Ui_TrackbarSetPos(dialog, TAB_WM_Y_SLIDER, -value);
        }
      }
      LoadPreview(dialog, popup);
      return;
    }
    case TAB_WM_DENSITY:
      KeepNumber(dialog, id, buffer, FALSE);
      if (ControlNumber(dialog, id, &value) && value >= 0 && value <= 255) {
        w.crColor = (255 - value) * 0x010101;
        Ui_TrackbarSetPos(dialog, TAB_WM_DENSITY_SLIDER, value);
        RepaintSample(dialog, popup);
        LoadPreview(dialog, popup);
      }
      return;
    default:
      return;
  }
}

// ---- list buttons ----
void MoveRow(HWND dialog, Popup& popup, int by) {
  OEMDEV* o = SettingsOf(popup);
  const int row = static_cast<int>(Ui_ListGetCurSel(dialog, TAB_WM_LIST));
  const int to = row + by;
  if (row < 0 || to < 0 || to >= RowCount(dialog)) return;
  const std::u16string text = RowText(dialog, row);
  const LRESULT data = Ui_ListGetItemData(dialog, TAB_WM_LIST, row);
  // The insert index counts after the deletion and is therefore the final place in both
  // directions: moving B down in A B C D leaves A C D, and inserting at 2 gives A C B D.
  SendDlgItemMessageW(dialog, TAB_WM_LIST, LB_DELETESTRING, row, 0);
  Ui_ListInsertString(dialog, TAB_WM_LIST, to, text.c_str());
  Ui_ListSetItemData(dialog, TAB_WM_LIST, to, data);
  Ui_ListSetCurSel(dialog, TAB_WM_LIST, to);
  // The moved row is still the one being edited, so the position goes with it and WmkInfo needs no
  // reload.
  o->wWmkListPos = static_cast<WORD>(to);
  ApplyEnableRules(dialog, popup);
}

void OnDefault(HWND dialog, Popup& popup) {
  Ui_FocusControl(dialog, TAB_WM_DEFAULT);
  OEMDEV* o = SettingsOf(popup);
  const Tab_WatermarkRecord* start = &Tab_NewWatermarkTemplate;
  // A shared watermark with a key returns to the built-in one of the same key, compared without
  // regard to case. All others, and one whose key is not found, get the template for new
  // watermarks.
  if (SharedSelected(popup) && o->WmkInfo.szKey[0] != 0)
    for (DWORD i = 0; i < Tab_CountDefaultWatermarks(); ++i)
      if (lstrcmpiA(Tab_DefaultWatermarks[i].szKey, o->WmkInfo.szKey) == 0)
        start = &Tab_DefaultWatermarks[i];
  // Only the current watermark is reset; the row's record follows with the next ApplyRow.
  o->WmkInfo = *start;
  Check(dialog, popup, 0);
  ShowHints(dialog, popup);
  LoadPreview(dialog, popup);
  ShowFields(dialog, popup);
  ApplyEnableRules(dialog, popup);
}

void OnNewAdd(HWND dialog, Popup& popup) {
  OEMDEV* o = SettingsOf(popup);
  const WORD old = o->wWmkListPos;
  // The edits of the current row are stored first, as on a change of selection. If they are
  // refused, nothing is added.
  if (!ApplyRow(dialog, popup)) {
    SelectCurrentRow(dialog, popup);
    return;
  }
  if (Tab_IsRefusal(Check(dialog, popup, TAB_WM_LIST))) {
    o->wWmkListPos = old;
    SelectCurrentRow(dialog, popup);
    return;
  }
  int shared = 0, user = 0;
  CountRows(dialog, &shared, &user);
  // An administrator's new watermark is shared as long as that side has room and a user's after
  // that. The user side is not tested here, because ApplyEnableRules disables the New button when
  // no side open to the user has room.
  Tab_WatermarkListItem* item =
      NewItem(IsAdmin(popup) && shared < TAB_WM_SHARED_ROWS, Tab_NewWatermarkTemplate);
  if (!item) return;
  const int row = AddRow(dialog, item);
  if (row < 0) {
    // No row took the item over, so it is freed here.
    LocalFree(item);
    return;
  }
  Ui_ListSetCurSel(dialog, TAB_WM_LIST, row);
  o->wWmkListPos = static_cast<WORD>(row);
  popup.newAdd = TRUE;
  SelectCurrentRow(dialog, popup);
  LoadPreview(dialog, popup);
  ShowFields(dialog, popup);
  ApplyEnableRules(dialog, popup);
  // With TRUE as lParam, wParam is the window that gets the focus. The message is posted, so it
  // takes effect after the click on the button has been dealt with, and the name is ready for
  // typing.
  PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, TAB_WM_NAME)),
               TRUE);
  Check(dialog, popup, TAB_WM_LIST);
  popup.newAdd = FALSE;
}

void OnDelete(HWND dialog, Popup& popup) {
  OEMDEV* o = SettingsOf(popup);
  const int row = static_cast<int>(Ui_ListGetCurSel(dialog, TAB_WM_LIST));
  if (row < 0) return;
  const std::u16string name = RowText(dialog, row);
  if (Ui_MessageBoxPoolWithText(dialog, kDeleteCaptionSlot, kDeleteSlot, 320,
                                MB_YESNO | MB_ICONQUESTION, name.c_str(), nullptr) != IDYES)
    return;
  // Freed while the index still names this row; after LB_DELETESTRING the same index belongs to
  // the row that followed.
  LocalFree(RowItem(dialog, row));
  SendDlgItemMessageW(dialog, TAB_WM_LIST, LB_DELETESTRING, row, 0);
  const int rows = RowCount(dialog);
  if (rows == 0) {
    o->wWmkListPos = 0;
    // With no row left to load from, the template keeps a defined watermark in the settings.
    o->WmkInfo = Tab_NewWatermarkTemplate;
  } else {
    // The following row moves up into the gap. If the last one was deleted, the one before it is
    // taken: deleting row 2 of three leaves two rows, 2 < 2 is false, and the position becomes 1.
    o->wWmkListPos = static_cast<WORD>(row < rows ? row : rows - 1);
    SelectCurrentRow(dialog, popup);
  }
  LoadPreview(dialog, popup);
  ShowFields(dialog, popup);
  Check(dialog, popup, 0);
  ShowHints(dialog, popup);
  ApplyEnableRules(dialog, popup);
  Check(dialog, popup, TAB_WM_LIST);
  HWND focus = GetFocus();
  // The rules may just have disabled the button the user pressed, so the list takes the focus when
  // its holder is gone or disabled.
  if (!focus || !IsWindowEnabled(focus)) Ui_FocusControl(dialog, TAB_WM_LIST);
}

void OnSharing(HWND dialog, Popup& popup) {
  const bool shared = Ui_ButtonGetCheck(dialog, TAB_WM_SHARING) == BST_CHECKED;
  const bool wasShared = SharedSelected(popup);
  Tab_WatermarkListItem* item = RowItem(dialog, SettingsOf(popup)->wWmkListPos);
  // Bits and row change before the check, which has to see the new state. On a refusal both go
  // back, and so does the box, which the click had already switched.
  SetSharingBits(popup, shared);
  if (item) item->bShared = shared ? 1 : 0;
  if (Tab_IsRefusal(Check(dialog, popup, TAB_WM_SHARING))) {
    SetSharingBits(popup, wasShared);
    if (item) item->bShared = wasShared ? 1 : 0;
    Ui_ButtonSetCheck(dialog, TAB_WM_SHARING, wasShared ? BST_CHECKED : BST_UNCHECKED);
  }
  ShowHints(dialog, popup);
  // Shared rows are drawn with a mark, so the list has to be painted again.
  InvalidateRect(GetDlgItem(dialog, TAB_WM_LIST), nullptr, TRUE);
  ApplyEnableRules(dialog, popup);
}

// OK: the rows in display order become the sheet's lists.
bool RebuildSheetLists(HWND dialog, const Popup& popup) {
  Ui_PageState* state = StateOf(popup);
  if (!state) return false;
  const int rows = RowCount(dialog);
  auto* shared = static_cast<Tab_WatermarkRecord*>(
      LocalAlloc(LPTR, (TAB_WM_SHARED_ROWS + 1) * sizeof(Tab_WatermarkRecord)));
  auto* user = static_cast<Tab_WatermarkRecord*>(
      LocalAlloc(LPTR, (TAB_WM_USER_ROWS + 1) * sizeof(Tab_WatermarkRecord)));
  auto* order = static_cast<Tab_WatermarkOrder*>(
      LocalAlloc(LPTR, (WMK_ORDER_MAX + 1) * sizeof(Tab_WatermarkOrder)));
  // All three arrays have to exist before the sheet's old ones are given up, so a failed
  // allocation leaves the sheet as it was. LocalFree accepts null, which covers those that were
  // not made.
  if (!shared || !user || !order) {
    LocalFree(shared);
    LocalFree(user);
    LocalFree(order);
    return false;
  }
  DWORD nShared = 0, nUser = 0, nOrder = 0;
  for (int i = 0; i < rows && nOrder < WMK_ORDER_MAX; ++i) {
    const Tab_WatermarkListItem* item = RowItem(dialog, i);
    if (!item) continue;
    if (item->bShared) {
      // A row beyond its side's limit gets no order entry either, so each order entry has its
      // record in one of the two arrays.
      if (nShared == TAB_WM_SHARED_ROWS) continue;
      shared[nShared++] = item->Record;
    } else {
      if (nUser == TAB_WM_USER_ROWS) continue;
      user[nUser++] = item->Record;
    }
    Ui_FillNamedEntry(&order[nOrder++], &item->Record, item->bShared);
  }
  // The old arrays go only now that the new ones are complete; from the assignments below on, the
  // page state holds the new ones.
  Tab_FreeSheetWatermarkLists(popup.context);
  state->pSharedWatermarks = shared;
  state->nSharedWatermarks = nShared;
  state->pUserWatermarks = user;
  state->nUserWatermarks = nUser;
  state->pWatermarkOrder = order;
  state->nWatermarkOrder = nOrder;
  return true;
}

void OnOk(HWND dialog, Popup& popup) {
  if (!UiKit_CheckEditField(dialog, popup.context, TAB_WM_TEXT, FALSE, 0, 0, kTextChars)) return;
  OEMDEV* o = SettingsOf(popup);
  const WORD old = o->wWmkListPos;
  // A refusal keeps the popup open, with the sheet's lists still unchanged.
  if (!ApplyRow(dialog, popup)) return;
  if (Tab_IsRefusal(Check(dialog, popup, TAB_WM_LIST))) {
    // A refusal by the constraints only sets back which row is current; the rows are still handed
    // over and the popup closes.
    o->wWmkListPos = old;
    SelectCurrentRow(dialog, popup);
  }
  ShowHints(dialog, popup);
  RebuildSheetLists(dialog, popup);
  // EndDialog only marks the dialog for closing. WM_DESTROY comes after this function has
  // returned, so rows and popup state are still there.
  EndDialog(dialog, IDOK);
  if (Tab_WatermarkFitResult* fit = Ui_GetWatermarkFitResult()) *fit = {};
}

void OnCancel(HWND dialog, const Popup& popup) {
  // Puts back the copy made in OnInitDialog. The sheet's watermark lists need no undoing, since OK
  // alone replaces them.
  if (const OEMDEV* backup = Ui_GetPopupBackupDevMode(popup.context))
    if (OEMDEV* o = SettingsOf(popup)) *o = *backup;
  EndDialog(dialog, IDCANCEL);
}

// The Help click goes to the clipped-text diagnostic first: true when it
// was on and listed the popup's texts.
bool ClipTest(HWND dialog, const Popup& popup) {
  // 0 means that the diagnostic is off and the caller shows the ordinary help; each other value is
  // passed on to the test calls.
  const int kind = UiKit_IsClipTestOn(dialog, Ui_GetPrinterHandle(popup.context));
  if (!kind) return false;
  struct Text {
    int id, controlKind;
  };
  static const Text kTexts[] = {
      {1450, UI_CLIP_BUTTON_OTHER},    {1441, UI_CLIP_BUTTON_OTHER}, {1679, UI_CLIP_PUSH_BUTTON},
      {1680, UI_CLIP_PUSH_BUTTON},     {1602, UI_CLIP_PUSH_BUTTON},  {1684, UI_CLIP_PUSH_BUTTON},
      {1342, UI_CLIP_PUSH_BUTTON},     {1032, UI_CLIP_PUSH_BUTTON},  {IDOK, UI_CLIP_PUSH_BUTTON},
      {IDCANCEL, UI_CLIP_PUSH_BUTTON}, {9, UI_CLIP_PUSH_BUTTON},     {1581, UI_CLIP_CHECK_BOX},
      {1056, UI_CLIP_CHECK_BOX},       {1054, UI_CLIP_CHECK_BOX},    {1234, UI_CLIP_CHECK_BOX},
      {1682, UI_CLIP_STATIC},          {1683, UI_CLIP_STATIC},       {1685, UI_CLIP_STATIC},
      {1686, UI_CLIP_STATIC},          {1687, UI_CLIP_STATIC},       {1688, UI_CLIP_STATIC},
      {1690, UI_CLIP_STATIC},          {1691, UI_CLIP_STATIC},       {1383, UI_CLIP_STATIC},
      {1384, UI_CLIP_STATIC},          {1442, UI_CLIP_STATIC},       {1446, UI_CLIP_STATIC},
      {1385, UI_CLIP_STATIC},          {1694, UI_CLIP_STATIC},       {1695, UI_CLIP_STATIC},
      {1698, UI_CLIP_STATIC},          {1699, UI_CLIP_STATIC},       {1700, UI_CLIP_STATIC},
      {1701, UI_CLIP_STATIC}};
  UiKit_ClipTestBanner(u"Watermark Setting", TRUE);
  for (const Text& t : kTexts) UiKit_ClipTestControl(dialog, t.id, t.controlKind, 0, kind);
  UiKit_ClipTestComboItems(dialog, TAB_WM_STYLE, u"Style", 0, kind);
  UiKit_ClipTestComboItems(dialog, TAB_WM_COLOR, u"Color", 0, kind);
  UiKit_ClipTestComboItems(dialog, TAB_WM_FRAME, u"Frame", 0, kind);
  UiKit_ClipTestListItems(dialog, TAB_WM_LIST, u"Watermark List", 0, kind);
  UiKit_ClipTestBanner(u"Watermark Setting", FALSE);
  return true;
}

INT_PTR OnCommand(HWND dialog, Popup& popup, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case TAB_WM_LIST:
      if (code == LBN_SELCHANGE) {
        const LRESULT row = Ui_ListGetCurSel(dialog, TAB_WM_LIST);
        // A click on the current row does nothing. The message is posted rather than handled here,
        // so the warnings of ApplyRow open after the list box has finished with the click.
        if (row >= 0 && row != SettingsOf(popup)->wWmkListPos)
          PostMessageW(dialog, TAB_WM_MSG_SELECTION, 0, 0);
      }
      return 1;
    case TAB_WM_NAME:
    case TAB_WM_TEXT:
    case TAB_WM_SIZE:
    case TAB_WM_ANGLE:
    case TAB_WM_X:
    case TAB_WM_Y:
    case TAB_WM_DENSITY:
      if (code == EN_CHANGE) OnEditChange(dialog, popup, id);
      return 1;
    case TAB_WM_FONT:
      if (code == CBN_CLOSEUP) UiKit_DestroyListTip(popup.context);
      if (code == CBN_SELENDOK) {
        RunChange(dialog, popup, id, StoreFont, false);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_STYLE:
      if (code == CBN_SELENDOK) {
        RunChange(dialog, popup, id, StoreStyle, false);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_FRAME:
      if (code == CBN_SELENDOK) {
        RunChange(dialog, popup, id, StoreFrame, false);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_COLOR:
      // A cancelled colour dialog ends the matter here; PickUserColor has already selected the old
      // colour's row again.
      if (code == CBN_SELENDOK && PickUserColor(dialog, popup)) {
        RunChange(dialog, popup, id, StoreColor, false);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_TRANSPARENT:
      if (code == BN_CLICKED) {
        RunChange(dialog, popup, id, StoreTransparent, true);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_FIRST_PAGE:
      if (code == BN_CLICKED) RunChange(dialog, popup, id, StoreFirstPage, true);
      return 1;
    case TAB_WM_REPEAT:
      if (code == BN_CLICKED) {
        RunChange(dialog, popup, id, StoreRepeat, true);
        LoadPreview(dialog, popup);
      }
      return 1;
    case TAB_WM_SHARING:
      if (code == BN_CLICKED) OnSharing(dialog, popup);
      return 1;
    case TAB_WM_CENTER:
      if (code == BN_CLICKED) {
        // These writes happen outside ShowFields, so their EN_CHANGE carries the zeros through
        // OnEditChange into the position, the sliders and the preview.
        SetNumber(dialog, TAB_WM_X, 0);
        SetNumber(dialog, TAB_WM_Y, 0);
      }
      return 1;
    case TAB_WM_UP:
    case TAB_WM_DOWN:
      if (code == BN_CLICKED) MoveRow(dialog, popup, id == TAB_WM_UP ? -1 : 1);
      return 1;
    case TAB_WM_DEFAULT:
      if (code == BN_CLICKED) OnDefault(dialog, popup);
      return 1;
    case TAB_WM_NEW:
      if (code == BN_CLICKED) OnNewAdd(dialog, popup);
      return 1;
    case TAB_WM_DELETE:
      if (code == BN_CLICKED) OnDelete(dialog, popup);
      return 1;
    case IDOK:
      OnOk(dialog, popup);
      return 1;
    case IDCANCEL:
      OnCancel(dialog, popup);
      return 1;
    case 9:
      if (!ClipTest(dialog, popup)) Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
      return 1;
    default:
      return 0;
  }
}

// ---- owner drawing ----
void DrawTextItem(const DRAWITEMSTRUCT* item, const std::u16string& text, int indent,
                  COLORREF swatch, bool withSwatch) {
  HDC dc = item->hDC;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(dc, &item->rcItem, back);
  DeleteObject(back);
  RECT r = item->rcItem;
  r.left += 2;
  if (withSwatch) {
    // With an indent of 20 the swatch runs from 2 to 18 pixels off the row's edge, and the text
    // begins at 22. A row without a swatch keeps the same indent, so the texts stay in line.
    RECT box{r.left, r.top + 2, r.left + indent - 4, r.bottom - 2};
    // The high byte may hold the mark of the user's own colour and has to be 0 in a brush colour.
    HBRUSH fill = CreateSolidBrush(swatch & 0xFFFFFF);
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  r.left += indent;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}

std::u16string ItemText(HWND control, const DRAWITEMSTRUCT* item, bool list) {
  WCHAR text[128] = {};
  const UINT lengthMessage = list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
  // One place is kept for the null, so 127 characters is the longest text fetched; a longer one is
  // drawn as empty.
  if (SendMessageW(control, lengthMessage, item->itemID, 0) >= 128) return {};
  SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, item->itemID,
               reinterpret_cast<LPARAM>(text));
  return text;
}

INT_PTR OnDrawItem(HWND dialog, Popup& popup, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case TAB_WM_LIST: {
      // An item id of -1 comes when the list is empty but has the focus: there is no row to draw
      // then.
      if (item->itemID != static_cast<UINT>(-1)) {
        const auto* row = reinterpret_cast<const Tab_WatermarkListItem*>(item->itemData);
        // Shared watermarks carry a mark of their own before the name.
        DrawTextItem(item, ItemText(item->hwndItem, item, true), 12, RGB(0, 102, 204),
                     row && row->bShared);
      }
      Ui_PageState* state = StateOf(popup);
      const UINT last = state ? state->nLastListDrawAction : 0;
      // Notices a new selection while drawing: this draw or the previous one was a select action,
      // the row is drawn selected, and it is not the current one. OnSelectionChange then runs from
      // the posted message, after the drawing. The remembered action is cleared so that it does
      // not count again at the next draw.
      if ((item->itemAction & ODA_SELECT || last & ODA_SELECT) &&
          (item->itemState & ODS_SELECTED) &&
          item->itemID != static_cast<UINT>(SettingsOf(popup)->wWmkListPos)) {
        PostMessageW(dialog, TAB_WM_MSG_SELECTION, 0, 0);
        if (state) state->nLastListDrawAction = 0;
      } else if (state) {
        state->nLastListDrawAction = item->itemAction;
      }
      return 1;
    }
    case TAB_WM_STYLE:
    case TAB_WM_FRAME:
      if (item->itemID != static_cast<UINT>(-1))
        DrawTextItem(item, ItemText(item->hwndItem, item, false), 0, 0, false);
      return 1;
    case TAB_WM_COLOR:
      // An entry whose item data is 0xFFFFFFFF gets no swatch.
      if (item->itemID != static_cast<UINT>(-1))
        DrawTextItem(item, ItemText(item->hwndItem, item, false), 20,
                     static_cast<COLORREF>(item->itemData), item->itemData != 0xFFFFFFFFu);
      return 1;
    case TAB_WM_PREVIEW:
      if (Wm_StampRecord* stamp = Stamp(popup))
        Wm_PaintPreview(stamp, dialog, TAB_WM_PREVIEW, SettingsOf(popup), popup.context);
      return 1;
    case TAB_WM_DENSITY_SAMPLE: {
      HBRUSH grey =
          CreateSolidBrush(static_cast<COLORREF>(SettingsOf(popup)->WmkInfo.crColor) & 0xFFFFFF);
      FillRect(item->hDC, &item->rcItem, grey);
      DeleteObject(grey);
      FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return 1;
    }
    case 1439:
    case 1440: {
      // The drawer places the control at the rectangle it is given, in the
      // dialog's coordinates: give it the control's own place.
      const int id = static_cast<int>(item->CtlID);
      RECT place{};
      UiKit_GetControlRectInDialog(dialog, id, &place);
      UiKit_DrawMaskedBitmapInControl(dialog, id, item, &place, TRUE, id == 1439 ? 405 : 200,
                                      id == 1439 ? 406 : 201);
      return 1;
    }
    default:
      // The remaining owner-drawn controls are the stop icons; for an id that is not among them, 0
      // says that nothing was drawn.
      for (int icon : kStopIcons)
        if (static_cast<int>(item->CtlID) == icon) {
          ReqDrawStopInfoIconExp(dialog, icon, item);
          return 1;
        }
      return 0;
  }
}

// ---- the start ----
void FillList(HWND dialog, const Popup& popup) {
  const Ui_PageState* state = StateOf(popup);
  if (!state || !state->pWatermarkOrder) return;
  SendDlgItemMessageW(dialog, TAB_WM_LIST, WM_SETREDRAW, FALSE, 0);
  for (DWORD i = 0; i < state->nWatermarkOrder; ++i) {
    const Tab_WatermarkOrder& entry = state->pWatermarkOrder[i];
    const Tab_WatermarkRecord* list =
        entry.bPublic ? state->pSharedWatermarks : state->pUserWatermarks;
    const DWORD count = entry.bPublic ? state->nSharedWatermarks : state->nUserWatermarks;
    // An order entry that matches no record keeps this zeroed one. Its row still shows the entry's
    // name, but the empty title keeps SelectCurrentRow from loading it.
    Tab_WatermarkRecord record{};
    for (DWORD r = 0; list && r < count; ++r)
      if (Ui_IsSameNamedEntry(&entry, &list[r])) {
        record = list[r];
        break;
      }
    Tab_WatermarkListItem* item = NewItem(entry.bPublic != 0, record);
    if (!item) break;
    const std::u16string name = FieldText(entry.szName, 32);
    const LRESULT row = Ui_ListAddString(dialog, TAB_WM_LIST, name.c_str());
    if (row < 0) {
      // The item never got a row that would own it. The rows added before stay in the list.
      LocalFree(item);
      break;
    }
    Ui_ListSetItemData(dialog, TAB_WM_LIST, static_cast<int>(row), reinterpret_cast<LPARAM>(item));
  }
  SendDlgItemMessageW(dialog, TAB_WM_LIST, WM_SETREDRAW, TRUE, 0);
}

void FillFonts(HWND dialog, Popup& popup) {
  Ui_PageState* state = StateOf(popup);
  if (!state) return;
  if (!state->pFontNameList) {
    Tab_FontNameList* list = Tab_FontNameList_New();
    if (!list) return;
    HDC dc = GetDC(dialog);
    Tab_FillWatermarkFontList(list, dc);
    ReleaseDC(dialog, dc);
    state->pFontNameList = list;
    popup.ownsFontList = TRUE;
  }
  const auto* list = static_cast<const Tab_FontNameList*>(state->pFontNameList);
  for (const Tab_FontNameNode* node = list->pHead; node; node = node->pNext) {
    // A face that is in the combo already is not added a second time; the search ignores case.
    const LRESULT known =
        SendDlgItemMessageW(dialog, TAB_WM_FONT, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(node->Font.lfFaceName));
    if (known < 0) Ui_ComboAddString(dialog, TAB_WM_FONT, 0, node->Font.lfFaceName);
  }
}

void SetRanges(HWND dialog, const Popup& popup) {
  Ui_LimitText(dialog, TAB_WM_NAME, kNameChars);
  UiKit_LimitEditFieldText(dialog, popup.context, TAB_WM_TEXT, kTextChars);
  struct Spin {
    int edit, spin, chars, low, high;
  };
  // The third number is the length of the longest text in range: three for 600, four with the sign
  // for -180 and -100.
  const Spin spins[] = {{TAB_WM_SIZE, TAB_WM_SIZE_SPIN, 3, 7, 600},
                        {TAB_WM_ANGLE, TAB_WM_ANGLE_SPIN, 4, -180, 180},
                        {TAB_WM_X, TAB_WM_X_SPIN, 4, -100, 100},
                        {TAB_WM_Y, TAB_WM_Y_SPIN, 4, -100, 100},
                        {TAB_WM_DENSITY, TAB_WM_DENSITY_SPIN, 3, 0, 255}};
  for (const Spin& s : spins) {
    if (s.edit == TAB_WM_DENSITY && !popup.mono) continue;
    Ui_LimitText(dialog, s.edit, s.chars);
    Ui_UpDownSetBuddy(dialog, s.spin, s.edit);
    Ui_UpDownSetBase(dialog, s.spin, 10);
    Ui_UpDownSetRange(dialog, s.spin, s.high, s.low);
  }
  for (int slider : {TAB_WM_X_SLIDER, TAB_WM_Y_SLIDER}) {
    // The bounds travel as two signed 16-bit halves: -100 goes as 0xFF9C in the low word, 100 in
    // the high word.
    SendDlgItemMessageW(dialog, slider, TBM_SETRANGE, TRUE, MAKELONG(-100, 100));
    SendDlgItemMessageW(dialog, slider, TBM_SETPAGESIZE, 0, 10);
    SendDlgItemMessageW(dialog, slider, TBM_SETLINESIZE, 0, 1);
  }
  if (popup.mono) {
    SendDlgItemMessageW(dialog, TAB_WM_DENSITY_SLIDER, TBM_SETRANGE, TRUE, MAKELONG(0, 255));
    SendDlgItemMessageW(dialog, TAB_WM_DENSITY_SLIDER, TBM_SETPAGESIZE, 0, 32);
    SendDlgItemMessageW(dialog, TAB_WM_DENSITY_SLIDER, TBM_SETTICFREQ, 32, 0);
  }
}

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

INT_PTR OnInitDialog(HWND dialog, LPARAM lParam) {
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* popup = new (std::nothrow) Popup;
  if (!popup) {
    EndDialog(dialog, IDCANCEL);
    return 0;
  }
  popup->context = reinterpret_cast<const void*>(lParam);
  // Stored before the tests below, so that OnDestroy finds the state and deletes it even when the
  // start breaks off.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(popup));
  OEMDEV* o = SettingsOf(*popup);
  Ui_PageState* state = StateOf(*popup);
  if (!o || !state) {
    EndDialog(dialog, IDCANCEL);
    return 0;
  }
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), TAB_WATERMARK_DIALOG, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_Watermark"))
    ReplaceDlgDispString(dialog, table);

  popup->hintWindow = CreateToolWnd(dialog);
  const int tipSlots[2] = {180, 181};
  const int tipControls[2] = {1439, 1440};
  for (int i = 0; i < 2; ++i) {
    popup->tipWindows[i] = UiKit_CreateToolTipWnd(dialog);
    if (HWND control = GetDlgItem(dialog, tipControls[i]))
      UiKit_SetToolTipFromPool(control, popup->tipWindows[i], tipSlots[i]);
  }
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  Check(dialog, *popup, 0);
  ShowHints(dialog, *popup);

  // The copy that OnCancel puts back. It is made after the first check, so what that check
  // adjusted survives a cancel, and before the popup changes the settings itself.
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(popup->context)) *backup = *o;
  const DWORD rgb = static_cast<DWORD>(o->WmkInfo.crColor) & 0xFFFFFF;
  // The current colour replaces the first custom colour of the colour dialog, unless it is among
  // them already.
  if (std::find(std::begin(state->CustomColors), std::end(state->CustomColors), rgb) ==
      std::end(state->CustomColors))
    state->CustomColors[0] = rgb;
  // Without list entries the popup starts from the template. ApplyEnableRules then finds no rows
  // and keeps the editing controls disabled.
  if (state->nWatermarkOrder == 0 || !state->pWatermarkOrder) o->WmkInfo = Tab_NewWatermarkTemplate;

  if (Wm_StampRecord* stamp = Wm_AcquireDrawRecord(state)) {
    // A paper extent that is set already is kept. Sizes are in tenths of a millimetre, so 2100 by
    // 2970 is 210 by 297 mm.
    if (stamp->rcPaperTenthMm.right <= 0 || stamp->rcPaperTenthMm.bottom <= 0) {
      // The document's paper, A4 when the page's lists do not know it.
      LONG width = 0, length = 0;
      if (!Ui_GetListPaperSize(popup->context, o->nPaperSize, &width, &length) || width <= 0 ||
          length <= 0) {
        width = 2100;
        length = 2970;
      }
      Wm_SetPaperExtent(stamp, o->nOrientation != 2, width, length);
    }
    Wm_LoadFromWatermark(stamp, &o->WmkInfo);
  }
  state->nLastListDrawAction = 0;

  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  popup->mono = config && config->WatermarkColor == 2;
  // Hiding has to come before the enabling rules, because Enable leaves a control without
  // WS_VISIBLE disabled.
  if (popup->mono) {
    Ui_ShowControl(dialog, TAB_WM_COLOR_LABEL, FALSE);
    Ui_ShowControl(dialog, TAB_WM_COLOR, FALSE);
  } else {
    for (int id : kDensityControls) Ui_ShowControl(dialog, id, FALSE);
  }
  SetRanges(dialog, *popup);

  // Rows and combo entries have to be there before a row is selected and shown: SelectCurrentRow
  // tests the position against the row count, and ShowFields looks its values up in the combos.
  FillList(dialog, *popup);
  FillFonts(dialog, *popup);
  FillOptionCombo(dialog, TAB_WM_STYLE, "WM_Style");
  FillOptionCombo(dialog, TAB_WM_FRAME, "WM_Box");
  if (!popup->mono) {
    FillOptionCombo(dialog, TAB_WM_COLOR, "WM_Color");
    const int userRow = UserColorRow(dialog);
    // A high byte of 0xFF means that the colour came from the colour dialog. The user colour row
    // takes it before ShowColor searches the combo.
    if (userRow >= 0 && (static_cast<DWORD>(o->WmkInfo.crColor) & 0xFF000000u) == 0xFF000000u)
      Ui_ComboSetItemData(dialog, TAB_WM_COLOR, userRow, o->WmkInfo.crColor);
  }

  SelectCurrentRow(dialog, *popup);
  ShowFields(dialog, *popup);
  if (!Ui_CanChangeSettings(popup->context))
    for (int id : kAllControls) Ui_EnableControl(dialog, id, FALSE);

  // Takes the fields just shown once through storing, checking and showing, as a click on a row
  // does. With an empty list ApplyRow accepts at once.
  OnSelectionChange(dialog, *popup);
  Check(dialog, *popup, TAB_WM_LIST);
  UiKit_ResetListTipTable(popup->context);
  UiKit_InitListTipTable(popup->context, dialog, 1);
  UiKit_AddListTipControl(popup->context, dialog, TAB_WM_FONT);
  return 0;
}

void OnDestroy(HWND dialog) {
  Popup* popup = PopupOf(dialog);
  if (!popup) return;
  // Frees the record of each row still in the list and sets its pointer to 0, so a row drawn or
  // read after this finds null instead of freed memory.
  for (int i = RowCount(dialog) - 1; i >= 0; --i) {
    LocalFree(RowItem(dialog, i));
    Ui_ListSetItemData(dialog, TAB_WM_LIST, i, 0);
  }
  for (HWND tip : popup->tipWindows)
    if (tip) DestroyWindow(tip);
  UiKit_ReleaseListTips(popup->context, dialog);
  Ui_PageState* state = StateOf(*popup);
  // The state outlives the popup, so its pointer is cleared along with the list; the next popup
  // then builds a new one.
  if (popup->ownsFontList && state && state->pFontNameList) {
    static_cast<Tab_FontNameList*>(state->pFontNameList)->Destroy(1);
    state->pFontNameList = nullptr;
  }
  Wm_ReleaseDrawRecord(state);
  // Cleared before the delete, so messages that still follow find no popup and are answered with
  // 0.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
  delete popup;
}

typedef INT_PTR (*ModelHook)(UINT dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             int* handled);

}  // namespace

INT_PTR CALLBACK Tab_WatermarkSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  // The model's procedure comes first and can take over each message, WM_INITDIALOG included. The
  // common hook and everything after it run only for messages it leaves.
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (lib && lib->DDProc_DlgProc) {
    int handled = 0;
    const INT_PTR result = reinterpret_cast<ModelHook>(lib->DDProc_DlgProc)(
        TAB_WATERMARK_DIALOG, dialog, message, wParam, lParam, &handled);
    if (handled) return result;
  }
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) return OnInitDialog(dialog, lParam);
  Popup* popup = PopupOf(dialog);
  // Messages can arrive before WM_INITDIALOG, when there is no state to work on yet.
  if (!popup) return 0;
  switch (message) {
    case WM_DESTROY:
      OnDestroy(dialog);
      return 0;
    case WM_DRAWITEM:
      return OnDrawItem(dialog, *popup, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || (item->CtlID != TAB_WM_COLOR && item->CtlID != TAB_WM_STYLE &&
                    item->CtlID != TAB_WM_FRAME))
        return 0;
      item->itemHeight = 16;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const NMUPDOWN*>(lParam);
      if (!notify || notify->hdr.code != UDN_DELTAPOS) return 0;
      // This notification comes before the spin moves, so the slider is set to the place the spin
      // is about to reach. A step up from 100 gives 101, which the slider holds at its own limit.
      // Returning 0 lets the step go ahead.
      const int to = notify->iPos + notify->iDelta;
      if (notify->hdr.idFrom == TAB_WM_X_SPIN) Ui_TrackbarSetPos(dialog, TAB_WM_X_SLIDER, to);
      if (notify->hdr.idFrom == TAB_WM_Y_SPIN) Ui_TrackbarSetPos(dialog, TAB_WM_Y_SLIDER, -to);
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
    case WM_COMMAND:
      return OnCommand(dialog, *popup, wParam);
    case WM_HSCROLL: {
      // The slider does not store anything itself: writing the edit sends EN_CHANGE, and
      // OnEditChange takes the value into WmkInfo and the preview. The spin is set as well, so its
      // next step starts from the new value.
      HWND from = reinterpret_cast<HWND>(lParam);
      if (from == GetDlgItem(dialog, TAB_WM_X_SLIDER)) {
        const int x = static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0));
        Ui_UpDownSetPos(dialog, TAB_WM_X_SPIN, x);
        SetNumber(dialog, TAB_WM_X, x);
      } else if (from == GetDlgItem(dialog, TAB_WM_DENSITY_SLIDER)) {
        const int density = static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0));
        Ui_UpDownSetPos(dialog, TAB_WM_DENSITY_SPIN, density);
        SetNumber(dialog, TAB_WM_DENSITY, density);
      }
      return 0;
    }
    case WM_VSCROLL: {
      HWND from = reinterpret_cast<HWND>(lParam);
      if (from == GetDlgItem(dialog, TAB_WM_Y_SLIDER)) {
        // Turns the sign back: a slider at -30 means y = 30.
        const int y = -static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0));
        Ui_UpDownSetPos(dialog, TAB_WM_Y_SPIN, y);
        SetNumber(dialog, TAB_WM_Y, y);
      }
      return 0;
    }
    case TAB_WM_MSG_SELECTION:
      // Posted by both OnCommand and OnDrawItem, so it may come twice for one click. The second
      // time the selected row is already the current one and is only stored and read back.
      OnSelectionChange(dialog, *popup);
      return 1;
    default:
      return 0;
  }
}
