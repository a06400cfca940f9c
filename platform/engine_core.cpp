// The graphics-engine stand-in's objects: call counters and injected
// failures, engine memory, devices, surfaces and palettes, and the small
// engine objects (brushes, clip regions, colour translations, transforms).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace eng {
namespace {

// Hands out engine objects to a driver under test and answers its service calls, most of which
// pass first through Enter, where the call is counted and may be told to fail. Devices, surfaces
// and palettes live behind handles and are held by shared pointers, while brushes, clips,
// transforms and colour translations are raw pointers found again through a registry per kind.
// Drawing code reads them through eng::ClipRects, eng::Translate and eng::BrushPixel. A device
// must exist before a surface is associated with it or a pattern brush is realised through it.
struct ServiceState {
  ULONG calls = 0;
  ULONG failuresLeft = 0;
};

// Guards the counters and the pending failures together. Being a local static, it is built on
// first use, so a call made during static initialisation elsewhere finds it ready.
std::mutex& CounterMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, ServiceState>& Services() {
  static std::map<std::string, ServiceState> services;
  return services;
}

// A depth rather than a flag, so nested scopes work: counting resumes when the outermost scope
// ends. Being per thread, it leaves calls made by other threads counted.
thread_local int t_uncounted = 0;

}  // namespace

UncountedScope::UncountedScope() {
  ++t_uncounted;
}
UncountedScope::~UncountedScope() {
  --t_uncounted;
}

// Gate at the head of a service: true means carry on, false means the caller must return its
// failure value. After Eng_FailCalls("EngAllocMem", 2), two calls get false and the third gets
// true, and the call count rises by three.
bool Enter(const char* service) {
  // Uncounted calls leave before the failure test too, so the engine's own use of a service cannot
  // use up a failure meant for the driver.
  if (t_uncounted > 0) return true;
  std::lock_guard<std::mutex> lock(CounterMutex());
  // The entry is created on first use with zero calls and no failures, so services need no
  // registration.
  ServiceState& state = Services()[service];
  ++state.calls;
  if (state.failuresLeft > 0) {
    --state.failuresLeft;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// The shared pointer keeps the device alive for the caller even if its handle is released
// meanwhile. Callers test the result for null.
std::shared_ptr<Device> DeviceOf(HDEV device) {
  return plat::LookupHandleAs<Device>(device);
}
std::shared_ptr<Surface> SurfaceOf(HSURF surface) {
  return plat::LookupHandleAs<Surface>(surface);
}

// Rectangles are half-open: {0,0,10,10} and {10,0,20,10} give left 10 and right 10, which counts
// as no overlap. On false `out` is left untouched. The result is built in a local first, so `out`
// may be one of the inputs.
bool Intersect(const RECTL& a, const RECTL& b, RECTL* out) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  if (out) *out = r;
  return true;
}

// Swaps reversed edges, so {10,0,2,5} becomes {2,0,10,5}. An empty rectangle stays empty, and
// callers still have to test for that.
RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

}  // namespace eng

using eng::Enter;

// ---- counters ----

PLATAPI ULONG Eng_GetCallCount(const char* service) {
  if (!service) return 0;
  std::lock_guard<std::mutex> lock(eng::CounterMutex());
  // Uses find rather than [], so asking about a service that was not called adds no entry.
  auto it = eng::Services().find(service);
  return it == eng::Services().end() ? 0 : it->second.calls;
}

PLATAPI void Eng_ResetCallCounts(void) {
  std::lock_guard<std::mutex> lock(eng::CounterMutex());
  // Clears the counts alone; failures still pending stay armed.
  for (auto& [name, state] : eng::Services()) state.calls = 0;
}

PLATAPI void Eng_FailCalls(const char* service, ULONG count) {
  if (!service) return;
  std::lock_guard<std::mutex> lock(eng::CounterMutex());
  // Replaces what was left of an earlier request instead of adding to it, and works for a service
  // that has not been called yet.
  eng::Services()[service].failuresLeft = count;
}

PLATAPI void Eng_ClearFailures(void) {
  std::lock_guard<std::mutex> lock(eng::CounterMutex());
  for (auto& [name, state] : eng::Services()) state.failuresLeft = 0;
}

// ---- memory ----

PLATAPI PVOID WINAPI EngAllocMem(ULONG flags, ULONG bytes, ULONG tag) {
  (void)flags;
  (void)tag;
  if (!Enter("EngAllocMem")) return nullptr;
  // The block comes back zeroed whatever the flags ask for. A request for 0 bytes takes one byte,
  // so that null can mean failure alone.
  void* mem = calloc(1, bytes ? bytes : 1);
  if (!mem) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return mem;
}

PLATAPI void WINAPI EngFreeMem(PVOID mem) {
  // The result is ignored on purpose in services that cannot report failure: an injected failure
  // is used up here, but the memory is still released.
  Enter("EngFreeMem");
  free(mem);
}

PLATAPI PVOID WINAPI EngAllocUserMem(SIZE_T bytes, ULONG tag) {
  (void)tag;
  if (!Enter("EngAllocUserMem")) return nullptr;
  void* mem = calloc(1, bytes ? bytes : 1);
  if (!mem) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return mem;
}

PLATAPI void WINAPI EngFreeUserMem(PVOID mem) {
  Enter("EngFreeUserMem");
  free(mem);
}

PLATAPI BOOL WINAPI EngWritePrinter(HANDLE printer, LPVOID data, DWORD bytes, LPDWORD written) {
  if (!Enter("EngWritePrinter")) return FALSE;
  return WritePrinter(printer, data, bytes, written);
}

// ---- devices ----

PLATAPI HDEV Eng_CreateDevice(DHPDEV pdev, const DRVFN* functions, ULONG count) {
  auto device = std::make_shared<eng::Device>();
  device->pdev = pdev;
  // The table is copied into the device, so the caller's array need not outlive this call. If an
  // index appears twice, the later entry wins, and a null table leaves the device without
  // functions.
  for (ULONG i = 0; functions && i < count; ++i)
    device->functions[functions[i].iFunc] = functions[i].pfn;
  return plat::NewHandle(device);
}

PLATAPI BOOL Eng_SetDevicePdev(HDEV handle, DHPDEV pdev) {
  auto device = eng::DeviceOf(handle);
  if (!device) return FALSE;
  // Changes the device record alone. Surfaces hold the copy of the PDEV taken when
  // EngAssociateSurface ran.
  device->pdev = pdev;
  return TRUE;
}

PLATAPI BOOL Eng_DeleteDevice(HDEV handle) {
  if (!eng::DeviceOf(handle)) return FALSE;
  return plat::ReleaseHandle(handle) ? TRUE : FALSE;
}

// ---- surfaces ----

namespace {

// One sequence shared by surfaces, colour translations and clips. It starts at 1, and a new number
// tells a driver that caches by iUniq that the object is a different one or has changed.
std::atomic<ULONG> g_nextUniq{1};

std::mutex& LockMutex() {
  static std::mutex m;
  return m;
}
// Locked surfaces stay alive until unlocked, even when deleted meanwhile.
std::map<SURFOBJ*, std::pair<std::shared_ptr<eng::Surface>, int>>& Locks() {
  static std::map<SURFOBJ*, std::pair<std::shared_ptr<eng::Surface>, int>> locks;
  return locks;
}

}  // namespace

PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF deviceSurface, SIZEL size, ULONG formatCompat) {
  if (!Enter("EngCreateDeviceSurface")) return nullptr;
  if (size.cx <= 0 || size.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_shared<eng::Surface>();
  surface->so.dhsurf = deviceSurface;
  surface->so.sizlBitmap = size;
  surface->so.iBitmapFormat = formatCompat;
  surface->so.iType = STYPE_DEVICE;
  surface->so.iUniq = g_nextUniq++;
  HSURF handle = plat::NewHandle(surface);
  // The handle exists only once the surface is registered, so this field has to be filled in
  // afterwards.
  surface->so.hsurf = handle;
  return handle;
}

PLATAPI HBITMAP WINAPI EngCreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags,
                                       PVOID bits) {
  if (!Enter("EngCreateBitmap")) return nullptr;
  return eng::CreateBitmap(size, stride, format, flags, bits);
}

// Does the work of EngCreateBitmap without counting, so the engine can make bitmaps for itself, as
// Eng_CreateBrush does for hatch cells. With `bits` given the surface merely points at them: the
// caller keeps ownership and must keep them valid while the surface is in use.
HBITMAP eng::CreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags, PVOID bits) {
  ULONG bpp = eng::FormatBits(format);
  if (bpp == 0 || size.cx <= 0 || size.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes. The arithmetic is in 64 bits so that large sizes are rejected below instead of
  // wrapping.
  uint64_t rowBytes = ((uint64_t)size.cx * bpp + 31) / 32 * 4;
  // Just the size of the stride counts; its sign is dropped, because BMF_TOPDOWN decides the row
  // order.
  uint64_t delta = stride != 0 ? (uint64_t)std::llabs((long long)stride) : rowBytes;
  uint64_t total = delta * (uint64_t)size.cy;
  // A given stride need not be a multiple of four, but it must hold the pixels of one row: 5
  // pixels of 24 bits need at least 15 bytes. The upper limit keeps the total and the stride
  // within the 32-bit fields set below.
  if (delta < ((uint64_t)size.cx * bpp + 7) / 8 || total > 0x7FFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto surface = std::make_shared<eng::Surface>();
  BYTE* base = static_cast<BYTE*>(bits);
  if (!base) {
    surface->ownBits.reset(static_cast<BYTE*>(std::calloc(total, 1)));
    if (!surface->ownBits) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    base = surface->ownBits.get();
  }
  SURFOBJ& so = surface->so;
  so.sizlBitmap = size;
  so.cjBits = (ULONG)total;
  so.pvBits = base;
  if (flags & BMF_TOPDOWN) {
    so.pvScan0 = base;
    so.lDelta = (LONG)delta;
  } else {
    // A bottom-up bitmap has its top row last in memory. With 8 rows of 4 bytes pvScan0 is base +
    // 28 and lDelta is -4, so pvScan0 + y * lDelta reaches row y in either orientation.
    so.pvScan0 = base + delta * (uint64_t)(size.cy - 1);
    so.lDelta = -(LONG)delta;
  }
  so.iUniq = g_nextUniq++;
  so.iBitmapFormat = format;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = (USHORT)(flags & BMF_TOPDOWN);
  HSURF handle = plat::NewHandle(surface);
  so.hsurf = handle;
  return handle;
}

PLATAPI BOOL WINAPI EngAssociateSurface(HSURF handle, HDEV engineDevice, FLONG hooks) {
  if (!Enter("EngAssociateSurface")) return FALSE;
  auto surface = eng::SurfaceOf(handle);
  auto device = eng::DeviceOf(engineDevice);
  if (!surface || !device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  surface->so.hdev = engineDevice;
  // A copy taken at this moment, so the device's PDEV should be set before its surfaces are
  // associated.
  surface->so.dhpdev = device->pdev;
  surface->hooks = hooks;
  return TRUE;
}

PLATAPI BOOL WINAPI EngMarkBandingSurface(HSURF handle) {
  if (!Enter("EngMarkBandingSurface")) return FALSE;
  auto surface = eng::SurfaceOf(handle);
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  surface->banding = true;
  return TRUE;
}

PLATAPI BOOL WINAPI EngDeleteSurface(HSURF handle) {
  if (!Enter("EngDeleteSurface")) return FALSE;
  // The handle must resolve as a surface before it is released, so a handle of another kind is
  // refused with an error.
  if (!eng::SurfaceOf(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return plat::ReleaseHandle(handle) ? TRUE : FALSE;
}

PLATAPI SURFOBJ* WINAPI EngLockSurface(HSURF handle) {
  if (!Enter("EngLockSurface")) return nullptr;
  auto surface = eng::SurfaceOf(handle);
  if (!surface) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(LockMutex());
  // Locking the same surface again finds the same entry and raises its count, so each lock needs
  // an unlock of its own.
  auto& entry = Locks()[&surface->so];
  entry.first = surface;
  ++entry.second;
  return &surface->so;
}

PLATAPI void WINAPI EngUnlockSurface(SURFOBJ* so) {
  Enter("EngUnlockSurface");
  std::lock_guard<std::mutex> lock(LockMutex());
  auto it = Locks().find(so);
  // A pointer that is not locked is ignored, so a surplus unlock does nothing.
  if (it == Locks().end()) return;
  // Erasing the entry drops the reference; if the surface's handle is already gone, the surface is
  // destroyed here and `so` is no longer valid.
  if (--it->second.second <= 0) Locks().erase(it);
}

PLATAPI FLONG Eng_GetSurfaceHooks(HSURF handle) {
  auto surface = eng::SurfaceOf(handle);
  return surface ? surface->hooks : 0;
}

PLATAPI BOOL Eng_IsBandingSurface(HSURF handle) {
  auto surface = eng::SurfaceOf(handle);
  return surface && surface->banding ? TRUE : FALSE;
}

// ---- palettes ----

PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red,
                                         FLONG green, FLONG blue) {
  (void)red;
  (void)green;
  (void)blue;
  if (!Enter("EngCreatePalette")) return nullptr;
  if (mode != PAL_INDEXED && mode != PAL_BITFIELDS && mode != PAL_RGB && mode != PAL_BGR &&
      mode != PAL_CMYK) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An indexed palette may be empty, but a count without colours is an error.
  if (mode == PAL_INDEXED && count > 0 && !colors) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto palette = std::make_shared<eng::Palette>();
  palette->mode = mode;
  // The colours are copied, and kept for indexed palettes alone; in the other modes the array is
  // ignored.
  if (mode == PAL_INDEXED && colors) palette->colors.assign(colors, colors + count);
  return plat::NewHandle(palette);
}

PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE handle) {
  if (!Enter("EngDeletePalette")) return FALSE;
  if (!plat::LookupHandleAs<eng::Palette>(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return plat::ReleaseHandle(handle) ? TRUE : FALSE;
}

// ---- colour translation ----

namespace {

// The XLATEOBJ handed out is a member of this record, so both share one lifetime. A translation
// works either through `table` or through the two flags.
struct Xlate {
  XLATEOBJ xo{};
  std::vector<ULONG> table;
  std::vector<ULONG> sourceColors;
  bool swapRedBlue = false;
  bool from555 = false;  // 16-bit pixels: five bits each of blue, green, red from the top
};
eng::Registry<XLATEOBJ, Xlate>& Xlates() {
  static eng::Registry<XLATEOBJ, Xlate> registry;
  return registry;
}
// Exchanges the lowest and the third byte, so 0x00112233 becomes 0x00332211. The top byte is
// dropped.
ULONG SwapRedBlue(ULONG c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

PLATAPI XLATEOBJ* Eng_CreateXlate(ULONG sourceMode, ULONG count, const ULONG* colors,
                                  ULONG targetMode) {
  // Refused before anything is allocated, so this path has nothing to release.
  if (targetMode != PAL_RGB && targetMode != PAL_BGR) return nullptr;
  auto* x = new Xlate;
  x->xo.iUniq = g_nextUniq++;
  x->xo.iSrcType = (USHORT)sourceMode;
  x->xo.iDstType = (USHORT)targetMode;
  if (sourceMode == PAL_INDEXED) {
    for (ULONG i = 0; colors && i < count; ++i) {
      // Source colours are kept as given, without the top byte, so that XLATEOBJ_cGetPalette can
      // answer XO_SRCPALETTE; `table` holds the same colours in the target's byte order.
      x->sourceColors.push_back(colors[i] & 0xFFFFFF);
      x->table.push_back(targetMode == PAL_RGB ? colors[i] & 0xFFFFFF : SwapRedBlue(colors[i]));
    }
    x->xo.flXlate = XO_TABLE;
    x->xo.cEntries = (ULONG)x->table.size();
    // Taken after the table is filled, because a growing vector moves its storage. The table must
    // not change size from here on.
    x->xo.pulXlate = x->table.data();
  } else if (sourceMode == PAL_BITFIELDS) {
    x->from555 = true;
    // Translate builds its result with red in the lowest byte, which is the PAL_RGB order, so a
    // PAL_BGR target needs one more swap.
    x->swapRedBlue = targetMode == PAL_BGR;
  } else if (sourceMode == targetMode) {
    x->xo.flXlate = XO_TRIVIAL;
  } else {
    x->swapRedBlue = true;
  }
  Xlates().Add(&x->xo, x);
  return &x->xo;
}

PLATAPI void Eng_DeleteXlate(XLATEOBJ* xo) {
  Xlate* x = Xlates().Find(xo);
  if (!x) return;
  // Leaves the registry before the memory goes, so a lookup cannot return a deleted record.
  Xlates().Remove(xo);
  delete x;
}

// Translates one pixel value without counting a call. A null or trivial translation returns the
// value unchanged. The table case reads the public fields, so it also works for an XLATEOBJ that
// is not in the registry.
ULONG eng::Translate(XLATEOBJ* xo, ULONG value) {
  if (!xo || (xo->flXlate & XO_TRIVIAL)) return value;
  if (xo->flXlate & XO_TABLE) {
    // An index beyond the table gives 0 instead of reading past its end.
    if (!xo->pulXlate || value >= xo->cEntries) return 0;
    return xo->pulXlate[value];
  }
  Xlate* x = Xlates().Find(xo);
  if (x && x->from555) {
    // Each five-bit channel widened to eight bits: 0x1F gives 0xFF.
    auto widen = [](ULONG c) { return (c << 3) | (c >> 2); };
    // Bits 10-14 go to the lowest byte, bits 5-9 to the second and bits 0-4 to the third. 0x7C00
    // gives 0x0000FF, or 0xFF0000 after the swap for PAL_BGR.
    const ULONG rgb = widen((value >> 10) & 0x1F) | (widen((value >> 5) & 0x1F) << 8) |
                      (widen(value & 0x1F) << 16);
    return x->swapRedBlue ? SwapRedBlue(rgb) : rgb;
  }
  if (x && x->swapRedBlue) return SwapRedBlue(value);
  return value;
}

PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* xo, ULONG color) {
  Enter("XLATEOBJ_iXlate");
  return eng::Translate(xo, color);
}

PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* xo, ULONG which, ULONG count, ULONG* palette) {
  if (!Enter("XLATEOBJ_cGetPalette")) return 0;
  if (!xo) return 0;
  const ULONG* source = nullptr;
  ULONG available = 0;
  Xlate* x = Xlates().Find(xo);
  if (which == XO_SRCPALETTE && x) {
    source = x->sourceColors.data();
    available = (ULONG)x->sourceColors.size();
  } else if (which == XO_DESTPALETTE && (xo->flXlate & XO_TABLE)) {
    source = xo->pulXlate;
    available = xo->cEntries;
  }
  // A null buffer asks how many entries there are. Otherwise the copy is cut to the smaller of
  // `count` and what exists, and a palette that is not available gives 0.
  if (!palette) return available;
  ULONG n = std::min(count, available);
  if (n) memcpy(palette, source, n * sizeof(ULONG));
  return n;
}

// ---- transforms ----

namespace {

struct Xform {
  XFORMOBJ xo{};
  XFORML m{};
};
eng::Registry<XFORMOBJ, Xform>& Xforms() {
  static eng::Registry<XFORMOBJ, Xform> registry;
  return registry;
}

}  // namespace

PLATAPI XFORMOBJ* Eng_CreateXform(const XFORML* matrix) {
  auto* x = new Xform;
  if (matrix)
    x->m = *matrix;
  else
    x->m = XFORML{1, 0, 0, 1, 0, 0};
  Xforms().Add(&x->xo, x);
  return &x->xo;
}

PLATAPI void Eng_DeleteXform(XFORMOBJ* xo) {
  Xform* x = Xforms().Find(xo);
  if (!x) return;
  Xforms().Remove(xo);
  delete x;
}

// Uncounted access for the engine's own code. False means the object is not registered, and
// `matrix` is then left as it was; it must not be null.
bool eng::GetXform(XFORMOBJ* xo, XFORML* matrix) {
  Xform* x = Xforms().Find(xo);
  if (!x) return false;
  *matrix = x->m;
  return true;
}

PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* xo, XFORML* matrix) {
  if (!Enter("XFORMOBJ_iGetXform")) return DDI_ERROR;
  Xform* x = Xforms().Find(xo);
  if (!x) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return DDI_ERROR;
  }
  if (matrix) *matrix = x->m;
  const XFORML& m = x->m;
  // The tests run from the most general class down and the first match wins, so a scale with an
  // offset is reported as GX_SCALE.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* xo, ULONG mode, ULONG count, PVOID in,
                                         PVOID out) {
  if (!Enter("XFORMOBJ_bApplyXform")) return FALSE;
  Xform* x = Xforms().Find(xo);
  if (!x || !in || !out || mode > XF_INV_FXTOL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A working copy, since the inverse modes replace it and the object's own matrix must stay as it
  // is.
  XFORML m = x->m;
  bool inverse = mode == XF_INV_LTOL || mode == XF_INV_FXTOL;
  if (inverse) {
    double det = (double)m.eM11 * m.eM22 - (double)m.eM12 * m.eM21;
    // A matrix that flattens the plane, such as one with eM11 = 0 and no shear, has no inverse.
    // Nothing has been written to `out` at this point.
    if (det == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    XFORML inv;
    inv.eM11 = (FLOATL)(m.eM22 / det);
    inv.eM12 = (FLOATL)(-m.eM12 / det);
    inv.eM21 = (FLOATL)(-m.eM21 / det);
    inv.eM22 = (FLOATL)(m.eM11 / det);
    // The inverse offset is the negated offset put through the inverted linear part. With eM11 = 2
    // and eDx = 10 the inverse has 0.5 and -5, so 30 maps back to 10.
    inv.eDx = -(m.eDx * inv.eM11 + m.eDy * inv.eM21);
    inv.eDy = -(m.eDx * inv.eM12 + m.eDy * inv.eM22);
    m = inv;
  }
  // Input is in 28.4 for XF_INV_FXTOL, output in 28.4 for XF_LTOFX.
  double inScale = mode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  double outScale = mode == XF_LTOFX ? 16.0 : 1.0;
  const POINTL* src = static_cast<const POINTL*>(in);
  POINTL* dst = static_cast<POINTL*>(out);
  std::vector<POINTL> copy(src, src + count);  // in and out may be the same array
  for (ULONG i = 0; i < count; ++i) {
    double px = copy[i].x * inScale, py = copy[i].y * inScale;
    // Points are row vectors, so eM21 carries y into x and eM12 carries x into y.
    double rx = px * m.eM11 + py * m.eM21 + m.eDx;
    double ry = px * m.eM12 + py * m.eM22 + m.eDy;
    // Rounds to nearest, halves away from zero. With eM11 = 2 and eDx = 10, x = 3 gives 16, or 256
    // in 28.4 for XF_LTOFX.
    dst[i].x = (LONG)std::lround(rx * outScale);
    dst[i].y = (LONG)std::lround(ry * outScale);
  }
  return TRUE;
}

// ---- clip regions ----

namespace {

struct Clip {
  CLIPOBJ co{};
  std::vector<RECTL> rects;
  POINTL boundsOrigin{0, 0};  // top-left of rclBounds when the rectangles were set
};
eng::Registry<CLIPOBJ, Clip>& Clips() {
  static eng::Registry<CLIPOBJ, Clip> registry;
  return registry;
}

// A snapshot of the region taken by CLIPOBJ_cEnumStart plus the position of the next rectangle, so
// changes to the clip do not disturb an enumeration under way.
struct ClipEnum {
  std::vector<RECTL> rects;
  size_t next = 0;
};
std::mutex& ClipEnumMutex() {
  static std::mutex m;
  return m;
}
std::map<const CLIPOBJ*, ClipEnum>& ClipEnums() {
  static std::map<const CLIPOBJ*, ClipEnum> enums;
  return enums;
}

// The region as rectangles in the clip's present position. Clips that are not complex, and complex
// ones that are not registered, give their bounds, or nothing when those are empty. `co` must not
// be null.
std::vector<RECTL> RegionRects(CLIPOBJ* co) {
  std::vector<RECTL> rects;
  if (co->iDComplexity == DC_COMPLEX) {
    // A caller that moves the bounds (to draw into a bitmap of its own)
    // moves the region with them.
    if (Clip* c = Clips().Find(co)) {
      rects = c->rects;
      // The shift is the move of the top-left corner since Eng_SetClipRects: bounds set at (100,
      // 50) and now at (0, 0) shift the rectangles by (-100, -50). Changing just the right or
      // bottom edge does not alter them.
      const LONG dx = co->rclBounds.left - c->boundsOrigin.x;
      const LONG dy = co->rclBounds.top - c->boundsOrigin.y;
      for (RECTL& r : rects) r = RECTL{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
      return rects;
    }
  }
  RECTL r = co->rclBounds;
  if (r.left < r.right && r.top < r.bottom) rects.push_back(r);
  return rects;
}

}  // namespace

// The parts of `area` that may be drawn, cut to the surface and then to the clip. An empty result
// means there is nothing to draw. Pieces follow the order of the region, and overlapping
// rectangles give overlapping pieces.
std::vector<RECTL> eng::ClipRects(const SURFOBJ* surface, CLIPOBJ* clip, const RECTL& area) {
  std::vector<RECTL> out;
  RECTL limit{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  RECTL a;
  if (!Intersect(area, limit, &a)) return out;
  // A trivial clip does not restrict drawing, so its bounds are not consulted here.
  if (!clip || clip->iDComplexity == DC_TRIVIAL) {
    out.push_back(a);
    return out;
  }
  for (const RECTL& r : RegionRects(clip)) {
    RECTL part;
    if (Intersect(r, a, &part)) out.push_back(part);
  }
  return out;
}

PLATAPI CLIPOBJ* WINAPI EngCreateClip(void) {
  if (!Enter("EngCreateClip")) return nullptr;
  return eng::CreateClip();
}

CLIPOBJ* eng::CreateClip() {
  auto* c = new Clip;
  c->co.iUniq = g_nextUniq++;
  c->co.iDComplexity = DC_TRIVIAL;
  c->co.iFComplexity = FC_RECT;
  c->co.iMode = TC_RECTANGLES;
  Clips().Add(&c->co, c);
  return &c->co;
}

PLATAPI void WINAPI EngDeleteClip(CLIPOBJ* co) {
  Enter("EngDeleteClip");
  eng::DeleteClip(co);
}

void eng::DeleteClip(CLIPOBJ* co) {
  Clip* c = Clips().Find(co);
  if (!c) return;
  Clips().Remove(co);
  {
    // The enumeration is keyed by address, so it must go with the clip; otherwise a new clip at
    // the same address would continue the old one.
    std::lock_guard<std::mutex> lock(ClipEnumMutex());
    ClipEnums().erase(co);
  }
  delete c;
}

// Replaces the region. Rectangles are put in order and empty ones dropped, but the choice between
// rectangle and complex follows the `count` passed in: three rectangles of which one survives
// still make a complex region.
PLATAPI BOOL Eng_SetClipRects(CLIPOBJ* co, const RECTL* bounds, const RECTL* rects, ULONG count) {
  Clip* c = Clips().Find(co);
  if (!c) return FALSE;
  c->rects.clear();
  for (ULONG i = 0; rects && i < count; ++i) {
    RECTL r = eng::Ordered(rects[i]);
    if (r.left < r.right && r.top < r.bottom) c->rects.push_back(r);
  }
  // A fresh number for each change, so that a driver which cached the old region by iUniq notices.
  c->co.iUniq = g_nextUniq++;
  if (!rects || count == 0) {
    c->co.iDComplexity = DC_TRIVIAL;
    c->co.iFComplexity = FC_RECT;
    c->co.rclBounds = bounds ? *bounds : RECTL{0, 0, 0, 0};
  } else if (c->rects.size() <= 1 && count == 1) {
    c->co.iDComplexity = DC_RECT;
    c->co.iFComplexity = FC_RECT;
    // A single empty rectangle stays DC_RECT with empty bounds, which clips everything away;
    // marking it trivial would let everything through.
    c->co.rclBounds = c->rects.empty() ? RECTL{0, 0, 0, 0} : c->rects[0];
  } else {
    c->co.iDComplexity = DC_COMPLEX;
    c->co.iFComplexity = FC_COMPLEX;
    RECTL u{0, 0, 0, 0};
    for (size_t i = 0; i < c->rects.size(); ++i) {
      const RECTL& r = c->rects[i];
      // The first rectangle starts the union; starting from the zero rectangle would stretch the
      // bounds to (0, 0).
      if (i == 0)
        u = r;
      else
        u = RECTL{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                  std::max(u.bottom, r.bottom)};
    }
    c->co.rclBounds = u;
  }
  c->boundsOrigin = POINTL{c->co.rclBounds.left, c->co.rclBounds.top};
  return TRUE;
}

PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* co, BOOL all, ULONG type, ULONG direction,
                                        ULONG limit) {
  (void)all;
  if (!Enter("CLIPOBJ_cEnumStart")) return DDI_ERROR;
  if (!co || type != CT_RECTANGLES) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return DDI_ERROR;
  }
  ClipEnum e;
  e.rects = RegionRects(co);
  // Sorts by row first and by column within a row. CD_LEFTUP puts the largest top first and, among
  // equal tops, the largest left.
  auto byRows = [direction](const RECTL& a, const RECTL& b) {
    bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
    bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  };
  if (direction != CD_ANY) std::stable_sort(e.rects.begin(), e.rects.end(), byRows);
  ULONG n = (ULONG)e.rects.size();
  std::lock_guard<std::mutex> lock(ClipEnumMutex());
  // Each clip has one enumeration; starting again replaces it and goes back to the first
  // rectangle.
  ClipEnums()[co] = std::move(e);
  // With a limit of 10 and 12 rectangles the answer is 0xFFFFFFFF, for more than the limit. A
  // limit of 0 gives the full count.
  return (limit != 0 && n > limit) ? 0xFFFFFFFF : n;
}

PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* co, ULONG bytes, ULONG* out) {
  if (!Enter("CLIPOBJ_bEnum")) return FALSE;
  // Demanding a whole ENUMRECTS guarantees room for at least one rectangle, so a loop over the
  // batches always advances.
  if (!co || !out || bytes < sizeof(ENUMRECTS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ENUMRECTS* er = reinterpret_cast<ENUMRECTS*>(out);
  // The header is taken off first: with a 4-byte count and 16-byte rectangles, 100 bytes hold (100
  // - 4) / 16 = 6.
  size_t room = (bytes - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  std::lock_guard<std::mutex> lock(ClipEnumMutex());
  auto it = ClipEnums().find(co);
  if (it == ClipEnums().end()) {
    er->c = 0;
    return FALSE;
  }
  ClipEnum& e = it->second;
  size_t n = std::min(room, e.rects.size() - e.next);
  for (size_t i = 0; i < n; ++i) er->arcl[i] = e.rects[e.next + i];
  er->c = (ULONG)n;
  e.next += n;
  // TRUE means more remain, so the last batch arrives together with FALSE. A caller has to use
  // er->c rectangles before it tests the result.
  return e.next < e.rects.size() ? TRUE : FALSE;
}

PLATAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* co) {
  if (!Enter("CLIPOBJ_ppoGetPath")) return nullptr;
  if (!co) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  PATHOBJ* path = eng::NewPath();
  for (const RECTL& r : RegionRects(co)) eng::AddRectangle(path, r);
  return path;
}

// ---- brushes ----

namespace {

// `target` and `xlate` are borrowed and used again when the brush is realised, so they must
// outlive it. The pattern surface is released with the brush only when `ownPattern` is set.
struct Brush {
  BRUSHOBJ bo{};
  HDEV device = nullptr;
  SURFOBJ* target = nullptr;
  HSURF pattern = nullptr;
  bool ownPattern = false;
  XLATEOBJ* xlate = nullptr;
  ULONG hatch = 0;
  std::unique_ptr<BYTE[]> realisation;
};
eng::Registry<BRUSHOBJ, Brush>& Brushes() {
  static eng::Registry<BRUSHOBJ, Brush> registry;
  return registry;
}
// Realisations of brushes the engine did not make (a test's own BRUSHOBJ).
std::mutex& ForeignMutex() {
  static std::mutex m;
  return m;
}
std::map<const BRUSHOBJ*, std::unique_ptr<BYTE[]>>& ForeignRealisations() {
  static std::map<const BRUSHOBJ*, std::unique_ptr<BYTE[]>> map;
  return map;
}

// 8 x 8 hatch cells: set bits are the hatch lines.
const BYTE kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

}  // namespace

PLATAPI BRUSHOBJ* Eng_CreateBrush(ULONG color, HDEV device, SURFOBJ* target, HSURF pattern,
                                  XLATEOBJ* xlate, ULONG hatch) {
  auto* b = new Brush;
  b->bo.iSolidColor = color;
  b->device = device;
  b->target = target;
  b->pattern = pattern;
  b->xlate = xlate;
  b->hatch = hatch;
  // The hatch is used only for a brush that is not solid and has no pattern of its own; an
  // explicit pattern takes precedence.
  if (color == 0xFFFFFFFF && !pattern && hatch < 6) {
    // A hatch brush carries its cell as a 1-bit pattern surface.
    HBITMAP cell = eng::CreateBitmap(SIZEL{8, 8}, 4, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (auto s = eng::SurfaceOf(cell)) {
      // Rows lie 4 bytes apart, the stride passed above, and the 8 pixels of a row fill its first
      // byte. Set bits read as pixel 1 and clear bits as 0, which the translation then turns into
      // colours.
      for (int y = 0; y < 8; ++y) static_cast<BYTE*>(s->so.pvScan0)[y * 4] = kHatchRows[hatch][y];
      b->pattern = cell;
      b->ownPattern = true;
    }
  }
  Brushes().Add(&b->bo, b);
  return &b->bo;
}

PLATAPI void Eng_DeleteBrush(BRUSHOBJ* bo) {
  Brush* b = Brushes().Find(bo);
  if (!b) return;
  Brushes().Remove(bo);
  if (b->ownPattern) plat::ReleaseHandle(b->pattern);
  delete b;
}

// Called by the driver from inside its DrvRealizeBrush to get zeroed memory for the realisation.
// The memory belongs to the engine, and a second allocation for the same brush frees the first, so
// older pointers become invalid.
PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* bo, ULONG bytes) {
  if (!Enter("BRUSHOBJ_pvAllocRbrush")) return nullptr;
  if (!bo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_ptr<BYTE[]> mem(new (std::nothrow) BYTE[bytes ? bytes : 1]());
  if (!mem) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bo->pvRbrush = mem.get();
  if (Brush* b = Brushes().Find(bo)) {
    b->realisation = std::move(mem);
  } else {
    std::lock_guard<std::mutex> lock(ForeignMutex());
    ForeignRealisations()[bo] = std::move(mem);
  }
  return bo->pvRbrush;
}

PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* bo) {
  if (!Enter("BRUSHOBJ_pvGetRbrush")) return nullptr;
  if (!bo) return nullptr;
  // A brush is realised once; later calls return the stored pointer without calling the driver.
  if (bo->pvRbrush) return bo->pvRbrush;
  Brush* b = Brushes().Find(bo);
  if (!b) return nullptr;
  auto device = eng::DeviceOf(b->device);
  auto realize =
      device ? reinterpret_cast<PFN_DrvRealizeBrush>(device->Function(INDEX_DrvRealizeBrush))
             : nullptr;
  if (!realize) return nullptr;
  // Holding the shared pointer keeps the pattern surface alive while the driver works on it.
  auto pattern = eng::SurfaceOf(b->pattern);
  // A hatch index outside 0-5 is passed as 6, meaning that the brush is not one of the six
  // hatches.
  ULONG hatch = b->hatch < 6 ? b->hatch : 6;
  if (!realize(bo, b->target, pattern ? &pattern->so : nullptr, nullptr, b->xlate, hatch)) {
    // The driver may have allocated before it failed, so pointer and memory are both dropped and
    // the next request tries again.
    bo->pvRbrush = nullptr;
    b->realisation.reset();
    return nullptr;
  }
  // Set by BRUSHOBJ_pvAllocRbrush during the callback; it is still null if the driver reported
  // success without allocating.
  return bo->pvRbrush;
}

PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* bo) {
  Enter("BRUSHOBJ_ulGetBrushColor");
  return bo ? bo->iSolidColor : 0xFFFFFFFF;
}

// The colour of a brush at one target pixel, for drawing done by the engine itself without the
// driver's realisation. False means there is no colour to give, and `value` is left unset.
bool eng::BrushPixel(BRUSHOBJ* bo, LONG x, LONG y, const POINTL* origin, ULONG* value) {
  if (!bo) return false;
  if (bo->iSolidColor != 0xFFFFFFFF) {
    *value = bo->iSolidColor;
    return true;
  }
  Brush* b = Brushes().Find(bo);
  if (!b) return false;
  auto pattern = SurfaceOf(b->pattern);
  if (!pattern || !HasPixels(&pattern->so)) return false;
  LONG w = pattern->so.sizlBitmap.cx, h = pattern->so.sizlBitmap.cy;
  LONG px = x - (origin ? origin->x : 0), py = y - (origin ? origin->y : 0);
  // In C++ the remainder of a negative number is negative, so the width is added and the remainder
  // taken again: for width 8, -3 gives -3, then 5. The pattern thus repeats evenly to the left of
  // and above the origin.
  px = ((px % w) + w) % w;
  py = ((py % h) + h) % h;
  *value = Translate(b->xlate, ReadPixel(&pattern->so, px, py));
  return true;
}
