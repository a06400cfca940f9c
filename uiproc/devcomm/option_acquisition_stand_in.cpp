// Stand-in for the device option acquisition: the options over SNMP.
#include "uiproc/devcomm/option_acquisition_stand_in.h"

#include <cstring>

#include "uiproc/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"

namespace {

typedef int (*OptionRequestFn)(LPCSTR address, int count, MibOptionAnswerRow* rows,
                               LPCSTR community);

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
  if (!address[0] || !lib || !lib->MIB_OptionRequest ||
      !Ui_GetSnmpReadCommunity(printer, community, sizeof community))
    return 0;
  const int answered = query->nOptions && query->pOptions &&
                       reinterpret_cast<OptionRequestFn>(lib->MIB_OptionRequest)(
                           address, static_cast<int>(query->nOptions), query->pOptions, community);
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

int XAPI_GetDeviceApiVersion(const Cfg_DeviceConfig*, const DMode_DeviceOptionBlock*,
                             const Cfg_DeviceOptionRow*) {
  return 0;
}
