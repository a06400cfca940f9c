// A clone of the project is all a user has: no file of it may lean on a
// folder beside the clone or on a path of one machine. What the project
// needs from outside (the PCL XL interpreter that renders jobs) is found on
// PATH or named by a variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/state_root.h"

namespace quarten_test {
namespace outside_paths_test {
namespace {

namespace fs = std::filesystem;

// Folders of the top that hold no file of the project (builds, the output of
// the scripts, git's own), and the fuzz targets' corpora, which are inputs.
bool IsLeftOut(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  return first == ".git" || first == "out" || first.starts_with("build") ||
         relative.filename() == "corpus";
}

// Files a person or a program reads as text: scripts, sources, CMake files,
// documents, the model and resource sources. Pictures are left out.
bool IsText(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".sh", ".md",   ".txt",  ".cmake", ".cpp", ".h",
                                                    ".py", ".kpds", ".rsrc", ".ini",   ".map", ""};
  return kExtensions.contains(path.extension().string());
}

TEST(OutsidePaths, no_file_names_a_folder_beside_the_project_or_a_machine_path) {
  // Written in pieces, so that this file does not name them itself.
  const std::array<std::string, 3> kFragments = {
      std::string("..") + "/shared/",    // a folder beside the clone
      std::string("$top/") + "../",      // a script climbing out of the tree
      std::string("/work") + "/main/"};  // one machine's checkout
  const fs::path top = SourceDir();
  std::vector<std::string> found;
  size_t read = 0;
  for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path relative = fs::relative(it->path(), top);
    if (it->is_directory() && IsLeftOut(relative)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || IsLeftOut(relative) || !IsText(relative)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    ++read;
    for (const std::string& fragment : kFragments)
      for (size_t at = bytes.find(fragment); at != std::string::npos;
           at = bytes.find(fragment, at + 1)) {
        const size_t begin = bytes.rfind('\n', at) + 1;  // npos + 1 is the text's start
        const size_t end = bytes.find('\n', at);
        const auto line = std::count(bytes.begin(), bytes.begin() + at, '\n') + 1;
        found.push_back(relative.generic_string() + ":" + std::to_string(line) + ": " +
                        bytes.substr(begin, end - begin));
      }
  }
  EXPECT_GT(read, 100u) << "the tree was not found at " << top;
  std::string report;
  for (const std::string& line : found) report += "\n  " + line;
  EXPECT_TRUE(found.empty()) << "these lines name a place outside the project:" << report;
}

}  // namespace
}  // namespace outside_paths_test
}  // namespace quarten_test
