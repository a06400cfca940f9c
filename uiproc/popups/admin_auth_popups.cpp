// The two administrator popups of the Settings page: Secure Print Setting
// (template 3490) and User Authentication Settings (template 3467). Both
// edit switches of the sheet's device options in place, which reach the
// printer when the sheet is applied; each keeps the switches it found for
// Cancel. The administrator's fixed-setting list ("DD-FixSetting") locks
// the switches it names against change and against Default.
#include <cstring>

#include "common/device_options.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/devcomm/auth_checks.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"

namespace {

// Dialog control ids that both popups share; the ids below them belong to one popup each.
constexpr int kHelp = 9;
constexpr int kDefault = 1032;
constexpr int kHintIcon = 1015;

// Secure Print Setting.
constexpr int kSecureDialog = 3490;
constexpr int kFixSecurePrint = 2583;
constexpr int kFixSecurePrintStop = 2584;
constexpr int kPopupUserSetting = 2585;
constexpr int kPopupUserSettingStop = 2586;
constexpr int kModeGroup = 3491;
constexpr int kModeIdOnly = 3492;
constexpr int kModeIdAndPassword = 3493;

// User Authentication Settings.
constexpr int kAuthDialog = 3467;
constexpr int kVerify = 2189;
constexpr int kVerifyStop = 2534;
constexpr int kPopupAuth = 2190;
constexpr int kPopupAuthStop = 2535;
constexpr int kFixGroup = 3469;
constexpr int kFixGroupStop = 3470;
constexpr int kFixUserName = 3471;
constexpr int kFixPassword = 3472;

// Pairs a control id with its help topic. No length goes to the help call, so the 0, 0 pair has to
// stay last.
const Tab_HelpPair kSecureHelp[] = {{3490, 8210}, {2583, 8087}, {2585, 8088}, {3491, 8211},
                                    {3492, 8212}, {3493, 8213}, {1015, -1},   {1016, -1},
                                    {1069, -1},   {1032, 9510}, {0, 0}};
const Tab_HelpPair kAuthHelp[] = {{3467, 8301}, {3468, 8304}, {3469, 8305}, {2189, 8082},
                                  {2190, 8084}, {3471, 8302}, {3472, 8303}, {1015, -1},
                                  {1016, -1},   {1069, -1},   {1032, 9510}, {0, 0}};

// One switch of the device options and its check box.
struct Switch {
  // The member pointer lets one set of loops save, read, write and restore any switch without
  // knowing which option it is.
  int controlId;
  SHORT DMode_DeviceOptionBlock::*field;
};
// The mode buttons are not listed here because they form a pair and not an on/off box;
// SecureReadMode reads them at OK.
const Switch kSecureSwitches[] = {
    {kFixSecurePrint, &DMode_DeviceOptionBlock::nFixSecurePrint},
    {kPopupUserSetting, &DMode_DeviceOptionBlock::nPopupUserSettingDlg}};
// These four entries fill Saved::switches completely, so a fifth switch needs a larger array there
// first, or Init would write past its end.
const Switch kAuthSwitches[] = {{kVerify, &DMode_DeviceOptionBlock::nVerifyAuthentic},
                                {kPopupAuth, &DMode_DeviceOptionBlock::nPopupAuthenticDlg},
                                {kFixUserName, &DMode_DeviceOptionBlock::nChkFixUserName},
                                {kFixPassword, &DMode_DeviceOptionBlock::nChkFixPassword}};

// Everything in which the two popups differ. Init, OnSwitch, OnOk, OnCancel, OnDefault and Run
// take their dialog-specific parts from here and are written once.
struct Popup {
  int dialogId;
  const char* displaySection;
  const Tab_HelpPair* help;
  DWORD helpContext;
  const Switch* switches;
  size_t switchCount;
  const int* stopIcons;  // ends with 0
  // Rows shown by the model, controls from the switches, enable rules.
  void (*showRows)(HWND dialog);
  void (*showValues)(HWND dialog, const DMode_DeviceOptionBlock& block);
  void (*applyRules)(HWND dialog, const void* context);
  // OK's reads beyond the switches, Default's copy.
  void (*readOthers)(HWND dialog, DMode_DeviceOptionBlock& block);
  // A null fixed list means that it could not be read; every default is then copied.
  void (*copyDefaults)(DMode_DeviceOptionBlock& block, const DMode_DeviceOptionBlock& defaults,
                       const Cfg_FixSettingList* fixed);
  // The constraint check at opening reports to the popup's tooltip.
  bool checkWithTips;
};

// The switches a popup found when it opened, for Cancel.
struct Saved {
  // Indexed like the popup's own switch table: with the secure popup, entry 1 is
  // nPopupUserSettingDlg; with the authentication popup it is nPopupAuthenticDlg.
  SHORT switches[4];
  SHORT mode;
};
// Holds the values of one popup at a time per thread. Init overwrites it, so a second popup of
// either kind must not open on the same thread before the first has closed.
thread_local Saved g_saved;

// The page context that Init stored with the window; null until WM_INITDIALOG has been handled.
const void* ContextOf(HWND dialog) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER));
}
HWND ToolOf(HWND dialog) {
  return reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}
const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}
// Without a loaded model this yields an all-zero configuration, so callers can test its fields
// without a null check and find each feature off.
const Cfg_DeviceConfig& Config() {
  static const Cfg_DeviceConfig kNone = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNone;
}

// The printer's fixed-setting list; false when it cannot be read.
bool ReadFixed(const void* context, Cfg_FixSettingList* list) {
  // Only a result of 1 counts as success. Callers must not consult the list after false, since an
  // unread list says nothing about what is locked.
  return Cfg_ReadFixSetting(Ui_GetPrinterHandle(context), list) == 1;
}

void Check(HWND dialog, int id, bool on) {
  Ui_ButtonSetCheck(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}
// Only the fully checked state counts as on; an indeterminate box or a missing control reads as
// off.
bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// ---- Secure Print Setting ----

void SecureRows(HWND dialog) {
  const Cfg_DeviceConfig& c = Config();
  // Each box is shown or hidden together with its stop icon, so no icon is left beside a hidden
  // row.
  for (int id : {kFixSecurePrint, kFixSecurePrintStop})
    Ui_ShowControl(dialog, id, c.FixSecurePrint != 0);
  for (int id : {kPopupUserSetting, kPopupUserSettingStop})
    Ui_ShowControl(dialog, id, c.PopupUserSettingDlg != 0);
  for (int id : {kModeGroup, kModeIdOnly, kModeIdAndPassword})
    Ui_ShowControl(dialog, id, c.SecurePrintModeChoice != 0);
}

void SecureValues(HWND dialog, const DMode_DeviceOptionBlock& block) {
  Check(dialog, kFixSecurePrint, block.nFixSecurePrint != 0);
  Check(dialog, kPopupUserSetting, block.nPopupUserSettingDlg != 0);
  // Only the value 1 selects ID and password; anything else shows as ID only. A stored 2, for
  // example, checks ID only, and OK then writes it back as 0.
  Check(dialog, kModeIdAndPassword, block.nSecurePrintModeChoice == 1);
  Check(dialog, kModeIdOnly, block.nSecurePrintModeChoice != 1);
}

// Sets the enabled state of the controls from the model, the device options and the
// administrator's list. It runs again after a switch click and after Default, because both can
// change what it depends on.
void SecureRules(HWND dialog, const void* context) {
  const Cfg_DeviceConfig& c = Config();
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Cfg_FixSettingList fixed = {};
  const bool listed = ReadFixed(context, &fixed);
  // This call may enable the box, so the administrator's lock has to be applied after it and not
  // before.
  Cst_EnableControlUnlessLocked(dialog, kSecureDialog, kFixSecurePrint, Cst_GetItems(),
                                c.FixSecurePrint != 0);
  if (listed && Cfg_FixSettingHasItem(&fixed, "FixSecurePrint"))
    Ui_EnableControl(dialog, kFixSecurePrint, FALSE);
  // EMF spooling in the driver's own sheet leaves no moment to ask at print
  // time.
  const bool spooling = c.EMFSpool && block && block->nEMFSpool &&
                        Auth_CheckPopupUserSettingBox(
                            Ui_IsNativeSession(context), 0, Ui_IsVistaOrLater() ? 1 : 0,
                            Ui_IsClientPrinter(Ui_GetPrinterHandle(context)), kPopupUserSetting);
  // With no device options loaded, spooling is false and only the model and the lock decide. When
  // spooling is true the box is disabled, but its stored value is not touched here.
  Cst_EnableControlUnlessLocked(dialog, kSecureDialog, kPopupUserSetting, Cst_GetItems(),
                                c.PopupUserSettingDlg != 0 && !spooling);
  // One list entry locks the whole choice, so the group and both buttons are always enabled or
  // disabled together.
  const bool modeFixed = listed && Cfg_FixSettingHasItem(&fixed, "SecurePrintModeChoice");
  for (int id : {kModeGroup, kModeIdOnly, kModeIdAndPassword})
    Ui_EnableControl(dialog, id, c.SecurePrintModeChoice != 0 && !modeFixed);
}

// One button is enough to read, since the two exclude each other. Clicks on them are not handled
// in Run, so the option keeps its previous mode until OK calls this.
void SecureReadMode(HWND dialog, DMode_DeviceOptionBlock& block) {
  block.nSecurePrintModeChoice = Checked(dialog, kModeIdAndPassword) ? 1 : 0;
}

// The list is asked about the mode and the fixed secure print switch only; the popup switch takes
// its default whatever the list says. If the list names just FixSecurePrint, that switch keeps its
// value while the other two are replaced.
void SecureDefaults(DMode_DeviceOptionBlock& block, const DMode_DeviceOptionBlock& defaults,
                    const Cfg_FixSettingList* fixed) {
  if (!fixed || !Cfg_FixSettingHasItem(fixed, "SecurePrintModeChoice"))
    block.nSecurePrintModeChoice = defaults.nSecurePrintModeChoice;
  if (!fixed || !Cfg_FixSettingHasItem(fixed, "FixSecurePrint"))
    block.nFixSecurePrint = defaults.nFixSecurePrint;
  block.nPopupUserSettingDlg = defaults.nPopupUserSettingDlg;
}

// The closing 0 stops the search in Run when it handles WM_DRAWITEM.
const int kSecureStops[] = {kFixSecurePrintStop, kPopupUserSettingStop, 0};
const Popup kSecure = {kSecureDialog,
                       "Dlg_SecurePrintSetting",
                       kSecureHelp,
                       8210,
                       kSecureSwitches,
                       std::size(kSecureSwitches),
                       kSecureStops,
                       SecureRows,
                       SecureValues,
                       SecureRules,
                       SecureReadMode,
                       SecureDefaults,
                       true};

// ---- User Authentication Settings ----

void AuthRows(HWND dialog) {
  const Cfg_DeviceConfig& c = Config();
  // This pair is only ever hidden here, never shown, so when the model has the feature the
  // template's own visibility stands. The rows below are set both ways.
  if (!c.VerifyAuthentic)
    for (int id : {kVerify, kVerifyStop}) Ui_ShowControl(dialog, id, FALSE);
  for (int id : {kFixGroup, kFixGroupStop, kFixUserName, kFixPassword})
    Ui_ShowControl(dialog, id, c.FixUserNamePassword != 0);
}

void AuthValues(HWND dialog, const DMode_DeviceOptionBlock& block) {
  for (const Switch& s : kAuthSwitches) Check(dialog, s.controlId, block.*s.field != 0);
}

void AuthRules(HWND dialog, const void* context) {
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // Applies only in a native session where both the model and the device options have EMF spooling
  // on. Without device options it is false.
  const bool spooling =
      Ui_IsNativeSession(context) && Config().EMFSpool && block && block->nEMFSpool;
  // The loop enables as well as disables, which is why the administrator's locks come after it;
  // the other way round it would undo them.
  for (int id : {kVerify, kPopupAuth, kFixGroup, kFixUserName, kFixPassword})
    Ui_EnableWindowIfVisible(GetDlgItem(dialog, id), !spooling);
  // Everything was just disabled, so there is nothing left for the list to lock.
  if (spooling) return;
  Cfg_FixSettingList fixed = {};
  // An unreadable list locks nothing, and the controls stay as the loop left them.
  if (!ReadFixed(context, &fixed)) return;
  if (Cfg_FixSettingHasItem(&fixed, "ChkFixUserName"))
    Ui_EnableControl(dialog, kFixUserName, FALSE);
  if (Cfg_FixSettingHasItem(&fixed, "ChkFixPassword"))
    Ui_EnableControl(dialog, kFixPassword, FALSE);
}

// Only the user name and password switches are checked against the list; the other two are always
// replaced by their defaults.
void AuthDefaults(DMode_DeviceOptionBlock& block, const DMode_DeviceOptionBlock& defaults,
                  const Cfg_FixSettingList* fixed) {
  block.nVerifyAuthentic = defaults.nVerifyAuthentic;
  block.nPopupAuthenticDlg = defaults.nPopupAuthenticDlg;
  if (!fixed || !Cfg_FixSettingHasItem(fixed, "ChkFixUserName"))
    block.nChkFixUserName = defaults.nChkFixUserName;
  if (!fixed || !Cfg_FixSettingHasItem(fixed, "ChkFixPassword"))
    block.nChkFixPassword = defaults.nChkFixPassword;
}

const int kAuthStops[] = {kVerifyStop, kPopupAuthStop, kFixGroupStop, 0};
const Popup kAuth = {kAuthDialog,   "Dlg_AuthenticSetting",
                     kAuthHelp,     8301,
                     kAuthSwitches, std::size(kAuthSwitches),
                     kAuthStops,    AuthRows,
                     AuthValues,    AuthRules,
                     nullptr,       AuthDefaults,
                     false};

// ---- the pattern both follow ----

void Init(const Popup& popup, HWND dialog, LPARAM lParam) {
  // Stored before anything else because every later handler finds its page context through this
  // slot.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  // Cleared first so that values from an earlier popup on this thread cannot remain when there are
  // no device options to read.
  g_saved = {};
  if (block) {
    for (size_t i = 0; i < popup.switchCount; ++i)
      g_saved.switches[i] = block->*popup.switches[i].field;
    // Saved for both popups, because OnCancel writes the mode back without asking which popup is
    // open.
    g_saved.mode = block->nSecurePrintModeChoice;
  }
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), popup.dialogId, 0);
  // The popup's own strings come after the common ones, so they win on a control that both tables
  // name.
  if (const Cfg_DispStringRow* table = TableOf(popup.displaySection))
    ReplaceDlgDispString(dialog, table);
  HWND tool = CreateToolWnd(dialog);
  // Kept with the window so that OnSwitch and OnDefault can hand the same tooltip to later
  // constraint checks.
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());
  popup.showRows(dialog);
  if (block) popup.showValues(dialog, *block);
  // Control id 0 stands for the popup as a whole, as in OnDefault; OnSwitch passes the id of the
  // box that was clicked.
  DoConstraints(0, dialog, popup.checkWithTips ? tool : nullptr, 0, -1, 0);
  DispHintControl(dialog, context, popup.dialogId);
  // Enable rules come last here, as in OnSwitch and OnDefault, so nothing in the sequence can
  // change the enabled states after them.
  popup.applyRules(dialog, context);
}

// PSM_CHANGED tells the property sheet that there is something to apply. A modal dialog is
// normally owned by the sheet's top-level window; the parent serves when there is no owner.
void NotifyChanged(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  SendMessageW(owner ? owner : GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
}

// Handles a click on a switch by writing the new value into the live options at once, so that the
// constraint check sees it, and taking it back if the check refuses. This immediate write is what
// makes the saved copy necessary for Cancel.
void OnSwitch(const Popup& popup, const Switch& s, HWND dialog) {
  const void* context = ContextOf(dialog);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block) return;
  const SHORT old = block->*s.field;
  block->*s.field = Checked(dialog, s.controlId) ? 1 : 0;
  // Going from 0 to 1, a refusal puts the option back to 0 and clears the box again, so the option
  // and the screen stay in step.
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog), s.controlId, -1, 0))) {
    block->*s.field = old;
    Check(dialog, s.controlId, old != 0);
  }
  DispHintControl(dialog, context, popup.dialogId);
  // Compared after the check, so a refused click sends no change notice.
  if (block->*s.field != old) NotifyChanged(dialog);
  popup.applyRules(dialog, context);
}

// Reads each box once more, which also turns any other non-zero value into plain 1, then the parts
// that are no switches. No constraint check runs here.
void OnOk(const Popup& popup, HWND dialog) {
  if (DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(ContextOf(dialog))) {
    for (size_t i = 0; i < popup.switchCount; ++i)
      block->*popup.switches[i].field = Checked(dialog, popup.switches[i].controlId) ? 1 : 0;
    if (popup.readOthers) popup.readOthers(dialog, *block);
  }
  // Outside the test, so the popup closes even when there are no device options to write.
  EndDialog(dialog, IDOK);
}

// Undoes what clicks and Default have written to the live options since Init. Only the popup's
// switches and the mode are put back.
void OnCancel(const Popup& popup, HWND dialog) {
  if (DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(ContextOf(dialog))) {
    for (size_t i = 0; i < popup.switchCount; ++i)
      block->*popup.switches[i].field = g_saved.switches[i];
    // In the authentication popup neither OK nor Default touches the mode, so there this normally
    // writes back the same value.
    block->nSecurePrintModeChoice = g_saved.mode;
  }
  EndDialog(dialog, IDCANCEL);
}

// Copies the defaults into the live options and then refreshes the controls from them. The saved
// copy is left alone, so Cancel still returns to the values found at opening.
void OnDefault(const Popup& popup, HWND dialog) {
  const void* context = ContextOf(dialog);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const DMode_DeviceOptionBlock* defaults = Ui_LoadDefaultDevOptions(context);
  if (!block || !defaults) return;
  Cfg_FixSettingList fixed = {};
  const bool listed = ReadFixed(context, &fixed);
  // Passing null for an unreadable list keeps the copy functions from consulting its empty
  // contents.
  popup.copyDefaults(*block, *defaults, listed ? &fixed : nullptr);
  popup.showValues(dialog, *block);
  DoConstraints(0, dialog, ToolOf(dialog), 0, -1, 0);
  DispHintControl(dialog, context, popup.dialogId);
  popup.applyRules(dialog, context);
}

// Shared message handler of both popups. The result tells the dialog manager whether the message
// was handled.
INT_PTR Run(const Popup& popup, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // The model hook sees each message first, WM_INITDIALOG included. If it takes that one, Init
  // does not run and the window holds neither context nor tooltip.
  if (Tab_RunModelHook(popup.dialogId, dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      Init(popup, dialog, lParam);
      // A non-zero answer lets the dialog manager set the initial focus itself.
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kHintIcon) {
        UiKit_DrawHintIcon(dialog, item);
        return 1;
      }
      for (const int* id = popup.stopIcons; *id; ++id)
        if (static_cast<int>(item->CtlID) == *id) {
          UiKit_PlaceStopIcon(dialog, *id, item, UiKit_GetStopIconTable());
          return 1;
        }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, popup.help);
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Enter and Esc arrive as IDOK and IDCANCEL with a zero high word, which equals BN_CLICKED, so
  // they pass this test like real clicks.
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      OnOk(popup, dialog);
      return 1;
    case IDCANCEL:
      OnCancel(popup, dialog);
      return 1;
    case kDefault:
      OnDefault(popup, dialog);
      return 1;
    case kHelp:
      Ui_ShowHelp(dialog, HELP_CONTEXT, popup.helpContext);
      return 1;
  }
  // Any id outside the switch table, such as the two mode buttons, falls through and is reported
  // as unhandled.
  for (size_t i = 0; i < popup.switchCount; ++i)
    if (popup.switches[i].controlId == id) {
      OnSwitch(popup, popup.switches[i], dialog);
      return 1;
    }
  return 0;
}

}  // namespace

// The dialog must be created with the page context as its initial parameter; Init keeps it for the
// later messages.
INT_PTR CALLBACK Auth_SecurePrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return Run(kSecure, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Auth_UserAuthSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Run(kAuth, dialog, message, wParam, lParam);
}
