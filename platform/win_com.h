// The few component-object services the driver calls: globally unique
// identifiers, made from the system's random source.
#pragma once

#include "platform/win_types.h"

#define S_OK ((HRESULT)0L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)

// The 16-byte memory form: three little-endian integers and eight bytes.
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(GUID) == 16);

// A random (version 4) identifier. E_INVALIDARG for a null destination,
// E_FAIL when the random source cannot be read.
PLATAPI HRESULT WINAPI CoCreateGuid(GUID* guid);
