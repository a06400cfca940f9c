// The device-font list of the font resource library (QUARTENF.DLL): the four
// exports its callers bind by name, and the records they hand out.
//
// Calling order: InitXLFontData(0), GetXLFontCount, GetXLFontData for each
// index below the count, TermXLFontData. Family k of the list owns the metrics
// resources 4k-3 to 4k (regular, bold, italic, bold italic).
#pragma once

#include "platform/win_types.h"

#define XLFONT_LIBRARY_NAME u"QUARTENF.DLL"
#define XLFONT_MODEL_FILE_NAME "QUARTEND.KPD"
#define XLFONT_USER_FONT_SECTION "XLUserDeviceFont"
// Resource types of the face metrics: 259 for the font list's callers and the
// rendering side (UTF-16 names), 258 for the printer-font-metrics form (ANSI
// names). The glyph set of the Japanese faces is resource 1 of the type named
// "GLYPHSET", also offered as the numeric type 260.
#define XLFONT_RT_METRICS 259
#define XLFONT_RT_PRINTER_METRICS 258
#define XLFONT_RT_GLYPHSET 260
#define XLFONT_GLYPHSET_TYPE_NAME u"GLYPHSET"
#define XLFONT_FAMILY_COUNT 32
#define XLFONT_FACES_PER_FAMILY 4
// Bytes of a family name in the list (NUL-filled; UTF-16 for type 259).
#define XLFONT_NAME_BYTES 64
#define XLFONT_CHARSET_ANSI 0
#define XLFONT_CHARSET_SYMBOL 2
#define XLFONT_CHARSET_SHIFTJIS 128

#pragma pack(push, 1)
// A row of the section XLUserDeviceFont of QUARTEND.KPD.
struct XLFont_UserFontRow {
  CHAR FamilyName[32];  // ANSI, NUL-terminated
  DWORD Enabled;        // 0: leave the family out of the list
};
#pragma pack(pop)
static_assert(sizeof(XLFont_UserFontRow) == 36);

// InitXLFontData(flag): builds the list from the type-258 faces when flag is
// not 0, from the type-259 faces when it is 0. 1 on success, 0 on failure.
typedef BOOL(WINAPI* PFN_InitXLFontData)(DWORD flag);
// Number of listed families (0 before InitXLFontData and after TermXLFontData).
typedef WORD(WINAPI* PFN_GetXLFontCount)(void);
// Entry `index` of the list: 0 when index is not below the count (nothing
// written); else 1 after storing the ordinal and the character set (each when
// its pointer is not null) and copying min(length, 64) bytes of the name
// (when name is not null and length is not 0).
typedef BOOL(WINAPI* PFN_GetXLFontData)(WORD index, WORD* ordinal, void* name, WORD length,
                                        WORD* charset);
// Frees the lists; harmless when nothing is held.
typedef void(WINAPI* PFN_TermXLFontData)(void);
