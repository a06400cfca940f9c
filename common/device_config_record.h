// The device configuration record and the rows of its tables: what the
// printer model can do, as the section parsers fill it (common/device_config.h
// builds and frees it).
//
// The record lives in memory only and holds pointers, so it keeps its fields'
// names and order with the natural layout of the build. The rows of its
// tables hold no pointers and keep their exact sizes: the size in a row's
// head is the real size of the row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Icon id that every row a parser fills carries unless its section says
// otherwise (the system's warning icon).
#define CFG_ROW_ICON_ID 32515
// Offsets depend on this size: Value sits at 4 + 32 = 36. Changing it fails the size checks below,
// and every row in every table would move.
#define CFG_KEYWORD_SIZE 32

// The head every table row starts with. A table ends at the first row whose
// keyword is empty.
struct Cfg_OptionRow {
  // In bytes, for the whole row and not just this head: 112 for a Cfg_ShortTextRow, 272 for a
  // Cfg_TextExtraRow. It must agree with the row type the record declares for the table.
  uint32_t RowSize;
  CHAR Keyword[CFG_KEYWORD_SIZE];
  int32_t Value;
  uint32_t IconFlag;
  uint16_t IconId;
  // Fills the head to 4 + 32 + 4 + 4 + 2 + 2 = 48 bytes, so the text that follows starts at offset
  // 48 with no hidden padding.
  uint16_t Reserved;
  // The display text follows at offset 48; its length depends on the table.
};
static_assert(sizeof(Cfg_OptionRow) == 48 && offsetof(Cfg_OptionRow, Value) == 36 &&
              offsetof(Cfg_OptionRow, IconId) == 44);

// The list shapes most tables share, named by what a row holds after its
// head: a display text of 32 (short), 48 or 64 (long) characters, NUL
// included, then, in the Extra shapes, the entry's 8-bit extra text of 128
// bytes (and in one shape 48 spare bytes).
struct Cfg_ShortTextRow {
  // The head is the first member, so a pointer to a row of this shape also points to a
  // Cfg_OptionRow. Keyword and Value can be read that way, but stepping to the next row needs the
  // full row size.
  Cfg_OptionRow Head;
  WCHAR Text[32];
};
struct Cfg_TextRow {
  Cfg_OptionRow Head;
  WCHAR Text[48];
};
struct Cfg_ShortTextExtraRow {
  Cfg_OptionRow Head;
  WCHAR Text[32];
  CHAR Extra[128];
};
struct Cfg_TextExtraRow {
  Cfg_OptionRow Head;
  WCHAR Text[48];
  CHAR Extra[128];
};
struct Cfg_ShortTextExtraSpareRow {
  Cfg_OptionRow Head;
  WCHAR Text[32];
  CHAR Extra[128];
  // Starts at offset 240 and brings the row to 288 bytes. Without it the rows would have the size
  // of Cfg_ShortTextExtraRow, and the check below would fail.
  BYTE Unused[48];
};
struct Cfg_LongTextExtraRow {
  Cfg_OptionRow Head;
  WCHAR Text[64];
  CHAR Extra[128];
};
// With 2-byte characters: 48 + 32 * 2 = 112 and 48 + 48 * 2 = 144.
static_assert(sizeof(Cfg_ShortTextRow) == 112 && sizeof(Cfg_TextRow) == 144);
static_assert(sizeof(Cfg_ShortTextExtraRow) == 240 &&
              offsetof(Cfg_ShortTextExtraRow, Extra) == 112);
// The extra text starts after the head and 48 characters, 48 + 96 = 144, and its 128 bytes end the
// row at 272.
static_assert(sizeof(Cfg_TextExtraRow) == 272 && offsetof(Cfg_TextExtraRow, Extra) == 144);
static_assert(sizeof(Cfg_ShortTextExtraSpareRow) == 288 &&
              offsetof(Cfg_ShortTextExtraSpareRow, Extra) == 112);
// 48 + 64 * 2 = 176 for the start of the extra text, and 176 + 128 = 304 for the row.
static_assert(sizeof(Cfg_LongTextExtraRow) == 304 && offsetof(Cfg_LongTextExtraRow, Extra) == 176);

// Rows of their own shape, defined with the parsers of their sections.
struct Cfg_PaperSizeRow;     // 1,684 bytes
// A declaration is enough for these types, because the record holds only pointers to them. Freeing
// needs no row size, and copying asks the memory block for its size instead of using sizeof.
struct Cfg_OutPaperSizeRow;  // 444 bytes
struct Cfg_InTrayRow;        // 256 bytes
struct Cfg_MediaWeightRow;   // 1,648 bytes
struct Cfg_ResolutionRow;    // 120 bytes
struct Cfg_PBCoverSizeRow;   // 344 bytes
struct Cfg_TabPaperSizeRow;  // 156 bytes
struct Cfg_CollateRow;       // 180 bytes

// One named list of key/value items per machine variant. The list holds
// ItemCount rows, the last of them zero.
struct Cfg_MachineInfoItem {
  CHAR Key[32];
  CHAR Value[128];
};
static_assert(sizeof(Cfg_MachineInfoItem) == 160);
// Unlike the other table rows this one holds a pointer, so its size follows the build: 40 bytes
// with 32-bit pointers, 48 with 64-bit ones. That is why no size is asserted, and why freeing and
// copying handle the table outside ForEachTable.
struct Cfg_MachineInfoRow {
  CHAR Name[32];
  uint32_t ItemCount;
  // A block owned by this row, freed before the table that holds the row. After a copy of the
  // table these pointers still lead to the source's items until each is replaced by its own copy;
  // if one copy fails, the following ones are set to null so that cleanup does not free the
  // source's blocks.
  Cfg_MachineInfoItem* Items;
};

// Filled by builders outside this one; the record owns the two lists.
struct Cfg_ExtraListRecord {
  uint16_t Head;
  // Untyped, so a copy takes its length from the memory block. Both lists are freed before this
  // structure, since their addresses are lost with it.
  void* FirstList;
  void* SecondList;
};

// Copying starts with a plain memcpy of the whole structure and then replaces each table pointer
// by a copy. A new table pointer must therefore also go into ForEachTable, or be handled beside it
// like MachineInfo; otherwise a copy would share the table with its source and freeing a record
// would leak it. Members must stay plain data that memcpy can duplicate.
struct Cfg_DeviceConfig {
  // ---- feature switches (FeatureSetting) ----
  int32_t SeparatePagePrint;
  int32_t SeparatePagePrint_Driver;
  int32_t Separator_HostName;
  int32_t Separator_AccessNum;
  int32_t OHP_Interleave;
  int32_t OHP_Interleave_op;
  int32_t Dlg_ColorAdjust;
  int32_t Dlg_ColorAdjust_Type;
  int32_t SpareSwitch1;
  int32_t ColorSeparation;
  int32_t TonerSave;
  int32_t Point4Character;
  int32_t DiminBarcode;
  int32_t ImageCompression;
  int32_t QualityOption;
  int32_t Dnst_TonerSave;
  int32_t Dnst_DraftPrint;
  int32_t Smoothing;
  int32_t Smoothing_op;
  int32_t Thinning;
  int32_t Thinning_op;
  int32_t EdgeType;
  int32_t EdgeType_op;
  int32_t Pattern;
  int32_t ColorProfileSource;
  int32_t ColorAdjustIccProf;
  int32_t Dlg_ColorSetting;
  int32_t ColorSetting_DLMgr;
  int32_t ColorSetting_MngProf;
  int32_t ColAdj_DLMgr;
  int32_t ColAdj_MngProf;
  int32_t SpareSwitch2;
  int32_t ColorProfile_FileName;
  int32_t PaperOption1;
  int32_t PaperOption2;
  int32_t SetCustomPaper_Device;
  int32_t DefMediaType_DocPaper1;
  int32_t DefMediaType_DocPaper2;
  int32_t DefMediaType_Finish;
  int32_t DefMediaType_Cover;
  int32_t DefMediaType_WaterMark;
  int32_t DefMediaType_Quality;
  int32_t OffsetSetting;
  int32_t Poster;
  int32_t PerPageSetting;
  int32_t PICover;
  int32_t PICover_InsertPage;
  int32_t MediaTypeDetail;
  // A number, not the table, whose rows are in MediaWeightList. The same split holds for other
  // features whose plain name is taken here, such as Staple and StapleList or Collate and
  // CollateList.
  int32_t MediaWeight;
  int32_t MediaColor;
  int32_t MediaPrePunched;
  int32_t JobOffset;
  int32_t BoxSave;
  int32_t Engine2in1;
  int32_t Chapter;
  int32_t ChapterMaxCnt;
  int32_t BookletPrint;
  int32_t BindingEdge;
  int32_t BindingShift;
  int32_t ImageShift;
  int32_t ImageShift_SwitchSetup;
  int32_t ImgShiftMFP_FrontO;
  int32_t ImgShiftMFP_BackO;
  int32_t ImgShiftMFP_BackI;
  int32_t ImageShiftType;
  int32_t Staple;
  int32_t StapleWidth;
  int32_t HolePunch;
  int32_t CenterStaple;
  int32_t CenterErase;
  int32_t Folding;
  int32_t AdhesiveBind;
  int32_t Trim;
  int32_t DivideOutput;
  int32_t OutputTray;
  int32_t OutputOrder;
  int32_t PileMode;
  int32_t Tandem;
  int32_t RingBinding;
  int32_t PerfectBinding;
  int32_t TABImageShift;
  int32_t PBCoverSize;
  int32_t PaperArrangement;
  int32_t BookletCentering;
  int32_t PPS_PaperSrc;
  int32_t PPS_MediaType;
  int32_t PPS_Staple;
  int32_t PPS_StapleWidth;
  int32_t PPS_FinishStapling;
  int32_t PPS_HolePunch;
  int32_t PPS_TabPaper;
  int32_t PPS_TabPosition;
  int32_t PPS_TabPaperSetting;
  int32_t Dlg_MediaType_DevStatus;
  int32_t PPS_InsertPage;
  int32_t PPS_EntryPaperName;
  int32_t FeedDirection;
  int32_t PPS_FeedDirection;
  int32_t PPS_PunchSetting;
  int32_t PPS_StapleSetting;
  int32_t PPS_TabTextColor;
  int32_t FCover_PaperProfile;
  int32_t BCover_PaperProfile;
  int32_t PPS_OutPaperSize;
  int32_t PPS_PaperProfile;
  int32_t Overlay_DlgType;
  int32_t SoftOverlay_DlgType;
  int32_t Overlay_Shared;
  int32_t PrinterOverlay_DLMgr;
  int32_t HeaderFooter;
  int32_t NumberDlg_Type;
  int32_t NumberDlg_Color;
  int32_t CopyProtect;
  int32_t CopyProtect_Driver;
  int32_t Overlay;
  int32_t PrinterOverlay_MgrType;
  int32_t PrinterOverlay_FileName;
  int32_t DateTimePage;
  int32_t HeaderFooterNumber_HeaderFooter;
  int32_t HeaderFooterNumber_Number;
  int32_t CopyProtect_DlgType;
  int32_t DateTimePage_DlgType;
  int32_t HeaderFooter_DlgType;
  int32_t DateTimeFont;
  int32_t DateTimeFontSize;
  int32_t DPE_PN_ChapterNum;
  int32_t DPE_PN_Font;
  int32_t DPE_PN_FontSize;
  int32_t PageNumberType;
  int32_t HeaderPosition;
  int32_t FooterPosition;
  int32_t CropMark;
  int32_t PrintWithBlack;
  int32_t AutoTrapping;
  int32_t BlackOverPrint;
  int32_t BlackOverPrint_op;
  int32_t SelectColor2Color;
  int32_t GlossyMode;
  int32_t EMFSpool;
  int32_t UserAuthentication;
  int32_t AccountTrack;
  int32_t PaperSourceTraySetting;
  int32_t PrintPosition;
  int32_t LantxWebConnect;
  int32_t LantxDataAdmin;
  int32_t LantxPrnComplete;
  int32_t FirstSheetAll;
  int32_t HardSecurityMode;
  int32_t UserData;
  int32_t OutputMethodPreserve;
  int32_t ExcelJobCtrl;
  int32_t RectOutMode;
  int32_t EntryPaperName;
  int32_t SpareSwitch3;
  int32_t ChkBlankRatio;
  int32_t AutoAcquireCustomPaper;
  int32_t EncryptionKey;
  int32_t FixSecurePrint;
  int32_t PopupUserSettingDlg;
  int32_t FixUserNamePassword;
  uint16_t FixUserNamePasswordTargetAuth;
  int32_t SecurePrintModeChoice;
  int32_t MediaTypeInfo;
  int32_t MediaType_WeightUnit;
  int32_t Paper_L_LargerThan_W;
  int32_t VerifyAuthentic;
  int32_t UserAuthentication_M;
  int32_t ColAdj_Smoothing;
  int32_t CustomPaperType;
  int32_t ConfirmFaxNumber;
  int32_t SaveBlankPaper;
  int32_t SpareSwitch4;
  int32_t ImageShiftPrint;
  int32_t FCoverPrint;
  int32_t BCoverPrint;
  int32_t OHPPrint;
  int32_t AuthenticationServerSetting;
  int32_t AuthenticationVerify;
  int32_t PublicUserAuthentication;
  int32_t UserAuthenticationSetting;
  int32_t AccountTrackSetting;
  int32_t MultiDepartmentMng;
  int32_t EmailNotify;
  int32_t TreeDomainName;
  int32_t ExpenseCode;
  int32_t ExpenseCodePassword;
  int32_t Watermark_DrawType;
  int32_t Dlg_MediaType;
  int32_t InterimAuthenticSetting;
  int32_t ZLPJLVer;
  int32_t PPS_LVEditLines;
  int32_t UseDeviceLinkProfile;
  // The printer's access level the My Tab switches are chosen by: 0
  // administrator, 1 user, 2 connection (set when the document sheets open).
  uint8_t MyTab_AccessLevel;
  uint8_t MyTab_Open;
  uint8_t MyTab_Open_User;
  uint8_t MyTab_Open_Client;
  uint8_t MyTab_Edit;
  uint8_t MyTab_Edit_User;
  uint8_t MyTab_Edit_Client;
  int32_t MyTab_Management;
  uint8_t MyTab_Open_Copy;
  uint8_t MyTab_Open_User_Copy;
  uint8_t MyTab_Open_Client_Copy;
  int32_t JobRetention;
  int32_t Collate;
  int32_t AddDevInfoToRec;
  int32_t SelectColorUI;
  int32_t FullBleed;
  int32_t Dlg_EasySet;
  int32_t UseLongLengthPaper;
  int32_t UseLargeCustomPaper;
  int32_t SnmpSetting;
  int32_t XAPIDriverUserPassword;
  int32_t WatermarkColor;
  int32_t SpareColorSwitch1;
  int32_t DateTimePageColor;
  int32_t SpareColorSwitch2;
  int32_t SpareColorSwitch3;
  int32_t OverlayInfoColor;
  int32_t EntryPaperType;
  int32_t Rotate180;
  int32_t MediaPaperProfile;
  int32_t Dlg_DefaultMediaType;
  int32_t DeviceCustomPaperDlgOpen;
  int32_t DAPI_PrintSupport;
  int32_t SpareSwitch5;
  int32_t SpareSwitch6;
  // ---- limits and device information ----
  uint16_t CopiesMax;
  // The maximum comes before the minimum here, while the paper limits that follow put the minimum
  // first. Set these fields by name, not by position.
  uint16_t CopiesMin;
  // The limits in this group are unsigned 16-bit numbers, so they hold 0 to 65535; a larger number
  // wraps when stored, 65536 becoming 0.
  uint16_t UserPaperWidthMin;
  uint16_t UserPaperWidthMax;
  uint16_t UserPaperLengthMin;
  uint16_t UserPaperLengthMax;
  uint16_t PBUserPaperWidthMin;
  uint16_t PBUserPaperWidthMax;
  uint16_t PBUserPaperLengthMin;
  uint16_t PBUserPaperLengthMax;
  uint16_t UserLongLengthPaperWidthMin;
  uint16_t UserLongLengthPaperWidthMax;
  uint16_t UserLongLengthPaperLengthMin;
  uint16_t UserLongLengthPaperLengthMax;
  uint16_t UserLargePaperWidthMin;
  uint16_t UserLargePaperWidthMax;
  uint16_t UserLargePaperLengthMin;
  uint16_t UserLargePaperLengthMax;
  uint16_t NMEStartNumberMax;
  uint16_t NMEStartNumberMin;
  int32_t PrintRatePPM;
  int32_t PrintRate;
  uint8_t PrintRateUnit;
  int32_t PrintableWidth;
  int32_t DevInfoStaple;
  int32_t ColorDevice;
  uint16_t PDLTypeMajor;
  uint16_t PDLTypeMinor;
  uint8_t MachineEncryption;
  // The number of MachineInfo rows whose Items are freed or copied, so it must be stored together
  // with that table. It is not consulted when MachineInfo is null.
  uint32_t MachineInfoCount;
  Cfg_MachineInfoRow* MachineInfo;
  uint8_t DevColorMode;
  int32_t FigureTypeMFP;
  // ---- tables, user-paper limits and numeric ranges ----
  Cfg_PaperSizeRow* PaperSize;
  // A second set of user-paper limits, 32 bits wide and separate from UserPaperWidthMin and its
  // neighbours. The names differ only in word order, and changing one set leaves the other as it
  // was.
  int32_t UserPaperMinWidth;
  int32_t UserPaperMaxWidth;
  int32_t UserPaperMinLength;
  int32_t UserPaperMaxLength;
  int32_t UserPaperMargins[4];
  // Held inside the record, so the first memcpy of a copy already duplicates it and nothing is
  // freed for it. The last index runs fastest: [2][3] is element 2 * 5 + 3 = 13 of 30.
  int32_t UserPaperResolutionMargins[6][5];
  int32_t UserPaperBlockC[4];
  Cfg_OutPaperSizeRow* OutPaperSize;
  Cfg_ShortTextExtraRow* MediaType;
  Cfg_InTrayRow* InTray;
  Cfg_TextExtraRow* OutputTrayList;
  Cfg_TextRow* WeightUnitDev;
  Cfg_TextRow* WeightUnitDoc;
  Cfg_MediaWeightRow* MediaWeightList;
  Cfg_ShortTextExtraRow* MediaColorList;
  Cfg_ResolutionRow* Resolution;
  // Set to zero by a build step of its own, between the PBCoverSize and OutputMethod sections.
  int32_t Unused1163;
  // Not the value that decides whether a shared record can be used: that check compares the user's
  // current country code with the one stored beside the shared record.
  int32_t Country;
  int32_t ExcelJobCtrlDefault;
  // The staple width sections come last in the build order, so no earlier section can look up this
  // list or the per-page one while the record is being built.
  Cfg_TextExtraRow* StapleWidthList;
  Cfg_TextExtraRow* PerPageListStapleWidth;
  Cfg_ShortTextExtraRow* Combination;
  Cfg_TextExtraRow* FoldingList;
  Cfg_ShortTextExtraSpareRow* HolePunchList;
  Cfg_LongTextExtraRow* OutputOrderList;
  Cfg_ShortTextExtraRow* PerPageListPrintType;
  Cfg_ShortTextExtraRow* PerPageListOutPaperSize;
  Cfg_ShortTextExtraRow* MediaPrePunchedList;
  Cfg_ShortTextExtraSpareRow* StapleList;
  Cfg_ShortTextExtraRow* PerPageListStaple;
  Cfg_PBCoverSizeRow* PBCoverSizeList;
  Cfg_TextExtraRow* OutputMethod;
  Cfg_TextRow* JobRetentionList;
  Cfg_TextExtraRow* OvlForm_Location;
  Cfg_TextExtraRow* Prof_Location;
  // First of seven tray lists that share one row type and are read in a single build step, ending
  // with PerPageListPaperSrc. PBCoverTray is not among them: it has its own step and rows of 272
  // bytes instead of 144.
  Cfg_TextRow* FCoverTray;
  Cfg_TextRow* BCoverTray;
  Cfg_TextRow* SeparatePageTray;
  Cfg_TextRow* OHPIntTray;
  Cfg_TextRow* PIFrontCover;
  Cfg_TextRow* PIBackCover;
  Cfg_TextRow* PerPageListPaperSrc;
  Cfg_TabPaperSizeRow* TabPaperPaperSize;
  Cfg_CollateRow* CollateList;
  Cfg_TextExtraRow* OHP_InterleaveList;
  Cfg_TextExtraRow* PaperArrangementList;
  Cfg_ShortTextRow* MediaTypeList_Tray;
  Cfg_TextRow* NME_Density;
  Cfg_TextRow* Smoothing_opList;
  Cfg_TextRow* Thinning_opList;
  Cfg_TextRow* BindingEdge_MFP;
  // One structure, not a table of rows. It stays out of ForEachTable because its two lists must be
  // freed before it and copied after it.
  Cfg_ExtraListRecord* ExtraListRecord;
  // The ranges from here on are stored maximum first, and as signed numbers, so a minimum may lie
  // below zero.
  int32_t DnstDensityMax;
  int32_t DnstDensityMin;
  int32_t ColAdjBrightnessMax;
  int32_t ColAdjBrightnessMin;
  int32_t ColAdjContrastMax;
  int32_t ColAdjContrastMin;
  int32_t ZoomMax;
  int32_t ZoomMin;
  Cfg_TextRow* DoubleSides;
  int32_t DPEPageNumStartPageMax;
  int32_t DPEPageNumStartPageMin;
  int32_t DPEPageNumStartNumMax;
  int32_t DPEPageNumStartNumMin;
  int32_t ChapterNumMax;
  int32_t ChapterNumMin;
  int32_t CMCornerLengthMax;
  int32_t CMCornerLengthMin;
  int32_t CMOffsetXMax;
  int32_t CMOffsetXMin;
  int32_t CMOffsetYMax;
  int32_t CMOffsetYMin;
  Cfg_TextRow* SelectColor;
  int32_t ActiveResolutionA;
  int32_t ActiveResolutionB;
  int32_t ThinningArea;
  Cfg_TextRow* ThinningAreaList;
  int32_t CPEStartNumberMax;
  int32_t CPEStartNumberMin;
  int32_t PIFInsertPageMax;
  int32_t PIFInsertPageMin;
  int32_t PIBInsertPageMax;
  int32_t PIBInsertPageMin;
  int32_t PBCoverGlossyMode;
  Cfg_TextExtraRow* PBCoverTray;
  Cfg_TextExtraRow* FeedDirectionList;
  Cfg_TextExtraRow* PerPageListFeedDirection;
  int32_t FullBleed_PostCard;
  int32_t Outline;
  Cfg_TextRow* OutlineArea;
  Cfg_TextRow* PrintPositionList;
  int32_t ChapterMax;
  int32_t PPS_GlossyMode;
  int32_t PerPageNumberMax;
  int32_t PerPageNumberMin;
  int32_t PerPageListPIInsertMax;
  int32_t PerPageListPIInsertMin;
  int32_t PerPageListCaptionSizeMax;
  int32_t PerPageListCaptionSizeMin;
  Cfg_ShortTextExtraRow* PerPageListGlossyMode;
  Cfg_TextRow* FCover;
  Cfg_TextRow* BCover;
  int32_t TabPaperEjection;
  int32_t SecurePrintId;
  int32_t HDDSave;
  int32_t PopupDocNameDlg;
  Cfg_TextExtraRow* HDDSaveList;
  int32_t FullBleedDepend;
  Cfg_TextRow* RGBConversion;
  Cfg_TextRow* RGBRender_Image;
  Cfg_TextRow* RGBRender_Graph;
  Cfg_TextRow* RGBRender_Text;
  Cfg_TextRow* ColAdj_ScrImage;
  Cfg_TextRow* ColAdj_ScrTextGraph;
  int32_t PrintPositionDepend;
  Cfg_TextRow* ZoomAuto;
  int32_t EntryColorConf;
  int32_t CCD_RGBDevLink;
  Cfg_TextRow* ColAdj_ColConf;
  int32_t SNMP_MIBResend;
  int32_t SNMP_MIBResendTime;
  // Must be a block of the platform's memory: when its size cannot be found, copying the whole
  // record fails and Cfg_LoadDeviceConfig builds a private one instead. Only the bytes are copied,
  // so a pointer inside it would still lead to the source's data.
  void* DeviceLibTable;
  int32_t SetCenterStaple;
  int32_t Slit;
  BYTE Unused1599[8];
  int32_t Crease;
  BYTE Unused1611[4];
};

// One step of the build. It returns nothing, so a step cannot stop the build: the next one runs
// whatever happened, and a problem shows only in what the record holds. The file is passed on
// unchecked, so a step must also cope with a null one.
typedef void (*Cfg_SectionParser)(Kpd_File* file, Cfg_DeviceConfig* config);
