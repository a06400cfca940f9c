// Tooltip texts of drop-down list items that the paper and colour popups
// compute from their own records: entry paper names, paper profiles and
// the colour detail list. Each writes at most capacity characters (NUL
// included) and answers 0 when the item has no tip.
#pragma once

#include "platform/win_types.h"
#include "uiproc/framework/upper_services.h"

int Pop_EntryPaperNameTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// Combo 3339.
int Pop_PaperProfileTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// Combos 3307, 3310, 3324 and the per-page paper combo 1610.
int Pop_PaperProfileTipTextEx(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// Combo 3393 of the colour page (the control id is not used); the text has
// room for UI_ITEM_TIP_CHARS characters.
int ColorDlg_GetListHintText(HWND dialog, int comboId, int item, LPWSTR text);

// The framework's item-tip service (Ui_UpperServices::ComboItemTip): the
// function above that computes the tip of kind. 0 for the colour detail
// list when capacity is less than UI_ITEM_TIP_CHARS.
int Pop_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                     int capacity);
