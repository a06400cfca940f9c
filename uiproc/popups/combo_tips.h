// Tooltip texts of drop-down list items that the paper and colour popups
// compute from their own records: entry paper names, paper profiles and
// the colour detail list. Each writes at most capacity characters (NUL
// included) and answers 0 when the item has no tip.
#pragma once

#include "platform/win_types.h"
#include "uiproc/framework/upper_services.h"

// The entry paper name lists (3014, 3017, 3020, 3023 and the per-page
// paper combo 1610), whose items hold their Pop_EntryPaperRow: item 0 the
// tooltip text of the "none" item, any other item its number, type,
// weight, colour and pre-punched kind, a "label: text" line each under the
// model's column texts. 0 for an item below 0 or without a row, and for
// item 0 without a text.
int Pop_EntryPaperNameTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// The paper profile list of the Basics page (3339), whose items hold their
// Pop_PaperProfileRow: the profile's number, name, size, feed direction,
// type, weight, colour and pre-punched kind, a line each. 0 for item 0 and
// below and for an item without a row.
int Pop_PaperProfileTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// The same for the cover profile lists (3307, 3310), the perfect binding
// cover size list (3324) and the per-page paper combo 1610; also 0 for the
// user-defined cover size (number 510).
int Pop_PBCoverSizeTipText(HWND dialog, int comboId, int item, LPWSTR text, int capacity);
// Combo 3393 of the colour page (the control id is not used); the text has
// room for UI_ITEM_TIP_CHARS characters.
int ColorDlg_GetListHintText(HWND dialog, int comboId, int item, LPWSTR text);

// The framework's item-tip service (Ui_UpperServices::ComboItemTip): the
// function above that computes the tip of kind. 0 for the colour detail
// list when capacity is less than UI_ITEM_TIP_CHARS.
int Pop_ComboItemTip(Ui_ComboTipKind kind, HWND dialog, int comboId, int item, LPWSTR text,
                     int capacity);
