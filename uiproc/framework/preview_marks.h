// The finishing marks of the paper picture: where staples, punch holes,
// the binding edge, ring binding and creases act, the bound edge of a
// two-sided sheet, the front half of a booklet sheet and the booklet
// indicator beside the sheet. Each mark is a bitmap pair of the image
// library placed on the page rectangle (page) or the sheet rectangle
// (sheet) of the sheet layer; landscape says the sheet is the landscape
// one. The model switches come from the library's configuration record.
// The settings record is never changed.
#pragma once

#include "common/oemdev.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Booklets (nDuplex 3 or 4) only: a band over the half that is the front.
void Prv_DrawBookletHalfMarker(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* sheet);
// The booklet fold, or the bound edge of four-edge and other models.
void Prv_DrawBindingEdge(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
// Punch holes (bPunch; not booklets, not four-edge models). A punch
// position the model makes from another edge for this feed code is shown
// as the replacement the model names.
void Prv_DrawPunchMark(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
// Saddle staples of booklets, edge staples and centre staples.
void Prv_DrawStapleMark(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
void Prv_DrawRingBinding(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
// Crease lines (model Crease and bCrease), evenly spaced over the page.
void Prv_DrawCreaseMarks(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
// The bound edge of a two-sided sheet (nDuplex 2, 3 or 4).
void Prv_DrawDuplexEdge(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* page);
// Booklets only: a 36 x 36 icon at the left of the picture, level with the
// sheet's top, by staples and folding and the bound side.
void Prv_DrawBookletIndicator(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* sheet);

// The edge code of the two-sided strip (0 to 7, another value draws
// nothing).
int Prv_GetDuplexEdgeCode(const OEMDEV* record, BOOL landscape);
