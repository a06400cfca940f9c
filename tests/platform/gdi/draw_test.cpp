// Drawing on memory DCs and DIB sections: shapes where the system puts
// their pixels, ROPs, format conversions of blits, stretching, regions and
// clipping, bits in and out of DIBs, and a drawing that matches the
// engine's own rendering of the same calls pixel for pixel.
#include <cstring>
#include <functional>

#include "platform/engine_control.h"
#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gdi_test::Canvas;
using gdi_test::GdiTest;
using gdi_test::Selected;

// A COLORREF keeps red in its low byte, so kRed is 0x0000FF. The 32-bit DIB pixels and engine
// colours further down keep red in the high byte instead.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(GdiTest, rectangle_outlines_with_the_pen_and_leaves_out_its_far_edges) {
  Canvas c(12, 12);
  {
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    // The shape covers columns 2 to 7 and rows 2 to 5. The pen takes the outermost ring, which
    // leaves columns 3 to 6 of rows 3 and 4 to the brush.
    Rectangle(c.dc(), 2, 2, 8, 6);
  }
  EXPECT_EQ(c.At(2, 2), kBlack);  // the stock black pen
  EXPECT_EQ(c.At(7, 5), kBlack);
  EXPECT_EQ(c.At(4, 3), kRed);
  EXPECT_EQ(c.At(8, 3), kWhite);
  EXPECT_EQ(c.At(4, 6), kWhite);
  EXPECT_EQ(c.Ink(), (RECT{2, 2, 8, 6}));

  // With the null pen the filled area is one pixel smaller, as on the system.
  Canvas d(12, 12);
  SelectObject(d.dc(), GetStockObject(NULL_PEN));
  {
    Selected brush(d.dc(), CreateSolidBrush(kBlue));
    Rectangle(d.dc(), 2, 2, 8, 6);
  }
  // One column and one row fewer than with the pen: columns 2 to 6 and rows 2 to 4, so 5 * 3 = 15
  // pixels.
  EXPECT_EQ(d.Ink(), (RECT{2, 2, 7, 5}));
  EXPECT_EQ(d.Count(kBlue), 5 * 3);
}

TEST_F(GdiTest, lines_leave_out_their_last_point) {
  Canvas c(10, 10);
  MoveToEx(c.dc(), 1, 1, nullptr);
  LineTo(c.dc(), 6, 1);
  // Columns 1 to 5 are painted. The current position still moves to 6, so a following LineTo would
  // paint that pixel as its first.
  EXPECT_EQ(c.Count(kBlack), 5);
  EXPECT_EQ(c.At(6, 1), kWhite);
  POINT now;
  GetCurrentPositionEx(c.dc(), &now);
  EXPECT_EQ(now.x, 6);

  POINT corner[3] = {{1, 3}, {5, 3}, {5, 7}};
  Polyline(c.dc(), corner, 3);
  // The inner corner is painted because the second segment starts there. Just the end of the whole
  // polyline, (5, 7), is left out.
  EXPECT_EQ(c.At(5, 3), kBlack);
  EXPECT_EQ(c.At(5, 6), kBlack);
  EXPECT_EQ(c.At(5, 7), kWhite);
}

TEST_F(GdiTest, a_wide_pen_and_an_ellipse_cover_what_they_should) {
  Canvas c(40, 40);
  {
    Selected pen(c.dc(), CreatePen(PS_SOLID, 5, kBlue));
    MoveToEx(c.dc(), 5, 20, nullptr);
    LineTo(c.dc(), 35, 20);
  }
  // Five rows centred on row 20 are rows 18 to 22, so both edge rows are checked.
  EXPECT_EQ(c.At(20, 18), kBlue);
  EXPECT_EQ(c.At(20, 22), kBlue);
  EXPECT_EQ(c.At(20, 24), kWhite);

  Canvas e(40, 40);
  SelectObject(e.dc(), GetStockObject(NULL_PEN));
  {
    Selected brush(e.dc(), CreateSolidBrush(kRed));
    Ellipse(e.dc(), 0, 0, 40, 40);
  }
  EXPECT_EQ(e.At(20, 20), kRed);
  EXPECT_EQ(e.At(1, 1), kWhite);  // outside the circle's corner
  EXPECT_EQ(e.At(1, 20), kRed);
  int area = e.Count(kRed);
  // The null pen makes the figure 39 pixels across rather than 40, hence the radius of 19.5. The
  // area is about 1195, and the tolerance of 40 allows for the stepped edge.
  EXPECT_NEAR(area, 3.14159 * 19.5 * 19.5, 40);
}

// Each ROP combines pattern P, source S and destination D bit by bit.
TEST_F(GdiTest, blits_combine_pattern_source_and_destination_by_their_rop) {
  // A ROP with the formula it must follow. Formulas that invert mask with 0xFFFFFF, since ~ also
  // sets the top byte, which a colour read back does not have.
  struct Case {
    const char* name;
    DWORD rop;
    std::function<COLORREF(COLORREF p, COLORREF s, COLORREF d)> expect;
  };
  // The red bytes F0, AA and 3C line up all eight combinations of a pattern, source and
  // destination bit, so that channel alone exercises a ROP's full truth table. For SRCERASE it
  // gives AA & ~3C = 82.
  const COLORREF P = RGB(0xF0, 0x0F, 0x33), S = RGB(0xAA, 0x55, 0xCC), D = RGB(0x3C, 0xC3, 0x99);
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; }},
      {"SRCAND", SRCAND, [](auto, auto s, auto d) { return s & d; }},
      {"SRCPAINT", SRCPAINT, [](auto, auto s, auto d) { return s | d; }},
      {"SRCINVERT", SRCINVERT, [](auto, auto s, auto d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](auto, auto s, auto d) { return s & (~d & 0xFFFFFF); }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](auto, auto s, auto) { return ~s & 0xFFFFFF; }},
      {"MERGECOPY", MERGECOPY, [](auto p, auto s, auto) { return p & s; }},
      {"PATCOPY", PATCOPY, [](auto p, auto, auto) { return p; }},
      {"PATINVERT", PATINVERT, [](auto p, auto, auto d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](auto, auto, auto d) { return ~d & 0xFFFFFF; }},
      {"BLACKNESS", BLACKNESS, [](auto, auto, auto) { return kBlack; }},
      {"WHITENESS", WHITENESS, [](auto, auto, auto) { return kWhite; }},
  };
  Canvas source(4, 4);
  source.Clear(S);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas target(4, 4);
    target.Clear(D);
    Selected brush(target.dc(), CreateSolidBrush(P));
    // The blit covers the middle 2 x 2 pixels, so the corners must still hold D afterwards.
    ASSERT_TRUE(BitBlt(target.dc(), 1, 1, 2, 2, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(target.At(1, 1), c.expect(P, S, D));
    EXPECT_EQ(target.At(2, 2), c.expect(P, S, D));
    EXPECT_EQ(target.At(0, 0), D);
    EXPECT_EQ(target.At(3, 3), D);
  }
}

TEST_F(GdiTest, monochrome_and_colour_blits_use_the_text_and_background_colours) {
  // Monochrome to colour: 0 takes the target's text colour, 1 its background.
  HDC monoDc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
  // The leftmost pixel is the highest bit, and 0x40 is 01000000. The second byte pads the row to a
  // WORD.
  BYTE bits[2] = {0x40, 0};  // pixel 0 black (0), pixel 1 white (1)
  SetBitmapBits(mono, 2, bits);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas colour(2, 1);
  SetTextColor(colour.dc(), kRed);
  SetBkColor(colour.dc(), kBlue);
  // The colours come from the target DC, where they were just set, and not from monoDc.
  BitBlt(colour.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.At(0, 0), kRed);
  EXPECT_EQ(colour.At(1, 0), kBlue);

  // Colour to monochrome: the source's background colour becomes white.
  SetPixel(colour.dc(), 0, 0, RGB(0, 200, 0));
  // The match has to be exact: pixel 0 is now this green and turns white, while pixel 1 is still
  // blue from the first blit and turns black.
  SetBkColor(colour.dc(), RGB(0, 200, 0));
  BitBlt(monoDc, 0, 0, 2, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kBlack);
  // The bitmap has to leave its DC before it can be deleted.
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST_F(GdiTest, stretching_scales_and_mirrors) {
  Canvas source(2, 2);
  SetPixel(source.dc(), 0, 0, kRed);
  SetPixel(source.dc(), 1, 1, kBlue);
  Canvas target(8, 8);
  ASSERT_TRUE(StretchBlt(target.dc(), 0, 0, 8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
  // Each source pixel grows by 8 / 2 = 4 in both directions, so it fills 4 x 4 = 16 pixels.
  EXPECT_EQ(target.Count(kRed, RECT{0, 0, 4, 4}), 16);
  EXPECT_EQ(target.Count(kBlue, RECT{4, 4, 8, 8}), 16);
  // A negative width mirrors into the pixels up to its origin: red lands
  // on the right.
  ASSERT_TRUE(StretchBlt(target.dc(), 7, 0, -8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
  // Width -8 from x = 7 runs over columns 7 down to 0. Source column 0 takes the right half, so
  // red sits top right and blue bottom left.
  EXPECT_EQ(target.At(7, 0), kRed);
  EXPECT_EQ(target.At(0, 7), kBlue);
}

TEST_F(GdiTest, stretch_dib_bits_reads_bottom_up_rows_from_the_bottom) {
  // A 2 x 2 24-bit bottom-up DIB: the first row in memory is the bottom one.
  struct {
    BITMAPINFOHEADER h;
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 2;
  info.h.biHeight = 2;
  info.h.biPlanes = 1;
  info.h.biBitCount = 24;
  // Two pixels take 6 bytes and rows are padded to a multiple of 4, so each row is 8 bytes and the
  // picture 16.
  BYTE bits[16] = {0,   0, 255, 0,   0, 255, 0, 0,   // bottom row red (BGR)
                   255, 0, 0,   255, 0, 0,   0, 0};  // top row blue
  Canvas target(4, 4);
  // The answer counts source scan lines, 2, and not the 4 rows painted.
  EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits,
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(target.At(0, 0), kBlue);
  EXPECT_EQ(target.At(3, 3), kRed);
  // Source row 1 from the bottom is the top row.
  Canvas one(2, 2);
  StretchDIBits(one.dc(), 0, 0, 2, 1, 0, 1, 2, 1, bits, reinterpret_cast<BITMAPINFO*>(&info),
                DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(one.At(0, 0), kBlue);
}

TEST_F(GdiTest, set_dib_bits_to_device_counts_source_rows_from_the_bottom) {
  // A one-pixel-wide 32-bit DIB of four rows, red at the top and blue at
  // the bottom of the picture, grey between.
  const DWORD red = 0x00FF0000, blue = 0x000000FF, grey = 0x00808080;
  struct {
    BITMAPINFOHEADER h;
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 1;
  info.h.biPlanes = 1;
  info.h.biBitCount = 32;
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  // Both arrays hold the same picture, once in each memory order.
  const DWORD topDown[4] = {red, grey, grey, blue};
  const DWORD bottomUp[4] = {blue, grey, grey, red};
  struct Case {
    const char* what;
    LONG height;  // of the whole DIB: negative for top-down
    const DWORD* bits;
    // Counted from the bottom of the whole DIB in either memory order: 0 is the last element of
    // topDown but the first of bottomUp.
    int srcY;
    // The band that bits holds: the number of its first scan line, and how many lines follow. For
    // the last case row 3 is found at 3 - 2 = 1 in the band, which is red.
    UINT startScan, lines;
    COLORREF expected;
  };
  const Case cases[] = {
      {"top-down, lowest row", -4, topDown, 0, 0, 4, kBlue},
      {"top-down, highest row", -4, topDown, 3, 0, 4, kRed},
      {"bottom-up, lowest row", 4, bottomUp, 0, 0, 4, kBlue},
      {"bottom-up, highest row", 4, bottomUp, 3, 0, 4, kRed},
      // Scan lines 2 and 3 (from the bottom) given alone.
      {"bottom-up band, highest row", 4, bottomUp + 2, 3, 2, 2, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    info.h.biHeight = c.height;
    Canvas target(1, 1);
    // The result is the number of scan lines handed in, although one row at most reaches the 1 x 1
    // target.
    EXPECT_EQ(SetDIBitsToDevice(target.dc(), 0, 0, 1, 1, 0, c.srcY, c.startScan, c.lines, c.bits,
                                bmi, DIB_RGB_COLORS),
              (int)c.lines);
    EXPECT_EQ(target.At(0, 0), c.expected);
  }
}

TEST_F(GdiTest, dib_bits_round_trip_through_device_bitmaps) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  struct {
    BITMAPINFOHEADER h;
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 3;
  // The negative height makes pixels[0] the top left pixel. Rows of 32-bit pixels need no padding,
  // so six DWORDs hold the 3 x 2 picture.
  info.h.biHeight = -2;  // top-down
  info.h.biPlanes = 1;
  info.h.biBitCount = 32;
  DWORD pixels[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00102030, 0x00405060, 0x00708090};
  EXPECT_EQ(
      SetDIBits(screen, bitmap, 0, 2, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
      2);
  DWORD back[6] = {};
  EXPECT_EQ(
      GetDIBits(screen, bitmap, 0, 2, back, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
      2);
  // The top byte carries no colour in this format, so it is left out of the comparison.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i] & 0xFFFFFF, pixels[i]) << i;
  // Asking for the header only.
  BITMAPINFOHEADER h{};
  // The size tells the call which header it has to fill. The bit count stays 0, which together
  // with the null buffer asks for the bitmap's format and no pixels.
  h.biSize = sizeof h;
  EXPECT_EQ(
      GetDIBits(screen, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS),
      1);
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biBitCount, 32);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

TEST_F(GdiTest, eight_bit_sections_draw_with_their_nearest_colours) {
  Canvas c(4, 4, 8);
  SetPixel(c.dc(), 1, 1, RGB(250, 5, 5));
  SetPixel(c.dc(), 2, 1, RGB(100, 101, 99));
  // The table's pure red and the nearest grey.
  EXPECT_EQ(c.Row(1)[1], 200);
  // Row gives the stored bytes, which at this depth are indexes into the colour table and not
  // colours.
  EXPECT_EQ(c.Row(1)[2], 100);
  RGBQUAD table[256];
  ASSERT_EQ(GetDIBColorTable(c.dc(), 0, 256, table), 256u);
  EXPECT_EQ(table[200].rgbRed, 255);
  // Reading goes back through the table, so the pixel answers the entry's red and not the (250, 5,
  // 5) that was asked for.
  EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(255, 0, 0));
}

// What combining the two squares must give. The box alone cannot tell OR from XOR, so the pixel
// count is checked too.
struct RegionCase {
  int mode;
  int complexity;
  RECT box;
  int pixels;
};

TEST_F(GdiTest, combined_regions_have_the_pixels_of_their_operation) {
  // A: 0..10 x 0..10, B: 5..15 x 5..15.
  const RegionCase cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
  };
  // Each square has 100 pixels and they share 5 x 5 = 25. So OR has 200 - 25 = 175, XOR 200 - 50 =
  // 150 and DIFF 100 - 25 = 75. DIFF keeps the full box of A, because the L that is left still
  // touches all four sides.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.mode);
    // CombineRgn writes into an existing region, so an empty one is made first.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.complexity);
    RECT box;
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    int n = 0;
    // The scan goes one pixel past the largest box, which ends at 15, so a region that kept its
    // far edge would give too high a count.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) n += PtInRegion(r, x, y);
    EXPECT_EQ(n, c.pixels);
    DeleteObject(r);
  }
  // The same pixels have the same rectangles.
  HRGN u1 = CreateRectRgn(0, 0, 0, 0), u2 = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u1, a, b, RGN_OR);
  CombineRgn(u2, b, a, RGN_OR);
  EXPECT_TRUE(EqualRgn(u1, u2));
  DWORD bytes = GetRegionData(u1, 0, nullptr);
  // The union splits into three bands: rows 0 to 4 span 0..10, rows 5 to 9 span 0..15 and rows 10
  // to 14 span 5..15.
  EXPECT_EQ(bytes, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
  for (HRGN r : {a, b, u1, u2}) DeleteObject(r);
}

TEST_F(GdiTest, polygon_regions_hold_the_pixels_whose_centres_are_inside) {
  POINT triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN r = CreatePolygonRgn(triangle, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  // The slanted side is x + y = 10. The centre of pixel (8, 0) is (8.5, 0.5), whose sum of 9 is
  // inside; that of (8, 8) sums to 17 and is outside.
  EXPECT_TRUE(PtInRegion(r, 8, 0));
  EXPECT_FALSE(PtInRegion(r, 8, 8));
  EXPECT_FALSE(PtInRegion(r, 10, 0));
  DeleteObject(r);
}

TEST_F(GdiTest, clipping_limits_every_drawing_call) {
  Canvas c(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  EXPECT_EQ(SelectClipRgn(c.dc(), clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps a copy
  ExcludeClipRect(c.dc(), 7, 7, 8, 8);
  {
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    PatBlt(c.dc(), 0, 0, 20, 20, PATCOPY);
  }
  // The 5 x 5 clip has 25 pixels and the excluded one leaves 24.
  EXPECT_EQ(c.Count(kRed), 24);
  EXPECT_EQ(c.At(7, 7), kWhite);
  SetTextColor(c.dc(), kBlue);
  // The text starts above and left of the clip, so without clipping it could mark rows 0 to 4,
  // which must stay free of blue.
  TextOutW(c.dc(), 0, 0, u"WWWWWW", 6);
  EXPECT_EQ(c.Count(kBlue, RECT{0, 0, 20, 5}), 0);
  EXPECT_EQ(GetPixel(c.dc(), 2, 2), CLR_INVALID);  // outside the clip
  RECT box;
  // The hole makes the region complex but does not shrink its bounding box.
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
}

TEST_F(GdiTest, hatch_brushes_paint_their_background_only_when_opaque) {
  Canvas opaque(16, 16), clear(16, 16);
  for (Canvas* c : {&opaque, &clear}) {
    SetBkColor(c->dc(), kBlue);
    if (c == &clear) SetBkMode(c->dc(), TRANSPARENT);
    SelectObject(c->dc(), GetStockObject(NULL_PEN));
    Selected brush(c->dc(), CreateHatchBrush(HS_HORIZONTAL, kRed));
    // The null pen leaves out one more column and row, so 17 is needed to fill all 16 x 16 pixels.
    Rectangle(c->dc(), 0, 0, 17, 17);
  }
  EXPECT_GT(opaque.Count(kRed), 0);
  EXPECT_EQ(opaque.Count(kWhite), 0);
  EXPECT_EQ(clear.Count(kRed), opaque.Count(kRed));
  EXPECT_EQ(clear.Count(kBlue), 0);
  // With a transparent background the gaps between the lines keep the canvas white, so red and
  // white together make up all 256 pixels.
  EXPECT_EQ(clear.Count(kWhite), 256 - clear.Count(kRed));
}

TEST_F(GdiTest, path_fill_modes_and_clip_paths) {
  // A square drawn twice in one direction: winding fills it, alternate
  // leaves it empty.
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(12, 12);
    SetPolyFillMode(c.dc(), mode);
    BeginPath(c.dc());
    for (int i = 0; i < 2; ++i) {
      POINT square[4] = {{1, 1}, {11, 1}, {11, 11}, {1, 11}};
      // Between BeginPath and EndPath the call adds to the path and paints nothing.
      Polygon(c.dc(), square, 4);
    }
    EndPath(c.dc());
    // A size of 0 asks for the number of points. Each square gives 4, since closing a figure is a
    // flag on its last point and not a point of its own.
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), 8);
    Selected brush(c.dc(), CreateSolidBrush(kRed));
    ASSERT_TRUE(FillPath(c.dc()));
    EXPECT_EQ(c.At(6, 6), mode == WINDING ? kRed : kWhite);
  }
  Canvas c(12, 12);
  BeginPath(c.dc());
  Rectangle(c.dc(), 0, 0, 6, 12);
  EndPath(c.dc());
  // RGN_COPY makes the path the whole clip, so the fill below reaches just the left half.
  ASSERT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
  Selected brush(c.dc(), CreateSolidBrush(kBlue));
  PatBlt(c.dc(), 0, 0, 12, 12, PATCOPY);
  EXPECT_EQ(c.At(2, 6), kBlue);
  EXPECT_EQ(c.At(9, 6), kWhite);
}

// The same path, text and stretch drawn through GDI into a DIB section and
// through the engine's own services into an engine bitmap give the same
// bytes: the GDI draws with the engine's raster code.
TEST_F(GdiTest, a_dib_section_drawing_matches_the_engines_own_rendering) {
  constexpr LONG W = 160, H = 80;
  // This surface is stored bottom-up and the engine's top-down. The comparison goes row by row
  // from the top, so the memory order makes no difference.
  Canvas c(W, H, 24, /*bottomUp=*/true);
  HBITMAP engineHandle = EngCreateBitmap(SIZEL{W, H}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* so = EngLockSurface(engineHandle);
  RECTL whole{0, 0, W, H};
  // Both surfaces have to start white, or untouched pixels would count as differences.
  EngEraseSurface(so, &whole, 0xFFFFFF);

  // The path: a triangle with a curved side, filled in winding mode.
  POINT start{10, 60}, line{60, 10};
  POINT curve[3] = {{80, 40}, {60, 70}, {30, 75}};
  SetPolyFillMode(c.dc(), WINDING);
  BeginPath(c.dc());
  MoveToEx(c.dc(), start.x, start.y, nullptr);
  LineTo(c.dc(), line.x, line.y);
  PolyBezierTo(c.dc(), curve, 3);
  CloseFigure(c.dc());
  EndPath(c.dc());
  {
    Selected brush(c.dc(), CreateSolidBrush(RGB(200, 30, 60)));
    ASSERT_TRUE(FillPath(c.dc()));
  }
  PATHOBJ* path = EngCreatePath();
  // The engine takes 28.4 fixed-point coordinates, so LTOFX turns 10 into 160. GDI gets the same
  // points as whole numbers.
  PATHOBJ_bMoveTo(path, POINTFIX{LTOFX(start.x), LTOFX(start.y)});
  POINTFIX to{LTOFX(line.x), LTOFX(line.y)};
  PATHOBJ_bPolyLineTo(path, &to, 1);
  POINTFIX bez[3];
  for (int i = 0; i < 3; ++i) bez[i] = POINTFIX{LTOFX(curve[i].x), LTOFX(curve[i].y)};
  PATHOBJ_bPolyBezierTo(path, bez, 3);
  PATHOBJ_bCloseFigure(path);
  // The same colour as RGB(200, 30, 60) above, with red in the high byte as the engine expects.
  BRUSHOBJ* fill = Eng_CreateBrush(200 << 16 | 30 << 8 | 60, nullptr, nullptr, nullptr, nullptr, 0);
  POINTL origin{0, 0};
  // The mix holds two ROP2 codes, the foreground in the low byte and the background in the next.
  // The winding flag has to agree with SetPolyFillMode above.
  EngFillPath(so, path, nullptr, fill, &origin, R2_COPYPEN | R2_COPYPEN << 8, FP_WINDINGMODE);

  // The text: Arial 20 pixels from its baseline origin.
  HFONT font = gdi_test::MakeFont(u"Arial", -20);
  HGDIOBJ oldFont = SelectObject(c.dc(), font);
  // Makes (70, 30) the start of the baseline, the same point the engine string is given below. The
  // default alignment would take it as the top left corner.
  SetTextAlign(c.dc(), TA_BASELINE);
  // Keeps GDI from filling a box behind the letters; the engine call likewise passes no opaque
  // rectangle.
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextColor(c.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(c.dc(), 70, 30, u"Quarten", 7));
  SelectObject(c.dc(), oldFont);
  DeleteObject(font);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  std::u16string arial = u"Arial";
  std::copy(arial.begin(), arial.end(), lf.lfFaceName);
  FONTOBJ* fo = Fnt_CreateFont(&lf, 96);
  STROBJ* str = Fnt_CreateString(fo, u"Quarten", 7, 70, 30, 1252, 0);
  BRUSHOBJ* ink = Eng_CreateBrush(0x0000FF, nullptr, nullptr, nullptr, nullptr, 0);
  EngTextOut(so, str, fo, nullptr, nullptr, nullptr, ink, nullptr, &origin,
             R2_COPYPEN | R2_COPYPEN << 8);

  // The stretch: a 3 x 2 picture to 60 x 30.
  Canvas small(3, 2, 24);
  const COLORREF colours[6] = {RGB(255, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 255),
                               RGB(255, 255, 0), RGB(0, 255, 255), RGB(90, 90, 90)};
  for (int i = 0; i < 6; ++i) SetPixel(small.dc(), i % 3, i / 3, colours[i]);
  // Each source pixel becomes a block of 60 / 3 = 20 by 30 / 2 = 15 pixels.
  ASSERT_TRUE(StretchBlt(c.dc(), 95, 45, 60, 30, small.dc(), 0, 0, 3, 2, SRCCOPY));
  HBITMAP pictureHandle = EngCreateBitmap(SIZEL{3, 2}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* picture = EngLockSurface(pictureHandle);
  for (int i = 0; i < 6; ++i) {
    RECTL px{i % 3, i / 3, i % 3 + 1, i / 3 + 1};
    COLORREF k = colours[i];
    // Moves red from the low byte of a COLORREF to the high byte of the engine's colour.
    EngEraseSurface(picture, &px, (ULONG)GetRValue(k) << 16 | GetGValue(k) << 8 | GetBValue(k));
  }
  // GDI took an origin and a size, while the engine takes exclusive edges: 95 + 60 = 155 and 45 +
  // 30 = 75.
  RECTL dst{95, 45, 155, 75}, src{0, 0, 3, 2};
  EngStretchBlt(so, picture, nullptr, nullptr, nullptr, nullptr, nullptr, &dst, &src, nullptr,
                COLORONCOLOR);

  int differ = 0, ink_pixels = 0;
  for (LONG y = 0; y < H; ++y) {
    const BYTE* a = c.Row(y);
    const BYTE* b = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
    // Counts differing rows, not pixels. A row is 160 * 3 = 480 bytes, already a multiple of 4, so
    // there is no padding to compare.
    differ += std::memcmp(a, b, W * 3) != 0;
    for (LONG x = 0; x < W; ++x) ink_pixels += c.At(x, y) != kWhite;
  }
  EXPECT_EQ(differ, 0);
  // Two blank surfaces would match as well, so the amount of ink matters. The stretch alone
  // accounts for 60 * 30 = 1800 pixels, so passing 2000 takes more than that.
  EXPECT_GT(ink_pixels, 2000);  // all three drawings left their marks
  // This area ends at row 35, above the stretched picture that starts at row 45, so its blue
  // pixels come from the text.
  EXPECT_GT(c.Count(RGB(0, 0, 255), RECT{70, 10, 95, 35}), 20);

  Fnt_DeleteString(str);
  Fnt_DeleteFont(fo);
  Eng_DeleteBrush(fill);
  Eng_DeleteBrush(ink);
  EngDeletePath(path);
  // Each surface is unlocked before its bitmap is deleted, and neither SURFOBJ may be used after
  // that.
  EngUnlockSurface(picture);
  EngDeleteSurface(pictureHandle);
  EngUnlockSurface(so);
  EngDeleteSurface(engineHandle);
}

TEST_F(GdiTest, the_applications_drawing_is_not_counted_as_the_drivers_calls) {
  Eng_ResetCallCounts();
  // Sets failures waiting for the driver's EngBitBlt. The PatBlt below must still succeed and
  // paint, and must leave that function's call count at 0.
  Eng_FailCalls("EngBitBlt", 5);
  Canvas c(8, 8);
  Selected brush(c.dc(), CreateSolidBrush(kRed));
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 8, 8, PATCOPY));
  EXPECT_EQ(c.At(3, 3), kRed);
  EXPECT_EQ(Eng_GetCallCount("EngBitBlt"), 0u);
  // Takes back the failures not used up, so they cannot reach a later test.
  Eng_ClearFailures();
}

}  // namespace
