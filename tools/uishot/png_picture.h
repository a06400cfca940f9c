// Writing a picture of a window (a 32-bit DIB section) as a PNG file, with
// the window frame and caption the headless window manager does not draw.
#pragma once

#include <string>

#include "platform/win_gdi.h"

// Frames a window's picture as the system would show it: a border, and for
// a window with a caption its title bar with the title and a close box.
// Answers a new 32-bit DIB section the caller deletes.
HBITMAP Uishot_Frame(HBITMAP client, const std::u16string& title, bool caption,
                     bool closeEnabled = true);
// Encodes a 32-bit DIB section as an RGB PNG; false with a message when
// it cannot be written.
bool Uishot_WritePng(HBITMAP picture, const std::string& path, std::string& error);
