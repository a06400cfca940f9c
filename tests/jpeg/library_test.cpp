// QUARTENJ as the rendering core sees it: loaded by full path, bound by
// name, called once to measure and once to encode.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>
#include <thread>

#include "common/jpeg_params.h"
#include "platform/win_base.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tests/support/state_root.h"
#include "tools/sample_images/synthetic_page.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

using namespace jpeg_test;

// Loads the encoder library for each test and drives it through its one entry point,
// Jpeg_EncodeStart, with a parameter record and a pair of live buffers. A measure pass writes the
// stream size to outputSize; the caller allocates that much, and the encode pass reads outputSize
// as the capacity and replaces it with the bytes written, or 0 when a pass fails. Refused
// parameters leave it alone. The low 16 bits of the result are the status, and on success the
// upper 16 bits repeat those of the size. Tests cover refusals, short buffers, repeated calls,
// changed pixels and concurrent callers.
class EncoderLibrary : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The path string is a temporary that lives until the end of this statement, which is long
    // enough for the call.
    module_ =
        LoadLibraryW(reinterpret_cast<LPCWSTR>(quarten_test::DriverPath("QUARTENJ.DLL").c_str()));
    ASSERT_NE(module_, nullptr);
    encode_ = reinterpret_cast<Jpeg_EncodeStartProc>(GetProcAddress(module_, "Jpeg_EncodeStart"));
    ASSERT_NE(encode_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the handle may still be null. After
    // the release encode_ points into an unloaded library and must not be called.
    if (module_) FreeLibrary(module_);
    StateRootTest::TearDown();
  }

  // Both passes, as the image writer runs them.
  std::vector<uint8_t> Encode(const SourceImage& image, uint8_t quality, uint8_t sampling) {
    // One record serves both passes, because the size that the first pass leaves in it is the
    // capacity the second one works with.
    Jpeg_Params p = ParamsFor(image, quality, sampling);
    Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
    // A long stream has a non-zero result even on success, so only the low half is tested. An
    // empty vector tells the caller that a pass failed.
    if (encode_(&p, Jpeg_ModeMeasure, &live) & 0xFFFF) return {};
    std::vector<uint8_t> out(p.outputSize);
    live.output = out.data();
    // Kept aside because the encode pass overwrites outputSize. The two have to agree, or the
    // buffer was sized for another stream.
    DWORD measured = p.outputSize;
    if (encode_(&p, Jpeg_ModeEncode, &live) & 0xFFFF) return {};
    EXPECT_EQ(p.outputSize, measured);
    return out;
  }

  HMODULE module_ = nullptr;
  Jpeg_EncodeStartProc encode_ = nullptr;
};

TEST_F(EncoderLibrary, exports_only_the_encoder_and_its_attach) {
  std::string out;
  ASSERT_EQ(quarten_test::RunCommand(
                "readelf -W --dyn-syms " + quarten_test::DriverDir() + "/QUARTENJ.DLL", &out),
            0);
  std::vector<std::string> defined;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // UND marks symbols the library imports. Requiring GLOBAL also drops the table headings and
    // the local and weak symbols.
    if (line.find(" UND ") != std::string::npos || line.find("GLOBAL") == std::string::npos)
      continue;
    // The symbol name is the last column, so it starts after the last space.
    defined.push_back(line.substr(line.rfind(' ') + 1));
  }
  // The symbol table has no order to rely on, so the names are sorted before the comparison.
  std::sort(defined.begin(), defined.end());
  EXPECT_EQ(defined, (std::vector<std::string>{"DllMain", "Jpeg_EncodeStart"}));
}

TEST_F(EncoderLibrary, refused_parameters_return_their_code_and_leave_the_size) {
  struct Case {
    const char* name;
    // Changes one or two inputs of an otherwise valid call. Cases with two bad inputs fix the
    // order of the checks, because the code returned is that of the check made first.
    void (*change)(Jpeg_Params&, DWORD&);
    DWORD expected;
  };
  const Case cases[] = {
      {"width_0", [](Jpeg_Params& p, DWORD&) { p.width = 0; }, 0x2030},
      {"height_0", [](Jpeg_Params& p, DWORD&) { p.height = 0; }, 0x2030},
      {"quality_0", [](Jpeg_Params& p, DWORD&) { p.quality = 0; }, 0x2F00},
      {"quality_101", [](Jpeg_Params& p, DWORD&) { p.quality = 101; }, 0x2F00},
      {"sampling_3", [](Jpeg_Params& p, DWORD&) { p.sampling = 3; }, 0x2F00},
      {"mode_2", [](Jpeg_Params&, DWORD& mode) { mode = 2; }, 0x2F00},
      {"depth_15", [](Jpeg_Params& p, DWORD&) { p.bitsPerPixel = 15; }, 0x21A0},
      {"depth_1", [](Jpeg_Params& p, DWORD&) { p.bitsPerPixel = 1; }, 0x21A0},
      {"width_checked_before_quality", [](Jpeg_Params& p, DWORD&) { p.width = 0, p.quality = 0; },
       0x2030},
      {"quality_checked_before_depth",
       [](Jpeg_Params& p, DWORD&) { p.quality = 0, p.bitsPerPixel = 15; }, 0x2F00},
      {"sampling_checked_for_grey_too",
       [](Jpeg_Params& p, DWORD&) { p.bitsPerPixel = 8, p.sampling = 9; }, 0x2F00},
  };
  SourceImage image = FlatSource(8, 8, 24, 1, 1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Jpeg_Params p = ParamsFor(image, 75, 0);
    // A marker value: a refused call must leave it as it is, unlike a pass that starts and then
    // fails, which sets the size to 0.
    p.outputSize = 12345;
    DWORD mode = Jpeg_ModeEncode;
    c.change(p, mode);
    // The output is null although the mode is encode. The parameter checks come first, so their
    // code is expected and not the 0x2005 of a missing buffer.
    Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
    EXPECT_EQ(encode_(&p, mode, &live), c.expected);
    EXPECT_EQ(p.outputSize, 12345u);
  }
}

TEST_F(EncoderLibrary, grey_8x8_measures_327_and_short_buffers_fail_with_their_codes) {
  SourceImage image = FlatSource(8, 8, 8, 0, 128, 128, 128);
  // Mid grey has no non-zero coefficient at any quality and the tables have a fixed size, so the
  // length stays at 327 throughout.
  for (uint8_t quality : {1, 50, 100}) {
    for (uint8_t sampling : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message()
                   << "quality " << int(quality) << " sampling " << int(sampling));
      Jpeg_Params p = ParamsFor(image, quality, sampling);
      Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
      EXPECT_EQ(encode_(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
      ASSERT_EQ(p.outputSize, 327u);

      std::vector<uint8_t> full(327);
      live.output = full.data();
      EXPECT_EQ(encode_(&p, Jpeg_ModeEncode, &live), 0u);
      EXPECT_EQ(p.outputSize, 327u);
      EXPECT_EQ(Hex(full.data() + 314, 13), "FF DA 00 08 01 01 00 00 3F 00 2B FF D9");

      // The code names the part that did not fit. In this stream APP0 starts at byte 2, DHT at 20,
      // DQT at 232, the frame header at 301, the scan header at 314, the data at 324 and the EOI
      // at 325. A capacity of 300 therefore stops at the last DQT byte, and 325 holds everything
      // but the EOI.
      const struct {
        uint32_t capacity;
        DWORD expected;
      } shortCases[] = {
          {326, 0x2005},                 // the EOI marker does not fit
          {325, 0x2005}, {324, 0x2085},  // the data byte does not fit
          {320, 0x2085},                 // inside the scan header
          {310, 0x2075},                 // inside the frame header
          {300, 0x2055},                 // the last DQT byte
          {250, 0x2055}, {100, 0x2045},  // inside DHT
          {10, 0x2095},                  // inside APP0
          {1, 0x2005},                   // SOI has no bit of its own
          {0, 0x2005},
      };
      for (const auto& c : shortCases) {
        SCOPED_TRACE(c.capacity);
        // The extra byte past the capacity is a guard: it must still be 0xEE after the call.
        std::vector<uint8_t> out(c.capacity + 1, 0xEE);
        live.output = out.data();
        // Has to be set again in each round, since the failed call before it left 0.
        p.outputSize = c.capacity;
        EXPECT_EQ(encode_(&p, Jpeg_ModeEncode, &live), c.expected);
        EXPECT_EQ(p.outputSize, 0u);
        EXPECT_EQ(out[c.capacity], 0xEE);  // nothing beyond the buffer
        // What was written before the failure is the start of the full stream. The last byte of
        // the capacity is left out of the comparison, and capacity 0 is handled apart because 0 -
        // 1 would wrap to a huge length.
        EXPECT_EQ(0, std::memcmp(out.data(), full.data(), c.capacity > 0 ? c.capacity - 1 : 0));
      }
    }
  }
}

TEST_F(EncoderLibrary, mode_is_read_from_its_low_byte_only) {
  SourceImage image = FlatSource(8, 8, 8, 0, 128, 128, 128);
  Jpeg_Params p = ParamsFor(image, 50, 0);
  Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
  // The low byte of 0x1200 is 0, the measure mode, so the call succeeds without an output buffer.
  // The low byte of 0x1202 is 2, which is refused.
  EXPECT_EQ(encode_(&p, 0x1200, &live), 0u);
  EXPECT_EQ(p.outputSize, 327u);
  EXPECT_EQ(encode_(&p, 0x1202, &live), 0x2F00u);
}

TEST_F(EncoderLibrary, passes_agree_and_repeat_byte_for_byte) {
  std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(67, 45);
  for (int bpp : {8, 16, 24, 32}) {
    SourceImage image = MakeSource(rgb, 67, 45, bpp, 1);
    for (uint8_t sampling : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << bpp << " bpp sampling " << int(sampling));
      std::vector<uint8_t> first = Encode(image, 85, sampling);
      ASSERT_FALSE(first.empty());
      EXPECT_EQ(Encode(image, 85, sampling), first);
      // The same record and buffer a second time.
      Jpeg_Params p = ParamsFor(image, 85, sampling);
      // The encode pass runs here with a capacity set by hand and no size pass of this record
      // before it.
      p.outputSize = static_cast<uint32_t>(first.size());
      std::vector<uint8_t> again(first.size());
      Jpeg_LiveBuffers live{image.bytes.data(), again.data()};
      ASSERT_EQ(encode_(&p, Jpeg_ModeEncode, &live), 0u);
      // The first call left the written size in the record, which is also the capacity needed, so
      // the record can be used again unchanged.
      ASSERT_EQ(encode_(&p, Jpeg_ModeEncode, &live), 0u);
      EXPECT_EQ(again, first);
    }
  }
}

TEST_F(EncoderLibrary, result_carries_the_upper_half_of_a_long_stream) {
  // Noise compresses badly: well over 64 KB.
  std::vector<uint8_t> rgb(200 * 200 * 3);
  uint32_t x = 12345;
  // The unsigned multiplication wraps at 32 bits, which is well defined. The byte is taken from
  // bits 16 to 23, because the low bits of such a generator repeat after few steps.
  for (auto& v : rgb) v = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  SourceImage image = MakeSource(rgb, 200, 200, 24, 1);
  Jpeg_Params p = ParamsFor(image, 100, 2);
  Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
  DWORD result = encode_(&p, Jpeg_ModeMeasure, &live);
  // Below 65,536 bytes the upper half would be zero and the next check would prove nothing.
  ASSERT_GT(p.outputSize, 0x10000u);
  // A size of 0x1D4C0, for example, gives 0x10000: the status half is zero for success, and the
  // full size is read from the record.
  EXPECT_EQ(result, p.outputSize & 0xFFFF0000u);
  std::vector<uint8_t> out(p.outputSize);
  live.output = out.data();
  EXPECT_EQ(encode_(&p, Jpeg_ModeEncode, &live), p.outputSize & 0xFFFF0000u);
  Decoded d = DecodeWithPeer(out, true);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.warnings, 0);
}

TEST_F(EncoderLibrary, missing_buffers_fail_the_pass_instead_of_being_touched) {
  SourceImage image = FlatSource(8, 8, 24, 1, 1, 2, 3);
  Jpeg_Params p = ParamsFor(image, 50, 0);
  // No source: the first MCU finds no pixels.
  Jpeg_LiveBuffers noSource{nullptr, nullptr};
  // The headers do not depend on the pixels, so the pass gets as far as the scan and fails with
  // its code. A null buffer pair counts as a missing source.
  EXPECT_EQ(encode_(&p, Jpeg_ModeMeasure, &noSource), 0x2085u);
  EXPECT_EQ(encode_(&p, Jpeg_ModeMeasure, nullptr), 0x2085u);
  // No output buffer although the record claims room: nothing fits.
  Jpeg_LiveBuffers noOutput{image.bytes.data(), nullptr};
  // The claimed room would be enough for this image, so the failure comes from the null pointer
  // and not from the capacity.
  p.outputSize = 4096;
  EXPECT_EQ(encode_(&p, Jpeg_ModeEncode, &noOutput), 0x2005u);
  EXPECT_EQ(p.outputSize, 0u);
}

// Each thread's call gets its own status: a failure code is never mixed with
// another thread's call that starts or fails at the same moment.
TEST_F(EncoderLibrary, concurrent_calls_keep_their_own_status) {
  SourceImage image = FlatSource(32, 32, 24, 1, 50, 100, 150);
  std::atomic<int> wrong{0};
  auto run = [&](uint32_t sourceSize, uint32_t outputSize, DWORD expected) {
    // Each thread has its own output buffer, record and buffer pair. The image is shared but only
    // read.
    std::vector<uint8_t> out(outputSize + 1);
    for (int i = 0; i < 300; ++i) {
      Jpeg_Params p = ParamsFor(image, 50, 0);
      p.sourceSize = sourceSize;
      // Set in each round, as the call before it replaced the value with 0 or with the written
      // size.
      p.outputSize = outputSize;
      Jpeg_LiveBuffers live{image.bytes.data(), out.data()};
      if (encode_(&p, Jpeg_ModeEncode, &live) != expected) ++wrong;
    }
  };
  const uint32_t full = static_cast<uint32_t>(image.bytes.size());
  // One byte less than the image needs, so the scan fails when it reaches the missing pixel data.
  // The output is large enough not to fail first.
  std::thread a(run, full - 1, 100000, 0x2085);  // source short
  std::thread b(run, full, 10, 0x2095);          // output short in APP0
  // The stream is under 64 KB, so the upper half of the result is zero and success is exactly 0.
  std::thread c(run, full, 2000, 0u);            // succeeds
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The size pass keeps its coded scan for the encode pass; pixels that
// change in between are encoded afresh: the encode pass then writes the new
// image's stream when it fits the buffer sized for the old one, and fails
// as a too-small buffer fails when it does not, never the old stream.
TEST_F(EncoderLibrary, pixels_changed_between_the_passes_are_encoded_afresh) {
  const std::vector<uint8_t> rgb = quarten_samples::SynthesizePage(200, 283);
  const struct {
    const char* name;
    int bpp;
    uint8_t sampling;
    // Rows are stored bottom-up, so offset 0 lies in the bottom row and row height - 1 is the top
    // one.
    size_t (*offset)(const SourceImage&);  // the byte changed
    uint8_t value;
  } cases[] = {
      {"first_byte_bottom_row", 24, 0, [](const SourceImage&) -> size_t { return 0; }, 0x00},
      {"last_pixel_top_row", 24, 2,
       [](const SourceImage& i) -> size_t {
         // The last byte of the buffer: 282 * 600 + 199 * 3 + 2 = 169,799 of 169,800. A comparison
         // that stopped short of the end would miss the change. The factor size_t{1} makes the
         // product use the width of size_t.
         return size_t{1} * (i.height - 1) * StrideOf(i.width, 24) + (i.width - 1) * 3 + 2;
       },
       0x00},
      {"middle_white_to_black", 24, 0,
       [](const SourceImage& i) -> size_t {
         return size_t{1} * (i.height / 2) * StrideOf(i.width, 24) + 300;
       },
       0x00},
      {"middle_grey", 8, 0,
       [](const SourceImage& i) -> size_t {
         return size_t{1} * (i.height / 3) * StrideOf(i.width, 8) + 77;
       },
       0x40},
      {"unused_fourth_byte", 32, 1,
       [](const SourceImage& i) -> size_t {
         // The fourth byte of pixel 50, which carries no colour. The source bytes differ but the
         // picture does not.
         return size_t{1} * (i.height / 2) * StrideOf(i.width, 32) + 4 * 50 + 3;
       },
       0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SourceImage image = MakeSource(rgb, 200, 283, c.bpp, 1);
    SourceImage changed = image;
    changed.bytes[c.offset(changed)] = c.value;
    // Guards against a new value equal to the old one, which would leave nothing to detect.
    ASSERT_NE(changed.bytes, image.bytes);
    const std::vector<uint8_t> fresh = Encode(changed, 85, c.sampling);
    ASSERT_FALSE(fresh.empty());

    // The size pass on the old pixels, then the change, then the encode
    // pass into a buffer of the measured size.
    Jpeg_Params p = ParamsFor(image, 85, c.sampling);
    Jpeg_LiveBuffers live{image.bytes.data(), nullptr};
    ASSERT_EQ(encode_(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
    const std::vector<uint8_t> stale = Encode(image, 85, c.sampling);
    // Encode in the line before ran both passes itself, so the size pass is repeated. The last
    // scan kept is then the one of the old pixels, directly before they change.
    ASSERT_EQ(encode_(&p, Jpeg_ModeMeasure, &live) & 0xFFFF, 0u);
    // The sizes are equal, so the assignment reuses the vector's storage and live still points at
    // it. The address is the same as in the size pass, and only the contents show the change.
    image.bytes = changed.bytes;
    std::vector<uint8_t> out(p.outputSize);
    live.output = out.data();
    const DWORD result = encode_(&p, Jpeg_ModeEncode, &live);
    // One changed byte can make the stream longer or shorter, so either outcome is valid. The
    // buffer has the size measured for the old pixels.
    if (fresh.size() <= out.size()) {
      EXPECT_EQ(result & 0xFFFF, 0u);
      ASSERT_EQ(p.outputSize, fresh.size());
      // A shorter stream leaves unused bytes at the end of the buffer, which are cut off before
      // the comparison.
      out.resize(p.outputSize);
      EXPECT_EQ(out, fresh);
    } else {
      EXPECT_NE(result & 0xFFFF, 0u);
      EXPECT_EQ(p.outputSize, 0u);
    }
    // Where the changed byte carries colour, the old and new streams must differ, or the check
    // above could not tell a stale stream from a fresh one.
    if (std::string(c.name) != "unused_fourth_byte") {
      EXPECT_NE(fresh, stale);
    }
  }
}

// Two threads measure and encode different images at the same time, each
// through its own size pass and encode pass, and each gets its own stream.
TEST_F(EncoderLibrary, two_threads_encoding_different_images_get_their_own_streams) {
  const SourceImage page = MakeSource(quarten_samples::SynthesizePage(240, 340), 240, 340, 24, 1);
  const SourceImage photo = MakeSource(quarten_samples::SynthesizePhoto(190, 130), 190, 130, 32, 0);
  // The expected streams are made one after the other, before the threads start, so they cannot be
  // affected by concurrent calls.
  const std::vector<uint8_t> pageStream = Encode(page, 80, 0);
  const std::vector<uint8_t> photoStream = Encode(photo, 90, 2);
  ASSERT_FALSE(pageStream.empty());
  ASSERT_FALSE(photoStream.empty());
  std::atomic<int> wrong{0};
  std::atomic<int> ready{0};
  auto run = [&](const SourceImage& image, uint8_t quality, uint8_t sampling,
                 const std::vector<uint8_t>& expected) {
    // Each thread counts itself in and waits for the other, so that the calls overlap and one
    // thread does not finish before the other begins.
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int i = 0; i < 12; ++i)
      if (Encode(image, quality, sampling) != expected) ++wrong;
  };
  // std::thread copies its arguments, so std::cref passes the image and the stream by reference.
  // Both outlive the threads because of the joins below.
  std::thread a(run, std::cref(page), 80, 0, std::cref(pageStream));
  std::thread b(run, std::cref(photo), 90, 2, std::cref(photoStream));
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
