/*
 * Answers two questions about the loaded device configuration through one shared test; at most one
 * answer is TRUE, and both are FALSE without a configuration.
 */
#include "uiproc/framework/paper_identification.h"

#include "common/device_config.h"
#include "uiproc/framework/loaded_config.h"

namespace {

BOOL EntryPaperTypeIs(int32_t type) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->EntryPaperName != 0 && config->EntryPaperType == type ? TRUE : FALSE;
}

}  // namespace

BOOL Pop_UsesEntryPaperNames(void) {
  return EntryPaperTypeIs(1);
}

BOOL Pop_UsesPaperProfiles(void) {
  return EntryPaperTypeIs(2);
}
