// The overlay-form part of the Overlay page: the check boxes "Overlay" and
// "Create New Overlay", the form list (1326) and the form names of edit
// 3106 in its place, the overlay switch (3104) of models with device
// overlays, the pages and placement lists, the Overlay Information buttons
// and the table of the printer's own overlays.
#include <cstring>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/pages/overlay/device_overlays.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/overlay/overlay_info_popup.h"
#include "uiproc/stores/overlay/overlay_form_rows.h"

namespace {

constexpr int kPageId = 104;
// Value of nOverlay_Switch_op that prints the overlays kept on the printer. With it edit 3106 is
// built from the device overlay table, the Overlay Information button opens the device popup, and
// choosing it can trigger the fetch of the printer's list.
constexpr int kDeviceSwitch = 3;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}
HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_OVERLAY);
}
bool Shared() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c && c->Overlay_Shared == 1;
}
// pOverlayForms is an untyped pointer whose real type follows the overlay kind: a Tab_HostFormList
// for TAB_OVL_KIND_PRINTER, a Tab_FormStore otherwise. Store and HostForms each return null for
// the other's kind, so neither casts the pointer to the wrong type.
Tab_FormStore* Store(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || Tab_OvlKind() == TAB_OVL_KIND_PRINTER) return nullptr;
  return static_cast<Tab_FormStore*>(state->pOverlayForms);
}
Tab_HostFormList* HostForms(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || Tab_OvlKind() != TAB_OVL_KIND_PRINTER) return nullptr;
  return static_cast<Tab_HostFormList*>(state->pOverlayForms);
}
DMode_DeviceSettings* DeviceRecord(const void* context) {
  Udc_WorkDevMode* work = Ui_GetDevModeRecord(context);
  return work ? &work->DevSettings : nullptr;
}
// The two-page layout of the form list: kind 1 with the overlay on, kind 2
// printing host forms.
bool TwoPageLayout(const OEMDEV* s) {
  if (!s || !s->bEnable2p) return false;
  const int kind = Tab_OvlKind();
  return (kind == TAB_OVL_KIND_FILES && s->bOverlay) ||
         (kind == TAB_OVL_KIND_FILES_AND_DEVICE &&
          s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT);
}
// bEnable2p with the switch on host print: the list shows the four rows.
bool HostPrintTwoPage(const OEMDEV* s) {
  return s && s->bEnable2p && s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT;
}
void Report(HWND page, const void* context) {
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Settings(context));
}
// The table lives inside the page state as raw storage and is only viewed as rows here, so the
// pointer lasts no longer than the state and must not be freed.
Tab_DevOvlEntry* DevTable(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? reinterpret_cast<Tab_DevOvlEntry*>(state->DevOverlayTable) : nullptr;
}
// A list that is missing or answers an error gives a negative count, which is taken as no rows.
int Rows(HWND page) {
  const LRESULT n = Ui_ListGetCount(page, TAB_OVL_FORM_LIST);
  return n > 0 ? static_cast<int>(n) : 0;
}
// Takes the result of a selection query as it comes: -1 for no selection gives null, and so does a
// row the list does not know. Callers need only test for null.
void* RowData(HWND page, int row) {
  if (row < 0) return nullptr;
  const LRESULT data = Ui_ListGetItemData(page, TAB_OVL_FORM_LIST, row);
  return data == LB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

// ---- the form list ----
void FillFormList(HWND page, const void* context) {
  // Refills list 1326 and keeps the chosen forms chosen. Their paths are noted first, the rows are
  // rebuilt, and the paths are then looked up in the new rows, because a position shifts when
  // shared forms join or leave the list. SelectFormListPos should follow, since it fits the stored
  // position to the new row count.
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s || !state) return;
  Tab_FormStore* store = Store(context);
  const bool shared = Shared();
  WCHAR firstPath[MAX_PATH] = {}, otherPath[MAX_PATH] = {};
  if (shared && store) {
    // A node left by the Overlay Information button wins over the stored position. The position is
    // looked up in the rows still in the list, so both calls must come before the list is emptied.
    auto pathOf = [&](void* node, int position, LPWSTR path) {
      const auto* n = static_cast<const Tab_FormFileNode*>(node);
      if (!n) n = static_cast<const Tab_FormFileNode*>(RowData(page, position));
      if (n) lstrcpynW(path, n->pszPath, MAX_PATH);
    };
    pathOf(state->pOverlayFirstNode, s->nFormListPos, firstPath);
    if (s->bEnable2p) pathOf(state->pOverlayOtherNode, s->nFormListPos2p, otherPath);
  }
  HWND list = GetDlgItem(page, TAB_OVL_FORM_LIST);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  Ui_ListResetContent(page, TAB_OVL_FORM_LIST);
  const int kind = Tab_OvlKind();
  // Shared forms join the rows only when sharing is on and the folder proves readable after
  // Ui_CheckOverlayShare. The same flag must go to the later path and position lookups, or they
  // would count other rows than the list shows.
  bool withShared = false;
  if (kind == TAB_OVL_KIND_PRINTER) {
    Tab_OvlAddHostRows(list, HostForms(context), Ui_GetDeviceConfig());
  } else if (store) {
    DMode_DeviceSettings* device = DeviceRecord(context);
    if (shared && device && Ui_IsOverlayShareEnabled(device)) {
      Ui_CheckOverlayShare(device);
      if (Ui_IsOverlayShareReadable(device)) {
        withShared = true;
        Tab_FormStore_Save(store);
      }
    }
    // When the two-page rows cannot be added, bEnable2p is switched off as well as the plain rows
    // being listed. Otherwise the text of edit 3106 and the selection code would go on treating
    // the list as the two-page layout.
    if (!(TwoPageLayout(s) &&
          Tab_OvlAddTwoPageRows(list, store, withShared, s->nFormListPos, s->nFormListPos2p))) {
      if (TwoPageLayout(s)) s->bEnable2p = 0;
      Tab_OvlAddFileRows(list, store, withShared);
    }
  }
  // The "create and share" choice of the overlay switch is open only while sharing is on and the
  // folder can be written. It is marked again on each refill, so it follows a folder whose state
  // has changed.
  DMode_DeviceSettings* device = DeviceRecord(context);
  const BOOL writable =
      device && Ui_IsOverlayShareEnabled(device) && Ui_IsOverlayShareWritable(device);
  Cst_MarkOptionDisabled(u"Overlay_Switch", "Ovl_Host_CreateShare", writable ? FALSE : TRUE);
  // Positions are looked up again only for a plain list. With bEnable2p set, kind 1 and the
  // printer kind skip this, and kind 2 skips it only on host print. A path that is not found gives
  // a negative position and leaves the stored one alone.
  if (shared && store &&
      !(s->bEnable2p && (kind != TAB_OVL_KIND_FILES_AND_DEVICE ||
                         s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT))) {
    const int first =
        Tab_OvlPositionOf(store, Tab_OvlFindPath(store, firstPath, withShared), withShared);
    if (first >= 0) {
      s->nFormListPos = static_cast<SHORT>(first);
      Ui_ListSetCurSel(page, TAB_OVL_FORM_LIST, first);
    }
    const int other =
        Tab_OvlPositionOf(store, Tab_OvlFindPath(store, otherPath, withShared), withShared);
    if (other >= 0) s->nFormListPos2p = static_cast<SHORT>(other);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Fits the stored position to the list: position 5 with 3 rows becomes 0, position 0 with no rows
// becomes -1, and both are reported as changes. A stored -1 is kept and clears the selection. The
// four host-print rows are left alone, because nFormListPos does not count in them.
void SelectFormListPos(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || HostPrintTwoPage(s)) return;
  const int rows = Rows(page);
  if (s->nFormListPos >= rows) {
    s->nFormListPos = static_cast<SHORT>(rows ? 0 : -1);
    Report(page, context);
    Tab_OvlUpdateControls(page, context);
    Prv_InvalidatePane(page);
  }
  Ui_ListSetCurSel(page, TAB_OVL_FORM_LIST, s->nFormListPos);
}

// The text of edit 3106.
void SetFormText(HWND page, const void* context) {
  // Builds the text from the device table or from the two chosen forms, depending on the kind and
  // the switch. In other states the text stays empty, and writing it clears what an earlier state
  // left in the edit.
  OEMDEV* s = Settings(context);
  if (!s || !UiKit_HasControl(page, TAB_OVL_FORM_TEXT)) return;
  WCHAR text[TAB_DEVOVL_FORM_TEXT_CHARS] = {};
  const int kind = Tab_OvlKind();
  if (kind == TAB_OVL_KIND_FILES_AND_DEVICE && s->nOverlay_Switch_op == kDeviceSwitch) {
    const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DevOverlayInfo", 0);
    Tab_OvlDeviceFormText(s, DevTable(context), table ? table->Rows : nullptr, text,
                          TAB_DEVOVL_FORM_TEXT_CHARS);
  } else if (s->bEnable2p &&
             (kind == TAB_OVL_KIND_FILES || (kind == TAB_OVL_KIND_FILES_AND_DEVICE &&
                                             s->nOverlay_Switch_op == TAB_OVL_SWITCH_HOST_PRINT))) {
    // The two-page text is looked up by position, so it has to count shared forms under the same
    // conditions as FillFormList does.
    DMode_DeviceSettings* device = DeviceRecord(context);
    const bool withShared =
        Shared() && device && Ui_IsOverlayShareEnabled(device) && Ui_IsOverlayShareReadable(device);
    Tab_OvlTwoPageText(Store(context), withShared, s->nFormListPos, s->nFormListPos2p, text,
                       TAB_DEVOVL_FORM_TEXT_CHARS);
  }
  SetDlgItemTextW(page, TAB_OVL_FORM_TEXT, text);
}

// Fills a list from a built-in section that ends at a row with an empty keyword. Each item carries
// a pointer to its row, not a copy, and SelectOptionCombo and ChosenValue read the value back
// through it, so the rows must stay loaded while the list holds them.
void FillOptionCombo(HWND page, int id, const char* section) {
  if (!UiKit_HasControl(page, id)) return;
  Ui_ComboResetContent(page, id);
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(section));
  int index = 0;
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row, ++index) {
    Ui_ComboInsertString(page, id, index, row->Text);
    Ui_ComboSetItemData(page, id, index, reinterpret_cast<LPARAM>(row));
  }
}
// Selects the first item whose row has the value. When none has it, chosen stays -1 and the list
// shows no selection.
void SelectOptionCombo(HWND page, int id, int value) {
  int chosen = -1;
  for (int i = 0, n = static_cast<int>(Ui_ComboGetCount(page, id)); i < n && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, id, i);
    if (data != CB_ERR && data && reinterpret_cast<const Cfg_OptionRow*>(data)->Value == value)
      chosen = i;
  }
  Ui_ComboSetCurSel(page, id, chosen);
}
// Returns -1 when nothing is selected or the item has no row. The handlers treat a negative value
// as nothing to store and leave the settings untouched.
int ChosenValue(HWND page, int id) {
  const LRESULT selection = Ui_ComboGetCurSel(page, id);
  if (selection < 0) return -1;
  const LRESULT data = Ui_ComboGetItemData(page, id, static_cast<int>(selection));
  return data == CB_ERR || !data ? -1 : reinterpret_cast<const Cfg_OptionRow*>(data)->Value;
}

// Copies the list selection into the settings; without a selection nothing changes. For file forms
// the position is enough. For forms on the printer the name and location are stored as well.
void StoreFormSel(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const LRESULT row = Ui_ListGetCurSel(page, TAB_OVL_FORM_LIST);
  if (!s || row < 0) return;
  s->nFormListPos = static_cast<SHORT>(row);
  if (Tab_OvlKind() != TAB_OVL_KIND_PRINTER) return;
  if (const auto* entry =
          static_cast<const Tab_HostFormEntry*>(RowData(page, static_cast<int>(row)))) {
    // The buffer starts zeroed and at most TAB_HOST_FORM_NAME_BYTES - 1 bytes are copied, so the
    // conversion finds an end even when the entry's name fills its field.
    CHAR name[TAB_HOST_FORM_NAME_BYTES + 1] = {};
    std::memcpy(name, entry->szName, TAB_HOST_FORM_NAME_BYTES - 1);
    std::memset(s->szOvlFname_PS, 0, sizeof s->szOvlFname_PS);
    MultiByteToWideChar(CP_ACP, 0, name, -1, s->szOvlFname_PS, 41);
    // Unit 40 is the last of the 41 the name may use. It is cleared whatever the conversion wrote,
    // so a name that is too long still ends inside the field.
    s->szOvlFname_PS[40] = 0;
    s->dwOvlSrcType = entry->nLocation;
  } else {
    // A row without an entry behind it stands for no form: the name is emptied and the location
    // goes back to the model default, if there is one.
    s->szOvlFname_PS[0] = 0;
    if (const OEMDEV* d = Ui_GetDefaultDevMode(context)) s->dwOvlSrcType = d->dwOvlSrcType;
  }
}

// The change protocol of a byte setting: the check (refused: put back),
// the hints and, for a change, the sheet and the Easy Set bar told.
bool ChangeByte(HWND page, const void* context, BYTE* field, BYTE value, int id) {
  // The new value is in the settings while the constraint pass runs. The result is judged by
  // comparing the field itself with the saved value, so a change that was refused, or undone by
  // the pass, counts as none and is not reported.
  const BYTE saved = *field;
  *field = value;
  if (Tab_IsRefusal(DoConstraints(0, page, ToolWnd(context), id, -1, 0))) *field = saved;
  DispHintControl(page, context, kPageId);
  if (*field == saved) return false;
  Report(page, context);
  return true;
}

void Finish(HWND page, const void* context) {
  Tab_OvlUpdateControls(page, context);
  Prv_InvalidatePane(page);
}

// The check boxes "Overlay" and "Create New Overlay": the change protocol
// on their byte, then the form list refilled. The overlay turned on with
// forms listed and none chosen chooses the first.
INT_PTR OnFormCheckBox(HWND page, const void* context, int id) {
  // Returns 1 even when nothing changed, since the click has been dealt with. The box is drawn
  // from the stored byte, which unticks it again after a refusal. The list is refilled because
  // bOverlay is part of what decides the two-page layout of kind 1.
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  BYTE* field = id == TAB_OVL_OVERLAY ? &s->bOverlay : &s->bCreateForm;
  const BYTE value = Ui_ButtonGetCheck(page, id) == BST_CHECKED ? 1 : 0;
  if (ChangeByte(page, context, field, value, id) && id == TAB_OVL_OVERLAY && s->bOverlay &&
      Rows(page) > 0) {
    // With the overlay just turned on, 4 forms listed and position -1, position 0 is stored and
    // selected. StoreFormSel then reads the selection back, which also stores the name for forms
    // on the printer.
    if (s->nFormListPos == -1) {
      s->nFormListPos = 0;
      Ui_ListSetCurSel(page, TAB_OVL_FORM_LIST, 0);
    }
    StoreFormSel(page, context);
  }
  Ui_ButtonSetCheck(page, id, *field ? BST_CHECKED : BST_UNCHECKED);
  FillFormList(page, context);
  SelectFormListPos(page, context);
  Finish(page, context);
  return 1;
}

// Position, name and location are saved before StoreFormSel overwrites them, because all three
// must return together when the constraint pass refuses. Otherwise the settings would name one
// form and the list would show another.
INT_PTR OnFormSel(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const SHORT savedPos = s->nFormListPos;
  WCHAR savedName[41];
  std::memcpy(savedName, s->szOvlFname_PS, sizeof savedName);
  const LONG savedType = s->dwOvlSrcType;
  StoreFormSel(page, context);
  if (Tab_IsRefusal(DoConstraints(0, page, ToolWnd(context), TAB_OVL_FORM_LIST, -1, 0))) {
    s->nFormListPos = savedPos;
    if (Tab_OvlKind() == TAB_OVL_KIND_PRINTER) {
      std::memcpy(s->szOvlFname_PS, savedName, sizeof savedName);
      s->dwOvlSrcType = savedType;
    }
    Ui_ListSetCurSel(page, TAB_OVL_FORM_LIST, s->nFormListPos);
  }
  DispHintControl(page, context, kPageId);
  // For forms on the printer the name counts as well as the position, because the job refers to
  // the form by name; upper and lower case are taken as equal.
  const bool changed =
      Tab_OvlKind() == TAB_OVL_KIND_PRINTER
          ? lstrcmpiW(savedName, s->szOvlFname_PS) != 0 || savedPos != s->nFormListPos
          : savedPos != s->nFormListPos;
  if (changed) Report(page, context);
  Finish(page, context);
  return 1;
}

// The steps after the change depend on their order: the device table is filled before SetFormText
// takes names from it, and the list is refilled before its position is fitted to the rows.
INT_PTR OnSwitch(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const int value = ChosenValue(page, TAB_OVL_SWITCH);
  if (!s || value < 0) return 1;
  const bool changed =
      ChangeByte(page, context, &s->nOverlay_Switch_op, static_cast<BYTE>(value), TAB_OVL_SWITCH);
  Ui_PageState* state = Ui_GetPageState(context);
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  // The printer is asked only on a real change to the device switch, with automatic acquisition on
  // and no list fetched yet. Later switches back to it use the list already held.
  if (changed && s->nOverlay_Switch_op == kDeviceSwitch &&
      Tab_OvlKind() == TAB_OVL_KIND_FILES_AND_DEVICE && device && device->nAutoAcquisition &&
      state && !state->bOverlayListFetched) {
    UiKit_WaitCursor wait;
    UiKit_WaitCursorStep(&wait, 1);
    Tab_ApplyDeviceHeaderFooter(page, context, 0);
    UiKit_WaitCursorStep(&wait, -1);
  }
  SelectOptionCombo(page, TAB_OVL_SWITCH, s->nOverlay_Switch_op);
  SetFormText(page, context);
  FillFormList(page, context);
  SelectFormListPos(page, context);
  Finish(page, context);
  return 1;
}

INT_PTR OnPagesOrPlacement(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  const int value = ChosenValue(page, id);
  if (!s || value < 0) return 1;
  // The value is narrowed to the one byte the setting has. The list is then set from the field,
  // not from the choice, so a refused choice jumps back.
  BYTE* field = id == TAB_OVL_PAGES ? &s->nOverlay : &s->nFormLaying;
  ChangeByte(page, context, field, static_cast<BYTE>(value), id);
  SelectOptionCombo(page, id, *field);
  Finish(page, context);
  return 1;
}

// Hands the popup its starting forms through pOverlayFirstNode and pOverlayOtherNode, then
// rebuilds list, text and controls from what it left. The switch on device overlays takes another
// popup, which needs neither node and only refreshes the text.
INT_PTR OnOverlayInfo(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s || !state) return 1;
  const int kind = Tab_OvlKind();
  if (kind == TAB_OVL_KIND_FILES_AND_DEVICE && s->nOverlay_Switch_op == kDeviceSwitch) {
    if (UiKit_OpenDevOverlayInfo(page, reinterpret_cast<LPARAM>(context)) == IDOK)
      SetFormText(page, context);
    return 1;
  }
  if (s->bEnable2p) {
    // The nodes of the two forms are taken from rows 1 and 3 of the two-page list, counted from 0;
    // a row without data gives null.
    state->pOverlayFirstNode = RowData(page, 1);
    state->pOverlayOtherNode = RowData(page, 3);
  } else {
    // Without a usable selection the popup starts on the first form of the store or host list, and
    // on null when there is none. A second form that is already set is kept; otherwise it comes
    // from nFormListPos2p, or falls back to the first.
    void* first = RowData(page, static_cast<int>(Ui_ListGetCurSel(page, TAB_OVL_FORM_LIST)));
    if (!first) {
      if (Tab_FormStore* store = Store(context))
        first = store->pFirst;
      else if (Tab_HostFormList* forms = HostForms(context))
        first = forms->pFirst;
    }
    state->pOverlayFirstNode = first;
    if (!state->pOverlayOtherNode) {
      void* other = s->nFormListPos2p == -1 ? nullptr : RowData(page, s->nFormListPos2p);
      state->pOverlayOtherNode = other ? other : first;
    }
  }
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenOverlayInformation(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result != IDOK) return 1;
  FillFormList(page, context);
  // The popup can remove the last form. The overlay is then switched off in both the box and the
  // settings, since it would have nothing to print.
  if (Rows(page) == 0) {
    Ui_ButtonSetCheck(page, TAB_OVL_OVERLAY, BST_UNCHECKED);
    s->bOverlay = 0;
  }
  SelectFormListPos(page, context);
  if (kind == TAB_OVL_KIND_PRINTER) {
    StoreFormSel(page, context);
  } else {
    SetFormText(page, context);
    Tab_OvlUpdateControls(page, context);
  }
  DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
  DispHintControl(page, context, kPageId);
  Report(page, context);
  Tab_OvlUpdateControls(page, context);
  return 1;
}

}  // namespace

// ---- the device overlay table ----
int Tab_ApplyDeviceHeaderFooter(HWND page, const void* context, int variant) {
  (void)variant;  // both variants ask the device the same way
  // Asks the printer for its overlay list and fills the table of overlays 1 to 100. Returns 1 only
  // when the table was filled from an answer, else 0.
  Ui_PageState* state = Ui_GetPageState(context);
  Tab_DevOvlEntry* table = DevTable(context);
  if (!state || !table) return 0;
  const Tab_DevOvlTexts texts = Tab_DevOvlModelTexts();
  // The table is cleared before the printer is asked, so a failed or skipped fetch leaves the
  // unknown texts and not the rows of an earlier answer.
  Tab_OvlResetDevOvlTable(table, texts);
  if (!state->pOverlayListAnswer || state->cbOverlayListAnswer < XAPI_OVERLAY_LIST_BYTES) return 0;
  if (!Bidi_FetchOverlayList(page, Ui_GetPrinterHandle(context), state->pAnswerCache,
                             Ui_GetDeviceSettings(context), Settings(context), state))
    return 0;
  Tab_OvlFillDevOvlTable(table, state->pOverlayListAnswer, state->cbOverlayListAnswer, texts);
  return 1;
}

// Rebuilds the table without asking the printer: cleared rows, then the answer already held, if
// one was fetched. Page start uses it, so opening the page does not wait for the device.
void Tab_OvlResetDevOverlayTable(HWND, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Tab_DevOvlEntry* table = DevTable(context);
  if (!state || !table) return;
  const Tab_DevOvlTexts texts = Tab_DevOvlModelTexts();
  Tab_OvlResetDevOvlTable(table, texts);
  if (state->bOverlayListFetched && state->pOverlayListAnswer)
    Tab_OvlFillDevOvlTable(table, state->pOverlayListAnswer, state->cbOverlayListAnswer, texts);
}

// A result of 0 means the command was not for this part, and the page's own handler goes on with
// it; the handlers here return 1. The lists act on CBN_SELENDOK, so merely moving through an open
// list changes nothing.
INT_PTR Tab_OvlOnFormCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == LBN_SELCHANGE && id == TAB_OVL_FORM_LIST) return OnFormSel(page, context);
  if (code == CBN_SELENDOK) {
    if (id == TAB_OVL_SWITCH) return OnSwitch(page, context);
    if (id == TAB_OVL_PAGES || id == TAB_OVL_PLACEMENT)
      return OnPagesOrPlacement(page, context, id);
    return 0;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case TAB_OVL_OVERLAY:
    case TAB_OVL_CREATE_FORM:
      return OnFormCheckBox(page, context, id);
    case TAB_OVL_INFO:
    case TAB_OVL_DEVICE_INFO:
      return OnOverlayInfo(page, context);
  }
  return 0;
}

// Passing FALSE leaves the form list as it is, which the page does during a routed My Tab refresh.
// The other lists are refilled in either case.
void Tab_OvlFillFormLists(HWND page, const void* context, BOOL fillFormList) {
  if (fillFormList) FillFormList(page, context);
  if (Tab_OvlKind() == TAB_OVL_KIND_FILES_AND_DEVICE)
    FillOptionCombo(page, TAB_OVL_SWITCH, "Overlay_Switch");
  FillOptionCombo(page, TAB_OVL_PAGES, "Ovl_Pages");
  FillOptionCombo(page, TAB_OVL_PLACEMENT, "Ovl_Placement");
}

// Needs the lists filled by Tab_OvlFillFormLists first, as it only selects among existing rows.
// The form position is settled before SetFormText, which reads it.
void Tab_OvlShowFormSettings(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  if (Tab_OvlKind() == TAB_OVL_KIND_FILES_AND_DEVICE) {
    SelectOptionCombo(page, TAB_OVL_SWITCH, s->nOverlay_Switch_op);
  } else {
    Ui_ButtonSetCheck(page, TAB_OVL_CREATE_FORM, s->bCreateForm ? BST_CHECKED : BST_UNCHECKED);
    Ui_ButtonSetCheck(page, TAB_OVL_OVERLAY, s->bOverlay ? BST_CHECKED : BST_UNCHECKED);
  }
  SelectFormListPos(page, context);
  SetFormText(page, context);
  SelectOptionCombo(page, TAB_OVL_PAGES, s->nOverlay);
  SelectOptionCombo(page, TAB_OVL_PLACEMENT, s->nFormLaying);
}

BOOL Tab_OvlDrawFormRow(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item || item->CtlID != TAB_OVL_FORM_LIST) return FALSE;
  (void)page;
  // The icon tells shared from registered form files; the rows of forms
  // kept on the printer and of the two-page host-print layout have none.
  const OEMDEV* s = Settings(context);
  const bool files = Tab_OvlKind() != TAB_OVL_KIND_PRINTER;
  const bool iconRows = files && Shared() && !HostPrintTwoPage(s);
  // An itemID of -1 means the system is drawing a list without a row, so its data is not taken for
  // a node. Rows of forms on the printer hold another type and also pass null.
  const auto* node = files && item->itemID != static_cast<UINT>(-1)
                         ? reinterpret_cast<const Tab_FormFileNode*>(item->itemData)
                         : nullptr;
  Tab_OvlDrawFormListRow(item, Tab_OvlFormRowCell(node, iconRows ? TRUE : FALSE));
  return TRUE;
}
