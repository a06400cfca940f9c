// State shared by the attach code and the device-font list of QUARTENF.
#pragma once

#include "platform/win_types.h"

// The library's own module, kept on process attach: the model file is looked
// for beside it and the face metrics are its resources.
extern HINSTANCE g_XLFontInstance;

// Frees the enable list and the font list (TermXLFontData's work).
void XLFont_FreeLists(void);
