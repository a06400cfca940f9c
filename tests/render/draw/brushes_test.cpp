// Brushes and pens: the realised brush's head and its change tracking, the
// brush source of solid colours (grey levels and print black), hatches,
// pattern bitmaps and the watermark background, and the pen's width, caps,
// joins and dashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "render/draw/brushes.h"
#include "render/draw/draw_entries.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using Names = std::vector<std::string>;

// A realised brush as GDI keeps it: the head, then rows, then the palette.
struct Realisation {
  std::vector<uint8_t> bytes;
  // The pointer goes stale when bytes is reallocated, so the vector has to reach its final size
  // before the head is used.
  Draw_RealizedBrush* head() { return reinterpret_cast<Draw_RealizedBrush*>(bytes.data()); }
};

// The engine's brush object, carrying its realisation in pvRbrush (the
// engine stand-in hands that back without calling the driver).
struct Brush {
  // Once realised, pvRbrush points into the realisation of this same Brush. The object has to
  // outlive its use by the driver, and a copy would still point at the bytes of the original.
  BRUSHOBJ object{};
  Realisation realisation;
};

class BrushPenTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    // Negative cosmetic pen widths are scaled by this resolution, so it is fixed here and changed
    // only by the line attribute test.
    pdev()->nResoH = 600;
    Rdr_ResetGraphicsStateCache(pdev());
  }
  void TearDown() override {
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }

  // The colour is held with red in the low byte: 0x0000FF is red. pvRbrush stays null, so the
  // colour is all that such a brush carries.
  static BRUSHOBJ Solid(ULONG color) {
    BRUSHOBJ b{};
    b.iSolidColor = color;
    return b;
  }
  // A brush realised through the head writer: the description, then rows
  // and palette as the realisation stores them.
  void Realise(Brush* brush, const Draw_BrushDescription& d, std::vector<uint8_t> rows = {},
               std::vector<uint32_t> palette = {}) {
    // The order matters: the vector gets its full size first, then the head writer runs, and only
    // then are the palette fields set, because the writer zeroes the head fields it does not fill.
    // With 12 row bytes and 3 palette entries the vector is the head plus 24 bytes. A failed
    // assertion leaves this helper early, with the brush object not yet linked to the bytes.
    Realisation& r = brush->realisation;
    r.bytes.assign(sizeof(Draw_RealizedBrush) + rows.size() + palette.size() * 4, 0);
    ASSERT_EQ(Draw_FillRealizedBrushHeader(pdev(), &d, r.head()), 1);
    if (!rows.empty())
      std::memcpy(r.bytes.data() + sizeof(Draw_RealizedBrush), rows.data(), rows.size());
    r.head()->dwPaletteCount = static_cast<uint32_t>(palette.size());
    // The offset counts from the start of the head, not from the end of the rows.
    r.head()->dwPaletteOffset = static_cast<uint32_t>(sizeof(Draw_RealizedBrush) + rows.size());
    if (!palette.empty())
      std::memcpy(r.bytes.data() + r.head()->dwPaletteOffset, palette.data(), palette.size() * 4);
    // 0xFFFFFFFF is GDI's mark for a brush that is not a solid colour, which sends the selection
    // to pvRbrush.
    brush->object.iSolidColor = 0xFFFFFFFF;
    brush->object.pvRbrush = r.bytes.data();
  }
  void Hatch(Brush* brush, ULONG style, ULONG lines, ULONG back, ULONG id = 40) {
    Draw_BrushDescription d{DRAW_STYLE_HATCH, style, lines, back, id};
    Realise(brush, d);
  }
  // Taking the operators empties the capture, so the names returned belong to this selection and
  // whatever was written since the last take.
  Names Select(BRUSHOBJ* brush, int role) {
    Draw_SelectBrush(pdev(), brush, nullptr, role);
    return xl::OpNames(TakeOps());
  }
};

// ---- realised brush head ----

TEST_F(BrushPenTest, head_kinds_hatch_indices_and_pattern_ids) {
  struct Case {
    const char* what;
    Draw_BrushDescription d;
    int16_t kind, hatch, patternId;
    uint32_t color1;
  };
  // The solid cases sit on both sides of a limit: 070707 gives (35 + 63 + 14) >> 4 = 7 and kind 1,
  // while 080808 gives 8 and kind 11. Pattern ids keep their low 16 bits, so 0x12345 becomes
  // 0x2345. An unknown hatch style falls back to index 1, and a pattern without a surface id gets
  // -2.
  const Case cases[] = {
      {"solid black", {DRAW_STYLE_SOLID, 0, 0x000000, 0, 0}, 1, 0, 0, 0},
      {"solid 080808: (40 + 72 + 16) >> 4 = 8",
       {DRAW_STYLE_SOLID, 0, 0x080808, 0, 0},
       11,
       0,
       0,
       0x080808},
      {"solid 070707: 7", {DRAW_STYLE_SOLID, 0, 0x070707, 0, 0}, 1, 0, 0, 0x070707},
      {"no brush", {DRAW_STYLE_NONE, 0, 5, 5, 0}, -1, -1, 0, 0xFFFFFFFF},
      {"HS_FDIAGONAL falls", {DRAW_STYLE_HATCH, 2, 1, 2, 0x12345}, 21, 4, 0x2345, 1},
      {"HS_BDIAGONAL rises", {DRAW_STYLE_HATCH, 3, 1, 2, 7}, 21, 3, 7, 1},
      {"unknown hatch style", {DRAW_STYLE_HATCH, 9, 1, 2, 7}, 21, 1, 7, 1},
      {"pattern without surface id", {DRAW_STYLE_PATTERN, 0, 1, 2, 0}, 22, 0, -2, 1},
      {"other style", {7, 0, 1, 2, 0}, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Draw_RealizedBrush head;
    // The junk fill makes a field that the writer leaves alone show up, so the zero found in
    // dwWidth below must have been written by the call.
    std::memset(&head, 0xAB, sizeof head);
    ASSERT_EQ(Draw_FillRealizedBrushHeader(pdev(), &c.d, &head), 1);
    EXPECT_EQ(head.dwValid, 1u);
    EXPECT_EQ(head.nKind, c.kind);
    EXPECT_EQ(head.nHatch, c.hatch);
    EXPECT_EQ(head.nPatternId, c.patternId);
    EXPECT_EQ(head.dwColor1, c.color1);
    EXPECT_EQ(head.dwWidth, 0u) << "the rest of the head is zeroed";
  }
  // With no head to fill, the call returns 56 instead of the 1 it returns after filling one.
  EXPECT_EQ(Draw_FillRealizedBrushHeader(pdev(), &cases[0].d, nullptr), 56);
}

TEST_F(BrushPenTest, head_tracks_whether_the_pattern_must_be_downloaded_again) {
  Draw_RealizedBrush head;
  const Draw_BrushDescription hatch{DRAW_STYLE_HATCH, 0, 0xFF, 0xFFFFFF, 33};
  Draw_FillRealizedBrushHeader(pdev(), &hatch, &head);
  EXPECT_EQ(pdev()->dwPatternMustDefine, 1u);
  EXPECT_EQ(pdev()->wPatternId, 33);
  // Cleared by hand as if the pattern had been sent, so that a later 1 can only come from the next
  // call of the head writer.
  pdev()->dwPatternMustDefine = 0;
  Draw_FillRealizedBrushHeader(pdev(), &hatch, &head);
  EXPECT_EQ(pdev()->dwPatternMustDefine, 0u) << "same id and colours";
  // Only the line colour differs from the first hatch. The id alone is therefore not enough to
  // treat a pattern as unchanged.
  const Draw_BrushDescription recoloured{DRAW_STYLE_HATCH, 0, 0xFF00, 0xFFFFFF, 33};
  Draw_FillRealizedBrushHeader(pdev(), &recoloured, &head);
  EXPECT_EQ(pdev()->dwPatternMustDefine, 1u);
  // The id of 0 in this description must not replace the 33 already held by the device.
  const Draw_BrushDescription solid{DRAW_STYLE_SOLID, 0, 0x1234, 0, 0};
  Draw_FillRealizedBrushHeader(pdev(), &solid, &head);
  EXPECT_EQ(pdev()->wPatternId, 33) << "a solid brush keeps the current pattern id";
}

TEST_F(BrushPenTest, brush_kind_of_an_object) {
  EXPECT_EQ(Draw_GetBrushKind(nullptr), -1);
  Brush hatch;
  Hatch(&hatch, 0, 0, 0xFFFFFF);
  EXPECT_EQ(Draw_GetBrushKind(&hatch.object), 21);
  // The head still holds kind 21 here. Clearing the valid mark alone has to turn the answer into
  // -1.
  hatch.realisation.head()->dwValid = 0;
  EXPECT_EQ(Draw_GetBrushKind(&hatch.object), -1);
  // Marked as not solid but without a realisation, so there is no head to read a kind from.
  BRUSHOBJ unrealised = Solid(0xFFFFFFFF);
  EXPECT_EQ(Draw_GetBrushKind(&unrealised), -1);
}

// ---- solid colours ----

TEST_F(BrushPenTest, grey_levels_and_print_black_by_role) {
  Settings()->nColorMode = 1;
  Settings()->bPrintBlack = 1;
  // Grey 200: (200 * 30 + 200 * 59 + 200 * 11) / 100.
  BRUSHOBJ grey = Solid(0xC8C8C8);
  BRUSHOBJ white = Solid(0xFFFFFF);
  struct Case {
    BYTE printBlack;
    BRUSHOBJ* brush;
    int role;
    int64_t level;
  };
  // With nPrintBlack 2 only the text role turns grey 200 into black, while fill and plain keep it.
  // With 0 or 1 fills turn black as well, but white stays 255 and so does not become ink.
  const Case cases[] = {
      {2, &grey, DRAW_ROLE_TEXT, 0},    {2, &grey, DRAW_ROLE_FILL, 200},
      {2, &grey, DRAW_ROLE_PLAIN, 200}, {0, &grey, DRAW_ROLE_TEXT, 0},
      {0, &grey, DRAW_ROLE_FILL, 0},    {1, &grey, DRAW_ROLE_FILL, 0},
      {0, &white, DRAW_ROLE_FILL, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nPrintBlack " << int(c.printBlack) << " role " << c.role);
    Settings()->nPrintBlack = c.printBlack;
    // Without this the second and third cases, both grey 200, would be one cached brush, and the
    // third would write no SetBrushSource to look up.
    Rdr_ResetBrush(pdev());
    Draw_SelectBrush(pdev(), c.brush, nullptr, c.role);
    const xl::Operators ops = TakeOps();
    const xl::Operator& source = xl::GetOp(ops, "SetBrushSource");
    EXPECT_EQ(source.Int("GrayLevel"), c.level);
    EXPECT_EQ(pdev()->byBrushWhite, c.level == 255 ? 1 : 0);
  }
  // nPrintBlack is still 0 from the last case, a setting under which grey text came out as 0
  // above. Only the host drawing flag accounts for the 200 expected now.
  pdev()->dwHostDrawing = 1;
  Rdr_ResetBrush(pdev());
  Draw_SelectBrush(pdev(), &grey, nullptr, DRAW_ROLE_TEXT);
  EXPECT_EQ(xl::GetOp(TakeOps(), "SetBrushSource").Int("GrayLevel"), 200)
      << "no print black for the host's drawing";
}

TEST_F(BrushPenTest, same_colour_twice_writes_one_brush_source) {
  BRUSHOBJ red = Solid(0x0000FF);
  xl::Operators ops = [&] {
    Draw_SelectBrush(pdev(), &red, nullptr, DRAW_ROLE_FILL);
    return TakeOps();
  }();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetColorSpace", "SetBrushSource"}));
  EXPECT_EQ(ops[1].ByteArray("RGBColor"), (Bytes{0xFF, 0, 0}));
  // The repeated colour matches the cached one, so neither the colour space nor the source is
  // written again.
  EXPECT_TRUE(Select(&red, DRAW_ROLE_FILL).empty());
  EXPECT_EQ(Select(nullptr, DRAW_ROLE_FILL), (Names{"SetBrushSource"}));
  EXPECT_TRUE(Select(nullptr, DRAW_ROLE_FILL).empty()) << "NullBrush is cached too";
  // This value has a bit set above the 24 colour bits and is not the 0xFFFFFFFF mark either.
  BRUSHOBJ odd = Solid(0x1000000);
  // Red is selected in between because NullBrush is the cached source at this point; going
  // straight to the odd colour would write nothing. Take drops the operators of that step.
  Draw_SelectBrush(pdev(), &red, nullptr, DRAW_ROLE_FILL);
  Take();
  EXPECT_EQ(Select(&odd, DRAW_ROLE_FILL), (Names{"SetBrushSource"})) << "no RGB value: NullBrush";
}

// ---- hatches ----

TEST_F(BrushPenTest, hatch_cells_are_downloaded_byte_exact) {
  // One entry for each hatch style, indexed by the style number. An entry holds the eight rows of
  // an 8 x 8 cell, one byte a row at one bit a pixel.
  const Bytes cells[6] = {
      Hex("00 00 FF FF FF FF FF FF"), Hex("3F 3F 3F 3F 3F 3F 3F 3F"),
      Hex("3F 9F CF E7 F3 F9 FC 7E"), Hex("7E FC F9 F3 E7 CF 9F 3F"),
      Hex("00 00 3F 3F 3F 3F 3F 3F"), Hex("7E 3C 99 C3 C3 99 3C 7E"),
  };
  // GDI's styles 0..5 in order: horizontal, vertical, falling, rising,
  // cross, diagonal cross.
  for (ULONG style = 0; style < 6; ++style) {
    SCOPED_TRACE(style);
    // All six styles use the same two colours, so without the reset only the first would write
    // SetColorSpace and the operator positions used below would shift.
    Rdr_ResetColorSpace(pdev());
    Brush brush;
    // A separate id for each style, 50 to 55, ties the define and select checks to this pass.
    Hatch(&brush, style, 0x0000FF, 0xFFFFFF, static_cast<ULONG>(50 + style));
    Draw_SelectBrush(pdev(), &brush.object, nullptr, DRAW_ROLE_FILL);
    const xl::Operators ops = TakeOps();
    ASSERT_EQ(xl::OpNames(ops), (Names{"SetColorSpace", "BeginRastPattern", "ReadRastPattern",
                                       "EndRastPattern", "SetBrushSource"}));
    EXPECT_EQ(ops[0].ByteArray("PaletteData"), (Bytes{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}))
        << "lines first, then the background";
    EXPECT_EQ(ops[1].Int("ColorDepth"), 0);
    EXPECT_EQ(ops[1].Int("PatternDefineID"), static_cast<int64_t>(50 + style));
    EXPECT_EQ(ops[1].Ints("DestinationSize"), (std::vector<int64_t>{8, 8}));
    Bytes rows;
    // Rows are padded to four bytes, so the pattern byte of row i is at i * 4: 0, 4 and so on up
    // to 28.
    for (size_t i = 0; i < 8; ++i) rows.push_back(ops[2].Data()[i * 4]);
    EXPECT_EQ(rows, cells[style]);
    EXPECT_EQ(ops[4].Int("PatternSelectID"), static_cast<int64_t>(50 + style));
  }
}

TEST_F(BrushPenTest, hatch_selected_twice_is_downloaded_twice_in_grey_when_monochrome) {
  Settings()->nColorMode = 1;
  Brush brush;
  Hatch(&brush, 5, 0x000000, 0xFFFFFF);
  const Names first = Select(&brush.object, DRAW_ROLE_FILL);
  // The second selection changes nothing in the brush, yet the pattern is sent anew. Only the
  // palette is left out, because the colour space has its own cache entry.
  const xl::Operators again = [&] {
    Draw_SelectBrush(pdev(), &brush.object, nullptr, DRAW_ROLE_FILL);
    return TakeOps();
  }();
  EXPECT_EQ(std::count(first.begin(), first.end(), "BeginRastPattern"), 1);
  EXPECT_EQ(xl::CountOps(again, "BeginRastPattern"), 1u) << "downloaded again";
  EXPECT_EQ(xl::CountOps(again, "SetColorSpace"), 0u) << "the grey palette is cached";
  EXPECT_EQ(pdev()->byBrushWhite, 0);

  Brush blank;
  // Lines and background are both white, so the palette shrinks to two equal grey bytes and the
  // brush counts as white, although it is a hatch and not a solid colour.
  Hatch(&blank, 0, 0xFFFFFF, 0xFFFFFF, 41);
  Draw_SelectBrush(pdev(), &blank.object, nullptr, DRAW_ROLE_FILL);
  const xl::Operators ops = TakeOps();
  EXPECT_EQ(xl::GetOp(ops, "SetColorSpace").ByteArray("PaletteData"), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(pdev()->byBrushWhite, 1) << "a white-on-white hatch leaves no ink";
}

// ---- pattern bitmaps ----

TEST_F(BrushPenTest, pattern_bitmap_rows_go_from_the_top_delta_row_compressed) {
  // A 2 x 3 bottom-up 8-bit indexed pattern: stored rows 0, 1, 2 are the
  // bottom, middle and top rows.
  Brush brush;
  Draw_BrushDescription d{DRAW_STYLE_PATTERN, 0, 0, 0, 77};
  // Two index bytes and two padding bytes make one row, so the 12 bytes are three rows. The
  // indices pick from red, green and blue in the palette passed on the next line, whose entries
  // hold red in the low byte.
  const std::vector<uint8_t> rows = {2, 2, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0};
  Realise(&brush, d, rows, {0x0000FF, 0x00FF00, 0xFF0000});
  // Size and format are set after Realise because the head writer has just zeroed them.
  brush.realisation.head()->dwWidth = 2;
  brush.realisation.head()->dwHeight = 3;
  brush.realisation.head()->dwFormat = BMF_8BPP;
  Draw_SelectBrush(pdev(), &brush.object, nullptr, DRAW_ROLE_FILL);
  const xl::Operators ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetColorSpace", "BeginRastPattern", "ReadRastPattern",
                                     "EndRastPattern", "SetBrushSource"}));
  const Bytes palette = ops[0].ByteArray("PaletteData");
  // An 8-bit palette is sent in full, 256 entries of three bytes, although only three are stored.
  // The size is asserted because the next check reads the first four entries.
  ASSERT_EQ(palette.size(), 256u * 3);
  EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 12),
            (Bytes{0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}))
      << "entries past the stored palette are white";
  EXPECT_EQ(ops[1].Int("ColorMapping"), 1);
  EXPECT_EQ(ops[1].Int("ColorDepth"), 2);
  EXPECT_EQ(ops[1].Int("PatternDefineID"), 77);
  // Mode 3 is delta row: a row is sent as its changes from the row before, and the first one
  // against zeros. In the command byte the top three bits hold the byte count less one and the low
  // five the offset, so 20 means two bytes from offset 0 and 00 means one.
  EXPECT_EQ(ops[2].Int("CompressMode"), 3);
  EXPECT_EQ(ops[2].Int("BlockHeight"), 3);
  // Top row (0, 1) literally, the middle (1, 1) changes byte 0, the bottom
  // (2, 2) changes both: each with its 2-byte length.
  EXPECT_EQ(HexOf(ops[2].Data()), "03 00 20 00 01 02 00 00 01 03 00 20 02 02");
  EXPECT_EQ(ops[4].Int("PatternSelectID"), 77);
}

TEST_F(BrushPenTest, all_white_pattern_is_listed_as_blank_when_blank_pages_are_dropped) {
  Settings()->bStopBlankPaper = 1;
  Brush brush;
  Draw_BrushDescription d{DRAW_STYLE_PATTERN, 0, 0, 0, 90};
  // Two rows of one 24-bit pixel, each padded to four bytes. The second is 0xFE, not 0xFF, so the
  // test also requires that almost white counts as blank.
  Realise(&brush, d, {0xFF, 0xFF, 0xFF, 0, 0xFE, 0xFE, 0xFE, 0});
  Draw_RealizedBrush* head = brush.realisation.head();
  head->dwWidth = 1;
  head->dwHeight = 2;
  head->dwFormat = BMF_24BPP;
  head->wFlags = DRAW_BRUSH_TOPDOWN;
  Draw_SelectBrush(pdev(), &brush.object, nullptr, DRAW_ROLE_FILL);
  const xl::Operators ops = TakeOps();
  EXPECT_EQ(xl::CountOps(ops, "SetColorSpace"), 0u) << "24-bit patterns keep the RGB space";
  EXPECT_EQ(xl::GetOp(ops, "BeginRastPattern").Int("ColorMapping"), 0);
  // With a null pen the brush alone decides whether the drawing leaves ink.
  Rdr_StorePen(pdev(), RDR_PEN_NULL, nullptr, 0);
  EXPECT_EQ(Rdr_DrawingLeavesInk(pdev(), 0), 0) << "fills with it are no page content";
  // A row of ink takes it off the list again.
  head->wFlags = 0;
  std::vector<uint8_t>& bytes = brush.realisation.bytes;
  // The head is now read bottom-up, so the stored first row is the last one sent. Its ink has to
  // be found although the row sent before it is still blank. The pattern id stays 90, so the
  // earlier listing has to be undone for that same id.
  bytes[sizeof(Draw_RealizedBrush)] = 0x10;
  Draw_SelectBrush(pdev(), &brush.object, nullptr, DRAW_ROLE_FILL);
  Take();
  EXPECT_EQ(Rdr_DrawingLeavesInk(pdev(), 0), 1);
}

// ---- watermark background ----

TEST_F(BrushPenTest, watermark_background_replaces_solid_colours_while_the_host_draws) {
  // The background needs both this setting and the host drawing flag set below. The palette then
  // holds the watermark colour and white, and the black of the selected brush does not appear in
  // it.
  Settings()->WmkInfo.crColor = 0x0000C0;
  Settings()->WmkInfo.bBkGrnd = 1;
  pdev()->dwHostDrawing = 1;
  BRUSHOBJ black = Solid(0);
  Draw_SelectBrush(pdev(), &black, nullptr, DRAW_ROLE_FILL);
  const xl::Operators ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops),
            (Names{"SetColorSpace", "BeginRastPattern", "ReadRastPattern", "EndRastPattern",
                   "SetBrushSource", "SetPatternTxMode", "SetSourceTxMode"}));
  EXPECT_EQ(ops[0].ByteArray("PaletteData"), (Bytes{0xC0, 0, 0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ops[1].Ints("SourceWidth"), (std::vector<int64_t>{16}));
  EXPECT_EQ(ops[1].Ints("DestinationSize"), (std::vector<int64_t>{16, 16}));
  EXPECT_EQ(ops[2].Int("CompressMode"), 3);
  // A row equal to the one before is sent as a bare zero length. One changed row and three
  // repeats, four times over, make up the 16 rows.
  EXPECT_EQ(HexOf(ops[2].Data()),
            "03 00 20 F0 F0 00 00 00 00 00 00 03 00 20 0F 0F 00 00 00 00 00 00 "
            "03 00 20 F0 F0 00 00 00 00 00 00 03 00 20 0F 0F 00 00 00 00 00 00");
  // In PCL XL 1 is the transparent mode. Both modes are written after the brush source, so the
  // pattern is in place before they change.
  EXPECT_EQ(ops[5].Int("TxMode"), 1);
  EXPECT_EQ(ops[6].Int("TxMode"), 1);
}

// ---- pens ----

TEST_F(BrushPenTest, pen_dashes_widths_caps_and_joins) {
  // Cosmetic dashes are read from the integer member l and scaled by 12, so 1 and 2 become 12 and
  // 24 below.
  FLOAT_LONG cosmeticDashes[2];
  cosmeticDashes[0].l = 1;
  cosmeticDashes[1].l = 2;
  FLOAT_LONG zeros[2];
  zeros[0].l = 0;
  zeros[1].l = 0;
  LINEATTRS dashed{};
  dashed.iEndCap = ENDCAP_SQUARE;
  dashed.iJoin = JOIN_BEVEL;
  dashed.elWidth.l = 1;
  dashed.cstyle = 2;
  dashed.pstyle = cosmeticDashes;
  BRUSHOBJ blue = Solid(0xFF0000);
  ASSERT_EQ(Draw_SelectPen(pdev(), &dashed, &blue, nullptr, DRAW_ROLE_PLAIN), 1);
  xl::Operators ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetColorSpace", "SetPenSource", "SetPenWidth", "SetLineCap",
                                     "SetLineJoin", "SetLineDash"}));
  EXPECT_EQ(ops[1].ByteArray("RGBColor"), (Bytes{0, 0, 0xFF}));
  EXPECT_EQ(ops[2].Int("PenWidth"), 1);
  EXPECT_EQ(ops[3].Int("LineCapStyle"), 1) << "square caps asked, round sent";
  EXPECT_EQ(ops[4].Int("LineJoinStyle"), 1) << "bevel joins asked, round sent";
  EXPECT_EQ(ops[5].Ints("LineDashStyle"), (std::vector<int64_t>{12, 24}));
  EXPECT_EQ(ops[5].Int("DashOffset"), 0);

  // Only the dash array differs from the pen before. Source, width, cap and join come from the
  // cache, which leaves SetLineDash as the single operator. Dashes that are all zero give a solid
  // line.
  LINEATTRS zeroDashes = dashed;
  zeroDashes.pstyle = zeros;
  Draw_SelectPen(pdev(), &zeroDashes, &blue, nullptr, DRAW_ROLE_PLAIN);
  ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetLineDash"}));
  EXPECT_TRUE(ops[0].Has("SolidLine"));

  // Without line attributes the call returns 0 but still writes a pen source, so a zero result
  // does not mean that nothing was sent.
  EXPECT_EQ(Draw_SelectPen(pdev(), nullptr, &blue, nullptr, DRAW_ROLE_PLAIN), 0);
  EXPECT_EQ(xl::OpNames(TakeOps()), (Names{"SetPenSource"}));
}

// A wide line prints with the ends and corners the application asked for:
// each written once, and again only when it changes.
TEST_F(BrushPenTest, wide_pens_keep_their_caps_and_joins) {
  struct Case {
    ULONG cap, join;
    int64_t xlCap, xlJoin;
  };
  // Cap and join both change from one case to the next, so both operators have to be written in
  // each pass. Unlike the cosmetic pen above, square and bevel are kept and go out as 2 instead of
  // the round 1.
  const Case cases[] = {{ENDCAP_BUTT, JOIN_MITER, 0, 0},
                        {ENDCAP_SQUARE, JOIN_BEVEL, 2, 2},
                        {ENDCAP_ROUND, JOIN_ROUND, 1, 1}};
  BRUSHOBJ blue = Solid(0xFF0000);
  for (const Case& c : cases) {
    LINEATTRS wide{};
    // This flag makes the pen geometric, so its width is read from the float member e.
    wide.fl = LA_GEOMETRIC;
    wide.elWidth.e = 40;
    wide.iEndCap = c.cap;
    wide.iJoin = c.join;
    ASSERT_EQ(Draw_SelectPen(pdev(), &wide, &blue, nullptr, DRAW_ROLE_PLAIN), 1);
    const xl::Operators ops = TakeOps();
    EXPECT_EQ(xl::GetOp(ops, "SetLineCap").Int("LineCapStyle"), c.xlCap) << c.cap;
    EXPECT_EQ(xl::GetOp(ops, "SetLineJoin").Int("LineJoinStyle"), c.xlJoin) << c.join;
    // The same pen again: neither a cap nor a join may be written a second time.
    Draw_SelectPen(pdev(), &wide, &blue, nullptr, DRAW_ROLE_PLAIN);
    const xl::Operators again = TakeOps();
    EXPECT_EQ(xl::CountOps(again, "SetLineCap") + xl::CountOps(again, "SetLineJoin"), 0u);
  }
}

TEST_F(BrushPenTest, line_attributes_to_widths_and_dashes) {
  FLOAT_LONG geometricDashes[3];
  geometricDashes[0].e = 30.9f;
  geometricDashes[1].e = 10.2f;
  geometricDashes[2].e = 0;
  std::vector<FLOAT_LONG> many(25);
  // Dashes of 1 to 25, five more than are kept. Scaled by 12 they run from 12 up to 20 * 12 = 240,
  // and the rest are dropped.
  for (size_t i = 0; i < many.size(); ++i) many[i].l = static_cast<LONG>(i + 1);
  struct Case {
    const char* what;
    FLONG fl;
    float geometricWidth;
    LONG cosmeticWidth;
    LONG resolution;
    ULONG cstyle;
    FLOAT_LONG* pstyle;
    int32_t width;
    int16_t kind;
    std::vector<int32_t> dashes;
  };
  // Geometric values lose their fraction, so 6.9 becomes 6 and 30.9 becomes 30, without the factor
  // of 12 that cosmetic dashes get. A cosmetic width of -1 grows with the resolution, 4 at 300 dpi
  // and 8 at 600. The kind is 7 with dashes and 1 without.
  const Case cases[] = {
      {"geometric width truncated", LA_GEOMETRIC, 6.9f, 0, 600, 0, nullptr, 6, 1, {}},
      {"geometric dashes truncated",
       LA_GEOMETRIC,
       4,
       0,
       600,
       3,
       geometricDashes,
       4,
       7,
       {30, 10, 0}},
      {"cosmetic", 0, 0, 3, 600, 0, nullptr, 3, 1, {}},
      {"negative at 300 dpi", 0, 0, -1, 300, 0, nullptr, 4, 1, {}},
      {"negative at 600 dpi", 0, 0, -1, 600, 0, nullptr, 8, 1, {}},
      {"at most 20 dashes", 0, 0, 1, 600, 25, many.data(), 1, 7, {12,  24,  36,  48,  60,  72,  84,
                                                                  96,  108, 120, 132, 144, 156, 168,
                                                                  180, 192, 204, 216, 228, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pdev()->nResoH = c.resolution;
    LINEATTRS la{};
    la.fl = c.fl;
    // elWidth is a union, so only the member that the flag selects is written; the other would be
    // read as a wrong number.
    if (c.fl & LA_GEOMETRIC)
      la.elWidth.e = c.geometricWidth;
    else
      la.elWidth.l = c.cosmeticWidth;
    la.cstyle = c.cstyle;
    la.pstyle = c.pstyle;
    Draw_PenRecord pen;
    ASSERT_EQ(Draw_ConvertLineAttrs(pdev(), &la, nullptr, &pen), 1);
    EXPECT_EQ(pen.nWidth, c.width);
    EXPECT_EQ(pen.nKind, c.kind);
    // Only the first wDashesKept entries are compared, because pen is not initialised before the
    // call.
    EXPECT_EQ(std::vector<int32_t>(pen.Dashes, pen.Dashes + pen.wDashesKept), c.dashes);
  }
  // Missing attributes are answered with 0, here even without a pen record to fill.
  EXPECT_EQ(Draw_ConvertLineAttrs(pdev(), nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace quarten_test
