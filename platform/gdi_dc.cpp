// Device contexts: creating and deleting them, their state and its saving,
// the coordinate spaces (mapping modes, world transform), device
// capabilities and printer escapes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/gdi_internal.h"
#include "platform/gdi_session.h"
#include "platform/win_base.h"

namespace gdi {
namespace {

// Keeps the device contexts: it creates them for the screen, windows, printers and memory, holds
// their attributes, and computes the transform from logical to device coordinates. The makers fill
// in a Dc and finish with AddDc, which selects the default objects and hands out the handle; the
// calls then start by looking the handle up with DcOf. Attributes live in the state `s`, which
// SaveDC and RestoreDC copy as a whole, while surface, visible region and printer session belong
// to the Dc itself. A DC with a session gets its capabilities and escapes from the printer driver,
// the others from fixed display values. ToDevice derives the transform afresh on each call, so
// changed mapping fields take effect at once.
constexpr LONG kScreenWidth = 1280;
constexpr LONG kScreenHeight = 1024;
// Atomic because one thread may set the depth while another reads it through GetDeviceCaps.
std::atomic<int> g_displayBits{32};

// Runs for each DC inside AddDc and overwrites these four slots. The bitmap slot is left alone,
// since CreateCompatibleDC has already filled it by then.
void SelectDefaults(Dc& dc) {
  auto select = [](Selected& slot, HGDIOBJ handle) {
    // The slot holds the object as well as its handle, so the object lives on while it is
    // selected.
    slot = Selected{handle, plat::LookupHandleAs<Object>(handle)};
  };
  select(dc.s.pen, GetStockObject(BLACK_PEN));
  select(dc.s.brush, GetStockObject(WHITE_BRUSH));
  select(dc.s.font, GetStockObject(SYSTEM_FONT));
  select(dc.s.palette, GetStockObject(DEFAULT_PALETTE));
}

}  // namespace

// A null handle and an unknown one both set ERROR_INVALID_HANDLE here, so callers just return
// their failure value. The shared pointer keeps the Dc alive for the length of the call, even if
// its handle is released meanwhile.
std::shared_ptr<Dc> DcOf(HDC dc) {
  auto d = dc ? plat::LookupHandleAs<Dc>(dc) : nullptr;
  if (!d) SetLastError(ERROR_INVALID_HANDLE);
  return d;
}

// The last step of making a DC: a pen, brush, font or palette put in earlier would be replaced by
// the defaults.
HDC AddDc(std::shared_ptr<Dc> dc) {
  SelectDefaults(*dc);
  return plat::NewHandle(std::move(dc));
}

// All screen DCs share this one surface, so what one draws another can read. It is made at the
// first request, under the lock so that two threads can't make two; if making it fails, the next
// call tries again.
std::shared_ptr<BitmapObj> ScreenSurface() {
  static std::mutex mutex;
  static std::shared_ptr<BitmapObj> screen;
  std::lock_guard lock(mutex);
  if (!screen) screen = BitmapObj::Make(kScreenWidth, kScreenHeight, DisplayFormat());
  return screen;
}

int DisplayBitsPixel() {
  return g_displayBits.load();
}

// The surface may be larger than the window's part of it: `origin` is added to device coordinates
// to reach surface pixels. `visible` limits the drawing, and the Window kind makes DeleteDC refuse
// the handle.
HDC MakeWindowDc(HWND hwnd, std::shared_ptr<BitmapObj> surface, POINT origin, const Region& visible,
                 bool paintDc) {
  auto dc = std::make_shared<Dc>();
  dc->kind = Dc::Kind::Window;
  dc->surface = std::move(surface);
  dc->origin = origin;
  dc->visible = visible;
  dc->hasVisible = true;
  dc->hwnd = hwnd;
  dc->paintDc = paintDc;
  return AddDc(dc);
}

// ---- coordinates ----

bool Matrix::Invert(Matrix* out) const {
  double det = m11 * m22 - m12 * m21;
  // A zero or non-finite determinant means that there is no inverse; `out` is then left unchanged.
  if (det == 0 || !std::isfinite(det)) return false;
  Matrix r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  // The offset is the old one sent through the inverted linear part and negated, so r.m11 to r.m22
  // must be set first. For a scale of 2 and a dx of 10 it is -(10 * 0.5) = -5, and 16 maps back to
  // 16 * 0.5 - 5 = 3.
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  *out = r;
  return true;
}

// Applies this matrix first and `n` second; the order matters. A scale by 2 followed by a move by
// 10 takes 3 to 16, the reverse order takes it to 26.
Matrix Matrix::Then(const Matrix& n) const {
  Matrix r;
  r.m11 = m11 * n.m11 + m12 * n.m21;
  r.m12 = m11 * n.m12 + m12 * n.m22;
  r.m21 = m21 * n.m11 + m22 * n.m21;
  r.m22 = m21 * n.m12 + m22 * n.m22;
  r.dx = dx * n.m11 + dy * n.m21 + n.dx;
  r.dy = dx * n.m12 + dy * n.m22 + n.dy;
  return r;
}

Matrix ToDevice(const Dc& dc) {
  Matrix world;
  // The world transform takes part only in the advanced mode; otherwise the mapping of window to
  // viewport stands alone.
  if (dc.s.graphicsMode == GM_ADVANCED) {
    const XFORM& x = dc.s.world;
    world = Matrix{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
  }
  const DcState& s = dc.s;
  // The window extents are divisors and must not be zero, which is why SetWindowExtEx refuses a
  // zero.
  double sx = (double)s.viewportExt.cx / s.windowExt.cx;
  double sy = (double)s.viewportExt.cy / s.windowExt.cy;
  // Maps the window origin onto the viewport origin. With a scale of 2, a window origin of 10 and
  // a viewport origin of 100, the offset is 100 - 20 = 80, so 10 lands on 100 and 15 on 110.
  Matrix page{
      sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx, s.viewportOrg.y - s.windowOrg.y * sy};
  return world.Then(page);
}

void DevicePointF(const Dc& dc, double x, double y, double* ox, double* oy) {
  ToDevice(dc).Apply(x, y, ox, oy);
}

POINT DevicePoint(const Dc& dc, LONG x, LONG y) {
  double dx, dy;
  DevicePointF(dc, x, y, &dx, &dy);
  // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return POINT{(LONG)std::lround(dx), (LONG)std::lround(dy)};
}

RECT DeviceRect(const Dc& dc, const RECT& r) {
  POINT a = DevicePoint(dc, r.left, r.top), b = DevicePoint(dc, r.right, r.bottom);
  // The corners are ordered again because a mapping whose y axis points up, such as MM_LOMETRIC,
  // swaps top and bottom.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The length of a logical unit step along x after the transform. Taking the length and not just
// m11 keeps the scale right under rotation: a quarter turn with a scale of 2 has m11 = 0 but still
// gives 2.
double ScaleX(const Dc& dc) {
  Matrix m = ToDevice(dc);
  return std::hypot(m.m11, m.m12);
}
double ScaleY(const Dc& dc) {
  Matrix m = ToDevice(dc);
  return std::hypot(m.m21, m.m22);
}

// ---- colours ----

COLORREF RgbOf(const Dc& dc, COLORREF color) {
  // A high byte of 1 marks a palette index: 0x01000005 means entry 5 of the palette selected in
  // the DC. An index beyond its end gives black.
  if ((color >> 24) == 1) {
    WORD index = (WORD)(color & 0xFFFF);
    auto* palette = dc.s.palette.As<PaletteObj>();
    if (palette && index < palette->entries.size()) {
      const PALETTEENTRY& e = palette->entries[index];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return RGB(0, 0, 0);
  }
  // The high byte is dropped, so a PALETTERGB value such as 0x02112233 is treated as the plain
  // colour 0x112233.
  return color & 0xFFFFFF;
}

ULONG PixelOn(const Dc& dc, COLORREF color) {
  // A DC without a surface, such as a printer's, falls back to the display's pixel format.
  return PixelOf(dc.surface ? dc.surface->format : DisplayFormat(), RgbOf(dc, color));
}

}  // namespace gdi

using namespace gdi;

PLATAPI void Plat_SetDisplayBitsPixel(int bits) {
  // Any depth other than 8, 16 or 24 becomes 32, so a request for 4 gives 32.
  g_displayBits = (bits == 8 || bits == 16 || bits == 24) ? bits : 32;
}

// ---- lifetime ----

namespace {

bool IsDisplay(LPCWSTR name) {
  return name && plat::EqualsNoCase(plat::View(name), std::u16string_view(u"DISPLAY"));
}

HDC OpenDc(LPCWSTR driver, LPCWSTR device, const void* devmode, Dc::Kind printerKind) {
  auto dc = std::make_shared<Dc>();
  // The display is meant when the driver is DISPLAY, when only the device is given and is DISPLAY,
  // or when neither is given. The requested Printer kind then turns into Screen, while Info stays
  // Info.
  if (IsDisplay(driver) || (!driver && IsDisplay(device)) || (!driver && !device)) {
    dc->kind = printerKind == Dc::Kind::Info ? Dc::Kind::Info : Dc::Kind::Screen;
    dc->surface = ScreenSurface();
    dc->visible = Region(RECT{0, 0, kScreenWidth, kScreenHeight});
    dc->hasVisible = true;
    return AddDc(dc);
  }
  if (!device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HDC session = Gdi_OpenPrinterDC(nullptr, device, static_cast<const DEVMODEW*>(devmode));
  if (!session) return nullptr;
  dc->kind = printerKind;
  // From here on the DC owns the session, and DeleteDC closes it.
  dc->session = session;
  GDIINFO caps{};
  // The resolution is taken over only when the driver reports one that isn't zero; FixedExtents
  // builds the metric and English mappings from it.
  if (Gdi_GetDeviceInfo(session, &caps, nullptr) && caps.ulLogPixelsX) dc->dpi = caps.ulLogPixelsX;
  return AddDc(dc);
}

}  // namespace

PLATAPI HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void* devmode) {
  return OpenDc(driver, device, devmode, Dc::Kind::Printer);
}

PLATAPI HDC WINAPI CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void* devmode) {
  return OpenDc(driver, device, devmode, Dc::Kind::Info);
}

PLATAPI HDC WINAPI CreateCompatibleDC(HDC handle) {
  std::shared_ptr<Dc> like;
  // A null handle is allowed and means compatible with the display, but a handle that can't be
  // found fails the call.
  if (handle && !(like = DcOf(handle))) return nullptr;
  auto dc = std::make_shared<Dc>();
  dc->kind = Dc::Kind::Memory;
  // A memory DC made for a printer takes its resolution, so the physical mapping modes scale
  // alike, but not its session: it draws into a bitmap.
  if (like && like->session) dc->dpi = like->dpi;
  HBITMAP bitmap = DefaultBitmap();
  dc->s.bitmap = Selected{bitmap, plat::LookupHandleAs<Object>(bitmap)};
  dc->surface = std::static_pointer_cast<BitmapObj>(dc->s.bitmap.object);
  // The visible region has to match the selected bitmap's size; until another one is selected, one
  // pixel can be drawn on.
  dc->visible = Region(RECT{0, 0, 1, 1});
  dc->hasVisible = true;
  return AddDc(dc);
}

PLATAPI BOOL WINAPI DeleteDC(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (dc->kind == Dc::Kind::Window) {
    // Window DCs go back with ReleaseDC or EndPaint.
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Bitmaps that name this DC as their holder are freed of it before the handle goes, or they
  // would stay marked as selected in a DC that no longer exists. Saved levels are searched too, as
  // they can hold a bitmap other than the current one.
  if (auto b = dc->s.bitmap.As<BitmapObj>(); b && b->selectedIn == handle) b->selectedIn = nullptr;
  for (auto& state : dc->saved)
    if (auto b = state.bitmap.As<BitmapObj>(); b && b->selectedIn == handle)
      b->selectedIn = nullptr;
  // The print state is looked up by this handle, so it is dropped while the handle is still valid.
  // The local shared pointer keeps the Dc itself alive until the return.
  ReleasePrintState(handle);
  if (dc->session) Gdi_Close(dc->session);
  plat::ReleaseHandle(handle);
  return TRUE;
}

PLATAPI int WINAPI SaveDC(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  // The new depth is the level RestoreDC takes to get back to this state. Levels start at 1, which
  // leaves 0 for failure.
  return (int)dc->saved.size();
}

PLATAPI BOOL WINAPI RestoreDC(HDC handle, int level) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  int depth = (int)dc->saved.size();
  // A negative level counts back from the latest: at depth 3, -1 means level 3 and -3 means level
  // 1, while -4 gives 0 and is refused below.
  int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HGDIOBJ bitmapBefore = dc->s.bitmap.handle;
  dc->s = dc->saved[(size_t)target - 1];
  // The restored level is removed along with those above it: restoring level 2 of 4 leaves one.
  // The state must be copied out before this, as its entry is destroyed here.
  dc->saved.resize((size_t)target - 1);
  // Surface and visible region are not part of the saved state, so they are set again from the
  // restored bitmap when it differs. Without this the DC would go on drawing into the other
  // bitmap.
  if (dc->kind == Dc::Kind::Memory && dc->s.bitmap.handle != bitmapBefore) {
    if (auto b = std::dynamic_pointer_cast<BitmapObj>(dc->s.bitmap.object)) {
      dc->surface = b;
      dc->visible = Region(RECT{0, 0, b->width, b->height});
      // Stock bitmaps are not marked, since several DCs can hold the same one at once.
      if (!b->stock) b->selectedIn = handle;
    }
  }
  return TRUE;
}

// ---- capabilities and escapes ----

PLATAPI int WINAPI GetDeviceCaps(HDC handle, int index) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  // A printer DC answers from the driver's GDIINFO, read anew on each call. An index missing from
  // this list gives 0, as does a failed query.
  if (dc->session) {
    GDIINFO c{};
    if (!Gdi_GetDeviceInfo(dc->session, &c, nullptr)) return 0;
    switch (index) {
      case DRIVERVERSION:
        return (int)c.ulVersion;
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZSIZE:
        return (int)c.ulHorzSize;
      case VERTSIZE:
        return (int)c.ulVertSize;
      case HORZRES:
        return (int)c.ulHorzRes;
      case VERTRES:
        return (int)c.ulVertRes;
      case BITSPIXEL:
        return (int)c.cBitsPixel;
      case PLANES:
        return (int)c.cPlanes;
      case NUMCOLORS:
        return (int)c.ulNumColors;
      case RASTERCAPS:
        return (int)c.flRaster;
      case TEXTCAPS:
        return (int)c.flTextCaps;
      case LOGPIXELSX:
        return (int)c.ulLogPixelsX;
      case LOGPIXELSY:
        return (int)c.ulLogPixelsY;
      case ASPECTX:
        return (int)c.ulAspectX;
      case ASPECTY:
        return (int)c.ulAspectY;
      case ASPECTXY:
        return (int)c.ulAspectXY;
      case PHYSICALWIDTH:
        return c.szlPhysSize.cx;
      case PHYSICALHEIGHT:
        return c.szlPhysSize.cy;
      case PHYSICALOFFSETX:
        return c.ptlPhysOffset.x;
      case PHYSICALOFFSETY:
        return c.ptlPhysOffset.y;
      case SIZEPALETTE:
        return (int)c.ulNumPalReg;
    }
    return 0;
  }
  // The colour answers below follow this flag, so a depth of 8 changes them together: 20 colours,
  // 256 palette entries and RC_PALETTE.
  bool palette = DisplayBitsPixel() <= 8;
  switch (index) {
    case DRIVERVERSION:
      return 0x4000;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      // The size in millimetres follows from 96 pixels per inch: 1280 * 25.4 / 96 = 338.7, rounded
      // to 339. It has to agree with the LOGPIXELSX answer.
      return (int)std::lround(kScreenWidth * 25.4 / 96);
    case VERTSIZE:
      return (int)std::lround(kScreenHeight * 25.4 / 96);
    case HORZRES:
    case DESKTOPHORZRES:
      return kScreenWidth;
    case VERTRES:
    case DESKTOPVERTRES:
      return kScreenHeight;
    case BITSPIXEL:
      return DisplayBitsPixel();
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case NUMCOLORS:
      return palette ? 20 : -1;
    case CURVECAPS:
      return 511;
    case LINECAPS:
      return 254;
    case POLYGONALCAPS:
      return 255;
    case TEXTCAPS:
      return 0x7E08 | TC_TT_ABLE;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
             RC_STRETCHBLT | RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      // The diagonal of the two aspects above: 36 times the square root of 2 is 50.9, rounded to
      // 51.
      return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return palette ? 256 : 0;
    case NUMRESERVED:
      return palette ? 20 : 0;
    case COLORRES:
      return palette ? 18 : 24;
    case VREFRESH:
      return 60;
  }
  return 0;
}

PLATAPI int WINAPI ExtEscape(HDC handle, int escape, int inSize, LPCSTR in, int outSize,
                             LPSTR out) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  // Negative sizes are refused before the casts below, which would turn -1 into 4294967295 bytes.
  if (!dc->session || inSize < 0 || outSize < 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  const int answer = (int)Gdi_Escape(dc->session, (ULONG)escape, (ULONG)inSize,
                                     const_cast<char*>(in), (ULONG)outSize, out);
  // Recorded after the call because the record includes the driver's answer, whatever that answer
  // is.
  RecordEscape(handle, (ULONG)escape, (ULONG)inSize, in, answer);
  return answer;
}

// ---- attributes ----

namespace {

template <typename T, typename Get>
T Swap(HDC handle, T value, T failed, Get get) {
  auto dc = DcOf(handle);
  if (!dc) return failed;
  // The getter must return a reference into the Dc, hence the explicit `&` return types of the
  // lambdas; a getter returning a copy would not compile here. `failed` comes back only when the
  // DC isn't found.
  T& slot = get(*dc);
  T old = slot;
  slot = value;
  return old;
}

template <typename T, typename Get>
T Read(HDC handle, T failed, Get get) {
  auto dc = DcOf(handle);
  return dc ? get(*dc) : failed;
}

}  // namespace

PLATAPI COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
  // The colour is stored as given. A palette index is resolved by RgbOf at the time of use, so it
  // follows the palette selected then.
  return Swap<COLORREF>(dc, color, CLR_INVALID, [](Dc& d) -> COLORREF& { return d.s.textColor; });
}
PLATAPI COLORREF WINAPI GetTextColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](Dc& d) { return d.s.textColor; });
}
PLATAPI COLORREF WINAPI SetBkColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, color, CLR_INVALID, [](Dc& d) -> COLORREF& { return d.s.bkColor; });
}
PLATAPI COLORREF WINAPI GetBkColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](Dc& d) { return d.s.bkColor; });
}
PLATAPI COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, color, CLR_INVALID,
                        [](Dc& d) -> COLORREF& { return d.s.dcBrushColor; });
}
PLATAPI COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(dc, color, CLR_INVALID, [](Dc& d) -> COLORREF& { return d.s.dcPenColor; });
}

PLATAPI int WINAPI SetBkMode(HDC dc, int mode) {
  // The valid modes are nonzero, so the 0 returned for a refused mode can't be mistaken for a
  // previous one.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Swap<int>(dc, mode, 0, [](Dc& d) -> int& { return d.s.bkMode; });
}
PLATAPI int WINAPI GetBkMode(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.bkMode; });
}
PLATAPI int WINAPI SetROP2(HDC dc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Swap<int>(dc, rop2, 0, [](Dc& d) -> int& { return d.s.rop2; });
}
PLATAPI int WINAPI GetROP2(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.rop2; });
}
PLATAPI int WINAPI SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Swap<int>(dc, mode, 0, [](Dc& d) -> int& { return d.s.fillMode; });
}
PLATAPI int WINAPI GetPolyFillMode(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.fillMode; });
}
PLATAPI int WINAPI SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Swap<int>(dc, mode, 0, [](Dc& d) -> int& { return d.s.stretchMode; });
}
PLATAPI int WINAPI GetStretchBltMode(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.stretchMode; });
}
PLATAPI UINT WINAPI SetTextAlign(HDC dc, UINT align) {
  // Bits outside TA_MASK are dropped silently and don't make the call fail.
  return Swap<UINT>(dc, align & TA_MASK, GDI_ERROR, [](Dc& d) -> UINT& { return d.s.textAlign; });
}
PLATAPI UINT WINAPI GetTextAlign(HDC dc) {
  return Read<UINT>(dc, GDI_ERROR, [](Dc& d) { return d.s.textAlign; });
}
PLATAPI int WINAPI SetTextCharacterExtra(HDC dc, int extra) {
  // Failure is 0x80000000 and not 0 or -1, as both of these are usable spacings.
  return Swap<int>(dc, extra, (int)0x80000000, [](Dc& d) -> int& { return d.s.charExtra; });
}
PLATAPI int WINAPI GetTextCharacterExtra(HDC dc) {
  return Read<int>(dc, (int)0x80000000, [](Dc& d) { return d.s.charExtra; });
}

PLATAPI BOOL WINAPI SetBrushOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = POINT{x, y};
  return TRUE;
}

PLATAPI BOOL WINAPI GetBrushOrgEx(HDC handle, LPPOINT origin) {
  auto dc = DcOf(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->s.brushOrg;
  return TRUE;
}

PLATAPI BOOL WINAPI GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto dc = DcOf(handle);
  if (!dc || !position) return FALSE;
  *position = dc->s.current;
  return TRUE;
}

// ---- mapping ----

namespace {

// Sets the extents so that `units` logical units cover one inch, or `dpi` pixels. The negative
// viewport height makes y point up: with MM_LOMETRIC at 96 dpi, y = 254 maps to -96.
void FixedExtents(Dc& dc, int mode) {
  LONG dpi = (LONG)dc.dpi;
  LONG units = 0;
  switch (mode) {
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
      // One inch is 25.4 mm, or 254 tenths. MM_ISOTROPIC starts with the same extents, and the
      // caller may then change them.
      units = 254;
      break;
    case MM_HIMETRIC:
      units = 2540;
      break;
    case MM_LOENGLISH:
      units = 100;
      break;
    case MM_HIENGLISH:
      units = 1000;
      break;
    case MM_TWIPS:
      units = 1440;
      break;
  }
  if (units) {
    dc.s.windowExt = SIZE{units, units};
    dc.s.viewportExt = SIZE{dpi, -dpi};
  } else if (mode == MM_TEXT) {
    dc.s.windowExt = SIZE{1, 1};
    dc.s.viewportExt = SIZE{1, 1};
  }
}

// An isotropic mapping keeps one scale on both axes: the larger viewport
// extent gives way.
void KeepIsotropic(Dc& dc) {
  if (dc.s.mapMode != MM_ISOTROPIC) return;
  SIZE& w = dc.s.windowExt;
  SIZE& v = dc.s.viewportExt;
  // Compares the pixels per unit on both axes. A window of 100 x 100 with a viewport of 200 x 50
  // gives 2 and 0.5, so the viewport width shrinks to 100 * 0.5 = 50. The larger extent isn't
  // remembered, so a later window change starts from the shrunken viewport; set the window extent
  // first.
  double sx = std::fabs((double)v.cx / w.cx), sy = std::fabs((double)v.cy / w.cy);
  if (sx < sy)
    v.cy =
        (LONG)std::lround(std::fabs((double)w.cy) * sx) * (v.cy < 0 ? -1 : 1) * (w.cy < 0 ? -1 : 1);
  else if (sy < sx)
    v.cx =
        (LONG)std::lround(std::fabs((double)w.cx) * sy) * (v.cx < 0 ? -1 : 1) * (w.cx < 0 ? -1 : 1);
}

bool Scalable(const Dc& dc) {
  return dc.s.mapMode == MM_ISOTROPIC || dc.s.mapMode == MM_ANISOTROPIC;
}

}  // namespace

PLATAPI int WINAPI SetMapMode(HDC handle, int mode) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int old = dc->s.mapMode;
  dc->s.mapMode = mode;
  // MM_ANISOTROPIC keeps the extents of the previous mode as its starting point; the other modes
  // replace them. The origins stay as they are in either case.
  if (mode != MM_ANISOTROPIC) FixedExtents(*dc, mode);
  return old;
}

PLATAPI int WINAPI GetMapMode(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.mapMode; });
}

PLATAPI BOOL WINAPI SetWindowExtEx(HDC handle, int x, int y, LPSIZE old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // The old value is written before the checks, so the caller receives it even when the new extent
  // is refused.
  if (old) *old = dc->s.windowExt;
  // The fixed modes own their extents: the call changes nothing and still reports success.
  if (!Scalable(*dc)) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->s.windowExt = SIZE{x, y};
  KeepIsotropic(*dc);
  return TRUE;
}

PLATAPI BOOL WINAPI SetViewportExtEx(HDC handle, int x, int y, LPSIZE old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportExt;
  if (!Scalable(*dc)) return TRUE;
  // A zero viewport extent would flatten an axis and leave the transform without an inverse, which
  // DPtoLP and GetClipBox need.
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->s.viewportExt = SIZE{x, y};
  KeepIsotropic(*dc);
  return TRUE;
}

PLATAPI BOOL WINAPI SetWindowOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.windowOrg;
  // This is the logical point that lands on the viewport origin, so raising it moves the drawing
  // towards the left or top when the scale is positive.
  dc->s.windowOrg = POINT{x, y};
  return TRUE;
}

PLATAPI BOOL WINAPI SetViewportOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportOrg;
  dc->s.viewportOrg = POINT{x, y};
  return TRUE;
}

PLATAPI BOOL WINAPI OffsetWindowOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.windowOrg;
  // The window origin moves in logical units; OffsetViewportOrgEx below moves the other origin in
  // device units, after scaling.
  dc->s.windowOrg.x += dx;
  dc->s.windowOrg.y += dy;
  return TRUE;
}

PLATAPI BOOL WINAPI OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportOrg;
  dc->s.viewportOrg.x += dx;
  dc->s.viewportOrg.y += dy;
  return TRUE;
}

PLATAPI BOOL WINAPI GetWindowExtEx(HDC handle, LPSIZE size) {
  auto dc = DcOf(handle);
  if (!dc || !size) return FALSE;
  *size = dc->s.windowExt;
  return TRUE;
}

PLATAPI BOOL WINAPI GetViewportExtEx(HDC handle, LPSIZE size) {
  auto dc = DcOf(handle);
  if (!dc || !size) return FALSE;
  *size = dc->s.viewportExt;
  return TRUE;
}

PLATAPI BOOL WINAPI GetWindowOrgEx(HDC handle, LPPOINT origin) {
  auto dc = DcOf(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->s.windowOrg;
  return TRUE;
}

PLATAPI BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT origin) {
  auto dc = DcOf(handle);
  if (!dc || !origin) return FALSE;
  *origin = dc->s.viewportOrg;
  return TRUE;
}

PLATAPI int WINAPI SetGraphicsMode(HDC handle, int mode) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const XFORM& w = dc->s.world;
  // The world transform is compared exactly, so one that rounding has left slightly off the
  // identity keeps the DC in the advanced mode.
  bool identity =
      w.eM11 == 1 && w.eM12 == 0 && w.eM21 == 0 && w.eM22 == 1 && w.eDx == 0 && w.eDy == 0;
  // Leaving the advanced mode needs the identity transform.
  if (mode == GM_COMPATIBLE && !identity) return 0;
  int old = dc->s.graphicsMode;
  dc->s.graphicsMode = mode;
  return old;
}

PLATAPI int WINAPI GetGraphicsMode(HDC dc) {
  return Read<int>(dc, 0, [](Dc& d) { return d.s.graphicsMode; });
}

PLATAPI BOOL WINAPI SetWorldTransform(HDC handle, const XFORM* xform) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  Matrix m, inverse;
  if (xform) m = Matrix{xform->eM11, xform->eM12, xform->eM21, xform->eM22, xform->eDx, xform->eDy};
  // The inverse itself is thrown away; inverting is a test that keeps transforms that can't be
  // undone out of the DC. The advanced mode must be set first, or the call fails.
  if (!xform || dc->s.graphicsMode != GM_ADVANCED || !m.Invert(&inverse)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->s.world = *xform;
  return TRUE;
}

PLATAPI BOOL WINAPI GetWorldTransform(HDC handle, XFORM* xform) {
  auto dc = DcOf(handle);
  if (!dc || !xform) return FALSE;
  *xform = dc->s.world;
  return TRUE;
}

PLATAPI BOOL WINAPI ModifyWorldTransform(HDC handle, const XFORM* xform, DWORD mode) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (dc->s.graphicsMode != GM_ADVANCED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The reset ignores `xform`, which may therefore be null here but not in the other modes.
  if (mode == MWT_IDENTITY) {
    dc->s.world = XFORM{1, 0, 0, 1, 0, 0};
    return TRUE;
  }
  if (!xform || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const XFORM& w = dc->s.world;
  Matrix current{w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy};
  Matrix given{xform->eM11, xform->eM12, xform->eM21, xform->eM22, xform->eDx, xform->eDy};
  // Left multiplication applies the given transform before the current one, right multiplication
  // after it. If the current one moves by 10 and the given one scales by 2, 3 becomes 16 with left
  // and 26 with right.
  Matrix r = mode == MWT_LEFTMULTIPLY ? given.Then(current) : current.Then(given);
  Matrix inverse;
  if (!r.Invert(&inverse)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The product is computed in doubles but stored as floats, so long chains of changes gather
  // rounding errors.
  dc->s.world =
      XFORM{(FLOAT)r.m11, (FLOAT)r.m12, (FLOAT)r.m21, (FLOAT)r.m22, (FLOAT)r.dx, (FLOAT)r.dy};
  return TRUE;
}

PLATAPI BOOL WINAPI LPtoDP(HDC handle, LPPOINT points, int count) {
  auto dc = DcOf(handle);
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  // Points are converted in place. A null array is accepted when the count is 0.
  for (int i = 0; i < count; ++i) points[i] = DevicePoint(*dc, points[i].x, points[i].y);
  return TRUE;
}

PLATAPI BOOL WINAPI DPtoLP(HDC handle, LPPOINT points, int count) {
  auto dc = DcOf(handle);
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  Matrix inverse;
  // Inverted once, before the loop, so a failure leaves all the points unchanged.
  if (!ToDevice(*dc).Invert(&inverse)) return FALSE;
  for (int i = 0; i < count; ++i) {
    double x, y;
    inverse.Apply(points[i].x, points[i].y, &x, &y);
    // Rounding can keep a round trip from returning the same point: at a scale of 0.5, logical 3
    // maps to 1.5, is rounded to 2, and comes back as 4.
    points[i] = POINT{(LONG)std::lround(x), (LONG)std::lround(y)};
  }
  return TRUE;
}
