// The byte streams: bit packing, stuffing and padding agree between the
// memory stream and the counting stream, and a memory stream never writes
// or reads outside its buffer.
#include <gtest/gtest.h>

#include <vector>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/jpeg_fixtures.h"

namespace {

using jpeg_test::Hex;

// A step of a packing case: 0 or 1 is a bit; kFlush flushes; a value of
// kByte + b writes byte b.
constexpr int kFlush = 2;
// Bits and kFlush stay below 0x100, so any step from there up is a byte: 0x142 means write 0x42.
constexpr int kByte = 0x100;

// One expected string serves both streams: the memory stream must store exactly these bytes, the
// counting stream must arrive at their number.
struct PackCase {
  const char* name;
  std::vector<int> steps;
  const char* bytes;  // as the memory stream stores them
};

// Padding fills the rest of the byte with ones, so 101 becomes 1011 1111, or BF. A byte written
// after pending bits leaves the gap zero instead: 111 goes out as 1110 0000, or E0. In the last
// case ten bits give AA, then 11 padded to FF, which takes a stuffed 00.
const PackCase kPackCases[] = {
    {"eight_ones_stuff_a_zero", {1, 1, 1, 1, 1, 1, 1, 1}, "FF 00"},
    {"flush_pads_101_with_ones", {1, 0, 1, kFlush}, "BF"},
    {"flush_of_seven_ones_is_stuffed", {1, 1, 1, 1, 1, 1, 1, kFlush}, "FF 00"},
    {"flush_without_pending_bits_emits_nothing", {kFlush}, ""},
    {"flush_after_a_whole_byte_emits_nothing_more", {0, 1, 0, 1, 0, 1, 0, 1, kFlush}, "55"},
    {"byte_after_pending_bits_sends_them_unpadded", {1, 1, 1, kByte + 0x42}, "E0 42"},
    {"written_bytes_are_never_stuffed", {kByte + 0xFF, kByte + 0xD9}, "FF D9"},
    {"bits_carry_across_bytes", {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, kFlush}, "AA FF 00"},
};

// Runs the steps in order on either kind of stream. A failed step is reported but does not stop
// the run, so the byte comparison after it still shows what was stored.
void RunSteps(Jpeg_Stream* s, const std::vector<int>& steps) {
  for (int step : steps) {
    // This test comes first because kFlush is below kByte and would otherwise be passed to
    // WriteBit as a bit of value 2.
    if (step == kFlush) {
      EXPECT_TRUE(s->FlushBits(s));
    } else if (step >= kByte) {
      EXPECT_TRUE(s->WriteByte(s, static_cast<uint8_t>(step - kByte)));
    } else {
      EXPECT_TRUE(s->WriteBit(s, step));
    }
  }
}

class PackTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackTest, memory_stream_stores_and_counting_stream_counts_the_same_bytes) {
  const PackCase& c = GetParam();
  Jpeg_ResetStatus();
  // The longest case stores three bytes, so room never decides a result here.
  uint8_t buffer[16] = {};
  Jpeg_Stream mem;
  Jpeg_MemStream(&mem, sizeof buffer, buffer);
  RunSteps(&mem, c.steps);
  EXPECT_EQ(Hex(buffer, mem.position), c.bytes);

  // The counting stream gets no buffer; its position is compared with the one the memory stream
  // reached on the same steps.
  Jpeg_Stream count;
  Jpeg_CountStream(&count);
  RunSteps(&count, c.steps);
  EXPECT_EQ(count.position, mem.position);
  EXPECT_EQ(count.capacity, mem.position);  // the extent
  // The status was reset once, before both runs, so this covers the two streams together.
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase);
}

// The case name becomes part of the test name, which googletest limits to letters, digits and
// underscores and wants unique in the suite.
INSTANTIATE_TEST_SUITE_P(Cases, PackTest, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemStream, write16_that_runs_out_of_room_stores_what_fits_and_sets_the_bounds_bit) {
  Jpeg_ResetStatus();
  uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  Jpeg_Stream s;
  // The stream is told of three of the four bytes, so the last EE is a guard that shows any write
  // past the end.
  Jpeg_MemStream(&s, 3, buffer);
  s.SetWriteByteOrder(&s, 0);
  EXPECT_TRUE(s.Write16(&s, 0xFFD8));
  // The high byte 00 takes the third and last place and the low byte 10 finds none, so a failed
  // write can still leave its first byte behind.
  EXPECT_FALSE(s.Write16(&s, 0x0010));
  EXPECT_EQ(Hex(buffer, 4), "FF D8 00 EE");
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);
}

TEST(MemStream, byte_orders_of_16_and_32_bit_writes) {
  // Two rounds of 2 + 4 bytes fill the twelve exactly, which also checks that a write ending right
  // at the capacity succeeds.
  uint8_t buffer[12] = {};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, sizeof buffer, buffer);  // starts little-endian
  EXPECT_TRUE(s.Write16(&s, 0x1234));
  EXPECT_TRUE(s.Write32(&s, 0xA1B2C3D4));
  s.SetWriteByteOrder(&s, 0);
  EXPECT_TRUE(s.Write16(&s, 0x1234));
  EXPECT_TRUE(s.Write32(&s, 0xA1B2C3D4));
  EXPECT_EQ(Hex(buffer, 12), "34 12 D4 C3 B2 A1 12 34 A1 B2 C3 D4");
}

TEST(MemStream, a_stuffed_byte_without_room_for_its_zero_is_not_written) {
  Jpeg_ResetStatus();
  uint8_t buffer[2] = {0xEE, 0xEE};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, 1, buffer);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(s.WriteBit(&s, 1));
  // The eighth one completes FF, which needs two places with its zero. Only one is there, so
  // neither byte is stored and the position stays at 0.
  EXPECT_FALSE(s.WriteBit(&s, 1));
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);

  // WriteBits reports the same lack of room without a status bit.
  Jpeg_ResetStatus();
  Jpeg_MemStream(&s, 1, buffer);
  EXPECT_FALSE(s.WriteBits(&s, 8, 0xFF));
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase);
  // FlushBits fails with the bit.
  Jpeg_MemStream(&s, 0, buffer);
  // A single bit is only held back, so it succeeds even with no room at all; the lack shows once
  // the flush has to store the padded byte.
  ASSERT_TRUE(s.WriteBit(&s, 0));
  EXPECT_FALSE(s.FlushBits(&s));
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);
}

TEST(MemStream, write_bits_takes_the_low_bits_most_significant_first) {
  uint8_t buffer[4] = {};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, sizeof buffer, buffer);
  // Twelve bits leave AB stored and the four bits of C pending; the next four bits complete C5.
  EXPECT_TRUE(s.WriteBits(&s, 12, 0xFABC));  // only ABC
  EXPECT_TRUE(s.WriteBits(&s, 4, 0x5));
  EXPECT_EQ(Hex(buffer, s.position), "AB C5");
}

TEST(MemStream, a_null_buffer_has_no_room_whatever_its_size) {
  Jpeg_ResetStatus();
  Jpeg_Stream s;
  // The claimed size of 1000 must not count without a buffer, or the write and the read below
  // would go through a null pointer.
  Jpeg_MemStream(&s, 1000, nullptr);
  EXPECT_EQ(s.capacity, 0u);
  EXPECT_FALSE(s.WriteByte(&s, 1));
  uint8_t b;
  EXPECT_FALSE(s.ReadByte(&s, &b));
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);
}

TEST(MemStream, reads_follow_the_selected_order_and_stop_at_the_end) {
  uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, sizeof data, data);
  uint16_t v16;
  uint32_t v32;
  uint8_t v8;
  ASSERT_TRUE(s.Read16(&s, &v16));
  EXPECT_EQ(v16, 0x0201);
  s.SetReadByteOrder(&s, 0);
  ASSERT_TRUE(s.Read32(&s, &v32));
  EXPECT_EQ(v32, 0x03040506u);
  // Reset here so that the bounds bit checked next can come only from the read that fails.
  Jpeg_ResetStatus();
  // The failed read must not use up the byte that is left: the ReadByte after it still gets 07.
  EXPECT_FALSE(s.Read16(&s, &v16));  // one byte left
  EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);
  ASSERT_TRUE(s.ReadByte(&s, &v8));
  EXPECT_EQ(v8, 0x07);
  EXPECT_FALSE(s.ReadByte(&s, &v8));
}

TEST(MemStream, read_bit_unstuffs_and_rejects_a_bad_follower) {
  uint8_t good[] = {0xFF, 0x00, 0x80};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, sizeof good, good);
  // The loop runs until the data ends. FF 00 yields eight ones with the zero dropped, and 80
  // yields a one and seven zeros, sixteen bits in all.
  std::string bits;
  uint8_t bit;
  while (s.ReadBit(&s, &bit)) bits += static_cast<char>('0' + bit);
  EXPECT_EQ(bits, "1111111110000000");

  // FF followed by something other than 00, and FF with nothing after it, both fail on the very
  // first bit: the follower is checked before any bit of the FF is handed out.
  for (auto bad : {std::vector<uint8_t>{0xFF, 0x12}, std::vector<uint8_t>{0xFF}}) {
    Jpeg_ResetStatus();
    Jpeg_MemStream(&s, static_cast<uint32_t>(bad.size()), bad.data());
    EXPECT_FALSE(s.ReadBit(&s, &bit));
    EXPECT_EQ(Jpeg_GetStatus(), Jpeg_StatusBase | Jpeg_StatusBounds);
  }
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. Position 10
// separates the streams: the memory stream refuses to stand at its capacity, while the counting
// stream may stand at its extent. A refused seek, such as -5 from position 4 or the unknown origin
// 3, leaves the position at 4.
TEST(Streams, seek_by_origin) {
  struct SeekCase {
    int32_t offset;
    int origin;
    bool memOk;
    uint32_t memPosition;
    bool countOk;
    uint32_t countPosition;
  };
  // Both streams start at position 4; the memory stream holds 10 bytes and
  // the counting stream has an extent of 10.
  const SeekCase cases[] = {
      {3, 0, true, 3, true, 3},   {2, 1, true, 6, true, 6},    {-1, 2, true, 9, true, 9},
      {0, 2, false, 4, true, 10}, {10, 0, false, 4, true, 10}, {-5, 1, false, 4, false, 4},
      {1, 3, false, 4, false, 4},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
    uint8_t buffer[10] = {};
    Jpeg_Stream mem, count;
    Jpeg_MemStream(&mem, sizeof buffer, buffer);
    // The fields are set directly, so the starting state does not depend on the write functions.
    mem.position = 4;
    Jpeg_CountStream(&count);
    count.capacity = 10;
    count.position = 4;
    EXPECT_EQ(mem.Seek(&mem, c.offset, c.origin) != 0, c.memOk);
    EXPECT_EQ(mem.GetPosition(&mem), c.memPosition);
    EXPECT_EQ(count.Seek(&count, c.offset, c.origin) != 0, c.countOk);
    EXPECT_EQ(count.GetPosition(&count), c.countPosition);
    EXPECT_EQ(count.capacity, 10u);  // seeking never moves the extent
  }
}

TEST(CountStream, cannot_read) {
  Jpeg_Stream s;
  // This stream is set up without a buffer, so each read has to fail; the variables are just
  // places to read into.
  Jpeg_CountStream(&s);
  uint8_t b;
  uint16_t w;
  uint32_t d;
  EXPECT_FALSE(s.ReadBit(&s, &b));
  EXPECT_FALSE(s.ReadByte(&s, &b));
  EXPECT_FALSE(s.Read16(&s, &w));
  EXPECT_FALSE(s.Read32(&s, &d));
}

TEST(AppendRun, stores_whole_runs_or_nothing) {
  uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  const uint8_t run[] = {1, 2, 3};
  Jpeg_Stream s;
  Jpeg_MemStream(&s, sizeof buffer, buffer);
  EXPECT_TRUE(Jpeg_AppendRun(&s, true, run, 3));
  // Two more bytes after the first three would need five places of four. Nothing of the run is
  // stored, so the last EE survives, though the position still moves by the whole length.
  EXPECT_FALSE(Jpeg_AppendRun(&s, true, run, 2));
  EXPECT_EQ(Hex(buffer, 4), "01 02 03 EE");
  EXPECT_EQ(s.position, 5u);  // past the capacity, as the failure leaves it

  // The same two runs without a capacity both succeed and give the extent 3 + 2 = 5.
  Jpeg_CountStream(&s);
  EXPECT_TRUE(Jpeg_AppendRun(&s, false, run, 3));
  EXPECT_TRUE(Jpeg_AppendRun(&s, false, run, 2));
  EXPECT_EQ(s.capacity, 5u);
}

}  // namespace
