// What the Per Page Setting popup shows while it is open, as the constraint
// engine reads it: the list being edited, its current row (from 1) and the
// working copy of that row.
#pragma once

#include "common/per_page_list.h"

struct Pop_PerPagePopupState {
  Pop_PerPageList* CurrentList;  // null while the popup is not open
  int CurrentRow;                // from 1; 0 none
  Pop_PerPageRow RowCopy;
};

Pop_PerPagePopupState* Pop_GetPerPagePopupState(void);
// The current row of the current list, null when there is none.
Pop_PerPageRow* Pop_GetCurrentPerPageRow(void);
