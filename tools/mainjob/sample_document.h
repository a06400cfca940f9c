// The sample document of the main job: text in TrueType faces (a line of
// it Japanese, some of it turned, bold and italic faces and simulated ones)
// and in a face the document's settings pair with a resident printer font;
// lines of several widths, dashes, ends and corners; Bezier curves; filled,
// hatched and clipped shapes; gradients; a photograph-like image and a
// bitmap with a palette; on A4 pages portrait and landscape, drawn through
// the graphics engine's print session.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi_session.h"

struct Sample_Result {
  int pages = 0;    // pages begun and sent
  int calls = 0;    // drawing calls made
  int refused = 0;  // drawing calls the driver or the engine answered FALSE
};

// Where the pages of the sample document go. Each page is begun in its
// orientation, drawn on the print session the device answers, and ended.
class Sample_Device {
 public:
  virtual ~Sample_Device() = default;
  // The print session of a page begun in that orientation; NULL when the
  // page cannot begin.
  virtual HDC BeginPage(bool landscape) = 0;
  virtual bool EndPage() = 0;
};

// The pages of the sample document, in order: title, chart, lines and
// shapes (portrait), pictures (landscape).
#define SAMPLE_PAGES 4
bool Sample_PageIsLandscape(int page);

// Draws the pages onto the device; false when a page cannot be begun or
// ended.
bool Sample_DrawDocument(Sample_Device* device, Sample_Result* result);
// The same for the pages first to last (counted from 0) alone: a shorter
// document of the sample's pages.
bool Sample_DrawPages(Sample_Device* device, int first, int last, Sample_Result* result);

// The photograph of the sample document's picture page, as a camera's
// picture reaches an application: SAMPLE_PHOTO_WIDTH x SAMPLE_PHOTO_HEIGHT
// pixels of 24 bits (B, G, R), bottom row first as in a DIB, rows of
// *stride bytes. The page draws it stretched to its place.
#define SAMPLE_PHOTO_WIDTH 2400
#define SAMPLE_PHOTO_HEIGHT 1500
std::vector<uint8_t> Sample_Landscape(LONG width, LONG height, LONG* stride);

// The bitmap with a palette of the picture page: SAMPLE_TILES_WIDTH x
// SAMPLE_TILES_HEIGHT pixels of 4 bits (high nibble first), top row first,
// rows of *stride bytes, with its 16 colours.
#define SAMPLE_TILES_WIDTH 96
#define SAMPLE_TILES_HEIGHT 64
std::vector<uint8_t> Sample_Tiles(LONG* stride, std::vector<COLORREF>* palette);
