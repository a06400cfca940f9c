// OEMDEV: the driver's private settings record, the large private part of
// every DEVMODE the driver hands out (at byte 224 of DMode_DriverDevMode).
// It is stored (printer data, the per-user registry, settings files) and
// exchanged between the libraries as bytes, so its layout is fixed: byte
// packed, little-endian, 11,408 bytes. Field names are the keys under which
// the settings file carries them; nested names ("sizPaper.cx",
// "WmkInfo.bFstPg") are members of nested records. The trailing comment of
// each field is its offset from the start of the record (for members of a
// nested record, from the start of that record).
//
// Bytes that no code of the driver names are kept as reserved arrays named
// after their offset: they travel with the record and are covered by the
// checksum like any other byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// Header values of a record that belongs to this driver.
#define OEMDEV_SIZE 11408u
// The literal is five bytes with its terminator but szSignature holds four, so exactly four bytes
// must be copied or compared. A string call on the field would run on into dwVersion, whose first
// byte is 1, and see "SPLX" followed by that byte.
#define OEMDEV_SIGNATURE "SPLX"
// Stored in dwVersion at offset 8, straight after the four signature bytes.
#define OEMDEV_VERSION 1u
// Five characters and a terminator take 6 of the 16 bytes of szModelCode. The other 10 must be
// zero too, because the checksum counts them: leftover bytes there give another sum for what reads
// as the same text.
#define OEMDEV_MODEL_CODE "KT601"
// Takes 6 of the 20 bytes of szPDL with its terminator, which leaves 14 bytes of zero padding.
#define OEMDEV_PDL_NAME "PCLXL"
// The checksum in the last dword is the 32-bit sum of every dword before it.
#define OEMDEV_CHECKSUM_DWORDS 2851u

// Counts of the record's tables.
#define OEMDEV_TRAY_PAPER_TYPES 11
// Sizes four parallel tables of OEMDEV: two of names, one of indexes and one of byte sums. Row i
// of one belongs to row i of the others, so valid rows are 0 to 26. Another count would move every
// field from bySubPrnFontIndex on and break the stored layout.
#define OEMDEV_FONT_SUBSTITUTES 27
// Bytes, not characters, with the terminator included: a name has room for 31 single-byte
// characters, fewer when some take two bytes in the ANSI code page.
#define OEMDEV_FONT_NAME_SIZE 32

#pragma pack(push, 1)

// A paper size in tenths of a millimetre.
struct OemDev_Size16 {
  // A4, 210 mm wide, is 2100 here. The signed 16-bit range ends at 32767, which is 3276.7 mm, so a
  // longer sheet has to be limited before it is stored.
  SHORT cx;  // 0
  SHORT cy;  // 2
};
// The size check catches an added member or lost packing; the offset checks catch two members of
// equal width that change places, which would leave the size as it was.
static_assert(sizeof(OemDev_Size16) == 4);
static_assert(offsetof(OemDev_Size16, cx) == 0);
static_assert(offsetof(OemDev_Size16, cy) == 2);

// A paper size in inch units (32-bit).
struct OemDev_Size32 {
  // The unit depends on the model and is not recorded here: thousandths of an inch for MFP
  // figures, else hundredths. The 2100 tenths of a millimetre of an A4 width become 8268 or 827. A
  // reader that takes the wrong unit is out by a factor of ten.
  LONG cx;  // 0
  // The A4 height of 2970 tenths of a millimetre becomes 11693 or 1169 in the two units. In
  // thousandths a 16-bit member would end at 32.767 inches; 32 bits leave room for longer sheets.
  LONG cy;  // 4
};
// Twice the size of OemDev_Size16, so one form cannot be copied over the other as bytes; the
// members have to be converted one by one.
static_assert(sizeof(OemDev_Size32) == 8);
static_assert(offsetof(OemDev_Size32, cx) == 0);
static_assert(offsetof(OemDev_Size32, cy) == 4);

// Paper margins in tenths of a millimetre, in the order left, top, right, bottom.
struct OemDev_Rect16 {
  // The order is that of the Windows RECT, but the members are 16-bit. A RECT is 16 bytes and this
  // record 8, so copying one over the other would overwrite the fields that follow.
  SHORT left;    // 0
  SHORT top;     // 2
  SHORT right;   // 4
  SHORT bottom;  // 6
};
// With four members of one width, a swap of left and top would keep the size at 8; the four offset
// checks are what notices it.
static_assert(sizeof(OemDev_Rect16) == 8);
static_assert(offsetof(OemDev_Rect16, left) == 0);
static_assert(offsetof(OemDev_Rect16, top) == 2);
static_assert(offsetof(OemDev_Rect16, right) == 4);
static_assert(offsetof(OemDev_Rect16, bottom) == 6);

// A position of the watermark text.
struct OemDev_Point32 {
  // Signed 32-bit, laid out like the Windows POINT, and able to hold negative positions.
  LONG x;  // 0
  LONG y;  // 4
};
static_assert(sizeof(OemDev_Point32) == 8);
static_assert(offsetof(OemDev_Point32, x) == 0);
static_assert(offsetof(OemDev_Point32, y) == 4);

// The paper that the document asks for from one tray (PTInfoEach) or from the automatic tray
// (PTInfoAuto).
struct OemDev_PaperTypeInfo {
  // Room for 31 single-byte characters and the terminator. This is ANSI text, unlike the names of
  // OemDev_PaperProfile, which are UTF-16.
  CHAR szKey[32];          // 0: tray keyword
  // Tray ids are 32-bit here but 16-bit in nDefaultSource and the cover tray fields of OEMDEV, so
  // an id copied from here to there must fit a SHORT.
  LONG nValue;             // 32: tray id
  SHORT nPaperType2;       // 36: media type id
  // The weight comes before its unit. OemDev_PaperProfile has the two the other way round, so
  // media values must be copied member by member between the records and not as one block.
  SHORT nPaperWeight;      // 38
  // A SHORT here, while byDocWeightUnit of OEMDEV is a single byte.
  SHORT nPaperWeightUnit;  // 40
  SHORT nPaperColor;       // 42
  // This last byte makes the record 45 bytes long. In an array every second entry therefore starts
  // on an odd distance from the first, and its 16-bit and 32-bit members are unaligned.
  BYTE nPaperPrePunched;   // 44
};
// 32 + 4 + 4 times 2 + 1 = 45. With natural alignment the compiler would round the size up to 48,
// and entry i of PTInfoEach would no longer lie at 45 times i.
static_assert(sizeof(OemDev_PaperTypeInfo) == 45);
static_assert(offsetof(OemDev_PaperTypeInfo, szKey) == 0);
static_assert(offsetof(OemDev_PaperTypeInfo, nValue) == 32);
static_assert(offsetof(OemDev_PaperTypeInfo, nPaperType2) == 36);
static_assert(offsetof(OemDev_PaperTypeInfo, nPaperWeight) == 38);
static_assert(offsetof(OemDev_PaperTypeInfo, nPaperWeightUnit) == 40);
static_assert(offsetof(OemDev_PaperTypeInfo, nPaperColor) == 42);
static_assert(offsetof(OemDev_PaperTypeInfo, nPaperPrePunched) == 44);

// A paper profile chosen for a tray or a cover.
struct OemDev_PaperProfile {
  // 63 UTF-16 units and the terminator, 128 bytes in all. Limits passed to wide string calls must
  // be 64 and not the byte size.
  WCHAR szPPFName[64];           // 0
  SHORT nPPFIndex;               // 128
  SHORT nPPFPaper;               // 130
  // Not a string in spite of its prefix: two 32-bit lengths in inch units. The name is also the
  // settings file key, so it has to stay as it is.
  OemDev_Size32 szPPFPaperSize;  // 132
  SHORT nPPFFeedDirection;       // 140
  SHORT nPPFType;                // 142
  // The unit precedes the weight here, the reverse of OemDev_PaperTypeInfo.
  SHORT nPPFWeightUnit;          // 144
  SHORT nPPFWeight;              // 146
  SHORT nPPFColor;               // 148
  // The odd byte at the end gives the record its 151 bytes, so a field that directly follows an
  // instance at an even offset starts at an odd one.
  BYTE nPPFHole;                 // 150
};
// 128 for the name, 4 for index and paper, 8 for the size, 10 for the five SHORT members and 1 for
// the last byte: 151. OEMDEV holds four such records, so an error here would count four times
// there.
static_assert(sizeof(OemDev_PaperProfile) == 151);
static_assert(offsetof(OemDev_PaperProfile, szPPFName) == 0);
static_assert(offsetof(OemDev_PaperProfile, nPPFIndex) == 128);
static_assert(offsetof(OemDev_PaperProfile, nPPFPaper) == 130);
static_assert(offsetof(OemDev_PaperProfile, szPPFPaperSize) == 132);
static_assert(offsetof(OemDev_PaperProfile, nPPFFeedDirection) == 140);
static_assert(offsetof(OemDev_PaperProfile, nPPFType) == 142);
static_assert(offsetof(OemDev_PaperProfile, nPPFWeightUnit) == 144);
static_assert(offsetof(OemDev_PaperProfile, nPPFWeight) == 146);
static_assert(offsetof(OemDev_PaperProfile, nPPFColor) == 148);
static_assert(offsetof(OemDev_PaperProfile, nPPFHole) == 150);

// Image shift of one side of the sheet; the _Inch fields hold thousandths of an inch.
struct OemDev_ImageShift {
  // The two flags fill the first two bytes, which puts the eight 16-bit distances after them on
  // even offsets inside the record.
  BYTE byHShift;                // 0
  BYTE byVShift;                // 1
  // The four distances here have _Inch partners in the same order 8 bytes further on: nX at 2 and
  // nX_Inch at 10, nOffset at 8 and nOffset_Inch at 16. A change to one of a pair leaves the other
  // stale until it is converted as well.
  SHORT nX;                     // 2
  SHORT nY;                     // 4
  SHORT nInterval;              // 6
  SHORT nOffset;                // 8
  // In thousandths, 10 mm is 394 and one inch is 1000. A SHORT ends at 32.767 inches to either
  // side of zero.
  SHORT nX_Inch;                // 10
  SHORT nY_Inch;                // 12
  SHORT nInterval_Inch;         // 14
  SHORT nOffset_Inch;           // 16
  BYTE bImgShiftPOD_Precision;  // 18
  // Follows a single byte and so lies at the odd offset 19. Read it through the member: a plain
  // SHORT pointer promises the compiler an alignment that this address may not have.
  SHORT nInterval2;             // 19
  // 32-bit, unlike the other _Inch members, so code that handles the distances as a run of SHORT
  // values must treat this one apart.
  LONG nInterval2_Inch;         // 21
};
// 2 flags, 16 bytes of paired distances, 1 byte, then 2 + 4 for the last pair: 25. OEMDEV holds
// two of these back to back, so the second starts on an odd offset when the first starts on an
// even one.
static_assert(sizeof(OemDev_ImageShift) == 25);
static_assert(offsetof(OemDev_ImageShift, byHShift) == 0);
static_assert(offsetof(OemDev_ImageShift, byVShift) == 1);
static_assert(offsetof(OemDev_ImageShift, nX) == 2);
static_assert(offsetof(OemDev_ImageShift, nY) == 4);
static_assert(offsetof(OemDev_ImageShift, nInterval) == 6);
static_assert(offsetof(OemDev_ImageShift, nOffset) == 8);
static_assert(offsetof(OemDev_ImageShift, nX_Inch) == 10);
static_assert(offsetof(OemDev_ImageShift, nY_Inch) == 12);
static_assert(offsetof(OemDev_ImageShift, nInterval_Inch) == 14);
static_assert(offsetof(OemDev_ImageShift, nOffset_Inch) == 16);
static_assert(offsetof(OemDev_ImageShift, bImgShiftPOD_Precision) == 18);
static_assert(offsetof(OemDev_ImageShift, nInterval2) == 19);
static_assert(offsetof(OemDev_ImageShift, nInterval2_Inch) == 21);

// Covers inserted by the device's post-inserter and the per-page setting list in use.
struct OemDev_CoverMFP {
  // The front group takes bytes 0 to 4 and the back group bytes 5 to 9 in the same order of
  // switch, tray and number. A field of the back group is thus found 5 bytes after its front
  // partner.
  BYTE bPIFCover;       // 0
  // At odd offset 1, directly after the switch; no reserved byte evens it out as in the cover
  // fields of OEMDEV itself.
  SHORT nPIFCoverTray;  // 1
  SHORT nPIFCoverNum;   // 3
  BYTE bPIBCover;       // 5
  SHORT nPIBCoverTray;  // 6
  SHORT nPIBCoverNum;   // 8
  BYTE bUsePerPageSet;  // 10
  // At offset 11, the last two of the 13 bytes. The value is separate from the switch
  // bUsePerPageSet, so turning the switch off does not by itself clear the number.
  SHORT nPerPageList;   // 11
};
// Two groups of 5 bytes, then 1 + 2: 13. Naturally aligned, the record would grow, since each
// SHORT that follows a single byte would need a filler before it.
static_assert(sizeof(OemDev_CoverMFP) == 13);
static_assert(offsetof(OemDev_CoverMFP, bPIFCover) == 0);
static_assert(offsetof(OemDev_CoverMFP, nPIFCoverTray) == 1);
static_assert(offsetof(OemDev_CoverMFP, nPIFCoverNum) == 3);
static_assert(offsetof(OemDev_CoverMFP, bPIBCover) == 5);
static_assert(offsetof(OemDev_CoverMFP, nPIBCoverTray) == 6);
static_assert(offsetof(OemDev_CoverMFP, nPIBCoverNum) == 8);
static_assert(offsetof(OemDev_CoverMFP, bUsePerPageSet) == 10);
static_assert(offsetof(OemDev_CoverMFP, nPerPageList) == 11);

// A watermark definition: the records of the shared and private watermark lists, and the job's own
// watermark (WmkInfo).
struct Tab_WatermarkRecord {
  // ANSI key of up to 31 single-byte characters, beside three UTF-16 strings: the text calls for
  // this record have to be chosen field by field.
  CHAR szKey[32];           // 0
  WCHAR szWmkTitle[32];     // 32
  // 128 characters and the terminator. The odd count of 129 units still makes an even 258 bytes,
  // so the font name starts at 96 + 258 = 354.
  WCHAR szWmkStr[129];      // 96
  // 32 UTF-16 units, the same size as the face name of a Windows LOGFONTW, so a full-length face
  // name fits with its terminator.
  WCHAR szFontName[32];     // 354
  SHORT nStyle;             // 418
  WORD wSize;               // 420
  // At offset 422, after two 16-bit members, so this 32-bit value is aligned to two bytes within
  // the record.
  LONG crColor;             // 422
  SHORT nAngle;             // 426
  // Two positions of 8 bytes stand one after the other. They have the same type, so mixing them up
  // compiles without a warning; only the names tell them apart.
  OemDev_Point32 ptWmkPos;  // 428
  OemDev_Point32 ptStrPOS;  // 436
  WORD wFrame;              // 444
  BYTE bBkGrnd;             // 446
  // Reached in the settings file as "WmkInfo.bFstPg", the name of the outer member, a dot and this
  // name. Renaming either part would lose the value in stored files.
  BYTE bFstPg;              // 447
  BYTE bMultiStamp;         // 448
};
// 32 + 64 + 258 + 64 = 418 bytes of text, then 31 bytes of values: 449. The odd size shifts
// whatever follows an embedded record by one byte in alignment.
static_assert(sizeof(Tab_WatermarkRecord) == 449);
static_assert(offsetof(Tab_WatermarkRecord, szKey) == 0);
static_assert(offsetof(Tab_WatermarkRecord, szWmkTitle) == 32);
static_assert(offsetof(Tab_WatermarkRecord, szWmkStr) == 96);
static_assert(offsetof(Tab_WatermarkRecord, szFontName) == 354);
static_assert(offsetof(Tab_WatermarkRecord, nStyle) == 418);
static_assert(offsetof(Tab_WatermarkRecord, wSize) == 420);
static_assert(offsetof(Tab_WatermarkRecord, crColor) == 422);
static_assert(offsetof(Tab_WatermarkRecord, nAngle) == 426);
static_assert(offsetof(Tab_WatermarkRecord, ptWmkPos) == 428);
static_assert(offsetof(Tab_WatermarkRecord, ptStrPOS) == 436);
static_assert(offsetof(Tab_WatermarkRecord, wFrame) == 444);
static_assert(offsetof(Tab_WatermarkRecord, bBkGrnd) == 446);
static_assert(offsetof(Tab_WatermarkRecord, bFstPg) == 447);
static_assert(offsetof(Tab_WatermarkRecord, bMultiStamp) == 448);

// Date, time, page number and numbering stamps printed by the device.
struct OemDev_DateTimePageNo {
  // Three groups share the record, each opened by a one-byte switch at 0, 9 and 32. The values
  // behind a switch have their own storage and keep their contents while it is 0.
  BYTE bDateTime;           // 0
  // The switch before it pushes this SHORT and the next two to offsets 1, 3 and 5.
  SHORT nDT_PagetoPrint;    // 1
  SHORT nDT_Color;          // 3
  SHORT nDT_Position;       // 5
  BYTE nDT_Font;            // 7
  BYTE nDT_FontSize;        // 8
  BYTE bPageNo;             // 9
  // Three 32-bit numbers at 10, 14 and 18. The numbering group keeps its start number in 16 bits
  // at 33, so a value above 32767 fits here but not there.
  LONG nPN_StartPage;       // 10
  LONG nPN_StartNum;        // 14
  LONG nPN_ChapterNum;      // 18
  BYTE bPN_PageNumFormat;   // 22
  BYTE bPN_PrintCoverCK;    // 23
  SHORT nPN_PrintCover;     // 24
  SHORT nPN_PrintNumColor;  // 26
  SHORT nPN_PrintNumPos;    // 28
  BYTE nPN_Font;            // 30
  BYTE nPN_FontSize;        // 31
  BYTE bNumbering;          // 32
  // A SHORT, unlike nPN_StartNum; check the range before copying between the two.
  SHORT nNM_StartNum;       // 33
  SHORT nNM_PagetoPrint;    // 35
  SHORT nNM_Color;          // 37
  SHORT nNM_Position;       // 39
  BYTE nNM_Style;           // 41
  BYTE nNM_FontSize;        // 42
};
// 9 bytes for the first group, 23 for the second and 11 for the third: 43. The size is odd, and
// the two format records that follow it in OEMDEV start on odd offsets as a result.
static_assert(sizeof(OemDev_DateTimePageNo) == 43);
static_assert(offsetof(OemDev_DateTimePageNo, bDateTime) == 0);
static_assert(offsetof(OemDev_DateTimePageNo, nDT_PagetoPrint) == 1);
static_assert(offsetof(OemDev_DateTimePageNo, nDT_Color) == 3);
static_assert(offsetof(OemDev_DateTimePageNo, nDT_Position) == 5);
static_assert(offsetof(OemDev_DateTimePageNo, nDT_Font) == 7);
static_assert(offsetof(OemDev_DateTimePageNo, nDT_FontSize) == 8);
static_assert(offsetof(OemDev_DateTimePageNo, bPageNo) == 9);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_StartPage) == 10);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_StartNum) == 14);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_ChapterNum) == 18);
static_assert(offsetof(OemDev_DateTimePageNo, bPN_PageNumFormat) == 22);
static_assert(offsetof(OemDev_DateTimePageNo, bPN_PrintCoverCK) == 23);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_PrintCover) == 24);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_PrintNumColor) == 26);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_PrintNumPos) == 28);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_Font) == 30);
static_assert(offsetof(OemDev_DateTimePageNo, nPN_FontSize) == 31);
static_assert(offsetof(OemDev_DateTimePageNo, bNumbering) == 32);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_StartNum) == 33);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_PagetoPrint) == 35);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_Color) == 37);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_Position) == 39);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_Style) == 41);
static_assert(offsetof(OemDev_DateTimePageNo, nNM_FontSize) == 42);

// Date and time formats of a stamp.
struct OemDev_DateTimeFormat {
  WORD wDateFormat;  // 0
  // 32-bit in spite of the b prefix, and different from wTimeFormat by its first letter alone.
  // Writing a single byte here would leave the upper three bytes as they were.
  LONG bTimeFormat;  // 2
  WORD wTimeFormat;  // 6
};
// 2 + 4 + 2 = 8. Natural alignment would move the 32-bit member to 4 and the last one to 8 and
// make the record 12 bytes, so the packing matters even for this small record.
static_assert(sizeof(OemDev_DateTimeFormat) == 8);
static_assert(offsetof(OemDev_DateTimeFormat, wDateFormat) == 0);
static_assert(offsetof(OemDev_DateTimeFormat, bTimeFormat) == 2);
static_assert(offsetof(OemDev_DateTimeFormat, wTimeFormat) == 6);

// A device-resident overlay for one side of the sheet.
struct OemDev_DevOvlSide {
  // Four single bytes, one value from 0 to 255 in each; such a record has no padding under any
  // packing.
  BYTE nDevOvlNo;         // 0
  BYTE nDevOvlColor;      // 1
  BYTE nDevOvlDensity;    // 2
  BYTE nDevOvlPlacement;  // 3
};
static_assert(sizeof(OemDev_DevOvlSide) == 4);
static_assert(offsetof(OemDev_DevOvlSide, nDevOvlNo) == 0);
static_assert(offsetof(OemDev_DevOvlSide, nDevOvlColor) == 1);
static_assert(offsetof(OemDev_DevOvlSide, nDevOvlDensity) == 2);
static_assert(offsetof(OemDev_DevOvlSide, nDevOvlPlacement) == 3);

// Device-resident overlays.
struct OemDev_DevOvlInfo {
  // The two sides repeat the same pattern of a switch and four bytes, at 0 to 4 and 5 to 9, so a
  // value of the back side lies 5 bytes after that of the front.
  BYTE bDevOvlSurfacePrint;         // 0
  OemDev_DevOvlSide DevOvlSurface;  // 1
  BYTE bDevOvlBackPrint;            // 5
  OemDev_DevOvlSide DevOvlBack;     // 6
  // Held beside both side records and not in place of one: DevOvlBack keeps its own bytes whatever
  // this flag says.
  BYTE bDevOvlSameSurface;          // 10
  BYTE nDevOvlPages;                // 11
};
// 1 + 4 for each side and two closing bytes: 12.
static_assert(sizeof(OemDev_DevOvlInfo) == 12);
static_assert(offsetof(OemDev_DevOvlInfo, bDevOvlSurfacePrint) == 0);
static_assert(offsetof(OemDev_DevOvlInfo, DevOvlSurface) == 1);
static_assert(offsetof(OemDev_DevOvlInfo, bDevOvlBackPrint) == 5);
static_assert(offsetof(OemDev_DevOvlInfo, DevOvlBack) == 6);
static_assert(offsetof(OemDev_DevOvlInfo, bDevOvlSameSurface) == 10);
static_assert(offsetof(OemDev_DevOvlInfo, nDevOvlPages) == 11);

// A printer-resident colour resource chosen by its list index and name.
struct OemDev_ColorResource {
  // Index and name are two records of one choice. Change them together, or a reader that goes by
  // the index and one that goes by the name will find different resources.
  SHORT nIndex;      // 0
  // 47 UTF-16 units and the terminator, 96 bytes.
  WCHAR szName[48];  // 2
};
// 2 + 96 = 98. OEMDEV holds seven of these, most of them back to back, which puts their starts 98
// bytes apart.
static_assert(sizeof(OemDev_ColorResource) == 98);
static_assert(offsetof(OemDev_ColorResource, nIndex) == 0);
static_assert(offsetof(OemDev_ColorResource, szName) == 2);

// Colour matching adjustments.
struct OemDev_ColorMatch {
  // Unsigned, while the three adjustments after it are signed.
  BYTE nType;          // 0
  // Signed, from -128 to 127. Through a BYTE pointer a setting of -1 would read as 255, so the
  // bytes have to be widened as int8_t.
  int8_t nBrightness;  // 1
  int8_t nContrast;    // 2
  int8_t nSaturation;  // 3
};
static_assert(sizeof(OemDev_ColorMatch) == 4);
static_assert(offsetof(OemDev_ColorMatch, nType) == 0);
static_assert(offsetof(OemDev_ColorMatch, nBrightness) == 1);
static_assert(offsetof(OemDev_ColorMatch, nContrast) == 2);
static_assert(offsetof(OemDev_ColorMatch, nSaturation) == 3);

// Colour balance adjustments.
struct OemDev_ColorBalance {
  // Signed bytes in the order cyan, magenta, yellow, black; a loop over them as an array depends
  // on that order.
  int8_t nCyan;     // 0
  int8_t nMagenta;  // 1
  int8_t nYellow;   // 2
  int8_t nBlack;    // 3
};
// The same size as OemDev_ColorMatch but with a signed first byte; a copy of one over the other
// would fit and go unnoticed.
static_assert(sizeof(OemDev_ColorBalance) == 4);
static_assert(offsetof(OemDev_ColorBalance, nCyan) == 0);
static_assert(offsetof(OemDev_ColorBalance, nMagenta) == 1);
static_assert(offsetof(OemDev_ColorBalance, nYellow) == 2);
static_assert(offsetof(OemDev_ColorBalance, nBlack) == 3);

// Black and screen adjustments.
struct OemDev_ColorOthers {
  // Three bytes and no filler, so the record that embeds it goes on at an odd distance.
  int8_t nPureBlack;  // 0
  int8_t nScreen;     // 1
  int8_t nSmoothing;  // 2
};
static_assert(sizeof(OemDev_ColorOthers) == 3);
static_assert(offsetof(OemDev_ColorOthers, nPureBlack) == 0);
static_assert(offsetof(OemDev_ColorOthers, nScreen) == 1);
static_assert(offsetof(OemDev_ColorOthers, nSmoothing) == 2);

// One object's colour adjustments.
struct OemDev_ColorAdjustSet {
  // The three parts follow each other in the same order as MatchAll, BalanceAll and OthersAll of
  // OemDev_ColorAdjustMFP, so the common settings have the shape of one such set.
  OemDev_ColorMatch Match;      // 0
  OemDev_ColorBalance Balance;  // 4
  OemDev_ColorOthers Others;    // 8
};
// 4 + 4 + 3 = 11; the members are single bytes throughout, so no alignment is at stake.
static_assert(sizeof(OemDev_ColorAdjustSet) == 11);
static_assert(offsetof(OemDev_ColorAdjustSet, Match) == 0);
static_assert(offsetof(OemDev_ColorAdjustSet, Balance) == 4);
static_assert(offsetof(OemDev_ColorAdjustSet, Others) == 8);

// Adjustments of the remaining objects.
struct OemDev_ColorAdjustEtc {
  // One value stands for a pair of settings here, so this record cannot take a copy of an
  // OemDev_ColorAdjustSet.
  int8_t nMatchBalance;  // 0
  int8_t nScreenSmooth;  // 1
};
static_assert(sizeof(OemDev_ColorAdjustEtc) == 2);
static_assert(offsetof(OemDev_ColorAdjustEtc, nMatchBalance) == 0);
static_assert(offsetof(OemDev_ColorAdjustEtc, nScreenSmooth) == 1);

// Colour adjustment, for all objects together or per object.
struct OemDev_ColorAdjustMFP {
  BYTE nMatchSettings;                 // 0
  BYTE nMatchType;                     // 1
  // MatchAll, BalanceAll and OthersAll fill offsets 2 to 12, the same 11 bytes in the same order
  // as one adjustment set. The per-object sets have their own storage behind them, so both forms
  // travel together.
  OemDev_ColorMatch MatchAll;          // 2
  OemDev_ColorBalance BalanceAll;      // 6
  OemDev_ColorOthers OthersAll;        // 10
  OemDev_ColorAdjustSet EachText;      // 13
  OemDev_ColorAdjustSet EachPhoto;     // 24
  // Two bytes between sets of 11. The per-object members are therefore no array: stepping by 11
  // from EachPhoto at 24 gives 35, which is this short record and not EachEtcType2.
  OemDev_ColorAdjustEtc EachEtc;       // 35
  // The full 11-byte form, stored in addition to EachEtc. Both are present in every record.
  OemDev_ColorAdjustSet EachEtcType2;  // 37
};
// 2 + 11 for the common part, two sets of 11, 2 for EachEtc and 11 for the last set: 48.
static_assert(sizeof(OemDev_ColorAdjustMFP) == 48);
static_assert(offsetof(OemDev_ColorAdjustMFP, nMatchSettings) == 0);
static_assert(offsetof(OemDev_ColorAdjustMFP, nMatchType) == 1);
static_assert(offsetof(OemDev_ColorAdjustMFP, MatchAll) == 2);
static_assert(offsetof(OemDev_ColorAdjustMFP, BalanceAll) == 6);
static_assert(offsetof(OemDev_ColorAdjustMFP, OthersAll) == 10);
static_assert(offsetof(OemDev_ColorAdjustMFP, EachText) == 13);
static_assert(offsetof(OemDev_ColorAdjustMFP, EachPhoto) == 24);
static_assert(offsetof(OemDev_ColorAdjustMFP, EachEtc) == 35);
static_assert(offsetof(OemDev_ColorAdjustMFP, EachEtcType2) == 37);

// Image colour management.
struct OemDev_ColorICM {
  // Two independent bytes; OEMDEV carries the record at the odd offset 5,567, which is harmless
  // for single bytes.
  BYTE nMethod;  // 0
  BYTE nIntent;  // 1
};
static_assert(sizeof(OemDev_ColorICM) == 2);
static_assert(offsetof(OemDev_ColorICM, nMethod) == 0);
static_assert(offsetof(OemDev_ColorICM, nIntent) == 1);

// Colour conversion of one kind of object.
struct OemDev_ObjectColor {
  // Four bytes in a fixed order, repeated in OEMDEV for image, character and graphics objects.
  BYTE nColorChg;     // 0
  BYTE nScreen;       // 1
  BYTE nMkBlack;      // 2
  BYTE nDestProfile;  // 3
};
// At 4 bytes, three such records in a row take 12 bytes of OEMDEV.
static_assert(sizeof(OemDev_ObjectColor) == 4);
static_assert(offsetof(OemDev_ObjectColor, nColorChg) == 0);
static_assert(offsetof(OemDev_ObjectColor, nScreen) == 1);
static_assert(offsetof(OemDev_ObjectColor, nMkBlack) == 2);
static_assert(offsetof(OemDev_ObjectColor, nDestProfile) == 3);

// A colour profile: its name, the name it is downloaded under and where it comes from.
struct OemDev_ColorProfile {
  // 40 characters and the terminator. The display text that Kpd_LookupProfileDefault copies has
  // the same limit of 41 units, so a default name fits here whole.
  WCHAR szProfileName[41];   // 0
  // Separate from the display name and of equal size; a change of profile has to replace both
  // strings.
  WCHAR szDownloadName[41];  // 82
  // Signed 32-bit in spite of the dw prefix. Kpd_LookupLocationDefault sets the source type of
  // five colour profiles from the Prof_Location default, while OEMDEV holds eight records of this
  // type.
  LONG dwSrcType;            // 164
  // 0xA8 is 168. Reserved members of nested records are named by their offset in that record and
  // not by the one in OEMDEV.
  BYTE reserved_0x00A8[4];   // 168
};
// 82 + 82 + 4 + 4 = 172. The offset checks name the three used members; a change in the reserved
// four bytes shows in the size.
static_assert(sizeof(OemDev_ColorProfile) == 172);
static_assert(offsetof(OemDev_ColorProfile, szProfileName) == 0);
static_assert(offsetof(OemDev_ColorProfile, szDownloadName) == 82);
static_assert(offsetof(OemDev_ColorProfile, dwSrcType) == 164);

// The entry paper name chosen for a tray, with the media it stands for.
struct OemDev_EntryName {
  // Since 0 stands for no choice, real entries count from 1, which matches the numbering of
  // byEntryNameMask in OEMDEV. Subtract 1 before using the number as an array position.
  SHORT nEntryNameIndex;        // 0: 0: none
  // 127 characters and the terminator, 256 bytes; the tray id follows at 2 + 256 = 258.
  WCHAR szValueEntryName[128];  // 2
  SHORT nValueTray;             // 258
  // The four media values copy what the chosen entry stands for. They do not follow the index by
  // themselves, so a new choice must write them too.
  SHORT nValueMediaType;        // 260
  SHORT nValueMediaWeight;      // 262
  SHORT nValueMediaColor;       // 264
  BYTE nValueMediaPunch;        // 266
  // Evens the size up to 268, which keeps the 16-bit members of the next record in a row on even
  // offsets.
  BYTE reserved_0x010B[1];      // 267
};
// 2 + 256 + 4 times 2 + 1 + 1 = 268.
static_assert(sizeof(OemDev_EntryName) == 268);
static_assert(offsetof(OemDev_EntryName, nEntryNameIndex) == 0);
static_assert(offsetof(OemDev_EntryName, szValueEntryName) == 2);
static_assert(offsetof(OemDev_EntryName, nValueTray) == 258);
static_assert(offsetof(OemDev_EntryName, nValueMediaType) == 260);
static_assert(offsetof(OemDev_EntryName, nValueMediaWeight) == 262);
static_assert(offsetof(OemDev_EntryName, nValueMediaColor) == 264);
static_assert(offsetof(OemDev_EntryName, nValueMediaPunch) == 266);

// The entry paper name selections of the input tray and the three cover trays, and two further
// records that are carried along.
struct OemDev_TrayEntryNameSetInfo {
  // The spelling "Tary" is part of the settings file key. Correcting it here would cut the
  // connection to values already stored under that name.
  OemDev_EntryName InTaryEntryName;        // 0
  // The prefixes PB, FC and BC are those of PBCoverPPFValue, FCoverPPFValue and BCoverPPFValue in
  // OEMDEV.
  OemDev_EntryName PBTaryEntryName;        // 268
  OemDev_EntryName FCTaryEntryName;        // 536
  OemDev_EntryName BCTaryEntryName;        // 804
  // Two more records of full size, at 1,072 and 1,340. Their 536 bytes are part of the layout and
  // the checksum even where the values are unused by a reader.
  OemDev_EntryName ExtraTaryEntryName[2];  // 1,072
};
// Six records of 268 bytes: 1,608.
static_assert(sizeof(OemDev_TrayEntryNameSetInfo) == 1608);
static_assert(offsetof(OemDev_TrayEntryNameSetInfo, InTaryEntryName) == 0);
static_assert(offsetof(OemDev_TrayEntryNameSetInfo, PBTaryEntryName) == 268);
static_assert(offsetof(OemDev_TrayEntryNameSetInfo, FCTaryEntryName) == 536);
static_assert(offsetof(OemDev_TrayEntryNameSetInfo, BCTaryEntryName) == 804);
static_assert(offsetof(OemDev_TrayEntryNameSetInfo, ExtraTaryEntryName) == 1072);

// The members run from identification and paper through job, account, layout, finishing, covers,
// stamps, overlays, colour and fonts to user data and further finishing. Under byte packing the
// offsets are the plain sums of the widths, so widening one field moves all later ones; the
// reserved arrays are the only slack. Some of these bring the next field to an even or four-byte
// offset, and where none stands the field is unaligned. dwChecksum has to be computed after the
// last change to any other byte.
struct OEMDEV {
  DWORD dwSize;                        // 0: 11,408
  CHAR szSignature[4];                 // 4: "SPLX", no terminator
  DWORD dwVersion;                     // 8: 1
  // Must equal dwSize; the signature and the version stand between the two copies.
  DWORD dwSize2;                       // 12: 11,408 again
  CHAR szModelCode[16];                // 16: "KT601", NUL-padded
  CHAR szPDL[20];                      // 32: "PCLXL", NUL-padded
  LONG bPassthruOff;                   // 52
  BYTE reserved_0x0038[8];             // 56
  // Four bytes, while a Windows HANDLE is eight in a 64-bit process, so a live handle cannot be
  // copied in by its own size: the extra bytes would land in the reserved slot behind. The slot
  // counts in the checksum, so storing or clearing it changes the sum.
  DWORD hPrinter;                      // 64: printer handle of the call in progress
  BYTE reserved_0x0044[4];             // 68
  BYTE nOrientation;                   // 72
  BYTE reserved_0x0049[1];             // 73
  // Kpd_LoadDefaultPaper sets this id together with sizPaper and rcMargin. The three describe one
  // sheet and should change together, or size and margins belong to another paper than the id.
  SHORT nPaperSize;                    // 74
  // 2100 by 2970 for upright A4.
  OemDev_Size16 sizPaper;              // 76
  OemDev_Rect16 rcMargin;              // 80
  // A single byte, which puts the millimetre size after it on the odd offset 89.
  BYTE byUnitInUserDefPaper;           // 88
  // The user-defined input size is kept twice, here in tenths of a millimetre and in
  // sizInUserDefPaperIN in inch units. Kpd_CopyPaperToUserDefSizes refreshes both forms from the
  // chosen paper; other writers have to keep them in step.
  OemDev_Size16 sizInUserDefPaperMM;   // 89
  // 89 + 4 = 93; three bytes bring the 32-bit inch size to 96, a multiple of four.
  BYTE reserved_0x005D[3];             // 93
  OemDev_Size32 sizInUserDefPaperIN;   // 96
  // The value KPD_OUT_PAPER_FOLLOWS_DOCUMENT (357) means the document's paper. In that case
  // Kpd_LoadDefaultPaper gives sizOutPaper the size of the input paper; with another id the output
  // size is independent.
  SHORT nOutPaperSize;                 // 104
  OemDev_Size16 sizOutPaper;           // 106
  BYTE byUnitOutUserDefPaper;          // 110
  // The output twin of sizInUserDefPaperMM, again at an odd offset (111); one reserved byte is
  // enough to reach 116 for the inch form.
  OemDev_Size16 sizOutUserDefPaperMM;  // 111
  BYTE reserved_0x0073[1];             // 115
  OemDev_Size32 sizOutUserDefPaperIN;  // 116
  BYTE bScaleAuto;                     // 124
  BYTE reserved_0x007D[1];             // 125
  SHORT nScale;                        // 126
  // 16-bit tray id, whereas PTInfoAuto.nValue holds 32 bits.
  SHORT nDefaultSource;                // 128
  SHORT nMediaType;                    // 130
  SHORT nFeedDirection;                // 132
  // Kept apart from the nPaperWeightUnit of the tray entries; changing one does not convert the
  // weights stored beside the other.
  BYTE byDocWeightUnit;                // 134: weight unit of the document (0-10)
  // Starts at the odd offset 135. Its media serve as the source for the entries of PTInfoEach when
  // Kpd_FillTrayPaperTypes sets the defaults, so they need to be in place before that call.
  OemDev_PaperTypeInfo PTInfoAuto;     // 135
  // Entry i is the i-th input tray that is not the automatic one, so the index is a position in
  // the tray list and not a tray id; the id is in nValue. Entry 0 starts at 180, entry 1 at 225
  // and entry 10 at 630. A model list with more than 11 such trays has no room for the rest.
  OemDev_PaperTypeInfo PTInfoEach[OEMDEV_TRAY_PAPER_TYPES];  // 180
  OemDev_PaperProfile InTrayPPFValue;                        // 675
  WORD nCopies;                                              // 826
  BYTE bCollate;                                             // 828
  BYTE bJobOffset;                                           // 829
  BYTE nPrintPosition;                                       // 830
  BYTE nOutputMethod;                                        // 831
  // 16 characters and the terminator.
  WCHAR szSecurePrintID[17];                                 // 832
  // Encoded bytes and not readable text: do not pass them to string calls. The length has its own
  // field, nSecurePrintPassLen, and both must be replaced together.
  BYTE bySecurePrintPass[73];                                // 866: encoded
  BYTE reserved_0x03AB[1];                                   // 939
  WORD nSecurePrintPassLen;                                  // 940
  WCHAR szBoxFileName[31];                                   // 942
  // 16 characters and the terminator; the number is kept as text, so leading zeros survive.
  WCHAR szBoxNumber[17];                                     // 1,004
  BYTE bHDDSave;                                             // 1,038
  BYTE bPopupDocNameDlg;                                     // 1,039
  // 259 characters and the terminator, 520 bytes.
  WCHAR szDocName[260];                                      // 1,040
  BYTE bPaperOption1;                                        // 1,560
  BYTE bPaperOption2;                                        // 1,561
  BYTE bUserAuth;                                            // 1,562
  BYTE nBoxHoldType;                                         // 1,563
  // ANSI, up to 192 single-byte characters. The user name at szUserName is another field, in
  // UTF-16 with 80 characters, so a copy between them needs a conversion and a length check.
  CHAR szZLUserName[193];                                    // 1,564
  CHAR szZLUserKey[73];                                      // 1,757
  BYTE bAccountTrack;                                        // 1,830
  // 8 single-byte characters and the terminator, starting on an odd offset, which is harmless for
  // CHAR data.
  CHAR szZLSectionName[9];                                   // 1,831
  CHAR szZLSectionKey[17];                                   // 1,840
  BYTE reserved_0x0741[1];                                   // 1,857
  SHORT nUserServerSetting;                     // 1,858: authentication server the user chose
  // 80 characters and the terminator.
  WCHAR szTreeDomainName[81];                   // 1,860
  WCHAR szExpenseCode[9];                       // 2,022
  // The same 73-byte form as bySecurePrintPass, again followed by one reserved byte and a 16-bit
  // length.
  BYTE byExpenseCodePass[73];                   // 2,040: encoded
  BYTE reserved_0x0841[1];                      // 2,113
  WORD nExpenseCodePassLen;                     // 2,114
  SHORT nFullBleed;                             // 2,116
  BYTE bFullBleed_PostCard;                     // 2,118
  BYTE bNup;                                    // 2,119
  BYTE nNup;                                    // 2,120
  BYTE nPageLayout;                             // 2,121
  BYTE bNupBorder_ui;                           // 2,122
  BYTE bPageBorder;                             // 2,123
  BYTE nPosterMarginLine;                       // 2,124
  BYTE bRotate180;                              // 2,125
  BYTE bStopBlankPaper;                         // 2,126
  BYTE bChapterMode;                            // 2,127
  // The largest single string of the record: 511 characters and the terminator in 1,024 bytes. A
  // longer text must be refused or cut before it is stored, since nDuplex follows at once.
  WCHAR szChapterPage[512];                     // 2,128
  BYTE nDuplex;                                 // 3,152
  BYTE bMusenToji;                              // 3,153
  BYTE nBookletOrder;                           // 3,154
  BYTE bBookletBorder;                          // 3,155
  BYTE bPrintOrder;                             // 3,156
  BYTE byNupPages;                              // 3,157
  BYTE byNupOrder;                              // 3,158
  // A separate byte from bNupBorder_ui at 2,122. The settings file has a key for each, so the two
  // must not be merged.
  BYTE bNupBorder;                              // 3,159
  BYTE byPosterPages;                           // 3,160
  BYTE bPosterBorder;                           // 3,161
  // Not the same field as nBookletOrder at 3,154; the names differ in the prefix alone.
  BYTE byBookletOrder;                          // 3,162
  BYTE reserved_0x0C5B[1];                      // 3,163
  WORD wBookletSheets;                          // 3,164
  WORD wBookletMargin;                          // 3,166
  BYTE bBinding;                                // 3,168
  BYTE nBinding;                                // 3,169
  BYTE bBindingSame;                            // 3,170
  // The binding distances below are stored in both units whatever this byte says, so switching the
  // unit does not require the values to be rewritten.
  BYTE byBindingUnit;                           // 3,171
  SHORT nBindingUp;                             // 3,172
  SHORT nBindingDown;                           // 3,174
  // The inch forms of nBindingUp and nBindingDown, 4 bytes after their partners. Update both
  // halves of a pair together.
  SHORT nBindingUp_Inch;                        // 3,176
  SHORT nBindingDown_Inch;                      // 3,178
  BYTE nBindingMode;                            // 3,180
  BYTE bImgShift;                               // 3,181
  BYTE byImageShiftUnit;                        // 3,182
  BYTE nImgShiftSetting;                        // 3,183
  // The missing t is part of the settings file key. The back record follows directly at 3,209, an
  // odd offset, so its SHORT members are unaligned there while those at even offsets in this one
  // are aligned.
  OemDev_ImageShift ImgShiftFronSide;           // 3,184
  OemDev_ImageShift ImgShiftBackSide;           // 3,209
  BYTE bImgShiftBackAuto;                       // 3,234
  BYTE reserved_0x0CA3[1];                      // 3,235
  // Front and back have the same pair of gap and offset, 4 bytes apart; the reserved byte before
  // them restores the even offset lost by the single flag.
  SHORT nFrontImgShiftGap;                      // 3,236
  SHORT nFrontImgShiftOutOfs;                   // 3,238
  SHORT nBackImgShiftGap;                       // 3,240
  SHORT nBackImgShiftOutOfs;                    // 3,242
  // Staple setting and width are bytes here, but the default per-page row keeps its own staple
  // values as 16-bit fields at 78 and 80. Copy by value and not by bytes between the two records.
  BYTE bStaple;                                 // 3,244
  BYTE nStapleMode;                             // 3,245
  BYTE nStapleWidth;                            // 3,246
  BYTE bPunch;                                  // 3,247
  BYTE nPunchNum;                               // 3,248
  BYTE reserved_0x0CB1[1];                      // 3,249
  // 16-bit and brought to an even offset by the reserved byte before it.
  SHORT nOutBin;                                // 3,250
  BYTE nOutputMode;                             // 3,252
  BYTE bCenterStapleFold;                       // 3,253
  BYTE bCenterErase;                            // 3,254
  BYTE bFolding;                                // 3,255
  BYTE nFoldingMode;                            // 3,256
  BYTE bTrim;                                   // 3,257
  BYTE bLayout;                                 // 3,258
  BYTE nLayoutMode;                             // 3,259
  BYTE bPageLoop;                               // 3,260
  BYTE reserved_0x0CBD[1];                      // 3,261
  // Signed 16-bit, and separate from the switch bPageLoop two bytes earlier, which may be 0 while
  // a number is still stored here.
  SHORT nPageLoopNum;                           // 3,262
  BYTE reserved_0x0CC0[2];                      // 3,264
  BYTE nTabPaperEjection;                       // 3,266
  BYTE bPileMode;                               // 3,267
  BYTE bTandem;                                 // 3,268
  BYTE bRingBinding;                            // 3,269
  BYTE bRB_FrontFace;                           // 3,270
  BYTE bRB_BackFace;                            // 3,271
  BYTE bPerfectBinding;                         // 3,272
  BYTE bTABImageShift;                          // 3,273
  // Kpd_LoadPaperArrangementDefault sets this when the default value is not zero; with a zero
  // default, an absent list or the model switch off, the earlier value stays.
  BYTE bPaperArrangement;                       // 3,274
  BYTE nCoverMode;                              // 3,275
  // One byte, while the front, back and OHP trays are SHORT. A tray id above 255 would lose its
  // upper byte here.
  BYTE nCoverTray;                              // 3,276
  // Right after a one-byte tray field, so the profile starts at the odd offset 3,277 and its name
  // is unaligned UTF-16. Copy it out before handing it to code that expects aligned strings.
  OemDev_PaperProfile PBCoverPPFValue;          // 3,277
  BYTE byPB_UserPaperUnit;                      // 3,428
  // The third pair of a millimetre and an inch size in the record, laid out as for the input
  // paper: a unit byte, the 16-bit size, three reserved bytes and the 32-bit size.
  OemDev_Size16 sizPB_UserPaperMM;              // 3,429
  BYTE reserved_0x0D69[3];                      // 3,433
  OemDev_Size32 sizPB_UserPaperIN;              // 3,436
  BYTE bCoverDuplex;                            // 3,444
  BYTE bCoverTrim;                              // 3,445
  BYTE bCoverGlossyMode;                        // 3,446
  BYTE reserved_0x0D77[1];                      // 3,447
  SHORT nSpinWidth_mm;                          // 3,448
  SHORT nTABWidth_mm;                           // 3,450
  BYTE bFrontCover;                             // 3,452
  // The model default of the cover modes comes from Kpd_SetCoverModeDefaults: 1 when the switch
  // FCoverPrint is on, 4 when it is off. A value of 4 is thus a valid mode and not a sign of
  // damage.
  BYTE nFrontCoverMode;                         // 3,453
  SHORT nFrontCoverTray;                        // 3,454
  // At the even offset 3,456, so its name and SHORT members are aligned, unlike those of
  // PBCoverPPFValue.
  OemDev_PaperProfile FCoverPPFValue;           // 3,456
  // The 151-byte profile before it leaves the back cover group on an odd offset. That is why this
  // group needs a reserved byte before its tray and the front group does not.
  BYTE bBackCover;                              // 3,607
  BYTE nBackCoverMode;                          // 3,608
  BYTE reserved_0x0E19[1];                      // 3,609
  SHORT nBackCoverTray;                         // 3,610
  OemDev_PaperProfile BCoverPPFValue;           // 3,612
  BYTE bOHP;                                    // 3,763
  BYTE nOHPMode;                                // 3,764
  BYTE reserved_0x0EB5[1];                      // 3,765
  // 16-bit; Kpd_LookupTrayDefault delivers the default of the OHPIntTray section in the same
  // width.
  SHORT nOHPTray;                               // 3,766
  // Ends at 3,768 + 13 = 3,781, where the ten reserved bytes begin.
  OemDev_CoverMFP CoverMFP;                     // 3,768
  BYTE reserved_0x0EC5[10];                     // 3,781
  BYTE bWmk;                                    // 3,791
  // The position in a list is stored next to a full copy of the watermark in WmkInfo. The copy
  // lets a record keep its watermark text where the list is not at hand, but the two have to be
  // set together.
  WORD wWmkListPos;                             // 3,792
  // A whole Tab_WatermarkRecord by value, without pointers, so it can travel to another process or
  // machine. Its text starts at 3,794 + 96 = 3,890.
  Tab_WatermarkRecord WmkInfo;                  // 3,794
  BYTE bHeadFooter;                             // 4,243
  BYTE bNumbering;                              // 4,244
  BYTE nNumberingType;                          // 4,245
  BYTE nNumberingDensity;                       // 4,246
  BYTE nNumberingColor;                         // 4,247
  BYTE nNumberingMode;                          // 4,248
  BYTE reserved_0x1099[1];                      // 4,249
  // 16-bit, one of several start numbers in the record; dwHFE_StartNumber and dwStartNumber are
  // 32-bit, so they are not interchangeable.
  SHORT nNumberingStartNum;                     // 4,250
  BYTE bDateStamp;                              // 4,252
  BYTE nDateStampType;                          // 4,253
  BYTE nDateStampMode;                          // 4,254
  BYTE bPageStamp;                              // 4,255
  BYTE nPageStampMode;                          // 4,256
  BYTE reserved_0x10A1[1];                      // 4,257
  SHORT nPageStampStartPage;                    // 4,258
  SHORT nPageStampStartNum;                     // 4,260
  SHORT nHFE_DevSetting;                        // 4,262
  BYTE bHFE_PrintHeader;                        // 4,264
  BYTE bHFE_PrintFooter;                        // 4,265
  BYTE reserved_0x10AA[2];                      // 4,266
  LONG dwHFE_StartNumber;                       // 4,268
  // One byte, whereas bDigit at 4,452 is a LONG; a copy of four bytes would run over the next
  // three fields.
  BYTE bHFE_Digit;                              // 4,272
  BYTE nHFE_PagetoPrint;                        // 4,273
  SHORT nHFE_TextColor;                         // 4,274
  BYTE nHFE_HeaderPos;                          // 4,276
  BYTE nHFE_FooterPos;                          // 4,277
  BYTE bCopyProtect;                            // 4,278
  BYTE nCSE_CopyProtectOp;                      // 4,279
  // Encoded like the other password fields, with its length in nPassCopyPassLen after one reserved
  // byte.
  BYTE byPassCopyPass[73];                      // 4,280: encoded copy-security password
  BYTE reserved_0x1101[1];                      // 4,353
  WORD nPassCopyPassLen;                        // 4,354
  BYTE bStamp;                                  // 4,356
  BYTE nStampType;                              // 4,357
  BYTE nFixedStamp;                             // 4,358
  BYTE nRecordStamp;                            // 4,359
  BYTE bTimeDate;                               // 4,360
  BYTE nDateFormat;                             // 4,361
  BYTE nTimeFormat;                             // 4,362
  BYTE nPattern;                                // 4,363
  BYTE nPatternSize;                            // 4,364
  BYTE reserved_0x110D[1];                      // 4,365
  // The watermark has an angle of its own, WmkInfo.nAngle, at 4,220. The settings keys differ by
  // the prefix "WmkInfo."
  SHORT nAngle;                                 // 4,366
  BYTE bSerialNo;                               // 4,368
  BYTE bDistributionNumber;                     // 4,369
  BYTE bJobNumber;                              // 4,370
  BYTE bCompositeMethod;                        // 4,371
  BYTE nCPE_CP_Placement;                       // 4,372
  BYTE nCPE_SS_Placement;                       // 4,373
  BYTE nBackPattern;                            // 4,374
  BYTE reserved_0x1117[1];                      // 4,375
  SHORT nCPE_CP_Color;                          // 4,376
  SHORT nCPE_CP_Density;                        // 4,378
  SHORT nCPE_CP_Contrast;                       // 4,380
  SHORT nCPE_SS_Color;                          // 4,382
  SHORT nCPE_SS_Density;                        // 4,384
  // Embedded at an even offset, so the three 32-bit page numbers lie at 4,396, 4,400 and 4,404,
  // multiples of four, while most SHORT members of its date group lie on odd ones.
  OemDev_DateTimePageNo DateTimePageNo;         // 4,386
  // Two format records of one type in a row, this one at 4,429 and the next at 4,437; both are
  // unaligned throughout.
  OemDev_DateTimeFormat CP_DateTime;            // 4,429
  OemDev_DateTimeFormat DPE_DateTime;           // 4,437
  BYTE reserved_0x115D[3];                      // 4,445
  LONG dwStartNumber;                           // 4,448
  // Four bytes in spite of the b prefix; compare bHFE_Digit.
  LONG bDigit;                                  // 4,452
  // 31 characters and the terminator, and 32 units again for the font name after it.
  WCHAR szCPText[32];                           // 4,456
  WCHAR szCPFontName[32];                       // 4,520
  BYTE bOverlay;                                // 4,584
  BYTE reserved_0x11E9[1];                      // 4,585
  SHORT nFormListPos;                           // 4,586
  BYTE bCreateForm;                             // 4,588
  BYTE reserved_0x11ED[1];                      // 4,589
  // 40 characters and the terminator. The 82 bytes end at 4,672, which is where the source type of
  // the form can lie aligned without a reserved byte.
  WCHAR szOvlFname_PS[41];                      // 4,590: registered form selection
  // Set from the default of the OvlForm_Location section by Kpd_LookupLocationDefault. The colour
  // profiles have source types of their own, set from another section.
  LONG dwOvlSrcType;                            // 4,672
  BYTE nOverlay;                                // 4,676
  BYTE nFormLaying;                             // 4,677
  BYTE nOverlay_Switch_op;                      // 4,678
  // Twelve single bytes at an odd offset; the next field needs one reserved byte to be even again.
  OemDev_DevOvlInfo DevOvlInfo;                 // 4,679
  BYTE reserved_0x1253[1];                      // 4,691
  // A second form position beside nFormListPos, with its own switch bEnable2p after it.
  SHORT nFormListPos2p;                         // 4,692
  BYTE bEnable2p;                               // 4,694
  BYTE bCropMark;                               // 4,695
  SHORT nCM_Position;                           // 4,696
  SHORT nCM_CornerType;                         // 4,698
  SHORT nCM_CornerLength;                       // 4,700
  // Signed, so the offsets can point either way; no inch twin is stored for them, unlike the
  // binding and image shift distances.
  SHORT nCM_OffsetX;                            // 4,702
  SHORT nCM_OffsetY;                            // 4,704
  SHORT nCM_WithImposition;                     // 4,706
  BYTE bCM_WithDuplex;                          // 4,708
  BYTE reserved_0x1265[1];                      // 4,709
  SHORT nColAdj_ScrImage;                       // 4,710
  SHORT nColAdj_ScrTextGraph;                   // 4,712
  // Two resources in a row, then five more in the CCD group, each with index and name to be
  // changed together.
  OemDev_ColorResource ColAdj_ColConfInfo;      // 4,714
  OemDev_ColorResource ColAdj_ToneCrvInfo;      // 4,812
  SHORT nCCD_RGBConv;                           // 4,910
  OemDev_ColorResource CCD_RGBSrcProfInfo;      // 4,912
  SHORT nCCD_RGBRender_Img;                     // 5,010
  SHORT nCCD_RGBRender_Graph;                   // 5,012
  SHORT nCCD_RGBRender_Text;                    // 5,014
  SHORT nCCD_DestProfMethod;                    // 5,016
  // Five resources follow each other from here, 98 bytes apart: 5,018, 5,116, 5,214, 5,312 and
  // 5,410. They are separate members with their own settings keys and not an array.
  OemDev_ColorResource CCD_SelectDestProfInfo;  // 5,018
  OemDev_ColorResource CCD_RGBDevLink_Img;      // 5,116
  OemDev_ColorResource CCD_RGBDevLink_Graph;    // 5,214
  OemDev_ColorResource CCD_RGBDevLink_Text;     // 5,312
  OemDev_ColorResource CCD_ToneCrvInfo;         // 5,410
  BYTE bCCD_AltCol;                             // 5,508
  BYTE nColorMode;                              // 5,509
  BYTE nColorMatch;                             // 5,510
  BYTE reserved_0x1587[4];                      // 5,511
  // Starts at the odd offset 5,515 and holds single bytes throughout, so its placement costs
  // nothing.
  OemDev_ColorAdjustMFP ColorAdjustMFP;         // 5,515
  // The three monochrome adjustments are signed bytes; read as BYTE, -1 would turn into 255.
  int8_t nMonoDensity;                          // 5,563
  int8_t nMonoBrightness;                       // 5,564
  int8_t nMonoContrast;                         // 5,565
  BYTE nSelectTwoColors;                        // 5,566
  OemDev_ColorICM ColorICM;                     // 5,567
  BYTE byResolution;                            // 5,569
  // Resolution values are 16-bit and stored apart from the one-byte byResolution, so a change of
  // that byte does not update them by itself.
  SHORT nResoH;                                 // 5,570
  SHORT nResoV;                                 // 5,572
  SHORT nResoHV;                                // 5,574
  SHORT nBitsPixel;                             // 5,576
  BYTE nColorPattern;                           // 5,578
  BYTE nCompressMode;                           // 5,579
  BYTE bGlossyMode;                             // 5,580
  BYTE bTonerSave;                              // 5,581
  BYTE bPoint4Char;                             // 5,582
  BYTE bDiminBarcode;                           // 5,583
  BYTE bColorSeparation;                        // 5,584
  // From here several settings have two bytes, first a switch with the prefix b and then a value
  // with the prefix n, as in bSmoothing and nSmoothing. Test the first before using the second,
  // because the value can be left over from when the switch was on.
  BYTE bSmoothing;                              // 5,585
  BYTE nSmoothing;                              // 5,586
  BYTE bDraftPrint;                             // 5,587
  BYTE bThinning;                               // 5,588
  BYTE nThinning;                               // 5,589
  BYTE bPrintBlack;                             // 5,590
  BYTE nPrintBlack;                             // 5,591
  BYTE bEdgeType;                               // 5,592
  BYTE nEdgeType;                               // 5,593
  BYTE bAutoTrapping;                           // 5,594
  BYTE bBlackOverPrint;                         // 5,595
  BYTE nBlackOverPrint;                         // 5,596
  // The order in this group is image, character, graphics. The profile records further down run
  // character, image, graphics, so one index cannot serve both groups.
  OemDev_ObjectColor ColorImage;                // 5,597
  OemDev_ObjectColor ColorChar;                 // 5,601
  OemDev_ObjectColor ColorGraphics;             // 5,605
  // Not part of ColorGraphics, from which its name differs by one letter; it is a single byte
  // directly behind that record.
  BYTE nColorGraphics;                          // 5,609
  SHORT nSimProfileMode;                        // 5,610
  // The mode before it is 16-bit and the profile 172 bytes, so mode and profile together take 174
  // bytes; the DestProfile pair repeats this at 5,784.
  OemDev_ColorProfile SimProfile;               // 5,612
  SHORT nDestProfileMode;                       // 5,784
  OemDev_ColorProfile DestProfile;              // 5,786
  BYTE reserved_0x1746[2];                      // 5,958
  // A source type for the record as a whole, distinct from the dwSrcType inside each profile.
  LONG dwProfSrcType;                           // 5,960
  SHORT nCommonRGBColor;                        // 5,964
  // Image comes before character here, although CharRGBSc comes before ImageRGBSc below. Pair the
  // modes with the profiles by name and not by position.
  SHORT nImageRGBColor;                         // 5,966
  SHORT nCharRGBColor;                          // 5,968
  SHORT nGraphicsRGBColor;                      // 5,970
  OemDev_ColorProfile CharRGBSc;                // 5,972
  OemDev_ColorProfile ImageRGBSc;               // 6,144
  OemDev_ColorProfile GraphRGBSc;               // 6,316
  // In this group the modes and the profiles have the same order: character, image, graphics.
  SHORT nCharDestColor;                         // 6,488
  SHORT nImageDestColor;                        // 6,490
  SHORT nGraphDestColor;                        // 6,492
  // The three profiles start at 6,494 and so on a two-byte boundary: their 32-bit source types are
  // at 6,658, 6,830 and 7,002, none of them a multiple of four.
  OemDev_ColorProfile CharDestSc;               // 6,494
  OemDev_ColorProfile ImageDestSc;              // 6,666
  OemDev_ColorProfile GraphDestSc;              // 6,838
  BYTE bImageEdgeEnhance;                       // 7,010
  BYTE bCharEdgeEnhance;                        // 7,011
  BYTE bGraphEdgeEnhance;                       // 7,012
  BYTE bMatchPaperColor;                        // 7,013
  SHORT nSimCMYKGray;                           // 7,014
  BYTE nJpegCompressRatio;                      // 7,016
  BYTE nJpegSamplingRate;                       // 7,017
  BYTE nTTFont;                                 // 7,018
  BYTE nFontDownLoad;                           // 7,019
  // Row i holds the name on the TrueType side, row i of SubPrnFontName the printer font for it,
  // bySubPrnFontIndex its index and SubTTFontNameNumber the byte sum of the name. Replace all four
  // parts of a row together.
  CHAR SubTTFontName[OEMDEV_FONT_SUBSTITUTES][OEMDEV_FONT_NAME_SIZE];   // 7,020
  BYTE bySubPrnFontIndex[OEMDEV_FONT_SUBSTITUTES];                      // 7,884
  CHAR SubPrnFontName[OEMDEV_FONT_SUBSTITUTES][OEMDEV_FONT_NAME_SIZE];  // 7,911
  BYTE reserved_0x2247[1];                                              // 8,775
  // When used as a row count it must not exceed OEMDEV_FONT_SUBSTITUTES (27): the tables have
  // fixed lengths, and a row beyond the last one lies in the fields behind them.
  WORD SubFontEntryNum;                                                 // 8,776
  BYTE reserved_0x224A[2];                                              // 8,778
  // For "Arial" padded with zeros the sum is 65 + 114 + 105 + 97 + 108 = 489. It has to be
  // recomputed when the name changes. Names with the same letters in another order share a sum, so
  // an equal number is a hint and the names still need comparing.
  LONG SubTTFontNameNumber[OEMDEV_FONT_SUBSTITUTES];  // 8,780: byte sum of SubTTFontName
  SHORT nOutlineArea;                                 // 8,888
  BYTE reserved_0x22BA[2];                            // 8,890
  // A four-byte flag, placed on a multiple of four by the two reserved bytes before it.
  LONG bPPTRmvWhiteBkg;                               // 8,892
  BYTE bRectOutMode;                                  // 8,896
  BYTE b2ColorGradation;                              // 8,897
  BYTE bChkBlankRatio;                                // 8,898
  BYTE nChkBlankRatio;                                // 8,899
  BYTE reserved_0x22C4[2];                            // 8,900
  BYTE bAttestation;                                  // 8,902
  BYTE bDeptAdmin;                                    // 8,903
  BYTE bEmailNotify;                                  // 8,904
  BYTE reserved_0x22C9[1];                            // 8,905
  // 128 characters and the terminator, 258 bytes.
  WCHAR szEmailAddress[129];                          // 8,906
  BYTE byUserKind;                                    // 9,164: 0 public user, 1 registered user
  BYTE reserved_0x23CD[1];                            // 9,165
  WCHAR szUserName[81];                               // 9,166
  // Encoded bytes in spite of the sz prefix, so string calls do not apply; nUserPasswordLen
  // carries the length.
  BYTE szUserPassword[81];                            // 9,328: encoded
  BYTE reserved_0x24C1[1];                            // 9,409
  WORD nUserPasswordLen;                              // 9,410
  // 12 characters and the terminator.
  WCHAR szDeptName[13];                               // 9,412
  // 73 bytes, less than the 81 of szUserPassword, so an encoded user password may not fit here.
  BYTE szDeptPassword[73];                            // 9,438: encoded
  BYTE reserved_0x2527[1];                            // 9,511
  WORD nDeptPasswordLen;                              // 9,512
  CHAR szAccessNumber[5];                             // 9,514: ANSI, at most 4 digits
  BYTE reserved_0x252F[1];                            // 9,519
  BYTE byAuthCarried;                                 // 9,520: carried, never read
  BYTE reserved_0x2531[44];                           // 9,521
  BYTE nLowDensity;                                   // 9,565
  // Tenths of a millimetre, like the other OemDev_Size16 members, and separate from sizPaper.
  OemDev_Size16 sizServerPaper;                       // 9,566
  BYTE byLandscapeRotation;                           // 9,570: landscape turned by 270 when not 0
  BYTE byDevFontCount;                                // 9,571
  // States 1 and 2 go with a name in szEasySetName; 0 and 3 require that field to be zero. Moving
  // to state 3 after a change therefore also means clearing the name.
  BYTE nEasySetState;       // 9,572: 0 Default, 1 shared preset, 2 private preset, 3 changed
  // A single byte and no array, unlike the other reserved members, so it is assigned directly and
  // cannot be passed where a pointer is wanted.
  BYTE reserved_0x2565;     // 9,573
  // 31 characters and the terminator. The whole field is to be zeroed when there is no preset,
  // since leftover characters after a terminator would still count in the checksum.
  WCHAR szEasySetName[32];  // 9,574: the preset's name for states 1 and 2, else zero
  // 15 characters and the terminator, far less than a file name may have; a longer program name
  // has to be cut, and comparisons must allow for the cut.
  WCHAR wszAppName[16];     // 9,638: program that made the DEVMODE
  BYTE bChkPclGlyphApp;     // 9,670: the program is in the glyph-mode list
  BYTE reserved_0x25C7[1];  // 9,671
  DWORD dwAppVersion;       // 9,672: its major product version
  BYTE reserved_0x25CC[2];  // 9,676
  // Starts at 9,678, an even offset, so the SHORT members of its six records are aligned.
  OemDev_TrayEntryNameSetInfo TrayEntryNameSetInfo;  // 9,678
  // 32 bytes give 256 entries, numbered from 1, with the highest bit first. Entry 1 is bit 7 of
  // byte 0 (0x80), entry 8 is bit 0 of byte 0, entry 9 is bit 7 of byte 1 and entry 256 is bit 0
  // of byte 31. Entry 0 means none and has no bit, so it must be excluded before the formula,
  // which would otherwise address no valid place.
  BYTE byEntryNameMask[32];         // 11,286: entry n: bit 7-(n-1)%8 of byte (n-1)/8
  BYTE bOffset_SortOn;              // 11,318
  BYTE reserved_0x2C37[1];          // 11,319
  // Copies and sheets each have a 16-bit count for the state with sorting on; the state with
  // sorting off has a sheet count of its own at 11,326.
  WORD Offset_SortOnCopies;         // 11,320
  WORD Offset_SortOnSheets;         // 11,322
  BYTE bOffset_SortOnSheetsCopies;  // 11,324
  BYTE reserved_0x2C3D[1];          // 11,325
  WORD Offset_SortOffSheets;        // 11,326
  BYTE bOffset_SortOffCopiesRelay;  // 11,328
  // One byte and apart from nThinning at 5,589; the two are separate settings keys.
  BYTE nThinningArea;               // 11,329
  BYTE reserved_0x2C42[2];          // 11,330
  // From here on the switches bSetCenterStaple, bSquareFold, bSlit and bCrease are LONG values,
  // while the finishing switches near 3,244 are single bytes. Store the full four bytes, or old
  // upper bytes can make a cleared switch read as not zero.
  LONG bSetCenterStaple;            // 11,332
  SHORT nCenterStapleCount;         // 11,336
  BYTE reserved_0x2C4A[2];          // 11,338
  LONG bSquareFold;                 // 11,340
  SHORT nSquareFoldSpin;            // 11,344
  BYTE reserved_0x2C52[2];          // 11,346
  LONG bSlit;                       // 11,348
  SHORT nSlitTrimPosition;          // 11,352
  SHORT nSlit;                      // 11,354
  // Millimetre and inch forms alternate here, unlike the binding group, where both millimetre
  // values come first. The spelling "Postion" belongs to the settings keys and has to stay.
  SHORT nTopSlitPostionMM;          // 11,356
  SHORT nTopSlitPostionIN;          // 11,358
  SHORT nBottomSlitPostionMM;       // 11,360
  SHORT nBottomSlitPostionIN;       // 11,362
  SHORT nBodySlitPostionMM;         // 11,364
  SHORT nBodySlitPostionIN;         // 11,366
  SHORT nSlitUnit;                  // 11,368
  BYTE reserved_0x2C6A[2];          // 11,370
  LONG bCrease;                     // 11,372
  LONG bCreaseSide;                 // 11,376
  SHORT nCreaseUnit;                // 11,380
  SHORT nCreasePos;                 // 11,382
  // Four positions, each as a millimetre and an inch value side by side: position k, counted from
  // 0, is at 11,384 + 4k, with its inch form 2 bytes later. "Tri" at 11,392 is the third and "For"
  // at 11,396 the fourth.
  SHORT nCrease_One_Pos_MM;         // 11,384
  SHORT nCrease_One_Pos_IN;         // 11,386
  SHORT nCrease_Two_Pos_MM;         // 11,388
  SHORT nCrease_Two_Pos_IN;         // 11,390
  SHORT nCrease_Tri_Pos_MM;         // 11,392
  SHORT nCrease_Tri_Pos_IN;         // 11,394
  SHORT nCrease_For_Pos_MM;         // 11,396
  SHORT nCrease_For_Pos_IN;         // 11,398
  SHORT nPBCoverCrease;             // 11,400
  SHORT nPBCoverCreaseSide;         // 11,402
  // The sum is unsigned and wraps at 32 bits. It works on little-endian dwords, so a byte counts
  // by its place: raising bCollate at 828 by 1 adds 1, and raising bJobOffset at 829 by 1 adds
  // 256. It has to be written last, after the handle slot as well. Two dwords that change places
  // leave it unchanged.
  DWORD dwChecksum;                 // 11,404: sum of the 2,851 dwords before it
};
static_assert(sizeof(OEMDEV) == 11408);
// The used fields are checked one by one so that a failed build names the first field that moved;
// the reserved arrays have no check of their own and show through the field after them.
static_assert(offsetof(OEMDEV, dwSize) == 0);
static_assert(offsetof(OEMDEV, szSignature) == 4);
static_assert(offsetof(OEMDEV, dwVersion) == 8);
static_assert(offsetof(OEMDEV, dwSize2) == 12);
static_assert(offsetof(OEMDEV, szModelCode) == 16);
static_assert(offsetof(OEMDEV, szPDL) == 32);
static_assert(offsetof(OEMDEV, bPassthruOff) == 52);
// 56 + 8 reserved bytes = 64.
static_assert(offsetof(OEMDEV, hPrinter) == 64);
static_assert(offsetof(OEMDEV, nOrientation) == 72);
static_assert(offsetof(OEMDEV, nPaperSize) == 74);
static_assert(offsetof(OEMDEV, sizPaper) == 76);
static_assert(offsetof(OEMDEV, rcMargin) == 80);
static_assert(offsetof(OEMDEV, byUnitInUserDefPaper) == 88);
static_assert(offsetof(OEMDEV, sizInUserDefPaperMM) == 89);
static_assert(offsetof(OEMDEV, sizInUserDefPaperIN) == 96);
static_assert(offsetof(OEMDEV, nOutPaperSize) == 104);
static_assert(offsetof(OEMDEV, sizOutPaper) == 106);
static_assert(offsetof(OEMDEV, byUnitOutUserDefPaper) == 110);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperMM) == 111);
static_assert(offsetof(OEMDEV, sizOutUserDefPaperIN) == 116);
static_assert(offsetof(OEMDEV, bScaleAuto) == 124);
static_assert(offsetof(OEMDEV, nScale) == 126);
static_assert(offsetof(OEMDEV, nDefaultSource) == 128);
static_assert(offsetof(OEMDEV, nMediaType) == 130);
static_assert(offsetof(OEMDEV, nFeedDirection) == 132);
static_assert(offsetof(OEMDEV, byDocWeightUnit) == 134);
static_assert(offsetof(OEMDEV, PTInfoAuto) == 135);
// 135 + 45 = 180.
static_assert(offsetof(OEMDEV, PTInfoEach) == 180);
// 180 + 11 times 45 = 675; this check also guards OEMDEV_TRAY_PAPER_TYPES.
static_assert(offsetof(OEMDEV, InTrayPPFValue) == 675);
static_assert(offsetof(OEMDEV, nCopies) == 826);
static_assert(offsetof(OEMDEV, bCollate) == 828);
static_assert(offsetof(OEMDEV, bJobOffset) == 829);
static_assert(offsetof(OEMDEV, nPrintPosition) == 830);
static_assert(offsetof(OEMDEV, nOutputMethod) == 831);
static_assert(offsetof(OEMDEV, szSecurePrintID) == 832);
static_assert(offsetof(OEMDEV, bySecurePrintPass) == 866);
// 866 + 73 + 1 = 940; the same step of 74 bytes leads to the lengths at 2,114, 4,354 and 9,512.
static_assert(offsetof(OEMDEV, nSecurePrintPassLen) == 940);
static_assert(offsetof(OEMDEV, szBoxFileName) == 942);
static_assert(offsetof(OEMDEV, szBoxNumber) == 1004);
static_assert(offsetof(OEMDEV, bHDDSave) == 1038);
static_assert(offsetof(OEMDEV, bPopupDocNameDlg) == 1039);
static_assert(offsetof(OEMDEV, szDocName) == 1040);
// 1,040 + 260 times 2 = 1,560.
static_assert(offsetof(OEMDEV, bPaperOption1) == 1560);
static_assert(offsetof(OEMDEV, bPaperOption2) == 1561);
static_assert(offsetof(OEMDEV, bUserAuth) == 1562);
static_assert(offsetof(OEMDEV, nBoxHoldType) == 1563);
static_assert(offsetof(OEMDEV, szZLUserName) == 1564);
static_assert(offsetof(OEMDEV, szZLUserKey) == 1757);
static_assert(offsetof(OEMDEV, bAccountTrack) == 1830);
static_assert(offsetof(OEMDEV, szZLSectionName) == 1831);
static_assert(offsetof(OEMDEV, szZLSectionKey) == 1840);
static_assert(offsetof(OEMDEV, nUserServerSetting) == 1858);
static_assert(offsetof(OEMDEV, szTreeDomainName) == 1860);
static_assert(offsetof(OEMDEV, szExpenseCode) == 2022);
static_assert(offsetof(OEMDEV, byExpenseCodePass) == 2040);
static_assert(offsetof(OEMDEV, nExpenseCodePassLen) == 2114);
static_assert(offsetof(OEMDEV, nFullBleed) == 2116);
static_assert(offsetof(OEMDEV, bFullBleed_PostCard) == 2118);
static_assert(offsetof(OEMDEV, bNup) == 2119);
static_assert(offsetof(OEMDEV, nNup) == 2120);
static_assert(offsetof(OEMDEV, nPageLayout) == 2121);
static_assert(offsetof(OEMDEV, bNupBorder_ui) == 2122);
static_assert(offsetof(OEMDEV, bPageBorder) == 2123);
static_assert(offsetof(OEMDEV, nPosterMarginLine) == 2124);
static_assert(offsetof(OEMDEV, bRotate180) == 2125);
static_assert(offsetof(OEMDEV, bStopBlankPaper) == 2126);
static_assert(offsetof(OEMDEV, bChapterMode) == 2127);
static_assert(offsetof(OEMDEV, szChapterPage) == 2128);
// 2,128 + 512 times 2 = 3,152.
static_assert(offsetof(OEMDEV, nDuplex) == 3152);
static_assert(offsetof(OEMDEV, bMusenToji) == 3153);
static_assert(offsetof(OEMDEV, nBookletOrder) == 3154);
static_assert(offsetof(OEMDEV, bBookletBorder) == 3155);
static_assert(offsetof(OEMDEV, bPrintOrder) == 3156);
static_assert(offsetof(OEMDEV, byNupPages) == 3157);
static_assert(offsetof(OEMDEV, byNupOrder) == 3158);
static_assert(offsetof(OEMDEV, bNupBorder) == 3159);
static_assert(offsetof(OEMDEV, byPosterPages) == 3160);
static_assert(offsetof(OEMDEV, bPosterBorder) == 3161);
static_assert(offsetof(OEMDEV, byBookletOrder) == 3162);
static_assert(offsetof(OEMDEV, wBookletSheets) == 3164);
static_assert(offsetof(OEMDEV, wBookletMargin) == 3166);
static_assert(offsetof(OEMDEV, bBinding) == 3168);
static_assert(offsetof(OEMDEV, nBinding) == 3169);
static_assert(offsetof(OEMDEV, bBindingSame) == 3170);
static_assert(offsetof(OEMDEV, byBindingUnit) == 3171);
static_assert(offsetof(OEMDEV, nBindingUp) == 3172);
static_assert(offsetof(OEMDEV, nBindingDown) == 3174);
static_assert(offsetof(OEMDEV, nBindingUp_Inch) == 3176);
static_assert(offsetof(OEMDEV, nBindingDown_Inch) == 3178);
static_assert(offsetof(OEMDEV, nBindingMode) == 3180);
static_assert(offsetof(OEMDEV, bImgShift) == 3181);
static_assert(offsetof(OEMDEV, byImageShiftUnit) == 3182);
static_assert(offsetof(OEMDEV, nImgShiftSetting) == 3183);
static_assert(offsetof(OEMDEV, ImgShiftFronSide) == 3184);
// 3,184 + 25 = 3,209.
static_assert(offsetof(OEMDEV, ImgShiftBackSide) == 3209);
static_assert(offsetof(OEMDEV, bImgShiftBackAuto) == 3234);
static_assert(offsetof(OEMDEV, nFrontImgShiftGap) == 3236);
static_assert(offsetof(OEMDEV, nFrontImgShiftOutOfs) == 3238);
static_assert(offsetof(OEMDEV, nBackImgShiftGap) == 3240);
static_assert(offsetof(OEMDEV, nBackImgShiftOutOfs) == 3242);
static_assert(offsetof(OEMDEV, bStaple) == 3244);
static_assert(offsetof(OEMDEV, nStapleMode) == 3245);
static_assert(offsetof(OEMDEV, nStapleWidth) == 3246);
static_assert(offsetof(OEMDEV, bPunch) == 3247);
static_assert(offsetof(OEMDEV, nPunchNum) == 3248);
static_assert(offsetof(OEMDEV, nOutBin) == 3250);
static_assert(offsetof(OEMDEV, nOutputMode) == 3252);
static_assert(offsetof(OEMDEV, bCenterStapleFold) == 3253);
static_assert(offsetof(OEMDEV, bCenterErase) == 3254);
static_assert(offsetof(OEMDEV, bFolding) == 3255);
static_assert(offsetof(OEMDEV, nFoldingMode) == 3256);
static_assert(offsetof(OEMDEV, bTrim) == 3257);
static_assert(offsetof(OEMDEV, bLayout) == 3258);
static_assert(offsetof(OEMDEV, nLayoutMode) == 3259);
static_assert(offsetof(OEMDEV, bPageLoop) == 3260);
static_assert(offsetof(OEMDEV, nPageLoopNum) == 3262);
static_assert(offsetof(OEMDEV, nTabPaperEjection) == 3266);
static_assert(offsetof(OEMDEV, bPileMode) == 3267);
static_assert(offsetof(OEMDEV, bTandem) == 3268);
static_assert(offsetof(OEMDEV, bRingBinding) == 3269);
static_assert(offsetof(OEMDEV, bRB_FrontFace) == 3270);
static_assert(offsetof(OEMDEV, bRB_BackFace) == 3271);
static_assert(offsetof(OEMDEV, bPerfectBinding) == 3272);
static_assert(offsetof(OEMDEV, bTABImageShift) == 3273);
static_assert(offsetof(OEMDEV, bPaperArrangement) == 3274);
static_assert(offsetof(OEMDEV, nCoverMode) == 3275);
static_assert(offsetof(OEMDEV, nCoverTray) == 3276);
static_assert(offsetof(OEMDEV, PBCoverPPFValue) == 3277);
// 3,277 + 151 = 3,428.
static_assert(offsetof(OEMDEV, byPB_UserPaperUnit) == 3428);
static_assert(offsetof(OEMDEV, sizPB_UserPaperMM) == 3429);
static_assert(offsetof(OEMDEV, sizPB_UserPaperIN) == 3436);
static_assert(offsetof(OEMDEV, bCoverDuplex) == 3444);
static_assert(offsetof(OEMDEV, bCoverTrim) == 3445);
static_assert(offsetof(OEMDEV, bCoverGlossyMode) == 3446);
static_assert(offsetof(OEMDEV, nSpinWidth_mm) == 3448);
static_assert(offsetof(OEMDEV, nTABWidth_mm) == 3450);
static_assert(offsetof(OEMDEV, bFrontCover) == 3452);
static_assert(offsetof(OEMDEV, nFrontCoverMode) == 3453);
static_assert(offsetof(OEMDEV, nFrontCoverTray) == 3454);
static_assert(offsetof(OEMDEV, FCoverPPFValue) == 3456);
static_assert(offsetof(OEMDEV, bBackCover) == 3607);
static_assert(offsetof(OEMDEV, nBackCoverMode) == 3608);
static_assert(offsetof(OEMDEV, nBackCoverTray) == 3610);
static_assert(offsetof(OEMDEV, BCoverPPFValue) == 3612);
static_assert(offsetof(OEMDEV, bOHP) == 3763);
static_assert(offsetof(OEMDEV, nOHPMode) == 3764);
static_assert(offsetof(OEMDEV, nOHPTray) == 3766);
static_assert(offsetof(OEMDEV, CoverMFP) == 3768);
static_assert(offsetof(OEMDEV, bWmk) == 3791);
static_assert(offsetof(OEMDEV, wWmkListPos) == 3792);
// Stands out of offset order and tests two fields at once: the preset state and its name are two
// bytes apart because of the single reserved byte between them.
static_assert(offsetof(OEMDEV, nEasySetState) == 9572 && offsetof(OEMDEV, szEasySetName) == 9574);
static_assert(offsetof(OEMDEV, WmkInfo) == 3794);
// 3,794 + 449 = 4,243; a change to the shared watermark record would be noticed here as well as at
// its own checks.
static_assert(offsetof(OEMDEV, bHeadFooter) == 4243);
static_assert(offsetof(OEMDEV, bNumbering) == 4244);
static_assert(offsetof(OEMDEV, nNumberingType) == 4245);
static_assert(offsetof(OEMDEV, nNumberingDensity) == 4246);
static_assert(offsetof(OEMDEV, nNumberingColor) == 4247);
static_assert(offsetof(OEMDEV, nNumberingMode) == 4248);
static_assert(offsetof(OEMDEV, nNumberingStartNum) == 4250);
static_assert(offsetof(OEMDEV, bDateStamp) == 4252);
static_assert(offsetof(OEMDEV, nDateStampType) == 4253);
static_assert(offsetof(OEMDEV, nDateStampMode) == 4254);
static_assert(offsetof(OEMDEV, bPageStamp) == 4255);
static_assert(offsetof(OEMDEV, nPageStampMode) == 4256);
static_assert(offsetof(OEMDEV, nPageStampStartPage) == 4258);
static_assert(offsetof(OEMDEV, nPageStampStartNum) == 4260);
static_assert(offsetof(OEMDEV, nHFE_DevSetting) == 4262);
static_assert(offsetof(OEMDEV, bHFE_PrintHeader) == 4264);
static_assert(offsetof(OEMDEV, bHFE_PrintFooter) == 4265);
static_assert(offsetof(OEMDEV, dwHFE_StartNumber) == 4268);
static_assert(offsetof(OEMDEV, bHFE_Digit) == 4272);
static_assert(offsetof(OEMDEV, nHFE_PagetoPrint) == 4273);
static_assert(offsetof(OEMDEV, nHFE_TextColor) == 4274);
static_assert(offsetof(OEMDEV, nHFE_HeaderPos) == 4276);
static_assert(offsetof(OEMDEV, nHFE_FooterPos) == 4277);
static_assert(offsetof(OEMDEV, bCopyProtect) == 4278);
static_assert(offsetof(OEMDEV, nCSE_CopyProtectOp) == 4279);
static_assert(offsetof(OEMDEV, byPassCopyPass) == 4280);
static_assert(offsetof(OEMDEV, nPassCopyPassLen) == 4354);
static_assert(offsetof(OEMDEV, bStamp) == 4356);
static_assert(offsetof(OEMDEV, nStampType) == 4357);
static_assert(offsetof(OEMDEV, nFixedStamp) == 4358);
static_assert(offsetof(OEMDEV, nRecordStamp) == 4359);
static_assert(offsetof(OEMDEV, bTimeDate) == 4360);
static_assert(offsetof(OEMDEV, nDateFormat) == 4361);
static_assert(offsetof(OEMDEV, nTimeFormat) == 4362);
static_assert(offsetof(OEMDEV, nPattern) == 4363);
static_assert(offsetof(OEMDEV, nPatternSize) == 4364);
static_assert(offsetof(OEMDEV, nAngle) == 4366);
static_assert(offsetof(OEMDEV, bSerialNo) == 4368);
static_assert(offsetof(OEMDEV, bDistributionNumber) == 4369);
static_assert(offsetof(OEMDEV, bJobNumber) == 4370);
static_assert(offsetof(OEMDEV, bCompositeMethod) == 4371);
static_assert(offsetof(OEMDEV, nCPE_CP_Placement) == 4372);
static_assert(offsetof(OEMDEV, nCPE_SS_Placement) == 4373);
static_assert(offsetof(OEMDEV, nBackPattern) == 4374);
static_assert(offsetof(OEMDEV, nCPE_CP_Color) == 4376);
static_assert(offsetof(OEMDEV, nCPE_CP_Density) == 4378);
static_assert(offsetof(OEMDEV, nCPE_CP_Contrast) == 4380);
static_assert(offsetof(OEMDEV, nCPE_SS_Color) == 4382);
static_assert(offsetof(OEMDEV, nCPE_SS_Density) == 4384);
static_assert(offsetof(OEMDEV, DateTimePageNo) == 4386);
// 4,386 + 43 = 4,429.
static_assert(offsetof(OEMDEV, CP_DateTime) == 4429);
static_assert(offsetof(OEMDEV, DPE_DateTime) == 4437);
static_assert(offsetof(OEMDEV, dwStartNumber) == 4448);
static_assert(offsetof(OEMDEV, bDigit) == 4452);
static_assert(offsetof(OEMDEV, szCPText) == 4456);
static_assert(offsetof(OEMDEV, szCPFontName) == 4520);
static_assert(offsetof(OEMDEV, bOverlay) == 4584);
static_assert(offsetof(OEMDEV, nFormListPos) == 4586);
static_assert(offsetof(OEMDEV, bCreateForm) == 4588);
static_assert(offsetof(OEMDEV, szOvlFname_PS) == 4590);
static_assert(offsetof(OEMDEV, dwOvlSrcType) == 4672);
static_assert(offsetof(OEMDEV, nOverlay) == 4676);
static_assert(offsetof(OEMDEV, nFormLaying) == 4677);
static_assert(offsetof(OEMDEV, nOverlay_Switch_op) == 4678);
static_assert(offsetof(OEMDEV, DevOvlInfo) == 4679);
static_assert(offsetof(OEMDEV, nFormListPos2p) == 4692);
static_assert(offsetof(OEMDEV, bEnable2p) == 4694);
static_assert(offsetof(OEMDEV, bCropMark) == 4695);
static_assert(offsetof(OEMDEV, nCM_Position) == 4696);
static_assert(offsetof(OEMDEV, nCM_CornerType) == 4698);
static_assert(offsetof(OEMDEV, nCM_CornerLength) == 4700);
static_assert(offsetof(OEMDEV, nCM_OffsetX) == 4702);
static_assert(offsetof(OEMDEV, nCM_OffsetY) == 4704);
static_assert(offsetof(OEMDEV, nCM_WithImposition) == 4706);
static_assert(offsetof(OEMDEV, bCM_WithDuplex) == 4708);
static_assert(offsetof(OEMDEV, nColAdj_ScrImage) == 4710);
static_assert(offsetof(OEMDEV, nColAdj_ScrTextGraph) == 4712);
static_assert(offsetof(OEMDEV, ColAdj_ColConfInfo) == 4714);
static_assert(offsetof(OEMDEV, ColAdj_ToneCrvInfo) == 4812);
static_assert(offsetof(OEMDEV, nCCD_RGBConv) == 4910);
static_assert(offsetof(OEMDEV, CCD_RGBSrcProfInfo) == 4912);
static_assert(offsetof(OEMDEV, nCCD_RGBRender_Img) == 5010);
static_assert(offsetof(OEMDEV, nCCD_RGBRender_Graph) == 5012);
static_assert(offsetof(OEMDEV, nCCD_RGBRender_Text) == 5014);
static_assert(offsetof(OEMDEV, nCCD_DestProfMethod) == 5016);
static_assert(offsetof(OEMDEV, CCD_SelectDestProfInfo) == 5018);
static_assert(offsetof(OEMDEV, CCD_RGBDevLink_Img) == 5116);
static_assert(offsetof(OEMDEV, CCD_RGBDevLink_Graph) == 5214);
static_assert(offsetof(OEMDEV, CCD_RGBDevLink_Text) == 5312);
static_assert(offsetof(OEMDEV, CCD_ToneCrvInfo) == 5410);
// 5,410 + 98 = 5,508, the end of the last colour resource.
static_assert(offsetof(OEMDEV, bCCD_AltCol) == 5508);
static_assert(offsetof(OEMDEV, nColorMode) == 5509);
static_assert(offsetof(OEMDEV, nColorMatch) == 5510);
static_assert(offsetof(OEMDEV, ColorAdjustMFP) == 5515);
static_assert(offsetof(OEMDEV, nMonoDensity) == 5563);
static_assert(offsetof(OEMDEV, nMonoBrightness) == 5564);
static_assert(offsetof(OEMDEV, nMonoContrast) == 5565);
static_assert(offsetof(OEMDEV, nSelectTwoColors) == 5566);
static_assert(offsetof(OEMDEV, ColorICM) == 5567);
static_assert(offsetof(OEMDEV, byResolution) == 5569);
static_assert(offsetof(OEMDEV, nResoH) == 5570);
static_assert(offsetof(OEMDEV, nResoV) == 5572);
static_assert(offsetof(OEMDEV, nResoHV) == 5574);
static_assert(offsetof(OEMDEV, nBitsPixel) == 5576);
static_assert(offsetof(OEMDEV, nColorPattern) == 5578);
static_assert(offsetof(OEMDEV, nCompressMode) == 5579);
static_assert(offsetof(OEMDEV, bGlossyMode) == 5580);
static_assert(offsetof(OEMDEV, bTonerSave) == 5581);
static_assert(offsetof(OEMDEV, bPoint4Char) == 5582);
static_assert(offsetof(OEMDEV, bDiminBarcode) == 5583);
static_assert(offsetof(OEMDEV, bColorSeparation) == 5584);
static_assert(offsetof(OEMDEV, bSmoothing) == 5585);
static_assert(offsetof(OEMDEV, nSmoothing) == 5586);
static_assert(offsetof(OEMDEV, bDraftPrint) == 5587);
static_assert(offsetof(OEMDEV, bThinning) == 5588);
static_assert(offsetof(OEMDEV, nThinning) == 5589);
static_assert(offsetof(OEMDEV, bPrintBlack) == 5590);
static_assert(offsetof(OEMDEV, nPrintBlack) == 5591);
static_assert(offsetof(OEMDEV, bEdgeType) == 5592);
static_assert(offsetof(OEMDEV, nEdgeType) == 5593);
static_assert(offsetof(OEMDEV, bAutoTrapping) == 5594);
static_assert(offsetof(OEMDEV, bBlackOverPrint) == 5595);
static_assert(offsetof(OEMDEV, nBlackOverPrint) == 5596);
static_assert(offsetof(OEMDEV, ColorImage) == 5597);
static_assert(offsetof(OEMDEV, ColorChar) == 5601);
static_assert(offsetof(OEMDEV, ColorGraphics) == 5605);
static_assert(offsetof(OEMDEV, nColorGraphics) == 5609);
static_assert(offsetof(OEMDEV, nSimProfileMode) == 5610);
static_assert(offsetof(OEMDEV, SimProfile) == 5612);
static_assert(offsetof(OEMDEV, nDestProfileMode) == 5784);
static_assert(offsetof(OEMDEV, DestProfile) == 5786);
// 5,786 + 172 + 2 = 5,960.
static_assert(offsetof(OEMDEV, dwProfSrcType) == 5960);
static_assert(offsetof(OEMDEV, nCommonRGBColor) == 5964);
static_assert(offsetof(OEMDEV, nImageRGBColor) == 5966);
static_assert(offsetof(OEMDEV, nCharRGBColor) == 5968);
static_assert(offsetof(OEMDEV, nGraphicsRGBColor) == 5970);
static_assert(offsetof(OEMDEV, CharRGBSc) == 5972);
static_assert(offsetof(OEMDEV, ImageRGBSc) == 6144);
static_assert(offsetof(OEMDEV, GraphRGBSc) == 6316);
static_assert(offsetof(OEMDEV, nCharDestColor) == 6488);
static_assert(offsetof(OEMDEV, nImageDestColor) == 6490);
static_assert(offsetof(OEMDEV, nGraphDestColor) == 6492);
static_assert(offsetof(OEMDEV, CharDestSc) == 6494);
static_assert(offsetof(OEMDEV, ImageDestSc) == 6666);
static_assert(offsetof(OEMDEV, GraphDestSc) == 6838);
// 6,838 + 172 = 7,010, the end of the last profile.
static_assert(offsetof(OEMDEV, bImageEdgeEnhance) == 7010);
static_assert(offsetof(OEMDEV, bCharEdgeEnhance) == 7011);
static_assert(offsetof(OEMDEV, bGraphEdgeEnhance) == 7012);
static_assert(offsetof(OEMDEV, bMatchPaperColor) == 7013);
static_assert(offsetof(OEMDEV, nSimCMYKGray) == 7014);
static_assert(offsetof(OEMDEV, nJpegCompressRatio) == 7016);
static_assert(offsetof(OEMDEV, nJpegSamplingRate) == 7017);
static_assert(offsetof(OEMDEV, nTTFont) == 7018);
static_assert(offsetof(OEMDEV, nFontDownLoad) == 7019);
static_assert(offsetof(OEMDEV, SubTTFontName) == 7020);
// 7,020 + 27 times 32 = 7,884.
static_assert(offsetof(OEMDEV, bySubPrnFontIndex) == 7884);
static_assert(offsetof(OEMDEV, SubPrnFontName) == 7911);
static_assert(offsetof(OEMDEV, SubFontEntryNum) == 8776);
static_assert(offsetof(OEMDEV, SubTTFontNameNumber) == 8780);
// 8,780 + 27 times 4 = 8,888, the end of the four font tables.
static_assert(offsetof(OEMDEV, nOutlineArea) == 8888);
static_assert(offsetof(OEMDEV, bPPTRmvWhiteBkg) == 8892);
static_assert(offsetof(OEMDEV, bRectOutMode) == 8896);
static_assert(offsetof(OEMDEV, b2ColorGradation) == 8897);
static_assert(offsetof(OEMDEV, bChkBlankRatio) == 8898);
static_assert(offsetof(OEMDEV, nChkBlankRatio) == 8899);
static_assert(offsetof(OEMDEV, bAttestation) == 8902);
static_assert(offsetof(OEMDEV, bDeptAdmin) == 8903);
static_assert(offsetof(OEMDEV, bEmailNotify) == 8904);
static_assert(offsetof(OEMDEV, szEmailAddress) == 8906);
static_assert(offsetof(OEMDEV, byUserKind) == 9164);
static_assert(offsetof(OEMDEV, szUserName) == 9166);
static_assert(offsetof(OEMDEV, szUserPassword) == 9328);
static_assert(offsetof(OEMDEV, nUserPasswordLen) == 9410);
static_assert(offsetof(OEMDEV, szDeptName) == 9412);
static_assert(offsetof(OEMDEV, szDeptPassword) == 9438);
static_assert(offsetof(OEMDEV, nDeptPasswordLen) == 9512);
static_assert(offsetof(OEMDEV, szAccessNumber) == 9514);
static_assert(offsetof(OEMDEV, byAuthCarried) == 9520);
static_assert(offsetof(OEMDEV, nLowDensity) == 9565);
static_assert(offsetof(OEMDEV, sizServerPaper) == 9566);
static_assert(offsetof(OEMDEV, byLandscapeRotation) == 9570);
static_assert(offsetof(OEMDEV, byDevFontCount) == 9571);
static_assert(offsetof(OEMDEV, wszAppName) == 9638);
static_assert(offsetof(OEMDEV, bChkPclGlyphApp) == 9670);
static_assert(offsetof(OEMDEV, dwAppVersion) == 9672);
static_assert(offsetof(OEMDEV, TrayEntryNameSetInfo) == 9678);
// 9,678 + 1,608 = 11,286; the 32 mask bytes then reach to 11,318.
static_assert(offsetof(OEMDEV, byEntryNameMask) == 11286);
static_assert(offsetof(OEMDEV, bOffset_SortOn) == 11318);
static_assert(offsetof(OEMDEV, Offset_SortOnCopies) == 11320);
static_assert(offsetof(OEMDEV, Offset_SortOnSheets) == 11322);
static_assert(offsetof(OEMDEV, bOffset_SortOnSheetsCopies) == 11324);
static_assert(offsetof(OEMDEV, Offset_SortOffSheets) == 11326);
static_assert(offsetof(OEMDEV, bOffset_SortOffCopiesRelay) == 11328);
static_assert(offsetof(OEMDEV, nThinningArea) == 11329);
static_assert(offsetof(OEMDEV, bSetCenterStaple) == 11332);
static_assert(offsetof(OEMDEV, nCenterStapleCount) == 11336);
static_assert(offsetof(OEMDEV, bSquareFold) == 11340);
static_assert(offsetof(OEMDEV, nSquareFoldSpin) == 11344);
static_assert(offsetof(OEMDEV, bSlit) == 11348);
static_assert(offsetof(OEMDEV, nSlitTrimPosition) == 11352);
static_assert(offsetof(OEMDEV, nSlit) == 11354);
static_assert(offsetof(OEMDEV, nTopSlitPostionMM) == 11356);
static_assert(offsetof(OEMDEV, nTopSlitPostionIN) == 11358);
static_assert(offsetof(OEMDEV, nBottomSlitPostionMM) == 11360);
static_assert(offsetof(OEMDEV, nBottomSlitPostionIN) == 11362);
static_assert(offsetof(OEMDEV, nBodySlitPostionMM) == 11364);
static_assert(offsetof(OEMDEV, nBodySlitPostionIN) == 11366);
static_assert(offsetof(OEMDEV, nSlitUnit) == 11368);
static_assert(offsetof(OEMDEV, bCrease) == 11372);
static_assert(offsetof(OEMDEV, bCreaseSide) == 11376);
static_assert(offsetof(OEMDEV, nCreaseUnit) == 11380);
static_assert(offsetof(OEMDEV, nCreasePos) == 11382);
static_assert(offsetof(OEMDEV, nCrease_One_Pos_MM) == 11384);
static_assert(offsetof(OEMDEV, nCrease_One_Pos_IN) == 11386);
static_assert(offsetof(OEMDEV, nCrease_Two_Pos_MM) == 11388);
static_assert(offsetof(OEMDEV, nCrease_Two_Pos_IN) == 11390);
static_assert(offsetof(OEMDEV, nCrease_Tri_Pos_MM) == 11392);
static_assert(offsetof(OEMDEV, nCrease_Tri_Pos_IN) == 11394);
static_assert(offsetof(OEMDEV, nCrease_For_Pos_MM) == 11396);
static_assert(offsetof(OEMDEV, nCrease_For_Pos_IN) == 11398);
static_assert(offsetof(OEMDEV, nPBCoverCrease) == 11400);
static_assert(offsetof(OEMDEV, nPBCoverCreaseSide) == 11402);
static_assert(offsetof(OEMDEV, dwChecksum) == 11404);

#pragma pack(pop)

// 2,851 times 4 = 11,404: the summed dwords end exactly where the checksum begins, so the sum
// neither includes itself nor leaves a gap.
static_assert(offsetof(OEMDEV, dwChecksum) == OEMDEV_CHECKSUM_DWORDS * 4);
// Ties the constant written to dwSize and dwSize2 to the real size of the structure; a change to
// one without the other stops the build.
static_assert(sizeof(OEMDEV) == OEMDEV_SIZE);
// The checksum covers every byte before its own dword, the 4-byte printer
// handle slot included whatever the width of a live handle.
static_assert(offsetof(OEMDEV, dwChecksum) + sizeof(DWORD) == sizeof(OEMDEV));
// 64 + 4 = 68, well inside the summed 11,404 bytes, so a record whose handle slot changes needs a
// new checksum.
static_assert(offsetof(OEMDEV, hPrinter) + sizeof(DWORD) <= OEMDEV_CHECKSUM_DWORDS * 4);
