// Stand-in for the Edit Easy Set popup, which is not built yet: its list
// never has a selected preset.
#include "uiproc/easyset/preset_marks.h"

BOOL EasySet_GetSelectedPresetMarks(HWND, EasySet_PresetMarks* marks) {
  if (marks) *marks = EasySet_PresetMarks{};
  return FALSE;
}
