// Text output: how a string reaches the printer (a resident device font,
// a downloaded TrueType font or downloaded glyph images), the text state it
// sets (font, size, scale, shear, boldness, angle), the spacing of its
// glyphs and the Text operator, with the helpers the rendering core shares.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// 1 when the Japanese device fonts print the UTF-16 unit: the units code
// page 932 maps to a code and back to the same unit, less the control
// characters, the user-defined area and the single bytes 0xA0, 0xFD-0xFF
// (7,484 units from U+0020 to U+FFE5).
int Draw_IsCp932Char(WORD unit);

// The length times the context's viewport x extent divided by its window x
// extent, rounded half away from zero; -1 when the window extent is 0 or
// the result does not fit 32 bits.
int Draw_LogicalToDeviceX(HDC dc, int length);

// How a string goes to the printer.
enum Draw_TextPath {
  DRAW_TEXT_DEVICE = 0,  // a printer-resident font
  DRAW_TEXT_DOWNLOAD,    // TrueType outlines downloaded
  DRAW_TEXT_BITMAP,      // glyph images downloaded
};

// The angle in degrees (0..359) of the baseline of a font whose transform is
// given, from the transformed vector (0, -em) in 28.4; 270 when it has no
// height.
SHORT Draw_GetTextAngle(XFORMOBJ* xform, LONG em);
// The em height in device pixels: the length of (0, -em) transformed, at
// least 0.
LONG Draw_GetEmPixelHeight(XFORMOBJ* xform, LONG em);
// The x and y advances (cGlyphs each; the last stays 0) from each glyph of
// the string to the next: from the glyphs' advance widths turned by the
// angle when the string says its glyphs are placed by them, else from the
// positions. deviceFont: the font is a device font GDI realised. FALSE when
// the positions cannot be had.
BOOL Draw_EnumStringGlyphs(Rdr_Pdev* pdev, STROBJ* string, FONTOBJ* font, SHORT angle,
                           BOOL deviceFont, SHORT* xAdvances, SHORT* yAdvances);
