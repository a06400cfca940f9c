// The Other page: the per-user job control for spreadsheet printing (kept
// in the registry, not in the settings), the presentation job control,
// e-mail notification with its address, the rectangle output mode,
// two-colour gradation and the blank-page check with its ratio; and the
// button to the Version popup.
#include "uiproc/pages/other_page.h"

#include <cstring>
#include <string>

#include "common/excel_job_ctrl.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/email_address.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/pages/page_procs.h"

namespace {

// Edits one page of print settings through a shared page engine: kDesc binds the handlers and
// control lists, and the exported procedure hands each message to Tab_RunPageProc with it. Most
// controls write straight into the private devmode, while the spreadsheet job control stays in the
// page state until OnApply writes it for the printer. A change is stored, checked against the
// constraints where it touches the devmode options, shown in the hints and reported to the sheet;
// UpdateControls then sets the enable states again. The check boxes share kCheckBoxes, so storing,
// showing and resetting them needs no code per control.
constexpr int kExcelJobCtrl = 2263;
constexpr int kPowerPoint = 2261;
constexpr int kEmailNotify = 1218;
constexpr int kEmailStop = 2501;
constexpr int kEmailAddress = 1880;
constexpr int kRectOutMode = 2527;
constexpr int kRectOutStop = 2528;
constexpr int kGradation = 2592;
constexpr int kGradationStop = 2591;
constexpr int kBlankCheck = 2597;
constexpr int kBlankRatio = 2598;
constexpr int kBlankStop = 2596;
constexpr int kVersion = 1865;
constexpr int kDefault = 1032;
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
constexpr int kHintIcon = 1015;
constexpr int kPane = 1235;

// MessageStr slots of the e-mail warnings.
constexpr int kCaptionSlot = 1;
constexpr int kEmailMissingSlot = 3;
constexpr int kEmailMissingExtraSlot = 110;
constexpr int kEmailInvalidSlot = 221;
// The address Default compares (characters).
constexpr int kDefaultCompareChars = 259;

constexpr char kRatioList[] = "ChkBlankRatio_op";

const Tab_HelpPair kHelp[] = {
    {1131, 9570}, {1132, 9570}, {1133, 9580},  {1134, 9590},  {1865, 9230},  {2263, 9210},
    {2264, 9210}, {2261, 9220}, {2262, 9220},  {2501, 13060}, {1218, 13060}, {1880, 1330},
    {2527, 9240}, {2528, 9240}, {2592, 9250},  {2591, 9250},  {2597, 1331},  {2596, 1331},
    {1201, 9520}, {1032, 9510}, {1130, 11000}, {1199, -1},    {1235, -1},    {1123, -1},
    {1069, -1},   {1135, -1},   {2598, -1},    {1074, -1},    {1015, -1},    {1016, -1},
    {0, 0}};
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 2263, 2261,
                             1218, 1880, 2527, 2592, 2597, 2598, 1032, 0};
const int kOptional[] = {2263, 2264, 2261, 2262, 2527, 2528, 2592, 2591,
                         2597, 2598, 2596, 1218, 1880, 2501, 0};
const int kFitTexts[] = {2263, 2261, 1218, 2527, 2592, 2597, 0};
const int kStopIcons[] = {2262, 2264, 2501, 2528, 2591, 2596, 0};

// Declared ahead because UpdateControls and OnCommand pass the descriptor on, while its definition
// needs their addresses.
extern const Tab_PageDesc kDesc;

// The result can be null. The message handlers test it first; helpers such as StoreCheckBox,
// ShowRatio, StoreRatio and ChangeOf use it untested and must run only after that test.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Without a device configuration each switch counts as off.
bool HasSwitch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->*field != 0;
}

bool EmfSpooling(const void* context) {
  const DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  return options && options->nEMFSpool != 0;
}

Ui_PageState* State(const void* context) {
  return Ui_GetPageState(context);
}

// ---- the check boxes and the ratio list ----

struct CheckBox {
  int id;
  // Each row sets exactly one of byteField and longField, because the devmode keeps these flags in
  // two widths. ValueOf and SetValue test byteField first.
  BYTE OEMDEV::*byteField;
  LONG OEMDEV::*longField;
  // Read by OnDefault: a reset of a box with true here also marks the Easy Set as modified.
  bool presetChange;
};
const CheckBox kCheckBoxes[] = {
    {kPowerPoint, nullptr, &OEMDEV::bPPTRmvWhiteBkg, true},
    {kRectOutMode, &OEMDEV::bRectOutMode, nullptr, true},
    {kGradation, &OEMDEV::b2ColorGradation, nullptr, true},
    {kBlankCheck, &OEMDEV::bChkBlankRatio, nullptr, true},
    {kEmailNotify, &OEMDEV::bEmailNotify, nullptr, false},
};

// Null for an id outside the table, such as kExcelJobCtrl, whose value is not in the devmode.
// StoreCheckBox and ShowCheckBox then do nothing.
const CheckBox* CheckBoxOf(int id) {
  for (const CheckBox& box : kCheckBoxes)
    if (box.id == id) return &box;
  return nullptr;
}

LONG ValueOf(const OEMDEV* settings, const CheckBox& box) {
  return box.byteField ? settings->*box.byteField : settings->*box.longField;
}

void SetValue(OEMDEV* settings, const CheckBox& box, LONG value) {
  if (box.byteField)
    settings->*box.byteField = static_cast<BYTE>(value);
  else
    settings->*box.longField = value;
}

// A control missing from the dialog reads as unchecked, so this would store 0 for it. OnValidate
// therefore looks for the control before it calls this.
void StoreCheckBox(HWND page, const void* context, int id) {
  if (const CheckBox* box = CheckBoxOf(id))
    SetValue(Settings(context), *box, IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0);
}

void ShowCheckBox(HWND page, const void* context, int id) {
  if (const CheckBox* box = CheckBoxOf(id))
    Ui_ButtonSetCheck(page, id, ValueOf(Settings(context), *box) ? BST_CHECKED : BST_UNCHECKED);
}

// Each combo item carries a pointer to its catalogue row as item data, not a copy, so the rows
// must outlive the combo's contents. ShowRatio and StoreRatio read the value back through that
// pointer.
void FillRatios(HWND page) {
  Ui_ComboResetContent(page, kBlankRatio);
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(kRatioList);
  if (!list || !list->Rows) return;
  const size_t rows = Cfg_CountOptionRows(list->Rows, list->RowSize, list->Capacity);
  for (size_t i = 0; i < rows; ++i) {
    const BYTE* row = list->Rows + i * list->RowSize;
    WCHAR text[48] = {};
    // A row too short to hold the text gives an empty entry instead of a read past its end.
    // Copying one character less than the buffer holds keeps the last zero as terminator, so at
    // most 47 characters show.
    if (list->RowSize >= sizeof(Cfg_OptionRow) + sizeof text)
      std::memcpy(text, row + sizeof(Cfg_OptionRow), sizeof text - sizeof(WCHAR));
    const LRESULT at = Ui_ComboInsertString(page, kBlankRatio, static_cast<int>(i), text);
    // The insert returns a negative code on failure; no item exists then to take the data.
    if (at >= 0)
      Ui_ComboSetItemData(page, kBlankRatio, static_cast<int>(at), reinterpret_cast<LPARAM>(row));
  }
}

// Copies the head out of the row, so the row's address need not be aligned for the structure.
int32_t RowValue(LRESULT data) {
  Cfg_OptionRow head = {};
  std::memcpy(&head, reinterpret_cast<const void*>(data), sizeof head);
  return head.Value;
}

// Selects by stored value, not by position, and clears the selection when no row has the value.
// The unused last parameter is there to fit the Show hook that ChangeOf fills in.
void ShowRatio(HWND page, const void* context, int) {
  const int count = static_cast<int>(Ui_ComboGetCount(page, kBlankRatio));
  for (int i = 0; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, kBlankRatio, i);
    // Both 0 and CB_ERR must be ruled out before RowValue, which treats the data as an address.
    if (data && data != CB_ERR && RowValue(data) == Settings(context)->nChkBlankRatio) {
      Ui_ComboSetCurSel(page, kBlankRatio, i);
      return;
    }
  }
  Ui_ComboSetCurSel(page, kBlankRatio, -1);
}

// With nothing selected the setting keeps its value. The row value is narrowed to a byte, so the
// list's values have to lie within 0 to 255.
void StoreRatio(HWND page, const void* context, int) {
  const int selection = static_cast<int>(Ui_ComboGetCurSel(page, kBlankRatio));
  if (selection < 0) return;
  const LRESULT data = Ui_ComboGetItemData(page, kBlankRatio, selection);
  if (data && data != CB_ERR) Settings(context)->nChkBlankRatio = static_cast<BYTE>(RowValue(data));
}

void ShowExcelJobCtrl(HWND page, const void* context) {
  const Ui_PageState* state = State(context);
  Ui_ButtonSetCheck(page, kExcelJobCtrl,
                    state && state->nExcelJobCtrl ? BST_CHECKED : BST_UNCHECKED);
}

// ---- e-mail ----

std::u16string AddressText(HWND page, int maxChars) {
  // The extra character takes the terminator that GetDlgItemTextW writes. The resize then cuts the
  // string to the count copied, which is 0 for an empty or missing control.
  std::u16string text(static_cast<size_t>(maxChars) + 1, u'\0');
  text.resize(static_cast<size_t>(GetDlgItemTextW(page, kEmailAddress, text.data(), maxChars + 1)));
  return text;
}

// The field is cleared first so that no tail of a longer, earlier address remains. The zeros also
// end the new text, since only its characters are copied.
void StoreAddress(OEMDEV* settings, const std::u16string& address) {
  std::memset(settings->szEmailAddress, 0, sizeof settings->szEmailAddress);
  std::memcpy(settings->szEmailAddress, address.data(),
              std::min<size_t>(address.size(), TAB_EMAIL_CHARS) * sizeof(WCHAR));
}

// Moves a control up by dy, keeping its left, width and height.
void MoveUp(HWND page, int id, LONG dy) {
  HWND control = GetDlgItem(page, id);
  if (!control) return;
  RECT r = {};
  GetWindowRect(control, &r);
  // GetWindowRect answers in screen coordinates, but MoveWindow wants a child's place in its
  // parent's client area.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, r.top - dy, r.right - r.left, r.bottom - r.top, TRUE);
}

// Gives the top in the page's client coordinates, or 0 when the control is missing.
LONG TopOf(HWND page, int id) {
  RECT r = {};
  if (HWND control = GetDlgItem(page, id)) {
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  }
  return r.top;
}

// ---- the page's parts ----

void UpdateControls(HWND page, const void* context) {
  Prv_EnableWebButton(page, context);
  if (HasSwitch(&Cfg_DeviceConfig::EmailNotify))
    Ui_EnableControl(page, kEmailAddress, IsDlgButtonChecked(page, kEmailNotify) == BST_CHECKED);
  if (HasSwitch(&Cfg_DeviceConfig::ChkBlankRatio)) {
    // EMF spooling rules out the blank-page check: the stop icon shows and both controls are
    // disabled. Without spooling the check box is enabled, and the ratio list only while the box
    // is checked.
    const bool emf = EmfSpooling(context);
    Ui_ShowControl(page, kBlankStop, emf);
    Ui_EnableControl(page, kBlankCheck, !emf);
    Ui_EnableControl(page, kBlankRatio,
                     !emf && IsDlgButtonChecked(page, kBlankCheck) == BST_CHECKED);
  }
  // Runs last so that the enable calls above cannot overwrite what it sets.
  Tab_ApplyPermission(&kDesc, page, context);
}

void OnInit(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  if (!settings) return;
  // UpdateControls disables the check box under EMF spooling, so the user could not clear a value
  // left on from before.
  if (EmfSpooling(context)) settings->bChkBlankRatio = 0;
  const bool hosted = Tab_IsInMyTab(context) != FALSE;
  const bool email = HasSwitch(&Cfg_DeviceConfig::EmailNotify);
  // Without the e-mail row the rows below move up to close the gap. On My Tab the layout engine
  // places the controls, so nothing is moved there.
  if (!hosted && !email) {
    // Both steps are measured before the first move, because moving a control changes what TopOf
    // returns. With the e-mail row at 60 and the rectangle row at 84, rowStep is 24 and each later
    // row rises by 24. Icons get their own step, as their tops may differ from those of the boxes.
    const LONG iconStep = TopOf(page, kRectOutStop) - TopOf(page, kEmailStop);
    const LONG rowStep = TopOf(page, kRectOutMode) - TopOf(page, kEmailNotify);
    for (int id : {kRectOutStop, kGradationStop, kBlankStop}) MoveUp(page, id, iconStep);
    for (int id : {kRectOutMode, kGradation, kBlankCheck, kBlankRatio}) MoveUp(page, id, rowStep);
    // The icons' places are where they show now.
    UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  }
  if (email) {
    ShowCheckBox(page, context, kEmailNotify);
    // This limit counts characters; OnAddressTyped adds a second one in ANSI bytes.
    Ui_LimitText(page, kEmailAddress, TAB_EMAIL_CHARS);
    SetDlgItemTextW(page, kEmailAddress, settings->szEmailAddress);
  }
}

void OnRefresh(HWND page, const void* context) {
  if (!Settings(context)) return;
  // The list must be filled before ShowRatio, which can only select among the items present.
  FillRatios(page);
  for (int id : {kPowerPoint, kRectOutMode, kGradation, kBlankCheck})
    ShowCheckBox(page, context, id);
  ShowRatio(page, context, kBlankRatio);
  // The job control can be changed only when the sheet runs inside explorer.exe and the settings
  // may be changed at all; otherwise the box just shows its state.
  Ui_EnableControl(page, kExcelJobCtrl, Ui_CanChangeSettings(context) && Tab_IsHostExplorer());
  ShowExcelJobCtrl(page, context);
  ShowCheckBox(page, context, kEmailNotify);
  SetDlgItemTextW(page, kEmailAddress, Settings(context)->szEmailAddress);
}

// Returns 0 to accept the page, or the id of the address control when a warning was shown. Without
// the e-mail controls there is nothing to check. The box and the address are stored before the
// checks, so the settings hold the entered text even when it is refused.
int OnValidate(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  if (!settings || !GetDlgItem(page, kEmailNotify)) return 0;
  StoreCheckBox(page, context, kEmailNotify);
  StoreAddress(settings, AddressText(page, TAB_EMAIL_CHARS));
  // An empty address gets its own message, but only while notification is on. In the other cases
  // the text goes to the format check, even with notification off.
  if (settings->bEmailNotify && !settings->szEmailAddress[0])
    Ui_MessageBoxPool(page, kCaptionSlot, kEmailMissingSlot, kEmailMissingExtraSlot, MB_ICONWARNING,
                      0, 0);
  else if (!Tab_CheckEmailAddress(settings->szEmailAddress))
    Ui_MessageBoxPool(page, kCaptionSlot, kEmailInvalidSlot, 0, MB_ICONWARNING, 0, 0);
  else
    return 0;
  return kEmailAddress;
}

// OnExcelJobCtrl and OnDefault change only the page state; this is where the page writes the value
// out. Without a page state 0 is written.
void OnApply(HWND, const void* context) {
  const Ui_PageState* state = State(context);
  const HANDLE printer = Ui_GetPrinterHandle(context);
  Ui_ReadExcelJobCtrlCreate(printer, nullptr, Cfg_GetMakerName());
  Ui_WriteExcelJobCtrl(printer, state ? state->nExcelJobCtrl : 0, Cfg_GetMakerName());
}

// Typing: the address is held to 128 ANSI bytes and stored as typed.
void OnAddressTyped(HWND page, const void* context) {
  if (Tab_CutEditToAnsiBytes(page, kEmailAddress, TAB_EMAIL_ANSI_BYTES))
    Tab_NotifySheetChanged(page, context);
  // The text is read again after the cut, so the stored address matches what the control now
  // shows.
  StoreAddress(Settings(context), AddressText(page, TAB_EMAIL_CHARS));
}

// The value lies in the page state, outside the devmode, so this path skips both the constraint
// pass and the Easy Set mark.
void OnExcelJobCtrl(HWND page, const void* context) {
  Ui_PageState* state = State(context);
  if (!state) return;
  const DWORD old = state->nExcelJobCtrl;
  state->nExcelJobCtrl = IsDlgButtonChecked(page, kExcelJobCtrl) == BST_CHECKED ? 1 : 0;
  DispHintControl(page, context, TAB_PAGE_OTHER);
  if (state->nExcelJobCtrl != old) Tab_NotifySheetChanged(page, context);
  UpdateControls(page, context);
  Prv_InvalidatePane(page);
}

void OnDefault(HWND page, const void* context) {
  OEMDEV* settings = Settings(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  Ui_MoveFocusTo(page, kDefault);
  if (!settings || !defaults) return;
  bool changed = false, presetChanged = false;
  for (const CheckBox& box : kCheckBoxes) {
    // A control that is absent from this dialog keeps its setting, so Default resets only what the
    // user can see here.
    if (!GetDlgItem(page, box.id) || ValueOf(settings, box) == ValueOf(defaults, box)) continue;
    SetValue(settings, box, ValueOf(defaults, box));
    ShowCheckBox(page, context, box.id);
    changed = true;
    presetChanged |= box.presetChange;
  }
  if (GetDlgItem(page, kBlankRatio) && settings->nChkBlankRatio != defaults->nChkBlankRatio) {
    settings->nChkBlankRatio = defaults->nChkBlankRatio;
    ShowRatio(page, context, kBlankRatio);
    changed = presetChanged = true;
  }
  Ui_PageState* state = State(context);
  // The same host test as in OnRefresh: where the user cannot change the job control, Default
  // leaves it alone.
  if (state && Tab_IsHostExplorer() && GetDlgItem(page, kExcelJobCtrl)) {
    const DWORD value =
        Ui_ReadDefaultExcelJobCtrl(Ui_GetPrinterHandle(context), nullptr, Ui_GetDeviceConfig());
    if (value != state->nExcelJobCtrl) {
      state->nExcelJobCtrl = value;
      ShowExcelJobCtrl(page, context);
      changed = true;
    }
  }
  // The comparison ignores case, so an address that differs from the default only in capitals
  // stays as it is and does not count as a change.
  if (GetDlgItem(page, kEmailAddress) &&
      lstrcmpiW(AddressText(page, kDefaultCompareChars).c_str(), defaults->szEmailAddress) != 0) {
    const std::u16string address(
        defaults->szEmailAddress,
        std::min<size_t>(lstrlenW(defaults->szEmailAddress), TAB_EMAIL_CHARS));
    StoreAddress(settings, address);
    SetDlgItemTextW(page, kEmailAddress, settings->szEmailAddress);
    changed = true;
  }
  if (changed) {
    // The pass runs once, after all the fields are written, and with control id 0, since no single
    // control caused the change.
    DoConstraints(0, page, Tab_GetPageToolWnd(context, TAB_KIND_OTHER), 0, -1, 0);
    DispHintControl(page, context, TAB_PAGE_OTHER);
    Tab_NotifySheetChanged(page, context);
    Tab_SetMyTabChangeFlag(page, context, 1);
    // Resetting only the e-mail settings or the job control sets changed but not presetChanged, so
    // the Easy Set stays unmarked.
    if (presetChanged) EasySet_MarkModified(page, settings);
  }
  UpdateControls(page, context);
  Prv_InvalidatePane(page);
}

// Describes one control for Tab_RunControlChange: where its field lies, how wide it is and how to
// store and show it. The id must be kBlankRatio or a row of kCheckBoxes, because the lookup result
// is used untested. The field pointers lead into the live devmode, so the description serves only
// the current message.
Tab_ControlChange ChangeOf(const void* context, int id) {
  Tab_ControlChange change = {};
  change.ControlId = id;
  OEMDEV* settings = Settings(context);
  if (id == kBlankRatio) {
    change.Fields[0] = {&settings->nChkBlankRatio, sizeof settings->nChkBlankRatio};
    change.Store = StoreRatio;
    change.Show = ShowRatio;
  } else {
    const CheckBox* box = CheckBoxOf(id);
    if (box->byteField)
      change.Fields[0] = {&(settings->*box->byteField), 1};
    else
      change.Fields[0] = {&(settings->*box->longField), sizeof(LONG)};
    change.Store = StoreCheckBox;
    change.Show = ShowCheckBox;
  }
  change.FieldCount = 1;
  return change;
}

INT_PTR OnCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  if (!Settings(context)) return 0;
  const int id = LOWORD(wParam);
  // The whole wParam is compared, so id and notification code must both match. Other notifications
  // of the same control, such as EN_CHANGE from the address, fall through to 0.
  switch (wParam) {
    case MAKEWPARAM(kEmailAddress, EN_UPDATE):
      OnAddressTyped(page, context);
      return 1;
    case MAKEWPARAM(kBlankRatio, CBN_SELENDOK): {
      const Tab_ControlChange change = ChangeOf(context, id);
      return Tab_RunControlChange(&kDesc, page, &change);
    }
    case MAKEWPARAM(kPowerPoint, BN_CLICKED):
    case MAKEWPARAM(kRectOutMode, BN_CLICKED):
    case MAKEWPARAM(kGradation, BN_CLICKED):
    case MAKEWPARAM(kBlankCheck, BN_CLICKED): {
      const Tab_ControlChange change = ChangeOf(context, id);
      return Tab_RunControlChange(&kDesc, page, &change);
    }
    case MAKEWPARAM(kEmailNotify, BN_CLICKED): {
      // Notification is not a preset's matter: the sheet hears of it, the
      // Easy Set bar does not.
      OEMDEV* settings = Settings(context);
      const BYTE old = settings->bEmailNotify;
      StoreCheckBox(page, context, kEmailNotify);
      // A refusal puts the old value back in both the settings and the box. The comparison below
      // then finds no difference, and the sheet is not told of a change.
      if (Tab_IsRefusal(DoConstraints(0, page, Tab_GetPageToolWnd(context, TAB_KIND_OTHER),
                                      kEmailNotify, -1, 0))) {
        settings->bEmailNotify = old;
        ShowCheckBox(page, context, kEmailNotify);
      }
      DispHintControl(page, context, TAB_PAGE_OTHER);
      if (settings->bEmailNotify != old) Tab_NotifySheetChanged(page, context);
      UpdateControls(page, context);
      Prv_InvalidatePane(page);
      return 1;
    }
    case MAKEWPARAM(kExcelJobCtrl, BN_CLICKED):
      OnExcelJobCtrl(page, context);
      return 1;
    case MAKEWPARAM(kDefault, BN_CLICKED):
      OnDefault(page, context);
      return 1;
    case MAKEWPARAM(kVersion, BN_CLICKED):
      // The flag is set just for the duration of the call that opens the popup, so each path out
      // of this case has to clear it.
      Ui_SetPopupOpen(context, 1);
      UiKit_OpenVersion(page, reinterpret_cast<LPARAM>(context));
      Ui_SetPopupOpen(context, 0);
      UpdateControls(page, context);
      Prv_InvalidatePane(page);
      return 1;
    case MAKEWPARAM(kEasySetSave, BN_CLICKED):
    case MAKEWPARAM(kEasySetEdit, BN_CLICKED):
      UpdateControls(page, context);
      return 1;
  }
  return 0;
}

constexpr Ui_PageItems kItems = {
    TAB_PAGE_OTHER,
    kHintIcon,
    PRV_SUMMARY_CONTROL,
    kPane,
    true,
    [](const void* context) { return Tab_GetPageToolWnd(context, TAB_KIND_OTHER); },
    kStopIcons,
    std::size(kStopIcons)};

INT_PTR OnDrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  // The ratio list is drawn here; the hint icon, the pane and the stop icons named in kItems are
  // left to the shared drawing code.
  if (static_cast<int>(item->CtlID) == kBlankRatio) {
    Pop_DrawIconButton(item);
    return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Uses neither the page nor its context: for a fixed-height owner-drawn combo Windows sends this
// message before WM_INITDIALOG.
INT_PTR OnMeasureItem(HWND, const void*, MEASUREITEMSTRUCT* item) {
  if (!item || item->CtlID != static_cast<UINT>(kBlankRatio)) return 0;
  item->itemHeight = 16;
  return 1;
}

// Fields not assigned here stay zero from the initialiser.
const Tab_PageDesc kDesc = [] {
  Tab_PageDesc desc = {};
  desc.Kind = TAB_KIND_OTHER;
  desc.DisplaySection = "Property_Other";
  desc.HelpTable = kHelp;
  desc.HelpContext = 9200;
  desc.LogoNumber = 1;
  desc.DestroyResult = 0;
  desc.NoPermissionIds = kNoPermission;
  desc.OptionalIds = kOptional;
  desc.FitTextIds = kFitTexts;
  desc.RecheckHints = TRUE;
  desc.NormaliserMask = 3;
  desc.OnInit = OnInit;
  desc.OnCommand = OnCommand;
  desc.OnRefresh = OnRefresh;
  desc.UpdateControls = UpdateControls;
  desc.OnValidate = OnValidate;
  desc.OnApply = OnApply;
  desc.OnDrawItem = OnDrawItem;
  desc.OnMeasureItem = OnMeasureItem;
  return desc;
}();

}  // namespace

int Tab_IsHostExplorer(void) {
  return Ui_IsHostProcess(u"explorer.exe") ? 1 : 0;
}

// My Tab also runs this procedure on its own child, through the row for group 206. Some of the
// controls may be missing there, which is why the handlers test with GetDlgItem.
INT_PTR CALLBACK Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}
