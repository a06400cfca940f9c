// Inside the application's GDI: the objects behind the handles, the device
// context and its state, pixel formats and the way a drawing call reaches
// the engine (target surface, clip object, brush objects).
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi_region.h"
#include "platform/internal.h"
#include "platform/win_ddi.h"
#include "platform/win_gdi.h"

namespace gdi {

// ---- pixel formats ----
// How the pixel values of a bitmap stand for colours: indexed formats by
// their colour table, 16 and 32 bits by their masks, 24 bits blue first.
struct Format {
  WORD bpp = 32;
  std::vector<COLORREF> colors;  // 1, 4 and 8 bits
  DWORD masks[3] = {0, 0, 0};    // red, green, blue (16 and 32 bits)
  bool operator==(const Format& o) const {
    return bpp == o.bpp && colors == o.colors && masks[0] == o.masks[0] && masks[1] == o.masks[1] &&
           masks[2] == o.masks[2];
  }
};
Format DisplayFormat();
Format MonoFormat();
// The default colours of an indexed format that names none.
std::vector<COLORREF> DefaultColors(WORD bpp);
ULONG EngineFormat(WORD bpp);
// The pixel value closest to a colour; the colour of a pixel value.
ULONG PixelOf(const Format& format, COLORREF color);
COLORREF ColorOf(const Format& format, ULONG pixel);

// ---- objects ----
struct Object : plat::HandleObject {
  DWORD type = 0;
  bool stock = false;
  int selections = 0;  // DCs holding it
};

struct PenObj : Object {
  DWORD style = PS_SOLID;  // with the PS_GEOMETRIC, end cap and join bits of an extended pen
  LONG width = 0;          // logical units (geometric) or pixels (cosmetic)
  COLORREF color = 0;
  bool extended = false;
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  bool dcPen = false;  // DC_PEN: the DC's pen colour
  DWORD kind() const { return style & PS_STYLE_MASK; }
};

struct BitmapObj;
struct BrushObj : Object {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG hatch = 0;
  std::shared_ptr<BitmapObj> pattern;  // a copy of the pattern's pixels
  bool dcBrush = false;                // DC_BRUSH: the DC's brush colour
};

struct FontObj : Object {
  LOGFONTW lf{};
  // Realisations by their device font (height and width in pixels, turn).
  std::mutex mutex;
  std::map<std::string, FONTOBJ*> realised;
  ~FontObj() override;
};

struct PaletteObj : Object {
  std::vector<PALETTEENTRY> entries;
};

struct RegionObj : Object {
  Region region;
};

// A bitmap: device-dependent or a DIB section. The pixels are kept with
// DWORD-aligned rows, top-down unless a bottom-up DIB section asked
// otherwise; `so` describes them to the engine.
struct BitmapObj : Object {
  LONG width = 0;
  LONG height = 0;
  Format format;
  LONG stride = 0;
  bool bottomUp = false;
  bool dibSection = false;
  BITMAPINFOHEADER dibHeader{};  // as the DIB section was asked for
  std::vector<BYTE> own;
  BYTE* bits = nullptr;  // first row in memory
  SURFOBJ so{};
  HDC selectedIn = nullptr;
  // Bitmap `width` x `height` in `format`, zero-filled; NULL when the size
  // is refused (too big, not positive).
  static std::shared_ptr<BitmapObj> Make(LONG width, LONG height, const Format& format,
                                         bool bottomUp = false);
  void Describe();
  BYTE* Row(LONG y) { return bits + (size_t)(bottomUp ? height - 1 - y : y) * stride; }
  const BYTE* Row(LONG y) const { return bits + (size_t)(bottomUp ? height - 1 - y : y) * stride; }
};

void SetLastErrorInvalidHandle();
// Looks up an object of a kind; ERROR_INVALID_HANDLE when it is not one.
template <typename T>
std::shared_ptr<T> ObjectOf(HGDIOBJ handle) {
  auto p = plat::LookupHandleAs<T>(handle);
  if (!p) SetLastErrorInvalidHandle();
  return p;
}
HGDIOBJ AddObject(std::shared_ptr<Object> object);
HBITMAP DefaultBitmap();  // the 1 x 1 monochrome bitmap of fresh memory DCs

// ---- device contexts ----
// A selected object: the DC keeps it alive, so that deleting a selected pen
// or brush leaves the DC drawing with it until another is selected, as on
// the system.
struct Selected {
  HGDIOBJ handle = nullptr;
  std::shared_ptr<Object> object;
  template <typename T>
  T* As() const {
    return dynamic_cast<T*>(object.get());
  }
};

// What SaveDC keeps.
struct DcState {
  Selected pen;
  Selected brush;
  Selected font;
  Selected palette;
  Selected bitmap;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  XFORM world{1, 0, 0, 1, 0, 0};
  POINT current{0, 0};
  POINT brushOrg{0, 0};
  bool hasClip = false;
  Region clip;  // device coordinates
};

// One figure point of a path, in device coordinates.
struct PathPoint {
  double x;
  double y;
  BYTE type;  // PT_MOVETO, PT_LINETO or PT_BEZIERTO, with PT_CLOSEFIGURE
};

struct Dc : plat::HandleObject {
  enum class Kind { Screen, Window, Memory, Printer, Info };
  Kind kind = Kind::Memory;
  DcState s;
  std::vector<DcState> saved;
  // Where the pixels go: the selected bitmap of a memory DC, the surface of
  // a window's top-level window, the screen. `origin` is the DC's (0, 0) in
  // the surface; `visible` (DC coordinates) what the DC may touch.
  std::shared_ptr<BitmapObj> surface;
  POINT origin{0, 0};
  bool hasVisible = false;
  Region visible;
  HWND hwnd = nullptr;
  bool paintDc = false;
  HDC session = nullptr;  // a printer's print session
  // The path being built or ended.
  bool inPath = false;
  bool pathEnded = false;
  std::vector<PathPoint> path;
  ULONG dpi = 96;
};
std::shared_ptr<Dc> DcOf(HDC dc);
// Drawing on a printer DC, handed to its print session (gdi_print_draw.cpp):
// a path filled with the brush and/or stroked with the pen (one path filled
// and stroked when fill and outline are the same), and a text run from its
// baseline start in device pixels.
BOOL SessionDrawPath(Dc& dc, const std::vector<PathPoint>* fill,
                     const std::vector<PathPoint>* outline);
BOOL SessionTextOut(Dc& dc, double x, double y, LPCWSTR text, UINT count);
HDC AddDc(std::shared_ptr<Dc> dc);
// A window DC on the window manager's surface.
HDC MakeWindowDc(HWND hwnd, std::shared_ptr<BitmapObj> surface, POINT origin, const Region& visible,
                 bool paintDc);
// Gives the window DC a new surface and visible area (a window resized).
std::shared_ptr<BitmapObj> ScreenSurface();
int DisplayBitsPixel();

// ---- coordinates ----
struct Matrix {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  void Apply(double x, double y, double* ox, double* oy) const {
    *ox = x * m11 + y * m21 + dx;
    *oy = x * m12 + y * m22 + dy;
  }
  bool Invert(Matrix* out) const;
  Matrix Then(const Matrix& next) const;  // this, then next
};
// Logical to device.
Matrix ToDevice(const Dc& dc);
POINT DevicePoint(const Dc& dc, LONG x, LONG y);
void DevicePointF(const Dc& dc, double x, double y, double* ox, double* oy);
// A logical rectangle as an ordered device rectangle.
RECT DeviceRect(const Dc& dc, const RECT& logical);
// How many device pixels one logical unit spans along x and y.
double ScaleX(const Dc& dc);
double ScaleY(const Dc& dc);

// ---- colours of a DC ----
// A COLORREF of the DC (PALETTEINDEX through the selected palette) as RGB.
COLORREF RgbOf(const Dc& dc, COLORREF color);
// The pixel value of a colour on the DC's surface.
ULONG PixelOn(const Dc& dc, COLORREF color);

// ---- drawing through the engine ----
// The engine objects of one drawing call, released with it.
class Drawing {
 public:
  // FALSE when the DC has nothing to draw into (no pixels, empty clip);
  // drawing calls then answer TRUE having drawn nothing.
  explicit Drawing(Dc& dc);
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  bool ok() const { return ok_; }
  SURFOBJ* so() const { return dc_.surface ? &dc_.surface->so : nullptr; }
  CLIPOBJ* clip() const { return clip_; }
  // The clip limited further to a device rectangle (ETO_CLIPPED).
  bool LimitTo(const RECT& device);
  // Device points to surface pixels.
  LONG SX(double x) const { return (LONG)std::lround(x) + dc_.origin.x; }
  LONG SY(double y) const { return (LONG)std::lround(y) + dc_.origin.y; }
  POINTL BrushOrigin() const;
  // Engine brushes; NULL for the null brush or pen.
  BRUSHOBJ* Solid(ULONG pixel);
  BRUSHOBJ* Brush(const BrushObj* brush);
  BRUSHOBJ* FillBrush() { return Brush(dc_.s.brush.As<BrushObj>()); }
  BRUSHOBJ* PenBrush();
  MIX Mix() const { return (MIX)(dc_.s.rop2 | (dc_.s.rop2 << 8)); }
  // Fills a path in device coordinates with the DC's brush (or `brush`),
  // in the DC's fill mode. A hatched brush in TRANSPARENT mode paints its
  // lines only.
  void Fill(const std::vector<PathPoint>& path, const BrushObj* brush = nullptr);
  // Strokes a path with the DC's pen; open figures leave out their last
  // point with a one-pixel pen.
  void Stroke(const std::vector<PathPoint>& path);
  // Fills device rectangles with an engine brush and ROP3.
  void FillRects(const std::vector<RECT>& rects, BRUSHOBJ* brush, BYTE rop3);
  // An engine path (28.4 surface coordinates) of a path, moved by `shift`
  // pixels (strokes run through pixel centres: shift 0.5).
  PATHOBJ* EnginePath(const std::vector<PathPoint>& path, double shift = 0) const;

 private:
  Dc& dc_;
  bool ok_ = false;
  CLIPOBJ* clip_ = nullptr;
  std::vector<RECTL> rects_;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<XLATEOBJ*> xlates_;
  std::vector<HSURF> surfaces_;
  std::vector<std::shared_ptr<BitmapObj>> patterns_;
};

// ---- paths and outlines ----
void AddFigure(std::vector<PathPoint>& path, const std::vector<std::pair<double, double>>& points,
               bool close);
// An ellipse arc as Béziers, from angle a0 to a1 (radians, counter-clockwise
// on the screen), starting a figure or continuing one.
void AddArc(std::vector<PathPoint>& path, double cx, double cy, double rx, double ry, double a0,
            double a1, bool moveFirst);
// The pixels whose centres lie inside the figures of a device path.
Region RegionFromPath(const std::vector<PathPoint>& path, bool winding);

// The visible part of the DC (device coordinates): visible area and clip.
Region DrawableRegion(const Dc& dc);

// ---- fonts ----
// The selected font realised for the DC's transform; the font belongs to
// the HFONT and lives as long as it. With `face`, the same font from that
// family instead, at the em height of the selected one (a font linked to
// it for the characters it lacks).
FONTOBJ* RealisedFont(Dc& dc, const WCHAR* face = nullptr);
// The em scale of a realised font: pixels per font unit.
double FontScale(FONTOBJ* font);

// ---- bitmaps ----
// A bitmap from a packed DIB (header, colours, pixels) of `size` bytes;
// `dibSection` keeps its format, else it becomes a display-compatible (or
// monochrome) device bitmap. NULL for a DIB that is not whole.
std::shared_ptr<BitmapObj> BitmapFromPackedDib(const BYTE* dib, size_t size, bool dibSection,
                                               const COLORREF* recolor = nullptr);
// A copy of a rectangle of `source` in `format`: monochrome sources take
// `zeroColor` for 0 and `oneColor` for 1; colour sources become
// monochrome 1 where they equal `monoBack`.
std::shared_ptr<BitmapObj> ConvertBitmap(const BitmapObj& source, const RECT& area,
                                         const Format& format, COLORREF zeroColor,
                                         COLORREF oneColor, COLORREF monoBack);
std::shared_ptr<BitmapObj> BitmapFromDibBits(const BITMAPINFO* info, const void* bits, UINT usage,
                                             const PaletteObj* palette);
// The system's icon and cursor bitmaps use these to draw.
BOOL BlitBitmap(HDC dest, int x, int y, int width, int height, const BitmapObj& source, int srcX,
                int srcY, int srcWidth, int srcHeight, DWORD rop);

// Frees what printing from an application kept for the DC (its
// user-interface driver); called when the DC is deleted.
void ReleasePrintState(HDC dc);
// Keeps an application's escape for the tests while recording is on.
void RecordEscape(HDC dc, ULONG code, ULONG inSize, const void* in, int answer);

}  // namespace gdi
