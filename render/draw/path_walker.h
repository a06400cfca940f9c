// The path walker: turns a GDI path object (28.4 fixed-point points) into
// the printer's path operators, subpath by subpath, in 16-bit device pixels.
// Points go out relative to the one before (the smallest point type that
// holds every step) unless the host is drawing, when they are clamped to the
// 16-bit range and written as absolute coordinates. A path that is to become
// the clip is compared with the last clip path first: an unchanged clip is
// not sent again.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

// Writes the path (asClip: as the new clip, skipped when it equals the last
// clip path). TRUE; a record whose copy cannot be allocated is skipped.
BOOL Rdr_WalkPath(Rdr_Pdev* pdev, PATHOBJ* path, BOOL asClip);
// Frees the path cache (its GlobalAlloc blocks, pointer and size tables;
// the remembered clip path with it).
void Rdr_FreePathCache(Rdr_Pdev* pdev);

// 28.4 points to 16-bit device points (x, y pairs into out): an arithmetic
// shift right by 4.
void Rdr_FixToShort(const POINTFIX* points, SHORT* out, DWORD count);
// The same, but values below -524,272 give -32,767 and values from 524,288
// up give 32,767.
void Rdr_ClampFixToShort(const POINTFIX* points, SHORT* out, DWORD count);
// Replace count points (x, y pairs) by their steps: each line point by its
// difference from the previous one (the first from start), each Bézier
// point by its difference from the start of its curve (start for the first
// three points, then the last point of each group of three). The point type
// that holds every step: DRAW_POINTS_SBYTE when all lie in -128..127, else
// DRAW_POINTS_SINT16.
BYTE Rdr_ToRelativeLine(SHORT* points, const SHORT* start, DWORD count);
BYTE Rdr_ToRelativeBezier(SHORT* points, const SHORT* start, DWORD count);
