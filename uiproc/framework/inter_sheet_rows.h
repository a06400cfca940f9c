// Row operations on a per-page setting list in memory, and whether the
// sheet's chosen list prints tab sheets.
#pragma once

#include "common/per_page_list.h"
#include "platform/win_types.h"

// Appends a copy of row: the rows move to a new zero-filled block one row
// longer and the old block is freed. 1; 0 with the list unchanged when
// memory runs out, the list is full (256 rows) or an argument is null.
int Ui_InterSheetListAppend(Pop_PerPageList* list, const Pop_PerPageRow* row);
// Removes the row at index (below the count): the following rows move down
// and the count drops; the block keeps its size.
void Ui_InterSheetListRemove(Pop_PerPageList* list, uint32_t index);
// Exchanges two different rows below the count.
void Ui_InterSheetListSwap(Pop_PerPageList* list, uint32_t a, uint32_t b);
// Whether a row prints on a tab sheet and, with needText, also has a
// caption. FALSE for an empty or null list.
BOOL Ui_InterSheetListUsesTabPaper(const Pop_PerPageList* list, BOOL needText);
// With per-page settings on, Ui_InterSheetListUsesTabPaper on the page
// state's list chosen by the settings (lists 1 to 10); 0 otherwise.
BOOL Ui_IsPageInSheetList(const void* pageContext, BOOL needText);
