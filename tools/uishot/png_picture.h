// Writing a picture of a window (a 32-bit DIB section) as a PNG file, with
// the window frame and caption the headless window manager does not draw.
#pragma once

#include <string>
#include <vector>

#include "platform/win_gdi.h"

// A window shown above the framed one (the open list of a combo box), by
// its client area's picture and its rectangles, in pixels from the framed
// window's client origin; a frame rectangle larger than the client area
// gets a one-pixel border.
struct Uishot_Piece {
  HBITMAP client;
  RECT clientRect;
  RECT frameRect;
};
// Frames a window's picture as the system would show it: a border, and for
// a window with a caption its title bar with the title and a close box;
// the windows `above` it over it, the picture grown to hold them.
// Answers a new 32-bit DIB section the caller deletes.
HBITMAP Uishot_Frame(HBITMAP client, const std::u16string& title, bool caption,
                     bool closeEnabled = true, const std::vector<Uishot_Piece>& above = {});
// Encodes a 32-bit DIB section as an RGB PNG; false with a message when
// it cannot be written.
bool Uishot_WritePng(HBITMAP picture, const std::string& path, std::string& error);
