// Font download and text operators: the font header and character blocks
// the text core wraps its TrueType data in, font removal and selection, the
// Text operator with its spacing arrays, the download byte counter that
// limits the printer's font memory, the TrueType tables of a download, and
// the blank-text test of blank-page suppression.
#pragma once

#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

#pragma pack(push, 1)
// What the text core selects: the download name (NUL-terminated; 8-bit or
// 16-bit characters), the character size and the symbol set.
struct Rdr_FontSelection {
  BYTE Name[64];    // 0
  WORD wCharSize;   // 64
  WORD wSymbolSet;  // 66
};
#pragma pack(pop)
static_assert(sizeof(Rdr_FontSelection) == 68);

// Slots of the downloaded-font table as the record is created; it grows
// past them while more fonts are downloaded.
#define RDR_FONT_GROUPS 20
// A group of the downloaded-font table: its entry, and the blocks (GlobalAlloc
// blocks, freed with the group) of wBlockCount downloaded parts.
struct Rdr_FontGroup {
  BYTE Entry[64];
  WORD wBlockCount;
  void** ppBlocks;
};
// RemoveFont for every downloaded font, the table emptied and the text state
// reset (the next string sets its font and attributes again).
void Rdr_RemoveDownloadedFonts(Rdr_Pdev* pdev);

// The text state the text core compares with before it writes, back to its
// start: no font set (identity and name), no download slot looked up, no
// simulation, the character scale 0.0 (no string asks for it, so the next
// one writes its scale and with it the angle) and the character angle 0.
// The shear and bold values keep what the printer was last sent.
void Rdr_ResetTextState(Rdr_Pdev* pdev);
// The page text state (dwPageTextState1, TextWords1, dwPageTextState2,
// TextWords2) to its start values.
void Rdr_ResetPageTextState(Rdr_Pdev* pdev);

// Counter increments of the font operators (the printer memory they take).
#define RDR_FONT_HEADER_COST 7
#define RDR_FONT_HEADER_END_COST 1
#define RDR_CHAR_BEGIN_COST 3
#define RDR_CHAR_END_COST 1

// Names are written without a terminating NUL (8-bit download names).
void Xl_BeginFontHeader(Rdr_Pdev* pdev, LPCSTR name);
// FontHeaderLength, ReadFontHeader, the four-byte data length and the data.
// FALSE (nothing written) for missing data or a length above 65,535, which
// FontHeaderLength cannot announce.
BOOL Xl_ReadFontHeader(Rdr_Pdev* pdev, const BYTE* data, DWORD length);
void Xl_EndFontHeader(Rdr_Pdev* pdev);
// Opens a character block unless one is open; the counter grows either way.
void Xl_BeginChar(Rdr_Pdev* pdev, LPCSTR name);
// Closes an open block; nothing without one.
void Xl_EndChar(Rdr_Pdev* pdev);
void Xl_RemoveFont(Rdr_Pdev* pdev, LPCSTR name);
// The name is read up to its NUL within its 64 bytes.
void Xl_SetFont(Rdr_Pdev* pdev, const Rdr_FontSelection* selection, BOOL wide);

// TextData (16-bit codes when wide, else bytes), the spacing arrays that
// carry a non-zero value (only for more than one character), Text. Marks
// the page's text ink under blank-page suppression.
void Xl_Text(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte, const void* text,
             const SHORT* xSpacing, const SHORT* ySpacing, WORD count);

// 0 when each of the count characters is blank (9..13, space; in a wide
// double-byte string also 0x8140 and 0x0D0A); 1 otherwise or when untestable.
int Rdr_TextHasInk(BOOL wide, BOOL untestable, BOOL doubleByte, const void* text, DWORD count);
// 1 when one of the first count values is non-zero; 0 for a missing array.
int Rdr_AnyNonZero(DWORD count, const SHORT* values);

DWORD Rdr_SwapUInt32(DWORD value);

// Tags are four characters in memory order (FNT_TABLE_TAG).
//
// With a font and no file: what the engine's font data answers (Fnt_GetFontData).
// With a file of fileSize bytes (and no font): tag != 0 answers the table's
// length from the directory and, with a buffer, copies length bytes from the
// table start + offset - base; tag 0 copies length bytes from offset and
// answers length (0 without a buffer). An absent table answers 0. A
// directory or a range that does not lie inside the file answers GDI_ERROR
// and copies nothing. With both or neither: 0.
DWORD Rdr_GetTrueTypeTableData(FONTOBJ* font, const BYTE* file, DWORD fileSize, DWORD tag,
                               DWORD offset, BYTE* buffer, DWORD length, DWORD base);
// Sum of the sizes, each rounded up to four, of the download tables
// "cvt ", "fpgm", "gdir", "head", "maxp", "prep"; absent or failing ones add 0.
DWORD Rdr_SumTrueTypeTableSizes(FONTOBJ* font, const BYTE* file, DWORD fileSize);

// The smallest integer not below the length of (a, b).
LONG Rdr_Hypot(LONG a, LONG b);
