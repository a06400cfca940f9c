// Block coding: the MCU loop, the accurate integer forward DCT, quantisation
// and the Huffman coding of each block into the scan's entropy-coded data.
#include <cstddef>
#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_huffman.h"
#include "jpeg/jpeg_kernels.h"
#include "jpeg/jpeg_tables.h"

namespace {

using namespace jpeg_huffman;

// ---- forward DCT ----
// Fixed-point constants with 13 fraction bits; two extra bits of precision
// are carried from the row pass into the column pass.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int32_t kFix0_298631336 = 2446;
constexpr int32_t kFix0_390180644 = 3196;
constexpr int32_t kFix0_541196100 = 4433;
constexpr int32_t kFix0_765366865 = 6270;
constexpr int32_t kFix0_899976223 = 7373;
constexpr int32_t kFix1_175875602 = 9633;
constexpr int32_t kFix1_501321110 = 12299;
constexpr int32_t kFix1_847759065 = 15137;
constexpr int32_t kFix1_961570560 = 16069;
constexpr int32_t kFix2_053119869 = 16819;
constexpr int32_t kFix2_562915447 = 20995;
constexpr int32_t kFix3_072711026 = 25172;

// One 8-point transform on eight lanes at once: in[k][lane] is input k of
// the lane's row or column, out[u][lane] its output u. Written lane-wise so
// the compiler keeps all eight lanes in vector registers.
template <int kEvenShiftLeft, int kEvenDescale, int kOddDescale>
[[gnu::always_inline]] inline void Dct8Lanes(const int32_t (&in)[8][8], int32_t (&out)[8][8]) {
  constexpr int32_t kRound = 1 << (kOddDescale - 1);
  for (int lane = 0; lane < 8; ++lane) {
    int32_t tmp0 = in[0][lane] + in[7][lane], tmp7 = in[0][lane] - in[7][lane];
    int32_t tmp1 = in[1][lane] + in[6][lane], tmp6 = in[1][lane] - in[6][lane];
    int32_t tmp2 = in[2][lane] + in[5][lane], tmp5 = in[2][lane] - in[5][lane];
    int32_t tmp3 = in[3][lane] + in[4][lane], tmp4 = in[3][lane] - in[4][lane];

    int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
    int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
    if constexpr (kEvenShiftLeft > 0) {
      out[0][lane] = (tmp10 + tmp11) * (1 << kEvenShiftLeft);
      out[4][lane] = (tmp10 - tmp11) * (1 << kEvenShiftLeft);
    } else {
      out[0][lane] = (tmp10 + tmp11 + (1 << (kEvenDescale - 1))) >> kEvenDescale;
      out[4][lane] = (tmp10 - tmp11 + (1 << (kEvenDescale - 1))) >> kEvenDescale;
    }
    int32_t z1 = (tmp12 + tmp13) * kFix0_541196100;
    out[2][lane] = (z1 + tmp13 * kFix0_765366865 + kRound) >> kOddDescale;
    out[6][lane] = (z1 - tmp12 * kFix1_847759065 + kRound) >> kOddDescale;

    z1 = tmp4 + tmp7;
    int32_t z2 = tmp5 + tmp6;
    int32_t z3 = tmp4 + tmp6;
    int32_t z4 = tmp5 + tmp7;
    int32_t z5 = (z3 + z4) * kFix1_175875602;
    tmp4 *= kFix0_298631336;
    tmp5 *= kFix2_053119869;
    tmp6 *= kFix3_072711026;
    tmp7 *= kFix1_501321110;
    z1 *= -kFix0_899976223;
    z2 *= -kFix2_562915447;
    z3 = z3 * -kFix1_961570560 + z5;
    z4 = z4 * -kFix0_390180644 + z5;
    out[7][lane] = (tmp4 + z1 + z3 + kRound) >> kOddDescale;
    out[5][lane] = (tmp5 + z2 + z4 + kRound) >> kOddDescale;
    out[3][lane] = (tmp6 + z2 + z3 + kRound) >> kOddDescale;
    out[1][lane] = (tmp7 + z1 + z4 + kRound) >> kOddDescale;
  }
}

// Worst case of one block: DC 11 + 11 bits, 63 AC values of 16 + 10 bits,
// every byte stuffed, and room to spare.
constexpr uint32_t kBlockRunMax = 2 * ((22 + 63 * 26) / 8 + 1) + 8;

// Picks where a step's bytes go: straight into the output buffer when even
// the worst case fits there, else into the scratch run for AppendRun.
inline BitWriter OpenSink(const Jpeg_EncoderState* s, uint8_t* scratch, bool* direct) {
  const Jpeg_Stream* out = s->output;
  *direct = (s->passKind & 1) && out->capacity >= out->position &&
            out->capacity - out->position >= 2 * kBlockRunMax;
  return WriterAt(out, *direct ? out->base + out->position : scratch);
}

// Accounts for one step's run of `length` bytes starting at `start`.
inline int CommitRun(Jpeg_EncoderState* s, bool direct, const uint8_t* start, uint32_t length) {
  Jpeg_Stream* out = s->output;
  if (direct) {
    out->position += length;
    return 1;
  }
  return Jpeg_AppendRun(out, s->passKind & 1, start, length);
}

}  // namespace

namespace {

// Both passes of the transform in exact 32-bit integer arithmetic.
void ForwardDctBody(const uint8_t* samples, ptrdiff_t stride, int32_t* coefficients) {
  int32_t in[8][8], rowOut[8][8], colOut[8][8];
  for (int k = 0; k < 8; ++k)
    for (int row = 0; row < 8; ++row) in[k][row] = samples[row * stride + k] - 128;
  Dct8Lanes<kPass1Bits, 0, kConstBits - kPass1Bits>(in, rowOut);  // rowOut[u][row]
  for (int row = 0; row < 8; ++row)
    for (int u = 0; u < 8; ++u) in[row][u] = rowOut[u][row];
  Dct8Lanes<0, kPass1Bits, kConstBits + kPass1Bits>(in, colOut);  // colOut[v][u]
  std::memcpy(coefficients, colOut, sizeof colOut);
}

// Rounds half away from zero: q = (|c| + d / 2) / d with the sign of c,
// where d = 8 v. Dividing by 8 first and then by v gives the same floor, and
// the dividend then stays below 2^12, where multiplying by
// ceil(2^20 / v) and shifting by 20 divides exactly for every v up to 255.
template <typename Coefficient>
void QuantizeBody(const Coefficient* coefficients, const Jpeg_QuantTable* table,
                  int16_t* quantized) {
  for (int i = 0; i < 64; ++i) {
    int32_t c = coefficients[i];
    int32_t sign = c >> 31;
    uint32_t t = static_cast<uint32_t>((c ^ sign) - sign) + (table->divisors[i] >> 1);
    int32_t q = static_cast<int32_t>(((t >> 3) * table->reciprocals[i]) >> 20);
    quantized[i] = static_cast<int16_t>((q ^ sign) - sign);
  }
}

}  // namespace

void Jpeg_PortableTransformPair(const uint8_t* a, const uint8_t* b, ptrdiff_t stride,
                                const Jpeg_QuantTable* table, int16_t* outA, int16_t* outB,
                                uint64_t* masks) {
  int32_t coefficients[64];
  ForwardDctBody(a, stride, coefficients);
  QuantizeBody(coefficients, table, outA);
  masks[0] = NaturalMask(outA);
  ForwardDctBody(b, stride, coefficients);
  QuantizeBody(coefficients, table, outB);
  masks[1] = NaturalMask(outB);
}

void Jpeg_PortableQuantize(const int16_t* coefficients, const Jpeg_QuantTable* table,
                           int16_t* out) {
  QuantizeBody(coefficients, table, out);
}

void Jpeg_ForwardDct(const uint8_t* samples, int32_t* coefficients) {
  ForwardDctBody(samples, 8, coefficients);
}

void Jpeg_SetDivisor(Jpeg_QuantTable* table, int index, uint16_t divisor) {
  uint32_t value = divisor >= 8 ? divisor / 8u : 1u;
  table->divisors[index] = static_cast<uint16_t>(value * 8);
  table->reciprocals[index] = ((1u << 20) + value - 1) / value;
  table->reciprocals16[index] = static_cast<uint16_t>((1u << 16) / (value * 8));
}

void Jpeg_QuantizeBlock(const int32_t* coefficients, const Jpeg_QuantTable* table,
                        int16_t* quantized) {
  QuantizeBody(coefficients, table, quantized);
}

int Jpeg_WriteHuffmanCode(Jpeg_EncoderState* s, const Jpeg_HuffTable* dcTable, int difference) {
  uint8_t scratch[kBlockRunMax];
  bool direct;
  BitWriter w = OpenSink(s, scratch, &direct);
  uint8_t* start = w.out;
  CodeDc(w, dcTable, difference);
  Drain(w, s->output);
  return CommitRun(s, direct, start, static_cast<uint32_t>(w.out - start));
}

int Jpeg_EncodeAcCoefficients(const Jpeg_HuffTable* acTable, Jpeg_EncoderState* s,
                              const int16_t* coefficients) {
  uint8_t scratch[kBlockRunMax];
  bool direct;
  BitWriter w = OpenSink(s, scratch, &direct);
  uint8_t* start = w.out;
  CodeAc(w, acTable, coefficients, ToZigZag(ZigZagMasks(), NaturalMask(coefficients)));
  Drain(w, s->output);
  return CommitRun(s, direct, start, static_cast<uint32_t>(w.out - start));
}

int Jpeg_EncodeBlock(Jpeg_EncoderState* s, int component, const int16_t* coefficients) {
  // Both steps are coded in one go; their runs are still accounted one
  // after the other, so a buffer that holds the DC run but not the AC run
  // receives the DC bytes, as with two separate steps.
  Jpeg_Component& c = s->components[component];
  int difference = coefficients[0] - c.dcPredictor;
  c.dcPredictor = coefficients[0];
  uint8_t scratch[kBlockRunMax];
  bool direct;
  BitWriter w = OpenSink(s, scratch, &direct);
  uint8_t* start = w.out;
  CodeDc(w, c.dcTable, difference);
  Drain(w, s->output);
  uint8_t* acStart = w.out;
  CodeAc(w, c.acTable, coefficients, ToZigZag(ZigZagMasks(), NaturalMask(coefficients)));
  Drain(w, s->output);
  if (!CommitRun(s, direct, start, static_cast<uint32_t>(acStart - start))) return 0;
  return CommitRun(s, direct, acStart, static_cast<uint32_t>(w.out - acStart));
}

int Jpeg_EncodeMcusByBlock(Jpeg_EncoderState* s) {
  alignas(16) uint8_t mcu[512];
  const Jpeg_Kernels& kernels = Jpeg_ActiveKernels();
  for (; s->mcuIndex < s->totalMcus; ++s->mcuIndex) {
    if (!s->converter(s, mcu)) return 0;
    const uint8_t* block = mcu;
    for (int ci = 0; ci < s->componentCount; ++ci) {
      const Jpeg_Component& c = s->components[ci];
      for (int v = 0; v < c.vSampling; ++v)
        for (int h = 0; h < c.hSampling; ++h, block += 64) {
          alignas(32) int16_t quantized[2][64];
          uint64_t masks[2];
          kernels.transformPair(block, block, 8, c.quantTable, quantized[0], quantized[1], masks);
          if (!s->blockCoder(s, ci, quantized[0])) return 0;
        }
    }
  }
  return 1;
}

int Jpeg_EncodeMcus(Jpeg_EncoderState* s) {
  for (Jpeg_Component& c : s->components) c.dcPredictor = 0;
  s->output->bitAccumulator = 0;
  s->output->bitCount = 0;
  if (!Jpeg_EncodeScan(s)) return 0;
  return s->output->FlushBits(s->output);
}
