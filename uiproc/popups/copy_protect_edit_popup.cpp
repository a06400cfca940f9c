// Copy Protect Setting (2124): what the printer writes into every page
// (the items page 2126: a text, the date and time, serial, distribution and
// job numbers, the text size) and how (the pattern page 2145, or 192 on
// models of dialog type 2: copy-protect pattern or stamp pattern, effect,
// background pattern, colours). The two page procedures also run on the
// driver-drawn form 3270, whose controls carry the pages' ids.
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/copy_protect_items.h"
#include "uiproc/popups/copy_protect_pages.h"
#include "uiproc/popups/copy_protect_popups.h"
#include "uiproc/popups/stamp_popups.h"

namespace {

// The page check the popup asks of its current page before it is left.
constexpr UINT kPageCheck = WM_APP + 1000;

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Without a device configuration the type counts as 1, so the popup opens with page 2145 and
// PatternStore reads the method, the background pattern and the two SS lists from it.
int32_t DialogType() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->CopyProtect_DlgType : 1;
}

// True for the answers 100 and 101 alone. The cast turns a negative difference into a huge number,
// so one comparison tests both ends: 99 gives -1, read as 4294967295, and fails, while 101 gives 1
// and passes. A caller that gets true puts back the value it saved before the rules ran.
bool Refused(int32_t answer) {
  return static_cast<uint32_t>(answer - 100) < 2;
}

// A version of 0 counts as no web service. Both pages then hide CPE_REFLECT, the button that
// fetches the registered strings.
bool DeviceHasWebService(const void* context) {
  return XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), Ui_GetDeviceSettings(context),
                                  Ui_GetDeviceOptionList()) != 0;
}

// The pages' changes show their hints in the Overlay page's hint window,
// the page that opened the popup (null when that page was never made).
HWND OverlayHints(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_OVERLAY);
}

// Enables a control the page allows unless a rule locked its item on this
// dialog: the engine's locks win over the page's own rules.
void EnableUnlessLocked(HWND page, int32_t id, BOOL allowed) {
  // Locks are looked up by dialog and control, and the dialog's part of that key is the window's
  // own id, so the same control id can be locked on one page and free on another.
  const auto dialogId = static_cast<int32_t>(GetWindowLongPtrW(page, GWLP_ID));
  Cst_EnableControlUnlessLocked(page, dialogId, id, Cst_GetItems(), allowed);
}

// Stops at the first 0, so a list given here must end in 0.
void DisableAll(HWND dialog, const int32_t* ids) {
  for (; *ids; ++ids) Ui_EnableControl(dialog, *ids, FALSE);
}

using ListField = StampDlg_ListField;

// The change protocol of a list, its hints in the Overlay page's window.
void ChangeList(HWND dialog, const void* context, const ListField& l) {
  StampDlg_ChangeList(dialog, Settings(context), OverlayHints(context), l);
}

// ---- the items page ----

constexpr ListField kSize = {CPE_SIZE_LIST, "CPE_TextSize", POP_FIELD(nPatternSize)};
constexpr ListField kAngle = {CPE_ANGLE_LIST, "CPE_TextAngle", POP_FIELD(nAngle)};

// Two lists in one array. First come pairs of control id and help number, closed by a pair of
// zeros; then single control ids, closed by one 0, which Pop_DisableList gives access to. A new id
// in the first part needs its help number beside it, or all the pairs after it shift by one.
const int32_t kItemHelp[] = {2127, 4720, 2128, 4730, 2129, 4730, 2130, 4740, 2131, 4750, 2132, 4750,
                             2133, 4760, 2134, 4770, 2135, 4780, 2136, 4790, 2137, 4790, 2138, 4800,
                             2139, 4810, 2140, 4820, 2141, 4830, 2142, 4830, 2143, 4840, 2144, 4840,
                             1032, 9510, 2581, 4850, 0, 0,
                             // may not change settings (2133 and 2138 keep their state)
                             2127, 2128, 2129, 2130, 2131, 2132, 2134, 2135, 2136, 2137, 2139, 2140,
                             2141, 2142, 2143, 2144, 2581, 1032, 0};

// The values follow the member order of Pop_StampItemPage. In each group of three the middle id is
// the control Pop_ShowStampItems writes its text to, so a changed order would put the date or the
// start number into the label or onto the button.
const Pop_StampItemPage kItems = {{{CPE_STRING_CHECK, &OEMDEV::bStamp},
                                   {CPE_DATE_CHECK, &OEMDEV::bTimeDate},
                                   {CPE_SERIAL_CHECK, &OEMDEV::bSerialNo},
                                   {CPE_SHARE_CHECK, &OEMDEV::bDistributionNumber},
                                   {CPE_JOB_CHECK, &OEMDEV::bJobNumber}},
                                  CPE_STRING_LIST,
                                  {CPE_DATE_LABEL, CPE_DATE_TEXT, CPE_DATE_EDIT},
                                  {CPE_START_LABEL, CPE_START_TEXT, CPE_SHARE_EDIT},
                                  kItemHelp};
// The item page's own fields beyond the printed items' for Default: the
// string's kind and its registered number, the text's size and angle.
constexpr StampDlg_Field kItemOwnFields[] = {{POP_FIELD(nStampType)},
                                             {POP_FIELD(nRecordStamp)},
                                             {POP_FIELD(nPatternSize)},
                                             {POP_FIELD(nAngle)}};

// The item the user unchecked last (-1: none), checked again when the page
// would be left with no item.
int32_t g_lastUnchecked = -1;

// Works from the fields and not from the check marks, so a change must be stored in the settings
// before this is called.
void ItemEnables(HWND page, const void* context) {
  if (!Settings(context)) return;
  Pop_EnableStampItems(page, context, kItems);
  // Dialog type 2 prints no distribution or job number.
  if (DialogType() == 2)
    for (int id : {CPE_SHARE_STOP, 2135, 2136, 2137, 2138, 2139}) Ui_ShowControl(page, id, FALSE);
}

// Filling comes before selecting: both callers run ItemShow right after this, so that the new
// entries get their selection from the settings.
void ItemFill(HWND page) {
  if (GetDlgItem(page, CPE_STRING_LIST)) Combo_Fill(page, UI_ITEM_STAMP_STRING);
  StampDlg_FillList(page, kSize);
  StampDlg_FillList(page, kAngle);
}

// Carries the settings to the controls; ItemStore is the way back.
void ItemShow(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_ShowStampItems(page, s, kItems);
  if (GetDlgItem(page, CPE_STRING_LIST)) Combo_Select(page, context, UI_ITEM_STAMP_STRING);
  StampDlg_SelectList(page, s, kSize);
  StampDlg_SelectList(page, s, kAngle);
}

void ItemInit(HWND page, const void* context) {
  // Seeding comes first so that the rules, the boxes and the enabling below already see a settings
  // block with at least one item on.
  StampDlg_SeedCopyProtectItem(Settings(context));
  // With nothing unchecked yet, ItemCheck falls back to CPE_STRING_CHECK if it has to tick a box.
  g_lastUnchecked = -1;
  UiKit_CreateStopIconTips(page);
  UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  // The rules run before the lists are filled and the controls are set, so the page shows the
  // settings as they stand after the rules. Null is passed for the hint window, unlike on a change
  // made by the user.
  DoConstraints(0, page, nullptr, 0, -1, 0);
  ItemFill(page);
  ItemShow(page, context);
  ItemEnables(page, context);
  if (!DeviceHasWebService(context)) Ui_ShowControl(page, CPE_REFLECT, FALSE);
  // Hiding leaves the angle list in the dialog, so it is still filled, selected and read back with
  // the other controls.
  Ui_ShowControl(page, CPE_ANGLE_LABEL, FALSE);
  Ui_ShowControl(page, CPE_ANGLE_LIST, FALSE);
}

// Unlike ItemInit, this neither seeds an item nor resets g_lastUnchecked, so the box unchecked
// last is still known after the user has been to the other tab and back.
void ItemRefresh(HWND page, const void* context) {
  DoConstraints(0, page, nullptr, 0, -1, 0);
  ItemFill(page);
  ItemShow(page, context);
  ItemEnables(page, context);
}

// The shared click code records the box in g_lastUnchecked, which ItemCheck uses later. The
// enabling follows whether the change stood or was refused, since it reads whatever the field
// holds in the end.
void ItemBoxClicked(HWND page, const void* context, const Pop_StampItemBox& b) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  Pop_StampItemClicked(page, OverlayHints(context), s, b, &g_lastUnchecked);
  ItemEnables(page, context);
}

void StringChanged(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // One choice in the list is described by three fields together. All three are saved before
  // Combo_Read stores the new choice and are put back together, because restoring only some could
  // pair the kind of one string with the number of another.
  const BYTE type = s->nStampType, fixed = s->nFixedStamp, recorded = s->nRecordStamp;
  if (!Combo_Read(page, context, UI_ITEM_STAMP_STRING)) return;
  // The rules run with the new choice already stored. After a refusal the list has to be selected
  // again too, or it would go on showing the string that was turned down.
  if (Refused(DoConstraints(0, page, OverlayHints(context), CPE_STRING_LIST, -1, 0))) {
    s->nStampType = type;
    s->nFixedStamp = fixed;
    s->nRecordStamp = recorded;
    Combo_Select(page, context, UI_ITEM_STAMP_STRING);
  }
}

// Stores every control of the page.
void ItemStore(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // The test for the control matters: IsDlgButtonChecked answers 0 for a box that is not in the
  // dialog, and without the test that would clear the field. No rules run here, as each click
  // already went through them.
  for (const Pop_StampItemBox& b : kItems.Boxes)
    if (GetDlgItem(page, b.Id)) s->*b.Field = IsDlgButtonChecked(page, b.Id) == BST_CHECKED;
  if (GetDlgItem(page, CPE_STRING_LIST)) Combo_Read(page, context, UI_ITEM_STAMP_STRING);
  StampDlg_ReadList(page, s, kSize);
  StampDlg_ReadList(page, s, kAngle);
}

// 1 keeps the page: no item checked and the warning could be shown.
LRESULT ItemCheck(HWND page, const void* context) {
  // The page is stored only when it may be left. With no box checked and one of the warning's
  // texts empty, the answer is also false, so the page is stored and left without an item.
  if (!Pop_KeepOneStampItem(page, context, kItems.Boxes, std::size(kItems.Boxes), g_lastUnchecked,
                            CPE_STRING_CHECK)) {
    ItemStore(page, context);
    return 0;
  }
  // One box and its field have just been set again by Pop_KeepOneStampItem, so the controls that
  // depend on it must be enabled again.
  ItemEnables(page, context);
  return 1;
}

void ItemDefault(HWND page, const void* context) {
  OEMDEV* s = nullptr;
  const OEMDEV* d = nullptr;
  // Supplies both the settings to change and the defaults to copy from; when it returns false
  // nothing is touched.
  if (!StampDlg_BeginDefault(page, context, &s, &d)) return;
  // The fields come from two lists because the first is shared with the copy guard page and the
  // second belongs to this page alone.
  StampDlg_CopyFields(s, d, kPop_StampItemFields, std::size(kPop_StampItemFields));
  StampDlg_CopyFields(s, d, kItemOwnFields, std::size(kItemOwnFields));
  ItemShow(page, context);
  // The answer is not looked at: unlike a single change by the user, Default is not put back here.
  // The enabling comes after the rules so that it takes their locks into account.
  DoConstraints(0, page, OverlayHints(context), 0, -1, 0);
  ItemEnables(page, context);
}

INT_PTR ItemCommand(HWND page, const void* context, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // CBN_SELENDOK arrives when a choice is accepted, so moving through an open list with the arrow
  // keys does not run the rules for each entry passed. It is answered with TRUE whichever list
  // sent it.
  if (code == CBN_SELENDOK) {
    if (id == CPE_STRING_LIST) StringChanged(page, context);
    if (id == kSize.Id) ChangeList(page, context, kSize);
    if (id == kAngle.Id) ChangeList(page, context, kAngle);
    ItemEnables(page, context);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  for (const Pop_StampItemBox& b : kItems.Boxes)
    if (b.Id == id) {
      ItemBoxClicked(page, context, b);
      return TRUE;
    }
  Ui_PageState* state = Ui_GetPageState(context);
  const LPARAM param = reinterpret_cast<LPARAM>(context);
  switch (id) {
    case CPE_DATE_EDIT:
      // Set before the dialog opens, so that it is in the page state while the dialog runs.
      // Without a page state the dialog still opens.
      if (state) state->DateTimeTarget = 1;
      // Only the text beside the box is written again, from the settings, and only after OK; a
      // cancelled dialog leaves it as it was.
      if (UiKit_OpenDateTime(page, param) == IDOK)
        Pop_ShowCopyDate(page, Settings(context), CPE_DATE_TEXT);
      return TRUE;
    case CPE_SHARE_EDIT:
      if (UiKit_OpenShareNumber(page, param) == IDOK)
        Pop_ShowStartNumber(page, Settings(context), CPE_START_TEXT);
      return TRUE;
    case CPE_REFLECT:
      // The lists are rebuilt only when the fetch reports success; otherwise the page keeps its
      // entries and selections.
      if (StampDlg_FetchRegisteredStrings(page, context, 1)) ItemRefresh(page, context);
      return TRUE;
    case POP_ID_DEFAULT:
      ItemDefault(page, context);
      return TRUE;
  }
  return FALSE;
}

// ---- the pattern page ----

constexpr ListField kEffect = {CPE_EFFECT_LIST, "CPE_CP_Effect", POP_FIELD(nPattern)};
constexpr ListField kPlacement = {CPE_PLACEMENT_LIST, "CPE_CP_Placement",
                                  POP_FIELD(nCPE_CP_Placement)};
constexpr ListField kColour = {CPE_COLOUR_LIST, "CPE_CP_Color", POP_FIELD(nCPE_CP_Color)};
constexpr ListField kSsPlacement = {CPE_SS_PLACEMENT_LIST, "CPE_SS_Placement",
                                    POP_FIELD(nCPE_SS_Placement)};
constexpr ListField kSsColour = {CPE_SS_COLOUR_LIST, "CPE_SS_Color", POP_FIELD(nCPE_SS_Color)};
// One table for three uses: filling the lists, finding the list a selection came from, and copying
// the defaults. A list added here gets all three, but PatternShow and PatternStore name their
// lists one by one, since some depend on the dialog type, and need the new list as well.
constexpr ListField kPatternLists[] = {kEffect, kPlacement, kColour, kSsPlacement, kSsColour};
// The pattern page's own fields beyond its lists' for Default: the
// method, the background pattern, the densities and the contrast.
constexpr StampDlg_Field kPatternOwnFields[] = {{POP_FIELD(bCompositeMethod)},
                                                {POP_FIELD(nBackPattern)},
                                                {POP_FIELD(nCPE_CP_Density)},
                                                {POP_FIELD(nCPE_CP_Contrast)},
                                                {POP_FIELD(nCPE_SS_Density)}};

// Laid out like kItemHelp. 2146, 2158 and 2164 are in the first part but not in the second, so a
// user who may not change settings finds them in the state the method gave them.
const int32_t kPatternHelp[] = {2146, -1, 2147, 4870, 2148, 4880, 2149, 4890, 2150, 4900, 2151,
                                4900, 2152, 4910, 2153, 4910, 2154, 4920, 2155, 4920, 2156, 4930,
                                2157, 4930, 2158, 4940, 2159, 4950, 2160, 4960, 2161, 4960, 2162,
                                4970, 2105, 4970, 2164, 4980, 1032, 9510, 2581, 4850, 0, 0,
                                // may not change settings
                                2147, 2148, 2149, 2150, 2151, 2152, 2153, 2154, 2155, 2156, 2157,
                                2159, 2160, 2161, 2162, 2105, 2581, 1032, 0};

int PatternHookId() {
  return DialogType() == 2 ? CPE_PATTERN_PAGE_TYPE2 : CPE_PATTERN_PAGE;
}

void PatternEnables(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  const BOOL pattern = s->bCompositeMethod == 1 ? TRUE : FALSE;
  // The two groups are opposites. With bCompositeMethod at 1, ids 2149 to 2158 are allowed and the
  // six below are not; with 0 it is the other way round. A locked control is left to the rules in
  // both cases.
  for (int id = 2149; id <= 2158; ++id) EnableUnlessLocked(page, id, pattern);
  for (int id : {2159, 2160, 2161, 2162, 2105, 2164}) EnableUnlessLocked(page, id, !pattern);
  // The disable list and the monochrome rule must come after the enabling by method, which would
  // otherwise switch their controls on again.
  if (!Ui_CanChangeSettings(context)) DisableAll(page, Pop_DisableList(kPatternHelp));
  if (DMode_IsMonoDriver(Ui_GetPrinterHandle(context), nullptr))
    for (int id : {2157, 2162, 2105}) Ui_EnableControl(page, id, FALSE);
}

void PatternFill(HWND page) {
  // Each list is filled whatever the dialog type; PatternShow decides which of them get a
  // selection.
  for (const ListField& l : kPatternLists) StampDlg_FillList(page, l);
  if (GetDlgItem(page, CPE_PATTERN_LIST)) Combo_Fill(page, UI_ITEM_BACK_PATTERN);
}

void PatternShow(HWND page, const void* context) {
  const OEMDEV* s = Settings(context);
  if (!s) return;
  if (GetDlgItem(page, CPE_METHOD_PATTERN)) {
    // One field drives both radio buttons, so they are written as a pair and cannot both be ticked
    // from here.
    CheckDlgButton(page, CPE_METHOD_PATTERN, s->bCompositeMethod ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, CPE_METHOD_STRING, s->bCompositeMethod ? BST_UNCHECKED : BST_CHECKED);
  }
  StampDlg_SelectList(page, s, kEffect);
  StampDlg_SelectList(page, s, kPlacement);
  StampDlg_SelectList(page, s, kColour);
  if (DialogType() == 1 || DialogType() == 0) {
    if (GetDlgItem(page, CPE_PATTERN_LIST)) Combo_Select(page, context, UI_ITEM_BACK_PATTERN);
    StampDlg_SelectList(page, s, kSsPlacement);
    StampDlg_SelectList(page, s, kSsColour);
  } else if (GetDlgItem(page, CPE_PATTERN_LIST)) {
    // The driver-drawn form shows its pattern whatever the type.
    Combo_Select(page, context, UI_ITEM_BACK_PATTERN);
  }
}

// Runs no rules itself, unlike ItemInit; PatternRefresh runs them each time the page is shown.
void PatternInit(HWND page, const void* context) {
  UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  PatternFill(page);
  PatternShow(page, context);
  PatternEnables(page, context);
  // Being hidden and being disabled are separate window states. PatternEnables goes on setting the
  // enabled state of these controls by id, though the user does not see them.
  for (int id : {2156, 2157, 2162, 2105, 2152, 2153, 2160, 2161}) Ui_ShowControl(page, id, FALSE);
  if (!DeviceHasWebService(context)) Ui_ShowControl(page, CPE_REFLECT, FALSE);
}

void PatternRefresh(HWND page, const void* context) {
  // The rules come before the refill, so that the lists, their selections and the enabling all
  // reflect the settings the rules leave behind.
  DoConstraints(0, page, nullptr, 0, -1, 0);
  PatternFill(page);
  PatternShow(page, context);
  PatternEnables(page, context);
}

void MethodClicked(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  const BYTE old = s->bCompositeMethod;
  // The id of the clicked button decides, not its check mark. The field is set before the rules
  // run, so they judge the new method, and the old one is kept for a refusal.
  s->bCompositeMethod = id == CPE_METHOD_PATTERN ? 1 : 0;
  CheckDlgButton(page, CPE_METHOD_PATTERN, s->bCompositeMethod ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, CPE_METHOD_STRING, s->bCompositeMethod ? BST_UNCHECKED : BST_CHECKED);
  if (Refused(DoConstraints(0, page, OverlayHints(context), id, -1, 0))) {
    s->bCompositeMethod = old;
    CheckDlgButton(page, CPE_METHOD_PATTERN, old ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, CPE_METHOD_STRING, old ? BST_UNCHECKED : BST_CHECKED);
  }
  // PatternDraw picks the picture from bCompositeMethod, so the repaint is asked for only once the
  // field is final, after a possible return to the old method.
  InvalidateRect(GetDlgItem(page, CPE_METHOD_PICTURE), nullptr, TRUE);
}

void BackPatternChanged(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  // Saved before Combo_Read replaces it. If nothing could be read, the rules are not run and the
  // field stays.
  const BYTE old = s->nBackPattern;
  if (!Combo_Read(page, context, UI_ITEM_BACK_PATTERN)) return;
  if (Refused(DoConstraints(0, page, OverlayHints(context), CPE_PATTERN_LIST, -1, 0))) {
    s->nBackPattern = old;
    Combo_Select(page, context, UI_ITEM_BACK_PATTERN);
  }
}

void PatternStore(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return;
  StampDlg_ReadList(page, s, kEffect);
  StampDlg_ReadList(page, s, kPlacement);
  StampDlg_ReadList(page, s, kColour);
  // For other types the method, the background pattern and the SS lists are not read from the
  // page, so their fields keep what the change handlers stored.
  if (DialogType() == 1) {
    // A missing button would read as unchecked and set the method to 0, hence the test.
    if (GetDlgItem(page, CPE_METHOD_PATTERN))
      s->bCompositeMethod = IsDlgButtonChecked(page, CPE_METHOD_PATTERN) == BST_CHECKED;
    if (GetDlgItem(page, CPE_PATTERN_LIST)) Combo_Read(page, context, UI_ITEM_BACK_PATTERN);
    StampDlg_ReadList(page, s, kSsPlacement);
    StampDlg_ReadList(page, s, kSsColour);
  }
}

void PatternDefault(HWND page, const void* context) {
  OEMDEV* s = nullptr;
  const OEMDEV* d = nullptr;
  if (!StampDlg_BeginDefault(page, context, &s, &d)) return;
  // Each list entry also names the field it stores, so the same table serves as the list of fields
  // to copy.
  StampDlg_CopyFields(s, d, kPatternLists, std::size(kPatternLists));
  StampDlg_CopyFields(s, d, kPatternOwnFields, std::size(kPatternOwnFields));
  PatternShow(page, context);
  DoConstraints(0, page, OverlayHints(context), 0, -1, 0);
  // The defaults may have switched the method, and the picture shows the method.
  if (DialogType() == 1) InvalidateRect(GetDlgItem(page, CPE_METHOD_PICTURE), nullptr, TRUE);
  PatternEnables(page, context);
}

INT_PTR PatternCommand(HWND page, const void* context, WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const LPARAM param = reinterpret_cast<LPARAM>(context);
  if (code == CBN_SELENDOK) {
    if (id == CPE_PATTERN_LIST) BackPatternChanged(page, context);
    // The matching list goes through the change protocol, and the enabling below then follows for
    // any list, since the rules may have locked or freed controls.
    for (const ListField& l : kPatternLists)
      if (l.Id == id) ChangeList(page, context, l);
    PatternEnables(page, context);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case CPE_METHOD_PATTERN:
    case CPE_METHOD_STRING:
      MethodClicked(page, context, id);
      PatternEnables(page, context);
      return TRUE;
    // The adjusting dialog gets the same context as the page. After OK the list is selected again
    // from the settings, so that it agrees with what the dialog left there.
    case CPE_COLOUR_ADJUST:
      if (UiKit_OpenUCopyCAdjust(page, param) == IDOK)
        StampDlg_SelectList(page, Settings(context), kColour);
      return TRUE;
    case CPE_SS_ADJUST:
      if (UiKit_OpenPspCAdjust(page, param) == IDOK)
        StampDlg_SelectList(page, Settings(context), kSsColour);
      return TRUE;
    case CPE_REFLECT:
      // PatternRefresh runs the rules and builds the page anew, so it is left out when the fetch
      // brought nothing.
      if (StampDlg_FetchRegisteredStrings(page, context, 1)) PatternRefresh(page, context);
      return TRUE;
    case POP_ID_DEFAULT:
      PatternDefault(page, context);
      return TRUE;
  }
  return FALSE;
}

BOOL PatternDraw(HWND page, const DRAWITEMSTRUCT* item) {
  // Each owner-drawn control is answered by its id with its own pair of bitmap numbers or as a
  // colour entry; FALSE for any other id says it was not drawn here.
  switch (item->CtlID) {
    case CPE_EFFECT_LIST:
      StampDlg_DrawStripItem(item, 11106, 11107);
      return TRUE;
    case CPE_PLACEMENT_LIST:
    case CPE_SS_PLACEMENT_LIST:
      StampDlg_DrawStripItem(item, 11104, 11105);
      return TRUE;
    case CPE_COLOUR_LIST:
      StampDlg_DrawColourItem(item, false);
      return TRUE;
    case CPE_SS_COLOUR_LIST:
      StampDlg_DrawColourItem(item, true);
      return TRUE;
    case CPE_METHOD_PICTURE: {
      // Drawing is given no context, so it is found through the page window. Without settings the
      // picture of method 0 is drawn, that is 11109 with 11108; otherwise a nonzero method gives
      // 11111 with 11110.
      const OEMDEV* s = Settings(Pop_Context(page));
      const bool pattern = s && s->bCompositeMethod;
      // The item is const, while the drawing call takes a pointer to a rectangle, so it gets a
      // copy.
      RECT r = item->rcItem;
      UiKit_DrawMaskedBitmapInControl(page, CPE_METHOD_PICTURE, item, &r, TRUE,
                                      pattern ? 11111 : 11109, pattern ? 11110 : 11108);
      return TRUE;
    }
  }
  return FALSE;
}

// A page's check: the items page keeps itself with no item checked, the
// pattern page stores its controls.
LRESULT PatternCheck(HWND page, const void* context) {
  // With the answer fixed at 0, this page does not hold the user back when the tab changes or OK
  // is pressed.
  PatternStore(page, context);
  return 0;
}

// The angle list draws its focus whenever its item has it.
BOOL ItemDraw(HWND, const DRAWITEMSTRUCT* item) {
  if (item->CtlID != CPE_ANGLE_LIST) return FALSE;
  StampDlg_DrawStripItem(item, 11100, 11101, false);
  return TRUE;
}

void ItemShown(HWND page, const void* context, LPARAM) {
  ItemRefresh(page, context);
}
void PatternShown(HWND page, const void* context, LPARAM) {
  PatternRefresh(page, context);
}

const int32_t kItemStopIcons[] = {CPE_SHARE_STOP, 0};
// The empty entry marks the end, as the table is handed over without a count.
const StampDlg_ItemHeight kItemHeights[] = {{CPE_ANGLE_LIST, 32}, {}};
const StampDlg_ItemHeight kPatternHeights[] = {{CPE_COLOUR_LIST, POP_ITEM_HEIGHT},
                                               {CPE_SS_COLOUR_LIST, POP_ITEM_HEIGHT},
                                               {CPE_EFFECT_LIST, 32},
                                               {CPE_PLACEMENT_LIST, 32},
                                               {CPE_SS_PLACEMENT_LIST, 32},
                                               {}};

// CheckAlso names the message FrameOk sends, so ItemCheck runs on OK as well as when the tab is
// left, and the rule of at least one item holds for both ways out.
const StampDlg_PageDesc kItemPage = {
    .HookId = [] { return CPE_ITEM_PAGE; },
    .Init = ItemInit,
    .Shown = ItemShown,
    .Check = ItemCheck,
    .Command = ItemCommand,
    .Draw = ItemDraw,
    .StopIcons = kItemStopIcons,
    .ItemHeights = kItemHeights,
    .HelpTable = kItemHelp,
    .CheckAlso = kPageCheck,
};
// The id is given as a function because it depends on the dialog type, which is read from the
// device configuration at each call. Members not named here, such as StopIcons, start as null.
const StampDlg_PageDesc kPatternPage = {
    .HookId = PatternHookId,
    .Init = PatternInit,
    .Shown = PatternShown,
    .Check = PatternCheck,
    .Command = PatternCommand,
    .Draw = PatternDraw,
    .ItemHeights = kPatternHeights,
    .HelpTable = kPatternHelp,
    .CheckAlso = kPageCheck,
};

// ---- the popup ----

const int32_t kFrameHelp[] = {0, 0, 0};
const int kFrameContextIds[] = {1, 2, 9, 0};

struct FrameState {
  Pop_TabPage Pages[2];
};
// There is one frame for the whole module, so it serves one open popup at a time; a second would
// overwrite the first one's page windows.
FrameState g_frame;

// May find no page; the callers test for null.
HWND CurrentPage(HWND popup) {
  return Pop_CurrentTabPage(GetDlgItem(popup, CPE_TAB));
}

void PreparePopup(HWND popup, const void* context) {
  StampDlg_AcquireOnOpen(popup, context);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  // Clears what an earlier opening left before the new pages are entered.
  g_frame = {};
  g_frame.Pages[0] = {CPE_ITEM_PAGE, StampDlg_CpeItemPageProc, "CPE_PrintItem", nullptr};
  g_frame.Pages[1] = {PatternHookId(), StampDlg_CpePatternPageProc, "CPE_CopyProtectSetting",
                      nullptr};
  // The table may be missing; the pages are then created with null for its rows.
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_CopyProtectEdit", 0);
  Pop_CreateTabPages(popup, context, CPE_TAB, CPE_PAGE_AREA, g_frame.Pages, 2, 0,
                     table ? table->Rows : nullptr);
  // Both pages are required. If either is missing the popup ends with -1, which differs from IDOK
  // and IDCANCEL, and the page that was made is destroyed on WM_DESTROY.
  if (!g_frame.Pages[0].Window || !g_frame.Pages[1].Window) {
    EndDialog(popup, -1);
    return;
  }
  // Posted and not sent, so that the focus moves to the tab after the dialog has finished its own
  // start. TRUE says that wParam is a window handle.
  PostMessageW(popup, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(popup, CPE_TAB)), TRUE);
}

// OK asks only the page shown; the other stored its values when it was
// left and on every change.
BOOL FrameOk(HWND popup, const void*) {
  HWND page = CurrentPage(popup);
  if (!page) return TRUE;
  // A dialog procedure leaves the result of a message in DWLP_MSGRESULT, which is why it is read
  // from there on the next line. The 1 of ItemCheck becomes FALSE and keeps the popup open. With
  // no current page OK goes through at once.
  SendMessageW(page, kPageCheck, 0, 0);
  return GetWindowLongPtrW(page, DWLP_MSGRESULT) ? FALSE : TRUE;
}

INT_PTR FrameOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_NOTIFY:
      return Pop_RouteTabNotify(popup, CPE_TAB, lParam, POP_TAB_LEAVE_ASK, handled);
    case WM_COMMAND: {
      // Clicks with these ids that reach the popup are passed on unchanged to the page shown,
      // whose command handler then acts as if the button were its own. Default therefore resets
      // the page in view and leaves the other one alone.
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED &&
          (id == POP_ID_DEFAULT || id == CPE_DATE_EDIT || id == CPE_SHARE_EDIT ||
           id == CPE_COLOUR_ADJUST || id == CPE_SS_ADJUST)) {
        if (HWND page = CurrentPage(popup)) SendMessageW(page, WM_COMMAND, wParam, lParam);
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_CONTEXTMENU: {
      // The casts to short keep the sign. On a screen to the left of the main one x is negative: a
      // low word of 65436 has to become -100.
      POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      *handled = TRUE;
      if (Ui_HitTestControlList(popup, reinterpret_cast<HWND>(wParam), at, kFrameContextIds))
        Ui_ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU,
                    reinterpret_cast<ULONG_PTR>(kFrameHelp));
      return 0;
    }
    case WM_DESTROY:
      // IsWindow guards against a page that is already gone, and clearing the handle keeps the
      // frame from holding a dead window after the popup closes.
      for (Pop_TabPage& p : g_frame.Pages) {
        if (p.Window && IsWindow(p.Window)) DestroyWindow(p.Window);
        p.Window = nullptr;
      }
      return 0;
  }
  return 0;
}

// Starts from an empty description, so each member not set here is zero or null. The frame keeps
// no defaults or disable list of its own: it passes the Default button to the page, and kFrameHelp
// holds only zeros.
Pop_PopupDesc MakeFrameDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = CPE_TEMPLATE;
  d.HelpTable = kFrameHelp;
  d.DispStrings = "Dlg_CopyProtectEdit";
  d.HelpContext = 4700;
  d.Flags = POP_NO_DEFAULT | POP_NO_DISABLE_LIST;
  d.Prepare = PreparePopup;
  d.Own = FrameOwn;
  d.OkCheck = FrameOk;
  return d;
}
const Pop_PopupDesc kFrame = MakeFrameDesc();

}  // namespace

// Returns 1 only if it changed the settings. One item already on is enough to leave them alone:
// with just bJobNumber set it returns 0. Otherwise the text is switched on with kind 0 and fixed
// string 1, which changes the settings as soon as the items page opens.
int StampDlg_SeedCopyProtectItem(OEMDEV* s) {
  if (!s || s->bStamp || s->bTimeDate || s->bSerialNo || s->bDistributionNumber || s->bJobNumber)
    return 0;
  s->bStamp = 1;
  s->nStampType = 0;
  s->nFixedStamp = 1;
  return 1;
}

INT_PTR CALLBACK StampDlg_CpeItemPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StampDlg_RunPage(kItemPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK StampDlg_CpePatternPageProc(HWND page, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  return StampDlg_RunPage(kPatternPage, page, message, wParam, lParam);
}

INT_PTR CALLBACK StampDlg_CopyProtectEditDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kFrame, popup, message, wParam, lParam);
}
