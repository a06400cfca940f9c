// Encoding a 600 dpi A4 photograph (4960 x 7016, 24 bits, quality 85) in
// each sampling mode, beside libjpeg-turbo compressing the very same pixel
// buffer at the same quality with its SIMD code switched off and on.
//
// libjpeg-turbo decides once per thread whether to use SIMD, from the
// JSIMD_FORCENONE variable; its SIMD-off runs therefore happen on a worker
// thread that made its first call while the variable was set, and are
// timed there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "jpeg/jpeg_encoder.h"
#include "tests/jpeg/synthetic_photo.h"

namespace {

constexpr uint32_t kWidth = 4960;
constexpr uint32_t kHeight = 7016;
constexpr int kQuality = 85;
constexpr uint32_t kStride = (kWidth * 24 + 31) / 32 * 4;

// The page as the rendering core holds it: bottom-up rows, blue first.
const std::vector<uint8_t>& Page() {
  static const std::vector<uint8_t> page = [] {
    std::vector<uint8_t> rgb = quarten_test::SynthesizePhoto(kWidth, kHeight, 6.0f);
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

// libjpeg-turbo over the same buffer: BGR input, rows handed top first.
unsigned long PeerCompress(uint8_t sampling, std::vector<uint8_t>* keep = nullptr) {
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
  if (keep) keep->assign(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return size;
}

// A thread whose libjpeg-turbo calls run without SIMD.
class NoSimdWorker {
 public:
  NoSimdWorker() {
    setenv("JSIMD_FORCENONE", "1", 1);
    thread_ = std::thread([this] { Loop(); });
    Run([] {
      // A first tiny compression fixes this thread's choice.
      jpeg_compress_struct c;
      jpeg_error_mgr err;
      c.err = jpeg_std_error(&err);
      jpeg_create_compress(&c);
      unsigned char* out = nullptr;
      unsigned long size = 0;
      jpeg_mem_dest(&c, &out, &size);
      c.image_width = c.image_height = 8;
      c.input_components = 3;
      c.in_color_space = JCS_RGB;
      jpeg_set_defaults(&c);
      jpeg_start_compress(&c, TRUE);
      uint8_t row[24] = {};
      JSAMPROW r = row;
      for (int i = 0; i < 8; ++i) jpeg_write_scanlines(&c, &r, 1);
      jpeg_finish_compress(&c);
      jpeg_destroy_compress(&c);
      std::free(out);
    });
    unsetenv("JSIMD_FORCENONE");
  }
  ~NoSimdWorker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Run(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = std::move(job);
    cv_.notify_all();
    cv_.wait(lock, [this] { return !job_; });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || job_; });
      if (stop_) return;
      job_();
      job_ = nullptr;
      cv_.notify_all();
    }
  }
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::function<void()> job_;
  bool stop_ = false;
};

NoSimdWorker* g_noSimd = nullptr;

void SetPageCounters(benchmark::State& state, uint64_t streamBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3);
  state.counters["stream_bytes"] = static_cast<double>(streamBytes);
}

// Second argument: 1 lets the encoder use its AVX2 build where the processor
// has it, 0 keeps it on the baseline x86-64 build.
void BM_QuartenEncodePass(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  if (!Jpeg_UseWideVectors(static_cast<int>(state.range(1))) && state.range(1))
    state.SetLabel("no AVX2 here");
  Jpeg_Params p = PageParams(sampling);
  Jpeg_LiveBuffers live{Page().data(), nullptr};
  Jpeg_Encode(&p, Jpeg_ModeMeasure, &live);
  std::vector<uint8_t> out(p.outputSize);
  const uint32_t capacity = p.outputSize;
  live.output = out.data();
  for (auto _ : state) {
    p.outputSize = capacity;
    DWORD result = Jpeg_Encode(&p, Jpeg_ModeEncode, &live);
    if (result & 0xFFFF) state.SkipWithError("encode pass failed");
    benchmark::DoNotOptimize(out.data());
  }
  Jpeg_UseWideVectors(1);
  SetPageCounters(state, p.outputSize);
}

// What the image writer pays per image: the size pass, then the encode pass.
void BM_QuartenBothPasses(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  uint32_t length = 0;
  for (auto _ : state) {
    Jpeg_Params p = PageParams(sampling);
    Jpeg_LiveBuffers live{Page().data(), nullptr};
    Jpeg_Encode(&p, Jpeg_ModeMeasure, &live);
    std::vector<uint8_t> out(p.outputSize);
    live.output = out.data();
    if (Jpeg_Encode(&p, Jpeg_ModeEncode, &live) & 0xFFFF) state.SkipWithError("encode failed");
    length = p.outputSize;
    benchmark::DoNotOptimize(out.data());
  }
  SetPageCounters(state, length);
}

void BM_LibjpegTurboSimdOn(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  unsigned long size = 0;
  for (auto _ : state) size = PeerCompress(sampling);
  SetPageCounters(state, size);
}

void BM_LibjpegTurboSimdOff(benchmark::State& state) {
  const uint8_t sampling = static_cast<uint8_t>(state.range(0));
  unsigned long size = 0;
  for (auto _ : state) {
    double seconds = 0;
    g_noSimd->Run([&] {
      auto start = std::chrono::steady_clock::now();
      size = PeerCompress(sampling);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
  }
  SetPageCounters(state, size);
}

void Samplings(benchmark::internal::Benchmark* b) {
  b->ArgName("sampling")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(BM_QuartenEncodePass)
    ->ArgNames({"sampling", "wide"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_QuartenBothPasses)->Apply(Samplings);
BENCHMARK(BM_LibjpegTurboSimdOff)->Apply(Samplings)->UseManualTime();
BENCHMARK(BM_LibjpegTurboSimdOn)->Apply(Samplings);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NoSimdWorker worker;
  g_noSimd = &worker;
  Page();  // synthesise the page before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
