// Fixtures of the encoder tests: source images in the caller's layout, one
// call of the encoder through its stages, and the peer decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/jpeg_params.h"
#include "jpeg/jpeg_kernels.h"

namespace jpeg_test {

// Pixels as the rendering core hands them over: bottom-up rows with a
// 4-byte aligned stride, in the depth and pixel order of the record.
struct SourceImage {
  uint32_t width = 0, height = 0;
  uint16_t bitsPerPixel = 24;
  uint8_t pixelOrder = 1;
  std::vector<uint8_t> bytes;
  // The RGB the encoder actually sees (5-bit fields expanded for 16 bits,
  // grey repeated), top row first.
  std::vector<uint8_t> seenRgb;
};

uint32_t StrideOf(uint32_t width, int bitsPerPixel);

// From RGB triples, top row first (grey takes the green channel).
SourceImage MakeSource(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height,
                       int bitsPerPixel, uint8_t pixelOrder);
SourceImage FlatSource(uint32_t width, uint32_t height, int bitsPerPixel, uint8_t pixelOrder,
                       uint8_t r, uint8_t g, uint8_t b);

Jpeg_Params ParamsFor(const SourceImage& image, uint8_t quality, uint8_t sampling);

struct Encoded {
  DWORD measureResult = 0;
  DWORD encodeResult = 0;
  uint32_t measured = 0;
  std::vector<uint8_t> stream;  // empty when a pass failed
};

// Both passes through the stages, as the rendering core calls them.
Encoded EncodeWithCore(const SourceImage& image, uint8_t quality, uint8_t sampling);

// The peer's view of a stream.
struct Decoded {
  bool ok = false;
  std::string error;
  int warnings = 0;
  uint32_t width = 0, height = 0;
  int components = 0;
  std::vector<uint8_t> pixels;  // RGB or grey, top row first
};
Decoded DecodeWithPeer(const std::vector<uint8_t>& stream, bool asRgb);

// Quantised coefficients as the peer reads them: per component, blocks in
// row-major block order, 64 values each in natural order.
struct Coefficients {
  bool ok = false;
  std::vector<int> blocksWide, blocksHigh;
  std::vector<std::vector<int16_t>> blocks;
  std::vector<std::vector<uint16_t>> quantTables;  // natural order, per component
};
Coefficients ReadCoefficientsWithPeer(const std::vector<uint8_t>& stream);

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
int MaxAbsDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

std::string Hex(const uint8_t* bytes, size_t count);

// "portable", "sse2" or "avx2": names of tests run once per kernel form.
std::string KernelFormName(const testing::TestParamInfo<Jpeg_KernelLevel>& info);

}  // namespace jpeg_test
