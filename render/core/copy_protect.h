// Copy-protect tiling: when the driver draws the copy-protect pattern, the
// drawing side records it once per job as the user-defined stream "CP0"
// (one tile of a fine screen with hidden text) and this code repeats it
// over the printable area of every sheet, before or after the page's own
// drawing. With it come the small 1-bit bitmap functions the pattern is
// composed with.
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

// ORs a pattern into every byte of target's bits: the source bitmap tiled
// by its size, or without a source a built-in screen (1: 16 rows of 2
// bytes, 2: 4 rows of 1 byte). A null target, an empty source or an
// unknown screen changes nothing.
void Rdr_OrBitmapScreen(BITMAP* target, const BITMAP* source, int screen);

// Every byte of the surface's rows = (c OR a) AND b, each source tiled by
// its own size. 0 when an argument is missing or a source is empty, else 1.
int Rdr_CombineScreens(SURFOBJ* surface, const BITMAP* a, const BITMAP* b, const BITMAP* c);

// ORs a glyph image (rows of ((width + 31) / 32) x 4 bytes) into target
// with its top left byte at column x / 8 and row y (negative values count
// as 0); what falls outside the target's rows or row length is cut. 0 when
// target or bits is missing or x or y lies beyond the target, else 1.
int Rdr_PlaceGlyphBits(BITMAP* target, const BYTE* bits, LONG width, LONG height, LONG x, LONG y);

// Loads bitmap resource `id` of module: out describes it and its bmBits is
// a zero-filled GlobalAlloc copy of the bits (bytes per row x height),
// which the caller frees. Answers the bytes copied, 0 on any failure (out's
// bits then null).
LONG Rdr_LoadBitmapBits(HMODULE module, int id, BITMAP* out);
