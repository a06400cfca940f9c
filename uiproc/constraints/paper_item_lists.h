// The option lists of the two items that show paper sizes: the paper size
// and the output paper size. While a page exists they are the page's own
// lists (model papers, custom papers and forms); otherwise the
// configuration's PaperSize and OutPaperSize tables. Every list row carries
// its own size in its first 32-bit field.
#pragma once

const void* Cst_GetPaperSizeItemList(void);
const void* Cst_GetOutPaperSizeItemList(void);
// Keeps the two lists and gives them to the PaperSize and OutPaperSize items
// (a null list gives the item the configuration's table).
void Cst_SetPaperItemLists(const void* paperSizeList, const void* outPaperSizeList);
