// Clipping: GDI's clip region of each drawing call brought into the
// printer's clip path, kept inside the printable page rectangle of the
// current paper, N-up, booklet and zoom setting.
//
// The last rectangle clip is remembered (its id, bounds and complexity), so
// repeated calls with the same rectangle write nothing, and the
// printable-clip flag makes repeated calls without a clip free. While the
// host draws its index-tab text (the inserted-sheet flag that escape
// 0x20002 sets) no clip is written at all. Draw_ApplyClip,
// Draw_ResetClipToPrintable and Draw_ReplaceClipWithPageRect are declared
// in draw_entries.h.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;

// SetClipRectangle (sint16 box) for region, the printable-clip flag
// cleared, then the printable rectangle intersected.
void Draw_ClipToRectangle(Rdr_Pdev* pdev, BYTE region, LONG left, LONG top, LONG right,
                          LONG bottom);
// The same with a uint16 box.
void Draw_ClipToPageRectangle(Rdr_Pdev* pdev, BYTE region, LONG left, LONG top, LONG right,
                              LONG bottom);
// RectanglePath of the printable rectangle and SetClipIntersect, unless
// the page is neither N-up nor booklet, the output paper is the page's and
// the zoom is automatic (the page itself is then the printable area).
void Draw_IntersectPrintableRect(Rdr_Pdev* pdev, BYTE region);
// Forgets the remembered clip path.
void Draw_ForgetClipPath(Rdr_Pdev* pdev);
// The printable page rectangle's width and height in device pixels.
void Draw_GetPrintableExtent(Rdr_Pdev* pdev, LONG* width, LONG* height);
