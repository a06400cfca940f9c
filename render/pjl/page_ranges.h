// Page numbers as the printer counts them. The per-page setting list names
// page ranges ("1,3-5") in the document's own numbering; every sheet the
// printer inserts (a tab sheet, a blank sheet in front) shifts the pages
// behind it. These routines read the rows' page texts into ranges, order
// them, renumber them for the inserted sheets and write one page text per
// row again; the same renumbering turns the chapter pages into printer
// pages. Also the job's sheet counters used by the page sequencing.
//
// Insertion modes (the model's PPS_TabPaperSetting): 2 selects the second
// renumbering rule, 0 and 1 the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/per_page_list.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

#define PJL_ROW_TEXT_SIZE 21  // 20 characters and the terminator
#define PJL_CHAPTER_TEXT_SIZE 512
// The highest page a chapter list may name; higher pages are left out.
#define PJL_MAX_MARKED_PAGE 65535u

// One range of one per-page row, with the pages as written and as the
// printer will count them.
struct Pjl_PageRange {
  DWORD PrintType;    // the row's nPrintType
  DWORD Kind;         // the print type; 1 once moved behind an inserted sheet
  DWORD TabTextFlag;  // the row uses a tab sheet and has a caption
  DWORD UseTabFlag;   // the row's fgUseTabPaper
  DWORD RowIndex;
  DWORD RangeIndex;  // position of the range within its row's text
  DWORD FirstPage;
  DWORD LastPage;
  DWORD WorkFirst;
  DWORD WorkLast;
};
static_assert(sizeof(Pjl_PageRange) == 40);

// A range of a page list that is not a per-page row.
struct Pjl_PagePair {
  DWORD FirstPage;
  DWORD LastPage;
};
static_assert(sizeof(Pjl_PagePair) == 8);

// A per-page row's text: 20 characters and the terminator.
typedef CHAR Pjl_RowText[PJL_ROW_TEXT_SIZE];

// ---- per-page rows ----
// The ranges of one row's page text: pieces separated by ",", empty pieces
// skipped, "a-b" or "a", numbers read up to their first non-digit (none: 0).
std::vector<Pjl_PageRange> Pjl_ParseRowRanges(const Pop_PerPageRow& row, DWORD rowIndex);
// The ranges of all rows, row by row.
std::vector<Pjl_PageRange> Pjl_CollectPerPageRanges(const Pop_PerPageRow* rows, DWORD rowCount);

// In-place partition sort of count elements of size bytes (not stable).
void Pjl_SortElements(void* elements, size_t count, size_t size,
                      int (*compare)(const void* a, const void* b));
// By last page, then first page (as written), then print type 4 before the
// other types and those before type 0, then by row.
int Pjl_CompareRanges(const Pjl_PageRange* a, const Pjl_PageRange* b);
void Pjl_SortRanges(Pjl_PageRange** ranges, size_t count);
// By last page, then first page.
int Pjl_ComparePagePairs(const Pjl_PagePair* a, const Pjl_PagePair* b);
void Pjl_SortPagePairs(Pjl_PagePair* pairs, size_t count);

// Renumber the sorted ranges in place, the first rule and the second.
void Pjl_ShiftRangesForInsertedSheets(Pjl_PageRange** sorted, size_t count);
void Pjl_ShiftRangesForInsertedSheetsMode2(Pjl_PageRange** sorted, size_t count);

// The ranges of all rows (in row order) renumbered by the insertion mode:
// collected, sorted and shifted for the inserted sheets.
std::vector<Pjl_PageRange> Pjl_RenumberPerPageRanges(const Pop_PerPageRow* rows, DWORD rowCount,
                                                     int mode);

// Whether a range is written as the front ("F") of the job.
bool Pjl_IsFrontRange(int mode, DWORD workFirst, DWORD printType, DWORD tabFlag);
// One range into output (size bytes, always terminated): "F", "%ld", "F-%ld"
// or "%ld-%ld", after a "," when asked. The characters written, or 0 when
// the range does not fit whole (nothing is written then). tabFlag is the
// tab text flag in modes 0 and 1 and the use-tab flag in mode 2.
size_t Pjl_FormatRange(CHAR* output, size_t size, DWORD workFirst, DWORD workLast, DWORD printType,
                       DWORD tabFlag, int leadingComma, int mode);
// Puts the rows holding a front range at the head of rows (in the order of
// their first front range; the others keep their order) and writes, for the
// rows in that order, their ranges joined by "," into texts and the kind of
// their first range into kinds. Ranges are given in row order, renumbered.
// A range that would not fit its row's text whole is left out.
void Pjl_BuildRowRangeTexts(Pop_PerPageRow* rows, DWORD rowCount,
                            const std::vector<Pjl_PageRange>& ranges, Pjl_RowText* texts,
                            DWORD* kinds, int mode);
// The whole chain for the rows of a per-page list.
void Pjl_PreparePerPageTexts(Pop_PerPageRow* rows, DWORD rowCount, Pjl_RowText* texts, DWORD* kinds,
                             int mode);

// ---- chapter pages ----
std::vector<Pjl_PagePair> Pjl_ParsePageList(const CHAR* text);
// A byte per page from 1 to the last page of the sorted pairs (the vector's
// index is the page; index 0 is not used): each pair's pages marked, then
// the inserted sheet of every tab-sheet range unmarked.
std::vector<BYTE> Pjl_MarkPages(const std::vector<Pjl_PagePair>& pairs,
                                const std::vector<Pjl_PageRange>& ranges);
// The marked pages as "%ld" joined by ",", ascending, stopping before a
// page whose text and terminator would not fit in size bytes.
void Pjl_FormatPageMarks(const std::vector<BYTE>& marks, CHAR* output, size_t size);
// The chapter page list (wide) restated in printer pages, into output.
void Pjl_BuildPageListString(const Pop_PerPageRow* rows, DWORD rowCount, const WCHAR* list,
                             CHAR* output, size_t size, int mode);

// ---- sheet counters ----
// Sheets printed so far, from the printed sides and the page-side counter.
DWORD Pjl_GetSheetCount(Rdr_Pdev* pdev);
void Pjl_AddPrintedSides(Rdr_Pdev* pdev, DWORD n);
void Pjl_SetPrintedSides(Rdr_Pdev* pdev, DWORD n);
