// Brush realisation: the record the engine keeps for hatch, pattern and
// solid brushes, realised through the engine's callback, and the test that
// makes sure a brush is realised before it is selected.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/realised_brush.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;

// A realised brush is one block: a header of 56 bytes, then the pattern rows if there are some,
// then the palette at dwPaletteOffset, counted from the start of the record. Rows and Palette step
// through that block, so a change to the header size has to be made here as well.
class BrushTest : public DrawingTest {
 protected:
  // The engine calls DrvRealizeBrush when the brush has no record yet. The record belongs to the
  // brush and must not be used after it.
  const Draw_RealizedBrush* Realise(BRUSHOBJ* brush) {
    return static_cast<const Draw_RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
  }
  const BYTE* Rows(const Draw_RealizedBrush* r) { return reinterpret_cast<const BYTE*>(r) + 56; }
  const ULONG* Palette(const Draw_RealizedBrush* r) {
    return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(r) + r->dwPaletteOffset);
  }
};

// The record has its own hatch codes, which are not simply the style plus one: style 2 becomes 4
// and style 3 stays 3.
TEST_F(BrushTest, hatch_styles_become_hatch_records_with_their_codes) {
  const std::pair<ULONG, int16_t> codes[] = {
      {HS_HORIZONTAL, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {5, 6}};
  for (const auto& [style, code] : codes) {
    BRUSHOBJ* brush = HatchBrush(style, 0x0000FF, 0xFFFFFF);
    const Draw_RealizedBrush* r = Realise(brush);
    ASSERT_NE(r, nullptr) << style;
    EXPECT_EQ(r->dwValid, 1u);
    EXPECT_EQ(r->nKind, DRAW_BRUSH_HATCH) << style;
    EXPECT_EQ(r->nHatch, code) << style;
    EXPECT_EQ(r->byCellWidth, 32);
    EXPECT_EQ(r->byCellHeight, 32);
    EXPECT_EQ(r->dwColor1, 0x0000FFu) << "the lines: palette entry 1";
    EXPECT_EQ(r->dwColor2, 0xFFFFFFu) << "between the lines: palette entry 0";
    EXPECT_NE(r->nPatternId, 0);
    // A hatch record holds no rows, so the palette follows the header at once.
    EXPECT_EQ(r->dwPaletteOffset, 56u);
    ASSERT_EQ(r->dwPaletteCount, 2u);
    EXPECT_EQ(Palette(r)[0], 0xFFFFFFu);
    EXPECT_EQ(Palette(r)[1], 0x0000FFu);
  }
}

// A hatch brush without a pattern surface takes the pattern id of "none".
TEST_F(BrushTest, hatch_without_a_pattern_surface_and_solid_without_one) {
  // 0xFFFFFFFF as the colour marks a brush that is not solid, and the null record is what the
  // driver has to fill in.
  BRUSHOBJ brush{0xFFFFFFFF, nullptr, 0};
  // Called directly, not through the engine, so that pattern and colour translation can both be
  // null.
  ASSERT_TRUE(DrvRealizeBrush(&brush, surface_, nullptr, nullptr, nullptr, 3));
  const auto* r = static_cast<const Draw_RealizedBrush*>(brush.pvRbrush);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nHatch, 3);
  EXPECT_EQ(r->nPatternId, DRAW_PATTERN_ID_NONE);
  EXPECT_EQ(r->dwColor1, 0u) << "black lines without a translation";
  EXPECT_EQ(r->dwColor2, 0xFFFFFFu);

  BRUSHOBJ plain{0xFFFFFFFF, nullptr, 0};
  // 7 lies past the six hatch styles, and with no pattern surface to fall back on the result is a
  // solid brush.
  ASSERT_TRUE(DrvRealizeBrush(&plain, surface_, nullptr, nullptr, nullptr, 7));
  r = static_cast<const Draw_RealizedBrush*>(plain.pvRbrush);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nKind, DRAW_BRUSH_SOLID_LIGHT) << "solid white";
  EXPECT_EQ(r->dwColor1, 0xFFFFFFu);
  EXPECT_EQ(r->byCellWidth, 16);
}

// The pixels are 16-bit words, low byte first: 0x00 0x7C is 0x7C00, the top five bits, so red. A
// full channel of 31 is widened to 255. Two pixels take 6 bytes, padded to 8, and the two rows
// make 16.
TEST_F(BrushTest, sixteen_bit_pattern_is_kept_as_rgb_triplets) {
  // Red, green / blue, white in five bits per channel, red at the top.
  const std::vector<BYTE> bits = {0x00, 0x7C, 0xE0, 0x03,  //
                                  0x1F, 0x00, 0xFF, 0x7F};
  SURFOBJ* pattern = Bitmap(BMF_16BPP, 2, 2, bits);
  BRUSHOBJ* brush = PatternBrush(pattern, Xlate(PAL_BITFIELDS, {}, PAL_RGB));
  const Draw_RealizedBrush* r = Realise(brush);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nKind, DRAW_BRUSH_PATTERN);
  // The low 16 bits of the surface's iUniq serve as the pattern id.
  EXPECT_EQ(r->nPatternId, static_cast<int16_t>(pattern->iUniq & 0xFFFF));
  EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_24BPP));
  EXPECT_EQ(r->wFlags, DRAW_BRUSH_TOPDOWN);
  EXPECT_EQ(r->dwWidth, 2u);
  EXPECT_EQ(r->dwHeight, 2u);
  EXPECT_EQ(r->dwPaletteCount, 0u);
  // Set even though there are no entries: it points just past the rows.
  EXPECT_EQ(r->dwPaletteOffset, 56u + 16u);
  const std::vector<BYTE> rows(Rows(r), Rows(r) + 16);
  EXPECT_EQ(rows, (std::vector<BYTE>{0xFF, 0, 0, 0, 0xFF, 0, 0, 0,           // red, green, padding
                                     0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));  // blue, white
}

// Each pixel has its first and third bytes exchanged. The 32-bit pixel 10 20 30 00 becomes 30 20
// 10, its fourth byte dropped, so both depths end up in the 24-bit format.
TEST_F(BrushTest, deep_colour_patterns_are_stored_in_rgb_order) {
  // Blue-first 24-bit pixels: red, then blue.
  SURFOBJ* pattern = Bitmap(BMF_24BPP, 2, 1, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0});
  const Draw_RealizedBrush* r = Realise(PatternBrush(pattern, Xlate(PAL_BGR, {}, PAL_RGB)));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_24BPP));
  EXPECT_EQ(std::vector<BYTE>(Rows(r), Rows(r) + 6),
            (std::vector<BYTE>{0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF}));

  SURFOBJ* deep = Bitmap(BMF_32BPP, 1, 1, {0x10, 0x20, 0x30, 0x00});
  r = Realise(PatternBrush(deep, Xlate(PAL_BGR, {}, PAL_RGB)));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_24BPP));
  EXPECT_EQ(std::vector<BYTE>(Rows(r), Rows(r) + 3), (std::vector<BYTE>{0x30, 0x20, 0x10}));
}

// Indexed rows are copied unchanged, and wFlags tells a reader which end is the top. Eight 1-bit
// pixels fill one byte, padded to four, so the second row starts at byte 4.
TEST_F(BrushTest, indexed_patterns_keep_their_rows_order_and_palette) {
  for (bool topDown : {true, false}) {
    SURFOBJ* pattern = Bitmap(BMF_1BPP, 8, 2, {0xF0, 0, 0, 0, 0x0F, 0, 0, 0}, topDown);
    BRUSHOBJ* brush = PatternBrush(pattern, Xlate(PAL_INDEXED, {0x00FF00, 0x123456}, PAL_RGB));
    const Draw_RealizedBrush* r = Realise(brush);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_1BPP));
    EXPECT_EQ(r->wFlags, topDown ? DRAW_BRUSH_TOPDOWN : 0) << topDown;
    // Rows as they lie in memory: the top row first only when top-down.
    EXPECT_EQ(Rows(r)[0], topDown ? 0xF0 : 0x0F) << topDown;
    EXPECT_EQ(Rows(r)[4], topDown ? 0x0F : 0xF0) << topDown;
    EXPECT_EQ(r->dwColor1, 0x00FF00u) << "pattern colours: entries 0 and 1";
    EXPECT_EQ(r->dwColor2, 0x123456u);
    ASSERT_EQ(r->dwPaletteCount, 2u);
    // Two rows of four bytes lie between header and palette.
    EXPECT_EQ(r->dwPaletteOffset, 56u + 8u);
    EXPECT_EQ(Palette(r)[1], 0x123456u);
  }
}

// In a monochrome job a 24-bit pattern shrinks to one grey byte per pixel. Red weighs 30 percent:
// 255 * 30 / 100 is 76 in whole numbers, while white stays 255.
TEST_F(BrushTest, monochrome_job_keeps_deep_patterns_as_grey_levels) {
  Settings()->nColorMode = 1;
  const std::vector<BYTE> bits = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // red, white
  const Draw_RealizedBrush* r =
      Realise(PatternBrush(Bitmap(BMF_24BPP, 2, 1, bits), Xlate(PAL_BGR, {}, PAL_RGB)));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_8BPP));
  EXPECT_EQ(r->wFlags, DRAW_BRUSH_TOPDOWN);
  EXPECT_EQ(r->dwPaletteCount, 0u);
  EXPECT_EQ(Rows(r)[0], (255 * 30) / 100) << "red as a grey level";
  EXPECT_EQ(Rows(r)[1], 255);

  // Print black for all objects: black and white only.
  Settings()->bPrintBlack = 1;
  Settings()->nPrintBlack = 1;
  r = Realise(PatternBrush(Bitmap(BMF_24BPP, 2, 1, bits), Xlate(PAL_BGR, {}, PAL_RGB)));
  ASSERT_NE(r, nullptr);
  // The grey 76 of red turns black, and pure white is left as it is.
  EXPECT_EQ(Rows(r)[0], 0);
  EXPECT_EQ(Rows(r)[1], 255);

  // 1-, 4- and 8-bit patterns are not converted.
  r = Realise(PatternBrush(Bitmap(BMF_8BPP, 1, 1, {7}),
                           Xlate(PAL_INDEXED, {1, 2, 3, 4, 5, 6, 7, 8}, PAL_RGB)));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->dwFormat, static_cast<uint32_t>(BMF_8BPP));
  EXPECT_EQ(r->dwPaletteCount, 8u);

  // No grey bitmap, no realisation.
  SURFOBJ* pattern = Bitmap(BMF_24BPP, 2, 1, bits);
  BRUSHOBJ brush{0xFFFFFFFF, nullptr, 0};
  // Set after the pattern has been made, so that the failure meets the driver's own bitmap and not
  // the test's.
  Eng_FailCalls("EngCreateBitmap", 1);
  EXPECT_FALSE(DrvRealizeBrush(&brush, surface_, pattern, nullptr, nullptr, 6));
  Eng_ClearFailures();
}

// Both failures leave the brush without a record. The last error is cleared before each call, so
// the code read afterwards comes from that call.
TEST_F(BrushTest, failures_answer_false_with_their_errors) {
  BRUSHOBJ brush{0xFFFFFFFF, nullptr, 0};
  Eng_FailCalls("BRUSHOBJ_pvAllocRbrush", 1);
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(&brush, surface_, nullptr, nullptr, nullptr, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  Eng_ClearFailures();

  // A zeroed surface has no device behind it, which counts as a bad parameter.
  SURFOBJ bare{};
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(&brush, &bare, nullptr, nullptr, nullptr, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(brush.pvRbrush, nullptr);
}

// Solid brushes pass without a record, others are realised first if they have none. A record that
// exists is then judged by its dwValid and nKind, while a realisation that fails still answers 1.
TEST_F(BrushTest, drawable_brush_test_realises_only_what_needs_it) {
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, nullptr), 0);

  // Counts from setup or earlier brushes would spoil the check for zero below.
  Eng_ResetCallCounts();
  BRUSHOBJ* solid = SolidBrush(0x00FF00);
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, solid), 1);
  EXPECT_EQ(solid->pvRbrush, nullptr) << "a solid brush is not realised";
  EXPECT_EQ(Eng_GetCallCount("BRUSHOBJ_pvGetRbrush"), 0u);

  BRUSHOBJ* hatch = HatchBrush(HS_HORIZONTAL, 0, 0xFFFFFF);
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, hatch), 1);
  EXPECT_NE(hatch->pvRbrush, nullptr) << "realised on the way";

  BRUSHOBJ* failing = HatchBrush(HS_CROSS, 0, 0xFFFFFF);
  Eng_FailCalls("BRUSHOBJ_pvAllocRbrush", 1);
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, failing), 1) << "a failed realisation is still drawn";
  Eng_ClearFailures();

  Draw_RealizedBrush none{};
  none.dwValid = 1;
  none.nKind = DRAW_BRUSH_NONE;
  // The record is put in place by hand, so nothing is realised. This one is valid but of the kind
  // that draws nothing; the next has a drawable kind but dwValid 0.
  BRUSHOBJ empty{0xFFFFFFFF, &none, 0};
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, &empty), 0);
  Draw_RealizedBrush invalid{};
  invalid.nKind = DRAW_BRUSH_HATCH;
  BRUSHOBJ stale{0xFFFFFFFF, &invalid, 0};
  EXPECT_EQ(Rdr_IsDrawableBrush(pdev_, &stale), 0);
}

}  // namespace
