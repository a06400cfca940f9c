// What the DDI drawing entries share: the record of the target surface and
// the prologue every entry runs, the coverage rectangles of lines and paths,
// and the ternary raster operations of a GDI mix.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// The record the surface was enabled for, or null when the surface carries
// no valid record.
Rdr_Pdev* Rdr_DrawingRecord(SURFOBJ* target);
// The prologue of a drawing entry: sets the drawn flag and answers true when
// the call is to be answered TRUE without drawing: the current band takes
// no drawing (unless bandTest is false) or the no-output flag is set.
bool Rdr_SkipsDrawing(Rdr_Pdev* pdev, bool bandTest);

// Drawing switches (dwDrawingSwitches) and image switches (dwImageSwitches).
#define RDR_DRAW_BITBLT 0x10000u
#define RDR_DRAW_LINETO 0x20000u
#define RDR_DRAW_PATHS 0x40000u
#define RDR_IMAGE_STRETCH 0x0002u
#define RDR_IMAGE_STRETCH_ROP 0x2000u
// Transfer switches (dwTransferSwitches): keep the caller's colour
// adjustment, keep the caller's stretch mode.
#define RDR_XFER_CALLER_ADJUSTMENT 0x40u
#define RDR_XFER_CALLER_MODE 0x20u

// The ROP3 of a GDI mix's foreground (low byte) or background (next byte);
// PATCOPY for a mix outside 1..16.
DWORD Rdr_ForegroundRop3(MIX mix);
DWORD Rdr_BackgroundRop3(MIX mix);

// ---- coverage rectangles ----
// Whether a drawn line or path may add its rectangle: not when the device
// spools EMF, an overlay form is being recorded, the overlay switch is 1 or
// 4, or the blank-ratio check is off.
bool Rdr_LineCoverageWanted(Rdr_Pdev* pdev);
// A path's bounds in device pixels: left and top cut, right and bottom
// rounded up from 28.4.
RECTL Rdr_PixelBounds(const RECTFX& bounds);
// The rectangle a line adds: the clip bounds (without a clip, the bounds
// rectangle), cut to the bounds rectangle when both are given, then to the
// line's box unless the line is horizontal or vertical. False when nothing
// is to be added (no clip and no bounds, or an empty result).
bool Rdr_LineCoverageRect(CLIPOBJ* clip, const RECTL* bounds, LONG x1, LONG y1, LONG x2, LONG y2,
                          RECTL* out);
// The rectangle a path adds: its pixel bounds, cut to the clip bounds when a
// clip is given. False for an empty result.
bool Rdr_PathCoverageRect(PATHOBJ* path, CLIPOBJ* clip, RECTL* out);
