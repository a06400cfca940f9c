// Huffman coding of blocks into bytes, shared by the block coder and the
// scan's MCU loop: a 64-bit bit buffer that leaves 8 bytes at a time
// (stuffing only when one of them is 0xFF), the value categories and their
// extra bits, and the zig-zag order of a block's nonzero coefficients.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_tables.h"

namespace jpeg_huffman {

// Up to 63 bits wait in the low bits of `acc` (64 - free of them count).
struct BitWriter {
  uint64_t acc;
  int free;  // 1 to 64
  uint8_t* out;
};

// A writer that goes on from the stream's partial byte.
inline BitWriter WriterAt(const Jpeg_Stream* s, uint8_t* out) {
  BitWriter w;
  w.acc = s->bitCount ? s->bitAccumulator >> (8 - s->bitCount) : 0;
  w.free = 64 - static_cast<int>(s->bitCount);
  w.out = out;
  return w;
}

inline bool HasFfByte(uint64_t word) {
  uint64_t x = ~word;
  return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

inline void EmitByte(BitWriter& w, uint8_t byte) {
  *w.out++ = byte;
  if (byte == 0xFF) *w.out++ = 0x00;
}

inline void EmitWord(BitWriter& w, uint64_t word) {
  if (!HasFfByte(word)) {
    uint64_t bigEndian = __builtin_bswap64(word);
    std::memcpy(w.out, &bigEndian, 8);
    w.out += 8;
    return;
  }
  for (int shift = 56; shift >= 0; shift -= 8) EmitByte(w, static_cast<uint8_t>(word >> shift));
}

// `length` is at most 27 (a 16-bit code and 11 extra bits) and `code` has
// no bit above it, so a full word is only written once bits are waiting.
inline void Put(BitWriter& w, uint64_t code, int length) {
  assert(length <= 27);
  if (length < w.free) {
    w.acc = (w.acc << length) | code;
    w.free -= length;
    return;
  }
  int over = length - w.free;
  EmitWord(w, (w.acc << w.free) | (code >> over));
  w.acc = code;  // the bits above `over` were just emitted and shift out unseen
  w.free = 64 - over;
}

// Emits the complete bytes and hands the partial byte back to the stream.
inline void Drain(BitWriter& w, Jpeg_Stream* s) {
  int used = 64 - w.free;
  while (used >= 8) {
    used -= 8;
    EmitByte(w, static_cast<uint8_t>(w.acc >> used));
  }
  w.free = 64 - used;
  s->bitCount = static_cast<uint32_t>(used);
  s->bitAccumulator = used ? static_cast<uint32_t>(w.acc << (8 - used)) & 0xFF : 0;
}

inline int Category(int value) {
  unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  return magnitude ? 32 - __builtin_clz(magnitude) : 0;
}

// The symbol's code followed by the value's extra bits (the low bits of
// the value, of value - 1 when it is negative), as one field.
inline void PutSymbol(BitWriter& w, const Jpeg_HuffTable* table, int symbol, int value,
                      int category) {
  uint64_t extra = static_cast<uint32_t>(value + (value >> 31)) & ((1u << category) - 1);
  Put(w, static_cast<uint64_t>(table->codes[symbol]) << category | extra,
      table->lengths[symbol] + category);
}

inline void CodeDc(BitWriter& w, const Jpeg_HuffTable* table, int difference) {
  int category = Category(difference);
  PutSymbol(w, table, category, difference, category);
}

// [natural row][the row's nonzero bits] -> their zig-zag positions.
struct ZigZagMaskTable {
  uint64_t bits[8][256];
  ZigZagMaskTable() {
    uint8_t position[64];
    for (int k = 0; k < 64; ++k) position[kJpeg_ZigZag[k]] = static_cast<uint8_t>(k);
    for (int row = 0; row < 8; ++row)
      for (int byte = 0; byte < 256; ++byte) {
        uint64_t m = 0;
        for (int col = 0; col < 8; ++col)
          if (byte >> col & 1) m |= uint64_t{1} << position[row * 8 + col];
        bits[row][byte] = m;
      }
  }
};

inline const ZigZagMaskTable& ZigZagMasks() {
  static const ZigZagMaskTable table;
  return table;
}

// Bit k set when the coefficient at zig-zag position k is not 0, from the
// mask in natural order.
inline uint64_t ToZigZag(const ZigZagMaskTable& table, uint64_t natural) {
  uint64_t m = 0;
  while (natural) {
    int row = __builtin_ctzll(natural) >> 3;
    m |= table.bits[row][(natural >> (row * 8)) & 0xFF];
    natural &= ~(uint64_t{0xFF} << (row * 8));
  }
  return m;
}

inline uint64_t NaturalMask(const int16_t* coefficients) {
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= static_cast<uint64_t>(coefficients[i] != 0) << i;
  return mask;
}

// Runs of zeros and the nonzero AC values in zig-zag order, ZRL for every
// 16 zeros of a longer run, EOB unless position 63 is nonzero.
[[gnu::always_inline]] inline void CodeAc(BitWriter& w, const Jpeg_HuffTable* table,
                                          const int16_t* coefficients, uint64_t zigzagNonzero) {
  uint64_t nonzero = zigzagNonzero & ~uint64_t{1};
  int last = 0;
  while (nonzero) {
    int k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int run = k - last - 1;
    while (run > 15) {
      Put(w, table->codes[0xF0], table->lengths[0xF0]);
      run -= 16;
    }
    int value = coefficients[kJpeg_ZigZag[k]];
    int category = Category(value);
    PutSymbol(w, table, run << 4 | category, value, category);
    last = k;
  }
  if (last != 63) Put(w, table->codes[0x00], table->lengths[0x00]);
}

}  // namespace jpeg_huffman
