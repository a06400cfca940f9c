// Images: pixel conversion to grey, black and white and 24-bit rows, the
// row layouts a colour translation leads to, and the image writer's blocks,
// compression modes, area, ink marks and JPEG path (QUARTENJ loaded from
// the driver folder, its stream read back by libjpeg).
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/image_ops.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

// A surface over a buffer of ours: rows top-down (or bottom-up when asked,
// pvScan0 then on the last row in memory).
struct Surface {
  // Owns the pixels. The object below holds raw pointers into this buffer, so it must not be
  // resized, and a copied Surface would still point at the first one's pixels.
  std::vector<BYTE> bits;
  SURFOBJ object{};

  Surface(LONG width, LONG height, ULONG format, ULONG bitsPerPixel, bool bottomUp = false) {
    // Rows are padded to 4 bytes: one 24-bit pixel gives (24 + 31) / 32 * 4 = 4, and 100 of them
    // give 300.
    const LONG stride = static_cast<LONG>(((width * bitsPerPixel + 31) / 32) * 4);
    bits.assign(static_cast<size_t>(stride) * height, 0);
    object.sizlBitmap = {width, height};
    object.iBitmapFormat = format;
    object.pvBits = bits.data();
    object.cjBits = static_cast<ULONG>(bits.size());
    // A bottom-up surface steps backwards through memory from its last row, so Row(y) finds
    // picture row y with the same formula in both directions.
    object.lDelta = bottomUp ? -stride : stride;
    object.pvScan0 =
        bottomUp ? bits.data() + static_cast<size_t>(stride) * (height - 1) : bits.data();
  }
  BYTE* Row(LONG y) {
    return static_cast<BYTE*>(object.pvScan0) + static_cast<ptrdiff_t>(y) * object.lDelta;
  }
  // Repeats one pixel, given as its bytes in memory order, over the surface. The byte count must
  // match the format's pixel size; row padding stays zero.
  void Fill(const std::vector<BYTE>& pixel) {
    const size_t n = pixel.size();
    for (LONG y = 0; y < object.sizlBitmap.cy; ++y)
      for (LONG x = 0; x < object.sizlBitmap.cx; ++x) std::memcpy(Row(y) + x * n, pixel.data(), n);
  }
};

// Fixture for the conversion and image writer tests. It starts from run-length compression with
// blank-page detection off; tests of other modes or of ink marks change those settings themselves
// before they write.
class ImageTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    Rdr_ResetGraphicsStateCache(pdev());
    pdev()->lCompression = XL_COMPRESS_RLE;
    Settings()->nColorMode = 0;
    Settings()->nCompressMode = 2;
    Settings()->bStopBlankPaper = 0;
  }
  void TearDown() override {
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }
  // The image's operators only (BeginImage, ReadImage..., EndImage).
  xl::Operators Write(Surface& s, LONG width, LONG height, POINTL origin, RECTL dest,
                      XLATEOBJ* xlate = nullptr, int noJpeg = 1) {
    // No clip is passed here and JPEG is refused by default, so a test has to pass noJpeg as 0 to
    // reach the JPEG path.
    EXPECT_EQ(Draw_WriteImage(pdev(), nullptr, &s.object, width, height, &origin, &dest, xlate,
                              noJpeg, 0),
              1);
    return TakeOps();
  }
  // The returned pointers refer to elements of ops, so the operator list must outlive them.
  static std::vector<const xl::Operator*> Reads(const xl::Operators& ops) {
    return xl::FindAll(ops, "ReadImage");
  }
};

// ---- pixel conversion ----

TEST_F(ImageTest, near_white_pixels_are_white_to_the_ink_tests_and_in_black_and_white) {
  struct Case {
    std::vector<BYTE> pixel;
    BYTE blackWhite;
    int ink;
  };
  // Not a plain brightness threshold: FE in the last byte alone, or in all three, still counts as
  // white, while FE in the first byte alone counts as ink. Both functions must agree on every row.
  const Case cases[] = {{{0xFF, 0xFF, 0xFE}, 255, 0},
                        {{0xFE, 0xFF, 0xFF}, 0, 1},
                        {{0xFF, 0xFF, 0xFF}, 255, 0},
                        {{0xFE, 0xFE, 0xFE}, 255, 0},
                        {{0x80, 0x80, 0x80}, 0, 1}};
  for (const Case& c : cases) {
    Surface source(1, 1, BMF_24BPP, 24), target(1, 1, BMF_8BPP, 8);
    source.Fill(c.pixel);
    ASSERT_EQ(
        Draw_ConvertToBlackWhite8(pdev(), &source.object, 1, 1, nullptr, nullptr, &target.object),
        1);
    EXPECT_EQ(target.Row(0)[0], c.blackWhite) << int(c.pixel[0]) << " " << int(c.pixel[2]);
    Jpeg_Params p{};
    // One pixel of 3 bytes takes a 4-byte row, the same padding as Surface uses.
    p.width = 1, p.height = 1, p.rowStride = 4;
    EXPECT_EQ(Draw_JpegSourceHasInk(pdev(), &p, source.bits.data(), 24), c.ink);
  }
}

TEST_F(ImageTest, a_16_bit_white_without_translation_is_grey_248_and_black) {
  Surface source(1, 1, BMF_16BPP, 16), grey(1, 1, BMF_8BPP, 8), bw(1, 1, BMF_8BPP, 8);
  // The bytes form the value 0x7FFF, three channels of 31. Each is shifted left by 3 without
  // filling the low bits, 31 * 8 = 248, which falls short of white and so turns black.
  source.Fill({0xFF, 0x7F});
  ASSERT_EQ(Draw_ConvertToGray8(pdev(), &source.object, 1, 1, nullptr, nullptr, &grey.object), 1);
  ASSERT_EQ(Draw_ConvertToBlackWhite8(pdev(), &source.object, 1, 1, nullptr, nullptr, &bw.object),
            1);
  EXPECT_EQ(grey.Row(0)[0], 248);
  EXPECT_EQ(bw.Row(0)[0], 0);
  BYTE rgb[3] = {};
  Draw_ConvertRowTo24(source.bits.data(), rgb, nullptr, DRAW_LAYOUT_PLAIN, 16, 1);
  EXPECT_EQ(std::vector<BYTE>(rgb, rgb + 3), (std::vector<BYTE>{0xF8, 0xF8, 0xF8}));
}

TEST_F(ImageTest, a_negative_origin_shortens_the_area_and_keeps_positions) {
  Surface source(12, 1, BMF_24BPP, 24), target(12, 1, BMF_8BPP, 8);
  // The marker value 7 shows which target pixels the conversion leaves alone.
  std::fill(target.bits.begin(), target.bits.end(), 7);
  source.Fill({0, 0, 0});
  // Three of the ten requested columns lie left of the source, so seven remain. They land at 0 to
  // 6, and 7 to 11 keep the marker.
  const POINTL origin = {-3, 0};
  ASSERT_EQ(Draw_ConvertToGray8(pdev(), &source.object, 10, 1, &origin, nullptr, &target.object),
            1);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(target.Row(0)[x], x < 7 ? 0 : 7) << x;
  // Column 20 lies beyond the 12-pixel source, so no area is left and the call reports 0.
  const POINTL outside = {20, 0};
  EXPECT_EQ(Draw_ConvertToGray8(pdev(), &source.object, 10, 1, &outside, nullptr, &target.object),
            0);
}

TEST_F(ImageTest, row_layouts_follow_the_translation) {
  XLATEOBJ* identity = Eng_CreateXlate(PAL_RGB, 0, nullptr, PAL_RGB);
  XLATEOBJ* swapped = Eng_CreateXlate(PAL_BGR, 0, nullptr, PAL_RGB);
  XLATEOBJ* bitfields = Eng_CreateXlate(PAL_BITFIELDS, 0, nullptr, PAL_RGB);
  // Layout 0 is the answer without a translation and for an 8-bit source, and also where a 24-bit
  // source already has the target's byte order.
  EXPECT_EQ(Draw_GetRowLayout(nullptr, 24, 0), 0);
  EXPECT_EQ(Draw_GetRowLayout(identity, 8, 0), 0);
  EXPECT_EQ(Draw_GetRowLayout(identity, 24, 0), 0);
  EXPECT_EQ(Draw_GetRowLayout(identity, 32, 0), 8);
  EXPECT_EQ(Draw_GetRowLayout(swapped, 24, 0), 6);
  EXPECT_EQ(Draw_GetRowLayout(bitfields, 16, 0), 2);
  // The counter is cleared so that the check after the next call proves that a last argument of 1
  // settles the layout without translating a single colour.
  Eng_ResetCallCounts();
  EXPECT_EQ(Draw_GetRowLayout(identity, 32, 1), 10);
  EXPECT_EQ(Eng_GetCallCount("XLATEOBJ_iXlate"), 0u);
  // Layout 6 writes each pixel's bytes in reverse; 8 drops the fourth byte.
  const BYTE pixel[4] = {1, 2, 3, 4};
  BYTE out[3];
  Draw_ConvertRowTo24(pixel, out, swapped, 6, 24, 1);
  EXPECT_EQ(std::vector<BYTE>(out, out + 3), (std::vector<BYTE>{3, 2, 1}));
  Draw_ConvertRowTo24(pixel, out, identity, 8, 32, 1);
  EXPECT_EQ(std::vector<BYTE>(out, out + 3), (std::vector<BYTE>{1, 2, 3}));
  Eng_DeleteXlate(identity);
  Eng_DeleteXlate(swapped);
  Eng_DeleteXlate(bitfields);
}

TEST_F(ImageTest, bit_rows_shift_to_a_byte_boundary) {
  // Starting 4 bits in, the bits read F, F, 0, A, so 16 of them give FF 0A and need the upper half
  // of the third byte.
  const BYTE row[3] = {0x0F, 0xF0, 0xAA};
  BYTE out[2] = {};
  Draw_ShiftBitRow(row, out, 16, 4);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x0A);
  // A row that ends inside its last byte reads no byte beyond it.
  Draw_ShiftBitRow(row, out, 12, 4);
  // Bits 4 to 15 end exactly with the second byte. Had the third byte been read, its upper half
  // would have made the next value 0x0A instead of 0.
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x00);
}

// ---- the image writer ----

TEST_F(ImageTest, rows_per_block_follow_the_stride) {
  struct Case {
    LONG width, height;
    std::vector<int64_t> blocks;
  };
  // At 300 bytes a row, 109 rows make 32,700 bytes and 110 would make 33,000, so 250 rows split
  // into 109, 109 and 32. A 36,000-byte row exceeds the block size by itself and still goes out,
  // one row a block.
  const Case cases[] = {{100, 250, {109, 109, 32}}, {12000, 3, {1, 1, 1}}};
  for (const Case& c : cases) {
    Surface source(c.width, c.height, BMF_24BPP, 24);
    source.Fill({10, 20, 30});
    const auto ops = Write(source, c.width, c.height, {0, 0}, {0, 0, c.width, c.height});
    std::vector<int64_t> heights;
    for (const auto* op : Reads(ops)) heights.push_back(op->Int("BlockHeight"));
    EXPECT_EQ(heights, c.blocks) << c.width;
  }
}

TEST_F(ImageTest, a_growing_run_length_row_goes_uncompressed_in_a_block_of_its_own) {
  Surface source(64, 3, BMF_8BPP, 8);
  // Multiplying by an odd number keeps all 64 bytes different, so run-length coding finds no run
  // and can only add control bytes. The other two rows stay zero and shrink well.
  for (int x = 0; x < 64; ++x) source.Row(0)[x] = static_cast<BYTE>(x * 37 + 1);
  const auto ops = Write(source, 64, 3, {0, 0}, {0, 0, 64, 3}, nullptr, 0);
  const auto reads = Reads(ops);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0]->Int("CompressMode"), XL_COMPRESS_NONE);
  EXPECT_EQ(reads[0]->Int("BlockHeight"), 1);
  EXPECT_EQ(reads[1]->Int("CompressMode"), XL_COMPRESS_RLE);
  EXPECT_EQ(reads[1]->Int("StartLine"), 1);
  EXPECT_EQ(reads[1]->Int("BlockHeight"), 2);
}

TEST_F(ImageTest, delta_rows_carry_their_two_byte_lengths) {
  pdev()->lCompression = XL_COMPRESS_DELTA_ROW;
  Surface source(16, 3, BMF_8BPP, 8);
  // One changed byte makes row 1 differ from row 0, and row 2 differ from row 1 again. The three
  // coded rows take 20 + 4 + 4 = 28 bytes with their lengths, less than the 48 plain ones, so the
  // block stays delta coded.
  source.Row(1)[3] = 9;
  const auto ops = Write(source, 16, 3, {0, 0}, {0, 0, 16, 3});
  const auto reads = Reads(ops);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0]->Int("CompressMode"), XL_COMPRESS_DELTA_ROW);
  const Bytes data = reads[0]->Data();
  // Each row: its length, then that many bytes; the rows fill the block.
  size_t at = 0, rows = 0;
  BYTE literal[64];
  // The first row of a block has no row before it to refer to and is coded as a literal, so its
  // length can be computed here independently.
  const DWORD first = Xl_DeltaRowLiteral(source.Row(0), literal, 16);
  while (at + 2 <= data.size()) {
    // The length is stored low byte first and does not count its own two bytes.
    const size_t n = data[at] | data[at + 1] << 8;
    if (rows == 0) {
      EXPECT_EQ(n, first);
    }
    at += 2 + n;
    ++rows;
  }
  EXPECT_EQ(at, data.size());
  EXPECT_EQ(rows, 3u);
}

// ---- plain blocks ----

// The rows a printer rebuilds from the ReadImage blocks: delta rows against
// the reference row (the row before), plain rows as they are. Over a plain
// block the reference row is made junk: a coded block after one must not
// lean on it.
std::vector<Bytes> RebuildRows(const std::vector<const xl::Operator*>& reads, size_t stride) {
  std::vector<Bytes> rows;
  Bytes reference(stride, 0);
  for (const xl::Operator* read : reads) {
    const Bytes data = read->Data();
    const auto height = static_cast<size_t>(read->Int("BlockHeight"));
    const int64_t mode = read->Int("CompressMode");
    if (mode == XL_COMPRESS_NONE) {
      EXPECT_EQ(data.size(), height * stride);
      for (size_t r = 0; r < height && (r + 1) * stride <= data.size(); ++r)
        rows.emplace_back(data.begin() + static_cast<ptrdiff_t>(r * stride),
                          data.begin() + static_cast<ptrdiff_t>((r + 1) * stride));
      // The filler differs from the zeros that the reference starts with, so a coded row that
      // skips bytes after a plain block shows up as a wrong row.
      reference.assign(stride, 0xA5);
      continue;
    }
    EXPECT_EQ(mode, XL_COMPRESS_DELTA_ROW);
    size_t at = 0;
    for (size_t r = 0; r < height && at + 2 <= data.size(); ++r) {
      const size_t end = at + 2 + (data[at] | data[at + 1] << 8);
      size_t i = at + 2, x = 0;
      // A row whose stated length runs past the data is not decoded. Its end then misses the data
      // size, and the check after the loop fails.
      while (i < end && end <= data.size()) {
        // The top three bits hold the count less one and the low five the offset: 0xE0 replaces 8
        // bytes at offset 0, 0x03 replaces one byte after skipping three.
        const size_t count = (data[i] >> 5) + 1;
        size_t offset = data[i++] & 31u;
        // An offset of 31 continues in further bytes, up to and including the first one below 255:
        // 31, 255, 4 skips 290 bytes.
        if (offset == 31) {
          while (data[i] == 255) offset += data[i++];
          offset += data[i++];
        }
        // Offsets count from the end of the previous replacement, not from the start of the row.
        x += offset;
        for (size_t k = 0; k < count && x < stride; ++k) reference[x++] = data[i++];
      }
      // The reference is carried over to the next row, so a row with no commands repeats the one
      // above.
      rows.push_back(reference);
      at = end;
    }
    EXPECT_EQ(at, data.size());
  }
  return rows;
}

// Sums the image data alone, without the operators around it, to compare with the size of the
// uncompressed rows.
size_t DataBytes(const std::vector<const xl::Operator*>& reads) {
  size_t n = 0;
  for (const xl::Operator* read : reads) n += read->Data().size();
  return n;
}

// Grainy bytes: a delta row of them is longer than the row.
void Grain(BYTE* row, size_t n, uint32_t& state) {
  for (size_t i = 0; i < n; ++i) {
    // The caller keeps the state, so successive rows differ while each run of the test sees the
    // same bytes. The unsigned product wraps by design, and the top byte is taken because the low
    // bits of such a generator repeat soonest.
    state = state * 1664525u + 1013904223u;
    row[i] = static_cast<BYTE>(state >> 24);
  }
}

TEST_F(ImageTest, a_delta_block_goes_out_plain_unless_its_coded_rows_are_shorter) {
  pdev()->lCompression = XL_COMPRESS_DELTA_ROW;
  // Two rows of 16 bytes (32 plain): the first row's literal costs 18 + 2,
  // so the second row's commands decide. Bytes 0-7 changed: one command of
  // 9 bytes, 31 in all. Bytes 0-6 and 8: 8 + 2 bytes, 32 in all.
  struct Case {
    std::vector<int> changed;
    size_t coded;
    int64_t mode;
  };
  // The second case is a tie, 32 coded against 32 plain, and a tie goes out plain.
  const Case cases[] = {{{0, 1, 2, 3, 4, 5, 6, 7}, 31, XL_COMPRESS_DELTA_ROW},
                        {{0, 1, 2, 3, 4, 5, 6, 8}, 32, XL_COMPRESS_NONE}};
  for (const Case& c : cases) {
    Surface source(16, 2, BMF_8BPP, 8);
    for (int x = 0; x < 16; ++x) source.Row(0)[x] = source.Row(1)[x] = static_cast<BYTE>(x);
    // The rows hold 0 to 15, so 200 is sure to differ and exactly the listed bytes change.
    for (int x : c.changed) source.Row(1)[x] = 200;
    BYTE commands[64];
    // The cost is worked out with the row coders first, two length bytes a row included. If a
    // coder changes, this check fails before the writer's choice is judged.
    const size_t coded = 2 + Xl_DeltaRowLiteral(source.Row(0), commands, 16) + 2 +
                         Xl_DeltaRowEncode(source.Row(1), source.Row(0), commands, 16);
    ASSERT_EQ(coded, c.coded);

    const auto ops = Write(source, 16, 2, {0, 0}, {0, 0, 16, 2});
    const auto reads = Reads(ops);
    ASSERT_EQ(reads.size(), 1u) << c.coded;
    EXPECT_EQ(reads[0]->Int("CompressMode"), c.mode) << c.coded;
    EXPECT_EQ(DataBytes(reads), std::min<size_t>(c.coded, 32)) << c.coded;
    const std::vector<Bytes> rows = RebuildRows(reads, 16);
    ASSERT_EQ(rows.size(), 2u);
    for (LONG y = 0; y < 2; ++y)
      EXPECT_EQ(rows[y], Bytes(source.Row(y), source.Row(y) + 16)) << c.coded << " row " << y;
  }
}

TEST_F(ImageTest, flat_and_grainy_blocks_of_one_image_each_take_the_shorter_form) {
  pdev()->lCompression = XL_COMPRESS_DELTA_ROW;
  // 4,000 pixels of 24 bits: 12,000 bytes a row, two rows a block.
  constexpr LONG kWidth = 4000;
  constexpr size_t kStride = kWidth * 3;
  struct Case {
    const char* name;
    std::string blocks;  // g: grainy, f: flat, per block of two rows
    std::vector<int64_t> modes;
  };
  // Mode 3 is delta rows and 0 is plain. The mixed image puts a coded block right after a plain
  // one, where its first row must not rely on the row before.
  const Case cases[] = {
      {"mixed", "fgfgg", {3, 0, 3, 0, 0}},
      {"grainy", "ggg", {0, 0, 0}},
      {"flat", "fff", {3, 3, 3}},
  };
  for (const Case& c : cases) {
    const auto height = static_cast<LONG>(c.blocks.size() * 2);
    Surface source(kWidth, height, BMF_24BPP, 24);
    uint32_t state = 7;
    for (LONG y = 0; y < height; ++y) {
      // Flat blocks get a different value each, 0x60 for the first and 0x61 for the next, so a row
      // rebuilt from the wrong block is noticed.
      if (c.blocks[y / 2] == 'g')
        Grain(source.Row(y), kStride, state);
      else
        std::memset(source.Row(y), 0x60 + static_cast<int>(y / 2), kStride);
    }
    const auto ops = Write(source, kWidth, height, {0, 0}, {0, 0, kWidth, height});
    const auto reads = Reads(ops);
    std::vector<int64_t> modes;
    for (const auto* read : reads) modes.push_back(read->Int("CompressMode"));
    EXPECT_EQ(modes, c.modes) << c.name;
    EXPECT_LE(DataBytes(reads), kStride * height) << c.name;
    const std::vector<Bytes> rows = RebuildRows(reads, kStride);
    ASSERT_EQ(rows.size(), static_cast<size_t>(height)) << c.name;
    for (LONG y = 0; y < height; ++y)
      EXPECT_TRUE(rows[y] == Bytes(source.Row(y), source.Row(y) + kStride))
          << c.name << " row " << y;
  }
}

TEST_F(ImageTest, a_negative_source_origin_cuts_the_image) {
  Surface source(20, 20, BMF_24BPP, 24);
  // Five columns and five rows lie outside the source, leaving 20 - 5 = 15 each way.
  const auto ops = Write(source, 20, 20, {-5, -5}, {0, 0, 20, 20});
  const auto& begin = xl::GetOp(ops, "BeginImage");
  EXPECT_EQ(begin.Int("SourceWidth"), 15);
  EXPECT_EQ(begin.Int("SourceHeight"), 15);
}

// The image goes at the destination's corner unless the clip cuts into it.
TEST_F(ImageTest, the_image_goes_to_the_clip_corner_only_when_the_clip_cuts_into_it) {
  struct Case {
    const char* name;
    bool clipped;
    RECTL bounds;
    std::vector<int64_t> at;
  } cases[] = {
      {"no clip", false, {}, {100, 200}},
      {"the printable page holds the image", true, {60, 60, 4900, 6900}, {100, 200}},
      {"a clip inside the image", true, {110, 210, 115, 215}, {100, 200}},
      {"a clip over the image's right half and beyond", true, {110, 150, 400, 400}, {110, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface source(20, 20, BMF_24BPP, 24);
    CLIPOBJ clip{};
    clip.iDComplexity = DC_RECT;
    clip.rclBounds = c.bounds;
    POINTL origin{0, 0};
    RECTL dest{100, 200, 120, 220};
    // Called directly because Write passes no clip. The image covers 100,200 to 120,220. The last
    // clip's left edge at 110 cuts it, and the cursor takes that clip's own corner; a clip wholly
    // inside the image leaves the cursor at the image's corner.
    ASSERT_EQ(Draw_WriteImage(pdev(), c.clipped ? &clip : nullptr, &source.object, 20, 20, &origin,
                              &dest, nullptr, 1, 0),
              1);
    const auto ops = TakeOps();
    EXPECT_EQ(xl::GetOp(ops, "SetCursor").Ints("Point"), c.at);
  }
}

TEST_F(ImageTest, a_16_bit_source_without_translation_goes_as_rgb_rows) {
  pdev()->lCompression = XL_COMPRESS_NONE;
  Settings()->nCompressMode = 0;
  Surface source(2, 1, BMF_16BPP, 16);
  source.Fill({0xFF, 0x7F});
  const auto ops = Write(source, 2, 1, {0, 0}, {0, 0, 2, 1}, nullptr, 0);
  EXPECT_EQ(xl::GetOp(ops, "SetColorSpace").Int("ColorSpace"), 2);
  const auto& begin = xl::GetOp(ops, "BeginImage");
  EXPECT_EQ(begin.Int("ColorDepth"), 2);
  EXPECT_EQ(begin.Int("ColorMapping"), XL_DIRECT_PIXEL);
  const Bytes data = xl::GetOp(ops, "ReadImage").Data();
  // The two pixels fill 6 bytes, and anything after them is row padding, so the comparison stops
  // there. Each 5-bit channel of 31 becomes 0xF8.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 6), (Bytes{0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8}));
}

TEST_F(ImageTest, jpeg_is_not_chosen_for_bit_blocks_top_down_surfaces_or_class_2_0) {
  pdev()->lCompression = XL_COMPRESS_JPEG;
  pdev()->dwJpegQuality = 80;
  Settings()->nCompressMode = 4;
  Surface topDown(1400, 16, BMF_24BPP, 24), bottomUp(1400, 16, BMF_24BPP, 24, true);
  // Each pass leaves one obstacle standing: the bottom-up surface is refused for the noJpeg
  // argument, the top-down one for its row order. The JPEG module must not even be loaded.
  for (int noJpeg : {1, 0}) {
    const auto ops =
        Write(noJpeg ? bottomUp : topDown, 1400, 16, {0, 0}, {0, 0, 1400, 16}, nullptr, noJpeg);
    for (const auto* op : Reads(ops)) EXPECT_NE(op->Int("CompressMode"), XL_COMPRESS_JPEG);
    EXPECT_EQ(Rdr_LiveOf(pdev())->hJpegModule, nullptr);
  }
  // A class 2.0 stream does not read delta rows: run-length instead.
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  if (config != nullptr) {
    // The configuration is shared beyond this test, so the version is saved here and put back
    // after the write.
    const auto major = config->PDLTypeMajor, minor = config->PDLTypeMinor;
    config->PDLTypeMajor = 2, config->PDLTypeMinor = 0;
    const auto ops = Write(topDown, 1400, 16, {0, 0}, {0, 0, 1400, 16});
    for (const auto* op : Reads(ops)) EXPECT_NE(op->Int("CompressMode"), XL_COMPRESS_DELTA_ROW);
    config->PDLTypeMajor = major, config->PDLTypeMinor = minor;
  }
}

TEST_F(ImageTest, only_an_image_with_ink_marks_the_page) {
  Settings()->bStopBlankPaper = 1;
  pdev()->dwInkMask = 0;
  Surface white(8, 8, BMF_24BPP, 24);
  // FE in the middle byte is near enough to white to leave the page unmarked.
  white.Fill({0xFF, 0xFE, 0xFF});
  Write(white, 8, 8, {0, 0}, {0, 0, 8, 8});
  EXPECT_EQ(pdev()->dwInkMask & RDR_INK_IMAGE, 0u);
  // Byte 21 of row 7 begins the last pixel of the last row, so the ink search has to reach the
  // very end of the image to find it.
  white.Row(7)[21] = 0x10;
  Write(white, 8, 8, {0, 0}, {0, 0, 8, 8});
  EXPECT_EQ(pdev()->dwInkMask & RDR_INK_IMAGE, RDR_INK_IMAGE);
}

// ---- JPEG through QUARTENJ ----

struct Decoded {
  // Stays 0 x 0 with no pixels when the stream has no readable header, which the size checks of
  // the caller then catch.
  int width = 0, height = 0;
  std::vector<BYTE> rgb;
};

Decoded DecodeJpeg(const Bytes& stream) {
  Decoded d;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before the decompressor is created, since creation can
  // already report errors. The standard one ends the process on a fatal error.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    // Reading the header picks a default output format, so RGB is chosen after it and before
    // decompression starts.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
    // The library advances output_scanline with each row read. All rows must be taken before
    // jpeg_finish_decompress, which treats an early end as an error.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = d.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return d;
}

TEST_F(ImageTest, a_jpeg_image_is_encoded_by_the_library_beside_the_driver_and_decodes) {
  // The driver's own module stands for this library: its folder holds
  // QUARTENJ.DLL.
  HMODULE sibling = LoadLibraryW(W(DriverDir() + "/QUARTENJ.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  // The JPEG library is looked for beside this module, so it has to be set before the image is
  // written.
  Rdr_SetModuleInstance(sibling);
  pdev()->lCompression = XL_COMPRESS_JPEG;
  pdev()->dwJpegQuality = 90;
  pdev()->dwJpegSampling = 2;
  Settings()->nCompressMode = RDR_COMPRESS_MODE_JPEG_ALWAYS;
  Settings()->bStopBlankPaper = 1;
  pdev()->dwInkMask = 0;
  // A gradient, bottom-up as GDI keeps device-independent bitmaps; pixels
  // B, G, R in memory.
  const LONG w = 48, h = 32;
  Surface source(w, h, BMF_24BPP, 24, true);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      BYTE* p = source.Row(y) + x * 3;
      // The steps keep the gradient within a byte: 31 * 8 = 248 and 47 * 5 = 235. Different
      // directions for the first and last byte make swapped colours or flipped rows visible.
      p[0] = static_cast<BYTE>(y * 8), p[1] = 128, p[2] = static_cast<BYTE>(x * 5);
    }
  XLATEOBJ* bgr = Eng_CreateXlate(PAL_BGR, 0, nullptr, PAL_RGB);
  Eng_ResetCallCounts();
  // The destination is twice the source size. The stream must still hold 48 x 32 pixels, because
  // the scaling is left to the printer through DestinationSize.
  const auto ops = Write(source, w, h, {0, 0}, {100, 100, 100 + 2 * w, 100 + 2 * h}, bgr, 0);
  Eng_DeleteXlate(bgr);
  // Put back before the first assertion, so a failure below cannot leave the module set for later
  // tests.
  Rdr_SetModuleInstance(nullptr);
  const auto reads = Reads(ops);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0]->Int("CompressMode"), XL_COMPRESS_JPEG);
  EXPECT_EQ(reads[0]->Int("BlockHeight"), h);
  EXPECT_EQ(xl::GetOp(ops, "BeginImage").Ints("DestinationSize"),
            (std::vector<int64_t>{2 * w, 2 * h}));
  // Loaded for the image and freed after it.
  EXPECT_EQ(Rdr_LiveOf(pdev())->hJpegModule, nullptr);
  EXPECT_EQ(pdev()->dwInkMask & RDR_INK_IMAGE, RDR_INK_IMAGE);
  FreeLibrary(sibling);

  const Decoded d = DecodeJpeg(reads[0]->Data());
  ASSERT_EQ(d.width, w);
  ASSERT_EQ(d.height, h);
  int worst = 0;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const BYTE* got = d.rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      // The translation names the first byte in memory blue, so red is expected from x and blue
      // from y. Row 0 comes first although the surface is stored bottom-up.
      const BYTE want[3] = {static_cast<BYTE>(x * 5), 128, static_cast<BYTE>(y * 8)};
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(got[c] - want[c]));
    }
  // JPEG is lossy, so small differences are allowed. A swapped channel or an upside-down image
  // would be off by far more, up to 248.
  EXPECT_LE(worst, 12);
}

TEST_F(ImageTest, a_jpeg_stream_not_shorter_than_the_rows_leaves_the_image_to_the_row_coder) {
  HMODULE sibling = LoadLibraryW(W(DriverDir() + "/QUARTENJ.DLL").c_str());
  ASSERT_NE(sibling, nullptr);
  Rdr_SetModuleInstance(sibling);
  pdev()->lCompression = XL_COMPRESS_JPEG;
  pdev()->dwJpegSampling = 2;
  Settings()->nCompressMode = RDR_COMPRESS_MODE_JPEG_ALWAYS;
  // Grain coded at quality 100 takes more than three bytes a pixel; the
  // same grain at quality 20 takes far less.
  const LONG w = 64, h = 16;
  // Bottom-up, because a top-down surface would be refused for JPEG before the stream's length
  // could matter.
  Surface source(w, h, BMF_24BPP, 24, true);
  uint32_t state = 11;
  for (LONG y = 0; y < h; ++y) Grain(source.Row(y), static_cast<size_t>(w) * 3, state);
  struct Case {
    DWORD quality;
    int64_t mode;
  };
  // The plain rows take 64 * 3 * 16 = 3,072 bytes. At quality 100 the stream is no shorter and is
  // dropped, and since grain does not shrink in the row coder either, the rows go out plain.
  for (const Case& c : {Case{100, XL_COMPRESS_NONE}, Case{20, XL_COMPRESS_JPEG}}) {
    pdev()->dwJpegQuality = c.quality;
    const auto ops = Write(source, w, h, {0, 0}, {0, 0, w, h}, nullptr, 0);
    const auto reads = Reads(ops);
    ASSERT_FALSE(reads.empty()) << c.quality;
    EXPECT_EQ(reads[0]->Int("CompressMode"), c.mode) << c.quality;
    EXPECT_LE(DataBytes(reads), static_cast<size_t>(w) * 3 * h) << c.quality;
    // A dropped JPEG attempt must leave no BeginImage behind, or the printer would see an image
    // opened twice.
    EXPECT_EQ(xl::FindAll(ops, "BeginImage").size(), 1u) << c.quality;
  }
  Rdr_SetModuleInstance(nullptr);
  FreeLibrary(sibling);
}

TEST_F(ImageTest, without_the_jpeg_library_the_rows_go_out_compressed_otherwise) {
  Rdr_SetModuleInstance(nullptr);
  pdev()->lCompression = XL_COMPRESS_JPEG;
  pdev()->dwJpegQuality = 90;
  Settings()->nCompressMode = RDR_COMPRESS_MODE_JPEG_ALWAYS;
  Surface source(32, 32, BMF_24BPP, 24, true);
  const auto ops = Write(source, 32, 32, {0, 0}, {0, 0, 32, 32}, nullptr, 0);
  // Two cursor moves but a single BeginImage: JPEG is given up after the position is written and
  // before the image is opened, and the row path then sets the position again.
  EXPECT_EQ(xl::CountOps(ops, "SetCursor"), 2u);
  for (const auto* op : Reads(ops)) EXPECT_NE(op->Int("CompressMode"), XL_COMPRESS_JPEG);
  EXPECT_EQ(xl::CountOps(ops, "BeginImage"), 1u);
}

}  // namespace
}  // namespace quarten_test
