// Tab text the rendering core draws itself (the model's PPS_TabPaperSetting
// 2): the rows of the per-page list that carry tab text for a sheet, where
// the tab of a given number lies, the font, the lines laid out inside the
// tab box, and every glyph written as a filled outline after the tab strip
// is painted white. Lengths of the per-page list are tenths of a millimetre
// (margins and gaps millimetres); device values come from them by
// x resolution / 254.
#pragma once

#include "common/per_page_list.h"
#include "common/tab_layout.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// Row kinds (the print type of the row), as the tab layout names them.
#define RDR_TAB_ROW_AFTER TAB_ROW_AFTER
#define RDR_TAB_ROW_ON_1 TAB_ROW_ON_1
#define RDR_TAB_ROW_ON_3 TAB_ROW_ON_3
#define RDR_TAB_ROW_BEFORE TAB_ROW_BEFORE
#define RDR_TAB_ROW_ANY TAB_ROW_ANY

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
