// A printer that did not answer the driver's own asks (the ones nobody
// pressed a button for: the document sheet's device-option query and its
// ask for the paper profiles) rests for a span: the time of the failure is
// kept under the printer's per-user key, so that the sheets opened in the
// next span do not wait for a printer that is away again:
//
//   PaperProfileAskFailed  REG_BINARY  8  the system time of the failure
//                                         (FILETIME, UTC, little-endian)
//
// (named for the first ask that kept it). A value of another size or type
// is deleted and counts as none; a time later than now (the clock was set
// back) counts as none too. A user's ask is never held back by it.
#pragma once

#include "platform/win_types.h"

#define BIDI_PRINTER_REST_MS (10u * 60u * 1000u)

// Whether a failure of the printer lies less than the span back.
bool Bidi_IsPrinterResting(HANDLE printer);
// Keeps now as the time of a failure; forgets it. FALSE when the registry
// refused.
BOOL Bidi_RememberPrinterSilent(HANDLE printer);
BOOL Bidi_ForgetPrinterSilent(HANDLE printer);
