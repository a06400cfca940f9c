// The encoder's inner loops in their instruction-set forms: colour rows,
// chroma down-sampling, the transform with quantisation, and the checksum of
// the source. Every form gives the same results bit for bit; one is chosen
// once per process (the best the processor has, or the one the
// QUARTEN_JPEG_KERNELS variable names: portable, sse2 or avx2), and tests
// switch forms through Jpeg_SetKernelLevel.
#pragma once

#include <cstddef>
#include <cstdint>

struct Jpeg_QuantTable;

enum Jpeg_KernelLevel : int {
  Jpeg_KernelPortable = 0,  // plain C++, whatever the compiler makes of it
  Jpeg_KernelSse2 = 1,
  Jpeg_KernelAvx2 = 2,
};

// Source pixel layouts of the colour depths, in the order of the table of
// row converters.
enum Jpeg_PixelLayout : int {
  Jpeg_LayoutBgr24,
  Jpeg_LayoutRgb24,
  Jpeg_LayoutBgrx32,
  Jpeg_LayoutRgbx32,
  Jpeg_LayoutBgr555,
  Jpeg_LayoutRgb555,
  Jpeg_LayoutCount,
};

// A 128-bit checksum of source pixels.
struct Jpeg_Checksum {
  uint64_t low, high;
  bool operator==(const Jpeg_Checksum&) const = default;
};

struct Jpeg_Kernels {
  Jpeg_KernelLevel level;
  // Converts `count` pixels into Y, Cb and Cr samples, one of each per
  // pixel; reads no byte outside the `count` pixels.
  void (*convertRow[Jpeg_LayoutCount])(const uint8_t* pixels, uint32_t count, uint8_t* y,
                                       uint8_t* cb, uint8_t* cr);
  // 2x2 averages (truncated) of two full-resolution rows: out[i] is the mean
  // of row0[2i], row0[2i+1], row1[2i], row1[2i+1]. `count` is a multiple of 8.
  void (*downsample420)(const uint8_t* row0, const uint8_t* row1, uint32_t count, uint8_t* out);
  // 2x1 averages (truncated): out[i] is the mean of row[2i] and row[2i+1].
  void (*downsample422)(const uint8_t* row, uint32_t count, uint8_t* out);
  // Transforms and quantises two 8x8 blocks of samples (rows `stride` bytes
  // apart, the stride may be negative) with one table: natural-order
  // coefficients into outA and outB, and for each block a mask with bit i set
  // when coefficient i (natural order) is not 0.
  void (*transformPair)(const uint8_t* a, const uint8_t* b, ptrdiff_t stride,
                        const Jpeg_QuantTable* table, int16_t* outA, int16_t* outB,
                        uint64_t* masks);
  // Quantises 64 transform outputs (natural order, each within +-8192).
  void (*quantize)(const int16_t* coefficients, const Jpeg_QuantTable* table, int16_t* out);
  // Folds `bytes` bytes into the checksum state (four 64-bit lanes) in
  // stripes of 32 bytes; `bytes` is a multiple of 512. `secret` holds 24
  // 64-bit words.
  void (*checksumBlocks)(uint64_t* lanes, const uint8_t* data, size_t bytes,
                         const uint64_t* secret);
};

// The forms in use, chosen on first use.
const Jpeg_Kernels& Jpeg_ActiveKernels();
// Makes `level` the form in use when the processor has it, else the best
// below it; returns the level now in use.
Jpeg_KernelLevel Jpeg_SetKernelLevel(Jpeg_KernelLevel level);
// The best level this processor runs.
Jpeg_KernelLevel Jpeg_BestKernelLevel();

// Each form's table (the SIMD ones only where the build targets x86-64).
const Jpeg_Kernels& Jpeg_PortableKernels();
const Jpeg_Kernels* Jpeg_Sse2Kernels();
const Jpeg_Kernels* Jpeg_Avx2Kernels();

// Pieces of the portable form that the other forms reuse for the depths
// they leave to it (5-5-5 pixels) and for tails.
void Jpeg_PortableConvertRow(Jpeg_PixelLayout layout, const uint8_t* pixels, uint32_t count,
                             uint8_t* y, uint8_t* cb, uint8_t* cr);
void Jpeg_PortableChecksumBlocks(uint64_t* lanes, const uint8_t* data, size_t bytes,
                                 const uint64_t* secret);
