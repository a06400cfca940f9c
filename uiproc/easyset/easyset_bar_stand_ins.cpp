// Stand-ins for the Easy Set bar, which is not built yet: the bar does
// nothing, no preset is selected and nothing is marked. Replaced when the
// bar and its preset list are built.
#include "uiproc/easyset/easyset_bar.h"

LRESULT EasySet_BarProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

void EasySet_MarkModified(HWND, OEMDEV*) {}

BOOL EasySet_SelectedPresetKeepsStored(const void*) {
  return FALSE;
}
