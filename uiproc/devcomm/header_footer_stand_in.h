// Stand-in for the device header and footer code of the device
// communication, which is not built yet: the least the preview pane needs,
// replaced when that code is built.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"

// The least room of the header/footer answer buffer.
#define XAPI_SIZEOF_HEADER_FOOTER 20004

// Copies the device's header and footer setting into the driver's header
// and footer table. The stand-in has no device setting to copy and counts
// its calls. The framework's Ui_UpperServices::ApplyDeviceHeaderFooter.
void XAPI_ApplyDeviceHeaderFooter(HWND window, const void* context);
// How many times the stand-in was called (tests).
int XAPI_ApplyDeviceHeaderFooterCalls(void);

// Asks the device for its header and footer setting into the page state's
// answer buffer. Non-zero when the device answered. The stand-in answers
// what the tests set (0 at first) and counts its calls.
int Bidi_FetchHeaderFooter(HWND page, HANDLE printer, void* answerCache,
                           DMode_DeviceOptionBlock* settings, OEMDEV* oemdev, Ui_PageState* state);
void Bidi_SetFetchHeaderFooterAnswer(int answer);
int Bidi_FetchHeaderFooterCalls(void);
