// The Paper Setting popup (template 130): for every input tray the media
// type, weight, colour and pre-punched kind the document assumes loaded
// there, beside what the printer reports for its trays.
#include <iterator>

#include "common/device_config.h"
#include "common/page_context.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/media_type_list_view.h"
#include "uiproc/popups/tray_media_editor.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace {

constexpr int kTemplate = 130;

// Help pairs, then the controls disabled when settings may not be changed.
constexpr int32_t kHelp[] = {1845, 1510, 1844, 1510, 1846, 1520, 1848, 1520, 1005, 1530, 1003,
                             1530, 1084, 1570, 1086, 1570, 1089, 1535, 1091, 1535, 1097, 1540,
                             1094, 1540, 1899, 1550, 1069, -1,   1032, 9510, 0,    0,    1846,
                             1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 1899, 1845, 0};

// The row with id 0 and a null key ends the table, since it is passed on without a count.
constexpr Pop_TrayLabel kLabels[] = {
    {POP_TRAY_DEVICE_GROUP, "MediaInfo"},    {POP_TRAY_GROUP, "MediaSettings"},
    {POP_TRAY_TYPE_LABEL, "MediaType"},      {POP_TRAY_WEIGHT_LABEL, "MediaWeight"},
    {POP_TRAY_COLOR_LABEL, "MediaColor"},    {POP_TRAY_HOLE_LABEL, "MediaPrePunched"},
    {POP_TRAY_COPY_DEVICE, "DevStatusCopy"}, {0, nullptr}};

constexpr Pop_TrayEditor kEditor = {kTemplate, FALSE, FALSE};

// What moves up when the printer's trays are not shown.
constexpr int kMovedUp[] = {1846, 1848, 1005, 1003, 1089, 1091,     1084,
                            1086, 1097, 1094, 1069, IDOK, IDCANCEL, POP_ID_HELP};

const int32_t* DisableList() {
  return Pop_DisableList(kHelp);
}

// Fills the popup in a fixed order: list procedures and labels first, then combos and tray rows,
// then the starting row, which the constraint pass, the selection and the media controls all
// depend on. What Own needs later is left in the shared tray state.
void Prepare(HWND popup, const void* context) {
  Pop_TrayEditorState& state = Pop_TrayState();
  // The state outlives a single popup, so whatever an earlier opening left in it is cleared before
  // anything reads it.
  state = {};
  state.UnitTexts = FALSE;
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  Pop_SubclassTrayList(popup, POP_TRAY_LIST);
  Pop_SubclassTrayList(popup, POP_TRAY_DEVICE_LIST);
  Pop_LabelTrayControls(popup, "Dlg_MediaType", kLabels);
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_ONE_TRAY);
  Pop_FillMediaCombos(popup, -1);
  Pop_InitTrayList(popup, context, 0);
  // Without a private DEVMODE the popup keeps its lists and labels, but no row is selected and no
  // opening values are kept.
  if (!s) return;
  const int row = Pop_StartingTrayRow(s->nDefaultSource);
  // Kept before the source is overwritten below; WM_DESTROY writes both values back.
  state.OpenMediaType = s->nMediaType;
  state.OpenSource = s->nDefaultSource;
  state.Row = row;
  // The document's source becomes the tray of the starting row, so the constraint pass that
  // follows runs with that tray. If the row has no tray, the source stays as it was.
  if (const Cfg_InTrayRow* tray = Pop_TrayOfRow(row))
    s->nDefaultSource = static_cast<SHORT>(tray->Head.Value);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  Pop_SelectTrayRow(popup, row);
  // WM_DRAWITEM needs this column result each time it paints a row of the printer's list.
  state.DeviceColumns = Pop_ShowDeviceTrays(popup, context, s->byDocWeightUnit);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  // Only a configuration that is present and has the flag at zero removes the printer's list; with
  // no configuration it stays.
  if (c && !c->Dlg_MediaType_DevStatus)
    Pop_DropDeviceList(popup, POP_TRAY_GROUP, kMovedUp, static_cast<int>(std::size(kMovedUp)));
  Pop_SelectMediaCombos(popup, Pop_TrayEntry(s, row));
  Pop_ShowMediaControls(popup, context, kEditor, nullptr);
  state.UpArrow = FALSE;
}

// Sets handled only for messages finished here. WM_DESTROY, OK and Cancel leave it untouched, so
// the caller still sees them as open.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  Pop_TrayEditorState& state = Pop_TrayState();
  switch (message) {
    // Undoes what Prepare set up: the list procedures, the images and the popup mode.
    case WM_DESTROY: {
      Pop_RestoreTrayList(popup, POP_TRAY_LIST);
      Pop_RestoreTrayList(popup, POP_TRAY_DEVICE_LIST);
      Pop_DropListImages(popup, POP_TRAY_LIST);
      Pop_DropListImages(popup, POP_TRAY_DEVICE_LIST);
      Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
      if (OEMDEV* s = Ui_GetPrivateDevMode(context)) {
        // Media type and source only served as the working tray while the popup was open, so they
        // go back to their opening values whichever button closed it.
        s->nMediaType = state.OpenMediaType;
        s->nDefaultSource = state.OpenSource;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      *handled = TRUE;
      // Both lists are told apart by control id; every other owner-drawn control is painted as a
      // media combo.
      if (item->CtlID == POP_TRAY_DEVICE_LIST)
        Pop_DrawMediaListItem(popup, item, state.DeviceColumns, POP_TRAY_DEVICE_LIST, FALSE);
      else if (item->CtlID == POP_TRAY_LIST)
        Pop_DrawTrayListRow(popup, item);
      else
        Pop_DrawMediaCombo(item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Owner-drawn list views can ask for a height too; only combo boxes get one here.
      if (!item || item->CtlType != ODT_COMBOBOX) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Notifications from the printer's own list are ignored, as only the document's trays can be
      // edited.
      if (!header || header->idFrom != POP_TRAY_LIST) return 0;
      if (header->code == LVN_KEYDOWN)
        Pop_TrayListKeyDown(popup, reinterpret_cast<const NMLVKEYDOWN*>(lParam));
      else if (header->code == LVN_ITEMCHANGED)
        Pop_TrayListItemChanged(popup, context, kEditor,
                                reinterpret_cast<const NMLISTVIEW*>(lParam), DisableList());
      *handled = TRUE;
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // CBN_SELENDOK arrives once a choice is accepted, so merely moving through an open list
      // changes nothing.
      if (code == CBN_SELENDOK && (id == POP_TRAY_TYPE || id == POP_TRAY_WEIGHT ||
                                   id == POP_TRAY_COLOR || id == POP_TRAY_HOLE)) {
        *handled = TRUE;
        return Pop_TrayComboChanged(popup, context, kEditor, id, DisableList());
      }
      if (code != BN_CLICKED) return 0;
      if (id == POP_TRAY_COPY_DEVICE) {
        *handled = TRUE;
        Pop_CopyDeviceTrayMedia(popup, context, kEditor, DisableList());
        return 1;
      }
      if (id == POP_ID_DEFAULT) {
        *handled = TRUE;
        Pop_TrayEditorDefault(popup, context);
        return 1;
      }
      // Clears the row lock before closing, while the click itself is left to the caller.
      if (id == IDOK || id == IDCANCEL) state.RowLocked = FALSE;
      return 0;
    }
  }
  return 0;
}

// Own deals with the Default button itself, through POP_ID_DEFAULT.
const Pop_PopupDesc kPaperSetting = {kTemplate, 0,       kHelp,   "Dlg_MediaType", 1500,
                                     nullptr,   nullptr, nullptr, POP_NO_DEFAULT,  nullptr,
                                     Prepare,   Own,     nullptr, nullptr,         nullptr};

}  // namespace

INT_PTR CALLBACK Pop_PaperSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kPaperSetting, popup, message, wParam, lParam);
}
