// Stand-in for the authentication refresh of the device communication code,
// which is not built yet: the least a document page's authentication button
// needs, replaced when that code is built.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"

// Asks the printer again for its authentication setting before the
// authentication popup opens. The stand-in has no web-service session to
// ask it with: it passes the address gate (no USB) and copies the printer's
// address into the page state, as the refresh does before its session;
// when the gate fails nothing changes.
void Bidi_RefreshDeviceAuth(HWND page, HANDLE printer, void* answerCache,
                            DMode_DeviceOptionBlock* options, Ui_PageState* state,
                            OEMDEV* settings);
