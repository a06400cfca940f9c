// The "Out Line" popup (227) of the Quality page: the edge treatments of
// the printed image (smoothing, thinning, edge type, auto trapping), each
// shown as far as the model offers it, and the objects they apply to. The
// popup shows no hints and applies no change permission.
#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/text_mark_popups.h"

namespace {

constexpr int kTemplate = POP_OUTLINE_TEMPLATE;
constexpr int kArea = POP_OUTLINE_AREA;
constexpr int kStops[] = {2343, 3345, 3347, 3159, 3348};

const int32_t kHelpTable[] = {3343, 6341, 2344, 6084, 2343, 6084, 3344, 6085, 3345, 6085, 3346,
                              6086, 3347, 6086, 3156, 6087, 3159, 6087, 3348, 6345, 3349, 6345,
                              3350, 6345, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
                              // no disable list: the popup applies no permission
                              0};

// One treatment: its box, stop icon, field and the model's switch.
struct Treatment {
  int Box;
  int Stop;
  BYTE OEMDEV::*Field;
  int32_t Cfg_DeviceConfig::*Switch;
};
const Treatment kTreatments[] = {
    {POP_OUTLINE_SMOOTHING, 2343, &OEMDEV::bSmoothing, &Cfg_DeviceConfig::Smoothing},
    {POP_OUTLINE_THINNING, 3345, &OEMDEV::bThinning, &Cfg_DeviceConfig::Thinning},
    {POP_OUTLINE_EDGE, 3347, &OEMDEV::bEdgeType, &Cfg_DeviceConfig::EdgeType},
    {POP_OUTLINE_TRAPPING, 3159, &OEMDEV::bAutoTrapping, &Cfg_DeviceConfig::AutoTrapping},
};

bool Offered(const Treatment& t) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->*t.Switch == 1;
}

HWND g_hints = nullptr;

HWND Hints(HWND, const void*) {
  return g_hints;
}

void FillArea(HWND popup, const void*) {
  Ui_ComboResetContent(popup, kArea);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (const Cfg_TextRow* row = config ? config->OutlineArea : nullptr; row && row->Head.Keyword[0];
       ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kArea, 0, row->Text));
    Ui_ComboSetItemData(popup, kArea, at, reinterpret_cast<LPARAM>(row));
  }
}

// The objects are chosen only while a treatment is on.
void AreaEnables(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const bool any =
      s && (s->bSmoothing == 1 || s->bThinning == 1 || s->bEdgeType == 1 || s->bAutoTrapping == 1);
  Ui_EnableControl(popup, POP_OUTLINE_AREA_LABEL, any ? TRUE : FALSE);
  Ui_EnableControl(popup, kArea, any ? TRUE : FALSE);
}

// The popup's own hint window for the checks, the stop icons where the
// template puts them, a first check; a treatment the model does not offer
// is hidden with its stop icon.
void Prepare(HWND popup, const void* context) {
  g_hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_hints, 0, -1, 0);
  for (const Treatment& t : kTreatments)
    if (!Offered(t)) {
      Ui_ShowControl(popup, t.Box, FALSE);
      Ui_ShowControl(popup, t.Stop, FALSE);
    }
  AreaEnables(popup, context);
}

// Checked boxes and the selected objects, kept by the pattern; the area
// enables after each of them.
const Pop_Control kControls[] = {
    {POP_OUTLINE_SMOOTHING, BN_CLICKED, POP_FIELD(bSmoothing), POP_CHECK_BOX},
    {POP_OUTLINE_THINNING, BN_CLICKED, POP_FIELD(bThinning), POP_CHECK_BOX},
    {POP_OUTLINE_EDGE, BN_CLICKED, POP_FIELD(bEdgeType), POP_CHECK_BOX},
    {POP_OUTLINE_TRAPPING, BN_CLICKED, POP_FIELD(bAutoTrapping), POP_CHECK_BOX},
    {kArea, CBN_SELENDOK, POP_FIELD(nOutlineArea), POP_OPTION_LIST_DRAWN, FillArea},
    {}};

// OK: the offered boxes, then the objects, which must be chosen.
BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  for (const Treatment& t : kTreatments)
    if (Offered(t)) s->*t.Field = IsDlgButtonChecked(popup, t.Box) == BST_CHECKED ? 1 : 0;
  int32_t area = 0;
  if (!Pop_SelectedOptionValue(popup, kArea, &area)) {
    Ui_FocusControl(popup, kArea);
    return FALSE;
  }
  s->nOutlineArea = static_cast<SHORT>(area);
  return TRUE;
}

INT_PTR Own(HWND popup, UINT message, WPARAM, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_INITDIALOG:
      return 0;
    case WM_COMMAND:
      // Nothing is done before the page context is kept.
      if (!Pop_Context(popup)) *handled = TRUE;
      return 0;
    case WM_DESTROY:
      g_hints = nullptr;
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      for (int stop : kStops)
        if (static_cast<int>(item->CtlID) == stop) {
          UiKit_PlaceStopIcon(popup, stop, item, UiKit_GetStopIconTable());
          *handled = TRUE;
          return 1;
        }
      return 0;
    }
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_Outline";
  d.HelpContext = 6340;
  d.Controls = kControls;
  d.Flags = POP_NO_DISABLE_LIST;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Refresh = AreaEnables;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_OutLineDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
