// Where a paper source sits in the private settings' per-tray paper-type
// table.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"

// Index of the tray table entry the automatic source (and a source the table
// does not hold) answers.
#define UI_TRAY_INDEX_NONE 11

// UI_TRAY_INDEX_NONE for the automatic source (the id of the model's tray
// keyword "InTrayAuto") and when no entry matches; else the index 0 to 10 of
// the first PTInfoEach entry whose nValue is the source id. config may be
// null (no automatic source known).
int Ui_FindTrayIndex(const Cfg_DeviceConfig* config, int32_t sourceId, const OEMDEV* oemdev);
