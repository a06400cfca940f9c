// Compares the pictures of the pages a document drew with the pictures of
// the job as printed, page by page:
//
//   pagecompare [--tolerance N] [--reach 0|1] [--target PERCENT] [--diff DIR]
//               DRAWN PRINTED
//
// DRAWN and PRINTED are folders of page-001.png, page-002.png...; each
// page's line gives its size and the share of its pixels whose colour is
// the same within N (0-255 in every channel, 24 unless given) at the same
// place or, with reach 1 (the default), beside it, in the page's picture or
// in the pictures of it under other rules beside it (page-001-mean.png,
// page-001-darkest.png), then the share at the same place in the page's
// picture, and the share among the pixels inked in either picture; with --diff a picture of
// the differences is written per page (diff-001.png...). Exit status 0
// when both have the same pages and every page reaches the target (99 %
// unless given), 1 when not, 2 for a wrong command line or a picture that
// cannot be read or written.
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/rgb_png.h"
#include "tools/pagecompare/page_compare.h"

namespace {

const char kUsage[] =
    "usage: pagecompare [--tolerance N] [--reach 0|1] [--target PERCENT] [--diff DIR]\n"
    "                   DRAWN PRINTED\n";

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned tolerance = 24;
  unsigned reach = 1;
  double target = 99.0;
  std::string diff;
  std::string folders[2];
  int given = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued =
        arg == "--tolerance" || arg == "--reach" || arg == "--target" || arg == "--diff";
    if (valued && i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    char* end = nullptr;
    if (arg == "--tolerance") {
      const unsigned long value = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0' || value > 255) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      tolerance = unsigned(value);
    } else if (arg == "--reach") {
      const std::string value = argv[++i];
      if (value != "0" && value != "1") {
        std::fputs(kUsage, stderr);
        return 2;
      }
      reach = value == "1" ? 1 : 0;
    } else if (arg == "--target") {
      target = std::strtod(argv[++i], &end);
      if (*end != '\0' || target < 0 || target > 100) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else if (arg == "--diff") {
      diff = argv[++i];
    } else if (given < 2 && !arg.empty() && arg[0] != '-') {
      folders[given++] = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (given != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!diff.empty()) mkdir(diff.c_str(), 0777);
  bool met = true;
  int page = 1;
  for (;; ++page) {
    const std::string name = Tool_PageFileName(page);
    const bool drawnThere = Exists(folders[0] + "/" + name);
    const bool printedThere = Exists(folders[1] + "/" + name);
    if (!drawnThere && !printedThere) break;
    if (drawnThere != printedThere) {
      std::printf("page %d: %s\n", page,
                  drawnThere ? "drawn, but not printed" : "printed, but never drawn");
      met = false;
      continue;
    }
    Tool_Picture drawn, printed;
    std::string error;
    if (!Tool_ReadPng(folders[0] + "/" + name, &drawn, error) ||
        !Tool_ReadPng(folders[1] + "/" + name, &printed, error)) {
      std::fprintf(stderr, "pagecompare: %s\n", error.c_str());
      return 2;
    }
    // The drawn page's pictures under the other rules, when they are there.
    std::vector<Tool_Picture> alternates;
    const std::string base = folders[0] + "/" + name.substr(0, name.size() - 4);
    for (const char* rule : {"-mean.png", "-darkest.png"}) {
      if (!Exists(base + rule)) continue;
      alternates.emplace_back();
      if (!Tool_ReadPng(base + rule, &alternates.back(), error)) {
        std::fprintf(stderr, "pagecompare: %s\n", error.c_str());
        return 2;
      }
    }
    Tool_Picture difference;
    const Cmp_Result r = Cmp_ComparePages(drawn, alternates, printed, tolerance, reach,
                                          diff.empty() ? nullptr : &difference);
    if (!r.sameSize) {
      std::printf("page %d: size differs: drawn %u x %u, printed %u x %u\n", page, drawn.width,
                  drawn.height, printed.width, printed.height);
      met = false;
      continue;
    }
    const bool ok = r.Share() >= target;
    met = met && ok;
    std::printf(
        "page %d: %u x %u%s%s: %.2f %% of pixels within %u%s (target %.0f %%; %.2f %% in place, "
        "%.2f %% of the %llu inked): %s\n",
        page, printed.width, printed.height, r.turned ? " landscape, turned to the sheet" : "",
        r.rounded ? (" (drawn " + std::to_string(drawn.width) + " x " +
                     std::to_string(drawn.height) + ", the common area compared)")
                        .c_str()
                  : "",
        r.Share(), tolerance, reach ? " at or beside their place" : "", target, r.InPlaceShare(),
        r.InkShare(), static_cast<unsigned long long>(r.inked), ok ? "ok" : "BELOW TARGET");
    if (!diff.empty()) {
      char file[32];
      std::snprintf(file, sizeof file, "diff-%03d.png", page);
      if (!Tool_WritePng(diff + "/" + file, difference, error)) {
        std::fprintf(stderr, "pagecompare: %s\n", error.c_str());
        return 2;
      }
    }
  }
  if (page == 1) {
    std::printf("no pages to compare\n");
    met = false;
  }
  return met ? 0 : 1;
}
