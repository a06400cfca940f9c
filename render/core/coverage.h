// The page's coverage rectangle list: the bounding rectangles of drawn
// objects from which the blank-ratio check measures how much of the page
// carries ink. The list lives in the device record (count at 37,768, block
// at 37,772: four 32-bit values per rectangle, device pixels). When the
// page is sent, the rectangles are painted into a one-bit picture of the
// page and the covered fraction goes into the page's held-part record,
// where the user-interface side reads it to find the pages that count as
// blank.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// Byte of the page information block (and so of the held-part record from
// 20) where the covered fraction is kept as a 32-bit real.
#define RDR_INFO_COVERED_FRACTION 516

// Recording is on while Rdr_LineCoverageWanted (ddi_drawing.h) answers
// true: the device spools without EMF, no overlay form is being made and
// the blank-ratio check is on.

// The overlap of a and b in out; 0 when a pointer is missing or the two do
// not overlap (out is then cleared).
int Rdr_IntersectRect(RECTL* out, const RECTL* a, const RECTL* b);

// Appends a copy of the rectangle (device pixels) when recording is on for
// the job. 1 when it was kept, 0 when recording is off, no rectangle is
// given or memory runs out (the list is then unchanged).
int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect);

// The coverage of one text call: the string's background rectangle, cut to
// the clip's bounds when there is a clip, recorded when the text has a
// character that leaves ink and the current brush or pen inks. Nothing
// without a string object or when the clip leaves nothing of it. The text
// arguments are those of Rdr_TextHasInk.
void Rdr_AddTextCoverageRect(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte,
                             const void* text, DWORD count, CLIPOBJ* clip, STROBJ* string);

// Empties the list and frees its block.
void Rdr_ResetCoverageRects(Rdr_Pdev* pdev);

// At the end of DrvSendPage: the covered fraction of the page into the
// last held-part record. 1 when nothing was to be measured or the
// measurement succeeded; 0 when the page picture could not be made or
// deleted. The list is emptied whenever a measurement was attempted.
int Rdr_MeasurePageCoverage(SURFOBJ* surface);
