// Which tray paper editor is open: the tray paper popups set this while
// they are open (the Paper Setting popup of one tray, the tray pages of
// the Default Paper Setting popup, the automatic tray's popup), in the
// rules' popup inputs, where the constraint engine reads it to tell which
// tray's media is being edited.
#pragma once

#include "uiproc/constraints/popup_inputs.h"

// The mode of the process; one tray editor is open at a time.
int Pop_GetTrayPopupMode(void);
// Set by the tray editors when they open (and by the Default Paper Setting
// popup when its tab changes); back to POP_TRAY_POPUP_NONE when they close.
// Values other than the three modes are taken as none.
void Pop_SetTrayPopupMode(int mode);
