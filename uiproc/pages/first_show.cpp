#include "uiproc/pages/first_show.h"

#include "common/auth/auth_features.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_options.h"
#include "common/page_context.h"
#include "platform/win_prsht.h"
#include "uiproc/devcomm/device_state.h"
#include "uiproc/devcomm/postcard_status.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/page_paper_controls.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/paper_profile_store.h"
#include "uiproc/stores/paper/sheet_paper_ask.h"

namespace {

// MessageStr slots of the authentication warning.
constexpr int kWarningCaptionSlot = 7;
constexpr int kUserMissingSlot = 281;
// Output methods that keep the job in a box of the printer.
constexpr BYTE kBoxSave = 7;
constexpr BYTE kBoxSaveAndPrint = 8;
constexpr int kBoxNumberChars = 16;
// Secure print modes.
constexpr SHORT kIdAndPassword = 1;
constexpr SHORT kIdOnly = 0;
// While a popup is in front the sheet's answer waits; the page looks again
// at this pace.
constexpr UINT_PTR kAnswerTimer = 0x5A5E;
constexpr UINT kAnswerRetryMs = 250;
// The lists that show the sheet's paper stores: paper profiles on the
// Basics and Cover pages, entry paper names of the input tray, perfect
// binding cover and the covers.
constexpr int kBasicsProfileList = 3339;
constexpr int kFrontCoverProfileList = 3307;
constexpr int kBackCoverProfileList = 3310;
constexpr int kInTrayEntryList = 3014;
constexpr int kBindingCoverEntryList = 3017;
constexpr int kFrontCoverEntryList = 3020;
constexpr int kBackCoverEntryList = 3023;
// Kinds of entry paper naming.
constexpr int32_t kEntryPaperNames = 1;
constexpr int32_t kPaperProfiles = 2;

// Whether the stored secure print password decodes to a text.
bool HasSecurePassword(const void* context, const OEMDEV& settings) {
  BYTE clear[sizeof settings.bySecurePrintPass + 1] = {};
  const DWORD stored = settings.nSecurePrintPassLen;
  if (stored == 0 || stored > sizeof settings.bySecurePrintPass) return false;
  for (DWORD i = 0; i < stored; ++i) clear[i] = settings.bySecurePrintPass[i];
  const DWORD length =
      Crypt_DecryptSecret(Ui_GetPrinterHandle(context), clear, stored, sizeof clear);
  const bool has = length > 0 && clear[0] != 0;
  Crypt_Wipe(clear, sizeof clear);
  return has;
}

bool Once(Ui_PageState* state, DWORD step) {
  if (state->dwFirstShowSteps & step) return false;
  state->dwFirstShowSteps |= step;
  return true;
}

void CheckUserSetting(HWND page, const void* context, Ui_PageState* state) {
  if (!Auth_IsUserSettingIncomplete(context)) return;
  state->dwPopupModeBits = (state->dwPopupModeBits | UI_POPUP_MODE_FIRST_SHOW) &
                           ~static_cast<DWORD>(UI_POPUP_MODE_PRINT_TIME);
  if (UiKit_OpenUserSetting(page, reinterpret_cast<LPARAM>(context)) == IDOK) {
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EasySet_MarkModified(page, Ui_GetPrivateDevMode(context));
  }
  state->dwPopupModeBits &=
      ~static_cast<DWORD>(UI_POPUP_MODE_FIRST_SHOW | UI_POPUP_MODE_PRINT_TIME);
}

// The printer's entry paper names or paper profiles: a reload when the
// user-interface core asked for one, the device asked once per sheet when
// the store is empty. The ask runs on its own thread; its answer fills the
// store when it comes (Auth_OnSheetPaperAnswer).
void LoadPapers(HWND page, const void* context, Ui_PageState* state) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config) return;
  const bool ask = Once(state, UI_FIRST_SHOW_PAPERS);
  HANDLE printer = Ui_GetPrinterHandle(context);
  if (config->EntryPaperType == kEntryPaperNames) {
    BYTE flag = 0;
    if (!Bidi_ReadEntryPaperNameUpdateFlag(printer, nullptr, &flag) || !flag) return;
    Pop_LoadEntryPaperNames(context);
    if (ask && Pop_GetEntryPaperCount(context) == 0)
      Pop_StartSheetPaperAsk(page, context, POP_SHEET_ASK_ENTRY_PAPER_NAMES);
    Pop_ReloadEntryPaperNames(context);
    Bidi_WriteEntryPaperNameUpdateFlag(printer, nullptr, 0);
  } else if (config->EntryPaperType == kPaperProfiles) {
    Pop_LoadPaperProfiles(context);
    if (ask && Pop_GetPaperProfileCount(context) == 0)
      Pop_StartSheetPaperAsk(page, context, POP_SHEET_ASK_PAPER_PROFILES);
  }
}

void FillBasicsProfiles(HWND page, const void* context) {
  Pop_UpdatePaperProfileItemFlags(page, context, kBasicsProfileList);
  Pop_FillPaperProfileBasics(page, context);
}

// The pages' lists that show the sheet's paper stores, with how each is
// filled and shows the document's choice.
struct StoreList {
  int id;
  void (*fill)(HWND, const void*);
  void (*select)(HWND, const void*);
};
const StoreList kStoreLists[] = {
    {kBasicsProfileList, FillBasicsProfiles, Pop_SelectPaperProfileBasics},
    {kFrontCoverProfileList, Pop_FillPaperProfileFrontCover, Pop_SelectPaperProfileFrontCover},
    {kBackCoverProfileList, Pop_FillPaperProfileBackCover, Pop_SelectPaperProfileBackCover},
    {kInTrayEntryList, Pop_FillEntryPaperNameInTray, Pop_SelectEntryPaperNameInTray},
    {kBindingCoverEntryList, Pop_FillEntryPaperNamePBCover, Pop_SelectEntryPaperNamePBCover},
    {kFrontCoverEntryList, Pop_FillEntryPaperNameFrontCover, Pop_SelectEntryPaperNameFrontCover},
    {kBackCoverEntryList, Pop_FillEntryPaperNameBackCover, Pop_SelectEntryPaperNameBackCover},
};

}  // namespace

bool Auth_IsUserSettingIncomplete(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!config || !block || !settings || !config->PopupUserSettingDlg) return false;
  const bool fixed = Cfg_IsFixSecurePrintActive(config, block, Ui_GetDeviceOptionList(),
                                                Ui_GetPrinterHandle(context));
  if (fixed && block->nPopupUserSettingDlg == 0) {
    const bool noId = settings->szSecurePrintID[0] == 0;
    const SHORT mode = block->nSecurePrintModeChoice;
    if (mode == kIdAndPassword && config->SecurePrintId)
      return noId || !HasSecurePassword(context, *settings);
    if (mode == kIdAndPassword) return !HasSecurePassword(context, *settings);
    if (mode == kIdOnly && config->SecurePrintId) return noId;
    return false;
  }
  if (settings->nOutputMethod == kBoxSave || settings->nOutputMethod == kBoxSaveAndPrint)
    return !UiKit_ValidateFieldText("BoxNum", settings->szBoxNumber, kBoxNumberChars);
  return false;
}

bool Auth_IsAuthenticationUserMissing(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  if (!config || !block || !settings) return false;
  if (Auth_DeviceOptionValueIndex(block, list, "DevUserAuthentication") < 0) return false;
  if (Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication", "DevUserAuthentic_Dis"))
    return false;
  if (Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication", "DevUserAuthentic_InterSV") &&
      !config->InterimAuthenticSetting)
    return false;
  const bool present =
      settings->byUserKind == 0 || (settings->byUserKind == 1 && settings->szUserName[0] != 0);
  return !present;
}

void Auth_OnFirstShow(HWND page, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || (state->dwFirstShowSteps & UI_FIRST_SHOW_DONE)) return;
  if (Once(state, UI_FIRST_SHOW_POSTED)) PostMessageW(page, AUTH_FIRST_SHOW_POSTED, 0, 0);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->PopupUserSettingDlg && Once(state, UI_FIRST_SHOW_USER_SETTING))
    CheckUserSetting(page, context, state);
  if (Once(state, UI_FIRST_SHOW_AUTH_WARNING) && Auth_IsAuthenticationUserMissing(context))
    Ui_MessageBoxPool(page, kWarningCaptionSlot, kUserMissingSlot, 0, MB_ICONWARNING, 0, 0);
  LoadPapers(page, context, state);
  if (config && config->FullBleed_PostCard && Once(state, UI_FIRST_SHOW_POSTCARD))
    UiKit_AcquirePostcardUnitStatus(context);
  state->dwFirstShowSteps |= UI_FIRST_SHOW_DONE;
}

void Auth_OnFirstShowPosted(HWND page) {
  const Ui_PageState* state = Ui_GetPageState(Ui_GetPageContext(page));
  if (!state || !state->bUsbConnection) return;
  HWND sheet = GetParent(page);
  if (sheet)
    SetWindowPos(sheet, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Auth_OnSheetPaperAnswer(HWND page) {
  const void* context = Ui_GetPageContext(page);
  if (!context || Pop_GetSheetPaperAskPage(context) != page) {
    KillTimer(page, kAnswerTimer);
    return;
  }
  // A popup may show the store, or a copy of the settings the page's
  // refresh would not see: the answer waits until it is closed.
  if (Ui_IsPopupOpen(context)) {
    SetTimer(page, kAnswerTimer, kAnswerRetryMs, nullptr);
    return;
  }
  KillTimer(page, kAnswerTimer);
  if (!Pop_TakeSheetPaperAnswer(context)) return;
  // The page in front refills its lists of the stores in place; the others
  // fill theirs when they are shown.
  HWND sheet = GetAncestor(page, GA_ROOT);
  HWND current =
      sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
  for (const StoreList& list : kStoreLists)
    if (current && GetDlgItem(current, list.id)) {
      list.fill(current, context);
      list.select(current, context);
    }
}

LRESULT Auth_FirstShowHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Auth_OnFirstShow(page,
                       lParam ? reinterpret_cast<const void*>(lParam) : Ui_GetPageContext(page));
      break;
    case AUTH_FIRST_SHOW_POSTED:
      Auth_OnFirstShowPosted(page);
      break;
    case POP_SHEET_PAPER_ANSWERED:
      Auth_OnSheetPaperAnswer(page);
      break;
    case WM_TIMER:
      if (wParam == kAnswerTimer) Auth_OnSheetPaperAnswer(page);
      break;
    case WM_DESTROY:
      // The sheet closes before the printer answered: the answer is
      // dropped, nobody waits for it.
      if (const void* context = Ui_GetPageContext(page);
          context && Pop_GetSheetPaperAskPage(context) == page) {
        KillTimer(page, kAnswerTimer);
        Pop_DropSheetPaperAsk(context);
      }
      break;
  }
  return 0;
}
