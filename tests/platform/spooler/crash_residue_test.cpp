// A writer killed with SIGKILL leaves nothing that passes for a job: its
// temporary files are gone with it, and a job it had not finished is
// failed (its partial bytes removed) when the spooler next looks, so that
// nothing copies it out as a whole job. A job it had finished stays
// printed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "platform/plat_control.h"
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

namespace crash_residue_test {

std::string Spooled(const std::string& root, const char* name) {
  return (fs::path(root) / "spool" / name).string();
}

// What a killed writer leaves in spool/ goes when the spooler next starts
// (a process opens the root), before anyone lists a job: the partial file
// of a job still marked spooling (its record failed with the bytes it
// reached), and a file no record has at all (a writer killed before its
// job was listed). A printed job's file and the file of a job still being
// written stay.
TEST_F(SpoolerTest, the_next_start_removes_job_files_no_record_owns) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  std::u16string name = u"Kept";
  DOC_INFO_1W doc{name.data(), nullptr, nullptr};
  const DWORD printed = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(printed, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("whole"), 5, &written));
  ASSERT_TRUE(EndDocPrinter(printer));

  std::string output;
  EXPECT_NE(quarten_test::RunCommand(
                std::string(SPOOL_KILLED_WRITER) + " " + Quote("Office MFP") + " 5000", &output),
            0);
  const size_t at = output.find("job ");
  ASSERT_NE(at, std::string::npos) << output;
  const DWORD killed = static_cast<DWORD>(std::stoul(output.substr(at + 4)));
  const std::string partial = Spooled(root(), (std::to_string(killed) + ".spl").c_str());
  ASSERT_EQ(fs::file_size(partial), 5000u);

  const std::string orphan = Spooled(root(), "4711.spl");
  std::ofstream(orphan, std::ios::binary) << "left by a writer killed before its job was listed";

  HANDLE live = Open(PRINTER_ACCESS_USE);
  const DWORD spooling = StartDocPrinterW(live, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(spooling, 0u);
  ASSERT_TRUE(WritePrinter(live, const_cast<char*>("abc"), 3, &written));

  // This process starts on the root again; nothing lists a job.
  ASSERT_TRUE(Plat_SetStateRoot(root().c_str()));
  ASSERT_EQ(Plat_GetStateProblem(), nullptr);
  EXPECT_FALSE(fs::exists(partial)) << "the killed job's partial bytes";
  EXPECT_FALSE(fs::exists(orphan)) << "the file without a record";
  EXPECT_EQ(fs::file_size(Spooled(root(), (std::to_string(printed) + ".spl").c_str())), 5u);
  EXPECT_EQ(fs::file_size(Spooled(root(), (std::to_string(spooling) + ".spl").c_str())), 3u);

  DWORD status = 0, size = 0;
  ASSERT_TRUE(Plat_GetJobStatus(killed, &status, &size));
  EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_ERROR));
  EXPECT_EQ(size, 5000u) << "the record says what the job reached";
  ASSERT_TRUE(EndDocPrinter(live));
  ASSERT_TRUE(Plat_GetJobStatus(spooling, &status, &size));
  EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(size, 3u);
}

}  // namespace crash_residue_test
