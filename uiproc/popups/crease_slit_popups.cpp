// The "Crease Setting" (3700) and "Slit Setting" (3650) popups of the
// Finish page. Both keep each length twice, in tenths of a millimetre and
// in thousandths of an inch, and show it in the unit the user chose; a
// process-wide flag keeps the popup from storing while it rewrites its own
// texts. The crease positions' ranges follow from the output paper length
// and the positions before them; the slit's OK compares what the slit
// leaves of the sheet with the limits of the finishing chosen with it.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "common/decimal_text.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/finishing_popups.h"

namespace {

constexpr int kTextChars = 64;
constexpr int kBoundChars = 32;

// ---- shared ----

Pop_NumberFormat FormatOf(int unit) {
  return unit == 1 ? Ui_FormatThousandths : Ui_FormatTenths;
}

// The edit's text cut at its first character that is not part of a
// number, as the unit reads it; false when it does not read.
bool ReadTyped(HWND dialog, int editId, bool inches, LONG* value) {
  // One element more than kTextChars, because GetDlgItemTextW counts the closing null in its
  // limit: up to 64 characters are read and the buffer stays terminated.
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(dialog, editId, text, kTextChars + 1);
  if (!text[0]) return false;
  return (inches ? Ui_ParseThousandths(text, value) : Ui_ParseTenths(text, value)) != FALSE;
}

// Moves the edit's up-down to the typed value (unless the up-down wrote
// it).
void FollowTyped(HWND dialog, const void* context, int editId, int upDownId, bool inches) {
  // Runs before the range check of the store, so the up-down is sent even a value the store will
  // refuse; text that does not read leaves it where it was.
  LONG value = 0;
  if (ReadTyped(dialog, editId, inches, &value))
    Pop_UpDownFollowEdit(dialog, context, upDownId, value);
}

// Handles one arrow click of an up-down. The caller passes the state of the unit button, so the
// step is written in the same format as the text already in the edit.
int StepInUnit(const NMUPDOWN* step, const void* context, bool millimetres) {
  return Pop_UpDownDeltaToText(step, context, millimetres ? Ui_FormatTenths : Ui_FormatThousandths);
}

// The heading of MessageStr slot 2 with each backslash and the character
// after it made a blank and a line feed.
std::u16string Heading() {
  WCHAR heading[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_HEADING, heading, UI_POOL_SLOT_CHARS);
  std::u16string out;
  for (const WCHAR* at = heading; *at; ++at) {
    // A backslash followed by another character swallows that character, whichever it is. A
    // backslash that ends the text has nothing after it and is copied as it stands.
    if (*at == u'\\' && at[1]) {
      out += u' ';
      out += u'\n';
      ++at;
    } else {
      out += *at;
    }
  }
  return out;
}

}  // namespace

// Scans for the first character that is not a digit or an allowed sign or point. "12.5" scans to
// its end and gives false; "12a" stops at the a, hands the text to Ui_KeepNumericPrefix and gives
// true. On true the typing handlers return at once and store nothing for that notification. The
// scan checks characters, not form, so "1-2" passes here.
bool Pop_CutToNumber(HWND dialog, int editId, BOOL allowMinus, BOOL allowPoint) {
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(dialog, editId, text, kTextChars + 1);
  const WCHAR* at = text;
  while ((*at >= u'0' && *at <= u'9') || (allowMinus && *at == u'-') || (allowPoint && *at == u'.'))
    ++at;
  if (!*at) return false;
  Ui_KeepNumericPrefix(dialog, editId, text, allowMinus, allowPoint);
  return true;
}

// ---- lengths in both units ----

int Pop_StoreUnitLength(HWND dialog, int editId, int unit, int32_t minimum, int32_t maximum,
                        SHORT* millimetres, SHORT* inches, BOOL rewriting) {
  // Turns the edit's text into the same length in both units. Gives 0, with both fields untouched,
  // for a text that is empty, does not read or lies outside the limits; gives 1 otherwise. The
  // limits come in tenths of a millimetre whatever the unit, and both ends count as inside.
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(dialog, editId, text, kTextChars + 1);
  if (!text[0]) return 0;
  int32_t inchLow = 0, inchHigh = 0;
  // The inch limits are derived in either unit: the inch branch checks the typed value against
  // them, and the millimetre branch clamps its converted value to them.
  Pop_MmRangeToInch(1, &inchLow, &inchHigh, minimum, maximum);
  int32_t mm = 0, mil = 0;
  LONG value = 0;
  if (unit == 1) {
    if (!Ui_ParseThousandths(text, &value) || value < inchLow || value > inchHigh) return 0;
    mil = value;
    Pop_MilToTenthMmSigned(mil, &mm);
  } else {
    if (!Ui_ParseTenths(text, &value) || value < minimum || value > maximum) return 0;
    mm = value;
    Pop_TenthMmToMilSigned(mm, &mil);
    // Rounding could carry a converted limit just past the inch limit. Without the clamp, a length
    // accepted in millimetres could be refused once the popup shows it in inches.
    mil = std::clamp(mil, inchLow, inchHigh);
  }
  // While the popup rewrites its own texts, the check still runs and gives 1 for a good value, but
  // the fields keep their content. Otherwise a value rounded for display in one unit would be
  // converted back over the stored value of the other.
  if (!rewriting) {
    if (millimetres) *millimetres = static_cast<SHORT>(mm);
    if (inches) *inches = static_cast<SHORT>(mil);
  }
  return 1;
}

// Picks the stored field of the shown unit and converts nothing, so switching units back and forth
// does not shift a length. SetDlgItemTextW makes the edit send EN_CHANGE before it returns, which
// is why callers raise their rewriting flag around this.
void Pop_ShowUnitLength(HWND dialog, int editId, int upDownId, int unit, SHORT millimetres,
                        SHORT inches) {
  WCHAR text[kTextChars] = {};
  const int32_t value = unit == 1 ? inches : millimetres;
  FormatOf(unit)(value, text, kTextChars);
  SetDlgItemTextW(dialog, editId, text);
  Pop_UpDownSetPos32(dialog, upDownId, value);
}

// ======================= Crease Setting =======================

namespace {

constexpr int kCreaseTemplate = 3700;
constexpr int kCreaseCount = 3709;
constexpr int kCreaseMm = 3705;
constexpr int kCreaseInch = 3706;
// In tenths of a millimetre: a crease lies between 7.0 mm and 290.0 mm, unless Pop_CreaseRangesFor
// changes the range for the paper or for the other creases.
constexpr int32_t kCreaseLowest = 70;
constexpr int32_t kCreaseHighest = 2900;

// One crease position: its five controls, the two fields that hold its length, and the message
// slot whose text serves as the format of its range warning. The member pointers let one loop
// serve all four positions.
struct CreaseRow {
  int Label, Edit, Spin, Unit, Range;
  SHORT OEMDEV::*Millimetres;
  SHORT OEMDEV::*Inches;
  int Slot;
};
const CreaseRow kCreaseRows[4] = {
    {3710, 3711, 3712, 3713, 3726, &OEMDEV::nCrease_One_Pos_MM, &OEMDEV::nCrease_One_Pos_IN, 468},
    {3714, 3715, 3716, 3717, 3727, &OEMDEV::nCrease_Two_Pos_MM, &OEMDEV::nCrease_Two_Pos_IN, 469},
    {3718, 3719, 3720, 3721, 3728, &OEMDEV::nCrease_Tri_Pos_MM, &OEMDEV::nCrease_Tri_Pos_IN, 470},
    {3722, 3723, 3724, 3725, 3729, &OEMDEV::nCrease_For_Pos_MM, &OEMDEV::nCrease_For_Pos_IN, 471},
};

// Two lists in one array: pairs of control and help number closed by 0, 0, then the controls to
// disable when settings may not be changed, closed by a single 0. CreaseEnables walks the second
// list up to that 0, so it must stay last and contain no other zero.
const int32_t kCreaseHelp[] = {
    3700, 12620, 3704, 12627, 3705, 12627, 3706, 12627, 3707, -1, 3708, 12622, 3709, 12622, 3710,
    12623, 3711, 12623, 3712, 12623, 3713, 12623, 3726, 12623, 3714, 12624, 3715, 12624, 3716,
    12624, 3717, 12624, 3727, 12624, 3718, 12625, 3719, 12625, 3720, 12625, 3721, 12625, 3728,
    12625, 3722, 12626, 3723, 12626, 3724, 12626, 3725, 12626, 3729, 12626, 1069, -1, 1032,
    POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    3704, 3705, 3706, 3707, 3708, 3709, 3710, 3711, 3712, 3713, 3714, 3715, 3716, 3717, 3718, 3719,
    3720, 3721, 3722, 3723, 3724, 3725, 1032, 3726, 3727, 3728, 3729, 0};

// The ranges last computed, in tenths of a millimetre. StoreCreasePosition checks against them and
// Pop_CurrentCreaseRanges hands them out, so they have to be recomputed whenever the count, the
// paper or an earlier position changes.
Pop_CreaseRanges g_creaseRanges = {
    {kCreaseLowest, kCreaseLowest, kCreaseLowest, kCreaseLowest},
    {kCreaseHighest, kCreaseHighest, kCreaseHighest, kCreaseHighest}};
// True while the popup writes its own edit texts; StoreCreasePosition passes it on so that the
// resulting EN_CHANGE messages leave the settings alone.
bool g_creaseRewriting = false;
HWND g_creaseHints = nullptr;

HWND CreaseHints(HWND, const void*) {
  return g_creaseHints;
}

bool CreaseMillimetres(HWND popup) {
  return IsDlgButtonChecked(popup, kCreaseMm) == BST_CHECKED;
}

// Shows the ranges in the unit of the settings: range texts, edit limits,
// up-down ranges and unit labels.
void ShowCreaseRanges(HWND popup, const OEMDEV* s) {
  const int unit = s->nCreaseUnit;
  int32_t spinLow = 0, spinHigh = 0;
  // The up-downs get the overall limits of 7.0 to 290.0 mm rather than the narrower range of their
  // row; the row's own range is shown in its label and enforced when the value is stored.
  Pop_MmRangeToInch(unit, &spinLow, &spinHigh, kCreaseLowest, kCreaseHighest);
  for (int k = 0; k < 4; ++k) {
    const CreaseRow& row = kCreaseRows[k];
    int32_t low = 0, high = 0;
    Pop_MmRangeToInch(unit, &low, &high, g_creaseRanges.Minimum[k], g_creaseRanges.Maximum[k]);
    WCHAR lowText[kBoundChars] = {}, highText[kBoundChars] = {};
    FormatOf(unit)(low, lowText, kBoundChars);
    FormatOf(unit)(high, highText, kBoundChars);
    WCHAR range[POP_RANGE_LABEL_CHARS] = {};
    Ui_SafeFormat(range, POP_RANGE_LABEL_CHARS, u"[%s...%s]",
                  {Ui_FormatArg::Str(lowText), Ui_FormatArg::Str(highText)});
    SetDlgItemTextW(popup, row.Range, range);
    // Either bound may have the longer text, so both are measured: with bounds reading 7.0 and
    // 290.0 the edit takes five characters.
    Ui_LimitText(popup, row.Edit,
                 static_cast<int>(std::max(std::char_traits<char16_t>::length(lowText),
                                           std::char_traits<char16_t>::length(highText))));
    // The upper bound is passed before the lower one, the reverse of the order Pop_MmRangeToInch
    // uses.
    Pop_UpDownSetRange32(popup, row.Spin, spinHigh, spinLow);
    SetDlgItemTextW(popup, row.Unit, unit == 1 ? u"inch" : u"mm");
  }
}

// The typed values of the four edits in tenths of a millimetre (INT32_MIN
// for one that does not read).
void TypedCreasePositions(HWND popup, int unit, int32_t* typed) {
  for (int k = 0; k < 4; ++k) {
    // INT32_MIN marks a position with nothing usable in its edit; Pop_CreaseRangesFor then relies
    // on the stored value. Zero could not serve as the mark, since it can be typed.
    typed[k] = INT32_MIN;
    if (!Pop_IsWellFormedNumber(nullptr, popup, kCreaseRows[k].Edit)) continue;
    LONG value = 0;
    if (!ReadTyped(popup, kCreaseRows[k].Edit, unit == 1, &value)) continue;
    int32_t mm = value;
    if (unit == 1) Pop_MilToTenthMmSigned(value, &mm);
    typed[k] = mm;
  }
}

// Combines the stored settings, the output paper length and the texts now in the edits into new
// ranges, keeps them in g_creaseRanges and shows them. The edits are read in the unit of the
// settings, not by the unit buttons.
void ComputeCreaseRanges(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  int32_t typed[4];
  TypedCreasePositions(popup, s->nCreaseUnit, typed);
  g_creaseRanges = Pop_CreaseRangesFor(s, s->sizOutPaper.cy, typed);
  ShowCreaseRanges(popup, s);
}

void CreaseEnables(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  // The stored count is one less than the number of creases: 0 enables the first row, 2 the first
  // three, 3 all four. The unsigned cast turns a negative count into a large number, -1 into
  // 65535, which disables all the rows instead of passing the n <= 3 tests.
  const auto n = static_cast<uint16_t>(s->nCreasePos);
  const bool rows[4] = {n <= 3, n >= 1 && n <= 3, n == 2 || n == 3, n == 3};
  for (int k = 0; k < 4; ++k) {
    const CreaseRow& r = kCreaseRows[k];
    for (int id : {r.Label, r.Edit, r.Spin, r.Unit, r.Range})
      Ui_EnableControl(popup, id, rows[k] ? TRUE : FALSE);
  }
  // Has to come after the loop above, which would otherwise enable rows again for a user who may
  // not change settings.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kCreaseHelp); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// Saves the flag and puts back what it found instead of clearing it, so a caller that has already
// raised it, such as CreaseUnitClicked, stays protected after this returns.
void WriteCreasePositions(HWND popup, const OEMDEV* s) {
  const bool was = g_creaseRewriting;
  g_creaseRewriting = true;
  for (const CreaseRow& r : kCreaseRows)
    Pop_ShowUnitLength(popup, r.Edit, r.Spin, s->nCreaseUnit, s->*r.Millimetres, s->*r.Inches);
  g_creaseRewriting = was;
}

void ShowCreaseUnit(HWND popup, const OEMDEV* s) {
  // With any other stored unit both buttons keep their state, although the texts are then
  // formatted as millimetres.
  if (s->nCreaseUnit == 0 || s->nCreaseUnit == 1) {
    CheckDlgButton(popup, kCreaseMm, s->nCreaseUnit == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(popup, kCreaseInch, s->nCreaseUnit == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Checks against g_creaseRanges as they stand, so a caller that has just changed an earlier
// position must recompute the ranges before it stores the next one.
int StoreCreasePosition(HWND popup, OEMDEV* s, int k) {
  const CreaseRow& r = kCreaseRows[k];
  return Pop_StoreUnitLength(popup, r.Edit, s->nCreaseUnit, g_creaseRanges.Minimum[k],
                             g_creaseRanges.Maximum[k], &(s->*r.Millimetres), &(s->*r.Inches),
                             g_creaseRewriting ? TRUE : FALSE);
}

void CreasePrepare(HWND popup, const void* context) {
  g_creaseHints = CreateToolWnd(popup);
  g_creaseRewriting = false;
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  ComputeCreaseRanges(popup, context);
  Ui_ComboResetContent(popup, kCreaseCount);
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("Crease_cb"));
  // The catalogue rows end at one with an empty keyword, and a null table leaves the list empty.
  // The item data points at the catalogue row itself, so the rows must outlive the popup.
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kCreaseCount, 0, row->Text));
    Ui_ComboSetItemData(popup, kCreaseCount, at, reinterpret_cast<LPARAM>(row));
  }
  // The unit buttons are set before the texts are written: each text sends EN_CHANGE, and
  // CreasePositionTyped asks the buttons which unit to read it in.
  ShowCreaseUnit(popup, s);
  Pop_SelectOptionValue(popup, kCreaseCount, s->nCreasePos);
  WriteCreasePositions(popup, s);
  CreaseEnables(popup, context);
}

INT_PTR CreaseCountChanged(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  // The new count is put into the settings before DoConstraints runs, so that the pass judges the
  // state the user asked for. On a refusal both the setting and the list go back to the old value
  // kept here.
  const SHORT old = s->nCreasePos;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, kCreaseCount, &value))
    s->nCreasePos = static_cast<SHORT>(value);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_creaseHints, kCreaseCount, -1, 0))) {
    s->nCreasePos = old;
    Pop_SelectOptionValue(popup, kCreaseCount, old);
  }
  // Done after a refusal as well as after a change, since the count decides both how many rows are
  // enabled and how much room each position must leave for the later ones.
  ComputeCreaseRanges(popup, context);
  CreaseEnables(popup, context);
  return 1;
}

INT_PTR CreaseUnitClicked(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  // Raised by hand because the ranges and texts are both redone below. WriteCreasePositions
  // restores the flag to the true it finds, so it must be cleared explicitly at the end.
  g_creaseRewriting = true;
  if (IsDlgButtonChecked(popup, kCreaseMm) == BST_CHECKED)
    s->nCreaseUnit = 0;
  else if (IsDlgButtonChecked(popup, kCreaseInch) == BST_CHECKED)
    s->nCreaseUnit = 1;
  ComputeCreaseRanges(popup, context);
  WriteCreasePositions(popup, s);
  g_creaseRewriting = false;
  return 1;
}

INT_PTR CreasePositionTyped(HWND popup, const void* context, const CreaseRow& row) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || Pop_CutToNumber(popup, row.Edit, TRUE, TRUE)) return 1;
  FollowTyped(popup, context, row.Edit, row.Spin, !CreaseMillimetres(popup));
  // Goes through all four positions, since changing one moves the ranges of those after it. Each
  // successful store recomputes the ranges before the next position is checked. With two creases
  // at 100.0 and 140.0 mm, typing 150.0 in the first raises the second's minimum to 151.0, so the
  // second is no longer accepted and OK will warn about it.
  for (int k = 0; k < 4; ++k)
    if (StoreCreasePosition(popup, s, k)) ComputeCreaseRanges(popup, context);
  return 1;
}

// Expects bounds already converted to the given unit; it formats them but does not convert. The
// slot's text is a format that takes the finished range as its one string.
void ShowCreaseRangeWarning(HWND popup, int unit, int32_t minimum, int32_t maximum, int slot) {
  WCHAR low[kBoundChars] = {}, high[kBoundChars] = {};
  FormatOf(unit)(minimum, low, kBoundChars);
  FormatOf(unit)(maximum, high, kBoundChars);
  // Two bounds of at most 31 characters, the nine characters of "inch-" and "inch" and the closing
  // null make 72, which fits the 80 elements here.
  WCHAR range[2 * kBoundChars + 16] = {};
  Ui_SafeFormat(range, static_cast<int>(std::size(range)),
                unit == 1 ? u"%sinch-%sinch" : u"%smm-%smm",
                {Ui_FormatArg::Str(low), Ui_FormatArg::Str(high)});
  WCHAR format[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, format, UI_POOL_SLOT_CHARS);
  WCHAR message[UI_POOL_SLOT_CHARS + std::size(range)] = {};
  Ui_SafeFormat(message, static_cast<int>(std::size(message)), format, {Ui_FormatArg::Str(range)});
  std::u16string text = Heading();
  text += u"\n\n";
  text += message;
  WCHAR caption[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_CAPTION, caption, UI_POOL_SLOT_CHARS);
  MessageBoxW(popup, text.c_str(), caption, MB_ICONWARNING);
}

BOOL CreaseOkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  // Unit and count are read from the controls once more, so the check below works with what the
  // popup shows. If neither button is checked, or the list gives no value, the stored setting
  // stays.
  if (IsDlgButtonChecked(popup, kCreaseMm) == BST_CHECKED)
    s->nCreaseUnit = 0;
  else if (IsDlgButtonChecked(popup, kCreaseInch) == BST_CHECKED)
    s->nCreaseUnit = 1;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, kCreaseCount, &value))
    s->nCreasePos = static_cast<SHORT>(value);
  // The count is also the index of the last position in use: 2 checks rows 0, 1 and 2. A count
  // outside 0 to 3 has just the first row checked. Rows past the last are not looked at, so
  // leftover text in a disabled edit cannot block OK.
  const int last = s->nCreasePos >= 0 && s->nCreasePos <= 3 ? s->nCreasePos : 0;
  for (int k = 0; k <= last; ++k) {
    // Stores as it checks, so positions before the failing one are already in the settings when
    // the warning appears. The first failure ends the check with the focus on its edit.
    if (StoreCreasePosition(popup, s, k)) continue;
    int32_t low = 0, high = 0;
    Pop_MmRangeToInch(s->nCreaseUnit, &low, &high, g_creaseRanges.Minimum[k],
                      g_creaseRanges.Maximum[k]);
    ShowCreaseRangeWarning(popup, s->nCreaseUnit, low, high, kCreaseRows[k].Slot);
    Ui_FocusControl(popup, kCreaseRows[k].Edit);
    return FALSE;
  }
  return TRUE;
}

INT_PTR CreaseDefault(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  // Copied separately from the block below. That block is measured by field offsets, so a field
  // inserted in OEMDEV between the unit and the fourth inch position would be reset too, and one
  // moved out of it would not.
  s->bCreaseSide = d->bCreaseSide;
  // The ten fields from the unit to the fourth position lie together.
  std::memcpy(&s->nCreaseUnit, &d->nCreaseUnit,
              offsetof(OEMDEV, nCrease_For_Pos_IN) + sizeof(SHORT) - offsetof(OEMDEV, nCreaseUnit));
  ShowCreaseUnit(popup, s);
  Pop_SelectOptionValue(popup, kCreaseCount, s->nCreasePos);
  // The texts come before the ranges because ComputeCreaseRanges also reads the edits; computed
  // first, the ranges would be influenced by the positions just discarded.
  WriteCreasePositions(popup, s);
  ComputeCreaseRanges(popup, context);
  CreaseEnables(popup, context);
  return 1;
}

const CreaseRow* CreaseRowOfEdit(int id) {
  for (const CreaseRow& r : kCreaseRows)
    if (r.Edit == id) return &r;
  return nullptr;
}

// Takes the messages particular to this popup. Setting *handled claims a message; a return without
// setting it leaves the message to Pop_RunPopup. The result value alone does not tell the two
// apart, as 0 is returned in both cases.
INT_PTR CreaseOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_creaseHints = nullptr;
      return 0;
    // Works without the context, because Windows sends this message for an owner-drawn combo box
    // while the dialog is being created, before WM_INITDIALOG.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kCreaseCount)) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kCreaseCount)) return 0;
      Pop_DrawIconButton(item);
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return StepInUnit(reinterpret_cast<const NMUPDOWN*>(lParam), context,
                        CreaseMillimetres(popup));
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // A command without a context is claimed and dropped, since the handlers below have no settings
  // to work on.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // CBN_SELENDOK is sent for a choice made by the user, not for a selection set by the program, so
  // putting the old item back after a refusal does not start the handler again.
  if (id == kCreaseCount && code == CBN_SELENDOK) return CreaseCountChanged(popup, context);
  if ((id == kCreaseMm || id == kCreaseInch) && code == BN_CLICKED)
    return CreaseUnitClicked(popup, context);
  if (code == EN_CHANGE)
    if (const CreaseRow* row = CreaseRowOfEdit(id))
      return CreasePositionTyped(popup, context, *row);
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return CreaseDefault(popup, context);
  *handled = FALSE;
  return 0;
}

// Ties the functions above to the shared popup procedure. The descriptor starts zeroed, so a
// member not set here, such as Flags, is zero.
Pop_PopupDesc MakeCreaseDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kCreaseTemplate;
  d.HelpTable = kCreaseHelp;
  d.DispStrings = "Dlg_CreaseSetting";
  d.HelpContext = 12620;
  d.ClipBanner = POP_FINISHING_CLIP_BANNER;
  d.ClipItems = Pop_FinishingClipItems;
  d.HintWindow = CreaseHints;
  d.Prepare = CreasePrepare;
  d.Own = CreaseOwn;
  d.OkCheck = CreaseOkCheck;
  return d;
}
const Pop_PopupDesc kCreaseDesc = MakeCreaseDesc();

}  // namespace

Pop_CreaseRanges Pop_CreaseRangesFor(const OEMDEV* settings, int32_t paperLength,
                                     const int32_t* typed) {
  Pop_CreaseRanges r = {{kCreaseLowest, kCreaseLowest, kCreaseLowest, kCreaseLowest},
                        {kCreaseHighest, kCreaseHighest, kCreaseHighest, kCreaseHighest}};
  // Without settings, or with a count outside 0 to 3, the full 7.0 to 290.0 mm is given for all
  // four positions. Positions beyond the count keep that range in the normal case too.
  if (!settings) return r;
  const int32_t n = settings->nCreasePos;
  if (n < 0 || n > 3) return r;
  const int32_t length = paperLength;
  // The paper length bounds the first crease from one side or the other. 297.0 mm gives a maximum
  // of 2970 - 460 = 2510; 420.0 mm gives a minimum of 4200 - 3300 = 900. Lengths outside both
  // windows leave the full range.
  if (length >= 2400 && length < 3360) r.Maximum[0] = length - 460;
  if (length >= 3360 && length <= 4880) r.Minimum[0] = length - 3300;
  // Keeps 1.0 mm free for each crease that follows: with three creases (n = 2) on 297.0 mm paper
  // the first may go up to 2510 - 20 = 2490.
  r.Maximum[0] -= 10 * n;
  r.Minimum[0] = std::min(r.Minimum[0], kCreaseHighest);
  r.Maximum[0] = std::min(r.Maximum[0], kCreaseHighest);
  const int32_t top = length >= 2400 && length <= 3359 ? length - 460 : kCreaseHighest;
  // k counts positions from 1, so k - 1 is its own index and k - 2 that of the one before. The
  // order matters: each range is built on the finished range of its predecessor.
  for (int k = 2; k <= n + 1; ++k) {
    const int before = k - 2;
    int32_t p = settings->*kCreaseRows[before].Millimetres;
    // A typed value outside its range has not been stored, so the stored one no longer matches the
    // edit; the nearest allowed value is used instead. With n = 1 and the full range, the first
    // crease allows 70 to 2890: typing 3000 counts as 2890, typing 20 as 70. std::clamp requires
    // its lower bound not to exceed the upper one, hence the std::max.
    if (typed && typed[before] != INT32_MIN &&
        (typed[before] < r.Minimum[before] || typed[before] > r.Maximum[before]))
      p = std::clamp(typed[before], r.Minimum[before],
                     std::max(r.Minimum[before], r.Maximum[before]));
    // At least 1.0 mm beyond the crease before: a first crease at 1000 gives the second a minimum
    // of 1010.
    r.Minimum[k - 1] = std::min(p + 10, kCreaseHighest);
    // Leaves 1.0 mm for each later crease. With n = 2 and a top of 2510, the second ends at 2500
    // and the third at 2510.
    r.Maximum[k - 1] = std::min(top - 10 * (n + 1 - k), kCreaseHighest);
  }
  return r;
}

// Points at the live ranges, not at a copy: the content changes with the next computation. Until a
// first one has run, it is the full range for all four.
const Pop_CreaseRanges* Pop_CurrentCreaseRanges(void) {
  return &g_creaseRanges;
}

INT_PTR CALLBACK Pop_CreaseSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kCreaseDesc, popup, message, wParam, lParam);
}

// ======================= Slit Setting =======================

namespace {

constexpr int kSlitTemplate = 3650;
constexpr int kSlitPages = 3656;
constexpr int kSlitTrim = 3652;
constexpr int kSlitMm = 3671;
constexpr int kSlitInch = 3672;
constexpr int kSlitStops[] = {3665, 3673};
// If this message slot has no text, the checks that depend on it still refuse OK and move the
// focus, but show no message.
constexpr int kSlitGeneralSlot = 455;

// One slit length with its controls, fields and fixed limits in tenths of a millimetre. Unlike the
// crease ranges, these do not depend on the paper or on each other. SlitLengthTyped and
// SlitOkCheck recognise entries by address, so they must be passed by reference and not copied.
struct SlitLength {
  int Edit, Spin, Label;
  int32_t Minimum, Maximum;
  SHORT OEMDEV::*Millimetres;
  SHORT OEMDEV::*Inches;
  int Slot;  // the range warning (millimetres; inches one more)
};
const SlitLength kTop = {
    3658, 3659, 3660, 50, 260, &OEMDEV::nTopSlitPostionMM, &OEMDEV::nTopSlitPostionIN, 458};
const SlitLength kBottom = {
    3662, 3663, 3664, 50, 260, &OEMDEV::nBottomSlitPostionMM, &OEMDEV::nBottomSlitPostionIN, 460};
const SlitLength kBody = {
    3667, 3668, 3669, -10, 10, &OEMDEV::nBodySlitPostionMM, &OEMDEV::nBodySlitPostionIN, 462};
// SlitOkCheck goes through the lengths in this order, so when several are wrong, the first one
// here is reported.
const SlitLength* const kSlitLengths[] = {&kTop, &kBottom, &kBody};
const int kBottomRow[] = {3661, 3662, 3663, 3664};

// Built like kCreaseHelp: help pairs up to 0, 0, then the controls to disable when settings may
// not be changed, up to a single 0.
const int32_t kSlitHelp[] = {3650, 12710, 3651, 12711, 3652, 12711, 3654, 12712, 3655, 12712, 3656,
                             12712, 3657, 12713, 3658, 12713, 3659, 12713, 3660, 12713, 3661, 12714,
                             3662, 12714, 3663, 12714, 3664, 12714, 3666, 12715, 3667, 12715, 3668,
                             12715, 3669, 12715, 3670, 12716, 3671, 12716, 3672, 12716, 1069, -1,
                             1032, POP_HELP_DEFAULT, 0, 0,
                             // may not change settings
                             3651, 3652, 3654, 3655, 3656, 3657, 3658, 3659, 3660, 3661, 3662, 3663,
                             3664, 3666, 3667, 3668, 3669, 3670, 3671, 3672, 1032, 0};

bool g_slitRewriting = false;
HWND g_slitHints = nullptr;

HWND SlitHints(HWND, const void*) {
  return g_slitHints;
}

// The limits are constant, so this is needed just when the unit may have changed: on opening, on a
// unit click and on Default.
void ShowSlitRanges(HWND popup, const OEMDEV* s) {
  const int unit = s->nSlitUnit;
  for (const SlitLength* l : kSlitLengths) {
    int32_t low = 0, high = 0;
    Pop_MmRangeToInch(unit, &low, &high, l->Minimum, l->Maximum);
    WCHAR lowText[kBoundChars] = {}, highText[kBoundChars] = {};
    FormatOf(unit)(low, lowText, kBoundChars);
    FormatOf(unit)(high, highText, kBoundChars);
    // The lower bound can have the longer text: if the body's limits read -1.0 and 1.0, the minus
    // sign makes it four characters against three.
    Ui_LimitText(popup, l->Edit,
                 static_cast<int>(std::max(std::char_traits<char16_t>::length(lowText),
                                           std::char_traits<char16_t>::length(highText))));
    Pop_UpDownSetRange32(popup, l->Spin, high, low);
    WCHAR label[POP_RANGE_LABEL_CHARS] = {};
    Pop_FormatShiftRange(popup, unit == 1 ? 1 : 0, low, high, label, POP_RANGE_LABEL_CHARS);
    SetDlgItemTextW(popup, l->Label, label);
  }
}

void WriteSlitLengths(HWND popup, const OEMDEV* s) {
  const bool was = g_slitRewriting;
  g_slitRewriting = true;
  for (const SlitLength* l : kSlitLengths)
    Pop_ShowUnitLength(popup, l->Edit, l->Spin, s->nSlitUnit == 1 ? 1 : 0, s->*l->Millimetres,
                       s->*l->Inches);
  g_slitRewriting = was;
}

void ShowSlitUnit(HWND popup, const OEMDEV* s) {
  if (s->nSlitUnit == 0 || s->nSlitUnit == 1) {
    CheckDlgButton(popup, kSlitMm, s->nSlitUnit == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(popup, kSlitInch, s->nSlitUnit == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

// With perfect binding the bottom position is the top one.
void CoupleBottom(HWND popup, OEMDEV* s) {
  if (!s->bPerfectBinding) return;
  const bool inches = s->nSlitUnit == 1;
  // Compares the pair of the shown unit. If that differs, both units are copied together, so the
  // bottom's two fields go on describing the same length as the top's.
  const bool differs = inches ? s->nBottomSlitPostionIN != s->nTopSlitPostionIN
                              : s->nBottomSlitPostionMM != s->nTopSlitPostionMM;
  if (!differs) return;
  s->nBottomSlitPostionMM = s->nTopSlitPostionMM;
  s->nBottomSlitPostionIN = s->nTopSlitPostionIN;
  const bool was = g_slitRewriting;
  g_slitRewriting = true;
  Pop_ShowUnitLength(popup, kBottom.Edit, kBottom.Spin, inches ? 1 : 0, s->nBottomSlitPostionMM,
                     s->nBottomSlitPostionIN);
  g_slitRewriting = was;
}

// Disables the bottom row but does not enable it again, so without perfect binding the state left
// by others stands. Both callers run it after DoConstraints, so that the pass cannot undo it.
void DisableBottomWithBinding(HWND popup, const OEMDEV* s) {
  if (s->bPerfectBinding)
    for (int id : kBottomRow) Ui_EnableControl(popup, id, FALSE);
}

void FillSlitLists(HWND popup) {
  struct List {
    int Id;
    const char* Rows;
  };
  for (const List& list : {List{kSlitPages, "Slit_cb"}, List{kSlitTrim, "TrimPostion"}}) {
    // The trim list may be absent from the dialog; its filling, selection and reading are each
    // skipped in that case.
    if (!GetDlgItem(popup, list.Id)) continue;
    Ui_ComboResetContent(popup, list.Id);
    const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list.Rows));
    for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
      const auto at = static_cast<int>(Ui_ComboAddString(popup, list.Id, 0, row->Text));
      Ui_ComboSetItemData(popup, list.Id, at, reinterpret_cast<LPARAM>(row));
    }
  }
}

void SelectSlitLists(HWND popup, const OEMDEV* s) {
  Pop_SelectOptionValue(popup, kSlitPages, s->nSlit);
  if (GetDlgItem(popup, kSlitTrim)) Pop_SelectOptionValue(popup, kSlitTrim, s->nSlitTrimPosition);
}

void SlitPrepare(HWND popup, const void* context) {
  // Created first because the constraint pass below is given this window.
  g_slitHints = CreateToolWnd(popup);
  g_slitRewriting = false;
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, g_slitHints, 0, -1, 0);
  DispHintControl(popup, context, kSlitTemplate);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  if (!s) return;
  // The backup is taken before the bottom follows the top, so that Cancel
  // also takes that back.
  if (backup) std::memcpy(backup, s, sizeof(OEMDEV));
  CoupleBottom(popup, s);
  ShowSlitRanges(popup, s);
  FillSlitLists(popup);
  SelectSlitLists(popup, s);
  WriteSlitLengths(popup, s);
  ShowSlitUnit(popup, s);
  DisableBottomWithBinding(popup, s);
}

INT_PTR SlitPagesChanged(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  // Same pattern as the crease count: the new value is set, judged by the constraint pass, and
  // taken back in both settings and list when refused.
  const SHORT old = s->nSlit;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, kSlitPages, &value)) s->nSlit = static_cast<SHORT>(value);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_slitHints, kSlitPages, -1, 0))) {
    s->nSlit = old;
    Pop_SelectOptionValue(popup, kSlitPages, old);
  }
  DisableBottomWithBinding(popup, s);
  return 1;
}

INT_PTR SlitUnitClicked(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  g_slitRewriting = true;
  if (IsDlgButtonChecked(popup, kSlitMm) == BST_CHECKED)
    s->nSlitUnit = 0;
  else if (IsDlgButtonChecked(popup, kSlitInch) == BST_CHECKED)
    s->nSlitUnit = 1;
  // Nothing is converted on a unit change. Each length is stored in both units, so the limits,
  // labels and texts are merely shown again from the other field.
  ShowSlitRanges(popup, s);
  WriteSlitLengths(popup, s);
  ShowSlitUnit(popup, s);
  g_slitRewriting = false;
  return 1;
}

int StoreSlitLength(HWND popup, OEMDEV* s, const SlitLength& l) {
  return Pop_StoreUnitLength(popup, l.Edit, s->nSlitUnit == 1 ? 1 : 0, l.Minimum, l.Maximum,
                             &(s->*l.Millimetres), &(s->*l.Inches), g_slitRewriting ? TRUE : FALSE);
}

INT_PTR SlitLengthTyped(HWND popup, const void* context, const SlitLength& l) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || Pop_CutToNumber(popup, l.Edit, TRUE, TRUE)) return 1;
  FollowTyped(popup, context, l.Edit, l.Spin, IsDlgButtonChecked(popup, kSlitMm) != BST_CHECKED);
  // The body length is the one whose limits allow a negative value, so its text must also be well
  // formed before it is stored; top and bottom rely on the parse and their limits.
  if (&l != &kBody || Pop_IsWellFormedNumber(context, popup, l.Edit)) StoreSlitLength(popup, s, l);
  // The bottom follows the top as it is typed, but not while the popup rewrites its texts:
  // WriteSlitLengths writes the top first and the bottom in the same pass.
  if (&l == &kTop && !g_slitRewriting && s->bPerfectBinding) {
    CoupleBottom(popup, s);
    DispHintControl(popup, context, kSlitTemplate);
  }
  return 1;
}

// A warning of the OK check; false: not shown (its slot is empty).
void SlitWarning(HWND popup, int textSlot, int extraSlot) {
  Ui_MessageBoxPool(popup, 1, textSlot, extraSlot, MB_ICONWARNING, 0, 0);
}

BOOL SlitOkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  int32_t value = 0;
  if (GetDlgItem(popup, kSlitTrim) && Pop_SelectedOptionValue(popup, kSlitTrim, &value))
    s->nSlitTrimPosition = static_cast<SHORT>(value);
  if (Pop_SelectedOptionValue(popup, kSlitPages, &value)) s->nSlit = static_cast<SHORT>(value);
  if (IsDlgButtonChecked(popup, kSlitMm) == BST_CHECKED)
    s->nSlitUnit = 0;
  else if (IsDlgButtonChecked(popup, kSlitInch) == BST_CHECKED)
    s->nSlitUnit = 1;
  const bool inches = s->nSlitUnit == 1;
  const bool general = Ui_HasMessageText(kSlitGeneralSlot) != FALSE;
  // Common end of a failed check: shows the warning if allowed, puts the focus on the offending
  // edit and gives FALSE. The refusal stands even when nothing is shown.
  auto refuse = [&](int focus, int textSlot, int extraSlot, bool shown) {
    if (shown) SlitWarning(popup, textSlot, extraSlot);
    Ui_FocusControl(popup, focus);
    return FALSE;
  };
  const int difference = inches ? std::abs(s->nTopSlitPostionIN - s->nBottomSlitPostionIN)
                                : std::abs(s->nTopSlitPostionMM - s->nBottomSlitPostionMM);
  // Top and bottom may differ by 10.0 mm at most, 393 thousandths in inches. 200 against 100
  // passes, 200 against 90 is refused. This compares the stored fields, before the texts are read
  // again below.
  if (difference > (inches ? 393 : 100)) return refuse(kTop.Edit, inches ? 457 : 456, 0, general);
  for (const SlitLength* l : kSlitLengths) {
    const SHORT stored = s->*l->Millimetres;
    const bool wellFormed = l != &kBody || Pop_IsWellFormedNumber(context, popup, l->Edit);
    // Checks the stored millimetres as well as the text, so a setting that was already out of
    // range on opening is caught. StoreSlitLength comes last because it writes to the settings
    // when the text is good.
    if (stored < l->Minimum || stored > l->Maximum || !wellFormed || !StoreSlitLength(popup, s, *l))
      return refuse(l->Edit, 2, l->Slot + (inches ? 1 : 0), general);
  }
  const Pop_SlitRule rule = Pop_SlitWidthRule(s);
  if (!rule.Slot) return TRUE;
  // The first rule's warning needs the general slot, the others their own.
  const bool visible = rule.First ? general : Ui_HasMessageText(rule.Slot) != FALSE;
  if (visible) {
    WCHAR text[kBoundChars] = {};
    // The message names the total of top and bottom at which the limit is met. In inches it is
    // worked out afresh: the width is converted as the upper end of a range from 0, and the rule's
    // own inch limit is subtracted, instead of converting the millimetre result.
    if (inches) {
      int32_t low = 0, high = 0;
      Pop_MmRangeToInch(1, &low, &high, 0, Pop_SlitPaperWidth(s));
      Ui_FormatThousandths(high - rule.LimitInches, text, kBoundChars);
    } else {
      Ui_FormatTenths(rule.Value, text, kBoundChars);
    }
    Ui_MessageBoxPoolWithText(popup, 1, rule.Slot + (inches ? 1 : 0), 0, MB_ICONWARNING, text,
                              nullptr);
  }
  Ui_FocusControl(popup, kTop.Edit);
  return FALSE;
}

// Lengths are stored while the user types, so Cancel copies the whole backup over the settings. It
// then closes the dialog itself.
INT_PTR SlitCancel(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  if (s && backup) std::memcpy(s, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
  return 1;
}

INT_PTR SlitDefault(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  // The nine fields from the trim position to the unit lie together.
  std::memcpy(&s->nSlitTrimPosition, &d->nSlitTrimPosition,
              offsetof(OEMDEV, nSlitUnit) + sizeof(SHORT) - offsetof(OEMDEV, nSlitTrimPosition));
  // Follows the copy of the defaults, which may bring a bottom position that differs from the top.
  CoupleBottom(popup, s);
  ShowSlitRanges(popup, s);
  SelectSlitLists(popup, s);
  // Before the texts, because their EN_CHANGE messages make SlitLengthTyped ask these buttons for
  // the unit.
  ShowSlitUnit(popup, s);
  WriteSlitLengths(popup, s);
  DoConstraints(0, popup, g_slitHints, 0, -1, 0);
  DispHintControl(popup, context, kSlitTemplate);
  return 1;
}

// Gives the table entry itself or null, so the address comparisons in SlitLengthTyped hold for the
// result.
const SlitLength* SlitLengthOf(int id, bool spin) {
  for (const SlitLength* l : kSlitLengths)
    if ((spin ? l->Spin : l->Edit) == id) return l;
  return nullptr;
}

INT_PTR SlitOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_slitHints = nullptr;
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != static_cast<UINT>(kSlitPages)) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id == kSlitPages) {
        Pop_DrawIconButton(item);
      } else if (id == kSlitStops[0] || id == kSlitStops[1]) {
        // The stop icons are drawn from the table whose rectangles SlitPrepare stored when the
        // popup opened.
        UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
      } else {
        return 0;
      }
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return StepInUnit(reinterpret_cast<const NMUPDOWN*>(lParam), context,
                        IsDlgButtonChecked(popup, kSlitMm) == BST_CHECKED);
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  if (id == kSlitPages && code == CBN_SELENDOK) return SlitPagesChanged(popup, context);
  if ((id == kSlitMm || id == kSlitInch) && code == BN_CLICKED)
    return SlitUnitClicked(popup, context);
  if (code == EN_CHANGE)
    if (const SlitLength* l = SlitLengthOf(id, false)) return SlitLengthTyped(popup, context, *l);
  // Cancel is claimed here, unlike in the crease popup, because this popup keeps and restores its
  // own backup.
  if (id == IDCANCEL && code == BN_CLICKED) return SlitCancel(popup, context);
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return SlitDefault(popup, context);
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeSlitDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kSlitTemplate;
  d.HelpTable = kSlitHelp;
  d.DispStrings = "Dlg_SlitSetting";
  d.HelpContext = 12710;
  d.ClipBanner = POP_FINISHING_CLIP_BANNER;
  d.ClipItems = Pop_FinishingClipItems;
  // Goes together with the backup made in SlitPrepare and restored in SlitCancel; the moment of
  // that copy matters, so the three must be changed together.
  d.Flags = POP_NO_BACKUP;
  d.HintWindow = SlitHints;
  d.Prepare = SlitPrepare;
  d.Own = SlitOwn;
  d.OkCheck = SlitOkCheck;
  return d;
}
const Pop_PopupDesc kSlitDesc = MakeSlitDesc();

}  // namespace

// Gives the width the slit is taken from: the output paper's cx, or for the user-defined sizes
// selected below the shorter side, whichever way round it was entered. The two cases exclude each
// other, as they need different output sizes. Without settings the width is 0.
int32_t Pop_SlitPaperWidth(const OEMDEV* s) {
  if (!s) return 0;
  int32_t width = s->sizOutPaper.cx;
  if (s->nPaperSize == 256 && s->nOutPaperSize == 357)
    width = std::min<int32_t>(s->sizInUserDefPaperMM.cx, s->sizInUserDefPaperMM.cy);
  if (s->nOutPaperSize == 256)
    width = std::min<int32_t>(s->sizOutUserDefPaperMM.cx, s->sizOutUserDefPaperMM.cy);
  return width;
}

Pop_SlitRule Pop_SlitWidthRule(const OEMDEV* s) {
  Pop_SlitRule found = {};
  if (!s) return found;
  const int32_t width = Pop_SlitPaperWidth(s);
  // What remains of the sheet after both cuts, in tenths of a millimetre. The body position plays
  // no part in it.
  const int32_t left = width - s->nBottomSlitPostionMM - s->nTopSlitPostionMM;
  const bool slit = s->bSlit != 0;
  const bool fourStaples = slit && s->bCenterStapleFold && s->nCenterStapleCount == 1;
  struct Rule {
    bool applies;
    bool below;
    int32_t limit;
    int32_t limitInches;
    int slot;
  };
  // The order decides which warning appears, as the first broken rule ends the search. The first
  // row applies whether or not a slit is set, and must stay first because found.First is derived
  // from its address. Each limit is given in both units and both must be changed together.
  const Rule rules[] = {
      {true, true, 1200, 4724, 466},
      {slit && s->bPerfectBinding, true, 1390, 5472, 466},
      {slit && s->bPerfectBinding, false, 3070, 12087, 464},
      {slit && s->bJobOffset, true, 1480, 5827, 466},
      {fourStaples, true, 2790, 10984, 466},
      {fourStaples, false, 2970, 11693, 464},
  };
  for (const Rule& r : rules) {
    // A remainder exactly on the limit passes. With perfect binding, a width of 1900 and cuts of
    // 260 each leave 1380, below 1390, so slot 466 is reported.
    if (!r.applies || (r.below ? left >= r.limit : left <= r.limit)) continue;
    found.Slot = r.slot;
    // The total of both cuts that would just meet the limit: the most allowed for a lower limit,
    // the least for an upper one. Width 1900 with limit 1390 gives 510, or 51.0 mm; width 3200
    // with limit 3070 gives 130, or 13.0 mm.
    found.Value = width - r.limit;
    found.LimitInches = r.limitInches;
    found.First = &r == rules;
    return found;
  }
  return found;
}

INT_PTR CALLBACK Pop_SlitSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kSlitDesc, popup, message, wParam, lParam);
}
