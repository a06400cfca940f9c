// Per-user registry keys. The user-interface library often runs on a thread
// that impersonates a client (spooler events, printing from a service), so
// the process's HKEY_CURRENT_USER may be another account's hive: per-user
// data of a printer goes to the hive of the thread's user.
#pragma once

#include <string>

#include "platform/win_registry.h"
#include "platform/win_security.h"
#include "platform/win_types.h"

#define CFG_MAKER_NAME_CHARS 256

// Opens (create 0) or creates (create 1) subKey, which may be null or empty,
// with full access in the hive of the calling thread's user:
// HKEY_USERS\<SID text of the thread token's user> when the thread
// impersonates, else HKEY_CURRENT_USER. Answers the registry result;
// ERROR_INVALID_PARAMETER when key is null, ERROR_NOT_ENOUGH_MEMORY when
// the path cannot be built.
LONG Cfg_OpenUserRegKey(BOOL create, LPCWSTR subKey, HKEY* key);

// The SID text ("S-1-5-21-...") of the token's user. *size is in characters:
// on input the destination's room, on output always the text length + 1.
// 0 when the text fits, ERROR_INSUFFICIENT_BUFFER when it does not (or no
// destination), ERROR_INVALID_PARAMETER for a null size, another error code
// when the token cannot be read or carries an invalid SID.
DWORD Cfg_GetTokenUserSidString(HANDLE token, LPWSTR destination, DWORD* size);

// ConvertSidToStringSidW of the system library ADVAPI32.DLL, loaded by its
// full path in the system folder. Non-zero with a text to free with
// LocalFree; 0 when the conversion fails or the library or function is
// missing. The call's last error survives the unload of the library.
BOOL Cfg_ConvertSidToString(PSID sid, LPWSTR* text);

// The maker name that leads every per-user key path ("ZEPHRA LUMERIS" until
// the start-up loader sets the model's name; at most 255 characters kept).
void Cfg_SetMakerName(LPCWSTR name);
LPCWSTR Cfg_GetMakerName(void);

// "Software\<maker>\<driver>\<printer>" with the printer name's leading
// backslashes dropped, so that a network printer ("\\server\name") lands
// under the same key whichever form of its name the caller holds. False when
// a name is null.
bool Cfg_BuildPrinterKeyPath(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer, std::u16string* path);
