// What the drawing side calls back on the rendering core: the settings in
// use, the page's extents and fit, the gray level of a colour, brush
// realisation, the printed-area list, the sine and cosine tables, the path
// walker with its cache, and what the copy-protect pattern is built with
// (1-bit bitmaps, a store written out as a stream).
// They are defined in render/core; the core includes the drawing side's
// headers, never the other way round, so the drawing side declares here the
// few services it needs. The core's own sources include
// this header beside theirs, so a declaration that drifts from its
// definition does not compile.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_ddi.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

// ---- settings in use ----
// The private settings inside a settings copy.
OEMDEV* Rdr_GetPrivateSettings(Udc_WorkDevMode* settings);
// 0 without N-up; else nNup, with 7, 8 and 9 (posters) read as 0.
int Rdr_GetNupMode(const Udc_WorkDevMode* settings);
// Non-zero for a booklet job.
int Rdr_IsBookletMode(const OEMDEV* oemdev);

// ---- page extents ----
// The page extent in pixels: the physical size less twice the larger
// margin of each axis; width and height exchanged when the page is turned
// on the sheet (2-up, 6-up, booklet).
void Rdr_GetPageExtent(Rdr_Pdev* pdev, LONG* width, LONG* height);
// The printable size in pixels of a page at the job's zoom: reduced when
// the asked zoom does not fit the output paper, else the page's printable
// size.
void Rdr_GetZoomedPrintableSize(Rdr_Pdev* pdev, WORD* x, WORD* y);
// Percent that fits the document paper into the output paper of an N-up
// or booklet job (100 when none applies).
LONG Rdr_GetFitScale(Rdr_Pdev* pdev);

// ---- colours ----
// (r x 30 + g x 59 + b x 11) / 100 on the low byte of each.
BYTE Rdr_RgbToGray(DWORD r, DWORD g, DWORD b);

// ---- bitmaps ----
// Bits per pixel of an engine bitmap format (BMF_1BPP .. BMF_32BPP); 0 for
// any other format.
ULONG Rdr_FormatBits(ULONG format);

// ---- brushes and the printed area ----
// 0 without a brush. A brush that has no realisation yet: 1 when it is
// solid (not realised then), else it is realised now and 1 answered when
// that fails. A realised brush: 1 when its record is valid and of a kind the
// brush selection draws (solid, hatch or pattern), else 0.
int Rdr_IsDrawableBrush(Rdr_Pdev* pdev, BRUSHOBJ* brush);
// Adds a rectangle to the page's printed-area list when the job keeps one;
// 1 when added.
int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect);

// Records the area of one text call in the printed-area list when the job
// keeps one: the string's background rectangle cut to the clip's bounds,
// when the text has a character that leaves ink and the brush or pen inks.
void Rdr_AddTextCoverageRect(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte,
                             const void* text, DWORD count, CLIPOBJ* clip, STROBJ* string);

// ---- angles ----
// Sine and cosine in thousandths of an angle in tenths of a degree.
SHORT Rdr_SinTenth(WORD angle);
SHORT Rdr_CosTenth(WORD angle);

// ---- the path walker ----
// Writes the path (asClip: as the new clip, skipped when it equals the last
// clip path).
BOOL Rdr_WalkPath(Rdr_Pdev* pdev, PATHOBJ* path, BOOL asClip);
// Frees the path cache (the remembered clip path with it).
void Rdr_FreePathCache(Rdr_Pdev* pdev);

// ---- the copy-protect pattern ----
// Bitmap resource `id` of module, its bits a GlobalAlloc copy the caller
// frees; the bytes copied, 0 on any failure (out's bits then null).
LONG Rdr_LoadBitmapBits(HMODULE module, int id, BITMAP* out);
// ORs the source tiled by its size, or without one the built-in screen 1
// or 2, into every byte of target.
void Rdr_OrBitmapScreen(BITMAP* target, const BITMAP* source, int screen);
// Every byte of the surface's rows = (c OR a) AND b, each tiled by its own
// size; 0 when an argument is missing or empty.
int Rdr_CombineScreens(SURFOBJ* surface, const BITMAP* a, const BITMAP* b, const BITMAP* c);
// ORs a glyph image (rows of ((width + 31) / 32) x 4 bytes) into target at
// byte column x / 8 and row y, cut at the target's edges.
int Rdr_PlaceGlyphBits(BITMAP* target, const BYTE* bits, LONG width, LONG height, LONG x, LONG y);
// The id that temporary spool-store names of the job start from.
DWORD Spl_GetTempNameId(Rdr_Pdev* pdev);
// Writes the part's bytes as the user-defined stream `name` (BeginStream,
// ReadStream with the stream header line, EndStream) through a buffer of
// bufferSize bytes; FALSE when the part cannot be read.
BOOL Xl_WriteStoreAsStream(Rdr_Pdev* pdev, const Spl_Part* part, LPCSTR name, BYTE* buffer,
                           DWORD bufferSize);
