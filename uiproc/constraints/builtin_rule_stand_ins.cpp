// Stand-ins for the built-in rule functions that are not written yet:
// the layout and device-option rules.
// Each finds nothing, so a pass runs the rule file alone. Each is deleted
// when its own code is built.
#include "uiproc/constraints/builtin_rules.h"

int Cst_CheckLayoutRules(HWND, int32_t, WCHAR*, int, int) {
  return 0;
}

int Cst_CheckDeviceOptionRules(HWND, int32_t, Cst_DeferredValue** list, WCHAR*, int, int,
                               int* hasRows) {
  if (list) *list = nullptr;
  if (hasRows) *hasRows = 0;
  return 0;
}
