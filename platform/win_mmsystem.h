// The multimedia timer.
#pragma once

#include "platform/win_types.h"

// Milliseconds as the tick count counts them (held and moved on with it).
PLATAPI DWORD WINAPI timeGetTime(void);
