// Transparency interleave reaches the printed job by exactly one way: slip
// sheets from their own tray written into the job by the core when the
// model makes them in the driver, or the job header's interleave line asking
// the printer for them. A booklet's sheets are imposed pairs of pages, not
// single transparencies: the printer is asked even when the model makes
// slip sheets in the driver. Read back from the job: its sides with their
// paper source and the header's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace ohp_interleave_test {

using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::HeaderLine;
using sequence_test::KeepJob;
using sequence_test::MarkPage;
using sequence_test::PrintedSide;
using sequence_test::SequenceTest;
using sequence_test::SidesOf;

constexpr SHORT kBodyTray = 257;
constexpr SHORT kSlipTray = 259;
constexpr int kPages = 3;

class OhpInterleaveTest : public SequenceTest {};

TEST_F(OhpInterleaveTest,
       slip_sheets_are_in_the_job_or_asked_in_the_header_never_neither_nor_both) {
  ConfigEdit config;
  int number = 0;
  for (bool driverMakes : {true, false})
    for (BYTE mode : {BYTE{1}, BYTE{2}})
      for (BYTE duplex : {BYTE{1}, BYTE{2}, BYTE{3}}) {
        const bool printed = mode == 2;
        const bool booklet = duplex == 3;
        SCOPED_TRACE(std::string(printed ? "printed" : "blank") + " slips, " +
                     (booklet       ? "booklet"
                      : duplex == 2 ? "two-sided document"
                                    : "one-sided document") +
                     ", " + (driverMakes ? "driver makes them" : "printer inserts them"));
        config->OHPPrint = driverMakes ? 1 : 0;
        ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                    OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                    o.nPaperSize = 9;
                    o.sizPaper.cx = 2100;
                    o.sizPaper.cy = 2970;
                    o.nOrientation = 1;
                    o.nDefaultSource = kBodyTray;
                    o.nScale = 100;
                    o.nDuplex = duplex;
                    o.bOHP = 1;
                    o.nOHPMode = mode;
                    o.nOHPTray = kSlipTray;
                  }),
                  nullptr);
        ASSERT_NE(EnableSurface(), nullptr);
        StartDoc();
        for (int page = 1; page <= kPages; ++page)
          Page([&] {
            pdev_->dwInkMask = 1;
            MarkPage(pdev_, page, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
          });
        const auto bytes = EndDoc();
        EXPECT_TRUE(endDocResult_);
        KeepJob(bytes, ++number);
        const auto job = DecodeJob(bytes);
        const auto sides = SidesOf(job.ops);

        const std::string line = HeaderLine(job.parts.header_lines, "OHPINTERLEAVE");
        ASSERT_FALSE(line.empty()) << "the header always says what the printer inserts";
        const bool headerAsks = line.find("=OFF") == std::string::npos;
        // The job names trays by the printer's media sources: a slip sheet
        // is a side from another source than the first page's.
        ASSERT_FALSE(sides.empty());
        const int64_t bodySource = sides.front().source;
        const auto slips = std::count_if(sides.begin(), sides.end(), [&](const PrintedSide& s) {
          return s.source != bodySource;
        });
        EXPECT_NE(headerAsks, slips > 0) << line;
        EXPECT_EQ(slips > 0, driverMakes && !booklet) << line;
        if (!driverMakes || booklet) {
          std::vector<int> all;
          for (const PrintedSide& side : sides)
            all.insert(all.end(), side.pages.begin(), side.pages.end());
          std::sort(all.begin(), all.end());
          EXPECT_EQ(all, (std::vector<int>{1, 2, 3})) << "the pages alone, once each";
          CloseRecord();
          continue;
        }
        // Transparency, slip, transparency, slip...: each transparency
        // one-sided, each slip blank or carrying the same page.
        ASSERT_EQ(sides.size(), static_cast<size_t>(2 * kPages));
        for (int page = 1; page <= kPages; ++page) {
          SCOPED_TRACE(page);
          const PrintedSide& transparency = sides[static_cast<size_t>(2 * (page - 1))];
          const PrintedSide& slip = sides[static_cast<size_t>(2 * page - 1)];
          EXPECT_EQ(transparency.pages, std::vector<int>{page});
          EXPECT_EQ(transparency.source, bodySource);
          EXPECT_FALSE(transparency.duplex);
          EXPECT_EQ(slip.source, sides[1].source);
          EXPECT_NE(slip.source, bodySource);
          EXPECT_FALSE(slip.duplex);
          EXPECT_EQ(slip.pages, printed ? std::vector<int>{page} : std::vector<int>{});
        }
        CloseRecord();
      }
}

}  // namespace ohp_interleave_test
