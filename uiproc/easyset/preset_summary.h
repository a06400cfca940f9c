// How many Easy Set presets the sheet holds, shared and private: the Easy
// Set limits of the stop-icon rules count them.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The counts of the presets of the dialog's sheet; 0 (both 0) when the
// sheet has no preset list.
int EasySet_CountSheetPresets(HWND dialog, int32_t* shared, int32_t* privateCount);
