// Controls of the graphics-engine stand-in for tests and for the print
// session: call counters and injected failures of the engine services, and
// the makers of the engine objects a caller of the drawing entries needs
// (devices, brushes, clip regions, colour translations, transforms, fonts
// and strings). The driver itself never calls these.
#pragma once

#include "platform/win_ddi.h"

// ---- call counters and failures ----
// Every engine service (Eng*, BRUSHOBJ_*, CLIPOBJ_*, FONTOBJ_*, PATHOBJ_*,
// STROBJ_*, XFORMOBJ_*, XLATEOBJ_*) counts its calls by its own name; the
// engine's internal use of a service is not counted.
PLATAPI ULONG Eng_GetCallCount(const char* service);
PLATAPI void Eng_ResetCallCounts(void);
// The next `count` calls of the service fail as if the engine ran out of
// memory (FALSE or NULL, ERROR_NOT_ENOUGH_MEMORY); 0 ends the failure.
PLATAPI void Eng_FailCalls(const char* service, ULONG count);
PLATAPI void Eng_ClearFailures(void);

// ---- devices ----
// The engine's record of one enabled PDEV: the handle given to the driver
// as its engine device; the drawing entries and DrvRealizeBrush are looked
// up in `functions`. The PDEV can be set after the driver answered.
PLATAPI HDEV Eng_CreateDevice(DHPDEV pdev, const DRVFN* functions, ULONG count);
PLATAPI BOOL Eng_SetDevicePdev(HDEV device, DHPDEV pdev);
PLATAPI BOOL Eng_DeleteDevice(HDEV device);
// The hooks a surface was associated with (0 for an unknown surface).
PLATAPI FLONG Eng_GetSurfaceHooks(HSURF surface);
PLATAPI BOOL Eng_IsBandingSurface(HSURF surface);

// Paths are enumerated in records of at most `points` points (0, the
// default: whole records), as an engine with a small buffer hands them out:
// a subpath's first record keeps PD_BEGINSUBPATH, its last PD_ENDSUBPATH.
PLATAPI void Eng_SetPathEnumLimit(ULONG points);

// ---- pixels ----
// A pixel's value is the little-endian number of its bytes (1, 4, 8, 16, 24
// or 32 bits); which colour it stands for is the palette's business. Out of
// range: 0xFFFFFFFF.
PLATAPI ULONG Eng_GetPixel(SURFOBJ* surface, LONG x, LONG y);

// ---- objects for the drawing entries ----
// A brush: solid with `color` (a pixel value of the target), or, when color
// is 0xFFFFFFFF, a pattern brush drawn from `pattern` (a hatch index below
// 6 draws that hatch with the translation's entries 0 and 1) that the
// device realises on demand through its DrvRealizeBrush.
PLATAPI BRUSHOBJ* Eng_CreateBrush(ULONG color, HDEV device, SURFOBJ* target, HSURF pattern,
                                  XLATEOBJ* xlate, ULONG hatch);
PLATAPI void Eng_DeleteBrush(BRUSHOBJ* brush);
// The region of a clip object: no rectangles makes it trivial (bounds: the
// given bounds or empty), one a rectangle, more a complex region whose bounds
// are their union.
PLATAPI BOOL Eng_SetClipRects(CLIPOBJ* clip, const RECTL* bounds, const RECTL* rects, ULONG count);
// A colour translation from a source palette (PAL_INDEXED with `count`
// colours 0x00BBGGRR, PAL_RGB, PAL_BGR, or PAL_BITFIELDS for 16-bit
// pixels of five bits per channel, red in bits 10-14) into a target palette
// (PAL_RGB or PAL_BGR); a PAL_INDEXED source gives a table of `count`
// entries.
PLATAPI XLATEOBJ* Eng_CreateXlate(ULONG sourceMode, ULONG count, const ULONG* colors,
                                  ULONG targetMode);
PLATAPI void Eng_DeleteXlate(XLATEOBJ* xlate);
PLATAPI XFORMOBJ* Eng_CreateXform(const XFORML* matrix);
PLATAPI void Eng_DeleteXform(XFORMOBJ* xform);

// ---- fonts (FreeType faces from the machine's font folders) ----
// Realises a logical font at a device resolution: the face whose family
// name (or a known alias: Arial, Times New Roman, Courier New, MS Gothic,
// MS Mincho...) matches, the closest weight and slant; a missing bold or
// italic face is simulated (FO_SIM_BOLD, FO_SIM_ITALIC). lfHeight < 0 is the
// em height in pixels, > 0 the cell height, 0 a 12-point default;
// lfEscapement turns the text (tenths of a degree, counter-clockwise).
// NULL with ERROR_FILE_NOT_FOUND when no face can be found at all.
PLATAPI FONTOBJ* Fnt_CreateFont(const LOGFONTW* logFont, ULONG dpi);
PLATAPI void Fnt_DeleteFont(FONTOBJ* font);
// Adds a font file to the faces looked up by name.
PLATAPI BOOL Fnt_AddFontFile(const char* path);
// The families a logical font can name, for font enumeration: each family
// of the machine's faces (its upright regular face), then each known alias
// whose family is there. Fills at most `count` entries and answers how many
// there are.
struct FNT_FAMILYINFO {
  WCHAR name[32];  // LF_FACESIZE
  BYTE charSet;    // SHIFTJIS_CHARSET for a face that covers Japanese, else ANSI_CHARSET
  BYTE fixedPitch;
  BYTE alias;  // a name mapped onto a family of the machine
  BYTE serif;
};
PLATAPI ULONG Fnt_GetFamilies(FNT_FAMILYINFO* families, ULONG count);
// A number that changes whenever the faces change (a font file added), so
// that what was derived from the families can be kept until then.
PLATAPI ULONGLONG Fnt_GetFamiliesGeneration(void);
// The native path of the font's file.
PLATAPI BOOL Fnt_GetFontFilePath(FONTOBJ* font, char* path, DWORD size);
// Bytes of a table of the font file (tag as four characters in memory order,
// e.g. 'c','m','a','p'; 0: the whole file) from `offset`: with a buffer
// copies at most `length` bytes and answers the count copied; without one
// answers the bytes available. GDI_ERROR for a missing table or an offset
// beyond it.
PLATAPI DWORD Fnt_GetFontData(FONTOBJ* font, DWORD table, DWORD offset, LPVOID buffer,
                              DWORD length);
#define FNT_TABLE_TAG(a, b, c, d) \
  ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))
// Glyph handles of UTF-16 text; 0xFFFF for a character the font lacks.
// Answers the count converted.
PLATAPI ULONG Fnt_GetGlyphIndices(FONTOBJ* font, LPCWSTR text, ULONG count, HGLYPH* glyphs);
// The family of another face of the machine that has `character`, for text
// in `font`, which lacks it (as the system links a font to others for the
// characters it lacks): of the families' upright regular faces, one of the
// font's pitch and design (serif or not) first, else the first that has
// it. FALSE (ERROR_NOT_FOUND) when no face has the character.
PLATAPI BOOL Fnt_GetLinkedFamily(FONTOBJ* font, UINT character, LPWSTR family, ULONG size);

// A string for DrvTextOut/EngTextOut: glyphs placed from the baseline origin
// (x, y) along the font's advances. FNT_STRING_GLYPH_INDEXES: `text` holds
// glyph indexes; FNT_STRING_NO_POSITIONS: pgp stays null so that the driver
// enumerates the positions.
#define FNT_STRING_GLYPH_INDEXES 0x0001
#define FNT_STRING_NO_POSITIONS 0x0002
PLATAPI STROBJ* Fnt_CreateString(FONTOBJ* font, LPCWSTR text, ULONG count, LONG x, LONG y,
                                 DWORD codePage, FLONG flags);
PLATAPI void Fnt_DeleteString(STROBJ* string);
