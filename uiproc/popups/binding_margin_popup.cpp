// The "Binding Margin Setting" popup (117) of the Layout page: the margin
// left at the binding edge on the front and on the back of the sheet, in
// millimetres or inches, and whether the page moves away from the edge
// (parallel) or is reduced into what is left (stretch), with a picture of
// the mode for the sheet and its binding edge.
//
// A margin is held in whole millimetres and in hundredths of an inch; it
// is stored as it is typed when it lies in its range, and OK tests both
// sides again and names the limits of a side out of range.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "common/page_context.h"
#include "common/safe_format.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/layout_popups.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// Edits the binding margins directly in the private OEMDEV while the popup is open; Prepare takes
// the copy that Cancel writes back. Text goes from an edit through MarginTyped to StoreSide, which
// keeps the millimetre and inch fields of a side in step. Button clicks go through Own to handlers
// that store the new value, let Checked run the constraints and then show what was accepted. The
// unit buttons, not the stored unit, decide how text is read and shown, so they must be set before
// any edit is read or written. g_popup carries the hint window and the flags that tell the popup's
// own edit changes from typing.
constexpr int kTemplate = POP_BINDING_TEMPLATE;
constexpr int kModeGroup = 1410;
constexpr int kPicture = POP_BINDING_PICTURE;
constexpr int kParallel = POP_BINDING_PARALLEL;
constexpr int kStretch = POP_BINDING_STRETCH;
constexpr int kFrontLabel = 1343;
constexpr int kFront = POP_BINDING_FRONT;
constexpr int kFrontSpin = 1364;
constexpr int kFrontRange = POP_BINDING_FRONT_RANGE;
constexpr int kBackLabel = 1345;
constexpr int kBackStop = 1399;
constexpr int kBack = POP_BINDING_BACK;
constexpr int kBackSpin = 1367;
constexpr int kBackRange = POP_BINDING_BACK_RANGE;
constexpr int kSame = POP_BINDING_SAME;
constexpr int kUnitGroup = 1409;
constexpr int kMm = POP_BINDING_MM;
constexpr int kInch = POP_BINDING_INCH;
constexpr int kTextChars = 260;
// Message slots: heading, and the range in millimetres and in inches.
constexpr int kHeadingSlot = 2;
constexpr int kMmRangeSlot = 40;
constexpr int kInchRangeSlot = 41;

// Pairs of control and help number end at 0, 0; the list of single controls after them ends at a
// lone 0.
const int32_t kHelpTable[] = {1410, 2340, 1591, 2340, 1242, 2340, 1243, 2340, 1343, 2300, 1362,
                              2300, 1364, 2300, 1347, 2300, 1345, 2310, 1399, 2310, 1365, 2310,
                              1367, 2310, 1348, 2310, 1423, 2320, 1409, 2330, 1240, 2330, 1241,
                              2330, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              1410, 1242, 1243, 1343, 1362, 1364, 1347, 1345, 1365, 1367, 1348,
                              1423, 1409, 1240, 1241, 1032, 0};

// The empty entry ends the list. The edits, the up-downs and the picture are not in it.
const Pop_ClipItem kClipItems[] = {{kModeGroup, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {kParallel, UI_CLIP_BUTTON, nullptr},
                                   {kStretch, UI_CLIP_BUTTON, nullptr},
                                   {kFrontLabel, UI_CLIP_STATIC, nullptr},
                                   {kFrontRange, UI_CLIP_STATIC, nullptr},
                                   {kBackLabel, UI_CLIP_STATIC, nullptr},
                                   {kBackRange, UI_CLIP_STATIC, nullptr},
                                   {kSame, UI_CLIP_BUTTON, nullptr},
                                   {kUnitGroup, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {kMm, UI_CLIP_BUTTON, nullptr},
                                   {kInch, UI_CLIP_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// One side: its controls, the model's limits in millimetres and its two
// fields.
struct Side {
  // MarginTyped recognises the front by the address of kFrontSide, so a Side has to be passed by
  // reference and not as a copy.
  int Edit;
  int Spin;
  int Range;
  // Limits are asked for at each use and come in millimetres; LimitsOf turns them into inches.
  int32_t (*Minimum)();
  int32_t (*Maximum)();
  uint32_t Millimetres;  // offsets of the 16-bit fields
  uint32_t Inches;
};
const Side kFrontSide = {kFront,
                         kFrontSpin,
                         kFrontRange,
                         UiKit_GetBindShiftFrontMin,
                         UiKit_GetBindShiftFrontMax,
                         offsetof(OEMDEV, nBindingUp),
                         offsetof(OEMDEV, nBindingUp_Inch)};
const Side kBackSide = {kBack,
                        kBackSpin,
                        kBackRange,
                        UiKit_GetBindShiftBackMin,
                        UiKit_GetBindShiftBackMax,
                        offsetof(OEMDEV, nBindingDown),
                        offsetof(OEMDEV, nBindingDown_Inch)};

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;       // the popup's own hint window
  bool UpDownEcho;  // the text typed came from an up-down step
  bool Writing;     // the popup writes an edit itself: its change waits
};
PopupState g_popup;

OEMDEV* SettingsOf(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The 2 is the field's width in bytes, so the offset must be that of a 16-bit member of OEMDEV.
int32_t Field(const OEMDEV* s, uint32_t offset) {
  return Pop_GetField(s, offset, 2);
}
void SetField(OEMDEV* s, uint32_t offset, int32_t value) {
  Pop_SetField(s, offset, 2, value);
}

// Reads the button, not byBindingUnit. The two differ between a click on a unit and the moment
// UnitClicked stores it.
bool InMm(HWND popup) {
  return IsDlgButtonChecked(popup, kMm) == BST_CHECKED;
}

// The limits of a side in the unit shown: millimetres, or hundredths of an
// inch inside them.
void LimitsOf(const Side& side, bool inches, int32_t* minimum, int32_t* maximum) {
  *minimum = side.Minimum();
  *maximum = side.Maximum();
  // The minimum is rounded up and the maximum down, so the inch range never reaches outside the
  // millimetre one. For 5 to 30 mm, 5253 / 254 gives 20 and 30000 / 254 gives 118, that is 0.20 to
  // 1.18 inch.
  if (!inches) return;
  *minimum = (*minimum * 1000 + 253) / 254;
  *maximum = *maximum * 1000 / 254;
}

// The value is in the unit named by inches: whole millimetres, or hundredths that are written as a
// decimal number.
void WriteValue(HWND popup, int edit, int32_t value, bool inches) {
  WCHAR text[32] = {};
  if (inches)
    Ui_FormatHundredths(value, text, 32);
  else
    wsprintfW(text, u"%d", static_cast<int>(value));
  // Setting the text sends EN_CHANGE before the call returns. The flag makes MarginTyped ignore
  // it, so showing a value does not store it again.
  g_popup.Writing = true;
  SetDlgItemTextW(popup, edit, text);
  g_popup.Writing = false;
}

// Must run again whenever the unit changes, since the label, the text limit and the up-down range
// all depend on it.
void ShowRanges(HWND popup) {
  const bool inches = !InMm(popup);
  for (const Side* side : {&kFrontSide, &kBackSide}) {
    int32_t lo = 0, hi = 0;
    LimitsOf(*side, inches, &lo, &hi);
    WCHAR a[32] = {}, b[32] = {}, label[64] = {};
    if (inches) {
      Ui_FormatHundredths(lo, a, 32);
      Ui_FormatHundredths(hi, b, 32);
      // Hundredths are split into whole inches and two digits: 118 becomes 1 and 18, shown as
      // 1.18.
      wsprintfW(label, u"inch [%d.%02d...%d.%02d]", static_cast<int>(lo / 100),
                static_cast<int>(lo % 100), static_cast<int>(hi / 100), static_cast<int>(hi % 100));
    } else {
      wsprintfW(a, u"%d", static_cast<int>(lo));
      wsprintfW(b, u"%d", static_cast<int>(hi));
      wsprintfW(label, u"mm [%d...%d]", static_cast<int>(lo), static_cast<int>(hi));
    }
    // The longer of the two limits sets how many characters can be typed: with 0 and 30 mm that is
    // two. The limit holds for typing, not for text set by code.
    const int limit = std::max(lstrlenW(a), lstrlenW(b));
    SendDlgItemMessageW(popup, side->Edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    // The maximum is passed before the minimum, the order in which Stepped takes the range apart
    // again.
    Ui_UpDownSetRange(popup, side->Spin, hi, lo);
    SetDlgItemTextW(popup, side->Range, label);
  }
}

// Shows the field of the current unit as stored, without converting from the other one, so a
// margin typed in inches comes back exactly.
void ShowSide(HWND popup, const void* context, const Side& side) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  const bool inches = !InMm(popup);
  const int32_t value = Field(s, inches ? side.Inches : side.Millimetres);
  WriteValue(popup, side.Edit, value, inches);
  Ui_UpDownSetPos(popup, side.Spin, value);
}

// Reads a side's edit in the unit shown. Outside its limits: not stored
// (0) unless clamping, which stores the nearer limit. Both fields stored.
int StoreSide(HWND popup, const void* context, const Side& side, bool clamp) {
  OEMDEV* s = SettingsOf(context);
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, side.Edit, text, kTextChars + 1);
  // An empty edit stores nothing even when clamping; the margin stored before stays, and a later
  // ShowSide brings it back.
  if (!s || !text[0]) return 0;
  const bool inches = !InMm(popup);
  int32_t lo = 0, hi = 0;
  LimitsOf(side, inches, &lo, &hi);
  LONG d = 0;
  if (inches) {
    Ui_ParseHundredths(text, &d);
  } else {
    Ui_ParseDecimal(text, 0, &d);
  }
  if (d < lo || d > hi) {
    if (!clamp) return 0;
    // Below the range min(hi, d) is d, which is less than lo, so lo is taken; above it min gives
    // hi and hi is taken. With 0 to 30, a typed 45 becomes 30.
    d = lo > std::min<LONG>(hi, d) ? lo : hi;
  }
  // The field of the unit typed takes the number unchanged and the other a rounded conversion.
  // Converting back and forth would lose precision: 100 hundredths give 25 mm, and 25 mm give 98
  // hundredths.
  SetField(s, side.Millimetres, inches ? Pop_BindingInchToMm(d) : d);
  SetField(s, side.Inches, inches ? d : Pop_BindingMmToInch(d));
  return 1;
}

// Any unit other than 0 counts as inches. Both buttons are set explicitly, because CheckDlgButton
// does not clear the other one of a pair.
void SelectUnit(HWND popup, const OEMDEV* s) {
  CheckDlgButton(popup, kMm, s->byBindingUnit == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kInch, s->byBindingUnit == 0 ? BST_UNCHECKED : BST_CHECKED);
}
void SelectMode(HWND popup, const OEMDEV* s) {
  CheckDlgButton(popup, kParallel, s->nBindingMode == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kStretch, s->nBindingMode == 0 ? BST_UNCHECKED : BST_CHECKED);
}

// On a one-sided sheet the back controls and the "same" box are all off. Otherwise the box stays
// usable, and the back opens up when it is not ticked.
void UpdateEnables(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  if (s->nDuplex == 1) {
    for (int id : {kBackLabel, kBack, kBackSpin, kBackRange, kSame})
      Ui_EnableControl(popup, id, FALSE);
    return;
  }
  Ui_EnableControl(popup, kSame, TRUE);
  for (int id : {kBackLabel, kBack, kBackSpin, kBackRange})
    Ui_EnableControl(popup, id, s->bBindingSame == 0 ? TRUE : FALSE);
}

void ShowAll(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  // The unit comes first because ShowRanges and ShowSide read it from the buttons. The ranges
  // precede the sides so that each up-down has its new range before it is given a position.
  SelectUnit(popup, s);
  ShowRanges(popup);
  ShowSide(popup, context, kFrontSide);
  ShowSide(popup, context, kBackSide);
  CheckDlgButton(popup, kSame, s->bBindingSame ? BST_CHECKED : BST_UNCHECKED);
  SelectMode(popup, s);
  UpdateEnables(popup, context);
}

// Serves as the descriptor's HintWindow callback; the window is the one made in Prepare, and null
// once WM_DESTROY has cleared g_popup.
HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void Prepare(HWND popup, const void* context) {
  g_popup = {};
  // Created before the first DoConstraints call, which takes the window as an argument.
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  OEMDEV* s = SettingsOf(context);
  // The copy is taken after the constraint pass and before the one-sided adjustment below. Cancel
  // therefore undoes that adjustment along with the user's edits, but not what the first pass
  // changed.
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(backup, s, sizeof(OEMDEV));
  if (!s) return;
  // One-sided: the back follows the front (undone by Cancel).
  if (s->nDuplex == 1) {
    s->nBindingDown = s->nBindingUp;
    s->nBindingDown_Inch = s->nBindingUp_Inch;
    s->bBindingSame = 1;
  }
  for (const Side* side : {&kFrontSide, &kBackSide}) {
    // The buddy ties each up-down to its edit; base 10 makes it count in decimal.
    Ui_UpDownSetBuddy(popup, side->Spin, side->Edit);
    Ui_UpDownSetBase(popup, side->Spin, 10);
  }
  ShowAll(popup, context);
}

// An up-down step: the new position, inside the up-down's range, written
// into its edit in the unit shown.
INT_PTR Stepped(HWND popup, const NMUPDOWN* step) {
  HWND spin = step->hdr.hwndFrom;
  // UDM_GETRANGE returns the maximum in the low word and the minimum in the high word. Both are
  // signed 16-bit numbers, hence the casts before widening.
  const auto range = static_cast<DWORD>(SendMessageW(spin, UDM_GETRANGE, 0, 0));
  const int32_t maximum = static_cast<int16_t>(LOWORD(range));
  const int32_t minimum = static_cast<int16_t>(HIWORD(range));
  // The notification comes before the up-down moves, so the new position is the old one plus the
  // step. It is held to the range: at 30 of 30, a step of 1 stays at 30.
  int32_t value = step->iPos + step->iDelta;
  value = value < minimum ? minimum : (value > maximum ? maximum : value);
  // Own has let through just the two up-downs, so whatever is not the front is the back.
  const int edit = static_cast<int>(step->hdr.idFrom) == kFrontSpin ? kFront : kBack;
  // The text change calls MarginTyped at once, which must store the value but leave the up-down's
  // position alone while the control is still in the middle of this step.
  g_popup.UpDownEcho = true;
  WCHAR text[32] = {};
  if (InMm(popup))
    wsprintfW(text, u"%d", static_cast<int>(value));
  else
    Ui_FormatHundredths(value, text, 32);
  SetDlgItemTextW(popup, edit, text);
  g_popup.UpDownEcho = false;
  return 1;
}

// A margin typed: only what a number of the unit can hold is kept, the
// up-down follows, the side is stored when inside its limits, and the back
// follows the front while it is the same.
INT_PTR MarginTyped(HWND popup, const void* context, const Side& side) {
  if (g_popup.Writing) return 1;
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, side.Edit, text, kTextChars + 1);
  const bool mm = InMm(popup);
  // Finds the first character that cannot belong to a number of this unit. In millimetres "1.5"
  // stops at the point; in inches the point is accepted.
  size_t n = 0;
  while ((text[n] >= u'0' && text[n] <= u'9') || (!mm && text[n] == u'.')) ++n;
  if (text[n]) {
    // Writing the kept text back reports a change of its own.
    Ui_KeepNumericPrefix(popup, side.Edit, text, FALSE, mm ? FALSE : TRUE);
    return 1;
  }
  LONG value = 0;
  if (mm) {
    // The value is read in tenths and rounded to whole millimetres: 12 is read as 120, and 125 /
    // 10 gives 12.
    Ui_ParseTenths(text, &value);
    value = (value + 5) / 10;
  } else {
    Ui_ParseHundredths(text, &value);
  }
  // Set even if the number lies outside the limits, whereas StoreSide below then leaves the stored
  // margin alone. An unfinished entry can thus stay in the edit without reaching the settings.
  if (!g_popup.UpDownEcho) Ui_UpDownSetPos(popup, side.Spin, value);
  StoreSide(popup, context, side, false);
  const OEMDEV* s = SettingsOf(context);
  // Copying the text raises EN_CHANGE for the back edit, so this function runs again for the back
  // and stores it against the back's own limits.
  if (&side == &kFrontSide && s && s->bBindingSame) SetDlgItemTextW(popup, kBack, text);
  return 1;
}

// Keeps a byte field, runs the check with the control, and takes the field
// back when the check refuses; TRUE when refused.
bool Checked(HWND popup, BYTE* field, BYTE old, int control) {
  // Callers write the new value into the field first and pass the old one here. After a refusal
  // they still have to set the buttons back themselves.
  if (!Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, control, -1, 0))) return false;
  *field = old;
  return true;
}

INT_PTR UnitClicked(HWND popup, const void* context, int id) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  // The margins typed so far are stored in the old unit, held to their
  // limits.
  const bool nowMm = id == kMm;
  // The click has already moved the selection, while the edits still hold text in the old unit.
  // Putting the old unit back makes StoreSide read them correctly.
  SelectUnit(popup, s);
  StoreSide(popup, context, kFrontSide, true);
  StoreSide(popup, context, kBackSide, true);
  const BYTE old = s->byBindingUnit;
  s->byBindingUnit = nowMm ? 0 : 1;
  // The result is not needed: SelectUnit next shows whichever unit the field holds, the new one or
  // the one put back.
  Checked(popup, &s->byBindingUnit, old, id);
  SelectUnit(popup, s);
  DispHintControl(popup, context, kTemplate);
  ShowRanges(popup);
  ShowSide(popup, context, kFrontSide);
  ShowSide(popup, context, kBackSide);
  // Reading the shown values back holds them to the limits of the new unit. At a maximum of 20 mm
  // the inch field rounds to 79 hundredths, but the largest allowed is 78; 78 is stored and
  // converts to 20 mm again. The second ShowSide pair displays the result.
  StoreSide(popup, context, kFrontSide, true);
  StoreSide(popup, context, kBackSide, true);
  ShowSide(popup, context, kFrontSide);
  ShowSide(popup, context, kBackSide);
  UpdateEnables(popup, context);
  return 1;
}

// The buttons already show the new mode, so they are touched again just when the check refuses it.
INT_PTR ModeClicked(HWND popup, const void* context, int id) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  const BYTE old = s->nBindingMode;
  s->nBindingMode = IsDlgButtonChecked(popup, kParallel) == BST_CHECKED ? 0 : 1;
  if (Checked(popup, &s->nBindingMode, old, id)) SelectMode(popup, s);
  DispHintControl(popup, context, kTemplate);
  UpdateEnables(popup, context);
  // DrawItem picks the bitmap from nBindingMode, so the picture has to be repainted after the mode
  // may have changed.
  InvalidateRect(GetDlgItem(popup, kPicture), nullptr, TRUE);
  return 1;
}

INT_PTR SameClicked(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  const BYTE old = s->bBindingSame;
  s->bBindingSame = IsDlgButtonChecked(popup, kSame) == BST_CHECKED ? 1 : 0;
  if (Checked(popup, &s->bBindingSame, old, kSame))
    CheckDlgButton(popup, kSame, old ? BST_CHECKED : BST_UNCHECKED);
  DispHintControl(popup, context, kTemplate);
  // Tests the field rather than the box, since a refused change has put the old value back.
  // Clearing the box leaves the back margin at its last value as a starting point.
  if (s->bBindingSame) {
    s->nBindingDown = s->nBindingUp;
    s->nBindingDown_Inch = s->nBindingUp_Inch;
  }
  ShowSide(popup, context, kBackSide);
  UpdateEnables(popup, context);
  return 1;
}

INT_PTR Cancel(HWND popup, const void* context) {
  // The whole structure is copied back, because margins, unit and mode were written to the
  // settings as they were edited.
  OEMDEV* s = SettingsOf(context);
  if (const OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(s, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
  return 1;
}

INT_PTR DrawItem(HWND popup, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  if (static_cast<int>(item->CtlID) == kBackStop) {
    UiKit_PlaceStopIcon(popup, kBackStop, item, UiKit_GetStopIconTable());
    return 1;
  }
  if (static_cast<int>(item->CtlID) != kPicture) return 0;
  const void* context = Pop_Context(popup);
  const OEMDEV* s = SettingsOf(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // The message is still answered without settings; the picture is then left undrawn.
  if (!s) return 1;
  // Orientation and feed are worked out at each painting, so the picture follows the settings of
  // the moment.
  const int orientation = Ui_GetSheetOrientation(config, s->nOrientation, s);
  const int feed = Ui_GetEffectiveFeedCode(config, s->nOrientation, s);
  int image = 0, mask = 0;
  Pop_BindingShiftModeBitmaps(s->nBindingMode, orientation, feed, &image, &mask);
  Pop_DrawMaskedBitmap(item, image, mask);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_DESTROY:
      // Drops the hint window handle and both flags, so nothing of this popup carries over to the
      // next one.
      g_popup = {};
      return 0;
    case WM_DRAWITEM:
      *handled = TRUE;
      return DrawItem(popup, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // UDN_DELTAPOS is the one notification taken here; others leave handled as it was.
      if (!Pop_Context(popup) || !header || header->code != UDN_DELTAPOS) return 0;
      if (header->idFrom != kFrontSpin && header->idFrom != kBackSpin) return 0;
      *handled = TRUE;
      return Stepped(popup, reinterpret_cast<const NMUPDOWN*>(lParam));
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  const void* context = Pop_Context(popup);
  // Controls can send commands while there is no context yet; these are swallowed, as the handlers
  // below need the settings.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // IDOK has no case here. It falls through to the end, where handled is taken back, and the
  // shared popup code can go on to OkCheck.
  if (code == BN_CLICKED) {
    switch (id) {
      case kMm:
      case kInch:
        return UnitClicked(popup, context, id);
      case kParallel:
      case kStretch:
        return ModeClicked(popup, context, id);
      case kSame:
        return SameClicked(popup, context);
      case IDCANCEL:
        return Cancel(popup, context);
    }
  }
  if (code == EN_CHANGE && id == kFront) return MarginTyped(popup, context, kFrontSide);
  if (code == EN_CHANGE && id == kBack) return MarginTyped(popup, context, kBackSide);
  *handled = FALSE;
  return 0;
}

// The range warning of a side: the heading, a blank line and the side's
// limits in the unit shown.
void RangeWarning(HWND popup, const Side& side) {
  const bool inches = !InMm(popup);
  int32_t lo = 0, hi = 0;
  LimitsOf(side, inches, &lo, &hi);
  WCHAR heading[UI_POOL_SLOT_CHARS + 1] = {};
  WCHAR caption[UI_POOL_SLOT_CHARS + 1] = {};
  Ui_GetMessageText(kHeadingSlot, heading, UI_POOL_SLOT_CHARS + 1);
  Ui_GetMessageText(1, caption, UI_POOL_SLOT_CHARS + 1);
  // The sentence comes from the message pool and holds the format places, so its places must match
  // the arguments below: two numbers for millimetres, four parts for inches.
  std::u16string range =
      Ui_GetPoolSlotText(Ui_GetMessagePool(), inches ? kInchRangeSlot : kMmRangeSlot);
  WCHAR line[2 * UI_POOL_SLOT_CHARS] = {};
  if (inches) {
    // The hundredths are written with their two digits.
    for (size_t at = range.find(u"%02d"); at != std::u16string::npos; at = range.find(u"%02d"))
      range.replace(at, 4, u"%s");
    // The fractions are made into text beforehand to keep their leading zero: a limit of 105
    // becomes 1 and "05" and reads 1.05, not 1.5.
    WCHAR loPart[4] = {}, hiPart[4] = {};
    wsprintfW(loPart, u"%02d", static_cast<int>(lo % 100));
    wsprintfW(hiPart, u"%02d", static_cast<int>(hi % 100));
    Ui_SafeFormat(line, 2 * UI_POOL_SLOT_CHARS, range.c_str(),
                  {Ui_FormatArg::Int(lo / 100), Ui_FormatArg::Str(loPart),
                   Ui_FormatArg::Int(hi / 100), Ui_FormatArg::Str(hiPart)});
  } else {
    Ui_SafeFormat(line, 2 * UI_POOL_SLOT_CHARS, range.c_str(),
                  {Ui_FormatArg::Int(lo), Ui_FormatArg::Int(hi)});
  }
  const std::u16string text = std::u16string(heading) + u"\n\n" + line;
  MessageBoxW(popup, text.c_str(), caption, MB_ICONWARNING);
}

// FALSE refuses the OK after a warning, with the focus on the edit at fault. Without settings
// there is nothing to store and the OK passes.
BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return TRUE;
  s->byBindingUnit = InMm(popup) ? 0 : 1;
  s->bBindingSame = IsDlgButtonChecked(popup, kSame) == BST_CHECKED ? 1 : 0;
  // Called without clamping, so a margin out of range is reported instead of being changed
  // silently. An empty edit returns 0 as well and gets the same warning.
  if (!StoreSide(popup, context, kFrontSide, false)) {
    RangeWarning(popup, kFrontSide);
    Ui_MoveFocusTo(popup, kFront);
    return FALSE;
  }
  // With "same" on, the back takes the front's stored margins, and its own edit is neither read
  // nor tested.
  if (s->bBindingSame) {
    s->nBindingDown = s->nBindingUp;
    s->nBindingDown_Inch = s->nBindingUp_Inch;
  } else if (!StoreSide(popup, context, kBackSide, false)) {
    RangeWarning(popup, kBackSide);
    Ui_MoveFocusTo(popup, kBack);
    return FALSE;
  }
  s->nBindingMode = IsDlgButtonChecked(popup, kParallel) == BST_CHECKED ? 0 : 1;
  return TRUE;
}

// Copies from d just the members this popup edits; the rest of s stays as it is.
void Defaults(OEMDEV* s, const OEMDEV* d) {
  s->nBindingMode = d->nBindingMode;
  s->bBindingSame = d->bBindingSame;
  s->nBindingUp = d->nBindingUp;
  s->nBindingDown = d->nBindingDown;
  s->byBindingUnit = d->byBindingUnit;
  // The inch fields are derived from the millimetre defaults and not taken from d, so the two
  // always agree here: 25 mm gives 98 hundredths.
  s->nBindingUp_Inch = static_cast<SHORT>(Pop_BindingMmToInch(s->nBindingUp));
  s->nBindingDown_Inch = static_cast<SHORT>(Pop_BindingMmToInch(s->nBindingDown));
  if (s->bBindingSame) {
    s->nBindingDown = s->nBindingUp;
    s->nBindingDown_Inch = s->nBindingUp_Inch;
  }
}

// Shows the settings again after they were changed as a whole, for instance by Defaults, and
// repaints the picture for the mode.
void Refresh(HWND popup, const void* context) {
  ShowAll(popup, context);
  InvalidateRect(GetDlgItem(popup, kPicture), nullptr, TRUE);
}

Pop_PopupDesc MakeDesc() {
  // Members not assigned below stay zero or null.
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_SetBindShift";
  d.HelpContext = 2290;
  d.ClipBanner = u"Binding Margin Settings Dialog";
  d.ClipItems = kClipItems;
  // Prepare and Cancel in this file keep and restore the copy of the settings themselves.
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_BACKUP;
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

int32_t Pop_BindingMmToInch(int32_t millimetres) {
  // Adding 127, half of 254, rounds to the nearest hundredth for margins of 0 and up: 25 mm is
  // 25127 / 254, which gives 98.
  return (millimetres * 1000 + 127) / 254;
}

int32_t Pop_BindingInchToMm(int32_t hundredths) {
  // Rounds twice, first to tenths of a millimetre and then to whole ones, which can differ from
  // rounding once. 53 hundredths are 13.462 mm: the first step gives 135 tenths, the second 14 mm,
  // where a single rounding would give 13.
  return ((hundredths * 254 + 50) / 100 + 5) / 10;
}

void Pop_BindingShiftModeBitmaps(int mode, int sheetOrientation, int feedCode, int* image,
                                 int* mask) {
  // Parallel: the first picture of each case; stretch: the same case six
  // ids on (1030 to 1035) or four (1078, 1080). Masks follow by twelve, or
  // are the next id.
  int picture = 0;
  // Each orientation has its own set of feed codes, and a code not listed falls to the last
  // picture of its branch, 1024 or 1027.
  if (sheetOrientation == 1) {
    picture = feedCode == 1 || feedCode == 16   ? 1025
              : feedCode == 6 || feedCode == 17 ? 1026
              : feedCode == 7                   ? 1074
                                                : 1024;
  } else {
    picture = feedCode == 2 || feedCode == 17   ? 1029
              : feedCode == 3                   ? 1076
              : feedCode == 5 || feedCode == 16 ? 1028
                                                : 1027;
  }
  // Marks the pictures numbered from 1074, which use other offsets. Orientation 1 with feed 7 in
  // stretch gives 1074 + 4 = 1078 and mask 1079; with feed 1 it gives 1025 + 6 = 1031 and mask
  // 1043.
  const bool wide = picture >= 1074;
  if (mode == 1) picture += wide ? 4 : 6;
  // Either pointer may be null when the caller needs just one of the ids.
  if (image) *image = picture;
  if (mask) *mask = wide ? picture + 1 : picture + 12;
}

void Pop_DrawMaskedBitmap(const DRAWITEMSTRUCT* item, int imageId, int maskId) {
  if (!item) return;
  HINSTANCE library = Ui_GetImageLibrary();
  HBITMAP image = LoadBitmapW(library, MAKEINTRESOURCEW(imageId));
  HBITMAP mask = LoadBitmapW(library, MAKEINTRESOURCEW(maskId));
  // Both bitmaps are needed for drawing. If one fails to load nothing is drawn, and the other is
  // still released below.
  if (image && mask) {
    BITMAP size = {};
    GetObjectW(image, sizeof size, &size);
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ previous = SelectObject(memory, mask);
    // The AND with the mask blackens the area the picture will fill and keeps the background where
    // the mask is white. The XOR that follows then puts the image into the black area, so the
    // order matters. Both copies use the bitmap's own size, without scaling to the control.
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, size.bmWidth, size.bmHeight, memory, 0,
           0, SRCAND);
    SelectObject(memory, image);
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, size.bmWidth, size.bmHeight, memory, 0,
           0, SRCINVERT);
    // Takes the image out of the memory DC, since a bitmap cannot be deleted while it is selected
    // into one.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
}

INT_PTR CALLBACK Pop_BindingMarginSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
