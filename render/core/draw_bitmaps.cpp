// Temporary engine bitmaps, mirrored copies and band origins (see
// draw_bitmaps.h).
#include "render/core/draw_bitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/device/pdev.h"
#include "render/draw/images.h"

namespace {

// Reverses the first `width` pixels of a row of `bits`-bit pixels from
// source into target (the rest of the row is copied as it is).
void MirrorRow(const BYTE* source, BYTE* target, LONG width, ULONG bits, size_t rowBytes) {
  std::memcpy(target, source, rowBytes);
  if (bits >= 8) {
    const size_t pixel = bits / 8;
    for (LONG x = 0; x < width; ++x)
      std::memcpy(target + static_cast<size_t>(x) * pixel,
                  source + static_cast<size_t>(width - 1 - x) * pixel, pixel);
    return;
  }
  // 1 and 4 bits: pixel by pixel, first pixel in the high bits, so that a
  // width that is not a whole number of bytes mirrors correctly too.
  const ULONG perByte = 8 / bits;
  const BYTE mask = static_cast<BYTE>((1u << bits) - 1u);
  auto get = [&](LONG x) {
    const ULONG shift = 8 - bits - (static_cast<ULONG>(x) % perByte) * bits;
    return static_cast<BYTE>((source[x / perByte] >> shift) & mask);
  };
  for (LONG x = 0; x < width; ++x) {
    const ULONG shift = 8 - bits - (static_cast<ULONG>(x) % perByte) * bits;
    BYTE& out = target[x / perByte];
    out = static_cast<BYTE>((out & ~(mask << shift)) | (get(width - 1 - x) << shift));
  }
}

}  // namespace

ULONG Rdr_RowBytes(ULONG format, LONG width) {
  const ULONG bits = Rdr_FormatBits(format);
  if (bits == 0 || width < 1) return 0;
  const uint64_t bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  return bytes > 0x7FFFFFFFu ? 0 : static_cast<ULONG>(bytes);
}

SURFOBJ* Rdr_CreateTempBitmap(HDEV engineDevice, HSURF* bitmap, LONG width, LONG height,
                              ULONG format) {
  if (bitmap != nullptr) *bitmap = nullptr;
  const ULONG rowBytes = Rdr_RowBytes(format, width);
  if (rowBytes == 0 || height < 1) return nullptr;
  HBITMAP handle = EngCreateBitmap(SIZEL{width, height}, static_cast<LONG>(rowBytes), format,
                                   BMF_TOPDOWN, nullptr);
  if (handle == nullptr) return nullptr;
  HSURF surface = reinterpret_cast<HSURF>(handle);
  if (!EngAssociateSurface(surface, engineDevice, 0)) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  SURFOBJ* locked = EngLockSurface(surface);
  if (locked == nullptr) {
    EngDeleteSurface(surface);
    return nullptr;
  }
  if (bitmap != nullptr) *bitmap = surface;
  return locked;
}

void Rdr_ReleaseTempBitmap(SURFOBJ* surface, HSURF bitmap) {
  if (surface != nullptr) EngUnlockSurface(surface);
  if (bitmap != nullptr) EngDeleteSurface(bitmap);
}

void Rdr_ToBandOrigin(const Rdr_Pdev* pdev, POINTL* out, const POINTL* point) {
  if (out == nullptr || point == nullptr) return;
  if (point->x < 0 || point->y < 0) {
    *out = *point;
    return;
  }
  *out = POINTL{point->x - pdev->lBandOriginX, point->y - pdev->lBandOriginY};
}

BYTE* Rdr_MirrorBits(const BYTE* scan0, LONG width, LONG height, ULONG format, LONG delta,
                     ULONG flags) {
  const ULONG bits = Rdr_FormatBits(format);
  const ULONG rowBytes = Rdr_RowBytes(format, width);
  if (scan0 == nullptr || bits == 0 || rowBytes == 0 || height < 1 ||
      (flags & (RDR_MIRROR_HORIZONTAL | RDR_MIRROR_VERTICAL)) == 0)
    return nullptr;
  const uint64_t stride = delta < 0 ? -static_cast<int64_t>(delta) : delta;
  const uint64_t used = (static_cast<uint64_t>(width) * bits + 7) / 8;
  const uint64_t total = stride * static_cast<uint64_t>(height);
  if (stride < used || total > 0x7FFFFFFFu) return nullptr;
  auto* out = static_cast<BYTE*>(EngAllocMem(0, static_cast<ULONG>(total), 0));
  if (out == nullptr) return nullptr;
  const bool vertical = (flags & RDR_MIRROR_VERTICAL) != 0;
  for (LONG k = 0; k < height; ++k) {
    // Row k of the block is picture row height - 1 - k of the result; that
    // is picture row k of the source under a vertical mirror, else row
    // height - 1 - k.
    const LONG sourceRow = vertical ? k : height - 1 - k;
    const BYTE* from = scan0 + static_cast<ptrdiff_t>(sourceRow) * delta;
    BYTE* to = out + static_cast<size_t>(k) * stride;
    if (flags & RDR_MIRROR_HORIZONTAL)
      MirrorRow(from, to, width, bits, static_cast<size_t>(stride));
    else
      std::memcpy(to, from, static_cast<size_t>(stride));
  }
  return out;
}
