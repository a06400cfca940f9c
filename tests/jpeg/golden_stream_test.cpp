// The streams of a table of images (printed pages, photographs, odd sizes;
// every depth, pixel order, sampling and a spread of qualities) are those
// the encoder has always written: each row holds the length and an FNV-1a
// digest of the stream recorded before the encoder's inner loops were
// rewritten, and every kernel form, with and without the scan cache, must
// still write exactly those bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "tests/jpeg/jpeg_fixtures.h"
#include "tools/sample_images/synthetic_page.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

using namespace jpeg_test;

// The name opens each row label of the recorded table, so renaming an image breaks the match with
// its rows.
struct GoldenImage {
  std::string name;
  SourceImage image;
};

// golden-images-begin
std::vector<GoldenImage> GoldenImages() {
  // The order of the pushes is part of the contract, because the test walks images and recorded
  // rows side by side. Seven depths of three pictures and five cut sizes in two depths make 21 +
  // 10 = 31 images.
  std::vector<GoldenImage> images;
  const std::vector<uint8_t> page = quarten_samples::SynthesizePage(410, 580);
  const std::vector<uint8_t> photo = quarten_samples::SynthesizePhoto(301, 217, 1.0f);
  const std::vector<uint8_t> strip = quarten_samples::SynthesizePhoto(1000, 37, 0.7f);
  const struct {
    int bpp;
    // 8 bits appears with one order only, as a single grey byte has no channels to swap.
    uint8_t order;
  } depths[] = {{8, 0}, {16, 1}, {16, 0}, {24, 1}, {24, 0}, {32, 1}, {32, 0}};
  for (const auto& d : depths) {
    std::string depth = std::to_string(d.bpp) + "bpp" + std::to_string(d.order);
    images.push_back({"page_" + depth, MakeSource(page, 410, 580, d.bpp, d.order)});
    images.push_back({"photo_" + depth, MakeSource(photo, 301, 217, d.bpp, d.order)});
    images.push_back({"strip_" + depth, MakeSource(strip, 1000, 37, d.bpp, d.order)});
  }
  // Odd sizes cut from the photograph.
  const struct { uint32_t width, height; } sizes[] = {{1, 1}, {17, 17}, {33, 9}, {255, 3}, {2, 40}};
  for (const auto& size : sizes) {
    std::vector<uint8_t> rgb;
    // The cut starts at column 20, row 60 of the 301 x 217 photograph. The widest piece ends at
    // column 274 and the tallest at row 99, so each index stays inside it.
    for (uint32_t y = 0; y < size.height; ++y)
      for (uint32_t x = 0; x < size.width; ++x)
        for (int c = 0; c < 3; ++c) rgb.push_back(photo[((y + 60) * 301 + x + 20) * 3 + c]);
    std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    images.push_back({name + "_24bpp1", MakeSource(rgb, size.width, size.height, 24, 1)});
    images.push_back({name + "_8bpp0", MakeSource(rgb, size.width, size.height, 8, 0)});
  }
  return images;
}
// golden-images-end

const uint8_t kQualities[] = {30, 85, 100};

// The exclusive-or comes before the multiplication, which is what makes it FNV-1a and not FNV-1;
// the product wraps modulo 2^64.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

struct Golden {
  const char* name;
  uint32_t length;
  uint64_t digest;
};

// One row for each image, sampling and quality, quality changing fastest: 31 x 3 x 3 = 279 rows,
// the first named "page_8bpp0_s0_q30".
const Golden kGolden[] = {
#include "tests/jpeg/golden_streams.inc"
};

class GoldenStreams : public ::testing::TestWithParam<Jpeg_KernelLevel> {
 protected:
  // The kernel level outlives a test, so it is put back here, which also runs after a skip or a
  // failed assertion.
  void TearDown() override { Jpeg_SetKernelLevel(Jpeg_BestKernelLevel()); }
};

TEST_P(GoldenStreams, the_kernel_form_writes_the_recorded_streams_with_and_without_the_cache) {
  if (Jpeg_SetKernelLevel(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
  const std::vector<GoldenImage> images = GoldenImages();
  for (size_t cacheLimit : {size_t{0}, size_t{1} << 26}) {
    const size_t previous = Jpeg_SetScanCacheLimit(cacheLimit);
    size_t row = 0;
    for (const GoldenImage& g : images)
      for (uint8_t sampling = 0; sampling < 3; ++sampling)
        for (uint8_t quality : kQualities) {
          // Checked before the index is used, so a short table ends the test instead of being read
          // past its end.
          ASSERT_LT(row, std::size(kGolden));
          const Golden& expected = kGolden[row++];
          std::string name =
              g.name + "_s" + std::to_string(sampling) + "_q" + std::to_string(quality);
          SCOPED_TRACE(testing::Message() << name << " cache limit " << cacheLimit);
          // Comparing names first shows a table out of step with the loops as such, not as a wrong
          // digest.
          ASSERT_EQ(name, expected.name);
          Encoded e = EncodeWithCore(g.image, quality, sampling);
          ASSERT_EQ(e.stream.size(), expected.length);
          EXPECT_EQ(Fnv1a(e.stream), expected.digest);
        }
    // Catches rows left over at the end of the table, which the loops would never reach.
    EXPECT_EQ(row, std::size(kGolden));
    Jpeg_SetScanCacheLimit(previous);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, GoldenStreams,
                         ::testing::Values(Jpeg_KernelPortable, Jpeg_KernelSse2, Jpeg_KernelAvx2),
                         jpeg_test::KernelFormName);

}  // namespace
