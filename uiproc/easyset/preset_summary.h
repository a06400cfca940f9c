// What the pages and the stop-icon rules ask of the sheet's Easy Set
// presets: how many shared and private presets there are, and which one
// the dialog has selected.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct EasySet_PresetSummary {
  int32_t Selected;           // a preset is selected
  int32_t SelectedShared;     // it is a shared preset (else private)
  int32_t SelectedProtected;  // it is protected from editing
  int32_t SharedCount;
  int32_t PrivateCount;
};

// The presets of the dialog's sheet into out (zero-filled first); 0 when
// the sheet has no preset list.
int EasySet_SummarizePresets(HWND dialog, EasySet_PresetSummary* out);
