// Bitmaps of the application's GDI: pixel formats and colour matching,
// device-dependent bitmaps, DIB sections, packed DIBs (resources, files,
// StretchDIBits sources), reading and writing their bits.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/engine_internal.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"

namespace gdi {

// ---- formats ----

Format DisplayFormat() {
  // No colour table here: with bpp above 8, PixelOf and ColorOf work from the masks alone. The top
  // byte of a pixel belongs to no mask, so PixelOf leaves it zero.
  Format f;
  f.bpp = 32;
  f.masks[0] = 0xFF0000;
  f.masks[1] = 0x00FF00;
  f.masks[2] = 0x0000FF;
  return f;
}

// Index 0 is black and index 1 white. BitmapFromPackedDib tests for exactly this pair and order
// before it keeps a DIB monochrome.
Format MonoFormat() {
  Format f;
  f.bpp = 1;
  f.colors = {RGB(0, 0, 0), RGB(255, 255, 255)};
  return f;
}

// Gives the table for an indexed depth whose caller brought none; depths above 8 get an empty
// vector. BitmapObj::Make uses it to fill empty tables, ReadDib to resolve palette indexes, and
// GetDIBits when the depth changes.
std::vector<COLORREF> DefaultColors(WORD bpp) {
  static const COLORREF kStatic[20] = {
      RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
      RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
      RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
      RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
      RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  std::vector<COLORREF> colors;
  switch (bpp) {
    case 1:
      return {RGB(0, 0, 0), RGB(255, 255, 255)};
    case 4:
      return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
              RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
              RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
              RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    case 8: {
      // The 256 entries are 10 static colours, a 6x6x6 cube, 20 greys and the other 10 static
      // colours: 10 + 216 + 20 + 10. Indexes depend on this order, so nothing may be inserted or
      // moved.
      colors.assign(kStatic, kStatic + 10);
      // Blue runs fastest, so a cube colour sits at 10 + 36r + 6g + b. For r = 5, g = 0, b = 0
      // that is index 190, which holds RGB(255, 0, 0).
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b) colors.push_back(RGB(r * 51, g * 51, b * 51));
      // The greys run from 8 to 236 in steps of 12. Black and white are already among the static
      // colours.
      for (int i = 0; i < 20; ++i) colors.push_back(RGB(i * 12 + 8, i * 12 + 8, i * 12 + 8));
      colors.insert(colors.end(), kStatic + 10, kStatic + 20);
      return colors;
    }
  }
  return colors;
}

// Doubles as the test for a supported depth: 0 means unsupported, and Make, ReadDib, CreateBitmap
// and GetDIBits refuse such a depth.
ULONG EngineFormat(WORD bpp) {
  switch (bpp) {
    case 1:
      return BMF_1BPP;
    case 4:
      return BMF_4BPP;
    case 8:
      return BMF_8BPP;
    case 16:
      return BMF_16BPP;
    case 24:
      return BMF_24BPP;
    case 32:
      return BMF_32BPP;
  }
  return 0;
}

namespace {

// Position of the lowest set bit, 10 for 0x7C00. The test for a zero mask keeps the loop from
// running forever.
int ShiftOf(DWORD mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
// Counts set bits wherever they are. IntoMask and FromMask take the count as the channel's width,
// which holds when the mask's bits are contiguous.
int BitsOf(DWORD mask) {
  int n = 0;
  for (; mask; mask >>= 1) n += mask & 1;
  return n;
}
// A channel value (0-255) scaled into a mask, and back.
ULONG IntoMask(BYTE value, DWORD mask) {
  // Narrow channels keep the value's high bits. 200 into 0x7C00: 5 bits, 200 >> 3 = 25, and 25 <<
  // 10 = 0x6400. A zero mask contributes nothing to the pixel.
  int bits = BitsOf(mask);
  if (bits == 0) return 0;
  ULONG v = bits >= 8 ? (ULONG)value << (bits - 8) : (ULONG)value >> (8 - bits);
  return (v << ShiftOf(mask)) & mask;
}
BYTE FromMask(ULONG pixel, DWORD mask) {
  int bits = BitsOf(mask);
  if (bits == 0) return 0;
  ULONG v = (pixel & mask) >> ShiftOf(mask);
  if (bits >= 8) return (BYTE)(v >> (bits - 8));
  // Scales with rounding rather than shifting, so a full channel comes back as 255. In 5 bits, 31
  // gives (31 * 255 + 15) / 31 = 255, and 25 gives 206, so the 200 stored through IntoMask does
  // not return exactly.
  ULONG max = (1u << bits) - 1;
  return (BYTE)((v * 255 + max / 2) / max);
}

// Fills in masks only when all three are zero, so masks given by a DIB survive and a second call
// changes nothing. 16 bits get the 5-5-5 layout; indexed formats are left with zero masks.
void DefaultMasks(Format& f) {
  if (f.masks[0] | f.masks[1] | f.masks[2]) return;
  if (f.bpp == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  } else if (f.bpp == 24 || f.bpp == 32) {
    f.masks[0] = 0xFF0000;
    f.masks[1] = 0x00FF00;
    f.masks[2] = 0x0000FF;
  }
}

}  // namespace

// Turns a colour into a pixel value: an index for 8 bits and below, packed channels above. ColorOf
// is the reverse, though neither a nearest match nor a narrow channel gives back the exact colour.
ULONG PixelOf(const Format& format, COLORREF color) {
  BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (format.bpp <= 8) {
    ULONG best = 0;
    // -1 means that no entry has been looked at yet. With an empty table the result stays index 0.
    long bestDistance = -1;
    for (size_t i = 0; i < format.colors.size(); ++i) {
      COLORREF c = format.colors[i];
      long dr = (long)GetRValue(c) - r, dg = (long)GetGValue(c) - g, db = (long)GetBValue(c) - b;
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the lowest index among equally near entries, so duplicate
      // colours resolve to the first one. The largest squared distance, 3 * 255 * 255 = 195075,
      // fits a long.
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = (ULONG)i;
        if (d == 0) break;
      }
    }
    return best;
  }
  // Works on a copy because the format is const and its masks may still be unset.
  Format f = format;
  DefaultMasks(f);
  return IntoMask(r, f.masks[0]) | IntoMask(g, f.masks[1]) | IntoMask(b, f.masks[2]);
}

COLORREF ColorOf(const Format& format, ULONG pixel) {
  // A table may be shorter than the depth allows, for example 10 entries at 4 bits, so an index
  // past its end reads as black. The mask drops the top byte of a stored COLORREF, leaving plain
  // RGB.
  if (format.bpp <= 8)
    return pixel < format.colors.size() ? format.colors[pixel] & 0xFFFFFF : RGB(0, 0, 0);
  Format f = format;
  DefaultMasks(f);
  return RGB(FromMask(pixel, f.masks[0]), FromMask(pixel, f.masks[1]), FromMask(pixel, f.masks[2]));
}

// ---- bitmap objects ----

std::shared_ptr<BitmapObj> BitmapObj::Make(LONG width, LONG height, const Format& format,
                                           bool bottomUp) {
  // Zero sizes fail here. CreateBitmap and CreateCompatibleBitmap therefore return DefaultBitmap()
  // for them before they get this far.
  if (width <= 0 || height <= 0 || EngineFormat(format.bpp) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, rounded up to 8
  // units or 32 bytes. The 64-bit arithmetic holds even the largest LONG sizes, so the limit below
  // is tested on the true total.
  uint64_t stride = ((uint64_t)width * format.bpp + 31) / 32 * 4;
  uint64_t total = stride * (uint64_t)height;
  if (total > 0x10000000ull) {  // 256 MB: far beyond any picture of a dialog
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto b = std::make_shared<BitmapObj>();
  b->type = OBJ_BITMAP;
  b->width = width;
  b->height = height;
  b->format = format;
  // Only an empty table is replaced; a short one from a DIB keeps its length.
  if (format.bpp <= 8 && b->format.colors.empty()) b->format.colors = DefaultColors(format.bpp);
  DefaultMasks(b->format);
  b->stride = (LONG)stride;
  b->bottomUp = bottomUp;
  // Pixels start out as zero, and ConvertBitmap relies on this for the parts of an area it does
  // not write. bits points into this vector, so resizing it later would leave bits and the surface
  // description pointing at freed memory.
  b->own.assign((size_t)total, 0);
  b->bits = b->own.data();
  b->Describe();
  return b;
}

// Derives the engine's view of the bitmap from its fields. It must run again after a change to the
// size, stride, format, bits or bottomUp, since the drawing engine reads so and not those fields.
void BitmapObj::Describe() {
  so = SURFOBJ{};
  so.sizlBitmap = SIZEL{width, height};
  so.cjBits = (ULONG)((size_t)stride * height);
  so.pvBits = bits;
  // pvScan0 is the top row in either orientation, and row y lies at pvScan0 + y * lDelta. With 4
  // rows of 32 bytes stored bottom-up, it is bits + 96 with a step of -32, so row 3 lands on bits.
  so.pvScan0 = bottomUp ? bits + (size_t)stride * (height - 1) : bits;
  so.lDelta = bottomUp ? -stride : stride;
  so.iBitmapFormat = EngineFormat(format.bpp);
  so.iType = STYPE_BITMAP;
  so.fjBitmap = bottomUp ? 0 : BMF_TOPDOWN;
}

// Copies an area into a new bitmap of another format. A monochrome source of a different format
// takes zeroColor and oneColor instead of its own table; a colour source going to monochrome is
// split by monoBack; everything else is matched colour by colour. The result is null when Make
// refuses the area's size.
std::shared_ptr<BitmapObj> ConvertBitmap(const BitmapObj& source, const RECT& area,
                                         const Format& format, COLORREF zeroColor,
                                         COLORREF oneColor, COLORREF monoBack) {
  LONG w = area.right - area.left, h = area.bottom - area.top;
  auto out = BitmapObj::Make(w, h, format);
  if (!out) return nullptr;
  bool monoIn = source.format.bpp == 1;
  bool monoOut = format.bpp == 1 && out->format.colors.size() == 2;
  ULONG zero = PixelOf(out->format, zeroColor), one = PixelOf(out->format, oneColor);
  // The background is matched in the source's format, so the loop can compare raw pixel values
  // without turning each one into a colour.
  ULONG back = PixelOf(source.format, monoBack);
  // Two monochrome bitmaps of equal format skip this path and go through match, which keeps their
  // colours.
  const bool fromMono = monoIn && !(source.format == format);
  const bool toMono = !fromMono && monoOut && !monoIn;
  // One colour table lookup per source value, not per pixel: a table for
  // an indexed source, the last value and a memo for the rest.
  const bool indexed = source.format.bpp <= 8;
  std::vector<ULONG> table(indexed ? size_t{1} << source.format.bpp : 0);
  std::vector<bool> known(table.size());
  std::map<ULONG, ULONG> memo;
  bool haveLast = false;
  ULONG lastValue = 0, lastPixel = 0;
  // Maps one source value to a destination value. Results are cached because PixelOf may search a
  // whole colour table; the last value is checked first, since neighbouring pixels are often equal
  // and a map lookup costs more.
  auto match = [&](ULONG v) {
    if (indexed && v < table.size()) {
      if (!known[v]) {
        table[v] = PixelOf(out->format, ColorOf(source.format, v));
        known[v] = true;
      }
      return table[v];
    }
    if (haveLast && v == lastValue) return lastPixel;
    auto it = memo.find(v);
    if (it == memo.end())
      it = memo.emplace(v, PixelOf(out->format, ColorOf(source.format, v))).first;
    haveLast = true;
    lastValue = v;
    lastPixel = it->second;
    return lastPixel;
  };
  // Only the part of the area that lies on the source is read.
  const LONG x0 = static_cast<LONG>(std::max<int64_t>(0, -int64_t{area.left}));
  // For an area with left = -3 and a width of 10 over a source 5 wide, x0 is 3 and x1 is min(10, 5
  // + 3) = 8, so columns 3 to 7 take source columns 0 to 4. The others keep Make's zeros. The
  // 64-bit step avoids overflow in the subtraction, and no overlap gives an empty loop.
  const LONG x1 = static_cast<LONG>(std::min<int64_t>(w, int64_t{source.width} - area.left));
  const LONG y0 = static_cast<LONG>(std::max<int64_t>(0, -int64_t{area.top}));
  const LONG y1 = static_cast<LONG>(std::min<int64_t>(h, int64_t{source.height} - area.top));
  if (out->format.bpp == 32 && !toMono) {
    // Into the display's format, a row at a time: the same pixels as the
    // general loop below, without a call and a format switch per pixel
    // for writing (nor for reading a monochrome source).
    // A pixel goes in as one 32-bit word, its low byte first.
    static_assert(std::endian::native == std::endian::little);
    // An indexed source of more pixels than values has its whole table
    // made at once, and its values read straight from the row.
    const int64_t pixels = int64_t{std::max<LONG>(0, x1 - x0)} * std::max<LONG>(0, y1 - y0);
    const ULONG bpp = source.format.bpp;
    const bool byTable = !fromMono && indexed && (bpp == 1 || bpp == 4 || bpp == 8) &&
                         pixels > static_cast<int64_t>(table.size());
    if (byTable)
      for (ULONG v = 0; v < table.size(); ++v) table[v] = match(v);
    for (LONG y = y0; y < y1; ++y) {
      const LONG sy = area.top + y;
      // The offset is computed in signed arithmetic because lDelta is negative for bottom-up
      // surfaces.
      auto* row = static_cast<BYTE*>(out->so.pvScan0) + static_cast<ptrdiff_t>(y) * out->so.lDelta;
      const auto* from = static_cast<const BYTE*>(source.so.pvScan0) +
                         static_cast<ptrdiff_t>(sy) * source.so.lDelta;
      for (LONG x = x0; x < x1; ++x) {
        const LONG sx = area.left + x;
        std::uint32_t p;
        if (fromMono || (byTable && bpp == 1)) {
          // The leftmost pixel is the highest bit of its byte: column 10 is in byte 1, shifted
          // right by 5.
          const ULONG bit = (from[sx >> 3] >> (7 - (sx & 7))) & 1;
          p = fromMono ? (bit ? one : zero) : table[bit];
        } else if (byTable) {
          // At 4 bits the even column is the high half of the byte: 0xA3 holds value 10 and then
          // value 3.
          p = table[bpp == 8 ? from[sx] : (sx & 1) ? from[sx >> 1] & 0x0F : from[sx >> 1] >> 4];
        } else {
          p = match(eng::ReadPixel(&source.so, sx, sy));
        }
        std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), &p, sizeof p);
      }
    }
    return out;
  }
  for (LONG y = y0; y < y1; ++y) {
    const LONG sy = area.top + y;
    for (LONG x = x0; x < x1; ++x) {
      ULONG v = eng::ReadPixel(&source.so, area.left + x, sy);
      ULONG p;
      if (fromMono) {
        p = v ? one : zero;
      } else if (toMono) {
        // Only pixels equal to the background become 1; every other colour becomes 0, however
        // light it is.
        p = v == back ? 1 : 0;
      } else {
        p = match(v);
      }
      eng::WritePixel(&out->so, x, y, p);
    }
  }
  return out;
}

// ---- packed DIBs ----

namespace {

// A DIB's layout read from its header: size, format and where the pixels
// start. FALSE for anything that is not a whole, supported DIB.
struct DibLayout {
  LONG width = 0;
  LONG height = 0;  // positive
  bool bottomUp = true;
  // Holds the colour table or masks read from the DIB. Masks stay zero when the DIB gives none,
  // and DefaultMasks fills them in later.
  Format format;
  // Offset from the header's start to the end of the colour table or masks, which is where the
  // pixels of a packed DIB begin.
  size_t headerBytes = 0;
  size_t stride = 0;
  // Points into the caller's memory, so the layout may be used only while that memory lives.
  const BYTE* pixels = nullptr;
};

// With null bits the pixels are taken to follow the header and table, as in a packed DIB;
// otherwise bits is where they are. available is the byte count from info onwards, and SIZE_MAX
// means that the size is unknown and the size checks are skipped. A false result can leave out
// partly filled.
bool ReadDib(const BITMAPINFO* info, UINT usage, const void* bits, size_t available, DibLayout* out,
             const PaletteObj* palette) {
  if (!info) return false;
  DWORD headerSize = info->bmiHeader.biSize;
  LONG width, height;
  WORD bpp;
  DWORD compression = BI_RGB, used = 0;
  size_t colorSize = 4;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(info);
    width = core->bcWidth;
    height = core->bcHeight;
    bpp = core->bcBitCount;
    // Tables after a core header have three-byte entries, without the fourth byte of an RGBQUAD.
    colorSize = 3;
  } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= 1024) {
    width = info->bmiHeader.biWidth;
    height = info->bmiHeader.biHeight;
    bpp = info->bmiHeader.biBitCount;
    compression = info->bmiHeader.biCompression;
    used = info->bmiHeader.biClrUsed;
  } else {
    return false;
  }
  // A negative height marks a top-down DIB and is negated below. INT32_MIN has no positive
  // counterpart, so it is refused here.
  if (width <= 0 || height == 0 || height == INT32_MIN || EngineFormat(bpp) == 0) return false;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return false;
  out->width = width;
  out->bottomUp = height > 0;
  out->height = height > 0 ? height : -height;
  out->format = Format{};
  out->format.bpp = bpp;
  const BYTE* base = reinterpret_cast<const BYTE*>(info);
  size_t at = headerSize;
  if (bpp <= 8) {
    // A count of 0 means a full table, and larger counts are cut to what the depth can index. A
    // 40-byte header at 4 bits with biClrUsed = 10 has 10 entries of 4 bytes, so its pixels start
    // at 80.
    size_t count = used ? std::min<size_t>(used, (size_t)1 << bpp) : (size_t)1 << bpp;
    if (available != SIZE_MAX && at + count * (usage == DIB_PAL_COLORS ? 2 : colorSize) > available)
      return false;
    for (size_t i = 0; i < count; ++i) {
      if (usage == DIB_PAL_COLORS) {
        // With DIB_PAL_COLORS the table holds 16-bit palette indexes. They become real colours
        // here, so the resulting bitmap no longer depends on the palette. An index the palette
        // does not have falls back to the default 256 colours.
        WORD index;
        std::memcpy(&index, base + at + i * 2, 2);
        COLORREF c = RGB(0, 0, 0);
        if (palette && index < palette->entries.size()) {
          const PALETTEENTRY& e = palette->entries[index];
          c = RGB(e.peRed, e.peGreen, e.peBlue);
        } else {
          auto defaults = DefaultColors(8);
          if (index < defaults.size()) c = defaults[index];
        }
        out->format.colors.push_back(c);
      } else {
        const BYTE* q = base + at + i * colorSize;
        // Entries are stored blue first, while RGB takes red first.
        out->format.colors.push_back(RGB(q[2], q[1], q[0]));
      }
    }
    at += count * (usage == DIB_PAL_COLORS ? 2 : colorSize);
    if (usage == DIB_PAL_COLORS) at = (at + 3) & ~(size_t)3;
  } else if (compression == BI_BITFIELDS) {
    if (available != SIZE_MAX && at + 12 > available && headerSize < 52) return false;
    // A version 4 or 5 header carries the masks itself.
    const BYTE* m = headerSize >= 52 ? base + 40 : base + at;
    std::memcpy(out->format.masks, m, 12);
    // After a 40-byte header the three masks take up 12 bytes, which moves the pixels to offset
    // 52. Masks inside a longer header are already counted in headerSize.
    if (headerSize < 52) at += 12;
  }
  out->headerBytes = at;
  out->stride = ((size_t)width * bpp + 31) / 32 * 4;
  size_t needed = out->stride * (size_t)out->height;
  if (bits) {
    out->pixels = static_cast<const BYTE*>(bits);
  } else {
    // available < at is tested first because the subtraction is unsigned and would wrap to a huge
    // number.
    if (available != SIZE_MAX && (available < at || available - at < needed)) return false;
    out->pixels = base + at;
  }
  return true;
}

// A bitmap holding the DIB's pixels in its own format.
std::shared_ptr<BitmapObj> BitmapFromDib(const DibLayout& dib) {
  auto b = BitmapObj::Make(dib.width, dib.height, dib.format);
  if (!b) return nullptr;
  size_t rowBytes = std::min<size_t>(dib.stride, (size_t)b->stride);
  for (LONG y = 0; y < dib.height; ++y) {
    // Row(0) is the top row, whereas a bottom-up DIB stores its top row last. With 3 rows, y = 0
    // reads stored row 2.
    const BYTE* src = dib.pixels + dib.stride * (size_t)(dib.bottomUp ? dib.height - 1 - y : y);
    std::memcpy(b->Row(y), src, rowBytes);
  }
  return b;
}

}  // namespace

std::shared_ptr<BitmapObj> BitmapFromPackedDib(const BYTE* dib, size_t size, bool dibSection,
                                               const COLORREF* recolor) {
  DibLayout layout;
  if (!dib || size < sizeof(DWORD) ||
      !ReadDib(reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, nullptr, size, &layout,
               nullptr))
    return nullptr;
  // recolor: pairs {from, to} ending with CLR_INVALID, applied to the table.
  for (const COLORREF* r = recolor; r && r[0] != CLR_INVALID; r += 2)
    for (COLORREF& c : layout.format.colors)
      if (c == r[0]) c = r[1];
  auto b = BitmapFromDib(layout);
  if (!b || dibSection) return b;
  // A device bitmap: monochrome stays monochrome, the rest takes the
  // display's format.
  bool mono = layout.format.bpp == 1 && layout.format.colors.size() == 2 &&
              layout.format.colors[0] == RGB(0, 0, 0) &&
              layout.format.colors[1] == RGB(255, 255, 255);
  if (mono) return b;
  return ConvertBitmap(*b, RECT{0, 0, b->width, b->height}, DisplayFormat(), 0, 0, 0);
}

// Reading a DIB for StretchDIBits and friends, by the callers in gdi_blit.
std::shared_ptr<BitmapObj> BitmapFromDibBits(const BITMAPINFO* info, const void* bits, UINT usage,
                                             const PaletteObj* palette) {
  DibLayout layout;
  // Nothing tells how long bits is, so the caller must supply every row the header describes, even
  // if it wants only some of them.
  if (!bits || !ReadDib(info, usage, bits, SIZE_MAX, &layout, palette)) return nullptr;
  return BitmapFromDib(layout);
}

namespace {

std::shared_ptr<BitmapObj> SelectedBitmap(HDC dc) {
  auto d = plat::LookupHandleAs<Dc>(dc);
  return d ? d->surface : nullptr;
}

// The format a bitmap compatible with a DC has.
Format CompatibleFormat(HDC dc) {
  if (!dc) return DisplayFormat();
  auto d = plat::LookupHandleAs<Dc>(dc);
  if (d && d->kind == Dc::Kind::Memory && d->surface) {
    Format f = d->surface->format;
    // A monochrome surface gives the plain black and white table, not whatever two colours its own
    // table holds.
    if (f.bpp == 1) return MonoFormat();
    return f;
  }
  return DisplayFormat();
}

PaletteObj* SelectedPalette(HDC dc) {
  auto d = plat::LookupHandleAs<Dc>(dc);
  if (!d) return nullptr;
  return d->s.palette.As<PaletteObj>();
}

}  // namespace

}  // namespace gdi

using namespace gdi;

PLATAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount,
                                    const void* bits) {
  if (planes != 1 || EngineFormat((WORD)bitCount) == 0 || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // An empty size is not an error: the caller gets the default bitmap.
  if (width == 0 || height == 0) return DefaultBitmap();
  Format f;
  f.bpp = (WORD)bitCount;
  if (bitCount == 1) f = MonoFormat();
  if (bitCount == 32) f = DisplayFormat();
  auto b = BitmapObj::Make(width, height, f);
  if (!b) return nullptr;
  if (bits) {
    // The caller's rows are padded to 16 bits and the bitmap's to 32, so they are copied one by
    // one. 10 pixels at 1 bit take 2 bytes here against a stride of 4.
    size_t rowBytes = ((size_t)width * bitCount + 15) / 16 * 2;
    for (LONG y = 0; y < height; ++y)
      std::memcpy(b->Row(y), static_cast<const BYTE*>(bits) + rowBytes * y,
                  std::min<size_t>(rowBytes, (size_t)b->stride));
  }
  return AddObject(b);
}

PLATAPI HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap) {
  if (!bitmap) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                      bitmap->bmBits);
}

PLATAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!DcOf(dc)) return nullptr;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return DefaultBitmap();
  auto b = BitmapObj::Make(width, height, CompatibleFormat(dc));
  return b ? AddObject(b) : nullptr;
}

PLATAPI HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                        HANDLE section, DWORD offset) {
  (void)offset;
  // Cleared first, so that each failure below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (section || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DibLayout layout;
  // The colour table is read; the pixels are the section's own.
  static const BYTE kNoPixels = 0;
  // A non-null bits makes ReadDib skip looking for pixels after the header. The address is only
  // stored in the layout and is not read.
  if (!ReadDib(info, usage, &kNoPixels, SIZE_MAX, &layout,
               usage == DIB_PAL_COLORS && dc ? SelectedPalette(dc) : nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The DIB's orientation is kept because the caller writes to this memory directly: in a
  // bottom-up section the first bytes are the bottom row.
  auto b = BitmapObj::Make(layout.width, layout.height, layout.format, layout.bottomUp);
  if (!b) return nullptr;
  b->dibSection = true;
  // Copied first and then corrected, so fields not set below, such as biCompression, stay as the
  // caller gave them. GetDIBits reads biCompression back.
  if (info->bmiHeader.biSize >= sizeof(BITMAPINFOHEADER)) b->dibHeader = info->bmiHeader;
  b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
  b->dibHeader.biWidth = layout.width;
  b->dibHeader.biHeight = layout.bottomUp ? layout.height : -layout.height;
  b->dibHeader.biPlanes = 1;
  b->dibHeader.biBitCount = layout.format.bpp;
  b->dibHeader.biSizeImage = (DWORD)((size_t)b->stride * b->height);
  // This is the bitmap's own storage, so the pointer is good only as long as the bitmap object
  // exists.
  if (bits) *bits = b->bits;
  return AddObject(b);
}

PLATAPI HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LONG width = header->biWidth,
       height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bitmap = CreateCompatibleBitmap(dc ? dc : nullptr, width, height);
  if (!dc) {
    // Without a DC the bitmap is monochrome, as on the system.
    if (bitmap) DeleteObject(bitmap);
    bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  }
  // Pixels are copied only if CBM_INIT is set and both bits and info are given; otherwise the
  // bitmap keeps its initial contents.
  if (bitmap && (init & CBM_INIT) && bits && info)
    SetDIBits(dc, bitmap, 0, (UINT)height, bits, info, usage);
  return bitmap;
}

PLATAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
  auto b = ObjectOf<BitmapObj>(bitmap);
  if (!b) return 0;
  size_t rowBytes = ((size_t)b->width * b->format.bpp + 15) / 16 * 2;
  size_t total = rowBytes * b->height;
  // Null bits asks for the buffer size. Rows count as padded to 16 bits, as in CreateBitmap, not
  // at the bitmap's stride.
  if (!bits) return (LONG)total;
  if (bytes <= 0) return 0;
  size_t n = std::min<size_t>(total, (size_t)bytes);
  auto* out = static_cast<BYTE*>(bits);
  for (size_t done = 0, y = 0; done < n; ++y) {
    // The last row may be partial: with 4-byte rows and room for 10 bytes, the copies are 4, 4 and
    // 2.
    size_t part = std::min(rowBytes, n - done);
    std::memcpy(out + done, b->Row((LONG)y), part);
    done += part;
  }
  return (LONG)n;
}

PLATAPI LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  auto b = ObjectOf<BitmapObj>(bitmap);
  if (!b || !bits) return 0;
  size_t rowBytes = ((size_t)b->width * b->format.bpp + 15) / 16 * 2;
  // Both limits apply: surplus input is ignored, and with short input the remaining rows keep
  // their old pixels.
  size_t total = std::min<size_t>(rowBytes * b->height, bytes);
  const auto* in = static_cast<const BYTE*>(bits);
  for (size_t done = 0, y = 0; done < total; ++y) {
    size_t part = std::min(rowBytes, total - done);
    std::memcpy(b->Row((LONG)y), in + done, part);
    done += part;
  }
  return (LONG)total;
}

PLATAPI int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                             LPBITMAPINFO info, UINT usage) {
  auto b = ObjectOf<BitmapObj>(bitmap);
  if (!b || !DcOf(dc)) return 0;
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero bit count asks what the bitmap is. Without bits the call ends after filling the header;
  // with bits it goes on and uses the values just written.
  if (h.biBitCount == 0) {
    // Fill in the bitmap's own description.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = b->format.bpp;
    h.biCompression = (b->format.bpp == 16 || b->format.bpp == 32) && b->dibSection &&
                              b->dibHeader.biCompression == BI_BITFIELDS
                          ? BI_BITFIELDS
                          : BI_RGB;
    h.biSizeImage = (DWORD)(((size_t)b->width * b->format.bpp + 31) / 32 * 4 * b->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    if (!bits) return 1;
  }
  if (EngineFormat(h.biBitCount) == 0 || h.biWidth <= 0 || h.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Format want;
  want.bpp = h.biBitCount;
  // At the same depth the bitmap's own table is handed out, so its colours come through unchanged;
  // another depth gets the default table.
  if (want.bpp <= 8)
    want.colors = b->format.bpp == want.bpp ? b->format.colors : DefaultColors(want.bpp);
  if (h.biCompression == BI_BITFIELDS && (want.bpp == 16 || want.bpp == 32)) {
    std::memcpy(want.masks, reinterpret_cast<BYTE*>(info) + h.biSize, 12);
  }
  // The table is written even when bits is null, so the caller must leave room for it after the
  // header.
  if (want.bpp <= 8 && usage == DIB_RGB_COLORS) {
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize);
    for (size_t i = 0; i < want.colors.size(); ++i)
      table[i] = RGBQUAD{GetBValue(want.colors[i]), GetGValue(want.colors[i]),
                         GetRValue(want.colors[i]), 0};
  }
  if (!bits) return 1;
  bool bottomUp = h.biHeight > 0;
  LONG height = bottomUp ? h.biHeight : -h.biHeight;
  if (start >= (UINT)b->height) return 0;
  UINT count = std::min<UINT>(lines, (UINT)b->height - start);
  auto converted = ConvertBitmap(*b, RECT{0, 0, b->width, b->height}, want, RGB(0, 0, 0),
                                 RGB(255, 255, 255), RGB(255, 255, 255));
  if (!converted) return 0;
  size_t stride = ((size_t)h.biWidth * want.bpp + 31) / 32 * 4;
  // The caller's width sets the spacing of the output rows and may differ from the bitmap's. The
  // smaller of the two row lengths keeps the copy inside both rows.
  size_t rowBytes = std::min<size_t>(stride, (size_t)converted->stride);
  auto* out = static_cast<BYTE*>(bits);
  // Scan line `start` is the bottom row of a bottom-up DIB.
  for (UINT i = 0; i < count; ++i) {
    UINT scan = start + i;
    LONG row = bottomUp ? b->height - 1 - (LONG)scan : (LONG)scan;
    if (row < 0 || row >= b->height || (LONG)i >= height) break;
    std::memcpy(out + stride * i, converted->Row(row), rowBytes);
  }
  return (int)count;
}

PLATAPI int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
  auto b = ObjectOf<BitmapObj>(bitmap);
  if (!b) return 0;
  auto source = BitmapFromDibBits(info, bits, usage,
                                  usage == DIB_PAL_COLORS && dc ? SelectedPalette(dc) : nullptr);
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool bottomUp = info->bmiHeader.biHeight > 0;
  // Converting to the bitmap's format first lets the rows below be copied as plain bytes.
  auto converted = ConvertBitmap(*source, RECT{0, 0, source->width, source->height}, b->format,
                                 RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255));
  if (!converted) return 0;
  UINT count = 0;
  size_t rowBytes = std::min<size_t>(converted->stride, (size_t)b->stride);
  for (UINT i = 0; i < lines && i + start < (UINT)source->height; ++i) {
    UINT scan = start + i;
    LONG srcRow = bottomUp ? source->height - 1 - (LONG)scan : (LONG)scan;
    // Scan lines of a bottom-up DIB are counted from the bottom of both pictures, so different
    // heights line up at the bottom edge. With 10 source rows and 8 in the bitmap, scan 0 goes
    // from row 9 to row 7, while scans 8 and 9 have no target and are neither copied nor counted.
    LONG dstRow = bottomUp ? b->height - 1 - (LONG)scan : (LONG)scan;
    if (dstRow < 0 || dstRow >= b->height) continue;
    std::memcpy(b->Row(dstRow), converted->Row(srcRow), rowBytes);
    ++count;
  }
  return (int)count;
}

PLATAPI UINT WINAPI GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  auto b = SelectedBitmap(dc);
  // Only a DIB section of 8 bits or fewer selected into the DC has a table to give; anything else
  // returns 0.
  if (!DcOf(dc) || !b || !b->dibSection || b->format.bpp > 8 || !colors) return 0;
  UINT n = 0;
  // Stops at the table's real end, which can come before 2^bpp when the DIB declared fewer
  // colours.
  for (; n < count && start + n < b->format.colors.size(); ++n) {
    COLORREF c = b->format.colors[start + n];
    colors[n] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  return n;
}

PLATAPI UINT WINAPI SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  auto b = SelectedBitmap(dc);
  if (!DcOf(dc) || !b || !b->dibSection || b->format.bpp > 8 || !colors) return 0;
  UINT n = 0;
  // Replaces existing entries and never lengthens the table. The pixels keep their indexes, so
  // those using a changed entry take on the new colour.
  for (; n < count && start + n < b->format.colors.size(); ++n)
    b->format.colors[start + n] = RGB(colors[n].rgbRed, colors[n].rgbGreen, colors[n].rgbBlue);
  return n;
}
