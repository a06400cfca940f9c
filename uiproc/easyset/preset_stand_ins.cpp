// Stand-in for the sheet's Easy Set preset list, which is not built yet:
// a sheet has no presets.
#include "uiproc/easyset/preset_summary.h"

int EasySet_CountSheetPresets(HWND, int32_t* shared, int32_t* privateCount) {
  if (shared) *shared = 0;
  if (privateCount) *privateCount = 0;
  return 0;
}
