// The popups of the stamps the printer prints on the pages: Header / Footer
// Detail (the numbering of the header or footer), Date / Time / Page Edit
// (date and time, page number and, on some models, numbering stamps, in
// three forms by the model's kind), Numbering (the number stamped on each
// copy), Page Number Setting (format, chapter and start of the page number)
// and Distribution Number (the start of the copy protection's number).
// Their dialog procedures are declared in uiproc/framework/dialog_procs.h;
// here are their control ids and the routines worth reaching from outside.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"

// ---- Header / Footer Detail (143) ----
#define POP_HF_TEMPLATE 143
#define POP_HF_NUMBERING 1579
#define POP_HF_START 1714
#define POP_HF_START_SPIN 1715
// The lists the numbering popup shares: type, pages to print, colour,
// density, style and font size.
#define POP_NUM_TYPE 1706
#define POP_NUM_PAGES 1708
#define POP_NUM_COLOR 1039
#define POP_NUM_DENSITY 2342
#define POP_NUM_STYLE 2614
#define POP_NUM_FONT_SIZE 2620
#define POP_NUM_START 1714
#define POP_NUM_START_SPIN 1715
#define POP_NUM_START_RANGE 1716

// ---- Numbering (193, and 224 on kind-3 models) ----
#define POP_NUMBERING_TEMPLATE 193
#define POP_NUMBERING2_TEMPLATE 224

// ---- Date / Time / Page Edit (191; 2055 on kind 1, 223 on kind 3) ----
#define POP_DTP_PLAIN_TEMPLATE 191
#define POP_DTP_KIND1_TEMPLATE 2055
#define POP_DTP_KIND3_TEMPLATE 223
#define POP_DTP_DATE 2237
#define POP_DTP_DATE_SAMPLE 2059
#define POP_DTP_DATE_FORMAT 2060
#define POP_DTP_DATE_PAGES 2238
#define POP_DTP_DATE_COLOR 2064
#define POP_DTP_DATE_POSITION 2066
#define POP_DTP_PAGE_NUMBER 2239
#define POP_DTP_START_PAGE 2240
#define POP_DTP_START_PAGE_SPIN 1376
#define POP_DTP_START_PAGE_RANGE 1390
#define POP_DTP_START_NUMBER 2241
#define POP_DTP_START_NUMBER_SPIN 1378
#define POP_DTP_START_NUMBER_RANGE 1392
#define POP_DTP_PAGE_SAMPLE 2549
#define POP_DTP_PAGE_SETTING 2550
#define POP_DTP_COVERS 2077
#define POP_DTP_COVER_PAGES 1051
#define POP_DTP_PAGE_COLOR 2080
#define POP_DTP_PAGE_POSITION 2082
#define POP_DTP_NUMBERING 2602
#define POP_DTP_NUMBERING_SAMPLE 2605
#define POP_DTP_NUMBERING_SETTING 2606
#define POP_DTP_NUMBERING_PAGES 2608
#define POP_DTP_NUMBERING_COLOR 2610
#define POP_DTP_NUMBERING_POSITION 2612
// The Stamp page's items the check boxes are checked as.
#define POP_DTP_DATE_ITEM 2113
#define POP_DTP_PAGE_NUMBER_ITEM 2114
#define POP_DTP_NUMBERING_ITEM 2629
// Message slots of the OK warnings: start page, start number.
#define POP_DTP_START_PAGE_SLOT 97
#define POP_DTP_START_NUMBER_SLOT 98
// Kind 2 takes start pages and numbers from 1 to 9999 whatever the model
// file says.
#define POP_DTP_KIND2_MAX 9999

// The template the model's date/time dialog kind opens (1: 2055, 3: 223,
// any other kind 191).
int StampDlg_DateTimePageTemplate(int32_t kind);
// The start page and start number limits the popup of that kind uses.
void StampDlg_StartPageLimits(int32_t kind, int32_t* minimum, int32_t* maximum);
void StampDlg_StartNumberLimits(int32_t kind, int32_t* minimum, int32_t* maximum);
// The swatch bitmap of a stamp colour index (1 black, 2 red, 3 green, 4
// blue, 5 yellow, 6 magenta, 7 cyan; any other black), and of a numbering
// colour index (0 black, 1 red, 2 blue, 3 green, 4 yellow, 5 magenta, 6
// cyan; any other black).
int StampDlg_ColourSwatch(int index);
int StampDlg_NumberingColourSwatch(int index);

// ---- Page Number Setting (2551) ----
#define POP_PNS_TEMPLATE 2551
#define POP_PNS_FORMAT 2553
#define POP_PNS_CHAPTER 2555
#define POP_PNS_CHAPTER_SPIN 2556
#define POP_PNS_CHAPTER_RANGE 2557
#define POP_PNS_FONT 2626
#define POP_PNS_FONT_SIZE 2628
#define POP_PNS_PREVIEW 2560
#define POP_PNS_CHAPTER_PREVIEW 2562
// The message slot of the chapter range, told after the heading of slot 2
// (slot 447 tells of a refused device information password).
#define POP_PNS_CHAPTER_SLOT 448

// Copies the texts of the start-number rows (DPE_PageNumStartNum and its
// range) of the Date / Time / Page Edit table of the model's kind (223 on
// kind 3, else 2055) into Page Number Setting's table, where that table
// has them.
void StampDlg_BorrowStartNumberTexts(int32_t kind);

// The start-number limits the Date / Time / Page Edit popup hands to the
// popup it opens (Page Number Setting or Numbering), kept until the next
// hand-over.
void StampDlg_HandOverLimits(int32_t minimum, int32_t maximum);
void StampDlg_HandedOverLimits(int32_t* minimum, int32_t* maximum);

// ---- Distribution Number (183) ----
#define POP_SHARE_TEMPLATE 183
#define POP_SHARE_START 2109
#define POP_SHARE_START_SPIN 2110
#define POP_SHARE_FIXED 2167
#define POP_SHARE_AS_NEEDED 2168
#define POP_SHARE_PREVIEW 2169
#define POP_SHARE_SLOT 544
#define POP_SHARE_MAX 99999999

// The distribution number as printed: "%ld" when digit is set, else eight
// digits with leading zeros ("%08ld"). The characters written (at most
// capacity - 1).
int StampDlg_FormatShareNumber(uint32_t digit, LPWSTR text, int capacity, uint32_t number);

// ---- the numbering lists (shared by 143, 193 and 224) ----
// Select: the item whose option value equals the setting (none when no
// item has it). Get: without a selection 0 and nothing stored; else the
// value stored and 1.
void Pop_NumberingSelectType(HWND dialog, const void* context);
void Pop_NumberingSelectPrintPage(HWND dialog, const void* context);
void Pop_NumberingSelectColor(HWND dialog, const void* context);
void Pop_NumberingSelectDensity(HWND dialog, const void* context);
void Pop_NumberingSelectStyle(HWND dialog, const void* context);
void Pop_NumberingSelectFontSize(HWND dialog, const void* context);
int Pop_NumberingGetType(HWND dialog, const void* context);
int Pop_NumberingGetPrintPage(HWND dialog, const void* context);
int Pop_NumberingGetColor(HWND dialog, const void* context);
int Pop_NumberingGetDensity(HWND dialog, const void* context);
int Pop_NumberingGetStyle(HWND dialog, const void* context);
int Pop_NumberingGetFontSize(HWND dialog, const void* context);
// Cuts a number field's text (read into text) at its first character that
// is not a digit; the field is written back only when that changes it, so
// that its change note does not come back for ever.
void StampDlg_KeepDigits(HWND dialog, int controlId, LPWSTR text);
// Fills a list with the rows of a built-in option list (item data the row).
void Pop_FillBuiltinList(HWND dialog, int listId, LPCSTR listName, int occurrence = 0);
