// Stand-in for the device header and footer code of the device
// communication, which is not built yet: the least the preview pane needs,
// replaced when that code is built.
#pragma once

#include "platform/win_types.h"

// Copies the device's header and footer setting into the driver's header
// and footer table. The stand-in has no device setting to copy and counts
// its calls.
void XAPI_ApplyDeviceHeaderFooter(HWND window, const void* context);
// How many times the stand-in was called (tests).
int XAPI_ApplyDeviceHeaderFooterCalls(void);
