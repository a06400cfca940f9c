// Stand-in for the first-show checks, which are not built yet: nothing is
// checked. Replaced when the device communication's first-show checks are
// built.
#include "uiproc/devcomm/first_show.h"

LRESULT Auth_FirstShowHook(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}
