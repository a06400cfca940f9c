// The version blocks of files: what GetFileVersionInfoW and VerQueryValueW
// answer (Plat_SetFileVersion).
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_version.h"

namespace {

// The block that GetFileVersionInfoW hands out: a header in the form of the
// system's version resource, then the fixed information.
#pragma pack(push, 1)
struct VersionBlock {
  WORD wLength;
  WORD wValueLength;
  WORD wType;
  WCHAR szKey[16];  // "VS_VERSION_INFO"
  // The four fields before this take 6 + 32 = 38 bytes; these two bring Value to offset 40, a
  // multiple of 4 as the assertion below demands.
  WORD padding;
  VS_FIXEDFILEINFO Value;
};
#pragma pack(pop)
static_assert(offsetof(VersionBlock, Value) % 4 == 0);

// Guards g_fileVersions; lookups and changes both hold it for their whole access to the map.
std::mutex g_versionMutex;
// Upper-case full path -> product version (most, least significant parts).
std::map<std::u16string, std::pair<DWORD, DWORD>> g_fileVersions;

// Makes spellings of one path compare equal: "c:/app/a.dll" becomes "C:\APP\A.DLL". Only ASCII
// letters are folded, and relative parts are not resolved. The path must not be null, so callers
// check first.
std::u16string Key(LPCWSTR path) {
  std::u16string key(path);
  for (char16_t& c : key) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c == u'/') c = u'\\';
  }
  return key;
}

// Builds a fresh block from the registered version while holding the lock, so the caller's copy
// stays valid after the entry changes. On false the block is left unwritten.
bool Lookup(LPCWSTR fileName, VersionBlock* block) {
  if (!fileName) return false;
  std::lock_guard lock(g_versionMutex);
  auto it = g_fileVersions.find(Key(fileName));
  if (it == g_fileVersions.end()) return false;
  std::memset(block, 0, sizeof *block);
  block->wLength = sizeof *block;
  block->wValueLength = sizeof(VS_FIXEDFILEINFO);
  const char16_t key[] = u"VS_VERSION_INFO";
  // Copies 32 bytes, 15 characters and the terminator, which fills szKey exactly.
  std::memcpy(block->szKey, key, sizeof key);
  VS_FIXEDFILEINFO& info = block->Value;
  info.dwSignature = VS_FFI_SIGNATURE;
  info.dwStrucVersion = 0x10000;
  // One registered pair serves as both file and product version; each DWORD packs two parts, so
  // 6.1 is 0x00060001.
  info.dwFileVersionMS = info.dwProductVersionMS = it->second.first;
  info.dwFileVersionLS = info.dwProductVersionLS = it->second.second;
  info.dwFileOS = 0x40004;  // NT, 32-bit
  info.dwFileType = 1;      // application
  return true;
}

}  // namespace

PLATAPI DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  VersionBlock block;
  if (!Lookup(fileName, &block)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return sizeof block;
}

PLATAPI BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data) {
  (void)handle;
  VersionBlock block;
  if (!Lookup(fileName, &block)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  // Checked after the lookup, so an unregistered path reports the missing resource even when the
  // buffer is too small.
  if (!data || size < sizeof block) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, &block, sizeof block);
  return TRUE;
}

PLATAPI BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length) return FALSE;
  const auto* head = static_cast<const VersionBlock*>(block);
  // Only the root query is answered. The result points into the caller's block, so it lasts only
  // as long as that buffer.
  if (lstrcmpW(subBlock, u"\\") != 0 || head->wValueLength != sizeof(VS_FIXEDFILEINFO) ||
      head->Value.dwSignature != VS_FFI_SIGNATURE)
    return FALSE;
  *buffer = const_cast<VS_FIXEDFILEINFO*>(&head->Value);
  *length = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}

PLATAPI void Plat_SetFileVersion(LPCWSTR path, DWORD versionMS, DWORD versionLS) {
  if (!path) return;
  std::lock_guard lock(g_versionMutex);
  if (versionMS == 0 && versionLS == 0)
    g_fileVersions.erase(Key(path));
  else
    g_fileVersions[Key(path)] = {versionMS, versionLS};
}
