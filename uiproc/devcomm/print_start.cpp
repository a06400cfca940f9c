/*
 * Gives a print job its exported calls for learning the device's authentication, checking the
 * job's login and fetching the encryption key. They open a Session on the job's answer cache and
 * synchronise with the device before they use its answers. The cache is what they share: its
 * bSilent mark, set by a call that got no session, makes later calls with the same cache give up
 * at once.
 */
#include "uiproc/devcomm/print_start.h"

#include <cstring>
#include <memory>

#include "common/auth/auth_features.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/device_chain_steps.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr DWORD kAddressBytes = BIDI_ADDRESS_MOST_CHARS + 1;

// A session for the block's device at address, cleaned up with the scope.
// A device that did not answer once in this job is not asked again by the
// job's later calls: the job waits for a silent device at most once (the
// client library's time-out) and goes on with its stored settings.
class Session {
 public:
  Session(const DMode_DeviceOptionBlock* block, LPVOID cache, LPCSTR address) {
    auto* answers = static_cast<XAPICom*>(cache);
    // session_ stays null here, so the users of this class must test get() before going on.
    if (answers && answers->bSilent) return;
    const double version =
        XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), block, Ui_GetDeviceOptionList());
    session_ = XAPI_SessionOpen(version, cache, address);
    // A version of 0 does not mark the device as silent, and without a cache there is no place to
    // remember it.
    if (!session_ && version != 0 && answers) answers->bSilent = 1;
  }
  ~Session() { XAPI_Cleanup(session_); }
  // A copy would clean up the same session twice.
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  XapiSession* get() const { return session_; }

 private:
  XapiSession* session_ = nullptr;
};

// The synchronisation of a print start, with the store's flag telling the
// form's readers that a job is starting.
int SyncAtPrintStart(XapiSession* session, LPVOID cache, HANDLE printer) {
  // The flag returns to idle after a failed synchronisation too. The callers make sure that the
  // session is not null.
  Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_PRINT_START);
  const int synced = XAPI_SyncMiddleServer(session, static_cast<XAPICom*>(cache), printer);
  Auth_WriteUpdateFlag(printer, nullptr, BIDI_UPDATE_FLAG_IDLE);
  return synced;
}

// Clears the whole buffer first, so a null text simply empties it. With a size of 8, at most 7
// characters are copied and the last byte stays 0.
void CopyText(LPSTR out, int size, const CHAR* text) {
  if (!out || size <= 0) return;
  std::memset(out, 0, static_cast<size_t>(size));
  if (text) std::memcpy(out, text, strnlen(text, static_cast<size_t>(size - 1)));
}

// The driver's account password for the ForDriver requests, wiped with the
// scope.
struct DriverPassword {
  explicit DriverPassword(HANDLE printer) { Bidi_GetDriverAccount(sizeof text, printer, text); }
  ~DriverPassword() { Crypt_Wipe(text, sizeof text); }
  CHAR text[BIDI_DRIVER_PASSWORD_BYTES] = {};
};

bool KeyWanted(const OEMDEV* oemdev, const DMode_DeviceOptionBlock* block) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->EncryptionKey && block && block->nAutoAcquisition &&
         Bidi_IsKeyNeeded(oemdev, block);
}

}  // namespace

DLLEXPORT int WINAPI Bidi_PrintStart_GetAuthCapability(HANDLE printer, LPCWSTR printerName,
                                                       LPVOID cache, DMode_DeviceOptionBlock* block,
                                                       LPSTR address, int size) {
  // Emptied before any check, so that a failure leaves no old address behind.
  CopyText(address, size, nullptr);
  if (!block) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  std::unique_ptr<DMode_DeviceOptionBlock> copy;
  DMode_DeviceOptionBlock* work = block;
  // With automatic acquisition off, the device is asked only if verification is on and a user
  // login or account track is required; otherwise the answer is 1 without any contact. When it is
  // asked, its modes go into a copy, and the caller's block keeps its manual settings.
  if (!block->nAutoAcquisition) {
    if (!block->nVerifyAuthentic || !(Auth_IsUserAuthRequired(config, block, list) ||
                                      Auth_IsAccountTrackRequired(config, block, list)))
      return 1;
    copy.reset(new (std::nothrow) DMode_DeviceOptionBlock(*block));
    if (!copy) return 0;
    work = copy.get();
  }
  CHAR found[kAddressBytes] = {};
  int usb = 0;
  if (Bidi_GetDeviceAddress(0, Cfg_GetDeviceLibModule(), printerName, work, &usb, found,
                            sizeof found) != BIDI_GATE_OK)
    return 0;
  // Handed out before the silence test, so the caller may receive an address together with a
  // result of 0.
  CopyText(address, size, found);
  // Session makes the same test, but stopping here also saves the warm-up.
  if (cache && static_cast<XAPICom*>(cache)->bSilent) return 0;
  XAPI_AccessWarmUp();
  Session session(work, cache, found);
  if (!session.get() || !SyncAtPrintStart(session.get(), cache, printer)) return 0;
  XAPI_MapAuthToFeatures(session.get(), work, nullptr);
  return 1;
}

DLLEXPORT int WINAPI Bidi_PrintStart_IsCommunicate(HANDLE printer, DMode_DeviceOptionBlock* block,
                                                   LPVOID cache, LPCSTR address, WORD* authType) {
  // A result of 0 therefore always comes with type 0, never with the caller's old value.
  if (authType) *authType = 0;
  Session session(block, cache, address);
  if (!session.get() || !SyncAtPrintStart(session.get(), cache, printer)) return 0;
  if (authType) *authType = XAPI_GetAuthType(session.get());
  return 1;
}

DLLEXPORT int WINAPI Bidi_PrintStart_VerifyAndEncryptKey(HANDLE printer, LPCSTR address,
                                                         LPVOID cache, OEMDEV* oemdev,
                                                         DMode_DeviceOptionBlock* block,
                                                         LPSTR errorText, int size,
                                                         int middleServer) {
  CopyText(errorText, size, nullptr);
  DriverPassword driver(printer);
  Session session(block, cache, address);
  XapiSession* s = session.get();
  if (!s) return BIDI_PRINT_START_NO_SESSION;
  if (!XAPI_SyncMiddleServer(s, static_cast<XAPICom*>(cache), printer)) return s->nLastResult;
  const int loggedIn = Bidi_SessionLoginJob(1, s, printer, oemdev, block, middleServer);
  // Copied while the session is open, and also after a successful login.
  CopyText(errorText, size, s->pLastError);
  int result = s->nLastResult;
  // A login that never reached the device (no connection) has no result of
  // its own: it is not an acceptance.
  if (!loggedIn && result == XAPI_RESULT_OK) result = BIDI_PRINT_START_NO_SESSION;
  const int driverAccount = Bidi_UsesDriverAccount(s);
  // The driver account logs out before asking for the key, because that request carries the
  // driver's own password.
  if (driverAccount) XAPI_SessionLogout(s);
  // With the driver account the key is fetched even if the login was refused. Whether it arrives
  // does not change the returned result, which speaks only of the login.
  if (KeyWanted(oemdev, block) && (driverAccount || result == XAPI_RESULT_OK)) {
    XapiEncryptionSetting setting = {};
    const int fetched = driverAccount ? Bidi_SessionGetEncKeyForDriver(s, driver.text, &setting)
                                      : XAPI_SessionGetEncryptionSetting(s, nullptr, &setting);
    if (fetched) Bidi_StoreKeySetting(printer, &setting, block);
    // Wiped even when the fetch failed, as it may be partly filled.
    Crypt_Wipe(&setting, sizeof setting);
  }
  return result;
}

DLLEXPORT int WINAPI Bidi_PrintStart_GetEncryptionKey(HANDLE printer, LPCSTR address, LPVOID cache,
                                                      OEMDEV* oemdev,
                                                      DMode_DeviceOptionBlock* block) {
  // Tested first, so that without need of a key neither the password is read nor the device
  // contacted.
  if (!KeyWanted(oemdev, block)) return 0;
  DriverPassword driver(printer);
  // Declared after the password and so destroyed before it: the session is closed while the
  // password still exists.
  Session session(block, cache, address);
  if (!session.get() ||
      !XAPI_SyncMiddleServer(session.get(), static_cast<XAPICom*>(cache), printer))
    return 0;
  const int answers =
      Auth_IsInternalServerAuth(Ui_GetDeviceConfig(), block, Ui_GetDeviceOptionList());
  return Bidi_FetchAndStoreKey(session.get(), printer, oemdev, block, driver.text, answers);
}
