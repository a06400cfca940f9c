// The page-range parser: parsing, ordering, joining, overlap and total
// checks, and the normal form.
#include "common/page_range.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_base.h"

namespace {

// The three settings are separate atomics: a store on one thread and a load on another never tear,
// but a check loads each of them by itself and so takes no common snapshot of the three.
std::atomic<uint32_t> g_maxPageNumber{0};
std::atomic<uint32_t> g_maxPageTotal{0};
std::atomic<int32_t> g_tabPaperSetting{0};

// The element buffer of the normal form: 15 characters with the terminator.
constexpr size_t kElementChars = 14;

using Ranges = std::vector<PageList_Range>;

// A block the caller frees with Cfg_FreePageRangeBuffer.
template <typename T>
T* HandOut(const T* items, size_t count) {
  // LocalAlloc pairs with the LocalFree in Cfg_FreePageRangeBuffer, so the two have to change
  // together. The bytes are copied raw, which limits T to plain data such as PageList_Range and
  // characters.
  auto* block = static_cast<T*>(LocalAlloc(LPTR, count * sizeof(T)));
  if (block && count) std::memcpy(block, items, count * sizeof(T));
  return block;
}

// Reads one side of an element. The order of the tests decides which error is answered: ParseInto
// splits at the first dash only, so "1-2-3" arrives here as "1" and "2-3" and the second call
// finds the surplus dash, while "-5" arrives with an empty first side. *value is written on
// success only.
int ParseNumber(std::u16string_view digits, uint32_t* value) {
  if (digits.empty()) return PAGELIST_ERR_EMPTY_NUMBER;
  if (digits.find(u'-') != std::u16string_view::npos) return PAGELIST_ERR_DASHES;
  if (digits.front() == u'0') return PAGELIST_ERR_ZERO;
  // Nine digits give at most 999,999,999, which fits in 32 bits, so the loop below cannot wrap
  // around.
  if (digits.size() > PAGELIST_MAX_DIGITS) return PAGELIST_ERR_ABOVE_MAX;
  uint32_t n = 0;
  // Subtracting '0' is enough because ParseInto has already refused other characters and the dash
  // was excluded above. For "12", n goes 0, 1, 12.
  for (char16_t c : digits) n = n * 10 + static_cast<uint32_t>(c - u'0');
  if (n > g_maxPageNumber.load()) return PAGELIST_ERR_ABOVE_MAX;
  if (n == 0) return PAGELIST_ERR_ZERO;
  *value = n;
  return PAGELIST_OK;
}

// Appends one range per element to *out in typed order. An error in a later element leaves the
// earlier ranges in *out, so callers parse into a local array and drop it on failure.
int ParseInto(std::u16string_view text, uint32_t kind, uint32_t source, uint32_t singlePage,
              Ranges* out) {
  // The whole text is screened before any element is parsed, so a bad character anywhere wins over
  // other errors: "0,x" answers the character error, not the zero error.
  for (char16_t c : text)
    if (!(c >= u'0' && c <= u'9') && c != u'-' && c != u',') return PAGELIST_ERR_CHARACTER;
  size_t pos = 0;
  // After a trailing comma pos equals the text size and the loop ends, which is why "1," passes.
  // An empty text never enters the loop and succeeds without ranges.
  while (pos < text.size()) {
    size_t comma = text.find(u',', pos);
    if (singlePage && comma != std::u16string_view::npos) return PAGELIST_ERR_SINGLE_PAGE;
    size_t end = comma == std::u16string_view::npos ? text.size() : comma;
    // A comma right at pos means nothing stands before it: in "1,,2" the second element starts at
    // 2, where the next comma is.
    if (end == pos) return PAGELIST_ERR_EMPTY_ELEMENT;
    std::u16string_view element = text.substr(pos, end - pos);
    size_t dash = element.find(u'-');
    if (singlePage && dash != std::u16string_view::npos) return PAGELIST_ERR_SINGLE_PAGE;
    uint32_t a = 0, b = 0;
    // Without a dash the length is npos, so substr yields the whole element.
    if (int status = ParseNumber(element.substr(0, dash), &a)) return status;
    if (dash == std::u16string_view::npos) {
      b = a;
    } else if (int status = ParseNumber(element.substr(dash + 1), &b)) {
      return status;
    }
    // "5-4" is stored as 4 to 5. Merge, Overlaps and the page total all rely on First being no
    // larger than Last.
    out->push_back(PageList_Range{std::min(a, b), std::max(a, b), kind, source, singlePage});
    if (comma == std::u16string_view::npos) break;
    pos = comma + 1;
  }
  return PAGELIST_OK;
}

// A strict order, as std::sort requires. Kind, source and single-page flag take no part, so ranges
// with equal pages may end up in either order.
bool Before(const PageList_Range& a, const PageList_Range& b) {
  return a.First != b.First ? a.First < b.First : a.Last < b.Last;
}

// Compacts the array in place. The first `kept` elements are finished and kept never passes i, so
// no unread range is overwritten. The input must be sorted, since each range is compared with the
// last kept one only. A joined range keeps the kind, source and flag of its first part.
void Merge(Ranges* ranges) {
  size_t kept = 0;
  for (size_t i = 0; i < ranges->size(); ++i) {
    PageList_Range& r = (*ranges)[i];
    // The + 1 joins ranges that only touch: after 1-2, a range starting at 3 is joined and one
    // starting at 4 is not. In 64 bits a Last of 4,294,967,295 does not wrap to 0.
    if (kept > 0 && uint64_t{r.First} <= uint64_t{(*ranges)[kept - 1].Last} + 1) {
      PageList_Range& previous = (*ranges)[kept - 1];
      previous.First = std::min(previous.First, r.First);
      previous.Last = std::max(previous.Last, r.Last);
    } else {
      (*ranges)[kept++] = r;
    }
  }
  ranges->resize(kept);
}

// Groups the print kinds for Conflict: kind 0 is class 1, kind 4 is class 3 and every other value
// is class 2.
int KindClass(uint32_t kind) {
  return kind == 0 ? 1 : kind == 4 ? 3 : 2;
}
// Sources 1001 to 1005 are the post-inserter trays.
int SourceClass(uint32_t source) {
  return source >= 1001 && source <= 1005 ? 2 : 1;
}

// Decides whether two ranges that share pages may both stand. It compares classes, not the raw
// kind and source, so two different kinds of class 2 still count as the same claim.
bool Conflict(const PageList_Range& a, const PageList_Range& b) {
  int ka = KindClass(a.Kind), kb = KindClass(b.Kind), sa = SourceClass(a.Source),
      sb = SourceClass(b.Source);
  switch (g_tabPaperSetting.load()) {
    case 0:
    case 1:
      return ka == kb && sa == sb;
    case 2: {
      // Each row holds the kind classes of a and b, then their source classes. Equal kind classes
      // conflict when the source classes are equal too; kind classes 1 and 2 also conflict when
      // both sources are of class 1. That mixed pair is listed in both orders, so swapping a and b
      // does not change the answer.
      static constexpr int kConflicts[][4] = {{2, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 1, 1},
                                              {1, 1, 2, 2}, {1, 1, 1, 1}, {1, 2, 1, 1},
                                              {3, 3, 2, 2}, {3, 3, 1, 1}};
      // Two single-page ranges may share a page under this setting unless one of them is of kind
      // class 2.
      if (ka != 2 && kb != 2 && a.SinglePage && b.SinglePage) return false;
      for (const auto& row : kConflicts)
        if (row[0] == ka && row[1] == kb && row[2] == sa && row[3] == sb) return true;
      return false;
    }
    // With any other setting every overlap is a conflict, whatever the kinds and sources.
    default:
      return true;
  }
}

// Overlapping pages of a sorted array, sorted and merged.
Ranges Overlaps(const PageList_Range* ranges, size_t count) {
  Ranges found;
  for (size_t i = 0; i < count; ++i) {
    // The array is sorted by First, so once a range starts behind ranges[i].Last, all later ones
    // do too and the inner loop can stop.
    for (size_t j = i + 1; j < count && ranges[j].First <= ranges[i].Last; ++j) {
      if (ranges[i].First > ranges[j].Last || !Conflict(ranges[i], ranges[j])) continue;
      // The shared pages are the larger First to the smaller Last: 1-5 and 4-8 give 4-5. The other
      // fields come from the earlier range.
      PageList_Range both = ranges[i];
      both.First = std::max(ranges[i].First, ranges[j].First);
      both.Last = std::min(ranges[i].Last, ranges[j].Last);
      found.push_back(both);
    }
  }
  // The pairs are not found in page order, and a page claimed by three ranges is found more than
  // once: 1-10, 2-3 and 3-9 give 2-3, 3-9 and then 3-3. Sorting and merging turn them into 2-9.
  std::sort(found.begin(), found.end(), Before);
  Merge(&found);
  return found;
}

// Writes the ranges as they stand, without sorting or joining them. On failure *text may hold the
// elements written so far, so callers use it only after PAGELIST_OK.
int FormatInto(const PageList_Range* ranges, size_t count, std::u16string* text) {
  if (count == 0) return PAGELIST_ERR_FORMAT;
  text->clear();
  for (size_t i = 0; i < count; ++i) {
    std::string element = i ? "," : "";
    element += std::to_string(ranges[i].First);
    if (ranges[i].First < ranges[i].Last) {
      element += '-';
      element += std::to_string(ranges[i].Last);
    }
    // The leading comma counts: "999999-1000000" has 14 characters and passes as the first
    // element, but fails as a later one with 15.
    if (element.size() > kElementChars) return PAGELIST_ERR_FORMAT;
    text->append(element.begin(), element.end());
  }
  return PAGELIST_OK;
}

int HandOutText(const std::u16string& text, LPWSTR* out) {
  *out = HandOut(text.c_str(), text.size() + 1);
  return *out ? PAGELIST_OK : PAGELIST_ERR_MEMORY;
}

// Checks the joined ranges: the overlapping pages go to *overlaps on 5.
int Check(Ranges joined, Ranges* overlaps) {
  // The array is taken by value because it is sorted here; a caller that still needs its own order
  // passes a copy.
  if (joined.empty()) return PAGELIST_ERR_ARGUMENT;
  std::sort(joined.begin(), joined.end(), Before);
  *overlaps = Overlaps(joined.data(), joined.size());
  if (!overlaps->empty()) return PAGELIST_ERR_OVERLAP;
  // Pages are summed in 64 bits, so many large ranges cannot wrap below the limit. Overlaps that
  // Conflict allowed are counted once per range: 1-3 and 3-5 make 6 pages. A total equal to the
  // limit passes.
  uint64_t total = 0;
  for (const PageList_Range& r : joined) total += uint64_t{r.Last} - r.First + 1;
  return total > g_maxPageTotal.load() ? PAGELIST_ERR_TOO_MANY : PAGELIST_OK;
}

// The overlap text of a failed check, when the caller wants it.
void ReturnOverlaps(const Ranges& overlaps, LPWSTR* overlapText) {
  // Failing to build this text does not change the caller's result: the overlap status is still
  // returned, with *overlapText left null.
  std::u16string text;
  if (overlapText && FormatInto(overlaps.data(), overlaps.size(), &text) == PAGELIST_OK)
    HandOutText(text, overlapText);
}

// Stops at the terminator or after `chars` characters, so a field filled to its last character is
// not read past its end.
std::u16string_view Bounded(LPCWSTR text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return std::u16string_view(text, n);
}

}  // namespace

void PageList_SetMaxPageNumber(uint32_t maximum) {
  g_maxPageNumber.store(maximum);
}
void PageList_SetMaxPageTotal(uint32_t maximum) {
  g_maxPageTotal.store(maximum);
}
void PageList_SetTabPaperSetting(int32_t setting) {
  g_tabPaperSetting.store(setting);
}

int PageList_Parse(LPCWSTR text, uint32_t kind, uint32_t source, uint32_t singlePage,
                   PageList_Range** ranges, int32_t* count) {
  if (!text || !ranges || !count) return PAGELIST_ERR_ARGUMENT;
  *ranges = nullptr;
  *count = 0;
  try {
    Ranges parsed;
    // The pointer becomes a string view here, which measures it up to its terminator, so the text
    // must be zero-terminated.
    if (int status = ParseInto(text, kind, source, singlePage, &parsed)) return status;
    if (parsed.empty()) return PAGELIST_OK;
    *ranges = HandOut(parsed.data(), parsed.size());
    if (!*ranges) return PAGELIST_ERR_MEMORY;
    *count = static_cast<int32_t>(parsed.size());
    return PAGELIST_OK;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

int PageList_SortRanges(PageList_Range* ranges, int32_t count) {
  if (!ranges || count <= 0) return PAGELIST_ERR_ARGUMENT;
  std::sort(ranges, ranges + count, Before);
  return PAGELIST_OK;
}

int PageList_MergeRanges(PageList_Range* ranges, int32_t* count) {
  if (!ranges || !count || *count <= 0) return PAGELIST_ERR_ARGUMENT;
  try {
    // Merging a copy keeps the caller's array unchanged if memory runs out. The result is never
    // longer than the input, so it fits back; elements behind the new count keep their old values.
    Ranges merged(ranges, ranges + *count);
    Merge(&merged);
    std::copy(merged.begin(), merged.end(), ranges);
    *count = static_cast<int32_t>(merged.size());
    return PAGELIST_OK;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

int PageList_FindOverlaps(const PageList_Range* ranges, int32_t count, PageList_Range** overlaps,
                          int32_t* overlapCount) {
  if (!ranges || !overlaps || !overlapCount) return PAGELIST_ERR_ARGUMENT;
  *overlaps = nullptr;
  *overlapCount = 0;
  try {
    // A negative count is treated as an empty array, which answers PAGELIST_OK.
    Ranges found = Overlaps(ranges, count > 0 ? static_cast<size_t>(count) : 0);
    if (found.empty()) return PAGELIST_OK;
    *overlaps = HandOut(found.data(), found.size());
    if (!*overlaps) return PAGELIST_ERR_MEMORY;
    *overlapCount = static_cast<int32_t>(found.size());
    // Here the overlap code marks the result that carries a block for the caller to free.
    return PAGELIST_ERR_OVERLAP;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

int PageList_CheckLists(const PageList_Range* const* arrays, const int32_t* counts,
                        int32_t arrayCount, PageList_Range** overlaps, int32_t* overlapCount) {
  if (!arrays || !counts || !overlaps || !overlapCount) return PAGELIST_ERR_ARGUMENT;
  *overlaps = nullptr;
  *overlapCount = 0;
  try {
    Ranges joined;
    for (int32_t i = 0; i < arrayCount; ++i) {
      // The count is tested before the pointer, so an unused list may be passed as null with count
      // 0.
      if (counts[i] <= 0) continue;
      if (!arrays[i]) return PAGELIST_ERR_ARGUMENT;
      joined.insert(joined.end(), arrays[i], arrays[i] + counts[i]);
    }
    Ranges found;
    int status = Check(std::move(joined), &found);
    if (status == PAGELIST_ERR_OVERLAP) {
      *overlaps = HandOut(found.data(), found.size());
      if (!*overlaps) return PAGELIST_ERR_MEMORY;
      *overlapCount = static_cast<int32_t>(found.size());
    }
    return status;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

int PageList_Format(const PageList_Range* ranges, int32_t count, LPWSTR* text) {
  if (!text) return PAGELIST_ERR_ARGUMENT;
  *text = nullptr;
  // Missing ranges answer the format error here, not the argument error, which is kept for a null
  // text.
  if (!ranges || count <= 0) return PAGELIST_ERR_FORMAT;
  try {
    std::u16string formatted;
    if (int status = FormatInto(ranges, static_cast<size_t>(count), &formatted)) return status;
    return HandOutText(formatted, text);
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

int PageList_NormalizeText(LPWSTR text, DWORD capacity, uint32_t kind, uint32_t source,
                           LPWSTR* overlapText) {
  if (overlapText) *overlapText = nullptr;
  if (!text || capacity == 0) return PAGELIST_ERR_ARGUMENT;
  try {
    Ranges ranges;
    if (int status = ParseInto(Bounded(text, capacity), kind, source, 0, &ranges)) return status;
    if (ranges.empty()) return PAGELIST_ERR_ARGUMENT;
    Ranges overlaps;
    // Check sorts its own copy, so `ranges` is still in typed order and needs the sort below
    // before Merge. All ranges of one text share kind and source, so a repeated page conflicts
    // under every setting: "1-3,3" fails with overlap text "3".
    if (int status = Check(ranges, &overlaps)) {
      if (status == PAGELIST_ERR_OVERLAP) ReturnOverlaps(overlaps, overlapText);
      return status;
    }
    std::sort(ranges.begin(), ranges.end(), Before);
    Merge(&ranges);
    std::u16string normal;
    if (int status = FormatInto(ranges.data(), ranges.size(), &normal)) return status;
    // Never cut a page list: a shortened text would name other pages.
    if (normal.size() + 1 > capacity) return PAGELIST_ERR_FORMAT;
    // The only write to the caller's text, made after the last test that can fail, terminator
    // included.
    std::char_traits<char16_t>::copy(text, normal.c_str(), normal.size() + 1);
    return PAGELIST_OK;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

// Works in stages: parse every row, check all rows joined, format every row into `texts`, and only
// then write. The rows are not touched before the last loop, which contains no step that can fail.
int Cfg_NormalizePageRanges(Pop_PerPageRow* rows, int32_t rowCount, LPWSTR* overlapText) {
  if (overlapText) *overlapText = nullptr;
  if (!rows || rowCount <= 0) return PAGELIST_ERR_ARGUMENT;
  try {
    std::vector<Ranges> perRow(static_cast<size_t>(rowCount));
    Ranges joined;
    for (int32_t i = 0; i < rowCount; ++i) {
      const Pop_PerPageRow& row = rows[i];
      Ranges& ranges = perRow[static_cast<size_t>(i)];
      WCHAR pages[POP_PER_PAGE_RANGE_CHARS];  // the row is packed: read its text through a copy
      std::memcpy(pages, row.szPageNumber, sizeof pages);
      if (int status = ParseInto(Bounded(pages, POP_PER_PAGE_RANGE_CHARS),
                                 static_cast<uint32_t>(row.nPrintType),
                                 static_cast<uint32_t>(row.nPaperSource),
                                 static_cast<uint32_t>(row.fgUseTabPaper), &ranges))
        return status;
      if (ranges.empty()) return PAGELIST_ERR_ARGUMENT;
      // The joined copy lets Check see pages claimed by different rows, while perRow keeps each
      // row's own ranges for its text.
      joined.insert(joined.end(), ranges.begin(), ranges.end());
    }
    Ranges overlaps;
    if (int status = Check(std::move(joined), &overlaps)) {
      if (status == PAGELIST_ERR_OVERLAP) ReturnOverlaps(overlaps, overlapText);
      return status;
    }
    std::vector<std::u16string> texts(perRow.size());
    for (size_t i = 0; i < perRow.size(); ++i) {
      std::sort(perRow[i].begin(), perRow[i].end(), Before);
      Merge(&perRow[i]);
      if (int status = FormatInto(perRow[i].data(), perRow[i].size(), &texts[i])) return status;
      // One character of the field is kept for the terminator.
      if (texts[i].size() > POP_PER_PAGE_RANGE_CHARS - 1) return PAGELIST_ERR_FORMAT;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      // The zeroed buffer supplies the terminator and clears what a longer old text would leave
      // behind in the field.
      WCHAR pages[POP_PER_PAGE_RANGE_CHARS] = {};
      std::memcpy(pages, texts[i].c_str(), texts[i].size() * sizeof(WCHAR));
      std::memcpy(rows[i].szPageNumber, pages, sizeof pages);
    }
    return PAGELIST_OK;
  } catch (const std::bad_alloc&) {
    return PAGELIST_ERR_MEMORY;
  }
}

void Cfg_FreePageRangeBuffer(void* block) {
  if (block) LocalFree(block);
}
