// Stand-in for the device communication's query of the printer's overlay
// list, which is not built yet: the least the Overlay page needs, replaced
// when that code is built.
#pragma once

#include <cstddef>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"

// Asks the device for its overlay list into the page state's overlay list
// buffer (cleared first); when the device answered, sets the page state's
// bOverlayListFetched and returns non-zero. The stand-in
// copies the answer a test set (nothing at first, answering 0) and counts
// its calls.
int Bidi_FetchOverlayList(HWND page, HANDLE printer, void* answerCache,
                          DMode_DeviceOptionBlock* settings, OEMDEV* oemdev, Ui_PageState* state);
// The answer the stand-in gives from now on (null: none); copied.
void Bidi_SetFetchOverlayListAnswer(const BYTE* answer, size_t size);
int Bidi_FetchOverlayListCalls(void);
