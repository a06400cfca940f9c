// Pixel conversion and MCU assembly: colour values, the pixel layouts of
// each depth and order, edge replication and the source bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

using namespace jpeg_test;

// A state positioned over one source image, ready to convert MCUs.
struct ConverterRig {
  Jpeg_EncoderState state{};
  Jpeg_Stream input{};
  ConverterRig(SourceImage& image, uint8_t sampling, uint32_t sourceSize) {
    Jpeg_MemStream(&input, sourceSize, image.bytes.data());
    state.input = &input;
    state.width = image.width;
    state.height = image.height;
    state.rowStride = StrideOf(image.width, image.bitsPerPixel);
    const bool grey = image.bitsPerPixel == 8;
    state.componentCount = grey ? 1 : 3;
    state.mcuWidth = grey || sampling == 2 ? 8 : 16;
    state.mcuHeight = grey || sampling != 0 ? 8 : 16;
    state.assembler = sampling == 0 ? Jpeg_AssembleMcu420
                                    : (sampling == 1 ? Jpeg_AssembleMcu422 : Jpeg_AssembleMcu444);
    Jpeg_ComputeMcuCounts(&state);
  }
  ConverterRig(SourceImage& image, uint8_t sampling)
      : ConverterRig(image, sampling, static_cast<uint32_t>(image.bytes.size())) {}
};

struct YccCase {
  uint8_t r, g, b;
  uint8_t y, cb, cr;
};

TEST(ColourTransform, values_of_the_fixed_point_transform) {
  const YccCase cases[] = {
      {255, 255, 255, 255, 128, 128}, {0, 0, 255, 29, 255, 107},  // Cb sum of 256 is limited
      {0, 0, 0, 0, 128, 128},         {255, 0, 0, 77, 85, 255},   // Cr limited
      {0, 255, 0, 149, 43, 21},       {128, 128, 128, 128, 128, 128}, {1, 2, 3, 2, 129, 127},
  };
  for (const YccCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    uint8_t y, cb, cr;
    Jpeg_RgbToYcc(c.r, c.g, c.b, &y, &cb, &cr);
    EXPECT_EQ(int(y), int(c.y));
    EXPECT_EQ(int(cb), int(c.cb));
    EXPECT_EQ(int(cr), int(c.cr));
  }
}

// One pixel in every layout must give the samples of the RGB it stands for.
TEST(Converters, every_layout_reads_its_channels) {
  struct LayoutCase {
    const char* name;
    int bitsPerPixel;
    uint8_t pixelOrder;
    std::vector<uint8_t> pixel;  // bytes of one pixel as stored
    uint8_t r, g, b;
  };
  const LayoutCase cases[] = {
      {"bgr24", 24, 1, {10, 20, 30}, 30, 20, 10},
      {"rgb24", 24, 0, {10, 20, 30}, 10, 20, 30},
      {"rgb24_any_other_order_value", 24, 7, {10, 20, 30}, 10, 20, 30},
      {"bgrx32", 32, 1, {10, 20, 30, 99}, 30, 20, 10},
      {"rgbx32", 32, 0, {10, 20, 30, 99}, 10, 20, 30},
      {"bgr555_white", 16, 1, {0xFF, 0x7F}, 248, 248, 248},
      {"bgr555_bit15_ignored", 16, 1, {0xFF, 0xFF}, 248, 248, 248},
      {"bgr555_red_high", 16, 1, {0x00, 0x7C}, 248, 0, 0},
      {"rgb555_red_low", 16, 0, {0x1F, 0x00}, 248, 0, 0},
      {"rgb555_green", 16, 0, {0xE0, 0x03}, 0, 248, 0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image;
    image.width = image.height = 1;
    image.bitsPerPixel = static_cast<uint16_t>(c.bitsPerPixel);
    image.pixelOrder = c.pixelOrder;
    image.bytes.assign(4, 0);
    std::memcpy(image.bytes.data(), c.pixel.data(), c.pixel.size());
    ConverterRig rig(image, 2);
    Jpeg_Params p = ParamsFor(image, 50, 2);
    Jpeg_Options options{};
    ASSERT_TRUE(Jpeg_CheckParams(&p, &options));
    rig.state.converter = options.converter;
    uint8_t mcu[512];
    ASSERT_TRUE(options.converter(&rig.state, mcu));
    uint8_t y, cb, cr;
    Jpeg_RgbToYcc(c.r, c.g, c.b, &y, &cb, &cr);
    EXPECT_EQ(mcu[0], y);
    EXPECT_EQ(mcu[64], cb);
    EXPECT_EQ(mcu[128], cr);
    EXPECT_EQ(mcu[63], y);  // replicated across the block
  }
}

// The 16x16 Y plane rebuilt from the four Y blocks of a 4:2:0 MCU.
std::vector<uint8_t> YPlaneOf420(const uint8_t* mcu) {
  std::vector<uint8_t> plane(256);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      int block = (r / 8) * 2 + c / 8;
      plane[r * 16 + c] = mcu[block * 64 + (r % 8) * 8 + c % 8];
    }
  return plane;
}

TEST(Converters, partial_mcus_repeat_the_last_column_and_row) {
  // Every pixel distinct in grey level, so a wrong source pixel shows.
  std::vector<uint8_t> rgb(17 * 17 * 3);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x)
      for (int c = 0; c < 3; ++c) rgb[(y * 17 + x) * 3 + c] = static_cast<uint8_t>(y * 13 + x * 2);
  SourceImage image = MakeSource(rgb, 17, 17, 24, 1);
  ConverterRig rig(image, 0);
  ASSERT_EQ(rig.state.mcusPerRow, 2);
  ASSERT_EQ(rig.state.totalMcus, 4u);
  auto grey = [&](int x, int y) { return rgb[(y * 17 + x) * 3]; };
  for (uint32_t index = 0; index < 4; ++index) {
    SCOPED_TRACE(testing::Message() << "MCU " << index);
    rig.state.mcuIndex = index;
    uint8_t mcu[512];
    ASSERT_TRUE(Jpeg_ConvertBgr24(&rig.state, mcu));
    std::vector<uint8_t> plane = YPlaneOf420(mcu);
    const int x0 = (index % 2) * 16, y0 = (index / 2) * 16;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        ASSERT_EQ(plane[r * 16 + c], grey(std::min(x0 + c, 16), std::min(y0 + r, 16)))
            << r << "," << c;
    // Chroma of grey is neutral everywhere.
    for (int i = 4 * 64; i < 6 * 64; ++i) ASSERT_EQ(mcu[i], 128);
  }
}

TEST(Converters, one_pixel_wide_grey_fills_every_column) {
  std::vector<uint8_t> rgb(1 * 10 * 3);
  for (int y = 0; y < 10; ++y) rgb[y * 3 + 1] = static_cast<uint8_t>(10 + y);
  SourceImage image = MakeSource(rgb, 1, 10, 8, 0);
  ConverterRig rig(image, 0);
  for (uint32_t index = 0; index < 2; ++index) {
    rig.state.mcuIndex = index;
    uint8_t mcu[512];
    ASSERT_TRUE(Jpeg_ConvertGray8(&rig.state, mcu));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) ASSERT_EQ(mcu[r * 8 + c], 10 + std::min<int>(index * 8 + r, 9));
  }
}

TEST(Converters, grey_needs_an_8x8_mcu) {
  SourceImage image = FlatSource(8, 8, 8, 0, 1, 2, 3);
  ConverterRig rig(image, 0);
  rig.state.mcuWidth = 16;
  uint8_t mcu[512];
  EXPECT_FALSE(Jpeg_ConvertGray8(&rig.state, mcu));
}

TEST(Assemblers, chroma_averages_truncate) {
  uint8_t y[256], cb[256], cr[256];
  for (int i = 0; i < 256; ++i) y[i] = static_cast<uint8_t>(i), cb[i] = 2, cr[i] = 200;
  cb[0] = 1;    // 1 + 2 + 2 + 2 = 7, / 4 -> 1
  cr[0] = 201;  // 201 + 200 = 401, / 2 -> 200 (4:2:2), 801 / 4 -> 200 (4:2:0)
  uint8_t mcu[512];
  Jpeg_AssembleMcu420(mcu, y, cb, cr);
  EXPECT_EQ(mcu[4 * 64], 1);
  EXPECT_EQ(mcu[4 * 64 + 1], 2);
  EXPECT_EQ(mcu[5 * 64], 200);
  EXPECT_EQ(mcu[64 + 0], 8);        // Y1 starts at column 8
  EXPECT_EQ(mcu[2 * 64 + 0], 128);  // Y2 starts at row 8
  EXPECT_EQ(mcu[3 * 64 + 63], 255);

  cb[1] = 1;  // 1 + 1 = 2 -> 1 in 4:2:2
  Jpeg_AssembleMcu422(mcu, y, cb, cr);
  EXPECT_EQ(mcu[2 * 64], 1);
  EXPECT_EQ(mcu[3 * 64], 200);
  EXPECT_EQ(mcu[64 + 8], 16 + 8);  // Y1 row 1 column 0 = plane (1, 8)
}

TEST(Converters, a_source_one_byte_short_fails_on_the_first_mcu) {
  // The first MCU's top row is the last row in memory: its last byte is the
  // one missing.
  SourceImage image = FlatSource(4, 8, 24, 1, 9, 9, 9);
  ASSERT_EQ(image.bytes.size(), 8u * 12);
  Encoded e = EncodeWithCore(image, 75, 2);
  EXPECT_EQ(e.measureResult & 0xFFFF, 0u);  // with the full source

  for (uint8_t sampling : {0, 1, 2}) {
    Jpeg_Params p = ParamsFor(image, 75, sampling);
    p.sourceSize = 8 * 12 - 1;
    Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
    EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live), 0x2085u);
    EXPECT_EQ(p.outputSize, 0u);
  }
}

TEST(Converters, grey_row_start_past_the_source_fails_without_the_bounds_bit) {
  SourceImage image = FlatSource(8, 8, 8, 0, 9, 9, 9);
  Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
  Jpeg_Params p = ParamsFor(image, 75, 0);
  p.sourceSize = 7 * 8;  // the top row starts at 56: not in the source
  EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live), 0x2080u);
  p.sourceSize = 7 * 8 + 3;  // the row starts inside but ends outside
  EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live), 0x2085u);
}

}  // namespace
