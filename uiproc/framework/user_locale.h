// What the user's locale decides for new settings: the default paper of the
// user's country and the unit of lengths.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "common/system_queries.h"
#include "platform/win_types.h"

// The keyword of the model's default paper for the user's country: the
// first PaperSize row of the configuration whose country list holds the
// country of the user's default locale, else the row of the PaperSize
// section's default paper id, else "". The text belongs to the
// configuration (or is a static empty text); never null.
LPCSTR Ui_GetDefaultPaperKey(const Cfg_DeviceConfig* config, Kpd_File* file);
