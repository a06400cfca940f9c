/*
 * Turns the page numbers typed for per-page settings into the numbers that hold once extra sheets
 * are inserted, and formats them as text. Row texts are parsed into ranges, pointers to these are
 * sorted, and the working pages are shifted in that order while the entered pages stay as they
 * were. From there one path builds a text per row and reorders the rows, and another adjusts a
 * separate page list and prints its pages singly. The mode must be the same throughout a job's
 * calls, as it selects both the shifting rules and the front-page test. The end of the file counts
 * printed sides and sheets.
 */
#include "render/pjl/page_ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/win_base.h"
#include "render/pjl/job_header.h"

namespace {

constexpr DWORD kBlankSheet = 0;
constexpr DWORD kBlankInFront = 4;
// Page numbers are read up to this value; larger ones stay there.
constexpr DWORD kMaxPage = 99999999u;

// Reads the digits at text[*at] (up to end) as a page number; *at moves
// behind them. No digit gives 0.
template <typename Char>
DWORD ReadNumber(const Char* text, size_t end, size_t* at) {
  DWORD value = 0;
  while (*at < end && text[*at] >= '0' && text[*at] <= '9') {
    // The limit is applied at every digit, so the product cannot overflow: the largest
    // intermediate value is 99999999 * 10 + 9 = 999999999, which fits a DWORD.
    value = std::min<DWORD>(value * 10 + static_cast<DWORD>(text[*at] - '0'), kMaxPage);
    ++*at;
  }
  return value;
}

// Splits text[0..length) at "," into pieces "a-b" or "a"; empty pieces are
// skipped. visit(first, last) for each.
template <typename Char, typename Visit>
void ForEachPiece(const Char* text, size_t length, Visit visit) {
  size_t at = 0;
  // The loop ends when at passes length, since end + 1 is beyond it after the last piece. "1-3,,5"
  // visits (1,3) and (5,5), and an empty text visits nothing.
  while (at <= length) {
    size_t end = at;
    while (end < length && text[end] != ',') ++end;
    if (end > at) {
      size_t dash = at;
      while (dash < end && text[dash] != '-') ++dash;
      size_t cursor = at;
      // Reading stops at the first character that is not a digit, and a missing number becomes 0.
      // So "-5" gives (0,5), "5-" gives (5,0), and "3-5-7" gives (3,5) because the second dash
      // ends the number.
      DWORD first = ReadNumber(text, dash, &cursor);
      DWORD last = first;
      if (dash < end) {
        cursor = dash + 1;
        last = ReadNumber(text, end, &cursor);
      }
      visit(first, last);
    }
    at = end + 1;
  }
}

bool HasTabText(const Pop_PerPageRow& row) {
  return row.fgUseTabPaper != 0 && row.TabText.szText[0] != 0;
}

// Rank used to break ties between ranges covering the same pages: blank sheets in front come
// first, ordinary settings next, other blank sheets last. The shifting passes depend on this
// order.
int PrintTypeClass(DWORD printType) {
  if (printType == kBlankInFront) return 0;
  return printType != kBlankSheet ? 1 : 2;
}

template <typename T>
int Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Stops at 0 instead of wrapping round to a huge page number; Increment likewise stops at
// kMaxPage.
DWORD Decrement(DWORD page) {
  return page > 0 ? page - 1 : 0;
}
DWORD Increment(DWORD page) {
  return page < kMaxPage ? page + 1 : page;
}

// Every range from `from` on (but `skip`) whose working pages lie above the
// page (or at it, when inclusive) moves one page back.
void ShiftBehind(Pjl_PageRange** sorted, size_t count, size_t from, const Pjl_PageRange* skip,
                 DWORD page, bool inclusive) {
  // Both ends are tested separately, so a range that spans the page grows instead of moving: with
  // page 4, 2-6 becomes 2-7, while 5-6 becomes 6-7.
  for (size_t j = from; j < count; ++j) {
    Pjl_PageRange* r = sorted[j];
    if (r == skip) continue;
    if (r->WorkFirst > page || (inclusive && r->WorkFirst == page))
      r->WorkFirst = Increment(r->WorkFirst);
    if (r->WorkLast > page || (inclusive && r->WorkLast == page))
      r->WorkLast = Increment(r->WorkLast);
  }
}

// Only a blank sheet that carries a tab caption counts as an added sheet; without a caption it
// does not affect the page list.
bool IsInsertedSheet(const Pjl_PageRange& r) {
  return (r.PrintType == kBlankSheet || r.PrintType == kBlankInFront) && r.TabTextFlag;
}

DWORD RowCountOf(DWORD rowCount) {
  return std::min<DWORD>(rowCount, POP_PER_PAGE_ROWS_MAX);
}

}  // namespace

// Pieces keep the order in which they were typed, and RowIndex links each one back to its row for
// the later text building.
std::vector<Pjl_PageRange> Pjl_ParseRowRanges(const Pop_PerPageRow& row, DWORD rowIndex) {
  std::vector<Pjl_PageRange> ranges;
  size_t length = 0;
  while (length < POP_PER_PAGE_RANGE_CHARS && row.szPageNumber[length]) ++length;
  try {
    ForEachPiece(row.szPageNumber, length, [&](DWORD first, DWORD last) {
      Pjl_PageRange r = {};
      r.PrintType = static_cast<DWORD>(row.nPrintType);
      // Kind starts as the print type and is changed to 1 by the shifting passes for sheets they
      // insert, so it can differ from PrintType afterwards.
      r.Kind = r.PrintType;
      // This flag needs both tab paper and a caption, whereas UseTabFlag below reflects the tab
      // paper setting alone. The two modes look at different flags.
      r.TabTextFlag = HasTabText(row) ? 1 : 0;
      r.UseTabFlag = static_cast<DWORD>(row.fgUseTabPaper);
      r.RowIndex = rowIndex;
      r.RangeIndex = static_cast<DWORD>(ranges.size());
      // FirstPage and LastPage keep what the user entered, for sorting and matching; only the
      // working copies are shifted later.
      r.FirstPage = r.WorkFirst = first;
      r.LastPage = r.WorkLast = last;
      ranges.push_back(r);
    });
  } catch (const std::bad_alloc&) {
    return {};
  }
  return ranges;
}

std::vector<Pjl_PageRange> Pjl_CollectPerPageRanges(const Pop_PerPageRow* rows, DWORD rowCount) {
  std::vector<Pjl_PageRange> all;
  if (!rows) return all;
  try {
    // Rows beyond POP_PER_PAGE_ROWS_MAX are ignored, whatever count the caller gives.
    for (DWORD i = 0; i < RowCountOf(rowCount); ++i) {
      std::vector<Pjl_PageRange> row = Pjl_ParseRowRanges(rows[i], i);
      all.insert(all.end(), row.begin(), row.end());
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  return all;
}

// Sorts elements of any size by copying their bytes, so they must be plain data that may be moved
// with memcpy. Equal elements may change their relative order; a comparison that needs a fixed
// order must break ties itself.
void Pjl_SortElements(void* elements, size_t count, size_t size,
                      int (*compare)(const void* a, const void* b)) {
  if (!elements || count < 2 || size == 0 || !compare) return;
  BYTE* base = static_cast<BYTE*>(elements);
  std::vector<BYTE> pivot(size), swap(size);
  auto at = [&](ptrdiff_t i) { return base + static_cast<size_t>(i) * size; };
  // Partitions [low, high] around the value of its middle element (Hoare);
  // the smaller side waits on the stack, the larger one is split next, so
  // the stack stays logarithmic.
  std::vector<std::pair<ptrdiff_t, ptrdiff_t>> pending = {{0, static_cast<ptrdiff_t>(count) - 1}};
  while (!pending.empty()) {
    auto [low, high] = pending.back();
    pending.pop_back();
    while (low < high) {
      // The pivot is copied out because the swaps below may move the middle element. Rounding the
      // middle down matters as well: it keeps j below high at the end, so both parts are non-empty
      // and the loop makes progress.
      std::memcpy(pivot.data(), at(low + (high - low) / 2), size);
      // Both indexes start one step outside the part because the loops below move before they
      // compare.
      ptrdiff_t i = low - 1, j = high + 1;
      while (true) {
        do ++i;
        while (compare(at(i), pivot.data()) < 0);
        do --j;
        while (compare(at(j), pivot.data()) > 0);
        // Once the indexes meet, nothing in low..j is greater than the pivot and nothing in j +
        // 1..high is smaller.
        if (i >= j) break;
        std::memcpy(swap.data(), at(i), size);
        std::memcpy(at(i), at(j), size);
        std::memcpy(at(j), swap.data(), size);
      }
      if (j - low < high - j) {
        pending.push_back({low, j});
        low = j + 1;
      } else {
        pending.push_back({j + 1, high});
        high = j;
      }
    }
  }
}

// The last page is the leading key, so 3-5 sorts before 1-6. For equal pages the type rank
// decides, then the row. Two identical pieces of one row compare as equal.
int Pjl_CompareRanges(const Pjl_PageRange* a, const Pjl_PageRange* b) {
  if (int o = Order(a->LastPage, b->LastPage)) return o;
  if (int o = Order(a->FirstPage, b->FirstPage)) return o;
  if (int o = Order(PrintTypeClass(a->PrintType), PrintTypeClass(b->PrintType))) return o;
  return Order(a->RowIndex, b->RowIndex);
}

void Pjl_SortRanges(Pjl_PageRange** ranges, size_t count) {
  // The elements sorted are the pointers themselves.
  Pjl_SortElements(ranges, count, sizeof *ranges,  // NOLINT(bugprone-sizeof-expression)
                   [](const void* a, const void* b) {
                     // The sort passes pointers to its elements, and the elements are pointers
                     // too, hence the extra dereference.
                     return Pjl_CompareRanges(*static_cast<Pjl_PageRange* const*>(a),
                                              *static_cast<Pjl_PageRange* const*>(b));
                   });
}

int Pjl_ComparePagePairs(const Pjl_PagePair* a, const Pjl_PagePair* b) {
  if (int o = Order(a->LastPage, b->LastPage)) return o;
  return Order(a->FirstPage, b->FirstPage);
}

void Pjl_SortPagePairs(Pjl_PagePair* pairs, size_t count) {
  Pjl_SortElements(pairs, count, sizeof *pairs, [](const void* a, const void* b) {
    return Pjl_ComparePagePairs(static_cast<const Pjl_PagePair*>(a),
                                static_cast<const Pjl_PagePair*>(b));
  });
}

void Pjl_ShiftRangesForInsertedSheets(Pjl_PageRange** sorted, size_t count) {
  if (!sorted) return;
  // A blank sheet with a tab caption is inserted in front of its pages.
  for (size_t i = 0; i < count; ++i) {
    Pjl_PageRange* r = sorted[i];
    if (r->PrintType != kBlankSheet || !r->TabTextFlag) continue;
    // The old position is kept because the range itself moves first, and the others must be
    // compared with where it was. A captioned sheet at 3 moves to 4, and a later range 5-6 becomes
    // 6-7, while a range at 3 stays.
    DWORD page = r->WorkFirst;
    r->WorkFirst = Increment(r->WorkFirst);
    r->WorkLast = Increment(r->WorkLast);
    r->Kind = 1;
    ShiftBehind(sorted, count, i + 1, r, page, false);
  }
  // A blank sheet in front takes the place of the page before; with a tab
  // caption it is a sheet of its own that moves the others back.
  for (size_t i = 0; i < count; ++i) {
    Pjl_PageRange* r = sorted[i];
    if (r->PrintType != kBlankInFront) continue;
    if (!r->TabTextFlag) {
      // A sheet in front of page 1 ends up at page 0, which Pjl_FormatRange writes as "F".
      r->WorkFirst = Decrement(r->WorkFirst);
      r->WorkLast = Decrement(r->WorkLast);
      continue;
    }
    r->Kind = 1;
    // The sort goes by last page, so ranges with the same first page may stand before this one;
    // the search starts at the earliest of them. It ends at r itself at the latest.
    size_t from = 0;
    while (from < count && sorted[from]->FirstPage != r->FirstPage) ++from;
    // The inserted sheet keeps its number and everything at or above it moves: with the sheet at
    // 5, another range 5-5 becomes 6-6.
    ShiftBehind(sorted, count, from, r, r->WorkFirst, true);
  }
}

// Works in one pass and goes by the tab paper flag instead of the caption. Ranges at the sheet's
// old page move as well, but only those later in the sorted order are touched.
void Pjl_ShiftRangesForInsertedSheetsMode2(Pjl_PageRange** sorted, size_t count) {
  if (!sorted) return;
  for (size_t i = 0; i < count; ++i) {
    Pjl_PageRange* r = sorted[i];
    bool blank = r->PrintType == kBlankSheet || r->PrintType == kBlankInFront;
    if (r->PrintType == kBlankInFront && !r->UseTabFlag) {
      r->WorkFirst = Decrement(r->WorkFirst);
      r->WorkLast = Decrement(r->WorkLast);
    } else if (blank && r->UseTabFlag) {
      DWORD page = r->WorkFirst;
      if (r->PrintType == kBlankSheet) {
        r->WorkFirst = Increment(r->WorkFirst);
        r->WorkLast = Increment(r->WorkLast);
      }
      r->Kind = 1;
      ShiftBehind(sorted, count, i + 1, r, page, true);
    }
  }
}

std::vector<Pjl_PageRange> Pjl_RenumberPerPageRanges(const Pop_PerPageRow* rows, DWORD rowCount,
                                                     int mode) {
  std::vector<Pjl_PageRange> ranges = Pjl_CollectPerPageRanges(rows, rowCount);
  if (ranges.empty()) return ranges;
  std::vector<Pjl_PageRange*> sorted;
  try {
    sorted.reserve(ranges.size());
  } catch (const std::bad_alloc&) {
    return {};
  }
  // Only the pointers are sorted, so the result stays in row order although the shifts follow page
  // order. The vector must not grow while these pointers are in use.
  for (Pjl_PageRange& r : ranges) sorted.push_back(&r);
  Pjl_SortRanges(sorted.data(), sorted.size());
  if (mode == 2)
    Pjl_ShiftRangesForInsertedSheetsMode2(sorted.data(), sorted.size());
  else
    Pjl_ShiftRangesForInsertedSheets(sorted.data(), sorted.size());
  return ranges;
}

// Tells whether a range begins before the first page and is therefore written as "F". Mode 2
// accepts only page 0 of a blank sheet in front without tab paper; otherwise page 0 is enough, and
// page 1 also counts for a captioned sheet in front.
bool Pjl_IsFrontRange(int mode, DWORD workFirst, DWORD printType, DWORD tabFlag) {
  if (mode == 2) return workFirst == 0 && !tabFlag && printType == kBlankInFront;
  return workFirst == 0 || (workFirst == 1 && tabFlag && printType == kBlankInFront);
}

// Writes one range, for example 2-4 as "2-4", or as ",2-4" behind another. A front range from 0 to
// 3 becomes "F-3", and equal ends give a single number.
size_t Pjl_FormatRange(CHAR* output, size_t size, DWORD workFirst, DWORD workLast, DWORD printType,
                       DWORD tabFlag, int leadingComma, int mode) {
  if (!output || size == 0) return 0;
  char text[48];
  const char* comma = leadingComma ? "," : "";
  bool front = Pjl_IsFrontRange(mode, workFirst, printType, tabFlag);
  int n;
  if (workFirst == workLast)
    n = front ? std::snprintf(text, sizeof text, "%sF", comma)
              : std::snprintf(text, sizeof text, "%s%lu", comma,
                              static_cast<unsigned long>(workFirst));
  else
    n = front ? std::snprintf(text, sizeof text, "%sF-%lu", comma,
                              static_cast<unsigned long>(workLast))
              : std::snprintf(text, sizeof text, "%s%lu-%lu", comma,
                              static_cast<unsigned long>(workFirst),
                              static_cast<unsigned long>(workLast));
  // The text and its NUL must both fit; otherwise nothing is written and 0 is returned, so the
  // buffer does not receive part of a number.
  if (n <= 0 || static_cast<size_t>(n) >= size) return 0;
  std::memcpy(output, text, static_cast<size_t>(n) + 1);
  return static_cast<size_t>(n);
}

// Texts, kinds and rows all end up in the same new order, so index k means the same row in each of
// them. Callers must not use row numbers from before the call.
void Pjl_BuildRowRangeTexts(Pop_PerPageRow* rows, DWORD rowCount,
                            const std::vector<Pjl_PageRange>& ranges, Pjl_RowText* texts,
                            DWORD* kinds, int mode) {
  if (!rows || !texts || !kinds) return;
  rowCount = RowCountOf(rowCount);
  auto tabFlag = [mode](const Pjl_PageRange& r) {
    return mode == 2 ? r.UseTabFlag : r.TabTextFlag;
  };
  // The new order: rows with a front range first, then the others.
  std::vector<DWORD> order;
  std::vector<bool> placed(rowCount, false);
  // A row is placed once, at its first front range. If only row 2 of three has one, the order
  // becomes 2, 0, 1.
  for (const Pjl_PageRange& r : ranges)
    if (r.RowIndex < rowCount && !placed[r.RowIndex] &&
        Pjl_IsFrontRange(mode, r.WorkFirst, r.PrintType, tabFlag(r))) {
      placed[r.RowIndex] = true;
      order.push_back(r.RowIndex);
    }
  for (DWORD i = 0; i < rowCount; ++i)
    if (!placed[i]) order.push_back(i);

  for (DWORD k = 0; k < rowCount; ++k) {
    CHAR* text = texts[k];
    std::memset(text, 0, PJL_ROW_TEXT_SIZE);
    size_t used = 0;
    bool first = true;
    for (const Pjl_PageRange& r : ranges) {
      if (r.RowIndex != order[k]) continue;
      // The kind comes from the first range of the row alone. A row without ranges gets an empty
      // text, and its entry in kinds is left unchanged.
      if (first) kinds[k] = r.Kind;
      size_t n = Pjl_FormatRange(text + used, PJL_ROW_TEXT_SIZE - used, r.WorkFirst, r.WorkLast,
                                 r.PrintType, tabFlag(r), first ? 0 : 1, mode);
      used += n;
      first = false;
    }
  }
  // The rows are rearranged from a copy, since writing in place would overwrite rows that are
  // still to be read.
  std::vector<Pop_PerPageRow> copy(rows, rows + rowCount);
  for (DWORD k = 0; k < rowCount; ++k) rows[k] = copy[order[k]];
}

void Pjl_PreparePerPageTexts(Pop_PerPageRow* rows, DWORD rowCount, Pjl_RowText* texts, DWORD* kinds,
                             int mode) {
  try {
    std::vector<Pjl_PageRange> ranges = Pjl_RenumberPerPageRanges(rows, rowCount, mode);
    // When no row names a page, the rows, texts and kinds are left untouched.
    if (ranges.empty()) return;
    Pjl_BuildRowRangeTexts(rows, rowCount, ranges, texts, kinds, mode);
  } catch (const std::bad_alloc&) {
    // The texts stay as they were.
  }
}

std::vector<Pjl_PagePair> Pjl_ParsePageList(const CHAR* text) {
  std::vector<Pjl_PagePair> pairs;
  if (!text) return pairs;
  try {
    ForEachPiece(text, std::strlen(text), [&](DWORD first, DWORD last) {
      pairs.push_back({first, last});
    });
  } catch (const std::bad_alloc&) {
    return {};
  }
  return pairs;
}

// Returns one byte per page, indexed by page number; entry 0 is not set. Overlapping pairs mark a
// page once, so duplicates vanish here.
std::vector<BYTE> Pjl_MarkPages(const std::vector<Pjl_PagePair>& pairs,
                                const std::vector<Pjl_PageRange>& ranges) {
  DWORD highest = 0;
  for (const Pjl_PagePair& p : pairs) highest = std::max(highest, p.LastPage);
  // Bounds the memory used, since a typed page number can be as large as 99999999. Pages beyond
  // the limit are dropped.
  highest = std::min<DWORD>(highest, PJL_MAX_MARKED_PAGE);
  std::vector<BYTE> marks(static_cast<size_t>(highest) + 1, 0);
  for (const Pjl_PagePair& p : pairs)
    for (DWORD page = std::max<DWORD>(p.FirstPage, 1); page <= p.LastPage && page <= highest;
         ++page)
      marks[page] = 1;
  // An inserted sheet is not one of the pages the user listed, so its number is removed even when
  // it lies inside a marked range.
  for (const Pjl_PageRange& r : ranges)
    if (IsInsertedSheet(r) && r.WorkFirst >= 1 && r.WorkFirst <= highest) marks[r.WorkFirst] = 0;
  return marks;
}

void Pjl_FormatPageMarks(const std::vector<BYTE>& marks, CHAR* output, size_t size) {
  if (!output || size == 0) return;
  std::memset(output, 0, size);
  size_t used = 0;
  for (size_t page = 1; page < marks.size(); ++page) {
    if (!marks[page]) continue;
    char text[24];
    int n =
        std::snprintf(text, sizeof text, used ? ",%lu" : "%lu", static_cast<unsigned long>(page));
    // Counts the NUL as well and stops at the first page that does not fit, so the list ends after
    // a whole number.
    if (n <= 0 || used + static_cast<size_t>(n) + 1 > size) break;
    std::memcpy(output + used, text, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
  }
}

void Pjl_BuildPageListString(const Pop_PerPageRow* rows, DWORD rowCount, const WCHAR* list,
                             CHAR* output, size_t size, int mode) {
  if (!output || size == 0) return;
  std::memset(output, 0, size);
  if (!list || !list[0]) return;
  CHAR pages[PJL_CHAPTER_TEXT_SIZE] = {};
  WideCharToMultiByte(CP_ACP, 0, list, -1, pages, sizeof pages - 1, nullptr, nullptr);
  // The conversion is given one byte less than the buffer holds, and the last byte is set to zero
  // so that parsing finds an end.
  pages[sizeof pages - 1] = 0;
  try {
    std::vector<Pjl_PageRange> ranges = Pjl_RenumberPerPageRanges(rows, rowCount, mode);
    std::vector<Pjl_PagePair> pairs = Pjl_ParsePageList(pages);
    Pjl_SortPagePairs(pairs.data(), pairs.size());
    // Pages behind an inserted sheet move back by one.
    for (const Pjl_PageRange& r : ranges) {
      // Each sheet adjusts the pairs before the next one is compared. With pages 2-5 and a sheet
      // at 3 the pair becomes 2-6; the sheet's own mark is then cleared, which gives "2,4,5,6".
      if (!IsInsertedSheet(r)) continue;
      for (Pjl_PagePair& p : pairs) {
        if (p.FirstPage > r.WorkFirst) p.FirstPage = Increment(p.FirstPage);
        if (p.LastPage > r.WorkFirst) p.LastPage = Increment(p.LastPage);
      }
    }
    Pjl_FormatPageMarks(Pjl_MarkPages(pairs, ranges), output, size);
  } catch (const std::bad_alloc&) {
    std::memset(output, 0, size);
  }
}

// Converts printed sides to sheets. With an odd side counter the last sheet has one side only:
// collated, 7 sides make (7 + 1) / 2 = 4 sheets. Otherwise each copy of the last page leaves such
// a half-used sheet, so with wLastEndCopies at 3 they make (7 + 3) / 2 = 5.
DWORD Pjl_GetSheetCount(Rdr_Pdev* pdev) {
  if (!pdev) return 0;
  DWORD sides = pdev->dwImpressions;
  // An even page-side counter: the last sheet is complete.
  if (pdev->dwSideCounter % 2 == 0) return sides / 2;
  if (Pjl_IsCollateEffective(pdev)) return (sides + 1) / 2;
  return (sides + pdev->wLastEndCopies) / 2;
}

// Adds to the running total that Pjl_GetSheetCount halves, whereas Pjl_SetPrintedSides replaces
// it. Both ignore a null device.
void Pjl_AddPrintedSides(Rdr_Pdev* pdev, DWORD n) {
  if (pdev) pdev->dwImpressions += n;
}

void Pjl_SetPrintedSides(Rdr_Pdev* pdev, DWORD n) {
  if (pdev) pdev->dwImpressions = n;
}
