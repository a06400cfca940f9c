#include "render/core/row_compression.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Rows longer than the bitmap form covers: eight bytes per step.
DWORD RunLengthByWords(BYTE* out, size_t capacity, const BYTE* row, DWORD n) {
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

DWORD DeltaRowByWords(const BYTE* row, const BYTE* seed, BYTE* out, LONG n) {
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

// ---- the bitmap form ----
// One bit per byte of the row, found 16 bytes at a time: "equals its
// predecessor" for run-length coding, "differs from the seed" for delta
// rows. The encoders then jump from one segment boundary to the next with
// bit scans instead of looking at every byte.
constexpr size_t kBitmapBytes = 65536;
constexpr size_t kBitmapWords = kBitmapBytes / 64 + 1;

struct RowBits {
  uint64_t words[kBitmapWords];
  size_t n;

  bool Test(size_t i) const { return (words[i >> 6] >> (i & 63)) & 1; }
  // The first position in [p, limit) whose bit is set; limit when none
  // (limit <= n). Bounded, so that a literal of 128 bytes does not scan the
  // rest of the row.
  size_t NextSet(size_t p, size_t limit) const { return Scan(p, limit, 0); }
  // Bits p..p + 63 (bits past the row read as clear); p < n + 64.
  uint64_t Window(size_t p) const {
    const size_t w = p >> 6;
    const unsigned shift = static_cast<unsigned>(p & 63);
    if (w >= kBitmapWords) return 0;
    uint64_t value = words[w] >> shift;
    if (shift != 0 && w + 1 < kBitmapWords) value |= words[w + 1] << (64 - shift);
    return value;
  }
  size_t NextClear(size_t p, size_t limit) const { return Scan(p, limit, ~0ull); }

  size_t Scan(size_t p, size_t limit, uint64_t flip) const {
    if (p >= limit) return limit;
    size_t w = p >> 6;
    const size_t lastWord = (limit - 1) >> 6;
    uint64_t bits = (words[w] ^ flip) & (~0ull << (p & 63));
    while (bits == 0) {
      if (++w > lastWord) return limit;
      bits = words[w] ^ flip;
    }
    const size_t found = (w << 6) + static_cast<size_t>(__builtin_ctzll(bits));
    return found < limit ? found : limit;
  }
};

inline uint32_t EqualMask16(const BYTE* a, const BYTE* b) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
#else
  uint32_t mask = 0;
  for (int k = 0; k < 16; ++k) mask |= static_cast<uint32_t>(a[k] == b[k]) << k;
  return mask;
#endif
}

// Bit i: row[i] == row[i - 1] (bit 0 clear). Masks are gathered 64 bits at
// a time in a register and stored once.
void BuildRepeatBits(RowBits& bits, const BYTE* row, size_t n) {
  bits.n = n;
  uint64_t* const words = bits.words;
  const size_t wordCount = (n + 63) / 64 + 1;
  size_t j = 0;
  size_t w = 0;
  if (n >= 65) {
    // The first word: byte 0 has no predecessor.
    uint64_t value = 0;
    for (size_t k = 1; k < 16; ++k) value |= static_cast<uint64_t>(row[k] == row[k - 1]) << k;
    for (size_t k = 16; k < 64; k += 16) value |= static_cast<uint64_t>(EqualMask16(row + k, row + k - 1)) << k;
    words[w++] = value;
    j = 64;
    for (; j + 64 <= n; j += 64) {
      words[w++] = static_cast<uint64_t>(EqualMask16(row + j, row + j - 1)) |
                   static_cast<uint64_t>(EqualMask16(row + j + 16, row + j + 15)) << 16 |
                   static_cast<uint64_t>(EqualMask16(row + j + 32, row + j + 31)) << 32 |
                   static_cast<uint64_t>(EqualMask16(row + j + 48, row + j + 47)) << 48;
    }
  }
  for (size_t k = w; k < wordCount; ++k) words[k] = 0;
  for (; j < n; ++j) {
    if (j > 0) words[j >> 6] |= static_cast<uint64_t>(row[j] == row[j - 1]) << (j & 63);
  }
}

// Bit i: row[i] != seed[i].
void BuildChangeBits(RowBits& bits, const BYTE* row, const BYTE* seed, size_t n) {
  bits.n = n;
  uint64_t* const words = bits.words;
  const size_t wordCount = (n + 63) / 64 + 1;
  size_t j = 0;
  size_t w = 0;
  for (; j + 64 <= n; j += 64) {
    words[w++] = ~(static_cast<uint64_t>(EqualMask16(row + j, seed + j)) |
                   static_cast<uint64_t>(EqualMask16(row + j + 16, seed + j + 16)) << 16 |
                   static_cast<uint64_t>(EqualMask16(row + j + 32, seed + j + 32)) << 32 |
                   static_cast<uint64_t>(EqualMask16(row + j + 48, seed + j + 48)) << 48);
  }
  for (size_t k = w; k < wordCount; ++k) words[k] = 0;
  for (; j < n; ++j) words[j >> 6] |= static_cast<uint64_t>(row[j] != seed[j]) << (j & 63);
}

// One bitmap per thread; callers bind it once, so that the thread's storage
// is not looked up again after every output byte is stored.
RowBits& ThreadBits() {
  thread_local RowBits bits;
  return bits;
}

DWORD RunLengthByBits(BYTE* out, size_t capacity, const BYTE* row, size_t n) {
  RowBits& bits = ThreadBits();
  BuildRepeatBits(bits, row, n);
  BYTE* const start = out;
  BYTE* const end = out + capacity;
  size_t i = 0;
  while (i + 1 < n) {
    const size_t limit = std::min(i + 128, n);
    if (bits.Test(i + 1)) {
      const size_t j = bits.NextClear(i + 1, limit);
      if (end - out < 2) return 0;
      out[0] = static_cast<BYTE>(1 - static_cast<int>(j - i));
      out[1] = row[i];
      out += 2;
      i = j;
    } else {
      const size_t j = bits.NextSet(i + 1, limit);
      const size_t length = j - i;
      if (static_cast<size_t>(end - out) < length + 1) return 0;
      *out++ = static_cast<BYTE>(length - 1);
      if (length <= 16 && i + 16 <= n && end - out >= 16) {
        // Short literals (text edges) as one whole 16-byte copy.
        std::memcpy(out, row + i, 16);
      } else {
        std::memcpy(out, row + i, length);
      }
      out += length;
      i = j;
    }
  }
  if (i + 1 == n) {
    if (end - out < 2) return 0;
    *out++ = 0;
    *out++ = row[i];
  }
  return static_cast<DWORD>(out - start);
}

// The commands of one run [s, e) of changed bytes; ref is the end of the
// last replacement and becomes e.
inline BYTE* PutDeltaRun(BYTE* out, BYTE* end, const BYTE* row, size_t n, size_t s, size_t e, size_t& ref) {
  size_t offset = s - ref;
  ref = e;
  if (e - s <= 8 && offset < 31 && s + 8 <= n && end - out >= 9) {
    out[0] = static_cast<BYTE>((e - s - 1) * 32 + offset);
    std::memcpy(out + 1, row + s, 8);
    return out + 1 + (e - s);
  }
  while (s < e) {
    const size_t count = std::min<size_t>(8, e - s);
    out = PutDeltaCommand(out, row + s, count, offset);
    s += count;
    offset = 0;
  }
  return out;
}

DWORD DeltaRowByBits(const BYTE* row, const BYTE* seed, BYTE* out, size_t n) {
  RowBits& bits = ThreadBits();
  BuildChangeBits(bits, row, seed, n);
  BYTE* const start = out;
  // The caller's room (Xl_DeltaRowBound); whole eight-byte stores are used
  // while they stay inside it.
  BYTE* const end = out + Xl_DeltaRowBound(n);
  const uint64_t* const words = bits.words;
  const size_t wordCount = (n + 63) / 64 + 1;  // the last word is clear
  // Each word gives the starts and ends of its runs of changed bytes at
  // once; the commands are then written run by run. A run of up to eight
  // bytes (the common case) is one command with one store.
  size_t ref = 0;           // end of the last replacement
  size_t runStart = 0;      // of a run still open at a word's end
  uint64_t carry = 0;       // the previous word's last bit
  for (size_t w = 0; w < wordCount; ++w) {
    const uint64_t b = words[w];
    const uint64_t previous = (b << 1) | carry;
    uint64_t starts = b & ~previous;
    uint64_t ends = ~b & previous;
    carry = b >> 63;
    // A run left open by the previous word ends first.
    if (ends != 0 && (starts == 0 || __builtin_ctzll(ends) < __builtin_ctzll(starts))) {
      out = PutDeltaRun(out, end, row, n, runStart, (w << 6) + static_cast<size_t>(__builtin_ctzll(ends)), ref);
      ends &= ends - 1;
    }
    // Then starts and ends alternate; a last start without an end stays open.
    while (starts != 0) {
      const size_t s = (w << 6) + static_cast<size_t>(__builtin_ctzll(starts));
      starts &= starts - 1;
      if (ends == 0) {
        runStart = s;
        break;
      }
      const size_t e = (w << 6) + static_cast<size_t>(__builtin_ctzll(ends));
      ends &= ends - 1;
      out = PutDeltaRun(out, end, row, n, s, e, ref);
    }
  }
  return static_cast<DWORD>(out - start);
}

}  // namespace

DWORD Xl_RunLengthEncodeBounded(BYTE* out, size_t capacity, const BYTE* row, DWORD n) {
  if (out == nullptr || row == nullptr || n == 0) return 0;
  return n <= kBitmapBytes ? RunLengthByBits(out, capacity, row, n) : RunLengthByWords(out, capacity, row, n);
}

DWORD Xl_DeltaRowEncode(const BYTE* row, const BYTE* seed, BYTE* out, LONG n) {
  if (row == nullptr || seed == nullptr || out == nullptr || n < 1) return 0;
  const size_t count = static_cast<size_t>(n);
  return count <= kBitmapBytes ? DeltaRowByBits(row, seed, out, count) : DeltaRowByWords(row, seed, out, n);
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
