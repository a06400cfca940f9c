/*
 * Runs the finishing page of the print settings dialog, where a table ties check boxes and drop
 * lists to fields of the private settings. On activation the stored settings are checked and
 * normalised first, then the lists are filled, the controls set from the fields, and dependent
 * controls enabled or greyed. A click or an accepted list choice travels the other way through a
 * change description given to the shared control runner, and leaving the page stores the visible
 * lists and the division count again. List items carry pointers to configuration rows, so a list
 * must be filled before a value can be shown in it or read from it.
 */
#include "uiproc/pages/finish/finish_page.h"

#include <cstring>
#include <iterator>

#include "common/decimal_text.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/slit_rules.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/default_paper_button.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/staple_punch_marks.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// ---- controls ----
constexpr int kStaple = 1026;
constexpr int kStapleList = 1047;
constexpr int kStapleWidthList = 3497;
constexpr int kCenterStaple = 1780;
constexpr int kCenterStapleSettings = 3501;
constexpr int kPunch = 1029;
constexpr int kPunchList = 1050;
constexpr int kFold = 1037;
constexpr int kFoldList = 1053;
constexpr int kCenterErase = 1781;
constexpr int kTrim = 1044;
constexpr int kSlit = 3504;
constexpr int kSlitSettings = 3506;
constexpr int kDivision = 1182;
constexpr int kDivisionLabel = 1021;
constexpr int kDivisionCount = 1184;
constexpr int kDivisionSpin = 1185;
constexpr int kDivisionRange = 1186;
constexpr int kOutTrayList = 1179;
constexpr int kOutOrderList = 1144;
constexpr int kArrangementList = 2118;
constexpr int kTabEjection = 3355;
constexpr int kUpperLoad = 1183;
constexpr int kTandem = 1055;
constexpr int kCrease = 3508;
constexpr int kCreaseSideList = 3509;
constexpr int kCreaseSettings = 3511;
constexpr int kRingBinding = 3479;
constexpr int kRingBindingSettings = 3480;
constexpr int kPerfectBinding = 2304;
constexpr int kPerfectBindingSettings = 2305;
constexpr int kDefault = 1032;
constexpr int kDefaultPaper = 3150;
constexpr int kEntryNameSelect = 3010;
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
constexpr int kPane = 1235;
constexpr int kSummary = 1123;
constexpr int kHintIcon = 1015;

// Heights in pixels for the owner-drawn lists. MeasureItem reports both, and Init sets the 32 once
// more on the folding list, so the two places have to agree.
constexpr int kItemHeight = 16;
constexpr int kFoldItemHeight = 32;
// UDN_DELTAPOS.
constexpr UINT kDeltaPos = static_cast<UINT>(-722);
// Bit 0 of the page state's popup bits: the up-down wrote the edit.
constexpr DWORD kSpinFlag = UI_POPUP_UPDOWN_ECHO;
// Normalisers of the sheet-wide check: poster, booklet, staple and punch
// positions.
constexpr DWORD kRecheckMask = TAB_NORMALISE_POSTER | TAB_NORMALISE_BOOKLET |
                               TAB_NORMALISE_STAPLE_POSITION | TAB_NORMALISE_PUNCH_POSITION;

// ---- tables of the page ----

const Tab_HelpPair kHelp[] = {
    {1199, -1},    {1235, -1},    {1123, -1},    {1131, 9570},  {1132, 9570},  {1133, 9580},
    {1134, 9590},  {1069, -1},    {1026, 12190}, {1047, 12190}, {3496, 12191}, {3497, 12191},
    {1029, 12200}, {1050, 12200}, {1780, 12210}, {3501, 12211}, {1781, 12215}, {1037, 12220},
    {1053, 12220}, {1044, 12240}, {3504, 12241}, {3506, 12242}, {3508, 12460}, {3509, 12461},
    {3511, 12462}, {1135, -1},    {1182, 12250}, {1021, 12260}, {1184, 12260}, {1185, 12260},
    {1186, 12270}, {1177, 12280}, {1179, 12280}, {1142, 12290}, {1144, 12290}, {1183, 12300},
    {1055, 12310}, {3479, 12500}, {3480, 12510}, {2304, 12330}, {2305, 12340}, {1074, -1},
    {1015, -1},    {1016, -1},    {1201, 9520},  {3010, 9810},  {1130, 11000}, {2117, 12320},
    {2118, 12320}, {1032, 9510},  {3150, 9800},  {3355, 12450}, {0, 0},
};
// Controls greyed when the user may not change settings. Tab_FinishUpdateControls walks the ids up
// to the closing 0, so a new id has to go in front of it.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1026, 1047, 3496, 3497, 1029,
                             1050, 1780, 3501, 1781, 1037, 1053, 1044, 3503, 3504, 3505, 3506, 3507,
                             3508, 3509, 3510, 3511, 1182, 1021, 1184, 1186, 1177, 1179, 1142, 1144,
                             1183, 1055, 3479, 2304, 2117, 2118, 3355, 1032, 0};
// Controls hidden when the model lacks their feature (Tab_IsControlAvailable).
const int kOptional[] = {1026, 1047, 2197, 3496, 3497, 3498, 1029, 1050, 2198, 1780, 2200, 3501,
                         3502, 3503, 3504, 3505, 3506, 3507, 3508, 3509, 3510, 3511, 1037, 1053,
                         2199, 1781, 2201, 1044, 2202, 1021, 1182, 1184, 1185, 1186, 2203, 1177,
                         1179, 2204, 1142, 1144, 2205, 2117, 2118, 2206, 1183, 2207, 1055, 2208,
                         3478, 3479, 3480, 2303, 2304, 2305, 3354, 3355, 0};
const int kFitTexts[] = {3355, 0};
// Three list ids before the closing 0, the same number that ListTipCount gives in kDesc. Adding or
// removing a list means changing both.
const int kListTips[] = {1053, 1179, 1144, 0};

// ---- settings fields and lists ----

OEMDEV* Settings(const void* context) {
  // Hands out a pointer to the settings themselves, so a write through it changes what the next
  // reader sees. It can be null, and code that reads fields through it tests for that first.
  return Ui_GetPrivateDevMode(context);
}
const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}

// A field of the private settings by offset and width.
struct Field {
  size_t offset;
  size_t size;
};
// Takes offset and width from the member's own declaration, so a table row keeps fitting when the
// member moves or changes width. ReadField and WriteField handle members of one, two and four
// bytes.
#define FINISH_FIELD(name)                       \
  Field {                                        \
    offsetof(OEMDEV, name), sizeof(OEMDEV::name) \
  }

// Widens a field to 32 bits by its width. One byte is read unsigned, so 0xFF gives 255, while two
// bytes are sign-extended, so 0xFFFF gives -1. Any other width is read as four bytes, hence a
// field of another size must not enter the table. The memcpy calls keep the access valid at any
// alignment.
int32_t ReadField(const OEMDEV* settings, Field f) {
  const BYTE* at = reinterpret_cast<const BYTE*>(settings) + f.offset;
  if (f.size == 1) return *at;
  if (f.size == 2) {
    int16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  int32_t v = 0;
  std::memcpy(&v, at, sizeof v);
  return v;
}
// The reverse of ReadField, which cuts the value to the field's width without a check. In a
// one-byte field 300 would be stored as 44, so callers have to pass a value that fits.
void WriteField(OEMDEV* settings, Field f, int32_t value) {
  BYTE* at = reinterpret_cast<BYTE*>(settings) + f.offset;
  if (f.size == 1) {
    *at = static_cast<BYTE>(value);
  } else if (f.size == 2) {
    const auto v = static_cast<int16_t>(value);
    std::memcpy(at, &v, sizeof v);
  } else {
    std::memcpy(at, &value, sizeof value);
  }
}

// The rows a drop list offers: the first row and the size of each.
struct ListRows {
  // A byte pointer because the lists use different row types. They share a leading Cfg_OptionRow
  // with the text right behind it, and that is all the generic list code relies on.
  const BYTE* rows;
  size_t rowSize;
};

// The size returned must be that of the very type the list is stored in, since FillList steps from
// row to row by it. With a wrong size it would look for keywords in the middle of a row and could
// miss the closing empty one. Null rows mean that the list has nothing to offer.
ListRows RowsOf(int listId) {
  const Cfg_DeviceConfig* c = Config();
  // These rows are built in, so they are answered before the configuration is tested and are
  // available without one.
  if (listId == kCreaseSideList) return {Cfg_GetBuiltinRows("CreaseSide"), sizeof(Cfg_TextRow)};
  if (!c) return {nullptr, 0};
  switch (listId) {
    case kStapleList:
      return {reinterpret_cast<const BYTE*>(c->StapleList), sizeof(Cfg_ShortTextExtraSpareRow)};
    case kPunchList:
      return {reinterpret_cast<const BYTE*>(c->HolePunchList), sizeof(Cfg_ShortTextExtraSpareRow)};
    case kFoldList:
      return {reinterpret_cast<const BYTE*>(c->FoldingList), sizeof(Cfg_TextExtraRow)};
    case kOutTrayList:
      return {reinterpret_cast<const BYTE*>(c->OutputTrayList), sizeof(Cfg_TextExtraRow)};
    case kOutOrderList:
      return {reinterpret_cast<const BYTE*>(c->OutputOrderList), sizeof(Cfg_LongTextExtraRow)};
    case kArrangementList:
      return {reinterpret_cast<const BYTE*>(c->PaperArrangementList), sizeof(Cfg_TextExtraRow)};
    case kStapleWidthList:
      return {reinterpret_cast<const BYTE*>(c->StapleWidthList), sizeof(Cfg_TextExtraRow)};
  }
  return {nullptr, 0};
}

// The settings field each check box and drop list of the page edits.
struct FieldControl {
  int id;
  Field field;
  // Tells the two kinds apart: a list stores the value of its selected row, a check box stores 0
  // or 1.
  bool list;
};
// The single place that links a control to its setting. ShowControl, StoreControl, ChangeOf and
// ResetToDefaults look the control up here, and FillAndShow goes through the rows in this order.
// The division count has no row, because its edit and up-down need handling of their own.
const FieldControl kFieldControls[] = {
    {kStaple, FINISH_FIELD(bStaple), false},
    {kStapleList, FINISH_FIELD(nStapleMode), true},
    {kStapleWidthList, FINISH_FIELD(nStapleWidth), true},
    {kCenterStaple, FINISH_FIELD(bCenterStapleFold), false},
    {kPunch, FINISH_FIELD(bPunch), false},
    {kPunchList, FINISH_FIELD(nPunchNum), true},
    {kFold, FINISH_FIELD(bFolding), false},
    {kFoldList, FINISH_FIELD(nFoldingMode), true},
    {kCenterErase, FINISH_FIELD(bCenterErase), false},
    {kTrim, FINISH_FIELD(bTrim), false},
    {kSlit, FINISH_FIELD(bSlit), false},
    {kDivision, FINISH_FIELD(bPageLoop), false},
    {kOutTrayList, FINISH_FIELD(nOutBin), true},
    {kOutOrderList, FINISH_FIELD(nOutputMode), true},
    {kArrangementList, FINISH_FIELD(bPaperArrangement), true},
    {kTabEjection, FINISH_FIELD(nTabPaperEjection), false},
    {kUpperLoad, FINISH_FIELD(bPileMode), false},
    {kTandem, FINISH_FIELD(bTandem), false},
    {kCrease, FINISH_FIELD(bCrease), false},
    {kCreaseSideList, FINISH_FIELD(bCreaseSide), true},
    {kRingBinding, FINISH_FIELD(bRingBinding), false},
    {kPerfectBinding, FINISH_FIELD(bPerfectBinding), false},
};

// Gives null for an id without a row. The pointer goes into the static table, so it stays valid
// after the call.
const FieldControl* FieldControlOf(int id) {
  for (const FieldControl& c : kFieldControls)
    if (c.id == id) return &c;
  return nullptr;
}

// A control the page has and the model shows.
bool Present(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  // Looks at the control's own style bit instead of calling IsWindowVisible, which would also
  // answer no while the page around the control is hidden. A control that is merely greyed still
  // counts as present.
  return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);
}

// ---- drop lists ----

void FillList(HWND page, int listId) {
  // Empties the list before the rows are looked up, so when there are none the list ends up empty
  // and keeps no pointers from an earlier fill.
  if (!UiKit_HasControl(page, listId)) return;
  Ui_ComboResetContent(page, listId);
  const ListRows rows = RowsOf(listId);
  if (!rows.rows) return;
  int index = 0;
  // The rows end at the first one with an empty keyword; no count is kept. The text and the row
  // pointer go to the same index, which needs a list that does not sort its items.
  for (const BYTE* row = rows.rows; reinterpret_cast<const Cfg_OptionRow*>(row)->Keyword[0];
       row += rows.rowSize, ++index) {
    const auto* text = reinterpret_cast<const WCHAR*>(row + sizeof(Cfg_OptionRow));
    Ui_ComboInsertString(page, listId, index, text);
    // The item holds the address of the configuration row and not a copy, so the configuration has
    // to outlive the list's contents. SelectedRow, SelectValue and DrawFoldItem cast it back.
    Ui_ComboSetItemData(page, listId, index, reinterpret_cast<LPARAM>(row));
  }
}

// The row of the list's selection, null when none.
const Cfg_OptionRow* SelectedRow(HWND page, int listId) {
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(page, listId));
  if (selection < 0) return nullptr;
  const LRESULT data = Ui_ComboGetItemData(page, listId, selection);
  // CB_ERR is -1 and would become a wild pointer if it were cast, so it is turned into null
  // together with empty item data.
  if (data == CB_ERR || data == 0) return nullptr;
  return reinterpret_cast<const Cfg_OptionRow*>(data);
}

// The lists whose check box switches their finishing on and off: they
// offer only real positions and modes, so a stored value they lack (one
// kept from when a list still had its "off" row) shows their first one,
// which leaving the page then stores.
bool ListOfABox(int listId) {
  return listId == kStapleList || listId == kPunchList || listId == kFoldList;
}

// Picks the first row whose value equals the stored one. Without a match the index stays -1 and
// the selection is cleared, which Validate later treats as a failure if the list is visible. For
// the staple, punch and folding lists the first row is taken instead: a stored 0 in a list
// offering 1 and 2 shows the row of 1. The setting itself is not touched here.
void SelectValue(HWND page, int listId, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(page, listId));
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, listId, i);
    if (data == CB_ERR || data == 0) continue;
    if (reinterpret_cast<const Cfg_OptionRow*>(data)->Value == value) chosen = i;
  }
  if (chosen < 0 && count > 0 && ListOfABox(listId)) chosen = 0;
  Ui_ComboSetCurSel(page, listId, chosen);
}

// The value a list row stands for in its field: the stored bytes of the
// option value (nOutBin signed 16 bits, the crease side one byte).
int32_t RowValue(int listId, const Cfg_OptionRow* row) {
  if (listId == kOutTrayList) return static_cast<int16_t>(row->Value);
  if (listId == kCreaseSideList) return static_cast<BYTE>(row->Value);
  return row->Value;
}

// ---- store and show ----

void ShowControl(HWND page, const void* context, int id) {
  // Carries a setting to its control. Any nonzero value checks a box. An id without a table row or
  // without a control on this page is passed over, so callers need not test the model's features
  // first.
  const FieldControl* c = FieldControlOf(id);
  const OEMDEV* s = Settings(context);
  if (!c || !s || !UiKit_HasControl(page, id)) return;
  const int32_t value = ReadField(s, c->field);
  if (c->list)
    SelectValue(page, id, value);
  else
    Ui_ButtonSetCheck(page, id, value ? BST_CHECKED : BST_UNCHECKED);
}

// Carries a control to its setting, the counterpart of ShowControl. Only a plainly checked box
// gives 1. A list with nothing selected leaves the field as it was, so a stored value is not lost
// to an empty list.
void StoreControl(HWND page, const void* context, int id) {
  const FieldControl* c = FieldControlOf(id);
  OEMDEV* s = Settings(context);
  if (!c || !s || !UiKit_HasControl(page, id)) return;
  if (!c->list) {
    WriteField(s, c->field, Ui_ButtonGetCheck(page, id) == BST_CHECKED ? 1 : 0);
  } else if (const Cfg_OptionRow* row = SelectedRow(page, id)) {
    WriteField(s, c->field, RowValue(id, row));
  }
}

// Setting the edit's text raises EN_CHANGE, which brings control into DivisionCountChanged. The
// callers therefore write nPageLoopNum first: the handler then reads back the number already
// stored and reports no change to the sheet.
void ShowDivisionCount(HWND page, const OEMDEV* s) {
  if (!UiKit_HasControl(page, kDivisionCount)) return;
  SetDlgItemInt(page, kDivisionCount, static_cast<UINT>(static_cast<int>(s->nPageLoopNum)), TRUE);
  Ui_UpDownSetPos(page, kDivisionSpin, s->nPageLoopNum);
}

int32_t DivisionMin() {
  return UiKit_GetDivideFinishMin();
}
int32_t DivisionMax() {
  return UiKit_GetDivideFinishMax();
}
// Both limits belong to the range.
bool DivisionInRange(int32_t count) {
  return count >= DivisionMin() && count <= DivisionMax();
}

// ---- the page's description ----

void AfterCheck(HWND page, const void* context) {
  // Gives the availability update the signature that the change description expects, with its
  // third argument fixed at 0.
  Tab_UpdateStaplePunchAvailability(page, context, 0);
}

void InvalidatePane(HWND page) {
  Prv_InvalidatePane(page);
}

// Declared ahead because kDesc takes the addresses of these functions, while RunChange further
// down needs the address of kDesc.
void Init(HWND page, const void* context);
INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
void FillAndShow(HWND page, const void* context);
int Validate(HWND page, const void* context);
INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item);
INT_PTR MeasureItem(HWND page, const void* context, MEASUREITEMSTRUCT* item);
INT_PTR OtherMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Built once at start-up and constant from then on. It keeps pointers to the tables above, not
// copies, so those have to stay static as well.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_FINISH;
  desc.DisplaySection = "Property_12";
  desc.HelpTable = kHelp;
  desc.HelpContext = 12001;
  desc.LogoNumber = 2;
  desc.DestroyResult = 1;
  // The page applies its no-permission list in its update of enable
  // states.
  desc.NoPermissionIds = nullptr;
  desc.OptionalIds = kOptional;
  desc.FitTextIds = kFitTexts;
  desc.ListTipIds = kListTips;
  desc.ListTipCount = 3;
  desc.RecheckHints = FALSE;
  desc.RecheckSecondPass = TRUE;
  desc.NormaliserMask = kRecheckMask;
  desc.SetsValidating = TRUE;
  desc.OnInit = Init;
  desc.OnCommand = Command;
  // Only the filling and showing. The checks that have to come before it on activation are in
  // Tab_FinishRefresh, which calls the same function.
  desc.OnRefresh = FillAndShow;
  desc.UpdateControls = Tab_FinishUpdateControls;
  desc.OnValidate = Validate;
  desc.OnDrawItem = DrawItem;
  desc.OnMeasureItem = MeasureItem;
  desc.OnMessage = OtherMessage;
  return desc;
}();

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_FINISH);
}

// A full check after the page itself changed a setting: the check without
// a changed control, the marks, the hints, and the sheet and the Easy Set
// told.
void FullCheck(HWND page, const void* context) {
  // The check goes first because it may still alter settings; the marks, the hints and the
  // modified state then describe the settled values.
  DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
  Tab_UpdateStaplePunchAvailability(page, context, 0);
  DispHintControl(page, context, TAB_PAGE_FINISH);
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Settings(context));
}

// When staple (or division finish) is no longer on, a division count out
// of its range goes back to the default, with a full check.
void ResetDivisionCountIfOutOfRange(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  // Validate tests the count whenever the edit is visible, greyed or not. With division finish off
  // the edit is greyed, so a bad number left in it would block leaving the page while the user had
  // no way to correct it. A count in range is kept, even if it differs from the default.
  if (!s || !defaults || DivisionInRange(s->nPageLoopNum)) return;
  s->nPageLoopNum = defaults->nPageLoopNum;
  ShowDivisionCount(page, s);
  FullCheck(page, context);
}

// ---- WM_INITDIALOG ----

void Init(HWND page, const void* context) {
  const int32_t minimum = DivisionMin(), maximum = DivisionMax();
  // Limits the number of digits, not the value: with limits of 2 and 50, two digits still admit
  // 99. The range therefore has to be tested again in Validate.
  Ui_LimitText(page, kDivisionCount, Ui_GetMaxDigitCount(minimum, maximum));
  Ui_UpDownSetBuddy(page, kDivisionSpin, kDivisionCount);
  Ui_UpDownSetBase(page, kDivisionSpin, 10);
  // The upper limit is passed first, in the order UDM_SETRANGE packs the two.
  Ui_UpDownSetRange(page, kDivisionSpin, maximum, minimum);
  const Cfg_DeviceConfig* c = Config();
  // A missing configuration counts as a missing feature here and in the next test, so the buttons
  // are hidden then too. The entry name button needs both the entry paper names and perfect
  // binding.
  if (!c || !c->DefMediaType_Finish) Ui_ShowControl(page, kDefaultPaper, FALSE);
  if (!c || !c->EntryPaperName || !c->PerfectBinding) Ui_ShowControl(page, kEntryNameSelect, FALSE);
  // The one answer for 3354 decides for the tab ejection check box as well, so the two disappear
  // together.
  if (!Tab_IsControlAvailable(context, 3354)) {
    Ui_ShowControl(page, 3354, FALSE);
    Ui_ShowControl(page, kTabEjection, FALSE);
  }
  // The folding list shows its pictures in 32-pixel items.
  if (UiKit_HasControl(page, kFoldList)) {
    // Index -1 sets the height of the closed box and index 0 that of the items in the opened list.
    // Both are needed, or the picture would be cut off in one of the two states.
    SendDlgItemMessageW(page, kFoldList, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                        kFoldItemHeight);
    SendDlgItemMessageW(page, kFoldList, CB_SETITEMHEIGHT, 0, kFoldItemHeight);
  }
}

// ---- PSN_SETACTIVE ----

bool PopupRouting(HWND page, const void* context) {
  // True while the page's My Tab record asks for a routing refresh. The callers then leave the
  // folding list's rows and the list tips as they are. Having no record counts as false.
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(page, context);
  return record && (record->Flags & TAB_MYTAB_ROUTING_REFRESH);
}

void FillAndShow(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // The lists are filled before any value is shown, because SelectValue can only find rows that
  // are already in the list.
  FillList(page, kStapleList);
  FillList(page, kPunchList);
  // When the rows are kept, the loop below still selects the one that matches the current setting.
  if (!PopupRouting(page, context)) FillList(page, kFoldList);
  FillList(page, kOutTrayList);
  FillList(page, kOutOrderList);
  if (c && c->PaperArrangement) FillList(page, kArrangementList);
  if (c && c->StapleWidth) {
    FillList(page, kStapleWidthList);
    ShowControl(page, context, kStapleWidthList);
  }
  if (c && c->Crease) {
    FillList(page, kCreaseSideList);
    ShowControl(page, context, kCreaseSideList);
    ShowControl(page, context, kCrease);
  }
  for (const FieldControl& f : kFieldControls) {
    // These three were shown above if the model has the feature. Without it their lists were not
    // filled, so they are left alone here as well.
    if (f.id == kStapleWidthList || f.id == kCreaseSideList || f.id == kCrease) continue;
    if (f.id == kSlit && !(c && c->Slit)) continue;
    if (f.id == kArrangementList && !(c && c->PaperArrangement)) continue;
    ShowControl(page, context, f.id);
  }
  ShowDivisionCount(page, s);
}

// ---- leaving ----

// The edit's number as the user typed it: the low 16 bits when it reads.
bool ReadDivisionCount(HWND page, int32_t* count) {
  BOOL read = FALSE;
  // Read as unsigned, so an empty edit, a minus sign, other characters or a number too large for
  // 32 bits make the read fail. The caller's count is then left untouched.
  const UINT value = GetDlgItemInt(page, kDivisionCount, &read, FALSE);
  if (!read) return false;
  *count = static_cast<int32_t>(value);
  return true;
}

// Returns the id of the first control that fails, or 0 when the page may be left. After a failure
// the remaining steps are skipped, but what was stored before it stays stored. The order of the
// calls thus decides which control is reported.
int Validate(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  OEMDEV* s = Settings(context);
  int failed = 0;
  auto storeList = [&](int id) {
    // A hidden or absent list is no failure and keeps its stored value. A visible list must have a
    // selection, since there would be no value to store.
    if (failed || !Present(page, id)) return;
    if (!SelectedRow(page, id)) {
      failed = id;
      return;
    }
    StoreControl(page, context, id);
  };
  storeList(kStapleList);
  storeList(kPunchList);
  storeList(kOutTrayList);
  storeList(kOutOrderList);
  storeList(kFoldList);
  if (c && c->StapleWidth) storeList(kStapleWidthList);
  if (!failed && s && Present(page, kDivisionCount)) {
    int32_t count = 0;
    // The range is tested on the full number, before it is narrowed to 16 bits. Tested afterwards,
    // 65537 would already have become 1 and might pass.
    if (!ReadDivisionCount(page, &count) || !DivisionInRange(count)) {
      Ui_MessageBoxPool(page, 1, 2, 50, MB_ICONWARNING, DivisionMin(), DivisionMax());
      failed = kDivisionCount;
    } else {
      s->nPageLoopNum = static_cast<SHORT>(count);
    }
  }
  // Stored without a test for visibility; StoreControl itself passes over a box that the page
  // lacks.
  for (int id : {kRingBinding, kPerfectBinding, kTabEjection})
    if (!failed) StoreControl(page, context, id);
  if (failed) UiKit_UnsubclassListTips(context, page);
  return failed;
}

// ---- control handlers ----

Tab_ControlChange ChangeOf(const void* context, int id) {
  // Describes one control's change for the shared runner. The field is given as an address inside
  // the current settings with its width in bytes, so the description is made anew for each change
  // and not kept. An id without a table row, or missing settings, leaves FieldCount at 0.
  Tab_ControlChange change = {};
  const FieldControl* c = FieldControlOf(id);
  OEMDEV* s = Settings(context);
  change.ControlId = id;
  if (c && s) {
    change.Fields[0] = {reinterpret_cast<BYTE*>(s) + c->field.offset, c->field.size};
    change.FieldCount = 1;
  }
  change.Store = StoreControl;
  change.Show = ShowControl;
  change.AfterCheck = AfterCheck;
  change.NoHints = id == kStapleWidthList || id == kCreaseSideList;
  return change;
}

INT_PTR RunChange(HWND page, const void* context, int id) {
  const Tab_ControlChange change = ChangeOf(context, id);
  return Tab_RunControlChange(&kDesc, page, &change);
}

// A popup over the page: on OK the sheet and the Easy Set hear of it and
// the page is refreshed, else the check runs again.
INT_PTR RunPopup(HWND page, const void* context, INT_PTR (*launcher)(HWND, LPARAM),
                 bool marksAfter) {
  // The flag is up only while the launcher runs. It is taken down before the result is handled, so
  // the refresh and the checks below run with no popup marked as open.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = launcher(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // Only 1 counts as OK. A cancelled popup and any other answer take the second branch, and the
  // sheet is not told of a change.
  if (result == 1) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, Settings(context));
    // The refresh runs its own checks and shows the settings the popup wrote, which is why this
    // branch makes no separate call to DoConstraints.
    Tab_FinishRefresh(page, context);
  } else {
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
    // Asked for by the ring binding and perfect binding popups; the other three callers pass
    // false.
    if (marksAfter) Tab_UpdateStaplePunchAvailability(page, context, 0);
  }
  Tab_FinishUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR DefaultPaper(HWND page, const void* context) {
  if (Tab_RunDefaultPaperPopup(page, context) == 1) Tab_FinishUpdateControls(page, context);
  // Refreshes whatever the popup answered, not just after an OK.
  Tab_FinishRefresh(page, context);
  return 1;
}

INT_PTR EntryNameSelect(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  Ui_SetPopupOpen(context, 1);
  if (c && c->EntryPaperType == 1) {
    // The names are fetched before the popup opens, and the list is filled from them again once it
    // has closed.
    Pop_GetEntryPaperNamePBCover(page, context);
    const INT_PTR result = UiKit_OpenEntryNameSelect(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    // 2 is IDCANCEL, after which the page stays as it is. Otherwise the refresh comes first, then
    // the name list is filled, and only then can an entry in it be selected.
    if (result != 2) {
      Tab_FinishRefresh(page, context);
      Pop_FillEntryPaperNamePBCover(page, context);
      Pop_SelectEntryPaperNamePBCover(page, context);
    }
  } else {
    UiKit_OpenPaperProfileSelect(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    Tab_FinishRefresh(page, context);
  }
  return 1;
}

// "Default": every control the page has whose setting differs from the
// default settings gets the default.
INT_PTR ResetToDefaults(HWND page, const void* context) {
  // If the division edit has the focus, it loses it here, so its EN_KILLFOCUS check runs on the
  // old values before the reset begins and not in the middle of it.
  Ui_MoveFocusTo(page, kDefault);
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (!s || !defaults) return 0;
  // A check box comes before the list it governs. The up-down stands in for the division count,
  // which the loop handles apart.
  static const int kOrder[] = {kStaple,
                               kStapleList,
                               kPunch,
                               kPunchList,
                               kCenterStaple,
                               kCenterErase,
                               kFold,
                               kFoldList,
                               kTrim,
                               kDivision,
                               kDivisionSpin,
                               kOutTrayList,
                               kOutOrderList,
                               kUpperLoad,
                               kTandem,
                               kRingBinding,
                               kStapleWidthList,
                               kPerfectBinding,
                               kArrangementList,
                               kTabEjection,
                               kCrease,
                               kCreaseSideList,
                               kSlit};
  bool changed = false;
  for (int id : kOrder) {
    if (!UiKit_HasControl(page, id)) continue;
    if (id == kDivisionSpin) {
      if (s->nPageLoopNum != defaults->nPageLoopNum) {
        s->nPageLoopNum = defaults->nPageLoopNum;
        ShowDivisionCount(page, s);
        changed = true;
      }
      continue;
    }
    // Used without a test for null: apart from the up-down, the ids in kOrder have a row in
    // kFieldControls. An id added to the order needs a row there too.
    const FieldControl* c = FieldControlOf(id);
    const int32_t wanted = ReadField(defaults, c->field);
    if (ReadField(s, c->field) != wanted) {
      WriteField(s, c->field, wanted);
      // The position is adjusted after the default is written and before the control is shown, so
      // the list displays the adjusted position and not the raw default.
      if (id == kStapleList) UiKit_CtxAdjustStaplePosition(context);
      if (id == kPunchList) Ui_AdjustPunchPosition(s);
      ShowControl(page, context, id);
      changed = true;
    } else if (id == kStapleList || id == kPunchList) {
      // The list may show another position than the stored one.
      const Cfg_OptionRow* shown = SelectedRow(page, id);
      if (!shown || RowValue(id, shown) != wanted) {
        ShowControl(page, context, id);
        changed = true;
      }
    }
  }
  // When nothing differed, the sheet is not told of a change and the Easy Set is not marked as
  // modified.
  if (changed) {
    FullCheck(page, context);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  Tab_FinishUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

// EN_CHANGE of the division count: stored as typed; the range is checked
// when the page is left.
INT_PTR DivisionCountChanged(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s) return 1;
  int32_t count = 0;
  const bool read = ReadDivisionCount(page, &count);
  // The flag works once. When the up-down wrote the edit, it already has the position, so only the
  // flag is cleared; the next typed change then moves the up-down again.
  if (state && (state->dwPopupModeBits & kSpinFlag))
    state->dwPopupModeBits &= ~kSpinFlag;
  else if (read)
    Ui_UpDownSetPos(page, kDivisionSpin, count);
  const SHORT before = s->nPageLoopNum;
  // An edit that cannot be read, for instance one just emptied to type a new number, keeps the
  // last stored count instead of turning it into 0.
  if (read) s->nPageLoopNum = static_cast<SHORT>(count);
  // Writing the same number into the edit also arrives here, as when the page is filled. Comparing
  // with the old count keeps that from marking the sheet and the Easy Set as changed.
  if (s->nPageLoopNum != before) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
  }
  Tab_FinishUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR DivisionCountLeft(HWND page, const void* context) {
  const int32_t result =
      Cst_RunConstraints(0, page, ToolWnd(context), kDivisionCount, -1, 0, kDivisionSpin);
  Tab_UpdateStaplePunchAvailability(page, context, 0);
  // A declined result returns the focus to the edit, so the check runs again when the user next
  // leaves it. The hints and the enable states are not updated on this path.
  if (result == CST_RESULT_DECLINED) {
    Ui_FocusControl(page, kDivisionCount);
    Tab_SetDialogResult(page, context, DWLP_MSGRESULT, TRUE);
    return 1;
  }
  DispHintControl(page, context, TAB_PAGE_FINISH);
  Tab_FinishUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kStaple: {
        // The change runs first, so the test below sees the settings as they stand after the
        // check, which may differ from what was clicked.
        RunChange(page, context, id);
        const OEMDEV* s = Settings(context);
        if (s && !s->bStaple && !s->bPageLoop) ResetDivisionCountIfOutOfRange(page, context);
        Tab_FinishUpdateControls(page, context);
        return 1;
      }
      case kDivision: {
        OEMDEV* s = Settings(context);
        // The setting still holds the state from before the click, so the button is asked instead.
        // The count is put right before the change runs, so its check already works with a valid
        // number.
        if (s && Ui_ButtonGetCheck(page, kDivision) != BST_CHECKED)
          ResetDivisionCountIfOutOfRange(page, context);
        return RunChange(page, context, id);
      }
      case kPunch:
      case kFold:
      case kCenterStaple:
      case kCenterErase:
      case kTrim:
      case kTandem:
      case kUpperLoad:
      case kTabEjection:
      case kSlit:
      case kCrease:
      case kRingBinding:
      case kPerfectBinding:
        return RunChange(page, context, id);
      case kCenterStapleSettings:
        return RunPopup(page, context, UiKit_OpenCenterStapleSettings, false);
      case kSlitSettings:
        return RunPopup(page, context, UiKit_OpenSlitSetting, false);
      case kCreaseSettings:
        return RunPopup(page, context, UiKit_OpenCreaseSetting, false);
      case kRingBindingSettings:
        return RunPopup(page, context, UiKit_OpenRingBindingSetting, true);
      case kPerfectBindingSettings:
        return RunPopup(page, context, UiKit_OpenPerfectBindingSetting, true);
      case kDefault:
        return ResetToDefaults(page, context);
      case kDefaultPaper:
        return DefaultPaper(page, context);
      case kEntryNameSelect:
        return EntryNameSelect(page, context);
      // The page's only part in these two clicks is to bring its enable states up to date.
      case kEasySetSave:
      case kEasySetEdit:
        Tab_FinishUpdateControls(page, context);
        return 1;
    }
    return 0;
  }
  // Acts when a choice is accepted. Moving through the open list or closing it without choosing
  // does not reach the settings.
  if (code == CBN_SELENDOK) {
    switch (id) {
      case kStapleList:
      case kPunchList:
      case kFoldList:
      case kOutTrayList:
      case kOutOrderList:
      case kArrangementList:
      case kStapleWidthList:
      case kCreaseSideList:
        return RunChange(page, context, id);
    }
    return 0;
  }
  if (id == kDivisionCount && code == EN_CHANGE) return DivisionCountChanged(page, context);
  if (id == kDivisionCount && code == EN_KILLFOCUS) return DivisionCountLeft(page, context);
  return 0;
}

// ---- drawing ----

struct FoldPicture {
  // A folding value with the ids of its picture and of the mask drawn with it.
  int value, image, mask;
};
// Value 4, for instance, is drawn with picture 990 and mask 991. Values 1, 2 and 17 share one
// picture. A value without an entry gets the pair DrawFoldItem starts with, 178 and 180, so a new
// mode is still drawn with its text.
constexpr FoldPicture kFoldPictures[] = {
    {3, 988, 979},   {4, 990, 991},    {5, 992, 993},  {6, 994, 995},    {7, 1004, 1005},
    {8, 1006, 999},  {9, 980, 981},    {10, 982, 983}, {11, 984, 985},   {12, 986, 987},
    {13, 998, 989},  {14, 1000, 1001}, {15, 996, 997}, {16, 1141, 1142}, {1, 1002, 1003},
    {2, 1002, 1003}, {17, 1002, 1003},
};

void DrawFoldItem(const DRAWITEMSTRUCT* item) {
  // An item id of -1 means the list is empty or nothing is selected. There is no row behind the
  // item then, so only the focus is drawn.
  if (static_cast<int>(item->itemID) == -1) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  // A change of selection changes the background colour, so it repaints the whole item just as a
  // full draw does. A pure focus change skips this.
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    if (const auto* row = reinterpret_cast<const Cfg_TextExtraRow*>(item->itemData)) {
      int image = 178, mask = 180;
      for (const FoldPicture& p : kFoldPictures)
        if (p.value == row->Head.Value) image = p.image, mask = p.mask;
      Ui_DrawBitmapItem32(item, image, mask, 0, row->Text);
    }
  }
  // Repainting the background wipes out the focus frame, so it is drawn last. The second condition
  // restores it after a full draw, but only while the list really has the keyboard focus.
  if ((item->itemAction & ODA_FOCUS) ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
    Ui_DrawItemFocus(item, 0);
}

constexpr Ui_PageItems kItems = {TAB_PAGE_FINISH, kHintIcon, kSummary, kPane, true,
                                 ToolWnd,         nullptr,   0};

INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  // The page's own lists come first, then the items the pages have in common, and whatever is left
  // is drawn as a stop icon. An owner-drawn control added to the page needs its case here, or it
  // falls through to the icons.
  switch (item->CtlID) {
    case kStapleList:
    case kPunchList:
    case kOutOrderList:
    case kOutTrayList:
      Combo_DrawIconItem(page, item);
      return 1;
    case kArrangementList:
    case kStapleWidthList:
    case kCreaseSideList:
      Pop_DrawIconButton(item);
      return 1;
    case kFoldList:
      DrawFoldItem(item);
      return 1;
  }
  if (Ui_DrawPageItem(page, context, item, kItems)) return 1;
  // Any other item is one of the page's stop icons.
  UiKit_PlaceStopIcon(page, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
  return 1;
}

// Uses neither the page nor the context, since the system can ask for item heights while the
// dialog is still being created. The lists measured here are the same eight that DrawItem draws.
INT_PTR MeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case kStapleList:
    case kPunchList:
    case kOutOrderList:
    case kOutTrayList:
    case kArrangementList:
    case kStapleWidthList:
    case kCreaseSideList:
      item->itemHeight = kItemHeight;
      return 1;
    case kFoldList:
      item->itemHeight = kFoldItemHeight;
      return 1;
  }
  return 0;
}

// ---- other messages ----

// UDN_DELTAPOS of the division count's up-down: the new count goes into
// the edit, and the edit's change leaves the up-down alone.
INT_PTR OtherMessage(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The notification comes from the up-down, not from the edit beside it, so its id is the one
  // compared.
  if (!header || header->code != kDeltaPos || header->idFrom != kDivisionSpin) return 0;
  const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
  // Once the code is known, the pointer may be read as NMUPDOWN, because that structure begins
  // with the NMHDR tested above.
  return Pop_UpDownDeltaToInt(reinterpret_cast<const NMUPDOWN*>(lParam), page, context);
}

// ---- help ----

// The clipped-text diagnostic, when it is on, takes the Help click: the
// Easy Set combo, the page's lists, labels and check boxes measured. True
// when it reported.
bool ClipTest(HWND page, const void* context) {
  const int kind = UiKit_IsClipTestOn(page, Ui_GetPrinterHandle(context));
  // A zero answer means the diagnostic is off, and the caller goes on to show the normal help.
  if (!kind) return false;
  struct List {
    int id;
    const char16_t* name;
  };
  static const List kLists[] = {
      {1132, u"EasySet Combo"},
      {kStapleList, u"Staple Combo"},
      {kPunchList, u"Punch Combo"},
      {kFoldList, u"Folding Combo"},
      {kOutTrayList, u"OutputTray Combo"},
      {kOutOrderList, u"OutputOrder Combo"},
      {kArrangementList, u"PaperArrangement Combo"},
  };
  static const int kLabels[] = {1131, 3496, kDivisionLabel, kDivisionRange, 1177, 1142, 2117};
  static const int kCheckBoxes[] = {
      kStaple,   kCenterStaple, kPunch,     kFold,   kCenterErase, kTrim,          kSlit, kCrease,
      kDivision, kTabEjection,  kUpperLoad, kTandem, kRingBinding, kPerfectBinding};
  // The low word is the average character width of the system font. With a width of 8 the margin
  // comes to 40 pixels.
  const int comboMargin = LOWORD(GetDialogBaseUnits()) + 32;
  UiKit_ClipTestBanner(u"Finishing Tab", TRUE);
  for (const List& list : kLists)
    UiKit_ClipTestComboItems(page, list.id, list.name, comboMargin, kind);
  for (int id : kLabels) UiKit_ClipTestControl(page, id, UI_CLIP_STATIC, 0, kind);
  for (int id : kCheckBoxes) UiKit_ClipTestControl(page, id, UI_CLIP_CHECK_BOX, 0, kind);
  UiKit_ClipTestBanner(u"Finishing Tab", FALSE);
  return true;
}

}  // namespace

// ---- the page ----

INT_PTR Tab_FinishRefresh(HWND page, const void* context) {
  if (!context) return 0;
  Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_FINISH);
  // Stays set until the end of the function, while the checks run and the filling makes controls
  // send notifications. A return added in between would have to clear it first.
  if (values) values->bRefreshing = 1;
  const BOOL hosted = Tab_IsInMyTab(context);
  // Inside My Tab the page's direct parent is not the property sheet, so the sheet is found as the
  // root window instead.
  HWND sheet = hosted ? GetAncestor(page, GA_ROOT) : GetParent(page);
  // Posted rather than sent, so the focus moves to the tab control after the current activation
  // has been dealt with.
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  if (Tab_SheetHasMyTab(page)) {
    Tab_RecheckSheetSettings(page, context, TAB_PAGE_FINISH, FALSE, TRUE, kRecheckMask);
  } else {
    if (auto* c = const_cast<Cfg_DeviceConfig*>(Config())) {
      // Clears the flags on the configuration rows themselves, which the lists point to. It comes
      // before the checks, so nothing left from an earlier activation carries over.
      for (Cfg_ShortTextExtraSpareRow* r = c->StapleList; r && r->Head.Keyword[0]; ++r)
        r->Head.IconFlag = 0;
      for (Cfg_ShortTextExtraSpareRow* r = c->HolePunchList; r && r->Head.Keyword[0]; ++r)
        r->Head.IconFlag = 0;
    }
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
    // The normalisers may alter settings that the first check has already passed, so the check is
    // run again after them.
    Tab_RunNormalisers(page, context, kRecheckMask, EasySet_SelectedPresetKeepsStored(context));
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
    Tab_UpdateStaplePunchAvailability(page, context, 0);
    DispHintControl(page, context, TAB_PAGE_FINISH);
  }
  // The controls are filled only now, so they show the values the checks have settled on.
  FillAndShow(page, context);
  Tab_FinishUpdateControls(page, context);
  if (!PopupRouting(page, context)) {
    if (hosted)
      Tab_AddMyTabListTips(page, context);
    else
      Tab_InstallListTips(&kDesc, page, context);
  }
  if (values) values->bRefreshing = 0;
  return 0;
}

// The first part sets the states both ways from the settings; from the centre staple tips onwards
// controls are only greyed. That order has to stay, because an enabling call placed after the
// later tests would undo them.
void Tab_FinishUpdateControls(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  const Cfg_DeviceConfig* c = Config();
  if (!s) return;
  Ui_EnableControl(page, kStapleList, s->bStaple ? TRUE : FALSE);
  Ui_EnableControl(page, kPunchList, s->bPunch ? TRUE : FALSE);
  Ui_EnableControl(page, kFoldList, s->bFolding ? TRUE : FALSE);
  for (int id : {kDivisionLabel, kDivisionCount, kDivisionRange})
    Ui_EnableControl(page, id, s->bPageLoop ? TRUE : FALSE);
  Ui_EnableControl(page, kRingBindingSettings, s->bRingBinding ? TRUE : FALSE);
  Ui_EnableControl(page, kPerfectBindingSettings, s->bPerfectBinding ? TRUE : FALSE);
  Ui_EnableControl(page, kCenterStapleSettings, s->bCenterStapleFold ? TRUE : FALSE);
  Ui_EnableControl(page, kSlitSettings, s->bSlit ? TRUE : FALSE);
  // The settings button stays usable when there is no item table or no item for it. Only an item
  // found with a nonzero Locked takes it away, and the crease itself must be on as well.
  bool creaseUnlocked = true;
  if (const Cst_Item* items = Cst_GetItems()) {
    const int index = Cst_FindItemByControlId(items, kCreaseSettings);
    if (index >= 0) creaseUnlocked = items[index].Locked == 0;
  }
  Ui_EnableControl(page, kCreaseSettings, s->bCrease && creaseUnlocked ? TRUE : FALSE);
  Prv_EnableWebButton(page, context);
  Pop_UpdateAutoPaperControls(page, context);
  Pop_EnableEntryNameSelectButton(page);
  // Both slots start at 0, which stands for no tip. Each is tested on its own, so the centre
  // staple and punch boxes can be greyed separately or together.
  int32_t tip = 0, secondTip = 0;
  if (c && Cst_GetCenterStapleTipSlots(s, c, &tip, &secondTip)) {
    if (tip) Ui_EnableControl(page, kCenterStaple, FALSE);
    if (secondTip) Ui_EnableControl(page, kPunch, FALSE);
  }
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
  // Any one of these four conditions is enough to grey the slit box. The two after them concern
  // the perfect binding box instead.
  if (Cst_IsSlitOffPaperShort(context) || Cst_IsSlitOffFoldRemainShort(context) ||
      Cst_IsSlitOffFoldRemainLong(context) || Cst_IsSlitOffOffsetRemainShort(context))
    Ui_EnableControl(page, kSlit, FALSE);
  if (Cst_IsSlitNoBindRemainShort(context) || Cst_IsSlitNoBindRemainLong(context))
    Ui_EnableControl(page, kPerfectBinding, FALSE);
}

DLLEXPORT INT_PTR CALLBACK Prc_DocFinishingProc_T2(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  // Activation and Help are taken out here because this page answers them in its own way;
  // everything else goes to the shared procedure with kDesc.
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == static_cast<UINT>(PSN_SETACTIVE)) {
      INT_PTR hookResult = 0;
      // The chain sees the message before the page does. If it claims the message, its result is
      // returned and the page is not refreshed.
      if (Tab_RunPageChain(TAB_KIND_FINISH, page, message, wParam, lParam, &hookResult))
        return hookResult;
      return Tab_FinishRefresh(page,
                               reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER)));
    }
    if (header && header->code == static_cast<UINT>(PSN_HELP)) {
      INT_PTR hookResult = 0;
      if (Tab_RunPageChain(TAB_KIND_FINISH, page, message, wParam, lParam, &hookResult))
        return hookResult;
      // The help opens only when the clipped-text measurement did not take the click. The chain
      // has had its turn before either of them.
      if (!ClipTest(page, reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER))))
        Ui_ShowHelp(page, HELP_CONTEXT, kDesc.HelpContext);
      return 0;
    }
  }
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
