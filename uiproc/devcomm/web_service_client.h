// The front of the device web-service client library (QUARTENO, the
// printer maker's, bound by name at attach): the records exchanged with
// it and one session per device chain — configure, connect, log in, ask,
// clean up. Every call into the library runs under the client lock, each on
// its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/auth/middle_server.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/devcomm/login_inputs.h"

#define XAPI_DRIVER_VERSION 50.1
#define XAPI_DEFAULT_PORT 50001
#define XAPI_HEADER_FOOTER_BYTES 20004
#define XAPI_OVERLAY_LIST_BYTES 18404
#define XAPI_FILE_LIST_BYTES 388
#define XAPI_HOST_CHARS 259
// Result codes of the library: 0 success, XAPI_RESULT_DETAIL a failure
// with a detail text, anything else a failure without one.
#define XAPI_RESULT_OK 0
#define XAPI_RESULT_DETAIL 4
// The one detail text the driver interprets.
#define XAPI_DETAIL_PASSWORD_MISMATCH "GeneralPasswordMismatch"
#define XAPI_KIND_HEADER_FOOTER 5
#define XAPI_KIND_FILE_LIST 6
#define XAPI_KIND_OVERLAY_LIST 9

#pragma pack(push, 1)
// The configuration answer of the device.
struct XapiDeviceInfo {
  WORD nPort;              // 0: port for the access
  BYTE byAccessFlag;       // 2: flag byte for the access
  BYTE byRefused;          // 3: nonzero: the configuration does not count
  BYTE reserved_4[12];     // 4
  int32_t bDriverAccount;  // 16: the device accepts the driver's own account
  BYTE reserved_20[324];   // 20
};
// The device's authentication capability.
struct XapiAuthCapability {
  BYTE reserved_0[16];
  CHAR szAuthType[32];      // 16: "None", "Server", "Device", "MiddleServer"
  BYTE reserved_48[722];    // 48: the server list starts here
  CHAR szAccountTrack[32];  // 770
  BYTE byDepartmentOnly;    // 802: a department login needs no user
  BYTE reserved_803;        // 803
  int32_t nRenewal;         // 804
};
struct XapiEncryptionSetting {
  CHAR szKind[32];  // 0: "FactoryDefault", "UserDefined", "Unidentified"
  CHAR szKey[32];   // 32: at most 20 characters are taken
};
struct XapiListRequest {
  int32_t nFirst;    // 0: 0
  int32_t nOne;      // 4: 1
  int32_t nLargest;  // 8: 8 files or 100 overlays
  BYTE reserved_12[8];
  int32_t nZero;  // 20
  BYTE reserved_24[8];
};
#pragma pack(pop)
static_assert(sizeof(XapiDeviceInfo) == 344 && offsetof(XapiDeviceInfo, byRefused) == 3 &&
              offsetof(XapiDeviceInfo, bDriverAccount) == 16);
static_assert(sizeof(XapiAuthCapability) == 808 && offsetof(XapiAuthCapability, szAuthType) == 16 &&
              offsetof(XapiAuthCapability, szAccountTrack) == 770 &&
              offsetof(XapiAuthCapability, byDepartmentOnly) == 802 &&
              offsetof(XapiAuthCapability, nRenewal) == 804);
static_assert(sizeof(XapiEncryptionSetting) == 64 && offsetof(XapiEncryptionSetting, szKey) == 32);
static_assert(sizeof(XapiListRequest) == 32 && offsetof(XapiListRequest, nLargest) == 8 &&
              offsetof(XapiListRequest, nZero) == 20);

// The credentials of one login, built on the stack (texts UTF-8).
struct XapiCredentials {
  int32_t nMode;  // 0 for a recorded user, else 2
  const CHAR* pUserName;
  const CHAR* pUserPassword;
  const CHAR* pDepartmentName;
  const CHAR* pDepartmentPassword;
  WORD nServer;
  WORD reserved;
  const CHAR* pEmpty;
};

typedef uintptr_t XapiHandle;

// The signatures of the library's entries.
typedef int (*PFN_XAPIConfigurationCheck)(double deviceVersion, double driverVersion,
                                          const CHAR* host, XapiDeviceInfo* info);
typedef void (*PFN_XAPIAccessWarmUp)(void);
typedef XapiHandle (*PFN_XAPIAccessInit)(double deviceVersion, int32_t, int32_t, const CHAR* host,
                                         int32_t port, int32_t flag);
typedef void (*PFN_XAPIAccessEnd)(XapiHandle handle);
typedef const CHAR* (*PFN_XAPIGetErrorDetail)(XapiHandle handle);
typedef int (*PFN_XAPIGetAuthCapability)(XapiHandle handle, XapiAuthCapability* capability);
typedef int (*PFN_XAPILogin)(XapiHandle handle, const XapiCredentials* credentials,
                             const CHAR* middleServerId, const XapiLoginItems* items);
typedef void (*PFN_XAPILogout)(XapiHandle handle);
typedef int (*PFN_XAPIGetPrinterEncryptionSetting)(XapiHandle handle, XapiEncryptionSetting* out);
typedef int (*PFN_XAPIGetDevicePermanentSetting)(XapiHandle handle, int32_t kind, void* out);
typedef int (*PFN_XAPIGetFileInfo)(XapiHandle handle, int32_t kind, const XapiListRequest* request,
                                   void* out);
typedef int (*PFN_XAPIGetMiddleServerSetting)(XapiHandle handle, const CHAR* language,
                                              MiddleServerForm* form);
typedef int (*PFN_XAPIGetPrinterEncryptionSettingForDriver)(XapiHandle handle, const CHAR* password,
                                                            XapiEncryptionSetting* out);
typedef int (*PFN_XAPIGetDevicePermanentSettingForDriver)(XapiHandle handle, const CHAR* password,
                                                          int32_t kind, void* out);
typedef int (*PFN_XAPIGetFileInfoForDriver)(XapiHandle handle, const CHAR* password, int32_t kind,
                                            const XapiListRequest* request, void* out);

struct XapiSession {
  HMODULE hModule;
  int32_t bLoggedIn;
  XapiHandle hAccess;
  XapiDeviceInfo DeviceInfo;
  XapiAuthCapability Capability;
  WORD nPort;
  BYTE byAccessFlag;
  int32_t nLastResult;
  const CHAR* pLastError;  // never null: empty when there is none
  CHAR szHost[XAPI_HOST_CHARS + 1];
  double dVersion;
};

// A new session, or null when the library is not bound or memory fails.
XapiSession* XAPI_SessionCreate(void);
// Configuration check for host: 1 when the device answered and accepts it
// (its port and flag then kept), else 0 with the default port and flag.
int XAPI_SessionConfigure(XapiSession* session, const CHAR* host, WORD defaultPort,
                          BYTE defaultFlag);
// 1 when connected (now or before).
int XAPI_SessionConnect(XapiSession* session);
int XAPI_SessionGetAuthCapability(XapiSession* session);
// Logs in: with an item list (and not department only) by the
// middle-server id and items, else by credentials — none when the call is
// department only and the device needs no user for it. 1 when logged in.
int XAPI_SessionLogin(XapiSession* session, int departmentOnly, int userKind, const CHAR* userName,
                      const CHAR* userPassword, const CHAR* departmentName,
                      const CHAR* departmentPassword, WORD server, const CHAR* middleServerId,
                      const XapiLoginItems* items);
int XAPI_SessionLoginDepartment(XapiSession* session, const CHAR* departmentName,
                                const CHAR* departmentPassword, WORD server);
void XAPI_SessionLogout(XapiSession* session);
// Logs out when logged in, ends the access, frees the session.
DLLEXPORT void XAPI_Cleanup(XapiSession* session);

// Requests; 1 ok, 0 failed (the session keeps the result and error text).
// driverPassword non-null: the device's driver-account twin of the request.
int XAPI_SessionGetEncryptionSetting(XapiSession* session, const CHAR* driverPassword,
                                     XapiEncryptionSetting* out);
int XAPI_SessionGetHeaderFooter(XapiSession* session, const CHAR* driverPassword, void* out);
int XAPI_SessionGetFileInfo6(XapiSession* session, const CHAR* driverPassword, void* out);
int XAPI_SessionGetOverlayList(XapiSession* session, const CHAR* driverPassword, void* out);
int XAPI_SessionGetMiddleServerSetting(XapiSession* session, MiddleServerForm* form);

// Codes of the capability's texts: authentication type None 1, Server 2,
// Device 3, MiddleServer 4; account track None 1, AccountPassword 2,
// Password 3, OnWithUserAuthentication 4; anything else 0.
DLLEXPORT WORD XAPI_GetAuthType(const XapiSession* session);
WORD XAPI_GetAccountTrackType(const XapiSession* session);
DLLEXPORT void XAPI_AccessWarmUp(void);
DLLEXPORT DWORD XAPI_Sizeof_HeaderFooter(void);
DLLEXPORT DWORD XAPI_Sizeof_OverlayList(void);
// The list request of a list kind.
XapiListRequest XAPI_ListRequest(int largest);
