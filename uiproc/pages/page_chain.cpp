/*
 * Drives a property page from its descriptor, so that pages share one message path and one way of
 * changing a setting. Tab_RunPageProc passes a message through the page kind's chain of hooks
 * first and, unless the model hook takes it, on to the init, refresh, leave and command code,
 * which calls back into the descriptor. A changed control goes through snapshot, store, rule
 * check, restore on refusal, then hints and control states. The sheet context ties these together:
 * Tab_InitPage keeps it in DWLP_USER and the later handlers read it back.
 */
#include "uiproc/pages/page_chain.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/sheet_record.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/pane_buttons.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/pages/easyset/easyset_bar_proc.h"
#include "uiproc/pages/first_show.h"
#include "uiproc/pages/page_paper_lists.h"

namespace {

// ---- chains ----

constexpr Tab_ChainStep kEnd = TAB_STEP_END;
// Short names that keep the chain table below readable, one row per page kind.
constexpr Tab_ChainStep kPre = TAB_STEP_TAB_PRE_HANDLER;
constexpr Tab_ChainStep kTips = TAB_STEP_TAB_TIPS;
constexpr Tab_ChainStep kBar = TAB_STEP_EASYSET_BAR;
constexpr Tab_ChainStep kPane = TAB_STEP_PANE;
constexpr Tab_ChainStep kLists = TAB_STEP_PAPER_LISTS;
constexpr Tab_ChainStep kHook = TAB_STEP_MODEL_HOOK;
constexpr Tab_ChainStep kCommon = TAB_STEP_COMMON_HOOK;
constexpr Tab_ChainStep kFirst = TAB_STEP_FIRST_SHOW;

// One page kind: its own id, the id its hooks run under, its My Tab control group and its chain.
// The chain array has one slot more than TAB_CHAIN_STEPS so that the end mark fits behind a full
// chain.
struct KindRow {
  int pageId;
  int hookId;
  int groupId;
  Tab_ChainStep chain[TAB_CHAIN_STEPS + 1];
};

// By Tab_PageKind.
const KindRow kKinds[] = {
    {TAB_PAGE_MYTAB,
     TAB_PAGE_BASICS,
     TAB_GROUP_NONE,
     {kPre, kTips, kBar, kPane, kLists, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_BASICS,
     TAB_PAGE_BASICS,
     TAB_GROUP_BASICS,
     {kPre, kTips, kBar, kPane, kLists, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_LAYOUT,
     TAB_PAGE_LAYOUT,
     TAB_GROUP_LAYOUT,
     {kPre, kTips, kBar, kLists, kPane, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_FINISH,
     TAB_PAGE_FINISH,
     TAB_GROUP_FINISH,
     {kPre, kTips, kBar, kLists, kPane, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_COVER_PAGE,
     TAB_PAGE_COVER_PAGE,
     TAB_GROUP_COVER_PAGE,
     {kPre, kTips, kBar, kLists, kPane, kHook, kCommon, kEnd}},
    {TAB_PAGE_OVERLAY,
     TAB_PAGE_OVERLAY,
     TAB_GROUP_OVERLAY,
     {kPre, kTips, kBar, kLists, kPane, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_QUALITY,
     TAB_PAGE_QUALITY,
     TAB_GROUP_QUALITY,
     {kPre, kTips, kBar, kLists, kPane, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_OTHER,
     TAB_PAGE_OTHER,
     TAB_GROUP_OTHER,
     {kPre, kTips, kBar, kPane, kLists, kHook, kCommon, kFirst, kEnd}},
    {TAB_PAGE_INITIALIZE,
     TAB_PAGE_INITIALIZE,
     TAB_GROUP_INITIALIZE,
     {kPre, kTips, kBar, kLists, kPane, kHook, kFirst, kEnd}},
    {TAB_PAGE_VERSION, TAB_PAGE_VERSION, TAB_GROUP_NONE, {kTips, kHook, kFirst, kEnd}},
    {TAB_PAGE_CONFIGURE, TAB_PAGE_CONFIGURE, TAB_GROUP_NONE, {kPre, kHook, kCommon, kEnd}},
    {TAB_PAGE_SETTINGS, TAB_PAGE_SETTINGS, TAB_GROUP_NONE, {kPre, kHook, kEnd}},
};
// Catches a missing or extra row at compile time, but not two rows in the wrong order: the index
// is the Tab_PageKind value, so a new kind needs its row at the same position.
static_assert(std::size(kKinds) == UI_PAGE_KINDS);

// An out-of-range kind gets row 0, the My Tab row. A negative value is covered too, because the
// cast to size_t turns it into a huge index.
const KindRow& RowOf(Tab_PageKind kind) {
  const size_t index = static_cast<size_t>(kind);
  return kKinds[index < std::size(kKinds) ? index : 0];
}

// The signature Tab_PaintPageLogo casts the device library's DrawLogoImage to. It has to match the
// library's function, since the cast hides a mismatch from the compiler.
typedef void(WINAPI* LogoPainter)(HDC dc, HWND window, const RECT* client, int logo);

// Null until Tab_InitPage has stored the context. Windows sends a dialog some messages before
// WM_INITDIALOG, so callers have to expect null.
const void* ContextOf(HWND page) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
}

// These two kinds are checked against the device-settings permission instead of the document one,
// and their context menu goes straight to help.
bool PrinterPage(Tab_PageKind kind) {
  return kind == TAB_KIND_CONFIGURE || kind == TAB_KIND_SETTINGS;
}

// Null for a missing section name as well as for a section without a table; Tab_InitPage uses that
// to skip a page that has no table of its own.
const Cfg_DispStringRow* TableOf(const char* section, int occurrence) {
  if (!section) return nullptr;
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, occurrence);
  return table ? table->Rows : nullptr;
}

void ShowHints(const Tab_PageDesc* desc, HWND page, const void* context) {
  DispHintControl(page, context, Tab_PageIdOf(desc->Kind));
}

void UpdateControls(const Tab_PageDesc* desc, HWND page, const void* context) {
  if (desc->UpdateControls) desc->UpdateControls(page, context);
}

// The pane to invalidate after a change: the page's, or the one of the
// sheet's root window while hosted in My Tab.
void InvalidatePaneAfterChange(HWND page, const void* context, bool edit) {
  // While hosted in My Tab, an edit change repaints the pane found from the sheet's root window.
  // The other control changes pass edit as false and go through the page itself in both cases.
  if (edit && Tab_IsInMyTab(context))
    Prv_InvalidatePane(GetAncestor(page, GA_ROOT));
  else
    Prv_InvalidatePane(page);
}

// ---- saved values of a change ----

class SavedFields {
 public:
  // Copies the bytes of the listed fields, so it has to be built before the store runs. It keeps
  // the pointer to the change, which must outlive it.
  explicit SavedFields(const Tab_ControlChange* change) : change_(change) {
    for (size_t i = 0; i < Count(); ++i) {
      const auto* field = static_cast<const BYTE*>(change->Fields[i].Field);
      values_.emplace_back(field, field + change->Fields[i].Size);
    }
  }
  size_t Count() const {
    // Caps the count at the size of the Fields array, so a larger FieldCount cannot read past it.
    return change_->FieldCount < TAB_CHANGE_FIELDS ? change_->FieldCount : TAB_CHANGE_FIELDS;
  }
  // Pins the saved values, not the current ones, and returns the combined mask that
  // Tab_ThawPreview needs later.
  uint32_t Freeze(const void* context) const {
    uint32_t pins = 0;
    for (size_t i = 0; i < Count(); ++i)
      pins |= Tab_FreezePreview(context, change_->Fields[i].Field, change_->Fields[i].Size,
                                values_[i].data());
    return pins;
  }
  // Puts back just the fields listed in the change. Whatever else a store or a rule wrote stays,
  // so a store's fields belong in that list.
  void Restore() const {
    for (size_t i = 0; i < Count(); ++i)
      std::memcpy(change_->Fields[i].Field, values_[i].data(), values_[i].size());
  }
  // Compares bytes with the snapshot, so storing the value a field already had counts as no
  // change. Right after Restore it returns false, which keeps a refused change from marking the
  // sheet as modified.
  bool Changed() const {
    for (size_t i = 0; i < Count(); ++i)
      if (std::memcmp(change_->Fields[i].Field, values_[i].data(), values_[i].size()) != 0)
        return true;
    return false;
  }

 private:
  const Tab_ControlChange* change_;
  std::vector<std::vector<BYTE>> values_;
};

// Step 8 of a change: after a real change the normalisers, the sheet and
// the Easy Set.
void AfterRealChange(HWND page, const void* context, DWORD normalisers) {
  // The normalisers may still alter settings, so they run before the sheet is told and before the
  // Easy Set is compared with the private devmode.
  if (normalisers) Tab_NormaliseSettings(context, normalisers);
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Ui_GetPrivateDevMode(context));
}

void Refuse(HWND page, const void* context, const Tab_ControlChange* change,
            const SavedFields& saved, int focusId) {
  // The focus moves before the values go back: should a focus handler store into these fields, the
  // restore still has the last word. Show then brings the control in line with the restored
  // setting.
  if (focusId) Ui_FocusControl(page, focusId);
  saved.Restore();
  if (change->Show) change->Show(page, context, change->ControlId);
  Tab_SetDialogResult(page, context, DWLP_MSGRESULT, TRUE);
}

}  // namespace

// ---- chain ----

const Tab_ChainStep* Tab_GetPageChain(Tab_PageKind kind) {
  // Points into the static table; the caller walks it up to TAB_STEP_END and does not free it.
  return RowOf(kind).chain;
}

int Tab_PageIdOf(Tab_PageKind kind) {
  return RowOf(kind).pageId;
}

int Tab_HookIdOf(Tab_PageKind kind) {
  // Differs from the page id for My Tab alone, which runs its hooks under the Basics id.
  return RowOf(kind).hookId;
}

int Tab_GroupIdOf(Tab_PageKind kind) {
  // TAB_GROUP_NONE for My Tab itself and for the Version, Configure and Settings pages.
  return RowOf(kind).groupId;
}

// Runs the steps in the row's order. TRUE means that the model hook took the message and
// hookResult holds the answer; the results of the other steps are ignored. On FALSE the page goes
// on with its own handling.
BOOL Tab_RunPageChain(Tab_PageKind kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                      INT_PTR* hookResult) {
  // Every page passes here with each of its messages, its first included.
  Ui_EnsureDialogTexts();
  const KindRow& row = RowOf(kind);
  for (const Tab_ChainStep* step = row.chain; *step != TAB_STEP_END; ++step) {
    switch (*step) {
      case TAB_STEP_TAB_PRE_HANDLER:
        UiKit_TabPreHandler(page, message, wParam, ContextOf(page));
        break;
      case TAB_STEP_TAB_TIPS:
        UiKit_InstallTabTips(page, message, wParam, lParam);
        break;
      case TAB_STEP_EASYSET_BAR:
        EasySet_BarProc(page, message, wParam, lParam);
        break;
      case TAB_STEP_PANE:
        Prv_HandlePaneMessage(row.hookId, page, message, wParam, lParam);
        break;
      case TAB_STEP_PAPER_LISTS:
        Cfg_PaperListsDlgHook(page, message, wParam, lParam);
        break;
      case TAB_STEP_MODEL_HOOK:
        // Ends the chain early: the steps before it have already seen the message, while the
        // common hook and the first-show step behind it do not. Moving a step across the model
        // hook therefore changes which messages it gets.
        if (Tab_RunModelHook(row.hookId, page, message, wParam, lParam, hookResult)) return TRUE;
        break;
      case TAB_STEP_COMMON_HOOK:
        UiKit_CommonDlgHook(page, message, wParam, lParam);
        break;
      case TAB_STEP_FIRST_SHOW:
        Auth_FirstShowHook(page, message, wParam, lParam);
        break;
      case TAB_STEP_END:
        break;
    }
  }
  return FALSE;
}

// ---- the page ----

void Tab_ApplyPermission(const Tab_PageDesc* desc, HWND page, const void* context) {
  const int may =
      PrinterPage(desc->Kind) ? Ui_CanChangeDeviceSettings(context) : Ui_CanChangeSettings(context);
  if (may) return;
  // Only ever disables, so it has to run after the code that enables controls. The id list may be
  // null and ends with 0.
  for (const int* id = desc->NoPermissionIds; id && *id; ++id) Ui_EnableControl(page, *id, FALSE);
}

void Tab_InstallListTips(const Tab_PageDesc* desc, HWND page, const void* context) {
  // A null list and one that starts with 0 both mean no tips, and then the tip table is not set up
  // either.
  if (!desc->ListTipIds || !desc->ListTipIds[0]) return;
  UiKit_InitListTipTable(context, page, desc->ListTipCount);
  for (const int* id = desc->ListTipIds; *id; ++id) UiKit_AddListTipControl(context, page, *id);
}

// BeginPaint and EndPaint run even when the library has no logo painter: they validate the update
// region, and without them Windows would keep sending WM_PAINT.
INT_PTR Tab_PaintPageLogo(HWND page, int logo) {
  PAINTSTRUCT paint = {};
  HDC dc = BeginPaint(page, &paint);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (dc && lib && lib->DrawLogoImage) {
    RECT client = {};
    GetClientRect(page, &client);
    reinterpret_cast<LogoPainter>(lib->DrawLogoImage)(dc, page, &client, logo);
  }
  EndPaint(page, &paint);
  return 1;
}

INT_PTR Tab_InitPage(const Tab_PageDesc* desc, HWND page, LPARAM lParam) {
  // Comes first because the hooks and handlers of later messages fetch the context from here. The
  // lParam is taken as the context itself, not as a PROPSHEETPAGE pointer.
  SetWindowLongPtrW(page, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  const int pageId = Tab_PageIdOf(desc->Kind);
  const int groupId = Tab_GroupIdOf(desc->Kind);
  ReplaceDlgDispStringCmnItem(page, TableOf("Property_0", 0), pageId, 0);
  if (const Cfg_DispStringRow* table = TableOf(desc->DisplaySection, desc->DisplayOccurrence))
    ReplaceDlgDispString(page, table);
  Tab_RecordMyTabControlRects(page, context, groupId);
  const BOOL hosted = Tab_IsInMyTab(context);
  // A page hosted in My Tab gets no tool window of its own here.
  if (!hosted)
    if (Ui_PageKindValues* values = Tab_PageValuesOf(context, desc->Kind))
      values->hToolWnd = CreateToolWnd(page);
  if (hosted)
    Tab_FitMyTabControlTexts(page, desc->FitTextIds);
  else
    UiKit_StoreStopIconRects(page, UiKit_GetStopIconTable());
  DispHintControl(page, context, pageId);
  if (desc->OnInit) desc->OnInit(page, context);
  // Permission follows OnInit, so a control that OnInit enabled is still disabled for a user who
  // may not change settings.
  Tab_ApplyPermission(desc, page, context);
  for (const int* id = desc->OptionalIds; id && *id; ++id)
    if (!Tab_IsControlAvailable(context, *id)) Ui_ShowControl(page, *id, FALSE);
  UiKit_ResetListTipTable(context);
  return 0;
}

// Serves PSN_SETACTIVE and also the return from a popup that asks for a refresh. It runs the
// rules, lets the page refill itself, then sets control states and list tips.
INT_PTR Tab_RefreshPage(const Tab_PageDesc* desc, HWND page) {
  const void* context = ContextOf(page);
  if (!context) return 0;
  Ui_PageKindValues* values = Tab_PageValuesOf(context, desc->Kind);
  // Stays set until the end of the refill. Filling an edit field raises change notifications, and
  // Tab_RunEditChange leaves out the rule check while the page is refreshing.
  if (values) values->bRefreshing = 1;
  const BOOL hosted = Tab_IsInMyTab(context);
  HWND sheet = hosted ? GetAncestor(page, GA_ROOT) : GetParent(page);
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  const int pageId = Tab_PageIdOf(desc->Kind);
  // Both branches check the rules, renew the hints and run the normalisers; with My Tab in the
  // sheet the shared recheck does so, with the page's own recheck options.
  if (Tab_SheetHasMyTab(page)) {
    Tab_RecheckSheetSettings(page, context, pageId, desc->RecheckHints, desc->RecheckSecondPass,
                             desc->NormaliserMask);
  } else {
    DoConstraints(0, page, Tab_GetPageToolWnd(context, desc->Kind), 0, -1, 0);
    DispHintControl(page, context, pageId);
    Tab_RunNormalisers(page, context, desc->NormaliserMask, TRUE);
  }
  if (desc->OnRefresh) desc->OnRefresh(page, context);
  UpdateControls(desc, page, context);
  // Repeated after UpdateControls, which may have enabled controls again.
  Tab_ApplyPermission(desc, page, context);
  const Tab_MyTabRecord* record = Tab_GetMyTabRecord(page, context);
  // List tips are left alone during a refresh that My Tab routes to the page.
  if (!record || !(record->Flags & TAB_MYTAB_ROUTING_REFRESH)) {
    if (hosted)
      Tab_AddMyTabListTips(page, context);
    else
      Tab_InstallListTips(desc, page, context);
  }
  if (values) values->bRefreshing = 0;
  return 0;
}

// OnValidate decides: 0 lets the page go, a positive value is the id of the control to focus, a
// negative one refuses without moving the focus. A result of 1326, for instance, keeps the page
// and focuses control 1326.
INT_PTR Tab_LeavePage(const Tab_PageDesc* desc, HWND page) {
  const void* context = ContextOf(page);
  if (!context) return 0;
  Ui_PageState* state = Ui_GetPageState(context);
  if (state && desc->SetsValidating) state->bPageValidating = 1;
  const int failed = desc->OnValidate ? desc->OnValidate(page, context) : 0;
  // Cleared even when the descriptor did not ask for it, and before the focus moves, so focus
  // handlers no longer see a page under validation.
  if (state) state->bPageValidating = 0;
  if (failed) {
    if (failed > 0) Ui_FocusControl(page, failed);
    // A TRUE message result for PSN_KILLACTIVE makes the property sheet stay on this page. The
    // list tips then remain installed, as the page is still in use.
    Tab_SetDialogResult(page, context, DWLP_MSGRESULT, TRUE);
    return 1;
  }
  UiKit_UnsubclassListTips(context, page);
  return 0;
}

INT_PTR Tab_RunPageProc(const Tab_PageDesc* desc, HWND page, UINT message, WPARAM wParam,
                        LPARAM lParam) {
  INT_PTR hookResult = 0;
  // A message taken by the model hook gets no further, WM_INITDIALOG and WM_DESTROY included.
  if (Tab_RunPageChain(desc->Kind, page, message, wParam, lParam, &hookResult)) return hookResult;
  const int groupId = Tab_GroupIdOf(desc->Kind);
  switch (message) {
    case WM_INITDIALOG:
      return Tab_InitPage(desc, page, lParam);
    case WM_DESTROY: {
      const void* context = ContextOf(page);
      Tab_FreeMyTabControlRects(page, context, groupId);
      // A sheet closed without leaving the page (Cancel) still has its
      // list tips.
      UiKit_ReleaseListTips(context, page);
      if (desc->OnDestroy) desc->OnDestroy(page, context);
      return desc->DestroyResult;
    }
    case WM_PAINT:
      // Without a logo the message falls through to OnMessage, as do notification codes not listed
      // below.
      if (!desc->LogoNumber) break;
      return Tab_PaintPageLogo(page, desc->LogoNumber);
    case WM_DRAWITEM:
      return desc->OnDrawItem ? desc->OnDrawItem(page, ContextOf(page),
                                                 reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                              : 0;
    case WM_MEASUREITEM:
      return desc->OnMeasureItem ? desc->OnMeasureItem(page, ContextOf(page),
                                                       reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                                 : 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      const void* context = ContextOf(page);
      if (!header || !context) return 0;
      switch (header->code) {
        case PSN_SETACTIVE:
          return Tab_RefreshPage(desc, page);
        case PSN_KILLACTIVE:
          return Tab_LeavePage(desc, page);
        case PSN_APPLY:
          // The page writes its settings before the host is told that something changed.
          if (desc->OnApply) desc->OnApply(page, context);
          Ui_NotifyHostItemChanged(context, 6);
          return 0;
        case PSN_HELP:
          Ui_ShowHelp(page, HELP_CONTEXT, desc->HelpContext);
          return 0;
      }
      break;
    }
    case WM_HELP:
      Ui_AnswerContextHelp(message, wParam, lParam, desc->HelpTable);
      return 0;
    case WM_CONTEXTMENU: {
      HWND target = reinterpret_cast<HWND>(wParam);
      const ULONG_PTR table = reinterpret_cast<ULONG_PTR>(desc->HelpTable);
      if (PrinterPage(desc->Kind)) {
        Ui_ShowHelp(target, HELP_CONTEXTMENU, table);
        return 0;
      }
      // The coordinates are signed: on a monitor left of the primary one a low word of 0xFFF6
      // means x = -10, not 65526.
      const POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      target = Prv_HitTestPaneButtons(page, target, point);
      if (!Tab_ShowMyTabMenuOnPage(page, groupId, target, lParam))
        Ui_ShowHelp(target, HELP_CONTEXTMENU, table);
      return 0;
    }
    case WM_COMMAND: {
      const void* context = ContextOf(page);
      if (!context) return 0;
      // Closing a combo that has a list tip removes the tip and ends here, so OnCommand does not
      // see CBN_CLOSEUP for the ids in ListTipIds.
      if (HIWORD(wParam) == CBN_CLOSEUP)
        for (const int* id = desc->ListTipIds; id && *id; ++id)
          if (*id == LOWORD(wParam)) {
            UiKit_DestroyListTip(context);
            return 1;
          }
      return desc->OnCommand ? desc->OnCommand(page, context, wParam, lParam) : 0;
    }
    case TAB_MSG_LIST_TIPS:
      if (const void* context = ContextOf(page)) Tab_InstallListTips(desc, page, context);
      return 0;
  }
  return desc->OnMessage ? desc->OnMessage(page, message, wParam, lParam) : 0;
}

// ---- preview pins ----

namespace {
// The printer-view pins follow the paper pins in a mask of pins.
constexpr size_t kPrinterPinBit = UI_PAPER_PINS;
// A mask is a uint32_t: paper pin i uses bit i, printer pin i uses bit UI_PAPER_PINS + i, and
// together they must fit.
static_assert(UI_PAPER_PINS + UI_PRINTER_PINS <= 32);
}  // namespace

// Pins the old value of each preview field that lies within the changed bytes, so the preview can
// keep showing it while rules run. Returns the mask of pins set, or 0 when the field is not part
// of the private devmode.
uint32_t Tab_FreezePreview(const void* context, const void* field, size_t size, const void* old) {
  Ui_PageState* state = Ui_GetPageState(context);
  const auto* settings = reinterpret_cast<const BYTE*>(Ui_GetPrivateDevMode(context));
  const auto* at = static_cast<const BYTE*>(field);
  if (!state || !settings || !at || !old || at < settings || at >= settings + sizeof(OEMDEV))
    return 0;
  const size_t begin = static_cast<size_t>(at - settings);
  // The preview field must lie wholly inside the change. For a change of 4 bytes at offset 100, a
  // 2-byte field at 102 counts (it ends at 104), a 4-byte field at 102 does not (it ends at 106).
  auto inside = [&](const Ui_PaperPinField& f) {
    return f.Offset >= begin && f.Offset + f.Size <= begin + size;
  };
  auto oldBytes = [&](const Ui_PaperPinField& f) {
    // The old bytes start at the changed field, not at the settings: with begin 100, the field at
    // 102 is read from old + 2.
    return static_cast<const BYTE*>(old) + (f.Offset - begin);
  };
  uint32_t pins = 0;
  const Ui_PaperPinField* fields = Ui_GetPaperPinFields();
  for (size_t i = 0; i < UI_PAPER_PINS; ++i) {
    const Ui_PaperPinField& f = fields[i];
    if (!inside(f)) continue;
    Ui_PaperPin& pin = state->PaperPins[i];
    // Zeroed first because the field may be shorter than the pin's buffer, which could still hold
    // bytes of an earlier value.
    std::memset(pin.Value, 0, sizeof pin.Value);
    std::memcpy(pin.Value, oldBytes(f), f.Size);
    pin.Set = 1;
    pins |= 1u << i;
  }
  // The printer view pins its fields as 32-bit values: bytes unsigned, the
  // 16-bit fields with their sign.
  const Ui_PaperPinField* printerFields = Prv_GetPrinterPinFields();
  for (size_t i = 0; i < UI_PRINTER_PINS; ++i) {
    const Ui_PaperPinField& f = printerFields[i];
    if (!inside(f)) continue;
    int32_t value = 0;
    // A byte of 0xFF becomes 255, whereas a 16-bit 0xFFFF becomes -1. The memcpy avoids reading
    // from an address that may not be aligned.
    if (f.Size == 1) {
      value = *oldBytes(f);
    } else if (f.Size == 2) {
      int16_t v = 0;
      std::memcpy(&v, oldBytes(f), sizeof v);
      value = v;
    } else {
      std::memcpy(&value, oldBytes(f), std::min(f.Size, sizeof value));
    }
    state->PrinterPins[i].Value = value;
    state->PrinterPins[i].Set = 1;
    pins |= 1u << (kPrinterPinBit + i);
  }
  return pins;
}

// Clears the pins in the mask instead of returning them to an earlier state, so freezing the same
// field twice does not nest: the first thaw releases it.
void Tab_ThawPreview(const void* context, uint32_t pins) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  for (size_t i = 0; i < UI_PAPER_PINS; ++i)
    if (pins & (1u << i)) state->PaperPins[i] = Ui_PaperPin{};
  for (size_t i = 0; i < UI_PRINTER_PINS; ++i)
    if (pins & (1u << (kPrinterPinBit + i))) state->PrinterPins[i] = Ui_PrinterPin{};
}

// ---- the change protocol ----

namespace {
// The change's store; false when it refused the new value.
bool Store(HWND page, const void* context, const Tab_ControlChange* change) {
  // StoreOrRefuse wins when both are set. With neither, the change counts as stored and the rules
  // still run.
  if (change->StoreOrRefuse) return change->StoreOrRefuse(page, context, change->ControlId) != 0;
  if (change->Store) change->Store(page, context, change->ControlId);
  return true;
}
}  // namespace

// The path for controls other than edit fields. Returns 1 once the change was processed, even if
// the rules refused it, and 0 when the store turned it down.
INT_PTR Tab_RunControlChange(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change) {
  const void* context = ContextOf(page);
  if (!context || !change) return 0;
  // Snapshot and pins both need the old values, so they come before the store.
  const SavedFields saved(change);
  const uint32_t pins = saved.Freeze(context);
  if (!Store(page, context, change)) {
    // No restore happens on this way out, so a StoreOrRefuse that refuses must leave the fields as
    // they were. The pins still have to go, or the preview would keep the old values.
    Tab_ThawPreview(context, pins);
    return 0;
  }
  const int32_t result =
      DoConstraints(0, page, Tab_GetPageToolWnd(context, desc->Kind), change->ControlId, -1, 0);
  if (change->AfterCheck) change->AfterCheck(page, context);
  if (Tab_IsRefusal(result)) {
    saved.Restore();
    if (change->Show) change->Show(page, context, change->ControlId);
  }
  // Thawed before the pane is invalidated at the end, so the repaint uses the final values.
  Tab_ThawPreview(context, pins);
  if (!change->NoHints) ShowHints(desc, page, context);
  if (saved.Changed()) AfterRealChange(page, context, change->Normalisers);
  UpdateControls(desc, page, context);
  InvalidatePaneAfterChange(page, context, false);
  return 1;
}

// Differs from a control change in three ways: no preview pins, no rule check while the page is
// being refilled, and only CST_RESULT_DECLINED counts as a refusal, which also returns the focus
// to the field.
INT_PTR Tab_RunEditChange(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change) {
  const void* context = ContextOf(page);
  if (!context || !change) return 0;
  const SavedFields saved(change);
  if (!Store(page, context, change)) return 0;
  if (!Tab_IsPageRefreshing(context, desc->Kind)) {
    const int32_t result = Cst_RunConstraints(0, page, Tab_GetPageToolWnd(context, desc->Kind),
                                              change->ControlId, -1, 0, change->UpDownId);
    if (change->AfterCheck) change->AfterCheck(page, context);
    if (result == CST_RESULT_DECLINED)
      Refuse(page, context, change, saved, change->ControlId);
    else
      ShowHints(desc, page, context);
  }
  if (saved.Changed()) AfterRealChange(page, context, change->Normalisers);
  UpdateControls(desc, page, context);
  InvalidatePaneAfterChange(page, context, true);
  if (change->UpDownId) Ui_ValidateControlArea(Ui_GetPageState(context), page, change->UpDownId);
  return 1;
}

// The final check when an edit field loses the focus. It runs the rules even during a refresh and
// calls Store alone, so StoreOrRefuse has no effect here.
INT_PTR Tab_RunEditKillFocus(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change) {
  const void* context = ContextOf(page);
  if (!context || !change) return 0;
  const SavedFields saved(change);
  if (change->Store) change->Store(page, context, change->ControlId);
  const int32_t result = Cst_RunConstraints(0, page, Tab_GetPageToolWnd(context, desc->Kind),
                                            change->ControlId, -1, 0, change->UpDownId);
  if (change->AfterCheck) change->AfterCheck(page, context);
  if (result == CST_RESULT_DECLINED)
    Refuse(page, context, change, saved, change->ControlId);
  else
    ShowHints(desc, page, context);
  if (saved.Changed()) AfterRealChange(page, context, change->Normalisers);
  UpdateControls(desc, page, context);
  InvalidatePaneAfterChange(page, context, true);
  return 1;
}

INT_PTR Tab_RunPopupButton(const Tab_PageDesc* desc, HWND page,
                           INT_PTR (*launcher)(HWND parent, LPARAM param), int after) {
  const void* context = ContextOf(page);
  if (!context || !launcher) return 0;
  // The flag covers exactly the launcher's run, so the launcher must not return before its popup
  // is closed.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = launcher(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // Only a result of 1 marks the settings as changed; the page and pane are updated after other
  // results too.
  if (result == 1) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, Ui_GetPrivateDevMode(context));
  }
  if (after == TAB_AFTER_POPUP_REFRESH)
    Tab_RefreshPage(desc, page);
  else
    UpdateControls(desc, page, context);
  Prv_InvalidatePane(page);
  return result;
}
