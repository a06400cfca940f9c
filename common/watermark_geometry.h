// Geometry of rotated watermark and stamp text: the angle tables of tenths
// of a degree that the paper picture uses for its small marks, the table of
// whole degrees that every rotation of text and frames uses, and the point
// rotation itself. The stamp preview (user-interface procedures) and the
// host-drawn watermark (user-interface core) rotate alike, so both share
// this.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Entries of the tables of tenths of a degree (index 0 to 3600).
#define WM_ANGLE_TABLE_SIZE 3601
// Entries of the table of whole degrees (index 0 to 360).
#define WM_SINE_TABLE_SIZE 361

// 1000 x sin and 1000 x cos of (index / 10 + 0.5) degrees, truncated toward
// zero, never reaching 1000 in magnitude; an index above 3600 is taken
// modulo 3600, a negative one from the other side of the circle.
SHORT Wm_AngleValueA(int tenths);
SHORT Wm_AngleValueB(int tenths);

// The table of whole degrees: entry k holds 1,000,000 x cos((k + 180)
// degrees) and 1,000,000 x sin((k + 180) degrees), truncated. Wm_SineIndex
// is where an angle of whole degrees is looked up: (d + 180) mod 360.
int Wm_SineIndex(int degrees);
int32_t Wm_SineTableCos(int index);
int32_t Wm_SineTableSin(int index);
// cos and sin of whole degrees in ten-thousandths (the table values / 100).
int32_t Wm_CosTenThousandths(int degrees);
int32_t Wm_SinTenThousandths(int degrees);

// Turns (x, y) by angle degrees about (cx, cy), counter-clockwise on a
// device whose y grows downwards:
//   x' = cx + ((x - cx) cos + (y - cy) sin) / 10000
//   y' = cy + ((y - cy) cos - (x - cx) sin) / 10000
// in integer arithmetic. Either output may be null.
void Wm_RotatePoint(LONG cx, LONG cy, int angle, LONG x, LONG y, LONG* outX, LONG* outY);

// The radius of a frame round a stamp: (a + b/2) with add, (a - b/2)
// without, or a when ignoreB is set, times 0.65, truncated.
LONG Wm_CircleRadius(LONG a, LONG b, BOOL ignoreB, BOOL add);
