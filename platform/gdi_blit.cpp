// Bit-block transfers of the application's GDI: BitBlt, StretchBlt,
// PatBlt, MaskBlt and the DIB transfers, through the engine's EngBitBlt and
// EngStretchBltROP (ROP4 with pattern, source and destination; nearest
// neighbour stretching, mirrored for inverted rectangles). A source of
// another format is first converted into the target's format with the
// system's monochrome rules.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"

using namespace gdi;

namespace {

bool UsesSource(BYTE rop3) {
  return ((rop3 >> 2) ^ rop3) & 0x33;
}
bool UsesPattern(BYTE rop3) {
  return ((rop3 >> 4) ^ rop3) & 0x0F;
}

// A transfer's source: pixels, where the rectangle lies in them, and the
// background colour that decides a colour-to-monochrome conversion.
struct Source {
  const BitmapObj* bitmap = nullptr;
  RECT area{};  // surface pixels; inverted on an axis to mirror
  COLORREF back = RGB(255, 255, 255);
};

RECT Ordered(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

// Moves `target` (device coordinates, possibly inverted) through the
// engine from `source` with a ROP4; `mask` (monochrome) picks between the
// foreground and background ROP3.
BOOL Transfer(Dc& dc, RECT target, const Source* source, DWORD rop4, const BitmapObj* mask,
              POINT maskPoint) {
  if (dc.session) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  BYTE fore = (BYTE)(rop4 & 0xFF), back = (BYTE)((rop4 >> 8) & 0xFF);
  if (!mask) back = fore;
  bool needSource = UsesSource(fore) || UsesSource(back);
  if (needSource && (!source || !source->bitmap)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Drawing d(dc);
  if (!d.ok()) return TRUE;
  BRUSHOBJ* brush = nullptr;
  if (UsesPattern(fore) || UsesPattern(back)) {
    brush = d.FillBrush();
    // The null brush paints as a black pattern, as the system's does.
    if (!brush) brush = d.Solid(PixelOn(dc, RGB(0, 0, 0)));
  }
  RECTL dst{target.left + dc.origin.x, target.top + dc.origin.y, target.right + dc.origin.x,
            target.bottom + dc.origin.y};
  POINTL brushOrigin = d.BrushOrigin();
  ROP4 engineRop = (ROP4)(fore | (back << 8));
  eng::UncountedScope uncounted;
  if (!needSource) {
    return EngBitBlt(d.so(), nullptr, mask ? const_cast<SURFOBJ*>(&mask->so) : nullptr, d.clip(),
                     nullptr, &dst, nullptr, nullptr, brush, &brushOrigin, engineRop);
  }
  const BitmapObj& src = *source->bitmap;
  RECT want = Ordered(source->area);
  RECT area{std::max<LONG>(want.left, 0), std::max<LONG>(want.top, 0),
            std::min(want.right, src.width), std::min(want.bottom, src.height)};
  if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  // The source in the target's format; its rectangle now starts at the
  // converted copy's origin.
  std::shared_ptr<BitmapObj> converted;
  const BitmapObj* from = &src;
  LONG shiftX = 0, shiftY = 0;
  if (!(src.format == dc.surface->format)) {
    converted = ConvertBitmap(src, area, dc.surface->format, RgbOf(dc, dc.s.textColor),
                              RgbOf(dc, dc.s.bkColor), source->back);
    if (!converted) return FALSE;
    from = converted.get();
    shiftX = area.left;
    shiftY = area.top;
  }
  RECT s = source->area;
  RECTL srcRect{s.left - shiftX, s.top - shiftY, s.right - shiftX, s.bottom - shiftY};
  SURFOBJ* srcSo = const_cast<SURFOBJ*>(&from->so);
  SURFOBJ* maskSo = mask ? const_cast<SURFOBJ*>(&mask->so) : nullptr;
  LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  LONG sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
  if (dw == sw && dh == sh && dw > 0 && dh > 0) {
    POINTL srcPoint{srcRect.left, srcRect.top};
    POINTL mp{maskPoint.x, maskPoint.y};
    return EngBitBlt(d.so(), srcSo, maskSo, d.clip(), nullptr, &dst, &srcPoint, &mp, brush,
                     &brushOrigin, engineRop);
  }
  POINTL mp{maskPoint.x, maskPoint.y};
  return EngStretchBltROP(d.so(), srcSo, maskSo, d.clip(), nullptr, nullptr, nullptr, &dst,
                          &srcRect, maskSo ? &mp : nullptr, COLORONCOLOR, brush, engineRop);
}

// The device rectangle of a logical origin and size (inverted for a
// negative size after the transform).
// An inverted rectangle mirrors and covers the pixels from its far edge up
// to and including its origin, as the system's blits do.
RECT TargetRect(const Dc& dc, int x, int y, int width, int height) {
  POINT a = DevicePoint(dc, x, y), b = DevicePoint(dc, x + width, y + height);
  if (b.x < a.x) {
    ++a.x;
    ++b.x;
  }
  if (b.y < a.y) {
    ++a.y;
    ++b.y;
  }
  return RECT{a.x, a.y, b.x, b.y};
}

bool SourceOf(HDC handle, int x, int y, int width, int height, Source* out,
              std::shared_ptr<Dc>* keep) {
  auto dc = DcOf(handle);
  if (!dc || !dc->surface) return false;
  *keep = dc;
  RECT r = TargetRect(*dc, x, y, width, height);
  out->bitmap = dc->surface.get();
  out->area = RECT{r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x,
                   r.bottom + dc->origin.y};
  out->back = RgbOf(*dc, dc->s.bkColor);
  return true;
}

DWORD Rop4Of(DWORD rop) {
  BYTE rop3 = (BYTE)((rop >> 16) & 0xFF);
  return rop3 | (rop3 << 8);
}

}  // namespace

PLATAPI BOOL WINAPI PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  BYTE rop3 = (BYTE)((rop >> 16) & 0xFF);
  if (UsesSource(rop3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(*dc, TargetRect(*dc, x, y, width, height), nullptr, Rop4Of(rop), nullptr,
                  POINT{0, 0});
}

PLATAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                           int srcY, DWORD rop) {
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  BYTE rop3 = (BYTE)((rop >> 16) & 0xFF);
  if (!UsesSource(rop3))
    return Transfer(*dc, TargetRect(*dc, x, y, width, height), nullptr, Rop4Of(rop), nullptr,
                    POINT{0, 0});
  Source src;
  std::shared_ptr<Dc> keep;
  if (!SourceOf(source, srcX, srcY, width, height, &src, &keep)) return FALSE;
  // The source keeps the target's size whatever its own transform scales.
  src.area.right = src.area.left + std::abs(width);
  src.area.bottom = src.area.top + std::abs(height);
  RECT t = TargetRect(*dc, x, y, width, height);
  RECT ordered = Ordered(t);
  src.area.right = src.area.left + (ordered.right - ordered.left);
  src.area.bottom = src.area.top + (ordered.bottom - ordered.top);
  return Transfer(*dc, ordered, &src, Rop4Of(rop), nullptr, POINT{0, 0});
}

PLATAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                               int srcY, int srcWidth, int srcHeight, DWORD rop) {
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  BYTE rop3 = (BYTE)((rop >> 16) & 0xFF);
  if (!UsesSource(rop3))
    return Transfer(*dc, TargetRect(*dc, x, y, width, height), nullptr, Rop4Of(rop), nullptr,
                    POINT{0, 0});
  Source src;
  std::shared_ptr<Dc> keep;
  if (!SourceOf(source, srcX, srcY, srcWidth, srcHeight, &src, &keep)) return FALSE;
  return Transfer(*dc, TargetRect(*dc, x, y, width, height), &src, Rop4Of(rop), nullptr,
                  POINT{0, 0});
}

PLATAPI BOOL WINAPI MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                            int srcY, HBITMAP mask, int maskX, int maskY, DWORD rop4) {
  if (!mask) return BitBlt(dest, x, y, width, height, source, srcX, srcY, rop4 & 0x00FFFFFF);
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  auto m = ObjectOf<BitmapObj>(mask);
  if (!m) return FALSE;
  if (m->format.bpp != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE fore = (BYTE)((rop4 >> 16) & 0xFF), back = (BYTE)((rop4 >> 24) & 0xFF);
  RECT t = Ordered(TargetRect(*dc, x, y, width, height));
  Source src;
  std::shared_ptr<Dc> keep;
  bool needSource = UsesSource(fore) || UsesSource(back);
  if (needSource) {
    if (!SourceOf(source, srcX, srcY, width, height, &src, &keep)) return FALSE;
    src.area.right = src.area.left + (t.right - t.left);
    src.area.bottom = src.area.top + (t.bottom - t.top);
  }
  return Transfer(*dc, t, needSource ? &src : nullptr, (DWORD)(fore | (back << 8)), m.get(),
                  POINT{maskX, maskY});
}

PLATAPI BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source,
                                   int srcX, int srcY, int srcWidth, int srcHeight,
                                   UINT transparent) {
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  Source src;
  std::shared_ptr<Dc> keep;
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0 ||
      !SourceOf(source, srcX, srcY, srcWidth, srcHeight, &src, &keep)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A mask over the source rectangle: 1 where the source is not
  // transparent. The engine reads it at the offsets within the source
  // rectangle, stretched or not.
  const BitmapObj& s = *src.bitmap;
  RECT area = Ordered(src.area);
  auto mask = BitmapObj::Make(area.right - area.left, area.bottom - area.top, MonoFormat());
  if (!mask) return FALSE;
  ULONG clear = PixelOf(s.format, transparent & 0xFFFFFF);
  for (LONG yy = 0; yy < mask->height; ++yy)
    for (LONG xx = 0; xx < mask->width; ++xx) {
      LONG sx = area.left + xx, sy = area.top + yy;
      bool inside = sx >= 0 && sy >= 0 && sx < s.width && sy < s.height;
      if (inside && eng::ReadPixel(&s.so, sx, sy) != clear) eng::WritePixel(&mask->so, xx, yy, 1);
    }
  return Transfer(*dc, TargetRect(*dc, x, y, width, height), &src, 0xCC | (0xAA << 8), mask.get(),
                  POINT{0, 0});
}

PLATAPI int WINAPI StretchDIBits(HDC handle, int x, int y, int width, int height, int srcX,
                                 int srcY, int srcWidth, int srcHeight, const void* bits,
                                 const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto dc = DcOf(handle);
  if (!dc) return 0;
  auto dib = BitmapFromDibBits(info, bits, usage, dc->s.palette.As<PaletteObj>());
  if (!dib) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A bottom-up DIB counts its source rows from the bottom.
  bool bottomUp =
      info->bmiHeader.biSize == sizeof(BITMAPCOREHEADER) || info->bmiHeader.biHeight > 0;
  LONG top = bottomUp ? dib->height - srcY - srcHeight : srcY;
  Source src;
  src.bitmap = dib.get();
  src.area = RECT{srcX, top, srcX + srcWidth, top + srcHeight};
  if (!Transfer(*dc, TargetRect(*dc, x, y, width, height), &src, Rop4Of(rop), nullptr, POINT{0, 0}))
    return 0;
  return std::abs(srcHeight);
}

PLATAPI int WINAPI SetDIBitsToDevice(HDC handle, int x, int y, DWORD width, DWORD height, int srcX,
                                     int srcY, UINT startScan, UINT lines, const void* bits,
                                     const BITMAPINFO* info, UINT usage) {
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biSize > 1024 ||
      info->bmiHeader.biBitCount > 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The bits hold `lines` scan lines from `startScan`: a DIB of its own,
  // with a copy of the caller's header and of the colour table or masks
  // that follow it (no more than the caller's header has).
  const BITMAPINFOHEADER& h = info->bmiHeader;
  size_t infoBytes = h.biSize;
  if (h.biBitCount <= 8) {
    size_t colors = (size_t)1 << h.biBitCount;
    if (h.biClrUsed && h.biClrUsed < colors) colors = h.biClrUsed;
    infoBytes += colors * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
  } else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) {
    infoBytes += 3 * sizeof(DWORD);
  }
  std::vector<BYTE> header(infoBytes);
  std::memcpy(header.data(), info, infoBytes);
  auto* part = reinterpret_cast<BITMAPINFO*>(header.data());
  bool topDown = info->bmiHeader.biHeight < 0;
  part->bmiHeader.biHeight = topDown ? -(LONG)lines : (LONG)lines;
  // `srcY` is the lower-left corner of the source counted from the bottom
  // of the whole DIB, whichever way its rows run. In the part, the source
  // starts that far above scan line `startScan`; a top-down part counts
  // its rows from the top instead.
  int sy = srcY - (int)startScan;
  if (topDown) sy = (int)lines - sy - (int)height;
  int drawn = StretchDIBits(handle, x, y, (int)width, (int)height, srcX, sy, (int)width,
                            (int)height, bits, part, usage, SRCCOPY);
  return drawn ? (int)lines : 0;
}

PLATAPI BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int srcX,
                               int srcY, int srcWidth, int srcHeight, BLENDFUNCTION blend) {
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  Source src;
  std::shared_ptr<Dc> keep;
  if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 || blend.BlendOp != AC_SRC_OVER ||
      !SourceOf(source, srcX, srcY, srcWidth, srcHeight, &src, &keep)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!dc->surface) return TRUE;
  RECT t = Ordered(TargetRect(*dc, x, y, width, height));
  Region drawable = DrawableRegion(*dc).Intersect(Region(t));
  drawable.Offset(dc->origin.x, dc->origin.y);
  drawable = drawable.Intersect(Region(RECT{0, 0, dc->surface->width, dc->surface->height}));
  const BitmapObj& s = *src.bitmap;
  RECT sa = Ordered(src.area);
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && s.format.bpp == 32;
  LONG tw = t.right - t.left, th = t.bottom - t.top;
  if (tw == 0 || th == 0) return TRUE;
  for (const RECT& r : drawable.Rects())
    for (LONG py = r.top; py < r.bottom; ++py)
      for (LONG px = r.left; px < r.right; ++px) {
        LONG ox = (LONG)(((int64_t)(px - dc->origin.x - t.left) * 2 + 1) * (sa.right - sa.left) /
                         (2 * (int64_t)tw));
        LONG oy = (LONG)(((int64_t)(py - dc->origin.y - t.top) * 2 + 1) * (sa.bottom - sa.top) /
                         (2 * (int64_t)th));
        LONG sx = sa.left + ox, sy = sa.top + oy;
        if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) continue;
        ULONG sp = eng::ReadPixel(&s.so, sx, sy);
        COLORREF sc = ColorOf(s.format, sp);
        double a = blend.SourceConstantAlpha / 255.0;
        double sr = GetRValue(sc), sg = GetGValue(sc), sb = GetBValue(sc);
        double alpha = a;
        if (perPixel) {
          alpha = ((sp >> 24) & 0xFF) / 255.0 * a;
          // Premultiplied source: the colour carries the alpha already.
          sr *= a;
          sg *= a;
          sb *= a;
        } else {
          sr *= a;
          sg *= a;
          sb *= a;
        }
        COLORREF dcol = ColorOf(dc->surface->format, eng::ReadPixel(&dc->surface->so, px, py));
        auto mix = [&](double sv, BYTE dv) {
          return (BYTE)std::clamp(std::lround(sv + dv * (1 - alpha)), 0L, 255L);
        };
        COLORREF out =
            RGB(mix(sr, GetRValue(dcol)), mix(sg, GetGValue(dcol)), mix(sb, GetBValue(dcol)));
        eng::WritePixel(&dc->surface->so, px, py, PixelOf(dc->surface->format, out));
      }
  return TRUE;
}

PLATAPI BOOL WINAPI GdiFlush(void) {
  return TRUE;
}

namespace gdi {

BOOL BlitBitmap(HDC dest, int x, int y, int width, int height, const BitmapObj& source, int srcX,
                int srcY, int srcWidth, int srcHeight, DWORD rop) {
  auto dc = DcOf(dest);
  if (!dc) return FALSE;
  Source src;
  src.bitmap = &source;
  src.area = RECT{srcX, srcY, srcX + srcWidth, srcY + srcHeight};
  return Transfer(*dc, TargetRect(*dc, x, y, width, height), &src, Rop4Of(rop), nullptr,
                  POINT{0, 0});
}

}  // namespace gdi
