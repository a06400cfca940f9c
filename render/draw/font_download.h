// Soft-font download: download names, the cache of the fonts and
// characters the printer holds in the job, the font header and the
// character data of bitmap downloads.
#pragma once

#include <cstddef>

#include "platform/win_ddi.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

#define DRAW_DOWNLOAD_NAME_BYTES 64
#define DRAW_DOWNLOAD_SLOTS_MAX 200
#define DRAW_CHAR_MAP_BYTES 8192

#pragma pack(push, 1)
// One font of a cache slot (a GlobalAlloc block of the slot's array).
struct Draw_DownloadRecord {
  DWORD dwFontId;      // bitmap: the font identity; TrueType: 0
  BYTE byStyle;        // TrueType: face style flags
  DWORD dwGlyphIndex;  // TrueType: 1 when the strings carry glyph indices
  // Bit (31 - c mod 32) of the 32-bit word c / 32: character c is in the
  // printer.
  DWORD CharMap[DRAW_CHAR_MAP_BYTES / 4];
};
#pragma pack(pop)
static_assert(sizeof(Draw_DownloadRecord) == 8201);
static_assert(offsetof(Draw_DownloadRecord, byStyle) == 4);
static_assert(offsetof(Draw_DownloadRecord, dwGlyphIndex) == 5);
static_assert(offsetof(Draw_DownloadRecord, CharMap) == 9);

// The face style flags of a download name: italic and bold 4, italic 2,
// bold 1, neither 0.
BYTE Draw_StyleFlags(USHORT fsSelection);
// The download name into name (DRAW_DOWNLOAD_NAME_BYTES): bitmap
// "BP%08ld%s" with the font identity, else "TT%0u%0d%s" with the
// glyph-index flag and the style; cut at 63 bytes.
void Draw_MakeDownloadFontName(char* name, DWORD fontId, BYTE style, DWORD glyphIndex,
                               const char* family, BOOL bitmap);
int Draw_IsFontDownloaded(Rdr_Pdev* pdev, const char* family, DWORD fontId, BYTE style,
                          DWORD glyphIndex, BOOL bitmap);
// 1 when found (it becomes current); 0 after registering it as new.
int Draw_FindOrRegisterDownloadFont(Rdr_Pdev* pdev, const char* family, DWORD fontId, BYTE style,
                                    DWORD glyphIndex, BOOL bitmap);
// A new slot for the name (the oldest one is reused, its fonts removed,
// once 200 are in use); 1, or 0 with no current record.
int Draw_RegisterDownloadFont(Rdr_Pdev* pdev, const char* name, DWORD fontId, BYTE style,
                              DWORD glyphIndex, BOOL bitmap);
// 1 when the current font holds the code; else 0, and the code is marked
// unless only a test was asked.
int Draw_TestGlyphDownloaded(Rdr_Pdev* pdev, WORD code, BOOL testOnly);
// The bitmap font header: BeginFontHeader, the header, "BR" and "NULL"
// pieces, EndFontHeader; with sizeOnly the bytes of the header data (32).
DWORD Draw_DownloadBitmapFontHeader(Rdr_Pdev* pdev, const char* name, BOOL sizeOnly);
// One character: BeginChar unless one is open, CharCode, CharDataSize,
// ReadChar and the character data (bitmap: format 0 with the offsets and
// size in description; TrueType: format 1 with left side bearing, advance
// and glyph ID in description).
void Draw_WriteCharData(Rdr_Pdev* pdev, const char* name, const BYTE* data, DWORD length, WORD code,
                        const SHORT description[4], BOOL bitmap);
// A glyph image from the engine as a bitmap character (rows padded to 32
// bits); the bytes of its image, 0 when the engine has none.
DWORD Draw_DownloadBitmapGlyph(Rdr_Pdev* pdev, FONTOBJ* font, HGLYPH glyph, const char* name,
                               WORD code, BOOL sizeOnly);

// The table directory of one font of a font file (its offset table at
// fontOffset: 0, or a font of a collection); tables are checked against the
// file before use.
struct Draw_TrueTypeFile {
  const BYTE* file;
  DWORD size;
  DWORD fontOffset;
};
// Offset and length of a table; false when the font lacks it or it does not
// lie inside the file.
bool Draw_FindTrueTypeTable(const Draw_TrueTypeFile& font, const char tag[4], DWORD* offset,
                            DWORD* length);
// The TrueType font header: BeginFontHeader, the header, the "GT" segment
// (offset table, directory of "cvt ", "fpgm", "gdir", "head", "maxp",
// "prep" and the tables present, each padded to 4 bytes), "GC" and "NULL",
// EndFontHeader; with sizeOnly the bytes of the header data. 0 when the
// font's offset table does not lie inside the file.
DWORD Draw_DownloadTrueTypeFontHeader(Rdr_Pdev* pdev, const char* name,
                                      const Draw_TrueTypeFile& font, BOOL sizeOnly);

// The offset table of the font of a collection ("ttcf") whose family name
// for the realised font's character set is the realised font's family; the
// first font when none is; 0 for a single font or a collection header that
// does not lie inside the file.
DWORD Draw_SelectTtcFont(const BYTE* file, DWORD size, const IFIMETRICS* realised);

// The glyph of a code in the font's format 4 cmap copy (the record's);
// codes above 126 are converted first for the Shift-JIS (encodingID 2) and
// ANSI (5) subtables. 0 when none.
WORD Draw_CmapLookupInFile(const Draw_FontFileRecord* record, WORD code);
// A TrueType glyph from the font file as a character (the default glyph as
// code 0xFFFF with glyph ID 0), a composite glyph's components as further
// characters of code 0xFFFF. The font's record (pvConsumer) is made on first
// use. The bytes of glyph data sent; 0 for a glyph ID beyond numGlyphs.
DWORD Draw_DownloadTrueTypeGlyphFromFile(Rdr_Pdev* pdev, FONTOBJ* font, const char* name, WORD code,
                                         HGLYPH glyph, BOOL isDefault,
                                         const Draw_TrueTypeFile& file, DWORD glyphIndex,
                                         BOOL sizeOnly);

// The reader of the same tables through a device context that has the font
// selected (GetFontData), for a font whose file the engine does not give.
// Without a device context nothing is read, nothing is written and the
// answers are 0.
//
// The "GT" segment (head, offset table, directory, tables); its bytes.
DWORD Draw_WriteTrueTypeSegmentByDc(Rdr_Pdev* pdev, HDC dc, BOOL sizeOnly);
// The whole TrueType font header, as Draw_DownloadTrueTypeFontHeader.
DWORD Draw_DownloadTrueTypeFontHeaderByDc(Rdr_Pdev* pdev, const char* name, HDC dc, BOOL sizeOnly);
// The glyph of a code: the first format 4 subtable decides; Shift-JIS and
// ANSI subtables search it with the converted code, others ask the device
// context's glyph indices (a Unicode subtable searched when that finds
// nothing), and a code below 256 still without a glyph is looked up in the
// first format 0 subtable. 0 when none.
WORD Draw_CmapLookupByDc(HDC dc, const Draw_FontFileRecord* record, WORD code);
// The glyph of a code below 256 in the first format 0 subtable; 0 when none.
WORD Draw_CmapFormat0Lookup(HDC dc, WORD code);
// Offset in glyf and length of a glyph from loca; FALSE when not there.
BOOL Draw_GetGlyphLocationByDc(HDC dc, const Draw_FontFileRecord* record, WORD id, DWORD* offset,
                               DWORD* length);
// As Draw_DownloadTrueTypeGlyphFromFile, the tables read through the device
// context (the advance and side bearing per glyph from hmtx).
DWORD Draw_DownloadTrueTypeGlyph(Rdr_Pdev* pdev, FONTOBJ* font, HDC dc, const char* name, WORD code,
                                 HGLYPH glyph, BOOL isDefault, DWORD glyphIndex, BOOL sizeOnly);

// The font header of a download: bitmap, or TrueType from the font file;
// with sizeOnly the bytes of the header data.
DWORD Draw_DownloadFontHeader(Rdr_Pdev* pdev, const char* name, BOOL bitmap,
                              const Draw_TrueTypeFile& file, BOOL sizeOnly);

// The family name of realised metrics as bytes of its character set's code
// page (1252 for ANSI, 932 for SHIFTJIS, the system's ANSI code page
// otherwise), at most 63 bytes, into family (DRAW_DOWNLOAD_NAME_BYTES).
void Draw_ConvertFamilyName(const IFIMETRICS* metrics, char* family);

// A string's font as text output downloads it.
struct Draw_StringFont {
  FONTOBJ* font;
  STROBJ* string;
  char family[DRAW_DOWNLOAD_NAME_BYTES];  // converted family name
  DWORD fontId;                           // iUniq plus the string's code page
  BYTE style;                             // face style flags
  DWORD glyphIndex;                       // 1: the string carries glyph indices
  BOOL bitmap;                            // glyph images; else TrueType outlines
  Draw_TrueTypeFile file;                 // TrueType: the font file and its chosen font
  WCHAR defaultChar;                      // TrueType: the font's default character
  char name[DRAW_DOWNLOAD_NAME_BYTES];    // the download name
};
// Fills the description of the string's font for a download (bitmap when
// asked, else TrueType from the font file, choosing the font of a
// collection). A TrueType font whose file the engine does not give is sent
// as glyph images: a header without its outline tables would print nothing.
// FALSE when the font has no metrics.
BOOL Draw_PrepareStringFont(Draw_StringFont* out, FONTOBJ* font, STROBJ* string, BOOL bitmap);
// Font memory accounting before the string is downloaded: when what the
// string needs would reach the printer's font memory, every downloaded font
// is removed first. Without a limit the count stays 0.
void Draw_AccountFontMemory(Rdr_Pdev* pdev, const Draw_StringFont& font);
// The font header (and a TrueType font's default glyph) when the printer
// lacks the font, then each glyph of the string it lacks; the character
// block is closed.
void Draw_DownloadStringGlyphs(Rdr_Pdev* pdev, const Draw_StringFont& font);
// The accounting, then the downloads: after it the printer holds the font
// and every glyph of the string under the font's download name.
void Draw_DownloadStringFont(Rdr_Pdev* pdev, const Draw_StringFont& font);
