// Encoding a printed A4 page at 600 dpi (4960 x 7016, 24 bits, quality 85:
// text columns, a title bar, a grainy photograph, gradients and flat bars),
// per image as the image writer pays it (the size pass, then the encode
// pass) and per pass, beside libjpeg-turbo with its SIMD code compressing
// the very same pixel buffer at the same quality and sampling. After the
// runs a table gives each of our figures as a ratio of libjpeg-turbo's
// (medians when --benchmark_repetitions is given).
//
// The encoder's forms are compared too: "uncached" encode passes (no size
// pass before them, so the whole image is coded) with the portable, SSE2
// and AVX2 kernels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"
#include "tools/sample_images/synthetic_page.h"

namespace {

constexpr uint32_t kWidth = 4960;
constexpr uint32_t kHeight = 7016;
constexpr int kQuality = 85;
constexpr uint32_t kStride = (kWidth * 24 + 31) / 32 * 4;

// The page as the rendering core holds it: bottom-up rows, blue first.
const std::vector<uint8_t>& Page() {
  static const std::vector<uint8_t> page = [] {
    std::vector<uint8_t> rgb = quarten_samples::SynthesizePage(kWidth, kHeight);
    std::vector<uint8_t> bgr(static_cast<size_t>(kStride) * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
      uint8_t* row = bgr.data() + static_cast<size_t>(kHeight - 1 - y) * kStride;
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        row[x * 3] = p[2], row[x * 3 + 1] = p[1], row[x * 3 + 2] = p[0];
      }
    }
    return bgr;
  }();
  return page;
}

Jpeg_Params PageParams(uint8_t sampling) {
  Jpeg_Params p{};
  p.sourceSize = static_cast<uint32_t>(Page().size());
  p.width = kWidth;
  p.height = kHeight;
  p.rowStride = kStride;
  p.bitsPerPixel = 24;
  p.quality = kQuality;
  p.sampling = sampling;
  p.pixelOrder = 1;
  return p;
}

// libjpeg-turbo over the same buffer: BGR input, rows handed top first,
// the islow transform (the one ours computes), standard tables.
unsigned long PeerCompress(uint8_t sampling) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kQuality, TRUE);
  c.dct_method = JDCT_ISLOW;
  c.comp_info[0].h_samp_factor = sampling == 2 ? 1 : 2;
  c.comp_info[0].v_samp_factor = sampling == 0 ? 2 : 1;
  jpeg_start_compress(&c, TRUE);
  const uint8_t* page = Page().data();
  JSAMPROW rows[16];
  while (c.next_scanline < c.image_height) {
    JDIMENSION n = 0;
    for (; n < 16 && c.next_scanline + n < c.image_height; ++n)
      rows[n] = const_cast<uint8_t*>(page) +
                static_cast<size_t>(kHeight - 1 - (c.next_scanline + n)) * kStride;
    jpeg_write_scanlines(&c, rows, n);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::free(out);
  return size;
}

void SetPageCounters(benchmark::State& state, uint64_t streamBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
  state.counters["stream_bytes"] = static_cast<double>(streamBytes);
  state.counters["ratio_to_1"] =
      streamBytes ? static_cast<double>(kWidth) * kHeight * 3 / static_cast<double>(streamBytes)
                  : 0;
}

uint32_t Measure(Jpeg_Params& p, Jpeg_LiveBuffers& live) {
  p.outputSize = 0;
  live.output = nullptr;
  if (Jpeg_Encode(&p, Jpeg_ModeMeasure, &live) & 0xFFFF) return 0;
  return p.outputSize;
}

// What the image writer pays per image: the size pass, a buffer of that
// size, then the encode pass.
void BM_QuartenPerImage(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  uint32_t length = 0;
  for (auto _ : state) {
    Jpeg_Params p = PageParams(sampling);
    Jpeg_LiveBuffers live{Page().data(), nullptr};
    std::vector<uint8_t> out(Measure(p, live));
    live.output = out.data();
    if (Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF) state.SkipWithError("encode failed");
    length = p.outputSize;
    benchmark::DoNotOptimize(out.data());
  }
  SetPageCounters(state, length);
}

void BM_QuartenSizePass(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  uint32_t length = 0;
  for (auto _ : state) {
    Jpeg_Params p = PageParams(sampling);
    Jpeg_LiveBuffers live{Page().data(), nullptr};
    length = Measure(p, live);
    if (!length) state.SkipWithError("size pass failed");
  }
  Jpeg_ReleaseCapture();
  SetPageCounters(state, length);
}

// The encode pass after its size pass (which is not timed).
void BM_QuartenEncodePass(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  Jpeg_Params p = PageParams(sampling);
  Jpeg_LiveBuffers live{Page().data(), nullptr};
  std::vector<uint8_t> out(Measure(p, live));
  for (auto _ : state) {
    state.PauseTiming();
    Measure(p, live);
    live.output = out.data();
    state.ResumeTiming();
    if (Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(out.data());
  }
  SetPageCounters(state, p.outputSize);
}

// An encode pass that codes the whole image, with the kernels of the given
// form (range 1: 0 portable, 1 SSE2, 2 AVX2).
void BM_QuartenUncachedEncode(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  const auto level = static_cast<Jpeg_KernelLevel>(state.range(1));
  if (Jpeg_SetKernelLevel(level) != level) {
    state.SkipWithError("form not on this processor");
    Jpeg_SetKernelLevel(Jpeg_BestKernelLevel());
    return;
  }
  const size_t limit = Jpeg_SetScanCacheLimit(0);
  Jpeg_Params p = PageParams(sampling);
  Jpeg_LiveBuffers live{Page().data(), nullptr};
  std::vector<uint8_t> out(Measure(p, live));
  const uint32_t capacity = static_cast<uint32_t>(out.size());
  live.output = out.data();
  for (auto _ : state) {
    p.outputSize = capacity;
    if (Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(out.data());
  }
  Jpeg_SetScanCacheLimit(limit);
  Jpeg_SetKernelLevel(Jpeg_BestKernelLevel());
  SetPageCounters(state, p.outputSize);
}

void BM_LibjpegTurbo(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  unsigned long size = 0;
  for (auto _ : state) size = PeerCompress(sampling);
  SetPageCounters(state, size);
}

void Samplings(benchmark::internal::Benchmark* b) {
  b->ArgName("sampling")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_LibjpegTurbo)->Apply(Samplings);
BENCHMARK(BM_QuartenPerImage)->Apply(Samplings);
BENCHMARK(BM_QuartenSizePass)->Apply(Samplings);
// Each timed pass here costs an untimed size pass: a fixed count keeps the
// run short.
BENCHMARK(BM_QuartenEncodePass)
    ->ArgName("sampling")
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(BM_QuartenUncachedEncode)
    ->ArgNames({"sampling", "form"})
    ->ArgsProduct({{0, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The console report, keeping each benchmark's time (the median of the
// repetitions when there are several) for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.str();
      name = name.substr(0, std::min(name.find("/min_time"), name.find("/iterations")));
      const double ms = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") median_[name] = ms;
      } else if (!median_.count(name)) {
        single_[name] = ms;
      }
    }
  }

  void PrintRatios() const {
    std::printf("\nTime as a ratio of libjpeg-turbo (SIMD) on the same page, same run:\n");
    std::printf("%-34s %12s %12s\n", "", "4:2:0", "4:4:4");
    const struct {
      const char* label;
      const char* prefix;
    } rows[] = {
        {"per image (size + encode pass)", "BM_QuartenPerImage/sampling:"},
        {"size pass", "BM_QuartenSizePass/sampling:"},
        {"encode pass after its size pass", "BM_QuartenEncodePass/sampling:"},
        {"uncached encode, portable", "BM_QuartenUncachedEncode/sampling:%d/form:0"},
        {"uncached encode, SSE2", "BM_QuartenUncachedEncode/sampling:%d/form:1"},
        {"uncached encode, AVX2", "BM_QuartenUncachedEncode/sampling:%d/form:2"},
    };
    for (const auto& row : rows) {
      std::printf("%-34s", row.label);
      for (int sampling : {0, 2}) {
        char name[128];
        if (std::string(row.prefix).find("%d") != std::string::npos)
          std::snprintf(name, sizeof name, row.prefix, sampling);
        else
          std::snprintf(name, sizeof name, "%s%d", row.prefix, sampling);
        const double ours = Time(name);
        const double peer = Time("BM_LibjpegTurbo/sampling:" + std::to_string(sampling));
        if (ours > 0 && peer > 0)
          std::printf(" %7.2fx (%4.0f ms)", ours / peer, ours);
        else
          std::printf(" %20s", "-");
      }
      std::printf("\n");
    }
    for (int sampling : {0, 2}) {
      const double peer = Time("BM_LibjpegTurbo/sampling:" + std::to_string(sampling));
      std::printf("libjpeg-turbo, sampling %d: %.1f ms\n", sampling, peer);
    }
  }

 private:
  double Time(const std::string& name) const {
    auto m = median_.find(name);
    if (m != median_.end()) return m->second;
    auto s = single_.find(name);
    return s != single_.end() ? s->second : 0;
  }
  std::map<std::string, double> median_, single_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Page();  // synthesise the page before any timing
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
