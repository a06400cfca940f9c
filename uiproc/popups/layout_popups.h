// The popups of the Layout page (binding margin, print position, N-up
// style, booklet) and the Basics page's offset popup: their templates, the
// controls a caller or test names, and the rules of their pictures.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// ---- Offset Setting ----
#define POP_OFFSET_TEMPLATE 217
#define POP_OFFSET_BY_COPIES 3233
#define POP_OFFSET_COPIES 3234
#define POP_OFFSET_BY_SHEETS 3236
#define POP_OFFSET_SHEETS 3237
#define POP_OFFSET_SHEETS_COPIES 3239
#define POP_OFFSET_UNCOLLATED 3240
#define POP_OFFSET_RELAY 3242

// ---- Binding Margin Setting ----
#define POP_BINDING_TEMPLATE 117
#define POP_BINDING_PICTURE 1591
#define POP_BINDING_PARALLEL 1242
#define POP_BINDING_STRETCH 1243
#define POP_BINDING_FRONT 1362
#define POP_BINDING_FRONT_RANGE 1347
#define POP_BINDING_BACK 1365
#define POP_BINDING_BACK_RANGE 1348
#define POP_BINDING_SAME 1423
#define POP_BINDING_MM 1240
#define POP_BINDING_INCH 1241

// Whole millimetres to hundredths of an inch, rounded; hundredths of an
// inch to whole millimetres (through tenths, rounded twice).
int32_t Pop_BindingMmToInch(int32_t millimetres);
int32_t Pop_BindingInchToMm(int32_t hundredths);
// The picture of a shift mode (0 parallel, 1 stretch) on a sheet of
// orientation sheetOrientation (1 portrait) bound by feedCode: its image
// and mask bitmaps.
void Pop_BindingShiftModeBitmaps(int mode, int sheetOrientation, int feedCode, int* image,
                                 int* mask);
// Draws the image bitmap through its mask (SRCAND, then SRCINVERT) at the
// item's top-left corner in the image's size; nothing unless both load.
void Pop_DrawMaskedBitmap(const DRAWITEMSTRUCT* item, int imageId, int maskId);

// ---- Print Position Setting ----
#define POP_PRINT_POSITION_TEMPLATE 163
#define POP_PRINT_POSITION_TOP 1892
#define POP_PRINT_POSITION_CENTER 1893
#define POP_PRINT_POSITION_BACK 1894
#define POP_PRINT_POSITION_PICTURE 1896
// The picture of a position (0 top edge, 1 centre, 2 back edge): FALSE for
// any other position, which draws none.
BOOL Pop_PrintPositionBitmaps(int position, int* image, int* mask);

// ---- Style Setting and Booklet Setting ----
#define POP_STYLE_TEMPLATE 116
#define POP_BOOKLET_TEMPLATE 134
#define POP_STYLE_SUMMARY 1235
#define POP_STYLE_NUP 1025
#define POP_STYLE_PASTE_BORDER 1580
#define POP_STYLE_ORDER_LABEL 1404
#define POP_STYLE_ORDER 1405
#define POP_STYLE_BORDER 1837
#define POP_STYLE_BORDER_KIND 1578
#define POP_BOOKLET_ORDER 1590
#define POP_BOOKLET_BORDER 1406
// Height of the items of the popups' drop-down lists.
#define POP_STYLE_ITEM_HEIGHT 32

// The cell of the page-order strip for the order value of a row of the
// layout class (Ui_GetNupLayoutClass) of the settings; -1: no picture.
int Pop_StyleOrderPicture(const OEMDEV* settings, int layoutClass, int32_t value);
// The cell of the N-up strip for a row value, posters drawn from their
// second set when postersMarked.
int Pop_StyleNupPicture(const OEMDEV* settings, int32_t value, bool postersMarked);
// The cell of the border strip for a border kind on a sheet of orientation
// sheetOrientation (1 portrait).
int Pop_StyleBorderPicture(int sheetOrientation, int32_t value);
