// The extents of the printable page that the drawing side clips to: the
// symmetric extent of the page (turned for 2-up, 6-up and booklet sheets)
// and the printable size a zoomed page may occupy on the output paper.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;

// The page extent in pixels: the physical size less twice the larger
// margin of each axis; width and height exchanged when the page is turned
// on the sheet (2-up, 6-up, booklet).
void Rdr_GetPageExtent(Rdr_Pdev* pdev, LONG* width, LONG* height);
// The printable size in pixels of a page at the job's zoom: reduced when
// the asked zoom does not fit the output paper, else the page's printable
// size.
void Rdr_GetZoomedPrintableSize(Rdr_Pdev* pdev, WORD* x, WORD* y);
