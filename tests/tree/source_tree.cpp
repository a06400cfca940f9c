/*
 * Loads the project's C++ sources into memory and offers small text helpers for checks over them.
 * The tree is read on the first request and the same path-sorted list is handed out afterwards, so
 * edits made on disk during a run are not seen. The export parser works apart from that list and
 * reads its script anew on each call.
 */
#include "tests/tree/source_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/state_root.h"

namespace quarten_test {

namespace {

constexpr const char* kSourceFolders[] = {"platform",  "common",     "render", "jpeg",
                                          "resources", "uicore",     "uiproc", "ddproc",
                                          "tools",     "benchmarks", "tests"};

std::vector<SourceFile> ReadTree() {
  namespace fs = std::filesystem;
  const fs::path top = SourceDir();
  std::vector<SourceFile> files;
  for (const char* folder : kSourceFolders) {
    // The directory iterator throws on a missing folder, so an absent one is passed over.
    if (!fs::exists(top / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      files.push_back({fs::relative(entry.path(), top).generic_string(), text.str()});
    }
  }
  // Directory iteration has no specified order; sorting keeps results the same on every machine.
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

}  // namespace

const std::vector<SourceFile>& SourceFiles() {
  static const std::vector<SourceFile> files = ReadTree();
  return files;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\n\nb\n" gives "a", "", "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> ListedExports(const std::string& path) {
  const std::string full = path.starts_with("/") ? path : SourceDir() + "/" + path;
  std::ifstream in(full);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string script = text.str();
  std::set<std::string> names;
  const size_t global = script.find("global:");
  const size_t local = script.find("local:");
  // An unreadable file leaves the script empty and also ends here, with an empty set.
  if (global == std::string::npos || local == std::string::npos || local < global) return names;
  static const std::regex kName(R"(([A-Za-z_]\w*)\s*;)");
  // 7 is the length of "global:". From "global: foo; bar*; local:" only foo is taken, as the star
  // keeps bar from meeting its semicolon.
  const std::string list = script.substr(global + 7, local - global - 7);
  for (auto it = std::sregex_iterator(list.begin(), list.end(), kName);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace quarten_test
