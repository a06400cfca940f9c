/*
 * Turns an open printer handle into a registry key path, opens a group key below it, and moves
 * typed values between that key and caller fields. The path builder's result serves as the base of
 * Auth_GroupKey, whose handle the read and write helpers then take. Failures come back as false, 0
 * or a closed key, and a null key is refused throughout. The text, secret and DWORD readers all go
 * through Auth_ReadTypedValue.
 */
#include "common/auth/store_keys.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/crypt/cipher.h"
#include "common/printer_names.h"
#include "common/user_registry.h"

namespace {

constexpr DWORD kNameChars = 261;

}  // namespace

bool Auth_BuildPrinterKeyPath(HANDLE printer, LPCWSTR vendor, std::u16string* path) {
  if (!path) return false;
  WCHAR printerName[kNameChars];
  WCHAR driverName[kNameChars];
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  try {
    if (!Cfg_BuildPrinterKeyPath(vendor ? vendor : Cfg_GetMakerName(), driverName, printerName,
                                 path))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Strictly less leaves room for the NUL: 519 characters pass, 520 do not.
  return path->size() < AUTH_KEY_PATH_CHARS;
}

Auth_GroupKey::Auth_GroupKey(const std::u16string& base, LPCWSTR group) {
  // An empty base would leave the group name alone as the path, creating the key outside any
  // printer's branch.
  if (base.empty()) return;
  try {
    std::u16string path = base + (group ? group : u"");
    if (path.size() >= AUTH_KEY_PATH_CHARS) return;
    if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key_) != ERROR_SUCCESS) key_ = nullptr;
  } catch (const std::bad_alloc&) {
    key_ = nullptr;
  }
}

Auth_GroupKey::~Auth_GroupKey() {
  if (key_) RegCloseKey(key_);
}

DWORD Auth_ReadTypedValue(HKEY key, LPCWSTR name, DWORD type, void* destination, DWORD capacity) {
  if (!key || !destination || capacity == 0) return 0;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[capacity]());
  if (!buffer) return 0;
  DWORD storedType = REG_NONE;
  // In: the room offered; out: the bytes stored.
  DWORD size = capacity;
  DWORD result = 0;
  // A larger value answers ERROR_MORE_DATA and is refused.
  if (RegQueryValueExW(key, name, nullptr, &storedType, buffer.get(), &size) == ERROR_SUCCESS &&
      storedType == type && size > 0 && size <= capacity) {
    std::memcpy(destination, buffer.get(), size);
    result = size;
  }
  // Wiped on failure too, since the buffer may hold a secret's bytes.
  Crypt_Wipe(buffer.get(), capacity);
  return result;
}

bool Auth_ReadDwordValue(HKEY key, LPCWSTR name, DWORD* value) {
  DWORD stored = 0;
  if (!value || Auth_ReadTypedValue(key, name, REG_DWORD, &stored, sizeof stored) != sizeof stored)
    return false;
  *value = stored;
  return true;
}

// Passes no type pointer, so a 4-byte REG_BINARY is accepted as well as a REG_DWORD. A null value
// pointer makes this a pure presence check.
bool Auth_ReadFourBytes(HKEY key, LPCWSTR name, DWORD* value) {
  if (!key) return false;
  DWORD stored = 0;
  DWORD size = sizeof stored;
  if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&stored), &size) !=
          ERROR_SUCCESS ||
      size != sizeof stored)
    return false;
  if (value) *value = stored;
  return true;
}

bool Auth_ReadTextValue(HKEY key, LPCWSTR name, WCHAR* field, DWORD chars) {
  if (!field || chars == 0) return false;
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[chars]());
  if (!text) return false;
  if (Auth_ReadTypedValue(key, name, REG_SZ, text.get(), chars * sizeof(WCHAR)) == 0) return false;
  // Registry text can be stored without its NUL, so the last character is forced to 0.
  text[chars - 1] = 0;
  std::memcpy(field, text.get(), chars * sizeof(WCHAR));
  return true;
}

bool Auth_ReadSecretValue(HKEY key, LPCWSTR name, BYTE* field, DWORD fieldSize, WORD* length) {
  // The length is handed back in a WORD; a size of 0x10000 would be cut to 0.
  if (!field || !length || fieldSize == 0 || fieldSize > 0xFFFF) return false;
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[fieldSize]());
  if (!bytes) return false;
  DWORD size = Auth_ReadTypedValue(key, name, REG_BINARY, bytes.get(), fieldSize);
  if (size > 0) {
    // Copies the whole zero-filled buffer, so no tail of a longer earlier secret survives: 16
    // bytes read for an 81-byte field are followed by 65 zeros, with length 16.
    std::memcpy(field, bytes.get(), fieldSize);
    *length = static_cast<WORD>(size);
  }
  Crypt_Wipe(bytes.get(), fieldSize);
  return size > 0;
}

bool Auth_WriteDwordValue(HKEY key, LPCWSTR name, DWORD value) {
  return key && RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                               sizeof value) == ERROR_SUCCESS;
}

bool Auth_WriteTextValue(HKEY key, LPCWSTR name, const WCHAR* field, DWORD chars) {
  if (!key || !field || chars == 0) return false;
  DWORD used = 0;
  while (used + 1 < chars && field[used]) ++used;
  // Zero-initialised, so the extra character is the NUL. A 13-character field without one stops at
  // used = 12 and stores 26 bytes.
  std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[used + 1]());
  if (!text) return false;
  std::memcpy(text.get(), field, used * sizeof(WCHAR));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.get()),
                        (used + 1) * sizeof(WCHAR)) == ERROR_SUCCESS;
}

bool Auth_WriteSecretValue(HKEY key, LPCWSTR name, const BYTE* field, DWORD fieldSize,
                           WORD length) {
  // Length 0 passes and stores an empty value, which Auth_ReadSecretValue later reports as false.
  if (!key || !field || length > fieldSize) return false;
  return RegSetValueExW(key, name, 0, REG_BINARY, field, length) == ERROR_SUCCESS;
}

bool Auth_WriteBinaryValue(HKEY key, LPCWSTR name, const void* data, DWORD size) {
  return key && data &&
         RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
             ERROR_SUCCESS;
}
