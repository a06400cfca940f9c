/*
 * Puts page numbers into the cells of an N-up preview. Prv_DrawCellNumbers chooses the arrangement
 * from the duplex and layout settings: two halves, four quadrants or one plain grid. The
 * arrangement cuts the area into cells, finds the page for each cell from the page order and hands
 * both to one of the public drawing loops, which all end in DrawNumber. Halves or quadrants that
 * cannot be built return false before anything is drawn, and the plain grid is tried instead.
 * Nothing is kept between calls.
 */
#include "uiproc/framework/preview_numbers.h"

#include <cstring>

#include "common/sheet_feed.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/preview_drawing.h"

namespace {

// Page counts of the N-up codes 0 to 5.
constexpr int kPagesOfCode[] = {1, 2, 4, 6, 9, 16};

struct NumberBitmap {
  int page;
  int image;
};
// The gaps are pages that never get a number, because grids of 6 pages and more number only their
// corners: a 4 by 4 grid shows 1, 4, 13 and 16, and a second half counting on from it 17, 20, 29
// and 32.
constexpr NumberBitmap kNumbers[] = {
    {1, 307},  {2, 309},  {3, 311},  {4, 313},  {5, 315},  {6, 317},  {7, 319},
    {8, 491},  {9, 321},  {10, 493}, {11, 495}, {12, 497}, {13, 323}, {16, 325},
    {17, 499}, {18, 501}, {20, 503}, {29, 505}, {32, 507},
};
constexpr NumberBitmap kTurnedNumbers[] = {
    {1, 509}, {2, 511}, {3, 513}, {4, 515},  {5, 517},
    {6, 519}, {7, 521}, {9, 523}, {13, 525}, {16, 527},
};
// The four-quadrant records for 16 pages draw 13 and 16 with these.
constexpr int kQuadrantThirteen = 11301;
constexpr int kQuadrantSixteen = 11303;

template <size_t N>
int Lookup(const NumberBitmap (&table)[N], int page) {
  for (const NumberBitmap& n : table)
    if (n.page == page) return n.image;
  return 0;
}

Prv_NumberPair Pair(int image) {
  return image ? Prv_NumberPair{image, image + 1} : Prv_NumberPair{0, 0};
}

// Up to 16 cells of an arrangement with their grid positions.
struct Cells {
  // With several grids in one list, row and column start again at 0 in each grid, since PageAt and
  // CornerOf expect positions within a single grid.
  RECT rect[16];
  int row[16];
  int column[16];
  int count = 0;
};

struct Grid {
  int columns;
  int rows;
};

// The grid of n pages in an area of that shape.
Grid GridOf(int code, bool landscapeShaped) {
  switch (code) {
    case 1:
      return landscapeShaped ? Grid{2, 1} : Grid{1, 2};
    case 2:
      return Grid{2, 2};
    case 3:
      return landscapeShaped ? Grid{3, 2} : Grid{2, 3};
    case 4:
      return Grid{3, 3};
    case 5:
      return Grid{4, 4};
    default:
      return Grid{1, 1};
  }
}

// The cells of the grid of code over area, row by row; with 6, 9 and 16
// pages only the four corner cells.
void AddGridCells(const RECT& area, int code, bool landscapeShaped, Cells* cells) {
  // Appends to cells, so callers build halves and quadrants by repeated calls. A grid adds at most
  // four cells, and four quadrants just fill the 16 places. Cell sizes round down: 100 pixels in 3
  // columns give 33 each, and the last pixel stays unused.
  const Grid g = GridOf(code, landscapeShaped);
  const LONG width = (area.right - area.left) / g.columns;
  const LONG height = (area.bottom - area.top) / g.rows;
  const bool cornersOnly = code >= 3;
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      if (cornersOnly && !((r == 0 || r == g.rows - 1) && (c == 0 || c == g.columns - 1))) continue;
      if (cells->count >= 16) return;
      RECT& cell = cells->rect[cells->count];
      cell.left = area.left + c * width;
      cell.top = area.top + r * height;
      cell.right = cell.left + width;
      cell.bottom = cell.top + height;
      cells->row[cells->count] = r;
      cells->column[cells->count] = c;
      ++cells->count;
    }
}

// The page at a grid position by the page order (4 to 7); 0 for other
// orders.
int PageAt(int order, const Grid& g, int r, int c) {
  // Orders 4 and 6 run along the rows, from the left and from the right; 5 and 7 run down the
  // columns likewise. With 3 columns and 2 rows, the lower left cell (r 1, c 0) is page 4, 2, 6
  // and 6 for orders 4 to 7.
  switch (order) {
    case 4:
      return r * g.columns + c + 1;
    case 5:
      return c * g.rows + r + 1;
    case 6:
      return r * g.columns + (g.columns - 1 - c) + 1;
    case 7:
      return (g.columns - 1 - c) * g.rows + r + 1;
    default:
      return 0;
  }
}

// The corner code of a corner cell of its grid.
int CornerOf(const Grid& g, int r, int c) {
  // Holds for corner cells only: a cell that is not in the top row counts as a bottom one.
  const bool right = c == g.columns - 1;
  return r == 0 ? (right ? PRV_CORNER_TOP_RIGHT : PRV_CORNER_TOP_LEFT)
                : (right ? PRV_CORNER_BOTTOM_RIGHT : PRV_CORNER_BOTTOM_LEFT);
}

bool PairsReversed(int order) {
  return order == 1 || order == 3;
}

// The numbers of the cells first to last - 1, one grid of code in cell
// order, for the page order; false when the order is not one the grid
// knows. reversedTwo says whether two pages run 2, 1.
bool GridPages(int code, bool landscapeShaped, int order, bool reversedTwo, const Cells& cells,
               int first, int last, int* pages) {
  const Grid g = GridOf(code, landscapeShaped);
  for (int i = first; i < last; ++i) {
    // Counted from first, so that each half starts again at page 1.
    const int k = i - first;
    if (code == 0)
      pages[i] = 1;
    else if (code == 1)
      pages[i] = reversedTwo ? 2 - k : k + 1;
    else
      pages[i] = PageAt(order, g, cells.row[i], cells.column[i]);
    if (pages[i] == 0) return false;
  }
  return true;
}

// ---- arrangements ----

bool DrawPlain(BOOL landscape, int code, int order, const RECT& area, HDC dc) {
  Cells cells;
  if (code == 1) {
    // Two pages follow the sheet, not the shape of the area.
    AddGridCells(area, 1, landscape != FALSE, &cells);
  } else {
    if (code >= 2 && (order < 4 || order > 7)) return false;
    AddGridCells(area, code, landscape != FALSE, &cells);
  }
  int pages[16] = {};
  // Order 1 runs 2, 1 on a landscape sheet only; order 3 does so on both.
  const bool reversed = landscape ? PairsReversed(order) : order == 3;
  if (!GridPages(code, landscape != FALSE, order, reversed, cells, 0, cells.count, pages))
    return false;
  Prv_DrawGridNumbers(cells.rect, dc, cells.count, pages);
  return cells.count > 0;
}

// The two halves of the cell area: left and right on a landscape sheet,
// top and bottom on a portrait one, each with the grid of code for its own
// shape; cells next to the middle line keep clear of it.
void HalvesCells(BOOL landscape, int code, const RECT& area, Cells* cells, int* secondFirst) {
  RECT first = area;
  RECT second = area;
  if (landscape) {
    const LONG middle = area.left + (area.right - area.left) / 2;
    first.right = middle;
    second.left = middle;
  } else {
    const LONG middle = area.top + (area.bottom - area.top) / 2;
    const LONG gap = code == 4 ? 2 : 1;
    first.bottom = middle - gap;
    second.top = middle + gap;
  }
  // Half of a landscape sheet is upright and half of a portrait one lies flat, so the grid takes
  // the opposite shape: two pages on each half of a landscape sheet stand one above the other.
  AddGridCells(first, code, !landscape, cells);
  *secondFirst = cells->count;
  AddGridCells(second, code, !landscape, cells);
  if (landscape && code >= 3) {
    for (int i = 0; i < cells->count; ++i) {
      // Matches only cells that touch the middle line. When rounding has left spare pixels, the
      // first half's cells end short of it already and stay as they are.
      if (cells->rect[i].right == first.right) cells->rect[i].right -= 1;
      if (cells->rect[i].left == second.left) cells->rect[i].left += 1;
    }
  }
}

// The row of one halves family: group 0 consecutive pages, 1 the same
// pages in both halves, 2 and 3 the first or the second half turned.
bool DrawHalves(BOOL landscape, int code, int order, int group, bool booklet, const RECT& area,
                HDC dc) {
  bool reversed = false;
  // Two pages per half accept orders 0 to 3 in a booklet, but only 2 and 3 on a landscape sheet
  // and 0 and 1 on a portrait one otherwise. False sends the caller to the plain grid.
  if (code == 1) {
    if (booklet) {
      if (order > 3) return false;
      reversed = PairsReversed(order);
    } else if (landscape) {
      if (order != 2 && order != 3) return false;
      reversed = order == 3;
    } else {
      if (order != 0 && order != 1) return false;
      reversed = order == 1;
    }
  } else if (code >= 2 && (order < 4 || order > 7)) {
    return false;
  }
  Cells cells;
  int second = 0;
  HalvesCells(landscape, code, area, &cells, &second);
  int pages[16] = {};
  if (!GridPages(code, !landscape, order, reversed, cells, 0, second, pages) ||
      !GridPages(code, !landscape, order, reversed, cells, second, cells.count, pages))
    return false;
  const int perHalf = second;
  const int k = kPagesOfCode[code];

  Prv_NumberPair row[PRV_NUMBER_ROW_CELLS] = {};
  int corners[PRV_NUMBER_ROW_CELLS] = {};
  BYTE top[PRV_NUMBER_ROW_CELLS] = {};
  const int count = cells.count < PRV_NUMBER_ROW_CELLS ? cells.count : PRV_NUMBER_ROW_CELLS;
  for (int i = 0; i < count; ++i) {
    const bool inFirst = i < perHalf;
    const int index = inFirst ? i : i - perHalf;
    const bool turnedHalf = !booklet && ((group == 2 && inFirst) || (group == 3 && !inFirst));
    int image;
    // With four pages per half in order 4, the turned half reads 4, 3, 2, 1 instead of 1, 2, 3, 4:
    // its cell 0 takes the page of cell 3. Booklets never have a turned half.
    if (turnedHalf) {
      // The half turned by 180 degrees: the last cell's page comes first.
      image = Prv_GetTurnedNumberImage(pages[(inFirst ? 0 : perHalf) + perHalf - 1 - index]);
      // A number normally sits at the bottom of its cell, which is the top once the half is
      // turned.
      top[i] = 1;
    } else {
      // Both halves were numbered from 1, so consecutive pages need k added in the second: with
      // four pages per half its first cell shows 1 + 4 = 5.
      const int page = pages[i] + ((!booklet && group == 0 && !inFirst) ? k : 0);
      image = Prv_GetNumberImage(page);
    }
    row[i] = Pair(image);
    if (code >= 4) {
      const Grid g = GridOf(code, !landscape);
      corners[i] = CornerOf(g, cells.row[i], cells.column[i]);
    }
  }
  Prv_DrawNumberRow(count, corners, dc, cells.rect, row, top);
  return true;
}

int RepeatRecordIndex(BOOL landscape, int code, int order) {
  // These indexes must match the blocks Prv_GetRepeatRecord decodes: 9 pages in order 6 give 15 +
  // 2 = 17. With 4 pages or more, an order outside 4 to 7 falls back to record 0, page 1 in each
  // quadrant.
  if (code == 0) return 0;
  if (code == 1) return (order == 0 || order == 2) ? 1 : 2;
  if (order < 4 || order > 7) return 0;
  const int step = order - 4;
  switch (code) {
    case 2:
      return 3 + step;
    case 3:
      return (landscape ? 7 : 11) + step;
    case 4:
      return 15 + step;
    default:
      return 19 + step;
  }
}

bool DrawQuadrants(BOOL landscape, int code, int order, const RECT& area, HDC dc) {
  const int index = RepeatRecordIndex(landscape, code, order);
  Prv_RepeatRecord record;
  if (!Prv_GetRepeatRecord(index, &record)) return false;
  // The record decides how many cells each quadrant holds.
  const int cellCode = record.count == 4 ? 0 : record.count == 8 ? 1 : code;
  const LONG halfWidth = (area.right - area.left) / 2;
  const LONG halfHeight = (area.bottom - area.top) / 2;
  Cells cells;
  // Quadrants go top-left, top-right, bottom-left, bottom-right, and each one's cells stay
  // together, as Prv_DrawRepeatNumbers repeats its entries once per quadrant.
  for (int q = 0; q < 4; ++q) {
    const LONG left = area.left + (q % 2) * halfWidth;
    const LONG top = area.top + (q / 2) * halfHeight;
    AddGridCells(RECT{left, top, left + halfWidth, top + halfHeight}, cellCode, landscape != FALSE,
                 &cells);
  }
  // Moves the right-hand cells that hold 13 or 16, the pages with quadrant pictures of their own:
  // 16 at the bottom right in order 4, 13 and 16 in order 5, 13 at the bottom right in order 6.
  // Order 7 has 1 and 4 on the right and needs no shift.
  if (cellCode == 5 && order >= 4 && order <= 6) {
    for (int i = 0; i < cells.count; ++i) {
      const int corner = i % 4;  // top-left, top-right, bottom-left, bottom-right
      if (corner == 3 || (order == 5 && corner == 1)) OffsetRect(&cells.rect[i], 2, 0);
    }
  }
  if (cells.count < record.count) return false;
  Prv_DrawRepeatNumbers(cells.rect, dc, &record);
  return true;
}

// Where a number of size (w, h) sits in cell.
POINT NumberOrigin(const RECT& cell, LONG w, LONG h, int corner, bool top) {
  switch (corner) {
    case PRV_CORNER_TOP_LEFT:
      return POINT{cell.left + 1, cell.top + 1};
    case PRV_CORNER_TOP_RIGHT:
      return POINT{cell.right - w - 1, cell.top + 1};
    case PRV_CORNER_BOTTOM_LEFT:
      return POINT{cell.left + 1, cell.bottom - h - 1};
    case PRV_CORNER_BOTTOM_RIGHT:
      return POINT{cell.right - w - 1, cell.bottom - h - 1};
    default:
      return POINT{cell.left + (cell.right - cell.left - w) / 2,
                   top ? cell.top + 1 : cell.bottom - h - 1};
  }
}

void DrawNumber(HDC dc, const RECT& cell, int image, int mask, int corner, bool top) {
  // Callers pass image + 1 as the mask even for a page without a picture; this check keeps that
  // mask id 1 from being used.
  if (!image) return;
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  const POINT at = NumberOrigin(cell, size.cx, size.cy, corner, top);
  Prv_DrawMaskedBitmap(dc, image, mask, at.x, at.y);
}

}  // namespace

int Prv_GetNumberImage(int page) {
  return Lookup(kNumbers, page);
}

int Prv_GetTurnedNumberImage(int page) {
  return Lookup(kTurnedNumbers, page);
}

int Prv_LayoutGroup(const OEMDEV* record) {
  // Group 0, consecutive pages, is also the answer for a layout that is off and for modes without
  // a group.
  if (!record || !record->bLayout) return 0;
  switch (record->nLayoutMode) {
    case 1:
      return 1;
    case 2:
    case 4:
      return 2;
    case 3:
    case 5:
      return 3;
    default:
      return 0;
  }
}

BOOL Prv_IsLayoutActive(const OEMDEV* record) {
  return record && record->bLayout && record->nLayoutMode < 6;
}

BOOL Prv_LayoutSplitsSheet(const OEMDEV* record, BOOL landscape) {
  // Modes 2 and 3 split only a landscape sheet, 4 and 5 only a portrait one; on the other shape
  // Prv_DrawCellNumbers falls through to the plain grid.
  if (!record || !record->bLayout) return FALSE;
  const int mode = record->nLayoutMode;
  return mode == 0 || mode == 1 || (landscape && (mode == 2 || mode == 3)) ||
         (!landscape && (mode == 4 || mode == 5));
}

BOOL Prv_GetRepeatRecord(int index, Prv_RepeatRecord* record) {
  if (!record) return FALSE;
  // Cleared before the index check, so a failed call leaves a record with count 0, which
  // Prv_DrawRepeatNumbers ignores.
  std::memset(record, 0, sizeof *record);
  if (index < 0 || index >= PRV_REPEAT_RECORDS) return FALSE;
  if (index == 0) {
    record->count = 4;
    record->entries[0] = {Prv_GetNumberImage(1), Prv_GetNumberImage(1) + 1, PRV_CORNER_NONE};
    return TRUE;
  }
  if (index <= 2) {
    record->count = 8;
    for (int k = 0; k < 2; ++k) {
      const int page = index == 1 ? k + 1 : 2 - k;
      record->entries[k] = {Prv_GetNumberImage(page), Prv_GetNumberImage(page) + 1,
                            PRV_CORNER_NONE};
    }
    return TRUE;
  }
  // Records 3 to 22: the corner pages of one grid in one page order.
  int code;
  bool landscapeShaped = false;
  int first;
  // Each block holds orders 4 to 7 of one grid. Index 12 is 1 past first = 11, so it is order 5 on
  // 2 columns and 3 rows, with corner pages 1, 4, 3 and 6.
  if (index <= 6) {
    code = 2, first = 3;
  } else if (index <= 10) {
    code = 3, first = 7, landscapeShaped = true;
  } else if (index <= 14) {
    code = 3, first = 11;
  } else if (index <= 18) {
    code = 4, first = 15;
  } else {
    code = 5, first = 19;
  }
  const int order = 4 + (index - first);
  const Grid g = GridOf(code, landscapeShaped);
  // Same corner sequence as AddGridCells produces; the k + 1 stored below relies on the corner
  // codes counting from 1 in this sequence.
  const int rows[4] = {0, 0, g.rows - 1, g.rows - 1};
  const int columns[4] = {0, g.columns - 1, 0, g.columns - 1};
  record->count = 16;
  for (int k = 0; k < 4; ++k) {
    const int page = PageAt(order, g, rows[k], columns[k]);
    int image = Prv_GetNumberImage(page);
    if (code == 5 && page == 13) image = kQuadrantThirteen;
    if (code == 5 && page == 16) image = kQuadrantSixteen;
    record->entries[k] = {image, image + 1, k + 1};
  }
  return TRUE;
}

void Prv_DrawGridNumbers(const RECT* cells, HDC dc, int count, const int* values) {
  if (!cells || !values) return;
  for (int i = 0; i < count; ++i) {
    const int image = Prv_GetNumberImage(values[i]);
    DrawNumber(dc, cells[i], image, image + 1, PRV_CORNER_NONE, false);
  }
}

void Prv_DrawNumberRow(int count, const int* corners, HDC dc, const RECT* cells,
                       const Prv_NumberPair* row, const BYTE* topFlags) {
  if (!cells || !row) return;
  if (count > PRV_NUMBER_ROW_CELLS) count = PRV_NUMBER_ROW_CELLS;
  for (int i = 0; i < count; ++i)
    DrawNumber(dc, cells[i], row[i].image, row[i].mask, corners ? corners[i] : PRV_CORNER_NONE,
               topFlags && topFlags[i]);
}

void Prv_DrawRepeatNumbers(const RECT* cells, HDC dc, const Prv_RepeatRecord* record) {
  if (!cells || !record) return;
  const int count = record->count;
  if (count != 4 && count != 8 && count != 16) return;
  // The record holds one quadrant's entries: with count 8 the period is 2, and cell 5 shows entry
  // 1.
  const int period = count / 4;
  for (int i = 0; i < count; ++i) {
    const Prv_RepeatEntry& e = record->entries[i % period];
    DrawNumber(dc, cells[i], e.image, e.mask, e.corner, false);
  }
}

void Prv_DrawCellNumbers(BOOL landscape, const OEMDEV* record, const RECT* area, HDC dc) {
  if (!record || !area || !dc) return;
  const int code = Ui_GetEffectiveNup(record);
  // Must precede the arrangements, as DrawHalves indexes kPagesOfCode with the code.
  if (code < 0 || code > 5) return;
  const int order = record->nPageLayout;
  bool drawn = false;
  // A booklet takes precedence over any layout setting and shows the same pages, unturned, in both
  // halves.
  if (record->nDuplex == 3 || record->nDuplex == 4)
    drawn = DrawHalves(landscape, code, order, 1, true, *area, dc);
  else if (Prv_LayoutSplitsSheet(record, landscape))
    drawn = DrawHalves(landscape, code, order, Prv_LayoutGroup(record), false, *area, dc);
  else if (record->bLayout && record->nLayoutMode == 7)
    drawn = DrawQuadrants(landscape, code, order, *area, dc);
  // Covers both a sheet without an arrangement and one whose arrangement refused the order. With 4
  // pages or more the plain grid needs orders 4 to 7 as well, and otherwise no numbers appear.
  if (!drawn) DrawPlain(landscape, code, order, *area, dc);
}
