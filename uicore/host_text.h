// Text the printing application's side draws into the page itself: the
// watermark text and the index-tab text, bracketed by escapes so that the
// rendering core knows the drawing is the driver's own.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"

// Draws the job's watermark text into the page of width x height device
// units; 1 when drawn.
int Udc_DrawWatermarkText(HDC dc, HINSTANCE instance, const OEMDEV* oemdev, LONG width,
                          LONG height);
// The index-tab text of the page for a page event (6 start, 7 end).
int Udc_TabTextOnPageEvent(HANDLE printer, HDC dc, int event);
// The stored watermark whose key is the job's; 1 with its 449-byte record.
int Udc_FindWatermarkDef(HANDLE printer, LPCWSTR printerName, LPCWSTR driverName,
                         const OEMDEV* oemdev, Tab_WatermarkRecord* found);
