// Stand-in for the middle-server login of the device communication code,
// which is not built yet: the least a document page's authentication button
// needs, replaced when that code is built.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"

// The middle-server login from a property sheet (context, its page as the
// parent, the sheet's record as state: null with a property sheet) or at
// print time (no context, a record of its own). 1 when the user signed in
// with OK, 2 otherwise. The stand-in has no login dialog to show: nobody
// signs in, so it answers 2 and changes nothing.
int Auth_MiddleServerEntry(const void* context, HWND parent, OEMDEV* settings,
                           DMode_DeviceOptionBlock* options, HANDLE printer, void* answerCache,
                           Ui_PageState* state);
