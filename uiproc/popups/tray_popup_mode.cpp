#include "uiproc/popups/tray_popup_mode.h"

#include <atomic>

namespace {

std::atomic<int> g_trayPopupMode{POP_TRAY_POPUP_NONE};

}  // namespace

int Pop_GetTrayPopupMode(void) {
  return g_trayPopupMode.load();
}

void Pop_SetTrayPopupMode(int mode) {
  const bool known = mode == POP_TRAY_POPUP_AUTO_TRAY || mode == POP_TRAY_POPUP_ONE_TRAY;
  g_trayPopupMode.store(known ? mode : POP_TRAY_POPUP_NONE);
}
