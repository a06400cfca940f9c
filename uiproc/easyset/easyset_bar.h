// The Easy Set bar at the top of every document page (label 1131, preset
// list 1132, buttons 1133 "Save" and 1134 "Edit") and the modified mark
// every change of a setting sets.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

// Chained into every document page procedure with every message; the
// result means nothing to the page.
LRESULT EasySet_BarProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// After a change of a setting: the selected preset is marked modified.
void EasySet_MarkModified(HWND window, OEMDEV* oemdev);
// Whether the preset selected in the sheet keeps its stored values when it
// is applied (its keep-as-stored flag).
BOOL EasySet_SelectedPresetKeepsStored(const void* context);
