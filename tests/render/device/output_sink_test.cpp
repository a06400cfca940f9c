// The output sink: buffering, direct writes, suppressed and failed output,
// and the page store while pages are held.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/spool_control.h"
#include "render/device/output_sink.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

// The values count up from first and wrap after 255, so a lost, repeated or swapped byte shows up
// in a comparison.
Bytes Counting(size_t count, uint8_t first) {
  Bytes out(count);
  std::iota(out.begin(), out.end(), first);
  return out;
}

struct BufferCase {
  const char* name;
  std::vector<size_t> writes;  // byte counts, in order
  size_t jobBytes;             // what the spooler has afterwards
  DWORD held;                  // what the buffer holds afterwards
};

class OutputBufferTest : public JobTest, public ::testing::WithParamInterface<BufferCase> {};

// Sizes are checked before the flush, to see what was sent early, and the content after it, when
// everything must have arrived.
TEST_P(OutputBufferTest, holds_until_full_and_sends_large_blocks_directly) {
  const BufferCase& c = GetParam();
  Bytes all;
  uint8_t next = 0;
  for (size_t count : c.writes) {
    Bytes part = Counting(count, next);
    // Each block goes on counting where the last one ended, so blocks sent in the wrong order
    // would not compare equal.
    next = static_cast<uint8_t>(next + count);
    ASSERT_TRUE(Rdr_WriteOutput(pdev(), part.data(), static_cast<DWORD>(part.size())));
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_EQ(JobBytes().size(), c.jobBytes);
  EXPECT_EQ(pdev()->dwOutBufUsed, c.held);
  ASSERT_TRUE(Rdr_FlushOutput(pdev()));
  EXPECT_EQ(pdev()->dwOutBufUsed, 0u);
  EXPECT_EQ(JobBytes(), all) << "bytes reach the spooler complete and in order";
  // The flag must be set exactly when something was written; the empty write must leave it clear.
  EXPECT_EQ((pdev()->dwOutputState & RDR_STATE_BYTES_WRITTEN) != 0, !all.empty());
}

// With a capacity of 512, a block that would bring the buffer to 512 or more first sends what is
// held. After 511 single bytes, one more makes 512, so 511 go out and 1 stays; 10 then 502
// likewise sends 10 and holds 502. A block of 512 into an empty buffer has nothing to send ahead
// of it and is held whole. Only a block larger than the capacity skips the buffer: 10 then 513
// sends all 523.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputBufferTest,
    ::testing::Values(BufferCase{"bytes_511_held", std::vector<size_t>(511, 1), 0, 511},
                      BufferCase{"byte_512_flushes_511_then_is_held", std::vector<size_t>(512, 1),
                                 511, 1},
                      BufferCase{"block_513_after_10_goes_direct", {10, 513}, 523, 0},
                      BufferCase{"block_512_fills_the_buffer", {512}, 0, 512},
                      BufferCase{"reaching_capacity_flushes_first", {10, 502}, 10, 502},
                      BufferCase{"empty_write_changes_nothing", {0}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Suppressed output still runs through the buffer: 20 bytes are held, and the flush empties the
// buffer and sets the written flag although the job gets nothing. The 600 bytes exceed the
// capacity and so cover the direct path too.
TEST_F(JobTest, no_output_flag_drops_bytes_and_reports_success) {
  pdev()->dwNoOutput = 1;
  Bytes small = Counting(20, 0), large = Counting(600, 0);
  EXPECT_TRUE(Rdr_WriteOutput(pdev(), small.data(), 20));
  EXPECT_EQ(pdev()->dwOutBufUsed, 20u);
  EXPECT_TRUE(Rdr_FlushOutput(pdev()));
  EXPECT_EQ(pdev()->dwOutBufUsed, 0u);
  EXPECT_NE(pdev()->dwOutputState & RDR_STATE_BYTES_WRITTEN, 0u);
  EXPECT_TRUE(Rdr_WriteOutput(pdev(), large.data(), 600));
  EXPECT_TRUE(JobBytes().empty());
  EXPECT_EQ(pdev()->dwOutputState & RDR_STATE_STOPPED, 0u);
}

// The stopped state is sticky. It is set by the failing flush and not by the write before it,
// which only filled the buffer.
TEST_F(JobTest, failed_write_stops_all_later_output_until_the_state_is_cleared) {
  Bytes part = Counting(100, 0);
  ASSERT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 100));
  Plat_SetWritePrinterFault(PLAT_WRITE_FAIL, 0);
  EXPECT_FALSE(Rdr_FlushOutput(pdev()));
  EXPECT_NE(pdev()->dwOutputState & RDR_STATE_STOPPED, 0u);

  // The spooler works again, but the job has lost bytes: nothing more goes
  // out and every call says so.
  Plat_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
  EXPECT_FALSE(Rdr_WriteOutput(pdev(), part.data(), 100));
  Bytes large = Counting(700, 0);
  EXPECT_FALSE(Rdr_WriteOutput(pdev(), large.data(), 700));
  EXPECT_FALSE(Rdr_FlushOutput(pdev()));
  EXPECT_FALSE(Rdr_FlushOutput(pdev())) << "an empty buffer still reports the earlier loss";
  EXPECT_TRUE(JobBytes().empty());

  pdev()->dwOutputState = 0;  // what the end of the document does
  EXPECT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 100));
  EXPECT_TRUE(Rdr_FlushOutput(pdev()));
  // Just one copy of part arrives, so the 100 bytes buffered before the failure were dropped and
  // not sent late.
  EXPECT_EQ(JobBytes(), part);
}

// The fault lets 300 bytes through before failing. A block of 1000 is larger than the buffer, so
// it goes straight to the spooler and the partial result is visible at once.
TEST_F(JobTest, write_failing_midway_keeps_the_bytes_taken_before) {
  Plat_SetWritePrinterFault(PLAT_WRITE_FAIL, 300);
  Bytes large = Counting(1000, 0);
  EXPECT_FALSE(Rdr_WriteOutput(pdev(), large.data(), 1000));
  EXPECT_EQ(JobBytes(), Bytes(large.begin(), large.begin() + 300));
}

// No progress must end in the stopped state just as an error does. 600 bytes are over the
// capacity, so the write call itself meets the fault.
TEST_F(JobTest, spooler_taking_nothing_counts_as_a_failed_write) {
  Plat_SetWritePrinterFault(PLAT_WRITE_TAKE_NOTHING, 0);
  Bytes large = Counting(600, 0);
  EXPECT_FALSE(Rdr_WriteOutput(pdev(), large.data(), 600));
  EXPECT_NE(pdev()->dwOutputState & RDR_STATE_STOPPED, 0u);
}

TEST_F(JobTest, held_pages_go_to_the_page_store_not_the_spooler) {
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  ASSERT_NE(store, nullptr);
  Bytes part = Counting(30, 5);
  pdev()->dwHold = 1;
  // Hold switch without a store: still the buffer.
  ASSERT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 30));
  EXPECT_EQ(pdev()->dwOutBufUsed, 30u);
  Rdr_SetSlot(pdev()->pPageStore, Rdr_LiveOf(pdev())->pPageStore, store);
  ASSERT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 30));
  EXPECT_EQ(StoreBytes(store), part);
  // Still 30 from the write before, so the held bytes passed the buffer by.
  EXPECT_EQ(pdev()->dwOutBufUsed, 30u);
  pdev()->dwHold = 0;
  ASSERT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 30));
  EXPECT_EQ(pdev()->dwOutBufUsed, 60u);
  // The slot is emptied before the store is freed, so the record does not keep a pointer to a dead
  // store into TearDown.
  Rdr_SetSlot(pdev()->pPageStore, Rdr_LiveOf(pdev())->pPageStore, static_cast<Spl_Store*>(nullptr));
  Spl_FreeStore(store);
}

TEST_F(JobTest, without_a_buffer_area_bytes_go_straight_out) {
  // TearDown frees the buffer once more, so Rdr_FreeOutputBuffer has to accept a record that no
  // longer has one.
  Rdr_FreeOutputBuffer(pdev());
  Bytes part = Counting(3, 1);
  EXPECT_TRUE(Rdr_WriteOutput(pdev(), part.data(), 3));
  // No flush is needed here, while with a buffer these 3 bytes would have been held.
  EXPECT_EQ(JobBytes(), part);
}

// Work area 10 holds the output buffer. The requested 512 is the usable capacity, and the bytes
// begin RDR_OUTBUF_HEAD into the area, not at its start.
TEST_F(JobTest, buffer_area_is_whole_granules_with_the_head_in_front) {
  EXPECT_EQ(pdev()->dwOutBufCapacity, 512u);
  EXPECT_EQ(pdev()->WorkAreaSizes[10], RDR_OUTBUF_GRANULE);
  EXPECT_EQ(Rdr_OutputBufferBytes(pdev()),
            static_cast<BYTE*>(Rdr_LiveOf(pdev())->WorkAreas[10]) + RDR_OUTBUF_HEAD);
}

}  // namespace
}  // namespace quarten_test
