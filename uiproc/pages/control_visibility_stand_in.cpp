// Stand-in for the model's control visibility test of the pages, which is
// not built yet: every control counts as offered. Replaced when the pages'
// own visibility rules are built.
#include "uiproc/pages/control_visibility.h"

BOOL Tab_IsControlOfferedOnModel(const void*, int) {
  return TRUE;
}
