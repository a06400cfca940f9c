// Fitting the job's watermark text to each resolution of the model: in a
// plug-in host's sheet the host prints the watermark itself, so the pages
// find for every resolution the largest size (from the watermark's own
// size down) at which the rotated text still fits the printable area of
// the paper. The size of the resolution the job prints at, when it had to
// be lowered, is kept for the stop-icon rules (Ui_GetWatermarkFitResult).
#pragma once

#include "platform/win_types.h"

// The smallest size the search goes down to (points): the smallest size a
// watermark can be given.
#define TAB_WATERMARK_MIN_SIZE 7

// The largest size from start down to minimum, one point at a time, at
// which fits(size, data) answers TRUE; minimum when none does. *fitted (when
// given) tells whether the size returned fits. A start at or below the
// minimum is tried alone.
int Tab_FitSizeDown(int start, int minimum, BOOL (*fits)(int size, void* data), void* data,
                    BOOL* fitted);

// Fits the watermark of the page's settings to every resolution row of the
// model and keeps the sizes in the page state (Ui_PageState's
// WatermarkFitSizes); both fit-result values are cleared first. Without the
// watermark on, every entry is the watermark's size. Without a screen
// device context, or when the face or a font cannot be had, the fitting ends
// where it is. Does nothing in a native session.
void Tab_FitWatermarkToResolutions(const void* context);
