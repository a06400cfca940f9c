// The "Color Adjustment" popup with pages (228), opened from the Quality
// page's colour adjustment button on models whose colour adjustment is the
// one with pages: the halftone screens of images and of text and graphics
// on the popup; the colour configuration (page 230, with its detail popup)
// and the tone curve (page 231) among the built-in ones and those the
// printer holds. Its lists come from the printer-resident colour cache,
// fetched from the device as the popup opens when the device settings ask
// for it, read from the registry copy otherwise.
//
// One popup is open at a time: its working state is module-wide.
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_prsht.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/colour_cache_view.h"
#include "uiproc/popups/combo_tips.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/tab_pages.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/colour/colour_cache_store.h"

namespace {

// Runs the popup and its two tab pages over one shared settings record, into which the pages write
// a choice as soon as it is made. Prepare fills the cache, backs up the record, builds and
// validates the display lists and only then creates the pages, because PageInit fills its list
// from the cache. ColorPageProc serves both pages, with kPages telling them apart. After a new
// fetch or a return to the defaults the popup sends the pages POP_PAGE_CHECK, so that they reread
// cache and record. Cancel copies the backup over the record.
constexpr int kTemplate = 228;
constexpr int kConfigPage = 230;
constexpr int kTonePage = 231;
constexpr int kAcquire = 3450;
constexpr int kImageScreen = 3397;
constexpr int kTextScreen = 3445;
constexpr int kImageStop = 3407;
constexpr int kTextStop = 3409;
constexpr int kTab = 3418;
constexpr int kPlaceholder = 3398;
constexpr int kConfigList = 3393;
constexpr int kConfigLabel = 3392;
constexpr int kConfigStop = 3394;
constexpr int kDetail = 3451;
constexpr int kToneList = 3448;
constexpr int kToneLabel = 3447;
constexpr int kToneStop = 3446;
constexpr int kRestore = 3449;
constexpr DWORD kHelpContext = 6153;
// The colour configuration whose management the detail popup edits.
constexpr int16_t kManualColorConfig = 103;
// nColorMode of grey scale: the tone curve page comes first.
constexpr BYTE kGrayscale = 1;
// The colour adjustment table of the display strings among those of the
// same section.
constexpr int kStringsOccurrence = 7;

// Two lists in one array: pairs of control and help number up to 0, 0, then the controls to
// disable up to a single 0. LockList walks the second part through Pop_DisableList, so both
// endings must stay. The pages' tables have pairs only; PageEnables names the controls it disables
// itself.
const int32_t kHelpTable[] = {kAcquire, 6159, 3396, 6271, kImageScreen, 6271, 3444, 6272,
                              kTextScreen, 6272, kTab, -1, 1015, -1, POP_ID_SEPARATOR, -1,
                              POP_ID_DEFAULT, POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              kAcquire, 3395, 3396, kImageScreen, 3444, kTextScreen, kTab, 0};
const int32_t kConfigHelp[] = {kConfigStop, 6202, kConfigLabel, 6202, kConfigList, 6202, kDetail,
                               6173,        2229, -1,           2228, -1,          0,    0};
const int32_t kToneHelp[] = {kToneStop, 6990, kToneLabel, 6990, kToneList, 6990, kRestore,
                             6174,      3453, -1,         3452, -1,        0,    0};

// A page: its template, list, hint window and what its list edits.
struct PageDesc {
  int TemplateId;
  int List;
  const int32_t* HelpTable;
  // Pair and Rows are member pointers, so the same page code reads and writes either setting, as
  // in s->*desc.Pair, and fills from either list of the cache.
  OemDev_ColorResource OEMDEV::*Pair;
  ColorCacheList ColorCache::*Rows;
};
// The order is fixed: PageIndex returns 0 for the configuration and 1 for the tone curve,
// g_popup.Pages and PageHints use the same indices, and OpenDetail and RestoreToneCurve name their
// entry directly.
const PageDesc kPages[] = {
    {kConfigPage, kConfigList, kConfigHelp, &OEMDEV::ColAdj_ColConfInfo, &ColorCache::ColorConfigs},
    {kTonePage, kToneList, kToneHelp, &OEMDEV::ColAdj_ToneCrvInfo, &ColorCache::ToneCurves},
};

struct PopupState {
  Pop_TabPage Pages[2];
  HWND Hint;
  HWND PageHints[2];
};
PopupState g_popup;

const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_ColorAdjust", kStringsOccurrence);
  return table ? table->Rows : nullptr;
}

const Cfg_DispStringRow* CommonStrings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_0", 0);
  return table ? table->Rows : nullptr;
}

// The page by its list (its window is not known yet while it starts).
int PageIndex(HWND page) {
  return GetDlgItem(page, kToneList) ? 1 : 0;
}

// A page whose window is not there is skipped; it reads the current cache and settings in PageInit
// if it is created later.
void SendToPages(UINT message) {
  for (const Pop_TabPage& p : g_popup.Pages)
    if (p.Window) SendMessageW(p.Window, message, 0, 0);
}

// ---- the pages ----

void FillPage(HWND page, const void* context, const PageDesc& desc) {
  const ColorCache* cache = ColorCache_Of(context);
  // The rows go in before the selection, which looks for one of them by number. Without a cache
  // the list gets no rows, and without settings the number sought is -1.
  ColorDlg_FillCacheList(page, desc.List, cache ? &(cache->*desc.Rows) : nullptr);
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  ColorDlg_SelectCacheRow(page, desc.List, s ? (s->*desc.Pair).nIndex : -1);
}

// The detail button follows the chosen configuration: number 103 enables it, any other disables
// it. The check of the user's rights comes second so that it wins, disabling the button even for
// 103. The labels and lists are only ever disabled here, never enabled again.
void PageEnables(HWND page, const void* context, const PageDesc& desc) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const bool change = Ui_CanChangeSettings(context) != 0;
  if (desc.TemplateId == kConfigPage) {
    EnableWindow(GetDlgItem(page, kDetail),
                 s && s->ColAdj_ColConfInfo.nIndex == kManualColorConfig ? TRUE : FALSE);
    if (!change)
      for (int id : {kConfigLabel, kConfigList, kDetail}) EnableWindow(GetDlgItem(page, id), FALSE);
  } else if (!change) {
    for (int id : {kToneLabel, kToneList, kRestore}) EnableWindow(GetDlgItem(page, id), FALSE);
  }
}

void PageReload(HWND page, const void* context, const PageDesc& desc) {
  FillPage(page, context, desc);
  // The enabling comes after the constraint pass, so that PageEnables works from the settings as
  // the pass leaves them.
  DoConstraints(0, page, nullptr, 0, -1, 0);
  PageEnables(page, context, desc);
  InvalidateRect(page, nullptr, TRUE);
}

// A row chosen: its number and name stored, checked, taken back on a
// refusal.
void RowChosen(HWND page, const void* context, const PageDesc& desc) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  // The whole pair is kept, since number and name belong together and both must come back after a
  // refusal.
  const OemDev_ColorResource old = s->*desc.Pair;
  if (const ColorCacheRow* row = ColorDlg_SelectedCacheRow(page, desc.List))
    ColorDlg_StoreCacheRow(row, &(s->*desc.Pair));
  const int32_t result =
      DoConstraints(0, page, g_popup.PageHints[PageIndex(page)], desc.List, -1, 0);
  // These two results mean the choice is refused. If 103 was picked over an old number 5 and the
  // pass returns 100, the pair and the list go back to 5, and PageEnables below then finds 5 and
  // disables the detail button again.
  if (result == 100 || result == 101) {
    s->*desc.Pair = old;
    ColorDlg_SelectCacheRow(page, desc.List, old.nIndex);
  }
  PageEnables(page, context, desc);
}

// The page that opened the popup, through which the sheet hears of a
// change: the popup's owner when it is a page, else the current page of
// the sheet that owns it; fallback when neither is found.
HWND OpenerPage(HWND popup, HWND fallback) {
  HWND owner = popup ? GetWindow(popup, GW_OWNER) : nullptr;
  if (!owner) return fallback;
  if (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) return owner;
  // Windows normally makes the top-level window the owner of a dialog even when a page was given
  // as its parent, so the sheet is asked which page is current. The answer is used only if it is a
  // live window.
  auto current = reinterpret_cast<HWND>(SendMessageW(owner, PSM_GETCURRENTPAGEHWND, 0, 0));
  return current && IsWindow(current) ? current : fallback;
}

// The colour management detail of the manual colour configuration.
void OpenDetail(HWND page, const void* context) {
  // The flag brackets the modal call and is taken back before the result is looked at, so leaving
  // the detail popup by any way but OK clears it too.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenColorManagementDetail(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result != IDOK) return;
  // The sheet and the easy-set bar hear of the change only after OK. The page's parent is handed
  // over as the popup from which the opener is searched.
  Tab_NotifySheetChanged(OpenerPage(GetParent(page), page), context);
  EasySet_MarkModified(page, Ui_GetPrivateDevMode(context));
  PageEnables(page, context, kPages[0]);
}

// The tone curve the device uses by default; without a cache the
// no-setting row.
void RestoreToneCurve(HWND page, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const ColorCache* cache = ColorCache_Of(context);
  if (!s || !cache) return;
  OemDev_ColorResource& pair = s->ColAdj_ToneCrvInfo;
  if (cache->Loaded) {
    // Nothing is stored when the name is already the default's, nor when no row of the list bears
    // that name; the present choice then stays and is merely selected again.
    if (std::memcmp(pair.szName, cache->ToneCurvesDefaultFileName, sizeof pair.szName) != 0)
      if (const ColorCacheRow* row =
              ColorCache_FindRowByName(cache->ToneCurves, cache->ToneCurvesDefaultFileName))
        ColorDlg_StoreCacheRow(row, &pair);
  } else {
    pair.nIndex = COLOR_CACHE_BUILTIN_NUMBER;
  }
  ColorDlg_SelectCacheRow(page, kToneList, pair.nIndex);
  PageEnables(page, context, kPages[1]);
}

void PageInit(HWND page, const void* context, const PageDesc& desc) {
  // Only WM_INITDIALOG brings the context in lParam, so it is kept with the window for the
  // messages that follow.
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  ReplaceDlgDispStringCmnItem(page, CommonStrings(), desc.TemplateId, 0);
  if (const Cfg_DispStringRow* own = Strings()) ReplaceDlgDispString(page, own);
  // The slot is found through PageIndex, because the page's entry in g_popup may not hold its
  // window yet. RowChosen later passes this hint window to the constraint pass.
  g_popup.PageHints[PageIndex(page)] = CreateToolWnd(page);
  StoreStopIconRectExp(page);
  DoConstraints(0, page, nullptr, 0, -1, 0);
  DispHintControl(page, context, desc.TemplateId);
  FillPage(page, context, desc);
  PageEnables(page, context, desc);
}

INT_PTR CALLBACK ColorPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Worked out anew for each message. Before the controls exist, as during WM_SETFONT, the index
  // is 0 for either page; by WM_INITDIALOG the list is there and the answer is right.
  const PageDesc& desc = kPages[PageIndex(page)];
  INT_PTR hookResult = 0;
  // The model's hook comes first and can answer a message whole; nothing below then runs, not even
  // PageInit.
  if (Tab_RunModelHook(desc.TemplateId, page, message, wParam, lParam, &hookResult))
    return hookResult;
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  const void* context =
      message == WM_INITDIALOG ? reinterpret_cast<const void*>(lParam) : Pop_Context(page);
  switch (message) {
    case WM_INITDIALOG:
      PageInit(page, context, desc);
      // FALSE keeps the dialog manager from moving the focus into the page; Prepare sets it on the
      // popup's acquire button.
      return FALSE;
    case POP_PAGE_CHECK:
      PageReload(page, context, desc);
      SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_COMMAND: {
      // Commands can arrive before WM_INITDIALOG has stored the context, and the handlers below
      // need it.
      if (!context) return FALSE;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // CBN_SELENDOK comes when the user settles on a row, not while an open list is merely
      // browsed or is closed without a choice.
      if (id == desc.List && code == CBN_SELENDOK) RowChosen(page, context, desc);
      if (id == kDetail && code == BN_CLICKED) OpenDetail(page, context);
      if (id == kRestore && code == BN_CLICKED) RestoreToneCurve(page, context);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return FALSE;
      // An owner-drawn control is either the page's list, a stop icon or, failing both, the hint
      // icon. A new owner-drawn control needs a branch of its own, or it is painted as a hint
      // icon.
      if (static_cast<int>(item->CtlID) == desc.List)
        ColorDlg_DrawCacheItem(item);
      else if (item->CtlID == kConfigStop || item->CtlID == kToneStop)
        ReqDrawStopInfoIconExp(page, static_cast<int>(item->CtlID), item);
      else
        UiKit_DrawHintIcon(page, item);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || static_cast<int>(item->CtlID) != desc.List) return FALSE;
      item->itemHeight = POP_ITEM_HEIGHT;
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, desc.HelpTable);
      return TRUE;
  }
  return FALSE;
}

// ---- the popup ----

void FillScreens(HWND popup, int id, const Cfg_TextRow* rows) {
  Ui_ComboResetContent(popup, id);
  // The table ends at the first row with an empty keyword; a null table just leaves the list
  // empty.
  for (int i = 0; rows && rows[i].Head.Keyword[0]; ++i) {
    const LRESULT at = Ui_ComboAddString(popup, id, 0, rows[i].Text);
    // The position returned by the insertion is used, not i, since a sorted list may put the row
    // elsewhere; a negative value means it was not added. The item data points into the device
    // configuration's table, which must therefore outlive the list.
    if (at >= 0) Ui_ComboSetItemData(popup, id, static_cast<int>(at), LPARAM(&rows[i]));
  }
}
void FillImageScreens(HWND popup, const void*) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  FillScreens(popup, kImageScreen, c ? c->ColAdj_ScrImage : nullptr);
}
void FillTextScreens(HWND popup, const void*) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  FillScreens(popup, kTextScreen, c ? c->ColAdj_ScrTextGraph : nullptr);
}

// The empty entry ends the table, as the loops in Acquire and Default stop at an Id of 0. Acquire
// calls Fill without testing it, so each entry needs one.
const Pop_Control kControls[] = {{kImageScreen, CBN_SELENDOK, POP_FIELD(nColAdj_ScrImage),
                                  POP_OPTION_LIST_DRAWN, FillImageScreens},
                                 {kTextScreen, CBN_SELENDOK, POP_FIELD(nColAdj_ScrTextGraph),
                                  POP_OPTION_LIST_DRAWN, FillTextScreens},
                                 {}};

// A function instead of a value, because kDesc is built once at start-up while the hint window is
// created anew in Prepare.
HWND HintWindow(HWND, const void*) {
  return g_popup.Hint;
}

void LockList(HWND popup, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
    EnableWindow(GetDlgItem(popup, *id), FALSE);
}

// The cache as the popup opens: fetched from the device when the device
// settings ask for it (and kept), else the registry copy.
void RefreshCache(HWND popup, const void* context) {
  ColorCache* cache = ColorCache_Of(context);
  if (!cache) return;
  // Clears what an earlier opening left, so that a failed load cannot show old rows.
  std::memset(cache, 0, sizeof *cache);
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  // The device is asked only when automatic acquisition is on. If that fetch fails, the registry
  // copy is loaded as well, and the save is skipped so that the copy is not overwritten.
  if (device && device->nAutoAcquisition &&
      ColorDlg_FetchPrinterResidentColor(popup, context, FALSE))
    ColorCache_Save(context);
  else
    ColorCache_Load(context);
}

void Prepare(HWND popup, const void* context) {
  // Must come before the hint window and the pages are recorded, or their handles would be wiped.
  g_popup = {};
  RefreshCache(popup, context);
  if (const Cfg_DispStringRow* own = Strings()) ReplaceDlgDispString(popup, own);
  g_popup.Hint = CreateToolWnd(popup);
  StoreStopIconRectExp(popup);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  // The backup is of the settings as they came, before the stored choices
  // are checked against the cache.
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); settings && backup)
    std::memcpy(backup, settings, sizeof(OEMDEV));
  // The order matters: the stored choices are validated against the cache's lists, and the pages
  // created below show both.
  ColorCache_BuildDisplayLists(context);
  ColorCache_ValidateSelections(context);
  g_popup.Pages[0] = {kConfigPage, ColorPageProc, "ColAdj_ColSettingTab1", nullptr};
  g_popup.Pages[1] = {kTonePage, ColorPageProc, "ColAdj_ColSettingTab2", nullptr};
  // Index into g_popup.Pages: 1, the tone curve, for grey scale, and 0, the configuration,
  // otherwise or without settings.
  const int first = settings && settings->nColorMode == kGrayscale ? 1 : 0;
  Pop_CreateTabPages(popup, context, kTab, kPlaceholder, g_popup.Pages, 2, first, Strings());
  Ui_FocusControl(popup, kAcquire);
}

void Acquire(HWND popup, const void* context) {
  // A failed fetch ends here, before anything is saved, rebuilt or reselected.
  if (!ColorDlg_FetchPrinterResidentColor(popup, context, TRUE)) return;
  ColorCache_Save(context);
  ColorCache_BuildDisplayLists(context);
  ColorCache_ValidateSelections(context);
  // Sent only after lists and choices have been brought up to date, since each page refills its
  // list from them at once.
  SendToPages(POP_PAGE_CHECK);
  for (const Pop_Control* c = kControls; c->Id; ++c) {
    c->Fill(popup, context);
    Pop_SelectControl(popup, context, *c);
  }
  // Repeated after the refill, so that the controls stay disabled for a user who may not change
  // settings.
  LockList(popup, context);
}

// The default record's screens and choices (a name only with another
// index); the pages reload in any case.
void Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return;
  // A copy to compare with afterwards: the constraint pass and the hints run again only if a
  // default differed from the setting.
  const OEMDEV before = *s;
  s->nColAdj_ScrImage = d->nColAdj_ScrImage;
  s->nColAdj_ScrTextGraph = d->nColAdj_ScrTextGraph;
  for (OemDev_ColorResource OEMDEV::*pair :
       {&OEMDEV::ColAdj_ColConfInfo, &OEMDEV::ColAdj_ToneCrvInfo})
    if ((s->*pair).nIndex != (d->*pair).nIndex) s->*pair = d->*pair;
  for (const Pop_Control* c = kControls; c->Id; ++c) Pop_SelectControl(popup, context, *c);
  if (std::memcmp(&before, s, sizeof before) != 0) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, kTemplate);
  }
  InvalidateRect(popup, nullptr, TRUE);
  LockList(popup, context);
  SendToPages(POP_PAGE_CHECK);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_NOTIFY:
      return Pop_RouteTabNotify(popup, kTab, lParam, POP_TAB_LEAVE_HIDE, handled);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == kImageStop || item->CtlID == kTextStop)) {
        ReqDrawStopInfoIconExp(popup, static_cast<int>(item->CtlID), item);
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_DESTROY:
      // The windows are going away, so their handles are dropped; SendToPages and the forwarding
      // of page buttons then find no page.
      g_popup = {};
      return 0;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  if (!context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The pages' buttons reached the popup (Enter on them): the page acts.
  if (id == kDetail || id == kRestore) {
    const Pop_TabPage& to = g_popup.Pages[id == kDetail ? 0 : 1];
    if (to.Window)
      SendMessageW(to.Window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(to.Window, id)));
    *handled = TRUE;
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kAcquire:
      Acquire(popup, context);
      break;
    case POP_ID_DEFAULT:
      Default(popup, context);
      break;
    case IDCANCEL: {
      OEMDEV* settings = Ui_GetPrivateDevMode(context);
      const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
      // The whole record goes back to what Prepare copied, which also undoes whatever validation
      // or the pages changed since. Without a backup the settings stay as they are and the popup
      // still closes.
      if (settings && backup) std::memcpy(settings, backup, sizeof(OEMDEV));
      EndDialog(popup, IDCANCEL);
      break;
    }
    // Other buttons, OK among them, are left unhandled for Pop_RunPopup.
    default:
      return 0;
  }
  *handled = TRUE;
  return 1;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.HelpContext = kHelpContext;
  d.Controls = kControls;
  // Prepare makes the backup itself, at the point where the settings are loaded but not yet
  // validated.
  d.Flags = POP_NO_BACKUP;
  d.HintWindow = HintWindow;
  d.Prepare = Prepare;
  d.Own = Own;
  d.Refresh = LockList;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK ColorDlg_ColorAdjustTabsDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}

// Gives the default colour configuration's name for item 1 once the cache is loaded. It returns 1
// when text was written; otherwise it returns 0 and leaves text untouched. The full name field is
// copied whatever the name's length, so the caller's buffer must hold all of it, and the last
// character is forced to 0 in case the field is not terminated.
int ColorDlg_GetListHintText(HWND dialog, int, int item, LPWSTR text) {
  const Ui_PageState* state = Ui_GetPageState(Pop_Context(dialog));
  if (item != 1 || !text || !state || !state->PrinterColorCache.Loaded) return 0;
  const ColorCache& cache = state->PrinterColorCache;
  std::memcpy(text, cache.ColorConfigDefaultFileName, sizeof cache.ColorConfigDefaultFileName);
  text[COLOR_CACHE_NAME_CHARS - 1] = 0;
  return 1;
}
