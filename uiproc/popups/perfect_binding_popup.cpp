// The "Perfect Binding Setting" popup (2309) of the Finish page: how the
// cover of a perfect-bound book is made (cover mode, cover tray, the
// cover's entry paper name or its size, crease and its side, glossy mode,
// duplex, trimming) and the spine width, with a picture of the chosen
// cover. Each change is stored and checked at once; OK only checks the
// spine width; Cancel puts back every setting as it was at the opening.
#include <cstring>
#include <iterator>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/paper_sections.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_prsht.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/finishing_popups.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/page_paper_controls.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace {

// Control numbers of the dialog template. Own routes messages by them, and the handlers hand them
// to DoConstraints as the control that changed.
constexpr int kTemplate = 2309;
constexpr int kSummary = 3296;
constexpr int kModeLabel = 2310;
constexpr int kMode = 2311;
constexpr int kTrayLabel = 2312;
constexpr int kTray = 2313;
constexpr int kEntryStop = 3073;
constexpr int kEntryLabel = 3099;
constexpr int kEntry = 3017;
constexpr int kSizeStop = 3326;
constexpr int kSizeLabel = 3325;
constexpr int kSize = 3324;
constexpr int kCreaseStop = 3611;
constexpr int kCrease = 3612;
constexpr int kCreaseSide = 3613;
constexpr int kGlossyStop = 3461;
constexpr int kGlossy = 3297;
constexpr int kDuplexStop = 2315;
constexpr int kDuplex = 2314;
constexpr int kTrim = 2316;
constexpr int kSpineStop = 2317;
constexpr int kSpineLabel = 2318;
constexpr int kSpine = 2319;
constexpr int kSpineSpin = 2320;
constexpr int kSpineRange = 2321;
// The message slot whose text Pop_ShowRangeWarning puts below the general heading when OkCheck
// refuses the spine width.
constexpr int kRangeSlot = 57;
// The check kind the model's cover tray check is asked with.
constexpr int32_t kCoverTrayCheck = 6;

// Two lists in one array: pairs of control and help number up to the 0, 0, then the controls to
// disable up to the closing 0. UpdateEnables walks the second list until it meets that zero, so
// both endings must stay in place.
const int32_t kHelpTable[] = {2310, 12380, 2311, 12380, 2312, 12390, 2313, 12390, 3073, 12425, 3099,
                              12425, 3017, 12425, 3325, 40011, 3324, 40011, 3326, 40011, 3297,
                              12421, 2314, 12400, 2316, 12410, 2318, 12420, 2317, 12420, 2319,
                              12420, 2320, 12420, 2321, 12420, 1069, -1, 3296, -1, 3298, -1, 3612,
                              12422, 3611, 12422, 3613, 12423, 1032, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              2310, 2311, 2312, 2313, 2314, 2316, 2319, 2320, 3612, 3613, 1032, 0};
// The stop marks this popup draws itself: Own passes a WM_DRAWITEM for one of these to
// UiKit_PlaceStopIcon.
const int kStops[] = {kDuplexStop, kSpineStop, kEntryStop, kSizeStop, kGlossyStop, kCreaseStop};

// One combination of duplex and cover mode with the bitmap numbers of its picture and mask. The
// numbers are signed because a Picture of -1 ends the table.
struct SummaryRow {
  BYTE Duplex;
  BYTE Mode;
  int16_t Picture;
  int16_t Mask;
};
// Mode 1 has the same picture with and without duplex; the other modes have one for each. The last
// row is an end mark and is not compared, so a new combination must go before it.
const SummaryRow kSummaryRows[] = {
    {1, 1, 11150, 11151}, {1, 2, 11154, 11155}, {1, 3, 11158, 11159},
    {1, 4, 11162, 11163}, {0, 1, 11150, 11151}, {0, 2, 11152, 11153},
    {0, 3, 11156, 11157}, {0, 4, 11160, 11161}, {0, 0, -1, -1},
};

// The hint window made in Prepare and handed to each DoConstraints call; WM_DESTROY clears it.
// Being a single variable, it serves one open popup at a time.
HWND g_hints = nullptr;
// Of two Enter-driven cover size choices in a row only the first opens the
// user-defined size.
bool g_enterToggle = false;

// Callback for the popup pattern. It hands out the window Prepare made, so it gives null before
// Prepare and after WM_DESTROY.
HWND Hints(HWND, const void*) {
  return g_hints;
}

const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}
bool EntryNamesShown() {
  const Cfg_DeviceConfig* c = Config();
  return c && c->EntryPaperName;
}
// Kind 1 offers the cover's entry paper name, other kinds its size; Prepare hides the controls of
// the one not offered. Without a configuration kind 1 is assumed.
int EntryKind() {
  const Cfg_DeviceConfig* c = Config();
  return c ? c->EntryPaperType : 1;
}
// Decides more than visibility: the size list is filled, selected and enabled only when this
// holds.
bool CoverSizeOn() {
  const Cfg_DeviceConfig* c = Config();
  return c && c->PBCoverSize;
}
bool GlossyOn() {
  const Cfg_DeviceConfig* c = Config();
  return c && c->PBCoverGlossyMode;
}
bool CreaseOn() {
  const Cfg_DeviceConfig* c = Config();
  return c && c->Crease;
}

// The settings record the popup edits in place, so a stored value takes effect at once for the
// checks. The code here tests the result for null before reading through it.
OEMDEV* S(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Reports a change both ways: PSM_CHANGED tells the parent that there is something to apply, and
// the easy set is marked as modified. Handlers that call it after a check compare with the old
// value first, so that a refused choice isn't reported.
void Changed(HWND popup, const void* context) {
  SendMessageW(GetParent(popup), PSM_CHANGED, reinterpret_cast<WPARAM>(popup), 0);
  EasySet_MarkModified(popup, S(context));
}

void Hint(HWND popup, const void* context) {
  DispHintControl(popup, context, kTemplate);
}

// In tenths of a millimetre, like nSpinWidth_mm: 35 stands for 3.5 mm. The bound is asked for at
// each use and not kept.
int32_t SpineMinimum() {
  return UiKit_GetPBSpinWidthMin();
}
int32_t SpineMaximum() {
  return UiKit_GetPBSpinWidthMax();
}

// ---- cover size list (model rows, then the printer's profiles) ----

const Pop_PaperProfileRow* SizeRowOf(const Cfg_PBCoverSizeRow* row) {
  // Views the part of a model row from CFG_ROW_FIELD_OFFSET on as a profile row, so that the
  // list's readers need one item type for both sources. Nothing is copied: the two layouts must
  // agree from that offset on, and the pointer is good only as long as the model row.
  return reinterpret_cast<const Pop_PaperProfileRow*>(reinterpret_cast<const BYTE*>(row) +
                                                      CFG_ROW_FIELD_OFFSET);
}

// The items carry pointers to the rows themselves, not copies. DrawCoverSize, SelectCoverSize and
// ReadCoverSize read through them, so the configuration and the profile rows must stay where they
// are while the list is in use.
void FillCoverSizes(HWND popup, const void* context) {
  Ui_ComboResetContent(popup, kSize);
  const Cfg_DeviceConfig* c = Config();
  for (const Cfg_PBCoverSizeRow* row = c ? c->PBCoverSizeList : nullptr;
       row && row->Head.Keyword[0]; ++row) {
    // The item data goes to the index the list returned, not to a counter, so text and row stay
    // together wherever the item was placed.
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kSize, 0, row->DisplayName2));
    Ui_ComboSetItemData(popup, kSize, at, reinterpret_cast<LPARAM>(SizeRowOf(row)));
  }
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  const int count = Pop_GetPaperProfileCount(context);
  // Row 0 is left out and the count is inclusive: a count of 3 adds rows 1, 2 and 3, so the array
  // must hold one row more than the count.
  for (int i = 1; rows && i <= count; ++i) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kSize, 0, rows[i].Value.szPPFName));
    Ui_ComboSetItemData(popup, kSize, at, reinterpret_cast<LPARAM>(&rows[i]));
  }
}

// One nonzero side in either unit is enough to count as a size.
bool UserCoverSizeSet(const OEMDEV* s) {
  return s->sizPB_UserPaperMM.cx || s->sizPB_UserPaperMM.cy || s->sizPB_UserPaperIN.cx ||
         s->sizPB_UserPaperIN.cy;
}

// Shows the stored size in the list. A user-defined size that has been entered is looked up here
// by its number in the item data; everything else, including the user-defined number with no size
// yet, goes through Pop_SelectPaperProfileByNumber.
void SelectCoverSize(HWND popup, const void* context) {
  const OEMDEV* s = S(context);
  if (!s) return;
  if (s->PBCoverPPFValue.nPPFIndex == CFG_PB_COVER_USER_PAPER && UserCoverSizeSet(s)) {
    const auto count = static_cast<int>(Ui_ComboGetCount(popup, kSize));
    // Stays at the first item if the list has no user-defined row.
    int chosen = 0;
    for (int i = 0; i < count; ++i) {
      const LRESULT data = Ui_ComboGetItemData(popup, kSize, i);
      // An item without a row ends the search and leaves the selection as it was. The test must
      // come before the cast, because CB_ERR is not a pointer.
      if (data == CB_ERR || data == 0) return;
      if (reinterpret_cast<const Pop_PaperProfileRow*>(data)->Value.nPPFIndex ==
          CFG_PB_COVER_USER_PAPER) {
        chosen = i;
        break;
      }
    }
    Ui_ComboSetCurSel(popup, kSize, chosen);
    return;
  }
  Pop_SelectPaperProfileByNumber(popup, kSize, &s->PBCoverPPFValue);
}

// The chosen item into PBCoverPPFValue: a profile whole, "none" and the
// user-defined size by their number only; 0 without a choice.
int ReadCoverSize(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kSize));
  if (!s || at < 0) return 0;
  const LRESULT data = Ui_ComboGetItemData(popup, kSize, at);
  if (data == CB_ERR || data == 0) return 0;
  const OemDev_PaperProfile& chosen = reinterpret_cast<const Pop_PaperProfileRow*>(data)->Value;
  // The record is cleared before the number is set, so the name and sizes of a profile chosen
  // earlier don't stay behind under "none" or the user-defined number.
  if (chosen.nPPFIndex == 0 || chosen.nPPFIndex == CFG_PB_COVER_USER_PAPER) {
    const SHORT number = chosen.nPPFIndex;
    std::memset(&s->PBCoverPPFValue, 0, sizeof s->PBCoverPPFValue);
    s->PBCoverPPFValue.nPPFIndex = number;
  } else {
    // A profile is copied with its values, so the settings don't depend on the list's row
    // afterwards.
    std::memcpy(&s->PBCoverPPFValue, &chosen, sizeof chosen);
  }
  return 1;
}

// Back to the default's kind (none or user-defined); true when it changed.
bool ResetCoverSize(const void* context) {
  OEMDEV* s = S(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return false;
  // Only "none" on both sides counts as unchanged. If both are user-defined the record is still
  // rewritten and the result is true, which makes Default select the item again.
  if (s->PBCoverPPFValue.nPPFIndex == 0 && d->PBCoverPPFValue.nPPFIndex == 0) return false;
  std::memset(&s->PBCoverPPFValue, 0, sizeof s->PBCoverPPFValue);
  // The number of an ordinary profile in the default is not taken over: a default of 5 gives 0.
  s->PBCoverPPFValue.nPPFIndex =
      d->PBCoverPPFValue.nPPFIndex == CFG_PB_COVER_USER_PAPER ? CFG_PB_COVER_USER_PAPER : 0;
  return true;
}

// Draws one item of the size list from the row behind it. Background and text are drawn for a full
// redraw or a change of selection; a pure focus change draws the focus alone.
void DrawCoverSize(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  // Windows passes -1 when there is no item to draw, as in an empty list; there is no row to read
  // then.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData)
      Ui_DrawIconTextItem(
          item, 0, reinterpret_cast<const Pop_PaperProfileRow*>(item->itemData)->Value.szPPFName);
  }
  if (item->itemAction == ODA_FOCUS) Ui_DrawItemFocus(item, 0);
}

// ---- availability marks of the model's cover tray check ----

int32_t MaxCheckValue(const void* context) {
  // Gets the limit for the cover tray check from the device library. 0 means that the function or
  // the device settings are missing; the callers then leave the marks as they are.
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto maximum =
      lib ? reinterpret_cast<PFN_DDProc_lGetMaxCheckValue>(lib->DDProc_lGetMaxCheckValue) : nullptr;
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (!maximum || !device) return 0;
  return maximum(Ui_GetDeviceOptionList(), device->nOptionValue);
}

// Asks the model's check whether a cover tray conflicts with the present settings, the chosen
// per-page list among them. A model without the check stops nothing.
bool CoverTrayStops(const void* context, int32_t tray, int32_t control, int32_t trays) {
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto check =
      lib ? reinterpret_cast<PFN_DDProc_CheckStopPBCoverTray>(lib->DDProc_CheckStopPBCoverTray)
          : nullptr;
  const OEMDEV* s = S(context);
  if (!check || !s) return false;
  const Ui_PageState* state = Ui_GetPageState(context);
  const Pop_PerPageList* list = nullptr;
  const int number = s->CoverMFP.nPerPageList;
  // List numbers start at 1: number 3 reads pPerPageLists[2]. A number outside the range, such as
  // 0, leaves the list null, and the check is called with that.
  if (state && number >= 1 && number <= UI_PER_PAGE_LISTS) list = state->pPerPageLists[number - 1];
  // The check is given addresses for eight slots and a count, but their contents aren't used here;
  // its return value alone decides.
  int32_t slots[8] = {};
  int32_t found = 0;
  return check(context, list, tray, kCoverTrayCheck, control, &slots[0], &slots[1], &slots[2],
               &slots[3], &slots[4], &slots[5], &slots[6], &slots[7], trays, &found) != 0;
}

// Asks once, for the tray now stored, and gives modes 2 to 4 the same mark; other modes keep
// theirs. It must therefore run after a tray change has been accepted or taken back.
void CoverModeAvailability(const void* context) {
  const int32_t m = MaxCheckValue(context);
  const OEMDEV* s = S(context);
  if (!m || !s) return;
  const bool stops = CoverTrayStops(context, s->nCoverTray, kMode, m);
  // These are the same rows FillList puts behind the items of the mode list, so a changed flag
  // reaches the items without refilling the list.
  auto* rows = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("PBCoverMode"));
  for (Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value >= 2 && row->Head.Value <= 4) row->Head.IconFlag = stops ? 1 : 0;
}

// Unlike the modes, every tray asked about gets its own answer, whether or not it is the one
// selected.
void CoverTrayAvailability(const void* context) {
  const int32_t m = MaxCheckValue(context);
  const Cfg_DeviceConfig* c = Config();
  if (!m || !c) return;
  for (Cfg_TextExtraRow* row = c->PBCoverTray; row && row->Head.Keyword[0]; ++row) {
    // Ends the loop rather than skipping the row: with m = 20 and trays 1, 2, 21, 22 the first two
    // are asked and the rest keep their marks. The result thus depends on the order of the rows.
    if (row->Head.Value >= m) break;
    row->Head.IconFlag = CoverTrayStops(context, row->Head.Value, 1086, m) ? 1 : 0;
  }
}

// Changing a flag in a row repaints nothing by itself, so both lists are invalidated once the
// marks are set.
void Availability(HWND popup, const void* context) {
  CoverModeAvailability(context);
  CoverTrayAvailability(context);
  InvalidateRect(GetDlgItem(popup, kMode), nullptr, FALSE);
  InvalidateRect(GetDlgItem(popup, kTray), nullptr, FALSE);
}

// The marks of the entry paper names depend on the stored cover tray, so this has to be called
// again after the tray has been changed or reset.
void EntryAvailability(HWND popup, const void* context) {
  const OEMDEV* s = S(context);
  if (!s) return;
  Pop_UpdateTrayItemAvailability(popup, context, kEntry, s->nCoverTray, s->bPerfectBinding,
                                 s->nOutputMethod);
}

// ---- showing ----

void UpdateEnables(HWND popup, const void* context) {
  const OEMDEV* s = S(context);
  if (!s) return;
  // The spine width can be edited from cover mode 3 upwards; modes 1 and 2 disable the label,
  // edit, spin and range together.
  const BOOL spine = s->nCoverMode >= 3 ? TRUE : FALSE;
  for (int id : {kSpineLabel, kSpine, kSpineSpin, kSpineRange}) Ui_EnableControl(popup, id, spine);
  const int tray = s->nCoverTray;
  // Cover trays 21 to 25 and 31 take no entry paper name: tray 25 disables the list, tray 26
  // leaves it enabled.
  const BOOL entry = (tray >= 21 && tray <= 25) || tray == 31 ? FALSE : TRUE;
  Ui_EnableControl(popup, kEntryLabel, entry);
  Ui_EnableControl(popup, kEntry, entry);
  Ui_EnableControl(popup, kDuplex, s->nCoverMode != 1 ? TRUE : FALSE);
  Ui_EnableControl(popup, kSizeLabel, CoverSizeOn() ? TRUE : FALSE);
  Ui_EnableControl(popup, kSize, CoverSizeOn() ? TRUE : FALSE);
  if (CreaseOn()) Ui_EnableControl(popup, kCreaseSide, s->nPBCoverCrease ? TRUE : FALSE);
  // Must stay last. The lines above enable controls by the settings alone, and this loop then
  // overrides them for a user who may not change settings.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// DrawSummary picks the picture afresh on each paint, so invalidating the control is enough after
// a change of mode or duplex.
void RedrawSummary(HWND popup) {
  InvalidateRect(GetDlgItem(popup, kSummary), nullptr, FALSE);
}

// Shows the stored width in the edit and sets the spin to the same number of tenths: 125 stands
// for 12.5 mm in both. If the two differed, the next spin step would start from the wrong value.
void ShowSpine(HWND popup, const OEMDEV* s) {
  WCHAR text[POP_LENGTH_TEXT_CHARS] = {};
  Ui_FormatTenths(s->nSpinWidth_mm, text, POP_LENGTH_TEXT_CHARS);
  SetDlgItemTextW(popup, kSpine, text);
  Ui_UpDownSetPos(popup, kSpineSpin, s->nSpinWidth_mm);
}

void ShowSpineRange(HWND popup) {
  WCHAR label[POP_RANGE_LABEL_CHARS] = {};
  Pop_FormatMmRange(SpineMinimum(), SpineMaximum(), label, POP_RANGE_LABEL_CHARS);
  SetDlgItemTextW(popup, kSpineRange, label);
}

// Fills a list from rows that end at an empty keyword; null rows leave it empty. The item data is
// the row itself, so later changes to its flags are seen through the item.
void FillList(HWND popup, int id, const Cfg_TextRow* rows) {
  Ui_ComboResetContent(popup, id);
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, id, 0, row->Text));
    Ui_ComboSetItemData(popup, id, at, reinterpret_cast<LPARAM>(row));
  }
}

// Does what FillList does, but for the longer row type: stepping through these rows as Cfg_TextRow
// would use the wrong row size.
void FillTrays(HWND popup) {
  Ui_ComboResetContent(popup, kTray);
  const Cfg_DeviceConfig* c = Config();
  for (const Cfg_TextExtraRow* row = c ? c->PBCoverTray : nullptr; row && row->Head.Keyword[0];
       ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kTray, 0, row->Text));
    Ui_ComboSetItemData(popup, kTray, at, reinterpret_cast<LPARAM>(row));
  }
}

// Sets up the popup in a fixed order: hint window, hidden rows, a first check of the settings,
// marks, lists, and then the stored values. The lists must be filled before anything can be
// selected in them.
void Prepare(HWND popup, const void* context) {
  g_hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  // Rows the model leaves out.
  if (!EntryNamesShown())
    for (int id : {kEntryLabel, kEntry}) Ui_ShowControl(popup, id, FALSE);
  // At most one of the two rows stays visible: kind 1 drops the cover size, other kinds drop the
  // entry paper name, and the size as well if the model has none.
  if (EntryKind() == 1) {
    for (int id : {kSizeLabel, kSize, kSizeStop}) Ui_ShowControl(popup, id, FALSE);
  } else {
    for (int id : {kEntryLabel, kEntry, kEntryStop}) Ui_ShowControl(popup, id, FALSE);
    if (!CoverSizeOn())
      for (int id : {kSizeLabel, kSize, kSizeStop}) Ui_ShowControl(popup, id, FALSE);
  }
  if (!GlossyOn())
    for (int id : {kGlossy, kGlossyStop}) Ui_ShowControl(popup, id, FALSE);
  if (!CreaseOn())
    for (int id : {kCrease, kCreaseStop, kCreaseSide}) Ui_ShowControl(popup, id, FALSE);
  // Control 0 means that no single control caused the check. It runs before the values are shown,
  // so the controls display the settings as the check leaves them.
  DoConstraints(0, popup, g_hints, 0, -1, 0);
  EntryAvailability(popup, context);
  // The marks are set in the rows before the lists are filled, so the first drawing already has
  // them.
  CoverModeAvailability(context);
  CoverTrayAvailability(context);
  FillList(popup, kMode, reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("PBCoverMode")));
  FillTrays(popup);
  Pop_FillEntryPaperNamePBCover(popup, context);
  if (CoverSizeOn()) FillCoverSizes(popup, context);
  FillList(popup, kCreaseSide,
           reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("PBCoverCreaseSide")));
  OEMDEV* s = S(context);
  // Without settings the lists are filled but nothing is selected or enabled below.
  if (!s) return;
  Pop_SelectOptionValue(popup, kCreaseSide, s->nPBCoverCreaseSide);
  CheckDlgButton(popup, kCrease, s->nPBCoverCrease ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kModeLabel, kMode, kTrayLabel, kTray, kTrim}) Ui_EnableControl(popup, id, TRUE);
  WCHAR low[POP_LENGTH_TEXT_CHARS] = {}, high[POP_LENGTH_TEXT_CHARS] = {};
  Ui_FormatTenths(SpineMinimum(), low, POP_LENGTH_TEXT_CHARS);
  Ui_FormatTenths(SpineMaximum(), high, POP_LENGTH_TEXT_CHARS);
  // The edit accepts as many characters as the longer of the two bounds: bounds of 3 and 4
  // characters give a limit of 4.
  Ui_LimitText(popup, kSpine,
               static_cast<int>(std::max(std::char_traits<char16_t>::length(low),
                                         std::char_traits<char16_t>::length(high))));
  Ui_UpDownSetBase(popup, kSpineSpin, 10);
  // The spin counts in tenths, like the stored width, so the bounds go in unconverted.
  Ui_UpDownSetRange(popup, kSpineSpin, SpineMaximum(), SpineMinimum());
  ShowSpineRange(popup);
  Pop_SelectOptionValue(popup, kMode, s->nCoverMode);
  Pop_SelectOptionValue(popup, kTray, s->nCoverTray);
  CheckDlgButton(popup, kDuplex, s->bCoverDuplex ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kTrim, s->bCoverTrim ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kGlossy, s->bCoverGlossyMode ? BST_CHECKED : BST_UNCHECKED);
  ShowSpine(popup, s);
  Pop_SelectEntryPaperNamePBCover(popup, context);
  if (CoverSizeOn()) SelectCoverSize(popup, context);
  // Comes after the values are shown and after the loop that enables the mode, tray and trimming
  // controls; run earlier, it would have its disabling undone by that loop.
  UpdateEnables(popup, context);
  // The picture is drawn as an enabled control.
  Ui_EnableControl(popup, kSummary, TRUE);
}

// ---- spine width ----

// Reads the spine width edit into nSpinWidth_mm; a value outside the range
// is refused (0) or, with clamp, held to the nearer bound.
int ReadSpine(HWND popup, const void* context, bool clamp) {
  OEMDEV* s = S(context);
  WCHAR text[POP_LENGTH_TEXT_CHARS + 1] = {};
  GetDlgItemTextW(popup, kSpine, text, POP_LENGTH_TEXT_CHARS + 1);
  LONG value = 0;
  // An empty or unreadable text leaves the stored width untouched.
  if (!s || !text[0] || !Ui_ParseTenths(text, &value)) return 0;
  if (value < SpineMinimum() || value > SpineMaximum()) {
    if (!clamp) return 0;
    // With bounds of 30 and 500, clamp turns 700 into 500 and 10 into 30.
    value = value < SpineMinimum() ? SpineMinimum() : SpineMaximum();
  }
  s->nSpinWidth_mm = static_cast<SHORT>(value);
  return 1;
}

// Runs on each edit of the spine width and stores it as soon as it is in range, without a warning.
// With a minimum of 3.0 mm, typing 12 first gives 1, which is refused and keeps the old width, and
// then 12, which is stored as 120. The warning is left to OkCheck.
INT_PTR SpineTyped(HWND popup, const void* context) {
  // When the text had to be cut, this pass ends without reading it.
  if (Pop_CutToNumber(popup, kSpine, TRUE, TRUE)) return 1;
  WCHAR text[POP_LENGTH_TEXT_CHARS + 1] = {};
  GetDlgItemTextW(popup, kSpine, text, POP_LENGTH_TEXT_CHARS + 1);
  LONG value = 0;
  // The spin is given the typed value even if it is out of range; only ReadSpine below applies the
  // bounds.
  if (text[0] && Ui_ParseTenths(text, &value))
    Pop_UpDownFollowEdit(popup, context, kSpineSpin, value);
  ReadSpine(popup, context, false);
  return 1;
}

// ---- changes ----

// Stores a value, checks it and takes it back on a refusal; true when kept.
template <typename T>
bool Change(HWND popup, T* field, T value, int control) {
  // The new value has to be in the settings before the check, because DoConstraints is given the
  // control's number and not the value. On a refusal this one field is put back; the caller must
  // then set its control to match.
  const T old = *field;
  *field = value;
  if (!Tab_IsRefusal(DoConstraints(0, popup, g_hints, control, -1, 0))) return true;
  *field = old;
  return false;
}

// Stores the chosen mode. The marks, enabled controls and picture are refreshed after a refusal
// too, since they follow the stored mode and not the one clicked.
INT_PTR ModeChanged(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  int32_t value = 0;
  if (!s || !Pop_SelectedOptionValue(popup, kMode, &value)) return 1;
  if (!Change(popup, &s->nCoverMode, static_cast<BYTE>(value), kMode))
    Pop_SelectOptionValue(popup, kMode, s->nCoverMode);
  Hint(popup, context);
  EntryAvailability(popup, context);
  Availability(popup, context);
  UpdateEnables(popup, context);
  RedrawSummary(popup);
  return 1;
}

// Works as ModeChanged does, but leaves the picture alone, which depends on mode and duplex only.
// Both mark updates read the stored tray and so must follow Change.
INT_PTR TrayChanged(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  int32_t value = 0;
  if (!s || !Pop_SelectedOptionValue(popup, kTray, &value)) return 1;
  if (!Change(popup, &s->nCoverTray, static_cast<BYTE>(value), kTray))
    Pop_SelectOptionValue(popup, kTray, s->nCoverTray);
  EntryAvailability(popup, context);
  Availability(popup, context);
  Hint(popup, context);
  UpdateEnables(popup, context);
  return 1;
}

// Pop_GetEntryPaperNamePBCover writes the choice into the settings itself, so Change can't be
// used; the record is saved and put back here instead.
INT_PTR EntryChanged(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  if (!s) return 1;
  OemDev_EntryName& record = s->TrayEntryNameSetInfo.PBTaryEntryName;
  // Has to be a copy: record is a reference into the settings and changes with them.
  const OemDev_EntryName old = record;
  if (!Pop_GetEntryPaperNamePBCover(popup, context)) return 1;
  if (Tab_IsRefusal(DoConstraints(0, popup, g_hints, kEntry, -1, 0))) {
    record = old;
    Pop_SelectEntryPaperNamePBCover(popup, context);
  }
  Availability(popup, context);
  // Compared after a possible rollback, so a refused name isn't reported as a change.
  if (record.nEntryNameIndex != old.nEntryNameIndex) Changed(popup, context);
  UpdateEnables(popup, context);
  return 1;
}

// Stores a chosen cover size and, for the user-defined one, opens its own popup. A cancel there or
// a refusal by the check puts back the whole former state.
INT_PTR CoverSizeChanged(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  if (!s) return 1;
  // The profile, the unit and both sizes are saved together, since the user-defined popup may
  // change more than the number, and a partial restore would mix two sizes.
  const OemDev_PaperProfile oldValue = s->PBCoverPPFValue;
  const BYTE oldUnit = s->byPB_UserPaperUnit;
  const OemDev_Size16 oldMm = s->sizPB_UserPaperMM;
  const OemDev_Size32 oldIn = s->sizPB_UserPaperIN;
  auto restore = [&] {
    s->PBCoverPPFValue = oldValue;
    s->byPB_UserPaperUnit = oldUnit;
    s->sizPB_UserPaperMM = oldMm;
    s->sizPB_UserPaperIN = oldIn;
    SelectCoverSize(popup, context);
  };
  // Without a readable choice nothing has been written yet, so there is nothing to restore.
  if (!ReadCoverSize(popup, context)) return 0;
  if (s->PBCoverPPFValue.nPPFIndex == CFG_PB_COVER_USER_PAPER) {
    bool open = true;
    // Starting from false, the first Enter turns the toggle to true and opens the popup, the
    // second turns it back and doesn't. A choice made without Enter opens it and leaves the toggle
    // alone.
    if (Ui_IsEnterKeyDown()) {
      g_enterToggle = !g_enterToggle;
      open = g_enterToggle;
    }
    if (open) {
      // The flag is set around the modal call and has to be cleared whatever the answer, hence
      // before the answer is looked at.
      Ui_SetPopupOpen(context, 1);
      const INT_PTR answer = UiKit_OpenPBUserDefinedPaper(popup, reinterpret_cast<LPARAM>(context));
      Ui_SetPopupOpen(context, 0);
      if (answer == IDOK)
        Changed(popup, context);
      else
        restore();
    }
  }
  // Also runs after a cancel, then on the restored values.
  if (Tab_IsRefusal(DoConstraints(0, popup, g_hints, kSize, -1, 0))) restore();
  // The number alone isn't enough: choosing the user-defined size again keeps the number while its
  // width, height or unit may differ.
  if (s->PBCoverPPFValue.nPPFIndex != oldValue.nPPFIndex || s->byPB_UserPaperUnit != oldUnit ||
      s->sizPB_UserPaperMM.cx != oldMm.cx || s->sizPB_UserPaperMM.cy != oldMm.cy ||
      s->sizPB_UserPaperIN.cx != oldIn.cx || s->sizPB_UserPaperIN.cy != oldIn.cy)
    Changed(popup, context);
  UpdateEnables(popup, context);
  return 1;
}

// Selectable while the crease box is ticked; UpdateEnables disables this list otherwise.
INT_PTR CreaseSideChanged(HWND popup, const void* context) {
  OEMDEV* s = S(context);
  int32_t value = 0;
  if (!s || !Pop_SelectedOptionValue(popup, kCreaseSide, &value)) return 1;
  if (!Change(popup, &s->nPBCoverCreaseSide, static_cast<SHORT>(value), kCreaseSide))
    Pop_SelectOptionValue(popup, kCreaseSide, s->nPBCoverCreaseSide);
  Availability(popup, context);
  Hint(popup, context);
  UpdateEnables(popup, context);
  return 1;
}

// A check box of the popup: stored, checked, taken back on a refusal.
template <typename T>
INT_PTR BoxClicked(HWND popup, const void* context, int id, T OEMDEV::*field, bool availability,
                   bool summary) {
  OEMDEV* s = S(context);
  if (!s) return 1;
  // Kept separately from Change, which returns whether the value stayed but not whether it differs
  // from the former one.
  const T before = s->*field;
  const T value = IsDlgButtonChecked(popup, id) == BST_CHECKED ? 1 : 0;
  if (!Change(popup, &(s->*field), value, id))
    CheckDlgButton(popup, id, s->*field ? BST_CHECKED : BST_UNCHECKED);
  if (availability) Availability(popup, context);
  Hint(popup, context);
  // After a refusal the field equals before again, so a click that was taken back isn't reported.
  if (s->*field != before) Changed(popup, context);
  // Needed for the crease box above all: its value switches the list for the crease side on or
  // off.
  UpdateEnables(popup, context);
  if (summary) RedrawSummary(popup);
  if (id == kGlossy) Prv_InvalidatePane(popup);
  return 1;
}

// Reads the edit once more, because text that is out of range or unreadable was never stored while
// typing. On FALSE the user has seen the range and the focus is in the edit.
BOOL OkCheck(HWND popup, const void* context) {
  if (ReadSpine(popup, context, false)) return TRUE;
  Pop_ShowRangeWarning(kRangeSlot, popup, SpineMinimum(), SpineMaximum());
  Ui_FocusControl(popup, kSpine);
  return FALSE;
}

// Copies the default settings over the popup's own, shows them, and runs one check at the end.
// Going through Change for each field would judge mixtures of old and default values.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = S(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 1;
  s->nCoverMode = d->nCoverMode;
  s->nCoverTray = d->nCoverTray;
  s->bCoverDuplex = d->bCoverDuplex;
  s->bCoverTrim = d->bCoverTrim;
  s->nSpinWidth_mm = d->nSpinWidth_mm;
  s->bCoverGlossyMode = d->bCoverGlossyMode;
  ShowSpineRange(popup);
  Pop_SelectOptionValue(popup, kMode, s->nCoverMode);
  Pop_SelectOptionValue(popup, kTray, s->nCoverTray);
  CheckDlgButton(popup, kDuplex, s->bCoverDuplex ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(popup, kTrim, s->bCoverTrim ? BST_CHECKED : BST_UNCHECKED);
  ShowSpine(popup, s);
  CheckDlgButton(popup, kGlossy, s->bCoverGlossyMode ? BST_CHECKED : BST_UNCHECKED);
  // The entry paper name is cleared rather than copied from the default, and the list is selected
  // again only if that changed something.
  if (Pop_ClearEntryPaperName(&s->TrayEntryNameSetInfo.PBTaryEntryName))
    Pop_SelectEntryPaperNamePBCover(popup, context);
  s->byPB_UserPaperUnit = d->byPB_UserPaperUnit;
  if (ResetCoverSize(context)) SelectCoverSize(popup, context);
  // Reads the stored tray, so it has to come after the default tray has been set.
  EntryAvailability(popup, context);
  s->nPBCoverCrease = d->nPBCoverCrease;
  s->nPBCoverCreaseSide = d->nPBCoverCreaseSide;
  CheckDlgButton(popup, kCrease, s->nPBCoverCrease ? BST_CHECKED : BST_UNCHECKED);
  Pop_SelectOptionValue(popup, kCreaseSide, s->nPBCoverCreaseSide);
  // Checked once the last default, the crease side, is in place; the marks and enabled controls
  // below then follow the result.
  DoConstraints(0, popup, g_hints, 0, -1, 0);
  Availability(popup, context);
  Hint(popup, context);
  UpdateEnables(popup, context);
  RedrawSummary(popup);
  return 1;
}

// Paints the cover picture: first the tiled background, then the masked bitmap in the middle. A
// mode without a picture leaves the plain background.
void DrawSummary(HWND popup, const DRAWITEMSTRUCT* item) {
  const OEMDEV* s = S(Pop_Context(popup));
  RECT r = {};
  GetClientRect(item->hwndItem, &r);
  // Leaves a margin of two pixels on every side, and the picture is centred in what remains.
  InflateRect(&r, -2, -2);
  Prv_TileBitmap(item->hDC, POP_PB_SUMMARY_TILE, &r);
  int picture = 0, mask = 0;
  if (!s || !Pop_PBSummaryBitmaps(s->bCoverDuplex, s->nCoverMode, &picture, &mask)) return;
  SIZE size = {};
  if (!Prv_GetBitmapSize(picture, &size)) return;
  // A picture 60 wide in an area 100 wide starts 20 from its left edge; one that is wider starts
  // left of the area.
  const int x = r.left + (r.right - r.left - size.cx) / 2;
  const int y = r.top + (r.bottom - r.top - size.cy) / 2;
  Prv_DrawMaskedBitmap(item->hDC, picture, mask, x, y);
}

// The popup's own share of the messages, called by the popup pattern. Setting handled to TRUE
// claims a message; a return without it leaves the message to the pattern.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    // The message isn't claimed, so the pattern can still do its own work for it.
    case WM_DESTROY:
      g_hints = nullptr;
      return 0;
    // Windows sends this for fixed-height lists of a dialog before WM_INITDIALOG, when the context
    // may not be there yet, so this case must not depend on it.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      if (id != kMode && id != kTray && id != kEntry && id != kSize && id != kCreaseSide) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      *handled = TRUE;
      if (id == kMode || id == kTray || id == kCreaseSide) {
        Pop_DrawIconButton(item);
        return 1;
      }
      if (id == kEntry) {
        Pop_DrawEntryPaperNameItem(item);
        return 1;
      }
      if (id == kSize) {
        DrawCoverSize(item);
        return 1;
      }
      if (id == kSummary) {
        DrawSummary(popup, item);
        return 1;
      }
      for (int stop : kStops)
        if (id == stop) {
          UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
          return 1;
        }
      *handled = FALSE;
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only spin steps are taken here. The result goes back to the spin control, where a nonzero
      // value stops it from moving by itself.
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return Pop_UpDownDeltaToTenths(reinterpret_cast<const NMUPDOWN*>(lParam), popup, context);
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Commands that arrive without a context are claimed and dropped, since the handlers below need
  // the settings.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // Notification codes are shared between control types, so the control number is tested too; an
  // unknown one falls through and is left to the pattern.
  if (code == CBN_SELENDOK) {
    switch (id) {
      case kMode:
        return ModeChanged(popup, context);
      case kTray:
        return TrayChanged(popup, context);
      case kEntry:
        return EntryChanged(popup, context);
      case kSize:
        return CoverSizeChanged(popup, context);
      case kCreaseSide:
        return CreaseSideChanged(popup, context);
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kDuplex:
        return BoxClicked(popup, context, id, &OEMDEV::bCoverDuplex, true, true);
      case kTrim:
        return BoxClicked(popup, context, id, &OEMDEV::bCoverTrim, true, false);
      case kGlossy:
        return BoxClicked(popup, context, id, &OEMDEV::bCoverGlossyMode, false, false);
      case kCrease:
        return BoxClicked(popup, context, id, &OEMDEV::nPBCoverCrease, true, false);
      case POP_ID_DEFAULT:
        return Default(popup, context);
    }
  }
  // EN_UPDATE comes before the edit draws its new text, so characters that don't belong in a
  // number can be cut before they are seen.
  if (id == kSpine && code == EN_UPDATE) return SpineTyped(popup, context);
  *handled = FALSE;
  return 0;
}

// Starts from zeros, so entries not set here stay null or 0 for the pattern.
Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PerfectBinding";
  d.HelpContext = 12370;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

// Finds the picture for an exact pair of values: duplex 0 with mode 3 gives 11156 and mask 11157.
// Either pointer may be null; without a match FALSE is returned and both targets stay unchanged,
// so the caller must test the result.
BOOL Pop_PBSummaryBitmaps(BYTE duplex, BYTE coverMode, int* picture, int* mask) {
  for (const SummaryRow* row = kSummaryRows; row->Picture != -1; ++row) {
    if (row->Duplex != duplex || row->Mode != coverMode) continue;
    if (picture) *picture = row->Picture;
    if (mask) *mask = row->Mask;
    return TRUE;
  }
  return FALSE;
}

// Leaves the stepping to Pop_UpDownDeltaToText and supplies the formatter for tenths; the window
// argument isn't needed.
int Pop_UpDownDeltaToTenths(const NMUPDOWN* step, HWND, const void* context) {
  return Pop_UpDownDeltaToText(step, context, Ui_FormatTenths);
}

// Builds the warning from the general heading, a blank line and the text of the slot, and fills in
// the bounds. They come in tenths of a millimetre and are shown in whole ones: 500 becomes 50.
void Pop_ShowRangeWarning(int slot, HWND owner, int32_t minimum, int32_t maximum) {
  WCHAR heading[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_HEADING, heading, UI_POOL_SLOT_CHARS);
  std::u16string format;
  for (const WCHAR* at = heading; *at; ++at) {
    // A backslash and the character after it in the stored heading become a space and a line
    // break. A backslash at the very end has nothing after it and is kept as it is.
    if (*at == u'\\' && at[1]) {
      format += u" \n";
      ++at;
    } else {
      format += *at;
    }
  }
  WCHAR text[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, text, UI_POOL_SLOT_CHARS);
  format += u"\n\n";
  format += text;
  // The joined format has room for one slot, the message for 260.
  if (format.size() >= UI_POOL_SLOT_CHARS) format.resize(UI_POOL_SLOT_CHARS - 1);
  WCHAR message[260] = {};
  // The numbers are filled in after the joining, so their places may be in the heading or in the
  // slot's text; the minimum comes first.
  Ui_SafeFormat(message, static_cast<int>(std::size(message)), format.c_str(),
                {Ui_FormatArg::Int(minimum / 10), Ui_FormatArg::Int(maximum / 10)});
  WCHAR caption[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(POP_MSG_RANGE_CAPTION, caption, UI_POOL_SLOT_CHARS);
  MessageBoxW(owner, message, caption, MB_ICONWARNING);
}

INT_PTR CALLBACK Pop_PerfectBindingSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
