/*
 * Puts another file name in place of the name in a module's own path, and leaves a usable
 * destination empty on failure.
 */
#include "common/module_path.h"

#include "platform/win_base.h"

BOOL Cfg_BuildSiblingPath(HMODULE module, LPCWSTR fileName, LPWSTR destination, DWORD capacity) {
  if (!destination || capacity == 0) return FALSE;
  destination[0] = 0;
  if (!fileName) return FALSE;
  WCHAR own[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(module, own, MAX_PATH);
  // A path cut at the buffer end names some other folder.
  if (length == 0 || length >= MAX_PATH) return FALSE;
  DWORD folderEnd = 0;  // one past the last separator
  for (DWORD i = 0; i < length; ++i)
    if (own[i] == u'/' || own[i] == u'\\' || own[i] == u':') folderEnd = i + 1;
  DWORD nameLength = static_cast<DWORD>(lstrlenW(fileName));
  // The sum is 64-bit so that it cannot wrap; the 1 is the terminator, which the second copy loop
  // takes along by running to nameLength inclusive.
  if (static_cast<uint64_t>(folderEnd) + nameLength + 1 > capacity) return FALSE;
  for (DWORD i = 0; i < folderEnd; ++i) destination[i] = own[i];
  for (DWORD i = 0; i <= nameLength; ++i) destination[folderEnd + i] = fileName[i];
  return TRUE;
}
