// The "Authentication / Department Setting" popup (template 2171): who the
// job is sent as. The user part chooses the public user or a recorded user
// with name and password, the department part takes the account track's
// department name and password. It opens from the Basics page's
// authentication button (page context) and at the start of a print job
// through Popup_UserAuthenticDlg (a print-time block), edits the private
// settings in place and puts them back from its copy on Cancel. Passwords
// are stored encoded; their clear text lives only in the password edits and
// in wiped buffers.
#include <cstring>
#include <iterator>
#include <string>

#include "common/auth/auth_messages.h"
#include "common/auth/auth_store.h"
#include "common/crypt/cipher.h"
#include "common/device_options.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/middle_server_dialog.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/account_secrets.h"
#include "uiproc/popups/auth_popup_kit.h"
#include "uiproc/popups/authentication_popup.h"

namespace {

// Edits who a job is sent as, in one dialog that serves both the settings page and the start of a
// print job. Init takes a backup, fills the controls from the settings and calls UpdateStates,
// which derives the control states afresh from the device options, the model and the stored user
// kind. OK and Verify pass through Validate and then ReadBack; the server button calls ReadBack
// alone and opens the server popup on the same parameter. Cancel restores the backup, which also
// undoes what Verify or the server popup stored meanwhile.
constexpr int kDialogId = 2171;
constexpr int kHelp = 9;
constexpr int kHintIcon = 1015;
constexpr int kHintText = 1016;
constexpr int kUserGroup = 2172;
constexpr int kPublicUser = 1871;
constexpr int kRecordUser = 1872;
constexpr int kUserNameStop = 3473;
constexpr int kUserNameLabel = 1873;
constexpr int kUserName = 1874;
constexpr int kPasswordStop = 3474;
constexpr int kPasswordLabel = 2173;
constexpr int kPassword = 2028;
constexpr int kServerSetting = 2174;
constexpr int kDeptGroup = 2175;
constexpr int kDeptNameLabel = 1876;
constexpr int kDeptName = 1870;
constexpr int kDeptPasswordLabel = 2176;
constexpr int kDeptPassword = 2029;
constexpr int kVerify = 2177;

// Text limits without an edit-field rule, and the caps of the filter while
// typing.
constexpr int kUserNameChars = 80;
constexpr int kPasswordChars = 64;
constexpr int kDeptNameChars = 12;
constexpr int kDeptPasswordChars = 8;
constexpr int kUserNameCap = 80;
constexpr int kPasswordCap = 64;
constexpr int kDeptNameCap = 80;
constexpr int kDeptPasswordCap = 8;

// ToolChipStr slots of the fixed user name and password, MessageStr slot
// of the Verify caption, the stop icon's bitmaps in the image library.
constexpr int kFixedNameTip = 349;
constexpr int kFixedPasswordTip = 338;
constexpr int kVerifyCaptionSlot = 8;
constexpr int kStopBitmap = 198;
constexpr int kStopMask = 199;
constexpr int kDetailBytes = 260;

const Tab_HelpPair kHelpPairs[] = {
    {2171, 13002}, {2172, 13012}, {1871, 13100}, {1872, 13110}, {1873, 13120}, {1874, 13120},
    {2173, 13130}, {2028, 13130}, {2174, 13132}, {2175, 13032}, {1876, 13150}, {1870, 13150},
    {2176, 13160}, {2029, 13160}, {2177, 13180}, {1069, -1},    {0, 0}};
// The server button, 2174, is missing here on purpose of the loop in UpdateStates: it stays as the
// mode set it, and the server popup disables its own fields when settings may not be changed.
const int kNoPermission[] = {2172, 1871, 1872, 1873, 1874, 2173, 2028,
                             2175, 1876, 1870, 2176, 2029, 2177};
// Init hides these when the model has no user authentication. Unlike the list above it includes
// the server button, 2174.
const int kUserPart[] = {2172, 1871, 1872, 1873, 1874, 2173, 2028, 2174};

// Where the stop icons were when the popup opened (print time draws them
// itself). The popup is modal: one per thread serves.
struct StopRects {
  RECT name;
  RECT password;
};
// Filled by Init and read by DrawStop on later paint messages, so both have to run on the popup's
// thread.
thread_local StopRects g_stops;

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// What the device and the model say, read afresh for each decision.
struct Rules {
  int mode;           // Auth_AuthenticationMode
  bool accountTrack;  // T
  bool hardened;      // H
  bool fixApplies;    // fixing is known and applies to the mode
  // Both fixed flags are false unless fixApplies is true, so callers need not test that one as
  // well.
  bool fixedName;
  bool fixedPassword;
};

// Combines the model's switches with the device's options. Without options the hardened and fixed
// flags come out false, since each of them needs both sides to agree.
Rules RulesOf(const Auth_PopupTarget& target) {
  const Cfg_DeviceConfig& c = Auth_Config();
  const DMode_DeviceOptionBlock* options = target.Options;
  Rules r = {};
  r.mode = Auth_AuthenticationMode(options);
  r.accountTrack = Auth_IsAccountTrackOn(options);
  r.hardened = c.HardSecurityMode && options && options->nHardSecurity;
  // The target is a bit mask with 1 for mode 1 and 2 for mode 2. In mode 2 a mask of 1 gives 1 & 2
  // = 0 and nothing is fixed, while a mask of 3 covers both modes; other modes have bit 0 and
  // never match.
  const int bit = r.mode == 1 ? 1 : r.mode == 2 ? 2 : 0;
  r.fixApplies = c.FixUserNamePassword && (c.FixUserNamePasswordTargetAuth & bit) != 0;
  r.fixedName = r.fixApplies && options && options->nChkFixUserName;
  r.fixedPassword = r.fixApplies && options && options->nChkFixPassword;
  return r;
}

// Without settings the kind counts as 0, the public user, which keeps the name and password fields
// disabled.
BYTE UserKind(const Auth_PopupTarget& target) {
  return target.Settings ? target.Settings->byUserKind : 0;
}

// Sets both buttons explicitly. A kind other than 0 or 1 leaves both unchecked, and ReadBack would
// then store 1 because it asks for the public button alone.
void ShowUserKind(HWND dialog, BYTE kind) {
  Ui_ButtonSetCheck(dialog, kPublicUser, kind == 0 ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, kRecordUser, kind == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Algorithms of the control states.
void UpdateStates(HWND dialog, const Auth_PopupTarget& target) {
  // Starts from what the mode allows and then takes rights away in the later blocks. The user kind
  // comes from the settings and not from the radio buttons, so a caller must store a changed kind
  // before calling this.
  const Cfg_DeviceConfig& c = Auth_Config();
  const Rules r = RulesOf(target);
  const BYTE kind = UserKind(target);
  const bool userAuth = r.mode >= 1 && r.mode <= 3;
  for (int id : {kPublicUser, kRecordUser}) Ui_EnableControl(dialog, id, userAuth);
  for (int id : {kUserNameLabel, kUserName, kPasswordLabel, kPassword})
    Ui_EnableControl(dialog, id, userAuth && kind == 1);
  // The server button works in modes 2 and 3; a model without the setting does not show it at all.
  if (c.AuthenticationServerSetting)
    Ui_EnableControl(dialog, kServerSetting, r.mode == 2 || r.mode == 3);
  else
    Ui_ShowControl(dialog, kServerSetting, FALSE);
  for (int id : {kDeptNameLabel, kDeptName, kDeptPasswordLabel, kDeptPassword})
    Ui_EnableControl(dialog, id, r.accountTrack);
  if (c.AuthenticationVerify) {
    const auto* cache = static_cast<const XAPICom*>(target.AnswerCache);
    // Verify needs both device answers in the cache and something to check: a user mode other than
    // 0 or account track.
    const bool asked = cache && cache->bDeviceInfo && cache->bCapability;
    Ui_EnableControl(dialog, kVerify, asked && (r.mode != 0 || r.accountTrack));
  } else {
    Ui_ShowControl(dialog, kVerify, FALSE);
  }
  // From here on the edit fields are only disabled further, so these blocks must stay behind the
  // ones that enable them.
  if (r.hardened)
    for (int id : {kPasswordLabel, kPassword}) Ui_EnableControl(dialog, id, FALSE);
  if (!target.PrintTime && !Ui_CanChangeSettings(target.Context))
    for (int id : kNoPermission) Ui_EnableControl(dialog, id, FALSE);
  // What follows concerns fixed user entries; without user authentication there are none to mark.
  if (!c.UserAuthentication_M) return;
  bool nameStop = false, passwordStop = false;
  // A fixed name or password applies to the recorded user; with the public user selected the
  // fields are already disabled and no stop icon is wanted.
  if (kind == 1 && r.fixedName) {
    for (int id : {kUserNameLabel, kUserName}) Ui_EnableControl(dialog, id, FALSE);
    nameStop = true;
  }
  if (kind == 1 && r.fixedPassword) {
    for (int id : {kPasswordLabel, kPassword}) Ui_EnableControl(dialog, id, FALSE);
    passwordStop = true;
  }
  if (!target.PrintTime) return;
  // At print time the icons and their tips tell the user what the
  // administrator fixed.
  if (HWND tool = Auth_GetToolWindow(dialog, target))
    SendMessageW(tool, TTM_ACTIVATE, (nameStop || passwordStop) ? TRUE : FALSE, 0);
  // Shown or hidden on each call, so an icon disappears again when the user switches to the public
  // user.
  Ui_ShowControl(dialog, kUserNameStop, nameStop);
  Ui_ShowControl(dialog, kPasswordStop, passwordStop);
}

// Draws a stop icon in one of two ways: on the settings page through the shared icon table, at
// print time here from the administrator's fixed entries.
void DrawStop(HWND dialog, const DRAWITEMSTRUCT* item, const Auth_PopupTarget& target) {
  const int id = static_cast<int>(item->CtlID);
  if (!target.PrintTime) {
    UiKit_PlaceStopIcon(dialog, id, item, UiKit_GetStopIconTable());
    return;
  }
  const Rules r = RulesOf(target);
  // The same conditions under which UpdateStates shows the icon, worked out again because a paint
  // message carries none of that state.
  const bool on = Auth_Config().UserAuthentication_M && UserKind(target) == 1 &&
                  (id == kUserNameStop ? r.fixedName : r.fixedPassword);
  UiKit_DrawMaskedBitmapInControl(dialog, id, item,
                                  id == kUserNameStop ? &g_stops.name : &g_stops.password, on,
                                  kStopBitmap, kStopMask);
}

// Without the public user the name and password rows move up to the
// department name's height, and the radio buttons go.
void CompactRows(HWND dialog) {
  // The department name's label gives the height to move to. The four controls shift by one common
  // distance, which keeps their positions relative to each other.
  RECT label = {};
  UiKit_GetControlRectInDialog(dialog, kDeptNameLabel, &label);
  const int rows[] = {kUserNameLabel, kUserName, kPasswordLabel, kPassword};
  RECT rects[4] = {};
  // -1 means no distance yet; the loop then keeps the smallest. With the label at 40 and tops of
  // 70, 68, 95 and 93 the distances are 30, 28, 55 and 53, so all move up by 28, to 42, 40, 67 and
  // 65.
  int shift = -1;
  for (int i = 0; i < 4; ++i) {
    UiKit_GetControlRectInDialog(dialog, rows[i], &rects[i]);
    const int distance = rects[i].top - label.top;
    if (shift < 0 || distance < shift) shift = distance;
  }
  if (shift > 0)
    for (int i = 0; i < 4; ++i)
      SetWindowPos(GetDlgItem(dialog, rows[i]), nullptr, rects[i].left, rects[i].top - shift, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int id : {kPublicUser, kRecordUser}) {
    Ui_ShowControl(dialog, id, FALSE);
    Ui_EnableControl(dialog, id, FALSE);
  }
}

void AddFixedTips(HWND dialog, HWND tool, const Rules& r) {
  // Without a tooltip window there is nothing to attach a tip to, and without fixing both entries
  // below would be off.
  if (!r.fixApplies || !tool) return;
  const struct {
    bool on;
    int id;
    int slot;
  } tips[] = {{r.fixedName, kUserNameStop, kFixedNameTip},
              {r.fixedPassword, kPasswordStop, kFixedPasswordTip}};
  for (const auto& t : tips) {
    // An empty pool text gets no tip.
    if (!t.on || Ui_GetPoolSlotText(Ui_GetTooltipPool(), t.slot).empty()) continue;
    UiKit_SetToolTipFromPool(GetDlgItem(dialog, t.id), tool, t.slot);
  }
}

void Fill(HWND dialog, const Auth_PopupTarget& target, const Rules& r) {
  OEMDEV* s = target.Settings;
  if (!s) return;
  ShowUserKind(dialog, s->byUserKind);
  // Must stay longer than either name field: the zeros behind the copied characters end the text
  // even when a field is completely full.
  WCHAR text[82] = {};
  std::memcpy(text, s->szUserName, sizeof s->szUserName);
  SetDlgItemTextW(dialog, kUserName, text);
  // At print time a password is typed afresh, unless the administrator
  // fixed the stored one.
  if (!target.PrintTime || r.fixedPassword)
    Tab_ShowStoredSecret(dialog, kPassword, target.Printer,
                         {s->szUserPassword, sizeof s->szUserPassword, &s->nUserPasswordLen});
  // Cleared between the two uses, so that the rest of a long user name cannot show up behind a
  // shorter department name.
  std::memset(text, 0, sizeof text);
  std::memcpy(text, s->szDeptName, sizeof s->szDeptName);
  SetDlgItemTextW(dialog, kDeptName, text);
  // At print time the department password starts empty; there is no exception for a fixed one as
  // there is for the user's password.
  if (!target.PrintTime)
    Tab_ShowStoredSecret(dialog, kDeptPassword, target.Printer,
                         {s->szDeptPassword, sizeof s->szDeptPassword, &s->nDeptPasswordLen});
}

void Init(HWND dialog, LPARAM lParam) {
  const Auth_PopupTarget target = Auth_BeginPopup(dialog, lParam);
  const Cfg_DeviceConfig& c = Auth_Config();
  const Rules r = RulesOf(target);
  // Records the type that belongs to the current mode each time the popup opens, before the user
  // has chosen anything.
  Auth_WriteAuthType(target.Printer, nullptr, Auth_AuthTypeOfMode(r.mode));
  DispHintControl(dialog, nullptr, kDialogId);
  // A print job's popup has no hint panel.
  if (target.PrintTime)
    for (int id : {kHintIcon, kHintText}) Ui_ShowControl(dialog, id, FALSE);
  Auth_RelabelPopup(dialog, kDialogId, "Dlg_AuthenticationSetting");
  // The print job's popup names the printer driver in its title, as driver name, space and
  // template caption. If the driver name cannot be had, the caption stands alone.
  if (target.PrintTime) {
    WCHAR caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    WCHAR driver[256] = {};
    std::u16string title;
    if (Ui_GetDriverName(target.Printer, driver, 256)) title = std::u16string(driver) + u" ";
    title += caption;
    SetWindowTextW(dialog, title.c_str());
  }
  HWND tool = CreateToolWnd(dialog);
  // Kept for later messages: UpdateStates and OnUserKind fetch the window again through
  // Auth_GetToolWindow.
  Auth_SetToolWindow(dialog, target, tool);
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  g_stops = {};
  // Recorded once here because DrawStop needs the icons' places at print time.
  UiKit_GetControlRectInDialog(dialog, kUserNameStop, &g_stops.name);
  UiKit_GetControlRectInDialog(dialog, kPasswordStop, &g_stops.password);
  if (!target.PrintTime) {
    DoConstraints(0, dialog, tool, 0, -1, 0);
    DispHintControl(dialog, target.Context, kDialogId);
  }
  UiKit_LimitEditFieldText(dialog, target.Context, kUserName, kUserNameChars);
  UiKit_LimitEditFieldText(dialog, target.Context, kPassword, kPasswordChars);
  UiKit_LimitEditFieldText(dialog, target.Context, kDeptName, kDeptNameChars);
  UiKit_LimitEditFieldText(dialog, target.Context, kDeptPassword, kDeptPasswordChars);
  // Must come before the next block, which may force the user kind to 1; otherwise Cancel would
  // bring back the forced kind instead of the earlier one.
  Auth_TakePopupBackup(target);
  if (!c.PublicUserAuthentication) {
    // With no public user to choose, the kind has to be the recorded one. It is set before Fill
    // and UpdateStates, since both read it from the settings.
    if (target.Settings) target.Settings->byUserKind = 1;
    CompactRows(dialog);
  }
  if (target.PrintTime) AddFixedTips(dialog, tool, r);
  // Fill sets the texts and radio buttons, UpdateStates then decides what is usable.
  Fill(dialog, target, r);
  UpdateStates(dialog, target);
  if (target.PrintTime) Auth_CenterOnDesktop(dialog);
  // Comes after UpdateStates, which enables user controls by the mode and would undo the disabling
  // here.
  if (!c.UserAuthentication_M)
    for (int id : kUserPart) {
      Ui_ShowControl(dialog, id, FALSE);
      Ui_EnableControl(dialog, id, FALSE);
    }
}

// The checks of OK and Verify; false after the first refusal (its warning
// shown, the focus on the field).
bool Validate(HWND dialog, const Auth_PopupTarget& target) {
  // Checks the fields in the order name, password, department name, department password, and stops
  // at the first that fails, so the user sees one warning at a time.
  const Rules r = RulesOf(target);
  const void* context = target.Context;
  // Asks whether the public button is unchecked, the same test by which ReadBack decides the kind,
  // so what is checked matches what is stored.
  const bool recorded = !Checked(dialog, kPublicUser);
  // A hidden user part has nothing the user could correct.
  if (Auth_Config().UserAuthentication_M && recorded && r.mode >= 1 && r.mode <= 3) {
    if (!UiKit_CheckEditField(dialog, context, kUserName, FALSE, 0, 0, kUserNameChars))
      return false;
    // In hardened mode UpdateStates has disabled the password field, so the user could not correct
    // it and it is not checked.
    if (!r.hardened &&
        !UiKit_CheckEditField(dialog, context, kPassword, FALSE, 0, 0, kPasswordChars))
      return false;
  }
  // The department is checked independently of the user kind: a public user still needs one while
  // account track is on.
  if (r.accountTrack) {
    if (!UiKit_CheckEditField(dialog, context, kDeptName, FALSE, 0, 0, kDeptNameChars))
      return false;
    if (!UiKit_CheckEditField(dialog, context, kDeptPassword, FALSE, 0, 0, kDeptPasswordChars))
      return false;
  }
  return true;
}

// Puts the entries into the private settings; false when a password
// cannot be kept (a warning was shown and nothing of the entries stored).
bool ReadBack(HWND dialog, const Auth_PopupTarget& target) {
  OEMDEV* s = target.Settings;
  // With no settings there is nothing to store, which counts as success so that OK can still close
  // the popup.
  if (!s) return true;
  // The passwords first: one that cannot be kept leaves everything as it
  // was.
  OEMDEV before = *s;
  // The second password is stored only if the first was. If the second is refused, the first is
  // already in the settings, which is why the whole structure is put back below.
  const bool kept =
      Tab_StoreSecretFromEdit(
          dialog, kPassword, target.Printer,
          {s->szUserPassword, sizeof s->szUserPassword, &s->nUserPasswordLen}) &&
      Tab_StoreSecretFromEdit(dialog, kDeptPassword, target.Printer,
                              {s->szDeptPassword, sizeof s->szDeptPassword, &s->nDeptPasswordLen});
  if (!kept) {
    *s = before;
    // The copy contains the encoded passwords and sits on the stack, so it is wiped on this path
    // and on the successful one.
    Crypt_Wipe(&before, sizeof before);
    return false;
  }
  Crypt_Wipe(&before, sizeof before);
  // The kind and the names follow once both passwords are in, because nothing after this point can
  // refuse.
  s->byUserKind = Checked(dialog, kPublicUser) ? 0 : 1;
  Auth_StoreEditText(dialog, kUserName, s->szUserName, std::size(s->szUserName), kUserNameChars);
  Auth_StoreEditText(dialog, kDeptName, s->szDeptName, std::size(s->szDeptName), kDeptNameChars);
  return true;
}

// The clear text leaves the password edits with the popup.
void Close(HWND dialog, INT_PTR result) {
  // Serves OK and Cancel alike, and must run while the edits still exist, hence before EndDialog.
  for (int id : {kPassword, kDeptPassword}) SetDlgItemTextW(dialog, id, u"");
  EndDialog(dialog, result);
}

void OnUserKind(HWND dialog, int clicked) {
  const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
  OEMDEV* s = target.Settings;
  if (!s) return;
  // Remembered for two uses: to take back a refused change and to tell whether the kind changed at
  // all.
  const BYTE old = s->byUserKind;
  s->byUserKind = Checked(dialog, kPublicUser) ? 0 : 1;
  if (!target.PrintTime) {
    // On a refusal the settings and the radio buttons both return to the old kind, since the click
    // has already moved the buttons.
    if (Tab_IsRefusal(
            DoConstraints(0, dialog, Auth_GetToolWindow(dialog, target), clicked, -1, 0))) {
      s->byUserKind = old;
      ShowUserKind(dialog, old);
    }
    DispHintControl(dialog, target.Context, kDialogId);
    // After a refusal the kind equals the old one again, so the page is not told of a change;
    // clicking the button already selected does not notify it either.
    if (s->byUserKind != old) Auth_NotifyChanged(dialog);
  }
  UpdateStates(dialog, target);
}

void OnServerSetting(HWND dialog) {
  const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
  // Stores what has been typed before the server popup opens, because both edit the same settings
  // and that popup takes its backup from them. Its Cancel thus returns to these entries, and a
  // password that cannot be kept stops it from opening.
  if (!ReadBack(dialog, target)) return;
  // Passing on this popup's own parameter gives the server popup the same settings, printer and
  // print-time state.
  const LPARAM param = GetWindowLongPtrW(dialog, DWLP_USER);
  if (UiKit_OpenAuthenticationServerSetting(dialog, param) == IDOK && !target.PrintTime)
    Auth_NotifyChanged(dialog);
  // Runs after OK and Cancel alike, so the control states again follow the stored settings.
  UpdateStates(dialog, target);
}

void OnVerify(HWND dialog) {
  const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
  // The login is tried with the stored settings, so the entries have to be checked and written
  // first. They stay stored while the popup remains open; Cancel still undoes them.
  if (!Validate(dialog, target) || !ReadBack(dialog, target)) return;
  CHAR detail[kDetailBytes] = {};
  const int result = Bidi_VerifyLogin(dialog, target.Printer, target.AnswerCache, target.Options,
                                      target.Settings, detail, kDetailBytes, 0);
  const WCHAR* text = Auth_GetDeviceMessage(result, detail);
  // Wiped as soon as the message has been looked up, before the early return, so both ways out
  // leave the buffer cleared.
  Crypt_Wipe(detail, sizeof detail);
  if (!text) return;
  WCHAR caption[UI_POOL_SLOT_CHARS + 1] = {};
  Ui_GetMessageText(kVerifyCaptionSlot, caption, UI_POOL_SLOT_CHARS);
  // GetActiveWindow gives null when the calling thread has no active window; the popup then owns
  // the message box.
  HWND owner = GetActiveWindow();
  MessageBoxW(owner ? owner : dialog, text, caption, MB_OK | MB_ICONINFORMATION);
}

// Runs the clip test over the captions and buttons when it is switched on. Its return value tells
// the Help button whether the click has been used up.
bool ClipTest(HWND dialog, const Auth_PopupTarget& target) {
  const int kind = UiKit_IsClipTestOn(dialog, target.Printer);
  if (!kind) return false;
  static constexpr char16_t kName[] = u"User Authentication/Account Track Dialog";
  UiKit_ClipTestBanner(kName, TRUE);
  for (int id : {kUserGroup, kDeptGroup})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_BUTTON, 0, kind);
  for (int id : {kPublicUser, kRecordUser})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_CHECK_BOX, 0, kind);
  for (int id : {kUserNameLabel, kPasswordLabel, kDeptNameLabel, kDeptPasswordLabel})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_STATIC, 0, kind);
  for (int id : {kServerSetting, kVerify, IDOK, IDCANCEL, kHelp})
    UiKit_ClipTestControl(dialog, id, UI_CLIP_PUSH_BUTTON, 0, kind);
  UiKit_ClipTestBanner(kName, FALSE);
  return true;
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // An edit control sends EN_UPDATE before it shows the changed text, so the filter can act before
  // the user sees the character. It is handled ahead of the click test, which would discard it.
  if (code == EN_UPDATE) {
    int cap = 0;
    switch (id) {
      case kUserName:
        cap = kUserNameCap;
        break;
      case kPassword:
        cap = kPasswordCap;
        break;
      case kDeptName:
        cap = kDeptNameCap;
        break;
      case kDeptPassword:
        cap = kDeptPasswordCap;
        break;
      default:
        return 0;
    }
    UiKit_OnEditFieldUpdate(dialog, Auth_GetPopupTargetOf(dialog).Context, id, FALSE, 0, 0, cap);
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK: {
      const Auth_PopupTarget target = Auth_GetPopupTargetOf(dialog);
      // A refusal by either step leaves the popup open with the entries still in the fields.
      if (Validate(dialog, target) && ReadBack(dialog, target)) Close(dialog, IDOK);
      return 1;
    }
    case IDCANCEL:
      // Brings back the settings as they were when Init took the backup, including the server data
      // if the server popup was confirmed in between.
      Auth_RestorePopupBackup(Auth_GetPopupTargetOf(dialog));
      Close(dialog, IDCANCEL);
      return 1;
    case kPublicUser:
    case kRecordUser:
      OnUserKind(dialog, id);
      return 1;
    case kServerSetting:
      OnServerSetting(dialog);
      return 1;
    case kVerify:
      OnVerify(dialog);
      return 1;
    case kHelp:
      if (!ClipTest(dialog, Auth_GetPopupTargetOf(dialog)))
        Ui_ShowHelp(dialog, HELP_CONTEXT, 13002);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int Auth_AuthenticationMode(const DMode_DeviceOptionBlock* options) {
  return Auth_GetAuthKind(options);
}

// Any value other than the disabled one counts as on; without device options account track is off.
bool Auth_IsAccountTrackOn(const DMode_DeviceOptionBlock* options) {
  return options && !Cfg_IsDeviceOptionValue(options, Ui_GetDeviceOptionList(), "DevAccountTrack",
                                             "DevAccountTrack_Dis");
}

// Translates the mode into the separate numbering that Init records: 1, 2 and 3 become 3, 2 and 0,
// and anything else, mode 0 included, becomes 1. The two numberings must not be mixed, since 3 and
// 1 mean different things in each.
BYTE Auth_AuthTypeOfMode(int mode) {
  switch (mode) {
    case 1:
      return 3;
    case 2:
      return 2;
    case 3:
      return 0;
    default:
      return 1;
  }
}

INT_PTR CALLBACK Auth_AuthenticationDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  INT_PTR result = 0;
  // A message the model hook handles does not reach the cases below, WM_INITDIALOG included.
  if (Tab_RunModelHook(kDialogId, dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, lParam);
      return 1;
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      // Owner-drawn controls are told apart by identifier: the hint icon has its own routine, the
      // two stop icons share DrawStop, and others are reported as not handled.
      if (item->CtlID == kHintIcon) {
        UiKit_DrawHintIcon(dialog, item);
        return 1;
      }
      if (item->CtlID == kUserNameStop || item->CtlID == kPasswordStop) {
        DrawStop(dialog, item, Auth_GetPopupTargetOf(dialog));
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpPairs);
    default:
      return 0;
  }
}

// Opens the popup for a print job and returns the dialog's result, IDOK or IDCANCEL when the user
// closes it.
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(HANDLE printer, OEMDEV* settings,
                                            DMode_DeviceOptionBlock* options, LPVOID answerCache) {
  Auth_PopupWork* work = Auth_NewPopupWork(settings, options, printer, answerCache);
  // Without the work block no dialog is opened, and the caller gets a result code of its own for
  // that.
  if (!work) return AUTH_POPUP_RESULT_NO_MEMORY;
  const INT_PTR result = UiKit_OpenAuthenticationDepartmentSetting(
      GetActiveWindow(), reinterpret_cast<LPARAM>(&work->Param));
  // The dialog works on a parameter inside this block, so it may be freed only after the modal
  // call has returned.
  Auth_FreePopupWork(work);
  return static_cast<int>(result);
}
