/*
 * Turns a sheet's settings and cached lists into a serialised preset, and puts a preset back into
 * both. Building lends the cache's lists to a temporary record, writes that record to text and
 * keeps only the text and its header in the new entry. Applying parses the text, replaces the
 * cached lists the restore flags name and only then normalises the settings, because the positions
 * in them are clamped to the lists then in the cache. The page state behind the context is what
 * the steps share. Loading the preset list ends by verifying the selected entry against the sheet,
 * so the cache has to be filled before.
 */
#include "uiproc/stores/easyset/preset_apply.h"

#include <algorithm>
#include <cstring>

#include "common/device_config_record.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/inter_sheet_list.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/printer_names.h"
#include "common/profile_store.h"
#include "common/system_queries.h"
#include "common/watermark_order.h"
#include "platform/win_base.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/upper_services.h"
#include "uiproc/stores/overlay/form_store.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/per_page/per_page_list.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

constexpr int kOverlayPrinterForms = 0;  // Overlay_DlgType: forms kept on the printer
constexpr DWORD kSharedWatermarksMax = 30;
constexpr DWORD kPrivateWatermarksMax = 20;

// Without a model configuration the answer is 0, so the forms are then treated as a printer form
// list.
int OverlayKind() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->Overlay_DlgType : kOverlayPrinterForms;
}

// Every kind other than 1 and 2 counts as printer forms. The answer also decides which type the
// untyped form list pointer is cast to in this file, so the list must have been opened by the same
// rule.
bool PrinterForms() {
  const int kind = OverlayKind();
  return kind != 1 && kind != 2;
}

// Copies up to chars characters and then a terminator, so the destination needs chars + 1
// elements. A null source gives an empty text. Characters behind the terminator keep their old
// content, which is why callers pass zeroed fields where the whole field matters.
void CopyChars(WCHAR* destination, const WCHAR* source, size_t chars) {
  size_t n = 0;
  while (source && n < chars && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// Works like CopyChars, with chars + 1 bytes needed in the destination, but the source must not be
// null.
void CopyAnsi(CHAR* destination, const CHAR* source, size_t chars) {
  size_t n = 0;
  while (n < chars && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// The printer's default settings: printer data "DefaultOEMDEV", else the
// model's template.
void DefaultSettings(HANDLE printer, OEMDEV* settings) {
  // A failed read replaces the whole structure by the template, so callers may pass an
  // uninitialised one.
  if (!Ui_ReadDefaultOemDevMode(printer, settings)) *settings = DMode_DefaultOemDev;
}

// The output method the Default entry brings: secure print when the fixed
// secure print applies to it, else the default settings'.
BYTE DefaultOutputMethod(const void* context) {
  // The page state may be missing; the fixed settings are then passed as null and the decision
  // rests on the other arguments.
  const Ui_PageState* state = Ui_GetPageState(context);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (Cfg_IsFixSecurePrintOutput(Ui_GetDeviceConfig(), block, Ui_GetDeviceOptionList(),
                                 state ? &state->FixSettings : nullptr))
    return 3;
  OEMDEV defaults;
  DefaultSettings(Ui_GetPrinterHandle(context), &defaults);
  return defaults.nOutputMethod;
}

// ---- forms of the cache as record rows ----

DWORD CountForms(const void* forms) {
  // The result sizes the block in EasySet_FormRowsOf, which walks the lists again under the same
  // conditions; a change to what counts here must be made there too. With two shared and three
  // user files the answer is 5 when the model shares forms, else 3.
  DWORD count = 0;
  if (!forms) return 0;
  if (PrinterForms()) {
    for (const Tab_HostFormEntry* e =
             Tab_HostFormList_GetFirst(static_cast<const Tab_HostFormList*>(forms));
         e; e = e->pNext)
      if (e->bRegistered) ++count;
    return count;
  }
  const auto* store = static_cast<const Tab_FormStore*>(forms);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->Overlay_Shared)
    for (const Tab_FormFileNode* n = Tab_FormStore_GetShared(store); n; n = n->pNext) ++count;
  for (const Tab_FormFileNode* n = Tab_FormStore_GetFiles(store); n; n = n->pNext) ++count;
  return count;
}

}  // namespace

EasySet_FormRow* EasySet_FormRowsOf(const void* forms, DWORD* count) {
  *count = CountForms(forms);
  if (*count == 0) return nullptr;
  // GPTR zeroes the block, so the unused bytes of each row are zero and a row that is never filled
  // reads as an empty name or path.
  auto* rows = static_cast<EasySet_FormRow*>(GlobalAlloc(GPTR, *count * sizeof(EasySet_FormRow)));
  if (!rows) {
    *count = 0;
    return nullptr;
  }
  DWORD i = 0;
  if (PrinterForms()) {
    for (const Tab_HostFormEntry* e =
             Tab_HostFormList_GetFirst(static_cast<const Tab_HostFormList*>(forms));
         e && i < *count; e = e->pNext) {
      // Unregistered entries are passed over before i moves on, so the rows stay without gaps and
      // match the number CountForms gave.
      if (!e->bRegistered) continue;
      // The limits leave out the terminator: szFname takes up to 41 bytes and szFormName up to 64.
      CopyAnsi(rows[i].Printer.szFname, e->szName, 40);
      CopyAnsi(rows[i].Printer.szFormName, e->szComment, 63);
      rows[i].Printer.dwSrcType = e->nLocation;
      ++i;
    }
    return rows;
  }
  const auto* store = static_cast<const Tab_FormStore*>(forms);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // The i < *count test in both loops keeps the writes inside the block; the shared files fill the
  // first rows and the user's files continue at the same i.
  if (config && config->Overlay_Shared)
    for (const Tab_FormFileNode* n = Tab_FormStore_GetShared(store); n && i < *count; n = n->pNext)
      CopyChars(rows[i++].szPath, n->pszPath, 519);
  for (const Tab_FormFileNode* n = Tab_FormStore_GetFiles(store); n && i < *count; n = n->pNext)
    CopyChars(rows[i++].szPath, n->pszPath, 519);
  return rows;
}

namespace {

// ---- applying the lists ----

void ApplyPerPageLists(const EasySet_Record& record, Ui_PageState* state) {
  // A list missing from the preset leaves the cached one in place. The cache gets copies because
  // the record is released at the end of EasySet_ApplyPreset, and the old list is freed only once
  // its copy exists, so a failed copy loses nothing.
  for (int n = 0; n < UI_PER_PAGE_LISTS; ++n) {
    if (!record.pPerPageLists[n]) continue;
    Pop_PerPageList* copy = Cfg_CopyInterSheetList(record.pPerPageLists[n]);
    if (!copy) continue;
    Cfg_FreeInterSheetList(state->pPerPageLists[n]);
    state->pPerPageLists[n] = copy;
  }
}

}  // namespace

DWORD EasySet_ApplyFormRows(const EasySet_Record* record, void* forms) {
  if (!record || !forms) return 0;
  DWORD added = 0;
  if (PrinterForms()) {
    auto* list = static_cast<Tab_HostFormList*>(forms);
    for (Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(list); e;) {
      // The next entry is read before the removal, since the removed entry's link can't be relied
      // on afterwards.
      Tab_HostFormEntry* next = e->pNext;
      if (e->bRegistered) Tab_HostFormList_Remove(list, e);
      e = next;
    }
    for (DWORD i = 0; i < record->nForms; ++i) {
      const EasySet_PrinterFormRow& row = record->pForms[i].Printer;
      CHAR name[TAB_HOST_FORM_NAME_BYTES] = {};
      CopyAnsi(name, row.szFname, TAB_HOST_FORM_NAME_BYTES - 1);
      // Unregistered entries survived the loop above, so a form may still be in the list; it is
      // then registered again instead of added twice. Two rows of the same name and location end
      // in one entry with the later comment, yet both are counted.
      Tab_HostFormEntry* entry = Tab_HostFormList_Find(list, name, row.dwSrcType);
      if (!entry) entry = Tab_HostFormList_Add(list, name, row.dwSrcType);
      if (!entry) continue;
      CopyAnsi(entry->szComment, row.szFormName, TAB_HOST_FORM_COMMENT_BYTES - 1);
      entry->bRegistered = 1;
      ++added;
    }
    return added;
  }
  auto* store = static_cast<Tab_FormStore*>(forms);
  // The head is taken anew on each pass because the removal changes the list. A refused removal
  // must end the loop, or the same node would come back for ever.
  while (Tab_FormFileNode* node = Tab_FormStore_GetFiles(store))
    if (!Tab_FormStore_RemoveFile(store, node)) break;
  for (DWORD i = 0; i < record->nForms; ++i) {
    WCHAR path[520] = {};
    // Copying through a zeroed buffer bounds the path to 519 characters and a terminator, whatever
    // the row holds; an empty path is skipped.
    CopyChars(path, record->pForms[i].szPath, 519);
    if (path[0] && Tab_FormStore_AddFile(store, path)) ++added;
  }
  return added;
}

namespace {

// A new block (LocalFree) holding count records plus a zero one.
template <typename T>
T* CopyRecords(const T* source, DWORD count) {
  // The extra zero record makes a count of 0 still yield a block, so an empty preset list can
  // replace a filled one and null means only that memory ran out. Widening count first keeps the
  // sum and product from wrapping at 32 bits on 64-bit builds.
  auto* copy = static_cast<T*>(LocalAlloc(LPTR, (SIZE_T{count} + 1) * sizeof(T)));
  if (copy && count) std::memcpy(copy, source, count * sizeof(T));
  return copy;
}

// Keys decide as soon as either side has one, so a row with a key never matches a watermark
// without. Only when both keys are empty are the titles compared, over the whole field, so the
// characters behind the terminator have to agree as well.
bool SameWatermark(const Tab_WatermarkOrder& order, const Tab_WatermarkRecord& mark) {
  if (!order.szKey[0] && !mark.szKey[0])
    return std::memcmp(order.szName, mark.szWmkTitle, sizeof order.szName) == 0;
  return std::strncmp(order.szKey, mark.szKey, sizeof order.szKey) == 0;
}

// Once WMK_ORDER_MAX rows are in use further watermarks are dropped; the caller's block has one
// row more, which stays zero behind the last.
void AppendOrder(Tab_WatermarkOrder* order, DWORD* count, const Tab_WatermarkRecord& mark,
                 BOOL shared) {
  if (*count >= WMK_ORDER_MAX) return;
  Tab_WatermarkOrder& row = order[(*count)++];
  row = {};
  std::memcpy(row.szKey, mark.szKey, sizeof row.szKey);
  row.bPublic = shared;
  std::memcpy(row.szName, mark.szWmkTitle, sizeof row.szName);
}

// Replaces the private list whenever it is called, but the shared list only when its own restore
// flag is set and the user may administer the printer. Afterwards it rebuilds the display order
// from whichever lists the cache then holds.
void ApplyWatermarks(const EasySet_Record& record, const void* context, Ui_PageState* state) {
  const BYTE* flags = record.Header.RestoreFlags;
  WCHAR printer[MAX_PATH] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH);
  if (flags[SETFILE_RESTORE_SHARED_WMK] && Ui_CanAdministerPrinter(printer)) {
    // A preset with 35 shared watermarks brings in its first 30.
    const DWORD count = std::min(record.nSharedWatermarks, kSharedWatermarksMax);
    if (auto* copy = CopyRecords(record.pSharedWatermarks, count)) {
      // Fonts are resolved in the copy before it enters the cache, and the old list is freed only
      // after the new block was obtained.
      for (DWORD i = 0; i < count; ++i) Ui_ResolveDisplayFont(&copy[i]);
      LocalFree(state->pSharedWatermarks);
      state->pSharedWatermarks = copy;
      state->nSharedWatermarks = count;
    }
  }
  const DWORD count = std::min(record.nPrivateWatermarks, kPrivateWatermarksMax);
  if (auto* copy = CopyRecords(record.pPrivateWatermarks, count)) {
    for (DWORD i = 0; i < count; ++i) Ui_ResolveDisplayFont(&copy[i]);
    LocalFree(state->pUserWatermarks);
    state->pUserWatermarks = copy;
    state->nUserWatermarks = count;
  }
  // The order: the preset's rows that name a watermark of the lists, then
  // the watermarks no row names, shared first.
  auto* order = static_cast<Tab_WatermarkOrder*>(
      LocalAlloc(LPTR, (WMK_ORDER_MAX + 1) * sizeof(Tab_WatermarkOrder)));
  if (!order) return;
  // The counts come from the cache and not from the record, because the shared list may have been
  // left as it was.
  const DWORD shared = state->pSharedWatermarks ? state->nSharedWatermarks : 0;
  const DWORD user = state->pUserWatermarks ? state->nUserWatermarks : 0;
  DWORD kept = 0;
  // A row whose watermark is in neither list is dropped here, so later rows move up and no kept
  // row points at a missing watermark.
  for (DWORD i = 0; i < record.nWatermarkOrder && kept < WMK_ORDER_MAX; ++i) {
    const Tab_WatermarkOrder& row = record.pWatermarkOrder[i];
    const Tab_WatermarkRecord* marks =
        row.bPublic ? state->pSharedWatermarks : state->pUserWatermarks;
    const DWORD marksCount = row.bPublic ? shared : user;
    for (DWORD m = 0; m < marksCount; ++m)
      if (SameWatermark(row, marks[m])) {
        order[kept++] = row;
        break;
      }
  }
  // With two shared and three private watermarks, and four different ones named by the preset,
  // kept is 4 against 5 and the fifth is appended.
  if (kept != shared + user) {
    // Captures kept by reference, so rows appended by the loops below are seen too and two
    // watermarks with the same identity get one appended row. The public flags are compared as
    // truth values, since they need not be exactly 1.
    const auto named = [&](const Tab_WatermarkRecord& mark, BOOL isShared) {
      for (DWORD i = 0; i < kept; ++i)
        if ((order[i].bPublic != 0) == (isShared != 0) && SameWatermark(order[i], mark))
          return true;
      return false;
    };
    const DWORD before = kept;
    for (DWORD m = 0; m < shared; ++m)
      if (!named(state->pSharedWatermarks[m], TRUE))
        AppendOrder(order, &kept, state->pSharedWatermarks[m], TRUE);
    for (DWORD m = 0; m < user; ++m)
      if (!named(state->pUserWatermarks[m], FALSE))
        AppendOrder(order, &kept, state->pUserWatermarks[m], FALSE);
    (void)before;
  }
  LocalFree(state->pWatermarkOrder);
  state->pWatermarkOrder = order;
  state->nWatermarkOrder = kept;
}

// The settings normalised, their watermark found again and their list
// positions clamped.
void Normalise(const void* context, OEMDEV* settings) {
  // The clamp comes last so that whatever position the resynchronisation leaves is still brought
  // into the range of the lists.
  UiKit_NormalizeDModeCopy(context, settings);
  UiKit_ResyncWatermarkSelection(context, settings);
  EasySet_FixListIndexes(context, settings);
}

void SetDefaultState(OEMDEV* settings, const EasySet_Preset* entry, const void* context) {
  // The whole field is cleared first, so a shorter name leaves no tail of a longer one behind its
  // terminator. The built-in entry keeps the name empty, as EasySet_SelectByState finds it by its
  // state alone.
  std::memset(settings->szEasySetName, 0, sizeof settings->szEasySetName);
  if (entry->Builtin) {
    settings->nEasySetState = EASYSET_STATE_DEFAULT;
    settings->nOutputMethod = DefaultOutputMethod(context);
    return;
  }
  settings->nEasySetState =
      entry->Scope == EASYSET_SCOPE_SHARED ? EASYSET_STATE_SHARED : EASYSET_STATE_PRIVATE;
  CopyChars(settings->szEasySetName, entry->Header.Name, EASYSET_NAME_CHARS);
}

// Without a shared folder that can be written, "create and share" becomes
// "create".
void FixOutputMethodForBox(const void* context, OEMDEV* settings) {
  // Only operation 4 needs the folder. A missing option block, an empty folder name and a folder
  // that can't be written all lead to operation 1, and the write test runs only when a folder is
  // named.
  if (settings->nOverlay_Switch_op != 4) return;
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (!block || !block->szSharedFolder[0] || !Ui_IsFolderWritable(block->szSharedFolder))
    settings->nOverlay_Switch_op = 1;
}

}  // namespace

// All failures after the first check run to one common clean-up and return a null entry. The
// record only borrows the settings copy and the lists, so it is released with a plain GlobalFree
// and not with SetFile_FreeRecord, which EasySet_ApplyPreset uses for a parsed record. The unnamed
// parameter is not read.
EasySet_Preset* EasySet_BuildPresetRecord(LPCWSTR name, LPCWSTR comment, const BYTE* restoreFlags,
                                          SHORT defaultFlag, SHORT iconShown, WORD iconNumber,
                                          HANDLE printer, LPCWSTR, const OEMDEV* settings,
                                          const void* context) {
  if (!name || !settings) return nullptr;
  SetFile_Text* text = SetFile_Create();
  auto* record = static_cast<EasySet_Record*>(GlobalAlloc(GPTR, sizeof(EasySet_Record)));
  EasySet_Preset* entry = nullptr;
  EasySet_FormRow* forms = nullptr;
  // Holds only the lists made here. Lists borrowed from the cache stay out of it, or the clean-up
  // loop would free them under the open sheet.
  Pop_PerPageList* fresh[EASYSET_PER_PAGE_LISTS] = {};
  OEMDEV copy = *settings;
  if (text && record) {
    SetFile_Header& h = record->Header;
    std::memcpy(h.Magic, SETFILE_HEADER_MAGIC, 4);
    h.Version = SETFILE_HEADER_VERSION;
    CopyChars(h.Name, name, EASYSET_NAME_CHARS);
    CopyChars(h.Comment, comment, 255);
    WCHAR driver[MAX_PATH] = {};
    // The record was allocated zeroed, so an unknown driver leaves the model text empty and the
    // build goes on.
    if (Ui_GetDriverName(printer, driver, MAX_PATH)) CopyChars(h.Model, driver, 36);
    CopyChars(h.DriverVersion, SETFILE_DRIVER_VERSION_TEXT, 15);
    CopyChars(h.System, Ui_GetDriverEnvironment(printer), 31);
    CopyChars(h.Language, Ui_GetLanguageTag(), 7);
    if (restoreFlags) std::memcpy(h.RestoreFlags, restoreFlags, SETFILE_RESTORE_FLAG_COUNT);
    h.DefaultFlag = defaultFlag;
    h.IconShown = iconShown;
    h.IconNumber = iconNumber;
    record->pSettings = &copy;
    if (const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr) {
      for (int n = 0; n < EASYSET_PER_PAGE_LISTS; ++n)
        record->pPerPageLists[n] = state->pPerPageLists[n];
      forms = EasySet_FormRowsOf(state->pOverlayForms, &record->nForms);
      record->pForms = forms;
      record->pSharedWatermarks = state->pSharedWatermarks;
      // A null list always goes with a count of 0, so the writer is never told of rows that have
      // no block behind them.
      record->nSharedWatermarks = state->pSharedWatermarks ? state->nSharedWatermarks : 0;
      record->pPrivateWatermarks = state->pUserWatermarks;
      record->nPrivateWatermarks = state->pUserWatermarks ? state->nUserWatermarks : 0;
      record->pWatermarkOrder = state->pWatermarkOrder;
      record->nWatermarkOrder = state->pWatermarkOrder ? state->nWatermarkOrder : 0;
      record->pRgbSourceProfiles = reinterpret_cast<Cfg_ProfileEntry*>(state->pRgbSourceProfiles);
      record->nRgbSourceProfiles = state->pRgbSourceProfiles ? state->nRgbSourceProfiles : 0;
      record->pSimulationProfiles = reinterpret_cast<Cfg_ProfileEntry*>(state->pSimulationProfiles);
      record->nSimulationProfiles = state->pSimulationProfiles ? state->nSimulationProfiles : 0;
      record->pDestinationProfiles =
          reinterpret_cast<Cfg_ProfileEntry*>(state->pDestinationProfiles);
      record->nDestinationProfiles = state->pDestinationProfiles ? state->nDestinationProfiles : 0;
    } else {
      record->pSharedWatermarks = const_cast<Tab_WatermarkRecord*>(Tab_DefaultWatermarks);
      record->nSharedWatermarks = Tab_CountDefaultWatermarks();
      for (int n = 0; n < EASYSET_PER_PAGE_LISTS; ++n) {
        Pop_PerPageList blank = {};
        // The lists are numbered from 1, so index 0 takes the defaults of list 1 and index 9 those
        // of list 10.
        Pop_InitPerPageListDefaults(&blank.Head, n + 1);
        fresh[n] = Cfg_CopyInterSheetList(&blank);
        record->pPerPageLists[n] = fresh[n];
      }
    }
    DWORD size = 0;
    void* bytes = nullptr;
    // Serialising runs only after every section was written, and it sets the size that the entry
    // is allocated with.
    if (SetFile_WritePresetSections(text, record) && (bytes = SetFile_Serialize(text, &size))) {
      entry = EasySet_AllocPreset(size);
      if (entry) {
        entry->Header = h;
        // The text size is known only now and must follow the header copy, which would otherwise
        // overwrite it.
        entry->Header.TextSize = size;
        std::memcpy(entry->pText, bytes, size);
      }
    }
    if (bytes) LocalFree(bytes);
  }
  for (Pop_PerPageList* list : fresh) Cfg_FreeInterSheetList(list);
  if (forms) GlobalFree(forms);
  if (record) GlobalFree(record);
  SetFile_Free(text);
  return entry;
}

BOOL EasySet_ApplyPreset(const EasySet_Preset* entry, const void* context) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!entry || !settings || !state) return FALSE;
  HANDLE printer = Ui_GetPrinterHandle(context);
  // This call is what brings the preset's settings into the private settings; nothing below copies
  // them out of the record.
  EasySet_Record* record = SetFile_ParsePresetBlob(printer, entry, settings);
  if (!record) return FALSE;
  const BYTE* flags = record->Header.RestoreFlags;
  if (flags[SETFILE_RESTORE_PER_PAGE]) ApplyPerPageLists(*record, state);
  if (flags[SETFILE_RESTORE_OVERLAYS]) EasySet_ApplyFormRows(record, state->pOverlayForms);
  if (flags[SETFILE_RESTORE_WATERMARKS]) ApplyWatermarks(*record, context, state);
  // The state and name are set after the parse, so those of the applied entry replace whatever the
  // settings held by then.
  SetDefaultState(settings, entry, context);
  FixOutputMethodForBox(context, settings);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->EntryPaperName) Pop_ClearUnlistedEntrySelections(context);
  Normalise(context, settings);
  // The public part follows last, once no further step changes the private settings.
  Ui_UpdatePublicDevMode(context);
  SetFile_FreeRecord(record);
  return TRUE;
}

BOOL EasySet_ReadPresetSettings(const void* context, const EasySet_Preset* entry,
                                OEMDEV* settings) {
  // The caller must pass filled settings, because the reader gets the entry's restore flags and
  // works on top of what is there. An entry without text counts as a failure.
  if (!entry || !settings || !entry->Header.TextSize) return FALSE;
  SetFile_Text* text = SetFile_ParseBuffer(entry->pText, entry->Header.TextSize);
  if (!text) return FALSE;
  const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  const BOOL read = SetFile_ReadOEMDev(text, settings, entry->Header.RestoreFlags,
                                       state ? &state->FixSettings : nullptr);
  SetFile_Free(text);
  if (read) Normalise(context, settings);
  return read;
}

void EasySet_ClampListIndexes(OEMDEV* settings, DWORD forms, DWORD sharedMarks, DWORD userMarks) {
  if (!settings) return;
  if (forms) {
    // With three forms the positions 0 to 2 stay, while 3 and -1 both become 0.
    if (settings->nFormListPos < 0 || static_cast<DWORD>(settings->nFormListPos) >= forms)
      settings->nFormListPos = 0;
  } else {
    settings->nFormListPos = -1;
    settings->bOverlay = 0;
    if (settings->nOverlay_Switch_op == 2) settings->nOverlay_Switch_op = 0;
  }
  // One position runs over both lists together: with two shared and three private watermarks 4 is
  // the last valid value and 5 becomes 0. With no watermark at all it is set to 0 as well.
  if (settings->wWmkListPos >= sharedMarks + userMarks) settings->wWmkListPos = 0;
}

void EasySet_FixListIndexes(const void* context, OEMDEV* settings) {
  const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  if (!state || !settings) return;
  // Only registered printer forms are counted, so the position refers to the same rows a preset
  // would store.
  EasySet_ClampListIndexes(settings, CountForms(state->pOverlayForms),
                           state->pSharedWatermarks ? state->nSharedWatermarks : 0,
                           state->pUserWatermarks ? state->nUserWatermarks : 0);
}

BOOL EasySet_IsPresetUnchanged(const void* context, const EasySet_Preset* entry) {
  const OEMDEV* sheet = Ui_GetPrivateDevMode(context);
  if (!sheet || !entry) return FALSE;
  // Both sides start as copies of the sheet and only one takes the preset on top, so a setting the
  // restore flags hold back can't count as a difference. The sheet itself is not touched.
  OEMDEV current = *sheet;
  OEMDEV applied = *sheet;
  if (entry->Builtin) applied.nOutputMethod = DefaultOutputMethod(context);
  if (!EasySet_ReadPresetSettings(context, entry, &applied)) return FALSE;
  Normalise(context, &current);
  Normalise(context, &applied);
  // Both copies go through the same adjustments before the bytes are compared; a step done on one
  // side only would make an unchanged preset look edited.
  Ui_AdjustPunchPosition(&current);
  Ui_AdjustPunchPosition(&applied);
  return std::memcmp(&current, &applied, sizeof current) == 0 ? TRUE : FALSE;
}

void EasySet_SelectByState(EasySet_PresetList* list, const void* context, BOOL verify) {
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!list || !settings) return;
  EasySet_Preset* entry = nullptr;
  switch (settings->nEasySetState) {
    case EASYSET_STATE_DEFAULT:
      // The Default entry is searched in the shared scope because EasySet_LoadPresetList appends
      // it there.
      entry = EasySet_FindPreset(list, EasySet_GetDefaultName(), EASYSET_SCOPE_SHARED);
      break;
    case EASYSET_STATE_SHARED:
    case EASYSET_STATE_PRIVATE: {
      WCHAR name[EASYSET_NAME_CHARS + 1] = {};
      CopyChars(name, settings->szEasySetName, EASYSET_NAME_CHARS);
      if (name[0])
        entry = EasySet_FindPreset(list, name,
                                   settings->nEasySetState == EASYSET_STATE_SHARED
                                       ? EASYSET_SCOPE_SHARED
                                       : EASYSET_SCOPE_PRIVATE);
      break;
    }
    default:
      break;
  }
  list->pSelected = entry;
  if (!verify || !entry) return;
  // A matching entry is applied all the same, since that also brings its lists into the cache,
  // which the comparison of the settings does not cover. If the sheet was edited after the preset
  // was chosen, the selection is dropped and the sheet's settings stay.
  if (EasySet_IsPresetUnchanged(context, entry))
    EasySet_ApplyPreset(entry, context);
  else
    list->pSelected = nullptr;
}

EasySet_PresetList* EasySet_LoadPresetList(const void* context, LPCWSTR maker) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  WCHAR printerName[MAX_PATH] = {};
  WCHAR driver[MAX_PATH] = {};
  if (!Ui_GetPrinterName(printer, printerName, MAX_PATH) ||
      !Ui_GetDriverName(printer, driver, MAX_PATH))
    return nullptr;
  EasySet_PresetList* list = EasySet_NewPresetList();
  if (!list) return nullptr;
  // A stored Default entry is preferred. Otherwise one is built without a page context, so it
  // carries the built-in watermarks and blank per-page lists and nothing from the open sheet.
  EasySet_Preset* first = EasySet_LoadDefaultPreset(printer);
  if (!first) {
    OEMDEV defaults;
    DefaultSettings(printer, &defaults);
    const BYTE none[SETFILE_RESTORE_FLAG_COUNT] = {};
    first = EasySet_BuildPresetRecord(EasySet_GetDefaultName(), u"", none, 1, 0, 0, printer,
                                      printerName, &defaults, nullptr);
  }
  // Set before the entry is verified, as the flag makes the comparison and the applying use the
  // default output method.
  if (first) first->Builtin = 1;
  if (!first || !EasySet_AppendPreset(list, first, EASYSET_SCOPE_SHARED)) {
    EasySet_FreePreset(first);
    EasySet_FreePresetList(list);
    return nullptr;
  }
  EasySet_LoadSharedPresets(list, printer);
  EasySet_LoadPrivatePresets(maker, driver, printerName, list);
  auto* order = static_cast<EasySet_OrderList*>(GlobalAlloc(GPTR, sizeof(EasySet_OrderList)));
  if (!order) {
    EasySet_FreePresetList(list);
    return nullptr;
  }
  // The order is applied after both loads, when the entries it arranges are in the list.
  EasySet_ReadOrderList(maker, driver, printerName, order);
  EasySet_ApplyOrderList(order, list);
  GlobalFree(order);
  // The sheet holds the list while it verifies the selection (the clamping
  // reads the cache).
  EasySet_SelectByState(list, context, TRUE);
  return list;
}
