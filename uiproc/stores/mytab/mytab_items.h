// The model's My Tab items, by the standard pages that give them: the item
// table that the My Tab page, its popups and the stored arrangements read,
// and the order of those pages in My Tab.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of standard pages that can give items to My Tab.
#define TAB_MYTAB_PAGE_COUNT 7

// The index 0 to 6 of the page of groupId in My Tab's order (Basics,
// Layout, Finishing, Quality, Cover Page, Overlay, Other), -1 when it has
// none.
int Tab_MyTabPageIndex(int groupId);
// The model's My Tab item table: for each page its group id, its items (a
// group of control ids, the first the item id, each ended by -1), then -2;
// 0 ends the table. TAB_MYTAB_ITEM_VALUES values.
#define TAB_MYTAB_ITEM_VALUES 378
const int32_t* Tab_GetMyTabItemTable(void);

// Always 0: the index of the option row that per-tray arrays use.
int Tab_OptionIndexZero(int optionId, const void* optionList, size_t rowSize);
