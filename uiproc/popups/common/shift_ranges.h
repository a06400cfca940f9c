// Lengths the image shift, index paper, caption and finishing popups edit
// through an edit box with an up-down control and a range label beside it.
// A length is stored twice in the private settings: in tenths of a
// millimetre and in thousandths of an inch (the fine interval: hundredths
// and ten-thousandths), and shown in the unit the user chose
// (byImageShiftUnit: 0 millimetres, else inches). Ranges come from the
// model in tenths of a millimetre (hundredths for the fine interval); a
// range of 0 to 0 means none.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"

// The millimetre radio button of the popups that offer both units.
#define POP_ID_UNIT_MM 1240
// Room of an edit's text, and of a range label while it is made.
#define POP_LENGTH_TEXT_CHARS 64
#define POP_RANGE_LABEL_CHARS 260

// Range label "mm[-2.5...250.0]" or "inch[-9.842...9.842]" of a range in
// the unit's storage unit (tenths of a millimetre, thousandths of an
// inch); a bound below 0 keeps its minus also when its whole part is 0.
// Empty for a range of 0 to 0; nothing without a buffer. The dialog is
// not read.
void Pop_FormatShiftRange(HWND dialog, int unit, int32_t minimum, int32_t maximum, LPWSTR text,
                          int capacity);
// The label of the fine interval: bounds in hundredths of a millimetre or
// ten-thousandths of an inch, two (four) decimals with the precision flag
// of the front side set, else one (three).
void Pop_FormatPrecisionRange(int32_t minimum, const OEMDEV* settings, int unit, int32_t maximum,
                              LPWSTR text, int capacity);
// "mm[0.0...25.0]": tenths of a millimetre, signs dropped.
void Pop_FormatMmRange(int32_t minimum, int32_t maximum, LPWSTR text, int capacity);

// A range in tenths of a millimetre in the unit's storage unit: unchanged
// unless unit is 1; in inches a symmetric range stays symmetric, else the
// minimum is rounded up and the maximum down so that the inch range lies
// inside the millimetre one. The same ratio takes hundredths of a
// millimetre to ten-thousandths of an inch.
void Pop_MmRangeToInch(int unit, int32_t* outMinimum, int32_t* outMaximum, int32_t minimum,
                       int32_t maximum);
// Signed conversions between tenths of a millimetre and thousandths of an
// inch, rounded to the nearest; both return 1.
int Pop_TenthMmToMilSigned(int32_t value, int32_t* result);
int Pop_MilToTenthMmSigned(int32_t value, int32_t* result);

// Whether the edit's text is a signed decimal a length edit accepts: at
// most one minus, first and followed by a digit; at most one point, not
// first and followed by a character. 0 for control id 0. The context is
// not read.
int Pop_IsWellFormedNumber(const void* context, HWND dialog, int controlId);
// The same test on a text.
BOOL Pop_IsWellFormedText(LPCWSTR text);

// One length edit of a popup and the two fields it stores.
struct Pop_ShiftLength {
  int32_t EditId;
  int32_t Minimum;  // tenths of a millimetre; 0 and 0: no range
  int32_t Maximum;
  // The 16-bit fields (packed records: written bytewise): tenths of a
  // millimetre and thousandths of an inch.
  void* Millimetres;
  void* Inches;
};
// Reads the edit into both fields in the unit given. A value outside the
// range is stored clamped when clamping is allowed, else not at all; the
// inch value of a millimetre length is kept inside the (inward-rounded)
// inch range. While the unit is switched (mmClicked or inchClicked set),
// only a value of the old unit outside its range is stored again, clamped.
// 1 when stored; 0 for an empty or unreadable text and for a value not
// stored.
int Pop_StoreShiftLength(HWND dialog, const Pop_ShiftLength& length, int unit, BOOL allowClamping,
                         int mmClicked, int inchClicked);

// ---- up-down steps ----
// UDN_DELTAPOS of a length's up-down: the position the step leads to, held
// to the up-down's range (read whole, so that 16- and 32-bit ranges alike
// hold), is written into the buddy edit as a length with one decimal when
// the dialog's millimetre button (POP_ID_UNIT_MM) is checked, else three.
// The up-down echo bit of the page state is set first, so the edit's change
// step leaves the up-down where it is (Pop_UpDownFollowEdit). 1.
int Pop_UpDownDeltaToUnitText(const NMUPDOWN* step, HWND dialog, const void* context);
// The same with the new position written as a signed whole number. 1.
int Pop_UpDownDeltaToInt(const NMUPDOWN* step, HWND dialog, const void* context);
// The same with the text made by format (for edits whose unit is not the
// dialog's millimetre button: Ui_FormatTenths, Ui_FormatThousandths,
// Ui_FormatHundredths, Ui_FormatTenThousandths). 1.
using Pop_NumberFormat = BOOL (*)(LONG value, LPWSTR text, int capacity);
int Pop_UpDownDeltaToText(const NMUPDOWN* step, const void* context, Pop_NumberFormat format);
// The change step's part for the up-down of an edit: when the echo bit is
// set the up-down wrote the text, and the bit is only cleared; else the
// up-down moves to value. Without a page state the up-down always moves.
void Pop_UpDownFollowEdit(HWND dialog, const void* context, int upDownId, int32_t value);

// ---- range warnings ----
// The message slots of the image shift popups' range warnings: millimetres,
// then inches.
#define POP_MSG_SHIFT_MM 42
#define POP_MSG_SHIFT_INCH 43
#define POP_MSG_INTERVAL_MM 44
#define POP_MSG_INTERVAL_INCH 45
#define POP_MSG_OFFSET_MM 46
#define POP_MSG_OFFSET_INCH 47
// Heading and caption of a range warning.
#define POP_MSG_RANGE_CAPTION 1
#define POP_MSG_RANGE_HEADING 2

// Warns that a length lies outside minimum..maximum, given in the unit's
// storage unit (byImageShiftUnit of settings: tenths of a millimetre, else
// thousandths of an inch): the heading, a blank line, then slot filled
// with the two bounds as the user types them ("-0.5", "9.842"; two "%s"
// fields), caption slot 1, a warning icon. The text of slot is data: any
// other "%" sequence stays as it stands.
void Pop_ShowShiftRangeWarning(int slot, HWND dialog, const OEMDEV* settings, int32_t minimum,
                               int32_t maximum);
// The same for the fine interval: bounds in hundredths of a millimetre or
// ten-thousandths of an inch, written with two (four) decimals when the
// front side's precision flag is set, else one (three).
void Pop_ShowPrecisionRangeWarning(HWND dialog, const OEMDEV* settings, int32_t minimum,
                                   int32_t maximum, int slot);
