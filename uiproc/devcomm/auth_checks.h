// Questions the constraint rules and the administrator popups ask of the
// authentication side.
#pragma once

#include <cstdint>

// Whether the print-time user setting popup is out of reach for the
// "Popup User Setting" box (control 2585): true for that control when the
// sheet runs in the driver's own session and either reserved is 0 or the
// system is older than Vista with a client printer. The callers pass 0 for
// reserved, so the answer is the session test.
int Auth_CheckPopupUserSettingBox(int nativeSession, int reserved, int vistaOrLater,
                                  int clientPrinter, int32_t controlId);
