// Tab paper whose text the host draws: the escapes that record its drawing
// as user-defined streams, and the sheets that play them back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi_session.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "render/core/ddi_entries.h"
#include "render/core/private_escapes.h"
#include "render/core/tab_paper.h"
#include "render/device/render_config.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::DecodeJob;
using sequence_test::Names;
using sequence_test::SequenceTest;

// Any source other than the 257 that Run sets would do: it lets a case tell the page's own source
// from the one set after the page.
constexpr SHORT kTray2 = 258;

// Each case writes a whole job through Run, sends its escapes from inside or after a page, and
// then checks the decoded operators by their count and order. Run ends the document but leaves the
// record open until TearDown, so a case can still read pdev_ afterwards.
class TabPaperTest : public SequenceTest {
 protected:
  // The host draws the tab text unless a case says otherwise.
  void SetUp() override {
    SequenceTest::SetUp();
    // The edit starts after the base set-up and is dropped before the base tear-down, so it lives
    // wholly inside the base fixture's lifetime.
    host_ = std::make_unique<ConfigEdit>();
    (*host_)->PPS_TabPaperSetting = 0;
  }
  void TearDown() override {
    // Reverse order of set-up: the record is closed while the setting it was opened under still
    // holds, and only then is the edit dropped.
    CloseRecord();
    host_.reset();
    SequenceTest::TearDown();
  }
  // A job of `pages` pages; `during` runs inside each page (after a mark
  // that leaves ink), `after` after each page.
  sequence_test::Job Run(int pages, const std::function<void(OEMDEV&)>& job,
                         const std::function<void(int)>& during,
                         const std::function<void(int)>& after = {}) {
    // The defaults are written first and `job` runs last, so a case names only the settings it
    // wants to differ.
    EXPECT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.nOrientation = 1;
                o.nDefaultSource = 257;
                o.nCopies = 1;
                o.bCollate = 0;
                job(o);
              }),
              nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= pages; ++i) {
      Page([&] {
        pdev_->dwInkMask = 1;
        // The left edge is ten times the page number, so pages 1 and 2 show up as rectangles at 10
        // and 20.
        Box(10 * i);
        if (during) during(i);
      });
      // Runs once Page has returned, so what it sends falls between two pages, or after the last
      // one.
      if (after) after(i);
    }
    const std::vector<uint8_t> bytes = EndDoc();
    EXPECT_TRUE(endDocResult_);
    return DecodeJob(bytes);
  }

  // Sends an escape with no output buffer. The cast is there because DrvEscape takes a pointer to
  // non-const input.
  ULONG Esc(ULONG code, const void* in, size_t inSize) {
    return DrvEscape(surface_, code, static_cast<ULONG>(inSize), const_cast<void*>(in), 0, nullptr);
  }
  // Held by pointer so that SetUp and TearDown decide when the edit begins and ends. A case that
  // wants another setting puts its own ConfigEdit on top, which goes out of scope before this one
  // is reset.
  std::unique_ptr<ConfigEdit> host_;
  ULONG Flag(ULONG code, DWORD value) { return Esc(code, &value, sizeof value); }
  // The host's drawing: one filled rectangle, told apart by its left edge.
  void Box(SHORT left) {
    // A left edge of 500 gives the box 500, 20, 505, 40. The sum is an int, hence the cast back to
    // SHORT.
    const SHORT box[4] = {left, 20, static_cast<SHORT>(left + 5), 40};
    Draw_EmitRectangle(pdev_, 2, box, 0);
  }
  // Tab text recorded as the stream `name`.
  void Record(const char* name, SHORT left) {
    // The size counts the terminating zero of the name, and the end escape repeats the same name
    // and size.
    EXPECT_EQ(Esc(RDR_ESC_BEGIN_TAB_RECORDING, name, std::strlen(name) + 1), 1u);
    Box(left);
    EXPECT_EQ(Esc(RDR_ESC_END_TAB_RECORDING, name, std::strlen(name) + 1), 1u);
  }
};

// The positions of operators named `name`, in order.
std::vector<size_t> Where(const xl::Operators& ops, const std::string& name) {
  // Positions are kept instead of pointers so that operators of different names can be compared
  // for order in the job.
  std::vector<size_t> at;
  for (size_t i = 0; i < ops.size(); ++i)
    if (ops[i].name == name) at.push_back(i);
  return at;
}

std::string StreamName(const xl::Operator& op) {
  return op.Text("StreamName");
}

// The page has orientation 2, tray 258 and three copies. By the time the sheet is asked for, the
// record says 1, 257 and 1, so a sheet built from the current settings would differ from the page
// and fail.
TEST_F(TabPaperTest, a_tab_sheet_after_a_page_takes_that_pages_paper_and_copies) {
  DWORD sidesBefore = 0, sidesAfter = 0;
  const auto job = Run(
      1,
      [](OEMDEV& o) {
        o.nOrientation = 2;
        o.nDefaultSource = kTray2;
        o.nCopies = 3;
      },
      [&](int) {
        // Recorded while the page is open, which is why BeginStream must come before the second
        // BeginPage.
        Record(RDR_TABPROCPOST_STREAM, 500);
        EXPECT_EQ(Flag(RDR_ESC_TABPROCPOST_RECORDED, 1), 1u);
      },
      [&](int) {
        // The settings change before the host prints the sheet: the sheet
        // still follows the page.
        OEMDEV& o = pdev_->Settings.DevMode.oemPrivate;
        o.nOrientation = 1;
        o.nDefaultSource = 257;
        o.nCopies = 1;
        // Sampled directly before and after the escape, so the page's own counting plays no part
        // in the comparison.
        sidesBefore = pdev_->dwSideCounter;
        EXPECT_EQ(Esc(RDR_ESC_PRINT_TABPROCPOST, nullptr, 0), 1u);
        sidesAfter = pdev_->dwSideCounter;
        // `o` refers to the record itself, so these checks see whatever the escape left in the
        // live settings.
        EXPECT_EQ(o.nOrientation, 1) << "the settings come back";
        EXPECT_EQ(o.nDefaultSource, 257);
        EXPECT_EQ(o.nCopies, 1);
      });
  EXPECT_EQ(sidesAfter, sidesBefore) << "an inserted sheet is not a page";
  const auto pages = xl::FindAll(job.ops, "BeginPage");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1]->Int("Orientation"), pages[0]->Int("Orientation"));
  // An nOrientation of 2 in the settings is written as Orientation 1 in the job.
  EXPECT_EQ(pages[0]->Int("Orientation"), 1) << "landscape";
  // The tray of the first page is still the printer's: no other is asked.
  EXPECT_FALSE(pages[1]->Has("MediaSource"));
  const auto ends = xl::FindAll(job.ops, "EndPage");
  ASSERT_EQ(ends.size(), 2u);
  // Three copies although nCopies was already 1 when the escape ran: the number comes from the
  // page.
  EXPECT_EQ(ends[1]->Int("PageCopies"), 3);
  // The stream is defined inside the page and run on the inserted sheet.
  const auto begin = Where(job.ops, "BeginStream");
  const auto exec = Where(job.ops, "ExecStream");
  const auto pageAt = Where(job.ops, "BeginPage");
  ASSERT_EQ(begin.size(), 1u);
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_EQ(StreamName(job.ops[begin[0]]), RDR_TABPROCPOST_STREAM);
  EXPECT_EQ(StreamName(job.ops[exec[0]]), RDR_TABPROCPOST_STREAM);
  EXPECT_LT(begin[0], pageAt[1]);
  EXPECT_GT(exec[0], pageAt[1]);
  EXPECT_EQ(Count(job.ops, "RemoveStream"), 1u);
  // The recording keeps the printer's graphics state balanced.
  EXPECT_EQ(Count(job.ops, "PushGS"), Count(job.ops, "PopGS"));
  // The recorded drawing is inside the stream, not on the page.
  const auto streams = xl::FindAll(job.ops, "ReadStream");
  ASSERT_EQ(streams.size(), 1u);
  // The data of ReadStream is itself a run of operators, so it is decoded a second time to reach
  // the recorded rectangle.
  const auto recorded = xl::DecodeUserStream(streams[0]->Data());
  EXPECT_EQ(xl::GetOp(recorded, "Rectangle").Ints("BoundingBox")[0], 500);
  for (const auto* rect : xl::FindAll(job.ops, "Rectangle"))
    EXPECT_NE(rect->Ints("BoundingBox")[0], 500);
}

// Page 1 records the stream and sets both flags, page 2 sends nothing. A single ExecStream before
// the first EndPage shows that the stream ran on its own sheet and was not repeated on the next.
TEST_F(TabPaperTest, tabproc_runs_when_its_sheet_ends_and_only_once) {
  const auto job = Run(
      2, [](OEMDEV&) {},
      [&](int page) {
        if (page != 1) return;
        Record(RDR_TABPROC_STREAM, 700);
        EXPECT_EQ(Flag(RDR_ESC_TABPROC_RECORDED, 1), 1u);
        EXPECT_EQ(Flag(RDR_ESC_TABPROC_ARMED, 1), 1u);
      });
  const auto exec = Where(job.ops, "ExecStream");
  const auto ends = Where(job.ops, "EndPage");
  ASSERT_EQ(exec.size(), 1u);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_LT(exec[0], ends[0]) << "on the first sheet";
  // Running the stream also clears the armed flag, which is what keeps page 2 from running it
  // again.
  EXPECT_EQ(pdev_->TabProc[RDR_TAB_ARMED], 0u);
}

// The pending flag goes first, then the drawing between the two part escapes. The sheet comes out
// between the pages, although its drawing was sent before page 2 had begun.
TEST_F(TabPaperTest, a_tab_sheet_drawn_before_the_page_is_printed_as_the_page_begins) {
  const auto job = Run(
      2, [](OEMDEV&) {}, {},
      [&](int page) {
        if (page != 1) return;
        EXPECT_EQ(Flag(RDR_ESC_TAB_SHEET_PENDING, 1), 1u);
        EXPECT_EQ(Esc(RDR_ESC_BEGIN_TAB_PART, nullptr, 0), 1u);
        Box(900);
        EXPECT_EQ(Esc(RDR_ESC_END_TAB_PART, nullptr, 0), 1u);
      });
  // Three sheets: page 1, the tab sheet, page 2.
  const auto pages = Where(job.ops, "BeginPage");
  ASSERT_EQ(pages.size(), 3u);
  std::vector<SHORT> lefts;
  for (const auto* rect : xl::FindAll(job.ops, "Rectangle"))
    lefts.push_back(static_cast<SHORT>(rect->Ints("BoundingBox")[0]));
  // The job order shows in the left edges: 10 from page 1, 900 from the tab part, 20 from page 2.
  EXPECT_EQ(lefts, (std::vector<SHORT>{10, 900, 20}));
}

// The same part escapes without the pending flag. The job has one page of its own and no later
// one, so the second BeginPage and EndPage can only belong to the inserted part.
TEST_F(TabPaperTest, an_inserted_page_at_once_leaves_the_side_counter) {
  DWORD before = 0, after = 0;
  const auto job = Run(
      1, [](OEMDEV&) {}, {},
      [&](int) {
        before = pdev_->dwSideCounter;
        EXPECT_EQ(Esc(RDR_ESC_BEGIN_TAB_PART, nullptr, 0), 1u);
        Box(800);
        EXPECT_EQ(Esc(RDR_ESC_END_TAB_PART, nullptr, 0), 1u);
        after = pdev_->dwSideCounter;
      });
  EXPECT_EQ(after, before);
  EXPECT_EQ(Count(job.ops, "BeginPage"), 2u);
  EXPECT_EQ(Count(job.ops, "EndPage"), 2u);
}

// The streams are recorded and flagged as in the cases above, where they led to an ExecStream or
// an extra sheet. With the setting at 2 both definitions are still written, but nothing runs them
// and the job keeps its single page.
TEST_F(TabPaperTest, with_core_drawn_tab_text_the_host_streams_are_only_defined) {
  ConfigEdit config;
  config->PPS_TabPaperSetting = 2;
  const auto job = Run(
      1, [](OEMDEV&) {},
      [&](int) {
        Record(RDR_TABPROC_STREAM, 600);
        EXPECT_EQ(Flag(RDR_ESC_TABPROC_RECORDED, 1), 1u);
        EXPECT_EQ(Flag(RDR_ESC_TABPROC_ARMED, 1), 1u);
        Record(RDR_TABPROCPOST_STREAM, 610);
        EXPECT_EQ(Flag(RDR_ESC_TABPROCPOST_RECORDED, 1), 1u);
        EXPECT_EQ(Flag(RDR_ESC_TAB_SHEET_PENDING, 1), 1u);
      });
  EXPECT_EQ(Count(job.ops, "BeginStream"), 2u);
  EXPECT_EQ(Count(job.ops, "ExecStream"), 0u);
  EXPECT_EQ(Count(job.ops, "BeginPage"), 1u);
}

// The setting alone suppresses the automatic use of the streams. An explicit print escape still
// adds the sheet and runs the stream on it.
TEST_F(TabPaperTest, escape_prints_a_pending_tabprocpost_sheet_even_with_core_drawn_text) {
  ConfigEdit config;
  config->PPS_TabPaperSetting = 2;
  const auto job = Run(
      1, [](OEMDEV&) {},
      [&](int) {
        Record(RDR_TABPROCPOST_STREAM, 610);
        EXPECT_EQ(Flag(RDR_ESC_TABPROCPOST_RECORDED, 1), 1u);
      },
      [&](int) { EXPECT_EQ(Esc(RDR_ESC_PRINT_TABPROCPOST, nullptr, 0), 1u); });
  EXPECT_EQ(Count(job.ops, "BeginPage"), 2u);
  EXPECT_EQ(Count(job.ops, "ExecStream"), 1u);
}

// The stream is recorded during page 2 of a job with bStopBlankPaper on. Its definition has to
// land between that page's BeginPage and EndPage, with the run after the definition.
TEST_F(TabPaperTest, a_recording_while_pages_are_held_travels_with_the_held_page) {
  const auto job = Run(
      2, [](OEMDEV& o) { o.bStopBlankPaper = 1; },
      [&](int page) {
        if (page != 2) return;
        Record(RDR_TABPROC_STREAM, 650);
        EXPECT_EQ(Flag(RDR_ESC_TABPROC_RECORDED, 1), 1u);
        // The host tells which held part gets its tab text on the sheet.
        const BYTE kind[5] = {1, 0, 0, 0, RDR_TAB_KIND_ON_SHEET};
        EXPECT_EQ(Esc(RDR_ESC_PART_TAB_KIND, kind, sizeof kind), 1u);
      });
  // The stream is defined inside the second page and run on its sheet.
  const auto pages = Where(job.ops, "BeginPage");
  const auto ends = Where(job.ops, "EndPage");
  const auto begin = Where(job.ops, "BeginStream");
  const auto exec = Where(job.ops, "ExecStream");
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(begin.size(), 1u);
  ASSERT_EQ(exec.size(), 1u);
  EXPECT_GT(begin[0], pages[1]);
  EXPECT_LT(begin[0], ends[1]);
  EXPECT_GT(exec[0], begin[0]);
  EXPECT_LT(exec[0], ends[1]);
}

// The same sequence as the first case, but through the print session's calls and a real job file:
// record inside the page, flag the stream, send the page, then ask for the sheet.
TEST_F(TabPaperTest, the_host_job_through_the_print_session) {
  HDC dc = Gdi_OpenPrinterDC(nullptr, pdev_test::kPrinter, nullptr);
  ASSERT_NE(dc, nullptr) << GetLastError();
  const DWORD jobId = Gdi_StartDoc(dc, u"Tabs");
  ASSERT_NE(jobId, 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  Gdi_Brush black{GDI_BRUSH_SOLID, RGB(0, 0, 0), 0, 0, nullptr};
  Gdi_SetBrush(dc, &black);
  const RECTL body{100, 100, 400, 300};
  Gdi_FillRect(dc, &body);
  // The host's tab text for a sheet after this page.
  char post[] = RDR_TABPROCPOST_STREAM;
  // `sizeof post` includes the terminating zero, as in Record.
  EXPECT_EQ(Gdi_Escape(dc, RDR_ESC_BEGIN_TAB_RECORDING, sizeof post, post, 0, nullptr), 1u);
  const RECTL tab{2000, 200, 2100, 600};
  Gdi_FillRect(dc, &tab);
  EXPECT_EQ(Gdi_Escape(dc, RDR_ESC_END_TAB_RECORDING, sizeof post, post, 0, nullptr), 1u);
  DWORD one = 1;
  EXPECT_EQ(Gdi_Escape(dc, RDR_ESC_TABPROCPOST_RECORDED, 4, &one, 0, nullptr), 1u);
  ASSERT_TRUE(Gdi_SendPage(dc));
  // Asked for after the page is sent and before the document ends, so the sheet becomes the second
  // page of the job.
  EXPECT_EQ(Gdi_Escape(dc, RDR_ESC_PRINT_TABPROCPOST, 0, nullptr, 0, nullptr), 1u);
  ASSERT_TRUE(Gdi_EndDoc(dc));
  Gdi_Close(dc);
  char path[1024];
  ASSERT_TRUE(Plat_GetJobFile(jobId, path, sizeof path));
  FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes;
  // `c` is an int so that a data byte of 0xFF is not taken for EOF.
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  const auto job = DecodeJob(bytes);
  // The page and the tab sheet after it.
  EXPECT_EQ(Count(job.ops, "BeginPage"), 2u);
  EXPECT_EQ(Count(job.ops, "ExecStream"), 1u);
  EXPECT_EQ(Count(job.ops, "PushGS"), Count(job.ops, "PopGS"));
}

}  // namespace
