// The User Setting popups: the secure print ID and password, the user box
// file name and number (template 132), the hard disk choice and the
// document-name switch in their place (3356), and the secure print popup of
// print time (199). 132 and 3356 open from the Basic page's User Setting
// button and its output method; 132 also from outside a sheet, and 199 from
// the user-interface core at the start of a document.
//
// The password lives in the settings only encoded with the stored-secret
// cipher; its clear text is in the password edit while a popup is open and
// in buffers wiped after use (account_secrets.h).
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/popup_param.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/account_secrets.h"
#include "uiproc/popups/auth_popup_kit.h"
#include "uiproc/popups/print_time_popups.h"

namespace {

// Templates.
constexpr int kPlain = UI_TEMPLATE_USER_SETTING;               // 132
// Runs in a sheet in every case: OutsideSheetMode never answers true for it, so its page context
// comes from DWLP_USER.
constexpr int kWithDisk = 3356;                                // hard disk and document name
constexpr int kPrintTime = UI_TEMPLATE_USER_SETTING_SECURITY;  // 199

// Controls.
constexpr int kSecureGroup = 1576;
constexpr int kIdLabel = 1394;
constexpr int kId = 1424;
constexpr int kIdRange = 1395;
constexpr int kPasswordLabel = 1340;
constexpr int kPassword = 2027;
constexpr int kPasswordRange = 1422;
constexpr int kBoxGroup = 1415;
constexpr int kFileLabel = 1396;
constexpr int kFileName = 1421;
constexpr int kFileRange = 2119;
constexpr int kBoxLabel = 1341;
constexpr int kBoxNumber = 1419;
constexpr int kBoxRange = 1397;
constexpr int kFileStop = 2536;
constexpr int kBoxStop = 2537;
constexpr int kPasswordStop = 2587;
constexpr int kMissingStop = 2588;
constexpr int kSecondHintIcon = 2228;
constexpr int kDiskGroup = 3358;
constexpr int kDiskStop = 3357;
constexpr int kDiskStop2 = 3457;
constexpr int kEngineDisk = 3359;
constexpr int kControllerDisk = 3360;
constexpr int kDocNamePopup = 3361;
constexpr int kHintIcon = 1015;
constexpr int kHintText = 1016;
constexpr int kSeparator = 1069;
constexpr int kDefault = 1032;
constexpr int kHelp = 9;

// Characters of each field, also the input filter's caps.
constexpr int kIdChars = 16;
constexpr int kPasswordChars = 16;
constexpr int kFileChars = 30;
// CapOf hands these four caps to the EN_UPDATE handling, and the OK-time checks and EditText use
// the same constants. Changing one therefore changes typing, checking and storing together; the
// settings field must still have room for the text plus its terminator, or StoreText cuts it.
constexpr int kBoxChars = 16;

constexpr DWORD kHelpContext = 1291;
// MessageStr slots of the print-time refusal, ToolChipStr slot of the
// missing-data icon; its bitmaps in the image library.
constexpr int kEmfWarningSlot = 299;
constexpr int kWarningCaptionSlot = 7;
constexpr int kMissingTipSlot = 50;
constexpr int kMissingImage = 198;
constexpr int kMissingMask = 199;

// Output methods.
constexpr BYTE kMethodNone = 0;
constexpr BYTE kSecurePrint = 3;
constexpr BYTE kBoxSave = 7;
constexpr BYTE kBoxSavePrint = 8;
// Methods 14 to 16 matter to UpdateDiskStates alone. There 14 just turns the secure print controls
// off, while 15 and 16 are treated like the two box methods, which also turn the disk radios on.
constexpr BYTE kMethod14 = 14;
constexpr BYTE kMethod15 = 15;
constexpr BYTE kMethod16 = 16;

// Pairs of control id and help id. Controls of one row share a topic, for example 1394, 1424 and
// 1395 all lead to 1350. The {0, 0} pair ends the table and has to stay last.
const Tab_HelpPair kHelpPairs[] = {
    {1576, 1340}, {1394, 1350}, {1424, 1350}, {1395, 1350}, {1340, 1360}, {2027, 1360},
    {1422, 1360}, {1415, 1370}, {1396, 1380}, {1421, 1380}, {2119, 1380}, {1341, 1390},
    {1419, 1390}, {1397, 1390}, {3358, 1400}, {3359, 1400}, {3360, 1400}, {3361, 1410},
    {1015, -1},   {1016, -1},   {1069, -1},   {1032, 9510}, {0, 0}};

const int kSecureControls[] = {kSecureGroup,   kIdLabel, kIdRange, kPasswordLabel,
                               kPasswordRange, kId,      kPassword};
// A subset of kSecureControls, kept apart because the password can be locked while the ID stays
// open, for instance when the password is asked at print time.
const int kPasswordControls[] = {kPasswordLabel, kPassword, kPasswordRange};
const int kBoxControls[] = {kBoxGroup, kFileLabel, kBoxLabel, kBoxRange,
                            kFileName, kFileRange, kBoxNumber};
const int kDiskRadios[] = {kEngineDisk, kControllerDisk};
// Locked when the sheet forbids changes; 3356 adds its own.
const int kNoPermission[] = {1576, 1394, 1424, 1395, 1340, 2027, 1422, 1415,
                             1396, 1421, 2119, 1341, 1419, 1397, 1032};
const int kNoPermissionDisk[] = {3358, 3359, 3360, 3361};
// What moves up when a row of the dialog is taken away.
const int kBelowBox[] = {kHintIcon, kHintText, kSeparator, IDOK, IDCANCEL, kDefault, kHelp};
// The document-name switch must stay the first entry: InitDisk passes the list from its second
// entry on when that switch is itself the row taken away.
const int kBelowDisk[] = {kDocNamePopup, kHintIcon, kHintText, kSeparator,
                          IDOK,          IDCANCEL,  kDefault,  kHelp};

// What a popup edits: the private settings with their device options and
// printer, and where Cancel takes the settings back from.
struct Targets {
  // Borrowed pointers, looked up again for each message and not freed here. In a sheet they come
  // from the page context, outside one from g_outside. Each may be null, so callers test settings
  // and options before use.
  OEMDEV* settings = nullptr;
  DMode_DeviceOptionBlock* options = nullptr;
  HANDLE printer = nullptr;
  // Null means the popup runs outside a sheet. ToolOf, ApplyPermission and ResetToDefault rely on
  // that test.
  const void* context = nullptr;  // the page context in a sheet
  OEMDEV* backup = nullptr;
};

// The popup that runs outside a sheet: 132 through Popup_UserSettingDlgT2,
// or 199 at print time. One of them at a time in a process.
struct OutsideSheet {
  OEMDEV* settings = nullptr;
  DMode_DeviceOptionBlock* options = nullptr;
  HANDLE printer = nullptr;
  // Copy of the caller's settings taken while the popup opens. It includes the encoded password,
  // which is why RunOutsideSheet wipes it before the state is reset.
  OEMDEV backup{};
  // The ID as it stood when popup 199 opened. ResetPrintTime restores it from here.
  WCHAR openingId[sizeof(OEMDEV::szSecurePrintID) / sizeof(WCHAR)] = {};
  HWND tooltip = nullptr;
  RECT missingRect{};
  // Worked out once by InitPrintTime and then read at each drawing of the missing-data icon;
  // typing in the edits does not update it.
  bool missing = false;
};
OutsideSheet g_outside;
// Despite its name it guards both outside popups, since they share g_outside. A second one started
// while the first is open would overwrite the pointers the first still works with.
bool g_printTimeRunning = false;

// Popup 199 is always outside a sheet. Template 132 serves both uses, so the running flag set by
// Popup_UserSettingDlgT2 tells them apart; that flag has to be set before the dialog is created.
bool OutsideSheetMode(int templateId) {
  return templateId == kPrintTime || (templateId == kPlain && Ui_IsUserSettingPopupRunning());
}

// Finds what the dialog edits. In a sheet the page context must already be in DWLP_USER, so the
// opening routines store it before their first call here. Outside a sheet the context is left
// null.
Targets TargetsOf(HWND dialog, int templateId) {
  Targets t;
  if (OutsideSheetMode(templateId)) {
    t.settings = g_outside.settings;
    t.options = g_outside.options;
    t.printer = g_outside.printer;
    t.backup = &g_outside.backup;
    return t;
  }
  t.context = reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER));
  t.settings = Ui_GetPrivateDevMode(t.context);
  t.options = Ui_GetDeviceSettings(t.context);
  t.printer = Ui_GetPrinterHandle(t.context);
  t.backup = Ui_GetPopupBackupDevMode(t.context);
  return t;
}

// The tooltip window sits in GWLP_USERDATA in a sheet and in g_outside otherwise, matching where
// the opening routine put it.
HWND ToolOf(HWND dialog, const Targets& t) {
  if (!t.context) return g_outside.tooltip;
  return reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// H: the printer hardens its security, model and device both.
bool Hardened(const Targets& t) {
  return Auth_Config().HardSecurityMode != 0 && t.options && t.options->nHardSecurity != 0;
}
// P: the password is asked when the job prints, so it is neither kept nor
// edited here.
bool AskedAtPrint(const Targets& t) {
  return Auth_Config().PopupUserSettingDlg != 0 && t.options &&
         t.options->nPopupUserSettingDlg != 0;
}
// Looks at the device flag alone, without the model flag that AskedAtPrint also needs. AcceptSheet
// uses it to leave the stored password untouched and unchecked.
bool DeviceAsksAtPrint(const Targets& t) {
  return t.options && t.options->nPopupUserSettingDlg != 0;
}
int SecurePrintMode(const Targets& t) {
  return t.options ? t.options->nSecurePrintModeChoice : 0;
}

// Points into the given settings, including the address of the length, so a helper that rewrites
// the secret can update its length too. The result must not outlive the settings.
Tab_StoredSecret PasswordOf(OEMDEV* s) {
  return {s->bySecurePrintPass, sizeof s->bySecurePrintPass, &s->nSecurePrintPassLen};
}

void Enable(HWND dialog, const int* ids, size_t count, bool enable) {
  for (size_t i = 0; i < count; ++i)
    Ui_EnableWindowIfVisible(GetDlgItem(dialog, ids[i]), enable ? TRUE : FALSE);
}
template <size_t N>
void Enable(HWND dialog, const int (&ids)[N], bool enable) {
  Enable(dialog, ids, N, enable);
}

// The buffer holds one character more than the cap for the terminator: a cap of 16 gives 17.
// GetDlgItemTextW returns the count without the terminator, so the resize leaves just the text, or
// an empty string when the control is empty or absent.
std::u16string EditText(HWND dialog, int id, int maxChars) {
  std::u16string text(static_cast<size_t>(maxChars) + 1, u'\0');
  text.resize(static_cast<size_t>(GetDlgItemTextW(dialog, id, text.data(), maxChars + 1)));
  return text;
}

bool EditEmpty(HWND dialog, int id) {
  return GetWindowTextLengthW(GetDlgItem(dialog, id)) == 0;
}

void StoreText(WCHAR* field, size_t capacity, const std::u16string& text) {
  // Clearing the whole field first means no tail of a longer old text stays behind in the
  // settings, and the last character remains a terminator. With a capacity of 17 at most 16
  // characters are copied and the rest is cut.
  std::memset(field, 0, capacity * sizeof(WCHAR));
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1) * sizeof(WCHAR));
}
template <size_t N>
void StoreText(WCHAR (&field)[N], const std::u16string& text) {
  StoreText(field, N, text);
}

void ShowField(HWND dialog, int id, const WCHAR* field, size_t capacity) {
  // The search for the terminator stops at the capacity, so a field filled to its last character
  // without one is not read past its end.
  std::u16string text(field, std::find(field, field + capacity, u'\0'));
  SetDlgItemTextW(dialog, id, text.c_str());
}
template <size_t N>
void ShowField(HWND dialog, int id, const WCHAR (&field)[N]) {
  ShowField(dialog, id, field, N);
}

// Takes rows away: the controls are hidden, the ones below move up by the
// height of the group that went and the dialog shrinks by as much.
void TakeAwayRows(HWND dialog, const int* hidden, size_t hiddenCount, int groupId, const int* moved,
                  size_t movedCount) {
  RECT group{};
  UiKit_GetControlRectInDialog(dialog, groupId, &group);
  // The height of the group box is the amount everything shifts by, so the group named here has to
  // enclose the rows that are hidden.
  const int distance = group.bottom - group.top;
  for (size_t i = 0; i < hiddenCount; ++i) Ui_ShowControl(dialog, hidden[i], FALSE);
  // A group that is absent or has no height hides the listed controls but leaves the layout and
  // the dialog size as they are.
  if (distance <= 0) return;
  for (size_t i = 0; i < movedCount; ++i) {
    // Each control is read and moved once by the same distance, so the order of the list does not
    // matter. Ids the template lacks are skipped, and SWP_NOSIZE makes the zero width and height
    // irrelevant.
    RECT r{};
    UiKit_GetControlRectInDialog(dialog, moved[i], &r);
    if (HWND control = GetDlgItem(dialog, moved[i]))
      SetWindowPos(control, nullptr, r.left, r.top - distance, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The full window rectangle, borders and caption included, is what SetWindowPos expects as size.
  // Taking the distance off its height shrinks the client area by just that much; SWP_NOMOVE keeps
  // the position.
  RECT frame{};
  GetWindowRect(dialog, &frame);
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - distance,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HideIdRowUnlessModelHasIt(HWND dialog) {
  if (Auth_Config().SecurePrintId != 0) return;
  for (int id : {kIdLabel, kId, kIdRange}) Ui_ShowControl(dialog, id, FALSE);
}

// Disables only, never enables, so it has to run after the steps that may enable controls; both
// state updates call it last. Outside a sheet there is no context and nothing is locked.
void ApplyPermission(HWND dialog, const Targets& t, int templateId) {
  if (!t.context || Ui_CanChangeSettings(t.context)) return;
  for (int id : kNoPermission) Ui_EnableControl(dialog, id, FALSE);
  if (templateId == kWithDisk)
    for (int id : kNoPermissionDisk) Ui_EnableControl(dialog, id, FALSE);
}

// ---- control states ----

void UpdatePlainStates(HWND dialog, const Targets& t, bool firstTime) {
  // Settles which rows can be edited. Secure print, or a model without box saving, turns the box
  // rows off; methods 7 and 8 on a model with box saving turn the secure rows off. Other methods
  // on such a model leave both groups as they were. With firstTime set, the steps that turn a
  // whole group on are skipped.
  if (!t.settings) return;
  const BYTE method = t.settings->nOutputMethod;
  const bool box = Auth_Config().BoxSave != 0;
  // Remembers that an earlier step has locked the password, so that the hardening step further
  // down does not unlock it again.
  bool passwordOff = false;
  if (method != kSecurePrint && box) {
    if (method == kBoxSave || method == kBoxSavePrint) {
      Enable(dialog, kSecureControls, false);
      passwordOff = true;
      if (!firstTime) Enable(dialog, kBoxControls, true);
    }
  } else {
    if (!firstTime) Enable(dialog, kSecureControls, true);
    Enable(dialog, kBoxControls, false);
  }
  // Overrides the method's choice: with secure print the password was just turned on above, and it
  // goes off again here when it is asked at print time.
  const bool asked = AskedAtPrint(t);
  if (asked) {
    Enable(dialog, kPasswordControls, false);
    passwordOff = true;
  }
  if (Hardened(t) ||
      (Auth_Config().FixSecurePrint != 0 && t.options && t.options->nFixSecurePrint)) {
    // Hardened or fixed secure print turns the password edit on, unless it was locked above.
    // Example: method 0 on a model with box saving touches neither group, so passwordOff is still
    // false and the edit is enabled here.
    if (Auth_Config().SecurePrintModeChoice != 0 && SecurePrintMode(t) == 0 && asked)
      Enable(dialog, kPasswordControls, false);
    else if (!passwordOff)
      Enable(dialog, kPasswordControls, true);
  }
  ApplyPermission(dialog, t, kPlain);
}

// The 3356 counterpart of UpdatePlainStates. It sets the disk radios as well, and its hardening
// step differs: a hardened device locks the password here.
void UpdateDiskStates(HWND dialog, const Targets& t, bool firstTime) {
  if (!t.settings) return;
  const BYTE method = t.settings->nOutputMethod;
  // Methods that store the job on a disk. The secure print fields have no meaning for them, and
  // the hardening step below does not unlock the password while one is chosen.
  const bool storing =
      method == kBoxSave || method == kBoxSavePrint || method == kMethod15 || method == kMethod16;
  if (method == kMethodNone) {
    Enable(dialog, kSecureControls, false);
    Enable(dialog, kDiskRadios, false);
  } else if (method == kSecurePrint) {
    if (!firstTime) Enable(dialog, kSecureControls, true);
    Enable(dialog, kBoxControls, false);
    // Secure print leaves the controller disk out of the choice, so just this one of the two
    // radios is locked.
    Ui_EnableControl(dialog, kControllerDisk, FALSE);
  } else if (storing) {
    Enable(dialog, kSecureControls, false);
    if (!firstTime) {
      Enable(dialog, kBoxControls, true);
      Enable(dialog, kDiskRadios, true);
    }
  } else if (method == kMethod14) {
    Enable(dialog, kSecureControls, false);
  }
  const bool asked = AskedAtPrint(t);
  // Comes after the method's branch because secure print has just enabled the password along with
  // the rest of the secure group.
  if (asked) Enable(dialog, kPasswordControls, false);
  if (Auth_Config().HardSecurityMode != 0) {
    if (t.options && t.options->nHardSecurity)
      Enable(dialog, kPasswordControls, false);
    else if (!storing && !asked)
      Enable(dialog, kPasswordControls, true);
  }
  ApplyPermission(dialog, t, kWithDisk);
}

void ShowDisk(HWND dialog, const OEMDEV& s) {
  // 0 checks the engine disk and 1 the controller disk. Another value checks neither, and
  // AcceptSheet then keeps that value unless the user picks a radio.
  Ui_ButtonSetCheck(dialog, kEngineDisk, s.bHDDSave == 0 ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, kControllerDisk, s.bHDDSave == 1 ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, kDocNamePopup, s.bPopupDocNameDlg ? BST_CHECKED : BST_UNCHECKED);
}

// The stored password in the edit, or an empty edit when the password is
// asked at print time.
void ShowPassword(HWND dialog, const Targets& t) {
  if (AskedAtPrint(t) || !t.settings) {
    SetDlgItemTextW(dialog, kPassword, u"");
    return;
  }
  Tab_ShowStoredSecret(dialog, kPassword, t.printer, PasswordOf(t.settings));
}

// ---- opening ----

void InitPlain(HWND dialog, LPARAM lParam) {
  // Must come first: in a sheet TargetsOf reads the page context back from this slot.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const bool sheet = !OutsideSheetMode(kPlain);
  if (!sheet) Ui_MarkPopupWindow(dialog);
  const Targets t = TargetsOf(dialog, kPlain);
  // The backup is taken before the constraint pass and before any edit, so Cancel returns to the
  // state the user opened the popup with.
  if (t.settings && t.backup) std::memcpy(t.backup, t.settings, sizeof(OEMDEV));
  Auth_RelabelPopup(dialog, kPlain, "Dlg_UserSetting");
  HWND tool = CreateToolWnd(dialog);
  if (sheet)
    SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  else
    g_outside.tooltip = tool;
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  // The constraint pass belongs to the sheet. It runs once the tooltip window exists, since it is
  // handed that window.
  if (sheet) DoConstraints(0, dialog, tool, 0, -1, 0);
  DispHintControl(dialog, t.context, kPlain);
  if (sheet) {
    UiKit_LimitEditFieldText(dialog, t.context, kId, kIdChars);
    UiKit_LimitEditFieldText(dialog, t.context, kPassword, kPasswordChars);
    UiKit_LimitEditFieldText(dialog, t.context, kFileName, kFileChars);
    UiKit_LimitEditFieldText(dialog, t.context, kBoxNumber, kBoxChars);
  }
  if (t.settings) {
    ShowField(dialog, kId, t.settings->szSecurePrintID);
    ShowField(dialog, kFileName, t.settings->szBoxFileName);
    ShowField(dialog, kBoxNumber, t.settings->szBoxNumber);
  }
  ShowPassword(dialog, t);
  HideIdRowUnlessModelHasIt(dialog);
  // A model without box saving loses the whole box section, and the hints and buttons below move
  // up into its place.
  if (Auth_Config().BoxSave == 0) {
    const int hidden[] = {kBoxGroup,  kFileLabel, kFileName, kFileRange, kBoxLabel,
                          kBoxNumber, kBoxRange,  kFileStop, kBoxStop};
    TakeAwayRows(dialog, hidden, std::size(hidden), kBoxGroup, kBelowBox, std::size(kBelowBox));
  }
  // In a sheet the constraint pass has just run, so this call counts as the first time and does
  // not switch whole groups on over its result. Outside a sheet no pass has run, and the groups
  // are switched on from here.
  UpdatePlainStates(dialog, t, sheet);
}

void InitDisk(HWND dialog, LPARAM lParam) {
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const Targets t = TargetsOf(dialog, kWithDisk);
  // Taken before the constraint pass, for the same reason as in the plain popup: Cancel copies
  // this backup over the settings.
  if (t.settings && t.backup) std::memcpy(t.backup, t.settings, sizeof(OEMDEV));
  Auth_RelabelPopup(dialog, kWithDisk, "Dlg_UserSetting");
  HWND tool = CreateToolWnd(dialog);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  DoConstraints(0, dialog, tool, 0, -1, 0);
  DispHintControl(dialog, t.context, kWithDisk);
  UiKit_LimitEditFieldText(dialog, t.context, kId, kIdChars);
  UiKit_LimitEditFieldText(dialog, t.context, kPassword, kPasswordChars);
  if (t.settings) {
    ShowField(dialog, kId, t.settings->szSecurePrintID);
    ShowDisk(dialog, *t.settings);
  }
  ShowPassword(dialog, t);
  HideIdRowUnlessModelHasIt(dialog);
  const Cfg_DeviceConfig& model = Auth_Config();
  // A model with just one of the two features loses the row of the other. When both are present,
  // or neither, the layout stays as the template has it.
  if (model.HDDSave == 1 && model.PopupDocNameDlg == 0) {
    const int hidden[] = {kDocNamePopup};
    // Skips the first entry of the list, the document-name switch, because that is the row being
    // hidden. Of the eight entries seven move.
    TakeAwayRows(dialog, hidden, 1, kDocNamePopup, kBelowDisk + 1, std::size(kBelowDisk) - 1);
  } else if (model.HDDSave == 0 && model.PopupDocNameDlg == 1) {
    const int hidden[] = {kDiskStop, kDiskGroup, kEngineDisk, kControllerDisk};
    TakeAwayRows(dialog, hidden, std::size(hidden), kDiskGroup, kBelowDisk, std::size(kBelowDisk));
  }
  UpdateDiskStates(dialog, t, true);
}

// ---- OK ----

// The edit's OK-time check with its rule's length check forced on with a
// minimum of one character; without a rule nothing is checked.
bool CheckNotEmpty(HWND dialog, const void* context, int id, int maxChars) {
  const UiKit_EditFieldDesc* rule = UiKit_FindEditFieldDesc(id);
  if (!rule) return true;
  // Works on a copy, since the rule found is shared with the ordinary checks and must not keep the
  // forced minimum.
  UiKit_EditFieldDesc forced = *rule;
  forced.Length.Mode = UI_CHECK_LENGTH;
  if (forced.MinLength < 1) forced.MinLength = 1;
  (void)context;
  return UiKit_CheckTextLength(&forced, dialog, id, FALSE, maxChars) != 0;
}

bool Check(HWND dialog, const void* context, int id, int maxChars) {
  return UiKit_CheckEditField(dialog, context, id, FALSE, 0, 0, maxChars) != 0;
}

bool CheckEnabled(HWND dialog, const void* context, int id, int maxChars) {
  // A control that is locked or not in the template passes unchecked, because the user could not
  // correct its text.
  HWND control = GetDlgItem(dialog, id);
  if (!control || !IsWindowEnabled(control)) return true;
  return Check(dialog, context, id, maxChars);
}

// The password edit into the settings, encoded; false (a warning shown)
// when it cannot be kept.
bool StorePassword(HWND dialog, const Targets& t) {
  return Tab_StoreSecretFromEdit(dialog, kPassword, t.printer, PasswordOf(t.settings)) != FALSE;
}

// Runs the checks first and writes afterwards. A failed check returns with the dialog still open
// and the settings untouched; EndDialog is reached once everything has been stored.
void AcceptSheet(HWND dialog, int templateId) {
  const Targets t = TargetsOf(dialog, templateId);
  if (!t.settings) return;
  const Cfg_DeviceConfig& model = Auth_Config();
  const BYTE method = t.settings->nOutputMethod;
  const bool secure = method == kSecurePrint;
  const bool box = method == kBoxSave || method == kBoxSavePrint;
  const void* context = t.context;
  // Under secure print the ID is checked even when empty. With other methods it is checked if
  // something was typed, and the two box methods skip it, as the secure rows are not used there.
  if (model.SecurePrintId == 1 && !AskedAtPrint(t) && (secure || !EditEmpty(dialog, kId)) && !box &&
      !Check(dialog, context, kId, kIdChars))
    return;
  // The same pattern for the password, except that a hardened printer or a device that asks at
  // print time skips the check, just as the password is not stored below in these cases.
  if (!Hardened(t) && !DeviceAsksAtPrint(t) && (secure || !EditEmpty(dialog, kPassword)) && !box &&
      !Check(dialog, context, kPassword, kPasswordChars))
    return;
  // Print mode 1 demands a password of at least one character here, whatever minimum the edit's
  // own rule sets.
  if (templateId == kPlain && secure && !DeviceAsksAtPrint(t) &&
      (Hardened(t) || model.FixSecurePrint != 0) && SecurePrintMode(t) == 1 &&
      !CheckNotEmpty(dialog, context, kPassword, kPasswordChars))
    return;
  // The reverse of the secure fields: under a box method the file name is checked even when empty,
  // otherwise only if filled in. Going through CheckEnabled lets 3356 pass, which has no such
  // edit.
  if (!secure && (box || !EditEmpty(dialog, kFileName)) &&
      !CheckEnabled(dialog, context, kFileName, kFileChars))
    return;
  if (!secure && (box || !EditEmpty(dialog, kBoxNumber)) &&
      !CheckEnabled(dialog, context, kBoxNumber, kBoxChars))
    return;
  // Under a box method on a model with box saving, the stored ID and password stay as they were.
  // Otherwise the password goes first, because it can fail; returning then leaves the ID and the
  // later fields unwritten.
  if (!(box && model.BoxSave != 0)) {
    if (!Hardened(t) && !DeviceAsksAtPrint(t) && !StorePassword(dialog, t)) return;
    StoreText(t.settings->szSecurePrintID, EditText(dialog, kId, kIdChars));
  }
  // 3356 has no box rows: what the settings hold stays.
  if (templateId == kPlain && model.BoxSave != 0 && !secure) {
    StoreText(t.settings->szBoxFileName, EditText(dialog, kFileName, kFileChars));
    StoreText(t.settings->szBoxNumber, EditText(dialog, kBoxNumber, kBoxChars));
  }
  if (templateId == kWithDisk) {
    // With neither radio checked the earlier disk choice is kept, so there is no else branch.
    if (IsDlgButtonChecked(dialog, kEngineDisk) == BST_CHECKED)
      t.settings->bHDDSave = 0;
    else if (IsDlgButtonChecked(dialog, kControllerDisk) == BST_CHECKED)
      t.settings->bHDDSave = 1;
    t.settings->bPopupDocNameDlg = IsDlgButtonChecked(dialog, kDocNamePopup) == BST_CHECKED;
  }
  EndDialog(dialog, IDOK);
}

// ---- Default, Cancel, help ----

// Default: the model's defaults in a sheet, the values at opening outside
// one. The password is never taken from the defaults, which every user of
// the printer shares: it is cleared.
void ResetToDefault(HWND dialog, int templateId) {
  const Targets t = TargetsOf(dialog, templateId);
  if (!t.settings) return;
  // The backup is read but not changed, so Cancel after Default still returns to the values at
  // opening.
  const OEMDEV* defaults = t.context ? Ui_GetDefaultDevMode(t.context) : t.backup;
  if (!defaults) return;
  Ui_MoveFocusTo(dialog, kDefault);
  OEMDEV& s = *t.settings;
  // Rewrites an edit only when its text differs, since setting the text of an edit sends EN_UPDATE
  // and would run the field handling for nothing. The field in the settings is rewritten either
  // way.
  auto reset = [&](WCHAR* field, const WCHAR* from, size_t capacity, int id) {
    // The search ends one short of the capacity, so the text taken always fits the field together
    // with its terminator.
    std::u16string text(from, std::find(from, from + capacity - 1, u'\0'));
    if (EditText(dialog, id, static_cast<int>(capacity)) != text)
      SetDlgItemTextW(dialog, id, text.c_str());
    StoreText(field, capacity, text);
  };
  reset(s.szSecurePrintID, defaults->szSecurePrintID, std::size(s.szSecurePrintID), kId);
  if (templateId == kPlain) {
    reset(s.szBoxFileName, defaults->szBoxFileName, std::size(s.szBoxFileName), kFileName);
    reset(s.szBoxNumber, defaults->szBoxNumber, std::size(s.szBoxNumber), kBoxNumber);
  }
  // Clears the stored secret and the edit together; clearing the edit alone would leave the old
  // password in the settings until OK.
  Tab_ClearStoredSecret(PasswordOf(&s));
  SetDlgItemTextW(dialog, kPassword, u"");
  if (templateId == kWithDisk) {
    s.bHDDSave = defaults->bHDDSave;
    s.bPopupDocNameDlg = defaults->bPopupDocNameDlg;
    ShowDisk(dialog, s);
  }
  ApplyPermission(dialog, t, templateId);
}

// The popups write some choices into the settings at once, such as the disk radios and Default, so
// leaving without OK has to copy the whole backup over them.
void Cancel(HWND dialog, int templateId) {
  const Targets t = TargetsOf(dialog, templateId);
  if (t.settings && t.backup) std::memcpy(t.settings, t.backup, sizeof(OEMDEV));
  EndDialog(dialog, IDCANCEL);
}

// The clipped-text diagnostic when it is on: true when it reported.
bool ClipTest(HWND dialog, const Targets& t, bool printTime) {
  const int kind = UiKit_IsClipTestOn(dialog, t.printer);
  // A result of false lets the Help button go on to show the normal help.
  if (!kind) return false;
  UiKit_ClipTestBanner(u"User Settings Dialog", TRUE);
  for (int id : {1576, 1394, 1395, 1340, 1422, 1415})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_STATIC, 0, kind);
  if (!printTime)
    for (int id : {1396, 2119, 1341, 1397})
      UiKit_ClipTestControl(dialog, id, UI_CLIP_STATIC, 0, kind);
  for (int id : {IDOK, IDCANCEL, kDefault, kHelp})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_PUSH_BUTTON, 0, kind);
  UiKit_ClipTestBanner(u"User Settings Dialog", FALSE);
  return true;
}

// Stores the new choice before asking the constraints, so that the pass meets the settings as they
// would become. On a refusal the old value returns, and ShowDisk at the end brings the radios back
// in line.
void OnDisk(HWND dialog, int clicked) {
  const Targets t = TargetsOf(dialog, kWithDisk);
  if (!t.settings) return;
  const BYTE old = t.settings->bHDDSave;
  if (IsDlgButtonChecked(dialog, kEngineDisk) == BST_CHECKED)
    t.settings->bHDDSave = 0;
  else if (IsDlgButtonChecked(dialog, kControllerDisk) == BST_CHECKED)
    t.settings->bHDDSave = 1;
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog, t), clicked, -1, 0)))
    t.settings->bHDDSave = old;
  DispHintControl(dialog, t.context, kWithDisk);
  ShowDisk(dialog, *t.settings);
}

// Same order as OnDisk: change, ask, and undo on refusal.
void OnDocNamePopup(HWND dialog) {
  const Targets t = TargetsOf(dialog, kWithDisk);
  if (!t.settings) return;
  const BYTE old = t.settings->bPopupDocNameDlg;
  t.settings->bPopupDocNameDlg = IsDlgButtonChecked(dialog, kDocNamePopup) == BST_CHECKED;
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog, t), kDocNamePopup, -1, 0))) {
    t.settings->bPopupDocNameDlg = old;
    ShowDisk(dialog, *t.settings);
  }
  DispHintControl(dialog, t.context, kWithDisk);
  // Comparing with the old value covers a refusal too: the value is then back to what it was and
  // no change is reported.
  if (t.settings->bPopupDocNameDlg != old) Auth_NotifyChanged(dialog);
  UpdateDiskStates(dialog, t, false);
}

// 0 marks a control that is not one of the four text fields; the EN_UPDATE branch uses it to
// ignore other edits.
int CapOf(int id) {
  switch (id) {
    case kId:
      return kIdChars;
    case kPassword:
      return kPasswordChars;
    case kFileName:
      return kFileChars;
    case kBoxNumber:
      return kBoxChars;
    default:
      return 0;
  }
}

// What 132 and 3356 share: the model hook, owner drawing, help, commands.
INT_PTR SheetPopupProc(int templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The model hook sees each message first. When it takes one, its result is returned and nothing
  // below runs, WM_INITDIALOG included.
  if (Tab_RunModelHook(templateId, dialog, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      if (templateId == kWithDisk)
        InitDisk(dialog, lParam);
      else
        InitPlain(dialog, lParam);
      // Returning 0 for WM_INITDIALOG tells the dialog manager not to set the focus itself; popup
      // 199 returns 1 and lets it do so.
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kHintIcon || item->CtlID == kSecondHintIcon) {
        UiKit_DrawHintIcon(dialog, item);
        return 1;
      }
      for (int id : {kFileStop, kBoxStop, kPasswordStop, kDiskStop, kDiskStop2}) {
        if (static_cast<int>(item->CtlID) != id) continue;
        UiKit_PlaceStopIcon(dialog, id, item, UiKit_GetStopIconTable());
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpPairs);
      return 1;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_UPDATE) {
    const int cap = CapOf(id);
    if (!cap) return 0;
    const Targets t = TargetsOf(dialog, templateId);
    UiKit_OnEditFieldUpdate(dialog, t.context, id, FALSE, 0, 0, cap);
    // Typing in a box field refreshes the control states with firstTime false, so groups may be
    // switched on here that were left alone at opening.
    if (templateId == kPlain && (id == kBoxNumber || id == kFileName))
      UpdatePlainStates(dialog, t, false);
    return 1;
  }
  // Enter and Esc also arrive here, as IDOK and IDCANCEL with a zero notification code, which
  // equals BN_CLICKED.
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      AcceptSheet(dialog, templateId);
      return 1;
    case IDCANCEL:
      Cancel(dialog, templateId);
      return 1;
    case kDefault:
      ResetToDefault(dialog, templateId);
      return 0;
    case kHelp:
      if (!ClipTest(dialog, TargetsOf(dialog, templateId), false))
        Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
      return 1;
    case kEngineDisk:
    case kControllerDisk:
      // These ids mean something in 3356 alone; in 132 the click is left unhandled.
      if (templateId != kWithDisk) return 0;
      OnDisk(dialog, id);
      return 1;
    case kDocNamePopup:
      if (templateId != kWithDisk) return 0;
      OnDocNamePopup(dialog);
      return 1;
  }
  return 0;
}

// ---- template 199 ----

void ApplyHardening(HWND dialog, const Targets& t) {
  // A model without the hardening feature leaves the edit as it is. Otherwise the device flag
  // decides in both directions, so this call can enable the password as well as lock it; missing
  // device options count as not hardened.
  if (Auth_Config().HardSecurityMode == 0) return;
  Enable(dialog, kPasswordControls, !(t.options && t.options->nHardSecurity));
}

void InitPrintTime(HWND dialog) {
  Ui_MarkPopupWindow(dialog);
  const Targets t = TargetsOf(dialog, kPrintTime);
  ReplaceDlgDispStringCmnItem(dialog, Auth_DispStringRows("Property_0"), kPrintTime, 0);
  const Cfg_DispStringRow* table = Auth_DispStringRows("Dlg_UserSetting");
  if (table) ReplaceDlgDispString(dialog, table);
  // There is no page context outside a sheet, so null is passed where the sheet popups pass
  // theirs.
  UiKit_LimitEditFieldText(dialog, nullptr, kId, kIdChars);
  UiKit_LimitEditFieldText(dialog, nullptr, kPassword, kPasswordChars);
  HideIdRowUnlessModelHasIt(dialog);
  if (t.settings && t.options && t.printer) {
    // Each job asks for its password anew: the one stored goes first, so
    // that neither the edit nor Cancel brings it back.
    OEMDEV& s = *t.settings;
    Crypt_Wipe(s.bySecurePrintPass, sizeof s.bySecurePrintPass);
    // The emptied buffer is encrypted at full size, so the field holds encoded data again, like a
    // stored password. A returned length larger than the buffer is not usable and is recorded as
    // 0.
    const DWORD encoded = Crypt_EncryptSecret(t.printer, s.bySecurePrintPass,
                                              static_cast<DWORD>(sizeof s.bySecurePrintPass));
    s.nSecurePrintPassLen = static_cast<WORD>(encoded <= sizeof s.bySecurePrintPass ? encoded : 0);
    WCHAR driver[MAX_PATH] = {};
    Ui_GetDriverName(t.printer, driver, MAX_PATH);
    WCHAR caption[CFG_DISP_TEXT_CHARS + 1] = {};
    if (table) lstrcpynW(caption, table[0].Text, CFG_DISP_TEXT_CHARS + 1);
    // The title becomes the driver name, a space and the first text of the popup's string table,
    // or just the driver name and the space when there is no table.
    const std::u16string title = std::u16string(driver) + u" " + caption;
    SetWindowTextW(dialog, title.c_str());
    std::memcpy(&g_outside.backup, &s, sizeof(OEMDEV));
    std::memcpy(g_outside.openingId, s.szSecurePrintID, sizeof g_outside.openingId);
    DispHintControl(dialog, nullptr, kPrintTime);
    g_outside.tooltip = CreateToolWnd(dialog);
    UiKit_GetControlRectInDialog(dialog, kMissingStop, &g_outside.missingRect);
    // Asked after the old password was replaced above, so the icon reflects what the user still
    // has to fill in, not what an earlier job had stored.
    g_outside.missing = Auth_IsSecurePrintDataMissing(t.printer, t.options, &s);
    if (g_outside.missing)
      UiKit_SetToolTipFromPool(GetDlgItem(dialog, kMissingStop), g_outside.tooltip,
                               kMissingTipSlot);
    ShowField(dialog, kId, s.szSecurePrintID);
    SetDlgItemTextW(dialog, kPassword, u"");
    ApplyHardening(dialog, t);
    Ui_CenterOnDesktop(dialog);
  }
}

// Each check returns before anything is written, so a refused OK leaves the popup open. The
// password is stored ahead of the ID because storing it can fail.
void AcceptPrintTime(HWND dialog) {
  const Targets t = TargetsOf(dialog, kPrintTime);
  if (!t.settings) return;
  if (Auth_Config().SecurePrintId != 0 && !Check(dialog, nullptr, kId, kIdChars)) return;
  const int mode = SecurePrintMode(t);
  if (!Hardened(t) || mode == 1) {
    // Mode 1 runs two checks: first that there is at least one character, then the edit's ordinary
    // rule. Other modes need the ordinary rule alone, which may have a different minimum.
    const bool passed = mode == 1 ? CheckNotEmpty(dialog, nullptr, kPassword, kPasswordChars) &&
                                        Check(dialog, nullptr, kPassword, kPasswordChars)
                                  : Check(dialog, nullptr, kPassword, kPasswordChars);
    if (!passed) return;
  }
  if (!Hardened(t) && !StorePassword(dialog, t)) return;
  StoreText(t.settings->szSecurePrintID, EditText(dialog, kId, kIdChars));
  EndDialog(dialog, IDOK);
}

// Returns to the ID at opening, not to the model's defaults, as there is no page context to get
// those from. The password has no opening value to return to and is cleared.
void ResetPrintTime(HWND dialog) {
  const Targets t = TargetsOf(dialog, kPrintTime);
  if (!t.settings) return;
  Ui_MoveFocusTo(dialog, kDefault);
  StoreText(
      t.settings->szSecurePrintID,
      std::u16string(g_outside.openingId, std::find(std::begin(g_outside.openingId),
                                                    std::end(g_outside.openingId) - 1, u'\0')));
  ShowField(dialog, kId, t.settings->szSecurePrintID);
  Tab_ClearStoredSecret(PasswordOf(t.settings));
  SetDlgItemTextW(dialog, kPassword, u"");
}

}  // namespace

// Tells whether a secure job still lacks its ID or, in print mode 1, its password. Missing
// arguments, a model without the print-time popup, a device with its own flag set, or a job that
// is not secure answer false.
bool Auth_IsSecurePrintDataMissing(HANDLE printer, const DMode_DeviceOptionBlock* options,
                                   const OEMDEV* settings) {
  const Cfg_DeviceConfig& model = Auth_Config();
  if (!options || !settings) return false;
  if (model.PopupUserSettingDlg == 0 || options->nPopupUserSettingDlg != 0) return false;
  // When secure print is fixed the output method no longer matters: the job counts as secure
  // whatever method the settings hold.
  const bool fixed =
      Cfg_IsFixSecurePrintActive(Ui_GetDeviceConfig(), options, Ui_GetDeviceOptionList(), printer);
  if (!fixed && settings->nOutputMethod != kSecurePrint) return false;
  if (model.SecurePrintId == 1 && settings->szSecurePrintID[0] == 0) return true;
  if (options->nSecurePrintModeChoice != 1) return false;
  // One byte longer than the stored field, so the decrypted text still ends in a zero byte when it
  // fills the field. The stored length is cut to the field size in case the settings hold a larger
  // one.
  BYTE clear[sizeof settings->bySecurePrintPass + 1] = {};
  const size_t stored = std::min<size_t>(settings->nSecurePrintPassLen, sizeof clear - 1);
  std::memcpy(clear, settings->bySecurePrintPass, stored);
  // Decrypts in place in the local copy; the settings keep their encoded form.
  DWORD length = stored ? Crypt_DecryptSecret(printer, clear, static_cast<DWORD>(stored),
                                              static_cast<DWORD>(sizeof clear - 1))
                        : 0;
  // A length that does not fit the buffer is treated as a failed decryption. It becomes 0, so an
  // unreadable password counts as missing.
  if (length >= sizeof clear) length = 0;
  const bool empty = length == 0 || clear[0] == 0;
  // The answer is worked out before this line because the clear text is gone afterwards.
  Crypt_Wipe(clear, sizeof clear);
  return empty;
}

INT_PTR CALLBACK Auth_UserSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SheetPopupProc(kPlain, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Auth_UserSettingDlgProc2(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return SheetPopupProc(kWithDisk, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Auth_UserSettingSecurityDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPrintTime(dialog);
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kHintIcon) {
        UiKit_DrawHintIcon(dialog, item);
        return 1;
      }
      // The icon is drawn by the owner so that it can follow the missing flag and use the
      // rectangle noted at opening.
      if (item->CtlID == kMissingStop) {
        UiKit_DrawMaskedBitmapInControl(dialog, kMissingStop, item, &g_outside.missingRect,
                                        g_outside.missing, kMissingImage, kMissingMask);
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpPairs);
      return 1;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_UPDATE && (id == kId || id == kPassword)) {
    UiKit_OnEditFieldUpdate(dialog, nullptr, id, FALSE, 0, 0, CapOf(id));
    // Repeated after each change to the ID or password edit, so the password edit keeps the state
    // the device's hardening flag asks for.
    ApplyHardening(dialog, TargetsOf(dialog, kPrintTime));
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      AcceptPrintTime(dialog);
      return 1;
    case IDCANCEL:
      Cancel(dialog, kPrintTime);
      return 1;
    case kDefault:
      ResetPrintTime(dialog);
      return 0;
    case kHelp:
      if (!ClipTest(dialog, TargetsOf(dialog, kPrintTime), true))
        Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
      return 1;
  }
  return 0;
}

// ---- exports ----

namespace {

// Runs a popup outside a sheet over the active window on the caller's
// settings, its state cleared (the password copy wiped) when it ends.
int RunOutsideSheet(HANDLE printer, OEMDEV* settings, DMode_DeviceOptionBlock* options,
                    INT_PTR (*launch)(HWND, LPARAM)) {
  // A second call while a popup is open returns as if the user had cancelled, leaving its settings
  // and the shared state alone.
  if (g_printTimeRunning) return IDCANCEL;
  g_printTimeRunning = true;
  // Starts from an empty state, so no tooltip, icon flag or ID of an earlier popup carries over.
  // The three pointers must be set before launch, as the dialog reads them during WM_INITDIALOG.
  g_outside = OutsideSheet{};
  g_outside.settings = settings;
  g_outside.options = options;
  g_outside.printer = printer;
  // The state is torn down right after this call, so the launcher must not return before the
  // dialog has ended.
  const INT_PTR result = launch(GetActiveWindow(), 0);
  // The wipe comes before the reset, on the same storage, so the copy of the password is erased
  // explicitly and not merely overwritten by an assignment.
  Crypt_Wipe(&g_outside.backup, sizeof g_outside.backup);
  g_outside = OutsideSheet{};
  g_printTimeRunning = false;
  return static_cast<int>(result);
}

// The EMF refusal: the job is secure but its ID cannot be asked for.
bool RefusedForEmfSpooling(HANDLE printer, const OEMDEV* settings,
                           const DMode_DeviceOptionBlock* options) {
  const Cfg_DeviceConfig& model = Auth_Config();
  if (!settings || !options) return false;
  // The refusal needs EMF spooling on in both model and device, and a model that has the
  // print-time popup.
  if (model.EMFSpool == 0 || options->nEMFSpool == 0 || model.PopupUserSettingDlg == 0)
    return false;
  const bool secure = Cfg_IsFixSecurePrintActive(Ui_GetDeviceConfig(), options,
                                                 Ui_GetDeviceOptionList(), printer) ||
                      settings->nOutputMethod == kSecurePrint;
  // Both remaining conditions must hold: the device flag for asking is off and the ID is empty. A
  // secure job that already has an ID goes on to the popup.
  return secure && options->nPopupUserSettingDlg == 0 && settings->szSecurePrintID[0] == 0;
}

void ShowEmfWarning(HANDLE printer) {
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(printer, name, MAX_PATH);
  const std::u16string full(name);
  // A network printer's name carries its server in front. The caption uses what follows the last
  // backslash, so \\server\Printer gives "Printer"; a name without a backslash is used whole.
  const size_t slash = full.find_last_of(u'\\');
  std::u16string caption = slash == std::u16string::npos ? full : full.substr(slash + 1);
  // Each string is made as large as a message slot, filled in place and then cut to the returned
  // length, so no padding zeros end up in the caption or text.
  std::u16string text(UI_POOL_SLOT_CHARS, u'\0');
  std::u16string suffix(UI_POOL_SLOT_CHARS, u'\0');
  text.resize(
      static_cast<size_t>(Ui_GetMessageText(kEmfWarningSlot, text.data(), UI_POOL_SLOT_CHARS)));
  suffix.resize(static_cast<size_t>(
      Ui_GetMessageText(kWarningCaptionSlot, suffix.data(), UI_POOL_SLOT_CHARS)));
  caption += u" " + suffix;
  MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), MB_ICONWARNING | MB_OK);
}

}  // namespace

// Refuses before any dialog opens, and reports the refusal as IDCANCEL, so the caller sees the
// same result as when the user cancels.
DLLEXPORT int WINAPI Popup_UserSettingSecurityDlg(HANDLE printer, OEMDEV* settings,
                                                  DMode_DeviceOptionBlock* options) {
  if (RefusedForEmfSpooling(printer, settings, options)) {
    ShowEmfWarning(printer);
    return IDCANCEL;
  }
  return RunOutsideSheet(printer, settings, options, UiKit_OpenUserSettingSecurity);
}

DLLEXPORT int WINAPI Popup_UserSettingDlgT2(HANDLE printer, OEMDEV* settings,
                                            DMode_DeviceOptionBlock* options) {
  // Raised before the dialog is created, because InitPlain and TargetsOf use it to choose
  // g_outside over a page context. It is lowered after the popup ends, so that 132 opened from a
  // sheet finds its page context again.
  Ui_SetUserSettingPopupRunning(TRUE);
  const int result = RunOutsideSheet(printer, settings, options, UiKit_OpenUserSettingT2);
  Ui_SetUserSettingPopupRunning(FALSE);
  return result;
}
