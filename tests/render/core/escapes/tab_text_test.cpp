// Tab text the rendering core draws itself: which rows of the per-page list
// a sheet gets, which tab each row takes, the font, and the pages and
// outlines written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/tab_layout.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "render/core/ddi_entries.h"
#include "render/core/private_escapes.h"
#include "render/core/tab_text.h"
#include "render/device/render_config.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Capture;
using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::DecodeJob;
using sequence_test::SequenceTest;

// One row in short form. A `setting` of 0 means no tab setting. Among the kinds used here, 0 puts
// the tab sheet after the page and 4 in front of it.
struct RowSpec {
  const char16_t* pages;
  int kind;
  int setting;
  const char16_t* text;
  // Left at 0, the row names no tab and takes the next one in turn.
  int tab = 0;
};

// A per-page block with one A4 tab setting of `tabs` tabs (setting 1).
std::vector<BYTE> Block(const std::vector<RowSpec>& rows, int tabs = 5) {
  // The head comes first and the rows follow at a fixed stride, so the size depends only on the
  // number of rows.
  std::vector<BYTE> block(POP_PER_PAGE_HEAD_SIZE + rows.size() * POP_PER_PAGE_ROW_SIZE);
  Pop_PerPageHead head{};
  head.nRowCount = static_cast<uint32_t>(rows.size());
  head.TabSetting1 = Pop_TabSetting{9, 2230, 2970, 2100, tabs, 10, 10, 2, 1};
  // The second setting is a copy, so a row that asks for setting 2 finds the same tabs as one that
  // asks for 1.
  head.TabSetting2 = head.TabSetting1;
  std::memcpy(block.data(), &head, sizeof head);
  for (size_t i = 0; i < rows.size(); ++i) {
    Pop_PerPageRow row{};
    std::u16string pages(rows[i].pages);
    // Copies the UTF-16 units with their terminating zero, two bytes each. The texts given by the
    // cases must fit the row's fields.
    std::memcpy(row.szPageNumber, pages.c_str(), (pages.size() + 1) * 2);
    row.nPrintType = rows[i].kind;
    row.fgUseTabPaper = rows[i].setting;
    std::u16string text(rows[i].text);
    std::memcpy(row.TabText.szText, text.c_str(), (text.size() + 1) * 2);
    row.TabText.nTabPos = rows[i].tab;
    std::memcpy(row.TabText.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    row.TabText.dwSize = 12;
    row.TabText.nPositionH = 1;
    row.TabText.nPositionV = 1;
    // Row i starts i strides behind the head. The bytes are copied in, so the block needs no
    // alignment for the row type.
    std::memcpy(block.data() + POP_PER_PAGE_HEAD_SIZE + i * POP_PER_PAGE_ROW_SIZE, &row,
                sizeof row);
  }
  return block;
}

// Owns the list made from a block. The cases pass a temporary block and go on using the list after
// it is gone. A holder must not be copied, since both copies would free the same list.
struct ListHolder {
  explicit ListHolder(const std::vector<BYTE>& block)
      : list(Rdr_CopyPerPageList(block.data(), static_cast<DWORD>(block.size()))) {}
  ~ListHolder() { GlobalFree(list); }
  Pop_PerPageList* list;
};

// Row 0 covers 3 and 5 to 7, row 1 covers 9. Pages 2, 4 and 8 lie before, between and behind
// these, so they must find no row.
TEST(TabRows, page_texts_cover_single_pages_and_ranges) {
  ListHolder h(Block({{u"3,5-7", 0, 1, u"x"}, {u"9", 0, 1, u"y"}}));
  ASSERT_NE(h.list, nullptr);
  struct Case {
    LONG page;
    int row;  // -1: none
  };
  const Case cases[] = {{3, 0}, {4, -1}, {5, 0}, {6, 0}, {7, 0}, {8, -1}, {9, 1}, {2, -1}};
  for (const Case& c : cases) {
    // 99 is no row of this list, so a match passes only if the call has written the index.
    DWORD index = 99;
    const Pop_PerPageRow* row = Tab_FindRowForPage(h.list, 0, c.page, &index);
    if (c.row < 0) {
      EXPECT_EQ(row, nullptr) << c.page;
    } else {
      ASSERT_NE(row, nullptr) << c.page;
      EXPECT_EQ(index, static_cast<DWORD>(c.row)) << c.page;
    }
  }
}

// Page 3 would lie in 2-4, yet the text 2-4-6 gives no match and also keeps the search from
// reaching row 1, which names page 3. Starting at row 1 finds it.
TEST(TabRows, an_element_of_three_numbers_ends_the_search) {
  ListHolder h(Block({{u"2-4-6", 0, 1, u"x"}, {u"3", 0, 1, u"y"}}));
  DWORD index = 0;
  EXPECT_EQ(Tab_FindRowForPage(h.list, 0, 3, &index), nullptr);
  EXPECT_NE(Tab_FindRowForPage(h.list, 1, 3, &index), nullptr);
}

TEST(TabRows, only_rows_with_a_tab_setting_and_the_kind_asked_are_tab_rows) {
  ListHolder h(
      Block({{u"1", 0, 0, u"no setting"}, {u"1", 4, 1, u"before"}, {u"1", 0, 2, u"after"}}));
  DWORD index = 0;
  const Pop_PerPageRow* row = Tab_NextTabRow(h.list, 1, &index, RDR_TAB_ROW_ANY);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(index, 1u);
  // Set back to the first row before each search, as the previous call left the found row's index
  // here.
  index = 0;
  row = Tab_NextTabRow(h.list, 1, &index, RDR_TAB_ROW_AFTER);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(index, 2u);
  index = 0;
  EXPECT_EQ(Tab_NextTabRow(h.list, 1, &index, RDR_TAB_ROW_ON_1), nullptr);
}

// Heights are in tenths of a millimetre: 72 points are one inch, so 254, and 10 points are 35.28,
// cut to 35. The minus sign asks GDI for character height instead of cell height. Angles are in
// tenths of a degree.
TEST(TabFont, heights_and_turns_follow_the_row) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ListHolder h(Block({{u"1", 0, 1, u"x"}}));
  // A copy, so the cases can change the text settings without touching the list.
  Pop_PerPageRow row = h.list->pRows[0];
  struct Case {
    int points, direction, style;
    BOOL portrait, turned;
    LONG height, escapement, weight;
    BYTE italic;
  };
  // On a portrait sheet direction 0 gives 2700 and direction 1 gives 900. On a landscape sheet
  // they give 1800 and 0, and `turned` swaps those two. Style 1 is bold, 2 italic and 3 both.
  const Case cases[] = {
      {72, 0, 0, TRUE, FALSE, -254, 2700, 0, 0}, {10, 1, 1, TRUE, FALSE, -35, 900, 700, 0},
      {12, 1, 2, FALSE, FALSE, -42, 0, 0, 1},    {12, 1, 3, FALSE, TRUE, -42, 1800, 700, 1},
      {12, 0, 0, FALSE, FALSE, -42, 1800, 0, 0}, {12, 0, 0, FALSE, TRUE, -42, 0, 0, 0},
  };
  for (const Case& c : cases) {
    row.TabText.dwSize = c.points;
    row.TabText.nOrient = c.direction;
    row.TabText.nStyle = c.style;
    LOGFONTW font{};
    ASSERT_TRUE(Tab_MakeFont(dc, &row, c.portrait, c.turned, &font));
    EXPECT_EQ(font.lfHeight, c.height) << c.points;
    EXPECT_EQ(font.lfEscapement, c.escapement) << c.points << " " << c.direction;
    EXPECT_EQ(font.lfOrientation, c.escapement);
    EXPECT_EQ(font.lfWeight, c.weight) << c.style;
    EXPECT_EQ(font.lfItalic, c.italic) << c.style;
  }
  // A face that is not installed keeps its name, with the plain weight.
  std::memcpy(row.TabText.szFontName, u"No Such Face", sizeof u"No Such Face");
  row.TabText.nStyle = 0;
  LOGFONTW font{};
  ASSERT_TRUE(Tab_MakeFont(dc, &row, TRUE, FALSE, &font));
  EXPECT_EQ(std::u16string(font.lfFaceName), u"No Such Face");
  // The installed face above gave weight 0 for the same style 0, so 400 marks the path for a
  // missing face.
  EXPECT_EQ(font.lfWeight, 400);
  ReleaseDC(nullptr, dc);
}

// Four gaps of 2 and two margins of 10 make 28, times ten is 280, and the remaining 2690 over five
// tabs is 538. The width 130 is 2230 less 2100.
TEST(TabCorners, tabs_step_down_a_portrait_sheet) {
  const Pop_TabSetting s{9, 2230, 2970, 2100, 5, 10, 10, 2, 1};
  const LONG w = 130, h = (2970 - (4 * 2 + 10 + 10) * 10) / 5;
  EXPECT_EQ(h, 538);
  const POINT first = Tab_BoxCorner(&s, w, h, 1, TRUE, FALSE, FALSE);
  EXPECT_EQ(first.x, 2230);
  EXPECT_EQ(first.y, 100);
  // With the last argument set, the opposite corner is returned: one width to the left and one
  // height further down, here 100 + 2 * 558 + 538 = 1754.
  const POINT third = Tab_BoxCorner(&s, w, h, 3, TRUE, FALSE, TRUE);
  EXPECT_EQ(third.x, 2100);
  EXPECT_EQ(third.y, 100 + 2 * (20 + h) + h);
  // Numbers past the set do not walk off the sheet.
  const POINT past = Tab_BoxCorner(&s, w, h, 99, TRUE, FALSE, FALSE);
  // 99 is held at five steps, one place past the last tab: 100 + 5 * 558 = 2890, still above the
  // sheet's end at 2970.
  EXPECT_EQ(past.y, 100 + 5 * (20 + h));
}

// Lines are measured in the selected font: an empty line keeps a blank's
// height and no width, so that it still moves the next line down.
TEST(TabLines, lines_are_split_and_measured_in_the_selected_font) {
  // Both \r\n and a lone \n end a line, so the second break directly after the first yields the
  // empty line.
  const std::vector<std::u16string> lines = Tab_SplitLines(u"Ch 1\r\n\nAppendix", 32);
  ASSERT_EQ(lines, (std::vector<std::u16string>{u"Ch 1", u"", u"Appendix"}));
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  LOGFONTW logical{};
  logical.lfHeight = -40;
  std::memcpy(logical.lfFaceName, u"DejaVu Sans", sizeof u"DejaVu Sans");
  HFONT font = CreateFontIndirectW(&logical);
  HGDIOBJ before = SelectObject(dc, font);
  const std::vector<SIZE> extents = Tab_MeasureLines(dc, lines);
  SIZE blank{}, appendix{};
  GetTextExtentPoint32W(dc, u" ", 1, &blank);
  GetTextExtentPoint32W(dc, u"Appendix", 8, &appendix);
  // The old font goes back in first, because a font must not be deleted while it is selected into
  // a device context.
  SelectObject(dc, before);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(extents.size(), 3u);
  EXPECT_GT(extents[0].cx, 0);
  EXPECT_EQ(extents[1].cx, 0);
  EXPECT_EQ(extents[1].cy, blank.cy);
  EXPECT_GT(blank.cy, 0);
  EXPECT_EQ(extents[2].cx, appendix.cx);
  EXPECT_GT(extents[2].cx, extents[0].cx);
}

// Gives the record a per-page list through the escape, then either draws the tab pages directly
// with Pages or prints a whole job.
class TabTextTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.nOrientation = 1;
                o.nColorMode = 1;
                o.nDuplex = 1;  // one-sided: two sides a sheet
              }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
  }
  // A failed ASSERT returns only from this helper. The test is marked as failed but carries on.
  void Give(const std::vector<BYTE>& block) {
    ASSERT_EQ(DrvEscape(surface_, RDR_ESC_PER_PAGE_LIST, static_cast<ULONG>(block.size()),
                        const_cast<BYTE*>(block.data()), 0, nullptr),
              1u);
  }
  xl::Operators Pages(int kind, LONG page) {
    // No document is started: only what this one call writes is captured, so the operator counts
    // hold nothing but tab pages.
    const auto bytes = Capture(pdev_, [&] { Rdr_DrawTabTextPages(pdev_, nullptr, 1, kind, page); });
    return xl::Decode(bytes);
  }
};

// The last tab used is 4 of 5, so the three rows take 5, then wrap to 1, then 2, and 2 is left as
// the last used.
TEST_F(TabTextTest, rows_without_a_number_take_the_next_tabs_in_turn) {
  Give(Block({{u"1", 0, 1, u"A"}, {u"1", 0, 1, u"B"}, {u"1", 0, 1, u"C"}}, 5));
  pdev_->dwLastTab1 = 4;
  const auto ops = Pages(RDR_TAB_ROW_AFTER, 1);
  EXPECT_EQ(Count(ops, "BeginPage"), 3u);
  EXPECT_EQ(Count(ops, "EndPage"), 3u);
  EXPECT_EQ(pdev_->dwLastTab1, 2u);
  // Each tab's text is drawn from an origin moved down by its place in the
  // set: tabs 5, 1 and 2.
  std::vector<int64_t> steps;
  const auto origins = xl::FindAll(ops, "SetPageOrigin");
  ASSERT_EQ(origins.size(), 12u);
  // Twelve origins on three pages are four a page, and the third of each page, at 2, 6 and 10,
  // carries the tab's place.
  for (size_t i = 2; i < origins.size(); i += 4) steps.push_back(origins[i]->Ints("PageOrigin")[1]);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1], 0);
  EXPECT_GT(steps[2], 0);
  // Tab 5 lies four places below tab 1 and tab 2 lies one, so the first step is four times the
  // last.
  EXPECT_EQ(steps[0], 4 * steps[2]);
  // The tab strip is painted white and the text drawn as outlines.
  EXPECT_EQ(Count(ops, "Rectangle"), 3u);
  EXPECT_GE(Count(ops, "PaintPath"), 3u);
  EXPECT_EQ(pdev_->TabProc[0], 0u) << "the tab-text flag is cleared again";
}

TEST_F(TabTextTest, empty_texts_and_rows_without_setting_draw_nothing) {
  Give(Block({{u"1", 0, 1, u""}, {u"1", 0, 0, u"never"}}, 5));
  const DWORD sides = pdev_->dwSideCounter;
  const auto ops = Pages(RDR_TAB_ROW_AFTER, 1);
  // The empty text still gets its own page; the row without a setting none.
  EXPECT_EQ(Count(ops, "BeginPage"), 1u);
  EXPECT_EQ(Count(ops, "EndPage"), 1u);
  EXPECT_EQ(Count(ops, "Rectangle"), 0u);
  EXPECT_EQ(Count(ops, "PaintPath"), 0u);
  EXPECT_EQ(pdev_->dwSideCounter, sides) << "tab pages do not count as pages";
  // The empty text still uses up tab 1, while the row without a setting does not move the count.
  EXPECT_EQ(pdev_->dwLastTab1, 1u);
}

// Neither 0 nor a negative count may reach the page output, so not even an empty page is written.
TEST_F(TabTextTest, a_tab_setting_without_tabs_draws_nothing) {
  Give(Block({{u"1", 0, 1, u"A"}}, 0));
  const auto ops = Pages(RDR_TAB_ROW_AFTER, 1);
  EXPECT_EQ(Count(ops, "BeginPage"), 0u);
  Give(Block({{u"1", 0, 1, u"A"}}, -3));
  EXPECT_EQ(Count(Pages(RDR_TAB_ROW_AFTER, 1), "BeginPage"), 0u);
}

TEST_F(TabTextTest, a_job_gets_its_tab_sheets_after_the_sheets_the_rows_name) {
  ConfigEdit config;
  config->PPS_TabPaperSetting = 2;
  // Tabs inside an A4 sheet, so that a look at the job shows them.
  std::vector<BYTE> block = Block({{u"1", 0, 1, u"Chapter\r\nOne"}, {u"2", 4, 1, u"Two"}}, 5);
  // The block is plain bytes, so the head is copied out, changed and copied back.
  Pop_PerPageHead head;
  std::memcpy(&head, block.data(), sizeof head);
  // The strip becomes 1900 less 1700, so 200 wide, and ends inside A4's width of 2100.
  head.TabSetting1.nSheetWidth = 1900;
  head.TabSetting1.nBodyWidth = 1700;
  std::memcpy(block.data(), &head, sizeof head);
  // Given before the document starts, so that the rows are known when page 1 is printed.
  Give(block);
  StartDoc();
  Page();
  Page();
  const std::vector<uint8_t> bytes = EndDoc();
  // With QUARTEN_KEEP_JOBS naming a folder, the job is kept there for a
  // look in a PCL XL interpreter.
  if (const char* dir = std::getenv("QUARTEN_KEEP_JOBS")) {
    // A file that cannot be opened is passed over, so keeping the job never decides the result.
    if (FILE* f = std::fopen((std::string(dir) + "/tab_text.pxl").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  const auto job = DecodeJob(bytes);
  // Page 1, its tab sheet, the tab sheet in front of page 2, page 2.
  EXPECT_EQ(Count(job.ops, "BeginPage"), 4u);
  EXPECT_EQ(Count(job.ops, "EndPage"), 4u);
  EXPECT_GE(Count(job.ops, "PaintPath"), 2u);
}

}  // namespace
