// The "Staple Setting" popup (153), opened from the per-page settings: the
// staple position of the sheet's private settings, chosen from the model's
// Staple list with the Finish page's marks on positions the binding edge,
// orientation and feed cannot make. Its checks report to the Cover Page's
// hint window; Cancel puts back every setting as it was at the opening.
#include <cstring>

#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace {

// Runs the dialog over the private settings of the context passed at creation, editing the stored
// staple position in place. Init marks the rows and fills the list, each item pointing at its row
// in the model's list, then takes the backup that Cancel copies back. A choice is written first,
// then checked by the constraint engine, and put back when the engine refuses it. Since the
// settings are always current, OK only closes the dialog.
constexpr int kTemplate = 153;
constexpr int kLabel = 1838;
constexpr int kList = TAB_STAPLE_LIST;
constexpr int kHintIcon = 1015;
constexpr int kDefault = 1032;
constexpr int kHelp = 9;
constexpr int kItemHeight = 16;
constexpr DWORD kHelpContext = 3700;

const Tab_HelpPair kHelpTable[] = {{1838, 3710}, {1047, 3710}, {1015, -1}, {1016, -1},
                                   {1069, -1},   {1032, 9510}, {0, 0}};
// Disabled when the settings may not be changed; OK, Cancel and Help are left out so that the
// popup can still be read and closed.
const int kNoPermission[] = {kLabel, kList, kDefault};

// Reads back what Init stored, so it gives null for messages that arrive before WM_INITDIALOG.
const void* ContextOf(HWND popup) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(popup, DWLP_USER));
}

// The Cover Page's hint window; null when that page was never made.
HWND HintWindow(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}

// Null when the section has no table; Init skips the popup's own strings in that case.
const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// These are the loaded configuration's own rows, not a copy, so a mark written through them is
// seen by other users of the list. Callers must handle null and stop at the first empty keyword.
Cfg_ShortTextExtraSpareRow* StapleRows() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->StapleList : nullptr;
}

// Shows the stored position: first brought to one the binding edge allows,
// then the item of that value (none when the list lacks it).
void SelectStored(HWND popup, const void* context) {
  // The adjustment may rewrite the stored position, so it has to come before the search that reads
  // it.
  UiKit_CtxAdjustStaplePosition(context);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, kList));
  // Stays -1 when no row matches or there are no settings, which clears the selection. With
  // duplicate values the first item wins.
  int chosen = -1;
  for (int i = 0; s && i < count && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(popup, kList, i);
    if (data == CB_ERR || data == 0) continue;
    if (reinterpret_cast<const Cfg_OptionRow*>(data)->Value == s->nStapleMode) chosen = i;
  }
  Ui_ComboSetCurSel(popup, kList, chosen);
}

// The check of the popup's settings with the marks and the hints.
void Check(HWND popup, const void* context, int changedControl, int32_t* result = nullptr) {
  // The engine runs before the marks because it may change settings on which the marks depend.
  // Callers pass 0 for a check of the whole popup and the list's id after a choice by the user.
  const int32_t r = DoConstraints(0, popup, HintWindow(context), changedControl, -1, 0);
  Tab_UpdateStaplePunchAvailability(popup, context, 0);
  if (result) *result = r;
}

INT_PTR Init(HWND popup, LPARAM lParam) {
  // Stored before anything else, because Command finds the context only through this slot.
  SetWindowLongPtrW(popup, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  ReplaceDlgDispStringCmnItem(popup, TableOf("Property_0"), kTemplate, 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_PerPageStaple"))
    ReplaceDlgDispString(popup, table);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  // The marking only adds flags, so marks left from earlier settings would stay if they were not
  // cleared before the check.
  for (Cfg_ShortTextExtraSpareRow* row = StapleRows(); row && row->Head.Keyword[0]; ++row)
    row->Head.IconFlag = 0;
  Check(popup, context, 0);
  DispHintControl(popup, context, kTemplate);
  Ui_ComboResetContent(popup, kList);
  int index = 0;
  for (Cfg_ShortTextExtraSpareRow* row = StapleRows(); row && row->Head.Keyword[0];
       ++row, ++index) {
    // The item data is the row's address, which gives later code the row's value and its current
    // mark without a second lookup.
    Ui_ComboInsertString(popup, kList, index, row->Text);
    Ui_ComboSetItemData(popup, kList, index, reinterpret_cast<LPARAM>(row));
  }
  SelectStored(popup, context);
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Taken after the check and after SelectStored, so Cancel returns to the settings as adjusted
  // for display, not to a position the binding edge had already ruled out.
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); backup && settings)
    std::memcpy(backup, settings, sizeof(OEMDEV));
  if (!Ui_CanChangeSettings(context))
    for (int id : kNoPermission) Ui_EnableControl(popup, id, FALSE);
  // Zero from WM_INITDIALOG tells Windows not to set the default keyboard focus itself.
  return 0;
}

INT_PTR PositionChosen(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const BYTE saved = s->nStapleMode;
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(popup, kList));
  // With no selection the data becomes CB_ERR, the stored position stays, and the check below
  // still runs on it.
  const LRESULT data = selection >= 0 ? Ui_ComboGetItemData(popup, kList, selection) : CB_ERR;
  if (data != CB_ERR && data != 0)
    s->nStapleMode = static_cast<BYTE>(reinterpret_cast<const Cfg_OptionRow*>(data)->Value);
  int32_t result = 0;
  Check(popup, context, kList, &result);
  // The old position is restored before the list is selected again, since SelectStored shows
  // whatever the settings hold.
  if (Tab_IsRefusal(result)) {
    s->nStapleMode = saved;
    SelectStored(popup, context);
  }
  DispHintControl(popup, context, kTemplate);
  // Compared at the very end, so a refused choice or picking the same item again does not count as
  // a modification, while an adjustment made on the way does.
  if (s->nStapleMode != saved) EasySet_MarkModified(popup, s);
  return 1;
}

// The adjustment in SelectStored comes before the check, so the engine sees a default already
// fitted to the binding edge. Unlike PositionChosen, a refusal is not examined here.
INT_PTR ResetToDefault(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, kDefault);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  if (s && defaults) s->nStapleMode = defaults->nStapleMode;
  SelectStored(popup, context);
  Check(popup, context, 0);
  DispHintControl(popup, context, kTemplate);
  return 0;
}

void Cancel(HWND popup, const void* context) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // Copies the whole structure, so changes the checks made to other settings are undone together
  // with the staple position.
  if (settings && backup) std::memcpy(settings, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
}

// The clipped-text diagnostic when it is on: true when it reported.
bool ClipTest(HWND popup, const void* context) {
  const int kind = UiKit_IsClipTestOn(popup, Ui_GetPrinterHandle(context));
  if (!kind) return false;
  UiKit_ClipTestBanner(u"Staple Settings Dialog", TRUE);
  UiKit_ClipTestControl(popup, kLabel, UI_CLIP_STATIC, 0, kind);
  UiKit_ClipTestComboItems(popup, kList, u"PerPageStaple Combo", 0, kind);
  for (int id : {IDOK, IDCANCEL, kDefault, kHelp})
    UiKit_ClipTestControl(popup, id, UI_CLIP_PUSH_BUTTON, 0, kind);
  UiKit_ClipTestBanner(u"Staple Settings Dialog", FALSE);
  return true;
}

INT_PTR Command(HWND popup, WPARAM wParam) {
  const void* context = ContextOf(popup);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kList && code == CBN_SELENDOK) return PositionChosen(popup, context);
  // BN_CLICKED is 0, the same code Windows sends when Enter or Esc produces IDOK or IDCANCEL, so
  // the keys take the same path as the buttons.
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kDefault:
      return ResetToDefault(popup, context);
    case IDOK:
      EndDialog(popup, IDOK);
      return 1;
    case IDCANCEL:
      Cancel(popup, context);
      return 1;
    case kHelp:
      // The help button doubles as the trigger of the clipped-text test; help opens only when that
      // test is off.
      if (!ClipTest(popup, context)) Ui_ShowHelp(popup, HELP_CONTEXT, kHelpContext);
      return 1;
  }
  return 0;
}

}  // namespace

INT_PTR CALLBACK Tab_StapleSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The model's hook comes first and can answer a message completely, in which case nothing below
  // runs.
  if (Tab_RunModelHook(kTemplate, popup, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(popup, message, wParam, lParam);
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kHintIcon) {
        UiKit_DrawHintIcon(popup, item);
        return 1;
      }
      if (item->CtlID == kList) {
        Pop_DrawIconButton(item);
        return 1;
      }
      return 0;
    }
    // Windows can send this before WM_INITDIALOG, so it must not rely on the context.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && item->CtlID == kList) {
        item->itemHeight = kItemHeight;
        return 1;
      }
      return 0;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
      return 0;
    case WM_INITDIALOG:
      return Init(popup, lParam);
    case WM_COMMAND:
      return Command(popup, wParam);
  }
  return 0;
}
