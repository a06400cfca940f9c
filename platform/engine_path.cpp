// Paths and their rasteriser: building and enumerating PATHOBJs (28.4
// points, records split where a subpath begins or the segment kind
// changes), flattening Béziers, filling (even-odd or winding, pixel centres
// sampled), stroking (one-pixel lines, or wide lines as filled quads with
// round joins) and the engine's path, line and paint fallbacks. Line styles
// (dashes) are drawn solid.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/win_base.h"

using eng::Enter;

namespace {

// The public PATHOBJ lies inside its Path, and the registry leads from the address of `po` back to
// the whole object. While `open` is true, `records` is not empty and its last entry belongs to the
// current subpath; AddSegments and PathClose rely on this when they call back().
struct Path {
  PATHOBJ po{};
  struct Record {
    FLONG flags = 0;  // PD_BEGINSUBPATH, PD_BEZIERS, PD_CLOSEFIGURE; PD_ENDSUBPATH is derived
    std::vector<POINTFIX> points;
  };
  std::vector<Record> records;
  bool open = false;  // a subpath has begun and is not closed
  // The enumeration position, kept in the path itself, so a path has one enumeration at a time.
  // PATHOBJ_bEnum moves it on and PATHOBJ_vEnumStart rewinds it.
  size_t next = 0;
  size_t nextPoint = 0;  // within records[next], when records are handed out in pieces
  std::vector<POINTFIX> enumPoints;
};

// Points per enumerated record (0: whole records), as an engine with a
// small enumeration buffer hands them out.
std::atomic<ULONG> g_enumLimit{0};

// Built on first use, so no order of static initialisation matters. Its lock guards the map alone
// and not the Path it finds, so one path must not be changed or deleted on one thread while
// another uses it.
eng::Registry<PATHOBJ, Path>& Paths() {
  static eng::Registry<PATHOBJ, Path> registry;
  return registry;
}

// Recomputes the public flags and the curve count from all records. It must run after every change
// of points or of PD_BEZIERS, or callers reading the PATHOBJ see stale values.
void Refresh(Path* p) {
  bool beziers = false, integers = true;
  ULONG curves = 0;
  for (const auto& r : p->records) {
    bool bez = r.flags & PD_BEZIERS;
    beziers |= bez;
    // The start point of a subpath is not a segment. A Bézier record of 7 points that begins a
    // subpath has 6 segment points, hence 2 curves; a line record of the same size counts 6 lines.
    // The closing edge is not counted.
    size_t segmentPoints = r.points.size() - ((r.flags & PD_BEGINSUBPATH) ? 1 : 0);
    curves += (ULONG)(bez ? segmentPoints / 3 : segmentPoints);
    // The low four bits of a 28.4 value are its fraction, so a single point off the whole-pixel
    // grid clears PO_ALL_INTEGERS.
    for (const POINTFIX& pt : r.points) integers &= (pt.x & 15) == 0 && (pt.y & 15) == 0;
  }
  p->po.fl = (beziers ? PO_BEZIERS : 0) | (integers ? PO_ALL_INTEGERS : 0);
  p->po.cCurves = curves;
}

// Appends to the last record or starts a new one when the segment kind changes. It fails without
// an open subpath, on null points even when the count is 0, and on a Bézier count that is not a
// multiple of 3; nothing is changed then.
bool AddSegments(Path* p, const POINTFIX* points, ULONG count, bool bezier) {
  if (!p->open || !points || (bezier && count % 3 != 0)) return false;
  if (count == 0) return true;
  Path::Record& last = p->records.back();
  // A record that holds only its start point has no kind yet, so it takes the kind of the first
  // segments added and keeps start and segments together.
  bool lastIsBareStart = (last.flags & PD_BEGINSUBPATH) && last.points.size() == 1;
  if (lastIsBareStart) {
    if (bezier) last.flags |= PD_BEZIERS;
  } else if (((last.flags & PD_BEZIERS) != 0) != bezier) {
    // The new record lacks PD_BEGINSUBPATH: its first segment goes on from the last point of the
    // record before it, which is not repeated here.
    p->records.push_back(Path::Record{bezier ? (FLONG)PD_BEZIERS : 0, {}});
  }
  // Looked up again because the push_back above may have moved the records, which would leave
  // `last` dangling.
  auto& target = p->records.back().points;
  target.insert(target.end(), points, points + count);
  Refresh(p);
  return true;
}

}  // namespace

// The caller owns the path and must hand it to DeletePath, which also takes it out of the
// registry.
PATHOBJ* eng::NewPath() {
  auto* p = new Path;
  Paths().Add(&p->po, p);
  return &p->po;
}

void eng::AddRectangle(PATHOBJ* po, const RECTL& r) {
  Path* p = Paths().Find(po);
  if (!p) return;
  // Four corners are enough, since PD_CLOSEFIGURE stands for the edge from the last back to the
  // first. A subpath still open before this one simply ends, as the new record begins another.
  p->records.push_back(Path::Record{PD_BEGINSUBPATH | PD_CLOSEFIGURE,
                                    {{LTOFX(r.left), LTOFX(r.top)},
                                     {LTOFX(r.right), LTOFX(r.top)},
                                     {LTOFX(r.right), LTOFX(r.bottom)},
                                     {LTOFX(r.left), LTOFX(r.bottom)}}});
  // The rectangle is complete, so lines or curves added next fail until PathMoveTo starts a new
  // subpath.
  p->open = false;
  Refresh(p);
}

void eng::DeletePath(PATHOBJ* po) {
  Path* p = Paths().Find(po);
  if (!p) return;
  // Unregistered before it is freed, so that a lookup cannot return a dead Path.
  Paths().Remove(po);
  delete p;
}

bool eng::PathMoveTo(PATHOBJ* po, POINTFIX point) {
  Path* p = Paths().Find(po);
  if (!p) return false;
  // Without this test, a run of moves would leave a one-point figure for each, and stroking would
  // draw them as dots.
  if (p->open && p->records.back().points.size() == 1 &&
      (p->records.back().flags & PD_BEGINSUBPATH)) {
    p->records.back().points[0] = point;  // a second move replaces a bare start
  } else {
    p->records.push_back(Path::Record{PD_BEGINSUBPATH, {point}});
  }
  p->open = true;
  Refresh(p);
  return true;
}

bool eng::PathLinesTo(PATHOBJ* po, const POINTFIX* points, ULONG count) {
  Path* p = Paths().Find(po);
  return p && AddSegments(p, points, count, false);
}

bool eng::PathBeziersTo(PATHOBJ* po, const POINTFIX* points, ULONG count) {
  Path* p = Paths().Find(po);
  return p && AddSegments(p, points, count, true);
}

// Marks the last record only, even if the subpath spans several. Closing twice fails because the
// first call clears `open`. Refresh is not needed, as neither the points nor the segment kinds
// change.
bool eng::PathClose(PATHOBJ* po) {
  Path* p = Paths().Find(po);
  if (!p || !p->open) return false;
  p->records.back().flags |= PD_CLOSEFIGURE;
  p->open = false;
  return true;
}

PLATAPI PATHOBJ* WINAPI EngCreatePath(void) {
  if (!Enter("EngCreatePath")) return nullptr;
  return eng::NewPath();
}

PLATAPI void WINAPI EngDeletePath(PATHOBJ* po) {
  // The result of Enter is not used: the function cannot report a failure, and the path is deleted
  // either way.
  Enter("EngDeletePath");
  eng::DeletePath(po);
}

PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* po, POINTFIX point) {
  if (!Enter("PATHOBJ_bMoveTo")) return FALSE;
  if (!eng::PathMoveTo(po, point)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* po, POINTFIX* points, ULONG count) {
  if (!Enter("PATHOBJ_bPolyLineTo")) return FALSE;
  if (!eng::PathLinesTo(po, points, count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* po, POINTFIX* points, ULONG count) {
  if (!Enter("PATHOBJ_bPolyBezierTo")) return FALSE;
  if (!eng::PathBeziersTo(po, points, count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* po) {
  if (!Enter("PATHOBJ_bCloseFigure")) return FALSE;
  if (!eng::PathClose(po)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ* po) {
  Enter("PATHOBJ_vEnumStart");
  if (Path* p = Paths().Find(po)) {
    p->next = 0;
    p->nextPoint = 0;
  }
}

// The limit holds for all paths of the process and may change between two calls of PATHOBJ_bEnum,
// since each call works out its piece afresh from the path's own position.
PLATAPI void Eng_SetPathEnumLimit(ULONG points) {
  g_enumLimit = points;
}

// Hands out one record, or a piece of one, per call. TRUE means that more follows, so the last
// piece arrives together with FALSE and a caller must use the data before it acts on the result.
PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* po, PATHDATA* data) {
  if (!Enter("PATHOBJ_bEnum")) return FALSE;
  Path* p = Paths().Find(po);
  if (!p || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Reached for an empty path and for calls after the last piece. The count of 0 tells this FALSE
  // from the one that comes with the last piece.
  if (p->next >= p->records.size()) {
    data->flags = 0;
    data->count = 0;
    data->pptfx = nullptr;
    return FALSE;
  }
  const Path::Record& r = p->records[p->next];
  // Always short of the record's end, because the call that hands out the last points resets it
  // and moves on to the next record.
  const size_t from = p->nextPoint;
  size_t take = r.points.size() - from;
  if (const size_t limit = g_enumLimit; limit != 0) {
    // Curves stay whole: a first piece of the start point and whole curves,
    // later pieces of whole curves.
    size_t piece = limit;
    // With a limit of 8 and a record of a start point and 3 curves (10 points), the first piece
    // has 1 + 3 * 2 = 7 points and the second the remaining 3. Lines need no such care and are cut
    // at the limit itself.
    if (r.flags & PD_BEZIERS) {
      const size_t lead = (from == 0 && (r.flags & PD_BEGINSUBPATH)) ? 1 : 0;
      piece = lead + 3 * (limit > lead ? (limit - lead) / 3 : 0);
      // A limit below 3 cannot hold a curve. One whole curve is handed out all the same, as an
      // empty piece would never move the enumeration forward.
      if (piece == 0) piece = 3;
    }
    take = std::min(take, piece);
  }
  const bool last = from + take >= r.points.size();
  FLONG flags = r.flags & PD_BEZIERS;
  // Only the first piece of a record may begin the subpath; otherwise the caller would take the
  // first point of a later piece for a new start.
  if (from == 0) flags |= r.flags & PD_BEGINSUBPATH;
  if (last) {
    ++p->next;
    p->nextPoint = 0;
    // `next` already names the following record. If that one merely changes the segment kind, the
    // subpath goes on and PD_ENDSUBPATH stays clear.
    bool endsSubpath = (r.flags & PD_CLOSEFIGURE) || p->next >= p->records.size() ||
                       (p->records[p->next].flags & PD_BEGINSUBPATH);
    flags |= (r.flags & PD_CLOSEFIGURE) | (endsSubpath ? PD_ENDSUBPATH : 0);
  } else {
    p->nextPoint = from + take;
  }
  data->flags = flags;
  // The caller may change the points it is given; the path keeps its own.
  p->enumPoints.assign(r.points.begin() + (ptrdiff_t)from,
                       r.points.begin() + (ptrdiff_t)(from + take));
  data->count = (ULONG)p->enumPoints.size();
  // The points belong to the path and last until the next PATHOBJ_bEnum on it or its deletion. A
  // caller that needs them longer must copy them.
  data->pptfx = p->enumPoints.data();
  return p->next < p->records.size() ? TRUE : FALSE;
}

// Gives the smallest box around the stored points in 28.4 units. Control points of curves count
// too, so the box can be larger than the drawn curve. An unknown or empty path gives all zeros.
PLATAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ* po, RECTFX* bounds) {
  Enter("PATHOBJ_vGetBounds");
  if (!bounds) return;
  *bounds = RECTFX{0, 0, 0, 0};
  Path* p = Paths().Find(po);
  if (!p) return;
  bool first = true;
  for (const auto& r : p->records)
    for (const POINTFIX& pt : r.points) {
      if (first) {
        *bounds = RECTFX{pt.x, pt.y, pt.x, pt.y};
        // The first point sets all four sides; starting from the zero rectangle would wrongly draw
        // the origin into the bounds.
        first = false;
      }
      bounds->xLeft = std::min(bounds->xLeft, pt.x);
      bounds->yTop = std::min(bounds->yTop, pt.y);
      bounds->xRight = std::max(bounds->xRight, pt.x);
      bounds->yBottom = std::max(bounds->yBottom, pt.y);
    }
}

// ---- rasteriser ----

std::vector<eng::Figure> eng::FlattenPath(PATHOBJ* po) {
  std::vector<Figure> figures;
  Path* p = Paths().Find(po);
  if (!p) return figures;
  // 28.4 fixed point to pixels: a stored 24 becomes 1.5.
  auto px = [](const POINTFIX& pt) { return EdgePoint{pt.x / 16.0, pt.y / 16.0}; };
  for (const auto& r : p->records) {
    size_t i = 0;
    // Records that only change the segment kind go on in the figure before them, so one subpath
    // gives one figure however many records it has.
    if ((r.flags & PD_BEGINSUBPATH) || figures.empty()) {
      figures.emplace_back();
      if (!r.points.empty()) figures.back().points.push_back(px(r.points[0]));
      i = (r.flags & PD_BEGINSUBPATH) ? 1 : 0;
    }
    Figure& f = figures.back();
    if (r.flags & PD_BEZIERS) {
      for (; i + 2 < r.points.size(); i += 3) {
        // A curve starts at the last point already in the figure, which may come from an earlier
        // record of lines.
        EdgePoint p0 = f.points.empty() ? px(r.points[i]) : f.points.back();
        EdgePoint p1 = px(r.points[i]), p2 = px(r.points[i + 1]), p3 = px(r.points[i + 2]);
        double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                     std::hypot(p3.x - p2.x, p3.y - p2.y);
        // About one step per two pixels of the control polygon, whose length is never less than
        // the curve's. A length of 100 gives 50 steps; a length of 5 would give 2 and is raised to
        // 4.
        int steps = std::clamp((int)(len / 2), 4, 256);
        for (int s = 1; s <= steps; ++s) {
          double t = (double)s / steps, u = 1 - t;
          // The Bernstein weights of a cubic. At t = 1 only the last is left, so each curve ends
          // exactly on its end point and the next starts there without drift.
          double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
          f.points.push_back(EdgePoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                                       a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
      }
    } else {
      for (; i < r.points.size(); ++i) f.points.push_back(px(r.points[i]));
    }
    // No closing point is added. Users of the figure wrap from the last point to the first
    // themselves.
    if (r.flags & PD_CLOSEFIGURE) f.closed = true;
  }
  return figures;
}

BYTE eng::MixToRop3(MIX mix) {
  // The low byte holds the foreground mix; the background mix above it is dropped. A value outside
  // R2_BLACK to R2_WHITE is drawn as R2_COPYPEN.
  ULONG r2 = mix & 0xFF;
  if (r2 < R2_BLACK || r2 > R2_WHITE) r2 = R2_COPYPEN;
  // R2 codes are one more than their four-bit truth table, indexed by pen * 2 + destination.
  // R2_COPYPEN is 13, so the table is 12, binary 1100: set wherever the pen bit is set.
  ULONG rop2 = r2 - 1;
  BYTE rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    // Bit i of a ROP3 is the result for pattern (bit 2), source (bit 1) and destination (bit 0).
    // The source is skipped, so each entry is written twice: R2_COPYPEN becomes 0xF0 and R2_XORPEN
    // 0x5A.
    int p = (i >> 2) & 1, d = i & 1;
    if ((rop2 >> (p * 2 + d)) & 1) rop3 |= (BYTE)(1 << i);
  }
  return rop3;
}

namespace {

using eng::MixToRop3;

// All that one drawing call needs to paint, with the clip worked out once. It keeps plain
// pointers, so surface, brush and origin must outlive it. The ROP3 gets a source of 0.
struct Painter {
  SURFOBJ* surface;
  std::vector<RECTL> clip;
  BRUSHOBJ* brush;
  const POINTL* origin;
  BYTE rop3;
  ULONG mask;
  // Paints [x0, x1) of row y without looking at the clip.
  void Run(LONG y, LONG x0, LONG x1) const {
    // A solid colour on a 32-bit surface: the same pixels, read and written
    // in place (pixels off the surface are left, as the calls below do).
    if (brush && brush->iSolidColor != 0xFFFFFFFF && surface->iBitmapFormat == BMF_32BPP) {
      if (y < 0 || y >= surface->sizlBitmap.cy) return;
      const ULONG solid = brush->iSolidColor;
      // The ROP3 of that colour is a function of the destination bit alone.
      const ULONG onZero = eng::ApplyRop3(rop3, solid, 0, 0) & mask;
      // For R2_XORPEN (0x5A) `onZero` is the colour and `onOne` its complement, so the loop below
      // yields colour ^ destination without evaluating the ROP3 per pixel.
      const ULONG onOne = eng::ApplyRop3(rop3, solid, 0, 0xFFFFFFFF) & mask;
      // The stride is signed, as it is negative for bottom-up bitmaps, so the offset is computed
      // in ptrdiff_t.
      BYTE* row =
          static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(y) * surface->lDelta;
      // A pixel is one 32-bit word, worked on bit by bit: the order of its
      // bytes in the word does not matter.
      for (LONG x = std::max<LONG>(x0, 0); x < std::min(x1, surface->sizlBitmap.cx); ++x) {
        BYTE* at = row + 4 * static_cast<ptrdiff_t>(x);
        std::uint32_t d;
        // Copied with memcpy because the row is a byte array: a cast to a 32-bit pointer would
        // break the aliasing rules.
        std::memcpy(&d, at, sizeof d);
        const std::uint32_t v = (onZero & ~d) | (onOne & d);
        std::memcpy(at, &v, sizeof v);
      }
      return;
    }
    for (LONG x = x0; x < x1; ++x) {
      // Starts at 0 so that the ROP3 has a defined operand even if BrushPixel stores no value.
      ULONG p = 0;
      eng::BrushPixel(brush, x, y, origin, &p);
      ULONG d = eng::ReadPixel(surface, x, y);
      eng::WritePixel(surface, x, y, eng::ApplyRop3(rop3, p, 0, d) & mask);
    }
  }
  // Cuts the half-open run to each clip rectangle: [2, 10) against a rectangle from 5 to 8 paints
  // [5, 8). Shapes and lines paint through here, so they may reach beyond the clip.
  void Span(LONG y, LONG x0, LONG x1) const {
    for (const RECTL& r : clip) {
      if (y < r.top || y >= r.bottom) continue;
      LONG a = std::max(x0, r.left), b = std::min(x1, r.right);
      if (a < b) Run(y, a, b);
    }
  }
  void Dot(LONG x, LONG y) const { Span(y, x, x + 1); }
};

Painter MakePainter(SURFOBJ* surface, CLIPOBJ* clip, BRUSHOBJ* brush, const POINTL* origin,
                    BYTE rop3) {
  // Asking for the whole surface limits the clip rectangles to it, which is what lets callers pass
  // spans that run off its sides.
  RECTL whole{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  return Painter{
      surface, eng::ClipRects(surface, clip, whole), brush, origin, rop3, eng::PixelMask(surface)};
}

// Calls span(y, x0, x1) for the pixels whose centres lie inside the polygons.
template <typename SpanFn>
void Rasterise(std::span<const std::vector<eng::EdgePoint>> polygons, bool winding, LONG height,
               SpanFn span) {
  // Stored from top to bottom whatever the polygon's direction, which `dir` keeps for the winding
  // count: 1 for downwards, -1 for upwards.
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  // Working lists of the thread's own, kept from call to call: a stroke
  // rasterises each of its pieces on its own.
  thread_local std::vector<Edge> edges;
  thread_local std::vector<std::pair<double, int>> crossings;
  // The lists outlive the call, so they must be emptied here. For the same reason `span` must not
  // lead back into this function with the same callback type, which would overwrite lists still in
  // use.
  edges.clear();
  double top = 1e18, bottom = -1e18;
  for (const auto& poly : polygons) {
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      // The wrap closes every polygon, whether or not its last point repeats the first.
      const auto& b = poly[(i + 1) % poly.size()];
      // A horizontal edge bounds no row centre, and its height of 0 would be a divisor below.
      if (a.y == b.y) continue;
      edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
      top = std::min(top, std::min(a.y, b.y));
      bottom = std::max(bottom, std::max(a.y, b.y));
    }
  }
  if (edges.empty()) return;
  LONG y0 = std::max<LONG>(0, (LONG)std::floor(top)),
       y1 = std::min<LONG>(height, (LONG)std::ceil(bottom));
  for (LONG y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    crossings.clear();
    // The upper end counts and the lower does not, so a corner exactly on a row centre is met
    // once. Edges from 0 to 2.5 and from 2.5 to 5 give row 2, with its centre at 2.5, one crossing
    // and not two.
    for (const Edge& e : edges)
      if (yc >= e.y0 && yc < e.y1)
        crossings.emplace_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    std::sort(crossings.begin(), crossings.end());
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // With winding, the directions add up and any sum but 0 is inside. With even-odd, crossings
      // are counted and an odd number is inside, so a figure within another cuts a hole.
      count += winding ? crossings[i].second : 1;
      bool inside = winding ? count != 0 : (count & 1);
      if (!inside) continue;
      // The first pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6 gives 3.
      // Crossings at 2.5 and 5.5 fill pixels 2 to 4, and a neighbouring shape from 5.5 starts at
      // 5, so no pixel is shared or missed. The sides are not limited here; callers do that.
      LONG a = (LONG)std::ceil(crossings[i].first - 0.5),
           b = (LONG)std::ceil(crossings[i + 1].first - 0.5);
      if (a < b) span(y, a, b);
    }
  }
}

void FillWith(const Painter& painter, const std::vector<std::vector<eng::EdgePoint>>& polygons,
              bool winding) {
  // All polygons go into one pass, so that holes and overlaps between figures are settled before
  // painting and the spans of a row do not overlap.
  Rasterise(polygons, winding, painter.surface->sizlBitmap.cy,
            [&](LONG y, LONG a, LONG b) { painter.Span(y, a, b); });
}

// One-pixel line between pixel centres, last pixel included unless `skipLast`.
void ThinLine(const Painter& painter, LONG x0, LONG y0, LONG x1, LONG y1, bool skipLast) {
  // Bresenham's method for all directions; `dy` is kept negative so that one error term serves
  // both axes. From (0, 0) to (3, 1) it paints (0, 0), (1, 0), (2, 1) and (3, 1).
  LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  LONG sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    // Tested before the step, so a line whose ends coincide paints one pixel, or none with
    // `skipLast`.
    bool last = x0 == x1 && y0 == y1;
    if (!(last && skipLast)) painter.Dot(x0, y0);
    if (last) break;
    // Taken once for both tests below: a step in x must not affect the decision on y, and both may
    // happen for a diagonal move.
    LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// How a line is drawn: its width in pixels, its ends and corners, and the
// dash pattern of a styled geometric line (lengths in pixels, on first).
struct StrokeForm {
  // The default ends and corners also serve cosmetic lines, for which FormOf sets the width alone.
  double width = 1;
  ULONG cap = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
  double miterLimit = 10;
  std::vector<double> dashes;
};

StrokeForm FormOf(XFORMOBJ* xform, const LINEATTRS* la) {
  StrokeForm form;
  if (!la) return form;
  // The width is a union: a whole number of pixels for cosmetic lines, a float for geometric ones.
  // The flag must be tested before either is read. Cosmetic widths are not scaled by the
  // transform.
  if (!(la->fl & LA_GEOMETRIC)) {
    form.width = std::max<LONG>(1, la->elWidth.l);
    return form;
  }
  double scale = 1;
  XFORML m;
  // The square root of the determinant is a mean scale: factors of 2 and 8 give 4 in every
  // direction, and a pure rotation gives 1. Without a usable transform the scale stays 1.
  if (xform && eng::GetXform(xform, &m))
    scale = std::sqrt(std::fabs((double)m.eM11 * m.eM22 - (double)m.eM12 * m.eM21));
  form.width = la->elWidth.e * scale;
  form.cap = la->iEndCap;
  form.join = la->iJoin;
  // The ratio of miter length to line width is at least 1, so a smaller limit has no meaning and
  // is raised to 1.
  form.miterLimit = la->eMiterLimit > 1 ? la->eMiterLimit : 1;
  if ((la->fl & LA_STYLED) && la->pstyle && la->cstyle > 0 && la->cstyle <= 64) {
    double total = 0;
    for (ULONG i = 0; i < la->cstyle; ++i) {
      // Negative lengths become 0, since Dashed expects each entry to take the pattern forward or
      // leave it in place.
      form.dashes.push_back(std::max(0.0, (double)la->pstyle[i].e * scale));
      total += form.dashes.back();
    }
    if (form.dashes.size() % 2)
      form.dashes.insert(form.dashes.end(), form.dashes.begin(), form.dashes.end());
    // A pattern with no length at all would keep the loop in Dashed cutting at the same spot for
    // ever, so the line is drawn solid.
    if (total <= 0) form.dashes.clear();
  }
  return form;
}

// The dashes of a figure as open figures; the pattern starts afresh on each
// figure.
std::vector<eng::Figure> Dashed(const std::vector<eng::Figure>& figures,
                                const std::vector<double>& dashes) {
  if (dashes.empty()) return figures;
  std::vector<eng::Figure> out;
  for (const auto& f : figures) {
    const size_t n = f.points.size();
    size_t entry = 0;
    double left = dashes[0];
    eng::Figure current;
    bool on = true;
    if (n) current.points.push_back(f.points[0]);
    // A closed figure has one more segment, from its last point to its first. Its dashes still
    // come out open, so the first and last are not joined even where they meet.
    for (size_t i = 0; i + 1 < n + (f.closed && n > 1 ? 1 : 0); ++i) {
      eng::EdgePoint a = f.points[i];
      const eng::EdgePoint b = f.points[(i + 1) % n];
      double length = std::hypot(b.x - a.x, b.y - a.y);
      // With dashes of 4 and 2, a segment of length 10 is cut at 4 and 6, giving dashes 0 to 4 and
      // 6 to 10. `length` is what is left of the segment from `a`, which moves to each cut.
      while (length > left) {
        const double t = left / length;
        const eng::EdgePoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        if (on) {
          current.points.push_back(cut);
          out.push_back(current);
          current.points.clear();
        } else {
          // The end of a gap is the first point of the next dash; `current` was emptied when the
          // last dash ended.
          current.points.push_back(cut);
        }
        on = !on;
        length -= left;
        a = cut;
        entry = (entry + 1) % dashes.size();
        left = dashes[entry];
      }
      // What is left of the entry carries over to the next segment, so a dash runs on around a
      // corner, and the corner point is added to it.
      left -= length;
      if (on) current.points.push_back(b);
    }
    // The last dash is cut short by the end of the figure. A lone point is dropped, so a figure of
    // one point draws nothing when dashed.
    if (on && current.points.size() > 1) out.push_back(current);
  }
  return out;
}

// The pieces of a wide line: a quadrilateral per segment, the corners and
// ends the form asks for.
void WidePieces(const eng::Figure& f, const StrokeForm& form,
                std::vector<std::vector<eng::EdgePoint>>* shapes) {
  const double h = form.width / 2;
  // The corners of a disc: the cosines and sines of its angles, worked out
  // once for the two sizes of disc.
  struct Turns {
    std::vector<double> cos, sin;
    explicit Turns(int steps) {
      for (int k = 0; k < steps; ++k) {
        double a = k * 2 * M_PI / steps;
        cos.push_back(std::cos(a));
        sin.push_back(std::sin(a));
      }
    }
  };
  // Sixteen corners serve widths up to 16 pixels; wider lines take 48, so that the edge still
  // looks round.
  static const Turns small(16), large(48);
  auto disc = [&](const eng::EdgePoint& c) {
    const Turns& turns = h > 8 ? large : small;
    std::vector<eng::EdgePoint> poly;
    poly.reserve(turns.cos.size());
    for (size_t k = 0; k < turns.cos.size(); ++k)
      poly.push_back(eng::EdgePoint{c.x + h * turns.cos[k], c.y + h * turns.sin[k]});
    shapes->push_back(std::move(poly));
  };
  // The figure without repeated points.
  std::vector<eng::EdgePoint> p;
  // Repeated points would give a segment of length 0, by which the normals below divide. Dashed
  // can produce them where a cut falls on a corner.
  for (const auto& q : f.points)
    if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 1e-9) p.push_back(q);
  bool closed = f.closed;
  // A figure that returns to its start and is also closed would otherwise have a closing segment
  // of no length.
  if (closed && p.size() > 1 && std::hypot(p[0].x - p.back().x, p[0].y - p.back().y) <= 1e-9)
    p.pop_back();
  const size_t n = p.size();
  // A line without length shows only its cap: a disc, an upright square or, with any other cap,
  // nothing.
  if (n == 1) {
    if (form.cap == ENDCAP_ROUND) disc(p[0]);
    if (form.cap == ENDCAP_SQUARE)
      shapes->push_back({{p[0].x - h, p[0].y - h},
                         {p[0].x + h, p[0].y - h},
                         {p[0].x + h, p[0].y + h},
                         {p[0].x - h, p[0].y + h}});
    return;
  }
  // Closing two points only goes back over the same segment, so it is treated as an open line and
  // gets caps instead of corners.
  if (n == 2) closed = false;
  const size_t segments = closed ? n : n - 1;
  // The normal of segment i, scaled to half the width. For (0, 0) to (10, 0) and a width of 4 it
  // is (0, 2), so the quadrilateral spans y from -2 to 2.
  auto normal = [&](size_t i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    return eng::EdgePoint{-(b.y - a.y) / len * h, (b.x - a.x) / len * h};
  };
  for (size_t i = 0; i < segments; ++i) {
    const auto& a = p[i];
    const auto& b = p[(i + 1) % n];
    const eng::EdgePoint nn = normal(i);
    shapes->push_back({{a.x + nn.x, a.y + nn.y},
                       {b.x + nn.x, b.y + nn.y},
                       {b.x - nn.x, b.y - nn.y},
                       {a.x - nn.x, a.y - nn.y}});
  }
  // Corners: where segment i - 1 meets segment i at p[i].
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const eng::EdgePoint& v = p[i];
    // The sum with `segments` wraps corner 0 of a closed figure to the closing segment; on an open
    // figure it is plainly i - 1.
    const eng::EdgePoint n1 = normal((i + segments - 1) % segments), n2 = normal(i);
    if (form.join == JOIN_ROUND) {
      disc(v);
      continue;
    }
    // Which side of the corner has the gap depends on the turn. Both are filled without asking,
    // since Stroke paints the union of the pieces.
    for (double side : {1.0, -1.0}) {
      const eng::EdgePoint a{v.x + side * n1.x, v.y + side * n1.y};
      const eng::EdgePoint c{v.x + side * n2.x, v.y + side * n2.y};
      const eng::EdgePoint bis{side * (n1.x + n2.x), side * (n1.y + n2.y)};
      const double b2 = bis.x * bis.x + bis.y * bis.y;
      // The miter's length over the line's width is 1 / cos(half the turn).
      if (form.join == JOIN_MITER && b2 > 1e-12 && 2 * h / std::sqrt(b2) <= form.miterLimit) {
        // Scales the sum of the normals to the miter's tip. At a right angle with h = 2 the sum is
        // (2, 2) and b2 is 8, so k is 1 and the tip lies at v + (2, 2); the ratio tested above is
        // 1.41. Where a line turns straight back the normals cancel, and the test on b2 avoids
        // dividing by almost 0.
        const double k = 2 * h * h / b2;
        shapes->push_back({v, a, {v.x + bis.x * k, v.y + bis.y * k}, c});
      } else {
        // A bevel: the triangle between the two outer corners. It also replaces a miter beyond the
        // limit.
        shapes->push_back({v, a, c});
      }
    }
  }
  if (closed) return;
  // Ends.
  for (int end = 0; end < 2; ++end) {
    const eng::EdgePoint& at = end == 0 ? p[0] : p[n - 1];
    // The neighbouring point gives the outward direction of the end. At least two distinct points
    // remain here, so the distance is not 0.
    const eng::EdgePoint& from = end == 0 ? p[1] : p[n - 2];
    if (form.cap == ENDCAP_ROUND) {
      disc(at);
    } else if (form.cap == ENDCAP_SQUARE) {
      const double len = std::hypot(at.x - from.x, at.y - from.y);
      // Half the width, pointing away from the line. A line ending at (10, 0) with a width of 4
      // gets a square cap from x = 10 to 12. A flat cap adds no piece.
      const eng::EdgePoint d{(at.x - from.x) / len * h, (at.y - from.y) / len * h};
      const eng::EdgePoint nn{-d.y, d.x};
      shapes->push_back({{at.x + nn.x, at.y + nn.y},
                         {at.x + nn.x + d.x, at.y + nn.y + d.y},
                         {at.x - nn.x + d.x, at.y - nn.y + d.y},
                         {at.x - nn.x, at.y - nn.y}});
    }
  }
}

void Stroke(const Painter& painter, const std::vector<eng::Figure>& solid, const StrokeForm& form) {
  const std::vector<eng::Figure> figures = Dashed(solid, form.dashes);
  // Lines this thin are drawn pixel by pixel, without caps or joins. Flooring picks the pixel that
  // contains each point.
  if (form.width < 1.5) {
    for (const auto& f : figures) {
      size_t n = f.points.size();
      if (n == 1) painter.Dot((LONG)std::floor(f.points[0].x), (LONG)std::floor(f.points[0].y));
      for (size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i) {
        const auto& a = f.points[i];
        const auto& b = f.points[(i + 1) % n];
        ThinLine(painter, (LONG)std::floor(a.x), (LONG)std::floor(a.y), (LONG)std::floor(b.x),
                 (LONG)std::floor(b.y), false);
      }
    }
    return;
  }
  std::vector<std::vector<eng::EdgePoint>> shapes;
  for (const auto& f : figures) WidePieces(f, form, &shapes);
  // The pieces overlap: their union is collected first so that every pixel
  // is painted once, whatever the mix. Each row keeps the spans of the
  // pieces, joined where they meet or overlap, so that the cost is that of
  // the spans and not of the surface's width. The spans of all rows are
  // kept in one list, ordered by row and then by their left end: the spans
  // are counted by row and placed in their row's part of the list, and the
  // few of each row sorted there.
  LONG width = painter.surface->sizlBitmap.cx, height = painter.surface->sizlBitmap.cy;
  struct RowSpan {
    LONG y, a, b;
    bool operator<(const RowSpan& o) const {
      return y != o.y ? y < o.y : a != o.a ? a < o.a : b < o.b;
    }
  };
  // Working lists of the thread's own, kept from call to call.
  thread_local std::vector<RowSpan> found;
  thread_local std::vector<RowSpan> spans;
  thread_local std::vector<size_t> rowStart;
  found.clear();
  // Start reversed so that the first span sets both; `bottom` is one past the last row.
  LONG top = height, bottom = 0;
  for (const auto& shape : shapes) {
    // Each piece is rasterised alone and by winding, so the direction in which its corners are
    // listed does not matter.
    Rasterise(std::span(&shape, 1), true, height, [&](LONG y, LONG a, LONG b) {
      // Rasterise limits the rows but not the columns, so the sides are cut here.
      const LONG from = std::max<LONG>(a, 0), to = std::min(b, width);
      if (from < to) {
        found.push_back(RowSpan{y, from, to});
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    });
  }
  // Must come before the row table is sized: with no spans `bottom` is still 0 and `top` the
  // height, and their difference would be negative.
  if (found.empty()) return;
  rowStart.assign(static_cast<size_t>(bottom - top) + 1, 0);
  // Counted one place further on, so that the running sum turns counts into starts. Rows with 2, 0
  // and 3 spans give 0, 2, 0, 3 and then 0, 2, 2, 5.
  for (const RowSpan& s : found) ++rowStart[static_cast<size_t>(s.y - top) + 1];
  for (size_t row = 1; row < rowStart.size(); ++row) rowStart[row] += rowStart[row - 1];
  spans.resize(found.size());
  // Each placement advances its row's start. In the same example the table ends as 2, 2, 5, 5, so
  // entry `row` is now that row's end.
  for (const RowSpan& s : found) spans[rowStart[static_cast<size_t>(s.y - top)]++] = s;
  // Each row's start has moved on to the next row's: its spans end there.
  for (size_t row = 0, from = 0; row + 1 < rowStart.size(); ++row) {
    std::sort(spans.begin() + from, spans.begin() + rowStart[row]);
    from = rowStart[row];
  }
  for (size_t i = 0; i < spans.size();) {
    const LONG y = spans[i].y;
    LONG from = spans[i].a, to = spans[i].b;
    for (; i < spans.size() && spans[i].y == y; ++i) {
      // Spans that only touch are joined: [2, 5) and [5, 9) paint as [2, 9), while [2, 5) and [6,
      // 9) stay apart.
      if (spans[i].a > to) {
        painter.Span(y, from, to);
        from = spans[i].a;
      }
      // The larger end is kept because a span may lie wholly within one before it.
      to = std::max(to, spans[i].b);
    }
    painter.Span(y, from, to);
  }
}

std::vector<std::vector<eng::EdgePoint>> Polygons(const std::vector<eng::Figure>& figures) {
  std::vector<std::vector<eng::EdgePoint>> polygons;
  // Open figures are filled too, as Rasterise closes them. Fewer than three points enclose no
  // area.
  for (const auto& f : figures)
    if (f.points.size() >= 3) polygons.push_back(f.points);
  return polygons;
}

// A null path passes, so callers that need one test for it themselves. A PATHOBJ not in the
// registry is refused, as its records could not be found.
bool CheckTarget(SURFOBJ* surface, PATHOBJ* path) {
  if (!surface || (path && !Paths().Find(path))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

void eng::FillPolygons(SURFOBJ* surface, CLIPOBJ* clip,
                       const std::vector<std::vector<EdgePoint>>& polygons, bool winding,
                       BRUSHOBJ* brush, const POINTL* origin, BYTE rop3) {
  FillWith(MakePainter(surface, clip, brush, origin, rop3), polygons, winding);
}

PLATAPI BOOL WINAPI EngFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                POINTL* brushOrigin, MIX mix, FLONG options) {
  if (!Enter("EngFillPath")) return FALSE;
  if (!CheckTarget(target, path) || !path || !brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A surface without pixels to write counts as success with nothing drawn. The arguments are
  // checked first, so bad ones still fail.
  if (!eng::HasPixels(target)) return TRUE;
  eng::FillPolygons(target, clip, Polygons(eng::FlattenPath(path)), options == FP_WINDINGMODE,
                    brush, brushOrigin, MixToRop3(mix));
  return TRUE;
}

PLATAPI BOOL WINAPI EngStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs,
                                  MIX mix) {
  if (!Enter("EngStrokePath")) return FALSE;
  if (!CheckTarget(target, path) || !path || !brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  Stroke(MakePainter(target, clip, brush, brushOrigin, MixToRop3(mix)), eng::FlattenPath(path),
         FormOf(xform, lineAttrs));
  return TRUE;
}

PLATAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                         XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                                         LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush,
                                         POINTL* brushOrigin, MIX fillMix, FLONG options) {
  if (!Enter("EngStrokeAndFillPath")) return FALSE;
  if (!CheckTarget(target, path) || !path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  // Flattened once for both steps. The fill comes first so that the stroke lies over it; where
  // both cover a pixel, the stroke's mix works on the filled value. Either brush may be null,
  // which leaves out its step.
  auto figures = eng::FlattenPath(path);
  if (fillBrush)
    eng::FillPolygons(target, clip, Polygons(figures), options == FP_WINDINGMODE, fillBrush,
                      brushOrigin, MixToRop3(fillMix));
  if (strokeBrush)
    Stroke(MakePainter(target, clip, strokeBrush, brushOrigin, MixToRop3(fillMix)), figures,
           FormOf(xform, lineAttrs));
  return TRUE;
}

PLATAPI BOOL WINAPI EngLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1,
                              LONG x2, LONG y2, RECTL* bounds, MIX mix) {
  (void)bounds;
  if (!Enter("EngLineTo")) return FALSE;
  if (!target || !brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  // Like every line of the engine, the end point itself is not drawn.
  ThinLine(MakePainter(target, clip, brush, nullptr, MixToRop3(mix)), x1, y1, x2, y2, true);
  return TRUE;
}

PLATAPI BOOL WINAPI EngPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                             MIX mix) {
  if (!Enter("EngPaint")) return FALSE;
  if (!target || !brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  Painter painter = MakePainter(target, clip, brush, brushOrigin, MixToRop3(mix));
  // The clip rectangles already lie within the surface, so their rows go straight to Run; Span
  // would test every row against all rectangles again.
  for (const RECTL& r : painter.clip)
    for (LONG y = r.top; y < r.bottom; ++y) painter.Run(y, r.left, r.right);
  return TRUE;
}
