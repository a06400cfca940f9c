// The "Tab Image Shift Setting" popup (2322) of the Layout page: how far
// the image moves on tab paper, the width of the tab, in millimetres with
// one decimal. The width is stored as it is typed when it lies in the
// model's range; OK refuses a width outside it and names the range.
#include <algorithm>

#include "common/decimal_text.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/finishing_popups.h"
#include "uiproc/startup/startup_loader.h"

namespace {

constexpr int kTemplate = 2322;
constexpr int kTitle = 2324;
constexpr int kWidth = 2325;
constexpr int kSpin = 2326;
constexpr int kRange = 2327;
constexpr int kRangeSlot = 55;
constexpr DWORD kHelpContext = 12430;

const int32_t kHelpTable[] = {kTitle, 12440, kWidth, 12440, kSpin, 12440, kRange, 12440, 1069, -1,
                              1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              kWidth, kSpin, 1032, 0};

struct PopupState {
  HWND Hints;
  bool Writing;  // the popup writes the edit itself: its change step waits
};
PopupState g_popup;

// The range step: text limit, up-down range and label.
void ShowRange(HWND popup) {
  const int32_t minimum = UiKit_GetTABImageShiftMin();
  const int32_t maximum = UiKit_GetTABImageShiftMax();
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {};
  WCHAR high[POP_LENGTH_TEXT_CHARS] = {};
  Ui_FormatTenths(minimum, low, POP_LENGTH_TEXT_CHARS);
  Ui_FormatTenths(maximum, high, POP_LENGTH_TEXT_CHARS);
  SendDlgItemMessageW(popup, kWidth, EM_LIMITTEXT,
                      static_cast<WPARAM>(std::max(lstrlenW(low), lstrlenW(high))), 0);
  Ui_UpDownSetRange(popup, kSpin, maximum, minimum);
  WCHAR label[POP_RANGE_LABEL_CHARS] = {};
  Pop_FormatMmRange(minimum, maximum, label, POP_RANGE_LABEL_CHARS);
  SetDlgItemTextW(popup, kRange, label);
}

void ShowWidth(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  Ui_FormatTenths(s->nTABWidth_mm, text, POP_LENGTH_TEXT_CHARS);
  g_popup.Writing = true;
  SetDlgItemTextW(popup, kWidth, text);
  g_popup.Writing = false;
  Ui_UpDownSetPos(popup, kSpin, s->nTABWidth_mm);
}

// The width typed, in tenths: stored when inside the range (or held to it
// when clamping). 1 when stored.
int ReadWidth(HWND popup, const void* context, bool clamp) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(popup, kWidth, text, POP_LENGTH_TEXT_CHARS);
  if (!s || !text[0]) return 0;
  LONG v = 0;
  Ui_ParseTenths(text, &v);
  const int32_t minimum = UiKit_GetTABImageShiftMin();
  const int32_t maximum = UiKit_GetTABImageShiftMax();
  if (v < minimum || v > maximum) {
    if (!clamp) return 0;
    v = std::clamp<LONG>(v, minimum, maximum);
  }
  s->nTABWidth_mm = static_cast<SHORT>(v);
  return 1;
}

void Enable(HWND popup, const void* context) {
  for (int id : {kTitle, kWidth, kSpin, kRange}) Ui_EnableControl(popup, id, TRUE);
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void Prepare(HWND popup, const void* context) {
  g_popup = {};
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  Ui_UpDownSetBuddy(popup, kSpin, kWidth);
  Ui_UpDownSetBase(popup, kSpin, 10);
  ShowRange(popup);
  ShowWidth(popup, context);
  Enable(popup, context);
}

// The change step: the text is cut at a character that is not part of a
// decimal, the up-down follows, and the width is stored when in range.
INT_PTR WidthTyped(HWND popup, const void* context) {
  if (g_popup.Writing) return 1;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(popup, kWidth, text, POP_LENGTH_TEXT_CHARS);
  for (const WCHAR* c = text; *c; ++c) {
    if ((*c >= u'0' && *c <= u'9') || *c == u'-' || *c == u'.') continue;
    Ui_KeepNumericPrefix(popup, kWidth, text, TRUE, TRUE);
    return 1;
  }
  LONG value = 0;
  if (Ui_ParseTenths(text, &value)) Pop_UpDownFollowEdit(popup, context, kSpin, value);
  ReadWidth(popup, context, false);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_popup = {};
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return Pop_UpDownDeltaToTenths(reinterpret_cast<const NMUPDOWN*>(lParam), popup, context);
    }
    case WM_COMMAND:
      if (context && LOWORD(wParam) == kWidth && HIWORD(wParam) == EN_UPDATE) {
        *handled = TRUE;
        return WidthTyped(popup, context);
      }
      return 0;
  }
  return 0;
}

BOOL OkCheck(HWND popup, const void* context) {
  if (ReadWidth(popup, context, false)) return TRUE;
  Pop_ShowRangeWarning(kRangeSlot, popup, UiKit_GetTABImageShiftMin(), UiKit_GetTABImageShiftMax());
  Ui_FocusControl(popup, kWidth);
  return FALSE;
}

void Defaults(OEMDEV* s, const OEMDEV* d) {
  s->nTABWidth_mm = d->nTABWidth_mm;
}

// After Default: the range and the width again; the hints of this popup.
void Refresh(HWND popup, const void* context) {
  ShowRange(popup);
  ShowWidth(popup, context);
  Enable(popup, context);
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_TABImageShift";
  d.HelpContext = kHelpContext;
  d.Flags = POP_NO_COMMON_HOOK;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Default = Defaults;
  d.Refresh = Refresh;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_TABImageShiftSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
