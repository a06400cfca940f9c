/*
 * Fills the sheet's page state with the lists and settings its pages work on, writes them back to
 * their stores and releases them. Loading fills list slots that are still null, so a repeated load
 * keeps lists already in memory; storing writes the lists back from the same slots, and freeing
 * releases and nulls them. bEasySetCacheLoaded links the three: a load sets it as its last step, a
 * store refuses to run without it, and a free clears it. Loading also corrects the private devmode
 * where the overlay or copy protection it asks for cannot be had.
 */
#include "uiproc/stores/easyset/list_cache.h"

#include <cstring>

#include "common/auth/auth_features.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/device_config_record.h"
#include "common/device_options.h"
#include "common/devmode_reset.h"
#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/profile_store.h"
#include "common/system_queries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/easyset/preset_apply.h"
#include "uiproc/stores/overlay/form_store.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/per_page/per_page_list.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

constexpr DWORD kNameChars = 260;
constexpr int kHostOverlayItem = 6;
// Bytes of the printer-form selection that a missing form list clears.
constexpr size_t kPrinterFormSelectionAt = 4590;
// The cleared range is bytes 4590 to 4671 of OEMDEV, so a change to that structure's layout must
// be followed here.
constexpr size_t kPrinterFormSelectionBytes = 82;
// The EMF-spooling word of the device option block.
constexpr size_t kEmfSpoolWordAt = 7240;

struct Names {
  WCHAR printer[kNameChars] = {};
  WCHAR driver[kNameChars] = {};
};

// True only when both names were read; callers give up otherwise, because the names select the
// stores to open.
bool NamesOf(const void* context, Names* names) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  return Ui_GetPrinterName(printer, names->printer, kNameChars) &&
         Ui_GetDriverName(printer, names->driver, kNameChars);
}

// Decides which type stands behind the untyped pOverlayForms: dialog types 1 and 2 use
// Tab_FormStore, any other type or a null configuration uses Tab_HostFormList. Load, store and
// free must get the same answer for one sheet, since each casts the pointer by it.
bool PrinterForms(const Cfg_DeviceConfig* config) {
  return !config || (config->Overlay_DlgType != 1 && config->Overlay_DlgType != 2);
}

// Step 1: the overlay forms, and an overlay without forms turned off.
void LoadForms(const void* context, Ui_PageState* state, const Names& names) {
  // With forms already loaded the overlay check below is skipped too, so it runs only when a load
  // finds the slot null.
  if (state->pOverlayForms) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool printerForms = PrinterForms(config);
  // A store that cannot be opened counts as empty, just like one that holds no forms.
  bool empty = true;
  if (printerForms) {
    Tab_HostFormList* list = Tab_HostFormList_Open(EASYSET_MAKER, names.printer, names.driver);
    state->pOverlayForms = list;
    empty = !list || !Tab_HostFormList_GetFirst(list);
  } else {
    Tab_FormStore* store = Tab_FormStore_Open(EASYSET_MAKER, names.printer, names.driver);
    state->pOverlayForms = store;
    empty = !store || !Tab_FormStore_GetFiles(store);
  }
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!empty || !settings || !settings->bOverlay) return;
  settings->bOverlay = 0;
  if (!printerForms) {
    // Only the value 2 is reset; other switch values stay although the overlay is now off.
    if (settings->nOverlay_Switch_op == 2) settings->nOverlay_Switch_op = 0;
    return;
  }
  std::memset(reinterpret_cast<BYTE*>(settings) + kPrinterFormSelectionAt, 0,
              kPrinterFormSelectionBytes);
  // Outside a native session the host is told that item 6 changed, after the settings already hold
  // the new state.
  if (!Ui_IsNativeSession(context)) Ui_NotifyHostItemChanged(context, kHostOverlayItem);
}

void LoadPerPageLists(Ui_PageState* state, const Names& names) {
  for (int n = 1; n <= UI_PER_PAGE_LISTS; ++n) {
    // A reference to the slot, so the assignment below lands in the page state. Lists are numbered
    // from 1 and slots from 0: list 1 lies in slot 0.
    Pop_PerPageList*& list = state->pPerPageLists[n - 1];
    if (list) continue;
    list = Cfg_ReadInterSheetList(EASYSET_MAKER, names.printer, names.driver, n);
    // A list that could not be read leaves its slot null: it gets no defaults, the next load tries
    // again and a store passes over it.
    if (list) Pop_InitPerPageListDefaults(&list->Head, n);
  }
}

void LoadProfiles(HANDLE printer, Ui_PageState* state) {
  const auto read = [printer](void (*reader)(HANDLE, Cfg_ProfileEntry**, DWORD*),
                              OemDev_ColorProfile** list, DWORD* count) {
    // List and count are set as a pair, so a list already present keeps its count as well.
    if (*list) return;
    Cfg_ProfileEntry* entries = nullptr;
    DWORD n = 0;
    reader(printer, &entries, &n);
    *list = reinterpret_cast<OemDev_ColorProfile*>(entries);
    *count = entries ? n : 0;
  };
  read(Cfg_ReadRgbSourceProfiles, &state->pRgbSourceProfiles, &state->nRgbSourceProfiles);
  read(Cfg_ReadSimulationProfiles, &state->pSimulationProfiles, &state->nSimulationProfiles);
  read(Cfg_ReadDestinationProfiles, &state->pDestinationProfiles, &state->nDestinationProfiles);
}

// Steps 5 to 7: the user's authentication settings and the middle-server
// answers, once per sheet, and the update count of the answers.
void LoadAuthentication(const void* context, Ui_PageState* state) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Read once per sheet, as a second read would overwrite what the user has changed in the devmode
  // since. Without a devmode the flag stays clear and a later load tries again.
  if (!state->bAuthSettingsLoaded && settings) {
    Auth_LoadSettings(printer, nullptr, settings, config, Ui_GetDeviceSettings(context),
                      Ui_GetDeviceOptionList());
    state->bAuthSettingsLoaded = 1;
  }
  if (!state->bInterimAnswersCopied && config && config->InterimAuthenticSetting) {
    auto* answers = reinterpret_cast<InterimUIRecord*>(state->InterimAnswers);
    if (Auth_ReadInterimUI(printer, nullptr, answers))
      Auth_WriteInterimUITmp(printer, nullptr, answers);
    // Set even when the read failed, so the answers are not asked for again on the next load.
    state->bInterimAnswersCopied = 1;
  }
  // Depends on the caller setting this flag only after this function has run. A failed read is
  // kept as 0, a count with which the store never writes the answers back.
  if (!state->bEasySetCacheLoaded) {
    DWORD count = 0;
    state->nLastUpdateCount = Auth_ReadUpdateCount(printer, nullptr, &count) ? count : 0;
  }
}

// Step 8: a printer connection of an older system that spools EMF cannot
// protect copies by operation 2.
void CheckCopyProtect(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!config || !settings || !block || !Ui_IsNativeSession(context) || Ui_IsVistaOrLater() ||
      !config->EMFSpool || config->CopyProtect != 2 ||
      !Ui_IsClientPrinter(Ui_GetPrinterHandle(context)))
    return;
  WORD emf = 0;
  // Copied out bytewise because the word is addressed by a byte offset, not through a typed
  // member.
  std::memcpy(&emf, reinterpret_cast<const BYTE*>(block) + kEmfSpoolWordAt, sizeof emf);
  if (emf && settings->bCopyProtect && settings->nCSE_CopyProtectOp == 2) {
    settings->bCopyProtect = 0;
    settings->nCSE_CopyProtectOp = DMode_DefaultOemDev.nCSE_CopyProtectOp;
  }
}

}  // namespace

void EasySet_LoadListCache(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Names names;
  // Returning here leaves the loaded flag as it was, so after a failed first load a store writes
  // nothing.
  if (!state || !NamesOf(context, &names)) return;
  HANDLE printer = Ui_GetPrinterHandle(context);
  LoadForms(context, state, names);
  // The watermark lists are loaded together, and only while all three pointers are null; one that
  // is set keeps the whole group.
  if (!state->pSharedWatermarks && !state->pUserWatermarks && !state->pWatermarkOrder)
    Tab_LoadSheetWatermarkLists(context);
  LoadPerPageLists(state, names);
  LoadProfiles(printer, state);
  LoadAuthentication(context, state);
  CheckCopyProtect(context);
  // Unlike the lists, this is read again on every load.
  Cfg_ReadFixSetting(printer, &state->FixSettings);
  state->bEasySetCacheLoaded = 1;
}

BOOL EasySet_StoreListCache(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  Names names;
  if (!state || !state->bEasySetCacheLoaded || !NamesOf(context, &names)) return FALSE;
  HANDLE printer = Ui_GetPrinterHandle(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Failures are gathered, not acted on: a failed write turns the result to FALSE but the
  // remaining stores are still written.
  BOOL all = TRUE;
  if (state->pOverlayForms) {
    if (PrinterForms(config))
      all &= Tab_HostFormList_Save(static_cast<Tab_HostFormList*>(state->pOverlayForms)) ? 1 : 0;
    else
      all &= Tab_FormStore_Save(static_cast<Tab_FormStore*>(state->pOverlayForms)) ? 1 : 0;
  }
  // The result is reduced to 0 or 1 before the bitwise AND, as a BOOL of 2 would otherwise give 1
  // & 2 = 0 and report a success as a failure.
  all &= Tab_SaveSheetWatermarkLists(context) ? 1 : 0;
  for (int n = 1; n <= UI_PER_PAGE_LISTS; ++n)
    if (const Pop_PerPageList* list = state->pPerPageLists[n - 1])
      all &= Cfg_WriteInterSheetList(EASYSET_MAKER, names.printer, names.driver, n, list);
  const auto profiles = [](const OemDev_ColorProfile* list) {
    return reinterpret_cast<const Cfg_ProfileEntry*>(list);
  };
  // A null list is not written, which leaves its stored copy alone. The profile and authentication
  // writes do not enter the result, so TRUE says nothing about them.
  if (state->pRgbSourceProfiles)
    Cfg_WriteRgbSourceProfiles(printer, profiles(state->pRgbSourceProfiles),
                               state->nRgbSourceProfiles);
  if (state->pSimulationProfiles)
    Cfg_WriteSimulationProfiles(printer, profiles(state->pSimulationProfiles),
                                state->nSimulationProfiles);
  if (state->pDestinationProfiles)
    Cfg_WriteDestinationProfiles(printer, profiles(state->pDestinationProfiles),
                                 state->nDestinationProfiles);
  if (const OEMDEV* settings = Ui_GetPrivateDevMode(context))
    Auth_SaveSettings(printer, nullptr, settings);
  if (config && config->InterimAuthenticSetting &&
      Auth_IsInternalServerAuth(config, Ui_GetDeviceSettings(context), Ui_GetDeviceOptionList())) {
    // The answers go back only while no one else changed them since the
    // sheet read them.
    DWORD count = 0;
    Auth_ReadUpdateCount(printer, nullptr, &count);
    // With 5 noted at load, a count of 5 now lets the answers be written, while 6 means another
    // writer came between and its answers stay. A count of 0 never passes, even when both are 0.
    if (count != 0 && count == state->nLastUpdateCount) {
      const auto* answers = reinterpret_cast<const InterimUIRecord*>(state->InterimAnswers);
      Auth_WriteInterimUI(printer, nullptr, answers);
      Auth_WriteInterimUITmp(printer, nullptr, answers);
    }
  }
  // The entry paper names only when the sheet read them: an empty store
  // written back would lose the user's names.
  if (config && config->EntryPaperName && state->pEntryPaperNames)
    all &= Pop_SaveEntryPaperNames(context) ? 1 : 0;
  return all;
}

void EasySet_FreeListCache(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  if (state->pOverlayForms) {
    if (PrinterForms(Ui_GetDeviceConfig()))
      Tab_HostFormList_Close(static_cast<Tab_HostFormList*>(state->pOverlayForms));
    else
      Tab_FormStore_Close(static_cast<Tab_FormStore*>(state->pOverlayForms));
    state->pOverlayForms = nullptr;
  }
  Tab_FreeSheetWatermarkLists(context);
  // Taken by reference so that the null is stored in the page state and not in a copy.
  for (Pop_PerPageList*& list : state->pPerPageLists) {
    Cfg_FreeInterSheetList(list);
    list = nullptr;
  }
  const auto drop = [](OemDev_ColorProfile** list, DWORD* count) {
    Cfg_FreeProfileList(reinterpret_cast<Cfg_ProfileEntry*>(*list));
    *list = nullptr;
    *count = 0;
  };
  drop(&state->pRgbSourceProfiles, &state->nRgbSourceProfiles);
  drop(&state->pSimulationProfiles, &state->nSimulationProfiles);
  drop(&state->pDestinationProfiles, &state->nDestinationProfiles);
  // From here a store returns FALSE until the next load. bAuthSettingsLoaded is not cleared, so
  // that load does not read the authentication settings over the devmode again.
  state->bEasySetCacheLoaded = 0;
}
