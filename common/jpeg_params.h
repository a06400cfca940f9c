// The call into QUARTENJ: the parameter record the rendering core fills for
// one image, the live buffer addresses that travel beside it, the status
// values and the export itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// The record keeps its 36-byte wire layout with 4-byte address slots, as it
// did when the driver ran 32-bit. The encoder does not dereference the
// slots: the addresses it reads and writes come from Jpeg_LiveBuffers.
#pragma pack(push, 1)
struct Jpeg_Params {
  uint32_t sourcePixels;  // address slot; rows bottom-up
  uint32_t sourceSize;    // bytes readable at Jpeg_LiveBuffers::source
  uint32_t outputBuffer;  // address slot of the output buffer (mode 1)
  uint32_t outputSize;    // in: capacity (mode 1); out: stream length, 0 after a failed pass
  uint32_t width;         // pixels per row, at least 1
  uint32_t height;        // rows, at least 1
  uint32_t rowStride;     // not read: the encoder derives the 4-byte aligned stride
  uint16_t bitsPerPixel;  // 8, 16 (5-5-5), 24 or 32
  uint8_t quality;        // 1 to 100
  uint8_t sampling;       // 0: 4:2:0, 1: 4:2:2, 2: 4:4:4
  uint8_t pixelOrder;     // 1: blue first / red high; other: red first / red low
  uint8_t padding[3];
};
#pragma pack(pop)

static_assert(sizeof(Jpeg_Params) == 36, "Jpeg_Params crosses libraries as 36 bytes");
static_assert(offsetof(Jpeg_Params, sourcePixels) == 0);
static_assert(offsetof(Jpeg_Params, sourceSize) == 4);
static_assert(offsetof(Jpeg_Params, outputBuffer) == 8);
static_assert(offsetof(Jpeg_Params, outputSize) == 12);
static_assert(offsetof(Jpeg_Params, width) == 16);
static_assert(offsetof(Jpeg_Params, height) == 20);
static_assert(offsetof(Jpeg_Params, rowStride) == 24);
static_assert(offsetof(Jpeg_Params, bitsPerPixel) == 28);
static_assert(offsetof(Jpeg_Params, quality) == 30);
static_assert(offsetof(Jpeg_Params, sampling) == 31);
static_assert(offsetof(Jpeg_Params, pixelOrder) == 32);

// The live addresses of the two address slots. A null address counts as a
// buffer of 0 bytes whatever size the record gives, so a missing buffer
// fails the pass instead of being read or written.
struct Jpeg_LiveBuffers {
  const BYTE* source;  // first byte of the pixel rows (the bottom row)
  BYTE* output;        // the output buffer of mode 1; not used in mode 0
};

// Status word values. Every call starts at Jpeg_StatusBase; failures or
// their bits into it, and several may combine.
enum : uint16_t {
  Jpeg_StatusBase = 0x2000,
  Jpeg_StatusBounds = 0x0005,      // a stream read or write would leave its buffer
  Jpeg_StatusEmptyImage = 0x0030,  // width or height is 0
  Jpeg_StatusDht = 0x0040,         // Huffman table segment failed
  Jpeg_StatusDqt = 0x0050,         // quantisation table segment failed
  Jpeg_StatusSof0 = 0x0070,        // frame header failed
  Jpeg_StatusScan = 0x0080,        // scan failed
  Jpeg_StatusApp0 = 0x0090,        // APP0 segment failed
  Jpeg_StatusBadDepth = 0x01A0,    // bits per pixel not 8, 16, 24 or 32
  Jpeg_StatusBadOption = 0x0F00,   // quality, sampling or mode out of range
};

// Modes of Jpeg_EncodeStart (only the low byte of the mode is read).
enum : uint32_t {
  Jpeg_ModeMeasure = 0,  // size pass: counts the stream, writes nothing
  Jpeg_ModeEncode = 1,   // encode pass: writes the stream into the output buffer
};

// Compresses one image into a baseline JFIF stream. The low 16 bits of the
// result are 0 on success and the status word on failure; on success the
// upper 16 bits are those of the stream length. The status word is kept per
// thread, so images encoded at the same time on two threads do not mix
// their codes.
typedef DWORD(WINAPI* Jpeg_EncodeStartProc)(Jpeg_Params* params, DWORD mode,
                                            const Jpeg_LiveBuffers* live);
