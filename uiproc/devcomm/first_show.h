// The checks a document sheet runs when its first page is shown.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// Chained into every document page procedure: on WM_INITDIALOG the
// first-show checks, on message 33268 their deferred part. The result
// means nothing to the page.
LRESULT Auth_FirstShowHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
