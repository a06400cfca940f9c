// The graphics engine's device driver interface: the records GDI exchanges
// with a printer graphics driver, the engine objects it hands to the drawing
// entries, the driver entries it calls and the engine services the driver
// calls back.
//
// Two kinds of records live here:
// - Records that the driver stores or copies by size (GDIINFO, DEVINFO,
//   IFIMETRICS, FD_DEVICEMETRICS, LOGFONTW, COLORADJUSTMENT, TRIVERTEX...)
//   keep their 32-bit layout byte for byte; a handle inside them is a 4-byte
//   slot (handles of the platform are small numbers, see HandleSlot32).
// - Engine objects and the DDI function table hold live pointers and exist
//   only inside the process (SURFOBJ, BRUSHOBJ, CLIPOBJ, FONTOBJ, PATHOBJ,
//   STROBJ, XFORMOBJ, XLATEOBJ, GLYPHDATA, FD_GLYPHSET, DRVFN): they keep the
//   published field names and order with their natural 64-bit layout. The
//   DDI table is therefore 32 entries of sizeof(DRVFN) bytes each (16 here,
//   8 on a 32-bit build), in the driver's order and with its indexes.
#pragma once

#include "platform/win_devmode.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"

// ---- scalar types ----
typedef ULONG FLONG;
typedef LONG FIX;  // 28.4 fixed point: 16 stands for one pixel
typedef ULONG ROP4;
typedef ULONG MIX;
typedef ULONG HGLYPH;
typedef float FLOAT;
typedef FLOAT FLOATL;
typedef FLOAT FLOATOBJ;
typedef SHORT FWORD;
typedef LONG PTRDIFF;  // offsets inside stored font records stay 32-bit
typedef CHAR* PCHAR;
typedef ULONG* PULONG;
typedef USHORT* PUSHORT;

#define FIX_ONE 16
// The shift happens before the cast, in the type of x itself, so a value outside -134217728 to
// 134217727 loses its top bits. 3 pixels become 48.
#define LTOFX(x) ((FIX)((x) << 4))
// Rounds down rather than toward zero, because the right shift keeps the sign: 24 (1.5 pixels)
// gives 1, but -1 (a sixteenth left of the origin) gives -1, not 0.
#define FXTOL(x) ((LONG)((x) >> 4))
// Adding half a pixel (8) first rounds to the nearest pixel, with halves going up: 23 gives 1, 24
// gives 2, -8 gives 0 and -9 gives -1.
#define FXTOLROUND(x) ((LONG)(((x) + 8) >> 4))
#define HGLYPH_INVALID ((HGLYPH)-1)
#define DDI_ERROR 0xFFFFFFFF
#define FD_ERROR 0xFFFFFFFF

// ---- handles ----
// Engine handles come from the platform's handle table; device handles
// (DHPDEV, DHSURF) are the driver's own pointers.
typedef HANDLE HSURF;
// These engine handle names are aliases of one type, so the compiler does not notice a surface
// handle passed where a palette or device handle is wanted.
typedef HANDLE HDEV;
typedef HANDLE HPALETTE;
typedef HANDLE HDRVOBJ;
// The driver's own handles are full pointers. They must not be kept in a HandleSlot32, which holds
// four bytes.
typedef void* DHPDEV;
typedef void* DHSURF;
typedef HSURF* PHSURF;

// A handle kept in a stored record: four bytes, read and written as the
// handle itself.
template <typename H>
struct HandleSlot32 {
  // There is no constructor, so a record holding a slot can be cleared and copied as plain bytes;
  // a slot that nobody has set has no defined value.
  uint32_t value;
  // Keeps the low 32 bits and drops the rest without a check, so this works for handles up to
  // 0xFFFFFFFF. A larger value would read back as a different handle.
  HandleSlot32& operator=(H handle) {
    value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
    return *this;
  }
  // Widens through an unsigned type, so the upper half comes back as zero: 0x80000000 stays
  // 0x0000000080000000 instead of being sign-extended. Null comes back as null, but a handle of -1
  // stored in a 64-bit build comes back as 0x00000000FFFFFFFF and no longer compares equal to -1.
  operator H() const { return reinterpret_cast<H>(static_cast<uintptr_t>(value)); }
};
static_assert(sizeof(HandleSlot32<HANDLE>) == 4);

// ---- geometry ----
struct POINTFIX {
  FIX x;
  FIX y;
};
typedef POINTFIX* PPOINTFIX;
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
struct POINTE {
  FLOATL x;
  FLOATL y;
};
struct LARGE_INTEGER_PARTS {
  ULONG LowPart;
  LONG HighPart;
};
// A point with 32 fractional bits; HighPart holds the 28.4 value.
struct POINTQF {
  // One pixel is HighPart 16 with LowPart 0. LowPart counts fractions of a sixteenth: 0x80000000
  // there adds half of 1/16, that is 1/32 of a pixel.
  LARGE_INTEGER_PARTS x;
  LARGE_INTEGER_PARTS y;
};
// Points are row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy.
// Swapping eM12 and eM21 turns a rotation the other way.
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
typedef XFORML* PXFORML;
static_assert(sizeof(XFORML) == 24 && sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16);
struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};

// ---- device capabilities (stored by size: 304 bytes) ----
#define GDI_DRIVER_VERSION 0x4000
#define DT_RASPRINTER 2
// This numbering is not the BMF_ one. The 4, 8 and 16 bit codes agree, but 1 bit is 0 here and 1
// there, and 6 means 24 bits here but 32 bits as a BMF_ value, so a format must be translated and
// not just copied across.
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_8BPP 3
#define HT_FORMAT_16BPP 4
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define PRIMARY_ORDER_ABC 0

// The driver receives this record as a plain ULONG array with a byte size (the caps and capsSize
// arguments of PFN_DrvEnablePDEV), so position alone gives a field its meaning: 304 bytes are 76
// four-byte slots.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  // ULONG keeps the three slots at four bytes in a 64-bit build; a live pointer would not fit, and
  // pointer fields would move everything after them.
  ULONG pHTPatA;  // pattern slots: always 0 for this driver
  ULONG pHTPatB;
  ULONG pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
typedef GDIINFO* PGDIINFO;
static_assert(sizeof(GDIINFO) == 304);
// The size check alone would miss fields that trade places. These offsets catch a shift between
// the groups, but two neighbours of the same size, such as ulHorzSize and ulVertSize, can still be
// swapped without either check failing.
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, ciDevice) == 108 &&
              offsetof(GDIINFO, ulDevicePelsDPI) == 228 &&
              offsetof(GDIINFO, ulHTOutputFormat) == 240);

// ---- device information (stored by size: 300 bytes) ----
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_FONT_RASTERIZER 0x00040000

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  // Takes a BMF_ format, unlike ulHTOutputFormat in GDIINFO, which takes an HT_FORMAT_ value.
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  // The slot type holds the layout. A plain 8-byte handle would need 8-byte alignment, move from
  // offset 292 to 296 and make the record larger than 300 bytes.
  HandleSlot32<HPALETTE> hpalDefault;
  FLONG flGraphicsCaps2;
};
typedef DEVINFO* PDEVINFO;
static_assert(sizeof(DEVINFO) == 300);
// 4 bytes of flags and three LOGFONTW of 92 bytes put cFonts at 280, so this also fails if
// LOGFONTW changes size.
static_assert(offsetof(DEVINFO, cFonts) == 280 && offsetof(DEVINFO, hpalDefault) == 292);

// ---- the DDI function table ----
#define INDEX_DrvEnablePDEV 0L
// The numbers have gaps (6 and 9, for example), so an index names an entry and is not its position
// in a driver's table. Finding a function means searching for a DRVFN whose iFunc matches.
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvAssertMode 5L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
#define INDEX_DrvCreateDeviceBitmap 10L
#define INDEX_DrvDeleteDeviceBitmap 11L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvDestroyFont 43L
#define INDEX_DrvQueryTrueTypeOutline 49L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvGradientFill 68L
#define INDEX_DrvStretchBltROP 69L
// A lookup array addressed directly by index needs 90 slots to accept 0 to 89; the highest entry
// named here is 69.
#define INDEX_LAST 89L

// A driver entry of any signature (cast to and from its own type).
typedef void(WINAPI* PFN)(void);
// On a 64-bit build four bytes of padding follow iFunc so that pfn is aligned. Step through a
// table by sizeof(DRVFN) and not by a fixed 8.
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
typedef DRVFN* PDRVFN;

// The values grow with the version, so a driver can compare with >= to ask for at least a given
// interface.
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  // Counts the entries at pdrvfn, not bytes.
  ULONG c;
  DRVFN* pdrvfn;
};
typedef DRVENABLEDATA* PDRVENABLEDATA;

// ---- surfaces ----
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_4RLE 7
#define BMF_8RLE 8
#define BMF_JPEG 9
#define BMF_PNG 10

// These are flags for fjBitmap, while the BMF_ values above are format codes for iBitmapFormat.
// The numbers overlap (BMF_TOPDOWN and BMF_1BPP are both 1), and EngCreateBitmap takes a format
// and flags side by side, so swapped arguments still compile.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040

#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// The mask covers the HOOK_ bits above except HOOK_MOVEPANNING (0x0800) and HOOK_SYNCHRONIZEACCESS
// (0x4000). A hook added to the list has to be added here too if the mask is meant to let it
// through.
#define HOOK_FLAGS 0x0003b5ff

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  // Address of the top row; row y starts at pvScan0 + y * lDelta in either orientation. For a
  // bottom-up bitmap of 3 rows of 4 bytes, pvScan0 is pvBits + 8 and lDelta is -4, so row 2 lands
  // on pvBits itself. Walking down from pvBits would read the image upside down.
  PVOID pvScan0;
  LONG lDelta;  // bytes from one row to the next; negative for bottom-up bitmaps
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// ---- clipping ----
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0L
// Bit 0 means leftward and bit 1 upward, so CD_LEFTUP is the two together. The order matters when
// a surface is copied onto itself: rectangles have to be visited so that source pixels are read
// before they are overwritten.
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  // Decides how a drawing entry clips: DC_TRIVIAL needs no clipping, DC_RECT is covered by
  // rclBounds alone, and DC_COMPLEX has to be walked with CLIPOBJ_cEnumStart and CLIPOBJ_bEnum.
  // Drawing a complex region by its bounds would paint outside it.
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
struct ENUMRECTS {
  ULONG c;
  // The array runs on past its declared length, so sizeof(ENUMRECTS) has room for one rectangle. A
  // buffer for n takes 4 + 16 * n bytes, 324 for 20; c tells how many entries a call filled.
  RECTL arcl[1];
};

// ---- brushes and colour translation ----
#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04
#define BR_ORIGCOLOR 0x08
struct BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF: a pattern brush, realised on demand
  PVOID pvRbrush;
  FLONG flColorType;
};

#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020
// From here the XO_ names are plain selectors for the which argument of XLATEOBJ_cGetPalette, not
// bits of flXlate. The values collide with the flags above: XO_SRCPALETTE equals XO_TRIVIAL, and
// XO_SRCBITFIELDS equals XO_TO_MONO.
#define XO_SRCPALETTE 1
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5
struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  // With XO_TABLE set, this is indexed by the source colour and gives the target colour, so an
  // index has to stay below cEntries.
  ULONG* pulXlate;
};

#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

// ---- paths and lines ----
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008
// Holds no points itself. They are read through PATHOBJ_vEnumStart and PATHOBJ_bEnum, so copying
// this struct does not copy the path.
struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
// The points come in threes: two control points and an end point. A record that also begins a
// subpath has the starting point in front, so 7 points are 2 curves; a continuing record starts
// from the last point of the one before, so 6 points are 2 curves.
#define PD_BEZIERS 0x00000010
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// For two nested squares drawn in the same direction, the alternate mode leaves the inner one
// empty and the winding mode fills both. The value goes into the options argument of the path
// filling entries.
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L

// Nothing in the union says which member is valid. In LINEATTRS it follows from fl: with
// LA_GEOMETRIC the values are floats (e), otherwise whole numbers (l). Reading the wrong one gives
// nonsense: 1.0f seen as a LONG is 1065353216.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
typedef FLOAT_LONG* PFLOAT_LONG;
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L
struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  // Number of dash and gap lengths at pstyle, which use the same union member as elWidth. With
  // LA_STARTGAP the first length is a gap instead of a dash.
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
};

// Foreground mixes (R2_*): the low byte of a MIX; the next byte is the
// background mix.
#define R2_BLACK 1
// A code minus one is the truth table of the mix, with pen * 2 + target as the bit number:
// R2_COPYPEN is 13, and 12 is binary 1100, set exactly where the pen bit is 1. A MIX of 0x0D0D
// copies the pen for both foreground and background; mask with 0xFF before comparing with these.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// ---- transforms ----
#define XF_LTOL 0L
// The mode fixes the point types given to XFORMOBJ_bApplyXform: the LTOL forms take and give whole
// numbers (POINTL), XF_LTOFX gives 28.4 points, and XF_INV_FXTOL takes 28.4 points and gives whole
// ones. A wrong mode is off by a factor of 16, and the PVOID arguments hide it from the compiler.
#define XF_INV_LTOL 1L
#define XF_LTOFX 2L
#define XF_INV_FXTOL 3L
#define GX_IDENTITY 0L
// The values rise with the work needed, so up to GX_SCALE rectangles stay upright and eM12 and
// eM21 are zero. GX_GENERAL also covers quarter turns.
#define GX_OFFSET 1L
#define GX_SCALE 2L
#define GX_GENERAL 3L
// An opaque handle in struct form: the matrix is fetched with XFORMOBJ_iGetXform.
struct XFORMOBJ {
  ULONG ulReserved;
};

// ---- fonts ----
#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000
#define FO_CFF 0x00100000
#define FO_POSTSCRIPT 0x00200000
#define FO_MULTIPLEMASTER 0x00400000
#define FO_VERT_FACE 0x00800000
#define FO_DBCS_FONT 0x01000000
#define FO_NOCLEARTYPE 0x02000000
// These three are modes for FONTOBJ_cGetGlyphs, not bits of flFontType, although FO_GLYPHBITS has
// the value of FO_TYPE_RASTER and FO_PATHOBJ that of FO_TYPE_DEVICE.
#define FO_HGLYPHS 0L
#define FO_GLYPHBITS 1L
#define FO_PATHOBJ 2L
struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  // Room for data of the driver that draws with the font, while pvProducer belongs to the driver
  // that supplies it. DrvDestroyFont is the moment to release what was hung here.
  PVOID pvConsumer;
  PVOID pvProducer;
};
struct FONTINFO {
  ULONG cjThis;
  FLONG flCaps;
  ULONG cGlyphsSupported;
  ULONG cjMaxGlyph1;
  ULONG cjMaxGlyph4;
  ULONG cjMaxGlyph8;
  ULONG cjMaxGlyph32;
};
// These go into FONTINFO::flCaps and are a separate set from the FO_TYPE_ flags, whose values they
// repeat.
#define FO_DEVICE_FONT 1L
#define FO_OUTLINE_CAPABLE 2L

struct GLYPHBITS {
  POINTL ptlOrigin;  // top-left of the image relative to the glyph's origin
  SIZEL sizlBitmap;
  // Rows are padded to whole bytes, not to 4 bytes as engine bitmaps are by default. A glyph 10
  // wide and 12 high has 2 bytes a row, 24 in all, which start at offset 16; sizeof(GLYPHBITS)
  // does not cover them.
  BYTE aj[1];  // 1 bit per pixel, rows of ceil(cx / 8) bytes, first bit leftmost
};
// Carries no mark of which member is set: that follows from the mode the glyph was asked for, so
// the caller has to remember it.
union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};
struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  // Position of the glyph's origin on the target, not of its image. The image starts at ptl +
  // ptlOrigin: (100, 50) with an origin of (1, -9) puts its top-left pixel at (101, 41).
  POINTL ptl;
};
typedef GLYPHPOS* PGLYPHPOS;
struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  // The advance width. With fxA the space before the ink and fxAB that space plus the ink, the
  // space after is fxD - fxAB: 160, 16 and 144 mean 1 pixel before, 8 of ink and 1 after.
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};

#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000
struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;  // may be null: the positions then come from STROBJ_bEnum
  LPWSTR pwszOrg;
};

// Covers the characters wcLow to wcLow + cGlyphs - 1, with their handles in phg in the same order.
// With wcLow 0x20 and cGlyphs 95 the run ends at 0x7E, and the handle of 0x41 is phg[33].
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};
#define GS_UNICODE_HANDLES 0x00000001
#define GS_8BIT_HANDLES 0x00000002
#define GS_16BIT_HANDLES 0x00000004
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  // Runs on for cRuns entries, so a copy has to take the whole block and not sizeof(FD_GLYPHSET).
  WCRUN awcrun[1];
};
typedef FD_GLYPHSET* PFD_GLYPHSET;

// Font metrics of a face (stored and patched by size: 184 bytes, then the
// names and the simulation block the offsets point to).
#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_4BPP 0x00000040
#define FM_INFO_8BPP 0x00000080
#define FM_INFO_16BPP 0x00000100
#define FM_INFO_24BPP 0x00000200
#define FM_INFO_32BPP 0x00000400
#define FM_INFO_INTEGER_WIDTH 0x00000800
#define FM_INFO_CONSTANT_WIDTH 0x00001000
#define FM_INFO_NOT_CONTIGUOUS 0x00002000
#define FM_INFO_TECH_MM 0x00004000
#define FM_INFO_RETURNS_OUTLINES 0x00008000
#define FM_INFO_RETURNS_STROKES 0x00010000
#define FM_INFO_RETURNS_BITMAPS 0x00020000
#define FM_INFO_DSIG 0x00040000
#define FM_INFO_RIGHT_HANDED 0x00080000
#define FM_INFO_INTEGRAL_SCALING 0x00100000
#define FM_INFO_90DEGREE_ROTATIONS 0x00200000
#define FM_INFO_OPTICALLY_FIXED_PITCH 0x00400000
#define FM_INFO_DO_NOT_ENUMERATE 0x00800000
#define FM_INFO_ISOTROPIC_SCALING_ONLY 0x01000000
#define FM_INFO_ANISOTROPIC_SCALING_ONLY 0x02000000
#define FM_INFO_TECH_CFF 0x04000000
#define FM_INFO_FAMILY_EQUIV 0x08000000
#define FM_INFO_DBCS_FIXED_PITCH 0x10000000
#define FM_INFO_NONNEGATIVE_AC 0x20000000
#define FM_INFO_IGNORE_TC_RA_ABLE 0x40000000
// Uses the top bit, so flInfo has to stay unsigned; as a LONG it would turn negative, and a right
// shift would smear the bit.
#define FM_INFO_TECH_TYPE1 0x80000000
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040
#define FM_TYPE_LICENSED 0x0002
#define FM_READONLY_EMBED 0x0004

struct IFIMETRICS {
  // Size of the whole block, including the names and other data behind the fixed part. Copying
  // sizeof(IFIMETRICS) would leave the offsets below pointing past the copy.
  ULONG cjThis;
  ULONG cjIfiExtra;
  // Like the other dp fields, a byte offset from the start of the record and not from this field:
  // 184 would mean text right behind the fixed part. Offsets stay valid when the block is moved or
  // stored.
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // The fwd measures are in design units, and this is how many make one em. At 100 pixels per em
  // and 2048 units, a measure of 1024 is 1024 * 100 / 2048 = 50 pixels.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  // Counted downward as a positive number, so the cell height is ascender plus descender. The Mac
  // and typographic descenders normally are negative below the baseline, so they cannot be put in
  // its place without a change of sign.
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  // PANOSE is 10 bytes and starts at 172; two bytes of padding then bring the record to 184.
  PANOSE panose;
};
typedef IFIMETRICS* PIFIMETRICS;
static_assert(sizeof(IFIMETRICS) == 184);
static_assert(offsetof(IFIMETRICS, dpwszFamilyName) == 8 &&
              offsetof(IFIMETRICS, jWinCharSet) == 44 &&
              offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 &&
              offsetof(IFIMETRICS, chFirstChar) == 108 && offsetof(IFIMETRICS, rclFontBox) == 144 &&
              offsetof(IFIMETRICS, panose) == 172);

// Extents of a realised device font (QFD_MAXEXTENTS; 124 bytes).
#define FDM_TYPE_BM_SIDE_CONST 0x00000001
#define FDM_TYPE_MAXEXT_EQUAL_BM_SIDE 0x00000002
#define FDM_TYPE_CHAR_INC_EQUAL_BM_BASE 0x00000004
#define FDM_TYPE_ZERO_BEARINGS 0x00000008
#define FDM_TYPE_CONST_BEARINGS 0x00000010
struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  // The direction of the baseline as a unit vector, with pteSide the direction of the ascent, so
  // rotated text needs no separate angle.
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  // The ascender and descender are in 28.4 while the LONG and ULONG extents are whole numbers: an
  // ascender of 12.5 pixels is stored as 200.
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
static_assert(sizeof(FD_DEVICEMETRICS) == 124);

// QFD_ values are modes of DrvQueryFontData and QFT_ values modes of DrvQueryFontTree. The numbers
// overlap: 3 asks the first for extents and the second for the glyph set.
#define QFD_GLYPHANDBITMAP 1L
#define QFD_GLYPHANDOUTLINE 2L
#define QFD_MAXEXTENTS 3L
#define QFD_TT_GLYPHANDBITMAP 4L
#define QFD_TT_GRAY1_BITMAP 5L
#define QFT_LIGATURES 1L
#define QFT_KERNPAIRS 2L
#define QFT_GLYPHSET 3L

// ---- documents ----
#define ED_ABORTDOC 1

// ---- engine memory ----
#define FL_ZERO_MEMORY 0x00000001
#define FL_NONPAGED_MEMORY 0x00000002

struct TTPOLYGONHEADER;

// ---- driver entries (the functions a driver's table points to) ----
typedef ULONG(WINAPI* PFN_QueryFunctionTblPtr)(DRVFN* table, ULONG count);
// Start of the driver's life: this call hands over the function table, then come DrvEnablePDEV,
// DrvCompletePDEV and DrvEnableSurface. Shutting down goes the other way, through
// DrvDisableSurface, DrvDisablePDEV and DrvDisableDriver, because a surface depends on its device.
typedef BOOL(WINAPI* PFN_DrvEnableDriver)(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
// The two sizes are bytes available at caps (a GDIINFO) and info (a DEVINFO), so the driver must
// not write beyond them. The pointer it returns comes back as pdev in its later calls; null means
// failure.
typedef DHPDEV(WINAPI* PFN_DrvEnablePDEV)(DEVMODEW* devmode, LPWSTR logicalAddress,
                                          ULONG patternCount, HSURF* patterns, ULONG capsSize,
                                          ULONG* caps, ULONG infoSize, DEVINFO* info,
                                          HDEV engineDevice, LPWSTR deviceName, HANDLE printer);
typedef void(WINAPI* PFN_DrvCompletePDEV)(DHPDEV pdev, HDEV engineDevice);
typedef BOOL(WINAPI* PFN_DrvResetPDEV)(DHPDEV oldPdev, DHPDEV newPdev);
typedef void(WINAPI* PFN_DrvDisablePDEV)(DHPDEV pdev);
typedef HSURF(WINAPI* PFN_DrvEnableSurface)(DHPDEV pdev);
typedef void(WINAPI* PFN_DrvDisableSurface)(DHPDEV pdev);
typedef void(WINAPI* PFN_DrvDisableDriver)(void);
// A document runs as DrvStartDoc, then DrvStartPage, the drawing and DrvSendPage for a page, and
// finally DrvEndDoc, whose flags carry ED_ABORTDOC when the job is abandoned.
typedef BOOL(WINAPI* PFN_DrvStartDoc)(SURFOBJ* surface, LPWSTR docName, DWORD jobId);
typedef BOOL(WINAPI* PFN_DrvEndDoc)(SURFOBJ* surface, FLONG flags);
typedef BOOL(WINAPI* PFN_DrvStartPage)(SURFOBJ* surface);
typedef BOOL(WINAPI* PFN_DrvSendPage)(SURFOBJ* surface);
typedef BOOL(WINAPI* PFN_DrvStartBanding)(SURFOBJ* surface, POINTL* origin);
// The driver sends the finished band and writes the next band's position into origin; -1 in both
// coordinates says the page has no more bands.
typedef BOOL(WINAPI* PFN_DrvNextBand)(SURFOBJ* surface, POINTL* origin);
// There is no source rectangle: the size comes from targetRect, and sourcePoint matches its
// top-left corner. With a target from (10, 20) and a source point of (5, 5), pixel (12, 21) reads
// (7, 6). A rop4 of 0xCCCC copies the source; 0xAACC copies it where the mask is set and leaves
// the target alone elsewhere.
typedef BOOL(WINAPI* PFN_DrvBitBlt)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                    XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint,
                                    POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin,
                                    ROP4 rop4);
typedef BOOL(WINAPI* PFN_DrvCopyBits)(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip,
                                      XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint);
typedef BOOL(WINAPI* PFN_DrvStretchBlt)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask,
                                        CLIPOBJ* clip, XLATEOBJ* xlate,
                                        COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                                        RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint,
                                        ULONG mode);
// The arguments of DrvStretchBlt followed by a brush and a raster operation.
typedef BOOL(WINAPI* PFN_DrvStretchBltROP)(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask,
                                           CLIPOBJ* clip, XLATEOBJ* xlate,
                                           COLORADJUSTMENT* colorAdjust, POINTL* halftoneOrigin,
                                           RECTL* targetRect, RECTL* sourceRect, POINTL* maskPoint,
                                           ULONG mode, BRUSHOBJ* brush, DWORD rop4);
// The mode tells how to read mesh: as index pairs for rectangles or triples for triangles. The
// indexes point into vertices, and meshCount counts shapes, not bytes or indexes.
typedef BOOL(WINAPI* PFN_DrvGradientFill)(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                                          TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                                          ULONG meshCount, RECTL* extents, POINTL* ditherOrigin,
                                          ULONG mode);
// opaqueRect, when given, is filled with opaqueBrush before the glyphs are drawn with foreBrush;
// the other order would wipe out the text.
typedef BOOL(WINAPI* PFN_DrvTextOut)(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                                     RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                                     BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
typedef BOOL(WINAPI* PFN_DrvPaint)(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush,
                                   POINTL* brushOrigin, MIX mix);
typedef BOOL(WINAPI* PFN_DrvStrokePath)(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                        XFORMOBJ* xform, BRUSHOBJ* brush, POINTL* brushOrigin,
                                        LINEATTRS* lineAttrs, MIX mix);
typedef BOOL(WINAPI* PFN_DrvFillPath)(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                      BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix, FLONG options);
typedef BOOL(WINAPI* PFN_DrvStrokeAndFillPath)(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                               XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                                               LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush,
                                               POINTL* brushOrigin, MIX fillMix, FLONG options);
// Coordinates are whole pixels, unlike the 28.4 points of paths, and the end pixel is not drawn,
// so joined lines do not paint their shared point twice.
typedef BOOL(WINAPI* PFN_DrvLineTo)(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1,
                                    LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix);
// Runs when a pattern brush is first needed. The driver takes memory from BRUSHOBJ_pvAllocRbrush
// and stores its own form of the pattern there.
typedef BOOL(WINAPI* PFN_DrvRealizeBrush)(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern,
                                          SURFOBJ* mask, XLATEOBJ* xlate, ULONG hatch);
typedef ULONG(WINAPI* PFN_DrvEscape)(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in,
                                     ULONG outSize, PVOID out);
typedef PIFIMETRICS(WINAPI* PFN_DrvQueryFont)(DHPDEV pdev, ULONG_PTR file, ULONG face,
                                              ULONG_PTR* id);
typedef PVOID(WINAPI* PFN_DrvQueryFontTree)(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG mode,
                                            ULONG_PTR* id);
// Asked with a null buffer, the driver answers the bytes it would need, so the usual pattern is
// two calls. FD_ERROR comes back through the signed LONG as -1, so test for it before using the
// result as a size.
typedef LONG(WINAPI* PFN_DrvQueryFontData)(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph,
                                           GLYPHDATA* glyphData, PVOID buffer, ULONG size);
typedef void(WINAPI* PFN_DrvDestroyFont)(FONTOBJ* font);
typedef ULONG(WINAPI* PFN_DrvGetGlyphMode)(DHPDEV pdev, FONTOBJ* font);
typedef LONG(WINAPI* PFN_DrvQueryTrueTypeOutline)(DHPDEV pdev, FONTOBJ* font, HGLYPH glyph,
                                                  BOOL metricsOnly, GLYPHDATA* glyphData,
                                                  ULONG size, TTPOLYGONHEADER* polygons);

// ---- engine services ----
// Memory: blocks are always zero-filled.
PLATAPI PVOID WINAPI EngAllocMem(ULONG flags, ULONG bytes, ULONG tag);
// Pairs with EngAllocMem; blocks from EngAllocUserMem go back through EngFreeUserMem.
PLATAPI void WINAPI EngFreeMem(PVOID mem);
PLATAPI PVOID WINAPI EngAllocUserMem(SIZE_T bytes, ULONG tag);
PLATAPI void WINAPI EngFreeUserMem(PVOID mem);

// The spooler's WritePrinter for the driver's output.
PLATAPI BOOL WINAPI EngWritePrinter(HANDLE printer, LPVOID data, DWORD bytes, LPDWORD written);

// Surfaces. An engine bitmap's bits are allocated and cleared by the engine
// unless the caller gives them; rows are `stride` bytes apart (0: the row
// size padded to 4 bytes); without BMF_TOPDOWN the bitmap is bottom-up.
PLATAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF deviceSurface, SIZEL size, ULONG formatCompat);
// With stride 0, a row of 100 pixels at 1 bit is 13 bytes of data padded to 16, and 10 pixels at
// 24 bits are 30 padded to 32. Bits supplied by the caller have to follow the same spacing or
// state their own stride.
PLATAPI HBITMAP WINAPI EngCreateBitmap(SIZEL size, LONG stride, ULONG format, FLONG flags,
                                       PVOID bits);
// hooks is a set of HOOK_ bits naming the drawing calls the driver wants for this surface; the
// engine handles the others itself.
PLATAPI BOOL WINAPI EngAssociateSurface(HSURF surface, HDEV engineDevice, FLONG hooks);
PLATAPI BOOL WINAPI EngMarkBandingSurface(HSURF surface);
PLATAPI BOOL WINAPI EngDeleteSurface(HSURF surface);
// Gives the SURFOBJ that the drawing calls need. Pair it with EngUnlockSurface, and unlock before
// deleting the surface, since the pointer is not to be used afterwards.
PLATAPI SURFOBJ* WINAPI EngLockSurface(HSURF surface);
PLATAPI void WINAPI EngUnlockSurface(SURFOBJ* surface);
PLATAPI BOOL WINAPI EngEraseSurface(SURFOBJ* surface, RECTL* rect, ULONG color);
// PAL_INDEXED uses count and colors, while PAL_BITFIELDS uses the three masks, so the unused group
// can be zero.
PLATAPI HPALETTE WINAPI EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red,
                                         FLONG green, FLONG blue);
PLATAPI BOOL WINAPI EngDeletePalette(HPALETTE palette);

// Drawing into engine bitmaps. ROP4: low byte the ROP3 where the mask is
// set (or everywhere without a mask), high byte where it is clear.
PLATAPI BOOL WINAPI EngBitBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                              XLATEOBJ* xlate, RECTL* targetRect, POINTL* sourcePoint,
                              POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
// The Eng drawing calls take the same arguments as the matching Drv entries, so a driver can pass
// its own arguments on unchanged when it leaves an operation to the engine. A change to one
// signature has to be made in both.
PLATAPI BOOL WINAPI EngCopyBits(SURFOBJ* target, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* targetRect, POINTL* sourcePoint);
PLATAPI BOOL WINAPI EngStretchBlt(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                  XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                  POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                                  POINTL* maskPoint, ULONG mode);
PLATAPI BOOL WINAPI EngStretchBltROP(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                                     XLATEOBJ* xlate, COLORADJUSTMENT* colorAdjust,
                                     POINTL* halftoneOrigin, RECTL* targetRect, RECTL* sourceRect,
                                     POINTL* maskPoint, ULONG mode, BRUSHOBJ* brush, DWORD rop4);
PLATAPI BOOL WINAPI EngGradientFill(SURFOBJ* target, CLIPOBJ* clip, XLATEOBJ* xlate,
                                    TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                                    ULONG meshCount, RECTL* extents, POINTL* ditherOrigin,
                                    ULONG mode);
PLATAPI BOOL WINAPI EngTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                               RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                               BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix);
PLATAPI BOOL WINAPI EngPaint(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                             MIX mix);
PLATAPI BOOL WINAPI EngStrokePath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* lineAttrs,
                                  MIX mix);
PLATAPI BOOL WINAPI EngFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                POINTL* brushOrigin, MIX mix, FLONG options);
PLATAPI BOOL WINAPI EngStrokeAndFillPath(SURFOBJ* target, PATHOBJ* path, CLIPOBJ* clip,
                                         XFORMOBJ* xform, BRUSHOBJ* strokeBrush,
                                         LINEATTRS* lineAttrs, BRUSHOBJ* fillBrush,
                                         POINTL* brushOrigin, MIX fillMix, FLONG options);
PLATAPI BOOL WINAPI EngLineTo(SURFOBJ* target, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1,
                              LONG x2, LONG y2, RECTL* bounds, MIX mix);

// Paths (points in 28.4 device coordinates).
PLATAPI PATHOBJ* WINAPI EngCreatePath(void);
PLATAPI void WINAPI EngDeletePath(PATHOBJ* path);
// Starts a new subpath; lines and curves added afterwards continue from this point.
PLATAPI BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* path, POINTFIX point);
PLATAPI BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* path, POINTFIX* points, ULONG count);
// count has to be a multiple of 3: two control points and an end point for a curve, which starts
// at the current point.
PLATAPI BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* path, POINTFIX* points, ULONG count);
PLATAPI BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* path);
// Goes back to the first record; call it before the PATHOBJ_bEnum loop, above all when a path is
// walked a second time.
PLATAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ* path);
// One record per call; TRUE while more records follow.
PLATAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data);
// The bounds are 28.4. To cover whole pixels, round the left and top down but the right and bottom
// up: 161 is just past 10 pixels, so (161 + 15) >> 4 gives 11, where FXTOL would cut off the last
// column.
PLATAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds);

// Clipping.
PLATAPI CLIPOBJ* WINAPI EngCreateClip(void);
PLATAPI void WINAPI EngDeleteClip(CLIPOBJ* clip);
// Sets the kind and order (a CD_ value) of the rectangles and restarts the walk, so it comes
// before the first CLIPOBJ_bEnum.
PLATAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction,
                                        ULONG limit);
// Fills an ENUMRECTS of `bytes` bytes; TRUE while more rectangles follow.
PLATAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ* clip, ULONG bytes, ULONG* enumRects);
// The clip region as a path (one closed rectangle per subpath); free it
// with EngDeletePath.
PLATAPI PATHOBJ* WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ* clip);

// Brushes: the realisation memory belongs to the brush.
PLATAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* brush, ULONG bytes);
// For a pattern brush this gives the driver's realised form, calling DrvRealizeBrush first if
// there is none yet. It can give null when that fails, so check before use; solid brushes are
// drawn from iSolidColor instead.
PLATAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ* brush);
PLATAPI ULONG WINAPI BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* brush);

// Colour translation.
PLATAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ* xlate, ULONG color);
// which takes one of the XO_ selectors, and count is the room at palette in entries, not bytes.
PLATAPI ULONG WINAPI XLATEOBJ_cGetPalette(XLATEOBJ* xlate, ULONG which, ULONG count,
                                          ULONG* palette);

// Transforms.
PLATAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* xform, XFORML* matrix);
PLATAPI BOOL WINAPI XFORMOBJ_bApplyXform(XFORMOBJ* xform, ULONG mode, ULONG count, PVOID in,
                                         PVOID out);

// Fonts and strings.
PLATAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* font);
PLATAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* font);
// One GLYPHDATA per call (cGlyph must be 1): *glyph receives a pointer to
// the engine's copy; its gdf is the GLYPHBITS (FO_GLYPHBITS) or the outline
// (FO_PATHOBJ). Answers 1, or 0 when the glyph has no data.
PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* font, ULONG mode, ULONG count, HGLYPH* glyphs,
                                        PVOID* glyph);
PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* font, ULONG* size);
PLATAPI void WINAPI FONTOBJ_vGetInfo(FONTOBJ* font, ULONG size, FONTINFO* info);
PLATAPI ULONG WINAPI FONTOBJ_cGetAllGlyphHandles(FONTOBJ* font, HGLYPH* glyphs);
PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ* string);
// Hands out the glyphs in batches and answers TRUE while more follow. The last batch therefore
// arrives with FALSE and must be drawn before the loop ends; the same holds for the path and clip
// walks.
PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ* string, ULONG* count, GLYPHPOS** glyphs);
PLATAPI DWORD WINAPI STROBJ_dwGetCodePage(STROBJ* string);
// The glyph set of `count` codes from `first` in a code page (0: the ANSI
// code page); handles are the codes. One block: free it with EngFreeMem.
PLATAPI FD_GLYPHSET* WINAPI EngComputeGlyphSet(INT codePage, INT first, INT count);

// Text in the ANSI code page.
PLATAPI void WINAPI EngMultiByteToUnicodeN(LPWSTR unicode, ULONG maxBytes, ULONG* bytesWritten,
                                           PCHAR text, ULONG textBytes);
// Both limits are bytes, so 5 wide characters are 10. No ending zero is added: use bytesWritten
// for the length, or leave room and write the zero yourself.
PLATAPI void WINAPI EngUnicodeToMultiByteN(PCHAR text, ULONG maxBytes, ULONG* bytesWritten,
                                           LPWSTR unicode, ULONG unicodeBytes);
