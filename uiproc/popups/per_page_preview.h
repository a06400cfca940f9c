// The Summary picture of the Per Page Setting popup: the printed sheet of
// the page range being edited, with the row's paper, staple, punch and
// print type (page view), or the tab sheet of a row on index paper with its
// tab and caption (tab view), and one to three lines of text over it. The
// popup's working state (Pop_PerPagePopupState) says which list and row.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"

// The picture's bitmaps: background tile, the blank and printed tab
// sheets and their mask.
#define POP_PREVIEW_BACKGROUND 1012
#define POP_PREVIEW_TAB_MASK 1016
#define POP_PREVIEW_TAB_BLANK 1120
#define POP_PREVIEW_TAB_PRINTED 1121
// The popup's list view of rows, between its start and end items.
#define POP_PER_PAGE_LIST_VIEW 1539

// The page view and the tab view, each drawn into a memory bitmap of the
// rectangle's size and copied to dc. The tab view draws nothing while the
// list view holds no row.
void Pop_DrawPerPageSheetView(HDC dc, const RECT* rect, HWND popup, const void* context);
void Pop_DrawPerPageTabView(const void* context, HDC dc, HWND popup, const RECT* rect);
// The tab of the row being edited in the rectangle, at the scale of its
// tab paper (whose width and length come from the model's tab paper list,
// 0 when the size is not there).
void Pop_DrawPerPageTabShape(HDC dc, int left, int top, int right, int bottom, const void* context);
// The text lines: the page range (or the print type heading when no row is
// chosen); with tab lines also the tab paper's name and the row's tab
// position of the tabs in a set.
void Pop_DrawPerPageTexts(HDC dc, const RECT* rect, HWND popup, const LOGFONTW* font,
                          BOOL withTabLines);
