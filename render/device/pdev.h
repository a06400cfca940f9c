// Rdr_Pdev: the device record of the rendering core, one per device
// context. GDI hands its address back to every DDI entry as the device
// handle. The user-interface side reads a byte-for-byte copy of it through
// a private escape, so its layout is a format: byte packed, little-endian,
// 47,824 bytes, offsets as in the trailing comments.
//
// Pointers and handles inside the record are 4-byte slots. A handle slot
// holds the platform handle itself (Rdr_HandleSlot); a pointer slot
// (Rdr_PtrSlot) holds a non-zero token while its pointer is set, and the live
// pointer is kept beside the record in Rdr_PdevLive. Records are created by
// Rdr_AllocPdev, which places both in one block, so Rdr_LiveOf finds the
// pointers of any record it made.
//
// Fields named "Spare" are set at their resets and read by nothing; they
// keep their place in the layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"

#define RDR_PDEV_SIZE 47824u
#define RDR_PDEV_MARK 0x8940u
#define RDR_SETTINGS_SIZE UDC_WORK_DEVMODE_SIZE
#define RDR_TEXT_CHARS 260
#define RDR_BAND_ENTRIES 129
#define RDR_WORK_AREAS 11
// Where the job-state area begins (Rdr_GetJobState).
#define RDR_JOB_STATE_OFFSET 36900u

// The secrets of the private settings, as bits of dwJobSecrets.
#define RDR_SECRET_SECURE_PRINT 0x01u
#define RDR_SECRET_EXPENSE_CODE 0x02u
#define RDR_SECRET_PASS_COPY 0x04u
#define RDR_SECRET_USER 0x08u
#define RDR_SECRET_DEPARTMENT 0x10u
// Not a secret: the print-time User Setting dialog answered for this
// document, so the job's output method and secure print ID are its answers.
#define RDR_GIVEN_USER_SETTING 0x20u

// Output state bits (dwOutputState).
#define RDR_STATE_JOB_BEGUN 0x01u
#define RDR_STATE_PAGE_BEGUN 0x02u
#define RDR_STATE_BYTES_WRITTEN 0x04u
#define RDR_STATE_STOPPED 0x08u  // a write failed or the job was aborted
#define RDR_STATE_PAGE_ENDED 0x10u

// Transfer switches (dwTransferSwitches).
#define RDR_XFER_LOAD_FONT_MODULE 0x08u
// Capability switches (dwCapsSwitches).
#define RDR_CAPS_HORIZ_STRIKE 0x01u

// Phase numbers of the lifecycle entries.
#define RDR_PHASE_CREATE 1
#define RDR_PHASE_RELEASE 2
#define RDR_PHASE_END_DOC 3
#define RDR_PHASE_START_PAGE 4
#define RDR_PHASE_SURFACE_ENABLED 5
#define RDR_PHASE_SURFACE_DISABLED 6

#pragma pack(push, 1)

// A pointer kept in the record: 0, or a non-zero token while the live
// pointer in Rdr_PdevLive is set.
typedef uint32_t Rdr_PtrSlot;

// A handle kept in the record: four bytes, read and written as the handle
// itself (platform handles are small numbers). Engine handles (HDEV,
// HPALETTE, HSURF) are handles of this kind too; module handles are not,
// and are kept like pointers.
struct Rdr_HandleSlot {
  uint32_t value;
  Rdr_HandleSlot& operator=(HANDLE handle) {
    value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
    return *this;
  }
  operator HANDLE() const { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }
};
static_assert(sizeof(Rdr_HandleSlot) == 4);

// Three values (the second the halftone pattern size, the third the device
// pixel density) and the device's colour description.
struct Rdr_DeviceColorHead {
  DWORD dwHead[3];     // 0
  COLORINFO ciDevice;  // 12
};
static_assert(sizeof(Rdr_DeviceColorHead) == 132);

// The page in one orientation: paper and printable extents in 0.1 mm, then
// physical size, printable size and printable offset in pixels.
struct Rdr_PageGeometry {
  LONG lPaperWidth;       // 0
  LONG lPaperHeight;      // 4
  LONG lPrintableWidth;   // 8
  LONG lPrintableHeight;  // 12
  LONG lPhysWidthPx;      // 16
  LONG lPhysHeightPx;     // 20
  LONG lPrintWidthPx;     // 24
  LONG lPrintHeightPx;    // 28
  LONG lOffsetXPx;        // 32
  LONG lOffsetYPx;        // 36
};
static_assert(sizeof(Rdr_PageGeometry) == 40);

// What the engine is told about bands.
struct Rdr_BandSettings {
  DWORD dwMinBands;     // 0
  DWORD dwMaxBands;     // 4
  DWORD dwWidthAlign;   // 8: bytes
  DWORD dwHeightAlign;  // 12: rows
  DWORD dwBandOrder;    // 16
  DWORD dwBanding;      // 20
  DWORD dwReserved[4];  // 24
};
static_assert(sizeof(Rdr_BandSettings) == 40);

// One band of the page (or the whole page).
struct Rdr_BandEntry {
  LONG x;               // 0
  LONG y;               // 4
  LONG lAlignedWidth;   // 8
  LONG lAlignedHeight;  // 12
  LONG lWidth;          // 16
  LONG lHeight;         // 20
  LONG lStride;         // 24
  DWORD dwFlags;        // 28: bit 0 drawn into, bit 1 the extra whole-page band
  DWORD dwReserved[4];  // 32
};
static_assert(sizeof(Rdr_BandEntry) == 48);

struct Rdr_Pdev {
  WORD wMark;  // 0: 0x8940
  BYTE reserved_2[2];
  DWORD dwSize;                        // 4: RDR_PDEV_SIZE
  Udc_WorkDevMode Settings;            // 8: the settings copy this record prints with
  Rdr_PtrSlot pSettingsInUse;          // 19760: live: settings copy in use
  LONG nOrientation;                   // 19764: render settings block from here
  LONG nResoH;                         // 19768
  LONG nResoV;                         // 19772
  LONG nResoHV;                        // 19776
  DWORD dwTableKind1;                  // 19780
  BYTE Table1[1024];                   // 19784
  DWORD dwTableKind2;                  // 20808
  BYTE Table2[1024];                   // 20812
  Rdr_DeviceColorHead DeviceHeadCopy;  // 21836: head of the device settings
  COLORADJUSTMENT ColorAdjustCopy;     // 21968: kept at the end of the device settings
  DWORD dwRenderSpare1;                // 21992: 0 at creation, read by nothing
  BYTE reserved_21996[768];
  DWORD nCopies;             // 22764
  DWORD dwOutBufferSize;     // 22768: 512
  DWORD dwSurfaceKind;       // 22772: 1 engine bitmap, 2 device surface
  DWORD dwPaletteKind;       // 22776: 2 RGB, otherwise BGR
  DWORD dwTransferSwitches;  // 22780: RDR_XFER_*
  DWORD dwImageSwitches;     // 22784
  DWORD dwDrawingSwitches;   // 22788
  DWORD dwRenderSpare2;      // 22792: 1 at creation, read by nothing
  DWORD WorkBufferSizes[5];  // 22796: five optional work buffers
  BYTE reserved_22816[104];
  WCHAR szPrinterName[260];       // 22920
  WCHAR szPort[260];              // 23440: logical address given to DrvEnablePDEV
  WCHAR szDocName[260];           // 23960
  WCHAR szReservedText[260];      // 24480
  DWORD dwJobId;                  // 25000: job id of DrvStartDoc, zero included
  Rdr_PageGeometry Geometry[3];   // 25004: the geometry and its two copies
  BYTE GeometryExtra[16];         // 25124
  Rdr_BandSettings BandSettings;  // 25140
  LOGFONTW lfDefault;             // 25180
  LOGFONTW lfVariable;            // 25272
  LOGFONTW lfFixed;               // 25364
  DWORD cDeviceFonts;             // 25456: device fonts reported to GDI
  DWORD dwCapsSwitches;           // 25460: bit 0: horizontal strike-out
  DWORD dwInfoSize;               // 25464
  DWORD dwInfo1;                  // 25468
  DWORD dwInfo2;                  // 25472
  DWORD dwInfoRoom;               // 25476: dwInfoSize - 8
  Rdr_HandleSlot hPrinter;        // 25480
  Rdr_HandleSlot hEngineDevice;   // 25484
  Rdr_HandleSlot hPalette;        // 25488
  Rdr_HandleSlot hSurface;        // 25492
  Rdr_PtrSlot
      hFontModule;  // 25496: live: QUARTENF mapped by the engine (a module is no small handle)
  BYTE reserved_25500[4];
  Rdr_PtrSlot pSelf;  // 25504: live: the record, freed through it
  BYTE reserved_25508[1028];
  DWORD dwCapsOrientation;      // 26536: 1 portrait
  DWORD dwDocPages;             // 26540: pages since the document began
  DWORD dwJobPageNumber;        // 26544
  DWORD dwRecordPages;          // 26548
  BYTE BandLayoutHead[28];      // 26552
  Rdr_BandEntry WholePageBand;  // 26580
  Rdr_BandEntry Bands[129];     // 26628
  DWORD dwBandCount;            // 32820
  DWORD dwCurrentBand;          // 32824
  LONG lBandOriginX;            // 32828
  LONG lBandOriginY;            // 32832
  BYTE reserved_32836[8];
  DWORD dwBanding;            // 32844
  LONG nDevResoH;             // 32848
  LONG nDevResoV;             // 32852
  LONG nDevResoHV;            // 32856
  DWORD nDevCopies;           // 32860
  Rdr_PtrSlot pWorkBlock;     // 32864
  Rdr_PtrSlot WorkAreas[11];  // 32868: live: the areas
  DWORD WorkAreaSizes[11];    // 32912
  DWORD dwOutBufCapacity;     // 32956
  DWORD dwOutBufUsed;         // 32960
  DWORD dwOutputState;        // 32964: RDR_STATE_*
  BYTE reserved_32968[52];
  DWORD BandBitmap[6];  // 33020: palette kind, 0, width, height, stride, height
  BYTE reserved_33044[2060];
  Rdr_DeviceColorHead DeviceColorHead;  // 35104
  COLORADJUSTMENT ColorAdjust;          // 35236: for the engine's stretch functions
  BYTE reserved_35260[1648];
  WORD nJobResoH;          // 36908: job-state area from 36,900
  WORD nJobResoV;          // 36910
  DWORD dwPageTextState1;  // 36912: page text state, with the words below
  WORD TextWords1[7];      // 36916: 36,916 to 36,928
  BYTE reserved_36930[2];
  DWORD dwPageTextState2;      // 36932
  WORD TextWords2[3];          // 36936: 36,936 to 36,940
  BYTE byPatternTransparency;  // 36942
  BYTE bySourceTransparency;   // 36943
  DWORD dwLastRop3;            // 36944
  WORD wGsSpareWord;           // 36948: unset with the graphics-state cache, read by nothing
  WORD wLastPenWidth;          // 36950
  BYTE byLineJoin;             // 36952
  BYTE byLineCap;              // 36953
  BYTE byFillMode;             // 36954
  BYTE reserved_36955[1];
  DWORD dwPageClipState;      // 36956
  BYTE byClipMode;            // 36960
  BYTE byGsSpareByte;         // 36961: unset with the graphics-state cache, read by nothing
  WORD wPatternId;            // 36962
  DWORD dwPatternMustDefine;  // 36964
  DWORD dwPageState1;         // 36968
  DWORD dwPageColor1;         // 36972
  DWORD dwPageColor2;         // 36976
  DWORD dwPageState2;         // 36980
  WORD wPageState3;           // 36984: cleared with the page states, read by nothing
  WORD wFontGroupCount;       // 36986
  WORD wFontCount2;           // 36988
  BYTE reserved_36990[2];
  Rdr_PtrSlot pFontTable;  // 36992: live: downloaded-font table
  WORD wFontSearch1;       // 36996
  WORD wFontSearch2;       // 36998
  WORD wLastFontSlot;      // 37000: download slot of the last font lookup
  BYTE reserved_37002[2];
  DWORD dwLastFontId;     // 37004: identity of the font of the last SetFont, 0 none
  float CharScaleX;       // 37008
  float CharScaleY;       // 37012
  float CharShearX;       // 37016
  float CharShearY;       // 37020
  float CharBold;         // 37024
  BYTE TextState[64];     // 37028: FontName of the last SetFont
  DWORD dwCharBlockOpen;  // 37092
  BYTE byLastSimulation;  // 37096: simulation of the last download, 1 bold 2 italic 4 both
  BYTE reserved_37097[1];
  WORD wLastCharAngle;  // 37098
  BYTE reserved_37100[34];
  BYTE byValueCacheSpare;   // 37134: cleared with the value caches, read by nothing
  BYTE byBrushKind;         // 37135
  Rdr_PtrSlot pBrushValue;  // 37136
  WORD wBrushValueLen;      // 37140
  BYTE byBrushWhite;        // 37142
  BYTE byPenKind;           // 37143
  Rdr_PtrSlot pPenValue;    // 37144
  WORD wPenValueLen;        // 37148
  BYTE byPenWhite;          // 37150
  BYTE byColorSpaceKind;    // 37151
  BYTE byColorSpace;        // 37152
  BYTE reserved_37153[3];
  Rdr_PtrSlot pPaletteCopy;  // 37156
  WORD wPaletteCopyLen;      // 37160
  BYTE byPaletteHasColor;    // 37162
  BYTE reserved_37163[1];
  WORD wBlankPatternCount;  // 37164
  BYTE reserved_37166[2];
  Rdr_PtrSlot pBlankPatterns;  // 37168
  BYTE byDashKind;             // 37172
  BYTE reserved_37173[3];
  Rdr_PtrSlot pDashArray;  // 37176
  WORD wDashCount;         // 37180
  BYTE reserved_37182[2];
  DWORD dwClipIdentity;    // 37184
  LONG ClipBounds[4];      // 37188
  BYTE ClipKinds[4];       // 37204
  BYTE PageInfo[520];      // 37208: page information block being recorded
  DWORD dwInkMask;         // 37728
  DWORD dwPathCount;       // 37732
  Rdr_PtrSlot pPathTable;  // 37736
  Rdr_PtrSlot pPathSizes;  // 37740
  DWORD dwHostDrawing;     // 37744
  DWORD dwInsertedSheet;   // 37748
  DWORD dwDrawn;           // 37752
  DWORD dwDownloadBytes;   // 37756
  DWORD dwFontMemory;      // 37760
  BYTE reserved_37764[4];
  DWORD dwCoverageCount;  // 37768
  Rdr_PtrSlot pCoverage;  // 37772
  ULONG ulHorzRes;        // 37776: as reported to the engine
  ULONG ulVertRes;        // 37780
  BYTE reserved_37784[4];
  WORD wSheetPosition;  // 37788
  BYTE reserved_37790[2];
  DWORD dwSheetBegun;      // 37792
  LONG CellOrigins[32];    // 37796: x, y of 16 cells
  LONG lCellWidth;         // 37924
  LONG lCellHeight;        // 37928
  LONG lCellScaleX;        // 37932
  LONG lCellScaleY;        // 37936
  LONG lContentWidth;      // 37940
  LONG lContentHeight;     // 37944
  LONG lCentreX;           // 37948
  LONG lCentreY;           // 37952
  Rdr_PtrSlot pCellOrder;  // 37956
  LONG lCompression;       // 37960
  DWORD dwJpegSampling;    // 37964
  DWORD dwJpegQuality;     // 37968
  DWORD dwPhaseSpare1;     // 37972: cleared by the phase reset, read by nothing
  DWORD dwHold;            // 37976
  DWORD dwAssembly;        // 37980
  Rdr_PtrSlot pPageStore;  // 37984
  Rdr_PtrSlot pJobStore;   // 37988
  Rdr_PtrSlot pJobParts;   // 37992
  DWORD dwJobPartCount;    // 37996
  Rdr_PtrSlot pPageParts;  // 38000
  DWORD dwPagePartCount;   // 38004
  WORD wMediaSource;       // 38008
  WORD wMediaType;         // 38010
  BYTE byLastDuplex;       // 38012
  BYTE reserved_38013[1];
  WORD wLastEndCopies;       // 38014
  BYTE byLastDuplexWritten;  // 38016
  BYTE reserved_38017[3];
  DWORD dwImpressions;          // 38020
  DWORD dwSideCounter;          // 38024
  SHORT nPageOriginX;           // 38028
  SHORT nPageOriginY;           // 38030
  BYTE byFirstCellOrientation;  // 38032
  BYTE byFirstCellRotate180;    // 38033
  BYTE byJobStarted;            // 38034
  BYTE byPrologueSaved;         // 38035
  BYTE Binding[20];             // 38036
  DWORD dwSheetBreak;           // 38056
  DWORD dwDocJobId;             // 38060: set by DrvStartDoc when not 0
  WORD wSheetOrientation;       // 38064
  BYTE bySheetOrientation;      // 38066
  BYTE reserved_38067[1];
  DWORD dwSheetCountAtAssembly;  // 38068
  DWORD dwHostTabCounter;        // 38072
  BYTE reserved_38076[4];
  DWORD dwLastTab1;          // 38080
  DWORD dwLastTab2;          // 38084
  Rdr_PtrSlot pPerPageList;  // 38088
  DWORD TabProc[4];          // 38092: armed, recorded, post recorded, to be recorded
  DWORD TabSaved[3];         // 38108: side counter, hold switch, page store
  DWORD dwTabRow;            // 38120
  WORD wPageCopyOverride;    // 38124
  CHAR szHostId[27];         // 38126
  BYTE reserved_38153[3];
  DWORD dwOverlayStream;  // 38156
  DWORD dwNoOutput;       // 38160
  WORD wInterimScratch;   // 38164: PJL writer: scratch word of the middle-server answers
  WORD wInterimItem;      // 38166: PJL writer: the answer being written
  LONG hOverlayFile;      // 38168: -1: none
  CHAR szDate[9];         // 38172
  BYTE reserved_38181[3];
  DWORD dwSharedWmkCount;      // 38184
  Rdr_PtrSlot pSharedWmks;     // 38188
  DWORD dwUserWmkCount;        // 38192
  Rdr_PtrSlot pUserWmks;       // 38196
  DWORD dwWmkOrderCount;       // 38200
  Rdr_PtrSlot pWmkOrder;       // 38204
  BYTE CustomPaperData[2904];  // 38208
  WORD wCustomPaperNumber;     // 41112: PJL writer: the custom paper being written
  WORD wPhaseSpare2;           // 41114: cleared by the phase reset, read by nothing
  DWORD dwDiscard;             // 41116
  BYTE reserved_41120[316];
  DWORD dwBlankPage;      // 41436
  DWORD dwTileWidth;      // 41440
  DWORD dwTileHeight;     // 41444
  WCHAR szEscapeText[7];  // 41448
  BYTE reserved_41462[42];
  WORD wDeviceFontPhase;  // 41504
  BYTE reserved_41506[2];
  Rdr_PtrSlot pDeviceFontTable;  // 41508
  BYTE reserved_41512[888];
  WORD wMark2;  // 42400: 0x8940
  BYTE reserved_42402[2];
  Rdr_PtrSlot pPjlBeginPage;     // 42404
  Rdr_PtrSlot pPjlStartCommand;  // 42408
  Rdr_PtrSlot pPjlEndCommand;    // 42412
  Rdr_PtrSlot pColorCommands;    // 42416
  BYTE reserved_42420[4];
  Rdr_PtrSlot pPjlPerPageList;  // 42424
  WORD wPjlPerPageRow;          // 42428
  BYTE reserved_42430[2];
  Rdr_PtrSlot pPjlItems1;  // 42432
  Rdr_PtrSlot pPjlItems2;  // 42436
  BYTE reserved_42440[908];
  BYTE AuthRecord[4472];  // 43348: the middle-server answers of the job (InterimUI)
  DWORD dwTailZero;       // 47820
};

#pragma pack(pop)

static_assert(sizeof(Rdr_Pdev) == RDR_PDEV_SIZE);
static_assert(offsetof(Rdr_Pdev, wMark) == 0);
static_assert(offsetof(Rdr_Pdev, dwSize) == 4);
static_assert(offsetof(Rdr_Pdev, Settings) == 8);
static_assert(offsetof(Rdr_Pdev, pSettingsInUse) == 19760);
static_assert(offsetof(Rdr_Pdev, nOrientation) == 19764);
static_assert(offsetof(Rdr_Pdev, nResoH) == 19768);
static_assert(offsetof(Rdr_Pdev, nResoV) == 19772);
static_assert(offsetof(Rdr_Pdev, nResoHV) == 19776);
static_assert(offsetof(Rdr_Pdev, dwTableKind1) == 19780);
static_assert(offsetof(Rdr_Pdev, Table1) == 19784);
static_assert(offsetof(Rdr_Pdev, dwTableKind2) == 20808);
static_assert(offsetof(Rdr_Pdev, Table2) == 20812);
static_assert(offsetof(Rdr_Pdev, DeviceHeadCopy) == 21836);
static_assert(offsetof(Rdr_Pdev, ColorAdjustCopy) == 21968);
static_assert(offsetof(Rdr_Pdev, dwRenderSpare1) == 21992);
static_assert(offsetof(Rdr_Pdev, nCopies) == 22764);
static_assert(offsetof(Rdr_Pdev, dwOutBufferSize) == 22768);
static_assert(offsetof(Rdr_Pdev, dwSurfaceKind) == 22772);
static_assert(offsetof(Rdr_Pdev, dwPaletteKind) == 22776);
static_assert(offsetof(Rdr_Pdev, dwTransferSwitches) == 22780);
static_assert(offsetof(Rdr_Pdev, dwImageSwitches) == 22784);
static_assert(offsetof(Rdr_Pdev, dwDrawingSwitches) == 22788);
static_assert(offsetof(Rdr_Pdev, dwRenderSpare2) == 22792);
static_assert(offsetof(Rdr_Pdev, WorkBufferSizes) == 22796);
static_assert(offsetof(Rdr_Pdev, szPrinterName) == 22920);
static_assert(offsetof(Rdr_Pdev, szPort) == 23440);
static_assert(offsetof(Rdr_Pdev, szDocName) == 23960);
static_assert(offsetof(Rdr_Pdev, szReservedText) == 24480);
static_assert(offsetof(Rdr_Pdev, dwJobId) == 25000);
static_assert(offsetof(Rdr_Pdev, Geometry) == 25004);
static_assert(offsetof(Rdr_Pdev, GeometryExtra) == 25124);
static_assert(offsetof(Rdr_Pdev, BandSettings) == 25140);
static_assert(offsetof(Rdr_Pdev, lfDefault) == 25180);
static_assert(offsetof(Rdr_Pdev, lfVariable) == 25272);
static_assert(offsetof(Rdr_Pdev, lfFixed) == 25364);
static_assert(offsetof(Rdr_Pdev, cDeviceFonts) == 25456);
static_assert(offsetof(Rdr_Pdev, dwCapsSwitches) == 25460);
static_assert(offsetof(Rdr_Pdev, dwInfoSize) == 25464);
static_assert(offsetof(Rdr_Pdev, dwInfo1) == 25468);
static_assert(offsetof(Rdr_Pdev, dwInfo2) == 25472);
static_assert(offsetof(Rdr_Pdev, dwInfoRoom) == 25476);
static_assert(offsetof(Rdr_Pdev, hPrinter) == 25480);
static_assert(offsetof(Rdr_Pdev, hEngineDevice) == 25484);
static_assert(offsetof(Rdr_Pdev, hPalette) == 25488);
static_assert(offsetof(Rdr_Pdev, hSurface) == 25492);
static_assert(offsetof(Rdr_Pdev, hFontModule) == 25496);
static_assert(offsetof(Rdr_Pdev, pSelf) == 25504);
static_assert(offsetof(Rdr_Pdev, dwCapsOrientation) == 26536);
static_assert(offsetof(Rdr_Pdev, dwDocPages) == 26540);
static_assert(offsetof(Rdr_Pdev, dwJobPageNumber) == 26544);
static_assert(offsetof(Rdr_Pdev, dwRecordPages) == 26548);
static_assert(offsetof(Rdr_Pdev, BandLayoutHead) == 26552);
static_assert(offsetof(Rdr_Pdev, WholePageBand) == 26580);
static_assert(offsetof(Rdr_Pdev, Bands) == 26628);
static_assert(offsetof(Rdr_Pdev, dwBandCount) == 32820);
static_assert(offsetof(Rdr_Pdev, dwCurrentBand) == 32824);
static_assert(offsetof(Rdr_Pdev, lBandOriginX) == 32828);
static_assert(offsetof(Rdr_Pdev, lBandOriginY) == 32832);
static_assert(offsetof(Rdr_Pdev, dwBanding) == 32844);
static_assert(offsetof(Rdr_Pdev, nDevResoH) == 32848);
static_assert(offsetof(Rdr_Pdev, nDevResoV) == 32852);
static_assert(offsetof(Rdr_Pdev, nDevResoHV) == 32856);
static_assert(offsetof(Rdr_Pdev, nDevCopies) == 32860);
static_assert(offsetof(Rdr_Pdev, pWorkBlock) == 32864);
static_assert(offsetof(Rdr_Pdev, WorkAreas) == 32868);
static_assert(offsetof(Rdr_Pdev, WorkAreaSizes) == 32912);
static_assert(offsetof(Rdr_Pdev, dwOutBufCapacity) == 32956);
static_assert(offsetof(Rdr_Pdev, dwOutBufUsed) == 32960);
static_assert(offsetof(Rdr_Pdev, dwOutputState) == 32964);
static_assert(offsetof(Rdr_Pdev, BandBitmap) == 33020);
static_assert(offsetof(Rdr_Pdev, DeviceColorHead) == 35104);
static_assert(offsetof(Rdr_Pdev, ColorAdjust) == 35236);
static_assert(offsetof(Rdr_Pdev, nJobResoH) == 36908);
static_assert(offsetof(Rdr_Pdev, nJobResoV) == 36910);
static_assert(offsetof(Rdr_Pdev, dwPageTextState1) == 36912);
static_assert(offsetof(Rdr_Pdev, TextWords1) == 36916);
static_assert(offsetof(Rdr_Pdev, dwPageTextState2) == 36932);
static_assert(offsetof(Rdr_Pdev, TextWords2) == 36936);
static_assert(offsetof(Rdr_Pdev, byPatternTransparency) == 36942);
static_assert(offsetof(Rdr_Pdev, bySourceTransparency) == 36943);
static_assert(offsetof(Rdr_Pdev, dwLastRop3) == 36944);
static_assert(offsetof(Rdr_Pdev, wGsSpareWord) == 36948);
static_assert(offsetof(Rdr_Pdev, wLastPenWidth) == 36950);
static_assert(offsetof(Rdr_Pdev, byLineJoin) == 36952);
static_assert(offsetof(Rdr_Pdev, byLineCap) == 36953);
static_assert(offsetof(Rdr_Pdev, byFillMode) == 36954);
static_assert(offsetof(Rdr_Pdev, dwPageClipState) == 36956);
static_assert(offsetof(Rdr_Pdev, byClipMode) == 36960);
static_assert(offsetof(Rdr_Pdev, byGsSpareByte) == 36961);
static_assert(offsetof(Rdr_Pdev, wPatternId) == 36962);
static_assert(offsetof(Rdr_Pdev, dwPatternMustDefine) == 36964);
static_assert(offsetof(Rdr_Pdev, dwPageState1) == 36968);
static_assert(offsetof(Rdr_Pdev, dwPageColor1) == 36972);
static_assert(offsetof(Rdr_Pdev, dwPageColor2) == 36976);
static_assert(offsetof(Rdr_Pdev, dwPageState2) == 36980);
static_assert(offsetof(Rdr_Pdev, wPageState3) == 36984);
static_assert(offsetof(Rdr_Pdev, wFontGroupCount) == 36986);
static_assert(offsetof(Rdr_Pdev, wFontCount2) == 36988);
static_assert(offsetof(Rdr_Pdev, pFontTable) == 36992);
static_assert(offsetof(Rdr_Pdev, wFontSearch1) == 36996);
static_assert(offsetof(Rdr_Pdev, wFontSearch2) == 36998);
static_assert(offsetof(Rdr_Pdev, wLastFontSlot) == 37000);
static_assert(offsetof(Rdr_Pdev, dwLastFontId) == 37004);
static_assert(offsetof(Rdr_Pdev, CharScaleX) == 37008);
static_assert(offsetof(Rdr_Pdev, CharScaleY) == 37012);
static_assert(offsetof(Rdr_Pdev, CharShearX) == 37016);
static_assert(offsetof(Rdr_Pdev, CharShearY) == 37020);
static_assert(offsetof(Rdr_Pdev, CharBold) == 37024);
static_assert(offsetof(Rdr_Pdev, TextState) == 37028);
static_assert(offsetof(Rdr_Pdev, dwCharBlockOpen) == 37092);
static_assert(offsetof(Rdr_Pdev, byLastSimulation) == 37096);
static_assert(offsetof(Rdr_Pdev, wLastCharAngle) == 37098);
static_assert(offsetof(Rdr_Pdev, byValueCacheSpare) == 37134);
static_assert(offsetof(Rdr_Pdev, byBrushKind) == 37135);
static_assert(offsetof(Rdr_Pdev, pBrushValue) == 37136);
static_assert(offsetof(Rdr_Pdev, wBrushValueLen) == 37140);
static_assert(offsetof(Rdr_Pdev, byBrushWhite) == 37142);
static_assert(offsetof(Rdr_Pdev, byPenKind) == 37143);
static_assert(offsetof(Rdr_Pdev, pPenValue) == 37144);
static_assert(offsetof(Rdr_Pdev, wPenValueLen) == 37148);
static_assert(offsetof(Rdr_Pdev, byPenWhite) == 37150);
static_assert(offsetof(Rdr_Pdev, byColorSpaceKind) == 37151);
static_assert(offsetof(Rdr_Pdev, byColorSpace) == 37152);
static_assert(offsetof(Rdr_Pdev, pPaletteCopy) == 37156);
static_assert(offsetof(Rdr_Pdev, wPaletteCopyLen) == 37160);
static_assert(offsetof(Rdr_Pdev, byPaletteHasColor) == 37162);
static_assert(offsetof(Rdr_Pdev, wBlankPatternCount) == 37164);
static_assert(offsetof(Rdr_Pdev, pBlankPatterns) == 37168);
static_assert(offsetof(Rdr_Pdev, byDashKind) == 37172);
static_assert(offsetof(Rdr_Pdev, pDashArray) == 37176);
static_assert(offsetof(Rdr_Pdev, wDashCount) == 37180);
static_assert(offsetof(Rdr_Pdev, dwClipIdentity) == 37184);
static_assert(offsetof(Rdr_Pdev, ClipBounds) == 37188);
static_assert(offsetof(Rdr_Pdev, ClipKinds) == 37204);
static_assert(offsetof(Rdr_Pdev, PageInfo) == 37208);
static_assert(offsetof(Rdr_Pdev, dwInkMask) == 37728);
static_assert(offsetof(Rdr_Pdev, dwPathCount) == 37732);
static_assert(offsetof(Rdr_Pdev, pPathTable) == 37736);
static_assert(offsetof(Rdr_Pdev, pPathSizes) == 37740);
static_assert(offsetof(Rdr_Pdev, dwHostDrawing) == 37744);
static_assert(offsetof(Rdr_Pdev, dwInsertedSheet) == 37748);
static_assert(offsetof(Rdr_Pdev, dwDrawn) == 37752);
static_assert(offsetof(Rdr_Pdev, dwDownloadBytes) == 37756);
static_assert(offsetof(Rdr_Pdev, dwFontMemory) == 37760);
static_assert(offsetof(Rdr_Pdev, dwCoverageCount) == 37768);
static_assert(offsetof(Rdr_Pdev, pCoverage) == 37772);
static_assert(offsetof(Rdr_Pdev, ulHorzRes) == 37776);
static_assert(offsetof(Rdr_Pdev, ulVertRes) == 37780);
static_assert(offsetof(Rdr_Pdev, wSheetPosition) == 37788);
static_assert(offsetof(Rdr_Pdev, dwSheetBegun) == 37792);
static_assert(offsetof(Rdr_Pdev, CellOrigins) == 37796);
static_assert(offsetof(Rdr_Pdev, lCellWidth) == 37924);
static_assert(offsetof(Rdr_Pdev, lCellHeight) == 37928);
static_assert(offsetof(Rdr_Pdev, lCellScaleX) == 37932);
static_assert(offsetof(Rdr_Pdev, lCellScaleY) == 37936);
static_assert(offsetof(Rdr_Pdev, lContentWidth) == 37940);
static_assert(offsetof(Rdr_Pdev, lContentHeight) == 37944);
static_assert(offsetof(Rdr_Pdev, lCentreX) == 37948);
static_assert(offsetof(Rdr_Pdev, lCentreY) == 37952);
static_assert(offsetof(Rdr_Pdev, pCellOrder) == 37956);
static_assert(offsetof(Rdr_Pdev, lCompression) == 37960);
static_assert(offsetof(Rdr_Pdev, dwJpegSampling) == 37964);
static_assert(offsetof(Rdr_Pdev, dwJpegQuality) == 37968);
static_assert(offsetof(Rdr_Pdev, dwPhaseSpare1) == 37972);
static_assert(offsetof(Rdr_Pdev, dwHold) == 37976);
static_assert(offsetof(Rdr_Pdev, dwAssembly) == 37980);
static_assert(offsetof(Rdr_Pdev, pPageStore) == 37984);
static_assert(offsetof(Rdr_Pdev, pJobStore) == 37988);
static_assert(offsetof(Rdr_Pdev, pJobParts) == 37992);
static_assert(offsetof(Rdr_Pdev, dwJobPartCount) == 37996);
static_assert(offsetof(Rdr_Pdev, pPageParts) == 38000);
static_assert(offsetof(Rdr_Pdev, dwPagePartCount) == 38004);
static_assert(offsetof(Rdr_Pdev, wMediaSource) == 38008);
static_assert(offsetof(Rdr_Pdev, wMediaType) == 38010);
static_assert(offsetof(Rdr_Pdev, byLastDuplex) == 38012);
static_assert(offsetof(Rdr_Pdev, wLastEndCopies) == 38014);
static_assert(offsetof(Rdr_Pdev, byLastDuplexWritten) == 38016);
static_assert(offsetof(Rdr_Pdev, dwImpressions) == 38020);
static_assert(offsetof(Rdr_Pdev, dwSideCounter) == 38024);
static_assert(offsetof(Rdr_Pdev, nPageOriginX) == 38028);
static_assert(offsetof(Rdr_Pdev, nPageOriginY) == 38030);
static_assert(offsetof(Rdr_Pdev, byFirstCellOrientation) == 38032);
static_assert(offsetof(Rdr_Pdev, byFirstCellRotate180) == 38033);
static_assert(offsetof(Rdr_Pdev, byJobStarted) == 38034);
static_assert(offsetof(Rdr_Pdev, byPrologueSaved) == 38035);
static_assert(offsetof(Rdr_Pdev, Binding) == 38036);
static_assert(offsetof(Rdr_Pdev, dwSheetBreak) == 38056);
static_assert(offsetof(Rdr_Pdev, dwDocJobId) == 38060);
static_assert(offsetof(Rdr_Pdev, wSheetOrientation) == 38064);
static_assert(offsetof(Rdr_Pdev, bySheetOrientation) == 38066);
static_assert(offsetof(Rdr_Pdev, dwSheetCountAtAssembly) == 38068);
static_assert(offsetof(Rdr_Pdev, dwHostTabCounter) == 38072);
static_assert(offsetof(Rdr_Pdev, dwLastTab1) == 38080);
static_assert(offsetof(Rdr_Pdev, dwLastTab2) == 38084);
static_assert(offsetof(Rdr_Pdev, pPerPageList) == 38088);
static_assert(offsetof(Rdr_Pdev, TabProc) == 38092);
static_assert(offsetof(Rdr_Pdev, TabSaved) == 38108);
static_assert(offsetof(Rdr_Pdev, dwTabRow) == 38120);
static_assert(offsetof(Rdr_Pdev, wPageCopyOverride) == 38124);
static_assert(offsetof(Rdr_Pdev, szHostId) == 38126);
static_assert(offsetof(Rdr_Pdev, dwOverlayStream) == 38156);
static_assert(offsetof(Rdr_Pdev, dwNoOutput) == 38160);
static_assert(offsetof(Rdr_Pdev, wInterimScratch) == 38164);
static_assert(offsetof(Rdr_Pdev, wInterimItem) == 38166);
static_assert(offsetof(Rdr_Pdev, hOverlayFile) == 38168);
static_assert(offsetof(Rdr_Pdev, szDate) == 38172);
static_assert(offsetof(Rdr_Pdev, dwSharedWmkCount) == 38184);
static_assert(offsetof(Rdr_Pdev, pSharedWmks) == 38188);
static_assert(offsetof(Rdr_Pdev, dwUserWmkCount) == 38192);
static_assert(offsetof(Rdr_Pdev, pUserWmks) == 38196);
static_assert(offsetof(Rdr_Pdev, dwWmkOrderCount) == 38200);
static_assert(offsetof(Rdr_Pdev, pWmkOrder) == 38204);
static_assert(offsetof(Rdr_Pdev, CustomPaperData) == 38208);
static_assert(offsetof(Rdr_Pdev, wCustomPaperNumber) == 41112);
static_assert(offsetof(Rdr_Pdev, wPhaseSpare2) == 41114);
static_assert(offsetof(Rdr_Pdev, dwDiscard) == 41116);
static_assert(offsetof(Rdr_Pdev, dwBlankPage) == 41436);
static_assert(offsetof(Rdr_Pdev, dwTileWidth) == 41440);
static_assert(offsetof(Rdr_Pdev, dwTileHeight) == 41444);
static_assert(offsetof(Rdr_Pdev, szEscapeText) == 41448);
static_assert(offsetof(Rdr_Pdev, wDeviceFontPhase) == 41504);
static_assert(offsetof(Rdr_Pdev, pDeviceFontTable) == 41508);
static_assert(offsetof(Rdr_Pdev, wMark2) == 42400);
static_assert(offsetof(Rdr_Pdev, pPjlBeginPage) == 42404);
static_assert(offsetof(Rdr_Pdev, pPjlStartCommand) == 42408);
static_assert(offsetof(Rdr_Pdev, pPjlEndCommand) == 42412);
static_assert(offsetof(Rdr_Pdev, pColorCommands) == 42416);
static_assert(offsetof(Rdr_Pdev, pPjlPerPageList) == 42424);
static_assert(offsetof(Rdr_Pdev, wPjlPerPageRow) == 42428);
static_assert(offsetof(Rdr_Pdev, pPjlItems1) == 42432);
static_assert(offsetof(Rdr_Pdev, pPjlItems2) == 42436);
static_assert(offsetof(Rdr_Pdev, AuthRecord) == 43348);
static_assert(offsetof(Rdr_Pdev, dwTailZero) == 47820);

// The live pointers of a record's pointer slots, same names as the slots.
struct Rdr_PdevLive {
  Udc_WorkDevMode* pSettingsInUse;
  HANDLE hFontModule;
  Rdr_Pdev* pSelf;
  void* pWorkBlock;
  void* WorkAreas[RDR_WORK_AREAS];
  void* pFontTable;
  void* pBrushValue;
  void* pPenValue;
  void* pPaletteCopy;
  void* pBlankPatterns;
  void* pDashArray;
  void* pPathTable;
  void* pPathSizes;
  void* pCoverage;
  void* pCellOrder;
  void* pPageStore;
  void* pJobStore;
  void* pJobParts;
  void* pPageParts;
  void* pPerPageList;
  void* pSharedWmks;
  void* pUserWmks;
  void* pWmkOrder;
  void* pDeviceFontTable;
  void* pPjlBeginPage;
  void* pPjlStartCommand;
  void* pPjlEndCommand;
  void* pColorCommands;
  void* pPjlPerPageList;
  void* pPjlItems1;
  void* pPjlItems2;
  DWORD dwStopError;    // why the job's output stopped (Rdr_StopOutput)
  HMODULE hJpegModule;  // QUARTENJ while an image is being encoded
  DWORD dwHostPushes;   // graphics states the host pushed on this page and not yet popped
  DWORD dwTabPartOpen;  // an inserted tab sheet the host began and has not ended
  DWORD dwJobSecrets;  // what was given for this document at print time (RDR_SECRET_*, RDR_GIVEN_*)
};

// A new zero-filled record with its live block, or null (ERROR_NOT_ENOUGH_MEMORY).
Rdr_Pdev* Rdr_AllocPdev(void);
// Frees a record made by Rdr_AllocPdev; null is allowed.
void Rdr_FreePdev(Rdr_Pdev* pdev);
// The live pointers of a record made by Rdr_AllocPdev.
Rdr_PdevLive* Rdr_LiveOf(Rdr_Pdev* pdev);
// A resource of the record's font resource module; without the module
// *size is 0 and the answer null.
PVOID Rdr_FindFontResource(Rdr_Pdev* pdev, int type, int id, ULONG* size);

// Sets a pointer slot and its live pointer together:
//   Rdr_SetSlot(pdev->pPageStore, Rdr_LiveOf(pdev)->pPageStore, store);
template <typename T, typename U>
inline void Rdr_SetSlot(Rdr_PtrSlot& slot, T*& live, U* value) {
  live = value;
  uint32_t token = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  slot = value == nullptr ? 0u : (token != 0 ? token : 1u);
}

// The settings copy in use (the record's own one unless an escape gave
// another) and its private settings.
Udc_WorkDevMode* Rdr_GetSettings(Rdr_Pdev* pdev);
OEMDEV* Rdr_GetPrivateSettings(Udc_WorkDevMode* settings);
