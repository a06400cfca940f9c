// The page numbers of the paper picture: small number bitmaps in the cell
// area that show where each page of an N-up sheet, a booklet sheet, a
// two-halves layout or a four-quadrant layout lands. Cells are worked out
// from the cell area; a number without a bitmap is left out.
#pragma once

#include "common/oemdev.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Where a number sits in its cell.
#define PRV_CORNER_NONE 0  // centred: at the top with the top flag, else at the bottom
#define PRV_CORNER_TOP_LEFT 1
#define PRV_CORNER_TOP_RIGHT 2
#define PRV_CORNER_BOTTOM_LEFT 3
#define PRV_CORNER_BOTTOM_RIGHT 4

// Cells a number row covers at most (two halves of four corner cells).
#define PRV_NUMBER_ROW_CELLS 8
// Repeat records of the four-quadrant layout, index 0 to 22.
#define PRV_REPEAT_RECORDS 23

// One number of a row: image and mask (0, 0 draws nothing).
struct Prv_NumberPair {
  int image;
  int mask;
};

// One number of a repeat record and the corner it sits in.
struct Prv_RepeatEntry {
  int image;
  int mask;
  int corner;
};
// Cells 4, 8 or 16; cell i shows entry i modulo (count / 4).
struct Prv_RepeatRecord {
  int count;
  Prv_RepeatEntry entries[4];
};

// The bitmap of a page number, plain and turned by 180 degrees; 0 for a
// number without one. The mask is the image id + 1.
int Prv_GetNumberImage(int page);
int Prv_GetTurnedNumberImage(int page);

// 0 without bLayout; with it: mode 1 gives 1, modes 2 and 4 give 2, modes
// 3 and 5 give 3, other modes 0.
int Prv_LayoutGroup(const OEMDEV* record);
// bLayout with a layout mode below 6.
BOOL Prv_IsLayoutActive(const OEMDEV* record);
// bLayout with mode 0 or 1, modes 2 and 3 on a landscape sheet, modes 4
// and 5 on a portrait one: the layout cuts this sheet into two halves.
BOOL Prv_LayoutSplitsSheet(const OEMDEV* record, BOOL landscape);

// Repeat record index 0 to 22; FALSE (record zeroed) for other indexes.
BOOL Prv_GetRepeatRecord(int index, Prv_RepeatRecord* record);

// For each cell, the plain number of values[i] centred horizontally, its
// bottom 1 pixel above the cell's bottom.
void Prv_DrawGridNumbers(const RECT* cells, HDC dc, int count, const int* values);
// One number per cell from row: at the cell's corner (1 pixel inside both
// edges) when corners (may be null) names one, else centred horizontally 1
// pixel below the top (topFlags[i], may be null) or 1 pixel above the
// bottom.
void Prv_DrawNumberRow(int count, const int* corners, HDC dc, const RECT* cells,
                       const Prv_NumberPair* row, const BYTE* topFlags);
// The cells of a four-quadrant layout with the numbers of record.
void Prv_DrawRepeatNumbers(const RECT* cells, HDC dc, const Prv_RepeatRecord* record);

// The numbers of the record's arrangement in the cell area of a sheet
// (landscape: the sheet is the landscape one): booklet, two halves, four
// quadrants, and the plain N-up grid when the arrangement tried drew
// nothing.
void Prv_DrawCellNumbers(BOOL landscape, const OEMDEV* record, const RECT* area, HDC dc);
