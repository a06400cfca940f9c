// Stand-in for the My Tab context menu, which is not built yet: no menu is
// shown. Replaced with the Edit My Tab popup and its menu.
#include "uiproc/pages/mytab_menu.h"

int Tab_TrackMyTabMenu(HWND, HWND, POINT) {
  return 0;
}
