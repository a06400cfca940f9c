// A density set through the Color Adjustment popup, printed: uishot works
// the document properties of the main job's printer (the Quality page's
// colour adjustment button, the density typed, OK in the popup and in the
// sheet, stored as the printer's settings), then the main job prints with
// them and the job's PJL header carries the density.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"

namespace colour_adjust_job_test {

class ColourAdjustJobTest : public quarten_test::ToolJobTest {
 protected:
  // The Quality page with the Color Adjustment popup open.
  int ColourAdjustment(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 6 click:1295 " + arguments,
               output);
  }
  // The PJL header's density line.
  std::string DensityLine(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::string job{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = job.find("@PJL SET DENSITY=");
    if (at == std::string::npos) return "";
    return job.substr(at, job.find('\r', at) - at);
  }
};

TEST_F(ColourAdjustJobTest, a_density_set_in_the_popup_reaches_the_job_header) {
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  EXPECT_EQ(DensityLine("before.prn"), "@PJL SET DENSITY=6") << "the model's default";
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(
        ColourAdjustment(std::string("--out '") + keep + "/colour-adjustment-sheet.png'", &output),
        0)
        << output;
  }
  ASSERT_EQ(ColourAdjustment("type:2360=-3 click:1 --ok --store", &output), 0) << output;
  ASSERT_EQ(MainJob("after.prn", &output), 0) << output;
  EXPECT_EQ(DensityLine("after.prn"), "@PJL SET DENSITY=3");
}

// The lightest and the darkest density the popup offers, each printed: the
// job's density is that of the value (-5 to -1 the levels 1 to 5, 0 the
// printer's normal level 6, +1 level 7), so no value offered prints as
// another.
TEST_F(ColourAdjustJobTest, every_density_the_popup_offers_has_its_own_level_in_the_job) {
  std::ifstream in(quarten_test::SourceDir() + "/data/quartend/devinfo.kpds");
  std::stringstream model;
  model << in.rdbuf();
  std::smatch range;
  const std::string text = model.str();
  ASSERT_TRUE(std::regex_search(
      text, range, std::regex(R"(section Dnst_Density range\s+min (-?\d+)\s+max (-?\d+))")));
  const int minimum = std::stoi(range[1]);
  const int maximum = std::stoi(range[2]);
  std::string output;
  ASSERT_EQ(MainJob("before.prn", &output), 0) << output;
  for (int value : {minimum, maximum}) {
    SCOPED_TRACE(value);
    ASSERT_EQ(
        ColourAdjustment("type:2360=" + std::to_string(value) + " click:1 --ok --store", &output),
        0)
        << output;
    const std::string job = "density" + std::to_string(value) + ".prn";
    ASSERT_EQ(MainJob(job, &output), 0) << output;
    EXPECT_EQ(DensityLine(job), "@PJL SET DENSITY=" + std::to_string(value + 6));
  }
}

}  // namespace colour_adjust_job_test
