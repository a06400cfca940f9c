// Copy-protect tiling: when the driver draws the copy-protect pattern, the
// drawing side records it once per job as the user-defined stream "CP0"
// (one tile of a fine screen with hidden text) and this code repeats it
// over the printable area of every sheet, before or after the page's own
// drawing.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// The configuration's CopyProtect value when the driver draws the pattern.
#define RDR_COPY_PROTECT_BY_DRIVER 256
// The stream the pattern is recorded as.
#define RDR_COPY_PROTECT_STREAM "CP0"

// The tiles of the pattern over the sheet: atBegin 1 right after
// BeginPage, 0 right before EndPage; the settings choose which of the two
// places gets them. 1 when tiles were written, else 0 (the feature off or
// drawn by the printer, the other place, a blank side, no pattern).
int Rdr_TileCopyProtect(Rdr_Pdev* pdev, int atBegin);
