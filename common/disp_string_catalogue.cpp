// The built-in display-string tables of the user-interface libraries, in the
// order in which the start-up loader fills them. Ids and keys are fixed; the
// texts start empty and come from the device description file.
//
// Control ids of item rows: each row names the control of its dialog's
// template that shows the row's text (the common items' rows name the
// controls every page or popup has; the view names all label the view
// toggle 1130, which the common relabelling leaves to the preview pane).
// A row carries -1 when its text is read by code or when the template has
// no control for it (yet): it is then never applied to a dialog. The My Tab
// context menu's rows all carry the menu's id 900, and the interim
// authentication date and time parts are numbered 1 to 8.
//
// Each table is named after the first section that fills it; a section's
// second and later tables carry their number after the name
// (g_Dlg_ColorAdjust_2). The lookups are in disp_string_tables.cpp.
#include "common/disp_string_catalogue.h"

#include <cstddef>
#include <iterator>

namespace {

// Holds the rows in which the user-interface libraries find their display strings: a row pairs
// control ids and a fixed key with a text that stays blank until the loader fills it. Each array
// closes with an all-zero row, which Table leaves out of the count when it ties the array to the
// sections that fill it. kCatalogue lists the resulting tables in fill order, and
// Ui_GetDispStringCatalogue hands out that list with its length. The arrays are writable and
// shared, so a text stored in a row is seen by every later reader of that row.
Cfg_DispStringRow g_Property_0[] = {
    {{1130}, {}, "ViewPrinter"},
    {{1130}, {}, "ViewPaper"},
    {{1130}, {}, "ViewCover"},
    {{1130}, {}, "ViewOverlay"},
    {{1130}, {}, "ViewWatermark"},
    {{1130}, {}, "ViewQuality"},
    {{1201}, {}, "PrinterInfoBT"},
    {{1131}, {}, "EasySet"},
    {{-1}, {}, "EasySetDefaults"},
    {{-1}, {}, "EasySetUntitled"},
    {{1133}, {}, "SaveEasySet"},
    {{1134}, {}, "EditEasySet"},
    {{1}, {}, "OK"},
    {{2}, {}, "Cancel"},
    {{1032}, {}, "Default"},
    {{9}, {}, "Help"},
    {{3150}, {}, "DefaultMediaType"},
    {{3010}, {}, "EntryNameSelect"},
    {},
};

// The first row is keyed by the dialog's own name and carries 167; the four rows after it name
// controls. Ids 1900, 1902, 1904 and 1905 come back in g_Dlg_SaveEasySet2 and g_Dlg_EditEasySet
// under other keys, so an id picks out a row only once the table is known.
Cfg_DispStringRow g_Dlg_SaveEasySet[] = {
    {{167}, {}, "Dlg_SaveEasySet"},   {{1900}, {}, "SaveEasy_Name"},
    {{1905}, {}, "SaveEasy_Comment"}, {{1902}, {}, "SaveEasy_Icon"},
    {{1904}, {}, "SaveEasy_Sharing"}, {},
};

// Repeats the four control ids of g_Dlg_SaveEasySet under SaveEasy2_ keys and adds the choice of
// items, 1919 to 1928 without 1927. The same item ids stand in g_Dlg_EasySetOpt under EasyOpt_
// keys, so a change to one of these controls touches both tables. Id 1032 is also the Default row
// of g_Property_0, while here it has a key and a text of its own.
Cfg_DispStringRow g_Dlg_SaveEasySet2[] = {
    {{220}, {}, "Dlg_SaveEasySet2"},
    {{1900}, {}, "SaveEasy2_Name"},
    {{1905}, {}, "SaveEasy2_Comment"},
    {{1902}, {}, "SaveEasy2_Icon"},
    {{1904}, {}, "SaveEasy2_Sharing"},
    {{1919}, {}, "SaveEasy2_CallItem"},
    {{1920}, {}, "SaveEasy2_Paper"},
    {{1921}, {}, "SaveEasy2_Copies"},
    {{1922}, {}, "SaveEasy2_PaperTypeList"},
    {{1923}, {}, "SaveEasy2_OverlayList"},
    {{1924}, {}, "SaveEasy2_PerPageList"},
    {{1925}, {}, "SaveEasy2_WMList"},
    {{1926}, {}, "SaveEasy2_WMPub"},
    {{1928}, {}, "SaveEasy2_ColorProfile"},
    {{1034}, {}, "SaveEasy2_SelectAll"},
    {{1032}, {}, "SaveEasy2_Default"},
    {},
};

// Six of the eighteen rows carry -1: the number text, the show and hide texts and the three list
// headings at the end. Name, icon, sharing and comment reuse 1900, 1902, 1904 and 1905 from the
// save dialogs, but in another order, so rows of these tables cannot be paired by position.
Cfg_DispStringRow g_Dlg_EditEasySet[] = {
    {{168}, {}, "Dlg_EditEasySet"},
    {{1917}, {}, "EditEasy_List"},
    {{-1}, {}, "EditEasy_Num"},
    {{1908}, {}, "EditEasy_Up"},
    {{1909}, {}, "EditEasy_Down"},
    {{1910}, {}, "EditEasy_Del"},
    {{1911}, {}, "EditEasy_Import"},
    {{1912}, {}, "EditEasy_Export"},
    {{1900}, {}, "EditEasy_Name"},
    {{1902}, {}, "EditEasy_Icon"},
    {{1904}, {}, "EditEasy_Sharing"},
    {{1905}, {}, "EditEasy_Comment"},
    {{1913}, {}, "EditEasy_Option"},
    {{-1}, {}, "EditEasy_ShowSetting"},
    {{-1}, {}, "EditEasy_HideSetting"},
    {{-1}, {}, "EditEasy_Control"},
    {{-1}, {}, "EditEasy_Value1"},
    {{-1}, {}, "EditEasy_Value2"},
    {},
};

// Has the same nine item controls as g_Dlg_SaveEasySet2, 1919 to 1926 and 1928, and the same
// select-all control 1034. It has no row for 1032, and its EasyOpt_MyTabSetting row has no
// counterpart there.
Cfg_DispStringRow g_Dlg_EasySetOpt[] = {
    {{170}, {}, "Dlg_EasySetOpt"},
    {{1919}, {}, "EasyOpt_CallItem"},
    {{1920}, {}, "EasyOpt_Paper"},
    {{1921}, {}, "EasyOpt_Copies"},
    {{1922}, {}, "EasyOpt_PaperTypeList"},
    {{1923}, {}, "EasyOpt_OverlayList"},
    {{1924}, {}, "EasyOpt_PerPageList"},
    {{1925}, {}, "EasyOpt_WMList"},
    {{1926}, {}, "EasyOpt_WMPub"},
    {{1928}, {}, "EasyOpt_ColorProfile"},
    {{-1}, {}, "EasyOpt_MyTabSetting"},
    {{1034}, {}, "EasyOpt_SelectAll"},
    {},
};

// Opens with id 169, as g_Dlg_ExportEasySet does. The id alone therefore cannot tell import from
// export; the key or the section has to. The three file texts carry -1 and reach no control by id.
Cfg_DispStringRow g_Dlg_ImportEasySet[] = {
    {{169}, {}, "Dlg_ImportEasySet"},
    {{-1}, {}, "ImportEasyFile_Name"},
    {{-1}, {}, "ImportEasyFile_Comment"},
    {{-1}, {}, "ImportEasyFile_Filter"},
    {},
};

// Mirrors g_Dlg_ImportEasySet row for row with Export in place of Import in the keys, under the
// same id 169. A row added to one of the two is probably needed in the other, since neither shares
// its texts with its twin.
Cfg_DispStringRow g_Dlg_ExportEasySet[] = {
    {{169}, {}, "Dlg_ExportEasySet"},
    {{-1}, {}, "ExportEasyFile_Name"},
    {{-1}, {}, "ExportEasyFile_Comment"},
    {{-1}, {}, "ExportEasyFile_Filter"},
    {},
};

// Six keys here, MediaInfo, MediaType, MediaWeight, MediaColor, MediaPrePunched and DevStatusCopy,
// also appear in g_Dlg_MediaType, where they have real control ids. Here they carry -1, so the
// same key is applied by id in one table and not in the other. The texts are separate too: each
// table is filled from its own section.
Cfg_DispStringRow g_Dlg_DefaultMediaType[] = {
    {{3154}, {}, "Dlg_DefaultMediaType"},
    {{-1}, {}, "MediaInfo"},
    {{-1}, {}, "MediaTypeTab"},
    {{-1}, {}, "MediaTypeAutoTab"},
    {{-1}, {}, "MediaType"},
    {{-1}, {}, "MediaWeight"},
    {{-1}, {}, "MediaColor"},
    {{-1}, {}, "MediaPrePunched"},
    {{-1}, {}, "DevStatusCopy"},
    {{-1}, {}, "MediaType_WeightUnitDoc"},
    {},
};

// MT_MoreInfo and MT_NoMoreInfo have separate controls, 813 and 814, so each keeps its own text
// and neither has to be relabelled with the other's.
Cfg_DispStringRow g_Property_MT1[] = {
    {{800}, {}, "Prop_MyTab1"},
    {{811}, {}, "MT_Setting"},
    {{813}, {}, "MT_MoreInfo"},
    {{814}, {}, "MT_NoMoreInfo"},
    {},
};

// The add and delete rows name controls 827 to 829, while up, down and move carry -1. The
// context-menu table g_MyTab_Right_Menu holds the same actions under MRM_ keys, so a wording
// change has to be made for both.
Cfg_DispStringRow g_Dlg_MyTab_Setting[] = {
    {{820}, {}, "Dlg_MyTab_Setting"},
    {{821}, {}, "MT_ControlList"},
    {{823}, {}, "MT_LeftList"},
    {{825}, {}, "MT_RightList"},
    {{827}, {}, "MT_AddLeft"},
    {{828}, {}, "MT_AddRight"},
    {{829}, {}, "MT_Delete"},
    {{-1}, {}, "MT_Up"},
    {{-1}, {}, "MT_Down"},
    {{-1}, {}, "MT_Move"},
    {},
};

// The section is called PgBar_MyTab_Waiting but the opening key is Dlg_MyTab_Waiting. Section name
// and key are two separate names, and neither may be derived from the other.
Cfg_DispStringRow g_PgBar_MyTab_Waiting[] = {
    {{840}, {}, "Dlg_MyTab_Waiting"},
    {{841}, {}, "MT_WaitingMessage"},
    {},
};

// Has no opening row for a dialog: all eight rows are item texts, beginning with MRM_Help at index
// 0. With one id shared by all of them, an item can be told from its neighbours only by its key or
// its position, so reordering the rows is not harmless to code that counts them.
Cfg_DispStringRow g_MyTab_Right_Menu[] = {
    {{900}, {}, "MRM_Help"},     {{900}, {}, "MRM_MyTab"},  {{900}, {}, "MRM_AddLeft"},
    {{900}, {}, "MRM_AddRight"}, {{900}, {}, "MRM_Delete"}, {{900}, {}, "MRM_Up"},
    {{900}, {}, "MRM_Down"},     {{900}, {}, "MRM_Move"},   {},
};

// Control ids run on from the opening 861 without a gap, 862 to 865. Id 860, just before them,
// belongs to the MT_Management row of g_Property_11, on another page.
Cfg_DispStringRow g_Dlg_MyTab_Management[] = {
    {{861}, {}, "Dlg_MyTab_Management"}, {{862}, {}, "MT_MngOpen"},  {{863}, {}, "MT_MngShare"},
    {{864}, {}, "MT_MngEdit"},           {{865}, {}, "MT_MngGuide"}, {},
};

// Only the opening row has an id; the other thirteen texts are left to code. They fall into two
// groups, eight SortOn keys and five SortOff keys, and each group has unit and range texts of its
// own, so a text changed for one group does not change the other.
Cfg_DispStringRow g_Dlg_OffsetSetting[] = {
    {{217}, {}, "Dlg_OffsetSetting"},
    {{-1}, {}, "Offset_SortOn"},
    {{-1}, {}, "Offset_SortOnCopies"},
    {{-1}, {}, "Offset_SortOnCopiesUnit"},
    {{-1}, {}, "Offset_SortOnCopiesRange"},
    {{-1}, {}, "Offset_SortOnSheets"},
    {{-1}, {}, "Offset_SortOnSheetsUnit"},
    {{-1}, {}, "Offset_SortOnSheetsRange"},
    {{-1}, {}, "Offset_SortOnSheetsCopies"},
    {{-1}, {}, "Offset_SortOff"},
    {{-1}, {}, "Offset_SortOffSheets"},
    {{-1}, {}, "Offset_SortOffCopiesUnit"},
    {{-1}, {}, "Offset_SortOffCopiesRange"},
    {{-1}, {}, "Offset_SortOffCopiesRelay"},
    {},
};

// The Basics page: the rows name the controls of its template.
Cfg_DispStringRow g_Property_1[] = {
    {{200}, {}, "Prop_Basic"},
    {{1001}, {}, "PaperSize"},
    {{1036}, {}, "OutPaperSize"},
    {{1178}, {}, "Zoom"},
    {{1227}, {}, "ZoomAuto"},
    {{1228}, {}, "ZoomManual"},
    {{-1}, {}, "Orientation"},
    {{1020}, {}, "Portrait"},
    {{1023}, {}, "Landscape"},
    {{1005}, {}, "MediaType"},
    {{1008}, {}, "InTray"},
    {{1064}, {}, "Copies"},
    {{-1}, {}, "CopiesRange"},
    {{1014}, {}, "Collate"},
    {{1136}, {}, "OutputMethod"},
    {{1285}, {}, "UserSetting"},
    {{2170}, {}, "AuthenticationSetting"},
    {{1193}, {}, "PaperOption1"},
    {{1194}, {}, "PaperOption2"},
    {{1018}, {}, "JobOffset"},
    {{2500}, {}, "FullBleed"},
    {{3102}, {}, "EntryNameSetting_InTray"},
    {{3051}, {}, "OffsetSetting"},
    {{3352}, {}, "FeedDirection"},
    {{3338}, {}, "PaperProfile"},
    {{3299}, {}, "FullBleed_PostCard"},
    {},
};

// The keys UserPaper_MM and UserPaper_Inch occur again in the next two tables, each time as a row
// with its own text. Code that wants the unit names of one particular dialog must therefore search
// that dialog's table; a search by key over the whole catalogue meets these rows first.
Cfg_DispStringRow g_Dlg_UserPaper[] = {
    {{151}, {}, "Dlg_UserPaper"},
    {{-1}, {}, "UserPaper_Width"},
    {{-1}, {}, "UserPaper_Length"},
    {{-1}, {}, "UserPaper_Unit"},
    {{-1}, {}, "UserPaper_MM"},
    {{-1}, {}, "UserPaper_Inch"},
    {},
};

// Width, length and unit have PB_ keys, but the two unit names keep the plain UserPaper_ keys of
// g_Dlg_UserPaper. Renaming them to match the rest would cut them off from the keys they are
// filled by.
Cfg_DispStringRow g_Dlg_PB_UserPaper[] = {
    {{226}, {}, "Dlg_PB_UserPaper"},
    {{-1}, {}, "PB_UserPaper_Width"},
    {{-1}, {}, "PB_UserPaper_Length"},
    {{-1}, {}, "PB_UserPaper_Unit"},
    {{-1}, {}, "UserPaper_MM"},
    {{-1}, {}, "UserPaper_Inch"},
    {},
};

// Follows the layout of g_Dlg_PB_UserPaper with PPS_ keys and again the plain UserPaper_MM and
// UserPaper_Inch. The three custom-size tables have the same six rows in the same order, so index
// 1 is the width and index 2 the length in each of them.
Cfg_DispStringRow g_Dlg_PPS_UserPaper[] = {
    {{3312}, {}, "Dlg_PPS_UserPaper"},
    {{-1}, {}, "PPS_UserPaper_Width"},
    {{-1}, {}, "PPS_UserPaper_Length"},
    {{-1}, {}, "PPS_UserPaper_Unit"},
    {{-1}, {}, "UserPaper_MM"},
    {{-1}, {}, "UserPaper_Inch"},
    {},
};

// Uses the same controls as g_Dlg_MediaType for information, type, weight, colour and punching:
// 1845, 1005, 1084, 1089 and 1097. It lacks the MediaSettings row, and its DevStatusCopy row
// carries -1 where the other table names control 1899.
Cfg_DispStringRow g_Dlg_MediaTypeAuto[] = {
    {{164}, {}, "Dlg_MediaTypeAuto"}, {{1845}, {}, "MediaInfo"},
    {{1005}, {}, "MediaType"},        {{1084}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},       {{1097}, {}, "MediaPrePunched"},
    {{-1}, {}, "DevStatusCopy"},      {},
};

// All eight rows name a control. Id 1845 also stands in g_Property_10 under the key MediaTypeInfo,
// and 1005 in g_Property_1 under MediaType, so these ids are shared with pages and not private to
// this popup.
Cfg_DispStringRow g_Dlg_MediaType[] = {
    {{130}, {}, "Dlg_MediaType"},    {{1845}, {}, "MediaInfo"},     {{1846}, {}, "MediaSettings"},
    {{1005}, {}, "MediaType"},       {{1084}, {}, "MediaWeight"},   {{1089}, {}, "MediaColor"},
    {{1097}, {}, "MediaPrePunched"}, {{1899}, {}, "DevStatusCopy"}, {},
};

// The key Dlg_UserSetting occurs twice, at index 0 with id 132 and at index 11 with -1. A search
// by key that stops at its first match gives the opening row; the second can be reached by
// position or by searching on. Keep the opening row first, or such a search changes its answer.
Cfg_DispStringRow g_Dlg_UserSetting[] = {
    {{132}, {}, "Dlg_UserSetting"},
    {{-1}, {}, "SecurePrintSetting"},
    {{-1}, {}, "SecurePrintId"},
    {{-1}, {}, "SecurePrintRange"},
    {{-1}, {}, "SecPassword"},
    {{-1}, {}, "SecPasswordRange"},
    {{-1}, {}, "BoxSave"},
    {{-1}, {}, "BoxFileName"},
    {{-1}, {}, "BoxFileRange"},
    {{-1}, {}, "BoxNum"},
    {{-1}, {}, "BoxNumRange"},
    {{-1}, {}, "Dlg_UserSetting"},
    {{-1}, {}, "HDDSave"},
    {{-1}, {}, "HDDEngine"},
    {{-1}, {}, "HDDContoller"},
    {{-1}, {}, "PopupDocNameDlg"},
    {},
};

// The name text and its range text are separate rows, both with -1, so code that writes the limit
// beside the field has to fetch each of them by key.
Cfg_DispStringRow g_Dlg_DocFileName[] = {
    {{3362}, {}, "Dlg_DocFileName"},
    {{-1}, {}, "DocFileName"},
    {{-1}, {}, "DocFileNameRange"},
    {},
};

// User and account settings share one dialog here, so the two passwords need different controls,
// 2173 and 2176. In the separate dialogs g_Dlg_UserAuthenticationSetting and
// g_Dlg_AccountTrackSetting both are control 1340. The user rows 1871 to 1873 and the department
// name 1876 keep the same ids in both arrangements.
Cfg_DispStringRow g_Dlg_AuthenticationSetting[] = {
    {{2171}, {}, "Dlg_AuthenticationSetting"},
    {{2172}, {}, "UserAuthentication_M"},
    {{1871}, {}, "PublicUser"},
    {{1872}, {}, "RecipientUser"},
    {{1873}, {}, "RecipientUserName"},
    {{2173}, {}, "RecipientPassword"},
    {{2174}, {}, "AuthenticationSVSetting"},
    {{2175}, {}, "AccountTrack_M"},
    {{1876}, {}, "DepartmentName"},
    {{2176}, {}, "DepartmentPassword"},
    {{2177}, {}, "Verify"},
    {},
};

// The labels lie two ids apart from 2179 to 2185. The numbers between them have no row in this
// table, so the start-up file supplies no text for them here.
Cfg_DispStringRow g_Dlg_AuthenticationSVSetting[] = {
    {{2178}, {}, "Dlg_AuthenticationSVSetting"},
    {{2179}, {}, "ServerSetting"},
    {{2181}, {}, "TreeDomainName"},
    {{2183}, {}, "ExpenseCode"},
    {{2185}, {}, "ExpenseCodePassword"},
    {},
};

// Has its own OK and Cancel rows with -1 and does not use the common rows with ids 1 and 2 from
// g_Property_0. A new wording of the common buttons therefore does not reach this dialog.
Cfg_DispStringRow g_Dlg_InterimAuthenticSetting[] = {
    {{188}, {}, "Dlg_InterimAuthenticSetting"},
    {{-1}, {}, "InterimPublicUser"},
    {{-1}, {}, "InterimVerify"},
    {{-1}, {}, "InterimAuthentic_OK"},
    {{-1}, {}, "InterimAuthentic_Cancel"},
    {},
};

// Filled from the same section as the table before it, but kept apart because its ids are part
// numbers. Here 1 is the year and 2 the month, while in g_Property_0 the ids 1 and 2 are OK and
// Cancel. Mixed into one table with control ids, these numbers could label the wrong buttons.
// There is no opening row for a dialog.
Cfg_DispStringRow g_Dlg_InterimAuthenticSetting_2[] = {
    {{1}, {}, "InterimDATCDateY"}, {{2}, {}, "InterimDATCDateM"}, {{3}, {}, "InterimDATCDateD"},
    {{4}, {}, "InterimDATCTimeH"}, {{5}, {}, "InterimDATCTimeM"}, {{6}, {}, "InterimDATCTimeZone"},
    {{7}, {}, "InterimDATCSlush"}, {{8}, {}, "InterimDATCColon"}, {},
};

// Three functions have a pair of controls, one for the function and one keyed Set: BindingShift
// 1288 with 1052, ImageShift 1291 with 1212, and TABImageShift 2306 with 2307. The ids follow no
// common step, so neither of a pair can be worked out from the other. All nineteen rows name a
// control.
Cfg_DispStringRow g_Property_2[] = {
    {{201}, {}, "Prop_Layout"},
    {{1779}, {}, "Nup"},
    {{1124}, {}, "SetNupStyle"},
    {{1296}, {}, "Combination"},
    {{1289}, {}, "Rotate180"},
    {{1290}, {}, "SaveBlankPaper"},
    {{1294}, {}, "Chapter"},
    {{1035}, {}, "ChapterText"},
    {{1065}, {}, "DoubleSides"},
    {{1230}, {}, "AdhesiveBind"},
    {{1128}, {}, "DriverBooklet"},
    {{1049}, {}, "BindingEdge"},
    {{1288}, {}, "BindingShift"},
    {{1052}, {}, "SetBindingShift"},
    {{1291}, {}, "ImageShift"},
    {{1212}, {}, "SetImageShift"},
    {{2306}, {}, "TABImageShift"},
    {{2307}, {}, "SetTABImageShift"},
    {{1204}, {}, "PrintPositionSetting"},
    {},
};

// The key Nup is also a key of g_Property_2. The catalogue therefore names Property_2 as a second
// section for this table, so that a text given for the page can serve this row as well. Without
// that second name the row would depend on the dialog's own section alone.
Cfg_DispStringRow g_Dlg_SetNupStyle[] = {
    {{116}, {}, "Dlg_SetNupStyle"}, {{-1}, {}, "Nup"},
    {{-1}, {}, "NupStyle"},         {{-1}, {}, "BorderLine"},
    {{-1}, {}, "PosterMarginLine"}, {},
};

// Neither the binding text nor the border text has a control id, so applying this table to its
// dialog by id changes nothing beyond the opening row's 134.
Cfg_DispStringRow g_Dlg_SetBookletStyle[] = {
    {{134}, {}, "Dlg_SetBookletStyle"},
    {{-1}, {}, "BookletBinding"},
    {{-1}, {}, "BookletBorder"},
    {},
};

// Unit, MM and Inch have BindShift_ keys of their own here. The image-shift and custom-size tables
// have similar rows under other prefixes, and each set is filled separately.
Cfg_DispStringRow g_Dlg_SetBindShift[] = {
    {{117}, {}, "Dlg_SetBindShift"},
    {{-1}, {}, "BindShift_Mode"},
    {{-1}, {}, "BindShift_Parallel"},
    {{-1}, {}, "BindShift_Auto"},
    {{-1}, {}, "BindShift_Front"},
    {{-1}, {}, "BindShift_Back"},
    {{-1}, {}, "BindShift_Same"},
    {{-1}, {}, "BindShift_Unit"},
    {{-1}, {}, "BindShift_MM"},
    {{-1}, {}, "BindShift_Inch"},
    {},
};

// Front and back have eleven rows each in the same order, the heading and then the sides with
// their ranges. FrontL and FrontR share the one range row FLRRng, and FrontT and FrontB share
// FTBRng, while FrontI and FrontO have a range each. The back rows repeat this, so a side added to
// one half needs its partner in the other.
Cfg_DispStringRow g_Dlg_SetImgShiftMFP[] = {
    {{136}, {}, "Dlg_SetImgShiftMFP"},
    {{-1}, {}, "ImgShiftMFP_Setup"},
    {{-1}, {}, "ImgShiftMFP_Driver"},
    {{-1}, {}, "ImgShiftMFP_Printer"},
    {{-1}, {}, "ImgShiftMFP_Front"},
    {{-1}, {}, "ImgShiftMFP_FrontL"},
    {{-1}, {}, "ImgShiftMFP_FrontR"},
    {{-1}, {}, "ImgShiftMFP_FLRRng"},
    {{-1}, {}, "ImgShiftMFP_FrontT"},
    {{-1}, {}, "ImgShiftMFP_FrontB"},
    {{-1}, {}, "ImgShiftMFP_FTBRng"},
    {{-1}, {}, "ImgShiftMFP_FrontI"},
    {{-1}, {}, "ImgShiftMFP_FIRng"},
    {{-1}, {}, "ImgShiftMFP_FrontO"},
    {{-1}, {}, "ImgShiftMFP_FORng"},
    {{-1}, {}, "ImgShiftMFP_Back"},
    {{-1}, {}, "ImgShiftMFP_BackL"},
    {{-1}, {}, "ImgShiftMFP_BackR"},
    {{-1}, {}, "ImgShiftMFP_BLRRng"},
    {{-1}, {}, "ImgShiftMFP_BackT"},
    {{-1}, {}, "ImgShiftMFP_BackB"},
    {{-1}, {}, "ImgShiftMFP_BTBRng"},
    {{-1}, {}, "ImgShiftMFP_BackI"},
    {{-1}, {}, "ImgShiftMFP_BIRng"},
    {{-1}, {}, "ImgShiftMFP_BackO"},
    {{-1}, {}, "ImgShiftMFP_BORng"},
    {{-1}, {}, "ImgShiftMFP_Auto"},
    {{-1}, {}, "ImgShiftMFP_Unit"},
    {{-1}, {}, "ImgShiftMFP_MM"},
    {{-1}, {}, "ImgShiftMFP_Inch"},
    {},
};

// Filled from three sections, the most of any table in the catalogue: one for each of two tabs and
// one for the dialog. The array is named after the first tab, while its opening key,
// Dlg_SetImgShiftPOD, is the name of the third section. Ten rows borrow ImgShiftMFP_ keys from
// g_Dlg_SetImgShiftMFP, but they are rows of their own, and filling one table leaves the other as
// it was.
Cfg_DispStringRow g_ImgShiftPOD_Tab1[] = {
    {{3366}, {}, "Dlg_SetImgShiftPOD"},
    {{-1}, {}, "ImgShiftMFP_Unit"},
    {{-1}, {}, "ImgShiftMFP_MM"},
    {{-1}, {}, "ImgShiftMFP_Inch"},
    {{-1}, {}, "ImgShiftMFP_Auto"},
    {{-1}, {}, "ImgShiftMFP_Front"},
    {{-1}, {}, "ImgShiftPOD_FrontR"},
    {{-1}, {}, "ImgShiftPOD_FrontT"},
    {{-1}, {}, "ImgShiftMFP_Back"},
    {{-1}, {}, "ImgShiftPOD_BackR"},
    {{-1}, {}, "ImgShiftPOD_BackT"},
    {{-1}, {}, "ImgShiftPOD_Tab1"},
    {{-1}, {}, "ImgShiftMFP_FrontI"},
    {{-1}, {}, "ImgShiftMFP_BackI"},
    {{-1}, {}, "ImgShiftPOD_Tab2"},
    {{-1}, {}, "ImgShiftPOD_FrontI"},
    {{-1}, {}, "ImgShiftPOD_Precision"},
    {{-1}, {}, "ImgShiftMFP_FrontO"},
    {{-1}, {}, "ImgShiftPOD_BackI"},
    {{-1}, {}, "ImgShiftMFP_BackO"},
    {},
};

// The three edge and centre texts and the direction text all carry -1. Code that shows them must
// ask for each by key, since a pass over the control ids skips them.
Cfg_DispStringRow g_Dlg_PrintPosition[] = {
    {{163}, {}, "Dlg_PrintPosition"},  {{-1}, {}, "PrnPos_TopEdge"},
    {{-1}, {}, "PrnPos_Center"},       {{-1}, {}, "PrnPos_BackEdge"},
    {{-1}, {}, "PrnPos_Direction_ST"}, {},
};

// Five functions have a second row for their settings, and each of the five has a dialog table
// below: ring binding, perfect binding, centre staple, crease and slit. The key forms differ,
// SetRingBinding but CreaseSetting, so the settings key cannot be built from the function's key by
// one rule. All twenty-six rows name a control.
Cfg_DispStringRow g_Property_12[] = {
    {{202}, {}, "Prop_Finisher"},
    {{1026}, {}, "Staple"},
    {{3496}, {}, "StapleWidth"},
    {{1029}, {}, "HolePunch"},
    {{1780}, {}, "CenterStaple"},
    {{1781}, {}, "CenterErase"},
    {{1037}, {}, "Folding"},
    {{1044}, {}, "Trim"},
    {{1182}, {}, "DivideOutput"},
    {{1021}, {}, "DivideFinish"},
    {{1186}, {}, "DivideFinishRange"},
    {{1177}, {}, "OutputTray"},
    {{1142}, {}, "OutputOrder"},
    {{1183}, {}, "PileMode"},
    {{1055}, {}, "Tandem"},
    {{3479}, {}, "RingBinding"},
    {{3480}, {}, "SetRingBinding"},
    {{2304}, {}, "PerfectBinding"},
    {{2305}, {}, "SetPerfectBinding"},
    {{2117}, {}, "PaperArrangement"},
    {{3355}, {}, "TabPaperEjection"},
    {{3501}, {}, "SetCenterStaple"},
    {{3508}, {}, "Crease"},
    {{3511}, {}, "CreaseSetting"},
    {{3504}, {}, "Slit"},
    {{3506}, {}, "SlitSetting"},
    {},
};

// The out and in rows run in opposite id order on the two faces. On the front, out is 3483 and in
// is 3484; on the back, out is 3488 and in is 3487. Working out the back ids from the front ones
// by a fixed offset would swap the two labels.
Cfg_DispStringRow g_Dlg_RingBinding[] = {
    {{232}, {}, "Dlg_RingBinding"},  {{3482}, {}, "RB_FrontFace"},
    {{3483}, {}, "RB_FrontFaceOut"}, {{3484}, {}, "RB_FrontFaceIn"},
    {{3486}, {}, "RB_BackFace"},     {{3488}, {}, "RB_BackFaceOut"},
    {{3487}, {}, "RB_BackFaceIn"},   {},
};

// Ids come from several ranges, 2310 to 2321 and then 3099, 3297, 3325 and 3612, and the rows are
// not sorted by them. PBCoverSize with 3325 stands between 2312 and 2314, so a search by id has to
// look at each row and cannot stop at the first larger number.
Cfg_DispStringRow g_Dlg_PerfectBinding[] = {
    {{2309}, {}, "Dlg_PerfectBinding"},
    {{2310}, {}, "PBCoverMode"},
    {{2312}, {}, "PBCoverTray"},
    {{3325}, {}, "PBCoverSize"},
    {{2314}, {}, "PBCoverDuplex"},
    {{2316}, {}, "PBCoverTriming"},
    {{2318}, {}, "PBSpinWidth"},
    {{2321}, {}, "PBSpinWidthRange"},
    {{3099}, {}, "EntryNameSetting_PBTray"},
    {{3297}, {}, "PBCoverGlossyMode"},
    {{3612}, {}, "PBCoverCrease"},
    {},
};

// The value label and the range text carry -1 and are read by key. The range is a text from the
// file like any other, so it does not follow by itself when the limits in the code change.
Cfg_DispStringRow g_Dlg_TABImageShift[] = {
    {{2322}, {}, "Dlg_TABImageShift"},
    {{-1}, {}, "TABImageShiftValue"},
    {{-1}, {}, "TABImageShiftRange"},
    {},
};

// SquareFold and SquareFoldSpin have a control each, 3603 and 3604. The number 3602 has no row, so
// no text from here is meant for it.
Cfg_DispStringRow g_Dlg_SetCenterStaple[] = {
    {{3600}, {}, "Dlg_SetCenterStaple"},
    {{3601}, {}, "CenterStapleCount"},
    {{3603}, {}, "SquareFold"},
    {{3604}, {}, "SquareFoldSpin"},
    {},
};

// The four positions follow a fixed step: the label of position n is control 3710 + 4 (n - 1) and
// its range text 3713 + 4 (n - 1). For the third position that gives 3718 and 3721, as the Tri
// rows have it. A new row or control that breaks this step would break code that counts on it.
Cfg_DispStringRow g_Dlg_CreaseSetting[] = {
    {{3700}, {}, "Dlg_CreaseSetting"},
    {{3704}, {}, "Crease_Unit"},
    {{3705}, {}, "Crease_MM"},
    {{3706}, {}, "Crease_Inch"},
    {{3707}, {}, "Crease_Pos"},
    {{3708}, {}, "Crease_cb"},
    {{3710}, {}, "Crease_One_Pos"},
    {{3713}, {}, "Crease_One_Range"},
    {{3714}, {}, "Crease_Two_Pos"},
    {{3717}, {}, "Crease_Two_Range"},
    {{3718}, {}, "Crease_Tri_Pos"},
    {{3721}, {}, "Crease_Tri_Range"},
    {{3722}, {}, "Crease_For_Pos"},
    {{3725}, {}, "Crease_For_Range"},
    {},
};

// Unlike the crease rows, the three slit positions have no even step: 3657, 3661 and 3666. Their
// ids have to be taken from the rows. TrimPostion and SlitGroup carry -1 and are reached by key.
Cfg_DispStringRow g_Dlg_SlitSetting[] = {
    {{3650}, {}, "Dlg_SlitSetting"},
    {{-1}, {}, "TrimPostion"},
    {{-1}, {}, "SlitGroup"},
    {{3655}, {}, "Slit_cb"},
    {{3657}, {}, "TopSlitPostion"},
    {{3661}, {}, "BottomSlitPostion"},
    {{3666}, {}, "BodySlitPostion"},
    {{3670}, {}, "Slit_Unit"},
    {{3671}, {}, "Slit_MM"},
    {{3672}, {}, "Slit_Inch"},
    {},
};

// On this page only the opening row has an id; the other eighteen texts are fetched by key. The
// pages in g_Property_2 and g_Property_12 name a control in every row, so a pass that relabels
// controls by id does its work there and finds next to nothing to do here.
Cfg_DispStringRow g_Property_3[] = {
    {{203}, {}, "Prop_CoverPage"},
    {{-1}, {}, "PerPageSetting"},
    {{-1}, {}, "PerPageEdit"},
    {{-1}, {}, "FrontCover"},
    {{-1}, {}, "FCoverTray"},
    {{-1}, {}, "BackCover"},
    {{-1}, {}, "BCoverTray"},
    {{-1}, {}, "OHP_Interleave"},
    {{-1}, {}, "OHPIntTray"},
    {{-1}, {}, "PIFrontCover"},
    {{-1}, {}, "PIFInsertPage"},
    {{-1}, {}, "PIFRange"},
    {{-1}, {}, "PIBackCover"},
    {{-1}, {}, "PIBInsertPage"},
    {{-1}, {}, "PIBRange"},
    {{-1}, {}, "EntryNameSetting_FCTray"},
    {{-1}, {}, "EntryNameSetting_BCTray"},
    {{-1}, {}, "FCover_PaperProfile"},
    {{-1}, {}, "BCover_PaperProfile"},
    {},
};

// Keys of three kinds are mixed: PerPageList and PPSList for the list, PerPage for the editing
// fields, and PPView for the view. The prefix does not mark a closed run of rows, as
// PerPageListGlossyMode stands at the very end, after the PPView rows. Code that walks the list
// texts must name its keys and cannot take a range of indexes.
Cfg_DispStringRow g_Dlg_PerPageSetting[] = {
    {{2297}, {}, "Dlg_PerPageSetting"},
    {{-1}, {}, "PerPageSettingList"},
    {{-1}, {}, "PerPageListName"},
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
    {{-1}, {}, "PerPageListNameEdit"},
    {{-1}, {}, "PerPageListUp"},
    {{-1}, {}, "PerPageListDown"},
    {{-1}, {}, "PerPageListAdd"},
    {{-1}, {}, "PerPageListDelete"},
    {{-1}, {}, "PerPageListAllDel"},
    {{-1}, {}, "PerPageTabPosition"},
    {{-1}, {}, "PerPageAddEdit"},
    {{-1}, {}, "PerPageNumber"},
    {{-1}, {}, "PerPageNumExp"},
    {{-1}, {}, "PPSInsertPage"},
    {{-1}, {}, "PPSInsertPageRange"},
    {{-1}, {}, "PerPageSettingChange"},
    {{-1}, {}, "PerPageCaption"},
    {{-1}, {}, "PerPageCaptionDetail"},
    {{-1}, {}, "PerPagePunchSetting"},
    {{-1}, {}, "PerPageStapleSetting"},
    {{-1}, {}, "PerPageTabPaperSetting"},
    {{-1}, {}, "PPView_PrintType"},
    {{-1}, {}, "PPView_TabPosition"},
    {{-1}, {}, "PPView_PageNumber"},
    {{-1}, {}, "PerPageListGlossyMode"},
    {},
};

// The section is named Dlg_PerPageEditListName but the opening key is Dlg_PerPageListName. The
// catalogue entry needs the former and a search for the title the latter.
Cfg_DispStringRow g_Dlg_PerPageEditListName[] = {
    {{138}, {}, "Dlg_PerPageListName"},
    {{-1}, {}, "PerPageEditListName"},
    {},
};

// A one-field popup: the opening row with 139 and a single text with -1. The count kept for it is
// 2, as the closing row is not counted.
Cfg_DispStringRow g_Dlg_PerPagePunch[] = {
    {{139}, {}, "Dlg_PerPagePunch"},
    {{-1}, {}, "PerPagePunch"},
    {},
};

// Has the same form as g_Dlg_PerPagePunch but the id 153, which does not follow on from 139. The
// text of the field is again left to code.
Cfg_DispStringRow g_Dlg_PerPageStaple[] = {
    {{153}, {}, "Dlg_PerPageStaple"},
    {{-1}, {}, "PerPageStaple"},
    {},
};

// Four measures, the space above, the space below, the gap and the text position, appear three
// times each: as a label, as a range text and as a TabPaperView text. The three are separate rows
// and may be worded differently. PPView_TabPositionNUM comes last and keeps the prefix of the view
// keys in g_Dlg_PerPageSetting.
Cfg_DispStringRow g_Dlg_TabPaperSettings[] = {
    {{140}, {}, "Dlg_TabPaperSettings"}, {{-1}, {}, "TabPaperType"},
    {{-1}, {}, "TabPaperSettings"},      {{-1}, {}, "TabPaperListName"},
    {{-1}, {}, "TabPaperPaper"},         {{-1}, {}, "TabPaperPaperSize"},
    {{-1}, {}, "TabPaperNumofTab"},      {{-1}, {}, "TabPaperPositionAdj"},
    {{-1}, {}, "TabPaperSpaceAbove"},    {{-1}, {}, "TabPaperSpAboveRange"},
    {{-1}, {}, "TabPaperSpaceBelow"},    {{-1}, {}, "TabPaperSpBelowRange"},
    {{-1}, {}, "TabPaperGap"},           {{-1}, {}, "TabPaperGapRange"},
    {{-1}, {}, "TabPaperTextPosition"},  {{-1}, {}, "TabPaperTextPosRange"},
    {{-1}, {}, "TabPaperViewTopSpace"},  {{-1}, {}, "TabPaperViewBtmSpace"},
    {{-1}, {}, "TabPaperViewGap"},       {{-1}, {}, "TabPaperViewTextPos"},
    {{-1}, {}, "PPView_TabPositionNUM"}, {},
};

// Vertical and horizontal position are separate keys ending in V and H. Both carry -1, as do the
// font rows, so nothing but the opening 141 can be matched by id.
Cfg_DispStringRow g_Dlg_TabTextDetails[] = {
    {{141}, {}, "Dlg_TabTextDetails"},
    {{-1}, {}, "TabText"},
    {{-1}, {}, "TabTextOrientation"},
    {{-1}, {}, "TabTextPositionV"},
    {{-1}, {}, "TabTextPositionH"},
    {{-1}, {}, "TabTextFontSetting"},
    {{-1}, {}, "TabTextFontName"},
    {{-1}, {}, "TabTextFontStyle"},
    {{-1}, {}, "TabTextColor"},
    {{-1}, {}, "TabTextFontSize"},
    {},
};

// Each of the stamps and overlays has a row for the function and mostly another for its details,
// all with -1. The second form of the page, g_Property_4_2, is filled from this same section, so a
// text given once for a shared key serves both forms.
Cfg_DispStringRow g_Property_4[] = {
    {{204}, {}, "Prop_WatermarksForms"},
    {{-1}, {}, "Watermark"},
    {{-1}, {}, "WM_AddEdit"},
    {{-1}, {}, "Overlay"},
    {{-1}, {}, "Ovl_Create"},
    {{-1}, {}, "Overlay_Switch"},
    {{-1}, {}, "Ovl_Info"},
    {{-1}, {}, "Ovl_hostDevice_Info"},
    {{-1}, {}, "CopyProtect"},
    {{-1}, {}, "CopyProtectDetail"},
    {{-1}, {}, "Numbering"},
    {{-1}, {}, "DateTime"},
    {{-1}, {}, "PageNumber"},
    {{-1}, {}, "DateTimePageDetail"},
    {{-1}, {}, "HeaderFooter"},
    {{-1}, {}, "HeaderFooter_op"},
    {{-1}, {}, "HeaderFooterDetail"},
    {{-1}, {}, "NumberingDetail"},
    {{-1}, {}, "CropMark"},
    {{-1}, {}, "CropMarkDetail"},
    {},
};

// A shorter form of the page under id 190 with the same opening key as g_Property_4. All its keys
// exist there too, but Overlay_Switch is last here and sixth there, so the two tables cannot be
// matched by index. Both opening rows are keyed Prop_WatermarksForms, which makes the id the way
// to tell them apart.
Cfg_DispStringRow g_Property_4_2[] = {
    {{190}, {}, "Prop_WatermarksForms"},
    {{-1}, {}, "Watermark"},
    {{-1}, {}, "WM_AddEdit"},
    {{-1}, {}, "Overlay"},
    {{-1}, {}, "Ovl_Create"},
    {{-1}, {}, "Ovl_Info"},
    {{-1}, {}, "Ovl_hostDevice_Info"},
    {{-1}, {}, "CopyProtect"},
    {{-1}, {}, "CopyProtectDetail"},
    {{-1}, {}, "Overlay_Switch"},
    {},
};

// X and Y offsets have a label and a range each, with ids that do not run evenly: 2645 and 2648
// for X, 2649 and 2662 for Y. All twelve rows name a control, so the whole dialog can be labelled
// by id.
Cfg_DispStringRow g_Dlg_CropMark[] = {
    {{225}, {}, "Dlg_CropMark"},
    {{2634}, {}, "CM_Position"},
    {{2636}, {}, "CM_CornerType"},
    {{2639}, {}, "CM_CornerLength"},
    {{2642}, {}, "CM_CornerLength_Range"},
    {{2644}, {}, "CM_Offset"},
    {{2645}, {}, "CM_OffsetX"},
    {{2648}, {}, "CM_OffsetX_Range"},
    {{2649}, {}, "CM_OffsetY"},
    {{2662}, {}, "CM_OffsetY_Range"},
    {{2663}, {}, "CM_WithImposition"},
    {{2666}, {}, "CM_WithDuplex"},
    {},
};

// HF_PageStartNumRange occurs twice, after HF_StartNumber and again after HF_PageStartNumber,
// since both number fields show the same range. A search by key that stops at the first match
// always lands on index 5; the second row, at index 14, needs its own filling if it is to be
// shown.
Cfg_DispStringRow g_Dlg_HeaderFooter[] = {
    {{142}, {}, "Dlg_HeaderFooter"},
    {{-1}, {}, "HF_Numbering"},
    {{-1}, {}, "HF_Type"},
    {{-1}, {}, "HF_PagetoPrint"},
    {{-1}, {}, "HF_StartNumber"},
    {{-1}, {}, "HF_PageStartNumRange"},
    {{-1}, {}, "HF_Color"},
    {{-1}, {}, "HF_DateTime"},
    {{-1}, {}, "HF_DatePagetoPrint"},
    {{-1}, {}, "HF_PageNumber"},
    {{-1}, {}, "HF_PrintPage"},
    {{-1}, {}, "HF_StartPage"},
    {{-1}, {}, "HF_StartPageRange"},
    {{-1}, {}, "HF_PageStartNumber"},
    {{-1}, {}, "HF_PageStartNumRange"},
    {},
};

// Repeats the first seven keys of g_Dlg_HeaderFooter in the same order, the numbering part, for a
// dialog with id 143. Here each row has a control id, where the longer table has -1. Both tables
// are filled from the one section, so both forms receive the same wording.
Cfg_DispStringRow g_Dlg_HeaderFooter_2[] = {
    {{143}, {}, "Dlg_HeaderFooter"}, {{1579}, {}, "HF_Numbering"},
    {{1705}, {}, "HF_Type"},         {{1710}, {}, "HF_PagetoPrint"},
    {{1712}, {}, "HF_StartNumber"},  {{1716}, {}, "HF_PageStartNumRange"},
    {{1717}, {}, "HF_Color"},        {},
};

// ON, OFF and Unknown are rows in their own right because they are values shown for the detail
// items and not labels of fields. With -1 throughout after the opening row, label and value texts
// are both read by key.
Cfg_DispStringRow g_Dlg_HeaderFooterEdit[] = {
    {{185}, {}, "Dlg_HeaderFooterEdit"}, {{-1}, {}, "HFE_DevSetting"},
    {{-1}, {}, "HFE_Detail_PrintItem"},  {{-1}, {}, "HFE_Detail_Header"},
    {{-1}, {}, "HFE_Detail_Footer"},     {{-1}, {}, "HFE_Detail_String"},
    {{-1}, {}, "HFE_Detail_DateTime"},   {{-1}, {}, "HFE_Detail_SerialNum"},
    {{-1}, {}, "HFE_Detail_JobNum"},     {{-1}, {}, "HFE_Detail_UserName"},
    {{-1}, {}, "HFE_Detail_ON"},         {{-1}, {}, "HFE_Detail_OFF"},
    {{-1}, {}, "HFE_Detail_Unknown"},    {{-1}, {}, "HFE_DistributionNumber"},
    {{-1}, {}, "HFE_PrintHeader"},       {{-1}, {}, "HFE_PrintFooter"},
    {{-1}, {}, "HFE_StartNumber"},       {{-1}, {}, "HFE_DistributionNumEdit"},
    {{-1}, {}, "HFE_PagetoPrint"},       {{-1}, {}, "HFE_TextColor"},
    {{-1}, {}, "HFE_HeaderPosition"},    {{-1}, {}, "HFE_FooterPosition"},
    {{-1}, {}, "HFE_RefreshOption"},     {},
};

// A separate table from g_Dlg_NumberingEdit2, with NME_ keys in place of NME2_ keys. The two share
// no key, so a text for one form never fills the other.
Cfg_DispStringRow g_Dlg_NumberingEdit[] = {
    {{193}, {}, "Dlg_NumberingEdit"},   {{-1}, {}, "NME_Type"},
    {{-1}, {}, "NME_PagetoPrint"},      {{-1}, {}, "NME_StartNumber"},
    {{-1}, {}, "NME_StartNumberRange"}, {{-1}, {}, "NME_Color"},
    {{-1}, {}, "NME_Density"},          {},
};

// Date and time have a joint row, CP_DateTime, and one row each, CP_Date and CP_Time. Changing one
// of the three leaves the other two as they are, so their wording has to be kept in step by hand.
Cfg_DispStringRow g_Dlg_CopyProtect[] = {
    {{144}, {}, "Dlg_CopyProtect"},
    {{-1}, {}, "CopyProtectType"},
    {{-1}, {}, "CP_StampText"},
    {{-1}, {}, "CP_FixedStamp"},
    {{-1}, {}, "CP_RecordStamp"},
    {{-1}, {}, "CP_DateTime"},
    {{-1}, {}, "CP_Date"},
    {{-1}, {}, "CP_Time"},
    {{-1}, {}, "CP_SerialNumber"},
    {{-1}, {}, "CP_Color"},
    {{-1}, {}, "CP_Density"},
    {{-1}, {}, "CP_Pattern"},
    {{-1}, {}, "CP_Contrast"},
    {{-1}, {}, "CP_PatternSize"},
    {{-1}, {}, "CP_PatternOverWrite"},
    {{-1}, {}, "CP_Angle"},
    {},
};

// The middle prefix separates two groups: CPE_CP_ rows for the copy-protect pattern and CPE_SS_
// rows for the stamp. Placement, colour and density occur in both groups, so the full key is
// needed to get the right one. The density rows have their counterparts in the popups with ids
// 2090 and 2103 further down.
Cfg_DispStringRow g_Dlg_CopyProtectEdit[] = {
    {{2124}, {}, "Dlg_CopyProtectEdit"},
    {{-1}, {}, "CPE_PrintItem"},
    {{-1}, {}, "CPE_Type"},
    {{-1}, {}, "CPE_String"},
    {{-1}, {}, "CPE_DateTime"},
    {{-1}, {}, "CPE_DateTimeFormat"},
    {{-1}, {}, "CPE_DateTimeEdit"},
    {{-1}, {}, "CPE_SerialNumber"},
    {{-1}, {}, "CPE_DistributionNumber"},
    {{-1}, {}, "CPE_StartNumber"},
    {{-1}, {}, "CPE_DistributionNumEdit"},
    {{-1}, {}, "CPE_JobNumber"},
    {{-1}, {}, "CPE_TextSetting"},
    {{-1}, {}, "CPE_TextSize"},
    {{-1}, {}, "CPE_TextAngle"},
    {{-1}, {}, "CPE_CompositeMethod"},
    {{-1}, {}, "CPE_CopyProtect"},
    {{-1}, {}, "CPE_Stamp"},
    {{-1}, {}, "CPE_CopyProtectSetting"},
    {{-1}, {}, "CPE_CP_Effect"},
    {{-1}, {}, "CPE_CP_Placement"},
    {{-1}, {}, "CPE_CP_Pattern"},
    {{-1}, {}, "CPE_CP_Color"},
    {{-1}, {}, "CPE_CP_DensitySetting"},
    {{-1}, {}, "CPE_StampSetting"},
    {{-1}, {}, "CPE_SS_Placement"},
    {{-1}, {}, "CPE_SS_Color"},
    {{-1}, {}, "CPE_SS_DensitySetting"},
    {{-1}, {}, "CPE_RefreshOption"},
    {{-1}, {}, "CPE_Printitem_Default"},
    {},
};

// Takes up the common key Default with -1, although g_Property_0 gives that key control 1032.
// Within this table the key yields a text and no control, so the common row's id must not be
// assumed here.
Cfg_DispStringRow g_Dlg_CopyProtectDrvEdit[] = {
    {{3270}, {}, "Dlg_CopyProtectDrvEdit"},
    {{-1}, {}, "CPDE_Effect"},
    {{-1}, {}, "CPDE_Placement"},
    {{-1}, {}, "CPDE_Pattern"},
    {{-1}, {}, "CPDE_Color"},
    {{-1}, {}, "CPDE_String"},
    {{-1}, {}, "CPDE_Font"},
    {{-1}, {}, "CPDE_TextSize"},
    {{-1}, {}, "CPDE_TextAngle"},
    {{-1}, {}, "Default"},
    {},
};

// Holds two keys of g_Dlg_CopyProtectEdit, the pattern and the string, for a dialog with id 198.
// Both tables take their texts from the one section; the order of the two keys is the reverse of
// the longer table, so only the key connects them.
Cfg_DispStringRow g_Dlg_CopyProtectEdit_2[] = {
    {{198}, {}, "Dlg_CopyProtectEdit"},
    {{-1}, {}, "CPE_CP_Pattern"},
    {{-1}, {}, "CPE_String"},
    {},
};

// Uses CSE_ keys throughout apart from its opening row and CopyProtect_op. Many names match
// g_Dlg_CopyProtectEdit after the prefix, but the prefix makes them different keys with different
// texts. The password and its range have no counterpart in that table.
Cfg_DispStringRow g_Dlg_CopyProtect2Edit[] = {
    {{215}, {}, "Dlg_CopyProtect2Edit"},
    {{-1}, {}, "CopyProtect_op"},
    {{-1}, {}, "CSE_Password"},
    {{-1}, {}, "CSE_PasswordRange"},
    {{-1}, {}, "CSE_Type"},
    {{-1}, {}, "CSE_String"},
    {{-1}, {}, "CSE_DateTime"},
    {{-1}, {}, "CSE_DateTimeFormat"},
    {{-1}, {}, "CSE_DateTimeEdit"},
    {{-1}, {}, "CSE_SerialNumber"},
    {{-1}, {}, "CSE_DistributionNumber"},
    {{-1}, {}, "CSE_StartNumber"},
    {{-1}, {}, "CSE_DistributionNumEdit"},
    {{-1}, {}, "CSE_JobNumber"},
    {{-1}, {}, "CSE_RefreshOption"},
    {{-1}, {}, "CSE_Detail"},
    {{-1}, {}, "CSE_TextSize"},
    {{-1}, {}, "CSE_TextAngle"},
    {{-1}, {}, "CSE_CP_Color"},
    {{-1}, {}, "CSE_CP_ColorSetting"},
    {{-1}, {}, "CSE_CP_Placement"},
    {{-1}, {}, "CSE_CP_Pattern"},
    {{-1}, {}, "CSE_CP_Effect"},
    {},
};

// Shares id 108 with g_Dlg_ImportOvlForm, so creating and importing are told apart by their keys,
// OvlCreate_ or OvlImport_, and by their sections.
Cfg_DispStringRow g_Dlg_CreateOvlForm[] = {
    {{108}, {}, "Dlg_CreateOvlForm"},
    {{-1}, {}, "OvlCreate_FormName"},
    {},
};

// The twin of g_Dlg_CreateOvlForm under the same id 108. Code that has only the id would meet the
// create table first, as it stands first in the catalogue.
Cfg_DispStringRow g_Dlg_ImportOvlForm[] = {
    {{108}, {}, "Dlg_ImportOvlForm"},
    {{-1}, {}, "OvlImport_FormName"},
    {},
};

// File name, form name and location each have two keys, one ending in List for a list and one
// without for a field. The two are independent rows, so a heading can be shorter than the label of
// the field.
Cfg_DispStringRow g_Dlg_ManageOvlForm[] = {
    {{127}, {}, "Dlg_ManageOvlForm"},
    {{-1}, {}, "OvlForm_Available"},
    {{-1}, {}, "OvlForm_DrvList"},
    {{-1}, {}, "OvlForm_FileNameList"},
    {{-1}, {}, "OvlForm_FormNameList"},
    {{-1}, {}, "OvlForm_LocationList"},
    {{-1}, {}, "OvlForm_Add"},
    {{-1}, {}, "OvlForm_AddAll"},
    {{-1}, {}, "OvlForm_Remove"},
    {{-1}, {}, "OvlForm_New"},
    {{-1}, {}, "OvlForm_Edit"},
    {{-1}, {}, "OvlForm_FileName"},
    {{-1}, {}, "OvlForm_FormName"},
    {{-1}, {}, "OvlForm_Location"},
    {},
};

// First page and other pages occur twice in different roles: OvlInfo_FirstPage pairs with
// OvlInfo_OtherPages, while Ovl_OtherPages is a different key. Only the prefix tells
// Ovl_OtherPages from OvlInfo_OtherPages, so a key has to be compared whole.
Cfg_DispStringRow g_Dlg_OverlayInfo[] = {
    {{119}, {}, "Dlg_OverlayInfo"},   {{-1}, {}, "Ovl_SelectForm"},
    {{-1}, {}, "OvlInfo_Info"},       {{-1}, {}, "OvlInfo_FormName"},
    {{-1}, {}, "OvlInfo_FileName"},   {{-1}, {}, "OvlInfo_Folder"},
    {{-1}, {}, "OvlInfo_Paper"},      {{-1}, {}, "OvlInfo_Orientation"},
    {{-1}, {}, "OvlInfo_Color"},      {{-1}, {}, "OvlInfo_Resolution"},
    {{-1}, {}, "Ovl_Browse"},         {{-1}, {}, "Ovl_Del"},
    {{-1}, {}, "Ovl_PrintMethod"},    {{-1}, {}, "Ovl_Pages"},
    {{-1}, {}, "Ovl_Placement"},      {{-1}, {}, "Ovl_ManageForm"},
    {{-1}, {}, "Ovl_Download"},       {{-1}, {}, "Ovl_Default"},
    {{-1}, {}, "Ovl_OtherPages"},     {{-1}, {}, "OvlInfo_FirstPage"},
    {{-1}, {}, "OvlInfo_OtherPages"}, {},
};

// The longest table, with 63 rows. Thirty-six of them are DevOvlXAPI_ texts, one for each paper
// size, orientation, colour and resolution a device overlay may be described with, so they are
// values and not labels. Surface and back have six rows each for the choices made, in the same
// order: print, name, device, colour, density and placement. A choice added for one side needs its
// partner for the other.
Cfg_DispStringRow g_Dlg_DevOverlayInfo[] = {
    {{3108}, {}, "Dlg_DevOverlayInfo"},
    {{-1}, {}, "DevOverlayInfoList"},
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
    {{-1}, {}, "DevOvlGetDevInfo"},
    {{-1}, {}, "DevOvlSurfacePrint"},
    {{-1}, {}, "DevOvlSurfaceSelName"},
    {{-1}, {}, "DevOvlSurfaceDev"},
    {{-1}, {}, "DevOvlSurfaceSelColor"},
    {{-1}, {}, "DevOvlSurfaceSelDensity"},
    {{-1}, {}, "DevOvlSurfaceSelPlacement"},
    {{-1}, {}, "DevOvlBackPrint"},
    {{-1}, {}, "DevOvlBackSelName"},
    {{-1}, {}, "DevOvlBackDev"},
    {{-1}, {}, "DevOvlBackSelColor"},
    {{-1}, {}, "DevOvlBackSelDensity"},
    {{-1}, {}, "DevOvlBackSelPlacement"},
    {{-1}, {}, "DevOvlSameSurface"},
    {{-1}, {}, "DevOvlPages"},
    {},
};

// Seven keys name the columns of the device's list, from the number to the date. They parallel the
// DevOvlName to DevOvlDate rows of g_Dlg_DevOverlayInfo but are keys of their own, so both sets
// have to be supplied.
Cfg_DispStringRow g_Dlg_DevOvlDevFile[] = {
    {{3141}, {}, "Dlg_DevOvlDevFile"}, {{-1}, {}, "DevOvlDevFileList"},
    {{-1}, {}, "DevOvlDevListNO"},     {{-1}, {}, "DevOvlDevListName"},
    {{-1}, {}, "DevOvlDevListPaper"},  {{-1}, {}, "DevOvlDevListOrientation"},
    {{-1}, {}, "DevOvlDevListColor"},  {{-1}, {}, "DevOvlDevListResolution"},
    {{-1}, {}, "DevOvlDevListDate"},   {},
};

// All twenty-seven rows name a control, but neither in the order of their ids nor in one range:
// the add button is 1602 and the delete button 1684. Ids 1054 and 1056 in the last rows lie far
// below the others, so an id from outside the 1400 to 1700 range is not a slip.
Cfg_DispStringRow g_Dlg_Watermark[] = {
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

// Font and size have 2621 and 2623, while the rows around them lie between 2083 and 2088. The
// preview row stands last although its id, 2088, is lower than theirs: the table order does not
// follow the ids.
Cfg_DispStringRow g_Dlg_DateTimeFormat[] = {
    {{2083}, {}, "Dlg_DateTimeFormat"},
    {{2084}, {}, "DateFormat"},
    {{2086}, {}, "TimeFormat"},
    {{2621}, {}, "DateTimeFont"},
    {{2623}, {}, "DateTimeFontSize"},
    {{2088}, {}, "DateTimePreview"},
    {},
};

// The first of three tables filled from the section Dlg_DateTimePageEdit, each for a dialog of its
// own with ids 2055, 223 and 191. Only this one has DPE_PageNumPrintCover and
// DPE_PageNumStartNum2. All three open with the same key, so a search by that key alone cannot
// choose between them.
Cfg_DispStringRow g_Dlg_DateTimePageEdit[] = {
    {{2055}, {}, "Dlg_DateTimePageEdit"},  {{-1}, {}, "DPE_DateTime"},
    {{-1}, {}, "DPE_DateTimeFormat"},      {{-1}, {}, "DPE_DateTimeEdit"},
    {{-1}, {}, "DPE_DateTimePagetoPrint"}, {{-1}, {}, "DPE_DateTimeColor"},
    {{-1}, {}, "DPE_DateTimePosition"},    {{-1}, {}, "DPE_PageNumber"},
    {{-1}, {}, "DPE_PageNumStartPage"},    {{-1}, {}, "DPE_PageNumStartPageRange"},
    {{-1}, {}, "DPE_PageNumStartNum"},     {{-1}, {}, "DPE_PageNumStartNumRange"},
    {{-1}, {}, "DPE_PageNumStartNum2"},    {{-1}, {}, "DPE_PageNumStartNum2Edit"},
    {{-1}, {}, "DPE_PageNumPrintCover"},   {{-1}, {}, "DPE_PageNumColor"},
    {{-1}, {}, "DPE_PageNumPosition"},     {},
};

// The form with the Numbering rows: it adds six DPE_Numbering keys and DPE_PageNumSkipPages to the
// date and page-number rows. It has DPE_PageNumStartNum2Edit but no DPE_PageNumStartNumRange, so
// code shared by the three forms must allow for a key that is not in the table at hand.
Cfg_DispStringRow g_Dlg_DateTimePageEdit_2[] = {
    {{223}, {}, "Dlg_DateTimePageEdit"},     {{-1}, {}, "DPE_DateTime"},
    {{-1}, {}, "DPE_DateTimeFormat"},        {{-1}, {}, "DPE_DateTimeEdit"},
    {{-1}, {}, "DPE_DateTimePagetoPrint"},   {{-1}, {}, "DPE_DateTimeColor"},
    {{-1}, {}, "DPE_DateTimePosition"},      {{-1}, {}, "DPE_PageNumber"},
    {{-1}, {}, "DPE_PageNumStartPage"},      {{-1}, {}, "DPE_PageNumStartPageRange"},
    {{-1}, {}, "DPE_PageNumStartNum"},       {{-1}, {}, "DPE_PageNumStartNum2Edit"},
    {{-1}, {}, "DPE_PageNumSkipPages"},      {{-1}, {}, "DPE_PageNumColor"},
    {{-1}, {}, "DPE_PageNumPosition"},       {{-1}, {}, "DPE_Numbering"},
    {{-1}, {}, "DPE_NumberingStartNum"},     {{-1}, {}, "DPE_NumberingStartNumEdit"},
    {{-1}, {}, "DPE_Numbering_PagetoPrint"}, {{-1}, {}, "DPE_NumberingColor"},
    {{-1}, {}, "DPE_NumberingPosition"},     {},
};

// The smallest of the three forms, with nine rows and no colour, position or format texts. A key
// such as DPE_DateTimeColor exists in the other two tables only, and a search for it here finds
// nothing.
Cfg_DispStringRow g_Dlg_DateTimePageEdit_3[] = {
    {{191}, {}, "Dlg_DateTimePageEdit"},   {{-1}, {}, "DPE_DateTime"},
    {{-1}, {}, "DPE_DateTimePagetoPrint"}, {{-1}, {}, "DPE_PageNumber"},
    {{-1}, {}, "DPE_PageNumStartPage"},    {{-1}, {}, "DPE_PageNumStartPageRange"},
    {{-1}, {}, "DPE_PageNumStartNum"},     {{-1}, {}, "DPE_PageNumStartNumRange"},
    {{-1}, {}, "DPE_PageNumSkipPages"},    {},
};

// Has a style and a font size in place of the colour and density of g_Dlg_NumberingEdit. Its keys
// begin with NME2_, so a search by the start of the key should include the 2 and the underscore.
Cfg_DispStringRow g_Dlg_NumberingEdit2[] = {
    {{224}, {}, "Dlg_NumberingEdit2"}, {{-1}, {}, "NME2_Style"},
    {{-1}, {}, "NME2_StartNumber"},    {{-1}, {}, "NME2_StartNumberRange"},
    {{-1}, {}, "NME2_FontSize"},       {},
};

// Repeats DPE_PageNumStartNum and DPE_PageNumStartNumRange from the page-number dialogs among its
// own DPE_PN_ keys. Those two rows are filled from this dialog's section and may hold other words
// than the rows of the same key above. The plain and the chapter preview are separate texts.
Cfg_DispStringRow g_Dlg_PageNumStartNum[] = {
    {{2551}, {}, "Dlg_PageNumStartNum"},
    {{-1}, {}, "DPE_PN_PageNumFormat"},
    {{-1}, {}, "DPE_PN_ChapterNum"},
    {{-1}, {}, "DPE_PN_ChapterNumRange"},
    {{-1}, {}, "DPE_PageNumStartNum"},
    {{-1}, {}, "DPE_PageNumStartNumRange"},
    {{-1}, {}, "DPE_PN_Font"},
    {{-1}, {}, "DPE_PN_FontSize"},
    {{-1}, {}, "DPE_PN_Preview"},
    {{-1}, {}, "DPE_PN_ChapterPreview"},
    {},
};

// The section is called Dlg_CPE_CP_ColorSetting, yet the opening key is Dlg_CPE_CP_DensitySetting.
// Density and contrast each have a label and three marks for the scale, the two ends and 0. The
// middle mark is a text like the others and is not produced from the number.
Cfg_DispStringRow g_Dlg_CPE_CP_ColorSetting[] = {
    {{2090}, {}, "Dlg_CPE_CP_DensitySetting"},
    {{-1}, {}, "CPE_CP_Color"},
    {{-1}, {}, "CPE_CP_Density"},
    {{-1}, {}, "CPE_CP_Density_Light"},
    {{-1}, {}, "CPE_CP_Density_0"},
    {{-1}, {}, "CPE_CP_Density_Dark"},
    {{-1}, {}, "CPE_CP_Contrast_Min"},
    {{-1}, {}, "CPE_CP_Contrast_0"},
    {{-1}, {}, "CPE_CP_Contrast_Max"},
    {{-1}, {}, "CPE_CP_Contrast"},
    {},
};

// The stamp's counterpart of g_Dlg_CPE_CP_ColorSetting, with colour and density but no contrast
// rows. Here too the opening key says Density where the section name says Color.
Cfg_DispStringRow g_Dlg_CPE_SS_ColorSetting[] = {
    {{2103}, {}, "Dlg_CPE_SS_DensitySetting"},
    {{-1}, {}, "CPE_SS_Color"},
    {{-1}, {}, "CPE_SS_Density"},
    {{-1}, {}, "CPE_SS_Density_Light"},
    {{-1}, {}, "CPE_SS_Density_0"},
    {{-1}, {}, "CPE_SS_Density_Dark"},
    {},
};

// Has the same ten rows in the same order as g_Dlg_CPE_CP_ColorSetting with CSE_ keys. Its opening
// key agrees with its section name, which is not so for the two tables before it, so code that
// derives one from the other would work for this table and fail for those.
Cfg_DispStringRow g_Dlg_CSE_CP_ColorSetting[] = {
    {{216}, {}, "Dlg_CSE_CP_ColorSetting"},
    {{-1}, {}, "CSE_CP_Color"},
    {{-1}, {}, "CSE_CP_Density"},
    {{-1}, {}, "CSE_CP_Density_Light"},
    {{-1}, {}, "CSE_CP_Density_0"},
    {{-1}, {}, "CSE_CP_Density_Dark"},
    {{-1}, {}, "CSE_CP_Contrast_Min"},
    {{-1}, {}, "CSE_CP_Contrast_0"},
    {{-1}, {}, "CSE_CP_Contrast_Max"},
    {{-1}, {}, "CSE_CP_Contrast"},
    {},
};

// The keys have no prefix of their own: StartNumber and StartNumberRange are plain names. They
// differ from CPE_StartNumber and HFE_StartNumber in the tables above, so the comparison has to
// cover the whole key and not just its end.
Cfg_DispStringRow g_Dlg_DistributionNumEdit[] = {
    {{183}, {}, "Dlg_DistributionNumEdit"},
    {{-1}, {}, "StartNumber"},
    {{-1}, {}, "StartNumberRange"},
    {{-1}, {}, "StartNumber8DigitFix"},
    {{-1}, {}, "StartNumberRequireDigit"},
    {{-1}, {}, "StartNumberPreview"},
    {},
};

// Sixteen of the twenty-seven rows name a control. Smoothing has id 2344 both here and in
// g_Dlg_Outline, but Thinning is 2352 here and 3344 there, and AutoTrapping has a control only
// there. The id for a key has to be taken from the table of the page or popup being labelled.
Cfg_DispStringRow g_Property_6[] = {
    {{205}, {}, "Prop_Quality"},      {{-1}, {}, "SelectColor_RB"},
    {{-1}, {}, "FullColor"},          {{-1}, {}, "Grayscale"},
    {{1832}, {}, "SelectColor"},      {{-1}, {}, "TwoColors"},
    {{1295}, {}, "ColorAdjustment"},  {{-1}, {}, "ColorSetting"},
    {{-1}, {}, "Color_Detail"},       {{3341}, {}, "Outline"},
    {{1165}, {}, "Resolution"},       {{1304}, {}, "Pattern"},
    {{1299}, {}, "ImageCompression"}, {{1298}, {}, "GlossyMode"},
    {{1009}, {}, "Dnst_TonerSave"},   {{2350}, {}, "Dnst_DraftPrint"},
    {{2344}, {}, "Smoothing"},        {{2352}, {}, "Thinning"},
    {{2355}, {}, "PrintWithBlack"},   {{-1}, {}, "AutoTrapping"},
    {{-1}, {}, "BlackOverPrint"},     {{-1}, {}, "BlackOverPrint_op"},
    {{-1}, {}, "Point4Character"},    {{-1}, {}, "DiminBarcode"},
    {{1310}, {}, "ColorSeparation"},  {{1301}, {}, "FontSetting"},
    {{3285}, {}, "ThinningArea"},     {},
};

// The first of eight tables filled from the section Dlg_ColorAdjust, with the texts of the popup
// as a whole. ColAdj_ColMatching, ColAdj_ColBalance, ColAdj_IccProf and ColAdj_ColOther carry -1
// here and return as the opening keys of the next four tables. One text per key in the section
// thus serves both places.
Cfg_DispStringRow g_Dlg_ColorAdjust[] = {
    {{146}, {}, "Dlg_ColorAdjust"},
    {{-1}, {}, "ColAdj_ColMatching"},
    {{-1}, {}, "ColAdj_ColBalance"},
    {{-1}, {}, "ColAdj_IccProf"},
    {{-1}, {}, "ColAdj_ColOther"},
    {{-1}, {}, "ColAdj_ColEach"},
    {{-1}, {}, "ColAdj_AllObject"},
    {{-1}, {}, "ColAdj_EachObject"},
    {{-1}, {}, "ColAdj_ManageProfile"},
    {{-1}, {}, "ColAdj_Profile_Download"},
    {},
};

// The matching part of the popup, with id 147. Brightness, contrast and saturation are also keys
// of g_Dlg_ColorAdjust_6, and both tables draw on the same section, so the two always start with
// the same wording.
Cfg_DispStringRow g_Dlg_ColorAdjust_2[] = {
    {{147}, {}, "ColAdj_ColMatching"}, {{-1}, {}, "ColAdj_ColorMatchType"},
    {{-1}, {}, "ColAdj_Brightness"},   {{-1}, {}, "ColAdj_Contrast"},
    {{-1}, {}, "ColAdj_Saturation"},   {},
};

// The profile part, with id 189, out of line with 146 to 149 of its neighbours.
// ColAdj_SimulationProf and the like correspond to the keys without prefix in g_Dlg_ColorSetting,
// which are filled separately.
Cfg_DispStringRow g_Dlg_ColorAdjust_3[] = {
    {{189}, {}, "ColAdj_IccProf"},
    {{-1}, {}, "ColAdj_RGBProf"},
    {{-1}, {}, "ColAdj_DestinationProf"},
    {{-1}, {}, "ColAdj_SimulationProf"},
    {{-1}, {}, "ColAdj_MatchPaperColor"},
    {{-1}, {}, "ColAdj_Simu_CMYKGray"},
    {},
};

// The balance part, with one row for each of the four toner colours. The order cyan, magenta,
// yellow, black matters only to code that walks the rows by index, as none of them has a control
// id.
Cfg_DispStringRow g_Dlg_ColorAdjust_4[] = {
    {{148}, {}, "ColAdj_ColBalance"}, {{-1}, {}, "ColAdj_Cyan"},  {{-1}, {}, "ColAdj_Magenta"},
    {{-1}, {}, "ColAdj_Yellow"},      {{-1}, {}, "ColAdj_Black"}, {},
};

// The remaining switches of the popup. ColAdj_Smoothing is a key of its own next to Smoothing in
// g_Property_6 and g_Dlg_Outline, and has no control id, where those two have 2344.
Cfg_DispStringRow g_Dlg_ColorAdjust_5[] = {
    {{149}, {}, "ColAdj_ColOther"},
    {{-1}, {}, "ColAdj_PureBlack"},
    {{-1}, {}, "ColAdj_Screen"},
    {{-1}, {}, "ColAdj_Smoothing"},
    {},
};

// Brightness, contrast and saturation for a dialog with id 145, without the matching type that
// g_Dlg_ColorAdjust_2 has. The opening key is the popup's own, Dlg_ColorAdjust, as in
// g_Dlg_ColorAdjust and g_Dlg_ColorAdjust_8, so these three are told apart by their ids 145, 146
// and 228.
Cfg_DispStringRow g_Dlg_ColorAdjust_6[] = {
    {{145}, {}, "Dlg_ColorAdjust"},
    {{-1}, {}, "ColAdj_Brightness"},
    {{-1}, {}, "ColAdj_Contrast"},
    {{-1}, {}, "ColAdj_Saturation"},
    {},
};

// The opening row has the key Dummy in place of a dialog name, but the id 162 still marks the
// dialog the two texts belong to. The row has to stay: without it the table would have no id to be
// found by, and the other rows would move up one index.
Cfg_DispStringRow g_Dlg_ColorAdjust_7[] = {
    {{162}, {}, "Dummy"},
    {{-1}, {}, "ColAdj_MatchBalance"},
    {{-1}, {}, "ColAdj_ScreenSmooth"},
    {},
};

// A table with a section of its own, Dlg_ColorAdjust_T1, and not one of the eight filled from
// Dlg_ColorAdjust. Brightness and contrast have the keys used there, but here they name controls,
// 1452 and 1458. Their texts must be given in this section as well.
Cfg_DispStringRow g_Dlg_ColorAdjust_T1[] = {
    {{197}, {}, "Dlg_ColorAdjust_T1"},
    {{2357}, {}, "Dnst_Density"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {},
};

// Method and intent are the two headings, and the rows between and after them are the choices:
// three for the method and four for the intent. The choices carry -1 and are read by key, so their
// order here does not fix the order of the values stored in a document.
Cfg_DispStringRow g_Dlg_ICM[] = {
    {{129}, {}, "Dlg_ICM"},
    {{-1}, {}, "ICM_Method"},
    {{-1}, {}, "ICM_Host"},
    {{-1}, {}, "ICM_Printer"},
    {{-1}, {}, "ICM_PrinterCalib"},
    {{-1}, {}, "ICM_Intent"},
    {{-1}, {}, "ICM_Pictures"},
    {{-1}, {}, "ICM_Graphics"},
    {{-1}, {}, "ICM_Proof"},
    {{-1}, {}, "ICM_Match"},
    {},
};

// The opening row lists thirteen ids, so one title text serves thirteen dialogs; the other rows in
// this catalogue have one id each. The id list of a row must have room for at least these
// thirteen, or the initialiser no longer compiles. Text, image and graphics repeat the same five
// settings, and graphics has two more rows for taking over the values of text or image. The three
// Edge rows stand apart at the end.
Cfg_DispStringRow g_Dlg_ColorSetting[] = {
    {{122, 123, 124, 125, 128, 2505, 2506, 2507, 2508, 2529, 2530, 2589, 2590},
     {},
     "Dlg_ColorSetting"},
    {{-1}, {}, "RGBProf"},
    {{-1}, {}, "Text"},
    {{-1}, {}, "Text_RGBProf"},
    {{-1}, {}, "Text_RGBColorMatch"},
    {{-1}, {}, "Text_RGBGray"},
    {{-1}, {}, "Text_Halftone"},
    {{-1}, {}, "Text_Destination"},
    {{-1}, {}, "Image"},
    {{-1}, {}, "Img_RGBProf"},
    {{-1}, {}, "Img_RGBColorMatch"},
    {{-1}, {}, "Img_RGBGray"},
    {{-1}, {}, "Img_Halftone"},
    {{-1}, {}, "Img_Destination"},
    {{-1}, {}, "Graphics"},
    {{-1}, {}, "Graph_MatchText"},
    {{-1}, {}, "Graph_MatchImage"},
    {{-1}, {}, "Graph_RGBProf"},
    {{-1}, {}, "Graph_RGBColorMatch"},
    {{-1}, {}, "Graph_RGBGray"},
    {{-1}, {}, "Graph_Halftone"},
    {{-1}, {}, "Graph_Destination"},
    {{-1}, {}, "PSProfile"},
    {{-1}, {}, "SimulationProf"},
    {{-1}, {}, "MatchPaperColor"},
    {{-1}, {}, "Simu_CMYKGray"},
    {{-1}, {}, "PSProfile2"},
    {{-1}, {}, "DestinationProf"},
    {{-1}, {}, "Profile_Download"},
    {{-1}, {}, "ManageProfile"},
    {{-1}, {}, "Text_Edge"},
    {{-1}, {}, "Img_Edge"},
    {{-1}, {}, "Graph_Edge"},
    {},
};

// Laid out like g_Dlg_ManageOvlForm: available and driver lists, the buttons to add, add all and
// remove, and a List key beside a plain key for file name, name and location. Three further rows
// name the kinds of profile.
Cfg_DispStringRow g_Dlg_ManageProfile[] = {
    {{126}, {}, "Dlg_ManageProfile"}, {{-1}, {}, "Prof_RGBColor"},
    {{-1}, {}, "Prof_Simulation"},    {{-1}, {}, "Prof_Destination"},
    {{-1}, {}, "Prof_Available"},     {{-1}, {}, "Prof_Add"},
    {{-1}, {}, "Prof_AddAll"},        {{-1}, {}, "Prof_Remove"},
    {{-1}, {}, "Prof_DrvList"},       {{-1}, {}, "Prof_FileNameList"},
    {{-1}, {}, "Prof_ProfNameList"},  {{-1}, {}, "Prof_LocationList"},
    {{-1}, {}, "Prof_New"},           {{-1}, {}, "Prof_Edit"},
    {{-1}, {}, "Prof_FileName"},      {{-1}, {}, "Prof_ProfName"},
    {{-1}, {}, "Prof_Location"},      {},
};

// Each row has a control, also those whose keys g_Property_6 shares. Thinning is 3344 in this
// popup and 2352 on the page, so using the page's id here would miss the control.
Cfg_DispStringRow g_Dlg_Outline[] = {
    {{227}, {}, "Dlg_Outline"},  {{3343}, {}, "OutlineSelect"},
    {{2344}, {}, "Smoothing"},   {{3344}, {}, "Thinning"},
    {{3346}, {}, "EdgeType"},    {{3156}, {}, "AutoTrapping"},
    {{3349}, {}, "OutlineArea"}, {},
};

// The eighth table of the section Dlg_ColorAdjust, placed after g_Dlg_Outline and not beside the
// other seven, as the catalogue keeps the order of filling. The two tab titles carry -1 while the
// fields name controls.
Cfg_DispStringRow g_Dlg_ColorAdjust_8[] = {
    {{228}, {}, "Dlg_ColorAdjust"},
    {{3450}, {}, "ColAdj_RefreshOption"},
    {{-1}, {}, "ColAdj_ColSettingTab1"},
    {{-1}, {}, "ColAdj_ColSettingTab2"},
    {{3395}, {}, "ColAdj_Scr"},
    {{3396}, {}, "ColAdj_ScrImage"},
    {{3444}, {}, "ColAdj_ScrTextGraph"},
    {{3392}, {}, "ColAdj_ColConf"},
    {{3451}, {}, "ColAdj_ColConf_Detail"},
    {{3447}, {}, "ColAdj_ToneCrv"},
    {{3449}, {}, "ColAdj_DevStatusCopy"},
    {},
};

// Rendering and device link each have a general row and one each for image, graphics and text.
// Their ids follow no pattern, 3402 with 3427, 3425 and 3406 for rendering, so they cannot be
// computed. The last two rows carry -1 and are read by code.
Cfg_DispStringRow g_Dlg_ColorConfDetail[] = {
    {{229}, {}, "Dlg_ColorConfDetail"},  {{3399}, {}, "CCD_Info"},
    {{3404}, {}, "CCD_RGBConv"},         {{3429}, {}, "CCD_RGBSrcProf"},
    {{3402}, {}, "CCD_RGBRender"},       {{3427}, {}, "CCD_RGBRender_Img"},
    {{3425}, {}, "CCD_RGBRender_Graph"}, {{3406}, {}, "CCD_RGBRender_Text"},
    {{3419}, {}, "CCD_DestProfMethod"},  {{3410}, {}, "CCD_SelectDestProf"},
    {{3403}, {}, "CCD_DevStatusCopy"},   {{3401}, {}, "CCD_RGBDevLink"},
    {{3412}, {}, "CCD_RGBDevLink_Img"},  {{3414}, {}, "CCD_RGBDevLink_Graph"},
    {{3423}, {}, "CCD_RGBDevLink_Text"}, {{3424}, {}, "CCD_ToneCrv"},
    {{3416}, {}, "CCD_AltCol"},          {{-1}, {}, "CCD_Info_FuncName"},
    {{-1}, {}, "CCD_Info_Default"},      {},
};

// PrinterFontNotUse is the one row without a control. It is a text that code puts in by key, while
// the other nine rows can be applied by id.
Cfg_DispStringRow g_Dlg_FontSetting[] = {
    {{121}, {}, "Dlg_FontSetting"},
    {{1490}, {}, "FontDownload"},
    {{1492}, {}, "FontSubstitute"},
    {{1493}, {}, "FontSubTable"},
    {{1494}, {}, "TrueTypeFontList"},
    {{1495}, {}, "PrinterFontList"},
    {{1497}, {}, "EditFontSubTable"},
    {{1498}, {}, "TrueTypeFont"},
    {{1500}, {}, "PrinterFont"},
    {{-1}, {}, "PrinterFontNotUse"},
    {},
};

// EmailNotify has control 1218 here and in g_Property_13. Control 1865 also occurs in both, but
// under the key VersionInfo here and DriverVersion there, so the same number can show different
// words on the two pages.
Cfg_DispStringRow g_Property_Other[] = {
    {{206}, {}, "Prop_Other"},           {{2263}, {}, "ExcelJobCtrl"},
    {{2261}, {}, "OverlayForPPT"},       {{1218}, {}, "EmailNotify"},
    {{2527}, {}, "RectOutMode"},         {{2597}, {}, "ChkBlankRatio"},
    {{-1}, {}, "ChkBlankRatio_op"},      {{1865}, {}, "VersionInfo"},
    {{-1}, {}, "EntryPaperNameSetting"}, {},
};

// Only the opening row and the close button name a control. The version rows are texts that code
// combines with the values it shows, and the close button has its own key, VersionInfo_Close, and
// not the common OK.
Cfg_DispStringRow g_Dlg_VersionInfo[] = {
    {{186}, {}, "Dlg_VersionInfo"},    {{-1}, {}, "Version_Driver"},
    {{-1}, {}, "Version_Core"},        {{-1}, {}, "Version_Sub"},
    {{-1}, {}, "Version_KPD"},         {{-1}, {}, "DriverInfo"},
    {{2265}, {}, "VersionInfo_Close"}, {},
};

// The opening key, ChkBlankRatio, is also a key of g_Property_Other, where it belongs to control
// 2597. Here it comes with 3229. A search by key over the whole catalogue finds the page's row
// first, as that table stands earlier.
Cfg_DispStringRow g_Pop_ChkBlankRatio[] = {
    {{3229}, {}, "ChkBlankRatio"},
    {{-1}, {}, "pop_ChkBlankRatio_Yes"},
    {{-1}, {}, "pop_ChkBlankRatio_No"},
    {},
};

// The field and the button beside it have separate keys, both with -1. The dialog that edits the
// folder has a table of its own next, with the prefix OSFF_ in place of OSF_.
Cfg_DispStringRow g_Dlg_Overlay_SharedFolder[] = {
    {{221}, {}, "Dlg_Overlay_SharedFolder"},
    {{-1}, {}, "OSF_Folder_Edit"},
    {{-1}, {}, "OSF_Folder_Button"},
    {},
};

// Id 222 and the prefix OSFF_ set this table apart from g_Dlg_Overlay_SharedFolder, which has 221
// and OSF_. The keys differ by a single letter before the underscore.
Cfg_DispStringRow g_Dlg_Overlay_SharedFolderEdit[] = {
    {{222}, {}, "Dlg_Overlay_SharedFolderEdit"},
    {{-1}, {}, "OSFF_Folder_Select"},
    {},
};

// One of three tables that open with id 3002. They reuse one dialog id for three purposes, so the
// caller has to choose by section or key which set of texts to show; the first table with the id
// is this one.
Cfg_DispStringRow g_Dlg_EntryNameSelect[] = {
    {{3002}, {}, "Dlg_EntryNameSelect"},
    {{-1}, {}, "EntryName_RefreshOption"},
    {{-1}, {}, "SelectViewName"},
    {},
};

// The section name in the catalogue ends in ProFile and the opening key in Profile. The two differ
// only in the case of one letter, so neither can stand in for the other where case counts. The
// second and third keys are the same as in g_Dlg_DeviceCustomPaper.
Cfg_DispStringRow g_Dlg_UpdatePaperProFile[] = {
    {{3002}, {}, "Dlg_UpdatePaperProfile"},
    {{-1}, {}, "PaperProfile_RefreshOption"},
    {{-1}, {}, "PaperProfileViewName"},
    {},
};

// Differs from g_Dlg_UpdatePaperProFile only in its opening key; the id 3002 and the other two
// keys are the same. Each table still has its own texts, so PaperProfileViewName may read
// differently in the two.
Cfg_DispStringRow g_Dlg_DeviceCustomPaper[] = {
    {{3002}, {}, "Dlg_DeviceCustomPaper"},
    {{-1}, {}, "PaperProfile_RefreshOption"},
    {{-1}, {}, "PaperProfileViewName"},
    {},
};

// DepartmentPassword names control 1868 on this page, 1340 in g_Dlg_AccountTrackSetting and 2176
// in g_Dlg_AuthenticationSetting. One key thus stands for three controls, and the table searched
// decides which one is meant. All ten rows name a control.
Cfg_DispStringRow g_Property_13[] = {
    {{161}, {}, "Prop_Initialize"},
    {{1866}, {}, "UserAuthentication"},
    {{1867}, {}, "UserAuthenticationSetting"},
    {{1229}, {}, "AccountTrack"},
    {{1220}, {}, "AccountTrackSetting"},
    {{1868}, {}, "DepartmentPassword"},
    {{1869}, {}, "DepartmentPasswordRange"},
    {{1218}, {}, "EmailNotify"},
    {{1233}, {}, "EmailNotificationSetting"},
    {{1865}, {}, "DriverVersion"},
    {},
};

// The password is control 1340, as in g_Dlg_AccountTrackSetting: the two are separate dialogs, so
// one number can serve both without a clash.
Cfg_DispStringRow g_Dlg_UserAuthenticationSetting[] = {
    {{158}, {}, "Dlg_UserAuthenticationSetting"},
    {{1871}, {}, "PublicUser"},
    {{1872}, {}, "RecipientUser"},
    {{1873}, {}, "RecipientUserName"},
    {{1340}, {}, "RecipientPassword"},
    {},
};

// DepartmentPassword occurs twice, at index 2 with control 1340 and at index 5 with -1. A search
// by key that stops at the first match gets the row with the control. If the two changed places,
// the same search would return a row that names no control.
Cfg_DispStringRow g_Dlg_AccountTrackSetting[] = {
    {{160}, {}, "Dlg_AccountTrackSetting"},
    {{1876}, {}, "DepartmentName"},
    {{1340}, {}, "DepartmentPassword"},
    {{-1}, {}, "UserName"},
    {{-1}, {}, "HostName"},
    {{-1}, {}, "DepartmentPassword"},
    {},
};

// The address label is control 1879. The switch and the button for the notification are rows of
// g_Property_13, 1218 and 1233, and not of this table.
Cfg_DispStringRow g_Dlg_EmailAddressSetting[] = {
    {{159}, {}, "Dlg_EmailAddressSetting"},
    {{1879}, {}, "EmailAddress"},
    {},
};

// The first ten rows name controls of the page. The twenty-one Op rows after them are names of
// device options with -1, shown by code and not by fixed labels. OpFixSecurePrint is a different
// key from FixSecurePrint in g_Property_11, so the two do not share a text.
Cfg_DispStringRow g_Property_10[] = {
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

// The nine MediaTypeList_ keys are for the columns of the list and the MediaType_ keys for the
// fields. Size, weight, colour and hole occur in both sets as separate rows.
// MediaType_WeightUnitDev is not the key of g_Dlg_DefaultMediaType, which ends in Doc.
Cfg_DispStringRow g_Dlg_PaperSourceTraySetting[] = {
    {{155}, {}, "Dlg_PaperSourceTraySetting"},
    {{-1}, {}, "MediaType_Info"},
    {{-1}, {}, "MediaTypeList_Tray"},
    {{-1}, {}, "MediaTypeList_PaperPrf"},
    {{-1}, {}, "MediaTypeList_Size"},
    {{-1}, {}, "MediaTypeList_Orient"},
    {{-1}, {}, "MediaTypeList_EPN"},
    {{-1}, {}, "MediaTypeList_Type"},
    {{-1}, {}, "MediaTypeList_Weight"},
    {{-1}, {}, "MediaTypeList_Color"},
    {{-1}, {}, "MediaTypeList_Hole"},
    {{-1}, {}, "MediaType_Size"},
    {{-1}, {}, "MediaType_Orientation"},
    {{-1}, {}, "MediaType_Paper"},
    {{-1}, {}, "MediaType_Weight"},
    {{-1}, {}, "MediaType_Color"},
    {{-1}, {}, "MediaType_Hole"},
    {{-1}, {}, "MediaType_WeightUnitDev"},
    {},
};

// All seven rows name a control. The last two ids, 3475 and 3281, lie outside the 1851 to 1855
// range of the others, and the customise row 1853 stands before the port row 1852, so the order
// here is not the order of the ids.
Cfg_DispStringRow g_Dlg_AcquisitionSetting[] = {
    {{154}, {}, "Dlg_AcquisitionSetting"}, {{1851}, {}, "AutoAcquisition"},
    {{1853}, {}, "DestCustomize"},         {{1852}, {}, "DestPrinterPort"},
    {{1855}, {}, "DestPrinterName"},       {{3475}, {}, "ReadCommunityName"},
    {{3281}, {}, "XAPIDrvUserPassword"},   {},
};

// The Settings page's switches and buttons carry their own ids; four keys
// name no control of the page.
Cfg_DispStringRow g_Property_11[] = {
    {{208}, {}, "Prop_Settings"},         {{2266}, {}, "EMFSpool"},
    {{1106}, {}, "DisplayConstMsg"},      {{1238}, {}, "UseServerForm"},
    {{1864}, {}, "FirstSheetAll"},        {{1863}, {}, "HardSecurityMode"},
    {{-1}, {}, "VerifyAuthentic"},        {{-1}, {}, "PopupAuthenticDlg"},
    {{3465}, {}, "OutputMethodPreserve"}, {{3287}, {}, "Overlay_Shared"},
    {{3288}, {}, "Overlay_SharedFolder"}, {{-1}, {}, "FixSecurePrint"},
    {{-1}, {}, "PopupUserSettingDlg"},    {{3489}, {}, "SecPrintSetting"},
    {{3466}, {}, "AuthenticSetting"},     {{860}, {}, "MT_Management"},
    {{1232}, {}, "SetCustomPaper"},       {},
};

// FixSecurePrint and PopupUserSettingDlg have their controls here, 2583 and 2585, while
// g_Property_11 keeps the same two keys with -1. Searching the page's table for them gives a text
// but nothing to apply it to.
Cfg_DispStringRow g_Dlg_SecurePrintSetting[] = {
    {{3490}, {}, "Dlg_SecurePrintSetting"},
    {{2583}, {}, "FixSecurePrint"},
    {{2585}, {}, "PopupUserSettingDlg"},
    {{3491}, {}, "SecurePrintModeChoice"},
    {{3492}, {}, "SecurePrintModeID"},
    {{3493}, {}, "SecurePrintModeFull"},
    {},
};

// Takes the other two keys that g_Property_11 has with -1: VerifyAuthentic is control 2189 here
// and PopupAuthenticDlg 2190. Together with g_Dlg_SecurePrintSetting this accounts for the four
// keys without a control on that page.
Cfg_DispStringRow g_Dlg_AuthenticSetting[] = {
    {{3467}, {}, "Dlg_AuthenticSetting"}, {{3468}, {}, "AuthenticAtPrint"},
    {{2189}, {}, "VerifyAuthentic"},      {{2190}, {}, "PopupAuthenticDlg"},
    {{3469}, {}, "AuthenticPermission"},  {{3471}, {}, "ChkFixUserName"},
    {{3472}, {}, "ChkFixPassword"},       {},
};

// Unit, MM and Inch name controls here, 1409, 1240 and 1241, where the custom-size tables
// g_Dlg_UserPaper and its two variants leave them to code with -1. The keys begin with Paper_ and
// so do not mix with the UserPaper_ keys.
Cfg_DispStringRow g_Dlg_CustomPaper[] = {
    {{210}, {}, "Dlg_CustomPaper"},
    {{3147}, {}, "Custom_RefreshOption"},
    {{1546}, {}, "CustomPaperList"},
    {{1549}, {}, "Paper_Add"},
    {{1550}, {}, "Paper_Del"},
    {{1551}, {}, "Paper_Setting"},
    {{1552}, {}, "Paper_Name"},
    {{1554}, {}, "Paper_Width"},
    {{1558}, {}, "Paper_Length"},
    {{1409}, {}, "Paper_Unit"},
    {{1240}, {}, "Paper_MM"},
    {{1241}, {}, "Paper_Inch"},
    {},
};

// The Consumables popup: row n's label is control 1784 + 4 (n - 1); the
// status texts are read by code.
Cfg_DispStringRow g_Dlg_Consumables[] = {
    {{152}, {}, "Dlg_Consumables"}, {{1784}, {}, "Consumable1"},   {{1788}, {}, "Consumable2"},
    {{1792}, {}, "Consumable3"},    {{1796}, {}, "Consumable4"},   {{1800}, {}, "Consumable5"},
    {{1804}, {}, "Consumable6"},    {{1808}, {}, "Consumable7"},   {{1812}, {}, "Consumable8"},
    {{1816}, {}, "Consumable9"},    {{1820}, {}, "Consumable10"},  {{1824}, {}, "Consumable11"},
    {{1828}, {}, "Consumable12"},   {{-1}, {}, "ConsumReady"},     {{-1}, {}, "ConsumNearFull"},
    {{-1}, {}, "ConsumFull"},       {{-1}, {}, "ConsumNearEmpty"}, {{-1}, {}, "ConsumEmpty"},
    {{1783}, {}, "Velmshop"},       {{1782}, {}, "RefreshConsum"}, {},
};

// A table filled from the sections named (at most UI_DISP_TABLE_SECTIONS),
// its rows counted without the closing all-zero row.
template <size_t N, typename... Sections>
constexpr Ui_DispStringTable Table(Cfg_DispStringRow (&rows)[N], Sections... sections) {
  // A table needs at least one section, or nothing would name the texts that fill it, and no more
  // than the list has room for. With fewer sections than the bound the entries left over are
  // zeroed by the initialisation below. The check runs at compile time for each call, so a wrong
  // entry in kCatalogue cannot be built.
  static_assert(sizeof...(Sections) >= 1 && sizeof...(Sections) <= UI_DISP_TABLE_SECTIONS);
  // N is deduced from the array and includes the closing row, so g_Dlg_SaveEasySet2 with 17
  // entries gives a count of 16. The subtraction does not look at the last row: an array written
  // without its closing empty row would silently lose its last real text from the count. The table
  // keeps a pointer to the rows and not a copy, so texts stored later show through it.
  return {{sections...}, rows, static_cast<int>(N) - 1};
}

// The order is the order of filling and also decides which table a search from the front meets
// first where ids or keys repeat, such as id 3002 or 169. A new array has to be entered here, as
// nothing else in the catalogue refers to it. Tables of one section name it again in each entry,
// as Dlg_ColorAdjust does eight times. The section names are written out and not taken from the
// array names, which may carry a number such as _2.
constexpr Ui_DispStringTable kCatalogue[] = {
    Table(g_Property_0, "Property_0"),
    Table(g_Dlg_SaveEasySet, "Dlg_SaveEasySet"),
    Table(g_Dlg_SaveEasySet2, "Dlg_SaveEasySet2"),
    Table(g_Dlg_EditEasySet, "Dlg_EditEasySet"),
    Table(g_Dlg_EasySetOpt, "Dlg_EasySetOpt"),
    Table(g_Dlg_ImportEasySet, "Dlg_ImportEasySet"),
    Table(g_Dlg_ExportEasySet, "Dlg_ExportEasySet"),
    Table(g_Dlg_DefaultMediaType, "Dlg_DefaultMediaType"),
    Table(g_Property_MT1, "Property_MT1"),
    Table(g_Dlg_MyTab_Setting, "Dlg_MyTab_Setting"),
    Table(g_PgBar_MyTab_Waiting, "PgBar_MyTab_Waiting"),
    Table(g_MyTab_Right_Menu, "MyTab_Right_Menu"),
    Table(g_Dlg_MyTab_Management, "Dlg_MyTab_Management"),
    Table(g_Dlg_OffsetSetting, "Dlg_OffsetSetting"),
    Table(g_Property_1, "Property_1"),
    Table(g_Dlg_UserPaper, "Dlg_UserPaper"),
    Table(g_Dlg_PB_UserPaper, "Dlg_PB_UserPaper"),
    Table(g_Dlg_PPS_UserPaper, "Dlg_PPS_UserPaper"),
    Table(g_Dlg_MediaTypeAuto, "Dlg_MediaTypeAuto"),
    Table(g_Dlg_MediaType, "Dlg_MediaType"),
    Table(g_Dlg_UserSetting, "Dlg_UserSetting"),
    Table(g_Dlg_DocFileName, "Dlg_DocFileName"),
    Table(g_Dlg_AuthenticationSetting, "Dlg_AuthenticationSetting"),
    Table(g_Dlg_AuthenticationSVSetting, "Dlg_AuthenticationSVSetting"),
    Table(g_Dlg_InterimAuthenticSetting, "Dlg_InterimAuthenticSetting"),
    Table(g_Dlg_InterimAuthenticSetting_2, "Dlg_InterimAuthenticSetting"),
    Table(g_Property_2, "Property_2"),
    Table(g_Dlg_SetNupStyle, "Dlg_SetNupStyle", "Property_2"),
    Table(g_Dlg_SetBookletStyle, "Dlg_SetBookletStyle"),
    Table(g_Dlg_SetBindShift, "Dlg_SetBindShift"),
    Table(g_Dlg_SetImgShiftMFP, "Dlg_SetImgShiftMFP"),
    Table(g_ImgShiftPOD_Tab1, "ImgShiftPOD_Tab1", "ImgShiftPOD_Tab2", "Dlg_SetImgShiftPOD"),
    Table(g_Dlg_PrintPosition, "Dlg_PrintPosition"),
    Table(g_Property_12, "Property_12"),
    Table(g_Dlg_RingBinding, "Dlg_RingBinding"),
    Table(g_Dlg_PerfectBinding, "Dlg_PerfectBinding"),
    Table(g_Dlg_TABImageShift, "Dlg_TABImageShift"),
    Table(g_Dlg_SetCenterStaple, "Dlg_SetCenterStaple"),
    Table(g_Dlg_CreaseSetting, "Dlg_CreaseSetting"),
    Table(g_Dlg_SlitSetting, "Dlg_SlitSetting"),
    Table(g_Property_3, "Property_3"),
    Table(g_Dlg_PerPageSetting, "Dlg_PerPageSetting"),
    Table(g_Dlg_PerPageEditListName, "Dlg_PerPageEditListName"),
    Table(g_Dlg_PerPagePunch, "Dlg_PerPagePunch"),
    Table(g_Dlg_PerPageStaple, "Dlg_PerPageStaple"),
    Table(g_Dlg_TabPaperSettings, "Dlg_TabPaperSettings"),
    Table(g_Dlg_TabTextDetails, "Dlg_TabTextDetails"),
    Table(g_Property_4, "Property_4"),
    Table(g_Property_4_2, "Property_4"),
    Table(g_Dlg_CropMark, "Dlg_CropMark"),
    Table(g_Dlg_HeaderFooter, "Dlg_HeaderFooter"),
    Table(g_Dlg_HeaderFooter_2, "Dlg_HeaderFooter"),
    Table(g_Dlg_HeaderFooterEdit, "Dlg_HeaderFooterEdit"),
    Table(g_Dlg_NumberingEdit, "Dlg_NumberingEdit"),
    Table(g_Dlg_CopyProtect, "Dlg_CopyProtect"),
    Table(g_Dlg_CopyProtectEdit, "Dlg_CopyProtectEdit"),
    Table(g_Dlg_CopyProtectDrvEdit, "Dlg_CopyProtectDrvEdit"),
    Table(g_Dlg_CopyProtectEdit_2, "Dlg_CopyProtectEdit"),
    Table(g_Dlg_CopyProtect2Edit, "Dlg_CopyProtect2Edit"),
    Table(g_Dlg_CreateOvlForm, "Dlg_CreateOvlForm"),
    Table(g_Dlg_ImportOvlForm, "Dlg_ImportOvlForm"),
    Table(g_Dlg_ManageOvlForm, "Dlg_ManageOvlForm"),
    Table(g_Dlg_OverlayInfo, "Dlg_OverlayInfo"),
    Table(g_Dlg_DevOverlayInfo, "Dlg_DevOverlayInfo"),
    Table(g_Dlg_DevOvlDevFile, "Dlg_DevOvlDevFile"),
    Table(g_Dlg_Watermark, "Dlg_Watermark"),
    Table(g_Dlg_DateTimeFormat, "Dlg_DateTimeFormat"),
    Table(g_Dlg_DateTimePageEdit, "Dlg_DateTimePageEdit"),
    Table(g_Dlg_DateTimePageEdit_2, "Dlg_DateTimePageEdit"),
    Table(g_Dlg_DateTimePageEdit_3, "Dlg_DateTimePageEdit"),
    Table(g_Dlg_NumberingEdit2, "Dlg_NumberingEdit2"),
    Table(g_Dlg_PageNumStartNum, "Dlg_PageNumStartNum"),
    Table(g_Dlg_CPE_CP_ColorSetting, "Dlg_CPE_CP_ColorSetting"),
    Table(g_Dlg_CPE_SS_ColorSetting, "Dlg_CPE_SS_ColorSetting"),
    Table(g_Dlg_CSE_CP_ColorSetting, "Dlg_CSE_CP_ColorSetting"),
    Table(g_Dlg_DistributionNumEdit, "Dlg_DistributionNumEdit"),
    Table(g_Property_6, "Property_6"),
    Table(g_Dlg_ColorAdjust, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_2, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_3, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_4, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_5, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_6, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_7, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorAdjust_T1, "Dlg_ColorAdjust_T1"),
    Table(g_Dlg_ICM, "Dlg_ICM"),
    Table(g_Dlg_ColorSetting, "Dlg_ColorSetting"),
    Table(g_Dlg_ManageProfile, "Dlg_ManageProfile"),
    Table(g_Dlg_Outline, "Dlg_Outline"),
    Table(g_Dlg_ColorAdjust_8, "Dlg_ColorAdjust"),
    Table(g_Dlg_ColorConfDetail, "Dlg_ColorConfDetail"),
    Table(g_Dlg_FontSetting, "Dlg_FontSetting"),
    Table(g_Property_Other, "Property_Other"),
    Table(g_Dlg_VersionInfo, "Dlg_VersionInfo"),
    Table(g_Pop_ChkBlankRatio, "Pop_ChkBlankRatio"),
    Table(g_Dlg_Overlay_SharedFolder, "Dlg_Overlay_SharedFolder"),
    Table(g_Dlg_Overlay_SharedFolderEdit, "Dlg_Overlay_SharedFolderEdit"),
    Table(g_Dlg_EntryNameSelect, "Dlg_EntryNameSelect"),
    Table(g_Dlg_UpdatePaperProFile, "Dlg_UpdatePaperProFile"),
    Table(g_Dlg_DeviceCustomPaper, "Dlg_DeviceCustomPaper"),
    Table(g_Property_13, "Property_13"),
    Table(g_Dlg_UserAuthenticationSetting, "Dlg_UserAuthenticationSetting"),
    Table(g_Dlg_AccountTrackSetting, "Dlg_AccountTrackSetting"),
    Table(g_Dlg_EmailAddressSetting, "Dlg_EmailAddressSetting"),
    Table(g_Property_10, "Property_10"),
    Table(g_Dlg_PaperSourceTraySetting, "Dlg_PaperSourceTraySetting"),
    Table(g_Dlg_AcquisitionSetting, "Dlg_AcquisitionSetting"),
    Table(g_Property_11, "Property_11"),
    Table(g_Dlg_SecurePrintSetting, "Dlg_SecurePrintSetting"),
    Table(g_Dlg_AuthenticSetting, "Dlg_AuthenticSetting"),
    Table(g_Dlg_CustomPaper, "Dlg_CustomPaper"),
    Table(g_Dlg_Consumables, "Dlg_Consumables"),
};

}  // namespace

// Returns the address of the static list, so the caller must not free it and may keep it for as
// long as the library is loaded. The list is constant, but the row arrays it points to are shared
// and writable, and no lock is taken here: filling the texts has to be finished before other
// threads read them.
const Ui_DispStringTable* Ui_GetDispStringCatalogue(size_t* count) {
  // The list has no closing entry of its own, unlike the row arrays, so this count, 112 at
  // present, is the only bound for a loop over it. It follows from the array by itself when a
  // table is added. A caller may pass null and still gets the list, but then has to know the
  // length some other way.
  if (count) *count = std::size(kCatalogue);
  return kCatalogue;
}
