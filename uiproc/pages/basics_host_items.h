// What the Basics page does for a plug-in host after an Easy Set was
// applied; the Easy Set bar calls it without the rest of the page.
#pragma once

#include "platform/win_types.h"

// After a plug-in host applied an Easy Set: the OHP interleave goes off
// when the copies it brought are uncollated (nothing in a native session).
void Tab_ClearPendingAuthRefresh(HWND page, const void* context);
