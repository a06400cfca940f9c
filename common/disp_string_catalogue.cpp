// The built-in display-string tables of the user-interface libraries, in the
// order in which the start-up loader fills them. Ids and keys are fixed; the
// texts start empty and come from the device description file.
//
// Control ids of item rows: row i of a dialog's table carries the id 1000 + i
// (the dialog templates number their text-bearing controls that way), but
// the My Tab Setting popup's check boxes are 862 to 865; rows whose text is
// read by code carry -1. The My Tab context menu's rows all
// carry the menu's id 900, and the interim authentication date and time
// parts are numbered 1 to 8.
#include "common/disp_string_catalogue.h"

#include <cstring>
#include <iterator>

namespace {

Cfg_DispStringRow g_table000[] = {
    {{1130}, {}, "ViewPrinter"},
    {{1001}, {}, "ViewPaper"},
    {{1002}, {}, "ViewCover"},
    {{1003}, {}, "ViewOverlay"},
    {{1004}, {}, "ViewWatermark"},
    {{1005}, {}, "ViewQuality"},
    {{1006}, {}, "PrinterInfoBT"},
    {{1007}, {}, "EasySet"},
    {{-1}, {}, "EasySetDefaults"},
    {{-1}, {}, "EasySetUntitled"},
    {{1010}, {}, "SaveEasySet"},
    {{1011}, {}, "EditEasySet"},
    {{1012}, {}, "OK"},
    {{1013}, {}, "Cancel"},
    {{1014}, {}, "Default"},
    {{1015}, {}, "Help"},
    {{1016}, {}, "DefaultMediaType"},
    {{1017}, {}, "EntryNameSelect"},
    {},
};

Cfg_DispStringRow g_table001[] = {
    {{167}, {}, "Dlg_SaveEasySet"},   {{1001}, {}, "SaveEasy_Name"},
    {{1002}, {}, "SaveEasy_Comment"}, {{1003}, {}, "SaveEasy_Icon"},
    {{1004}, {}, "SaveEasy_Sharing"}, {},
};

Cfg_DispStringRow g_table002[] = {
    {{220}, {}, "Dlg_SaveEasySet2"},
    {{1001}, {}, "SaveEasy2_Name"},
    {{1002}, {}, "SaveEasy2_Comment"},
    {{1003}, {}, "SaveEasy2_Icon"},
    {{1004}, {}, "SaveEasy2_Sharing"},
    {{1005}, {}, "SaveEasy2_CallItem"},
    {{1006}, {}, "SaveEasy2_Paper"},
    {{1007}, {}, "SaveEasy2_Copies"},
    {{1008}, {}, "SaveEasy2_PaperTypeList"},
    {{1009}, {}, "SaveEasy2_OverlayList"},
    {{1010}, {}, "SaveEasy2_PerPageList"},
    {{1011}, {}, "SaveEasy2_WMList"},
    {{1012}, {}, "SaveEasy2_WMPub"},
    {{1013}, {}, "SaveEasy2_ColorProfile"},
    {{1014}, {}, "SaveEasy2_SelectAll"},
    {{1015}, {}, "SaveEasy2_Default"},
    {},
};

Cfg_DispStringRow g_table003[] = {
    {{168}, {}, "Dlg_EditEasySet"},
    {{1001}, {}, "EditEasy_List"},
    {{1002}, {}, "EditEasy_Num"},
    {{1003}, {}, "EditEasy_Up"},
    {{1004}, {}, "EditEasy_Down"},
    {{1005}, {}, "EditEasy_Del"},
    {{1006}, {}, "EditEasy_Import"},
    {{1007}, {}, "EditEasy_Export"},
    {{1008}, {}, "EditEasy_Name"},
    {{1009}, {}, "EditEasy_Icon"},
    {{1010}, {}, "EditEasy_Sharing"},
    {{1011}, {}, "EditEasy_Comment"},
    {{1012}, {}, "EditEasy_Option"},
    {{1013}, {}, "EditEasy_ShowSetting"},
    {{1014}, {}, "EditEasy_HideSetting"},
    {{-1}, {}, "EditEasy_Control"},
    {{-1}, {}, "EditEasy_Value1"},
    {{-1}, {}, "EditEasy_Value2"},
    {},
};

Cfg_DispStringRow g_table004[] = {
    {{170}, {}, "Dlg_EasySetOpt"},
    {{1001}, {}, "EasyOpt_CallItem"},
    {{1002}, {}, "EasyOpt_Paper"},
    {{1003}, {}, "EasyOpt_Copies"},
    {{1004}, {}, "EasyOpt_PaperTypeList"},
    {{1005}, {}, "EasyOpt_OverlayList"},
    {{1006}, {}, "EasyOpt_PerPageList"},
    {{1007}, {}, "EasyOpt_WMList"},
    {{1008}, {}, "EasyOpt_WMPub"},
    {{1009}, {}, "EasyOpt_ColorProfile"},
    {{1010}, {}, "EasyOpt_MyTabSetting"},
    {{1011}, {}, "EasyOpt_SelectAll"},
    {},
};

Cfg_DispStringRow g_table005[] = {
    {{169}, {}, "Dlg_ImportEasySet"},
    {{1001}, {}, "ImportEasyFile_Name"},
    {{1002}, {}, "ImportEasyFile_Comment"},
    {{-1}, {}, "ImportEasyFile_Filter"},
    {},
};

Cfg_DispStringRow g_table006[] = {
    {{169}, {}, "Dlg_ExportEasySet"},
    {{1001}, {}, "ExportEasyFile_Name"},
    {{1002}, {}, "ExportEasyFile_Comment"},
    {{-1}, {}, "ExportEasyFile_Filter"},
    {},
};

Cfg_DispStringRow g_table007[] = {
    {{3154}, {}, "Dlg_DefaultMediaType"},
    {{1001}, {}, "MediaInfo"},
    {{-1}, {}, "MediaTypeTab"},
    {{-1}, {}, "MediaTypeAutoTab"},
    {{1004}, {}, "MediaType"},
    {{1005}, {}, "MediaWeight"},
    {{1006}, {}, "MediaColor"},
    {{1007}, {}, "MediaPrePunched"},
    {{1008}, {}, "DevStatusCopy"},
    {{1009}, {}, "MediaType_WeightUnitDoc"},
    {},
};

Cfg_DispStringRow g_table008[] = {
    {{800}, {}, "Prop_MyTab1"},
    {{1001}, {}, "MT_Setting"},
    {{1002}, {}, "MT_MoreInfo"},
    {{1003}, {}, "MT_NoMoreInfo"},
    {},
};

Cfg_DispStringRow g_table009[] = {
    {{820}, {}, "Dlg_MyTab_Setting"},
    {{1001}, {}, "MT_ControlList"},
    {{1002}, {}, "MT_LeftList"},
    {{1003}, {}, "MT_RightList"},
    {{1004}, {}, "MT_AddLeft"},
    {{1005}, {}, "MT_AddRight"},
    {{1006}, {}, "MT_Delete"},
    {{1007}, {}, "MT_Up"},
    {{1008}, {}, "MT_Down"},
    {{1009}, {}, "MT_Move"},
    {},
};

Cfg_DispStringRow g_table010[] = {
    {{840}, {}, "Dlg_MyTab_Waiting"},
    {{1001}, {}, "MT_WaitingMessage"},
    {},
};

Cfg_DispStringRow g_table011[] = {
    {{900}, {}, "MRM_Help"},     {{900}, {}, "MRM_MyTab"},  {{900}, {}, "MRM_AddLeft"},
    {{900}, {}, "MRM_AddRight"}, {{900}, {}, "MRM_Delete"}, {{900}, {}, "MRM_Up"},
    {{900}, {}, "MRM_Down"},     {{900}, {}, "MRM_Move"},   {},
};

Cfg_DispStringRow g_table012[] = {
    {{861}, {}, "Dlg_MyTab_Management"}, {{862}, {}, "MT_MngOpen"},  {{863}, {}, "MT_MngShare"},
    {{864}, {}, "MT_MngEdit"},           {{865}, {}, "MT_MngGuide"}, {},
};

Cfg_DispStringRow g_table013[] = {
    {{217}, {}, "Dlg_OffsetSetting"},
    {{1001}, {}, "Offset_SortOn"},
    {{1002}, {}, "Offset_SortOnCopies"},
    {{1003}, {}, "Offset_SortOnCopiesUnit"},
    {{1004}, {}, "Offset_SortOnCopiesRange"},
    {{1005}, {}, "Offset_SortOnSheets"},
    {{1006}, {}, "Offset_SortOnSheetsUnit"},
    {{1007}, {}, "Offset_SortOnSheetsRange"},
    {{1008}, {}, "Offset_SortOnSheetsCopies"},
    {{1009}, {}, "Offset_SortOff"},
    {{1010}, {}, "Offset_SortOffSheets"},
    {{1011}, {}, "Offset_SortOffCopiesUnit"},
    {{1012}, {}, "Offset_SortOffCopiesRange"},
    {{1013}, {}, "Offset_SortOffCopiesRelay"},
    {},
};

Cfg_DispStringRow g_table014[] = {
    {{200}, {}, "Prop_Basic"},
    {{1001}, {}, "PaperSize"},
    {{1002}, {}, "OutPaperSize"},
    {{1003}, {}, "Zoom"},
    {{1004}, {}, "ZoomAuto"},
    {{1005}, {}, "ZoomManual"},
    {{1006}, {}, "Orientation"},
    {{1007}, {}, "Portrait"},
    {{1008}, {}, "Landscape"},
    {{1009}, {}, "MediaType"},
    {{1010}, {}, "InTray"},
    {{1011}, {}, "Copies"},
    {{-1}, {}, "CopiesRange"},
    {{1013}, {}, "Collate"},
    {{1014}, {}, "OutputMethod"},
    {{1015}, {}, "UserSetting"},
    {{1016}, {}, "AuthenticationSetting"},
    {{1017}, {}, "PaperOption1"},
    {{1018}, {}, "PaperOption2"},
    {{1019}, {}, "JobOffset"},
    {{1020}, {}, "FullBleed"},
    {{1021}, {}, "EntryNameSetting_InTray"},
    {{1022}, {}, "OffsetSetting"},
    {{1023}, {}, "FeedDirection"},
    {{1024}, {}, "PaperProfile"},
    {{1025}, {}, "FullBleed_PostCard"},
    {},
};

Cfg_DispStringRow g_table015[] = {
    {{151}, {}, "Dlg_UserPaper"},
    {{1001}, {}, "UserPaper_Width"},
    {{1002}, {}, "UserPaper_Length"},
    {{1003}, {}, "UserPaper_Unit"},
    {{1004}, {}, "UserPaper_MM"},
    {{1005}, {}, "UserPaper_Inch"},
    {},
};

Cfg_DispStringRow g_table016[] = {
    {{226}, {}, "Dlg_PB_UserPaper"},
    {{1001}, {}, "PB_UserPaper_Width"},
    {{1002}, {}, "PB_UserPaper_Length"},
    {{1003}, {}, "PB_UserPaper_Unit"},
    {{1004}, {}, "UserPaper_MM"},
    {{1005}, {}, "UserPaper_Inch"},
    {},
};

Cfg_DispStringRow g_table017[] = {
    {{3312}, {}, "Dlg_PPS_UserPaper"},
    {{1001}, {}, "PPS_UserPaper_Width"},
    {{1002}, {}, "PPS_UserPaper_Length"},
    {{1003}, {}, "PPS_UserPaper_Unit"},
    {{1004}, {}, "UserPaper_MM"},
    {{1005}, {}, "UserPaper_Inch"},
    {},
};

Cfg_DispStringRow g_table018[] = {
    {{164}, {}, "Dlg_MediaTypeAuto"}, {{1001}, {}, "MediaInfo"},
    {{1002}, {}, "MediaType"},        {{1003}, {}, "MediaWeight"},
    {{1004}, {}, "MediaColor"},       {{1005}, {}, "MediaPrePunched"},
    {{1006}, {}, "DevStatusCopy"},    {},
};

Cfg_DispStringRow g_table019[] = {
    {{130}, {}, "Dlg_MediaType"},    {{1001}, {}, "MediaInfo"},     {{1002}, {}, "MediaSettings"},
    {{1003}, {}, "MediaType"},       {{1004}, {}, "MediaWeight"},   {{1005}, {}, "MediaColor"},
    {{1006}, {}, "MediaPrePunched"}, {{1007}, {}, "DevStatusCopy"}, {},
};

Cfg_DispStringRow g_table020[] = {
    {{132}, {}, "Dlg_UserSetting"},
    {{1001}, {}, "SecurePrintSetting"},
    {{1002}, {}, "SecurePrintId"},
    {{1003}, {}, "SecurePrintRange"},
    {{1004}, {}, "SecPassword"},
    {{1005}, {}, "SecPasswordRange"},
    {{1006}, {}, "BoxSave"},
    {{1007}, {}, "BoxFileName"},
    {{1008}, {}, "BoxFileRange"},
    {{1009}, {}, "BoxNum"},
    {{1010}, {}, "BoxNumRange"},
    {{1011}, {}, "Dlg_UserSetting"},
    {{1012}, {}, "HDDSave"},
    {{1013}, {}, "HDDEngine"},
    {{1014}, {}, "HDDContoller"},
    {{1015}, {}, "PopupDocNameDlg"},
    {},
};

Cfg_DispStringRow g_table021[] = {
    {{3362}, {}, "Dlg_DocFileName"},
    {{1001}, {}, "DocFileName"},
    {{1002}, {}, "DocFileNameRange"},
    {},
};

Cfg_DispStringRow g_table022[] = {
    {{2171}, {}, "Dlg_AuthenticationSetting"},
    {{1001}, {}, "UserAuthentication_M"},
    {{1002}, {}, "PublicUser"},
    {{1003}, {}, "RecipientUser"},
    {{1004}, {}, "RecipientUserName"},
    {{1005}, {}, "RecipientPassword"},
    {{1006}, {}, "AuthenticationSVSetting"},
    {{1007}, {}, "AccountTrack_M"},
    {{1008}, {}, "DepartmentName"},
    {{1009}, {}, "DepartmentPassword"},
    {{1010}, {}, "Verify"},
    {},
};

Cfg_DispStringRow g_table023[] = {
    {{2178}, {}, "Dlg_AuthenticationSVSetting"},
    {{1001}, {}, "ServerSetting"},
    {{1002}, {}, "TreeDomainName"},
    {{1003}, {}, "ExpenseCode"},
    {{1004}, {}, "ExpenseCodePassword"},
    {},
};

Cfg_DispStringRow g_table024[] = {
    {{188}, {}, "Dlg_InterimAuthenticSetting"},
    {{1001}, {}, "InterimPublicUser"},
    {{1002}, {}, "InterimVerify"},
    {{1003}, {}, "InterimAuthentic_OK"},
    {{1004}, {}, "InterimAuthentic_Cancel"},
    {},
};

Cfg_DispStringRow g_table025[] = {
    {{1}, {}, "InterimDATCDateY"}, {{2}, {}, "InterimDATCDateM"}, {{3}, {}, "InterimDATCDateD"},
    {{4}, {}, "InterimDATCTimeH"}, {{5}, {}, "InterimDATCTimeM"}, {{6}, {}, "InterimDATCTimeZone"},
    {{7}, {}, "InterimDATCSlush"}, {{8}, {}, "InterimDATCColon"}, {},
};

Cfg_DispStringRow g_table026[] = {
    {{201}, {}, "Prop_Layout"},
    {{1001}, {}, "Nup"},
    {{1002}, {}, "SetNupStyle"},
    {{1003}, {}, "Combination"},
    {{1004}, {}, "Rotate180"},
    {{1005}, {}, "SaveBlankPaper"},
    {{1006}, {}, "Chapter"},
    {{1007}, {}, "ChapterText"},
    {{1008}, {}, "DoubleSides"},
    {{1009}, {}, "AdhesiveBind"},
    {{1010}, {}, "DriverBooklet"},
    {{1011}, {}, "BindingEdge"},
    {{1012}, {}, "BindingShift"},
    {{1013}, {}, "SetBindingShift"},
    {{1014}, {}, "ImageShift"},
    {{1015}, {}, "SetImageShift"},
    {{1016}, {}, "TABImageShift"},
    {{1017}, {}, "SetTABImageShift"},
    {{1018}, {}, "PrintPositionSetting"},
    {},
};

Cfg_DispStringRow g_table027[] = {
    {{116}, {}, "Dlg_SetNupStyle"},   {{1001}, {}, "Nup"},
    {{1002}, {}, "NupStyle"},         {{1003}, {}, "BorderLine"},
    {{1004}, {}, "PosterMarginLine"}, {},
};

Cfg_DispStringRow g_table028[] = {
    {{134}, {}, "Dlg_SetBookletStyle"},
    {{1001}, {}, "BookletBinding"},
    {{1002}, {}, "BookletBorder"},
    {},
};

Cfg_DispStringRow g_table029[] = {
    {{117}, {}, "Dlg_SetBindShift"},
    {{1001}, {}, "BindShift_Mode"},
    {{1002}, {}, "BindShift_Parallel"},
    {{1003}, {}, "BindShift_Auto"},
    {{1004}, {}, "BindShift_Front"},
    {{1005}, {}, "BindShift_Back"},
    {{1006}, {}, "BindShift_Same"},
    {{1007}, {}, "BindShift_Unit"},
    {{1008}, {}, "BindShift_MM"},
    {{1009}, {}, "BindShift_Inch"},
    {},
};

Cfg_DispStringRow g_table030[] = {
    {{136}, {}, "Dlg_SetImgShiftMFP"},
    {{1001}, {}, "ImgShiftMFP_Setup"},
    {{1002}, {}, "ImgShiftMFP_Driver"},
    {{1003}, {}, "ImgShiftMFP_Printer"},
    {{1004}, {}, "ImgShiftMFP_Front"},
    {{1005}, {}, "ImgShiftMFP_FrontL"},
    {{1006}, {}, "ImgShiftMFP_FrontR"},
    {{1007}, {}, "ImgShiftMFP_FLRRng"},
    {{1008}, {}, "ImgShiftMFP_FrontT"},
    {{1009}, {}, "ImgShiftMFP_FrontB"},
    {{1010}, {}, "ImgShiftMFP_FTBRng"},
    {{1011}, {}, "ImgShiftMFP_FrontI"},
    {{1012}, {}, "ImgShiftMFP_FIRng"},
    {{1013}, {}, "ImgShiftMFP_FrontO"},
    {{1014}, {}, "ImgShiftMFP_FORng"},
    {{1015}, {}, "ImgShiftMFP_Back"},
    {{1016}, {}, "ImgShiftMFP_BackL"},
    {{1017}, {}, "ImgShiftMFP_BackR"},
    {{1018}, {}, "ImgShiftMFP_BLRRng"},
    {{1019}, {}, "ImgShiftMFP_BackT"},
    {{1020}, {}, "ImgShiftMFP_BackB"},
    {{1021}, {}, "ImgShiftMFP_BTBRng"},
    {{1022}, {}, "ImgShiftMFP_BackI"},
    {{1023}, {}, "ImgShiftMFP_BIRng"},
    {{1024}, {}, "ImgShiftMFP_BackO"},
    {{1025}, {}, "ImgShiftMFP_BORng"},
    {{1026}, {}, "ImgShiftMFP_Auto"},
    {{1027}, {}, "ImgShiftMFP_Unit"},
    {{1028}, {}, "ImgShiftMFP_MM"},
    {{1029}, {}, "ImgShiftMFP_Inch"},
    {},
};

Cfg_DispStringRow g_table031[] = {
    {{3366}, {}, "Dlg_SetImgShiftPOD"},
    {{1001}, {}, "ImgShiftMFP_Unit"},
    {{1002}, {}, "ImgShiftMFP_MM"},
    {{1003}, {}, "ImgShiftMFP_Inch"},
    {{1004}, {}, "ImgShiftMFP_Auto"},
    {{1005}, {}, "ImgShiftMFP_Front"},
    {{1006}, {}, "ImgShiftPOD_FrontR"},
    {{1007}, {}, "ImgShiftPOD_FrontT"},
    {{1008}, {}, "ImgShiftMFP_Back"},
    {{1009}, {}, "ImgShiftPOD_BackR"},
    {{1010}, {}, "ImgShiftPOD_BackT"},
    {{-1}, {}, "ImgShiftPOD_Tab1"},
    {{1012}, {}, "ImgShiftMFP_FrontI"},
    {{1013}, {}, "ImgShiftMFP_BackI"},
    {{-1}, {}, "ImgShiftPOD_Tab2"},
    {{1015}, {}, "ImgShiftPOD_FrontI"},
    {{1016}, {}, "ImgShiftPOD_Precision"},
    {{1017}, {}, "ImgShiftMFP_FrontO"},
    {{1018}, {}, "ImgShiftPOD_BackI"},
    {{1019}, {}, "ImgShiftMFP_BackO"},
    {},
};

Cfg_DispStringRow g_table032[] = {
    {{163}, {}, "Dlg_PrintPosition"},    {{1001}, {}, "PrnPos_TopEdge"},
    {{1002}, {}, "PrnPos_Center"},       {{1003}, {}, "PrnPos_BackEdge"},
    {{1004}, {}, "PrnPos_Direction_ST"}, {},
};

Cfg_DispStringRow g_table033[] = {
    {{202}, {}, "Prop_Finisher"},
    {{1001}, {}, "Staple"},
    {{1002}, {}, "StapleWidth"},
    {{1003}, {}, "HolePunch"},
    {{1004}, {}, "CenterStaple"},
    {{1005}, {}, "CenterErase"},
    {{1006}, {}, "Folding"},
    {{1007}, {}, "Trim"},
    {{1008}, {}, "DivideOutput"},
    {{1009}, {}, "DivideFinish"},
    {{1010}, {}, "DivideFinishRange"},
    {{1011}, {}, "OutputTray"},
    {{1012}, {}, "OutputOrder"},
    {{1013}, {}, "PileMode"},
    {{1014}, {}, "Tandem"},
    {{1015}, {}, "RingBinding"},
    {{1016}, {}, "SetRingBinding"},
    {{1017}, {}, "PerfectBinding"},
    {{1018}, {}, "SetPerfectBinding"},
    {{1019}, {}, "PaperArrangement"},
    {{1020}, {}, "TabPaperEjection"},
    {{1021}, {}, "SetCenterStaple"},
    {{1022}, {}, "Crease"},
    {{1023}, {}, "CreaseSetting"},
    {{1024}, {}, "Slit"},
    {{1025}, {}, "SlitSetting"},
    {},
};

Cfg_DispStringRow g_table034[] = {
    {{232}, {}, "Dlg_RingBinding"},  {{1001}, {}, "RB_FrontFace"},
    {{1002}, {}, "RB_FrontFaceOut"}, {{1003}, {}, "RB_FrontFaceIn"},
    {{1004}, {}, "RB_BackFace"},     {{1005}, {}, "RB_BackFaceOut"},
    {{1006}, {}, "RB_BackFaceIn"},   {},
};

Cfg_DispStringRow g_table035[] = {
    {{2309}, {}, "Dlg_PerfectBinding"},
    {{1001}, {}, "PBCoverMode"},
    {{1002}, {}, "PBCoverTray"},
    {{1003}, {}, "PBCoverSize"},
    {{1004}, {}, "PBCoverDuplex"},
    {{1005}, {}, "PBCoverTriming"},
    {{1006}, {}, "PBSpinWidth"},
    {{1007}, {}, "PBSpinWidthRange"},
    {{1008}, {}, "EntryNameSetting_PBTray"},
    {{1009}, {}, "PBCoverGlossyMode"},
    {{1010}, {}, "PBCoverCrease"},
    {},
};

Cfg_DispStringRow g_table036[] = {
    {{2322}, {}, "Dlg_TABImageShift"},
    {{1001}, {}, "TABImageShiftValue"},
    {{1002}, {}, "TABImageShiftRange"},
    {},
};

Cfg_DispStringRow g_table037[] = {
    {{3600}, {}, "Dlg_SetCenterStaple"},
    {{1001}, {}, "CenterStapleCount"},
    {{1002}, {}, "SquareFold"},
    {{1003}, {}, "SquareFoldSpin"},
    {},
};

Cfg_DispStringRow g_table038[] = {
    {{3700}, {}, "Dlg_CreaseSetting"},
    {{1001}, {}, "Crease_Unit"},
    {{1002}, {}, "Crease_MM"},
    {{1003}, {}, "Crease_Inch"},
    {{1004}, {}, "Crease_Pos"},
    {{1005}, {}, "Crease_cb"},
    {{1006}, {}, "Crease_One_Pos"},
    {{1007}, {}, "Crease_One_Range"},
    {{1008}, {}, "Crease_Two_Pos"},
    {{1009}, {}, "Crease_Two_Range"},
    {{1010}, {}, "Crease_Tri_Pos"},
    {{1011}, {}, "Crease_Tri_Range"},
    {{1012}, {}, "Crease_For_Pos"},
    {{1013}, {}, "Crease_For_Range"},
    {},
};

Cfg_DispStringRow g_table039[] = {
    {{3650}, {}, "Dlg_SlitSetting"},
    {{1001}, {}, "TrimPostion"},
    {{1002}, {}, "SlitGroup"},
    {{1003}, {}, "Slit_cb"},
    {{1004}, {}, "TopSlitPostion"},
    {{1005}, {}, "BottomSlitPostion"},
    {{1006}, {}, "BodySlitPostion"},
    {{1007}, {}, "Slit_Unit"},
    {{1008}, {}, "Slit_MM"},
    {{1009}, {}, "Slit_Inch"},
    {},
};

Cfg_DispStringRow g_table040[] = {
    {{203}, {}, "Prop_CoverPage"},
    {{1001}, {}, "PerPageSetting"},
    {{1002}, {}, "PerPageEdit"},
    {{1003}, {}, "FrontCover"},
    {{1004}, {}, "FCoverTray"},
    {{1005}, {}, "BackCover"},
    {{1006}, {}, "BCoverTray"},
    {{1007}, {}, "OHP_Interleave"},
    {{1008}, {}, "OHPIntTray"},
    {{1009}, {}, "PIFrontCover"},
    {{1010}, {}, "PIFInsertPage"},
    {{1011}, {}, "PIFRange"},
    {{1012}, {}, "PIBackCover"},
    {{1013}, {}, "PIBInsertPage"},
    {{1014}, {}, "PIBRange"},
    {{1015}, {}, "EntryNameSetting_FCTray"},
    {{1016}, {}, "EntryNameSetting_BCTray"},
    {{1017}, {}, "FCover_PaperProfile"},
    {{1018}, {}, "BCover_PaperProfile"},
    {},
};

Cfg_DispStringRow g_table041[] = {
    {{2297}, {}, "Dlg_PerPageSetting"},
    {{1001}, {}, "PerPageSettingList"},
    {{1002}, {}, "PerPageListName"},
    {{-1}, {}, "PerPageListNum"},
    {{-1}, {}, "PerPageListPrintType"},
    {{-1}, {}, "PerPageListTabPaper"},
    {{-1}, {}, "PerPageListPaperSrc"},
    {{-1}, {}, "PerPageListFeedDirection"},
    {{-1}, {}, "PerPageListStaple"},
    {{-1}, {}, "PerPageListStapleWidth"},
    {{-1}, {}, "PerPageListHolePunch"},
    {{-1}, {}, "PerPageListStapleEnd"},
    {{-1}, {}, "PerPageListCaption"},
    {{-1}, {}, "PerPageListCapPos"},
    {{-1}, {}, "PPSListInsertPage"},
    {{-1}, {}, "PPSListEntryPaperName"},
    {{-1}, {}, "PerPageListOutPaperSize"},
    {{-1}, {}, "PerPageListPaperProfile"},
    {{-1}, {}, "PPList_PrintTypeStart"},
    {{-1}, {}, "PPList_PrintTypeEnd"},
    {{1020}, {}, "PerPageListNameEdit"},
    {{1021}, {}, "PerPageListUp"},
    {{1022}, {}, "PerPageListDown"},
    {{1023}, {}, "PerPageListAdd"},
    {{1024}, {}, "PerPageListDelete"},
    {{1025}, {}, "PerPageListAllDel"},
    {{1026}, {}, "PerPageTabPosition"},
    {{1027}, {}, "PerPageAddEdit"},
    {{1028}, {}, "PerPageNumber"},
    {{1029}, {}, "PerPageNumExp"},
    {{1030}, {}, "PPSInsertPage"},
    {{1031}, {}, "PPSInsertPageRange"},
    {{1032}, {}, "PerPageSettingChange"},
    {{1033}, {}, "PerPageCaption"},
    {{1034}, {}, "PerPageCaptionDetail"},
    {{1035}, {}, "PerPagePunchSetting"},
    {{1036}, {}, "PerPageStapleSetting"},
    {{1037}, {}, "PerPageTabPaperSetting"},
    {{-1}, {}, "PPView_PrintType"},
    {{-1}, {}, "PPView_TabPosition"},
    {{-1}, {}, "PPView_PageNumber"},
    {{-1}, {}, "PerPageListGlossyMode"},
    {},
};

Cfg_DispStringRow g_table042[] = {
    {{138}, {}, "Dlg_PerPageListName"},
    {{1001}, {}, "PerPageEditListName"},
    {},
};

Cfg_DispStringRow g_table043[] = {
    {{139}, {}, "Dlg_PerPagePunch"},
    {{1001}, {}, "PerPagePunch"},
    {},
};

Cfg_DispStringRow g_table044[] = {
    {{153}, {}, "Dlg_PerPageStaple"},
    {{1001}, {}, "PerPageStaple"},
    {},
};

Cfg_DispStringRow g_table045[] = {
    {{140}, {}, "Dlg_TabPaperSettings"},  {{1001}, {}, "TabPaperType"},
    {{1002}, {}, "TabPaperSettings"},     {{1003}, {}, "TabPaperListName"},
    {{1004}, {}, "TabPaperPaper"},        {{1005}, {}, "TabPaperPaperSize"},
    {{1006}, {}, "TabPaperNumofTab"},     {{1007}, {}, "TabPaperPositionAdj"},
    {{1008}, {}, "TabPaperSpaceAbove"},   {{1009}, {}, "TabPaperSpAboveRange"},
    {{1010}, {}, "TabPaperSpaceBelow"},   {{1011}, {}, "TabPaperSpBelowRange"},
    {{1012}, {}, "TabPaperGap"},          {{1013}, {}, "TabPaperGapRange"},
    {{1014}, {}, "TabPaperTextPosition"}, {{1015}, {}, "TabPaperTextPosRange"},
    {{-1}, {}, "TabPaperViewTopSpace"},   {{-1}, {}, "TabPaperViewBtmSpace"},
    {{-1}, {}, "TabPaperViewGap"},        {{-1}, {}, "TabPaperViewTextPos"},
    {{-1}, {}, "PPView_TabPositionNUM"},  {},
};

Cfg_DispStringRow g_table046[] = {
    {{141}, {}, "Dlg_TabTextDetails"},
    {{1001}, {}, "TabText"},
    {{1002}, {}, "TabTextOrientation"},
    {{1003}, {}, "TabTextPositionV"},
    {{1004}, {}, "TabTextPositionH"},
    {{1005}, {}, "TabTextFontSetting"},
    {{1006}, {}, "TabTextFontName"},
    {{1007}, {}, "TabTextFontStyle"},
    {{1008}, {}, "TabTextColor"},
    {{1009}, {}, "TabTextFontSize"},
    {},
};

Cfg_DispStringRow g_table047[] = {
    {{204}, {}, "Prop_WatermarksForms"},
    {{1001}, {}, "Watermark"},
    {{1002}, {}, "WM_AddEdit"},
    {{1003}, {}, "Overlay"},
    {{1004}, {}, "Ovl_Create"},
    {{1005}, {}, "Overlay_Switch"},
    {{1006}, {}, "Ovl_Info"},
    {{1007}, {}, "Ovl_hostDevice_Info"},
    {{1008}, {}, "CopyProtect"},
    {{1009}, {}, "CopyProtectDetail"},
    {{1010}, {}, "Numbering"},
    {{1011}, {}, "DateTime"},
    {{1012}, {}, "PageNumber"},
    {{1013}, {}, "DateTimePageDetail"},
    {{1014}, {}, "HeaderFooter"},
    {{1015}, {}, "HeaderFooter_op"},
    {{1016}, {}, "HeaderFooterDetail"},
    {{1017}, {}, "NumberingDetail"},
    {{1018}, {}, "CropMark"},
    {{1019}, {}, "CropMarkDetail"},
    {},
};

Cfg_DispStringRow g_table048[] = {
    {{190}, {}, "Prop_WatermarksForms"},
    {{1001}, {}, "Watermark"},
    {{1002}, {}, "WM_AddEdit"},
    {{1003}, {}, "Overlay"},
    {{1004}, {}, "Ovl_Create"},
    {{1005}, {}, "Ovl_Info"},
    {{1006}, {}, "Ovl_hostDevice_Info"},
    {{1007}, {}, "CopyProtect"},
    {{1008}, {}, "CopyProtectDetail"},
    {{1009}, {}, "Overlay_Switch"},
    {},
};

Cfg_DispStringRow g_table049[] = {
    {{225}, {}, "Dlg_CropMark"},
    {{1001}, {}, "CM_Position"},
    {{1002}, {}, "CM_CornerType"},
    {{1003}, {}, "CM_CornerLength"},
    {{1004}, {}, "CM_CornerLength_Range"},
    {{1005}, {}, "CM_Offset"},
    {{1006}, {}, "CM_OffsetX"},
    {{1007}, {}, "CM_OffsetX_Range"},
    {{1008}, {}, "CM_OffsetY"},
    {{1009}, {}, "CM_OffsetY_Range"},
    {{1010}, {}, "CM_WithImposition"},
    {{1011}, {}, "CM_WithDuplex"},
    {},
};

Cfg_DispStringRow g_table050[] = {
    {{142}, {}, "Dlg_HeaderFooter"},
    {{1001}, {}, "HF_Numbering"},
    {{1002}, {}, "HF_Type"},
    {{1003}, {}, "HF_PagetoPrint"},
    {{1004}, {}, "HF_StartNumber"},
    {{1005}, {}, "HF_PageStartNumRange"},
    {{1006}, {}, "HF_Color"},
    {{1007}, {}, "HF_DateTime"},
    {{1008}, {}, "HF_DatePagetoPrint"},
    {{1009}, {}, "HF_PageNumber"},
    {{1010}, {}, "HF_PrintPage"},
    {{1011}, {}, "HF_StartPage"},
    {{1012}, {}, "HF_StartPageRange"},
    {{1013}, {}, "HF_PageStartNumber"},
    {{1014}, {}, "HF_PageStartNumRange"},
    {},
};

Cfg_DispStringRow g_table051[] = {
    {{143}, {}, "Dlg_HeaderFooter"}, {{1001}, {}, "HF_Numbering"},
    {{1002}, {}, "HF_Type"},         {{1003}, {}, "HF_PagetoPrint"},
    {{1004}, {}, "HF_StartNumber"},  {{1005}, {}, "HF_PageStartNumRange"},
    {{1006}, {}, "HF_Color"},        {},
};

Cfg_DispStringRow g_table052[] = {
    {{185}, {}, "Dlg_HeaderFooterEdit"}, {{1001}, {}, "HFE_DevSetting"},
    {{-1}, {}, "HFE_Detail_PrintItem"},  {{-1}, {}, "HFE_Detail_Header"},
    {{-1}, {}, "HFE_Detail_Footer"},     {{-1}, {}, "HFE_Detail_String"},
    {{-1}, {}, "HFE_Detail_DateTime"},   {{-1}, {}, "HFE_Detail_SerialNum"},
    {{-1}, {}, "HFE_Detail_JobNum"},     {{-1}, {}, "HFE_Detail_UserName"},
    {{-1}, {}, "HFE_Detail_ON"},         {{-1}, {}, "HFE_Detail_OFF"},
    {{-1}, {}, "HFE_Detail_Unknown"},    {{1013}, {}, "HFE_DistributionNumber"},
    {{1014}, {}, "HFE_PrintHeader"},     {{1015}, {}, "HFE_PrintFooter"},
    {{1016}, {}, "HFE_StartNumber"},     {{1017}, {}, "HFE_DistributionNumEdit"},
    {{1018}, {}, "HFE_PagetoPrint"},     {{1019}, {}, "HFE_TextColor"},
    {{1020}, {}, "HFE_HeaderPosition"},  {{1021}, {}, "HFE_FooterPosition"},
    {{1022}, {}, "HFE_RefreshOption"},   {},
};

Cfg_DispStringRow g_table053[] = {
    {{193}, {}, "Dlg_NumberingEdit"},     {{1001}, {}, "NME_Type"},
    {{1002}, {}, "NME_PagetoPrint"},      {{1003}, {}, "NME_StartNumber"},
    {{1004}, {}, "NME_StartNumberRange"}, {{1005}, {}, "NME_Color"},
    {{1006}, {}, "NME_Density"},          {},
};

Cfg_DispStringRow g_table054[] = {
    {{144}, {}, "Dlg_CopyProtect"},
    {{1001}, {}, "CopyProtectType"},
    {{1002}, {}, "CP_StampText"},
    {{1003}, {}, "CP_FixedStamp"},
    {{1004}, {}, "CP_RecordStamp"},
    {{1005}, {}, "CP_DateTime"},
    {{1006}, {}, "CP_Date"},
    {{1007}, {}, "CP_Time"},
    {{1008}, {}, "CP_SerialNumber"},
    {{1009}, {}, "CP_Color"},
    {{1010}, {}, "CP_Density"},
    {{1011}, {}, "CP_Pattern"},
    {{1012}, {}, "CP_Contrast"},
    {{1013}, {}, "CP_PatternSize"},
    {{1014}, {}, "CP_PatternOverWrite"},
    {{1015}, {}, "CP_Angle"},
    {},
};

Cfg_DispStringRow g_table055[] = {
    {{2124}, {}, "Dlg_CopyProtectEdit"},
    {{1001}, {}, "CPE_PrintItem"},
    {{1002}, {}, "CPE_Type"},
    {{1003}, {}, "CPE_String"},
    {{1004}, {}, "CPE_DateTime"},
    {{1005}, {}, "CPE_DateTimeFormat"},
    {{1006}, {}, "CPE_DateTimeEdit"},
    {{1007}, {}, "CPE_SerialNumber"},
    {{1008}, {}, "CPE_DistributionNumber"},
    {{1009}, {}, "CPE_StartNumber"},
    {{1010}, {}, "CPE_DistributionNumEdit"},
    {{1011}, {}, "CPE_JobNumber"},
    {{1012}, {}, "CPE_TextSetting"},
    {{1013}, {}, "CPE_TextSize"},
    {{1014}, {}, "CPE_TextAngle"},
    {{1015}, {}, "CPE_CompositeMethod"},
    {{1016}, {}, "CPE_CopyProtect"},
    {{1017}, {}, "CPE_Stamp"},
    {{1018}, {}, "CPE_CopyProtectSetting"},
    {{1019}, {}, "CPE_CP_Effect"},
    {{1020}, {}, "CPE_CP_Placement"},
    {{1021}, {}, "CPE_CP_Pattern"},
    {{1022}, {}, "CPE_CP_Color"},
    {{1023}, {}, "CPE_CP_DensitySetting"},
    {{1024}, {}, "CPE_StampSetting"},
    {{1025}, {}, "CPE_SS_Placement"},
    {{1026}, {}, "CPE_SS_Color"},
    {{1027}, {}, "CPE_SS_DensitySetting"},
    {{1028}, {}, "CPE_RefreshOption"},
    {{1029}, {}, "CPE_Printitem_Default"},
    {},
};

Cfg_DispStringRow g_table056[] = {
    {{3270}, {}, "Dlg_CopyProtectDrvEdit"},
    {{1001}, {}, "CPDE_Effect"},
    {{1002}, {}, "CPDE_Placement"},
    {{1003}, {}, "CPDE_Pattern"},
    {{1004}, {}, "CPDE_Color"},
    {{1005}, {}, "CPDE_String"},
    {{1006}, {}, "CPDE_Font"},
    {{1007}, {}, "CPDE_TextSize"},
    {{1008}, {}, "CPDE_TextAngle"},
    {{1009}, {}, "Default"},
    {},
};

Cfg_DispStringRow g_table057[] = {
    {{198}, {}, "Dlg_CopyProtectEdit"},
    {{1001}, {}, "CPE_CP_Pattern"},
    {{1002}, {}, "CPE_String"},
    {},
};

Cfg_DispStringRow g_table058[] = {
    {{215}, {}, "Dlg_CopyProtect2Edit"},
    {{1001}, {}, "CopyProtect_op"},
    {{1002}, {}, "CSE_Password"},
    {{1003}, {}, "CSE_PasswordRange"},
    {{1004}, {}, "CSE_Type"},
    {{1005}, {}, "CSE_String"},
    {{1006}, {}, "CSE_DateTime"},
    {{1007}, {}, "CSE_DateTimeFormat"},
    {{1008}, {}, "CSE_DateTimeEdit"},
    {{1009}, {}, "CSE_SerialNumber"},
    {{1010}, {}, "CSE_DistributionNumber"},
    {{1011}, {}, "CSE_StartNumber"},
    {{1012}, {}, "CSE_DistributionNumEdit"},
    {{1013}, {}, "CSE_JobNumber"},
    {{1014}, {}, "CSE_RefreshOption"},
    {{1015}, {}, "CSE_Detail"},
    {{1016}, {}, "CSE_TextSize"},
    {{1017}, {}, "CSE_TextAngle"},
    {{1018}, {}, "CSE_CP_Color"},
    {{1019}, {}, "CSE_CP_ColorSetting"},
    {{1020}, {}, "CSE_CP_Placement"},
    {{1021}, {}, "CSE_CP_Pattern"},
    {{1022}, {}, "CSE_CP_Effect"},
    {},
};

Cfg_DispStringRow g_table059[] = {
    {{108}, {}, "Dlg_CreateOvlForm"},
    {{1001}, {}, "OvlCreate_FormName"},
    {},
};

Cfg_DispStringRow g_table060[] = {
    {{108}, {}, "Dlg_ImportOvlForm"},
    {{1001}, {}, "OvlImport_FormName"},
    {},
};

Cfg_DispStringRow g_table061[] = {
    {{127}, {}, "Dlg_ManageOvlForm"},
    {{1001}, {}, "OvlForm_Available"},
    {{1002}, {}, "OvlForm_DrvList"},
    {{-1}, {}, "OvlForm_FileNameList"},
    {{-1}, {}, "OvlForm_FormNameList"},
    {{-1}, {}, "OvlForm_LocationList"},
    {{1006}, {}, "OvlForm_Add"},
    {{1007}, {}, "OvlForm_AddAll"},
    {{1008}, {}, "OvlForm_Remove"},
    {{1009}, {}, "OvlForm_New"},
    {{1010}, {}, "OvlForm_Edit"},
    {{1011}, {}, "OvlForm_FileName"},
    {{1012}, {}, "OvlForm_FormName"},
    {{1013}, {}, "OvlForm_Location"},
    {},
};

Cfg_DispStringRow g_table062[] = {
    {{119}, {}, "Dlg_OverlayInfo"},   {{1001}, {}, "Ovl_SelectForm"},
    {{1002}, {}, "OvlInfo_Info"},     {{-1}, {}, "OvlInfo_FormName"},
    {{-1}, {}, "OvlInfo_FileName"},   {{-1}, {}, "OvlInfo_Folder"},
    {{-1}, {}, "OvlInfo_Paper"},      {{-1}, {}, "OvlInfo_Orientation"},
    {{-1}, {}, "OvlInfo_Color"},      {{-1}, {}, "OvlInfo_Resolution"},
    {{1010}, {}, "Ovl_Browse"},       {{1011}, {}, "Ovl_Del"},
    {{1012}, {}, "Ovl_PrintMethod"},  {{1013}, {}, "Ovl_Pages"},
    {{1014}, {}, "Ovl_Placement"},    {{1015}, {}, "Ovl_ManageForm"},
    {{1016}, {}, "Ovl_Download"},     {{1017}, {}, "Ovl_Default"},
    {{1018}, {}, "Ovl_OtherPages"},   {{-1}, {}, "OvlInfo_FirstPage"},
    {{-1}, {}, "OvlInfo_OtherPages"}, {},
};

Cfg_DispStringRow g_table063[] = {
    {{3108}, {}, "Dlg_DevOverlayInfo"},
    {{1001}, {}, "DevOverlayInfoList"},
    {{-1}, {}, "DevOvlSurface"},
    {{-1}, {}, "DevOvlBack"},
    {{-1}, {}, "DevOvlName"},
    {{-1}, {}, "DevOvlPaper"},
    {{-1}, {}, "DevOvlOrientation"},
    {{-1}, {}, "DevOvlColor"},
    {{-1}, {}, "DevOvlResolution"},
    {{-1}, {}, "DevOvlDate"},
    {{-1}, {}, "DevOvl_OFF"},
    {{-1}, {}, "DevOvl_Unknown"},
    {{-1}, {}, "DevOvlXAPI_A3"},
    {{-1}, {}, "DevOvlXAPI_B4"},
    {{-1}, {}, "DevOvlXAPI_A4"},
    {{-1}, {}, "DevOvlXAPI_B5"},
    {{-1}, {}, "DevOvlXAPI_A5"},
    {{-1}, {}, "DevOvlXAPI_B6"},
    {{-1}, {}, "DevOvlXAPI_A6"},
    {{-1}, {}, "DevOvlXAPI_8x13"},
    {{-1}, {}, "DevOvlXAPI_8qtr13"},
    {{-1}, {}, "DevOvlXAPI_8half13"},
    {{-1}, {}, "DevOvlXAPI_220330mm"},
    {{-1}, {}, "DevOvlXAPI_8half13half"},
    {{-1}, {}, "DevOvlXAPI_8hq13qtr"},
    {{-1}, {}, "DevOvlXAPI_11x17inch"},
    {{-1}, {}, "DevOvlXAPI_8half14"},
    {{-1}, {}, "DevOvlXAPI_8half11"},
    {{-1}, {}, "DevOvlXAPI_7qtr10half"},
    {{-1}, {}, "DevOvlXAPI_5half8half"},
    {{-1}, {}, "DevOvlXAPI_JpnPostcard"},
    {{-1}, {}, "DevOvlXAPI_4x6Postcard"},
    {{-1}, {}, "DevOvlXAPI_8K"},
    {{-1}, {}, "DevOvlXAPI_16K"},
    {{-1}, {}, "DevOvlXAPI_E_Size"},
    {{-1}, {}, "DevOvlXAPI_L_Sise"},
    {{-1}, {}, "DevOvlXAPI_9cm13cm"},
    {{-1}, {}, "DevOvlXAPI_10cm15cm"},
    {{-1}, {}, "DevOvlXAPI_13cm18cm"},
    {{-1}, {}, "DevOvlXAPI_4x6inch"},
    {{-1}, {}, "DevOvlXAPI_3x5inch"},
    {{-1}, {}, "DevOvlXAPI__2qtr13qtr1"},
    {{-1}, {}, "DevOvlXAPI_UserPaper"},
    {{-1}, {}, "DevOvlXAPI_Portrait"},
    {{-1}, {}, "DevOvlXAPI_Landscape"},
    {{-1}, {}, "DevOvlXAPI_FullColor"},
    {{-1}, {}, "DevOvlXAPI_Black"},
    {{-1}, {}, "DevOvlXAPI_600dpi"},
    {{1048}, {}, "DevOvlGetDevInfo"},
    {{1049}, {}, "DevOvlSurfacePrint"},
    {{1050}, {}, "DevOvlSurfaceSelName"},
    {{1051}, {}, "DevOvlSurfaceDev"},
    {{1052}, {}, "DevOvlSurfaceSelColor"},
    {{1053}, {}, "DevOvlSurfaceSelDensity"},
    {{1054}, {}, "DevOvlSurfaceSelPlacement"},
    {{1055}, {}, "DevOvlBackPrint"},
    {{1056}, {}, "DevOvlBackSelName"},
    {{1057}, {}, "DevOvlBackDev"},
    {{1058}, {}, "DevOvlBackSelColor"},
    {{1059}, {}, "DevOvlBackSelDensity"},
    {{1060}, {}, "DevOvlBackSelPlacement"},
    {{1061}, {}, "DevOvlSameSurface"},
    {{1062}, {}, "DevOvlPages"},
    {},
};

Cfg_DispStringRow g_table064[] = {
    {{3141}, {}, "Dlg_DevOvlDevFile"}, {{1001}, {}, "DevOvlDevFileList"},
    {{-1}, {}, "DevOvlDevListNO"},     {{-1}, {}, "DevOvlDevListName"},
    {{-1}, {}, "DevOvlDevListPaper"},  {{-1}, {}, "DevOvlDevListOrientation"},
    {{-1}, {}, "DevOvlDevListColor"},  {{-1}, {}, "DevOvlDevListResolution"},
    {{-1}, {}, "DevOvlDevListDate"},   {},
};

Cfg_DispStringRow g_table065[] = {
    {{111}, {}, "Dlg_Watermark"},
    {{1450}, {}, "WM_Current"},
    {{1682}, {}, "WM_Name"},
    {{1683}, {}, "WM_String"},
    {{1602}, {}, "WM_Add"},
    {{1684}, {}, "WM_Delete"},
    {{1441}, {}, "WM_Position"},
    {{1442}, {}, "WM_Pos_X"},
    {{1446}, {}, "WM_Pos_Y"},
    {{1342}, {}, "WM_Pos_Center"},
    {{1383}, {}, "WM_Angle"},
    {{1384}, {}, "WM_AngleDegree"},
    {{1685}, {}, "WM_Font"},
    {{1686}, {}, "WM_Style"},
    {{1687}, {}, "WM_Color"},
    {{1688}, {}, "WM_Size"},
    {{1690}, {}, "WM_SizePointRange"},
    {{1691}, {}, "WM_Box"},
    {{1385}, {}, "WM_TextDensity"},
    {{1694}, {}, "WM_DensityLight"},
    {{1695}, {}, "WM_DensityThick"},
    {{1581}, {}, "WM_Sharing"},
    {{1679}, {}, "WM_Up"},
    {{1680}, {}, "WM_Down"},
    {{1056}, {}, "WM_Transparent"},
    {{1054}, {}, "WM_FirstPage"},
    {{1234}, {}, "WM_Repeat"},
    {},
};

Cfg_DispStringRow g_table066[] = {
    {{2083}, {}, "Dlg_DateTimeFormat"},
    {{1001}, {}, "DateFormat"},
    {{1002}, {}, "TimeFormat"},
    {{1003}, {}, "DateTimeFont"},
    {{1004}, {}, "DateTimeFontSize"},
    {{1005}, {}, "DateTimePreview"},
    {},
};

Cfg_DispStringRow g_table067[] = {
    {{2055}, {}, "Dlg_DateTimePageEdit"},    {{1001}, {}, "DPE_DateTime"},
    {{1002}, {}, "DPE_DateTimeFormat"},      {{1003}, {}, "DPE_DateTimeEdit"},
    {{1004}, {}, "DPE_DateTimePagetoPrint"}, {{1005}, {}, "DPE_DateTimeColor"},
    {{1006}, {}, "DPE_DateTimePosition"},    {{1007}, {}, "DPE_PageNumber"},
    {{1008}, {}, "DPE_PageNumStartPage"},    {{1009}, {}, "DPE_PageNumStartPageRange"},
    {{1010}, {}, "DPE_PageNumStartNum"},     {{1011}, {}, "DPE_PageNumStartNumRange"},
    {{1012}, {}, "DPE_PageNumStartNum2"},    {{1013}, {}, "DPE_PageNumStartNum2Edit"},
    {{1014}, {}, "DPE_PageNumPrintCover"},   {{1015}, {}, "DPE_PageNumColor"},
    {{1016}, {}, "DPE_PageNumPosition"},     {},
};

Cfg_DispStringRow g_table068[] = {
    {{223}, {}, "Dlg_DateTimePageEdit"},       {{1001}, {}, "DPE_DateTime"},
    {{1002}, {}, "DPE_DateTimeFormat"},        {{1003}, {}, "DPE_DateTimeEdit"},
    {{1004}, {}, "DPE_DateTimePagetoPrint"},   {{1005}, {}, "DPE_DateTimeColor"},
    {{1006}, {}, "DPE_DateTimePosition"},      {{1007}, {}, "DPE_PageNumber"},
    {{1008}, {}, "DPE_PageNumStartPage"},      {{1009}, {}, "DPE_PageNumStartPageRange"},
    {{1010}, {}, "DPE_PageNumStartNum"},       {{1011}, {}, "DPE_PageNumStartNum2Edit"},
    {{1012}, {}, "DPE_PageNumSkipPages"},      {{1013}, {}, "DPE_PageNumColor"},
    {{1014}, {}, "DPE_PageNumPosition"},       {{1015}, {}, "DPE_Numbering"},
    {{1016}, {}, "DPE_NumberingStartNum"},     {{1017}, {}, "DPE_NumberingStartNumEdit"},
    {{1018}, {}, "DPE_Numbering_PagetoPrint"}, {{1019}, {}, "DPE_NumberingColor"},
    {{1020}, {}, "DPE_NumberingPosition"},     {},
};

Cfg_DispStringRow g_table069[] = {
    {{191}, {}, "Dlg_DateTimePageEdit"},     {{1001}, {}, "DPE_DateTime"},
    {{1002}, {}, "DPE_DateTimePagetoPrint"}, {{1003}, {}, "DPE_PageNumber"},
    {{1004}, {}, "DPE_PageNumStartPage"},    {{1005}, {}, "DPE_PageNumStartPageRange"},
    {{1006}, {}, "DPE_PageNumStartNum"},     {{1007}, {}, "DPE_PageNumStartNumRange"},
    {{1008}, {}, "DPE_PageNumSkipPages"},    {},
};

Cfg_DispStringRow g_table070[] = {
    {{224}, {}, "Dlg_NumberingEdit2"}, {{1001}, {}, "NME2_Style"},
    {{1002}, {}, "NME2_StartNumber"},  {{1003}, {}, "NME2_StartNumberRange"},
    {{1004}, {}, "NME2_FontSize"},     {},
};

Cfg_DispStringRow g_table071[] = {
    {{2551}, {}, "Dlg_PageNumStartNum"},
    {{1001}, {}, "DPE_PN_PageNumFormat"},
    {{1002}, {}, "DPE_PN_ChapterNum"},
    {{1003}, {}, "DPE_PN_ChapterNumRange"},
    {{1004}, {}, "DPE_PageNumStartNum"},
    {{1005}, {}, "DPE_PageNumStartNumRange"},
    {{1006}, {}, "DPE_PN_Font"},
    {{1007}, {}, "DPE_PN_FontSize"},
    {{1008}, {}, "DPE_PN_Preview"},
    {{1009}, {}, "DPE_PN_ChapterPreview"},
    {},
};

Cfg_DispStringRow g_table072[] = {
    {{2090}, {}, "Dlg_CPE_CP_DensitySetting"},
    {{1001}, {}, "CPE_CP_Color"},
    {{1002}, {}, "CPE_CP_Density"},
    {{1003}, {}, "CPE_CP_Density_Light"},
    {{1004}, {}, "CPE_CP_Density_0"},
    {{1005}, {}, "CPE_CP_Density_Dark"},
    {{1006}, {}, "CPE_CP_Contrast_Min"},
    {{1007}, {}, "CPE_CP_Contrast_0"},
    {{1008}, {}, "CPE_CP_Contrast_Max"},
    {{1009}, {}, "CPE_CP_Contrast"},
    {},
};

Cfg_DispStringRow g_table073[] = {
    {{2103}, {}, "Dlg_CPE_SS_DensitySetting"},
    {{1001}, {}, "CPE_SS_Color"},
    {{1002}, {}, "CPE_SS_Density"},
    {{1003}, {}, "CPE_SS_Density_Light"},
    {{1004}, {}, "CPE_SS_Density_0"},
    {{1005}, {}, "CPE_SS_Density_Dark"},
    {},
};

Cfg_DispStringRow g_table074[] = {
    {{216}, {}, "Dlg_CSE_CP_ColorSetting"},
    {{1001}, {}, "CSE_CP_Color"},
    {{1002}, {}, "CSE_CP_Density"},
    {{1003}, {}, "CSE_CP_Density_Light"},
    {{1004}, {}, "CSE_CP_Density_0"},
    {{1005}, {}, "CSE_CP_Density_Dark"},
    {{1006}, {}, "CSE_CP_Contrast_Min"},
    {{1007}, {}, "CSE_CP_Contrast_0"},
    {{1008}, {}, "CSE_CP_Contrast_Max"},
    {{1009}, {}, "CSE_CP_Contrast"},
    {},
};

Cfg_DispStringRow g_table075[] = {
    {{183}, {}, "Dlg_DistributionNumEdit"},
    {{1001}, {}, "StartNumber"},
    {{1002}, {}, "StartNumberRange"},
    {{1003}, {}, "StartNumber8DigitFix"},
    {{1004}, {}, "StartNumberRequireDigit"},
    {{1005}, {}, "StartNumberPreview"},
    {},
};

Cfg_DispStringRow g_table076[] = {
    {{205}, {}, "Prop_Quality"},      {{1001}, {}, "SelectColor_RB"},
    {{1002}, {}, "FullColor"},        {{1003}, {}, "Grayscale"},
    {{1004}, {}, "SelectColor"},      {{1005}, {}, "TwoColors"},
    {{1006}, {}, "ColorAdjustment"},  {{1007}, {}, "ColorSetting"},
    {{1008}, {}, "Color_Detail"},     {{1009}, {}, "Outline"},
    {{1010}, {}, "Resolution"},       {{1011}, {}, "Pattern"},
    {{1012}, {}, "ImageCompression"}, {{1013}, {}, "GlossyMode"},
    {{1014}, {}, "Dnst_TonerSave"},   {{1015}, {}, "Dnst_DraftPrint"},
    {{1016}, {}, "Smoothing"},        {{1017}, {}, "Thinning"},
    {{1018}, {}, "PrintWithBlack"},   {{1019}, {}, "AutoTrapping"},
    {{1020}, {}, "BlackOverPrint"},   {{1021}, {}, "BlackOverPrint_op"},
    {{1022}, {}, "Point4Character"},  {{1023}, {}, "DiminBarcode"},
    {{1024}, {}, "ColorSeparation"},  {{1025}, {}, "FontSetting"},
    {{1026}, {}, "ThinningArea"},     {},
};

Cfg_DispStringRow g_table077[] = {
    {{146}, {}, "Dlg_ColorAdjust"},
    {{1001}, {}, "ColAdj_ColMatching"},
    {{1002}, {}, "ColAdj_ColBalance"},
    {{1003}, {}, "ColAdj_IccProf"},
    {{1004}, {}, "ColAdj_ColOther"},
    {{1005}, {}, "ColAdj_ColEach"},
    {{1006}, {}, "ColAdj_AllObject"},
    {{1007}, {}, "ColAdj_EachObject"},
    {{1008}, {}, "ColAdj_ManageProfile"},
    {{1009}, {}, "ColAdj_Profile_Download"},
    {},
};

Cfg_DispStringRow g_table078[] = {
    {{147}, {}, "ColAdj_ColMatching"}, {{1001}, {}, "ColAdj_ColorMatchType"},
    {{1002}, {}, "ColAdj_Brightness"}, {{1003}, {}, "ColAdj_Contrast"},
    {{1004}, {}, "ColAdj_Saturation"}, {},
};

Cfg_DispStringRow g_table079[] = {
    {{189}, {}, "ColAdj_IccProf"},
    {{1001}, {}, "ColAdj_RGBProf"},
    {{1002}, {}, "ColAdj_DestinationProf"},
    {{1003}, {}, "ColAdj_SimulationProf"},
    {{1004}, {}, "ColAdj_MatchPaperColor"},
    {{1005}, {}, "ColAdj_Simu_CMYKGray"},
    {},
};

Cfg_DispStringRow g_table080[] = {
    {{148}, {}, "ColAdj_ColBalance"}, {{1001}, {}, "ColAdj_Cyan"},  {{1002}, {}, "ColAdj_Magenta"},
    {{1003}, {}, "ColAdj_Yellow"},    {{1004}, {}, "ColAdj_Black"}, {},
};

Cfg_DispStringRow g_table081[] = {
    {{149}, {}, "ColAdj_ColOther"},
    {{1001}, {}, "ColAdj_PureBlack"},
    {{1002}, {}, "ColAdj_Screen"},
    {{1003}, {}, "ColAdj_Smoothing"},
    {},
};

Cfg_DispStringRow g_table082[] = {
    {{145}, {}, "Dlg_ColorAdjust"},
    {{1001}, {}, "ColAdj_Brightness"},
    {{1002}, {}, "ColAdj_Contrast"},
    {{1003}, {}, "ColAdj_Saturation"},
    {},
};

Cfg_DispStringRow g_table083[] = {
    {{162}, {}, "Dummy"},
    {{1001}, {}, "ColAdj_MatchBalance"},
    {{1002}, {}, "ColAdj_ScreenSmooth"},
    {},
};

Cfg_DispStringRow g_table084[] = {
    {{197}, {}, "Dlg_ColorAdjust_T1"},
    {{1001}, {}, "Dnst_Density"},
    {{1002}, {}, "ColAdj_Brightness"},
    {{1003}, {}, "ColAdj_Contrast"},
    {},
};

Cfg_DispStringRow g_table085[] = {
    {{129}, {}, "Dlg_ICM"},
    {{1001}, {}, "ICM_Method"},
    {{1002}, {}, "ICM_Host"},
    {{1003}, {}, "ICM_Printer"},
    {{1004}, {}, "ICM_PrinterCalib"},
    {{1005}, {}, "ICM_Intent"},
    {{1006}, {}, "ICM_Pictures"},
    {{1007}, {}, "ICM_Graphics"},
    {{1008}, {}, "ICM_Proof"},
    {{1009}, {}, "ICM_Match"},
    {},
};

Cfg_DispStringRow g_table086[] = {
    {{122, 123, 124, 125, 128, 2505, 2506, 2507, 2508, 2529, 2530, 2589, 2590},
     {},
     "Dlg_ColorSetting"},
    {{1001}, {}, "RGBProf"},
    {{1002}, {}, "Text"},
    {{1003}, {}, "Text_RGBProf"},
    {{1004}, {}, "Text_RGBColorMatch"},
    {{1005}, {}, "Text_RGBGray"},
    {{1006}, {}, "Text_Halftone"},
    {{1007}, {}, "Text_Destination"},
    {{1008}, {}, "Image"},
    {{1009}, {}, "Img_RGBProf"},
    {{1010}, {}, "Img_RGBColorMatch"},
    {{1011}, {}, "Img_RGBGray"},
    {{1012}, {}, "Img_Halftone"},
    {{1013}, {}, "Img_Destination"},
    {{1014}, {}, "Graphics"},
    {{1015}, {}, "Graph_MatchText"},
    {{1016}, {}, "Graph_MatchImage"},
    {{1017}, {}, "Graph_RGBProf"},
    {{1018}, {}, "Graph_RGBColorMatch"},
    {{1019}, {}, "Graph_RGBGray"},
    {{1020}, {}, "Graph_Halftone"},
    {{1021}, {}, "Graph_Destination"},
    {{1022}, {}, "PSProfile"},
    {{1023}, {}, "SimulationProf"},
    {{1024}, {}, "MatchPaperColor"},
    {{1025}, {}, "Simu_CMYKGray"},
    {{1026}, {}, "PSProfile2"},
    {{1027}, {}, "DestinationProf"},
    {{1028}, {}, "Profile_Download"},
    {{1029}, {}, "ManageProfile"},
    {{1030}, {}, "Text_Edge"},
    {{1031}, {}, "Img_Edge"},
    {{1032}, {}, "Graph_Edge"},
    {},
};

Cfg_DispStringRow g_table087[] = {
    {{126}, {}, "Dlg_ManageProfile"}, {{-1}, {}, "Prof_RGBColor"},
    {{-1}, {}, "Prof_Simulation"},    {{-1}, {}, "Prof_Destination"},
    {{1004}, {}, "Prof_Available"},   {{1005}, {}, "Prof_Add"},
    {{1006}, {}, "Prof_AddAll"},      {{1007}, {}, "Prof_Remove"},
    {{1008}, {}, "Prof_DrvList"},     {{-1}, {}, "Prof_FileNameList"},
    {{-1}, {}, "Prof_ProfNameList"},  {{-1}, {}, "Prof_LocationList"},
    {{1012}, {}, "Prof_New"},         {{1013}, {}, "Prof_Edit"},
    {{1014}, {}, "Prof_FileName"},    {{1015}, {}, "Prof_ProfName"},
    {{1016}, {}, "Prof_Location"},    {},
};

Cfg_DispStringRow g_table088[] = {
    {{227}, {}, "Dlg_Outline"},  {{1001}, {}, "OutlineSelect"},
    {{1002}, {}, "Smoothing"},   {{1003}, {}, "Thinning"},
    {{1004}, {}, "EdgeType"},    {{1005}, {}, "AutoTrapping"},
    {{1006}, {}, "OutlineArea"}, {},
};

Cfg_DispStringRow g_table089[] = {
    {{228}, {}, "Dlg_ColorAdjust"},
    {{1001}, {}, "ColAdj_RefreshOption"},
    {{-1}, {}, "ColAdj_ColSettingTab1"},
    {{-1}, {}, "ColAdj_ColSettingTab2"},
    {{1004}, {}, "ColAdj_Scr"},
    {{1005}, {}, "ColAdj_ScrImage"},
    {{1006}, {}, "ColAdj_ScrTextGraph"},
    {{1007}, {}, "ColAdj_ColConf"},
    {{1008}, {}, "ColAdj_ColConf_Detail"},
    {{1009}, {}, "ColAdj_ToneCrv"},
    {{1010}, {}, "ColAdj_DevStatusCopy"},
    {},
};

Cfg_DispStringRow g_table090[] = {
    {{229}, {}, "Dlg_ColorConfDetail"},  {{1001}, {}, "CCD_Info"},
    {{1002}, {}, "CCD_RGBConv"},         {{1003}, {}, "CCD_RGBSrcProf"},
    {{1004}, {}, "CCD_RGBRender"},       {{1005}, {}, "CCD_RGBRender_Img"},
    {{1006}, {}, "CCD_RGBRender_Graph"}, {{1007}, {}, "CCD_RGBRender_Text"},
    {{1008}, {}, "CCD_DestProfMethod"},  {{1009}, {}, "CCD_SelectDestProf"},
    {{1010}, {}, "CCD_DevStatusCopy"},   {{1011}, {}, "CCD_RGBDevLink"},
    {{1012}, {}, "CCD_RGBDevLink_Img"},  {{1013}, {}, "CCD_RGBDevLink_Graph"},
    {{1014}, {}, "CCD_RGBDevLink_Text"}, {{1015}, {}, "CCD_ToneCrv"},
    {{1016}, {}, "CCD_AltCol"},          {{-1}, {}, "CCD_Info_FuncName"},
    {{-1}, {}, "CCD_Info_Default"},      {},
};

Cfg_DispStringRow g_table091[] = {
    {{121}, {}, "Dlg_FontSetting"},
    {{1001}, {}, "FontDownload"},
    {{1002}, {}, "FontSubstitute"},
    {{1003}, {}, "FontSubTable"},
    {{1004}, {}, "TrueTypeFontList"},
    {{1005}, {}, "PrinterFontList"},
    {{1006}, {}, "EditFontSubTable"},
    {{1007}, {}, "TrueTypeFont"},
    {{1008}, {}, "PrinterFont"},
    {{-1}, {}, "PrinterFontNotUse"},
    {},
};

Cfg_DispStringRow g_table092[] = {
    {{206}, {}, "Prop_Other"},
    {{1001}, {}, "ExcelJobCtrl"},
    {{1002}, {}, "OverlayForPPT"},
    {{1003}, {}, "EmailNotify"},
    {{1004}, {}, "RectOutMode"},
    {{1005}, {}, "ChkBlankRatio"},
    {{1006}, {}, "ChkBlankRatio_op"},
    {{1007}, {}, "VersionInfo"},
    {{1008}, {}, "EntryPaperNameSetting"},
    {},
};

Cfg_DispStringRow g_table093[] = {
    {{186}, {}, "Dlg_VersionInfo"},    {{-1}, {}, "Version_Driver"},
    {{-1}, {}, "Version_Core"},        {{-1}, {}, "Version_Sub"},
    {{-1}, {}, "Version_KPD"},         {{1005}, {}, "DriverInfo"},
    {{1006}, {}, "VersionInfo_Close"}, {},
};

Cfg_DispStringRow g_table094[] = {
    {{3229}, {}, "ChkBlankRatio"},
    {{1001}, {}, "pop_ChkBlankRatio_Yes"},
    {{1002}, {}, "pop_ChkBlankRatio_No"},
    {},
};

Cfg_DispStringRow g_table095[] = {
    {{221}, {}, "Dlg_Overlay_SharedFolder"},
    {{1001}, {}, "OSF_Folder_Edit"},
    {{1002}, {}, "OSF_Folder_Button"},
    {},
};

Cfg_DispStringRow g_table096[] = {
    {{222}, {}, "Dlg_Overlay_SharedFolderEdit"},
    {{1001}, {}, "OSFF_Folder_Select"},
    {},
};

Cfg_DispStringRow g_table097[] = {
    {{3002}, {}, "Dlg_EntryNameSelect"},
    {{1001}, {}, "EntryName_RefreshOption"},
    {{1002}, {}, "SelectViewName"},
    {},
};

Cfg_DispStringRow g_table098[] = {
    {{3002}, {}, "Dlg_UpdatePaperProfile"},
    {{1001}, {}, "PaperProfile_RefreshOption"},
    {{1002}, {}, "PaperProfileViewName"},
    {},
};

Cfg_DispStringRow g_table099[] = {
    {{3002}, {}, "Dlg_DeviceCustomPaper"},
    {{1001}, {}, "PaperProfile_RefreshOption"},
    {{1002}, {}, "PaperProfileViewName"},
    {},
};

Cfg_DispStringRow g_table100[] = {
    {{161}, {}, "Prop_Initialize"},
    {{1001}, {}, "UserAuthentication"},
    {{1002}, {}, "UserAuthenticationSetting"},
    {{1003}, {}, "AccountTrack"},
    {{1004}, {}, "AccountTrackSetting"},
    {{1005}, {}, "DepartmentPassword"},
    {{1006}, {}, "DepartmentPasswordRange"},
    {{1007}, {}, "EmailNotify"},
    {{1008}, {}, "EmailNotificationSetting"},
    {{1009}, {}, "DriverVersion"},
    {},
};

Cfg_DispStringRow g_table101[] = {
    {{158}, {}, "Dlg_UserAuthenticationSetting"},
    {{1001}, {}, "PublicUser"},
    {{1002}, {}, "RecipientUser"},
    {{1003}, {}, "RecipientUserName"},
    {{1004}, {}, "RecipientPassword"},
    {},
};

Cfg_DispStringRow g_table102[] = {
    {{160}, {}, "Dlg_AccountTrackSetting"},
    {{1001}, {}, "DepartmentName"},
    {{1002}, {}, "DepartmentPassword"},
    {{1003}, {}, "UserName"},
    {{1004}, {}, "HostName"},
    {{1005}, {}, "DepartmentPassword"},
    {},
};

Cfg_DispStringRow g_table103[] = {
    {{159}, {}, "Dlg_EmailAddressSetting"},
    {{1001}, {}, "EmailAddress"},
    {},
};

Cfg_DispStringRow g_table104[] = {
    {{207}, {}, "Prop_Configure"},
    {{1329}, {}, "DeviceOption"},
    {{1079}, {}, "OptionSetting"},
    {{1845}, {}, "MediaTypeInfo"},
    {{1847}, {}, "MediaTypeInfoSetting"},
    {{1062}, {}, "RefreshOption"},
    {{1858}, {}, "AcquisitionSetting"},
    {{2187}, {}, "EncryptionKey"},
    {{1840}, {}, "Lanternix"},
    {{1842}, {}, "StartUp"},
    {{-1}, {}, "OpMemory"},
    {{-1}, {}, "OpHDD"},
    {{-1}, {}, "OpManualFeed"},
    {{-1}, {}, "OpDuplex"},
    {{-1}, {}, "OpEnvelopeFusingUnit"},
    {{-1}, {}, "OpInTrayUnit"},
    {{-1}, {}, "OpOutTrayUnit"},
    {{-1}, {}, "OpMailBinKit"},
    {{-1}, {}, "OpPunchKit"},
    {{-1}, {}, "OpSaddleUnit"},
    {{-1}, {}, "OpSaddleKit"},
    {{-1}, {}, "OpMultiFoldUnit"},
    {{-1}, {}, "OpStacker"},
    {{-1}, {}, "OpStaplerUnit"},
    {{-1}, {}, "OpPerfectBinder"},
    {{-1}, {}, "OpStreamPunch"},
    {{-1}, {}, "OpCoverSheetUnit"},
    {{-1}, {}, "OpTrimmerUnit"},
    {{-1}, {}, "OpIOption"},
    {{-1}, {}, "OpFixSecurePrint"},
    {{-1}, {}, "OpSquareFoldUint"},
    {},
};

Cfg_DispStringRow g_table105[] = {
    {{155}, {}, "Dlg_PaperSourceTraySetting"},
    {{1001}, {}, "MediaType_Info"},
    {{-1}, {}, "MediaTypeList_Tray"},
    {{-1}, {}, "MediaTypeList_PaperPrf"},
    {{-1}, {}, "MediaTypeList_Size"},
    {{-1}, {}, "MediaTypeList_Orient"},
    {{-1}, {}, "MediaTypeList_EPN"},
    {{-1}, {}, "MediaTypeList_Type"},
    {{-1}, {}, "MediaTypeList_Weight"},
    {{-1}, {}, "MediaTypeList_Color"},
    {{-1}, {}, "MediaTypeList_Hole"},
    {{1011}, {}, "MediaType_Size"},
    {{1012}, {}, "MediaType_Orientation"},
    {{1013}, {}, "MediaType_Paper"},
    {{1014}, {}, "MediaType_Weight"},
    {{1015}, {}, "MediaType_Color"},
    {{1016}, {}, "MediaType_Hole"},
    {{1017}, {}, "MediaType_WeightUnitDev"},
    {},
};

Cfg_DispStringRow g_table106[] = {
    {{154}, {}, "Dlg_AcquisitionSetting"}, {{1001}, {}, "AutoAcquisition"},
    {{1002}, {}, "DestCustomize"},         {{1003}, {}, "DestPrinterPort"},
    {{1004}, {}, "DestPrinterName"},       {{1005}, {}, "ReadCommunityName"},
    {{1006}, {}, "XAPIDrvUserPassword"},   {},
};

// The Settings page's switches and buttons carry their own ids; four keys
// name no control of the page.
Cfg_DispStringRow g_table107[] = {
    {{208}, {}, "Prop_Settings"},         {{2266}, {}, "EMFSpool"},
    {{1106}, {}, "DisplayConstMsg"},      {{1238}, {}, "UseServerForm"},
    {{1864}, {}, "FirstSheetAll"},        {{1863}, {}, "HardSecurityMode"},
    {{1006}, {}, "VerifyAuthentic"},      {{1007}, {}, "PopupAuthenticDlg"},
    {{3465}, {}, "OutputMethodPreserve"}, {{3287}, {}, "Overlay_Shared"},
    {{3288}, {}, "Overlay_SharedFolder"}, {{1011}, {}, "FixSecurePrint"},
    {{1012}, {}, "PopupUserSettingDlg"},  {{3489}, {}, "SecPrintSetting"},
    {{3466}, {}, "AuthenticSetting"},     {{860}, {}, "MT_Management"},
    {{1232}, {}, "SetCustomPaper"},       {},
};

Cfg_DispStringRow g_table108[] = {
    {{3490}, {}, "Dlg_SecurePrintSetting"},
    {{1001}, {}, "FixSecurePrint"},
    {{1002}, {}, "PopupUserSettingDlg"},
    {{1003}, {}, "SecurePrintModeChoice"},
    {{1004}, {}, "SecurePrintModeID"},
    {{1005}, {}, "SecurePrintModeFull"},
    {},
};

Cfg_DispStringRow g_table109[] = {
    {{3467}, {}, "Dlg_AuthenticSetting"}, {{1001}, {}, "AuthenticAtPrint"},
    {{1002}, {}, "VerifyAuthentic"},      {{1003}, {}, "PopupAuthenticDlg"},
    {{1004}, {}, "AuthenticPermission"},  {{1005}, {}, "ChkFixUserName"},
    {{1006}, {}, "ChkFixPassword"},       {},
};

Cfg_DispStringRow g_table110[] = {
    {{210}, {}, "Dlg_CustomPaper"},
    {{1001}, {}, "Custom_RefreshOption"},
    {{1002}, {}, "CustomPaperList"},
    {{1003}, {}, "Paper_Add"},
    {{1004}, {}, "Paper_Del"},
    {{1005}, {}, "Paper_Setting"},
    {{1006}, {}, "Paper_Name"},
    {{1007}, {}, "Paper_Width"},
    {{1008}, {}, "Paper_Length"},
    {{1009}, {}, "Paper_Unit"},
    {{1010}, {}, "Paper_MM"},
    {{1011}, {}, "Paper_Inch"},
    {},
};

// The Consumables popup: row n's label is control 1784 + 4 (n - 1); the
// status texts are read by code.
Cfg_DispStringRow g_table111[] = {
    {{152}, {}, "Dlg_Consumables"}, {{1784}, {}, "Consumable1"},   {{1788}, {}, "Consumable2"},
    {{1792}, {}, "Consumable3"},    {{1796}, {}, "Consumable4"},   {{1800}, {}, "Consumable5"},
    {{1804}, {}, "Consumable6"},    {{1808}, {}, "Consumable7"},   {{1812}, {}, "Consumable8"},
    {{1816}, {}, "Consumable9"},    {{1820}, {}, "Consumable10"},  {{1824}, {}, "Consumable11"},
    {{1828}, {}, "Consumable12"},   {{-1}, {}, "ConsumReady"},     {{-1}, {}, "ConsumNearFull"},
    {{-1}, {}, "ConsumFull"},       {{-1}, {}, "ConsumNearEmpty"}, {{-1}, {}, "ConsumEmpty"},
    {{1783}, {}, "Velmshop"},       {{1782}, {}, "RefreshConsum"}, {},
};

const Ui_DispStringTable kCatalogue[] = {
    {{"Property_0"}, g_table000, 18},
    {{"Dlg_SaveEasySet"}, g_table001, 5},
    {{"Dlg_SaveEasySet2"}, g_table002, 16},
    {{"Dlg_EditEasySet"}, g_table003, 18},
    {{"Dlg_EasySetOpt"}, g_table004, 12},
    {{"Dlg_ImportEasySet"}, g_table005, 4},
    {{"Dlg_ExportEasySet"}, g_table006, 4},
    {{"Dlg_DefaultMediaType"}, g_table007, 10},
    {{"Property_MT1"}, g_table008, 4},
    {{"Dlg_MyTab_Setting"}, g_table009, 10},
    {{"PgBar_MyTab_Waiting"}, g_table010, 2},
    {{"MyTab_Right_Menu"}, g_table011, 8},
    {{"Dlg_MyTab_Management"}, g_table012, 5},
    {{"Dlg_OffsetSetting"}, g_table013, 14},
    {{"Property_1"}, g_table014, 26},
    {{"Dlg_UserPaper"}, g_table015, 6},
    {{"Dlg_PB_UserPaper"}, g_table016, 6},
    {{"Dlg_PPS_UserPaper"}, g_table017, 6},
    {{"Dlg_MediaTypeAuto"}, g_table018, 7},
    {{"Dlg_MediaType"}, g_table019, 8},
    {{"Dlg_UserSetting"}, g_table020, 16},
    {{"Dlg_DocFileName"}, g_table021, 3},
    {{"Dlg_AuthenticationSetting"}, g_table022, 11},
    {{"Dlg_AuthenticationSVSetting"}, g_table023, 5},
    {{"Dlg_InterimAuthenticSetting"}, g_table024, 5},
    {{"Dlg_InterimAuthenticSetting"}, g_table025, 8},
    {{"Property_2"}, g_table026, 19},
    {{"Dlg_SetNupStyle", "Property_2"}, g_table027, 5},
    {{"Dlg_SetBookletStyle"}, g_table028, 3},
    {{"Dlg_SetBindShift"}, g_table029, 10},
    {{"Dlg_SetImgShiftMFP"}, g_table030, 30},
    {{"ImgShiftPOD_Tab1", "ImgShiftPOD_Tab2", "Dlg_SetImgShiftPOD"}, g_table031, 20},
    {{"Dlg_PrintPosition"}, g_table032, 5},
    {{"Property_12"}, g_table033, 26},
    {{"Dlg_RingBinding"}, g_table034, 7},
    {{"Dlg_PerfectBinding"}, g_table035, 11},
    {{"Dlg_TABImageShift"}, g_table036, 3},
    {{"Dlg_SetCenterStaple"}, g_table037, 4},
    {{"Dlg_CreaseSetting"}, g_table038, 14},
    {{"Dlg_SlitSetting"}, g_table039, 10},
    {{"Property_3"}, g_table040, 19},
    {{"Dlg_PerPageSetting"}, g_table041, 42},
    {{"Dlg_PerPageEditListName"}, g_table042, 2},
    {{"Dlg_PerPagePunch"}, g_table043, 2},
    {{"Dlg_PerPageStaple"}, g_table044, 2},
    {{"Dlg_TabPaperSettings"}, g_table045, 21},
    {{"Dlg_TabTextDetails"}, g_table046, 10},
    {{"Property_4"}, g_table047, 20},
    {{"Property_4"}, g_table048, 10},
    {{"Dlg_CropMark"}, g_table049, 12},
    {{"Dlg_HeaderFooter"}, g_table050, 15},
    {{"Dlg_HeaderFooter"}, g_table051, 7},
    {{"Dlg_HeaderFooterEdit"}, g_table052, 23},
    {{"Dlg_NumberingEdit"}, g_table053, 7},
    {{"Dlg_CopyProtect"}, g_table054, 16},
    {{"Dlg_CopyProtectEdit"}, g_table055, 30},
    {{"Dlg_CopyProtectDrvEdit"}, g_table056, 10},
    {{"Dlg_CopyProtectEdit"}, g_table057, 3},
    {{"Dlg_CopyProtect2Edit"}, g_table058, 23},
    {{"Dlg_CreateOvlForm"}, g_table059, 2},
    {{"Dlg_ImportOvlForm"}, g_table060, 2},
    {{"Dlg_ManageOvlForm"}, g_table061, 14},
    {{"Dlg_OverlayInfo"}, g_table062, 21},
    {{"Dlg_DevOverlayInfo"}, g_table063, 63},
    {{"Dlg_DevOvlDevFile"}, g_table064, 9},
    {{"Dlg_Watermark"}, g_table065, 27},
    {{"Dlg_DateTimeFormat"}, g_table066, 6},
    {{"Dlg_DateTimePageEdit"}, g_table067, 17},
    {{"Dlg_DateTimePageEdit"}, g_table068, 21},
    {{"Dlg_DateTimePageEdit"}, g_table069, 9},
    {{"Dlg_NumberingEdit2"}, g_table070, 5},
    {{"Dlg_PageNumStartNum"}, g_table071, 10},
    {{"Dlg_CPE_CP_ColorSetting"}, g_table072, 10},
    {{"Dlg_CPE_SS_ColorSetting"}, g_table073, 6},
    {{"Dlg_CSE_CP_ColorSetting"}, g_table074, 10},
    {{"Dlg_DistributionNumEdit"}, g_table075, 6},
    {{"Property_6"}, g_table076, 27},
    {{"Dlg_ColorAdjust"}, g_table077, 10},
    {{"Dlg_ColorAdjust"}, g_table078, 5},
    {{"Dlg_ColorAdjust"}, g_table079, 6},
    {{"Dlg_ColorAdjust"}, g_table080, 5},
    {{"Dlg_ColorAdjust"}, g_table081, 4},
    {{"Dlg_ColorAdjust"}, g_table082, 4},
    {{"Dlg_ColorAdjust"}, g_table083, 3},
    {{"Dlg_ColorAdjust_T1"}, g_table084, 4},
    {{"Dlg_ICM"}, g_table085, 10},
    {{"Dlg_ColorSetting"}, g_table086, 33},
    {{"Dlg_ManageProfile"}, g_table087, 17},
    {{"Dlg_Outline"}, g_table088, 7},
    {{"Dlg_ColorAdjust"}, g_table089, 11},
    {{"Dlg_ColorConfDetail"}, g_table090, 19},
    {{"Dlg_FontSetting"}, g_table091, 10},
    {{"Property_Other"}, g_table092, 9},
    {{"Dlg_VersionInfo"}, g_table093, 7},
    {{"Pop_ChkBlankRatio"}, g_table094, 3},
    {{"Dlg_Overlay_SharedFolder"}, g_table095, 3},
    {{"Dlg_Overlay_SharedFolderEdit"}, g_table096, 2},
    {{"Dlg_EntryNameSelect"}, g_table097, 3},
    {{"Dlg_UpdatePaperProFile"}, g_table098, 3},
    {{"Dlg_DeviceCustomPaper"}, g_table099, 3},
    {{"Property_13"}, g_table100, 10},
    {{"Dlg_UserAuthenticationSetting"}, g_table101, 5},
    {{"Dlg_AccountTrackSetting"}, g_table102, 6},
    {{"Dlg_EmailAddressSetting"}, g_table103, 2},
    {{"Property_10"}, g_table104, 31},
    {{"Dlg_PaperSourceTraySetting"}, g_table105, 18},
    {{"Dlg_AcquisitionSetting"}, g_table106, 7},
    {{"Property_11"}, g_table107, 17},
    {{"Dlg_SecurePrintSetting"}, g_table108, 6},
    {{"Dlg_AuthenticSetting"}, g_table109, 7},
    {{"Dlg_CustomPaper"}, g_table110, 12},
    {{"Dlg_Consumables"}, g_table111, 20},
};

}  // namespace

const Ui_DispStringTable* Ui_GetDispStringCatalogue(size_t* count) {
  if (count) *count = std::size(kCatalogue);
  return kCatalogue;
}

const Ui_DispStringTable* Ui_FindDispStringTable(LPCSTR sectionName, int occurrence) {
  if (!sectionName || occurrence < 0) return nullptr;
  for (const Ui_DispStringTable& table : kCatalogue) {
    for (const char* section : table.Sections) {
      if (section && std::strcmp(section, sectionName) == 0) {
        if (occurrence-- == 0) return &table;
        break;
      }
    }
  }
  return nullptr;
}

void Ui_ClearDispStringTexts(void) {
  for (const Ui_DispStringTable& table : kCatalogue)
    for (int row = 0; row < table.RowCount; ++row)
      std::memset(table.Rows[row].Text, 0, sizeof table.Rows[row].Text);
}
