// Text the printing application's side draws into the page itself: the
// watermark text and the index-tab text, bracketed by escapes so that the
// rendering core knows the drawing is the driver's own.
#pragma once

#include "common/oemdev.h"
#include "common/per_page_list.h"
#include "platform/win_types.h"

// Draws the job's watermark text into the page of width x height device
// units; 1 when drawn.
int Udc_DrawWatermarkText(HDC dc, HINSTANCE instance, const OEMDEV* oemdev, LONG width,
                          LONG height);
// The index-tab text of the page for a page event (6 start, 7 end): the
// rows of the job's per-page list for the sheet, between escape 0x20002
// with 1 and 0. Answers 1.
int Udc_TabTextOnPageEvent(HANDLE printer, HDC dc, int event);
// The rows of one kind (0 a tab sheet after the sheet, 1 and 3 on it, 4 in
// front of it) for a page at a page event: arms, records or draws them as
// the job record's recording switch, tab flags and N-up sheet position
// say. Answers 1.
int Udc_DrawTabText(HDC dc, const Pop_PerPageList* list, int event, LONG page, int kind);
// The stored watermark that the job's list position (wWmkListPos) names in
// the user's order of the shared and the user's watermarks; a position past
// the order becomes 0 in the job's settings. 1 with its 449-byte record; 0
// (and a zero-filled record) when the order names none or nothing can be
// read.
int Udc_FindWatermarkDef(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName, HANDLE printer,
                         OEMDEV* oemdev, Tab_WatermarkRecord* found);
