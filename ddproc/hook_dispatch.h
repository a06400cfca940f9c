// The dialog hook of QUARTEND: every page and popup procedure of QUARTENU
// hands each message to DDProc_DlgProc, naming itself by its dialog id, and
// returns the hook's result at once when the hook marks the message handled.
#pragma once

#include "platform/win_types.h"

// A handler of the hook: the dialog's own arguments and the handled flag.
typedef INT_PTR (*DDProc_HookHandler)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      int* handled);

// The handler for a dialog id, or null for an id the model does not take
// over. Id 123 reaches the type-3 variant while the model's Dlg_ColorSetting
// is TYPE3.
DDProc_HookHandler DDProc_FindHookHandler(UINT dialogId);

// Forwards the message to the handler of dialogId and returns its result;
// for any other id, 0 with *handled untouched.
DLLEXPORT INT_PTR DDProc_DlgProc(UINT dialogId, HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam, int* handled);
// This model has no option tables of its own for the constraint engine:
// always null.
DLLEXPORT const void* DDProc_FeatureNameItemTable(DWORD selector);
// Nor feature values of its own: always null, *valueType untouched.
DLLEXPORT void* DDProc_FeatureNameValuePtr(LPCWSTR featureName, void* privateSettings,
                                           void* deviceSettings, int* valueType);
