// What the My Tab page tells the other pages about the controls it hosts.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Where a control of the My Tab child shows: its position in the child in
// pixels (the top corrected by the child's scroll position) and its size.
struct Tab_ControlPlace {
  int32_t Left;
  int32_t Top;
  int32_t Width;
  int32_t Height;
};

// The place of controlId when My Tab hosts it: 0 when the page state of
// window has no My Tab record with its marker, no copied templates, or the
// id is not among the hosted controls.
int Tab_GetMyTabControlRect(HWND window, int controlId, Tab_ControlPlace* place);
