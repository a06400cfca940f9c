/*
 * Turns a request for a popup into at most one modal run of MyDialogBox by pairing a template id
 * with a dialog procedure. The launchers written out in full first read switches of the loaded
 * device configuration through Switch; the table rows near the end have a fixed pair. Both kinds
 * end in Launch, which supplies the dialog-template library as the module, and pass the launch
 * parameter on untouched. Two launchers do more around the run: Default Paper holds a flag and a
 * saved value across it, and Colour Setting names its template to the host procedure first.
 */
#include "uiproc/framework/dialog_launchers.h"

#include <iterator>

#include "common/device_config.h"
#include "common/page_context.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"

namespace {

// Compared with several unrelated switches, so a number has no common meaning: 3 selects 223 or
// 224 through DateTimePage_DlgType, but as ImageShiftType it opens nothing.
constexpr int32_t kType1 = 1;
constexpr int32_t kType2 = 2;
constexpr int32_t kType3 = 3;
// Compared for equality, not tested as a bit: a CopyProtect value of 257 would take the 2124
// branch.
constexpr int32_t kCopyProtectDriver = 256;
// Values of Overlay_DlgType; they equal kType1 and kType2 in number only.
constexpr int32_t kSoftOverlay = 1;
constexpr int32_t kSoftAndPrinterOverlay = 2;

// The id also tells MyDialogBox how to read param: for 170 it looks for the page context in the
// first field of a record, for an ordinary id param is the context itself. An id and the type
// behind param therefore have to change together.
INT_PTR Launch(HWND parent, LPARAM param, WORD templateId, DLGPROC proc) {
  return MyDialogBox(Ui_GetDialogLibInstance(), parent, templateId, proc, param);
}

// A switch of the configuration; 0 without one.
int32_t Switch(int32_t Cfg_DeviceConfig::*field) {
  // The pointer to member lets one null check serve all the switches, and the configuration is
  // fetched anew on each call. The 0 matches none of the constants above, so without a
  // configuration Easy Set opens 167, User Setting opens 132 and Image Shift opens nothing.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->*field : 0;
}

}  // namespace

INT_PTR UiKit_OpenSaveEasySet(HWND parent, LPARAM param) {
  const WORD id = Switch(&Cfg_DeviceConfig::Dlg_EasySet) == kType2 ? 220 : 167;
  return Launch(parent, param, id, EasySet_SaveDlgProc);
}

INT_PTR UiKit_OpenUserSetting(HWND parent, LPARAM param) {
  // Any nonzero value of either switch is enough; neither is compared with a type.
  if (Switch(&Cfg_DeviceConfig::HDDSave) || Switch(&Cfg_DeviceConfig::PopupDocNameDlg))
    return Launch(parent, param, 3356, Auth_UserSettingDlgProc2);
  return Launch(parent, param, 132, Auth_UserSettingDlgProc);
}

INT_PTR UiKit_OpenImageShiftSetting(HWND parent, LPARAM param) {
  switch (Switch(&Cfg_DeviceConfig::ImageShiftType)) {
    case kType1:
      return Launch(parent, param, 136, Pop_ImageShiftSettingDlgProc);
    case kType2:
      return Launch(parent, param, 3366, Pop_ImageShiftSettingPODDlgProc);
    default:
      // No dialog ran. A caller sees the same 0 as from a dialog that ended with 0, while a dialog
      // that could not be created gives -1.
      return 0;
  }
}

INT_PTR UiKit_OpenOverlayInformation(HWND parent, LPARAM param) {
  const int32_t kind = Switch(&Cfg_DeviceConfig::Overlay_DlgType);
  // Stays 195 unless the kind is soft, so SoftOverlay_DlgType counts only then: kind 2 with
  // SoftOverlay_DlgType 2 gives 212, but kind 0 gives 195 whatever that switch holds.
  WORD id = 195;
  if (kind == kSoftOverlay || kind == kSoftAndPrinterOverlay)
    id = Switch(&Cfg_DeviceConfig::SoftOverlay_DlgType) == kType2 ? 212 : 119;
  return Launch(parent, param, id, Tab_OverlayInformationDlgProc);
}

INT_PTR UiKit_OpenOverlayFormFileManagement(HWND parent, LPARAM param) {
  const WORD id = Switch(&Cfg_DeviceConfig::PrinterOverlay_MgrType) == kType2 ? 194 : 127;
  return Launch(parent, param, id, OvlDlg_FormFileMgmtDlgProc);
}

INT_PTR UiKit_OpenDateTimePageEdit(HWND parent, LPARAM param) {
  const int32_t type = Switch(&Cfg_DeviceConfig::DateTimePage_DlgType);
  // Type 2 has no template of its own and shares 191 with 0 and unknown values.
  const WORD id = type == kType1 ? 2055 : type == kType3 ? 223 : 191;
  return Launch(parent, param, id, StampDlg_DateTimePageEditDlgProc);
}

INT_PTR UiKit_OpenCustomPaperSetting(HWND parent, LPARAM param) {
  // The template is the same either way, so a change to the controls of 210 affects both
  // procedures.
  const DLGPROC proc = Switch(&Cfg_DeviceConfig::DeviceCustomPaperDlgOpen) == kType2
                           ? Tab_CustomPaperSetting2DlgProc
                           : Tab_CustomPaperSettingDlgProc;
  return Launch(parent, param, 210, proc);
}

INT_PTR UiKit_OpenNumbering(HWND parent, LPARAM param) {
  // Reads the same switch as the date and page popup but knows only type 3: type 1 gives 2055
  // there and 193 here.
  const WORD id = Switch(&Cfg_DeviceConfig::DateTimePage_DlgType) == kType3 ? 224 : 193;
  return Launch(parent, param, id, StampDlg_NumberingDlgProc);
}

INT_PTR UiKit_OpenCopyProtectEdit(HWND parent, LPARAM param) {
  if (Switch(&Cfg_DeviceConfig::CopyProtect) == kCopyProtectDriver)
    return Launch(parent, param, 3270, StampDlg_CopyProtectDrvEditDlgProc);
  return Launch(parent, param, 2124, StampDlg_CopyProtectEditDlgProc);
}

INT_PTR UiKit_OpenDefaultPaperSetting(HWND parent, LPARAM param) {
  const void* context = reinterpret_cast<const void*>(param);
  Ui_PageState* state = Ui_GetPageState(context);
  const OEMDEV* before = Ui_GetPrivateDevMode(context);
  // The value is copied out, not just the pointer, because the dialog may write to the same
  // settings while it runs.
  const SHORT source = before ? before->nDefaultSource : 0;
  // Set before Launch so that it already holds when the dialog handles its first messages, and
  // cleared once the modal run is over.
  if (state) state->bDefaultPaperPopup = 1;
  const WORD id = Switch(&Cfg_DeviceConfig::Dlg_DefaultMediaType) == kType1 ? 3151 : 3302;
  const INT_PTR result = Launch(parent, param, id, Pop_DefaultPaperSettingDlgProc);
  if (state) state->bDefaultPaperPopup = 0;
  // The settings are looked up again after the dialog instead of reusing the earlier pointer. If
  // there were none before, there is no value to put back and nothing is written. Example: source
  // 7 before, 15 chosen in the dialog, 7 again here.
  if (OEMDEV* after = before ? Ui_GetPrivateDevMode(context) : nullptr)
    after->nDefaultSource = source;
  return result;
}

// The Colour Setting template of each colour-setting type, type 1 (also
// a model without the key) first. Type 3 shows the type-3 form of 123; the
// standard form of 123 is the last type.
constexpr WORD kColorSettingTemplates[] = {128, 2505, 123, 2589, 2506, 2507, 122,
                                           124, 2508, 125, 2590, 2529, 2530, 123};

int UiKit_ColorSettingTemplate(void) {
  const int32_t type = Switch(&Cfg_DeviceConfig::Dlg_ColorSetting);
  // Checked before the subtraction below, so 0, negative types and 15 give 0. The upper bound
  // follows the table's length; a new type is added by appending, since inserting would shift the
  // later ones.
  if (type < 1 || type > static_cast<int32_t>(std::size(kColorSettingTemplates))) return 0;
  // Type 4 reads index 3 and gives 2589. Types 3 and 14 both give 123, so the id alone does not
  // tell those two apart.
  return kColorSettingTemplates[type - 1];
}

INT_PTR UiKit_OpenColorSetting(HWND parent, LPARAM param) {
  const int id = UiKit_ColorSettingTemplate();
  if (!id) return 0;
  // Has to come before Launch, which returns only after the dialog has closed; the host needs the
  // id from its first message on.
  Pop_SetColorSettingTemplate(id);
  return Launch(parent, param, static_cast<WORD>(id), Pop_ColorSettingHostDlgProc);
}

// Each row defines one function with the prefix UiKit_ pasted before the name. The result must
// match a declaration in the header, or that declaration is left without a definition and its
// callers fail to link.
#define UI_LAUNCHER(name, templateId, proc)         \
  INT_PTR UiKit_##name(HWND parent, LPARAM param) { \
    return Launch(parent, param, templateId, proc); \
  }
// Ids and procedures are not one to one: 3002 serves three rows with three procedures, while 140
// and 209 share one procedure. The row for 132 reads no switch, unlike UiKit_OpenUserSetting, and
// the row for 170 expects a Ui_EasySetOptionParam.
UI_LAUNCHER(OpenEditEasySet, 168, EasySet_EditDlgProc)
UI_LAUNCHER(OpenEasySetOptionSetting, 170, EasySet_OptionDlgProc)
UI_LAUNCHER(OpenUserDefinedPaper, 151, Pop_UserDefinedPaperDlgProc)
UI_LAUNCHER(OpenUserSettingT2, 132, Auth_UserSettingDlgProc)
UI_LAUNCHER(OpenUserSettingSecurity, 199, Auth_UserSettingSecurityDlgProc)
UI_LAUNCHER(OpenAuthenticationDepartmentSetting, 2171, Auth_AuthenticationDlgProc)
UI_LAUNCHER(OpenAuthenticationServerSetting, 2178, Auth_AuthServerDlgProc)
UI_LAUNCHER(OpenSecurePrintSetting, 3490, Auth_SecurePrintDlgProc)
UI_LAUNCHER(OpenUserAuthenticationSettings, 3467, Auth_UserAuthSettingsDlgProc)
UI_LAUNCHER(OpenStyleSetting, 116, Pop_StyleSettingDlgProc)
UI_LAUNCHER(OpenBindingMarginSetting, 117, Pop_BindingMarginSettingDlgProc)
UI_LAUNCHER(OpenDevOverlayInfo, 3108, OvlDlg_DevOverlayInfoDlgProc)
UI_LAUNCHER(OpenDevOvlDevFile, 3141, OvlDlg_DevOvlDevFileDlgProc)
UI_LAUNCHER(OpenWatermarkSetting, 111, Tab_WatermarkSettingDlgProc)
UI_LAUNCHER(OpenDateTime, 2083, Pop_DateTimeDlgProc)
UI_LAUNCHER(OpenPageNumStartNum, 2551, StampDlg_PageNumStartNumDlgProc)
UI_LAUNCHER(OpenUCopyCAdjust, 2090, ColorDlg_UCopyCAdjustDlgProc)
UI_LAUNCHER(OpenPspCAdjust, 2103, ColorDlg_PspCAdjustDlgProc)
UI_LAUNCHER(OpenUCopyCAdjustCP2, 216, ColorDlg_UCopyCAdjust2DlgProc)
UI_LAUNCHER(OpenShareNumber, 183, StampDlg_ShareNumberDlgProc)
UI_LAUNCHER(OpenConsumables, 152, Tab_ConsumablesDlgProc)
UI_LAUNCHER(OpenColorAdjustment, 197, ColorDlg_DensityAdjustDlgProc)
UI_LAUNCHER(OpenOutLine, 227, Pop_OutLineDlgProc)
UI_LAUNCHER(OpenFontSetting, 121, Pop_FontSettingDlgProc)
UI_LAUNCHER(OpenPaperSetting, 130, Pop_PaperSettingDlgProc)
UI_LAUNCHER(OpenPaperSettingsAutoTray, 164, Pop_AutoTrayPaperSettingDlgProc)
UI_LAUNCHER(OpenBookletSetting, 134, Pop_BookletSettingDlgProc)
UI_LAUNCHER(OpenPerPageSetting, 2297, Pop_PerPageSettingDlgProc)
UI_LAUNCHER(OpenHeaderFooterDetail, 143, Pop_HeaderFooterDetailDlgProc)
UI_LAUNCHER(OpenCopyProtect2Edit, 215, StampDlg_CopyProtect2EditDlgProc)
UI_LAUNCHER(OpenCopyProtectStringEdit, 198, StampDlg_CopyProtectStringDlgProc)
UI_LAUNCHER(OpenListNameEdit, 138, Pop_ListNameEditDlgProc)
UI_LAUNCHER(OpenPunchSetting, 139, Pop_PunchSettingDlgProc)
UI_LAUNCHER(OpenStapleSetting, 153, Tab_StapleSettingDlgProc)
UI_LAUNCHER(OpenIndexPaperSetting, 140, Pop_IndexPaperSettingDlgProc)
UI_LAUNCHER(OpenIndexPaperSettingEx, 209, Pop_IndexPaperSettingDlgProc)
UI_LAUNCHER(OpenCaptionDetail, 141, Pop_CaptionDetailDlgProc)
UI_LAUNCHER(OpenAcquisitionSetting, 154, Bidi_AcquisitionSettingDlgProc)
UI_LAUNCHER(OpenAttestationSetting, 158, Tab_AttestationSettingDlgProc)
UI_LAUNCHER(OpenDepartmentSetting, 160, Tab_DepartmentSettingDlgProc)
UI_LAUNCHER(OpenEmailSetting, 159, Tab_EmailSettingDlgProc)
UI_LAUNCHER(OpenPrintPositionSetting, 163, Pop_PrintPositionSettingDlgProc)
UI_LAUNCHER(OpenVersion, 186, Tab_VersionDlgProc)
UI_LAUNCHER(OpenEntryNameSelect, 3002, Pop_EntryNameSelectDlgProc)
UI_LAUNCHER(OpenPaperProfileSelect, 3002, Pop_PaperProfileSelectDlgProc)
UI_LAUNCHER(OpenFormNameSelect, 3002, Pop_FormSelectDlgProc)
UI_LAUNCHER(OpenPerfectBindingSetting, 2309, Pop_PerfectBindingSettingDlgProc)
UI_LAUNCHER(OpenTABImageShiftSetting, 2322, Pop_TABImageShiftSettingDlgProc)
UI_LAUNCHER(OpenOffsetSetting, 217, Pop_OffsetSettingDlgProc)
UI_LAUNCHER(OpenChkBlankRatio, 3229, Auth_ChkBlankRatioDlgProc)
UI_LAUNCHER(OpenOverlaySharedFolder, 221, OvlDlg_SharedFolderDlgProc)
UI_LAUNCHER(OpenPerPageUserDefinedPaper, 3312, Pop_PerPageUserPaperDlgProc)
UI_LAUNCHER(OpenPBUserDefinedPaper, 226, Pop_PBCoverUserPaperDlgProc)
UI_LAUNCHER(OpenCropmarkSetting, 225, Pop_CropmarkSettingDlgProc)
UI_LAUNCHER(OpenFileNameSetting, 3362, Auth_FileNameSettingDlgProc)
UI_LAUNCHER(OpenColorAdjustmentTabbed, 228, ColorDlg_ColorAdjustTabsDlgProc)
UI_LAUNCHER(OpenColorManagementDetail, 229, ColorDlg_ColorMgmtDetailDlgProc)
UI_LAUNCHER(OpenRingBindingSetting, 232, Pop_RingBindingSettingDlgProc)
UI_LAUNCHER(OpenCenterStapleSettings, 3600, Pop_CenterStapleSettingsDlgProc)
UI_LAUNCHER(OpenCreaseSetting, 3700, Pop_CreaseSettingDlgProc)
UI_LAUNCHER(OpenSlitSetting, 3650, Pop_SlitSettingDlgProc)
#undef UI_LAUNCHER
