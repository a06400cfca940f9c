// Lines, shapes and paths of the application's GDI. Every shape becomes a
// path in device coordinates (PT_* points); inside BeginPath/EndPath it is
// added to the DC's path, else it is filled with the brush and outlined
// with the pen through the engine (EngFillPath, EngStrokePath, EngLineTo),
// whose rasteriser samples pixel centres: a rectangle from (0, 0) to
// (10, 10) covers pixels 0 to 9.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"

namespace gdi {

// Gives the area that drawing may touch, in device coordinates: the visible region if the DC has
// one, else the whole surface moved back by the origin, cut by the clip in both cases. With origin
// (5, 5) and a surface of 100 by 80 the uncut area is (-5, -5) to (95, 75). A DC with neither a
// visible region nor a surface gets an empty region.
Region DrawableRegion(const Dc& dc) {
  Region r;
  if (dc.hasVisible)
    r = dc.visible;
  else if (dc.surface)
    r = Region(RECT{-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
                    dc.surface->height - dc.origin.y});
  if (dc.s.hasClip) r = r.Intersect(dc.s.clip);
  return r;
}

// ---- the engine objects of one call ----

Drawing::Drawing(Dc& dc) : dc_(dc) {
  // Leaving early skips ok_ = true, the flag that LimitTo, Fill, Stroke and FillRects test before
  // they use the clip or the surface.
  if (!dc.surface || !eng::HasPixels(&dc.surface->so)) return;
  Region region = DrawableRegion(dc);
  // The engine works in surface coordinates, so the origin is added here once for the clip; the
  // drawing methods add it to their own points. The cut to the surface bounds that follows is
  // needed because a DC's visible region is taken as it stands.
  region.Offset(dc.origin.x, dc.origin.y);
  region = region.Intersect(Region(RECT{0, 0, dc.surface->width, dc.surface->height}));
  if (region.Empty()) return;
  for (const RECT& r : region.Rects()) rects_.push_back(RECTL{r.left, r.top, r.right, r.bottom});
  clip_ = eng::CreateClip();
  RECTL whole{0, 0, dc.surface->width, dc.surface->height};
  Eng_SetClipRects(clip_, &whole, rects_.data(), (ULONG)rects_.size());
  ok_ = true;
}

// Brushes go first because hatched and pattern brushes were made from the xlates and surfaces
// released after them. The converted bitmaps in patterns_ are members, so they outlive this body
// and their bits stay valid while the surfaces over them are released.
Drawing::~Drawing() {
  for (BRUSHOBJ* b : brushes_) Eng_DeleteBrush(b);
  for (XLATEOBJ* x : xlates_) Eng_DeleteXlate(x);
  for (HSURF s : surfaces_) plat::ReleaseHandle(s);
  if (clip_) eng::DeleteClip(clip_);
}

// Narrows the clip to a device rectangle for the rest of this object's life. The reduced list
// replaces rects_, so a second call cuts what the first one left and can't widen it again.
bool Drawing::LimitTo(const RECT& device) {
  if (!ok_) return false;
  RECTL limit{device.left + dc_.origin.x, device.top + dc_.origin.y, device.right + dc_.origin.x,
              device.bottom + dc_.origin.y};
  std::vector<RECTL> kept;
  for (const RECTL& r : rects_) {
    RECTL part;
    if (eng::Intersect(r, limit, &part)) kept.push_back(part);
  }
  rects_ = kept;
  if (rects_.empty()) {
    // With nothing left to draw on, the object turns itself off: later Fill, Stroke and FillRects
    // calls return at once.
    ok_ = false;
    return false;
  }
  RECTL whole{0, 0, dc_.surface->width, dc_.surface->height};
  Eng_SetClipRects(clip_, &whole, rects_.data(), (ULONG)rects_.size());
  return true;
}

// The brush origin in surface coordinates, the form the engine calls take, so patterns keep their
// phase relative to the DC and not to the surface.
POINTL Drawing::BrushOrigin() const {
  return POINTL{dc_.origin.x + dc_.s.brushOrg.x, dc_.origin.y + dc_.s.brushOrg.y};
}

// The brush belongs to this object, as do those from Brush and PenBrush: it stays usable until the
// destructor deletes it, and callers must not delete it themselves.
BRUSHOBJ* Drawing::Solid(ULONG pixel) {
  BRUSHOBJ* b = Eng_CreateBrush(pixel, nullptr, so(), nullptr, nullptr, 0);
  brushes_.push_back(b);
  return b;
}

// Turns a GDI brush into an engine brush using the DC's colours at the time of the call. Null
// means there is nothing to paint with: no brush, BS_NULL, or a pattern that is absent or can't be
// converted. Fill then leaves the surface alone.
BRUSHOBJ* Drawing::Brush(const BrushObj* brush) {
  if (!brush || brush->style == BS_NULL) return nullptr;
  if (brush->dcBrush) return Solid(PixelOn(dc_, dc_.s.dcBrushColor));
  switch (brush->style) {
    case BS_SOLID:
      return Solid(PixelOn(dc_, brush->color));
    case BS_HATCHED: {
      // Index 0 is the gap between hatch lines and index 1 the line, so this brush paints both.
      // Fill takes another route when the background mode is TRANSPARENT.
      ULONG colors[2] = {PixelOn(dc_, dc_.s.bkColor), PixelOn(dc_, brush->color)};
      XLATEOBJ* x = Eng_CreateXlate(PAL_INDEXED, 2, colors, PAL_RGB);
      xlates_.push_back(x);
      BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, nullptr, so(), nullptr, x, brush->hatch);
      brushes_.push_back(b);
      return b;
    }
    default: {
      if (!brush->pattern) return nullptr;
      const BitmapObj& p = *brush->pattern;
      // The pattern in the target's format; a monochrome one takes the text
      // colour for 0 and the background colour for 1.
      auto converted =
          ConvertBitmap(p, RECT{0, 0, p.width, p.height}, dc_.surface->format,
                        RgbOf(dc_, dc_.s.textColor), RgbOf(dc_, dc_.s.bkColor), RGB(255, 255, 255));
      if (!converted) return nullptr;
      // The engine bitmap below is created over converted->bits, so the converted bitmap has to be
      // held for as long as that surface exists.
      patterns_.push_back(converted);
      HBITMAP cell =
          eng::CreateBitmap(SIZEL{converted->width, converted->height}, converted->stride,
                            converted->so.iBitmapFormat, BMF_TOPDOWN, converted->bits);
      if (!cell) return nullptr;
      surfaces_.push_back(cell);
      BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, nullptr, so(), cell, nullptr, 6);
      brushes_.push_back(b);
      return b;
    }
  }
}

// Null for a missing or PS_NULL pen, which makes Stroke draw nothing.
BRUSHOBJ* Drawing::PenBrush() {
  auto* pen = dc_.s.pen.As<PenObj>();
  if (!pen || pen->kind() == PS_NULL) return nullptr;
  return Solid(PixelOn(dc_, pen->dcPen ? dc_.s.dcPenColor : pen->color));
}

// Builds an engine path in surface coordinates from device points. FIX values count sixteenths of
// a pixel, so x = 10 with origin 5 and shift 0.5 becomes 15.5 * 16 = 248. The caller owns the
// result and must pass it to eng::DeletePath.
PATHOBJ* Drawing::EnginePath(const std::vector<PathPoint>& path, double shift) const {
  PATHOBJ* po = eng::NewPath();
  auto fx = [&](double v, LONG origin) { return (FIX)std::lround((v + origin + shift) * 16); };
  for (size_t i = 0; i < path.size(); ++i) {
    const PathPoint& p = path[i];
    POINTFIX pt{fx(p.x, dc_.origin.x), fx(p.y, dc_.origin.y)};
    switch (p.type & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:
        eng::PathMoveTo(po, pt);
        break;
      case PT_LINETO:
        eng::PathLinesTo(po, &pt, 1);
        break;
      case PT_BEZIERTO:
        // A curve takes three successive PT_BEZIERTO entries, two control points and the end
        // point. The check keeps an incomplete group at the end of the path from reading past the
        // vector; its points are dropped.
        if (i + 2 < path.size()) {
          POINTFIX pts[3] = {pt,
                             {fx(path[i + 1].x, dc_.origin.x), fx(path[i + 1].y, dc_.origin.y)},
                             {fx(path[i + 2].x, dc_.origin.x), fx(path[i + 2].y, dc_.origin.y)}};
          eng::PathBeziersTo(po, pts, 3);
          i += 2;
        }
        break;
    }
    // This reads path[i] again instead of p because a curve has moved i on to its end point, and
    // that is where the close flag sits.
    if (path[i].type & PT_CLOSEFIGURE) eng::PathClose(po);
  }
  return po;
}

// Fills the path with the given brush, or with the DC's selected one when brushObj is null. Most
// brushes go straight to EngFillPath; a hatch on a transparent background needs the mask below,
// since its gaps must leave the surface unchanged.
void Drawing::Fill(const std::vector<PathPoint>& path, const BrushObj* brushObj) {
  if (!ok_ || path.empty()) return;
  const BrushObj* b = brushObj ? brushObj : dc_.s.brush.As<BrushObj>();
  eng::UncountedScope uncounted;
  FLONG mode = dc_.s.fillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  POINTL origin = BrushOrigin();
  if (b && b->style == BS_HATCHED && dc_.s.bkMode == TRANSPARENT) {
    // The lines only: a monochrome mask of shape and hatch, then the hatch
    // colour where the mask is set.
    std::vector<eng::Figure> figures;
    {
      PATHOBJ* po = EnginePath(path);
      figures = eng::FlattenPath(po);
      eng::DeletePath(po);
    }
    // The limits start inverted, so a path that flattens to no points leaves x0 > x1 and is caught
    // after the loop.
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (auto& f : figures)
      for (auto& p : f.points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
    if (x0 > x1) return;
    // The mask covers whole pixels around the shape, with one to spare at the right and bottom. A
    // shape from x = 3.5 to 10.25 gives left = 3 and a width of 11 - 3 + 1 = 9.
    LONG left = (LONG)std::floor(x0), top = (LONG)std::floor(y0);
    auto mask = BitmapObj::Make((LONG)std::ceil(x1) - left + 1, (LONG)std::ceil(y1) - top + 1,
                                MonoFormat());
    if (!mask) return;
    std::vector<std::vector<eng::EdgePoint>> polygons;
    for (auto& f : figures) {
      // Fewer than three points enclose no area.
      if (f.points.size() < 3) continue;
      polygons.emplace_back();
      for (auto& p : f.points) polygons.back().push_back(eng::EdgePoint{p.x - left, p.y - top});
    }
    // In the mask a hatch line is 1 and a gap is 0, so after the fill a bit is set just where
    // shape and line meet.
    ULONG bits[2] = {0, 1};
    XLATEOBJ* x = Eng_CreateXlate(PAL_INDEXED, 2, bits, PAL_RGB);
    xlates_.push_back(x);
    BRUSHOBJ* hatch = Eng_CreateBrush(0xFFFFFFFF, nullptr, &mask->so, nullptr, x, b->hatch);
    brushes_.push_back(hatch);
    // Moving the origin by the mask's own offset keeps the hatch lines where they would fall if
    // drawn directly on the surface, so neighbouring shapes line up.
    POINTL maskOrigin{origin.x - left, origin.y - top};
    eng::FillPolygons(&mask->so, nullptr, polygons, mode == FP_WINDINGMODE, hatch, &maskOrigin,
                      0xF0);
    RECTL area{left, top, left + mask->width, top + mask->height};
    POINTL maskPoint{0, 0};
    BYTE fore = eng::MixToRop3(Mix());
    // The ROP4 holds two raster operations: the low byte applies where the mask is 1 and the high
    // byte where it is 0. 0xAA keeps the destination, so the gaps and everything outside the shape
    // stay as they were, while the lines get the DC's mix mode.
    EngBitBlt(so(), nullptr, &mask->so, clip_, nullptr, &area, nullptr, &maskPoint,
              Solid(PixelOn(dc_, b->color)), &origin, (ROP4)(fore | (0xAA << 8)));
    return;
  }
  BRUSHOBJ* brush = Brush(b);
  if (!brush) return;
  PATHOBJ* po = EnginePath(path);
  EngFillPath(so(), po, clip_, brush, &origin, Mix(), mode);
  eng::DeletePath(po);
}

// Outlines the path with the DC's pen. Pens that come out thinner than 1.5 pixels are drawn as
// one-pixel lines segment by segment; wider ones go to EngStrokePath as geometric lines.
void Drawing::Stroke(const std::vector<PathPoint>& path) {
  if (!ok_ || path.empty()) return;
  BRUSHOBJ* brush = PenBrush();
  if (!brush) return;
  auto* pen = dc_.s.pen.As<PenObj>();
  Matrix m = ToDevice(dc_);
  // The square root of the determinant is the mean scale of the transform and doesn't change with
  // rotation. Scaling by 2 across and 8 down gives sqrt(16) = 4, so a pen of width 3 becomes 12
  // pixels wide.
  double scale = std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21));
  // A pen that isn't extended is scaled like a geometric one; an extended pen of another type
  // stays one pixel wide whatever the transform.
  bool geometric = pen->extended ? (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC : true;
  double width = geometric ? pen->width * scale : 1;
  eng::UncountedScope uncounted;
  POINTL origin = BrushOrigin();
  // A pen is centred on the pixels its points name.
  PATHOBJ* po = EnginePath(path, 0.5);
  if (width < 1.5) {
    // One-pixel lines leave out the last point of each open figure.
    for (const eng::Figure& f : eng::FlattenPath(po)) {
      size_t n = f.points.size();
      auto px = [](double v) { return (LONG)std::floor(v); };
      // A figure of a single point has no segment to draw. It leaves one pixel if it was closed
      // and nothing if it is open.
      if (n == 1) {
        LONG x = px(f.points[0].x), y = px(f.points[0].y);
        RECTL dot{x, y, x + 1, y + 1};
        if (f.closed)
          EngBitBlt(so(), nullptr, nullptr, clip_, nullptr, &dot, nullptr, nullptr, brush, &origin,
                    (ROP4)(eng::MixToRop3(Mix()) * 0x101));
        continue;
      }
      // An open figure of n points has n - 1 segments and a closed one n, the last leading back to
      // point 0 through the modulo. Three points give 0-1 and 1-2, plus 2-0 when closed. As each
      // line omits its end pixel, the next one supplies it, so shared corners aren't drawn twice,
      // which matters for mixes such as XOR.
      for (size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i) {
        const auto& a = f.points[i];
        const auto& b = f.points[(i + 1) % n];
        RECTL bounds{};
        EngLineTo(so(), clip_, brush, px(a.x), px(a.y), px(b.x), px(b.y), &bounds, Mix());
      }
    }
  } else {
    // The width is in pixels already, scaled above, and no transform is passed to EngStrokePath,
    // so it isn't scaled a second time.
    LINEATTRS la{};
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = (FLOATL)width;
    la.iJoin = JOIN_ROUND;
    la.iEndCap = ENDCAP_ROUND;
    la.eMiterLimit = 10;
    EngStrokePath(so(), po, clip_, nullptr, brush, &origin, &la, Mix());
  }
  eng::DeletePath(po);
}

// Applies one raster operation to each device rectangle, within the clip. Empty or inverted
// rectangles are skipped, not swapped round.
void Drawing::FillRects(const std::vector<RECT>& rects, BRUSHOBJ* brush, BYTE rop3) {
  if (!ok_) return;
  eng::UncountedScope uncounted;
  POINTL origin = BrushOrigin();
  for (const RECT& r : rects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;
    RECTL target{r.left + dc_.origin.x, r.top + dc_.origin.y, r.right + dc_.origin.x,
                 r.bottom + dc_.origin.y};
    // The operation goes into both bytes of the ROP4, as there is no mask to choose between them.
    EngBitBlt(so(), nullptr, nullptr, clip_, nullptr, &target, nullptr, nullptr, brush, &origin,
              (ROP4)(rop3 | (rop3 << 8)));
  }
}

// ---- regions from outlines ----

// The pixels whose centres lie inside the figures of a device path.
Region RegionFromPath(const std::vector<PathPoint>& path, bool winding) {
  // Works by drawing: the path is flattened, filled with ones into a monochrome mask just large
  // enough for it, and the set pixels of each row are read back as spans. The region therefore
  // covers the same pixels a fill would. No origin is added, so the result stays in device
  // coordinates.
  PATHOBJ* po = eng::NewPath();
  for (size_t i = 0; i < path.size(); ++i) {
    const PathPoint& p = path[i];
    POINTFIX pt{(FIX)std::lround(p.x * 16), (FIX)std::lround(p.y * 16)};
    switch (p.type & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:
        eng::PathMoveTo(po, pt);
        break;
      case PT_LINETO:
        eng::PathLinesTo(po, &pt, 1);
        break;
      case PT_BEZIERTO:
        if (i + 2 < path.size()) {
          POINTFIX pts[3] = {
              pt,
              {(FIX)std::lround(path[i + 1].x * 16), (FIX)std::lround(path[i + 1].y * 16)},
              {(FIX)std::lround(path[i + 2].x * 16), (FIX)std::lround(path[i + 2].y * 16)}};
          eng::PathBeziersTo(po, pts, 3);
          i += 2;
        }
        break;
    }
    if (path[i].type & PT_CLOSEFIGURE) eng::PathClose(po);
  }
  auto figures = eng::FlattenPath(po);
  eng::DeletePath(po);
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  std::vector<std::vector<eng::EdgePoint>> polygons;
  for (auto& f : figures) {
    if (f.points.size() < 3) continue;
    polygons.push_back(f.points);
    for (auto& p : f.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  // Without a polygon the limits still hold their starting values, so the mask size must not be
  // worked out from them.
  if (polygons.empty()) return Region();
  LONG left = (LONG)std::floor(x0), top = (LONG)std::floor(y0);
  LONG width = (LONG)std::ceil(x1) - left + 1, height = (LONG)std::ceil(y1) - top + 1;
  auto mask = BitmapObj::Make(width, height, MonoFormat());
  if (!mask) return Region();
  // Polygons move to the mask's own coordinates; left and top are added back when the spans are
  // stored.
  for (auto& poly : polygons)
    for (auto& p : poly) {
      p.x -= left;
      p.y -= top;
    }
  BRUSHOBJ* one = Eng_CreateBrush(1, nullptr, &mask->so, nullptr, nullptr, 0);
  eng::FillPolygons(&mask->so, nullptr, polygons, winding, one, nullptr, 0xF0);
  Eng_DeleteBrush(one);
  std::vector<std::vector<std::pair<LONG, LONG>>> rows((size_t)height);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width;) {
      if (!eng::ReadPixel(&mask->so, x, y)) {
        ++x;
        continue;
      }
      LONG end = x;
      while (end < width && eng::ReadPixel(&mask->so, end, y)) ++end;
      // Spans are half-open. With left = 10, set pixels 3 to 5 of a row give x = 3 and end = 6,
      // stored as (13, 16). Row 0 stands for the line at top.
      rows[(size_t)y].emplace_back(left + x, left + end);
      x = end;
    }
  return Region::FromSpans(top, rows);
}

// ---- shapes ----

void AddFigure(std::vector<PathPoint>& path, const std::vector<std::pair<double, double>>& points,
               bool close) {
  // The first point opens a new figure and the others are joined by lines. An empty list adds
  // nothing, and the close flag goes on the last point instead of repeating the first.
  for (size_t i = 0; i < points.size(); ++i)
    path.push_back(PathPoint{points[i].first, points[i].second, (BYTE)(i ? PT_LINETO : PT_MOVETO)});
  if (close && !points.empty()) path.back().type |= PT_CLOSEFIGURE;
}

// An ellipse arc as Béziers of at most a quarter turn each, from angle a0
// to a1 (radians, counter-clockwise on the screen).
void AddArc(std::vector<PathPoint>& path, double cx, double cy, double rx, double ry, double a0,
            double a1, bool moveFirst) {
  // The small deduction keeps rounding noise from adding a piece: a full turn gives 4, not 5. An
  // arc of 100 degrees gives 2 pieces of 50, and a zero sweep still gives one.
  int pieces = std::max(1, (int)std::ceil(std::fabs(a1 - a0) / (M_PI / 2) - 1e-9));
  double step = (a1 - a0) / pieces;
  // The control points lie on the tangents at both ends, at this fraction of the radius. For a
  // quarter turn it is 4/3 * tan(22.5 degrees), about 0.552.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  // The sine is subtracted because device y grows downwards while the angles run
  // counter-clockwise.
  auto at = [&](double a) { return std::make_pair(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
  auto start = at(a0);
  // Without moveFirst the arc is joined to the last point by a straight line. RoundRectPath gets
  // its sides this way and a pie its first radius.
  if (moveFirst)
    path.push_back(PathPoint{start.first, start.second, PT_MOVETO});
  else
    path.push_back(PathPoint{start.first, start.second, PT_LINETO});
  for (int i = 0; i < pieces; ++i) {
    double s = a0 + i * step, e = s + step;
    double c1x = cx + rx * (std::cos(s) - k * std::sin(s)),
           c1y = cy - ry * (std::sin(s) + k * std::cos(s));
    double c2x = cx + rx * (std::cos(e) + k * std::sin(e)),
           c2y = cy - ry * (std::sin(e) - k * std::cos(e));
    auto end = at(e);
    path.push_back(PathPoint{c1x, c1y, PT_BEZIERTO});
    path.push_back(PathPoint{c2x, c2y, PT_BEZIERTO});
    path.push_back(PathPoint{end.first, end.second, PT_BEZIERTO});
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

// Device points of logical ones.
std::vector<std::pair<double, double>> Device(const Dc& dc, const POINT* points, size_t count) {
  std::vector<std::pair<double, double>> out;
  for (size_t i = 0; i < count; ++i) {
    // DevicePoint gives whole pixels, so shapes are snapped to the pixel grid here, before any
    // path is built from them.
    POINT p = DevicePoint(dc, points[i].x, points[i].y);
    out.emplace_back(p.x, p.y);
  }
  return out;
}

// Draws a shape or adds it to the path being built.
BOOL Render(Dc& dc, const std::vector<PathPoint>& fill, const std::vector<PathPoint>& outline) {
  // While a path is being recorded only the outline is kept. The brush and pen play no part until
  // the ended path is drawn.
  if (dc.inPath) {
    dc.path.insert(dc.path.end(), outline.begin(), outline.end());
    return TRUE;
  }
  if (dc.session) return SessionDrawPath(dc, &fill, &outline);
  Drawing d(dc);
  // The fill comes first so that the outline lies on top of its edge.
  if (!fill.empty()) d.Fill(fill);
  d.Stroke(outline);
  return TRUE;
}

// True when the transform has no rotation or shear, so that a logical rectangle stays a rectangle
// with sides along the axes. A quarter turn doesn't count.
bool AxisAligned(const Dc& dc) {
  Matrix m = ToDevice(dc);
  return m.m12 == 0 && m.m21 == 0;
}

// Follows the same width rules as Stroke but rounds to whole pixels: 0 for no pen or a null one,
// otherwise at least 1.
int PenWidthPixels(const Dc& dc) {
  auto* pen = dc.s.pen.As<PenObj>();
  if (!pen || pen->kind() == PS_NULL) return 0;
  if (pen->extended && (pen->style & PS_TYPE_MASK) != PS_GEOMETRIC) return 1;
  Matrix m = ToDevice(dc);
  return std::max(
      1, (int)std::lround(pen->width * std::sqrt(std::fabs(m.m11 * m.m22 - m.m12 * m.m21))));
}

// A box shape (rectangle, ellipse, rounded rectangle) from its logical
// bounds: the filled area and the outline's box, as the system places them.
struct Box {
  // Edges in device pixels. In a fill box r and b lie just past the last pixel; in an outline box
  // they name the last pixel itself, because Stroke centres the pen on the pixels its points name.
  double l, t, r, b;
};
// For a rectangle from 0 to 10 the fill box runs 0 to 10 and the outline 0 to 9, so a one-pixel
// pen covers the outermost filled pixels. With a null pen the fill shrinks to 0 to 9 and covers
// pixels 0 to 8. A false result means an empty rectangle, which the callers treat as success with
// nothing drawn.
bool BoxOf(const Dc& dc, int left, int top, int right, int bottom, Box* fill, Box* outline) {
  RECT d = DeviceRect(dc, RECT{left, top, right, bottom});
  auto* pen = dc.s.pen.As<PenObj>();
  bool nullPen = !pen || pen->kind() == PS_NULL;
  *fill = Box{(double)d.left, (double)d.top, (double)d.right, (double)d.bottom};
  if (nullPen) {
    fill->r -= 1;
    fill->b -= 1;
  }
  *outline = Box{(double)d.left, (double)d.top, (double)d.right - 1, (double)d.bottom - 1};
  if (!nullPen && pen->kind() == PS_INSIDEFRAME) {
    int w = PenWidthPixels(dc);
    // Moves the outline in so that a wide pen stays inside the rectangle. A 3-pixel pen gives 1,
    // so an outline of 0 to 9 becomes 1 to 8 and the strokes cover pixels 0 to 2 and 7 to 9. A
    // one-pixel pen gives 0.
    double in = w / 2.0 - 0.5;
    *outline = Box{outline->l + in, outline->t + in, outline->r - in, outline->b - in};
  }
  return d.right > d.left && d.bottom > d.top;
}

std::vector<PathPoint> RectPath(const Box& b) {
  std::vector<PathPoint> p;
  AddFigure(p, {{b.l, b.t}, {b.r, b.t}, {b.r, b.b}, {b.l, b.b}}, true);
  return p;
}

std::vector<PathPoint> EllipsePath(const Box& b) {
  std::vector<PathPoint> p;
  AddArc(p, (b.l + b.r) / 2, (b.t + b.b) / 2, (b.r - b.l) / 2, (b.b - b.t) / 2, 0, 2 * M_PI, true);
  p.back().type |= PT_CLOSEFIGURE;
  return p;
}

std::vector<PathPoint> RoundRectPath(const Box& b, double ew, double eh) {
  // Corner radii are limited to half the box, so corners can't overlap: an ellipse width of 20 on
  // a box 10 wide gives a radius of 5. When both limits apply the shape is a full ellipse.
  double rx = std::min(ew / 2, (b.r - b.l) / 2), ry = std::min(eh / 2, (b.b - b.t) / 2);
  std::vector<PathPoint> p;
  // The corners run counter-clockwise from the right end of the top right one. Lines between the
  // arcs form the top, left and bottom sides, and closing the figure adds the right one.
  AddArc(p, b.r - rx, b.t + ry, rx, ry, 0, M_PI / 2, true);
  AddArc(p, b.l + rx, b.t + ry, rx, ry, M_PI / 2, M_PI, false);
  AddArc(p, b.l + rx, b.b - ry, rx, ry, M_PI, 1.5 * M_PI, false);
  AddArc(p, b.r - rx, b.b - ry, rx, ry, 1.5 * M_PI, 2 * M_PI, false);
  p.back().type |= PT_CLOSEFIGURE;
  return p;
}

}  // namespace

PLATAPI BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.current;
  // The current point is kept in logical units, so a later change of the transform affects where
  // the next line starts. Only the path entry is converted now.
  dc->s.current = POINT{x, y};
  if (dc->inPath) {
    POINT p = DevicePoint(*dc, x, y);
    dc->path.push_back(PathPoint{(double)p.x, (double)p.y, PT_MOVETO});
  }
  return TRUE;
}

namespace {

// Shared by the line functions. It doesn't move the current point; LineTo and PolylineTo do that
// afterwards.
BOOL Lines(Dc& dc, const POINT* points, size_t count, bool fromCurrent) {
  std::vector<POINT> all;
  if (fromCurrent) all.push_back(dc.s.current);
  all.insert(all.end(), points, points + count);
  if (all.size() < 2) return TRUE;
  auto device = Device(dc, all.data(), all.size());
  std::vector<PathPoint> path;
  if (dc.inPath) {
    // Continue the figure that MoveToEx or the last line began.
    bool open = !dc.path.empty() && !(dc.path.back().type & PT_CLOSEFIGURE);
    // A new figure starts when the points bring their own beginning, or when there is no open
    // figure to extend. Otherwise device[0], the current point, is left out because the path
    // already ends there, and a PT_MOVETO would split the figure.
    if (!fromCurrent || !open)
      path.push_back(PathPoint{device[0].first, device[0].second, PT_MOVETO});
    for (size_t i = 1; i < device.size(); ++i)
      path.push_back(PathPoint{device[i].first, device[i].second, PT_LINETO});
    dc.path.insert(dc.path.end(), path.begin(), path.end());
    return TRUE;
  }
  AddFigure(path, device, false);
  return Render(dc, {}, path);
}

}  // namespace

PLATAPI BOOL WINAPI LineTo(HDC handle, int x, int y) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  POINT to{x, y};
  BOOL ok = Lines(*dc, &to, 1, true);
  dc->s.current = to;
  return ok;
}

PLATAPI BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Lines(*dc, points, (size_t)count, false);
}

PLATAPI BOOL WINAPI PolylineTo(HDC handle, const POINT* points, int count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!points || count < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BOOL ok = Lines(*dc, points, (size_t)count, true);
  // The current point moves whether or not the drawing succeeded. Polyline, by contrast, leaves it
  // alone.
  dc->s.current = points[count - 1];
  return ok;
}

PLATAPI BOOL WINAPI PolyPolyline(HDC handle, const POINT* points, const DWORD* counts,
                                 DWORD lines) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!points || !counts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (DWORD i = 0; i < lines; ++i) {
    if (counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Lines(*dc, points, counts[i], false);
    points += counts[i];
  }
  return TRUE;
}

namespace {

BOOL Beziers(Dc& dc, const POINT* points, DWORD count, bool fromCurrent) {
  // Each curve needs three points after its start. From the current point the count must be 3, 6,
  // 9 and so on; with an explicit start it must be 4, 7, 10.
  if (!points || count == 0 || (fromCurrent ? count % 3 != 0 : count % 3 != 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINT> all;
  if (fromCurrent) all.push_back(dc.s.current);
  all.insert(all.end(), points, points + count);
  auto device = Device(dc, all.data(), all.size());
  std::vector<PathPoint> path;
  // As in Lines, a curve from the current point extends an open figure in the path without a new
  // PT_MOVETO. Outside a path each call starts its own figure.
  bool continues =
      dc.inPath && fromCurrent && !dc.path.empty() && !(dc.path.back().type & PT_CLOSEFIGURE);
  if (!continues) path.push_back(PathPoint{device[0].first, device[0].second, PT_MOVETO});
  for (size_t i = 1; i < device.size(); ++i)
    path.push_back(PathPoint{device[i].first, device[i].second, PT_BEZIERTO});
  // The device points were worked out above, so changing the current point before drawing doesn't
  // disturb them.
  if (fromCurrent) dc.s.current = all.back();
  return Render(dc, {}, path);
}

}  // namespace

PLATAPI BOOL WINAPI PolyBezier(HDC handle, const POINT* points, DWORD count) {
  auto dc = DcOf(handle);
  return dc ? Beziers(*dc, points, count, false) : FALSE;
}

PLATAPI BOOL WINAPI PolyBezierTo(HDC handle, const POINT* points, DWORD count) {
  auto dc = DcOf(handle);
  return dc ? Beziers(*dc, points, count, true) : FALSE;
}

PLATAPI BOOL WINAPI PolyPolygon(HDC handle, const POINT* points, const int* counts, int polygons) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!points || !counts || polygons <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // All polygons are gathered into one path before anything is drawn. A bad count therefore leaves
  // the surface untouched, and where polygons overlap the fill mode decides over all of them
  // together.
  std::vector<PathPoint> path;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    AddFigure(path, Device(*dc, points, (size_t)counts[i]), true);
    points += counts[i];
  }
  return Render(*dc, path, path);
}

PLATAPI BOOL WINAPI Polygon(HDC handle, const POINT* points, int count) {
  return PolyPolygon(handle, points, &count, 1);
}

PLATAPI BOOL WINAPI Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Under rotation or shear the box model of BoxOf doesn't fit, so the four transformed corners
  // are drawn as a polygon.
  if (!AxisAligned(*dc)) {
    POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    return Polygon(handle, corners, 4);
  }
  Box fill, outline;
  if (!BoxOf(*dc, left, top, right, bottom, &fill, &outline)) return TRUE;
  return Render(*dc, RectPath(fill), RectPath(outline));
}

PLATAPI BOOL WINAPI Ellipse(HDC handle, int left, int top, int right, int bottom) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  Box fill, outline;
  if (!BoxOf(*dc, left, top, right, bottom, &fill, &outline)) return TRUE;
  return Render(*dc, EllipsePath(fill), EllipsePath(outline));
}

PLATAPI BOOL WINAPI RoundRect(HDC handle, int left, int top, int right, int bottom, int width,
                              int height) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  Box fill, outline;
  if (!BoxOf(*dc, left, top, right, bottom, &fill, &outline)) return TRUE;
  // The corner sizes lose their sign so that mirrored axes or negative arguments still give usable
  // radii.
  double ew = std::fabs(width * ScaleX(*dc)), eh = std::fabs(height * ScaleY(*dc));
  return Render(*dc, RoundRectPath(fill, ew, eh), RoundRectPath(outline, ew, eh));
}

namespace {

// Arc and pie: from the radial through (x1, y1) counter-clockwise to the
// radial through (x2, y2).
BOOL ArcShape(HDC handle, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2,
              bool pie) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  Box fill, outline;
  if (!BoxOf(*dc, left, top, right, bottom, &fill, &outline)) return TRUE;
  POINT a = DevicePoint(*dc, x1, y1), b = DevicePoint(*dc, x2, y2);
  // Called separately for the fill and the outline, because their boxes, and so their centres, can
  // differ by a fraction of a pixel.
  auto shape = [&](const Box& box) {
    double cx = (box.l + box.r) / 2, cy = (box.t + box.b) / 2;
    double a0 = std::atan2(-(a.y - cy), a.x - cx), a1 = std::atan2(-(b.y - cy), b.x - cx);
    // Makes the sweep run counter-clockwise. From 0 to -90 degrees the end becomes 270, a
    // three-quarter turn; equal angles give the whole ellipse.
    if (a1 <= a0) a1 += 2 * M_PI;
    std::vector<PathPoint> path;
    // A pie starts at the centre: the line to the arc's start is one radius, and closing the
    // figure draws the other.
    if (pie) path.push_back(PathPoint{cx, cy, PT_MOVETO});
    AddArc(path, cx, cy, (box.r - box.l) / 2, (box.b - box.t) / 2, a0, a1, !pie);
    if (pie) path.back().type |= PT_CLOSEFIGURE;
    return path;
  };
  return Render(*dc, pie ? shape(fill) : std::vector<PathPoint>{}, shape(outline));
}

}  // namespace

PLATAPI BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                        int yr2) {
  return ArcShape(dc, left, top, right, bottom, xr1, yr1, xr2, yr2, true);
}

PLATAPI BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                        int yr2) {
  return ArcShape(dc, left, top, right, bottom, xr1, yr1, xr2, yr2, false);
}

// ---- pixels ----

PLATAPI COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  POINT p = DevicePoint(*dc, x, y);
  if (!dc->surface || !DrawableRegion(*dc).Contains(p.x, p.y)) return CLR_INVALID;
  // The region test used device coordinates; the pixel access needs surface ones. The bounds are
  // checked again because a visible region may reach beyond the surface.
  LONG sx = p.x + dc->origin.x, sy = p.y + dc->origin.y;
  if (sx < 0 || sy < 0 || sx >= dc->surface->width || sy >= dc->surface->height) return CLR_INVALID;
  ULONG pixel = PixelOn(*dc, color);
  eng::WritePixel(&dc->surface->so, sx, sy, pixel);
  // Returns the colour as stored, which can differ from the one asked for when the surface format
  // can't hold it exactly.
  return ColorOf(dc->surface->format, pixel);
}

PLATAPI COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
  auto dc = DcOf(handle);
  if (!dc) return CLR_INVALID;
  POINT p = DevicePoint(*dc, x, y);
  if (!dc->surface || !DrawableRegion(*dc).Contains(p.x, p.y)) return CLR_INVALID;
  LONG sx = p.x + dc->origin.x, sy = p.y + dc->origin.y;
  if (sx < 0 || sy < 0 || sx >= dc->surface->width || sy >= dc->surface->height) return CLR_INVALID;
  return ColorOf(dc->surface->format, eng::ReadPixel(&dc->surface->so, sx, sy));
}

// ---- paths ----

PLATAPI BOOL WINAPI BeginPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Starting again discards any earlier path, whether it was still being recorded or had ended.
  // From here until EndPath, shapes are recorded and not drawn.
  dc->path.clear();
  dc->inPath = true;
  dc->pathEnded = false;
  return TRUE;
}

PLATAPI BOOL WINAPI EndPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!dc->inPath) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  dc->inPath = false;
  // The points stay in the DC. StrokePath, FillPath, PathToRegion and the like require pathEnded
  // and refuse a path that is still being recorded.
  dc->pathEnded = true;
  return TRUE;
}

PLATAPI BOOL WINAPI AbortPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->inPath = false;
  dc->pathEnded = false;
  return TRUE;
}

PLATAPI BOOL WINAPI CloseFigure(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!dc->inPath || dc->path.empty()) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  // Sets a flag on the last point and adds no line entry. The current point stays where it is, and
  // a following LineTo sees the flag and starts a new figure from there.
  dc->path.back().type |= PT_CLOSEFIGURE;
  return TRUE;
}

namespace {

// The ended path, taken from the DC; FALSE (ERROR_CAN_NOT_COMPLETE) when
// there is none.
bool TakePath(Dc& dc, std::vector<PathPoint>* path) {
  // Taking the path uses it up: once it succeeds, a second StrokePath or FillPath fails until a
  // new path has been recorded and ended.
  if (!dc.pathEnded) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  *path = std::move(dc.path);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly.
  dc.path.clear();
  dc.pathEnded = false;
  return true;
}

// Figures of a path closed for filling.
std::vector<PathPoint> Closed(std::vector<PathPoint> path) {
  for (size_t i = 0; i < path.size(); ++i) {
    // A figure ends where the next entry is a PT_MOVETO or the path stops. For move, line, line,
    // move, line the flag goes on entries 2 and 4, counted from 0.
    bool last = i + 1 == path.size() || (path[i + 1].type & ~PT_CLOSEFIGURE) == PT_MOVETO;
    if (last) path[i].type |= PT_CLOSEFIGURE;
  }
  return path;
}

// Stroking alone leaves open figures open. Once filling is involved the outline uses the closed
// figures too, so it follows the whole edge of the filled area.
BOOL DrawPath(HDC handle, bool fill, bool stroke) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  std::vector<PathPoint> path;
  if (!TakePath(*dc, &path)) return FALSE;
  if (dc->session) {
    if (fill) {
      const std::vector<PathPoint> closed = Closed(path);
      // A null pointer tells the session which half isn't wanted; a session DC creates no Drawing.
      return SessionDrawPath(*dc, &closed, stroke ? &closed : nullptr);
    }
    return SessionDrawPath(*dc, nullptr, &path);
  }
  Drawing d(*dc);
  if (fill) d.Fill(Closed(path));
  if (stroke) d.Stroke(fill ? Closed(path) : path);
  return TRUE;
}

}  // namespace

PLATAPI BOOL WINAPI StrokePath(HDC dc) {
  return DrawPath(dc, false, true);
}
PLATAPI BOOL WINAPI FillPath(HDC dc) {
  return DrawPath(dc, true, false);
}
PLATAPI BOOL WINAPI StrokeAndFillPath(HDC dc) {
  return DrawPath(dc, true, true);
}

// Replaces the curves of the ended path with line segments. Unlike TakePath it leaves pathEnded
// set, so the flattened path can still be drawn, read or turned into a region.
PLATAPI BOOL WINAPI FlattenPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!dc->pathEnded) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  std::vector<PathPoint> flat;
  PATHOBJ* po = eng::NewPath();
  // The engine path in device units (no surface offset).
  for (size_t i = 0; i < dc->path.size(); ++i) {
    const PathPoint& p = dc->path[i];
    POINTFIX pt{(FIX)std::lround(p.x * 16), (FIX)std::lround(p.y * 16)};
    if ((p.type & ~PT_CLOSEFIGURE) == PT_MOVETO)
      eng::PathMoveTo(po, pt);
    else if ((p.type & ~PT_CLOSEFIGURE) == PT_LINETO)
      eng::PathLinesTo(po, &pt, 1);
    else if (i + 2 < dc->path.size()) {
      POINTFIX pts[3] = {
          pt,
          {(FIX)std::lround(dc->path[i + 1].x * 16), (FIX)std::lround(dc->path[i + 1].y * 16)},
          {(FIX)std::lround(dc->path[i + 2].x * 16), (FIX)std::lround(dc->path[i + 2].y * 16)}};
      eng::PathBeziersTo(po, pts, 3);
      i += 2;
    }
    if (dc->path[i].type & PT_CLOSEFIGURE) eng::PathClose(po);
  }
  for (const eng::Figure& f : eng::FlattenPath(po)) {
    std::vector<std::pair<double, double>> points;
    for (auto& p : f.points) points.emplace_back(p.x, p.y);
    AddFigure(flat, points, f.closed);
  }
  eng::DeletePath(po);
  dc->path = flat;
  return TRUE;
}

PLATAPI HRGN WINAPI PathToRegion(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  // The path is consumed and the region comes back as a new object handle. It is in device
  // coordinates and follows the fill mode set at this moment.
  std::vector<PathPoint> path;
  if (!TakePath(*dc, &path)) return nullptr;
  auto r = std::make_shared<RegionObj>();
  r->type = OBJ_REGION;
  r->region = RegionFromPath(Closed(path), dc->s.fillMode == WINDING);
  return AddObject(r);
}

PLATAPI BOOL WINAPI SelectClipPath(HDC handle, int mode) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // The mode is checked before the path is taken, so a bad mode leaves the path available for
  // another call.
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<PathPoint> path;
  if (!TakePath(*dc, &path)) return FALSE;
  Region region = RegionFromPath(Closed(path), dc->s.fillMode == WINDING);
  if (mode == RGN_COPY || !dc->s.hasClip) {
    if (mode == RGN_DIFF && !dc->s.hasClip) return TRUE;
    dc->s.clip = region;
  } else {
    dc->s.clip = dc->s.clip.Combine(region, mode);
  }
  dc->s.hasClip = true;
  return TRUE;
}

PLATAPI int WINAPI GetPath(HDC handle, LPPOINT points, LPBYTE types, int count) {
  auto dc = DcOf(handle);
  if (!dc) return -1;
  if (!dc->pathEnded) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  int n = (int)dc->path.size();
  // A count of 0 asks for the size alone, and the pointers may then be null. Callers can use this
  // to allocate the arrays before the real call.
  if (count == 0) return n;
  if (!points || !types || count < n) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Matrix inverse;
  // The path is stored in device units, so the points go back through the inverse of the present
  // transform, not the one in force when they were recorded. At a scale of 2, device 7 becomes 3.5
  // and is returned as 4.
  if (!ToDevice(*dc).Invert(&inverse)) return -1;
  for (int i = 0; i < n; ++i) {
    double x, y;
    inverse.Apply(dc->path[(size_t)i].x, dc->path[(size_t)i].y, &x, &y);
    points[i] = POINT{(LONG)std::lround(x), (LONG)std::lround(y)};
    types[i] = dc->path[(size_t)i].type;
  }
  return n;
}
