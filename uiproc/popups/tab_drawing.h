// The picture of one index tab, shared by the per-page preview of the Per
// Page Setting popup and the Summary picture of the Caption Detail popup: a
// strip of the sheet with the tab sticking out to its right, fitted into a
// picture rectangle at the scale the tab paper's layout gives, and the
// row's caption written into the tab in the caption's font, turned as the
// caption is turned.
#pragma once

#include <string>
#include <vector>

#include "common/per_page_list.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Colours of the picture: sheet and tab, the outline of the filled shape.
#define POP_TAB_FILL RGB(0xF2, 0xD7, 0xA6)
#define POP_TAB_OUTLINE RGB(0xFF, 0xFF, 0xFF)
// A tab is never drawn at a finer scale than that of a tab this long
// (tenths of a millimetre).
#define POP_TAB_FIT_PITCH 378
// At most this many characters of a caption line are drawn.
#define POP_CAPTION_LINE_CHARS 100

// The eight points of the shape, in drawing order: the sheet strip's
// top-left and bottom-left corners, its bottom-right corner, the foot of
// the tab's base, the tab's outer bottom and top corners, the head of its
// base and the strip's top-right corner. The tab's base on the sheet is
// points 3 to 6, its outer edge points 4 and 5.
struct Pop_TabGeometry {
  POINT Points[8];
  int Slant;          // the tab's slanted ends, in pixels across the edge
  int CaptionHeight;  // the caption's line height in pixels
};

// Where the shape lies and how big the caption is, fitted into the
// rectangle: false when nothing is to be drawn (a caption size of 0, a
// paper length of 0, a layout without tabs or without room for them).
bool Pop_FitTabShape(const Pop_TabText* caption, const Pop_TabSetting* tabs, int left, int top,
                     int right, int bottom, int paperLength, Pop_TabGeometry* geometry);

// Draws the shape and then the caption into it; nothing when the fit
// fails. The paper width is not used. The page context gives the colour
// mode.
void Pop_TabShapeMetrics(HDC dc, const void* context, const Pop_TabText* caption,
                         const Pop_TabSetting* tabs, const Pop_PerPageRow* row, int left, int top,
                         int right, int bottom, int paperWidth, int paperLength);

// The caption's font at that height: the installed face (italic for
// styles 2 and 3), escapement and orientation 900 for a flipped caption
// (1), else 2700; weight 700 for styles 1 and 3; a vertical caption (2)
// names the face with a leading "@", which picks the vertical form of an
// East Asian face.
void Pop_MakeCaptionFont(LOGFONTW* font, const Pop_TabText* caption, HDC dc, int height);

// The lines of a caption: a carriage return (and a line feed after it), or
// a line feed alone, ends a line; a caption ending with a line break has
// no empty last line. Lines are cut to 100 characters.
std::vector<std::u16string> Pop_CaptionLines(const WCHAR* text, size_t capacity);

// The caption lines of a row written into the tab of the geometry, clipped
// to the tab's outline.
void Pop_DrawTabCaption(const Pop_TabGeometry& geometry, HDC dc, const void* context,
                        const Pop_TabText* caption, const Pop_PerPageRow* row);

// One caption line: the font made from the LOGFONT, the alignment, clipped
// to the rectangle; with colour mode 1 (black and white) the colour's
// grey.
void Pop_DrawCaptionLine(COLORREF colour, HDC dc, const LOGFONTW* font, int x, int y,
                         const std::u16string& text, const RECT* clip, UINT alignment,
                         int colourMode);
// The grey of a colour: (red x 30 + green x 59 + blue x 11) / 100 in each
// channel.
COLORREF Pop_CaptionGrey(COLORREF colour);
