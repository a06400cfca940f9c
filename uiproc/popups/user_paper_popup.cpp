/*
 * Runs the custom paper size popup in three variants that share one set of handlers: document
 * paper, per-page row and cover. A Variant supplies the control ids, and a Group points at the
 * unit byte and sizes of the record being edited, so a valid edit is stored while the user types.
 * Sizes are held twice, in tenths of a millimetre and in inch figures, and the conversions at the
 * end keep the pair in step. OnInit takes a backup before it fills the controls; Cancel restores
 * it, and OK restores it and then applies the controls' values again.
 */
#include "uiproc/popups/user_paper_popup.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/per_page_list.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"

namespace {

constexpr int kTextChars = 260;
constexpr int kHeadingChars = 290;
constexpr int kQuestionChars = 1024;
constexpr int kWidth = 0, kLength = 1;

// The values index both g_flags and kVariants, so the rows of kVariants must stay in this order.
enum Kind { kDocument = 0, kPerPage = 1, kCover = 2 };

// Flags of a popup while it runs.
enum Flags : uint32_t {
  // The two switch flags are set only while OnUnit runs. They make StoreSize leave an in-range
  // size alone, because the texts written during a switch are rounded copies of it.
  kUnitSwitchMm = 1u << 0,
  kUnitSwitchInch = 1u << 1,
  // Set by StoreSize when an inch edit changes outside a unit switch, and cleared when the inch
  // radio is clicked. At OK a clear flag on an ordinary model means that the stored pair is more
  // exact than the text.
  kWidthTypedInch = 1u << 2,
  kLengthTypedInch = 1u << 3,
};

// One popup of the family: its controls (width, then length: label, edit,
// up-down, range label), the unit written for inches and its help.
struct Variant {
  Kind kind;
  int32_t templateId;
  int32_t label[2], edit[2], spin[2], range[2];
  int32_t unitGroup, mm, inch;
  // What the unit byte receives when inches are chosen: 2 in the per-page row, 1 in the other two.
  // Readers here test the byte for nonzero, so both values mean inches.
  BYTE inchUnit;
  LPCSTR dispStrings;
};

// ---- help, clipped texts, descriptions ----

#define POP_USER_PAPER_HELP(wl, we, ws, wr, ll, le, ls, lr, g, m, i, hw, hl, hu)         \
  {                                                                                      \
    wl, hw, we, hw, ws, hw, wr, hw, ll, hl, le, hl, ls, hl, lr, hl, g, hu, m, hu, i, hu, \
        POP_ID_SEPARATOR, -1, POP_ID_DEFAULT, POP_HELP_DEFAULT, 0, 0, 0                  \
  }
// Pairs of control id and help number. The label, edit, up-down and range label of a size share
// one number, and the unit group shares its number with both radios.
constexpr int32_t kHelp151[] = POP_USER_PAPER_HELP(1379, 1336, 1338, 1273, 1380, 1337, 1339, 1411,
                                                   1409, 1240, 1241, 1200, 1210, 1220);
constexpr int32_t kHelp3312[] = POP_USER_PAPER_HELP(3313, 3314, 3315, 3316, 3317, 3318, 3319, 3320,
                                                    3321, 3322, 3323, 40019, 40020, 40021);
constexpr int32_t kHelp226[] = POP_USER_PAPER_HELP(3327, 3328, 3329, 3330, 3331, 3332, 3333, 3334,
                                                   3335, 3336, 3337, 40013, 40014, 40015);
#undef POP_USER_PAPER_HELP

// Lists the controls that carry a caption; the edits and up-downs are left out. The empty item
// closes the list.
#define POP_USER_PAPER_CLIP(wl, wr, ll, lr, g, m, i)                                             \
  {                                                                                              \
    {wl, UI_CLIP_STATIC, nullptr}, {wr, UI_CLIP_STATIC, nullptr}, {ll, UI_CLIP_STATIC, nullptr}, \
        {lr, UI_CLIP_STATIC, nullptr}, {g, UI_CLIP_BUTTON_OTHER, nullptr},                       \
        {m, UI_CLIP_BUTTON, nullptr}, {i, UI_CLIP_BUTTON, nullptr},                              \
        {IDOK, UI_CLIP_PUSH_BUTTON, nullptr}, {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},          \
        {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},                                          \
        {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr}, {}                                          \
  }
const Pop_ClipItem kClip151[] = POP_USER_PAPER_CLIP(1379, 1273, 1380, 1411, 1409, 1240, 1241);
const Pop_ClipItem kClip3312[] = POP_USER_PAPER_CLIP(3313, 3316, 3317, 3320, 3321, 3322, 3323);
const Pop_ClipItem kClip226[] = POP_USER_PAPER_CLIP(3327, 3330, 3331, 3334, 3335, 3336, 3337);
#undef POP_USER_PAPER_CLIP

constexpr LPCWSTR kClipBanner = u"Custom Size Settings Dialog";
// No drop-down hook, no disable list (the sizes stay editable where the
// user may not change settings), and a backup of the popup's own.
constexpr uint32_t kFlags = POP_NO_COMMON_HOOK | POP_NO_DISABLE_LIST | POP_NO_BACKUP;

// Declared ahead because the popup descriptions below take their addresses.
INT_PTR Own151(HWND, UINT, WPARAM, LPARAM, BOOL*);
INT_PTR Own3312(HWND, UINT, WPARAM, LPARAM, BOOL*);
INT_PTR Own226(HWND, UINT, WPARAM, LPARAM, BOOL*);

// The popup's own steps answer everything but Help and the hint icon.
constexpr Pop_PopupDesc Describe(int32_t templateId, const int32_t* help, LPCSTR strings,
                                 DWORD helpContext, const Pop_ClipItem* clip,
                                 INT_PTR (*own)(HWND, UINT, WPARAM, LPARAM, BOOL*)) {
  Pop_PopupDesc desc = {};
  desc.TemplateId = templateId;
  desc.HelpTable = help;
  desc.DispStrings = strings;
  desc.HelpContext = helpContext;
  desc.ClipBanner = kClipBanner;
  desc.ClipItems = clip;
  desc.Flags = kFlags;
  desc.Own = own;
  return desc;
}
const Pop_PopupDesc kDesc151 = Describe(151, kHelp151, "Dlg_UserPaper", 1190, kClip151, Own151);
const Pop_PopupDesc kDesc3312 =
    Describe(3312, kHelp3312, "Dlg_PPS_UserPaper", 40018, kClip3312, Own3312);
const Pop_PopupDesc kDesc226 = Describe(226, kHelp226, "Dlg_PB_UserPaper", 40012, kClip226, Own226);

const Variant kVariants[] = {
    {kDocument,
     151,
     {1379, 1380},
     {1336, 1337},
     {1338, 1339},
     {1273, 1411},
     1409,
     1240,
     1241,
     1,
     "Dlg_UserPaper"},
    {kPerPage,
     3312,
     {3313, 3317},
     {3314, 3318},
     {3315, 3319},
     {3316, 3320},
     3321,
     3322,
     3323,
     2,
     "Dlg_PPS_UserPaper"},
    {kCover,
     226,
     {3327, 3331},
     {3328, 3332},
     {3329, 3333},
     {3330, 3334},
     3335,
     3336,
     3337,
     1,
     "Dlg_PB_UserPaper"},
};

// ---- module-wide state: one popup of each kind is open at a time ----

uint32_t g_flags[3];
Pop_PerPageRow g_rowBackup;  // 3312: the row as it was at open
OEMDEV g_coverBackup;        // 226: its opener holds the popup backup record

// ---- the size group a popup edits ----

// Fields of packed records, reached bytewise: the unit byte, the two sizes
// in tenths (16 or 32 bits; 32-bit fields hold a 16-bit value widened) and
// the two inch figures (32 bits).
struct Group {
  // Null marks an empty group, as when the record or the per-page state is not there. The pointers
  // lead into a record the group does not own, and a test of the group must come before they are
  // used.
  BYTE* unit = nullptr;
  BYTE* tenths[2] = {};
  // Tells Tenths and Store how wide the size fields are: 2 bytes in OEMDEV, 4 in the per-page row.
  // The inch figures take 4 bytes in both.
  int tenthsBytes = 2;
  BYTE* inch[2] = {};
  explicit operator bool() const { return unit != nullptr; }
};

// A group of a record at the offsets of its unit byte, its size in tenths
// and its inch size.
template <typename Record, typename Tenths>
Group GroupAt(Record* record, size_t unit, size_t tenths, size_t inch) {
  Group g;
  if (!record) return g;
  auto* base = reinterpret_cast<BYTE*>(record);
  g.unit = base + unit;
  // Taken from the member's type, so the width follows the record's own size struct: OemDev_Size16
  // gives 2 and OemDev_Size32 gives 4.
  g.tenthsBytes = sizeof(Tenths::cx);
  g.tenths[0] = base + tenths + offsetof(Tenths, cx);
  g.tenths[1] = base + tenths + offsetof(Tenths, cy);
  g.inch[0] = base + inch + offsetof(OemDev_Size32, cx);
  g.inch[1] = base + inch + offsetof(OemDev_Size32, cy);
  return g;
}

// Serves the live record and the default record alike, so OnDefault can copy between two groups of
// the same shape. A null record gives an empty group, and the cover has one group whatever the
// output argument says.
Group GroupOfRecord(OEMDEV* s, Kind kind, bool output) {
  if (kind == kCover)
    return GroupAt<OEMDEV, OemDev_Size16>(s, offsetof(OEMDEV, byPB_UserPaperUnit),
                                          offsetof(OEMDEV, sizPB_UserPaperMM),
                                          offsetof(OEMDEV, sizPB_UserPaperIN));
  if (output)
    return GroupAt<OEMDEV, OemDev_Size16>(s, offsetof(OEMDEV, byUnitOutUserDefPaper),
                                          offsetof(OEMDEV, sizOutUserDefPaperMM),
                                          offsetof(OEMDEV, sizOutUserDefPaperIN));
  return GroupAt<OEMDEV, OemDev_Size16>(s, offsetof(OEMDEV, byUnitInUserDefPaper),
                                        offsetof(OEMDEV, sizInUserDefPaperMM),
                                        offsetof(OEMDEV, sizInUserDefPaperIN));
}

// Without a page state the popup edits the input paper.
bool EditsOutput(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  return state && (state->dwPopupModeBits & POP_USER_PAPER_FOR_OUTPUT);
}

// Finds the group afresh from the context at each call. The per-page popup edits the row copy in
// the engine's inputs, not the private devmode; the other two edit the devmode in place, so a
// Store is seen by the constraint engine on its next run.
Group GroupOf(const Variant& v, const void* context) {
  if (v.kind == kPerPage) {
    Pop_PerPagePopupState* state = Cst_PerPageInputs();
    if (!state) return {};
    return GroupAt<Pop_PerPageRow, OemDev_Size32>(
        &state->RowCopy, offsetof(Pop_PerPageRow, byPPS_UserPaperUnit),
        offsetof(Pop_PerPageRow, sizPPS_UserPaperMM), offsetof(Pop_PerPageRow, sizPPS_UserPaperIN));
  }
  return GroupOfRecord(Ui_GetPrivateDevMode(context), v.kind, EditsOutput(context));
}

int32_t Tenths(const Group& g, int d) {
  if (g.tenthsBytes == 4) {
    int32_t v;
    std::memcpy(&v, g.tenths[d], 4);
    return v;
  }
  // Read as a signed 16-bit value, then widened, so a negative field keeps its sign.
  int16_t v;
  std::memcpy(&v, g.tenths[d], 2);
  return v;
}
int32_t Inch(const Group& g, int d) {
  int32_t w;
  std::memcpy(&w, g.inch[d], 4);
  return w;
}
// Writes both halves of the pair together, so the two units cannot drift apart. The tenths pass
// through 16 bits even for a 32-bit field: the largest size that survives is 32767, or 3276.7 mm.
void Store(const Group& g, int d, int32_t tenths, int32_t inch) {
  const auto narrow = static_cast<int16_t>(tenths);
  if (g.tenthsBytes == 4) {
    const int32_t wide = narrow;
    std::memcpy(g.tenths[d], &wide, 4);
  } else {
    std::memcpy(g.tenths[d], &narrow, 2);
  }
  std::memcpy(g.inch[d], &inch, 4);
}

// ---- the model ----

const Cfg_DeviceConfig& Model() {
  // Stands in while no configuration is loaded. Its zeros give an ordinary model with no long
  // paper, so callers need no null test.
  static const Cfg_DeviceConfig kNone = {};
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? *config : kNone;
}

// Chooses the precision throughout the popup. A fine model shows tenths of a millimetre and
// thousandths of an inch; an ordinary one shows whole millimetres and hundredths of an inch.
BOOL Fine() {
  return Model().FigureTypeMFP ? TRUE : FALSE;
}

// The range of a size in tenths of a millimetre.
void RangeOf(const Variant& v, int d, int32_t* minimum, int32_t* maximum) {
  const Cfg_DeviceConfig& c = Model();
  if (v.kind == kCover) {
    *minimum = d == kWidth ? c.PBUserPaperWidthMin : c.PBUserPaperLengthMin;
    *maximum = d == kWidth ? c.PBUserPaperWidthMax : c.PBUserPaperLengthMax;
    return;
  }
  SIZE low = {}, high = {};
  Ui_GetUserPaperRange(&c, &low, &high);
  *minimum = d == kWidth ? low.cx : low.cy;
  *maximum = d == kWidth ? high.cx : high.cy;
}

// ---- controls ----

std::u16string EditText(HWND popup, int id) {
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, id, text, kTextChars);
  return text;
}

void SetText(HWND popup, int id, const std::string& narrow) {
  // Widening character by character is enough here, since the texts passed in hold only digits, a
  // point and a sign.
  const std::u16string wide(narrow.begin(), narrow.end());
  SetDlgItemTextW(popup, id, wide.c_str());
}

// The arguments are passed on as long, so a format may use only %ld. Arguments the format does not
// name are ignored.
std::string Printf(const char* format, long a, long b = 0, long c = 0, long d = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// The sign is written by the format: GCC 12 reports a false overlap for
// a literal added in front of a string.
std::string InchText(int32_t figure, BOOL fine) {
  const long m = figure < 0 ? -static_cast<long>(figure) : figure;
  // The figure is a whole number of hundredths or thousandths: 827 gives 8.27, and 8268 on a fine
  // model gives 8.268. The padded fraction keeps 805 as 8.05 rather than 8.5.
  const long scale = fine ? 1000 : 100;
  char text[48];
  std::snprintf(text, sizeof text, fine ? "%s%ld.%03ld" : "%s%ld.%02ld", figure < 0 ? "-" : "",
                m / scale, m % scale);
  return text;
}

std::string TenthsText(int32_t tenths) {
  const long m = tenths < 0 ? -static_cast<long>(tenths) : tenths;
  char text[48];
  // The sign is written apart from the number because the whole part may be zero: -5 must give
  // -0.5, while -5 / 10 alone would lose the minus.
  std::snprintf(text, sizeof text, "%s%ld.%ld", tenths < 0 ? "-" : "", m / 10, m % 10);
  return text;
}

// Rounds half up for sizes of zero or more: 2104 gives 210 and 2105 gives 211. The result may
// therefore lie outside a bound it was made from, which TypedMm and Pop_FormatUserPaperBound allow
// for.
int32_t WholeMm(int32_t tenths) {
  return (tenths + 5) / 10;
}

// Reads the radio, not the unit byte. The two differ during OnUnit, where the radio has already
// moved and the byte still holds the old unit.
bool InchChecked(HWND popup, const Variant& v) {
  return IsDlgButtonChecked(popup, v.mm) != BST_CHECKED;
}

// 0 with the mm radio checked, else the popup's inch unit.
BYTE ReadUnit(HWND popup, const Variant& v) {
  return InchChecked(popup, v) ? v.inchUnit : 0;
}

void SelectUnit(HWND popup, const Variant& v, const Group& g) {
  CheckRadioButton(popup, v.mm, v.inch, g && *g.unit ? v.inch : v.mm);
}

void SetRanges(HWND popup, const Variant& v, const Group& g) {
  const BOOL fine = Fine();
  const bool inch = g && *g.unit;
  for (int d : {kWidth, kLength}) {
    int32_t minimum = 0, maximum = 0;
    RangeOf(v, d, &minimum, &maximum);
    int32_t lo = 0, hi = 0;
    std::string loText, hiText;
    if (inch) {
      // The minimum is rounded up and the maximum down, so both inch bounds stay inside the
      // millimetre range. With 900 and 3050 tenths on an ordinary model the bounds become 355 and
      // 1200, that is 3.55 and 12.00 inches; rounding 3050 to the nearest would give 1201, which
      // is too large.
      lo = Pop_UserPaperMinimumToInch(minimum, fine);
      hi = Pop_UserPaperMaximumToInch(maximum, fine);
      loText = InchText(lo, fine);
      hiText = InchText(hi, fine);
    } else if (fine) {
      lo = minimum;
      hi = maximum;
      loText = TenthsText(lo);
      hiText = TenthsText(hi);
    } else {
      lo = WholeMm(minimum);
      hi = WholeMm(maximum);
      loText = Printf("%ld", lo);
      hiText = Printf("%ld", hi);
    }
    // The longer bound sets how many characters can be typed: 3.55 and 12.00 allow five.
    Ui_LimitText(popup, v.edit[d], static_cast<int>(std::max(loText.size(), hiText.size())));
    // The up-down counts in the smallest step shown, so its range is in hundredths or thousandths
    // of an inch, tenths of a millimetre or whole millimetres. Show, OnEdit and OnDeltaPos must
    // use the same scale.
    Pop_UpDownSetRange32(popup, v.spin[d], hi, lo);
    WCHAR label[kTextChars] = {};
    Pop_FormatUserPaperRange(inch, fine, minimum, maximum, label, kTextChars);
    SetDlgItemTextW(popup, v.range[d], label);
  }
}

// The size in its edit as the unit shows it, and the up-down at it. The
// edit reports the change, which stores the value shown.
void Show(HWND popup, const Variant& v, const Group& g, int d) {
  if (!g) return;
  const BOOL fine = Fine();
  std::string text;
  int32_t position = 0;
  if (*g.unit) {
    position = Inch(g, d);
    text = InchText(position, fine);
  } else if (fine) {
    position = Tenths(g, d);
    text = TenthsText(position);
  } else {
    // Whole millimetres drop the last digit. Outside a unit switch the edit's change report then
    // stores the shown value: 1484 is shown as 148 and becomes 1480, if that lies in the range.
    position = WholeMm(Tenths(g, d));
    text = Printf("%ld", position);
  }
  SetText(popup, v.edit[d], text);
  Pop_UpDownSetPos32(popup, v.spin[d], position);
}

void ShowBoth(HWND popup, const Variant& v, const Group& g) {
  Show(popup, v, g, kWidth);
  Show(popup, v, g, kLength);
}

// Whole millimetres typed on an ordinary model, in tenths: a number that
// rounds to a bound stands for the bound itself.
int32_t TypedMm(HWND popup, int id, int32_t minimum, int32_t maximum) {
  BOOL read = FALSE;
  const int32_t m = static_cast<int32_t>(GetDlgItemInt(popup, id, &read, TRUE));
  const int32_t v = m * 10;
  // With a minimum of 1482 the label shows 148, yet 148 typed is 1480 and would be refused; it is
  // taken as 1482. In the same way 432 typed against a maximum of 4318 gives 4318, not 4320.
  if (m == WholeMm(minimum) && v < minimum) return minimum;
  if (m == WholeMm(maximum) && v > maximum) return maximum;
  return v;
}

// Gives the figure in the model's scale: 8.27 becomes 827 on an ordinary model, and 8.268 becomes
// 8268 on a fine one.
int32_t ParsedInch(const std::u16string& text, BOOL fine) {
  LONG w = 0;
  if (fine)
    Ui_ParseThousandths(text.c_str(), &w);
  else
    Ui_ParseHundredths(text.c_str(), &w);
  return w;
}

int32_t ParsedTenths(const std::u16string& text) {
  LONG v = 0;
  Ui_ParseTenths(text.c_str(), &v);
  return v;
}

// Reads a size's edit into the group. Clamping puts a value outside the
// range on the bound it passed, else such a value is not stored. At OK an
// inch size the user did not type since the unit was switched keeps the
// pair it had (kept), not the pair its rounded text would give. While the
// unit is switched only a value of the old unit outside the range is
// stored, on its bound. 1 when stored.
int StoreSize(HWND popup, const Variant& v, const Group& g, int d, bool clamp, bool atOk,
              int32_t keptTenths, int32_t keptInch) {
  if (!g) return 0;
  const std::u16string text = EditText(popup, v.edit[d]);
  // An empty edit stores nothing and leaves the last size in the record. At OK the 0 returned here
  // leads to the range warning.
  if (text.empty()) return 0;
  const BOOL fine = Fine();
  int32_t minimum = 0, maximum = 0;
  RangeOf(v, d, &minimum, &maximum);
  const int32_t lo = Pop_UserPaperMinimumToInch(minimum, fine);
  const int32_t hi = Pop_UserPaperMaximumToInch(maximum, fine);
  uint32_t& flags = g_flags[v.kind];
  const uint32_t typed = d == kWidth ? kWidthTypedInch : kLengthTypedInch;

  // The unit is taken from the record, because OnUnit calls this first with the old unit's texts
  // still in the edits and again after the byte has changed. A bound of zero or less is not
  // enforced here.
  if (flags & (kUnitSwitchMm | kUnitSwitchInch)) {
    bool below = false, above = false;
    if (*g.unit) {
      const int32_t w = ParsedInch(text, fine);
      below = minimum > 0 && w < lo;
      above = maximum > 0 && w > hi;
    } else {
      const int32_t t = fine ? ParsedTenths(text) : TypedMm(popup, v.edit[d], minimum, maximum);
      below = minimum > 0 && t < minimum;
      above = maximum > 0 && t > maximum;
    }
    if (below) {
      // The exact bound is stored in both units rather than one converted from the other, which
      // could round to a figure outside the range.
      Store(g, d, minimum, lo);
      return 1;
    }
    if (above) {
      Store(g, d, maximum, hi);
      return 1;
    }
    return 0;
  }

  if (*g.unit) {
    int32_t w = 0, t = 0;
    // Rounding does not survive a round trip: 2100 tenths show as 8.27 inches, and 827 converts
    // back to 2101. An untouched size therefore takes the pair read before OK restored the backup.
    // Fine models parse the text in either case.
    if (!fine && atOk && !(flags & typed)) {
      t = keptTenths;
      w = keptInch;
    } else {
      w = ParsedInch(text, fine);
      t = Pop_UserPaperToTenths(w, fine);
    }
    // Marked before the range test, so a value still out of range while it is being typed counts
    // as typed too.
    if (!atOk) flags |= typed;
    if (w < lo || w > hi) {
      // Half-typed numbers end here: the 2 on the way to 210 is usually below the minimum, and the
      // record keeps its last valid size until the number is complete.
      if (!clamp) return 0;
      // Comparing with the smaller of hi and w also covers a range whose inch bounds have crossed,
      // lo above hi; the minimum wins then.
      if (lo > std::min(hi, w))
        w = lo;
      else if (w > hi)
        w = hi;
      t = Pop_UserPaperToTenths(w, fine);
    }
    Store(g, d, t, w);
    return 1;
  }

  int32_t t = fine ? ParsedTenths(text) : TypedMm(popup, v.edit[d], minimum, maximum);
  // The inch figure of a size inside the range stays inside the inch range.
  auto inchOf = [&](int32_t tenths) {
    // Nearest rounding can leave the inch range although the millimetres are inside it. For a
    // minimum of 1482 the nearest figure is 583, while lo, rounded up, is 584; without the
    // correction the size would be refused once inches are chosen.
    int32_t w = Pop_UserPaperToInch(tenths, fine);
    if (minimum > 0 && lo > 0 && lo > w) w = lo;
    if (maximum > 0 && hi > 0 && hi < w) w = hi;
    return w;
  };
  int32_t w = inchOf(t);
  if (t < minimum || t > maximum) {
    if (!clamp) return 0;
    // std::clamp needs its lower bound not to exceed the upper one, hence the larger of the two as
    // the upper bound.
    t = std::clamp(t, minimum, std::max(minimum, maximum));
    w = inchOf(t);
  }
  Store(g, d, t, w);
  return 1;
}

// ---- messages ----

void Hints(HWND popup, const Variant& v) {
  if (v.kind != kCover) DispHintControl(popup, Pop_Context(popup), v.templateId);
}

// Tells whether OnDeltaPos wrote the edit. With clear set the mark serves once, so the next change
// typed by the user moves the up-down again.
bool Echo(const void* context, bool clear) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !(state->dwPopupModeBits & POP_UP_DOWN_ECHO)) return false;
  if (clear) state->dwPopupModeBits &= ~POP_UP_DOWN_ECHO;
  return true;
}

void SetEcho(const void* context, bool on) {
  if (Ui_PageState* state = Ui_GetPageState(context)) {
    if (on)
      state->dwPopupModeBits |= POP_UP_DOWN_ECHO;
    else
      state->dwPopupModeBits &= ~POP_UP_DOWN_ECHO;
  }
}

// The edit changed: its text cut to what a number of its unit holds, the
// up-down following it (unless the up-down wrote it), the value stored
// when it lies in the range.
void OnEdit(HWND popup, const Variant& v, int d) {
  const void* context = Pop_Context(popup);
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, v.edit[d], text, kTextChars);
  const BOOL fine = Fine();
  const bool inch = InchChecked(popup, v);
  // A minus is accepted only for millimetres on a fine model. A point is accepted for inches on
  // both kinds of model, and for millimetres only on a fine one.
  const BOOL allowMinus = inch ? FALSE : fine;
  const BOOL allowPoint = inch ? TRUE : fine;
  // Cut only when something is to be cut: writing the edit reports a
  // change again.
  int kept = 0;
  for (; text[kept]; ++kept) {
    const WCHAR c = text[kept];
    if ((c >= u'0' && c <= u'9') || (allowMinus && c == u'-') || (allowPoint && c == u'.'))
      continue;
    break;
  }
  if (text[kept]) {
    Ui_KeepNumericPrefix(popup, v.edit[d], text, allowMinus, allowPoint);
    return;  // the edit reported the cut text already
  }
  // The mark is tested after the cut above, because the change report caused by a cut runs this
  // handler again and would find the mark already used up.
  if (!Echo(context, true)) {
    LONG position = 0;
    if (inch) {
      position = ParsedInch(text, fine);
    } else {
      // The up-down of an ordinary model counts whole millimetres, so 210 is parsed to 2100 and
      // brought back to 210.
      Ui_ParseTenths(text, &position);
      if (!fine) position = WholeMm(position);
    }
    Pop_UpDownSetPos32(popup, v.spin[d], position);
  }
  // No clamping while typing: putting a half-typed number on a bound would make the record jump
  // with each key.
  StoreSize(popup, v, GroupOf(v, context), d, false, false, 0, 0);
}

INT_PTR OnDeltaPos(HWND popup, const Variant& v, const NMUPDOWN* change) {
  const int spin = static_cast<int>(change->hdr.idFrom);
  const int d = spin == v.spin[kWidth] ? kWidth : spin == v.spin[kLength] ? kLength : -1;
  if (d < 0) return 0;
  int lo = 0, hi = 0;
  SendDlgItemMessageW(popup, spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                      reinterpret_cast<LPARAM>(&hi));
  // The bounds may come back either way round, and std::clamp needs the lower one first. The sum
  // below is made in 64 bits so that a large step cannot overflow before it is limited.
  if (lo > hi) std::swap(lo, hi);
  const auto next =
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{change->iPos} + change->iDelta, lo, hi));
  HWND buddy = reinterpret_cast<HWND>(SendDlgItemMessageW(popup, spin, UDM_GETBUDDY, 0, 0));
  if (!buddy) buddy = GetDlgItem(popup, v.edit[d]);
  const BOOL fine = Fine();
  std::string text;
  if (InchChecked(popup, v))
    text = InchText(next, fine);
  else
    text = fine ? TenthsText(next) : Printf("%ld", next);
  // Must come before the text is written: SetWindowTextW reports the change before it returns, and
  // OnEdit would otherwise set the up-down's position while the control is still handling its own
  // step.
  SetEcho(Pop_Context(popup), true);
  const std::u16string wide(text.begin(), text.end());
  SetWindowTextW(buddy, wide.c_str());
  // A zero result for UDN_DELTAPOS lets the control carry out the step. The dialog procedure
  // returns 1 so that this result is used.
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 0);
  return 1;
}

void OnUnit(HWND popup, const Variant& v, int radio) {
  const void* context = Pop_Context(popup);
  uint32_t& flags = g_flags[v.kind];
  const uint32_t switching = radio == v.inch ? kUnitSwitchInch : kUnitSwitchMm;
  // A switch to inches starts with both sizes untyped, so OK can keep the pairs as they were in
  // millimetres.
  if (radio == v.inch) flags &= ~(kWidthTypedInch | kLengthTypedInch);
  flags |= switching;
  const Group g = GroupOf(v, context);
  if (g) {
    // The byte still names the old unit here, which matches the texts in the edits. A size out of
    // range is put on its bound before the unit changes; 100 typed against a minimum of 1482 is
    // stored as 1482 and 584.
    StoreSize(popup, v, g, kWidth, true, false, 0, 0);
    StoreSize(popup, v, g, kLength, true, false, 0, 0);
    const BYTE old = *g.unit;
    *g.unit = ReadUnit(popup, v);
    const int32_t result = DoConstraints(0, popup, nullptr, radio, -1, 0);
    // On these two results the old unit and its radio come back. The ranges and edits below are
    // rebuilt from the unit byte, so they fit whichever unit was kept.
    if (result == 100 || result == 101) {
      *g.unit = old;
      SelectUnit(popup, v, g);
    }
    Hints(popup, v);
    SetRanges(popup, v, g);
    ShowBoth(popup, v, g);
    // The new text may fall outside the range through rounding alone. With a minimum of 1482, a
    // stored inch figure of 583 shows 5.83 and is moved to 584; the second ShowBoth then writes
    // 5.84.
    StoreSize(popup, v, g, kWidth, true, false, 0, 0);
    StoreSize(popup, v, g, kLength, true, false, 0, 0);
    ShowBoth(popup, v, g);
  }
  flags &= ~switching;
}

void OnDefault(HWND popup, const Variant& v) {
  const void* context = Pop_Context(popup);
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* defaults = Ui_GetDefaultDevMode(context);
  const Group g = GroupOf(v, context);
  if (defaults && g) {
    // 3312 takes the default output paper; 151 the group it edits.
    const bool output = v.kind == kPerPage || (v.kind == kDocument && EditsOutput(context));
    const Group from = GroupOfRecord(defaults, v.kind, output);
    const BOOL fine = Fine();
    *g.unit = *from.unit;
    for (int d : {kWidth, kLength}) {
      const int32_t t = Tenths(from, d);
      // The inch figure is worked out from the default tenths, not copied, so it has the precision
      // of the loaded model.
      Store(g, d, t, Pop_UserPaperToInch(t, fine));
    }
  }
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  Hints(popup, v);
  // Looked up again, since the engine has run in between.
  const Group now = GroupOf(v, context);
  // The radio must be set before ShowBoth. Each write of an edit runs OnEdit, which takes the unit
  // from the radio; with millimetres still checked on an ordinary model, 8.27 would be cut at its
  // point.
  SelectUnit(popup, v, now);
  SetRanges(popup, v, now);
  ShowBoth(popup, v, now);
}

// Puts back what the popup edits as it was at open.
void Restore(HWND popup, const Variant& v) {
  const void* context = Pop_Context(popup);
  switch (v.kind) {
    case kDocument: {
      OEMDEV* s = Ui_GetPrivateDevMode(context);
      const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
      if (s && backup) std::memcpy(s, backup, sizeof(OEMDEV));
      break;
    }
    case kPerPage:
      if (Pop_PerPagePopupState* state = Cst_PerPageInputs()) state->RowCopy = g_rowBackup;
      break;
    case kCover:
      if (OEMDEV* s = Ui_GetPrivateDevMode(context)) std::memcpy(s, &g_coverBackup, sizeof(OEMDEV));
      break;
  }
}

// The counterpart of Restore: a kind saved here must be restored there from the same place.
void TakeBackup(HWND popup, const Variant& v) {
  const void* context = Pop_Context(popup);
  switch (v.kind) {
    case kDocument: {
      const OEMDEV* s = Ui_GetPrivateDevMode(context);
      OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
      if (s && backup) std::memcpy(backup, s, sizeof(OEMDEV));
      break;
    }
    case kPerPage:
      if (const Pop_PerPagePopupState* state = Cst_PerPageInputs()) g_rowBackup = state->RowCopy;
      break;
    case kCover:
      if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
        std::memcpy(&g_coverBackup, s, sizeof(OEMDEV));
      break;
  }
}

// Each backslash with the character after it becomes a blank and a line
// feed.
std::u16string ExpandAnyBreak(std::u16string text) {
  // The length stays the same, and a backslash at the very end is left alone because nothing
  // follows it to become the line feed.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'\\') {
      text[i] = u' ';
      text[i + 1] = u'\n';
      ++i;
    }
  return text;
}

// The group must not be empty, as its unit byte is read at once; OnOk has tested it. The bounds
// are written in the unit of that byte, so OnOk sets it before calling.
void RangeWarning(HWND popup, const Variant& v, const Group& g, int d) {
  const BOOL fine = Fine();
  const BOOL inch = *g.unit ? TRUE : FALSE;
  int32_t minimum = 0, maximum = 0;
  RangeOf(v, d, &minimum, &maximum);
  WCHAR low[kTextChars] = {}, high[kTextChars] = {};
  Pop_FormatUserPaperBound(inch, fine, minimum, FALSE, low, kTextChars);
  Pop_FormatUserPaperBound(inch, fine, maximum, TRUE, high, kTextChars);
  const int slot = d == kWidth
                       ? (inch ? POP_USER_PAPER_MSG_WIDTH_INCH : POP_USER_PAPER_MSG_WIDTH_MM)
                       : (inch ? POP_USER_PAPER_MSG_LENGTH_INCH : POP_USER_PAPER_MSG_LENGTH_MM);
  HGLOBAL pool = Ui_GetMessagePool();
  std::u16string format =
      ExpandAnyBreak(Ui_GetPoolSlotText(pool, POP_USER_PAPER_MSG_HEADING).substr(0, kHeadingChars));
  format += u"\n\n";
  format += Ui_GetPoolSlotText(pool, slot);
  // Leaves room for a terminator within kHeadingChars. The bounds are put in afterwards, into a
  // message limited to kTextChars.
  if (format.size() >= static_cast<size_t>(kHeadingChars)) format.resize(kHeadingChars - 1);
  WCHAR message[kTextChars] = {};
  Ui_SafeFormat(message, kTextChars, format.c_str(),
                {Ui_FormatArg::Str(low), Ui_FormatArg::Str(high)});
  const std::u16string caption = Ui_GetPoolSlotText(pool, POP_USER_PAPER_MSG_CAPTION);
  MessageBoxW(popup, message, caption.c_str(), MB_ICONWARNING);
}

// A long sheet needs a width of the long paper's widths: the user is asked
// to take the bound the width passed. 1 to go on, 0 to stay.
int CheckLongPaper(HWND popup, const Group& g) {
  const Cfg_DeviceConfig& c = Model();
  const int32_t length = Tenths(g, kLength), width = Tenths(g, kWidth);
  // Lengths outside the long paper range need no question, whichever unit is shown, since the test
  // is made in tenths.
  if (!c.UseLongLengthPaper || length < c.UserLongLengthPaperLengthMin ||
      length > c.UserLongLengthPaperLengthMax)
    return 1;
  const BOOL fine = Fine();
  int32_t proposal = 0, inch = 0;
  int slot = 0;
  if (width < c.UserLongLengthPaperWidthMin) {
    proposal = c.UserLongLengthPaperWidthMin;
    // The proposal is rounded as SetRanges rounds a bound: up for the minimum, down for the
    // maximum.
    inch = Pop_UserPaperMinimumToInch(proposal, fine);
    slot = POP_USER_PAPER_CHG_WIDTH_BELOW;
  } else if (width > c.UserLongLengthPaperWidthMax) {
    proposal = c.UserLongLengthPaperWidthMax;
    inch = Pop_UserPaperMaximumToInch(proposal, fine);
    slot = POP_USER_PAPER_CHG_WIDTH_ABOVE;
  } else {
    return 1;
  }
  HGLOBAL pool = Ui_GetChangeMessagePool();
  Ui_LockedPool locked(pool);
  // Without the message pool the width stays as entered and OK goes on.
  if (!locked.get()) return 1;
  // A question that cannot name the change is not asked: the size stays.
  const std::u16string change = Ui_GetPoolSlotText(pool, slot);
  if (change.empty()) return 1;
  std::u16string text = Ui_GetPoolSlotText(pool, POP_USER_PAPER_CHG_OPENING) + change;
  if (text.size() >= static_cast<size_t>(kQuestionChars)) text.resize(kQuestionChars - 1);
  UiKit_ExpandLineBreaks(text.data());
  const std::u16string caption = Ui_GetPoolSlotText(pool, POP_USER_PAPER_CHG_CAPTION);
  if (MessageBoxW(popup, text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES)
    return 0;
  Store(g, kWidth, proposal, inch);
  return 1;
}

void OnOk(HWND popup, const Variant& v) {
  const void* context = Pop_Context(popup);
  const Group g = GroupOf(v, context);
  if (!g) {
    EndDialog(popup, IDOK);
    return;
  }
  // Must be read before Restore, which overwrites the fields the group points at. The edits still
  // hold their texts, so typed values are read again from there.
  const int32_t kept[2][2] = {{Tenths(g, kWidth), Inch(g, kWidth)},
                              {Tenths(g, kLength), Inch(g, kLength)}};
  // What the engine changed while the popup was open goes; the unit and
  // the size are applied again.
  Restore(popup, v);
  *g.unit = ReadUnit(popup, v);
  for (int d : {kWidth, kLength})
    if (!StoreSize(popup, v, g, d, false, true, kept[d][0], kept[d][1])) {
      RangeWarning(popup, v, g, d);
      Ui_FocusControl(popup, v.edit[d]);
      return;
    }
  // Compared in the unit shown, so the answer agrees with the two numbers the user sees. A nonzero
  // answer from the message box keeps the popup open.
  const bool wider =
      *g.unit ? Inch(g, kWidth) > Inch(g, kLength) : Tenths(g, kWidth) > Tenths(g, kLength);
  if (Model().Paper_L_LargerThan_W && wider &&
      Ui_MessageBoxAtOffsets(popup, POP_USER_PAPER_MSG_CAPTION * UI_POOL_SLOT_CHARS,
                             POP_USER_PAPER_MSG_WIDER * UI_POOL_SLOT_CHARS, MB_ICONWARNING)) {
    Ui_FocusControl(popup, v.edit[kWidth]);
    return;
  }
  if (!CheckLongPaper(popup, g)) {
    Ui_FocusControl(popup, v.edit[kWidth]);
    return;
  }
  EndDialog(popup, IDOK);
}

void OnInit(HWND popup, const Variant& v, LPARAM lParam) {
  SetWindowLongPtrW(popup, DWLP_USER, lParam);
  const void* context = Pop_Context(popup);
  // The flags outlive the dialog, so what the last run left is cleared before an edit can change.
  g_flags[v.kind] = 0;
  if (const Ui_DispStringTable* common = Ui_FindDispStringTable("Property_0", 0))
    ReplaceDlgDispStringCmnItem(popup, common->Rows, v.templateId, 0);
  if (const Ui_DispStringTable* own = Ui_FindDispStringTable(v.dispStrings, 0))
    ReplaceDlgDispString(popup, own->Rows);
  if (v.kind == kCover) {
    Ui_ShowControl(popup, POP_ID_HINT_ICON, FALSE);
    Ui_ShowControl(popup, POP_ID_HINT_TEXT, FALSE);
  } else {
    Hints(popup, v);
  }
  // Must come before ShowBoth, whose writes to the edits can already store rounded sizes. A later
  // backup would make Cancel return those instead of the values at open.
  TakeBackup(popup, v);
  // A mark left from before would keep the up-down from following the first change of an edit.
  SetEcho(context, false);
  Ui_UpDownSetBase(popup, v.spin[kWidth], 10);
  Ui_UpDownSetBase(popup, v.spin[kLength], 10);
  const Group g = GroupOf(v, context);
  SetRanges(popup, v, g);
  SelectUnit(popup, v, g);
  ShowBoth(popup, v, g);
}

// Starts by claiming the message and gives it up at the end, so a case that breaks out of the
// switch is passed on as not handled. A new case must return if it is to keep its message.
INT_PTR Own(const Variant& v, HWND popup, UINT message, WPARAM wParam, LPARAM lParam,
            BOOL* handled) {
  *handled = TRUE;
  switch (message) {
    case WM_INITDIALOG:
      OnInit(popup, v, lParam);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->code == static_cast<UINT>(UDN_DELTAPOS))
        return OnDeltaPos(popup, v, reinterpret_cast<const NMUPDOWN*>(lParam));
      break;
    }
    case WM_DRAWITEM:
      // The cover popup shows no hint panel.
      if (v.kind == kCover) return 0;
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == EN_CHANGE && (id == v.edit[kWidth] || id == v.edit[kLength])) {
        // The up-down and the code write the edits too, so this runs for those changes as well as
        // for typing.
        OnEdit(popup, v, id == v.edit[kWidth] ? kWidth : kLength);
        return 1;
      }
      if (code != BN_CLICKED) break;
      if (id == v.mm || id == v.inch) {
        OnUnit(popup, v, id);
        return 1;
      }
      switch (id) {
        case IDOK:
          OnOk(popup, v);
          return 1;
        case IDCANCEL:
          Restore(popup, v);
          EndDialog(popup, IDCANCEL);
          return 1;
        case POP_ID_DEFAULT:
          OnDefault(popup, v);
          return 1;
      }
      // Help and other buttons end up here and are left to the common popup code.
      break;
    }
  }
  *handled = FALSE;
  return 0;
}

// The popup description takes a plain function without a variant, so each template has its own
// small function to name one.
INT_PTR Own151(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  return Own(kVariants[kDocument], popup, message, wParam, lParam, handled);
}
INT_PTR Own3312(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  return Own(kVariants[kPerPage], popup, message, wParam, lParam, handled);
}
INT_PTR Own226(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  return Own(kVariants[kCover], popup, message, wParam, lParam, handled);
}

// Cuts the text to capacity - 1 characters and ends it with a zero. A null buffer or a capacity of
// zero or less is left untouched.
void CopyNarrow(const std::string& narrow, LPWSTR text, int capacity) {
  if (!text || capacity <= 0) return;
  int i = 0;
  for (; i < static_cast<int>(narrow.size()) && i + 1 < capacity; ++i)
    text[i] = static_cast<WCHAR>(narrow[static_cast<size_t>(i)]);
  text[i] = 0;
}

}  // namespace

// Rounds to the nearest figure for sizes of zero or more: 2100 tenths give 827 hundredths, or 8268
// thousandths on a fine model. The 64-bit product keeps large sizes from overflowing before the
// division.
int32_t Pop_UserPaperToInch(int32_t tenths, BOOL fine) {
  return static_cast<int32_t>((int64_t{tenths} * (fine ? 1000 : 100) + 127) / 254);
}
// Adding 253 rounds up, so 900 gives 355 where the plain quotient is 354. The bound converts back
// to 902 tenths, not below the minimum.
int32_t Pop_UserPaperMinimumToInch(int32_t tenths, BOOL fine) {
  return static_cast<int32_t>((int64_t{tenths} * (fine ? 1000 : 100) + 253) / 254);
}
// Drops the remainder, so 3050 gives 1200, which converts back to 3048 tenths and stays under the
// maximum.
int32_t Pop_UserPaperMaximumToInch(int32_t tenths, BOOL fine) {
  return static_cast<int32_t>(int64_t{tenths} * (fine ? 1000 : 100) / 254);
}
// Rounds to the nearest tenth: 827 hundredths give 2101. It is no exact inverse of
// Pop_UserPaperToInch, which is why StoreSize may keep an old pair.
int32_t Pop_UserPaperToTenths(int32_t figure, BOOL fine) {
  return fine ? static_cast<int32_t>((int64_t{figure} * 254 + 500) / 1000)
              : static_cast<int32_t>((int64_t{figure} * 254 + 50) / 100);
}

void Pop_FormatUserPaperRange(BOOL inch, BOOL fine, int32_t minimum, int32_t maximum, LPWSTR text,
                              int capacity) {
  std::string label;
  // For 900 and 3050 an ordinary model gives "inch [3.55...12.00]" or "mm [90...305]", and a fine
  // one "inch [3.544...12.007]" or "mm [90.0...305.0]".
  if (inch)
    label = "inch [" + InchText(Pop_UserPaperMinimumToInch(minimum, fine), fine) + "..." +
            InchText(Pop_UserPaperMaximumToInch(maximum, fine), fine) + "]";
  else if (fine)
    label = "mm [" + TenthsText(minimum) + "..." + TenthsText(maximum) + "]";
  else
    label = Printf("mm [%ld...%ld]", WholeMm(minimum), WholeMm(maximum));
  CopyNarrow(label, text, capacity);
}

void Pop_FormatUserPaperBound(BOOL inch, BOOL fine, int32_t bound, BOOL maximum, LPWSTR text,
                              int capacity) {
  std::string written;
  if (inch) {
    written = InchText(
        maximum ? Pop_UserPaperMaximumToInch(bound, fine) : Pop_UserPaperMinimumToInch(bound, fine),
        fine);
  } else if (fine) {
    written = TenthsText(bound);
  } else {
    const int32_t whole = WholeMm(bound);
    // Tells whether the rounded number itself lies beyond the bound. A minimum of 1482 is then
    // written as 148(148.2) and a maximum of 4318 as 432(431.8), while a maximum of 4313 stays
    // 431.
    const bool outside = maximum ? whole * 10 > bound : whole * 10 < bound;
    written = Printf("%ld", whole);
    if (outside) {
      written += '(';
      written += TenthsText(bound);
      written += ')';
    }
  }
  CopyNarrow(written, text, capacity);
}

// The three dialog procedures differ only in the description they pass. Pop_RunPopup gets the
// variant's own steps through its Own member.
INT_PTR CALLBACK Pop_UserDefinedPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Pop_RunPopup(kDesc151, dialog, message, wParam, lParam);
}
INT_PTR CALLBACK Pop_PerPageUserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Pop_RunPopup(kDesc3312, dialog, message, wParam, lParam);
}
INT_PTR CALLBACK Pop_PBCoverUserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return Pop_RunPopup(kDesc226, dialog, message, wParam, lParam);
}
