/*
 * Edits and queries the per-page lists, each a row count with a separately allocated row array.
 * Append, remove and swap keep the count and the array in step, and the queries look for rows that
 * use tab paper.
 */
#include "uiproc/framework/inter_sheet_rows.h"

#include <cstring>
#include <utility>

#include "common/page_context.h"
#include "platform/win_base.h"

int Ui_InterSheetListAppend(Pop_PerPageList* list, const Pop_PerPageRow* row) {
  if (!list || !row) return 0;
  const uint32_t count = list->Head.nRowCount;
  if (count >= POP_PER_PAGE_ROWS_MAX || (count > 0 && !list->pRows)) return 0;
  // Builds a larger array and frees the old one after copying, so a failed allocation leaves the
  // list unchanged and row may point into the list itself. Row pointers taken earlier are invalid
  // afterwards.
  auto* rows = static_cast<Pop_PerPageRow*>(
      GlobalAlloc(GPTR, (static_cast<SIZE_T>(count) + 1) * sizeof(Pop_PerPageRow)));
  if (!rows) return 0;
  if (count > 0) std::memcpy(rows, list->pRows, count * sizeof(Pop_PerPageRow));
  std::memcpy(&rows[count], row, sizeof(Pop_PerPageRow));
  if (list->pRows) GlobalFree(list->pRows);
  list->pRows = rows;
  list->Head.nRowCount = count + 1;
  return 1;
}

void Ui_InterSheetListRemove(Pop_PerPageList* list, uint32_t index) {
  if (!list || !list->pRows || index >= list->Head.nRowCount) return;
  // With 5 rows and index 1, the 3 rows behind it move down. The array keeps its size; only the
  // count drops.
  const uint32_t after = list->Head.nRowCount - index - 1;
  std::memmove(&list->pRows[index], &list->pRows[index + 1], after * sizeof(Pop_PerPageRow));
  --list->Head.nRowCount;
}

void Ui_InterSheetListSwap(Pop_PerPageList* list, uint32_t a, uint32_t b) {
  if (!list || !list->pRows || a == b) return;
  if (a >= list->Head.nRowCount || b >= list->Head.nRowCount) return;
  std::swap(list->pRows[a], list->pRows[b]);
}

BOOL Ui_InterSheetListUsesTabPaper(const Pop_PerPageList* list, BOOL needText) {
  if (!list || !list->pRows) return FALSE;
  for (uint32_t i = 0; i < list->Head.nRowCount; ++i) {
    const Pop_PerPageRow& row = list->pRows[i];
    if (row.fgUseTabPaper && (!needText || row.TabText.szText[0] != 0)) return TRUE;
  }
  return FALSE;
}

BOOL Ui_IsPageInSheetList(const void* pageContext, BOOL needText) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(pageContext);
  const Ui_PageState* state = Ui_GetPageState(pageContext);
  if (!settings || !state || !settings->CoverMFP.bUsePerPageSet) return FALSE;
  // List numbers start at 1, so list 1 is slot 0 and a stored 0 selects none.
  const int number = settings->CoverMFP.nPerPageList;
  if (number < 1 || number > UI_PER_PAGE_LISTS) return FALSE;
  return Ui_InterSheetListUsesTabPaper(state->pPerPageLists[number - 1], needText);
}
