// A writer killed with SIGKILL leaves nothing that passes for a job: its
// temporary files are gone with it, and a job it had not finished is
// failed (its partial bytes removed) when the spooler next looks, so that
// nothing copies it out as a whole job. A job it had finished stays
// printed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "tests/platform/spooler/spooler_fixture.h"

using namespace spool_test;

namespace {

namespace fs = std::filesystem;

struct KilledCase {
  const char* name;
  DWORD bytes;   // written before the writer dies
  bool ended;    // the document was ended before
  DWORD status;  // the job's status afterwards
};

void PrintTo(const KilledCase& c, std::ostream* out) {
  *out << c.name;
}

const KilledCase kKilled[] = {
    {"before_any_byte", 0, false, JOB_STATUS_ERROR},
    {"with_half_a_job_written", 5000, false, JOB_STATUS_ERROR},
    {"after_the_document_ended", 5000, true, JOB_STATUS_PRINTED},
};

class KilledWriter : public SpoolerTest, public ::testing::WithParamInterface<KilledCase> {};

TEST_P(KilledWriter, leaves_no_temporary_file_and_no_job_that_passes_for_whole) {
  const KilledCase& c = GetParam();
  std::string output;
  const int status =
      quarten_test::RunCommand(std::string(SPOOL_KILLED_WRITER) + " " + Quote("Office MFP") + " " +
                                   std::to_string(c.bytes) + (c.ended ? " end" : ""),
                               &output);
  EXPECT_NE(status, 0) << "the writer kills itself";
  ASSERT_NE(output.find("job 1\n"), std::string::npos) << output;

  EXPECT_TRUE(fs::is_empty(fs::path(root()) / "temp")) << "a temporary file outlived its process";

  DWORD jobStatus = 0, size = 0;
  ASSERT_TRUE(Plat_GetJobStatus(1, &jobStatus, &size));
  EXPECT_EQ(jobStatus, c.status);
  EXPECT_EQ(size, c.bytes);
  const fs::path file = fs::path(root()) / "spool" / "1.spl";
  // The spooler's own listing says the same.
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  BYTE buffer[1024];
  DWORD needed = 0;
  ASSERT_TRUE(GetJobW(printer, 1, 1, buffer, sizeof buffer, &needed));
  EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(buffer)->Status, c.status);

  const std::string copy = root() + "/copy.prn";
  const int copied = RunAdmin("copy-job 1 " + Quote(copy), &output);
  if (c.status == JOB_STATUS_PRINTED) {
    EXPECT_EQ(copied, 0) << output;
    EXPECT_EQ(fs::file_size(file), c.bytes);
    EXPECT_EQ(fs::file_size(copy), c.bytes);
  } else {
    EXPECT_EQ(copied, 1) << output;
    EXPECT_NE(output.find("quartenadm: job 1 failed: it lost output, nothing to copy"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(file)) << "the partial bytes are removed";
    EXPECT_FALSE(fs::exists(copy));
  }
}

INSTANTIATE_TEST_SUITE_P(Crashes, KilledWriter, ::testing::ValuesIn(kKilled),
                         [](const ::testing::TestParamInfo<KilledCase>& info) {
                           return std::string(info.param.name);
                         });

// A job being written in this process is not taken for abandoned: its
// writer is alive, whoever looks.
TEST_F(SpoolerTest, a_live_writer_keeps_its_job_spooling) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::u16string name = u"Alive";
  DOC_INFO_1W doc{name.data(), nullptr, nullptr};
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("abc"), 3, &written));
  std::string output;
  EXPECT_EQ(RunAdmin("list-jobs", &output), 0) << output;
  EXPECT_NE(output.find("3 bytes, spooling"), std::string::npos) << output;
  EXPECT_EQ(RunAdmin("copy-job " + std::to_string(job) + " " + Quote(root() + "/x"), &output), 1);
  EXPECT_NE(output.find("is still being written"), std::string::npos) << output;
  DWORD status = 0;
  ASSERT_TRUE(Plat_GetJobStatus(job, &status, nullptr));
  EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_SPOOLING));
  ASSERT_TRUE(EndDocPrinter(printer));
  ASSERT_TRUE(Plat_GetJobStatus(job, &status, nullptr));
  EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_PRINTED));
}

}  // namespace
