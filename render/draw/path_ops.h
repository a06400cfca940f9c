// The path-building and painting operators every vector drawing ends in
// (CloseSubPath, PaintPath, absolute and relative LinePath and BezierPath
// with embedded points, RectanglePath and Rectangle with a BoundingBox), and
// the conversion of a TrueType glyph outline into a filled path.
//
// Each writer first marks its kind of object in the page-content mask, from
// which blank-page suppression tells an empty page: with bStopBlankPaper on
// and a brush or pen that leaves ink, the writer's bit is ORed into the
// mask, also when the writer then writes nothing for want of points.
//
// Points are pairs of signed 16-bit device values (x, y); a box is left,
// top, right, bottom. The entry points the rendering core calls
// (Draw_EmitLinePath and its siblings) are declared in draw_entries.h.
#pragma once

#include "platform/win_types.h"

struct Rdr_Pdev;
struct POINTFX;

// Bits of the page-content mask (Rdr_Pdev::dwInkMask).
#define DRAW_INK_TEXT 0x1u
#define DRAW_INK_IMAGE 0x2u
#define DRAW_INK_CLOSE_SUBPATH 0x4u
#define DRAW_INK_PAINT_PATH 0x8u
#define DRAW_INK_BEZIER_PATH 0x20u
#define DRAW_INK_LINE_PATH 0x40u
#define DRAW_INK_BEZIER_REL_PATH 0x80u
#define DRAW_INK_LINE_REL_PATH 0x100u
#define DRAW_INK_RECTANGLE_PATH 0x400u
#define DRAW_INK_PAGE_RECTANGLE_PATH 0x800u
#define DRAW_INK_RECTANGLE 0x1000u

// ORs bit into the page-content mask when blank-page suppression is on and
// the current brush or pen leaves ink.
void Draw_MarkPageContent(Rdr_Pdev* pdev, DWORD bit);

// ---- writers ----
// Absolute points: NumberOfPoints, PointType sint16, the operator and the
// point data. One point of LinePath goes as its EndPoint.
void Draw_WriteBezierPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points);
void Draw_WriteLinePath(Rdr_Pdev* pdev, DWORD count, const SHORT* points);
// Relative points as pointType (DRAW_POINTS_SBYTE: the low byte of each
// value; DRAW_POINTS_SINT16: two bytes). LineRelPath takes a count below 2
// as one point.
void Draw_WriteBezierRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType);
void Draw_WriteLineRelPath(Rdr_Pdev* pdev, DWORD count, const SHORT* points, BYTE pointType);
// A sint16 box as RectanglePath or Rectangle; nothing for a count below 2
// or no box.
void Draw_WriteRectanglePath(Rdr_Pdev* pdev, DWORD count, const SHORT* box);
void Draw_WriteRectangle(Rdr_Pdev* pdev, DWORD count, const SHORT* box);
// The page rectangle as a uint16 box; marked only when markAsked.
void Draw_WritePageRectanglePath(Rdr_Pdev* pdev, DWORD count, const WORD* box, BOOL markAsked);

// ---- glyph outlines ----
// The integer parts (signed high words) of n POINTFX values into n x, y
// pairs.
void Draw_FixedPointsToShort(const POINTFX* points, SHORT* out, DWORD count);
// DRAW_POINTS_SBYTE when every value of the n points lies in -128..127,
// else DRAW_POINTS_SINT16.
BYTE Draw_ChoosePointType(const SHORT* points, DWORD count);
// The first point relative to current, every further one relative to the
// one before it (16-bit wrap-around).
void Draw_MakeRelativePoints(const SHORT* points, SHORT* out, const SHORT* current, DWORD count);
// A native TrueType outline (GGO_NATIVE: polygon headers, each followed by
// its line and quadratic-spline records) of byteCount bytes as a filled
// path: y becomes baseline - y and the origin is added to each polygon's
// start. 1, or 0 when memory runs out (what was written stays, without
// PaintPath). Records that would reach past their polygon end the outline.
int Draw_EmitPathSegments(Rdr_Pdev* pdev, const BYTE* outline, DWORD byteCount, LONG baseline,
                          LONG xOrigin, LONG yOrigin);
