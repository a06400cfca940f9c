// The bit-block transfer cores: source-free raster operations as
// rectangles, source images under monochrome print black, and stretches
// (destination normalised, reductions copied first, large JPEG sources
// reduced by the engine).
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "platform/engine_control.h"
#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/row_compression.h"
#include "render/draw/draw_entries.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

// An engine bitmap, top-down, locked; every pixel set to the bytes given.
class EngineSurface {
 public:
  // The length of pixel is taken as the bytes per pixel, so it has to match format: three bytes
  // for BMF_24BPP. Rows are reached through lDelta because the engine may pad them beyond width
  // times pixel size.
  EngineSurface(LONG width, LONG height, ULONG format, std::vector<BYTE> pixel) {
    bitmap_ = EngCreateBitmap({width, height}, 0, format, BMF_TOPDOWN, nullptr);
    surface_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
    for (LONG y = 0; y < height; ++y) {
      BYTE* row =
          static_cast<BYTE*>(surface_->pvScan0) + static_cast<ptrdiff_t>(y) * surface_->lDelta;
      for (LONG x = 0; x < width; ++x)
        for (size_t i = 0; i < pixel.size(); ++i) row[x * pixel.size() + i] = pixel[i];
    }
  }
  // The lock is released before the surface is deleted, the reverse of the constructor's order.
  ~EngineSurface() {
    EngUnlockSurface(surface_);
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  SURFOBJ* get() { return surface_; }

 private:
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

class BlitCoreTest : public CaptureTest {
 protected:
  // The base SetUp comes first because the lines after it work on its device. Clearing the cached
  // state keeps operators from being left out as already sent, and the settings are defaults that
  // single tests override.
  void SetUp() override {
    CaptureTest::SetUp();
    Rdr_ResetGraphicsStateCache(pdev());
    pdev()->lCompression = XL_COMPRESS_RLE;
    Settings()->nColorMode = 0;
    Settings()->nCompressMode = 2;
    Settings()->bPrintBlack = 0;
  }
  // The cache is cleared while the base fixture's device is still there.
  void TearDown() override {
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }
  // A false return is recorded as a failure but does not stop the test, so the operators are still
  // collected and the caller's checks run as well.
  xl::Operators BitBlt(SURFOBJ* source, RECTL target, ROP4 rop, BRUSHOBJ* brush = nullptr) {
    POINTL origin = {0, 0};
    EXPECT_TRUE(Draw_BitBltCore(pdev(), nullptr, source, nullptr, nullptr, nullptr, &target,
                                &origin, nullptr, brush, nullptr, rop));
    return TakeOps();
  }
  // width and height are the source size, and 0xCCCC is a plain source copy. dest is passed by
  // value, so a change the core makes to it cannot reach the caller's case table.
  xl::Operators Stretch(SURFOBJ* source, LONG width, LONG height, RECTL dest) {
    POINTL origin = {0, 0};
    EXPECT_TRUE(Draw_StretchBltCore(pdev(), nullptr, source, width, height, &origin, &dest, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, 0xCCCC, 1, 0));
    return TakeOps();
  }
};

TEST_F(BlitCoreTest, source_free_operations_fill_the_rectangle_with_the_brush) {
  BRUSHOBJ brush{};
  brush.iSolidColor = 0x0000FF;
  // Neither code reads a source: 0xF0 copies the brush and 0x55 inverts the destination. That is
  // why the source surface can be null.
  for (ROP4 rop : {ROP4{0xF0F0}, ROP4{0x5555}}) {
    const auto ops = BitBlt(nullptr, {10, 20, 30, 40}, rop, &brush);
    EXPECT_EQ(xl::CountOps(ops, "BeginImage"), 0u);
    ASSERT_EQ(xl::CountOps(ops, "Rectangle"), 1u) << xl::Dump(ops);
    EXPECT_EQ(xl::GetOp(ops, "Rectangle").Ints("BoundingBox"),
              (std::vector<int64_t>{10, 20, 30, 40}));
    if (rop == 0x5555) {
      EXPECT_EQ(xl::GetOp(ops, "SetROP").Int("ROP3"), 0x55);
    }
  }
  // Without a target rectangle nothing is drawn.
  POINTL origin = {0, 0};
  // A missing target counts as success with no output, not as a failed call.
  EXPECT_TRUE(Draw_BitBltCore(pdev(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &origin,
                              nullptr, &brush, nullptr, 0xF0F0));
  EXPECT_EQ(xl::CountOps(TakeOps(), "Rectangle"), 0u);
}

TEST_F(BlitCoreTest, a_colour_source_in_monochrome_print_black_goes_as_black_and_white) {
  Settings()->nColorMode = 1;
  Settings()->bPrintBlack = 1;
  Settings()->nPrintBlack = 1;
  // Stored blue first, this pixel is red 0xC0, green 0x80, blue 0x40. Weighted 30, 59 and 11 it
  // would be grey 140, so a level of 140 in the rows would mean that print black was not applied.
  EngineSurface source(8, 2, BMF_24BPP, {0x40, 0x80, 0xC0});
  BYTE* row = static_cast<BYTE*>(source.get()->pvScan0);
  row[0] = row[1] = row[2] = 0xFF;  // one white pixel
  // Rows uncompressed: the job's method is none and nothing forces another.
  pdev()->lCompression = XL_COMPRESS_NONE;
  // Even the setting that asks for JPEG leaves these rows uncompressed, as the CompressMode check
  // below requires.
  Settings()->nCompressMode = RDR_COMPRESS_MODE_JPEG_ALWAYS;
  const auto ops = BitBlt(source.get(), {0, 0, 8, 2}, 0xCCCC);
  const auto& begin = xl::GetOp(ops, "BeginImage");
  EXPECT_EQ(begin.Int("ColorDepth"), 2);
  EXPECT_EQ(begin.Int("ColorMapping"), 1);
  // The palette maps each level to itself; the rows hold only 0 and 255.
  std::set<BYTE> levels;
  for (const auto* op : xl::FindAll(ops, "ReadImage")) {
    EXPECT_EQ(op->Int("CompressMode"), XL_COMPRESS_NONE);
    const Bytes data = op->Data();
    // One byte for each of 8 x 2 pixels gives 16, and 8-byte rows need no padding. The assertion
    // also guards the indexing that follows.
    ASSERT_EQ(data.size(), 16u);
    for (size_t y = 0; y < 2; ++y)
      for (size_t x = 0; x < 8; ++x) levels.insert(data[y * 8 + x]);
  }
  EXPECT_EQ(levels, (std::set<BYTE>{0, 255}));
}

TEST_F(BlitCoreTest, stretch_sizes_and_the_jpeg_reduction) {
  struct Case {
    LONG width, height;
    RECTL dest;
    bool jpeg;
    std::vector<int64_t> sent;      // SourceWidth, SourceHeight
    std::vector<int64_t> destSize;  // DestinationSize
  };
  // The reduced JPEG sizes keep the proportions: 3000 x 1500 is halved, and 1500 x 1200 becomes
  // 1024 wide and 1200 * 1024 / 1500 = 819 high. DestinationSize stays at the full target.
  const Case cases[] = {
      // Enlarged: sent as it is.
      {40, 20, {0, 0, 80, 40}, false, {40, 20}, {80, 40}},
      // Right to left and bottom to top: normalised, not mirrored.
      {40, 20, {80, 40, 0, 0}, false, {40, 20}, {80, 40}},
      // Reduced: the area is copied at its own size; the printer scales.
      {40, 20, {0, 0, 20, 10}, false, {40, 20}, {20, 10}},
      // JPEG with nCompressMode 5: large sources reduced first.
      {3000, 1500, {0, 0, 3000, 1500}, true, {1500, 750}, {3000, 1500}},
      {1500, 1200, {0, 0, 1500, 1200}, true, {1024, 819}, {1500, 1200}},
  };
  for (const Case& c : cases) {
    pdev()->lCompression = c.jpeg ? XL_COMPRESS_JPEG : XL_COMPRESS_RLE;
    pdev()->dwJpegQuality = 80;
    Settings()->nCompressMode = c.jpeg ? RDR_COMPRESS_MODE_JPEG_ALWAYS : 2;
    EngineSurface source(c.width, c.height, BMF_24BPP, {0x20, 0x40, 0x60});
    // Reset for each case, so that the count checked below belongs to this stretch alone.
    Eng_ResetCallCounts();
    const auto ops = Stretch(source.get(), c.width, c.height, c.dest);
    const auto& begin = xl::GetOp(ops, "BeginImage");
    EXPECT_EQ((std::vector<int64_t>{begin.Int("SourceWidth"), begin.Int("SourceHeight")}), c.sent)
        << c.width << "x" << c.height;
    EXPECT_EQ(begin.Ints("DestinationSize"), c.destSize) << c.width << "x" << c.height;
    // The absolute value handles the mirrored target: |0 - 80| is not below 40, so no copy is
    // expected, while 20 is below 40 and needs one. JPEG cases are copied even at equal size.
    const bool copied = c.jpeg || std::abs(c.dest.right - c.dest.left) < c.width;
    EXPECT_EQ(Eng_GetCallCount("EngStretchBlt"), copied ? 1u : 0u) << c.width;
  }
}

TEST_F(BlitCoreTest, a_stretch_whose_copy_cannot_be_made_sends_nothing) {
  EngineSurface source(40, 20, BMF_24BPP, {1, 2, 3});
  // Armed only after the source exists, because its constructor calls EngCreateBitmap too and
  // would take the failure meant for the core's copy.
  Eng_FailCalls("EngCreateBitmap", 1);
  POINTL origin = {0, 0};
  RECTL dest = {0, 0, 10, 10};
  EXPECT_FALSE(Draw_StretchBltCore(pdev(), nullptr, source.get(), 40, 20, &origin, &dest, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, 0xCCCC, 1, 0));
  Eng_ClearFailures();
  EXPECT_EQ(xl::CountOps(TakeOps(), "BeginImage"), 0u);
}

}  // namespace
}  // namespace quarten_test
