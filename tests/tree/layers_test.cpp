// Dependencies point one way: platform <- common <- the libraries' own folders
// <- tools <- benchmarks and tests. Inside the rendering library, render/device
// <- render/pjl and render/draw <- render/core <- the entry; inside the
// user-interface procedure library, uiproc/framework <- uiproc/devcomm and
// uiproc/easyset <- uiproc/constraints <- uiproc/startup <- uiproc/stores <-
// uiproc/popups <- uiproc/pages <- the entry (the files at the top of uiproc/).
// A subject that spans layers keeps a folder of its name in each. Easy Set:
// uiproc/easyset for its file format and store, uiproc/stores/easyset for
// applying a preset, the list cache and the summaries, uiproc/popups/easyset
// for its dialogs, the file dialog among them, and uiproc/pages/easyset for the
// bar on the pages. A file may include a header of its own unit or of a unit of
// a lower layer; two units of one layer (two libraries, render/pjl and
// render/draw, uiproc/devcomm and uiproc/easyset) never include each other, nor
// do two libraries whatever their inner layers. Apart from the layers, no units
// of the tree (a .cpp and the .h of the same name are one unit) include each
// other in a circle, not even inside one folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

struct Layer {
  const char* prefix;  // a folder, with its trailing '/'
  int rank;
  bool unitPerFolder;   // each folder under the prefix is a unit of its own
  const char* library;  // the library the folder belongs to; null: none
};

// The longest matching prefix names a file's layer. Ranks only compare
// within one library or against folders of no library.
constexpr Layer kLayers[] = {
    {"platform/", 0, false, nullptr},
    {"common/", 10, false, nullptr},
    {"jpeg/", 20, false, "jpeg"},
    {"resources/", 20, false, "resources"},
    {"uicore/", 20, false, "uicore"},
    {"ddproc/", 20, false, "ddproc"},
    {"render/device/", 20, false, "render"},
    {"render/pjl/", 21, false, "render"},
    {"render/draw/", 21, false, "render"},
    {"render/core/", 22, false, "render"},
    {"render/", 23, false, "render"},  // the library's entry
    // framework: windows, controls, tables and the loaded configuration
    {"uiproc/framework/", 20, false, "uiproc"},
    // talking to the device, and Easy Set's file format, preset store,
    // installed presets and the bar's shared parts, which the rules and the
    // start-up read; over the framework
    {"uiproc/devcomm/", 21, false, "uiproc"},
    {"uiproc/easyset/", 21, false, "uiproc"},
    // the rules, reading what popups and pages hand them in their inputs
    {"uiproc/constraints/", 22, false, "uiproc"},
    // the model's start-up tables, which stores, popups and pages read
    {"uiproc/startup/", 23, false, "uiproc"},
    // what the sheet keeps and the lists that offer it (paper, overlay
    // forms, watermarks, the colour cache, per-page lists, My Tab's
    // arrangements and record, Easy Set's applied presets, list cache and
    // summaries), one folder per subject
    {"uiproc/stores/", 24, false, "uiproc"},
    // the popups' dialog procedures and what they share, one folder per
    // subject where a subject has several
    {"uiproc/popups/", 25, false, "uiproc"},
    {"uiproc/pages/", 26, false, "uiproc"},
    // the library's entry: attach, exports, device capabilities
    {"uiproc/", 27, false, "uiproc"},
    {"tools/common/", 60, false, nullptr},
    {"tools/pclxl_reader/", 60, false, nullptr},
    {"tools/sample_images/", 60, false, nullptr},
    {"tools/sheet_session/", 60, false, nullptr},
    {"tools/snmpd_agent/", 60, false, nullptr},
    {"tools/fake_quartenb/", 60, false, nullptr},
    {"tools/", 70, true, nullptr},
    {"tests/support/", 80, false, nullptr},
    {"benchmarks/", 80, true, nullptr},
    {"tests/", 90, false, nullptr},
};

struct Unit {
  std::string name;  // the folder the unit stands for
  int rank = -1;     // -1: not a folder of ours
  const char* library = nullptr;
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
  return {name, best->rank, best->library};
}

bool Allowed(const Unit& from, const Unit& to) {
  if (to.name == from.name) return true;
  if (from.library && to.library && std::string_view(from.library) != to.library) return false;
  return to.rank < from.rank;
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
      if (to.rank < 0 || Allowed(from, to)) continue;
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

// ---- include circles ----

// A unit is a .cpp and the .h of the same name: its path without the ending.
std::string UnitName(std::string_view path) {
  for (const std::string_view ending : {std::string_view(".cpp"), std::string_view(".h")})
    if (path.ends_with(ending)) return std::string(path.substr(0, path.size() - ending.size()));
  return std::string(path);
}

// Which units each unit includes (headers of the tree only, not its own).
using IncludeGraph = std::map<std::string, std::set<std::string>>;

IncludeGraph UnitIncludes(const std::vector<SourceFile>& files) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::set<std::string> known;
  for (const SourceFile& file : files) known.insert(file.path);
  IncludeGraph graph;
  for (const SourceFile& file : files) {
    const std::string from = UnitName(file.path);
    std::set<std::string>& to = graph[from];
    for (const std::string& line : Lines(file.text)) {
      std::smatch match;
      if (line.find("include") == std::string::npos || !std::regex_search(line, match, kInclude))
        continue;
      const std::string header = match[1].str();
      if (known.contains(header) && UnitName(header) != from) to.insert(UnitName(header));
    }
  }
  return graph;
}

// Every group of two or more units that reach each other through includes,
// each group sorted, the groups in order.
std::vector<std::vector<std::string>> Circles(const IncludeGraph& graph) {
  std::map<std::string, int> index;
  std::map<std::string, int> low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> circles;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    const int n = static_cast<int>(index.size());
    index[unit] = low[unit] = n;
    stack.push_back(unit);
    onStack.insert(unit);
    const auto edges = graph.find(unit);
    if (edges != graph.end())
      for (const std::string& next : edges->second) {
        if (!index.contains(next)) {
          visit(next);
          low[unit] = std::min(low[unit], low[next]);
        } else if (onStack.contains(next)) {
          low[unit] = std::min(low[unit], index[next]);
        }
      }
    if (low[unit] != index[unit]) return;
    std::vector<std::string> group;
    for (;;) {
      const std::string member = stack.back();
      stack.pop_back();
      onStack.erase(member);
      group.push_back(member);
      if (member == unit) break;
    }
    if (group.size() < 2) return;
    std::sort(group.begin(), group.end());
    circles.push_back(group);
  };
  for (const auto& [unit, edges] : graph)
    if (!index.contains(unit)) visit(unit);
  std::sort(circles.begin(), circles.end());
  return circles;
}

std::string Joined(const std::vector<std::string>& units) {
  std::string text;
  for (const std::string& unit : units) text += (text.empty() ? "" : " ") + unit;
  return text;
}

// A circle with the includes that close it.
std::string DescribeCircle(const std::vector<std::string>& circle, const IncludeGraph& graph) {
  std::string text = std::to_string(circle.size()) + " units: " + Joined(circle) + "\n";
  const std::set<std::string> members(circle.begin(), circle.end());
  for (const std::string& unit : circle)
    for (const std::string& to : graph.at(unit))
      if (members.contains(to)) text += "    " + unit + " -> " + to + "\n";
  return text;
}

TEST(Layers, no_units_include_each_other_in_a_circle) {
  const IncludeGraph graph = UnitIncludes(SourceFiles());
  std::string found;
  for (const std::vector<std::string>& circle : Circles(graph))
    found += DescribeCircle(circle, graph);
  EXPECT_EQ(found, "");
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
      {"benchmarks/constraints/c.cpp", "#include \"tests/support/sheet_session.h\"\n"},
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
                     "benchmarks/constraints/c.cpp tests/support/sheet_session.h",
                 }));
}

// The circle check on a made-up tree: a pair of headers, a .cpp closing a
// loop through its own header, a longer loop, a loop across two folders and
// a folder of units that include each other one way only.
TEST(Layers, the_check_finds_include_circles_of_every_kind) {
  const std::vector<SourceFile> tree = {
      // two headers of one folder
      {"common/a.h", "#include \"common/b.h\"\n"},
      {"common/b.h", "#include \"common/a.h\"\n"},
      // the .cpp of a unit includes a header that includes the unit's own
      {"uicore/c.h", "#include \"platform/win_types.h\"\n"},
      {"uicore/c.cpp", "#include \"uicore/c.h\"\n#include \"uicore/d.h\"\n"},
      {"uicore/d.h", "#include \"uicore/c.h\"\n"},
      // three units in a ring
      {"render/core/e.cpp", "#include \"render/core/f.h\"\n"},
      {"render/core/f.h", "#include \"render/core/g.h\"\n"},
      {"render/core/g.cpp", "#include \"render/core/e.h\"\n"},
      {"render/core/g.h", ""},
      {"render/core/e.h", ""},
      // across two folders of one library
      {"uiproc/framework/h.cpp", "#include \"uiproc/pages/i.h\"\n"},
      {"uiproc/pages/i.cpp", "#include \"uiproc/framework/h.h\"\n"},
      {"uiproc/framework/h.h", ""},
      {"uiproc/pages/i.h", ""},
      // one way only, and a unit including its own header: no circle
      {"uiproc/popups/j.cpp", "#include \"uiproc/popups/j.h\"\n#include \"uiproc/popups/k.h\"\n"},
      {"uiproc/popups/j.h", "#include \"uiproc/popups/k.h\"\n"},
      {"uiproc/popups/k.h", "#include <vector>\n#include \"platform/win_types.h\"\n"},
      {"platform/win_types.h", ""},
  };
  std::vector<std::string> got;
  for (const std::vector<std::string>& circle : Circles(UnitIncludes(tree)))
    got.push_back(Joined(circle));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "common/a common/b",
                     "render/core/e render/core/f render/core/g",
                     "uicore/c uicore/d",
                     "uiproc/framework/h uiproc/pages/i",
                 }));
}

// The layers inside the user-interface procedure library on a made-up tree:
// each include running up the order (start-up reaching popups among them),
// sideways, or out to another library is found; the includes running down
// are not.
TEST(Layers, the_check_finds_upward_includes_inside_uiproc) {
  const std::vector<SourceFile> tree = {
      {"uiproc/framework/a.cpp",
       "#include \"uiproc/framework/b.h\"\n#include \"uiproc/constraints/c.h\"\n"
       "#include \"uiproc/devcomm/d.h\"\n#include \"uiproc/x.h\"\n"},
      {"uiproc/devcomm/d.cpp",
       "#include \"uiproc/framework/a.h\"\n#include \"uiproc/easyset/e.h\"\n"
       "#include \"uiproc/constraints/c.h\"\n"},
      {"uiproc/constraints/c.cpp",
       "#include \"uiproc/devcomm/d.h\"\n#include \"uiproc/easyset/e.h\"\n"
       "#include \"uiproc/popups/p.h\"\n#include \"uiproc/pages/overlay/q.h\"\n"},
      {"uiproc/popups/p.cpp",
       "#include \"uiproc/constraints/c.h\"\n#include \"uiproc/startup/s.h\"\n"
       "#include \"uiproc/pages/q.h\"\n#include \"uicore/u.h\"\n#include \"common/m.h\"\n"},
      {"uiproc/startup/s.cpp",
       "#include \"uiproc/constraints/c.h\"\n#include \"uiproc/popups/p.h\"\n"},
      {"uiproc/pages/overlay/q.cpp",
       "#include \"uiproc/pages/r.h\"\n#include \"uiproc/popups/p.h\"\n"
       "#include \"uiproc/startup/s.h\"\n#include \"uiproc/library_attach.h\"\n"},
      {"uiproc/library_attach.cpp",
       "#include \"uiproc/pages/q.h\"\n#include \"uiproc/devmode_merge.h\"\n"},
  };
  std::vector<std::string> got;
  for (const Violation& v : LayerViolations(tree)) got.push_back(v.file + " " + v.header);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "uiproc/framework/a.cpp uiproc/constraints/c.h",
                     "uiproc/framework/a.cpp uiproc/devcomm/d.h",
                     "uiproc/framework/a.cpp uiproc/x.h",
                     "uiproc/devcomm/d.cpp uiproc/easyset/e.h",
                     "uiproc/devcomm/d.cpp uiproc/constraints/c.h",
                     "uiproc/constraints/c.cpp uiproc/popups/p.h",
                     "uiproc/constraints/c.cpp uiproc/pages/overlay/q.h",
                     "uiproc/popups/p.cpp uiproc/pages/q.h",
                     "uiproc/popups/p.cpp uicore/u.h",
                     "uiproc/startup/s.cpp uiproc/popups/p.h",
                     "uiproc/pages/overlay/q.cpp uiproc/library_attach.h",
                 }));
}

}  // namespace
}  // namespace quarten_test
