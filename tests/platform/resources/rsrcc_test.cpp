// The resource compiler's answer to malformed sources: "file:line: message",
// a non-zero exit and no output file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/state_root.h"

namespace {

// Folder of the ready-made fixture files, taken from a macro; the test puts it in place of
// FIXTURES in the sources below.
const std::string kFixtureSources = QUARTEN_RESFIX_SOURCES;

struct BadSource {
  const char* name;
  const char* text;  // the source; "FIXTURES" stands for the fixture folder
  // Counted from 1. For a block that is never closed it is the line that opens the block, not the
  // end of the text: block_without_end expects 2, where "strings" follows "language 1041".
  int line;
  // Looked for anywhere in the output, so an entry may stop where a path would follow, as "first
  // at " and "cannot read " do.
  const char* message;
};

// The names become parts of test names, so each must be unique and hold only letters, digits and
// underscores. A text ends at its first null character, so none can be embedded. In not_utf8 the
// byte C3 calls for a continuation byte, which 28 is not.
const BadSource kBadSources[] = {
    {"unknown_statement", "# comment\nfrobnicate 1\n", 2, "unknown statement 'frobnicate'"},
    {"stray_end", "end\n", 1, "'end' without a block to close"},
    {"block_without_end", "language 1041\nstrings\n  1 \"a\"\n", 2, "'strings' block has no 'end'"},
    {"unclosed_quote", "strings\n  1 \"abc\nend\n", 2, "quoted text has no closing quote"},
    {"unknown_escape", "strings\n  1 \"a\\qb\"\nend\n", 2, "unknown escape \\q"},
    {"not_utf8", "strings\n  1 \"\xC3\x28\"\nend\n", 2, "text is not UTF-8"},
    {"string_twice", "strings\n  5 \"a\"\nend\nstrings\n  5 \"b\"\nend\n", 5,
     "string 5 defined twice (first at "},
    {"string_id_too_large", "strings\n  65536 \"a\"\nend\n", 2,
     "string id 65536 is outside 0 to 65535"},
    {"resource_twice", "data rcdata 5 hex\n00\nend\ndata 10 5 hex\n01\nend\n", 4,
     "resource defined twice (first at "},
    {"resource_id_zero", "data rcdata 0 hex\nend\n", 1, "resource id 0 is outside 1 to 65535"},
    {"bad_hex", "data rcdata 5 hex\n  0g\nend\n", 2, "'0g' is not hex bytes"},
    {"odd_hex", "data rcdata 5 hex\n  012\nend\n", 2, "expected hex bytes"},
    {"language_out_of_range", "language 70000\n", 1, "language 70000 is outside 0 to 65535"},
    {"unknown_option", "data rcdata 5 \"FIXTURES/glyphset.bin\" colour 3\n", 1,
     "unexpected 'colour'"},
    {"missing_file", "bitmap 1 \"no-such.bmp\"\n", 1, "cannot read "},
    {"not_a_bitmap", "bitmap 1 \"FIXTURES/glyphset.bin\"\n", 1, "not a .bmp file"},
    {"not_an_icon", "icon 1 \"FIXTURES/tiny.bmp\"\n", 1, "not a .ico file"},
    {"cursor_file_as_icon", "icon 1 \"FIXTURES/tiny.cur\"\n", 1, "not a .ico file"},
    {"unknown_style_name", "dialog 1\n  rect 0 0 10 10\n  style WS_CHILD | WS_BOGUS\nend\n", 3,
     "unknown name 'WS_BOGUS'"},
    {"dialog_without_rect", "dialog 1\n  caption \"x\"\nend\n", 1,
     "dialog needs 'rect x y width height'"},
    {"coordinate_out_of_range", "dialog 1\n  rect 0 0 40000 10\nend\n", 2,
     "coordinate 40000 is outside"},
    {"unknown_control_class",
     "dialog 1\n  rect 0 0 9 9\n  control slider 1 \"\" rect 0 0 1 1\nend\n", 3,
     "unknown control class 'slider'"},
    {"control_without_rect", "dialog 1\n  rect 0 0 9 9\n  control button 1 \"\"\nend\n", 3,
     "control needs 'rect x y width height'"},
    {"empty_popup", "menu 1\n  popup \"p\"\n  end\nend\n", 2, "popup has no items"},
    {"empty_menu", "menu 1\nend\n", 1, "menu has no items"},
    {"menu_unknown_line", "menu 1\n  entry 1 \"x\"\nend\n", 2,
     "expected item, separator, popup or end"},
    {"define_twice", "define A 1\ndefine A 2\n", 2, "'A' is defined twice"},
    {"include_loop", "include \"SELF\"\n", 1, "includes nested more than 16 deep"},
};

class RsrccRejects : public quarten_test::StateRootTest,
                     public ::testing::WithParamInterface<BadSource> {};

TEST_P(RsrccRejects, malformed_source_with_file_line_and_no_output) {
  const BadSource& c = GetParam();
  const std::string source = root() + "/bad.rsrc";
  const std::string output = root() + "/bad.cpp";
  std::string text = c.text;
  // SELF becomes the path of the source being written, so include_loop includes itself until the
  // nesting limit stops it. Every search starts again at the front of the text, so a value that
  // held its own placeholder would keep this loop running for ever.
  for (const auto& [placeholder, value] :
       {std::pair<std::string, std::string>{"FIXTURES", kFixtureSources},
        std::pair<std::string, std::string>{"SELF", source}})
    for (size_t at; (at = text.find(placeholder)) != std::string::npos;)
      text.replace(at, placeholder.size(), value);
  // The unnamed stream is closed at the end of this statement, so the whole source is on disk
  // before the compiler starts.
  std::ofstream(source, std::ios::binary) << text;

  std::string said;
  // A dependency file is asked for as well, so that the last check can show that a failed run
  // leaves neither file.
  const int status = quarten_test::RunCommand(
      quarten_test::BinDir() + "/rsrcc --depfile " + output + ".d " + source + " " + output, &said);
  EXPECT_EQ(status, 1) << said;
  const std::string where = source + ":" + std::to_string(c.line) + ": ";
  // Searching backwards from position 0 can match only at the very start, so the location must be
  // the first thing printed.
  EXPECT_EQ(said.rfind(where, 0), 0u) << said;
  EXPECT_NE(said.find(c.message), std::string::npos) << said;
  EXPECT_FALSE(std::ifstream(output).good());
  EXPECT_FALSE(std::ifstream(output + ".d").good());
}

INSTANTIATE_TEST_SUITE_P(Cases, RsrccRejects, ::testing::ValuesIn(kBadSources),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rsrcc, usage_without_arguments) {
  std::string said;
  // A wrong command line exits with 2, which keeps it apart from the 1 of a malformed source.
  EXPECT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/rsrcc", &said), 2);
  EXPECT_NE(said.find("usage: rsrcc"), std::string::npos) << said;
}

}  // namespace
