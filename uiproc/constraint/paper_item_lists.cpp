/*
 * Keeps two list pointers for later readers; both are replaced together, and the lists are not
 * copied, so they must outlive their use.
 */
#include "uiproc/constraint/paper_item_lists.h"

namespace {
const void* g_paperSizeList = nullptr;
const void* g_outPaperSizeList = nullptr;
}  // namespace

const void* Cst_GetPaperSizeItemList(void) {
  return g_paperSizeList;
}
const void* Cst_GetOutPaperSizeItemList(void) {
  return g_outPaperSizeList;
}
void Cst_SetPaperItemLists(const void* paperSizeList, const void* outPaperSizeList) {
  g_paperSizeList = paperSizeList;
  g_outPaperSizeList = outPaperSizeList;
}
