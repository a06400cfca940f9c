// What the Edit Easy Set popup tells about the preset selected in its list.
#pragma once

#include "platform/win_types.h"
#include "uiproc/framework/upper_services.h"

// EasySet_PresetMarks: in uiproc/framework/upper_services.h.

// The marks of the preset selected in list 1907 of the Edit Easy Set popup
// dialog; FALSE when none is selected. The framework's
// Ui_UpperServices::SelectedPresetMarks.
BOOL EasySet_GetSelectedPresetMarks(HWND dialog, EasySet_PresetMarks* marks);
