#include "render/core/row_compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/device_config.h"
#include "render/core/pdev.h"
#include "render/core/render_config.h"

namespace {

// Word-at-a-time helpers: the encoders look at eight bytes per step where
// the row allows it, which keeps them near memory speed on long flat or
// noisy stretches. Rows are read with memcpy, so no alignment is assumed.
inline uint64_t LoadWord(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each zero byte of v is set, and no other bit below the
// first zero byte: exact for locating the first zero byte.
inline uint64_t ZeroBytes(uint64_t v) { return (v - kLowBits) & ~v & kHighBits; }

// Index (0..7) of the first zero byte in memory order; 8 when none.
inline unsigned FirstZeroByte(uint64_t v) {
  uint64_t z = ZeroBytes(v);
  if (z == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<unsigned>(__builtin_ctzll(z)) / 8;
  } else {
    return static_cast<unsigned>(__builtin_clzll(z)) / 8;
  }
}

// Index (0..7) of the first non-zero byte in memory order; 8 when none.
inline unsigned FirstNonZeroByte(uint64_t v) {
  if (v == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<unsigned>(__builtin_ctzll(v)) / 8;
  } else {
    return static_cast<unsigned>(__builtin_clzll(v)) / 8;
  }
}

inline BYTE* PutDeltaCommand(BYTE* out, const BYTE* bytes, size_t count, size_t offset) {
  if (offset < 31) {
    *out++ = static_cast<BYTE>((count - 1) * 32 + offset);
  } else {
    *out++ = static_cast<BYTE>((count - 1) * 32 + 31);
    size_t rest = offset - 31;
    while (rest >= 255) {
      *out++ = 255;
      rest -= 255;
    }
    *out++ = static_cast<BYTE>(rest);
  }
  std::memcpy(out, bytes, count);
  return out + count;
}

bool IsBlankTriple(BYTE a, BYTE b, BYTE c) {
  // Components of 0xFE count as white only in these combinations: the
  // printer's colour conversion turns them into paper white.
  return (a == 0xFF && b == 0xFF && c == 0xFF) || (a == 0xFE && b == 0xFE && c == 0xFE) ||
         (a == 0xFF && b == 0xFE && c == 0xFF) || (a == 0xFE && b == 0xFE && c == 0xFF) ||
         (a == 0xFF && b == 0xFF && c == 0xFE) || (a == 0xFE && b == 0xFF && c == 0xFE);
}

bool IsNearWhite(BYTE b) { return b == 0xFF || b == 0xFE; }

}  // namespace

void Rdr_ChooseCompression(Rdr_Pdev* pdev, LONG width, LONG height, Rdr_CompressionChoice* out) {
  if (out == nullptr) return;
  out->dwMethod = XL_COMPRESS_RLE;
  out->byJpegQuality = 0;
  out->byJpegSampling = 0;
  if (pdev == nullptr || pdev->lCompression == RDR_COMPRESSION_UNSET) return;

  DWORD method = static_cast<DWORD>(pdev->lCompression);
  if (method == XL_COMPRESS_JPEG) {
    out->byJpegQuality = static_cast<BYTE>(pdev->dwJpegQuality);
    out->byJpegSampling = static_cast<BYTE>(pdev->dwJpegSampling);
    LONG minWidth = 0, minHeight = 0;
    switch (pdev->dwJpegSampling) {
      case 0: minWidth = 16; minHeight = 16; break;
      case 1: minWidth = 16; minHeight = 8; break;
      case 2: minWidth = 8; minHeight = 8; break;
      default: break;
    }
    if (minWidth == 0) {
      method = XL_COMPRESS_DELTA_ROW;
    } else {
      if (width < minWidth || height < minHeight) {
        method = height >= minHeight ? XL_COMPRESS_DELTA_ROW : XL_COMPRESS_RLE;
      }
      if (Rdr_GetSettings(pdev)->DevMode.oemPrivate.nCompressMode != RDR_COMPRESS_MODE_JPEG_ALWAYS &&
          width < RDR_JPEG_MIN_WIDTH) {
        method = XL_COMPRESS_DELTA_ROW;
      }
    }
  }
  if (method == XL_COMPRESS_DELTA_ROW) {
    // Class 2.0 printers do not read delta-row data.
    const Cfg_DeviceConfig* config = Rdr_GetConfig();
    if (config != nullptr && config->PDLTypeMajor <= 2 && config->PDLTypeMinor == 0) {
      method = XL_COMPRESS_RLE;
    }
  }
  out->dwMethod = method;
}

DWORD Xl_RunLengthEncode(BYTE* out, const BYTE* row, DWORD n) {
  return Xl_RunLengthEncodeBounded(out, Xl_RunLengthBound(n), row, n);
}

DWORD Xl_RunLengthEncodeBounded(BYTE* out, size_t capacity, const BYTE* row, DWORD n) {
  if (out == nullptr || row == nullptr || n == 0) return 0;
  BYTE* const start = out;
  BYTE* const end = out + capacity;
  size_t i = 0;
  const size_t count = n;
  while (i + 1 < count) {
    const BYTE c = row[i];
    const size_t limit = std::min(i + 128, count);
    size_t j = i + 1;
    if (row[j] == c) {
      const uint64_t pattern = kLowBits * c;
      while (j + 8 <= limit && LoadWord(row + j) == pattern) j += 8;
      while (j < limit && row[j] == c) ++j;
      if (end - out < 2) return 0;
      *out++ = static_cast<BYTE>(1 - static_cast<int>(j - i));
      *out++ = c;
    } else {
      // A literal ends before the first byte that repeats its predecessor.
      while (j + 8 <= limit) {
        unsigned k = FirstZeroByte(LoadWord(row + j) ^ LoadWord(row + j - 1));
        j += k;
        if (k < 8) goto literal_end;
      }
      while (j < limit && row[j] != row[j - 1]) ++j;
    literal_end:
      const size_t length = j - i;
      if (static_cast<size_t>(end - out) < length + 1) return 0;
      *out++ = static_cast<BYTE>(length - 1);
      std::memcpy(out, row + i, length);
      out += length;
    }
    i = j;
  }
  if (i + 1 == count) {
    if (end - out < 2) return 0;
    *out++ = 0;
    *out++ = row[i];
  }
  return static_cast<DWORD>(out - start);
}

DWORD Xl_DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* out, LONG n) {
  if (row == nullptr || seed == nullptr || out == nullptr || n < 1) return 0;
  BYTE* const start = out;
  const size_t count = static_cast<size_t>(n);
  size_t ref = 0;  // end of the last replacement
  size_t i = 0;
  while (i < count) {
    // Unchanged bytes.
    while (i + 8 <= count) {
      unsigned k = FirstNonZeroByte(LoadWord(row + i) ^ LoadWord(seed + i));
      i += k;
      if (k < 8) break;
    }
    while (i < count && row[i] == seed[i]) ++i;
    if (i >= count) break;
    // A replacement: up to eight changed bytes, ended by an unchanged one.
    size_t changed;
    if (i + 8 <= count) {
      changed = FirstZeroByte(LoadWord(row + i) ^ LoadWord(seed + i));
    } else {
      changed = 1;
      while (changed < 8 && i + changed < count && row[i + changed] != seed[i + changed]) ++changed;
    }
    out = PutDeltaCommand(out, row + i, changed, i - ref);
    i += changed;
    ref = i;
  }
  return static_cast<DWORD>(out - start);
}

DWORD Xl_DeltaRowLiteral(const BYTE* row, BYTE* out, LONG n) {
  if (row == nullptr || out == nullptr || n < 1) return 0;
  BYTE* const start = out;
  const size_t count = static_cast<size_t>(n);
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    *out++ = 0xE0;
    std::memcpy(out, row + i, 8);
    out += 8;
  }
  if (size_t r = count - i; r > 0) {
    *out++ = static_cast<BYTE>((r - 1) * 32);
    std::memcpy(out, row + i, r);
    out += r;
  }
  return static_cast<DWORD>(out - start);
}

int Rdr_RowHasInk(const BYTE* row, DWORD bitsPerPixel, DWORD bitCount) {
  if (row == nullptr) return 0;
  switch (bitsPerPixel) {
    case 1:
    case 4: {
      // Bytewise like 8-bit rows, over the row's own bytes only.
      const DWORD bytes = bitCount / 8 + (bitCount % 8 != 0 ? 1 : 0);
      for (DWORD i = 0; i < bytes; ++i) {
        if (!IsNearWhite(row[i])) return 1;
      }
      return 0;
    }
    case 8:
      for (DWORD i = 0; i < bitCount / 8; ++i) {
        if (!IsNearWhite(row[i])) return 1;
      }
      return 0;
    case 16:
      for (DWORD i = 0; i < bitCount / 16; ++i) {
        const WORD pixel = static_cast<WORD>(row[2 * i] | (row[2 * i + 1] << 8));
        if (pixel != 0x7FFF) return 1;
      }
      return 0;
    case 24:
    case 32: {
      const DWORD step = bitsPerPixel / 8;
      for (DWORD i = 0; i < bitCount / bitsPerPixel; ++i) {
        const BYTE* p = row + i * step;
        if (!IsBlankTriple(p[0], p[1], p[2])) return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

int Rdr_IndexedRowHasInk(Rdr_Pdev* pdev, const BYTE* indices, DWORD byteCount, DWORD colorSpace,
                         const BYTE* palette, DWORD paletteLength, DWORD depthCode, DWORD bitCount) {
  if (pdev != nullptr && (pdev->dwInkMask & RDR_INK_IMAGE) != 0) return 1;

  const DWORD entrySize = colorSpace == 2 ? 3 : 1;
  const DWORD entries = palette == nullptr ? 0 : std::min<DWORD>(paletteLength / entrySize, 256);
  bool inked[256] = {};
  DWORD whiteCount = 0;
  for (DWORD e = 0; e < entries; ++e) {
    const BYTE* p = palette + e * entrySize;
    const bool white = entrySize == 3 ? IsBlankTriple(p[0], p[1], p[2]) : IsNearWhite(p[0]);
    inked[e] = !white;
    whiteCount += white ? 1 : 0;
  }
  if (whiteCount == entries) return 0;
  if (whiteCount == 0) return 1;
  if (indices == nullptr) return 0;

  // One pass over the row finds whether any index names an inked entry.
  DWORD read = 0;
  switch (depthCode) {
    case RDR_INDEX_1BIT:
      for (DWORD b = 0; b < byteCount && read < bitCount; ++b) {
        for (int bit = 7; bit >= 0 && read < bitCount; --bit, ++read) {
          if (inked[(indices[b] >> bit) & 1]) return 1;
        }
      }
      return 0;
    case RDR_INDEX_4BIT:
      for (DWORD b = 0; b < byteCount && read < bitCount / 4; ++b) {
        if (inked[indices[b] >> 4]) return 1;
        if (++read >= bitCount / 4) break;
        if (inked[indices[b] & 0x0F]) return 1;
        ++read;
      }
      return 0;
    case RDR_INDEX_8BIT:
      for (DWORD b = 0; b < byteCount && read < bitCount / 8; ++b, ++read) {
        if (inked[indices[b]]) return 1;
      }
      return 0;
    default:
      return 0;
  }
}
