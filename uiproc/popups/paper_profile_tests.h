// The tests of the paper profile selections that the rules and pages ask
// of the paper profile popups.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"

// Whether the output paper is set by paper profile (359) while no profile
// is chosen although the model uses profiles.
int Pop_IsProfileOutputWithoutProfile(const OEMDEV* settings);

// Fetches the device's paper profiles and keeps them for the profile
// selection popup; with showMessages a failure is reported to the user.
// Non-zero when they were fetched.
int Pop_AcquirePaperProfiles(HWND window, const void* context, BOOL showMessages);
