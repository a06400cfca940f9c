/*
 * Runs the device queries for a printer event, a document sheet and a device sheet through one
 * common chain. The chain finds the address, acquires options and trays into the block, and then,
 * for a network printer with a known interface version, opens a web-service session for the part
 * that belongs to the caller. Those parts map authentication into the block and fetch the
 * encryption key or the header, footer and overlay lists. Login state and interim answers are kept
 * in the sheet's page state, and buffers holding the community or the driver password are wiped
 * before the chain returns.
 */
#include "uiproc/devcomm/init_chain.h"

#include <cstring>
#include <memory>

#include "common/auth/auth_features.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "common/media_type_list.h"
#include "platform/win_base.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/devcomm/option_acquisition.h"
#include "uiproc/devcomm/printer_rest.h"
#include "uiproc/devcomm/wait_dialog.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"

// The page state keeps these answers as raw bytes that are cast to this record below, so the two
// sizes must agree.
static_assert(sizeof(InterimUIRecord) == UI_INTERIM_ANSWERS_BYTES);

namespace {

// Options, paper and trays asked of the device.
constexpr DWORD kInfoRequest = 887;
// How often the wake-up pass looks again, and the message it shows.
constexpr uint32_t kWakePollMilliseconds = 500;
constexpr uint32_t kWakeMessage = 550;
constexpr DWORD kCommunityBytes = 65;
// Overlay_DlgType: the overlay dialog that also lists the printer's own.
constexpr int32_t kOverlayDlgPrinter = 2;
constexpr BYTE kOverlayFromPrinter = 3;

enum class Caller { kPrinterEvent, kDocumentSheet, kDeviceSheet };

// A session with the block's device, cleaned up with the scope.
struct Session {
  Session(double version, LPVOID cache, LPCSTR address)
      : s(XAPI_SessionOpen(version, cache, address)) {}
  ~Session() { XAPI_Cleanup(s); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  XapiSession* s;
};

// The result code is separate from the four marks, which the device sheet alone fills and its
// export turns into 0 or 1.
struct ChainResult {
  int result = 0;
  int optionsChanged = 0, traysChanged = 0, authMapped = 0, keyStored = 0;
};

// The common start of the three exports and the web-service part the
// caller runs.
ChainResult RunChain(Caller caller, HANDLE printer, LPCWSTR printerName, LPVOID cache,
                     DMode_DeviceOptionBlock* block, Ui_PageState* state, OEMDEV* oemdev) {
  ChainResult out;
  const bool sheet = caller != Caller::kPrinterEvent;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  WaitDialog dialog;
  if (sheet) {
    Bidi_WaitDialogInit(&dialog, printer, BIDI_WAIT_MESSAGE, BIDI_WAIT_ANIMATION);
    // Cleared before the gate is asked, so a refused or USB printer does not leave the address of
    // an earlier query in the state.
    if (state) std::memset(state->szPrinterAddress, 0, sizeof state->szPrinterAddress);
  }
  CHAR community[kCommunityBytes] = {};
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  CHAR address[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  int usb = 0;
  // A printer event does not allow USB, so for it a printer without an address ends at the gate.
  // The two sheets do allow it.
  out.result = Bidi_GetDeviceAddress(sheet ? 1 : 0, Cfg_GetDeviceLibModule(), printerName, block,
                                     &usb, address, sizeof address);
  if (out.result != BIDI_GATE_OK) {
    Crypt_Wipe(community, sizeof community);
    return out;
  }
  // The last byte is left out of the copy and stays zero from the clearing above, so the text is
  // terminated even if it is cut.
  if (sheet && state && !usb)
    std::memcpy(state->szPrinterAddress, address, sizeof state->szPrinterAddress - 1);
  // The document sheet's query is one nobody pressed a button for: as the
  // sheet's other asks, it leaves a printer that did not answer at rest for
  // the span, and the sheet opens without waiting for it.
  const bool rests = caller == Caller::kDocumentSheet && !usb;
  if (rests && Bidi_IsPrinterResting(printer)) {
    Crypt_Wipe(community, sizeof community);
    out.result = BIDI_ACQUIRE_NOT_REACHED;
    return out;
  }
  // Remembers a missing answer for the document sheet of a network printer only; other results,
  // and the other callers, leave no mark.
  const auto keepSilence = [&](int result) {
    if (rests && result == BIDI_ACQUIRE_NOT_REACHED) Bidi_RememberPrinterSilent(printer);
  };
  // Started after the gate and the rest check, so no wait is shown for a printer that will not be
  // asked.
  if (sheet) Bidi_WaitDialogStart(&dialog, nullptr);

  Bidi_AcquireRequest request = {};
  request.RequestBits = kInfoRequest;
  request.Usb = usb;
  request.Address = address;
  request.DeviceLib = Cfg_GetDeviceLibModule();
  request.PrinterName = printerName;
  request.WantOptions = 1;
  request.WantTrays = 1;
  request.Config = config;
  request.Options = list;
  request.Media = Cfg_GetMediaTypeList();
  request.UpdateCustomPaper = 1;
  request.Community = community;
  // With a resend time configured, a first acquisition runs with the wait settings, and the chain
  // stops here unless it succeeds. Without one, the chain goes straight to the plain acquisition
  // below.
  if (config && config->SNMP_MIBResendTime) {
    Bdc_WaitRequest wait = {};
    wait.Seconds = static_cast<uint32_t>(config->SNMP_MIBResendTime);
    wait.Enabled = config->SNMP_MIBResend ? 1 : 0;
    wait.WaitDialog = sheet ? Bidi_WaitDialogHandle(&dialog) : 0;
    wait.PollMilliseconds = kWakePollMilliseconds;
    wait.MessageId = kWakeMessage;
    request.Wait = &wait;
    out.result = Bidi_AcquireDeviceOptions(request, block, nullptr, nullptr);
    // The wait record ends with this block while the request is used again below, so the pointer
    // must not outlive it.
    request.Wait = nullptr;
    keepSilence(out.result);
    if (out.result != BIDI_ACQUIRE_OK) {
      Crypt_Wipe(community, sizeof community);
      return out;
    }
  }
  if (!usb) XAPI_AccessWarmUp();
  if (usb && caller == Caller::kDocumentSheet && state) state->bUsbConnection = 1;
  // The device sheet needs to know what changed. For the others the outcome serves only to
  // remember a silent printer: it does not enter the result, and the chain goes on to the web
  // service either way.
  if (caller == Caller::kDeviceSheet)
    Bidi_AcquireDeviceOptions(request, block, &out.optionsChanged, &out.traysChanged);
  else
    keepSilence(Bidi_AcquireDeviceOptions(request, block, nullptr, nullptr));
  // The request still points at this buffer, so it can be wiped only after the last acquisition.
  Crypt_Wipe(community, sizeof community);
  // The web-service part needs a network address, so a USB printer is finished here with its
  // options and trays.
  if (usb) return out;
  const double version = XAPI_GetDeviceApiVersion(config, block, list);
  if (version == 0) return out;

  CHAR driver[BIDI_DRIVER_PASSWORD_BYTES] = {};
  // A printer event has no sheet and asks for its key with an empty password instead.
  if (sheet) Bidi_SheetDriverPassword(printer, state, driver, sizeof driver);
  switch (caller) {
    case Caller::kPrinterEvent:
      // Only the printer event reports a failed web-service part in its result; the sheets keep
      // the result they had and learn of success through state flags or marks.
      if (!Bidi_InitChainNoUI(printer, cache, oemdev, block, version, address))
        out.result = BIDI_INIT_WEB_SERVICE_FAILED;
      break;
    case Caller::kDocumentSheet:
      Bidi_InitChainSheets(printer, cache, oemdev, block, state, version, address, driver);
      break;
    case Caller::kDeviceSheet:
      Bidi_InitChainDevice(printer, cache, oemdev, block, state, version, address, driver,
                           &out.authMapped, &out.keyStored);
      break;
  }
  Crypt_Wipe(driver, sizeof driver);
  return out;
}

bool UsesAnswers(const DMode_DeviceOptionBlock* block) {
  return Auth_IsInternalServerAuth(Ui_GetDeviceConfig(), block, Ui_GetDeviceOptionList()) != 0;
}

// Opens, connects and synchronises: the session, or null.
bool Synchronised(const Session& session, LPVOID cache, HANDLE printer) {
  // The order matters: each step needs the one before it, and the first failure skips the rest.
  // The cache is passed on as an XAPICom record, so it must point to one.
  return session.s && XAPI_SessionConnect(session.s) &&
         XAPI_SyncMiddleServer(session.s, static_cast<XAPICom*>(cache), printer);
}

// A flag that cannot be read counts as 0, so it can serve as the "before" of a change from 0 to 1
// but not as the "after".
DWORD ResetFlagOf(HANDLE printer) {
  DWORD reset = 0;
  if (!Auth_ReadResetFlag(printer, nullptr, &reset)) reset = 0;
  return reset;
}

}  // namespace

// A password typed in the sheet goes before the account stored with the printer, so an edit not
// yet saved is already used. The output is cleared first and the caller wipes it after use.
void Bidi_SheetDriverPassword(HANDLE printer, const Ui_PageState* state, CHAR* out, DWORD size) {
  if (!out || size == 0) return;
  std::memset(out, 0, size);
  if (state && state->szDrvAccountPassword[0]) {
    // One character longer than the state's field, so a password that fills the field is still
    // terminated for the conversion.
    WCHAR typed[sizeof state->szDrvAccountPassword / sizeof(WCHAR) + 1] = {};
    std::memcpy(typed, state->szDrvAccountPassword, sizeof state->szDrvAccountPassword);
    // A conversion that fails, for example because the result does not fit, gives an empty
    // password and not a cut one.
    if (WideCharToMultiByte(1252, 0, typed, -1, out, static_cast<int>(size), nullptr, nullptr) <= 0)
      std::memset(out, 0, size);
    out[size - 1] = 0;
    Crypt_Wipe(typed, sizeof typed);
    return;
  }
  Bidi_GetDriverAccount(size, printer, out);
}

// Must run before a login, which uses the settings loaded here. Both steps are guarded by flags in
// the state, so calling this again in the same sheet does not overwrite what is already there.
void Bidi_PrepareSheetLogin(HANDLE printer, OEMDEV* oemdev, const DMode_DeviceOptionBlock* block,
                            Ui_PageState* state) {
  if (!state) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!state->bAuthSettingsLoaded && oemdev) {
    Auth_LoadSettings(printer, nullptr, oemdev, config, block, Ui_GetDeviceOptionList());
    state->bAuthSettingsLoaded = 1;
  }
  if (!state->bInterimAnswersCopied && config && config->InterimAuthenticSetting) {
    auto* answers = reinterpret_cast<InterimUIRecord*>(state->InterimAnswers);
    // The flag is set only after a successful read, so a failed one is tried again at the next
    // call.
    if (Auth_ReadInterimUI(printer, nullptr, answers)) {
      Auth_WriteInterimUITmp(printer, nullptr, answers);
      state->bInterimAnswersCopied = 1;
    }
  }
}

void Bidi_RefreshSheetAnswers(HANDLE printer, Ui_PageState* state, DWORD resetBefore) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!state || !config || !config->InterimAuthenticSetting) return;
  DWORD count = 0;
  Auth_ReadUpdateCount(printer, nullptr, &count);
  const DWORD reset = ResetFlagOf(printer);
  // Rereads when the update count moved or the reset flag went from 0 to 1. With a last count of 4
  // and a count of 4, flags 0 and 0 return here, while 0 and 1 go on to reread; a flag that was
  // already 1 does not count as a change.
  if (count == state->nLastUpdateCount && !(resetBefore == 0 && reset == 1)) return;
  state->nLastUpdateCount = count;
  Auth_ReadInterimUI(printer, nullptr, reinterpret_cast<InterimUIRecord*>(state->InterimAnswers));
}

// Success means the session was opened, connected and synchronised. The outcomes of the mapping
// and of the key fetch do not change it.
int Bidi_InitChainNoUI(HANDLE printer, LPVOID cache, OEMDEV* oemdev, DMode_DeviceOptionBlock* block,
                       double version, LPCSTR address) {
  Session session(version, cache, address);
  if (!Synchronised(session, cache, printer)) return 0;
  XAPI_MapAuthToFeatures(session.s, block, nullptr);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->EncryptionKey)
    Bidi_FetchAndStoreKey(session.s, printer, oemdev, block, "", UsesAnswers(block));
  return 1;
}

void Bidi_InitChainSheets(HANDLE printer, LPVOID cache, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, Ui_PageState* state, double version,
                          LPCSTR address, const CHAR* driverPassword) {
  if (!state) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool interim = config && config->InterimAuthenticSetting;
  // Taken before the session opens, so that a reset flag set while it runs shows up as a change in
  // the refresh at the end.
  const DWORD resetBefore = interim ? ResetFlagOf(printer) : 0;
  {
    Session session(version, cache, address);
    if (Synchronised(session, cache, printer)) {
      XAPI_MapAuthToFeatures(session.s, block, nullptr);
      // Back to 0 before asking, so a 1 afterwards stands for an answer received in this session.
      state->bHeaderFooterFetched = 0;
      state->bOverlayListFetched = 0;
      const bool headerFooter = oemdev && oemdev->bHeadFooter != 0;
      // The list is fetched only when the model has the dialog that shows the printer's overlays
      // and the current settings choose that source.
      const bool overlays = config && config->Overlay_DlgType == kOverlayDlgPrinter && oemdev &&
                            oemdev->nOverlay_Switch_op == kOverlayFromPrinter;
      if (headerFooter || overlays) {
        const bool answers = UsesAnswers(block);
        Bidi_PrepareSheetLogin(printer, oemdev, block, state);
        const bool driver = Bidi_UsesDriverAccount(session.s) != 0;
        // With the driver's account no login job is run, and its password goes with each request
        // instead. Otherwise the login job must succeed before either list is asked for.
        if (driver || Bidi_SessionLoginJob(0, session.s, printer, oemdev, block, answers)) {
          bool ok = true;
          // The size is checked before the buffer is cleared and filled. A missing or short buffer
          // skips this request but leaves ok true, so the overlay list is still asked for; a
          // request that fails stops it.
          if (headerFooter && state->pHeaderFooterAnswer &&
              state->cbHeaderFooterAnswer >= XAPI_HEADER_FOOTER_BYTES) {
            std::memset(state->pHeaderFooterAnswer, 0, XAPI_HEADER_FOOTER_BYTES);
            ok = driver
                     ? Bidi_SessionGetHeaderFooterForDriver(session.s, driverPassword,
                                                            state->pHeaderFooterAnswer)
                     : XAPI_SessionGetHeaderFooter(session.s, nullptr, state->pHeaderFooterAnswer);
            if (ok) state->bHeaderFooterFetched = 1;
          }
          if (ok && overlays && state->pOverlayListAnswer &&
              state->cbOverlayListAnswer >= XAPI_OVERLAY_LIST_BYTES) {
            std::memset(state->pOverlayListAnswer, 0, XAPI_OVERLAY_LIST_BYTES);
            if (driver ? Bidi_SessionGetOverlayListForDriver(session.s, driverPassword,
                                                             state->pOverlayListAnswer)
                       : XAPI_SessionGetOverlayList(session.s, nullptr, state->pOverlayListAnswer))
              state->bOverlayListFetched = 1;
          }
        }
      }
    }
  }
  // Runs after the inner scope has closed the session, and also when the connection failed, since
  // the stored answers may have changed either way.
  if (interim) Bidi_RefreshSheetAnswers(printer, state, resetBefore);
}

void Bidi_InitChainDevice(HANDLE printer, LPVOID cache, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, Ui_PageState* state, double version,
                          LPCSTR address, const CHAR* driverPassword, int* authMapped,
                          int* keyStored) {
  // Cleared first, so a session that fails leaves both outputs at 0 and not at the caller's old
  // values.
  if (authMapped) *authMapped = 0;
  if (keyStored) *keyStored = 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool interim = config && config->InterimAuthenticSetting;
  const DWORD resetBefore = interim ? ResetFlagOf(printer) : 0;
  {
    Session session(version, cache, address);
    if (Synchronised(session, cache, printer)) {
      if (XAPI_MapAuthToFeatures(session.s, block, nullptr) && authMapped) *authMapped = 1;
      if (config && config->EncryptionKey) {
        const bool answers = UsesAnswers(block);
        // Prepared here because the key fetch may have to log in. A null state is accepted: the
        // preparation and the refresh below both return at once for it.
        Bidi_PrepareSheetLogin(printer, oemdev, block, state);
        if (Bidi_FetchAndStoreKey(session.s, printer, oemdev, block, driverPassword, answers) &&
            keyStored)
          *keyStored = 1;
      }
    }
  }
  if (interim) Bidi_RefreshSheetAnswers(printer, state, resetBefore);
}

DLLEXPORT int WINAPI Bidi_PrnterEvent_Initialize(HANDLE printer, LPCWSTR printerName, LPVOID cache,
                                                 OEMDEV* oemdev, DMode_DeviceOptionBlock* block) {
  // With automatic acquisition off, nothing is asked and the answer is 0, the same value as
  // BIDI_GATE_OK.
  if (!block || !block->nAutoAcquisition) return 0;
  return RunChain(Caller::kPrinterEvent, printer, printerName, cache, block, nullptr, oemdev)
      .result;
}

DLLEXPORT int WINAPI Bidi_DocumentPropertySheets_Init(HANDLE printer, LPCWSTR printerName,
                                                      LPVOID cache, DMode_DeviceOptionBlock* block,
                                                      Ui_PageState* state, OEMDEV* oemdev) {
  return RunChain(Caller::kDocumentSheet, printer, printerName, cache, block, state, oemdev).result;
}

DLLEXPORT int WINAPI Bidi_DevicePropertySheets_Init(HANDLE printer, LPCWSTR printerName,
                                                    LPVOID cache, DMode_DeviceOptionBlock* block,
                                                    Ui_PageState* state, OEMDEV* oemdev,
                                                    DWORD* optionsChanged, DWORD* traysChanged,
                                                    DWORD* keyStored) {
  const ChainResult out =
      RunChain(Caller::kDeviceSheet, printer, printerName, cache, block, state, oemdev);
  // Authentication mapped into the block counts as changed options: with optionsChanged 0 and
  // authMapped 1 the caller gets 1. The outputs are written whatever the result is, so they are 0
  // when the gate refused.
  if (optionsChanged) *optionsChanged = (out.optionsChanged || out.authMapped) ? 1 : 0;
  if (traysChanged) *traysChanged = out.traysChanged ? 1 : 0;
  if (keyStored) *keyStored = out.keyStored ? 1 : 0;
  return out.result;
}
