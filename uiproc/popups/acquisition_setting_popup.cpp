// The Acquisition Setting popup of the Configure page (template 154):
// whether the driver acquires the printer's options, from which device,
// and the two credentials the device queries use (the SNMP read community
// and the driver's own web-service password). The acquisition settings
// live in the sheet's device options, the two texts in the page state,
// where the Configure page acts on them after OK. The read community is
// the one value written to the printer here, encoded with the
// stored-secret cipher and only when it changed; neither text is ever
// written or logged in clear.
#include <algorithm>
#include <cstring>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr int kDialogId = 154;
constexpr int kHelp = 9;
constexpr int kDefault = 1032;
constexpr int kAutoAcquisition = 1851;
constexpr int kPortDevice = 1852;
constexpr int kNamedDevice = 1855;
constexpr int kAddress = 1857;
constexpr int kPasswordStop = 3283;
constexpr int kPasswordLabel = 3281;
constexpr int kPassword = 3282;
constexpr int kCommunityStop = 3477;
constexpr int kCommunityLabel = 3475;
constexpr int kCommunity = 3476;

// Destinations of DestCustomize.
constexpr BYTE kDestinationPort = 0;
// If the setting holds neither of these two values, both radio buttons are shown unchecked and the
// address edit is closed.
constexpr BYTE kDestinationNamed = 2;

// Lengths when the model has no rule for a field, also the caps of the
// input filter.
constexpr int kAddressChars = 63;
constexpr int kCommunityChars = 63;
constexpr int kPasswordChars = 31;
// What the page state keeps of each.
constexpr size_t kStoredAddressChars = 63;
constexpr size_t kStoredCommunityChars = 64;
constexpr size_t kStoredPasswordChars = 72;
// The read community in code page 1252, the room its encoding needs.
constexpr DWORD kCommunityBytes = 81;

// MessageStr slots of the empty address warning.
constexpr int kCaptionSlot = 1;
constexpr int kMissingSlot = 3;
constexpr int kMissingAddressSlot = 150;
constexpr DWORD kHelpContext = 14000;

const Tab_HelpPair kHelpPairs[] = {{1851, 14010}, {1853, 14020}, {1852, 14030}, {1855, 14060},
                                   {1857, 14070}, {3281, 14080}, {3282, 14080}, {3475, 14090},
                                   {3476, 14090}, {1032, 9510},  {0, 0}};

// What the popup found when it opened, for Cancel.
struct Saved {
  SHORT autoAcquisition;
  BYTE destination;
  // Each array has room for the terminator after the stored length: 64 for 63 characters, 65 for
  // 64 and 73 for 72.
  WCHAR address[64];
  WCHAR community[65];
  WCHAR password[73];
};
// There is one copy per thread, so a thread can have one such popup open at a time; a second would
// overwrite what the first needs for Cancel. It holds both credentials in clear, which is why OK
// and Cancel wipe it once they are done with it.
thread_local Saved g_saved;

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

// The row exists only for the value 1, whereas the password row below accepts any value other than
// 0. Without a loaded configuration both rows are absent.
bool HasCommunityRow() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->SnmpSetting == 1;
}
bool HasPasswordRow() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->XAPIDriverUserPassword != 0;
}

// Copies up to the terminator, maxChars or capacity - 1, whichever comes first, and leaves the
// rest of the field zero. The source needs no terminator within that range, but it must not
// overlap the field, which is cleared first. The full zero fill also matters to OnOk, which
// compares whole fields.
void CopyText(WCHAR* field, size_t capacity, const WCHAR* text, size_t maxChars) {
  std::memset(field, 0, capacity * sizeof(WCHAR));
  const size_t n = std::min(capacity - 1, maxChars);
  for (size_t i = 0; i < n && text[i]; ++i) field[i] = text[i];
}

// The text of an edit, at most maxChars characters.
void ReadEdit(HWND dialog, int id, WCHAR* field, size_t capacity, size_t maxChars) {
  // The edit is read into a buffer of its own that is wiped afterwards, because the text may be a
  // credential. It takes up to 127 characters, more than the largest limit passed in, which is 72.
  WCHAR text[128] = {};
  GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  CopyText(field, capacity, text, maxChars);
  Crypt_Wipe(text, sizeof text);
}

// Whether the driver's own account can be used with the device the
// options name: only newer web-service interfaces take it.
DWORD DriverAccountUsable(const DMode_DeviceOptionBlock* block) {
  // The answer is found in steps: the machine the options name, then the interface version for
  // that machine and its phase, then whether that version counts as new. A missing row, block or
  // machine ends the search with 0.
  if (!HasPasswordRow() || !block) return 0;
  const Cfg_DeviceOptionRow* rows = Ui_GetDeviceOptionList();
  LPCSTR machine = XAPI_GetCurrentMachine(block, rows);
  if (!machine) return 0;
  const double version =
      XAPI_LookupApiVersion(Ui_GetDeviceConfig(), rows, machine, XAPI_GetCurrentPhase(block, rows));
  return XAPI_IsNewerApiVersion(version) ? 1 : 0;
}

void ApplyAddressRule(HWND dialog, const DMode_DeviceOptionBlock* block) {
  // Without a block the edit is closed too. The callers that run a constraint pass call this after
  // it, so that the destination has the last word on the address edit.
  EnableWindow(GetDlgItem(dialog, kAddress), block && block->byFixedAddress == kDestinationNamed);
}

void ShowValues(HWND dialog, const DMode_DeviceOptionBlock* block, const Ui_PageState* state) {
  Ui_ButtonSetCheck(dialog, kAutoAcquisition,
                    block->nAutoAcquisition ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, kPortDevice,
                    block->byFixedAddress == kDestinationPort ? BST_CHECKED : BST_UNCHECKED);
  Ui_ButtonSetCheck(dialog, kNamedDevice,
                    block->byFixedAddress == kDestinationNamed ? BST_CHECKED : BST_UNCHECKED);
  // The address is shown from a local copy that is certain to end in a terminator, even if the
  // field in the options is filled to its last character.
  WCHAR address[64] = {};
  CopyText(address, std::size(address), block->szFixedAddress, kStoredAddressChars);
  SetDlgItemTextW(dialog, kAddress, address);
  SetDlgItemTextW(dialog, kPassword, state->szDrvAccountPassword);
  SetDlgItemTextW(dialog, kCommunity, state->szReadCommunity);
}

void Init(HWND dialog, LPARAM lParam) {
  // Must come first: setting the edit texts below sends EN_UPDATE back to this dialog, and its
  // handler reads the context from here.
  SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  // Cleared first, so nothing from an earlier popup on this thread remains when the block or the
  // state is missing.
  g_saved = {};
  if (block) {
    g_saved.autoAcquisition = block->nAutoAcquisition;
    g_saved.destination = block->byFixedAddress;
    std::memcpy(g_saved.address, block->szFixedAddress, sizeof g_saved.address);
  }
  if (state) {
    std::memcpy(g_saved.community, state->szReadCommunity, sizeof g_saved.community);
    std::memcpy(g_saved.password, state->szDrvAccountPassword, sizeof g_saved.password);
  }
  ReplaceDlgDispStringCmnItem(dialog, TableOf("Property_0"), kDialogId, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_AcquisitionSetting"))
    ReplaceDlgDispString(dialog, table);
  HWND tool = CreateToolWnd(dialog);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tool));
  UiKit_StoreStopIconRects(dialog, UiKit_GetStopIconTable());

  // Worked out before the rows are set up, since the password row below depends on it.
  if (state) state->bDrvAccountUsable = DriverAccountUsable(block);
  const bool password = HasPasswordRow();
  for (int id : {kPasswordStop, kPasswordLabel, kPassword}) Ui_ShowControl(dialog, id, password);
  // A model that has the password row keeps it visible when the device cannot use the account; the
  // label and the edit are just disabled.
  if (password && state && !state->bDrvAccountUsable)
    for (int id : {kPasswordLabel, kPassword}) Ui_EnableControl(dialog, id, FALSE);
  const bool community = HasCommunityRow();
  for (int id : {kCommunityStop, kCommunityLabel, kCommunity})
    Ui_ShowControl(dialog, id, community);

  if (block && state) ShowValues(dialog, block, state);
  UiKit_LimitEditFieldText(dialog, context, kAddress, kAddressChars);
  if (community) UiKit_LimitEditFieldText(dialog, context, kCommunity, kCommunityChars);
  if (password) UiKit_LimitEditFieldText(dialog, context, kPassword, kPasswordChars);
  // Runs once the buttons and edits show their values. The address rule follows because it must
  // hold whatever the pass did to that edit.
  DoConstraints(0, dialog, tool, 0, -1, 0);
  ApplyAddressRule(dialog, block);
}

void NotifyChanged(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  // The message goes to the owner window, or to the parent if there is no owner.
  SendMessageW(owner ? owner : GetParent(dialog), PSM_CHANGED, reinterpret_cast<WPARAM>(dialog), 0);
}

void OnAutoAcquisition(HWND dialog) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(ContextOf(dialog));
  if (!block) return;
  const SHORT old = block->nAutoAcquisition;
  // The new value is put into the options before the pass, so the rules judge the state the user
  // asked for. A refusal restores both the value and the check box.
  block->nAutoAcquisition = IsDlgButtonChecked(dialog, kAutoAcquisition) == BST_CHECKED ? 1 : 0;
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog), kAutoAcquisition, -1, 0))) {
    block->nAutoAcquisition = old;
    Ui_ButtonSetCheck(dialog, kAutoAcquisition, old ? BST_CHECKED : BST_UNCHECKED);
  }
  // After a refusal the value equals the old one again, so the sheet is not told of a change.
  if (block->nAutoAcquisition != old) NotifyChanged(dialog);
  ApplyAddressRule(dialog, block);
}

void OnDestination(HWND dialog) {
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(ContextOf(dialog));
  if (!block) return;
  const BYTE old = block->byFixedAddress;
  // Only the port button is asked; if it is not checked, the destination becomes the named device.
  block->byFixedAddress =
      IsDlgButtonChecked(dialog, kPortDevice) == BST_CHECKED ? kDestinationPort : kDestinationNamed;
  // Both buttons are one setting, whose rules live on the port button's row.
  if (Tab_IsRefusal(DoConstraints(0, dialog, ToolOf(dialog), kPortDevice, -1, 0))) {
    // An old value that is neither of the two destinations brings both buttons back unchecked, as
    // ShowValues would show it.
    block->byFixedAddress = old;
    Ui_ButtonSetCheck(dialog, kPortDevice, old == kDestinationPort ? BST_CHECKED : BST_UNCHECKED);
    Ui_ButtonSetCheck(dialog, kNamedDevice, old == kDestinationNamed ? BST_CHECKED : BST_UNCHECKED);
  }
  if (block->byFixedAddress != old) NotifyChanged(dialog);
  ApplyAddressRule(dialog, block);
}

// The read community, when it changed, goes to the printer encoded; an
// encoding that fails writes nothing and the stored one stays.
void StoreCommunity(HANDLE printer, const WCHAR* community) {
  // Sized for the encoded form, not for the text: the text takes at most 64 bytes and a
  // terminator, and the encoding is made in place over all 81 bytes.
  BYTE buffer[kCommunityBytes] = {};
  WideCharToMultiByte(1252, 0, community, -1, reinterpret_cast<LPSTR>(buffer),
                      static_cast<int>(kStoredCommunityChars) + 1, nullptr, nullptr);
  // Guarantees an end to the text, because WideCharToMultiByte writes no terminator when the text
  // does not fit.
  buffer[kStoredCommunityChars] = 0;
  const DWORD length = Crypt_EncryptSecret(printer, buffer, kCommunityBytes);
  // Only the encoded bytes reach the printer, and just as many as the cipher reported. A length of
  // 0 means that the encoding failed.
  if (length != 0) Bidi_WriteSnmpCommunity(printer, buffer, length);
  Crypt_Wipe(buffer, sizeof buffer);
}

void OnOk(HWND dialog) {
  const void* context = ContextOf(dialog);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  // With either part missing there is nowhere to store the entries, so the popup just closes.
  if (!block || !state) {
    EndDialog(dialog, IDOK);
    return;
  }
  const bool community = HasCommunityRow();
  const bool password = HasPasswordRow();
  // The address is read only for the named device; while the printer's
  // own port is chosen its field is closed and whatever it holds (nothing,
  // on a new printer) is not the user's entry, so its rule does not apply.
  const bool named = block->byFixedAddress == kDestinationNamed;
  // Only fields that are in use are checked, in the order address, community, password. The first
  // failure keeps the popup open, and nothing has been stored yet.
  if ((named && !UiKit_CheckEditField(dialog, context, kAddress, FALSE, 0, 0, kAddressChars)) ||
      (community &&
       !UiKit_CheckEditField(dialog, context, kCommunity, FALSE, 0, 0, kCommunityChars)) ||
      (password && !UiKit_CheckEditField(dialog, context, kPassword, FALSE, 0, 0, kPasswordChars)))
    return;
  WCHAR address[64] = {};
  ReadEdit(dialog, kAddress, address, std::size(address), kStoredAddressChars);
  // Tested on a local copy, so a missing address leaves the one in the options as it was. The port
  // destination may have an empty address.
  if (block->byFixedAddress == kDestinationNamed && !address[0]) {
    Ui_MessageBoxPool(dialog, kCaptionSlot, kMissingSlot, kMissingAddressSlot, MB_ICONWARNING, 0,
                      0);
    Ui_FocusControl(dialog, kAddress);
    return;
  }
  // The address is stored for the port destination as well, so it is still there when the user
  // later switches to the named device.
  std::memcpy(block->szFixedAddress, address, sizeof address);
  ReadEdit(dialog, kPassword, state->szDrvAccountPassword, std::size(state->szDrvAccountPassword),
           kStoredPasswordChars);
  ReadEdit(dialog, kCommunity, state->szReadCommunity, std::size(state->szReadCommunity),
           kStoredCommunityChars);
  // The comparison is with the value from the opening, not with the last one shown. Default may
  // have emptied the state in between, and that still counts as a change. All 65 characters are
  // compared, including the zero fill that ReadEdit leaves behind the text.
  if (std::memcmp(state->szReadCommunity, g_saved.community, sizeof g_saved.community) != 0)
    StoreCommunity(Ui_GetPrinterHandle(context), state->szReadCommunity);
  // Comes after the comparison above, which still needs the saved community.
  Crypt_Wipe(&g_saved, sizeof g_saved);
  EndDialog(dialog, IDOK);
}

void OnCancel(HWND dialog) {
  const void* context = ContextOf(dialog);
  // The options and the state are restored independently, so one is put back even if the other is
  // missing. Radio buttons, the check box and Default write into them before OK, hence the
  // restore. The printer needs none, as it is written to only from OK.
  if (DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context)) {
    block->nAutoAcquisition = g_saved.autoAcquisition;
    block->byFixedAddress = g_saved.destination;
    std::memcpy(block->szFixedAddress, g_saved.address, sizeof g_saved.address);
  }
  if (Ui_PageState* state = Ui_GetPageState(context)) {
    std::memcpy(state->szReadCommunity, g_saved.community, sizeof g_saved.community);
    std::memcpy(state->szDrvAccountPassword, g_saved.password, sizeof g_saved.password);
  }
  // Wiped only after both restores have read from it.
  Crypt_Wipe(&g_saved, sizeof g_saved);
  EndDialog(dialog, IDCANCEL);
}

void OnDefault(HWND dialog) {
  const void* context = ContextOf(dialog);
  DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  Ui_MoveFocusTo(dialog, kDefault);
  const DMode_DeviceOptionBlock* defaults = Ui_LoadDefaultDevOptions(context);
  if (!block || !state || !defaults) return;
  block->nAutoAcquisition = defaults->nAutoAcquisition;
  block->byFixedAddress = defaults->byFixedAddress;
  std::memcpy(block->szFixedAddress, defaults->szFixedAddress, sizeof block->szFixedAddress);
  // The defaults supply just the three acquisition fields. The two credentials are emptied, and
  // the change of the community reaches the printer only if the user confirms with OK.
  Crypt_Wipe(state->szDrvAccountPassword, sizeof state->szDrvAccountPassword);
  Crypt_Wipe(state->szReadCommunity, sizeof state->szReadCommunity);
  ShowValues(dialog, block, state);
  // The defaults are already stored and shown when the pass runs. Its result is not used here, so
  // nothing is rolled back as it is after a single click.
  DoConstraints(0, dialog, ToolOf(dialog), 0, -1, 0);
  ApplyAddressRule(dialog, block);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == EN_UPDATE) {
    // Stays 0 for an edit this popup does not filter, including the two credential edits when the
    // model lacks their rows. The message then counts as not handled.
    int cap = 0;
    if (id == kAddress)
      cap = kAddressChars;
    else if (id == kPassword && HasPasswordRow())
      cap = kPasswordChars;
    else if (id == kCommunity && HasCommunityRow())
      cap = kCommunityChars;
    if (cap) UiKit_OnEditFieldUpdate(dialog, ContextOf(dialog), id, FALSE, 0, 0, cap);
    return cap ? 1 : 0;
  }
  // BN_CLICKED is 0, the same code that the Enter and Esc keys send with IDOK and IDCANCEL, so
  // both keys are handled by the cases below.
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      OnOk(dialog);
      return 1;
    case IDCANCEL:
      OnCancel(dialog);
      return 1;
    case kDefault:
      OnDefault(dialog);
      return 1;
    case kHelp:
      Ui_ShowHelp(dialog, HELP_CONTEXT, kHelpContext);
      return 1;
    case kAutoAcquisition:
      OnAutoAcquisition(dialog);
      return 1;
    case kPortDevice:
    case kNamedDevice:
      OnDestination(dialog);
      return 1;
  }
  return 0;
}

}  // namespace

INT_PTR CALLBACK Bidi_AcquisitionSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  INT_PTR result = 0;
  // The hook comes before the popup's own handling. If it answers WM_INITDIALOG, Init does not
  // run, and neither the context nor the saved copy is set up by this code.
  if (Tab_RunModelHook(kDialogId, dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      Init(dialog, lParam);
      return 1;
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != kPasswordStop) return 0;
      UiKit_PlaceStopIcon(dialog, kPasswordStop, item, UiKit_GetStopIconTable());
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelpPairs);
  }
  return 0;
}
