// The engine's own drawing into 1, 24 and 32-bit engine bitmaps: one row
// per case, a drawing and the pixels it must leave.
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using namespace engine_test;

// One pixel to check after the drawing, in target coordinates; value is in the target's own pixel
// format.
struct Probe {
  LONG x, y;
  ULONG value;
  ULONG tolerance;  // per 8-bit channel
};

// One row of the table. The test creates a target of this format and size and hands it to draw,
// whose result must be nonzero. New bitmaps are all zero, so a probe for 0 shows that the pixel
// was not painted.
struct DrawCase {
  const char* name;
  ULONG format;
  LONG cx, cy;
  std::function<BOOL(SURFOBJ*)> draw;
  std::vector<Probe> probes;
};

// Compares byte by byte, including the fourth byte, so that a small difference in one channel
// cannot carry into the next. With a tolerance of 1, 0x7F007F matches 0x800080; with 0 the values
// must be equal.
bool Near(ULONG got, ULONG want, ULONG tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The bytes are held as signed ints because an unsigned difference would wrap when want is the
    // larger.
    int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
    if ((ULONG)std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// A 24-bit source of 2 x 2 distinct pixels.
struct Source2x2 {
  Bitmap bitmap{2, 2, BMF_24BPP};
  Source2x2() {
    // The three bytes of each pixel are equal, so the cases that copy this bitmap test where
    // pixels land and not the order of the channels.
    bitmap.Set(0, 0, 0x111111);
    bitmap.Set(1, 0, 0x222222);
    bitmap.Set(0, 1, 0x333333);
    bitmap.Set(1, 1, 0x444444);
  }
};

// Paints through EngBitBlt with a brush alone, so the ROP must not need a source or a mask. A ROP4
// carries two ROP3 codes, one in each byte, and the callers here repeat the same code in both.
BOOL Fill(SURFOBJ* so, RECTL r, ULONG color, ROP4 rop, CLIPOBJ* clip = nullptr) {
  Brush brush = SolidBrush(color);
  return EngBitBlt(so, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush.get(), nullptr,
                   rop);
}

// The table is built before any test runs, so nothing here touches the engine. Each lambda creates
// its bitmaps, brushes and paths when its test calls it, and they are gone once it returns.
std::vector<DrawCase> Cases() {
  std::vector<DrawCase> cases;
  cases.push_back(
      {"solid_fill_24bpp",
       BMF_24BPP,
       8,
       6,
       [](SURFOBJ* so) {
         // 0xF0 copies the brush. Rectangles exclude their right and bottom edges: {2, 1, 5, 4}
         // paints columns 2 to 4 and rows 1 to 3, and the zero probes sit just outside.
         return Fill(so, RECTL{2, 1, 5, 4}, 0x123456, 0xF0F0);
       },
       {{2, 1, 0x123456, 0}, {4, 3, 0x123456, 0}, {5, 3, 0, 0}, {2, 4, 0, 0}, {1, 1, 0, 0}}});
  cases.push_back({"inverted_target_rectangle_is_ordered",
                   BMF_32BPP,
                   8,
                   6,
                   [](SURFOBJ* so) {
                     // The corners are swapped, so the same area as {2, 1, 5, 4} must be painted.
                     // The colour uses all four bytes to show that the top one is stored too.
                     return Fill(so, RECTL{5, 4, 2, 1}, 0xAABBCCDD, 0xF0F0);
                   },
                   {{2, 1, 0xAABBCCDD, 0}, {4, 3, 0xAABBCCDD, 0}, {5, 4, 0, 0}}});
  cases.push_back(
      {"whiteness_and_blackness_1bpp",
       BMF_1BPP,
       16,
       4,
       [](SURFOBJ* so) {
         // 0xFF sets and 0x00 clears without looking at the brush, whose colour is the opposite
         // each time to prove it. The edges at 4 and 12 fall inside a byte, so neighbouring bits
         // have to survive.
         return Fill(so, RECTL{0, 0, 12, 4}, 0, 0xFFFF) && Fill(so, RECTL{4, 0, 8, 4}, 1, 0x0000);
       },
       {{0, 0, 1, 0}, {3, 3, 1, 0}, {4, 0, 0, 0}, {7, 2, 0, 0}, {8, 1, 1, 0}, {12, 0, 0, 0}}});
  cases.push_back({"pattern_xor_destination",
                   BMF_24BPP,
                   4,
                   1,
                   [](SURFOBJ* so) {
                     // 0x5A is brush XOR target: 0x00FFFF ^ 0x0000FF = 0x00FF00 in the first two
                     // pixels, while the third keeps the first fill.
                     return Fill(so, RECTL{0, 0, 4, 1}, 0x0000FF, 0xF0F0) &&
                            Fill(so, RECTL{0, 0, 2, 1}, 0x00FFFF, 0x5A5A);
                   },
                   {{0, 0, 0x00FF00, 0}, {1, 0, 0x00FF00, 0}, {2, 0, 0x0000FF, 0}}});
  cases.push_back({"copy_through_two_clip_rectangles",
                   BMF_24BPP,
                   6,
                   2,
                   [](SURFOBJ* so) {
                     Source2x2 src;
                     RECTL r{0, 0, 6, 2};
                     POINTL at{0, 0};
                     // The source is only 2 x 2: pixels beyond it are left alone.
                     Clip clip = ClipOf({RECTL{0, 0, 1, 2}, RECTL{1, 1, 2, 2}});
                     return EngCopyBits(so, src.bitmap.so(), clip.get(), nullptr, &r, &at);
                   },
                   {{0, 0, 0x111111, 0},
                    {0, 1, 0x333333, 0},
                    {1, 0, 0, 0},
                    {1, 1, 0x444444, 0},
                    {2, 0, 0, 0}}});
  // A plain copy between two 32-bit bitmaps, the source bottom-up and
  // partly outside: every byte (the fourth too) of the pixels inside is
  // copied, the rest of the rectangle is left alone.
  cases.push_back({"copy_32bpp_keeps_every_byte_and_leaves_what_lies_outside",
                   BMF_32BPP,
                   6,
                   4,
                   [](SURFOBJ* so) {
                     Bitmap src(3, 3, BMF_32BPP, 0);
                     // Each value carries its own position, y in the third byte and x in the
                     // second, so a flipped or shifted row is visible in the result.
                     for (LONG y = 0; y < 3; ++y)
                       for (LONG x = 0; x < 3; ++x)
                         src.Set(x, y, 0xA0000042u + (ULONG(y) << 16) + (ULONG(x) << 8));
                     RECTL r{1, 1, 6, 4};
                     // Target x = 1 maps to source x = -1, so target (2, 1) takes source (0, 0)
                     // and (4, 3) takes (2, 2). Columns 1 and 5 map to -1 and 3, outside the three
                     // source columns, and stay 0.
                     POINTL at{-1, 0};
                     return EngBitBlt(so, src.so(), nullptr, nullptr, nullptr, &r, &at, nullptr,
                                      nullptr, nullptr, 0xCCCC);
                   },
                   {{2, 1, 0xA0000042, 0},
                    {3, 2, 0xA0010142, 0},
                    {4, 3, 0xA0020242, 0},
                    {4, 1, 0xA0000242, 0},
                    {1, 1, 0, 0},
                    {5, 2, 0, 0},
                    {2, 0, 0, 0}}});
  cases.push_back({"copy_translates_indexed_source",
                   BMF_24BPP,
                   4,
                   1,
                   [](SURFOBJ* so) {
                     Bitmap mono(4, 1, BMF_1BPP);
                     mono.Set(1, 0, 1);
                     // Source pixel values index this table: the single set bit selects red, which
                     // is 0x0000FF in RGB order and 0xFF0000 once translated for a BGR target.
                     ULONG colors[2] = {RGB(0, 0, 0), RGB(255, 0, 0)};
                     XLATEOBJ* x = Eng_CreateXlate(PAL_INDEXED, 2, colors, PAL_BGR);
                     RECTL r{0, 0, 4, 1};
                     POINTL at{0, 0};
                     // The result is kept in a variable so that the translation can be deleted
                     // after the drawing and before returning.
                     BOOL ok = EngCopyBits(so, mono.so(), nullptr, x, &r, &at);
                     Eng_DeleteXlate(x);
                     return ok;
                   },
                   {{0, 0, 0, 0}, {1, 0, 0xFF0000, 0}, {2, 0, 0, 0}}});
  cases.push_back({"stretch_doubles_each_pixel",
                   BMF_24BPP,
                   4,
                   4,
                   [](SURFOBJ* so) {
                     Source2x2 src;
                     // Each target coordinate is halved to find its source pixel: (3, 1) reads (1,
                     // 0), which is 0x222222.
                     RECTL to{0, 0, 4, 4}, from{0, 0, 2, 2};
                     return EngStretchBlt(so, src.bitmap.so(), nullptr, nullptr, nullptr, nullptr,
                                          nullptr, &to, &from, nullptr, COLORONCOLOR);
                   },
                   {{0, 0, 0x111111, 0},
                    {1, 1, 0x111111, 0},
                    {2, 0, 0x222222, 0},
                    {3, 1, 0x222222, 0},
                    {0, 2, 0x333333, 0},
                    {3, 3, 0x444444, 0}}});
  cases.push_back(
      {"stretch_with_inverted_target_mirrors",
       BMF_24BPP,
       2,
       2,
       [](SURFOBJ* so) {
         Source2x2 src;
         // Unlike in the EngBitBlt case above, swapped corners are not merely put in order but
         // mirror the picture: target column 0 reads source column 1. The sizes are equal, so
         // HALFTONE has nothing to average and the values stay exact.
         RECTL to{2, 0, 0, 2}, from{0, 0, 2, 2};
         return EngStretchBlt(so, src.bitmap.so(), nullptr, nullptr, nullptr, nullptr, nullptr, &to,
                              &from, nullptr, HALFTONE);
       },
       {{0, 0, 0x222222, 0}, {1, 0, 0x111111, 0}, {0, 1, 0x444444, 0}, {1, 1, 0x333333, 0}}});
  cases.push_back({"stretch_rop_copies_only_under_the_mask",
                   BMF_32BPP,
                   2,
                   2,
                   [](SURFOBJ* so) {
                     Source2x2 src;
                     Bitmap mask(2, 2, BMF_1BPP);
                     mask.Set(0, 0, 1);
                     mask.Set(1, 1, 1);
                     RECTL to{0, 0, 2, 2}, from{0, 0, 2, 2};
                     POINTL maskAt{0, 0};
                     // The low byte of 0xAACC applies where the mask is 1 and copies the source;
                     // the high byte applies where it is 0 and keeps the target. Only the diagonal
                     // set in the mask is therefore painted.
                     return EngStretchBltROP(so, src.bitmap.so(), mask.so(), nullptr, nullptr,
                                             nullptr, nullptr, &to, &from, &maskAt, HALFTONE,
                                             nullptr, 0xAACC);
                   },
                   {{0, 0, 0x111111, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0x444444, 0}}});
  cases.push_back({"gradient_rectangle_runs_from_left_to_right_colour",
                   BMF_24BPP,
                   20,
                   2,
                   [](SURFOBJ* so) {
                     // Vertex colours have 16 bits per channel, so 0xFF00 is full intensity. Over
                     // 20 pixels a channel changes by about 12.75 per pixel, so the last pixel
                     // reaches roughly 242 of 255, which the tolerance of 16 admits.
                     TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {20, 2, 0, 0, 0xFF00, 0}};
                     GRADIENT_RECT g{0, 1};
                     RECTL extents{0, 0, 20, 2};
                     return EngGradientFill(so, nullptr, nullptr, v, 2, &g, 1, &extents, nullptr,
                                            GRADIENT_FILL_RECT_H);
                   },
                   // 24 bits without a translation: blue in the first byte (0x00RRGGBB).
                   {{0, 0, 0xFF0000, 16}, {19, 1, 0x0000FF, 16}, {10, 0, 0x7F007F, 16}}});
  cases.push_back(
      {"gradient_triangle_takes_its_corner_colours",
       BMF_32BPP,
       40,
       40,
       [](SURFOBJ* so) {
         // The right angle is at (0, 0) and the long side runs from (40, 0) to (0, 40). Pixel (39,
         // 39) is beyond that side and must stay 0 although the extents include it.
         TRIVERTEX v[3] = {
             {0, 0, 0xFF00, 0, 0, 0}, {40, 0, 0, 0xFF00, 0, 0}, {0, 40, 0, 0, 0xFF00, 0}};
         GRADIENT_TRIANGLE t{0, 1, 2};
         RECTL extents{0, 0, 40, 40};
         // With a translation to an RGB palette the colours stay 0x00BBGGRR.
         XLATEOBJ* x = Eng_CreateXlate(PAL_RGB, 0, nullptr, PAL_RGB);
         BOOL ok = EngGradientFill(so, nullptr, x, v, 3, &t, 1, &extents, nullptr,
                                   GRADIENT_FILL_TRIANGLE);
         Eng_DeleteXlate(x);
         return ok;
       },
       {{0, 0, 0x0000FF, 16}, {38, 0, 0x00FF00, 16}, {0, 38, 0xFF0000, 16}, {39, 39, 0, 0}}});
  cases.push_back(
      {"path_fill_of_a_rectangle",
       BMF_24BPP,
       8,
       8,
       [](SURFOBJ* so) {
         // The fill covers columns 2 to 5 and rows 2 to 4; pixels on the right edge at 6 and the
         // bottom edge at 5 are left out, as for rectangles.
         Path path = Polygon({{2, 2}, {6, 2}, {6, 5}, {2, 5}});
         Brush brush = SolidBrush(0xABCDEF);
         return EngFillPath(so, path.get(), nullptr, brush.get(), nullptr, R2_COPYPEN,
                            FP_ALTERNATEMODE);
       },
       {{2, 2, 0xABCDEF, 0}, {5, 4, 0xABCDEF, 0}, {6, 2, 0, 0}, {2, 5, 0, 0}, {1, 3, 0, 0}}});
  cases.push_back({"even_odd_leaves_the_inner_square_empty",
                   BMF_1BPP,
                   12,
                   12,
                   [](SURFOBJ* so) {
                     Path path(EngCreatePath());
                     // Both squares run in the same direction, so a winding fill would paint the
                     // inner one as well. Only the alternate rule leaves it empty, because a point
                     // inside it is enclosed twice.
                     for (auto square : {RECTL{0, 0, 10, 10}, RECTL{3, 3, 7, 7}}) {
                       POINTFIX p[4] = {{LTOFX(square.left), LTOFX(square.top)},
                                        {LTOFX(square.right), LTOFX(square.top)},
                                        {LTOFX(square.right), LTOFX(square.bottom)},
                                        {LTOFX(square.left), LTOFX(square.bottom)}};
                       PATHOBJ_bMoveTo(path.get(), p[0]);
                       PATHOBJ_bPolyLineTo(path.get(), p + 1, 3);
                       PATHOBJ_bCloseFigure(path.get());
                     }
                     Brush brush = SolidBrush(1);
                     return EngFillPath(so, path.get(), nullptr, brush.get(), nullptr, R2_COPYPEN,
                                        FP_ALTERNATEMODE);
                   },
                   {{1, 1, 1, 0}, {5, 5, 0, 0}, {8, 8, 1, 0}}});
  cases.push_back(
      {"line_to_leaves_its_end_point",
       BMF_24BPP,
       8,
       3,
       [](SURFOBJ* so) {
         Brush brush = SolidBrush(0x00FF00);
         // The line runs from x = 1 to x = 5 but paints 1 to 4. Leaving out the end lets a
         // following line start there without painting that pixel twice.
         return EngLineTo(so, nullptr, brush.get(), 1, 1, 5, 1, nullptr, R2_COPYPEN);
       },
       {{1, 1, 0x00FF00, 0}, {4, 1, 0x00FF00, 0}, {5, 1, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}}});
  cases.push_back({"wide_stroke_covers_its_width",
                   BMF_24BPP,
                   20,
                   20,
                   [](SURFOBJ* so) {
                     Path path(EngCreatePath());
                     POINTFIX a{LTOFX(2), LTOFX(10)}, b{LTOFX(18), LTOFX(10)};
                     PATHOBJ_bMoveTo(path.get(), a);
                     PATHOBJ_bPolyLineTo(path.get(), &b, 1);
                     LINEATTRS la{};
                     // LA_GEOMETRIC makes the engine read the width as the float member of the
                     // union, so elWidth.e must be the one that is set. Width 6 around y = 10
                     // reaches from 7 to 13, which puts rows 5 and 14 outside.
                     la.fl = LA_GEOMETRIC;
                     la.elWidth.e = 6;
                     Brush brush = SolidBrush(0x0000FF);
                     return EngStrokePath(so, path.get(), nullptr, nullptr, brush.get(), nullptr,
                                          &la, R2_COPYPEN);
                   },
                   {{10, 8, 0x0000FF, 0}, {10, 12, 0x0000FF, 0}, {10, 14, 0, 0}, {10, 5, 0, 0}}});
  // An L whose pieces (two quads, the round join and ends) overlap at the
  // corner, and a bar far to its right in the same rows: with XOR each
  // pixel of the union turns blue once, and the row between stays black.
  cases.push_back({"wide_stroke_paints_overlapping_pieces_once_and_leaves_gaps",
                   BMF_24BPP,
                   48,
                   20,
                   [](SURFOBJ* so) {
                     Path path(EngCreatePath());
                     POINTFIX top{LTOFX(4), LTOFX(4)};
                     POINTFIX leg[2] = {{LTOFX(4), LTOFX(14)}, {LTOFX(12), LTOFX(14)}};
                     POINTFIX barTop{LTOFX(40), LTOFX(4)}, barEnd{LTOFX(40), LTOFX(14)};
                     PATHOBJ_bMoveTo(path.get(), top);
                     PATHOBJ_bPolyLineTo(path.get(), leg, 2);
                     PATHOBJ_bMoveTo(path.get(), barTop);
                     PATHOBJ_bPolyLineTo(path.get(), &barEnd, 1);
                     // Zeroed attributes select round joins and round ends, as both of those
                     // constants are 0.
                     LINEATTRS la{};
                     la.fl = LA_GEOMETRIC;
                     la.elWidth.e = 4;
                     Brush brush = SolidBrush(0x0000FF);
                     // XOR exposes double painting: the first pass turns 0 into 0x0000FF and a
                     // second would turn it back to 0. The probes at (3, 13), (4, 14) and (5, 15)
                     // sit where the pieces of the corner meet.
                     return EngStrokePath(so, path.get(), nullptr, nullptr, brush.get(), nullptr,
                                          &la, R2_XORPEN);
                   },
                   {{4, 14, 0x0000FF, 0},
                    {3, 13, 0x0000FF, 0},
                    {5, 15, 0x0000FF, 0},
                    {4, 9, 0x0000FF, 0},
                    {10, 14, 0x0000FF, 0},
                    {40, 9, 0x0000FF, 0},
                    {40, 14, 0x0000FF, 0},
                    {20, 9, 0, 0},
                    {9, 9, 0, 0},
                    {47, 9, 0, 0}}});
  cases.push_back(
      {"hatch_brush_draws_its_lines",
       BMF_24BPP,
       16,
       8,
       [](SURFOBJ* so) {
         // Index 0 is the background and index 1 the hatch line, so lines come out blue on white.
         ULONG colors[2] = {RGB(255, 255, 255), RGB(0, 0, 255)};
         XLATEOBJ* x = Eng_CreateXlate(PAL_INDEXED, 2, colors, PAL_BGR);
         Brush hatch(Eng_CreateBrush(0xFFFFFFFF, nullptr, nullptr, nullptr, x, HS_HORIZONTAL));
         RECTL r{0, 0, 16, 8};
         POINTL origin{0, 0};
         // With the origin at (0, 0) the line falls on row 3, and the probe at x = 12 shows that
         // the pattern repeats beyond its first 8 columns.
         BOOL ok = EngBitBlt(so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                             hatch.get(), &origin, 0xF0F0);
         Eng_DeleteXlate(x);
         return ok;
       },
       {{0, 3, 0x0000FF, 0}, {12, 3, 0x0000FF, 0}, {0, 2, 0xFFFFFF, 0}, {5, 7, 0xFFFFFF, 0}}});
  cases.push_back({"erase_fills_32bpp_with_the_colour",
                   BMF_32BPP,
                   4,
                   4,
                   [](SURFOBJ* so) {
                     RECTL r{1, 1, 3, 3};
                     // The colour is a raw pixel value, so at 32 bits the fourth byte is filled as
                     // well. Rectangle {1, 1, 3, 3} covers pixels 1 and 2 in both directions.
                     return EngEraseSurface(so, &r, 0xFFFFFFFF);
                   },
                   {{1, 1, 0xFFFFFFFF, 0}, {2, 2, 0xFFFFFFFF, 0}, {3, 3, 0, 0}}});
  return cases;
}

// Joins the engine fixture with the table, so each row runs as a test of its own.
class EngineDrawTest : public EngineTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EngineDrawTest, leaves_the_expected_pixels) {
  const DrawCase& c = GetParam();
  Bitmap target(c.cx, c.cy, c.format);
  ASSERT_NE(target.so(), nullptr);
  // A failed drawing stops the test here, since probing a target that was not drawn would only
  // bury the cause, which GetLastError names.
  ASSERT_TRUE(c.draw(target.so())) << GetLastError();
  for (const Probe& p : c.probes) {
    ULONG got = target.At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.value, p.tolerance))
        << "pixel (" << p.x << "," << p.y << ") is " << std::hex << got << ", expected " << p.value;
  }
}

// The row's name becomes the test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engine, EngineDrawTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, bottom_up_bitmap_starts_at_its_last_row) {
  Bitmap bitmap(3, 4, BMF_24BPP, 0);
  SURFOBJ* so = bitmap.so();
  ASSERT_NE(so, nullptr);
  // A row of three 3-byte pixels takes 9 bytes, padded to 12. The step is negative because the
  // next row down lies earlier in memory; the top row starts after three others, at 3 * 12 = 36.
  EXPECT_EQ(so->lDelta, -12);
  EXPECT_EQ(static_cast<BYTE*>(so->pvScan0), static_cast<BYTE*>(so->pvBits) + 36);
  bitmap.Set(0, 0, 0x010203);
  // Pixels are stored low byte first, so the first byte of the top row is the 03 of 0x010203.
  EXPECT_EQ(static_cast<BYTE*>(so->pvBits)[36], 0x03);
  EXPECT_EQ(so->cjBits, 48u);
  EXPECT_EQ(so->iType, STYPE_BITMAP);
}

TEST_F(EngineTest, bitmap_bits_are_cleared_and_rows_padded_to_four_bytes) {
  Bitmap bitmap(5, 3, BMF_24BPP);
  ASSERT_NE(bitmap.so(), nullptr);
  // Five pixels need 15 bytes, rounded up to 16. The loop below runs over cjBits and so checks the
  // padding byte of each row too.
  EXPECT_EQ(bitmap.so()->lDelta, 16);
  const BYTE* bits = static_cast<const BYTE*>(bitmap.so()->pvBits);
  for (ULONG i = 0; i < bitmap.so()->cjBits; ++i) ASSERT_EQ(bits[i], 0) << i;
}

TEST_F(EngineTest, bad_requests_fail_with_a_reason) {
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, 7, BMF_TOPDOWN, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A row of ten 24-bit pixels needs 30 bytes, more than the given stride of 8.
  EXPECT_EQ(EngCreateBitmap(SIZEL{10, 4}, 8, BMF_24BPP, BMF_TOPDOWN, nullptr),
            nullptr);  // stride below a row
  EXPECT_EQ(EngCreateBitmap(SIZEL{0, 4}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr), nullptr);

  Bitmap target(4, 4, BMF_24BPP);
  RECTL r{0, 0, 4, 4};
  // The failures above have already set an error, so it is cleared to make sure the code read
  // below comes from EngBitBlt.
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(target.so(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr,
                         nullptr, nullptr,
                         0xCCCC));  // a source ROP without a source
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  TRIVERTEX v[2] = {};
  // The mesh names vertex 5 while only two are passed, so the call must refuse rather than read
  // past the array.
  GRADIENT_RECT g{0, 5};
  EXPECT_FALSE(EngGradientFill(target.so(), nullptr, nullptr, v, 2, &g, 1, &r, nullptr,
                               GRADIENT_FILL_RECT_H));
}

// A plain stretch between bitmaps of one format copies each target pixel
// from its source pixel as the masked stretch does, pixel by pixel, with a
// mask that lets every pixel through: halved, enlarged, mirrored, from and
// to rectangles reaching past their bitmaps, clipped, bottom-up sources.
TEST_F(EngineTest, plain_stretch_matches_the_pixel_by_pixel_stretch) {
  // A to rectangle with swapped corners mirrors the picture. An empty clip list means no clip
  // rectangles are set, and sourceFlags chooses the row order of the source.
  struct Case {
    const char* name;
    RECTL to, from;
    std::vector<RECTL> clip;
    FLONG sourceFlags;
  };
  const Case cases[] = {
      {"halved", {0, 0, 7, 6}, {0, 0, 13, 11}, {}, BMF_TOPDOWN},
      {"enlarged", {0, 0, 19, 16}, {2, 1, 9, 8}, {}, BMF_TOPDOWN},
      {"mirrored across", {17, 0, 1, 15}, {0, 0, 13, 11}, {}, BMF_TOPDOWN},
      {"mirrored down", {0, 14, 11, 2}, {0, 0, 13, 11}, {}, BMF_TOPDOWN},
      {"source past its bitmap", {0, 0, 19, 16}, {-4, -3, 10, 9}, {}, BMF_TOPDOWN},
      {"target past its bitmap", {-5, -4, 23, 20}, {0, 0, 13, 11}, {}, BMF_TOPDOWN},
      {"clipped", {0, 0, 19, 16}, {0, 0, 13, 11}, {{1, 1, 6, 9}, {8, 3, 18, 14}}, BMF_TOPDOWN},
      {"bottom-up source", {1, 2, 15, 13}, {0, 0, 13, 11}, {}, 0},
  };
  for (ULONG format : {BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(format));
      Bitmap source(13, 11, format, c.sourceFlags);
      // The product is taken first, wraps at 32 bits and is then shifted, which scatters the pixel
      // number over all the bits, so neighbours also differ in the shallow formats. Adding 1 keeps
      // the first pixel from being 0: it becomes 0x13C6EF36.
      for (LONG y = 0; y < 11; ++y)
        for (LONG x = 0; x < 13; ++x) source.Set(x, y, 0x9E3779B1u * (y * 13 + x + 1) >> 3);
      // The mask is larger than both the 13 x 11 source and the 19 x 16 target, so it does not
      // limit the drawing.
      Bitmap mask(32, 32, BMF_1BPP);
      RECTL whole{0, 0, 32, 32};
      EngEraseSurface(mask.so(), &whole, 1);
      Bitmap plain(19, 16, format), masked(19, 16, format);
      RECTL page{0, 0, 19, 16};
      // Both targets start with the same nonzero pattern, so a pixel that only one of the two
      // stretches touches shows up as a difference.
      EngEraseSurface(plain.so(), &page, 0x5A5A5A5A);
      EngEraseSurface(masked.so(), &page, 0x5A5A5A5A);
      Clip clip(EngCreateClip());
      Eng_SetClipRects(clip.get(), nullptr, c.clip.data(), (ULONG)c.clip.size());
      // The table is const while the stretch calls take plain pointers, so each run passes copies.
      RECTL to = c.to, from = c.from;
      // COLORONCOLOR picks single source pixels instead of averaging, which makes an exact
      // comparison possible.
      ASSERT_TRUE(EngStretchBlt(plain.so(), source.so(), nullptr, clip.get(), nullptr, nullptr,
                                nullptr, &to, &from, nullptr, COLORONCOLOR));
      POINTL maskAt{0, 0};
      // With the mask set everywhere only the low byte of 0xAACC takes effect, a plain source
      // copy, so the result must equal the one above.
      ASSERT_TRUE(EngStretchBltROP(masked.so(), source.so(), mask.so(), clip.get(), nullptr,
                                   nullptr, nullptr, &to, &from, &maskAt, COLORONCOLOR, nullptr,
                                   0xAACC));
      for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 19; ++x)
          ASSERT_EQ(plain.At(x, y), masked.At(x, y)) << "at " << x << ", " << y;
    }
  }
}

TEST_F(EngineTest, device_surface_has_no_pixels_to_draw_into) {
  HSURF surface = EngCreateDeviceSurface(nullptr, SIZEL{100, 50}, BMF_24BPP);
  ASSERT_NE(surface, nullptr);
  SURFOBJ* so = EngLockSurface(surface);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->iType, STYPE_DEVICE);
  EXPECT_EQ(so->pvBits, nullptr);
  RECTL r{0, 0, 10, 10};
  // Drawing on a surface without bits succeeds and changes nothing, so callers need no special
  // case for it.
  EXPECT_TRUE(EngEraseSurface(so, &r, 0xFFFFFF));
  EXPECT_TRUE(Fill(so, r, 0, 0xF0F0));
  // Calls are counted even when there is nothing to draw, and the erase is not counted as an
  // EngBitBlt.
  EXPECT_EQ(Eng_GetCallCount("EngBitBlt"), 1u);
  EXPECT_EQ(Eng_GetCallCount("EngEraseSurface"), 1u);
  EngUnlockSurface(so);
  EXPECT_TRUE(EngDeleteSurface(surface));
  // The handle died with the first deletion, so a second one reports failure.
  EXPECT_FALSE(EngDeleteSurface(surface));
}

TEST_F(EngineTest, injected_failure_hits_only_the_next_calls) {
  // Arms exactly one failure. The request below is valid, so its null result can come only from
  // the injection, and the next bitmap is created normally.
  Eng_FailCalls("EngCreateBitmap", 1);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  Bitmap ok(4, 4, BMF_8BPP);
  EXPECT_NE(ok.so(), nullptr);
  // The failed call is counted along with the successful one.
  EXPECT_EQ(Eng_GetCallCount("EngCreateBitmap"), 2u);
}

}  // namespace

// Erasing fills exactly the part of the rectangle that lies on the bitmap,
// at every depth and in both row orders, and leaves the rest as it was.
TEST_F(EngineTest, erase_fills_the_rectangle_on_the_bitmap_only) {
  const ULONG formats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  for (ULONG format : formats) {
    for (FLONG flags : {FLONG{BMF_TOPDOWN}, FLONG{0}}) {
      SCOPED_TRACE("format " + std::to_string(format) + (flags ? ", top-down" : ", bottom-up"));
      Bitmap bitmap(13, 9, format, flags);
      ASSERT_NE(bitmap.so(), nullptr);
      RECTL whole{0, 0, 13, 9};
      ASSERT_TRUE(EngEraseSurface(bitmap.so(), &whole, 0));
      // The lowest bits are what a shallower format keeps: 1 at one bit, 9 at four, 0xF9 at eight
      // and 0xE7F9 at sixteen.
      const ULONG value = 0xA5C3E7F9;
      // Put in order and cut to the bitmap, this is columns 3 to 8 and rows 0 to 4. At four bits
      // per pixel both side edges fall in the middle of a byte, so the neighbouring pixel sharing
      // that byte must be preserved.
      RECTL part{9, -2, 3, 5};  // reversed corners, reaching over the top edge
      ASSERT_TRUE(EngEraseSurface(bitmap.so(), &part, value));
      // The BMF constants are format numbers, not depths, so the depth has to be looked up.
      const ULONG bits = format == BMF_1BPP    ? 1
                         : format == BMF_4BPP  ? 4
                         : format == BMF_8BPP  ? 8
                         : format == BMF_16BPP ? 16
                         : format == BMF_24BPP ? 24
                                               : 32;
      // Shifting a 32-bit value by 32 is undefined in C++, hence the separate branch for the full
      // depth.
      const ULONG expected = bits == 32 ? value : value & ((1u << bits) - 1);
      for (LONG y = 0; y < 9; ++y)
        for (LONG x = 0; x < 13; ++x) {
          // No lower limit on y is needed, as the part of the rectangle above row 0 is not on the
          // bitmap.
          const bool inside = x >= 3 && x < 9 && y < 5;
          ASSERT_EQ(bitmap.At(x, y), inside ? expected : 0u) << "at " << x << ", " << y;
        }
    }
  }
}
