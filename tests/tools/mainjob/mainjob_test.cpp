// The main job end to end: a fresh state root, the tool run as the script
// runs it, and its job read back with the PCL XL decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

class MainJobTest : public quarten_test::StateRootTest {
 protected:
  int Run(const std::string& arguments, std::string* output) {
    return quarten_test::RunCommand(quarten_test::BinDir() + "/mainjob " + arguments + " 2>&1",
                                    output);
  }
  std::string Args(const std::string& copy) {
    return "--driver-dir '" + quarten_test::DriverDir() + "' --copy-to '" + copy + "'";
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(MainJobTest, prints_the_sample_document_into_a_job_that_reads_back) {
  const std::string copy = root() + "/job.prn";
  std::string output;
  ASSERT_EQ(Run(Args(copy), &output), 0) << output;
  EXPECT_NE(output.find("settings:      the model's defaults stored"), std::string::npos) << output;
  EXPECT_NE(output.find("job file:      " + root() + "/spool/"), std::string::npos) << output;
  EXPECT_NE(output.find("pages:         3\n"), std::string::npos) << output;

  const std::vector<uint8_t> job = Read(copy);
  ASSERT_FALSE(job.empty());
  EXPECT_NE(output.find("bytes:         " + std::to_string(job.size()) + "\n"), std::string::npos)
      << output;
  xl::JobParts parts;
  xl::Operators ops;
  try {
    parts = xl::SplitJob(job);
    ops = xl::Decode(parts.stream);
  } catch (const xl::DecodeError& e) {
    FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
  }
  size_t pages = 0, ends = 0;
  for (const auto& op : ops) {
    if (op.name == "BeginPage") {
      // The model's page commands name the paper and the media by their page
      // description names: A4 plain paper, as the printer's defaults say.
      ++pages;
      EXPECT_EQ(op.Int("MediaSize"), 2) << op.Dump();
      if (pages == 1) {
        EXPECT_EQ(op.Text("MediaType"), "Plain") << op.Dump();
      }
    }
    ends += op.name == "EndPage";
  }
  EXPECT_EQ(pages, 3u);
  EXPECT_EQ(ends, 3u);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().name, "BeginSession");
  EXPECT_EQ(ops.back().name, "EndSession");
  const size_t pjl = parts.header_lines.size() + parts.trailer_lines.size();
  EXPECT_GT(parts.header_lines.size(), 0u);
  EXPECT_NE(output.find("PJL lines:     " + std::to_string(pjl) + " "), std::string::npos)
      << output;
}

TEST_F(MainJobTest, a_second_run_reuses_the_printer_and_spools_a_new_job) {
  std::string first, second;
  ASSERT_EQ(Run(Args(root() + "/1.prn"), &first), 0) << first;
  ASSERT_EQ(Run(Args(root() + "/2.prn"), &second), 0) << second;
  EXPECT_NE(second.find("(already set up)"), std::string::npos) << second;
  EXPECT_EQ(second.find("settings:"), std::string::npos) << "the stored settings are kept";
  EXPECT_NE(second.find("job:           2\n"), std::string::npos) << second;
}

TEST_F(MainJobTest, refuses_a_wrong_command_line_and_a_missing_driver) {
  std::string output;
  EXPECT_EQ(Run("--printer", &output), 2) << output;
  EXPECT_NE(output.find("usage: mainjob"), std::string::npos);
  EXPECT_EQ(Run("--colour red", &output), 2) << output;
  EXPECT_EQ(Run("--driver-dir '" + root() + "/nowhere'", &output), 1) << output;
  EXPECT_NE(output.find("mainjob: "), std::string::npos) << output;
}

}  // namespace
