// The checksum that guards the lists the driver keeps in the user's
// registry (the entry paper names and the paper profiles of a printer).
#pragma once

#include "platform/win_types.h"

// The data read as 32-bit little-endian words (the last one zero-padded)
// added with wrap-around, plus the length; 0 for null data.
DWORD Bidi_CalcBlobChecksum(const void* data, DWORD length);
