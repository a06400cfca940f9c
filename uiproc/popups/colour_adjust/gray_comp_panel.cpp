// The gray compensation panel (149) of the colour adjustment host: gray
// compensation (pure black), screen and smoothing of the current target,
// each a drop-down list of option rows. The smoothing row shows only where
// the model and the object allow it (the layout refresh decides).
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/colour_adjust/option_list_panel.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace {

// Edits three int8_t fields of the current colour target, one per list, with kLists tying control,
// catalogue section and field together. The shared option-list handler drives the callbacks in
// kPanel, and the panel procedure adds the setup and the stop icons. Select, Read and Changed look
// the target up through ColorDlg_GetAdjustTarget, since it depends on the settings and not on the
// panel. Reload fills the lists and hides the smoothing row; ColorDlg_EnableGrayCompPanel later
// decides whether that row shows and can be used.
constexpr int kDefault = 1032;
constexpr int kSmoothingLabel = 1750;
constexpr int kSmoothingList = 1752;
constexpr int kSmoothingStop = 2221;
constexpr int kGrayStop = 2282;
constexpr int kItemHeight = 16;

struct ListRow {
  int List;
  LPCSTR Section;
  int8_t OemDev_ColorOthers::*Field;
};
const ListRow kLists[] = {
    {1777, "ColAdj_PureBlack", &OemDev_ColorOthers::nPureBlack},
    {1748, "ColAdj_Screen", &OemDev_ColorOthers::nScreen},
    {kSmoothingList, "ColAdj_Smoothing", &OemDev_ColorOthers::nSmoothing},
};

const Tab_HelpPair kHelp[] = {{1776, 6260}, {1777, 6260}, {2282, 6260}, {1746, 6270}, {1748, 6270},
                              {1750, 6280}, {1752, 6280}, {2221, 6280}, {1032, 9510}, {0, 0}};
// Ends with 0. The two stop icons are left out, so a read-only panel does not disable them.
const int kDisable[] = {1776, 1777, 1746, 1748, 1750, 1752, 1032, 0};

const void* ContextOf(HWND panel) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(panel, DWLP_USER));
}

HWND PanelOf(const void* context) {
  return ColorDlg_PanelWindow(context, COLOR_PANEL_GRAY_COMP);
}

// Rows lie one behind the other, a header followed by its text. The walk ends at an empty keyword
// or at a row size of 0, which could not move it forward.
void Fill(HWND panel, const ListRow& row) {
  Ui_ComboResetContent(panel, row.List);
  for (const BYTE* at = Cfg_GetBuiltinRows(row.Section); at;) {
    const auto* option = reinterpret_cast<const Cfg_OptionRow*>(at);
    if (!option->Keyword[0] || !option->RowSize) break;
    const auto index = static_cast<int>(Ui_ComboAddString(
        panel, row.List, 0, reinterpret_cast<LPCWSTR>(at + sizeof(Cfg_OptionRow))));
    Ui_ComboSetItemData(panel, row.List, index, reinterpret_cast<LPARAM>(option));
    at += option->RowSize;
  }
}

void Select(HWND panel, const ListRow& row) {
  ColorAdjustTarget target;
  // Without a target the list keeps whatever selection it has.
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target)) return;
  Pop_SelectOptionValue(panel, row.List, target.Others->*row.Field);
}

// Stores the selected row; false when nothing is selected or no target.
bool Read(HWND panel, const ListRow& row) {
  ColorAdjustTarget target;
  int32_t value = 0;
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(ContextOf(panel)), &target) ||
      !Pop_SelectedOptionValue(panel, row.List, &value))
    return false;
  // Others points into the devmode, so this writes the setting directly. Values are narrowed to
  // int8_t.
  target.Others->*row.Field = static_cast<int8_t>(value);
  return true;
}

void Reload(HWND panel) {
  const void* context = ContextOf(panel);
  if (const Ui_DispStringTable* common = Ui_FindDispStringTable("Property_0", 0))
    ReplaceDlgDispStringCmnItem(panel, common->Rows, COLOR_PANEL_GRAY_COMP, 0);
  for (int i = 0; const Ui_DispStringTable* t = Ui_FindDispStringTable("Dlg_ColorAdjust", i); ++i)
    if (t->Rows && t->Rows[0].ControlIds[0] == COLOR_PANEL_GRAY_COMP)
      ReplaceDlgDispString(panel, t->Rows);
  DispHintControl(panel, context, COLOR_PANEL_GRAY_COMP);
  for (const ListRow& row : kLists) {
    Fill(panel, row);
    Select(panel, row);
  }
  // Every reload ends with the smoothing row hidden, so ColorDlg_EnableGrayCompPanel has to run
  // afterwards to bring it back where it applies.
  for (int id : {kSmoothingLabel, kSmoothingList, kSmoothingStop}) Ui_ShowControl(panel, id, FALSE);
}

void Changed(HWND panel, const ListRow& row) {
  const void* context = ContextOf(panel);
  ColorAdjustTarget target;
  // With no target there is nothing to store the choice in; only the profile buttons are brought
  // up to date.
  if (!ColorDlg_GetAdjustTarget(Ui_GetPrivateDevMode(context), &target)) {
    Tab_UpdateColorProfileButtons(GetParent(panel), context);
    return;
  }
  // The target is looked up once and used again after the constraint pass, so a refused value is
  // put back in the same record it came from.
  const int8_t old = target.Others->*row.Field;
  Read(panel, row);
  const int32_t r = DoConstraints(0, panel, ColorDlg_HintWindow(context), row.List, -1, 0);
  if (r == 100 || r == 101) {
    target.Others->*row.Field = old;
    Select(panel, row);
  }
  DispHintControl(panel, context, COLOR_PANEL_GRAY_COMP);
  // Compared after a possible restore, so a refused choice or picking the same row again sends no
  // notice.
  if (target.Others->*row.Field != old) ColorDlg_NotifyPanelChange(panel, context);
  Tab_UpdateColorProfileButtons(GetParent(panel), context);
}

void Default(HWND panel) {
  const void* context = ContextOf(panel);
  Ui_MoveFocusTo(panel, kDefault);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OEMDEV* d = Ui_GetDefaultDevMode(context);
  bool changed = false;
  // Mode 0 copies the common target with object -1, and mode 1 copies the selected object's, so
  // object 2 takes the default record's object 2. Any mode above 1 copies nothing, though the
  // lists are still selected again.
  if (s && d && s->ColorAdjustMFP.nMatchSettings <= 1) {
    const BOOL perObject = s->ColorAdjustMFP.nMatchSettings == 1;
    const int object = perObject ? ColorDlg_SelectedObject(context) : -1;
    ColorAdjustTarget to, from;
    // Both targets must resolve before a field is copied, and a negative object in per-object mode
    // stops the copy.
    if ((!perObject || object >= 0) && ColorDlg_GetObjectTarget(s, perObject, object, &to) &&
        ColorDlg_GetObjectTarget(d, perObject, object, &from))
      for (const ListRow& row : kLists)
        if (to.Others->*row.Field != from.Others->*row.Field) {
          to.Others->*row.Field = from.Others->*row.Field;
          changed = true;
        }
  }
  Tab_RefreshWritingSetting(GetParent(panel), context);
  for (const ListRow& row : kLists) Select(panel, row);
  if (changed) {
    DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
    DispHintControl(panel, context, COLOR_PANEL_GRAY_COMP);
    ColorDlg_NotifyPanelChange(panel, context);
  }
  Tab_UpdateColorProfileButtons(panel, context);
}

// Looks for the constraint item whose feature is ColAdj_Smoothing; the first match decides. No
// table or no match means not locked.
bool SmoothingLocked() {
  const Cst_Item* items = Cst_GetItems();
  if (!items) return false;
  for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i) {
    const WCHAR* f = items[i].Feature;
    const char* want = "ColAdj_Smoothing";
    int k = 0;
    while (want[k] && f[k] == static_cast<WCHAR>(want[k])) ++k;
    // Both strings must end at the same place. A feature with one more letter leaves f[16] nonzero
    // and is passed over, and a shorter one stops the loop while want still has letters.
    if (!want[k] && f[k] == 0) return items[i].Locked == 1;
  }
  return false;
}

void StoreAll(HWND panel) {
  for (const ListRow& row : kLists) Read(panel, row);
}

bool ListChanged(HWND panel, int list) {
  for (const ListRow& row : kLists)
    if (row.List == list) {
      Changed(panel, row);
      return true;
    }
  return false;
}

const ColorDlg_OptionListPanel kPanel = {kDefault, kItemHeight, kHelp,      Reload,
                                         StoreAll, Default,     ListChanged};

}  // namespace

INT_PTR CALLBACK ColorDlg_GrayCompPanelProc(HWND panel, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  INT_PTR result = FALSE;
  // A message the shared handler takes never reaches the switch below.
  if (ColorDlg_OptionListPanelMessage(kPanel, panel, message, wParam, lParam, &result))
    return result;
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(panel, DWLP_USER, lParam);
      const void* context = reinterpret_cast<const void*>(lParam);
      if (HWND* slot = ColorDlg_PanelSlot(context, COLOR_PANEL_GRAY_COMP)) *slot = panel;
      UiKit_StopIconRow* stops = UiKit_GetStopIconTable();
      UiKit_StoreStopIconRects(panel, stops);
      for (int id : {kSmoothingStop, kGrayStop}) UiKit_CreateStopIconTip(panel, id, stops);
      DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      const int id = static_cast<int>(item->CtlID);
      // The stop icons are owner-drawn too and need their own painter; any other item is drawn as
      // an icon button.
      if (id == kSmoothingStop || id == kGrayStop) {
        UiKit_PlaceStopIcon(panel, id, item, UiKit_GetStopIconTable());
        return TRUE;
      }
      Pop_DrawIconButton(item);
      return TRUE;
    }
  }
  return FALSE;
}

void ColorDlg_EnableGrayCompPanel(HWND window, const void* context, int show) {
  HWND panel = PanelOf(context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (show == COLOR_PANEL_SHOWN && panel && s) {
    // This acts on the window passed in, while the loop below acts on the control with the same id
    // in the panel.
    Ui_ShowControl(window, kSmoothingStop, TRUE);
    const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
    const auto& m = s->ColorAdjustMFP;
    // In per-object mode the row needs ColAdj_Smoothing in the device configuration, or a model
    // without TYPE2 and a match type other than 0 and 1. So with the configuration value 0 on such
    // a model, type 2 shows the row and type 0 hides it.
    bool visible = (c && c->ColAdj_Smoothing != 0) || m.nMatchSettings != 1;
    if (!ColorDlg_IsType2() && m.nMatchType != 0 && m.nMatchType != 1) visible = true;
    for (int id : {kSmoothingLabel, kSmoothingList, kSmoothingStop}) {
      Ui_ShowControl(panel, id, visible ? TRUE : FALSE);
      EnableWindow(GetDlgItem(panel, id), visible ? TRUE : FALSE);
    }
    const bool locked = SmoothingLocked();
    bool enable = !locked;
    bool decided = true;
    if (m.nMatchSettings == 1) {
      const int object = ColorDlg_SelectedObject(context);
      // With no object selected the enabled state stays as the loop above set it.
      if (object < 0)
        decided = false;
      else
        enable = !locked && object != 0;
    }
    if (decided)
      for (int id : {kSmoothingLabel, kSmoothingList})
        Ui_EnableControl(panel, id, enable ? TRUE : FALSE);
  } else {
    Ui_ShowControl(window, kSmoothingStop, FALSE);
  }
  // Comes last so that it overrides whatever was enabled above.
  if (panel && !Ui_CanChangeSettings(context))
    for (const int* id = kDisable; *id; ++id) Ui_EnableControl(panel, *id, FALSE);
}
