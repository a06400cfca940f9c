// Stand-in for the sheet's Easy Set preset list, which is not built yet:
// a sheet has no presets.
#include "uiproc/easyset/preset_summary.h"

int EasySet_SummarizePresets(HWND, EasySet_PresetSummary* out) {
  if (out) *out = EasySet_PresetSummary{};
  return 0;
}
