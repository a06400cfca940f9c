#include "render/device/row_compression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define RDR_ROWS_AVX2 1
#endif

#include "common/device_config.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"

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
inline uint64_t ZeroBytes(uint64_t v) {
  return (v - kLowBits) & ~v & kHighBits;
}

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

bool IsNearWhite(BYTE b) {
  return b == 0xFF || b == 0xFE;
}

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
      case 0:
        minWidth = 16;
        minHeight = 16;
        break;
      case 1:
        minWidth = 16;
        minHeight = 8;
        break;
      case 2:
        minWidth = 8;
        minHeight = 8;
        break;
      default:
        break;
    }
    if (minWidth == 0) {
      method = XL_COMPRESS_DELTA_ROW;
    } else {
      if (width < minWidth || height < minHeight) {
        method = height >= minHeight ? XL_COMPRESS_DELTA_ROW : XL_COMPRESS_RLE;
      }
      if (Rdr_GetSettings(pdev)->DevMode.oemPrivate.nCompressMode !=
              RDR_COMPRESS_MODE_JPEG_ALWAYS &&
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

// Rows longer than the bitmap form covers, and the last bytes of a row in the
// window form: eight bytes per step.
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

DWORD DeltaRowByWords(const BYTE* row, const BYTE* reference, BYTE* out, LONG n) {
  BYTE* const start = out;
  const size_t count = static_cast<size_t>(n);
  size_t ref = 0;  // end of the last replacement
  size_t i = 0;
  while (i < count) {
    // Unchanged bytes.
    while (i + 8 <= count) {
      unsigned k = FirstNonZeroByte(LoadWord(row + i) ^ LoadWord(reference + i));
      i += k;
      if (k < 8) break;
    }
    while (i < count && row[i] == reference[i]) ++i;
    if (i >= count) break;
    // A replacement: up to eight changed bytes, ended by an unchanged one.
    size_t changed;
    if (i + 8 <= count) {
      changed = FirstZeroByte(LoadWord(row + i) ^ LoadWord(reference + i));
    } else {
      changed = 1;
      while (changed < 8 && i + changed < count && row[i + changed] != reference[i + changed])
        ++changed;
    }
    out = PutDeltaCommand(out, row + i, changed, i - ref);
    i += changed;
    ref = i;
  }
  return static_cast<DWORD>(out - start);
}

// ---- the bitmap form ----
// One bit per byte of the row, found 16 bytes at a time: "equals its
// predecessor" for run-length coding, "differs from the reference row" for
// delta rows. The places where that bit changes are then listed once per
// row, and the encoders step through the list: a segment of either coding
// ends at the next change (or at a length limit), so the hot loops neither
// scan bit by bit nor take a branch whose outcome depends on how many
// segments a 64-byte stretch holds.
constexpr size_t kBitmapBytes = 65536;
constexpr size_t kBitmapWords = kBitmapBytes / 64 + 1;
// Flattening writes sixteen positions for every word whatever it holds.
constexpr size_t kFlattenSlack = 16;

struct RowBits {
  uint64_t words[kBitmapWords];
  // Positions (ascending) where the bit differs from the bit before it (bit
  // -1 reads as clear), then kNoChange.
  uint32_t changes[kBitmapBytes + 2 + kFlattenSlack];

  bool Test(size_t i) const { return (words[i >> 6] >> (i & 63)) & 1; }
};

constexpr uint32_t kNoChange = 0xFFFFFFFFu;

// The position of the lowest set bit of t, any value below 64 for t = 0:
// with no special case for zero the compiler keeps the unconditional
// stores below free of branches.
inline uint32_t LowestBit(uint64_t t) {
  return static_cast<uint32_t>(__builtin_ctzll(t | (1ull << 63)));
}

// For each byte value, the positions of its set bits, one byte each, lowest
// first.
constexpr auto kBytePositions = [] {
  std::array<uint64_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned count = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((v >> bit) & 1) table[v] |= static_cast<uint64_t>(bit) << (8 * count++);
    }
  }
  return table;
}();

constexpr auto kByteCounts = [] {
  std::array<uint8_t, 256> table{};
  for (unsigned v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(std::popcount(v));
  return table;
}();

#if defined(__SSE2__)
// The same from the table without AVX2: each byte's positions widened in
// two four-lane steps.
inline uint32_t* FlattenSse2(uint32_t* p, uint64_t t, uint32_t base) {
  const __m128i zero = _mm_setzero_si128();
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned byte = static_cast<unsigned>(t >> (8 * k)) & 0xFF;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kBytePositions[byte]));
    const __m128i words = _mm_unpacklo_epi8(bytes, zero);
    const __m128i at = _mm_set1_epi32(static_cast<int>(base + 8 * k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_add_epi32(_mm_unpacklo_epi16(words, zero), at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4),
                     _mm_add_epi32(_mm_unpackhi_epi16(words, zero), at));
    p += kByteCounts[byte];
  }
  return p;
}
#endif

#if defined(RDR_ROWS_AVX2)
// Eight positions a step from the table, each step's store independent of
// the others: about three times faster than peeling one bit at a time.
[[gnu::target("avx2,popcnt")]] inline uint32_t* FlattenAvx2(uint32_t* p, uint64_t t,
                                                            uint32_t base) {
  __m256i at = _mm256_set1_epi32(static_cast<int>(base));
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned byte = static_cast<unsigned>(t >> (8 * k)) & 0xFF;
    const __m128i positions =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kBytePositions[byte]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_add_epi32(_mm256_cvtepu8_epi32(positions), at));
    at = _mm256_add_epi32(at, _mm256_set1_epi32(8));
    p += kByteCounts[byte];
  }
  return p;
}

// The masked forms with every lane kept: the plain ones start from an
// undefined vector, which GCC 12 reports as used uninitialised when
// optimising.
template <int kIndex>
[[gnu::target("avx512f")]] inline __m128i Quarter(__m512i v) {
  return _mm512_maskz_extracti32x4_epi32(0xF, v, kIndex);
}
[[gnu::target("avx512f")]] inline __m512i Widen(__m128i bytes) {
  return _mm512_maskz_cvtepu8_epi32(0xFFFF, bytes);
}

// All the positions of a word packed as bytes by one byte-compress
// instruction, then widened sixteen at a time: a photograph's word, with
// about a dozen changes, is one widening and one store.
[[gnu::target("avx2,avx512f,avx512bw,avx512vbmi2,popcnt")]] inline uint32_t* FlattenAvx512(
    uint32_t* p, uint64_t t, uint32_t base) {
  const __m512i lanes = _mm512_set_epi8(
      63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
      40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
      17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m512i packed = _mm512_maskz_compress_epi8(t, lanes);
  const __m512i at = _mm512_set1_epi32(static_cast<int>(base));
  const int count = __builtin_popcountll(t);
  _mm512_storeu_si512(p, _mm512_add_epi32(Widen(Quarter<0>(packed)), at));
  if (count > 16) [[unlikely]] {
    _mm512_storeu_si512(p + 16, _mm512_add_epi32(Widen(Quarter<1>(packed)), at));
    if (count > 32) {
      _mm512_storeu_si512(p + 32, _mm512_add_epi32(Widen(Quarter<2>(packed)), at));
      if (count > 48) {
        _mm512_storeu_si512(p + 48, _mm512_add_epi32(Widen(Quarter<3>(packed)), at));
      }
    }
  }
  return p + count;
}
#endif

template <int kLevel>
[[gnu::always_inline]] inline uint32_t* Flatten(uint32_t* p, uint64_t t, uint32_t base) {
  // Flat and unchanged stretches have no change in a word; photographs
  // have about a dozen, so sixteen are written without looking.
  if (t == 0) return p;
#if defined(RDR_ROWS_AVX2)
  if constexpr (kLevel >= 2) return FlattenAvx512(p, t, base);
  if constexpr (kLevel == 1) return FlattenAvx2(p, t, base);
#endif
#if defined(__SSE2__)
  if constexpr (kLevel == 0) return FlattenSse2(p, t, base);
#endif
  const int count = std::popcount(t);
  for (int k = 0; k < 16; ++k) {
    p[k] = base + LowestBit(t);
    t &= t - 1;
  }
  for (int k = 16; t != 0; ++k) {
    p[k] = base + LowestBit(t);
    t &= t - 1;
  }
  return p + count;
}

// Lists the changes of the first wordCount words; the words past the row
// are clear, so the list has an even length. Answers where kNoChange went.
template <int kLevel>
[[gnu::always_inline]] inline const uint32_t* ListChanges(RowBits& bits, size_t wordCount) {
  uint32_t* p = bits.changes;
  uint64_t carry = 0;
  for (size_t w = 0; w < wordCount; ++w) {
    const uint64_t b = bits.words[w];
    p = Flatten<kLevel>(p, b ^ ((b << 1) | carry), static_cast<uint32_t>(w << 6));
    carry = b >> 63;
  }
  *p = kNoChange;
  return p;
}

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

#if defined(RDR_ROWS_AVX2)
[[gnu::target("avx2")]] inline __m256i LoadAvx2(const BYTE* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline uint64_t EqualMask32Avx2(__m256i x, __m256i y) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

[[gnu::target("avx2")]] inline uint64_t EqualMask64Avx2(const BYTE* a, const BYTE* b) {
  return EqualMask32Avx2(LoadAvx2(a), LoadAvx2(b)) |
         EqualMask32Avx2(LoadAvx2(a + 32), LoadAvx2(b + 32)) << 32;
}
#endif

// Bit k: a[k] == b[k], for 64 bytes.
template <int kLevel>
[[gnu::always_inline]] inline uint64_t EqualMask64(const BYTE* a, const BYTE* b) {
#if defined(RDR_ROWS_AVX2)
  if constexpr (kLevel >= 1) return EqualMask64Avx2(a, b);
#endif
  return static_cast<uint64_t>(EqualMask16(a, b)) |
         static_cast<uint64_t>(EqualMask16(a + 16, b + 16)) << 16 |
         static_cast<uint64_t>(EqualMask16(a + 32, b + 32)) << 32 |
         static_cast<uint64_t>(EqualMask16(a + 48, b + 48)) << 48;
}

// Bit i: row[i] == row[i - 1] (bit 0 clear). Masks are gathered 64 bits at
// a time in a register and stored once.
template <int kLevel>
[[gnu::always_inline]] inline void BuildRepeatBits(RowBits& bits, const BYTE* row, size_t n) {
  uint64_t* const words = bits.words;
  const size_t wordCount = (n + 63) / 64 + 1;
  size_t j = 0;
  size_t w = 0;
  if (n >= 65) {
    // The first word: byte 0 has no predecessor.
    uint64_t value = 0;
    for (size_t k = 1; k < 16; ++k) value |= static_cast<uint64_t>(row[k] == row[k - 1]) << k;
    for (size_t k = 16; k < 64; k += 16)
      value |= static_cast<uint64_t>(EqualMask16(row + k, row + k - 1)) << k;
    words[w++] = value;
    j = 64;
    for (; j + 64 <= n; j += 64) {
      words[w++] = EqualMask64<kLevel>(row + j, row + j - 1);
    }
  }
  for (size_t k = w; k < wordCount; ++k) words[k] = 0;
  for (; j < n; ++j) {
    if (j > 0) words[j >> 6] |= static_cast<uint64_t>(row[j] == row[j - 1]) << (j & 63);
  }
  ListChanges<kLevel>(bits, wordCount);
}

// Bit i: row[i] != reference[i]. Answers the end of the change list. A
// row equal to its reference (blank paper, flat colour, the next row of
// an unchanged band) skips the listing.
template <int kLevel>
[[gnu::always_inline]] inline const uint32_t* BuildChangeBits(RowBits& bits, const BYTE* row,
                                                              const BYTE* reference, size_t n) {
  uint64_t* const words = bits.words;
  const size_t wordCount = (n + 63) / 64 + 1;
  size_t j = 0;
  size_t w = 0;
  uint64_t any = 0;
  for (; j + 64 <= n; j += 64) {
    const uint64_t changed = ~EqualMask64<kLevel>(row + j, reference + j);
    words[w++] = changed;
    any |= changed;
  }
  for (size_t k = w; k < wordCount; ++k) words[k] = 0;
  for (; j < n; ++j) {
    const uint64_t changed = static_cast<uint64_t>(row[j] != reference[j]) << (j & 63);
    words[j >> 6] |= changed;
    any |= changed;
  }
  if (any == 0) {
    bits.changes[0] = kNoChange;
    return bits.changes;
  }
  return ListChanges<kLevel>(bits, wordCount);
}

// One bitmap per thread. The address is looked up once per row and then
// hidden from the optimiser: left visible, it is recomputed inside the hot
// loops, which in a shared library is a call per 64 bytes.
RowBits& ThreadBits() {
  thread_local RowBits bits;
  RowBits* p = &bits;
  asm("" : "+r"(p));
  return *p;
}

#if defined(RDR_ROWS_AVX2)
// The sixteen entries at p, eight pairs, as the eight first and the eight
// second entries of the pairs.
[[gnu::target("avx2")]] inline void SplitPairsAvx2(const uint32_t* p, __m256i& firsts,
                                                   __m256i& seconds) {
  const __m256i pairsToHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i a = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), pairsToHalves);
  const __m256i b = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8)), pairsToHalves);
  firsts = _mm256_permute2x128_si256(a, b, 0x20);
  seconds = _mm256_permute2x128_si256(a, b, 0x31);
}

// Each lane's predecessor in v, and before in the first lane.
[[gnu::target("avx2")]] inline __m256i PreviousLanesAvx2(__m256i v, size_t before) {
  const __m256i previousLane = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
  return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(v, previousLane),
                            _mm256_set1_epi32(static_cast<int>(before)), 1);
}

// Eight runs in a row, each after the last, written at once: the commonest
// stretch of a text row (white, a stroke, white, ...). c points to the
// change that ends the run at i; the changes from there come in pairs, the
// end of one run and, one byte later, the second byte of the next. Writes
// the sixteen bytes of the eight runs and answers true with i moved past
// them when the changes are so and every run is at most 128 bytes long;
// answers false, writing nothing, otherwise. Reads four bytes from each
// run's first, so the last run must end two bytes before the row does.
[[gnu::target("avx2")]] inline bool PutEightRunsAvx2(const uint32_t* c, BYTE* out, const BYTE* row,
                                                     size_t n, size_t& i) {
  const __m256i one = _mm256_set1_epi32(1);
  __m256i ends, seconds;
  SplitPairsAvx2(c, ends, seconds);
  const __m256i starts = PreviousLanesAvx2(ends, i);
  const __m256i lengths = _mm256_sub_epi32(ends, starts);
  const int following = _mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_cmpeq_epi32(seconds, _mm256_add_epi32(ends, one))));
  const int tooLong = _mm256_movemask_epi8(_mm256_cmpgt_epi32(lengths, _mm256_set1_epi32(128)));
  if ((following & 0x7F) != 0x7F || tooLong != 0 || size_t{c[14]} + 2 > n) return false;
  // Per run the header 1 - length and the byte, as a 16-bit pair, the eight
  // pairs packed into one 16-byte store.
  const __m256i bytes = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), starts, 1);
  const __m256i pairs =
      _mm256_or_si256(_mm256_and_si256(_mm256_sub_epi32(one, lengths), _mm256_set1_epi32(0xFF)),
                      _mm256_srli_epi32(_mm256_slli_epi32(bytes, 24), 16));
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(pairs, pairs), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  i = c[14];
  return true;
}
#endif

// One segment of a run-length row at i of the n bytes: a run of length
// copies of row[i], or the literal row[i .. i + length). A literal is copied
// as one whole 16-byte copy when short (text edges), in whole 32-byte steps
// otherwise (a photograph's, mostly the full 128 bytes), where the row and
// the room allow: a call to memcpy costs more than the copy. Answers the
// output after the segment, or nullptr when it does not fit before end.
[[gnu::always_inline]] inline BYTE* PutSegment(BYTE* out, const BYTE* end, const BYTE* row,
                                               size_t i, size_t length, size_t n, bool run) {
  if (run) {
    if (end - out < 2) return nullptr;
    out[0] = static_cast<BYTE>(1 - static_cast<int>(length));
    out[1] = row[i];
    return out + 2;
  }
  if (static_cast<size_t>(end - out) < length + 1) return nullptr;
  *out++ = static_cast<BYTE>(length - 1);
  if (length <= 16 && i + 16 <= n && end - out >= 16) {
    std::memcpy(out, row + i, 16);
  } else if (i + 128 <= n && end - out >= 128) {
    for (size_t k = 0; k < length; k += 32) std::memcpy(out + k, row + i + k, 32);
  } else {
    std::memcpy(out, row + i, length);
  }
  return out + length;
}

template <int kLevel>
[[gnu::always_inline]] inline DWORD RunLengthByBits(BYTE* out, size_t capacity, const BYTE* row,
                                                    size_t n) {
  RowBits& bits = ThreadBits();
  BuildRepeatBits<kLevel>(bits, row, n);
  BYTE* const start = out;
  BYTE* const end = out + capacity;
  // A segment at i is a run when byte i + 1 repeats byte i, else a literal;
  // either way it reaches up to the first change of the bit past i + 1: a
  // run ends at the first byte that differs from its predecessor, a literal
  // at the first that repeats it.
  const uint32_t* change = bits.changes;
  size_t i = 0;
  while (i + 1 < n) {
    const size_t limit = std::min(i + 128, n);
    while (*change < i + 2) ++change;
    const size_t j = std::min<size_t>(*change, limit);
    const size_t length = j - i;
    if (bits.Test(i + 1)) {
#if defined(RDR_ROWS_AVX2)
      if constexpr (kLevel >= 1) {
        if (end - out >= 16 && PutEightRunsAvx2(change, out, row, n, i)) {
          out += 16;
          change += 15;
          continue;
        }
      }
#endif
      out = PutSegment(out, end, row, i, length, n, true);
    } else {
      out = PutSegment(out, end, row, i, length, n, false);
    }
    if (!out) return 0;
    i = j;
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
[[gnu::always_inline]] inline BYTE* PutDeltaRun(BYTE* out, BYTE* end, const BYTE* row, size_t n,
                                                size_t s, size_t e, size_t& ref) {
  size_t offset = s - ref;
  ref = e;
  if (e - s <= 8 && offset < 31 + 255 && s + 8 <= n && end - out >= 10) [[likely]] {
    // One command, its offset in the command byte or in one extra byte,
    // and the bytes as one whole eight-byte store; no branch on either.
    const size_t extra = offset >= 31 ? 1 : 0;
    out[0] = static_cast<BYTE>((e - s - 1) * 32 + (extra != 0 ? 31 : offset));
    out[1] = static_cast<BYTE>(offset - 31);
    std::memcpy(out + 1 + extra, row + s, 8);
    return out + 1 + extra + (e - s);
  }
  while (s < e) {
    const size_t count = std::min<size_t>(8, e - s);
    out = PutDeltaCommand(out, row + s, count, offset);
    s += count;
    offset = 0;
  }
  return out;
}

// One run [s, e) of changed bytes that starts at least eight bytes before
// the row's end; ref is the end of the last replacement and becomes e. The
// common run (one to eight bytes at an offset below 31 + 255, with room
// left) is one command written with one eight-byte store and a single
// combined test.
[[gnu::always_inline]] inline BYTE* PutDeltaRunEarly(BYTE* out, BYTE* end, const BYTE* row,
                                                     size_t n, size_t s, size_t e, size_t& ref) {
  const size_t length = e - s;
  const size_t offset = s - ref;
  const size_t room = static_cast<size_t>(end - out);
  if ((((length - 1) >> 3) | ((offset + (512 - (31 + 255))) >> 9) | (room < 10 ? 1 : 0)) != 0)
      [[unlikely]] {
    return PutDeltaRun(out, end, row, n, s, e, ref);
  }
  ref = e;
  const size_t extra = offset >= 31 ? 1 : 0;
  out[0] = static_cast<BYTE>((length - 1) * 32 + std::min<size_t>(offset, 31));
  out[1] = static_cast<BYTE>(offset - 31);
  std::memcpy(out + 1 + extra, row + s, 8);
  return out + 1 + extra + length;
}

// Four runs of one or two changed bytes, each given as four bytes (its
// command byte, the extra offset byte, its two bytes), packed into their
// commands: for each pattern of bit r "run r has two bytes" and bit 4 + r
// "run r has an extra offset byte", the shuffle that keeps the bytes they
// use, and how many those are.
struct ShortRunsPacking {
  std::array<std::array<uint8_t, 16>, 256> shuffle;
  std::array<uint8_t, 256> size;
};
constexpr ShortRunsPacking kShortRuns = [] {
  ShortRunsPacking packing{};
  for (unsigned pattern = 0; pattern < 256; ++pattern) {
    unsigned at = 0;
    for (unsigned r = 0; r < 4; ++r) {
      packing.shuffle[pattern][at++] = static_cast<uint8_t>(4 * r);
      if ((pattern >> (4 + r)) & 1)
        packing.shuffle[pattern][at++] = static_cast<uint8_t>(4 * r + 1);
      packing.shuffle[pattern][at++] = static_cast<uint8_t>(4 * r + 2);
      if ((pattern >> r) & 1) packing.shuffle[pattern][at++] = static_cast<uint8_t>(4 * r + 3);
    }
    packing.size[pattern] = static_cast<uint8_t>(at);
    while (at < 16) packing.shuffle[pattern][at++] = 0x80;
  }
  return packing;
}();

#if defined(RDR_ROWS_AVX2)
// Eight runs at a time from the change list: their lengths, offsets,
// command bytes and output steps are worked out together in vectors, so
// that writing each run is only its stores. Takes runs from p (start, end
// pairs) while sixteen entries remain before fastEnd, whose runs must
// start at least ten bytes before the row's end: the commands up to a
// run's start take at most s + s / 8 + 1 bytes, so the ten bytes a run
// writes always fit in the caller's n + n / 8 + 1. Eight runs of which one
// is not a common run (see PutDeltaRunEarly) go the one-by-one way.
[[gnu::target("avx2")]] inline BYTE* PutDeltaRunsAvx2(const uint32_t*& p, const uint32_t* fastEnd,
                                                      BYTE* out, BYTE* end, const BYTE* row,
                                                      size_t n, size_t& ref) {
  const __m256i one = _mm256_set1_epi32(1);
  alignas(32) uint32_t starts[8], writes[8];
  for (; fastEnd - p >= 16; p += 16) {
    __m256i s, e;
    SplitPairsAvx2(p, s, e);
    const __m256i previousEnd = PreviousLanesAvx2(e, ref);
    const __m256i length = _mm256_sub_epi32(e, s);
    const __m256i offset = _mm256_sub_epi32(s, previousEnd);
    const __m256i uncommon = _mm256_or_si256(_mm256_cmpgt_epi32(length, _mm256_set1_epi32(8)),
                                             _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(285)));
    if (_mm256_movemask_epi8(uncommon) != 0) [[unlikely]] {
      for (int k = 0; k < 16; k += 2) out = PutDeltaRunEarly(out, end, row, n, p[k], p[k + 1], ref);
      continue;
    }
    // Per run one word: the command byte (length - 1) * 32 + min(offset,
    // 31), then offset - 31 (overwritten by the data when the offset fits
    // the command byte), where the data go (1, or 2 after the extra
    // offset byte) and the whole step.
    const __m256i command = _mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(length, one), 5),
                                             _mm256_min_epi32(offset, _mm256_set1_epi32(31)));
    const __m256i extraByte = _mm256_slli_epi32(
        _mm256_and_si256(_mm256_sub_epi32(offset, _mm256_set1_epi32(31)), _mm256_set1_epi32(0xFF)),
        8);
    const __m256i extra = _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(30));
    const __m256i twoBytes = _mm256_cmpeq_epi32(length, _mm256_set1_epi32(2));
    const int extras = _mm256_movemask_ps(_mm256_castsi256_ps(extra));
    const int pairs = _mm256_movemask_ps(_mm256_castsi256_ps(twoBytes));
    const int longer = _mm256_movemask_epi8(_mm256_cmpgt_epi32(length, _mm256_set1_epi32(2)));
    if (longer == 0 && end - out >= 32) {
      // A photograph's runs, nearly all one or two bytes long: each run's
      // command, extra offset byte and two bytes (read as four from its
      // first, ten or more bytes before the row's end) in one word, four
      // runs packed by one shuffle and written with one store.
      const __m256i bytes = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), s, 1);
      const __m256i words =
          _mm256_or_si256(_mm256_or_si256(command, extraByte), _mm256_slli_epi32(bytes, 16));
      const unsigned low = static_cast<unsigned>((pairs & 0xF) | (extras & 0xF) << 4);
      const unsigned high = static_cast<unsigned>((pairs >> 4) | (extras >> 4) << 4);
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(out),
          _mm_shuffle_epi8(
              _mm256_castsi256_si128(words),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShortRuns.shuffle[low].data()))));
      out += kShortRuns.size[low];
      _mm_storeu_si128(
          reinterpret_cast<__m128i*>(out),
          _mm_shuffle_epi8(
              _mm256_extracti128_si256(words, 1),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShortRuns.shuffle[high].data()))));
      out += kShortRuns.size[high];
      ref = p[15];
      continue;
    }
    const __m256i data = _mm256_sub_epi32(one, extra);
    const __m256i step = _mm256_add_epi32(data, length);
    _mm256_store_si256(reinterpret_cast<__m256i*>(starts), s);
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(writes),
        _mm256_or_si256(_mm256_or_si256(command, extraByte),
                        _mm256_or_si256(_mm256_slli_epi32(data, 16), _mm256_slli_epi32(step, 24))));
    // Read back as words: taken out of the vectors lane by lane they cost
    // more than the stores.
    asm("" : "+m"(starts), "+m"(writes));
    for (int k = 0; k < 8; ++k) {
      const uint32_t w = writes[k];
      const uint16_t head = static_cast<uint16_t>(w);
      std::memcpy(out, &head, 2);
      std::memcpy(out + ((w >> 16) & 0xFF), row + starts[k], 8);
      out += w >> 24;
    }
    ref = p[15];
  }
  return out;
}
#endif

template <int kLevel>
[[gnu::always_inline]] inline DWORD DeltaRowByBits(const BYTE* row, const BYTE* reference,
                                                   BYTE* out, size_t n) {
  RowBits& bits = ThreadBits();
  const uint32_t* const listEnd = BuildChangeBits<kLevel>(bits, row, reference, n);
  BYTE* const start = out;
  // The caller's room (Xl_DeltaRowBound); whole eight-byte stores are used
  // while they stay inside it.
  BYTE* const end = out + Xl_DeltaRowBound(n);
  // The changes pair up as the start and end of each run of changed bytes.
  // The runs that start at least ten bytes before the row's end are
  // counted off first and taken by the quick ways, which keeps the loop
  // short for a photograph's thousand and more runs a row.
  const uint32_t* fastEnd = listEnd;
  while (fastEnd != bits.changes && fastEnd[-2] + size_t{10} > n) fastEnd -= 2;
  size_t ref = 0;  // end of the last replacement
  const uint32_t* change = bits.changes;
#if defined(RDR_ROWS_AVX2)
  if constexpr (kLevel >= 1) out = PutDeltaRunsAvx2(change, fastEnd, out, end, row, n, ref);
#endif
  for (; change != fastEnd; change += 2) {
    out = PutDeltaRunEarly(out, end, row, n, change[0], change[1], ref);
  }
  for (; change != listEnd; change += 2) {
    out = PutDeltaRun(out, end, row, n, change[0], change[1], ref);
  }
  return static_cast<DWORD>(out - start);
}

// A floor of the delta-row length of row against reference, found without
// coding it: the commands carry exactly the changed bytes, at most eight a
// command and each command its own byte, and no command spans an unchanged
// byte; so the length is at least the changed bytes plus the larger of the
// number of runs of them and an eighth of them. Equal to the length for a
// photograph's row of short runs close together (only offsets past 30 add
// to it), which is what lets a block that cannot shrink go without coding.
template <int kLevel>
[[gnu::always_inline]] inline size_t DeltaRowFloorOf(const BYTE* row, const BYTE* reference,
                                                     size_t n) {
  size_t changed = 0, runs = 0;
  uint64_t before = 0;  // 1 when the byte before the next word changed
  size_t j = 0;
  for (; j + 64 <= n; j += 64) {
    const uint64_t bits = ~EqualMask64<kLevel>(row + j, reference + j);
    changed += static_cast<size_t>(std::popcount(bits));
    runs += static_cast<size_t>(std::popcount(bits & ~((bits << 1) | before)));
    before = bits >> 63;
  }
  for (; j < n; ++j) {
    const uint64_t bit = row[j] != reference[j] ? 1 : 0;
    changed += bit;
    runs += bit & ~before;
    before = bit;
  }
  return changed + std::max(runs, (changed + 7) / 8);
}

// ---- the window form ----
// Run-length coding of rows made mostly of long segments (photographs,
// flat colour: literals of the full 128 bytes, long runs). Each segment is
// found from the "repeats its predecessor" bits of the 64 bytes after its
// start, compared on the spot, so such a row costs about one 64-byte
// compare per segment, without a bitmap and change list of the whole row.
// Each segment waits for the one before it, though, which rows of many
// short segments (text, dither) feel: once the segments so far average
// under kShortSegment bytes (after the first few), the bitmap form takes
// the rest of the row. Either form can start at any segment's first byte,
// since a segment is decided by the bytes from its start on.
constexpr size_t kShortSegment = 32;
constexpr size_t kWindowGrace = 256;  // bytes the first segments may fall short by

// Bit k: p[k + 1] == p[k], for k from 0 to 63 (reads p[0] to p[64]).
template <int kLevel>
[[gnu::always_inline]] inline uint64_t RepeatWindow(const BYTE* p) {
  return EqualMask64<kLevel>(p + 1, p);
}

#if defined(RDR_ROWS_AVX2)
// SegmentAt with both windows' compares in registers: a whole literal is
// written from the registers its compare loaded.
[[gnu::target("avx2")]] inline size_t SegmentAvx2(BYTE*& out, const BYTE* p, bool& run) {
  const __m256i a0 = LoadAvx2(p), a1 = LoadAvx2(p + 32);
  const uint64_t repeats =
      EqualMask32Avx2(a0, LoadAvx2(p + 1)) | EqualMask32Avx2(a1, LoadAvx2(p + 33)) << 32;
  const uint64_t flip = 0 - (repeats & 1);
  run = flip != 0;
  const uint64_t ends = (repeats ^ flip) & ~uint64_t{1};
  if (ends != 0) return 1 + static_cast<size_t>(__builtin_ctzll(ends));
  const __m256i a2 = LoadAvx2(p + 64), a3 = LoadAvx2(p + 96);
  const uint64_t further =
      (EqualMask32Avx2(a2, LoadAvx2(p + 65)) | EqualMask32Avx2(a3, LoadAvx2(p + 97)) << 32) ^ flip;
  if ((further << 1) != 0) return 65 + static_cast<size_t>(__builtin_ctzll(further));
  if (run) {
    out[0] = static_cast<BYTE>(1 - 128);
    out[1] = p[0];
    out += 2;
    return 0;
  }
  out[0] = 127;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 1), a0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 33), a1);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 65), a2);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 97), a3);
  out += 129;
  return 0;
}
#endif

// The segment at p, with its whole reach (129 bytes) readable there: its
// length, and in run whether it is a run. A whole segment of 128 bytes is
// written here, with room for 129 bytes at out, and answers 0.
template <int kLevel>
[[gnu::always_inline]] inline size_t SegmentAt(BYTE*& out, const BYTE* p, bool& run) {
#if defined(RDR_ROWS_AVX2)
  if constexpr (kLevel >= 1) return SegmentAvx2(out, p, run);
#endif
  // Bit k: byte 1 + k repeats its predecessor. A run (bit 0 set) ends at
  // the first byte past 1 whose bit is clear, a literal at the first whose
  // bit is set: with the bits of a run flipped, both end at the first set
  // bit past bit 0.
  const uint64_t repeats = RepeatWindow<kLevel>(p);
  const uint64_t flip = 0 - (repeats & 1);
  run = flip != 0;
  const uint64_t ends = (repeats ^ flip) & ~uint64_t{1};
  if (ends != 0) return 1 + static_cast<size_t>(__builtin_ctzll(ends));
  const uint64_t further = RepeatWindow<kLevel>(p + 64) ^ flip;
  if ((further << 1) != 0) return 65 + static_cast<size_t>(__builtin_ctzll(further));
  out = PutSegment(out, out + 129, p, 0, 128, 129, run);
  return 0;
}

template <int kLevel>
[[gnu::always_inline]] inline DWORD RunLengthByWindows(BYTE* out, size_t capacity, const BYTE* row,
                                                       size_t n) {
  BYTE* const start = out;
  BYTE* const end = out + capacity;
  size_t i = 0;
  size_t segments = 0;
  // While a segment's whole reach (128 bytes after its first) is in the row.
  while (i + 129 <= n) {
    // The bitmap form takes the rest of a row of short segments, and the
    // rest of any row once the room left is under a whole literal's.
    if (segments * kShortSegment > i + kWindowGrace || end - out < 129) {
      const DWORD rest =
          RunLengthByBits<kLevel>(out, static_cast<size_t>(end - out), row + i, n - i);
      return rest == 0 ? 0 : static_cast<DWORD>(out - start) + rest;
    }
    bool run;
    const size_t length = SegmentAt<kLevel>(out, row + i, run);
    ++segments;
    if (length == 0) {
      // A whole segment of 128 bytes, the commonest in a photograph or a
      // flat colour: its length comes from a branch rather than from the
      // bits, so the next segment's compare starts before this one's
      // ends, instead of after a load, a compare and a bit scan.
      i += 128;
      continue;
    }
    out = PutSegment(out, end, row, i, length, n, run);
    i += length;
  }
  if (i < n) {
    // The last segments, with less than their reach left in the row.
    const DWORD tail =
        RunLengthByWords(out, static_cast<size_t>(end - out), row + i, static_cast<DWORD>(n - i));
    if (tail == 0) return 0;
    out += tail;
  }
  return static_cast<DWORD>(out - start);
}

#if defined(RDR_ROWS_AVX2)
// Whether each of the first `blocks` blocks of 128 bytes at p is all c:
// four compares joined before a single test a block.
[[gnu::target("avx2")]] inline bool AllOfAvx2(const BYTE* p, size_t blocks, BYTE c) {
  const __m256i all = _mm256_set1_epi8(static_cast<char>(c));
  for (size_t k = 0; k < blocks; ++k, p += 128) {
    const __m256i a = LoadAvx2(p), b = LoadAvx2(p + 32), d = LoadAvx2(p + 64), e = LoadAvx2(p + 96);
    const __m256i other =
        _mm256_or_si256(_mm256_or_si256(_mm256_xor_si256(a, all), _mm256_xor_si256(b, all)),
                        _mm256_or_si256(_mm256_xor_si256(d, all), _mm256_xor_si256(e, all)));
    if (!_mm256_testz_si256(other, other)) return false;
  }
  return true;
}
#endif

// Whether the n bytes of row are all row[0]. The first 32 are looked at on
// their own, so a row that is not one value costs only those (most rows).
template <int kLevel>
[[gnu::always_inline]] inline bool IsOneValue(const BYTE* row, size_t n) {
  const BYTE c = row[0];
  const uint64_t pattern = kLowBits * c;
  const auto other32 = [&](size_t i) {
    return (LoadWord(row + i) ^ pattern) | (LoadWord(row + i + 8) ^ pattern) |
           (LoadWord(row + i + 16) ^ pattern) | (LoadWord(row + i + 24) ^ pattern);
  };
  size_t i = 0;
  if (n >= 32) {
    if (other32(0) != 0) return false;
    i = 32;
  }
#if defined(RDR_ROWS_AVX2)
  if constexpr (kLevel >= 1) {
    const size_t blocks = (n - i) / 128;
    if (!AllOfAvx2(row + i, blocks, c)) return false;
    i += 128 * blocks;
  }
#endif
  for (; i + 32 <= n; i += 32) {
    if (other32(i) != 0) return false;
  }
  for (; i < n; ++i) {
    if (row[i] != c) return false;
  }
  return true;
}

// A row of one byte value, the commonest row of a page (white paper
// between lines of text, margins): runs of 128 bytes and the rest, written
// without the bit lists. Answers the bytes written, 0 when they do not fit
// in capacity.
DWORD RunLengthOfOneValue(BYTE* out, size_t capacity, const BYTE* row, size_t n) {
  const BYTE c = row[0];
  const size_t whole = n / 128, rest = n % 128;
  const size_t size = 2 * whole + (rest != 0 ? 2 : 0);
  if (size > capacity) return 0;
  for (size_t k = 0; k < whole; ++k) {
    out[2 * k] = static_cast<BYTE>(1 - 128);
    out[2 * k + 1] = c;
  }
  if (rest != 0) {
    // A last byte on its own is a one-byte literal.
    out[2 * whole] = static_cast<BYTE>(rest == 1 ? 0 : 1 - static_cast<int>(rest));
    out[2 * whole + 1] = c;
  }
  return static_cast<DWORD>(size);
}

// A row of one value the short way, any other by the windows.
template <int kLevel>
[[gnu::always_inline]] inline DWORD RunLengthRow(BYTE* out, size_t capacity, const BYTE* row,
                                                 size_t n) {
  if (IsOneValue<kLevel>(row, n)) return RunLengthOfOneValue(out, capacity, row, n);
  return RunLengthByWindows<kLevel>(out, capacity, row, n);
}

DWORD RunLengthBaseline(BYTE* out, size_t capacity, const BYTE* row, size_t n) {
  return RunLengthRow<0>(out, capacity, row, n);
}
DWORD DeltaRowBaseline(const BYTE* row, const BYTE* reference, BYTE* out, size_t n) {
  return DeltaRowByBits<0>(row, reference, out, n);
}
size_t DeltaRowFloorBaseline(const BYTE* row, const BYTE* reference, size_t n) {
  return DeltaRowFloorOf<0>(row, reference, n);
}

// The same code again for processors with AVX2 and the bit-manipulation
// instructions (a single instruction each for the bit counts and scans the
// change lists are made of), and once more with AVX-512 for listing the
// changes; the best the processor has is chosen once at run time.
#if defined(RDR_ROWS_AVX2)
#define RDR_ROWS_WIDE_TARGET "avx2,bmi,bmi2,popcnt,lzcnt"
#define RDR_ROWS_512_TARGET RDR_ROWS_WIDE_TARGET ",avx512f,avx512bw,avx512vbmi2"
[[gnu::target(RDR_ROWS_WIDE_TARGET)]] DWORD RunLengthAvx2(BYTE* out, size_t capacity,
                                                          const BYTE* row, size_t n) {
  return RunLengthRow<1>(out, capacity, row, n);
}
[[gnu::target(RDR_ROWS_WIDE_TARGET)]] DWORD DeltaRowAvx2(const BYTE* row, const BYTE* reference,
                                                         BYTE* out, size_t n) {
  return DeltaRowByBits<1>(row, reference, out, n);
}
[[gnu::target(RDR_ROWS_WIDE_TARGET)]] size_t DeltaRowFloorAvx2(const BYTE* row,
                                                               const BYTE* reference, size_t n) {
  return DeltaRowFloorOf<1>(row, reference, n);
}
[[gnu::target(RDR_ROWS_512_TARGET)]] DWORD RunLengthAvx512(BYTE* out, size_t capacity,
                                                           const BYTE* row, size_t n) {
  return RunLengthRow<2>(out, capacity, row, n);
}
[[gnu::target(RDR_ROWS_512_TARGET)]] DWORD DeltaRowAvx512(const BYTE* row, const BYTE* reference,
                                                          BYTE* out, size_t n) {
  return DeltaRowByBits<2>(row, reference, out, n);
}
// LZCNT (ABM): bit 5 of ECX of the extended leaf 0x80000001, read directly
// because compilers name it differently for __builtin_cpu_supports.
bool HasLzcnt() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & (1u << 5)) != 0;
}
int CpuLevel() {
  __builtin_cpu_init();
  if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") && HasLzcnt())) {
    return 0;
  }
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                 __builtin_cpu_supports("avx512vbmi2")
             ? 2
             : 1;
}
#else
int CpuLevel() {
  return 0;
}
#define RunLengthAvx2 RunLengthBaseline
#define DeltaRowAvx2 DeltaRowBaseline
#define DeltaRowFloorAvx2 DeltaRowFloorBaseline
#define RunLengthAvx512 RunLengthBaseline
#define DeltaRowAvx512 DeltaRowBaseline
#endif

struct RowPath {
  DWORD (*runLength)(BYTE*, size_t, const BYTE*, size_t);
  DWORD (*deltaRow)(const BYTE*, const BYTE*, BYTE*, size_t);
  // Counting needs no more than AVX2's compares: AVX-512 uses that form.
  size_t (*deltaRowFloor)(const BYTE*, const BYTE*, size_t);
};

RowPath PathFor(int level) {
  switch (level) {
    case 2:
      return RowPath{RunLengthAvx512, DeltaRowAvx512, DeltaRowFloorAvx2};
    case 1:
      return RowPath{RunLengthAvx2, DeltaRowAvx2, DeltaRowFloorAvx2};
    default:
      return RowPath{RunLengthBaseline, DeltaRowBaseline, DeltaRowFloorBaseline};
  }
}

RowPath& Path() {
  static RowPath path = PathFor(CpuLevel());
  return path;
}

}  // namespace

DWORD Xl_RunLengthEncodeBounded(BYTE* out, size_t capacity, const BYTE* row, DWORD n) {
  if (out == nullptr || row == nullptr || n == 0) return 0;
  if (n <= kBitmapBytes) return Path().runLength(out, capacity, row, n);
  if (IsOneValue<0>(row, n)) return RunLengthOfOneValue(out, capacity, row, n);
  return RunLengthByWords(out, capacity, row, n);
}

DWORD Xl_DeltaRowEncode(const BYTE* row, const BYTE* reference, BYTE* out, LONG n) {
  if (row == nullptr || reference == nullptr || out == nullptr || n < 1) return 0;
  const size_t count = static_cast<size_t>(n);
  return count <= kBitmapBytes ? Path().deltaRow(row, reference, out, count)
                               : DeltaRowByWords(row, reference, out, n);
}

int Xl_RowEncodersUseLevel(int level) {
  const int used = std::clamp(level, 0, CpuLevel());
  Path() = PathFor(used);
  return used;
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

namespace {

// Xl_DeltaRowLiteral's length for n bytes.
size_t DeltaRowLiteralLength(size_t n) {
  return 9 * (n / 8) + (n % 8 != 0 ? n % 8 + 1 : 0);
}

}  // namespace

DWORD Xl_DeltaRowBlock(const BYTE* rows, DWORD count, const BYTE* reference, BYTE* out, LONG n) {
  if (rows == nullptr || out == nullptr || count == 0 || n < 1) return 0;
  const size_t width = static_cast<size_t>(n);
  const size_t plain = static_cast<size_t>(count) * width;
  BYTE* const start = out;
  size_t coded = 0;  // the block's bytes so far, lengths included
  DWORD k = 0;
  // A first row without a reference row replaces every byte: its length is
  // known without coding it, and it is written once the block shrinks.
  if (reference == nullptr) {
    const size_t literal = DeltaRowLiteralLength(width);
    if (literal > 0xFFFF) return 0;
    coded = 2 + literal;
    out += coded;
    k = 1;
  }
  // Once the rows coded so far do not shrink, the floors of the rows left
  // (their sum in rest) say whether the block still can: a block that
  // shrinks row by row, the common one, is coded without them. A row's
  // floor is found again when the row is coded after all, rather than
  // kept for it.
  const auto floorOf = Path().deltaRowFloor;
  bool bounded = false;
  size_t rest = 0;
  for (; k < count; ++k) {
    const BYTE* row = rows + k * width;
    if (!bounded && k > 0 && coded >= k * width) {
      bounded = true;
      for (DWORD i = k; i < count; ++i) {
        const BYTE* later = rows + i * width;
        rest += 2 + floorOf(later, later - width, width);
      }
    }
    if (bounded) {
      if (coded + rest >= plain) return 0;
      rest -= 2 + floorOf(row, row - width, width);
    }
    const DWORD length = Xl_DeltaRowEncode(row, k > 0 ? row - width : reference, out + 2, n);
    // A row's length has two bytes: a longer row cannot be coded.
    if (length > 0xFFFF) return 0;
    out[0] = static_cast<BYTE>(length);
    out[1] = static_cast<BYTE>(length >> 8);
    out += 2 + static_cast<size_t>(length);
    coded += 2 + static_cast<size_t>(length);
  }
  if (coded >= plain) return 0;
  if (reference == nullptr) {
    const DWORD literal = Xl_DeltaRowLiteral(rows, start + 2, n);
    start[0] = static_cast<BYTE>(literal);
    start[1] = static_cast<BYTE>(literal >> 8);
  }
  return static_cast<DWORD>(coded);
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
                         const BYTE* palette, DWORD paletteLength, DWORD depthCode,
                         DWORD bitCount) {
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
