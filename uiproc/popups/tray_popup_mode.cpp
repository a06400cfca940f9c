/*
 * Reads and stores the tray popup mode; a value it does not recognise becomes none.
 */
#include "uiproc/popups/tray_popup_mode.h"

int Pop_GetTrayPopupMode(void) {
  return Cst_TrayPopupMode();
}

void Pop_SetTrayPopupMode(int mode) {
  const bool known = mode == POP_TRAY_POPUP_AUTO_TRAY || mode == POP_TRAY_POPUP_ONE_TRAY;
  Cst_GetPopupInputs()->TrayPopupMode.store(known ? mode : POP_TRAY_POPUP_NONE);
}
