// The figure matching panel (162) of the colour adjustment host: on models
// without the TYPE2 colour adjustment the figure object has no settings of
// its own; it borrows the matching and balance, and the screen and
// smoothing, of the text or the photo object, or leaves them automatic.
// The two fields are read and written in every mode.
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/colour_adjust/option_list_panel.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace {

// Ties two drop-down lists to two fields of ColorAdjustMFP.EachEtc in the private devmode. The
// shared option-list handler sees each message first and works through the callbacks in kPanel;
// the panel procedure deals with what is left. The context pointer stored in DWLP_USER during
// WM_INITDIALOG is what the helpers start from, so it has to be set before they run. A user's
// choice goes from list to field, then through the constraint pass, which can have it put back
// before the host is told.
constexpr int kDefault = 1032;
constexpr int kItemHeight = 16;

// Joins a list control to its catalogue section and, by pointer to member, to the field it edits,
// so Fill, Select and Read serve both lists.
struct ListRow {
  int List;
  LPCSTR Section;
  int8_t OemDev_ColorAdjustEtc::*Field;
};
const ListRow kLists[] = {
    {1887, "ColAdj_MatchBalance", &OemDev_ColorAdjustEtc::nMatchBalance},
    {1889, "ColAdj_ScreenSmooth", &OemDev_ColorAdjustEtc::nScreenSmooth},
};

const Tab_HelpPair kHelp[] = {{1883, 6290}, {1887, 6290}, {1885, 6300},
                              {1889, 6300}, {1032, 9510}, {0, 0}};
// Ends with 0, which stops the disabling loops.
const int kDisable[] = {1883, 1885, 1887, 1889, 1032, 0};

const void* ContextOf(HWND panel) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(panel, DWLP_USER));
}

OemDev_ColorAdjustEtc* Fields(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? &s->ColorAdjustMFP.EachEtc : nullptr;
}

// Walks the packed option rows, each a Cfg_OptionRow header followed directly by its text,
// stepping by the row's own size.
void Fill(HWND panel, const ListRow& row) {
  Ui_ComboResetContent(panel, row.List);
  for (const BYTE* at = Cfg_GetBuiltinRows(row.Section); at;) {
    const auto* option = reinterpret_cast<const Cfg_OptionRow*>(at);
    // An empty keyword ends the list. A row size of 0 must stop it too, as the pointer would
    // otherwise never advance.
    if (!option->Keyword[0] || !option->RowSize) break;
    const auto index = static_cast<int>(Ui_ComboAddString(
        panel, row.List, 0, reinterpret_cast<LPCWSTR>(at + sizeof(Cfg_OptionRow))));
    // The item data points at the catalogue row itself, not at a copy.
    Ui_ComboSetItemData(panel, row.List, index, reinterpret_cast<LPARAM>(option));
    at += option->RowSize;
  }
}

void Select(HWND panel, const ListRow& row) {
  if (const OemDev_ColorAdjustEtc* f = Fields(ContextOf(panel)))
    Pop_SelectOptionValue(panel, row.List, f->*row.Field);
}

// Leaves the field as it was when there is no devmode or no selected option. The value is narrowed
// to int8_t, so option values must fit -128..127.
void Read(HWND panel, const ListRow& row) {
  OemDev_ColorAdjustEtc* f = Fields(ContextOf(panel));
  int32_t value = 0;
  if (f && Pop_SelectedOptionValue(panel, row.List, &value))
    f->*row.Field = static_cast<int8_t>(value);
}

void Reload(HWND panel) {
  const void* context = ContextOf(panel);
  if (const Ui_DispStringTable* common = Ui_FindDispStringTable("Property_0", 0))
    ReplaceDlgDispStringCmnItem(panel, common->Rows, COLOR_PANEL_FIGURE, 0);
  for (int i = 0; const Ui_DispStringTable* t = Ui_FindDispStringTable("Dlg_ColorAdjust", i); ++i)
    if (t->Rows && t->Rows[0].ControlIds[0] == COLOR_PANEL_FIGURE)
      ReplaceDlgDispString(panel, t->Rows);
  DispHintControl(panel, context, COLOR_PANEL_FIGURE);
  // Fill empties the list, so the selection can only be set after it.
  for (const ListRow& row : kLists) {
    Fill(panel, row);
    Select(panel, row);
  }
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kDisable; *id; ++id) Ui_EnableControl(panel, *id, FALSE);
}

void Changed(HWND panel, const ListRow& row) {
  const void* context = ContextOf(panel);
  OemDev_ColorAdjustEtc* f = Fields(context);
  if (!f) return;
  // Saved before Read overwrites the field, since a refusal needs the old value.
  const int8_t old = f->*row.Field;
  Read(panel, row);
  const int32_t r = DoConstraints(0, panel, ColorDlg_HintWindow(context), row.List, -1, 0);
  // Results 100 and 101 count as a refusal. With an old value of 0 and a new choice of 2, the
  // field returns to 0, the list shows 0 again and the host is not notified.
  if (r == 100 || r == 101) {
    f->*row.Field = old;
    Select(panel, row);
  }
  DispHintControl(panel, context, COLOR_PANEL_FIGURE);
  if (f->*row.Field != old) ColorDlg_NotifyPanelChange(panel, context);
  Tab_UpdateColorProfileButtons(GetParent(panel), context);
}

// Default: only in per-object mode with an object other than text and
// photo chosen in the host's list.
void Default(HWND panel) {
  const void* context = ContextOf(panel);
  Ui_MoveFocusTo(panel, kDefault);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  bool changed = false;
  const int object = ColorDlg_SelectedObject(context);
  if (s && d && s->ColorAdjustMFP.nMatchSettings == 1 && object >= 0 && object != 0 && object != 1)
    for (const ListRow& row : kLists) {
      int8_t& field = s->ColorAdjustMFP.EachEtc.*row.Field;
      const int8_t value = d->ColorAdjustMFP.EachEtc.*row.Field;
      if (field != value) {
        field = value;
        changed = true;
      }
    }
  Tab_RefreshWritingSetting(GetParent(panel), context);
  // The lists are selected again even when nothing was copied.
  for (const ListRow& row : kLists) Select(panel, row);
  if (changed) {
    // Item 0 stands in for a list id here, and the result is not used, so restored defaults are
    // not rolled back.
    DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
    DispHintControl(panel, context, COLOR_PANEL_FIGURE);
    ColorDlg_NotifyPanelChange(panel, context);
  }
  Tab_UpdateColorProfileButtons(panel, context);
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
  // False tells the caller that the id is not one of this panel's lists.
  return false;
}

const ColorDlg_OptionListPanel kPanel = {kDefault, kItemHeight, kHelp,      Reload,
                                         StoreAll, Default,     ListChanged};

}  // namespace

INT_PTR CALLBACK ColorDlg_MatchingPanelProc(HWND panel, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  INT_PTR result = FALSE;
  if (ColorDlg_OptionListPanelMessage(kPanel, panel, message, wParam, lParam, &result))
    return result;
  switch (message) {
    case WM_INITDIALOG: {
      // Must come before any helper that calls ContextOf.
      SetWindowLongPtrW(panel, DWLP_USER, lParam);
      const void* context = reinterpret_cast<const void*>(lParam);
      if (HWND* slot = ColorDlg_PanelSlot(context, COLOR_PANEL_FIGURE)) *slot = panel;
      DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
      return TRUE;
    }
    case WM_DRAWITEM:
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
        Pop_DrawIconButton(item);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// Only ever disables; it never enables a control again.
void ColorDlg_EnableMatchingPanel(HWND, const void* context, int) {
  HWND panel = ColorDlg_PanelWindow(context, COLOR_PANEL_FIGURE);
  if (panel && !Ui_CanChangeSettings(context))
    for (const int* id = kDisable; *id; ++id) Ui_EnableControl(panel, *id, FALSE);
}
