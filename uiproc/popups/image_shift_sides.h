// What the two "Image Shift Setting" popups share: the shift amounts of
// the front and the back side (each an edit with an up-down and a range
// label, stored in tenths of a millimetre and thousandths of an inch), the
// back side following the front while "Back Side Auto Setting" is ticked,
// and the enable states that the setting mode, the back auto setting and
// one-sided printing give.
//
// The popup of the first kind (136) shows a direction pair beside each
// amount; the popup of the second kind (3366) holds signed amounts (the
// sign is the direction, drawn as an arrow) with its own ranges.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// Controls both popups share.
#define POP_SHIFT_FRONT_H 1258
#define POP_SHIFT_FRONT_V 1269
#define POP_SHIFT_BACK_H 1265
#define POP_SHIFT_BACK_V 1363
#define POP_SHIFT_BACK_AUTO 1607
#define POP_SHIFT_UNIT_INCH 1241
// The popup of the first kind.
#define POP_SHIFT_TEMPLATE 136
#define POP_SHIFT_FRONT_I 1366
#define POP_SHIFT_FRONT_O 1368
#define POP_SHIFT_BACK_I 1369
#define POP_SHIFT_BACK_O 1371
#define POP_SHIFT_FRONT_LEFT 1246
#define POP_SHIFT_FRONT_RIGHT 1247
#define POP_SHIFT_FRONT_UP 1248
#define POP_SHIFT_FRONT_DOWN 1249
#define POP_SHIFT_BACK_LEFT 1250
#define POP_SHIFT_BACK_RIGHT 1251
#define POP_SHIFT_BACK_UP 1252
#define POP_SHIFT_BACK_DOWN 1253
#define POP_SHIFT_DRIVER 1244
#define POP_SHIFT_PRINTER 1245
// The popup of the second kind: the arrows of the amounts.
#define POP_SHIFT_ARROW_FRONT_H 3367
#define POP_SHIFT_ARROW_FRONT_V 3369
#define POP_SHIFT_ARROW_BACK_H 3371
#define POP_SHIFT_ARROW_BACK_V 3373

// One length of an image shift popup: its edit, up-down, range label and
// title, the range section of the model (tenths of a millimetre), the two
// fields (offsets into OEMDEV) and the arrow drawn for it (0: none).
struct Pop_ShiftAmount {
  int32_t Edit;
  int32_t Spin;
  int32_t Label;
  int32_t Title;
  LPCSTR RangeKey;
  uint32_t Millimetres;
  uint32_t Inches;
  int32_t Arrow;
};

// The four amounts of a popup (front horizontal, front vertical, back
// horizontal, back vertical), with the ranges of its kind.
const Pop_ShiftAmount* Pop_ImageShiftAmounts(bool signedAmounts);
// The amount whose edit is id among the four; null when none.
const Pop_ShiftAmount* Pop_ImageShiftAmountOf(bool signedAmounts, int id);

// The model's range of a length in the unit given (0 millimetres, else
// inches), in that unit's storage unit.
void Pop_ImageShiftRange(const Pop_ShiftAmount& length, int unit, int32_t* minimum,
                         int32_t* maximum);
// The text limit, up-down range and range label of a length in the unit.
void Pop_ImageShiftSetRange(HWND dialog, const Pop_ShiftAmount& length, int unit);
// The field of a length in the unit into its edit and up-down.
void Pop_ImageShiftShowLength(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                              int unit);
// Reads a length's edit (Pop_StoreShiftLength with the length's range).
int Pop_ImageShiftStoreLength(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                              int unit, BOOL allowClamping, int mmClicked, int inchClicked);
// The change step of a length edit: the text is cut at a character that
// is not part of a signed decimal, the up-down follows the value typed in
// the unit, and the value is stored when it lies in its range. FALSE when
// the popup wrote the edit itself (nothing done).
BOOL Pop_ImageShiftLengthTyped(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                               int unit);
// TRUE while a popup writes one of its edits (its change step waits).
BOOL Pop_ImageShiftWriting(void);

// The unit the popup's radio buttons show: 0 millimetres, 1 inches.
int Pop_ImageShiftShownUnit(HWND dialog);

// With "Back Side Auto Setting" ticked, the back side takes what the front
// has: every amount (changedId 0) or the one of the control changed; in
// the popup of the first kind also the interval, the offset and the
// directions (the horizontal one mirrored). Values are compared in the
// unit shown; a changed back value is shown again. Then the hints.
void Pop_ImageShiftApplyBackAuto(HWND dialog, const void* context, int changedId,
                                 bool signedAmounts);
// Enable states: the front under the driver setting, the back auto box
// also only for two-sided printing, the back side also only without the
// back auto setting. Lengths the rules lock stay disabled.
void Pop_ImageShiftUpdateEnables(HWND dialog, const void* context, bool signedAmounts);

// The arrow of a signed amount: the picture and mask bitmaps of the image
// library for a horizontal or vertical amount of the given sign.
void Pop_ImageShiftArrowBitmaps(bool horizontal, int32_t value, int* picture, int* mask);
// WM_DRAWITEM of an arrow: the picture for the amount in the unit of
// byImageShiftUnit, centred in the control. Nothing when either bitmap is
// missing.
void Pop_ImageShiftDrawDirection(HWND dialog, const void* context, const DRAWITEMSTRUCT* item);
