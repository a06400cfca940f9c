// Every kernel form the processor has, against the exact arithmetic: the
// transform with quantisation against the 32-bit transform and quantiser,
// the quantiser over its whole range, the colour rows against the per-pixel
// transform (reading no byte past the row), the down-sampling averages and
// the checksum against the portable form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "jpeg/jpeg_tables.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

class Kernels : public ::testing::TestWithParam<Jpeg_KernelLevel> {
 protected:
  void SetUp() override {
    if (Jpeg_SetKernelLevel(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
  }
  void TearDown() override { Jpeg_SetKernelLevel(Jpeg_BestKernelLevel()); }
  const Jpeg_Kernels& k() { return Jpeg_ActiveKernels(); }
};

// Random blocks, flat blocks (side by side with each other and with others,
// as the pairs below take them), and for every coefficient the
// block of 0s and 255s that drives it furthest (the sign pattern of its
// basis function), which reaches the largest intermediate sums.
std::vector<std::vector<uint8_t>> Blocks() {
  std::vector<std::vector<uint8_t>> blocks;
  std::mt19937 rng(77);
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> b(64);
    for (auto& v : b) v = static_cast<uint8_t>(rng());
    blocks.push_back(b);
  }
  for (int value : {0, 255, 128})
    blocks.push_back(std::vector<uint8_t>(64, static_cast<uint8_t>(value)));
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v)
      for (int invert = 0; invert < 2; ++invert) {
        std::vector<uint8_t> b(64);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            double basis =
                std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
            b[y * 8 + x] = (basis >= 0) != (invert == 1) ? 255 : 0;
          }
        blocks.push_back(b);
      }
  return blocks;
}

Jpeg_QuantTable TableAt(int quality, int which) {
  Jpeg_QuantTable table{};
  int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  for (int i = 0; i < 64; ++i) {
    int v = (kJpeg_QuantBase[which][1 + i] * scale + 50) / 100;
    v = v > 255 ? 255 : (v == 0 ? 1 : v);
    Jpeg_SetDivisor(&table, i, static_cast<uint16_t>(v * 8));
  }
  return table;
}

TEST_P(Kernels, transform_pair_equals_the_exact_transform_and_quantiser) {
  const auto blocks = Blocks();
  for (int quality : {1, 30, 85, 100}) {
    for (int which : {0, 1}) {
      Jpeg_QuantTable table = TableAt(quality, which);
      for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "quality " << quality << " table " << which << " block " << i);
        // The two blocks side by side in a plane of stride 16, and again
        // upside down with a negative stride.
        uint8_t plane[8][16];
        for (int r = 0; r < 8; ++r) {
          std::memcpy(&plane[r][0], &blocks[i][r * 8], 8);
          std::memcpy(&plane[r][8], &blocks[i + 1][r * 8], 8);
        }
        uint8_t flipped[8][16];
        for (int r = 0; r < 8; ++r) std::memcpy(flipped[r], plane[7 - r], 16);
        int16_t expected[2][64];
        for (int b = 0; b < 2; ++b) {
          int32_t c[64];
          Jpeg_ForwardDct(blocks[i + b].data(), c);
          Jpeg_QuantizeBlock(c, &table, expected[b]);
        }
        for (int direction = 0; direction < 2; ++direction) {
          alignas(32) int16_t got[2][64];
          uint64_t masks[2];
          if (direction == 0)
            k().transformPair(&plane[0][0], &plane[0][8], 16, &table, got[0], got[1], masks);
          else
            k().transformPair(&flipped[7][0], &flipped[7][8], -16, &table, got[0], got[1], masks);
          for (int b = 0; b < 2; ++b) {
            ASSERT_EQ(0, std::memcmp(got[b], expected[b], sizeof got[b])) << "block " << b;
            uint64_t mask = 0;
            for (int n = 0; n < 64; ++n) mask |= static_cast<uint64_t>(expected[b][n] != 0) << n;
            ASSERT_EQ(masks[b], mask) << "block " << b;
          }
        }
      }
    }
  }
}

TEST_P(Kernels, quantiser_divides_exactly_over_the_whole_range) {
  for (uint32_t value = 1; value <= 255; ++value) {
    Jpeg_QuantTable table{};
    for (int i = 0; i < 64; ++i) Jpeg_SetDivisor(&table, i, static_cast<uint16_t>(value * 8));
    const int32_t d = static_cast<int32_t>(value * 8);
    for (int32_t start = -8192; start <= 8192; start += 64) {
      int16_t in[64], out[64];
      for (int i = 0; i < 64; ++i) in[i] = static_cast<int16_t>(std::min(start + i, 8192));
      k().quantize(in, &table, out);
      for (int i = 0; i < 64; ++i) {
        int32_t c = in[i];
        int32_t expected = ((c < 0 ? -c : c) + d / 2) / d * (c < 0 ? -1 : 1);
        if (out[i] != expected) FAIL() << c << " / " << d << " gave " << out[i];
      }
    }
  }
}

struct LayoutCase {
  Jpeg_PixelLayout layout;
  int bytes;
};

TEST_P(Kernels, colour_rows_equal_the_pixel_transform_and_stay_inside_the_row) {
  const LayoutCase layouts[] = {{Jpeg_LayoutBgr24, 3},  {Jpeg_LayoutRgb24, 3},
                                {Jpeg_LayoutBgrx32, 4}, {Jpeg_LayoutRgbx32, 4},
                                {Jpeg_LayoutBgr555, 2}, {Jpeg_LayoutRgb555, 2}};
  std::mt19937 rng(5);
  std::vector<uint32_t> counts;
  for (uint32_t n = 1; n <= 80; ++n) counts.push_back(n);
  for (uint32_t n : {255u, 256u, 257u, 1000u}) counts.push_back(n);
  for (const LayoutCase& c : layouts) {
    for (uint32_t count : counts) {
      SCOPED_TRACE(testing::Message() << "layout " << c.layout << " count " << count);
      // Exactly the row's bytes on the heap: a read past them is caught.
      std::unique_ptr<uint8_t[]> row(new uint8_t[count * c.bytes]);
      for (uint32_t i = 0; i < count * c.bytes; ++i) row[i] = static_cast<uint8_t>(rng());
      // Extremes at the start, where the vector steps take them.
      const uint8_t extremes[][3] = {
          {0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}};
      for (uint32_t i = 0; i < count && i < 5 && c.bytes >= 3; ++i)
        std::memcpy(&row[i * c.bytes], extremes[i], 3);
      std::vector<uint8_t> y(count), cb(count), cr(count);
      k().convertRow[c.layout](row.get(), count, y.data(), cb.data(), cr.data());
      for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = &row[i * c.bytes];
        int r, g, b;
        if (c.bytes == 2) {
          int w = p[0] | p[1] << 8;
          int low = (w & 0x1F) << 3, mid = (w >> 5 & 0x1F) << 3, high = (w >> 10 & 0x1F) << 3;
          g = mid;
          r = c.layout == Jpeg_LayoutBgr555 ? high : low;
          b = c.layout == Jpeg_LayoutBgr555 ? low : high;
        } else {
          const bool blueFirst = c.layout == Jpeg_LayoutBgr24 || c.layout == Jpeg_LayoutBgrx32;
          r = blueFirst ? p[2] : p[0], g = p[1], b = blueFirst ? p[0] : p[2];
        }
        uint8_t ey, ecb, ecr;
        Jpeg_RgbToYcc(r, g, b, &ey, &ecb, &ecr);
        ASSERT_EQ(y[i], ey) << "pixel " << i;
        ASSERT_EQ(cb[i], ecb) << "pixel " << i;
        ASSERT_EQ(cr[i], ecr) << "pixel " << i;
      }
    }
  }
}

TEST_P(Kernels, down_sampling_truncates_the_averages) {
  std::mt19937 rng(9);
  for (uint32_t count = 8; count <= 136; count += 8) {
    std::vector<uint8_t> row0(2 * count), row1(2 * count);
    for (size_t i = 0; i < row0.size(); ++i)
      row0[i] = static_cast<uint8_t>(rng()), row1[i] = static_cast<uint8_t>(rng());
    row0[0] = row0[1] = row1[0] = row1[1] = 255;  // the largest sum
    std::vector<uint8_t> out420(count), out422(count);
    k().downsample420(row0.data(), row1.data(), count, out420.data());
    k().downsample422(row0.data(), count, out422.data());
    for (uint32_t i = 0; i < count; ++i) {
      ASSERT_EQ(out420[i], (row0[2 * i] + row0[2 * i + 1] + row1[2 * i] + row1[2 * i + 1]) >> 2)
          << i;
      ASSERT_EQ(out422[i], (row0[2 * i] + row0[2 * i + 1]) >> 1) << i;
    }
  }
}

TEST_P(Kernels, checksum_lanes_equal_the_portable_form) {
  std::mt19937_64 rng(11);
  uint64_t secret[24];
  for (auto& s : secret) s = rng();
  std::vector<uint8_t> data(4096);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  uint64_t expected[4] = {1, 2, 3, 4}, got[4] = {1, 2, 3, 4};
  Jpeg_PortableChecksumBlocks(expected, data.data(), data.size(), secret);
  k().checksumBlocks(got, data.data(), data.size(), secret);
  EXPECT_EQ(0, std::memcmp(expected, got, sizeof got));
  // Swapping two 512-byte blocks changes the lanes.
  std::vector<uint8_t> swapped(data);
  std::swap_ranges(swapped.begin(), swapped.begin() + 512, swapped.begin() + 512);
  uint64_t other[4] = {1, 2, 3, 4};
  k().checksumBlocks(other, swapped.data(), swapped.size(), secret);
  EXPECT_NE(0, std::memcmp(expected, other, sizeof other));
}

INSTANTIATE_TEST_SUITE_P(Forms, Kernels,
                         ::testing::Values(Jpeg_KernelPortable, Jpeg_KernelSse2, Jpeg_KernelAvx2),
                         jpeg_test::KernelFormName);

// Run alone in a process of its own with QUARTEN_JPEG_KERNELS set (see
// CMakeLists.txt; a suite named *ChildProcess is not listed as a test of
// its own): the first use of the kernels takes the named form.
TEST(KernelChoiceChildProcess, the_environment_names_the_form_of_the_process) {
  const char* name = std::getenv("QUARTEN_JPEG_KERNELS");
  if (!name) GTEST_SKIP() << "QUARTEN_JPEG_KERNELS not set";
  const Jpeg_KernelLevel named = !std::strcmp(name, "portable") ? Jpeg_KernelPortable
                                 : !std::strcmp(name, "sse2")   ? Jpeg_KernelSse2
                                                                : Jpeg_KernelAvx2;
  const Jpeg_KernelLevel expected = named < Jpeg_BestKernelLevel() ? named : Jpeg_BestKernelLevel();
  EXPECT_EQ(Jpeg_ActiveKernels().level, expected);
}

TEST(KernelChoice, levels_fall_back_to_what_the_processor_has) {
  const Jpeg_KernelLevel best = Jpeg_BestKernelLevel();
  EXPECT_EQ(Jpeg_SetKernelLevel(Jpeg_KernelPortable), Jpeg_KernelPortable);
  EXPECT_EQ(Jpeg_ActiveKernels().level, Jpeg_KernelPortable);
  EXPECT_EQ(Jpeg_SetKernelLevel(Jpeg_KernelAvx2), best);
  EXPECT_EQ(Jpeg_ActiveKernels().level, best);
}

}  // namespace
