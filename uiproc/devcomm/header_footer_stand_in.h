// Stand-in for the device header and footer fetch of the device
// communication, which is not built yet: the least the Overlay page needs,
// replaced when that code is built.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"

// The least room of the header/footer answer buffer.
#define XAPI_SIZEOF_HEADER_FOOTER 20004

// Asks the device for its header and footer setting into the page state's
// answer buffer. Non-zero when the device answered. The stand-in answers
// what the tests set (0 at first) and counts its calls.
int Bidi_FetchHeaderFooter(HWND page, HANDLE printer, void* answerCache,
                           DMode_DeviceOptionBlock* settings, OEMDEV* oemdev, Ui_PageState* state);
void Bidi_SetFetchHeaderFooterAnswer(int answer);
int Bidi_FetchHeaderFooterCalls(void);
