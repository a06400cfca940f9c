/*
 * Loads an optional library once and keeps its handle and a table of its exports, shared by all
 * callers. Binding fills the table by position from a list of names; unbinding clears it. The
 * getters hand out this live state without a lock, and callers test an entry for null before use.
 */
#include "uiproc/framework/device_lib_binding.h"

#include <cstring>

#include "platform/win_base.h"
#include "uiproc/framework/module_instances.h"

namespace {

// The order must match the fields of Cfg_DeviceLibFunctions, as names and entries are paired by
// index alone: index 12 is DDProc_DeviceCapabilities in both. A swap would still compile and bind
// the wrong procedure.
const char* const kFunctionNames[CFG_DEVICE_LIB_FUNCTIONS] = {
    "DrawPrinterView",
    "MIB_IsAccessOK",
    "MIB_IsModelOK",
    "MIB_OptionRequest",
    "MIB_MrkSupRequest",
    "MIB_OverlayRequest",
    "MIB_FreeOverlayInfo",
    "MIB_ProfileRequest",
    "MIB_FreeProfileInfo",
    "GET_MrkSupItemList",
    "DrawLogoImage",
    "DrawLogoVersionTab",
    "DDProc_DeviceCapabilities",
    "DDProc_DlgProc",
    "DDProc_FeatureNameItemTable",
    "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress",
    "DDProc_InfinitePaperStatus",
    "DDProc_EntryPaperNameStatus",
    "DDProc_CheckStopEntryPaper",
    "DDProc_CheckPPSSettingChangeCBTray",
    "DDProc_PaperProFileStatus",
    "DDProc_IsEnableBdcLib",
    "DDProc_GetPrinterInfo_MIB2",
    "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB",
    "DDProc_IsSupportModel_USB",
    "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB",
    "DDProc_Chk_ChangeMessage_Staple",
    "DDProc_Chk_ChangeMessage_Punch",
    "DDProc_Chk_AvailablePunch",
    "DDProc_Chk_AvailableStaple",
    "DDProc_CheckStopPBCoverTray",
    "DDProc_lGetMaxCheckValue",
    "DDProc_FBPostCardStatus",
    "DDProc_ColorConfigStatus",
};

Cfg_DeviceLibFunctions g_functions;
HMODULE g_module;

FARPROC* Entries() {
  return reinterpret_cast<FARPROC*>(&g_functions);
}

}  // namespace

LPCSTR Cfg_GetDeviceLibFunctionName(int index) {
  return index >= 0 && index < CFG_DEVICE_LIB_FUNCTIONS ? kFunctionNames[index] : nullptr;
}

void Cfg_BindDeviceLib(HINSTANCE instance) {
  // A second call keeps the first module, so one load is matched by one FreeLibrary.
  if (g_module) return;
  WCHAR path[MAX_PATH];
  if (!Ui_ReplaceOwnFileName(instance, CFG_DEVICE_LIB_FILE_NAME, path, MAX_PATH)) return;
  HMODULE module = LoadLibraryW(path);
  if (!module) return;
  g_module = module;
  // A missing export leaves just its own entry null.
  for (int i = 0; i < CFG_DEVICE_LIB_FUNCTIONS; ++i)
    Entries()[i] = GetProcAddress(module, kFunctionNames[i]);
}

void Cfg_UnbindDeviceLib(void) {
  if (!g_module) return;
  // Cleared before the library is freed, so that the table does not point into an unloaded module.
  std::memset(&g_functions, 0, sizeof g_functions);
  HMODULE module = g_module;
  g_module = nullptr;
  FreeLibrary(module);
}

HMODULE Cfg_GetDeviceLibModule(void) {
  return g_module;
}

const Cfg_DeviceLibFunctions* Cfg_GetDeviceLibFunctions(void) {
  return &g_functions;
}
