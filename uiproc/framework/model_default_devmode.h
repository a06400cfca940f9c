// The model's default paper written into the default private settings from the device description
// file that lies beside the library.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"

// Opens QUARTEND.KPD in the folder of the library and writes the model's
// default paper (id, size, margins, user-defined sizes in both units) into
// DMode_DefaultOemDev, then closes the file. Without the file, or without a
// readable paper in it, the template keeps its paper fields.
void Ui_BuildModelDefaultDevMode(void);

// The sheet's default private settings, refreshed on every call: the
// printer's "DefaultOEMDEV" when it holds exactly one record, else the
// model's default paper written into the library's template (from
// QUARTEND.KPD beside the library), copied whole, with the monochrome
// defaults on a Mono driver. Null for a null context or sheet record.
OEMDEV* Ui_GetDefaultDevMode(const void* context);
