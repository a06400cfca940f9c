// The page's coverage rectangle list: the bounding rectangles of drawn
// objects from which the blank-ratio check measures how much of the page
// carries ink.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;

// Appends a copy of the rectangle (device pixels) when recording is on for
// the job. 1 when it was kept, 0 when recording is off, no rectangle is
// given or memory runs out.
int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect);
