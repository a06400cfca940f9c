// The graphics engine's own rendering of a document: the engine draws every
// call into a bitmap of the device's page, with no driver in between, and
// each page is kept as a picture of the whole sheet at a chosen resolution.
// What the printer prints is compared with these pictures.
#pragma once

#include "platform/gdi_session.h"
#include "tools/common/rgb_png.h"

// A page drawn at the device's resolution, seen at a lower one. Rasterisers
// differ in how they bring finer detail down to a pixel, so three pictures
// are kept: the device pixel under each pixel's centre (`page`, the picture
// of the page), the mean of the device pixels the pixel covers (`mean`: how
// fine patterns look) and the darkest of them (`darkest`: a line thinner
// than a pixel still darkens it).
struct Ref_SheetPictures {
  Tool_Picture page;
  Tool_Picture mean;
  Tool_Picture darkest;
};

// The pictures of a page drawn on `surface` (the device's printable area at
// caps.ptlPhysOffset on a sheet of caps.szlPhysSize pixels, at
// caps.ulLogPixelsX/Y dots per inch) at `dpi`, white off the printable area.
Ref_SheetPictures Ref_SheetPicture(SURFOBJ* surface, const GDIINFO& caps, unsigned dpi);
