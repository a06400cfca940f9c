/*
 * Moves small records between the printer's stored data and the caller, with strict checks on what
 * is read: a value of another size, or a flag of another type, counts as absent. The account goes
 * through the spooler's printer data, the paper name flag through a registry key that one helper
 * opens for the reader, the writer and outside callers.
 */
#include "uiproc/devcomm/device_state.h"

#include <string>

#include "common/auth/store_keys.h"
#include "common/crypt/cipher.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace {

constexpr LPCWSTR kUpdateFlagValue = u"EntryPaperNameUpdateFlag";

// Null when there is no printer or the path cannot be built. The key is released to the caller,
// who closes it.
HKEY OpenKey(HANDLE printer, LPCWSTR maker) {
  std::u16string path;
  if (!printer || !Auth_BuildPrinterKeyPath(printer, maker, &path)) return nullptr;
  Auth_GroupKey key(path, nullptr);
  return key.Release();
}

}  // namespace

int XAPI_ReadDriverAccount(HANDLE printer, BYTE record[XAPI_DRIVER_ACCOUNT_BYTES]) {
  if (!printer || !record) return 0;
  // Read into a local copy first, so the caller's record stays untouched unless a record of
  // exactly 76 bytes came back.
  BYTE stored[XAPI_DRIVER_ACCOUNT_BYTES] = {};
  DWORD type = 0, needed = 0;
  const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(XAPI_DRIVER_ACCOUNT_VALUE),
                                       &type, stored, sizeof stored, &needed);
  const int read = status == ERROR_SUCCESS && needed == sizeof stored ? 1 : 0;
  if (read)
    for (DWORD i = 0; i < sizeof stored; ++i) record[i] = stored[i];
  // Wiped on failure too, since a partial read may have left account bytes here.
  Crypt_Wipe(stored, sizeof stored);
  return read;
}

int XAPI_WriteDriverAccount(HANDLE printer, const BYTE record[XAPI_DRIVER_ACCOUNT_BYTES]) {
  if (!printer || !record) return 0;
  return SetPrinterDataW(printer, const_cast<LPWSTR>(XAPI_DRIVER_ACCOUNT_VALUE), REG_BINARY,
                         const_cast<BYTE*>(record), XAPI_DRIVER_ACCOUNT_BYTES) == ERROR_SUCCESS
             ? 1
             : 0;
}

int XAPI_GetEncryptionKind(LPCSTR kind) {
  if (!kind) return 0;
  if (lstrcmpiA(kind, "FactoryDefault") == 0) return 1;
  if (lstrcmpiA(kind, "UserDefined") == 0) return 2;
  if (lstrcmpiA(kind, "Unidentified") == 0) return 3;
  return 0;
}

int Auth_OpenPrinterUserKey(HANDLE printer, HKEY* key) {
  if (!key) return 0;
  *key = OpenKey(printer, nullptr);
  return *key ? 1 : 0;
}

int Bidi_ReadEntryPaperNameUpdateFlag(HANDLE printer, LPCWSTR maker, BYTE* flag) {
  if (!flag) return 0;
  HKEY key = OpenKey(printer, maker);
  if (!key) return 0;
  DWORD value = 0, type = 0, size = sizeof value;
  const LONG status = RegQueryValueExW(key, kUpdateFlagValue, nullptr, &type,
                                       reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return 0;
  *flag = static_cast<BYTE>(value & 0xFF);
  return 1;
}

int WINAPI Bidi_WriteEntryPaperNameUpdateFlag(HANDLE printer, LPCWSTR maker, BYTE value) {
  HKEY key = OpenKey(printer, maker);
  if (!key) return 0;
  // Widened to four bytes because the reader refuses a value that is not a REG_DWORD of that size.
  const DWORD stored = value;
  const LONG status = RegSetValueExW(key, kUpdateFlagValue, 0, REG_DWORD,
                                     reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}
