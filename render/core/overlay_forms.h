// The overlay forms a held job prints under or over its pages.
#pragma once

#include "platform/win_types.h"
#include "render/device/pdev.h"

// Loads overlay form `form` (a position in the form list) into the page
// store; FALSE when it cannot be read.
BOOL Rdr_LoadFormOverlay(Rdr_Pdev* pdev, SHORT form);
// The overlay of the page: under the page's drawing (over 0) or over it
// (over 1), when the job prints one there.
void Rdr_ApplyOverlayAt(Rdr_Pdev* pdev, int over);
