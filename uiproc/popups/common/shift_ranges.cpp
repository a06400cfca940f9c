/*
 * Formats length ranges as labels and warnings, reads length edits into paired millimetre and inch
 * fields, and keeps an edit and its up-down in step. The labels share helpers that split a value
 * into whole part and fraction. Pop_StoreShiftLength converts the range to inches, parses the
 * edit, clamps, converts to the other unit and writes both fields last. The up-down functions set
 * an echo bit in the page state just before they write the edit's text, and Pop_UpDownFollowEdit
 * uses it up.
 */
#include "uiproc/popups/common/shift_ranges.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "common/decimal_text.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Whole part (sign kept) and fraction of |v| in units of divisor.
int WholeOf(int32_t v, int32_t divisor) {
  // Widened before llabs so that the smallest int32_t has an absolute value. -25 with divisor 10
  // gives -2 here and 5 from FractionOf.
  const long long a = std::llabs(static_cast<long long>(v)) / divisor;
  return static_cast<int>(v < 0 ? -a : a);
}
int FractionOf(int32_t v, int32_t divisor) {
  return static_cast<int>(std::llabs(static_cast<long long>(v)) % divisor);
}

// A bound whose whole part cannot carry its minus.
bool NeedsMinus(int32_t v, int32_t divisor) {
  // -5 with divisor 10 has whole part 0, which has no sign to print, so the label would read 0.5
  // instead of -0.5.
  return v < 0 && WholeOf(v, divisor) == 0;
}

// "%d" of a whole part, then a point and the fraction with at least
// digits digits ("%0Nd"; 0 digits: "%0d", as many as it needs).
std::u16string Number(int whole, int fraction, int digits, bool minus) {
  std::u16string out = minus ? u"-" : u"";
  const std::string w = std::to_string(whole);
  // Leading zeros are lost in the number and must be put back: 42 thousandths with 3 digits become
  // "042", not "42".
  std::string f = std::to_string(fraction);
  while (static_cast<int>(f.size()) < digits) f.insert(f.begin(), '0');
  for (char c : w) out += static_cast<char16_t>(c);
  out += u'.';
  for (char c : f) out += static_cast<char16_t>(c);
  return out;
}

// Cuts a label that does not fit and ends it with a zero. An empty label still writes the zero,
// which clears the buffer's old text.
void CopyOut(const WCHAR* label, LPWSTR text, int capacity) {
  if (capacity <= 0) return;
  int i = 0;
  for (; i < capacity - 1 && label[i]; ++i) text[i] = label[i];
  text[i] = 0;
}

bool Outside(int32_t v, int32_t minimum, int32_t maximum) {
  return v < minimum || v > maximum;
}

int32_t Clamp(int32_t v, int32_t minimum, int32_t maximum) {
  return v < minimum ? minimum : (v > maximum ? maximum : v);
}

// Copied with memcpy because a field of a packed record may be unaligned for an int16_t. The value
// must lie in -32768..32767 to be stored unchanged; a null field is skipped.
void Store16(void* field, int32_t value) {
  if (!field) return;
  const auto v = static_cast<int16_t>(value);
  std::memcpy(field, &v, sizeof v);
}

}  // namespace

void Pop_FormatShiftRange(HWND, int unit, int32_t minimum, int32_t maximum, LPWSTR text,
                          int capacity) {
  if (!text) return;
  std::u16string label;
  if (minimum != 0 || maximum != 0) {
    const int32_t divisor = unit ? 1000 : 10;
    const int digits = unit ? 3 : 0;
    label = unit ? u"inch[" : u"mm[";
    label += Number(WholeOf(minimum, divisor), FractionOf(minimum, divisor), digits,
                    NeedsMinus(minimum, divisor));
    label += u"...";
    label += Number(WholeOf(maximum, divisor), FractionOf(maximum, divisor), digits,
                    NeedsMinus(maximum, divisor));
    label += u"]";
  }
  CopyOut(label.c_str(), text, capacity);
}

void Pop_FormatPrecisionRange(int32_t minimum, const OEMDEV* settings, int unit, int32_t maximum,
                              LPWSTR text, int capacity) {
  if (!text) return;
  std::u16string label;
  if (minimum != 0 || maximum != 0) {
    // Null settings count as the flag not set. 98425 ten-thousandths then read "9.842" (8425 / 10
    // = 842), and "9.8425" with the flag.
    const bool precise = settings && settings->ImgShiftFronSide.bImgShiftPOD_Precision;
    const int32_t divisor = unit ? 10000 : 100;
    // Inches without the precision flag drop the fourth decimal.
    const auto fraction = [&](int32_t v) {
      return unit && !precise ? FractionOf(v, divisor) / 10 : FractionOf(v, divisor);
    };
    const int digits = unit ? (precise ? 4 : 3) : (precise ? 2 : 1);
    label = unit ? u"inch[" : u"mm[";
    label += Number(WholeOf(minimum, divisor), fraction(minimum), digits, false);
    label += u"...";
    label += Number(WholeOf(maximum, divisor), fraction(maximum), digits, false);
    label += u"]";
  }
  CopyOut(label.c_str(), text, capacity);
}

void Pop_FormatMmRange(int32_t minimum, int32_t maximum, LPWSTR text, int capacity) {
  if (!text) return;
  std::u16string label;
  if (minimum != 0 || maximum != 0) {
    label = u"mm[";
    label += Number(std::abs(WholeOf(minimum, 10)), FractionOf(minimum, 10), 0, false);
    label += u"...";
    label += Number(std::abs(WholeOf(maximum, 10)), FractionOf(maximum, 10), 0, false);
    label += u"]";
  }
  CopyOut(label.c_str(), text, capacity);
}

void Pop_MmRangeToInch(int unit, int32_t* outMinimum, int32_t* outMaximum, int32_t minimum,
                       int32_t maximum) {
  int32_t low = minimum;
  int32_t high = maximum;
  if (unit == 1) {
    const long long m = std::llabs(static_cast<long long>(minimum));
    // A symmetric range needs its own path because the general one treats its two bounds
    // differently: -2500 to 2500 would become -9841 to 9842. Here 9842 is computed once and given
    // the sign of the minimum.
    if (m == std::llabs(static_cast<long long>(maximum))) {
      high = static_cast<int32_t>(m * 1000 / 254);
      low = minimum < 0 ? -high : high;
    } else {
      // Adding 253 before dividing rounds a positive minimum up: 10 tenths give 10253 / 254 = 40,
      // where the exact value is 39.37.
      low = static_cast<int32_t>((static_cast<long long>(minimum) * 1000 + 253) / 254);
      high = static_cast<int32_t>(static_cast<long long>(maximum) * 1000 / 254);
    }
  }
  if (outMinimum) *outMinimum = low;
  if (outMaximum) *outMaximum = high;
}

int Pop_TenthMmToMilSigned(int32_t value, int32_t* result) {
  // 127 is half of 254, which rounds to the nearest; working on the absolute value makes both
  // signs round alike. 25 gives 25127 / 254 = 98, and -25 gives -98.
  const long long a = (std::llabs(static_cast<long long>(value)) * 1000 + 127) / 254;
  if (result) *result = static_cast<int32_t>(value < 0 ? -a : a);
  return 1;
}

int Pop_MilToTenthMmSigned(int32_t value, int32_t* result) {
  // Several inch values share one millimetre value: 98 and 99 both give 25, so converting there
  // and back can change a length.
  const long long a = (std::llabs(static_cast<long long>(value)) * 254 + 500) / 1000;
  if (result) *result = static_cast<int32_t>(value < 0 ? -a : a);
  return 1;
}

BOOL Pop_IsWellFormedText(LPCWSTR text) {
  if (!text) return FALSE;
  size_t length = 0;
  while (text[length]) ++length;
  // The minus: at most one, first, and followed by neither a point nor the end.
  int minus = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] == u'-') ++minus;
  if (minus > 1) return FALSE;
  if (minus == 1 && (text[0] != u'-' || text[1] == 0 || text[1] == u'.')) return FALSE;
  // The point: at most one, not first, and with a character behind it.
  int points = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] == u'.') ++points;
  if (points > 1) return FALSE;
  if (points == 1) {
    if (text[0] == u'.') return FALSE;
    const size_t start = text[0] == u'-' ? 1 : 0;
    // Walks at most seven digits in front of the point. "12.5" is decided at i = 1, where the
    // point comes next and a 5 follows it; "12." fails there. Reading i + 2 meets the terminator
    // at the latest.
    for (size_t i = start; i < start + 7 && i < length; ++i) {
      if (text[i] < u'0' || text[i] > u'9') break;
      if (text[i + 1] == u'.') return text[i + 2] != 0 ? TRUE : FALSE;
    }
  }
  return TRUE;
}

int Pop_IsWellFormedNumber(const void*, HWND dialog, int controlId) {
  if (controlId == 0) return 0;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  // Text beyond 63 characters is cut before the test. An empty edit passes, as it holds no
  // misplaced minus or point.
  GetDlgItemTextW(dialog, controlId, text, POP_LENGTH_TEXT_CHARS);
  return Pop_IsWellFormedText(text) ? 1 : 0;
}

int Pop_StoreShiftLength(HWND dialog, const Pop_ShiftLength& length, int unit, BOOL allowClamping,
                         int mmClicked, int inchClicked) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(dialog, length.EditId, text, POP_LENGTH_TEXT_CHARS);
  if (!text[0]) return 0;
  const bool ranged = length.Minimum != 0 || length.Maximum != 0;
  int32_t inchMin = 0;
  int32_t inchMax = 0;
  Pop_MmRangeToInch(1, &inchMin, &inchMax, length.Minimum, length.Maximum);
  const bool inchRanged = inchMin != 0 || inchMax != 0;
  LONG parsed = 0;
  // While the unit is switched, only a value of the old unit outside its
  // range is stored again (clamped); the others are stored already.
  if (mmClicked == 1 || inchClicked == 1) {
    if (unit == 0) {
      if (!ranged || !Ui_ParseTenths(text, &parsed)) return 0;
      // Here unit is still the unit being left, so only a click on the inch button goes on. A
      // value inside the range ends here and its stored pair stays as it is.
      if (!Outside(parsed, length.Minimum, length.Maximum) || inchClicked != 1) return 0;
    } else {
      if (!inchRanged || !Ui_ParseThousandths(text, &parsed)) return 0;
      if (!Outside(parsed, inchMin, inchMax) || mmClicked != 1 || unit != 1) return 0;
    }
  }
  int32_t mm = 0;
  int32_t inch = 0;
  if (unit != 0) {
    if (!Ui_ParseThousandths(text, &parsed)) return 0;
    inch = parsed;
    Pop_MilToTenthMmSigned(inch, &mm);
    if (inchRanged && Outside(inch, inchMin, inchMax)) {
      if (!allowClamping) return 0;
      inch = Clamp(inch, inchMin, inchMax);
      Pop_MilToTenthMmSigned(inch, &mm);
    }
  } else {
    if (!Ui_ParseTenths(text, &parsed)) return 0;
    mm = parsed;
    Pop_TenthMmToMilSigned(mm, &inch);
    bool inchClamped = false;
    // Needed even for a millimetre value inside its range: 2500 rounds to 9843, while the inch
    // range of -2500 to 2500 ends at 9842. It does not depend on allowClamping, since the typed
    // length is unchanged.
    if (inchRanged && Outside(inch, inchMin, inchMax)) {
      inch = Clamp(inch, inchMin, inchMax);
      inchClamped = true;
    }
    if (ranged && Outside(mm, length.Minimum, length.Maximum)) {
      if (!allowClamping) return 0;
      mm = Clamp(mm, length.Minimum, length.Maximum);
      // Skipped when the inch value already sits on its bound: converting the clamped 2500 again
      // would bring back 9843, one above the limit.
      if (!inchClamped) Pop_TenthMmToMilSigned(mm, &inch);
    }
  }
  Store16(length.Millimetres, mm);
  Store16(length.Inches, inch);
  return 1;
}

// ---- up-down steps ----

namespace {

// Where the step leads, held to the up-down's range (either order).
int32_t SteppedPosition(const NMUPDOWN* step) {
  int lower = 0;
  int upper = 0;
  SendMessageW(step->hdr.hwndFrom, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
               reinterpret_cast<LPARAM>(&upper));
  // An up-down may have its lower bound above its upper one, so the two are sorted first. The sum
  // is made in 64 bits so that it cannot overflow before it is held to the range.
  const long long low = lower < upper ? lower : upper;
  const long long high = lower < upper ? upper : lower;
  long long next = static_cast<long long>(step->iPos) + step->iDelta;
  next = next < low ? low : (next > high ? high : next);
  return static_cast<int32_t>(next);
}

void SetEcho(const void* context) {
  if (Ui_PageState* state = Ui_GetPageState(context))
    state->dwPopupModeBits |= UI_POPUP_UPDOWN_ECHO;
}

HWND BuddyOf(const NMUPDOWN* step) {
  return reinterpret_cast<HWND>(SendMessageW(step->hdr.hwndFrom, UDM_GETBUDDY, 0, 0));
}

}  // namespace

int Pop_UpDownDeltaToText(const NMUPDOWN* step, const void* context, Pop_NumberFormat format) {
  if (!step || !format) return 1;
  HWND buddy = BuddyOf(step);
  // Leaves before SetEcho: a bit set without a text being written would make Pop_UpDownFollowEdit
  // ignore the user's next change.
  if (!buddy) return 1;
  const int32_t value = SteppedPosition(step);
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  format(value, text, POP_LENGTH_TEXT_CHARS);
  // Must come before SetWindowTextW, because the edit sends EN_CHANGE while that call is still
  // running.
  SetEcho(context);
  SetWindowTextW(buddy, text);
  return 1;
}

int Pop_UpDownDeltaToUnitText(const NMUPDOWN* step, HWND dialog, const void* context) {
  const bool mm = IsDlgButtonChecked(dialog, POP_ID_UNIT_MM) == BST_CHECKED;
  return Pop_UpDownDeltaToText(step, context, mm ? Ui_FormatTenths : Ui_FormatThousandths);
}

int Pop_UpDownDeltaToInt(const NMUPDOWN* step, HWND, const void* context) {
  if (!step) return 1;
  HWND buddy = BuddyOf(step);
  if (!buddy) return 1;
  const int32_t value = SteppedPosition(step);
  SetEcho(context);
  // TRUE makes the call read the UINT as signed, so a position of -3 is written as "-3".
  SetDlgItemInt(GetParent(buddy), GetDlgCtrlID(buddy), static_cast<UINT>(value), TRUE);
  return 1;
}

void Pop_UpDownFollowEdit(HWND dialog, const void* context, int upDownId, int32_t value) {
  Ui_PageState* state = Ui_GetPageState(context);
  // The page state has one echo bit, not one per up-down, so the first change after a step must
  // use it up; left set, it would swallow a change the user types.
  if (state && (state->dwPopupModeBits & UI_POPUP_UPDOWN_ECHO)) {
    state->dwPopupModeBits &= ~UI_POPUP_UPDOWN_ECHO;
    return;
  }
  if (upDownId) SendDlgItemMessageW(dialog, upDownId, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
}

// ---- range warnings ----

namespace {

void ShowRangeWarning(HWND dialog, int slot, const WCHAR* minimum, const WCHAR* maximum) {
  WCHAR heading[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_HEADING, heading, UI_POOL_SLOT_CHARS);
  WCHAR format[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, format, UI_POOL_SLOT_CHARS);
  // Only the range slot takes the bounds: the heading is shown as it stands.
  WCHAR range[POP_RANGE_LABEL_CHARS + UI_POOL_SLOT_CHARS] = {};
  Ui_SafeFormat(range, static_cast<int>(std::size(range)), format,
                {Ui_FormatArg::Str(minimum), Ui_FormatArg::Str(maximum)});
  std::u16string text = heading;
  // The blank line goes in only when both texts are present, so a missing one leaves no gap.
  if (!text.empty() && range[0]) text += u"\n\n";
  text += range;
  WCHAR caption[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_CAPTION, caption, UI_POOL_SLOT_CHARS);
  MessageBoxW(dialog, text.c_str(), caption, MB_ICONWARNING);
}

}  // namespace

void Pop_ShowShiftRangeWarning(int slot, HWND dialog, const OEMDEV* settings, int32_t minimum,
                               int32_t maximum) {
  // Null settings mean millimetres. The bounds are not converted, so they must already be in the
  // unit that byImageShiftUnit selects.
  const bool inches = settings && settings->byImageShiftUnit != 0;
  const Pop_NumberFormat format = inches ? Ui_FormatThousandths : Ui_FormatTenths;
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {};
  WCHAR high[POP_LENGTH_TEXT_CHARS] = {};
  format(minimum, low, POP_LENGTH_TEXT_CHARS);
  format(maximum, high, POP_LENGTH_TEXT_CHARS);
  ShowRangeWarning(dialog, slot, low, high);
}

void Pop_ShowPrecisionRangeWarning(HWND dialog, const OEMDEV* settings, int32_t minimum,
                                   int32_t maximum, int slot) {
  const bool inches = settings && settings->byImageShiftUnit != 0;
  const bool precise = settings && settings->ImgShiftFronSide.bImgShiftPOD_Precision;
  // The unit picks a pair of formats and the precision flag picks within it; null settings keep
  // this default.
  Pop_NumberFormat format = Ui_FormatHundredthsAsTenths;
  if (inches)
    format = precise ? Ui_FormatTenThousandths : Ui_FormatTenThousandthsAs3;
  else if (precise)
    format = Ui_FormatHundredths;
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {};
  WCHAR high[POP_LENGTH_TEXT_CHARS] = {};
  format(minimum, low, POP_LENGTH_TEXT_CHARS);
  format(maximum, high, POP_LENGTH_TEXT_CHARS);
  ShowRangeWarning(dialog, slot, low, high);
}
