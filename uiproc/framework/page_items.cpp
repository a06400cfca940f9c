/*
 * Sorts an owner-draw request by control id and hands it to the drawer of the matching common
 * item. The return value tells the page whether it still has to draw the item itself.
 */
#include "uiproc/framework/page_items.h"

#include "common/page_context.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/summary_icons.h"

bool Ui_DrawPageItem(HWND page, const void* context, const DRAWITEMSTRUCT* item,
                     const Ui_PageItems& items) {
  if (!item) return false;
  const int id = static_cast<int>(item->CtlID);
  // In Ui_PageItems 0 means the page lacks the item, so an id of 0 would match an absent one.
  if (id == 0) return false;
  if (id == items.HintIcon) {
    UiKit_DrawHintIcon(page, item);
    return true;
  }
  if (id == items.Summary) {
    Prv_DrawSummaryIcons(item->hDC, &item->rcItem, page,
                         items.ToolWnd ? items.ToolWnd(context) : nullptr);
    return true;
  }
  if (id == items.Pane) {
    const bool snapshot = items.PaneSnapshot && Ui_IsPopupOpen(context);
    Prv_PaintPane(items.PageId, page, item->hDC, &item->rcItem, context,
                  snapshot ? PRV_PAINT_SNAPSHOT : 0);
    return true;
  }
  // Ends at the count or at the first 0, whichever comes first.
  for (size_t i = 0; i < items.StopIconCount && items.StopIcons[i]; ++i)
    if (items.StopIcons[i] == id) {
      UiKit_PlaceStopIcon(page, id, item, UiKit_GetStopIconTable());
      return true;
    }
  return false;
}
