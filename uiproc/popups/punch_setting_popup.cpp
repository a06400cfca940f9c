// The "Punch Setting" popup (139) of the Per Page Setting popup: the punch
// position the document's punched pages use, chosen from the model's
// HolePunch list, with the marks of the positions the binding edge,
// orientation and feed cannot make. Its checks report to the Cover Page's
// hint window; Cancel puts back every setting as it was at the opening.
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace {

constexpr int kTemplate = 139;
constexpr int kList = TAB_PUNCH_LIST;

const int32_t kHelpTable[] = {1628, 3510, 1050, 3510, 1015, -1, 1016, -1, 1069, -1, 1032,
                              POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              1628, 1050, 1032, 0};

const Pop_ClipItem kClipItems[] = {{1628, UI_CLIP_STATIC, nullptr},
                                   {kList, UI_CLIP_COMBO_ITEMS, u"PerPagePunch Combo"},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

Cfg_ShortTextExtraSpareRow* Rows() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->HolePunchList : nullptr;
}

HWND CoverHints(HWND, const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}

// The marks start clear; the first check and the marks of the binding edge
// come before the list is filled.
void Prepare(HWND popup, const void* context) {
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  for (Cfg_ShortTextExtraSpareRow* row = Rows(); row && row->Head.Keyword[0]; ++row)
    row->Head.IconFlag = 0;
  DoConstraints(0, popup, CoverHints(popup, context), 0, -1, 0);
  Tab_UpdateStaplePunchAvailability(popup, context, 0);
  DispHintControl(popup, context, kTemplate);
}

void Fill(HWND popup, const void*) {
  Ui_ComboResetContent(popup, kList);
  int index = 0;
  for (Cfg_ShortTextExtraSpareRow* row = Rows(); row && row->Head.Keyword[0]; ++row, ++index) {
    Ui_ComboInsertString(popup, kList, index, row->Text);
    Ui_ComboSetItemData(popup, kList, index, reinterpret_cast<LPARAM>(row));
  }
}

// The stored position, first brought to the one the feed edge allows; none
// selected when the list lacks it.
void Select(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  Ui_AdjustPunchPosition(s);
  Pop_SelectOptionValue(popup, kList, s->nPunchNum);
}

int Read(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  int32_t value = 0;
  if (s && Pop_SelectedOptionValue(popup, kList, &value)) s->nPunchNum = static_cast<BYTE>(value);
  return 1;
}

// After each change and after Default: the marks, whatever the check said.
void Refresh(HWND popup, const void* context) {
  Tab_UpdateStaplePunchAvailability(popup, context, 0);
  InvalidateRect(GetDlgItem(popup, kList), nullptr, FALSE);
}

// Default: the default position as the feed edge allows it, the first of
// the list when the list lacks it.
void ResetPosition(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  if (!s || !defaults) return;
  s->nPunchNum = defaults->nPunchNum;
  Ui_AdjustPunchPosition(s);
  if (Pop_SelectOptionValue(popup, kList, s->nPunchNum) < 0) Ui_ComboSetCurSel(popup, kList, 0);
  Read(popup, context);
  DoConstraints(0, popup, CoverHints(popup, context), 0, -1, 0);
  Refresh(popup, context);
  DispHintControl(popup, context, kTemplate);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!item || item->CtlID != static_cast<UINT>(kList)) return 0;
    item->itemHeight = POP_ITEM_HEIGHT;
    *handled = TRUE;
    return 1;
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item || item->CtlID == POP_ID_HINT_ICON) return 0;
    *handled = TRUE;
    if (item->CtlID == static_cast<UINT>(kList)) {
      // An unusable position shows its icon.
      Pop_DrawIconButton(item);
      return 1;
    }
    UiKit_PlaceStopIcon(popup, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
    return 1;
  }
  if (message != WM_COMMAND || !context) return 0;
  if (LOWORD(wParam) == POP_ID_DEFAULT && HIWORD(wParam) == BN_CLICKED) {
    ResetPosition(popup, context);
    *handled = TRUE;
    return 1;
  }
  return 0;
}

const Pop_Control kControls[] = {
    {kList, CBN_SELENDOK, POP_FIELD(nPunchNum), POP_CUSTOM, Fill, Select, Read}, {}};

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PerPagePunch";
  d.HelpContext = 3500;
  d.ClipBanner = u"Hole-Punch Settings Dialog";
  d.ClipItems = kClipItems;
  d.Controls = kControls;
  d.HintWindow = CoverHints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.Refresh = Refresh;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_PunchSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
