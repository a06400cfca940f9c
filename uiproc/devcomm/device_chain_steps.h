// The steps every device chain shares once its web-service session is open:
// keeping the middle-server login form in step with the device, taking the
// device's authentication and account-track modes into the device options,
// logging in with the job's credentials, the driver's own account, and
// storing the device's print-encryption key.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/answer_cache.h"
#include "uiproc/devcomm/web_service_client.h"

// Values of the middle-server store's "UpdateFlag" around a device chain:
// 2 while a print-start synchronisation runs, 0 while entered credentials
// are verified, 1 otherwise.
#define BIDI_UPDATE_FLAG_IDLE 1
#define BIDI_UPDATE_FLAG_PRINT_START 2
#define BIDI_UPDATE_FLAG_VERIFY 0
// The device's authentication type "MiddleServer".
#define XAPI_AUTH_TYPE_MIDDLE_SERVER 4
// The driver password as the requests take it: code page 1252, NUL-ended.
#define BIDI_DRIVER_PASSWORD_BYTES 73
// The most the form's update count reaches before it starts again at 1.
#define BIDI_UPDATE_COUNT_MOST 2147483646u

// Reads the device's capability through the answer cache and, on a model
// with middle-server authentication whose device asks for it, refreshes
// the stored login form and the user's default answers when the device's
// form changed. 1 when the capability was obtained.
int XAPI_SyncMiddleServer(XapiSession* session, XAPICom* cache, HANDLE printer);

// Takes the capability's authentication and account-track modes into the
// options "DevUserAuthentication" and "DevAccountTrack" of block (values
// the model does not list leave the option). *changed (when given) tells
// whether a value changed. 1 when a mode was known, else 0.
int XAPI_MapAuthToFeatures(const XapiSession* session, DMode_DeviceOptionBlock* block,
                           int* changed);

// Logs in with the credentials the job carries (decoded and wiped here).
// verify: the user typed them to be checked (a print start or a button);
// otherwise the login only opens the requests that follow. useAnswers: log
// in with the stored middle-server answers. 1 when logged in.
int Bidi_SessionLoginJob(int verify, XapiSession* session, HANDLE printer, const OEMDEV* oemdev,
                         const DMode_DeviceOptionBlock* block, int useAnswers);

// 1 when the requests of this session go through the driver's own account:
// the model takes it and the device accepts it.
int Bidi_UsesDriverAccount(const XapiSession* session);
// The driver's own account password for the requests (empty when the
// model has none or the printer holds none), cut to size - 1 bytes.
DLLEXPORT void WINAPI Bidi_GetDriverAccount(DWORD size, HANDLE printer, LPSTR out);

// Whether the job needs the device's print-encryption key: secure print,
// user authentication, account track, or copy protection by password.
int Bidi_IsKeyNeeded(const OEMDEV* oemdev, const DMode_DeviceOptionBlock* block);
// Fetches the encryption setting (with the driver account when the session
// uses it, else with the job's login, not verified) and stores the key into
// block. 1 when a key was stored; a failure keeps the block's key.
int Bidi_FetchAndStoreKey(XapiSession* session, HANDLE printer, const OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block, const CHAR* driverPassword,
                          int useAnswers);
// Stores a fetched encryption setting's key into block. 1 when stored.
int Bidi_StoreKeySetting(HANDLE printer, const XapiEncryptionSetting* setting,
                         DMode_DeviceOptionBlock* block);

// The driver-account requests: connect first; 0 when the connection or the
// request fails.
int Bidi_SessionGetEncKeyForDriver(XapiSession* session, const CHAR* password,
                                   XapiEncryptionSetting* out);
int Bidi_SessionGetHeaderFooterForDriver(XapiSession* session, const CHAR* password, void* out);
int Bidi_SessionGetOverlayListForDriver(XapiSession* session, const CHAR* password, void* out);
int Bidi_SessionGetFileInfo6ForDriver(XapiSession* session, const CHAR* password, void* out);
