// Brush realisation: DrvRealizeBrush (ddi_entries.h) turns a GDI brush
// (solid, hatch or pattern surface) into the Draw_RealizedBrush record the
// engine keeps with the brush, and the drawing entries make sure a brush is
// realised before they select it.
#pragma once

#include "platform/win_ddi.h"

struct Rdr_Pdev;

// 0 without a brush. A brush that has no realisation yet: 1 when it is
// solid (not realised then), else it is realised now and 1 answered when
// that fails. A realised brush: 1 when its record is valid and of a kind the
// brush selection draws (solid, hatch or pattern), else 0.
int Rdr_IsDrawableBrush(Rdr_Pdev* pdev, BRUSHOBJ* brush);
