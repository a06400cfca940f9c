// The Colour Setting dialogs of the model. A host dialog of QUARTENU shows
// one of the templates (ids 122 to 128 and 2505 to 2590) and hands each of
// its messages to the dialog hook, which routes it here by template id. The
// procedure fills the colour lists (built-in rows, then the printer-resident
// profiles), selects each control from the private settings, stores every
// change at once and checks it with the constraint engine of QUARTENU, and
// keeps, restores or resets the settings on OK, Cancel and Default.
#pragma once

#include "platform/win_types.h"

// The procedures of the templates, in the form of the hook's handlers.
INT_PTR ColorDlg_Template122(HWND, UINT, WPARAM, LPARAM, int*);
INT_PTR ColorDlg_Template123(HWND, UINT, WPARAM, LPARAM, int*);
// Template 123 on models of colour-setting type 3: a user who may not
// change settings keeps its group boxes and labels enabled.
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

// The message a host dialog sends after the printer-resident profile lists
// changed: the open dialog fills and selects its lists again.
#define COLORDLG_REFRESH_MESSAGE 1124
