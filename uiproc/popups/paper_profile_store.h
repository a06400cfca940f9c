// The device's paper profiles kept for the profile selection popup.
#pragma once

#include "platform/win_types.h"

// Fetches the device's paper profiles and keeps them for the profile
// selection popup; with showMessages a failure is reported to the user.
// Non-zero when they were fetched.
int Pop_AcquirePaperProfiles(HWND window, const void* context, BOOL showMessages);
