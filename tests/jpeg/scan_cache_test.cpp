// The scan cache between the size pass and the encode pass: it holds memory
// only between the two passes of a thread, never more than its limit, and
// gives the bytes a fresh encode pass would write.
#include <gtest/gtest.h>

#include <thread>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tools/sample_images/synthetic_page.h"

namespace {

using namespace jpeg_test;

class ScanCache : public ::testing::Test {
 protected:
  void SetUp() override {
    Jpeg_ReleaseAllCaptures();
    page_ = MakeSource(quarten_samples::SynthesizePage(300, 420), 300, 420, 24, 1);
  }
  void TearDown() override { Jpeg_ReleaseAllCaptures(); }

  // The stream with the cache out of the way.
  std::vector<uint8_t> Fresh(const SourceImage& image, uint8_t quality, uint8_t sampling) {
    const size_t previous = Jpeg_SetScanCacheLimit(0);
    Encoded e = EncodeWithCore(image, quality, sampling);
    Jpeg_SetScanCacheLimit(previous);
    return e.stream;
  }

  SourceImage page_;
};

TEST_F(ScanCache, memory_is_held_from_the_size_pass_to_the_encode_pass_only) {
  Jpeg_Params p = ParamsFor(page_, 85, 0);
  Jpeg_LiveBuffers live{page_.bytes.data(), nullptr};
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
  EXPECT_GT(Jpeg_ScanCacheBytes(), 0u);
  std::vector<uint8_t> out(p.outputSize);
  live.output = out.data();
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF, 0u);
  EXPECT_EQ(Jpeg_ScanCacheBytes(), 0u);
  EXPECT_EQ(out, Fresh(page_, 85, 0));

  // The library's detach releases a capture no encode pass took.
  p.outputSize = 0;
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
  EXPECT_GT(Jpeg_ScanCacheBytes(), 0u);
  Jpeg_ReleaseAllCaptures();
  EXPECT_EQ(Jpeg_ScanCacheBytes(), 0u);
  std::vector<uint8_t> again(p.outputSize);
  live.output = again.data();
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF, 0u);
  EXPECT_EQ(again, out);
}

TEST_F(ScanCache, a_thread_that_ends_releases_its_capture) {
  std::thread worker([this] {
    Jpeg_Params p = ParamsFor(page_, 85, 2);
    Jpeg_LiveBuffers live{page_.bytes.data(), nullptr};
    EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
    EXPECT_GT(Jpeg_ScanCacheBytes(), 0u);
  });
  worker.join();
  EXPECT_EQ(Jpeg_ScanCacheBytes(), 0u);
}

TEST_F(ScanCache, a_scan_larger_than_the_limit_is_not_kept_and_the_stream_is_the_same) {
  const std::vector<uint8_t> expected = Fresh(page_, 95, 2);
  const size_t previous = Jpeg_SetScanCacheLimit(expected.size() / 2);
  Jpeg_Params p = ParamsFor(page_, 95, 2);
  Jpeg_LiveBuffers live{page_.bytes.data(), nullptr};
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
  EXPECT_EQ(Jpeg_ScanCacheBytes(), 0u);
  std::vector<uint8_t> out(p.outputSize);
  live.output = out.data();
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF, 0u);
  EXPECT_EQ(out, expected);
  Jpeg_SetScanCacheLimit(previous);
}

// A size pass that fails keeps nothing; a short output buffer after a good
// size pass fails exactly as without the cache.
TEST_F(ScanCache, failures_keep_nothing_and_short_buffers_fail_as_before) {
  Jpeg_Params p = ParamsFor(page_, 85, 0);
  Jpeg_LiveBuffers live{page_.bytes.data(), nullptr};
  p.sourceSize -= 1;
  EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live), 0x2085u);
  EXPECT_EQ(Jpeg_ScanCacheBytes(), 0u);

  p = ParamsFor(page_, 85, 0);
  ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
  const uint32_t length = p.outputSize;
  for (uint32_t capacity : {length - 1, length - 2, length / 2, 700u}) {
    SCOPED_TRACE(capacity);
    // The expected failure, from a run without the cache.
    const size_t previous = Jpeg_SetScanCacheLimit(0);
    std::vector<uint8_t> plain(capacity + 1, 0xEE);
    Jpeg_Params q = ParamsFor(page_, 85, 0);
    q.outputSize = capacity;
    Jpeg_LiveBuffers plainLive{page_.bytes.data(), plain.data()};
    const DWORD expected = Jpeg_Encode(&q, Jpeg_ModeEncode, &plainLive);
    Jpeg_SetScanCacheLimit(previous);
    EXPECT_NE(expected & 0xFFFF, 0u);

    p = ParamsFor(page_, 85, 0);
    ASSERT_EQ(Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
    std::vector<uint8_t> out(capacity + 1, 0xEE);
    live.output = out.data();
    p.outputSize = capacity;
    EXPECT_EQ(Jpeg_Encode(&p, Jpeg_ModeEncode, &live), expected);
    EXPECT_EQ(p.outputSize, 0u);
    EXPECT_EQ(out, plain);
    live.output = nullptr;
  }
}

}  // namespace
