// The extents of the printable page that the drawing side clips to (the
// symmetric extent of the page, turned for 2-up, 6-up and booklet sheets,
// and the printable size a zoomed page may occupy on the output paper:
// Rdr_GetPageExtent and Rdr_GetZoomedPrintableSize, declared where the
// drawing side reaches them, render/draw/core_services.h), and the guarded
// copy of a setting byte that the printer's fixed settings may forbid.
#pragma once

#include "platform/win_types.h"
#include "render/draw/core_services.h"

// Kinds of Rdr_CopyUnlessFixed, and the fixed-setting names that forbid
// them.
#define RDR_FIXED_OUTPUT_METHOD 1  // "OutputMethod"
#define RDR_FIXED_SELECT_COLOR 2   // "SelectColor"
// Copies *source to *destination and answers 1 unless a pointer is
// missing, kind is not one of the above or the printer's "DD-FixSetting"
// list names the kind's setting (answer 0, nothing copied).
int Rdr_CopyUnlessFixed(BYTE* destination, const BYTE* source, int kind, HANDLE printer);
