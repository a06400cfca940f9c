// Page ranges of the per-page setting list restated as the printer counts
// pages: parsing, ordering, renumbering for inserted sheets, the texts per
// row, the chapter pages, and the sheet counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/core/core_kit.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/pjl/job_header.h"
#include "render/pjl/page_ranges.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

constexpr DWORD kBlank = 0, kOneSided = 1, kBlankInFront = 4;

// The row starts zeroed, so fields not set here read as 0. The page text is cut at 32 characters,
// but the caption is copied whole and must fit TabText.szText.
Pop_PerPageRow Row(const std::u16string& pages, DWORD printType, int32_t useTab = 0,
                   const std::u16string& caption = u"") {
  Pop_PerPageRow row{};
  std::copy(pages.begin(), pages.begin() + std::min<size_t>(pages.size(), 32), row.szPageNumber);
  row.nPrintType = static_cast<int32_t>(printType);
  row.fgUseTabPaper = useTab;
  std::copy(caption.begin(), caption.end(), row.TabText.szText);
  return row;
}

// One range twice: the pages as the row states them, then as the printer counts them. The
// comparison lets whole vectors be checked at once, and the output operator makes a mismatch
// readable.
struct Pages {
  DWORD first, last, workFirst, workLast;
  bool operator==(const Pages&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pages& p) {
  return out << p.first << "-" << p.last << " as " << p.workFirst << "-" << p.workLast;
}

// The ranges of the rows, renumbered in the mode, in row order.
std::vector<Pages> Renumbered(std::vector<Pop_PerPageRow> rows, int mode) {
  std::vector<Pages> pages;
  for (const Pjl_PageRange& r :
       Pjl_RenumberPerPageRanges(rows.data(), static_cast<DWORD>(rows.size()), mode))
    pages.push_back({r.FirstPage, r.LastPage, r.WorkFirst, r.WorkLast});
  return pages;
}

TEST(PageRanges, row_texts_are_read_into_ranges) {
  Pop_PerPageRow row = Row(u"1,3-5", kOneSided, 1, u"Tab");
  // The row number 7 is handed through to every range, while RangeIndex starts at 0 and counts the
  // ranges within the row.
  std::vector<Pjl_PageRange> ranges = Pjl_ParseRowRanges(row, 7);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].FirstPage, 1u);
  EXPECT_EQ(ranges[0].LastPage, 1u);
  EXPECT_EQ(ranges[0].RangeIndex, 0u);
  EXPECT_EQ(ranges[1].FirstPage, 3u);
  EXPECT_EQ(ranges[1].LastPage, 5u);
  EXPECT_EQ(ranges[1].RangeIndex, 1u);
  for (const Pjl_PageRange& r : ranges) {
    EXPECT_EQ(r.RowIndex, 7u);
    EXPECT_EQ(r.PrintType, kOneSided);
    EXPECT_EQ(r.Kind, kOneSided);
    EXPECT_EQ(r.TabTextFlag, 1u);
    EXPECT_EQ(r.UseTabFlag, 1u);
    // Parsing leaves the work pages equal to the stated pages; the renumbering is a later step.
    EXPECT_EQ(r.WorkFirst, r.FirstPage);
    EXPECT_EQ(r.WorkLast, r.LastPage);
  }

  // Empty parts between commas are skipped. A missing number reads as 0, so "7-" gives 7 and 0,
  // and "-4" gives 0 and 4. Letters do not reject a part: "x" gives 0 and 0, and "12a-15" gives 12
  // and 15. A reversed range is kept as written, and eleven nines are cut to eight digits.
  const struct {
    const char16_t* text;
    std::vector<std::pair<DWORD, DWORD>> pages;
  } cases[] = {
      {u"", {}},
      {u",,2,,7-", {{2, 2}, {7, 0}}},
      {u"x,-4,12a-15", {{0, 0}, {0, 4}, {12, 15}}},
      {u"9-3", {{9, 3}}},
      {u"99999999999", {{99999999, 99999999}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<DWORD, DWORD>> pages;
    for (const Pjl_PageRange& r : Pjl_ParseRowRanges(Row(c.text, kOneSided), 0))
      pages.push_back({r.FirstPage, r.LastPage});
    EXPECT_EQ(pages, c.pages);
  }
  // A tab sheet without a caption has no caption flag.
  EXPECT_EQ(Pjl_ParseRowRanges(Row(u"2", kBlank, 2), 0)[0].TabTextFlag, 0u);
}

TEST(PageRanges, ranges_sort_by_pages_then_print_type_then_row) {
  // The last page decides before the first page: 2-6 ends up behind the ranges ending at 5,
  // although it starts earlier. Among those ending at 5, 1-5 leads by its first page, and the
  // three single pages follow from the highest print type to the lowest, 4, 1, 0.
  std::vector<Pop_PerPageRow> rows = {Row(u"5", kBlank), Row(u"5", kOneSided),
                                      Row(u"5", kBlankInFront), Row(u"2-6,1-5", 2)};
  std::vector<Pjl_PageRange> ranges =
      Pjl_CollectPerPageRanges(rows.data(), static_cast<DWORD>(rows.size()));
  // The sort moves pointers into ranges, so that vector must not grow or be destroyed while sorted
  // is in use.
  std::vector<Pjl_PageRange*> sorted;
  for (Pjl_PageRange& r : ranges) sorted.push_back(&r);
  Pjl_SortRanges(sorted.data(), sorted.size());
  std::vector<std::pair<DWORD, DWORD>> order;  // row, range
  for (const Pjl_PageRange* r : sorted) order.push_back({r->RowIndex, r->RangeIndex});
  std::vector<std::pair<DWORD, DWORD>> expected = {{3, 1}, {2, 0}, {1, 0}, {0, 0}, {3, 0}};
  EXPECT_EQ(order, expected);
}

TEST(PageRanges, the_sort_orders_any_input) {
  // The fixed seed repeats the same inputs on each run. Up to 39 pairs drawn from the values 0 to
  // 5 bring many duplicates, and a round may also have no pairs.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<Pjl_PagePair> pairs(random() % 40);
    for (Pjl_PagePair& p : pairs)
      p = {static_cast<DWORD>(random() % 6), static_cast<DWORD>(random() % 6)};
    std::vector<Pjl_PagePair> expected = pairs;
    // The reference order uses the same comparison function, so this checks the sorting itself and
    // not the rule by which pairs are compared. Equal pairs are interchangeable, so std::sort need
    // not be stable.
    std::sort(expected.begin(), expected.end(), [](const Pjl_PagePair& a, const Pjl_PagePair& b) {
      return Pjl_ComparePagePairs(&a, &b) < 0;
    });
    Pjl_SortPagePairs(pairs.data(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].FirstPage, expected[i].FirstPage);
      EXPECT_EQ(pairs[i].LastPage, expected[i].LastPage);
    }
  }
}

TEST(PageRanges, inserted_sheets_move_the_pages_behind_them) {
  // In mode 0 a captioned tab sheet at 3 becomes printer page 4, which turns 4-6 into 5-7; without
  // the caption nothing moves. A tab sheet in front of 3 takes number 3 itself, so 3-4 becomes
  // 4-5. A plain sheet in front of 1 gets page 0. In mode 2 a tab sheet counts without a caption
  // and moves its own page as well, so 3-5 becomes 4-6.
  const struct {
    const char* what;
    int mode;
    std::vector<Pop_PerPageRow> rows;
    std::vector<Pages> pages;
  } cases[] = {
      {"mode 0: a tab sheet at 3 moves the later pages",
       0,
       {Row(u"3", kBlank, 1, u"A"), Row(u"4-6", kOneSided)},
       {{3, 3, 4, 4}, {4, 6, 5, 7}}},
      {"mode 0: a blank sheet without a caption inserts nothing",
       0,
       {Row(u"3", kBlank, 1), Row(u"4-6", kOneSided)},
       {{3, 3, 3, 3}, {4, 6, 4, 6}}},
      {"mode 0: a sheet in front takes the page before",
       0,
       {Row(u"1", kBlankInFront), Row(u"1-2", kOneSided)},
       {{1, 1, 0, 0}, {1, 2, 1, 2}}},
      {"mode 0: a tab sheet in front moves its page and those behind",
       0,
       {Row(u"3", kBlankInFront, 1, u"B"), Row(u"3-4", kOneSided), Row(u"6", kOneSided)},
       {{3, 3, 3, 3}, {3, 4, 4, 5}, {6, 6, 7, 7}}},
      {"mode 2: a sheet in front without a tab",
       2,
       {Row(u"1", kBlankInFront), Row(u"1-2", kBlankInFront)},
       {{1, 1, 0, 0}, {1, 2, 0, 1}}},
      {"mode 2: a tab sheet moves the pages from its own on",
       2,
       {Row(u"3", kBlank, 2), Row(u"3-5", kOneSided), Row(u"7", kOneSided)},
       {{3, 3, 4, 4}, {3, 5, 4, 6}, {7, 7, 8, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Renumbered(c.rows, c.mode), c.pages);
  }
}

TEST(PageRanges, ranges_are_formatted_with_the_front_mark) {
  // Page 0 stands for the sheet before the first page. Mode 0 writes it as "F" whatever the print
  // type, and does the same for page 1 in front with a tab. Mode 2 writes "F" for a sheet in front
  // without a tab and a plain "0" otherwise.
  const struct {
    int mode;
    DWORD first, last, printType, tab;
    int comma;
    const char* text;
  } cases[] = {
      {0, 3, 3, kOneSided, 0, 0, "3"},     {0, 3, 7, kOneSided, 0, 1, ",3-7"},
      {0, 0, 0, kBlankInFront, 0, 0, "F"}, {0, 0, 2, kOneSided, 0, 0, "F-2"},
      {0, 1, 1, kBlankInFront, 1, 0, "F"}, {0, 1, 1, kBlankInFront, 0, 0, "1"},
      {2, 0, 0, kBlankInFront, 0, 0, "F"}, {2, 0, 1, kBlankInFront, 0, 1, ",F-1"},
      {2, 0, 0, kOneSided, 0, 0, "0"},     {2, 0, 0, kBlankInFront, 1, 0, "0"},
  };
  for (const auto& c : cases) {
    char text[PJL_ROW_TEXT_SIZE] = {};
    size_t n =
        Pjl_FormatRange(text, sizeof text, c.first, c.last, c.printType, c.tab, c.comma, c.mode);
    EXPECT_EQ(std::string(text), c.text);
    // The returned length includes the leading comma and leaves out the terminator.
    EXPECT_EQ(n, std::strlen(c.text));
  }
  char small[4] = "xyz";
  // "10-20" needs six bytes with its terminator. The result 0 tells the caller that nothing was
  // added and the earlier text still stands.
  EXPECT_EQ(Pjl_FormatRange(small, sizeof small, 10, 20, kOneSided, 0, 0, 0), 0u);
  EXPECT_STREQ(small, "xyz") << "a range that does not fit writes nothing";
}

// Rows holding a front range come first; texts follow the rows' new order.
TEST(PageRanges, per_page_texts_put_front_rows_first) {
  // The tab sheet at 3 becomes page 4 and pushes 5-6 to 6-7 and 8,10 to 9,11. The row in front of
  // page 1 becomes "F" and moves to the top; the others keep their relative order and are not
  // sorted by page.
  std::vector<Pop_PerPageRow> rows = {Row(u"5-6", kOneSided), Row(u"1", kBlankInFront),
                                      Row(u"3", kBlank, 1, u"Tab"), Row(u"8,10", 2)};
  Pjl_RowText texts[4] = {};
  DWORD kinds[4] = {9, 9, 9, 9};
  Pjl_PreparePerPageTexts(rows.data(), 4, texts, kinds, 0);
  // The caller's own rows are rearranged, so an index into them from before the call no longer
  // fits.
  EXPECT_EQ(std::u16string(rows[0].szPageNumber), u"1");
  EXPECT_EQ(std::u16string(rows[1].szPageNumber), u"5-6");
  EXPECT_EQ(std::u16string(rows[2].szPageNumber), u"3");
  EXPECT_EQ(std::u16string(rows[3].szPageNumber), u"8,10");
  const char* expected[] = {"F", "6-7", "4", "9,11"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(texts[i], expected[i]) << i;
  // The blank tab sheet reports kind 1 although its print type is 0. The preset 9 shows that each
  // entry is written.
  DWORD expectedKinds[] = {kBlankInFront, kOneSided, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kinds[i], expectedKinds[i]) << i;
}

// Texts keep to their 20 characters: a range that does not fit is left out.
TEST(PageRanges, long_row_texts_are_cut_at_a_range) {
  // Four numbers with their commas take 19 characters; the fifth would make 24, so it is dropped
  // whole together with its comma.
  Pop_PerPageRow row = Row(u"1001,1003,1005,1007,1009,1011", kOneSided);
  Pjl_RowText text = {};
  DWORD kind = 0;
  Pjl_PreparePerPageTexts(&row, 1, &text, &kind, 0);
  EXPECT_STREQ(text, "1001,1003,1005,1007");
}

TEST(PageRanges, chapter_pages_in_printer_pages) {
  std::vector<Pop_PerPageRow> rows = {Row(u"3", kBlank, 1, u"Tab")};
  // The size includes the terminator, so "2,6" needs four bytes, and with three the list ends
  // after "2". A range contributes its first page. The reversed range, page 0 and 99999999 are
  // left out.
  const struct {
    const char16_t* chapters;
    std::vector<Pop_PerPageRow> rows;
    size_t size;
    const char* text;
  } cases[] = {
      {u"2,5", rows, 64, "2,6"}, {u"2,5", {}, 64, "2,5"},      {u"2,5,9", rows, 4, "2,6"},
      {u"2,5,9", rows, 3, "2"},  {u"3-4", rows, 64, "3"},      {u"", rows, 64, ""},
      {u"7-5,0,4", {}, 64, "4"}, {u"1,99999999", {}, 64, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(U8(c.chapters)) + " " + std::to_string(c.size));
    std::vector<char> text(c.size, 'x');
    Pjl_BuildPageListString(c.rows.data(), static_cast<DWORD>(c.rows.size()), c.chapters,
                            text.data(), c.size, 0);
    EXPECT_EQ(std::string(text.data()), c.text);
  }
}

TEST(PageRanges, page_marks_stop_at_the_output_size) {
  // The index is the page number, so the marks stand for pages 2, 6 and 8. All three need six
  // bytes with the terminator; with five the list stops after 6, without a trailing comma.
  std::vector<BYTE> marks = {0, 0, 1, 0, 0, 0, 1, 0, 1};
  const struct {
    size_t size;
    const char* text;
  } cases[] = {{1, ""}, {2, "2"}, {4, "2,6"}, {5, "2,6"}, {6, "2,6,8"}};
  for (const auto& c : cases) {
    std::vector<char> text(c.size, 'x');
    Pjl_FormatPageMarks(marks, text.data(), c.size);
    EXPECT_EQ(std::string(text.data()), c.text) << c.size;
  }
}

// Rows and chapter lists as anyone may store them: every text stays within
// its buffer and is terminated.
TEST(PageRanges, arbitrary_rows_and_lists_stay_within_their_buffers) {
  std::mt19937 random(11);
  // Commas and dashes appear twice to make them likelier. The array's closing zero is excluded
  // below, as it would end a text early.
  const char16_t alphabet[] = u"0123456789,,--9x ";
  auto text = [&](size_t length) {
    std::u16string t;
    for (size_t i = 0; i < length; ++i) t += alphabet[random() % (std::size(alphabet) - 1)];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Pop_PerPageRow> rows(random() % 12);
    for (Pop_PerPageRow& row : rows) {
      row = Row(text(random() % 33), random() % 6, static_cast<int32_t>(random() % 3),
                random() % 2 ? u"T" : u"");
    }
    // One text more than there are rows serves as a guard; it also keeps the vector from being
    // empty when there are no rows.
    std::vector<Pjl_RowText> texts(rows.size() + 1);
    std::memset(texts.back(), 'z', sizeof texts.back());
    std::vector<DWORD> kinds(rows.size(), 0);
    int mode = static_cast<int>(random() % 3);
    Pjl_PreparePerPageTexts(rows.data(), static_cast<DWORD>(rows.size()), texts.data(),
                            kinds.data(), mode);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_LT(strnlen(texts[i], sizeof texts[i]), 21u);
    EXPECT_EQ(texts.back()[0], 'z') << "nothing written past the rows";

    std::u16string chapters = text(random() % 600);
    char out[64];
    std::memset(out, 'z', sizeof out);
    // The size runs from 1 to 40 within a buffer of 64, so out[size] is always a valid guard byte.
    size_t size = 1 + random() % 40;
    Pjl_BuildPageListString(rows.data(), static_cast<DWORD>(rows.size()), chapters.c_str(), out,
                            size, mode);
    EXPECT_LT(strnlen(out, size), size);
    EXPECT_EQ(out[size], 'z');
  }
}

class SheetCountTest : public PjlTest {};

// Five sides with counter 1 make 3 sheets collated and 4 uncollated. Uncollated with an even
// counter, the sheets are half the sides, rounded down: 7 sides give 3.
TEST_F(SheetCountTest, sheets_from_printed_sides) {
  DEVMODEW& devmode = Rdr_GetSettings(pdev_)->DevMode.dmPublic;
  const struct {
    DWORD sides;
    DWORD counter;
    bool collate;
    WORD lastCopies;
    DWORD sheets;
  } cases[] = {
      {6, 2, false, 3, 3},
      {5, 1, true, 3, 3},
      {5, 1, false, 3, 4},
      {7, 4, false, 1, 3},
  };
  for (const auto& c : cases) {
    // Setting one side fewer and then adding one puts both calls to use and arrives at the case's
    // number of sides.
    Pjl_SetPrintedSides(pdev_, c.sides - 1);
    Pjl_AddPrintedSides(pdev_, 1);
    Pjl_SetPageSideCounter(pdev_, c.counter);
    devmode.dmCollate = c.collate ? DMCOLLATE_TRUE : 0;
    devmode.dmCopies = 3;
    pdev_->wLastEndCopies = c.lastCopies;
    EXPECT_EQ(Pjl_GetSheetCount(pdev_), c.sheets) << c.sides;
  }
}

}  // namespace
}  // namespace quarten_test
