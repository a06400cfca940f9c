// The project's own sources, as the tree-rule tests read them: every C++
// source and header under the source folders, with paths relative to the
// top of the tree ("render/core/page_ops.cpp").
#pragma once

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

}  // namespace quarten_test
