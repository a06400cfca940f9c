// Stand-in for the My Tab hosting services, which are not built yet: My
// Tab hosts no control.
#include "uiproc/pages/mytab_hosting.h"

int Tab_GetMyTabControlRect(HWND, int, Tab_ControlPlace*) {
  return 0;
}
