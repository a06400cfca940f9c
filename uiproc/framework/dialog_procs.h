// The dialog procedures of the popups the launchers open
// (uiproc/framework/dialog_launchers.h), by the folder that owns them.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// The paper, layout, finishing, stamp, colour and overlay popups (uiproc/popups/).
INT_PTR CALLBACK ColorDlg_ColorAdjustTabsDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// Runs on template 229. As with the other procedures here, the code it ends the dialog with comes
// back unchanged from the launcher, where -1 already means that no dialog could be created.
INT_PTR CALLBACK ColorDlg_ColorMgmtDetailDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// The host of the model's Colour Setting templates: every message goes to
// the model's dialog hook first under the template id of the open dialog,
// which Pop_SetColorSettingTemplate names before the dialog opens (the
// dialog is modal, so one serves the process).
INT_PTR CALLBACK Pop_ColorSettingHostDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
// UiKit_OpenColorSetting calls this right before the dialog and does not reset it afterwards. Any
// other code that opens the host procedure has to call it too, or messages go out under the id
// named last.
void Pop_SetColorSettingTemplate(int templateId);
// Serves UiKit_OpenColorAdjustment on template 197; the tabbed form on 228 belongs to
// ColorDlg_ColorAdjustTabsDlgProc.
INT_PTR CALLBACK ColorDlg_DensityAdjustDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK ColorDlg_PspCAdjustDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// Paired with template 216, whereas ColorDlg_UCopyCAdjustDlgProc runs on 2090; the caller picks
// between them by launcher, not by a configuration switch.
INT_PTR CALLBACK ColorDlg_UCopyCAdjust2DlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK ColorDlg_UCopyCAdjustDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
INT_PTR CALLBACK OvlDlg_DevOverlayInfoDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
INT_PTR CALLBACK OvlDlg_DevOvlDevFileDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
// Has to work on both 127 and 194, chosen by PrinterOverlay_MgrType.
INT_PTR CALLBACK OvlDlg_FormFileMgmtDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK OvlDlg_SharedFolderDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// Runs on 164, apart from the plain paper popup, which has 130 and its own procedure.
INT_PTR CALLBACK Pop_AutoTrayPaperSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK Pop_BindingMarginSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK Pop_BookletSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_CaptionDetailDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_CenterStapleSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK Pop_CreaseSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_CropmarkSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK Pop_DateTimeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs on 3151 or 3302. bDefaultPaperPopup of the page state, if there is one, is 1 throughout. A
// change made here to nDefaultSource of the private settings does not last, as the launcher puts
// the old value back.
INT_PTR CALLBACK Pop_DefaultPaperSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);
// Shares template 3002 with Pop_FormSelectDlgProc and Pop_PaperProfileSelectDlgProc, so a change
// to that template's controls has to suit all three.
INT_PTR CALLBACK Pop_EntryNameSelectDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
INT_PTR CALLBACK Pop_FontSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_FormSelectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_HeaderFooterDetailDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Pop_ImageShiftSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
// Used for ImageShiftType 2 on template 3366; type 1 takes the plain procedure on 136.
INT_PTR CALLBACK Pop_ImageShiftSettingPODDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// Serves two launchers, on 140 and on 209. Neither passes a hint about which template is open, so
// code that depends on it has to find out from the dialog or the page context.
INT_PTR CALLBACK Pop_IndexPaperSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
INT_PTR CALLBACK Pop_ListNameEditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_OffsetSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_OutLineDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template 226. The user-defined paper popups each have their own pair: 151 for the general one
// and 3312 for the per-page one.
INT_PTR CALLBACK Pop_PBCoverUserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
INT_PTR CALLBACK Pop_PaperProfileSelectDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Pop_PaperSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_PerPageSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_PerPageUserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
INT_PTR CALLBACK Pop_PerfectBindingSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
INT_PTR CALLBACK Pop_PrintPositionSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK Pop_PunchSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_RingBindingSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Pop_SlitSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_StyleSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_TABImageShiftSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK Pop_UserDefinedPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
// Opened directly on 215 by its own launcher; the CopyProtect switch has no part in this choice.
INT_PTR CALLBACK StampDlg_CopyProtect2EditDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
// Chosen on template 3270 when CopyProtect is exactly 256; other values lead to
// StampDlg_CopyProtectEditDlgProc on 2124.
INT_PTR CALLBACK StampDlg_CopyProtectDrvEditDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                    LPARAM lParam);
INT_PTR CALLBACK StampDlg_CopyProtectEditDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK StampDlg_CopyProtectStringDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
// One procedure for three templates, 2055, 223 and 191, so a control it uses may have to be looked
// for in each of them.
INT_PTR CALLBACK StampDlg_DateTimePageEditDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                  LPARAM lParam);
// Runs on 224 for type 3 of DateTimePage_DlgType and on 193 otherwise.
INT_PTR CALLBACK StampDlg_NumberingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StampDlg_PageNumStartNumDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
INT_PTR CALLBACK StampDlg_ShareNumberDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);

// Popups the property pages open (uiproc/popups/; the version popup is the
// Version page's own, uiproc/pages/).
INT_PTR CALLBACK Tab_AttestationSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Tab_ConsumablesDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs on the same template 210 as Tab_CustomPaperSettingDlgProc and takes its place when
// DeviceCustomPaperDlgOpen is 2.
INT_PTR CALLBACK Tab_CustomPaperSetting2DlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);
INT_PTR CALLBACK Tab_CustomPaperSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Tab_DepartmentSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
INT_PTR CALLBACK Tab_EmailSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Has to handle 195, 119 and 212; the launcher tells it nothing about the kind of overlay beyond
// the template it opened.
INT_PTR CALLBACK Tab_OverlayInformationDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
INT_PTR CALLBACK Tab_StapleSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Tab_VersionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Tab_WatermarkSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);

// The Easy Set popups (uiproc/popups/easyset/).
INT_PTR CALLBACK EasySet_EditDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The lParam of WM_INITDIALOG is a Ui_EasySetOptionParam, not the bare page context. Its
// pRestoreFlags may be null, in which case the popup shows all clear and has nowhere to store the
// 8 bytes.
INT_PTR CALLBACK EasySet_OptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs on 220 or 167 by Dlg_EasySet, with the page context in either case.
INT_PTR CALLBACK EasySet_SaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The authentication, print-time and device acquisition popups (uiproc/devcomm/).
INT_PTR CALLBACK Auth_AuthServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Receives the caller's own record on template 2171, as Auth_AuthServerDlgProc does on 2178, so
// lParam must not be read as a page context.
INT_PTR CALLBACK Auth_AuthenticationDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam);
// Gets a print-time record on template 3229, not a page context.
INT_PTR CALLBACK Auth_ChkBlankRatioDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Auth_FileNameSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
INT_PTR CALLBACK Auth_SecurePrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Despite the similar name, this one gets the page context, on template 3467, unlike
// Auth_AuthenticationDlgProc.
INT_PTR CALLBACK Auth_UserAuthSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
// Reached on template 132 in two ways with different parameters: UiKit_OpenUserSetting passes the
// page context, UiKit_OpenUserSettingT2 a print-time record. MyDialogBox tells them apart by the
// flag of Ui_SetUserSettingPopupRunning.
INT_PTR CALLBACK Auth_UserSettingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Takes over on template 3356 when HDDSave or PopupDocNameDlg is nonzero; the print-time launcher
// for 132 does not lead here.
INT_PTR CALLBACK Auth_UserSettingDlgProc2(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Template 199 with a print-time record as its parameter.
INT_PTR CALLBACK Auth_UserSettingSecurityDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// Runs on 154 with the page context, although the other procedures of this group include several
// that get a record.
INT_PTR CALLBACK Bidi_AcquisitionSettingDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);
