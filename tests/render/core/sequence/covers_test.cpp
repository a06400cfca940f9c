// Front and back covers reach the printed job by exactly one way: a sheet
// of the job from the cover tray, written by the core when the model prints
// covers in the driver, or the job header's cover line asking the printer to
// insert it. Read back from the job: its sides with their paper source and
// the header's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace covers_test {

using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::HeaderLine;
using sequence_test::KeepJob;
using sequence_test::MarkPage;
using sequence_test::PrintedSide;
using sequence_test::SequenceTest;
using sequence_test::SidesOf;

constexpr SHORT kBodyTray = 257;
constexpr SHORT kCoverTray = 258;

class CoversTest : public SequenceTest {};

TEST_F(CoversTest, a_chosen_cover_is_a_cover_sheet_or_the_header_line_never_neither_nor_both) {
  ConfigEdit config;
  config->BookletPrint = 1;
  struct Case {
    bool back;
    bool printed;
    bool booklet;
    bool driverPrints;
  };
  std::vector<Case> cases;
  for (bool back : {false, true})
    for (bool printed : {false, true})
      for (bool booklet : {false, true})
        for (bool driverPrints : {true, false})
          cases.push_back({back, printed, booklet, driverPrints});
  int number = 0;
  for (const Case& c : cases) {
    const std::string name = std::string(c.back ? "back" : "front") +
                             (c.printed ? " printed" : " blank") +
                             (c.booklet ? ", booklet" : ", ordinary") +
                             (c.driverPrints ? ", driver prints covers" : ", printer inserts");
    SCOPED_TRACE(name);
    config->FCoverPrint = c.driverPrints ? 1 : 0;
    config->BCoverPrint = c.driverPrints ? 1 : 0;
    // The mode lists differ: the driver's 1 blank, 2 printed; the
    // printer's 4 blank, 5 printed.
    const BYTE mode = static_cast<BYTE>((c.driverPrints ? 1 : 4) + (c.printed ? 1 : 0));
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.nPaperSize = 9;
                o.sizPaper.cx = 2100;
                o.sizPaper.cy = 2970;
                o.nOrientation = 1;
                o.nDefaultSource = kBodyTray;
                o.nScale = 100;
                o.nDuplex = c.booklet ? 3 : 1;
                o.nBookletOrder = 1;
                if (c.back) {
                  o.bBackCover = 1;
                  o.nBackCoverMode = mode;
                  o.nBackCoverTray = kCoverTray;
                } else {
                  o.bFrontCover = 1;
                  o.nFrontCoverMode = mode;
                  o.nFrontCoverTray = kCoverTray;
                }
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int page = 1; page <= 4; ++page)
      Page([&] {
        pdev_->dwInkMask = 1;
        MarkPage(pdev_, page, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    const auto bytes = EndDoc();
    EXPECT_TRUE(endDocResult_);
    KeepJob(bytes, ++number);
    const auto job = DecodeJob(bytes);

    const auto sides = SidesOf(job.ops);
    // Page 2 is a body page in every case.
    const auto body = std::find_if(sides.begin(), sides.end(), [](const PrintedSide& s) {
      return std::count(s.pages.begin(), s.pages.end(), 2) != 0;
    });
    ASSERT_NE(body, sides.end());
    std::vector<int> onCover, all;
    int coverSides = 0;
    for (const PrintedSide& side : sides) {
      all.insert(all.end(), side.pages.begin(), side.pages.end());
      if (side.source == body->source) continue;
      ++coverSides;
      onCover.insert(onCover.end(), side.pages.begin(), side.pages.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4})) << "every page once";

    const std::string line =
        HeaderLine(job.parts.header_lines, c.back ? "BACKCOVER" : "FRONTCOVER");
    ASSERT_FALSE(line.empty()) << "the header always says what the printer inserts";
    const bool headerAsks = line.find("=OFF") == std::string::npos;
    const bool sheetInJob = coverSides > 0;
    EXPECT_NE(headerAsks, sheetInJob) << line;
    EXPECT_EQ(sheetInJob, c.driverPrints) << line;
    if (headerAsks)
      EXPECT_NE(line.find(c.printed ? "=PRINT," : "=BLANK,"), std::string::npos) << line;
    if (sheetInJob) {
      const std::vector<int> expected =
          c.printed ? std::vector<int>{c.back ? 4 : 1} : std::vector<int>{};
      EXPECT_EQ(onCover, expected) << "the pages on the cover sheet";
      // An ordinary job's back cover comes last; every other cover sheet
      // first (a booklet's covers are its outer sheet).
      const PrintedSide& cover = c.back && !c.booklet ? sides.back() : sides.front();
      EXPECT_NE(cover.source, body->source);
    }
    CloseRecord();
  }
}

}  // namespace covers_test
