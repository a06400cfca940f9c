// Run-length and delta-row encoding of a 600 dpi A4 page (4960 x 7016, 24
// bits) of mixed content, beside a plain memcpy of the same rows in the same
// run. Rates are of input bytes; out_MB is what the encoder wrote for the
// rows measured (argument 0: the whole page; 1, 2, 3: one band of it; 4,
// 5, 6: a few rows of a band kept in the cache) and out_ratio that against
// the input.
//
// The page: a third of text-like rows (white with short dark strokes that
// repeat down a line of text), a sixth of flat colour areas, and a
// photograph in the lower half (the procedural scene of the JPEG
// benchmark: sky, sun, hills and textured ground).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "render/device/row_compression.h"
#include "tools/sample_images/synthetic_photo.h"

namespace {

constexpr size_t kWidth = 4960;
constexpr size_t kHeight = 7016;
constexpr size_t kRowBytes = kWidth * 3;

struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state);
  }
};

const std::vector<uint8_t>& Page() {
  static const std::vector<uint8_t> page = [] {
    std::vector<uint8_t> p(kRowBytes * kHeight, 0xFF);
    Random random;
    const size_t textEnd = kHeight / 3, flatEnd = kHeight / 2;
    // Text: lines of 100 rows, glyph strokes in the middle 60 rows; each
    // glyph column pattern is fixed for a line so rows resemble each other.
    std::vector<uint8_t> glyphs(kWidth);
    for (size_t y = 0; y < textEnd; ++y) {
      const size_t inLine = y % 100;
      if (inLine == 0) {
        for (size_t x = 0; x < kWidth; ++x) glyphs[x] = (random.Next() % 7 == 0) ? 1 : 0;
      }
      if (inLine < 20 || inLine >= 80) continue;
      uint8_t* row = &p[y * kRowBytes];
      for (size_t x = 300; x + 300 < kWidth; ++x) {
        if (glyphs[x] && (random.Next() % 5 != 0)) std::memset(row + 3 * x, 0x10, 3);
      }
    }
    // Flat areas: boxes of solid colours.
    for (size_t y = textEnd; y < flatEnd; ++y) {
      uint8_t* row = &p[y * kRowBytes];
      for (size_t x = 0; x < kWidth; ++x) {
        const size_t box = (x / 620) + 8 * ((y - textEnd) / 400);
        row[3 * x] = static_cast<uint8_t>(box * 37);
        row[3 * x + 1] = static_cast<uint8_t>(box * 91);
        row[3 * x + 2] = static_cast<uint8_t>(box * 53);
      }
    }
    // Photograph: the procedural scene the JPEG benchmark encodes, blue
    // first as the rendering core holds its pixels.
    const size_t photoRows = kHeight - flatEnd;
    const std::vector<uint8_t> rgb = quarten_samples::SynthesizePhoto(
        static_cast<int>(kWidth), static_cast<int>(photoRows), 6.0f);
    for (size_t y = 0; y < photoRows; ++y) {
      uint8_t* row = &p[(flatEnd + y) * kRowBytes];
      const uint8_t* source = &rgb[y * kRowBytes];
      for (size_t x = 0; x < kWidth; ++x) {
        row[3 * x] = source[3 * x + 2];
        row[3 * x + 1] = source[3 * x + 1];
        row[3 * x + 2] = source[3 * x];
      }
    }
    return p;
  }();
  return page;
}

// Rows of the whole page (0) or of one of its bands: text (1), flat areas
// (2), photograph (3).
std::pair<size_t, size_t> Rows(int64_t band) {
  const size_t textEnd = kHeight / 3, flatEnd = kHeight / 2;
  switch (band) {
    case 1:
      return {0, textEnd};
    case 2:
      return {textEnd, flatEnd};
    case 3:
      return {flatEnd, kHeight};
    default:
      return {0, kHeight};
  }
}

// Arguments 4, 5 and 6: 24 rows from the middle of the text, flat and
// photograph bands, encoded over and over, so that they stay in the cache
// as the driver's own row buffer does; the encoders' own work, without the
// page's trip from memory.
constexpr int64_t kCachedBands = 4;
constexpr size_t kCachedRows = 24;

// Rows of the whole page (0), of one of its bands (1 to 3) or in the cache
// (4 to 6).
std::pair<size_t, size_t> Span(int64_t argument) {
  if (argument < kCachedBands) return Rows(argument);
  const auto [first, last] = Rows(argument - kCachedBands + 1);
  const size_t middle = (first + last) / 2;
  return {middle, middle + kCachedRows};
}

void Label(benchmark::State& state) {
  static const char* const names[] = {"page",        "text",        "flat",        "photo",
                                      "text cached", "flat cached", "photo cached"};
  state.SetLabel(names[state.range(0)]);
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<uint8_t>& page = Page();
  std::vector<uint8_t> out(kRowBytes);
  const auto [first, last] = Span(state.range(0));
  for (auto _ : state) {
    for (size_t y = first; y < last; ++y) {
      std::memcpy(out.data(), &page[y * kRowBytes], kRowBytes);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (last - first) * kRowBytes));
  Label(state);
}

void BM_RunLength(benchmark::State& state) {
  const std::vector<uint8_t>& page = Page();
  std::vector<uint8_t> out(Xl_RunLengthBound(kRowBytes));
  size_t written = 0;
  const auto [first, last] = Span(state.range(0));
  for (auto _ : state) {
    written = 0;
    for (size_t y = first; y < last; ++y) {
      written +=
          Xl_RunLengthEncode(out.data(), &page[y * kRowBytes], static_cast<DWORD>(kRowBytes));
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (last - first) * kRowBytes));
  Label(state);
  state.counters["out_MB"] = static_cast<double>(written) / 1e6;
  state.counters["out_ratio"] =
      static_cast<double>(written) / static_cast<double>((last - first) * kRowBytes);
}

void BM_DeltaRow(benchmark::State& state) {
  const std::vector<uint8_t>& page = Page();
  std::vector<uint8_t> out(Xl_DeltaRowBound(kRowBytes));
  size_t written = 0;
  const auto [first, last] = Span(state.range(0));
  for (auto _ : state) {
    written =
        Xl_DeltaRowLiteral(&page[first * kRowBytes], out.data(), static_cast<LONG>(kRowBytes)) + 2;
    for (size_t y = first + 1; y < last; ++y) {
      // Each row as the printer reads it: a 16-bit count, then the commands.
      written += 2 + Xl_DeltaRowEncode(&page[y * kRowBytes], &page[(y - 1) * kRowBytes], out.data(),
                                       static_cast<LONG>(kRowBytes));
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (last - first) * kRowBytes));
  Label(state);
  state.counters["out_MB"] = static_cast<double>(written) / 1e6;
  state.counters["out_ratio"] =
      static_cast<double>(written) / static_cast<double>((last - first) * kRowBytes);
}

BENCHMARK(BM_Memcpy)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunLength)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLength)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaRow)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaRow)->DenseRange(4, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
