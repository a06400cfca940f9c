// Names of the places a printer-resident colour profile can live in (the
// model's Prof_Location list), as the colour dialogs of both user-interface
// libraries show them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "platform/win_types.h"

// Clears text, then copies (cut to size characters with the NUL) the display
// name of the Prof_Location row whose value equals value. 1 when found; 0
// without a configuration, list or such row.
int ColorDlg_LookupModelItemName(const Cfg_DeviceConfig* config, int32_t value, WCHAR* text,
                                 size_t size);
