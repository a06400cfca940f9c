// Page lists typed by the user: the chapter pages of the layout page and the
// page column of the per-page settings list. A text is parsed, checked
// against the largest page number, against pages claimed twice and against
// the largest number of pages, and rewritten in its normal form (ranges in
// ascending order, touching ranges joined: "3,1-2,5-4" becomes "1-5").
//
// Grammar: elements separated by ","; an element is a page number or two
// page numbers joined by "-" (either order); a page number is one to nine
// decimal digits without a leading zero. No other characters, blanks
// included. A trailing "," is allowed, an empty element elsewhere is not. In
// single-page mode the text is one page number.
#pragma once

#include <cstdint>

#include "common/per_page_list.h"
#include "platform/win_types.h"

// Result codes.
#define PAGELIST_OK 0
#define PAGELIST_ERR_ARGUMENT 2  // null argument, or no range where a list is needed
#define PAGELIST_ERR_FORMAT 3    // a range could not be formatted
#define PAGELIST_ERR_MEMORY 4
#define PAGELIST_ERR_OVERLAP 5         // pages claimed twice (overlap text returned)
#define PAGELIST_ERR_ABOVE_MAX 6       // a page above the largest page number
#define PAGELIST_ERR_ZERO 7            // page 0 or a leading zero
#define PAGELIST_ERR_EMPTY_NUMBER 8    // "-" without a number on one side
#define PAGELIST_ERR_CHARACTER 9       // a character other than a digit, "-" or ","
#define PAGELIST_ERR_EMPTY_ELEMENT 10  // "," at the start or two in a row
#define PAGELIST_ERR_DASHES 11         // more than one "-" in an element
#define PAGELIST_ERR_TOO_MANY 12       // more pages in all than the largest total
#define PAGELIST_ERR_SINGLE_PAGE 13    // "," or "-" in single-page mode

// Longest page number: ten digits could pass the largest page number only by
// wrapping around.
#define PAGELIST_MAX_DIGITS 9

// One range of pages, in memory only. Kind, source and single-page flag come
// from the per-page row the text belongs to (0 for the chapter text).
struct PageList_Range {
  uint32_t First;
  uint32_t Last;  // at least First
  uint32_t Kind;
  uint32_t Source;
  uint32_t SinglePage;
};
static_assert(sizeof(PageList_Range) == 20);

// Library-wide limits, one pair for all threads: every caller sets both
// right before it checks. Both start at 0 (nothing passes).
void PageList_SetMaxPageNumber(uint32_t maximum);
void PageList_SetMaxPageTotal(uint32_t maximum);
// The model's PPS_TabPaperSetting, which decides when two overlapping ranges
// of different rows conflict; the start-up loader sets it from the device
// configuration (0 until then).
void PageList_SetTabPaperSetting(int32_t setting);

// Parses text into a new array of ranges (*count of them). An empty text
// answers 0 with *ranges null and *count 0. On failure nothing is returned.
int PageList_Parse(LPCWSTR text, uint32_t kind, uint32_t source, uint32_t singlePage,
                   PageList_Range** ranges, int32_t* count);
// Ascending by first page, then by last page; 2 for a null array or count 0.
int PageList_SortRanges(PageList_Range* ranges, int32_t count);
// Joins the ranges of a sorted array that overlap or touch; *count shrinks.
int PageList_MergeRanges(PageList_Range* ranges, int32_t* count);
// Pages of a sorted array claimed by two conflicting ranges: 0, or 5 with a
// new sorted and merged array of those pages.
int PageList_FindOverlaps(const PageList_Range* ranges, int32_t count, PageList_Range** overlaps,
                          int32_t* overlapCount);
// Checks several arrays together: 0, 5 (with the overlapping pages), 12 when
// all ranges hold more pages than the largest total, 2 without any range.
int PageList_CheckLists(const PageList_Range* const* arrays, const int32_t* counts,
                        int32_t arrayCount, PageList_Range** overlaps, int32_t* overlapCount);
// The normal-form text of the ranges in a new block: "a-b" or "a", joined by
// ",". 3 for count 0 or an element longer than 14 characters.
int PageList_Format(const PageList_Range* ranges, int32_t count, LPWSTR* text);
// Rewrites text (capacity in characters) in its normal form. On 5 the
// overlapping pages come back in *overlapText (when overlapText is not
// null); every other outcome leaves *overlapText null. A failure leaves the
// text unchanged.
int PageList_NormalizeText(LPWSTR text, DWORD capacity, uint32_t kind, uint32_t source,
                           LPWSTR* overlapText);
// Rewrites the page text of every per-page row in its normal form, after
// parsing each row (with the row's kind, source and single-page flag) and
// checking all rows together. A row with an empty text answers 2. On 5 the
// overlapping pages come back in *overlapText. A failure leaves every row
// unchanged.
int Cfg_NormalizePageRanges(Pop_PerPageRow* rows, int32_t rowCount, LPWSTR* overlapText);
// Frees a text or an array returned above; null is allowed.
void Cfg_FreePageRangeBuffer(void* block);
