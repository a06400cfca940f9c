// The page-range parser: every result code, the normal form, the overlap
// text and the conflict rules between per-page rows.
#include <cstring>

#include "common/page_range.h"
#include "tests/common/user_store/user_store_fixture.h"

namespace user_store_test {
namespace {

// The limits and the tab paper setting are state of the parser that outlives a call, not arguments
// to it. Each test here therefore starts from the same limits, and teardown puts zeros back so
// that a test which changes them cannot influence the next one.
class PageRangeTest : public ::testing::Test {
 protected:
  // The first limit is the highest page number and the second the number of pages in total. With
  // 10 and 100, "10" passes and "1-11" is refused for its number, while the total is out of the
  // way unless a test lowers it.
  void SetUp() override { SetLimits(10, 100); }
  void TearDown() override {
    SetLimits(0, 0);
    PageList_SetTabPaperSetting(0);
  }
  static void SetLimits(uint32_t maxNumber, uint32_t maxTotal) {
    PageList_SetMaxPageNumber(maxNumber);
    PageList_SetMaxPageTotal(maxTotal);
  }
};

// Takes over the buffer: the text is copied first and then freed, so the caller's pointer is dead
// afterwards. A null pointer yields an empty string and still goes through the free call.
std::u16string TakeText(LPWSTR text) {
  std::u16string out = text ? text : u"";
  Cfg_FreePageRangeBuffer(text);
  return out;
}

// The limits are part of the case, since the same text can pass or fail by them. A null result
// marks codes for which the test compares no text.
struct TextCase {
  const char16_t* text;
  uint32_t maxNumber;
  uint32_t maxTotal;
  int code;
  const char16_t* result;  // the rewritten text on success, the overlap text on 5
};

// In "3,1-2,5-4" the last range is turned to 4-5, the list sorted to 1-2, 3, 4-5, and neighbours
// joined into "1-5". One trailing comma is accepted, a leading or doubled one is not. In
// "1-4,2,4-6,9,9" page 2 lies inside 1-4, page 4 is shared by 1-4 and 4-6, and 9 is repeated,
// which gives "2,4,9". "1-3,5-7" names 3 + 3 = 6 pages, so it fits a total of 6 but not 5.
const TextCase kTextCases[] = {
    {u"3,1-2,5-4", 10, 100, PAGELIST_OK, u"1-5"},
    {u"1,2,", 10, 100, PAGELIST_OK, u"1-2"},
    {u"7", 10, 100, PAGELIST_OK, u"7"},
    {u"9-9,1", 10, 100, PAGELIST_OK, u"1,9"},
    {u"10,8-6,2", 10, 100, PAGELIST_OK, u"2,6-8,10"},
    {u"1,,2", 10, 100, PAGELIST_ERR_EMPTY_ELEMENT, nullptr},
    {u",1", 10, 100, PAGELIST_ERR_EMPTY_ELEMENT, nullptr},
    {u",", 10, 100, PAGELIST_ERR_EMPTY_ELEMENT, nullptr},
    {u"1-2-3", 10, 100, PAGELIST_ERR_DASHES, nullptr},
    {u"1--2", 10, 100, PAGELIST_ERR_DASHES, nullptr},
    {u"-3", 10, 100, PAGELIST_ERR_EMPTY_NUMBER, nullptr},
    {u"3-", 10, 100, PAGELIST_ERR_EMPTY_NUMBER, nullptr},
    {u"1,-", 10, 100, PAGELIST_ERR_EMPTY_NUMBER, nullptr},
    {u"03", 10, 100, PAGELIST_ERR_ZERO, nullptr},
    {u"0", 10, 100, PAGELIST_ERR_ZERO, nullptr},
    {u"2-0", 10, 100, PAGELIST_ERR_ZERO, nullptr},
    {u"1, 2", 10, 100, PAGELIST_ERR_CHARACTER, nullptr},
    {u" 1", 10, 100, PAGELIST_ERR_CHARACTER, nullptr},
    {u"1;2", 10, 100, PAGELIST_ERR_CHARACTER, nullptr},
    {u"1-2-3 ", 10, 100, PAGELIST_ERR_CHARACTER, nullptr},  // characters are checked first
    {u"12", 10, 100, PAGELIST_ERR_ABOVE_MAX, nullptr},
    {u"1-11", 10, 100, PAGELIST_ERR_ABOVE_MAX, nullptr},
    // Ten or more digits could wrap below the maximum: refused however large
    // the maximum is.
    {u"4294967297", 10, 100, PAGELIST_ERR_ABOVE_MAX, nullptr},
    {u"99999999999", 0xFFFFFFFF, 0xFFFFFFFF, PAGELIST_ERR_ABOVE_MAX, nullptr},
    {u"999999999", 999999999, 999999999, PAGELIST_OK, u"999999999"},
    {u"1-5,3-8", 10, 100, PAGELIST_ERR_OVERLAP, u"3-5"},
    {u"1-4,2,4-6,9,9", 10, 100, PAGELIST_ERR_OVERLAP, u"2,4,9"},
    {u"1-3,5-7", 10, 5, PAGELIST_ERR_TOO_MANY, nullptr},
    {u"1-3,5-7", 10, 6, PAGELIST_OK, u"1-3,5-7"},
    {u"", 10, 100, PAGELIST_ERR_ARGUMENT, nullptr},
    // A range can exceed the element buffer of the normal form.
    {u"100000000-200000000", 999999999, 999999999, PAGELIST_ERR_FORMAT, nullptr},
};

// The text is rewritten in place, so the same buffer shows the normal form after success and the
// unchanged input after a failure.
TEST_F(PageRangeTest, text_is_checked_and_rewritten_in_normal_form) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(quarten_test::U8(c.text));
    SetLimits(c.maxNumber, c.maxTotal);
    char16_t text[64] = {};
    // The size is in bytes and takes in the terminator: "7" copies (1 + 1) * 2 = 4 bytes. A new
    // case has to stay within the 64 characters of the buffer.
    std::memcpy(text, c.text, (std::char_traits<char16_t>::length(c.text) + 1) * 2);
    // Starting from a non-null value shows that the call itself writes null when there is no
    // overlap to report. Starting from null, the check below would pass even if the output were
    // never touched.
    LPWSTR overlap = reinterpret_cast<LPWSTR>(1);
    int code = PageList_NormalizeText(text, 64, 0, 0, &overlap);
    EXPECT_EQ(code, c.code);
    if (code == PAGELIST_OK) {
      EXPECT_EQ(std::u16string(text), c.result);
    } else {
      EXPECT_EQ(std::u16string(text), c.text);  // failures leave the text alone
    }
    if (code == PAGELIST_ERR_OVERLAP) {
      EXPECT_EQ(TakeText(overlap), c.result);
    } else {
      EXPECT_EQ(overlap, nullptr);
    }
  }
}

// Parsing puts the two ends of a range in order but leaves the ranges in the order of the text:
// "5-4,2" gives 4-5 and then 2. Sorting and joining are separate steps.
TEST_F(PageRangeTest, parse_keeps_the_row_fields_and_orders_each_range) {
  PageList_Range* ranges = nullptr;
  int32_t count = -1;
  // The values 3 and 1002 are handed through to the ranges as Kind and Source, and the 0 after
  // them leaves single page mode off.
  ASSERT_EQ(PageList_Parse(u"5-4,2", 3, 1002, 0, &ranges, &count), PAGELIST_OK);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ranges[0].First, 4u);
  EXPECT_EQ(ranges[0].Last, 5u);
  EXPECT_EQ(ranges[0].Kind, 3u);
  EXPECT_EQ(ranges[0].Source, 1002u);
  EXPECT_EQ(ranges[1].First, 2u);
  // The array belongs to the caller and goes back through the same function that frees the overlap
  // text.
  Cfg_FreePageRangeBuffer(ranges);

  // An empty text is a valid empty list for the parser, whereas PageList_NormalizeText refuses it
  // as an argument error. The pointer still holds the freed array here, so finding null proves
  // that the call resets it.
  EXPECT_EQ(PageList_Parse(u"", 0, 0, 0, &ranges, &count), PAGELIST_OK);
  EXPECT_EQ(ranges, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(PageList_Parse(nullptr, 0, 0, 0, &ranges, &count), PAGELIST_ERR_ARGUMENT);
  EXPECT_EQ(PageList_Parse(u"1", 0, 0, 0, nullptr, &count), PAGELIST_ERR_ARGUMENT);
  EXPECT_EQ(PageList_Parse(u"1", 0, 0, 0, &ranges, nullptr), PAGELIST_ERR_ARGUMENT);
}

// In this mode a comma or dash is refused as such, even the trailing comma of "4," that a list may
// have. A leading zero and a foreign character keep their own codes.
TEST_F(PageRangeTest, single_page_mode_takes_one_page_number) {
  struct {
    const char16_t* text;
    int code;
  } cases[] = {{u"4", PAGELIST_OK},
               {u"4,5", PAGELIST_ERR_SINGLE_PAGE},
               {u"4,", PAGELIST_ERR_SINGLE_PAGE},
               {u"4-5", PAGELIST_ERR_SINGLE_PAGE},
               {u"04", PAGELIST_ERR_ZERO},
               {u"4 ", PAGELIST_ERR_CHARACTER}};
  for (const auto& c : cases) {
    SCOPED_TRACE(quarten_test::U8(c.text));
    PageList_Range* ranges = nullptr;
    int32_t count = 0;
    EXPECT_EQ(PageList_Parse(c.text, 1, 1, 1, &ranges, &count), c.code);
    EXPECT_EQ(count, c.code == PAGELIST_OK ? 1 : 0);
    // Refused texts may leave the pointer null, so the field is looked at only when there is an
    // array. The free call below is made either way.
    if (ranges) {
      EXPECT_EQ(ranges[0].SinglePage, 1u);
    }
    Cfg_FreePageRangeBuffer(ranges);
  }
}

// Sorting by first page gives 1-10, 2-3, 5-6, 11, 12. Joining must keep the largest end seen so
// far: 2-3 and 5-6 lie inside 1-10 and must not shorten it, and 11 and 12 then extend it by
// adjacency to 1-12.
TEST_F(PageRangeTest, sort_merge_and_format) {
  PageList_Range ranges[] = {
      {5, 6, 0, 0, 0}, {1, 10, 0, 0, 0}, {2, 3, 0, 0, 0}, {12, 12, 0, 0, 0}, {11, 11, 0, 0, 0}};
  int32_t count = 5;
  ASSERT_EQ(PageList_SortRanges(ranges, count), PAGELIST_OK);
  EXPECT_EQ(ranges[0].First, 1u);
  EXPECT_EQ(ranges[1].First, 2u);
  // The count goes in by pointer because joining shrinks the list in place, here from 5 to 1.
  // Entries past the new count are no longer part of the result.
  ASSERT_EQ(PageList_MergeRanges(ranges, &count), PAGELIST_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(ranges[0].First, 1u);
  EXPECT_EQ(ranges[0].Last, 12u);

  LPWSTR text = nullptr;
  PageList_Range list[] = {{1, 3, 0, 0, 0}, {5, 5, 0, 0, 0}};
  ASSERT_EQ(PageList_Format(list, 2, &text), PAGELIST_OK);
  EXPECT_EQ(TakeText(text), u"1-3,5");
  // A list of no ranges has no text, so formatting answers its format error, while sorting treats
  // a zero count as a bad argument.
  EXPECT_EQ(PageList_Format(list, 0, &text), PAGELIST_ERR_FORMAT);
  EXPECT_EQ(PageList_SortRanges(nullptr, 3), PAGELIST_ERR_ARGUMENT);
  EXPECT_EQ(PageList_SortRanges(list, 0), PAGELIST_ERR_ARGUMENT);
}

// ---- several per-page rows ----
Pop_PerPageRow Row(const char16_t* pages, int32_t kind, int32_t source, int32_t singlePage = 0) {
  // The row is zeroed first because the copy below leaves the terminator out. This lets a text
  // fill the whole field, but one longer than the field would run into the members behind it.
  Pop_PerPageRow row{};
  std::memcpy(row.szPageNumber, pages, std::char_traits<char16_t>::length(pages) * 2);
  row.nPrintType = kind;
  row.nPaperSource = source;
  row.fgUseTabPaper = singlePage;
  return row;
}

// The local buffer is one character longer than the field and starts as zeros, so a page text that
// fills its field still ends in a terminator.
std::u16string PagesOf(const Pop_PerPageRow& row) {
  WCHAR pages[POP_PER_PAGE_RANGE_CHARS + 1] = {};
  std::memcpy(pages, row.szPageNumber, sizeof row.szPageNumber);
  return pages;
}

// An overlap case must share page 3 and no other page between its two rows, because the test
// compares the reported text with "3" for every such case.
struct RowsCase {
  const char* label;
  int32_t setting;
  Pop_PerPageRow a;
  Pop_PerPageRow b;
  int code;
};

// Kind classes: kind 0 -> 1, kind 4 -> 3, others -> 2. Source classes:
// the post-inserter trays 1001-1005 -> 2, others -> 1.
const RowsCase kRowsCases[] = {
    {"setting0_kind_classes_differ", 0, Row(u"1-3", 1, 1), Row(u"3", 4, 1), PAGELIST_OK},
    {"setting0_same_classes", 0, Row(u"1-3", 1, 1), Row(u"3", 2, 7), PAGELIST_ERR_OVERLAP},
    {"setting1_source_classes_differ", 1, Row(u"1-3", 1, 1), Row(u"3", 1, 1003), PAGELIST_OK},
    {"setting2_listed_pair", 2, Row(u"1-3", 1, 1), Row(u"3", 0, 1), PAGELIST_ERR_OVERLAP},
    {"setting2_unlisted_pair", 2, Row(u"1-3", 1, 1), Row(u"3", 4, 1), PAGELIST_OK},
    {"setting2_single_pages_exempt", 2, Row(u"3", 0, 1, 1), Row(u"3", 0, 1, 2), PAGELIST_OK},
    {"setting2_single_pages_of_kind_class_2", 2, Row(u"3", 1, 1, 1), Row(u"3", 1, 1, 1),
     PAGELIST_ERR_OVERLAP},
    {"other_setting_any_overlap", 3, Row(u"1-3", 1, 1), Row(u"3", 4, 1004), PAGELIST_ERR_OVERLAP},
    {"no_overlap", 3, Row(u"1-2", 1, 1), Row(u"3", 1, 1), PAGELIST_OK},
};

// Setting 0 compares kind classes: kinds 1 and 2 are both class 2 and collide, whatever their
// sources, while kinds 1 and 4 are classes 2 and 3 and may share page 3. Setting 1 lets sources 1
// and 1003 share it. Under setting 2, kind classes 2 and 1 collide but 2 and 3 do not, and setting
// 3 refuses any shared page.
TEST_F(PageRangeTest, rows_conflict_by_the_tab_paper_setting) {
  for (const RowsCase& c : kRowsCases) {
    SCOPED_TRACE(c.label);
    PageList_SetTabPaperSetting(c.setting);
    // Normalising writes into the rows, so the calls work on copies and the constant table stays
    // as it is.
    Pop_PerPageRow rows[2] = {c.a, c.b};
    LPWSTR overlap = nullptr;
    EXPECT_EQ(Cfg_NormalizePageRanges(rows, 2, &overlap), c.code);
    if (c.code == PAGELIST_ERR_OVERLAP) {
      EXPECT_EQ(TakeText(overlap), u"3");
    } else {
      EXPECT_EQ(overlap, nullptr);
    }
  }
}

TEST_F(PageRangeTest, rows_are_rewritten_together_or_not_at_all) {
  Pop_PerPageRow rows[3] = {Row(u"3,1-2", 1, 1), Row(u"9-7", 4, 1), Row(u"5", 4, 1)};
  // The overlap output is optional: a caller that does not want the text passes null.
  ASSERT_EQ(Cfg_NormalizePageRanges(rows, 3, nullptr), PAGELIST_OK);
  EXPECT_EQ(PagesOf(rows[0]), u"1-3");
  EXPECT_EQ(PagesOf(rows[1]), u"7-9");
  EXPECT_EQ(PagesOf(rows[2]), u"5");

  SetLimits(10, 6);  // 3 + 3 + 1 pages: one too many
  // Fresh rows are needed, since the first set already holds the normal form and could not show
  // whether a failing call had written to it.
  Pop_PerPageRow again[3] = {Row(u"3,1-2", 1, 1), Row(u"9-7", 4, 1), Row(u"5", 4, 1)};
  EXPECT_EQ(Cfg_NormalizePageRanges(again, 3, nullptr), PAGELIST_ERR_TOO_MANY);
  // Row 0 is valid by itself and would become "1-3". Its old text shows that the total over the
  // rows is checked before any row is written.
  EXPECT_EQ(PagesOf(again[0]), u"3,1-2");

  SetLimits(10, 100);
  // The bad row comes second on purpose: the valid one before it must not have been rewritten by
  // the time the empty text is found.
  Pop_PerPageRow withEmpty[2] = {Row(u"3,1-2", 1, 1), Row(u"", 4, 1)};
  EXPECT_EQ(Cfg_NormalizePageRanges(withEmpty, 2, nullptr), PAGELIST_ERR_ARGUMENT);
  EXPECT_EQ(PagesOf(withEmpty[0]), u"3,1-2");
  Pop_PerPageRow single[1] = {Row(u"4,5", 1, 1, 1)};
  EXPECT_EQ(Cfg_NormalizePageRanges(single, 1, nullptr), PAGELIST_ERR_SINGLE_PAGE);
  EXPECT_EQ(Cfg_NormalizePageRanges(nullptr, 1, nullptr), PAGELIST_ERR_ARGUMENT);
  EXPECT_EQ(Cfg_NormalizePageRanges(rows, 0, nullptr), PAGELIST_ERR_ARGUMENT);
}

// Page texts that fill their field without a terminator are read within the
// field, never past it.
TEST_F(PageRangeTest, unterminated_texts_are_read_within_their_field) {
  // With the usual maximum of 10, a misread "1-29" would be refused for its number. The high
  // limits let it through as an overlap, so that the overlap text can tell the two readings apart.
  SetLimits(999999999, 999999999);
  // 33 characters and no terminator: "1,2,...,9,1-2,1-2,1-2,1-2", with the
  // row's kind right behind it.
  std::u16string text = u"1,2,3,4,5,6,7,8,9";
  while (text.size() + 4 <= POP_PER_PAGE_RANGE_CHARS) text += u",1-2";
  // The 17 characters of "1,2,...,9" and four times ",1-2" make 17 + 16 = 33. If the field grew
  // and the text no longer filled it, a terminator would creep in and the test would prove
  // nothing.
  ASSERT_EQ(text.size(), static_cast<size_t>(POP_PER_PAGE_RANGE_CHARS));
  Pop_PerPageRow row = Row(u"", 1, 1);
  std::memcpy(row.szPageNumber, text.data(), sizeof row.szPageNumber);
  row.nPrintType = 0x39;  // would read as a digit '9' if the parser ran on
  LPWSTR overlap = nullptr;
  EXPECT_EQ(Cfg_NormalizePageRanges(&row, 1, &overlap), PAGELIST_ERR_OVERLAP);
  EXPECT_EQ(TakeText(overlap), u"1-2");  // "1-29" would overlap 1 to 9

  char16_t buffer[8];
  std::memcpy(buffer, u"1,2,3,4", 14);
  buffer[7] = u',';  // no terminator within the capacity
  // The capacity of 8 counts characters and bounds the reading. The comma in the last place is
  // then an ordinary trailing comma, and "1-4" leaves room for a terminator.
  EXPECT_EQ(PageList_NormalizeText(buffer, 8, 0, 0, nullptr), PAGELIST_OK);
  EXPECT_EQ(std::u16string(buffer), u"1-4");
}

// Overlaps are looked for across the arrays as if they were one list: 1-3 from the first and 3-4
// from the second share page 3.
TEST_F(PageRangeTest, check_lists_joins_several_arrays) {
  PageList_Range a[] = {{1, 3, 0, 0, 0}};
  PageList_Range b[] = {{3, 4, 0, 0, 0}, {8, 8, 0, 0, 0}};
  const PageList_Range* arrays[] = {a, b};
  int32_t counts[] = {1, 2};
  PageList_Range* overlaps = nullptr;
  int32_t overlapCount = 0;
  ASSERT_EQ(PageList_CheckLists(arrays, counts, 2, &overlaps, &overlapCount), PAGELIST_ERR_OVERLAP);
  ASSERT_EQ(overlapCount, 1);
  EXPECT_EQ(overlaps[0].First, 3u);
  EXPECT_EQ(overlaps[0].Last, 3u);
  Cfg_FreePageRangeBuffer(overlaps);

  // A count of 0 leaves an array out, so 1-3 remains without a partner. These 3 pages then exceed
  // the total of 2 set below.
  int32_t apart[] = {1, 0};
  EXPECT_EQ(PageList_CheckLists(arrays, apart, 2, &overlaps, &overlapCount), PAGELIST_OK);
  EXPECT_EQ(overlaps, nullptr);
  SetLimits(10, 2);
  EXPECT_EQ(PageList_CheckLists(arrays, apart, 2, &overlaps, &overlapCount), PAGELIST_ERR_TOO_MANY);
  // One empty array among others is fine, but when no array has a range there is nothing to check,
  // and that is an argument error.
  int32_t none[] = {0, 0};
  EXPECT_EQ(PageList_CheckLists(arrays, none, 2, &overlaps, &overlapCount), PAGELIST_ERR_ARGUMENT);
}

}  // namespace
}  // namespace user_store_test
