/*
 * Binds the device web-service library at run time and guards it with one critical section.
 * XAPI_InitLock comes first, XAPI_LoadLibrary then fills the module handle and the entry table
 * together, and callers fetch entries by index. XAPI_UnloadLibrary empties both, and
 * XAPI_DeleteLock comes last.
 */
#include "uiproc/devcomm/device_comm_setup.h"

#include <cstring>

#include "common/device_config.h"
#include "common/disp_strings.h"
#include "common/section_entries.h"
#include "platform/win_base.h"
#include "uiproc/framework/module_instances.h"

namespace {

// The position is the index XAPI_GetEntry takes, so reordering names changes what callers get.
const char* const kEntryNames[XAPI_ENTRY_COUNT] = {
    "XAPIConfigurationCheck",
    "XAPIAccessWarmUp",
    "XAPIAccessInit",
    "XAPIAccessEnd",
    "XAPIGetErrorDetail",
    "XAPIGetAuthCapability",
    "XAPILogin",
    "XAPILogout",
    "XAPIGetDeviceInfo",
    "XAPIGetDeviceInfoDetail",
    "XAPIGetPrinterEncryptionSetting",
    "XAPIGetDevicePermanentSetting",
    "XAPIGetFileInfo",
    "XAPIGetMiddleServerSetting",
    "XAPIGetAbbrConfiguration",
    "XAPIGetAbbr",
    "XAPIGetPrinterEncryptionSettingForDriver",
    "XAPIGetDevicePermanentSettingForDriver",
    "XAPIGetFileInfoForDriver",
};

CRITICAL_SECTION g_lock;
// Until this is set, locking does nothing instead of entering an uninitialised section. It must
// not change while a lock is held, or enter and leave would no longer pair up.
bool g_lockReady;
HMODULE g_module;
FARPROC g_entries[XAPI_ENTRY_COUNT];

class LockGuard {
 public:
  LockGuard() {
    if (g_lockReady) EnterCriticalSection(&g_lock);
  }
  ~LockGuard() {
    if (g_lockReady) LeaveCriticalSection(&g_lock);
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
};

}  // namespace

void XAPI_InitLock(void) {
  if (g_lockReady) return;
  InitializeCriticalSection(&g_lock);
  g_lockReady = true;
}

void XAPI_DeleteLock(void) {
  if (!g_lockReady) return;
  // Cleared first, so later lock calls skip the deleted section.
  g_lockReady = false;
  DeleteCriticalSection(&g_lock);
}

HMODULE XAPI_LoadLibrary(void) {
  LockGuard guard;
  if (g_module) return g_module;
  WCHAR path[MAX_PATH];
  if (!Ui_ReplaceOwnFileName(Ui_GetModuleInstance(), XAPI_LIBRARY_FILE_NAME, path, MAX_PATH))
    return nullptr;
  HMODULE module = LoadLibraryW(path);
  if (!module) return nullptr;
  // Collected locally, so a missing entry leaves g_entries untouched.
  FARPROC entries[XAPI_ENTRY_COUNT];
  for (int i = 0; i < XAPI_ENTRY_COUNT; ++i) {
    entries[i] = GetProcAddress(module, kEntryNames[i]);
    if (!entries[i]) {
      FreeLibrary(module);
      return nullptr;
    }
  }
  std::memcpy(g_entries, entries, sizeof g_entries);
  g_module = module;
  return g_module;
}

void XAPI_UnloadLibrary(void) {
  LockGuard guard;
  if (!g_module) return;
  std::memset(g_entries, 0, sizeof g_entries);
  FreeLibrary(g_module);
  g_module = nullptr;
}

HMODULE XAPI_GetModule(void) {
  return g_module;
}

// Takes no lock: hold XAPI_Lock from the lookup to the end of the call, since unloading
// invalidates the pointer.
FARPROC XAPI_GetEntry(int index) {
  return index >= 0 && index < XAPI_ENTRY_COUNT ? g_entries[index] : nullptr;
}

LPCSTR XAPI_GetEntryName(int index) {
  return index >= 0 && index < XAPI_ENTRY_COUNT ? kEntryNames[index] : nullptr;
}

void XAPI_Lock(void) {
  if (g_lockReady) EnterCriticalSection(&g_lock);
}

void XAPI_Unlock(void) {
  if (g_lockReady) LeaveCriticalSection(&g_lock);
}
