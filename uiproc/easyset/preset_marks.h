// What the Edit Easy Set popup tells about the preset selected in its list.
#pragma once

#include "platform/win_types.h"

struct EasySet_PresetMarks {
  BOOL Shared;     // a shared preset (scope 0)
  BOOL Installed;  // installed with the driver (the mark SetEasySetPreset leaves)
};

// The marks of the preset selected in list 1907 of the Edit Easy Set popup
// dialog; FALSE when none is selected.
BOOL EasySet_GetSelectedPresetMarks(HWND dialog, EasySet_PresetMarks* marks);
