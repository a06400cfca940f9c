// Device contexts: coordinate spaces, saved states, objects and their
// records, capabilities, palettes, and what bad handles and arguments get.
#include <functional>
#include <string>

#include "tests/platform/gdi/gdi_fixture.h"

namespace {

using gdi_test::Canvas;
using gdi_test::GdiTest;

// One row of the mapping table: setup puts a fresh DC into a mapping, and logical and device name
// the same point in the two spaces, so the pair can be checked in both directions.
struct MappingCase {
  const char* name;
  std::function<void(HDC)> setup;
  POINT logical;
  POINT device;
};

TEST_F(GdiTest, mapping_modes_and_world_transforms_place_logical_points) {
  const MappingCase cases[] = {
      {"text with origins",
       [](HDC dc) {
         // With equal extents the page step is logical minus window origin plus viewport origin:
         // 15 - 10 + 100 = 105 and 25 - 20 + 50 = 55.
         SetWindowOrgEx(dc, 10, 20, nullptr);
         SetViewportOrgEx(dc, 100, 50, nullptr);
       },
       {15, 25},
       {105, 55}},
      {"anisotropic scale",
       [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         // Each axis scales by viewport extent over window extent: 500 * 200 / 1000 = 100, and 500
         // * -100 / 1000 = -50. The negative extent flips y.
         SetWindowExtEx(dc, 1000, 1000, nullptr);
         SetViewportExtEx(dc, 200, -100, nullptr);
       },
       {500, 500},
       {100, -50}},
      {"isotropic keeps one scale",
       [](HDC dc) {
         SetMapMode(dc, MM_ISOTROPIC);
         // The extents ask for 400 / 100 = 4 across and 200 / 100 = 2 down. Isotropic mode takes
         // the smaller for both axes, so 100 becomes 200. The window extent goes first because
         // setting the viewport extent does the fitting.
         SetWindowExtEx(dc, 100, 100, nullptr);
         SetViewportExtEx(dc, 400, 200, nullptr);
       },
       {100, 100},
       {200, 200}},
      {"twips turn y up", [](HDC dc) { SetMapMode(dc, MM_TWIPS); }, {1440, 1440}, {96, -96}},
      {"low metric", [](HDC dc) { SetMapMode(dc, MM_LOMETRIC); }, {254, -508}, {96, 192}},
      {"world turn a quarter",
       [](HDC dc) {
         SetGraphicsMode(dc, GM_ADVANCED);
         // The transform gives x' = 0 * x - 1 * y + 50 and y' = 1 * x + 0 * y, so (10, 0) lands on
         // (50, 10).
         XFORM x{0, 1, -1, 0, 50, 0};
         SetWorldTransform(dc, &x);
       },
       {10, 0},
       {50, 10}},
      {"world then viewport",
       [](HDC dc) {
         SetGraphicsMode(dc, GM_ADVANCED);
         XFORM x{2, 0, 0, 2, 0, 0};
         SetWorldTransform(dc, &x);
         // The world transform runs before the page mapping: 10 * 2 + 5 = 25. The other order
         // would give (10 + 5) * 2 = 30.
         SetViewportOrgEx(dc, 5, 5, nullptr);
       },
       {10, 10},
       {25, 25}},
  };
  // The twips and low metric cases rest on 96 pixels per inch: 1440 twips or 254 tenths of a
  // millimetre make one inch, so 96 pixels, and -508 makes two inches. Their y axis points up,
  // hence the changed sign.
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new DC for each case keeps one mapping from leaking into the next.
    HDC dc = CreateCompatibleDC(nullptr);
    c.setup(dc);
    POINT p = c.logical;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device.x);
    EXPECT_EQ(p.y, c.device.y);
    // LPtoDP converted p in place, so this goes on from the device point and must arrive back at
    // the logical one.
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, c.logical.x);
    EXPECT_EQ(p.y, c.logical.y);
    DeleteDC(dc);
  }
}

TEST_F(GdiTest, world_transform_needs_the_advanced_mode_and_an_inverse) {
  HDC dc = CreateCompatibleDC(nullptr);
  XFORM scale{2, 0, 0, 2, 0, 0};
  // The DC is still in compatible mode, where a world transform is refused whatever its matrix.
  EXPECT_FALSE(SetWorldTransform(dc, &scale));
  EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
  XFORM flat{1, 0, 2, 0, 0, 0};  // determinant 0
  // This matrix sends every point to y = 0, so there is no way back from device to logical points.
  EXPECT_FALSE(SetWorldTransform(dc, &flat));
  EXPECT_TRUE(SetWorldTransform(dc, &scale));
  XFORM shift{1, 0, 0, 1, 7, 0};
  // Multiplying on the right applies the shift after the scale: 1 * 2 + 7 = 9. On the left it
  // would give (1 + 7) * 2 = 16.
  EXPECT_TRUE(ModifyWorldTransform(dc, &shift, MWT_RIGHTMULTIPLY));
  POINT p{1, 1};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 9);                                 // scaled, then shifted
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);  // not with a transform set
  // MWT_IDENTITY ignores the matrix argument, so null is fine here. With the identity back, the DC
  // may leave advanced mode.
  EXPECT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
  DeleteDC(dc);
}

TEST_F(GdiTest, restoring_a_saved_state_brings_back_objects_modes_and_clip) {
  Canvas c(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ firstPen = GetCurrentObject(c.dc(), OBJ_PEN);
  SetTextColor(c.dc(), RGB(1, 2, 3));
  // SaveDC answers the depth of the stack after the push, so the first save is level 1.
  int level = SaveDC(c.dc());
  EXPECT_EQ(level, 1);
  SelectObject(c.dc(), pen);
  SetTextColor(c.dc(), RGB(9, 9, 9));
  SetMapMode(c.dc(), MM_TWIPS);
  IntersectClipRect(c.dc(), 0, 0, 5, 5);
  EXPECT_EQ(SaveDC(c.dc()), 2);
  SetBkMode(c.dc(), TRANSPARENT);
  // A negative level counts back from the newest save. That undoes the background mode alone:
  // MM_TWIPS was set before the second save and belongs to it.
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
  EXPECT_EQ(GetMapMode(c.dc()), MM_TWIPS);
  // A positive level names a save outright. Going to 1 drops that state from the stack, which is
  // why a second restore to 1 fails below.
  EXPECT_TRUE(RestoreDC(c.dc(), 1));
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), firstPen);
  EXPECT_EQ(GetTextColor(c.dc()), RGB(1, 2, 3));
  EXPECT_EQ(GetMapMode(c.dc()), MM_TEXT);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20);
  EXPECT_FALSE(RestoreDC(c.dc(), 1));  // nothing saved any more
  // The restore put the first pen back, so this one is no longer selected when it is deleted.
  DeleteObject(pen);
}

TEST_F(GdiTest, object_records_answer_whole_records) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), (DWORD)OBJ_PEN);

  HBITMAP bitmap = CreateBitmap(13, 7, 1, 1, nullptr);
  BITMAP bm{};
  // A null buffer asks for the size of the record.
  EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), (int)sizeof(BITMAP));
  EXPECT_EQ(GetObjectW(bitmap, sizeof bm - 1, &bm), 0);  // a short record is refused
  EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 13);
  EXPECT_EQ(bm.bmHeight, 7);
  // 13 one-bit pixels round up to 16 bits, which is 2 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 2);  // WORD-aligned rows
  EXPECT_EQ(bm.bmBitsPixel, 1);

  LOGFONTW lf{};
  lf.lfHeight = -11;
  std::u16string face = u"Tahoma";
  // The copy brings no terminator; the zeroed record supplies it.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), (int)sizeof(LOGFONTW));
  EXPECT_EQ(std::u16string(back.lfFaceName), face);

  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  EXPECT_EQ(GetObjectType(gui), (DWORD)OBJ_FONT);
  EXPECT_TRUE(DeleteObject(gui));  // stock objects stay
  EXPECT_EQ(GetObjectType(gui), (DWORD)OBJ_FONT);
  DeleteObject(pen);
  DeleteObject(bitmap);
  DeleteObject(font);
}

TEST_F(GdiTest, a_bitmap_lives_in_one_memory_dc_at_a_time) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  // A fresh memory DC holds a 1 x 1 monochrome bitmap: its compatible
  // bitmaps are monochrome.
  HBITMAP mono = CreateCompatibleBitmap(a, 8, 8);
  BITMAP bm{};
  GetObjectW(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
  GetObjectW(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  ReleaseDC(nullptr, screen);

  // The answer is the bitmap the DC held before. It is kept so that colour can be taken out again
  // below.
  HGDIOBJ old = SelectObject(a, colour);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(b, colour), nullptr);
  // While a holds the bitmap, deleting it fails; once the old one is selected back, the same call
  // succeeds.
  EXPECT_FALSE(DeleteObject(colour));
  SelectObject(a, old);
  EXPECT_TRUE(DeleteObject(colour));
  DeleteObject(mono);
  DeleteDC(a);
  DeleteDC(b);
}

TEST_F(GdiTest, a_deleted_brush_keeps_painting_while_selected) {
  Canvas c(10, 10);
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
  HGDIOBJ old = SelectObject(c.dc(), brush);
  // Unlike a bitmap, a selected brush can be deleted, and the DC goes on painting with it.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 10, 10, PATCOPY));
  EXPECT_EQ(c.At(5, 5), RGB(0, 128, 0));
  SelectObject(c.dc(), old);
}

TEST_F(GdiTest, device_capabilities_of_the_display_and_a_palette_display) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  PALETTEENTRY entries[256];
  // Without a palette device there are no system entries to copy.
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 0u);

  // The DC was obtained before the switch, yet the new depth must show through it.
  Plat_SetDisplayBitsPixel(8);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 256u);
  EXPECT_EQ(entries[0].peRed, 0);
  EXPECT_EQ(entries[255].peRed, 255);
  EXPECT_EQ(entries[255].peBlue, 255);
  ReleaseDC(nullptr, screen);
}

TEST_F(GdiTest, palette_indexes_take_the_selected_palette_colours) {
  Canvas c(4, 4);
  // LOGPALETTE already holds one entry, so three entries need room for two more.
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  lp->palPalEntry[1] = PALETTEENTRY{200, 100, 50, 0};
  lp->palPalEntry[2] = PALETTEENTRY{0, 0, 0, 0};
  HPALETTE palette = CreatePalette(lp);
  ASSERT_NE(palette, nullptr);
  // Entry 1 is 10 away in each channel, while entry 0 is 180 away in red alone.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(190, 110, 40)), 1u);
  HPALETTE old = SelectPalette(c.dc(), palette, FALSE);
  EXPECT_EQ(RealizePalette(c.dc()), 3u);
  SetPixel(c.dc(), 1, 1, PALETTEINDEX(1));
  EXPECT_EQ(c.At(1, 1), RGB(200, 100, 50));
  SelectPalette(c.dc(), old, FALSE);
  // The record differs from the accepted one in its version alone, so that is what gets it
  // refused.
  lp->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(lp), nullptr);
  DeleteObject(palette);
}

// Each call with a handle that is not a DC (or not an object) answers the
// failure value the system gives, with ERROR_INVALID_HANDLE.
TEST_F(GdiTest, bad_handles_answer_failures_without_crashing) {
  HDC bogus = reinterpret_cast<HDC>(0x7654);
  struct Call {
    const char* name;
    // True when the call gave its own failure value, which may be null, 0, FALSE, ERROR or
    // CLR_INVALID.
    std::function<bool(HDC)> failed;
  };
  // The lambdas capture these by reference. They are valid arguments, which leaves the handle as
  // the reason for failing.
  POINT pts[3] = {{0, 0}, {5, 5}, {0, 5}};
  RECT r{0, 0, 5, 5};
  SIZE size;
  TEXTMETRICW tm;
  const Call calls[] = {
      {"SelectObject",
       [](HDC dc) { return SelectObject(dc, GetStockObject(BLACK_PEN)) == nullptr; }},
      {"SaveDC", [](HDC dc) { return SaveDC(dc) == 0; }},
      {"SetTextColor", [](HDC dc) { return SetTextColor(dc, 0) == CLR_INVALID; }},
      {"SetMapMode", [](HDC dc) { return SetMapMode(dc, MM_TEXT) == 0; }},
      {"GetDeviceCaps", [](HDC dc) { return GetDeviceCaps(dc, LOGPIXELSX) == 0; }},
      {"LineTo", [](HDC dc) { return !LineTo(dc, 1, 1); }},
      {"Polygon", [&](HDC dc) { return !Polygon(dc, pts, 3); }},
      {"Rectangle", [](HDC dc) { return !Rectangle(dc, 0, 0, 4, 4); }},
      {"BitBlt", [](HDC dc) { return !BitBlt(dc, 0, 0, 4, 4, dc, 0, 0, SRCCOPY); }},
      {"PatBlt", [](HDC dc) { return !PatBlt(dc, 0, 0, 4, 4, PATCOPY); }},
      {"TextOutW", [](HDC dc) { return !TextOutW(dc, 0, 0, u"x", 1); }},
      {"GetTextExtentPoint32W", [&](HDC dc) { return !GetTextExtentPoint32W(dc, u"x", 1, &size); }},
      {"GetTextMetricsW", [&](HDC dc) { return !GetTextMetricsW(dc, &tm); }},
      {"GetClipBox", [&](HDC dc) { return GetClipBox(dc, &r) == ERROR; }},
      {"GetPixel", [](HDC dc) { return GetPixel(dc, 0, 0) == CLR_INVALID; }},
      {"BeginPath", [](HDC dc) { return !BeginPath(dc); }},
      {"DeleteDC", [](HDC dc) { return !DeleteDC(dc); }},
  };
  for (HDC dc : {static_cast<HDC>(nullptr), bogus}) {
    for (const Call& call : calls) {
      SCOPED_TRACE(call.name);
      // Cleared so that an error left by the previous call cannot pass for this one's.
      SetLastError(0);
      EXPECT_TRUE(call.failed(dc));
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
  }
  EXPECT_FALSE(DeleteObject(bogus));
  EXPECT_EQ(GetObjectW(bogus, 4, &size), 0);
}

TEST_F(GdiTest, bad_arguments_are_refused) {
  Canvas c(8, 8);
  POINT one{1, 1};
  EXPECT_FALSE(Polyline(c.dc(), &one, 1));
  EXPECT_FALSE(Polyline(c.dc(), nullptr, 4));
  // A Bezier run needs one start point and three more for each curve, so 4 or 7 points would do
  // and 2 cannot.
  EXPECT_FALSE(PolyBezier(c.dc(), &one, 2));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 4, 4, SRCCOPY));  // needs a source
  EXPECT_EQ(SetBkMode(c.dc(), 7), 0);
  EXPECT_EQ(SetMapMode(c.dc(), 99), 0);
  EXPECT_FALSE(StrokePath(c.dc()));  // no path
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CAN_NOT_COMPLETE);
  BITMAPINFO bad{};
  bad.bmiHeader.biSize = 7;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(c.dc(), &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  // Now the header is well formed and the bit count of 7 is what gets it refused.
  bad.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bad.bmiHeader.biWidth = 4;
  bad.bmiHeader.biHeight = 4;
  bad.bmiHeader.biPlanes = 1;
  bad.bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(c.dc(), &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(9, 0), nullptr);
  // One point encloses nothing, and 3 is neither ALTERNATE (1) nor WINDING (2).
  EXPECT_EQ(CreatePolygonRgn(&one, 1, 3), nullptr);
}

}  // namespace
