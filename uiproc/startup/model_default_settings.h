// The model defaults of the user-interface library: the built-in records
// that new settings start from, filled from the device description file
// once per load of the library.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Fills the default private settings (DMode_DefaultOemDev), the default
// per-page row (Pop_DefaultPerPageRow), the cover lists of the constraint
// items (Cst_FeatureOptionTable) and the configuration's
// ExcelJobCtrlDefault from the open file, then the font substitution table
// from fontLibrary (found beside module). flag is always 1 and not read;
// paperKey may be null (the PaperSize section's default).
void Kpd_LoadDefaultSettings(Kpd_File* file, Cfg_DeviceConfig* config, int flag, LPCSTR paperKey,
                             HINSTANCE module, LPCWSTR fontLibrary);
