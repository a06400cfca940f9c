/*
 * Keeps the handles of the library and two siblings in atomics, so threads can set and read them
 * without a lock. The library's own handle has a fallback by file name, while the other two stay
 * null until set. Sibling paths come from swapping the file name at the end of a module's path.
 */
#include "uiproc/framework/module_instances.h"

#include <atomic>

#include "platform/win_base.h"

namespace {

// The library's own file name is 12 characters long; siblings are named by
// putting their name in its place.
constexpr DWORD kOwnFileNameChars = 12;

constexpr char16_t kLibraryFile[] = u"QUARTENU.DLL";

std::atomic<HINSTANCE> g_instance{nullptr};
std::atomic<HINSTANCE> g_imageLib{nullptr};
std::atomic<HINSTANCE> g_dialogLib{nullptr};

}  // namespace

void Ui_SetModuleInstance(HINSTANCE instance) {
  g_instance.store(instance);
}

HINSTANCE Ui_GetModuleInstance(void) {
  if (HINSTANCE instance = g_instance.load()) return instance;
  // The handle found is not stored, so a later Ui_SetModuleInstance still takes effect.
  return GetModuleHandleW(kLibraryFile);
}

void Ui_SetImageLibInstance(HINSTANCE instance) {
  g_imageLib.store(instance);
}
void Ui_SetDialogLibInstance(HINSTANCE instance) {
  g_dialogLib.store(instance);
}
HINSTANCE Ui_GetDialogLibInstance(void) {
  return g_dialogLib.load();
}

DLLEXPORT HINSTANCE WINAPI GetImgResInst(void) {
  return g_imageLib.load();
}

BOOL Ui_ReplaceOwnFileName(HINSTANCE instance, LPCWSTR fileName, LPWSTR destination,
                           DWORD capacity) {
  if (!destination || capacity == 0) return FALSE;
  destination[0] = 0;
  if (!fileName) return FALSE;
  WCHAR own[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(instance, own, MAX_PATH);
  // A path cut at the buffer end would name some other file.
  if (length < kOwnFileNameChars || length >= MAX_PATH) return FALSE;
  // For "C:\Drv\QUARTENU.DLL" the length is 19 and keep is 7; a 12-character name then needs a
  // capacity of 20.
  DWORD keep = length - kOwnFileNameChars;
  DWORD nameLength = static_cast<DWORD>(lstrlenW(fileName));
  if (static_cast<uint64_t>(keep) + nameLength + 1 > capacity) return FALSE;
  for (DWORD i = 0; i < keep; ++i) destination[i] = own[i];
  for (DWORD i = 0; i <= nameLength; ++i) destination[keep + i] = fileName[i];
  return TRUE;
}
