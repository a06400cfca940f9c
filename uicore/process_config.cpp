/*
 * Keeps one process-wide configuration that is filled when the library attaches to a process and
 * released when it detaches. Attaching loads QUARTENU, binds a fixed table of its exports, then
 * reads the device description into the model records. Other code reaches the records through
 * Udc_GetProcessConfig and QUARTENU through the table or a lookup by name. Loading the settings
 * again frees the earlier records, so pointers taken from the configuration must not be kept
 * across a reload or a release.
 */
#include "uicore/process_config.h"

#include <cstring>

#include "common/auth/auth_messages.h"
#include "common/crypt/library_cipher.h"
#include "common/kpd_reader.h"
#include "common/model_default_readers.h"
#include "common/model_defaults.h"
#include "common/module_path.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"

namespace {

Udc_ProcessConfig g_config;
// What keeps the model's shared record while DeviceConfig is held.
Kpd_File* g_configHold = nullptr;

// The order must match Udc_UiProcExport, because the same index selects the name here and the slot
// in the table. A name out of place would make a caller cast the wrong function to its type.
const char* const kBoundExports[UDC_UI_PROC_EXPORT_COUNT] = {
    "XAPICom_Create",
    "XAPICom_Delete",
    "Bidi_PrnterEvent_Initialize",
    "Bidi_WakeOnCall",
    "Bidi_DocumentPropertySheets_Init",
    "Bidi_DevicePropertySheets_Init",
    "Bidi_PrintStart_GetAuthCapability",
    "Bidi_PrintStart_VerifyAndEncryptKey",
    "Bidi_PrintStart_GetEncryptionKey",
    "Bidi_PrintStart_IsCommunicate",
    "CheckEnvelopeFusingUnitDepend",
};

void ResetMakerName() {
  // lstrcpynW counts the terminator, so at most CFG_MAKER_NAME_CHARS characters are copied and the
  // name is always terminated.
  lstrcpynW(g_config.MakerName, UDC_DEFAULT_MAKER_NAME, CFG_MAKER_NAME_CHARS + 1);
}

void Attach(HINSTANCE instance) {
  // Must come first: the paths of QUARTENU and of the device description are both built from this
  // handle.
  g_config.Instance = instance;
  InitCommonControls();
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  Udc_BindUiProcExports();
  Udc_LoadProcessSettings();
  InitializeCriticalSection(&g_config.DeviceQueryLock);
  g_config.DeviceQueryLockReady = true;
}

void Detach() {
  Udc_FreeProcessSettings();
  Udc_FreeUiProcLibrary();
  // The flag shows that Attach got as far as creating the lock; deleting a critical section that
  // was never initialised is undefined.
  if (g_config.DeviceQueryLockReady) {
    DeleteCriticalSection(&g_config.DeviceQueryLock);
    g_config.DeviceQueryLockReady = false;
  }
  g_config.Instance = nullptr;
}

}  // namespace

// Never returns null. An empty maker name is replaced by the default here, which covers calls made
// before any settings were loaded.
Udc_ProcessConfig* Udc_GetProcessConfig(void) {
  if (!g_config.MakerName[0]) ResetMakerName();
  return &g_config;
}

// Returns a copy, which stays valid when the settings are reloaded.
std::u16string Udc_GetMakerName(void) {
  return Udc_GetProcessConfig()->MakerName;
}

// Thread notifications are ignored. The answer is TRUE even if QUARTENU or the device description
// could not be loaded, so users of the configuration must expect null records.
BOOL Udc_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) Attach(instance);
  if (reason == DLL_PROCESS_DETACH) Detach();
  return TRUE;
}

// The handle is cached, so repeated calls take one reference that a single FreeLibrary releases. A
// failed load is not remembered, and the next call tries again.
HINSTANCE Udc_LoadUiProcLibrary(void) {
  if (g_config.UiProcInstance) return g_config.UiProcInstance;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(g_config.Instance, UDC_UI_PROC_LIBRARY, path, MAX_PATH)) return nullptr;
  g_config.UiProcInstance = LoadLibraryW(path);
  return g_config.UiProcInstance;
}

void Udc_FreeUiProcLibrary(void) {
  // The table is cleared before the library goes, because its pointers lead into that library's
  // code.
  std::memset(g_config.UiProcExports, 0, sizeof g_config.UiProcExports);
  if (!g_config.UiProcInstance) return;
  FreeLibrary(g_config.UiProcInstance);
  g_config.UiProcInstance = nullptr;
}

// Without the library each slot becomes null. A later load through Udc_FindUiProcExport does not
// fill the table; this function has to run again for that.
void Udc_BindUiProcExports(void) {
  HINSTANCE library = Udc_LoadUiProcLibrary();
  for (int i = 0; i < UDC_UI_PROC_EXPORT_COUNT; ++i)
    g_config.UiProcExports[i] = library ? GetProcAddress(library, kBoundExports[i]) : nullptr;
}

FARPROC Udc_GetUiProcExport(Udc_UiProcExport which) {
  // An index out of range gives null, the same answer as a missing export, so callers need one
  // test.
  return which >= 0 && which < UDC_UI_PROC_EXPORT_COUNT ? g_config.UiProcExports[which] : nullptr;
}

// Loads the library on demand, so it can find exports outside the bound table. The pointer is
// valid only until Udc_FreeUiProcLibrary.
FARPROC Udc_FindUiProcExport(LPCSTR name) {
  HINSTANCE library = Udc_LoadUiProcLibrary();
  return library && name ? GetProcAddress(library, name) : nullptr;
}

int32_t Udc_ReadExcelJobCtrlDefault(Kpd_File* file) {
  // Starts at 1, which remains the result if the reader leaves the value alone.
  int32_t value = 1;
  kpd_defaults::RecordValue<Kpd_ValueRecord>(file, "ExcelJobCtrl", &value);
  return value;
}

// Can be called repeatedly, as each record is freed before its successor is stored. Returns 1 only
// when the description was opened and a device configuration was read from it. If the file cannot
// be opened, the earlier settings remain unchanged.
int Udc_LoadProcessSettings(void) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(g_config.Instance, UDC_DEVICE_DESCRIPTION_FILE, path, MAX_PATH))
    return 0;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return 0;
  // The old list goes before the new configuration is known to load, so after a failure at that
  // point DeviceOptionList is null and users must test it.
  if (g_config.DeviceOptionList) {
    Cfg_FreeDeviceOptionList(g_config.DeviceOptionList);
    g_config.DeviceOptionList = nullptr;
  }
  Kpd_File* hold = nullptr;
  // Loaded before the old configuration is freed, so a failed load leaves that one in place.
  Cfg_DeviceConfig* config = Cfg_LoadDeviceConfig(file, &hold);
  if (!config) {
    Kpd_CloseFile(file);
    return 0;
  }
  Cfg_FreeDeviceConfig(g_config.DeviceConfig);
  // The old hold is released only after the configuration that relied on it; the new hold then
  // replaces it.
  Cfg_ReleaseConfigHold(g_configHold);
  g_config.DeviceConfig = config;
  g_configHold = hold;
  g_config.DeviceOptionList = Kpd_BuildDeviceOptionList(file, config, nullptr);
  Kpd_LoadModelDefaults(file, nullptr);
  Crypt_LoadEncryptionConfig(file);
  config->ExcelJobCtrlDefault = Udc_ReadExcelJobCtrlDefault(file);
  // The default goes in before the vendor name is read, so a name from an earlier load cannot
  // linger.
  ResetMakerName();
  Cfg_ReadVendorName(file, g_config.MakerName, CFG_MAKER_NAME_CHARS + 1);
  Udc_FreeAppNameList(g_config.AppNames);
  g_config.AppNames = Udc_ReadGlyphModeAppList(file);
  Cfg_FreeMediaTypeList(g_config.MediaTypeList);
  g_config.MediaTypeList = Kpd_BuildMediaTypeList(file, config);
  Auth_LoadMessageTexts(file);
  // The readers above need the open file, so it is closed last; the failure path closes it
  // separately.
  Kpd_CloseFile(file);
  return 1;
}

// Pointers are set to null after freeing, so a second call or a later load does not free the same
// record twice. The maker name returns to the default rather than to empty.
void Udc_FreeProcessSettings(void) {
  if (g_config.DeviceOptionList) Cfg_FreeDeviceOptionList(g_config.DeviceOptionList);
  g_config.DeviceOptionList = nullptr;
  Udc_FreeAppNameList(g_config.AppNames);
  g_config.AppNames = nullptr;
  Cfg_FreeDeviceConfig(g_config.DeviceConfig);
  g_config.DeviceConfig = nullptr;
  Cfg_ReleaseConfigHold(g_configHold);
  g_configHold = nullptr;
  Cfg_FreeMediaTypeList(g_config.MediaTypeList);
  g_config.MediaTypeList = nullptr;
  Auth_FreeMessageTexts();
  ResetMakerName();
}

HINSTANCE Udc_GetModuleInstance(void) {
  return g_config.Instance;
}

// LoadLibraryW reports failure as null, which the test below 33 also covers. The caller owns a
// returned handle and gives it back through Udc_FreeDlgTemplateLibrary.
HINSTANCE Udc_LoadDlgTemplateLibrary(LPCWSTR path) {
  if (!path) return nullptr;
  HINSTANCE library = LoadLibraryW(path);
  // A handle below 33 is an error code of the old loader.
  if (reinterpret_cast<uintptr_t>(library) < 33) return nullptr;
  return library;
}

// Accepts null, so the result of a failed load can be passed on directly. The 1 does not report
// whether anything was freed.
int Udc_FreeDlgTemplateLibrary(HINSTANCE instance) {
  if (instance) FreeLibrary(instance);
  return 1;
}
