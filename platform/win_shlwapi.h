// The colour conversions of the shell utility library (SHLWAPI.DLL): RGB
// to hue, luminance and saturation and back, each component on the scale
// 0..240.
#pragma once

#include "platform/win_gdi_types.h"
#include "platform/win_types.h"

PLATAPI void WINAPI ColorRGBToHLS(COLORREF rgb, WORD* hue, WORD* luminance, WORD* saturation);
PLATAPI COLORREF WINAPI ColorHLSToRGB(WORD hue, WORD luminance, WORD saturation);
