// The small 1-bit bitmap functions the copy-protect pattern is composed
// with: built-in screens and bitmaps tiled over a target, a glyph image
// placed into one, and a bitmap resource loaded as bits.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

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
