// Questions the constraint rules ask of the authentication side.
#pragma once

#include <cstdint>

// Whether the print-time user setting popup applies for the sheet's
// printer (native session, Vista or later, client printer) and control.
int Auth_CheckPopupUserSettingBox(int nativeSession, int reserved, int vistaOrLater,
                                  int clientPrinter, int32_t controlId);
