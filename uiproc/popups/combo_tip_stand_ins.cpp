// Stand-ins for the item tips of the paper popups, whose records are not
// written yet: no item has a tip.
#include "uiproc/popups/combo_tips.h"

int Pop_EntryPaperNameTipText(HWND, int, int, LPWSTR, int) {
  return 0;
}

int Pop_PaperProfileTipText(HWND, int, int, LPWSTR, int) {
  return 0;
}

int Pop_PaperProfileTipTextEx(HWND, int, int, LPWSTR, int) {
  return 0;
}
