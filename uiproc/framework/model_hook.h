// The model's own dialog hook (QUARTEND's DDProc_DlgProc), which sees the
// messages of the property pages and of the popups before their own
// procedures do.
#pragma once

#include "platform/win_types.h"

// Runs the model hook over one message of the dialog of template id
// dialogId (a page passes its hook id): TRUE when it took the message,
// *hookResult then being the dialog procedure's result. FALSE when no model
// library or no hook is bound.
BOOL Tab_RunModelHook(int dialogId, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                      INT_PTR* hookResult);
