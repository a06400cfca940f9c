// The device setup library: the devices the system knows, as the keys
// <enumerator>\<device>\<instance> under the machine key
// SYSTEM\CurrentControlSet\Enum, and the registry key of each device's parameters (the
// instance's "Device Parameters" subkey). Only what the driver asks of it:
// a list of all present devices of all classes, their enumerator names and
// their parameter keys.
#pragma once

#include "platform/win_com.h"
#include "platform/win_registry.h"
#include "platform/win_types.h"

typedef void* HDEVINFO;

#define DIGCF_DEFAULT 0x00000001
#define DIGCF_PRESENT 0x00000002
#define DIGCF_ALLCLASSES 0x00000004
#define DIGCF_PROFILE 0x00000008
#define DIGCF_DEVICEINTERFACE 0x00000010

#define SPDRP_ENUMERATOR_NAME 0x00000016

#define DICS_FLAG_GLOBAL 0x00000001
#define DIREG_DEV 0x00000001

struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
typedef SP_DEVINFO_DATA* PSP_DEVINFO_DATA;

// The list of devices; only DIGCF_ALLCLASSES lists are known (others fail
// with ERROR_INVALID_FLAGS, classGuid must then be null).
// INVALID_HANDLE_VALUE on failure.
PLATAPI HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND parent,
                                             DWORD flags);
PLATAPI BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO set);
// Device index of the list; FALSE with ERROR_NO_MORE_ITEMS after the last.
PLATAPI BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, PSP_DEVINFO_DATA data);
// SPDRP_ENUMERATOR_NAME only (a REG_SZ): FALSE with
// ERROR_INSUFFICIENT_BUFFER and the size needed in *required when the buffer
// is too small.
PLATAPI BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO set, PSP_DEVINFO_DATA data,
                                                      DWORD property, LPDWORD valueType,
                                                      LPBYTE buffer, DWORD size, LPDWORD required);
// The device's parameter key (DIREG_DEV), opened with access;
// INVALID_HANDLE_VALUE when it does not exist.
PLATAPI HKEY WINAPI SetupDiOpenDevRegKey(HDEVINFO set, PSP_DEVINFO_DATA data, DWORD scope,
                                         DWORD profile, DWORD keyType, REGSAM access);
