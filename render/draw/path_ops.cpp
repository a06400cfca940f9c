// Path operator writers and the glyph outline conversion (see path_ops.h).
#include "render/draw/path_ops.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

namespace {

// NumberOfPoints and PointType, the attributes ahead of a points operator.
void WritePointsHead(Rdr_Sink out, DWORD count, BYTE pointType) {
  Xl_WriteUInt16Attr(out, static_cast<WORD>(count), Xl_Attr::NumberOfPoints);
  Xl_WriteUByteAttr(out, pointType, Xl_Attr::PointType);
}

// The embedded point data: two bytes per value, or the low byte only.
void WritePointData(Rdr_Sink out, DWORD count, const SHORT* points, bool bytes) {
  std::vector<BYTE> data;
  data.reserve(static_cast<size_t>(count) * (bytes ? 2 : 4));
  for (size_t i = 0; i < static_cast<size_t>(count) * 2; ++i) {
    // Going through WORD keeps the two's complement bits, sent low byte first: -2 is 0xFFFE and
    // goes out as FE FF, or as FE alone in the byte form, which still reads as -2 in a signed
    // byte.
    const WORD v = static_cast<WORD>(points[i]);
    data.push_back(static_cast<BYTE>(v));
    if (!bytes) data.push_back(static_cast<BYTE>(v >> 8));
  }
  // The length is in bytes, not points, and has to come between the operator and the data: three
  // 16-bit points announce 12, three byte points 6.
  Xl_WriteDataLength(out, static_cast<DWORD>(data.size()));
  Xl_WriteRaw(out, data.data(), static_cast<DWORD>(data.size()));
}

void WriteAbsolute(Rdr_Pdev* pdev, DWORD count, const SHORT* points, Xl_Op op) {
  if (points == nullptr || count == 0) return;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WritePointsHead(out, count, DRAW_POINTS_SINT16);
  Xl_EmitOperator(out, op);
  WritePointData(out, count, points, false);
}

void WriteRelative(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType, Xl_Op op) {
  if (points == nullptr || count == 0) return;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  WritePointsHead(out, count, pointType);
  Xl_EmitOperator(out, op);
  // The width of the data follows pointType alone and the values are not checked here, so a caller
  // that passes DRAW_POINTS_SBYTE must know they fit; a larger value would lose its high byte.
  WritePointData(out, count, points, pointType <= DRAW_POINTS_SBYTE);
}

void WriteBox(Rdr_Pdev* pdev, DWORD count, const SHORT* box, Xl_Op op) {
  // The count is in corner points, so 2 stands for the four values read below; a higher count adds
  // nothing.
  if (count < 2 || box == nullptr) return;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_WriteSInt16Box(out, box[0], box[1], box[2], box[3]);
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  Xl_EmitOperator(out, op);
}

// ---- glyph outline ----

// A point of the outline in device orientation (y grows downwards from the
// baseline).
struct GlyphPoint {
  // LONG rather than SHORT, because the spline arithmetic doubles coordinates: 2 * 20000 no longer
  // fits 16 bits.
  LONG x;
  LONG y;
};

GlyphPoint Flip(const POINTFX& p, LONG baseline) {
  // Only the integer part of each fixed-point value is used and the fraction is dropped. With a
  // baseline of 100, a point 30 above it lands at y 70.
  return {p.x.value, baseline - p.y.value};
}

// A buffer of n x, y pairs from the platform's allocator, so that running
// out of memory is seen here as it would be in the engine.
class PointBuffer {
 public:
  // Four bytes per pair; the 4 extra keep the request above zero when there are no pairs. A failed
  // allocation leaves a null pointer, so get() must be tested before use.
  explicit PointBuffer(size_t pairs)
      : points_(static_cast<SHORT*>(GlobalAlloc(GPTR, pairs * 2 * sizeof(SHORT) + 4))) {}
  ~PointBuffer() { GlobalFree(points_); }
  // Each buffer owns its block, and a copy would free it a second time.
  PointBuffer(const PointBuffer&) = delete;
  PointBuffer& operator=(const PointBuffer&) = delete;
  SHORT* get() const { return points_; }

 private:
  SHORT* points_;
};

// A line record: its points relative to the one before.
bool EmitLineRecord(Rdr_Pdev* pdev, const POINTFX* apfx, DWORD n, LONG baseline,
                    GlyphPoint* current) {
  // Both buffers are tested before anything is written, so a failure leaves no half-sent record.
  // The caller guarantees n >= 1, which the index n - 1 below relies on.
  PointBuffer absolute(n), relative(n);
  if (absolute.get() == nullptr || relative.get() == nullptr) return false;
  for (DWORD i = 0; i < n; ++i) {
    const GlyphPoint p = Flip(apfx[i], baseline);
    absolute.get()[2 * i] = static_cast<SHORT>(p.x);
    absolute.get()[2 * i + 1] = static_cast<SHORT>(p.y);
  }
  const SHORT from[2] = {static_cast<SHORT>(current->x), static_cast<SHORT>(current->y)};
  // Each point is taken from its predecessor: from (10, 20), the points (13, 20) and (13, 25)
  // become (3, 0) and (0, 5). The last absolute point then becomes current for the next record.
  Draw_MakeRelativePoints(absolute.get(), relative.get(), from, n);
  Draw_EmitLineRelPath(pdev, n, relative.get(), Draw_ChoosePointType(relative.get(), n));
  *current = {absolute.get()[2 * (n - 1)], absolute.get()[2 * (n - 1) + 1]};
  return true;
}

// A quadratic-spline record (n >= 2 points, the last on the curve): n - 1
// cubic segments, each of three points relative to the segment's start.
// Divisions truncate towards zero per coordinate.
bool EmitSplineRecord(Rdr_Pdev* pdev, const POINTFX* apfx, DWORD n, LONG baseline,
                      GlyphPoint* current) {
  // With n below 2 this would wrap or leave no control point, so the caller checks it. Four points
  // give three segments and nine output points.
  const DWORD segments = n - 1;
  PointBuffer out(static_cast<size_t>(segments) * 3);
  if (out.get() == nullptr) return false;
  std::vector<GlyphPoint> q(n);
  for (DWORD i = 0; i < n; ++i) q[i] = Flip(apfx[i], baseline);
  GlyphPoint p = *current;
  SHORT* w = out.get();
  auto put = [&w](LONG x, LONG y) {
    *w++ = static_cast<SHORT>(x);
    *w++ = static_cast<SHORT>(y);
  };
  // Every point but the last is a control point. Between two neighbouring controls the curve
  // passes through their midpoint m, which ends this segment and starts the next. Written as i + 2
  // < n, the test cannot underflow.
  for (DWORD i = 0; i + 2 < n; ++i) {
    const GlyphPoint c = q[i], next = q[i + 1];
    const GlyphPoint m{(c.x + next.x) / 2, (c.y + next.y) / 2};
    // The quadratic is raised to a cubic whose first control is 2/3 c + 1/3 p. With p 0, c 30 and
    // next 60, the three x values are 20, 35 and 45. Each division truncates on its own, so
    // merging terms would change the output.
    put((2 * c.x) / 3 + p.x / 3 - p.x, (2 * c.y) / 3 + p.y / 3 - p.y);
    put((c.x + next.x) / 6 + (2 * c.x) / 3 - p.x, (c.y + next.y) / 6 + (2 * c.y) / 3 - p.y);
    const GlyphPoint end{m.x - p.x, m.y - p.y};
    put(end.x, end.y);
    // The start moves to m only after all three points are written, since each of them is relative
    // to the same p.
    p = {p.x + end.x, p.y + end.y};
  }
  // The final segment ends on the real end point e instead of a midpoint; for n = 2 it is the only
  // one. With p 0, c 30 and e 60 it gives 20, 40 and 60.
  const GlyphPoint c = q[n - 2], e = q[n - 1];
  put((2 * c.x) / 3 + p.x / 3 - p.x, (2 * c.y) / 3 + p.y / 3 - p.y);
  put((2 * c.x) / 3 + e.x / 3 - p.x, (2 * c.y) / 3 + e.y / 3 - p.y);
  put(e.x - p.x, e.y - p.y);
  const DWORD count = segments * 3;
  // One point type covers the whole record, so a single far value makes all its points 16-bit.
  Draw_EmitBezierRelPath(pdev, count, out.get(), Draw_ChoosePointType(out.get(), count));
  *current = e;
  return true;
}

}  // namespace

void Draw_MarkPageContent(Rdr_Pdev* pdev, DWORD bit) {
  if (Rdr_GetPrivateSettings(Rdr_GetSettings(pdev))->bStopBlankPaper == 0) return;
  // Bits are only added here, so a later object without ink cannot undo the mark of an earlier
  // one.
  if (Rdr_DrawingLeavesInk(pdev, bit)) pdev->dwInkMask |= bit;
}

// ---- writers ----

void Draw_WriteBezierPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points) {
  Draw_MarkPageContent(pdev, DRAW_INK_BEZIER_PATH);
  WriteAbsolute(pdev, count, points, Xl_Op::BezierPath);
}

void Draw_WriteLinePath(Rdr_Pdev* pdev, DWORD count, const SHORT* points) {
  Draw_MarkPageContent(pdev, DRAW_INK_LINE_PATH);
  if (points == nullptr || count == 0) return;
  if (count >= 2) {
    WriteAbsolute(pdev, count, points, Xl_Op::LinePath);
    return;
  }
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // The point travels as an attribute, so no point count, type or embedded data goes with this
  // operator.
  Xl_WriteSInt16XYAttr(out, points[0], points[1], Xl_Attr::EndPoint);
  Xl_EmitOperator(out, Xl_Op::LinePath);
}

void Draw_WriteBezierRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType) {
  Draw_MarkPageContent(pdev, DRAW_INK_BEZIER_REL_PATH);
  WriteRelative(pdev, count, points, pointType, Xl_Op::BezierRelPath);
}

void Draw_WriteLineRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType) {
  Draw_MarkPageContent(pdev, DRAW_INK_LINE_REL_PATH);
  // A count of 0 is raised to 1, so points must be null or hold at least one pair even then.
  WriteRelative(pdev, count < 2 ? 1 : count, points, pointType, Xl_Op::LineRelPath);
}

void Draw_WriteRectanglePath(Rdr_Pdev* pdev, DWORD count, const SHORT* box) {
  Draw_MarkPageContent(pdev, DRAW_INK_RECTANGLE_PATH);
  WriteBox(pdev, count, box, Xl_Op::RectanglePath);
}

void Draw_WriteRectangle(Rdr_Pdev* pdev, DWORD count, const SHORT* box) {
  Draw_MarkPageContent(pdev, DRAW_INK_RECTANGLE);
  WriteBox(pdev, count, box, Xl_Op::Rectangle);
}

void Draw_WritePageRectanglePath(Rdr_Pdev* pdev, DWORD count, const WORD* box, BOOL markAsked) {
  if (markAsked) Draw_MarkPageContent(pdev, DRAW_INK_PAGE_RECTANGLE_PATH);
  if (count < 2 || box == nullptr) return;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_WriteUInt16Box(out, box[0], box[1], box[2], box[3]);
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  Xl_EmitOperator(out, Xl_Op::RectanglePath);
}

// ---- what the rendering core calls ----

int Draw_EmitLinePath(Rdr_Pdev* pdev, DWORD count, const SHORT* points) {
  // The result is 1 even when the writer returns early for null or empty input; it does not tell
  // whether an operator was sent. The same holds for the three siblings below.
  Draw_WriteLinePath(pdev, count, points);
  return 1;
}

int Draw_EmitBezierPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points) {
  Draw_WriteBezierPath(pdev, count, points);
  return 1;
}

int Draw_EmitLineRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType) {
  Draw_WriteLineRelPath(pdev, count, points, pointType);
  return 1;
}

int Draw_EmitBezierRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType) {
  Draw_WriteBezierRelPath(pdev, count, points, pointType);
  return 1;
}

void Draw_EmitCloseSubPath(Rdr_Pdev* pdev) {
  Draw_MarkPageContent(pdev, DRAW_INK_CLOSE_SUBPATH);
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::CloseSubPath);
}

void Draw_EmitPaintPath(Rdr_Pdev* pdev) {
  Draw_MarkPageContent(pdev, DRAW_INK_PAINT_PATH);
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::PaintPath);
}

int Draw_EmitRectangle(Rdr_Pdev* pdev, DWORD count, const SHORT* box, int asPath) {
  // RectanglePath only adds to the current path and shows once a PaintPath follows, while
  // Rectangle paints by itself.
  if (asPath)
    Draw_WriteRectanglePath(pdev, count, box);
  else
    Draw_WriteRectangle(pdev, count, box);
  return 1;
}

// ---- glyph outlines ----

void Draw_FixedPointsToShort(const POINTFX* points, SHORT* out, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    // The y value keeps its upward direction here; unlike Flip, no baseline is applied. The output
    // needs room for 2 * count values.
    out[2 * i] = points[i].x.value;
    out[2 * i + 1] = points[i].y.value;
  }
}

BYTE Draw_ChoosePointType(const SHORT* points, DWORD count) {
  // The first value outside the signed byte range settles the answer: 127 still fits, 128 does
  // not. No points at all gives the byte type.
  for (size_t i = 0; i < static_cast<size_t>(count) * 2; ++i)
    if (points[i] < -128 || points[i] > 127) return DRAW_POINTS_SINT16;
  return DRAW_POINTS_SBYTE;
}

void Draw_MakeRelativePoints(const SHORT* points, SHORT* out, const SHORT* current, DWORD count) {
  WORD before[2] = {static_cast<WORD>(current[0]), static_cast<WORD>(current[1])};
  for (DWORD i = 0; i < count; ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      const WORD value = static_cast<WORD>(points[2 * i + axis]);
      // Subtracting as WORD wraps modulo 65536: from -30000 to 30000 gives -5536, and adding that
      // back in 16 bits reaches 30000 again. The input is read before the output is written, so
      // both may be the same array.
      out[2 * i + axis] = static_cast<SHORT>(static_cast<WORD>(value - before[axis]));
      before[axis] = value;
    }
  }
}

int Draw_EmitPathSegments(Rdr_Pdev* pdev, const BYTE* outline, DWORD byteCount, LONG baseline,
                          LONG xOrigin, LONG yOrigin) {
  // An empty outline, as a space has, counts as success and sends nothing, not even PaintPath.
  if (outline == nullptr || byteCount == 0) return 1;
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  constexpr size_t kHeader = sizeof(TTPOLYGONHEADER);
  constexpr size_t kCurveHead = offsetof(TTPOLYCURVE, apfx);
  size_t at = 0;
  while (at + kHeader <= byteCount) {
    TTPOLYGONHEADER polygon;
    // Headers and records are copied out, so the buffer may have any alignment.
    std::memcpy(&polygon, outline + at, kHeader);
    // A polygon that claims more than its header or more than the buffer
    // holds ends the outline: the rest cannot be read safely.
    if (polygon.cb < kHeader || polygon.cb > byteCount - at) break;
    const size_t end = at + polygon.cb;
    GlyphPoint current = Flip(polygon.pfxStart, baseline);
    // The origin goes into the cursor alone. The records that follow are relative, so current
    // stays without the origin, and the cursor must be set before the first of them.
    Xl_SetCursor(out, xOrigin + current.x, yOrigin + current.y);
    size_t curveAt = at + kHeader;
    while (curveAt + kCurveHead <= end) {
      WORD type, n;
      std::memcpy(&type, outline + curveAt + offsetof(TTPOLYCURVE, wType), sizeof type);
      std::memcpy(&n, outline + curveAt + offsetof(TTPOLYCURVE, cpfx), sizeof n);
      const size_t size = kCurveHead + static_cast<size_t>(n) * sizeof(POINTFX);
      // A record that overruns its polygon ends only this polygon's records; the outer loop
      // carries on with the next polygon at end.
      if (size > end - curveAt) break;
      std::vector<POINTFX> points(n);
      // An empty vector may return a null pointer, which memcpy must not be given even for zero
      // bytes.
      if (n != 0) std::memcpy(points.data(), outline + curveAt + kCurveHead, n * sizeof(POINTFX));
      curveAt += size;
      // As curveAt already stands behind this record, last means that no further record head fits
      // into the polygon.
      const bool last = curveAt + kCurveHead > end;
      // Records of other types or with too few points are passed over without output, since
      // curveAt has already moved on.
      if (type == TT_PRIM_LINE && n >= 1) {
        if (!EmitLineRecord(pdev, points.data(), n, baseline, &current)) return 0;
      } else if (type == TT_PRIM_QSPLINE && n >= 2) {
        if (!EmitSplineRecord(pdev, points.data(), n, baseline, &current)) return 0;
        if (last) Draw_EmitCloseSubPath(pdev);
      }
    }
    // Continuing from the polygon's own size skips any bytes its records left over; cb is at least
    // kHeader, so the loop moves forward.
    at = end;
  }
  // A single PaintPath for all polygons fills the contours together, which lets an inner one cut a
  // hole, as in the letter O.
  Draw_EmitPaintPath(pdev);
  return 1;
}
