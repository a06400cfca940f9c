// What the Per Page Setting popup shows while it is open: its working
// copies of the sheet's ten lists, the list being edited, its current row
// and the working copy of that row. The popup keeps them in the rules'
// input record, where the constraint rules read them.
#pragma once

#include "uiproc/constraints/popup_inputs.h"

Pop_PerPagePopupState* Pop_GetPerPagePopupState(void);
