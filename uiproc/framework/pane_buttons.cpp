/*
 * Hit-tests the pane buttons by their window rectangles, in list order, so whether a button is
 * enabled plays no part in the search.
 */
#include "uiproc/framework/pane_buttons.h"

#include "common/page_context.h"
#include "uiproc/framework/upper_services.h"

namespace {
constexpr int kPaneButtons[] = {1130, 1201, 3150, 3010};
}  // namespace

HWND Prv_HitTestPaneButtons(HWND dialog, HWND target, POINT screenPoint) {
  if (!dialog || target != dialog) return target;
  const void* context = Ui_GetPageContext(dialog);
  for (int id : kPaneButtons) {
    HWND button = GetDlgItem(dialog, id);
    if (!button || !Ui_IsControlAvailable(context, id)) continue;
    RECT area = {};
    // GetWindowRect yields screen coordinates, the same space as screenPoint, so no conversion is
    // needed.
    GetWindowRect(button, &area);
    if (PtInRect(&area, screenPoint)) return button;
  }
  return target;
}
