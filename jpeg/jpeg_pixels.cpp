// Pixel conversion and MCU assembly: reads one MCU's pixels from the
// bottom-up source rows, turns them into Y, Cb and Cr, replicates the last
// column and row into partial MCUs, and cuts the planes into 8x8 blocks in
// coding order.
#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"

namespace {

// Turns one MCU of source pixels into the 8x8 sample blocks that the block coder consumes. A
// converter locates the MCU from mcuIndex and reads its rows with bounds checks, moving the input
// position as it goes. Colour converters fill three full-resolution planes on the stack and pass
// them to the state's assembler, which orders the luma blocks and shrinks chroma where the
// sampling asks for it. The grey converter needs no planes and writes its single block directly. A
// return of 0 means that no complete MCU was produced.
constexpr int kPlaneSize = 16 * 16;

struct McuPlace {
  uint32_t x0, y0;
  uint32_t rowsLeft;  // image rows from y0 down to the bottom
  uint32_t valid;     // columns of the MCU inside the image
};

// Treats mcusPerRow of 0 as 1 so the division is defined. valid is capped at the MCU width but
// rowsLeft is not capped at its height. With width 20, 16-pixel MCUs and two per row, index 1
// gives x0 = 16 and valid = 4.
McuPlace PlaceMcu(const Jpeg_EncoderState* s) {
  McuPlace p;
  uint32_t perRow = s->mcusPerRow ? s->mcusPerRow : 1;
  p.x0 = (s->mcuIndex % perRow) * s->mcuWidth;
  p.y0 = (s->mcuIndex / perRow) * s->mcuHeight;
  p.rowsLeft = s->height > p.y0 ? s->height - p.y0 : 0;
  uint32_t across = s->width > p.x0 ? s->width - p.x0 : 0;
  p.valid = across < s->mcuWidth ? across : s->mcuWidth;
  return p;
}

// Offset of image row y (0 = top) in the bottom-up source.
uint64_t RowOffset(const Jpeg_EncoderState* s, uint32_t y) {
  // y must be below height, or the unsigned subtraction wraps; callers test rowsLeft first.
  // Widening before the multiplication keeps large images from overflowing 32 bits.
  return static_cast<uint64_t>(s->sourceStart) +
         static_cast<uint64_t>(s->height - 1 - y) * s->rowStride;
}

[[gnu::always_inline]] inline uint8_t Clamp255(int v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

[[gnu::always_inline]] inline void ToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb,
                                         uint8_t* cr) {
  // The weights add up to 256, so white gives (255 * 256 + 128) >> 8 = 255. The chroma weights
  // cancel out, so any grey gives exactly 128. Pure blue reaches (32640 + 128) >> 8 = 128, plus
  // 128 = 256, which is why chroma needs the upper clamp.
  int yv = (77 * r + 150 * g + 29 * b + 128) >> 8;
  *y = static_cast<uint8_t>(yv > 255 ? 255 : yv);
  *cb = Clamp255(((128 * b + 128 - 43 * r - 85 * g) >> 8) + 128);
  *cr = Clamp255(((128 * r + 128 - 107 * g - 21 * b) >> 8) + 128);
}

// Pixel layouts: each reads one pixel's R, G, B at p.
struct Bgr24 {
  static constexpr int kBytes = 3;
  static void Read(const uint8_t* p, int& r, int& g, int& b) { b = p[0], g = p[1], r = p[2]; }
};
struct Rgb24 {
  static constexpr int kBytes = 3;
  static void Read(const uint8_t* p, int& r, int& g, int& b) { r = p[0], g = p[1], b = p[2]; }
};
// The fourth byte is stepped over and never read.
struct Bgrx32 {
  static constexpr int kBytes = 4;
  static void Read(const uint8_t* p, int& r, int& g, int& b) { b = p[0], g = p[1], r = p[2]; }
};
struct Rgbx32 {
  static constexpr int kBytes = 4;
  static void Read(const uint8_t* p, int& r, int& g, int& b) { r = p[0], g = p[1], b = p[2]; }
};
struct Bgr555 {  // red in bits 10-14
  static constexpr int kBytes = 2;
  static void Read(const uint8_t* p, int& r, int& g, int& b) {
    // Building the word from bytes fixes little-endian order and needs no alignment.
    int w = p[0] | p[1] << 8;
    // Five bits are widened by shifting alone, so full intensity 31 becomes 248, not 255. Bit 15
    // is ignored.
    b = (w & 0x1F) << 3, g = (w >> 5 & 0x1F) << 3, r = (w >> 10 & 0x1F) << 3;
  }
};
struct Rgb555 {  // red in bits 0-4
  static constexpr int kBytes = 2;
  static void Read(const uint8_t* p, int& r, int& g, int& b) {
    int w = p[0] | p[1] << 8;
    r = (w & 0x1F) << 3, g = (w >> 5 & 0x1F) << 3, b = (w >> 10 & 0x1F) << 3;
  }
};

// Converts the valid pixels of one row into plane samples.
template <typename Layout>
[[gnu::always_inline]] inline void ConvertRow(const uint8_t* px, uint32_t count, uint8_t* yRow,
                                              uint8_t* cbRow, uint8_t* crRow) {
  for (uint32_t c = 0; c < count; ++c, px += Layout::kBytes) {
    int red, green, blue;
    Layout::Read(px, red, green, blue);
    ToYcc(red, green, blue, yRow + c, cbRow + c, crRow + c);
  }
}

template <typename Layout>
int ConvertColour(Jpeg_EncoderState* s, uint8_t* mcu) {
  McuPlace p = PlaceMcu(s);
  if (p.valid == 0 || p.rowsLeft == 0) return 0;
  const int width = s->mcuWidth;
  const int rows = s->mcuHeight;
  // Rows are packed mcuWidth apart, so an 8x8 MCU uses only the first 64 bytes of each plane. The
  // assembler must expect that same spacing.
  alignas(16) uint8_t yPlane[kPlaneSize], cbPlane[kPlaneSize], crPlane[kPlaneSize];
  Jpeg_Stream* in = s->input;
  for (int r = 0; r < rows; ++r) {
    uint8_t* yRow = yPlane + r * width;
    uint8_t* cbRow = cbPlane + r * width;
    uint8_t* crRow = crPlane + r * width;
    // Row 0 never gets here because rowsLeft is at least 1, so there is always a row above to
    // copy, already padded on the right.
    if (static_cast<uint32_t>(r) >= p.rowsLeft) {
      std::memcpy(yRow, yRow - width, width);
      std::memcpy(cbRow, cbRow - width, width);
      std::memcpy(crRow, crRow - width, width);
      continue;
    }
    // end is one past the row's last valid pixel, so a row finishing exactly at capacity passes.
    // On failure mcu is still untouched, since the assembler runs only after every row.
    uint64_t end = RowOffset(s, p.y0 + r) + static_cast<uint64_t>(p.x0 + p.valid) * Layout::kBytes;
    if (end > in->capacity) {
      Jpeg_AddStatus(Jpeg_StatusBounds);
      return 0;
    }
    in->position = static_cast<uint32_t>(end);
    ConvertRow<Layout>(in->base + (end - static_cast<uint64_t>(p.valid) * Layout::kBytes), p.valid,
                       yRow, cbRow, crRow);
    if (p.valid < static_cast<uint32_t>(width)) {
      uint32_t pad = width - p.valid;
      // valid is at least 1 here, so the sample at valid - 1 exists.
      std::memset(yRow + p.valid, yRow[p.valid - 1], pad);
      std::memset(cbRow + p.valid, cbRow[p.valid - 1], pad);
      std::memset(crRow + p.valid, crRow[p.valid - 1], pad);
    }
  }
  s->assembler(mcu, yPlane, cbPlane, crPlane);
  return 1;
}

}  // namespace

// Bounds and edge padding are left to the caller; an unlisted layout writes nothing.
void Jpeg_PortableConvertRow(Jpeg_PixelLayout layout, const uint8_t* pixels, uint32_t count,
                             uint8_t* y, uint8_t* cb, uint8_t* cr) {
  switch (layout) {
    case Jpeg_LayoutBgr24:
      return ConvertRow<Bgr24>(pixels, count, y, cb, cr);
    case Jpeg_LayoutRgb24:
      return ConvertRow<Rgb24>(pixels, count, y, cb, cr);
    case Jpeg_LayoutBgrx32:
      return ConvertRow<Bgrx32>(pixels, count, y, cb, cr);
    case Jpeg_LayoutRgbx32:
      return ConvertRow<Rgbx32>(pixels, count, y, cb, cr);
    case Jpeg_LayoutBgr555:
      return ConvertRow<Bgr555>(pixels, count, y, cb, cr);
    case Jpeg_LayoutRgb555:
      return ConvertRow<Rgb555>(pixels, count, y, cb, cr);
    default:
      return;
  }
}

void Jpeg_RgbToYcc(int r, int g, int b, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  ToYcc(r, g, b, y, cb, cr);
}

// The scan loop recognises a pixel layout by comparing the state's converter with the addresses of
// these wrappers; a function it does not list sends the scan to the block coder.
int Jpeg_ConvertBgr555(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Bgr555>(s, mcu);
}
int Jpeg_ConvertRgb555(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Rgb555>(s, mcu);
}
int Jpeg_ConvertBgr24(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Bgr24>(s, mcu);
}
int Jpeg_ConvertRgb24(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Rgb24>(s, mcu);
}
int Jpeg_ConvertBgrx32(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Bgrx32>(s, mcu);
}
int Jpeg_ConvertRgbx32(Jpeg_EncoderState* s, uint8_t* mcu) {
  return ConvertColour<Rgbx32>(s, mcu);
}

// Rows are written straight into mcu, so a failure part way down leaves the earlier rows there.
int Jpeg_ConvertGray8(Jpeg_EncoderState* s, uint8_t* mcu) {
  if (s->mcuWidth != 8 || s->mcuHeight != 8) return 0;
  McuPlace p = PlaceMcu(s);
  if (p.valid == 0 || p.rowsLeft == 0) return 0;
  Jpeg_Stream* in = s->input;
  for (uint32_t r = 0; r < 8; ++r) {
    uint8_t* row = mcu + r * 8;
    if (r >= p.rowsLeft) {
      std::memcpy(row, row - 8, 8);
      continue;
    }
    uint64_t start = RowOffset(s, p.y0 + r) + p.x0;
    if (start >= in->capacity) return 0;
    in->position = static_cast<uint32_t>(start);
    // One bounds check for the row stands in for one per byte: the first
    // byte that would not be there fails the row just the same.
    if (start + p.valid > in->capacity) {
      // Leaves the position where reading byte by byte would have stopped.
      in->position = in->capacity;
      Jpeg_AddStatus(Jpeg_StatusBounds);
      return 0;
    }
    std::memcpy(row, in->base + start, p.valid);
    in->position += p.valid;
    // Each sample copies its left neighbour, which spreads the last valid one to the edge.
    for (uint32_t c = p.valid; c < 8; ++c) row[c] = row[c - 1];
  }
  return 1;
}

// Expects planes 16 samples wide and fills 384 bytes: luma top left, top right, bottom left,
// bottom right, then Cb and Cr.
void Jpeg_AssembleMcu420(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  for (int r = 0; r < 8; ++r) {
    std::memcpy(mcu + 0 * 64 + r * 8, y + r * 16, 8);
    std::memcpy(mcu + 1 * 64 + r * 8, y + r * 16 + 8, 8);
    std::memcpy(mcu + 2 * 64 + r * 8, y + (r + 8) * 16, 8);
    std::memcpy(mcu + 3 * 64 + r * 8, y + (r + 8) * 16 + 8, 8);
  }
  uint8_t* cbBlock = mcu + 4 * 64;
  uint8_t* crBlock = mcu + 5 * 64;
  for (int i = 0; i < 8; ++i) {
    const uint8_t* cb0 = cb + 2 * i * 16;
    const uint8_t* cr0 = cr + 2 * i * 16;
    for (int j = 0; j < 8; ++j) {
      // Averages a 2x2 square, rounding down: 10, 11, 11, 11 sum to 43 and give 10.
      cbBlock[i * 8 + j] = static_cast<uint8_t>(
          (cb0[2 * j] + cb0[2 * j + 1] + cb0[16 + 2 * j] + cb0[16 + 2 * j + 1]) >> 2);
      crBlock[i * 8 + j] = static_cast<uint8_t>(
          (cr0[2 * j] + cr0[2 * j + 1] + cr0[16 + 2 * j] + cr0[16 + 2 * j + 1]) >> 2);
    }
  }
}

// Fills 256 bytes from 16x8 planes. Chroma is halved across only, so 3 and 4 give 7 >> 1 = 3.
void Jpeg_AssembleMcu422(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  for (int r = 0; r < 8; ++r) {
    std::memcpy(mcu + 0 * 64 + r * 8, y + r * 16, 8);
    std::memcpy(mcu + 1 * 64 + r * 8, y + r * 16 + 8, 8);
  }
  uint8_t* cbBlock = mcu + 2 * 64;
  uint8_t* crBlock = mcu + 3 * 64;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      cbBlock[i * 8 + j] = static_cast<uint8_t>((cb[i * 16 + 2 * j] + cb[i * 16 + 2 * j + 1]) >> 1);
      crBlock[i * 8 + j] = static_cast<uint8_t>((cr[i * 16 + 2 * j] + cr[i * 16 + 2 * j + 1]) >> 1);
    }
}

// With rows 8 samples apart each plane is already a finished block, so whole copies suffice.
void Jpeg_AssembleMcu444(uint8_t* mcu, const uint8_t* y, const uint8_t* cb, const uint8_t* cr) {
  std::memcpy(mcu, y, 64);
  std::memcpy(mcu + 64, cb, 64);
  std::memcpy(mcu + 128, cr, 64);
}
