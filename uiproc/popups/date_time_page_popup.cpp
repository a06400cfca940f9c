// The "Date / Time / Page Edit" popup: the date and time stamp, the page
// number stamp and, on kind-3 models, the numbering stamp the printer puts
// on the pages. One procedure serves three templates, chosen by the model's
// date/time dialog kind: 2055 (kind 1: colours, positions, covers), 223
// (kind 3: with numbering) and 191 (the plain one). From it the user opens
// the Date/Time Format, Page Number Setting and Numbering popups.
#include <cstddef>
#include <cstring>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/stamp_popups.h"
#include "uiproc/popups/text_mark_popups.h"

namespace {

// The three templates share these ids, but one template need not hold them all. Code that reaches
// a control of only some kinds therefore asks GetDlgItem or Kind() first.
constexpr int kDate = POP_DTP_DATE;
constexpr int kDateSample = POP_DTP_DATE_SAMPLE;
constexpr int kDateFormat = POP_DTP_DATE_FORMAT;
constexpr int kDatePages = POP_DTP_DATE_PAGES;
constexpr int kDateColor = POP_DTP_DATE_COLOR;
constexpr int kDatePosition = POP_DTP_DATE_POSITION;
constexpr int kPageNumber = POP_DTP_PAGE_NUMBER;
constexpr int kStartPage = POP_DTP_START_PAGE;
constexpr int kStartPageSpin = POP_DTP_START_PAGE_SPIN;
constexpr int kStartNumber = POP_DTP_START_NUMBER;
constexpr int kStartNumberSpin = POP_DTP_START_NUMBER_SPIN;
constexpr int kPageSample = POP_DTP_PAGE_SAMPLE;
constexpr int kPageSetting = POP_DTP_PAGE_SETTING;
constexpr int kCovers = POP_DTP_COVERS;
constexpr int kCoverPages = POP_DTP_COVER_PAGES;
constexpr int kPageColor = POP_DTP_PAGE_COLOR;
constexpr int kPagePosition = POP_DTP_PAGE_POSITION;
constexpr int kNumbering = POP_DTP_NUMBERING;
constexpr int kNumberingSample = POP_DTP_NUMBERING_SAMPLE;
constexpr int kNumberingSetting = POP_DTP_NUMBERING_SETTING;
constexpr int kNumberingPages = POP_DTP_NUMBERING_PAGES;
constexpr int kNumberingColor = POP_DTP_NUMBERING_COLOR;
constexpr int kNumberingPosition = POP_DTP_NUMBERING_POSITION;
// The page state's edit-guard bit: the constraint engine wrote an edit.
constexpr DWORD kEditGuard = 0x80;
// What the Date/Time Format popup edits when this popup opens it.
constexpr BYTE kDateStampTarget = 2;
// Bitmaps of the image library: the swatch mask and the position strip.
constexpr int kSwatchMask = 1063;
constexpr int kPositionStrip = 1064;
constexpr int kPositionMask = 1065;
constexpr UINT kColourItemHeight = 20;
constexpr UINT kPositionItemHeight = 32;

// Two lists in one array: pairs of control id and help topic up to the 0, 0 pair, then the bare
// ids that Update greys when the user may not change settings, up to a single 0. Both terminators
// are needed, because the walk in Update stops only at a zero id. A new control usually needs an
// entry in each part.
const int32_t kHelpTable[] = {
    2601, 4470, 2602, 4470, 2604, 4475, 2605, 4475, 2606, 4476, 2607, 4480, 2608, 4480, 2609, 4485,
    2610, 4485, 2611, 4490, 2612, 4490, 2237, 4410, 1703, -1, 2058, 4420, 2060, 4430, 1041, 4440,
    2238, 4440, 2063, 4450, 2064, 4450, 2065, 4460, 2066, 4460, 2239, 4500, 1704, -1, 1604, 4510,
    2240, 4510, 1376, 4510, 1390, 4510, 1606, 4520, 2241, 4520, 1378, 4520, 1392, 4520, 2077, 4530,
    1051, 4530, 2079, 4540, 2080, 4540, 2081, 4550, 2082, 4550, 2548, 4521, 2549, 4521, 2550, 4522,
    2573, 4530, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    2601, 2602, 2604, 2605, 2607, 2608, 2609, 2610, 2611, 2612, 2573, 1703, 2237, 2058, 2059, 1041,
    2238, 2063, 2064, 2065, 2066, 1704, 2239, 1604, 2240, 1376, 1390, 1606, 2241, 1378, 1392, 2077,
    1051, 2079, 2080, 2081, 2082, 1032, 0};

// Each control with the labels that follow its enabling.
struct Labelled {
  int Id;
  // Slots not listed in a row are zero, and Enable skips them: {kDateSample, {2058}} holds 2058,
  // 0, 0.
  int Labels[3];
};
// Only Enable reads this table. A control without a row here is enabled alone, and a row has room
// for three labels at most.
const Labelled kLabels[] = {
    {kDateSample, {2058}},
    {kDatePages, {1041}},
    {kDateColor, {2063}},
    {kDatePosition, {2065}},
    {kStartPage, {1604, 1376, 1390}},
    {kStartNumber, {1606, 1378, 1392}},
    {kPageSample, {2548, 2550}},
    {kCoverPages, {2573}},
    {kPageColor, {2079}},
    {kPagePosition, {2081}},
    {kNumberingSample, {2604, 2606}},
    {kNumberingPages, {2607}},
    {kNumberingColor, {2609}},
    {kNumberingPosition, {2611}},
};

// Where a field of the stamps lies in the settings (they are packed: the
// fields are read and written through their offsets).
#define DTP_FIELD(field) \
  static_cast<uint32_t>(offsetof(OEMDEV, DateTimePageNo) + offsetof(OemDev_DateTimePageNo, field))

// Maps a list control to the offset of its field inside OEMDEV, so ReadList and ChangeColour can
// serve every list with the same code. Callers read and write these fields two bytes wide. An id
// without a case of its own falls to nNM_Position, so a new list must get a case here or it would
// overwrite the numbering position.
uint32_t ListOffset(int id) {
  switch (id) {
    case kDatePages:
      return DTP_FIELD(nDT_PagetoPrint);
    case kDateColor:
      return DTP_FIELD(nDT_Color);
    case kDatePosition:
      return DTP_FIELD(nDT_Position);
    case kCoverPages:
      return DTP_FIELD(nPN_PrintCover);
    case kPageColor:
      return DTP_FIELD(nPN_PrintNumColor);
    case kPagePosition:
      return DTP_FIELD(nPN_PrintNumPos);
    case kNumberingPages:
      return DTP_FIELD(nNM_PagetoPrint);
    case kNumberingColor:
      return DTP_FIELD(nNM_Color);
    default:
      return DTP_FIELD(nNM_Position);
  }
}
// The two start values are accessed four bytes wide, unlike the list fields of ListOffset. The
// width given to Pop_GetField and Pop_SetField has to match the field, or its neighbour in the
// packed record is touched.
constexpr uint32_t kStartPageOffset = DTP_FIELD(nPN_StartPage);
constexpr uint32_t kStartNumberOffset = DTP_FIELD(nPN_StartNum);

// The popup's state lives in one static object and not per window, so only one date and time popup
// can be open at a time.
struct PopupState {
  // A copy of the whole settings, taken in Prepare and written back by IDCANCEL. The handlers
  // store straight into the live settings, so this copy is the only way back.
  OEMDEV Backup;
  // Comes from CreateToolWnd in Prepare, is handed to the constraint passes that follow, and is
  // reset to null on WM_DESTROY.
  HWND Hints;
  // Set while the popup writes its own fields: their change notes are not
  // the user's.
  bool Writing;
};
PopupState g_popup;

const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}
// Yields 1, 2 or 3 and nothing else: without a configuration it is 1, and a dialog type other than
// 1 or 3 becomes 2. The dialog procedure indexes kDescs with this result minus one, so the range
// must hold.
int32_t Kind() {
  const int32_t kind = Config() ? Config()->DateTimePage_DlgType : 1;
  return kind == 1 || kind == 3 ? kind : 2;
}
// Type 2 means the start number is set in the Page Number Setting popup and shown here as a
// sample. With type 1, also the answer without a configuration, a kind-1 popup has an edit field
// for it.
int32_t NumberType() {
  return Config() && Config()->PageNumberType == 2 ? 2 : 1;
}
int TemplateId() {
  return StampDlg_DateTimePageTemplate(Kind());
}
bool ColourShown() {
  return Config() && Config()->DateTimePageColor != 0;
}

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}
// Points into the live settings and not at a copy, so a write through it counts at once and only
// Cancel takes it back. It is null when the context has no settings, which callers test.
OemDev_DateTimePageNo* Stamp(const void* context) {
  OEMDEV* s = Settings(context);
  return s ? &s->DateTimePageNo : nullptr;
}

// ---- showing ----

void FillLists(HWND popup) {
  // Keyword lists by control. kCoverPages is the one whose content depends on the model: kind 1
  // offers covers to print, the other kinds pages to skip, and both end up in nPN_PrintCover.
  const struct {
    int Id;
    LPCSTR List;
  } lists[] = {{kDatePages, "DPE_DateTimePagetoPrint"},
               {kDateColor, "DPE_DateTimeColor"},
               {kDatePosition, "DPE_DateTimePosition"},
               {kCoverPages, Kind() == 1 ? "DPE_PageNumPrintCover" : "DPE_PageNumSkipPages"},
               {kPageColor, "DPE_PageNumColor"},
               {kPagePosition, "DPE_PageNumPosition"},
               {kNumberingPages, "DPE_Numbering_PagetoPrint"},
               {kNumberingColor, "DPE_NumberingColor"},
               {kNumberingPosition, "DPE_NumberingPosition"}};
  for (const auto& list : lists)
    if (GetDlgItem(popup, list.Id)) Pop_FillBuiltinList(popup, list.Id, list.List);
}

// Selects by option value and not by row number, so the lists must have been filled by FillLists
// before this runs.
void SelectLists(HWND popup, const OemDev_DateTimePageNo& d) {
  const struct {
    int Id;
    int32_t Value;
  } lists[] = {{kDatePages, d.nDT_PagetoPrint},      {kDateColor, d.nDT_Color},
               {kDatePosition, d.nDT_Position},      {kCoverPages, d.nPN_PrintCover},
               {kPageColor, d.nPN_PrintNumColor},    {kPagePosition, d.nPN_PrintNumPos},
               {kNumberingPages, d.nNM_PagetoPrint}, {kNumberingColor, d.nNM_Color},
               {kNumberingPosition, d.nNM_Position}};
  for (const auto& list : lists)
    if (GetDlgItem(popup, list.Id)) Pop_SelectOptionValue(popup, list.Id, list.Value);
}

// SetDlgItemInt makes the edit send EN_CHANGE before it returns, which would bring ChangeStart in
// as if the user had typed. Writing is set around the call so that ChangeStart leaves at once.
// Code that puts a start value into its field should go through here.
void WriteNumber(HWND popup, int id, LONG value) {
  g_popup.Writing = true;
  SetDlgItemInt(popup, id, static_cast<UINT>(value), TRUE);
  g_popup.Writing = false;
}

// Copies the settings into the controls and leaves their enabling alone, so Prepare and Default
// both call Update right after it.
void ShowAll(HWND popup, const void* context) {
  const OemDev_DateTimePageNo* d = Stamp(context);
  if (!d) return;
  SelectLists(popup, *d);
  CheckDlgButton(popup, kDate, d->bDateTime ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kPageNumber, d->bPageNo ? BST_CHECKED : BST_UNCHECKED);
  if (Kind() == 1)
    CheckDlgButton(popup, kCovers, d->bPN_PrintCoverCK ? BST_CHECKED : BST_UNCHECKED);
  if (Kind() == 3) CheckDlgButton(popup, kNumbering, d->bNumbering ? BST_CHECKED : BST_UNCHECKED);
  WriteNumber(popup, kStartPage, d->nPN_StartPage);
  if (GetDlgItem(popup, kStartNumber)) WriteNumber(popup, kStartNumber, d->nPN_StartNum);
  if (Kind() == 3) Ui_ShowNumberingText(popup, context, kNumberingSample);
  // Kinds 1 and 3 with number type 2 show the page number as a sample text, because its start
  // number is not edited in this popup.
  if (Kind() != 2 && NumberType() == 2) Ui_ShowPageNumberText(popup, context, kPageSample);
}

// The text of the option whose value is given in a built-in list; null
// when no row has it.
LPCWSTR OptionText(LPCSTR list, int32_t value) {
  // The rows have no count: the table ends at the first row with an empty keyword. A null table
  // skips the loop and also gives null.
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list));
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == value) return row->Text;
  return nullptr;
}

// The date stamp's formats as printed; the field keeps its text when a
// format is not one of the model's.
void ShowDateSample(HWND popup, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s || !GetDlgItem(popup, kDateSample)) return;
  LPCWSTR date = OptionText("DateFormat", s->DPE_DateTime.wDateFormat);
  LPCWSTR time = OptionText("TimeFormat", s->DPE_DateTime.wTimeFormat);
  // Both formats must have a row, the time format even while bTimeFormat is off. Otherwise the
  // sample keeps the text it had.
  if (!date || !time) return;
  WCHAR sample[32] = {};
  // A null time stands for a stamp without a time, so the sample follows bTimeFormat while
  // wTimeFormat stays stored.
  Pop_DateTimePreviewText(date, s->DPE_DateTime.bTimeFormat ? time : nullptr, sample, 32);
  SetDlgItemTextW(popup, kDateSample, sample);
}

// Enables a control unless the rules lock it; its labels follow.
void Enable(HWND popup, int id, bool allowed) {
  if (!GetDlgItem(popup, id)) return;
  Cst_EnableControlUnlessLocked(popup, TemplateId(), id, Cst_GetItems(), allowed ? TRUE : FALSE);
  // The labels take the state the control really has after the call, not the one asked for. If a
  // rule locks the control although allowed is true, its labels turn grey with it.
  const BOOL on = IsWindowEnabled(GetDlgItem(popup, id));
  for (const Labelled& l : kLabels)
    if (l.Id == id)
      for (int label : l.Labels)
        if (label) Ui_EnableControl(popup, label, on);
}

// Derives the enabling of the controls from the settings, so a handler must store or restore its
// field before calling this. The exception is kCovers, whose check box is read directly because
// its field is stored only at OK.
void Update(HWND popup, const void* context) {
  const OemDev_DateTimePageNo* d = Stamp(context);
  if (!d) return;
  const int32_t kind = Kind();
  const int32_t type = NumberType();
  ShowDateSample(popup, context);
  if (kind == 3)
    for (int id : {kNumberingSample, kNumberingPages, kNumberingColor, kNumberingPosition})
      Enable(popup, id, d->bNumbering != 0);
  if (kind == 3) Enable(popup, kNumberingSetting, d->bNumbering != 0);
  const bool date = d->bDateTime != 0;
  // On kind 2 the pages list is the only date control that follows the check box; the other kinds
  // also have a sample, a format button, a colour and a position.
  if (kind != 2) {
    for (int id : {kDateSample, kDateFormat, kDatePages, kDateColor, kDatePosition})
      Enable(popup, id, date);
  } else {
    Enable(popup, kDatePages, date);
  }
  const bool page = d->bPageNo != 0;
  Enable(popup, kStartPage, page);
  if (kind == 2) Enable(popup, 2573, page);
  // The start number is typed here on kind 2 and on kind 1 with number type 1. The type 2 branches
  // below enable the sample and the setting button instead.
  if ((kind == 1 && type == 1) || kind == 2) Enable(popup, kStartNumber, page);
  if (kind == 1 && type == 2) {
    Enable(popup, kPageSample, page);
    Enable(popup, kPageSetting, page);
  }
  if (kind == 3 && type == 2) {
    Enable(popup, kPageSample, page);
    // In kLabels 1606 belongs to kStartNumber, which this branch does not enable, so the label has
    // to be set by itself.
    Enable(popup, 1606, page);
    Enable(popup, kPageSetting, page);
  }
  if (kind == 3) Enable(popup, kCoverPages, page);
  if (kind == 1) {
    Enable(popup, kCovers, page);
    // Tested after kCovers was enabled or greyed just above. The cover list therefore opens only
    // when the box is both usable and checked: with the page number off, a box that is still
    // checked does not open it.
    const bool covers = IsWindowEnabled(GetDlgItem(popup, kCovers)) &&
                        IsDlgButtonChecked(popup, kCovers) == BST_CHECKED;
    Enable(popup, kCoverPages, covers);
  }
  if (kind == 2) Enable(popup, kCoverPages, page);
  if (kind != 2)
    for (int id : {kPageColor, kPagePosition}) Enable(popup, id, page);
  // Has to stay the last step. It greys the ids of the table's second part whatever the code above
  // enabled, and an Enable placed after it could open a control again for a user without the right
  // to change settings.
  if (!Ui_CanChangeSettings(Pop_Context(popup)))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// ---- the start values ----

// The default's value takes the place of a start value outside its limits
// while the page number is off.
void ReplaceOutOfRange(HWND popup, const void* context, int id, uint32_t field, int32_t minimum,
                       int32_t maximum) {
  // Puts both the setting and the field back to the model's default when the typed value is
  // unusable. An empty field, or a number too large to parse, leaves ok FALSE and is replaced too.
  // With limits 1 to 999, for example, 999 stays while 1000 and an empty field are replaced.
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (!s || !defaults || !GetDlgItem(popup, id)) return;
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(popup, id, &ok, FALSE);
  // The value is read unsigned and compared in 64 bits, so 4294967295 is seen as too large and
  // does not turn into -1.
  if (ok && static_cast<int64_t>(value) >= minimum && static_cast<int64_t>(value) <= maximum)
    return;
  Pop_SetField(s, field, 4, Pop_GetField(defaults, field, 4));
  WriteNumber(popup, id, Pop_GetField(s, field, 4));
  // The stored value changed without the user touching the field, so the rules, the hints and the
  // modified mark are brought up to date here.
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  DispHintControl(popup, context, TemplateId());
  EasySet_MarkModified(popup, Settings(context));
}

// Stores the page number's check box and, only when it is off, repairs both start values. OkCheck
// tests the start page even while the stamp is off, so a bad number left in a greyed field would
// otherwise stop OK at a field the user cannot edit. With the box on, a bad value stays for
// OkCheck to report.
void CheckPageNumberRanges(HWND popup, const void* context) {
  OemDev_DateTimePageNo* d = Stamp(context);
  if (!d) return;
  d->bPageNo = IsDlgButtonChecked(popup, kPageNumber) == BST_CHECKED ? 1 : 0;
  if (d->bPageNo) return;
  int32_t minimum = 0, maximum = 0;
  StampDlg_StartPageLimits(Kind(), &minimum, &maximum);
  ReplaceOutOfRange(popup, context, kStartPage, kStartPageOffset, minimum, maximum);
  StampDlg_StartNumberLimits(Kind(), &minimum, &maximum);
  ReplaceOutOfRange(popup, context, kStartNumber, kStartNumberOffset, minimum, maximum);
}

INT_PTR ChangeStart(HWND popup, const void* context, int id) {
  OEMDEV* s = Settings(context);
  // Skips the change notes caused by WriteNumber; the value shown then comes from the settings
  // already.
  if (!s || g_popup.Writing) return 1;
  const bool page = id == kStartPage;
  const uint32_t field = page ? kStartPageOffset : kStartNumberOffset;
  // Read before anything is stored, since a refusal further down has to bring back this value.
  const int32_t old = Pop_GetField(s, field, 4);
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, id, text, 16);
  StampDlg_KeepDigits(popup, id, text);
  int32_t minimum = 0, maximum = 0;
  if (page)
    StampDlg_StartPageLimits(Kind(), &minimum, &maximum);
  else
    StampDlg_StartNumberLimits(Kind(), &minimum, &maximum);
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(popup, id, &ok, FALSE);
  // A value outside the limits is not stored and also not corrected, so the user can go on typing.
  // With a minimum of 10, the 1 typed on the way to 12 leaves the old setting in place until the 2
  // follows.
  if (ok && static_cast<int64_t>(value) >= minimum && static_cast<int64_t>(value) <= maximum)
    Pop_SetField(s, field, 4, static_cast<int32_t>(value));
  Ui_PageState* state = Ui_GetPageState(context);
  // The bit says that the constraint engine itself wrote the edit. The value is kept, but no new
  // pass is started from inside the engine's own change. Clearing the bit makes it count for one
  // change only, so the next typed one is checked again.
  if (state && (state->dwPopupModeBits & kEditGuard)) {
    state->dwPopupModeBits &= ~kEditGuard;
  } else {
    // The start page's pass also names its spin control, which DoConstraints has no argument for.
    const int32_t result =
        page ? Cst_RunConstraints(0, popup, g_popup.Hints, id, -1, 0, kStartPageSpin)
             : DoConstraints(0, popup, g_popup.Hints, id, -1, 0);
    // A refusal puts back the setting and the text together; WriteNumber keeps that from starting
    // another pass.
    if (Tab_IsRefusal(result)) {
      Pop_SetField(s, field, 4, old);
      WriteNumber(popup, id, old);
    }
  }
  Update(popup, context);
  return 1;
}

// ---- the changes ----

INT_PTR ChangeCheck(HWND popup, const void* context, int id) {
  // Own sends only the three check boxes here, so the last branch of both choices below can stand
  // for kNumbering without a test.
  OemDev_DateTimePageNo* d = Stamp(context);
  if (!d) return 1;
  BYTE* field = id == kDate ? &d->bDateTime : id == kPageNumber ? &d->bPageNo : &d->bNumbering;
  // The constraint pass is asked about the stamp's item constant and not about the id of the check
  // box.
  const int item = id == kDate         ? POP_DTP_DATE_ITEM
                   : id == kPageNumber ? POP_DTP_PAGE_NUMBER_ITEM
                                       : POP_DTP_NUMBERING_ITEM;
  // Must be saved before the branch below, because CheckPageNumberRanges writes bPageNo itself.
  const BYTE old = *field;
  if (id == kPageNumber)
    CheckPageNumberRanges(popup, context);
  else
    *field = IsDlgButtonChecked(popup, id) == BST_CHECKED ? 1 : 0;
  // The new state is stored before the rules run, as they judge the settings and not the check
  // box. A refusal restores the field and the box together.
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, item, -1, 0))) {
    *field = old;
    CheckDlgButton(popup, id, old ? BST_CHECKED : BST_UNCHECKED);
  }
  Update(popup, context);
  return 1;
}

// A list into its field: FALSE without a selection (nothing stored).
bool ReadList(HWND popup, const void* context, int id) {
  OEMDEV* s = Settings(context);
  int32_t value = 0;
  if (!s || !Pop_SelectedOptionValue(popup, id, &value)) return false;
  // Only the low byte of the option's value is kept, in a two-byte field: 3 is stored as 3, and
  // 0x103 would be as well.
  Pop_SetField(s, ListOffset(id), 2, value & 0xFF);
  return true;
}

// The colour lists are checked against the rules as soon as a choice is made, and a refused colour
// goes back in both the field and the list. The page and position lists have no such handler:
// OkCheck reads them.
INT_PTR ChangeColour(HWND popup, const void* context, int id) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const int32_t old = Pop_GetField(s, ListOffset(id), 2);
  ReadList(popup, context, id);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, id, -1, 0))) {
    Pop_SetField(s, ListOffset(id), 2, old);
    Pop_SelectOptionValue(popup, id, old);
  }
  Update(popup, context);
  return 1;
}

INT_PTR OpenDateFormat(HWND popup, const void* context) {
  // The Date/Time Format popup also serves other targets, so the page state must name the date
  // stamp before it opens.
  if (Ui_PageState* state = Ui_GetPageState(context)) state->DateTimeTarget = kDateStampTarget;
  if (UiKit_OpenDateTime(popup, reinterpret_cast<LPARAM>(context)) == IDOK) Update(popup, context);
  return 1;
}

INT_PTR OpenPageNumberSetting(HWND popup, const void* context) {
  // The limits go through the single HandOver slot, so they must be set directly before the popup
  // opens. This button is used on kinds 1 and 3, for which StampDlg_StartNumberLimits takes the
  // same two getters.
  StampDlg_HandOverLimits(UiKit_GetPageNumStartNumMin(), UiKit_GetPageNumStartNumMax());
  if (UiKit_OpenPageNumStartNum(popup, reinterpret_cast<LPARAM>(context)) == IDOK) {
    // The general pass runs before the fields are shown again, so that the start page, the sample
    // and the enabling reflect what it left in the settings.
    DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
    if (const OemDev_DateTimePageNo* d = Stamp(context))
      WriteNumber(popup, kStartPage, d->nPN_StartPage);
    Ui_ShowPageNumberText(popup, context, kPageSample);
    Update(popup, context);
  }
  return 1;
}

// Works like OpenPageNumberSetting but hands over the numbering stamp's own limits. Without this
// call the popup would find those of whichever popup was opened before.
INT_PTR OpenNumbering(HWND popup, const void* context) {
  StampDlg_HandOverLimits(UiKit_GetNmeStartNumberMin(), UiKit_GetNmeStartNumberMax());
  if (UiKit_OpenNumbering(popup, reinterpret_cast<LPARAM>(context)) == IDOK) {
    DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
    Ui_ShowNumberingText(popup, context, kNumberingSample);
    Update(popup, context);
  }
  return 1;
}

// ---- OK, Default, Cancel ----

BOOL RefuseAt(HWND popup, int id) {
  // Gives the focus to the control that needs correcting. A dialog procedure passes a message's
  // result through DWLP_MSGRESULT, and the FALSE returned here becomes the answer of OkCheck.
  Ui_FocusControl(popup, id);
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
  return FALSE;
}

// A start value of the field within its limits is stored; else the
// warning of its slot.
bool ReadStartAtOk(HWND popup, OEMDEV* s, int id, uint32_t field, int32_t minimum, int32_t maximum,
                   int slot) {
  BOOL ok = FALSE;
  // Read as a signed number, so -5 arrives as -5 and fails the minimum. Text that is no int leaves
  // ok FALSE and gets the same warning, which is handed both limits.
  const int value = static_cast<int>(GetDlgItemInt(popup, id, &ok, TRUE));
  if (!ok || value < minimum || value > maximum) {
    Ui_MessageBoxPool(popup, 1, 2, slot, MB_ICONWARNING, minimum, maximum);
    return false;
  }
  Pop_SetField(s, field, 4, value);
  return true;
}

// Reads the controls into the settings one after the other and stops at the first that fails, with
// the focus on it. Fields read before that point stay stored; that does no harm to Cancel, which
// restores the whole backup.
BOOL OkCheck(HWND popup, const void* context) {
  OemDev_DateTimePageNo* d = Stamp(context);
  if (!d) return TRUE;
  const int32_t kind = Kind();
  if (kind == 3) {
    d->bNumbering = IsDlgButtonChecked(popup, kNumbering) == BST_CHECKED ? 1 : 0;
    for (int id : {kNumberingPages, kNumberingColor, kNumberingPosition})
      if (!ReadList(popup, context, id)) return RefuseAt(popup, id);
  }
  d->bDateTime = IsDlgButtonChecked(popup, kDate) == BST_CHECKED ? 1 : 0;
  // ReadList fails without a selection. The date pages, and the cover pages below, are read on
  // every kind, so their lists need a selected row in each template even while they are greyed.
  if (!ReadList(popup, context, kDatePages)) return RefuseAt(popup, kDatePages);
  if (kind != 2)
    for (int id : {kDateColor, kDatePosition})
      if (!ReadList(popup, context, id)) return RefuseAt(popup, id);
  // Has to come before the two start values are read: with the page number off it first replaces
  // unusable entries, so the checks below meet the default's values.
  CheckPageNumberRanges(popup, context);
  int32_t minimum = 0, maximum = 0;
  StampDlg_StartPageLimits(kind, &minimum, &maximum);
  if (!ReadStartAtOk(popup, Settings(context), kStartPage, kStartPageOffset, minimum, maximum,
                     POP_DTP_START_PAGE_SLOT))
    return RefuseAt(popup, kStartPage);
  // On kinds 1 and 3 with number type 2 the start number belongs to the Page Number Setting popup.
  // A leftover field must not overwrite it here.
  if ((NumberType() == 1 || kind == 2) && GetDlgItem(popup, kStartNumber)) {
    StampDlg_StartNumberLimits(kind, &minimum, &maximum);
    if (!ReadStartAtOk(popup, Settings(context), kStartNumber, kStartNumberOffset, minimum, maximum,
                       POP_DTP_START_NUMBER_SLOT))
      return RefuseAt(popup, kStartNumber);
  }
  if (kind == 1) d->bPN_PrintCoverCK = IsDlgButtonChecked(popup, kCovers) == BST_CHECKED ? 1 : 0;
  if (!ReadList(popup, context, kCoverPages)) return RefuseAt(popup, kCoverPages);
  if (kind != 2)
    for (int id : {kPageColor, kPagePosition})
      if (!ReadList(popup, context, id)) return RefuseAt(popup, id);
  return TRUE;
}

INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OemDev_DateTimePageNo* d = Stamp(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  // Copies field by field because OEMDEV also holds settings this popup does not own. The date and
  // time formats in DPE_DateTime are left as they are.
  if (d && defaults) {
    const OemDev_DateTimePageNo& f = defaults->DateTimePageNo;
    d->bDateTime = f.bDateTime;
    d->nDT_PagetoPrint = f.nDT_PagetoPrint;
    d->nDT_Color = f.nDT_Color;
    d->nDT_Position = f.nDT_Position;
    d->bPageNo = f.bPageNo;
    d->nPN_StartPage = f.nPN_StartPage;
    d->bNumbering = f.bNumbering;
    d->nNM_PagetoPrint = f.nNM_PagetoPrint;
    d->nNM_Color = f.nNM_Color;
    d->nNM_Position = f.nNM_Position;
    d->bPN_PrintCoverCK = f.bPN_PrintCoverCK;
    d->nPN_PrintCover = f.nPN_PrintCover;
    d->nPN_PrintNumColor = f.nPN_PrintNumColor;
    d->nPN_PrintNumPos = f.nPN_PrintNumPos;
    // With number type 2 on kinds 1 and 3 the start number is not edited in this popup, so Default
    // leaves it alone.
    if (Kind() == 2 || NumberType() == 1) d->nPN_StartNum = f.nPN_StartNum;
  }
  ShowAll(popup, context);
  Update(popup, context);
  return 1;
}

// ---- drawing ----

void DrawItem(const DRAWITEMSTRUCT* item) {
  const int id = static_cast<int>(item->CtlID);
  // An owner-drawn combo box without a selection asks for item -1. It then gets only its
  // background and focus. Otherwise the item data must be the Cfg_TextRow the list was filled
  // from.
  const auto* row = item->itemID == static_cast<UINT>(-1)
                        ? nullptr
                        : reinterpret_cast<const Cfg_TextRow*>(item->itemData);
  Ui_FillItemBackground(item, 0);
  if (row) {
    const int index = row->Head.Value;
    // Rows with the icon flag are drawn completely by Pop_DrawIconButton, so this leaves without
    // drawing the focus again.
    if (row->Head.IconFlag) {
      Pop_DrawIconButton(item);
      return;
    }
    // The date and page colours share one swatch table, while numbering has its own: value 2 is
    // bitmap 1072 in the first and 1067 in the second. The remaining ids are position lists. They
    // take every second image of the strip, counted from value 1, so values 1, 2 and 3 use images
    // 0, 2 and 4.
    if (id == kDateColor || id == kPageColor)
      Ui_DrawBitmapTextItem(item, UI_NO_ICON_COLUMN, StampDlg_ColourSwatch(index), kSwatchMask, 0,
                            row->Text, 16, 16);
    else if (id == kNumberingColor)
      Ui_DrawBitmapTextItem(item, UI_NO_ICON_COLUMN, StampDlg_NumberingColourSwatch(index),
                            kSwatchMask, 0, row->Text, 16, 16);
    else
      Ui_DrawBitmapItem32(item, kPositionStrip, kPositionMask, 2 * index - 2, row->Text);
  }
  Ui_DrawItemFocus(item, 0);
}

// Decides in Own who measures, draws and handles a list. A new colour list must be added here, or
// it gets no swatches and its choices are not checked at once.
bool IsColourList(int id) {
  return id == kDateColor || id == kPageColor || id == kNumberingColor;
}
bool IsPositionList(int id) {
  return id == kDatePosition || id == kPagePosition || id == kNumberingPosition;
}

// ---- the procedure ----

void Prepare(HWND popup, const void* context) {
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  // Runs before the backup is taken, so what this pass corrects is part of the backup and Cancel
  // does not undo it.
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, TemplateId());
  if (const OEMDEV* s = Settings(context)) std::memcpy(&g_popup.Backup, s, sizeof(OEMDEV));
  const int32_t kind = Kind();
  int32_t minimum = 0, maximum = 0;
  StampDlg_StartPageLimits(kind, &minimum, &maximum);
  // The number of characters follows from the upper limit, so with 9999 a fifth digit cannot be
  // typed. Smaller numbers out of range can still be entered and are caught later.
  Ui_LimitText(popup, kStartPage, Ui_GetMaxDigitCount(maximum, maximum));
  Ui_UpDownSetBase(popup, kStartPageSpin, 10);
  // The maximum comes before the minimum in this call, the reverse of the limit getters above.
  Ui_UpDownSetRange(popup, kStartPageSpin, maximum, minimum);
  Ui_FormatControlText(popup, POP_DTP_START_PAGE_RANGE, minimum, maximum);
  StampDlg_StartNumberLimits(kind, &minimum, &maximum);
  if (GetDlgItem(popup, kStartNumber)) {
    Ui_LimitText(popup, kStartNumber, Ui_GetMaxDigitCount(maximum, maximum));
    Ui_UpDownSetBase(popup, kStartNumberSpin, 10);
    Ui_UpDownSetRange(popup, kStartNumberSpin, maximum, minimum);
    Ui_FormatControlText(popup, POP_DTP_START_NUMBER_RANGE, minimum, maximum);
  }
  // Filling, selecting and enabling must follow in this order: a selection needs its rows, and
  // Update looks at the state of the cover box that ShowAll set.
  FillLists(popup);
  ShowAll(popup, context);
  Update(popup, context);
  // The kind-1 template carries both ways to give the start number. Number type 1 keeps the edit
  // field and hides the sample with its button; type 2 does the reverse.
  if (kind == 1 && NumberType() == 1)
    for (int id : {2548, kPageSample, kPageSetting}) Ui_ShowControl(popup, id, FALSE);
  if (kind == 1 && NumberType() == 2)
    for (int id : {1606, kStartNumber, kStartNumberSpin, POP_DTP_START_NUMBER_RANGE})
      Ui_ShowControl(popup, id, FALSE);
  // Hidden colour lists are still filled and selected, so OkCheck can read them like the visible
  // ones.
  if (!ColourShown())
    for (int id : {2063, kDateColor, 2079, kPageColor, 2609, kNumberingColor})
      Ui_ShowControl(popup, id, FALSE);
}

// Answers only what this popup does in its own way. Leaving handled FALSE passes a message on to
// the common popup pattern; OK goes that way and reaches OkCheck from there.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_popup.Hints = nullptr;
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id == 2195 || id == 2196 || id == 2236 || id == 2603) {
        *handled = TRUE;
        UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
        return 1;
      }
      if (!IsColourList(id) && !IsPositionList(id)) return 0;
      *handled = TRUE;
      DrawItem(item);
      return 1;
    }
    // Windows asks for the item height of an owner-drawn combo box while the dialog is being
    // created, before WM_INITDIALOG. This branch therefore relies on the control id alone and not
    // on the context or Prepare.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (!IsColourList(id) && !IsPositionList(id)) return 0;
      *handled = TRUE;
      item->itemHeight = IsColourList(id) ? kColourItemHeight : kPositionItemHeight;
      return 1;
    }
  }
  // The commands need the context. The drawing messages above were answered without this test, as
  // they can arrive before it is set.
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (code == CBN_SELENDOK && IsColourList(id)) return ChangeColour(popup, context, id);
  if (code == EN_CHANGE && (id == kStartPage || id == kStartNumber))
    return ChangeStart(popup, context, id);
  if (code == BN_CLICKED) {
    switch (id) {
      case kDate:
      case kPageNumber:
      case kNumbering:
        return ChangeCheck(popup, context, id);
      // Stores the cover choice and refreshes the enabling. The box itself reaches
      // bPN_PrintCoverCK only in OkCheck, which is why Update asks the control.
      case kCovers: {
        int32_t value = 0;
        OemDev_DateTimePageNo* d = Stamp(context);
        if (d && Pop_SelectedOptionValue(popup, kCoverPages, &value))
          d->nPN_PrintCover = static_cast<SHORT>(value & 0xFF);
        Update(popup, context);
        return 1;
      }
      case kDateFormat:
        return OpenDateFormat(popup, context);
      case kPageSetting:
        return OpenPageNumberSetting(popup, context);
      case kNumberingSetting:
        return OpenNumbering(popup, context);
      case IDCANCEL:
        // Brings back the whole record, so changes that the popups opened from here made in OEMDEV
        // are undone as well.
        if (OEMDEV* s = Settings(context)) std::memcpy(s, &g_popup.Backup, sizeof(OEMDEV));
        EndDialog(popup, IDCANCEL);
        return 1;
      case POP_ID_DEFAULT:
        return Default(popup, context);
    }
  }
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeDesc(int templateId) {
  Pop_PopupDesc d = {};
  d.TemplateId = templateId;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_DateTimePageEdit";
  d.HelpContext = 4400;
  // The pattern's own backup is switched off because Prepare and IDCANCEL handle it. The disable
  // list is off because Update applies it, after its own enabling.
  d.Flags = POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
// The order is kind 1, kind 2, kind 3, because the procedure takes the entry at kind minus one.
const Pop_PopupDesc kDescs[] = {MakeDesc(POP_DTP_KIND1_TEMPLATE), MakeDesc(POP_DTP_PLAIN_TEMPLATE),
                                MakeDesc(POP_DTP_KIND3_TEMPLATE)};

// The limits handed to the popup opened last.
struct HandOver {
  int32_t Minimum = 1;
  int32_t Maximum = 99999;
};
// One slot for all popups, overwritten at each hand-over. Before the first one it reads 1 to
// 99999.
HandOver g_handOver;

}  // namespace

int StampDlg_DateTimePageTemplate(int32_t kind) {
  return kind == 1   ? POP_DTP_KIND1_TEMPLATE
         : kind == 3 ? POP_DTP_KIND3_TEMPLATE
                     : POP_DTP_PLAIN_TEMPLATE;
}

// Kinds 1 and 3 take the limits from the model; other kinds always have 1 to POP_DTP_KIND2_MAX.
// Prepare, the typing check and OkCheck all ask here, so the range shown is the one enforced.
void StampDlg_StartPageLimits(int32_t kind, int32_t* minimum, int32_t* maximum) {
  const bool fixed = kind != 1 && kind != 3;
  *minimum = fixed ? 1 : UiKit_GetPageNumStartPageMin();
  *maximum = fixed ? POP_DTP_KIND2_MAX : UiKit_GetPageNumStartPageMax();
}

void StampDlg_StartNumberLimits(int32_t kind, int32_t* minimum, int32_t* maximum) {
  const bool fixed = kind != 1 && kind != 3;
  *minimum = fixed ? 1 : UiKit_GetPageNumStartNumMin();
  *maximum = fixed ? POP_DTP_KIND2_MAX : UiKit_GetPageNumStartNumMax();
}

// Option values count from 1: value 1 gives 1068, 2 gives 1072 and 7 gives 1069. A value outside 1
// to 7 falls back to 1068, so the table is not read past its ends.
int StampDlg_ColourSwatch(int index) {
  static const int kSwatches[] = {1068, 1072, 1070, 1067, 1073, 1071, 1069};
  return index >= 1 && index <= 7 ? kSwatches[index - 1] : 1068;
}

// This table has six colours in an order of its own, so a value must not be looked up in the other
// one. Value 1 gives 1072, 6 gives 1069, and anything outside 1 to 6 gives 1068.
int StampDlg_NumberingColourSwatch(int index) {
  static const int kSwatches[] = {1072, 1067, 1070, 1073, 1071, 1069};
  return index >= 1 && index <= 6 ? kSwatches[index - 1] : 1068;
}

void StampDlg_HandOverLimits(int32_t minimum, int32_t maximum) {
  g_handOver.Minimum = minimum;
  g_handOver.Maximum = maximum;
}

void StampDlg_HandedOverLimits(int32_t* minimum, int32_t* maximum) {
  *minimum = g_handOver.Minimum;
  *maximum = g_handOver.Maximum;
}

// Looks for the first character that is no digit and calls Ui_KeepNumericPrefix only if there is
// one. An empty text or 123 leaves the field alone, while 12a4 stops the scan at the a.
void StampDlg_KeepDigits(HWND dialog, int controlId, LPWSTR text) {
  if (!text) return;
  const WCHAR* c = text;
  while (*c >= u'0' && *c <= u'9') ++c;
  if (*c) Ui_KeepNumericPrefix(dialog, controlId, text, FALSE, FALSE);
}

INT_PTR CALLBACK StampDlg_DateTimePageEditDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  // Asked anew for each message, so it also holds for those that arrive before WM_INITDIALOG.
  // Kind() stays within 1 to 3, which keeps the index inside kDescs.
  const int kind = Kind();
  const Pop_PopupDesc& desc = kDescs[kind - 1];
  return Pop_RunPopup(desc, popup, message, wParam, lParam);
}
