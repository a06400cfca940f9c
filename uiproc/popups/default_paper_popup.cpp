// The Default Paper Setting popup (templates 3151 and 3302): the printer's
// trays, the document's weight unit (3151) and two pages behind a tab
// control, the paper of every tray (Each Tray) and the paper asked for with
// the automatic source (Auto Tray).
#include <iterator>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/media_type_list_view.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/tray_media_editor.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace {

// Declared ahead because PreparePopup puts both procedures into g_pages, while the descriptors
// they run are built further down.
INT_PTR CALLBACK Pop_MediaTypeTabPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Pop_MediaTypeAutoTabPageProc(HWND page, UINT message, WPARAM wParam,
                                              LPARAM lParam);

// The value of nDefaultSource that stands for the automatic source. It decides which page opens
// first and which of the two may write to the document while being prepared.
constexpr int32_t kAutoTray = 7;
// Both templates use this one id for hints, 3302 as well.
constexpr int kHookId = 3151;
constexpr int kTab = 3153;
constexpr int kPlaceholder = 3152;
constexpr int kUnitText = 3254;
// Sent by the popup to the shown page after the document's weight unit
// changed: the page shows its weights in the new unit.
constexpr UINT kUnitChanged = WM_APP + 1002;

// Chooses between the template sets 3151, 3154, 3155 and 3302, 3303, 3304. Without a configuration
// the second set is used. The popup and its pages all ask here, so they stay in the same set.
bool TypeOne() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c && c->Dlg_DefaultMediaType == 1;
}

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// ---- the popup ----

constexpr int32_t kHelp[] = {1845, 1510, 1844, 1510, 3253, 1650, 3252, 1650, 3254,
                             1650, 3153, -1,   0,    0,    1845, 3253, 3153, 0};
// The row with id 0 ends the table, which is passed without a count.
constexpr Pop_TrayLabel kLabels[] = {{POP_TRAY_DEVICE_GROUP, "MediaInfo"},
                                     {POP_TRAY_UNIT_LABEL, "MediaType_WeightUnitDoc"},
                                     {0, nullptr}};

// Written again at each opening, since the template ids depend on the model.
Pop_TabPage g_pages[2] = {};

// The tab order is fixed by g_pages: 0 is Each Tray and 1 is Auto Tray. When no tab is selected
// the control answers -1 and the mode stays as it was.
void SetModeFromTab(HWND popup) {
  const auto tab = static_cast<int>(SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0));
  if (tab < 0) return;
  Pop_SetTrayPopupMode(tab == 0   ? POP_TRAY_POPUP_ONE_TRAY
                       : tab == 1 ? POP_TRAY_POPUP_AUTO_TRAY
                                  : POP_TRAY_POPUP_NONE);
}

// Rebuilds the document's weight unit list from the model's rows and selects the stored unit.
// OnDocUnit also calls it after a refusal, to bring the selection back to the restored value.
void FillDocUnit(HWND popup, const void* context) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  const OEMDEV* s = Settings(context);
  Ui_ComboResetContent(popup, POP_TRAY_UNIT);
  for (const Cfg_TextRow* row = c ? c->WeightUnitDoc : nullptr; row && row->Head.Keyword[0];
       ++row) {
    WCHAR text[64] = {};
    // At most 48 characters are taken into a zeroed buffer of 64, so the text is terminated even
    // if the row's own text fills all 48.
    for (int i = 0; i < 48 && row->Text[i]; ++i) text[i] = row->Text[i];
    const LRESULT at = Ui_ComboAddString(popup, POP_TRAY_UNIT, 0, text);
    if (at < 0) continue;
    // The option's value travels with the item. OnDocUnit reads it from there, so the position in
    // the list need not match the value.
    Ui_ComboSetItemData(popup, POP_TRAY_UNIT, static_cast<int>(at), row->Head.Value);
    if (s && row->Head.Value == s->byDocWeightUnit)
      Ui_ComboSetCurSel(popup, POP_TRAY_UNIT, static_cast<int>(at));
  }
  if (c && s)
    Cfg_SetWeightUnitLabel(c, popup, s->byDocWeightUnit, kUnitText, c->WeightUnitDoc,
                           sizeof(Cfg_TextRow));
}

// Two independent rules: a user who may not change settings gets the listed controls greyed, and a
// model without weight units has the three unit controls hidden.
void Enables(HWND popup, const void* context) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelp); *id; ++id) Ui_EnableControl(popup, *id, FALSE);
  if (!c || !c->MediaType_WeightUnit)
    for (int id : {POP_TRAY_UNIT_LABEL, POP_TRAY_UNIT, kUnitText}) Ui_ShowControl(popup, id, FALSE);
}

void PreparePopup(HWND popup, const void* context) {
  Pop_TrayEditorState& state = Pop_TrayState();
  // The popup and its pages share this editor state, so leftovers of an earlier opening are
  // cleared before anything below fills it.
  state = {};
  OEMDEV* s = Settings(context);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  Pop_LabelTrayControls(popup, "Dlg_DefaultMediaType", kLabels);
  state.DeviceColumns = Pop_ShowDeviceTrays(popup, context, s ? s->byDocWeightUnit : 0);
  // Models without device status lose the tray list at the top, and the controls below are moved.
  // The reference for the move is the unit label where the template has one, otherwise the tab
  // control.
  if (c && !c->Dlg_MediaType_DevStatus) {
    constexpr int kMoved[] = {kTab, kPlaceholder, IDOK, IDCANCEL, POP_ID_HELP};
    const int next = GetDlgItem(popup, POP_TRAY_UNIT_LABEL) ? POP_TRAY_UNIT_LABEL : kTab;
    Pop_DropDeviceList(popup, next, kMoved, static_cast<int>(std::size(kMoved)));
  }
  // Without settings there is nothing for the pages to edit, so the tab control stays without
  // them.
  if (!s) return;
  // Noted before the pages are created, because PrepareTrayPage may already write another source
  // into the settings.
  state.OpenSource = s->nDefaultSource;
  state.OpenMediaType = s->nMediaType;
  const bool one = TypeOne();
  g_pages[0] = {one ? 3154 : 3303, Pop_MediaTypeTabPageProc, "MediaTypeTab", nullptr};
  g_pages[1] = {one ? 3155 : 3304, Pop_MediaTypeAutoTabPageProc, "MediaTypeAutoTab", nullptr};
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DefaultMediaType", 0);
  // A document with source 7 opens on the Auto Tray page, any other source on Each Tray.
  const int first = s->nDefaultSource == kAutoTray ? 1 : 0;
  Pop_CreateTabPages(popup, context, kTab, kPlaceholder, g_pages, 2, first,
                     table ? table->Rows : nullptr);
  // PrepareTrayPage sets the one-tray mode without looking at which page is in front. Setting the
  // mode again here, after the pages exist, lets the selected tab decide.
  SetModeFromTab(popup);
  if (GetDlgItem(popup, POP_TRAY_UNIT) && c && c->MediaType_WeightUnit) FillDocUnit(popup, context);
  Enables(popup, context);
  Ui_FocusControl(popup, POP_TRAY_DEVICE_LIST);
}

void OnDocUnit(HWND popup, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // Kept for two uses: to undo a refused unit, and to see below whether anything really changed.
  const BYTE old = s->byDocWeightUnit;
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, POP_TRAY_UNIT));
  // Without a selection the index is negative and the stored unit stays.
  if (at >= 0)
    s->byDocWeightUnit = static_cast<BYTE>(Ui_ComboGetItemData(popup, POP_TRAY_UNIT, at));
  const int32_t answer = DoConstraints(0, popup, nullptr, POP_TRAY_UNIT, -1, 0);
  // The answers 100 and 101 count as a refusal. The setting goes back first, because FillDocUnit
  // selects its row from it.
  if (answer == 100 || answer == 101) {
    s->byDocWeightUnit = old;
    FillDocUnit(popup, context);
  }
  DispHintControl(popup, context, kHookId);
  // Choosing the same unit again, or having a new one refused, does not mark the document as
  // modified.
  if (s->byDocWeightUnit != old) {
    Tab_NotifySheetChanged(popup, context);
    EasySet_MarkModified(popup, s);
  }
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (c)
    Cfg_SetWeightUnitLabel(c, popup, s->byDocWeightUnit, kUnitText, c->WeightUnitDoc,
                           sizeof(Cfg_TextRow));
  // Only the page in front is told about the unit; it rebuilds its weight list and its rows
  // itself.
  if (HWND page = Pop_CurrentTabPage(GetDlgItem(popup, kTab)))
    SendMessageW(page, kUnitChanged, 0, 0);
  // The device list shows weights as well and is filled again in the new unit. Its column record
  // must be replaced along with it, since WM_DRAWITEM draws the rows with that record.
  Pop_TrayState().DeviceColumns =
      Pop_FillMediaTypeListView(popup, context, POP_TRAY_DEVICE_LIST, s->byDocWeightUnit);
  Enables(popup, context);
}

INT_PTR PopupOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    // The list's images are released while the control still exists. The message is not marked as
    // handled, so the common pattern gets it too.
    case WM_DESTROY:
      Pop_DropListImages(popup, POP_TRAY_DEVICE_LIST);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == POP_TRAY_DEVICE_LIST)
        Pop_DrawMediaListItem(popup, item, Pop_TrayState().DeviceColumns, POP_TRAY_DEVICE_LIST,
                              FALSE);
      else if (item->CtlID == POP_TRAY_UNIT)
        Pop_DrawMediaCombo(item);
      else
        return 0;
      *handled = TRUE;
      return 1;
    }
    // Only the unit combo box has its height set here. Other owner-drawn controls are left to the
    // pattern.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != POP_TRAY_UNIT) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != kTab) return 0;
      // Arrives before the selection moves, so the current page is still the one to hide.
      // TCN_SELCHANGE follows once the new tab is selected.
      if (header->code == TCN_SELCHANGING) {
        *handled = TRUE;
        return ColorDlg_HideCurrentTabPage(header);
      }
      if (header->code == TCN_SELCHANGE) {
        *handled = TRUE;
        // The mode is switched before the page is shown, so the page's own handling already runs
        // under the mode that belongs to it.
        SetModeFromTab(popup);
        return ColorDlg_ShowCurrentTabPage(header);
      }
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == POP_TRAY_UNIT && HIWORD(wParam) == CBN_SELENDOK) {
        *handled = TRUE;
        OnDocUnit(popup, context);
        return 1;
      }
      return 0;
  }
  return 0;
}

// The two popup descriptors differ only in the template number. Without POP_NO_BACKUP, which the
// pages do set, the backup is the pattern's business for the whole popup.
const Pop_PopupDesc kTypeOne = {3151,           kHookId, kHelp,        "Dlg_DefaultMediaType",
                                9820,           nullptr, nullptr,      nullptr,
                                POP_NO_DEFAULT, nullptr, PreparePopup, PopupOwn,
                                nullptr,        nullptr, nullptr};
const Pop_PopupDesc kOther = {3302,           kHookId, kHelp,        "Dlg_DefaultMediaType",
                              9820,           nullptr, nullptr,      nullptr,
                              POP_NO_DEFAULT, nullptr, PreparePopup, PopupOwn,
                              nullptr,        nullptr, nullptr};

// ---- the Each Tray page ----

constexpr int32_t kTrayHelp[] = {1848, 1520, 1005, 1530, 1003, 1530, 1084, 1570, 1086, 1570, 1089,
                                 1535, 1091, 1535, 1097, 1540, 1094, 1540, 1899, 1550, 3305, 1570,
                                 3252, 1650, 3253, 1650, 0,    0,    1005, 1003, 1084, 1086, 1089,
                                 1091, 1097, 1094, 1899, 3305, 3252, 3253, 0};
// Used by both pages. The weight label and the unit group share one text keyword.
constexpr Pop_TrayLabel kPageLabels[] = {{POP_TRAY_TYPE_LABEL, "MediaType"},
                                         {POP_TRAY_WEIGHT_LABEL, "MediaWeight"},
                                         {POP_TRAY_UNIT_GROUP, "MediaWeight"},
                                         {POP_TRAY_COLOR_LABEL, "MediaColor"},
                                         {POP_TRAY_HOLE_LABEL, "MediaPrePunched"},
                                         {POP_TRAY_COPY_DEVICE, "DevStatusCopy"},
                                         {POP_TRAY_UNIT_LABEL, "MediaType_WeightUnitDoc"},
                                         {0, nullptr}};

// The media the paper of the source had when a page opened, which the
// rules read while the page is open.
Pop_TrayMediaValues g_opening = {};

// If the model has named paper entries and one is chosen, meaning its index is not 0, the media of
// that entry are noted; otherwise the three values of the caller are. The settings must not be
// null here, which both callers check first.
void NoteOpeningMedia(const OEMDEV* s, int32_t type, int32_t weight, int32_t punch) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  const OemDev_EntryName& entry = s->TrayEntryNameSetInfo.InTaryEntryName;
  if (c && c->EntryPaperName && entry.nEntryNameIndex) {
    g_opening = {entry.nValueMediaType, entry.nValueMediaWeight, entry.nValueMediaPunch};
  } else {
    g_opening = {type, weight, punch};
  }
  // The rules get a pointer and not a copy, so the values have to sit in the static g_opening.
  // TrayOwn sets the pointer back to null when its page is destroyed.
  Cst_GetPopupInputs()->DefaultPaperTrayMedia = &g_opening;
}

// The Each Tray page's form: hints for its template; a weight unit per
// tray on models whose default paper kind is not the first.
Pop_TrayEditor TrayEditor() {
  return {TypeOne() ? 3154 : 3303, TRUE, TypeOne() ? FALSE : TRUE};
}

const int32_t* TrayDisable() {
  return Pop_DisableList(kTrayHelp);
}

void PrepareTrayPage(HWND page, const void* context) {
  Pop_TrayEditorState& state = Pop_TrayState();
  OEMDEV* s = Settings(context);
  const Pop_TrayEditor editor = TrayEditor();
  state.UnitTexts = TRUE;
  // Replaces the list's window procedure; TrayOwn must undo this with Pop_RestoreTrayList on
  // WM_DESTROY.
  Pop_SubclassTrayList(page, POP_TRAY_LIST);
  Pop_LabelTrayControls(page, "Dlg_DefaultMediaType", kPageLabels);
  Pop_SetTrayPopupMode(POP_TRAY_POPUP_ONE_TRAY);
  if (!s) return;
  const int row = Pop_StartingTrayRow(s->nDefaultSource);
  state.Row = row;
  // The weight texts depend on the unit of the starting row, so the row is settled first. The
  // combo boxes must be filled before Pop_SelectMediaCombos can select in them.
  Pop_FillMediaCombos(page, Pop_TrayWeightUnit(s, row));
  Pop_InitTrayList(page, context, 0);
  const bool automatic = s->nDefaultSource == kAutoTray;
  // With the automatic source the page leaves the document alone. Writing a tray here would take
  // the document off that source although the user never opened this tab. The switch is made in
  // POP_PAGE_SHOWN instead.
  if (!automatic) {
    if (const Cfg_InTrayRow* tray = Pop_TrayOfRow(row))
      s->nDefaultSource = static_cast<SHORT>(tray->Head.Value);
    const OemDev_PaperTypeInfo* entry = Pop_TrayEntry(s, row);
    // Has to precede the constraint pass, because the rules read the noted media. A row without an
    // entry counts as weight 0 and punch 0.
    NoteOpeningMedia(s, s->nMediaType, entry ? entry->nPaperWeight : 0,
                     entry ? entry->nPaperPrePunched : 0);
    DoConstraints(0, page, nullptr, 0, -1, 0);
  }
  DispHintControl(page, context, editor.HintId);
  Pop_SelectTrayRow(page, row);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  // The button copies the media reported by the device, so it is of no use on models without
  // device status.
  if (c && !c->Dlg_MediaType_DevStatus) Ui_ShowControl(page, POP_TRAY_COPY_DEVICE, FALSE);
  Pop_SelectMediaCombos(page, Pop_TrayEntry(s, row));
  Pop_ShowMediaControls(page, context, editor, TrayDisable());
  state.UpArrow = FALSE;
}

// Writes every row of the list again from the settings. It is needed when something outside the
// list, such as the weight unit, changes what the rows show.
void RefreshRows(HWND page, const void* context) {
  const auto count =
      static_cast<int>(SendDlgItemMessageW(page, POP_TRAY_LIST, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) Pop_SetTrayListRow(page, context, row, TRUE);
}

// Handles the Each Tray page. User changes go to the shared tray editor functions together with
// the form and the disable list, while this code keeps the document's source, the list and the
// rules' inputs in step.
INT_PTR TrayOwn(HWND page, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(page);
  Pop_TrayEditorState& state = Pop_TrayState();
  const Pop_TrayEditor editor = TrayEditor();
  OEMDEV* s = Settings(context);
  switch (message) {
    // Takes back what the page set up: the list's procedure and images, the popup mode, the row
    // lock and the pointer given to the rules. Leaving that pointer would let later passes judge
    // by a page that is gone.
    case WM_DESTROY:
      Pop_RestoreTrayList(page, POP_TRAY_LIST);
      Pop_DropListImages(page, POP_TRAY_LIST);
      Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
      state.RowLocked = FALSE;
      Cst_GetPopupInputs()->DefaultPaperTrayMedia = nullptr;
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The hint icon is owner-drawn too, but it is not a media control, so its drawing is left to
      // the pattern.
      if (!item || item->CtlID == POP_ID_HINT_ICON) return 0;
      *handled = TRUE;
      if (item->CtlID == POP_TRAY_LIST)
        Pop_DrawTrayListRow(page, item);
      else
        Pop_DrawMediaCombo(item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlType != ODT_COMBOBOX) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->idFrom != POP_TRAY_LIST) return 0;
      // Keys and row changes go to the tray editor. Other notes from the list are only marked as
      // handled and answered with 0.
      if (header->code == LVN_KEYDOWN)
        Pop_TrayListKeyDown(page, reinterpret_cast<const NMLVKEYDOWN*>(lParam));
      else if (header->code == LVN_ITEMCHANGED)
        Pop_TrayListItemChanged(page, context, editor, reinterpret_cast<const NMLISTVIEW*>(lParam),
                                TrayDisable());
      *handled = TRUE;
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == CBN_SELENDOK &&
          (id == POP_TRAY_TYPE || id == POP_TRAY_WEIGHT || id == POP_TRAY_COLOR ||
           id == POP_TRAY_HOLE || id == POP_TRAY_UNIT)) {
        *handled = TRUE;
        return Pop_TrayComboChanged(page, context, editor, id, TrayDisable());
      }
      if (code == BN_CLICKED && id == POP_TRAY_COPY_DEVICE) {
        *handled = TRUE;
        Pop_CopyDeviceTrayMedia(page, context, editor, TrayDisable());
        return 1;
      }
      return 0;
    }
    // Bringing this tab to the front makes the selected row's tray the document's source, which is
    // how the document leaves the automatic source. The source is stored before the pass, so the
    // rules judge the new one.
    case POP_PAGE_SHOWN:
      *handled = TRUE;
      if (s)
        if (const Cfg_InTrayRow* tray = Pop_TrayOfRow(state.Row))
          s->nDefaultSource = static_cast<SHORT>(tray->Head.Value);
      RefreshRows(page, context);
      DoConstraints(0, page, nullptr, 0, -1, 0);
      Pop_ShowMediaControls(page, context, editor, TrayDisable());
      InvalidateRect(page, nullptr, TRUE);
      return 0;
    // Only the weight list depends on the unit, so the other combo boxes keep their content. After
    // the refill the stored weight is selected again; the weight itself is not changed, only the
    // way it is shown.
    case kUnitChanged:
      *handled = TRUE;
      Pop_FillWeightCombo(page, Pop_TrayWeightUnit(s, state.Row));
      if (const OemDev_PaperTypeInfo* entry = Pop_TrayEntry(s, state.Row))
        Pop_SelectOptionValue(page, POP_TRAY_WEIGHT, entry->nPaperWeight);
      RefreshRows(page, context);
      DoConstraints(0, page, nullptr, 0, -1, 0);
      Pop_ShowMediaControls(page, context, editor, TrayDisable());
      InvalidateRect(page, nullptr, TRUE);
      return 0;
  }
  return 0;
}

// The two tray page descriptors differ only in the template number. The pattern's disable list is
// off because Pop_ShowMediaControls receives it from the page, and there is no backup because a
// page is only part of the popup.
const Pop_PopupDesc kTrayPageOne = {3154,
                                    3154,
                                    kTrayHelp,
                                    "Dlg_DefaultMediaType",
                                    0,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    POP_NO_DEFAULT | POP_NO_BACKUP | POP_NO_DISABLE_LIST,
                                    nullptr,
                                    PrepareTrayPage,
                                    TrayOwn,
                                    nullptr,
                                    nullptr,
                                    nullptr};
const Pop_PopupDesc kTrayPageOther = {3303,
                                      3154,
                                      kTrayHelp,
                                      "Dlg_DefaultMediaType",
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      POP_NO_DEFAULT | POP_NO_BACKUP | POP_NO_DISABLE_LIST,
                                      nullptr,
                                      PrepareTrayPage,
                                      TrayOwn,
                                      nullptr,
                                      nullptr,
                                      nullptr};

// ---- the Auto Tray page ----

constexpr int32_t kAutoHelp[] = {1005, 1610, 1003, 1610, 1084, 1620, 1086, 1620, 1089,
                                 1630, 1091, 1630, 1097, 1640, 1094, 1640, 3305, 1620,
                                 3252, 1650, 3253, 1650, 0,    0,    1005, 1003, 1084,
                                 1086, 1089, 1091, 1097, 1094, 3305, 3252, 3253, 0};

// Serves as the template number and also as the id under which the page's hints are looked up.
int AutoTemplate() {
  return TypeOne() ? 3155 : 3304;
}

// The counterpart of PrepareTrayPage for the media asked for with the automatic source, which live
// in PTInfoAuto and not in a tray's entry.
void PrepareAutoPage(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  Pop_LabelTrayControls(page, "Dlg_DefaultMediaType", kPageLabels);
  if (!s) return;
  const bool automatic = s->nDefaultSource == kAutoTray;
  // Mode, opening media and constraint pass are touched only if the document already uses the
  // automatic source. Otherwise the other page is in front and has set them for its own tray.
  if (automatic) {
    Pop_SetTrayPopupMode(POP_TRAY_POPUP_AUTO_TRAY);
    NoteOpeningMedia(s, s->PTInfoAuto.nPaperType2, s->PTInfoAuto.nPaperWeight,
                     s->PTInfoAuto.nPaperPrePunched);
    DoConstraints(0, page, nullptr, 0, -1, 0);
  }
  // The lists have to hold their rows, in the unit of the automatic source, before the stored
  // media can be selected.
  Pop_FillMediaCombos(page, Pop_AutoWeightUnit(s));
  Pop_SelectAutoCombos(page, context);
  const Pop_TrayEditor editor = {AutoTemplate(), TRUE, TypeOne() ? FALSE : TRUE};
  Pop_ShowMediaControls(page, context, editor, Pop_DisableList(kAutoHelp));
  // The panel shows its hints from the start (else its icon stood alone
  // until a list changed).
  DispHintControl(page, context, AutoTemplate());
}

// Follows TrayOwn without the tray list: no rows to draw or refresh and no list notes, and combo
// changes go to Pop_AutoComboChanged.
INT_PTR AutoOwn(HWND page, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(page);
  OEMDEV* s = Settings(context);
  const Pop_TrayEditor editor = {AutoTemplate(), TRUE, TypeOne() ? FALSE : TRUE};
  switch (message) {
    case WM_DESTROY:
      Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID == POP_ID_HINT_ICON) return 0;
      *handled = TRUE;
      Pop_DrawMediaCombo(item);
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlType != ODT_COMBOBOX) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) == CBN_SELENDOK &&
          (id == POP_TRAY_TYPE || id == POP_TRAY_WEIGHT || id == POP_TRAY_COLOR ||
           id == POP_TRAY_HOLE || id == POP_TRAY_UNIT)) {
        *handled = TRUE;
        return Pop_AutoComboChanged(page, context, id, AutoTemplate(), TRUE);
      }
      return 0;
    }
    case POP_PAGE_SHOWN:
      *handled = TRUE;
      // Choosing this tab is what selects the automatic source. The value is stored first, so the
      // pass and the hints after it see source 7.
      if (s) s->nDefaultSource = kAutoTray;
      DoConstraints(0, page, nullptr, 0, -1, 0);
      DispHintControl(page, context, AutoTemplate());
      return 0;
    case kUnitChanged:
      *handled = TRUE;
      // The weights are listed in the new unit, then the stored one is selected again. PTInfoAuto
      // itself stays unchanged.
      Pop_FillWeightCombo(page, Pop_AutoWeightUnit(s));
      if (s) Pop_SelectOptionValue(page, POP_TRAY_WEIGHT, s->PTInfoAuto.nPaperWeight);
      DoConstraints(0, page, nullptr, 0, -1, 0);
      Pop_ShowMediaControls(page, context, editor, Pop_DisableList(kAutoHelp));
      InvalidateRect(page, nullptr, TRUE);
      return 0;
  }
  return 0;
}

// As with the tray pages, the two descriptors differ only in the template number. The hint id is 0
// here, and the page calls DispHintControl itself with AutoTemplate().
const Pop_PopupDesc kAutoPageOne = {3155,
                                    0,
                                    kAutoHelp,
                                    "Dlg_DefaultMediaType",
                                    0,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    POP_NO_DEFAULT | POP_NO_BACKUP | POP_NO_DISABLE_LIST,
                                    nullptr,
                                    PrepareAutoPage,
                                    AutoOwn,
                                    nullptr,
                                    nullptr,
                                    nullptr};
const Pop_PopupDesc kAutoPageOther = {3304,
                                      0,
                                      kAutoHelp,
                                      "Dlg_DefaultMediaType",
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      POP_NO_DEFAULT | POP_NO_BACKUP | POP_NO_DISABLE_LIST,
                                      nullptr,
                                      PrepareAutoPage,
                                      AutoOwn,
                                      nullptr,
                                      nullptr,
                                      nullptr};

// The descriptor is looked up for each message. It stays the same while the page is open as long
// as the model's configuration does.
INT_PTR CALLBACK Pop_MediaTypeTabPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(TypeOne() ? kTrayPageOne : kTrayPageOther, page, message, wParam, lParam);
}

INT_PTR CALLBACK Pop_MediaTypeAutoTabPageProc(HWND page, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Pop_RunPopup(TypeOne() ? kAutoPageOne : kAutoPageOther, page, message, wParam, lParam);
}

}  // namespace

// Entry point for both templates. It must be opened with the template that TypeOne() selects,
// because the descriptor is chosen by the model and not by the window.
INT_PTR CALLBACK Pop_DefaultPaperSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  return Pop_RunPopup(TypeOne() ? kTypeOne : kOther, popup, message, wParam, lParam);
}
