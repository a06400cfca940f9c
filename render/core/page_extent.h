// The extents of the printable page that the drawing side clips to (the
// symmetric extent of the page, turned for 2-up, 6-up and booklet sheets,
// and the printable size a zoomed page may occupy on the output paper; the
// core lends both to the drawing side), and the guarded copy of a setting
// byte that the printer's fixed settings may forbid.
#pragma once

#include "platform/win_types.h"
#include "render/device/pdev.h"

// Kinds of Rdr_CopyUnlessFixed, and the fixed-setting names that forbid
// them.
#define RDR_FIXED_OUTPUT_METHOD 1  // "OutputMethod"
#define RDR_FIXED_SELECT_COLOR 2   // "SelectColor"
// Copies *source to *destination and answers 1 unless a pointer is
// missing, kind is not one of the above or the printer's "DD-FixSetting"
// list names the kind's setting (answer 0, nothing copied).
int Rdr_CopyUnlessFixed(BYTE* destination, const BYTE* source, int kind, HANDLE printer);

// The page extent in pixels: the physical size less twice the larger
// margin of each axis; width and height exchanged when the page is turned
// on the sheet (2-up, 6-up, booklet).
void Rdr_GetPageExtent(Rdr_Pdev* pdev, LONG* width, LONG* height);
// The printable size in pixels of a page at the job's zoom: reduced when
// the asked zoom does not fit the output paper, else the page's printable
// size.
void Rdr_GetZoomedPrintableSize(Rdr_Pdev* pdev, WORD* x, WORD* y);
