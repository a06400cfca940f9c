// The surface GDI draws a page through, its bands and the page entries of
// the engine. The core normally draws into a device-managed surface of one
// band (it writes PCL XL as the calls come); an engine bitmap surface cut
// into bands is supported as well, each band drawn in turn. The page
// entries call the page sequencing (page_sequence.h, job_sequence.h) at
// the right moments.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// BitBlt, StretchBlt, TextOut, Paint, StrokePath, FillPath,
// StrokeAndFillPath, LineTo, CopyBits, StretchBltROP and GradientFill.
#define RDR_SURFACE_HOOKS 0x225FBu
// Bands a page may be cut into (the table has one more entry for the extra
// whole-page band).
#define RDR_BAND_MAX 128u
// Band flags.
#define RDR_BAND_DRAWN 0x01u
#define RDR_BAND_WHOLE_PAGE 0x02u
// Surface kinds (dwSurfaceKind).
#define RDR_SURFACE_BITMAP 1u
#define RDR_SURFACE_DEVICE 2u
// Band order codes that number the bands from the top or left edge.
#define RDR_BAND_ORDER_TOP_DOWN 17u
#define RDR_BAND_ORDER_LEFT_RIGHT 18u

// ceil(ceil(a / b) / c) x c: the size of a split into b parts rounded up to
// a multiple of c. A divisor of 0 counts as 1; negative sizes count as 0.
LONG Rdr_RoundUpDiv(LONG a, LONG b, LONG c);
// The same in 24-bit pixels: Rdr_RoundUpDiv(3a, b, c) / 3.
LONG Rdr_RoundUpDivPixels(LONG a, LONG b, LONG c);

// Fills the whole-page entry and the band table for a page cut into count
// bands (0 counts as 1): the band size and row stride come back in size and
// stride (either may be null). The band count of the record is set.
void Rdr_LayoutBands(Rdr_Pdev* pdev, DWORD count, SIZEL* size, LONG* stride);

// The page surface, then the output buffer. FALSE when either cannot be
// had; the caller releases what was made (Rdr_ReleaseSurface).
BOOL Rdr_CreateSurface(Rdr_Pdev* pdev);
// Deletes the surface and frees the output buffer; both fields cleared.
void Rdr_ReleaseSurface(Rdr_Pdev* pdev);
// For the bitmap surface kind only: the band rectangle erased to white.
void Rdr_EraseBand(Rdr_Pdev* pdev, SURFOBJ* surface);

// 1 when the current band takes drawing (bit 0 of its flags); 0 for a
// band index outside the table.
int Rdr_IsBandFlagged(Rdr_Pdev* pdev);
// For the bitmap surface kind and a band that takes drawing, the band's
// pixels (the surface's bits); null otherwise. The drawing side reads the
// band through it before the band is erased.
PVOID Rdr_NoteBandBits(Rdr_Pdev* pdev, SURFOBJ* surface);
