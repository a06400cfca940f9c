// The AVX2 forms of the kernels: two 8x8 blocks per transform (one in each
// 128-bit half), thirty-two pixels per colour step. This file alone is
// compiled for AVX2 and uses nothing from headers but intrinsics, so no
// AVX2 code can stand in for a function the other files share.
#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "jpeg/jpeg_kernels_simd.h"

namespace {

// The operations that the jpeg_simd templates are written in, here on 256-bit registers. Unpacks,
// packs and shuffles work inside each 128-bit half, which is what keeps two blocks apart when each
// has its own half.
struct Ops {
  using V = __m256i;
  static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Sll16(V a, int n) { return _mm256_slli_epi16(a, n); }
  static V Sra16(V a, int n) { return _mm256_srai_epi16(a, n); }
  static V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
  static V Sra32(V a, int n) { return _mm256_srai_epi32(a, n); }
  static V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static V Set32(int32_t v) { return _mm256_set1_epi32(v); }
  static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
  static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  static V UnpackLo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
  static V UnpackHi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
  static V Madd(V a, V b) { return _mm256_madd_epi16(a, b); }
  // Narrows with signed saturation, and interleaves by half: four lanes of a then four of b in
  // each.
  static V Pack32(V a, V b) { return _mm256_packs_epi32(a, b); }
  static V MulHiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V CmpGt16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
  static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  // Copies the first 16-bit lane of each half over that half: the low shuffle fills four lanes,
  // the 32-bit shuffle repeats them.
  static V SpreadFirst16(V a) { return _mm256_shuffle_epi32(_mm256_shufflelo_epi16(a, 0), 0); }
  static V KeepFirst16(V a) {
    return _mm256_and_si256(a, _mm256_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0));
  }
  // True only when both halves are zero, so one block alone cannot make it true.
  static bool AllZero(V a) { return _mm256_testz_si256(a, a); }
};

using jpeg_simd::ForwardDct;
using jpeg_simd::Quantize;
using jpeg_simd::ToYcc;

// Repeats eight table values in both halves, so that both blocks are quantised with the same row.
inline __m256i BothHalves(const uint16_t* values) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)));
}

// Quantises the rows of both blocks, stores them and returns the two masks.
inline void QuantizeRows(__m256i (&rows)[8], const Jpeg_QuantTable* table, int16_t* outA,
                         int16_t* outB, uint64_t* masks) {
  for (int r = 0; r < 8; ++r) {
    rows[r] = Quantize<Ops>(rows[r], BothHalves(table->divisors + r * 8),
                            BothHalves(table->reciprocals16 + r * 8));
    // The low half is block A and the high half block B, as TransformPair loaded them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outA + r * 8), _mm256_castsi256_si128(rows[r]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(outB + r * 8),
                     _mm256_extracti128_si256(rows[r], 1));
  }
  const __m256i zero = _mm256_setzero_si256();
  uint64_t a = 0, b = 0;
  for (int r = 0; r < 8; r += 2) {
    // Saturation keeps every nonzero value nonzero (300 becomes 127, -300 becomes -128), where
    // plain truncation would turn 256 into 0. Each half now holds rows r and r + 1 of its own
    // block.
    __m256i bytes = _mm256_packs_epi16(rows[r], rows[r + 1]);
    // The comparison marks zero bytes, so the inverted mask has a bit per nonzero coefficient:
    // bits 0 to 15 for A, 16 to 31 for B.
    uint32_t nonzero = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, zero)));
    // Row r starts at bit r * 8. The widening comes before the shift because rows 6 and 7 land at
    // bits 48 to 63.
    a |= static_cast<uint64_t>(nonzero & 0xFFFF) << (r * 8);
    b |= static_cast<uint64_t>(nonzero >> 16) << (r * 8);
  }
  masks[0] = a;
  masks[1] = b;
}

void TransformPair(const uint8_t* a, const uint8_t* b, ptrdiff_t stride,
                   const Jpeg_QuantTable* table, int16_t* outA, int16_t* outB, uint64_t* masks) {
  // Moves samples from 0..255 to -128..127 before the transform.
  const __m256i centre = _mm256_set1_epi16(128);
  __m256i rows[8];
  for (int r = 0; r < 8; ++r) {
    __m128i ra = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + r * stride));
    __m128i rb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + r * stride));
    // Joins row r of A and of B into 16 bytes, then widens them to 16-bit lanes, which puts A in
    // the low half and B in the high half.
    rows[r] = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi64(ra, rb)), centre);
  }
  ForwardDct<Ops>(rows);
  QuantizeRows(rows, table, outA, outB, masks);
}

// Runs the two-block path with the same coefficients in both halves; the second result and the
// masks are thrown away.
void QuantizeOnly(const int16_t* coefficients, const Jpeg_QuantTable* table, int16_t* out) {
  __m256i rows[8];
  for (int r = 0; r < 8; ++r)
    rows[r] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + r * 8)));
  int16_t unused[64];
  uint64_t masks[2];
  QuantizeRows(rows, table, out, unused, masks);
}

// ---- colour ----

// Eight pixels, four in each 128-bit half at bytes 0 to 11 (24 bits) or 0
// to 15 (32 bits). A 24-bit load reads 4 bytes past the eighth pixel.
template <int kBytes>
inline __m256i LoadEight(const uint8_t* p) {
  if constexpr (kBytes == 4) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  } else {
    // The halves start at pixels 0 and 4, bytes 0 and 12. Each 16-byte load brings 4 bytes too
    // many, which the channel masks never select, as their highest index is 3 * 3 + 2 = 11.
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  }
}

// Byte shuffles that widen channels of the four pixels of each half into
// 16-bit lanes: the first and the second channel side by side, and the
// third channel.
template <int kBytes>
inline __m256i FirstSecondMask() {
  // A negative index makes the shuffle write 0, so each channel byte becomes an unsigned 16-bit
  // lane. With 3-byte pixels the first channel comes from bytes 0, 3, 6, 9 and the second from 1,
  // 4, 7, 10. The pattern is written twice because the shuffle works per half.
  constexpr char s = kBytes, z = -1;
  return _mm256_setr_epi8(0, z, s, z, 2 * s, z, 3 * s, z, 1, z, s + 1, z, 2 * s + 1, z, 3 * s + 1,
                          z, 0, z, s, z, 2 * s, z, 3 * s, z, 1, z, s + 1, z, 2 * s + 1, z,
                          3 * s + 1, z);
}
template <int kBytes>
inline __m256i ThirdMask() {
  // Only the lower 8 bytes of each half carry samples; ConvertSixteen takes just those with its
  // low unpack.
  constexpr char s = kBytes, z = -1;
  return _mm256_setr_epi8(2, z, s + 2, z, 2 * s + 2, z, 3 * s + 2, z, z, z, z, z, z, z, z, z, 2, z,
                          s + 2, z, 2 * s + 2, z, 3 * s + 2, z, z, z, z, z, z, z, z, z);
}

// Sixteen pixels as Y, Cb, Cr in 16-bit lanes, in the order 0-3, 8-11 |
// 4-7, 12-15.
template <int kBytes, bool kBlueFirst>
inline void ConvertSixteen(const uint8_t* p, __m256i& y, __m256i& cb, __m256i& cr) {
  const __m256i firstSecond = FirstSecondMask<kBytes>(), third = ThirdMask<kBytes>();
  __m256i v0 = LoadEight<kBytes>(p), v1 = LoadEight<kBytes>(p + 8 * kBytes);
  __m256i fs0 = _mm256_shuffle_epi8(v0, firstSecond), fs1 = _mm256_shuffle_epi8(v1, firstSecond);
  // Each half of fs0 and fs1 holds four first-channel lanes, then four second-channel lanes. The
  // low unpack gathers the first channel of both loads, the high unpack the second. The pixel
  // order this leaves is put right in ConvertThirtyTwo.
  __m256i c0 = _mm256_unpacklo_epi64(fs0, fs1), c1 = _mm256_unpackhi_epi64(fs0, fs1);
  __m256i c2 =
      _mm256_unpacklo_epi64(_mm256_shuffle_epi8(v0, third), _mm256_shuffle_epi8(v1, third));
  // ToYcc gets red, green, blue in that order, so blue-first pixels pass their channels in
  // reverse.
  if constexpr (kBlueFirst)
    ToYcc<Ops>(c2, c1, c0, y, cb, cr);
  else
    ToYcc<Ops>(c0, c1, c2, y, cb, cr);
}

// Thirty-two pixels into 32 samples of each plane.
template <int kBytes, bool kBlueFirst>
inline void ConvertThirtyTwo(const uint8_t* p, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  // At 24 bits the last load ends 4 bytes past the 96 bytes of these pixels, so those bytes must
  // still belong to the row.
  __m256i y0, cb0, cr0, y1, cb1, cr1;
  ConvertSixteen<kBytes, kBlueFirst>(p, y0, cb0, cr0);
  ConvertSixteen<kBytes, kBlueFirst>(p + 16 * kBytes, y1, cb1, cr1);
  // Packing gives the 4-pixel groups in the order 0 2 4 6 | 1 3 5 7.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  // Packing clamps each lane to 0..255. The permutation then takes 32-bit groups from positions 0,
  // 4, 1, 5 and so on, which turns 0 2 4 6 | 1 3 5 7 into 0 to 7.
  auto store = [&order](uint8_t* out, __m256i a, __m256i b) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order));
  };
  store(y, y0, y1);
  store(cb, cb0, cb1);
  store(cr, cr0, cr1);
}

template <Jpeg_PixelLayout kLayout, int kBytes, bool kBlueFirst>
void ConvertRow(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  // The step index i counts pixels, so it is scaled by kBytes in the source but not in the planes.
  jpeg_simd::ConvertRowInSteps<32, kLayout, kBytes>(pixels, count, y, cb, cr, [&](uint32_t i) {
    ConvertThirtyTwo<kBytes, kBlueFirst>(pixels + i * kBytes, y + i, cb + i, cr + i);
  });
}

// The 5-5-5 layouts have no AVX2 form and go through the portable converter.
template <Jpeg_PixelLayout kLayout>
void PortableRow(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  Jpeg_PortableConvertRow(kLayout, pixels, count, y, cb, cr);
}

// Multiplying by ones adds neighbouring bytes into 16-bit lanes, at most 510 per row and 1020 for
// two, so nothing saturates. The samples have to be the first operand of maddubs, the one read as
// unsigned.
void Downsample420(const uint8_t* row0, const uint8_t* row1, uint32_t count, uint8_t* out) {
  const __m256i ones = _mm256_set1_epi8(1);
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + 2 * i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + 2 * i));
    __m256i sum = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(a, ones), _mm256_maddubs_epi16(b, ones)), 2);
    // Packing sum with itself repeats the 8 results within each half; 0x08 picks quadwords 0 and
    // 2, which brings the 16 distinct samples together at the bottom.
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
  }
  // With count a multiple of 8 the remainder is 0 or 8: a count of 24 takes one step of 16 and
  // then this one. The 128-bit loads read exactly the 16 samples left in each row.
  if (i < count) {  // eight left
    const __m128i ones8 = _mm_set1_epi8(1);
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + 2 * i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + 2 * i));
    __m128i sum =
        _mm_srli_epi16(_mm_add_epi16(_mm_maddubs_epi16(a, ones8), _mm_maddubs_epi16(b, ones8)), 2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
  }
}

// Works like Downsample420 on a single row, with a shift of 1 for two samples. The tail writes
// eight samples whatever is left, so count has to be a multiple of 8 here too.
void Downsample422(const uint8_t* row, uint32_t count, uint8_t* out) {
  const __m256i ones = _mm256_set1_epi8(1);
  uint32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 2 * i));
    __m256i sum = _mm256_srli_epi16(_mm256_maddubs_epi16(a, ones), 1);
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
  }
  if (i < count) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * i));
    __m128i sum = _mm_srli_epi16(_mm_maddubs_epi16(a, _mm_set1_epi8(1)), 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
  }
}

// ---- checksum ----

void ChecksumBlocks(uint64_t* lanes, const uint8_t* data, size_t bytes, const uint64_t* secret) {
  // All four lanes live in one register until the final store; the result has to equal
  // Jpeg_PortableChecksumBlocks bit for bit.
  __m256i acc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
  const __m256i prime = _mm256_set1_epi64x(0x9E3779B1);
  const __m256i scramble = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(secret + 19));
  for (size_t block = 0; block < bytes; block += 512) {
    const uint8_t* p = data + block;
    for (int stripe = 0; stripe < 16; ++stripe, p += 32) {
      __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      __m256i k = _mm256_xor_si256(
          d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(secret + stripe)));
      // The multiply reads only the low 32 bits of each 64-bit lane, so the shift brings the upper
      // half down to form the same product as the portable loop.
      acc = _mm256_add_epi64(acc, _mm256_mul_epu32(k, _mm256_srli_epi64(k, 32)));
      // Swaps the two 64-bit words inside each half, which is the lane j ^ 1 of the portable loop.
      acc = _mm256_add_epi64(acc, _mm256_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    acc = _mm256_xor_si256(_mm256_xor_si256(acc, _mm256_srli_epi64(acc, 47)), scramble);
    // AVX2 has no 64-bit multiply, so the product is built from two 32-bit ones. Overflow above
    // bit 63 is dropped, as in the portable form's unsigned arithmetic.
    __m256i low = _mm256_mul_epu32(acc, prime);
    __m256i high = _mm256_mul_epu32(_mm256_srli_epi64(acc, 32), prime);
    acc = _mm256_add_epi64(low, _mm256_slli_epi64(high, 32));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), acc);
}

// The template arguments have to agree with the slot: layout, bytes per pixel, and whether blue
// comes first.
const Jpeg_Kernels kAvx2 = {
    Jpeg_KernelAvx2,
    {ConvertRow<Jpeg_LayoutBgr24, 3, true>, ConvertRow<Jpeg_LayoutRgb24, 3, false>,
     ConvertRow<Jpeg_LayoutBgrx32, 4, true>, ConvertRow<Jpeg_LayoutRgbx32, 4, false>,
     PortableRow<Jpeg_LayoutBgr555>, PortableRow<Jpeg_LayoutRgb555>},
    Downsample420,
    Downsample422,
    TransformPair,
    QuantizeOnly,
    ChecksumBlocks,
};

}  // namespace

// Does not test the processor; TableFor does so before it calls this.
const Jpeg_Kernels* Jpeg_Avx2Kernels() {
  return &kAvx2;
}

#endif
