/*
 * Runs the device requests of an open sheet on the calling thread. The fetch entry points have
 * FetchInto check their buffer, then RunFetch finds the address, opens a session on the answer
 * cache, gets access and lets Ask send the requests. Bidi_ApplyEasySetDeviceData picks its
 * requests itself and hands them to the same RunFetch. Bidi_RefreshDeviceAuth and Bidi_VerifyLogin
 * share only the address gate and drive their own sessions, because one needs no login and the
 * other must return the device's result code. Answers end up in the page state's buffers and
 * flags, while flags and counters in the authentication store tell whether the sheet is up to
 * date.
 */
#include "uiproc/devcomm/page_fetches.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "common/auth/auth_features.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "common/media_type_list.h"
#include "common/printer_names.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/init_chain.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/devcomm/option_acquisition.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Bits, so that one Fetch can carry several requests: header/footer and overlay list together are
// 2 | 4 = 6.
enum Request : unsigned { kFileList = 1, kHeaderFooter = 2, kOverlayList = 4 };

// kNoDevice stands for a missing address as well as for a session that did not open, and kRefused
// for a request that failed once access was given. A failed login is kept apart because the Easy
// Set path does not count it as a failure.
enum class Outcome { kDone, kNoDevice, kSyncFailed, kLoginFailed, kRefused };

// The arguments of one fetch, all borrowed from the caller for the length of the call. The page
// state may be null only when neither the header/footer nor the overlay list is requested: Ask
// writes to its buffers without checking them. With reporting set, failures that have no message
// of their own are shown too.
struct Fetch {
  HWND window;
  HANDLE printer;
  void* cache;
  DMode_DeviceOptionBlock* options;
  OEMDEV* settings;
  Ui_PageState* state;
  unsigned requests;
  void* fileList;
  bool reporting;
};

// The SNMP wake-up of the authentication refresh: what it asks and shows.
constexpr DWORD kWakeRequest = 3;
constexpr uint32_t kWakePollMilliseconds = 500;
constexpr uint32_t kWakeMessage = 550;
constexpr DWORD kCommunityBytes = 65;
constexpr int32_t kOverlayDlgPrinter = 2;
constexpr BYTE kOverlayFromPrinter = 3;

// Without a loaded configuration the setting counts as off.
bool InterimOn() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->InterimAuthenticSetting;
}

bool UsesAnswers(const DMode_DeviceOptionBlock* options) {
  return Auth_IsInternalServerAuth(Ui_GetDeviceConfig(), options, Ui_GetDeviceOptionList()) != 0;
}

// A flag that cannot be read counts as 0, the same as not reset.
DWORD ResetFlagOf(HANDLE printer) {
  DWORD reset = 0;
  if (!Auth_ReadResetFlag(printer, nullptr, &reset)) reset = 0;
  return reset;
}

// The address gate without USB; the address into the sheet on success.
// clear: the sheet's address is emptied first (else a failure keeps it).
bool Gate(const Fetch& f, CHAR* address, DWORD size, bool clear = true) {
  if (f.state && clear) std::memset(f.state->szPrinterAddress, 0, sizeof f.state->szPrinterAddress);
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(f.printer, name, MAX_PATH);
  int usb = 0;
  // The connection kind is received but not looked at, since only the address matters to these
  // fetches.
  if (Bidi_GetDeviceAddress(0, Cfg_GetDeviceLibModule(), name, f.options, &usb, address, size) !=
      BIDI_GATE_OK)
    return false;
  if (f.state)
    std::memcpy(f.state->szPrinterAddress, address,
                strnlen(address, sizeof f.state->szPrinterAddress - 1));
  return true;
}

// The requests of a fetch, one after the other; the first failure ends
// them. driverPassword non-null: the driver-account twins.
bool Ask(XapiSession* s, const Fetch& f, const CHAR* driverPassword) {
  // The order is fixed and nothing is undone: if the header/footer setting arrives and the overlay
  // list is then refused, the header/footer flag stays 1 although the whole call returns false.
  if (f.requests & kFileList) {
    const bool ok = driverPassword
                        ? Bidi_SessionGetFileInfo6ForDriver(s, driverPassword, f.fileList)
                        : XAPI_SessionGetFileInfo6(s, nullptr, f.fileList);
    if (!ok) return false;
  }
  if (f.requests & kHeaderFooter) {
    // Clears the full answer size, not the size of the buffer, so the callers must have made sure
    // that the buffer is at least that large. The overlay list below relies on the same check.
    std::memset(f.state->pHeaderFooterAnswer, 0, XAPI_HEADER_FOOTER_BYTES);
    const bool ok =
        driverPassword
            ? Bidi_SessionGetHeaderFooterForDriver(s, driverPassword, f.state->pHeaderFooterAnswer)
            : XAPI_SessionGetHeaderFooter(s, nullptr, f.state->pHeaderFooterAnswer);
    if (!ok) return false;
    f.state->bHeaderFooterFetched = 1;
  }
  if (f.requests & kOverlayList) {
    std::memset(f.state->pOverlayListAnswer, 0, XAPI_OVERLAY_LIST_BYTES);
    const bool ok =
        driverPassword
            ? Bidi_SessionGetOverlayListForDriver(s, driverPassword, f.state->pOverlayListAnswer)
            : XAPI_SessionGetOverlayList(s, nullptr, f.state->pOverlayListAnswer);
    if (!ok) return false;
    f.state->bOverlayListFetched = 1;
  }
  return true;
}

// The frame every fetch shares: gate, wait dialog, session, the driver
// account or the synchronisation and the job's login, the requests, then
// at most one message once the wait dialog has stopped.
Outcome RunFetch(const Fetch& f) {
  WaitDialog dialog;
  // Set up before the address gate and ended after the message, so every path through the function
  // passes both calls. Only starting the dialog depends on the device.
  Bidi_WaitDialogInit(&dialog, f.printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  int caption = BIDI_MSG_CAPTION_WARNING, text = 0;
  UINT icon = MB_ICONWARNING;
  Outcome outcome = Outcome::kNoDevice;
  bool started = false;
  if (Gate(f, address, sizeof address)) {
    // A version of 0 starts no wait dialog, but opening a session is still tried, and that decides
    // the outcome.
    const double version =
        XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), f.options, Ui_GetDeviceOptionList());
    if (version != 0) {
      Bidi_WaitDialogStart(&dialog, f.window);
      started = true;
    }
    const bool interim = InterimOn() && f.state;
    // Read before the session opens, so that it holds the state from before the exchange with the
    // device; it is handed on after a successful fetch.
    const DWORD resetBefore = interim ? ResetFlagOf(f.printer) : 0;
    XapiSession* s = XAPI_SessionOpen(version, f.cache, address);
    // A device that uses the driver account needs neither the synchronisation nor the job's login:
    // the password goes along with each request instead. It is wiped as soon as the requests are
    // through, whatever their result.
    if (s && Bidi_UsesDriverAccount(s)) {
      CHAR password[BIDI_DRIVER_PASSWORD_BYTES] = {};
      Bidi_SheetDriverPassword(f.printer, f.state, password, sizeof password);
      outcome = Ask(s, f, password) ? Outcome::kDone : Outcome::kRefused;
      Crypt_Wipe(password, sizeof password);
      // The error text is part of the session, so it has to be compared before the cleanup below.
      // Other refusals set no text here and stay silent unless the fetch is reporting.
      if (outcome == Outcome::kRefused &&
          strcasecmp(s->pLastError, XAPI_DETAIL_PASSWORD_MISMATCH) == 0) {
        caption = BIDI_MSG_CAPTION_INFORMATION;
        text = BIDI_MSG_DRIVER_PASSWORD;
        // Only the reporting file list fetch shows this as a warning; every other fetch shows it
        // as information.
        icon = f.reporting && (f.requests & kFileList) ? MB_ICONWARNING : MB_ICONINFORMATION;
      }
    } else if (s && XAPI_SyncMiddleServer(s, static_cast<XAPICom*>(f.cache), f.printer)) {
      if (!Bidi_SessionLoginJob(0, s, f.printer, f.settings, f.options, UsesAnswers(f.options))) {
        outcome = Outcome::kLoginFailed;
        caption = BIDI_MSG_CAPTION_INFORMATION;
        text = BIDI_MSG_LOGIN_FAILED;
        icon = MB_ICONINFORMATION;
      } else {
        outcome = Ask(s, f, nullptr) ? Outcome::kDone : Outcome::kRefused;
      }
    } else if (s) {
      outcome = Outcome::kSyncFailed;
    }
    // interim already implies a page state, so none is checked here. A fetch that failed leaves
    // the sheet's answers as they were.
    if (outcome == Outcome::kDone && interim)
      Bidi_RefreshSheetAnswers(f.printer, f.state, resetBefore);
    XAPI_Cleanup(s);
  }
  // Fills in the general text only where no special one was chosen: a failed login keeps 441 even
  // when reporting, while a failed synchronisation gives 154 when reporting and no message
  // otherwise.
  if (text == 0 && f.reporting && outcome != Outcome::kDone) text = BIDI_MSG_NOT_REACHED;
  if (started) Bidi_WaitDialogStop(&dialog);
  if (text) Ui_MessageBoxPool(f.window, caption, text, 0, icon | MB_OK, 0, 0);
  Bidi_WaitDialogTerm(&dialog);
  return outcome;
}

// Checks the one request's destination before the printer is contacted. A missing or short buffer
// gives 0 without any message, even in the reporting variants. The tests compare with ==, so a
// combination of request bits would slip past them; callers with several requests must do their
// own checks, as Bidi_ApplyEasySetDeviceData does.
int FetchInto(HWND window, HANDLE printer, void* cache, DMode_DeviceOptionBlock* options,
              OEMDEV* settings, Ui_PageState* state, unsigned request, void* fileList,
              bool reporting) {
  if (request == kHeaderFooter && (!state || !state->pHeaderFooterAnswer ||
                                   state->cbHeaderFooterAnswer < XAPI_HEADER_FOOTER_BYTES))
    return 0;
  if (request == kOverlayList && (!state || !state->pOverlayListAnswer ||
                                  state->cbOverlayListAnswer < XAPI_OVERLAY_LIST_BYTES))
    return 0;
  if (request == kFileList && !fileList) return 0;
  const Fetch f{window, printer, cache, options, settings, state, request, fileList, reporting};
  return RunFetch(f) == Outcome::kDone ? 1 : 0;
}

// The SNMP wake-up of the refresh on models that resend: a connection test
// with a wait for a sleeping device, then the plain test. 1 when the device
// answered both.
bool WakeDevice(HANDLE printer, LPCSTR address, const DMode_DeviceOptionBlock* options,
                WaitDialog* dialog) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  WCHAR name[MAX_PATH] = {};
  Ui_GetPrinterName(printer, name, MAX_PATH);
  CHAR community[kCommunityBytes] = {};
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  // The test may write to the option block it is given, so it works on a copy and the sheet's
  // options keep their values.
  auto scratch = std::make_unique<DMode_DeviceOptionBlock>(*options);
  Bidi_AcquireRequest request = {};
  request.RequestBits = kWakeRequest;
  request.SkipModelCheck = 1;
  request.Address = address;
  request.DeviceLib = Cfg_GetDeviceLibModule();
  request.PrinterName = name;
  request.Config = config;
  request.Options = Ui_GetDeviceOptionList();
  request.Media = Cfg_GetMediaTypeList();
  request.UpdateCustomPaper = 1;
  request.Community = community;
  Bdc_WaitRequest wait = {};
  // Without a configuration the wait is 0 seconds long.
  wait.Seconds = static_cast<uint32_t>(config ? config->SNMP_MIBResendTime : 0);
  wait.Enabled = 1;
  wait.WaitDialog = Bidi_WaitDialogHandle(dialog);
  wait.PollMilliseconds = kWakePollMilliseconds;
  wait.MessageId = kWakeMessage;
  request.Wait = &wait;
  // This call reports success as 0, the reverse of the fetches, which return 1.
  bool awake = Bidi_AcquireDeviceOptions(request, scratch.get(), nullptr, nullptr) == 0;
  if (awake) {
    XAPI_AccessWarmUp();
    // The same request is sent again with only the wait removed, so a device that has just woken
    // must now answer without it.
    request.Wait = nullptr;
    awake = Bidi_AcquireDeviceOptions(request, scratch.get(), nullptr, nullptr) == 0;
  }
  // Both outcomes come through here, so the community never outlives the call in this buffer. A
  // return added above would have to wipe it as well.
  Crypt_Wipe(community, sizeof community);
  return awake;
}

}  // namespace

int Bidi_FetchFileInfo6(HWND window, HANDLE printer, void* answerCache,
                        DMode_DeviceOptionBlock* options, OEMDEV* settings, Ui_PageState* state,
                        void* fileList) {
  // Only a null fileList is caught; its length is not passed, so the caller must provide room for
  // the whole answer.
  return FetchInto(window, printer, answerCache, options, settings, state, kFileList, fileList,
                   false);
}

int Bidi_FetchFileInfo6Reported(HWND window, HANDLE printer, void* answerCache,
                                DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                Ui_PageState* state, void* fileList) {
  return FetchInto(window, printer, answerCache, options, settings, state, kFileList, fileList,
                   true);
}

int Bidi_FetchHeaderFooter(HWND window, HANDLE printer, void* answerCache,
                           DMode_DeviceOptionBlock* options, OEMDEV* settings,
                           Ui_PageState* state) {
  return FetchInto(window, printer, answerCache, options, settings, state, kHeaderFooter, nullptr,
                   false);
}

int Bidi_FetchHeaderFooterReported(HWND window, HANDLE printer, void* answerCache,
                                   DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                   Ui_PageState* state) {
  return FetchInto(window, printer, answerCache, options, settings, state, kHeaderFooter, nullptr,
                   true);
}

// overlay_list_stand_in.cpp defines a function with this same signature, so a program can link
// only one of the two.
int Bidi_FetchOverlayList(HWND window, HANDLE printer, void* answerCache,
                          DMode_DeviceOptionBlock* options, OEMDEV* settings, Ui_PageState* state) {
  return FetchInto(window, printer, answerCache, options, settings, state, kOverlayList, nullptr,
                   false);
}

int Bidi_FetchOverlayListReported(HWND window, HANDLE printer, void* answerCache,
                                  DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                  Ui_PageState* state) {
  return FetchInto(window, printer, answerCache, options, settings, state, kOverlayList, nullptr,
                   true);
}

void Bidi_RefreshDeviceAuth(HWND window, HANDLE printer, void* answerCache,
                            DMode_DeviceOptionBlock* options, Ui_PageState* state,
                            OEMDEV* settings) {
  if (!options) return;
  const Fetch f{window, printer, answerCache, options, settings, state, 0, nullptr, false};
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  if (!Gate(f, address, sizeof address, false)) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const double version = XAPI_GetDeviceApiVersion(config, options, Ui_GetDeviceOptionList());
  WaitDialog dialog;
  Bidi_WaitDialogInit(&dialog, printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  if (version != 0) Bidi_WaitDialogStart(&dialog, window);
  if (config && config->SNMP_MIBResend && !WakeDevice(printer, address, options, &dialog)) return;
  const DWORD resetBefore = state ? ResetFlagOf(printer) : 0;
  // Emptied after the wake-up test, so that a device failing it leaves the earlier answers in
  // place, and before the session opens, because the session works on this cache.
  XAPICom_Clear(static_cast<XAPICom*>(answerCache));
  if (XapiSession* s = XAPI_SessionOpen(version, answerCache, address)) {
    // Tells readers of the store that a synchronisation is under way. It goes back to idle below
    // whether or not the synchronisation succeeded.
    Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_PRINT_START);
    // The synchronisation runs in any case; the device's modes reach the options only if it
    // succeeded and automatic acquisition is on.
    if (XAPI_SyncMiddleServer(s, static_cast<XAPICom*>(answerCache), printer) &&
        options->nAutoAcquisition)
      XAPI_MapAuthToFeatures(s, options, nullptr);
    Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_IDLE);
    XAPI_Cleanup(s);
  }
  // The bookkeeping below works on the store alone and therefore also runs when no session could
  // be opened.
  if (!state || !settings) return;
  const bool answers = UsesAnswers(options);
  BYTE authType = 0;
  Auth_ReadAuthType(printer, nullptr, &authType);
  DWORD count = 0;
  Auth_ReadUpdateCount(printer, nullptr, &count);
  // Only the change from 0 to 1 during this call counts. A flag that was 1 beforehand is no new
  // reset.
  const bool reset = resetBefore == 0 && ResetFlagOf(printer) == 1;
  // If the sheet last saw count 4 and the store now says 5, the sheet takes over 5 and reads the
  // form's answers again. The user kind is looked at only when nothing was updated.
  if (count != state->nLastUpdateCount || reset) {
    state->nLastUpdateCount = count;
    Auth_ReadInterimUI(printer, nullptr, reinterpret_cast<InterimUIRecord*>(state->InterimAnswers));
  } else if (answers != (authType == XAPI_AUTH_TYPE_MIDDLE_SERVER)) {
    // The stored type and the options disagree on the middle server, so the user kind goes back to
    // 0. The stored type is corrected only in one direction: when answers are used but another
    // type is stored.
    settings->byUserKind = 0;
    if (answers) Auth_WriteAuthType(printer, nullptr, XAPI_AUTH_TYPE_MIDDLE_SERVER);
    Auth_WriteUserType(printer, nullptr, settings->byUserKind);
  }
  DWORD last = 0;
  Auth_ReadLastUpdateCount(printer, nullptr, &last);
  // This count is kept in the store, apart from the page state's. A sheet that already holds 5
  // skips the branch above, yet a stored last count of 4 still brings it here.
  if (last != count || reset) {
    Auth_WriteLastUpdateCount(printer, nullptr, count);
    if (answers) {
      settings->byUserKind = 0;
      Auth_WriteUserType(printer, nullptr, 0);
    }
  }
}

int Bidi_VerifyLogin(HWND window, HANDLE printer, void* answerCache,
                     DMode_DeviceOptionBlock* options, OEMDEV* settings, LPSTR errorText, int size,
                     int middleServer) {
  // Emptied first, so that each early return leaves an empty text. The zeros also end the text
  // copied later: with a size of 8, at most 7 characters are taken.
  if (errorText && size > 0) std::memset(errorText, 0, static_cast<size_t>(size));
  // Passed without a page state, so checking credentials does not touch the sheet's address.
  const Fetch f{window, printer, answerCache, options, settings, nullptr, 0, nullptr, false};
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  // A device that cannot be found was not asked: that is no success.
  if (!options || !Gate(f, address, sizeof address)) return BIDI_VERIFY_NO_SESSION;
  const double version =
      XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), options, Ui_GetDeviceOptionList());
  WaitDialog dialog;
  Bidi_WaitDialogInit(&dialog, printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
  if (version != 0) Bidi_WaitDialogStart(&dialog, window);
  XapiSession* s = XAPI_SessionOpen(version, answerCache, address);
  if (!s) return BIDI_VERIFY_NO_SESSION;
  // Set only once there is a session, so the returns above have no mark to take back.
  Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_VERIFY);
  int result;
  // The driver account skips the synchronisation as in RunFetch, but not the login job, since
  // verifying the credentials is the purpose here.
  if (Bidi_UsesDriverAccount(s) ||
      XAPI_SyncMiddleServer(s, static_cast<XAPICom*>(answerCache), printer)) {
    const int loggedIn = Bidi_SessionLoginJob(1, s, printer, settings, options, middleServer);
    if (errorText && size > 0)
      std::memcpy(errorText, s->pLastError, strnlen(s->pLastError, static_cast<size_t>(size - 1)));
    result = s->nLastResult;
    // A failed login without a code of its own would otherwise return 0 and read as accepted. The
    // branch below does the same for a failed synchronisation.
    if (!loggedIn && result == XAPI_RESULT_OK) result = BIDI_VERIFY_NO_SESSION;
  } else {
    result = s->nLastResult != XAPI_RESULT_OK ? s->nLastResult : BIDI_VERIFY_NO_SESSION;
  }
  // The verification mark goes whatever the answer: a mark left behind
  // would keep later synchronisations from refreshing the login form.
  Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_IDLE);
  XAPI_Cleanup(s);
  return result;
}

int Bidi_ApplyEasySetDeviceData(HWND window, HANDLE printer, LPCWSTR, void* answerCache,
                                DMode_DeviceOptionBlock* options, OEMDEV* settings,
                                Ui_PageState* state) {
  if (!options) return 0;
  Fetch f{window, printer, answerCache, options, settings, state, 0, nullptr, false};
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  if (!Gate(f, address, sizeof address)) return 0;
  // Without both buffers there is nothing to fill, which counts as success; the sheet has its
  // address by now.
  if (!state || !state->pHeaderFooterAnswer || !state->pOverlayListAnswer) return 1;
  // Cleared even if nothing is requested below, so a flag that is set afterwards belongs to this
  // preset.
  state->bHeaderFooterFetched = 0;
  state->bOverlayListFetched = 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // A buffer that is too small drops the request rather than failing the call.
  if (settings && settings->bHeadFooter && state->cbHeaderFooterAnswer >= XAPI_HEADER_FOOTER_BYTES)
    f.requests |= kHeaderFooter;
  // Both sides must agree: the model's dialog type is 2 and the preset's overlay switch is 3.
  // Either one alone requests no list.
  if (settings && config && config->Overlay_DlgType == kOverlayDlgPrinter &&
      settings->nOverlay_Switch_op == kOverlayFromPrinter &&
      state->cbOverlayListAnswer >= XAPI_OVERLAY_LIST_BYTES)
    f.requests |= kOverlayList;
  if (!f.requests) return 1;
  const Outcome outcome = RunFetch(f);
  // A failed login counts as success because RunFetch has already shown its message; a missing
  // device, a failed synchronisation or a refused request gives 0.
  return outcome == Outcome::kDone || outcome == Outcome::kLoginFailed ? 1 : 0;
}
