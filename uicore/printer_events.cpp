/*
 * Carries out the spooler's calls into the driver: it prepares a printer once, records that this
 * was done, and answers the remaining queries with constants. DrvPrinterEvent passes the
 * initialise event to _UduPrinterEventInitialize, which stores the port address, lets QUARTENU
 * register its own data, then builds a work record, loads authentication settings into it, may
 * query the device, and writes it as private data. The "InitializeData" flag is set after that and
 * can be read back through Udc_IsPrinterInitialized. State lives in printer data and in the
 * process configuration, which must be loaded beforehand for the model switches to count.
 */
#include "uicore/printer_events.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/auth/auth_store.h"
#include "common/device_address.h"
#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_version.h"
#include "uicore/devmode_builder.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

constexpr int kWindowsNt4 = 102;
// Serves as the byte size of the ANSI buffer and as the character count of the wide one. That
// suffices because a byte of ANSI text never converts to more than one WCHAR.
constexpr DWORD kAddressBytes = 260;

// Reads the table filled by Udc_BindUiProcExports and only changes the pointer type. A missing
// library or export stays null, so callers must test the result, and Fn must match the real
// signature of that export.
template <typename Fn>
Fn Bound(Udc_UiProcExport which) {
  return reinterpret_cast<Fn>(Udc_GetUiProcExport(which));
}

// Full access is requested because writing printer data needs administration rights; an account
// without them gets null. A null name is refused first, since OpenPrinterW would take it as the
// local print server. The caller closes the handle.
HANDLE OpenForAdministration(LPCWSTR printerName) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!printerName || !OpenPrinterW(printerName, &printer, &all)) return nullptr;
  return printer;
}

// The size counts the terminator, as REG_SZ data requires: "QUARTENY" has 8 characters, so (8 + 1)
// * 2 = 18 bytes are written. The text must not be null. Returns the spooler's error code,
// ERROR_SUCCESS when stored.
DWORD SetText(HANDLE printer, LPCWSTR name, LPCWSTR text) {
  const DWORD bytes = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR));
  return SetPrinterDataW(printer, name, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<LPWSTR>(text)),
                         bytes);
}

// QUARTENU's share of the initialisation; each step is skipped when its
// export is missing.
void RunUiProcInitialisation(LPWSTR printerName) {
  if (auto watermarks = Udc_FindUiProcExportAs<PFN_Prc_RegDefWMarkW>("Prc_RegDefWMarkW"))
    watermarks(printerName);
  if (auto presets = Udc_FindUiProcExportAs<PFN_SetEasySetPreset>("SetEasySetPreset"))
    presets(printerName);
  // Unlike the two steps before it, this export takes a handle, so one is opened just for the
  // call. If the printer cannot be opened, the key step is skipped without an error.
  if (auto keys = Udc_FindUiProcExportAs<PFN_SetUIAesKeyInfo>("SetUIAesKeyInfo")) {
    if (HANDLE printer = OpenForAdministration(printerName)) {
      keys(printer);
      ClosePrinter(printer);
    }
  }
}

}  // namespace

int Udc_InstallApiIfLibraries(HINSTANCE module, LPCWSTR fileName) {
  (void)module;
  (void)fileName;
  return 1;
}

void Udc_InstallModelApiIfLibraries(void) {
  // The process configuration pointer is never null, but its DeviceConfig is null until a device
  // description has been loaded.
  const Cfg_DeviceConfig* config = Udc_GetProcessConfig()->DeviceConfig;
  if (!config) return;
  if (config->DAPI_PrintSupport)
    Udc_InstallApiIfLibraries(Udc_GetModuleInstance(), UDC_API_IF_LIBRARY);
  // The fax interface switch is the field behind DAPI_PrintSupport.
  if (config->SpareSwitch5)
    Udc_InstallApiIfLibraries(Udc_GetModuleInstance(), UDC_API_IF_FAX_LIBRARY);
}

int Udc_StoreIPAddress(LPCWSTR printerName) {
  HANDLE printer = OpenForAdministration(printerName);
  if (!printer) return 0;
  CHAR address[kAddressBytes] = {};
  DWORD length = 0;
  int written = 0;
  // The address is used only if the call succeeds, the reported length fits the buffer and the
  // text is not empty. Otherwise nothing is written and the result stays 0.
  if (Bidi_GetPrinterAddressByHandle(printer, FALSE, address, sizeof address, &length) &&
      length <= sizeof address && address[0]) {
    WCHAR wide[kAddressBytes] = {};
    // With -1 as the length the terminator is converted too, so a successful result is at least 1
    // and the wide text is terminated.
    if (MultiByteToWideChar(CP_ACP, 0, address, -1, wide, kAddressBytes) > 0)
      written = SetText(printer, u"IPAddress", wide) == ERROR_SUCCESS ? 1 : 0;
  }
  ClosePrinter(printer);
  return written;
}

// A result of 1 does not prove that the initialisation ran: a caller without administration rights
// also gets 1, because the open fails.
int Udc_IsPrinterInitialized(LPCWSTR printerName) {
  HANDLE printer = OpenForAdministration(printerName);
  if (!printer) return 1;
  DWORD type = 0, value = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, u"InitializeData", &type,
                                 reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
  // The value is read again after being created, so the answer reflects what the spooler holds. If
  // the creation failed, this second read fails too and the function ends with 1.
  if (result == ERROR_FILE_NOT_FOUND) {
    DWORD zero = 0;
    SetPrinterDataW(printer, u"InitializeData", REG_DWORD, reinterpret_cast<LPBYTE>(&zero),
                    sizeof zero);
    result = GetPrinterDataW(printer, u"InitializeData", &type, reinterpret_cast<LPBYTE>(&value),
                             sizeof value, &needed);
  }
  ClosePrinter(printer);
  // Data of any size other than four bytes counts as unreadable.
  if (result != ERROR_SUCCESS || needed != sizeof value) return 1;
  return value != 0 ? 1 : 0;
}

void Udc_SetPrinterInitialized(LPCWSTR printerName, DWORD flag) {
  HANDLE printer = OpenForAdministration(printerName);
  if (!printer) return;
  // Any nonzero flag is stored as 1.
  DWORD value = flag ? 1 : 0;
  SetPrinterDataW(printer, u"InitializeData", REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                  sizeof value);
  ClosePrinter(printer);
}

// Works on the caller's record in place: the query receives pointers into `work`, so whatever it
// acquires is there for the caller even when `store` is 0. `work` may be null.
void Udc_PrinterInitDeviceQuery(HANDLE printer, LPCWSTR printerName, Udc_WorkDevMode* work,
                                int store) {
  if (!work || !work->DevSettings.OptionBlock.nAutoAcquisition) return;
  auto create = Bound<PFN_XAPICom_Create>(UDC_XAPICOM_CREATE);
  auto destroy = Bound<PFN_XAPICom_Delete>(UDC_XAPICOM_DELETE);
  auto query = Bound<PFN_Bidi_PrnterEvent_Initialize>(UDC_BIDI_PRINTER_EVENT_INITIALIZE);
  // All three exports are checked before the cache is created, so a cache is never made without
  // the means to delete it.
  if (!create || !destroy || !query) return;
  LPVOID cache = create();
  if (!cache) return;
  // Zero is the query's success value; any other result skips the write.
  if (query(printer, printerName, cache, &work->DevMode.oemPrivate,
            &work->DevSettings.OptionBlock) == 0 &&
      store) {
    // Opens its own handle by name, so the write does not depend on the access rights of the
    // handle passed in.
    if (HANDLE again = OpenForAdministration(printerName)) {
      Udc_WritePrivateDevModeData(again, work);
      ClosePrinter(again);
    }
  }
  destroy(cache);
}

// For platform NT, version 5.x is computed as 103 + minor: 5.1 gives 104 and 5.2 gives 105, while
// 5.3 or 6.0 falls through to -1. On the Windows 9x platform 4.0 gives 2, and 4.10 or 4.90 gives
// 3.
int Udc_MapWindowsVersion(DWORD platformId, DWORD major, DWORD minor) {
  if (platformId == VER_PLATFORM_WIN32_WINDOWS && major == 4) return minor == 0 ? 2 : 3;
  if (platformId != VER_PLATFORM_WIN32_NT) return -1;
  if (major == 4) return kWindowsNt4;
  if (major == 5 && minor <= 2) return static_cast<int>(103 + minor);
  return -1;
}

int Udc_GetWindowsVersionCode(void) {
  OSVERSIONINFOW info = {};
  // GetVersionExW fails unless the structure size is set before the call.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  return Udc_MapWindowsVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

// The first two steps open the printer themselves by name, so they come before the handle used for
// the rest. The result is 1 even when that handle cannot be opened.
DLLEXPORT int WINAPI _UduPrinterEventInitialize(LPWSTR printerName) {
  Udc_StoreIPAddress(printerName);
  RunUiProcInitialisation(printerName);
  HANDLE printer = OpenForAdministration(printerName);
  if (!printer) return 1;
  // A failed allocation yields null and skips only the private settings; the printer data below is
  // still written.
  std::unique_ptr<Udc_WorkDevMode> work(new (std::nothrow) Udc_WorkDevMode());
  if (work) {
    std::memset(work.get(), 0, sizeof *work);
    _UdcResetSelfDMode(work.get(), printer, printerName);
    work->DevMode.dwSignature = DMODE_SIGNATURE;
    const Udc_ProcessConfig* process = Udc_GetProcessConfig();
    // Runs after the reset, so the reset cannot undo the loaded authentication settings.
    Auth_LoadSettings(printer, process->MakerName, &work->DevMode.oemPrivate, process->DeviceConfig,
                      &work->DevSettings.OptionBlock, process->DeviceOptionList);
    DMode_StoreChecksum(&work->DevMode.oemPrivate);
    Udc_PrinterInitDeviceQuery(printer, printerName, work.get(), 1);
    // Needed although the query may already have stored the record: it writes nothing when
    // automatic acquisition is off, an export is missing or the query fails.
    Udc_WritePrivateDevModeData(printer, work.get());
  }
  if (Udc_GetWindowsVersionCode() == kWindowsNt4)
    SetText(printer, u"SPLUserModePrinterDriver", u"QUARTENY");
  const Cfg_DeviceConfig* config = Udc_GetProcessConfig()->DeviceConfig;
  if (config && config->DAPI_PrintSupport) {
    Udc_InstallApiIfLibraries(Udc_GetModuleInstance(), UDC_API_IF_LIBRARY);
    SetText(printer, u"DriverAPI_DDAProc", UDC_DDA_PROC_VALUE);
  }
  ClosePrinter(printer);
  return 1;
}

DLLEXPORT BOOL WINAPI DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM lParam) {
  (void)flags;
  (void)lParam;
  switch (event) {
    case PRINTER_EVENT_INITIALIZE: {
      int result = _UduPrinterEventInitialize(printerName);
      // Written only after the initialisation has returned, so a run that is cut short does not
      // mark a new printer as done.
      Udc_SetPrinterInitialized(printerName, 1);
      return result ? TRUE : FALSE;
    }
    case PRINTER_EVENT_CACHE_REFRESH:
      // The libraries are not copied, so nothing runs under the spooler's
      // own identity here.
      Udc_InstallModelApiIfLibraries();
      return TRUE;
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_DELETE:
      return TRUE;
    default:
      // The spooler reads the reason for a FALSE answer through GetLastError, so it is set before
      // returning.
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

DLLEXPORT BOOL WINAPI DrvUpgradePrinter(DWORD level, LPBYTE data) {
  // Runs before the arguments are checked, so it also happens for a level that is then rejected.
  Udc_InstallModelApiIfLibraries();
  if (level == 1 && data) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

DLLEXPORT BOOL WINAPI DevQueryPrint(HANDLE printer, DEVMODEW* devmode, DWORD* resourceId) {
  (void)printer;
  (void)devmode;
  // TRUE lets the job print; the resource id would name a reason for refusing it, so it is 0.
  if (resourceId) *resourceId = 0;
  return TRUE;
}

DLLEXPORT BOOL WINAPI DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
  (void)info;
  return TRUE;
}

DLLEXPORT BOOL WINAPI DrvQueryColorProfile(HANDLE printer, DEVMODEW* devmode, ULONG type,
                                           LPVOID profile, ULONG* size, ULONG* flags) {
  (void)printer;
  (void)devmode;
  (void)type;
  (void)profile;
  (void)size;
  (void)flags;
  // Tells the caller that the driver supplies no colour profile; `size` and `flags` are left
  // untouched.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

DLLEXPORT void WINAPI ReadRegDMode(void) {}

DLLEXPORT ULONG WINAPI SetChildInfo(ULONG_PTR info) {
  (void)info;
  return 0;
}
