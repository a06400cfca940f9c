/*
 * Decides which authentication features apply by testing a model switch first and a device option
 * value second. Options are found by keyword, and a keyword's row in the list is also the index of
 * its value in the block, so list and block must describe the same model.
 */
#include "common/auth/auth_features.h"

#include <cstring>

namespace {

// The option is present and its current value is not `off`.
bool IsOn(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* list, LPCSTR option,
          LPCSTR off) {
  // Being different from the off value does not show that an option exists, so presence is tested
  // first.
  return Auth_DeviceOptionValueIndex(block, list, option) >= 0 &&
         !Cfg_IsDeviceOptionValue(block, list, option, off);
}

}  // namespace

int Auth_DeviceOptionValueIndex(const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, LPCSTR option) {
  if (!block || !list || !option) return -1;
  for (size_t i = 0; list[i].Keyword[0] && i < DMODE_DEVICE_OPTIONS_MAX; ++i) {
    if (std::strcmp(list[i].Keyword, option) != 0) continue;
    // A keyword in row 5 of a block holding 5 values has no value, so it counts as absent.
    if (i >= block->nDeviceOptionCount) return -1;
    return static_cast<int>(block->nOptionValue[i]);
  }
  return -1;
}

int Auth_IsUserAuthRequired(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                            const Cfg_DeviceOptionRow* list) {
  if (!config || !config->UserAuthentication) return 0;
  if (!IsOn(block, list, "DevUserAuthentication", "DevUserAuthentic_Dis")) return 0;
  if (Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
    return config->InterimAuthenticSetting ? 1 : 0;
  return 1;
}

int Auth_IsAccountTrackRequired(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list) {
  if (!config || !config->AccountTrackSetting) return 0;
  return IsOn(block, list, "DevAccountTrack", "DevAccountTrack_Dis") ? 1 : 0;
}

int Auth_IsInternalServerAuth(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* list) {
  // UserAuthentication is not consulted, so this can answer 1 while Auth_IsUserAuthRequired
  // answers 0.
  if (!config || !config->InterimAuthenticSetting) return 0;
  return Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication", "DevUserAuthentic_InterSV")
             ? 1
             : 0;
}
