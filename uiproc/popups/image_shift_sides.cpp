// The shift amounts, the back auto setting and the enable states that both
// "Image Shift Setting" popups share.
#include "uiproc/popups/image_shift_sides.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/startup/startup_loader.h"

namespace {

// Describes each shift length by its control ids, its range key and the byte offsets of its
// millimetre and inch fields in OEMDEV, so that one set of functions can show, store and limit
// them all. Typed text goes from the edit through Pop_ImageShiftLengthTyped into the devmode, and
// Pop_ImageShiftShowLength takes it the other way, with g_writing keeping the two from setting
// each other off. On top of that, Pop_ImageShiftApplyBackAuto copies the front to the back,
// Pop_ImageShiftUpdateEnables decides what may be edited, and Pop_ImageShiftDrawDirection paints
// the arrows of the signed popup.
#define SIDE_FIELD(side, field) (offsetof(OEMDEV, side) + offsetof(OemDev_ImageShift, field))

// The order is fixed: front horizontal, front vertical, back horizontal, back vertical.
// Pop_ImageShiftApplyBackAuto pairs entry 0 with 2 and entry 1 with 3, and the searches count on
// exactly four entries.
const Pop_ShiftAmount kOfficeAmounts[4] = {
    {POP_SHIFT_FRONT_H, 1259, 1257, 0, "ImgShiftMFP_FrontH", SIDE_FIELD(ImgShiftFronSide, nX),
     SIDE_FIELD(ImgShiftFronSide, nX_Inch), 0},
    {POP_SHIFT_FRONT_V, 1256, 1261, 0, "ImgShiftMFP_FrontV", SIDE_FIELD(ImgShiftFronSide, nY),
     SIDE_FIELD(ImgShiftFronSide, nY_Inch), 0},
    {POP_SHIFT_BACK_H, 1266, 1264, 0, "ImgShiftMFP_BackH", SIDE_FIELD(ImgShiftBackSide, nX),
     SIDE_FIELD(ImgShiftBackSide, nX_Inch), 0},
    {POP_SHIFT_BACK_V, 1649, 1268, 0, "ImgShiftMFP_BackV", SIDE_FIELD(ImgShiftBackSide, nY),
     SIDE_FIELD(ImgShiftBackSide, nY_Inch), 0},
};
// Same edits, same stored fields and same order as kOfficeAmounts, but with range keys of their
// own and an arrow control for each length, by which Pop_ImageShiftDrawDirection finds its entry.
const Pop_ShiftAmount kSignedAmounts[4] = {
    {POP_SHIFT_FRONT_H, 1259, 1257, 3368, "ImgShiftPOD_FrontH", SIDE_FIELD(ImgShiftFronSide, nX),
     SIDE_FIELD(ImgShiftFronSide, nX_Inch), POP_SHIFT_ARROW_FRONT_H},
    {POP_SHIFT_FRONT_V, 1256, 1261, 3370, "ImgShiftPOD_FrontV", SIDE_FIELD(ImgShiftFronSide, nY),
     SIDE_FIELD(ImgShiftFronSide, nY_Inch), POP_SHIFT_ARROW_FRONT_V},
    {POP_SHIFT_BACK_H, 1266, 1264, 3372, "ImgShiftPOD_BackH", SIDE_FIELD(ImgShiftBackSide, nX),
     SIDE_FIELD(ImgShiftBackSide, nX_Inch), POP_SHIFT_ARROW_BACK_H},
    {POP_SHIFT_BACK_V, 1649, 1268, 3374, "ImgShiftPOD_BackV", SIDE_FIELD(ImgShiftBackSide, nY),
     SIDE_FIELD(ImgShiftBackSide, nY_Inch), POP_SHIFT_ARROW_BACK_V},
};
// The interval and offset of the popup of the first kind.
const Pop_ShiftAmount kFrontInterval = {POP_SHIFT_FRONT_I,
                                        1373,
                                        1387,
                                        1600,
                                        "ImgShiftMFP_FrontI",
                                        SIDE_FIELD(ImgShiftFronSide, nInterval),
                                        SIDE_FIELD(ImgShiftFronSide, nInterval_Inch),
                                        0};
// The interval and offset entries stand apart from the table of four, so Pop_ImageShiftAmountOf
// looks them up separately and only for the unsigned popup.
const Pop_ShiftAmount kFrontOffset = {POP_SHIFT_FRONT_O,
                                      1374,
                                      1388,
                                      1595,
                                      "ImgShiftMFP_FrontO",
                                      SIDE_FIELD(ImgShiftFronSide, nOffset),
                                      SIDE_FIELD(ImgShiftFronSide, nOffset_Inch),
                                      0};
const Pop_ShiftAmount kBackInterval = {POP_SHIFT_BACK_I,
                                       1375,
                                       1389,
                                       1603,
                                       "ImgShiftMFP_BackI",
                                       SIDE_FIELD(ImgShiftBackSide, nInterval),
                                       SIDE_FIELD(ImgShiftBackSide, nInterval_Inch),
                                       0};
const Pop_ShiftAmount kBackOffset = {POP_SHIFT_BACK_O,
                                     1377,
                                     1391,
                                     1605,
                                     "ImgShiftMFP_BackO",
                                     SIDE_FIELD(ImgShiftBackSide, nOffset),
                                     SIDE_FIELD(ImgShiftBackSide, nOffset_Inch),
                                     0};

// True only while WriteLength sets a text. The edit reports that change before SetDlgItemTextW
// returns, so Pop_ImageShiftLengthTyped sees the flag and ignores it.
bool g_writing = false;

// Null when there is no private devmode. Field16 then reads 0 and SetField16 does nothing.
BYTE* Base(const void* context) {
  return reinterpret_cast<BYTE*>(Ui_GetPrivateDevMode(context));
}
// The field is found by byte offset and copied as bytes, so its alignment does not matter. As a
// signed 16-bit number it reaches 3276.7 mm in tenths of a millimetre, but only 32.767 inches in
// thousandths.
int16_t Field16(const void* context, uint32_t offset) {
  int16_t v = 0;
  if (const BYTE* base = Base(context)) std::memcpy(&v, base + offset, sizeof v);
  return v;
}
void SetField16(const void* context, uint32_t offset, int16_t value) {
  if (BYTE* base = Base(context)) std::memcpy(base + offset, &value, sizeof value);
}

// The value counts tenths of a millimetre or thousandths of an inch: 125 stands for 12.5 mm in
// unit 0 and for 0.125 inch in unit 1.
void WriteLength(HWND dialog, int edit, int32_t value, int unit) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  if (unit == 0)
    Ui_FormatTenths(value, text, POP_LENGTH_TEXT_CHARS);
  else
    Ui_FormatThousandths(value, text, POP_LENGTH_TEXT_CHARS);
  g_writing = true;
  SetDlgItemTextW(dialog, edit, text);
  g_writing = false;
}

// The back length takes the front's fields when they differ in the unit
// shown; its edit shows it again.
bool Follow(HWND dialog, const void* context, const Pop_ShiftAmount& front,
            const Pop_ShiftAmount& back, int unit) {
  // Only the fields of the unit shown are compared. If the front has 25 and the back 30 tenths of
  // a millimetre, both the millimetre and the inch field are copied, so the two units stay in
  // step; if they are equal, neither is touched.
  const uint32_t frontField = unit == 0 ? front.Millimetres : front.Inches;
  const uint32_t backField = unit == 0 ? back.Millimetres : back.Inches;
  if (Field16(context, frontField) == Field16(context, backField)) return false;
  SetField16(context, back.Millimetres, Field16(context, front.Millimetres));
  SetField16(context, back.Inches, Field16(context, front.Inches));
  Pop_ImageShiftShowLength(dialog, context, back, unit);
  // The arrow is painted from the stored value, so it must be redrawn once that has changed.
  // Entries without an arrow have 0 here.
  if (back.Arrow) InvalidateRect(GetDlgItem(dialog, back.Arrow), nullptr, TRUE);
  return true;
}

// Setting a check mark from code sends no click, so the back buttons can be changed here without
// starting the popup's click handling.
void CheckPair(HWND dialog, int first, int second, bool secondOn) {
  CheckDlgButton(dialog, first, secondOn ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(dialog, second, secondOn ? BST_CHECKED : BST_UNCHECKED);
}

// A length whose row the rules may lock: enabled when allowed and not
// locked; its title, up-down and label follow the edit.
void EnableLockable(HWND dialog, int dialogId, const Pop_ShiftAmount& length, bool allowed) {
  // (A hidden row stays disabled: only shown controls change.)
  if (!GetDlgItem(dialog, length.Edit)) return;
  Cst_EnableControlUnlessLocked(dialog, dialogId, length.Edit, Cst_GetItems(),
                                allowed ? TRUE : FALSE);
  // The state is read back from the edit and not taken from allowed, because a lock can keep the
  // edit disabled although allowed is true. Ids that are 0 are passed over.
  const BOOL on = IsWindowEnabled(GetDlgItem(dialog, length.Edit));
  for (int id : {length.Title, length.Spin, length.Label})
    if (id) Ui_EnableControl(dialog, id, on);
}

}  // namespace

// Both tables are constant and have four entries in the same order, so callers may index the
// result from 0 to 3 and keep the pointer.
const Pop_ShiftAmount* Pop_ImageShiftAmounts(bool signedAmounts) {
  return signedAmounts ? kSignedAmounts : kOfficeAmounts;
}

// Null means the id is not a length of that popup. The signed popup has no interval or offset, so
// its search ends after the four main entries.
const Pop_ShiftAmount* Pop_ImageShiftAmountOf(bool signedAmounts, int id) {
  const Pop_ShiftAmount* amounts = Pop_ImageShiftAmounts(signedAmounts);
  for (int i = 0; i < 4; ++i)
    if (amounts[i].Edit == id) return &amounts[i];
  if (signedAmounts) return nullptr;
  for (const Pop_ShiftAmount* l : {&kFrontInterval, &kFrontOffset, &kBackInterval, &kBackOffset})
    if (l->Edit == id) return l;
  return nullptr;
}

// The limits kept under the range key are in millimetre steps and are converted only for inches.
// Any unit other than 0 counts as inches.
void Pop_ImageShiftRange(const Pop_ShiftAmount& length, int unit, int32_t* minimum,
                         int32_t* maximum) {
  int32_t lo = 0;
  int32_t hi = 0;
  Ui_GetValueRange(length.RangeKey, &lo, &hi);
  Pop_MmRangeToInch(unit == 0 ? 0 : 1, minimum, maximum, lo, hi);
}

void Pop_ImageShiftSetRange(HWND dialog, const Pop_ShiftAmount& length, int unit) {
  int32_t minimum = 0;
  int32_t maximum = 0;
  Pop_ImageShiftRange(length, unit, &minimum, &maximum);
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {};
  WCHAR high[POP_LENGTH_TEXT_CHARS] = {};
  if (unit == 0) {
    Ui_FormatTenths(minimum, low, POP_LENGTH_TEXT_CHARS);
    Ui_FormatTenths(maximum, high, POP_LENGTH_TEXT_CHARS);
  } else {
    Ui_FormatThousandths(minimum, low, POP_LENGTH_TEXT_CHARS);
    Ui_FormatThousandths(maximum, high, POP_LENGTH_TEXT_CHARS);
  }
  // The edit takes as many characters as the longer of the two limits has. If these read -50.0 and
  // 50.0, that is 5, which leaves room for the minus sign. The limit holds for typing, not for
  // texts set by code.
  SendDlgItemMessageW(dialog, length.Edit, EM_LIMITTEXT,
                      static_cast<WPARAM>(std::max(lstrlenW(low), lstrlenW(high))), 0);
  // The maximum is passed before the minimum. Positions count in the same steps as the stored
  // fields, so Pop_ImageShiftShowLength can hand over a stored value as it is.
  if (length.Spin) Ui_UpDownSetRange(dialog, length.Spin, maximum, minimum);
  WCHAR label[POP_RANGE_LABEL_CHARS] = {};
  Pop_FormatShiftRange(dialog, unit, minimum, maximum, label, POP_RANGE_LABEL_CHARS);
  SetDlgItemTextW(dialog, length.Label, label);
}

void Pop_ImageShiftShowLength(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                              int unit) {
  const int32_t value = Field16(context, unit == 0 ? length.Millimetres : length.Inches);
  WriteLength(dialog, length.Edit, value, unit);
  // The position is set along with the text, so that the next click on an arrow starts from the
  // value shown.
  if (length.Spin) Ui_UpDownSetPos(dialog, length.Spin, value);
}

// Returns 0 when there is no devmode, which OkCheck takes as a failed length. Otherwise the result
// is that of Pop_StoreShiftLength.
int Pop_ImageShiftStoreLength(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                              int unit, BOOL allowClamping, int mmClicked, int inchClicked) {
  BYTE* base = Base(context);
  if (!base) return 0;
  // Both stored fields are handed over as pointers into the devmode. The two zeros are the range,
  // filled in by the next line and left in millimetre steps whatever the unit is.
  Pop_ShiftLength l = {length.Edit, 0, 0, base + length.Millimetres, base + length.Inches};
  Ui_GetValueRange(length.RangeKey, &l.Minimum, &l.Maximum);
  return Pop_StoreShiftLength(dialog, l, unit, allowClamping, mmClicked, inchClicked);
}

// TRUE means that the user changed the text and it was read, not that the value was in range and
// stored. On FALSE the caller must not let the back side follow.
BOOL Pop_ImageShiftLengthTyped(HWND dialog, const void* context, const Pop_ShiftAmount& length,
                               int unit) {
  if (g_writing) return FALSE;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(dialog, length.Edit, text, POP_LENGTH_TEXT_CHARS);
  // Looks only for characters that cannot be part of a number. With 12x the edit is cut back to
  // its numeric beginning and this call ends; the change report caused by that does the storing. A
  // text such as 1-2 passes here and is left to the parser.
  for (const WCHAR* c = text; *c; ++c) {
    if ((*c >= u'0' && *c <= u'9') || *c == u'-' || *c == u'.') continue;
    // Writing the kept text back reports a change of its own.
    Ui_KeepNumericPrefix(dialog, length.Edit, text, TRUE, TRUE);
    return FALSE;
  }
  LONG value = 0;
  const BOOL read = unit == 0 ? Ui_ParseTenths(text, &value) : Ui_ParseThousandths(text, &value);
  // The up-down follows only a text that could be read, so a lone minus sign does not move it.
  if (read && length.Spin) Pop_UpDownFollowEdit(dialog, context, length.Spin, value);
  // No clamping while typing: with a minimum of 10, the 1 typed on the way to 15 must not be
  // changed under the user's hands.
  Pop_ImageShiftStoreLength(dialog, context, length, unit, FALSE, 0, 0);
  return TRUE;
}

// Lets a popup tell a text written by WriteLength from one the user typed.
BOOL Pop_ImageShiftWriting(void) {
  return g_writing ? TRUE : FALSE;
}

// Taken from the radio button and not from the devmode, because the button moves first when the
// unit is changed. If the millimetre button is not checked, the unit is inches.
int Pop_ImageShiftShownUnit(HWND dialog) {
  return IsDlgButtonChecked(dialog, POP_ID_UNIT_MM) == BST_CHECKED ? 0 : 1;
}

// A changedId of 0 carries over everything; the id of a front control carries over only its
// counterpart on the back. Other ids change no value.
void Pop_ImageShiftApplyBackAuto(HWND dialog, const void* context, int changedId,
                                 bool signedAmounts) {
  // The box itself is asked, not the stored setting, so the dialog must already show the current
  // state when this is called.
  if (IsDlgButtonChecked(dialog, POP_SHIFT_BACK_AUTO) != BST_CHECKED) return;
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  const int unit = Pop_ImageShiftShownUnit(dialog);
  const Pop_ShiftAmount* a = Pop_ImageShiftAmounts(signedAmounts);
  // Entries 0 and 2 are the horizontal lengths of front and back; entries 1 and 3, just below, are
  // the vertical ones.
  if (changedId == 0 || changedId == POP_SHIFT_FRONT_H) Follow(dialog, context, a[0], a[2], unit);
  if (changedId == 0 || changedId == POP_SHIFT_FRONT_V) Follow(dialog, context, a[1], a[3], unit);
  const int templateId = signedAmounts ? 3366 : POP_SHIFT_TEMPLATE;
  // In the signed popup the direction is the sign of the length, which Follow has already copied
  // unchanged. The rows and direction buttons below belong to the unsigned popup alone.
  if (!signedAmounts) {
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    const bool backInterval = config && config->ImgShiftMFP_BackI;
    // Offsets are copied only on models that show the row on both sides. The interval needs just
    // the back switch, since its front row has none.
    const bool offsets = config && config->ImgShiftMFP_FrontO && config->ImgShiftMFP_BackO;
    if (backInterval && (changedId == 0 || changedId == POP_SHIFT_FRONT_I))
      Follow(dialog, context, kFrontInterval, kBackInterval, unit);
    if (offsets && (changedId == 0 || changedId == POP_SHIFT_FRONT_O))
      Follow(dialog, context, kFrontOffset, kBackOffset, unit);
    // The back side mirrors the horizontal direction and keeps the
    // vertical one.
    if (changedId == 0 || changedId == POP_SHIFT_FRONT_LEFT || changedId == POP_SHIFT_FRONT_RIGHT) {
      // Front left, 0, gives back right, 1, and front right gives back left. The stored value and
      // the buttons are set together so that they cannot disagree.
      s->ImgShiftBackSide.byHShift = s->ImgShiftFronSide.byHShift ? 0 : 1;
      CheckPair(dialog, POP_SHIFT_BACK_LEFT, POP_SHIFT_BACK_RIGHT, s->ImgShiftBackSide.byHShift);
    }
    if (changedId == 0 || changedId == POP_SHIFT_FRONT_UP || changedId == POP_SHIFT_FRONT_DOWN) {
      // Copied without mirroring, and any non-zero front value becomes 1, the only value that
      // ShowPairs shows as down.
      s->ImgShiftBackSide.byVShift = s->ImgShiftFronSide.byVShift ? 1 : 0;
      CheckPair(dialog, POP_SHIFT_BACK_UP, POP_SHIFT_BACK_DOWN, s->ImgShiftBackSide.byVShift);
    }
  }
  DispHintControl(dialog, context, templateId);
}

// Works from the stored settings and not from the buttons, so a click must be stored before this
// is called. It has to run again after any change to the setting, the back auto box or the duplex
// mode.
void Pop_ImageShiftUpdateEnables(HWND dialog, const void* context, bool signedAmounts) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  // The printer's own setting leaves nothing to edit here.
  const bool driver = signedAmounts || s->nImgShiftSetting != 1;
  const int templateId = signedAmounts ? 3366 : POP_SHIFT_TEMPLATE;
  // One list serves both popups: 3368 and 3370, for instance, come from kSignedAmounts. The group
  // of the driver or printer choice, 1412, is left out on purpose of use: with the printer chosen,
  // the user must still be able to switch back.
  static const int kFront[] = {1409, 1240, 1241, 1262, 1246, 1247, 1258, 1259, 1257,
                               1248, 1249, 1269, 1256, 1261, 3367, 3368, 3369, 3370};
  for (int id : kFront) Ui_EnableControl(dialog, id, driver ? TRUE : FALSE);
  // Intervals and offsets go through the lock check, while the controls in the list above are
  // switched directly.
  if (!signedAmounts) {
    EnableLockable(dialog, templateId, kFrontInterval, driver);
    EnableLockable(dialog, templateId, kFrontOffset, driver);
  }
  // With nDuplex at 1 there is no back side to set, so the box goes off together with the back
  // lengths.
  Ui_EnableControl(dialog, POP_SHIFT_BACK_AUTO, driver && s->nDuplex != 1 ? TRUE : FALSE);
  // While the back follows the front, its own controls are disabled but the auto box stays
  // enabled, so the user can end the following. Typing into the back would otherwise break the
  // match with the front.
  const bool back = driver && s->bImgShiftBackAuto == 0 && s->nDuplex != 1;
  static const int kBack[] = {1263, 1250, 1251, 1265, 1266, 1264, 1252, 1253,
                              1363, 1649, 1268, 3371, 3372, 3373, 3374};
  for (int id : kBack) Ui_EnableControl(dialog, id, back ? TRUE : FALSE);
  if (!signedAmounts) {
    EnableLockable(dialog, templateId, kBackInterval, back);
    EnableLockable(dialog, templateId, kBackOffset, back);
  }
}

// Each axis has three pictures, for a positive, a zero and a negative value, and one mask for all
// three. A horizontal -5 gives picture 11308 with mask 11310; a vertical 0 gives 11312 with mask
// 11306.
void Pop_ImageShiftArrowBitmaps(bool horizontal, int32_t value, int* picture, int* mask) {
  if (horizontal) {
    *picture = value > 0 ? 11309 : (value == 0 ? 11307 : 11308);
    *mask = 11310;
  } else {
    *picture = value > 0 ? 11311 : (value == 0 ? 11312 : 11305);
    *mask = 11306;
  }
}

void Pop_ImageShiftDrawDirection(HWND dialog, const void* context, const DRAWITEMSTRUCT* item) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!item || !s) return;
  const int id = static_cast<int>(item->CtlID);
  const Pop_ShiftAmount* amount = nullptr;
  // Only the signed table has arrow ids, so it alone is searched. A control that is not one of its
  // arrows is not drawn.
  for (int i = 0; i < 4; ++i)
    if (kSignedAmounts[i].Arrow == id) amount = &kSignedAmounts[i];
  if (!amount) return;
  // Reads the field of the stored unit, the same one the edit shows, so arrow and number agree in
  // sign.
  const int32_t value =
      Field16(context, s->byImageShiftUnit ? amount->Inches : amount->Millimetres);
  int pictureId = 0;
  int maskId = 0;
  Pop_ImageShiftArrowBitmaps(id == POP_SHIFT_ARROW_FRONT_H || id == POP_SHIFT_ARROW_BACK_H, value,
                             &pictureId, &maskId);
  HINSTANCE library = GetImgResInst();
  HBITMAP picture = LoadBitmapW(library, MAKEINTRESOURCEW(pictureId));
  HBITMAP mask = LoadBitmapW(library, MAKEINTRESOURCEW(maskId));
  // Both bitmaps are needed; if either fails to load, nothing is painted, but the other is still
  // deleted below.
  if (picture && mask) {
    BITMAP size = {};
    GetObjectW(picture, sizeof size, &size);
    RECT client = {};
    GetClientRect(GetDlgItem(dialog, id), &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Centres the picture: a control 40 wide and a bitmap 24 wide give x = 8. A bitmap wider than
    // the control gives a negative x, and its edges are cut off evenly.
    const int x = ((width < 0 ? -width : width) - size.bmWidth) / 2;
    const int y = ((height < 0 ? -height : height) - size.bmHeight) / 2;
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ previous = SelectObject(memory, mask);
    // The mask goes first: where it is white the background stays, where it is black the place is
    // cleared. The XOR of the picture then fills the cleared part and leaves the rest alone where
    // the picture is black. In the other order the mask would wipe out the picture.
    BitBlt(item->hDC, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
    SelectObject(memory, picture);
    BitBlt(item->hDC, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCINVERT);
    // The bitmap must be out of the memory DC before it is deleted below, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (picture) DeleteObject(picture);
  if (mask) DeleteObject(mask);
}
