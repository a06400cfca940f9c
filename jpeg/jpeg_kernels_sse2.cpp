// The SSE2 forms of the kernels: one 8x8 block per transform, eight or
// sixteen pixels per colour step.
#if defined(__x86_64__) && defined(__GNUC__)

#include <emmintrin.h>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "jpeg/jpeg_kernels_simd.h"

namespace {

// Builds a table of encoder kernels on 128-bit integer operations, which the shared transform,
// quantising and colour templates take as their `O` argument. Sample blocks are widened,
// transformed and quantised into coefficients with a nonzero mask, while pixel rows are widened,
// converted and packed back to bytes. Nothing is kept between calls: results go to the caller's
// buffers, and the checksum reads its running lanes from the caller and writes them back. Memory
// is reached through unaligned or 8-byte loads and stores, so no buffer needs 16-byte alignment.
struct Ops {
  using V = __m128i;
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Add32(V a, V b) { return _mm_add_epi32(a, b); }
  static V Sll16(V a, int n) { return _mm_slli_epi16(a, n); }
  static V Sra16(V a, int n) { return _mm_srai_epi16(a, n); }
  static V Srl16(V a, int n) { return _mm_srli_epi16(a, n); }
  static V Sra32(V a, int n) { return _mm_srai_epi32(a, n); }
  static V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static V Set32(int32_t v) { return _mm_set1_epi32(v); }
  static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  static V UnpackLo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
  static V UnpackHi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
  static V Madd(V a, V b) { return _mm_madd_epi16(a, b); }
  static V Pack32(V a, V b) { return _mm_packs_epi32(a, b); }
  static V MulHiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
  static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
  // A signed compare giving -1 where true, which Quantize adds as its correction. Its operands
  // stay near 11000 at most, well inside the signed range.
  static V CmpGt16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V SpreadFirst16(V a) { return _mm_shuffle_epi32(_mm_shufflelo_epi16(a, 0), 0); }
  static V KeepFirst16(V a) { return _mm_and_si128(a, _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0)); }
  static bool AllZero(V a) {
    // Each zero byte sets one bit of the 16-bit mask, so 0xFFFF means that all sixteen bytes are
    // zero.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF;
  }
};

using jpeg_simd::ForwardDct;
using jpeg_simd::Quantize;
using jpeg_simd::ToYcc;

// Row r takes entries 8r to 8r + 7, so the table must be in the same order as the coefficients.
inline __m128i LoadRow(const uint16_t* values, int row) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + row * 8));
}

// Quantised rows, stored, and the block's nonzero mask.
inline uint64_t QuantizeRows(__m128i (&rows)[8], const Jpeg_QuantTable* table, int16_t* out) {
  uint64_t mask = 0;
  const __m128i zero = _mm_setzero_si128();
  for (int r = 0; r < 8; ++r) {
    // With coefficient 4608 and divisor 128 the reciprocal is 512: t = 4672, the first quotient 36
    // becomes 37, and 37 * 128 = 4736 exceeds t, so the result is 36. The rows are overwritten
    // because the mask loop below reads the quantised values.
    rows[r] = Quantize<Ops>(rows[r], LoadRow(table->divisors, r), LoadRow(table->reciprocals16, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * 8), rows[r]);
  }
  for (int r = 0; r < 8; r += 2) {
    // Signed saturation keeps every nonzero value nonzero (256 becomes 127), where plain
    // truncation would turn 256 into 0 and lose its mask bit.
    __m128i bytes = _mm_packs_epi16(rows[r], rows[r + 1]);
    uint32_t zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    // Bit r * 8 + c stands for out[r * 8 + c]. The widening comes before the shift, which reaches
    // 48 for the last pair of rows.
    mask |= static_cast<uint64_t>(~zeros & 0xFFFF) << (r * 8);
  }
  return mask;
}

uint64_t TransformBlock(const uint8_t* samples, ptrdiff_t stride, const Jpeg_QuantTable* table,
                        int16_t* out) {
  const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128);
  __m128i rows[8];
  for (int r = 0; r < 8; ++r) {
    __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + r * stride));
    // Interleaving with zero widens the bytes without sign; a sample of 200 becomes 72.
    rows[r] = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), centre);
  }
  ForwardDct<Ops>(rows);
  return QuantizeRows(rows, table, out);
}

// The blocks share one stride and one quantisation table, and masks[0] belongs to `a`, masks[1] to
// `b`.
void TransformPair(const uint8_t* a, const uint8_t* b, ptrdiff_t stride,
                   const Jpeg_QuantTable* table, int16_t* outA, int16_t* outB, uint64_t* masks) {
  masks[0] = TransformBlock(a, stride, table, outA);
  masks[1] = TransformBlock(b, stride, table, outB);
}

// Works on a local copy, since QuantizeRows overwrites its rows, and drops the mask. Coefficients
// must keep within the magnitude limit of Quantize.
void QuantizeOnly(const int16_t* coefficients, const Jpeg_QuantTable* table, int16_t* out) {
  __m128i rows[8];
  for (int r = 0; r < 8; ++r)
    rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + r * 8));
  QuantizeRows(rows, table, out);
}

// ---- colour ----

// Four pixels of 3 or 4 bytes as 32-bit lanes (the fourth byte of a 24-bit
// lane belongs to the next pixel). A 24-bit load reads 16 bytes from the
// first pixel.
template <int kBytes>
inline __m128i LoadFour(const uint8_t* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (kBytes == 4) {
    return v;
  } else {
    // Byte shifts of 3, 6 and 9 bring pixels 1, 2 and 3 down to the lowest lane; the unpacks then
    // join them in the order 0, 1, 2, 3.
    __m128i p01 = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
    __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
    return _mm_unpacklo_epi64(p01, p23);
  }
}

// Channel `shift` / 8 of eight pixels as 16-bit lanes.
inline __m128i Channel(__m128i lo, __m128i hi, int shift) {
  const __m128i byte = _mm_set1_epi32(0xFF);
  // Masking to 0..255 first drops the neighbouring channels and keeps the signed pack from
  // saturating.
  return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, shift), byte),
                         _mm_and_si128(_mm_srli_epi32(hi, shift), byte));
}

template <int kBytes, bool kBlueFirst>
inline void ConvertEight(const uint8_t* p, __m128i& y, __m128i& cb, __m128i& cr) {
  __m128i lo = LoadFour<kBytes>(p), hi = LoadFour<kBytes>(p + 4 * kBytes);
  __m128i first = Channel(lo, hi, 0), g = Channel(lo, hi, 8), third = Channel(lo, hi, 16);
  if constexpr (kBlueFirst)
    ToYcc<Ops>(third, g, first, y, cb, cr);
  else
    ToYcc<Ops>(first, g, third, y, cb, cr);
}

// For 24-bit pixels the last load starts at byte 36 and ends at byte 52, 4 past the 48 bytes
// converted; the caller must leave that much readable.
template <int kBytes, bool kBlueFirst>
inline void ConvertSixteen(const uint8_t* p, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  __m128i y0, cb0, cr0, y1, cb1, cr1;
  ConvertEight<kBytes, kBlueFirst>(p, y0, cb0, cr0);
  ConvertEight<kBytes, kBlueFirst>(p + 8 * kBytes, y1, cb1, cr1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(y), _mm_packus_epi16(y0, y1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), _mm_packus_epi16(cb0, cb1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), _mm_packus_epi16(cr0, cr1));
}

template <Jpeg_PixelLayout kLayout, int kBytes, bool kBlueFirst>
void ConvertRow(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  // For 40 pixels of 24 bits, steps run at 0 and 16, an overlapping one at 22 covers up to pixel
  // 37, and the portable form converts the last two. With 32-bit pixels the overlapping step at 24
  // finishes the row.
  jpeg_simd::ConvertRowInSteps<16, kLayout, kBytes>(pixels, count, y, cb, cr, [&](uint32_t i) {
    ConvertSixteen<kBytes, kBlueFirst>(pixels + i * kBytes, y + i, cb + i, cr + i);
  });
}

template <Jpeg_PixelLayout kLayout>
void PortableRow(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  Jpeg_PortableConvertRow(kLayout, pixels, count, y, cb, cr);
}

// Sums of the two bytes of each 16-bit lane.
inline __m128i PairSums(__m128i v) {
  const __m128i low = _mm_set1_epi16(0xFF);
  return _mm_add_epi16(_mm_and_si128(v, low), _mm_srli_epi16(v, 8));
}

// `count` is in output samples. Each step reads 16 bytes from both rows and stores 8, so the
// buffers must have room for `count` rounded up to a multiple of 8. The mean is rounded down: 10,
// 11, 12 and 14 sum to 47 and give 11.
void Downsample420(const uint8_t* row0, const uint8_t* row1, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + 2 * i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + 2 * i));
    __m128i sum = _mm_srli_epi16(_mm_add_epi16(PairSums(a), PairSums(b)), 2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
  }
}

// Has the same step and room needs as Downsample420, but averages two neighbours of one row: 10
// and 13 give 11.
void Downsample422(const uint8_t* row, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * i));
    __m128i sum = _mm_srli_epi16(PairSums(a), 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
  }
}

// ---- checksum ----

inline __m128i Times32(__m128i v, __m128i prime) {
  // A 64-bit product modulo 2^64 made of two 32-bit multiplies, since SSE2 has no 64-bit one.
  // `prime` must fit in the low 32 bits of each lane.
  __m128i low = _mm_mul_epu32(v, prime);
  __m128i high = _mm_mul_epu32(_mm_srli_epi64(v, 32), prime);
  return _mm_add_epi64(low, _mm_slli_epi64(high, 32));
}

// Takes whole 512-byte blocks, so `bytes` must be a multiple of 512; zero leaves the lanes
// unchanged. Reads 23 words of `secret`: 0 to 18 in the stripes and 19 to 22 after them. As each
// block starts again at stripe 0, consecutive calls on adjoining data equal one long call.
void ChecksumBlocks(uint64_t* lanes, const uint8_t* data, size_t bytes, const uint64_t* secret) {
  __m128i acc0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
  __m128i acc1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 2));
  const __m128i prime = _mm_set1_epi64x(0x9E3779B1);
  for (size_t block = 0; block < bytes; block += 512) {
    const uint8_t* p = data + block;
    for (int stripe = 0; stripe < 16; ++stripe, p += 32) {
      __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      // The key window slides by one word per stripe, so equal stripes at different places in a
      // block are keyed differently.
      __m128i k0 =
          _mm_xor_si128(d0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(secret + stripe)));
      __m128i k1 =
          _mm_xor_si128(d1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(secret + stripe + 2)));
      acc0 = _mm_add_epi64(acc0, _mm_mul_epu32(k0, _mm_srli_epi64(k0, 32)));
      acc1 = _mm_add_epi64(acc1, _mm_mul_epu32(k1, _mm_srli_epi64(k1, 32)));
      // The raw data goes in with its 64-bit halves swapped, so each word also reaches the
      // neighbouring lane and still counts when its own product is zero.
      acc0 = _mm_add_epi64(acc0, _mm_shuffle_epi32(d0, _MM_SHUFFLE(1, 0, 3, 2)));
      acc1 = _mm_add_epi64(acc1, _mm_shuffle_epi32(d1, _MM_SHUFFLE(1, 0, 3, 2)));
    }
    // Folds the high bits down before the multiply, which by itself carries changes only upwards.
    acc0 = _mm_xor_si128(acc0, _mm_srli_epi64(acc0, 47));
    acc1 = _mm_xor_si128(acc1, _mm_srli_epi64(acc1, 47));
    acc0 = Times32(
        _mm_xor_si128(acc0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(secret + 19))), prime);
    acc1 = Times32(
        _mm_xor_si128(acc1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(secret + 21))), prime);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + 2), acc1);
}

// Entries are positional and must follow the member order of Jpeg_Kernels. In each ConvertRow the
// layout drives the portable tail and the other two arguments drive the vector steps, so they must
// describe the same pixel format.
const Jpeg_Kernels kSse2 = {
    Jpeg_KernelSse2,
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

const Jpeg_Kernels* Jpeg_Sse2Kernels() {
  return &kSse2;
}

#endif
