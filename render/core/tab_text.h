// Tab text the rendering core draws itself (the model's PPS_TabPaperSetting
// 2): the rows of the per-page list that carry tab text for a sheet, where
// the tab of a given number lies, the font, the lines laid out inside the
// tab box, and every glyph written as a filled outline after the tab strip
// is painted white. Lengths of the per-page list are tenths of a millimetre
// (margins and gaps millimetres); device values come from them by
// x resolution / 254.
#pragma once

#include "common/per_page_list.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// Row kinds (the print type of the row).
#define RDR_TAB_ROW_AFTER 0  // a tab sheet after the sheet
#define RDR_TAB_ROW_ON_1 1   // tab text on the sheet itself
#define RDR_TAB_ROW_ON_3 3
#define RDR_TAB_ROW_BEFORE 4  // a tab sheet in front of the sheet
// Any kind.
#define RDR_TAB_ROW_ANY (-1)

// The first row from `start` whose page text covers `page` ("3,5-7" covers
// 3, 5, 6 and 7); null when none does, or when an element with three
// numbers ("2-4-6") ends the search. *index gets the row's index.
const Pop_PerPageRow* Rdr_FindRowForPage(const Pop_PerPageList* list, DWORD start, LONG page,
                                         DWORD* index);
// From *index on, the first row that covers the page, names a tab setting
// and, with kind >= 0, has that kind; *index is updated to it.
const Pop_PerPageRow* Rdr_NextTabRow(const Pop_PerPageList* list, LONG page, DWORD* index,
                                     int kind);

// The first row for the sheet and kind becomes the current tab row and the
// tab-text flag is set (the page's paper then becomes the tab sheet's).
// 1 when a row was found.
int Rdr_FindTabTextForSheet(Rdr_Pdev* pdev, int kind, LONG page);
void Rdr_ClearTabTextFlag(Rdr_Pdev* pdev);
// Every matching row's tab text on a page of its own (BeginPage with the
// block, EndPage with the copies) or on the current page.
void Rdr_DrawTabTextPages(Rdr_Pdev* pdev, const BYTE* block, WORD copies, int kind, LONG page);
void Rdr_DrawTabTextOnPage(Rdr_Pdev* pdev, const BYTE* block, int kind, LONG page);

// The sheet number the page sequencing asks for: sides used so far, halved
// unless the job prints on both sides (nDuplex 2).
LONG Rdr_TabSheetNumber(Rdr_Pdev* pdev);

// The font of a row's tab text, in tenths of a millimetre: height
// -(points x 254 / 72), escapement and orientation by the text direction
// and the sheet. FALSE when the row asks for nothing drawable.
BOOL Rdr_MakeTabFont(HDC dc, const Pop_PerPageRow* row, BOOL portrait, BOOL turned, LOGFONTW* font);

// The two corners of tab t (1..n) of a tab setting: the near one, or the
// far one with `far`, in tenths of a millimetre.
POINT Rdr_TabBoxCorner(const Pop_TabSetting* setting, LONG w, LONG h, LONG t, BOOL portrait,
                       BOOL turned, BOOL far);
