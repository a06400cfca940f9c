// The constant tables of baseline coding: the two base quantisation tables,
// the four standard Huffman tables in their segment form, and the zig-zag
// order.
#pragma once

#include <cstdint>

// Base quantisation tables in natural (row-major) order, each behind its
// Pq/Tq byte: [0] luminance (Pq/Tq 0x00), [1] chrominance (0x01).
extern const uint8_t kJpeg_QuantBase[2][65];

// The Huffman tables back to back as they go into the DHT segment (Tc/Th,
// 16 counts, symbol values): luminance DC (29 bytes) and AC (179 bytes),
// then chrominance DC and AC.
constexpr int kJpeg_HuffDataLumaBytes = 208;
constexpr int kJpeg_HuffDataBytes = 416;
extern const uint8_t kJpeg_HuffData[kJpeg_HuffDataBytes];

// Natural index of each zig-zag position; position 0 is the DC coefficient.
extern const uint8_t kJpeg_ZigZag[64];
