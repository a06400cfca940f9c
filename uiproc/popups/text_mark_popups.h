// The popups of the Quality and Stamp pages about text and marks: Font
// Setting (how TrueType text reaches the printer and which printer fonts
// stand in for TrueType faces), Date/Time Format (the printed date and time
// of the stamps), Cropmark Setting (trim marks around the page) and Out
// Line (edge treatments of the printed image). Their dialog procedures are
// declared in uiproc/framework/dialog_procs.h; here are their control ids
// and the few rules worth reaching from outside.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"

// ---- Font Setting (121) ----
#define POP_FONT_TEMPLATE 121
#define POP_FONT_DOWNLOAD 1491
#define POP_FONT_SUBSTITUTE 1492
#define POP_FONT_TABLE_GROUP 1493
#define POP_FONT_TABLE 1496
#define POP_FONT_FACE 1499
#define POP_FONT_PRINTER_FONT 1283
// At most this many printer fonts are listed.
#define POP_PRINTER_FONT_ROWS 50

#pragma pack(push, 1)
// One printer font of the font library's list: its family name and the
// ordinal that names its metrics.
struct Pop_PrinterFontRow {
  WCHAR Name[32];
  BYTE Ordinal;
  BYTE Spare;
};
#pragma pack(pop)
static_assert(sizeof(Pop_PrinterFontRow) == 66);

// The printer fonts the last opening listed (the row after the last has an
// empty name), and how many.
const Pop_PrinterFontRow* Pop_PrinterFontTable(int* count);
// Lists the printer fonts of the font library beside the module's own file
// (at most 50). When the library cannot be loaded or lacks one of its
// entries, the rows of the previous listing stay. TRUE when it listed.
BOOL Pop_LoadPrinterFonts(HINSTANCE module);

// ---- Date/Time Format (2083) ----
#define POP_DATE_TIME_TEMPLATE 2083
#define POP_DATE_TIME_HOOK 151
#define POP_DATE_FORMAT 2085
#define POP_TIME_ON 2086
#define POP_TIME_FORMAT 2087
#define POP_DATE_TIME_FONT 2622
#define POP_DATE_TIME_FONT_SIZE 2624
#define POP_DATE_TIME_PREVIEW 2089
// Characters of the preview, its NUL included.
#define POP_DATE_TIME_PREVIEW_CHARS 64

// The preview of a date format text and, when timeText is not null, a time
// format text: each shown without its enclosing first and last characters
// (a text shorter than two characters shows nothing), the two parted by a
// blank; cut to fit capacity characters with the NUL. The characters
// written.
int Pop_DateTimePreviewText(LPCWSTR dateText, LPCWSTR timeText, LPWSTR destination, int capacity);

// ---- Cropmark Setting (225) ----
#define POP_CROPMARK_TEMPLATE 225
#define POP_CROPMARK_SUMMARY 2670
#define POP_CROPMARK_POSITION 2635
#define POP_CROPMARK_CORNER_TYPE 2637
#define POP_CROPMARK_LENGTH 2640
#define POP_CROPMARK_LENGTH_RANGE 2642
#define POP_CROPMARK_OFFSET_X 2646
#define POP_CROPMARK_OFFSET_X_RANGE 2648
#define POP_CROPMARK_OFFSET_Y 2650
#define POP_CROPMARK_OFFSET_Y_RANGE 2662
#define POP_CROPMARK_IMPOSITION 2664
#define POP_CROPMARK_DUPLEX 2666
// Message slots of the OK warnings: corner length, offset X, offset Y.
#define POP_CROPMARK_LENGTH_SLOT 604
#define POP_CROPMARK_OFFSET_X_SLOT 605
#define POP_CROPMARK_OFFSET_Y_SLOT 606

// 1 when the text, after leading blanks, is not a lone or doubled sign: a
// leading minus and a point (after the optional minus) must each be
// followed by something other than the end, a minus or a point.
int Pop_IsPlainDecimal(LPCWSTR text);
// The orientation (1 or 2) the summary picture shows the page in.
int Pop_CropmarkPictureOrientation(const OEMDEV* settings);
// Whether the page is laid out as two pages (booklet-like duplex, layout,
// stapleless binding): the summary then shows two pages.
BOOL Pop_CropmarkTwoPages(const OEMDEV* settings);

// One mark of the summary picture: corners 1 to 4 of a page set, centre
// marks 5 and 6, and where it sits in pixels from the picture's origin.
struct Pop_CropmarkMark {
  int Kind;
  int X;
  int Y;
};
// The marks the summary picture shows for the settings, at most capacity;
// how many.
int Pop_CropmarkLayout(const OEMDEV* settings, Pop_CropmarkMark* marks, int capacity);

// ---- Out Line (227) ----
#define POP_OUTLINE_TEMPLATE 227
#define POP_OUTLINE_SMOOTHING 2344
#define POP_OUTLINE_THINNING 3344
#define POP_OUTLINE_EDGE 3346
#define POP_OUTLINE_TRAPPING 3156
#define POP_OUTLINE_AREA_LABEL 3349
#define POP_OUTLINE_AREA 3350
