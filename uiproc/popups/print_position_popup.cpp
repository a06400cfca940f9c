// The "Print Position Setting" popup (163) of the Layout page: where the
// printed image lies on the sheet (at the top edge, in the centre or at the
// back edge), with a picture of the choice and of the paper's direction.
// Changes are checked against the Layout page's hint window.
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/layout_popups.h"

namespace {

constexpr int kTemplate = POP_PRINT_POSITION_TEMPLATE;
constexpr int kRadios[] = {POP_PRINT_POSITION_TOP, POP_PRINT_POSITION_CENTER,
                           POP_PRINT_POSITION_BACK};
constexpr int kStops[] = {1891, 3455, 3456};
constexpr int kPicture = POP_PRINT_POSITION_PICTURE;
constexpr int kDirectionLabel = 1895;
constexpr int kDirection = 1897;

const int32_t kHelpTable[] = {1891, 9310, 1892, 9310, 1893, 9310, 1894, 9310, 1895, -1, 1897, -1,
                              1896, -1, 1015, -1, 1016, -1, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              1892, 1893, 1894, 1895, 1032, 0};

const Pop_ClipItem kClipItems[] = {{kRadios[0], UI_CLIP_BUTTON, nullptr},
                                   {kRadios[1], UI_CLIP_BUTTON, nullptr},
                                   {kRadios[2], UI_CLIP_BUTTON, nullptr},
                                   {kDirectionLabel, UI_CLIP_STATIC, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The radio of the stored position checked, the others not (none for a
// position the popup does not know).
void SelectPosition(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  for (int i = 0; i < 3; ++i)
    CheckDlgButton(popup, kRadios[i], s && s->nPrintPosition == i ? BST_CHECKED : BST_UNCHECKED);
  InvalidateRect(GetDlgItem(popup, kPicture), nullptr, TRUE);
}

// The checked radio into the field; with none checked the field stays.
int ReadPosition(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  for (int i = 0; s && i < 3; ++i)
    if (IsDlgButtonChecked(popup, kRadios[i]) == BST_CHECKED) {
      s->nPrintPosition = static_cast<BYTE>(i);
      break;
    }
  return 1;
}

// The Layout page's hint window for the changes; the popup's own for the
// first check only.
HWND LayoutHints(HWND, const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_LAYOUT);
}

void Prepare(HWND popup, const void* context) {
  HWND own = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, own, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  // The pictures are drawn as enabled controls.
  Ui_EnableControl(popup, kPicture, TRUE);
  Ui_EnableControl(popup, kDirection, TRUE);
}

void DrawBitmaps(const DRAWITEMSTRUCT* item, int image, int mask) {
  const COLORREF text = SetTextColor(item->hDC, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(item->hDC, RGB(255, 255, 255));
  Pop_DrawMaskedBitmap(item, image, mask);
  SetTextColor(item->hDC, text);
  SetBkColor(item->hDC, back);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  if (message == WM_COMMAND && !Pop_Context(popup)) {
    *handled = TRUE;
    return 0;
  }
  if (message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item) return 0;
  const int id = static_cast<int>(item->CtlID);
  for (int stop : kStops)
    if (id == stop) {
      UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
      *handled = TRUE;
      return 1;
    }
  if (id == kPicture) {
    const OEMDEV* s = Ui_GetPrivateDevMode(Pop_Context(popup));
    int image = 0, mask = 0;
    if (s && Pop_PrintPositionBitmaps(s->nPrintPosition, &image, &mask))
      DrawBitmaps(item, image, mask);
    *handled = TRUE;
    return 0;
  }
  if (id == kDirection) {
    DrawBitmaps(item, 471, 472);
    *handled = TRUE;
    return 0;
  }
  (void)wParam;
  return 0;
}

const Pop_Control kControls[] = {{POP_PRINT_POSITION_TOP, BN_CLICKED, POP_FIELD(nPrintPosition),
                                  POP_CUSTOM, nullptr, SelectPosition, ReadPosition},
                                 {POP_PRINT_POSITION_CENTER, BN_CLICKED, POP_FIELD(nPrintPosition),
                                  POP_CUSTOM, nullptr, SelectPosition, ReadPosition},
                                 {POP_PRINT_POSITION_BACK, BN_CLICKED, POP_FIELD(nPrintPosition),
                                  POP_CUSTOM, nullptr, SelectPosition, ReadPosition},
                                 {}};

// OK stores the checked radio.
BOOL OkCheck(HWND popup, const void* context) {
  ReadPosition(popup, context);
  return TRUE;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PrintPosition";
  d.HelpContext = 9300;
  d.ClipBanner = u"Print Position Settings Dialog";
  d.ClipItems = kClipItems;
  d.Controls = kControls;
  d.Flags = POP_NO_COMMON_HOOK | POP_PREVIEW;
  d.HintWindow = LayoutHints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Refresh = SelectPosition;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

BOOL Pop_PrintPositionBitmaps(int position, int* image, int* mask) {
  static const int kPairs[3][2] = {{469, 470}, {1020, 1021}, {1022, 1023}};
  if (position < 0 || position > 2) return FALSE;
  if (image) *image = kPairs[position][0];
  if (mask) *mask = kPairs[position][1];
  return TRUE;
}

INT_PTR CALLBACK Pop_PrintPositionSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
