// Which authentication features a job uses, from the model's switches and
// the printer's device options.
#pragma once

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"

// UserAuthentication on and DevUserAuthentication not "DevUserAuthentic_Dis";
// its middle-server value counts only with InterimAuthenticSetting on.
int Auth_IsUserAuthRequired(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                            const Cfg_DeviceOptionRow* list);
// AccountTrackSetting on and DevAccountTrack not "DevAccountTrack_Dis".
int Auth_IsAccountTrackRequired(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list);
// InterimAuthenticSetting on and DevUserAuthentication
// "DevUserAuthentic_InterSV".
int Auth_IsInternalServerAuth(const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* list);
// The position of the current value of a device option; -1 when the model
// has no such option (or it lies beyond the block's 64 values).
int Auth_DeviceOptionValueIndex(const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* list, LPCSTR option);
