// The "Image Shift Setting" popup with pages (3366), opened from the Layout
// page's shift button for models whose image shift is of the second kind.
// The unit (millimetres or inches) is chosen on the popup; the pages
// behind its tab control edit the pages interval of both sides (3376) and
// the outside offset (3377). Each length is
// stored as it is typed, in both units; a page holding a length outside
// its range, or not a number, refuses to be left and says so, and OK
// checks every page that was shown.
//
// One popup is open at a time: its working state is module-wide.
#include <cstddef>
#include <cstring>

#include "common/decimal_text.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/common/tab_pages.h"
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
const int32_t kHelpTable[] = {1409, 2460, 1240, 2460, 1241, 2460, 1600, 2660, 1366, 2660, 1373,
                              2660, 1387, 2660, 1603, 2710, 1369, 2710, 1375, 2710, 1389, 2710,
                              1595, 2670, 1368, 2670, 1374, 2670, 1388, 2670, 1605, 2720, 1371,
                              2720, 1391, 2720, 1032, POP_HELP_DEFAULT, 1069, -1, 0, 0,
                              // may not change settings
                              1409, 1240, 1241, 1600, 1366, 1373, 1387, 1595, 1368, 1374, 1388,
                              1603, 1369, 1375, 1389, 1605, 1371, 1391, 1032, 0};

const Pop_ClipItem kClipItems[] = {
    {kUnitGroup, UI_CLIP_BUTTON_OTHER, nullptr}, {kUnitMm, UI_CLIP_BUTTON, nullptr},
    {kUnitInch, UI_CLIP_BUTTON, nullptr},        {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
    {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},        {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
    {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr}, {}};

// The popup's working state.
struct PopupState {
  Pop_TabPage Pages[2];
  bool Visited[2];
  int MmClicked;
  int InchClicked;
  bool Writing;  // the page writes an edit itself: its change step waits
};
PopupState g_popup;

const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_SetImgShiftPOD", 0);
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
  return static_cast<int>(GetWindowLongPtrW(page, GWLP_ID)) == kOffsetPage ? 1 : 0;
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
  if (desc.TemplateId == kOffsetPage) ShowBackOffset(page, context);
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(page, *id, FALSE);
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
}

// The leave check: every length of the page a well-formed number inside
// its range, else the page tells the range in the unit shown and keeps the
// focus on the edit.
BOOL PageRefuses(HWND page, const void* context) {
  const PageDesc& desc = DescOf(page);
  const int unit = UnitOf(context);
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
  return FALSE;
}

INT_PTR CALLBACK ImageShiftPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  const int pageId = PageIndex(page) == 1 ? kOffsetPage : kIntervalPage;
  INT_PTR hookResult = 0;
  if (Tab_RunModelHook(pageId, page, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  const void* context = Pop_Context(page);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      return FALSE;
    case POP_PAGE_SHOWN:
      PageShown(page, context);
      return TRUE;
    case POP_PAGE_CHECK:
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PageRefuses(page, context));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) != EN_UPDATE) return FALSE;
      const PageDesc& desc = DescOf(page);
      for (int i = 0; i < desc.Count; ++i)
        if (desc.Edits[i].Edit == id) LengthTyped(page, context, desc.Edits[i]);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // A step writes the new position in the unit the pages show.
      if (header && header->code == UDN_DELTAPOS)
        Pop_UpDownDeltaToText(reinterpret_cast<const NMUPDOWN*>(lParam), context,
                              ShownInMm(page) ? Ui_FormatTenths : Ui_FormatThousandths);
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

void SelectUnit(HWND popup, const void* context) {
  const bool inches = UnitOf(context) != 0;
  CheckDlgButton(popup, kUnitMm, inches ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(popup, kUnitInch, inches ? BST_CHECKED : BST_UNCHECKED);
}

// A unit button: lengths typed outside their range in the old unit are
// stored clamped first, then the unit.
int ReadUnit(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || SendDlgItemMessageW(popup, kTab, TCM_GETCURSEL, 0, 0) < 0) return 1;
  const bool inches = IsDlgButtonChecked(popup, kUnitInch) == BST_CHECKED;
  (inches ? g_popup.InchClicked : g_popup.MmClicked) = 1;
  for (const Pop_TabPage& p : g_popup.Pages)
    if (p.Window) SendMessageW(p.Window, POP_PAGE_SHOWN, 0, 0);
  g_popup.MmClicked = 0;
  g_popup.InchClicked = 0;
  s->byImageShiftUnit = inches ? 1 : 0;
  return 1;
}

// The pages show the settings again (after a change of the unit, or the
// default).
void RefreshPages(HWND, const void*) {
  for (const Pop_TabPage& p : g_popup.Pages)
    if (p.Window) SendMessageW(p.Window, POP_PAGE_SHOWN, 0, 0);
}

void MakePages(HWND popup, const void* context) {
  g_popup = {};
  g_popup.Pages[0] = {kIntervalPage, ImageShiftPageProc, "ImgShiftPOD_Tab1", nullptr};
  g_popup.Pages[1] = {kOffsetPage, ImageShiftPageProc, "ImgShiftPOD_Tab2", nullptr};
  SelectUnit(popup, context);
  // The opener chose the first tab.
  const Ui_PageState* state = Ui_GetPageState(context);
  const int first = state && state->nImageShiftTab == 1 ? 1 : 0;
  Pop_CreateTabPages(popup, context, kTab, kPlaceholder, g_popup.Pages, 2, first, Strings());
}

INT_PTR Own(HWND popup, UINT message, WPARAM, LPARAM lParam, BOOL* handled) {
  if (message == WM_NOTIFY)
    return Pop_RouteTabNotify(popup, kTab, lParam, POP_TAB_LEAVE_ASK, handled);
  if (message == WM_DESTROY) g_popup = {};
  return 0;
}

// OK checks every page that was shown, the offset page first.
BOOL PagesAccept(HWND, const void*) {
  for (int i = 1; i >= 0; --i)
    if (g_popup.Visited[i] && g_popup.Pages[i].Window &&
        SendMessageW(g_popup.Pages[i].Window, POP_PAGE_CHECK, 0, 0))
      return FALSE;
  return TRUE;
}

void DefaultLengths(OEMDEV* s, const OEMDEV* d) {
  for (OemDev_ImageShift* side : {&s->ImgShiftFronSide, &s->ImgShiftBackSide}) {
    const OemDev_ImageShift& from =
        side == &s->ImgShiftFronSide ? d->ImgShiftFronSide : d->ImgShiftBackSide;
    int32_t inch = 0;
    side->nInterval = from.nInterval;
    Pop_TenthMmToMilSigned(from.nInterval, &inch);
    side->nInterval_Inch = static_cast<SHORT>(inch);
    side->nOffset = from.nOffset;
    Pop_TenthMmToMilSigned(from.nOffset, &inch);
    side->nOffset_Inch = static_cast<SHORT>(inch);
  }
}

const Pop_Control kControls[] = {
    {kUnitMm, BN_CLICKED, POP_FIELD(byImageShiftUnit), POP_CUSTOM, nullptr, SelectUnit, ReadUnit},
    {kUnitInch, BN_CLICKED, POP_FIELD(byImageShiftUnit), POP_CUSTOM, nullptr, SelectUnit, ReadUnit},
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
  d.Prepare = MakePages;
  d.Own = Own;
  d.OkCheck = PagesAccept;
  d.Default = DefaultLengths;
  d.Refresh = RefreshPages;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK Pop_ImageShiftSettingPODDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
