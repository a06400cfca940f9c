// The 32-bit up-down messages the popups send: range and position beyond
// the 16 bits of the older messages.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// UDM_SETRANGE32 to the dialog's control: the minimum in wParam, the
// maximum in lParam.
void Pop_UpDownSetRange32(HWND dialog, int controlId, int32_t maximum, int32_t minimum);
// UDM_SETPOS32 to the dialog's control: wParam 0, the position in lParam.
void Pop_UpDownSetPos32(HWND dialog, int controlId, int32_t position);
