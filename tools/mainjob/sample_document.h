// The sample document of the main job: a few pages of text in TrueType
// faces (a line of it Japanese, some of it turned) and in a face the
// document's settings pair with a resident printer font, lines, rectangles,
// fills and a photograph-like image, drawn through the graphics engine's
// print session.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi_session.h"

struct Sample_Result {
  int pages = 0;    // pages begun and sent
  int calls = 0;    // drawing calls made
  int refused = 0;  // drawing calls the driver or the engine answered FALSE
};

// Draws the pages into an open document of the print session `dc`; false
// when a page cannot be begun or sent. With `application` (the
// application's printer DC the session belongs to) pages begin and end as
// an application's do, with their document events (StartPage, EndPage);
// without it, on the session itself.
bool Sample_PrintDocument(HDC dc, HDC application, Sample_Result* result);

// The photograph of the sample document's third page: SAMPLE_PHOTO_WIDTH x
// SAMPLE_PHOTO_HEIGHT pixels of 24 bits (B, G, R), top row first, rows of
// *stride bytes.
#define SAMPLE_PHOTO_WIDTH 320
#define SAMPLE_PHOTO_HEIGHT 200
std::vector<uint8_t> Sample_Landscape(LONG width, LONG height, LONG* stride);
