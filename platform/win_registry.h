// The registry of the platform layer, kept in the state database so that
// every process of one state root sees the same keys.
//
// Hives: HKEY_LOCAL_MACHINE, HKEY_USERS\<SID>, HKEY_CURRENT_USER (the process
// user's hive, HKEY_USERS\<process user SID>) and HKEY_CLASSES_ROOT
// (HKEY_LOCAL_MACHINE\Software\Classes). Key and value names compare ignoring
// case; subkey paths are backslash separated; "" (or NULL) names a key's
// default value. Every write is one transaction: a process killed half-way
// leaves the old or the new state, never a mix.
#pragma once

#include "platform/win_security.h"
#include "platform/win_types.h"

// As the system defines them: sign-extended 32-bit values.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ \
  ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & (~SYNCHRONIZE))
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & (~SYNCHRONIZE))
#define KEY_EXECUTE ((KEY_READ) & (~SYNCHRONIZE))
#define KEY_ALL_ACCESS                                                           \
  ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | \
    KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK) &                     \
   (~SYNCHRONIZE))

#define REG_OPTION_NON_VOLATILE 0x00000000L
#define REG_OPTION_VOLATILE 0x00000001L
#define REG_CREATED_NEW_KEY 0x00000001L
#define REG_OPENED_EXISTING_KEY 0x00000002L

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// Every function answers a Windows error code (ERROR_SUCCESS = 0). A key
// deleted while open answers ERROR_KEY_DELETED; a key opened without the
// right for an operation answers ERROR_ACCESS_DENIED.

// Creates the missing keys of the path (the last one needs KEY_CREATE_SUB_KEY
// on its parent) or opens the existing key. Volatile keys are kept like
// the others.
PLATAPI LONG WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass,
                                    DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                                    PHKEY result, LPDWORD disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist. NULL or "" opens a new
// handle to the key itself.
PLATAPI LONG WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access,
                                  PHKEY result);
// The older forms: full access.
PLATAPI LONG WINAPI RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
PLATAPI LONG WINAPI RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);
PLATAPI LONG WINAPI RegCloseKey(HKEY key);

// data NULL: only the type and the size. A buffer too small: ERROR_MORE_DATA
// with the size needed in *dataSize (the buffer is left as it was). The
// bytes come back exactly as stored: a string stored without its terminator
// comes back without it.
PLATAPI LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                                     LPBYTE data, LPDWORD dataSize);
// Stores the bytes as given, whatever the type says.
PLATAPI LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                                   const BYTE* data, DWORD dataSize);
PLATAPI LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName);
// ERROR_ACCESS_DENIED when the key still has subkeys; its values go with it.
// "" deletes the key itself (its handle needs DELETE).
PLATAPI LONG WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// Subkeys in name order, values in the order they were first set;
// ERROR_NO_MORE_ITEMS past the end. Name sizes are in characters: on input
// the buffer with its terminator, on output the name without it. A name
// buffer too small answers ERROR_MORE_DATA; so does a data buffer too small
// (with the size needed in *dataSize).
PLATAPI LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                                  LPDWORD reserved, LPWSTR keyClass, LPDWORD classSize,
                                  FILETIME* lastWriteTime);
PLATAPI LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize,
                                  LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// Counts, the longest subkey and value names (characters, no terminator) and
// the largest value (bytes). Keys have no class and no security descriptor.
PLATAPI LONG WINAPI RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved,
                                     LPDWORD subKeys, LPDWORD maxSubKeyLength,
                                     LPDWORD maxClassLength, LPDWORD values,
                                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                     LPDWORD securityDescriptorSize, FILETIME* lastWriteTime);
