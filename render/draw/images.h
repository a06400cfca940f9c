// Images: GDI's source pixels brought into the forms the printer reads
// (8-bit grey or black and white for monochrome jobs, 24-bit rows for
// colour), and the image writer that sends a rectangle of a surface as a
// PCL XL image: colour space and palette, row compression (run-length,
// delta row, or JPEG through QUARTENJ), ReadImage blocks, and the ink the
// image leaves for blank-page suppression and the blank-ratio check.
// Draw_ConvertToGray8 and Draw_ConvertToBlackWhite8 are declared in
// draw_entries.h.
#pragma once

#include "common/jpeg_params.h"
#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// ---- pixels ----
// (r x 30 + g x 59 + b x 11) / 100 on the low byte of each.
BYTE Rdr_RgbToGray(DWORD r, DWORD g, DWORD b);
// Bits per pixel of an engine bitmap format (BMF_1BPP .. BMF_32BPP); 0 for
// any other format.
ULONG Rdr_FormatBits(ULONG format);

// ---- row layouts ----
// How a row of 16 bits and more becomes 24-bit RGB. The flags combine;
// the image writer adds DRAW_LAYOUT_SHIFT when the area starts inside a
// byte.
#define DRAW_LAYOUT_PLAIN 0      // rows copied (16-bit rows expanded from 5-5-5)
#define DRAW_LAYOUT_SHIFT 1      // packed rows shifted to a byte boundary
#define DRAW_LAYOUT_TRANSLATE 2  // every pixel through the translation
#define DRAW_LAYOUT_REVERSE 4    // bytes 2, 1, 0 of each pixel
#define DRAW_LAYOUT_DROP4TH 8    // bytes 0, 1, 2 of each 4-byte pixel

// The row layout of a source of bitsPerPixel under the translation (null:
// none). noProbe: a 32-bit source gets translate + drop-the-fourth-byte
// without calling the translation.
int Draw_GetRowLayout(XLATEOBJ* xlate, ULONG bitsPerPixel, int noProbe);
// A packed row of bitCount bits shifted left by shift (0-7) bits into target:
// (bitCount + 7) / 8 bytes, each from two source bytes. The source must hold
// one byte beyond those when shift is not 0 and bitCount ends past a byte
// the target needs; the last byte reads no further than
// (bitCount + shift + 7) / 8 source bytes.
void Draw_ShiftBitRow(const BYTE* source, BYTE* target, DWORD bitCount, int shift);
// pixelCount pixels of 16, 24 or 32 bits into target, three bytes each.
void Draw_ConvertRowTo24(const BYTE* source, BYTE* target, XLATEOBJ* xlate, int layout,
                         ULONG bitsPerPixel, DWORD pixelCount);
// 1 when a pixel of the JPEG source (the live source rows of the record's
// width, height and row stride) is not white; 16-bit: other than 0x7FFF;
// 24 and 32 bits: first three bytes not one of the near-whites of FE/FF.
int Draw_JpegSourceHasInk(Rdr_Pdev* pdev, const Jpeg_Params* params, const BYTE* pixels,
                          ULONG bitsPerPixel);

// ---- the image writer ----
// The area width x height of source from sourceOrigin (null: (0, 0)) into
// the destination rectangle. noJpeg: never JPEG unless the job's
// nCompressMode asks JPEG always (bit-block transfers); noProbe: see
// Draw_GetRowLayout (gradient fills). 1 when written (or nothing to write),
// 0 for a source format without an image form or when memory runs out.
int Draw_WriteImage(Rdr_Pdev* pdev, CLIPOBJ* clip, SURFOBJ* source, LONG width, LONG height,
                    const POINTL* sourceOrigin, const RECTL* destination, XLATEOBJ* xlate,
                    int noJpeg, int noProbe);
// The area (x, y, width, height) of source as one JPEG-compressed image:
// QUARTENJ loaded beside this library for the image and freed after it.
// 1 when written, 0 with nothing written (the caller then sends the rows).
int Draw_JpegCompressImage(Rdr_Pdev* pdev, SURFOBJ* source, LONG x, LONG y, LONG width, LONG height,
                           ULONG bitsPerPixel, DWORD depth, BYTE mapping, const RECTL* destination,
                           int layout, BYTE quality, BYTE sampling, CLIPOBJ* clip);

// The file name of the JPEG library beside this one.
#define DRAW_JPEG_LIBRARY u"QUARTENJ.DLL"
