// What the Per Page Setting popup shows while it is open, as the constraint
// engine reads it: its working copies of the sheet's ten lists, the list
// being edited, its current row (from 1) and the working copy of that row.
#pragma once

#include "common/per_page_list.h"

#define POP_PER_PAGE_LISTS 10

struct Pop_PerPagePopupState {
  Pop_PerPageList* WorkingLists[POP_PER_PAGE_LISTS];  // list n at n - 1; null: none
  Pop_PerPageList* CurrentList;                       // null while the popup is not open
  int CurrentRow;                                     // from 1; 0 none
  Pop_PerPageRow RowCopy;
};

Pop_PerPagePopupState* Pop_GetPerPagePopupState(void);
// The current row of the current list, null when there is none.
Pop_PerPageRow* Pop_GetCurrentPerPageRow(void);
