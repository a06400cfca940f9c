// What the My Tab page tells the other pages about the controls it hosts.
#pragma once

#include "platform/win_types.h"
#include "uiproc/framework/upper_services.h"

// Tab_ControlPlace: in uiproc/framework/upper_services.h.

// The place of controlId when My Tab hosts it: 0 when the page state of
// window has no My Tab record with its marker, no copied templates, or the
// id is not among the hosted controls. The framework's
// Ui_UpperServices::MyTabControlPlace.
int Tab_GetMyTabControlRect(HWND window, int controlId, Tab_ControlPlace* place);
