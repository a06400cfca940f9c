// Row encoders, the compression choice and the ink tests.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/row_compression.h"
#include "tests/render/device/output_fixture.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

Bytes Rle(const Bytes& row) {
  Bytes out(Xl_RunLengthBound(row.size()));
  out.resize(Xl_RunLengthEncode(out.data(), row.data(), static_cast<DWORD>(row.size())));
  return out;
}

Bytes Delta(const Bytes& row, const Bytes& reference) {
  Bytes out(Xl_DeltaRowBound(row.size()));
  out.resize(
      Xl_DeltaRowEncode(row.data(), reference.data(), out.data(), static_cast<LONG>(row.size())));
  return out;
}

Bytes Literal(const Bytes& row) {
  Bytes out(Xl_DeltaRowBound(row.size()));
  out.resize(Xl_DeltaRowLiteral(row.data(), out.data(), static_cast<LONG>(row.size())));
  return out;
}

Bytes Repeat(size_t n, uint8_t value) {
  return Bytes(n, value);
}
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Decoders that give back the row: the printer's reading of the two forms.
Bytes UnRle(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size();) {
    int8_t header = static_cast<int8_t>(in[i++]);
    if (header >= 0) {
      out.insert(out.end(), in.begin() + static_cast<long>(i),
                 in.begin() + static_cast<long>(i) + header + 1);
      i += static_cast<size_t>(header) + 1;
    } else {
      out.insert(out.end(), static_cast<size_t>(1 - header), in[i++]);
    }
  }
  return out;
}

Bytes UnDelta(const Bytes& in, Bytes reference) {
  size_t pos = 0;
  for (size_t i = 0; i < in.size();) {
    uint8_t command = in[i++];
    size_t count = (command >> 5) + 1, offset = command & 31;
    if (offset == 31) {
      uint8_t extra;
      do {
        extra = in[i++];
        offset += extra;
      } while (extra == 255);
    }
    pos += offset;
    for (size_t k = 0; k < count; ++k) reference.at(pos++) = in[i++];
  }
  return reference;
}

struct EncodeCase {
  const char* name;
  Bytes row;
  Bytes expected;
};

TEST(RowCompression, run_length_byte_cases) {
  const EncodeCase cases[] = {
      {"run after a literal", Hex("41 42 43 43 43"), Hex("02 41 42 43 FF 43")},
      {"single byte", Hex("58"), Hex("00 58")},
      {"130 equal bytes", Repeat(130, 0x58), Concat(Hex("81 58"), Hex("FF 58"))},
      {"129 equal bytes leave one", Repeat(129, 0x58), Hex("81 58 00 58")},
      {"two equal bytes", Hex("07 07"), Hex("FF 07")},
      {"literal then trailing byte", Hex("01 02"), Hex("01 01 02")},
      {"empty row", Bytes{}, Bytes{}},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(Rle(c.row)), HexOf(c.expected)) << c.name;
}

TEST(RowCompression, run_length_literal_is_cut_at_128_bytes) {
  Bytes row;
  for (int i = 0; i < 200; ++i) row.push_back(static_cast<uint8_t>(i));
  Bytes out = Rle(row);
  ASSERT_EQ(out.size(), 202u);
  EXPECT_EQ(out[0], 127);
  EXPECT_EQ(out[129], 71);
  EXPECT_EQ(UnRle(out), row);
}

TEST(RowCompression, run_length_literal_keeping_a_run_byte_can_grow_the_row_by_half) {
  // Each literal keeps the first byte of the pair that follows it.
  Bytes row = Hex("41 42 42 43 43 44 44 45");
  Bytes out = Rle(row);
  EXPECT_EQ(HexOf(out), "01 41 42 01 42 43 01 43 44 01 44 45");
  EXPECT_GT(out.size(), row.size() + row.size() / 128 + 1);
  EXPECT_LE(out.size(), Xl_RunLengthBound(row.size()));
  EXPECT_EQ(UnRle(out), row);
  EXPECT_EQ(HexOf(Rle(Hex("42 43 43"))), "01 42 43 00 43");
}

TEST(RowCompression, bounded_run_length_refuses_rows_that_do_not_fit) {
  Bytes row = Hex("41 42 42 43 43 44 44 45");
  Bytes out(row.size() - 1, 0xCC);
  EXPECT_EQ(Xl_RunLengthEncodeBounded(out.data(), out.size(), row.data(), 8), 0u)
      << "send it uncompressed";
  Bytes flat = Repeat(40, 0);
  EXPECT_EQ(Xl_RunLengthEncodeBounded(out.data(), flat.size() - 1, flat.data(), 40), 2u);
  EXPECT_EQ(Xl_RunLengthEncodeBounded(out.data(), 1, flat.data(), 40), 0u);
  Bytes single = Hex("09");
  EXPECT_EQ(Xl_RunLengthEncodeBounded(out.data(), 1, single.data(), 1), 0u);
}

TEST(RowCompression, run_length_refuses_missing_buffers) {
  BYTE row[4] = {1, 2, 3, 4}, out[8];
  EXPECT_EQ(Xl_RunLengthEncode(nullptr, row, 4), 0u);
  EXPECT_EQ(Xl_RunLengthEncode(out, nullptr, 4), 0u);
  EXPECT_EQ(Xl_RunLengthEncode(out, row, 0), 0u);
}

TEST(RowCompression, delta_row_byte_cases) {
  Bytes reference = Repeat(64, 0x10);
  Bytes byte40 = reference;
  byte40[40] = 0xAB;
  Bytes first10 = reference;
  for (int i = 0; i < 10; ++i) first10[i] = static_cast<uint8_t>(0xA0 + i);
  Bytes far = Repeat(600, 0);
  Bytes farRow = far;
  farRow[31 + 255 + 3] = 0x77;  // offset 289: 31 in the command, 255, then 3
  Bytes tail = reference;
  tail[62] = 1;
  tail[63] = 2;
  struct DeltaCase {
    const char* name;
    Bytes row, reference, expected;
  } cases[] = {
      {"equal to the reference row", reference, reference, Bytes{}},
      {"only byte 40 differs", byte40, reference, Hex("1F 09 AB")},
      {"bytes 0 to 9 differ", first10, reference, Hex("E0 A0 A1 A2 A3 A4 A5 A6 A7 20 A8 A9")},
      {"offset past 255 extra", farRow, far, Hex("1F FF 03 77")},
      {"change at the row end", tail, reference, Hex("3F 1F 01 02")},
  };
  for (const auto& c : cases) {
    Bytes out = Delta(c.row, c.reference);
    EXPECT_EQ(HexOf(out), HexOf(c.expected)) << c.name;
    EXPECT_EQ(UnDelta(out, c.reference), c.row) << c.name;
  }
  BYTE row[2] = {1, 2}, out[4];
  EXPECT_EQ(Xl_DeltaRowEncode(row, row, out, 0), 0u);
  EXPECT_EQ(Xl_DeltaRowEncode(row, nullptr, out, 2), 0u);
}

TEST(RowCompression, delta_row_literal_replaces_every_byte) {
  EXPECT_EQ(HexOf(Literal(Hex("01 02 03"))), "40 01 02 03");
  Bytes row(19);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i);
  Bytes out = Literal(row);
  EXPECT_EQ(out.size(), 9u * 2 + 3 + 1);
  EXPECT_EQ(out[0], 0xE0);
  EXPECT_EQ(out[9], 0xE0);
  EXPECT_EQ(out[18], 0x40);
  EXPECT_EQ(UnDelta(out, Bytes(19, 0xEE)), row);
  EXPECT_EQ(Literal(Repeat(16, 1)).size(), 18u);
}

// A one-byte-at-a-time form of the two encoders, as the rules read; the
// word-wise encoders must give the same bytes on any row.
Bytes RleByRule(const Bytes& row) {
  Bytes out;
  size_t n = row.size(), i = 0;
  while (n > 0 && i < n - 1) {
    uint8_t c = row[i];
    size_t limit = std::min(i + 128, n), j = i + 1;
    if (row[j] == c) {
      while (j < limit && row[j] == c) ++j;
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(j - i)));
      out.push_back(c);
    } else {
      while (j < limit && row[j] != row[j - 1]) ++j;
      out.push_back(static_cast<uint8_t>(j - i - 1));
      out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(j));
    }
    i = j;
  }
  if (n > 0 && i == n - 1) {
    out.push_back(0);
    out.push_back(row[i]);
  }
  return out;
}

Bytes DeltaByRule(const Bytes& row, const Bytes& reference) {
  Bytes out;
  size_t ref = 0, start = 0, pending = 0;
  auto flush = [&](size_t end) {
    size_t offset = start - ref;
    out.push_back(static_cast<uint8_t>((pending - 1) * 32 + std::min<size_t>(offset, 31)));
    if (offset >= 31) {
      size_t rest = offset - 31;
      for (; rest >= 255; rest -= 255) out.push_back(255);
      out.push_back(static_cast<uint8_t>(rest));
    }
    out.insert(out.end(), row.begin() + static_cast<long>(start),
               row.begin() + static_cast<long>(end));
    ref = end;
    pending = 0;
  };
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != reference[i]) {
      if (pending == 0) start = i;
      if (++pending == 8) flush(i + 1);
    } else if (pending > 0) {
      flush(i);
    }
  }
  if (pending > 0) flush(row.size());
  return out;
}

TEST(RowCompression, word_wise_encoders_match_the_rules_on_mixed_rows) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 400; ++trial) {
    size_t n = 1 + random() % 700;
    Bytes reference(n), row(n);
    // Stretches of noise, flat runs, and copies of the reference row, mixed.
    for (size_t i = 0; i < n;) {
      size_t len = 1 + random() % 40;
      int kind = static_cast<int>(random() % 4);
      uint8_t flat = static_cast<uint8_t>(random() % 3);
      for (size_t k = 0; k < len && i < n; ++k, ++i) {
        reference[i] = static_cast<uint8_t>(random() % 4 == 0 ? random() : flat);
        row[i] = kind == 0   ? static_cast<uint8_t>(random())
                 : kind == 1 ? flat
                 : kind == 2 ? reference[i]
                             : static_cast<uint8_t>(random() % 2);
      }
    }
    Bytes rle = Rle(row);
    ASSERT_EQ(HexOf(rle), HexOf(RleByRule(row))) << "trial " << trial;
    ASSERT_LE(rle.size(), Xl_RunLengthBound(n));
    ASSERT_EQ(UnRle(rle), row);
    Bytes delta = Delta(row, reference);
    ASSERT_EQ(HexOf(delta), HexOf(DeltaByRule(row, reference))) << "trial " << trial;
    ASSERT_LE(delta.size(), Xl_DeltaRowBound(n));
    ASSERT_EQ(UnDelta(delta, reference), row);
  }
}

// Rows of one value take a path of their own; one other byte anywhere, at
// either end or inside the last partial stretch of the check, must send
// the row back to the general encoder. Checked against the rules, with the
// exact room and one byte less.
TEST(RowCompression, rows_of_one_value_and_rows_with_one_other_byte_match_the_rules) {
  for (size_t n : {1u, 2u, 31u, 32u, 33u, 127u, 128u, 129u, 255u, 256u, 257u, 14880u, 70001u}) {
    std::vector<Bytes> rows{Bytes(n, 0xFF)};
    for (size_t at : {size_t{0}, size_t{1}, n / 2, n - 2, n - 1}) {
      if (at >= n) continue;
      rows.push_back(Bytes(n, 0xFF));
      rows.back()[at] = 0xFE;
    }
    for (const Bytes& row : rows) {
      SCOPED_TRACE(std::to_string(n) + " bytes");
      const Bytes expected = RleByRule(row);
      EXPECT_EQ(Rle(row), expected);
      Bytes out(expected.size(), 0xCC);
      EXPECT_EQ(
          Xl_RunLengthEncodeBounded(out.data(), out.size(), row.data(), static_cast<DWORD>(n)),
          expected.size());
      EXPECT_EQ(out, expected);
      EXPECT_EQ(
          Xl_RunLengthEncodeBounded(out.data(), out.size() - 1, row.data(), static_cast<DWORD>(n)),
          0u);
    }
  }
}

TEST(RowCompression, rows_longer_than_the_bitmap_give_the_same_bytes) {
  std::mt19937 random(11);
  for (size_t n : {65535u, 65536u, 65537u, 100000u}) {
    Bytes reference(n), row(n);
    for (size_t i = 0; i < n; ++i) {
      reference[i] = static_cast<uint8_t>(random() % 3);
      row[i] = (i / 500) % 3 == 0 ? reference[i] : static_cast<uint8_t>(random() % 3);
    }
    EXPECT_EQ(Rle(row), RleByRule(row)) << n;
    EXPECT_EQ(Delta(row, reference), DeltaByRule(row, reference)) << n;
  }
}

// Rows of the kinds a page gives, each checked against the rules above:
// both run-length forms, the delta-row encoder against a related reference
// row, and the literal form. Rows start at odd addresses too, since band
// rows are not aligned.
struct GeneratedRow {
  std::string name;
  Bytes row;
  Bytes reference;  // the previous row for delta-row coding
};

std::vector<GeneratedRow> GeneratedRows() {
  std::vector<GeneratedRow> rows;
  std::mt19937 random(23);
  auto byte = [&] { return static_cast<uint8_t>(random()); };
  // The reference: the row with a few bytes changed, so that both short and
  // long stretches of equal bytes occur.
  auto nearCopy = [&](const Bytes& row, unsigned oneIn) {
    Bytes reference = row;
    for (auto& b : reference) {
      if (random() % oneIn == 0) b = static_cast<uint8_t>(b + 1 + random() % 255);
    }
    return reference;
  };
  auto add = [&](std::string name, Bytes row) {
    rows.push_back({name + " (far)", row, Bytes(row.size(), 0)});
    for (auto& b : rows.back().reference) b = static_cast<uint8_t>(~b);
    for (unsigned oneIn : {2u, 9u, 40u})
      rows.push_back({name + " (1 in " + std::to_string(oneIn) + ")", row, nearCopy(row, oneIn)});
  };

  for (size_t n : {1u, 2u, 3u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 130u, 255u, 256u,
                   257u, 1000u, 14880u}) {
    Bytes noise(n);
    for (auto& b : noise) b = byte();
    add("random " + std::to_string(n), noise);
    add("all equal " + std::to_string(n), Bytes(n, 0xFF));
    Bytes alternating(n);
    for (size_t i = 0; i < n; ++i) alternating[i] = i % 2 ? 0xAA : 0x55;
    add("alternating " + std::to_string(n), alternating);
  }
  // Runs of every length around the header limits, between literals and
  // between other runs, at several starting positions.
  for (size_t run : {1u, 2u, 3u, 126u, 127u, 128u, 129u, 130u, 131u, 255u, 256u, 257u, 258u}) {
    for (size_t lead : {0u, 1u, 2u, 7u, 127u, 128u, 129u}) {
      Bytes row;
      for (size_t k = 0; k < lead; ++k) row.push_back(static_cast<uint8_t>(k * 3 + 1));
      row.insert(row.end(), run, 0x42);
      row.insert(row.end(), run, 0x43);
      for (size_t k = 0; k < lead; ++k) row.push_back(static_cast<uint8_t>(k * 5 + 2));
      add("run " + std::to_string(run) + " after " + std::to_string(lead), row);
    }
  }
  // Literals of every length around the header limits, ended by a pair.
  for (size_t literal : {1u, 2u, 126u, 127u, 128u, 129u, 130u, 255u, 256u, 257u}) {
    Bytes row;
    for (size_t k = 0; k < literal; ++k) row.push_back(static_cast<uint8_t>(k * 7 + 1));
    row.push_back(row.back());
    row.push_back(0x99);
    add("literal " + std::to_string(literal), row);
  }
  // Changed stretches of the lengths around the eight-byte command after
  // unchanged gaps around the offset limits (30 in the command byte, one
  // extra byte up to 285, more beyond).
  for (size_t gap : {0u, 1u, 29u, 30u, 31u, 32u, 254u, 285u, 286u, 287u, 540u, 541u, 542u}) {
    for (size_t changed : {1u, 7u, 8u, 9u, 16u, 17u}) {
      Bytes reference(3 * (gap + changed) + 5);
      for (size_t i = 0; i < reference.size(); ++i) reference[i] = static_cast<uint8_t>(i * 13);
      Bytes row = reference;
      for (size_t at = gap; at + changed <= row.size(); at += gap + changed) {
        for (size_t k = 0; k < changed; ++k) row[at + k] = static_cast<uint8_t>(~row[at + k]);
      }
      rows.push_back(
          {"gap " + std::to_string(gap) + ", changed " + std::to_string(changed), row, reference});
    }
  }
  // Every short row length, so that each row end meets the 16-, 32- and
  // 64-byte steps at every position.
  for (size_t n = 1; n <= 130; ++n) {
    Bytes few(n);
    for (auto& b : few) b = static_cast<uint8_t>(random() % 3);
    add("three values " + std::to_string(n), few);
  }
  // Many runs to a row, so that the delta-row runs are taken eight at a
  // time: gaps around the offset limits (30 in the command byte, one extra
  // byte up to 285) and lengths around the eight-byte command, uniform and
  // with one other run among common ones at each place of a group of
  // eight.
  auto runs = [&](const std::vector<std::pair<size_t, size_t>>& gapsAndLengths, size_t tail) {
    size_t n = tail;
    for (const auto& [gap, length] : gapsAndLengths) n += gap + length;
    Bytes reference(n);
    for (auto& b : reference) b = byte();
    Bytes row = reference;
    size_t at = 0;
    for (const auto& [gap, length] : gapsAndLengths) {
      at += gap;
      for (size_t k = 0; k < length; ++k, ++at) row[at] = static_cast<uint8_t>(~row[at]);
    }
    return std::pair{row, reference};
  };
  for (size_t gap : {1u, 2u, 29u, 30u, 31u, 32u, 284u, 285u, 286u, 287u, 288u}) {
    for (size_t length : {1u, 2u, 7u, 8u, 9u, 16u}) {
      for (size_t tail : {0u, 1u, 9u, 10u, 11u}) {
        auto [row, reference] =
            runs(std::vector<std::pair<size_t, size_t>>(24, {gap, length}), tail);
        rows.push_back({"24 runs of " + std::to_string(length) + " after " + std::to_string(gap) +
                            ", tail " + std::to_string(tail),
                        row, reference});
      }
    }
  }
  for (size_t place = 0; place < 17; ++place) {
    for (std::pair<size_t, size_t> other :
         {std::pair<size_t, size_t>{3, 9}, {286, 1}, {285, 8}, {31, 2}, {30, 1}}) {
      std::vector<std::pair<size_t, size_t>> list(24, {3, 1});
      list[place] = other;
      auto [row, reference] = runs(list, 12);
      rows.push_back({"run " + std::to_string(other.second) + " after " +
                          std::to_string(other.first) + " at place " + std::to_string(place),
                      row, reference});
    }
  }
  // Runs across the 64-byte words of the bit lists: each length starting
  // at each of the last eight bytes of a word, and rows ending in a run.
  for (size_t length : {1u, 2u, 8u, 9u, 64u, 65u}) {
    for (size_t before = 1; before <= 8; ++before) {
      Bytes reference(256);
      for (auto& b : reference) b = byte();
      Bytes row = reference;
      for (size_t word = 64; word + length <= 256 + before; word += 64) {
        for (size_t k = word - before; k < std::min<size_t>(word - before + length, 256); ++k) {
          row[k] = static_cast<uint8_t>(~row[k]);
        }
      }
      rows.push_back({"run of " + std::to_string(length) + " from " + std::to_string(before) +
                          " before each word",
                      row, reference});
      add("repeats of " + std::to_string(length) + " from " + std::to_string(before) +
              " before each word",
          [&] {
            Bytes r = reference;
            for (size_t word = 64; word < 256; word += 64) {
              for (size_t k = word - before; k < std::min<size_t>(word - before + length, 256);
                   ++k) {
                r[k] = 0x5A;
              }
            }
            return r;
          }());
    }
  }
  // The bit lists change at every byte: byte pairs (each second byte
  // repeats the first) and every other byte changed against the reference
  // give 64 changes to a 64-byte stretch.
  for (size_t n : {64u, 129u, 14880u}) {
    Bytes pairs(n);
    for (size_t i = 0; i < n; ++i) pairs[i] = static_cast<uint8_t>(i / 2 * 29 + 1);
    add("pairs " + std::to_string(n), pairs);
    Bytes reference = pairs;
    for (size_t i = 0; i < n; i += 2) reference[i] = static_cast<uint8_t>(~reference[i]);
    rows.push_back({"every other byte changed " + std::to_string(n), pairs, reference});
  }
  // Text-like: white with 3-byte strokes; flat: boxes of colour; photo-like:
  // a smooth ramp with small noise.
  for (size_t n : {300u, 4000u, 14880u}) {
    Bytes text(n, 0xFF), flat(n), photo(n);
    for (size_t x = 0; x + 3 <= n; x += 3) {
      if (random() % 7 == 0) std::memset(&text[x], 0x10, 3);
    }
    for (size_t i = 0; i < n; ++i) {
      flat[i] = static_cast<uint8_t>((i / 620) * 37 + (i % 3) * 91);
      photo[i] = static_cast<uint8_t>(i / 64 + (i % 3) * 40 + random() % 3);
    }
    add("text " + std::to_string(n), text);
    add("flat " + std::to_string(n), flat);
    add("photo " + std::to_string(n), photo);
  }
  return rows;
}

// Every row through the portable form and, where the processor has them,
// the AVX2 and AVX-512 forms of the encoders.
class GeneratedRowTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (Xl_RowEncodersUseLevel(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
  }
  void TearDown() override { Xl_RowEncodersUseLevel(2); }
};

TEST_P(GeneratedRowTest, encoders_match_the_rules) {
  for (const GeneratedRow& g : GeneratedRows()) {
    const size_t n = g.row.size();
    for (size_t shift : {0u, 1u, 3u}) {
      SCOPED_TRACE(g.name + ", shifted by " + std::to_string(shift));
      // Copies at an odd address, with room around them that must not be read.
      Bytes row(shift), reference(shift);
      row.insert(row.end(), g.row.begin(), g.row.end());
      reference.insert(reference.end(), g.reference.begin(), g.reference.end());
      const BYTE* r = row.data() + shift;
      const BYTE* ref = reference.data() + shift;

      const Bytes rle = RleByRule(g.row);
      Bytes out(Xl_RunLengthBound(n) + shift);
      BYTE* o = out.data() + shift;
      ASSERT_EQ(Xl_RunLengthEncode(o, r, static_cast<DWORD>(n)), rle.size());
      ASSERT_EQ(Bytes(o, o + rle.size()), rle);
      // The bounded form: exact room fits, one byte less does not.
      Bytes exact(rle.size() + shift, 0xCC);
      ASSERT_EQ(
          Xl_RunLengthEncodeBounded(exact.data() + shift, rle.size(), r, static_cast<DWORD>(n)),
          rle.size());
      ASSERT_EQ(Bytes(exact.begin() + static_cast<long>(shift), exact.end()), rle);
      Bytes tight(rle.size() - 1 + shift);
      ASSERT_EQ(
          Xl_RunLengthEncodeBounded(tight.data() + shift, rle.size() - 1, r, static_cast<DWORD>(n)),
          0u);

      const Bytes delta = DeltaByRule(g.row, g.reference);
      Bytes dout(Xl_DeltaRowBound(n) + shift);
      BYTE* d = dout.data() + shift;
      ASSERT_EQ(Xl_DeltaRowEncode(r, ref, d, static_cast<LONG>(n)), delta.size());
      ASSERT_EQ(Bytes(d, d + delta.size()), delta);
      ASSERT_EQ(UnDelta(delta, g.reference), g.row);

      // The literal form is the delta row against a row that differs everywhere.
      Bytes everywhere = g.row;
      for (auto& b : everywhere) b = static_cast<uint8_t>(~b);
      const Bytes literal = DeltaByRule(g.row, everywhere);
      ASSERT_EQ(Xl_DeltaRowLiteral(r, d, static_cast<LONG>(n)), literal.size());
      ASSERT_EQ(Bytes(d, d + literal.size()), literal);
    }
  }
}

// A row of one value but for one byte, at each place in turn (the first
// bytes, every lane of the wide checks, the tail): never taken for a row
// of one value. The row of one value itself is.
TEST_P(GeneratedRowTest, one_other_byte_anywhere_breaks_a_row_of_one_value) {
  for (size_t n : {300u, 1000u}) {
    Bytes row(n, 0x00);
    EXPECT_EQ(Rle(row), RleByRule(row));
    for (size_t at = 0; at < n; ++at) {
      SCOPED_TRACE(std::to_string(n) + " bytes, other byte at " + std::to_string(at));
      row[at] = 0x80;
      ASSERT_EQ(Rle(row), RleByRule(row));
      row[at] = 0x00;
    }
  }
}

// Rows of every width up to 200 and a few odd longer ones, of several kinds
// each, against reference rows that differ from them in several patterns:
// every form of the encoders must give the bytes of the rules. The kinds
// that turn from long segments to short ones (or back) halfway make the
// run-length encoder change its way of working inside the row.
TEST_P(GeneratedRowTest, rows_of_every_width_match_the_rules) {
  std::mt19937 random(31);
  auto noise = [&] { return static_cast<uint8_t>(random()); };
  using RowKind = std::function<uint8_t(size_t i, size_t n)>;
  const std::vector<std::pair<const char*, RowKind>> kinds = {
      {"noise", [&](size_t, size_t) { return noise(); }},
      {"three values", [&](size_t, size_t) { return static_cast<uint8_t>(random() % 3); }},
      {"all equal", [](size_t, size_t) { return uint8_t{0x7F}; }},
      {"all different", [](size_t i, size_t) { return static_cast<uint8_t>(i * 7 + 1); }},
      {"alternating", [](size_t i, size_t) { return static_cast<uint8_t>(i % 2 ? 0xAA : 0x55); }},
      {"pairs", [](size_t i, size_t) { return static_cast<uint8_t>(i / 2 * 29 + 1); }},
      {"long literals, then busy",
       [&](size_t i, size_t n) {
         return i < n / 2 ? static_cast<uint8_t>(i * 7 + 1) : static_cast<uint8_t>(random() % 2);
       }},
      {"busy, then long literals",
       [&](size_t i, size_t n) {
         return i < n / 2 ? static_cast<uint8_t>(random() % 2) : static_cast<uint8_t>(i * 7 + 1);
       }},
      {"a run at the end",
       [&](size_t i, size_t n) { return i + 1 + n % 131 >= n ? uint8_t{0x42} : noise(); }},
  };
  // Runs of random value and length: from 1 to 140 bytes (stripes), from
  // 2 to 9 (short runs, as strokes and gaps of text give), and short runs
  // with one in eight around the 128-byte limit instead.
  auto runsOf = [&](size_t n, const std::function<size_t()>& length) {
    Bytes row;
    while (row.size() < n) row.insert(row.end(), length(), noise());
    row.resize(n);
    return row;
  };
  using ReferenceKind = std::function<Bytes(const Bytes&)>;
  auto changeWhere = [](const Bytes& row, const std::function<bool(size_t)>& changed) {
    Bytes reference = row;
    for (size_t i = 0; i < row.size(); ++i) {
      if (changed(i)) reference[i] = static_cast<uint8_t>(~reference[i]);
    }
    return reference;
  };
  const std::vector<std::pair<const char*, ReferenceKind>> references = {
      {"equal", [](const Bytes& row) { return row; }},
      {"all different",
       [&](const Bytes& row) { return changeWhere(row, [](size_t) { return true; }); }},
      {"half at random",
       [&](const Bytes& row) {
         return changeWhere(row, [&](size_t) { return random() % 2 == 0; });
       }},
      {"every third",
       [&](const Bytes& row) { return changeWhere(row, [](size_t i) { return i % 3 == 1; }); }},
      {"stretches",
       [&](const Bytes& row) {
         // Changed stretches of 1 to 20 bytes after gaps of 0 to 300.
         Bytes reference = row;
         for (size_t at = random() % 300; at < row.size(); at += random() % 301) {
           for (size_t k = 1 + random() % 20; k > 0 && at < row.size(); --k, ++at) {
             reference[at] = static_cast<uint8_t>(~reference[at]);
           }
         }
         return reference;
       }},
      {"short stretches",
       [&](const Bytes& row) {
         // Changed stretches of 1 to 3 bytes after gaps of 1 to 40 bytes,
         // one in eight around the 285-byte limit of one extra offset byte.
         Bytes reference = row;
         size_t at = random() % 40;
         while (at < row.size()) {
           for (size_t k = 1 + random() % 3; k > 0 && at < row.size(); --k, ++at) {
             reference[at] = static_cast<uint8_t>(~reference[at]);
           }
           at += random() % 8 == 0 ? 282 + random() % 8 : 1 + random() % 40;
         }
         return reference;
       }},
      {"the last bytes",
       [&](const Bytes& row) {
         const size_t last = 1 + random() % 17;
         return changeWhere(row, [&](size_t i) { return i + last >= row.size(); });
       }},
  };

  std::vector<size_t> widths;
  for (size_t n = 1; n <= 200; ++n) widths.push_back(n);
  for (size_t n : {255u, 256u, 257u, 1001u, 4099u, 14881u}) widths.push_back(n);
  for (size_t n : widths) {
    std::vector<std::pair<std::string, Bytes>> rows;
    for (const auto& [name, kind] : kinds) {
      Bytes row(n);
      for (size_t i = 0; i < n; ++i) row[i] = kind(i, n);
      rows.emplace_back(name, row);
    }
    rows.emplace_back("stripes", runsOf(n, [&] { return 1 + random() % 140; }));
    rows.emplace_back("short runs", runsOf(n, [&] { return 2 + random() % 8; }));
    rows.emplace_back("short runs and long ones", runsOf(n, [&] {
                        return random() % 8 == 0 ? 126 + random() % 6 : 2 + random() % 8;
                      }));
    for (const auto& [name, row] : rows) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(n) + " bytes");
      const Bytes rle = RleByRule(row);
      ASSERT_EQ(Rle(row), rle);
      Bytes exact(rle.size());
      ASSERT_EQ(
          Xl_RunLengthEncodeBounded(exact.data(), exact.size(), row.data(), static_cast<DWORD>(n)),
          rle.size());
      ASSERT_EQ(exact, rle);
      ASSERT_EQ(Xl_RunLengthEncodeBounded(exact.data(), exact.size() - 1, row.data(),
                                          static_cast<DWORD>(n)),
                0u);
      for (const auto& [referenceName, makeReference] : references) {
        const Bytes reference = makeReference(row);
        ASSERT_EQ(Delta(row, reference), DeltaByRule(row, reference))
            << "against a reference row changed " << referenceName;
      }
    }
  }
}

// ---- delta-row blocks ----

// A block as the image writer always coded it: every row coded, each with
// its two length bytes; empty when the block goes plain (not shorter than
// its rows as they are, or a row's commands past 0xFFFF bytes).
Bytes BlockCodedWhole(const std::vector<Bytes>& rows, const Bytes* reference) {
  Bytes block;
  const Bytes* before = reference;
  size_t plain = 0;
  for (const Bytes& row : rows) {
    const Bytes commands = before != nullptr ? Delta(row, *before) : Literal(row);
    if (commands.size() > 0xFFFF) return {};
    block.push_back(static_cast<uint8_t>(commands.size()));
    block.push_back(static_cast<uint8_t>(commands.size() >> 8));
    block.insert(block.end(), commands.begin(), commands.end());
    plain += row.size();
    before = &row;
  }
  return block.size() >= plain ? Bytes{} : block;
}

Bytes Block(const std::vector<Bytes>& rows, const Bytes* reference) {
  const size_t n = rows.front().size();
  Bytes together;
  for (const Bytes& row : rows) together.insert(together.end(), row.begin(), row.end());
  Bytes out(Xl_DeltaRowBlockBound(rows.size(), n));
  out.resize(Xl_DeltaRowBlock(together.data(), static_cast<DWORD>(rows.size()),
                              reference != nullptr ? reference->data() : nullptr, out.data(),
                              static_cast<LONG>(n)));
  return out;
}

// The rows a printer rebuilds from a coded block.
std::vector<Bytes> UnBlock(const Bytes& block, Bytes reference) {
  std::vector<Bytes> rows;
  for (size_t at = 0; at + 2 <= block.size();) {
    const size_t length = block[at] | block[at + 1] << 8;
    reference = UnDelta(Bytes(block.begin() + static_cast<long>(at + 2),
                              block.begin() + static_cast<long>(at + 2 + length)),
                        reference);
    rows.push_back(reference);
    at += 2 + length;
  }
  return rows;
}

// Checks one block: the bytes of the whole coding when it shrinks, plain
// (0) when it does not, and rows that decode back.
void ExpectBlockAsCodedWhole(const std::vector<Bytes>& rows, const Bytes* reference) {
  const Bytes expected = BlockCodedWhole(rows, reference);
  const Bytes block = Block(rows, reference);
  ASSERT_EQ(HexOf(block), HexOf(expected));
  if (!block.empty()) {
    EXPECT_LT(block.size(), rows.size() * rows.front().size());
    EXPECT_EQ(UnBlock(block, reference != nullptr ? *reference : Bytes(rows.front().size(), 0x5A)),
              rows);
  }
}

TEST_P(GeneratedRowTest,
       a_delta_row_block_goes_plain_exactly_when_its_whole_coding_does_not_shrink) {
  std::mt19937 random(41);
  auto grain = [&](size_t n) {
    Bytes row(n);
    for (auto& b : row) b = static_cast<uint8_t>(random());
    return row;
  };
  auto changed = [](Bytes row, std::initializer_list<size_t> at) {
    for (size_t i : at) row[i] = static_cast<uint8_t>(row[i] + 0x81);
    return row;
  };
  Bytes counting(16);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i);
  // 216 changed bytes (27 commands), then 31 unchanged and one changed:
  // its offset takes a byte of its own, which only coding finds.
  const Bytes zeros248(248, 0);
  Bytes farChange(248, 0);
  for (size_t i = 0; i < 216; ++i) farChange[i] = static_cast<uint8_t>(1 + i % 200);
  farChange[247] = 9;
  const Bytes flat(4000, 0x60);
  const Bytes grainy = grain(4000), grainyNext = grain(4000);
  const Bytes longGrain = grain(60000);
  struct Case {
    const char* name;
    std::vector<Bytes> rows;
    const Bytes* reference;
    bool plain;
    size_t coded;  // the block's bytes when coded
  } cases[] = {
      {"flat rows with a few changes",
       {flat, changed(flat, {5, 900}), changed(flat, {7})},
       &flat,
       false,
       2 + 0 + 2 + 8 + 2 + 10},
      {"grainy rows, plain better", {grainy, grainyNext}, &flat, true, 0},
      {"an image's first row of grain, plain better", {grainy}, nullptr, true, 0},
      {"one byte shorter than plain",
       {counting, changed(counting, {0, 1, 2, 3, 4, 5, 6, 7})},
       nullptr,
       false,
       31},
      {"as long as plain",
       {counting, changed(counting, {0, 1, 2, 3, 4, 5, 6, 8})},
       nullptr,
       true,
       0},
      {"a far offset makes it as long as plain", {farChange}, &zeros248, true, 0},
      {"a far offset, one row shrinking it", {farChange, farChange}, &zeros248, false, 2 + 246 + 2},
      {"a row past 0xFFFF bytes in a block that would shrink",
       {longGrain, longGrain, longGrain},
       nullptr,
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = Block(c.rows, c.reference);
    EXPECT_EQ(block.empty(), c.plain);
    if (!c.plain) EXPECT_EQ(block.size(), c.coded);
    ExpectBlockAsCodedWhole(c.rows, c.reference);
  }

  // Blocks of rows of every kind, widths about the word and bitmap edges.
  auto pick = [&](size_t n, const Bytes& before) {
    switch (random() % 6) {
      case 0:
        return before;  // unchanged
      case 1: {         // a few changes
        Bytes row = before;
        for (int k = 0; k < 3; ++k) row[random() % n] ^= 0x24;
        return row;
      }
      case 2:
        return grain(n);
      case 3: {  // one byte in three changed: runs of one and two
        Bytes row = before;
        for (auto& b : row)
          if (random() % 3 == 0) b = static_cast<uint8_t>(b + 1);
        return row;
      }
      case 4: {  // single changes past offset 31
        Bytes row = before;
        for (size_t i = 31 + random() % 40; i < n; i += 32 + random() % 300) row[i] ^= 1;
        return row;
      }
      default: {  // long changed stretches with short gaps
        Bytes row = before;
        for (size_t i = 0; i < n; ++i)
          if (i % 40 < 35) row[i] = static_cast<uint8_t>(row[i] + 3);
        return row;
      }
    }
  };
  for (size_t n : {1u, 7u, 8u, 63u, 64u, 65u, 248u, 1000u, 65536u, 70001u}) {
    for (int trial = 0; trial < (n > 10000 ? 6 : 60); ++trial) {
      SCOPED_TRACE(std::to_string(n) + " bytes, trial " + std::to_string(trial));
      const bool referenced = random() % 4 != 0;
      const Bytes reference = grain(n);
      std::vector<Bytes> rows;
      const size_t count = 1 + random() % 5;
      for (size_t r = 0; r < count; ++r) rows.push_back(pick(n, r > 0 ? rows.back() : reference));
      ExpectBlockAsCodedWhole(rows, referenced ? &reference : nullptr);
    }
  }
  BYTE row[4] = {1, 2, 3, 4}, out[16];
  EXPECT_EQ(Xl_DeltaRowBlock(row, 0, nullptr, out, 4), 0u);
  EXPECT_EQ(Xl_DeltaRowBlock(nullptr, 1, nullptr, out, 4), 0u);
  EXPECT_EQ(Xl_DeltaRowBlock(row, 1, nullptr, nullptr, 4), 0u);
  EXPECT_EQ(Xl_DeltaRowBlock(row, 1, nullptr, out, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(RowCompression, GeneratedRowTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) -> std::string {
                           return info.param == 0   ? "portable"
                                  : info.param == 1 ? "avx2"
                                                    : "avx512";
                         });

TEST(RowCompression, worst_case_rows_stay_inside_the_bounds) {
  for (size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 128u, 129u, 1000u, 1001u}) {
    Bytes pairs(n);  // A B B C C D D ...: the run-length worst case
    for (size_t i = 0; i < n; ++i) pairs[i] = static_cast<uint8_t>((i + 1) / 2);
    EXPECT_LE(Rle(pairs).size(), Xl_RunLengthBound(n)) << n;
    Bytes alternating(n), zeros(n, 0);
    for (size_t i = 0; i < n; ++i) alternating[i] = static_cast<uint8_t>(i % 2 ? 0 : i + 1);
    Bytes counting(n);
    for (size_t i = 0; i < n; ++i) counting[i] = static_cast<uint8_t>(i * 7 + 1);
    EXPECT_LE(Rle(counting).size(), Xl_RunLengthBound(n)) << n;
    EXPECT_LE(Delta(alternating, zeros).size(), Xl_DeltaRowBound(n)) << n;
    EXPECT_LE(Delta(counting, zeros).size(), Xl_DeltaRowBound(n)) << n;
    EXPECT_LE(Literal(counting).size(), Xl_DeltaRowBound(n)) << n;
  }
}

TEST(RowCompression, direct_ink_test) {
  struct InkCase {
    const char* name;
    Bytes row;
    DWORD bits, count;
    int expected;
  } cases[] = {
      {"24-bit FF FE FE is ink", Hex("FF FE FE"), 24, 24, 1},
      {"24-bit FE FE FF is blank", Hex("FE FE FF"), 24, 24, 0},
      {"24-bit blank triples", Hex("FF FF FF FE FE FE FF FE FF FE FE FF FF FF FE FE FF FE"), 24,
       144, 0},
      {"32-bit fourth byte ignored", Hex("FF FF FF 00"), 32, 32, 0},
      {"32-bit ink", Hex("FF FF FF 00 00 FF FF 00"), 32, 64, 1},
      {"8-bit near white", Hex("FF FE FF"), 8, 24, 0},
      {"8-bit ink past the count is not read", Hex("FF FF 00"), 8, 16, 0},
      {"16-bit 7FFF blank", Hex("FF 7F FF 7F"), 16, 32, 0},
      {"16-bit FFFF is ink", Hex("FF 7F FF FF"), 16, 32, 1},
      {"1-bit row judged bytewise", Hex("FF 00"), 1, 9, 1},
      {"1-bit row reads its own bytes only", Hex("FF FF 00"), 1, 16, 0},
      {"other depth", Hex("00"), 2, 8, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rdr_RowHasInk(c.row.data(), c.bits, c.count), c.expected) << c.name;
}

TEST(RowCompression, indexed_ink_test) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  const Bytes rgbMixed = Hex("FF FF FF 00 00 00");  // entry 0 white, entry 1 black
  const Bytes grayMixed = Hex("00 FE 10 FF");       // entries 1 and 3 white
  struct IndexedCase {
    const char* name;
    Bytes row;
    DWORD space;
    Bytes palette;
    DWORD depth, bits;
    int expected;
  } cases[] = {
      {"all entries white", Hex("01"), 2, Hex("FF FF FF FE FE FE"), 1, 8, 0},
      {"no entry white", Hex("00"), 2, Hex("00 00 00 10 10 10"), 1, 8, 1},
      {"1-bit row of white index", Hex("00 FF"), 2, rgbMixed, 1, 8, 0},
      {"1-bit black index within N", Hex("01"), 2, rgbMixed, 1, 8, 1},
      {"1-bit black index past N", Hex("01"), 2, rgbMixed, 1, 7, 0},
      {"4-bit high nibble first", Hex("10"), 1, grayMixed, 2, 4, 0},
      {"4-bit low nibble within N", Hex("10"), 1, grayMixed, 2, 8, 1},
      {"8-bit white indices", Hex("01 03 01"), 1, grayMixed, 3, 24, 0},
      {"8-bit inked index", Hex("01 03 02"), 1, grayMixed, 3, 24, 1},
      {"index past the palette", Hex("09"), 1, grayMixed, 3, 8, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, c.row.data(), static_cast<DWORD>(c.row.size()), c.space,
                                   c.palette.data(), static_cast<DWORD>(c.palette.size()), c.depth,
                                   c.bits),
              c.expected)
        << c.name;
  }
  // The byte count bounds the bytes read whatever N says.
  Bytes row = Hex("01 00");
  EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, row.data(), 1, 3, grayMixed.data(), 4, 3, 16), 0);
  pdev->dwInkMask = RDR_INK_IMAGE;
  EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, row.data(), 1, 2, Hex("FF FF FF").data(), 3, 1, 8), 1);
  Rdr_FreePdev(pdev);
}

// ---- compression choice ----

class CompressionChoiceTest : public RenderTest {
 protected:
  void UseClass(const std::string& pdlType) {
    Bytes model = RenderModel(
        {}, [&](kpdw::SectionFile& file) { file.AddRows("DevInfo").AddRow("PDLType", pdlType); });
    UseFolder(&model);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    pdev_ = Rdr_AllocPdev();
    ASSERT_NE(pdev_, nullptr);
  }
  void TearDown() override {
    Rdr_FreePdev(pdev_);
    RenderTest::TearDown();
  }
  Rdr_CompressionChoice Choose(LONG method, DWORD sampling, LONG w, LONG h, BYTE compressMode = 0) {
    pdev_->lCompression = method;
    pdev_->dwJpegSampling = sampling;
    pdev_->dwJpegQuality = 85;
    pdev_->Settings.DevMode.oemPrivate.nCompressMode = compressMode;
    Rdr_CompressionChoice out{};
    Rdr_ChooseCompression(pdev_, w, h, &out);
    return out;
  }
  Rdr_Pdev* pdev_ = nullptr;
};

TEST_F(CompressionChoiceTest, jpeg_by_size_and_sampling_on_a_class_2_1_stream) {
  UseClass("2.1");
  struct ChoiceCase {
    const char* name;
    LONG method;
    DWORD sampling;
    LONG width, height;
    BYTE compressMode;
    DWORD expected;
  } cases[] = {
      {"16x16, too low for JPEG and delta row", 2, 0, 2000, 10, 0, 1},
      {"16x16, large enough", 2, 0, 2000, 20, 0, 2},
      {"narrower than 1280", 2, 0, 1000, 20, 0, 3},
      {"narrow kept as JPEG by mode 5", 2, 0, 1000, 20, 5, 2},
      {"16x8 height 8 too narrow: delta row", 2, 1, 10, 8, 5, 3},
      {"16x8 height 7 too narrow: run length", 2, 1, 10, 7, 5, 1},
      {"8x8 ok", 2, 2, 8, 8, 5, 2},
      {"unknown sampling gives delta row", 2, 7, 4000, 4000, 0, 3},
      {"narrow rule overrides run length", 2, 0, 1000, 10, 0, 3},
      {"not set", -1, 0, 2000, 2000, 0, 1},
      {"delta row setting", 3, 0, 10, 10, 0, 3},
      {"no compression setting", 0, 0, 10, 10, 0, 0},
  };
  for (const auto& c : cases) {
    Rdr_CompressionChoice out = Choose(c.method, c.sampling, c.width, c.height, c.compressMode);
    EXPECT_EQ(out.dwMethod, c.expected) << c.name;
    if (c.method == 2) {
      EXPECT_EQ(out.byJpegQuality, 85) << c.name;
      EXPECT_EQ(out.byJpegSampling, c.sampling) << c.name;
    }
  }
}

TEST_F(CompressionChoiceTest, class_2_0_stream_never_gets_delta_row) {
  UseClass("2.0");
  EXPECT_EQ(Choose(3, 0, 10, 10).dwMethod, 1u);
  EXPECT_EQ(Choose(2, 0, 1000, 20).dwMethod, 1u);
  EXPECT_EQ(Choose(2, 0, 2000, 20).dwMethod, 2u);
}

TEST_F(CompressionChoiceTest, class_3_0_stream_keeps_delta_row) {
  UseClass("3.0");
  EXPECT_EQ(Choose(3, 0, 10, 10).dwMethod, 3u);
}

TEST(RowCompression, choice_without_a_record_is_run_length) {
  Rdr_CompressionChoice out{99, 1, 1};
  Rdr_ChooseCompression(nullptr, 5000, 5000, &out);
  EXPECT_EQ(out.dwMethod, 1u);
}

}  // namespace
}  // namespace quarten_test
