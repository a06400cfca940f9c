// Controls of the application's GDI for tests and tools: the display's
// colour depth and the font families enumeration offers besides the
// machine's. The driver itself never calls these.
#pragma once

#include "platform/win_gdi.h"

// What GetDeviceCaps(BITSPIXEL) answers for the display: 8 makes it a
// palette display (RC_PALETTE, SIZEPALETTE 256, 20 static colours); 32 is
// the default. Surfaces keep 32 bits whatever this says.
PLATAPI void Plat_SetDisplayBitsPixel(int bits);

// A family enumeration offers besides the machine's: a name (device fonts,
// names starting "@", "&" or "$" that callers filter), its character set
// and font type (TRUETYPE_FONTTYPE, DEVICE_FONTTYPE or RASTER_FONTTYPE). A
// TrueType name of one of these is realised with the machine's default face.
PLATAPI BOOL Plat_AddFontFamily(LPCWSTR name, BYTE charSet, DWORD fontType);
PLATAPI void Plat_ClearFontFamilies(void);
