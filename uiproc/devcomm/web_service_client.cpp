/*
 * Wraps a device library, whose functions are looked up by number, in a session object. A session
 * is created, configured with a host, connected, asked for its authentication capability and
 * logged in; then it can fetch settings and lists, and cleanup logs out, ends the access and frees
 * it. Each library call goes through one of two templates that hold the library's lock for the
 * lookup and the call. Most requests pass their result to a common step that records it in the
 * session with an error text and turns it into 1 or 0.
 */
#include "uiproc/devcomm/web_service_client.h"

#include <strings.h>

#include <cstring>

#include "platform/win_base.h"

namespace {

// These numbers are the indexes XAPI_GetEntry expects, so they must agree with its table; the gaps
// are entries not called here.
enum Entry {
  kConfigurationCheck = 0,
  kAccessWarmUp = 1,
  kAccessInit = 2,
  kAccessEnd = 3,
  kGetErrorDetail = 4,
  kGetAuthCapability = 5,
  kLogin = 6,
  kLogout = 7,
  kGetPrinterEncryptionSetting = 10,
  kGetDevicePermanentSetting = 11,
  kGetFileInfo = 12,
  kGetMiddleServerSetting = 13,
  kGetPrinterEncryptionSettingForDriver = 16,
  kGetDevicePermanentSettingForDriver = 17,
  kGetFileInfoForDriver = 18,
};

template <typename Fn>
Fn EntryOf(Entry entry) {
  // The cast is unchecked: the function type named at the call has to match the entry's real
  // signature.
  return reinterpret_cast<Fn>(XAPI_GetEntry(entry));
}

// One call into the library under the lock; `fallback` when the entry is
// not bound.
template <typename Fn, typename R, typename... Args>
R Call(Entry entry, R fallback, Args... args) {
  XAPI_Lock();
  Fn fn = EntryOf<Fn>(entry);
  // R is deduced from fallback, so the value passed must have the type of the entry's result. That
  // is why the access call passes XapiHandle{0} and the status calls an int.
  R result = fn ? fn(args...) : fallback;
  XAPI_Unlock();
  return result;
}
template <typename Fn, typename... Args>
void CallVoid(Entry entry, Args... args) {
  XAPI_Lock();
  if (Fn fn = EntryOf<Fn>(entry)) fn(args...);
  XAPI_Unlock();
}

constexpr int kNotBound = -1;
const CHAR kNoText[] = "";

// The library's detail text for handle (the library owns it).
const CHAR* DetailOf(XapiHandle handle) {
  const CHAR* text = Call<PFN_XAPIGetErrorDetail>(kGetErrorDetail, kNoText, handle);
  return text ? text : kNoText;
}

// Keeps a request's result and, on failure, its error text; 1 on success.
int Settle(XapiSession* session, int result) {
  // The number is kept for success and failure alike, as the connect step looks at it later. A
  // success leaves the earlier error text in place, so that text means something only after a 0.
  session->nLastResult = result;
  if (result == XAPI_RESULT_OK) return 1;
  // Only the detail result has a text to fetch; other failures get an empty one. The session
  // merely points at the text and never frees it.
  session->pLastError = result == XAPI_RESULT_DETAIL ? DetailOf(session->hAccess) : kNoText;
  return 0;
}

WORD CodeOf(const CHAR* text, size_t size, const char* const* names, int count) {
  // Bounded by the field size, so a field filled to its last byte without a NUL can still be
  // compared. Whole lengths must agree: among the authentication names "Device" stands at index 2
  // and gives 3, while "Dev" gives 0.
  const size_t length = strnlen(text, size);
  for (int i = 0; i < count; ++i)
    if (std::strlen(names[i]) == length && std::memcmp(names[i], text, length) == 0)
      return static_cast<WORD>(i + 1);
  return 0;
}

}  // namespace

XapiListRequest XAPI_ListRequest(int largest) {
  XapiListRequest request = {};
  request.nFirst = 0;
  request.nOne = 1;
  request.nLargest = largest;
  request.nZero = 0;
  return request;
}

XapiSession* XAPI_SessionCreate(void) {
  HMODULE module = XAPI_GetModule();
  if (!module) return nullptr;
  // LPTR zeroes the memory, so the access handle and the login flag start as 0. Cleanup relies on
  // this for a session that never connected.
  auto* session = static_cast<XapiSession*>(LocalAlloc(LPTR, sizeof(XapiSession)));
  if (!session) return nullptr;
  session->hModule = module;
  session->pLastError = kNoText;
  return session;
}

int XAPI_SessionConfigure(XapiSession* session, const CHAR* host, WORD defaultPort,
                          BYTE defaultFlag) {
  if (!session) return 0;
  // Clears the rest of a longer host left by an earlier call.
  std::memset(session->szHost, 0, sizeof session->szHost);
  if (host) std::memcpy(session->szHost, host, strnlen(host, XAPI_HOST_CHARS));
  const int result = Call<PFN_XAPIConfigurationCheck>(
      kConfigurationCheck, kNotBound, session->dVersion, XAPI_DRIVER_VERSION,
      static_cast<const CHAR*>(session->szHost), &session->DeviceInfo);
  // When the check fails the caller's defaults are filled in, so a connection can still be tried
  // although the result is 0.
  if (!Settle(session, result)) {
    session->nPort = defaultPort;
    session->byAccessFlag = defaultFlag;
    return 0;
  }
  session->nPort = session->DeviceInfo.nPort;
  session->byAccessFlag = session->DeviceInfo.byAccessFlag;
  // Here the check itself succeeded. A device that refuses gives 0 as well, but its own port and
  // access flag stay in the session.
  return session->DeviceInfo.byRefused == 0 ? 1 : 0;
}

int XAPI_SessionConnect(XapiSession* session) {
  if (!session) return 0;
  // A second connect keeps the open handle, so no access is opened twice and left behind.
  if (session->hAccess) return 1;
  session->hAccess = Call<PFN_XAPIAccessInit>(
      kAccessInit, XapiHandle{0}, session->dVersion, int32_t{0}, int32_t{0},
      static_cast<const CHAR*>(session->szHost), static_cast<int32_t>(session->nPort),
      static_cast<int32_t>(session->byAccessFlag));
  if (session->hAccess) return 1;
  // The access call returns a handle and no result code, so the result of the request before it
  // decides whether a detail text is asked for. There is no handle yet, hence 0.
  session->pLastError = session->nLastResult == XAPI_RESULT_DETAIL ? DetailOf(0) : kNoText;
  return 0;
}

int XAPI_SessionGetAuthCapability(XapiSession* session) {
  if (!session) return 0;
  // The capability stays in the session; the login and both type queries below read it, so this
  // request has to come before them.
  return Settle(session, Call<PFN_XAPIGetAuthCapability>(kGetAuthCapability, kNotBound,
                                                         session->hAccess, &session->Capability));
}

// Logs in in one of three forms: with items and the middle server id, with credentials, or with
// neither. The access handle must already be open. The credentials only point at the caller's
// texts, which therefore have to last until the call returns.
int XAPI_SessionLogin(XapiSession* session, int departmentOnly, int userKind, const CHAR* userName,
                      const CHAR* userPassword, const CHAR* departmentName,
                      const CHAR* departmentPassword, WORD server, const CHAR* middleServerId,
                      const XapiLoginItems* items) {
  if (!session) return 0;
  XapiCredentials credentials = {};
  // User kind 1 gives mode 0 and any other kind mode 2, so a department login, which passes kind
  // 0, goes out with mode 2.
  credentials.nMode = userKind == 1 ? 0 : 2;
  credentials.pUserName = userName;
  credentials.pUserPassword = userPassword;
  credentials.pDepartmentName = departmentName;
  credentials.pDepartmentPassword = departmentPassword;
  credentials.nServer = server;
  credentials.pEmpty = kNoText;
  // Credentials are left out only when the caller wants a department login and the capability has
  // byDepartmentOnly set. With the flag at 0 the same login sends them, department name and
  // password included.
  const bool withCredentials = !(departmentOnly && session->Capability.byDepartmentOnly);
  int result;
  // Items replace the credentials altogether, but a department login ignores them and takes the
  // other branch.
  if (items && !departmentOnly) {
    result =
        Call<PFN_XAPILogin>(kLogin, kNotBound, session->hAccess,
                            static_cast<const XapiCredentials*>(nullptr), middleServerId, items);
  } else {
    result = Call<PFN_XAPILogin>(
        kLogin, kNotBound, session->hAccess, withCredentials ? &credentials : nullptr,
        static_cast<const CHAR*>(nullptr), static_cast<const XapiLoginItems*>(nullptr));
  }
  if (!Settle(session, result)) return 0;
  // Set only after an accepted login; cleanup reads it to decide whether a logout is due.
  session->bLoggedIn = 1;
  return 1;
}

int XAPI_SessionLoginDepartment(XapiSession* session, const CHAR* departmentName,
                                const CHAR* departmentPassword, WORD server) {
  return XAPI_SessionLogin(session, 1, 0, kNoText, kNoText, departmentName, departmentPassword,
                           server, nullptr, nullptr);
}

void XAPI_SessionLogout(XapiSession* session) {
  if (!session) return;
  CallVoid<PFN_XAPILogout>(kLogout, session->hAccess);
  // The access handle stays open, so another login can follow on the same session, and cleanup
  // will not log out twice.
  session->bLoggedIn = 0;
}

DLLEXPORT void XAPI_Cleanup(XapiSession* session) {
  if (!session) return;
  // The order matters: logging out needs the open access, and both calls read the session that is
  // freed last. The caller's pointer is invalid afterwards.
  if (session->bLoggedIn) CallVoid<PFN_XAPILogout>(kLogout, session->hAccess);
  if (session->hAccess) CallVoid<PFN_XAPIAccessEnd>(kAccessEnd, session->hAccess);
  LocalFree(session);
}

int XAPI_SessionGetEncryptionSetting(XapiSession* session, const CHAR* driverPassword,
                                     XapiEncryptionSetting* out) {
  if (!session || !out) return 0;
  // A null password chooses the plain entry. Any other pointer, even to an empty text, chooses the
  // one for the driver, which takes the password as an extra argument.
  const int result = driverPassword
                         ? Call<PFN_XAPIGetPrinterEncryptionSettingForDriver>(
                               kGetPrinterEncryptionSettingForDriver, kNotBound, session->hAccess,
                               driverPassword, out)
                         : Call<PFN_XAPIGetPrinterEncryptionSetting>(
                               kGetPrinterEncryptionSetting, kNotBound, session->hAccess, out);
  return Settle(session, result);
}

int XAPI_SessionGetHeaderFooter(XapiSession* session, const CHAR* driverPassword, void* out) {
  if (!session || !out) return 0;
  const int32_t kind = XAPI_KIND_HEADER_FOOTER;
  const int result = driverPassword
                         ? Call<PFN_XAPIGetDevicePermanentSettingForDriver>(
                               kGetDevicePermanentSettingForDriver, kNotBound, session->hAccess,
                               driverPassword, kind, out)
                         : Call<PFN_XAPIGetDevicePermanentSetting>(
                               kGetDevicePermanentSetting, kNotBound, session->hAccess, kind, out);
  return Settle(session, result);
}

namespace {
// Shared by both list queries, which differ in kind and largest count. The buffer comes without a
// size, so the caller must provide one that fits the kind asked for.
int FileList(XapiSession* session, const CHAR* driverPassword, int32_t kind, int largest,
             void* out) {
  if (!session || !out) return 0;
  // The request lives on the stack and is passed by address, so it is good only for the length of
  // the call.
  const XapiListRequest request = XAPI_ListRequest(largest);
  const int result =
      driverPassword
          ? Call<PFN_XAPIGetFileInfoForDriver>(kGetFileInfoForDriver, kNotBound, session->hAccess,
                                               driverPassword, kind, &request, out)
          : Call<PFN_XAPIGetFileInfo>(kGetFileInfo, kNotBound, session->hAccess, kind, &request,
                                      out);
  return Settle(session, result);
}
}  // namespace

int XAPI_SessionGetFileInfo6(XapiSession* session, const CHAR* driverPassword, void* out) {
  return FileList(session, driverPassword, XAPI_KIND_FILE_LIST, 8, out);
}

int XAPI_SessionGetOverlayList(XapiSession* session, const CHAR* driverPassword, void* out) {
  return FileList(session, driverPassword, XAPI_KIND_OVERLAY_LIST, 100, out);
}

int XAPI_SessionGetMiddleServerSetting(XapiSession* session, MiddleServerForm* form) {
  if (!session || !form) return 0;
  // The language code is fetched afresh for each request and sent along with it.
  CHAR language[XAPI_LANGUAGE_CODE_BYTES] = {};
  XAPI_GetLanguageCode(language, sizeof language);
  return Settle(session, Call<PFN_XAPIGetMiddleServerSetting>(
                             kGetMiddleServerSetting, kNotBound, session->hAccess,
                             static_cast<const CHAR*>(language), form));
}

DLLEXPORT WORD XAPI_GetAuthType(const XapiSession* session) {
  static const char* const kNames[] = {"None", "Server", "Device", "MiddleServer"};
  // Before the capability has been read the field is all zero; its empty text matches no name and
  // gives 0, the same as an unknown one.
  return session ? CodeOf(session->Capability.szAuthType, sizeof session->Capability.szAuthType,
                          kNames, 4)
                 : 0;
}

WORD XAPI_GetAccountTrackType(const XapiSession* session) {
  // The order of the names makes the code, so it must not change: "AccountPassword" gives 2 and
  // "Password" gives 3, kept apart because whole texts are compared.
  static const char* const kNames[] = {"None", "AccountPassword", "Password",
                                       "OnWithUserAuthentication"};
  return session ? CodeOf(session->Capability.szAccountTrack,
                          sizeof session->Capability.szAccountTrack, kNames, 4)
                 : 0;
}

DLLEXPORT void XAPI_AccessWarmUp(void) {
  CallVoid<PFN_XAPIAccessWarmUp>(kAccessWarmUp);
}

// Lets a caller allocate the untyped output buffer without knowing its layout.
DLLEXPORT DWORD XAPI_Sizeof_HeaderFooter(void) {
  return XAPI_HEADER_FOOTER_BYTES;
}

DLLEXPORT DWORD XAPI_Sizeof_OverlayList(void) {
  return XAPI_OVERLAY_LIST_BYTES;
}
