// Stand-in for the Configure page hook that opens the Media Type Setting
// dialogs, until that hook is built: it leaves every message to QUARTENU
// (result 0, handled flag untouched).
#pragma once

#include "platform/win_types.h"

INT_PTR DDProc_ConfigurePageHook(HWND, UINT, WPARAM, LPARAM, int*);
