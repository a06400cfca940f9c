// Stream layout: the segments of the stream byte for byte, the quality
// scaling of the quantisation tables and the standard tables checked
// against the peer library's own copies.
#include <gtest/gtest.h>

#include <cstring>

#include <jpeglib.h>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "jpeg/jpeg_tables.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

using namespace jpeg_test;

// Encodes small images and compares the resulting JPEG stream with fixed bytes, and compares the
// encoder's tables with those of libjpeg. Stream tests run EncodeWithCore, then either compare
// whole streams or cut one up with SegmentsOf and address the parts by index, which relies on the
// fixed order SOI, APP0, DHT, DQT, SOF0, SOS, data, EOI. DqtValues uses the same walk to read the
// quantisation values back. The table and Huffman code tests need no stream and read the arrays or
// call the builders directly. The active kernel level is shared by the process, so the last test
// restores it.
struct Segment {
  // The value 0x00 labels the entropy-coded data, which has no marker of its own.
  uint8_t marker;
  size_t offset;  // of the 0xFF
  size_t size;    // with marker and length
};

// Markers and segment extents up to SOS, then the data up to EOI.
std::vector<Segment> SegmentsOf(const std::vector<uint8_t>& s) {
  std::vector<Segment> out;
  size_t i = 0;
  // An empty stream fails this condition at once and gives an empty list, so callers assert the
  // stream or the segment count before they index. A stream that is not empty has to be complete,
  // up to its EOI.
  while (i + 1 < s.size() && s[i] == 0xFF) {
    uint8_t m = s[i + 1];
    // SOI and EOI are bare two-byte markers. Reading a length after them would take the next
    // marker for a number.
    if (m == 0xD8 || m == 0xD9) {
      out.push_back({m, i, 2});
      i += 2;
      continue;
    }
    // The length is big-endian and counts its own two bytes but not the marker, hence the + 2: 00
    // D2 is 210, so that DHT segment covers 212 bytes.
    size_t length = static_cast<size_t>(s[i + 2]) << 8 | s[i + 3];
    out.push_back({m, i, length + 2});
    i += length + 2;
    if (m == 0xDA) {
      // The scan data carries no length, so its end is derived from the end of the stream. Setting
      // i to that point lets the next round pick up the EOI as an ordinary marker.
      size_t end = s.size() - 2;  // entropy-coded data runs to the EOI
      out.push_back({0x00, i, end - i});
      i = end;
    }
  }
  return out;
}

TEST(StreamLayout, grey_8x8_mid_grey_is_the_327_byte_stream) {
  SourceImage image = FlatSource(8, 8, 8, 0, 128, 128, 128);
  Encoded e = EncodeWithCore(image, 75, 0);
  // The sizes below add up to this: 2 + 18 + 212 + 69 + 13 + 10 + 1 + 2 = 327. The running sums
  // 20, 232, 301 and 314 are the offsets used in the byte checks further down.
  ASSERT_EQ(e.stream.size(), 327u);
  std::vector<Segment> segments = SegmentsOf(e.stream);
  const struct {
    uint8_t marker;
    size_t size;
  } expected[] = {{0xD8, 2},  {0xE0, 18}, {0xC4, 212}, {0xDB, 69},
                  {0xC0, 13}, {0xDA, 10}, {0x00, 1},   {0xD9, 2}};
  ASSERT_EQ(segments.size(), std::size(expected));
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].marker, expected[i].marker) << i;
    EXPECT_EQ(segments[i].size, expected[i].size) << i;
  }
  const uint8_t* s = e.stream.data();
  EXPECT_EQ(Hex(s, 20), "FF D8 FF E0 00 10 4A 46 49 46 00 01 01 00 00 01 00 01 00 00");
  EXPECT_EQ(Hex(s + 20, 5), "FF C4 00 D2 00");
  EXPECT_EQ(Hex(s + 232, 5), "FF DB 00 43 00");
  EXPECT_EQ(Hex(s + 301, 13), "FF C0 00 0B 08 00 08 00 08 01 01 11 00");
  // A block of 128s is all zero after the level shift. Its scan is the DC code 00 and the
  // end-of-block code 1010, filled up with ones: 00101011 is 0x2B, directly before the EOI.
  EXPECT_EQ(Hex(s + 314, 13), "FF DA 00 08 01 01 00 00 3F 00 2B FF D9");
}

TEST(StreamLayout, colour_stream_carries_both_table_sets) {
  SourceImage image = FlatSource(8, 8, 24, 1, 128, 128, 128);
  Encoded e = EncodeWithCore(image, 75, 2);
  ASSERT_FALSE(e.stream.empty());
  std::vector<Segment> segments = SegmentsOf(e.stream);
  // Eight entries are SOI, the five segments with a length, the data and the EOI, so indices 2 to
  // 6 below exist.
  ASSERT_GE(segments.size(), 8u);
  // Twice the 208 table bytes of the grey stream plus 4 for marker and length. The DQT grows in
  // the same way: 2 * 65 + 4 = 134.
  EXPECT_EQ(segments[2].size, 420u);  // DHT, length 418
  EXPECT_EQ(segments[3].size, 134u);  // DQT, length 132
  EXPECT_EQ(segments[4].size, 19u);   // SOF0, length 17
  EXPECT_EQ(segments[5].size, 14u);   // SOS, length 12
  // Three zero blocks: Y "00 1010", Cb and Cr "00 1010" each with the
  // chrominance tables, padded.
  EXPECT_EQ(Hex(e.stream.data() + segments[6].offset, segments[6].size), "28 03");
}

TEST(StreamLayout, frame_and_scan_headers_of_each_sampling) {
  const struct {
    uint8_t sampling;
    const char* sof0;
    const char* sos;
  } cases[] = {
      {0, "FF C0 00 11 08 00 0B 00 0D 03 01 22 00 02 11 01 03 11 01",
       "FF DA 00 0C 03 01 00 02 11 03 11 00 3F 00"},
      {1, "FF C0 00 11 08 00 0B 00 0D 03 01 21 00 02 11 01 03 11 01",
       "FF DA 00 0C 03 01 00 02 11 03 11 00 3F 00"},
      {2, "FF C0 00 11 08 00 0B 00 0D 03 01 11 00 02 11 01 03 11 01",
       "FF DA 00 0C 03 01 00 02 11 03 11 00 3F 00"},
  };
  SourceImage image = FlatSource(13, 11, 32, 0, 10, 200, 30);  // height 11, width 13
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sampling " << int(c.sampling));
    Encoded e = EncodeWithCore(image, 60, c.sampling);
    std::vector<Segment> segments = SegmentsOf(e.stream);
    ASSERT_GE(segments.size(), 6u);
    // Height precedes width in the frame header, so 11 by 13 reads 00 0B 00 0D; unequal sides
    // expose a swap. The cases differ only in the sampling byte of the first component: 22, 21 or
    // 11.
    EXPECT_EQ(Hex(e.stream.data() + segments[4].offset, segments[4].size), c.sof0);
    EXPECT_EQ(Hex(e.stream.data() + segments[5].offset, segments[5].size), c.sos);
  }
}

// DQT values in zig-zag order, per table, read out of a stream.
std::vector<std::vector<uint8_t>> DqtValues(const std::vector<uint8_t>& stream) {
  std::vector<std::vector<uint8_t>> tables;
  for (const Segment& seg : SegmentsOf(stream)) {
    if (seg.marker != 0xDB) continue;
    // The first table starts after marker and length, 4 bytes in. Each table is one identifier
    // byte and 64 values, so the step is 65 and the copy skips the identifier. A colour segment of
    // 134 bytes yields two tables, a grey one of 69 bytes yields one.
    for (size_t at = seg.offset + 4; at < seg.offset + seg.size; at += 65)
      tables.emplace_back(stream.begin() + static_cast<long>(at) + 1,
                          stream.begin() + static_cast<long>(at) + 65);
  }
  return tables;
}

TEST(QualityScaling, landmark_qualities) {
  SourceImage image = FlatSource(8, 8, 24, 1, 0, 0, 0);
  // Inverts the zig-zag: finds the stream position whose natural index is the one asked for. The
  // search succeeds for 0 to 63, so the final zero only serves an index outside the block.
  auto natural = [](const std::vector<uint8_t>& zz, int index) {
    for (int k = 0; k < 64; ++k)
      if (kJpeg_ZigZag[k] == index) return zz[k];
    return uint8_t{0};
  };
  // At quality 50 the scale is 100 percent, and (base * 100 + 50) / 100 gives the base value back.
  auto q50 = DqtValues(EncodeWithCore(image, 50, 2).stream);
  ASSERT_EQ(q50.size(), 2u);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 64; ++i) EXPECT_EQ(natural(q50[t], i), kJpeg_QuantBase[t][1 + i]);
  // Quality 100 makes the scale 0, so each value would round to 0 and is raised to 1, the smallest
  // divisor allowed.
  for (const auto& table : DqtValues(EncodeWithCore(image, 100, 2).stream))
    for (uint8_t v : table) EXPECT_EQ(v, 1);
  // Quality 1 makes the scale 5000: a base of 16 becomes 800 and is cut to 255, the largest value
  // an 8-bit table entry holds.
  for (const auto& table : DqtValues(EncodeWithCore(image, 1, 2).stream))
    for (uint8_t v : table) EXPECT_EQ(v, 255);
  // Quality 75 halves the base: 200 - 2 * 75 = 50, so 16 becomes (800 + 50) / 100 = 8 in integer
  // division.
  auto q75 = DqtValues(EncodeWithCore(image, 75, 2).stream);
  EXPECT_EQ(natural(q75[0], 0), 8);  // 16 -> 8
  EXPECT_EQ(natural(q75[0], 1), 6);  // 11 -> (550 + 50) / 100 = 6
}

// The peer library scales the same base tables with the same rule; every
// quality must give the same 128 values.
TEST(QualityScaling, matches_the_peer_for_every_quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // jpeg_set_defaults picks its settings from the input colour space, so this has to be set first.
  // No destination is needed, as nothing is compressed and only the tables are read.
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  SourceImage image = FlatSource(8, 8, 24, 1, 0, 0, 0);
  for (int quality = 1; quality <= 100; ++quality) {
    // TRUE limits the values to 255 as baseline JPEG requires. Without it the low qualities would
    // give larger 16-bit values and the comparison would fail.
    jpeg_set_quality(&cinfo, quality, TRUE);
    auto ours = DqtValues(EncodeWithCore(image, static_cast<uint8_t>(quality), 2).stream);
    ASSERT_EQ(ours.size(), 2u);
    // The peer keeps its values in natural order and the stream has them in zig-zag order, so
    // position k is compared with entry kJpeg_ZigZag[k].
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 64; ++k)
        ASSERT_EQ(ours[t][k], cinfo.quant_tbl_ptrs[t]->quantval[kJpeg_ZigZag[k]])
            << "quality " << quality << " table " << t << " position " << k;
  }
  jpeg_destroy_compress(&cinfo);
}

TEST(StandardTables, huffman_tables_match_the_peers_defaults) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  // These tables belong to cinfo and are valid until it is destroyed, so all comparisons come
  // before that call.
  const JHUFF_TBL* peer[4] = {cinfo.dc_huff_tbl_ptrs[0], cinfo.ac_huff_tbl_ptrs[0],
                              cinfo.dc_huff_tbl_ptrs[1], cinfo.ac_huff_tbl_ptrs[1]};
  // The high digit is the class, 0 for DC and 1 for AC, and the low digit is the table number. The
  // order must be that of the peer array above.
  const uint8_t classes[4] = {0x00, 0x10, 0x01, 0x11};
  size_t offset = 0;
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    // The luminance pair has to come first and end exactly here, so that a grey stream can take
    // the front part of the same array.
    if (t == 2) {
      EXPECT_EQ(offset, static_cast<size_t>(kJpeg_HuffDataLumaBytes));
    }
    EXPECT_EQ(kJpeg_HuffData[offset], classes[t]);
    int symbols = 0;
    for (int l = 1; l <= 16; ++l) {
      // The peer's bits array leaves entry 0 unused and counts codes of length l at index l. Our
      // class byte fills the same slot, so one index serves both.
      EXPECT_EQ(kJpeg_HuffData[offset + l], peer[t]->bits[l]);
      symbols += peer[t]->bits[l];
    }
    EXPECT_EQ(0, std::memcmp(kJpeg_HuffData + offset + 17, peer[t]->huffval,
                             static_cast<size_t>(symbols)));
    // A table takes one class byte, 16 counts and its symbols: 17 + 12 = 29 bytes for luminance
    // DC.
    offset += 17 + static_cast<size_t>(symbols);
  }
  EXPECT_EQ(offset, static_cast<size_t>(kJpeg_HuffDataBytes));
  jpeg_destroy_compress(&cinfo);
}

TEST(StandardTables, zigzag_walks_the_antidiagonals) {
  int k = 0;
  // s is row plus column, constant along an antidiagonal, and runs from 0 to 14 in an 8x8 block.
  for (int s = 0; s < 15; ++s)
    for (int i = 0; i <= s; ++i) {
      // Odd diagonals run downwards and even ones upwards: s = 1 visits 1 then 8, and s = 2 visits
      // 16, 9, 2.
      int row = (s % 2) ? i : s - i;
      int col = s - row;
      // From s = 8 on, a diagonal also has cells outside the block. They are skipped without
      // advancing k.
      if (row < 8 && col < 8) {
        EXPECT_EQ(kJpeg_ZigZag[k], row * 8 + col) << "position " << k;
        ++k;
      }
    }
  EXPECT_EQ(k, 64);
}

TEST(HuffmanCodes, canonical_codes_from_counts) {
  // Entry i counts the codes of i + 1 bits, so there is one code of 2 bits and there are five of 3
  // bits. The entries left out are zero.
  const uint8_t counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1};  // luminance DC
  uint8_t sizes[256];
  uint16_t codes[256];
  int total = 0;
  Jpeg_BuildHuffSizes(counts, sizes, &total);
  Jpeg_BuildHuffCodes(sizes, total, codes);
  ASSERT_EQ(total, 12);
  // Codes of one length count upwards, and a longer length continues from the next code with a
  // zero appended: after 110 comes 111, which becomes 1110.
  const uint16_t expected[12] = {0b00,   0b010,   0b011,    0b100,     0b101,      0b110,
                                 0b1110, 0b11110, 0b111110, 0b1111110, 0b11111110, 0b111111110};
  const uint8_t expectedSizes[12] = {2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(codes[i], expected[i]) << i;
    EXPECT_EQ(sizes[i], expectedSizes[i]) << i;
  }
}

TEST(StreamLayout, a_grey_image_ignores_the_sampling_mode) {
  // Neither 23 nor 19 is a multiple of 8, so a sampling mode that changed the block grid or the
  // edge padding would show in the stream.
  std::vector<uint8_t> rgb(23 * 19 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
  SourceImage image = MakeSource(rgb, 23, 19, 8, 0);
  Encoded s0 = EncodeWithCore(image, 80, 0);
  ASSERT_FALSE(s0.stream.empty());
  EXPECT_EQ(EncodeWithCore(image, 80, 1).stream, s0.stream);
  EXPECT_EQ(EncodeWithCore(image, 80, 2).stream, s0.stream);
}

TEST(StreamLayout, pixel_orders_with_reversed_bytes_give_the_same_stream) {
  std::vector<uint8_t> rgb(29 * 21 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
  for (int bpp : {16, 24, 32}) {
    for (uint8_t sampling = 0; sampling < 3; ++sampling) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp sampling " << int(sampling));
      // Both sources come from the same RGB triples and differ only in how the bytes are stored.
      // At 16 bits both lose the same low bits, so equality holds there too.
      Encoded windows = EncodeWithCore(MakeSource(rgb, 29, 21, bpp, 1), 70, sampling);
      Encoded other = EncodeWithCore(MakeSource(rgb, 29, 21, bpp, 0), 70, sampling);
      ASSERT_FALSE(windows.stream.empty());
      EXPECT_EQ(windows.stream, other.stream);
    }
  }
}

TEST(StreamLayout, frames_larger_than_16_bits_are_refused) {
  // One row of 65,536 grey pixels: the frame could only say width 0.
  for (auto [width, height] : {std::pair<uint32_t, uint32_t>{65536, 1}, {1, 65536}}) {
    SourceImage image = FlatSource(width, height, 8, 0, 1, 1, 1);
    Jpeg_Params p = ParamsFor(image, 50, 0);
    Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
    EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live), 0x2070u);
    EXPECT_EQ(p.outputSize, 0u);
  }
  // 65,535 is the largest side a 16-bit field can hold, and it has to pass. The header reads
  // height 00 01 and width FF FF.
  SourceImage widest = FlatSource(65535, 1, 8, 0, 1, 1, 1);
  Encoded e = EncodeWithCore(widest, 50, 0);
  ASSERT_FALSE(e.stream.empty());
  EXPECT_EQ(Hex(e.stream.data() + 301, 9), "FF C0 00 0B 08 00 01 FF FF");
}

}  // namespace

namespace {

TEST(StreamLayout, every_kernel_form_writes_the_same_stream) {
  std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(83, 51, 0.5f);
  // Levels above this one would fall back to it, so the loop stops here. On a processor with the
  // portable form alone the inner loop does not run.
  const Jpeg_KernelLevel best = Jpeg_BestKernelLevel();
  for (int bpp : {8, 16, 24, 32}) {
    jpeg_test::SourceImage image = jpeg_test::MakeSource(rgb, 83, 51, bpp, 1);
    for (uint8_t sampling = 0; sampling < 3; ++sampling) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp sampling " << int(sampling));
      Jpeg_SetKernelLevel(Jpeg_KernelPortable);
      jpeg_test::Encoded portable = jpeg_test::EncodeWithCore(image, 77, sampling);
      ASSERT_FALSE(portable.stream.empty());
      for (int level = Jpeg_KernelSse2; level <= best; ++level) {
        // The returned level proves that the requested form is active. After a silent fallback the
        // test would compare a form with itself.
        ASSERT_EQ(Jpeg_SetKernelLevel(static_cast<Jpeg_KernelLevel>(level)), level);
        EXPECT_EQ(jpeg_test::EncodeWithCore(image, 77, sampling).stream, portable.stream)
            << "level " << level;
      }
      // The level outlives the test, so the best one is put back for whatever runs next.
      Jpeg_SetKernelLevel(best);
    }
  }
}

}  // namespace
