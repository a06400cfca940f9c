// The entries that move pixels: the presentation program's background
// fill, copies and stretches (mirrored into inverted rectangles), masked
// stretches and gradient fills drawn by the engine into temporary bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/core/ddi_drawing.h"
#include "render/core/ddi_entries.h"
#include "tests/render/core/drawing/drawing_fixture.h"

namespace {

using drawing_test::DrawingTest;
using drawing_test::ImageRows;
using drawing_test::Only;
using Rows = std::vector<std::vector<BYTE>>;

// Calls the pixel-moving Drv entries and checks the operators that come out for the device
// surface. Typically a test builds a small bitmap, calls an entry inside Ops, which hands back the
// operators sent meanwhile, and compares image rows, size and cursor with values worked out by
// hand. Numbered and Expected belong together: the first stores a pixel's column and row in its
// own bytes, the second builds rows from lists of such coordinates, so a mirrored or cropped
// picture shows which source pixels were sent. Engine failures and call counts outlive a call, so
// they are cleared or reset around the calls they concern.
class BlitTest : public DrawingTest {
 protected:
  // A 24-bit picture whose pixel (x, y) is the three bytes x, y, 0x50 (as
  // R, G, B once translated to the printer's order).
  SURFOBJ* Numbered(LONG width, LONG height, bool topDown = true) {
    // Bitmap rows are padded to four bytes: three pixels take 9 bytes and a stride of 12, four
    // pixels fill 12 exactly. The padding must not turn up in the rows sent.
    const LONG stride = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * height, 0);
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        BYTE* p = &bits[static_cast<size_t>(y) * stride + 3 * x];
        p[0] = 0x50, p[1] = static_cast<BYTE>(y), p[2] = static_cast<BYTE>(x);  // blue first
      }
    return Bitmap(BMF_24BPP, width, height, bits, topDown);
  }
  // The rows the printer should get for columns xs and rows ys of it.
  static Rows Expected(const std::vector<int>& xs, const std::vector<int>& ys) {
    // The order of the lists is the order of sending, so mirroring is written as a reversed list:
    // xs {2, 1, 0} with ys {0, 1} gives a first row of 2,0,0x50, 1,0,0x50, 0,0,0x50.
    Rows rows;
    for (int y : ys) {
      std::vector<BYTE> row;
      for (int x : xs) row.insert(row.end(), {static_cast<BYTE>(x), static_cast<BYTE>(y), 0x50});
      rows.push_back(row);
    }
    return rows;
  }
  XLATEOBJ* ToPrinter() { return Xlate(PAL_BGR, {}, PAL_RGB); }
};

// ---- the presentation program's white background ----

TEST_F(BlitTest, first_white_fill_of_a_presentation_page_is_dropped) {
  struct Case {
    const char16_t* app;
    DWORD version;
    LONG removeOption;
    bool first;
    ROP4 rop4;
    ULONG color;
    bool dropped;
  };
  // The first row has every condition met, and each row that is not dropped breaks one of them.
  // What counts is the colour that results, not the brush: 0xF0F0 paints the brush, so it needs
  // white; 0x0F0F paints its inverse, so it needs black; 0xFFFF gives white whatever the brush is.
  const Case cases[] = {
      {u"POWERPNT.EXE", 11, 1, true, 0xF0F0, 0xFFFFFF, true},
      {u"powerpnt.exe", 11, 1, true, 0xF0F0, 0xFFFFFF, true},
      {u"POWERPNT.EXE", 11, 1, true, 0x0F0F, 0x000000, true},
      {u"POWERPNT.EXE", 11, 1, true, 0xFFFF, 0x123456, true},
      {u"POWERPNT.EXE", 12, 1, true, 0xF0F0, 0xFFFFFF, false},
      {u"POWERPNT.EXE", 11, 1, false, 0xF0F0, 0xFFFFFF, false},
      {u"POWERPNT.EXE", 11, 0, true, 0xF0F0, 0xFFFFFF, false},
      {u"WINWORD.EXE", 11, 1, true, 0xF0F0, 0xFFFFFF, false},
      {u"POWERPNT.EXEX", 11, 1, true, 0xF0F0, 0xFFFFFF, false},
      {u"POWERPNT.EXE", 11, 1, true, 0xF0F0, 0xFFFFFE, false},
      {u"POWERPNT.EXE", 11, 1, true, 0x0F0F, 0xFFFFFF, false},
  };
  for (const auto& c : cases) {
    OEMDEV* s = Settings();
    // Clearing first ends the name with a zero and removes the tail of the longer name the
    // previous case may have left.
    std::memset(s->wszAppName, 0, sizeof s->wszAppName);
    std::memcpy(s->wszAppName, c.app, std::char_traits<char16_t>::length(c.app) * 2);
    s->dwAppVersion = c.version;
    s->bPPTRmvWhiteBkg = c.removeOption;
    // Zero stands for a page with nothing drawn yet, the only state in which the fill may be
    // dropped.
    pdev_->dwDrawn = c.first ? 0 : 1;
    RECTL page{0, 0, 4000, 6000};
    BOOL result = FALSE;
    const xl::Operators ops = Ops([&] {
      result = DrvBitBlt(surface_, nullptr, nullptr, nullptr, nullptr, &page, nullptr, nullptr,
                         SolidBrush(c.color), nullptr, c.rop4);
    });
    const std::string name = std::string(c.app, c.app + std::char_traits<char16_t>::length(c.app)) +
                             " v" + std::to_string(c.version) + " rop " + std::to_string(c.rop4);
    EXPECT_TRUE(result) << name;
    // A dropped fill counts as drawn too, so a second white fill on the same page would be sent.
    EXPECT_EQ(pdev_->dwDrawn, 1u) << name;
    EXPECT_EQ(xl::CountOps(ops, "Rectangle"), c.dropped ? 0u : 1u) << name;
  }
}

// ---- stretches into inverted rectangles ----

TEST_F(BlitTest, stretch_into_an_inverted_rectangle_sends_the_mirrored_picture) {
  struct Case {
    const char* name;
    RECTL target, source;
    std::vector<int> xs, ys;
  };
  // A swapped pair of edges in the target or in the source mirrors that axis. With source columns
  // 1 and 2 (left 1, right 3) and the target's left and right swapped, column 2 is sent first,
  // hence {2, 1}.
  const Case cases[] = {
      {"as it is", {100, 200, 130, 220}, {0, 0, 3, 2}, {0, 1, 2}, {0, 1}},
      {"left above right", {130, 200, 100, 220}, {0, 0, 3, 2}, {2, 1, 0}, {0, 1}},
      {"top below bottom", {100, 220, 130, 200}, {0, 0, 3, 2}, {0, 1, 2}, {1, 0}},
      {"both", {130, 220, 100, 200}, {0, 0, 3, 2}, {2, 1, 0}, {1, 0}},
      {"part of the source, mirrored across", {130, 200, 100, 220}, {1, 0, 3, 2}, {2, 1}, {0, 1}},
      {"part of the source, mirrored upside down",
       {100, 220, 130, 200},
       {1, 1, 3, 3},
       {1, 2},
       {2, 1}},
      {"inverted source rectangle", {100, 200, 130, 220}, {3, 0, 0, 2}, {2, 1, 0}, {0, 1}},
  };
  for (bool topDown : {true, false}) {
    // At 4 by 3 pixels the source is larger than any of the source rectangles, so sending the
    // whole bitmap would fail every case. The expected rows are the same for both row orders,
    // since the order in memory must not show in the output.
    SURFOBJ* source = Numbered(4, 3, topDown);
    for (const auto& c : cases) {
      RECTL target = c.target, from = c.source;
      const xl::Operators ops = Ops([&] {
        EXPECT_TRUE(DrvStretchBlt(surface_, source, nullptr, nullptr, ToPrinter(), nullptr, nullptr,
                                  &target, &from, nullptr, HALFTONE));
      });
      const std::string name = std::string(c.name) + (topDown ? " (top-down)" : " (bottom-up)");
      EXPECT_EQ(ImageRows(ops), Expected(c.xs, c.ys)) << name << "\n" << xl::Dump(ops);
      const xl::Operator* begin = xl::FindOp(ops, "BeginImage");
      ASSERT_NE(begin, nullptr) << name;
      // Size and position come from the rectangle with its edges put in order: {130, 220, 100,
      // 200} still gives 30 by 20 at (100, 200). The mirroring is in the pixels alone, never in a
      // negative size.
      EXPECT_EQ(begin->Ints("DestinationSize"), (std::vector<int64_t>{30, 20})) << name;
      EXPECT_EQ(xl::GetOp(ops, "SetCursor").Ints("Point"), (std::vector<int64_t>{100, 200}))
          << name;
    }
  }
}

TEST_F(BlitTest, mirrored_copy_that_cannot_be_made_sends_the_source_as_it_is) {
  SURFOBJ* source = Numbered(3, 2);
  RECTL target{130, 200, 100, 220}, from{0, 0, 3, 2};
  // The mirrored rows need memory of their own. With the allocation failing, the entry still
  // returns TRUE and sends columns 0, 1, 2, where a successful mirroring would have sent 2, 1, 0.
  Eng_FailCalls("EngAllocMem", 1);
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(DrvStretchBlt(surface_, source, nullptr, nullptr, ToPrinter(), nullptr, nullptr,
                              &target, &from, nullptr, HALFTONE));
  });
  // Cleared before the checks so that the failure cannot reach later engine calls.
  Eng_ClearFailures();
  EXPECT_EQ(ImageRows(ops), Expected({0, 1, 2}, {0, 1}));
}

TEST_F(BlitTest, stretch_without_the_image_switch_goes_to_the_engine) {
  // Only this one bit is removed; the other image switches stay as the fixture set them.
  pdev_->dwImageSwitches &= ~RDR_IMAGE_STRETCH;
  SURFOBJ* source = Numbered(3, 2);
  RECTL target{0, 0, 30, 20}, from{0, 0, 3, 2};
  Eng_ResetCallCounts();
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(DrvStretchBlt(surface_, source, nullptr, nullptr, ToPrinter(), nullptr, nullptr,
                              &target, &from, nullptr, COLORONCOLOR));
    RECTL r{0, 0, 3, 2};
    POINTL p{0, 0};
    EXPECT_TRUE(DrvCopyBits(surface_, source, nullptr, ToPrinter(), &r, &p));
  });
  EXPECT_TRUE(ops.empty()) << xl::Dump(ops);
  // One stretch and one copy add up to two: without the switch, DrvCopyBits ends in the engine's
  // stretch as well, and neither entry sends an operator.
  EXPECT_EQ(Eng_GetCallCount("EngStretchBlt"), 2u);
}

// ---- copies ----

TEST_F(BlitTest, copy_sends_the_whole_source_when_the_areas_match) {
  SURFOBJ* source = Numbered(4, 2);
  struct Case {
    RECTL target;
    POINTL from;
    int64_t width, height;
  };
  // The source covers 4 * 2 = 8 pixels. The 2 by 4 target also covers 8, so it gets the whole 4 by
  // 2 source although the shapes differ. The last target covers 3 pixels, so only the 3 by 1 part
  // starting at (1, 1) is sent.
  const Case cases[] = {{{10, 10, 14, 12}, {0, 0}, 4, 2},
                        {{10, 10, 12, 14}, {0, 0}, 4, 2},  // same area, another shape
                        {{10, 10, 13, 11}, {1, 1}, 3, 1}};
  for (const auto& c : cases) {
    RECTL target = c.target;
    POINTL from = c.from;
    const xl::Operators ops = Ops(
        [&] { EXPECT_TRUE(DrvCopyBits(surface_, source, nullptr, ToPrinter(), &target, &from)); });
    const xl::Operator* begin = xl::FindOp(ops, "BeginImage");
    ASSERT_NE(begin, nullptr) << xl::Dump(ops);
    EXPECT_EQ(begin->Int("SourceWidth"), c.width);
    EXPECT_EQ(begin->Int("SourceHeight"), c.height);
  }
  // Without rectangles the device surface has nothing to copy.
  EXPECT_TRUE(Ops([&] {
                EXPECT_TRUE(DrvCopyBits(surface_, source, nullptr, nullptr, nullptr, nullptr));
              }).empty());
}

TEST_F(BlitTest, copying_from_the_device_surface_reads_white) {
  // The target starts all black, so white can only come from the copy. The right edge of the area
  // is exclusive: columns 1 and 2 turn white, 0 and 3 stay black. The pixels are written even
  // though the entry returns FALSE.
  SURFOBJ* target = Bitmap(BMF_24BPP, 4, 2, std::vector<BYTE>(24, 0));
  RECTL area{1, 0, 3, 2};
  POINTL from{0, 0};
  EXPECT_FALSE(DrvCopyBits(target, surface_, nullptr, nullptr, &area, &from))
      << "the target is no device surface";
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x)
      EXPECT_EQ(Eng_GetPixel(target, x, y), x >= 1 && x < 3 ? 0xFFFFFFu : 0u) << x << "," << y;
}

// ---- masked stretches and gradients ----

TEST_F(BlitTest, masked_stretch_is_drawn_by_the_engine_on_white_and_sent_as_an_image) {
  SURFOBJ* source = Numbered(3, 1);
  // 0xA0 is 1010 0000 in binary, and the leftmost pixel is the highest bit. The other three bytes
  // pad the row to four.
  SURFOBJ* mask = Bitmap(BMF_1BPP, 3, 1, {0xA0, 0, 0, 0});  // pixels 0 and 2
  RECTL target{40, 50, 43, 51}, from{0, 0, 3, 1};
  const xl::Operators ops = Ops([&] {
    // The low byte of the rop, 0xCC, copies the source where the mask is 1; the high byte, 0xAA,
    // keeps the destination where it is 0. Pixel 1 therefore keeps the white background of the
    // temporary bitmap.
    EXPECT_TRUE(DrvStretchBltROP(surface_, source, mask, nullptr, ToPrinter(), nullptr, nullptr,
                                 &target, &from, nullptr, HALFTONE, nullptr, 0xAACC));
  });
  const Rows rows = ImageRows(ops);
  ASSERT_EQ(rows.size(), 1u) << xl::Dump(ops);
  EXPECT_EQ(rows[0], (std::vector<BYTE>{0, 0, 0x50, 0xFF, 0xFF, 0xFF, 2, 0, 0x50}));
  EXPECT_EQ(xl::GetOp(ops, "BeginImage").Ints("DestinationSize"), (std::vector<int64_t>{3, 1}));
}

TEST_F(BlitTest, gradient_fill_goes_out_as_an_image_through_the_gradient_shapes) {
  TRIVERTEX v[3] = {
      {100, 50, 0, 0, 0, 0}, {104, 52, 0xFF00, 0xFF00, 0xFF00, 0}, {100, 52, 0, 0, 0, 0}};
  GRADIENT_RECT rect{0, 1};
  RECTL extents{100, 50, 104, 52};
  POINTL dither{0, 0};
  // Any value but zero will do: the check for zero below then proves that the entry reset it.
  pdev_->dwClipIdentity = 7;
  const xl::Operators ops = Ops([&] {
    EXPECT_TRUE(DrvGradientFill(surface_, nullptr, nullptr, v, 3, &rect, 1, &extents, &dither,
                                GRADIENT_FILL_RECT_H));
  });
  // The model's pages are zoomed (bScaleAuto off), so the replaced clip is
  // intersected with the printable page.
  EXPECT_EQ(Only(ops, {"NewPath", "RectanglePath", "SetClipReplace", "SetClipIntersect",
                       "BeginImage", "EndImage"}),
            (std::vector<std::string>{"NewPath", "RectanglePath", "SetClipReplace", "RectanglePath",
                                      "SetClipIntersect", "BeginImage", "EndImage"}));
  EXPECT_EQ(xl::GetOp(ops, "RectanglePath").Ints("BoundingBox"),
            (std::vector<int64_t>{100, 50, 104, 52}));
  // The triangle fill below uses the same array, so it also depends on the vertices being
  // unchanged.
  EXPECT_EQ(v[0].x, 100) << "the vertices are given back as they were";
  const Rows rows = ImageRows(ops);
  ASSERT_EQ(rows.size(), 2u);
  // Four pixels of three bytes. Bytes 0, 3, 6 and 9 are the first component of each pixel.
  ASSERT_EQ(rows[0].size(), 12u);
  EXPECT_LT(rows[0][0], rows[0][3]);
  EXPECT_LT(rows[0][6], rows[0][9]) << "dark to light, left to right";
  EXPECT_EQ(pdev_->dwClipIdentity, 0u) << "the next clip is sent anew";

  GRADIENT_TRIANGLE triangle{0, 1, 2};
  const xl::Operators shapes = Ops([&] {
    EXPECT_TRUE(DrvGradientFill(surface_, nullptr, nullptr, v, 3, &triangle, 1, &extents, &dither,
                                GRADIENT_FILL_TRIANGLE));
  });
  EXPECT_EQ(Only(shapes, {"SetCursor", "LinePath", "CloseSubPath", "SetClipReplace"}),
            (std::vector<std::string>{"SetCursor", "LinePath", "CloseSubPath", "SetClipReplace",
                                      "SetCursor"}));
  // The cursor sets the first corner, the line path adds the other two, and closing the subpath
  // draws the third side. The second SetCursor comes after the clip.
  EXPECT_EQ(xl::GetOp(shapes, "LinePath").Int("NumberOfPoints"), 2);

  // Without a dither origin the engine fills on its own.
  Eng_ResetCallCounts();
  EXPECT_TRUE(Ops([&] {
                EXPECT_TRUE(DrvGradientFill(surface_, nullptr, nullptr, v, 3, &rect, 1, &extents,
                                            nullptr, GRADIENT_FILL_RECT_H));
              }).empty());
  EXPECT_EQ(Eng_GetCallCount("EngGradientFill"), 1u);
}

}  // namespace
