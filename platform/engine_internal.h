// Inside the graphics-engine stand-in: the objects behind the public engine
// records, the counters, pixel access and clipping shared by its files.
#pragma once

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/internal.h"
#include "platform/win_ddi.h"

namespace eng {

// Counts a call of a public service and tells whether it must fail (an
// injected failure): `if (!eng::Enter("EngBitBlt")) return FALSE;`.
bool Enter(const char* service);
// The application's GDI draws with the engine's services too; that work is
// not a call of the driver: while a scope lives on a thread, the services it
// calls are neither counted nor failed.
class UncountedScope {
 public:
  UncountedScope();
  ~UncountedScope();
  UncountedScope(const UncountedScope&) = delete;
  UncountedScope& operator=(const UncountedScope&) = delete;
};

// Public records handed out by pointer are found again through a registry,
// which also lets a service tell its own objects from a caller's.
template <typename Public, typename Wrapper>
class Registry {
 public:
  void Add(const Public* object, Wrapper* wrapper) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_[object] = wrapper;
  }
  void Remove(const Public* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_.erase(object);
  }
  Wrapper* Find(const Public* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(object);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<const Public*, Wrapper*> map_;
};

// ---- devices and surfaces ----
struct Device : plat::HandleObject {
  DHPDEV pdev = nullptr;
  std::map<ULONG, PFN> functions;
  PFN Function(ULONG index) const {
    auto it = functions.find(index);
    return it == functions.end() ? nullptr : it->second;
  }
};
std::shared_ptr<Device> DeviceOf(HDEV device);

// Frees bits taken with calloc.
struct FreeBits {
  void operator()(BYTE* bits) const { std::free(bits); }
};

struct Surface : plat::HandleObject {
  SURFOBJ so{};
  // Zero-filled with calloc: a large bitmap gets its zero pages from the
  // system as they are first touched, not written twice.
  std::unique_ptr<BYTE[], FreeBits> ownBits;
  FLONG hooks = 0;
  bool banding = false;
};
std::shared_ptr<Surface> SurfaceOf(HSURF surface);
// The services' work without their counting, for the engine's own use.
HBITMAP CreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags, PVOID bits);
CLIPOBJ* CreateClip();
void DeleteClip(CLIPOBJ* clip);

struct Palette : plat::HandleObject {
  ULONG mode = 0;
  std::vector<ULONG> colors;
};

// ---- pixels ----
ULONG FormatBits(ULONG format);
bool HasPixels(const SURFOBJ* surface);
ULONG ReadPixel(const SURFOBJ* surface, LONG x, LONG y);
void WritePixel(SURFOBJ* surface, LONG x, LONG y, ULONG value);
ULONG PixelMask(const SURFOBJ* surface);
// The colour translation of one value, without counting a service call.
ULONG Translate(XLATEOBJ* xlate, ULONG value);
// Applies a ROP3 to pattern, source and destination values bit by bit.
ULONG ApplyRop3(BYTE rop3, ULONG pattern, ULONG source, ULONG dest);

// The matrix of an engine-made transform, without counting a service call.
bool GetXform(XFORMOBJ* xform, XFORML* matrix);

// ---- clipping ----
bool Intersect(const RECTL& a, const RECTL& b, RECTL* out);
RECTL Ordered(const RECTL& r);
// The parts of `area` (already ordered) that a clip object lets through,
// limited to the surface.
std::vector<RECTL> ClipRects(const SURFOBJ* surface, CLIPOBJ* clip, const RECTL& area);

// ---- brushes ----
// The pixel value a brush paints at (x, y); FALSE when the brush has no
// colour the engine can draw (a device-realised pattern).
bool BrushPixel(BRUSHOBJ* brush, LONG x, LONG y, const POINTL* origin, ULONG* value);

// ---- filling ----
struct EdgePoint {
  double x;
  double y;
};
// Fills polygons (each a closed list of points in pixels) with the brush,
// even-odd or winding, sampling pixel centres.
void FillPolygons(SURFOBJ* surface, CLIPOBJ* clip,
                  const std::vector<std::vector<EdgePoint>>& polygons, bool winding,
                  BRUSHOBJ* brush, const POINTL* origin, BYTE rop3);
// The figures of a path flattened to points in pixels, with closed flags.
struct Figure {
  std::vector<EdgePoint> points;
  bool closed = false;
};
std::vector<Figure> FlattenPath(PATHOBJ* path);
// Engine-made paths (not counted as service calls).
PATHOBJ* NewPath();
void DeletePath(PATHOBJ* path);
void AddRectangle(PATHOBJ* path, const RECTL& rect);
bool PathMoveTo(PATHOBJ* path, POINTFIX point);
bool PathLinesTo(PATHOBJ* path, const POINTFIX* points, ULONG count);
bool PathBeziersTo(PATHOBJ* path, const POINTFIX* points, ULONG count);
bool PathClose(PATHOBJ* path);
// The ROP3 of a MIX's foreground (R2_*) mix.
BYTE MixToRop3(MIX mix);
// The pixel value of an RGB colour (0x00BBGGRR) on a surface without a
// colour translation: 24 and 32 bits hold blue in the first byte, 16 bits
// are 5-5-5, 8 bits a grey level, 1 bit black (0) or white (1).
ULONG PixelFromRgb(const SURFOBJ* surface, ULONG rgb);

}  // namespace eng
