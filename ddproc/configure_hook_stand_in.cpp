// Stand-in for the Configure page hook that opens the Media Type Setting
// dialogs; deleted in the commit that builds the hook.
#include "ddproc/configure_hook_stand_in.h"

INT_PTR DDProc_ConfigurePageHook(HWND, UINT, WPARAM, LPARAM, int*) {
  return 0;
}
