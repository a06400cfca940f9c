// The rule engine's value writing and triggers and the hint panel decide by
// control and dialog ids; they name those ids (rule_controls.h,
// hint_panel.h, page_kinds.h, dialog_box.h) and keep their id mappings in
// tables, so that a reader sees which control a branch is about. A bare
// number as a case label would bring back what the names replaced.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace control_ids_test {
namespace {

const char* const kNamedIdFiles[] = {
    "uiproc/constraints/rule_values.cpp",
    "uiproc/framework/hint_panel.cpp",
};

// The lines of the file that are a `case` with a bare number.
std::vector<std::string> BareCaseLabels(const std::string& text) {
  static const std::regex kBareCase(R"(\bcase\s+-?(0[xX][0-9A-Fa-f]+|[0-9]+)\s*:)");
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (std::regex_search(line, kBareCase)) found.push_back(line);
  return found;
}

TEST(ControlIds, TheCheckFindsABareCaseLabel) {
  EXPECT_EQ(BareCaseLabels("  switch (control) {\n    case 1026:\n").size(), 1u);
  EXPECT_EQ(BareCaseLabels("    case 0x402: break;\n").size(), 1u);
  EXPECT_TRUE(BareCaseLabels("    case CST_CTL_STAPLE:\n    case Kind::kA:\n").empty());
}

TEST(ControlIds, RuleAndHintCodeHasNoBareCaseLabels) {
  for (const char* path : kNamedIdFiles) {
    const SourceFile* file = nullptr;
    for (const SourceFile& source : SourceFiles())
      if (source.path == path) file = &source;
    ASSERT_NE(file, nullptr) << path << " is not in the tree";
    for (const std::string& line : BareCaseLabels(file->text))
      ADD_FAILURE() << path << ": a bare id as a case label: " << line;
  }
}

}  // namespace
}  // namespace control_ids_test
}  // namespace quarten_test
