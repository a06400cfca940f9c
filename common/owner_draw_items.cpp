// Painters of owner-drawn list items.
#include "common/owner_draw_items.h"

#include "platform/win_gdi.h"
#include "platform/win_user.h"

namespace {

bool Disabled(const DRAWITEMSTRUCT* item) {
  return (item->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
}

}  // namespace

void Ui_DrawIconTextItem(const DRAWITEMSTRUCT* item, WORD iconId, LPCWSTR text) {
  if (!item || !item->hDC) return;
  const RECT& r = item->rcItem;
  const int height = r.bottom - r.top;
  if (iconId && height > 0) {
    HICON icon = static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, height, height, LR_SHARED));
    if (icon) DrawIconEx(item->hDC, r.left, r.top, icon, height, height, 0, nullptr, DI_NORMAL);
  }
  if (!text) return;
  int colour = COLOR_WINDOWTEXT;
  // Disabled is tested before selected, so an item in both states gets grey text.
  if (Disabled(item)) {
    colour = COLOR_GRAYTEXT;
  } else if (item->itemState & ODS_SELECTED) {
    colour = COLOR_HIGHLIGHTTEXT;
  }
  const COLORREF oldColour = SetTextColor(item->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  RECT textRect = r;
  const bool editPart = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  // Only an item without an icon in the edit part starts at 4; an icon id of 0 in the dropped list
  // still starts at 20, in line with its neighbours.
  textRect.left += iconId == 0 && editPart ? UI_ITEM_EDIT_TEXT_INDENT : UI_ITEM_TEXT_INDENT;
  DrawTextW(item->hDC, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldColour);
}

bool Ui_ItemWantsFocus(const DRAWITEMSTRUCT* item) {
  if (!item) return false;
  if (item->itemAction & ODA_FOCUS) return true;
  // GetFocus can return null, so a record without a control window must be ruled out before the
  // comparison.
  return (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
}
