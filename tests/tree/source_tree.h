// The project's own sources, as the tree-rule tests read them: every C++
// source and header under the source folders, with paths relative to the
// top of the tree ("render/core/page_ops.cpp").
#pragma once

#include <set>
#include <string>
#include <vector>

namespace quarten_test {

struct SourceFile {
  std::string path;  // relative to the top of the tree, '/' separated
  std::string text;
};

// Every .h and .cpp file of the tree's source folders (platform, common, the
// libraries, tools, benchmarks, tests), sorted by path. Build folders and
// generated files are not read.
const std::vector<SourceFile>& SourceFiles();

// The lines of `text`.
std::vector<std::string> Lines(const std::string& text);

// The eight deliverables: the file, its export list (the version script it
// is linked with) and the folder of its own code, relative to the top of
// the tree.
struct Deliverable {
  const char* file;
  const char* exportList;
  const char* sources;
};
inline constexpr Deliverable kDeliverables[] = {
    {"QUARTENC.DLL", "uicore/QUARTENC.map", "uicore/"},
    {"QUARTENU.DLL", "uiproc/QUARTENU.map", "uiproc/"},
    {"QUARTEND.DLL", "ddproc/QUARTEND.map", "ddproc/"},
    {"QUARTENX.DLL", "render/QUARTENX.map", "render/"},
    {"QUARTENJ.DLL", "jpeg/QUARTENJ.map", "jpeg/"},
    {"QUARTENF.DLL", "resources/fonts/QUARTENF.map", "resources/fonts/"},
    {"QUARTENS.DLL", "resources/dialogs/QUARTENS.map", "resources/dialogs/"},
    {"QUARTENR.DLL", "resources/images/QUARTENR.map", "resources/images/"},
};

// The names under "global:" of a version script (path relative to the top
// of the tree or absolute).
std::set<std::string> ListedExports(const std::string& path);

// The text upper-cased (ASCII).
std::string Upper(std::string text);

}  // namespace quarten_test
