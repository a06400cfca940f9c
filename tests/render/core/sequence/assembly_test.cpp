// The assembly of held jobs: booklet imposition and its blank sides,
// sheet breaks inside N-up sheets, poster tiles from one stream, copies,
// and the user-defined stream form of a held part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/spool_control.h"
#include "render/core/core_kit.h"
#include "render/core/held_assembly.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/device/output_sink.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Capture;
using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::MarkPage;
using sequence_test::SequenceTest;
using sequence_test::SheetsOfPages;
using Sheets = std::vector<std::vector<int>>;

// ---- imposition and sheet breaks ----

std::vector<int> Impose(int count, int padded, int order) {
  // Uses dwKind as a page number that travels with its record. The list is filled before it is
  // reordered: 5 pages padded to 8 start as 1 2 3 4 5 0 0 0. The padded length must not be below
  // the page count.
  std::vector<Spl_Part> records(padded);
  for (int i = 0; i < padded; ++i) records[i].dwKind = i < count ? i + 1 : 0;
  EXPECT_TRUE(Rdr_ImposeBookletSheets(records.data(), padded, order));
  std::vector<int> pages;
  for (const auto& r : records) pages.push_back(static_cast<int>(r.dwKind));
  return pages;
}

TEST(BookletImposition, sheets_take_pages_from_both_ends) {
  // In page numbers from 1; 0 marks a blank record.
  EXPECT_EQ(Impose(8, 8, 1), (std::vector<int>{8, 1, 2, 7, 6, 3, 4, 5}));
  // Orders 1 and 3 place the pages alike, and so do 2 and 4. The sheet layout comparison below
  // relies on the same pairs.
  EXPECT_EQ(Impose(8, 8, 3), Impose(8, 8, 1));
  // Order 2 swaps the two pages of each side: {8, 1} becomes {1, 8} and {2, 7} becomes {7, 2}. In
  // both orders the two pages of a side add up to 9, one more than the page count.
  EXPECT_EQ(Impose(8, 8, 2), (std::vector<int>{1, 8, 7, 2, 3, 6, 5, 4}));
  EXPECT_EQ(Impose(8, 8, 4), Impose(8, 8, 2));
  // Five pages padded with three blanks (pages 6, 7 and 8 of the list).
  EXPECT_EQ(Impose(5, 8, 1), (std::vector<int>{0, 1, 2, 0, 0, 3, 4, 5}));
  // Six records cannot fill whole sheets of four pages, so the call must refuse before it moves
  // anything.
  std::vector<Spl_Part> six(6);
  six[0].dwKind = 42;
  EXPECT_FALSE(Rdr_ImposeBookletSheets(six.data(), 6, 1));
  EXPECT_EQ(six[0].dwKind, 42u) << "a count that is not a multiple of four changes nothing";
}

// Keeps two questions apart: whether two pages need different paper, and whether they need a
// different arrangement on the sheet. Each row changes at most one field of base and gives the
// expected answer to both, so a row with 1, 0 must leave the layout answer untouched. Some
// different values count as equal, such as bindings 0 and 2, layouts 0 and 2, or booklet orders 1
// and 3.
TEST(SheetBreak, paper_and_layout_decide_whether_pages_share_a_sheet) {
  OEMDEV base{};
  base.nPaperSize = 9;
  base.sizPaper.cx = 2100;
  base.sizPaper.cy = 2970;
  base.nMediaType = 1;
  base.nDefaultSource = 257;
  base.nDuplex = 2;
  base.nBinding = 0;
  base.bNup = 1;
  base.nNup = 2;
  base.nPageLayout = 0;
  base.nBookletOrder = 1;
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> edit;
    int paper, layout;
  };
  const Case cases[] = {
      {"same", [](OEMDEV&) {}, 0, 0},
      {"source", [](OEMDEV& o) { o.nDefaultSource = 258; }, 1, 0},
      {"paper", [](OEMDEV& o) { o.nPaperSize = 8; }, 1, 0},
      {"width", [](OEMDEV& o) { o.sizPaper.cx = 2000; }, 1, 0},
      {"media", [](OEMDEV& o) { o.nMediaType = 2; }, 1, 0},
      {"media 256 follows", [](OEMDEV& o) { o.nMediaType = 256; }, 0, 0},
      {"duplex", [](OEMDEV& o) { o.nDuplex = 1; }, 1, 0},
      {"binding 0 and 2", [](OEMDEV& o) { o.nBinding = 2; }, 0, 0},
      {"binding 0 and 1", [](OEMDEV& o) { o.nBinding = 1; }, 1, 0},
      {"binding above 7", [](OEMDEV& o) { o.nBinding = 15; }, 1, 0},
      {"pages per sheet", [](OEMDEV& o) { o.nNup = 3; }, 0, 1},
      {"n-up off", [](OEMDEV& o) { o.bNup = 0; }, 0, 1},
      {"layout 0 and 2", [](OEMDEV& o) { o.nPageLayout = 2; }, 0, 0},
      {"layout 0 and 1", [](OEMDEV& o) { o.nPageLayout = 1; }, 0, 1},
      {"layout 5", [](OEMDEV& o) { o.nPageLayout = 5; }, 0, 1},
      {"booklet 1 and 3", [](OEMDEV& o) { o.nBookletOrder = 3; }, 0, 0},
      {"booklet 1 and 2", [](OEMDEV& o) { o.nBookletOrder = 2; }, 0, 1},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one edit from leaking into the next comparison.
    OEMDEV other = base;
    c.edit(other);
    EXPECT_EQ(Rdr_PaperSettingsDiffer(&base, &other), c.paper) << c.name;
    EXPECT_EQ(Rdr_SheetLayoutDiffers(&base, &other), c.layout) << c.name;
  }
}

// ---- the stream form of a part ----

TEST_F(SequenceTest, a_part_written_as_a_stream_carries_its_own_stream_header) {
  ASSERT_NE(OpenRecord(), nullptr);
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  ASSERT_NE(store, nullptr);
  BYTE buffer[4];  // smaller than the part: it is copied in pieces
  struct Case {
    std::string bytes;
  } cases[] = {{"ABCDEFGHIJ"}, {""}};
  for (const auto& c : cases) {
    // Empties the store between the cases while leaving it usable. Without this the second case
    // would still hold the ten letters and announce 26 bytes instead of 16.
    Spl_CloseStore(store, 1);
    if (!c.bytes.empty()) {
      ASSERT_TRUE(Spl_Append(store, c.bytes.data(), c.bytes.size()));
    }
    Spl_Part part{};
    Spl_InitPartWhole(&part, 0, store, nullptr);
    BOOL result = FALSE;
    const auto out = Capture(
        pdev_, [&] { result = Xl_WriteStoreAsStream(pdev_, &part, "P1", buffer, sizeof buffer); });
    EXPECT_TRUE(result);
    const auto ops = xl::Decode(out);
    // An empty part still produces all three operators, since its stream holds at least the
    // header.
    ASSERT_EQ(sequence_test::Names(ops),
              (std::vector<std::string>{"BeginStream", "ReadStream", "EndStream"}))
        << xl::Dump(ops);
    EXPECT_EQ(ops[0].Text("StreamName"), "P1");
    // The header ") HP-PCL XL;2;1" with its line feed is 16 bytes long and counts as stream data,
    // so ten letters give a length of 26.
    EXPECT_EQ(ops[1].Int("StreamDataLength"), int64_t(16 + c.bytes.size()));
    const auto data = ops[1].Data();
    EXPECT_EQ(std::string(data.begin(), data.end()), ") HP-PCL XL;2;1\n" + c.bytes);
    // The length of the data block is announced in its four-byte form.
    EXPECT_EQ(ops[1].data.at(0).tag, 0xFA);
  }
  // A part whose bytes cannot be read: no EndStream, and FALSE.
  Spl_Part lost{};
  // The part claims 100 bytes of a store that is emptied on the next line, so the failure appears
  // only when the bytes are read, after the stream has been opened and its header written.
  Spl_InitPart(&lost, 0, store, 0, 100, nullptr);
  Spl_CloseStore(store, 1);
  // Starts as TRUE so that the expected FALSE can only come from the call.
  BOOL result = TRUE;
  const auto out = Capture(
      pdev_, [&] { result = Xl_WriteStoreAsStream(pdev_, &lost, "P2", buffer, sizeof buffer); });
  EXPECT_FALSE(result);
  // The output breaks off inside an unfinished stream, so its raw end is compared instead of a
  // decoded operator list.
  const std::string written(out.begin(), out.end());
  EXPECT_TRUE(written.ends_with(") HP-PCL XL;2;1\n")) << "nothing follows the stream header";
  Spl_FreeStore(store);
}

TEST_F(SequenceTest, a_part_is_copied_to_a_store_or_the_output_or_reported_lost) {
  ASSERT_NE(OpenRecord(), nullptr);
  Spl_Store* source = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Spl_Store* target = Spl_CreateStore(0, SPL_KIND_MEMORY);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  const std::string bytes = "0123456789";
  ASSERT_TRUE(Spl_Append(source, bytes.data(), static_cast<DWORD>(bytes.size())));
  // Smaller than the part, so the seven bytes have to go through it in pieces of 3, 3 and 1.
  BYTE buffer[3];
  Spl_Part part{};
  // Starts at offset 2 and runs for 7 bytes, which takes "2345678" out of the ten digits.
  Spl_InitPart(&part, 0, source, 2, 7, nullptr);
  ASSERT_TRUE(Spl_CopyPartOut(pdev_, &part, buffer, sizeof buffer, target));
  std::string copied(target->dwSize, '\0');
  DWORD got = 0;
  ASSERT_TRUE(Spl_Read(target, 0, copied.data(), target->dwSize, &got));
  EXPECT_EQ(copied, "2345678");
  // Without a target the bytes go to the job, held pages or not.
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  const auto held = Capture(
      pdev_, [&] { EXPECT_TRUE(Spl_CopyPartOut(pdev_, &part, buffer, sizeof buffer, nullptr)); });
  // The job is held, so nothing reaches the output during the copy. The same bytes come out when
  // the document ends.
  EXPECT_TRUE(held.empty());
  const auto job = EndDoc();
  EXPECT_EQ(std::string(job.begin(), job.end()), "2345678");
  // A part without bytes, or past the end of its store, is lost.
  Spl_Part empty{};
  // A copy of no bytes counts as lost, although writing an empty store as a stream succeeds in the
  // test before.
  Spl_InitPart(&empty, 0, source, 0, 0, nullptr);
  EXPECT_FALSE(Spl_CopyPartOut(pdev_, &empty, buffer, sizeof buffer, target));
  Spl_Part past{};
  // Offset 8 plus 5 bytes would end at 13, but the store holds only 10. The part is refused, not
  // shortened to the two bytes that exist.
  Spl_InitPart(&past, 0, source, 8, 5, nullptr);
  EXPECT_FALSE(Spl_CopyPartOut(pdev_, &past, buffer, sizeof buffer, target));
  Spl_FreeStore(source);
  EXPECT_FALSE(Spl_CopyPartOut(pdev_, &part, buffer, sizeof buffer, target)) << "store gone";
  Spl_FreeStore(target);
}

// ---- held jobs through the driver ----

class AssemblyTest : public SequenceTest {
 protected:
  // The tests edit this configuration to switch on booklets and covers, so none of them can run
  // without it.
  void SetUp() override {
    SequenceTest::SetUp();
    ASSERT_NE(Rdr_GetConfig(), nullptr) << "the model's configuration is loaded";
  }

  // A job of `pages` marked pages; `job` edits the settings before the
  // job, `before(i)` before page i.
  sequence_test::Job Run(int pages, const std::function<void(OEMDEV&)>& job,
                         const std::function<void(int, OEMDEV&)>& before = {}) {
    EXPECT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                // The common paper settings are written first and the job's own edit runs last, so
                // a test can override any of them.
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.nPaperSize = 9;
                o.sizPaper.cx = 2100;
                o.sizPaper.cy = 2970;
                o.nOutPaperSize = 357;
                o.nOrientation = 1;
                o.nDefaultSource = 257;
                o.nScale = 100;
                o.bScaleAuto = 0;
                job(o);
              }),
              nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= pages; ++i) {
      // Runs before the page starts, so the change already holds for page i. It stays in the
      // settings for the following pages too: a source changed on page 3 also applies to page 4.
      if (before) before(i, pdev_->Settings.DevMode.oemPrivate);
      Page([&] {
        pdev_->dwInkMask = 1;
        // Draws the page number as a mark that can be found again in the decoded job. This is how
        // the sheet lists in these tests are read back.
        MarkPage(pdev_, i, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    }
    // The complete job is collected here. The record stays open afterwards, so a test that runs
    // several jobs must call CloseRecord before the next one.
    bytes_ = EndDoc();
    EXPECT_TRUE(endDocResult_);
    Keep();
    return DecodeJob(bytes_);
  }

  // Numbers the kept jobs of one test from 1, so a second run does not take the number of the
  // first.
  void Keep() { sequence_test::KeepJob(bytes_, ++kept_); }

  std::vector<uint8_t> bytes_;
  int kept_ = 0;
};

// Sets only the job's side of a booklet. The tests that use it also set BookletPrint in the
// configuration.
void Booklet(OEMDEV& o, BYTE order) {
  o.nDuplex = 3;
  o.nBookletOrder = order;
}

// Five pages are padded to eight, which gives the sides {0, 1}, {2, 0}, {0, 3} and {4, 5}. Blank
// places carry no mark, so the first three sides each show a single page.
TEST_F(AssemblyTest, booklets_are_imposed_two_pages_a_side) {
  ConfigEdit config;
  config->BookletPrint = 1;
  struct Case {
    int pages;
    BYTE order;
    Sheets sides;
  } cases[] = {
      {8, 1, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
      {8, 2, {{1, 8}, {7, 2}, {3, 6}, {5, 4}}},
      {5, 1, {{1}, {2}, {3}, {4, 5}}},
  };
  for (const auto& c : cases) {
    const auto job = Run(c.pages, [&](OEMDEV& o) { Booklet(o, c.order); });
    EXPECT_EQ(SheetsOfPages(job.ops), c.sides) << c.pages << " pages, order " << int(c.order);
    EXPECT_EQ(xl::GetOp(job.ops, "BeginPage").Int("Orientation"), 1) << "landscape sheets";
    CloseRecord();
  }
}

// Page 1 is an ordinary two-sided page and leaves its back empty, shown as {}, so that the booklet
// can begin on a front. Pages 2 to 5 make exactly one booklet sheet, with 5 beside 2 and 3 beside
// 4.
TEST_F(AssemblyTest, a_booklet_after_an_odd_side_begins_on_a_new_sheet) {
  ConfigEdit config;
  config->BookletPrint = 1;
  const auto job = Run(
      5,
      [](OEMDEV& o) {
        o.bStopBlankPaper = 1;  // holds the job from its first page
        o.nDuplex = 2;
      },
      [](int page, OEMDEV& o) {
        if (page == 2) Booklet(o, 1);
      });
  EXPECT_EQ(SheetsOfPages(job.ops), (Sheets{{1}, {}, {5, 2}, {3, 4}}));
}

// A change on page 3 falls where the first sheet is already full, so the grouping looks the same
// as without it. A change on page 2 closes the sheet after one page, and the pairs start again
// from there: {2, 3}, then {4}.
TEST_F(AssemblyTest, a_change_of_paper_source_ends_the_n_up_sheet) {
  struct Case {
    int changedPage;
    Sheets sheets;
  } cases[] = {{3, {{1, 2}, {3, 4}}}, {2, {{1}, {2, 3}, {4}}}};
  for (const auto& c : cases) {
    const auto job = Run(
        4,
        [](OEMDEV& o) {
          o.bStopBlankPaper = 1;
          o.bNup = 1;
          o.nNup = 1;  // 2-up
        },
        [&](int page, OEMDEV& o) {
          if (page == c.changedPage) o.nDefaultSource = 258;
        });
    EXPECT_EQ(SheetsOfPages(job.ops), c.sheets) << "change on page " << c.changedPage;
    CloseRecord();
  }
}

// The values 7 and 8 stand for posters of 2 by 2 and 3 by 3 sheets. The page is sent once, as
// stream P1, and executed on 4 or 9 sheets.
TEST_F(AssemblyTest, a_poster_page_is_one_stream_executed_tile_by_tile) {
  struct Case {
    BYTE nup;
    int tiles;
  } cases[] = {{7, 2}, {8, 3}};
  for (const auto& c : cases) {
    const auto job = Run(1, [&](OEMDEV& o) {
      o.bNup = 1;
      o.nNup = c.nup;
    });
    const size_t sheets = c.tiles * c.tiles;
    ASSERT_EQ(xl::CountOps(job.ops, "BeginStream"), 1u);
    EXPECT_EQ(xl::GetOp(job.ops, "BeginStream").Text("StreamName"), "P1");
    EXPECT_EQ(xl::CountOps(job.ops, "BeginPage"), sheets);
    EXPECT_EQ(xl::CountOps(job.ops, "ExecStream"), sheets);
    ASSERT_EQ(xl::CountOps(job.ops, "RemoveStream"), 1u);
    // Removed inside the last tile's page, after its last use.
    const auto* remove = &xl::GetOp(job.ops, "RemoveStream");
    EXPECT_EQ(remove->Text("StreamName"), "P1");
    // Indexes count from 0, so sheets - 1 is the last tile. The stream must be removed after that
    // tile has executed it, and before the tile's page ends.
    EXPECT_GT(remove->offset, xl::GetOp(job.ops, "ExecStream", sheets - 1).offset);
    EXPECT_LT(remove->offset, xl::GetOp(job.ops, "EndPage", sheets - 1).offset);
    // The page itself lies in the stream.
    const auto body = xl::DecodeUserStream(xl::GetOp(job.ops, "ReadStream").Data());
    EXPECT_EQ(sequence_test::MarkedPages(body), std::vector<int>{1});
    // Each tile: the page enlarged by the tile count, moved so that tile
    // (column, row) shows, row by row.
    std::vector<std::pair<int64_t, int64_t>> tiles;
    for (size_t i = 0; i + 1 < job.ops.size(); ++i) {
      // Only an origin directly followed by ExecStream belongs to a tile; others in the job are
      // passed over. The loop stops one operator early because it looks at the next one.
      if (job.ops[i].name != "SetPageOrigin" || job.ops[i + 1].name != "ExecStream") continue;
      const auto xy = job.ops[i].Ints("PageOrigin");
      tiles.emplace_back(xy.at(0), xy.at(1));
    }
    ASSERT_EQ(tiles.size(), sheets);
    // The tile size is taken from the output itself: tile 1 is one column to the right, and tile
    // number c.tiles is the first of the second row. Both move the page in the negative direction,
    // hence the sign.
    const int64_t tw = -tiles[1].first;
    const int64_t th = -tiles[c.tiles].second;
    EXPECT_GT(tw, 0);
    EXPECT_GT(th, 0);
    // Compares the full grid with those two steps. In a 3 by 3 poster, tile 5 is row 1, column 2,
    // so its origin must be (-2 * tw, -th).
    for (int r = 0; r < c.tiles; ++r)
      for (int k = 0; k < c.tiles; ++k)
        EXPECT_EQ(tiles[r * c.tiles + k], std::make_pair(-tw * k, -th * r)) << k << "," << r;
    bool scaled = false;
    for (const auto* op : xl::FindAll(job.ops, "SetPageScale"))
      scaled =
          scaled || op->Reals("PageScale") == std::vector<double>{double(c.tiles), double(c.tiles)};
    EXPECT_TRUE(scaled);
    CloseRecord();
  }
}

// Three copies are asked for in the private and the public settings alike. Without collation each
// page carries all 3 itself. With collation it carries 1, unless the override gives another
// number. In each case the two pages are written only once.
TEST_F(AssemblyTest, every_sheet_carries_the_copies_collation_leaves_to_it) {
  struct Case {
    const char* name;
    bool collate;
    WORD override;
    int64_t copies;
  } cases[] = {
      {"collated", true, 0, 1},
      {"collated, copies set by the job header", true, 3, 3},
      {"not collated", false, 0, 3},
  };
  for (const auto& c : cases) {
    ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.bStopBlankPaper = 1;
                o.nCopies = 3;
                o.bCollate = c.collate ? 1 : 0;
                pdev->Settings.DevMode.dmPublic.dmCopies = 3;
                pdev->Settings.DevMode.dmPublic.dmCollate = c.collate ? 1 : 0;
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= 2; ++i)
      Page([&] {
        pdev_->dwInkMask = 1;
        MarkPage(pdev_, i, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy);
      });
    // Set after the last page and before the document ends. It can still affect both pages because
    // the job is held until then, which is also why this test does not use Run.
    pdev_->wPageCopyOverride = c.override;
    const auto job = DecodeJob(EndDoc());
    const auto ends = xl::FindAll(job.ops, "EndPage");
    ASSERT_EQ(ends.size(), 2u) << c.name;
    for (const auto* end : ends) EXPECT_EQ(end->Int("PageCopies"), c.copies) << c.name;
    CloseRecord();
  }
}

// The cover setting alone must not take page 1 out of the job or add a side: three pages stay
// three sheets.
TEST_F(AssemblyTest, a_front_cover_without_booklet_prints_every_page) {
  ConfigEdit config;
  config->FCoverPrint = 1;
  const auto job = Run(3, [](OEMDEV& o) {
    o.bStopBlankPaper = 1;
    o.bFrontCover = 1;
    o.nFrontCoverMode = 2;
  });
  EXPECT_EQ(SheetsOfPages(job.ops), (Sheets{{1}, {2}, {3}}));
}

// Page 1 becomes a cover sheet of its own with an empty back. The other four pages fill one
// booklet sheet without padding, {5, 2} and {3, 4}. Without the cover, five pages would need three
// blanks.
TEST_F(AssemblyTest, a_booklet_with_a_printed_front_cover_puts_it_on_the_cover_tray) {
  ConfigEdit config;
  config->BookletPrint = 1;
  config->FCoverPrint = 1;
  const auto job = Run(5, [](OEMDEV& o) {
    Booklet(o, 1);
    o.bFrontCover = 1;
    o.nFrontCoverMode = 2;  // page 1 is the cover
    o.nFrontCoverTray = 258;
  });
  EXPECT_EQ(SheetsOfPages(job.ops), (Sheets{{1}, {}, {5, 2}, {3, 4}}));
  // The cover sheet's sides come from the cover tray, the body from tray 1.
  const auto begins = xl::FindAll(job.ops, "BeginPage");
  // One BeginPage for each side: 0 and 1 are the front and back of the cover, 2 and 3 the body.
  // Sides 0 and 2 are therefore the first of each sheet, and their sources must differ.
  ASSERT_EQ(begins.size(), 4u);
  ASSERT_TRUE(begins[0]->Has("MediaSource"));
  ASSERT_TRUE(begins[2]->Has("MediaSource"));
  EXPECT_NE(begins[0]->Int("MediaSource"), begins[2]->Int("MediaSource"));
}

// The job a user would print: ten pages, booklet, two-sided; and the same
// pages 4-up.
TEST_F(AssemblyTest, ten_page_booklet_and_four_up_jobs_decode_in_sheet_order) {
  ConfigEdit config;
  config->BookletPrint = 1;
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> edit;
    // The ten booklet pages are padded to twelve. The outer sheet would pair 12 with 1 and 2 with
    // 11, so its sides show only {1} and {2}. From {10, 3} on, both places are filled. The 4-up
    // job needs no padding and ends with a sheet of two pages.
    Sheets sheets;
  } cases[] = {
      {"booklet", [](OEMDEV& o) { Booklet(o, 1); }, {{1}, {2}, {10, 3}, {4, 9}, {8, 5}, {6, 7}}},
      {"4-up",
       [](OEMDEV& o) {
         o.nDuplex = 2;
         o.bNup = 1;
         o.nNup = 2;
         o.bNupBorder_ui = 1;
       },
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}}},
  };
  for (const auto& c : cases) {
    const auto job = Run(10, c.edit);
    EXPECT_EQ(SheetsOfPages(job.ops), c.sheets) << c.name;
    CloseRecord();
  }
}

}  // namespace
