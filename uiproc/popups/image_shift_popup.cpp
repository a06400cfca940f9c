// The "Image Shift Setting" popup (136) of the Layout page, for models
// whose image shift is of the first kind: how far the printed image moves
// on the front and on the back of the sheet, to the left or right and up
// or down, how much more it moves with each page (pages interval) and the
// outside offset, in millimetres or inches; whether the driver or the
// printer gives the shift; and the back side following the front
// ("Back Side Auto Setting", the horizontal direction mirrored).
//
// Each length is stored as it is typed when it lies in its range; OK tests
// every shown length again and names the range of the first one out of it.
// One popup is open at a time: its working state is module-wide.
#include <cstddef>
#include <cstring>

#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/image_shift_sides.h"

namespace {

// Runs the popup through a descriptor, kDesc, whose callbacks Pop_RunPopup is given along with
// each dialog message. Prepare sets up the controls from the private devmode, Own turns clicks,
// typing and up-down steps into changes of that devmode, and OkCheck tests the lengths once more.
// Clicks write the new value first, ask DoConstraints about it and put the old one back on a
// refusal; typed lengths go through the helpers of image_shift_sides. The hint window and the unit
// click flags live in g_popup, which Prepare and WM_DESTROY both clear. Values must reach the
// controls before the back side is made to follow, because that step reads the controls.
constexpr int kTemplate = POP_SHIFT_TEMPLATE;
constexpr int kSettingGroup = 1412;
constexpr int kUnitGroup = 1409;
constexpr int kMm = POP_ID_UNIT_MM;
constexpr int kInch = POP_SHIFT_UNIT_INCH;
constexpr DWORD kHelpContext = 2391;

// Pairs of a control id and its help id run up to the 0, 0 pair; after it comes a plain list of
// control ids closed by a single 0. New entries must keep that layout, as the two parts are told
// apart only by these zeros.
const int32_t kHelpTable[] = {
    1412, 2560, 1244, 2570, 1245, 2580, 1262, 2590, 1246, 2600, 1250, 2600, 1247, 2610, 1251, 2610,
    1258, 2620, 1259, 2620, 1257, 2620, 1248, 2630, 1252, 2630, 1249, 2640, 1253, 2640, 1269, 2650,
    1256, 2650, 1261, 2650, 1600, 2660, 1366, 2660, 1373, 2660, 1387, 2660, 1595, 2670, 1368, 2670,
    1374, 2670, 1388, 2670, 1263, 2680, 1265, 2690, 1266, 2690, 1264, 2690, 1363, 2450, 1649, 2450,
    1268, 2450, 1603, 2710, 1369, 2710, 1375, 2710, 1389, 2710, 1605, 2720, 1371, 2720, 1377, 2720,
    1391, 2720, 1607, 2700, 1409, 2460, 1240, 2460, 1241, 2460, 1032, POP_HELP_DEFAULT, 1069, -1, 0,
    0,
    // may not change settings
    1412, 1244, 1245, 1409, 1240, 1241, 1262, 1246, 1247, 1258, 1259, 1257, 1248, 1249, 1269, 1256,
    1261, 1600, 1366, 1373, 1387, 1595, 1368, 1374, 1388, 1250, 1251, 1265, 1266, 1264, 1252, 1253,
    1363, 1649, 1268, 1603, 1369, 1375, 1389, 1605, 1371, 1377, 1391, 1607, 1032, 0};

// The empty entry at the end closes the table, since kDesc passes it on without a count. New items
// go before it.
const Pop_ClipItem kClipItems[] = {{kSettingGroup, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {POP_SHIFT_DRIVER, UI_CLIP_BUTTON, nullptr},
                                   {POP_SHIFT_PRINTER, UI_CLIP_BUTTON, nullptr},
                                   {1262, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {POP_SHIFT_FRONT_LEFT, UI_CLIP_BUTTON, nullptr},
                                   {POP_SHIFT_FRONT_RIGHT, UI_CLIP_BUTTON, nullptr},
                                   {1257, UI_CLIP_STATIC, nullptr},
                                   {POP_SHIFT_FRONT_UP, UI_CLIP_BUTTON, nullptr},
                                   {POP_SHIFT_FRONT_DOWN, UI_CLIP_BUTTON, nullptr},
                                   {1261, UI_CLIP_STATIC, nullptr},
                                   {1600, UI_CLIP_STATIC, nullptr},
                                   {1387, UI_CLIP_STATIC, nullptr},
                                   {1595, UI_CLIP_STATIC, nullptr},
                                   {1388, UI_CLIP_STATIC, nullptr},
                                   {1263, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {POP_SHIFT_BACK_LEFT, UI_CLIP_BUTTON, nullptr},
                                   {POP_SHIFT_BACK_RIGHT, UI_CLIP_BUTTON, nullptr},
                                   {1264, UI_CLIP_STATIC, nullptr},
                                   {POP_SHIFT_BACK_UP, UI_CLIP_BUTTON, nullptr},
                                   {POP_SHIFT_BACK_DOWN, UI_CLIP_BUTTON, nullptr},
                                   {1268, UI_CLIP_STATIC, nullptr},
                                   {1603, UI_CLIP_STATIC, nullptr},
                                   {1389, UI_CLIP_STATIC, nullptr},
                                   {1605, UI_CLIP_STATIC, nullptr},
                                   {1391, UI_CLIP_STATIC, nullptr},
                                   {POP_SHIFT_BACK_AUTO, UI_CLIP_BUTTON, nullptr},
                                   {kUnitGroup, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {kMm, UI_CLIP_BUTTON, nullptr},
                                   {kInch, UI_CLIP_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The lengths in the order OK checks them, with their message slot in
// millimetres (the next one tells the range in inches).
struct Length {
  int Edit;
  int MmSlot;
};
// SetRanges, ShowValues, ReadAllClamped, Prepare and OkCheck all walk this table, so its order
// also decides which wrong length OK reports first. LengthOf dereferences its lookup unchecked, so
// an edit added here must also be known to Pop_ImageShiftAmountOf for the unsigned kind.
const Length kLengths[] = {
    {POP_SHIFT_FRONT_H, POP_MSG_SHIFT_MM},    {POP_SHIFT_FRONT_V, POP_MSG_SHIFT_MM},
    {POP_SHIFT_FRONT_I, POP_MSG_INTERVAL_MM}, {POP_SHIFT_FRONT_O, POP_MSG_OFFSET_MM},
    {POP_SHIFT_BACK_H, POP_MSG_SHIFT_MM},     {POP_SHIFT_BACK_V, POP_MSG_SHIFT_MM},
    {POP_SHIFT_BACK_I, POP_MSG_INTERVAL_MM},  {POP_SHIFT_BACK_O, POP_MSG_OFFSET_MM}};

// The rows a model may leave out: their switch, then their controls.
struct OptionalRow {
  // A pointer to member, so that On can read the switch from whatever configuration is loaded at
  // the time of the call.
  int32_t Cfg_DeviceConfig::*Switch;
  int Controls[5];
};
// The front interval has no switch here and so is on every model. Shown answers the same question
// by edit id and has to name the same three switches, or a hidden row would still be range-checked
// by OK.
const OptionalRow kRows[] = {
    {&Cfg_DeviceConfig::ImgShiftMFP_FrontO, {1595, 1368, 1374, 1388, 3163}},
    {&Cfg_DeviceConfig::ImgShiftMFP_BackI, {1603, 1369, 1375, 1389, 3162}},
    {&Cfg_DeviceConfig::ImgShiftMFP_BackO, {1605, 1371, 1377, 1391, 3164}},
};
// The controls that Own draws itself on WM_DRAWITEM. The last three also stand in kRows and are
// hidden together with their row.
const int kStopIcons[] = {1425, 3161, 3162, 3163, 3164};

// MmClicked and InchClicked are 1 only while UnitClicked runs. They tell the clamping store which
// unit button started the change.
struct PopupState {
  HWND Hints;
  int MmClicked;
  int InchClicked;
};
PopupState g_popup;

// Without a loaded configuration the answer is false, so the optional rows then count as left out.
bool On(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->*field != 0;
}

// Whether a length's row is shown on this model.
bool Shown(int edit) {
  if (edit == POP_SHIFT_FRONT_O) return On(&Cfg_DeviceConfig::ImgShiftMFP_FrontO);
  if (edit == POP_SHIFT_BACK_I) return On(&Cfg_DeviceConfig::ImgShiftMFP_BackI);
  if (edit == POP_SHIFT_BACK_O) return On(&Cfg_DeviceConfig::ImgShiftMFP_BackO);
  return true;
}

// The lookup gives null for an id outside the tables, so callers may pass only edits from
// kLengths. LengthTyped, which gets its id from a message, does its own lookup and tests for null.
const Pop_ShiftAmount& LengthOf(int edit) {
  return *Pop_ImageShiftAmountOf(false, edit);
}

// Gives 0 for millimetres and 1 for inches, whatever non-zero value is stored. OkCheck adds the
// same step to the message slot, so the result has to stay 0 or 1.
int UnitOf(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s && s->byImageShiftUnit ? 1 : 0;
}

// Both buttons are set each time, so exactly one of the pair is checked whatever state they were
// in before.
void CheckPair(HWND popup, int first, int second, bool secondOn) {
  CheckDlgButton(popup, first, secondOn ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(popup, second, secondOn ? BST_CHECKED : BST_UNCHECKED);
}

// For the four directions only a stored 1 checks the second button, so any other value shows as
// left or up. The setting and the unit take any non-zero value as the second choice.
void ShowPairs(HWND popup, const OEMDEV* s) {
  CheckPair(popup, POP_SHIFT_DRIVER, POP_SHIFT_PRINTER, s->nImgShiftSetting != 0);
  CheckPair(popup, kMm, kInch, s->byImageShiftUnit != 0);
  CheckPair(popup, POP_SHIFT_FRONT_LEFT, POP_SHIFT_FRONT_RIGHT, s->ImgShiftFronSide.byHShift == 1);
  CheckPair(popup, POP_SHIFT_FRONT_UP, POP_SHIFT_FRONT_DOWN, s->ImgShiftFronSide.byVShift == 1);
  CheckPair(popup, POP_SHIFT_BACK_LEFT, POP_SHIFT_BACK_RIGHT, s->ImgShiftBackSide.byHShift == 1);
  CheckPair(popup, POP_SHIFT_BACK_UP, POP_SHIFT_BACK_DOWN, s->ImgShiftBackSide.byVShift == 1);
  CheckDlgButton(popup, POP_SHIFT_BACK_AUTO, s->bImgShiftBackAuto ? BST_CHECKED : BST_UNCHECKED);
}

// The text limit, the up-down range and the range label all depend on the unit, so this must run
// again after each change of unit.
void SetRanges(HWND popup, int unit) {
  for (const Length& l : kLengths)
    if (Shown(l.Edit)) Pop_ImageShiftSetRange(popup, LengthOf(l.Edit), unit);
}

void ShowValues(HWND popup, const void* context, int unit) {
  for (const Length& l : kLengths)
    if (Shown(l.Edit)) Pop_ImageShiftShowLength(popup, context, LengthOf(l.Edit), unit);
}

// Every shown length read again in the unit, held to its range.
void ReadAllClamped(HWND popup, const void* context, int unit) {
  // Clamping is allowed here, unlike in OkCheck, so a length outside its range is corrected and
  // not reported. The click flags in g_popup are passed along and must still be set at this point.
  for (const Length& l : kLengths)
    if (Shown(l.Edit))
      Pop_ImageShiftStoreLength(popup, context, LengthOf(l.Edit), unit, TRUE, g_popup.MmClicked,
                                g_popup.InchClicked);
}

// Ranges go in before values, so that each up-down already has the limits of the right unit when
// its position is set.
void ShowAll(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  ShowPairs(popup, s);
  SetRanges(popup, UnitOf(context));
  ShowValues(popup, context, UnitOf(context));
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

// The order matters. The state is cleared first, the hint window must exist before DoConstraints
// is handed it, and the up-downs get their edits before ShowAll fills in values. The enable states
// come last, when all the rest is in place.
void Prepare(HWND popup, const void* context) {
  g_popup = {};
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  // Rows the model leaves out are hidden (and so disabled).
  for (const OptionalRow& row : kRows)
    if (!On(row.Switch))
      for (int id : row.Controls) Ui_ShowControl(popup, id, FALSE);
  // Only the choice is hidden. The stored nImgShiftSetting still counts, as
  // Pop_ImageShiftUpdateEnables goes on reading it.
  if (!On(&Cfg_DeviceConfig::ImageShift_SwitchSetup))
    for (int id : {kSettingGroup, POP_SHIFT_DRIVER, POP_SHIFT_PRINTER})
      Ui_ShowControl(popup, id, FALSE);
  for (const Length& l : kLengths) {
    const Pop_ShiftAmount& length = LengthOf(l.Edit);
    // A row hidden above gets no up-down setup, just as SetRanges and ShowValues pass it over.
    if (!Shown(l.Edit)) continue;
    Ui_UpDownSetBuddy(popup, length.Spin, length.Edit);
    Ui_UpDownSetBase(popup, length.Spin, 10);
  }
  ShowAll(popup, context);
  Pop_ImageShiftUpdateEnables(popup, context, false);
}

// A radio pair or the back auto box: stored, checked with the control,
// taken back on a refusal; the extra step only for an accepted change.
INT_PTR ButtonClicked(HWND popup, const void* context, int id) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  BYTE* field = nullptr;
  BYTE value = 0;
  // Each case picks the stored byte and its new value. A pair is read from its first button alone:
  // after a click on the right button, left is no longer checked, so byHShift becomes 1; after a
  // click on left it becomes 0. The back auto box is the other way round, with checked stored as
  // 1.
  switch (id) {
    case POP_SHIFT_DRIVER:
    case POP_SHIFT_PRINTER:
      field = &s->nImgShiftSetting;
      value = IsDlgButtonChecked(popup, POP_SHIFT_DRIVER) != BST_CHECKED;
      break;
    case POP_SHIFT_FRONT_LEFT:
    case POP_SHIFT_FRONT_RIGHT:
      field = &s->ImgShiftFronSide.byHShift;
      value = IsDlgButtonChecked(popup, POP_SHIFT_FRONT_LEFT) != BST_CHECKED;
      break;
    case POP_SHIFT_FRONT_UP:
    case POP_SHIFT_FRONT_DOWN:
      field = &s->ImgShiftFronSide.byVShift;
      value = IsDlgButtonChecked(popup, POP_SHIFT_FRONT_UP) != BST_CHECKED;
      break;
    case POP_SHIFT_BACK_LEFT:
    case POP_SHIFT_BACK_RIGHT:
      field = &s->ImgShiftBackSide.byHShift;
      value = IsDlgButtonChecked(popup, POP_SHIFT_BACK_LEFT) != BST_CHECKED;
      break;
    case POP_SHIFT_BACK_UP:
    case POP_SHIFT_BACK_DOWN:
      field = &s->ImgShiftBackSide.byVShift;
      value = IsDlgButtonChecked(popup, POP_SHIFT_BACK_UP) != BST_CHECKED;
      break;
    case POP_SHIFT_BACK_AUTO:
      field = &s->bImgShiftBackAuto;
      value = IsDlgButtonChecked(popup, POP_SHIFT_BACK_AUTO) == BST_CHECKED;
      break;
    default:
      // A zero result tells Own that the button is not one of these, so it leaves the click
      // unhandled; OK, Cancel, Default and Help take this way.
      return 0;
  }
  // The new value has to be in the devmode while DoConstraints runs, so the old one is kept for
  // taking it back.
  const BYTE old = *field;
  *field = value;
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, id, -1, 0))) {
    *field = old;
    // The user's click has already moved the buttons, so after a refusal they are set again from
    // the restored value.
    ShowPairs(popup, s);
  } else if (id == POP_SHIFT_BACK_AUTO) {
    // The 0 stands for everything: all front lengths and both directions are carried over. If the
    // box was just cleared, the call returns at once and the back keeps its values.
    Pop_ImageShiftApplyBackAuto(popup, context, 0, false);
  } else if (id >= POP_SHIFT_FRONT_LEFT && id <= POP_SHIFT_FRONT_DOWN) {
    // The test relies on the ids of the four front direction buttons lying between FRONT_LEFT and
    // FRONT_DOWN. Ids of back buttons must stay outside that span, or a click on them would be
    // overwritten by the front.
    Pop_ImageShiftApplyBackAuto(popup, context, id, false);
  }
  // Hints and enable states are brought up to date after a refusal too.
  DispHintControl(popup, context, kTemplate);
  Pop_ImageShiftUpdateEnables(popup, context, false);
  return 1;
}

// A unit button: lengths typed outside their range in the old unit are
// stored clamped first, then the unit, then every length is shown (and
// held to its range) in the new one.
INT_PTR UnitClicked(HWND popup, const void* context, int id) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  (id == kMm ? g_popup.MmClicked : g_popup.InchClicked) = 1;
  // The clicked radio button already shows the new unit, but the texts are still in the old one.
  // They are therefore read with the stored unit, before the next lines change it; read in the new
  // unit, 12.5 mm would be taken as 12.5 inches.
  ReadAllClamped(popup, context, s->byImageShiftUnit);
  const BYTE old = s->byImageShiftUnit;
  s->byImageShiftUnit = IsDlgButtonChecked(popup, kMm) != BST_CHECKED;
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, id, -1, 0))) {
    s->byImageShiftUnit = old;
    CheckPair(popup, kMm, kInch, old != 0);
  }
  DispHintControl(popup, context, kTemplate);
  // Read again from the devmode, because a refusal may have put the old unit back.
  const int unit = UnitOf(context);
  SetRanges(popup, unit);
  ShowValues(popup, context, unit);
  // The first showing may bring up a stored value outside the range of this unit. Reading the
  // texts back with clamping corrects the stored value, and the second showing makes the edits
  // agree with it.
  ReadAllClamped(popup, context, unit);
  ShowValues(popup, context, unit);
  Pop_ImageShiftUpdateEnables(popup, context, false);
  // Cleared only after the last clamped read, which still needs to know the button.
  g_popup.MmClicked = 0;
  g_popup.InchClicked = 0;
  return 1;
}

INT_PTR LengthTyped(HWND popup, const void* context, int id) {
  const Pop_ShiftAmount* length = Pop_ImageShiftAmountOf(false, id);
  // An id outside the length tables, or one of a hidden row, is not a length to store.
  if (!length || !Shown(id)) return 0;
  // A false result means the popup wrote the text itself or the text is being put right, so
  // nothing may follow from it. This also ends the chain when the back edit is rewritten to match
  // the front.
  if (!Pop_ImageShiftLengthTyped(popup, context, *length, Pop_ImageShiftShownUnit(popup))) return 1;
  if (id == POP_SHIFT_FRONT_H || id == POP_SHIFT_FRONT_V || id == POP_SHIFT_FRONT_I ||
      id == POP_SHIFT_FRONT_O)
    Pop_ImageShiftApplyBackAuto(popup, context, id, false);
  else if (id == POP_SHIFT_BACK_H)
    Pop_ImageShiftUpdateEnables(popup, context, false);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      // Drops the hint window handle, so that Hints gives null once the popup is gone.
      g_popup = {};
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      for (int id : kStopIcons)
        if (static_cast<int>(item->CtlID) == id) {
          UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
          *handled = TRUE;
          return 1;
        }
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only up-down steps are taken here; other notifications are left unhandled.
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return Pop_UpDownDeltaToUnitText(reinterpret_cast<const NMUPDOWN*>(lParam), popup, context);
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Edits and buttons can only be acted on with a context to store into, so commands that come
  // without one are left unhandled.
  if (!context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // EN_UPDATE is sent for each change of an edit's text, whether typed or set by code, so
  // LengthTyped has to tell the two apart.
  if (code == EN_UPDATE) {
    *handled = TRUE;
    return LengthTyped(popup, context, id);
  }
  if (code != BN_CLICKED) return 0;
  if (id == kMm || id == kInch) {
    *handled = TRUE;
    return UnitClicked(popup, context, id);
  }
  const INT_PTR result = ButtonClicked(popup, context, id);
  if (result) *handled = TRUE;
  return result;
}

// OK: every shown length a well-formed number inside its range, else its
// range in the unit shown and the focus on it.
BOOL OkCheck(HWND popup, const void* context) {
  // With no devmode there is nothing to check, and OK is let through.
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  const int unit = UnitOf(context);
  for (const Length& l : kLengths) {
    // A hidden row cannot hold up OK, since the user could not correct it. Rows that are merely
    // disabled are still tested, as Shown looks only at the model's switches.
    if (!Shown(l.Edit)) continue;
    const Pop_ShiftAmount& length = LengthOf(l.Edit);
    // Clamping is off, so a bad length is reported and not silently changed. A good one is stored
    // by the same call, and its text must also pass the number check.
    if (Pop_ImageShiftStoreLength(popup, context, length, unit, FALSE, 0, 0) &&
        Pop_IsWellFormedNumber(context, popup, l.Edit))
      continue;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // The range is worked out in the unit shown, so the message names the same limits as the label
    // beside the edit.
    Pop_ImageShiftRange(length, unit, &minimum, &maximum);
    Pop_ShowShiftRangeWarning(unit ? l.MmSlot + 1 : l.MmSlot, popup, s, minimum, maximum);
    Ui_FocusControl(popup, l.Edit);
    return FALSE;
  }
  return TRUE;
}

void DefaultSide(OemDev_ImageShift* side, const OemDev_ImageShift& from, bool interval,
                 bool offset) {
  side->byHShift = from.byHShift;
  side->byVShift = from.byVShift;
  side->nX = from.nX;
  side->nY = from.nY;
  side->nX_Inch = static_cast<SHORT>(Ui_TenthMmToMilRound(from.nX));
  side->nY_Inch = static_cast<SHORT>(Ui_TenthMmToMilRound(from.nY));
  if (interval) {
    side->nInterval = from.nInterval;
    side->nInterval_Inch = static_cast<SHORT>(Ui_TenthMmToMilRound(from.nInterval));
  }
  if (offset) {
    side->nOffset = from.nOffset;
    side->nOffset_Inch = static_cast<SHORT>(Ui_TenthMmToMilRound(from.nOffset));
  }
}

// Only the devmode is written; Refresh brings the controls into line afterwards. The front
// interval is always reset because its row has no switch, while a value whose row is hidden is
// left alone.
void Defaults(OEMDEV* s, const OEMDEV* d) {
  s->byImageShiftUnit = d->byImageShiftUnit;
  s->nImgShiftSetting = d->nImgShiftSetting;
  s->bImgShiftBackAuto = d->bImgShiftBackAuto;
  DefaultSide(&s->ImgShiftFronSide, d->ImgShiftFronSide, true, Shown(POP_SHIFT_FRONT_O));
  DefaultSide(&s->ImgShiftBackSide, d->ImgShiftBackSide, Shown(POP_SHIFT_BACK_I),
              Shown(POP_SHIFT_BACK_O));
}

// After Default: the back follows the front when it should, and all is
// shown again.
void Refresh(HWND popup, const void* context) {
  // ShowAll must come first: Pop_ImageShiftApplyBackAuto takes both the auto box and the unit from
  // the controls, which would otherwise still show the state before the reset.
  ShowAll(popup, context);
  Pop_ImageShiftApplyBackAuto(popup, context, 0, false);
  Pop_ImageShiftUpdateEnables(popup, context, false);
}

// Starts from an all-zero descriptor, so each member not set here stays null or zero.
Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_SetImgShiftMFP";
  d.HelpContext = kHelpContext;
  d.ClipBanner = u"Image Shift Settings Dialog";
  d.ClipItems = kClipItems;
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

INT_PTR CALLBACK Pop_ImageShiftSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
