/*
 * Paints a list item in layers, background, then icon and text, then focus rectangle, taking the
 * text from the bytes that follow the option row's head.
 */
#include "uiproc/framework/icon_button.h"

#include <cstring>

#include "common/device_config.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"

namespace {

constexpr size_t kTextChars = 48;

bool ListHasFocus(const DRAWITEMSTRUCT* item) {
  return (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
}

}  // namespace

void Pop_DrawIconButton(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData) {
      // Rows may lie at odd addresses: read by copying.
      const auto* row = reinterpret_cast<const BYTE*>(item->itemData);
      Cfg_OptionRow head = {};
      std::memcpy(&head, row, sizeof head);
      WCHAR text[kTextChars] = {};
      // The text is read only when the row's own size covers 48 characters behind the head. 47 are
      // copied, so the last one stays zero.
      if (head.RowSize >= sizeof head + sizeof text)
        std::memcpy(text, row + sizeof head, sizeof text - sizeof(WCHAR));
      Ui_DrawIconTextItem(item, head.IconFlag ? head.IconId : 0, text);
    }
  }
  // Comes last, because filling the background would paint over the rectangle.
  if (item->itemAction == ODA_FOCUS || ListHasFocus(item)) Ui_DrawItemFocus(item, 0);
}
