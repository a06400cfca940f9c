// Dependencies point one way: platform <- common <- the libraries' own
// folders <- tools <- benchmarks and tests. Inside the rendering library,
// render/device <- render/pjl and render/draw <- render/core <- the entry.
// A file may include a header of its own unit or of a unit of a lower
// layer; two units of one layer (two libraries, or render/pjl and
// render/draw) never include each other.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

struct Layer {
  const char* prefix;  // a folder, with its trailing '/'
  int rank;
  bool unitPerFolder;  // each folder under the prefix is a unit of its own
};

// The longest matching prefix names a file's layer.
constexpr Layer kLayers[] = {
    {"platform/", 0, false},
    {"common/", 1, false},
    {"render/device/", 2, false},
    {"jpeg/", 2, false},
    {"resources/", 2, false},
    {"uicore/", 2, false},
    {"uiproc/", 2, false},
    {"ddproc/", 2, false},
    {"render/pjl/", 3, false},
    {"render/draw/", 3, false},
    {"render/core/", 4, false},
    {"render/", 5, false},  // the library's entry
    {"tools/common/", 6, false},
    {"tools/pclxl_reader/", 6, false},
    {"tools/sample_images/", 6, false},
    {"tools/sheet_session/", 6, false},
    {"tools/", 7, true},
    {"tests/support/", 8, false},
    {"benchmarks/", 9, true},
    {"tests/", 9, false},
};

struct Unit {
  std::string name;  // the folder the unit stands for
  int rank = -1;     // -1: not a folder of ours
};

Unit UnitOf(std::string_view path) {
  const Layer* best = nullptr;
  for (const Layer& layer : kLayers)
    if (path.starts_with(layer.prefix) &&
        (best == nullptr ||
         std::string_view(layer.prefix).size() > std::string_view(best->prefix).size()))
      best = &layer;
  if (best == nullptr) return {};
  std::string name = best->prefix;
  if (best->unitPerFolder) {
    const size_t slash = path.find('/', name.size());
    if (slash != std::string_view::npos) name = std::string(path.substr(0, slash + 1));
  }
  return {name, best->rank};
}

struct Violation {
  std::string file;
  int line;
  std::string header;
};

std::vector<Violation> LayerViolations(const std::vector<SourceFile>& files) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Violation> found;
  for (const SourceFile& file : files) {
    const Unit from = UnitOf(file.path);
    if (from.rank < 0) continue;
    const std::vector<std::string> lines = Lines(file.text);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::smatch match;
      if (lines[i].find("include") == std::string::npos ||
          !std::regex_search(lines[i], match, kInclude))
        continue;
      const Unit to = UnitOf(match[1].str());
      if (to.rank < 0 || to.name == from.name || to.rank < from.rank) continue;
      found.push_back({file.path, static_cast<int>(i + 1), match[1].str()});
    }
  }
  return found;
}

std::string Describe(const std::vector<Violation>& violations) {
  std::string text;
  for (const Violation& v : violations)
    text += v.file + ":" + std::to_string(v.line) + " includes " + v.header + "\n";
  return text;
}

TEST(Layers, no_file_includes_a_header_of_its_own_layer_or_above) {
  const std::vector<Violation> violations = LayerViolations(SourceFiles());
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The check itself, on a made-up tree: each upward or sideways include is
// found, and the includes the layers allow are not.
TEST(Layers, the_check_finds_upward_and_sideways_includes) {
  const std::vector<SourceFile> tree = {
      {"common/page_range.h", "#include \"uiproc/popups/per_page_list.h\"\n"},
      {"render/device/pdev.h", "#include \"common/oemdev.h\"\n#include \"platform/win_types.h\"\n"},
      {"render/pjl/job_header.h",
       "#include \"render/device/pdev.h\"\n#include \"render/core/x.h\"\n"},
      {"render/core/page_ops.cpp", "#include \"render/pjl/job_header.h\"\n#include <vector>\n"},
      {"render/draw/text.cpp", "  #  include \"render/pjl/job_header.h\"\n"},
      {"uiproc/a.cpp", "#include \"uicore/b.h\"\n#include \"uiproc/popups/c.h\"\n"},
      {"tools/mainjob/main.cpp",
       "#include \"tests/support/x.h\"\n#include \"tools/kpdc/y.h\"\n"
       "#include \"tools/pclxl_reader/pclxl_reader.h\"\n#include \"render/core/z.h\"\n"},
      {"tests/support/state_root.cpp", "#include \"tests/render/core/f.h\"\n"},
      {"tests/render/device/t.cpp", "#include \"tests/render/core/config/f.h\"\n"},
      {"benchmarks/render/b.cpp", "#include \"tests/jpeg/synthetic_photo.h\"\n"},
  };
  std::vector<std::string> got;
  for (const Violation& v : LayerViolations(tree)) got.push_back(v.file + " " + v.header);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "common/page_range.h uiproc/popups/per_page_list.h",
                     "render/pjl/job_header.h render/core/x.h",
                     "render/draw/text.cpp render/pjl/job_header.h",
                     "uiproc/a.cpp uicore/b.h",
                     "tools/mainjob/main.cpp tests/support/x.h",
                     "tools/mainjob/main.cpp tools/kpdc/y.h",
                     "tests/support/state_root.cpp tests/render/core/f.h",
                     "benchmarks/render/b.cpp tests/jpeg/synthetic_photo.h",
                 }));
}

}  // namespace
}  // namespace quarten_test
