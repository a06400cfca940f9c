// The authentication and department popup and its print-time export, and
// the device questions both of the authentication popups ask.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// The authentication mode of the device options: 1 device authentication,
// 2 an external server, 3 the device's middle server (when the model has
// it), 0 none.
int Auth_AuthenticationMode(const DMode_DeviceOptionBlock* options);
// Account track is on unless the device option says it is off (never
// without options).
bool Auth_IsAccountTrackOn(const DMode_DeviceOptionBlock* options);
// The authentication type the per-user store keeps for a mode: 0 gives 1,
// 1 gives 3, 2 gives 2, 3 gives 0.
BYTE Auth_AuthTypeOfMode(int mode);

// The print-time popup, bound by name by the user-interface core when the
// device asks who prints: IDOK, IDCANCEL, AUTH_POPUP_RESULT_NO_MEMORY (no
// dialog) or the failure value of the dialog box. The settings are edited
// in place; Cancel puts them back.
DLLEXPORT int WINAPI Popup_UserAuthenticDlg(HANDLE printer, OEMDEV* settings,
                                            DMode_DeviceOptionBlock* options, LPVOID answerCache);
