// The "Image Shift Setting" popup with pages (3366), opened from the Layout
// page's shift button for models whose image shift is of the second kind.
// The unit (millimetres or inches) and the signed shift amounts of both
// sides (the sign is the direction, drawn as an arrow beside each amount)
// are on the popup, with the back side following the front while "Back
// Side Auto Setting" is ticked; the pages behind its tab control edit the
// pages interval of both sides (3376) and the outside offset (3377). Each
// length is stored as it is typed, in both units; a page holding a length
// outside its range, or not a number, refuses to be left and says so, and
// OK checks the amounts and every page that was shown.
//
// One popup is open at a time: its working state is module-wide.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/decimal_text.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/image_shift_sides.h"
#include "uiproc/startup/startup_loader.h"

namespace {

constexpr int kTemplate = 3366;
constexpr int kUnitGroup = 1409;
constexpr int kUnitMm = POP_ID_UNIT_MM;
constexpr int kUnitInch = 1241;
constexpr int kTab = 3375;
constexpr int kPlaceholder = 3379;
constexpr int kIntervalPage = 3376;
constexpr int kOffsetPage = 3377;
constexpr int kBackOffsetTitle = 1605;
constexpr int kBackOffset = 1371;
constexpr int kBackOffsetRange = 1391;
constexpr DWORD kHelpContext = 2391;
constexpr int kTextLimit = 8;

#define SIDE_FIELD(side, field) (offsetof(OEMDEV, side) + offsetof(OemDev_ImageShift, field))

// A length edit of a page: its up-down and range label, the model's range,
// the two fields it stores and the message slot that tells its range in
// millimetres (the next slot tells it in inches).
struct LengthEdit {
  int Edit;
  int Spin;
  int Label;
  LPCSTR RangeKey;
  uint32_t MmOffset;
  uint32_t InchOffset;
  int MmSlot;
};

const LengthEdit kIntervals[] = {
    {1366, 1373, 1387, "ImgShiftMFP_FrontI", SIDE_FIELD(ImgShiftFronSide, nInterval),
     SIDE_FIELD(ImgShiftFronSide, nInterval_Inch), POP_MSG_INTERVAL_MM},
    {1369, 1375, 1389, "ImgShiftMFP_BackI", SIDE_FIELD(ImgShiftBackSide, nInterval),
     SIDE_FIELD(ImgShiftBackSide, nInterval_Inch), POP_MSG_INTERVAL_MM},
};
const LengthEdit kOffsets[] = {
    {1368, 1374, 1388, "ImgShiftMFP_FrontO", SIDE_FIELD(ImgShiftFronSide, nOffset),
     SIDE_FIELD(ImgShiftFronSide, nOffset_Inch), POP_MSG_OFFSET_MM},
};

struct PageDesc {
  int TemplateId;
  const LengthEdit* Edits;
  int Count;
};
const PageDesc kPages[] = {{kIntervalPage, kIntervals, 2}, {kOffsetPage, kOffsets, 1}};

// Help pairs (every control of the popup and its pages), then the
// controls a user who may not change settings cannot use.
const int32_t kHelpTable[] = {
    1412, 2560, 1409, 2460, 1240, 2460, 1241, 2460, 1262, 2590, 1263, 2680, 1607, 2700, 3368, 2621,
    1258, 2621, 1259, 2621, 1257, 2621, 3370, 2651, 1269, 2651, 1256, 2651, 1261, 2651, 3372, 2691,
    1265, 2691, 1266, 2691, 1264, 2691, 3374, 2441, 1363, 2441, 1649, 2441, 1268, 2441, 1600, 2660,
    1366, 2660, 1373, 2660, 1387, 2660, 1603, 2710, 1369, 2710, 1375, 2710, 1389, 2710, 1595, 2670,
    1368, 2670, 1374, 2670, 1388, 2670, 1605, 2720, 1371, 2720, 1391, 2720, 3380, 2661, 3384, 2661,
    3386, 2661, 3388, 2661, 3378, 2671, 3381, 2711, 3385, 2711, 3387, 2711, 3389, 2711, 1032,
    POP_HELP_DEFAULT, 1069, -1, 0, 0,
    // may not change settings
    1409, 1240, 1241, 1262, 1258, 1259, 1257, 1269, 1256, 1261, 1263, 1265, 1266, 1264, 1363, 1649,
    1268, 1607, 1600, 1366, 1373, 1387, 1595, 1368, 1374, 1388, 1603, 1369, 1375, 1389, 1605, 1371,
    1391, 3380, 3384, 3386, 3388, 3378, 3381, 3385, 3387, 3389, 1032, 0};

const Pop_ClipItem kClipItems[] = {{kUnitGroup, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {kUnitMm, UI_CLIP_BUTTON, nullptr},
                                   {kUnitInch, UI_CLIP_BUTTON, nullptr},
                                   {1262, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {3368, UI_CLIP_STATIC, nullptr},
                                   {1257, UI_CLIP_STATIC, nullptr},
                                   {3370, UI_CLIP_STATIC, nullptr},
                                   {1261, UI_CLIP_STATIC, nullptr},
                                   {1263, UI_CLIP_BUTTON_OTHER, nullptr},
                                   {3372, UI_CLIP_STATIC, nullptr},
                                   {1264, UI_CLIP_STATIC, nullptr},
                                   {3374, UI_CLIP_STATIC, nullptr},
                                   {1268, UI_CLIP_STATIC, nullptr},
                                   {POP_SHIFT_BACK_AUTO, UI_CLIP_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The popup's working state.
struct PopupState {
  HWND Hints;
  HWND PageHints[2];  // each page's own tooltip window
  Pop_TabPage Pages[2];
  bool Visited[2];
  int MmClicked;
  int InchClicked;
  bool Writing;  // the page writes an edit itself: its change step waits
  // The fine front interval as typed before "High Precision" was last
  // turned off, in hundredths of a millimetre and ten-thousandths of an
  // inch; kNoMemory when none.
  int32_t MemoryMm;
  int32_t MemoryInch;
};
constexpr int32_t kNoMemory = 99999;
PopupState g_popup;

const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_SetImgShiftPOD", 0);
  return table ? table->Rows : nullptr;
}
const Cfg_DispStringRow* CommonStrings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_0", 0);
  return table ? table->Rows : nullptr;
}

int UnitOf(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? s->byImageShiftUnit : 0;
}

// ---- the pages ----

int PageIndex(HWND page) {
  for (int i = 0; i < 2; ++i)
    if (g_popup.Pages[i].Window == page) return i;
  // While it is being made: the offset page is the one with the fine
  // front interval.
  return GetDlgItem(page, 3384) ? 1 : 0;
}
const PageDesc& DescOf(HWND page) {
  return kPages[PageIndex(page)];
}

// The length's range in tenths of a millimetre.
void RangeOf(const LengthEdit& e, int32_t* minimum, int32_t* maximum) {
  *minimum = 0;
  *maximum = 0;
  Ui_GetValueRange(e.RangeKey, minimum, maximum);
}

Pop_ShiftLength LengthOf(const void* context, const LengthEdit& e) {
  auto* base = reinterpret_cast<BYTE*>(Ui_GetPrivateDevMode(context));
  Pop_ShiftLength length = {e.Edit, 0, 0, base ? base + e.MmOffset : nullptr,
                            base ? base + e.InchOffset : nullptr};
  RangeOf(e, &length.Minimum, &length.Maximum);
  return length;
}

int16_t Field16(const void* context, uint32_t offset) {
  const auto* base = reinterpret_cast<const BYTE*>(Ui_GetPrivateDevMode(context));
  int16_t v = 0;
  if (base) std::memcpy(&v, base + offset, sizeof v);
  return v;
}
void SetField16(const void* context, uint32_t offset, int16_t value) {
  if (auto* base = reinterpret_cast<BYTE*>(Ui_GetPrivateDevMode(context)))
    std::memcpy(base + offset, &value, sizeof value);
}

// The popup's radio buttons say in which unit the pages show.
bool ShownInMm(HWND page) {
  return IsDlgButtonChecked(GetParent(page), kUnitMm) == BST_CHECKED;
}

void WriteEdit(HWND page, int edit, int32_t value, bool mm) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  if (mm)
    Ui_FormatTenths(value, text, POP_LENGTH_TEXT_CHARS);
  else
    Ui_FormatThousandths(value, text, POP_LENGTH_TEXT_CHARS);
  g_popup.Writing = true;
  SetDlgItemTextW(page, edit, text);
  g_popup.Writing = false;
}

// Range, up-down range and position, label and text of one length in the
// shown unit.
void ShowLength(HWND page, const void* context, const LengthEdit& e) {
  const bool mm = ShownInMm(page);
  int32_t minimum = 0;
  int32_t maximum = 0;
  RangeOf(e, &minimum, &maximum);
  Pop_MmRangeToInch(mm ? 0 : 1, &minimum, &maximum, minimum, maximum);
  WCHAR label[POP_RANGE_LABEL_CHARS] = {};
  Pop_FormatShiftRange(page, mm ? 0 : 1, minimum, maximum, label, POP_RANGE_LABEL_CHARS);
  SetDlgItemTextW(page, e.Label, label);
  SendDlgItemMessageW(page, e.Edit, EM_LIMITTEXT, kTextLimit, 0);
  HWND spin = GetDlgItem(page, e.Spin);
  const int32_t value = Field16(context, mm ? e.MmOffset : e.InchOffset);
  if (spin) {
    // The buddy once: each time it is set the up-down takes room of it.
    HWND edit = GetDlgItem(page, e.Edit);
    if (reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)) != edit)
      SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETRANGE, 0,
                 MAKELONG(static_cast<WORD>(maximum), static_cast<WORD>(minimum)));
    SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(value), 0));
  }
  WriteEdit(page, e.Edit, value, mm);
}

// The back offset cannot be edited: it shows (and holds) the front one.
void ShowBackOffset(HWND page, const void* context) {
  const bool mm = ShownInMm(page);
  const LengthEdit back = {kBackOffset,
                           0,
                           kBackOffsetRange,
                           "ImgShiftMFP_BackO",
                           SIDE_FIELD(ImgShiftBackSide, nOffset),
                           SIDE_FIELD(ImgShiftBackSide, nOffset_Inch),
                           POP_MSG_OFFSET_MM};
  SetField16(context, back.MmOffset, Field16(context, kOffsets[0].MmOffset));
  SetField16(context, back.InchOffset, Field16(context, kOffsets[0].InchOffset));
  ShowLength(page, context, back);
  WriteEdit(page, kBackOffset, Field16(context, mm ? back.MmOffset : back.InchOffset), mm);
  for (int id : {kBackOffsetTitle, kBackOffset, kBackOffsetRange})
    EnableWindow(GetDlgItem(page, id), FALSE);
}

// The back pages interval can be edited unless it follows the front (back
// auto setting on two-sided printing) or the rules lock it.
void EnableBackInterval(HWND page, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  const bool allowed = s->nDuplex == 1 || s->bImgShiftBackAuto == 0;
  Cst_EnableControlUnlessLocked(page, kIntervalPage, kIntervals[1].Edit, Cst_GetItems(),
                                allowed ? TRUE : FALSE);
  const BOOL on = IsWindowEnabled(GetDlgItem(page, kIntervals[1].Edit));
  for (int id : {1603, kIntervals[1].Spin, kIntervals[1].Label}) Ui_EnableControl(page, id, on);
}

// With the back auto setting, the back pages interval takes the front one
// when they differ in the unit stored.
void FollowFrontInterval(HWND page, const void* context) {
  HWND popup = GetParent(page);
  if (IsDlgButtonChecked(popup, POP_SHIFT_BACK_AUTO) != BST_CHECKED) return;
  const LengthEdit& front = kIntervals[0];
  const LengthEdit& back = kIntervals[1];
  const bool inches = UnitOf(context) != 0;
  if (Field16(context, inches ? front.InchOffset : front.MmOffset) !=
      Field16(context, inches ? back.InchOffset : back.MmOffset)) {
    SetField16(context, back.MmOffset, Field16(context, front.MmOffset));
    SetField16(context, back.InchOffset, Field16(context, front.InchOffset));
    ShowLength(page, context, back);
  }
  DispHintControl(popup, context, kTemplate);
}

// ---- the fine pages interval of the offset page ----
// Held in hundredths of a millimetre (16 bits) and ten-thousandths of an
// inch (32 bits); shown with two (four) decimals while "High Precision" is
// ticked, else with one (three). While it is ticked the back side takes the
// front's value and cannot be edited.

constexpr int kPrecision = 3378;
struct FineEdit {
  int Edit;
  int Spin;
  int Label;
  int Title;
  LPCSTR RangeKey;
  uint32_t MmOffset;
  uint32_t InchOffset;
};
const FineEdit kFineFront = {3384,
                             3386,
                             3388,
                             3380,
                             "ImgShiftPOD_FrontI",
                             SIDE_FIELD(ImgShiftFronSide, nInterval2),
                             SIDE_FIELD(ImgShiftFronSide, nInterval2_Inch)};
const FineEdit kFineBack = {3385,
                            3387,
                            3389,
                            3381,
                            "ImgShiftPOD_BackI",
                            SIDE_FIELD(ImgShiftBackSide, nInterval2),
                            SIDE_FIELD(ImgShiftBackSide, nInterval2_Inch)};

bool Precise(const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s && s->ImgShiftFronSide.bImgShiftPOD_Precision;
}
int32_t Field32(const void* context, uint32_t offset) {
  const auto* base = reinterpret_cast<const BYTE*>(Ui_GetPrivateDevMode(context));
  int32_t v = 0;
  if (base) std::memcpy(&v, base + offset, sizeof v);
  return v;
}
void SetField32(const void* context, uint32_t offset, int32_t value) {
  if (auto* base = reinterpret_cast<BYTE*>(Ui_GetPrivateDevMode(context)))
    std::memcpy(base + offset, &value, sizeof value);
}

// The model's range in hundredths of a millimetre, inside what the 16-bit
// field holds (in whole millimetres, as the model gives its bounds, so
// that the label shows them with the decimals the edit takes); in
// ten-thousandths of an inch for inches.
constexpr int32_t kFineFieldBound = INT16_MAX / 100 * 100;
void FineRange(const FineEdit& e, bool mm, int32_t* minimum, int32_t* maximum) {
  int32_t lo = 0;
  int32_t hi = 0;
  Ui_GetValueRange(e.RangeKey, &lo, &hi);
  lo = std::clamp<int32_t>(lo, -kFineFieldBound, kFineFieldBound);
  hi = std::clamp<int32_t>(hi, -kFineFieldBound, kFineFieldBound);
  Pop_MmRangeToInch(mm ? 0 : 1, minimum, maximum, lo, hi);
}

void ShowFineRange(HWND page, const void* context, const FineEdit& e) {
  const bool mm = ShownInMm(page);
  const bool precise = Precise(context);
  int32_t minimum = 0;
  int32_t maximum = 0;
  FineRange(e, mm, &minimum, &maximum);
  Pop_NumberFormat format = mm ? (precise ? Ui_FormatHundredths : Ui_FormatHundredthsAsTenths)
                               : (precise ? Ui_FormatTenThousandths : Ui_FormatTenThousandthsAs3);
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {};
  WCHAR high[POP_LENGTH_TEXT_CHARS] = {};
  format(minimum, low, POP_LENGTH_TEXT_CHARS);
  format(maximum, high, POP_LENGTH_TEXT_CHARS);
  SendDlgItemMessageW(page, e.Edit, EM_LIMITTEXT,
                      static_cast<WPARAM>(std::max(lstrlenW(low), lstrlenW(high))), 0);
  HWND edit = GetDlgItem(page, e.Edit);
  if (HWND spin = GetDlgItem(page, e.Spin);
      spin && reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)) != edit)
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  if (precise)
    Pop_UpDownSetRange32(page, e.Spin, maximum, minimum);
  else
    Pop_UpDownSetRange32(page, e.Spin, maximum / 10, minimum / 10);
  WCHAR label[POP_RANGE_LABEL_CHARS] = {};
  Pop_FormatPrecisionRange(minimum, Ui_GetPrivateDevMode(context), mm ? 0 : 1, maximum, label,
                           POP_RANGE_LABEL_CHARS);
  SetDlgItemTextW(page, e.Label, label);
}

void ShowFine(HWND page, const void* context, const FineEdit& e) {
  const bool mm = ShownInMm(page);
  const bool precise = Precise(context);
  const int32_t value = mm ? Field16(context, e.MmOffset) : Field32(context, e.InchOffset);
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  if (mm)
    (precise ? Ui_FormatHundredths : Ui_FormatHundredthsAsTenths)(value, text,
                                                                  POP_LENGTH_TEXT_CHARS);
  else
    (precise ? Ui_FormatTenThousandths : Ui_FormatTenThousandthsAs3)(value, text,
                                                                     POP_LENGTH_TEXT_CHARS);
  g_popup.Writing = true;
  SetDlgItemTextW(page, e.Edit, text);
  g_popup.Writing = false;
  Pop_UpDownSetPos32(page, e.Spin, precise ? value : value / 10);
}

// Hundredths of a millimetre to ten-thousandths of an inch and back: exact
// with the precision flag, else through the coarse units.
int32_t FineToInch(int32_t hundredths, bool precise) {
  LONG r = 0;
  if (precise) {
    Unit_TenthMmToMilSigned(hundredths, &r);
    return r;
  }
  int32_t coarse = 0;
  Pop_TenthMmToMilSigned(hundredths / 10, &coarse);
  return coarse * 10;
}
int32_t FineToMm(int32_t tenThousandths, bool precise) {
  LONG r = 0;
  if (precise) {
    Unit_MilToTenthMmSigned(tenThousandths, &r);
    return r;
  }
  int32_t coarse = 0;
  Pop_MilToTenthMmSigned(tenThousandths / 10, &coarse);
  return coarse * 10;
}

// The reader of a fine interval edit: as the other lengths (clamping when
// allowed, only a value outside its range while the unit is switched).
int StoreFine(HWND page, const void* context, const FineEdit& e, bool clamp) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(page, e.Edit, text, POP_LENGTH_TEXT_CHARS);
  if (!text[0] || !Ui_GetPrivateDevMode(context)) return 0;
  const int unit = UnitOf(context);
  const bool precise = Precise(context);
  int32_t mmMin = 0, mmMax = 0, inchMin = 0, inchMax = 0;
  FineRange(e, true, &mmMin, &mmMax);
  FineRange(e, false, &inchMin, &inchMax);
  const bool switching = g_popup.MmClicked == 1 || g_popup.InchClicked == 1;
  auto outside = [](int32_t v, int32_t lo, int32_t hi) { return (lo || hi) && (v < lo || v > hi); };
  int32_t mm = 0;
  int32_t inch = 0;
  LONG v = 0;
  if (unit != 0) {
    if (!Ui_ParseTenThousandths(text, &v)) return 0;
    if (switching && (!outside(v, inchMin, inchMax) || g_popup.MmClicked != 1)) return 0;
    if (outside(v, inchMin, inchMax)) {
      if (!clamp) return 0;
      v = std::clamp<LONG>(v, inchMin, inchMax);
    }
    inch = v;
    mm = std::clamp<int32_t>(FineToMm(inch, precise), INT16_MIN, INT16_MAX);
  } else {
    if (!Ui_ParseHundredths(text, &v)) return 0;
    if (switching && (!outside(v, mmMin, mmMax) || g_popup.InchClicked != 1)) return 0;
    if (outside(v, mmMin, mmMax)) {
      if (!clamp) return 0;
      v = std::clamp<LONG>(v, mmMin, mmMax);
    }
    mm = v;
    inch = FineToInch(mm, precise);
    if (inchMin || inchMax) inch = std::clamp(inch, inchMin, inchMax);
  }
  SetField16(context, e.MmOffset, static_cast<int16_t>(mm));
  SetField32(context, e.InchOffset, inch);
  return 1;
}

// The back takes the front's fine interval.
void CopyFineToBack(HWND page, const void* context) {
  SetField16(context, kFineBack.MmOffset, Field16(context, kFineFront.MmOffset));
  SetField32(context, kFineBack.InchOffset, Field32(context, kFineFront.InchOffset));
  ShowFine(page, context, kFineBack);
}

void EnableFine(HWND page, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  const bool back = !Precise(context) && (s->nDuplex == 1 || s->bImgShiftBackAuto == 0);
  for (int id : {kFineBack.Title, kFineBack.Edit, kFineBack.Spin, kFineBack.Label})
    Ui_EnableControl(page, id, back ? TRUE : FALSE);
}

// With the back auto setting, the back fine interval takes the front one
// when they differ in the unit stored.
void FollowFrontFine(HWND page, const void* context) {
  HWND popup = GetParent(page);
  if (IsDlgButtonChecked(popup, POP_SHIFT_BACK_AUTO) != BST_CHECKED) return;
  const bool inches = UnitOf(context) != 0;
  const bool differ =
      inches ? Field32(context, kFineFront.InchOffset) != Field32(context, kFineBack.InchOffset)
             : Field16(context, kFineFront.MmOffset) != Field16(context, kFineBack.MmOffset);
  if (differ) CopyFineToBack(page, context);
  DispHintControl(popup, context, kTemplate);
}

// The change step of a fine interval edit.
void FineTyped(HWND page, const void* context, const FineEdit& e) {
  if (g_popup.Writing) return;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(page, e.Edit, text, POP_LENGTH_TEXT_CHARS);
  for (const WCHAR* c = text; *c; ++c) {
    if ((*c >= u'0' && *c <= u'9') || *c == u'-' || *c == u'.') continue;
    Ui_KeepNumericPrefix(page, e.Edit, text, TRUE, TRUE);
    return;
  }
  const bool precise = Precise(context);
  LONG value = 0;
  BOOL read = FALSE;
  if (ShownInMm(page)) {
    read = Ui_ParseHundredths(text, &value);
    if (!precise) value /= 10;
  } else {
    read = precise ? Ui_ParseTenThousandths(text, &value) : Ui_ParseThousandths(text, &value);
  }
  if (read) Pop_UpDownFollowEdit(page, context, e.Spin, value);
  StoreFine(page, context, e, false);
  if (&e != &kFineFront) return;
  FollowFrontFine(page, context);
  if (precise) CopyFineToBack(page, context);
}

// "High Precision" turned on or off: the front's text keeps its digits
// (a finer digit typed before it was turned off comes back).
void ConvertFineText(HWND page, bool precise) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(page, kFineFront.Edit, text, POP_LENGTH_TEXT_CHARS);
  if (!text[0]) return;
  const bool mm = ShownInMm(page);
  int32_t& memory = mm ? g_popup.MemoryMm : g_popup.MemoryInch;
  LONG parsed = 0;
  if (mm)
    Ui_ParseHundredths(text, &parsed);
  else
    Ui_ParseTenThousandths(text, &parsed);
  WCHAR shown[POP_LENGTH_TEXT_CHARS] = {};
  if (precise) {
    LONG value = parsed;
    if (memory == kNoMemory)
      memory = parsed;
    else if (parsed / 10 == memory / 10)
      value = memory;
    (mm ? Ui_FormatHundredths : Ui_FormatTenThousandths)(value, shown, POP_LENGTH_TEXT_CHARS);
  } else {
    memory = parsed;
    (mm ? Ui_FormatHundredthsAsTenths : Ui_FormatTenThousandthsAs3)(parsed, shown,
                                                                    POP_LENGTH_TEXT_CHARS);
  }
  // The change step stores what the text now says.
  SetDlgItemTextW(page, kFineFront.Edit, shown);
}

void PrecisionClicked(HWND page, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  BYTE& flag = s->ImgShiftFronSide.bImgShiftPOD_Precision;
  const BYTE old = flag;
  flag = IsDlgButtonChecked(page, kPrecision) == BST_CHECKED ? 1 : 0;
  if (Tab_IsRefusal(DoConstraints(0, page, g_popup.PageHints[1], kPrecision, -1, 0))) {
    flag = old;
    CheckDlgButton(page, kPrecision, old ? BST_CHECKED : BST_UNCHECKED);
  }
  DispHintControl(page, context, kOffsetPage);
  ShowFineRange(page, context, kFineFront);
  ShowFineRange(page, context, kFineBack);
  if (flag != old) ConvertFineText(page, flag != 0);
  CopyFineToBack(page, context);
  EnableFine(page, context);
  InvalidateRect(page, nullptr, TRUE);
}

// The leave check of a fine interval: its range in the unit stored.
bool FineRefuses(HWND page, const void* context, const FineEdit& e) {
  if (StoreFine(page, context, e, false) && Pop_IsWellFormedNumber(context, page, e.Edit))
    return false;
  int32_t minimum = 0;
  int32_t maximum = 0;
  const int unit = UnitOf(context);
  FineRange(e, unit == 0, &minimum, &maximum);
  Pop_ShowPrecisionRangeWarning(page, Ui_GetPrivateDevMode(context), minimum, maximum,
                                unit ? POP_MSG_INTERVAL_INCH : POP_MSG_INTERVAL_MM);
  SetFocus(GetDlgItem(page, e.Edit));
  SendDlgItemMessageW(page, e.Edit, EM_SETSEL, 0, -1);
  return true;
}

void ShowFineRows(HWND page, const void* context) {
  if (g_popup.MmClicked || g_popup.InchClicked) {
    StoreFine(page, context, kFineFront, true);
    StoreFine(page, context, kFineBack, true);
  }
  for (const FineEdit* e : {&kFineFront, &kFineBack}) {
    Ui_UpDownSetBase(page, e->Spin, 10);
    ShowFineRange(page, context, *e);
    ShowFine(page, context, *e);
  }
  CheckDlgButton(page, kPrecision, Precise(context) ? BST_CHECKED : BST_UNCHECKED);
}

// The rules looked at for the page: its stop icons (the back following the
// front, "High Precision" holding the back interval) and its hint panel.
void CheckPage(HWND page, const void* context, int pageId) {
  DoConstraints(0, page, g_popup.PageHints[pageId == kOffsetPage ? 1 : 0], 0, -1, 0);
  DispHintControl(page, context, pageId);
}

// Labels, tooltips, stop icons and hint panel of a page as it is made.
void PageInit(HWND page, const void* context, int pageId) {
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  ReplaceDlgDispStringCmnItem(page, CommonStrings(), pageId, 0);
  if (const Cfg_DispStringRow* own = Strings()) ReplaceDlgDispString(page, own);
  g_popup.PageHints[pageId == kOffsetPage ? 1 : 0] = CreateToolWnd(page);
  UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  CheckPage(page, context, pageId);
}

void PageShown(HWND page, const void* context) {
  const int index = PageIndex(page);
  const PageDesc& desc = kPages[index];
  g_popup.Visited[index] = true;
  // While the unit is switched, a length typed outside its range in the
  // old unit is stored clamped before it is shown in the new one.
  if (g_popup.MmClicked || g_popup.InchClicked)
    for (int i = 0; i < desc.Count; ++i)
      Pop_StoreShiftLength(page, LengthOf(context, desc.Edits[i]), UnitOf(context), TRUE,
                           g_popup.MmClicked, g_popup.InchClicked);
  for (int i = 0; i < desc.Count; ++i) ShowLength(page, context, desc.Edits[i]);
  if (desc.TemplateId == kOffsetPage) {
    ShowBackOffset(page, context);
    ShowFineRows(page, context);
  }
  // The back auto setting may have been ticked since the page was last
  // shown: the back intervals, which it locks, take the front ones.
  if (desc.TemplateId == kIntervalPage) FollowFrontInterval(page, context);
  if (desc.TemplateId == kOffsetPage) FollowFrontFine(page, context);
  CheckPage(page, context, desc.TemplateId);
  if (desc.TemplateId == kIntervalPage) EnableBackInterval(page, context);
  if (desc.TemplateId == kOffsetPage) {
    EnableFine(page, context);
    for (int id : {kBackOffsetTitle, kBackOffset, kBackOffsetRange})
      EnableWindow(GetDlgItem(page, id), FALSE);
  }
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(page, *id, FALSE);
  InvalidateRect(page, nullptr, TRUE);
}

// A length typed: the up-down follows, the value is stored when it lies
// inside its range (the check on leaving reports the others).
void LengthTyped(HWND page, const void* context, const LengthEdit& e) {
  if (g_popup.Writing) return;
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  GetDlgItemTextW(page, e.Edit, text, POP_LENGTH_TEXT_CHARS);
  LONG value = 0;
  const BOOL read =
      ShownInMm(page) ? Ui_ParseTenths(text, &value) : Ui_ParseThousandths(text, &value);
  if (read && e.Spin) Pop_UpDownFollowEdit(page, context, e.Spin, value);
  Pop_StoreShiftLength(page, LengthOf(context, e), UnitOf(context), FALSE, 0, 0);
  if (e.Edit == kOffsets[0].Edit) ShowBackOffset(page, context);
  if (e.Edit == kIntervals[0].Edit) FollowFrontInterval(page, context);
}

// The leave check: every length of the page a well-formed number inside
// its range, else the page tells the range in the unit shown and keeps the
// focus on the edit.
BOOL PageRefuses(HWND page, const void* context) {
  const PageDesc& desc = DescOf(page);
  const int unit = UnitOf(context);
  const bool offsets = desc.TemplateId == kOffsetPage;
  if (offsets && FineRefuses(page, context, kFineFront)) return TRUE;
  for (int i = 0; i < desc.Count; ++i) {
    const LengthEdit& e = desc.Edits[i];
    if (Pop_StoreShiftLength(page, LengthOf(context, e), unit, FALSE, 0, 0) &&
        Pop_IsWellFormedNumber(context, page, e.Edit))
      continue;
    int32_t minimum = 0;
    int32_t maximum = 0;
    RangeOf(e, &minimum, &maximum);
    Pop_MmRangeToInch(unit ? 1 : 0, &minimum, &maximum, minimum, maximum);
    Pop_ShowShiftRangeWarning(unit ? e.MmSlot + 1 : e.MmSlot, page, Ui_GetPrivateDevMode(context),
                              minimum, maximum);
    SetFocus(GetDlgItem(page, e.Edit));
    SendDlgItemMessageW(page, e.Edit, EM_SETSEL, 0, -1);
    return TRUE;
  }
  if (offsets && FineRefuses(page, context, kFineBack)) return TRUE;
  return FALSE;
}

INT_PTR CALLBACK ImageShiftPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  const int pageId = PageIndex(page) == 1 ? kOffsetPage : kIntervalPage;
  INT_PTR hookResult = 0;
  if (Tab_RunModelHook(pageId, page, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  const void* context =
      message == WM_INITDIALOG ? reinterpret_cast<const void*>(lParam) : Pop_Context(page);
  switch (message) {
    case WM_INITDIALOG:
      PageInit(page, context, pageId);
      return FALSE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      if (static_cast<int>(item->CtlID) == UI_HINT_ICON_CONTROL)
        UiKit_DrawHintIcon(page, item);
      else
        UiKit_PlaceStopIcon(page, static_cast<int>(item->CtlID), item, UiKit_GetStopIconTable());
      return TRUE;
    }
    case POP_PAGE_SHOWN:
      PageShown(page, context);
      return TRUE;
    case POP_PAGE_CHECK:
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PageRefuses(page, context));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kPrecision && HIWORD(wParam) == BN_CLICKED) {
        PrecisionClicked(page, context);
        return TRUE;
      }
      if (HIWORD(wParam) != EN_UPDATE) return FALSE;
      if (id == kFineFront.Edit || id == kFineBack.Edit) {
        FineTyped(page, context, id == kFineFront.Edit ? kFineFront : kFineBack);
        return TRUE;
      }
      const PageDesc& desc = DescOf(page);
      for (int i = 0; i < desc.Count; ++i)
        if (desc.Edits[i].Edit == id) LengthTyped(page, context, desc.Edits[i]);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // A step writes the new position in the unit the pages show (the
      // fine interval with its finer digits while "High Precision" is on).
      if (header && header->code == UDN_DELTAPOS) {
        const bool fine = header->idFrom == static_cast<UINT_PTR>(kFineFront.Spin) ||
                          header->idFrom == static_cast<UINT_PTR>(kFineBack.Spin);
        Pop_NumberFormat format = ShownInMm(page) ? Ui_FormatTenths : Ui_FormatThousandths;
        if (fine && Precise(context))
          format = ShownInMm(page) ? Ui_FormatHundredths : Ui_FormatTenThousandths;
        Pop_UpDownDeltaToText(reinterpret_cast<const NMUPDOWN*>(lParam), context, format);
      }
      return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
      return TRUE;
  }
  return FALSE;
}

// ---- the popup ----

int ShownUnit(HWND popup) {
  return Pop_ImageShiftShownUnit(popup);
}

void SelectUnit(HWND popup, const void* context) {
  const bool inches = UnitOf(context) != 0;
  CheckDlgButton(popup, kUnitMm, inches ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(popup, kUnitInch, inches ? BST_CHECKED : BST_UNCHECKED);
}

// The four amounts: ranges, values and arrows in the unit shown.
void ShowAmounts(HWND popup, const void* context) {
  const int unit = ShownUnit(popup);
  const Pop_ShiftAmount* amounts = Pop_ImageShiftAmounts(true);
  for (int i = 0; i < 4; ++i) {
    Pop_ImageShiftSetRange(popup, amounts[i], unit);
    Pop_ImageShiftShowLength(popup, context, amounts[i], unit);
    InvalidateRect(GetDlgItem(popup, amounts[i].Arrow), nullptr, TRUE);
  }
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  CheckDlgButton(popup, POP_SHIFT_BACK_AUTO,
                 s && s->bImgShiftBackAuto ? BST_CHECKED : BST_UNCHECKED);
}

// The amounts read again in the unit stored, held to their ranges, while
// a unit button is handled.
void ReadAmountsClamped(HWND popup, const void* context) {
  const Pop_ShiftAmount* amounts = Pop_ImageShiftAmounts(true);
  for (int i = 0; i < 4; ++i)
    Pop_ImageShiftStoreLength(popup, context, amounts[i], UnitOf(context), TRUE, g_popup.MmClicked,
                              g_popup.InchClicked);
}

// A unit button: lengths typed outside their range in the old unit are
// stored clamped first (on the pages too), then the unit.
int ReadUnit(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0) < 0) return 1;
  const bool inches = IsDlgButtonChecked(popup, kUnitInch) == BST_CHECKED;
  (inches ? g_popup.InchClicked : g_popup.MmClicked) = 1;
  for (const Pop_TabPage& p : g_popup.Pages)
    if (p.Window) SendMessageW(p.Window, POP_PAGE_SHOWN, 0, 0);
  ReadAmountsClamped(popup, context);
  g_popup.MmClicked = 0;
  g_popup.InchClicked = 0;
  s->byImageShiftUnit = inches ? 1 : 0;
  return 1;
}

// After a unit or back auto change and after Default: the amounts in the
// unit shown, the back following the front, the page shown and the
// enable states.
void Refresh(HWND popup, const void* context) {
  ShowAmounts(popup, context);
  Pop_ImageShiftApplyBackAuto(popup, context, 0, true);
  if (HWND page = Pop_CurrentTabPage(GetDlgItem(popup, kTab)))
    SendMessageW(page, POP_PAGE_SHOWN, 0, 0);
  Pop_ImageShiftUpdateEnables(popup, context, true);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void MakePages(HWND popup, const void* context) {
  g_popup = {};
  // The offset page is made anew: it remembers no finer digit.
  g_popup.MemoryMm = kNoMemory;
  g_popup.MemoryInch = kNoMemory;
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  g_popup.Pages[0] = {kIntervalPage, ImageShiftPageProc, "ImgShiftPOD_Tab1", nullptr};
  g_popup.Pages[1] = {kOffsetPage, ImageShiftPageProc, "ImgShiftPOD_Tab2", nullptr};
  const Pop_ShiftAmount* amounts = Pop_ImageShiftAmounts(true);
  for (int i = 0; i < 4; ++i) {
    Ui_UpDownSetBuddy(popup, amounts[i].Spin, amounts[i].Edit);
    Ui_UpDownSetBase(popup, amounts[i].Spin, 10);
  }
  SelectUnit(popup, context);
  ShowAmounts(popup, context);
  // The opener chose the first tab.
  const Ui_PageState* state = Ui_GetPageState(context);
  const int first = state && state->nImageShiftTab == 1 ? 1 : 0;
  Pop_CreateTabPages(popup, context, kTab, kPlaceholder, g_popup.Pages, 2, first, Strings());
  Pop_ImageShiftUpdateEnables(popup, context, true);
  Ui_MoveFocusTo(popup, UnitOf(context) ? kUnitInch : kUnitMm);
}

// An amount typed: stored when in range, the back follows the front, the
// arrow shows the new sign.
INT_PTR AmountTyped(HWND popup, const void* context, const Pop_ShiftAmount& amount) {
  if (!Pop_ImageShiftLengthTyped(popup, context, amount, ShownUnit(popup))) return 1;
  if (amount.Edit == POP_SHIFT_FRONT_H || amount.Edit == POP_SHIFT_FRONT_V)
    Pop_ImageShiftApplyBackAuto(popup, context, amount.Edit, true);
  else if (amount.Edit == POP_SHIFT_BACK_H)
    Pop_ImageShiftUpdateEnables(popup, context, true);
  InvalidateRect(GetDlgItem(popup, amount.Arrow), nullptr, TRUE);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == UDN_DELTAPOS && context) {
        *handled = TRUE;
        return Pop_UpDownDeltaToUnitText(reinterpret_cast<const NMUPDOWN*>(lParam), popup, context);
      }
      return Pop_RouteTabNotify(popup, kTab, lParam, POP_TAB_LEAVE_ASK, handled);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || !context) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id == POP_SHIFT_ARROW_FRONT_H || id == POP_SHIFT_ARROW_FRONT_V ||
          id == POP_SHIFT_ARROW_BACK_H || id == POP_SHIFT_ARROW_BACK_V) {
        Pop_ImageShiftDrawDirection(popup, context, item);
        *handled = TRUE;
        return 1;
      }
      if (id == 1425 || (id >= 3161 && id <= 3164)) {
        UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_COMMAND:
      if (context && HIWORD(wParam) == EN_UPDATE) {
        if (const Pop_ShiftAmount* amount = Pop_ImageShiftAmountOf(true, LOWORD(wParam))) {
          *handled = TRUE;
          return AmountTyped(popup, context, *amount);
        }
      }
      return 0;
    case WM_DESTROY:
      g_popup = {};
      return 0;
  }
  return 0;
}

// OK checks the amounts, then every page that was shown, the offset page
// first.
BOOL PagesAccept(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0) < 0) return TRUE;
  const int unit = UnitOf(context);
  const Pop_ShiftAmount* amounts = Pop_ImageShiftAmounts(true);
  for (int i = 0; i < 4; ++i) {
    if (Pop_ImageShiftStoreLength(popup, context, amounts[i], unit, FALSE, 0, 0) &&
        Pop_IsWellFormedNumber(context, popup, amounts[i].Edit))
      continue;
    int32_t minimum = 0;
    int32_t maximum = 0;
    Pop_ImageShiftRange(amounts[i], unit, &minimum, &maximum);
    Pop_ShowShiftRangeWarning(unit ? POP_MSG_SHIFT_INCH : POP_MSG_SHIFT_MM, popup, s, minimum,
                              maximum);
    Ui_FocusControl(popup, amounts[i].Edit);
    return FALSE;
  }
  for (int i = 1; i >= 0; --i)
    if (g_popup.Visited[i] && g_popup.Pages[i].Window &&
        SendMessageW(g_popup.Pages[i].Window, POP_PAGE_CHECK, 0, 0))
      return FALSE;
  return TRUE;
}

void DefaultLengths(OEMDEV* s, const OEMDEV* d) {
  s->nImgShiftSetting = d->nImgShiftSetting;
  for (OemDev_ImageShift* side : {&s->ImgShiftFronSide, &s->ImgShiftBackSide}) {
    const OemDev_ImageShift& from =
        side == &s->ImgShiftFronSide ? d->ImgShiftFronSide : d->ImgShiftBackSide;
    int32_t inch = 0;
    side->nX = from.nX;
    Pop_TenthMmToMilSigned(from.nX, &inch);
    side->nX_Inch = static_cast<SHORT>(inch);
    side->nY = from.nY;
    Pop_TenthMmToMilSigned(from.nY, &inch);
    side->nY_Inch = static_cast<SHORT>(inch);
    side->nInterval = from.nInterval;
    Pop_TenthMmToMilSigned(from.nInterval, &inch);
    side->nInterval_Inch = static_cast<SHORT>(inch);
    side->nOffset = from.nOffset;
    Pop_TenthMmToMilSigned(from.nOffset, &inch);
    side->nOffset_Inch = static_cast<SHORT>(inch);
    side->nInterval2 = from.nInterval2;
    LONG fine = 0;
    Unit_TenthMmToMilSigned(from.nInterval2, &fine);
    side->nInterval2_Inch = fine;
  }
  s->ImgShiftFronSide.bImgShiftPOD_Precision = d->ImgShiftFronSide.bImgShiftPOD_Precision;
}

const Pop_Control kControls[] = {
    {kUnitMm, BN_CLICKED, POP_FIELD(byImageShiftUnit), POP_CUSTOM, nullptr, SelectUnit, ReadUnit},
    {kUnitInch, BN_CLICKED, POP_FIELD(byImageShiftUnit), POP_CUSTOM, nullptr, SelectUnit, ReadUnit},
    {POP_SHIFT_BACK_AUTO, BN_CLICKED, POP_FIELD(bImgShiftBackAuto), POP_CHECK_BOX},
    {}};

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_SetImgShiftPOD";
  d.HelpContext = kHelpContext;
  d.ClipBanner = u"Image Shift Settings Dialog";
  d.ClipItems = kClipItems;
  d.Controls = kControls;
  // The check at the start marks the options the rules forbid here.
  d.Flags = POP_NO_COMMON_HOOK | POP_INITIAL_CHECK;
  d.HintWindow = Hints;
  d.Prepare = MakePages;
  d.Own = Own;
  d.OkCheck = PagesAccept;
  d.Default = DefaultLengths;
  d.Refresh = Refresh;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_ImageShiftSettingPODDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
