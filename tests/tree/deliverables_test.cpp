// The rules of the eight deliverables as built: none links another, and
// each exports exactly the extern "C" entries its export list names
// (<folder>/<NAME>.map, the version script it is linked with), not even a
// template instance of the standard library more.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

// The symbols a shared object defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path, std::string* listing) {
  EXPECT_EQ(RunCommand("nm -D --defined-only " + path, listing), 0) << *listing;
  std::set<std::string> names;
  std::istringstream lines(*listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    if (type == "A") continue;  // version nodes
    names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

// The functions its own sources and headers mark DLLEXPORT (a definition
// takes the mark from its declaration).
std::set<std::string> MarkedExports(const std::string& folder) {
  static const std::regex kExport(R"(^DLLEXPORT\b[^(]*?\b([A-Za-z_]\w*)\s*\()");
  std::set<std::string> names;
  for (const SourceFile& file : SourceFiles()) {
    if (!file.path.starts_with(folder)) continue;
    for (const std::string& line : Lines(file.text)) {
      std::smatch match;
      if (line.starts_with("DLLEXPORT") && std::regex_search(line, match, kExport))
        names.insert(match[1].str());
    }
  }
  return names;
}

TEST(Deliverables, none_links_another_deliverable) {
  std::set<std::string> deliverables;
  for (const Deliverable& d : kDeliverables) deliverables.insert(d.file);
  for (const Deliverable& d : kDeliverables) {
    SCOPED_TRACE(d.file);
    std::string output;
    ASSERT_EQ(RunCommand("readelf -d " + DriverDir() + "/" + d.file, &output), 0) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("(NEEDED)") == std::string::npos) continue;
      const size_t open = line.find('['), close = line.find(']');
      ASSERT_TRUE(open != std::string::npos && close > open) << line;
      const std::string needed = Upper(line.substr(open + 1, close - open - 1));
      EXPECT_EQ(deliverables.count(needed), 0u) << d.file << " links " << needed;
      EXPECT_FALSE(needed.ends_with(".DLL")) << d.file << " links " << needed;
    }
  }
}

TEST(Deliverables, each_exports_exactly_its_listed_entries) {
  for (const Deliverable& d : kDeliverables) {
    SCOPED_TRACE(d.file);
    const std::set<std::string> listed = ListedExports(SourceDir() + "/" + d.exportList);
    ASSERT_FALSE(listed.empty()) << "no exports listed in " << d.exportList;
    std::string listing;
    const std::set<std::string> exported =
        DefinedDynamicSymbols(DriverDir() + "/" + d.file, &listing);
    EXPECT_EQ(exported, listed) << listing;
    for (const std::string& name : exported)
      EXPECT_FALSE(name.starts_with("_Z")) << name << " is a C++ symbol";
    for (const std::string& name : MarkedExports(d.sources))
      EXPECT_EQ(listed.count(name), 1u)
          << name << " is marked DLLEXPORT but not listed in " << d.exportList;
  }
}

}  // namespace
}  // namespace quarten_test
