// The engine's own drawing into engine bitmaps: pixel access, erasing,
// bit-block transfers with ROP4, masks and colour translation, stretching
// (nearest neighbour, mirrored when a rectangle is inverted) and gradient
// fills. A device-managed surface has no pixels the engine could draw
// into: those calls are counted and answered TRUE without drawing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/win_base.h"

namespace eng {

ULONG FormatBits(ULONG format) {
  switch (format) {
    case BMF_1BPP:
      return 1;
    case BMF_4BPP:
      return 4;
    case BMF_8BPP:
      return 8;
    case BMF_16BPP:
      return 16;
    case BMF_24BPP:
      return 24;
    case BMF_32BPP:
      return 32;
    default:
      return 0;
  }
}

bool HasPixels(const SURFOBJ* s) {
  return s && s->pvScan0 && FormatBits(s->iBitmapFormat) != 0 && s->sizlBitmap.cx > 0 &&
         s->sizlBitmap.cy > 0;
}

ULONG PixelMask(const SURFOBJ* s) {
  ULONG bits = FormatBits(s->iBitmapFormat);
  return bits >= 32 ? 0xFFFFFFFF : ((1u << bits) - 1);
}

static BYTE* Row(const SURFOBJ* s, LONG y) {
  return static_cast<BYTE*>(s->pvScan0) + (ptrdiff_t)y * s->lDelta;
}

ULONG ReadPixel(const SURFOBJ* s, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= s->sizlBitmap.cx || y >= s->sizlBitmap.cy) return 0;
  const BYTE* row = Row(s, y);
  switch (s->iBitmapFormat) {
    case BMF_1BPP:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case BMF_4BPP:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case BMF_8BPP:
      return row[x];
    case BMF_16BPP:
      return row[2 * x] | (row[2 * x + 1] << 8);
    case BMF_24BPP:
      return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case BMF_32BPP:
      return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
             ((ULONG)row[4 * x + 3] << 24);
    default:
      return 0;
  }
}

void WritePixel(SURFOBJ* s, LONG x, LONG y, ULONG v) {
  if (x < 0 || y < 0 || x >= s->sizlBitmap.cx || y >= s->sizlBitmap.cy) return;
  BYTE* row = Row(s, y);
  switch (s->iBitmapFormat) {
    case BMF_1BPP: {
      BYTE bit = (BYTE)(0x80 >> (x & 7));
      row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case BMF_4BPP:
      row[x >> 1] = (x & 1) ? ((row[x >> 1] & 0xF0) | (v & 0x0F))
                            : ((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
      break;
    case BMF_8BPP:
      row[x] = (BYTE)v;
      break;
    case BMF_16BPP:
      row[2 * x] = (BYTE)v;
      row[2 * x + 1] = (BYTE)(v >> 8);
      break;
    case BMF_24BPP:
      row[3 * x] = (BYTE)v;
      row[3 * x + 1] = (BYTE)(v >> 8);
      row[3 * x + 2] = (BYTE)(v >> 16);
      break;
    case BMF_32BPP:
      row[4 * x] = (BYTE)v;
      row[4 * x + 1] = (BYTE)(v >> 8);
      row[4 * x + 2] = (BYTE)(v >> 16);
      row[4 * x + 3] = (BYTE)(v >> 24);
      break;
    default:
      break;
  }
}

ULONG ApplyRop3(BYTE rop3, ULONG p, ULONG s, ULONG d) {
  ULONG r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(rop3 & (1 << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

ULONG PixelFromRgb(const SURFOBJ* s, ULONG rgb) {
  ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  switch (s->iBitmapFormat) {
    case BMF_1BPP:
      return (r * 299 + g * 587 + b * 114) / 1000 >= 128 ? 1 : 0;
    case BMF_4BPP:
      return (r * 299 + g * 587 + b * 114) / 1000 >> 4;
    case BMF_8BPP:
      return (r * 299 + g * 587 + b * 114) / 1000;
    case BMF_16BPP:
      return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    default:
      return (r << 16) | (g << 8) | b;
  }
}

}  // namespace eng

using eng::Enter;

namespace {

bool UsesSource(BYTE rop3) {
  return ((rop3 >> 2) ^ rop3) & 0x33;
}
bool UsesPattern(BYTE rop3) {
  return ((rop3 >> 4) ^ rop3) & 0x0F;
}

// A copy of the source pixels when source and target share their bits, so
// that overlapping transfers read what was there before.
struct SourceReader {
  const SURFOBJ* source = nullptr;
  std::vector<BYTE> copy;
  SURFOBJ view{};
  void Init(const SURFOBJ* src, const SURFOBJ* target) {
    source = src;
    if (src && target && src->pvBits && src->pvBits == target->pvBits) {
      copy.assign(static_cast<const BYTE*>(src->pvBits),
                  static_cast<const BYTE*>(src->pvBits) + src->cjBits);
      view = *src;
      view.pvBits = copy.data();
      view.pvScan0 = copy.data() + (static_cast<const BYTE*>(src->pvScan0) -
                                    static_cast<const BYTE*>(src->pvBits));
      source = &view;
    }
  }
  bool Read(LONG x, LONG y, ULONG* v) const {
    if (!source || x < 0 || y < 0 || x >= source->sizlBitmap.cx || y >= source->sizlBitmap.cy)
      return false;
    *v = eng::ReadPixel(source, x, y);
    return true;
  }
};

// The transfer shared by EngBitBlt and EngCopyBits: each target pixel of
// the clipped rectangle gets the ROP3 of pattern, translated source and
// destination; the mask picks the foreground or background ROP3.
BOOL Blt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
         RECTL* targetRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
         POINTL* brushOrigin, ROP4 rop4) {
  if (!target || !targetRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  BYTE fore = (BYTE)(rop4 & 0xFF), back = (BYTE)((rop4 >> 8) & 0xFF);
  bool needSource = UsesSource(fore) || UsesSource(back);
  bool needPattern = UsesPattern(fore) || UsesPattern(back);
  bool needMask = fore != back;
  if ((needSource && (!eng::HasPixels(source) || !sourcePoint)) || (needPattern && !brush) ||
      (needMask && (!eng::HasPixels(mask) || mask->iBitmapFormat != BMF_1BPP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONG probe;
  if (needPattern && !eng::BrushPixel(brush, 0, 0, brushOrigin, &probe)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  RECTL area = eng::Ordered(*targetRect);
  // A plain copy between two bitmaps of one format of whole bytes, with
  // nothing to translate and the source not the target's own bits: the
  // rows are copied as they are, which is what the pixel loop below would
  // write, without reading and writing each pixel.
  const ULONG bits = eng::FormatBits(target->iBitmapFormat);
  if (fore == 0xCC && back == 0xCC && source->iBitmapFormat == target->iBitmapFormat && bits >= 8 &&
      (!xlate || (xlate->flXlate & XO_TRIVIAL)) &&
      !(source->pvBits && source->pvBits == target->pvBits)) {
    const int64_t bytes = bits / 8;
    const int64_t dx = int64_t{sourcePoint->x} - area.left, dy = int64_t{sourcePoint->y} - area.top;
    for (const RECTL& r : eng::ClipRects(target, clip, area)) {
      // Only the pixels whose source lies inside the source bitmap.
      const int64_t left = std::max<int64_t>(r.left, -dx);
      const int64_t right = std::min<int64_t>(r.right, source->sizlBitmap.cx - dx);
      const int64_t top = std::max<int64_t>(r.top, -dy);
      const int64_t bottom = std::min<int64_t>(r.bottom, source->sizlBitmap.cy - dy);
      for (int64_t y = top; y < bottom && left < right; ++y)
        std::memmove(eng::Row(target, (LONG)y) + left * bytes,
                     eng::Row(source, (LONG)(y + dy)) + (left + dx) * bytes,
                     static_cast<size_t>((right - left) * bytes));
    }
    return TRUE;
  }
  // Source and destination alone (no pattern, no mask) between two 32-bit
  // bitmaps, with nothing to translate and the source not the target's own
  // bits: each pixel whose source lies inside the source bitmap gets the
  // ROP3 of the two, as in the pixel loop below, read and written in place.
  if (fore == back && needSource && !needPattern && bits == 32 &&
      source->iBitmapFormat == target->iBitmapFormat && (!xlate || (xlate->flXlate & XO_TRIVIAL)) &&
      !(source->pvBits && source->pvBits == target->pvBits)) {
    const int64_t dx = int64_t{sourcePoint->x} - area.left, dy = int64_t{sourcePoint->y} - area.top;
    // A pixel is read and written as one 32-bit word: the ROP3 works bit by
    // bit, so the order of its bytes in the word does not matter.
    auto load = [](const BYTE* at) {
      std::uint32_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    };
    // The ROP3 without a pattern is a function of the source and the
    // destination bit: its four answers, each all ones or all zeros.
    const ULONG ones = 0xFFFFFFFF;
    const ULONG t00 = eng::ApplyRop3(fore, 0, 0, 0), t01 = eng::ApplyRop3(fore, 0, 0, ones);
    const ULONG t10 = eng::ApplyRop3(fore, 0, ones, 0), t11 = eng::ApplyRop3(fore, 0, ones, ones);
    for (const RECTL& r : eng::ClipRects(target, clip, area)) {
      const int64_t left = std::max<int64_t>({r.left, -dx, 0});
      const int64_t right =
          std::min<int64_t>({r.right, source->sizlBitmap.cx - dx, target->sizlBitmap.cx});
      const int64_t top = std::max<int64_t>({r.top, -dy, 0});
      const int64_t bottom =
          std::min<int64_t>({r.bottom, source->sizlBitmap.cy - dy, target->sizlBitmap.cy});
      for (int64_t y = top; y < bottom && left < right; ++y) {
        BYTE* to = eng::Row(target, (LONG)y) + left * 4;
        const BYTE* from = eng::Row(source, (LONG)(y + dy)) + (left + dx) * 4;
        for (int64_t x = left; x < right; ++x, to += 4, from += 4) {
          const ULONG sv = load(from), dv = load(to);
          const std::uint32_t v =
              (t00 & ~sv & ~dv) | (t01 & ~sv & dv) | (t10 & sv & ~dv) | (t11 & sv & dv);
          std::memcpy(to, &v, sizeof v);
        }
      }
    }
    return TRUE;
  }
  SourceReader reader;
  reader.Init(needSource ? source : nullptr, target);
  ULONG pixelMask = eng::PixelMask(target);
  POINTL maskOrigin = maskPoint ? *maskPoint : (sourcePoint ? *sourcePoint : POINTL{0, 0});
  for (const RECTL& r : eng::ClipRects(target, clip, area)) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        BYTE rop = fore;
        if (needMask) {
          LONG mx = maskOrigin.x + (x - area.left), my = maskOrigin.y + (y - area.top);
          ULONG m = (mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy)
                        ? eng::ReadPixel(mask, mx, my)
                        : 0;
          rop = m ? fore : back;
        }
        ULONG s = 0, p = 0, d = eng::ReadPixel(target, x, y);
        if (UsesSource(rop)) {
          if (!reader.Read(sourcePoint->x + (x - area.left), sourcePoint->y + (y - area.top), &s))
            continue;
          s = eng::Translate(xlate, s);
        }
        if (UsesPattern(rop)) eng::BrushPixel(brush, x, y, brushOrigin, &p);
        eng::WritePixel(target, x, y, eng::ApplyRop3(rop, p, s, d) & pixelMask);
      }
    }
  }
  return TRUE;
}

// Nearest-neighbour stretch: the centre of each target pixel is mapped back
// into the source rectangle; an inverted rectangle on one side only mirrors.
BOOL Stretch(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
             RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint, BRUSHOBJ* brush, ROP4 rop4) {
  if (!target || !source || !targetRect || !sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  if (!eng::HasPixels(source) ||
      (mask && (!eng::HasPixels(mask) || mask->iBitmapFormat != BMF_1BPP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE fore = (BYTE)(rop4 & 0xFF), back = (BYTE)((rop4 >> 8) & 0xFF);
  if (!mask) back = fore;
  if ((UsesPattern(fore) || UsesPattern(back)) && !brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL dst = eng::Ordered(*targetRect), src = eng::Ordered(*sourceRect);
  LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top, sw = src.right - src.left,
       sh = src.bottom - src.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
  bool mirrorX = (targetRect->left > targetRect->right) != (sourceRect->left > sourceRect->right);
  bool mirrorY = (targetRect->top > targetRect->bottom) != (sourceRect->top > sourceRect->bottom);
  // A plain copy between two bitmaps of one format of whole bytes, nothing
  // to translate, no mask and the source not the target's own bits: each
  // target pixel takes its source pixel's bytes as they are, which is what
  // the pixel loop below writes. The source columns are worked out once per
  // rectangle, not per pixel.
  const ULONG bits = eng::FormatBits(target->iBitmapFormat);
  if (fore == 0xCC && !mask && source->iBitmapFormat == target->iBitmapFormat && bits >= 8 &&
      (!xlate || (xlate->flXlate & XO_TRIVIAL)) &&
      !(source->pvBits && source->pvBits == target->pvBits)) {
    const size_t bytes = bits / 8;
    std::vector<LONG> columns;
    for (const RECTL& r : eng::ClipRects(target, clip, dst)) {
      // Target columns whose source lies inside the source bitmap, with
      // the byte offset of that source pixel in its row.
      columns.clear();
      LONG first = r.right;
      bool allInside = true;
      for (LONG x = r.left; x < r.right; ++x) {
        LONG ox = (LONG)(((int64_t)(x - dst.left) * 2 + 1) * sw / (2 * (int64_t)dw));
        if (mirrorX) ox = sw - 1 - ox;
        const LONG sx = src.left + ox;
        const bool inside = sx >= 0 && sx < source->sizlBitmap.cx;
        if (inside && first == r.right) first = x;
        allInside = allInside && inside;
        columns.push_back(inside ? (LONG)(sx * bytes) : -1);
      }
      for (LONG y = r.top; y < r.bottom; ++y) {
        LONG oy = (LONG)(((int64_t)(y - dst.top) * 2 + 1) * sh / (2 * (int64_t)dh));
        if (mirrorY) oy = sh - 1 - oy;
        const LONG sy = src.top + oy;
        if (sy < 0 || sy >= source->sizlBitmap.cy || first == r.right) continue;
        const BYTE* from = eng::Row(source, sy);
        BYTE* to = eng::Row(target, y) + (size_t)r.left * bytes;
        const LONG* column = columns.data();
        const LONG count = r.right - r.left;
        switch (bytes) {
          case 1:
            for (LONG i = 0; i < count; ++i)
              if (column[i] >= 0) to[i] = from[column[i]];
            break;
          case 3:
            if (allInside && count > 1) {
              // Every column inside: a pixel goes as one 4-byte move whose
              // fourth byte the next pixel overwrites, read from a source
              // pixel that has a right neighbour in its row; the last
              // pixel goes as 3 bytes so that nothing past the row is
              // written.
              const LONG lastSource = (source->sizlBitmap.cx - 1) * 3;
              for (LONG i = 0; i < count - 1; ++i, to += 3) {
                if (column[i] >= lastSource) {
                  std::memcpy(to, from + column[i], 3);
                  continue;
                }
                uint32_t pixel;
                std::memcpy(&pixel, from + column[i], 4);
                std::memcpy(to, &pixel, 4);
              }
              std::memcpy(to, from + column[count - 1], 3);
              break;
            }
            for (LONG i = 0; i < count; ++i, to += 3)
              if (column[i] >= 0) std::memcpy(to, from + column[i], 3);
            break;
          default:
            for (LONG i = 0; i < count; ++i, to += bytes)
              if (column[i] >= 0) std::memcpy(to, from + column[i], bytes);
            break;
        }
      }
    }
    return TRUE;
  }
  SourceReader reader;
  reader.Init(source, target);
  ULONG pixelMask = eng::PixelMask(target);
  POINTL maskOrigin = maskPoint ? *maskPoint : POINTL{0, 0};
  for (const RECTL& r : eng::ClipRects(target, clip, dst)) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      LONG oy = (LONG)(((int64_t)(y - dst.top) * 2 + 1) * sh / (2 * (int64_t)dh));
      if (mirrorY) oy = sh - 1 - oy;
      for (LONG x = r.left; x < r.right; ++x) {
        LONG ox = (LONG)(((int64_t)(x - dst.left) * 2 + 1) * sw / (2 * (int64_t)dw));
        if (mirrorX) ox = sw - 1 - ox;
        ULONG s;
        if (!reader.Read(src.left + ox, src.top + oy, &s)) continue;
        BYTE rop = fore;
        if (mask) {
          LONG mx = maskOrigin.x + ox, my = maskOrigin.y + oy;
          bool set = mx >= 0 && my >= 0 && mx < mask->sizlBitmap.cx && my < mask->sizlBitmap.cy &&
                     eng::ReadPixel(mask, mx, my);
          rop = set ? fore : back;
        }
        ULONG p = 0;
        if (UsesPattern(rop)) eng::BrushPixel(brush, x, y, nullptr, &p);
        ULONG d = eng::ReadPixel(target, x, y);
        eng::WritePixel(target, x, y,
                        eng::ApplyRop3(rop, p, eng::Translate(xlate, s), d) & pixelMask);
      }
    }
  }
  return TRUE;
}

}  // namespace

PLATAPI ULONG Eng_GetPixel(SURFOBJ* surface, LONG x, LONG y) {
  if (!eng::HasPixels(surface) || x < 0 || y < 0 || x >= surface->sizlBitmap.cx ||
      y >= surface->sizlBitmap.cy)
    return 0xFFFFFFFF;
  return eng::ReadPixel(surface, x, y);
}

PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ* surface, RECTL* rect, ULONG color) {
  if (!Enter("EngEraseSurface")) return FALSE;
  if (!surface || !rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(surface)) return TRUE;
  ULONG value = color & eng::PixelMask(surface);
  const ULONG format = surface->iBitmapFormat;
  const bool wholeBytes =
      format == BMF_8BPP || format == BMF_16BPP || format == BMF_24BPP || format == BMF_32BPP;
  for (const RECTL& clipped : eng::ClipRects(surface, nullptr, eng::Ordered(*rect))) {
    RECTL r;
    if (!eng::Intersect(clipped, RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy}, &r))
      continue;
    if (!wholeBytes) {
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) eng::WritePixel(surface, x, y, value);
      continue;
    }
    // Whole-byte pixels: the first row's stretch pixel by pixel, the other
    // rows copies of it.
    for (LONG x = r.left; x < r.right; ++x) eng::WritePixel(surface, x, r.top, value);
    const size_t bytesPerPixel = format == BMF_8BPP    ? 1
                                 : format == BMF_16BPP ? 2
                                 : format == BMF_24BPP ? 3
                                                       : 4;
    const BYTE* first = eng::Row(surface, r.top) + static_cast<size_t>(r.left) * bytesPerPixel;
    const size_t bytes = static_cast<size_t>(r.right - r.left) * bytesPerPixel;
    for (LONG y = r.top + 1; y < r.bottom; ++y)
      std::memcpy(eng::Row(surface, y) + static_cast<size_t>(r.left) * bytesPerPixel, first, bytes);
  }
  return TRUE;
}

PLATAPI BOOL WINAPI EngBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                              XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint,
                              POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  if (!Enter("EngBitBlt")) return FALSE;
  return Blt(target, source, mask, clip, xlate, targetRect, sourcePoint, maskPoint, brush,
             brushOrigin, rop4);
}

PLATAPI BOOL WINAPI EngCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* targetRect, POINTL* sourcePoint) {
  if (!Enter("EngCopyBits")) return FALSE;
  if (!source || !sourcePoint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Blt(target, source, nullptr, clip, xlate, targetRect, sourcePoint, nullptr, nullptr,
             nullptr, 0xCCCC);
}

PLATAPI BOOL WINAPI EngStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                  XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                  POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                                  POINTL* maskPoint, ULONG mode) {
  (void)colorAdjust;
  (void)halftoneOrigin;
  (void)mode;
  if (!Enter("EngStretchBlt")) return FALSE;
  // With a mask the source lands where the mask is set; elsewhere the
  // target stays.
  return Stretch(target, source, mask, clip, xlate, targetRect, sourceRect, maskPoint, nullptr,
                 mask ? 0xAACC : 0xCCCC);
}

PLATAPI BOOL WINAPI EngStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                     XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                     POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                                     POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4) {
  (void)colorAdjust;
  (void)halftoneOrigin;
  (void)mode;
  if (!Enter("EngStretchBltROP")) return FALSE;
  return Stretch(target, source, mask, clip, xlate, targetRect, sourceRect, maskPoint, brush, rop4);
}

namespace {

struct Rgb {
  double r, g, b;
};
Rgb VertexColor(const TRIVERTEX& v) {
  return Rgb{v.Red / 256.0, v.Green / 256.0, v.Blue / 256.0};
}
ULONG ToRgb(const Rgb& c) {
  auto channel = [](double v) { return (ULONG)std::clamp(std::lround(v), 0L, 255L); };
  return channel(c.r) | (channel(c.g) << 8) | (channel(c.b) << 16);
}
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

PLATAPI BOOL WINAPI EngGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                                    TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                                    ULONG meshCount, RECTL* extents, POINTL* ditherOrigin,
                                    ULONG mode) {
  (void)ditherOrigin;
  if (!Enter("EngGradientFill")) return FALSE;
  if (!target || !vertices || !mesh || !extents ||
      (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V &&
       mode != GRADIENT_FILL_TRIANGLE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  ULONG pixelMask = eng::PixelMask(target);
  // Colours are RGB (0x00BBGGRR); without a translation they are written in
  // the bitmap's natural order.
  auto pixel = [&](const Rgb& c) {
    ULONG rgb = ToRgb(c);
    ULONG v = xlate ? eng::Translate(xlate, rgb) : eng::PixelFromRgb(target, rgb);
    return v & pixelMask;
  };
  auto put = [&](LONG x, LONG y, const Rgb& c) { eng::WritePixel(target, x, y, pixel(c)); };
  RECTL limit = eng::Ordered(*extents);
  auto clipped = eng::ClipRects(target, clip, limit);
  for (ULONG m = 0; m < meshCount; ++m) {
    if (mode == GRADIENT_FILL_TRIANGLE) {
      const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(mesh)[m];
      if (t.Vertex1 >= vertexCount || t.Vertex2 >= vertexCount || t.Vertex3 >= vertexCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      const TRIVERTEX &a = vertices[t.Vertex1], &b = vertices[t.Vertex2], &c = vertices[t.Vertex3];
      double area = (double)(b.x - a.x) * (c.y - a.y) - (double)(c.x - a.x) * (b.y - a.y);
      if (area == 0) continue;
      RECTL box{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                std::max({a.y, b.y, c.y})};
      Rgb ca = VertexColor(a), cb = VertexColor(b), cc = VertexColor(c);
      for (const RECTL& cr : clipped) {
        RECTL r;
        if (!eng::Intersect(cr, box, &r)) continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
          for (LONG x = r.left; x < r.right; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double wa = ((double)(b.x - px) * (c.y - py) - (double)(c.x - px) * (b.y - py)) / area;
            double wb = ((double)(c.x - px) * (a.y - py) - (double)(a.x - px) * (c.y - py)) / area;
            double wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            put(x, y,
                Rgb{ca.r * wa + cb.r * wb + cc.r * wc, ca.g * wa + cb.g * wb + cc.g * wc,
                    ca.b * wa + cb.b * wb + cc.b * wc});
          }
        }
      }
    } else {
      const GRADIENT_RECT& g = static_cast<const GRADIENT_RECT*>(mesh)[m];
      if (g.UpperLeft >= vertexCount || g.LowerRight >= vertexCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      const TRIVERTEX &a = vertices[g.UpperLeft], &b = vertices[g.LowerRight];
      RECTL box = eng::Ordered(RECTL{a.x, a.y, b.x, b.y});
      Rgb ca = VertexColor(a), cb = VertexColor(b);
      bool horizontal = mode == GRADIENT_FILL_RECT_H;
      double from = horizontal ? a.x : a.y,
             span = horizontal ? (double)b.x - a.x : (double)b.y - a.y;
      // The colour changes along one axis only: each column (or row)
      // works out its pixel once.
      auto pixelAt = [&](LONG position) {
        double pos = position + 0.5;
        double t = span == 0 ? 0 : std::clamp((pos - from) / span, 0.0, 1.0);
        return pixel(Mix(ca, cb, t));
      };
      std::vector<ULONG> columns;
      for (const RECTL& cr : clipped) {
        RECTL r;
        if (!eng::Intersect(cr, box, &r)) continue;
        if (horizontal) {
          columns.clear();
          for (LONG x = r.left; x < r.right; ++x) columns.push_back(pixelAt(x));
        }
        for (LONG y = r.top; y < r.bottom; ++y) {
          const ULONG rowPixel = horizontal ? 0 : pixelAt(y);
          for (LONG x = r.left; x < r.right; ++x)
            eng::WritePixel(target, x, y, horizontal ? columns[x - r.left] : rowPixel);
        }
      }
    }
  }
  return TRUE;
}
