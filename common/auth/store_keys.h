// Keys and values of the per-user stores of a printer (authentication and
// middle server): the printer's key path from an open printer handle, a
// group key opened in create mode, and value reads that take a value only
// when its type and size are what the store writes, so that a damaged or
// foreign value is refused whole instead of half-read.
#pragma once

#include <string>

#include "platform/win_registry.h"
#include "platform/win_types.h"

// Longest key path, in characters, the stores build.
#define AUTH_KEY_PATH_CHARS 520

// "Software\<vendor>\<driver>\<printer>" of the printer (names read from
// the handle, at most 260 characters each; the printer name's leading
// backslashes dropped); a null vendor means the loaded model's maker name.
// False when a name cannot be read or the path would not fit.
bool Auth_BuildPrinterKeyPath(HANDLE printer, LPCWSTR vendor, std::u16string* path);

// An open group key: base + group, created when missing, with full access
// in the hive of the calling thread's user; closed when it goes.
class Auth_GroupKey {
 public:
  Auth_GroupKey(const std::u16string& base, LPCWSTR group);
  ~Auth_GroupKey();
  Auth_GroupKey(const Auth_GroupKey&) = delete;
  Auth_GroupKey& operator=(const Auth_GroupKey&) = delete;
  bool IsOpen() const { return key_ != nullptr; }
  HKEY Get() const { return key_; }
  // The caller takes the open key over (null when it did not open).
  HKEY Release() {
    HKEY key = key_;
    key_ = nullptr;
    return key;
  }

 private:
  HKEY key_ = nullptr;
};

// Reads a value of exactly the given type and 1 to capacity bytes into
// destination. The bytes read, or 0 (destination untouched: the value is
// first read into a buffer of the store's own, wiped afterwards).
DWORD Auth_ReadTypedValue(HKEY key, LPCWSTR name, DWORD type, void* destination, DWORD capacity);
// A REG_DWORD of exactly 4 bytes.
bool Auth_ReadDwordValue(HKEY key, LPCWSTR name, DWORD* value);
// A value of any type whose size is exactly 4 bytes.
bool Auth_ReadFourBytes(HKEY key, LPCWSTR name, DWORD* value);
// A REG_SZ of at most chars characters with its NUL: the field is replaced
// whole and always ends with a NUL.
bool Auth_ReadTextValue(HKEY key, LPCWSTR name, WCHAR* field, DWORD chars);
// An encoded secret: REG_BINARY of 1 to fieldSize bytes; the field is
// replaced whole and the value's size becomes the length.
bool Auth_ReadSecretValue(HKEY key, LPCWSTR name, BYTE* field, DWORD fieldSize, WORD* length);

bool Auth_WriteDwordValue(HKEY key, LPCWSTR name, DWORD value);
// The text up to its NUL (at most chars - 1 characters) and a NUL.
bool Auth_WriteTextValue(HKEY key, LPCWSTR name, const WCHAR* field, DWORD chars);
// Exactly length bytes of the field; false, writing nothing, when length
// exceeds the field.
bool Auth_WriteSecretValue(HKEY key, LPCWSTR name, const BYTE* field, DWORD fieldSize, WORD length);
bool Auth_WriteBinaryValue(HKEY key, LPCWSTR name, const void* data, DWORD size);
