#include "uiproc/framework/loaded_config.h"

#include <mutex>

#include "common/kpd_reader.h"
#include "common/module_path.h"
#include "platform/win_base.h"
#include "uiproc/framework/module_instances.h"

namespace {

std::mutex g_mutex;
Cfg_DeviceConfig* g_config = nullptr;
Cfg_DeviceOptionRow* g_optionList = nullptr;
// What keeps the model's shared record (and the file's image) while this
// library keeps a record copied from it.
Kpd_File* g_hold = nullptr;
// Set once a record was handed over or built, so that a missing file is not
// opened again by every reader.
bool g_settled = false;
Tab_WatermarkFitResult g_watermarkFit;

void BuildFromFileLocked() {
  g_settled = true;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Ui_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  Kpd_File* hold = nullptr;
  g_config = Cfg_LoadDeviceConfig(file, &hold);
  Cfg_ReleaseConfigHold(g_hold);
  g_hold = hold;
  if (g_config) g_optionList = Kpd_BuildDeviceOptionList(file, g_config, nullptr);
  Kpd_CloseFile(file);
}

void FreeLocked() {
  Cfg_FreeDeviceOptionList(g_optionList);
  Cfg_FreeDeviceConfig(g_config);
  g_optionList = nullptr;
  g_config = nullptr;
  Cfg_ReleaseConfigHold(g_hold);
  g_hold = nullptr;
}

// A record built on first use has no detach to free it: the library's
// unload (or the process's end) does.
struct ReleaseAtUnload {
  ~ReleaseAtUnload() { FreeLocked(); }
} g_releaseAtUnload;

}  // namespace

Cfg_DeviceConfig* Ui_LoadDeviceConfig(Kpd_File* file) {
  Kpd_File* hold = nullptr;
  Cfg_DeviceConfig* config = Cfg_LoadDeviceConfig(file, &hold);
  Kpd_File* previous = nullptr;
  {
    std::lock_guard lock(g_mutex);
    previous = g_hold;
    g_hold = hold;
  }
  Cfg_ReleaseConfigHold(previous);
  return config;
}

const Cfg_DeviceConfig* Ui_GetDeviceConfig(void) {
  std::lock_guard lock(g_mutex);
  if (!g_settled) BuildFromFileLocked();
  return g_config;
}

const Cfg_DeviceOptionRow* Ui_GetDeviceOptionList(void) {
  std::lock_guard lock(g_mutex);
  if (!g_settled) BuildFromFileLocked();
  return g_optionList;
}

void Ui_SetLoadedConfig(Cfg_DeviceConfig* config, Cfg_DeviceOptionRow* optionList) {
  std::lock_guard lock(g_mutex);
  // Handing over the same record again (with its list, once built) keeps it.
  if (g_config != config) Cfg_FreeDeviceConfig(g_config);
  if (g_optionList != optionList) Cfg_FreeDeviceOptionList(g_optionList);
  g_config = config;
  g_optionList = optionList;
  g_settled = true;
}

void Ui_FreeLoadedConfig(void) {
  std::lock_guard lock(g_mutex);
  FreeLocked();
  g_settled = false;
  g_watermarkFit = {};
}

Tab_WatermarkFitResult* Ui_GetWatermarkFitResult(void) {
  return &g_watermarkFit;
}
