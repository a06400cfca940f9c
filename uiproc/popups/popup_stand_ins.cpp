// Stand-ins for the paper popups whose own code is not written yet: the
// least the pages need, replaced when the popups are built.
#include "uiproc/popups/default_paper_popup_state.h"

// The Default Paper Setting popup is not built yet: no tray is edited.
const Pop_TrayMediaValues* Pop_GetDefaultPaperTrayMedia(void) {
  return nullptr;
}
