// The Index Paper Setting popup edits one of the two tab paper settings of
// the list the Per Page Setting popup is editing, in place; Cancel puts both
// settings back. Lengths typed outside their range are not stored and are
// reported by OK. OK also offers to give the rows printed on index paper
// the output paper size their tab paper needs.
//
// One popup is open at a time: its working state is module-wide.
#include "uiproc/popups/index_paper_popup.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/constraints/tab_paper_rules.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/startup/startup_loader.h"

namespace {

constexpr int kTemplate = 140;
constexpr int kTemplateWithType = 209;
constexpr int kSize = 1000;
constexpr int kTabs = 1002;
constexpr int kPreview = 1633;
constexpr int kListGroup = 1631;
constexpr int kTypeList = 2499;
constexpr DWORD kHelpContext = 3795;

// Message slots: MessageStr, then the question of ChgMessageStr.
constexpr int kCaptionSlot = 1;
constexpr int kRangeSlot = 2;
constexpr int kQuestionCaptionSlot = 0;
constexpr int kQuestionSlot = 1;
constexpr int kQuestionLineSlot = 181;

// The picture.
constexpr int kPictureMany = 464;
constexpr int kPictureMask = 465;
constexpr int kLabelX = 55;
constexpr int kLabelY = 35;

// A length of the record: its edit, up-down, range label, bounds and the
// slot OK names it by. The largest gap follows the record.
struct Length {
  int Edit;
  int Spin;
  int Label;
  size_t Field;  // offset in the packed record
  int32_t Minimum;
  int32_t Maximum;  // -1: the largest gap
  int Slot;
  BOOL Minus;
};
// The order matters: kGap below is bound to the third entry, and OK checks the lengths in this
// order and reports the first one it refuses.
const Length kLengths[] = {
    {1645, 1646, 1647, offsetof(Pop_TabSetting, nTopMargin), 0, 50, 60, FALSE},
    {1650, 1651, 1652, offsetof(Pop_TabSetting, nBottomMargin), 0, 50, 61, FALSE},
    {1654, 1659, 1655, offsetof(Pop_TabSetting, nGap), 0, -1, 62, FALSE},
    {1656, 1658, 1660, offsetof(Pop_TabSetting, nTextMargin), -10, 10, 63, TRUE},
};
// A reference, not a copy: ShowRecord recognises the gap by comparing addresses with the entries
// of kLengths.
const Length& kGap = kLengths[2];
const int kGapControls[] = {1653, 1654, 1655, 1659};

// Help pairs, then the controls a user who may not change settings cannot
// use.
const int32_t kHelpTable[] = {
    2498, 3799, 2499, 3799, 3144, 3800, 1631, 3800, 1635, 3820, 1637, 3830, 1000, 3830, 1638, 3840,
    1002, 3840, 1639, 3850, 1642, 3860, 1645, 3860, 1646, 3860, 1647, 3860, 1648, 3870, 1650, 3870,
    1651, 3870, 1652, 3870, 1653, 3880, 1654, 3880, 1659, 3880, 1655, 3880, 1657, 3890, 1656, 3890,
    1658, 3890, 1660, 3890, 1032, POP_HELP_DEFAULT, 1633, -1, 1015, -1, 1069, -1, 0, 0,
    // may not change settings
    2499, 1631, 1635, 1637, 1000, 1638, 1002, 1639, 1642, 1645, 1646, 1647, 1648, 1650, 1651, 1652,
    1653, 1654, 1659, 1655, 1657, 1656, 1658, 1660, 1032, 0};

const Pop_ClipItem kClipItems[] = {{kSize, UI_CLIP_COMBO_ITEMS, u"TabPaperPaperSize Combo"},
                                   {kTabs, UI_CLIP_COMBO_ITEMS, u"TabPaperNumofTab Combo"},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The sheet is measured in tenths of a millimetre, so 2100 by 2970 is the 210 by 297 mm of A4.
// SelectSize takes the four size fields from here, and Default takes the whole record.
constexpr Pop_TabSetting kDefaultRecord = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};

struct PopupState {
  // The private settings as the popup found them. A popup opened from a
  // popup keeps its own copy: the sheet's popup backup is the outer one's.
  std::shared_ptr<OEMDEV> Settings;
  // Stays 0 in the popup without a type list, which therefore edits the first setting.
  int Edited;  // 0 or 1: which tab paper setting
  // Taken by Prepare and put back by RestoreRecords. Both settings are kept because the user can
  // switch between them before cancelling.
  Pop_TabSetting Backup[2];
  bool Writing;  // the popup writes an edit itself: its change step waits
  Pop_TabPaperPreview Preview;
};
PopupState g_popup;

// Asked for anew at each use instead of being kept in g_popup. It may be null, so the callers test
// it.
Pop_PerPageList* List() {
  return Cst_PerPageInputs()->CurrentList;
}
// Points into the list itself, so a write through it is an edit in place. Index 1 gives the second
// setting and any other index the first; without a list the result is null.
Pop_TabSetting* RecordAt(int index) {
  Pop_PerPageList* list = List();
  if (!list) return nullptr;
  return index == 1 ? &list->Head.TabSetting2 : &list->Head.TabSetting1;
}
Pop_TabSetting* Record() {
  return RecordAt(g_popup.Edited);
}

// The window's own id tells the two templates apart. The descriptor cannot, because it names
// kTemplate.
bool WithTypeList(HWND popup) {
  return GetWindowLongPtrW(popup, GWLP_ID) == kTemplateWithType;
}

HWND HintWindow(HWND, const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}

const Cfg_TabPaperSizeRow* SizeRows() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->TabPaperPaperSize : nullptr;
}
// The table ends at a row with an empty keyword. A model without a table gives null, the same as
// an unknown paper.
const Cfg_TabPaperSizeRow* FindSize(int32_t paper) {
  for (const Cfg_TabPaperSizeRow* row = SizeRows(); row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == paper) return row;
  return nullptr;
}
std::u16string SizeName(int32_t paper) {
  const Cfg_TabPaperSizeRow* row = FindSize(paper);
  if (!row) return u"";
  WCHAR text[48];
  // The name is copied as a block of 48 characters and the last one is overwritten with zero, so a
  // field filled to its end still gives a terminated string of at most 47 characters.
  std::memcpy(text, row->DisplayName, sizeof text);
  text[47] = 0;
  return text;
}

const Cfg_TextRow* TextRows(LPCSTR list) {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list));
}

// The packed record's fields lie unaligned: read and written bytewise.
int32_t FieldOf(const Pop_TabSetting* record, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(record) + offset, sizeof value);
  return value;
}
void SetFieldOf(Pop_TabSetting* record, size_t offset, int32_t value) {
  std::memcpy(reinterpret_cast<BYTE*>(record) + offset, &value, sizeof value);
}

// The bound of the gap depends on the paper and the tab count of the record being edited, so
// ShowRanges has to run again after either changes. For example, 12 tabs on paper 9 allow 18, and
// on paper 1 they allow 17.
int32_t MaximumOf(const Length& length) {
  return length.Maximum < 0 ? Pop_TabPaperMaxGap(Record()) : length.Maximum;
}

// ---- showing the record ----

void FillLists(HWND popup) {
  Ui_ComboResetContent(popup, kSize);
  for (const Cfg_TabPaperSizeRow* row = SizeRows(); row && row->Head.Keyword[0]; ++row) {
    // The data goes to the index the control returned, so it reaches the right entry even if the
    // control sorts its list.
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kSize, 0, row->DisplayName));
    Ui_ComboSetItemData(popup, kSize, at, reinterpret_cast<LPARAM>(row));
  }
  Ui_ComboResetContent(popup, kTabs);
  for (const Cfg_TextRow* row = TextRows("TabPaperNumofTab"); row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kTabs, 0, row->Text));
    Ui_ComboSetItemData(popup, kTabs, at, reinterpret_cast<LPARAM>(row));
  }
  if (!WithTypeList(popup)) return;
  SendDlgItemMessageW(popup, kTypeList, LB_RESETCONTENT, 0, 0);
  for (const Cfg_TextRow* row = TextRows("TabIndexType"); row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(SendDlgItemMessageW(popup, kTypeList, LB_ADDSTRING, 0,
                                                         reinterpret_cast<LPARAM>(row->Text)));
    SendDlgItemMessageW(popup, kTypeList, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(row));
  }
}

// The size row of the record; a size the model does not know becomes the
// A4 tab sheet.
void SelectSize(HWND popup) {
  Pop_TabSetting* record = Record();
  if (!record) return;
  if (Pop_SelectOptionValue(popup, kSize, record->nPaperCode) >= 0) return;
  // Code, width, length and body width describe one sheet and are replaced together. Tab count,
  // margins, gap and text position keep their values.
  record->nPaperCode = kDefaultRecord.nPaperCode;
  record->nSheetWidth = kDefaultRecord.nSheetWidth;
  record->nSheetLength = kDefaultRecord.nSheetLength;
  record->nBodyWidth = kDefaultRecord.nBodyWidth;
  Pop_SelectOptionValue(popup, kSize, record->nPaperCode);
}

void SelectTabs(HWND popup) {
  if (const Pop_TabSetting* record = Record())
    Pop_SelectOptionValue(popup, kTabs, record->nTabsPerSet);
}

void SelectType(HWND popup) {
  if (!WithTypeList(popup)) return;
  const auto count = static_cast<int>(SendDlgItemMessageW(popup, kTypeList, LB_GETCOUNT, 0, 0));
  // Covers a list with fewer than two entries, and a failed count of -1 as well: the first setting
  // is then edited. Edited is used here as a list position while TypeChosen takes it from the
  // row's value, so the rows must stand in the order 0, 1.
  if (g_popup.Edited >= count) g_popup.Edited = 0;
  SendDlgItemMessageW(popup, kTypeList, LB_SETCURSEL, g_popup.Edited, 0);
}

// SetDlgItemInt sends EN_CHANGE before it returns. The flag makes LengthTyped ignore that message,
// so a value being shown is not taken for one the user typed.
void WriteNumber(HWND popup, int edit, int32_t value) {
  g_popup.Writing = true;
  SetDlgItemInt(popup, edit, static_cast<UINT>(value), TRUE);
  g_popup.Writing = false;
}

// Text limits, range labels and up-down ranges from the bounds.
void ShowRanges(HWND popup) {
  for (const Length& length : kLengths) {
    const int32_t maximum = MaximumOf(length);
    SendDlgItemMessageW(popup, length.Edit, EM_LIMITTEXT,
                        Ui_GetMaxDigitCount(length.Minimum, maximum), 0);
    char narrow[48];
    std::snprintf(narrow, sizeof narrow, "mm [%d...%d]", static_cast<int>(length.Minimum),
                  static_cast<int>(maximum));
    std::u16string label(narrow, narrow + std::strlen(narrow));
    SetDlgItemTextW(popup, length.Label, label.c_str());
    // The low word is the upper bound and the high word the lower one, each read as a signed
    // 16-bit number. For the text position that is 10 and 0xFFF6, which is -10.
    SendDlgItemMessageW(popup, length.Spin, UDM_SETRANGE, 0,
                        MAKELONG(static_cast<WORD>(maximum), static_cast<WORD>(length.Minimum)));
  }
}

void ShowLength(HWND popup, const Length& length, int32_t value) {
  WriteNumber(popup, length.Edit, value);
  SendDlgItemMessageW(popup, length.Spin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(value), 0));
}

int32_t Clamped(int32_t value, int32_t minimum, int32_t maximum) {
  return value < minimum ? minimum : (value > maximum ? maximum : value);
}

// Shows the gap cut to the current maximum and leaves the record alone; storing the shown gap is
// left to EnableGap.
void ShowGap(HWND popup) {
  const Pop_TabSetting* record = Record();
  if (!record) return;
  ShowLength(popup, kGap, Clamped(record->nGap, 0, MaximumOf(kGap)));
}

// One tab has no gap: the gap row is off and the gap 0. Else the gap shown
// (clamped) is stored again.
void EnableGap(HWND popup) {
  Pop_TabSetting* record = Record();
  if (!record) return;
  int32_t tabs = 0;
  Pop_SelectedOptionValue(popup, kTabs, &tabs);
  const bool one = tabs == 1;
  for (int id : kGapControls) Ui_EnableControl(popup, id, one ? FALSE : TRUE);
  if (one) {
    ShowLength(popup, kGap, 0);
    record->nGap = 0;
    return;
  }
  // A smaller maximum reaches the record this way. With a gap of 20 and a change to 15 tabs on
  // paper 9, the maximum falls to 15, ShowGap writes 15 into the edit, and 15 is read back and
  // stored.
  ShowGap(popup);
  BOOL read = FALSE;
  const auto value = static_cast<int32_t>(GetDlgItemInt(popup, kGap.Edit, &read, TRUE));
  if (read && value >= 0 && value <= MaximumOf(kGap)) record->nGap = value;
}

// The order counts. SelectSize may replace the paper, on which the largest gap depends, and the
// up-down ranges must be set before the positions, because an up-down forces a position into the
// range it has at that moment.
void ShowRecord(HWND popup) {
  const Pop_TabSetting* record = Record();
  if (!record) return;
  SelectSize(popup);
  SelectTabs(popup);
  ShowRanges(popup);
  for (const Length& length : kLengths)
    ShowLength(popup, length,
               &length == &kGap ? Clamped(record->nGap, 0, MaximumOf(kGap))
                                : FieldOf(record, length.Field));
}

// The popup with a type list has no need of this text and is left alone. Otherwise the group title
// is the label, two spaces and the list's name; a missing string table leaves the label empty.
void ShowListName(HWND popup) {
  if (WithTypeList(popup)) return;
  const Pop_PerPageList* list = List();
  WCHAR label[64] = {};
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_TabPaperSettings", 0);
  if (table) Ui_GetDisplayString(table->Rows, "TabPaperListName", label, 64);
  std::u16string text = label;
  text += u"  ";
  if (list) {
    WCHAR name[POP_PER_PAGE_NAME_CHARS];
    std::memcpy(name, list->Head.szName, sizeof name);
    name[POP_PER_PAGE_NAME_CHARS - 1] = 0;
    text += name;
  }
  SetDlgItemTextW(popup, kListGroup, text.c_str());
}

void RepaintPictures(HWND popup) {
  // No background erase is asked for, since the preview is painted over its whole area from a
  // memory bitmap and erasing first would make it flicker.
  if (HWND preview = GetDlgItem(popup, kPreview)) InvalidateRect(preview, nullptr, FALSE);
  Prv_InvalidatePane(popup);
}

// The lists must be filled before anything is selected in them, and SelectType must settle which
// setting is edited before ShowRecord shows it.
void Prepare(HWND popup, const void*) {
  // Drops what the previous opening left behind, including its copy of the settings.
  g_popup = {};
  FillLists(popup);
  SelectType(popup);
  if (Ui_PageState* state = Ui_GetPageState(Pop_Context(popup)))
    state->dwPopupModeBits &= ~UI_POPUP_UPDOWN_ECHO;
  for (const Length& length : kLengths) {
    HWND spin = GetDlgItem(popup, length.Spin);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(popup, length.Edit)), 0);
    // Base 10 makes the up-downs work with signed decimal numbers.
    SendMessageW(spin, UDM_SETBASE, 10, 0);
  }
  ShowRecord(popup);
  ShowListName(popup);
  // Must come before EnableGap, which can write the gap of the record: with one tab it sets 0, and
  // Cancel has to bring back the gap that was there.
  if (const Pop_PerPageList* list = List()) {
    g_popup.Backup[0] = list->Head.TabSetting1;
    g_popup.Backup[1] = list->Head.TabSetting2;
  }
  EnableGap(popup);
  if (const OEMDEV* settings = Ui_GetPrivateDevMode(Pop_Context(popup)))
    g_popup.Settings = std::make_shared<OEMDEV>(*settings);
}

// ---- changes ----

int32_t Check(HWND popup, int control) {
  return DoConstraints(0, popup, HintWindow(popup, Pop_Context(popup)), control, -1, 0);
}

void SizeChosen(HWND popup) {
  Pop_TabSetting* record = Record();
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kSize));
  const LRESULT data = at >= 0 ? Ui_ComboGetItemData(popup, kSize, at) : 0;
  // A combo box without a selection, an entry without data and a failed read all end here, before
  // the data is used as a row pointer.
  if (!record || data == 0 || data == CB_ERR) return;
  const auto* row = reinterpret_cast<const Cfg_TabPaperSizeRow*>(data);
  // The whole sheet is stored before the check, so that the pass works on the new size and not on
  // a mix of the old and the new one.
  record->nPaperCode = row->Head.Value;
  record->nSheetWidth = static_cast<int32_t>(row->Width);
  record->nSheetLength = static_cast<int32_t>(row->Length);
  record->nBodyWidth = static_cast<int32_t>(row->BodyWidth);
  const int32_t result = Check(popup, kSize);
  if (result == 100 || result == 101) SelectSize(popup);
  DispHintControl(popup, Pop_Context(popup), kTemplate);
  // With 10 to 15 tabs the largest gap differs between paper 1 and the others, so a new paper can
  // change the range label and the gap shown. The ranges come first because the gap's up-down must
  // accept the new position.
  ShowRanges(popup);
  ShowGap(popup);
  RepaintPictures(popup);
}

// The new count is stored before the check and before the ranges are worked out from it. EnableGap
// follows them, because it stores the gap under the new maximum or switches the row off for one
// tab.
void TabsChosen(HWND popup) {
  Pop_TabSetting* record = Record();
  int32_t tabs = 0;
  if (!record || !Pop_SelectedOptionValue(popup, kTabs, &tabs)) return;
  record->nTabsPerSet = tabs;
  const int32_t result = Check(popup, kTabs);
  if (result == 100 || result == 101) SelectTabs(popup);
  DispHintControl(popup, Pop_Context(popup), kTemplate);
  ShowRanges(popup);
  ShowGap(popup);
  EnableGap(popup);
  RepaintPictures(popup);
}

// Switching shows the other record's stored values, so a length typed outside its range in the
// setting just left is gone from the edit, and OK then checks the lengths of the setting now
// shown.
void TypeChosen(HWND popup) {
  const auto at = static_cast<int>(SendDlgItemMessageW(popup, kTypeList, LB_GETCURSEL, 0, 0));
  if (at < 0) return;
  const auto* row = reinterpret_cast<const Cfg_TextRow*>(
      SendDlgItemMessageW(popup, kTypeList, LB_GETITEMDATA, at, 0));
  if (!row || reinterpret_cast<LRESULT>(row) == LB_ERR) return;
  // A row value other than 0 or 1 has no record and leaves the edited setting as it is. Choosing
  // the same type again does not rewrite the edits.
  if (row->Head.Value != g_popup.Edited && (row->Head.Value == 0 || row->Head.Value == 1)) {
    g_popup.Edited = row->Head.Value;
    ShowRecord(popup);
  }
  // Needed after a switch, because one setting may have a single tab and the other several.
  EnableGap(popup);
  RepaintPictures(popup);
}

// A length typed: stored when it lies inside its range.
void LengthTyped(HWND popup, const Length& length) {
  if (g_popup.Writing) return;
  Pop_TabSetting* record = Record();
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, length.Edit, text, 16);
  // The text written back must not start this step again.
  g_popup.Writing = true;
  Ui_KeepNumericPrefix(popup, length.Edit, text, length.Minus, FALSE);
  g_popup.Writing = false;
  // An emptied edit leaves the last stored value in the record.
  if (!text[0]) return;
  BOOL read = FALSE;
  const auto value = static_cast<int32_t>(GetDlgItemInt(popup, length.Edit, &read, TRUE));
  // A lone minus sign is no number yet; the record waits for the digits.
  if (!read) return;
  // Comes before the range test, so the up-down is told of values that are not stored too.
  Pop_UpDownFollowEdit(popup, Pop_Context(popup), length.Spin, value);
  if (record && value >= length.Minimum && value <= MaximumOf(length)) {
    SetFieldOf(record, length.Field, value);
    RepaintPictures(popup);
  }
}

// ---- OK, Cancel, Default ----

bool LengthsAccepted(HWND popup) {
  for (const Length& length : kLengths) {
    // With one tab the gap row is disabled, and its edit must not hold up OK.
    if (!IsWindowEnabled(GetDlgItem(popup, length.Edit))) continue;
    WCHAR text[16] = {};
    GetDlgItemTextW(popup, length.Edit, text, 16);
    BOOL read = FALSE;
    const auto value = static_cast<int32_t>(GetDlgItemInt(popup, length.Edit, &read, TRUE));
    const int32_t maximum = MaximumOf(length);
    if (text[0] && read && value >= length.Minimum && value <= maximum) continue;
    Ui_MessageBoxPool(popup, kCaptionSlot, kRangeSlot, length.Slot, MB_ICONWARNING, length.Minimum,
                      maximum);
    Ui_FocusControl(popup, length.Edit);
    return false;
  }
  return true;
}

// Counts positions in the table and does not look at the row values. An index past the end gives
// an empty name.
std::u16string TypeName(int index) {
  int at = 0;
  for (const Cfg_TextRow* row = TextRows("TabIndexType"); row && row->Head.Keyword[0]; ++row, ++at)
    if (at == index) return row->Text;
  return u"";
}

// "%s" fields of a text filled in turn; any other "%" stays as it stands.
std::u16string FillTexts(const std::u16string& format, const std::u16string& first,
                         const std::u16string& second) {
  std::u16string out;
  int used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Two fields are filled at most, and a further "%s" is copied as it stands. The texts put in
    // are not searched again, so a name that contains "%s" comes out unchanged.
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && used < 2) {
      out += used++ == 0 ? first : second;
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

// The question when rows print their tab sheets on an output size that
// does not fit; Yes gives them the size. False: the popup stays open.
bool OutputSizesAccepted(HWND popup) {
  // One bit for each setting: 1 for the first, 2 for the second, 3 for both. Past the next test
  // the list exists, so RecordAt cannot return null in the rest of the method.
  const int mismatch = Cst_TabPaperSizeMismatch(Pop_Context(popup));
  Pop_PerPageList* list = List();
  if (!mismatch || !list) return true;
  HGLOBAL pool = Ui_GetChangeMessagePool();
  std::u16string caption = Ui_GetPoolSlotText(pool, kQuestionCaptionSlot);
  std::u16string text = Ui_GetPoolSlotText(pool, kQuestionSlot);
  // A text shorter than two characters becomes empty instead of wrapping the unsigned length.
  text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  // A backslash and the character after it are replaced by a space and a line feed. Two characters
  // take the place of two, so the length stays the same.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'\\') text[i] = u' ', text[i + 1] = u'\n';
  text += u"\n\n";
  const std::u16string line = Ui_GetPoolSlotText(pool, kQuestionLineSlot);
  for (int type = 0; type < 2; ++type) {
    if (!(mismatch & (1 << type))) continue;
    text += u"\r\n" + FillTexts(line, TypeName(type), SizeName(RecordAt(type)->nPaperCode));
  }
  UiKit_ExpandLineBreaks(caption.data());
  if (MessageBoxW(popup, text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES)
    return false;
  // The row count is also held to the largest number of rows, so a larger count in the list cannot
  // lead past it.
  for (uint32_t i = 0; list->pRows && i < list->Head.nRowCount && i < POP_PER_PAGE_ROWS_MAX; ++i) {
    Pop_PerPageRow& row = list->pRows[i];
    // 1 and 2 name the tab paper setting a row prints on, which is one more than the index
    // RecordAt takes. Other values mean a row without a tab sheet here, and it keeps its output
    // size.
    if (row.fgUseTabPaper != 1 && row.fgUseTabPaper != 2) continue;
    const int32_t size = Cst_TabPaperOutSize(RecordAt(row.fgUseTabPaper - 1)->nPaperCode);
    // Rows of both settings get the size that goes with their paper, even when just one setting
    // was reported. A size of 0 means there is none to give, and the row is left as it is.
    if (size) row.nOutPaperSize = static_cast<int16_t>(size);
  }
  return true;
}

BOOL Accept(HWND popup, const void*) {
  // The lengths come first, and the question about output sizes is not asked while one of them is
  // refused.
  return LengthsAccepted(popup) && OutputSizesAccepted(popup) ? TRUE : FALSE;
}

// Runs before the pattern handles Cancel. The private settings are put back as a whole, so changes
// the constraint pass made to them go too. The rows' output sizes need nothing here, as they are
// written after a Yes to the question that OK asks.
void RestoreRecords(HWND popup) {
  if (Pop_PerPageList* list = List()) {
    list->Head.TabSetting1 = g_popup.Backup[0];
    list->Head.TabSetting2 = g_popup.Backup[1];
  }
  OEMDEV* settings = Ui_GetPrivateDevMode(Pop_Context(popup));
  if (settings && g_popup.Settings) *settings = *g_popup.Settings;
}

INT_PTR DefaultRecords(HWND popup) {
  const void* context = Pop_Context(popup);
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  Pop_PerPageList* list = List();
  // Both settings are reset, not just the one shown, but only when the default paper of the model
  // is among its tab paper sizes. Otherwise the records stay, and the steps below just show them
  // again. The backup is untouched, so Cancel also undoes Default.
  if (list && defaults && FindSize(defaults->nPaperSize)) {
    list->Head.TabSetting1 = kDefaultRecord;
    list->Head.TabSetting2 = kDefaultRecord;
  }
  Check(popup, 0);
  SelectType(popup);
  ShowListName(popup);
  ShowRecord(popup);
  EnableGap(popup);
  RepaintPictures(popup);
  return 1;
}

// ---- messages beyond the pattern ----

INT_PTR Command(HWND popup, WPARAM wParam, BOOL* handled) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (id == kSize && code == CBN_SELENDOK) return SizeChosen(popup), 1;
  if (id == kTabs && code == CBN_SELENDOK) return TabsChosen(popup), 1;
  if (id == kTypeList && code == LBN_SELCHANGE) return TypeChosen(popup), 1;
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return DefaultRecords(popup);
  for (const Length& length : kLengths)
    if (id == length.Edit && code == EN_CHANGE) return LengthTyped(popup, length), 1;
  *handled = FALSE;
  // Left unhandled on purpose: the records are put back here, and closing the popup remains with
  // the pattern.
  if (id == IDCANCEL && code == BN_CLICKED) RestoreRecords(popup);
  return 0;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_COMMAND:
      return Command(popup, wParam, handled);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kSize || item->CtlID == kTabs) {
        Pop_DrawIconButton(item);
      } else if (item->CtlID == kPreview) {
        // The labels are built from the record at every paint, so a change of the record needs no
        // more than an invalidated preview to show.
        Pop_TabPaperPreviewTexts(&g_popup.Preview, Record());
        Pop_DrawTabPaperPreview(item->hDC, &item->rcItem, &g_popup.Preview);
      } else {
        return 0;
      }
      *handled = TRUE;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || (item->CtlID != kSize && item->CtlID != kTabs)) return 0;
      // An owner-drawn combo box asks for its height while the dialog is being created, before
      // Prepare has run, so this answer must not depend on g_popup.
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return Pop_UpDownDeltaToInt(reinterpret_cast<const NMUPDOWN*>(lParam), popup,
                                  Pop_Context(popup));
    }
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HookId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_TabPaperSettings";
  d.HelpContext = kHelpContext;
  d.ClipBanner = u"Tab Paper Settings Dialog";
  d.ClipItems = kClipItems;
  // Goes with the copies in g_popup: Cancel depends on Prepare having taken them and on
  // RestoreRecords putting them back.
  d.Flags = POP_NO_BACKUP;
  d.HintWindow = HintWindow;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = Accept;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

// The buffer is cleared first and its last character is never written, so the label is terminated
// even when the text is cut. A missing label gives an empty text.
void CopyLabel(WCHAR* to, LPCSTR key) {
  std::memset(to, 0, POP_TAB_PAPER_LABEL_CHARS * sizeof(WCHAR));
  const WCHAR* text = Ui_GetLabel(key);
  for (int i = 0; text && text[i] && i + 1 < POP_TAB_PAPER_LABEL_CHARS; ++i) to[i] = text[i];
}

void FormatTab(WCHAR* to, int tab, int count) {
  char narrow[24];
  std::snprintf(narrow, sizeof narrow, "%d/%d", tab, count);
  std::memset(to, 0, POP_TAB_PAPER_LABEL_CHARS * sizeof(WCHAR));
  for (int i = 0; narrow[i] && i + 1 < POP_TAB_PAPER_LABEL_CHARS; ++i) to[i] = narrow[i];
}

// Measures with the font selected into the device context at that moment, so the label font must
// be selected first.
int TextWidth(HDC dc, const WCHAR* text) {
  SIZE size = {};
  const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
  GetTextExtentPoint32W(dc, text, length, &size);
  return size.cx;
}

}  // namespace

// The more tabs, the smaller the gap. Paper 1 goes from 19 at 10 tabs down to 14 at 15; other
// papers go from 19 at 11 tabs down to 15 at 15. Every other count, and a missing record, gives
// 20.
int32_t Pop_TabPaperMaxGap(const Pop_TabSetting* record) {
  if (!record) return 20;
  const int32_t tabs = record->nTabsPerSet;
  if (record->nPaperCode == 1) {
    if (tabs >= 10 && tabs <= 15) return 29 - tabs;
  } else if (tabs >= 11 && tabs <= 15) {
    return 30 - tabs;
  }
  return 20;
}

void Pop_TabPaperPreviewTexts(Pop_TabPaperPreview* preview, const Pop_TabSetting* record) {
  if (!preview) return;
  std::memset(preview, 0, sizeof *preview);
  CopyLabel(preview->TopSpace, "TabPaperViewTopSpace");
  CopyLabel(preview->BottomSpace, "TabPaperViewBtmSpace");
  CopyLabel(preview->Gap, "TabPaperViewGap");
  CopyLabel(preview->TextPosition, "TabPaperViewTextPos");
  const int32_t count = record ? record->nTabsPerSet : 0;
  preview->TabCount = count;
  // Without a record or with no tabs the tab labels stay empty, while the four captions are still
  // shown.
  if (count <= 0) return;
  if (count <= POP_TAB_PAPER_PLACES) {
    for (int i = 1; i <= count; ++i) FormatTab(preview->Tabs[i - 1], i, count);
    return;
  }
  // More tabs than places are shortened to the first two and the last two, stored without a hole.
  // For 12 tabs the entries are 1/12, 2/12, 11/12 and 12/12, and the drawing leaves the empty
  // place between them.
  FormatTab(preview->Tabs[0], 1, count);
  FormatTab(preview->Tabs[1], 2, count);
  FormatTab(preview->Tabs[2], count - 1, count);
  FormatTab(preview->Tabs[3], count, count);
}

void Pop_DrawTabPaperPreview(HDC dc, const RECT* item, const Pop_TabPaperPreview* preview) {
  if (!dc || !item || !preview) return;
  const int width = item->right - item->left;
  const int height = item->bottom - item->top;
  if (width <= 0 || height <= 0) return;
  // Everything is drawn into a memory bitmap and copied in one go at the end, so the control does
  // not flicker while the preview is redrawn.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  const RECT whole = {0, 0, width, height};
  FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT inner = {2, 2, width - 2, height - 2};

  const int count = preview->TabCount;
  const int pictures[] = {11140, 463, 466, 467, 468};
  // One to five tabs each have their own picture. Any other count, 0 included, takes the common
  // one.
  const int picture = count >= 1 && count <= 5 ? pictures[count - 1] : kPictureMany;
  Prv_DrawMaskedBitmap(memory, picture, kPictureMask, inner.left, inner.top);

  LOGFONTW logical = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical);
  // Nine points at the resolution of the device, negative to mean the character height: -12 at 96
  // dots per inch.
  logical.lfHeight = -MulDiv(9, GetDeviceCaps(memory, LOGPIXELSY), 72);
  logical.lfWeight = 700;
  HFONT font = CreateFontIndirectW(&logical);
  HGDIOBJ oldFont = SelectObject(memory, font);
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  // Empty labels are skipped, and the clipping rectangle keeps long ones out of the two-pixel
  // border where the frame is drawn.
  auto write = [&](int x, int y, const WCHAR* text) {
    const auto length = static_cast<UINT>(std::char_traits<char16_t>::length(text));
    if (length) ExtTextOutW(memory, x, y, ETO_CLIPPED, &inner, text, length, nullptr);
  };

  // Tab labels: one place a tab, five at most; of more tabs the third
  // place stays empty and the last two places show the last two tabs.
  const int steps[] = {0, 0, 50, 30, 22};
  // The distance between labels follows the picture: 50 for two tabs, 30 for three, 22 for four
  // and 18 for the rest.
  const int step = count >= 2 && count <= 4 ? steps[count] : 18;
  const int places = count < POP_TAB_PAPER_PLACES ? count : POP_TAB_PAPER_PLACES;
  const int firstWidth = TextWidth(memory, preview->Tabs[0]);
  // Kept from one place to the next on purpose. With 12 tabs it is set at 11/12 and serves 12/12
  // too; with 10 tabs 9/10 is as long as the first label, so it starts at 10/10.
  int shift = 0;
  for (int place = 0; place < places; ++place) {
    const WCHAR* text = preview->Tabs[place];
    if (count > POP_TAB_PAPER_PLACES) {
      if (place == 2) continue;
      // The labels were stored without the hole, so the fourth and fifth place read the third and
      // fourth entry.
      if (place > 2) text = preview->Tabs[place - 1];
    }
    // From ten tabs on, the two-digit labels line up with the first at
    // its right end.
    if ((count > 10 && place == 3) || (count == 10 && place == 4))
      shift = firstWidth - TextWidth(memory, text);
    write(inner.left + kLabelX + shift, inner.top + kLabelY + step * place, text);
  }
  const int gapY[] = {0, 0, 70, 55, 49};
  write(120, 20, preview->TopSpace);
  // A single tab has no gap to name.
  if (count != 1) write(120, count >= 2 && count <= 4 ? gapY[count] : 45, preview->Gap);
  write(120, 116, preview->BottomSpace);
  write(75, 150, preview->TextPosition);
  // The old font goes back first, because a GDI object must not be deleted while it is selected
  // into a device context. The bitmap below follows the same rule.
  SelectObject(memory, oldFont);
  DeleteObject(font);

  Prv_DrawSunkenFrame(memory, &whole);
  BitBlt(dc, item->left, item->top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

INT_PTR CALLBACK Pop_IndexPaperSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
