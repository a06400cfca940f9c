// Context help over the preview pane's buttons.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// When target is the dialog itself, the first of the pane buttons 1130,
// 1201, 3150 and 3010 that exists on the dialog, is offered on this model
// (by the dialog's page context) and holds the screen point (so that help reaches a disabled
// button); otherwise target unchanged.
HWND Prv_HitTestPaneButtons(HWND dialog, HWND target, POINT screenPoint);
