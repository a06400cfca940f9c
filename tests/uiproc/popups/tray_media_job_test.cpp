// The paper of a tray set as a user sets it, printed: uishot works the
// document properties of the main job's printer (the Basics page's paper
// source set to tray 2, its Default Paper Type button opening the Default
// Paper Setting popup, tray 2's paper type chosen as "Thick 1" on the Each
// Tray page, OK in the popup and in the sheet, the result stored as the
// printer's settings), then the main job prints fed from tray 2 and the
// job's header is read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/uiproc/popups/tool_job_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace tray_media_job_test {

class TrayMediaJobTest : public quarten_test::ToolJobTest {
 protected:
  int Properties(const std::string& arguments, std::string* output) {
    return Run(std::string("uishot properties ") + kPrinter + " --page 1 " + arguments, output);
  }
  // The job's PJL header lines, with the job read back whole.
  std::string Header(const std::string& name) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    std::string header;
    try {
      const xl::JobParts parts = xl::SplitJob(job);
      for (const std::string& line : parts.header_lines) header += line + "\n";
      EXPECT_FALSE(xl::Decode(parts.stream).empty()) << name;
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
    return header;
  }
};

TEST_F(TrayMediaJobTest, the_paper_type_chosen_for_tray_2_reaches_a_job_fed_from_it) {
  std::string output;
  ASSERT_EQ(MainJob("plain.prn", &output), 0) << output;
  const char kToTray2[] = "'select:1006=Tray 2' click:3150 'select:1848=Tray 2' ";
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
    EXPECT_EQ(Properties(std::string(kToTray2) + "'select:1003=Thick 1' --out '" + keep +
                             "/tray-media-job-popup.png'",
                         &output),
              0)
        << output;
  }
  ASSERT_EQ(
      Properties(std::string(kToTray2) + "'select:1003=Thick 1' click:1 --ok --store", &output), 0)
      << output;
  ASSERT_EQ(MainJob("thick.prn", &output), 0) << output;

  const std::string plain = Header("plain.prn");
  const std::string thick = Header("thick.prn");
  EXPECT_NE(plain.find("@PJL SET MEDIATYPE=PLAIN\n"), std::string::npos) << plain;
  EXPECT_NE(thick.find("@PJL SET MEDIASOURCE=TRAY2"), std::string::npos) << thick;
  EXPECT_NE(thick.find("@PJL SET MEDIATYPE=THICK1\n"), std::string::npos) << thick;
}

}  // namespace tray_media_job_test
