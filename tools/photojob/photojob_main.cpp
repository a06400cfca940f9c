// The photo-page job: prints a full-page photograph (4,488 x 6,300 pixels,
// a page's printable area at 600 dpi) through the driver, and says how long
// the printing took and how much memory it took beyond the photograph.
//
//   photojob [--printer NAME] [--driver-dir DIR] [--port ADDRESS]
//            [--pages N] [--jpeg] [--copy-to FILE] [--rgb FILE] [--from FILE]
//
// The printer is set up as the main job sets it up (QUARTEN_ROOT is the
// state root). --jpeg prints with JPEG for every image, else with the
// printer's settings; --pages prints the photograph on N pages of one
// document; --copy-to copies the job; --rgb writes the photograph's pixels
// (red, green, blue, top row first) to FILE and prints nothing, for
// printing the same page elsewhere; --from prints the pixels of such a file
// instead of making the photograph, so that a whole run of this program
// and of another printing the same file start from the same input. Exit
// status 0 when the job was printed,
// 1 otherwise, 2 for a wrong command line.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "tools/common/error_text.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/printer_setup.h"
#include "tools/common/tool_options.h"
#include "tools/photojob/photo_print.h"

namespace {

const char kUsage[] =
    "usage: photojob [--printer NAME] [--driver-dir DIR] [--port ADDRESS]\n"
    "                [--pages N] [--jpeg] [--copy-to FILE] [--rgb FILE] [--from FILE]\n"
    "The state root is taken from QUARTEN_ROOT.\n";

struct Options {
  std::string printer = "Office Colour MFP";
  std::string driverDir;
  std::string port = "127.0.0.1";
  std::string copyTo;
  std::string rgb;
  std::string from;
  int pages = 1;
  bool jpeg = false;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  long pages = options->pages;
  if (!Tool_ParseOptions(argc, argv,
                         {{.name = "--printer", .text = &options->printer},
                          {.name = "--driver-dir", .text = &options->driverDir},
                          {.name = "--port", .text = &options->port},
                          {.name = "--pages", .number = &pages, .low = 1, .high = 1000},
                          {.name = "--jpeg", .flag = &options->jpeg},
                          {.name = "--copy-to", .text = &options->copyTo},
                          {.name = "--rgb", .text = &options->rgb},
                          {.name = "--from", .text = &options->from}}))
    return false;
  options->pages = static_cast<int>(pages);
  if (options->driverDir.empty()) options->driverDir = Tool_DriverDirBesideProgram(argv[0]);
  return true;
}

// The process's peak resident memory in KiB since the last reset.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Starts the peak over from what is resident now.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Photo_Bitmap bitmap;
  if (!options.from.empty()) {
    if (!Photo_ReadTopDownRgb(options.from, PHOTO_PAGE_WIDTH, PHOTO_PAGE_HEIGHT, &bitmap)) {
      std::fprintf(stderr, "photojob: %s is not a photograph of %d x %d pixels\n",
                   options.from.c_str(), PHOTO_PAGE_WIDTH, PHOTO_PAGE_HEIGHT);
      return 1;
    }
  } else {
    bitmap = Photo_MakeBitmap(PHOTO_PAGE_WIDTH, PHOTO_PAGE_HEIGHT);
  }
  if (!options.rgb.empty()) {
    const std::vector<uint8_t> rgb = Photo_TopDownRgb(bitmap);
    std::string error;
    if (!Tool_WriteOutputFile(options.rgb, rgb.data(), rgb.size(), Tool_Existing::kReplace,
                              error)) {
      std::fprintf(stderr, "photojob: %s\n", error.c_str());
      return 1;
    }
    std::printf("photograph:    %d x %d pixels in %s\n", PHOTO_PAGE_WIDTH, PHOTO_PAGE_HEIGHT,
                options.rgb.c_str());
    return 0;
  }
  if (const char* problem = Plat_GetStateProblem()) {
    std::fprintf(stderr, "photojob: %s\n", problem);
    return 1;
  }
  if (!Tool_SetUpPrinter({"photojob", options.printer, options.port, options.driverDir})) return 1;

  ResetPeak();
  const long before = PeakKiB();
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const DWORD job = Photo_Print(
      options.printer, bitmap, options.pages,
      options.jpeg ? Photo_Compression::kJpeg : Photo_Compression::kPrinterDefault, &error);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = PeakKiB();
  if (job == 0) {
    std::fprintf(stderr, "photojob: the photograph was not printed: %s\n", error.c_str());
    return 1;
  }
  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path)) {
    std::fprintf(stderr, "photojob: job %u has no file: %s\n", job,
                 Tool_ErrorText(GetLastError()).c_str());
    return 1;
  }
  struct stat info {};
  stat(path, &info);
  std::printf("job:           %u\n", job);
  std::printf("job file:      %s\n", path);
  std::printf("pages:         %d (%s)\n", options.pages,
              options.jpeg ? "JPEG for every image" : "the printer's settings");
  std::printf("bytes:         %lld\n", static_cast<long long>(info.st_size));
  std::printf("print seconds: %.3f\n", seconds);
  std::printf("photograph:    %.1f MiB\n", bitmap.bytes / 1048576.0);
  std::printf("peak memory:   %.1f MiB (%.1f MiB above the photograph)\n", peak / 1024.0,
              (peak - before) / 1024.0);
  if (!options.copyTo.empty()) {
    std::string bytes, reason;
    if (!Tool_ReadInputFile(path, 0xFFFFFFFFu, bytes, reason) ||
        !Tool_WriteOutputFile(options.copyTo, bytes.data(), bytes.size(), Tool_Existing::kReplace,
                              reason)) {
      std::fprintf(stderr, "photojob: cannot copy job %u: %s\n", job, reason.c_str());
      return 1;
    }
    std::printf("copied to:     %s\n", options.copyTo.c_str());
  }
  return 0;
}
