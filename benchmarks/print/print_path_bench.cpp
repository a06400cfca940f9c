// A full-page photograph (4,488 x 6,300 pixels, 24 bits) through the whole
// print path: printer DC, the print session's StretchBlt, the rendering
// driver (image reduction, colour, compression, the PCL XL writer) and the
// spooler's job file, with the printer's settings and with JPEG for every
// image; beside it a memcpy of the photograph in the same run. Rates are of
// the photograph's bytes; job_MB is what one document spooled.
//
// The state root is a fresh folder under the temporary folder, removed at
// the end; the driver is the build's.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tools/common/printer_setup.h"
#include "tools/photojob/photo_print.h"

namespace {

const char kPrinter[] = "Office Colour MFP";

const Photo_Bitmap& Photograph() {
  static const Photo_Bitmap bitmap = Photo_MakeBitmap(PHOTO_PAGE_WIDTH, PHOTO_PAGE_HEIGHT);
  return bitmap;
}

void PrintPhoto(benchmark::State& state, Photo_Compression compression) {
  const Photo_Bitmap& bitmap = Photograph();
  const int pages = static_cast<int>(state.range(0));
  double jobBytes = 0;
  for (auto _ : state) {
    std::string error;
    const DWORD job = Photo_Print(kPrinter, bitmap, pages, compression, &error);
    if (job == 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.PauseTiming();
    char path[4096];
    struct stat info {};
    if (Plat_GetJobFile(job, path, sizeof path) && stat(path, &info) == 0)
      jobBytes = static_cast<double>(info.st_size);
    HANDLE printer = nullptr;
    std::u16string name = Tool_Wide(kPrinter);
    if (OpenPrinterW(name.data(), &printer, nullptr)) {
      SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
      ClosePrinter(printer);
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pages *
                          static_cast<int64_t>(bitmap.bytes));
  state.counters["job_MB"] = jobBytes / 1e6;
}

void BM_PhotoPage_PrinterSettings(benchmark::State& state) {
  PrintPhoto(state, Photo_Compression::kPrinterDefault);
}
void BM_PhotoPage_Jpeg(benchmark::State& state) {
  PrintPhoto(state, Photo_Compression::kJpeg);
}
void BM_PhotoPage_Memcpy(benchmark::State& state) {
  const Photo_Bitmap& bitmap = Photograph();
  std::vector<uint8_t> copy(bitmap.bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), bitmap.bits.get(), bitmap.bytes);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bitmap.bytes));
}

BENCHMARK(BM_PhotoPage_PrinterSettings)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoPage_Jpeg)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoPage_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  char folder[] = "/tmp/quarten-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("bench_print_path: temporary state root");
    return 1;
  }
  setenv("QUARTEN_ROOT", folder, 1);
  int status = 1;
  if (Tool_SetUpPrinter({"bench_print_path", kPrinter, "127.0.0.1", QUARTEN_DRIVER_DIR})) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    status = 0;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
