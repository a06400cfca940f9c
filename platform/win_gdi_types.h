// GDI records that the driver's stored records embed. Their layout is part of
// those records, so it is fixed: 32-bit values, byte for byte as stored.
#pragma once

#include "platform/win_types.h"

// A fixed-point value with four decimals (10,000 stands for 1.0).
typedef LONG LDECI4;

// The chromaticity of one colour: x, y and the luminance Y.
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};

// The colour description of a device: chromaticities of the primaries and
// secondaries and of the white point, the gamma of each primary and the
// contamination of each dye by the other two.
struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
};
typedef COLORINFO* PCOLORINFO;

static_assert(sizeof(CIECHROMA) == 12);
static_assert(sizeof(COLORINFO) == 120);
