/*
 * Reduces a page bitmap at device resolution to three pictures of the whole sheet at a lower
 * resolution. `Covered` maps each picture pixel to a range of device pixels per axis, and
 * `Ref_SheetPicture` samples, averages and finds the darkest over that range, shifting sheet
 * coordinates by the printable area's offset.
 */
#include "tools/mainjob/reference_pages.h"

#include <algorithm>

namespace {

// Device pixels [first, last) that picture pixel `i` covers along an axis of
// `device` dots per inch, and the one under its centre.
struct Span {
  int64_t first, last, centre;
};
// At 150 dpi on a 600 dpi device, pixel 1 covers [4, 8) with centre 6. The range holds at least
// one device pixel even when `dpi` exceeds `device`.
Span Covered(uint32_t i, unsigned dpi, ULONG device) {
  Span s;
  s.first = int64_t(i) * device / dpi;
  s.last = std::max<int64_t>(s.first + 1, int64_t(i + 1) * device / dpi);
  s.centre = (2 * int64_t(i) + 1) * device / (2 * int64_t(dpi));
  return s;
}

int Lightness(const uint8_t* rgb) {
  return rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114;
}

}  // namespace

Ref_SheetPictures Ref_SheetPicture(SURFOBJ* surface, const GDIINFO& caps, unsigned dpi) {
  const ULONG dx = caps.ulLogPixelsX ? caps.ulLogPixelsX : 600;
  const ULONG dy = caps.ulLogPixelsY ? caps.ulLogPixelsY : dx;
  const LONG sheetW = caps.szlPhysSize.cx > 0 ? caps.szlPhysSize.cx : LONG(caps.ulHorzRes);
  const LONG sheetH = caps.szlPhysSize.cy > 0 ? caps.szlPhysSize.cy : LONG(caps.ulVertRes);
  // The sheet's size at `dpi`, to the nearest pixel.
  const auto Scaled = [&](LONG length, ULONG device) {
    return uint32_t(std::max<int64_t>(1, (int64_t(length) * dpi + device / 2) / device));
  };
  Ref_SheetPictures out;
  out.page = Tool_Picture::White(Scaled(sheetW, dx), Scaled(sheetH, dy));
  out.mean = out.darkest = out.page;
  // Without a 24-bit bitmap to read, the three pictures stay white at the right size.
  if (surface == nullptr || surface->pvScan0 == nullptr || surface->iBitmapFormat != BMF_24BPP)
    return out;
  const LONG width = surface->sizlBitmap.cx, height = surface->sizlBitmap.cy;
  const LONG offX = caps.ptlPhysOffset.x, offY = caps.ptlPhysOffset.y;
  static const uint8_t kWhite[3] = {255, 255, 255};
  // The colour (R, G, B) of a sheet pixel at the device's resolution.
  std::vector<uint8_t> rgb(3);
  // The result may point into the shared `rgb` buffer, which the next call overwrites, so use or
  // copy it first.
  const auto At = [&](int64_t sx, int64_t sy) -> const uint8_t* {
    const int64_t column = sx - offX, row = sy - offY;
    if (column < 0 || row < 0 || column >= width || row >= height) return kWhite;
    const BYTE* p = static_cast<const BYTE*>(surface->pvScan0) + row * surface->lDelta + column * 3;
    rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
    return rgb.data();
  };
  for (uint32_t y = 0; y < out.page.height; ++y) {
    const Span v = Covered(y, dpi, dy);
    for (uint32_t x = 0; x < out.page.width; ++x) {
      const Span h = Covered(x, dpi, dx);
      std::copy_n(At(h.centre, v.centre), 3, out.page.At(x, y));
      uint64_t sum[3] = {0, 0, 0}, count = 0;
      uint8_t darkest[3] = {255, 255, 255};
      for (int64_t sy = v.first; sy < v.last; ++sy)
        for (int64_t sx = h.first; sx < h.last; ++sx) {
          const uint8_t* p = At(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
          ++count;
          if (Lightness(p) < Lightness(darkest)) std::copy_n(p, 3, darkest);
        }
      uint8_t* mean = out.mean.At(x, y);
      // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3. `count` is
      // never zero, since `Covered` returns no empty range.
      for (int c = 0; c < 3; ++c) mean[c] = uint8_t((sum[c] + count / 2) / count);
      std::copy_n(darkest, 3, out.darkest.At(x, y));
    }
  }
  return out;
}
