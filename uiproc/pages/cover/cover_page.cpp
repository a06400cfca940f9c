/*
 * Runs the page for front and back covers, OHP interleave, per-page lists and PI covers with their
 * insert pages. Tab_RunPageProc drives it through the callbacks in kDesc, except PSN_SETACTIVE,
 * which goes through the page chain to Tab_CoverRefresh. A changed control is stored in the OEMDEV
 * settings shared with the sheet, the constraint check accepts or refuses it, and
 * Tab_CoverUpdateControls then enables the controls to match. The settings are the authority and
 * the controls display them, so lists are filled before values are selected. Insert page numbers
 * are stored while typed, and their range is enforced on leaving.
 */
#include "uiproc/pages/cover/cover_page.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common/decimal_text.h"
#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_prsht.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/cover/cover_lists.h"
#include "uiproc/pages/default_paper_button.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/popups/staple_punch_marks.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// ---- controls ----
constexpr int kFront = TAB_COVER_FRONT;
constexpr int kFrontMode = TAB_COVER_FRONT_MODE;
constexpr int kFrontTrayLabel = 1308;
constexpr int kFrontTray = TAB_COVER_FRONT_TRAY;
constexpr int kFrontEntryLabel = 3101;
constexpr int kFrontEntry = 3020;
constexpr int kFrontEntryStop = 3071;
constexpr int kFrontProfileLabel = 3306;
constexpr int kFrontProfile = 3307;
constexpr int kBack = TAB_COVER_BACK;
constexpr int kBackMode = TAB_COVER_BACK_MODE;
constexpr int kBackTrayLabel = 1315;
constexpr int kBackTray = TAB_COVER_BACK_TRAY;
constexpr int kBackEntryLabel = 3100;
constexpr int kBackEntry = 3023;
constexpr int kBackEntryStop = 3072;
constexpr int kBackProfileLabel = 3309;
constexpr int kBackProfile = 3310;
constexpr int kOhp = TAB_COVER_OHP;
constexpr int kOhpStop = 1154;
constexpr int kOhpMode = TAB_COVER_OHP_MODE;
constexpr int kOhpTrayStop = 1155;
constexpr int kOhpTrayLabel = 1321;
constexpr int kOhpTray = TAB_COVER_OHP_TRAY;
constexpr int kPerPage = TAB_COVER_PER_PAGE;
constexpr int kPerPageList = TAB_COVER_PER_PAGE_LIST;
constexpr int kPerPageEdit = 1215;
constexpr int kPIFront = TAB_COVER_PI_FRONT;
constexpr int kPIFrontTray = TAB_COVER_PI_FRONT_TRAY;
constexpr int kPIBack = TAB_COVER_PI_BACK;
constexpr int kPIBackTray = TAB_COVER_PI_BACK_TRAY;
constexpr int kEntryNameSelect = 3010;
constexpr int kDefaultPaper = 3150;
constexpr int kDefault = 1032;
constexpr int kPane = 1235;
constexpr int kSummary = 1123;
constexpr int kHintIcon = 1015;

// MessageStr slots of the insert page's range message.
constexpr int kRangeCaption = 1;
constexpr int kRangeText = 2;
constexpr int kRangeExtra = 54;
// UDN_DELTAPOS.
constexpr UINT kDeltaPos = static_cast<UINT>(-722);
// Bit 0 of the page state's popup bits: the up-down wrote the edit.
constexpr DWORD kSpinFlag = UI_POPUP_UPDOWN_ECHO;
// Shared by kDesc and the recheck in Tab_CoverRefresh, so that both ask for the same normalising.
constexpr DWORD kRecheckMask = TAB_NORMALISE_POSTER | TAB_NORMALISE_BOOKLET;

// The insert page of a PI cover: its check box, number edit with up-down,
// label and range label, the limits of the model and the field.
struct InsertPage {
  int check, label, edit, spin, range;
  // Functions, because the limits depend on the loaded model and are not known when these tables
  // are set up. Both limits belong to the allowed range.
  int32_t (*minimum)(void);
  int32_t (*maximum)(void);
  size_t offset;  // of the 16-bit number in OEMDEV
};
const InsertPage kFrontInsert = {
    kPIFront,
    2289,
    2290,
    2291,
    2292,
    UiKit_GetPIFInsertPageMin,
    UiKit_GetPIFInsertPageMax,
    offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, nPIFCoverNum)};
const InsertPage kBackInsert = {
    kPIBack,
    2293,
    2294,
    2295,
    2296,
    UiKit_GetPIBInsertPageMin,
    UiKit_GetPIBInsertPageMax,
    offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, nPIBCoverNum)};

// Null tells Command that the notification does not come from an insert page edit and can be
// ignored.
const InsertPage* InsertOfEdit(int id) {
  if (id == kFrontInsert.edit) return &kFrontInsert;
  if (id == kBackInsert.edit) return &kBackInsert;
  return nullptr;
}
const InsertPage* InsertOfSpin(UINT_PTR id) {
  if (id == static_cast<UINT_PTR>(kFrontInsert.spin)) return &kFrontInsert;
  if (id == static_cast<UINT_PTR>(kBackInsert.spin)) return &kBackInsert;
  return nullptr;
}

// ---- tables of the page ----

const Tab_HelpPair kHelp[] = {
    {1131, 9570}, {1132, 9570},  {1133, 9580},  {1134, 9590},  {1217, 3010},  {1148, 3010},
    {1305, 3010}, {1151, 3020},  {1308, 3020},  {1311, 3020},  {3071, 3025},  {3101, 3025},
    {3020, 3025}, {3306, 40016}, {3307, 40016}, {3308, 40016}, {1152, 3030},  {1150, 3030},
    {1314, 3030}, {1153, 3040},  {1315, 3040},  {1316, 3040},  {3072, 3045},  {3100, 3045},
    {3023, 3045}, {3309, 40017}, {3310, 40017}, {3311, 40017}, {1154, 3070},  {1214, 3070},
    {1320, 3070}, {1155, 3080},  {1321, 3080},  {1322, 3080},  {2214, 3100},  {1159, 3100},
    {1222, 3100}, {1215, 3110},  {1216, 3120},  {1325, 3120},  {2289, 3140},  {2290, 3140},
    {2291, 3140}, {2292, 3140},  {1157, 3130},  {1328, 3130},  {2293, 3150},  {2294, 3150},
    {2295, 3150}, {2296, 3150},  {1201, 9520},  {3010, 9810},  {1130, 11000}, {1032, 9510},
    {3150, 9800}, {1199, -1},    {1235, -1},    {1123, -1},    {1069, -1},    {1135, -1},
    {1074, -1},   {1015, -1},    {1016, -1},    {0, 0},
};
// Ends with 0. Tab_CoverUpdateControls walks it as its last step, after the code that enables
// controls from the settings, so that nothing there can enable one of these again.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1148, 1305, 1308, 1311, 1150,
                             1314, 1315, 1316, 1159, 1222, 1214, 1320, 1321, 1322, 1032, 0};
// Hidden when the model lacks their feature.
const int kOptional[] = {2214, 1159, 1222, 1215, 1216, 1325, 2277, 1157, 1328,
                         2278, 2289, 2290, 2291, 2292, 2293, 2294, 2295, 2296};
// The closing 0 is not part of ListTipCount in kDesc, which counts the two lists only.
const int kListTips[] = {kFrontMode, kBackMode, 0};
// Handed over together with its length in kItems, so it needs no closing 0.
const int kStopIcons[] = {1151, 1152, 1153, 1154, 1155, 1217, 2214,
                          2277, 2278, 3071, 3072, 3308, 3311};
// The check boxes and lists whose field the generic change protocol sets.
const int kChecks[] = {kFront, kBack, kOhp, kPerPage, kPIFront, kPIBack};
// FillAndShow displays kChecks and then these. A control added to either array also needs an entry
// in the field table behind Tab_CoverFieldOf, or showing and storing it does nothing.
const int kLists[] = {kFrontMode, kFrontTray,   kBackMode,    kBackTray,  kOhpMode,
                      kOhpTray,   kPerPageList, kPIFrontTray, kPIBackTray};

// ---- settings ----

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}
const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}
HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}
bool IsCheck(int id) {
  return std::find(std::begin(kChecks), std::end(kChecks), id) != std::end(kChecks);
}

// The number is not in the field table of the check boxes and lists, so it has its own access by
// offset. The sign is kept.
int16_t InsertNumber(const OEMDEV* s, const InsertPage& insert) {
  int16_t value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(s) + insert.offset, sizeof value);
  return value;
}
void SetInsertNumber(OEMDEV* s, const InsertPage& insert, int32_t value) {
  // Narrows to 16 bits, which is why StoreInsertPage tests the range on the 32-bit number
  // beforehand: 70000 would arrive here as 4464.
  const auto v = static_cast<int16_t>(value);
  std::memcpy(reinterpret_cast<BYTE*>(s) + insert.offset, &v, sizeof v);
}
bool InsertInRange(const InsertPage& insert, int32_t value) {
  return value >= insert.minimum() && value <= insert.maximum();
}

// Displays what the settings hold, so callers store first. The EN_CHANGE caused by the new text
// then finds the field already equal, and InsertPageChanged reports no change.
void ShowInsertNumber(HWND page, const OEMDEV* s, const InsertPage& insert) {
  if (!UiKit_HasControl(page, insert.edit)) return;
  SetDlgItemInt(page, insert.edit, static_cast<UINT>(static_cast<int>(InsertNumber(s, insert))),
                TRUE);
  Ui_UpDownSetPos(page, insert.spin, InsertNumber(s, insert));
}

void ShowControl(HWND page, const void* context, int id) {
  if (IsCheck(id))
    Tab_CoverSetCheck(page, context, id);
  else
    Tab_CoverSelectList(page, context, id);
}

// The result of the reader is dropped: a list without a selection simply leaves its field as it
// was.
void StoreControl(HWND page, const void* context, int id) {
  if (IsCheck(id))
    Tab_CoverReadCheck(page, context, id);
  else
    Tab_CoverReadList(page, context, id);
}

// Marks the entry paper names the cover's tray cannot feed.
void TrayAvailability(HWND page, const void* context, bool front) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // Works from the stored tray, binding and output method, not from the controls, so it has to run
  // after a tray choice has been stored and checked.
  Pop_UpdateTrayItemAvailability(page, context, front ? kFrontEntry : kBackEntry,
                                 front ? s->nFrontCoverTray : s->nBackCoverTray, s->bPerfectBinding,
                                 s->nOutputMethod);
}

void FillEntryNames(HWND page, const void* context) {
  Pop_FillEntryPaperNameFrontCover(page, context);
  Pop_FillEntryPaperNameBackCover(page, context);
}
void SelectEntryNames(HWND page, const void* context) {
  Pop_SelectEntryPaperNameFrontCover(page, context);
  Pop_SelectEntryPaperNameBackCover(page, context);
}

// A set flag makes FillAndShow keep the rows of the four front and back cover lists and only
// select in them again. Without a record the answer is false and the lists are filled.
bool PopupRouting(HWND page, const void* context) {
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(page, context);
  return record && (record->Flags & TAB_MYTAB_ROUTING_REFRESH);
}

// ---- the page's description ----

void Init(HWND page, const void* context);
INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
int Validate(HWND page, const void* context);
INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item);
INT_PTR MeasureItem(HWND page, const void* context, MEASUREITEMSTRUCT* item);
void Destroy(HWND page, const void* context);
INT_PTR OtherMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Filled in once during static initialisation and constant from then on. Its address also goes to
// Tab_RunControlChange and Tab_InstallListTips.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_COVER_PAGE;
  desc.DisplaySection = "Property_3";
  desc.HelpTable = kHelp;
  desc.HelpContext = 3002;
  desc.LogoNumber = 3;
  desc.DestroyResult = 1;
  // Permission and the hiding by the model's features are part of the
  // page's own steps.
  desc.NoPermissionIds = nullptr;
  desc.OptionalIds = nullptr;
  desc.ListTipIds = kListTips;
  desc.ListTipCount = 2;
  desc.RecheckHints = TRUE;
  desc.RecheckSecondPass = TRUE;
  desc.NormaliserMask = kRecheckMask;
  desc.SetsValidating = TRUE;
  desc.OnInit = Init;
  desc.OnCommand = Command;
  desc.UpdateControls = Tab_CoverUpdateControls;
  desc.OnValidate = Validate;
  desc.OnDrawItem = DrawItem;
  desc.OnMeasureItem = MeasureItem;
  desc.OnDestroy = Destroy;
  desc.OnMessage = OtherMessage;
  return desc;
}();

// ---- WM_INITDIALOG ----

void InitInsertPage(HWND page, const InsertPage& insert) {
  const int32_t minimum = insert.minimum(), maximum = insert.maximum();
  Ui_FormatControlText(page, insert.range, minimum, maximum);
  // The digit limit alone does not keep a number in range: with a maximum of 50, a typed 99 has no
  // more digits. Validate therefore still tests the value.
  Ui_LimitText(page, insert.edit, Ui_GetMaxDigitCount(minimum, maximum));
  Ui_UpDownSetBuddy(page, insert.spin, insert.edit);
  Ui_UpDownSetBase(page, insert.spin, 10);
  // The maximum comes first here, the reverse of the range label above.
  Ui_UpDownSetRange(page, insert.spin, maximum, minimum);
}

// Measured in client coordinates of the page. A missing control also gives 0, so callers test for
// the control before they use the result.
int TopOf(HWND page, int id) {
  HWND control = GetDlgItem(page, id);
  RECT r = {};
  if (!control || !GetWindowRect(control, &r)) return 0;
  POINT p = {r.left, r.top};
  ScreenToClient(page, &p);
  return p.y;
}

// Position and size are taken from the window itself and only the top changes. No repaint is asked
// for, since this runs while the page is being initialised.
void MoveUp(HWND page, int id, int distance) {
  HWND control = GetDlgItem(page, id);
  RECT r = {};
  if (!control || !GetWindowRect(control, &r)) return;
  POINT p = {r.left, r.top};
  ScreenToClient(page, &p);
  MoveWindow(control, p.x, p.y - distance, r.right - r.left, r.bottom - r.top, FALSE);
}

// Only hides. An available control keeps the visibility it already has, so a control hidden by
// another rule is not brought back.
void HideUnlessAvailable(HWND page, const void* context, std::initializer_list<int> ids) {
  for (int id : ids)
    if (!Tab_IsControlAvailable(context, id)) Ui_ShowControl(page, id, FALSE);
}

void Init(HWND page, const void* context) {
  InitInsertPage(page, kFrontInsert);
  InitInsertPage(page, kBackInsert);
  // Without a loaded configuration the flags below read as 0, which gives the layout of a model
  // without these features.
  static const Cfg_DeviceConfig kNoModel = {};
  const Cfg_DeviceConfig& c = Config() ? *Config() : kNoModel;
  // Covers both a model without interleaving and one with a choice of mode. In either case the
  // rows stay where the template puts them.
  if (!c.OHP_Interleave || c.OHP_Interleave_op) {
    HideUnlessAvailable(page, context,
                        {kOhpStop, kOhp, kOhpMode, kOhpTrayStop, kOhpTrayLabel, kOhpTray});
  } else {
    // Interleaving without a choice of mode: the tray row takes the mode
    // list's place.
    if (!Tab_IsInMyTab(context) && UiKit_HasControl(page, kOhpMode)) {
      const int target = TopOf(page, kOhpMode);
      // The smallest gap is applied to all three controls, so the topmost lands level with the
      // mode list and the others keep their offsets to it. With tops at 120, 124 and 118 and a
      // target of 90 the gaps are 30, 34 and 28, and moving by 28 gives 92, 96 and 90.
      int distance = 0;
      bool first = true;
      for (int id : {kOhpTrayLabel, kOhpTrayStop, kOhpTray}) {
        if (!UiKit_HasControl(page, id)) continue;
        const int d = TopOf(page, id) - target;
        if (first || d < distance) distance = d;
        first = false;
      }
      if (!first)
        for (int id : {kOhpTrayStop, kOhpTrayLabel, kOhpTray}) MoveUp(page, id, distance);
    }
    HideUnlessAvailable(page, context, {kOhpMode});
  }
  for (int id : kOptional) HideUnlessAvailable(page, context, {id});
  if (!c.EntryPaperName)
    for (int id : {kEntryNameSelect, kFrontEntryLabel, kFrontEntry, kBackEntryLabel, kBackEntry})
      Ui_ShowControl(page, id, FALSE);
  if (!c.DefMediaType_Cover) Ui_ShowControl(page, kDefaultPaper, FALSE);
  // Entry paper names and paper profiles exclude each other: type 1 hides the six profile
  // controls, every other type hides the entry names and leaves the profiles to the availability
  // test.
  if (c.EntryPaperType != 1) {
    for (int id : {kFrontEntryStop, kFrontEntryLabel, kFrontEntry, kBackEntryStop, kBackEntryLabel,
                   kBackEntry})
      Ui_ShowControl(page, id, FALSE);
    HideUnlessAvailable(page, context, {3306, 3307, 3308, 3309, 3310, 3311});
  } else {
    for (int id = 3306; id <= 3311; ++id) Ui_ShowControl(page, id, FALSE);
  }
}

// ---- PSN_SETACTIVE ----

void FillAndShow(HWND page, const void* context, bool routing) {
  // The order matters: selecting searches the items, so lists are filled first, and filling the
  // OHP mode list can clear bOHP, so the check boxes are shown after that.
  const Cfg_DeviceConfig* c = Config();
  const OEMDEV* s = Settings(context);
  if (!s) return;
  // In a routing refresh these four lists keep their items, but the selection further down is
  // still renewed from the settings.
  if (!routing)
    for (int id : {kFrontMode, kFrontTray, kBackMode, kBackTray})
      Tab_CoverFillList(page, context, id);
  FillEntryNames(page, context);
  if (c && c->OHP_Interleave) {
    Tab_CoverFillList(page, context, kOhpMode);
    Tab_CoverFillList(page, context, kOhpTray);
  }
  if (c && c->PerPageSetting) Tab_CoverFillList(page, context, kPerPageList);
  if (c && c->PICover) {
    Tab_CoverFillList(page, context, kPIFrontTray);
    Tab_CoverFillList(page, context, kPIBackTray);
  }
  if (c && c->FCover_PaperProfile) Pop_FillPaperProfileFrontCover(page, context);
  if (c && c->BCover_PaperProfile) Pop_FillPaperProfileBackCover(page, context);
  for (int id : kChecks) ShowControl(page, context, id);
  for (int id : kLists) ShowControl(page, context, id);
  ShowInsertNumber(page, s, kFrontInsert);
  ShowInsertNumber(page, s, kBackInsert);
  SelectEntryNames(page, context);
  Pop_SelectPaperProfileFrontCover(page, context);
  Pop_SelectPaperProfileBackCover(page, context);
}

// ---- leaving ----

// Stores the insert page number of the edit; while the page is left a
// number outside the model's range is refused with a message. False when
// refused.
bool StoreInsertPage(HWND page, const void* context, const InsertPage& insert, bool validating) {
  OEMDEV* s = Settings(context);
  HWND edit = GetDlgItem(page, insert.edit);
  // A missing or hidden edit must not keep the user on the page. The style bit is tested because
  // IsWindowVisible would also be false whenever the page itself is hidden. A disabled edit is
  // still checked.
  if (!edit || !(GetWindowLongPtrW(edit, GWL_STYLE) & WS_VISIBLE) || !s) return true;
  // An empty edit reads as 0 and is refused when the minimum is above 0.
  const auto number = static_cast<int32_t>(GetDlgItemInt(page, insert.edit, nullptr, FALSE));
  if (validating && !InsertInRange(insert, number)) {
    Ui_MessageBoxPool(page, kRangeCaption, kRangeText, kRangeExtra, MB_ICONWARNING,
                      insert.minimum(), insert.maximum());
    return false;
  }
  SetInsertNumber(s, insert, number);
  return true;
}

// Returns the id of the edit whose number was refused, or 0 when the page may be left. The back
// cover's number is looked at only after the front one has passed.
int Validate(HWND page, const void* context) {
  int failed = 0;
  if (!StoreInsertPage(page, context, kFrontInsert, true))
    failed = kFrontInsert.edit;
  else if (!StoreInsertPage(page, context, kBackInsert, true))
    failed = kBackInsert.edit;
  if (failed) UiKit_UnsubclassListTips(context, page);
  return failed;
}

// ---- control handlers ----

void InvalidatePane(HWND page) {
  Prv_InvalidatePane(page);
}

// The full check after the page itself changed settings.
void FullCheck(HWND page, const void* context) {
  // Passes 0 because no single control is behind the change. The result is dropped, so nothing is
  // put back here on a refusal.
  DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
}

INT_PTR RunChange(HWND page, const void* context, int id) {
  Tab_CoverField field = {};
  OEMDEV* s = Settings(context);
  Tab_ControlChange change = {};
  change.ControlId = id;
  // Without settings or a known field the count stays 0 and the change carries no field.
  if (s && Tab_CoverFieldOf(id, &field)) {
    change.Fields[0] = {reinterpret_cast<BYTE*>(s) + field.Offset, field.Size};
    change.FieldCount = 1;
  }
  // These two give the shared protocol the page's own way of storing a control in its field and of
  // displaying the field again.
  change.Store = StoreControl;
  change.Show = ShowControl;
  return Tab_RunControlChange(&kDesc, page, &change);
}

// A choice of a whole record (entry paper name, paper profile): read by
// its list's reader (nothing happens when nothing was read), checked, put
// back and shown again when refused; a change is one of the record's key.
struct RecordChoice {
  int listId;
  size_t offset, size;
  size_t keyOffset;  // of the record's 16-bit key
  int (*read)(HWND, const void*);
  void (*select)(HWND, const void*);
};
const RecordChoice kRecordChoices[] = {
    {kFrontEntry, offsetof(OEMDEV, TrayEntryNameSetInfo.FCTaryEntryName), sizeof(OemDev_EntryName),
     offsetof(OemDev_EntryName, nEntryNameIndex), Pop_GetEntryPaperNameFrontCover,
     Pop_SelectEntryPaperNameFrontCover},
    {kBackEntry, offsetof(OEMDEV, TrayEntryNameSetInfo.BCTaryEntryName), sizeof(OemDev_EntryName),
     offsetof(OemDev_EntryName, nEntryNameIndex), Pop_GetEntryPaperNameBackCover,
     Pop_SelectEntryPaperNameBackCover},
    {kFrontProfile, offsetof(OEMDEV, FCoverPPFValue), sizeof(OemDev_PaperProfile),
     offsetof(OemDev_PaperProfile, nPPFIndex), Pop_ReadPaperProfileFrontCover,
     Pop_SelectPaperProfileFrontCover},
    {kBackProfile, offsetof(OEMDEV, BCoverPPFValue), sizeof(OemDev_PaperProfile),
     offsetof(OemDev_PaperProfile, nPPFIndex), Pop_ReadPaperProfileBackCover,
     Pop_SelectPaperProfileBackCover},
};

INT_PTR RunRecordChoice(HWND page, const void* context, const RecordChoice& choice) {
  OEMDEV* s = Settings(context);
  if (!s) return 0;
  BYTE* record = reinterpret_cast<BYTE*>(s) + choice.offset;
  // Sized for the larger of the two record types, which the assertion below guarantees. A choice
  // with a third record type would need the same test.
  BYTE saved[sizeof(OemDev_EntryName)] = {};
  static_assert(sizeof(OemDev_EntryName) >= sizeof(OemDev_PaperProfile));
  std::memcpy(saved, record, choice.size);
  if (!choice.read(page, context)) return 0;
  const int32_t result = DoConstraints(0, page, ToolWnd(context), choice.listId, -1, 0);
  if (Tab_IsRefusal(result)) {
    std::memcpy(record, saved, choice.size);
    choice.select(page, context);
  }
  DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
  // After a refusal the record equals the saved copy, so the sheet is not marked. Bytes outside
  // the key may differ without counting as a change.
  if (std::memcmp(record + choice.keyOffset, saved + choice.keyOffset, sizeof(int16_t)) != 0) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
  }
  Tab_CoverUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR FrontTrayChosen(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 0;
  // Remembered to tell an accepted change from a refused or repeated choice. RunChange may put the
  // old tray back, and then the back cover must stay as it is.
  const SHORT before = s->nFrontCoverTray;
  RunChange(page, context, kFrontTray);
  TrayAvailability(page, context, true);
  // A booklet is wrapped in one cover sheet: the back cover comes from the
  // same tray.
  if (s->nFrontCoverTray != before && (s->nDuplex == 3 || s->nDuplex == 4)) {
    s->nBackCoverTray = s->nFrontCoverTray;
    Tab_CoverSelectList(page, context, kBackTray);
  }
  return 1;
}

// After a PI cover check box: when the cover is off and its insert page
// lies outside the model's range, the default number comes back.
void ResetInsertIfOutOfRange(HWND page, const void* context, const InsertPage& insert) {
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  // While the box is checked an out-of-range number is left alone, as Validate reports it when the
  // page is left.
  if (!s || !defaults || Ui_ButtonGetCheck(page, insert.check) == BST_CHECKED) return;
  if (!UiKit_HasControl(page, insert.edit)) return;
  // Validate also checks a disabled edit. A bad number left behind a switched-off cover would
  // otherwise block leaving the page while its edit cannot be used.
  const auto shown = static_cast<int32_t>(GetDlgItemInt(page, insert.edit, nullptr, FALSE));
  if (InsertInRange(insert, shown)) return;
  SetInsertNumber(s, insert, InsertNumber(defaults, insert));
  ShowInsertNumber(page, s, insert);
  // The number was changed by the page and not through a checked control, so the whole set of
  // constraints runs once more before hints and sheet are updated.
  FullCheck(page, context);
  Tab_UpdateStaplePunchAvailability(page, context, 0);
  DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, s);
}

// Also serves the two tray lists, for which neither reset applies. The controls are updated last
// because both the check and the reset can change what they depend on.
INT_PTR PICoverChanged(HWND page, const void* context, int id) {
  Tab_CoverPICoverChanged(page, context, id, TAB_PAGE_COVER_PAGE);
  if (id == kPIFront) ResetInsertIfOutOfRange(page, context, kFrontInsert);
  if (id == kPIBack) ResetInsertIfOutOfRange(page, context, kBackInsert);
  Tab_CoverUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR EditPerPageLists(HWND page, const void* context) {
  // Cleared before each opening, so that a row left over from the last one is not taken up again.
  Pop_GetPerPagePopupState()->CurrentRow = 0;
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenPerPageSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // Done for either outcome of the popup; only result 1 goes on to the steps that count as a
  // change.
  TrayAvailability(page, context, true);
  TrayAvailability(page, context, false);
  FillEntryNames(page, context);
  SelectEntryNames(page, context);
  if (result == 1) {
    // The items show the names of the per-page records, so a changed name appears only after the
    // list is filled again. Filling drops the selection, hence the call that follows.
    Tab_CoverFillList(page, context, kPerPageList);
    Tab_CoverSelectList(page, context, kPerPageList);
    Tab_CoverSetCheck(page, context, kFront);
    Tab_CoverSetCheck(page, context, kPIFront);
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, Settings(context));
    FullCheck(page, context);
    Tab_CoverUpdateControls(page, context);
  }
  InvalidatePane(page);
  return 1;
}

INT_PTR EntryNameSelect(HWND page, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  if (c && c->EntryPaperType == 1) {
    // Both choices are stored before the popup opens, so that the settings match what the page
    // shows.
    Pop_GetEntryPaperNameFrontCover(page, context);
    Pop_GetEntryPaperNameBackCover(page, context);
    Ui_SetPopupOpen(context, 1);
    const INT_PTR result = UiKit_OpenEntryNameSelect(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    // Result 2 needs only the entry names rebuilt. Every other result refreshes the whole page,
    // constraint check included.
    if (result == 2) {
      TrayAvailability(page, context, true);
      TrayAvailability(page, context, false);
      FillEntryNames(page, context);
      SelectEntryNames(page, context);
    } else {
      Tab_CoverRefresh(page, context);
    }
  } else {
    // Models of any other type choose paper profiles here, the same split that Init makes for the
    // visible controls. A missing configuration also leads here.
    Ui_SetPopupOpen(context, 1);
    UiKit_OpenPaperProfileSelect(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    Tab_CoverRefresh(page, context);
  }
  return 1;
}

INT_PTR DefaultPaper(HWND page, const void* context) {
  Tab_RunDefaultPaperPopup(page, context);
  Tab_CoverRefresh(page, context);
  Tab_CoverUpdateControls(page, context);
  return 1;
}

// "Default": every setting of the page that differs from the default
// settings takes the default; a chosen cover paper is cleared.
INT_PTR ResetToDefaults(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (!s || !defaults) return 0;
  Ui_MoveFocusTo(page, kDefault);
  bool changed = false;
  // Compares before it writes, so the flag is set by real differences only, and a page already at
  // its defaults triggers no check and no change of the sheet. A control the page lacks keeps its
  // stored value.
  auto copy = [&](int id) {
    Tab_CoverField field = {};
    if (!UiKit_HasControl(page, id) || !Tab_CoverFieldOf(id, &field)) return;
    const int32_t wanted = Tab_CoverReadField(defaults, field);
    if (Tab_CoverReadField(s, field) == wanted) return;
    Tab_CoverWriteField(s, field, wanted);
    ShowControl(page, context, id);
    changed = true;
  };
  for (int id : {kFront, kFrontMode, kFrontTray, kBack, kBackMode, kBackTray}) copy(id);
  if (Pop_ClearEntryPaperNameFrontCover(context)) {
    Pop_SelectEntryPaperNameFrontCover(page, context);
    changed = true;
  }
  if (Pop_ClearEntryPaperNameBackCover(context)) {
    Pop_SelectEntryPaperNameBackCover(page, context);
    changed = true;
  }
  if (UiKit_HasControl(page, kFrontProfile) && Pop_ClearPaperProfileFrontCover(context)) {
    Pop_SelectPaperProfileFrontCover(page, context);
    changed = true;
  }
  if (UiKit_HasControl(page, kBackProfile) && Pop_ClearPaperProfileBackCover(context)) {
    Pop_SelectPaperProfileBackCover(page, context);
    changed = true;
  }
  for (int id : {kOhp, kOhpMode, kOhpTray, kPerPage, kPerPageList, kPIFront, kPIFrontTray, kPIBack,
                 kPIBackTray})
    copy(id);
  // The insert page numbers have no entry in the field table, so the lambda above cannot copy
  // them.
  for (const InsertPage* insert : {&kFrontInsert, &kBackInsert}) {
    if (!UiKit_HasControl(page, insert->edit)) continue;
    if (InsertNumber(s, *insert) == InsertNumber(defaults, *insert)) continue;
    SetInsertNumber(s, *insert, InsertNumber(defaults, *insert));
    ShowInsertNumber(page, s, *insert);
    changed = true;
  }
  if (changed) {
    Ui_PageState* state = Ui_GetPageState(context);
    // Raised for this one check and lowered straight after it, so that later checks run without
    // it.
    if (state) state->bForcePerPageCheck = 1;
    // Runs once after all fields are written. A check after each field would judge mixtures of old
    // and default values.
    FullCheck(page, context);
    if (state) state->bForcePerPageCheck = 0;
    TrayAvailability(page, context, true);
    TrayAvailability(page, context, false);
    DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  Tab_CoverUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

// EN_CHANGE of an insert page: stored as typed; the range is checked when
// the page is left.
INT_PTR InsertPageChanged(HWND page, const void* context, const InsertPage& insert) {
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s) return 1;
  BOOL read = FALSE;
  const UINT number = GetDlgItemInt(page, insert.edit, &read, FALSE);
  // The flag says that the up-down itself wrote this number. It is used up here, and the up-down
  // is not set again. A typed number is passed on to the up-down instead, so that its next step
  // starts from there.
  if (state && (state->dwPopupModeBits & kSpinFlag))
    state->dwPopupModeBits &= ~kSpinFlag;
  else if (read)
    Ui_UpDownSetPos(page, insert.spin, static_cast<int>(number));
  const int16_t before = InsertNumber(s, insert);
  // An empty or unreadable edit leaves the last number stored: clearing 12 in order to type 7 does
  // not put a 0 in between.
  if (read) SetInsertNumber(s, insert, static_cast<int32_t>(number));
  if (InsertNumber(s, insert) != before) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
  }
  Tab_CoverUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

// Runs on EN_KILLFOCUS, so the constraints judge the finished number and not each typed digit.
INT_PTR InsertPageLeft(HWND page, const void* context, const InsertPage& insert) {
  const int32_t result =
      Cst_RunConstraints(0, page, ToolWnd(context), insert.edit, -1, 0, insert.spin);
  Tab_UpdateStaplePunchAvailability(page, context, 0);
  // A declined number sends the focus back to the edit. Hints and enabled states are left as they
  // are until the user has corrected it.
  if (result == CST_RESULT_DECLINED) {
    Ui_FocusControl(page, insert.edit);
    Tab_SetDialogResult(page, context, DWLP_MSGRESULT, TRUE);
    return 1;
  }
  DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
  Tab_CoverUpdateControls(page, context);
  InvalidatePane(page);
  return 1;
}

INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kFront:
      case kBack:
      case kOhp:
        return RunChange(page, context, id);
      case kPerPage: {
        const OEMDEV* s = Settings(context);
        // Taken before the change, because a refusal puts the old value back. Only when the flag
        // really differs is the front cover box shown again from the settings, which the check may
        // have altered.
        const BYTE before = s ? s->CoverMFP.bUsePerPageSet : 0;
        RunChange(page, context, id);
        if (s && s->CoverMFP.bUsePerPageSet != before) Tab_CoverSetCheck(page, context, kFront);
        return 1;
      }
      case kPIFront:
      case kPIBack:
        return PICoverChanged(page, context, id);
      case kPerPageEdit:
        return EditPerPageLists(page, context);
      case kEntryNameSelect:
        return EntryNameSelect(page, context);
      case kDefaultPaper:
        return DefaultPaper(page, context);
      case kDefault:
        return ResetToDefaults(page, context);
    }
    return 0;
  }
  if (code == CBN_SELENDOK) {
    switch (id) {
      case kFrontMode:
      case kBackMode:
      case kOhpMode:
      case kOhpTray:
      case kPerPageList:
        return RunChange(page, context, id);
      case kFrontTray:
        return FrontTrayChosen(page, context);
      case kBackTray:
        RunChange(page, context, id);
        // Comes after RunChange, so that it judges by the tray that was finally accepted.
        TrayAvailability(page, context, false);
        return 1;
      case kPIFrontTray:
      case kPIBackTray:
        return PICoverChanged(page, context, id);
    }
    // The entry name and profile lists are found through their table, so another such list needs
    // only a row there and no case above.
    for (const RecordChoice& choice : kRecordChoices)
      if (choice.listId == id) return RunRecordChoice(page, context, choice);
    return 0;
  }
  if (const InsertPage* insert = InsertOfEdit(id)) {
    if (code == EN_CHANGE) return InsertPageChanged(page, context, *insert);
    if (code == EN_KILLFOCUS) return InsertPageLeft(page, context, *insert);
  }
  return 0;
}

// ---- drawing ----

constexpr Ui_PageItems kItems = {
    TAB_PAGE_COVER_PAGE,  kHintIcon, kSummary, kPane, true, ToolWnd, kStopIcons,
    std::size(kStopIcons)};

INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  const int id = static_cast<int>(item->CtlID);
  // The shared drawer goes first and answers false for controls it does not know. What is left
  // after the switch goes to the common page items, such as the stop icons and the preview pane.
  if (Tab_CoverDrawListItem(page, context, item)) return 1;
  switch (id) {
    case kFrontTray:
    case kBackTray:
    case kOhpTray:
      Combo_DrawIconItem(page, item);
      return 1;
    case kPIFrontTray:
    case kPIBackTray:
      Pop_DrawIconButton(item);
      return 1;
    case kFrontEntry:
    case kBackEntry:
      Pop_DrawEntryPaperNameItem(item);
      return 1;
    case kFrontProfile:
    case kBackProfile:
      Pop_DrawPaperProfileItem(item);
      return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Uses the same picture height that Tab_CoverFillList sets by message, so the height does not jump
// when a list is filled. Other controls return 0.
INT_PTR MeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case kFrontMode:
    case kBackMode:
    case kOhpMode:
      item->itemHeight = TAB_COVER_PICTURE_ITEM_HEIGHT;
      return 1;
    case kPerPageList:
    case kFrontTray:
    case kBackTray:
    case kOhpTray:
    case kPIFrontTray:
    case kPIBackTray:
    case kFrontEntry:
    case kBackEntry:
    case kFrontProfile:
    case kBackProfile:
      item->itemHeight = TAB_COVER_ITEM_HEIGHT;
      return 1;
  }
  return 0;
}

// ---- other messages ----

// WM_DESTROY: the sheet's per-page lists go with the page.
void Destroy(HWND, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // Taken by reference so that the slot itself is cleared. A later look at the page state then
  // finds no record instead of a freed one.
  for (Pop_PerPageList*& list : state->pPerPageLists) {
    Cfg_FreeInterSheetList(list);
    list = nullptr;
  }
}

// UDN_DELTAPOS of an insert page's up-down: the new number goes into the
// edit, and the edit's change leaves the up-down alone.
INT_PTR OtherMessage(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->code != kDeltaPos) return 0;
  if (!InsertOfSpin(header->idFrom)) return 0;
  // This callback is not handed the context, so it is read from the dialog, where
  // Prc_DocCoverPageProc_T3 also finds it.
  const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
  return Pop_UpDownDeltaToInt(reinterpret_cast<const NMUPDOWN*>(lParam), page, context);
}

}  // namespace

// ---- the page ----

INT_PTR Tab_CoverRefresh(HWND page, const void* context) {
  if (!context) return 0;
  Ui_PageState* state = Ui_GetPageState(context);
  // This flag and bRefreshing cover the whole refresh. Both are lowered at the end, so no early
  // return may be added in between.
  if (state) state->bForcePerPageCheck = 1;
  Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_COVER_PAGE);
  if (values) values->bRefreshing = 1;
  const BOOL hosted = Tab_IsInMyTab(context);
  // Inside My Tab the page is nested deeper, so the sheet is the root window and not the direct
  // parent.
  HWND sheet = hosted ? GetAncestor(page, GA_ROOT) : GetParent(page);
  // The focus goes to the tab control. The message is posted, so it takes effect after the
  // activation has been handled, and the final 1 says that wParam is a window handle.
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  bool tips = true;
  if (Tab_SheetHasMyTab(page)) {
    // With My Tab in the sheet the settings are rechecked first, so that the lists are filled from
    // the adjusted values and one full check afterwards is enough.
    Tab_RecheckSheetSettings(page, context, TAB_PAGE_COVER_PAGE, TRUE, TRUE, kRecheckMask);
    const bool routing = PopupRouting(page, context);
    FillAndShow(page, context, routing);
    FullCheck(page, context);
    Tab_UpdateStaplePunchAvailability(page, context, 0);
    TrayAvailability(page, context, true);
    TrayAvailability(page, context, false);
    DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
    Tab_CoverUpdateControls(page, context);
    tips = !routing;
  } else {
    // Checked before the lists are filled, so that they display adjusted settings. The check is
    // repeated after FillAndShow, which can itself clear bOHP.
    FullCheck(page, context);
    TrayAvailability(page, context, true);
    TrayAvailability(page, context, false);
    DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
    FillAndShow(page, context, PopupRouting(page, context));
    FullCheck(page, context);
    DispHintControl(page, context, TAB_PAGE_COVER_PAGE);
    Tab_CoverUpdateControls(page, context);
  }
  // False only after a routing refresh in a sheet with My Tab, where the cover lists kept their
  // items.
  if (tips) {
    if (hosted)
      Tab_AddMyTabListTips(page, context);
    else
      Tab_InstallListTips(&kDesc, page, context);
  }
  if (values) values->bRefreshing = 0;
  if (state) state->bForcePerPageCheck = 0;
  return 0;
}

void Tab_CoverUpdateControls(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  const Cfg_DeviceConfig* c = Config();
  if (!s) return;
  const BOOL front = s->bFrontCover ? TRUE : FALSE;
  for (int id : {kFrontMode, kFrontTrayLabel, kFrontTray, kFrontEntryLabel, kFrontEntry,
                 kFrontProfileLabel, kFrontProfile})
    Ui_EnableControl(page, id, front);
  HWND backBox = GetDlgItem(page, kBack);
  // A disabled box switches its row off even though bBackCover may still be set. A page without
  // the box goes by the setting alone.
  const BOOL back = s->bBackCover && (!backBox || IsWindowEnabled(backBox)) ? TRUE : FALSE;
  for (int id : {kBackMode, kBackTrayLabel, kBackTray, kBackEntryLabel, kBackEntry,
                 kBackProfileLabel, kBackProfile})
    Ui_EnableControl(page, id, back);
  if (c && c->OHPPrint) Ui_EnableControl(page, kOhp, Cst_IsOhpInterleaveAllowed() ? TRUE : FALSE);
  const BOOL ohp = s->bOHP ? TRUE : FALSE;
  Ui_EnableControl(page, kOhpTrayLabel, ohp);
  Ui_EnableControl(page, kOhpTray, ohp);
  // The mode list follows the check box only on models that offer a choice of mode.
  if (c && c->OHP_Interleave_op) Ui_EnableControl(page, kOhpMode, ohp);
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (c && c->EMFSpool && device && device->nEMFSpool) Ui_EnableControl(page, kPerPage, FALSE);
  const BOOL perPage = s->CoverMFP.bUsePerPageSet ? TRUE : FALSE;
  Ui_EnableControl(page, kPerPageList, perPage);
  Ui_EnableControl(page, kPerPageEdit, perPage);
  const BOOL piFront = s->CoverMFP.bPIFCover ? TRUE : FALSE;
  const BOOL piBack = s->CoverMFP.bPIBCover ? TRUE : FALSE;
  for (int id :
       {kPIFrontTray, kFrontInsert.label, kFrontInsert.edit, kFrontInsert.spin, kFrontInsert.range})
    Ui_EnableControl(page, id, piFront);
  for (int id :
       {kPIBackTray, kBackInsert.label, kBackInsert.edit, kBackInsert.spin, kBackInsert.range})
    Ui_EnableControl(page, id, piBack);
  Prv_EnableWebButton(page, context);
  Pop_UpdateAutoPaperControls(page, context);
  Pop_EnableEntryNameSelectButton(page);
  // Has to stay last: the steps above enable controls from the settings alone and know nothing of
  // the permission.
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kNoPermission; *id; ++id) Ui_EnableControl(page, *id, FALSE);
}

DLLEXPORT INT_PTR CALLBACK Prc_DocCoverPageProc_T3(HWND page, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Property sheet notification codes are negative numbers while the code in the header is
    // unsigned, hence the cast.
    if (header && header->code == static_cast<UINT>(PSN_SETACTIVE)) {
      INT_PTR hookResult = 0;
      // When the chain has handled the activation, its result is returned and the page is not
      // refreshed here.
      if (Tab_RunPageChain(TAB_KIND_COVER_PAGE, page, message, wParam, lParam, &hookResult))
        return hookResult;
      // Tab_CoverRefresh returns 0, which accepts the activation. Without a context it does
      // nothing.
      return Tab_CoverRefresh(page,
                              reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER)));
    }
  }
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
