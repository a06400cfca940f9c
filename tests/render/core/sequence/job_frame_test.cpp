// The frame of a job written directly: job start on the first page, pages,
// job end, and what a failed output leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/job_sequence.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/device/render_config.h"
#include "render/pjl/paper_rules.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Count;
using sequence_test::DecodeJob;
using sequence_test::Names;
using sequence_test::SequenceTest;

// Prints small documents through the fixture and checks the decoded operators, the PJL lines
// around them and the record's counters. Nothing is written at StartDoc: the first page brings out
// the header and session start, later pages add their own operators, and EndDoc closes whatever is
// open and clears the job's state, even after failed output. Tests that change the shared device
// configuration put it back, since later tests read the same one. kFrame lists the operators that
// Names picks out, so page content does not disturb the comparison of order.
const std::vector<std::string> kFrame = {"BeginSession", "OpenDataSource",  "BeginPage",
                                         "EndPage",      "CloseDataSource", "EndSession"};

TEST_F(SequenceTest, two_page_job_is_framed_in_order) {
  ASSERT_NE(OpenRecord(), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  EXPECT_EQ(pdev_->byJobStarted, 0) << "nothing is written before the first page";
  Page();
  EXPECT_EQ(pdev_->byJobStarted, 1);
  // Between pages both bits are set: the job is open and its latest page is closed. The job end
  // clears the whole word.
  EXPECT_EQ(pdev_->dwOutputState & (RDR_STATE_JOB_BEGUN | RDR_STATE_PAGE_ENDED),
            RDR_STATE_JOB_BEGUN | RDR_STATE_PAGE_ENDED);
  Page();
  EXPECT_EQ(pdev_->dwDocPages, 2u);
  const auto bytes = EndDoc();
  EXPECT_TRUE(endDocResult_);
  const auto job = DecodeJob(bytes);
  EXPECT_EQ(Names(job.ops, kFrame),
            (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                      "BeginPage", "EndPage", "CloseDataSource", "EndSession"}));
  ASSERT_FALSE(job.ops.empty());
  EXPECT_EQ(job.ops.front().name, "BeginSession") << "the session opens the stream";
  EXPECT_EQ(job.ops.back().name, "EndSession");
  // The session's units are the record's resolution, horizontal first. With Measure 0, which is
  // inches in PCL XL, they read as dots per inch.
  EXPECT_EQ(job.ops[0].Ints("UnitsPerMeasure"),
            (std::vector<int64_t>{pdev_->Settings.DevMode.oemPrivate.nResoH,
                                  pdev_->Settings.DevMode.oemPrivate.nResoV}));
  EXPECT_EQ(job.ops[0].Int("Measure"), 0);
  EXPECT_EQ(job.ops[0].Int("ErrorReport"), 2);
  EXPECT_EQ(job.ops[1].Int("SourceType"), 0);
  // 1 means low byte first, which agrees with the ")" that opens the stream header checked below.
  EXPECT_EQ(job.ops[1].Int("DataOrg"), 1);
  // The model's PCL XL class goes into the stream header as it is.
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(job.parts.stream_header_line, ") HP-PCL XL;" + std::to_string(config->PDLTypeMajor) +
                                              ";" + std::to_string(config->PDLTypeMinor) + ";");
  EXPECT_FALSE(job.parts.header_lines.empty()) << "PJL job header";
  EXPECT_FALSE(job.parts.trailer_lines.empty()) << "PJL trailer";
  EXPECT_EQ(pdev_->dwOutputState, 0u);
  // The two page counts differ in lifetime: dwRecordPages still holds 2 here, although the output
  // state has been cleared.
  EXPECT_EQ(pdev_->dwRecordPages, 2u) << "the record's pages outlive the document";
}

TEST_F(SequenceTest, stream_header_carries_the_class_the_model_gives) {
  ASSERT_NE(OpenRecord(), nullptr);
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  // The configuration is changed in place, so both numbers are kept here and put back after the
  // loop.
  const auto saved = std::make_pair(config->PDLTypeMajor, config->PDLTypeMinor);
  const struct {
    uint16_t major, minor;
    const char* line;
  } cases[] = {
      {3, 0, ") HP-PCL XL;3;0;\n"}, {2, 1, ") HP-PCL XL;2;1;\n"}, {2, 0, ") HP-PCL XL;2;0;\n"}};
  for (const auto& c : cases) {
    config->PDLTypeMajor = c.major;
    config->PDLTypeMinor = c.minor;
    // Captures only the header writer, with no document open. These are the raw bytes, so the line
    // feed is part of the expected text, unlike in the decoded header line of a whole job.
    const auto bytes = sequence_test::Capture(pdev_, [&] { Rdr_WriteStreamHeader(pdev_); });
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.line);
  }
  config->PDLTypeMajor = saved.first;
  config->PDLTypeMinor = saved.second;
}

// The job header names the media type once, with the paper type the
// settings hold for the paper source: on this model each tray keeps its own
// (the automatic tray's record, or the tray's entry), whatever the
// document-wide media type still says.
TEST_F(SequenceTest, job_header_names_the_media_type_of_the_paper_source_once) {
  ASSERT_NE(Rdr_GetConfig(), nullptr);
  ASSERT_NE(Rdr_GetConfig()->MediaTypeDetail, 0) << "the model keeps a paper type per tray";
  constexpr SHORT kPlain = 1, kThick1 = 262, kEnvelope = 258;
  struct Case {
    const char* name;
    bool autoTray;
    SHORT type;  // the tray's paper type
    const char* line;
  } cases[] = {
      {"automatic tray, plain paper", true, kPlain, "@PJL SET MEDIATYPE=PLAIN"},
      {"automatic tray, thick paper", true, kThick1, "@PJL SET MEDIATYPE=THICK1"},
      {"tray 1, thick paper", false, kThick1, "@PJL SET MEDIATYPE=THICK1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                // The document-wide type differs from every tray type in the table, so a header
                // that used it would name the wrong medium and fail.
                o.nMediaType = kEnvelope;
                if (c.autoTray) {
                  o.nDefaultSource = static_cast<SHORT>(Pjl_AutoTrayId());
                  o.PTInfoAuto.nPaperType2 = c.type;
                } else {
                  // The source is taken from the same entry that receives the paper type; the two
                  // have to agree for the header to find that type.
                  o.nDefaultSource = static_cast<SHORT>(o.PTInfoEach[0].nValue);
                  o.PTInfoEach[0].nPaperType2 = c.type;
                }
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    Page();
    const auto job = DecodeJob(EndDoc());
    std::vector<std::string> media;
    // Collects every line that mentions the media type, so a second one fails the comparison just
    // as a wrong one does.
    for (const std::string& line : job.parts.header_lines)
      if (line.find("MEDIATYPE") != std::string::npos) media.push_back(line);
    EXPECT_EQ(media, (std::vector<std::string>{c.line}));
    CloseRecord();
  }
}

// The job header tells the printer the language of the model's texts, so
// that its messages about the job come in that language: the shipped
// model's texts are English.
TEST_F(SequenceTest, job_header_names_the_language_of_the_model) {
  // Opened only to read the model's own Country value, which serves as the first case and is put
  // back after each job.
  ASSERT_NE(OpenRecord(), nullptr);
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  const int32_t shipped = config->Country;
  CloseRecord();
  const struct {
    int32_t country;
    const char* line;
  } cases[] = {
      {shipped, "@PJL SET DRIVERLANGUAGE=USA"},
      {17, "@PJL SET DRIVERLANGUAGE=JAPANESE"},
      {7, "@PJL SET DRIVERLANGUAGE=GERMAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    ASSERT_NE(OpenRecord(), nullptr);
    // Has to be in place before the first page, because that is when the job header is written.
    Rdr_GetConfig()->Country = c.country;
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    Page();
    const auto job = DecodeJob(EndDoc());
    // Put back as soon as the job is complete and before the comparison.
    Rdr_GetConfig()->Country = shipped;
    std::vector<std::string> language;
    for (const std::string& line : job.parts.header_lines)
      if (line.find("DRIVERLANGUAGE") != std::string::npos) language.push_back(line);
    EXPECT_EQ(language, (std::vector<std::string>{c.line}));
    CloseRecord();
  }
}

TEST_F(SequenceTest, a_page_never_sent_is_ended_by_the_job_end) {
  ASSERT_NE(OpenRecord(), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  Page();
  // Starts a page without sending it, which leaves the page open when EndDoc runs. Two BeginPage
  // and two EndPage operators show that the job end closed it before the session.
  ASSERT_TRUE(DrvStartPage(surface_));
  const auto job = DecodeJob(EndDoc());
  EXPECT_TRUE(endDocResult_);
  EXPECT_EQ(Count(job.ops, "BeginPage"), 2u);
  EXPECT_EQ(Count(job.ops, "EndPage"), 2u);
  EXPECT_EQ(job.ops.back().name, "EndSession");
}

TEST_F(SequenceTest, side_counter_counts_both_sides_of_one_sided_sheets) {
  // Three pages take 6 sides one-sided, because each sheet's unused back is counted, and 3 sides
  // two-sided.
  const struct {
    BYTE duplex;
    DWORD sides;
  } cases[] = {{1, 6}, {2, 3}};
  for (const auto& c : cases) {
    ASSERT_NE(
        OpenRecord([&](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.nDuplex = c.duplex; }),
        nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 0; i < 3; ++i) Page();
    EXPECT_EQ(Pjl_GetPageSideCounter(pdev_), c.sides) << "duplex " << int(c.duplex);
    EndDoc();
    EXPECT_EQ(Pjl_GetPageSideCounter(pdev_), 0u) << "the job end clears it";
    CloseRecord();
  }
}

struct SideCase {
  BYTE duplex;
  // Nonzero asks for the next page to start on a new sheet.
  DWORD sheetBreak;
  DWORD start;
  DWORD after;
};

TEST(SideCounter, held_pages_advance_it_like_written_ones) {
  // One-sided from 1: the open back is skipped to 2, then a full sheet makes 4. Two-sided with a
  // break from 0: the page makes 1 and the blank back 2. From 1 the page itself fills the sheet at
  // 2, so the break adds nothing.
  const SideCase cases[] = {
      {1, 0, 0, 2}, {1, 0, 1, 4},  // one-sided: both sides, a back side first skipped
      {2, 0, 0, 1}, {2, 0, 1, 2},  // two-sided: one side
      {2, 1, 0, 2}, {2, 1, 1, 2},  // a new sheet leaves the back side blank
  };
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  for (const auto& c : cases) {
    // A bare record is enough: these two fields and the counter are all that a case sets before
    // the call.
    pdev->byLastDuplex = c.duplex;
    pdev->dwSheetBreak = c.sheetBreak;
    Pjl_SetPageSideCounter(pdev, c.start);
    Rdr_AdvanceHeldSides(pdev);
    EXPECT_EQ(Pjl_GetPageSideCounter(pdev), c.after)
        << "duplex " << int(c.duplex) << " break " << c.sheetBreak << " from " << c.start;
    // The odd test must return exactly 0 or 1, since it is compared with the counter's low bit.
    EXPECT_EQ(Pjl_IsPageSideCounterOdd(pdev), static_cast<int>(c.after & 1));
  }
  Rdr_FreePdev(pdev);
}

TEST_F(SequenceTest, four_up_job_of_five_pages_ends_its_last_sheet_at_job_end) {
  ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) {
              pdev->Settings.DevMode.oemPrivate.bNup = 1;
              pdev->Settings.DevMode.oemPrivate.nNup = 2;
            }),
            nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  for (int i = 0; i < 5; ++i) Page();
  // The position counts pages through the job and does not start again at each sheet: after five
  // pages it is 5, not 1.
  EXPECT_EQ(pdev_->wSheetPosition, 5);
  const auto job = DecodeJob(EndDoc());
  // Five pages at four to a sheet make two sheets. The second holds one page and is still open
  // after the last Page call, so its EndPage comes from EndDoc.
  EXPECT_EQ(Names(job.ops, kFrame),
            (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                      "BeginPage", "EndPage", "CloseDataSource", "EndSession"}));
  EXPECT_EQ(pdev_->wSheetPosition, 0);
}

TEST_F(SequenceTest, failed_output_still_ends_the_job_and_is_reported) {
  ASSERT_NE(OpenRecord(), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  // Set after StartDoc, so the document opens normally and the failure falls among its pages. It
  // stays in force through EndDoc, which must finish without working output.
  Plat_SetWritePrinterFault(PLAT_WRITE_FAIL, 100);
  Page();
  Page();
  EndDoc();
  EXPECT_FALSE(endDocResult_) << "lost output is not a printed job";
  EXPECT_EQ(pdev_->dwOutputState, 0u);
  // This flag must be 0 again, or the next document would be taken for one already begun and get
  // no prologue.
  EXPECT_EQ(pdev_->byJobStarted, 0);
  EXPECT_EQ(pdev_->wSheetPosition, 0) << "the job end ran to its end";
  // The record prints its next document whole.
  Plat_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
  // Uses the same record without reopening it, which shows that the failed job left nothing
  // behind.
  StartDoc(u"Second");
  Page();
  const auto job = DecodeJob(EndDoc());
  EXPECT_TRUE(endDocResult_);
  // A single BeginPage means that no page of the failed document found its way into this one.
  EXPECT_EQ(Count(job.ops, "BeginPage"), 1u);
  EXPECT_EQ(Count(job.ops, "EndSession"), 1u);
}

}  // namespace
