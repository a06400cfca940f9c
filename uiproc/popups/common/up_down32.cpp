/*
 * Sends one message per call to an up-down control of a dialog; the range call takes its maximum
 * before its minimum.
 */
#include "uiproc/popups/common/up_down32.h"

#include "platform/win_commctrl.h"
#include "platform/win_user.h"

void Pop_UpDownSetRange32(HWND dialog, int controlId, int32_t maximum, int32_t minimum) {
  SendDlgItemMessageW(dialog, controlId, UDM_SETRANGE32, static_cast<WPARAM>(minimum),
                      static_cast<LPARAM>(maximum));
}

void Pop_UpDownSetPos32(HWND dialog, int controlId, int32_t position) {
  SendDlgItemMessageW(dialog, controlId, UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}
