// Drop-down lists of the printer-resident colour cache's rows, shared by
// the colour adjustment popup with pages and its detail popup: each item
// shows a row's name and carries the row; the stored choice is a pair of
// the row's number and name.
#pragma once

#include <cstdint>

#include "common/colour_cache.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// Rows 0 to the list's last index; an empty list without a cache.
void ColorDlg_FillCacheList(HWND dialog, int listId, const ColorCacheList* list);
// Selects the first item whose row has the number (none when no row has).
void ColorDlg_SelectCacheRow(HWND dialog, int listId, int32_t number);
// The row of the selected item; null without a selection.
const ColorCacheRow* ColorDlg_SelectedCacheRow(HWND dialog, int listId);
// The row's number and name (at most 47 characters) into the pair.
void ColorDlg_StoreCacheRow(const ColorCacheRow* row, OemDev_ColorResource* pair);
// WM_DRAWITEM of such a list: the background by selection state, the row's
// icon only when its icon flag is set, the name, the focus rectangle.
void ColorDlg_DrawCacheItem(const DRAWITEMSTRUCT* item);
