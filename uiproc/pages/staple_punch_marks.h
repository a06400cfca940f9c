// The staple and punch positions the Finish page offers.
#pragma once

#include "platform/win_types.h"

// Recomputes which staple and punch positions are usable for the sheet's
// settings.
void Tab_UpdateStaplePunchAvailability(HWND window, const void* context, int flags);
