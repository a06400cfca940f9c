// The 1-bit bitmap functions the copy-protect pattern is composed with.
#include "render/draw/pattern_bits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"

namespace {

// Screen 1: 16 rows of 2 bytes; screen 2: 4 rows of 1 byte.
constexpr BYTE kScreen1[16][2] = {{0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF}, {0x0F, 0xFF},
                                  {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF},
                                  {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F}, {0xFF, 0x0F},
                                  {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}};
constexpr BYTE kScreen2[4] = {0x77, 0xFF, 0xDD, 0xFF};

// Guards Tiled: with a positive height its modulus cannot be zero, and with a positive row length
// the row offset is meaningful. bmWidth is not checked here.
bool HasBits(const BITMAP* b) {
  return b != nullptr && b->bmBits != nullptr && b->bmHeight > 0 && b->bmWidthBytes > 0;
}

// Byte j of row i of a bitmap tiled by its own size.
BYTE Tiled(const BITMAP* b, LONG i, LONG j, LONG rowBytes) {
  const auto* bits = static_cast<const BYTE*>(b->bmBits);
  // The wrap length rowBytes and the row pitch bmWidthBytes are separate, so padding at the end of
  // a row can be left out of the tile. With rowBytes 3 and a pitch of 4, byte j = 3 comes from
  // column 0 of the same row, not from the padding.
  return bits[static_cast<size_t>(i % b->bmHeight) * b->bmWidthBytes + j % rowBytes];
}

}  // namespace

void Rdr_OrBitmapScreen(BITMAP* target, const BITMAP* source, int screen) {
  if (target == nullptr || target->bmBits == nullptr || target->bmHeight <= 0 ||
      target->bmWidthBytes <= 0)
    return;
  // The tile is bmWidth / 8 bytes wide, so a source narrower than 8 pixels would make Tiled divide
  // by zero. A width of 20 tiles as 2 bytes; the last 4 pixels are dropped.
  if (source != nullptr && (!HasBits(source) || source->bmWidth / 8 <= 0)) return;
  if (source == nullptr && screen != 1 && screen != 2) return;
  auto* bits = static_cast<BYTE*>(target->bmBits);
  for (LONG i = 0; i < target->bmHeight; ++i) {
    BYTE* row = bits + static_cast<size_t>(i) * target->bmWidthBytes;
    for (LONG j = 0; j < target->bmWidthBytes; ++j) {
      BYTE pattern;
      if (source != nullptr)
        pattern = Tiled(source, i, j, source->bmWidth / 8);
      else if (screen == 1)
        pattern = kScreen1[i % 16][j % 2];
      else
        pattern = kScreen2[i % 4];
      row[j] |= pattern;
    }
  }
}

int Rdr_CombineScreens(SURFOBJ* surface, const BITMAP* a, const BITMAP* b, const BITMAP* c) {
  if (surface == nullptr || surface->pvScan0 == nullptr || !HasBits(a) || !HasBits(b) ||
      !HasBits(c))
    return 0;
  // lDelta is negative when rows run towards lower addresses. Its absolute value gives the bytes
  // per row, while the row address below keeps the sign.
  const LONG stride = std::labs(surface->lDelta);
  for (LONG i = 0; i < surface->sizlBitmap.cy; ++i) {
    BYTE* row = static_cast<BYTE*>(surface->pvScan0) + static_cast<ptrdiff_t>(i) * surface->lDelta;
    for (LONG j = 0; j < stride; ++j)
      row[j] =
          static_cast<BYTE>((Tiled(c, i, j, c->bmWidthBytes) | Tiled(a, i, j, a->bmWidthBytes)) &
                            Tiled(b, i, j, b->bmWidthBytes));
  }
  return 1;
}

int Rdr_PlaceGlyphBits(BITMAP* target, const BYTE* bits, LONG width, LONG height, LONG x, LONG y) {
  if (target == nullptr || target->bmBits == nullptr || bits == nullptr) return 0;
  // Tested before x and y are raised to 0, so a negative position passes and the glyph starts at
  // the edge.
  if (x >= target->bmWidth || y >= target->bmHeight) return 0;
  if (width <= 0 || height <= 0) return 1;
  x = std::max<LONG>(x, 0);
  y = std::max<LONG>(y, 0);
  // Computed in 64 bits because width + 31 could overflow a LONG. A width of 33 gives 64 / 32 * 4
  // = 8 bytes per row.
  const LONG glyphRow = static_cast<LONG>((static_cast<int64_t>(width) + 31) / 32 * 4);
  const LONG column = x / 8;
  auto* out = static_cast<BYTE*>(target->bmBits);
  for (LONG r = 0; r < height && y + r < target->bmHeight; ++r) {
    BYTE* row = out + static_cast<size_t>(y + r) * target->bmWidthBytes;
    const BYTE* from = bits + static_cast<size_t>(r) * glyphRow;
    // Cuts the row to what is left of the target's row: 10 bytes per row and column 8 leave 2 of a
    // 4-byte glyph row. A result of zero or less skips the loop below.
    const LONG n = std::min(glyphRow, target->bmWidthBytes - column);
    // ORed, not copied: the boxes of neighbouring glyphs overlap (turned
    // text, columns rounded down to whole bytes), and a copy would erase
    // the parts of the glyph before that its box covers.
    for (LONG j = 0; j < n; ++j) row[column + j] |= from[j];
  }
  return 1;
}

LONG Rdr_LoadBitmapBits(HMODULE module, int id, BITMAP* out) {
  if (out == nullptr) return 0;
  *out = BITMAP{};
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
  if (bitmap == nullptr) return 0;
  LONG copied = 0;
  BITMAP description{};
  if (GetObjectW(bitmap, sizeof description, &description) == sizeof description &&
      description.bmWidthBytes > 0 && description.bmHeight > 0) {
    // The product is taken in 64 bits and refused above 0x7FFFFFFF, since GetBitmapBits takes and
    // answers its byte count as a LONG.
    const auto size = static_cast<int64_t>(description.bmWidthBytes) * description.bmHeight;
    void* bits = size <= 0x7FFFFFFF ? GlobalAlloc(GPTR, static_cast<SIZE_T>(size)) : nullptr;
    // A partial copy counts as failure: out stays zeroed and the block is released in the else
    // branch, which a null block reaches as well.
    if (bits != nullptr &&
        GetBitmapBits(bitmap, static_cast<LONG>(size), bits) == static_cast<LONG>(size)) {
      *out = description;
      // Set after the description is copied, because that copy overwrites the bmBits member too.
      out->bmBits = bits;
      copied = static_cast<LONG>(size);
    } else {
      GlobalFree(bits);
    }
  }
  // Reached on success and failure alike. The copied bits do not depend on the bitmap handle, so
  // it can go before the caller uses them.
  DeleteObject(bitmap);
  return copied;
}
