// One launcher per popup of the property pages: each chooses the popup's
// template (some by a switch of the model's configuration) and dialog
// procedure, runs it through MyDialogBox with the dialog-template library
// and returns the dialog's end code unchanged. The launch parameter is the
// calling page's context unless noted.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// Dlg_EasySet TYPE2: 220, else 167.
INT_PTR UiKit_OpenSaveEasySet(HWND parent, LPARAM param);
// HDDSave or PopupDocNameDlg enabled: 3356 with the second procedure, else
// 132.
INT_PTR UiKit_OpenUserSetting(HWND parent, LPARAM param);
// ImageShiftType 1: 136; 2: 3366; else no dialog and 0.
INT_PTR UiKit_OpenImageShiftSetting(HWND parent, LPARAM param);
// Overlay_DlgType soft (1) or soft and printer (2): 212 when
// SoftOverlay_DlgType is TYPE2, else 119; printer overlays: 195.
INT_PTR UiKit_OpenOverlayInformation(HWND parent, LPARAM param);
// PrinterOverlay_MgrType TYPE2: 194, else 127.
INT_PTR UiKit_OpenOverlayFormFileManagement(HWND parent, LPARAM param);
// DateTimePage_DlgType TYPE1: 2055; TYPE3: 223; else 191.
INT_PTR UiKit_OpenDateTimePageEdit(HWND parent, LPARAM param);
// 210; DeviceCustomPaperDlgOpen TYPE2 chooses the second procedure.
INT_PTR UiKit_OpenCustomPaperSetting(HWND parent, LPARAM param);
// DateTimePage_DlgType TYPE3: 224, else 193.
INT_PTR UiKit_OpenNumbering(HWND parent, LPARAM param);
// CopyProtect Driver (256): 3270, else 2124, each with its procedure.
INT_PTR UiKit_OpenCopyProtectEdit(HWND parent, LPARAM param);
// Dlg_DefaultMediaType TYPE1: 3151, else 3302. The page state's
// default-paper-popup flag is 1 while the dialog runs, and the private
// settings' nDefaultSource is put back to its value from before the dialog,
// whatever the dialog did and returned.
INT_PTR UiKit_OpenDefaultPaperSetting(HWND parent, LPARAM param);

// Popups with one template. The launch parameter of
// UiKit_OpenEasySetOptionSetting is a Ui_EasySetOptionParam; those of
// UiKit_OpenUserSettingT2, UiKit_OpenUserSettingSecurity,
// UiKit_OpenChkBlankRatio and UiKit_OpenFileNameSetting are the print-time
// records of their callers; those of the two authentication launchers the
// caller's record.
INT_PTR UiKit_OpenEditEasySet(HWND parent, LPARAM param);
INT_PTR UiKit_OpenEasySetOptionSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUserDefinedPaper(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUserSettingT2(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUserSettingSecurity(HWND parent, LPARAM param);
INT_PTR UiKit_OpenAuthenticationDepartmentSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenAuthenticationServerSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenSecurePrintSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUserAuthenticationSettings(HWND parent, LPARAM param);
INT_PTR UiKit_OpenStyleSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenBindingMarginSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenDevOverlayInfo(HWND parent, LPARAM param);
INT_PTR UiKit_OpenDevOvlDevFile(HWND parent, LPARAM param);
INT_PTR UiKit_OpenWatermarkSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenDateTime(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPageNumStartNum(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUCopyCAdjust(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPspCAdjust(HWND parent, LPARAM param);
INT_PTR UiKit_OpenUCopyCAdjustCP2(HWND parent, LPARAM param);
INT_PTR UiKit_OpenShareNumber(HWND parent, LPARAM param);
INT_PTR UiKit_OpenConsumables(HWND parent, LPARAM param);
INT_PTR UiKit_OpenColorAdjustment(HWND parent, LPARAM param);

// The Colour Setting template of the model's colour-setting type
// (Dlg_ColorSetting TYPEn), 0 for a type without one.
int UiKit_ColorSettingTemplate(void);
// Opens that template (nothing, 0, without one); 1 for OK.
INT_PTR UiKit_OpenColorSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenOutLine(HWND parent, LPARAM param);
INT_PTR UiKit_OpenFontSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPaperSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPaperSettingsAutoTray(HWND parent, LPARAM param);
INT_PTR UiKit_OpenBookletSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPerPageSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenHeaderFooterDetail(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCopyProtect2Edit(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCopyProtectStringEdit(HWND parent, LPARAM param);
INT_PTR UiKit_OpenListNameEdit(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPunchSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenStapleSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenIndexPaperSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenIndexPaperSettingEx(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCaptionDetail(HWND parent, LPARAM param);
INT_PTR UiKit_OpenAcquisitionSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenAttestationSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenDepartmentSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenEmailSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPrintPositionSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenVersion(HWND parent, LPARAM param);
INT_PTR UiKit_OpenEntryNameSelect(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPaperProfileSelect(HWND parent, LPARAM param);
INT_PTR UiKit_OpenFormNameSelect(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPerfectBindingSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenTABImageShiftSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenOffsetSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenChkBlankRatio(HWND parent, LPARAM param);
INT_PTR UiKit_OpenOverlaySharedFolder(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPerPageUserDefinedPaper(HWND parent, LPARAM param);
INT_PTR UiKit_OpenPBUserDefinedPaper(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCropmarkSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenFileNameSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenColorAdjustmentTabbed(HWND parent, LPARAM param);
INT_PTR UiKit_OpenColorManagementDetail(HWND parent, LPARAM param);
INT_PTR UiKit_OpenRingBindingSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCenterStapleSettings(HWND parent, LPARAM param);
INT_PTR UiKit_OpenCreaseSetting(HWND parent, LPARAM param);
INT_PTR UiKit_OpenSlitSetting(HWND parent, LPARAM param);
