// The owner drawing of one item of a drop-down list whose item data is an
// option row: the pages and popups call it from WM_DRAWITEM.
#pragma once

#include "platform/win_user_draw.h"

// An empty list (item id -1) gets only the focus rectangle. An item drawn
// whole or selected gets its background by state and, with a row, the
// row's display text behind the row's icon when the constraint engine
// marked the row; the focus rectangle follows a focus change, or an item
// with the focus state in a list that has the keyboard focus.
void Pop_DrawIconButton(const DRAWITEMSTRUCT* item);
