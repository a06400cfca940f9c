// The built-in display-string tables against their catalogue, written out
// below one table a line: sections | rows | row-0 key and ids | further keys
// (a trailing * marks a row whose text is read by code, id -1).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "tests/common/kpd_fixture.h"

namespace {

using quarten_test::Bytes;
using quarten_test::KpdPtr;
using quarten_test::KpdTest;
using quarten_test::W;

const char kCatalogue[] = R"(
Property_0 | 18 | ViewPrinter 1130 | ViewPaper ViewCover ViewOverlay ViewWatermark ViewQuality PrinterInfoBT EasySet EasySetDefaults* EasySetUntitled* SaveEasySet EditEasySet OK Cancel Default Help DefaultMediaType EntryNameSelect
Dlg_SaveEasySet | 5 | Dlg_SaveEasySet 167 | SaveEasy_Name SaveEasy_Comment SaveEasy_Icon SaveEasy_Sharing
Dlg_SaveEasySet2 | 16 | Dlg_SaveEasySet2 220 | SaveEasy2_Name SaveEasy2_Comment SaveEasy2_Icon SaveEasy2_Sharing SaveEasy2_CallItem SaveEasy2_Paper SaveEasy2_Copies SaveEasy2_PaperTypeList SaveEasy2_OverlayList SaveEasy2_PerPageList SaveEasy2_WMList SaveEasy2_WMPub SaveEasy2_ColorProfile SaveEasy2_SelectAll SaveEasy2_Default
Dlg_EditEasySet | 18 | Dlg_EditEasySet 168 | EditEasy_List EditEasy_Num EditEasy_Up EditEasy_Down EditEasy_Del EditEasy_Import EditEasy_Export EditEasy_Name EditEasy_Icon EditEasy_Sharing EditEasy_Comment EditEasy_Option EditEasy_ShowSetting EditEasy_HideSetting EditEasy_Control* EditEasy_Value1* EditEasy_Value2*
Dlg_EasySetOpt | 12 | Dlg_EasySetOpt 170 | EasyOpt_CallItem EasyOpt_Paper EasyOpt_Copies EasyOpt_PaperTypeList EasyOpt_OverlayList EasyOpt_PerPageList EasyOpt_WMList EasyOpt_WMPub EasyOpt_ColorProfile EasyOpt_MyTabSetting EasyOpt_SelectAll
Dlg_ImportEasySet | 4 | Dlg_ImportEasySet 169 | ImportEasyFile_Name ImportEasyFile_Comment ImportEasyFile_Filter*
Dlg_ExportEasySet | 4 | Dlg_ExportEasySet 169 | ExportEasyFile_Name ExportEasyFile_Comment ExportEasyFile_Filter*
Dlg_DefaultMediaType | 10 | Dlg_DefaultMediaType 3154 | MediaInfo MediaTypeTab* MediaTypeAutoTab* MediaType MediaWeight MediaColor MediaPrePunched DevStatusCopy MediaType_WeightUnitDoc
Property_MT1 | 4 | Prop_MyTab1 800 | MT_Setting MT_MoreInfo MT_NoMoreInfo
Dlg_MyTab_Setting | 10 | Dlg_MyTab_Setting 820 | MT_ControlList MT_LeftList MT_RightList MT_AddLeft MT_AddRight MT_Delete MT_Up MT_Down MT_Move
PgBar_MyTab_Waiting | 2 | Dlg_MyTab_Waiting 840 | MT_WaitingMessage
MyTab_Right_Menu | 8 | MRM_Help 900 | MRM_MyTab MRM_AddLeft MRM_AddRight MRM_Delete MRM_Up MRM_Down MRM_Move
Dlg_MyTab_Management | 5 | Dlg_MyTab_Management 861 | MT_MngOpen MT_MngShare MT_MngEdit MT_MngGuide
Dlg_OffsetSetting | 14 | Dlg_OffsetSetting 217 | Offset_SortOn Offset_SortOnCopies Offset_SortOnCopiesUnit Offset_SortOnCopiesRange Offset_SortOnSheets Offset_SortOnSheetsUnit Offset_SortOnSheetsRange Offset_SortOnSheetsCopies Offset_SortOff Offset_SortOffSheets Offset_SortOffCopiesUnit Offset_SortOffCopiesRange Offset_SortOffCopiesRelay
Property_1 | 26 | Prop_Basic 200 | PaperSize OutPaperSize Zoom ZoomAuto ZoomManual Orientation Portrait Landscape MediaType InTray Copies CopiesRange* Collate OutputMethod UserSetting AuthenticationSetting PaperOption1 PaperOption2 JobOffset FullBleed EntryNameSetting_InTray OffsetSetting FeedDirection PaperProfile FullBleed_PostCard
Dlg_UserPaper | 6 | Dlg_UserPaper 151 | UserPaper_Width UserPaper_Length UserPaper_Unit UserPaper_MM UserPaper_Inch
Dlg_PB_UserPaper | 6 | Dlg_PB_UserPaper 226 | PB_UserPaper_Width PB_UserPaper_Length PB_UserPaper_Unit UserPaper_MM UserPaper_Inch
Dlg_PPS_UserPaper | 6 | Dlg_PPS_UserPaper 3312 | PPS_UserPaper_Width PPS_UserPaper_Length PPS_UserPaper_Unit UserPaper_MM UserPaper_Inch
Dlg_MediaTypeAuto | 7 | Dlg_MediaTypeAuto 164 | MediaInfo MediaType MediaWeight MediaColor MediaPrePunched DevStatusCopy
Dlg_MediaType | 8 | Dlg_MediaType 130 | MediaInfo MediaSettings MediaType MediaWeight MediaColor MediaPrePunched DevStatusCopy
Dlg_UserSetting | 16 | Dlg_UserSetting 132 | SecurePrintSetting SecurePrintId SecurePrintRange SecPassword SecPasswordRange BoxSave BoxFileName BoxFileRange BoxNum BoxNumRange Dlg_UserSetting HDDSave HDDEngine HDDContoller PopupDocNameDlg
Dlg_DocFileName | 3 | Dlg_DocFileName 3362 | DocFileName DocFileNameRange
Dlg_AuthenticationSetting | 11 | Dlg_AuthenticationSetting 2171 | UserAuthentication_M PublicUser RecipientUser RecipientUserName RecipientPassword AuthenticationSVSetting AccountTrack_M DepartmentName DepartmentPassword Verify
Dlg_AuthenticationSVSetting | 5 | Dlg_AuthenticationSVSetting 2178 | ServerSetting TreeDomainName ExpenseCode ExpenseCodePassword
Dlg_InterimAuthenticSetting | 5 | Dlg_InterimAuthenticSetting 188 | InterimPublicUser InterimVerify InterimAuthentic_OK InterimAuthentic_Cancel
Dlg_InterimAuthenticSetting | 8 | InterimDATCDateY 1 | InterimDATCDateM InterimDATCDateD InterimDATCTimeH InterimDATCTimeM InterimDATCTimeZone InterimDATCSlush InterimDATCColon
Property_2 | 19 | Prop_Layout 201 | Nup SetNupStyle Combination Rotate180 SaveBlankPaper Chapter ChapterText DoubleSides AdhesiveBind DriverBooklet BindingEdge BindingShift SetBindingShift ImageShift SetImageShift TABImageShift SetTABImageShift PrintPositionSetting
Dlg_SetNupStyle,Property_2 | 5 | Dlg_SetNupStyle 116 | Nup NupStyle BorderLine PosterMarginLine
Dlg_SetBookletStyle | 3 | Dlg_SetBookletStyle 134 | BookletBinding BookletBorder
Dlg_SetBindShift | 10 | Dlg_SetBindShift 117 | BindShift_Mode BindShift_Parallel BindShift_Auto BindShift_Front BindShift_Back BindShift_Same BindShift_Unit BindShift_MM BindShift_Inch
Dlg_SetImgShiftMFP | 30 | Dlg_SetImgShiftMFP 136 | ImgShiftMFP_Setup ImgShiftMFP_Driver ImgShiftMFP_Printer ImgShiftMFP_Front ImgShiftMFP_FrontL ImgShiftMFP_FrontR ImgShiftMFP_FLRRng ImgShiftMFP_FrontT ImgShiftMFP_FrontB ImgShiftMFP_FTBRng ImgShiftMFP_FrontI ImgShiftMFP_FIRng ImgShiftMFP_FrontO ImgShiftMFP_FORng ImgShiftMFP_Back ImgShiftMFP_BackL ImgShiftMFP_BackR ImgShiftMFP_BLRRng ImgShiftMFP_BackT ImgShiftMFP_BackB ImgShiftMFP_BTBRng ImgShiftMFP_BackI ImgShiftMFP_BIRng ImgShiftMFP_BackO ImgShiftMFP_BORng ImgShiftMFP_Auto ImgShiftMFP_Unit ImgShiftMFP_MM ImgShiftMFP_Inch
ImgShiftPOD_Tab1,ImgShiftPOD_Tab2,Dlg_SetImgShiftPOD | 20 | Dlg_SetImgShiftPOD 3366 | ImgShiftMFP_Unit ImgShiftMFP_MM ImgShiftMFP_Inch ImgShiftMFP_Auto ImgShiftMFP_Front ImgShiftPOD_FrontR ImgShiftPOD_FrontT ImgShiftMFP_Back ImgShiftPOD_BackR ImgShiftPOD_BackT ImgShiftPOD_Tab1* ImgShiftMFP_FrontI ImgShiftMFP_BackI ImgShiftPOD_Tab2* ImgShiftPOD_FrontI ImgShiftPOD_Precision ImgShiftMFP_FrontO ImgShiftPOD_BackI ImgShiftMFP_BackO
Dlg_PrintPosition | 5 | Dlg_PrintPosition 163 | PrnPos_TopEdge PrnPos_Center PrnPos_BackEdge PrnPos_Direction_ST
Property_12 | 26 | Prop_Finisher 202 | Staple StapleWidth HolePunch CenterStaple CenterErase Folding Trim DivideOutput DivideFinish DivideFinishRange OutputTray OutputOrder PileMode Tandem RingBinding SetRingBinding PerfectBinding SetPerfectBinding PaperArrangement TabPaperEjection SetCenterStaple Crease CreaseSetting Slit SlitSetting
Dlg_RingBinding | 7 | Dlg_RingBinding 232 | RB_FrontFace RB_FrontFaceOut RB_FrontFaceIn RB_BackFace RB_BackFaceOut RB_BackFaceIn
Dlg_PerfectBinding | 11 | Dlg_PerfectBinding 2309 | PBCoverMode PBCoverTray PBCoverSize PBCoverDuplex PBCoverTriming PBSpinWidth PBSpinWidthRange EntryNameSetting_PBTray PBCoverGlossyMode PBCoverCrease
Dlg_TABImageShift | 3 | Dlg_TABImageShift 2322 | TABImageShiftValue TABImageShiftRange
Dlg_SetCenterStaple | 4 | Dlg_SetCenterStaple 3600 | CenterStapleCount SquareFold SquareFoldSpin
Dlg_CreaseSetting | 14 | Dlg_CreaseSetting 3700 | Crease_Unit Crease_MM Crease_Inch Crease_Pos Crease_cb Crease_One_Pos Crease_One_Range Crease_Two_Pos Crease_Two_Range Crease_Tri_Pos Crease_Tri_Range Crease_For_Pos Crease_For_Range
Dlg_SlitSetting | 10 | Dlg_SlitSetting 3650 | TrimPostion SlitGroup Slit_cb TopSlitPostion BottomSlitPostion BodySlitPostion Slit_Unit Slit_MM Slit_Inch
Property_3 | 19 | Prop_CoverPage 203 | PerPageSetting PerPageEdit FrontCover FCoverTray BackCover BCoverTray OHP_Interleave OHPIntTray PIFrontCover PIFInsertPage PIFRange PIBackCover PIBInsertPage PIBRange EntryNameSetting_FCTray EntryNameSetting_BCTray FCover_PaperProfile BCover_PaperProfile
Dlg_PerPageSetting | 42 | Dlg_PerPageSetting 2297 | PerPageSettingList PerPageListName PerPageListNum* PerPageListPrintType* PerPageListTabPaper* PerPageListPaperSrc* PerPageListFeedDirection* PerPageListStaple* PerPageListStapleWidth* PerPageListHolePunch* PerPageListStapleEnd* PerPageListCaption* PerPageListCapPos* PPSListInsertPage* PPSListEntryPaperName* PerPageListOutPaperSize* PerPageListPaperProfile* PPList_PrintTypeStart* PPList_PrintTypeEnd* PerPageListNameEdit PerPageListUp PerPageListDown PerPageListAdd PerPageListDelete PerPageListAllDel PerPageTabPosition PerPageAddEdit PerPageNumber PerPageNumExp PPSInsertPage PPSInsertPageRange PerPageSettingChange PerPageCaption PerPageCaptionDetail PerPagePunchSetting PerPageStapleSetting PerPageTabPaperSetting PPView_PrintType* PPView_TabPosition* PPView_PageNumber* PerPageListGlossyMode*
Dlg_PerPageEditListName | 2 | Dlg_PerPageListName 138 | PerPageEditListName
Dlg_PerPagePunch | 2 | Dlg_PerPagePunch 139 | PerPagePunch
Dlg_PerPageStaple | 2 | Dlg_PerPageStaple 153 | PerPageStaple
Dlg_TabPaperSettings | 21 | Dlg_TabPaperSettings 140 | TabPaperType TabPaperSettings TabPaperListName TabPaperPaper TabPaperPaperSize TabPaperNumofTab TabPaperPositionAdj TabPaperSpaceAbove TabPaperSpAboveRange TabPaperSpaceBelow TabPaperSpBelowRange TabPaperGap TabPaperGapRange TabPaperTextPosition TabPaperTextPosRange TabPaperViewTopSpace* TabPaperViewBtmSpace* TabPaperViewGap* TabPaperViewTextPos* PPView_TabPositionNUM*
Dlg_TabTextDetails | 10 | Dlg_TabTextDetails 141 | TabText TabTextOrientation TabTextPositionV TabTextPositionH TabTextFontSetting TabTextFontName TabTextFontStyle TabTextColor TabTextFontSize
Property_4 | 20 | Prop_WatermarksForms 204 | Watermark WM_AddEdit Overlay Ovl_Create Overlay_Switch Ovl_Info Ovl_hostDevice_Info CopyProtect CopyProtectDetail Numbering DateTime PageNumber DateTimePageDetail HeaderFooter HeaderFooter_op HeaderFooterDetail NumberingDetail CropMark CropMarkDetail
Property_4 | 10 | Prop_WatermarksForms 190 | Watermark WM_AddEdit Overlay Ovl_Create Ovl_Info Ovl_hostDevice_Info CopyProtect CopyProtectDetail Overlay_Switch
Dlg_CropMark | 12 | Dlg_CropMark 225 | CM_Position CM_CornerType CM_CornerLength CM_CornerLength_Range CM_Offset CM_OffsetX CM_OffsetX_Range CM_OffsetY CM_OffsetY_Range CM_WithImposition CM_WithDuplex
Dlg_HeaderFooter | 15 | Dlg_HeaderFooter 142 | HF_Numbering HF_Type HF_PagetoPrint HF_StartNumber HF_PageStartNumRange HF_Color HF_DateTime HF_DatePagetoPrint HF_PageNumber HF_PrintPage HF_StartPage HF_StartPageRange HF_PageStartNumber HF_PageStartNumRange
Dlg_HeaderFooter | 7 | Dlg_HeaderFooter 143 | HF_Numbering HF_Type HF_PagetoPrint HF_StartNumber HF_PageStartNumRange HF_Color
Dlg_HeaderFooterEdit | 23 | Dlg_HeaderFooterEdit 185 | HFE_DevSetting HFE_Detail_PrintItem* HFE_Detail_Header* HFE_Detail_Footer* HFE_Detail_String* HFE_Detail_DateTime* HFE_Detail_SerialNum* HFE_Detail_JobNum* HFE_Detail_UserName* HFE_Detail_ON* HFE_Detail_OFF* HFE_Detail_Unknown* HFE_DistributionNumber HFE_PrintHeader HFE_PrintFooter HFE_StartNumber HFE_DistributionNumEdit HFE_PagetoPrint HFE_TextColor HFE_HeaderPosition HFE_FooterPosition HFE_RefreshOption
Dlg_NumberingEdit | 7 | Dlg_NumberingEdit 193 | NME_Type NME_PagetoPrint NME_StartNumber NME_StartNumberRange NME_Color NME_Density
Dlg_CopyProtect | 16 | Dlg_CopyProtect 144 | CopyProtectType CP_StampText CP_FixedStamp CP_RecordStamp CP_DateTime CP_Date CP_Time CP_SerialNumber CP_Color CP_Density CP_Pattern CP_Contrast CP_PatternSize CP_PatternOverWrite CP_Angle
Dlg_CopyProtectEdit | 30 | Dlg_CopyProtectEdit 2124 | CPE_PrintItem CPE_Type CPE_String CPE_DateTime CPE_DateTimeFormat CPE_DateTimeEdit CPE_SerialNumber CPE_DistributionNumber CPE_StartNumber CPE_DistributionNumEdit CPE_JobNumber CPE_TextSetting CPE_TextSize CPE_TextAngle CPE_CompositeMethod CPE_CopyProtect CPE_Stamp CPE_CopyProtectSetting CPE_CP_Effect CPE_CP_Placement CPE_CP_Pattern CPE_CP_Color CPE_CP_DensitySetting CPE_StampSetting CPE_SS_Placement CPE_SS_Color CPE_SS_DensitySetting CPE_RefreshOption CPE_Printitem_Default
Dlg_CopyProtectDrvEdit | 10 | Dlg_CopyProtectDrvEdit 3270 | CPDE_Effect CPDE_Placement CPDE_Pattern CPDE_Color CPDE_String CPDE_Font CPDE_TextSize CPDE_TextAngle Default
Dlg_CopyProtectEdit | 3 | Dlg_CopyProtectEdit 198 | CPE_CP_Pattern CPE_String
Dlg_CopyProtect2Edit | 23 | Dlg_CopyProtect2Edit 215 | CopyProtect_op CSE_Password CSE_PasswordRange CSE_Type CSE_String CSE_DateTime CSE_DateTimeFormat CSE_DateTimeEdit CSE_SerialNumber CSE_DistributionNumber CSE_StartNumber CSE_DistributionNumEdit CSE_JobNumber CSE_RefreshOption CSE_Detail CSE_TextSize CSE_TextAngle CSE_CP_Color CSE_CP_ColorSetting CSE_CP_Placement CSE_CP_Pattern CSE_CP_Effect
Dlg_CreateOvlForm | 2 | Dlg_CreateOvlForm 108 | OvlCreate_FormName
Dlg_ImportOvlForm | 2 | Dlg_ImportOvlForm 108 | OvlImport_FormName
Dlg_ManageOvlForm | 14 | Dlg_ManageOvlForm 127 | OvlForm_Available OvlForm_DrvList OvlForm_FileNameList* OvlForm_FormNameList* OvlForm_LocationList* OvlForm_Add OvlForm_AddAll OvlForm_Remove OvlForm_New OvlForm_Edit OvlForm_FileName OvlForm_FormName OvlForm_Location
Dlg_OverlayInfo | 21 | Dlg_OverlayInfo 119 | Ovl_SelectForm OvlInfo_Info OvlInfo_FormName* OvlInfo_FileName* OvlInfo_Folder* OvlInfo_Paper* OvlInfo_Orientation* OvlInfo_Color* OvlInfo_Resolution* Ovl_Browse Ovl_Del Ovl_PrintMethod Ovl_Pages Ovl_Placement Ovl_ManageForm Ovl_Download Ovl_Default Ovl_OtherPages OvlInfo_FirstPage* OvlInfo_OtherPages*
Dlg_DevOverlayInfo | 63 | Dlg_DevOverlayInfo 3108 | DevOverlayInfoList DevOvlSurface* DevOvlBack* DevOvlName* DevOvlPaper* DevOvlOrientation* DevOvlColor* DevOvlResolution* DevOvlDate* DevOvl_OFF* DevOvl_Unknown* DevOvlXAPI_A3* DevOvlXAPI_B4* DevOvlXAPI_A4* DevOvlXAPI_B5* DevOvlXAPI_A5* DevOvlXAPI_B6* DevOvlXAPI_A6* DevOvlXAPI_8x13* DevOvlXAPI_8qtr13* DevOvlXAPI_8half13* DevOvlXAPI_220330mm* DevOvlXAPI_8half13half* DevOvlXAPI_8hq13qtr* DevOvlXAPI_11x17inch* DevOvlXAPI_8half14* DevOvlXAPI_8half11* DevOvlXAPI_7qtr10half* DevOvlXAPI_5half8half* DevOvlXAPI_JpnPostcard* DevOvlXAPI_4x6Postcard* DevOvlXAPI_8K* DevOvlXAPI_16K* DevOvlXAPI_E_Size* DevOvlXAPI_L_Sise* DevOvlXAPI_9cm13cm* DevOvlXAPI_10cm15cm* DevOvlXAPI_13cm18cm* DevOvlXAPI_4x6inch* DevOvlXAPI_3x5inch* DevOvlXAPI__2qtr13qtr1* DevOvlXAPI_UserPaper* DevOvlXAPI_Portrait* DevOvlXAPI_Landscape* DevOvlXAPI_FullColor* DevOvlXAPI_Black* DevOvlXAPI_600dpi* DevOvlGetDevInfo DevOvlSurfacePrint DevOvlSurfaceSelName DevOvlSurfaceDev DevOvlSurfaceSelColor DevOvlSurfaceSelDensity DevOvlSurfaceSelPlacement DevOvlBackPrint DevOvlBackSelName DevOvlBackDev DevOvlBackSelColor DevOvlBackSelDensity DevOvlBackSelPlacement DevOvlSameSurface DevOvlPages
Dlg_DevOvlDevFile | 9 | Dlg_DevOvlDevFile 3141 | DevOvlDevFileList DevOvlDevListNO* DevOvlDevListName* DevOvlDevListPaper* DevOvlDevListOrientation* DevOvlDevListColor* DevOvlDevListResolution* DevOvlDevListDate*
Dlg_Watermark | 27 | Dlg_Watermark 111 | WM_Current WM_Name WM_String WM_Add WM_Delete WM_Position WM_Pos_X WM_Pos_Y WM_Pos_Center WM_Angle WM_AngleDegree WM_Font WM_Style WM_Color WM_Size WM_SizePointRange WM_Box WM_TextDensity WM_DensityLight WM_DensityThick WM_Sharing WM_Up WM_Down WM_Transparent WM_FirstPage WM_Repeat
Dlg_DateTimeFormat | 6 | Dlg_DateTimeFormat 2083 | DateFormat TimeFormat DateTimeFont DateTimeFontSize DateTimePreview
Dlg_DateTimePageEdit | 17 | Dlg_DateTimePageEdit 2055 | DPE_DateTime DPE_DateTimeFormat DPE_DateTimeEdit DPE_DateTimePagetoPrint DPE_DateTimeColor DPE_DateTimePosition DPE_PageNumber DPE_PageNumStartPage DPE_PageNumStartPageRange DPE_PageNumStartNum DPE_PageNumStartNumRange DPE_PageNumStartNum2 DPE_PageNumStartNum2Edit DPE_PageNumPrintCover DPE_PageNumColor DPE_PageNumPosition
Dlg_DateTimePageEdit | 21 | Dlg_DateTimePageEdit 223 | DPE_DateTime DPE_DateTimeFormat DPE_DateTimeEdit DPE_DateTimePagetoPrint DPE_DateTimeColor DPE_DateTimePosition DPE_PageNumber DPE_PageNumStartPage DPE_PageNumStartPageRange DPE_PageNumStartNum DPE_PageNumStartNum2Edit DPE_PageNumSkipPages DPE_PageNumColor DPE_PageNumPosition DPE_Numbering DPE_NumberingStartNum DPE_NumberingStartNumEdit DPE_Numbering_PagetoPrint DPE_NumberingColor DPE_NumberingPosition
Dlg_DateTimePageEdit | 9 | Dlg_DateTimePageEdit 191 | DPE_DateTime DPE_DateTimePagetoPrint DPE_PageNumber DPE_PageNumStartPage DPE_PageNumStartPageRange DPE_PageNumStartNum DPE_PageNumStartNumRange DPE_PageNumSkipPages
Dlg_NumberingEdit2 | 5 | Dlg_NumberingEdit2 224 | NME2_Style NME2_StartNumber NME2_StartNumberRange NME2_FontSize
Dlg_PageNumStartNum | 10 | Dlg_PageNumStartNum 2551 | DPE_PN_PageNumFormat DPE_PN_ChapterNum DPE_PN_ChapterNumRange DPE_PageNumStartNum DPE_PageNumStartNumRange DPE_PN_Font DPE_PN_FontSize DPE_PN_Preview DPE_PN_ChapterPreview
Dlg_CPE_CP_ColorSetting | 10 | Dlg_CPE_CP_DensitySetting 2090 | CPE_CP_Color CPE_CP_Density CPE_CP_Density_Light CPE_CP_Density_0 CPE_CP_Density_Dark CPE_CP_Contrast_Min CPE_CP_Contrast_0 CPE_CP_Contrast_Max CPE_CP_Contrast
Dlg_CPE_SS_ColorSetting | 6 | Dlg_CPE_SS_DensitySetting 2103 | CPE_SS_Color CPE_SS_Density CPE_SS_Density_Light CPE_SS_Density_0 CPE_SS_Density_Dark
Dlg_CSE_CP_ColorSetting | 10 | Dlg_CSE_CP_ColorSetting 216 | CSE_CP_Color CSE_CP_Density CSE_CP_Density_Light CSE_CP_Density_0 CSE_CP_Density_Dark CSE_CP_Contrast_Min CSE_CP_Contrast_0 CSE_CP_Contrast_Max CSE_CP_Contrast
Dlg_DistributionNumEdit | 6 | Dlg_DistributionNumEdit 183 | StartNumber StartNumberRange StartNumber8DigitFix StartNumberRequireDigit StartNumberPreview
Property_6 | 27 | Prop_Quality 205 | SelectColor_RB FullColor Grayscale SelectColor TwoColors ColorAdjustment ColorSetting Color_Detail Outline Resolution Pattern ImageCompression GlossyMode Dnst_TonerSave Dnst_DraftPrint Smoothing Thinning PrintWithBlack AutoTrapping BlackOverPrint BlackOverPrint_op Point4Character DiminBarcode ColorSeparation FontSetting ThinningArea
Dlg_ColorAdjust | 10 | Dlg_ColorAdjust 146 | ColAdj_ColMatching ColAdj_ColBalance ColAdj_IccProf ColAdj_ColOther ColAdj_ColEach ColAdj_AllObject ColAdj_EachObject ColAdj_ManageProfile ColAdj_Profile_Download
Dlg_ColorAdjust | 5 | ColAdj_ColMatching 147 | ColAdj_ColorMatchType ColAdj_Brightness ColAdj_Contrast ColAdj_Saturation
Dlg_ColorAdjust | 6 | ColAdj_IccProf 189 | ColAdj_RGBProf ColAdj_DestinationProf ColAdj_SimulationProf ColAdj_MatchPaperColor ColAdj_Simu_CMYKGray
Dlg_ColorAdjust | 5 | ColAdj_ColBalance 148 | ColAdj_Cyan ColAdj_Magenta ColAdj_Yellow ColAdj_Black
Dlg_ColorAdjust | 4 | ColAdj_ColOther 149 | ColAdj_PureBlack ColAdj_Screen ColAdj_Smoothing
Dlg_ColorAdjust | 4 | Dlg_ColorAdjust 145 | ColAdj_Brightness ColAdj_Contrast ColAdj_Saturation
Dlg_ColorAdjust | 3 | Dummy 162 | ColAdj_MatchBalance ColAdj_ScreenSmooth
Dlg_ColorAdjust_T1 | 4 | Dlg_ColorAdjust_T1 197 | Dnst_Density ColAdj_Brightness ColAdj_Contrast
Dlg_ICM | 10 | Dlg_ICM 129 | ICM_Method ICM_Host ICM_Printer ICM_PrinterCalib ICM_Intent ICM_Pictures ICM_Graphics ICM_Proof ICM_Match
Dlg_ColorSetting | 33 | Dlg_ColorSetting 122,123,124,125,128,2505,2506,2507,2508,2529,2530,2589,2590 | RGBProf Text Text_RGBProf Text_RGBColorMatch Text_RGBGray Text_Halftone Text_Destination Image Img_RGBProf Img_RGBColorMatch Img_RGBGray Img_Halftone Img_Destination Graphics Graph_MatchText Graph_MatchImage Graph_RGBProf Graph_RGBColorMatch Graph_RGBGray Graph_Halftone Graph_Destination PSProfile SimulationProf MatchPaperColor Simu_CMYKGray PSProfile2 DestinationProf Profile_Download ManageProfile Text_Edge Img_Edge Graph_Edge
Dlg_ManageProfile | 17 | Dlg_ManageProfile 126 | Prof_RGBColor* Prof_Simulation* Prof_Destination* Prof_Available Prof_Add Prof_AddAll Prof_Remove Prof_DrvList Prof_FileNameList* Prof_ProfNameList* Prof_LocationList* Prof_New Prof_Edit Prof_FileName Prof_ProfName Prof_Location
Dlg_Outline | 7 | Dlg_Outline 227 | OutlineSelect Smoothing Thinning EdgeType AutoTrapping OutlineArea
Dlg_ColorAdjust | 11 | Dlg_ColorAdjust 228 | ColAdj_RefreshOption ColAdj_ColSettingTab1* ColAdj_ColSettingTab2* ColAdj_Scr ColAdj_ScrImage ColAdj_ScrTextGraph ColAdj_ColConf ColAdj_ColConf_Detail ColAdj_ToneCrv ColAdj_DevStatusCopy
Dlg_ColorConfDetail | 19 | Dlg_ColorConfDetail 229 | CCD_Info CCD_RGBConv CCD_RGBSrcProf CCD_RGBRender CCD_RGBRender_Img CCD_RGBRender_Graph CCD_RGBRender_Text CCD_DestProfMethod CCD_SelectDestProf CCD_DevStatusCopy CCD_RGBDevLink CCD_RGBDevLink_Img CCD_RGBDevLink_Graph CCD_RGBDevLink_Text CCD_ToneCrv CCD_AltCol CCD_Info_FuncName* CCD_Info_Default*
Dlg_FontSetting | 10 | Dlg_FontSetting 121 | FontDownload FontSubstitute FontSubTable TrueTypeFontList PrinterFontList EditFontSubTable TrueTypeFont PrinterFont PrinterFontNotUse*
Property_Other | 9 | Prop_Other 206 | ExcelJobCtrl OverlayForPPT EmailNotify RectOutMode ChkBlankRatio ChkBlankRatio_op VersionInfo EntryPaperNameSetting
Dlg_VersionInfo | 7 | Dlg_VersionInfo 186 | Version_Driver* Version_Core* Version_Sub* Version_KPD* DriverInfo VersionInfo_Close
Pop_ChkBlankRatio | 3 | ChkBlankRatio 3229 | pop_ChkBlankRatio_Yes pop_ChkBlankRatio_No
Dlg_Overlay_SharedFolder | 3 | Dlg_Overlay_SharedFolder 221 | OSF_Folder_Edit OSF_Folder_Button
Dlg_Overlay_SharedFolderEdit | 2 | Dlg_Overlay_SharedFolderEdit 222 | OSFF_Folder_Select
Dlg_EntryNameSelect | 3 | Dlg_EntryNameSelect 3002 | EntryName_RefreshOption SelectViewName
Dlg_UpdatePaperProFile | 3 | Dlg_UpdatePaperProfile 3002 | PaperProfile_RefreshOption PaperProfileViewName
Dlg_DeviceCustomPaper | 3 | Dlg_DeviceCustomPaper 3002 | PaperProfile_RefreshOption PaperProfileViewName
Property_13 | 10 | Prop_Initialize 161 | UserAuthentication UserAuthenticationSetting AccountTrack AccountTrackSetting DepartmentPassword DepartmentPasswordRange EmailNotify EmailNotificationSetting DriverVersion
Dlg_UserAuthenticationSetting | 5 | Dlg_UserAuthenticationSetting 158 | PublicUser RecipientUser RecipientUserName RecipientPassword
Dlg_AccountTrackSetting | 6 | Dlg_AccountTrackSetting 160 | DepartmentName DepartmentPassword UserName HostName DepartmentPassword
Dlg_EmailAddressSetting | 2 | Dlg_EmailAddressSetting 159 | EmailAddress
Property_10 | 31 | Prop_Configure 207 | DeviceOption OptionSetting MediaTypeInfo MediaTypeInfoSetting RefreshOption AcquisitionSetting EncryptionKey Lanternix StartUp OpMemory* OpHDD* OpManualFeed* OpDuplex* OpEnvelopeFusingUnit* OpInTrayUnit* OpOutTrayUnit* OpMailBinKit* OpPunchKit* OpSaddleUnit* OpSaddleKit* OpMultiFoldUnit* OpStacker* OpStaplerUnit* OpPerfectBinder* OpStreamPunch* OpCoverSheetUnit* OpTrimmerUnit* OpIOption* OpFixSecurePrint* OpSquareFoldUint*
Dlg_PaperSourceTraySetting | 18 | Dlg_PaperSourceTraySetting 155 | MediaType_Info MediaTypeList_Tray* MediaTypeList_PaperPrf* MediaTypeList_Size* MediaTypeList_Orient* MediaTypeList_EPN* MediaTypeList_Type* MediaTypeList_Weight* MediaTypeList_Color* MediaTypeList_Hole* MediaType_Size MediaType_Orientation MediaType_Paper MediaType_Weight MediaType_Color MediaType_Hole MediaType_WeightUnitDev
Dlg_AcquisitionSetting | 7 | Dlg_AcquisitionSetting 154 | AutoAcquisition DestCustomize DestPrinterPort DestPrinterName ReadCommunityName XAPIDrvUserPassword
Property_11 | 17 | Prop_Settings 208 | EMFSpool DisplayConstMsg UseServerForm FirstSheetAll HardSecurityMode VerifyAuthentic PopupAuthenticDlg OutputMethodPreserve Overlay_Shared Overlay_SharedFolder FixSecurePrint PopupUserSettingDlg SecPrintSetting AuthenticSetting MT_Management SetCustomPaper
Dlg_SecurePrintSetting | 6 | Dlg_SecurePrintSetting 3490 | FixSecurePrint PopupUserSettingDlg SecurePrintModeChoice SecurePrintModeID SecurePrintModeFull
Dlg_AuthenticSetting | 7 | Dlg_AuthenticSetting 3467 | AuthenticAtPrint VerifyAuthentic PopupAuthenticDlg AuthenticPermission ChkFixUserName ChkFixPassword
Dlg_CustomPaper | 12 | Dlg_CustomPaper 210 | Custom_RefreshOption CustomPaperList Paper_Add Paper_Del Paper_Setting Paper_Name Paper_Width Paper_Length Paper_Unit Paper_MM Paper_Inch
Dlg_Consumables | 20 | Dlg_Consumables 152 | Consumable1 Consumable2 Consumable3 Consumable4 Consumable5 Consumable6 Consumable7 Consumable8 Consumable9 Consumable10 Consumable11 Consumable12 ConsumReady* ConsumNearFull* ConsumFull* ConsumNearEmpty* ConsumEmpty* Velmshop RefreshConsum
)";

struct ExpectedTable {
  std::vector<std::string> sections;
  int rows = 0;
  std::string key0;
  std::vector<int> ids0;
  std::vector<std::pair<std::string, bool>> keys;  // key, read by code
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) {
    size_t b = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
    parts.push_back(b == std::string::npos ? std::string() : part.substr(b, e - b + 1));
  }
  return parts;
}

std::vector<ExpectedTable> ParseCatalogue() {
  std::vector<ExpectedTable> tables;
  std::stringstream in(kCatalogue);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto fields = Split(line, '|');
    EXPECT_EQ(fields.size(), 4u) << line;
    if (fields.size() != 4) continue;
    ExpectedTable table;
    table.sections = Split(fields[0], ',');
    table.rows = std::stoi(fields[1]);
    auto head = Split(fields[2], ' ');
    table.key0 = head[0];
    for (const auto& id : Split(head[1], ',')) table.ids0.push_back(std::stoi(id));
    for (const auto& key : Split(fields[3], ' ')) {
      if (key.empty()) continue;
      bool byCode = key.back() == '*';
      table.keys.emplace_back(byCode ? key.substr(0, key.size() - 1) : key, byCode);
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

TEST(DispStringCatalogue, every_table_matches_its_catalogue_line_row_for_row) {
  auto expected = ParseCatalogue();
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  ASSERT_EQ(count, expected.size());
  for (size_t t = 0; t < count; ++t) {
    const Ui_DispStringTable& table = tables[t];
    const ExpectedTable& want = expected[t];
    SCOPED_TRACE("table " + std::to_string(t) + " (" + want.key0 + ")");
    for (size_t s = 0; s < UI_DISP_TABLE_SECTIONS; ++s) {
      if (s < want.sections.size()) {
        ASSERT_NE(table.Sections[s], nullptr);
        EXPECT_STREQ(table.Sections[s], want.sections[s].c_str());
      } else {
        EXPECT_EQ(table.Sections[s], nullptr);
      }
    }
    ASSERT_EQ(table.RowCount, want.rows);
    ASSERT_EQ(want.keys.size() + 1, static_cast<size_t>(want.rows));
    const Cfg_DispStringRow* rows = table.Rows;
    EXPECT_STREQ(rows[0].Key, want.key0.c_str());
    for (size_t i = 0; i < CFG_DISP_IDS; ++i)
      EXPECT_EQ(rows[0].ControlIds[i], i < want.ids0.size() ? want.ids0[i] : 0) << "row 0 id " << i;
    for (size_t r = 1; r < static_cast<size_t>(want.rows); ++r) {
      EXPECT_STREQ(rows[r].Key, want.keys[r - 1].first.c_str()) << "row " << r;
      // A row never ends the table early; the controls a labelled row
      // names are checked against the dialog templates (with the resource
      // libraries), where a row whose template has no control carries -1.
      if (want.keys[r - 1].second)
        EXPECT_EQ(rows[r].ControlIds[0], CFG_DISP_NO_CONTROL) << "row " << r;
      else
        EXPECT_NE(rows[r].ControlIds[0], 0) << "row " << r;
      EXPECT_EQ(rows[r].ControlIds[1], 0) << "row " << r;
    }
    // The closing row is all zero: both the loaders and the dialog framework
    // stop there.
    const Cfg_DispStringRow& end = rows[want.rows];
    EXPECT_EQ(end.ControlIds[0], 0);
    EXPECT_EQ(end.Key[0], 0);
  }
}

TEST(DispStringCatalogue, menu_rows_carry_the_menu_id_and_date_parts_their_numbers) {
  const Ui_DispStringTable* menu = Ui_FindDispStringTable("MyTab_Right_Menu", 0);
  ASSERT_NE(menu, nullptr);
  for (int r = 0; r < menu->RowCount; ++r)
    EXPECT_EQ(menu->Rows[r].ControlIds[0], 900) << menu->Rows[r].Key;
  const Ui_DispStringTable* parts = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 1);
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->RowCount, 8);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(parts->Rows[r].ControlIds[0], r + 1) << parts->Rows[r].Key;
}

class CatalogueFillTest : public KpdTest {
 protected:
  void TearDown() override {
    Ui_ClearDispStringTexts();
    KpdTest::TearDown();
  }
};

// Clearing leaves every text all zero: a filled text, one cut to nothing
// at its first character with the rest left behind, one holding only its
// last character, and the untouched rows.
TEST_F(CatalogueFillTest, clearing_empties_every_text_whole) {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  ASSERT_GT(count, 2u);
  WCHAR* filled = tables[0].Rows[0].Text;
  WCHAR* cut = tables[1].Rows[0].Text;
  WCHAR* last = tables[count - 1].Rows[tables[count - 1].RowCount - 1].Text;
  std::memcpy(filled, u"Paper Source", sizeof u"Paper Source");
  std::memcpy(cut, u"Left behind", sizeof u"Left behind");
  cut[0] = 0;
  last[CFG_DISP_TEXT_CHARS - 1] = u'x';
  Ui_ClearDispStringTexts();
  const WCHAR empty[CFG_DISP_TEXT_CHARS] = {};
  for (size_t t = 0; t < count; ++t)
    for (int r = 0; r < tables[t].RowCount; ++r)
      ASSERT_EQ(std::memcmp(tables[t].Rows[r].Text, empty, sizeof empty), 0)
          << tables[t].Rows[r].Key;
}

TEST_F(CatalogueFillTest, one_section_gives_the_same_text_to_both_tables_it_fills) {
  kpdw::SectionFile file;
  file.AddKeywords("Dlg_InterimAuthenticSetting")
      .AddEntry("Dlg_InterimAuthenticSetting", "", u"Authentication")
      .AddEntry("InterimDATCDateY", "", u"Year")
      .AddEntry("InterimDATCColon", "", u":");
  file.AddKeywords("Property_4").AddEntry("Watermark", "", u"Watermark");
  auto kpd = Open(file.Build());
  ASSERT_TRUE(kpd);

  const Ui_DispStringTable* dialog = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 0);
  const Ui_DispStringTable* parts = Ui_FindDispStringTable("Dlg_InterimAuthenticSetting", 1);
  ASSERT_TRUE(dialog && parts);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Dlg_InterimAuthenticSetting", dialog->Rows), 1);
  EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Dlg_InterimAuthenticSetting", parts->Rows), 1);
  EXPECT_EQ(std::u16string(dialog->Rows[0].Text), u"Authentication");
  EXPECT_EQ(std::u16string(parts->Rows[0].Text), u"Year");
  EXPECT_EQ(std::u16string(parts->Rows[7].Text), u":");

  // Both tables of the stamp and overlay page share the key Watermark.
  for (int occurrence = 0; occurrence < 2; ++occurrence) {
    const Ui_DispStringTable* page = Ui_FindDispStringTable("Property_4", occurrence);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Kpd_LoadDispStringTable(kpd.get(), "Property_4", page->Rows), 1);
    EXPECT_EQ(std::u16string(page->Rows[1].Text), u"Watermark");
  }
}

// The model's own file names every section of the catalogue and gives each
// table's own row a text, so no dialog falls back to its template's texts.
TEST_F(CatalogueFillTest, the_model_file_fills_every_table) {
  KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  for (size_t t = 0; t < count; ++t) {
    for (const char* section : tables[t].Sections) {
      if (!section) break;
      EXPECT_EQ(Kpd_LoadDispStringTable(model.get(), section, tables[t].Rows), 1) << section;
    }
    for (int r = 0; r < tables[t].RowCount; ++r) {
      // A key that an earlier row of the table already has is never filled:
      // only the first row with a key takes its text.
      bool repeated = false;
      for (int earlier = 0; earlier < r; ++earlier)
        repeated |= std::strcmp(tables[t].Rows[earlier].Key, tables[t].Rows[r].Key) == 0;
      if (repeated) {
        EXPECT_EQ(tables[t].Rows[r].Text[0], 0) << tables[t].Rows[r].Key;
        continue;
      }
      EXPECT_NE(tables[t].Rows[r].Text[0], 0)
          << tables[t].Sections[0] << " / " << tables[t].Rows[r].Key;
    }
  }
}

}  // namespace
