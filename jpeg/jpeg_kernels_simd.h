// The vector forms' arithmetic, written once over an operations struct `O`
// that each instruction-set file defines in its own anonymous namespace (so
// every instantiation stays inside the file compiled for its instruction
// set). A vector holds 16-bit lanes; the SSE2 form works on one 8x8 block
// per call, the AVX2 form on two, one in each 128-bit half, with the same
// instructions.
//
// The transform is the exact integer one of jpeg_block.cpp in 16-bit lanes:
// every sum of the butterflies fits in 16 bits for 8-bit samples, and each
// product pair is summed in 32 bits by a multiply-add, so the results are
// the same bit for bit.
#pragma once

#include <cstdint>

#include "jpeg/jpeg_kernels.h"

namespace jpeg_simd {

// Constants of the transform (13 fraction bits) and their sums, as they
// pair up in the multiply-adds.
constexpr int kC0298 = 2446, kC0390 = 3196, kC0541 = 4433, kC0765 = 6270, kC0899 = 7373,
              kC1175 = 9633, kC1501 = 12299, kC1847 = 15137, kC1961 = 16069, kC2053 = 16819,
              kC2562 = 20995, kC3072 = 25172;

// A 32-bit lane value holding the multipliers of the low and the high
// 16-bit element of a pair.
constexpr int32_t PairOf(int low, int high) {
  return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 |
                              (static_cast<uint32_t>(low) & 0xFFFF));
}

// The 8x8 transposition of 16-bit elements inside each 128-bit half.
template <class O>
inline void Transpose(typename O::V (&r)[8]) {
  using V = typename O::V;
  V t0 = O::UnpackLo16(r[0], r[1]), t1 = O::UnpackHi16(r[0], r[1]);
  V t2 = O::UnpackLo16(r[2], r[3]), t3 = O::UnpackHi16(r[2], r[3]);
  V t4 = O::UnpackLo16(r[4], r[5]), t5 = O::UnpackHi16(r[4], r[5]);
  V t6 = O::UnpackLo16(r[6], r[7]), t7 = O::UnpackHi16(r[6], r[7]);
  V u0 = O::UnpackLo32(t0, t2), u1 = O::UnpackHi32(t0, t2);
  V u2 = O::UnpackLo32(t1, t3), u3 = O::UnpackHi32(t1, t3);
  V u4 = O::UnpackLo32(t4, t6), u5 = O::UnpackHi32(t4, t6);
  V u6 = O::UnpackLo32(t5, t7), u7 = O::UnpackHi32(t5, t7);
  r[0] = O::UnpackLo64(u0, u4), r[1] = O::UnpackHi64(u0, u4);
  r[2] = O::UnpackLo64(u1, u5), r[3] = O::UnpackHi64(u1, u5);
  r[4] = O::UnpackLo64(u2, u6), r[5] = O::UnpackHi64(u2, u6);
  r[6] = O::UnpackLo64(u3, u7), r[7] = O::UnpackHi64(u3, u7);
}

// Two vectors of 32-bit sums, rounded, shifted right by kShift and narrowed
// back to one vector of 16-bit lanes.
template <class O, int kShift>
inline typename O::V Descale(typename O::V lo, typename O::V hi) {
  using V = typename O::V;
  const V round = O::Set32(1 << (kShift - 1));
  return O::Pack32(O::Sra32(O::Add32(lo, round), kShift), O::Sra32(O::Add32(hi, round), kShift));
}

// One pass of the 8-point transform on eight vectors (input k of every lane
// in x[k]); output u lands in x[u].
template <class O, bool kRowPass>
inline void Dct8(typename O::V (&x)[8]) {
  using V = typename O::V;
  constexpr int kShift = kRowPass ? 11 : 15;
  V tmp0 = O::Add16(x[0], x[7]), tmp7 = O::Sub16(x[0], x[7]);
  V tmp1 = O::Add16(x[1], x[6]), tmp6 = O::Sub16(x[1], x[6]);
  V tmp2 = O::Add16(x[2], x[5]), tmp5 = O::Sub16(x[2], x[5]);
  V tmp3 = O::Add16(x[3], x[4]), tmp4 = O::Sub16(x[3], x[4]);

  V tmp10 = O::Add16(tmp0, tmp3), tmp13 = O::Sub16(tmp0, tmp3);
  V tmp11 = O::Add16(tmp1, tmp2), tmp12 = O::Sub16(tmp1, tmp2);
  if constexpr (kRowPass) {
    x[0] = O::Sll16(O::Add16(tmp10, tmp11), 2);
    x[4] = O::Sll16(O::Sub16(tmp10, tmp11), 2);
  } else {
    const V two = O::Set16(2);
    x[0] = O::Sra16(O::Add16(O::Add16(tmp10, tmp11), two), 2);
    x[4] = O::Sra16(O::Add16(O::Sub16(tmp10, tmp11), two), 2);
  }

  // Even part: z1 = (tmp12 + tmp13) c0541; out2 = z1 + tmp13 c0765,
  // out6 = z1 - tmp12 c1847.
  V e_lo = O::UnpackLo16(tmp13, tmp12), e_hi = O::UnpackHi16(tmp13, tmp12);
  const V k2 = O::Set32(PairOf(kC0541 + kC0765, kC0541));
  const V k6 = O::Set32(PairOf(kC0541, kC0541 - kC1847));
  x[2] = Descale<O, kShift>(O::Madd(e_lo, k2), O::Madd(e_hi, k2));
  x[6] = Descale<O, kShift>(O::Madd(e_lo, k6), O::Madd(e_hi, k6));

  // Odd part, with z5 = (z3 + z4) c1175 folded into the z3 and z4 terms and
  // z1 = tmp4 + tmp7, z2 = tmp5 + tmp6 folded into the tmp terms.
  V z3 = O::Add16(tmp4, tmp6), z4 = O::Add16(tmp5, tmp7);
  V z_lo = O::UnpackLo16(z3, z4), z_hi = O::UnpackHi16(z3, z4);
  const V kz3 = O::Set32(PairOf(kC1175 - kC1961, kC1175));
  const V kz4 = O::Set32(PairOf(kC1175, kC1175 - kC0390));
  V z3_lo = O::Madd(z_lo, kz3), z3_hi = O::Madd(z_hi, kz3);
  V z4_lo = O::Madd(z_lo, kz4), z4_hi = O::Madd(z_hi, kz4);

  V a_lo = O::UnpackLo16(tmp4, tmp7), a_hi = O::UnpackHi16(tmp4, tmp7);
  const V k7 = O::Set32(PairOf(kC0298 - kC0899, -kC0899));
  const V k1 = O::Set32(PairOf(-kC0899, kC1501 - kC0899));
  x[7] = Descale<O, kShift>(O::Add32(O::Madd(a_lo, k7), z3_lo), O::Add32(O::Madd(a_hi, k7), z3_hi));
  x[1] = Descale<O, kShift>(O::Add32(O::Madd(a_lo, k1), z4_lo), O::Add32(O::Madd(a_hi, k1), z4_hi));

  V b_lo = O::UnpackLo16(tmp5, tmp6), b_hi = O::UnpackHi16(tmp5, tmp6);
  const V k5 = O::Set32(PairOf(kC2053 - kC2562, -kC2562));
  const V k3 = O::Set32(PairOf(-kC2562, kC3072 - kC2562));
  x[5] = Descale<O, kShift>(O::Add32(O::Madd(b_lo, k5), z4_lo), O::Add32(O::Madd(b_hi, k5), z4_hi));
  x[3] = Descale<O, kShift>(O::Add32(O::Madd(b_lo, k3), z3_lo), O::Add32(O::Madd(b_hi, k3), z3_hi));
}

// Rows of samples (minus 128) in, rows of natural-order coefficients out.
// Blank paper makes most blocks of a printed page one value x throughout;
// their transform is exactly 64 x at DC and 0 elsewhere (every butterfly
// difference is 0 and every rounding term shifts out), so when every block
// of the vector is such a block the passes are skipped.
template <class O>
inline void ForwardDct(typename O::V (&rows)[8]) {
  using V = typename O::V;
  V differ = O::Xor(rows[0], O::SpreadFirst16(rows[0]));
  for (int r = 1; r < 8; ++r) differ = O::Or(differ, O::Xor(rows[r], rows[0]));
  if (O::AllZero(differ)) {
    rows[0] = O::Sll16(O::KeepFirst16(rows[0]), 6);
    for (int r = 1; r < 8; ++r) rows[r] = O::Xor(rows[r], rows[r]);
    return;
  }
  Transpose<O>(rows);
  Dct8<O, true>(rows);
  Transpose<O>(rows);
  Dct8<O, false>(rows);
}

// q = (|c| + d / 2) / d with the sign of c, for |c| <= 8192 and d = 8 v up
// to 2040: a first quotient from floor(2^16 / d) is the true one or one
// less, and one multiply-back settles which.
template <class O>
inline typename O::V Quantize(typename O::V c, typename O::V divisor, typename O::V reciprocal) {
  using V = typename O::V;
  V sign = O::Sra16(c, 15);
  V magnitude = O::Sub16(O::Xor(c, sign), sign);
  V t = O::Add16(magnitude, O::Srl16(divisor, 1));
  V q = O::Add16(O::MulHiU16(t, reciprocal), O::Set16(1));
  V back = O::MulLo16(q, divisor);
  q = O::Add16(q, O::CmpGt16(back, t));  // minus one where (q + 1) d > t
  return O::Sub16(O::Xor(q, sign), sign);
}

// Y, Cb and Cr of 16-bit R, G, B lanes (0 to 255), as 16-bit lanes; Cb and
// Cr may reach 256, which the byte packing limits to 255. (t + 128) >> 8 is
// computed as ((t >> 1) + 64) >> 7 so that no step leaves 16 bits.
template <class O>
inline void ToYcc(typename O::V r, typename O::V g, typename O::V b, typename O::V& y,
                  typename O::V& cb, typename O::V& cr) {
  using V = typename O::V;
  y = O::Srl16(O::Add16(O::Add16(O::MulLo16(r, O::Set16(77)), O::MulLo16(g, O::Set16(150))),
                        O::Add16(O::MulLo16(b, O::Set16(29)), O::Set16(128))),
               8);
  const V c64 = O::Set16(64), c128 = O::Set16(128);
  V tb =
      O::Sub16(O::Sll16(b, 7), O::Add16(O::MulLo16(r, O::Set16(43)), O::MulLo16(g, O::Set16(85))));
  cb = O::Add16(O::Sra16(O::Add16(O::Sra16(tb, 1), c64), 7), c128);
  V tr =
      O::Sub16(O::Sll16(r, 7), O::Add16(O::MulLo16(g, O::Set16(107)), O::MulLo16(b, O::Set16(21))));
  cr = O::Add16(O::Sra16(O::Add16(O::Sra16(tr, 1), c64), 7), c128);
}

// A row in steps of kStep pixels (`step` converts one at the given pixel
// index). A 24-bit step reads 4 bytes past its pixels, so the steps stop
// kSlack pixels short of the end and the last step overlaps the one before
// it; what no step covers goes through the portable form.
template <uint32_t kStep, Jpeg_PixelLayout kLayout, int kBytes, class Step>
inline void ConvertRowInSteps(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb,
                              uint8_t* cr, Step step) {
  constexpr uint32_t kSlack = kBytes == 3 ? 2 : 0;
  uint32_t done = 0;
  if (count >= kStep + kSlack) {
    for (; done + kStep + kSlack <= count; done += kStep) step(done);
    if (done + kSlack < count) {
      done = count - kStep - kSlack;
      step(done);
      done += kStep;
    }
  }
  if (done < count)
    Jpeg_PortableConvertRow(kLayout, pixels + done * kBytes, count - done, y + done, cb + done,
                            cr + done);
}

}  // namespace jpeg_simd
