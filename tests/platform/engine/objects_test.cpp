// The engine objects a driver reads: path records, clip enumeration,
// transforms, colour translation, brush realisation through the device,
// glyph sets, surfaces and the record layouts shared with stored data.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "platform/plat_control.h"

namespace {

using namespace engine_test;

// Holds what one PATHOBJ_bEnum call reported, copied out of the PATHDATA. Only the first point is
// kept, which is enough to tell where a record begins.
struct Record {
  FLONG flags;
  ULONG count;
  POINTFIX first;
};

// Rewinds the enumeration before reading, so one path can be walked again, for instance after the
// piece limit has changed.
std::vector<Record> Records(PATHOBJ* path) {
  std::vector<Record> out;
  PATHDATA pd;
  PATHOBJ_vEnumStart(path);
  BOOL more;
  do {
    // The result says whether more records follow, not whether this one is filled, so the record
    // that comes with FALSE is still collected. An empty path gives FALSE and a count of 0, and
    // the count test then keeps pptfx[0] from being read.
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count) out.push_back(Record{pd.flags, pd.count, pd.pptfx[0]});
  } while (more);
  return out;
}

TEST_F(EngineTest, path_records_split_at_subpaths_and_segment_kinds) {
  Path path(EngCreatePath());
  // Path coordinates are 28.4 fixed point, 16 units to a pixel: {16, 32} is pixel (1, 2).
  POINTFIX start{16, 32};
  POINTFIX lines[2] = {{160, 32}, {160, 160}};
  POINTFIX curve[3] = {{120, 200}, {60, 200}, {16, 160}};
  POINTFIX second{320, 320}, secondLine{400, 330};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), start));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.get(), lines, 2));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.get(), curve, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path.get()));
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), second));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.get(), &secondLine, 1));

  auto records = Records(path.get());
  // The line record counts its start and two line ends, 3 points. The curve continues from the
  // last of them, so its record has just its own three points and begins at {120, 200}. The second
  // subpath is one start and one line end, 2 points.
  const Record expected[] = {
      {PD_BEGINSUBPATH, 3, {16, 32}},
      {PD_BEZIERS | PD_ENDSUBPATH | PD_CLOSEFIGURE, 3, {120, 200}},
      {PD_BEGINSUBPATH | PD_ENDSUBPATH, 2, {320, 320}},
  };
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].flags, expected[i].flags) << i;
    EXPECT_EQ(records[i].count, expected[i].count) << i;
    EXPECT_EQ(records[i].first.x, expected[i].first.x) << i;
    EXPECT_EQ(records[i].first.y, expected[i].first.y) << i;
  }
  EXPECT_EQ(path->fl & PO_BEZIERS, static_cast<FLONG>(PO_BEZIERS));
  EXPECT_EQ(path->fl & PO_ALL_INTEGERS, 0u);  // 330 is not a whole pixel
  // Bounds are the extreme coordinates themselves, in fixed point: right is 400 and bottom 330,
  // both from the end of the second subpath's line, with nothing added.
  RECTFX bounds;
  PATHOBJ_vGetBounds(path.get(), &bounds);
  EXPECT_EQ(bounds.xLeft, 16);
  EXPECT_EQ(bounds.yTop, 32);
  EXPECT_EQ(bounds.xRight, 400);
  EXPECT_EQ(bounds.yBottom, 330);
}

TEST_F(EngineTest, path_beginning_with_a_curve_keeps_its_start_in_the_record) {
  Path path(EngCreatePath());
  POINTFIX curve[3] = {{32, 0}, {32, 32}, {0, 32}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), POINTFIX{0, 0}));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.get(), curve, 3));
  auto records = Records(path.get());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_BEZIERS | PD_ENDSUBPATH));
  // No earlier record carries the start point here, so it is counted with the curve: 1 + 3 = 4. A
  // curve that follows lines reports 3.
  EXPECT_EQ(records[0].count, 4u);
  // Curves come in threes, and segments need a start.
  EXPECT_FALSE(PATHOBJ_bPolyBezierTo(path.get(), curve, 2));
  Path empty(EngCreatePath());
  EXPECT_FALSE(PATHOBJ_bPolyLineTo(empty.get(), curve, 1));
  PATHDATA pd;
  // The FALSE and zero count checked here are what Records relies on to return nothing for an
  // empty path.
  PATHOBJ_vEnumStart(empty.get());
  EXPECT_FALSE(PATHOBJ_bEnum(empty.get(), &pd));
  EXPECT_EQ(pd.count, 0u);
}

// An engine with a small buffer hands a subpath out in pieces: the first
// keeps the begin mark, the last the end and close marks, curves stay whole.
TEST_F(EngineTest, paths_can_be_handed_out_in_pieces) {
  Path path(EngCreatePath());
  POINTFIX lines[3] = {{160, 32}, {160, 160}, {32, 160}};
  POINTFIX curves[6] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), POINTFIX{16, 32}));
  ASSERT_TRUE(PATHOBJ_bPolyLineTo(path.get(), lines, 3));
  ASSERT_TRUE(PATHOBJ_bCloseFigure(path.get()));
  ASSERT_TRUE(PATHOBJ_bMoveTo(path.get(), POINTFIX{0, 0}));
  ASSERT_TRUE(PATHOBJ_bPolyBezierTo(path.get(), curves, 6));
  // The limit is engine state rather than a property of the path, so it has to be put back to 0
  // before the last check can see whole records.
  Eng_SetPathEnumLimit(2);
  auto records = Records(path.get());
  Eng_SetPathEnumLimit(0);
  // The first subpath has 4 points and splits into 2 + 2. The second has a start and two curves, 7
  // points: the start goes out alone, then each curve as 3 points, although that exceeds the limit
  // of 2, because a curve cannot be cut.
  const Record expected[] = {
      {PD_BEGINSUBPATH, 2, {16, 32}},
      {PD_ENDSUBPATH | PD_CLOSEFIGURE, 2, {160, 160}},
      {PD_BEGINSUBPATH | PD_BEZIERS, 1, {0, 0}},
      {PD_BEZIERS, 3, {1, 1}},
      {PD_BEZIERS | PD_ENDSUBPATH, 3, {4, 4}},
  };
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].flags, expected[i].flags) << i;
    EXPECT_EQ(records[i].count, expected[i].count) << i;
    EXPECT_EQ(records[i].first.x, expected[i].first.x) << i;
  }
  EXPECT_EQ(Records(path.get()).size(), 2u) << "whole records again";
}

TEST_F(EngineTest, complex_clip_region_moves_with_its_bounds) {
  Clip clip = ClipOf({RECTL{10, 10, 20, 20}, RECTL{30, 10, 40, 20}});
  ASSERT_EQ(clip->iDComplexity, DC_COMPLEX);
  // The original bounds were {10, 10, 40, 20}. Only the bounds are written, and the enumeration
  // must shift the rectangles by the same amount: the second one's left edge goes from 30 to 20
  // and its bottom from 20 to 15.
  clip->rclBounds = RECTL{0, 5, 30, 15};  // moved by (-10, -5)
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 2u);
  // Mirrors the layout CLIPOBJ_bEnum writes, a count followed by rectangles, with room for two.
  // The byte size passed with it is what limits the batch.
  struct {
    ULONG c;
    RECTL arcl[2];
  } batch;
  CLIPOBJ_bEnum(clip.get(), sizeof(batch), reinterpret_cast<ULONG*>(&batch));
  ASSERT_EQ(batch.c, 2u);
  EXPECT_EQ(batch.arcl[0].left, 0);
  EXPECT_EQ(batch.arcl[0].top, 5);
  EXPECT_EQ(batch.arcl[1].left, 20);
  EXPECT_EQ(batch.arcl[1].bottom, 15);
}

TEST_F(EngineTest, clip_rectangles_enumerate_in_the_asked_order_and_batches) {
  // The rectangles are given out of order on purpose. Right-down enumeration goes by rows from the
  // top and from left to right within a row, so the last one given comes out first.
  Clip clip = ClipOf({RECTL{50, 10, 60, 20}, RECTL{0, 10, 10, 20}, RECTL{0, 0, 5, 5}});
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->rclBounds.left, 0);
  EXPECT_EQ(clip->rclBounds.right, 60);
  EXPECT_EQ(clip->rclBounds.bottom, 20);
  // With a limit of 2 and three rectangles the count is reported as 0xFFFFFFFF; a limit of 0
  // counts them all.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 2), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip.get(), TRUE, CT_RECTANGLES, CD_RIGHTDOWN, 0), 3u);
  struct {
    ULONG c;
    RECTL arcl[2];
  } batch;
  EXPECT_TRUE(CLIPOBJ_bEnum(clip.get(), sizeof(batch), reinterpret_cast<ULONG*>(&batch)));
  ASSERT_EQ(batch.c, 2u);
  EXPECT_EQ(batch.arcl[0].top, 0);
  EXPECT_EQ(batch.arcl[1].left, 0);
  EXPECT_EQ(batch.arcl[1].top, 10);
  // FALSE means that nothing follows this batch. The batch itself still holds the third rectangle.
  EXPECT_FALSE(CLIPOBJ_bEnum(clip.get(), sizeof(batch), reinterpret_cast<ULONG*>(&batch)));
  ASSERT_EQ(batch.c, 1u);
  EXPECT_EQ(batch.arcl[0].left, 50);

  // The caller owns the returned path and must free it with EngDeletePath.
  PATHOBJ* path = CLIPOBJ_ppoGetPath(clip.get());
  ASSERT_NE(path, nullptr);
  auto records = Records(path);
  ASSERT_EQ(records.size(), 3u);
  for (const Record& r : records) {
    EXPECT_EQ(r.flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE));
    // Four corners suffice, since the closing edge is expressed by PD_CLOSEFIGURE and not by a
    // repeated point.
    EXPECT_EQ(r.count, 4u);
  }
  // The path keeps the order in which the rectangles were given, unlike the sorted enumeration
  // above: the one at x = 50 is first.
  EXPECT_EQ(records[0].first.x, LTOFX(50));
  EngDeletePath(path);
}

TEST_F(EngineTest, single_clip_rectangle_is_a_rectangle_clip) {
  Clip clip = ClipOf({RECTL{1, 2, 3, 4}});
  EXPECT_EQ(clip->iDComplexity, DC_RECT);
  EXPECT_EQ(clip->rclBounds.bottom, 4);
  RECTL bounds{0, 0, 100, 100};
  // Bounds without any rectangles turn the same object from a rectangle clip into a trivial one.
  ASSERT_TRUE(Eng_SetClipRects(clip.get(), &bounds, nullptr, 0));
  EXPECT_EQ(clip->iDComplexity, DC_TRIVIAL);
}

// Both points are POINTL, but in the modes with FX in their name one side holds 28.4 values: the
// output for XF_LTOFX, the input for XF_INV_FXTOL.
struct XformCase {
  const char* name;
  XFORML m;
  ULONG kind;
  ULONG mode;
  POINTL in;
  POINTL out;
};

TEST_F(EngineTest, transforms_classify_and_apply) {
  // The matrix reads eM11, eM12, eM21, eM22, eDx, eDy. For scale_to_fix, (1, 1) scales to (2, 3)
  // and times 16 gives (32, 48). For fix_to_long_inverse, (64, 32) is pixel (4, 2), halved to (2,
  // 1). For the rotation, y = 2048 * -1 * 16 = -32768.
  const XformCase cases[] = {
      {"identity", {1, 0, 0, 1, 0, 0}, GX_IDENTITY, XF_LTOL, {3, -4}, {3, -4}},
      {"offset", {1, 0, 0, 1, 5, 6}, GX_OFFSET, XF_LTOL, {1, 1}, {6, 7}},
      {"scale_to_fix", {2, 0, 0, 3, 0, 0}, GX_SCALE, XF_LTOFX, {1, 1}, {32, 48}},
      {"scale_inverse", {2, 0, 0, 4, 0, 0}, GX_SCALE, XF_INV_LTOL, {6, 8}, {3, 2}},
      {"fix_to_long_inverse", {2, 0, 0, 2, 0, 0}, GX_SCALE, XF_INV_FXTOL, {64, 32}, {2, 1}},
      // A quarter turn counter-clockwise on a y-down device: x goes up.
      {"rotation", {0, -1, 1, 0, 0, 0}, GX_GENERAL, XF_LTOFX, {2048, 0}, {0, -32768}},
  };
  for (const XformCase& c : cases) {
    XFORMOBJ* xo = Eng_CreateXform(&c.m);
    XFORML got;
    EXPECT_EQ(XFORMOBJ_iGetXform(xo, &got), c.kind) << c.name;
    EXPECT_EQ(got.eM22, c.m.eM22) << c.name;
    POINTL p = c.in;
    // Input and output are the same array, so the transform must also work in place.
    ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, c.mode, 1, &p, &p)) << c.name;
    EXPECT_EQ(p.x, c.out.x) << c.name;
    EXPECT_EQ(p.y, c.out.y) << c.name;
    Eng_DeleteXform(xo);
  }
}

TEST_F(EngineTest, colour_translation_by_table_and_by_channel_order) {
  ULONG colors[3] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
  XLATEOBJ* table = Eng_CreateXlate(PAL_INDEXED, 3, colors, PAL_RGB);
  EXPECT_EQ(table->flXlate & XO_TABLE, static_cast<FLONG>(XO_TABLE));
  EXPECT_EQ(table->cEntries, 3u);
  EXPECT_EQ(XLATEOBJ_iXlate(table, 1), RGB(4, 5, 6));
  EXPECT_EQ(XLATEOBJ_iXlate(table, 3), 0u);  // beyond the table
  ULONG palette[3] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(table, XO_SRCPALETTE, 3, palette), 3u);
  EXPECT_EQ(palette[2], RGB(7, 8, 9));
  XLATEOBJ* swap = Eng_CreateXlate(PAL_BGR, 0, nullptr, PAL_RGB);
  EXPECT_EQ(XLATEOBJ_iXlate(swap, 0x112233), 0x332211u);
  // A null translation object stands for no translation and returns the colour unchanged.
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0x112233), 0x112233u);
  // Counts the two table lookups, the swap and the null call; reading the palette is not counted
  // as a lookup.
  EXPECT_EQ(Eng_GetCallCount("XLATEOBJ_iXlate"), 4u);
  // 16-bit pixels of five bits per channel, red in the top bits.
  XLATEOBJ* rgb555 = Eng_CreateXlate(PAL_BITFIELDS, 0, nullptr, PAL_RGB);
  EXPECT_EQ(XLATEOBJ_iXlate(rgb555, 0x7C00), RGB(255, 0, 0));
  EXPECT_EQ(XLATEOBJ_iXlate(rgb555, 0x03E0), RGB(0, 255, 0));
  // Five bits are widened to the full eight-bit range: 31 becomes 255 and 16 becomes 132, where a
  // plain shift by three would give 248 and 128.
  EXPECT_EQ(XLATEOBJ_iXlate(rgb555, 0x0010), RGB(0, 0, 132));
  EXPECT_EQ(XLATEOBJ_iXlate(rgb555, 0x7FFF), RGB(255, 255, 255));
  XLATEOBJ* bgr555 = Eng_CreateXlate(PAL_BITFIELDS, 0, nullptr, PAL_BGR);
  EXPECT_EQ(XLATEOBJ_iXlate(bgr555, 0x7C00), 0xFF0000u);
  Eng_DeleteXlate(table);
  Eng_DeleteXlate(swap);
  Eng_DeleteXlate(rgb555);
  Eng_DeleteXlate(bgr555);
}

// A device whose DrvRealizeBrush records what it is given.
struct Realised {
  // The device table holds plain function pointers, so the callback has no object to write to and
  // records into statics. They outlive a test, which is why the test resets calls and answer
  // first.
  static inline int calls = 0;
  static inline ULONG lastHatch = 0;
  static inline LONG lastPatternWidth = 0;
  static inline BOOL answer = TRUE;
  static BOOL WINAPI Realize(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                             XLATEOBJ* xlate, ULONG hatch) {
    (void)target;
    (void)mask;
    (void)xlate;
    ++calls;
    lastHatch = hatch;
    lastPatternWidth = pattern ? pattern->sizlBitmap.cx : 0;
    // The realisation is allocated even when the answer will be FALSE, so the test can show that a
    // refused one does not stay on the brush. The mark 0xB1 identifies the block later.
    ULONG* record = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(brush, 8));
    if (record) record[0] = 0xB1;
    return answer;
  }
};

TEST_F(EngineTest, pattern_brush_is_realised_once_through_the_device) {
  Realised::calls = 0;
  Realised::answer = TRUE;
  DRVFN table[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(Realised::Realize)}};
  int pdev = 0;
  HDEV device = Eng_CreateDevice(&pdev, table, 1);
  // The colour 0xFFFFFFFF says the brush is not solid, so it needs realising.
  Brush hatch(Eng_CreateBrush(0xFFFFFFFF, device, nullptr, nullptr, nullptr, HS_BDIAGONAL));
  void* r = BRUSHOBJ_pvGetRbrush(hatch.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(*static_cast<ULONG*>(r), 0xB1u);
  // The second request returns the stored pointer without calling the device again, hence one call
  // in total.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch.get()), r);
  EXPECT_EQ(Realised::calls, 1);
  EXPECT_EQ(Realised::lastHatch, static_cast<ULONG>(HS_BDIAGONAL));
  // No pattern surface was given for the hatch, yet the device receives one that is 8 pixels wide.
  EXPECT_EQ(Realised::lastPatternWidth, 8);

  Realised::answer = FALSE;
  Bitmap pattern(4, 4, BMF_24BPP);
  // This brush brings its own bitmap, so the device sees that width of 4, and the number 6 arrives
  // unchanged.
  Brush refused(Eng_CreateBrush(0xFFFFFFFF, device, nullptr, pattern.so()->hsurf, nullptr, 6));
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(refused.get()), nullptr);
  EXPECT_EQ(refused->pvRbrush, nullptr);
  EXPECT_EQ(Realised::lastHatch, 6u);
  EXPECT_EQ(Realised::lastPatternWidth, 4);
  // Without a device nothing realises the brush.
  Brush orphan(Eng_CreateBrush(0xFFFFFFFF, nullptr, nullptr, nullptr, nullptr, HS_CROSS));
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(orphan.get()), nullptr);
  EXPECT_TRUE(Eng_DeleteDevice(device));
}

TEST_F(EngineTest, surface_association_takes_the_device_and_hooks) {
  int pdev = 0;
  HDEV device = Eng_CreateDevice(&pdev, nullptr, 0);
  HSURF surface = EngCreateDeviceSurface(&pdev, SIZEL{10, 10}, BMF_24BPP);
  EXPECT_FALSE(EngAssociateSurface(surface, nullptr, HOOK_BITBLT));
  ASSERT_TRUE(EngAssociateSurface(surface, device, 0x225FB));
  EXPECT_EQ(Eng_GetSurfaceHooks(surface), 0x225FBu);
  SURFOBJ* so = EngLockSurface(surface);
  // One address serves as both handles: dhpdev comes from the associated device, dhsurf from the
  // call that created the surface.
  EXPECT_EQ(so->dhpdev, &pdev);
  EXPECT_EQ(so->hdev, device);
  EXPECT_EQ(so->dhsurf, &pdev);
  EXPECT_FALSE(Eng_IsBandingSurface(surface));
  EXPECT_TRUE(EngMarkBandingSurface(surface));
  EXPECT_TRUE(Eng_IsBandingSurface(surface));
  // Deleting a locked surface keeps its SURFOBJ until it is unlocked.
  EXPECT_TRUE(EngDeleteSurface(surface));
  // Reading through the pointer is valid here only because the lock is still held; after the
  // unlock it must not be used.
  EXPECT_EQ(so->sizlBitmap.cx, 10);
  EngUnlockSurface(so);
  Eng_DeleteDevice(device);
}

TEST_F(EngineTest, palettes_need_a_known_mode_and_their_colours) {
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
  // An indexed palette announcing two colours needs the array that holds them.
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 2, nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(EngDeletePalette(rgb));
  EXPECT_FALSE(EngDeletePalette(rgb));
  // A palette handle fits the four bytes DEVINFO keeps for it.
  DEVINFO info{};
  HPALETTE bgr = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  info.hpalDefault = bgr;
  EXPECT_EQ(static_cast<HPALETTE>(info.hpalDefault), bgr);
  EXPECT_TRUE(EngDeletePalette(info.hpalDefault));
}

TEST_F(EngineTest, glyph_set_of_the_ansi_code_page_maps_back_to_its_codes) {
  // The glyph set is computed from the current ANSI code page, so the page has to be set first.
  Plat_SetACP(1252);
  FD_GLYPHSET* set = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->flAccel, static_cast<FLONG>(GS_8BIT_HANDLES));
  // Code page 1252 leaves five of its 256 bytes undefined, so 251 is the fewest a full set can
  // have.
  EXPECT_GE(set->cGlyphsSupported, 251u);
  EXPECT_LE(set->cGlyphsSupported, 256u);
  ULONG total = 0;
  // Finds the run containing the character and returns its glyph handle, or -1 when no run covers
  // it. A run spans wcLow up to, but not including, wcLow + cGlyphs.
  auto handleOf = [set](WCHAR wc) -> long {
    for (ULONG r = 0; r < set->cRuns; ++r) {
      const WCRUN& run = set->awcrun[r];
      if (wc >= run.wcLow && wc < run.wcLow + run.cGlyphs) return (long)run.phg[wc - run.wcLow];
    }
    return -1;
  };
  for (ULONG r = 0; r < set->cRuns; ++r) {
    total += set->awcrun[r].cGlyphs;
    if (r > 0) {
      // Each run must start after the last character of the one before, so runs ascend without
      // overlapping.
      EXPECT_GT(set->awcrun[r].wcLow, set->awcrun[r - 1].wcLow + set->awcrun[r - 1].cGlyphs - 1);
    }
  }
  EXPECT_EQ(total, set->cGlyphsSupported);
  EXPECT_EQ(handleOf(u'A'), 0x41);
  // Handles are code page bytes, not Unicode values, so U+20AC comes back as 0x80.
  EXPECT_EQ(handleOf(u'\u20AC'), 0x80);  // euro sign
  EXPECT_EQ(handleOf(u'\u00E9'), 0xE9);
  EXPECT_EQ(handleOf(u'\u3042'), -1);
  EngFreeMem(set);
  EXPECT_EQ(EngComputeGlyphSet(0, 0, 0), nullptr);
}

TEST_F(EngineTest, engine_memory_is_cleared) {
  // The flags are 0, so clearing is not asked for, and the block must be zero all the same.
  auto* block = static_cast<BYTE*>(EngAllocMem(0, 64, 0x74736574));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + 64, [](BYTE b) { return b == 0; }));
  EngFreeMem(block);
  // Freeing null is accepted and still counted as a call.
  EngFreeMem(nullptr);
  EXPECT_EQ(Eng_GetCallCount("EngFreeMem"), 2u);
}

TEST_F(EngineTest, ansi_text_converts_both_ways) {
  Plat_SetACP(1252);
  char text[] = "caf\xE9";
  WCHAR wide[8] = {};
  ULONG bytes = 0;
  // Target sizes and the returned length are in bytes: four characters take 8. The terminator is
  // left out because the source length is given as 4.
  EngMultiByteToUnicodeN(wide, sizeof(wide), &bytes, text, 4);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(wide[3], u'\u00E9');
  char back[8] = {};
  EngUnicodeToMultiByteN(back, sizeof(back), &bytes, wide, 8);
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(std::string(back, 4), std::string(text, 4));
  // A short target takes what fits.
  EngMultiByteToUnicodeN(wide, 4, &bytes, text, 4);
  EXPECT_EQ(bytes, 4u);
}

}  // namespace
