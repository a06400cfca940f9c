// Stand-ins for the dialogs the hook reaches until they are built: the
// Colour Setting dialogs of each template, to be replaced by the colour
// dialogs, and the Configure page hook, to be replaced by the hook that
// opens the Media Type Setting dialogs. Each leaves every message to
// QUARTENU (result 0, handled flag untouched).
#pragma once

#include "platform/win_types.h"

INT_PTR ColorDlg_Template122(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template123(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template123Type3(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template124(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template125(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template128(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2505(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2506(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2507(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2508(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2529(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2530(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2589(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template2590(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR DDProc_ConfigurePageHook(HWND, UINT, WPARAM, LPARAM, int*);
