// The three popups of the Initialize page: user attestation (158),
// department administration (160) and the e-mail address for notification
// (159). Each works on the sheet's private settings, keeps a copy of them
// from its opening and puts it back on Cancel. Passwords are kept encoded
// with the stored-secret cipher; their clear text lives only in the
// password edit while the popup is open and in buffers wiped after use.
#include <cstring>
#include <string>

#include "common/crypt/library_cipher.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/email_address.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/account_secrets.h"

namespace {

// Controls.
constexpr int kOk = IDOK;
constexpr int kCancel = IDCANCEL;
constexpr int kHelp = 9;
constexpr int kDefault = 1032;
constexpr int kHintIcon = 1015;
constexpr int kPublicUser = 1871;
constexpr int kRecordUser = 1872;
constexpr int kUserName = 1874;
constexpr int kUserPassword = 2028;
constexpr int kDeptName = 1870;
constexpr int kDeptPassword = 2029;
constexpr int kEmailStop = 1881;
constexpr int kEmailAddress = 1880;

// MessageStr slots of the e-mail warnings.
constexpr int kCaptionSlot = 1;
constexpr int kEmailMissingSlot = 3;
constexpr int kEmailMissingExtraSlot = 110;
constexpr int kEmailInvalidSlot = 221;

// Lengths when the model has no edit-field rule for a field.
constexpr int kUserNameChars = 80;
constexpr int kUserPasswordChars = 64;
constexpr int kDeptNameChars = 12;
constexpr int kDeptPasswordChars = 8;

// One popup's description.
struct Popup {
  // The template ID goes to the model hook, the common display strings and the hint text as well,
  // so it has to be the ID of the dialog template the procedure runs with.
  int templateId;
  const char* displaySection;
  const Tab_HelpPair* help;
  DWORD helpContext;
  // Control IDs for ApplyPermission, ended by 0. Its loop has no other stop, so a list without the
  // 0 would be read past its end.
  const int* noPermission;
};

// Pairs of a control ID and its help topic, closed by the zero pair. Several controls may share
// one topic, as 1873 and 1874 share 13120.
const Tab_HelpPair kAttestationHelp[] = {{1871, 13100}, {1872, 13110}, {1873, 13120}, {1874, 13120},
                                         {1340, 13130}, {2028, 13130}, {1015, -1},    {1016, -1},
                                         {1069, -1},    {1032, 9510},  {0, 0}};
// Names both radio buttons, both edits and Default, but neither OK nor Cancel, so a user who may
// not change settings can still close the popup.
const int kAttestationNoPermission[] = {1871, 1872, 1874, 2028, 1032, 0};
const Popup kAttestation = {158, "Dlg_UserAuthenticationSetting", kAttestationHelp, 13090,
                            kAttestationNoPermission};

const Tab_HelpPair kDepartmentHelp[] = {{1876, 13150}, {1870, 13150}, {1340, 13160},
                                        {2029, 13160}, {1015, -1},    {1016, -1},
                                        {1069, -1},    {1032, 9510},  {0, 0}};
const int kDepartmentNoPermission[] = {1876, 1870, 1340, 2029, 1032, 0};
const Popup kDepartment = {160, "Dlg_AccountTrackSetting", kDepartmentHelp, 13140,
                           kDepartmentNoPermission};

const Tab_HelpPair kEmailHelp[] = {{1881, 1330}, {1879, 1330}, {1880, 1330}, {1015, -1},
                                   {1016, -1},   {1069, -1},   {1032, 9510}, {0, 0}};
const int kEmailNoPermission[] = {1879, 1880, 1032, 0};
const Popup kEmail = {159, "Dlg_EmailAddressSetting", kEmailHelp, 13170, kEmailNoPermission};

// The context pointer arrives as the lParam of WM_INITDIALOG and is stored by BeginInit. Messages
// that come before that find a null here.
const void* ContextOf(HWND popup) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(popup, DWLP_USER));
}

// The popup's own tooltip window, the hint window of its constraint
// checks, kept in its user data.
HWND ToolOf(HWND popup) {
  return reinterpret_cast<HWND>(GetWindowLongPtrW(popup, GWLP_USERDATA));
}

// Null when the section has no table; BeginInit tests for this before it applies the popup's own
// strings.
const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// This only disables controls and never enables one. It therefore has to run after any step that
// may enable a control, such as ShowUserKind, or that step would reopen a field the user may not
// change.
void ApplyPermission(const Popup& popup, HWND dialog, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (const int* id = popup.noPermission; *id; ++id) Ui_EnableControl(dialog, *id, FALSE);
}

// GetDlgItemTextW counts the terminator in its size, so for 80 characters the buffer has 81 and
// the call gets 81. It returns the number of characters copied, to which the string is then cut;
// an empty edit gives an empty string. The string is not wiped, so it is used for names and
// addresses, not for passwords.
std::u16string EditText(HWND dialog, int id, int maxChars) {
  std::u16string text(static_cast<size_t>(maxChars) + 1, u'\0');
  text.resize(static_cast<size_t>(GetDlgItemTextW(dialog, id, text.data(), maxChars + 1)));
  return text;
}

// Copies text into a field of capacity characters, zero-filled first.
void StoreText(WCHAR* field, size_t capacity, const std::u16string& text) {
  // At most capacity - 1 characters are copied, so the zero fill leaves a terminator: with a
  // capacity of 13, a text of 15 characters is cut to 12. The capacity must be at least 1, since
  // capacity - 1 would wrap around at 0.
  std::memset(field, 0, capacity * sizeof(WCHAR));
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1) * sizeof(WCHAR));
}

// The steps of WM_INITDIALOG every popup shares, up to its own fields.
const void* BeginInit(const Popup& popup, HWND dialog, LPARAM lParam) {
  // The context is stored first because later steps set edit texts, which sends EN_UPDATE back to
  // the dialog procedure, and that reads the context with ContextOf.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), popup.templateId, 0);
  if (const Cfg_DispStringRow* table = TableOf(popup.displaySection))
    ReplaceDlgDispString(dialog, table);
  // The tool window must exist before the constraint pass below, which receives it. It is kept in
  // the user data so that OnUserKind can hand the same window to its own pass.
  HWND tool = CreateToolWnd(dialog);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  DoConstraints(0, dialog, tool, 0, -1, 0);
  DispHintControl(dialog, context, popup.templateId);
  return context;
}

// The steps of WM_INITDIALOG after the popup's fields.
void EndInit(const Popup& popup, HWND dialog, const void* context) {
  // The whole block is copied, not just the popup's own fields, so Cancel can also undo what a
  // radio button or Default wrote into the settings at once.
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); backup && settings)
    std::memcpy(backup, settings, sizeof(OEMDEV));
  ApplyPermission(popup, dialog, context);
}

void Cancel(HWND dialog, const void* context) {
  // If either block is missing there is nothing to put back, but the popup still closes.
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  if (settings && backup) std::memcpy(settings, backup, sizeof(OEMDEV));
  EndDialog(dialog, IDCANCEL);
}

// What every popup answers before its own commands: the model hook, owner
// drawing, help. TRUE when the message was answered (*result holds it).
BOOL CommonMessage(const Popup& popup, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                   INT_PTR* result) {
  // The hook sees each message first, WM_INITDIALOG included. When it answers, its result is
  // returned and the popup's own handling of that message is skipped.
  if (Tab_RunModelHook(popup.templateId, dialog, message, wParam, lParam, result)) return TRUE;
  *result = 0;
  switch (message) {
    // Reports the message as answered even for a control it does not draw, in which case the
    // result stays 0. The stop icon's ID is tested for each popup.
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return TRUE;
      if (item->CtlID == kHintIcon) {
        UiKit_DrawHintIcon(dialog, item);
        *result = 1;
      } else if (item->CtlID == kEmailStop) {
        UiKit_PlaceStopIcon(dialog, kEmailStop, item, UiKit_GetStopIconTable());
        *result = 1;
      }
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, popup.help);
    case WM_COMMAND:
      if (LOWORD(wParam) == kHelp && HIWORD(wParam) == BN_CLICKED) {
        Ui_ShowHelp(dialog, HELP_CONTEXT, popup.helpContext);
        return TRUE;
      }
      // The notification code is not tested, because IDCANCEL also comes from the Esc key and the
      // close button of the title bar, not just from a click.
      if (LOWORD(wParam) == kCancel) {
        Cancel(dialog, ContextOf(dialog));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// ---- a user or department with a password ----

struct Account {
  // Holds what differs between the two password popups, so that one set of functions can serve
  // both. The popup description is held by reference and must outlive the account.
  const Popup& popup;
  int nameId;
  int passwordId;
  int nameChars;
  int passwordChars;
  WCHAR* (*name)(OEMDEV*);
  // Counts the terminator, so it is one more than the default name length: 81 for 80 and 13 for
  // 12.
  size_t nameCapacity;
  // Returns pointers into the settings block it is given, so storing or clearing through the
  // result changes that block directly.
  Tab_StoredSecret (*password)(OEMDEV*);
};

WCHAR* UserName(OEMDEV* s) {
  return s->szUserName;
}
WCHAR* DeptName(OEMDEV* s) {
  return s->szDeptName;
}
Tab_StoredSecret UserPassword(OEMDEV* s) {
  return {s->szUserPassword, sizeof s->szUserPassword, &s->nUserPasswordLen};
}
Tab_StoredSecret DeptPassword(OEMDEV* s) {
  return {s->szDeptPassword, sizeof s->szDeptPassword, &s->nDeptPasswordLen};
}

// The shared functions recognise the attestation popup by the address of this object. Pass the
// object itself: a copy would lose the user kind handling.
const Account kUser = {kAttestation, kUserName, kUserPassword, kUserNameChars, kUserPasswordChars,
                       UserName,     81,        UserPassword};
const Account kDept = {kDepartment, kDeptName, kDeptPassword, kDeptNameChars, kDeptPasswordChars,
                       DeptName,    13,        DeptPassword};

void ShowAccount(const Account& account, HWND dialog, const void* context) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  SetDlgItemTextW(dialog, account.nameId, account.name(settings));
  Tab_ShowStoredSecret(dialog, account.passwordId, Ui_GetPrinterHandle(context),
                       account.password(settings));
}

// Attestation: the radio buttons show the user kind, the name and password
// edits are open to a recorded user only.
void ShowUserKind(HWND dialog, const void* context) {
  // Besides 0 and 1 the kind may hold another value. The radio buttons are then left as they are,
  // while the edits are opened, because their test is just for not 0.
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  if (settings->byUserKind == 0 || settings->byUserKind == 1) {
    Ui_ButtonSetCheck(dialog, kPublicUser, settings->byUserKind == 0 ? BST_CHECKED : BST_UNCHECKED);
    Ui_ButtonSetCheck(dialog, kRecordUser, settings->byUserKind == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  // The edits are opened without regard to permission, so callers run ApplyPermission afterwards.
  Ui_EnableControl(dialog, kUserName, settings->byUserKind != 0);
  Ui_EnableControl(dialog, kUserPassword, settings->byUserKind != 0);
}

// The fields are filled between the two shared halves. EndInit comes last because its permission
// step has to override what ShowUserKind enabled.
void InitAccount(const Account& account, HWND dialog, LPARAM lParam) {
  const void* context = BeginInit(account.popup, dialog, lParam);
  UiKit_LimitEditFieldText(dialog, context, account.nameId, account.nameChars);
  UiKit_LimitEditFieldText(dialog, context, account.passwordId, account.passwordChars);
  ShowAccount(account, dialog, context);
  if (&account == &kUser) ShowUserKind(dialog, context);
  EndInit(account.popup, dialog, context);
}

// OK: both edits pass their rules, the password can be kept, then the name
// and the encoded password are stored.
void AcceptAccount(const Account& account, HWND dialog) {
  const void* context = ContextOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  // The name is checked first, and a name that fails ends the attempt before the password is
  // looked at. Nothing has been stored at this point.
  if (!UiKit_CheckEditField(dialog, context, account.nameId, FALSE, 0, 0, account.nameChars) ||
      !UiKit_CheckEditField(dialog, context, account.passwordId, FALSE, 0, 0,
                            account.passwordChars))
    return;
  // The password is stored before the name because it can still be refused here. A refusal then
  // leaves the stored name untouched and the popup open.
  if (!Tab_StoreSecretFromEdit(dialog, account.passwordId, Ui_GetPrinterHandle(context),
                               account.password(settings)))
    return;
  StoreText(account.name(settings), account.nameCapacity,
            EditText(dialog, account.nameId, account.nameChars));
  EndDialog(dialog, IDOK);
}

// Default: the default settings' name; the password is never taken from
// the defaults, which all users of the printer share: it is cleared.
void DefaultAccount(const Account& account, HWND dialog) {
  const void* context = ContextOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (!settings || !defaults) return;
  Ui_MoveFocusTo(dialog, kDefault);
  // The kind is written straight into the settings; Cancel takes it back from the backup.
  if (&account == &kUser) settings->byUserKind = defaults->byUserKind;
  // The accessor takes a writable block, hence the cast; the defaults are only read through it.
  std::u16string defaultName(account.name(const_cast<OEMDEV*>(defaults)));
  // Cuts the name to what the field can hold, so the comparison below is made with the text that
  // would be stored. With a capacity of 13, a name of 15 characters becomes 12.
  if (defaultName.size() >= account.nameCapacity) defaultName.resize(account.nameCapacity - 1);
  // Reads one character more than the field can hold. An edit with 13 characters that begins with
  // a default name of 12 is thus seen as different, not cut to an equal text. When both are equal
  // the edit is left alone, and OK stores its text later.
  if (EditText(dialog, account.nameId, static_cast<int>(account.nameCapacity)) != defaultName) {
    StoreText(account.name(settings), account.nameCapacity, defaultName);
    SetDlgItemTextW(dialog, account.nameId, account.name(settings));
  }
  Tab_ClearStoredSecret(account.password(settings));
  SetDlgItemTextW(dialog, account.passwordId, u"");
  if (&account == &kUser) ShowUserKind(dialog, context);
  // Needed again because ShowUserKind may just have enabled the edits.
  ApplyPermission(account.popup, dialog, context);
}

void OnUserKind(HWND dialog, int clicked) {
  const void* context = ContextOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  const BYTE old = settings->byUserKind;
  // The radio button already shows the click, so the kind is read from it. Only the public button
  // is asked; if it is not checked, the kind becomes 1.
  settings->byUserKind = IsDlgButtonChecked(dialog, kPublicUser) == BST_CHECKED ? 0 : 1;
  // The pass runs with the new kind already in the settings. If it refuses, both the stored kind
  // and the buttons go back to the old state.
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog), clicked, -1, 0))) {
    settings->byUserKind = old;
    Ui_ButtonSetCheck(dialog, kPublicUser, old == 0 ? BST_CHECKED : BST_UNCHECKED);
    Ui_ButtonSetCheck(dialog, kRecordUser, old == 0 ? BST_UNCHECKED : BST_CHECKED);
  }
  // Compared after a possible rollback, so neither a refused click nor a click on the button
  // already chosen reports a change to the sheet.
  if (settings->byUserKind != old) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    SendMessageW(owner ? owner : GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog),
                 0);
  }
  ShowUserKind(dialog, context);
  ApplyPermission(kAttestation, dialog, context);
}

INT_PTR AccountProc(const Account& account, HWND dialog, UINT message, WPARAM wParam,
                    LPARAM lParam) {
  INT_PTR result = 0;
  if (CommonMessage(account.popup, dialog, message, wParam, lParam, &result)) return result;
  if (message == WM_INITDIALOG) {
    InitAccount(account, dialog, lParam);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Typing is filtered with the same length that OK checks later. This also runs when the program
  // sets the text itself.
  if (code == EN_UPDATE && (id == account.nameId || id == account.passwordId)) {
    UiKit_OnEditFieldUpdate(dialog, ContextOf(dialog), id, FALSE, 0, 0,
                            id == account.nameId ? account.nameChars : account.passwordChars);
    return 1;
  }
  // BN_CLICKED is 0, which is also the code that comes with the IDOK sent for the Enter key, so
  // Enter passes this test like a click.
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kOk:
      AcceptAccount(account, dialog);
      return 1;
    case kDefault:
      DefaultAccount(account, dialog);
      return 0;
    case kPublicUser:
    case kRecordUser:
      if (&account != &kUser) return 0;
      OnUserKind(dialog, id);
      return 1;
  }
  return 0;
}

// ---- e-mail address ----

void AcceptEmail(HWND dialog) {
  const void* context = ContextOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  // The address goes into the settings before it is checked. After a warning the refused text is
  // therefore already there, until another OK overwrites it or Cancel restores the backup.
  StoreText(settings->szEmailAddress, TAB_EMAIL_CHARS + 1,
            EditText(dialog, kEmailAddress, TAB_EMAIL_CHARS));
  bool warned = true;
  // A missing address is an error only while notification is on, and it is tested first so that it
  // gets its own message instead of the one for an invalid address.
  if (settings->bEmailNotify && !settings->szEmailAddress[0])
    Ui_MessageBoxPool(dialog, kCaptionSlot, kEmailMissingSlot, kEmailMissingExtraSlot,
                      MB_ICONWARNING, 0, 0);
  else if (!Tab_CheckEmailAddressSkippingDoubleBytes(settings->szEmailAddress))
    Ui_MessageBoxPool(dialog, kCaptionSlot, kEmailInvalidSlot, 0, MB_ICONWARNING, 0, 0);
  else
    warned = false;
  // The popup stays open with the focus on the edit, so the address can be corrected.
  if (warned) {
    Ui_FocusControl(dialog, kEmailAddress);
    return;
  }
  EndDialog(dialog, IDOK);
}

void DefaultEmail(HWND dialog) {
  const void* context = ContextOf(dialog);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (!settings || !defaults) return;
  // Takes over the address alone; whether notification is on stays as it was.
  std::memcpy(settings->szEmailAddress, defaults->szEmailAddress, sizeof settings->szEmailAddress);
  // Ends the text even if the defaults fill the field to its last character.
  settings->szEmailAddress[TAB_EMAIL_CHARS] = 0;
  SetDlgItemTextW(dialog, kEmailAddress, settings->szEmailAddress);
  ApplyPermission(kEmail, dialog, context);
  Ui_MoveFocusTo(dialog, kDefault);
}

}  // namespace

INT_PTR CALLBACK Tab_AttestationSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return AccountProc(kUser, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Tab_DepartmentSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return AccountProc(kDept, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Tab_EmailSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (CommonMessage(kEmail, dialog, message, wParam, lParam, &result)) return result;
  if (message == WM_INITDIALOG) {
    const void* context = BeginInit(kEmail, dialog, lParam);
    Ui_LimitText(dialog, kEmailAddress, TAB_EMAIL_CHARS);
    if (const OEMDEV* settings = Ui_GetPrivateDevMode(context))
      SetDlgItemTextW(dialog, kEmailAddress, settings->szEmailAddress);
    EndInit(kEmail, dialog, context);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  // The whole wParam is compared, so control ID and notification code must both match.
  if (wParam == MAKEWPARAM(kEmailAddress, EN_UPDATE)) {
    // The limit set at opening counts characters, while this one counts bytes in the ANSI code
    // page, where one character can take two bytes.
    Tab_CutEditToAnsiBytes(dialog, kEmailAddress, TAB_EMAIL_ANSI_BYTES);
    return 1;
  }
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  if (LOWORD(wParam) == kOk) {
    AcceptEmail(dialog);
    return 1;
  }
  if (LOWORD(wParam) == kDefault) {
    DefaultEmail(dialog);
    return 0;
  }
  return 0;
}
