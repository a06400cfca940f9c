/*
 * Stores watermark lists as numbered binary values with a count, the shared list in the printer's
 * data and the user's list in the registry, and the display order as numbered values in a subkey.
 * Writes go through Ui_Rewrite, so a failed Put can be undone before surplus old values are
 * removed. The sheet functions load all three lists into the page state, where they stay until
 * freed or loaded again, and save them from there. The exported registration functions write the
 * built-in list to a printer that stores fewer watermarks than it holds.
 */
#include "uiproc/stores/watermark/watermark_stores.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/system_queries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/value_rewrite.h"

// The empty record at the end stops Tab_CountDefaultWatermarks, so an added watermark goes before
// it and needs a title that is not empty.
const Tab_WatermarkRecord Tab_DefaultWatermarks[TAB_BUILTIN_WATERMARKS + 1] = {
    {"WM_001",
     u"CONFIDENTIAL",
     u"Confidential",
     u"Arial",
     1,
     200,
     0x0000FF,
     0,
     {0, 0},
     {0, 0},
     2,
     1,
     0,
     0},
    {"WM_002",
     u"TOP SECRET",
     u"Top Secret",
     u"Arial",
     3,
     48,
     0x0000FF,
     0,
     {28, -36},
     {0, 0},
     3,
     1,
     0,
     0},
    {"WM_003", u"COPY", u"Copy", u"Arial", 3, 48, 0x0000FF, 0, {28, -36}, {0, 0}, 3, 1, 0, 0},
    {"WM_004",
     u"DO NOT COPY",
     u"Do Not Copy",
     u"Arial",
     3,
     48,
     0x0000FF,
     -45,
     {50, -50},
     {0, 0},
     3,
     1,
     0,
     0},
    {"WM_005", u"DRAFT", u"Draft", u"Arial", 1, 114, 0x0000FF, 45, {0, 0}, {0, 0}, 1, 1, 0, 0},
    {"WM_006", u"FINAL", u"Final", u"Arial", 1, 88, 0x0000FF, 45, {0, 0}, {0, 0}, 1, 1, 0, 0},
    {},
};

const Tab_WatermarkRecord Tab_NewWatermarkTemplate = {"", u"",    u"",    u"Arial", 1, 72, 0x0000FF,
                                                      0,  {0, 0}, {0, 0}, 1,        1, 0,  0};

namespace {

constexpr char16_t kCountValue[] = u"WMInfoCnt";
// Records are stored as their raw bytes, so the layout of Tab_WatermarkRecord is also the stored
// format.
constexpr DWORD kRecordBytes = sizeof(Tab_WatermarkRecord);

std::u16string Numbered(const char16_t* format, DWORD n) {
  // The longest name used here, "WaterMark" with a ten-digit number, takes 20 characters with its
  // terminator.
  WCHAR name[32];
  Plat_FormatW(name, 32, format, static_cast<unsigned>(n));
  return name;
}

using SavedValue = Ui_SavedValue;
using ValueStore = Ui_ValueStore;
using PrinterDataStore = Ui_PrinterDataStore;
using RegistryStore = Ui_RegistryStore;
using Rewrite = Ui_Rewrite;

bool ReadCount(ValueStore& store, DWORD* count) {
  const SavedValue value = store.Get(kCountValue);
  // A value of another size counts as no count, and *count is then left as it was.
  if (!value.present || value.bytes.size() != sizeof(DWORD)) return false;
  std::memcpy(count, value.bytes.data(), sizeof(DWORD));
  return true;
}

// What WriteList does with values numbered past the new count: the default registration keeps
// them, the shared list empties them, the user's list deletes them.
enum class PastTheList { Keep, Empty, Delete };

// The records 1 to count, then the count. Values past the new count that
// belonged to the old list are emptied or deleted once the new list is in
// place (stopping at the first that is not there).
int WriteList(ValueStore& store, const Tab_WatermarkRecord* records, DWORD count,
              PastTheList past) {
  // An empty list may come with null records; it then writes just a count of 0.
  if (count != 0 && records == nullptr) return 0;
  // The old count has to be read before the new one replaces it, as it bounds the clean-up at the
  // end.
  DWORD oldCount = 0;
  if (!ReadCount(store, &oldCount)) oldCount = 0;
  Rewrite rewrite(store);
  for (DWORD i = 1; i <= count; ++i) {
    if (!rewrite.Put(Numbered(u"WaterMark%u", i), REG_BINARY, &records[i - 1], kRecordBytes)) {
      rewrite.Undo();
      return 0;
    }
  }
  // The count goes last, so a growing list is not announced before its records are stored.
  if (!rewrite.Put(kCountValue, REG_DWORD, &count, sizeof count)) {
    rewrite.Undo();
    return 0;
  }
  if (past == PastTheList::Keep) return 1;
  // Going from five records to three, this handles WaterMark4 and WaterMark5. The new list is
  // already complete, so a failure here does not change the result.
  for (DWORD i = count + 1; i <= oldCount; ++i) {
    const std::u16string name = Numbered(u"WaterMark%u", i);
    if (!store.Get(name).present) break;
    if (past == PastTheList::Empty)
      store.Set(name, REG_BINARY, nullptr, 0);
    else
      store.Remove(name);
  }
  return 1;
}

bool OpenUserKey(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, const char16_t* tail, HKEY* key) {
  std::u16string path;
  // This call takes the driver before the printer, the reverse of this function's own parameters.
  if (!Cfg_BuildPrinterKeyPath(maker, driver, printer, &path)) return false;
  // The tail selects a subkey, or the printer's key itself when it is empty. On success the caller
  // closes the key.
  path += tail;
  return Cfg_OpenUserRegKey(TRUE, path.c_str(), key) == ERROR_SUCCESS;
}

int SameNamedEntry(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record) {
  // Turns the answer into the int that the callback passed to Wmk_BuildWatermarkOrderBy returns.
  return Ui_IsSameNamedEntry(entry, record) ? 1 : 0;
}

// The names of the context's printer and driver.
struct SheetNames {
  HANDLE printer = nullptr;
  WCHAR printerName[MAX_PATH + 1] = {};
  WCHAR driverName[MAX_PATH + 1] = {};
  bool ok = false;
};

SheetNames NamesOf(const void* context) {
  SheetNames names;
  names.printer = Ui_GetPrinterHandle(context);
  // The tests run left to right, so no name is asked for with a null or invalid handle. The names
  // may be used only when ok is true.
  names.ok = names.printer != nullptr && names.printer != INVALID_HANDLE_VALUE &&
             Ui_GetPrinterName(names.printer, names.printerName, MAX_PATH + 1) &&
             Ui_GetDriverName(names.printer, names.driverName, MAX_PATH + 1);
  return names;
}

}  // namespace

DWORD Tab_CountDefaultWatermarks(void) {
  DWORD n = 0;
  while (Tab_DefaultWatermarks[n].szWmkTitle[0] != 0) ++n;
  return n;
}

DWORD Tab_RegisterDefaultWatermarks(HANDLE printer) {
  const DWORD builtIn = Tab_CountDefaultWatermarks();
  PrinterDataStore store(printer);
  DWORD stored = 0;
  // A printer with at least as many records as the built-in list is left alone: 8 stored against 6
  // built in returns 8. With 2 stored, all six are written, replacing those two.
  if (ReadCount(store, &stored) && stored >= builtIn) return stored;
  // Keep is enough, because a readable old count is smaller than the new one here and leaves
  // nothing past the end. A return of 0 means the write failed.
  return WriteList(store, Tab_DefaultWatermarks, builtIn, PastTheList::Keep) ? builtIn : 0;
}

DWORD Tab_ReadSharedWatermarks(HANDLE printer, Tab_WatermarkRecord** list) {
  return Wmk_ReadSharedWatermarks(printer, list);
}

DWORD Tab_ReadUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                             Tab_WatermarkRecord** list) {
  return Wmk_ReadUserWatermarks(maker, printer, driver, list);
}

DWORD Tab_ReadWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver, DWORD sharedCount,
                             const Tab_WatermarkRecord* shared, DWORD userCount,
                             const Tab_WatermarkRecord* user, Tab_WatermarkOrder** order) {
  // The callee takes each list before its count, while this function takes the count first.
  return Wmk_BuildWatermarkOrderBy(maker, printer, driver, shared, sharedCount, user, userCount,
                                   SameNamedEntry, order);
}

int Tab_WriteSharedWatermarks(LPCWSTR printerName, const Tab_WatermarkRecord* records,
                              DWORD count) {
  HANDLE printer = nullptr;
  // Writing the printer's data needs administer access, so the open fails for users without that
  // right and the result is 0.
  PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!printerName || !OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &administer))
    return 0;
  PrinterDataStore store(printer);
  // Surplus records stay as values without data instead of being removed.
  const int result = WriteList(store, records, count, PastTheList::Empty);
  ClosePrinter(printer);
  return result;
}

int Tab_WriteUserWatermarks(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                            const Tab_WatermarkRecord* records, DWORD count) {
  HKEY key = nullptr;
  if (!OpenUserKey(maker, printer, driver, u"", &key)) return 0;
  RegistryStore store(key);
  const int result = WriteList(store, records, count, PastTheList::Delete);
  RegCloseKey(key);
  return result;
}

int Tab_WriteWatermarkOrder(LPCWSTR maker, LPCWSTR printer, LPCWSTR driver,
                            const Tab_WatermarkOrder* entries, DWORD count) {
  if (count != 0 && entries == nullptr) return 0;
  HKEY key = nullptr;
  if (!OpenUserKey(maker, printer, driver, u"\\WMOrder", &key)) return 0;
  RegistryStore store(key);
  Rewrite rewrite(store);
  int result = 1;
  // Order entries count from 0, unlike the records, which count from 1. No count is stored with
  // them.
  for (DWORD i = 0; i < count; ++i) {
    if (!rewrite.Put(Numbered(u"WMOrder%02u", i), REG_BINARY, &entries[i],
                     sizeof(Tab_WatermarkOrder))) {
      rewrite.Undo();
      result = 0;
      break;
    }
  }
  // The old entries past the new ones go once the new ones are in place.
  for (DWORD i = count; result != 0 && store.Remove(Numbered(u"WMOrder%02u", i)); ++i) {
  }
  RegCloseKey(key);
  return result;
}

void Tab_FreeSheetWatermarkLists(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // LocalFree accepts null, so lists that were not loaded need no test.
  LocalFree(state->pSharedWatermarks);
  LocalFree(state->pUserWatermarks);
  LocalFree(state->pWatermarkOrder);
  // Pointers and counts are reset together, so a second call frees nothing twice and no count
  // outlives its list.
  state->pSharedWatermarks = nullptr;
  state->pUserWatermarks = nullptr;
  state->pWatermarkOrder = nullptr;
  state->nSharedWatermarks = state->nUserWatermarks = state->nWatermarkOrder = 0;
}

void Tab_LoadSheetWatermarkLists(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return;
  // Freed before the names are looked up, so a failed lookup leaves empty lists rather than those
  // of an earlier load.
  Tab_FreeSheetWatermarkLists(context);
  const SheetNames names = NamesOf(context);
  if (!names.ok) return;
  const LPCWSTR maker = Cfg_GetMakerName();
  state->nSharedWatermarks = Tab_ReadSharedWatermarks(names.printer, &state->pSharedWatermarks);
  state->nUserWatermarks =
      Tab_ReadUserWatermarks(maker, names.printerName, names.driverName, &state->pUserWatermarks);
  // Both record lists have to be read first, because the order is built by matching its entries
  // against them.
  state->nWatermarkOrder =
      Tab_ReadWatermarkOrder(maker, names.printerName, names.driverName, state->nSharedWatermarks,
                             state->pSharedWatermarks, state->nUserWatermarks,
                             state->pUserWatermarks, &state->pWatermarkOrder);
  // Only the count is cut; the array keeps its size and is freed whole.
  if (state->nWatermarkOrder > WMK_ORDER_MAX) state->nWatermarkOrder = WMK_ORDER_MAX;
  // Changes the records held in the page state, not the stored ones.
  for (DWORD i = 0; i < state->nSharedWatermarks; ++i)
    Ui_ResolveDisplayFont(&state->pSharedWatermarks[i]);
  for (DWORD i = 0; i < state->nUserWatermarks; ++i)
    Ui_ResolveDisplayFont(&state->pUserWatermarks[i]);
}

int Tab_SaveSheetWatermarkLists(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  const SheetNames names = NamesOf(context);
  if (!state || !names.ok) return 0;
  const LPCWSTR maker = Cfg_GetMakerName();
  int result = 1;
  // Users who may not administer the printer cannot change the shared
  // list: there is nothing of theirs to store there.
  if (!(Ui_IsJobSettingsSheet(context) && Ui_IsClientPrinter(names.printer)) &&
      Ui_CanAdministerPrinter(names.printerName))
    result &= Tab_WriteSharedWatermarks(names.printerName, state->pSharedWatermarks,
                                        state->pSharedWatermarks ? state->nSharedWatermarks : 0);
  // Each write runs even if an earlier one failed, and the result stays 1 only when all attempted
  // writes succeed.
  result &=
      Tab_WriteUserWatermarks(maker, names.printerName, names.driverName, state->pUserWatermarks,
                              state->pUserWatermarks ? state->nUserWatermarks : 0);
  result &=
      Tab_WriteWatermarkOrder(maker, names.printerName, names.driverName, state->pWatermarkOrder,
                              state->pWatermarkOrder ? state->nWatermarkOrder : 0);
  return result;
}

BOOL WINAPI Prc_RegDefWMarkW(LPCWSTR printerName) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!printerName || !OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &all)) return FALSE;
  const DWORD registered = Tab_RegisterDefaultWatermarks(printer);
  // The handle is closed whether or not the registration worked. A printer that already had enough
  // watermarks also counts as registered.
  const BOOL closed = ClosePrinter(printer);
  // A registration that could not be stored is a failure, whatever the
  // close answers.
  return registered != 0 && closed ? TRUE : FALSE;
}

BOOL WINAPI Prc_RegDefWMarkA(LPCSTR printerName) {
  if (!printerName) return FALSE;
  // The length of -1 makes the count include the terminator: "AB" in a single-byte code page needs
  // 3 characters.
  const int chars = MultiByteToWideChar(CP_ACP, 0, printerName, -1, nullptr, 0);
  if (chars <= 0) return FALSE;
  std::u16string wide(static_cast<size_t>(chars), u'\0');
  // A count different from the first call's is treated as a failed conversion, so no partly
  // converted name reaches the wide version.
  if (MultiByteToWideChar(CP_ACP, 0, printerName, -1, wide.data(), chars) != chars) return FALSE;
  return Prc_RegDefWMarkW(wide.c_str());
}
