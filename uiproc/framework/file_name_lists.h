// Whether the file name being edited in the overlay form and colour profile
// management dialogs would repeat a file already listed at the same place.
#pragma once

#include "platform/win_types.h"

// Overlay form file management: list views 1568 (the forms of the place
// being edited) and 1563, file name edit 1572.
BOOL Ui_IsFormFileNameUnique(HWND dialog);
// Colour profile management: list views 1538 and 1533, file name edit 1543.
BOOL Ui_IsProfileFileNameUnique(HWND dialog);
