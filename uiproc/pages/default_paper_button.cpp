/*
 * Runs the default paper popup inside a popup-open mark that is cleared whatever the outcome. Only
 * a result of 1 goes further: the page's media type is then brought in line with the settings, and
 * the sheet and the Easy Set bar are told.
 */
#include "uiproc/pages/default_paper_button.h"

#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/paper/page_paper_controls.h"

INT_PTR Tab_RunDefaultPaperPopup(HWND page, const void* context) {
  if (Ui_PageState* state = Ui_GetPageState(context)) state->bDefaultPaperPopup = 0;
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenDefaultPaperSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result != 1) return result;
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (c && s && !c->MediaTypeDetail) {
    Pop_SelectMediaTypeCombo(page, context);
    if (s->nDefaultSource != Ui_GetAutoTrayId()) {
      const int index = Ui_FindTrayIndex(c, s->nDefaultSource, s);
      // PTInfoEach is read only for an index from 0 to 10; with another one nMediaType keeps its
      // value.
      if (index >= 0 && index <= 10) s->nMediaType = s->PTInfoEach[index].nPaperType2;
    }
  }
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, s);
  return result;
}
