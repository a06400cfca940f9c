/*
 * Serves the messages of the Easy Set bar on a property page. The pages of a sheet share one
 * preset list, one list cache and a page count through Ui_PageState: the first page loads the
 * list, the last one destroyed frees it. Picking a preset writes it into the private settings,
 * runs the constraints and then sends the page a PSN_SETACTIVE, which comes back through
 * EasySet_BarProc and refills the bar. Save and Edit open popups and refill the bar on OK.
 * EasySet_UpdateCmnOptItems carries the private settings over to a plug-in host's items and to the
 * public devmode.
 */
#include "uiproc/pages/easyset/easyset_bar_proc.h"

#include <cstring>

#include "common/devmode_binding.h"
#include "common/devmode_records.h"
#include "common/excel_job_ctrl.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "platform/win_prsht.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/pages/basics_host_items.h"
#include "uiproc/popups/staple_punch_marks.h"
#include "uiproc/stores/easyset/list_cache.h"
#include "uiproc/stores/easyset/preset_apply.h"

namespace {

// The automatic-acquisition word of the device option block.
constexpr size_t kAutoAcquisitionAt = 6848;
// My Tab record flag set while the bar asks the page to let go.
constexpr DWORD kMyTabSaving = 0x4;
// The pages' private refresh message (TAB_MSG_LIST_TIPS of the page
// chain, which hands every message to the bar): the page installs its
// truncated-item tooltips again.
constexpr UINT kListTipsMessage = WM_USER + 101;
// The template of the Save Easy Set popup the list tips are installed for.
constexpr LPARAM kSaveTemplate = 167;
// A plug-in host's common items and the host's own texts.
constexpr int kHostOrientationItem = 1;
constexpr int kHostCopiesItem = 3;
constexpr int kHostSourceItem = 4;
constexpr int kHostResolutionItem = 5;
constexpr int kHostDuplexItem = 7;
constexpr int kHostTrueTypeItem = 8;
constexpr int kHostPaperItem = 9;
constexpr int kHostItem10 = 10;
constexpr int kHostIntentItem = 11;
constexpr int kHostMediaTypeItem = 12;
constexpr int kHostNupItem = 16;
constexpr int kHostNupNumberItem = 464;
constexpr int kHostPortrait = 0xFCF1;
constexpr int kHostLandscape = 0xFCF2;
constexpr int kHostOnePage = 0xFD61;
constexpr SHORT kUserPaperSize = 256;

const void* ContextOf(HWND page) {
  return Ui_GetPageContext(page);
}

// The combo is filled first, because the selection is made among the items it then holds.
void Refill(HWND page, const void* context) {
  EasySet_FillPresetCombo(page, context);
  EasySet_SelectPresetInCombo(page, context);
  EasySet_UpdateBarButtons(page, context);
}

// Every handler of the page, the bar among them, reads the settings again.
void Reshow(HWND page) {
  NMHDR header{nullptr, 0, static_cast<UINT>(PSN_SETACTIVE)};
  // SendMessageW returns only after the page has handled the notification, so the preview is
  // invalidated once the new settings have been read.
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  Prv_InvalidatePane(page);
}

void InitDialog(HWND page, LPARAM lParam) {
  // Stored before the context is asked for on the next line. A zero lParam leaves the slot as it
  // was.
  if (lParam) SetWindowLongPtrW(page, DWLP_USER, lParam);
  const void* context = ContextOf(page);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // Each initialised page counts once, and Destroy takes the count down again. An early return
  // above leaves the page uncounted.
  ++state->nEasySetPages;
  EasySet_LoadListCache(context);
  // Later pages find the list in place and share it. If loading gave null, the next page to
  // initialise tries again.
  if (!state->pEasySetList) state->pEasySetList = EasySet_LoadPresetList(context, EASYSET_MAKER);
  EasySet_NoteSheetKind(context);
}

void Destroy(HWND page) {
  const void* context = ContextOf(page);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // The other pages' lists point at the entries: the list and the cache
  // go with the last page of the sheet.
  if (state->nEasySetPages > 1) {
    // With three pages the count goes 3, 2, 1 and the list survives both calls; the third call
    // finds 1 and falls through to the release below.
    --state->nEasySetPages;
    return;
  }
  state->nEasySetPages = 0;
  if (state->pEasySetList) {
    EasySet_FreePresetList(static_cast<EasySet_PresetList*>(state->pEasySetList));
    // Cleared so that a page initialised later on the same state loads a new list instead of using
    // the freed one.
    state->pEasySetList = nullptr;
  }
  EasySet_FreeListCache(context);
}

void SetActive(HWND page) {
  // A page without the bar's combo box has nothing to refill, and its punch position is not
  // adjusted here either.
  if (!GetDlgItem(page, EASYSET_BAR_COMBO)) return;
  const void* context = ContextOf(page);
  Refill(page, context);
  if (OEMDEV* settings = Ui_GetPrivateDevMode(context)) Ui_AdjustPunchPosition(settings);
}

// Only the first page that hears of the apply writes the order and the
// cache, for the rest of the sheet.
void Apply(HWND page) {
  const void* context = ContextOf(page);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // The first page claims the job. It passes the next test again on a later apply, while the other
  // pages return there.
  if (!state->hEasySetListOwner) state->hEasySetListOwner = page;
  if (state->hEasySetListOwner != page) return;
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  // The order is stored only if there is a list and both the printer and the driver name could be
  // read. The cache below is stored regardless.
  if (const auto* list = EasySet_GetSheetList(context))
    if (Ui_GetPrinterName(printer, printerName, MAX_PATH) &&
        Ui_GetDriverName(printer, driver, MAX_PATH))
      EasySet_StoreOrder(list, EASYSET_MAKER, printerName, driver);
  EasySet_StoreListCache(context);
}

// The preset picked in the list is applied; the Untitled item applies
// nothing.
void ApplyPicked(HWND page) {
  const void* context = ContextOf(page);
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!list || !settings || !state) return;
  const int index =
      static_cast<int>(SendDlgItemMessageW(page, EASYSET_BAR_COMBO, CB_GETCURSEL, 0, 0));
  const EasySet_Preset* entry = EasySet_SelectPresetByIndex(list, index);
  if (entry && !EasySet_ApplyPreset(entry, context)) {
    // A preset that does not read changes nothing: the sheet keeps its
    // settings, which are no preset's.
    list->pSelected = nullptr;
    entry = nullptr;
  }
  // The entry is null both for the Untitled item and for a preset that failed to apply. Either way
  // control goes straight to Reshow, so the combo is brought back in line with the list's
  // selection.
  if (entry) {
    if (!Ui_IsNativeSession(context)) EasySet_UpdateCmnOptItems(page, context);
    UiKit_CheckPostcardUnitPaper(context, state);
    DoConstraints(0, page, nullptr, 0, -1, 0);
    Udc_WorkDevMode* work = Ui_GetDevModeRecord(context);
    // When the preset's paper flag is off but automatic scaling is on, the zoom has to be worked
    // out again for the paper in use. This comes after DoConstraints so that it starts from the
    // settings as the constraints left them.
    if (!entry->Header.RestoreFlags[SETFILE_RESTORE_PAPER] && settings->bScaleAuto && work)
      settings->nScale =
          static_cast<SHORT>(Ui_GetFitZoomPercent(&work->DevMode.dmPublic, settings, context));
    // Tells the property sheet that the page has changes, which enables its Apply button.
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
    WORD automatic = 0;
    // The word is copied from its byte offset in the block, so no typed or aligned access is
    // needed. Without a block it stays 0 and the device data step is skipped.
    if (block)
      std::memcpy(&automatic, reinterpret_cast<const BYTE*>(block) + kAutoAcquisitionAt,
                  sizeof automatic);
    if (automatic) {
      HANDLE printer = Ui_GetPrinterHandle(context);
      WCHAR printerName[MAX_PATH] = {};
      Ui_GetPrinterName(printer, printerName, MAX_PATH);
      Bidi_ApplyEasySetDeviceData(page, printer, printerName, state->pAnswerCache, block, settings,
                                  state);
    }
  }
  Reshow(page);
}

// Whether the page lets the focus go (the bar asks before Save).
bool PageLetsGo(HWND page, const void* context) {
  // Sends the page the same PSN_KILLACTIVE it gets when the user leaves it, so its own checks
  // decide whether Save may go on.
  Ui_PageState* state = Ui_GetPageState(context);
  auto* record = state ? static_cast<DWORD*>(state->pMyTabRecord) : nullptr;
  // The record is read as DWORDs: the first must match the four marker bytes, the second holds the
  // flags. Without the marker the flags are neither set nor cleared.
  const bool myTab = record && std::memcmp(record, UI_MYTAB_RECORD_MARKER, 4) == 0;
  if (myTab) record[1] |= kMyTabSaving;
  // Zeroed first, so that a value left from an earlier message is not taken for a refusal.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
  NMHDR header{GetParent(page), 0, static_cast<UINT>(PSN_KILLACTIVE)};
  const LRESULT answer = SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  const LONG_PTR refused = GetWindowLongPtrW(page, DWLP_MSGRESULT);
  if (myTab) record[1] &= ~kMyTabSaving;
  // Only a nonzero answer together with a nonzero message result is a refusal; if either is zero,
  // the page lets go.
  return !(answer && refused);
}

// Runs after OK and after cancel alike. The staple and punch availability is updated second, from
// the settings the constraints have settled.
void AfterPopup(HWND page, const void* context) {
  DoConstraints(0, page, nullptr, 0, -1, 0);
  Tab_UpdateStaplePunchAvailability(page, context, 0);
}

void Save(HWND page) {
  const void* context = ContextOf(page);
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  // The page is asked before the popup opens; if it refuses, nothing is opened or changed by Save.
  if (!list || !PageLetsGo(page, context)) return;
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenSaveEasySet(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result == IDOK) {
    // The state in the settings is taken from the list's selection before Refill shows that
    // selection in the combo.
    EasySet_SetStateFromSelection(Ui_GetPrivateDevMode(context), page, list);
    Refill(page, context);
    SetFocus(page);
  }
  AfterPopup(page, context);
  const Ui_PageState* state = Ui_GetPageState(context);
  if (state && state->hListTipTooltip) SendMessageW(page, kListTipsMessage, 0, kSaveTemplate);
}

void Edit(HWND page) {
  const void* context = ContextOf(page);
  EasySet_PresetList* list = EasySet_GetSheetList(context);
  if (!list) return;
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenEditEasySet(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (result == IDOK) {
    EasySet_SetStateFromSelection(Ui_GetPrivateDevMode(context), page, list);
    // The selection is made again from the state just written, so that list and settings agree
    // before the combo is rebuilt.
    EasySet_SelectByState(list, context, FALSE);
    Refill(page, context);
  }
  AfterPopup(page, context);
  Prv_InvalidatePane(page);
}

}  // namespace

// Does nothing in a native session. Elsewhere paper, orientation, media type and source are
// written twice, to the host's item and to the public devmode, so that both show the same values.
void EasySet_UpdateCmnOptItems(HWND page, const void* context) {
  if (Ui_IsNativeSession(context)) return;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  Udc_WorkDevMode* work = Ui_GetDevModeRecord(context);
  if (!s || !work) return;
  DEVMODEW& pub = work->DevMode.dmPublic;
  // The user-defined size, 256, is shown by choosing the last item of the host's list; other sizes
  // are looked up by their number. The public devmode gets the number in both cases.
  if (s->nPaperSize == kUserPaperSize)
    Ui_SetHostItemToLast(context, kHostPaperItem);
  else
    Ui_SetHostItemValueById(context, kHostPaperItem, s->nPaperSize);
  pub.dmPaperSize = s->nPaperSize;
  // Only 1 counts as portrait; another value, such as 2, shows the landscape text.
  Ui_SetHostItemValueById(context, kHostOrientationItem,
                          s->nOrientation == 1 ? kHostPortrait : kHostLandscape);
  pub.dmOrientation = s->nOrientation;
  Ui_SetHostItemValueById(context, kHostMediaTypeItem, s->nMediaType);
  pub.dmMediaType = static_cast<DWORD>(s->nMediaType);
  Ui_SetHostItemValueById(context, kHostSourceItem, s->nDefaultSource);
  pub.dmDefaultSource = s->nDefaultSource;
  Tab_ClearPendingAuthRefresh(page, context);
  Ui_SetHostItemValue(context, kHostCopiesItem, s->nCopies);
  Ui_SetHostItemChecked(context, kHostCopiesItem, s->bCollate);
  Tab_ClearPendingAuthRefresh(page, context);
  if (!s->bNup)
    Ui_SetHostItemValue(context, kHostNupItem, kHostOnePage);
  else
    Ui_SetHostItemValueById(context, kHostNupItem, s->nNup);
  // The number item is written only for version code 0. It takes 1 to 5 as they are: nNup 4 gives
  // 4, while nNup 6, or N-up switched off, gives 0.
  if (Ui_GetWindowsVersionCode() == 0)
    Ui_SetHostItemValue(context, kHostNupNumberItem,
                        s->bNup && s->nNup >= 1 && s->nNup <= 5 ? s->nNup : 0);
  const Ui_PageState* state = Ui_GetPageState(context);
  // While this holds, the host's duplex item is left alone, and DMode_UpdateDuplexField is told of
  // it through the same flag.
  const bool excelHold = UiKit_IsHostExcel() && state && state->nExcelJobCtrl;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!excelHold)
    Ui_SetHostItemValueById(context, kHostDuplexItem,
                            static_cast<int>(EasySet_HostDuplexText(config, s)));
  // The public duplex setting is touched only if the devmode already marks that field as valid.
  if (pub.dmFields & DM_DUPLEX)
    DMode_UpdateDuplexField(config, &pub, s, excelHold, Ui_GetDefaultDevMode(context));
  Ui_SetHostItemValue(context, kHostItem10, 0);
  // The setting counts from 1 and the host's item from 0, so intent 1 is sent as 0.
  Ui_SetHostItemValue(context, kHostIntentItem, s->ColorICM.nIntent - 1);
  Ui_SetHostItemValue(context, kHostTrueTypeItem, s->nTTFont ? 1 : 0);
  Ui_SetHostItemValue(context, kHostResolutionItem, s->byResolution);
}

// Runs the common hook on each message before the bar's own handling, and returns 0 for all of
// them, handled or not.
LRESULT EasySet_BarProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_CommonDlgHook(page, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      InitDialog(page, lParam);
      break;
    case WM_DESTROY:
      Destroy(page);
      break;
    case WM_DRAWITEM:
      if (wParam == EASYSET_BAR_COMBO)
        EasySet_DrawPresetItem(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                               EASYSET_ITEM_ENTRY);
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) break;
      // Reached both when the sheet activates the page and when Reshow sends the notification
      // itself.
      if (header->code == static_cast<UINT>(PSN_SETACTIVE)) SetActive(page);
      if (header->code == static_cast<UINT>(PSN_APPLY)) Apply(page);
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case EASYSET_BAR_COMBO:
          EasySet_ComboTipsCommand(page, wParam, lParam);
          // CBN_SELENDOK arrives once the user's choice is final, so moving through the open list
          // or cancelling it applies no preset. The tips handler above sees every notification of
          // the combo.
          if (HIWORD(wParam) == CBN_SELENDOK) ApplyPicked(page);
          break;
        case EASYSET_BAR_SAVE:
          if (HIWORD(wParam) == BN_CLICKED) Save(page);
          break;
        case EASYSET_BAR_EDIT:
          if (HIWORD(wParam) == BN_CLICKED) Edit(page);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}
