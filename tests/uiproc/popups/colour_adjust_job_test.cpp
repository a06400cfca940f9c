// A density set through the Color Adjustment popup, printed: uishot works
// the document properties of the main job's printer (the Quality page's
// colour adjustment button, the density typed, OK in the popup and in the
// sheet, stored as the printer's settings), then the main job prints with
// them and the job's PJL header carries the density.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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

}  // namespace colour_adjust_job_test
