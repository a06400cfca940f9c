// Image and raster-pattern operators: their exact sizes and what the
// decoder reads back.
#include <gtest/gtest.h>

#include <functional>

#include "render/device/gstate_cache.h"
#include "render/device/image_ops.h"
#include "render/device/pdev.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using ImageOpsTest = CaptureTest;

// Pins the encoded size of each operator. A read block is 15 bytes of attributes and operator,
// then the data length, then the data. The length takes a tag and one byte up to 255, and a tag
// and four bytes from 256 on, hence the 2 and the 5 in the sums. The 8 x 8 definition adds up a
// begin of 35, a block of 15 + 2 + 32 with its one-byte rows padded to four, and an end of 1.
TEST_F(ImageOpsTest, operator_byte_counts) {
  // 300 wide and 200 high; the destination size is written as these differences, not as corners.
  RECTL dest{10, 20, 310, 220};
  // As long as the largest block read below, so no case reads past its end.
  Bytes row(300, 0x55);
  struct SizeCase {
    const char* name;
    std::function<void()> write;
    size_t bytes;
  } cases[] = {
      {"BeginImage",
       [&] { Xl_BeginImage(pdev(), 300, 200, RDR_BMF_24BPP, XL_DIRECT_PIXEL, &dest); }, 26},
      {"ReadImage head and short length",
       [&] { Xl_ReadImageBlock(pdev(), row.data(), 0, 1, 100, 1); }, 15 + 2 + 100},
      {"ReadImage head and long length",
       [&] { Xl_ReadImageBlock(pdev(), row.data(), 0, 1, 300, 1); }, 15 + 5 + 300},
      {"EndImage", [&] { Xl_EndImage(pdev()); }, 1},
      {"BeginRastPattern",
       [&] { Xl_BeginRastPattern(pdev(), 7, 8, 8, 8, 8, RDR_BMF_1BPP, XL_INDEXED_PIXEL); }, 35},
      {"ReadRastPattern of 255", [&] { Xl_ReadRastPatternBlock(pdev(), row.data(), 0, 8, 255, 0); },
       15 + 2 + 255},
      {"ReadRastPattern of 256", [&] { Xl_ReadRastPatternBlock(pdev(), row.data(), 0, 8, 256, 0); },
       15 + 5 + 256},
      {"EndRastPatternAndSelect", [&] { Xl_EndRastPatternAndSelect(pdev(), 7); }, 7},
      {"DefineRastPattern of 8 x 8", [&] { Xl_DefineRastPattern(pdev(), 3, row.data(), 8, 8, 8); },
       35 + 15 + 2 + 32 + 1},
  };
  for (const auto& c : cases) {
    c.write();
    // Taking the output here also clears it, so each size belongs to one case alone.
    EXPECT_EQ(Take().size(), c.bytes) << c.name;
  }
}

TEST_F(ImageOpsTest, image_sequence_reads_back) {
  RECTL dest{10, 20, 310, 220};
  Bytes data = {1, 2, 3, 4};
  ASSERT_TRUE(Xl_BeginImage(pdev(), 300, 200, RDR_BMF_8BPP, XL_INDEXED_PIXEL, &dest));
  ASSERT_TRUE(Xl_ReadImageBlock(pdev(), data.data(), 16, 2, 4, 3));
  Xl_EndImage(pdev());
  Bytes bytes = Take();
  // ColorMapping, ColorDepth, width, height, destination in that order.
  EXPECT_EQ(HexOf(Bytes(bytes.begin(), bytes.begin() + 26)),
            "C0 01 F8 64 C0 02 F8 62 C1 2C 01 F8 6C C1 C8 00 F8 6B D1 2C 01 C8 00 F8 67 B0");
  xl::Operators ops = xl::Decode(bytes);
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"BeginImage", "ReadImage", "EndImage"}));
  EXPECT_EQ(ops[1].Int("StartLine"), 16);
  EXPECT_EQ(ops[1].Int("BlockHeight"), 2);
  EXPECT_EQ(ops[1].Int("CompressMode"), 3);
  EXPECT_EQ(ops[1].Data(), data);
}

TEST_F(ImageOpsTest, pixel_formats_map_to_colour_depths) {
  RECTL dest{0, 0, 1, 1};
  const std::pair<DWORD, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 2}};
  for (auto [format, depth] : cases) {
    ASSERT_TRUE(Xl_BeginImage(pdev(), 1, 1, format, XL_DIRECT_PIXEL, &dest));
    EXPECT_EQ(xl::Decode(Take())[0].Int("ColorDepth"), depth) << format;
  }
  // The format has to be checked before the first attribute goes out, or a refused call would
  // leave half an operator in the stream.
  for (DWORD format : {0u, 4u, 6u, 7u}) {
    EXPECT_FALSE(Xl_BeginImage(pdev(), 1, 1, format, XL_DIRECT_PIXEL, &dest)) << format;
    EXPECT_FALSE(Xl_BeginRastPattern(pdev(), 1, 1, 1, 1, 1, format, XL_DIRECT_PIXEL)) << format;
    EXPECT_TRUE(Take().empty()) << "a format without a depth writes nothing";
  }
}

TEST_F(ImageOpsTest, missing_data_writes_no_block) {
  EXPECT_FALSE(Xl_ReadImageBlock(pdev(), nullptr, 0, 1, 10, 0));
  EXPECT_FALSE(Xl_ReadRastPatternBlock(pdev(), nullptr, 0, 1, 10, 0));
  EXPECT_FALSE(Xl_DefineRastPattern(pdev(), 1, nullptr, 8, 8, 8));
  Bytes data(8, 0xAA);
  // Eight bytes and a width of 8, but a height of 0: valid data alone is not enough to define a
  // pattern.
  EXPECT_FALSE(Xl_DefineRastPattern(pdev(), 1, data.data(), 8, 8, 0)) << "no rows";
  EXPECT_TRUE(Take().empty());
}

TEST_F(ImageOpsTest, raster_pattern_defines_selects_and_marks_the_brush) {
  // The calls for the current pattern take their id from here, both for the definition and for the
  // selection at the end.
  pdev()->wPatternId = 12;
  Bytes data(6, 0x0F);
  ASSERT_TRUE(Xl_BeginCurrentRastPattern(pdev(), 3, 2, RDR_BMF_24BPP, XL_DIRECT_PIXEL));
  EXPECT_EQ(pdev()->byBrushKind, RDR_BRUSH_PATTERN_DEFINED);
  ASSERT_TRUE(Xl_ReadRastPatternBlock(pdev(), data.data(), 0, 2, 6, RDR_RAST_METHOD_DEFAULT));
  // Changed on purpose between begin and end, so that an end call that touched the brush kind
  // would be noticed.
  pdev()->byBrushKind = RDR_BRUSH_RGB;
  Xl_EndCurrentRastPattern(pdev());
  EXPECT_EQ(pdev()->byBrushKind, RDR_BRUSH_RGB) << "ending the pattern leaves the cache";
  xl::Operators ops = xl::Decode(Take());
  ASSERT_EQ(xl::OpNames(ops), (std::vector<std::string>{"BeginRastPattern", "ReadRastPattern",
                                                        "EndRastPattern", "SetBrushSource"}));
  EXPECT_EQ(ops[0].Int("PatternDefineID"), 12);
  EXPECT_EQ(ops[0].Int("PatternPersistence"), 1);
  EXPECT_EQ(ops[0].Ints("DestinationSize"), (std::vector<int64_t>{3, 2}));
  EXPECT_EQ(ops[1].Int("CompressMode"), 3) << "the default method is delta row";
  EXPECT_EQ(ops[3].Int("PatternSelectID"), 12);

  // With this setting the destination grows four times each way, 3 x 2 to 12 x 8. The sized call
  // below is given 30 x 20 and keeps it unscaled.
  Rdr_GetSettings(pdev())->DevMode.oemPrivate.nColorPattern = 1;
  ASSERT_TRUE(Xl_BeginCurrentRastPattern(pdev(), 3, 2, RDR_BMF_24BPP, XL_DIRECT_PIXEL));
  EXPECT_EQ(xl::Decode(Take())[0].Ints("DestinationSize"), (std::vector<int64_t>{12, 8}));
  ASSERT_TRUE(
      Xl_BeginCurrentRastPatternSized(pdev(), 3, 2, 30, 20, RDR_BMF_24BPP, XL_DIRECT_PIXEL));
  EXPECT_EQ(xl::Decode(Take())[0].Ints("DestinationSize"), (std::vector<int64_t>{30, 20}));
}

TEST_F(ImageOpsTest, one_call_pattern_pads_rows_to_four_bytes) {
  Bytes brush = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  // A negative id must survive the round trip, so the id is written as a signed value.
  ASSERT_TRUE(Xl_DefineRastPattern(pdev(), -5, brush.data(), 8, 8, 8));
  xl::Operators ops = xl::Decode(Take());
  ASSERT_EQ(xl::OpNames(ops),
            (std::vector<std::string>{"BeginRastPattern", "ReadRastPattern", "EndRastPattern"}));
  EXPECT_EQ(ops[0].Int("ColorMapping"), 1);
  EXPECT_EQ(ops[0].Int("ColorDepth"), 0);
  EXPECT_EQ(ops[0].Int("PatternDefineID"), -5);
  EXPECT_EQ(ops[0].Ints("DestinationSize"), (std::vector<int64_t>{8, 8}));
  EXPECT_EQ(ops[1].Int("CompressMode"), 0);
  EXPECT_EQ(ops[1].Int("BlockHeight"), 8);
  Bytes expected;
  // Each one-byte row gains three zero bytes: 0x81 becomes 81 00 00 00, and eight rows make 32
  // bytes.
  for (uint8_t b : brush) expected.insert(expected.end(), {b, 0, 0, 0});
  EXPECT_EQ(ops[1].Data(), expected);

  // 5-byte rows become 8; 40 x 8 bytes need the four-byte length.
  Rdr_GetSettings(pdev())->DevMode.oemPrivate.nColorPattern = 1;
  Bytes wide(5 * 40, 0x11);
  ASSERT_TRUE(
      Xl_DefineRastPattern(pdev(), 2, wide.data(), static_cast<DWORD>(wide.size()), 40, 40));
  ops = xl::Decode(Take());
  // The destination is an 8 x 8 cell times four and does not grow with the 40 x 40 source, which
  // would give 160.
  EXPECT_EQ(ops[0].Ints("DestinationSize"), (std::vector<int64_t>{32, 32}));
  ASSERT_EQ(ops[1].data.size(), 1u);
  EXPECT_EQ(ops[1].data[0].tag, 0xFA);
  EXPECT_EQ(ops[1].data[0].bytes.size(), 320u);
  // Byte 5 is the first padding byte of row 0, and byte 8 is where the data of row 1 starts.
  EXPECT_EQ(ops[1].data[0].bytes[5], 0);
  EXPECT_EQ(ops[1].data[0].bytes[8], 0x11);
}

}  // namespace
}  // namespace quarten_test
