// The version resources of files: what a library asks to know which version
// of a program loaded it. Files carry the version a test or tool gave them
// (Plat_SetFileVersion). The system's own version is GetVersionExW
// (win_base.h).
#pragma once

#include "platform/win_types.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDu
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// Size of the version block of the file; 0 (ERROR_RESOURCE_TYPE_NOT_FOUND)
// for a file without one. handle may be null.
PLATAPI DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies the block, at most `size` bytes; FALSE (ERROR_INSUFFICIENT_BUFFER)
// when it does not fit, or as GetFileVersionInfoSizeW for no block.
PLATAPI BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);
// subBlock "\" gives the block's VS_FIXEDFILEINFO; other names give FALSE.
PLATAPI BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
