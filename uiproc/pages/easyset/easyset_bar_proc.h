// The message handler of the Easy Set bar at the top of every document
// page: it loads the sheet's preset list and list cache as the page is
// made, applies the preset picked in list 1132, opens Save (1133) and
// Edit (1134), keeps the list and buttons in line as the page is shown,
// writes the order and the list cache when the sheet is applied, and
// releases them with the page.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// Chained into every document page procedure with every message before
// the page handles it; the result means nothing to the page. The My Tab
// child hands its messages with the My Tab page window.
LRESULT EasySet_BarProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// In a plug-in host: the host's common items (paper, orientation, media
// type, source, copies and collation, pages per sheet, duplex, colour
// intent, TrueType, resolution) and the public DEVMODE brought into line
// with the private settings, after a preset was applied. Nothing in the
// native host.
void EasySet_UpdateCmnOptItems(HWND page, const void* context);
