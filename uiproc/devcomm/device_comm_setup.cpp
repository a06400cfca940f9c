#include "uiproc/devcomm/device_comm_setup.h"

#include <cstring>

#include "common/device_config.h"
#include "common/disp_strings.h"
#include "common/section_entries.h"
#include "platform/win_base.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"

namespace {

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
bool g_lockReady;
HMODULE g_module;
FARPROC g_entries[XAPI_ENTRY_COUNT];

// Messages of the authentication and account dialogs.
const int kAuthMessageIds[AUTH_MESSAGE_IDS] = {403, 404, 405, 406, 407, 408, 409, 410,
                                               411, 412, 413, 414, 415, 416, 417, 418,
                                               419, 420, 421, 422, 423, 424};
HGLOBAL g_authTexts[AUTH_MESSAGE_IDS];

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

struct AuthLoad {
  int found;
};

bool KeepAuthText(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  (void)context;
  CHAR keyword[KPD_STRINGA_SIZE];
  cfg_entries::ReadKeyword(file, entry.Keyword, keyword);
  int id = Kpd_ParseFirstInt(keyword);
  for (int i = 0; i < AUTH_MESSAGE_IDS; ++i) {
    if (kAuthMessageIds[i] != id || g_authTexts[i]) continue;
    WCHAR text[KPD_STRINGW_CHARS];
    cfg_entries::ReadText(file, entry.DisplayText, text);
    HGLOBAL block = GlobalAlloc(GPTR, AUTH_MESSAGE_CHARS * sizeof(WCHAR));
    if (!block) return true;
    auto* out = static_cast<WCHAR*>(block);
    size_t used = 0;
    for (size_t k = 0; text[k] && used + 1 < AUTH_MESSAGE_CHARS; ++k) {
      if (text[k] == u'\\' && text[k + 1] == u'n') {
        // A blank then the line feed: both must fit.
        if (used + 2 >= AUTH_MESSAGE_CHARS) break;
        out[used++] = u' ';
        out[used++] = u'\n';
        ++k;
      } else {
        out[used++] = text[k];
      }
    }
    out[used] = 0;
    g_authTexts[i] = block;
  }
  return true;
}

}  // namespace

void XAPI_InitLock(void) {
  if (g_lockReady) return;
  InitializeCriticalSection(&g_lock);
  g_lockReady = true;
}

void XAPI_DeleteLock(void) {
  if (!g_lockReady) return;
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

FARPROC XAPI_GetEntry(int index) {
  return index >= 0 && index < XAPI_ENTRY_COUNT ? g_entries[index] : nullptr;
}

LPCSTR XAPI_GetEntryName(int index) {
  return index >= 0 && index < XAPI_ENTRY_COUNT ? kEntryNames[index] : nullptr;
}

int Auth_LoadMessageTexts(Kpd_File* file) {
  Auth_FreeMessageTexts();
  return Kpd_WalkEntryChain(file, "MessageStr", KeepAuthText, nullptr);
}

void Auth_FreeMessageTexts(void) {
  for (HGLOBAL& block : g_authTexts) {
    if (block) GlobalFree(block);
    block = nullptr;
  }
}

const WCHAR* Auth_GetMessageText(int id) {
  for (int i = 0; i < AUTH_MESSAGE_IDS; ++i)
    if (kAuthMessageIds[i] == id) return static_cast<const WCHAR*>(g_authTexts[i]);
  return nullptr;
}
