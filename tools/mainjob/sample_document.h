// The sample document of the main job: a few pages of text in a TrueType
// face, lines, rectangles, fills and a photograph-like image, drawn through
// the graphics engine's print session.
#pragma once

#include "platform/gdi_session.h"

struct Sample_Result {
  int pages = 0;    // pages begun and sent
  int calls = 0;    // drawing calls made
  int refused = 0;  // drawing calls the driver or the engine answered FALSE
};

// Draws the pages into an open document; false when a page cannot be begun
// or sent.
bool Sample_PrintDocument(HDC dc, Sample_Result* result);
