// The path operator writers: their bytes, the forms of the point data's
// length, the page-content mask, and glyph outlines turned into paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/memory_control.h"
#include "platform/win_gdi.h"
#include "render/core/core_kit.h"
#include "render/device/gstate_cache.h"
#include "render/device/pclxl_writer.h"
#include "render/draw/draw_entries.h"
#include "render/draw/path_ops.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using Names = std::vector<std::string>;

// Each test calls a writer and then reads the capture, either as raw bytes with Take() or as
// decoded operators with TakeOps(). Both empty the capture, so every check sees only what was
// written since the last one.
class PathOpsTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    // Brush and pen records decide whether drawing counts as ink, so the cache is reset on both
    // sides of a test to keep one test's brush out of the next.
    Rdr_ResetGraphicsStateCache(pdev());
  }
  void TearDown() override {
    // Disarming comes first, so that a fault left armed by a test that ended early cannot disturb
    // the rest of the teardown or a later test.
    Plat_SetGlobalAllocFault(0, 0);
    Rdr_ResetGraphicsStateCache(pdev());
    CaptureTest::TearDown();
  }
  OEMDEV* Settings() { return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev())); }
  // A black solid brush in the cache: drawing leaves ink.
  void InkingBrush() {
    const BYTE black[3] = {0, 0, 0};
    Rdr_StoreBrush(pdev(), RDR_BRUSH_RGB, black, 3);
    // Set after the store, so this value stands whatever the store did to the flag.
    pdev()->byBrushWhite = 0;
  }
};

// Gives n x,y pairs, so the vector holds 2 * n values. With step 5 they run (0, -5), (5, -5), (10,
// -5) and repeat, small enough to be valid both as one-byte and as two-byte points.
std::vector<SHORT> Points(DWORD n, SHORT step) {
  std::vector<SHORT> points;
  for (DWORD i = 0; i < n; ++i) {
    points.push_back(static_cast<SHORT>(step * static_cast<SHORT>(i % 3)));
    points.push_back(static_cast<SHORT>(-step));
  }
  return points;
}

TEST_F(PathOpsTest, one_point_line_is_an_end_point_of_eight_bytes) {
  // Two values whose bytes differ show the byte order: 0x1234 goes out low byte first as 34 12,
  // and -2 as FE FF.
  const SHORT point[2] = {0x1234, -2};
  Draw_WriteLinePath(pdev(), 1, point);
  EXPECT_EQ(HexOf(Take()), "D3 34 12 FE FF F8 45 9B");
}

TEST_F(PathOpsTest, rectangles_are_sint16_boxes_and_the_page_rectangle_uint16) {
  // The negative value proves the signed form: -30 is 0xFFE2 and goes out as E2 FF.
  const SHORT box[4] = {10, 20, -30, 40};
  Draw_WriteRectanglePath(pdev(), 2, box);
  EXPECT_EQ(HexOf(Take()), "E3 0A 00 14 00 E2 FF 28 00 F8 42 A1");
  Draw_WriteRectangle(pdev(), 2, box);
  EXPECT_EQ(HexOf(Take()), "E3 0A 00 14 00 E2 FF 28 00 F8 42 A0");
  // The last argument picks the operator: 1 ends in A1, the same byte as Draw_WriteRectanglePath,
  // where Draw_WriteRectangle ends in A0.
  Draw_EmitRectangle(pdev(), 2, box, 1);
  EXPECT_EQ(Take().back(), 0xA1);
  // Both far coordinates exceed 32767 and would not fit a signed 16-bit box: 40000 is 0x9C40 and
  // 50000 is 0xC350.
  const WORD page[4] = {0, 0, 40000, 50000};
  Draw_WritePageRectanglePath(pdev(), 2, page, FALSE);
  EXPECT_EQ(HexOf(Take()), "E1 00 00 00 00 40 9C 50 C3 F8 42 A1");
}

TEST_F(PathOpsTest, point_data_lengths_switch_to_four_bytes_at_256) {
  struct Case {
    const char* what;
    DWORD count;
    BYTE pointType;
    bool relative;
    const char* head;  // the bytes after the operator, up to the data
  };
  // The limit is on data bytes, not on points. A two-byte point takes 4 bytes, so 63 points make
  // 252 (FC) and 64 make 256; a one-byte point takes 2, so 127 make 254 (FE) and 128 make 256.
  // From 256 on, the FB tag with a one-byte length gives way to FA with a four-byte one.
  const Case cases[] = {
      {"63 absolute points", 63, DRAW_POINTS_SINT16, false, "FB FC"},
      {"64 absolute points", 64, DRAW_POINTS_SINT16, false, "FA 00 01 00 00"},
      {"100 one-byte points", 100, DRAW_POINTS_SBYTE, true, "FB C8"},
      {"127 one-byte points", 127, DRAW_POINTS_SBYTE, true, "FB FE"},
      {"128 one-byte points", 128, DRAW_POINTS_SBYTE, true, "FA 00 01 00 00"},
      {"64 two-byte relative points", 64, DRAW_POINTS_SINT16, true, "FA 00 01 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<SHORT> points = Points(c.count, 5);
    // Only the relative writer takes a point type; the absolute line writer is expected to put out
    // two-byte points by itself.
    if (c.relative)
      Draw_WriteBezierRelPath(pdev(), c.count, points.data(), c.pointType);
    else
      Draw_WriteLinePath(pdev(), c.count, points.data());
    const Bytes bytes = Take();
    // Everything before the length is the same for both forms: the point count as 16 bits, low
    // byte first, then the point type, then the operator byte.
    const Bytes head = {0xC1,
                        static_cast<uint8_t>(c.count),
                        static_cast<uint8_t>(c.count >> 8),
                        0xF8,
                        0x4D,
                        0xC0,
                        c.pointType,
                        0xF8,
                        0x50,
                        static_cast<uint8_t>(c.relative ? 0x95 : 0x9B)};
    // Must stop the test on failure, because the next line builds a range of head.size() bytes
    // from the start of the output.
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + head.size()), head);
    const Bytes length = Hex(c.head);
    EXPECT_EQ(Bytes(bytes.begin() + head.size(), bytes.begin() + head.size() + length.size()),
              length);
    const size_t data = c.count * (c.pointType == DRAW_POINTS_SBYTE ? 2 : 4);
    EXPECT_EQ(bytes.size(), head.size() + length.size() + data);
    // The decoder reads the points back as written.
    const xl::Operators ops = xl::Decode(bytes);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].Data().size(), data);
  }
}

TEST_F(PathOpsTest, one_byte_points_carry_the_low_bytes_and_relative_lines_take_one_point) {
  // The two limits of a signed byte are included: -1, 127, -128 and 5 become FF 7F 80 05.
  const SHORT points[4] = {-1, 127, -128, 5};
  Draw_WriteLineRelPath(pdev(), 2, points, DRAW_POINTS_SBYTE);
  EXPECT_EQ(HexOf(Take()), "C1 02 00 F8 4D C0 01 F8 50 9D FB 04 FF 7F 80 05");
  // A count of 0 is written as one point: the count field reads 01 00 and the data holds 4 bytes,
  // the first pair (-1, 127).
  Draw_WriteLineRelPath(pdev(), 0, points, DRAW_POINTS_SINT16);
  EXPECT_EQ(HexOf(Take()), "C1 01 00 F8 4D C0 03 F8 50 9D FB 04 FF FF 7F 00");
}

TEST_F(PathOpsTest, content_mask_marks_each_writer_when_blank_pages_are_dropped) {
  Settings()->bStopBlankPaper = 1;
  InkingBrush();
  const SHORT box[4] = {0, 0, 10, 10};
  const SHORT points[2] = {1, 1};
  const WORD page[4] = {0, 0, 10, 10};
  // The lambdas capture nothing, so they convert to this plain function pointer; each one picks
  // the argument it needs from the shared box, points and page. `writes` tells whether output is
  // expected, separately from the mask bit.
  struct Case {
    const char* what;
    void (*draw)(Rdr_Pdev*, const SHORT*, const SHORT*, const WORD*);
    DWORD bit;
    bool writes;
  };
  // The first four cases expect the bit although nothing is written: a count of 1 or a null
  // pointer stops the output but not the marking. Only the page rectangle leaves the choice to its
  // caller, through its last argument.
  const Case cases[] = {
      {"rectangle path, count 1",
       [](Rdr_Pdev* p, const SHORT* b, const SHORT*, const WORD*) {
         Draw_WriteRectanglePath(p, 1, b);
       },
       0x400, false},
      {"rectangle, count 1",
       [](Rdr_Pdev* p, const SHORT* b, const SHORT*, const WORD*) { Draw_WriteRectangle(p, 1, b); },
       0x1000, false},
      {"rectangle without a box",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD*) {
         Draw_WriteRectangle(p, 2, nullptr);
       },
       0x1000, false},
      {"line path without points",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD*) {
         Draw_WriteLinePath(p, 1, nullptr);
       },
       0x40, false},
      {"bezier path",
       [](Rdr_Pdev* p, const SHORT*, const SHORT* pt, const WORD*) {
         Draw_WriteBezierPath(p, 1, pt);
       },
       0x20, true},
      {"bezier rel path",
       [](Rdr_Pdev* p, const SHORT*, const SHORT* pt, const WORD*) {
         Draw_WriteBezierRelPath(p, 1, pt, DRAW_POINTS_SBYTE);
       },
       0x80, true},
      {"line rel path",
       [](Rdr_Pdev* p, const SHORT*, const SHORT* pt, const WORD*) {
         Draw_WriteLineRelPath(p, 1, pt, DRAW_POINTS_SBYTE);
       },
       0x100, true},
      {"close subpath",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD*) { Draw_EmitCloseSubPath(p); }, 0x4,
       true},
      {"paint path",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD*) { Draw_EmitPaintPath(p); }, 0x8,
       true},
      {"page rectangle, marked on request",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD* pg) {
         Draw_WritePageRectanglePath(p, 2, pg, TRUE);
       },
       0x800, true},
      {"page rectangle, unmarked",
       [](Rdr_Pdev* p, const SHORT*, const SHORT*, const WORD* pg) {
         Draw_WritePageRectanglePath(p, 2, pg, FALSE);
       },
       0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check below compares the whole mask, so bits from the previous case have to go; this
    // also shows that a writer sets no bit but its own.
    pdev()->dwInkMask = 0;
    c.draw(pdev(), box, points, page);
    EXPECT_EQ(pdev()->dwInkMask, c.bit);
    EXPECT_EQ(!Take().empty(), c.writes);
  }
}

// Marking needs three things at once: blank-page dropping on, a brush or pen that leaves ink, and
// no host drawing. Each step below takes away one of them while the mask has to stay 0.
TEST_F(PathOpsTest, content_mask_stays_clear_without_blank_page_dropping_or_ink) {
  const SHORT box[4] = {0, 0, 10, 10};
  InkingBrush();
  Settings()->bStopBlankPaper = 0;
  Draw_WriteRectangle(pdev(), 2, box);
  Draw_EmitPaintPath(pdev());
  EXPECT_EQ(pdev()->dwInkMask, 0u) << "blank-page dropping off";
  Settings()->bStopBlankPaper = 1;
  Rdr_StoreBrush(pdev(), RDR_BRUSH_NULL, nullptr, 0);
  // The pen is emptied along with the brush, since either of them could count as ink.
  Rdr_StorePen(pdev(), RDR_PEN_NULL, nullptr, 0);
  Draw_WriteRectangle(pdev(), 2, box);
  EXPECT_EQ(pdev()->dwInkMask, 0u) << "neither brush nor pen leaves ink";
  // The inking brush is put back so that dwHostDrawing alone can be what holds the mask at 0.
  InkingBrush();
  pdev()->dwHostDrawing = 1;
  Draw_WriteRectangle(pdev(), 2, box);
  EXPECT_EQ(pdev()->dwInkMask, 0u) << "the host's drawing does not count";
}

// ---- glyph outlines ----

// A native outline built polygon by polygon.
class Outline {
 public:
  // Starts a polygon at (x, y) in whole units.
  Outline& Polygon(SHORT x, SHORT y) {
    // Kept as an offset rather than a pointer, because later appends can move the vector's
    // storage.
    start_ = bytes_.size();
    TTPOLYGONHEADER head{};
    head.dwType = TT_POLYGON_TYPE;
    head.pfxStart = Fx(x, y);
    Append(&head, sizeof head);
    // The header's size field is still 0 at this point; closing at once makes a polygon without
    // curves valid, and every Curve() closes it again with the larger size.
    Close();
    return *this;
  }
  // Adds a record to the polygon started last, so Polygon() has to come first. The type and point
  // count go in as two WORDs followed by the points, which gives 4 + 8 * n bytes.
  Outline& Curve(WORD type, std::initializer_list<std::pair<SHORT, SHORT>> points) {
    const WORD head[2] = {type, static_cast<WORD>(points.size())};
    Append(head, sizeof head);
    for (auto [x, y] : points) {
      const POINTFX p = Fx(x, y);
      Append(&p, sizeof p);
    }
    Close();
    return *this;
  }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  static POINTFX Fx(SHORT x, SHORT y) {
    POINTFX p{};
    p.x.value = x;
    p.x.fract = 0x8000;  // the fraction is dropped
    p.y.value = y;
    return p;
  }
  void Append(const void* data, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  // The byte count is the first field of the polygon header, so it is patched at start_ and covers
  // header and records. A 16-byte header with one two-point line record gives 16 + 4 + 16 = 36.
  void Close() {
    const DWORD cb = static_cast<DWORD>(bytes_.size() - start_);
    std::memcpy(bytes_.data() + start_, &cb, sizeof cb);
  }
  std::vector<BYTE> bytes_;
  size_t start_ = 0;
};

TEST_F(PathOpsTest, glyph_with_one_quadratic_record_gives_two_curves_closed_and_painted) {
  // From (0, 0): q0 (30, 60), q1 (90, 60), end (120, 0); baseline 100.
  Outline glyph;
  glyph.Polygon(0, 0).Curve(TT_PRIM_QSPLINE, {{30, 60}, {90, 60}, {120, 0}});
  ASSERT_EQ(Draw_EmitPathSegments(pdev(), glyph.bytes().data(),
                                  static_cast<DWORD>(glyph.bytes().size()), 100, 1000, 2000),
            1);
  const xl::Operators ops = TakeOps();
  ASSERT_EQ(xl::OpNames(ops), (Names{"SetCursor", "BezierRelPath", "CloseSubPath", "PaintPath"}));
  // The start (0, 0) is flipped against the baseline to (0, 100) and then moved by the origin:
  // 1000 + 0 and 2000 + 100.
  EXPECT_EQ(ops[0].Ints("Point"), (std::vector<int64_t>{1000, 2100}));
  // Each of the two curves takes three points: two controls and an end.
  EXPECT_EQ(ops[1].Int("NumberOfPoints"), 6);
  EXPECT_EQ(ops[1].Int("PointType"), 1);
  // Flipped, the points are q0 (30, 40), q1 (90, 40), end (120, 100); the
  // start P (0, 100). Segment 1 to M (60, 40): c1 = 2Q/3 + P/3 - P =
  // (20, 26 + 33 - 100), c2 = (Q + q1)/6 + 2Q/3 - P = (40, 13 + 26 - 100),
  // end (60, -60). Segment 2 from
  // (60, 40): c1 = (60 + 20 - 60, 26 + 13 - 40) = (20, -1), c2 = (60 + 40 - 60,
  // 26 + 33 - 40) = (40, 19), end (60, 60). Every division truncates.
  const Bytes expected = {20, static_cast<uint8_t>(-41),
                          40, static_cast<uint8_t>(-61),
                          60, static_cast<uint8_t>(-60),
                          20, static_cast<uint8_t>(-1),
                          40, 19,
                          60, 60};
  // All three points of a curve are steps from that curve's start, not from the point before them;
  // the largest is -61, so one-byte points are enough.
  EXPECT_EQ(ops[1].Data(), expected);
}

TEST_F(PathOpsTest, glyph_of_line_records_is_painted_without_close) {
  Outline glyph;
  // With baseline 0 the flip only negates y. The corner (10, 10) becomes (10, -10), a step of (0,
  // -10) from (10, 0).
  glyph.Polygon(0, 0).Curve(TT_PRIM_LINE, {{10, 0}, {10, 10}}).Curve(TT_PRIM_LINE, {{0, 10}});
  glyph.Polygon(50, 0).Curve(TT_PRIM_LINE, {{60, 0}});
  glyph.Polygon(0, 0).Curve(TT_PRIM_CSPLINE, {{1, 1}, {2, 2}, {3, 3}});
  ASSERT_EQ(Draw_EmitPathSegments(pdev(), glyph.bytes().data(),
                                  static_cast<DWORD>(glyph.bytes().size()), 0, 0, 0),
            1);
  const xl::Operators ops = TakeOps();
  EXPECT_EQ(xl::OpNames(ops), (Names{"SetCursor", "LineRelPath", "LineRelPath", "SetCursor",
                                     "LineRelPath", "SetCursor", "PaintPath"}))
      << "cubic records are skipped";
  EXPECT_EQ(ops[1].Data(), (Bytes{10, 0, 0, static_cast<uint8_t>(-10)}));
  // The current point carries over between records: from (10, -10) to (0, -10) is a step of (-10,
  // 0).
  EXPECT_EQ(ops[2].Data(), (Bytes{static_cast<uint8_t>(-10), 0}));
  EXPECT_EQ(ops[3].Ints("Point"), (std::vector<int64_t>{50, 0}));
}

TEST_F(PathOpsTest, glyph_steps_beyond_a_byte_use_two_byte_points) {
  Outline glyph;
  // A step of 200 is past 127, the largest value a signed byte holds. The curve below also ends
  // 200 to the right of its start, so both operators need the wider type.
  glyph.Polygon(0, 0).Curve(TT_PRIM_LINE, {{200, 0}});
  glyph.Polygon(0, 0).Curve(TT_PRIM_QSPLINE, {{100, 200}, {200, 0}});
  Draw_EmitPathSegments(pdev(), glyph.bytes().data(), static_cast<DWORD>(glyph.bytes().size()), 0,
                        0, 0);
  const xl::Operators ops = TakeOps();
  EXPECT_EQ(xl::GetOp(ops, "LineRelPath").Int("PointType"), 3);
  EXPECT_EQ(xl::GetOp(ops, "BezierRelPath").Int("PointType"), 3);
}

TEST_F(PathOpsTest, empty_truncated_and_starved_outlines) {
  EXPECT_EQ(Draw_EmitPathSegments(pdev(), nullptr, 0, 0, 0, 0), 1);
  EXPECT_TRUE(Take().empty()) << "an empty outline writes nothing";

  Outline glyph;
  glyph.Polygon(0, 0).Curve(TT_PRIM_LINE, {{10, 0}, {10, 10}});
  std::vector<BYTE> cut = glyph.bytes();
  // The header still claims 36 bytes while 32 remain. The polygon is dropped as a whole, without
  // even a SetCursor, yet the call succeeds and paints.
  cut.resize(cut.size() - 4);  // the polygon claims more than there is
  EXPECT_EQ(Draw_EmitPathSegments(pdev(), cut.data(), static_cast<DWORD>(cut.size()), 0, 0, 0), 1);
  EXPECT_EQ(xl::OpNames(TakeOps()), (Names{"PaintPath"})) << "nothing is read past the buffer";

  Xl_NewPath(out());  // the capture store has its first chunk before the fault
  Plat_SetGlobalAllocFault(0, 2);
  EXPECT_EQ(Draw_EmitPathSegments(pdev(), glyph.bytes().data(),
                                  static_cast<DWORD>(glyph.bytes().size()), 0, 0, 0),
            0);
  Plat_SetGlobalAllocFault(0, 0);
  // The cursor was already set when the allocation failed, so the output stops partway and the 0
  // returned above is what tells the caller.
  EXPECT_EQ(xl::OpNames(TakeOps()), (Names{"NewPath", "SetCursor"}))
      << "no PaintPath after a failure";
}

TEST(GlyphPoints, conversion_point_type_and_relative_steps) {
  POINTFX fx[2]{};
  fx[0].x.value = -3;
  // -3 plus a fraction of 0xFFFF is just below -2, so the expected -3 shows that the value field
  // is taken as it is, with no rounding.
  fx[0].x.fract = 0xFFFF;
  fx[0].y.value = 7;
  fx[1].x.value = 300;
  fx[1].y.value = -1;
  SHORT out[4];
  Draw_FixedPointsToShort(fx, out, 2);
  EXPECT_EQ(std::vector<SHORT>(out, out + 4), (std::vector<SHORT>{-3, 7, 300, -1}));
  // The count is in points: the first, (-3, 7), fits a byte, but including the second brings in
  // 300.
  EXPECT_EQ(Draw_ChoosePointType(out, 1), DRAW_POINTS_SBYTE);
  EXPECT_EQ(Draw_ChoosePointType(out, 2), DRAW_POINTS_SINT16);
  // Both ends of the signed byte range still count as fitting.
  const SHORT edge[4] = {-128, 127, 127, -128};
  EXPECT_EQ(Draw_ChoosePointType(edge, 2), DRAW_POINTS_SBYTE);

  // Each point is measured from the one before it, the first from `current`. 32767 - (-1) = 32768
  // wraps to -32768, and -32768 - 32767 = -65535 wraps to 1.
  const SHORT points[4] = {32767, 0, -32768, 5};
  const SHORT current[2] = {-1, 0};
  SHORT rel[4];
  Draw_MakeRelativePoints(points, rel, current, 2);
  EXPECT_EQ(std::vector<SHORT>(rel, rel + 4), (std::vector<SHORT>{-32768, 0, 1, 5}))
      << "16-bit wrap-around";
}

}  // namespace
}  // namespace quarten_test
