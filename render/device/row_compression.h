// Row encoders of the raster data the image writer and the brush code send,
// the choice of compression method for an image, and the tests that tell
// whether a row of pixels leaves any ink.
//
// The encoders are pure functions over caller-owned buffers so that they can
// run on band rows without touching the device record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

struct Rdr_Pdev;

// CompressMode values.
#define XL_COMPRESS_NONE 0
#define XL_COMPRESS_RLE 1
#define XL_COMPRESS_JPEG 2
#define XL_COMPRESS_DELTA_ROW 3

// The record's compression method when none was configured.
#define RDR_COMPRESSION_UNSET (-1)
// Images narrower than this get delta-row coding instead of JPEG.
#define RDR_JPEG_MIN_WIDTH 1280
// The job's nCompressMode value that keeps JPEG for narrow images too.
#define RDR_COMPRESS_MODE_JPEG_ALWAYS 5

struct Rdr_CompressionChoice {
  DWORD dwMethod;  // CompressMode
  BYTE byJpegQuality;
  BYTE byJpegSampling;  // 0: 16x16 blocks, 1: 16x8, 2: 8x8
};

// The method (and JPEG parameters) for an image of width x height pixels.
// Without a record the answer is run-length coding. out may not be null.
void Rdr_ChooseCompression(Rdr_Pdev* pdev, LONG width, LONG height, Rdr_CompressionChoice* out);

// The output room either encoder may need for a row of n bytes. The
// run-length literal keeps the first byte of a following run, so a row like
// "A B B C C D D" costs three bytes for every two: room for n + n / 128 + 1
// bytes is not enough.
constexpr size_t Xl_RunLengthBound(size_t n) {
  return n + n / 2 + 2;
}
constexpr size_t Xl_DeltaRowBound(size_t n) {
  return n + n / 8 + 1;
}

// PackBits run-length form of n bytes into out (Xl_RunLengthBound(n) bytes).
// Answers the bytes written; 0 for a null buffer or n = 0.
DWORD Xl_RunLengthEncode(BYTE* out, const BYTE* row, DWORD n);
// The same into capacity bytes; 0 when the encoded row would not fit. With
// capacity n - 1 it answers 0 exactly when the row should go uncompressed.
DWORD Xl_RunLengthEncodeBounded(BYTE* out, size_t capacity, const BYTE* row, DWORD n);

// The delta-row commands that turn the reference row (the previous row)
// into row, both n bytes, into out (Xl_DeltaRowBound(n) bytes). A row equal
// to its reference row gives 0 bytes; so do null buffers and n below 1.
DWORD Xl_DeltaRowEncode(const BYTE* row, const BYTE* reference, BYTE* out, LONG n);

// The row as replacements of every byte (the first row of an image, which
// has no reference row): 9 x floor(n / 8) + r + 1 bytes with r = n mod 8
// (r + 1 only when r > 0).
DWORD Xl_DeltaRowLiteral(const BYTE* row, BYTE* out, LONG n);

// The room Xl_DeltaRowBlock may need for count rows of n bytes.
constexpr size_t Xl_DeltaRowBlockBound(size_t count, size_t n) {
  return count * (Xl_DeltaRowBound(n) + 2);
}

// A block of count rows of n bytes each, one after another in rows, as
// delta rows into out (Xl_DeltaRowBlockBound bytes): per row its length in
// two bytes, low byte first, then its commands against the row before it.
// The block's first row is coded against reference, the last row of the
// block before; without one (the first block of an image, or one after a
// block that went plain) it replaces every byte (Xl_DeltaRowLiteral).
// Answers the bytes written, or 0 when the coded block would not be
// shorter than its count x n plain bytes, or a row's commands would pass
// 0xFFFF bytes: such a block goes out plain. Coding stops as soon as the
// block cannot shrink: once the rows so far are no shorter coded than
// plain (a first row without a reference is known to be longer without
// coding it), the rows left are bounded from below, from how many of their
// bytes change and in how many runs, without coding them, and a block that
// cannot shrink by those bounds is coded no further. So a grainy
// photograph's blocks go plain uncoded, while a block that shrinks row by
// row costs nothing more. A block that shrinks gives the bytes of its rows
// coded one by one.
DWORD Xl_DeltaRowBlock(const BYTE* rows, DWORD count, const BYTE* reference, BYTE* out, LONG n);

// Both encoders pick their fastest form at start-up: 0 portable, 1 AVX2, 2
// AVX-512 with byte compression (VBMI2), as far as the processor has them;
// the output is the same in every form. This selects level (lowered to what
// the processor has), for tests on one machine, and answers the level now
// in use. Not to be called while rows are being encoded on other threads.
int Xl_RowEncodersUseLevel(int level);

// 1 when a row of bitsPerPixel 8, 16, 24 or 32 and bitCount bits has a pixel
// that is not white (0xFF/0xFE components, 0x7FFF for 16 bits). Rows of 1
// or 4 bits are judged bytewise like 8-bit rows. Other depths: 0.
int Rdr_RowHasInk(const BYTE* row, DWORD bitsPerPixel, DWORD bitCount);

// Index depth codes of indexed rows.
#define RDR_INDEX_1BIT 1
#define RDR_INDEX_4BIT 2
#define RDR_INDEX_8BIT 3
// The page-ink bit of image rows.
#define RDR_INK_TEXT 0x1u
#define RDR_INK_IMAGE 0x2u

// 1 when a row of palette indices uses an entry that is not white. Answers
// 1 at once when the page already has image ink. colorSpace 2 (eRGB) has
// 3-byte palette entries, any other 1-byte entries; paletteLength counts
// bytes. byteCount bounds the bytes read from indices.
int Rdr_IndexedRowHasInk(Rdr_Pdev* pdev, const BYTE* indices, DWORD byteCount, DWORD colorSpace,
                         const BYTE* palette, DWORD paletteLength, DWORD depthCode, DWORD bitCount);
