// Pixel conversion (see images.h and draw_entries.h).
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "common/devmode_records.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"
#include "render/draw/images.h"

namespace {

// The three components of a 32-bit colour: bits 0-7, 8-15, 16-23.
struct Rgb {
  // Named by position because what they hold depends on how the pixel was read; Grey passes them
  // on as red, green and blue in this order.
  BYTE first, second, third;
};

Rgb Split(ULONG color) {
  return {static_cast<BYTE>(color), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color >> 16)};
}

BYTE Grey(Rgb c) {
  return Rdr_RgbToGray(c.first, c.second, c.third);
}

// A 5-5-5 pixel's components, each shifted up by 3.
Rgb Split555(ULONG v) {
  // The low three bits stay 0, so the largest 5-bit value 31 becomes 248, not 255.
  return {static_cast<BYTE>((v & 0x1F) << 3), static_cast<BYTE>(((v >> 5) & 0x1F) << 3),
          static_cast<BYTE>(((v >> 10) & 0x1F) << 3)};
}

// Puts the lowest address into the lowest bits and reads byte by byte, so p needs no alignment:
// the bytes 34 12 give 0x1234. bytes must not exceed 4.
ULONG Read(const BYTE* p, size_t bytes) {
  ULONG v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= static_cast<ULONG>(p[i]) << (8 * i);
  return v;
}

// The area of the source from origin, cut to the source; false when empty.
bool CutArea(const SURFOBJ* source, LONG* width, LONG* height, const POINTL* origin, LONG* x,
             LONG* y) {
  *x = origin != nullptr ? origin->x : 0;
  *y = origin != nullptr ? origin->y : 0;
  // The part left of the source is taken off the width before x moves to 0: x = -5 with width 20
  // becomes x = 0 with width 15. The next line does the same for the rows.
  if (*x < 0) *width += *x, *x = 0;
  if (*y < 0) *height += *y, *y = 0;
  // An origin beyond the right or bottom edge makes the size negative here, which the final test
  // reports as empty.
  if (*width > source->sizlBitmap.cx - *x) *width = source->sizlBitmap.cx - *x;
  if (*height > source->sizlBitmap.cy - *y) *height = source->sizlBitmap.cy - *y;
  return *width > 0 && *height > 0;
}

// The order of the three bytes matters: FE FE FF is in the set and FF FE FE is not.
bool NearWhite(const BYTE* p) {
  auto hi = [](BYTE b) { return b == 0xFF || b == 0xFE; };
  if (!hi(p[0]) || !hi(p[1]) || !hi(p[2])) return false;
  // The white set of the printer: every mix of FF and FE in the three
  // components but FE FF FF and FF FE FE.
  const int key = (p[0] == 0xFF ? 4 : 0) | (p[1] == 0xFF ? 2 : 0) | (p[2] == 0xFF ? 1 : 0);
  // The two mixes left out are keys 3 and 4, which fall to the default.
  switch (key) {
    case 7:  // FF FF FF
    case 0:  // FE FE FE
    case 5:  // FF FE FF
    case 1:  // FE FE FF
    case 6:  // FF FF FE
    case 2:  // FE FF FE
      return true;
    default:
      return false;
  }
}

// Shared body of the two conversions below. A pixel lands in target at the same x and y it has in
// source, not at the target's origin. Each answer of 0 is given before the first write, so target
// is then unchanged.
int ConvertTo8(SURFOBJ* source, LONG width, LONG height, const POINTL* origin, XLATEOBJ* xlate,
               SURFOBJ* target, bool blackWhite) {
  if (source == nullptr || target == nullptr || source->pvScan0 == nullptr ||
      target->pvScan0 == nullptr)
    return 0;
  const ULONG format = source->iBitmapFormat;
  // A size of 0 marks a format that is not converted, palette formats among them.
  const size_t bytes = format == BMF_16BPP   ? 2
                       : format == BMF_24BPP ? 3
                       : format == BMF_32BPP ? 4
                                             : 0;
  if (bytes == 0 || target->iBitmapFormat != BMF_8BPP) return 0;
  LONG x0 = 0, y0 = 0;
  if (!CutArea(source, &width, &height, origin, &x0, &y0)) return 0;
  // The target has the source's size; never write past it.
  if (x0 + width > target->sizlBitmap.cx || y0 + height > target->sizlBitmap.cy) return 0;
  for (LONG y = y0; y < y0 + height; ++y) {
    // The signed lDelta is used for both surfaces, so either may store its rows in descending
    // order.
    const BYTE* in =
        static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y) * source->lDelta;
    BYTE* out = static_cast<BYTE*>(target->pvScan0) + static_cast<ptrdiff_t>(y) * target->lDelta;
    for (LONG x = x0; x < x0 + width; ++x) {
      const ULONG v = Read(in + static_cast<size_t>(x) * bytes, bytes);
      Rgb c;
      // 16-bit pixels go through xlate when there is one. Wider pixels do so just for black and
      // white; for grey their bytes are taken directly, the third byte as first component.
      if (bytes == 2)
        c = xlate != nullptr ? Split(XLATEOBJ_iXlate(xlate, v)) : Split555(v);
      else if (blackWhite)
        c = Split(xlate != nullptr ? XLATEOBJ_iXlate(xlate, v) : v);
      else
        c = {in[x * bytes + 2], in[x * bytes + 1], in[x * bytes + 0]};
      const BYTE grey = Grey(c);
      if (blackWhite) {
        // The printer's near-whites stay white, as the ink tests judge them.
        const BYTE rgb[3] = {c.first, c.second, c.third};
        // Grey 255 needs FF in all three components, because the division truncates: FF FF FE
        // gives 25489 / 100 = 254. Near-whites therefore need the separate test.
        out[x] = grey == 255 || NearWhite(rgb) ? 255 : 0;
      } else {
        out[x] = grey;
      }
    }
  }
  return 1;
}

}  // namespace

int Draw_ConvertToBlackWhite8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                              const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target) {
  (void)pdev;
  return ConvertTo8(source, width, height, origin, xlate, target, true);
}

int Draw_ConvertToGray8(Rdr_Pdev* pdev, SURFOBJ* source, LONG width, LONG height,
                        const POINTL* origin, XLATEOBJ* xlate, SURFOBJ* target) {
  (void)pdev;
  return ConvertTo8(source, width, height, origin, xlate, target, false);
}

// Finds out, by a few sample colours, whether Draw_ConvertRowTo24 can move bytes instead of
// calling the translation for each pixel. Below 16 bits per pixel the answer is the plain layout.
int Draw_GetRowLayout(XLATEOBJ* xlate, ULONG bitsPerPixel, int noProbe) {
  if (xlate == nullptr || bitsPerPixel < 16) return DRAW_LAYOUT_PLAIN;
  // The row converter tests the drop flag before the translate flag, so this pair still results in
  // a plain copy of three bytes.
  if (bitsPerPixel == 32 && noProbe) return DRAW_LAYOUT_TRANSLATE | DRAW_LAYOUT_DROP4TH;
  if (bitsPerPixel == 24 || bitsPerPixel == 32) {
    // A translation answers a colour 0x00BBGGRR: its high byte is not part
    // of it (a trivial translation hands the value back as it is).
    auto probe = [&](ULONG v) { return XLATEOBJ_iXlate(xlate, v) & 0xFFFFFFu; };
    // One sample per byte of the pixel. The fourth must give 0, which shows that the top byte adds
    // nothing to the colour.
    const ULONG a = probe(0xFF), b = probe(0xFF00), c = probe(0xFF0000), d = probe(0xFF000000);
    if (a == 0xFF && b == 0xFF00 && c == 0xFF0000 && d == 0)
      return bitsPerPixel == 24 ? DRAW_LAYOUT_PLAIN : DRAW_LAYOUT_DROP4TH;
    // The translation swaps the outer bytes. The reverse flag is tested first by the row
    // converter, so no translation call is made per pixel.
    if (a == 0xFF0000 && b == 0xFF00 && c == 0xFF && d == 0)
      return DRAW_LAYOUT_TRANSLATE | DRAW_LAYOUT_REVERSE;
  }
  // 16-bit pixels and translations that are neither identity nor swap end here.
  return DRAW_LAYOUT_TRANSLATE;
}

// Moves a row of bits left by shift so that it starts on a byte border. Bits of the last target
// byte beyond bitCount are not cleared.
void Draw_ShiftBitRow(const BYTE* source, BYTE* target, DWORD bitCount, int shift) {
  const DWORD bytes = (bitCount + 7) / 8;
  // A shift of 0 or one outside 1..7 copies the row unshifted.
  if (shift <= 0 || shift > 7) {
    std::memcpy(target, source, bytes);
    return;
  }
  // The bits of the row end in source byte (bitCount + shift - 1) / 8.
  const DWORD sourceBytes = (bitCount + static_cast<DWORD>(shift) + 7) / 8;
  for (DWORD i = 0; i < bytes; ++i) {
    // Keeps the read inside the row. With 10 bits and shift 3, two bytes are written and
    // sourceBytes is 20 / 8 = 2, so the second byte is filled with zeros; with 16 bits it is 3 and
    // source[2] is read.
    const BYTE next = i + 1 < sourceBytes ? source[i + 1] : 0;
    target[i] = static_cast<BYTE>((source[i] << shift) | (next >> (8 - shift)));
  }
}

void Draw_ConvertRowTo24(const BYTE* source, BYTE* target, XLATEOBJ* xlate, int layout,
                         ULONG bitsPerPixel, DWORD pixelCount) {
  const size_t bytes = bitsPerPixel / 8;
  // Depths other than 16, 24 and 32 leave target untouched.
  if (bytes < 2 || bytes > 4) return;
  for (DWORD i = 0; i < pixelCount; ++i, source += bytes, target += 3) {
    // 16-bit pixels ignore layout. For the others the order of the tests below decides: reverse,
    // then drop, then translate.
    if (bytes == 2) {
      const ULONG v = Read(source, 2);
      const Rgb c = xlate != nullptr ? Split(XLATEOBJ_iXlate(xlate, v)) : Split555(v);
      target[0] = c.first, target[1] = c.second, target[2] = c.third;
    } else if (layout & DRAW_LAYOUT_REVERSE) {
      target[0] = source[2], target[1] = source[1], target[2] = source[0];
    } else if (layout & DRAW_LAYOUT_DROP4TH) {
      target[0] = source[0], target[1] = source[1], target[2] = source[2];
    } else if (xlate == nullptr || !(layout & DRAW_LAYOUT_TRANSLATE)) {
      target[0] = source[0], target[1] = source[1], target[2] = source[2];
    } else {
      const Rgb c = Split(XLATEOBJ_iXlate(xlate, Read(source, bytes)));
      target[0] = c.first, target[1] = c.second, target[2] = c.third;
    }
  }
}

int Draw_JpegSourceHasInk(Rdr_Pdev* pdev, const Jpeg_Params* params, const BYTE* pixels,
                          ULONG bitsPerPixel) {
  (void)pdev;
  if (params == nullptr || pixels == nullptr) return 0;
  // Rows are read upwards from pixels whatever the sign of the stride; the answer does not depend
  // on the order of the rows.
  const size_t stride = static_cast<size_t>(std::labs(static_cast<int32_t>(params->rowStride)));
  for (uint32_t y = 0; y < params->height; ++y) {
    const BYTE* row = pixels + y * stride;
    for (uint32_t x = 0; x < params->width; ++x) {
      if (bitsPerPixel == 16) {
        // Blank means exactly 0x7FFF, all fifteen colour bits set.
        if (Read(row + x * 2, 2) != 0x7FFF) return 1;
      } else if (bitsPerPixel == 24 || bitsPerPixel == 32) {
        if (!NearWhite(row + x * (bitsPerPixel / 8))) return 1;
      } else {
        // Other depths are not judged and count as having no ink.
        return 0;
      }
    }
  }
  return 0;
}

BYTE Rdr_RgbToGray(DWORD r, DWORD g, DWORD b) {
  // The weights add up to 100, so 255, 255, 255 stays 255. The division truncates: pure red gives
  // 7650 / 100 = 76.
  return static_cast<BYTE>(((r & 0xFF) * 30 + (g & 0xFF) * 59 + (b & 0xFF) * 11) / 100);
}

// Formats without a fixed pixel size, such as the run-length ones, give 0, so a caller must not
// divide by the answer unchecked.
ULONG Rdr_FormatBits(ULONG format) {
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
