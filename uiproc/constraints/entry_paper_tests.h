// The rule tests of the entry paper selections: whether the entry paper
// chosen for a place (the input tray 3014, the front cover 3020, the back
// cover 3023, the perfect binding cover 3017) has a media type, weight or
// pre-punched value.
#pragma once

#include "platform/win_types.h"

// 1 when the chosen entry paper has the value. out: 0 the place has an
// entry paper, 1 it has none, 2 no record applies (the result is then 0).
int Pop_SelectionMediaTypeIs(HWND dialog, int comboId, int value, int* out);
int Pop_SelectionMediaWeightIs(HWND dialog, int comboId, int value, int* out);
int Pop_SelectionPrePunchedIs(HWND dialog, int comboId, int value, int* out);

// The first of the 257 entry paper rows (372 bytes each) whose entry number
// (16 bits at 304) equals number, or null.
BYTE* Pop_FindEntryPaperName(BYTE* rows, int number);
#define POP_ENTRY_PAPER_ROWS 257
#define POP_ENTRY_PAPER_ROW_SIZE 372
#define POP_ENTRY_PAPER_NUMBER 304
