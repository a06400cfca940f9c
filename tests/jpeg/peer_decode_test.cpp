// Every stream the encoder writes is read back by an independent decoder
// (libjpeg-turbo): it must decode without a warning, with the frame the
// caller asked for, and with pixels close to the source.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

using namespace jpeg_test;

// At 24 and 32 bits, order 1 stores blue first and order 0 stores red first.
struct DepthCase {
  int bitsPerPixel;
  uint8_t pixelOrder;
};

// A window of a larger scene, so that a small image still looks like part of
// a photograph rather than a whole scene squeezed into a few pixels.
std::vector<uint8_t> PhotoCrop(uint32_t width, uint32_t height) {
  // The scene is rendered once and shared by later calls. The crop starts at column 60, row 110
  // and nothing checks its bounds: a width over 260 would run into the next scene row, and a
  // height over 210 would read past the end. The largest sizes used here, 203 wide and 75 high,
  // stay inside.
  static const std::vector<uint8_t> scene = quarten_samples::SynthesizePhoto(320, 320, 0.5f);
  std::vector<uint8_t> rgb;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) rgb.push_back(scene[((y + 110) * 320 + x + 60) * 3 + c]);
  return rgb;
}

class PeerDecode : public ::testing::TestWithParam<DepthCase> {};

// Sizes that fill no MCU exactly, besides a single pixel and one exact fit.
const struct {
  uint32_t width, height;
} kSizes[] = {{1, 1}, {17, 17}, {33, 9}, {9, 31}, {100, 75}, {16, 16}, {203, 2}};

const uint8_t kQualities[] = {1, 10, 25, 50, 75, 90, 100};

// Each depth runs 7 sizes, 3 samplings and 7 qualities, so 147 streams.
TEST_P(PeerDecode, every_sampling_quality_and_odd_size_decodes_close_to_the_source) {
  const DepthCase depth = GetParam();
  const bool grey = depth.bitsPerPixel == 8;
  for (const auto& size : kSizes) {
    std::vector<uint8_t> rgb = PhotoCrop(size.width, size.height);
    SourceImage image =
        MakeSource(rgb, size.width, size.height, depth.bitsPerPixel, depth.pixelOrder);
    // The reference is what the stored pixels can still express, not the original rgb. A 16-bit
    // pixel keeps five bits a channel, so 255 comes back as 248, and that loss must not count
    // against the encoder.
    std::vector<uint8_t> expected = image.seenRgb;
    // A grey stream decodes to one sample per pixel, so the reference shrinks to the middle byte
    // of each triple: indices 1, 4, 7 and so on.
    if (grey) {
      expected.clear();
      for (size_t i = 1; i < image.seenRgb.size(); i += 3) expected.push_back(image.seenRgb[i]);
    }
    // Sampling 0 is 4:2:0, 1 is 4:2:2 and 2 is 4:4:4.
    for (uint8_t sampling = 0; sampling < 3; ++sampling) {
      for (uint8_t quality : kQualities) {
        // The casts to int matter: a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " sampling "
                                        << int(sampling) << " quality " << int(quality));
        Encoded e = EncodeWithCore(image, quality, sampling);
        // Success is judged by the low 16 bits alone; higher bits of the result may be set.
        ASSERT_EQ(e.measureResult & 0xFFFF, 0u);
        ASSERT_EQ(e.encodeResult & 0xFFFF, 0u);
        // Callers allocate the output from the size pass, so both passes must agree to the byte.
        ASSERT_EQ(e.stream.size(), e.measured);
        Decoded d = DecodeWithPeer(e.stream, !grey);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.warnings, 0);
        EXPECT_EQ(d.width, size.width);
        EXPECT_EQ(d.height, size.height);
        EXPECT_EQ(d.components, grey ? 1 : 3);
        // Coarse floors: a stream that decodes to garbage lands far below.
        double floor = quality >= 90 ? 30 : (quality >= 50 ? 24 : 14);
        EXPECT_GT(Psnr(d.pixels, expected), floor);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, PeerDecode,
                         ::testing::Values(DepthCase{8, 0}, DepthCase{16, 0}, DepthCase{16, 1},
                                           DepthCase{24, 0}, DepthCase{24, 1}, DepthCase{32, 0},
                                           DepthCase{32, 1}),
                         [](const auto& info) {
                           // Test names must be unique and hold only letters, digits and
                           // underscores, giving for example 24bpp_order1.
                           return std::to_string(info.param.bitsPerPixel) + "bpp_order" +
                                  std::to_string(info.param.pixelOrder);
                         });

TEST(PeerDecodePhoto, photograph_at_quality_90_is_above_35_db_in_every_mode) {
  const uint32_t width = 301, height = 217;
  std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(width, height, 1.0f);
  for (int bpp : {8, 16, 24, 32}) {
    SourceImage image = MakeSource(rgb, width, height, bpp, 1);
    std::vector<uint8_t> expected = image.seenRgb;
    if (bpp == 8) {
      expected.clear();
      for (size_t i = 1; i < image.seenRgb.size(); i += 3) expected.push_back(image.seenRgb[i]);
    }
    for (uint8_t sampling = 0; sampling < 3; ++sampling) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp, sampling " << int(sampling));
      Encoded e = EncodeWithCore(image, 90, sampling);
      ASSERT_FALSE(e.stream.empty());
      Decoded d = DecodeWithPeer(e.stream, bpp != 8);
      ASSERT_TRUE(d.ok) << d.error;
      double psnr = Psnr(d.pixels, expected);
      EXPECT_GT(psnr, 35.0);
      // A repeated key would overwrite the earlier value, so depth and sampling are both part of
      // it, as in psnr_24_0.
      RecordProperty("psnr_" + std::to_string(bpp) + "_" + std::to_string(sampling),
                     std::to_string(psnr));
    }
  }
}

// A flat image has no chroma detail for subsampling to lose, so one tight limit serves all three
// samplings. Some error remains even before quantising: pure blue becomes Y 29 with Cb limited to
// 255, which decodes to 29 + 1.772 * 127, about 254.
TEST(PeerDecodePhoto, flat_colours_come_back_within_a_few_levels) {
  const uint8_t kColours[][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},     {0, 255, 0},
                                 {0, 0, 255}, {200, 30, 90},   {128, 128, 128}, {16, 240, 160}};
  for (const auto& c : kColours) {
    for (int bpp : {24, 32, 16}) {
      SourceImage image = FlatSource(37, 21, bpp, 1, c[0], c[1], c[2]);
      for (uint8_t sampling = 0; sampling < 3; ++sampling) {
        for (uint8_t quality : {50, 75, 90, 100}) {
          SCOPED_TRACE(testing::Message()
                       << "colour " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << " "
                       << bpp << " bpp sampling " << int(sampling) << " quality " << int(quality));
          Encoded e = EncodeWithCore(image, quality, sampling);
          ASSERT_FALSE(e.stream.empty());
          Decoded d = DecodeWithPeer(e.stream, true);
          ASSERT_TRUE(d.ok) << d.error;
          EXPECT_LE(MaxAbsDiff(d.pixels, image.seenRgb), 4);
        }
      }
    }
  }
}

// The peer's coefficients are exactly what the transform and quantiser of
// the encoder make of each block: the entropy coding loses nothing.
TEST(PeerDecodePhoto, peer_reads_back_the_exact_quantised_coefficients) {
  // Neither side is a multiple of 8: 61 columns need 8 blocks with 3 replicated columns, and 45
  // rows need 6 blocks with 3 replicated rows.
  const uint32_t width = 61, height = 45;
  std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(width, height, 0.2f);
  for (int bpp : {8, 24}) {
    for (uint8_t quality : {5, 50, 95, 100}) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp quality " << int(quality));
      SourceImage image = MakeSource(rgb, width, height, bpp, 0);
      // With 4:4:4 every component has one block per 8x8 pixels, so block (bx, by) maps straight
      // to pixels. Subsampled chroma would need averaging first.
      Encoded e = EncodeWithCore(image, quality, 2);
      ASSERT_FALSE(e.stream.empty());
      Coefficients peer = ReadCoefficientsWithPeer(e.stream);
      ASSERT_TRUE(peer.ok);
      const int components = bpp == 8 ? 1 : 3;
      ASSERT_EQ(peer.blocks.size(), static_cast<size_t>(components));
      for (int ci = 0; ci < components; ++ci) {
        Jpeg_QuantTable table{};
        // The divisors are rebuilt from the table the stream itself carries, at eight times each
        // step: a step of 16 becomes 128.
        for (int k = 0; k < 64; ++k)
          Jpeg_SetDivisor(&table, k, static_cast<uint16_t>(peer.quantTables[ci][k] * 8));
        int mismatches = 0;
        for (int by = 0; by < peer.blocksHigh[ci]; ++by) {
          for (int bx = 0; bx < peer.blocksWide[ci]; ++bx) {
            // The block's samples, edges replicated.
            uint8_t samples[64];
            for (int r = 0; r < 8; ++r)
              for (int col = 0; col < 8; ++col) {
                // Clamping repeats the last column: in block 7, column 7 would be x = 63 and
                // becomes 60.
                uint32_t x = std::min<uint32_t>(bx * 8 + col, width - 1);
                uint32_t y = std::min<uint32_t>(by * 8 + r, height - 1);
                const uint8_t* p = &image.seenRgb[(y * width + x) * 3];
                uint8_t ycc[3];
                Jpeg_RgbToYcc(p[0], p[1], p[2], &ycc[0], &ycc[1], &ycc[2]);
                // Grey samples bypass the colour transform; otherwise ci picks Y, Cb or Cr.
                samples[r * 8 + col] = bpp == 8 ? p[1] : ycc[ci];
              }
            int32_t coefficients[64];
            int16_t quantized[64];
            Jpeg_ForwardDct(samples, coefficients);
            Jpeg_QuantizeBlock(coefficients, &table, quantized);
            // Blocks are stored row by row, 64 coefficients each. With 8 blocks a row, bx = 2, by
            // = 1 starts at (8 + 2) * 64 = 640.
            const int16_t* got =
                &peer.blocks[ci][(static_cast<size_t>(by) * peer.blocksWide[ci] + bx) * 64];
            // Counting differing blocks yields one failure per component instead of one per block.
            if (std::memcmp(got, quantized, sizeof quantized) != 0) ++mismatches;
          }
        }
        EXPECT_EQ(mismatches, 0) << "component " << ci;
      }
    }
  }
}

}  // namespace
