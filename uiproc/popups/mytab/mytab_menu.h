// The My Tab context menu (menu 900): adds an item to, or removes it from,
// the My Tab arrangement.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// Shows the menu for the item of control at the screen point and carries
// out the chosen command: 0 when no menu was shown, 1 otherwise.
int Tab_TrackMyTabMenu(HWND window, HWND control, POINT screenPoint);
