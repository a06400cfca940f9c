// The automatic tray's paper popup (template 164): the media type, weight,
// colour and pre-punched kind the document asks for when the paper source
// is automatic, beside what the printer reports for its trays.
#include "common/page_context.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/media_type_list_view.h"
#include "uiproc/popups/tray_media_editor.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace {

// Supplies the parts of a shared popup that are particular to this one: kAutoTray hands Prepare
// and Own to Pop_RunPopup. Prepare fills the media combos and the device's tray list, and leaves
// the list's column count in the shared Pop_TrayState, where Own finds it when a row has to be
// drawn. Combo choices and the Default button go on to the shared tray editor functions. The list
// subclassing and the tray popup mode set by Prepare last until WM_DESTROY, which takes both back.
constexpr int kTemplate = 164;

// Two lists in one array: pairs of control and help number up to the pair 0, 0, then single
// control ids up to a lone 0.
constexpr int32_t kHelp[] = {1845, 1600, 1844, 1600, 1005, 1610, 1003, 1610, 1084, 1620,
                             1086, 1620, 1089, 1630, 1091, 1630, 1097, 1640, 1094, 1640,
                             1069, -1,   1032, 9510, 0,    0,    1845, 1005, 1003, 1084,
                             1086, 1089, 1091, 1097, 1094, 1032, 0};

constexpr Pop_TrayLabel kLabels[] = {
    {POP_TRAY_DEVICE_GROUP, "MediaInfo"},     {POP_TRAY_TYPE_LABEL, "MediaType"},
    {POP_TRAY_WEIGHT_LABEL, "MediaWeight"},   {POP_TRAY_COLOR_LABEL, "MediaColor"},
    {POP_TRAY_HOLE_LABEL, "MediaPrePunched"}, {0, nullptr}};

constexpr Pop_TrayEditor kEditor = {kTemplate, FALSE, FALSE};

void Prepare(HWND popup, const void* context) {
  Pop_TrayEditorState& state = Pop_TrayState();
  // The state is shared and outlives a popup, so what an earlier one left is cleared before use.
  state = {};
  Pop_SubclassTrayList(popup, POP_TRAY_DEVICE_LIST);
  Pop_LabelTrayControls(popup, "Dlg_MediaTypeAuto", kLabels);
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_AUTO_TRAY);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  Pop_FillMediaCombos(popup, -1);
  // The selection comes after the fill because it needs the entries to be there.
  Pop_SelectAutoCombos(popup, context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Without settings the weight unit passed is 0. The column count is kept for WM_DRAWITEM.
  state.DeviceColumns = Pop_ShowDeviceTrays(popup, context, s ? s->byDocWeightUnit : 0);
  Pop_ShowMediaControls(popup, context, kEditor, nullptr);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    // handled stays as it was, so the clean-up here does not claim the message.
    case WM_DESTROY:
      Pop_RestoreTrayList(popup, POP_TRAY_DEVICE_LIST);
      Pop_DropListImages(popup, POP_TRAY_DEVICE_LIST);
      Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      *handled = TRUE;
      // The tray list is told apart by its id; every other owner-drawn control is drawn as a media
      // combo.
      if (item->CtlID == POP_TRAY_DEVICE_LIST)
        Pop_DrawMediaListItem(popup, item, Pop_TrayState().DeviceColumns, POP_TRAY_DEVICE_LIST,
                              FALSE);
      else
        Pop_DrawMediaCombo(item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can send this before WM_INITDIALOG, so the answer must not depend on anything
      // Prepare sets up.
      if (!item || item->CtlType != ODT_COMBOBOX) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Choices made by the user arrive here; selecting an entry from code sends no such
      // notification.
      if (code == CBN_SELENDOK && (id == POP_TRAY_TYPE || id == POP_TRAY_WEIGHT ||
                                   id == POP_TRAY_COLOR || id == POP_TRAY_HOLE)) {
        *handled = TRUE;
        return Pop_AutoComboChanged(popup, context, id, kTemplate, FALSE);
      }
      if (code == BN_CLICKED && id == POP_ID_DEFAULT) {
        *handled = TRUE;
        Pop_AutoTrayDefault(popup, context);
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

// The values are matched by position, so a member inserted into Pop_PopupDesc shifts those after
// it.
const Pop_PopupDesc kAutoTray = {kTemplate, 0,       kHelp,   "Dlg_MediaTypeAuto",
                                 1560,      nullptr, nullptr, nullptr,
                                 0,         nullptr, Prepare, Own,
                                 nullptr,   nullptr, nullptr};

}  // namespace

INT_PTR CALLBACK Pop_AutoTrayPaperSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kAutoTray, popup, message, wParam, lParam);
}
