/*
 * Runs the exchanges that follow once a device session exists, and moves their results into the
 * printer's store and the job's option block. XAPI_SyncMiddleServer obtains the capability that
 * XAPI_MapAuthToFeatures and an unverified Bidi_SessionLoginJob read from the session, so the
 * capability has to be there before either runs. Bidi_FetchAndStoreKey then picks the driver
 * account or the job's login, requests the encryption setting and hands it to
 * Bidi_StoreKeySetting. Passwords are decoded into local buffers just before use.
 */
#include "uiproc/devcomm/device_chain_steps.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/auth/auth_features.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/crypt/wiped_buffer.h"
#include "platform/win_base.h"
#include "uiproc/devcomm/device_state.h"
#include "uiproc/devcomm/login_inputs.h"
#include "uiproc/devcomm/middle_server_answers.h"
#include "uiproc/devcomm/option_acquisition.h"
#include "uiproc/devcomm/stored_secrets.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// The credential buffers of one login, in UTF-8, wiped when they go.
constexpr size_t kUserNameBytes = 243;
// Three bytes for each of the 81 characters of kUserPasswordCapacity, because a code page 1252
// character such as the euro sign takes three bytes in UTF-8: 81 x 3 = 243.
constexpr size_t kUserPasswordBytes = 243;
constexpr size_t kDeptNameBytes = 39;
// Derived the same way from kDeptPasswordCapacity: 73 x 3 = 219. The terminator shares this room,
// so 73 euro signs would need 220 bytes; Utf8Of then drops the last one and writes 217.
constexpr size_t kDeptPasswordBytes = 219;
// The encoded passwords of the settings and their clear capacity.
constexpr DWORD kUserPasswordCapacity = 81;
constexpr DWORD kDeptPasswordCapacity = 73;
// The device's key text: at most this many characters are taken.
constexpr size_t kKeyTextChars = 20;
// The model's copy protection kind that protects by password.
constexpr int32_t kCopyProtectByPassword = 2;

// The destructor overwrites the object as raw bytes on each way out of Bidi_SessionLoginJob.
// Members must stay plain arrays and numbers: a std::string member would lose its pointers before
// its own destructor ran.
struct Credentials {
  CHAR UserName[kUserNameBytes] = {};
  CHAR UserPassword[kUserPasswordBytes] = {};
  CHAR DeptName[kDeptNameBytes] = {};
  CHAR DeptPassword[kDeptPasswordBytes] = {};
  WORD Server = 0;
  ~Credentials() { Crypt_Wipe(this, sizeof *this); }
};

// UTF-16 text (at most `chars` characters) to UTF-8, cut to size - 1 bytes
// at a character's end.
void Utf8Of(const WCHAR* text, size_t chars, CHAR* out, size_t size) {
  // The source array may be full and carry no terminator, so a bounded copy is taken first.
  // c_str() does end in a null, and the resize cuts the copy at the first null found.
  std::u16string copy(text, text + chars);
  copy.resize(std::char_traits<char16_t>::length(copy.c_str()));
  out[0] = 0;
  if (copy.empty()) return;
  // Length -1 converts the terminator too, so a result that fits is a complete string. Text that
  // does not fit makes the call return 0 instead of a shortened result.
  const int n = WideCharToMultiByte(CP_UTF8, 0, copy.c_str(), -1, out, static_cast<int>(size),
                                    nullptr, nullptr);
  if (n <= 0) {
    // Too long: take the longest whole-character prefix that fits.
    while (!copy.empty()) {
      // One UTF-16 unit is dropped per attempt until the text and its terminator fit together.
      copy.pop_back();
      if (WideCharToMultiByte(CP_UTF8, 0, copy.c_str(), -1, out, static_cast<int>(size), nullptr,
                              nullptr) > 0)
        return;
    }
    // A failed conversion can leave partial bytes behind, so out is made empty again.
    out[0] = 0;
  }
}

// A stored password of the settings, decoded in a copy and turned from
// code page 1252 into UTF-8.
void PasswordOf(HANDLE printer, const BYTE* stored, size_t storedSize, WORD length, DWORD capacity,
                CHAR* out, size_t size) {
  // Decryption works in place, so it gets a copy and the settings stay encoded. The byte beyond
  // capacity is reserved for the terminator.
  Crypt_WipedBuffer<BYTE> clear(stored, storedSize < capacity ? storedSize : capacity,
                                size_t{capacity} + 1);
  // Length 0 stands for no stored password: nothing is decrypted, n is 0 and the result is an
  // empty text.
  const DWORD n = length ? Crypt_DecryptSecret(printer, clear.data(), length, capacity) : 0;
  // The index is held within the buffer: with capacity 81, a result of 8 ends the text at
  // clear[8], and 81 or more ends it at clear[81].
  clear[n < capacity ? n : capacity] = 0;
  Crypt_WipedBuffer<WCHAR> wide(size_t{capacity} + 1);
  const int w = MultiByteToWideChar(1252, 0, reinterpret_cast<const CHAR*>(clear.data()), -1,
                                    wide.data(), static_cast<int>(wide.size()));
  // w includes the terminator, which Utf8Of cuts off again. A failed conversion passes 0
  // characters and gives an empty password.
  Utf8Of(wide.data(), w > 0 ? static_cast<size_t>(w) : 0, out, size);
}

// Stores a value of a device option by name; 1 when it changed.
int SetOption(DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list, LPCSTR option,
              LPCSTR value) {
  // XAPI_MapAuthToFeatures passes a null value for a mode it does not know, and the option then
  // keeps its setting.
  if (!list || !value) return 0;
  for (size_t i = 0; list[i].Keyword[0] && i < DMODE_DEVICE_OPTIONS_MAX; ++i) {
    if (strcasecmp(list[i].Keyword, option) != 0) continue;
    int32_t index = 0;
    // The row number in the model's list is also the slot in nOptionValue, so the list and the
    // block must share one order. If the keyword is row 3 and the value has index 1, slot 3
    // becomes 1. A row beyond the block's count, or a value the row does not list, changes
    // nothing.
    if (i >= block->nDeviceOptionCount || !Bidi_FindNamedValue(list[i].Values, value, &index))
      return 0;
    if (block->nOptionValue[i] == static_cast<DWORD>(index)) return 0;
    block->nOptionValue[i] = static_cast<DWORD>(index);
    return 1;
  }
  return 0;
}

// Brings the stored form up to date with the device. On return *current tells whether the stored
// form matches the device's renewal number, either because it already did or because a new one was
// written. When the connection or the request fails, the stored form stays and *current keeps its
// first answer.
void FetchForm(XapiSession* session, HANDLE printer, MiddleServerForm* form, bool* current) {
  const int32_t renewal = session->Capability.nRenewal;
  DWORD stored = 0;
  const bool storedRenewal = Auth_ReadRenewalFlag(printer, nullptr, &stored) != 0;
  const bool valid = Auth_ReadControlInfo(printer, form) != 0;
  // The stored form counts as current only if it can be read and its renewal number equals the
  // device's: stored 4 against a device at 5 asks for a refetch, and so does a missing number.
  const bool refetch = !(valid && storedRenewal && stored == static_cast<DWORD>(renewal));
  *current = !refetch;
  if (!XAPI_SessionConnect(session)) return;
  CHAR kept[32] = {};
  // The request below overwrites form, so the old setting id is saved first for the comparison.
  // Copying one byte less than the array holds keeps it terminated.
  std::memcpy(kept, form->szSettingId, sizeof kept - 1);
  if (!XAPI_SessionGetMiddleServerSetting(session, form)) return;
  // Even with an equal renewal number, a different setting id means another form, which must be
  // stored.
  if (std::strncmp(form->szSettingId, kept, sizeof kept - 1) == 0 && !refetch) return;
  // These values must be read before Auth_WriteRenewalFlag below; afterwards the old renewal
  // number would equal the new one and no renewal would be noticed.
  DWORD oldRenewal = 0, reset = 0, count = 0;
  Auth_ReadRenewalFlag(printer, nullptr, &oldRenewal);
  Auth_ReadResetFlag(printer, nullptr, &reset);
  const bool counted = Auth_ReadUpdateCount(printer, nullptr, &count) != 0;
  Auth_WriteControlInfo(printer, renewal, form);
  Auth_WriteRenewalFlag(printer, nullptr, static_cast<DWORD>(renewal));
  *current = true;
  const bool renewed = !counted || oldRenewal != static_cast<DWORD>(renewal);
  // The count moves only on a renewal, not when just the setting id differs. An unreadable count
  // is taken as 0 and becomes 1; 7 becomes 8; 2147483646 goes back to 1.
  if (renewed)
    Auth_WriteUpdateCount(printer, nullptr, count >= BIDI_UPDATE_COUNT_MOST ? 1 : count + 1);
  // Answers belong to the form they were entered for, so a renewal discards both the kept and the
  // temporary ones and caches the new form. A reset flag of 0 asks for the same without a renewal,
  // and writing 1 marks it as done.
  if (renewed || reset == 0) {
    Auth_DeleteInterimUI(printer, nullptr);
    Auth_DeleteInterimUITmp(printer, nullptr);
    Auth_CacheMiddleServerForm(printer, nullptr, form);
    Auth_WriteResetFlag(printer, nullptr, 1);
  }
}

}  // namespace

// Fetches the capability, then refreshes the form where it applies. A failed refresh does not
// change the result, which reports the capability alone.
int XAPI_SyncMiddleServer(XapiSession* session, XAPICom* cache, HANDLE printer) {
  if (!session) return 0;
  DWORD updateFlag = BIDI_UPDATE_FLAG_IDLE;
  if (!Auth_ReadUpdateFlag(printer, nullptr, &updateFlag)) updateFlag = BIDI_UPDATE_FLAG_IDLE;
  // This must precede XAPI_GetAuthType and FetchForm, which both work from the capability held in
  // the session.
  if (!XAPI_CacheAuthCapability(cache, session)) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  bool current = false;
  // While entered credentials are verified the flag is 0 and the refresh is skipped. FetchForm
  // could otherwise delete the temporary answers that Bidi_SessionLoginJob is about to read.
  if (config && config->InterimAuthenticSetting && updateFlag != 0 &&
      XAPI_GetAuthType(session) == XAPI_AUTH_TYPE_MIDDLE_SERVER) {
    // GPTR zeroes the memory, so the setting id starts out empty.
    auto* form = static_cast<MiddleServerForm*>(GlobalAlloc(GPTR, sizeof(MiddleServerForm)));
    if (form) {
      FetchForm(session, printer, form, &current);
      GlobalFree(form);
    }
  }
  // At a print start the job must not go on with an outdated form. current is also still false
  // when the refresh did not apply, for example because the device uses another authentication
  // type, so the stored form goes then too.
  if (updateFlag == BIDI_UPDATE_FLAG_PRINT_START && !current) Auth_DeleteControlInfo(printer);
  return 1;
}

int XAPI_MapAuthToFeatures(const XapiSession* session, DMode_DeviceOptionBlock* block,
                           int* changed) {
  // Set before the argument check, so the caller gets a defined answer on failure as well.
  if (changed) *changed = 0;
  if (!session || !block) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  LPCSTR auth = nullptr;
  switch (XAPI_GetAuthType(session)) {
    case 1:
      auth = "DevUserAuthentic_Dis";
      break;
    case 2:
      auth = "DevUserAuthentic_GeneralSV";
      break;
    case 3:
      auth = "DevUserAuthentic_Engin";
      break;
    case 4:
      // A middle-server device on a model without that setting is treated as having authentication
      // off.
      auth = config && config->InterimAuthenticSetting ? "DevUserAuthentic_InterSV"
                                                       : "DevUserAuthentic_Dis";
      break;
    default:
      break;
  }
  LPCSTR track = nullptr;
  switch (XAPI_GetAccountTrackType(session)) {
    case 1:
      track = "DevAccountTrack_Dis";
      break;
    // The option only knows on and off, so these three tracking modes all become the enabled
    // value.
    case 2:
    case 3:
    case 4:
      track = "DevAccountTrack_Ena";
      break;
    default:
      break;
  }
  // One known mode is enough to go on; SetOption ignores the null one.
  if (!auth && !track) return 0;
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  // Both options are set in turn and their results joined, so a change in the first does not skip
  // the second. With type 2 and track mode 3 the block gets DevUserAuthentic_GeneralSV and
  // DevAccountTrack_Ena.
  int change = SetOption(block, list, "DevUserAuthentication", auth);
  change |= SetOption(block, list, "DevAccountTrack", track);
  if (changed) *changed = change;
  return 1;
}

// Collects names and passwords, adds the middle-server answers if asked, reduces the credentials
// to what the options require, and then connects and logs in. On success the session is left
// logged in for the requests that follow; no logout is issued here.
int Bidi_SessionLoginJob(int verify, XapiSession* session, HANDLE printer, const OEMDEV* oemdev,
                         const DMode_DeviceOptionBlock* block, int useAnswers) {
  if (!session || !oemdev) return 0;
  Credentials c;
  // The job's settings as the rendering core hands them out carry no stored
  // password: then the user's own store gives it, for the same user.
  std::unique_ptr<AuthRecord> stored(new (std::nothrow) AuthRecord());
  // The store is read only if at least one password is missing. Otherwise the record stays zeroed
  // and the job's own passwords are used.
  if (stored && (oemdev->nUserPasswordLen == 0 || oemdev->nDeptPasswordLen == 0)) {
    Auth_InitRecord(stored.get());
    Auth_LoadUserGroup(printer, nullptr, stored.get());
    Auth_LoadAccountTrackGroup(printer, nullptr, stored.get());
  }
  // The whole fixed array is compared, including what follows the terminator, so both sides must
  // pad names alike.
  const bool sameUser =
      stored && std::memcmp(stored->szUserName, oemdev->szUserName, sizeof oemdev->szUserName) == 0;
  const bool sameDept =
      stored && std::memcmp(stored->szDeptName, oemdev->szDeptName, sizeof oemdev->szDeptName) == 0;
  // The stored password is used only when the job has none and the names match. For a different
  // user with length 0, PasswordOf yields an empty password, so one user's password is not sent
  // under another's name.
  if (oemdev->nUserPasswordLen || !sameUser)
    PasswordOf(printer, oemdev->szUserPassword, sizeof oemdev->szUserPassword,
               oemdev->nUserPasswordLen, kUserPasswordCapacity, c.UserPassword,
               sizeof c.UserPassword);
  else
    PasswordOf(printer, stored->byUserPassword, sizeof stored->byUserPassword,
               stored->nUserPasswordLen, kUserPasswordCapacity, c.UserPassword,
               sizeof c.UserPassword);
  if (oemdev->nDeptPasswordLen || !sameDept)
    PasswordOf(printer, oemdev->szDeptPassword, sizeof oemdev->szDeptPassword,
               oemdev->nDeptPasswordLen, kDeptPasswordCapacity, c.DeptPassword,
               sizeof c.DeptPassword);
  else
    PasswordOf(printer, stored->byDeptPassword, sizeof stored->byDeptPassword,
               stored->nDeptPasswordLen, kDeptPasswordCapacity, c.DeptPassword,
               sizeof c.DeptPassword);
  // The unique_ptr frees the record without clearing it, so it is wiped as soon as both passwords
  // are taken.
  if (stored) Crypt_Wipe(stored.get(), sizeof *stored);
  Utf8Of(oemdev->szUserName, sizeof oemdev->szUserName / sizeof(WCHAR), c.UserName,
         sizeof c.UserName);
  Utf8Of(oemdev->szDeptName, sizeof oemdev->szDeptName / sizeof(WCHAR), c.DeptName,
         sizeof c.DeptName);
  c.Server = static_cast<WORD>(oemdev->nUserServerSetting);

  XapiLoginItems* items = nullptr;
  CHAR* middleServerId = nullptr;
  if (useAnswers && oemdev->byUserKind == 1) {
    auto answers = std::make_unique<InterimUIRecord>();
    // Returning here needs no cleanup: neither the id nor the item list has been allocated yet.
    if (!Auth_ReadInterimUITmp(printer, nullptr, answers.get())) return 0;
    // The extra zero byte terminates an id that fills its whole field.
    CHAR id[sizeof answers->szFormId + 1] = {};
    std::memcpy(id, answers->szFormId, sizeof answers->szFormId);
    middleServerId = XAPI_DupString(id);
    // The list is used after answers has been wiped and freed, so it must not point into that
    // record.
    items = XAPI_BuildLoginItemList(printer, answers.get());
    Crypt_Wipe(answers.get(), sizeof *answers);
  }

  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  // Without a block all three stay 0, and XAPI_ClearCredentials is told that nothing is required.
  int userAuth = 0, track = 0, server = 0;
  if (block) {
    userAuth = Auth_IsUserAuthRequired(config, block, list);
    track = Auth_IsAccountTrackRequired(config, block, list);
    server = config && config->AuthenticationServerSetting &&
             (Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication",
                                      "DevUserAuthentic_InterSV") ||
              Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication",
                                      "DevUserAuthentic_GeneralSV"));
  }
  int kind = oemdev->byUserKind;
  int loggedIn = 0;
  if (verify) {
    // With account track alone required there is no user to authenticate, so the login goes out as
    // kind 1 whatever the job says.
    if (!userAuth && track) kind = 1;
    XAPI_ClearCredentials(kind == 0, userAuth, track, server, c.UserName, c.UserPassword,
                          c.DeptName, c.DeptPassword, &c.Server);
    // The connection comes first, and the && keeps a login from being sent when it fails.
    loggedIn = XAPI_SessionConnect(session) &&
               XAPI_SessionLogin(session, 0, kind, c.UserName, c.UserPassword, c.DeptName,
                                 c.DeptPassword, c.Server, middleServerId, items);
  } else {
    // Without verification the device's capability, not the job, decides whether a department
    // login is enough.
    const int departmentOnly = session->Capability.byDepartmentOnly != 0;
    XAPI_ClearCredentials(departmentOnly, userAuth, track, server, c.UserName, c.UserPassword,
                          c.DeptName, c.DeptPassword, &c.Server);
    if (departmentOnly)
      loggedIn = XAPI_SessionConnect(session) &&
                 XAPI_SessionLoginDepartment(session, c.DeptName, c.DeptPassword, c.Server);
    else if (kind == 1)
      loggedIn = XAPI_SessionConnect(session) &&
                 XAPI_SessionLogin(session, 0, kind, c.UserName, c.UserPassword, c.DeptName,
                                   c.DeptPassword, c.Server, middleServerId, items);
  }
  XAPI_FreeLoginItemList(items);
  if (middleServerId) {
    // The wipe needs the text's length, so it has to come before the memory is released.
    Crypt_Wipe(middleServerId, std::strlen(middleServerId));
    GlobalFree(middleServerId);
  }
  return loggedIn ? 1 : 0;
}

// A missing session or configuration answers 0, which sends Bidi_FetchAndStoreKey to the job's
// login.
int Bidi_UsesDriverAccount(const XapiSession* session) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return session && config && config->XAPIDriverUserPassword &&
                 session->DeviceInfo.bDriverAccount != 0
             ? 1
             : 0;
}

DLLEXPORT void WINAPI Bidi_GetDriverAccount(DWORD size, HANDLE printer, LPSTR out) {
  if (!out || size == 0) return;
  // Clearing out first makes each early return below leave an empty string, and also supplies the
  // terminator for the copy at the end.
  std::memset(out, 0, size);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || !config->XAPIDriverUserPassword) return;
  BYTE record[XAPI_DRIVER_ACCOUNT_BYTES] = {};
  if (!XAPI_ReadDriverAccount(printer, record)) return;
  WORD length = 0;
  // The record holds the encoded password in its first 73 bytes and its length as a WORD at offset
  // 74; byte 73 is not used here.
  std::memcpy(&length, record + 74, sizeof length);
  BYTE clear[BIDI_DRIVER_PASSWORD_BYTES + 1] = {};
  std::memcpy(clear, record, BIDI_DRIVER_PASSWORD_BYTES);
  const DWORD n =
      length ? Crypt_DecryptSecret(printer, clear, length, BIDI_DRIVER_PASSWORD_BYTES) : 0;
  clear[n < BIDI_DRIVER_PASSWORD_BYTES ? n : BIDI_DRIVER_PASSWORD_BYTES] = 0;
  // Leaves room for the terminator: with size 5, an 8-character password is cut to 4 characters.
  const size_t take = strnlen(reinterpret_cast<CHAR*>(clear), size - 1);
  std::memcpy(out, clear, take);
  Crypt_Wipe(clear, sizeof clear);
  Crypt_Wipe(record, sizeof record);
}

// The tests are alternatives, and a missing block only skips the authentication ones. Copy
// protection counts only if the model's kind, the job's switch and the job's chosen operation all
// agree.
int Bidi_IsKeyNeeded(const OEMDEV* oemdev, const DMode_DeviceOptionBlock* block) {
  if (!oemdev) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const Cfg_DeviceOptionRow* list = Ui_GetDeviceOptionList();
  if (oemdev->nOutputMethod == 3) return 1;
  if (block && (Auth_IsUserAuthRequired(config, block, list) ||
                Auth_IsAccountTrackRequired(config, block, list)))
    return 1;
  return config && config->CopyProtect == kCopyProtectByPassword && oemdev->bCopyProtect == 1 &&
                 oemdev->nCSE_CopyProtectOp == 2
             ? 1
             : 0;
}

int Bidi_StoreKeySetting(HANDLE printer, const XapiEncryptionSetting* setting,
                         DMode_DeviceOptionBlock* block) {
  if (!setting || !block) return 0;
  CHAR key[kKeyTextChars + 1] = {};
  // The field need not be terminated, so at most 20 characters are read; a 24-character key is
  // stored as its first 20. The zeroed extra byte ends the text.
  std::memcpy(key, setting->szKey, strnlen(setting->szKey, kKeyTextChars));
  CHAR kind[sizeof setting->szKind + 1] = {};
  std::memcpy(kind, setting->szKind, sizeof setting->szKind);
  const DWORD stored = Crypt_StoreEncryptedKey(printer, key, static_cast<DWORD>(std::strlen(key)),
                                               XAPI_GetEncryptionKind(kind), block);
  Crypt_Wipe(key, sizeof key);
  return stored ? 1 : 0;
}

int Bidi_FetchAndStoreKey(XapiSession* session, HANDLE printer, const OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, const CHAR* driverPassword,
                          int useAnswers) {
  XapiEncryptionSetting setting = {};
  int fetched = 0;
  // The two ways differ in the password argument: the driver account sends a text, possibly empty,
  // while the request after a job login sends null.
  if (Bidi_UsesDriverAccount(session))
    fetched =
        Bidi_SessionGetEncKeyForDriver(session, driverPassword ? driverPassword : "", &setting);
  else
    fetched = Bidi_SessionLoginJob(0, session, printer, oemdev, block, useAnswers) &&
              XAPI_SessionGetEncryptionSetting(session, nullptr, &setting);
  // Storing is tried only after a successful fetch, so a failed request leaves the block
  // untouched. The setting contains the key and is wiped either way.
  const int stored = fetched && Bidi_StoreKeySetting(printer, &setting, block);
  Crypt_Wipe(&setting, sizeof setting);
  return stored;
}

// A null password becomes an empty text, keeping this request distinct from the one made after a
// job login.
int Bidi_SessionGetEncKeyForDriver(XapiSession* session, const CHAR* password,
                                   XapiEncryptionSetting* out) {
  return XAPI_SessionConnect(session) &&
                 XAPI_SessionGetEncryptionSetting(session, password ? password : "", out)
             ? 1
             : 0;
}

// The buffer carries no size, so the caller must provide one large enough for what the request
// writes; the same holds for the two functions below.
int Bidi_SessionGetHeaderFooterForDriver(XapiSession* session, const CHAR* password, void* out) {
  return XAPI_SessionConnect(session) &&
                 XAPI_SessionGetHeaderFooter(session, password ? password : "", out)
             ? 1
             : 0;
}

int Bidi_SessionGetOverlayListForDriver(XapiSession* session, const CHAR* password, void* out) {
  return XAPI_SessionConnect(session) &&
                 XAPI_SessionGetOverlayList(session, password ? password : "", out)
             ? 1
             : 0;
}

int Bidi_SessionGetFileInfo6ForDriver(XapiSession* session, const CHAR* password, void* out) {
  return XAPI_SessionConnect(session) &&
                 XAPI_SessionGetFileInfo6(session, password ? password : "", out)
             ? 1
             : 0;
}
