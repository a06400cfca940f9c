// Sine and cosine of angles in tenths of a degree, in thousandths, as the
// text code turns rotated text: one table per function for the angles 0 to
// 3,600. The values are the exact ones cut toward zero, but for twelve
// entries that the printed output has always used (for example 999 for the
// sine of 90 degrees), so that rotated text lands where it always landed.
#pragma once

#include "platform/win_types.h"

// angle above 3,600 is first taken modulo 3,600 (3,600 itself is its own
// entry).
SHORT Rdr_SinTenth(WORD angle);
SHORT Rdr_CosTenth(WORD angle);
