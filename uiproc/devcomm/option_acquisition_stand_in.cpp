// Stand-in for the device option acquisition: the options (and, where the
// device-dependent library has the device information request, the trays)
// over SNMP.
#include "uiproc/devcomm/option_acquisition_stand_in.h"

#include <cstddef>
#include <cstring>

#include "common/bdc_records.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"

namespace {

// The library fills the query's tray rows as its own tray answer rows.
static_assert(sizeof(Tab_TrayQueryRow) == sizeof(Bdc_TrayAnswerRow) &&
              offsetof(Tab_TrayQueryRow, CustomPaper) ==
                  offsetof(Bdc_TrayAnswerRow, CustomPaperName) &&
              offsetof(Tab_TrayQueryRow, WeightUnit) == offsetof(Bdc_TrayAnswerRow, WeightUnit));

typedef int (*OptionRequestFn)(LPCSTR address, int count, MibOptionAnswerRow* rows,
                               LPCSTR community);
typedef int (*PrinterInfoFn)(DWORD request, int skipModelCheck, LPCSTR address, int* answered,
                             int optionCount, void* options, int trayCount, void* trays,
                             LPCSTR community, void* wait);

// Options, paper and trays asked of the device.
constexpr DWORD kInfoRequest = 887;

typedef int (*BdcEnabledFn)(void);

// Options and trays through the device information request unless the
// device-dependent library says its status library is absent; else only
// the options through the option request, the tray count then 0 (not
// asked).
int Ask(const Cfg_DeviceLibFunctions* lib, LPCSTR address, LPCSTR community,
        Tab_DevOptionQuery* query) {
  if (lib->DDProc_GetPrinterInfo_MIB2 &&
      (!lib->DDProc_IsEnableBdcLib ||
       reinterpret_cast<BdcEnabledFn>(lib->DDProc_IsEnableBdcLib)())) {
    int answered = 0;
    return reinterpret_cast<PrinterInfoFn>(lib->DDProc_GetPrinterInfo_MIB2)(
               kInfoRequest, 0, address, &answered, static_cast<int>(query->nOptions),
               query->pOptions, static_cast<int>(query->nTrays), query->pTrays, community,
               nullptr) &&
           answered;
  }
  query->nTrays = 0;
  if (!lib->MIB_OptionRequest || !query->nOptions || !query->pOptions ||
      !reinterpret_cast<OptionRequestFn>(lib->MIB_OptionRequest)(
          address, static_cast<int>(query->nOptions), query->pOptions, community))
    return 0;
  // The option request succeeds also when no request was answered; a
  // device that named none of its options did not answer.
  for (DWORD i = 0; i < query->nOptions; ++i)
    if (query->pOptions[i].Answer[0]) return 1;
  return 0;
}

}  // namespace

int Bidi_AcquireFromOptionTab(HWND, HANDLE printer, void*, DMode_DeviceOptionBlock* options,
                              OEMDEV*, Ui_PageState* state, Tab_DevOptionQuery* query) {
  if (!options || !state || !query) return 0;
  state->bDeviceReachable = 0;
  state->bOptionsFromDevice = 0;
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  CHAR address[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  std::memcpy(address, state->szPrinterAddress, UI_PRINTER_ADDRESS_BYTES);
  CHAR community[65] = {};
  if (!address[0] || !lib) return 0;
  Ui_GetSnmpReadCommunity(printer, community, sizeof community);
  const int answered = Ask(lib, address, community, query);
  std::memset(community, 0, sizeof community);
  if (!answered) return 0;
  state->bDeviceReachable = 1;
  state->bOptionsFromDevice = 1;
  return 1;
}

int Bidi_AcquireDeviceSettings(HWND page, HANDLE printer, void* answerCache,
                               DMode_DeviceOptionBlock* options, OEMDEV* settings,
                               Ui_PageState* state, Tab_DevOptionQuery* query, int* declined,
                               int* optionsChanged, int* authChanged) {
  for (int* flag : {declined, optionsChanged, authChanged})
    if (flag) *flag = 0;
  return Bidi_AcquireFromOptionTab(page, printer, answerCache, options, settings, state, query);
}
