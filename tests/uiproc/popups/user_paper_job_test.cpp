// A user paper set as a user sets it, printed: uishot works the document
// properties of the main job's printer (the Basics page's paper list opens
// the User Defined Paper popup, 200 x 250 mm is typed, OK in the popup and
// in the sheet, the result stored as the printer's settings), then the main
// job prints with them and the job is read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace user_paper_job_test {

class UserPaperJobTest : public quarten_test::ToolJobTest {
 protected:
  int Properties(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 1 " + arguments, output);
  }

  struct Printed {
    std::string header;
    std::vector<std::string> pages;  // the attributes of each BeginPage
  };
  Printed Read(const std::string& name) {
    Printed printed;
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    try {
      const xl::JobParts parts = xl::SplitJob(job);
      for (const std::string& line : parts.header_lines) printed.header += line + "\n";
      for (const auto& op : xl::Decode(parts.stream)) {
        if (op.name != "BeginPage") continue;
        std::string page;
        for (const char* attr : {"MediaSize", "CustomMediaSize", "CustomMediaSizeUnits"})
          if (op.Has(attr)) {
            page += std::string(attr) + "=";
            for (double v : op.Reals(attr)) page += std::to_string(static_cast<long long>(v)) + ",";
            page += " ";
          }
        printed.pages.push_back(page);
      }
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return printed;
  }
};

TEST_F(UserPaperJobTest, a_user_paper_typed_in_the_popup_prints_as_that_size) {
  std::string output;
  // The main job sets the printer up with the model's defaults (A4).
  ASSERT_EQ(MainJob("a4.prn", &output), 0) << output;
  // With QUARTEN_KEEP_PICTURES naming a folder, the popup is pictured in
  // both units there.
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(
        Properties(std::string("select:1000=Custom --out '") + keep + "/user-paper-151-mm.png'",
                   &output),
        0)
        << output;
    EXPECT_EQ(Properties(std::string("select:1000=Custom click:1241 --out '") + keep +
                             "/user-paper-151-inch.png'",
                         &output),
              0)
        << output;
  }
  ASSERT_EQ(
      Properties("select:1000=Custom type:1336=200 type:1337=250 click:1 --ok --store", &output), 0)
      << output;
  EXPECT_NE(output.find("in front: page 1"), std::string::npos) << output;
  ASSERT_EQ(MainJob("user.prn", &output), 0) << output;
  // The main job's summary says the size, not the page's size code.
  EXPECT_NE(output.find("first page:    custom paper 200.0 x 250.0 mm, portrait"),
            std::string::npos)
      << output;
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    quarten_test::RunCommand("cp '" + root() + "/user.prn' '" + keep + "/user-paper-job.prn'");

  const Printed a4 = Read("a4.prn");
  const Printed user = Read("user.prn");
  ASSERT_FALSE(a4.pages.empty());
  ASSERT_EQ(user.pages.size(), a4.pages.size());
  EXPECT_NE(a4.header.find("@PJL SET PAPER=A4\n"), std::string::npos) << a4.header;
  // The job's paper is the user size, 200.0 x 250.0 mm, in the header and
  // on every page.
  EXPECT_NE(user.header.find("@PJL SET PAPER=UserPaper\n"), std::string::npos) << user.header;
  EXPECT_NE(user.header.find("@PJL SET CUSTOMPAPER=0,M,2000,2500\n"), std::string::npos)
      << user.header;
  for (const std::string& page : user.pages) EXPECT_EQ(page, user.pages.front());
  EXPECT_NE(user.pages.front(), a4.pages.front());
}

}  // namespace user_paper_job_test
