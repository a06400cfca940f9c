// The "Center Staple Settings" popup (3600) of the Finish page: two or four
// centre staples, and the square fold with its crushing intensity (-2 to
// +2), which a trackbar, an edit and its up-down show together. Four
// staples carry the unusable mark when the slit leaves a sheet too short or
// too long for them.
#include <iterator>

#include "common/decimal_text.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/slit_rules.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/finishing_popups.h"

namespace {

// Edits three private settings in place: the staple count, the square fold flag and the fold's
// intensity. Prepare runs the constraint pass, sets the ranges, fills the count list and then
// shows the settings; Own sends later messages to the step for each control. The edit is the
// meeting point for the intensity: a trackbar move is written to it and stored from there, and
// typing in it moves the trackbar. OkCheck reads the controls once more and refuses an intensity
// out of range.
constexpr int kTemplate = 3600;
constexpr int kCount = 3602;
constexpr int kSquareFold = 3603;
constexpr int kStop = 3614;
constexpr int kTrackbar = 3605;
constexpr int kZeroLabel = 3607;
constexpr int kEdit = 3609;
constexpr int kSpin = 3610;
constexpr int kLowest = -2;
constexpr int kHighest = 2;
constexpr int kWarningSlot = 455;

// Pairs of control and help number up to 0, 0, then the ids that EnableIntensity disables when
// settings are locked, ended by 0. Both end marks are needed by the code that walks the parts.
const int32_t kHelpTable[] = {
    3600, 12610, 3601, 12611, 3602, 12611, 3603, 12612, 3604, 12613, 3605, 12613, 3606, 12613, 3607,
    12613, 3608, 12613, 3609, 12613, 3610, 12613, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    3601, 3602, 3603, 3614, 3604, 3605, 3606, 3607, 3608, 3609, 3610, 1032, 0};
// The intensity's controls, enabled with the square fold.
const int kIntensity[] = {3604, 3605, 3606, 3607, 3608, 3609, 3610};

// Made by Prepare and cleared on WM_DESTROY. Constraint passes and the popup description take it
// from here, so it must be set before the first pass.
HWND g_hints = nullptr;

HWND Hints(HWND, const void*) {
  return g_hints;
}

const Cfg_TextRow* CountRows() {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("CenterStapleCount"));
}

// Enables the intensity controls from the stored flag, not from the check box, so callers store
// the box first.
void EnableIntensity(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const BOOL on = s && s->bSquareFold ? TRUE : FALSE;
  for (int id : kIntensity) Ui_EnableControl(popup, id, on);
  // Has to come after the loop above, which would otherwise enable 3604 to 3610 again for a user
  // who may not change settings.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// The edit's number when it is one within the range.
bool ReadIntensity(HWND popup, int* value) {
  BOOL translated = FALSE;
  // Read as signed, so -2 is accepted. An empty edit or a 3 gives false and leaves the caller's
  // value alone.
  const int v = static_cast<int>(GetDlgItemInt(popup, kEdit, &translated, TRUE));
  if (!translated || v < kLowest || v > kHighest) return false;
  *value = v;
  return true;
}

// Stores the edit's value when it is valid; true then.
bool StoreIntensity(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  int v = 0;
  if (!s || !ReadIntensity(popup, &v)) return false;
  s->nSquareFoldSpin = static_cast<SHORT>(v);
  return true;
}

// Shows the stored count, fold and intensity. The trackbar is not set here: the number written to
// the edit raises EN_CHANGE, and EditChanged moves it.
void ShowAll(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  Pop_SelectOptionValue(popup, kCount, s->nCenterStapleCount);
  CheckDlgButton(popup, kSquareFold, s->bSquareFold ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(popup, kEdit, static_cast<UINT>(static_cast<int>(s->nSquareFoldSpin)), TRUE);
  Pop_UpDownSetPos32(popup, kSpin, s->nSquareFoldSpin);
}

void Prepare(HWND popup, const void* context) {
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  g_hints = CreateToolWnd(popup);
  // Run before the controls are filled, so that ShowAll shows the settings as the pass left them.
  DoConstraints(0, popup, g_hints, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  // TBM_SETRANGE takes the minimum in the low word and the maximum in the high word, as signed
  // 16-bit values, so -2 survives the cast to WORD. The range comes before the label is placed,
  // since the thumb's position depends on it.
  SendMessageW(GetDlgItem(popup, kTrackbar), TBM_SETRANGE, TRUE,
               MAKELONG(static_cast<WORD>(kLowest), static_cast<WORD>(kHighest)));
  Ui_CenterUnderTrackbarThumb(popup, context, kTrackbar, kZeroLabel);
  Ui_LimitText(popup, kEdit, Ui_GetMaxDigitCount(kLowest, kHighest));
  Pop_UpDownSetRange32(popup, kSpin, kHighest, kLowest);
  // Four staples are marked when the slit leaves no room for them.
  if (Cst_IsCenterStapleSlitShort(context) || Cst_IsCenterStapleSlitLong(context))
    Cst_MarkOptionDisabled(u"CenterStapleCount", "FourCenterStaple", TRUE);
  Ui_ComboResetContent(popup, kCount);
  for (const Cfg_TextRow* row = CountRows(); row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kCount, 0, row->Text));
    // Each item carries a pointer to its option row, so the list must be filled before ShowAll
    // selects by value.
    Ui_ComboSetItemData(popup, kCount, at, reinterpret_cast<LPARAM>(row));
  }
  ShowAll(popup, context);
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
    Ui_TrackbarSetPos(popup, kTrackbar, s->nSquareFoldSpin);
  EnableIntensity(popup, context);
}

// Stores the new count, runs the pass on it and goes back to the old one if refused. If four is
// chosen over two and refused, both the setting and the list return to two. With no selection the
// count stays as it was.
INT_PTR CountChanged(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const SHORT old = s->nCenterStapleCount;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, kCount, &value))
    s->nCenterStapleCount = static_cast<SHORT>(value);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_hints, kCount, -1, 0))) {
    s->nCenterStapleCount = old;
    Pop_SelectOptionValue(popup, kCount, old);
  }
  EnableIntensity(popup, context);
  return 1;
}

INT_PTR EditChanged(HWND popup, const void* context) {
  if (Pop_CutToNumber(popup, kEdit, TRUE, FALSE)) return 1;
  int v = 0;
  // A number outside -2 to 2, such as 5, leaves the setting and the trackbar where they were;
  // OkCheck reports it if it is still there on OK.
  if (ReadIntensity(popup, &v)) {
    StoreIntensity(popup, context);
    Ui_TrackbarSetPos(popup, kTrackbar, v);
  }
  return 1;
}

// The trackbar moved: the up-down follows (and rewrites the edit).
INT_PTR TrackbarMoved(HWND popup, const void* context) {
  const auto at = static_cast<int>(SendMessageW(GetDlgItem(popup, kTrackbar), TBM_GETPOS, 0, 0));
  Pop_UpDownSetPos32(popup, kSpin, at);
  // The edit must be written before StoreIntensity, which takes the value from the edit and not
  // from the trackbar.
  SetDlgItemInt(popup, kEdit, static_cast<UINT>(at), TRUE);
  StoreIntensity(popup, context);
  return 0;
}

// Reads the controls into the settings again. Without private settings there is nothing to check,
// and OK goes through.
BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  s->bSquareFold = IsDlgButtonChecked(popup, kSquareFold) == BST_CHECKED ? 1 : 0;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, kCount, &value))
    s->nCenterStapleCount = static_cast<SHORT>(value);
  if (StoreIntensity(popup, context)) return TRUE;
  // The message is shown only when the string pool has a text for it; the focus returns to the
  // edit and OK is refused either way.
  if (Ui_HasMessageText(kWarningSlot))
    Ui_MessageBoxPool(popup, 1, 2, kWarningSlot, MB_ICONWARNING, kLowest, kHighest);
  Ui_FocusControl(popup, kEdit);
  return FALSE;
}

INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  // Copies just the fields this popup edits, so other settings are untouched. If either block is
  // missing, the controls are simply refreshed from what is stored.
  if (s && d) {
    s->nCenterStapleCount = d->nCenterStapleCount;
    s->bSquareFold = d->bSquareFold;
    s->nSquareFoldSpin = d->nSquareFoldSpin;
  }
  ShowAll(popup, context);
  EnableIntensity(popup, context);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_hints = nullptr;
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kCount)) return 0;
      // Needs no context, which matters because heights are asked for before WM_INITDIALOG.
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == static_cast<UINT>(kCount)) {
        Pop_DrawIconButton(item);
      } else if (item->CtlID == static_cast<UINT>(kStop)) {
        UiKit_PlaceStopIcon(popup, kStop, item, UiKit_GetStopIconTable());
      } else {
        return 0;
      }
      *handled = TRUE;
      return 1;
    }
    case WM_HSCROLL:
      // WM_HSCROLL carries the sending control in lParam; scrolling from another control is left
      // unhandled.
      if (!context || reinterpret_cast<HWND>(lParam) != GetDlgItem(popup, kTrackbar)) return 0;
      *handled = TRUE;
      return TrackbarMoved(popup, context);
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Controls can send commands before the popup has its context. They are reported as handled so
  // nothing acts on them.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (id == kCount && code == CBN_SELENDOK) return CountChanged(popup, context);
  if (id == kEdit && code == EN_CHANGE) return EditChanged(popup, context);
  if (id == kSquareFold && code == BN_CLICKED) {
    // Stored before EnableIntensity, which looks at the setting and would otherwise go by the old
    // state.
    if (OEMDEV* s = Ui_GetPrivateDevMode(context))
      s->bSquareFold = IsDlgButtonChecked(popup, kSquareFold) == BST_CHECKED ? 1 : 0;
    EnableIntensity(popup, context);
    return 1;
  }
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return Default(popup, context);
  *handled = FALSE;
  return 0;
}

// POP_NO_BACKUP is not set and Own has no step for Cancel, so undoing the changes is left to the
// common popup code.
Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_SetCenterStaple";
  d.HelpContext = 12610;
  d.ClipBanner = POP_FINISHING_CLIP_BANNER;
  d.ClipItems = Pop_FinishingClipItems;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_CenterStapleSettingsDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
