// An image shift set through the popup, printed: uishot works the document
// properties of the main job's printer (the Layout page's Image Shift box,
// its Shift Setting button, 10 mm typed as the front side's horizontal
// shift, OK in the popup and in the sheet, stored as the printer's
// settings), then the main job prints with them. Every page of the job
// lies 10 mm further right than without the shift; the model shifts in
// the driver, so the job header does not ask the printer for it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace image_shift_job_test {

class ImageShiftJobTest : public quarten_test::ToolJobTest {
 protected:
  // The Layout page of the printer's document properties.
  int Layout(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 2 " + arguments, output);
  }
  std::string Job(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The page origin of each page of a job, and its resolution.
  std::vector<std::pair<int64_t, int64_t>> Origins(const std::string& name, int64_t* resolution) {
    const std::string bytes = Job(name);
    const std::vector<uint8_t> job(bytes.begin(), bytes.end());
    std::vector<std::pair<int64_t, int64_t>> origins;
    bool pageOpen = false;
    try {
      const xl::JobParts parts = xl::SplitJob(job);
      for (const auto& op : xl::Decode(parts.stream)) {
        if (op.name == "BeginSession") *resolution = op.Ints("UnitsPerMeasure").at(0);
        if (op.name == "BeginPage") pageOpen = true;
        if (op.name == "SetPageOrigin" && pageOpen) {
          const std::vector<int64_t> xy = op.Ints("PageOrigin");
          origins.emplace_back(xy.at(0), xy.at(1));
          pageOpen = false;
        }
      }
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return origins;
  }
  static std::string Line(const std::string& job, const std::string& start) {
    const size_t at = job.find(start);
    if (at == std::string::npos) return "";
    return job.substr(at, job.find('\r', at) - at);
  }
};

TEST_F(ImageShiftJobTest, a_front_shift_of_10_mm_moves_every_front_page_10_mm_right) {
  std::string output;
  ASSERT_EQ(MainJob("plain.prn", &output), 0) << output;
  // The Image Shift box, then its popup: 10 mm to the right on the front.
  ASSERT_EQ(Layout("click:1291 click:1212 type:1258=10.0 click:1 --ok --store", &output), 0)
      << output;
  ASSERT_EQ(MainJob("shifted.prn", &output), 0) << output;

  int64_t resolution = 0;
  const auto plain = Origins("plain.prn", &resolution);
  const auto shifted = Origins("shifted.prn", &resolution);
  ASSERT_GT(resolution, 0);
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.size(), shifted.size());
  // 10 mm at the job's resolution, rounded up.
  const int64_t expected = (resolution * 100 + 253) / 254;
  // One-sided: every page is a front side.
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(shifted[i].first - plain[i].first, expected) << "page " << i + 1;
    EXPECT_EQ(shifted[i].second, plain[i].second) << "page " << i + 1;
  }
  // The model shifts in the driver: the header does not ask the printer
  // to shift again.
  EXPECT_EQ(Line(Job("shifted.prn"), "@PJL SET IMAGESHIFT="), "");
}

}  // namespace image_shift_job_test
