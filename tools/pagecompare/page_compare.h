// Comparing a drawn page with the printed one: their sizes, then the share
// of pixels whose colour is the same within a tolerance, and a picture of
// where they differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/rgb_png.h"

struct Cmp_Result {
  bool sameSize = false;     // the sizes agree, to the rounding of a sheet
  bool rounded = false;      // they differ by that rounding: the common area is compared
  bool turned = false;       // the drawn page was turned a quarter to the sheet
  uint64_t pixels = 0;       // pixels compared
  uint64_t within = 0;       // of them, within the tolerance (at the place or beside it)
  uint64_t inPlace = 0;      // of them, within the tolerance at the same place
  uint64_t inked = 0;        // pixels not white in either picture
  uint64_t inkedWithin = 0;  // of them, within the tolerance
  double Share() const { return pixels ? 100.0 * double(within) / double(pixels) : 0; }
  double InPlaceShare() const { return pixels ? 100.0 * double(inPlace) / double(pixels) : 0; }
  double InkShare() const { return inked ? 100.0 * double(inkedWithin) / double(inked) : 100; }
};

// A page drawn landscape prints turned on a portrait sheet: a quarter turn
// counter-clockwise (the page's top runs along the sheet's left edge).
Tool_Picture Cmp_TurnCounterClockwise(const Tool_Picture& picture);

// Compares `printed` with `drawn` (turned first when the printed sheet has
// the drawn page's width and height exchanged). A printed pixel is within
// the tolerance when none of its channels differs by more than `tolerance`
// from the drawn pixel at its place or, with `reach` 1, from one of the
// eight beside it (rasterisers place an edge that runs through a pixel on
// either side of it), in `drawn` or in one of `alternates`: pictures of the
// same page, of the same size, under other rules of bringing finer detail
// down to a pixel. `difference` (may be null) gets a picture of the printed
// sheet: pixels within the tolerance faded to grey, the others red where
// the print is lighter than the drawing, blue where it is darker, orange
// where only the colour differs. Sizes that differ by at most two pixels
// each way (a sheet's size in pixels rounded otherwise) compare their
// common area; other sizes compare nothing.
Cmp_Result Cmp_ComparePages(const Tool_Picture& drawn, const std::vector<Tool_Picture>& alternates,
                            const Tool_Picture& printed, unsigned tolerance, unsigned reach,
                            Tool_Picture* difference);
