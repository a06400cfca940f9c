// The paper picture: the default view of the preview pane. A drawing of
// the sheet that leaves the printer with the current settings (the sheet
// turned as N-up, booklet, poster, perfect binding and the two-halves
// layout turn it), a sample page picture, the N-up frame and cell grid,
// page numbers, asterisks where a watermark prints, the finishing marks,
// and a caption with the document paper, the output paper and the number
// of copies. Composed off screen from bitmaps of the image library, layer
// by layer, and copied to the target in one step.
#pragma once

#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// Height of the band at the top of the inner rectangle kept for the caption.
#define PRV_CAPTION_BAND 27
// Characters of a paper display name buffer.
#define PRV_PAPER_NAME_CHARS 260

// Display-name kinds of Ui_GetPaperDisplayName.
#define PRV_NAME_PAPER_FIRST 0
#define PRV_NAME_PAPER_SECOND 1
#define PRV_NAME_OUTPUT_FIRST 2
#define PRV_NAME_OUTPUT_SECOND 3

// What the sheet layer leaves for the later layers. Both rectangles are
// empty at (0, 0) when no sheet is drawn.
struct Prv_SheetLayer {
  RECT rcPage;      // the printable part of the sheet bitmap
  RECT rcSheet;     // the sheet bitmap
  BOOL bLandscape;  // the sheet bitmap is the landscape one
};

// The whole picture for the page whose context is given, into target at
// (0, 0): the settings of the preview snapshot with snapshot set, else the
// page's private settings, with the values pinned in the page state in
// place of theirs. The settings themselves are left as they were.
void Prv_DrawPaperPreview(HDC target, const RECT* pane, const void* context, BOOL snapshot);

// The layers without background and caption, into the caller's DC and
// rectangle: sheet and (full) sample page unless page gives the page
// rectangle; with full the frame and grid and the binding edge; always
// punch, staple, ring binding and crease; with full the watermark marks,
// the two-sided edge and a sunken frame round rect.
void Prv_DrawPaperImageAt(const OEMDEV* record, HDC dc, const RECT* rect, const void* context,
                          BOOL full, const RECT* page);

// Writes each valid pinned value of the page state into record.
void Prv_ApplyPaperPins(const Ui_PageState* state, OEMDEV* record);

// ---- layers ----
// Bitmap 204 tiled over inner; the two-colour badge for nColorMode 2.
void Prv_DrawBackground(HDC dc, const OEMDEV* record, const RECT* inner);
// The sheet bitmap centred below the caption band (with a null DC only the
// rectangles are worked out). FALSE when the settings give no sheet.
BOOL Prv_DrawSheet(HDC dc, const OEMDEV* record, const RECT* inner, Prv_SheetLayer* layer);
// The sample page picture (colour or black and white, by N-up and layout,
// enlarged or reduced with the zoom) centred on the page rectangle.
void Prv_DrawSamplePage(HDC dc, const OEMDEV* record, const Prv_SheetLayer* layer,
                        const void* context);
// The N-up frame and grid; cellArea (may be null) receives the frame's
// rectangle centred on the page, drawn or not.
void Prv_DrawNupFrame(HDC dc, const OEMDEV* record, const Prv_SheetLayer* layer, RECT* cellArea);
// "********" in every cell of the watermark's grid (bWmk), in its colour
// and angle.
void Prv_DrawWatermarkMarks(HDC dc, const OEMDEV* record, BOOL landscape, const RECT* cellArea,
                            const void* context);
// Document paper, a small triangle, output paper, and "x<copies>".
void Prv_DrawCaption(HDC dc, const OEMDEV* record, const RECT* inner, const void* context);

// The display name of a paper (kinds above) into text (length characters,
// at most PRV_PAPER_NAME_CHARS used) and its unit into *unit (0
// millimetres, else inches; may be null). FALSE with an empty text when the
// paper has no name.
BOOL Ui_GetPaperDisplayName(int paperId, const void* context, LPWSTR text, int length, int kind,
                            BYTE* unit);
// Shortens text (length characters in a buffer with room for 4 more) in
// place so that it and "..." fit in available pixels of the DC's font, and
// appends "...". fullWidth is the width of the whole text.
void Ui_FitTextWithEllipsis(HDC dc, LPWSTR text, int length, int fullWidth, int available);
