// The colour adjustment host (146): the writing-setting radios, the object
// list, the profile buttons and the tab control over the panels, and the
// routines the panels call back: the adjustment target, the radios and the
// object list shown again, and the layout refresh that picks the visible
// panel. The host runs the popup pattern: the private settings are backed
// up when it opens and put back whole by Cancel.
#include <cstring>

#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/profile_store.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace {

// The panels in the order the host makes them.
struct PanelRow {
  int32_t TemplateId;
  DLGPROC Proc;
};
// Sets creation order alone; a panel's place in the page state comes from kSlotOrder, so rows can
// move here without moving slots.
const PanelRow kPanels[] = {
    {COLOR_PANEL_MATCHING, ColorDlg_BrightnessPanelProc},
    {COLOR_PANEL_ICC, ColorDlg_RgbSourcePanelProc},
    {COLOR_PANEL_BALANCE, ColorDlg_ColorBalancePanelProc},
    {COLOR_PANEL_GRAY_COMP, ColorDlg_GrayCompPanelProc},
    {COLOR_PANEL_FIGURE, ColorDlg_MatchingPanelProc},
};
// Slots of the page state, by template id.
const int32_t kSlotOrder[] = {COLOR_PANEL_MATCHING, COLOR_PANEL_BALANCE, COLOR_PANEL_GRAY_COMP,
                              COLOR_PANEL_FIGURE, COLOR_PANEL_ICC};
// Tab captions when the model's description has none.
struct PanelTitle {
  int32_t TemplateId;
  LPCWSTR Text;
};
const PanelTitle kTitles[] = {{COLOR_PANEL_MATCHING, u"Color Matching"},
                              {COLOR_PANEL_BALANCE, u"Color Balance"},
                              {COLOR_PANEL_GRAY_COMP, u"Others"},
                              {COLOR_PANEL_FIGURE, u"Figure"},
                              {COLOR_PANEL_ICC, u"ICC Profile"}};

const int32_t kHelpTable[] = {1740, 6160, 1741, 6160, 1739, 6170, 1528, 6335, 1393, 6336, 1877, -1,
                              1890, -1, 0, 0,
                              // disable list
                              1740, 1741, 1739, 0};

const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}

bool On(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* c = Config();
  return c && c->*field == 1;
}

bool Native(const void* context) {
  return Ui_IsNativeSession(context) != 0;
}

Ui_PageState* State(const void* context) {
  return context ? Ui_GetPageState(context) : nullptr;
}

// Walks from the start because each row gives its own length in RowSize and the next begins right
// behind it. A row with an empty keyword ends the table. The result is null for a null table, an
// index at or past the end, or an earlier row of size 0, which could not lead to a next one.
const Cfg_OptionRow* RowAt(const BYTE* rows, int index) {
  if (!rows) return nullptr;
  const BYTE* at = rows;
  for (int i = 0; i < index; ++i) {
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
    if (!row->Keyword[0] || row->RowSize == 0) return nullptr;
    at += row->RowSize;
  }
  const auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
  return row->Keyword[0] ? row : nullptr;
}

LPCWSTR RowText(const Cfg_OptionRow* row) {
  return reinterpret_cast<LPCWSTR>(reinterpret_cast<const BYTE*>(row) + sizeof(Cfg_OptionRow));
}

// The tab caption of a panel: row 0 of the panel's display strings, else
// the built-in text.
void PanelCaption(int templateId, WCHAR* text, int capacity) {
  text[0] = 0;
  // A table counts for the panel when the first control id of its first row is the template id. If
  // the string lookup gives an empty text, the search goes on with the next table, and the
  // built-in title is used after the last one.
  for (int i = 0; const Ui_DispStringTable* t = Ui_FindDispStringTable("Dlg_ColorAdjust", i); ++i)
    if (t->Rows && t->Rows[0].ControlIds[0] == templateId && t->Rows[0].Text[0]) {
      Ui_GetDisplayString(t->Rows, t->Rows[0].Key, text, capacity);
      if (text[0]) return;
    }
  for (const PanelTitle& title : kTitles)
    if (title.TemplateId == templateId) {
      int n = 0;
      for (; title.Text[n] && n < capacity - 1; ++n) text[n] = title.Text[n];
      text[n] = 0;
    }
}

// Has to agree with ColorDlg_ChoosePanel, which maps the indexes below this count to panels: a
// branch changed here needs the same change there. With the ICC panel and no TYPE2, the figure
// object (per-object mode, nMatchType 2) has two tabs, ICC and figure; the other objects have
// three.
int TabCount(const void* context) {
  if (Native(context)) return 3;
  if (!On(&Cfg_DeviceConfig::ColorAdjustIccProf)) return 2;
  if (ColorDlg_IsType2()) return 3;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (s && s->ColorAdjustMFP.nMatchSettings == 1 && s->ColorAdjustMFP.nMatchType == 2) return 2;
  return 3;
}

// Labels the tabs with the panels they show now.
void LabelTabs(HWND host, const void* context) {
  HWND tabs = GetDlgItem(host, COLOR_HOST_TABS);
  if (!tabs) return;
  const int want = TabCount(context);
  // Existing tabs are relabelled rather than made anew. Going from three tabs to two deletes index
  // 2 and sets the text of 0 and 1; going back sets 0 and 1 and inserts 2.
  int have = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  while (have > want) SendMessageW(tabs, TCM_DELETEITEM, static_cast<WPARAM>(--have), 0);
  for (int i = 0; i < want; ++i) {
    WCHAR text[64];
    PanelCaption(ColorDlg_ChoosePanel(context, i), text, 64);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageW(tabs, i < have ? TCM_SETITEMW : TCM_INSERTITEMW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&item));
  }
  Ui_PageState* state = State(context);
  // A tab index left over from a layout with more tabs falls back to the first. TCM_SETCURSEL
  // sends no TCN_SELCHANGE, so the caller must refresh the layout itself, as Follow does next.
  if (state && state->nColorAdjustTab >= want) state->nColorAdjustTab = 0;
  if (state) SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(state->nColorAdjustTab), 0);
}

void FillObjects(HWND host) {
  SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_RESETCONTENT, 0, 0);
  const BYTE* rows = Cfg_GetBuiltinRows("ColAdj_EachObject");
  for (int i = 0; const Cfg_OptionRow* row = RowAt(rows, i); ++i) {
    // The item data carries the row, since reading and restoring the selection both go by the
    // row's Value and not by list position. It is set at the index LB_ADDSTRING returns, which in
    // a sorted list need not be i.
    const LRESULT at = SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(RowText(row)));
    if (at >= 0)
      SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_SETITEMDATA, static_cast<WPARAM>(at),
                          reinterpret_cast<LPARAM>(row));
  }
}

void EnablePanel(int templateId, HWND window, const void* context, int show) {
  switch (templateId) {
    case COLOR_PANEL_MATCHING:
      ColorDlg_EnableBrightnessPanel(window, context, show);
      break;
    case COLOR_PANEL_BALANCE:
      ColorDlg_EnableBalancePanel(window, context, show);
      break;
    case COLOR_PANEL_GRAY_COMP:
      ColorDlg_EnableGrayCompPanel(window, context, show);
      break;
    case COLOR_PANEL_FIGURE:
      ColorDlg_EnableMatchingPanel(window, context, show);
      break;
    case COLOR_PANEL_ICC:
      ColorDlg_EnableRgbSourcePanel(window, context, show);
      break;
  }
}

void ReloadPanels(const void* context) {
  for (int32_t id : kSlotOrder)
    if (HWND panel = ColorDlg_PanelWindow(context, id))
      SendMessageW(panel, COLOR_PANEL_RELOAD, 0, 0);
}

// What follows a change of the mode or the object: every panel shows the
// new target, the radios, the list and the layout follow.
void HidePanels(const void* context) {
  // Needed before a layout refresh with tabs, as the refresh shows the chosen panel but does not
  // hide the one shown before.
  for (int32_t id : kSlotOrder)
    if (HWND panel = ColorDlg_PanelWindow(context, id)) Ui_ShowWindowEnabled(panel, FALSE);
}

void Follow(HWND host, const void* context) {
  // The order matters: LabelTabs may reset the selected tab, so it comes before the layout refresh
  // that reads it, and the panels are hidden before that refresh shows one of them.
  ReloadPanels(context);
  HidePanels(context);
  Tab_RefreshWritingSetting(host, context);
  LabelTabs(host, context);
  Tab_UpdateColorProfileButtons(host, context);
}

// ---- the popup pattern ----

HWND Hints(HWND, const void* context) {
  return ColorDlg_HintWindow(context);
}

void Prepare(HWND host, const void* context) {
  Ui_PageState* state = State(context);
  // The host handle goes in first because the layout refresh at the end finds the host through the
  // page state and would return early without it. Clearing the slots leaves no handle of an
  // earlier opening behind when a panel cannot be created.
  if (state) {
    state->hColorAdjustHost = host;
    std::memset(state->hColorPanels, 0, sizeof(state->hColorPanels));
    state->nColorAdjustTab = 0;
  }
  FillObjects(host);
  RECT area = {};
  if (HWND placeholder = GetDlgItem(host, COLOR_HOST_AREA)) {
    GetWindowRect(placeholder, &area);
    // GetWindowRect gives screen coordinates, but the panels are children placed in client
    // coordinates, so both corners are mapped into the host. Without the placeholder the rectangle
    // stays empty and the panels get no size.
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&area), 2);
  }
  for (const PanelRow& row : kPanels) {
    if (!row.Proc) continue;
    HWND panel = CreateDialogParamW(Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(row.TemplateId),
                                    host, row.Proc, reinterpret_cast<LPARAM>(context));
    if (!panel) continue;
    // The colour balance panel does not fill its own slot.
    if (HWND* slot = ColorDlg_PanelSlot(context, row.TemplateId)) *slot = panel;
    MoveWindow(panel, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Ui_ShowWindowEnabled(panel, FALSE);
  }
  Follow(host, context);
}

// OK: every panel stores and checks its values; the host stays open on
// the first that refuses, with that panel in front.
BOOL OkCheck(HWND, const void* context) {
  // Hidden panels are asked as well, in slot order. Those before a refusing panel have already
  // stored their values. A panel that leaves the message unanswered gives 0 and so also holds back
  // OK.
  for (int32_t id : kSlotOrder) {
    HWND panel = ColorDlg_PanelWindow(context, id);
    if (panel && !SendMessageW(panel, COLOR_PANEL_STORE, 0, 0)) return FALSE;
  }
  return TRUE;
}

INT_PTR Own(HWND host, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(host);
  switch (message) {
    case WM_COMMAND: {
      if (!context) return 0;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      OEMDEV* s = Ui_GetPrivateDevMode(context);
      if (!s) return 0;
      if ((id == COLOR_HOST_ALL_OBJECTS || id == COLOR_HOST_PER_OBJECT) && code == BN_CLICKED) {
        *handled = TRUE;
        const BYTE mode = id == COLOR_HOST_PER_OBJECT ? 1 : 0;
        // The Easy Set is marked just on a real change, but the display follows either way, so a
        // click on the radio already set brings the controls back in line with the stored values.
        if (s->ColorAdjustMFP.nMatchSettings != mode) {
          s->ColorAdjustMFP.nMatchSettings = mode;
          EasySet_MarkModified(host, s);
        }
        Follow(host, context);
        return 1;
      }
      if (id == COLOR_HOST_OBJECT_LIST && code == LBN_SELCHANGE) {
        *handled = TRUE;
        const int object = ColorDlg_SelectedObject(context);
        // The value compared is the option id of the selected row, not its list position. A result
        // of -1 keeps the stored object, and Follow then selects that object in the list again.
        if (object >= 0 && s->ColorAdjustMFP.nMatchType != object) {
          s->ColorAdjustMFP.nMatchType = static_cast<BYTE>(object);
          EasySet_MarkModified(host, s);
        }
        Follow(host, context);
        return 1;
      }
      // The download tool is started as it is; profiles are managed in
      // the colour management popups.
      if (id == COLOR_HOST_DOWNLOAD_MANAGER && code == BN_CLICKED) {
        *handled = TRUE;
        Cfg_LaunchProfileDownloadTool();
        return 1;
      }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lParam);
      if (!context || !n || n->idFrom != COLOR_HOST_TABS) return 0;
      if (n->code == TCN_SELCHANGE) {
        *handled = TRUE;
        Ui_PageState* state = State(context);
        const auto tab = static_cast<int32_t>(SendMessageW(n->hwndFrom, TCM_GETCURSEL, 0, 0));
        if (state) state->nColorAdjustTab = tab < 0 ? 0 : tab;
        // The new panel reloads while still hidden, so it appears with the current values.
        if (HWND panel = ColorDlg_PanelWindow(context, ColorDlg_ChoosePanel(context, tab)))
          SendMessageW(panel, COLOR_PANEL_RELOAD, 0, 0);
        // The panel that was shown steps back.
        HidePanels(context);
        Tab_UpdateColorProfileButtons(host, context);
        return 1;
      }
      return 0;
    }
    case WM_DESTROY:
      // Clears the handles while the windows are going away. Later calls through the page state
      // then find no host and no panels and return early instead of messaging destroyed windows.
      if (Ui_PageState* state = State(context)) {
        state->hColorAdjustHost = nullptr;
        std::memset(state->hColorPanels, 0, sizeof(state->hColorPanels));
      }
      return 0;
  }
  (void)wParam;
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = COLOR_ADJUST_HOST_TEMPLATE;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_ColorAdjust";
  d.HelpContext = 6150;
  d.Flags = POP_NO_DEFAULT;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

// ---- target ----

BOOL ColorDlg_IsType2(void) {
  const Cfg_DeviceConfig* c = Config();
  return c && c->Dlg_ColorAdjust != 0 && c->Dlg_ColorAdjust_Type == 2 ? TRUE : FALSE;
}

BOOL ColorDlg_GetObjectTarget(OEMDEV* settings, BOOL perObject, int object,
                              ColorAdjustTarget* target) {
  if (!target) return FALSE;
  *target = {};
  if (!settings) return FALSE;
  OemDev_ColorAdjustMFP& m = settings->ColorAdjustMFP;
  // The pointers lead into the caller's settings, not to copies: a write through them changes the
  // settings directly, and they hold just as long as that block does.
  if (!perObject) {
    *target = {&m.MatchAll, &m.BalanceAll, &m.OthersAll};
    return TRUE;
  }
  if (object < 0) object = m.nMatchType;
  // The figure object has a group of its own on TYPE2 models alone. Elsewhere object 2 gives FALSE
  // with null pointers, as does an unknown id, so callers must test the result before using the
  // target.
  OemDev_ColorAdjustSet* set = object == 0                         ? &m.EachText
                               : object == 1                       ? &m.EachPhoto
                               : object == 2 && ColorDlg_IsType2() ? &m.EachEtcType2
                                                                   : nullptr;
  if (!set) return FALSE;
  *target = {&set->Match, &set->Balance, &set->Others};
  return TRUE;
}

BOOL ColorDlg_GetAdjustTarget(OEMDEV* settings, ColorAdjustTarget* target) {
  if (target) *target = {};
  // The mode must be 0 or 1; a larger value has no target. Mode 1 with nMatchType 1 leads to the
  // photo group, and mode 0 to the common group whatever the object is.
  if (!settings || settings->ColorAdjustMFP.nMatchSettings > 1) return FALSE;
  return ColorDlg_GetObjectTarget(settings, settings->ColorAdjustMFP.nMatchSettings == 1, -1,
                                  target);
}

// ---- page state ----

HWND* ColorDlg_PanelSlot(const void* context, int templateId) {
  Ui_PageState* state = State(context);
  if (!state) return nullptr;
  // The index in kSlotOrder is the index in hColorPanels, so 149 is slot 2. The bound 5 is the
  // length of kSlotOrder and must follow it. The address is returned so that the host can store a
  // handle through it.
  for (int i = 0; i < 5; ++i)
    if (kSlotOrder[i] == templateId) return &state->hColorPanels[i];
  return nullptr;
}

HWND ColorDlg_PanelWindow(const void* context, int templateId) {
  HWND* slot = ColorDlg_PanelSlot(context, templateId);
  return slot ? *slot : nullptr;
}

HWND ColorDlg_HostWindow(const void* context) {
  const Ui_PageState* state = State(context);
  return state ? state->hColorAdjustHost : nullptr;
}

HWND ColorDlg_HintWindow(const void* context) {
  return context ? Tab_GetPageToolWnd(context, TAB_KIND_QUALITY) : nullptr;
}

// ---- host routines ----

void ColorDlg_SetWritingSettingRadios(HWND host, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // A mode other than 0 or 1 leaves the radios as they are. CheckDlgButton raises no BN_CLICKED,
  // so setting them here does not run the click handling again.
  if (!s || s->ColorAdjustMFP.nMatchSettings > 1) return;
  const bool perObject = s->ColorAdjustMFP.nMatchSettings == 1;
  CheckDlgButton(host, COLOR_HOST_ALL_OBJECTS, perObject ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(host, COLOR_HOST_PER_OBJECT, perObject ? BST_CHECKED : BST_UNCHECKED);
}

void ColorDlg_SelectWritingObject(HWND host, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  const BYTE* rows = Cfg_GetBuiltinRows("ColAdj_EachObject");
  for (int i = 0; i < 3; ++i) {
    const Cfg_OptionRow* row = RowAt(rows, i);
    if (!row) return;
    const LRESULT data = SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_GETITEMDATA,
                                             static_cast<WPARAM>(i), 0);
    const auto* item = reinterpret_cast<const Cfg_OptionRow*>(data);
    if (data == LB_ERR || !item) continue;
    if (item->Value == s->ColorAdjustMFP.nMatchType) {
      SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void Tab_RefreshWritingSetting(HWND host, const void* context) {
  ColorDlg_SetWritingSettingRadios(host, context);
  ColorDlg_SelectWritingObject(host, context);
}

// FALSE in one case: no ICC panel, no TYPE2, per-object mode and the figure object. The figure
// panel then takes the placeholder's area in place of the tabs. Missing settings count as tabbed.
BOOL ColorDlg_IsTabbedLayout(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (On(&Cfg_DeviceConfig::ColorAdjustIccProf) || ColorDlg_IsType2() || !s) return TRUE;
  return s->ColorAdjustMFP.nMatchSettings == 1 && s->ColorAdjustMFP.nMatchType == 2 ? FALSE : TRUE;
}

// An index the current layout does not use, -1 included, falls to the panel of the first tab. Tab
// 1 shows how the layouts differ: 148 in a native session, 149 without the ICC panel, 162 for the
// figure object without TYPE2, and 189 otherwise.
int ColorDlg_ChoosePanel(const void* context, int32_t tab) {
  if (Native(context))
    return tab == 1 ? COLOR_PANEL_BALANCE : tab == 2 ? COLOR_PANEL_GRAY_COMP : COLOR_PANEL_MATCHING;
  if (!On(&Cfg_DeviceConfig::ColorAdjustIccProf))
    return tab == 1 ? COLOR_PANEL_GRAY_COMP : COLOR_PANEL_MATCHING;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!ColorDlg_IsType2() && s && s->ColorAdjustMFP.nMatchSettings == 1 &&
      s->ColorAdjustMFP.nMatchType == 2)
    return tab == 1 ? COLOR_PANEL_FIGURE : COLOR_PANEL_ICC;
  return tab == 1 ? COLOR_PANEL_ICC : tab == 2 ? COLOR_PANEL_GRAY_COMP : COLOR_PANEL_MATCHING;
}

void Tab_UpdateColorProfileButtons(HWND window, const void* context) {
  HWND host = ColorDlg_HostWindow(context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!host || !s) return;
  Ui_EnableControl(host, COLOR_HOST_OBJECT_LIST, s->ColorAdjustMFP.nMatchSettings == 1);
  // The ICC flag shows or hides both buttons together; the two model flags below can then take one
  // away but not bring it back, so they have to be applied after it.
  const bool icc = On(&Cfg_DeviceConfig::ColorAdjustIccProf);
  Ui_ShowControl(host, COLOR_HOST_MANAGE_PROFILES, icc ? TRUE : FALSE);
  Ui_ShowControl(host, COLOR_HOST_DOWNLOAD_MANAGER, icc ? TRUE : FALSE);
  if (icc)
    EnableWindow(GetDlgItem(host, COLOR_HOST_DOWNLOAD_MANAGER),
                 Cfg_IsDownloadToolInstalled() ? TRUE : FALSE);
  if (!On(&Cfg_DeviceConfig::ColAdj_MngProf))
    Ui_ShowControl(host, COLOR_HOST_MANAGE_PROFILES, FALSE);
  if (!On(&Cfg_DeviceConfig::ColAdj_DLMgr))
    Ui_ShowControl(host, COLOR_HOST_DOWNLOAD_MANAGER, FALSE);

  const bool tabbed = ColorDlg_IsTabbedLayout(context) != 0;
  Ui_ShowControl(host, COLOR_HOST_TABS, tabbed ? TRUE : FALSE);
  const Ui_PageState* state = State(context);
  const int chosen = ColorDlg_ChoosePanel(context, state ? state->nColorAdjustTab : 0);
  if (HWND panel = ColorDlg_PanelWindow(context, chosen)) {
    Ui_ShowWindowEnabled(panel, tabbed ? TRUE : FALSE);
    EnablePanel(chosen, window, context, tabbed ? COLOR_PANEL_SHOWN : COLOR_PANEL_HIDDEN);
  }
  Ui_ShowControl(host, COLOR_HOST_AREA, tabbed ? FALSE : TRUE);
  // With the ICC panel, the figure panel is one of the tabs and the block above has dealt with it.
  // As that layout is always tabbed, running this part for it would hide the figure panel again
  // just after it was chosen.
  if (!icc)
    if (HWND figure = ColorDlg_PanelWindow(context, COLOR_PANEL_FIGURE)) {
      Ui_ShowWindowEnabled(figure, tabbed ? FALSE : TRUE);
      ColorDlg_EnableMatchingPanel(window, context,
                                   tabbed ? COLOR_PANEL_HIDDEN : COLOR_PANEL_SHOWN);
    }
  EnableWindow(GetDlgItem(host, COLOR_HOST_AREA), FALSE);
}

int ColorDlg_SelectedObject(const void* context) {
  HWND host = ColorDlg_HostWindow(context);
  if (!host) return -1;
  const LRESULT at = SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return -1;
  const LRESULT data =
      SendDlgItemMessageW(host, COLOR_HOST_OBJECT_LIST, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  const auto* row = reinterpret_cast<const Cfg_OptionRow*>(data);
  // LB_ERR is -1, which taken as item data would pass for a row pointer, so it is ruled out before
  // the row is read.
  return data == LB_ERR || !row ? -1 : row->Value;
}

void ColorDlg_NotifyPanelChange(HWND panel, const void* context) {
  SendMessageW(GetParent(panel), COLOR_PANEL_CHANGED, reinterpret_cast<WPARAM>(panel), 0);
  EasySet_MarkModified(panel, Ui_GetPrivateDevMode(context));
}

// ---- the host ----

INT_PTR CALLBACK ColorDlg_ColorAdjustHostDlgProc(HWND host, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, host, message, wParam, lParam);
}

BOOL ColorDlg_UsesAdjustHost(void) {
  const Cfg_DeviceConfig* c = Config();
  // Types below 4 give FALSE even with the ICC panel. For a model that passes, ColorDlg_IsType2 is
  // false, so outside a native session the figure object gets the two tabs ICC and figure.
  if (!c || c->Dlg_ColorAdjust == 0 || c->ColorAdjustIccProf != 1) return FALSE;
  return c->Dlg_ColorAdjust_Type >= 4 ? TRUE : FALSE;
}

INT_PTR UiKit_OpenColorAdjustHost(HWND parent, LPARAM param) {
  return MyDialogBox(Ui_GetDialogLibInstance(), parent, COLOR_ADJUST_HOST_TEMPLATE,
                     ColorDlg_ColorAdjustHostDlgProc, param);
}
