// The "Ring Binding Setting" popup (232) of the Finish page: which way the
// front and the back cover of a ring-bound set face, each chosen by a pair
// of radio buttons. The back cover's pair carries its ids the other way
// round (the upper button is 3488), and the checks learn of a back-cover
// click by the id of the other button of the pair.
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/finishing_popups.h"

namespace {

constexpr int kTemplate = 232;
constexpr int kFrontStop = 3481;
constexpr int kFrontOut = 3483;
constexpr int kFrontIn = 3484;
constexpr int kBackStop = 3485;
constexpr int kBackIn = 3487;
constexpr int kBackOut = 3488;

// Two lists share this array. Pairs of control id and help number run up to the 0, 0 pair, then
// come the single ids of the controls to disable, ended by one 0. A new control has to be entered
// in both parts, and neither terminator may be dropped.
const int32_t kHelpTable[] = {3482, 12530, 3483, 12530, 3484, 12530, 3486, 12540, 3487, 12540, 3488,
                              12540, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              3482, 3483, 3484, 3486, 3487, 3488, 1032, 0};

}  // namespace

// The clipped-text list of the four finishing popups that share it.
const Pop_ClipItem Pop_FinishingClipItems[] = {{3482, UI_CLIP_BUTTON, nullptr},
                                               {3483, UI_CLIP_BUTTON, nullptr},
                                               {3484, UI_CLIP_BUTTON, nullptr},
                                               {3486, UI_CLIP_BUTTON, nullptr},
                                               {3487, UI_CLIP_BUTTON, nullptr},
                                               {3488, UI_CLIP_BUTTON, nullptr},
                                               {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                               {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                               {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                               {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                               {}};

namespace {

// Set by Prepare and cleared on WM_DESTROY. There is one handle for the whole module, so the code
// relies on one such popup being open at a time.
HWND g_hints = nullptr;

// Ignores its arguments and gives null before Prepare has run and after the popup is destroyed.
HWND Hints(HWND, const void*) {
  return g_hints;
}

// 0 checks the outside button, 1 the inside one; another value leaves both
// as they are.
void ShowFace(HWND popup, BYTE value, int outside, int inside) {
  // A stored 2, for example, changes neither button, so an unknown value is not shown as one of
  // the two faces.
  if (value > 1) return;
  CheckDlgButton(popup, outside, value == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, inside, value == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void ShowFaces(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  ShowFace(popup, s->bRB_FrontFace, kFrontOut, kFrontIn);
  // The arguments go by meaning, outside before inside, not by id order: for the back cover that
  // is 3488 and then 3487.
  ShowFace(popup, s->bRB_BackFace, kBackOut, kBackIn);
}

bool Checked(HWND popup, int id) {
  return IsDlgButtonChecked(popup, id) == BST_CHECKED;
}

// Takes both faces from the buttons. A pair with neither button checked leaves its setting alone,
// so a value ShowFace could not show is not overwritten with 0 here.
void ReadFaces(HWND popup, OEMDEV* s) {
  if (Checked(popup, kFrontOut))
    s->bRB_FrontFace = 0;
  else if (Checked(popup, kFrontIn))
    s->bRB_FrontFace = 1;
  if (Checked(popup, kBackIn) || Checked(popup, kBackOut))
    s->bRB_BackFace = Checked(popup, kBackIn) ? 1 : 0;
}

// The hint window has to exist before DoConstraints, which is given its handle. The buttons are
// set last, so they show the settings as they stand after the check.
void Prepare(HWND popup, const void* context) {
  g_hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_hints, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  ShowFaces(popup, context);
}

// Stores the new choice, has it checked and takes it back on a refusal. With the back cover at 1,
// a click on 3488 makes ReadFaces store 0 and passes 3487 to DoConstraints; if that is refused,
// the face returns to 1 and ShowFaces checks 3487 again.
INT_PTR Clicked(HWND popup, const void* context, int id) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const bool front = id == kFrontOut || id == kFrontIn;
  // Must be read before ReadFaces overwrites the setting, as it is the only copy a refusal can
  // restore.
  const BYTE old = front ? s->bRB_FrontFace : s->bRB_BackFace;
  ReadFaces(popup, s);
  const int passed = front ? id : (id == kBackIn ? kBackOut : kBackIn);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_hints, passed, -1, 0)))
    (front ? s->bRB_FrontFace : s->bRB_BackFace) = old;
  DispHintControl(popup, context, kTemplate);
  ShowFaces(popup, context);
  return 1;
}

// Setting handled marks a message as finished here. Returning 0 without it leaves the message to
// the shared popup pattern, which is how IDCANCEL and the Help button get there.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item || (item->CtlID != kFrontStop && item->CtlID != kBackStop)) return 0;
    UiKit_PlaceStopIcon(popup, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
    *handled = TRUE;
    return 1;
  }
  if (message == WM_DESTROY) {
    g_hints = nullptr;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  // Commands before the context is kept are ignored.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED) return 0;
  switch (id) {
    case kFrontOut:
    case kFrontIn:
    case kBackIn:
    case kBackOut:
      *handled = TRUE;
      return Clicked(popup, context, id);
    case IDOK:
      // Clicks have already stored their faces; this reads the buttons once more before the popup
      // closes, without running another check.
      if (OEMDEV* s = Ui_GetPrivateDevMode(context)) ReadFaces(popup, s);
      return 0;  // the pattern ends the popup
    // Copies both default faces, then checks with control id 0 as at the opening. The result is
    // not looked at, so a refusal does not bring the former faces back. Without settings or
    // defaults nothing is copied, but the check and the display still run.
    case POP_ID_DEFAULT: {
      *handled = TRUE;
      Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
      OEMDEV* s = Ui_GetPrivateDevMode(context);
      const OEMDEV* d = Ui_GetDefaultDevMode(context);
      if (s && d) {
        s->bRB_FrontFace = d->bRB_FrontFace;
        s->bRB_BackFace = d->bRB_BackFace;
      }
      DoConstraints(0, popup, g_hints, 0, -1, 0);
      DispHintControl(popup, context, kTemplate);
      ShowFaces(popup, context);
      return 1;
    }
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  // Zeroed first, so whatever is not set below stays null. No Controls table is given, which is
  // why Own, ReadFaces and ShowFaces look after the radio buttons themselves.
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_RingBinding";
  d.HelpContext = 12520;
  d.ClipBanner = POP_FINISHING_CLIP_BANNER;
  d.ClipItems = Pop_FinishingClipItems;
  d.Flags = POP_NO_COMMON_HOOK;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_RingBindingSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
