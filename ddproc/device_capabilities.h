// The device capabilities that depend on the installed options: the bins
// (paper trays) and their names, duplex and the stapler. QUARTENU asks this
// library first and answers the others itself.
#pragma once

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// 1 when capability index is answered here, with the answer in *result (the
// number of entries for the bins and bin names, written into output when it
// is given); 0 when the caller answers it. A tray is installed unless the
// option named "Op" and the tray's keyword has a value that does not begin
// with "EnaOpInTray".
DLLEXPORT BOOL WINAPI DDProc_DeviceCapabilities(const Cfg_DeviceConfig* config,
                                                const Cfg_DeviceOptionRow* options, OEMDEV* unused,
                                                const DMode_DeviceOptionBlock* settings, WORD index,
                                                LPVOID output, LONG* result);
