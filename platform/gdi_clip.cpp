// Region objects and the clip region of a DC. Regions live in device
// coordinates; the rectangle, ellipse and polygon makers take them as given
// (right and bottom edges outside).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi_internal.h"
#include "platform/win_base.h"

using namespace gdi;

namespace {

// Builds, combines, queries and paints region objects, and maintains the clip region held in a
// DC's state. The makers turn ordered corners, arcs or polygon edges into a Region and hand it out
// as a handle through NewRegion; the other region calls look the handle up with ObjectOf and read
// or replace the region inside. The clip calls work on `s.clip`, which has a meaning only while
// `s.hasClip` is set, so both must change together. Clip regions are stored in device coordinates:
// a region handle is taken as it is, while rectangles and offsets first pass through the DC's
// transform.
HRGN NewRegion(Region region) {
  auto r = std::make_shared<RegionObj>();
  r->type = OBJ_REGION;
  r->region = std::move(region);
  return AddObject(r);
}

// Corners may come in either order: (10, 8, 2, 3) becomes (2, 3, 10, 8). The makers below rely on
// this for non-negative widths and radii.
RECT Ordered(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
              std::max(top, bottom)};
}

// The clip region's complexity as the clipping calls answer it: the
// drawable area's.
int ClipResult(const Dc& dc) {
  return DrawableRegion(dc).Complexity();
}

}  // namespace

PLATAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region(Ordered(left, top, right, bottom)));
}

PLATAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

PLATAPI HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
  RECT r = Ordered(left, top, right, bottom);
  std::vector<PathPoint> path;
  // Centre and radii are halved as doubles, so an odd size keeps its half pixel: from 0 to 5 the
  // centre is 2.5 and the radius 2.5.
  AddArc(path, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, (r.right - r.left) / 2.0,
         (r.bottom - r.top) / 2.0, 0, 2 * M_PI, true);
  path.back().type |= PT_CLOSEFIGURE;
  return NewRegion(RegionFromPath(path, false));
}

PLATAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

PLATAPI HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width,
                                       int height) {
  RECT r = Ordered(left, top, right, bottom);
  // The corner ellipse may not be larger than the rectangle, or opposite arcs would cross. A
  // corner width of 20 in a rectangle 10 wide gives min(10, 5) = 5, so the two arcs meet in the
  // middle.
  double rx = std::min(std::abs(width) / 2.0, (r.right - r.left) / 2.0);
  double ry = std::min(std::abs(height) / 2.0, (r.bottom - r.top) / 2.0);
  std::vector<PathPoint> path;
  // The four arcs form one outline: top right, top left, bottom left, bottom right, each starting
  // at the angle where the one before ended. Reordering them would make the connecting edges cross
  // the shape.
  AddArc(path, r.right - rx, r.top + ry, rx, ry, 0, M_PI / 2, true);
  AddArc(path, r.left + rx, r.top + ry, rx, ry, M_PI / 2, M_PI, false);
  AddArc(path, r.left + rx, r.bottom - ry, rx, ry, M_PI, 1.5 * M_PI, false);
  AddArc(path, r.right - rx, r.bottom - ry, rx, ry, 1.5 * M_PI, 2 * M_PI, false);
  path.back().type |= PT_CLOSEFIGURE;
  return NewRegion(RegionFromPath(path, false));
}

PLATAPI HRGN WINAPI CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons,
                                         int fillMode) {
  if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<PathPoint> path;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<std::pair<double, double>> figure;
    for (int k = 0; k < counts[i]; ++k) figure.emplace_back(points[k].x, points[k].y);
    // All polygons go into one path, so the fill mode decides about overlaps between them too:
    // with ALTERNATE a square inside a square becomes a hole.
    AddFigure(path, figure, true);
    // `points` is one flat array for all polygons; with counts {3, 4} the second polygon starts at
    // the fourth point.
    points += counts[i];
  }
  return NewRegion(RegionFromPath(path, fillMode == WINDING));
}

PLATAPI HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // The address of the local `count` serves as a counts array with one element, which the callee
  // reads before this call returns.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

PLATAPI int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
  auto d = ObjectOf<RegionObj>(dest);
  auto a = ObjectOf<RegionObj>(source1);
  if (!d || !a) return ERROR;
  // A copy leaves `source2` unused, so it may be null. It must be handled before the range check
  // below, which admits just the four modes that need two sources.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return d->region.Complexity();
  }
  auto b = ObjectOf<RegionObj>(source2);
  if (!b || mode < RGN_AND || mode > RGN_DIFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  // The destination must already be a region object; its old contents are replaced and its handle
  // stays the same.
  d->region = a->region.Combine(b->region, mode);
  return d->region.Complexity();
}

PLATAPI BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return FALSE;
  r->region = Region(Ordered(left, top, right, bottom));
  return TRUE;
}

PLATAPI int WINAPI OffsetRgn(HRGN region, int dx, int dy) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Complexity();
}

PLATAPI int WINAPI GetRgnBox(HRGN region, LPRECT box) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r || !box) return ERROR;
  *box = r->region.Bounds();
  return r->region.Complexity();
}

PLATAPI BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  auto ra = ObjectOf<RegionObj>(a);
  auto rb = ObjectOf<RegionObj>(b);
  // ERROR has the value 0, the same as FALSE, so a bad handle reads as "not equal".
  if (!ra || !rb) return ERROR;
  return ra->region == rb->region ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI PtInRegion(HRGN region, int x, int y) {
  auto r = ObjectOf<RegionObj>(region);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI RectInRegion(HRGN region, const RECT* rect) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r || !rect) return FALSE;
  // Ordering first lets a rectangle given with swapped corners be tested like the upright one.
  RECT o = Ordered(rect->left, rect->top, rect->right, rect->bottom);
  return r->region.Intersects(o) ? TRUE : FALSE;
}

PLATAPI DWORD WINAPI GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return 0;
  const auto& rects = r->region.Rects();
  // The size is the header plus 16 bytes per rectangle: two rectangles need 32 + 32 = 64 bytes.
  // Callers ask with a null `data` first, then pass a buffer of at least that size.
  DWORD needed = (DWORD)(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = (DWORD)rects.size();
  data->rdh.nRgnSize = (DWORD)(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->region.Bounds();
  // An empty vector may return a null pointer, which memcpy must not be given even for zero bytes.
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

// ---- painting regions ----

namespace {

// A region given in logical coordinates of an MM_TEXT DC: its rectangles
// moved into device space (regions are not scaled, as on the system).
std::vector<RECT> DeviceRects(const Dc& dc, const Region& region) {
  std::vector<RECT> out;
  // Each rectangle goes through DeviceRect separately, which puts its corners back in order when
  // the mapping flips an axis.
  for (const RECT& r : region.Rects()) out.push_back(DeviceRect(dc, r));
  return out;
}

// Shared by filling, painting and inverting. The ROP3 decides what is needed: 0xF0 copies the
// pattern and needs a brush, 0x55 inverts the destination and needs none. The brush comes from the
// handle, or from the DC when `useDcBrush` is set.
BOOL PaintRegion(HDC handle, HRGN region, HBRUSH brushHandle, BYTE rop3, bool useDcBrush) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return FALSE;
  std::shared_ptr<BrushObj> brush;
  if (!useDcBrush && rop3 != 0x55) {
    brush = ObjectOf<BrushObj>(brushHandle);
    if (!brush) return FALSE;
  }
  Drawing d(*dc);
  BRUSHOBJ* engineBrush = nullptr;
  if (rop3 != 0x55) {
    engineBrush = useDcBrush ? d.FillBrush() : d.Brush(brush.get());
    // Having no engine brush means there is nothing to paint, which counts as success and not as
    // an error.
    if (!engineBrush) return TRUE;
  }
  d.FillRects(DeviceRects(*dc, r->region), engineBrush, rop3);
  return TRUE;
}

}  // namespace

PLATAPI BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  return PaintRegion(dc, region, brush, 0xF0, false);
}

PLATAPI BOOL WINAPI PaintRgn(HDC dc, HRGN region) {
  return PaintRegion(dc, region, nullptr, 0xF0, true);
}

PLATAPI BOOL WINAPI InvertRgn(HDC dc, HRGN region) {
  return PaintRegion(dc, region, nullptr, 0x55, false);
}

PLATAPI BOOL WINAPI FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
  auto r = ObjectOf<RegionObj>(region);
  if (!r || !DcOf(handle)) return FALSE;
  // The frame is the region less the region shrunk by the frame's size: the
  // pixels within `width` of a left or right edge or `height` of a top or
  // bottom edge.
  Region inner = r->region;
  // Intersecting the region with its copies moved both ways keeps the pixels whose neighbours at
  // that distance are inside too. For a region from 0 to 10 and a width of 1, the copies span -1
  // to 9 and 1 to 11, leaving 1 to 9. The sign of `width` makes no difference.
  for (int dx : {-width, width}) {
    Region moved = r->region;
    moved.Offset(dx, 0);
    inner = inner.Intersect(moved);
  }
  for (int dy : {-height, height}) {
    Region moved = r->region;
    moved.Offset(0, dy);
    inner = inner.Intersect(moved);
  }
  // FillRgn takes a handle, so the frame is put into a temporary region object, which is deleted
  // again after painting.
  HRGN frame = CreateRectRgn(0, 0, 0, 0);
  auto f = ObjectOf<RegionObj>(frame);
  f->region = r->region.Subtract(inner);
  BOOL ok = FillRgn(handle, frame, brush);
  DeleteObject(frame);
  return ok;
}

// ---- the clip region of a DC ----

PLATAPI int WINAPI ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  auto dc = DcOf(handle);
  if (!dc) return ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  if (!region) {
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    // A null region with RGN_COPY removes clipping altogether. This differs from selecting an
    // empty region, which leaves `hasClip` set and clips everything away.
    dc->s.hasClip = false;
    dc->s.clip = Region();
    return ClipResult(*dc);
  }
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    dc->s.clip = r->region;
  } else if (dc->s.hasClip) {
    // The order of the operands matters for RGN_DIFF: the given region is cut out of the clip, not
    // the other way round.
    dc->s.clip = dc->s.clip.Combine(r->region, mode);
  } else {
    // Without a clip region the whole drawable area takes its place.
    Region all =
        dc->hasVisible ? dc->visible : Region(RECT{-0x7FFFFFF, -0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF});
    dc->s.clip = all.Combine(r->region, mode);
  }
  dc->s.hasClip = true;
  return ClipResult(*dc);
}

PLATAPI int WINAPI SelectClipRgn(HDC dc, HRGN region) {
  return ExtSelectClipRgn(dc, region, RGN_COPY);
}

namespace {

int ClipRect(HDC handle, int left, int top, int right, int bottom, int mode) {
  auto dc = DcOf(handle);
  if (!dc) return ERROR;
  // The rectangle is in logical coordinates and is converted here, unlike the region given to
  // ExtSelectClipRgn.
  Region rect(DeviceRect(*dc, RECT{left, top, right, bottom}));
  // Without a clip region there is nothing to combine with, so the visible region, or a very large
  // rectangle, becomes the starting clip. Excluding a rectangle then leaves the rest of that area
  // and not an empty region.
  if (!dc->s.hasClip) {
    dc->s.clip =
        dc->hasVisible ? dc->visible : Region(RECT{-0x7FFFFFF, -0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF});
    dc->s.hasClip = true;
  }
  dc->s.clip = dc->s.clip.Combine(rect, mode);
  return ClipResult(*dc);
}

}  // namespace

PLATAPI int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipRect(dc, left, top, right, bottom, RGN_AND);
}

PLATAPI int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ClipRect(dc, left, top, right, bottom, RGN_DIFF);
}

PLATAPI int WINAPI OffsetClipRgn(HDC handle, int dx, int dy) {
  auto dc = DcOf(handle);
  if (!dc) return ERROR;
  if (dc->s.hasClip) {
    // The offset is a logical distance, so the origin is mapped too and subtracted to cancel the
    // translation. With a scale of 2 and a viewport origin of 100, a `dx` of 5 gives 110 - 100 =
    // 10 pixels.
    POINT a = DevicePoint(*dc, 0, 0), b = DevicePoint(*dc, dx, dy);
    dc->s.clip.Offset(b.x - a.x, b.y - a.y);
  }
  return ClipResult(*dc);
}

PLATAPI int WINAPI GetClipBox(HDC handle, LPRECT rect) {
  auto dc = DcOf(handle);
  if (!dc || !rect) return ERROR;
  Region drawable = DrawableRegion(*dc);
  RECT box = drawable.Bounds();
  Matrix inverse;
  // The box is known in device coordinates but is answered in logical ones, so a transform without
  // an inverse makes the call fail. The corners are ordered afterwards because the inverse may
  // flip an axis.
  if (!ToDevice(*dc).Invert(&inverse)) return ERROR;
  double x0, y0, x1, y1;
  inverse.Apply(box.left, box.top, &x0, &y0);
  inverse.Apply(box.right, box.bottom, &x1, &y1);
  *rect = RECT{(LONG)std::lround(std::min(x0, x1)), (LONG)std::lround(std::min(y0, y1)),
               (LONG)std::lround(std::max(x0, x1)), (LONG)std::lround(std::max(y0, y1))};
  return drawable.Complexity();
}

PLATAPI int WINAPI GetClipRgn(HDC handle, HRGN region) {
  auto dc = DcOf(handle);
  if (!dc) return -1;
  auto r = ObjectOf<RegionObj>(region);
  if (!r) return -1;
  // Three answers: -1 for a bad handle, 0 when no clip region is set, with `region` left
  // untouched, and 1 when it was copied, in device coordinates.
  if (!dc->s.hasClip) return 0;
  r->region = dc->s.clip;
  return 1;
}

PLATAPI BOOL WINAPI PtVisible(HDC handle, int x, int y) {
  auto dc = DcOf(handle);
  // A bad DC gives -1, which is also nonzero; callers have to compare with TRUE to tell it from a
  // visible point.
  if (!dc) return -1;
  POINT p = DevicePoint(*dc, x, y);
  return DrawableRegion(*dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI RectVisible(HDC handle, const RECT* rect) {
  auto dc = DcOf(handle);
  if (!dc || !rect) return FALSE;
  return DrawableRegion(*dc).Intersects(DeviceRect(*dc, *rect)) ? TRUE : FALSE;
}
