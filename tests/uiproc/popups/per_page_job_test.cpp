// Per-page rows set as a user sets them, printed: uishot works the Cover
// page of the main job's printer (per-page settings on, the Per Page
// Setting popup opened, a row "pages 2-3 from tray 3, two staples on the
// left" and a blank sheet
// after page 1 added, OK in the popup and in the sheet, the result stored
// as the printer's settings), then the main job prints and its header is
// read back: the printer is told which pages come from which tray and
// where the blank sheet goes (the printer feeds and inserts them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace per_page_job_test {

class PerPageJobTest : public quarten_test::ToolJobTest {
 protected:
  int Properties(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 4 " + arguments, output);
  }

  struct Printed {
    std::vector<std::string> perPage;  // the header's per-page lines
    size_t pages = 0;
  };
  Printed Read(const std::string& name) {
    Printed printed;
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    try {
      const xl::JobParts parts = xl::SplitJob(job);
      for (const std::string& line : parts.header_lines)
        if (line.rfind("@PJL SET PERPAGE", 0) == 0) printed.perPage.push_back(line);
      for (const auto& op : xl::Decode(parts.stream))
        if (op.name == "BeginPage") ++printed.pages;
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return printed;
  }
};

// The fields of a PERPAGE line: "@PJL SET PERPAGE="<row>,<print>,...,<pages>"".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  if (open == std::string::npos || close <= open) return fields;
  std::string body = line.substr(open + 1, close - open - 1);
  size_t start = 0;
  for (size_t comma; (comma = body.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(body.substr(start, comma - start));
  fields.push_back(body.substr(start));
  return fields;
}

TEST_F(PerPageJobTest, rows_added_in_the_popup_reach_the_printed_job) {
  std::string output;
  ASSERT_EQ(MainJob("plain.prn", &output), 0) << output;
  // Per-page settings need the driver's own spooling: EMF spooling off in
  // the printer's settings.
  ASSERT_EQ(Run(std::string("uishot properties ") + kPrinter + " --device --page 1 click:2266 --ok",
                &output),
            0)
      << output;
  const std::string rows =
      "click:1159 click:1215 "
      // pages 2 and 3, printed as the document, from tray 3, stapled
      "click:1102 type:1614=2-3 select:1609=Print\\ Type select:1610=Same\\ as\\ body "
      "select:1609=Paper\\ Source select:1610=Tray\\ 3 "
      "select:1609=Staple select:1610=2\\ staples,\\ left "
      // a blank sheet after page 1
      "click:1102 type:1614=1 select:1609=Print\\ Type select:1610=Blank\\ sheet ";
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(Properties(rows + "--out '" + keep + "/per-page-rows.png'", &output), 0) << output;
  }
  ASSERT_EQ(Properties(rows + "click:1 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("per-page.prn", &output), 0) << output;

  const Printed plain = Read("plain.prn");
  const Printed perPage = Read("per-page.prn");
  EXPECT_TRUE(plain.perPage.empty());
  EXPECT_GT(perPage.pages, 0u);
  ASSERT_EQ(perPage.perPage.size(), 2u);
  // One line per row: its number, print kind, binding edge, duplex, tray,
  // media, tab, staple, punch and staple end, then its pages.
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : perPage.perPage) {
    lines.push_back(Fields(line));
    ASSERT_EQ(lines.back().size(), 14u) << line;
  }
  // Pages 2 and 3 printed from tray 3 with two staples.
  EXPECT_EQ(lines[0][0], "1");
  EXPECT_EQ(lines[0][1], "PRINT");
  EXPECT_EQ(lines[0][4], "InTray3");
  EXPECT_EQ(lines[0][10].rfind("ANY2POINT", 0), 0u) << lines[0][10];
  EXPECT_EQ(lines[0][13], "2-3");
  // A blank sheet after page 1, from the tray of the document.
  EXPECT_EQ(lines[1][0], "2");
  EXPECT_EQ(lines[1][1], "BLANK");
  EXPECT_EQ(lines[1][4], "InTrayAuto");
  EXPECT_EQ(lines[1][13], "1");
}

}  // namespace per_page_job_test
