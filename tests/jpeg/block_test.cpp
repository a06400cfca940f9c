// Block coding: the transform, the quantiser and the Huffman coding of DC
// differences and AC runs, down to the bits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

using jpeg_test::Hex;

// The orthonormal 2-D DCT-II, scaled by 8 as the encoder's output is.
void ReferenceDct(const uint8_t* samples, double* out) {
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          sum += (samples[y * 8 + x] - 128.0) * std::cos((2 * x + 1) * u * M_PI / 16) *
                 std::cos((2 * y + 1) * v * M_PI / 16);
      double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
      out[v * 8 + u] = 8 * 0.25 * cu * cv * sum;
    }
}

std::vector<std::vector<uint8_t>> TestBlocks() {
  std::vector<std::vector<uint8_t>> blocks;
  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) {
    std::vector<uint8_t> b(64);
    for (auto& s : b) s = static_cast<uint8_t>(rng());
    blocks.push_back(b);
  }
  // Extremes: flat ends, checkerboards, stripes that drive one coefficient
  // to its largest magnitude.
  for (int kind = 0; kind < 6; ++kind) {
    std::vector<uint8_t> b(64);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = kind == 0   ? true
                  : kind == 1 ? false
                  : kind == 2 ? ((x + y) & 1)
                  : kind == 3 ? (x < 4)
                  : kind == 4 ? (y & 1)
                              : ((x ^ y) & 4);
        b[y * 8 + x] = on ? 255 : 0;
      }
    blocks.push_back(b);
  }
  return blocks;
}

TEST(ForwardDct, flat_mid_grey_gives_all_zero_coefficients) {
  uint8_t samples[64];
  std::memset(samples, 128, sizeof samples);
  int32_t coefficients[64];
  Jpeg_ForwardDct(samples, coefficients);
  for (int32_t c : coefficients) EXPECT_EQ(c, 0);
}

TEST(ForwardDct, stays_within_rounding_of_the_exact_transform) {
  for (const auto& block : TestBlocks()) {
    int32_t coefficients[64];
    double exact[64];
    Jpeg_ForwardDct(block.data(), coefficients);
    ReferenceDct(block.data(), exact);
    for (int i = 0; i < 64; ++i) ASSERT_NEAR(coefficients[i], exact[i], 3.0) << "coefficient " << i;
  }
}

TEST(Quantize, rounds_to_the_nearest_multiple_halves_away_from_zero) {
  struct Case {
    int32_t coefficient;
    uint16_t divisor;
    int16_t expected;
  };
  const Case cases[] = {
      {12, 8, 2},      {11, 8, 1},      {-12, 8, -2},      {3, 8, 0},       {-3, 8, 0},
      {4, 8, 1},       {-4, 8, -1},     {0, 8, 0},         {8191, 8, 1024}, {-8192, 8, -1024},
      {1019, 2040, 0}, {1020, 2040, 1}, {-3060, 2040, -2},
  };
  for (const Case& c : cases) {
    Jpeg_QuantTable table{};
    for (int i = 0; i < 64; ++i) Jpeg_SetDivisor(&table, i, c.divisor);
    int32_t coefficients[64] = {};
    coefficients[5] = c.coefficient;
    int16_t q[64];
    Jpeg_QuantizeBlock(coefficients, &table, q);
    EXPECT_EQ(q[5], c.expected) << c.coefficient << " / " << c.divisor;
  }
}

// The multiply-and-shift division must equal true division for every
// divisor the quality scaling can produce and every dividend a transform
// of 8-bit samples can reach, with a wide margin.
TEST(Quantize, reciprocal_division_is_exact_over_the_whole_range) {
  // Every position of a block has the divisor: a block quantizes 64
  // consecutive coefficients at once.
  for (uint32_t value = 1; value <= 255; ++value) {
    Jpeg_QuantTable table{};
    for (int i = 0; i < 64; ++i) Jpeg_SetDivisor(&table, i, static_cast<uint16_t>(value * 8));
    const uint32_t d = value * 8;
    for (int32_t first = -(1 << 14); first < (1 << 14); first += 64) {
      int32_t coefficients[64];
      for (int i = 0; i < 64; ++i) coefficients[i] = first + i;
      int16_t q[64];
      Jpeg_QuantizeBlock(coefficients, &table, q);
      for (int i = 0; i < 64; ++i) {
        const int32_t c = coefficients[i];
        uint32_t t = static_cast<uint32_t>(c < 0 ? -c : c) + d / 2;
        int32_t expected = static_cast<int32_t>(t / d) * (c < 0 ? -1 : 1);
        if (q[i] != expected) FAIL() << c << " / " << d << " gave " << q[i];
      }
    }
  }
}

// A state whose tables come from the DHT segment, writing into a buffer.
struct CoderRig {
  Jpeg_EncoderState state{};
  Jpeg_Stream out{};
  uint8_t buffer[8192] = {};
  explicit CoderRig(uint16_t passKind = Jpeg_PassEncode, uint32_t capacity = 8192) {
    Jpeg_Stream scratch;
    Jpeg_CountStream(&scratch);
    state.output = &scratch;
    state.componentCount = 3;
    EXPECT_TRUE(Jpeg_WriteDht(&state));
    if (passKind == Jpeg_PassEncode)
      Jpeg_MemStream(&out, capacity, buffer);
    else
      Jpeg_CountStream(&out);
    state.output = &out;
    state.passKind = passKind;
  }
  std::string Flushed() {
    EXPECT_TRUE(out.FlushBits(&out));
    return Hex(buffer, out.position);
  }
};

TEST(BlockCoder, dc_differences_of_one_code_category_one_and_its_bit) {
  struct Case {
    int difference;
    const char* bytes;
  };
  // Luminance DC category 1 is 010; the extra bit follows, then 1-padding.
  const Case cases[] = {{-1, "4F"}, {1, "5F"}, {0, "3F"}, {-2, "6F"}, {3, "7F"}};
  for (const Case& c : cases) {
    CoderRig rig;
    ASSERT_TRUE(Jpeg_WriteHuffmanCode(&rig.state, rig.state.components[0].dcTable, c.difference));
    EXPECT_EQ(rig.Flushed(), c.bytes) << c.difference;
  }
}

std::array<int16_t, 64> ZigZagBlock(std::initializer_list<std::pair<int, int16_t>> values) {
  // Zig-zag position -> natural index, walked out by its diagonals.
  int natural[64];
  int k = 0;
  for (int s = 0; s < 15; ++s)
    for (int i = 0; i <= s; ++i) {
      int row = (s % 2) ? i : s - i;
      int col = s - row;
      if (row < 8 && col < 8) natural[k++] = row * 8 + col;
    }
  std::array<int16_t, 64> block{};
  for (auto [position, value] : values) block[natural[position]] = value;
  return block;
}

TEST(BlockCoder, ac_runs_zrl_and_end_of_block) {
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, int16_t>> values;
    const char* bytes;
  };
  const Case cases[] = {
      // EOB 1010, padded.
      {"empty_block_is_one_eob", {}, "AF"},
      // 0x01 "00" + bit 1, 0x01 "00" + bit 0 (for -1), EOB.
      {"adjacent_ones", {{1, 1}, {2, -1}}, "22 BF"},
      // ZRL 11111111001, 0x41 111011 + 1, EOB 1010.
      {"twenty_zeros_then_a_value", {{21, 1}}, "FF 00 3D EB"},
      // Value at 63 ends the block: no EOB after it. Run 62 = three ZRL and
      // 0xE1 (1111111111101011, 16 bits) + bit 1, then 1-padding.
      {"last_position_has_no_eob", {{63, 1}}, "FF 00 3F E7 FC FF 00 F5 FF 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoderRig rig;
    auto block = ZigZagBlock(c.values);
    ASSERT_TRUE(
        Jpeg_EncodeAcCoefficients(rig.state.components[0].acTable, &rig.state, block.data()));
    EXPECT_EQ(rig.Flushed(), c.bytes);
  }
}

TEST(BlockCoder, block_coder_updates_the_predictor_per_component) {
  CoderRig rig;
  std::array<int16_t, 64> block{};
  block[0] = 5;
  ASSERT_TRUE(Jpeg_EncodeBlock(&rig.state, 0, block.data()));
  EXPECT_EQ(rig.state.components[0].dcPredictor, 5);
  EXPECT_EQ(rig.state.components[1].dcPredictor, 0);
  ASSERT_TRUE(Jpeg_EncodeBlock(&rig.state, 0, block.data()));  // difference 0 now
  // 5: category 3 "100" + 101, EOB 1010; then 0: "00", EOB 1010.
  EXPECT_EQ(rig.Flushed(), "96 8A");
}

TEST(BlockCoder, size_pass_counts_what_the_encode_pass_stores) {
  std::mt19937 rng(99);
  CoderRig encode(Jpeg_PassEncode), measure(Jpeg_PassMeasure);
  for (int i = 0; i < 40; ++i) {
    std::array<int16_t, 64> block{};
    for (auto& v : block)
      v = (rng() % 3 == 0) ? static_cast<int16_t>(static_cast<int>(rng() % 2001) - 1000) : 0;
    ASSERT_TRUE(Jpeg_EncodeBlock(&encode.state, i % 3, block.data()));
    ASSERT_TRUE(Jpeg_EncodeBlock(&measure.state, i % 3, block.data()));
  }
  ASSERT_TRUE(encode.out.FlushBits(&encode.out));
  ASSERT_TRUE(measure.out.FlushBits(&measure.out));
  EXPECT_EQ(measure.out.capacity, encode.out.position);
}

TEST(BlockCoder, a_run_that_does_not_fit_stores_nothing_and_sets_no_status_bit) {
  Jpeg_ResetStatus();
  CoderRig rig(Jpeg_PassEncode, 2);
  std::memset(rig.buffer, 0xEE, sizeof rig.buffer);
  auto block = ZigZagBlock({{21, 1}});  // DC run 0 bytes, AC run FF 00 3D
  EXPECT_FALSE(Jpeg_EncodeBlock(&rig.state, 0, block.data()));
  EXPECT_EQ(rig.buffer[0], 0xEE);
  EXPECT_GT(rig.out.position, rig.out.capacity);
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase);
}

}  // namespace
