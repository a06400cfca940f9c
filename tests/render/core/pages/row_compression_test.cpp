// Row encoders, the compression choice and the ink tests.
#include <gtest/gtest.h>

#include <random>

#include "render/core/pdev.h"
#include "render/core/render_config.h"
#include "render/core/row_compression.h"
#include "tests/render/core/config/render_fixture.h"
#include "tests/render/core/output/output_fixture.h"

namespace quarten_test {
namespace {

// The buffer starts at the encoder's worst-case bound and is then cut to the count the encoder
// returns, so tests compare exact bytes. The destination comes first in this call; the delta row
// encoder takes its row first.
Bytes Rle(const Bytes& row) {
  Bytes out(Xl_RunLengthBound(row.size()));
  out.resize(Xl_RunLengthEncode(out.data(), row.data(), static_cast<DWORD>(row.size())));
  return out;
}

// One length, the row's, governs both inputs, so the seed must be at least as long as the row. An
// empty result is valid and means that the row equals its seed.
Bytes Delta(const Bytes& row, const Bytes& seed) {
  Bytes out(Xl_DeltaRowBound(row.size()));
  out.resize(Xl_DeltaRowEncode(row.data(), seed.data(), out.data(), static_cast<LONG>(row.size())));
  return out;
}

Bytes Literal(const Bytes& row) {
  Bytes out(Xl_DeltaRowBound(row.size()));
  out.resize(Xl_DeltaRowLiteral(row.data(), out.data(), static_cast<LONG>(row.size())));
  return out;
}

Bytes Repeat(size_t n, uint8_t value) { return Bytes(n, value); }
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Decoders that give back the row: the printer's reading of the two forms.
Bytes UnRle(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size();) {
    // The signed cast picks the form: 0 to 127 announces header + 1 literal bytes, and a negative
    // header repeats one byte 1 - header times. 0xFF is -1, two copies; 0x81 is -127, 128 copies.
    int8_t header = static_cast<int8_t>(in[i++]);
    if (header >= 0) {
      out.insert(out.end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i) + header + 1);
      i += static_cast<size_t>(header) + 1;
    } else {
      out.insert(out.end(), static_cast<size_t>(1 - header), in[i++]);
    }
  }
  return out;
}

// The seed is taken by value and patched in place, so bytes that no command names keep their old
// value. The position carries over between commands, which makes each offset relative to the end
// of the previous change.
Bytes UnDelta(const Bytes& in, Bytes seed) {
  size_t pos = 0;
  for (size_t i = 0; i < in.size();) {
    uint8_t command = in[i++];
    // The top three bits hold the count less one and the low five the offset: 0x3F is count 2,
    // offset 31.
    size_t count = (command >> 5) + 1, offset = command & 31;
    // A field of 31 means that extra bytes follow, added up until one is below 255. 1F FF 03 gives
    // 31 + 255 + 3 = 289, and an offset of exactly 31 still needs a closing 00.
    if (offset == 31) {
      uint8_t extra;
      do {
        extra = in[i++];
        offset += extra;
      } while (extra == 255);
    }
    pos += offset;
    // at() throws when a command runs past the row, so a wrong offset fails the test instead of
    // writing out of range.
    for (size_t k = 0; k < count; ++k) seed.at(pos++) = in[i++];
  }
  return seed;
}

struct EncodeCase {
  const char* name;
  Bytes row;
  Bytes expected;
};

TEST(RowCompression, run_length_byte_cases) {
  // A literal ends where a byte repeats the one before it, so the first row sends 41 42 43 and
  // leaves 43 43 as a run. Runs stop at 128 bytes: 130 leave two, sent as FF 58, while 129 leave
  // one, sent as the one-byte literal 00 58.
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

// The 200 bytes have no equal neighbours and split into literals of 128 and 72. The headers are
// 127 at index 0 and 71 at index 129, and the two of them bring the size to 202.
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
  // One header per 128 bytes would allow only 9 bytes here, but four two-byte literals with a
  // header each take 12. A buffer sized by the simpler formula would be overrun.
  EXPECT_GT(out.size(), row.size() + row.size() / 128 + 1);
  EXPECT_LE(out.size(), Xl_RunLengthBound(row.size()));
  EXPECT_EQ(UnRle(out), row);
  // The literal takes 42 43, and the 43 left over has no partner, so it closes the row as a
  // one-byte literal.
  EXPECT_EQ(HexOf(Rle(Hex("42 43 43"))), "01 42 43 00 43");
}

// Zero is the refusal value. The mixed row needs 12 bytes against a capacity of 7, and even a
// one-byte row takes two, header and value, so a capacity of 1 cannot hold it.
TEST(RowCompression, bounded_run_length_refuses_rows_that_do_not_fit) {
  Bytes row = Hex("41 42 42 43 43 44 44 45");
  Bytes out(row.size() - 1, 0xCC);
  EXPECT_EQ(Xl_RunLengthEncodeBounded(out.data(), out.size(), row.data(), 8), 0u) << "send it uncompressed";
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

// Byte 40 is reached as 31 + 9, hence 1F 09. Ten changed bytes exceed the eight that one command
// carries, so a second command follows with offset 0. The change at 62 is 31 + 31 with count 2,
// hence 3F 1F.
TEST(RowCompression, delta_row_byte_cases) {
  Bytes seed = Repeat(64, 0x10);
  Bytes byte40 = seed;
  byte40[40] = 0xAB;
  Bytes first10 = seed;
  for (int i = 0; i < 10; ++i) first10[i] = static_cast<uint8_t>(0xA0 + i);
  Bytes far = Repeat(600, 0);
  Bytes farRow = far;
  farRow[31 + 255 + 3] = 0x77;  // offset 289: 31 in the command, 255, then 3
  Bytes tail = seed;
  tail[62] = 1;
  tail[63] = 2;
  struct DeltaCase {
    const char* name;
    Bytes row, seed, expected;
  } cases[] = {
      {"equal to the seed", seed, seed, Bytes{}},
      {"only byte 40 differs", byte40, seed, Hex("1F 09 AB")},
      {"bytes 0 to 9 differ", first10, seed, Hex("E0 A0 A1 A2 A3 A4 A5 A6 A7 20 A8 A9")},
      {"offset past 255 extra", farRow, far, Hex("1F FF 03 77")},
      {"change at the row end", tail, seed, Hex("3F 1F 01 02")},
  };
  for (const auto& c : cases) {
    Bytes out = Delta(c.row, c.seed);
    EXPECT_EQ(HexOf(out), HexOf(c.expected)) << c.name;
    EXPECT_EQ(UnDelta(out, c.seed), c.row) << c.name;
  }
  BYTE row[2] = {1, 2}, out[4];
  // Zero length and a missing seed return 0, the same count as a row equal to its seed, so the
  // return value alone cannot tell these apart.
  EXPECT_EQ(Xl_DeltaRowEncode(row, row, out, 0), 0u);
  EXPECT_EQ(Xl_DeltaRowEncode(row, nullptr, out, 2), 0u);
}

// Each group of up to eight bytes gets its own command with offset 0. Nineteen bytes split into 8
// + 8 + 3, with commands at 0, 9 and 18. Decoding over a seed of 0xEE shows that no seed byte
// survives, and 16 bytes end without an empty third command.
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
  // A pair is needed to choose a form, so the loop stops with one byte left. The test of n comes
  // first because n is unsigned and n - 1 would wrap on an empty row.
  while (n > 0 && i < n - 1) {
    uint8_t c = row[i];
    // The limit holds both forms to 128 bytes, so literal headers end at 127 and run headers at
    // -127, which is 0x81.
    size_t limit = std::min(i + 128, n), j = i + 1;
    if (row[j] == c) {
      while (j < limit && row[j] == c) ++j;
      // A run of three gives 1 - 3 = -2, stored as 0xFE.
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(j - i)));
      out.push_back(c);
    } else {
      while (j < limit && row[j] != row[j - 1]) ++j;
      // The scan stops on the second byte of a pair, so the first is already inside the literal.
      // For 42 43 43 it stops at j = 2 and the header is 1.
      out.push_back(static_cast<uint8_t>(j - i - 1));
      out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(j));
    }
    i = j;
  }
  // Reached with a byte left only when the last run or literal ended just before it; one that
  // ended at n leaves nothing to send.
  if (n > 0 && i == n - 1) {
    out.push_back(0);
    out.push_back(row[i]);
  }
  return out;
}

Bytes DeltaByRule(const Bytes& row, const Bytes& seed) {
  Bytes out;
  // ref is the end of the last change sent, start the first byte of the change being gathered, and
  // pending its length so far, with 0 meaning that none is open.
  size_t ref = 0, start = 0, pending = 0;
  auto flush = [&](size_t end) {
    size_t offset = start - ref;
    // Multiplying by 32 puts the count less one in the top three bits. Both callers below and the
    // one after the loop flush only with pending between 1 and 8, so it neither wraps nor spills.
    out.push_back(static_cast<uint8_t>((pending - 1) * 32 + std::min<size_t>(offset, 31)));
    if (offset >= 31) {
      // The last extra byte is written even when it is 0, as it ends the decoder's loop. An offset
      // of 286 leaves 255 and goes out as FF 00.
      size_t rest = offset - 31;
      for (; rest >= 255; rest -= 255) out.push_back(255);
      out.push_back(static_cast<uint8_t>(rest));
    }
    out.insert(out.end(), row.begin() + static_cast<long>(start), row.begin() + static_cast<long>(end));
    ref = end;
    pending = 0;
  };
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != seed[i]) {
      if (pending == 0) start = i;
      // The eighth byte belongs to the change, so the end is i + 1. In the branch below the
      // current byte equals the seed and stays out, so the end is i.
      if (++pending == 8) flush(i + 1);
    } else if (pending > 0) {
      flush(i);
    }
  }
  if (pending > 0) flush(row.size());
  return out;
}

TEST(RowCompression, word_wise_encoders_match_the_rules_on_mixed_rows) {
  // The fixed generator seed makes a failing trial number repeatable. Each row is compared with
  // the plain form, held against the bound and decoded again, so an error shared by both encoders
  // still shows up in the decoding.
  std::mt19937 random(7);
  for (int trial = 0; trial < 400; ++trial) {
    size_t n = 1 + random() % 700;
    Bytes seed(n), row(n);
    // Stretches of noise, flat runs, and copies of the seed, mixed.
    for (size_t i = 0; i < n;) {
      size_t len = 1 + random() % 40;
      int kind = static_cast<int>(random() % 4);
      uint8_t flat = static_cast<uint8_t>(random() % 3);
      for (size_t k = 0; k < len && i < n; ++k, ++i) {
        seed[i] = static_cast<uint8_t>(random() % 4 == 0 ? random() : flat);
        // Kind 0 is noise, kind 1 a flat run, kind 2 a copy of the seed that stretches delta
        // offsets, and kind 3 a mix of zeros and ones that puts short runs next to literals.
        row[i] = kind == 0 ? static_cast<uint8_t>(random()) : kind == 1 ? flat : kind == 2 ? seed[i]
                                                                                 : static_cast<uint8_t>(random() % 2);
      }
    }
    Bytes rle = Rle(row);
    ASSERT_EQ(HexOf(rle), HexOf(RleByRule(row))) << "trial " << trial;
    ASSERT_LE(rle.size(), Xl_RunLengthBound(n));
    ASSERT_EQ(UnRle(rle), row);
    Bytes delta = Delta(row, seed);
    ASSERT_EQ(HexOf(delta), HexOf(DeltaByRule(row, seed))) << "trial " << trial;
    ASSERT_LE(delta.size(), Xl_DeltaRowBound(n));
    ASSERT_EQ(UnDelta(delta, seed), row);
  }
}

TEST(RowCompression, rows_longer_than_the_bitmap_give_the_same_bytes) {
  std::mt19937 random(11);
  // The lengths sit just below, on and just above 65,536, with one well past it.
  for (size_t n : {65535u, 65536u, 65537u, 100000u}) {
    Bytes seed(n), row(n);
    for (size_t i = 0; i < n; ++i) {
      seed[i] = static_cast<uint8_t>(random() % 3);
      // The first of every three blocks of 500 bytes copies the seed, so the next change lies at
      // least 500 bytes on: 31, then 255, then a rest of 214 or more.
      row[i] = (i / 500) % 3 == 0 ? seed[i] : static_cast<uint8_t>(random() % 3);
    }
    EXPECT_EQ(Rle(row), RleByRule(row)) << n;
    EXPECT_EQ(Delta(row, seed), DeltaByRule(row, seed)) << n;
  }
}

TEST(RowCompression, worst_case_rows_stay_inside_the_bounds) {
  for (size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 128u, 129u, 1000u, 1001u}) {
    Bytes pairs(n);  // A B B C C D D ...: the run-length worst case
    for (size_t i = 0; i < n; ++i) pairs[i] = static_cast<uint8_t>((i + 1) / 2);
    EXPECT_LE(Rle(pairs).size(), Xl_RunLengthBound(n)) << n;
    Bytes alternating(n), zeros(n, 0);
    // Even bytes differ from zero and odd ones equal it, so each changed byte costs a command of
    // its own: three bytes encode to four. At even i the value i + 1 is odd, so the cast cannot
    // turn it into 0.
    for (size_t i = 0; i < n; ++i) alternating[i] = static_cast<uint8_t>(i % 2 ? 0 : i + 1);
    Bytes counting(n);
    // Neighbours differ by 7 modulo 256 and are never equal, which leaves the run-length encoder
    // nothing but literals.
    for (size_t i = 0; i < n; ++i) counting[i] = static_cast<uint8_t>(i * 7 + 1);
    EXPECT_LE(Rle(counting).size(), Xl_RunLengthBound(n)) << n;
    EXPECT_LE(Delta(alternating, zeros).size(), Xl_DeltaRowBound(n)) << n;
    EXPECT_LE(Delta(counting, zeros).size(), Xl_DeltaRowBound(n)) << n;
    EXPECT_LE(Literal(counting).size(), Xl_DeltaRowBound(n)) << n;
  }
}

// The count is in bits, not pixels: 9 one-bit pixels reach into the second byte, while 16 stop
// before the third. Byte order matters, since FE FE FF is blank but FF FE FE is ink, and 16-bit
// pixels are stored low byte first. A depth of 2 reports no ink even over a 00 byte.
TEST(RowCompression, direct_ink_test) {
  struct InkCase {
    const char* name;
    Bytes row;
    DWORD bits, count;
    int expected;
  } cases[] = {
      {"24-bit FF FE FE is ink", Hex("FF FE FE"), 24, 24, 1},
      {"24-bit FE FE FF is blank", Hex("FE FE FF"), 24, 24, 0},
      {"24-bit blank triples", Hex("FF FF FF FE FE FE FF FE FF FE FE FF FF FF FE FE FF FE"), 24, 144, 0},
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
  for (const auto& c : cases) EXPECT_EQ(Rdr_RowHasInk(c.row.data(), c.bits, c.count), c.expected) << c.name;
}

TEST(RowCompression, indexed_ink_test) {
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  const Bytes rgbMixed = Hex("FF FF FF 00 00 00");  // entry 0 white, entry 1 black
  const Bytes grayMixed = Hex("00 FE 10 FF");       // entries 1 and 3 white
  // Space 2 palettes hold three bytes per entry and space 1 palettes one; depths 1, 2 and 3 stand
  // for 1-, 4- and 8-bit indices. Row 01 read for 8 bits reaches index 1, which is black, but for
  // 7 bits it sees only index 0. An index past the palette counts as blank.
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
    EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, c.row.data(), static_cast<DWORD>(c.row.size()), c.space, c.palette.data(),
                                   static_cast<DWORD>(c.palette.size()), c.depth, c.bits),
              c.expected)
        << c.name;
  }
  // The byte count bounds the bytes read whatever N says.
  Bytes row = Hex("01 00");
  EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, row.data(), 1, 3, grayMixed.data(), 4, 3, 16), 0);
  // With this flag set the answer is 1 although the only palette entry is white. It is set last so
  // that the cases above run without it.
  pdev->dwInkMask = RDR_INK_IMAGE;
  EXPECT_EQ(Rdr_IndexedRowHasInk(pdev, row.data(), 1, 2, Hex("FF FF FF").data(), 3, 1, 8), 1);
  Rdr_FreePdev(pdev);
}

// ---- compression choice ----

class CompressionChoiceTest : public RenderTest {
 protected:
  // The class comes from the model file, so the folder must be in place before the configuration
  // is acquired. A failed ASSERT leaves only this helper, and the calling test carries on.
  void UseClass(const std::string& pdlType) {
    Bytes model = RenderModel({}, [&](kpdw::SectionFile& file) { file.AddRows("DevInfo").AddRow("PDLType", pdlType); });
    UseFolder(&model);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    pdev_ = Rdr_AllocPdev();
    ASSERT_NE(pdev_, nullptr);
  }
  void TearDown() override {
    Rdr_FreePdev(pdev_);
    RenderTest::TearDown();
  }
  // The fields that the cases vary are written again on each call, so one record can serve a whole
  // table without settings left over from the case before.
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

// Methods are 0 none, 1 run length, 2 JPEG and 3 delta row. At 16x16 sampling, 2000 x 10 falls to
// run length and 2000 x 20 stays JPEG. A width below 1280 turns either into delta row unless the
// mode is 5, so 1000 x 10 gives 3.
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
    // This checks the method asked for, not the one chosen: quality and sampling are filled in
    // even when the result is run length or delta row, and the unknown sampling 7 is passed
    // through.
    if (c.method == 2) {
      EXPECT_EQ(out.byJpegQuality, 85) << c.name;
      EXPECT_EQ(out.byJpegSampling, c.sampling) << c.name;
    }
  }
}

// The first two inputs give delta row on a 2.1 stream and fall to run length here; a JPEG that is
// large enough is unaffected.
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
  // Starting from 99 proves that the call writes the method and does not just leave the caller's
  // value.
  Rdr_CompressionChoice out{99, 1, 1};
  Rdr_ChooseCompression(nullptr, 5000, 5000, &out);
  EXPECT_EQ(out.dwMethod, 1u);
}

}  // namespace
}  // namespace quarten_test
