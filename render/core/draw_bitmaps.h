// Engine bitmaps the drawing entries make for themselves: temporary
// surfaces the engine draws into before the result is sent as an image,
// mirrored copies of a source, and the band origin those drawings are
// shifted by.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// Bytes per row of an engine bitmap, padded to 4 bytes: format 1 one bit
// per pixel, 2 four, 3 eight, 4 sixteen, 5 twenty-four, 6 thirty-two. 0 for
// any other format, a width below 1 or a row too long to count.
ULONG Rdr_RowBytes(ULONG format, LONG width);

// A top-down engine bitmap of Rdr_RowBytes rows, associated with the engine
// device without hooks and locked: the locked surface (its handle in
// *bitmap), or null with nothing left behind.
SURFOBJ* Rdr_CreateTempBitmap(HDEV engineDevice, HSURF* bitmap, LONG width, LONG height,
                              ULONG format);
// Unlocks and deletes a bitmap of Rdr_CreateTempBitmap; nulls are allowed.
void Rdr_ReleaseTempBitmap(SURFOBJ* surface, HSURF bitmap);

// The point less the band origin of the record, unless one of its
// coordinates is negative (then as it is).
void Rdr_ToBandOrigin(const Rdr_Pdev* pdev, POINTL* out, const POINTL* point);

// Mirror flags of Rdr_MirrorBits.
#define RDR_MIRROR_HORIZONTAL 0x1u
#define RDR_MIRROR_VERTICAL 0x2u

// A mirrored copy of a bitmap whose top row starts at scan0 and whose rows
// are delta bytes apart (negative for a bottom-up bitmap): a new block
// (EngAllocMem; free it with EngFreeMem) of height rows of |delta| bytes,
// laid out bottom-up (its first row is the bottom row of the picture), so
// that an engine bitmap made over it without BMF_TOPDOWN shows the mirrored
// picture. Pixels beyond the row's pixel width (the padding) keep their
// place. Null for formats other than 1 to 6, when neither flag is given,
// when |delta| is shorter than a row, or when memory cannot be had.
BYTE* Rdr_MirrorBits(const BYTE* scan0, LONG width, LONG height, ULONG format, LONG delta,
                     ULONG flags);
