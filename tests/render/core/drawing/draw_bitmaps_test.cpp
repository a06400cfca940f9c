// Row sizes, temporary bitmaps, band origins and mirrored copies of
// engine bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "render/core/draw_bitmaps.h"
#include "render/device/pdev.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

TEST(RowBytes, rows_are_padded_to_four_bytes) {
  struct Case {
    ULONG format;
    LONG width;
    ULONG bytes;
  };
  // Examples: 33 pixels of 1 bit need 5 bytes and pad to 8; 5 pixels of 24 bits need 15 and pad to
  // 16. The answer is 0 for a run-length format, format 0, width 0, and 0x7FFFFFFF pixels of 32
  // bits, whose row size does not fit a ULONG.
  const Case cases[] = {
      {BMF_1BPP, 1, 4},           {BMF_1BPP, 32, 4}, {BMF_1BPP, 33, 8}, {BMF_4BPP, 9, 8},
      {BMF_8BPP, 5, 8},           {BMF_16BPP, 3, 8}, {BMF_24BPP, 1, 4}, {BMF_24BPP, 5, 16},
      {BMF_32BPP, 3, 12},         {BMF_4RLE, 10, 0}, {0, 10, 0},        {BMF_24BPP, 0, 0},
      {BMF_32BPP, 0x7FFFFFFF, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rdr_RowBytes(c.format, c.width), c.bytes) << c.format << " x " << c.width;
}

TEST(BandOrigin, points_move_by_the_band_origin_unless_negative) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  pdev->lBandOriginX = 100;
  pdev->lBandOriginY = 2000;
  // One negative coordinate keeps the whole point as it is: {-1, 2500} does not become {-1, 500}.
  // Zero does not count as negative, so {0, 0} moves to {-100, -2000}.
  const std::pair<POINTL, POINTL> cases[] = {{{150, 2500}, {50, 500}},
                                             {{0, 0}, {-100, -2000}},
                                             {{-1, 2500}, {-1, 2500}},
                                             {{150, -3}, {150, -3}}};
  for (const auto& [in, expected] : cases) {
    POINTL out{};
    Rdr_ToBandOrigin(pdev, &out, &in);
    EXPECT_EQ(out.x, expected.x) << in.x << "," << in.y;
    EXPECT_EQ(out.y, expected.y) << in.x << "," << in.y;
  }
  Rdr_FreePdev(pdev);
}

// ---- mirrored copies ----

ULONG Bits(ULONG format) {
  // Indexed by the BMF_ code, from BMF_1BPP at 1 to BMF_32BPP at 6. Codes past the table answer 0,
  // which PixelAt must not be given, as it divides by the bit count.
  const ULONG bits[] = {0, 1, 4, 8, 16, 24, 32};
  return format < 7 ? bits[format] : 0;
}

// Reads one pixel as a number for comparison. Below 8 bits the leftmost pixel sits in the highest
// bits: at 4 bits, x = 3 is in byte 1 with shift 8 - 4 - 4 = 0, the low half; at 1 bit, x = 10 is
// in byte 1 with shift 5.
ULONG PixelAt(const BYTE* row, LONG x, ULONG bits) {
  if (bits >= 8) {
    // Starts at zero because 8, 16 and 24-bit pixels fill just part of the ULONG.
    ULONG v = 0;
    std::memcpy(&v, row + x * (bits / 8), bits / 8);
    return v;
  }
  const ULONG perByte = 8 / bits, shift = 8 - bits - (x % perByte) * bits;
  return (row[x / perByte] >> shift) & ((1u << bits) - 1);
}

struct MirrorCase {
  const char* name;
  ULONG format;
  LONG width, height;
  ULONG flags;
  // Tells how the source lies in memory; the mirrored block is read bottom-up in either case.
  bool topDown;
};

class MirrorBits : public ::testing::TestWithParam<MirrorCase> {};

// The block, read as a bottom-up bitmap, shows every pixel of the source
// at its mirrored place; the padding of each row stays where it was.
TEST_P(MirrorBits, block_shows_the_mirrored_picture) {
  const MirrorCase& c = GetParam();
  const ULONG bits = Bits(c.format);
  const LONG stride = static_cast<LONG>(Rdr_RowBytes(c.format, c.width));
  std::vector<BYTE> memory(static_cast<size_t>(stride) * c.height);
  // The factor 37 is odd, so values repeat only after 256 bytes. The blocks used here are smaller,
  // so each byte is unique and a pixel or padding byte taken from the wrong place shows up.
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<BYTE>(i * 37 + 11);
  // Picture row y of the source.
  auto sourceRow = [&](LONG y) {
    return memory.data() + static_cast<size_t>(c.topDown ? y : c.height - 1 - y) * stride;
  };
  const BYTE* scan0 = sourceRow(0);
  // A bottom-up source starts at its last row in memory and steps back. For 24bpp_h_bottom_up,
  // with 5 pixels and 2 rows, the stride is 16, scan0 is memory + 16 and delta is -16.
  const LONG delta = c.topDown ? stride : -stride;
  BYTE* block = Rdr_MirrorBits(scan0, c.width, c.height, c.format, delta, c.flags);
  ASSERT_NE(block, nullptr);
  const bool h = (c.flags & RDR_MIRROR_HORIZONTAL) != 0, v = (c.flags & RDR_MIRROR_VERTICAL) != 0;
  for (LONG y = 0; y < c.height; ++y) {
    const BYTE* out = block + static_cast<size_t>(c.height - 1 - y) * stride;
    // With the vertical flag, picture row 0 of the block comes from the last picture row of the
    // source.
    const BYTE* in = sourceRow(v ? c.height - 1 - y : y);
    for (LONG x = 0; x < c.width; ++x)
      ASSERT_EQ(PixelAt(out, x, bits), PixelAt(in, h ? c.width - 1 - x : x, bits))
          << c.name << " pixel " << x << "," << y;
    // Bytes holding at least one pixel bit: 13 pixels of 1 bit use 2 bytes, so bytes 2 and 3 of
    // the 4-byte row are padding. Padding is compared with the row the pixels came from, so in a
    // vertical mirror it travels with its row but is not reversed within it.
    const size_t used = (static_cast<size_t>(c.width) * bits + 7) / 8;
    for (size_t i = used; i < static_cast<size_t>(stride); ++i)
      EXPECT_EQ(out[i], in[i]) << c.name << " padding byte " << i << " of row " << y;
  }
  EngFreeMem(block);
}

// Width 13 makes 1-bit pixels cross byte borders when mirrored, while 16 fills whole bytes; width
// 5 at 4 bits leaves half a byte unused.
INSTANTIATE_TEST_SUITE_P(
    Formats, MirrorBits,
    ::testing::Values(MirrorCase{"1bpp_h", BMF_1BPP, 13, 3, RDR_MIRROR_HORIZONTAL, true},
                      MirrorCase{"1bpp_whole_bytes", BMF_1BPP, 16, 2, RDR_MIRROR_HORIZONTAL, true},
                      MirrorCase{"4bpp_odd_width", BMF_4BPP, 5, 3, RDR_MIRROR_HORIZONTAL, true},
                      MirrorCase{"8bpp_v", BMF_8BPP, 5, 4, RDR_MIRROR_VERTICAL, true},
                      MirrorCase{"16bpp_both", BMF_16BPP, 3, 3,
                                 RDR_MIRROR_HORIZONTAL | RDR_MIRROR_VERTICAL, true},
                      MirrorCase{"24bpp_h_bottom_up", BMF_24BPP, 5, 2, RDR_MIRROR_HORIZONTAL,
                                 false},
                      MirrorCase{"24bpp_v_bottom_up", BMF_24BPP, 3, 3, RDR_MIRROR_VERTICAL, false},
                      MirrorCase{"32bpp_both", BMF_32BPP, 4, 2,
                                 RDR_MIRROR_HORIZONTAL | RDR_MIRROR_VERTICAL, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MirrorBitsRefusals, nothing_for_other_formats_no_flags_or_short_rows) {
  BYTE row[16] = {};
  EXPECT_EQ(Rdr_MirrorBits(row, 2, 1, BMF_4RLE, 16, RDR_MIRROR_HORIZONTAL), nullptr);
  EXPECT_EQ(Rdr_MirrorBits(row, 2, 1, BMF_24BPP, 16, 0), nullptr);
  EXPECT_EQ(Rdr_MirrorBits(row, 8, 1, BMF_24BPP, 16, RDR_MIRROR_HORIZONTAL), nullptr)
      << "a row of 24 bytes does not fit 16";
  EXPECT_EQ(Rdr_MirrorBits(nullptr, 2, 1, BMF_24BPP, 8, RDR_MIRROR_VERTICAL), nullptr);
  // Two 24-bit pixels fit a row of 8 bytes and a flag is given, so this refusal comes from the
  // failed allocation.
  Eng_FailCalls("EngAllocMem", 1);
  EXPECT_EQ(Rdr_MirrorBits(row, 2, 1, BMF_24BPP, 8, RDR_MIRROR_VERTICAL), nullptr);
  Eng_ClearFailures();
}

// ---- temporary bitmaps ----

using TempBitmapTest = drawing_test::DrawingTest;

TEST_F(TempBitmapTest, bitmap_is_top_down_associated_and_locked) {
  HSURF handle = nullptr;
  SURFOBJ* s = Rdr_CreateTempBitmap(device_, &handle, 7, 3, BMF_24BPP);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(s->hsurf, handle);
  // Seven pixels of 24 bits are 21 bytes, padded to 24; the positive sign goes with the top-down
  // layout.
  EXPECT_EQ(s->lDelta, 24);
  EXPECT_EQ(s->pvScan0, s->pvBits) << "top-down";
  EXPECT_EQ(s->iBitmapFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(s->hdev, device_);
  // With no hooks set, the engine draws on this bitmap itself instead of calling the driver's
  // drawing entries.
  EXPECT_EQ(Eng_GetSurfaceHooks(handle), 0u);
  Rdr_ReleaseTempBitmap(s, handle);
}

TEST_F(TempBitmapTest, failing_step_leaves_nothing_behind) {
  for (const char* service : {"EngCreateBitmap", "EngAssociateSurface", "EngLockSurface"}) {
    Eng_ResetCallCounts();
    Eng_FailCalls(service, 1);
    // A handle that is not null beforehand shows that the failing call clears it.
    HSURF handle = reinterpret_cast<HSURF>(1);
    EXPECT_EQ(Rdr_CreateTempBitmap(device_, &handle, 4, 4, BMF_32BPP), nullptr) << service;
    EXPECT_EQ(handle, nullptr) << service;
    // A bitmap that was created must be deleted when a later step fails. The failed creation is
    // itself a counted call, so it is subtracted: 1 - 1 = 0 deletions there, and 1 - 0 = 1 when
    // associating or locking fails.
    EXPECT_EQ(Eng_GetCallCount("EngDeleteSurface"),
              Eng_GetCallCount("EngCreateBitmap") - (std::string(service) == "EngCreateBitmap"))
        << service;
    Eng_ClearFailures();
  }
  // No failure is set up any more, so the zero width and the JPEG format are refused for
  // themselves.
  HSURF handle = nullptr;
  EXPECT_EQ(Rdr_CreateTempBitmap(device_, &handle, 0, 4, BMF_32BPP), nullptr);
  EXPECT_EQ(Rdr_CreateTempBitmap(device_, &handle, 4, 4, BMF_JPEG), nullptr);
}

}  // namespace
