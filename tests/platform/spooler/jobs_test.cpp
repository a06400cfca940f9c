// Jobs: the bytes written land unchanged in the job's file; job records,
// job control and injected WritePrinter faults.
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sqlite3.h>

#include "tests/platform/spooler/spooler_fixture.h"

using quarten_test::U8;
using namespace spool_test;

namespace {

// Drives printing through a spooler handle and checks the outcome from two sides: what the job
// queries answer, and what lies on disk in the job's file and the state database. StartDoc begins
// a document and yields the job id; the tests write, end, cancel or abort through the same handle,
// and ReadJobFile fetches the stored bytes by that id. A handle carries one open document at a
// time, so a document has to be ended or aborted before the next can start. Answers of varying
// length are mostly asked twice, first without a buffer to learn the size. The fault and
// planted-file tests run tables of cases whose expected ids and byte counts depend on the state
// each case sets up first.
class Jobs : public SpoolerTest {};

// Finds the path by job id and reads in binary mode, so that CR/LF and NUL bytes reach the
// comparison untouched. A file that cannot be opened reads as an empty vector, which then shows up
// as a mismatch wherever bytes were expected.
std::vector<BYTE> ReadJobFile(DWORD job) {
  char path[1024];
  EXPECT_TRUE(Plat_GetJobFile(job, path, sizeof path));
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies the name into a local string because DOC_INFO_1W takes non-const pointers. The null
// datatype leaves the choice to the spooler, which the first test sees answered as RAW. A failed
// start gives 0 and is only recorded as a failure, so the calling test runs on with that id.
DWORD StartDoc(HANDLE printer, const char16_t* name) {
  std::u16string doc = name;
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  EXPECT_GT(job, 0u) << GetLastError();
  return job;
}

TEST_F(Jobs, written_bytes_land_unchanged_and_the_job_is_described) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  DWORD job = StartDoc(printer, u"Quarterly report");
  // Every byte value, including NULs, CR/LF and ESC, in chunks of odd sizes.
  std::vector<BYTE> sent;
  // The shifted term keeps the pattern from repeating every 256 bytes, so a chunk stored at the
  // wrong offset shows up. For i = 8 the byte is 0x18 ^ 0x01 = 0x19; for i = 264 the product has
  // the same low byte 0x18, but 264 >> 3 = 0x21 makes it 0x39.
  for (int i = 0; i < 3000; ++i) sent.push_back(static_cast<BYTE>((i * 131) ^ (i >> 3)));
  size_t at = 0;
  // The chunks add up to 3000 (1 + 0 + 255 + 1024 + 7 + 1713), the size of the data, which the
  // assertion after the loop guards if either is changed. The zero-length chunk shows that an
  // empty write succeeds and reports 0 bytes.
  for (DWORD chunk : {1u, 0u, 255u, 1024u, 7u, 1713u}) {
    ASSERT_TRUE(StartPagePrinter(printer));
    // Starts at a value that is none of the chunk sizes, so a call that leaves the count unset
    // fails the check.
    DWORD written = 99;
    ASSERT_TRUE(WritePrinter(printer, sent.data() + at, chunk, &written)) << GetLastError();
    EXPECT_EQ(written, chunk);
    at += chunk;
    ASSERT_TRUE(EndPagePrinter(printer));
  }
  ASSERT_EQ(at, sent.size());
  ASSERT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(ReadJobFile(job), sent);

  DWORD needed = 0;
  // With no buffer the call has to fail yet still report the size; that size is then exactly
  // enough for the second call.
  EXPECT_FALSE(GetJobW(printer, job, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetJobW(printer, job, 2, buffer.data(), needed, &needed));
  auto* info = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
  EXPECT_EQ(info->JobId, job);
  EXPECT_EQ(U8(info->pDocument), "Quarterly report");
  EXPECT_EQ(U8(info->pPrinterName), "Office MFP");
  EXPECT_EQ(U8(info->pDatatype), "RAW");
  EXPECT_EQ(U8(info->pDriverName), "Quarten PCL XL");
  EXPECT_FALSE(U8(info->pUserName).empty());
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // machine name begins with two backslashes.
  EXPECT_EQ(U8(info->pMachineName).rfind("\\\\", 0), 0u);
  // One page per chunk, the page of the empty write included.
  EXPECT_EQ(info->TotalPages, 6u);
  EXPECT_EQ(info->Size, sent.size());
  EXPECT_EQ(info->Status, static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(info->Position, 1u);
  // Only shows that the submission time was filled in; the exact time is not predictable here.
  EXPECT_GE(info->Submitted.wYear, 2020);
}

// A job's record keeps the document's public settings, never the driver's
// private part, which holds what the user stored (passwords among it): not
// in what the spooler answers, nor anywhere in the state database.
TEST_F(Jobs, a_jobs_record_keeps_no_private_settings) {
  std::vector<BYTE> devmode = spool_test::MakeDevMode(kPrinter, 96, 0x5A);
  // DOC_INFO_1W has no room for settings, so they travel with the handle: the job takes the
  // devmode given when the printer was opened.
  PRINTER_DEFAULTSW defaults{nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()),
                             PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, &defaults)) << GetLastError();
  std::u16string name = u"With settings";
  DOC_INFO_1W doc{name.data(), nullptr, nullptr};
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(job, 0u) << GetLastError();
  ASSERT_TRUE(EndDocPrinter(printer));
  DWORD needed = 0;
  // Wanted only for the size; the result of the second call is the one that is checked.
  GetJobW(printer, job, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetJobW(printer, job, 2, buffer.data(), needed, &needed));
  const DEVMODEW* kept = reinterpret_cast<JOB_INFO_2W*>(buffer.data())->pDevMode;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->dmSize, 220u);
  // The devmode went in with a 96-byte private part and must come back with none.
  EXPECT_EQ(kept->dmDriverExtra, 0u);
  // The comparison stops just before dmDriverExtra because that field has to differ: it is set to
  // 0 in the record.
  EXPECT_EQ(std::memcmp(kept, devmode.data(), offsetof(DEVMODEW, dmDriverExtra)), 0);
  ClosePrinter(printer);
  // The private part was filled with 96 bytes of 0x5A, so an unbroken run of that length in the
  // database would be the driver's data.
  const std::string secret(96, '\x5A');
  // In SQLite's write-ahead mode, recent commits sit in the -wal file until a checkpoint moves
  // them, so searching the main file alone could miss them. A -wal file that does not exist reads
  // as empty and passes.
  for (const char* file : {"/state.db", "/state.db-wal"}) {
    std::ifstream in(root() + file, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.find(secret), std::string::npos) << file;
  }
}

// The database keeps the job's state, not each write: a run of writes
// commits nothing to it (another connection sees the same data version),
// while the job's size follows what its file holds and is kept at the end.
TEST_F(Jobs, writes_go_to_the_file_only_and_the_size_follows_them) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  DWORD job = StartDoc(printer, u"photograph");
  ASSERT_TRUE(StartPagePrinter(printer));
  // A connection of the test's own is needed because data_version reports commits made by other
  // connections, not by the one that asks. It stays open across both readings, since the values
  // can be compared only within one connection.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((root() + "/state.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  auto dataVersion = [&] {
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &q, nullptr), SQLITE_OK);
    // A failed step gives -1 instead of a version.
    int64_t version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    return version;
  };
  // Reads the size by two routes, the job record and the platform's status call, so that one check
  // covers both and catches them disagreeing.
  auto sizes = [&] {
    BYTE buffer[2048];
    DWORD needed = 0, status = 0, size = 0;
    EXPECT_TRUE(GetJobW(printer, job, 2, buffer, sizeof buffer, &needed));
    EXPECT_TRUE(Plat_GetJobStatus(job, &status, &size));
    return std::make_pair(reinterpret_cast<JOB_INFO_2W*>(buffer)->Size, size);
  };
  // Taken after the document and page were started, so whatever those steps commit does not count
  // against the writes.
  const int64_t before = dataVersion();
  std::vector<BYTE> block(512, 0x5A);
  for (int i = 0; i < 50; ++i) {
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(printer, block.data(), static_cast<DWORD>(block.size()), &written));
    ASSERT_EQ(written, block.size());
  }
  // Has to come before the page and document are ended, because ending them may commit the job's
  // new state.
  EXPECT_EQ(dataVersion(), before) << "a write committed to the state database";
  // 50 writes of 512 bytes make 25600, visible while the job is still spooling although nothing
  // was committed.
  EXPECT_EQ(sizes(), std::make_pair(DWORD{50 * 512}, DWORD{50 * 512}));
  sqlite3_close(db);
  ASSERT_TRUE(EndPagePrinter(printer));
  ASSERT_TRUE(EndDocPrinter(printer));
  // The same size must hold once the document has ended and the file is no longer being written.
  EXPECT_EQ(sizes(), std::make_pair(DWORD{50 * 512}, DWORD{50 * 512}));
}

TEST_F(Jobs, enum_jobs_lists_in_order_with_the_size_probe) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  // Both counts start at 1, so the zeros below prove that the call wrote them.
  DWORD needed = 1, returned = 1;
  // An empty queue needs no room, so the call succeeds even without a buffer, unlike the probe of
  // a filled queue below.
  ASSERT_TRUE(EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &returned));  // empty queue
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(returned, 0u);
  DWORD first = StartDoc(printer, u"one");
  ASSERT_TRUE(EndDocPrinter(printer));
  // Left open on purpose: the list then holds one printed and one spooling job, which shows that
  // the status belongs to the job and not to the queue.
  DWORD second = StartDoc(printer, u"two");  // still spooling
  EXPECT_GT(second, first);

  EXPECT_FALSE(EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(returned, 0u);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumJobsW(printer, 0, 10, 1, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 2u);
  auto* jobs = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
  EXPECT_EQ(jobs[0].JobId, first);
  EXPECT_EQ(jobs[0].Status, static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(jobs[1].JobId, second);
  EXPECT_EQ(U8(jobs[1].pDocument), "two");
  EXPECT_EQ(jobs[1].Status, static_cast<DWORD>(JOB_STATUS_SPOOLING));

  // FirstJob and NoJobs pick a window of the queue.
  ASSERT_TRUE(EnumJobsW(printer, 1, 1, 2, nullptr, 0, &needed, &returned) ||
              GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  buffer.assign(needed, 0);
  // FirstJob counts from 0, so a window of one job starting at 1 skips the first job and yields
  // the second. The window is asked at level 2, whose records are larger, hence the fresh size
  // probe before it.
  ASSERT_TRUE(EnumJobsW(printer, 1, 1, 2, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(buffer.data())->JobId, second);
  ASSERT_TRUE(EndDocPrinter(printer));
}

TEST_F(Jobs, job_control_pauses_resumes_and_deletes) {
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  DWORD job = StartDoc(printer, u"doc");
  DWORD written = 0;
  // No page has been started: a write needs only an open document.
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("abc"), 3, &written));
  auto status = [&] {
    BYTE buffer[512];
    DWORD needed = 0;
    EXPECT_TRUE(GetJobW(printer, job, 1, buffer, sizeof buffer, &needed));
    return reinterpret_cast<JOB_INFO_1W*>(buffer)->Status;
  };
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE));
  // The status is a set of bits and the document is still open, so only the paused bit is tested,
  // not the whole value.
  EXPECT_TRUE(status() & JOB_STATUS_PAUSED);
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_FALSE(status() & JOB_STATUS_PAUSED);

  char path[1024];
  // The path has to be fetched while the job exists; once the job is cancelled there is only this
  // copy to look for the file with.
  ASSERT_TRUE(Plat_GetJobFile(job, path, sizeof path));
  ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(std::ifstream(path).good());
  // The writer learns that its job is gone; ending it is still clean.
  EXPECT_FALSE(WritePrinter(printer, const_cast<char*>("d"), 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  EXPECT_EQ(written, 0u);
  // Ending also clears the document from the handle, which the cases below rely on when they
  // expect ERROR_SPL_NO_STARTDOC.
  EXPECT_TRUE(EndDocPrinter(printer));

  DWORD needed = 0;
  BYTE buffer[512];
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"GetJobW of a deleted job",
       [&] { return GetJobW(printer, job, 1, buffer, sizeof buffer, &needed); },
       ERROR_INVALID_PARAMETER},
      {"SetJobW of a deleted job",
       [&] { return SetJobW(printer, job, 0, nullptr, JOB_CONTROL_PAUSE); },
       ERROR_INVALID_PARAMETER},
      {"GetJobW level 3", [&] { return GetJobW(printer, job, 3, buffer, sizeof buffer, &needed); },
       ERROR_INVALID_LEVEL},
      {"WritePrinter without a document", [&] { return WritePrinter(printer, buffer, 1, &needed); },
       ERROR_SPL_NO_STARTDOC},
      {"EndDocPrinter without a document", [&] { return EndDocPrinter(printer); },
       ERROR_SPL_NO_STARTDOC},
      {"StartPagePrinter without a document", [&] { return StartPagePrinter(printer); },
       ERROR_SPL_NO_STARTDOC},
      {"AbortPrinter without a document", [&] { return AbortPrinter(printer); },
       ERROR_SPL_NO_STARTDOC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several cases in a row expect the same error, so without the reset a call that failed
    // without setting one would pass on the code left by its predecessor.
    SetLastError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(Jobs, abort_and_purge_remove_jobs_with_their_bytes) {
  // Opened with full access because the purge below administers the printer, while the other tests
  // only print.
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  DWORD aborted = StartDoc(printer, u"aborted");
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("xyz"), 3, &written));
  // Aborting removes the job and also closes the document, so the next StartDoc works without an
  // EndDocPrinter in between.
  ASSERT_TRUE(AbortPrinter(printer));
  char path[1024];
  EXPECT_FALSE(Plat_GetJobFile(aborted, path, sizeof path));
  StartDoc(printer, u"kept");
  ASSERT_TRUE(EndDocPrinter(printer));
  StartDoc(printer, u"kept too");
  ASSERT_TRUE(EndDocPrinter(printer));
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PURGE));
  DWORD needed = 0, returned = 0;
  EXPECT_TRUE(EnumJobsW(printer, 0, 10, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(returned, 0u);
  // A second document on one handle waits for the first to end.
  StartDoc(printer, u"first");
  std::u16string doc = u"second";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  // Called directly because the StartDoc helper counts a job id of 0 as a failure, and 0 is the
  // expected answer here.
  EXPECT_EQ(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
  // Succeeds only if the refused second start left the first document open.
  ASSERT_TRUE(EndDocPrinter(printer));
}

TEST_F(Jobs, injected_write_faults_answer_as_configured) {
  // The limit counts bytes, not calls. With a failure after 15, the first write takes 10, the
  // second takes the remaining 5 and still returns TRUE, and the third takes 0 and fails. Taking
  // nothing differs in that the call keeps returning TRUE, so only the count tells the writer that
  // its bytes were refused.
  struct Case {
    const char* what;
    DWORD mode;
    DWORD after;
    // Three writes of 10 bytes: result and bytes taken of each.
    BOOL ok[3];
    DWORD taken[3];
  } cases[] = {
      {"fail at once", PLAT_WRITE_FAIL, 0, {FALSE, FALSE, FALSE}, {0, 0, 0}},
      {"fail after 15 bytes", PLAT_WRITE_FAIL, 15, {TRUE, TRUE, FALSE}, {10, 5, 0}},
      {"take nothing at once", PLAT_WRITE_TAKE_NOTHING, 0, {TRUE, TRUE, TRUE}, {0, 0, 0}},
      {"take nothing after 20 bytes", PLAT_WRITE_TAKE_NOTHING, 20, {TRUE, TRUE, TRUE}, {10, 10, 0}},
      {"no fault", PLAT_WRITE_NORMAL, 0, {TRUE, TRUE, TRUE}, {10, 10, 10}},
  };
  HANDLE printer = Open(PRINTER_ACCESS_USE);
  const BYTE data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD job = StartDoc(printer, u"faulty");
    // Set after the document has started and once per case, so the byte limit applies to this
    // job's three writes.
    Plat_SetWritePrinterFault(c.mode, c.after);
    std::vector<BYTE> expected;
    for (int i = 0; i < 3; ++i) {
      // 77 is none of the expected counts, so a count that was not written is noticed, on failing
      // calls too.
      DWORD written = 77;
      SetLastError(0);
      BOOL ok = WritePrinter(printer, const_cast<BYTE*>(data), sizeof data, &written);
      EXPECT_EQ(ok, c.ok[i]) << "write " << i;
      EXPECT_EQ(written, c.taken[i]) << "write " << i;
      if (!ok) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
      }
      // Built from the counts the spooler reported, so the file must hold just what was
      // acknowledged: in the 15-byte case, 012345678901234.
      expected.insert(expected.end(), data, data + written);
    }
    // Back to normal before the assertion below, which could leave the test early with the fault
    // still set.
    Plat_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
    ASSERT_TRUE(EndDocPrinter(printer));
    EXPECT_EQ(ReadJobFile(job), expected);
  }
}

// What is found where a job's file would go (left from an earlier state
// database, or planted) is never opened, followed or overwritten: the job
// takes the next id.
TEST_F(Jobs, job_files_are_created_new_and_never_through_what_is_there) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::vector<std::string> files;  // planted regular files, by job id
    std::vector<std::string> links;  // planted links to outside.txt
    // Ids start at 1 in a fresh state, and each occupied name costs one id: with a link at 1 and a
    // file at 2, the job gets 3.
    DWORD job;                       // the id the job gets
  } cases[] = {
      {"a file", {"1"}, {}, 2},
      {"a link", {}, {"1"}, 2},
      {"a file and a link", {"2"}, {"1"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs the fixture's cycle by hand so that the ids start over for each case; the framework's
    // own TearDown then closes the last round.
    TearDown();
    SetUp();
    const fs::path spool = fs::path(root()) / "spool";
    const fs::path outside = fs::path(root()) / "outside.txt";
    for (const std::string& id : c.files) std::ofstream(spool / (id + ".spl")) << "planted";
    // The link's target does not exist, so opening the job file through the link would create
    // outside.txt, which the last check of the loop looks for.
    for (const std::string& id : c.links) fs::create_symlink(outside, spool / (id + ".spl"));

    HANDLE printer = Open(PRINTER_ACCESS_USE);
    DWORD job = StartDoc(printer, u"new");
    ASSERT_EQ(job, c.job);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(printer, const_cast<char*>("job bytes"), 9, &written));
    ASSERT_TRUE(EndDocPrinter(printer));
    EXPECT_EQ(ReadJobFile(job), std::vector<BYTE>({'j', 'o', 'b', ' ', 'b', 'y', 't', 'e', 's'}));
    // The job's own bytes being right is not enough; the planted file must also still hold its old
    // text.
    for (const std::string& id : c.files) {
      std::ifstream in(spool / (id + ".spl"));
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "planted");
    }
    for (const std::string& id : c.links) EXPECT_TRUE(fs::is_symlink(spool / (id + ".spl")));
    EXPECT_FALSE(fs::exists(outside)) << "a link was followed";
  }
}

}  // namespace
